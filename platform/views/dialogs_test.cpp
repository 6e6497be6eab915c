// Dialogs: modal runs that return their ending command and data record, Esc and Enter, default
// buttons, hot letters of buttons and labels, and the cursor-key navigation between controls.
#include <gtest/gtest.h>

#include <cstring>

#include "core/cp866.h"
#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/statictext.h"
#include "platform/views/testdriver.h"

using namespace ui;

namespace {

// A control with a 16-bit data record that "+" counts up.
class Counter : public View {
public:
    explicit Counter(const Rect& r) : View(r) { options |= ofSelectable; }
    std::size_t dataSize() const override { return sizeof(uint16_t); }
    void getData(void* rec) const override { std::memcpy(rec, &value, sizeof value); }
    void setData(const void* rec) override { std::memcpy(&value, rec, sizeof value); }
    void handleEvent(Event& e) override {
        View::handleEvent(e);
        if (e.what == evKeyDown && e.key.charCode() == '+') {
            ++value;
            clearEvent(e);
        }
    }
    bool valid(uint16_t cmd) override { return cmd != cmReleasedFocus || !locked; }
    uint16_t value = 0;
    bool locked = false;
};

struct ViewsDialogs : ::testing::Test {
    term::HeadlessBackend backend{80, 25};
    Application app{backend};
    HeadlessDriver driver{app, backend};
};

struct Record {
    uint16_t first;
    uint16_t second;
};

Dialog* CounterDialog(Counter** firstOut = nullptr) {
    auto* d = new Dialog(Rect(10, 3, 60, 15), "Счёт"_cp);
    auto* first = new Counter(Rect(2, 2, 12, 3));
    d->insert(first);
    d->insert(new Counter(Rect(2, 4, 12, 5)));
    d->insert(new Button(Rect(10, 8, 20, 10), "&Готово"_cp, cmOK, bfDefault));
    d->insert(new Button(Rect(22, 8, 32, 10), "Сброс"_cp, cmCancel, bfNormal));
    if (firstOut) *firstOut = first;
    return d;
}

}  // namespace

TEST_F(ViewsDialogs, ModalRunReturnsTheEndingCommandAndTheDataRecord) {
    struct Case {
        const char* script;
        uint16_t command;
        Record after;
    };
    const Case cases[] = {
        {"+ + Tab + Enter", cmOK, {7, 21}},          // Enter presses the default button
        {"+ Esc", cmCancel, {5, 20}},                // Esc cancels; the record stays as it was
        {"+ Tab Tab Tab Enter", cmCancel, {5, 20}},  // a focused button is the default for the while
        {"+ Tab Tab Space", cmOK, {6, 20}},
        {"+ Alt+U", cmOK, {6, 20}},       // Г of "&Готово" lies on U
        {"+ Alt+F3", cmCancel, {5, 20}},  // closing a modal dialog cancels it
    };
    for (const Case& c : cases) {
        Record rec{5, 20};
        ASSERT_TRUE(backend.pushScript(c.script));
        EXPECT_EQ(app.executeDialog(CounterDialog(), &rec), c.command) << c.script;
        EXPECT_EQ(rec.first, c.after.first) << c.script;
        EXPECT_EQ(rec.second, c.after.second) << c.script;
        EXPECT_FALSE(driver.starved()) << c.script;
        EXPECT_FALSE(backend.hasPendingInput()) << c.script;
    }
    EXPECT_EQ(app.desktop->subviews().size(), 1u);
}

TEST_F(ViewsDialogs, DialogShowsAsAGreyBoxWithGreenButtons) {
    driver.then([&] {
        const auto& s = backend.screen();
        EXPECT_EQ(s.at(10, 4).ch, 0xC9);
        EXPECT_EQ(s.at(10, 4).attr, 0x7F);
        EXPECT_EQ(s.at(30, 6).attr, 0x70);
        int x, y;
        ASSERT_TRUE(backend.find("Готово", x, y));
        EXPECT_EQ(backend.attr(x, y), 0x2E);      // the hot letter
        EXPECT_EQ(backend.attr(x + 1, y), 0x2B);  // the default button's face
        ASSERT_TRUE(backend.find("Сброс", x, y));
        EXPECT_EQ(backend.attr(x, y), 0x20);
        EXPECT_EQ(s.at(41, y).ch, 0xDC);  // the button's shadow
        EXPECT_TRUE(backend.contains("Счёт"));
        backend.pushScript("Esc");
    });
    EXPECT_EQ(app.executeDialog(CounterDialog(), nullptr), cmCancel);
    EXPECT_FALSE(driver.starved());
}

