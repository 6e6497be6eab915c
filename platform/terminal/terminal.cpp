#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/cyrillic.h"
#include "platform/terminal/decoder.h"
#include "platform/terminal/mouse.h"
#include "platform/terminal/terminfo.h"

namespace term {
namespace {

int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool HasCap(const char* name) { return terminfo::String(name) != nullptr; }

// ---- what the signal handlers need: plain data, written only outside handlers ----
struct SignalShared {
    int fd = -1;
    int wakeWrite = -1;
    struct termios saved {};
    struct termios raw {};
    char enter[512] = {};
    std::size_t enterLen = 0;
    char leave[512] = {};
    std::size_t leaveLen = 0;
    volatile sig_atomic_t active = 0;      // raw mode and our screen in force
    volatile sig_atomic_t open = 0;        // a Terminal exists
    volatile sig_atomic_t handedOver = 0;  // another program has the terminal (suspend())
};
SignalShared g;

void WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                struct pollfd pfd = {fd, POLLOUT, 0};
                ::poll(&pfd, 1, 100);
                continue;
            }
            return;
        }
        p += k;
        n -= static_cast<std::size_t>(k);
    }
}

// Both run inside signal handlers: write(2), poll(2), tcsetattr(3) and nothing else.
void LeaveTerminal() {
    if (!g.active) return;
    g.active = 0;
    WriteAll(g.fd, g.leave, g.leaveLen);
    tcsetattr(g.fd, TCSAFLUSH, &g.saved);
}

void EnterTerminal() {
    if (g.active || !g.open || g.handedOver) return;
    tcsetattr(g.fd, TCSAFLUSH, &g.raw);
    WriteAll(g.fd, g.enter, g.enterLen);
    g.active = 1;
}

void Wake(char c) {
    if (g.wakeWrite >= 0) {
        int saved = errno;
        [[maybe_unused]] ssize_t r = ::write(g.wakeWrite, &c, 1);
        errno = saved;
    }
}

// Every signal whose default action ends the process, but SIGPROF (a profiler's, with a handler
// of its own) and SIGKILL (which nothing can catch): each hands the terminal back first.
constexpr int kEndSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT,   SIGPIPE, SIGSEGV, SIGBUS,
                               SIGFPE,  SIGILL,  SIGABRT,   SIGTRAP,   SIGSYS,  SIGXCPU, SIGALRM,
                               SIGUSR1, SIGUSR2, SIGVTALRM, SIGSTKFLT, SIGPWR,  SIGIO};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
// Ignored while the terminal is ours: a write over the file-size limit (ulimit -f) then fails
// with EFBIG and takes the error path of the save that made it (the message box, the temporary
// file removed, the old file as it was) instead of killing the desk half way.
constexpr int kIgnoredSignals[] = {SIGXFSZ};
constexpr std::size_t kSignalCount = std::size(kEndSignals) + std::size(kOtherSignals) + std::size(kIgnoredSignals);
struct sigaction g_previous[kSignalCount];

template <typename F>
void ForEachSignal(F f) {
    std::size_t i = 0;
    for (int sig : kEndSignals) f(sig, g_previous[i++]);
    for (int sig : kOtherSignals) f(sig, g_previous[i++]);
    for (int sig : kIgnoredSignals) f(sig, g_previous[i++]);
}

void OnEndSignal(int sig) {
    LeaveTerminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

void OnStop(int) {
    int saved = errno;
    LeaveTerminal();
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Continued (SIGCONT has run), or not stopped at all (an orphaned process group).
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTSTP, &sa, nullptr);
    if (!g.active) {
        EnterTerminal();
        Wake('C');
    }
    errno = saved;
}

void OnContinue(int) {
    int saved = errno;
    if (g.open && !g.active) {
        EnterTerminal();
        Wake('C');
    }
    errno = saved;
}

void OnWinch(int) { Wake('W'); }

void AtExitRestore() { LeaveTerminal(); }

