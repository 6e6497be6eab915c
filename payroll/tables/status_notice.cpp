#include "payroll/tables/status_notice.h"

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/shortstring.h"
#include "payroll/data/column_tree.h"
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

std::string CellNoticeText(const ColumnNode& leaf) {
    ShortString title(leaf.title());
    TrimBlanks(title);
    std::string text("Графа ~"_cp);
    text += title.view();
    text += "~: "_cp;
    if (leaf.alignment() == Alignment::Centred)
        text += "значение меняет клавиша Пробел"_cp;
    else if (leaf.dataSize() == 6)  // the 6-byte real of a money column
        text += "только сумма, цифры и одна запятая (1234,56)"_cp;
    else
        text += "только целое число, без запятой и букв"_cp;
    return text;
}

}  // namespace payroll
