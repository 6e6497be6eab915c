// termbench: counts the bytes a program writes to its terminal for the screens a desk draws, for
// our output engine and, in the same run, for a separate small program using plain ncursesw
// `refresh` (termbench-ncurses, beside this one). Each runs as a child on a pseudo-terminal of
// 80x25 (TERM=xterm-256color unless given); the parent reads the master side and attributes the
// bytes to the steps: full paint, a window moved by one column, a menu selection moved by one
// item, one cell changed, nothing changed. Goal: every step ≤ 0.8× the ncursesw program's
// bytes, nothing sent when nothing changed; where a terminal repeats only ASCII characters (no
// REP of the shades and frames), the full paint's least possible bytes (the floor, below) lie
// above that, and the goal is then ≤ 1.1× the floor.
//
// Then the start: each desk given with --desk (pelvaro, payorders), and the ncursesw program,
// from the start of the process to the last byte of its first frame (the first burst of output
// after which the terminal stays quiet), in interleaved rounds with min and median. Goal: each
// desk ≤ 1.3× the ncursesw program. The status is 2 when a goal is missed.
//
//   termbench [--desk PATH]... [--rounds N] [TERM]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "platform/terminal/terminal.h"
#include "tools/benchsupport/interleaved.h"
#include "tools/termbench/scene.h"

