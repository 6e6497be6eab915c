// Input lines in a dialog on the headless screen: editing keys, selection, clipboard, scrolling,
// the key filter and the data record.
#include <gtest/gtest.h>

#include <cstring>

#include "core/cp866.h"
#include "platform/controls/inputline.h"
#include "platform/controls/platformcontrols_test_support.h"

using namespace ui;

namespace {

struct ControlsInputLine : ControlsFixture {
    InputLine* line = nullptr;
    InputLine* other = nullptr;
    void SetUp() override {
        Dialog* d = openDialog(Rect(0, 0, 40, 8));
        line = new InputLine(Rect(2, 2, 14, 3), 20);
        other = new InputLine(Rect(2, 4, 14, 5), 20);
        d->insert(line);
        d->insert(other);
        line->focus();
        driver.runUntilIdle();
    }
};

// A line that takes only digits and turns the letter O into zero, as the number fields do.
class DigitLine : public InputLine {
public:
    using InputLine::InputLine;

protected:
    Filter filterChar(uint8_t& ch) override {
        if (ch == 'O' || ch == 'o') ch = '0';
        if (ch == '-') return Filter::Swallow;
        return (ch >= '0' && ch <= '9') ? Filter::Accept : Filter::Refuse;
    }
    void toDisplay(std::string& s) const override {
        for (char& c : s)
            if (c == '0') c = 'O';
    }
    void toStored(std::string& s) const override {
        for (char& c : s)
            if (c == 'O') c = '0';
    }
};

}  // namespace

TEST_F(ControlsInputLine, TypingEditingAndTheCursor) {
    driver.run("\"Иванов\"");
    EXPECT_EQ(line->text(), "Иванов"_cp);
    EXPECT_EQ(line->cursorPos(), 6);
    driver.run("Home Right Del \"ы\" End Backspace");
    EXPECT_EQ(line->text(), "Иыано"_cp);
    driver.run("Ins Home \"Пе\"");
    EXPECT_TRUE(line->overwrite());
    EXPECT_EQ(line->text(), "Пеано"_cp);
    EXPECT_EQ(backend.cursorShape(), term::CursorShape::Block);
    driver.run("Ins Ctrl+Y \"one two  three\" Ctrl+Left");
    EXPECT_EQ(line->cursorPos(), 9);
    driver.run("Ctrl+Left Ctrl+Left");
    EXPECT_EQ(line->cursorPos(), 0);
    driver.run("Ctrl+Right");
    EXPECT_EQ(line->cursorPos(), 4);
    // The screen shows the text one column in, the cursor where the caret is.
    const Point at = line->makeGlobal({1, 0});
    EXPECT_EQ(cells(at, 8), "one two ");
    EXPECT_EQ(backend.cursorX(), at.x + 4);
}

TEST_F(ControlsInputLine, MaximumLengthAndScrolling) {
    driver.run("\"abcdefghijklmnopqrstuvwxyz\"");
    EXPECT_EQ(line->text(), "abcdefghijklmnopqrst");  // 20 at most
    // Twelve columns show ten characters between the arrow cells; the start scrolled away.
    const Point at = line->makeGlobal({0, 0});
    EXPECT_EQ(backend.charAt(at.x, at.y), 0x11);
    EXPECT_GT(line->firstPos(), 0);
    driver.run("Home");
    EXPECT_EQ(line->firstPos(), 0);
    EXPECT_EQ(backend.charAt(at.x + 11, at.y), 0x10);
    EXPECT_EQ(backend.charAt(at.x + 1, at.y), 'a');
    // Shortened until it fits, the text is shown from its start again, with no arrow; and so
    // when the cursor is put at the end of a text that fits.
    driver.run(
        "End Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace "
        "Backspace Backspace Backspace Backspace");
    EXPECT_EQ(line->text(), "abcdefgh");
    EXPECT_EQ(line->firstPos(), 0);
    EXPECT_EQ(backend.charAt(at.x, at.y), ' ');
    EXPECT_EQ(backend.charAt(at.x + 1, at.y), 'a');
    driver.run("\"ijkl\" Home Del Del Del End");
    EXPECT_EQ(line->text(), "defghijkl");
    EXPECT_EQ(line->firstPos(), 0);
}

TEST_F(ControlsInputLine, FocusSelectsAllAndTypingReplacesIt) {
    line->setText("старое"_cp);
    driver.run("Tab Shift+Tab");
    EXPECT_TRUE(line->hasSelection());
    EXPECT_EQ(line->selEnd() - line->selStart(), 6);
    driver.run("\"н\"");
    EXPECT_EQ(line->text(), "н"_cp);
    // Leaving the line drops the selection.
    driver.run("Tab");
    EXPECT_FALSE(line->hasSelection());
}

