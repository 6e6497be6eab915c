// The memo and the progress bar: line ends, editing keys, the byte limit, selection and
// clipboard, the indicator and the scroll bars, the data record, the two-line variant.
#include <gtest/gtest.h>

#include <cstring>

#include "core/cp866.h"
#include "platform/controls/inputline.h"
#include "platform/controls/memo.h"
#include "platform/controls/platformcontrols_test_support.h"
#include "platform/controls/progressbar.h"
#include "platform/controls/scrollbar.h"
#include "platform/views/button.h"
#include "platform/views/statusline.h"

using namespace ui;

namespace {

struct ControlsMemo : ControlsFixture {
    Dialog* dialog = nullptr;
    Memo* memo = nullptr;
    MemoIndicator* indicator = nullptr;
    ScrollBar* vbar = nullptr;
    ScrollBar* hbar = nullptr;
    InputLine* line = nullptr;
    void make(std::size_t bufSize) {
        // Placed as the order editor places its purpose memo: companions on the frame.
        dialog = openDialog(Rect(0, 0, 40, 10));
        line = new InputLine(Rect(2, 1, 20, 2), 20);
        dialog->insert(line);
        vbar = new ScrollBar(Rect(39, 2, 40, 9));
        hbar = new ScrollBar(Rect(14, 9, 39, 10));
        indicator = new MemoIndicator(Rect(2, 9, 13, 10));
        dialog->insert(vbar);
        dialog->insert(hbar);
        dialog->insert(indicator);
        memo = new Memo(Rect(1, 2, 39, 9), hbar, vbar, indicator, bufSize);
        dialog->insert(memo);
        dialog->insert(new Button(Rect(25, 0, 35, 2), "&Готово"_cp, cmOK, bfDefault));
        memo->focus();
        driver.runUntilIdle();
    }
};

}  // namespace

TEST_F(ControlsMemo, TheIndicatorShowsAColumnOfFourDigitsWhole) {
    make(1024);
    memo->setText(std::string(1023, 'x'));
    driver.run("End");
    EXPECT_EQ(indicator->column, 1024);
    EXPECT_EQ(cells(indicator->makeGlobal({0, 0}), 11), "\xCD\xCD\xCD 1:1024 ");
}

TEST_F(ControlsMemo, APasteLongerThanTheRoomGoesInAsFarAsItFitsAndSaysSo) {
    make(10);
    memo->setText("abc");
    driver.run("End");
    SharedClipboard() = "123456\r\n9";  // seven bytes of room would cut the line break in half
    driver.run("Shift+Ins");
    EXPECT_EQ(memo->text(), "abc123456");
    EXPECT_NE(StatusNotice().find("10"), std::string::npos) << StatusNotice();
}

TEST_F(ControlsMemo, LinesEndInCrLfAndEditAsOneCharacter) {
    make(1024);
    driver.run("\"first\" Enter \"second\" Enter \"x\"");
    EXPECT_EQ(memo->text(), "first\r\nsecond\r\nx");
    EXPECT_EQ(indicator->line, 3);
    EXPECT_EQ(indicator->column, 2);
    EXPECT_EQ(cells(indicator->makeGlobal({0, 0}), 11), "*\xCD\xCD\xCD\xCD 3:2 \xCD");
    // Backspace at the start of a line takes the whole line end; so does Del at its end.
    driver.run("Home Backspace");
    EXPECT_EQ(memo->text(), "first\r\nsecondx");
    driver.run("Up End Del");
    EXPECT_EQ(memo->text(), "firstsecondx");
    // Left and Right step over a line end at once.
    memo->setText("ab\r\ncd");
    driver.run("End Right");
    EXPECT_EQ(memo->cursorPos(), 4u);
    driver.run("Left");
    EXPECT_EQ(memo->cursorPos(), 2u);
    driver.run("Ctrl+Y");
    EXPECT_EQ(memo->text(), "cd");
}

TEST_F(ControlsMemo, UpAndDownKeepTheColumnAndTheBarsFollow) {
    make(1024);
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + (i == 3 ? "" : " long enough") + "\r\n";
    memo->setText(text);
    driver.run("Down Down End Down");  // line 3 is short
    EXPECT_EQ(memo->cursorLine(), 3);
    EXPECT_EQ(memo->cursorColumn(), 6);
    driver.run("Down");
    EXPECT_EQ(memo->cursorColumn(), 18);
    driver.run("Ctrl+PgDn");
    EXPECT_EQ(memo->cursorLine(), 20);
    EXPECT_EQ(memo->delta.y, 14);
    EXPECT_EQ(vbar->value, 14);
    driver.run("Ctrl+PgUp PgDn");
    EXPECT_EQ(memo->cursorLine(), 6);
    // The bar moves the text without moving the cursor.
    vbar->setValue(2);
    driver.runUntilIdle();
    EXPECT_EQ(memo->delta.y, 2);
    EXPECT_EQ(cells(memo->makeGlobal({0, 0}), 6), "line 2");
    // A long line scrolls sideways.
    memo->setText(std::string(60, 'w'));
    driver.run("End");
    EXPECT_EQ(memo->delta.x, 60 - 38 + 1);
    EXPECT_EQ(hbar->value, memo->delta.x);
}

