#include "platform/views/menus.h"

#include <algorithm>

#include "core/cyrillic.h"
#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/hotkeys.h"

namespace ui {

bool MenuItem::enabled() const {
    if (disabled || isSeparator()) return false;
    return submenu ? true : View::commandEnabled(command);
}

MenuItem MakeMenuItem(std::string_view name, uint16_t command, uint16_t keyCode, uint16_t helpCtx,
                      std::string_view keyText) {
    MenuItem m;
    m.name = name;
    m.command = command;
    m.keyCode = keyCode;
    m.helpCtx = helpCtx;
    m.keyText = keyText;
    return m;
}

MenuItem SubMenu(std::string_view name, uint16_t helpCtx, std::vector<MenuItem> items) {
    MenuItem m;
    m.name = name;
    m.helpCtx = helpCtx;
    m.submenu = MakeMenu(std::move(items));
    return m;
}

MenuItem SeparatorLine() { return MenuItem{}; }

std::shared_ptr<Menu> MakeMenu(std::vector<MenuItem> items) {
    auto m = std::make_shared<Menu>();
    m->items = std::move(items);
    return m;
}

// ---- MenuView ----

MenuView::MenuView(const Rect& bounds, std::shared_ptr<Menu> m) : View(bounds), menu(std::move(m)) {
    eventMask |= evBroadcast;
}

const MenuItem* MenuView::currentItem() const {
    if (!menu || current < 0 || current >= static_cast<int>(menu->items.size())) return nullptr;
    return &menu->items[static_cast<std::size_t>(current)];
}

int MenuView::findHotLetter(uint8_t ch) const {
    const uint8_t key = HotKeyChar(ch);
    if (!menu || key == 0) return -1;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& it = menu->items[i];
        if (it.enabled() && LabelHotKey(it.name) == key) return static_cast<int>(i);
    }
    return -1;
}

static const MenuItem* AcceleratorIn(const Menu& m, uint16_t keyCode) {
    for (const MenuItem& it : m.items) {
        if (it.submenu) {
            if (const MenuItem* found = AcceleratorIn(*it.submenu, keyCode)) return found;
        } else if (!it.isSeparator() && it.keyCode != 0 && it.keyCode == keyCode) {
            return &it;
        }
    }
    return nullptr;
}

const MenuItem* MenuView::findAccelerator(uint16_t keyCode) const {
    return menu && keyCode ? AcceleratorIn(*menu, keyCode) : nullptr;
}

int MenuView::step(int from, int direction) const {
    if (!menu || menu->items.empty()) return -1;
    const int n = static_cast<int>(menu->items.size());
    int i = from;
    for (int k = 0; k < n; ++k) {
        i = ((i + direction) % n + n) % n;
        if (!menu->items[static_cast<std::size_t>(i)].isSeparator()) return i;
    }
    return -1;
}

uint16_t MenuView::getHelpCtx() const {
    const MenuItem* it = currentItem();
    return it ? it->helpCtx : helpCtx;
}

// ---- MenuBox ----

MenuBox::MenuBox(const Rect& bounds, std::shared_ptr<Menu> m, MenuView* parent_)
    : MenuView(bounds, std::move(m)), parent(parent_) {
    state |= sfShadow;
}

Rect MenuBox::boundsFor(const Menu& menu, Point at) {
    int inner = 10;
    for (const MenuItem& it : menu.items) {
        if (it.isSeparator()) continue;
        int w = ShownLength(it.name);
        if (!it.keyText.empty()) w += 2 + ShownLength(it.keyText);
        if (it.submenu) w += 2;
        inner = std::max(inner, w);
    }
    return Rect(at, at + Point{inner + 6, static_cast<int>(menu.items.size()) + 2});
}

int MenuBox::itemAtRow(int y) const {
    const int i = y - 1;
    if (!menu || i < 0 || i >= static_cast<int>(menu->items.size())) return -1;
    return i;
}