TEST_F(ControlsInputLine, ShiftSelectionAndTheClipboard) {
    driver.run("\"hello world\" Home Shift+Right Shift+Right Shift+Right Shift+Right Shift+Right");
    EXPECT_EQ(line->selStart(), 0);
    EXPECT_EQ(line->selEnd(), 5);
    driver.run("Ctrl+Ins End Shift+Ins");
    EXPECT_EQ(line->text(), "hello worldhello");
    driver.run("Shift+Home Shift+Del");
    EXPECT_EQ(line->text(), "");
    EXPECT_EQ(SharedClipboard(), "hello worldhello");
    driver.run("\"x\" Shift+Ins Shift+Left Shift+Left Backspace");
    EXPECT_EQ(line->text(), "xhello worldhel");
    // Shift+End from the middle selects to the end; Del deletes the selection.
    driver.run("Home Right Shift+End Del");
    EXPECT_EQ(line->text(), "x");
}

TEST_F(ControlsInputLine, MouseClickPlacesAndDragSelects) {
    driver.run("\"abcdefgh\"");
    const Point at = line->makeGlobal({0, 0});
    backend.pushClick(at.x + 3, at.y);
    driver.runUntilIdle();
    EXPECT_EQ(line->cursorPos(), 2);
    EXPECT_FALSE(line->hasSelection());
    drag({at.x + 2, at.y}, {at.x + 5, at.y});
    EXPECT_EQ(line->selStart(), 1);
    EXPECT_EQ(line->selEnd(), 4);
    backend.pushClick(at.x + 2, at.y, true);
    driver.runUntilIdle();
    EXPECT_EQ(line->selEnd() - line->selStart(), 8);
}

TEST_F(ControlsInputLine, DataRecordIsAShortString) {
    EXPECT_EQ(line->dataSize(), 21u);
    uint8_t rec[21] = {5, 'a', 'b', 'c', 'd', 'e'};
    line->setData(rec);
    EXPECT_EQ(line->text(), "abcde");
    driver.run("End \"f\"");
    uint8_t out[21] = {};
    line->getData(out);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(std::memcmp(out + 1, "abcdef", 6), 0);
    // A length beyond the maximum is cut.
    uint8_t big[256] = {255};
    std::memset(big + 1, 'z', 255);
    line->setData(big);
    EXPECT_EQ(line->text().size(), 20u);
}

TEST_F(ControlsFixture, KeyFilterAndDisplayForm) {
    Dialog* d = openDialog(Rect(0, 0, 40, 8));
    auto* digits = new DigitLine(Rect(2, 2, 14, 3), 8);
    d->insert(digits);
    digits->focus();
    driver.runUntilIdle();
    // A refused key stays an unhandled event for the dialog; a swallowed one is used up.
    int unhandled = 0;
    d->insert(new KeySpy(unhandled, 'x'));
    driver.run("\"1o2x-3\"");
    EXPECT_EQ(digits->text(), "1023");
    EXPECT_EQ(unhandled, 1);
    const uint8_t rec[9] = {3, '1', '0', '5'};
    digits->setData(rec);
    EXPECT_EQ(digits->text(), "1O5");
    uint8_t out[9] = {};
    digits->getData(out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "105");
}

TEST_F(ControlsFixture, PastedTextGoesThroughTheKeyFilter) {
    Dialog* d = openDialog(Rect(0, 0, 40, 8));
    auto* digits = new DigitLine(Rect(2, 2, 14, 3), 8);
    auto* plain = new InputLine(Rect(2, 4, 14, 5), 20);
    d->insert(digits);
    d->insert(plain);
    digits->focus();
    driver.runUntilIdle();
    SharedClipboard() = "1o2x-3\r\n4";
    driver.run("Shift+Ins");
    EXPECT_EQ(digits->text(), "10234");
    EXPECT_EQ(SharedClipboard(), "1o2x-3\r\n4");  // the clipboard itself stays as it was
    // Cut to what fits, as typing would be.
    SharedClipboard() = "98765";
    driver.run("Home Shift+Ins");
    EXPECT_EQ(digits->text(), "98710234");
    // Nothing the line takes: the selection is not replaced by nothing.
    SharedClipboard() = "abc";
    driver.run("Home Shift+End Shift+Ins");
    EXPECT_EQ(digits->text(), "98710234");
    EXPECT_EQ(digits->selEnd() - digits->selStart(), 8);

    // A plain line takes every character, but not the line ends of a memo's text.
    plain->focus();
    SharedClipboard() = "two\r\nthree";
    driver.run("Shift+Ins");
    EXPECT_EQ(plain->text(), "twothree");
}
