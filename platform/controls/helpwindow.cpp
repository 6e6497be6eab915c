#include "platform/controls/helpwindow.h"

#include <algorithm>

#include "core/cp866.h"
#include "platform/controls/scrollbar.h"
#include "platform/services/helpfile.h"
#include "platform/terminal/keys.h"
#include "platform/views/group.h"

namespace ui {

namespace {
constexpr std::string_view kHelpTitle = "Помощь"_cp;
}

// ---- HelpViewer ----

HelpViewer::HelpViewer(const Rect& bounds, ScrollBar* h, ScrollBar* v, svc::HelpFile& file, uint16_t ctx)
    : View(bounds), hScrollBar_(h), vScrollBar_(v), file_(file), context_(ctx) {
    options |= ofSelectable | ofFirstClick;
    eventMask |= evBroadcast | evMouseWheel;
    growMode = gfGrowHiX | gfGrowHiY;
    switchToTopic(ctx);
}

// Here, where the topic's type is complete.
HelpViewer::~HelpViewer() = default;

void HelpViewer::switchToTopic(uint16_t ctx) {
    context_ = ctx;
    topic_ = file_.getTopic(ctx);
    if (!topic_) topic_ = svc::NoHelpTopic();
    layout_ = svc::LayoutHelpTopic(*topic_, size.x);
    delta = {0, 0};
    selected_ = layout_.refs.empty() ? -1 : 0;
    updateBars();
    drawView();
}

void HelpViewer::updateBars() {
    if (hScrollBar_)
        hScrollBar_->setParams(delta.x, 0, std::max(layout_.width - size.x, 0), std::max(size.x - 1, 1), 1);
    if (vScrollBar_)
        vScrollBar_->setParams(delta.y, 0, std::max(static_cast<int>(layout_.lines.size()) - size.y, 0),
                               std::max(size.y - 1, 1), 1);
}

void HelpViewer::scrollTo(int x, int y) {
    delta.x = std::clamp(x, 0, std::max(layout_.width - size.x, 0));
    delta.y = std::clamp(y, 0, std::max(static_cast<int>(layout_.lines.size()) - size.y, 0));
    updateBars();
    drawView();
}

void HelpViewer::selectRef(int i) {
    if (layout_.refs.empty()) return;
    const int n = static_cast<int>(layout_.refs.size());
    selected_ = ((i % n) + n) % n;
    const svc::HelpRefPlace& r = layout_.refs[static_cast<std::size_t>(selected_)];
    // Brought into view, as much of it as the width allows.
    int x = delta.x, y = delta.y;
    if (r.line < y) y = r.line;
    if (r.line >= y + size.y) y = r.line - size.y + 1;
    if (r.column < x) x = r.column;
    if (r.column + r.length > x + size.x) x = r.column + r.length - size.x;
    scrollTo(x, y);
}

void HelpViewer::draw() {
    const uint8_t normal = getColor(Role::ListNormal);
    const uint8_t keyword = getColor(Role::ListSelected);
    const uint8_t chosen = getColor(Role::ListFocused);
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b(size.x);
        b.moveChar(0, ' ', normal, size.x);
        const int li = delta.y + y;
        if (li < static_cast<int>(layout_.lines.size())) {
            const std::string& line = layout_.lines[static_cast<std::size_t>(li)];
            if (delta.x < static_cast<int>(line.size()))
                b.moveStr(
                    0,
                    std::string_view(line).substr(static_cast<std::size_t>(delta.x), static_cast<std::size_t>(size.x)),
                    normal);
            for (std::size_t k = 0; k < layout_.refs.size(); ++k) {
                const svc::HelpRefPlace& r = layout_.refs[k];
                if (r.line != li) continue;
                const uint8_t c = static_cast<int>(k) == selected_ && (state & sfFocused) ? chosen : keyword;
                for (int x = r.column; x < r.column + r.length; ++x)
                    if (x - delta.x >= 0 && x - delta.x < size.x) b.putAttribute(x - delta.x, c);
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
}

void HelpViewer::changeBounds(const Rect& bounds) {
    View::changeBounds(bounds);
    const int keep = selected_;
    layout_ = svc::LayoutHelpTopic(*topic_, size.x);
    selected_ = keep < static_cast<int>(layout_.refs.size()) ? keep : (layout_.refs.empty() ? -1 : 0);
    scrollTo(delta.x, delta.y);
}

void HelpViewer::setState(uint16_t f, bool enable) {
    View::setState(f, enable);
    if (f & (sfFocused | sfActive)) drawView();
}

void HelpViewer::handleEvent(Event& e) {
    View::handleEvent(e);
    switch (e.what) {
        case evBroadcast:
            if (e.message.command == cmScrollBarChanged && e.message.infoPtr &&
                (e.message.infoPtr == hScrollBar_ || e.message.infoPtr == vScrollBar_)) {
                delta.x = hScrollBar_ ? hScrollBar_->value : delta.x;
                delta.y = vScrollBar_ ? vScrollBar_->value : delta.y;
                drawView();
            }
            return;
        case evMouseWheel:
            scrollTo(delta.x, delta.y + 3 * e.mouse.wheel);
            clearEvent(e);
            return;
        case evMouseDown:
            clickRef(makeLocal(e.mouse.where) + delta);
            clearEvent(e);
            return;
        case evKeyDown:
            if (keyDown(e.key.keyCode)) clearEvent(e);
            return;
        default: return;
    }
}

// A click on a reference follows it.
void HelpViewer::clickRef(Point p) {
    for (std::size_t k = 0; k < layout_.refs.size(); ++k) {
        const svc::HelpRefPlace& r = layout_.refs[k];
        if (r.line == p.y && p.x >= r.column && p.x < r.column + r.length) {
            selected_ = static_cast<int>(k);
            drawView();
            switchToTopic(r.context);
            return;
        }
    }
}

// Tab and Shift+Tab pick a reference, Enter follows it, the cursor keys scroll; true when the
// key was one of them.
bool HelpViewer::keyDown(uint16_t code) {
    switch (code) {
        case term::kb::Tab: selectRef(selected_ + 1); break;
        case term::kb::ShiftTab: selectRef(selected_ - 1); break;
        case term::kb::Enter:
            if (selected_ >= 0) switchToTopic(layout_.refs[static_cast<std::size_t>(selected_)].context);
            break;
        case term::kb::Up: scrollTo(delta.x, delta.y - 1); break;
        case term::kb::Down: scrollTo(delta.x, delta.y + 1); break;
        case term::kb::Left: scrollTo(delta.x - 1, delta.y); break;
        case term::kb::Right: scrollTo(delta.x + 1, delta.y); break;
        case term::kb::PgUp: scrollTo(delta.x, delta.y - (size.y - 1)); break;
        case term::kb::PgDn: scrollTo(delta.x, delta.y + (size.y - 1)); break;
        case term::kb::Home: scrollTo(0, delta.y); break;
        case term::kb::End: scrollTo(layout_.width, delta.y); break;
        case term::kb::CtrlPgUp: scrollTo(0, 0); break;
        case term::kb::CtrlPgDn: scrollTo(0, static_cast<int>(layout_.lines.size())); break;
        default: return false;
    }
    return true;
}

// ---- HelpWindow ----

HelpWindow::HelpWindow(std::unique_ptr<svc::HelpFile> file, uint16_t context, int number)
    : Window(Rect(0, 0, 50, 18), kHelpTitle, number), file_(std::move(file)) {
    ++openCount_;
    options |= ofCentered;
    palette = PaletteKind::CyanWindow;
    auto* v = new ScrollBar(Rect(size.x - 1, 1, size.x, size.y - 1));
    auto* h = new ScrollBar(Rect(18, size.y - 1, size.x - 2, size.y));
    insert(v);
    insert(h);
    Rect r = getExtent();
    r.grow(-2, -1);
    viewer = new HelpViewer(r, h, v, *file_, context);
    insert(viewer);
    viewer->select();
}

HelpWindow::~HelpWindow() {
    // The views go before the file they read.
    for (View* p : std::vector<View*>(subviews())) destroy(p);
    --openCount_;
}

void HelpWindow::handleEvent(Event& e) {
    if ((e.what == evKeyDown && e.key.keyCode == term::kb::Esc) ||
        (e.what == evCommand && (state & sfModal) && (e.message.command == cmClose || e.message.command == cmCancel))) {
        clearEvent(e);
        if (state & sfModal) endModal(cmCancel);
        else close();
        return;
    }
    Window::handleEvent(e);
}

}  // namespace ui