class Terminal final : public Backend {
public:
    Terminal(int fd, TerminalOptions options, DisplayEnvironment display)
        : fd_(fd), options_(options), display_(std::move(display)) {}
    ~Terminal() override { close(); }

    bool start(std::string* error);

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool monochrome() const override { return writer_.caps().colors < 8; }
    void present(const CellGrid& screen, int cursorX, int cursorY, CursorShape cursor) override;
    bool poll(Input& out, int timeoutMs) override;
    uint8_t shiftState() const override;
    void suspend() override;
    void resume() override;

private:
    void close();
    void buildSequences();
    void readSize();
    void pump(int waitMs);
    void handleDecoded(const DecodedEvent& e);
    int consoleShift() const;
    void pushMouse(const std::vector<MouseInput>& ms);
    void send(std::string_view s) { WriteAll(fd_, s.data(), s.size()); }
    void awaitReplies(int ms);

    int fd_;
    TerminalOptions options_;
    DisplayEnvironment display_;
    int wakeRead_ = -1;
    int width_ = 80, height_ = 25;
    bool linuxConsole_ = false;
    bool queried_ = false;
    bool repliesSeen_ = false;  // DA1 answered: no reply to our queries is still on its way
    bool kittyPushed_ = false;
    int repeatProbes_ = 0;          // cursor reports still expected from the REP probe
    bool singleByteProbe_ = false;  // the probe had "x" alone
    bool asciiRepeats_ = false;
    bool suspended_ = false;
    bool hungUp_ = false;
    ScreenWriter writer_;
    InputDecoder decoder_;
    MouseTracker mouse_;
    std::deque<Input> inputs_;
    std::string frame_;
};

bool Terminal::start(std::string* error) {
    const char* termName = std::getenv("TERM");  // checked by readDisplayEnvironment
    linuxConsole_ = std::string_view(termName) == "linux" || std::string_view(termName).starts_with("linux-");
    TerminalCaps caps = CapabilitiesOf(termName, fd_);
    if (display_.noColor) caps.colors = 2;
    writer_.setCaps(caps);
    writer_.setCharset(display_.charset);
    decoder_.setSingleByteInput(core::charset::SingleByte(display_.charset));

    if (tcgetattr(fd_, &g.saved) != 0) {
        if (error) *error = std::string("tcgetattr: ") + std::strerror(errno);
        return false;
    }
    struct termios raw = g.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    g.raw = raw;

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error) *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    wakeRead_ = pipeFds[0];
    g.wakeWrite = pipeFds[1];
    g.fd = fd_;
    buildSequences();
    readSize();

    g.open = 1;
    static bool atExitInstalled = false;
    if (!atExitInstalled) {
        std::atexit(AtExitRestore);
        atExitInstalled = true;
    }
    ForEachSignal([](int sig, struct sigaction& old) { sigaction(sig, nullptr, &old); });
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnEndSignal;
    sa.sa_flags = SA_RESETHAND;
    for (int sig : kEndSignals) sigaction(sig, &sa, nullptr);
    sa.sa_flags = 0;
    sa.sa_handler = OnStop;
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = OnContinue;
    sigaction(SIGCONT, &sa, nullptr);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = OnWinch;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_flags = 0;
    sa.sa_handler = SIG_IGN;
    for (int sig : kIgnoredSignals) sigaction(sig, &sa, nullptr);

    EnterTerminal();
    if (options_.keyboardProtocols && !linuxConsole_) {
        // The answers come back with the input; DA1, which every terminal answers, comes last.
        // First REP is tried where the first frame will cover it: the cursor column after
        // "x" and one repeat, then after "░" and one repeat, tells what the terminal repeats.
        // A single-byte set has one byte per character: "x" tells all.
        if (core::charset::SingleByte(display_.charset)) {
            send("\x1b[Hx\x1b[1b\x1b[?6n");
            repeatProbes_ = 1;
            singleByteProbe_ = true;
        } else {
            send("\x1b[Hx\x1b[1b\x1b[?6n\x1b[H\xe2\x96\x91\x1b[1b\x1b[?6n");
            repeatProbes_ = 2;
        }
        send("\x1b[?u\x1b[?2026$p\x1b[c");
        queried_ = true;
    }
    return true;
}

