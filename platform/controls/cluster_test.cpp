// Radio buttons and check boxes: drawing, arrows, Space, hot letters by key position, the mouse
// and the 16-bit data word.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/cp866.h"
#include "platform/controls/cluster.h"
#include "platform/controls/inputline.h"
#include "platform/controls/platformcontrols_test_support.h"

using namespace ui;

namespace {

struct ControlsCluster : ControlsFixture {
    RadioButtons* radio = nullptr;
    CheckBoxes* boxes = nullptr;
    InputLine* line = nullptr;
    void SetUp() override {
        Dialog* d = openDialog(Rect(0, 0, 45, 12));
        radio = new RadioButtons(Rect(2, 3, 16, 6), {"&Быстрое"_cp, "&Рабочее"_cp, "&Отчетное"_cp});
        boxes =
            new CheckBoxes(Rect(19, 3, 43, 6), {"Печать &рамок"_cp, "Перечеркивать &ноль"_cp, "Большими &буквами"_cp});
        line = new InputLine(Rect(4, 8, 13, 9), 3);
        d->insert(radio);
        d->insert(boxes);
        d->insert(line);
        radio->focus();
        driver.runUntilIdle();
    }
};

}  // namespace

TEST_F(ControlsCluster, DrawsMarkersAndTheChosenItem) {
    radio->value = 1;
    boxes->value = 0b101;
    radio->drawView();
    boxes->drawView();
    driver.runUntilIdle();
    const Point r = radio->makeGlobal({0, 0});
    EXPECT_EQ(cells(r, 13), " ( ) Быстрое "_cp);
    EXPECT_EQ(cells({r.x, r.y + 1}, 5), " (\x07) ");
    const Point c = boxes->makeGlobal({0, 0});
    EXPECT_EQ(cells(c, 5), " [X] ");
    EXPECT_EQ(cells({c.x, c.y + 1}, 5), " [ ] ");
    EXPECT_EQ(cells({c.x, c.y + 2}, 5), " [X] ");
}

TEST_F(ControlsCluster, ArrowsMoveAndChooseWrappingRound) {
    driver.run("Down");
    EXPECT_EQ(radio->value, 1);
    driver.run("Down Down");
    EXPECT_EQ(radio->value, 0);  // past the last back to the first
    driver.run("Up");
    EXPECT_EQ(radio->value, 2);
    EXPECT_EQ(radio->owner->current(), radio);  // the focus stays in the cluster
}

TEST_F(ControlsCluster, SpaceTogglesCheckBoxes) {
    driver.run("Tab Space Down Space Space Down Space");
    EXPECT_EQ(boxes->value, 0b101);
}

TEST_F(ControlsCluster, HotLettersByKeyPosition) {
    // The Latin H lies on the key of Р: plain letters count while the cluster has the focus.
    driver.run("h");
    EXPECT_EQ(radio->value, 1);
    // From the input line only the Alt word reaches a cluster; a plain letter is typed.
    line->focus();
    driver.run("\"y\"");
    EXPECT_EQ(line->text(), "y");
    EXPECT_EQ(boxes->value, 0);
    driver.run("Alt+Y");  // Н of "&ноль" lies on Y
    EXPECT_EQ(boxes->value, 0b010);
    EXPECT_EQ(boxes->owner->current(), boxes);
    driver.run("Alt+J");  // О of "&Отчетное" lies on J
    EXPECT_EQ(radio->value, 2);
}

TEST_F(ControlsCluster, MouseClickPressesTheItem) {
    const Point c = boxes->makeGlobal({0, 0});
    backend.pushClick(c.x + 8, c.y + 2);
    driver.runUntilIdle();
    EXPECT_EQ(boxes->value, 0b100);
    EXPECT_EQ(boxes->focusedItem(), 2);
    backend.pushClick(c.x + 8, c.y + 2);
    driver.runUntilIdle();
    EXPECT_EQ(boxes->value, 0);
}

TEST_F(ControlsCluster, DataWordAndDisabledItems) {
    EXPECT_EQ(radio->dataSize(), 2u);
    const uint16_t in = 2;
    radio->setData(&in);
    EXPECT_EQ(radio->focusedItem(), 2);
    uint16_t out = 0;
    radio->getData(&out);
    EXPECT_EQ(out, 2);
    radio->enableMask = 0b101;
    driver.run("Up");  // item 1 is disabled and skipped
    EXPECT_EQ(radio->value, 0);
}
