// termbench: counts the bytes a program writes to its terminal for the screens a desk draws, for
// our output engine and, in the same run, for a reference program using plain ncursesw
// `refresh`. Each runs as a child on a pseudo-terminal of 80x25 (TERM=xterm-256color unless
// given); the parent reads the master side and attributes the bytes to the steps:
//   full paint, a window moved by one column, a menu selection moved by one item, one cell
//   changed, nothing changed; and the time from the start of the child to its first frame.
//
//   termbench [TERM]
#include <curses.h>
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr int kWidth = 80, kHeight = 25;

struct Scene {
    int windowX = 10;
    int menuItem = 0;
    bool oneCell = false;
};

void text(term::CellGrid& g, int x, int y, std::string_view cp, uint8_t attr) {
    for (std::size_t i = 0; i < cp.size() && g.contains(x + static_cast<int>(i), y); ++i)
        g.at(x + static_cast<int>(i), y) = {static_cast<uint8_t>(cp[i]), attr};
}

// A desk's screen: menu bar, desktop of shades, a window with a shadow, an open menu, the
// status line.
term::CellGrid draw(const Scene& s) {
    term::CellGrid g(kWidth, kHeight);
    for (int y = 1; y < kHeight - 1; ++y)
        for (int x = 0; x < kWidth; ++x) g.at(x, y) = {0xB0, 0x17};
    text(g, 0, 0, std::string(kWidth, ' '), 0x70);
    text(g, 2, 0, "Файл  Правка  Расчёт  Отчёты  Окна  Справка"_cp, 0x70);
    for (int x : {2, 8, 16, 24, 32, 38}) g.at(x, 0).attr = 0x74;
    text(g, 0, kHeight - 1, std::string(kWidth, ' '), 0x70);
    text(g, 1, kHeight - 1, "F1 Помощь  F2 Сохранить  F3 Открыть  Alt+X Выход"_cp, 0x70);
    // The window, its frame, lines of text and its shadow.
    const int wx = s.windowX, wy = 4, ww = 46, wh = 14;
    for (int y = wy; y < wy + wh; ++y)
        for (int x = wx; x < wx + ww; ++x) {
            uint8_t ch = ' ';
            if (y == wy || y == wy + wh - 1) ch = 0xCD;
            else if (x == wx || x == wx + ww - 1) ch = 0xBA;
            g.at(x, y) = {ch, 0x1F};
        }
    g.at(wx, wy).ch = 0xC9;
    g.at(wx + ww - 1, wy).ch = 0xBB;
    g.at(wx, wy + wh - 1).ch = 0xC8;
    g.at(wx + ww - 1, wy + wh - 1).ch = 0xBC;
    text(g, wx + 16, wy, " Сотрудники "_cp, 0x1F);
    const char* names[] = {"Иванов Иван Иванович", "Петров Пётр Петрович", "Сидорова Анна Павловна",
                           "Кузнецов Олег Ильич", "Смирнова Ольга Юрьевна", "Волков Сергей Андреевич"};
    for (int i = 0; i < 6; ++i) {
        text(g, wx + 2, wy + 2 + i, cp866::fromUtf8(names[i]), 0x1E);
        text(g, wx + 30, wy + 2 + i, cp866::fromUtf8(std::to_string(12000 + i * 1375) + ",00"), 0x1F);
    }
    if (s.oneCell) g.at(wx + 33, wy + 3).ch = '9';
    for (int y = wy + 1; y <= wy + wh; ++y)
        for (int x = wx + ww; x < wx + ww + 2; ++x)
            if (g.contains(x, y)) g.at(x, y).attr = 0x08;
    for (int x = wx + 2; x < wx + ww + 2; ++x)
        if (g.contains(x, wy + wh)) g.at(x, wy + wh).attr = 0x08;
    // The open menu.
    const char* items[] = {"Новый", "Открыть...", "Сохранить", "Печать...", "Выход"};
    const int mx = 7, my = 1, mw = 20;
    for (int y = my; y < my + 7; ++y) text(g, mx, y, std::string(mw, ' '), 0x70);
    for (int x = mx + 1; x < mx + mw - 1; ++x) g.at(x, my).ch = g.at(x, my + 6).ch = 0xC4;
    for (int y = my + 1; y < my + 6; ++y) g.at(mx, y).ch = g.at(mx + mw - 1, y).ch = 0xB3;
    g.at(mx, my).ch = 0xDA, g.at(mx + mw - 1, my).ch = 0xBF;
    g.at(mx, my + 6).ch = 0xC0, g.at(mx + mw - 1, my + 6).ch = 0xD9;
    for (int i = 0; i < 5; ++i) {
        uint8_t a = i == s.menuItem ? 0x20 : 0x70;
        text(g, mx + 1, my + 1 + i, std::string(mw - 2, ' '), a);
        text(g, mx + 2, my + 1 + i, cp866::fromUtf8(items[i]), a);
        g.at(mx + 2, my + 1 + i).attr = i == s.menuItem ? 0x2E : 0x74;
    }
    return g;
}

const Scene kSteps[] = {{10, 0, false}, {11, 0, false}, {11, 1, false}, {11, 1, true}, {11, 1, true}};
const char* kStepNames[] = {"full paint 80x25", "window moved by one column", "menu selection moved",
                            "one cell changed", "nothing changed"};
