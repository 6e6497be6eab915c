// Menus: the menu bar, its pull-down boxes and their submenus.
//
// An item's name marks its hot letter with "&"; the letter answers typed plainly while the menu
// is open and with Alt (on the bar) at any time, by key position (`HotKeyChar`), so a Russian
// and a Latin letter on the same key are the same hot letter. An item may carry an accelerator
// key, with the text shown at the right of the item, and a help context. An item whose command is
// disabled shows grey and cannot be chosen. A choice is sent as a command event once the menu
// has closed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

namespace ui {

struct Menu;

struct MenuItem {
    std::string name;  // cp866, "&" before the hot letter; empty for a separator line
    uint16_t command = 0;
    uint16_t keyCode = 0;
    uint16_t helpCtx = hcNoContext;
    std::string keyText;  // shown at the right, e.g. "Alt+X"
    std::shared_ptr<Menu> submenu;
    bool disabled = false;

    bool isSeparator() const { return name.empty() && !submenu; }
    bool enabled() const;
};

struct Menu {
    std::vector<MenuItem> items;
    int defaultIndex = 0;
};

MenuItem MakeMenuItem(std::string_view name, uint16_t command, uint16_t keyCode = 0, uint16_t helpCtx = hcNoContext,
                      std::string_view keyText = {});
MenuItem SubMenu(std::string_view name, uint16_t helpCtx, std::vector<MenuItem> items);
MenuItem SeparatorLine();
std::shared_ptr<Menu> MakeMenu(std::vector<MenuItem> items);

class MenuView : public View {
public:
    MenuView(const Rect& bounds, std::shared_ptr<Menu> menu);

    std::shared_ptr<Menu> menu;
    int current = -1;  // highlighted item, -1 none

    const MenuItem* currentItem() const;
    // The first enabled item whose hot letter is the key of `ch`; -1 if none.
    int findHotLetter(uint8_t ch) const;
    // An item of the whole tree with this accelerator key.
    const MenuItem* findAccelerator(uint16_t keyCode) const;
    // The next item that can be highlighted (not a separator), wrapping; -1 if none.
    int step(int from, int direction) const;
    uint16_t getHelpCtx() const override;
};

class MenuBox : public MenuView {
public:
    MenuBox(const Rect& bounds, std::shared_ptr<Menu> menu, MenuView* parent);
    void draw() override;
    // The bounds a box needs for a menu, with its top left corner at `at`.
    static Rect boundsFor(const Menu& menu, Point at);
    int itemAtRow(int y) const;  // local row to item index, -1 outside the items
    MenuView* parent;
};

class MenuBar : public MenuView {
public:
    MenuBar(const Rect& bounds, std::shared_ptr<Menu> menu);
    void draw() override;
    void handleEvent(Event& e) override;
    uint16_t execute() override;
    uint16_t getHelpCtx() const override;

    int itemX(int i) const;  // local column where item i starts
    int itemAtColumn(int x) const;
    bool active() const { return inSession_; }

private:
    void runSession(int item, bool openBox);
    bool openBoxFor(MenuView* from);
    void closeBoxesAbove(std::size_t keep);
    MenuView* viewAt(Point screenPoint) const;

    // The steps of the open menu's session (execute), each for the event that calls for it.
    void sessionKey(const KeyEvent& key);
    void sessionMouse(const Event& e);    // a press, or a move with the left button held
    void sessionRelease(const Event& e);  // the button let go
    void sessionCommand(const Event& e);  // a command from the status line
    // The innermost open box, or the bar when no box is open.
    MenuView* innermost();
    // Highlights `item` of `v` (no change for -1) and redraws `v`.
    void highlight(MenuView* v, int item);
    // The highlighted item of `v`: opens its box, or ends the session with its command.
    void choose(MenuView* v);
    // Left or Right on the bar; an open box follows the highlight.
    void moveOnBar(int direction);
    // Ends the session with this command (0: nothing chosen).
    void finish(uint16_t command);

    bool inSession_ = false;
    bool openOnStart_ = false;
    bool done_ = false;
    uint16_t result_ = 0;
    std::vector<MenuBox*> boxes_;
};

}  // namespace ui