void Terminal::buildSequences() {
    std::string enter, leave;
    const char* smcup = terminfo::String("smcup");
    const char* rmcup = terminfo::String("rmcup");
    enter += smcup ? smcup : "\x1b[?1049h";
    enter += "\x1b[?7l";  // no auto-wrap: the last column of the last row is written safely
    if (options_.mouse) enter += "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
    // modifyOtherKeys level 2: Ctrl+Enter, Shift+Space and the like come as CSI 27;m;k ~.
    if (options_.keyboardProtocols && !linuxConsole_) enter += "\x1b[>4;2m";
    if (kittyPushed_) enter += "\x1b[>31u";

    if (kittyPushed_) leave += "\x1b[<u";
    if (options_.keyboardProtocols && !linuxConsole_) leave += "\x1b[>4m";
    if (options_.mouse) leave += "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
    leave += "\x1b[0m";
    if (writer_.caps().cursorShape) leave += "\x1b[0 q";
    leave += "\x1b[?25h\x1b[?7h";
    if (linuxConsole_ && !rmcup) leave += "\x1b[H\x1b[2J";  // no alternate screen: do not leave ours behind
    leave += rmcup ? rmcup : "\x1b[?1049l";

    // The handlers read these; no signal may see them half written.
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    g.enterLen = std::min(enter.size(), sizeof g.enter);
    std::memcpy(g.enter, enter.data(), g.enterLen);
    g.leaveLen = std::min(leave.size(), sizeof g.leave);
    std::memcpy(g.leave, leave.data(), g.leaveLen);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void Terminal::readSize() {
    struct winsize ws {};
    if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        width_ = ws.ws_col;
        height_ = ws.ws_row;
    }
}

void Terminal::close() {
    if (!g.open) return;
    // Replies still on their way would otherwise reach the shell as typed text.
    if (queried_ && !repliesSeen_ && g.active) awaitReplies(200);
    if (suspended_) {
        // Ended while another program had the terminal, which was handed back whole then.
        suspended_ = false;
        g.handedOver = 0;
    }
    LeaveTerminal();
    g.open = 0;
    ForEachSignal([](int sig, struct sigaction& old) { sigaction(sig, &old, nullptr); });
    if (g.wakeWrite >= 0) ::close(g.wakeWrite);
    g.wakeWrite = -1;
    if (wakeRead_ >= 0) ::close(wakeRead_);
    wakeRead_ = -1;
    ::close(fd_);
}

void Terminal::awaitReplies(int ms) {
    int64_t until = MonotonicMs() + ms;
    while (!repliesSeen_) {
        int64_t left = until - MonotonicMs();
        if (left <= 0) break;
        pump(static_cast<int>(left));
    }
}

void Terminal::present(const CellGrid& screen, int cursorX, int cursorY, CursorShape cursor) {
    if (suspended_ || !g.active) return;
    frame_.clear();
    writer_.update(screen, cursorX, cursorY, cursor, frame_);
    if (!frame_.empty()) send(frame_);
}

int Terminal::consoleShift() const {
    // The Linux console tells the modifiers held now.
    char arg = 6;
    if (!linuxConsole_ || ioctl(fd_, TIOCLINUX, &arg) != 0) return -1;
    uint8_t s = 0;
    if (arg & 0x01) s |= kLeftShift;
    if (arg & 0x04) s |= kCtrlShift;
    if (arg & 0x08) s |= kAltShift;
    return s;
}

uint8_t Terminal::shiftState() const {
    int s = consoleShift();
    return s >= 0 ? static_cast<uint8_t>(s) : decoder_.shiftState();
}

void Terminal::pushMouse(const std::vector<MouseInput>& ms) {
    for (const auto& m : ms) {
        Input in;
        in.kind = Input::Mouse;
        in.mouse = m;
        in.shift = m.shift;
        inputs_.push_back(in);
    }
}