constexpr int kStepCount = 5;

// ---- the children ----

void handshake(int report, int go, int step) {
    char msg = static_cast<char>('0' + step);
    [[maybe_unused]] auto w = ::write(report, &msg, 1);
    char c;
    [[maybe_unused]] auto r = ::read(go, &c, 1);
}

int runOurs(int report, int go) {
    std::string err;
    auto b = term::openTerminal(&err, term::TerminalOptions{});
    if (!b) {
        std::fprintf(stderr, "termbench: %s\n", err.c_str());
        return 1;
    }
    for (int i = 0; i < kStepCount; ++i) {
        b->present(draw(kSteps[i]), 0, 0, term::CursorShape::Hidden);
        handshake(report, go, i);
    }
    b.reset();
    return 0;
}

int runReference(int report, int go) {
    setlocale(LC_ALL, "C.UTF-8");
    initscr();
    raw();
    noecho();
    start_color();
    curs_set(0);
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    auto pairOf = [&](uint8_t attr) {
        int fg = kAnsi[attr & 7] + (attr & 8), bg = kAnsi[(attr >> 4) & 7] + ((attr >> 4) & 8);
        int n = 1 + fg + bg * 16;
        init_pair(static_cast<short>(n), static_cast<short>(fg), static_cast<short>(bg));
        return n;
    };
    std::vector<int> pairs(256);
    for (int a = 0; a < 256; ++a) pairs[a] = pairOf(static_cast<uint8_t>(a));
    for (int i = 0; i < kStepCount; ++i) {
        term::CellGrid g = draw(kSteps[i]);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                wchar_t wc[2] = {static_cast<wchar_t>(cp866::glyph(g.at(x, y).ch)), 0};
                cchar_t cc;
                setcchar(&cc, wc, A_NORMAL, static_cast<short>(pairs[g.at(x, y).attr]), nullptr);
                mvadd_wch(y, x, &cc);
            }
        refresh();
        handshake(report, go, i);
    }
    endwin();
    return 0;
}

// ---- the parent ----

struct Result {
    long bytes[kStepCount] = {};
    double firstFrameMs = 0;
    bool ok = false;
};

Result measure(const char* self, const char* which, const char* termName, const char* asXterm = nullptr) {
    Result res;
    int report[2], go[2];
    if (pipe(report) != 0 || pipe(go) != 0) return res;
    struct winsize ws {};
    ws.ws_col = kWidth;
    ws.ws_row = kHeight;
    int master = -1;
    auto started = std::chrono::steady_clock::now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return res;
    if (pid == 0) {
        ::close(report[0]);
        ::close(go[1]);
        setenv("TERM", termName, 1);
        // Where the terminal says it is xterm, REP repeats any character.
        if (asXterm) setenv("XTERM_VERSION", asXterm, 1);
        else unsetenv("XTERM_VERSION");
        std::string r = std::to_string(report[1]), g = std::to_string(go[0]);
        execl(self, self, "--child", which, r.c_str(), g.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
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
        if (i == 0)
            res.firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        int report = std::atoi(argv[3]), go = std::atoi(argv[4]);
        return std::strcmp(argv[2], "ours") == 0 ? runOurs(report, go) : runReference(report, go);
    }
    const char* termName = argc > 1 ? argv[1] : "xterm-256color";
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    // Ours twice: on a terminal of unknown make (REP of ASCII only) and on one that says it is
    // xterm (REP of any character); the reference once, as ncursesw decides for itself.
    Result ours = measure(self, "ours", termName);
    Result oursXterm = measure(self, "ours", termName, "390");
    Result ref = measure(self, "ncurses", termName);
    if (!ours.ok || !oursXterm.ok || !ref.ok) {
        std::fprintf(stderr, "termbench: a child did not finish\n");
        return 1;
    }
    std::printf("TERM=%s, %dx%d\n%-30s %10s %10s %10s  %s\n", termName, kWidth, kHeight, "step", "ours",
                "as xterm", "ncursesw", "ratios");
    bool good = true;
    for (int i = 0; i < kStepCount; ++i) {
        double ratio = ref.bytes[i] ? static_cast<double>(ours.bytes[i]) / ref.bytes[i] : 0;
        double ratioX = ref.bytes[i] ? static_cast<double>(oursXterm.bytes[i]) / ref.bytes[i] : 0;
        bool stepGood = i == kStepCount - 1 ? ours.bytes[i] == 0 && oursXterm.bytes[i] == 0 : ratio <= 0.8 && ratioX <= 0.8;
        good &= stepGood;
        std::printf("%-30s %10ld %10ld %10ld  %.2f %.2f%s\n", kStepNames[i], ours.bytes[i], oursXterm.bytes[i],
                    ref.bytes[i], ratio, ratioX, stepGood ? "" : "  (over the goal)");
    }
    std::printf("%-30s %8.1fms %8.1fms %8.1fms\n", "first frame after start", ours.firstFrameMs,
                oursXterm.firstFrameMs, ref.firstFrameMs);
    good &= ours.firstFrameMs <= 30 && oursXterm.firstFrameMs <= 30;
    std::printf(good ? "all goals met\n" : "some goals missed\n");
    return good ? 0 : 2;
}
