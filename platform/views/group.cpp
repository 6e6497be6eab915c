#include "platform/views/group.h"

#include <algorithm>

#include "platform/views/application.h"

namespace ui {

Group::Group(const Rect& bounds) : View(bounds) { eventMask = 0xFFFF; }

Group::Group(svc::StreamableInit) : View(svc::streamableInit) { eventMask = 0xFFFF; }

Group::~Group() {
    // Front to back, as they lie; each subview is gone before the group it belonged to.
    while (!subviews_.empty()) {
        View* p = subviews_.back();
        subviews_.pop_back();
        p->owner = nullptr;
        delete p;
    }
}

// ---- the subviews ----

void Group::insert(View* p) { insertBefore(p, nullptr); }

void Group::insertBefore(View* p, View* before) {
    if (!p || p->owner == this) return;
    if (p->owner) p->owner->remove(p);
    if (p->options & ofCenterX) p->origin.x = (size.x - p->size.x) / 2;
    if (p->options & ofCenterY) p->origin.y = (size.y - p->size.y) / 2;
    p->owner = this;
    auto at = std::find(subviews_.begin(), subviews_.end(), before);
    subviews_.insert(at, p);
    if (state & sfActive) p->setState(sfActive, true);
    if ((p->options & ofSelectable) && (p->state & sfVisible) && !(p->state & sfDisabled) &&
        (!current_ || (p->options & ofTopSelect)))
        setCurrent(p, NormalSelect);
    p->drawView();
    drawView();
}

void Group::remove(View* p) {
    auto it = std::find(subviews_.begin(), subviews_.end(), p);
    if (it == subviews_.end()) return;
    const bool wasCurrent = current_ == p;
    if (wasCurrent) {
        focusView(p, false);
        selectView(p, false);
        current_ = nullptr;
    }
    subviews_.erase(it);
    p->setState(sfActive, false);
    p->owner = nullptr;
    if (wasCurrent) {
        for (auto r = subviews_.rbegin(); r != subviews_.rend(); ++r) {
            View* v = *r;
            if ((v->options & ofSelectable) && (v->state & sfVisible) && !(v->state & sfDisabled)) {
                setCurrent(v, NormalSelect);
                break;
            }
        }
    }
    drawView();
}

void Group::destroy(View* p) {
    if (!p) return;
    remove(p);
    delete p;
}

int Group::indexOf(const View* p) const {
    for (std::size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i] == p) return static_cast<int>(i);
    return -1;
}

View* Group::firstThat(const std::function<bool(View*)>& test) const {
    for (View* p : subviews_)
        if (test(p)) return p;
    return nullptr;
}

void Group::forEach(const std::function<void(View*)>& action) const {
    const auto copy = subviews_;
    for (View* p : copy)
        if (indexOf(p) >= 0) action(p);
}

