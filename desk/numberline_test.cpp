// The number fields in a dialog on the headless screen: what typing puts in, what the record
// shows and gets back, and which keys stay for the rest of the dialog.
#include "desk/numberline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/cp866.h"
#include "platform/controls/platformcontrols_test_support.h"

namespace desk {

using namespace ui;

namespace {

// Records, after every control, the character of each key nobody used.
class UnusedKeys : public View {
public:
    explicit UnusedKeys(std::string& seen) : View(Rect(0, 0, 0, 0)), seen_(seen) {
        eventMask = evKeyDown;
        options |= ofPostProcess;
        state &= static_cast<uint16_t>(~sfVisible);
    }
    void handleEvent(Event& e) override {
        if (e.what == evKeyDown && e.key.charCode() >= 0x20) {
            seen_ += static_cast<char>(e.key.charCode());
            clearEvent(e);
        }
    }

private:
    std::string& seen_;
};

struct PrintUiNumberFields : ControlsFixture {
    NumberLine* number = nullptr;
    WordLine* word = nullptr;
    ByteLine* byte = nullptr;
    std::string unused;
    void SetUp() override {
        Dialog* d = openDialog(Rect(0, 0, 40, 10));
        number = new NumberLine(Rect(2, 2, 24, 3), 20);
        word = new WordLine(Rect(2, 4, 12, 5), 16);
        byte = new ByteLine(Rect(2, 6, 8, 7));
        d->insert(number);
        d->insert(word);
        d->insert(byte);
        d->insert(new UnusedKeys(unused));
        number->focus();
        driver.runUntilIdle();
    }
    // A record string as the dialog hands it over.
    static std::vector<uint8_t> record(std::string_view s, std::size_t size) {
        std::vector<uint8_t> r(size, 0xEE);
        r[0] = static_cast<uint8_t>(s.size());
        std::memcpy(r.data() + 1, s.data(), s.size());
        return r;
    }
    static std::string text(const std::vector<uint8_t>& r) {
        return std::string(reinterpret_cast<const char*>(r.data() + 1), r[0]);
    }
    // The word a text gives, over a record that held `before`.
    uint16_t wordOf(std::string_view t, uint16_t before = 0xBEEF) {
        word->setText(t);
        uint16_t w = before;
        word->getData(&w);
        return w;
    }
};

}  // namespace

TEST_F(PrintUiNumberFields, TypedCharactersAreMappedOrLeftForTheDialog) {
    // Latin o and O, Cyrillic о and О all give the digit 0; the point gives a comma.
    driver.run("\"oOоО.,- 19\"");
    EXPECT_EQ(number->text(), "0000,,- 19");
    EXPECT_EQ(unused, "");
    // Letters, other punctuation and the other Cyrillic letters (the look-alike А too) are
    // refused: the text stays, and the keys go on to the rest of the dialog.
    driver.run("\"xA+/жА$\"");
    EXPECT_EQ(number->text(), "0000,,- 19");
    EXPECT_EQ(unused, "xA+/жА$"_cp);  // as typed: only an accepted key is changed
    // The editing keys are the input line's.
    driver.run("Backspace Home Del");
    EXPECT_EQ(number->text(), "000,,- 1");
}

TEST_F(PrintUiNumberFields, RecordShowsWithLetterOAndCommaAndComesBackAsDigitsAndPoint) {
    auto r = record("1500.00", 21);
    number->setData(r.data());
    EXPECT_EQ(number->text(), "15OO,OO");
    const Point at = number->makeGlobal({1, 0});
    driver.runUntilIdle();
    EXPECT_EQ(cells(at, 7), "15OO,OO");
    // The caller's record keeps the number it had, in case the dialog is cancelled.
    EXPECT_EQ(text(r), "1500.00");

    auto back = record("", 21);
    number->getData(back.data());
    EXPECT_EQ(text(back), "1500.00");

    struct Case {
        std::string_view line, stored;
    };
    const Case cases[] = {
        {"1 234,5", "1234.5"},
        {"1О5"_cp, "105"},        // a Cyrillic О left in the text
        {"  -12,\t5 ", "-12.5"},  // blanks and control characters go
        {"", ""},
    };
    for (const Case& c : cases) {
        number->setText(c.line);
        number->getData(back.data());
        EXPECT_EQ(text(back), c.stored) << c.line;
        EXPECT_EQ(number->storedText(), c.stored) << c.line;
    }
    number->setStoredText("-20.05");
    EXPECT_EQ(number->text(), "-2O,O5");
}

TEST_F(PrintUiNumberFields, WordLineReadsTheLow16BitsOfAnIntegerAndKeepsTheRecordOtherwise) {
    constexpr uint16_t kept = 0xBEEF;
    struct Case {
        std::string_view text;
        uint16_t value;
    };
    const Case cases[] = {
        {"", 0},
        {"65535", 65535},
        {"65536", 0},
        {"7OOOO", 4464},
        {"12 3", 123},
        {"-1", 65535},
        {"OOOOOOOOOOOOO12", 12},
        // Not integers: the record keeps what it had rather than a 0 nobody typed.
        {"1,5", kept},
        {"2147483648", kept},
        {"1-2", kept},
    };
    for (const Case& c : cases) EXPECT_EQ(wordOf(c.text, kept), c.value) << c.text;

    const uint16_t ten = 10;
    word->setData(&ten);
    EXPECT_EQ(word->text(), "1O");
    const uint16_t zero = 0;
    word->setData(&zero);
    EXPECT_EQ(word->text(), "O");
}

TEST_F(PrintUiNumberFields, ByteLineTakesThreeDigitsModulo256AndRefusesTheMinus) {
    byte->focus();
    driver.run("\"-3000\"");
    EXPECT_EQ(byte->text(), "300");  // the minus did nothing; three characters at most
    EXPECT_EQ(unused, "-");
    uint8_t b = 0xEE;
    byte->getData(&b);
    EXPECT_EQ(b, 44);
    EXPECT_EQ(byte->dataSize(), 1u);

    driver.run("Ctrl+Y");
    byte->getData(&b);
    EXPECT_EQ(b, 0);  // an empty field
    driver.run("\"1,5\"");
    b = 9;
    byte->getData(&b);
    EXPECT_EQ(b, 9);  // not a number: the record stays

    const uint8_t v = 200;
    byte->setData(&v);
    EXPECT_EQ(byte->text(), "2OO");
    byte->getData(&b);
    EXPECT_EQ(b, 200);
}

TEST_F(PrintUiNumberFields, PastedTextGoesThroughTheSameFilter) {
    SharedClipboard() = "12a.5\r-o";
    driver.run("Shift+Ins");
    EXPECT_EQ(number->text(), "12,5-0");
    EXPECT_EQ(SharedClipboard(), "12a.5\r-o");  // the clipboard itself is left as it was
    word->focus();
    driver.run("Shift+Ins");
    EXPECT_EQ(word->text(), "12,50");
    // A clipboard with nothing a number field takes leaves the selected text alone.
    SharedClipboard() = "abc";
    driver.run("Home Shift+End Shift+Ins");
    EXPECT_EQ(word->text(), "12,50");
    EXPECT_EQ(unused, "");
}

}  // namespace desk
