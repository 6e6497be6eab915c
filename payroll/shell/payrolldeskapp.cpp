/*
 * Builds the payroll desk's screen, turns command-line names into database files and carries out
 * the desk's commands. Every way of opening a database, by dialog, parameter or typed name, ends
 * in openDatabaseOnDisk, which checks the file, asks its questions and hands it to
 * DatabaseView::open. The state they share is DatabaseView::current(): while it is set no second
 * database opens, and the table windows attach to it. The constructor must finish before start
 * runs, since start shows dialogs and may restore windows on the finished screen. Names travel as
 * cp866 in the dialogs and as raw file system bytes on the way to the disk.
 */
#include "payroll/shell/payrolldeskapp.h"

#include <sys/stat.h>

#include <utility>

#include "core/cp866.h"
#include "core/fileguard.h"
#include "desk/filetexts.h"
#include "payroll/shell/desktopfile.h"
#include "payroll/shell/outside.h"
#include "payroll/shell/shellcommands.h"
#include "payroll/shell/streamtypes.h"
#include "payroll/tables/databaseview.h"
#include "payroll/tables/employeewindows.h"
#include "payroll/tables/statusnotice.h"
#include "payroll/tables/tablestreams.h"
#include "platform/controls/filedialog.h"
#include "platform/controls/filenames.h"
#include "platform/terminal/keys.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/menus.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "platform/views/statusline.h"
#include "platform/views/window.h"