namespace {

using namespace termbench;

int RunOurs(int report, int go) {
    std::string err;
    auto b = term::OpenTerminal(&err, term::TerminalOptions{});
    if (!b) {
        std::fprintf(stderr, "termbench: %s\n", err.c_str());
        return 1;
    }
    for (int i = 0; i < kStepCount; ++i) {
        b->present(Draw(kSteps[i]), 0, 0, term::CursorShape::Hidden);
        Handshake(report, go, i);
    }
    b.reset();
    return 0;
}

// ---- the parent ----

struct Result {
    long bytes[kStepCount] = {};
    bool ok = false;
};

// Runs `argv` on a pseudo-terminal of the bench's size, with TERM and a UTF-8 locale.
pid_t StartOnPty(const std::vector<std::string>& argv, const char* termName, const char* asXterm, int& master,
                 const std::vector<int>& closeInChild = {}) {
    struct winsize ws {};
    ws.ws_col = kWidth;
    ws.ws_row = kHeight;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid != 0) return pid;
    for (int fd : closeInChild) ::close(fd);
    setenv("TERM", termName, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // Where the terminal says it is xterm, REP repeats any character.
    if (asXterm) setenv("XTERM_VERSION", asXterm, 1);
    else unsetenv("XTERM_VERSION");
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

Result Measure(const std::string& program, const std::vector<std::string>& args, const char* termName,
               const char* asXterm = nullptr) {
    Result res;
    int report[2], go[2];
    if (pipe(report) != 0 || pipe(go) != 0) return res;
    int master = -1;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(std::to_string(report[1]));
    argv.push_back(std::to_string(go[0]));
    pid_t pid = StartOnPty(argv, termName, asXterm, master, {report[0], go[1]});
    if (pid < 0) return res;
    ::close(report[1]);
    ::close(go[0]);
    fcntl(master, F_SETFL, O_NONBLOCK);
    auto drain = [&](int waitMs) {
        long n = 0;
        char buf[65536];
        for (;;) {
            struct pollfd p = {master, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0) break;
            ssize_t k = ::read(master, buf, sizeof buf);
            if (k <= 0) break;
            n += k;
            waitMs = 5;
        }
        return n;
    };
    long pendingBytes = 0;
    for (int i = 0; i < kStepCount; ++i) {
        char msg = 0;
        // Keep the pty drained while the child writes, so that it never blocks.
        for (;;) {
            struct pollfd p[2] = {{report[0], POLLIN, 0}, {master, POLLIN, 0}};
            ::poll(p, 2, 2000);
            if (p[1].revents & POLLIN) pendingBytes += drain(0);
            if (p[0].revents & (POLLIN | POLLHUP)) break;
            if (!(p[0].revents | p[1].revents)) break;
        }
        if (::read(report[0], &msg, 1) != 1) break;
        res.bytes[i] = pendingBytes + drain(20);
        pendingBytes = 0;
        [[maybe_unused]] auto w = ::write(go[1], "g", 1);
        if (i == kStepCount - 1) res.ok = true;
    }
    // The child's goodbye (queries answered by nobody, then the terminal restored).
    for (int k = 0; k < 100; ++k) {
        drain(10);
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
    }
    ::close(master);
    ::close(report[0]);
    ::close(go[1]);
    return res;
}

// The time from the start of a program on a pseudo-terminal to the last byte of its first
// frame: the first burst of at least `kFrameBytes` after which the terminal stays quiet for
// `kQuietMs` (a desk's first frame is one screen pass; the queries it sends first are a few
// dozen bytes). The program is then ended with SIGTERM, as a closed terminal ends it.
constexpr long kFrameBytes = 1000;
constexpr int kQuietMs = 60;

double FirstFrameMs(const std::vector<std::string>& argv, const char* termName) {
    auto started = bench::Clock::now();
    int master = -1;
    pid_t pid = StartOnPty(argv, termName, nullptr, master);
    if (pid < 0) return -1;
    double lastByte = -1;
    long total = 0;
    char buf[65536];
    for (;;) {
        struct pollfd p = {master, POLLIN, 0};
        const int wait = total >= kFrameBytes ? kQuietMs : 3000;
        if (::poll(&p, 1, wait) <= 0) break;
        ssize_t k = ::read(master, buf, sizeof buf);
        if (k <= 0) break;
        total += k;
        lastByte = bench::MsSince(started);
    }
    ::kill(pid, SIGTERM);
    for (int k = 0; k < 200; ++k) {
        struct pollfd p = {master, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0 && ::read(master, buf, sizeof buf) <= 0) {
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            break;
        }
    }
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ::close(master);
    return total >= kFrameBytes ? lastByte : -1;
}

// The least a full paint can send where REP repeats only ASCII characters: every glyph in UTF-8,
// a run of one ASCII character as the character and a REP where that is shorter, and at every
// change of colours from one cell to the next the shortest SGR that makes it: ESC [ 3x m for
// the foreground alone (ESC [ 9x m when bright), ESC [ 4x m for the background alone (ESC [ 10x m),
// ESC [ 3x;4x m for both. No cursor movement: the rows follow one another by the margin's wrap.
long FullPaintFloor(const term::CellGrid& g) {
    auto utf8Length = [](char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; };
    long bytes = 0;
    int prevAttr = -1;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width();) {
            const term::Cell c = g.at(x, y);
            if (c.attr != prevAttr) {
                const bool fg = prevAttr < 0 || (c.attr & 0x0F) != (prevAttr & 0x0F);
                const bool bg = prevAttr < 0 || (c.attr & 0xF0) != (prevAttr & 0xF0);
                const long bgBytes = (c.attr & 0x80) ? 6 : 5;
                bytes += fg && bg ? 3 + bgBytes : fg ? 5 : bgBytes;
                prevAttr = c.attr;
            }
            const char32_t glyph = core::cp866::Glyph(c.ch);
            int run = 1;
            while (x + run < g.width() && g.at(x + run, y) == c) ++run;
            if (glyph < 0x80 && run > 1) {
                const long rep = 1 + 3 + static_cast<long>(std::to_string(run - 1).size());  // c ESC [ n b
                bytes += std::min<long>(run, rep);
            } else {
                bytes += static_cast<long>(run) * utf8Length(glyph);
            }
            x += run;
        }
    return bytes;
}

std::string BesideSelf(const char* name) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    self[n] = 0;
    return (std::filesystem::path(self).parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0 && std::strcmp(argv[2], "ours") == 0)
        return RunOurs(std::atoi(argv[3]), std::atoi(argv[4]));
    const char* termName = "xterm-256color";
    std::vector<std::string> desks;
    int rounds = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--desk") == 0 && i + 1 < argc)
            desks.push_back(std::filesystem::absolute(argv[++i]).string());
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else termName = argv[i];
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    const std::string reference = BesideSelf("termbench-ncurses");
    // Ours twice: on a terminal of unknown make (REP of ASCII only) and on one that says it is
    // xterm (REP of any character); the reference once, as ncursesw decides for itself.
    Result ours = Measure(self, {"--child", "ours"}, termName);
    Result oursXterm = Measure(self, {"--child", "ours"}, termName, "390");
    Result ref = Measure(reference, {}, termName);
    if (!ours.ok || !oursXterm.ok || !ref.ok) {
        std::fprintf(stderr, "termbench: a child did not finish\n");
        return 1;
    }
    bench::Goals goals;
    const long floor = FullPaintFloor(Draw(kSteps[0]));
    std::printf("TERM=%s, %dx%d\n%-30s %10s %10s %10s  %s\n", termName, kWidth, kHeight, "step", "ours", "as xterm",
                "ncursesw", "ratios");
    for (int i = 0; i < kStepCount; ++i) {
        double ratio = ref.bytes[i] ? static_cast<double>(ours.bytes[i]) / ref.bytes[i] : 0;
        double ratioX = ref.bytes[i] ? static_cast<double>(oursXterm.bytes[i]) / ref.bytes[i] : 0;
        std::printf("%-30s %10ld %10ld %10ld  %.2f %.2f\n", kStepNames[i], ours.bytes[i], oursXterm.bytes[i],
                    ref.bytes[i], ratio, ratioX);
    }
    std::printf("  the full paint's floor where REP repeats ASCII only: %ld bytes (ours %.2f× of it)\n", floor,
                static_cast<double>(ours.bytes[0]) / floor);
    for (int i = 0; i < kStepCount - 1; ++i) {
        const std::string step = kStepNames[i];
        if (i == 0 && 0.8 * static_cast<double>(ref.bytes[0]) < 1.1 * static_cast<double>(floor))
            goals.check(step + ", terminal of unknown make, × the floor (0.8× ncursesw lies below it)",
                        static_cast<double>(ours.bytes[0]) / floor, 1.1);
        else
            goals.check(step + ", terminal of unknown make, × ncursesw",
                        static_cast<double>(ours.bytes[i]) / ref.bytes[i], 0.8);
        goals.check(step + ", as xterm, × ncursesw", static_cast<double>(oursXterm.bytes[i]) / ref.bytes[i], 0.8);
    }
    goals.require("nothing sent when nothing changed",
                  ours.bytes[kStepCount - 1] == 0 && oursXterm.bytes[kStepCount - 1] == 0);

