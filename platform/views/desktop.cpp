#include "platform/views/desktop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/views/window.h"

namespace ui {

Background::Background(const Rect& bounds, uint8_t pattern_) : View(bounds), pattern(pattern_) {
    growMode = gfGrowHiX | gfGrowHiY;
}

void Background::draw() {
    DrawBuffer b(size.x);
    b.moveChar(0, pattern, getColor(Role::Background), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    background = initBackground(getExtent());
    if (background) insert(background);
}

Background* Desktop::initBackground(const Rect& bounds) { return new Background(bounds, 0xB0); }

static std::vector<View*> Tileable(const Group& g) {
    std::vector<View*> out;
    // Front to back, so the front window gets the first place.
    for (auto it = g.subviews().rbegin(); it != g.subviews().rend(); ++it)
        if (((*it)->options & ofTileable) && ((*it)->state & sfVisible)) out.push_back(*it);
    return out;
}

bool Desktop::hasTileable() const { return !Tileable(*this).empty(); }

void Desktop::tile(const Rect& r) {
    const auto views = Tileable(*this);
    const int n = static_cast<int>(views.size());
    if (n == 0) return;
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int baseRows = n / cols;
    const int longer = n % cols;  // the last `longer` columns hold one more window
    const int W = r.width(), H = r.height();
    std::vector<Rect> places;
    for (int c = 0; c < cols; ++c) {
        const int rows = baseRows + (c >= cols - longer ? 1 : 0);
        for (int k = 0; k < rows; ++k) {
            places.emplace_back(r.a.x + c * W / cols, r.a.y + k * H / rows, r.a.x + (c + 1) * W / cols,
                                r.a.y + (k + 1) * H / rows);
        }
    }
    for (int i = 0; i < n; ++i) {
        Point mn, mx;
        views[static_cast<std::size_t>(i)]->sizeLimits(mn, mx);
        const Rect& p = places[static_cast<std::size_t>(i)];
        if (p.width() < mn.x || p.height() < mn.y) {
            tileError();
            return;
        }
    }
    for (int i = 0; i < n; ++i) views[static_cast<std::size_t>(i)]->locate(places[static_cast<std::size_t>(i)]);
    drawView();
}

void Desktop::cascade(const Rect& r) {
    const auto views = Tileable(*this);  // front first
    const int n = static_cast<int>(views.size());
    if (n == 0) return;
    for (View* v : views) {
        Point mn, mx;
        v->sizeLimits(mn, mx);
        if (r.width() - (n - 1) < mn.x || r.height() - (n - 1) < mn.y) {
            tileError();
            return;
        }
    }
    // The back window at the top left, each one in front of it a cell further; all end at the
    // bottom right corner, so every title stays in view.
    for (int i = 0; i < n; ++i) {
        const int offset = n - 1 - i;
        views[static_cast<std::size_t>(i)]->locate(Rect(r.a.x + offset, r.a.y + offset, r.b.x, r.b.y));
    }
    drawView();
}

int Desktop::firstFreeNumber(int from) const {
    for (int n = std::max(from, 0); n <= 9; ++n) {
        const bool used = firstThat([n](View* v) {
            auto* w = dynamic_cast<Window*>(v);
            return w && w->number == n;
        });
        if (!used) return n;
    }
    return Window::kNoNumber;
}

void Desktop::handleEvent(Event& e) {
    Group::handleEvent(e);
    if (e.what != evCommand) return;
    auto windows = [&] {
        std::vector<View*> out;
        for (View* v : subviews())
            if (v != background && (v->options & ofSelectable) && (v->state & sfVisible)) out.push_back(v);
        return out;
    };
    switch (e.message.command) {
        case cmNext: {
            // The window just in front of the current one is next, and from the front window
            // the round goes on with the back one, which comes to the front: repeated, this
            // visits every window in turn. The current window is not always the front one (a
            // progress window may stand before the list that keeps the focus).
            auto ws = windows();
            if (ws.size() > 1 && valid(cmReleasedFocus)) {
                auto it = std::find(ws.begin(), ws.end(), current_);
                View* next = it != ws.end() && it + 1 != ws.end() ? *(it + 1) : ws.front();
                next->select();
            }
            clearEvent(e);
            break;
        }
        case cmPrev: {
            auto ws = windows();
            if (ws.size() > 1 && current_ && valid(cmReleasedFocus)) {
                makeBack(current_, background);
                ws = windows();
                ws.back()->select();
            }
            clearEvent(e);
            break;
        }
        default: break;
    }
}

void Desktop::changeBounds(const Rect& bounds) {
    const Point from = size;
    setBounds(bounds);
    if (size != from) {
        bufferValid_ = false;
        // Windows keep within the desktop, each by its own rule; the rest (the background)
        // follows its grow mode.
        forEach([&](View* p) {
            if (auto* w = dynamic_cast<Window*>(p)) {
                w->followOwnerResize(from);
            } else {
                Rect r;
                // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): a subview is never null; the failed cast is not
                p->calcBounds(r, size - from);
                p->changeBounds(r);
            }
        });
    }
    drawView();
}

}  // namespace ui
