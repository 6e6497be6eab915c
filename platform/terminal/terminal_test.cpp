// The real terminal backend on a pseudo-terminal: what it sends, what it decodes, and the
// terminal as it was after every kind of end.
#include "platform/terminal/terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace term {
namespace {

// The program under test, in the child: reports what it gets on `report`, ends on Esc.
[[noreturn]] void ChildMain(int report) {
    auto say = [&](const std::string& s) { [[maybe_unused]] auto r = ::write(report, s.data(), s.size()); };
    struct termios before {};
    tcgetattr(0, &before);
    std::string err;
    auto b = OpenTerminal(&err);
    if (!b) {
        say("error " + err + "\n");
        _exit(10);
    }
    CellGrid g(b->width(), b->height());
    auto paint = [&] {
        for (int i = 0; i < 5; ++i) g.at(i, 0) = {static_cast<uint8_t>("HELLO"[i]), 0x1F};
        for (int x = 0; x < g.width(); ++x) g.at(x, 2) = {0xB0, 0x17};  // a row of ░
    };
    paint();
    b->present(g, 0, 0, CursorShape::Hidden);
    say(std::string("mono ") + (b->monochrome() ? "1" : "0") + "\n");
    say("ready " + std::to_string(b->width()) + " " + std::to_string(b->height()) + " pid " + std::to_string(getpid()) +
        "\n");
    Input in;
    bool done = false;
    while (!done && b->poll(in, 5000)) {
        char buf[64];
        switch (in.kind) {
            case Input::Key:
                snprintf(buf, sizeof buf, "key %04X %X\n", in.keyCode, in.shift);
                say(buf);
                done = in.keyCode == 0x011B;
                if (in.keyCode == 0x3D00) {  // F3: an error nobody catches
                    struct rlimit none = {0, 0};
                    setrlimit(RLIMIT_CORE, &none);
                    std::terminate();
                }
                if (in.keyCode == 0x3C00) {  // F2: hand the terminal to an outside program and back
                    b->suspend();
                    struct termios t {};
                    tcgetattr(0, &t);
                    say(t.c_lflag & ICANON ? "suspended cooked\n" : "suspended raw\n");
                    b->resume();
                    tcgetattr(0, &t);
                    say(t.c_lflag & ICANON ? "resumed cooked\n" : "resumed raw\n");
                    b->present(g, 0, 0, CursorShape::Hidden);
                }
                break;
            case Input::Resize:
                say("resize " + std::to_string(b->width()) + " " + std::to_string(b->height()) + "\n");
                g.resize(b->width(), b->height());
                paint();
                b->present(g, 0, 0, CursorShape::Hidden);
                break;
            case Input::Redraw: say("redraw\n"); break;
            case Input::AltTap: say("alttap\n"); break;
            case Input::Mouse:
                snprintf(buf, sizeof buf, "mouse %d %d %d %d\n", in.mouse.kind, in.mouse.x, in.mouse.y,
                         in.mouse.buttons);
                say(buf);
                break;
        }
    }
    b.reset();
    struct termios after {};
    tcgetattr(0, &after);
    bool same = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag && before.c_lflag == after.c_lflag &&
                before.c_cflag == after.c_cflag && std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
    say(same ? "restored\n" : "not restored\n");
    _exit(0);
}

class PtyChild {
public:
    // The child's environment: a UTF-8 xterm with colours, then `env` on top.
    explicit PtyChild(const std::vector<std::pair<const char*, const char*>>& env = {}) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        struct winsize ws {};
        ws.ws_col = 80;
        ws.ws_row = 25;
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("NO_COLOR");
        unsetenv("XTERM_VERSION");
        unsetenv("VTE_VERSION");
        unsetenv("KITTY_WINDOW_ID");
        unsetenv("TMUX");
        for (const auto& [name, value] : env) setenv(name, value, 1);
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            ::close(fds[0]);
            ChildMain(fds[1]);
        }
        ::close(fds[1]);
        report_ = fds[0];
        fcntl(master_, F_SETFL, O_NONBLOCK);
        fcntl(report_, F_SETFL, O_NONBLOCK);
    }
    ~PtyChild() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
        ::close(report_);
    }
    // Reads both channels until a report line starting with `prefix` arrives; returns it.
    std::string waitFor(const std::string& prefix, int ms = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            std::size_t nl;
            while ((nl = lines_.find('\n')) != std::string::npos) {
                std::string line = lines_.substr(0, nl);
                lines_.erase(0, nl + 1);
                if (line.starts_with(prefix)) return line;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            if (left <= 0) return "(timeout waiting for " + prefix + ")";
            pump(static_cast<int>(left));
        }
    }
    // Reads until what the terminal was sent holds `text`; the pty passes output on in its own
    // time, so a report line may come before the paint that was written ahead of it.
    bool waitForOutput(std::string_view text, int ms = 3000, std::size_t from = 0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (output_.find(text, from) == std::string::npos) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            if (left <= 0) return false;
            pump(static_cast<int>(std::min<long long>(left, 50)));
        }
        return true;
    }
    void pump(int ms) {
        struct pollfd p[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
        ::poll(p, 2, ms);
        char buf[8192];
        ssize_t k;
        while ((k = ::read(master_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<std::size_t>(k));
        while ((k = ::read(report_, buf, sizeof buf)) > 0) lines_.append(buf, static_cast<std::size_t>(k));
    }
    void send(std::string_view s) { [[maybe_unused]] auto r = ::write(master_, s.data(), s.size()); }
    void resize(int w, int h) {
        struct winsize ws {};
        ws.ws_col = static_cast<unsigned short>(w);
        ws.ws_row = static_cast<unsigned short>(h);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    int wait() {
        // By the clock: once the child has closed its side, the master polls ready at once.
        int status = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            pump(10);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                pump(0);
                return status;
            }
            usleep(2000);
        }
        return -1;
    }
    pid_t pid() const { return pid_; }
    int master() const { return master_; }
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    int report_ = -1;
    bool reaped_ = false;
    std::string output_, lines_;
};

constexpr std::string_view kLeaveScreen = "\x1b[?1049l";

TEST(TerminalCaps, FromTerminfoAndWhatIsKnownOfTerminals) {
    // The variables that tell terminals apart, cleared for the test and put back afterwards.
    const char* vars[] = {
        "TMUX",         "STY",      "XTERM_VERSION", "VTE_VERSION", "KITTY_WINDOW_ID", "ALACRITTY_WINDOW_ID",
        "TERM_PROGRAM", "COLORTERM"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* v : vars)
        if (const char* value = std::getenv(v)) saved.emplace_back(v, value);
    for (const char* v : vars) unsetenv(v);

    TerminalCaps xterm = CapabilitiesOf("xterm-256color", -1);
    EXPECT_EQ(xterm.colors, 256);
    EXPECT_TRUE(xterm.backColorErase);
    EXPECT_TRUE(xterm.repeat);
    EXPECT_FALSE(xterm.repeatWide);  // a terminal of unknown make that says it is xterm
    setenv("XTERM_VERSION", "XTerm(390)", 1);
    EXPECT_TRUE(CapabilitiesOf("xterm-256color", -1).repeatWide);
    setenv("TMUX", "/tmp/tmux-0/default,1,0", 1);  // the outer terminal's type inside tmux
    EXPECT_FALSE(CapabilitiesOf("xterm-256color", -1).repeatWide);
    unsetenv("TMUX");
    unsetenv("XTERM_VERSION");

    TerminalCaps tmux = CapabilitiesOf("tmux-256color", -1);
    EXPECT_TRUE(tmux.backColorErase);  // tmux erases with the background, its entry says nothing
    EXPECT_FALSE(tmux.repeat);
    TerminalCaps console = CapabilitiesOf("linux", -1);
    EXPECT_EQ(console.colors, 8);
    EXPECT_TRUE(console.blinkIsBrightBg);
    EXPECT_FALSE(console.cursorShape);
    EXPECT_EQ(CapabilitiesOf("xterm", -1).colors, 16);  // xterm shows the bright colours
    EXPECT_LT(CapabilitiesOf("vt100", -1).colors, 8);   // monochrome
    EXPECT_EQ(CapabilitiesOf("no-such-terminal-type", -1).colors, 16);

    for (auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
}

TEST(Terminal, ASingleByteLocaleGetsItsOwnBytesBothWaysAndNoColorIsMonochrome) {
    // KOI8-R, named by the locale (installed or not): ░ is its byte 90h, typed Cyrillic comes as
    // its bytes; NO_COLOR: the monochrome rendition, no colour in any SGR.
    PtyChild c({{"LC_ALL", "ru_RU.KOI8-R"}, {"NO_COLOR", "1"}});
    EXPECT_EQ(c.waitFor("mono"), "mono 1");
    ASSERT_EQ(c.waitFor("ready"), "ready 80 25 pid " + std::to_string(c.pid()));
    EXPECT_TRUE(c.waitForOutput("HELLO"));
    if (!c.waitForOutput("\x90\x90\x90", 500)) c.waitForOutput("\x90\x1b[79b", 500);
    EXPECT_EQ(c.output().find("\xe2\x96\x91"), std::string::npos);  // no UTF-8
    EXPECT_TRUE(c.output().find("\x90\x90\x90") != std::string::npos ||
                c.output().find("\x90\x1b[79b") != std::string::npos)
        << c.output();
    EXPECT_EQ(c.output().find(";44m"), std::string::npos);  // HELLO's blue background
    c.send("\xe9");                                         // И in KOI8-R, on the key B
    EXPECT_EQ(c.waitFor("key"), "key 3088 0");
    c.send("\x1b");
    EXPECT_EQ(c.waitFor("key"), "key 011B 0");
    EXPECT_EQ(c.waitFor("restored", 3000), "restored");
    c.wait();
}

TEST(Terminal, DecodesKeysFollowsResizesAndRestoresOnANormalEnd) {
    // No terminal answers the queries here: no synchronized output, no kitty protocol.
    PtyChild c;
    ASSERT_EQ(c.waitFor("ready"), "ready 80 25 pid " + std::to_string(c.pid()));
    EXPECT_TRUE(c.waitForOutput("HELLO"));
    EXPECT_TRUE(c.output().starts_with("\x1b[?1049h")) << c.output().substr(0, 40);
    EXPECT_NE(c.output().find("\x1b[?1006h"), std::string::npos);
    c.send("\x1b[1;5A");
    EXPECT_EQ(c.waitFor("key"), "key 8D00 4");
    c.send("\xd0\x98");  // И, on the key B
    EXPECT_EQ(c.waitFor("key"), "key 3088 0");
    c.send("\x1b[<0;3;2M\x1b[<0;3;2m");
    EXPECT_EQ(c.waitFor("mouse"), "mouse 0 2 1 1");
    EXPECT_EQ(c.waitFor("mouse"), "mouse 1 2 1 0");
    c.resize(100, 30);
    EXPECT_EQ(c.waitFor("resize"), "resize 100 30");
    auto start = std::chrono::steady_clock::now();
    c.send("\x1b");  // a lone Esc: the key after the short timeout
    EXPECT_EQ(c.waitFor("key"), "key 011B 0");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(c.output().find("\x1b[?2026h"), std::string::npos);
    EXPECT_EQ(c.output().find("\x1b[>31u"), std::string::npos);
    // A terminal of unknown make: REP of ASCII characters only.
    EXPECT_EQ(c.output().find("\xe2\x96\x91\x1b[79b"), std::string::npos);
    EXPECT_EQ(c.output().find("\xe2\x96\x91\x1b[99b"), std::string::npos);
    EXPECT_NE(c.output().find("\xe2\x96\x91\xe2\x96\x91\xe2\x96\x91"), std::string::npos);
    EXPECT_EQ(c.waitFor("restored", 3000), "restored");
    int status = c.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string& out = c.output();
    auto leave = out.rfind(kLeaveScreen);
    ASSERT_NE(leave, std::string::npos);
    for (std::string_view reset : {"\x1b[?1000l", "\x1b[?25h", "\x1b[?7h", "\x1b[0m", "\x1b[>4m"})
        EXPECT_NE(out.find(reset), std::string::npos) << reset.substr(1);
}

TEST(Terminal, EndingSignalsRestoreTheTerminalAndEndTheProgramByTheSignal) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        PtyChild c;
        ASSERT_EQ(c.waitFor("ready"), "ready 80 25 pid " + std::to_string(c.pid()));
        struct termios raw {};
        tcgetattr(c.master(), &raw);
        EXPECT_FALSE(raw.c_lflag & ICANON);
        kill(c.pid(), sig);
        int status = c.wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig) << " status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_NE(c.output().rfind(kLeaveScreen), std::string::npos) << strsignal(sig);
        struct termios after {};
        ASSERT_EQ(tcgetattr(c.master(), &after), 0);
        EXPECT_TRUE(after.c_lflag & ICANON) << strsignal(sig);
        EXPECT_TRUE(after.c_lflag & ECHO) << strsignal(sig);
    }
}

