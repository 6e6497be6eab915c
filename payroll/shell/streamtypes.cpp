/*
 * Runs the stream registrations of the controls, the desk accessories, the help file and the
 * payroll tables in one call.
 */
#include "payroll/shell/streamtypes.h"

#include "desk/accessorystream.h"
#include "payroll/tables/tablestreams.h"
#include "platform/controls/controlstream.h"
#include "platform/services/helpfile.h"

namespace payroll {

void RegisterPayrollStreamTypes() {
    ui::RegisterControlTypes();  // and the views under them
    desk::RegisterDeskUiTypes();
    svc::RegisterHelpFile();
    RegisterTableTypes();
}

}  // namespace payroll