    // The start. The desks run in a scratch directory of their own (the payroll desk looks for
    // its desktop file in the current one).
    char scratch[] = "/tmp/termbench.XXXXXX";
    if (!desks.empty() && mkdtemp(scratch) && chdir(scratch) == 0) {
        std::vector<std::function<double()>> variants = {[&] {
            return FirstFrameMs({reference, "--start"}, termName);
        }};
        for (const auto& d : desks) variants.push_back([&d, termName] { return FirstFrameMs({d}, termName); });
        auto stats = bench::Interleaved(variants, rounds);
        std::printf("\nStart to the first frame on the pseudo-terminal, %d rounds, interleaved:\n", rounds);
        std::printf("  %-24s %9s %11s\n", "", "min ms", "median ms");
        std::printf("  %-24s %9.2f %11.2f\n", "ncursesw program", stats[0].min, stats[0].median);
        for (std::size_t k = 0; k < desks.size(); ++k) {
            const std::string name = std::filesystem::path(desks[k]).filename().string();
            std::printf("  %-24s %9.2f %11.2f\n", name.c_str(), stats[k + 1].min, stats[k + 1].median);
            if (stats[k + 1].min < 0) goals.require(name + " drew its first frame", false);
            else goals.check(name + ", start to first frame, × the ncursesw program", stats[k + 1], stats[0], 1.3);
        }
        std::filesystem::remove_all(scratch);
    }
    return goals.finish();
}