TEST(Terminal, AnUncaughtErrorRestoresTheTerminal) {
    PtyChild c;
    ASSERT_EQ(c.waitFor("ready"), "ready 80 25 pid " + std::to_string(c.pid()));
    c.send("\x1bOR");
    int status = c.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_NE(c.output().rfind(kLeaveScreen), std::string::npos);
    struct termios after {};
    ASSERT_EQ(tcgetattr(c.master(), &after), 0);
    EXPECT_TRUE(after.c_lflag & ICANON);
}

TEST(Terminal, CtrlZHandsTheTerminalBackAndTakesItAgain) {
    PtyChild c;
    ASSERT_EQ(c.waitFor("ready"), "ready 80 25 pid " + std::to_string(c.pid()));
    std::size_t before = c.output().size();
    c.send("\x1a");
    // Not stopped here (the test's process group is orphaned), but left and entered again.
    EXPECT_EQ(c.waitFor("redraw"), "redraw");
    std::string after = c.output().substr(before);
    auto left = after.find(kLeaveScreen);
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(after.find("\x1b[?1049h", left), std::string::npos);
    c.send("\x1b");
    EXPECT_EQ(c.waitFor("restored"), "restored");
}

TEST(Terminal, SuspendForAnOutsideProgramAndResumeWithAFullRepaint) {
    PtyChild c;
    ASSERT_EQ(c.waitFor("ready"), "ready 80 25 pid " + std::to_string(c.pid()));
    EXPECT_TRUE(c.waitForOutput("HELLO"));
    std::size_t before = c.output().size();
    c.send("\x1bOQ");
    EXPECT_EQ(c.waitFor("suspended"), "suspended cooked");
    EXPECT_EQ(c.waitFor("resumed"), "resumed raw");
    c.waitForOutput("HELLO", 3000, before);
    std::string after = c.output().substr(before);
    // The mouse and the screen were handed back (the alternate screen left, so the last picture
    // does not stay under the other program) and taken again, all drawn anew.
    auto off = after.find("\x1b[?1000l");
    ASSERT_NE(off, std::string::npos);
    const auto left = after.find(kLeaveScreen, off);
    ASSERT_NE(left, std::string::npos);
    const auto entered = after.find("\x1b[?1049h", left);
    ASSERT_NE(entered, std::string::npos);
    EXPECT_NE(after.find("\x1b[?1000h", entered), std::string::npos);
    EXPECT_NE(after.find("HELLO", entered), std::string::npos);
    c.send("\x1b");
    EXPECT_EQ(c.waitFor("restored"), "restored");
}

