#include "payroll/tables/screenline.h"

#include "platform/views/view.h"

namespace payroll {

void ScreenLine::writeTo(ui::View& view, int y) {
    const auto& c = cells();
    for (std::size_t i = 0; i < row_.size(); ++i) row_[i] = term::Cell{c[i].ch, c[i].attr};
    view.writeBuf(0, y, static_cast<int>(row_.size()), 1, row_.data());
}

}  // namespace payroll
