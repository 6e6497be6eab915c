// Saving and restoring the desktop (the file's layout is in desktopfile.h).
#include "payroll/shell/desktopfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

#include "core/cp866.h"
#include "core/fileguard.h"
#include "core/safesave.h"
#include "core/shortstring.h"
#include "payroll/shell/payrolldeskapp.h"
#include "payroll/tables/databaseview.h"
#include "platform/controls/filenames.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"
#include "platform/views/desktop.h"
#include "platform/views/memory.h"
#include "platform/views/msgbox.h"

namespace payroll {

namespace {

constexpr std::size_t kBufferSize = 1024;
constexpr std::size_t kMaxStoredName = 255;

void StateFileError(std::string_view text) { ui::MessageBox(text, ui::mfError | ui::mfCancelButton); }

// The open database's name as the file stores it. A database in the desktop file's folder (the
// current directory) or below it is stored by its name from there, so a copy of the folder opens
// its own copy; any other by its full name. A name cut short would reopen another file, so a
// database that cannot be named in a length byte either way is stored as none.
std::optional<std::string> DatabaseNameForDesktop() {
    DatabaseView* db = DatabaseView::current();
    const EmployeeFile* f = db ? db->file() : nullptr;
    if (!f) return std::nullopt;
    const std::string& name = f->fileName();
    std::string stored;
    std::string cwd;
    if (ui::files::CurrentDirectoryOnDisk(cwd)) {
        const std::string dir = ui::files::WithSeparator(cwd);
        if (name.size() > dir.size() && name.compare(0, dir.size(), dir) == 0) {
            if (name.size() - dir.size() > kMaxStoredName) return std::nullopt;
            stored.push_back(static_cast<char>(name.size() - dir.size()));
            stored.append(name, dir.size());
            return stored;
        }
    }
    if (name.size() > kMaxStoredName) return std::nullopt;
    f->fileNameForDesktop(stored);
    return stored;
}

}  // namespace

std::string DesktopFilePath() { return ui::files::ResolveCaseOnDisk(".", kDesktopFileName); }

bool DesktopFileExists() {
    struct stat st {};
    return ::stat(DesktopFilePath().c_str(), &st) == 0;
}

void PayrollDeskApp::writeDesktop(svc::ObjectStream& s) {
    s.write(kDesktopText.data(), kDesktopText.size());
    s.write(kDesktopTextEnd.data(), kDesktopTextEnd.size());
    s.write(kDesktopMagic.data(), kDesktopMagic.size());
    if (const std::optional<std::string> name = DatabaseNameForDesktop()) {
        s.write8(1);
        s.write(name->data(), name->size());
    } else {
        s.write8(0);
    }
    s.writeObject(desktop);
}

bool PayrollDeskApp::readDesktop(svc::ObjectStream& s, DesktopDatabase database) {
    std::array<char, kDesktopText.size()> text{};
    std::array<char, kDesktopTextEnd.size()> textEnd{};
    std::array<char, kDesktopMagic.size()> magic{};
    s.read(text.data(), text.size());
    s.read(textEnd.data(), textEnd.size());
    s.read(magic.data(), magic.size());
    if (!s.ok()) return false;
    if (std::string_view(text.data(), text.size()) != kDesktopText ||
        std::string_view(magic.data(), magic.size()) != kDesktopMagic) {
        s.setError(core::IoStatus::BadSignature);
        return false;
    }
    // Nothing changes unless every window on the desktop agrees to go.
    if (desktop && !desktop->valid(ui::cmClose)) return false;

    if (s.read8() != 0) {
        const core::ShortString name = s.readString();
        if (s.ok() && database == DesktopDatabase::Open) openDesktopDatabase(name.view());
    }
    bool replaced = false;
    std::unique_ptr<ui::Desktop> d = s.readObject<ui::Desktop>();
    if (d && !s.ok()) {
        // Built, yet the stream failed: dropped, and nothing to report.
        s.stream().reset();
    } else if (d && d->valid(ui::cmValid)) {
        replaceDesktop(d.release());
        replaced = true;
    }
    redraw();
    return replaced;
}

void PayrollDeskApp::openDesktopDatabase(std::string_view fsName) {
    // A relative name is the desktop file's own folder's, the current directory. A database
    // that is open stays and the windows attach to it; the open says so when the file names
    // another one. What lies in the folder or below it the folder's user named; a database
    // elsewhere, or any named by someone else's desktop file, could be a file of the user's that
    // a planted desktop file wants opened (and then saved over at the end): it is named in a
    // question first.
    if (DatabaseView::current()) {
        openDatabaseOnDisk(fsName);  // nothing is opened beside the open one
        return;
    }
    std::string cwd;
    if (!currentDirectoryOrSay(cwd)) return;
    std::string name = ui::files::NormalizeSeparators(fsName);
    if (name.empty() || name[0] != '/') name = ui::files::WithSeparator(cwd) + name;
    bool inside = false;
    char* folder = ::realpath(cwd.c_str(), nullptr);
    char* real = ::realpath(name.c_str(), nullptr);
    if (!real) real = ::realpath(std::string(name, 0, name.rfind('/') + 1).c_str(), nullptr);
    if (folder && real) {
        const std::string f = ui::files::WithSeparator(folder), r = real;
        inside = r.compare(0, f.size(), f) == 0 || r + "/" == f;
    }
    std::free(folder);
    std::free(real);
    if (!inside || foreignDesktop_) {
        const std::string shown = ShownFileName(name);
        const std::string question =
            foreignDesktop_ ? "\x03Файл состояния MIB2.DSK записан другим пользователем\x0D\x03(или стоит ссылкой)"
                              " и называет базу данных\x0D\x03~%s~.\x0D\x0D\x03Открыть ее ?"_cp.data()
                            : "\x03Файл состояния MIB2.DSK называет базу данных\x0D\x03~%s~\x0D\x03вне своей папки."
                              "\x0D\x0D\x03Открыть ее ?"_cp.data();
        if (ui::MessageBox(question, {shown}, ui::mfConfirmation | ui::mfYesButton | ui::mfNoButton) != ui::cmYes)
            return;
        openDatabaseOnDisk(fsName, false);
        return;
    }
    openDatabaseOnDisk(fsName);
}

void PayrollDeskApp::saveDesktop() {
    if (ui::SafetyPool::lowMemory()) {
        outOfMemory();
        return;
    }
    // The name is the program's own, in a folder others may write: a link or another user's
    // file under it is never written through, and the file replaced is kept as MIB2.DSK.bak.
    svc::FileStream f(DesktopFilePath(), svc::FileMode::Create, kBufferSize,
                      {core::SafeSave::Links::Own, core::KeepBackups()});
    if (f.ok()) {
        svc::ObjectStream s(f);
        writeDesktop(s);
    }
    // The new file takes the old one's place only when all of it was written; otherwise the
    // old one stays as it was.
    if (f.ok() && f.close()) return;
    const bool taken = f.status() == core::IoStatus::OpenError && (f.errorInfo() == ELOOP || f.errorInfo() == EPERM);
    f.discard();
    if (taken)
        StateFileError(
            "\x03Не могу создать файл\x0D\x03MIB2.DSK\x0D\x0D\x03Под этим именем стоит ссылка\x0D\x03или файл другого пользователя."_cp);
    else StateFileError("\x03Не могу создать файл\x0D\x03MIB2.DSK"_cp);
}

bool PayrollDeskApp::restoreDesktop(DesktopDatabase database) {
    if (ui::SafetyPool::lowMemory()) {
        outOfMemory();
        return false;
    }
    const std::string path = DesktopFilePath();
    svc::FileStream f(path, svc::FileMode::Read, kBufferSize);
    if (!f.ok()) {
        StateFileError("\x03Не могу открыть файл состояния."_cp);
        return false;
    }
    // A desktop file that is a link or another user's names nothing the user chose.
    struct stat st {};
    foreignDesktop_ = ::lstat(path.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid());
    bool replaced = false;
    {
        svc::ObjectStream s(f);
        replaced = readDesktop(s, database);
    }
    foreignDesktop_ = false;
    const core::IoStatus status = f.status();
    f.close();
    if (status == core::IoStatus::BadSignature) {
        ::unlink(path.c_str());
        StateFileError("\x03Файл состояния испорчен\x0D\x03и будет создан заново."_cp);
    } else if (status != core::IoStatus::Ok) {
        StateFileError("\x03Не могу прочитать файл состояния."_cp);
    }
    return replaced;
}

}  // namespace payroll
