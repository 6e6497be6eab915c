// Scroll bars, list viewers and list boxes: keys, mouse, wheel, the Ctrl+Enter highlight, the
// selection broadcast, the row draw hook and the data record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/listviewer.h"
#include "platform/controls/platformcontrols_test_support.h"
#include "platform/controls/scrollbar.h"

using namespace ui;

namespace {

// Counts the list selections broadcast in its dialog.
class SelectionSpy : public View {
public:
    explicit SelectionSpy(int& n) : View(Rect(0, 0, 0, 0)), n_(n) { eventMask = evBroadcast; }
    void handleEvent(Event& e) override {
        if (e.what == evBroadcast && e.message.command == cmListItemSelected) ++n_;
    }

private:
    int& n_;
};

// Rows filled by the list itself: a mark column and the item number.
class MarkedList : public ListViewer {
public:
    using ListViewer::ListViewer;
    std::vector<bool> marks = std::vector<bool>(50);
    void selectItem(int item) override {
        marks[static_cast<std::size_t>(item)] = !marks[static_cast<std::size_t>(item)];
        drawView();
    }
    bool isSelected(int item) const override { return marks[static_cast<std::size_t>(item)]; }

protected:
    void drawItem(DrawBuffer& b, int x, int w, int item, uint8_t color) override {
        b.moveChar(x, ' ', color, w);
        if (item >= range) return;
        b.moveStr(x, (marks[static_cast<std::size_t>(item)] ? "\xFB#" : " #") + std::to_string(item), color);
    }
};

struct ControlsList : ControlsFixture {
    ScrollBar* bar = nullptr;
    ListBox* list = nullptr;
    int selections = 0;
    void SetUp() override {
        Dialog* d = openDialog(Rect(0, 0, 30, 14));
        bar = new ScrollBar(Rect(21, 2, 22, 12));
        list = new ListBox(Rect(2, 2, 21, 12), 1, bar);
        d->insert(bar);
        d->insert(list);
        d->insert(new SelectionSpy(selections));
        std::vector<std::string> items;
        for (int i = 0; i < 40; ++i) items.push_back("item " + std::to_string(i));
        list->newList(items);
        list->focus();
        driver.runUntilIdle();
    }
};

}  // namespace

TEST_F(ControlsList, KeysMoveTheFocusAndScroll) {
    struct Case {
        const char* keys;
        int focused, top;
    };
    const Case cases[] = {
        {"Down Down", 2, 0},   {"End", 9, 0},    {"Down", 10, 1},     {"Home", 1, 1}, {"PgDn", 11, 2},
        {"Ctrl+PgDn", 39, 30}, {"PgUp", 29, 29}, {"Ctrl+PgUp", 0, 0}, {"Up", 0, 0},
    };
    for (const Case& c : cases) {
        driver.run(c.keys);
        EXPECT_EQ(list->focused, c.focused) << c.keys;
        EXPECT_EQ(list->topItem, c.top) << c.keys;
        EXPECT_EQ(bar->value, c.focused) << c.keys;
    }
    // The rows on screen follow the top item.
    driver.run("Ctrl+PgDn");
    const Point at = list->makeGlobal({1, 0});
    EXPECT_EQ(cells(at, 7), "item 30");
}

TEST_F(ControlsList, SpaceAndDoubleClickSelectCtrlEnterHighlights) {
    driver.run("Down Space");
    EXPECT_EQ(selections, 1);
    const Point at = list->makeGlobal({3, 4});
    backend.pushClick(at.x, at.y, true);
    driver.runUntilIdle();
    EXPECT_EQ(list->focused, 4);
    EXPECT_EQ(selections, 2);
    // The highlight stays on its row while the focus moves on, and has its own colour.
    driver.run("Ctrl+Enter Down Down");
    EXPECT_EQ(list->highlighted, 4);
    EXPECT_EQ(list->focused, 6);
    const uint8_t focusedAttr = backend.attr(at.x, at.y + 2);
    const uint8_t highlightAttr = backend.attr(at.x, at.y);
    const uint8_t normalAttr = backend.attr(at.x, at.y + 1);
    EXPECT_NE(highlightAttr, normalAttr);
    EXPECT_NE(highlightAttr, focusedAttr);
    driver.run("Ctrl+Enter");
    EXPECT_EQ(list->highlighted, 6);  // moved to the focused row
    driver.run("Ctrl+Enter");
    EXPECT_EQ(list->highlighted, -1);  // and taken off it
}

