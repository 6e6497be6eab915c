// The view: a rectangle of the screen that draws itself and answers events.
//
// Every visible thing of the desks is a view in one tree: the application holds the desktop,
// the menu bar and the status line; the desktop holds windows; windows hold controls. A view
// knows its owner (the group it lies in), its origin in the owner, its size, its cursor, its
// state and option bits, how it follows a resize of its owner (grow mode), how it may be dragged
// (drag mode), its help context and which events it wants (event mask).
//
// Drawing: `draw` writes the view's cells through the write calls below. It runs only inside
// the screen pass of the event loop, which repaints what `drawView` marked, back to front, into
// the screen grid or into the off-screen buffer of a buffered group; cells stay cp866 there and
// the display backend translates them once (`ScreenXlat`) on their way to the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/services/streamable.h"
#include "platform/terminal/backend.h"
#include "platform/views/commands.h"
#include "platform/views/drawbuffer.h"
#include "platform/views/event.h"
#include "platform/views/geometry.h"
#include "platform/views/palette.h"

namespace ui {

class Group;

enum StateFlags : uint16_t {
    sfVisible = 0x0001,
    sfCursorVis = 0x0002,
    sfCursorIns = 0x0004,
    sfShadow = 0x0008,
    sfActive = 0x0010,
    sfSelected = 0x0020,
    sfFocused = 0x0040,
    sfDragging = 0x0080,
    sfDisabled = 0x0100,
    sfModal = 0x0200,
    sfExposed = 0x0800,
};

enum OptionFlags : uint16_t {
    ofSelectable = 0x0001,
    ofTopSelect = 0x0002,
    ofFirstClick = 0x0004,
    ofFramed = 0x0008,
    ofPreProcess = 0x0010,
    ofPostProcess = 0x0020,
    ofBuffered = 0x0040,
    ofTileable = 0x0080,
    ofCenterX = 0x0100,
    ofCenterY = 0x0200,
    ofCentered = 0x0300,
    ofValidate = 0x0400,
};

enum GrowFlags : uint8_t {
    gfGrowLoX = 0x01,
    gfGrowLoY = 0x02,
    gfGrowHiX = 0x04,
    gfGrowHiY = 0x08,
    gfGrowAll = 0x0F,
    gfGrowRel = 0x10,
};

enum DragFlags : uint8_t {
    dmDragMove = 0x01,
    dmDragGrow = 0x02,
    dmLimitLoX = 0x10,
    dmLimitLoY = 0x20,
    dmLimitHiX = 0x40,
    dmLimitHiY = 0x80,
    dmLimitAll = 0xF0,
};

inline constexpr uint16_t hcNoContext = 0, hcDragging = 1;

// Where the screen pass lets a view write: a grid, where the view's (0, 0) lies in it, and the
// part of the grid the view may touch.
struct DrawTarget {
    term::CellGrid* grid = nullptr;
    Point origin;
    Rect clip;
};

class View : public svc::Streamable {
public:
    static constexpr uint16_t kStreamId = 1;
    explicit View(const Rect& bounds);
    explicit View(svc::StreamableInit) : View(Rect()) {}
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Group* owner = nullptr;
    Point origin;
    Point size;
    Point cursor;
    uint16_t state = sfVisible;
    uint16_t options = 0;
    uint16_t eventMask = evMouseDown | evKeyDown | evCommand;
    uint8_t growMode = 0;
    uint8_t dragMode = dmLimitLoY;
    uint16_t helpCtx = hcNoContext;
    // How messages name this field when no label does (cp866); see FieldName.
    std::string fieldName;