void Group::makeFront(View* p) {
    auto it = std::find(subviews_.begin(), subviews_.end(), p);
    if (it == subviews_.end() || it + 1 == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.push_back(p);
    drawView();
}

void Group::makeBack(View* p, View* behindOf) {
    auto it = std::find(subviews_.begin(), subviews_.end(), p);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    auto at = behindOf ? std::find(subviews_.begin(), subviews_.end(), behindOf) : subviews_.end();
    if (at == subviews_.end()) subviews_.insert(subviews_.begin(), p);
    else subviews_.insert(at + 1, p);
    drawView();
}

// ---- focus ----

void Group::focusView(View* p, bool enable) {
    if ((state & sfFocused) && p) p->setState(sfFocused, enable);
}

void Group::selectView(View* p, bool enable) {
    if (p) p->setState(sfSelected, enable);
}

void Group::setCurrent(View* p, SelectMode mode) {
    if (current_ == p) return;
    focusView(current_, false);
    if (mode != EnterSelect) selectView(current_, false);
    if (mode != LeaveSelect) selectView(p, true);
    focusView(p, true);
    current_ = p;
}

static bool Selectable(const View* v) {
    return (v->options & ofSelectable) && (v->state & sfVisible) && !(v->state & sfDisabled);
}

View* Group::nextSelectable(bool backwards) const {
    const int n = static_cast<int>(subviews_.size());
    if (n == 0) return nullptr;
    const int start = current_ ? indexOf(current_) : (backwards ? 0 : n - 1);
    for (int k = 1; k <= n; ++k) {
        const int i = ((start + (backwards ? -k : k)) % n + n) % n;
        View* v = subviews_[static_cast<std::size_t>(i)];
        if (v != current_ && Selectable(v)) return v;
    }
    return nullptr;
}

bool Group::selectNext(bool backwards) {
    View* v = nextSelectable(backwards);
    if (v) v->select();
    return v != nullptr;
}

bool Group::focusNext(bool backwards) {
    View* v = nextSelectable(backwards);
    return v && v->focus();
}

// ---- views ----

void Group::changeBounds(const Rect& bounds) {
    const Point delta = (bounds.b - bounds.a) - size;
    setBounds(bounds);
    if (delta.x != 0 || delta.y != 0) {
        bufferValid_ = false;
        forEach([&](View* p) {
            Rect r;
            p->calcBounds(r, delta);
            p->changeBounds(r);
        });
    }
    drawView();
}

void Group::setState(uint16_t flags, bool enable) {
    View::setState(flags, enable);
    if (flags & (sfActive | sfDragging)) {
        const uint16_t passed = flags & (sfActive | sfDragging);
        forEach([&](View* p) { p->setState(passed, enable); });
    }
    if ((flags & sfFocused) && current_) current_->setState(sfFocused, enable);
}

void Group::draw() {
    if (!(options & ofBuffered)) {
        drawSubviews();
        return;
    }
    if (buffer_.width() != size.x || buffer_.height() != size.y) {
        buffer_.resize(size.x, size.y);
        bufferValid_ = false;
    }
    if (!bufferValid_ || dirty_) {
        const DrawTarget outer = target_;
        target_ = {&buffer_, {0, 0}, getExtent()};
        drawSubviews();
        target_ = outer;
        bufferValid_ = true;
    }
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) putCell(x, y, buffer_.at(x, y));
}

void Group::drawSubviews() {
    for (View* p : subviews_) {
        if (!(p->state & sfVisible)) continue;
        const Point at = target_.origin + p->origin;
        Rect clip(at, at + p->size);
        clip.intersect(target_.clip);
        p->target_ = {target_.grid, at, clip};
        if (!clip.empty() || (p->options & ofBuffered)) p->draw();
        p->dirty_ = false;
        if (p->state & sfShadow) drawShadow(p);
    }
}

void Group::drawShadow(const View* p) {
    const uint8_t shadow = getColor(Role::Shadow);
    auto darken = [&](int x, int y) {
        if (const term::Cell* c = cellAt(x, y)) putCell(x, y, {c->ch, shadow});
    };
    const Rect r = p->getBounds();
    for (int y = r.a.y + 1; y <= r.b.y; ++y)
        for (int x = r.b.x; x < r.b.x + 2; ++x) darken(x, y);
    for (int x = r.a.x + 2; x < r.b.x; ++x) darken(x, r.b.y);
}

void Group::redraw() {
    bufferValid_ = false;
    dirty_ = true;
    for (View* p : subviews_) {
        if (auto* g = dynamic_cast<Group*>(p)) g->redraw();
        else p->dirty_ = true;  // NOLINT(clang-analyzer-core.NullDereference): a subview is never null
    }
    drawView();
}