void MenuBox::draw() {
    const uint8_t normal = getColor(Role::MenuNormal);
    const int W = size.x;
    DrawBuffer b(W);
    b.moveChar(0, 0xC4, normal, W);
    b.putChar(0, 0xDA);
    b.putChar(W - 1, 0xBF);
    writeLine(0, 0, W, 1, b);
    for (std::size_t i = 0; menu && i < menu->items.size(); ++i) {
        const MenuItem& it = menu->items[i];
        DrawBuffer row(W);
        if (it.isSeparator()) {
            row.moveChar(0, 0xC4, normal, W);
            row.putChar(0, 0xC3);
            row.putChar(W - 1, 0xB4);
        } else {
            const bool selected = static_cast<int>(i) == current;
            const bool on = it.enabled();
            const uint8_t text = selected ? getColor(on ? Role::MenuSelected : Role::MenuSelectedDisabled)
                                          : getColor(on ? Role::MenuNormal : Role::MenuDisabled);
            const uint8_t hot = !on ? text : getColor(selected ? Role::MenuSelectedHot : Role::MenuHot);
            row.moveChar(0, ' ', text, W);
            row.moveChar(0, 0xB3, normal, 1);
            row.moveChar(W - 1, 0xB3, normal, 1);
            row.moveCStr(2, it.name, text, hot);
            if (it.submenu) row.putChar(W - 3, 0x10);
            else if (!it.keyText.empty()) row.moveStr(W - 2 - static_cast<int>(it.keyText.size()), it.keyText, text);
        }
        writeLine(0, static_cast<int>(i) + 1, W, 1, row);
    }
    DrawBuffer bottom(W);
    bottom.moveChar(0, 0xC4, normal, W);
    bottom.putChar(0, 0xC0);
    bottom.putChar(W - 1, 0xD9);
    writeLine(0, size.y - 1, W, 1, bottom);
}

// ---- MenuBar ----

MenuBar::MenuBar(const Rect& bounds, std::shared_ptr<Menu> m) : MenuView(bounds, std::move(m)) {
    growMode = gfGrowHiX;
    options |= ofPreProcess;
}

int MenuBar::itemX(int i) const {
    int x = 1;
    for (int k = 0; menu && k < i && k < static_cast<int>(menu->items.size()); ++k)
        x += ShownLength(menu->items[static_cast<std::size_t>(k)].name) + 2;
    return x;
}

int MenuBar::itemAtColumn(int x) const {
    if (!menu) return -1;
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
        const int from = itemX(i);
        const int w = ShownLength(menu->items[static_cast<std::size_t>(i)].name) + 2;
        if (x >= from && x < from + w) return i;
    }
    return -1;
}

void MenuBar::draw() {
    DrawBuffer b(size.x);
    b.moveChar(0, ' ', getColor(Role::MenuNormal), size.x);
    for (int i = 0; menu && i < static_cast<int>(menu->items.size()); ++i) {
        const MenuItem& it = menu->items[static_cast<std::size_t>(i)];
        const bool selected = i == current;
        const bool on = it.enabled();
        const uint8_t text = selected ? getColor(on ? Role::MenuSelected : Role::MenuSelectedDisabled)
                                      : getColor(on ? Role::MenuNormal : Role::MenuDisabled);
        const uint8_t hot = !on ? text : getColor(selected ? Role::MenuSelectedHot : Role::MenuHot);
        const int x = itemX(i);
        b.moveChar(x, ' ', text, ShownLength(it.name) + 2);
        b.moveCStr(x + 1, it.name, text, hot);
    }
    writeLine(0, 0, size.x, 1, b);
}

uint16_t MenuBar::getHelpCtx() const {
    if (inSession_ && !boxes_.empty()) return boxes_.back()->getHelpCtx();
    return MenuView::getHelpCtx();
}

