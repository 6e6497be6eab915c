#include "payroll/tables/status_notice.h"

#include "core/cp866.h"
#include "platform/views/application.h"
#include "platform/views/statusline.h"

namespace payroll {
namespace {

std::string& notice() {
    static std::string text;
    return text;
}

void redrawStatusLine() {
    if (ui::Application* app = ui::application(); app && app->statusLine) app->statusLine->drawView();
}

}  // namespace

void ShowStatusNotice(std::string_view text) {
    notice() = text;
    redrawStatusLine();
}

void ClearStatusNotice() {
    if (notice().empty()) return;
    notice().clear();
    redrawStatusLine();
}

const std::string& StatusNotice() { return notice(); }

}  // namespace payroll