namespace payroll {
namespace {

using ui::MakeMenuItem;
using ui::MakeStatusItem;
using ui::Rect;
using ui::SeparatorLine;
using ui::SubMenu;

// Gives the menu and the status line one spelling for function keys, so that the same key and
// shift state yield the same code in both.
uint16_t Fkey(int n, uint8_t shift = 0) { return term::FunctionKey(n, shift); }

}  // namespace

// ---- the command line ----

ParameterTarget ParameterTargetOf(std::string_view param) {
    ParameterTarget t;
    t.name = std::string(param);
    // Done before the search for a dot: the added "*.MIB" has one, so the default extension is not
    // added a second time.
    if (!t.name.empty() && (t.name.back() == '\\' || t.name.back() == '/')) t.name += "*.MIB";
    // Only the name part counts: a directory such as "../data" has dots of its own.
    const std::size_t sep = t.name.find_last_of("\\/");
    // A view into t.name, not a copy. The append below may move the string's storage, so base must
    // not be read after it.
    const std::string_view base =
        sep == std::string::npos ? std::string_view(t.name) : std::string_view(t.name).substr(sep + 1);
    if (base.find('.') == std::string_view::npos) t.name += ".MIB";
    // Looks at the whole name, directory part included, and after the extension was added: "st*"
    // gives "st*.MIB" and is a mask.
    t.mask = t.name.find_first_of("*?") != std::string::npos;
    return t;
}

// ---- construction ----

PayrollDeskApp::PayrollDeskApp(term::Backend& backend, PayrollDeskOptions options)
    : desk::DeskApplication(backend, {.programDir = std::move(options.programDir),
                                      .cmCalendar = cmCalendar,
                                      .cmCalculator = cmCalculator,
                                      .hcDesk = ui::hcNoContext}) {
    // openTableWindow makes its windows through this; while it is empty, a table command can only
    // select a window that already exists.
    windowFactory = MakeTableWindow;
    // The stream types a desktop file may hold.
    RegisterPayrollStreamTypes();
    // Virtual calls made while this constructor runs reach the versions of this class, not those
    // of a class derived from it.
    init();
    const Rect r = getExtent();
    // The top row of the screen. The menu bar goes one row below and the desktop two, so the three
    // offsets here, in initMenuBar and in initDesktop must change together.
    titleRow = new ui::View(Rect(r.a.x, r.a.y, r.b.x, r.a.y + 1));
    titleRow->growMode = ui::gfGrowHiX;
    insert(titleRow);
    // On an 80 by 25 screen the first view takes columns 74 to 79 of row 1, at the right end of
    // the menu bar, and the second columns 73 to 78 of row 24, on the status line. Right and
    // bottom edges are exclusive.
    insertIndicators(Rect(r.b.x - 6, r.a.y + 1, r.b.x, r.a.y + 2), Rect(r.b.x - 7, r.b.y - 1, r.b.x - 1, r.b.y));
    // These commands have no meaning without an open database. Opening and closing one stay
    // enabled; the close handler checks for itself that there is something to close.
    disableCommands({cmSaveBase, cmStaffInfo, cmResults, cmTimesheet, cmAccrualSummary, cmDeductionSummary,
                     cmPayrollFund, cmHeadcount, cmSickLeave, cmCloseMonth, cmPrintPaySlips, cmPrintStatement,
                     cmImportTimesheet, cmUndoImport});
}

// The open database is reached through a static and is not a member, so it has to be closed by
// hand. This body runs before the base class is destroyed. Nobody is asked about unsaved changes
// here.
PayrollDeskApp::~PayrollDeskApp() { DatabaseView::close(); }

void PayrollDeskApp::start(const std::vector<std::string>& params) {
    // The file the command line names is the file opened: it comes before the desktop file, whose
    // windows then attach to it, and the desktop's own database is not opened. A name after the
    // one that opened is said to stay closed. A desktop file that exists is restored, however
    // that ends; without one, the about box.
    const bool desktop = DesktopFileExists();
    if (!desktop) aboutBox();
    for (const std::string& p : params) {
        // Tested anew for each parameter, so a name that failed or was refused does not block the
        // next one. With "a b c", where a fails and b opens, only c gets the message.
        if (DatabaseView::current()) sayDatabaseOpen(ShownFileName(ParameterTargetOf(p).name));
        else openParameter(p);
    }
    // Skip depends on a parameter having been given, not on its having opened: after a failed name
    // the desktop's own database stays closed too.
    if (desktop) restoreDesktop(params.empty() ? DesktopDatabase::Open : DesktopDatabase::Skip);
}

ui::Desktop* PayrollDeskApp::initDesktop(Rect r) {
    // Leaves out the title row, the menu bar and the status line: of 25 rows the desktop gets rows
    // 2 to 23.
    r.a.y += 2;
    r.b.y -= 1;
    return new ui::Desktop(r);
}

ui::MenuBar* PayrollDeskApp::initMenuBar(Rect r) {
    // The grids' commands and the save stay off until a database and its windows turn them on.
    disableCommands({cmGridFirst, cmSaveBase, cmShiftF2, cmCutCell, cmCopyCell, cmPasteCell, cmUndoCell, cmGrid24,
                     cmGrid25, cmGrid29});
    r.a.y += 1;
    r.b.y = r.a.y + 1;
    // An item with key 0 is reached through the menu alone. Saving the database has no item here;
    // its F2 lives in the status line. cmNorton is normally taken in getEvent, before handleEvent
    // could see it.
    return new ui::MenuBar(
        r,
        ui::MakeMenu({
            SubMenu("&Ё"_cp, hcSystemMenu,
                    {
                        MakeMenuItem("&О системе"_cp, cmAbout, key("Alt+Space"), hcAbout),
                        SeparatorLine(),
                        MakeMenuItem("Ка&лендарь"_cp, cmCalendar, 0, hcCalendarItem),
                        MakeMenuItem("&Калькулятор"_cp, cmCalculator, Fkey(9), hcCalculator),
                    }),
            SubMenu("&Файлы"_cp, hcFilesMenu,
                    {
                        MakeMenuItem("Сменить &подкаталог..."_cp, cmChDir, 0, hcChDirItem),
                        MakeMenuItem("&Сохранить стол"_cp, cmSaveDesktop, 0, hcSaveDesktop),
                        MakeMenuItem("&Восстановить стол"_cp, cmRestoreDesktop, 0, hcRestoreDesktop),
                        SeparatorLine(),
                        MakeMenuItem("&Нортон"_cp, cmNorton, term::kb::AltEsc, hcNorton, "Alt+Esc"),
                        MakeMenuItem("Вы&ход"_cp, ui::cmQuit, key("Alt+X"), hcQuit, "Alt+X"),
                    }),
            SubMenu("&Окна"_cp, hcWindowsMenu,
                    {
                        MakeMenuItem("&Двигать"_cp, ui::cmResize, Fkey(5, term::kCtrlShift), hcMoveSize, "Ctrl+F5"),
                        MakeMenuItem("Р&азмер"_cp, ui::cmResize, Fkey(5, term::kCtrlShift), hcMoveSize, "Ctrl+F5"),
                        MakeMenuItem("&Распахнуть"_cp, ui::cmZoom, Fkey(5), hcZoom, "F5"),
                        MakeMenuItem("&Следующее"_cp, ui::cmNext, Fkey(6), hcNextPrev, "F6"),
                        MakeMenuItem("&Предыдущее"_cp, ui::cmPrev, Fkey(6, term::kLeftShift), hcNextPrev, "Shift+F6"),
                        MakeMenuItem("&Закрыть"_cp, ui::cmClose, Fkey(3, term::kAltShift), hcCloseWindow, "Alt+F3"),
                        MakeMenuItem("&Черепицей"_cp, cmTileWindows, 0, hcTile),
                        MakeMenuItem("&Каскадом"_cp, cmCascadeWindows, 0, hcCascade),
                    }),
            SubMenu("&База"_cp, ui::hcNoContext,
                    {
                        MakeMenuItem("&Открыть..."_cp, cmOpenBase, Fkey(4), ui::hcNoContext, "F4"),
                        MakeMenuItem("&Закрыть"_cp, cmCloseBase, Fkey(4, term::kAltShift), ui::hcNoContext, "Alt+F4"),
                        SubMenu("&Сводки"_cp, ui::hcNoContext,
                                {
                                    MakeMenuItem("Сводка &начислений..."_cp, cmAccrualSummary),
                                    MakeMenuItem("Сводка &удержаний..."_cp, cmDeductionSummary),
                                    MakeMenuItem("&Фонд зарплаты..."_cp, cmPayrollFund),
                                    MakeMenuItem("&Численность..."_cp, cmHeadcount),
                                    MakeMenuItem("&Больничные листы"_cp, cmSickLeave),
                                }),
                        MakeMenuItem("Закрыть &месяц..."_cp, cmCloseMonth, 0, hcCloseMonth),
                        SeparatorLine(),
                        MakeMenuItem("&Информация"_cp, cmStaffInfo),
                        MakeMenuItem("&Табель"_cp, cmTimesheet),
                        MakeMenuItem("&Результаты"_cp, cmResults),
                        SeparatorLine(),
                        MakeMenuItem("Печать &листков..."_cp, cmPrintPaySlips, 0, hcPaySlips),
                        MakeMenuItem("&Платежная ведомость..."_cp, cmPrintStatement, 0, hcPayStatement),
                        SeparatorLine(),
                        MakeMenuItem("Импорт та&беля..."_cp, cmImportTimesheet, 0, hcImportTimesheet),
                        MakeMenuItem("Отме&нить импорт"_cp, cmUndoImport, 0, hcUndoImport),
                    }),
        }));
}

ui::StatusLine* PayrollDeskApp::initStatusLine(Rect r) {
    r.a.y = r.b.y - 1;
    ui::StatusDef def;  // every help context, 0 to 65535
    // The items with an empty text show nothing and are there for their keys. A shortcut that must
    // work without a label on the screen belongs among them.
    def.items = {
        MakeStatusItem("~F1~ Помощь"_cp, Fkey(1), ui::cmHelp),
        MakeStatusItem("~F10~ Меню"_cp, Fkey(10), ui::cmMenu),
        MakeStatusItem("~Alt-X~ Выход"_cp, key("Alt+X"), ui::cmQuit),
        MakeStatusItem("~F2~ Записать"_cp, Fkey(2), cmSaveBase),
        MakeStatusItem({}, Fkey(2, term::kLeftShift), cmShiftF2),
        MakeStatusItem({}, term::kb::AltEsc, cmNorton),
        MakeStatusItem({}, Fkey(9), cmCalculator),
        MakeStatusItem({}, Fkey(5, term::kCtrlShift), ui::cmResize),
        MakeStatusItem({}, Fkey(5), ui::cmZoom),
        MakeStatusItem({}, Fkey(3, term::kAltShift), ui::cmClose),
    };
    // The notices of the tables (what a cell accepts) show on it in place of the keys.
    return new ui::StatusLine(r, {def});
}

// ---- events ----

void PayrollDeskApp::getEvent(ui::Event& e) {
    // The base class fetches the event first; only then can it be seen whether it is the
    // commander's command.
    desk::DeskApplication::getEvent(e);
    // Caught here and not in handleEvent because modal loops fetch their events through getEvent
    // too, so the commander also starts over an open dialog. The flag keeps a second one from
    // starting inside the first.
    if (e.what == ui::evCommand && e.message.command == cmNorton && !outsideRunning) {
        outsideRunning = true;
        runCommander();
        outsideRunning = false;
        // Without this the loop that asked for the event would go on to handle a command already
        // carried out.
        clearEvent(e);
    }
}

void PayrollDeskApp::handleEvent(ui::Event& e) {
    // The shared desk goes first. What it has handled and cleared is no longer a command and stops
    // at the next line.
    desk::DeskApplication::handleEvent(e);
    if (e.what != ui::evCommand) return;
    switch (e.message.command) {
        case cmOpenBase:
            if (DatabaseView* db = DatabaseView::current()) {
                // When the database refuses to close, it stays open and the dialog is not shown.
                if (!db->valid(ui::cmClose)) break;
                // Closed before the dialog, because openDatabaseOnDisk turns away any other file
                // while a database is open. Cancelling the dialog therefore leaves no database
                // open.
                DatabaseView::close();
            }
            openDatabaseDialog("*.MIB");
            break;
        case cmCloseBase:
            if (DatabaseView* db = DatabaseView::current(); db && db->valid(ui::cmClose)) DatabaseView::close();
            break;
        case cmStaffInfo: openTableWindow(TableKind::StaffInfo); break;
        case cmResults: openTableWindow(TableKind::Results); break;
        case cmTimesheet: openTableWindow(TableKind::Timesheet); break;
        case cmAccrualSummary: openTableWindow(TableKind::AccrualSummary); break;
        case cmDeductionSummary: openTableWindow(TableKind::Deductions); break;
        case cmPayrollFund: openTableWindow(TableKind::PayrollFund); break;
        case cmHeadcount: openTableWindow(TableKind::Headcount); break;
        case cmSickLeave: openTableWindow(TableKind::SickLeave); break;
        case cmChDir: changeDirectory(); break;
        case cmAbout: aboutBox(); break;
        case cmSaveDesktop: saveDesktop(); break;
        case cmRestoreDesktop: restoreDesktop(); break;
        default: break;
    }
    // No command goes past the application.
    clearEvent(e);
}

void PayrollDeskApp::rescue() {
    // Whether anything needs saving is not checked here. The copy is what openDatabaseOnDisk
    // offers to take back at a later open, when it is newer than the file.
    if (DatabaseView* db = DatabaseView::current(); db && db->file()) db->file()->saveRescueCopy();
}

void PayrollDeskApp::outOfMemory() {
    // Also shown by openDatabaseOnDisk when opening or creating gives no file object at all.
    ui::MessageBox("\x03Недостаточно свободной памяти\x0D\x03для выполнения команды."_cp,
                   ui::mfError | ui::mfCancelButton);
}

void PayrollDeskApp::openTableWindow(TableKind kind) {
    // Each kind has at most one window per database: the one already linked is brought forward
    // instead of a second being made.
    DatabaseView* db = DatabaseView::current();
    if (!db) return;
    if (DatabaseWindow* w = db->link(kind)) {
        w->select();
        return;
    }
    if (!windowFactory) return;
    // A kind with no window yet opens nothing.
    if (DatabaseWindow* w = windowFactory(kind, *db)) insertWindow(w);
}

// ---- the dialogs ----

void PayrollDeskApp::aboutBox() {
    auto* d = new ui::Dialog(Rect(0, 0, 50, 11), "О системе"_cp);
    // Centring sets the position, so the rectangle above matters only for its size, 50 by 11.
    d->options |= ui::ofCentered;
    d->insert(new ui::StaticText(Rect(3, 2, 47, 7),
                                 "\x03Расчет заработной платы отдела\x0D\x0D"
                                 "\x03Pelvaro 286, Beta version 0.5\x0D"
                                 "\x03Velmorant 2.0"_cp));
    d->insert(new ui::Button(Rect(18, 8, 32, 10), "Вы прочли &?"_cp, ui::cmOK, ui::bfDefault));
    executeDialog(d, nullptr);
}

bool PayrollDeskApp::currentDirectoryOrSay(std::string& fsDir) {
    // The user has been told by the time this returns false, so callers just stop without a
    // message of their own.
    if (ui::files::CurrentDirectoryOnDisk(fsDir)) return true;
    // Removed under the desk, or no longer reachable: a relative name leads nowhere, and the
    // root must not stand in for it (the desk would offer to make the database there).
    ui::MessageBox("\x03Текущий каталог недоступен.\x0D\x03Смените подкаталог или задайте полное имя."_cp,
                   ui::mfError | ui::mfOKButton);
    return false;
}

void PayrollDeskApp::openDatabaseDialog(std::string_view mask) {
    // Not cut to the 80 characters of a DOS path: a cut path would name another directory.
    std::string dir, wild;
    // Separators are made uniform first, so that a mask typed with "\" splits into directory and
    // pattern as well.
    ui::files::SplitPath(ui::files::NormalizeSeparators(mask), dir, wild);
    if (wild.empty()) wild = "*.MIB";
    // Stays "/" for a mask with a full path, which therefore works even when the current directory
    // is gone. Only a relative one, such as "*.MIB", asks for the real directory.
    std::string cwd = "/";
    if ((dir.empty() || dir[0] != '/') && !currentDirectoryOrSay(cwd)) return;
    // The dialog works in cp866, so the current directory, which comes as file system bytes, is
    // converted before the two are joined.
    const std::string startDir = ui::files::ExpandPath(dir.empty() ? "." : dir, ui::files::FromFs(cwd));
    auto* d = new ui::FileDialog(wild, "Открыть базу информации"_cp, "&Имя"_cp, ui::fdOpenButton | ui::fdHelpButton,
                                 kOpenBaseHistory, startDir);
    d->helpCtx = hcOpenBase;
    if (!validView(d) || !desktop) {
        if (!desktop) delete d;
        return;
    }
    const uint16_t result = desktop->execView(d);
    // The name is read while the dialog still exists. An empty string stands for a cancelled
    // dialog, and then nothing is opened.
    const std::string chosen = result != ui::cmCancel ? d->getFileName() : std::string();
    delete d;
    if (!chosen.empty()) openDatabaseFile(chosen);
}

void PayrollDeskApp::openDatabaseFile(std::string_view cp866Name) { openDatabaseOnDisk(ui::files::ToFs(cp866Name)); }

void PayrollDeskApp::openDatabaseOnDisk(std::string_view fsGiven, bool offerCreate) {
    // Worked on as bytes from here to open(): a name that is not UTF-8, or has characters
    // cp866 lacks, still names its file. Only the messages show it converted. "\" separates as
    // in DOS, unless the name with "\" as a character of its own (as Linux allows) exists.
    struct stat literal {};
    // "a\b" is kept as it is when a file of just that name exists, and otherwise becomes "a/b".
    std::string name =
        fsGiven.find('\\') != std::string_view::npos && ::stat(std::string(fsGiven).c_str(), &literal) == 0
            ? std::string(fsGiven)
            : ui::files::NormalizeSeparators(fsGiven);
    if (name.empty() || name[0] != '/') {
        std::string cwd;
        if (!currentDirectoryOrSay(cwd)) return;
        name = ui::files::ExpandPath(name, cwd, false);
    } else {
        // A full path needs no current directory, so it opens even where currentDirectoryOrSay
        // would fail.
        name = ui::files::ExpandPath(name, "/", false);
    }
    {
        std::string dir, base;
        ui::files::SplitPath(name, dir, base);
        // Only the last part is matched against the disk; the directory stays as given. This comes
        // before the checks below, so that the comparison with the open database and the test for
        // existence use the final name.
        name = dir + ui::files::ResolveCaseOnDisk(dir, base);
    }
    const std::string shown = ShownFileName(name);
    std::unique_ptr<EmployeeFile> file;
    if (DatabaseView* db = DatabaseView::current()) {
        // The open database itself is not opened a second time beside it (its own lock would
        // stand in the way); it cannot be shown twice anyway. Another one is not opened, nor
        // made, only to be dropped.
        if (!db->file() || !db->file()->isOpenOn(name)) sayDatabaseOpen(shown);
        return;
    }
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        file = EmployeeFile::open(name);
    } else {
        if (!offerCreate) {
            ui::MessageBox("\x03Ошибка открытия файла ~%s~"_cp, {shown}, ui::mfError | ui::mfOKButton);
            return;
        }
        const uint16_t answer = ui::MessageBox("\x03Указаный Вами файл ~%s~ ненайден,\x0D\x0D\x03Создать новый ?"_cp,
                                               {shown}, ui::mfConfirmation | ui::mfYesNoCancel);
        // No and Cancel end alike: nothing is created and no database is opened.
        if (answer != ui::cmYes) return;
        file = EmployeeFile::create(name);
    }
    // Null is taken as lack of memory. A file that could not be read or made comes back as an
    // object whose streamOk is false, handled next.
    if (!file) {
        outOfMemory();
        return;
    }
    if (!file->streamOk()) {
        // Closed before the message, so the file is not held while the box waits for an answer.
        file->close();
        file.reset();
        ui::MessageBox("\x03Ошибка открытия файла ~%s~"_cp, {shown}, ui::mfError | ui::mfOKButton);
        return;
    }
    // The question appears only when someone else holds the file. Any answer but Yes, closing the
    // box included, gives the file up.
    if (file->heldElsewhere() && ui::MessageBox(desk::LockedFileQuestion(shown, file->lockHolder()),
                                                ui::mfConfirmation | ui::mfYesButton | ui::mfNoButton) != ui::cmYes) {
        file->close();
        return;
    }
    // The writer is told when the name of its rescue copy is taken by someone else's link or file.
    if (!file->readOnly())
        if (std::optional<std::string> instead = core::PlantedRescueCopy(file->diskPath()))
            ui::MessageBox(desk::PlantedRescueCopyText(shown, *instead), ui::mfWarning | ui::mfOKButton);
    // What a hang-up left unsaved: taken, it is the database, changed; refused, it stays beside
    // the file until the next save.
    if (file->rescueCopyIsNewer() &&
        ui::MessageBox(desk::RescueCopyQuestion(shown), ui::mfConfirmation | ui::mfYesButton | ui::mfNoButton) ==
            ui::cmYes &&
        !file->takeRescueCopy())
        ui::MessageBox("\x03Ошибка открытия файла ~%s~"_cp, {ShownFileName(core::NewerRescueCopy(file->diskPath()))},
                       ui::mfError | ui::mfOKButton);
    // Ownership passes to the view here, and only from here on is a database current; each earlier
    // return leaves none open. A rescue copy that could not be taken was reported but does not
    // stop the opening.
    DatabaseView::open(std::move(file));
}

