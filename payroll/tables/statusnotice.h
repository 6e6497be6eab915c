// A notice for the status line: one line shown in place of the status keys until the next key
// or click, telling the bookkeeper why a table cell kept its cursor (what the cell accepts). The
// keys still act while it shows. The shell's status line draws it.
#pragma once

#include <string>
#include <string_view>

#include "payroll/data/cellnotice.h"

namespace payroll {

// cp866, "~" around the part in the highlight colour.
void ShowStatusNotice(std::string_view text);
void ClearStatusNotice();
const std::string& StatusNotice();

}  // namespace payroll
