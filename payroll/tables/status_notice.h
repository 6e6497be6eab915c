// A notice for the status line: one line shown in place of the status keys until the next key
// or click, telling the bookkeeper why a table cell kept its cursor (what the cell accepts). The
// keys still act while it shows. The shell's status line draws it.
#pragma once

#include <string>
#include <string_view>

namespace payroll {

class ColumnNode;

// cp866, "~" around the part in the highlight colour.
void ShowStatusNotice(std::string_view text);
void ClearStatusNotice();
const std::string& StatusNotice();

// What a leaf column accepts, as the notice says it after the refused text `typed`: a whole
// number outside what the cell holds is told the cell's range, since it has no wrong character.
std::string CellNoticeText(const ColumnNode& leaf, std::string_view typed);

}  // namespace payroll
