// The screen's line: the line buffer with colours and highlight marks that the grids and the
// list panes draw each row into, as wide as the view it is drawn for (a zoomed table on a wide
// terminal draws every column it has room for).
#pragma once

#include <cstddef>
#include <vector>

#include "payroll/data/linebuffer.h"
#include "platform/terminal/backend.h"

namespace ui {
class View;
}

namespace payroll {

class ScreenLine : public LineBuffer {
public:
    explicit ScreenLine(std::size_t width) : LineBuffer(width, true), row_(width) {}

    // Writes the cells as row y of the view: the whole width, blanks in the normal colour past
    // what was written.
    void writeTo(ui::View& view, int y);

private:
    std::vector<term::Cell> row_;
};

}  // namespace payroll
