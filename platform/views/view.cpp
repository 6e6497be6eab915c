#include "platform/views/view.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/group.h"

namespace ui {

bool View::commandSetChanged = false;

View::View(const Rect& bounds) { setBounds(bounds); }

View::~View() = default;

// ---- geometry ----

Rect View::grownBounds(uint8_t growMode, Rect bounds, Point from, Point to) {
    auto grow = [&](int& v, int old, int sz) {
        if (growMode & gfGrowRel) {
            if (old > 0) v = (v * sz + (old >> 1)) / old;
        } else {
            v += sz - old;
        }
    };
    if (growMode & gfGrowLoX) grow(bounds.a.x, from.x, to.x);
    if (growMode & gfGrowHiX) grow(bounds.b.x, from.x, to.x);
    if (growMode & gfGrowLoY) grow(bounds.a.y, from.y, to.y);
    if (growMode & gfGrowHiY) grow(bounds.b.y, from.y, to.y);
    return bounds;
}

void View::calcBounds(Rect& bounds, Point delta) const {
    bounds = getBounds();
    if (!owner) return;
    bounds = grownBounds(growMode, bounds, owner->size - delta, owner->size);
    Point mn, mx;
    sizeLimits(mn, mx);
    bounds.b.x = bounds.a.x + std::clamp(bounds.width(), mn.x, std::max(mn.x, mx.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.height(), mn.y, std::max(mn.y, mx.y));
}

void View::changeBounds(const Rect& bounds) {
    setBounds(bounds);
    drawView();
}

void View::sizeLimits(Point& min, Point& max) const {
    min = {0, 0};
    if (owner) max = owner->size;
    else max = {INT_MAX / 2, INT_MAX / 2};
}

void View::locate(Rect bounds) {
    Point mn, mx;
    sizeLimits(mn, mx);
    bounds.b.x = bounds.a.x + std::clamp(bounds.width(), mn.x, std::max(mn.x, mx.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.height(), mn.y, std::max(mn.y, mx.y));
    if (bounds == getBounds()) return;
    changeBounds(bounds);
    if (owner) owner->drawView();
}

void View::setBounds(const Rect& bounds) {
    origin = bounds.a;
    size = bounds.b - bounds.a;
}

void View::moveTo(int x, int y) { locate(Rect({x, y}, Point{x, y} + size)); }

Point View::makeGlobal(Point p) const {
    for (const View* v = this; v; v = v->owner) p += v->origin;
    return p;
}

Point View::makeLocal(Point p) const {
    for (const View* v = this; v; v = v->owner) p -= v->origin;
    return p;
}

bool View::mouseInView(Point screenPoint) const { return getExtent().contains(makeLocal(screenPoint)); }

// ---- state ----

void View::setState(uint16_t flags, bool enable) {
    const uint16_t before = state;
    if (enable) state |= flags;
    else state &= static_cast<uint16_t>(~flags);
    if (state == before) return;
    if ((flags & sfVisible) && owner) owner->drawView();
    if ((flags & sfFocused) && owner) SendMessage(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
    drawView();
}

void View::show() { setState(sfVisible, true); }
void View::hide() { setState(sfVisible, false); }

void View::select() {
    if (!(options & ofSelectable) || !owner) return;
    if (options & ofTopSelect) owner->makeFront(this);
    owner->setCurrent(this, Group::NormalSelect);
}

bool View::focus() {
    if (state & (sfSelected | sfModal)) return true;
    if (!owner) return false;
    if (!owner->focus()) return false;
    View* cur = owner->current();
    if (cur && cur != this && !cur->valid(cmReleasedFocus)) return false;
    select();
    return (state & sfSelected) != 0;
}

void View::setCursor(int x, int y) {
    cursor = {x, y};
    drawView();
}

// ---- drawing ----

// A plain view is an empty area in the background colour of where it lies.
void View::draw() {
    DrawBuffer b(size.x);
    b.moveChar(0, ' ', getColor(Role::Background), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

void View::drawView() {
    for (View* v = this; v; v = v->owner) v->dirty_ = true;
}

PaletteKind View::paletteKind() const { return owner ? owner->paletteKind() : PaletteKind::Application; }

uint8_t View::getColor(Role role) const {
    Application* app = CurrentApplication();
    return PaletteColor(paletteKind(), role, app && app->monochrome());
}

void View::putCell(int x, int y, term::Cell c) {
    if (!target_.grid) return;
    const Point p = target_.origin + Point{x, y};
    if (!target_.clip.contains(p) || !target_.grid->contains(p.x, p.y)) return;
    target_.grid->at(p.x, p.y) = c;
}

const term::Cell* View::cellAt(int x, int y) const {
    if (!target_.grid) return nullptr;
    const Point p = target_.origin + Point{x, y};
    if (!target_.clip.contains(p) || !target_.grid->contains(p.x, p.y)) return nullptr;
    return &target_.grid->at(p.x, p.y);
}

// The cells of a w × h block at local (x, y) that reach the target, as offsets into the block:
// the writers loop over these alone, so a view far larger than the screen (a damaged desktop
// file can make one) costs no more to draw than what shows of it.
Rect View::reachable(int x, int y, int w, int h) const {
    if (!target_.grid || w <= 0 || h <= 0) return {};
    Rect r = target_.clip;
    r.intersect(Rect(0, 0, target_.grid->width(), target_.grid->height()));
    r.move(-target_.origin.x - x, -target_.origin.y - y);
    r.intersect(Rect(0, 0, w, h));
    return r;
}

void View::writeBuf(int x, int y, int w, int h, const term::Cell* cells) {
    const Rect r = reachable(x, y, w, h);
    for (int j = r.a.y; j < r.b.y; ++j)
        for (int i = r.a.x; i < r.b.x; ++i) putCell(x + i, y + j, cells[j * w + i]);
}

void View::writeLine(int x, int y, int w, int h, const DrawBuffer& b) {
    const Rect r = reachable(x, y, std::min(w, b.width()), h);
    for (int j = r.a.y; j < r.b.y; ++j)
        for (int i = r.a.x; i < r.b.x; ++i) putCell(x + i, y + j, b.data()[i]);
}

void View::writeStr(int x, int y, std::string_view s, uint8_t attr) {
    int i = 0;
    for (char c : s) putCell(x + i++, y, {static_cast<uint8_t>(c), attr});
}

// ---- events ----

void View::handleEvent(Event& e) {
    if (e.what == evMouseDown && !(state & (sfSelected | sfDisabled)) && (options & ofSelectable)) {
        if (!focus() || !(options & ofFirstClick)) clearEvent(e);
    }
}

void View::clearEvent(Event& e) {
    e.what = evNothing;
    e.message.infoPtr = this;
}

void View::getEvent(Event& e) {
    if (owner) {
        owner->getEvent(e);
        return;
    }
    // Off the tree no input comes, but a session-ending signal is still acted on.
    if (Application* app = CurrentApplication(); app && app != this) app->actOnRescueSignal();
    e.what = evNothing;
}

bool View::inApplication() const {
    const Application* app = CurrentApplication();
    if (!app) return true;
    for (const View* v = this; v; v = v->owner)
        if (v == app) return true;
    return false;
}

void View::putEvent(const Event& e) {
    if (owner) owner->putEvent(e);
}

bool View::mouseEvent(Event& e, uint16_t mask) {
    Application* app = CurrentApplication();
    Application::ModalLoop loop(this);
    do {
        if (!inApplication()) {
            e.what = evMouseUp;
            return false;
        }
        getEvent(e);
        if (app && app->inputEnded()) {
            e.what = evMouseUp;
            return false;
        }
    } while (!(e.what & (mask | evMouseUp)));
    return e.what != evMouseUp;
}

uint16_t View::execute() { return cmCancel; }

View* View::topView() {
    for (View* v = this; v; v = v->owner)
        if (v->state & sfModal) return v;
    return nullptr;
}

void View::endModal(uint16_t command) {
    if (View* top = topView(); top && top != this) top->endModal(command);
}

bool View::valid(uint16_t) { return true; }

uint16_t View::getHelpCtx() const { return (state & sfDragging) ? hcDragging : helpCtx; }

void View::getData(void*) const {}
void View::setData(const void*) {}

// ---- dragging ----

void View::moveGrow(Point p, Point s, const Rect& limits, Point minSize, Point maxSize, uint8_t mode) {
    s.x = std::clamp(s.x, minSize.x, std::max(minSize.x, maxSize.x));
    s.y = std::clamp(s.y, minSize.y, std::max(minSize.y, maxSize.y));
    // Without a limit at least one cell of the view stays inside.
    p.x = std::min(std::max(p.x, limits.a.x - s.x + 1), limits.b.x - 1);
    p.y = std::min(std::max(p.y, limits.a.y - s.y + 1), limits.b.y - 1);
    // A view larger than the limits cannot keep both sides in: the top left (its title and
    // close icon) wins.
    if (mode & dmLimitHiX) p.x = std::min(p.x, limits.b.x - s.x);
    if (mode & dmLimitHiY) p.y = std::min(p.y, limits.b.y - s.y);
    if (mode & dmLimitLoX) p.x = std::max(p.x, limits.a.x);
    if (mode & dmLimitLoY) p.y = std::max(p.y, limits.a.y);
    locate(Rect(p, p + s));
}

void View::dragView(Event& e, uint8_t mode, Rect limits, Point minSize, Point maxSize) {
    setState(sfDragging, true);
    Application* app = CurrentApplication();
    Application::ModalLoop loop(this);
    // The screen may change size while the view is dragged (a resize re-lays the desktop out
    // inside the loop): limits given as the owner's extent follow the owner.
    const bool followOwner = owner && limits == owner->getExtent();
    auto currentLimits = [&] { return followOwner ? owner->getExtent() : limits; };
    // So does a largest size that is the owner's size.
    const bool followOwnerSize = owner && maxSize == owner->size;
    auto currentMax = [&] { return followOwnerSize ? owner->size : maxSize; };
    if (e.what == evMouseDown) {
        const Point inOwner = owner ? owner->makeLocal(e.mouse.where) : e.mouse.where;
        if (mode & dmDragMove) {
            const Point grip = origin - inOwner;
            do {
                const Point m = owner ? owner->makeLocal(e.mouse.where) : e.mouse.where;
                moveGrow(m + grip, size, currentLimits(), minSize, currentMax(), mode);
            } while (mouseEvent(e, evMouseMove));
        } else {
            const Point grip = size - inOwner;
            do {
                const Point m = owner ? owner->makeLocal(e.mouse.where) : e.mouse.where;
                moveGrow(origin, m + grip, currentLimits(), minSize, currentMax(), mode);
            } while (mouseEvent(e, evMouseMove));
        }
    } else {
        // Put back where the command found it, but inside the limits as they are now.
        const Rect saved = getBounds();
        auto putBack = [&] { moveGrow(saved.a, saved.b - saved.a, currentLimits(), minSize, currentMax(), mode); };
        for (;;) {
            Event k;
            bool gone = false;
            do {
                // Taken off meanwhile (its task closed it): the drag ends where the view stands.
                gone = !inApplication();
                if (!gone) getEvent(k);
            } while (!gone && k.what != evKeyDown && !(app && app->inputEnded()));
            if (gone) break;
            if (k.what != evKeyDown) {
                putBack();
                break;
            }
            const Rect lim = currentLimits();
            Point p = origin, s = size;
            // Shift+arrows resize; a view that can only be resized takes plain arrows too.
            const bool resizing = (mode & dmDragGrow) && (k.key.shiftHeld() || !(mode & dmDragMove));
            const bool moving = (mode & dmDragMove) && !resizing;
            bool done = false;
            switch (k.key.keyCode) {
                case term::kb::Left:
                    if (resizing) --s.x;
                    else if (moving) --p.x;
                    break;
                case term::kb::Right:
                    if (resizing) ++s.x;
                    else if (moving) ++p.x;
                    break;
                case term::kb::Up:
                    if (resizing) --s.y;
                    else if (moving) --p.y;
                    break;
                case term::kb::Down:
                    if (resizing) ++s.y;
                    else if (moving) ++p.y;
                    break;
                case term::kb::CtrlLeft:
                    if (mode & dmDragMove) p.x -= 8;
                    break;
                case term::kb::CtrlRight:
                    if (mode & dmDragMove) p.x += 8;
                    break;
                case term::kb::Home:
                    if (mode & dmDragMove) p.x = lim.a.x;
                    break;
                case term::kb::End:
                    if (mode & dmDragMove) p.x = lim.b.x - s.x;
                    break;
                case term::kb::PgUp:
                    if (mode & dmDragMove) p.y = lim.a.y;
                    break;
                case term::kb::PgDn:
                    if (mode & dmDragMove) p.y = lim.b.y - s.y;
                    break;
                case term::kb::Enter: done = true; break;
                case term::kb::Esc:
                    putBack();
                    done = true;
                    break;
                default: break;
            }
            if (done) break;
            moveGrow(p, s, lim, minSize, currentMax(), mode);
        }
    }
    setState(sfDragging, false);
}

// ---- commands ----

CommandSet& View::commands() {
    static CommandSet set;
    return set;
}

bool View::commandEnabled(uint16_t cmd) { return commands().has(cmd); }

void View::enableCommand(uint16_t cmd) {
    if (!commands().has(cmd)) {
        commands().enable(cmd);
        commandSetChanged = true;
    }
}

void View::disableCommand(uint16_t cmd) {
    if (commands().has(cmd)) {
        commands().disable(cmd);
        commandSetChanged = true;
    }
}

void View::enableCommands(std::initializer_list<uint16_t> cmds) {
    for (auto c : cmds) enableCommand(c);
}
void View::disableCommands(std::initializer_list<uint16_t> cmds) {
    for (auto c : cmds) disableCommand(c);
}

const CommandSet& View::getCommands() { return commands(); }

void View::setCommands(const CommandSet& set) {
    if (!(commands() == set)) {
        commands() = set;
        commandSetChanged = true;
    }
}

void* SendMessage(View* receiver, uint16_t what, uint16_t command, void* info) {
    if (!receiver) return nullptr;
    Event e;
    e.what = what;
    e.message.command = command;
    e.message.infoPtr = info;
    receiver->handleEvent(e);
    return e.what == evNothing ? e.message.infoPtr : nullptr;
}

}  // namespace ui
