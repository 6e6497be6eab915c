/*
 * Shows the open payroll database as a one-row view at the top of the application and ties to it
 * one window slot for each table kind. open() installs the view, valid() asks the questions that
 * may stop it from closing, and the destructor takes down the windows and the file. Commands
 * arrive in handleEvent() and lead to saving, computing, printing or importing. Changes to the
 * register set the file's modified flag and notify the linked windows; recomputing, importing and
 * undoing also mark the summaries stale. An import leaves an undo behind, which a successful save
 * or a dismissal discards.
 */
#include "payroll/tables/databaseview.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "desk/filetexts.h"
#include "desk/printprogress.h"
#include "payroll/data/computation.h"
#include "payroll/tables/importpreview.h"
#include "payroll/tables/tablecommands.h"
#include "payroll/tables/tableprint.h"
#include "platform/controls/filedialog.h"
#include "platform/controls/filenames.h"
#include "platform/controls/inputline.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"

namespace payroll {
namespace {

// Null while no database is open. Windows compare their own database pointer with it before
// following that pointer, so it must be cleared when the view dies.
DatabaseView* theDatabase = nullptr;

// The commands that exist only while a database is open.
void EnableDatabaseCommands(bool on) {
    const std::initializer_list<uint16_t> cmds = {
        cmSaveBase,  cmStaffInfo, cmResults,    cmTimesheet,     cmAccrualSummary, cmDeductionSummary, cmPayrollFund,
        cmHeadcount, cmSickLeave, cmCloseMonth, cmPrintPaySlips, cmPrintStatement, cmImportTimesheet};
    if (on) ui::View::enableCommands(cmds);
    else ui::View::disableCommands(cmds);
    // A database opened has nothing to take back; one closed takes its undo with it.
    ui::View::disableCommands({cmUndoImport});
}

constexpr uint8_t kRowAttr = 0x87;
constexpr uint8_t kRowHotAttr = 0x80;
constexpr std::size_t kHireNameMax = 80;

// These windows are asked to commit a typed cell and are told of row changes; the summary kinds
// below are notified by computeSummaries().
constexpr std::array<TableKind, 3> kEmployeeKinds = {TableKind::StaffInfo, TableKind::Results, TableKind::Timesheet};
// The order in which the summary windows are redrawn after a computation.
constexpr std::array<TableKind, 5> kSummaryKinds = {TableKind::SickLeave, TableKind::AccrualSummary,
                                                    TableKind::Deductions, TableKind::PayrollFund,
                                                    TableKind::Headcount};

// The window leaves its owner before it is deleted, so the owner keeps no pointer to a dead view.
// Null is accepted because the view's destructor passes empty slots too.
void DestroyWindow(DatabaseWindow* w) {
    if (!w) return;
    if (w->owner) w->owner->remove(w);
    delete w;  // the window clears its link
}

}  // namespace

// File names come from the file system in UTF-8, while the texts drawn here are in code page 866.
std::string ShownFileName(std::string_view fsName) { return core::cp866::FromUtf8(fsName); }

// ---- DatabaseWindow ----

DatabaseWindow::DatabaseWindow(const ui::Rect& bounds, std::string_view title, TableKind kind, DatabaseView* db,
                               int number)
    : ui::Dialog(bounds, title), database(db), kind_(kind) {
    // The parameter hides the member of the same name, hence the explicit this.
    this->number = number;
}

// The slot is cleared if it still names this window: a window that valid() refused must not wipe
// the link of the one on screen. The test against current() comes before link(), because a window
// that outlived its view holds a pointer that must not be followed.
DatabaseWindow::~DatabaseWindow() {
    if (database && database == DatabaseView::current() && database->link(kind_) == this)
        database->link(kind_) = nullptr;
}

DatabaseWindow** DatabaseWindow::linkAddress() { return database ? &database->link(kind_) : nullptr; }

// On cmValid the window claims the slot of its kind, so opening a second window of a kind replaces
// the first. Other commands go to the dialog unchanged.
bool DatabaseWindow::valid(uint16_t command) {
    if (command != ui::cmValid) return ui::Dialog::valid(command);
    if (!database || database != DatabaseView::current()) return false;
    DatabaseWindow** l = linkAddress();
    if (!l) return false;
    if (*l && *l != this) {
        // The older window may refuse to close; then the new one is rejected and the slot stays as
        // it was.
        if (!(*l)->valid(ui::cmClose)) return false;
        // The destructor of the older window empties the slot, which is filled again below once
        // the dialog's own check has passed.
        DestroyWindow(*l);
    }
    if (!ui::Dialog::valid(command)) return false;
    *l = this;
    return true;
}

// The base class answers each of these notices with a full repaint and so needs neither the row
// index nor the new count.
void DatabaseWindow::rowChanged(int) { drawView(); }
void DatabaseWindow::rowCountChanged(int) { drawView(); }
void DatabaseWindow::summariesChanged() { drawView(); }
void DatabaseWindow::rowsChanged() { drawView(); }

// ---- DatabaseView ----

DatabaseView::DatabaseView(const ui::Rect& bounds, std::unique_ptr<EmployeeFile> file)
    : ui::View(bounds), file_(std::move(file)) {
    // The right edge follows the owner's, so the row keeps spanning the screen when its width
    // changes.
    growMode = ui::gfGrowHiX;
    // The save and compute commands reach it whatever window is in front.
    options |= ui::ofPostProcess;
}

// Used when a view is made from a stream. It has no file yet, and valid(cmValid) refuses it as
// long as that is so.
DatabaseView::DatabaseView(svc::StreamableInit) : ui::View(ui::Rect()) {}

DatabaseView* DatabaseView::current() { return theDatabase; }

// Takes ownership of the file in any case: when a database is already open or there is no
// application, the file is closed and null is returned.
DatabaseView* DatabaseView::open(std::unique_ptr<EmployeeFile> file) {
    ui::Application* app = ui::CurrentApplication();
    if (theDatabase || !app) {
        if (file) file->close();
        return nullptr;
    }
    ui::Rect row = app->getExtent();
    row.b.y = row.a.y + 1;
    auto* v = new DatabaseView(row, std::move(file));
    // Set before validView(): if the file proves bad the view is deleted, and its destructor must
    // find itself current in order to clear the pointer and disable the commands again.
    theDatabase = v;
    EnableDatabaseCommands(true);
    if (!app->validView(v)) return nullptr;  // deleted, which closed the file
    app->insert(v);
    return v;
}

// Asks nothing. The questions about edits, printing and saving belong to valid(cmClose), which has
// to run first if the user is to decide.
void DatabaseView::close() {
    if (!theDatabase) return;
    DatabaseView* v = theDatabase;
    if (v->owner) v->owner->remove(v);
    delete v;
}

DatabaseView::~DatabaseView() {
    // A table that still prints stops here: not one more string of it goes out, and its window
    // goes with the next pass of the loop, no longer telling this view.
    if (desk::PrintProgressWindow* w = printWindow_) {
        // Cleared before the cancel, so a printEnded() call for this window finds no match and
        // leaves the dying view alone.
        printWindow_ = nullptr;
        w->task().cancel();
        ui::DeleteLater(w);
    }
    // Each slot is emptied before its window is deleted. The windows go while the view is still
    // current and its file still open, since they show that file's records.
    for (TableKind k : kAllTableKinds) DestroyWindow(std::exchange(link(k), nullptr));
    // A view that open() did not install must not clear the pointer or the commands of the one
    // that is open.
    if (theDatabase == this) {
        theDatabase = nullptr;
        EnableDatabaseCommands(false);
    }
    if (file_) file_->close();
    file_.reset();
    if (ui::Application* app = ui::CurrentApplication()) app->redraw();
}

// Returns the slot itself, so callers can set it as well as read it. Headcount leaves the switch
// and shares the final return, which gives every path a result.
DatabaseWindow*& DatabaseView::link(TableKind kind) {
    switch (kind) {
        case TableKind::StaffInfo: return infoWindow;
        case TableKind::Results: return resultsWindow;
        case TableKind::Timesheet: return timesheetWindow;
        case TableKind::AccrualSummary: return accrualsWindow;
        case TableKind::Deductions: return deductionsWindow;
        case TableKind::SickLeave: return sickLeaveWindow;
        case TableKind::PayrollFund: return fundWindow;
        case TableKind::Headcount: break;
    }
    return headcountWindow;
}

std::string_view DatabaseView::activityWord(uint8_t n) {
    static constexpr std::array<std::string_view, 5> words = {"", "Ошибка"_cp, "Запись"_cp, "Расчет"_cp, "Печать"_cp};
    // Both 0 and any number from 5 up give an empty text; the bound keeps a larger number from
    // reading past the array.
    return n < words.size() ? words[n] : std::string_view{};
}

std::string DatabaseView::shownName() const { return file_ ? ShownFileName(file_->fileName()) : std::string(); }

void DatabaseView::setActivity(uint8_t n) {
    // Work done during a print falls back to the printing word: a save sets acWriting, then
    // acNone, and the row shows acPrinting again until printEnded().
    if (n == acNone && printWindow_) n = acPrinting;
    if (n == activity) return;
    activity = n;
    drawView();
    // The word is meant to be seen while the work runs, before the loop repaints.
    if (ui::Application* app = ui::CurrentApplication()) app->flushScreen();
}

void DatabaseView::printStarted(desk::PrintProgressWindow* w) {
    printWindow_ = w;
    setActivity(acPrinting);
}

void DatabaseView::printEnded(desk::PrintProgressWindow* w) {
    // A window other than the one being tracked must not end the printing state.
    if (!w || w != printWindow_) return;
    // Must come before setActivity(), which would otherwise turn acNone back into acPrinting.
    printWindow_ = nullptr;
    setActivity(acNone);
}

void DatabaseView::draw() {
    ui::DrawBuffer b(size.x);
    b.moveChar(0, ' ', kRowAttr, size.x);
    if (file_ && file_->modified) b.putChar(1, '*');
    if (summariesStale) b.putChar(4, '?');
    // The name ends before the activity word's place.
    const int nameEnd = size.x - 9;
    // moveCStr() takes a tilde as the switch between its two attributes and does not print it, so
    // the label stands out from the name.
    std::string text("~База:~ "_cp);
    if (file_ && file_->readOnly()) text += desk::ReadOnlyMark();
    text += shownName();
    // At a width of 80, nameEnd is 71 and this buffer has 64 columns, copied to columns 7 to 70.
    // The activity word starts at 72, leaving column 71 blank. At a width of 16 or less the buffer
    // is empty and no name is shown.
    ui::DrawBuffer name(nameEnd > 7 ? nameEnd - 7 : 0);
    name.moveChar(0, ' ', kRowAttr, name.width());
    name.moveCStr(0, text, kRowAttr, kRowHotAttr);
    for (int i = 0; i < name.width(); ++i) b[7 + i] = name[i];
    if (size.x >= 8) b.moveStr(size.x - 8, activityWord(activity), kRowAttr);
    writeLine(0, 0, size.x, 1, b);
}

void DatabaseView::handleEvent(ui::Event& e) {
    ui::View::handleEvent(e);
    // As a post-process view it sees a command after the focused view has passed it by;
    // clearEvent() then marks the command as handled.
    if (e.what != ui::evCommand) return;
    switch (e.message.command) {
        case cmSaveBase:
            saveDatabase();
            clearEvent(e);
            break;
        case cmComputeSummaries:
            computeSummaries();
            clearEvent(e);
            break;
        case cmCloseMonth:
            clearEvent(e);
            closeMonth();
            break;
        case cmPrintPaySlips:
            clearEvent(e);
            PrintPaySlips(*this, {});
            break;
        case cmPrintStatement:
            clearEvent(e);
            PrintStatement(*this);
            break;
        case cmImportTimesheet:
            importTimesheet();
            clearEvent(e);
            break;
        case cmUndoImport:
            undoImport();
            clearEvent(e);
            break;
        default: break;
    }
}

// cmValid asks whether the file opened properly, while cmClose and cmQuit ask whether the database
// may go. Other commands are allowed without a question. When closing, the first refusal ends the
// sequence.
bool DatabaseView::valid(uint16_t command) {
    if (command == ui::cmValid) {
        if (!file_ || !file_->streamOk()) {
            ui::MessageBox("\x03Ошибка открытия базы данных."_cp, ui::mfError | ui::mfCancelButton);
            return false;
        }
        return true;
    }
    if (command != ui::cmClose && command != ui::cmQuit) return true;
    // Asked before the modified flag is read, so a change that a window makes to the register
    // while answering is still covered by the question about saving.
    for (TableKind k : kEmployeeKinds) {
        DatabaseWindow* w = link(k);
        if (w && !w->valid(ui::cmClose)) return false;
    }
    // A print ends with the database, once the user agrees; it goes on if anything refuses.
    if (printWindow_ && printWindow_->printing() &&
        ui::MessageBox("\x03Идет печать таблицы.\x0D\x0D\x03Прервать печать?"_cp,
                       ui::mfConfirmation | ui::mfYesButton | ui::mfNoButton) != ui::cmYes)
        return false;
    if (!file_ || !file_->modified) return true;
    const uint16_t answer = ui::MessageBox("\x03Вы изменяли информацию,\x0D\x0D\x03Сохранить изменения"_cp,
                                           ui::mfError | ui::mfYesNoCancel);
    if (answer == ui::cmYes) {
        saveDatabase();
        // saveDatabase() returns nothing, so the flag tells how it went: a refused edit, a
        // read-only file or a failed write leaves it set, and the database stays open.
        return !file_->modified;
    }
    // No closes without saving; cancelling the box keeps the database open.
    return answer == ui::cmNo;
}

// ---- the register ----

bool DatabaseView::commitEdits() {
    // Stops at the first window that refuses its edit and brings it forward, so the user sees what
    // to correct. Windows earlier in the order have already committed theirs by then.
    for (TableKind k : kEmployeeKinds) {
        DatabaseWindow* w = link(k);
        if (w && !w->commitEdit()) {
            w->select();
            return false;
        }
    }
    return true;
}

void DatabaseView::saveDatabase() {
    // Typed cells are committed first, otherwise the file would be written without them.
    if (!file_ || !commitEdits()) return;
    if (file_->readOnly()) {
        ui::MessageBox(desk::ReadOnlySaveText(shownName()), ui::mfError | ui::mfCancelButton);
        return;
    }
    setActivity(acWriting);
    file_->save();
    const int err = file_->errorInfo();
    // The outcome is read from the stream's state. The modified flag is cleared on success alone,
    // which valid() relies on, and the undo goes with it: an import cannot be taken back past a
    // save.
    if (file_->streamOk()) {
        file_->modified = false;
        dropImportUndo();
    } else if (err == ENOMEM) {
        // A shortage of memory gets the application's own message instead of the one about a
        // failed write.
        if (ui::Application* app = ui::CurrentApplication()) app->outOfMemory();
    } else {
        const std::string name = shownName();
        ui::MessageBox("\x03Ошибка записи файла ~%s~,\x0D\x0D\x03Информация не сохранена."_cp, {name},
                       ui::mfError | ui::mfCancelButton);
    }
    setActivity(acNone);
    drawView();
}

void DatabaseView::computeSummaries() {
    setActivity(acComputing);
    // The summaries are read from the period table as they stand: the computation step of the
    // summaries changes nothing, so only the open summary windows are shown anew.
    for (TableKind k : kSummaryKinds)
        if (DatabaseWindow* w = link(k)) w->summariesChanged();
    // Takes away the question mark that draw() puts in column 4.
    summariesStale = false;
    setActivity(acNone);
    drawView();
}

// Computes one employee anew and notifies the employee windows at once, while the summary windows
// wait for computeSummaries(). An index without a record is ignored.
void DatabaseView::recomputeRow(int index) {
    if (!file_) return;
    EmployeeRecord* r = file_->at(index);
    if (!r) return;
    setActivity(acComputing);
    // A cell of the results window may have been typed: the record keeps it before computing.
    r->keepTypedResults();
    ComputeEmployee(*r);
    for (TableKind k : kEmployeeKinds)
        if (DatabaseWindow* w = link(k)) w->rowChanged(index);
    file_->modified = true;
    summariesStale = true;
    setActivity(acNone);
    drawView();
}

// A new name needs no computation: the file becomes modified, but the summaries are not marked
// stale.
void DatabaseView::nameChanged(int index) {
    if (!file_ || !file_->at(index)) return;
    file_->modified = true;
    for (TableKind k : kEmployeeKinds)
        if (DatabaseWindow* w = link(k)) w->rowChanged(index);
    drawView();
}

// Call it after the register has changed, because the windows are given the count as it stands
// now.
void DatabaseView::refreshRows() {
    if (!file_) return;
    setActivity(acComputing);
    for (TableKind k : kEmployeeKinds)
        if (DatabaseWindow* w = link(k)) w->rowCountChanged(file_->count());
    setActivity(acNone);
    drawView();
}

// Returns the index of the new record, or -1 when nobody was added.
int DatabaseView::hireEmployee() {
    ui::Application* app = ui::CurrentApplication();
    if (!app || !file_) return -1;
    auto* d = new ui::Dialog(ui::Rect(0, 0, 40, 10), "Новый сотрудник"_cp);
    d->options |= ui::ofCentered;
    d->helpCtx = hcHire;
    auto* input = new ui::InputLine(ui::Rect(2, 3, 38, 4), static_cast<int>(kHireNameMax));
    d->insert(input);
    d->insert(new ui::Label(ui::Rect(2, 2, 38, 3), "&Имя сотрудника"_cp, input));
    d->insert(new ui::Button(ui::Rect(7, 7, 19, 9), "&Готово"_cp, ui::cmOK, ui::bfDefault));
    d->insert(new ui::Button(ui::Rect(21, 7, 33, 9), "Сброс"_cp, ui::cmCancel, ui::bfNormal));
    // The record of the input line: a length byte and up to 80 characters.
    uint8_t rec[kHireNameMax + 1] = {};
    const uint16_t result = app->executeDialog(d, rec);
    if (result == ui::cmCancel) return -1;
    // The text starts after the length byte: for a name of five characters rec[0] is 5 and the
    // view covers rec[1] to rec[5].
    return hireByTypedName(std::string_view(reinterpret_cast<const char*>(rec + 1), rec[0]));
}

int DatabaseView::hireByTypedName(std::string_view typed) {
    if (!file_) return -1;
    const HireResult r = HireByName(*file_, typed);
    switch (r.outcome) {
        // An empty name ends the hiring without a message; the other refusals explain themselves
        // in a box.
        case HireResult::EmptyName: return -1;
        case HireResult::Duplicate: {
            const std::string name = core::CyrillicLookWords(r.name.view());
            ui::MessageBox("\x03Сотрудник ~%s~\x0D\x03уже работает в этом отделе."_cp, {name},
                           ui::mfError | ui::mfCancelButton);
            return -1;
        }
        case HireResult::Full:
            ui::MessageBox("\x03В отделе уже %d сотрудников:\x0D\x03больше база не вмещает."_cp, {kMaxEmployees},
                           ui::mfError | ui::mfCancelButton);
            return -1;
        case HireResult::Hired: break;
    }
    // Only a successful hire gets here, so a refused name leaves the modified flag untouched.
    file_->modified = true;
    refreshRows();
    return r.index;
}

void DatabaseView::dismissEmployee(int index) {
    if (!file_) return;
    const EmployeeRecord* r = file_->at(index);
    if (!r) return;
    const std::string name = core::CyrillicLookWords(r->fullName().view());
    const uint16_t answer = ui::MessageBox("\x03Вы действительно хотите уволить\x0D\x03~%s~  ?\x0D"_cp, {name},
                                           ui::mfConfirmation | ui::mfYesNoCancel);
    if (answer != ui::cmYes) return;
    file_->modified = true;
    // The undo was made against the register as it stood at the import, so it is dropped before a
    // record of that register is destroyed.
    dropImportUndo();
    file_->removeAndDestroy(index);
    refreshRows();
}

// ---- the timesheet from a spreadsheet ----

namespace {

// A timesheet of the largest department is a few megabytes; a file far beyond that is not one.
constexpr std::size_t kImportFileMax = 64u << 20;

}  // namespace

void DatabaseView::importTimesheet() {
    ui::Application* app = ui::CurrentApplication();
    // Edits are committed before the file dialog opens, so a refused cell stops the import before
    // the user has chosen anything.
    if (!app || !app->desktop || !file_ || !commitEdits()) return;
    auto* d =
        new ui::FileDialog("*.CSV", "Импорт табеля"_cp, "&Имя"_cp, ui::fdOpenButton | ui::fdHelpButton, kImportHistory);
    d->helpCtx = hcImportTimesheet;
    if (!app->validView(d)) return;
    const uint16_t result = app->desktop->execView(d);
    // The name has to be fetched before the dialog is deleted; cancelling yields an empty string,
    // which ends the import below.
    const std::string chosen = result != ui::cmCancel ? d->getFileName() : std::string();
    delete d;
    if (chosen.empty()) return;

    std::string bytes;
    bool read = false;
    try {
        std::ifstream in(ui::files::ToFs(chosen), std::ios::binary);
        if (in.is_open()) {
            in.seekg(0, std::ios::end);
            const auto size = in.tellg();
            in.seekg(0);
            // The size is checked before anything is read into memory. A failed tellg() gives -1
            // and is turned away here, while a file of exactly 67108864 bytes still passes.
            if (size >= 0 && static_cast<std::size_t>(size) <= kImportFileMax) {
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                read = !in.bad();
            }
        }
    } catch (const std::bad_alloc&) {
        app->outOfMemory();
        return;
    }
    // A file that could not be opened and one over the size limit end in the same message.
    if (!read) {
        ui::MessageBox("\x03Ошибка открытия файла ~%s~"_cp, {chosen}, ui::mfError | ui::mfOKButton);
        return;
    }
    // The preview names the file without its directory: a long path would not fit its line.
    std::string dir, base;
    ui::files::SplitPath(chosen, dir, base);
    importTimesheetFrom(base.empty() ? chosen : base, bytes);
}

// Works on bytes already in memory, without the file dialog. False means that an edit was refused,
// memory ran out or the preview was not accepted.
bool DatabaseView::importTimesheetFrom(std::string_view fileName, std::string_view csvBytes) {
    if (!file_ || !commitEdits()) return false;
    std::unique_ptr<TimesheetImport> im;
    try {
        im = std::make_unique<TimesheetImport>(*file_, csvBytes);
    } catch (const std::bad_alloc&) {
        if (ui::Application* app = ui::CurrentApplication()) app->outOfMemory();
        return false;
    }
    if (!RunImportPreview(*im, *file_, fileName)) return false;
    return applyImport(*im);
}

bool DatabaseView::applyImport(const TimesheetImport& im) {
    if (!file_) return false;
    // An import that changes nothing counts as done: the file is not marked modified, and the undo
    // of an earlier import remains available.
    if (im.changes().empty()) return true;
    setActivity(acComputing);
    try {
        // The new undo replaces the previous one, so only the latest import can be taken back. If
        // apply() throws, the assignment does not happen and the earlier undo is kept.
        importUndo_ = im.apply(*file_);
    } catch (const std::bad_alloc&) {
        setActivity(acNone);
        if (ui::Application* app = ui::CurrentApplication()) app->outOfMemory();
        return false;
    }
    redrawEmployeeWindows();
    file_->modified = true;
    summariesStale = true;
    ui::View::enableCommands({cmUndoImport});
    setActivity(acNone);
    drawView();
    return true;
}

void DatabaseView::undoImport() {
    if (!file_ || importUndo_.empty() || !commitEdits()) return;
    setActivity(acComputing);
    importUndo_.restore(*file_);
    // Dropped once used, so the same undo cannot be restored a second time.
    dropImportUndo();
    redrawEmployeeWindows();
    // Set even though the old values are back, since they are not compared with what the file on
    // disk holds.
    file_->modified = true;
    summariesStale = true;
    setActivity(acNone);
    drawView();
}

// Emptying the undo and disabling its command belong together; otherwise the command would stay on
// offer with nothing to restore.
void DatabaseView::dropImportUndo() {
    importUndo_ = ImportUndo();
    ui::View::disableCommands({cmUndoImport});
}

// An import or its undo may touch many rows, so each employee window gets one notice for the whole
// set instead of a rowChanged() per employee.
void DatabaseView::redrawEmployeeWindows() {
    for (TableKind k : kEmployeeKinds)
        if (DatabaseWindow* w = link(k)) w->rowsChanged();
}

}  // namespace payroll