void Group::handleEvent(Event& e) {
    View::handleEvent(e);
    if (e.what == evNothing) return;
    auto deliver = [&](View* p) {
        if (!p || indexOf(p) < 0) return;
        if ((p->state & sfDisabled) && (e.what & (evPositional | evFocused))) return;
        if (!(p->eventMask & e.what)) return;
        p->handleEvent(e);
    };
    if (e.what & evFocused) {
        // Both phases go front to back, newest view first: where two views answer to the same
        // hot key, the one inserted later has it (a dialog's buttons, inserted after the labels
        // of its fields).
        const auto copy = subviews_;
        phase_ = PreProcess;
        for (auto r = copy.rbegin(); r != copy.rend(); ++r) {
            if (e.what == evNothing) break;
            if ((*r)->options & ofPreProcess) deliver(*r);
        }
        phase_ = Focused;
        if (e.what != evNothing) deliver(current_);
        phase_ = PostProcess;
        for (auto r = copy.rbegin(); r != copy.rend(); ++r) {
            if (e.what == evNothing) break;
            if (indexOf(*r) >= 0 && ((*r)->options & ofPostProcess)) deliver(*r);
        }
        phase_ = Focused;
    } else if (e.what & evPositional) {
        for (auto r = subviews_.rbegin(); r != subviews_.rend(); ++r) {
            View* p = *r;
            if ((p->state & sfVisible) && p->containsMouse(e)) {
                deliver(p);
                break;
            }
        }
    } else {
        const auto copy = subviews_;
        for (View* p : copy) {
            if (e.what == evNothing) break;
            deliver(p);
        }
    }
}

uint16_t Group::execute() {
    Application* app = CurrentApplication();
    do {
        endState_ = 0;
        do {
            Event e;
            getEvent(e);
            handleEvent(e);
            if (e.what != evNothing) eventError(e);
            // A scripted run whose input has ended leaves every modal view as Esc would; so does
            // a view taken off the tree, which no input reaches any more.
            if (endState_ == 0 && ((app && app->inputEnded()) || !inApplication())) endState_ = cmCancel;
        } while (endState_ == 0);
    } while (!valid(endState_) && !(app && app->inputEnded()) && inApplication());
    return endState_;
}

uint16_t Group::execView(View* p) {
    if (!p) return cmCancel;
    const uint16_t savedOptions = p->options;
    Group* savedOwner = p->owner;
    View* savedCurrent = current_;
    const CommandSet savedCommands = getCommands();
    p->options &= static_cast<uint16_t>(~ofSelectable);
    p->setState(sfModal, true);
    if (!savedOwner) insert(p);
    setCurrent(p, EnterSelect);
    uint16_t result = cmCancel;
    {
        Application::ModalLoop loop(p);
        result = p->execute();
    }
    // The focus goes back before the view leaves, so that no other view is picked meanwhile.
    const bool currentGone = savedCurrent && indexOf(savedCurrent) < 0;
    if (currentGone) savedCurrent = nullptr;
    setCurrent(savedCurrent, LeaveSelect);
    if (!savedOwner) remove(p);
    if (currentGone && !current_) selectNext(false);
    p->setState(sfModal, false);
    p->options = savedOptions;
    setCommands(savedCommands);
    return result;
}

void Group::endModal(uint16_t command) {
    if (state & sfModal) endState_ = command;
    else View::endModal(command);
}

void Group::eventError(Event& e) {
    if (owner) owner->eventError(e);
}

bool Group::valid(uint16_t command) {
    if (command == cmReleasedFocus) return !current_ || current_->valid(command);
    const auto copy = subviews_;
    for (View* p : copy)
        if (indexOf(p) >= 0 && !p->valid(command)) return false;
    return true;
}

uint16_t Group::getHelpCtx() const {
    uint16_t h = current_ ? current_->getHelpCtx() : hcNoContext;
    if (h == hcNoContext) h = View::getHelpCtx();
    return h;
}

void Group::awaken() {
    forEach([](View* p) { p->awaken(); });
}

std::size_t Group::dataSize() const {
    std::size_t n = 0;
    for (View* p : subviews_) n += p->dataSize();
    return n;
}

void Group::getData(void* rec) const {
    auto* out = static_cast<uint8_t*>(rec);
    for (View* p : subviews_) {
        p->getData(out);
        out += p->dataSize();
    }
}

void Group::setData(const void* rec) {
    const auto* in = static_cast<const uint8_t*>(rec);
    for (View* p : subviews_) {
        p->setData(in);
        in += p->dataSize();
    }
}

}  // namespace ui