TEST_F(ViewsDialogs, ButtonsFollowTheCommandSetAndMayBroadcast) {
    auto* d = new Dialog(Rect(0, 0, 40, 10), "Т"_cp);
    auto* save = new Button(Rect(2, 2, 12, 4), "&Записать"_cp, 500, bfNormal);
    auto* bell = new Button(Rect(14, 2, 24, 4), "&Звонок"_cp, 501, bfBroadcast);
    d->insert(save);
    d->insert(bell);
    int broadcasts = 0;
    class Ear : public View {
    public:
        explicit Ear(int& n) : View(Rect(0, 0, 0, 0)), n_(n) { eventMask = evBroadcast; }
        void handleEvent(Event& e) override {
            if (e.what == evBroadcast && e.message.command == 501) ++n_;
        }
        int& n_;
    };
    d->insert(new Ear(broadcasts));
    app.desktop->insert(d);
    View::disableCommand(500);
    driver.runUntilIdle();
    EXPECT_TRUE(save->getState(sfDisabled));
    int x, y;
    ASSERT_TRUE(backend.find("Записать", x, y));
    EXPECT_EQ(backend.attr(x, y), 0x28);
    backend.pushClick(x, y);
    driver.runUntilIdle();
    View::enableCommand(500);
    driver.runUntilIdle();
    EXPECT_FALSE(save->getState(sfDisabled));
    backend.pushClick(18, 3);
    driver.runUntilIdle();
    EXPECT_EQ(broadcasts, 1);
    app.desktop->destroy(d);
}

TEST_F(ViewsDialogs, LabelsMoveTheFocusToTheirControls) {
    auto* d = new Dialog(Rect(0, 0, 40, 12), "Т"_cp);
    auto* a = new Counter(Rect(12, 2, 30, 3));
    auto* b = new Counter(Rect(12, 4, 30, 5));
    d->insert(a);
    d->insert(new Label(Rect(2, 2, 11, 3), "&Имя"_cp, a));
    d->insert(b);
    auto* label = new Label(Rect(2, 4, 11, 5), "&Сумма"_cp, b);
    d->insert(label);
    app.desktop->insert(d);
    driver.runUntilIdle();
    EXPECT_EQ(d->current(), a);
    driver.run("Alt+C");  // С lies on C
    EXPECT_EQ(d->current(), b);
    EXPECT_EQ(backend.attr(4, 5), 0x7F);  // a lit label
    driver.run("b");                      // И on B, typed plainly: the counter leaves it
    EXPECT_EQ(d->current(), a);
    EXPECT_EQ(backend.attr(4, 5), 0x70);
    backend.pushClick(4, 5);
    driver.runUntilIdle();
    EXPECT_EQ(d->current(), b);
    app.desktop->destroy(d);
}

TEST_F(ViewsDialogs, AHotKeyTwoViewsShareGoesToTheOneInsertedLater) {
    // Н and н lie on the key Y: "&Начать", inserted after the label "С&низу", is pressed by
    // Alt+Y and by Y or н that the focused control leaves.
    auto startDialog = [](Counter** field) {
        auto* d = new Dialog(Rect(10, 3, 60, 15), "Т"_cp);
        *field = new Counter(Rect(12, 2, 30, 3));
        d->insert(*field);
        d->insert(new Label(Rect(2, 2, 11, 3), "С&низу"_cp, *field));
        auto* other = new Counter(Rect(12, 4, 30, 5));
        d->insert(other);
        d->insert(new Button(Rect(10, 8, 22, 10), "&Начать"_cp, cmOK, bfDefault));
        d->insert(new Button(Rect(23, 8, 35, 10), "Сброс"_cp, cmCancel, bfNormal));
        other->select();
        return d;
    };
    for (const char* script : {"Alt+Y", "y", "\"н\"", "Tab Tab Alt+Y"}) {
        Counter* field = nullptr;
        ASSERT_TRUE(backend.pushScript(script));
        EXPECT_EQ(app.executeDialog(startDialog(&field), nullptr), cmOK) << script;
        EXPECT_FALSE(driver.starved()) << script;
    }

    // The other way round the label, inserted later, has the key.
    auto* d = new Dialog(Rect(10, 3, 60, 15), "Т"_cp);
    auto* field = new Counter(Rect(12, 2, 30, 3));
    auto* other = new Counter(Rect(12, 4, 30, 5));
    d->insert(field);
    d->insert(other);
    d->insert(new Button(Rect(10, 8, 22, 10), "&Начать"_cp, cmOK, bfNormal));
    d->insert(new Label(Rect(2, 2, 11, 3), "С&низу"_cp, field));
    other->select();
    app.desktop->insert(d);
    driver.run("Alt+Y");
    EXPECT_EQ(d->current(), field);
    other->select();
    driver.run("y");
    EXPECT_EQ(d->current(), field);
    app.desktop->destroy(d);
}