void MenuBar::handleEvent(Event& e) {
    switch (e.what) {
        case evMouseDown:
            if (containsMouse(e)) {
                const int i = itemAtColumn(makeLocal(e.mouse.where).x);
                clearEvent(e);
                if (i >= 0) runSession(i, true);
            }
            break;
        case evKeyDown: {
            if (const uint8_t alt = AltKeyChar(e.key.keyCode)) {
                const int i = findHotLetter(alt);
                if (i >= 0) {
                    clearEvent(e);
                    runSession(i, true);
                    break;
                }
            }
            if (const MenuItem* it = findAccelerator(e.key.keyCode); it && commandEnabled(it->command)) {
                const uint16_t cmd = it->command;
                e = Event::command(cmd);
            }
            break;
        }
        case evCommand:
            if (e.message.command == cmMenu) {
                clearEvent(e);
                runSession(current >= 0 ? current : (menu ? menu->defaultIndex : 0), false);
            }
            break;
        case evBroadcast:
            if (e.message.command == cmCommandSetChanged) drawView();
            break;
        default: break;
    }
}

void MenuBar::runSession(int item, bool openBox) {
    if (!owner || !menu || menu->items.empty()) return;
    current = std::clamp(item, 0, static_cast<int>(menu->items.size()) - 1);
    openOnStart_ = openBox;
    const uint16_t cmd = owner->execView(this);
    current = -1;
    drawView();
    if (cmd != 0 && commandEnabled(cmd)) putEvent(Event::command(cmd));
}

bool MenuBar::openBoxFor(MenuView* from) {
    const MenuItem* it = from->currentItem();
    Application* app = CurrentApplication();
    if (!it || !it->submenu || !app || it->disabled) return false;
    Point at;
    if (from == this) {
        at = app->makeLocal(makeGlobal({itemX(current) - 1, 1}));
    } else {
        at = app->makeLocal(from->makeGlobal({from->size.x - 1, from->current + 1}));
    }
    Rect r = MenuBox::boundsFor(*it->submenu, at);
    if (r.b.x > app->size.x) r.move(app->size.x - r.b.x, 0);
    if (r.a.x < 0) r.move(-r.a.x, 0);
    if (r.b.y > app->size.y) r.move(0, std::max(app->size.y - r.b.y, -r.a.y));
    auto* box = new MenuBox(r, it->submenu, from);
    box->current = box->step(-1, 1);
    app->insert(box);
    boxes_.push_back(box);
    return true;
}

void MenuBar::closeBoxesAbove(std::size_t keep) {
    Application* app = CurrentApplication();
    while (boxes_.size() > keep) {
        MenuBox* b = boxes_.back();
        boxes_.pop_back();
        if (app) app->destroy(b);
    }
}

MenuView* MenuBar::viewAt(Point p) const {
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it)
        if ((*it)->mouseInView(p)) return *it;
    return mouseInView(p) ? const_cast<MenuBar*>(this) : nullptr;
}

// ---- the session of the open menu ----
//
// execute runs the modal loop: it takes each event and hands it to the step that answers it
// (keys, mouse presses and drags, releases, commands from the status line). The steps move the
// highlight, open and close the boxes, and end the session through `finish`.

uint16_t MenuBar::execute() {
    Application* app = CurrentApplication();
    inSession_ = true;
    done_ = false;
    result_ = 0;
    boxes_.clear();
    drawView();
    if (openOnStart_) openBoxFor(this);
    while (!done_) {
        Event e;
        getEvent(e);
        if ((app && app->inputEnded()) || !inApplication()) break;
        if (e.what == evKeyDown) sessionKey(e.key);
        else if (e.what & (evMouseDown | evMouseMove)) sessionMouse(e);
        else if (e.what == evMouseUp) sessionRelease(e);
        else if (e.what == evCommand) sessionCommand(e);
    }
    closeBoxesAbove(0);
    inSession_ = false;
    return result_;
}

void MenuBar::finish(uint16_t command) {
    result_ = command;
    done_ = true;
}

MenuView* MenuBar::innermost() { return boxes_.empty() ? static_cast<MenuView*>(this) : boxes_.back(); }

void MenuBar::highlight(MenuView* v, int item) {
    if (item >= 0) v->current = item;
    v->drawView();
}

void MenuBar::choose(MenuView* v) {
    const MenuItem* it = v->currentItem();
    if (!it) return;
    if (it->submenu) openBoxFor(v);
    else if (it->enabled()) finish(it->command);
}

