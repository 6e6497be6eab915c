#include "platform/terminal/rescue.h"

#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <iterator>

namespace term {
namespace {

constexpr int kRescueSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

struct sigaction g_found[std::size(kRescueSignals)];
volatile sig_atomic_t g_pending = 0;
bool g_installed = false;

std::size_t IndexOf(int sig) {
    for (std::size_t i = 0; i < std::size(kRescueSignals); ++i)
        if (kRescueSignals[i] == sig) return i;
    return 0;
}

// Only records the first signal; the loop does the writing. Runs with the others blocked.
void OnRescueSignal(int sig) {
    if (g_pending == 0) {
        g_pending = sig;
        return;
    }
    // A hang-up comes twice: from the kernel, and from the shell that passes it on to its jobs
    // (and the terminal backend raises one when its terminal is gone). Only another signal is
    // someone insisting.
    if (sig == SIGHUP) return;
    // A second one while the rescue is to come or under way: the end at once, as without us.
    sigaction(sig, &g_found[IndexOf(sig)], nullptr);
    raise(sig);  // delivered when this handler returns, to the handler just put back
}

}  // namespace

RescueSignals::RescueSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnRescueSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : kRescueSignals) sigaddset(&sa.sa_mask, sig);
    for (std::size_t i = 0; i < std::size(kRescueSignals); ++i) sigaction(kRescueSignals[i], &sa, &g_found[i]);
    g_installed = true;
}

RescueSignals::~RescueSignals() {
    for (std::size_t i = 0; i < std::size(kRescueSignals); ++i) sigaction(kRescueSignals[i], &g_found[i], nullptr);
    g_installed = false;
}

int PendingRescueSignal() { return g_pending; }

void EndByRescueSignal() {
    const int sig = g_pending != 0 ? static_cast<int>(g_pending) : SIGTERM;
    if (g_installed) sigaction(sig, &g_found[IndexOf(sig)], nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    // Still here: the handler found returned, or the signal was ignored before. The default
    // action, then.
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

}  // namespace term