    // ---- geometry ----
    Rect getBounds() const { return {origin, origin + size}; }
    Rect getExtent() const { return {{0, 0}, size}; }
    // Where the view lies if its owner's size changes by delta (grow mode).
    void calcBounds(Rect& bounds, Point delta) const;
    // Where `base`, taken while the owner was of size `from`, lies by a grow mode when the owner
    // is of size `to`; not limited to the view's size limits.
    static Rect grownBounds(uint8_t growMode, Rect base, Point from, Point to);
    virtual void changeBounds(const Rect& bounds);
    virtual void sizeLimits(Point& min, Point& max) const;
    // Sets the bounds within the size limits and redraws.
    void locate(Rect bounds);
    void setBounds(const Rect& bounds);
    void moveTo(int x, int y);
    Point makeGlobal(Point p) const;
    Point makeLocal(Point p) const;
    bool mouseInView(Point screenPoint) const;
    bool containsMouse(const Event& e) const { return mouseInView(e.mouse.where); }

    // ---- state ----
    virtual void setState(uint16_t flags, bool enable);
    bool getState(uint16_t flags) const { return (state & flags) == flags; }
    void show();
    void hide();
    void select();
    // Moves the focus here; false when the view now in focus refuses to let it go.
    bool focus();
    virtual void awaken() {}

    // ---- cursor ----
    void setCursor(int x, int y);
    void showCursor() { setState(sfCursorVis, true); }

    // ---- drawing ----
    virtual void draw();
    // Marks the view for repainting at the next screen pass.
    void drawView();
    uint8_t getColor(Role role) const;
    virtual PaletteKind paletteKind() const;
    void writeBuf(int x, int y, int w, int h, const term::Cell* cells);
    void writeLine(int x, int y, int w, int h, const DrawBuffer& b);
    void writeStr(int x, int y, std::string_view s, uint8_t attr);
    // Writes a cell as it stands; outside the view or its target nothing happens.
    void putCell(int x, int y, term::Cell c);
    // The part of a w × h block written at local (x, y) that can reach the target, in offsets
    // into the block (empty when nothing can).
    Rect reachable(int x, int y, int w, int h) const;
    const term::Cell* cellAt(int x, int y) const;  // what the target holds there, or null

    // ---- events ----
    virtual void handleEvent(Event& e);
    void clearEvent(Event& e);
    virtual void getEvent(Event& e);
    // Whether the view still stands in the running application's tree (always, with no
    // application running). A loop that waits for input for a view ends once the view is taken
    // off (a window closed by a task while it was dragged): no input would ever reach it.
    bool inApplication() const;
    virtual void putEvent(const Event& e);
    // Waits for the next mouse event of the mask; false on release (or when input ended).
    bool mouseEvent(Event& e, uint16_t mask);
    virtual uint16_t execute();
    virtual void endModal(uint16_t command);
    virtual bool valid(uint16_t command);
    virtual uint16_t getHelpCtx() const;

    // ---- data records (dialog data) ----
    virtual std::size_t dataSize() const { return 0; }
    virtual void getData(void* rec) const;
    virtual void setData(const void* rec);

    // ---- object streams (the layout is in viewstream.cpp) ----
    // A type that is stored has its own identifier and calls its base's write and read first;
    // a type that registers none is stored as its nearest registered base.
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    // ---- dragging by mouse or keyboard ----
    void dragView(Event& e, uint8_t mode, Rect limits, Point minSize, Point maxSize);

    // ---- the enabled commands (one set for the whole program) ----
    static bool commandEnabled(uint16_t cmd);
    static void enableCommand(uint16_t cmd);
    static void disableCommand(uint16_t cmd);
    static void enableCommands(std::initializer_list<uint16_t> cmds);
    static void disableCommands(std::initializer_list<uint16_t> cmds);
    static const CommandSet& getCommands();
    static void setCommands(const CommandSet& set);
    static bool commandSetChanged;

    // The screen pass sets the target before it calls draw.
    DrawTarget target_;
    bool dirty_ = true;

    View* topView();  // the innermost modal view above this one

protected:
    void moveGrow(Point p, Point s, const Rect& limits, Point minSize, Point maxSize, uint8_t mode);

private:
    static CommandSet& commands();
};

// Sends an event straight to a view's handler; returns the view that cleared it (the infoPtr
// the handler left), or null when nobody used it.
void* SendMessage(View* receiver, uint16_t what, uint16_t command, void* info);

}  // namespace ui