TEST(Terminal, KittyProtocolWhenTheTerminalAnswersItsQuery) {
    PtyChild c;
    ASSERT_EQ(c.waitFor("ready"), "ready 80 25 pid " + std::to_string(c.pid()));
    for (int i = 0; i < 50 && c.output().find("\x1b[c") == std::string::npos; ++i) c.pump(10);
    ASSERT_NE(c.output().find("\x1b[?u"), std::string::npos);
    // The REP probe: both repeated (the cursor in column 3 each time).
    c.send("\x1b[?1;3R\x1b[?1;3R\x1b[?0u\x1b[?2026;2$y\x1b[?62;22c");
    for (int i = 0; i < 50 && c.output().find("\x1b[>31u") == std::string::npos; ++i) c.pump(10);
    EXPECT_NE(c.output().find("\x1b[>31u"), std::string::npos);
    c.send("\x1b[57443;3u\x1b[57443;1:3u");
    EXPECT_EQ(c.waitFor("alttap"), "alttap");
    // The terminal said it has synchronized output: frames come wrapped in it from now on.
    std::size_t before = c.output().size();
    c.resize(90, 25);
    EXPECT_EQ(c.waitFor("resize"), "resize 90 25");
    c.pump(50);
    std::string frame = c.output().substr(before);
    EXPECT_NE(frame.find("\x1b[?2026h"), std::string::npos);
    EXPECT_NE(frame.find("\x1b[?2026l"), std::string::npos);
    // And the terminal repeats any character: the row of shades is one glyph and a REP.
    EXPECT_NE(frame.find("\xe2\x96\x91\x1b[89b"), std::string::npos);
    c.send("\x1b[27u");
    EXPECT_EQ(c.waitFor("key"), "key 011B 0");
    EXPECT_EQ(c.waitFor("restored"), "restored");
    c.wait();
    auto pop = c.output().rfind("\x1b[<u");
    ASSERT_NE(pop, std::string::npos);
    EXPECT_LT(pop, c.output().rfind(kLeaveScreen));
}

}  // namespace
}  // namespace term