TEST_F(ControlsList, ScrollBarArrowsPagesThumbAndWheel) {
    const Point top = bar->makeGlobal({0, 0});
    backend.pushClick(top.x, top.y + 9);  // the down arrow
    driver.runUntilIdle();
    EXPECT_EQ(list->focused, 1);
    backend.pushClick(top.x, top.y + 7);  // the page below the thumb
    driver.runUntilIdle();
    EXPECT_EQ(list->focused, 10);
    // Dragging the thumb to the bottom reaches the last item.
    drag({top.x, top.y + bar->thumbPos()}, {top.x, top.y + 8});
    EXPECT_EQ(list->focused, 39);
    EXPECT_EQ(bar->thumbPos(), 8);
    // The wheel over the list moves three rows.
    term::MouseInput m;
    m.kind = term::MouseInput::WheelUp;
    const Point l = list->makeGlobal({2, 2});
    m.x = l.x;
    m.y = l.y;
    backend.pushMouse(m);
    driver.runUntilIdle();
    EXPECT_EQ(list->focused, 36);
}

TEST_F(ControlsList, DataRecordAndEmptyList) {
    ListBoxRec rec;
    list->getData(&rec);
    EXPECT_EQ(rec.selection, 0);
    const std::vector<std::string> two = {"a", "b"};
    rec.items = &two;
    rec.selection = 1;
    list->setData(&rec);
    EXPECT_EQ(list->range, 2);
    EXPECT_EQ(list->focused, 1);
    list->newList({});
    driver.run("Down Space Ctrl+Enter Ctrl+PgDn");
    EXPECT_EQ(list->focused, 0);
    EXPECT_EQ(list->highlighted, -1);
    EXPECT_EQ(selections, 0);
}

TEST_F(ControlsFixture, RowsDrawnByTheListItselfAndColumns) {
    Dialog* d = openDialog(Rect(0, 0, 40, 10));
    auto* list = new MarkedList(Rect(1, 1, 31, 5), 2, nullptr, nullptr);
    d->insert(list);
    list->setRange(10);
    list->focus();
    driver.run("Right Space");  // a column to the right: item 4
    EXPECT_EQ(list->focused, 4);
    EXPECT_TRUE(list->marks[4]);
    const Point at = list->makeGlobal({0, 0});
    EXPECT_EQ(cells(at, 3), " #0");
    EXPECT_EQ(cells({at.x + 15, at.y}, 3), "\xFB#4");
    EXPECT_EQ(backend.charAt(at.x + 14, at.y), 0xB3);  // the divider between the columns
    // Left and Right in a one-column list are left to the owner.
    auto* single = new ListViewer(Rect(1, 6, 31, 8), 1, nullptr, nullptr);
    d->insert(single);
    single->setRange(3);
    single->focus();
    Event e = Event::keyDown(term::kb::Right);
    single->handleEvent(e);
    EXPECT_EQ(e.what, evKeyDown);
}

TEST_F(ControlsFixture, ScrollBarKeysWhenItHandlesTheKeyboard) {
    Dialog* d = openDialog(Rect(0, 0, 40, 12));
    auto* v = new ScrollBar(Rect(30, 1, 31, 11));
    auto* h = new ScrollBar(Rect(1, 10, 29, 11));
    d->insert(v);
    d->insert(h);
    v->setParams(0, 0, 50, 9, 1);
    h->setParams(0, 0, 20, 5, 1);
    v->handleKeyboard(true);
    h->handleKeyboard(true);
    struct Case {
        const char* keys;
        int v, h;
    };
    const Case cases[] = {
        {"Down Down PgDn", 11, 0}, {"Right Ctrl+Right", 11, 6}, {"Ctrl+PgDn End", 50, 20},
        {"PgDn Right", 50, 20},    {"Ctrl+PgUp Home Up", 0, 0},
    };
    for (const Case& c : cases) {
        driver.run(c.keys);
        EXPECT_EQ(v->value, c.v) << c.keys;
        EXPECT_EQ(h->value, c.h) << c.keys;
    }
    // Without the keyboard a bar leaves the keys alone.
    v->handleKeyboard(false);
    driver.run("Down");
    EXPECT_EQ(v->value, 0);
}
