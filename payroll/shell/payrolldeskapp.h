// The payroll desk's application: the screen rows (the database title row, the menu bar with the
// clock, the desktop, the status line with the free-memory view), the menu tree and status line
// keys, the commander on Alt+Esc in every modal loop, and the routing of the desk's commands.
// Help on F1, the left button alone, the indicators' refresh and the calendar and calculator
// are the shared desk's (desk/deskapplication.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desk/deskapplication.h"

namespace svc {
class ObjectStream;
}

namespace payroll {

class DatabaseView;
class DatabaseWindow;
enum class TableKind;

struct PayrollDeskOptions {
    // The directory of the program's own executable, where the help file is installed.
    std::string programDir;
};

class PayrollDeskApp : public desk::DeskApplication {
public:
    // Construction as the start does it, up to the disabled database commands; `start` does the
    // rest (the desktop file or the about box, the command line).
    PayrollDeskApp(term::Backend& backend, PayrollDeskOptions options = {});
    ~PayrollDeskApp() override;

    // The start's last steps: the desktop from "MIB2.DSK" or the about box, then each
    // command-line parameter.
    void start(const std::vector<std::string>& params);

    ui::Desktop* initDesktop(ui::Rect extent) override;
    ui::MenuBar* initMenuBar(ui::Rect extent) override;
    ui::StatusLine* initStatusLine(ui::Rect extent) override;
    void getEvent(ui::Event& e) override;
    void handleEvent(ui::Event& e) override;
    void outOfMemory() override;
    // The open database, when changed, into its rescue copy beside its file.
    void rescue() override;

    // ---- what the commands do ----
    void aboutBox();
    // The open-database dialog on a mask (cp866, directory part allowed).
    void openDatabaseDialog(std::string_view mask);
    // Opens (or, after the question, creates) a database file (cp866 name, as the dialog has it).
    void openDatabaseFile(std::string_view name);
    // The same for a name as the file system spells it, relative to the current directory.
    // Without `offerCreate` a missing file is an open error, never the question to create it.
    void openDatabaseOnDisk(std::string_view fsName, bool offerCreate = true);
    // One command-line parameter (file system bytes, never converted), as the start handles it.
    void openParameter(std::string_view param);
    // Says that a database (cp866 name) stays closed because another one is open.
    void sayDatabaseOpen(std::string_view shownName);
    void changeDirectory();
    void runCommander();
    // ---- the desktop file (desktopfile.h) ----
    // Whether a restore opens the database the file names: not at a start whose command line
    // named one, where the restored windows attach to that one instead.
    enum class DesktopDatabase { Open, Skip };
    // "&Восстановить стол" and the start: reads "MIB2.DSK" and reports what went wrong; true
    // when the desktop was replaced by the file's.
    virtual bool restoreDesktop(DesktopDatabase database = DesktopDatabase::Open);
    // "&Сохранить стол" and the normal end: writes "MIB2.DSK" anew, or says it cannot.
    virtual void saveDesktop();
    // The file's content on any stream: the header, the database and the desktop.
    void writeDesktop(svc::ObjectStream& s);
    // Reads a desktop from a stream as the restore does: the header (a wrong text or magic sets
    // BadSignature), the consent of the windows on the desktop to close, the database named
    // there opened as a name on the command line, then the new desktop, which takes the place
    // of the current one when it reads whole and validates. True when it did.
    bool readDesktop(svc::ObjectStream& s, DesktopDatabase database = DesktopDatabase::Open);
    // The database a desktop file names (a name relative to its folder, or a full one), opened
    // as a name on the command line; but one that lies outside the desktop file's folder, or
    // named by a desktop file of another user (or a link), only after a question that names it,
    // and never made anew.
    void openDesktopDatabase(std::string_view stored);

    // The table and summary windows of a kind for the open database (MakeTableWindow of the
    // tables); a kind for which it makes nothing opens nothing.
    std::function<DatabaseWindow*(TableKind, DatabaseView&)> windowFactory;

    ui::View* titleRow = nullptr;
    bool outsideRunning = false;

private:
    bool foreignDesktop_ = false;  // the desktop file being read is a link or another user's
    // The current directory for a relative name; when it cannot be told, says so and is false.
    bool currentDirectoryOrSay(std::string& fsDir);
    void openTableWindow(TableKind kind);
};

// Where the command line's parameter leads: a file to open, or a mask for the dialog.
struct ParameterTarget {
    std::string name;  // the parameter's own bytes
    bool mask = false;
};
// A parameter ending in "\" or "/" gets "*.MIB"; one whose name has no "." gets ".MIB"; one with
// "*" or "?" is a mask. Only those ASCII bytes are looked at, so any encoding passes unchanged.
ParameterTarget ParameterTargetOf(std::string_view param);

}  // namespace payroll
