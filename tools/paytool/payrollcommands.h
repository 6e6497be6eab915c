// paytool's payroll commands: the tables of an employee data file as text or CSV, and their
// print jobs as the printer receives them.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace paytool {

bool IsPayrollCommand(std::string_view name);
// args[0] is the command name. Returns the exit status: 0 done, 1 the file could not be
// opened or read (the desk's message on `err`), 2 a wrong command line.
int RunPayrollCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunPayrollCommand(const std::vector<std::string>& args);
// UTF-8 lines for --help.
const std::string& PayrollUsage();

}  // namespace paytool
