// Printing a table window's table: the pay documents of the payroll desk.
//
// "Печ&ать" of any table window (the three employee windows and the five summaries) asks for
// the print modes ("Печать документов"), then prints the whole table as the window holds it now
// (what is being typed in the employee windows is committed first): the list pane and every
// column side by side, every row, under the window's title, with the job start, the pitch for
// the table's width and the lines of payroll/data/tableprintjob.h, to the desk's printer.
//
// The job runs as a task behind the progress window "Пeчать..." while the desk stays usable;
// the database row shows "Печать" meanwhile. One table prints at a time: another "Печ&ать"
// while one prints says so and starts nothing. A refused dialog prints nothing. A printer the
// user gives up on ends the job: what was sent stays on the paper, the later copies are dropped,
// and the window and the activity word go as after a whole job. Closing the progress window
// (or Esc in it) ends the print too; closing the database or quitting asks first, then ends it.
// The dialog's "Заголовок на каждом листе" (on by default) repeats the table's header rows at
// the top of every sheet; a table wider than the printer's line prints in strips of columns.
//
// The month's documents take the same road: "Печать листков..." prints the pay slips (of all
// employees, or in the results window of the one at the cursor if the user says so),
// "Платежная ведомость..." the payroll statement (payroll/data/paydocuments.h), each after its
// own print modes dialog with "Просмотр", as a task behind the same progress window.
#pragma once

#include <vector>

namespace desk {
class PrintProgressWindow;
}

namespace payroll {

class TableWindow;

// The print of the window's table: its progress window, or null when nothing was started (no
// database, a cell that refuses its text, another print running, the dialog cancelled, no room
// for the window).
desk::PrintProgressWindow* PrintTable(TableWindow& window);
// "Заголовок на каждом листе" of the tables' print modes, for the rest of the run (on at the
// start): the header rows again at the top of every sheet.
bool& TableTitleEverySheet();

class DatabaseView;
// The pay slips of the employees at `indices` of the open database (all when empty), and the
// payroll statement of all; null as for PrintTable.
desk::PrintProgressWindow* PrintPaySlips(DatabaseView& db, const std::vector<int>& indices);
desk::PrintProgressWindow* PrintStatement(DatabaseView& db);
// In the results window: the slip of the employee at the cursor or the slips of all, as the
// user chooses in a small dialog; null when he cancels it or nothing was started.
desk::PrintProgressWindow* PrintPaySlipsFrom(TableWindow& window);

}  // namespace payroll
