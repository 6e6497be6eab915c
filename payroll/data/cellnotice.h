// What a table cell accepts, in the words the desk shows when it refuses a text: the grid puts
// it on the status line when the cursor stays in a cell, and the timesheet import gives it for a
// value of the file the cell would refuse. One text for both, so the file is judged as the cell
// judges what is typed into it.
#pragma once

#include <string>
#include <string_view>

namespace payroll {

class ColumnNode;

// What a leaf column accepts, as the notice says it after the refused text `typed`: a whole
// number outside what the cell holds is told the cell's range, since it has no wrong character.
// cp866, "~" around the column's title (the highlight of the status line).
std::string CellNoticeText(const ColumnNode& leaf, std::string_view typed);

}  // namespace payroll
