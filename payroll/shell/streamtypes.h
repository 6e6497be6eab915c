// The types a desktop file of the payroll desk may hold, registered at start: the platform's
// views and controls, the calendar and the calculator (10020/10021, 10040/10041), the help
// file's topic and index (10000/10001), and the desk's own database view, windows and panes
// (5000-5013). Harmless twice.
#pragma once

namespace payroll {

void RegisterPayrollStreamTypes();

}  // namespace payroll