void Terminal::handleDecoded(const DecodedEvent& e) {
    switch (e.kind) {
        case DecodedEvent::Key: {
            if (e.key.code == 0x2C1A) {  // Ctrl+Z: suspend, as the shell's job control does
                raise(SIGTSTP);
                return;
            }
            KeyStroke key = e.key;
            // The console sends Ctrl+Up, Shift+Ins … as the plain keys; the modifiers still held
            // tell them apart.
            if (int held = consoleShift(); held > 0) key = WithHeldModifiers(key, static_cast<uint8_t>(held));
            Input in;
            in.kind = Input::Key;
            in.keyCode = key.code;
            in.shift = key.shift;
            inputs_.push_back(in);
            break;
        }
        case DecodedEvent::Mouse: {
            std::vector<MouseInput> ms;
            mouse_.report(e.mouse, MonotonicMs(), ms);
            pushMouse(ms);
            break;
        }
        case DecodedEvent::AltTap: {
            Input in;
            in.kind = Input::AltTap;
            inputs_.push_back(in);
            break;
        }
        case DecodedEvent::KittyFlags:
            if (!kittyPushed_ && options_.keyboardProtocols) {
                // Disambiguate, event types, alternate keys, all keys as escapes, text.
                send("\x1b[>31u");
                kittyPushed_ = true;
                buildSequences();
            }
            break;
        case DecodedEvent::ModeReport:
            // 1 set, 2 reset, 3 permanently set: the terminal has the mode (0 unknown, 4 never).
            if (e.mode == 2026 && (e.value == 1 || e.value == 2 || e.value == 3)) {
                writer_.setSynchronized(true);
            }
            break;
        case DecodedEvent::CursorReport:
            // Column 3 after two characters: the probe's REP repeated.
            if (repeatProbes_ == 2) {
                asciiRepeats_ = e.value == 3;
                repeatProbes_ = 1;
            } else if (repeatProbes_ == 1) {
                if (singleByteProbe_) asciiRepeats_ = e.value == 3;
                writer_.setRepeat(asciiRepeats_, singleByteProbe_ ? asciiRepeats_ : e.value == 3);
                repeatProbes_ = 0;
            }
            break;
        case DecodedEvent::DeviceAttrs:
            repliesSeen_ = true;
            repeatProbes_ = 0;  // no cursor report came: what terminfo says stands
            break;
    }
}

