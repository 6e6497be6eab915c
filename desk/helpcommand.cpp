#include "desk/helpcommand.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "core/cp866.h"
#include "core/program.h"
#include "platform/controls/helpwindow.h"
#include "platform/services/helpfile.h"
#include "platform/services/stream.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/msgbox.h"

namespace desk {

namespace {

// The help file's entry in a directory, whatever the case of its name.
std::string HelpFileIn(const std::string& dir) {
    if (dir.empty()) return {};
    const std::string base = dir.back() == '/' ? dir : dir + "/";
    struct stat st {};
    if (::stat((base + kHelpFileName).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return base + kHelpFileName;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, kHelpFileName) != 0) continue;
        const std::string p = base + e->d_name;
        if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            found = p;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string LocateHelpFile(const std::string& cwd, const std::string& programDir, const std::string& path) {
    if (std::string f = HelpFileIn(cwd); !f.empty()) return f;
    if (std::string f = HelpFileIn(programDir); !f.empty()) return f;
    std::size_t from = 0;
    while (from < path.size()) {
        std::size_t to = path.find(':', from);
        if (to == std::string::npos) to = path.size();
        if (std::string f = HelpFileIn(path.substr(from, to - from)); !f.empty()) return f;
        from = to + 1;
    }
    // Installed: the package's data folder beside the program's bin/.
    if (!programDir.empty()) return HelpFileIn(core::program::DataDirectoryOf(programDir));
    return {};
}

std::string ProgramDirectory() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    const std::string file(buf, static_cast<std::size_t>(n));
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash == 0 ? 1 : slash);
}

void ShowHelpWindow(ui::Application& app, uint16_t context, const std::string& helpFile) {
    std::unique_ptr<svc::HelpFile> file;
    if (!helpFile.empty())
        file = std::make_unique<svc::HelpFile>(std::make_unique<svc::FileStream>(helpFile, svc::FileMode::Read));
    if (!file || !file->ok()) {
        ui::MessageBox("\x03Не могу обратится к файлу помощи."_cp, ui::mfError | ui::mfCancelButton);
        return;
    }
    if (!app.desktop) return;
    const int number = app.desktop->firstFreeNumber();
    auto* w = new ui::HelpWindow(std::move(file), context, number);
    // In the middle of the desktop, but run by the application itself, so that it lies over
    // everything on the screen, also over the menu that F1 was pressed in.
    w->options &= static_cast<uint16_t>(~ui::ofCentered);
    const ui::Rect area = app.desktop->getBounds();
    w->origin = {area.a.x + std::max(0, (area.b.x - area.a.x - w->size.x) / 2),
                 area.a.y + std::max(0, (area.b.y - area.a.y - w->size.y) / 2)};
    if (!app.validView(w)) return;
    app.execView(w);
    delete w;
}

}  // namespace desk