namespace {

struct Place {
    const char* name;
    Rect r;
};

// A dialog of buttons at the given places, in that insertion order.
Dialog* ButtonDialog(std::initializer_list<Place> places, std::vector<Button*>& out) {
    auto* d = new Dialog(Rect(0, 0, 70, 20), "Т"_cp);
    for (const Place& p : places) {
        auto* b = new Button(p.r, p.name, 600, bfNormal);
        d->insert(b);
        out.push_back(b);
    }
    return d;
}

}  // namespace

TEST_F(ViewsDialogs, ArrowKeysPickTheNearestControlInTheirDirection) {
    std::vector<Button*> b;
    Dialog* d = ButtonDialog(
        {
            {"A", Rect(2, 2, 12, 4)},     // centre (7, 3)
            {"B", Rect(14, 2, 24, 4)},    // (19, 3)
            {"C", Rect(30, 2, 40, 4)},    // (35, 3): 16 right of B on its line
            {"D", Rect(24, 6, 34, 8)},    // (29, 7): 10 right, 4 down: 26
            {"E", Rect(23, 4, 33, 6)},    // (28, 5): 9 right, 2 down: 17
            {"F", Rect(2, 10, 12, 12)},   // (7, 11)
            {"G", Rect(50, 10, 60, 12)},  // (55, 11)
        },
        b);
    app.desktop->insert(d);
    struct Case {
        int from;
        const char* key;
        int to;  // -1: nothing moves
    };
    const Case cases[] = {
        {0, "Right", 1},     {1, "Right", 2}, {2, "Left", 4}, {0, "Down", 5},      {5, "Up", 0},
        {6, "Up", 2},        {0, "Left", -1}, {0, "Up", -1},  {3, "Home", 0},      {1, "End", 6},
        {1, "Ctrl+Left", 0}, {6, "PgUp", 2},  {1, "PgDn", 5}, {2, "Ctrl+Down", 3}, {4, "Tab", 5},
    };
    for (const Case& c : cases) {
        b[static_cast<std::size_t>(c.from)]->select();
        driver.run(c.key);
        const int expected = c.to < 0 ? c.from : c.to;
        EXPECT_EQ(d->current(), b[static_cast<std::size_t>(expected)])
            << b[static_cast<std::size_t>(c.from)]->title << " " << c.key;
    }
    app.desktop->destroy(d);
}

TEST_F(ViewsDialogs, EqualDistancesGoToTheLastControlFirstThenTheFirstOnwards) {
    std::vector<Button*> b;
    Dialog* d = ButtonDialog(
        {
            {"M", Rect(2, 6, 12, 8)},    // centre (7, 7)
            {"P", Rect(12, 4, 22, 6)},   // (17, 5): 10 + 8
            {"Q", Rect(12, 8, 22, 10)},  // (17, 9): 10 + 8, and the last control
        },
        b);
    app.desktop->insert(d);
    auto* nav = dynamic_cast<ArrowNavigator*>(d->firstThat([](View* v) { return dynamic_cast<ArrowNavigator*>(v); }));
    ASSERT_NE(nav, nullptr);
    b[0]->select();
    EXPECT_EQ(nav->target(term::kb::Right), b[2]);
    // Without the last control in the race the first one visited wins.
    b[2]->hide();
    EXPECT_EQ(nav->target(term::kb::Right), b[1]);
    app.desktop->destroy(d);
}

TEST_F(ViewsDialogs, AControlThatHoldsTheFocusKeepsIt) {
    auto* d = new Dialog(Rect(0, 0, 40, 12), "Т"_cp);
    auto* a = new Counter(Rect(2, 2, 12, 3));
    auto* b = new Counter(Rect(2, 5, 12, 6));
    d->insert(a);
    d->insert(b);
    app.desktop->insert(d);
    a->locked = true;
    driver.run("Down Tab");
    EXPECT_EQ(d->current(), a);
    a->locked = false;
    driver.run("Down");
    EXPECT_EQ(d->current(), b);
    app.desktop->destroy(d);
}