void Terminal::pump(int waitMs) {
    int64_t now = MonotonicMs();
    int64_t deadline = -1;
    for (int64_t d : {decoder_.deadline(), mouse_.deadline()})
        if (d >= 0 && (deadline < 0 || d < deadline)) deadline = d;
    if (deadline >= 0) {
        int untilDeadline = static_cast<int>(std::max<int64_t>(0, deadline - now));
        if (waitMs < 0 || untilDeadline < waitMs) waitMs = untilDeadline;
    }
    // While another program has the terminal, its input is not ours to read.
    // Nor is a terminal that is gone: it would report its hang-up at every wait.
    struct pollfd fds[2] = {{suspended_ || hungUp_ ? -1 : fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(fds, 2, waitMs) < 0) fds[0].revents = fds[1].revents = 0;
    now = MonotonicMs();
    if (fds[1].revents & POLLIN) {
        char buf[64];
        ssize_t k;
        bool resized = false, continued = false;
        while ((k = ::read(wakeRead_, buf, sizeof buf)) > 0)
            for (ssize_t i = 0; i < k; ++i) (buf[i] == 'W' ? resized : continued) = true;
        if (resized) {
            readSize();
            writer_.invalidate();
            Input in;
            in.kind = Input::Resize;
            inputs_.push_back(in);
        }
        if (continued) {
            writer_.invalidate();
            mouse_.reset();
            readSize();
            Input in;
            in.kind = Input::Redraw;
            inputs_.push_back(in);
        }
    }
    if (!suspended_ && (fds[0].revents & POLLIN)) {
        char buf[4096];
        ssize_t k = ::read(fd_, buf, sizeof buf);
        if (k > 0) decoder_.feed(std::string_view(buf, static_cast<std::size_t>(k)), now);
    }
    if (!suspended_ && (fds[0].revents & (POLLHUP | POLLERR)) && !(fds[0].revents & POLLIN)) {
        // The terminal is gone: end as a hang-up would (once: a desk that rescues its files on
        // the hang-up waits on until its loop gets to them).
        hungUp_ = true;
        raise(SIGHUP);
    }
    decoder_.expire(now);
    DecodedEvent e;
    while (decoder_.next(e)) handleDecoded(e);
    std::vector<MouseInput> repeats;
    mouse_.tick(now, repeats);
    pushMouse(repeats);
}

bool Terminal::poll(Input& out, int timeoutMs) {
    const int64_t until = timeoutMs < 0 ? -1 : MonotonicMs() + timeoutMs;
    for (;;) {
        if (!inputs_.empty()) {
            out = inputs_.front();
            inputs_.pop_front();
            return true;
        }
        int wait = -1;
        if (until >= 0) {
            int64_t left = until - MonotonicMs();
            wait = static_cast<int>(std::max<int64_t>(0, left));
        }
        pump(wait);
        if (inputs_.empty() && until >= 0 && MonotonicMs() >= until) return false;
    }
}

void Terminal::suspend() {
    if (suspended_) return;
    // Hand the terminal back as it was before the program started: the alternate screen left
    // (a console without one cleared), so that the last picture, a question box included, does
    // not stay under the other program's prompt as if it were still at work.
    LeaveTerminal();
    g.handedOver = 1;
    suspended_ = true;
    mouse_.reset();
}

void Terminal::resume() {
    if (!suspended_) return;
    suspended_ = false;
    g.handedOver = 0;
    EnterTerminal();
    readSize();
    writer_.invalidate();
}

}  // namespace

namespace {

// A value from the environment, fit to be quoted in a message: printable ASCII only.
std::string ShownValue(std::string_view v) {
    std::string s;
    for (char c : v.substr(0, 40)) s += (c >= 0x20 && c < 0x7F) ? c : '?';
    return s;
}

bool SetInEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool ShowsRussian(core::charset::Kind kind) {
    return kind == core::charset::Kind::Utf8 || core::charset::SingleByte(kind);
}

// A message in Russian where the locale's set has the letters, in its bytes; in English otherwise.
std::string InLocale(core::charset::Kind kind, std::string_view russian, const std::string& english) {
    return ShowsRussian(kind) ? core::charset::FromUtf8(russian, kind) : english;
}

}  // namespace

DisplayEnvironment ReadDisplayEnvironment() {
    DisplayEnvironment d;
    d.noColor = SetInEnvironment("NO_COLOR");
    const std::string codeset = core::charset::LocaleCodeset();
    d.charset = core::charset::KindOf(codeset);
    auto refuse = [&](std::string_view russian, const std::string& english) {
        d.refusal = InLocale(d.charset, russian, english);
    };
    const char* termName = std::getenv("TERM");
    constexpr const char* kExample = "for example TERM=xterm-256color";
    constexpr const char* kExampleRu = "например TERM=xterm-256color";
    if (!termName || !*termName) {
        refuse(std::string("переменная TERM не задана: укажите в ней тип терминала, ") + kExampleRu,
               std::string("TERM is not set: set it to the terminal's type, ") + kExample);
        return d;
    }
    const std::string name = ShownValue(termName);
    if (!terminfo::Load(termName, STDERR_FILENO)) {
        refuse("неизвестный тип терминала \"" + name + "\" (в terminfo его нет): укажите в TERM тип терминала, " +
                   kExampleRu,
               "unknown terminal type \"" + name +
                   "\" (terminfo has no entry for it): set TERM to the terminal's type, " + kExample);
        return d;
    }
    if (!terminfo::String("cup") || terminfo::Flag("hc")) {
        refuse("терминал типа \"" + name +
                   "\" не умеет ставить курсор: запустите программу в полноэкранном "
                   "терминале (TERM=xterm-256color, linux, screen, tmux-256color)",
               "the terminal type \"" + name +
                   "\" cannot place the cursor: run the desk in a full-screen terminal "
                   "(TERM=xterm-256color, linux, screen, tmux-256color)");
        return d;
    }
    if (!ShowsRussian(d.charset)) {
        // The variable that decides the character set, in the order the C library reads them.
        const char* var = SetInEnvironment("LC_ALL") ? "LC_ALL" : SetInEnvironment("LC_CTYPE") ? "LC_CTYPE" : "LANG";
        d.refusal = "the locale's character set " + ShownValue(codeset.empty() ? "(none)" : codeset) +
                    " cannot show Russian text: set " + var +
                    "=C.UTF-8 (or a Russian locale in UTF-8, KOI8-R, CP1251 or CP866)";
    }
    return d;
}

