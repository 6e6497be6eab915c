// pelvaro, the payroll desk: the start checks, the application on the terminal, the event loop,
// the desktop saved at the end, and the application destroyed (the terminal given back) at
// every end of the program.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "payroll/shell/payroll_app.h"
#include "payroll/shell/start.h"
#include "platform/terminal/terminal.h"

namespace {

std::unique_ptr<term::Backend> theBackend;
payroll::TPayrollApp* theApp = nullptr;
bool exited = false;

// Runs once, whether the program ends normally or through exit().
void exitHandler() {
    if (exited) return;
    exited = true;
    delete theApp;
    theApp = nullptr;
    theBackend.reset();
}

std::string programFile(const char* argv0) {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) return std::string(buf, static_cast<std::size_t>(n));
    return argv0 ? argv0 : "";
}

bool canAllocate(std::size_t n) {
    std::unique_ptr<char[]> p(new (std::nothrow) char[n]);
    return p != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string exe = programFile(argc > 0 ? argv[0] : nullptr);
    std::string out;
    const int code = payroll::StartChecks({exe, canAllocate}, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (code != payroll::kExitOk) return code;

    std::string error;
    theBackend = term::openTerminal(&error);
    if (!theBackend) {
        std::fprintf(stderr, "pelvaro: %s\n", error.c_str());
        return payroll::kExitStartFailed;
    }
    theApp = new payroll::TPayrollApp(*theBackend, {payroll::DirectoryOf(exe)});
    std::atexit(exitHandler);
    theApp->start(std::vector<std::string>(argv + 1, argv + argc));
    theApp->run();
    theApp->saveDesktop();
    exitHandler();
    return payroll::kExitOk;
}
