// The history button beside an input line: texts recorded when a button is pressed, the list
// dropped down by Down or a click, Enter putting a text in, Esc leaving the line alone.
#include <gtest/gtest.h>

#include "core/cp866.h"
#include "platform/controls/history.h"
#include "platform/controls/inputline.h"
#include "platform/controls/platformcontrols_test_support.h"
#include "platform/services/history.h"
#include "platform/views/button.h"

using namespace ui;

namespace {

struct ControlsHistory : ControlsFixture {
    InputLine* line = nullptr;
    History* history = nullptr;
    void SetUp() override {
        svc::HistoryStore::global().clear();
        Dialog* d = openDialog(Rect(0, 0, 40, 14));
        line = new InputLine(Rect(2, 2, 20, 3), 30);
        history = new History(Rect(20, 2, 23, 3), line, 100);
        d->insert(line);
        d->insert(history);
        d->insert(new Button(Rect(25, 10, 35, 12), "&Готово"_cp, cmOK, bfDefault));
        line->focus();
        driver.runUntilIdle();
    }
};

}  // namespace

TEST_F(ControlsHistory, PressingAButtonRecordsTheText) {
    // Enter presses the default button; Г of "&Готово" lies on the key U.
    driver.run("\"first.mib\" Enter Ctrl+Y \"second.mib\" Alt+U");
    const auto& store = svc::HistoryStore::global();
    ASSERT_EQ(store.count(100), 2u);
    EXPECT_EQ(store.entry(100, 0), "second.mib");
    EXPECT_EQ(store.entry(100, 1), "first.mib");
}

TEST_F(ControlsHistory, DownDropsTheListAndEnterTakesAText) {
    auto& store = svc::HistoryStore::global();
    store.add(100, "older.mib");
    store.add(100, "newer.mib");
    driver.then([&] {
        // The list shows the line's own text first, then the earlier ones, the cursor on the
        // one before.
        EXPECT_TRUE(backend.contains("now.mib"));
        EXPECT_TRUE(backend.contains("newer.mib"));
        EXPECT_TRUE(backend.contains("older.mib"));
        backend.pushScript("Down Enter");
    });
    driver.run("\"now.mib\" Down");
    EXPECT_FALSE(driver.starved());
    EXPECT_EQ(line->text(), "older.mib");
    EXPECT_TRUE(line->hasSelection());
    driver.then([&] { backend.pushScript("Down Esc"); });
    driver.run("Down");
    EXPECT_EQ(line->text(), "older.mib");
}

TEST_F(ControlsHistory, ClickOnTheButtonOpensTheList) {
    svc::HistoryStore::global().add(100, "a.pla");
    driver.then([&] { backend.pushScript("Enter"); });
    const Point at = history->makeGlobal({1, 0});
    EXPECT_EQ(backend.charAt(at.x, at.y), 0x19);
    backend.pushClick(at.x, at.y);
    driver.runUntilIdle();
    EXPECT_FALSE(driver.starved());
    EXPECT_EQ(line->text(), "a.pla");
}