TEST_F(ControlsMemo, TheBufferLimitHolds) {
    make(10);
    driver.run("\"abcdefghijkl\"");
    EXPECT_EQ(memo->text(), "abcdefghij");
    driver.run("Backspace Enter");  // nine bytes and a line end of two: refused
    EXPECT_EQ(memo->text(), "abcdefghi");
    driver.run("Backspace Enter");
    EXPECT_EQ(memo->text(), "abcdefgh\r\n");
    // A paste that does not fit leaves the text alone.
    SharedClipboard() = "xyz";
    driver.run("Shift+Ins");
    EXPECT_EQ(memo->text(), "abcdefgh\r\n");
}

TEST_F(ControlsMemo, SelectionClipboardAndOverwrite) {
    make(1024);
    memo->setText("one two\r\nthree");
    driver.run("Ctrl+Right Shift+Down Ctrl+Ins");
    EXPECT_EQ(SharedClipboard(), "two\r\nthre");
    driver.run("Shift+Del");
    EXPECT_EQ(memo->text(), "one e");
    driver.run("Ctrl+PgDn Shift+Ins");
    EXPECT_EQ(memo->text(), "one etwo\r\nthre");
    driver.run("Ctrl+PgUp Ins \"ONE\"");
    EXPECT_EQ(memo->text(), "ONE etwo\r\nthre");
    EXPECT_EQ(backend.cursorShape(), term::CursorShape::Block);
}

TEST_F(ControlsMemo, DialogKeysAndTheDataRecord) {
    make(100);
    // Enter is a new line in the memo, not the default button; Tab leaves it.
    driver.run("\"a\" Enter");
    EXPECT_EQ(memo->text(), "a\r\n");
    driver.run("Tab");
    EXPECT_FALSE(memo->getState(sfFocused));
    EXPECT_EQ(memo->dataSize(), 102u);
    uint8_t rec[102] = {};
    memo->getData(rec);
    EXPECT_EQ(rec[0], 3);
    EXPECT_EQ(std::memcmp(rec + 2, "a\r\n", 3), 0);
    const uint8_t in[102] = {5, 0, 'h', 'e', 'l', 'l', 'o'};
    memo->setData(in);
    EXPECT_EQ(memo->text(), "hello");
    EXPECT_FALSE(memo->modified);
}

TEST_F(ControlsFixture, TwoLineMemoWithoutCompanions) {
    Dialog* d = openDialog(Rect(0, 0, 40, 8));
    auto* first = new InputLine(Rect(2, 1, 20, 2), 20);
    auto* name = new Memo(Rect(2, 3, 34, 5), nullptr, nullptr, nullptr, 128);
    d->insert(first);
    d->insert(name);
    name->focus();
    driver.run("\"ООО Ромашка\" Enter \"г. Бишкек\" Up");
    EXPECT_EQ(name->text(), "ООО Ромашка\r\nг. Бишкек"_cp);
    EXPECT_TRUE(name->getState(sfFocused));  // Up moved the cursor, not the focus
    EXPECT_EQ(name->cursorLine(), 0);
    const Point at = name->makeGlobal({0, 1});
    EXPECT_EQ(cells(at, 9), "г. Бишкек"_cp);
}

TEST_F(ControlsFixture, ProgressBarFillsAndTakesNoInput) {
    Dialog* d = openDialog(Rect(0, 0, 30, 6));
    auto* bar = new ProgressBar(Rect(2, 2, 22, 3));
    d->insert(bar);
    bar->setValue(50);
    driver.runUntilIdle();
    const Point at = bar->makeGlobal({0, 0});
    EXPECT_EQ(backend.charAt(at.x, at.y), 0xDB);
    EXPECT_EQ(backend.charAt(at.x + 19, at.y), 0xB0);
    EXPECT_EQ(cells({at.x + 8, at.y}, 3), "50%");
    bar->setValue(150);
    EXPECT_EQ(bar->value(), 100);
    bar->setValue(-3);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->options & ofSelectable);
}
