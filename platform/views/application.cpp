/*
 * Holds the root of the view tree, the event loop and the character grid shown on the terminal.
 * getEvent supplies events one at a time, from a pushed-back event, the backend or an Alt tap, and
 * does idle work and repainting only when none is ready. Handlers change views and mark the screen
 * dirty; flushScreen later draws the whole tree into screen_ and hands it to the backend. Views
 * given up during handling wait in doomed_ until a later getEvent frees them. init must run before
 * anything is shown, and nested applications must end in reverse order of creation.
 */
#include "platform/views/application.h"

#include <algorithm>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "platform/services/formatstr.h"
#include "platform/services/tasks.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/rescue.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/hotkeys.h"
#include "platform/views/memory.h"
#include "platform/views/menus.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "platform/views/statusline.h"
#include "platform/views/texts.h"
#include "platform/views/window.h"

namespace ui {
namespace {
// Set by the constructor and put back to the former value by the destructor; null while no
// application exists.
Application* theApplication = nullptr;
}

Application* CurrentApplication() { return theApplication; }

// Without an application there is no event loop to empty the deferred list, so the view leaves its
// owner and is freed on the spot. Callers must treat p as gone in both cases.
void DeleteLater(View* p) {
    if (!p) return;
    if (theApplication) theApplication->deleteLater(p);
    else {
        if (p->owner) p->owner->remove(p);
        delete p;
    }
}

Application::Application(term::Backend& backend)
    : Group(Rect(0, 0, backend.width(), backend.height())), backend_(backend), previous_(theApplication) {
    // previous_ was filled in the initializer list, before this line overwrites the pointer it
    // copies.
    theApplication = this;
    // The root has no owner to show, select or focus it, so it gives itself these states directly.
    state |= sfVisible | sfSelected | sfFocused | sfModal | sfActive;
    options = 0;
    screen_.resize(size.x, size.y);
    SafetyPool::install(SafetyPool::size());
}

Application::~Application() {
    // Deferred views have already left their owners, so the loop over the subviews below would not
    // reach them.
    deleteDeferred();
    // The hook set by init captures this object. It is passed back to the earlier application, or
    // cleared, before the views go, so that no redraw request reaches an object being destroyed.
    if (Application* before = previous_) core::ScreenRedrawHook = [before] { before->redraw(); };
    else core::ScreenRedrawHook = nullptr;
    // The views go before the pointer to the application does: their destructors may ask for it.
    while (!subviews().empty()) destroy(last());
    theApplication = previous_;
}

void Application::init() {
    // A second call does nothing, so run may follow an explicit init.
    if (initialized_) return;
    initialized_ = true;
    // The windows enable these while one of them is selected; tile and cascade wait for a
    // tileable window.
    disableCommands({cmZoom, cmClose, cmResize, cmNext, cmPrev, cmTile, cmCascade});
    const Rect r = getExtent();
    // Each of the three makers gets its own copy of the full extent and trims it to its rows. A
    // maker may return null, and the rest of the class checks for that.
    desktop = initDesktop(r);
    if (desktop) insert(desktop);
    statusLine = initStatusLine(r);
    if (statusLine) insert(statusLine);
    menuBar = initMenuBar(r);
    if (menuBar) insert(menuBar);
    // takeAltTap reads a current menu bar as a menu in use, so the desktop has to be the current
    // view from the start.
    if (desktop) setCurrent(desktop, NormalSelect);
    core::ScreenRedrawHook = [this] { redraw(); };
    core::ApplyCyrillicSettings();
    redraw();
}

Desktop* Application::initDesktop(Rect r) {
    // The bottom edge is exclusive: on a 25-row screen the desktop gets a.y = 1 and b.y = 24, that
    // is rows 1 to 23, leaving row 0 to the menu and row 24 to the status line.
    r.a.y += 1;
    r.b.y -= 1;
    return new Desktop(r);
}

MenuBar* Application::initMenuBar(Rect r) {
    r.b.y = r.a.y + 1;
    return new MenuBar(r, MakeMenu({}));
}

StatusLine* Application::initStatusLine(Rect r) {
    r.a.y = r.b.y - 1;
    StatusDef def;
    // Only the first item has a text; the others just tie a key to a command. getEvent offers
    // every key to the status line first, which is what makes these keys work.
    def.items = {
        MakeStatusItem("~Alt-X~ Выход"_cp, term::KeyCodeByName("Alt+X").value_or(0), cmQuit),
        MakeStatusItem({}, term::FunctionKey(10, 0), cmMenu),
        MakeStatusItem({}, term::FunctionKey(3, term::kAltShift), cmClose),
        MakeStatusItem({}, term::FunctionKey(5, 0), cmZoom),
        MakeStatusItem({}, term::FunctionKey(5, term::kCtrlShift), cmResize),
        MakeStatusItem({}, term::FunctionKey(6, 0), cmNext),
        MakeStatusItem({}, term::FunctionKey(6, term::kLeftShift), cmPrev),
    };
    return new StatusLine(r, {def});
}

uint16_t Application::run() {
    init();
    // getEvent paints only when no input is ready, so the first picture is shown here even if keys
    // were typed ahead.
    flushScreen();
    return execute();
}

// ---- the event loop ----

bool Application::pollInput(Event& e, int timeoutMs) {
    // Returns true only for a key or mouse event. Resizes, Alt taps and redraw requests are dealt
    // with here, and the loop goes on to the next input.
    term::Input in;
    while (backend_.poll(in, timeoutMs)) {
        // Only the first poll may wait. After a resize or an Alt tap the function returns as soon
        // as the queue is empty, so the caller can repaint or act on the tap without sitting out
        // the timeout again.
        timeoutMs = 0;
        switch (in.kind) {
            case term::Input::Key: {
                e = Event::keyDown(in.keyCode, in.shift);
                const uint8_t ch = static_cast<uint8_t>(in.keyCode & 0xFF);
                // The low byte is the character, the high byte the key. A character from 80h up
                // goes through the translation table while the key stays: 3088h keeps 30h and
                // takes its low byte from KeyXlat[8].
                if (ch >= 0x80) e.key.keyCode = static_cast<uint16_t>((in.keyCode & 0xFF00) | core::KeyXlat[ch - 0x80]);
                return true;
            }
            case term::Input::Mouse: {
                e = Event{};
                switch (in.mouse.kind) {
                    case term::MouseInput::Down: e.what = evMouseDown; break;
                    case term::MouseInput::Up: e.what = evMouseUp; break;
                    case term::MouseInput::Move: e.what = evMouseMove; break;
                    case term::MouseInput::AutoRepeat: e.what = evMouseAuto; break;
                    case term::MouseInput::WheelUp:
                        e.what = evMouseWheel;
                        e.mouse.wheel = -1;
                        break;
                    case term::MouseInput::WheelDown:
                        e.what = evMouseWheel;
                        e.mouse.wheel = 1;
                        break;
                }
                e.mouse.where = {in.mouse.x, in.mouse.y};
                e.mouse.buttons = in.mouse.buttons;
                e.mouse.doubleClick = in.mouse.doubleClick;
                e.mouse.shift = in.mouse.shift;
                return true;
            }
            case term::Input::Resize: setScreenSize(backend_.width(), backend_.height()); break;
            case term::Input::AltTap: ModifierTapLatch |= term::kAltShift; break;
            case term::Input::Redraw: redraw(); break;
        }
    }
    return false;
}

bool Application::takeAltTap(Event& e) {
    if (!(ModifierTapLatch & term::kAltShift)) return false;
    // Clearing the latch makes one event of a tap; several taps latched before this call also
    // count as one.
    ModifierTapLatch &= static_cast<uint8_t>(~term::kAltShift);
    if (menuBar && current() == menuBar) e = Event::keyDown(term::kb::Esc);
    else e = Event::command(cmMenu, this);
    return true;
}

void Application::getEvent(Event& e) {
    // Every loop, modal or not, fetches here: a hang-up is acted on wherever the desk stands.
    actOnRescueSignal();
    // By now the handler that gave the view up has usually returned; deleteDeferred holds back the
    // views whose loops are still running.
    deleteDeferred();
    // A pushed-back event goes ahead of new input, but still passes through filterEvent and the
    // status line below.
    if (pending_.what != evNothing) {
        e = pending_;
        pending_ = Event{};
    } else if (!pollInput(e, 0) && !takeAltTap(e)) {
        // Reached only when no input is waiting, so a burst of keys is handled in full and painted
        // once at its end.
        idle();
        flushScreen();
        // While a task has more to do, the wait only looks for input: a print would otherwise go
        // on at one step per wait.
        const int waitMs = svc::TaskScheduler::global().hasWork() ? 0 : idleWaitMs;
        if (!pollInput(e, waitMs) && !takeAltTap(e)) {
            e = Event{};
            // The hook is asked only after the wait brought nothing; its false answer marks the
            // input as ended. With no hook set, waiting simply goes on.
            if (starvedHook && !starvedHook()) inputEnded_ = true;
        }
    }
    if (e.what != evNothing) filterEvent(e);
    // The status line sees keys before the view tree does. As modal loops fetch here too, its keys
    // work inside dialogs as well.
    if (statusLine && (e.what == evKeyDown || (e.what == evMouseDown && statusLine->containsMouse(e))))
        statusLine->handleEvent(e);
    // The type is checked again because the status line may have used the event up.
    if (e.what == evKeyDown && e.key.keyCode == term::kb::NoCp866Char) refuseCharacter(e);
}

void Application::refuseCharacter(Event& e) {
    // The field with the cursor, deepest first: the one that would have taken the character.
    const View* field = this;
    while (const auto* g = dynamic_cast<const Group*>(field)) {
        if (!g->current()) break;
        field = g->current();
    }
    const std::string name = FieldName(field);
    const std::string text = name.empty() ? std::string("Такого знака нет в кодовой странице 866: он не записан."_cp)
                                          : "В поле ~"_cp.data() + name +
                                                "~ не записан знак, которого нет в кодовой странице 866."_cp.data();
    ShowStatusNotice(text);
    clearEvent(e);
}

// Called from getEvent and also from the loop in systemError, which polls the backend itself and
// would otherwise leave a signal unanswered until a key came.
void Application::actOnRescueSignal() {
    if (!term::PendingRescueSignal()) return;
    rescue();
    term::EndByRescueSignal();
}

// There is a single slot: a second event put before the next getEvent replaces the first.
void Application::putEvent(const Event& e) { pending_ = e; }

void Application::handleEvent(Event& e) {
    if (e.what == evKeyDown && desktop) {
        const uint8_t c = AltKeyChar(e.key.keyCode);
        if (c >= '0' && c <= '9') {
            // Alt and a digit asks the desktop for the window of that number, Alt+3 sending
            // infoLong 3. The key is used up only if some view clears the broadcast; otherwise it
            // goes on through the views like any other key.
            Event b = Event::command(cmSelectWindowNum, nullptr, evBroadcast);
            b.message.infoLong = c - '0';
            desktop->handleEvent(b);
            if (b.what == evNothing) {
                clearEvent(e);
                return;
            }
        }
    }
    // The views get the event first, so a command handled and cleared by one of them never reaches
    // the switch below.
    Group::handleEvent(e);
    if (e.what != evCommand) return;
    switch (e.message.command) {
        case cmQuit:
            endModal(cmQuit);
            clearEvent(e);
            break;
        case cmTile:
            tile();
            clearEvent(e);
            break;
        case cmCascade:
            cascade();
            clearEvent(e);
            break;
        default: break;
    }
}

// Whatever no view used ends here: a command is not passed on past the application.
void Application::eventError(Event&) {}

void Application::handleNext() {
    Event e;
    getEvent(e);
    handleEvent(e);
    if (e.what != evNothing) eventError(e);
}

void Application::idle() {
    if (statusLine) statusLine->update();
    if (desktop) {
        if (desktop->hasTileable()) enableCommands({cmTile, cmCascade});
        else disableCommands({cmTile, cmCascade});
    }
    // One step of one cooperative task (a print between its lines): the loop has nothing else
    // to do now, so tasks never run while an event waits.
    svc::TaskScheduler::global().runOneStep();
    if (commandSetChanged) {
        // Cleared before the broadcast, so that a change a receiver makes in answer is announced
        // on the next idle pass instead of being lost. Several changes between two passes share
        // one broadcast.
        commandSetChanged = false;
        SendMessage(this, evBroadcast, cmCommandSetChanged, nullptr);
    }
}

uint16_t Application::getHelpCtx() const { return Group::getHelpCtx(); }

void Application::tile() {
    if (desktop) desktop->tile(desktop->getExtent());
}

void Application::cascade() {
    if (desktop) desktop->cascade(desktop->getExtent());
}

// ---- the screen ----

void Application::draw() {
    // Cells that no view covers would otherwise keep the previous picture.
    for (int y = 0; y < screen_.height(); ++y)
        for (int x = 0; x < screen_.width(); ++x) screen_.at(x, y) = term::Cell{};
    Group::draw();
}

void Application::placeCursor(int& x, int& y, term::CursorShape& shape) const {
    x = 0;
    y = 0;
    shape = term::CursorShape::Hidden;
    const View* v = this;
    // Follows the current view down to the deepest one; a group with no current view ends the
    // walk.
    while (const auto* g = dynamic_cast<const Group*>(v)) {
        if (!g->current()) break;
        v = g->current();
    }
    if (v == this || !(v->state & sfCursorVis) || !(v->state & sfFocused)) return;
    // The position is carried outwards one owner at a time by adding each origin: cursor (3,1) in
    // a field at (10,5), in a dialog at (20,4), on a desktop at (0,1) becomes (13,6), (33,10) and
    // at last (33,11).
    Point p = v->cursor;
    // Visible only where neither the view's owners clip it nor a view in front covers it.
    for (const View* c = v; c->owner; c = c->owner) {
        if (!c->getExtent().contains(p)) return;
        const Point inOwner = p + c->origin;
        const auto& subs = c->owner->subviews();
        const int at = c->owner->indexOf(c);
        // Views later in the list lie in front, so only those after this one can hide the cursor.
        for (std::size_t i = static_cast<std::size_t>(at) + 1; i < subs.size(); ++i) {
            const View* front = subs[i];
            if ((front->state & sfVisible) && front->getBounds().contains(inOwner)) return;
        }
        p = inOwner;
    }
    if (!getExtent().contains(p)) return;
    x = p.x;
    y = p.y;
    shape = (v->state & sfCursorIns) ? term::CursorShape::Block : term::CursorShape::Underline;
}

void Application::flushScreen() {
    if (!initialized_) return;
    bool changed = false;
    // setScreenSize changes only the view's bounds; the cell buffer catches up here, and its new
    // contents must be drawn in full.
    if (screen_.width() != size.x || screen_.height() != size.y) {
        screen_.resize(size.x, size.y);
        dirty_ = true;
    }
    if (dirty_) {
        target_ = {&screen_, {0, 0}, getExtent()};
        draw();
        dirty_ = false;
        changed = true;
    }
    int cx, cy;
    term::CursorShape shape;
    placeCursor(cx, cy, shape);
    // A cursor that moved or changed shape is presented without drawing the views again.
    if (cx != lastCursorX_ || cy != lastCursorY_ || shape != lastShape_) changed = true;
    if (!changed) return;
    lastCursorX_ = cx;
    lastCursorY_ = cy;
    lastShape_ = shape;
    backend_.present(screen_, cx, cy, shape);
}

void Application::suspend() { backend_.suspend(); }

void Application::resume() {
    backend_.resume();
    setScreenSize(backend_.width(), backend_.height());
    // setScreenSize does nothing when the size is unchanged, so the repaint is asked for
    // separately.
    redraw();
    // placeCursor never yields column -1, so the next flushScreen is sure to present a frame.
    lastCursorX_ = -1;
    flushScreen();
}

void Application::setScreenSize(int width, int height) {
    // An equal size causes neither a repaint nor a cmScreenChanged broadcast.
    if (width == size.x && height == size.y) return;
    changeBounds(Rect(0, 0, width, height));
    redraw();
    SendMessage(this, evBroadcast, cmScreenChanged, nullptr);
}

// ---- views made on request ----

View* Application::validView(View* p) {
    if (!p) {
        // The view could not even be made.
        outOfMemory();
        return nullptr;
    }
    // When a check fails, the view is freed here, so a caller that gets null must not touch or
    // delete its pointer.
    if (SafetyPool::lowMemory()) {
        delete p;
        outOfMemory();
        return nullptr;
    }
    if (!p->valid(cmValid)) {
        delete p;
        return nullptr;
    }
    return p;
}

Window* Application::insertWindow(Window* w) {
    // The window belongs to this call from here on: it ends up on the desktop or, when null is
    // returned, has been deleted.
    if (!validView(w)) return nullptr;
    if (!desktop) {
        delete w;
        return nullptr;
    }
    desktop->insert(w);
    w->select();
    return w;
}

void Application::replaceDesktop(Desktop* d) {
    if (!d) return;
    // The view in front of the old desktop, behind which the new one goes.
    View* place = nullptr;
    if (desktop) {
        // Where it lies and how it behaves are the application's, whatever the stream said: only
        // what is on it comes from there.
        d->options = desktop->options;
        d->growMode = desktop->growMode;
        d->dragMode = desktop->dragMode;
        d->eventMask = desktop->eventMask;
        d->helpCtx = desktop->helpCtx;
        // Disabled and shadow flags from the incoming desktop are dropped and it is made visible;
        // its other state bits stay.
        d->state = static_cast<uint16_t>((d->state & ~(sfDisabled | sfShadow)) | sfVisible);
        d->changeBounds(desktop->getBounds());
        // The neighbour must be found before destroy takes the old desktop out of the list. If the
        // desktop was frontmost, place stays null.
        const int i = indexOf(desktop);
        if (i >= 0 && i + 1 < static_cast<int>(subviews().size())) place = subviews()[static_cast<std::size_t>(i) + 1];
        destroy(desktop);
    }
    desktop = d;
    insertBefore(d, place);
    setCurrent(d, NormalSelect);
    redraw();
}

uint16_t Application::executeDialog(Dialog* d, void* data) {
    // The dialog is deleted on every path, so the caller must not use d afterwards.
    if (!validView(d)) return cmCancel;
    if (!desktop) {
        delete d;
        return cmCancel;
    }
    if (data) d->setData(data);
    const uint16_t result = desktop->execView(d);
    // data is both input and output: the fields are filled from it before the dialog runs and
    // copied back unless the result is cmCancel, which leaves the caller's values untouched.
    if (result != cmCancel && data) d->getData(data);
    delete d;
    return result;
}

void Application::deleteLater(View* p) {
    if (!p) return;
    // The view leaves the tree at once, so it gets no more drawing or events from its owner, while
    // its memory stays valid for code still running in it.
    if (p->owner) p->owner->remove(p);
    // A view given up twice is listed once; a second entry would delete it twice.
    if (std::find(doomed_.begin(), doomed_.end(), p) == doomed_.end()) doomed_.push_back(p);
}

void Application::deleteDeferred() {
    // The list is moved out first, because a destructor may call deleteLater and add to doomed_
    // during the loop. Such views wait for the next call.
    auto doomed = std::move(doomed_);
    doomed_.clear();
    for (View* p : doomed) {
        // A view whose loop still runs (or that holds one) waits until the loop is left.
        const bool busy = std::any_of(busy_.begin(), busy_.end(), [p](const View* b) {
            for (const View* v = b; v; v = v->owner)
                if (v == p) return true;
            return false;
        });
        if (busy) doomed_.push_back(p);
        else delete p;
    }
}

// ---- the critical-error line ----

int Application::systemError(int code, int drive) {
    // The result is 0 only when Enter answers the message; Esc, ended input and the cases where
    // nothing can be shown give 1.
    if (sysErrorsFailSilently) return 1;
    // Codes outside 0 to 15 show message 14, which keeps the table index in range.
    if (code < 0 || code > 15) code = 14;
    // Taken from the cell buffer and not from the view's size, which may already differ after a
    // resize that has not been painted.
    const int W = screen_.width(), H = screen_.height();
    if (W <= 0 || H <= 0) return 1;
    const bool mono = monochrome();
    const uint8_t normal = mono ? 0x79 : 0x4F;
    const uint8_t hot = mono ? 0x70 : 0x4E;
    DrawBuffer line(W);
    line.moveChar(0, ' ', normal, W);
    // Drive 0 is A; numbers out of range are clamped, so 30 shows as Z.
    const char letter = static_cast<char>('A' + std::clamp(drive, 0, 25));
    line.moveStr(1, svc::FormatStr(texts::kCriticalErrors[static_cast<std::size_t>(code)], letter), normal);
    const int promptWidth = ShownLength(texts::kCriticalPrompt);
    // Right-aligned with one blank column at the edge: a 20-column prompt on an 80-column screen
    // starts at 59 and ends at 78. Written second, it covers the tail of a long message.
    line.moveCStr(W - 1 - promptWidth, texts::kCriticalPrompt, normal, hot);

    // The line is written straight into the cell buffer, past the view tree, so the row beneath is
    // kept to be put back.
    std::vector<term::Cell> saved(screen_.row(H - 1), screen_.row(H - 1) + W);
    std::copy(line.data(), line.data() + W, screen_.row(H - 1));
    backend_.present(screen_, 0, 0, term::CursorShape::Hidden);

    ModalLoop loop;
    // Keys typed before the message appeared do not answer it.
    term::Input in;
    while (backend_.poll(in, 0)) {
        if (in.kind == term::Input::Resize) setScreenSize(backend_.width(), backend_.height());
    }
    int result = 1;
    for (;;) {
        actOnRescueSignal();
        if (backend_.poll(in, idleWaitMs)) {
            if (in.kind != term::Input::Key) continue;
            if (in.keyCode == term::kb::Enter) {
                result = 0;
                break;
            }
            if (in.keyCode == term::kb::Esc) {
                result = 1;
                break;
            }
            continue;
        }
        // Ended input leaves the result at its initial 1, the same as Esc.
        if (starvedHook && !starvedHook()) {
            inputEnded_ = true;
            break;
        }
    }
    // The saved row fits only a buffer of the size it was taken from; with another size the redraw
    // alone restores the picture.
    if (screen_.width() == W && screen_.height() == H) std::copy(saved.begin(), saved.end(), screen_.row(H - 1));
    redraw();
    lastCursorX_ = -1;
    flushScreen();
    return result;
}

}  // namespace ui
