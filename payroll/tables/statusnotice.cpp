#include "payroll/tables/statusnotice.h"

#include "core/cp866.h"
#include "platform/views/application.h"
#include "platform/views/statusline.h"

namespace payroll {
void ShowStatusNotice(std::string_view text) { ui::ShowStatusNotice(text); }

void ClearStatusNotice() { ui::ClearStatusNotice(); }

const std::string& StatusNotice() { return ui::StatusNotice(); }

}  // namespace payroll
