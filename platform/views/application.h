// The application: the view at the root of the tree, owner of the screen, and the one event
// loop of the program.
//
// The loop (`getEvent`, then the handler of the modal view) takes a pending event first, then
// what the display backend brings (mouse actions and key words, characters 80h+ through
// `KeyXlat`), then the Alt tap, and when nothing came it runs the idle step (where the
// cooperative tasks take their steps) and repaints the screen. The application's `filterEvent` sees each event first;
// then the status line sees every key, in every modal loop, and turns its keys into commands. Events go to the modal
// view (the application itself, or the dialog or menu running modally); focused events travel from it down the chain of
// current views; commands that nobody used end at the application, which drops them.
//
// The layout is built by overridable steps, each given the whole screen area: the desktop, the
// status line and the menu bar. A desk that needs other rows (a title row, indicators) places its
// views in its own steps or after `init`; a resize moves everything by grow modes.
#pragma once

#include <functional>
#include <vector>

#include "platform/terminal/backend.h"
#include "platform/views/group.h"

namespace ui {

class Desktop;
class Dialog;
class MenuBar;
class StatusLine;
class Window;

class Application;
Application* CurrentApplication();

class Application : public Group {
public:
    explicit Application(term::Backend& backend);
    ~Application() override;

    // Builds the desktop, the status line and the menu bar through the init steps below. Call it
    // from the most derived constructor (so that its steps are the ones used), or let `run` do it.
    void init();
    // Runs the event loop until the quit command is accepted; returns the ending command.
    uint16_t run();

    term::Backend& backend() { return backend_; }
    bool monochrome() const { return backend_.monochrome(); }
    const term::CellGrid& screen() const { return screen_; }

    Desktop* desktop = nullptr;
    MenuBar* menuBar = nullptr;
    StatusLine* statusLine = nullptr;

    // ---- the overridable layout steps; `extent` is the whole screen area ----
    virtual Desktop* initDesktop(Rect extent);        // rows 1 to H-2
    virtual MenuBar* initMenuBar(Rect extent);        // row 0
    virtual StatusLine* initStatusLine(Rect extent);  // row H-1

    // ---- the event loop ----
    // Fetches the next event (see above). Every loop fetches through here, so an override that
    // works on the event after this one returns (the desks' help key) sees every event of every
    // loop, after the status line has turned its keys into commands.
    void getEvent(Event& e) override;
    // A character typed or pasted that cp866 lacks (kb::NoCp866Char): refused, and the status
    // line names the field that would have taken it.
    void refuseCharacter(Event& e);
    // Sees each event getEvent fetched, as it came, before the status line does: a desk that
    // drops input (presses of the right or middle button) clears it here, so that no view, the
    // status line included, acts on it. The base keeps every event.
    virtual void filterEvent(Event& e) { (void)e; }
    void putEvent(const Event& e) override;
    bool hasPendingEvent() const { return pending_.what != evNothing; }
    void handleEvent(Event& e) override;
    void eventError(Event& e) override;
    // One turn of the loop at the top level: an event fetched and handed on.
    void handleNext();
    // The idle step, run when no input waits: the status line follows the help context, tile
    // and cascade follow the desktop, one step of the program's cooperative tasks runs
    // (svc::TaskScheduler::global()), and a changed command set is announced. The wait that
    // follows it is 0 while a task has more to do.
    virtual void idle();
    uint16_t getHelpCtx() const override;

    // ---- the screen ----
    void draw() override;
    // The screen pass: repaints what was marked and hands the picture to the backend.
    void flushScreen();
    // The screen changed size: everything is laid out again by grow modes and drawn anew.
    void setScreenSize(int width, int height);
    void tile();
    void cascade();
    // Hands the terminal to an outside program (the last picture stays on view) and takes it
    // back, laid out for the size it has then and painted anew.
    void suspend();
    void resume();

    // ---- views made on request ----
    // Checks a new view before it is inserted: null (it could not be made), the low-memory
    // reserve, then its own valid(cmValid). A refused view is deleted and null returned; for
    // null and on low memory outOfMemory() runs.
    View* validView(View* p);
    virtual void outOfMemory() {}
    // A session-ending signal came (term/rescue.h): the desk writes what it holds unsaved beside
    // its files, with no questions and no screen. The loop ends the process right after.
    virtual void rescue() {}
    // Where every loop that waits for input sees a recorded session-ending signal: the desk's
    // rescue, then the end of the process by the signal. Nothing while none is recorded.
    void actOnRescueSignal();
    // Validates a window and inserts it into the desktop as the front window.
    Window* insertWindow(Window* w);
    // Puts a desktop (one read from a stream) in the place of the current one, which is
    // destroyed with its windows. It takes the current one's bounds, options and grow mode, is
    // visible and enabled, and its windows keep within its bounds as they do when the terminal
    // is resized.
    void replaceDesktop(Desktop* d);
    // Validates a dialog, loads its data record, runs it modally on the desktop, reads the
    // record back unless it was cancelled, deletes it and returns the ending command (cancel when
    // it could not be made).
    uint16_t executeDialog(Dialog* d, void* data);

    // Takes a view off its owner now and deletes it before the next event is fetched (for views
    // that close themselves from inside their own handlers).
    void deleteLater(View* p);
    // Deletes now the views given to deleteLater (getEvent does it first thing).
    void deleteDeferred();

    // ---- the critical-error line ----
    // Shows the message of a critical error (code 0-15, drive number 0 = A) on the bottom line
    // and waits for Enter (0, retry) or Esc (1, abandon).
    int systemError(int code, int drive);
    bool sysErrorsFailSilently = false;

    // ---- scripted runs (the test driver) ----
    // Called when the loop has nothing to do and would wait; returns false when no more input
    // will come, which ends every modal loop as Esc would.
    std::function<bool()> starvedHook;
    bool inputEnded() const { return inputEnded_; }
    // Marks a loop that waits for input of its own (a modal view, dragging, tracking a button,
    // the critical-error line) for as long as it lives. Its view, given to deleteLater
    // meanwhile, is deleted only once the loop has ended and its frames are left.
    struct ModalLoop {
        explicit ModalLoop(View* view = nullptr) : app(CurrentApplication()), view(view) {
            if (!app) return;
            ++app->execDepth;
            if (view) app->busy_.push_back(view);
        }
        ~ModalLoop() {
            if (!app) return;
            --app->execDepth;
            if (view) app->busy_.pop_back();
        }
        ModalLoop(const ModalLoop&) = delete;
        ModalLoop& operator=(const ModalLoop&) = delete;
        Application* app;
        View* view;
    };
    void resetInputEnded() { inputEnded_ = false; }
    int execDepth = 0;

protected:
    // A backend input as an event; resizes, redraws and Alt taps are taken care of here and
    // give no event.
    bool pollInput(Event& e, int timeoutMs);
    bool takeAltTap(Event& e);
    int idleWaitMs = 100;

private:
    void placeCursor(int& x, int& y, term::CursorShape& shape) const;

    term::Backend& backend_;
    term::CellGrid screen_;
    Event pending_;
    bool initialized_ = false;
    bool inputEnded_ = false;
    int lastCursorX_ = -1, lastCursorY_ = -1;
    term::CursorShape lastShape_ = term::CursorShape::Hidden;
    std::vector<View*> doomed_;
    std::vector<View*> busy_;  // the views of the loops running now, innermost last
    Application* previous_ = nullptr;
};

// The running application (null when there is none).
Application* CurrentApplication();
// Application::deleteLater of the running application; without one the view is deleted now.
void DeleteLater(View* p);

}  // namespace ui