void MenuBar::moveOnBar(int direction) {
    const bool reopen = !boxes_.empty();
    closeBoxesAbove(0);
    highlight(this, step(current, direction));
    if (reopen) openBoxFor(this);
}

void MenuBar::sessionKey(const KeyEvent& key) {
    MenuView* t = innermost();
    const uint16_t code = key.keyCode;
    switch (code) {
        case term::kb::Esc:
            // Esc in a box pulled down from the bar closes the whole menu.
            if (boxes_.size() <= 1) finish(0);
            else closeBoxesAbove(boxes_.size() - 1);
            return;
        case term::kb::Up:
        case term::kb::Down:
            if (t != this) highlight(t, t->step(t->current, code == term::kb::Up ? -1 : 1));
            else if (code == term::kb::Down) choose(this);
            return;
        case term::kb::Home:
        case term::kb::End:
            if (t != this) highlight(t, code == term::kb::Home ? t->step(-1, 1) : t->step(0, -1));
            return;
        case term::kb::Left:
            if (boxes_.size() > 1) closeBoxesAbove(boxes_.size() - 1);
            else moveOnBar(-1);
            return;
        case term::kb::Right:
            if (t != this && t->currentItem() && t->currentItem()->submenu) openBoxFor(t);
            else moveOnBar(1);
            return;
        case term::kb::Enter: choose(t); return;
        default: break;
    }
    // Alt and a hot letter of the bar, from any depth; a plain hot letter of the innermost
    // menu; an accelerator of the whole tree.
    if (const uint8_t alt = AltKeyChar(code)) {
        if (const int i = findHotLetter(alt); i >= 0) {
            closeBoxesAbove(0);
            highlight(this, i);
            choose(this);
            return;
        }
    }
    if (const uint8_t ch = key.charCode(); ch >= 0x20) {
        if (const int i = t->findHotLetter(ch); i >= 0) {
            highlight(t, i);
            choose(t);
            return;
        }
    }
    if (const MenuItem* it = findAccelerator(code); it && commandEnabled(it->command)) finish(it->command);
}

void MenuBar::sessionMouse(const Event& e) {
    // Moves count only while the left button is held: they drag the highlight.
    if (e.what == evMouseMove && !(e.mouse.buttons & mbLeftButton)) return;
    MenuView* v = viewAt(e.mouse.where);
    if (!v) {
        // A press outside the bar and the boxes closes the menu.
        if (e.what == evMouseDown) finish(0);
        return;
    }
    const Point p = v->makeLocal(e.mouse.where);
    if (v == this) {
        const int i = itemAtColumn(p.x);
        if (i >= 0 && (i != current || boxes_.empty())) {
            closeBoxesAbove(0);
            highlight(this, i);
            openBoxFor(this);
        }
        return;
    }
    auto* box = static_cast<MenuBox*>(v);
    const auto depth = static_cast<std::size_t>(std::find(boxes_.begin(), boxes_.end(), box) - boxes_.begin());
    const int i = box->itemAtRow(p.y);
    if (i < 0 || box->menu->items[static_cast<std::size_t>(i)].isSeparator()) return;
    if (i != box->current) closeBoxesAbove(depth + 1);
    highlight(box, i);
    if (box->currentItem()->submenu && boxes_.size() == depth + 1) openBoxFor(box);
}

void MenuBar::sessionRelease(const Event& e) {
    // Releasing the button over the highlighted command chooses it.
    MenuView* v = viewAt(e.mouse.where);
    if (v && v != this) {
        auto* box = static_cast<MenuBox*>(v);
        const int i = box->itemAtRow(box->makeLocal(e.mouse.where).y);
        if (i >= 0 && i == box->current && !box->currentItem()->submenu) choose(box);
    } else if (v == this) {
        const MenuItem* it = currentItem();
        if (it && !it->submenu) choose(this);
    }
}

void MenuBar::sessionCommand(const Event& e) {
    // A command from the status line closes the menu and is carried out after it; the menu
    // command itself only closes it.
    if (e.message.command != cmMenu) putEvent(e);
    finish(0);
}

}  // namespace ui