void PayrollDeskApp::openParameter(std::string_view param) {
    const ParameterTarget t = ParameterTargetOf(param);
    // The dialog wants cp866, so a mask is converted; a plain name goes on as the bytes it came
    // in. A missing "staff" thus leads to the question whether to create "staff.MIB".
    if (t.mask) openDatabaseDialog(ui::files::FromFs(t.name));
    else openDatabaseOnDisk(t.name);
}

void PayrollDeskApp::sayDatabaseOpen(std::string_view shownName) {
    // Looked up again because callers pass only the refused name. A view without a file shows an
    // empty name for the open one.
    const DatabaseView* db = DatabaseView::current();
    ui::MessageBox(
        "\x03Уже открыта база ~%s~.\x0D\x03Открытой может быть только одна база:\x0D"
        "\x03закройте её, чтобы открыть ~%s~."_cp,
        {db && db->file() ? ShownFileName(db->file()->fileName()) : std::string(), std::string(shownName)},
        ui::mfWarning | ui::mfOKButton);
}

void PayrollDeskApp::changeDirectory() {
    // No copy of the directory is kept in this class: each relative open reads the current one
    // again, so nothing has to be updated after the dialog.
    auto* d = new ui::ChDirDialog(ui::cdHelpButton, kChDirHistory);
    d->helpCtx = hcChDir;
    executeDialog(d, nullptr);
}

// The guard against a second start is in getEvent, not here; a direct call goes without it.
void PayrollDeskApp::runCommander() { RunOutsideProgram(*this, CommanderRequest()); }

}  // namespace payroll
