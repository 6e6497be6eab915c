#include "desk/printpreview.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/cp866.h"
#include "platform/views/msgbox.h"
#include "render/painter.h"

namespace desk {

namespace {

bool HaveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// Whether a program of that name is on PATH, to be started.
bool OnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        // Appended to an empty string: g++ 12 takes a copy into a string that already holds
        // text for one that may overlap itself.
        const std::string_view dir = rest.substr(0, colon);
        std::string file;
        file.append(dir.empty() ? std::string_view(".") : dir).append(1, '/').append(name);
        if (::access(file.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

std::string TempDirectory() {
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

}  // namespace

namespace {
PreviewOpener& PreviewOpenerSlot() {
    static PreviewOpener opener;
    return opener;
}
}  // namespace

void SetPreviewOpener(PreviewOpener opener) { PreviewOpenerSlot() = std::move(opener); }
PreviewOpener DeskPreviewOpener() { return PreviewOpenerSlot() ? PreviewOpenerSlot() : PreviewOpener(OpenWithXdgOpen); }

bool OpenWithXdgOpen(const std::string& path) {
    if (!OnPath("xdg-open")) return false;
    // The viewer must not write over the desk's screen nor read its keys; the middle child ends
    // at once, so no viewer is left for the desk to wait for.
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        pid_t viewer = ::fork();
        if (viewer != 0) ::_exit(viewer < 0 ? 1 : 0);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ShowPrintPreview(std::string_view job, std::string_view title, const PreviewOpener& open) {
    std::string path = TempDirectory() + "/preview-XXXXXX.pdf";
    std::string pdf, error;
    int fd = ::mkstemps(path.data(), 4);
    bool written = false;
    if (fd < 0) {
        error = core::cp866::FromUtf8(path) + ": " + std::strerror(errno);
    } else if (render::escp::RenderPdf(job, pdf, error, title, render::escp::DeskPaper())) {
        std::string_view rest = pdf;
        while (!rest.empty()) {
            ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        written = rest.empty();
        if (!written) error = core::cp866::FromUtf8(path) + ": " + std::strerror(errno ? errno : EIO);
    }
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        error = core::cp866::FromUtf8(path) + ": " + std::strerror(errno);
    }
    if (!written) {
        if (fd >= 0) ::unlink(path.c_str());
        ui::MessageBox("\x03Просмотр не удался:\r\x03%s"_cp, {error}, ui::mfError | ui::mfOKButton);
        return {};
    }
    if (HaveDisplay() && open(path)) return path;
    ui::MessageBox("\x03Задание для просмотра записано в файл\r\x03%s"_cp, {core::cp866::FromUtf8(path)},
                   ui::mfInformation | ui::mfOKButton);
    return path;
}

}  // namespace desk