void ApplyScreenOptions(const TerminalOptions& options) {
    core::SetScreenCodePage(core::Settings.ScreenCodePage, options.latinGlyphs);
}

TerminalCaps CapabilitiesOf(const char* termName, int fd) {
    TerminalCaps caps;
    const std::string_view name = termName ? termName : "";
    if (!terminfo::Load(termName, fd)) {
        // Unknown type: what every terminal of today understands.
        caps.colors = 16;
        return caps;
    }
    int colors = terminfo::Number("colors");
    caps.colors = colors < 0 ? 2 : colors;
    caps.backColorErase = terminfo::Flag("bce");
    caps.repeat = HasCap("rep");
    caps.insertDelete = HasCap("ich") && HasCap("dch");
    caps.columnAddress = HasCap("hpa") && HasCap("vpa");
    caps.cursorShape = HasCap("Ss");
    const bool linuxConsole = name == "linux" || name.starts_with("linux-");
    if (linuxConsole) caps.blinkIsBrightBg = true;
    // xterm and its relatives show the bright colours even where their entry says 8.
    if (caps.colors == 8 && !linuxConsole && (name.starts_with("xterm") || std::getenv("COLORTERM"))) caps.colors = 16;
    // REP of a character beyond ASCII only where the terminal is known to repeat it: many
    // (tmux among them) repeat ASCII only. Inside tmux or screen TERM may name the outer terminal.
    const bool multiplexed =
        std::getenv("TMUX") || std::getenv("STY") || name.starts_with("tmux") || name.starts_with("screen");
    auto env = [](const char* var) {
        const char* v = std::getenv(var);
        return std::string_view(v ? v : "");
    };
    const bool repeatsAnyCharacter =
        !env("XTERM_VERSION").empty() || !env("VTE_VERSION").empty() || !env("KITTY_WINDOW_ID").empty() ||
        !env("ALACRITTY_WINDOW_ID").empty() || name == "xterm-kitty" || name.starts_with("foot") ||
        name.starts_with("alacritty") || env("TERM_PROGRAM") == "WezTerm" || env("TERM_PROGRAM") == "ghostty";
    caps.repeatWide = caps.repeat && repeatsAnyCharacter && !multiplexed;
    // tmux erases with the current background although its entry does not say so.
    if (name.starts_with("tmux") || (name.starts_with("screen") && std::getenv("TMUX"))) caps.backColorErase = true;
    return caps;
}

std::unique_ptr<Backend> OpenTerminal(std::string* error, const TerminalOptions& options) {
    if (g.open) {
        if (error) *error = "the terminal is already open";
        return nullptr;
    }
    DisplayEnvironment display = ReadDisplayEnvironment();
    if (!display.refusal.empty()) {
        if (error) *error = display.refusal;
        return nullptr;
    }
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const std::string reason = std::strerror(errno);
        if (error)
            *error = InLocale(display.charset, "нет терминала, на котором работать (/dev/tty: " + reason + ")",
                              "no terminal to run on (/dev/tty: " + reason + ")");
        return nullptr;
    }
    ApplyScreenOptions(options);
    auto t = std::make_unique<Terminal>(fd, options, std::move(display));
    if (!t->start(error)) {
        ::close(fd);
        return nullptr;
    }
    return t;
}

}  // namespace term
