#include "payroll/shell/outside.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "platform/controls/filenames.h"
#include "platform/views/application.h"
#include "platform/views/msgbox.h"
#include "platform/views/texts.h"

extern char** environ;

namespace payroll {
namespace {

constexpr std::size_t kMessageMax = 79;

bool IsRegularFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Restores the dispositions of SIGINT and SIGQUIT when the run ends: while the program runs
// the keys of the terminal are its own, as they are for system().
class IgnoreTerminalSignals {
public:
    IgnoreTerminalSignals() {
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGINT, &ign, &int_);
        sigaction(SIGQUIT, &ign, &quit_);
    }
    ~IgnoreTerminalSignals() {
        sigaction(SIGINT, &int_, nullptr);
        sigaction(SIGQUIT, &quit_, nullptr);
    }
    IgnoreTerminalSignals(const IgnoreTerminalSignals&) = delete;
    IgnoreTerminalSignals& operator=(const IgnoreTerminalSignals&) = delete;

private:
    struct sigaction int_ {};
    struct sigaction quit_ {};
};

}  // namespace

RunRequest CommanderRequest() { return {"Norton Commander", "NCMAIN.EXE", {"NCMAIN.EXE", "ncmain.exe"}, true}; }

RunRequest CommandProcessorRequest() {
    std::string shell;
    if (const char* c = std::getenv("COMSPEC"); c && *c) shell = c;
    else if (const char* s = std::getenv("SHELL"); s && *s) shell = s;
    else shell = "/bin/sh";
    return {std::string("Комадный процессор"_cp), shell, {shell}, false};
}

std::string FindProgram(const std::vector<std::string>& names, const std::string& cwd, const std::string& path) {
    // A relative name or PATH entry needs the current directory; when that cannot be told
    // (`cwd` empty) such a place is passed over rather than guessed.
    auto absolute = [&](const std::string& p) -> std::string {
        if (!p.empty() && p.front() == '/') return p;
        if (cwd.empty()) return {};
        return p.empty() || p == "." ? cwd : JoinPath(cwd, p);
    };
    for (const std::string& n : names) {
        if (n.find('/') != std::string::npos) {
            std::string p = absolute(n);
            if (!p.empty() && IsRegularFile(p)) return p;
            continue;
        }
        // PATH alone: a program left in a data folder must not start on Alt+Esc. The current
        // directory is searched only where PATH names it (an empty entry, ".", a relative one).
        // A PATH that is empty as a whole names no directory at all.
        std::size_t from = path.empty() ? 1 : 0;
        while (from <= path.size()) {
            std::size_t to = path.find(':', from);
            if (to == std::string::npos) to = path.size();
            const std::string dir = absolute(path.substr(from, to - from));
            if (!dir.empty() && IsRegularFile(JoinPath(dir, n))) return JoinPath(dir, n);
            from = to + 1;
        }
    }
    return {};
}

int DosErrorOf(int err) {
    switch (err) {
        case 0: return 0;
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG: return 2;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY: return 5;
        case ENOMEM:
        case E2BIG:
        case EAGAIN: return 8;
        case ENOEXEC: return 11;  // DOS: invalid format
        default: break;
    }
    // Any other failure keeps its own number, unless that is one of the codes with a message of
    // its own.
    return (err == 3 || err == 8) ? 31 : err;
}

std::string RunFailureMessage(std::string_view title, std::string_view file, int dosError, bool offerShell) {
    core::ShortString t(title);
    core::PackBlanks(t);
    const std::string name(t.view());
    const bool consonant = !name.empty() && core::IsConsonant(static_cast<uint8_t>(name.back()));
    const std::string ending = consonant ? std::string("а"_cp) : std::string();
    const std::string shownFile = core::cp866::FromUtf8(file);
    std::string msg = "\x03";
    if (dosError == 2 || dosError == 3) {
        msg += name;
        msg += "не найден.\x0D\x03Файл "_cp;
        msg += shownFile;
    } else if (dosError == 8) {
        msg += "Для "_cp;
        msg += name + ending;
        msg += " недостаточно памяти."_cp;
    } else {
        msg += "Ошибка запуска "_cp;
        msg += name + ending;
        msg += "\x0D\x03Файл "_cp;
        msg += shownFile;
    }
    if (msg.size() > kMessageMax) msg.resize(kMessageMax);
    if (offerShell) {
        msg += "\x0D\x03"_cp;
        msg += "Вызвать просто DOS ?"_cp;
        if (msg.size() > kMessageMax) msg.resize(kMessageMax);
    }
    return msg;
}

int SpawnAndWait(const std::string& program) {
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return 8;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTSTP);
    sigaddset(&defaults, SIGXFSZ);  // ignored by the desk, not by the programs it starts
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // No arguments: argv holds only the program's own name.
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    IgnoreTerminalSignals quiet;
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return DosErrorOf(rc);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // What the program does with its own exit status is its business, as under DOS.
    return 0;
}

namespace {

ProgramStarter& InstalledProgramStarter() {
    static ProgramStarter starter;
    return starter;
}

}  // namespace

void SetProgramStarter(ProgramStarter starter) { InstalledProgramStarter() = std::move(starter); }

void RunOutsideProgram(ui::Application& app, const RunRequest& request) {
    // No PATH at all: the system's own default, which never names the current directory.
    std::string path;
    if (const char* p = std::getenv("PATH")) {
        path = p;
    } else if (std::size_t n = ::confstr(_CS_PATH, nullptr, 0); n > 0) {
        path.resize(n);
        ::confstr(_CS_PATH, path.data(), n);
        path.resize(n - 1);
    }
    std::string cwd;
    ui::files::CurrentDirectoryOnDisk(cwd);
    const std::string program = FindProgram(request.names, cwd, path);
    app.suspend();
    // On a line of its own on the shell's screen, which the desk's picture has left.
    const std::string shellText = "\r\n" + core::cp866::ToUtf8(ui::texts::kShellText) + "\r\n";
    std::fwrite(shellText.data(), 1, shellText.size(), stdout);
    std::fflush(stdout);
    // Not found anywhere: nothing is started, not even a file of that name in the current
    // directory, which a start by the bare name would run.
    const int code = program.empty()             ? DosErrorOf(ENOENT)
                     : InstalledProgramStarter() ? InstalledProgramStarter()(program)
                                                 : SpawnAndWait(program);
    app.resume();
    if (code == 0) return;
    const std::string msg = RunFailureMessage(request.title, request.file, code, request.offerShell);
    if (!request.offerShell) {
        ui::MessageBox(msg, ui::mfError | ui::mfAllButton);
        return;
    }
    if (ui::MessageBox(msg, ui::mfConfirmation | ui::mfYesButton | ui::mfNoButton) == ui::cmYes)
        RunOutsideProgram(app, CommandProcessorRequest());
}

}  // namespace payroll
