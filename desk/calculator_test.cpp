// The calculator: its arithmetic and its edge cases key by key, then the window as a user meets
// it: typed keys and their stand-ins, clicks on the buttons, the display's width and place,
// the window's corner, and the stored fields.
#include <gtest/gtest.h>

#include <string>

#include "core/cp866.h"
#include "core/real6.h"
#include "desk/calculator.h"
#include "platform/services/stream.h"
#include "platform/terminal/headless.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/testdriver.h"

namespace desk {

using namespace ui;

namespace {

// Keys as the buttons announce them; '<' stands for back (1Bh) and '~' for the change of sign
// (F1h).
void PressKeys(CalcDisplay& d, std::string_view keys) {
    for (char c : keys) {
        uint8_t k = static_cast<uint8_t>(c);
        if (c == '<') k = kCalcBack;
        if (c == '~') k = kCalcSign;
        d.calcKey(k);
    }
}

std::string Shown(std::string_view keys) {
    CalcDisplay d(Rect(0, 0, 18, 1));
    PressKeys(d, keys);
    return d.shownText();
}

}  // namespace

TEST(DeskUiCalculatorKeys, Arithmetic) {
    const std::string error = " " + std::string("Ошибка"_cp);
    struct Case {
        const char* keys;
        std::string want;
    } cases[] = {
        {"", " 0"},
        {"1+2=", " 3"},
        {"10/4=", " 2.5"},
        {"1+2*3=", " 9"},  // each operation completes the one before
        {"3*4-", " 12"},
        {"5-8=", "-3"},
        {"1/3=", " 0.3333333333"},
        {"2/3=", " 0.6666666667"},
        {"0.1+0.2=", " 0.3"},
        // Percentages: of the operand for + and -, a hundredth for * and /.
        {"200+10%", " 220"},
        {"200-10%", " 180"},
        {"50*10%", " 5"},
        {"200/10%", " 2000"},
        // After "%" the operator is "%", which computes nothing.
        {"200+10%=", " 220"},
        {"200+10%5=", " 5"},
        // A second "=" repeats nothing.
        {"2+3==", " 5"},
        {"5=+3=", " 8"},
        // Division by zero, and the values that do not fit the display.
        {"7/0=", error},
        {"100000000000000*10=", error},
        {"999999999999999+1=", error},
        {"99999999999999*10=", " 999999999999990"},
        {"999999999999999+0=", " 999999999999999"},
        {"123456789012345+1=", " 123456789012346"},
        {"123456789012345+.5=", " 123456789012345"},  // the fraction and the point cut off
        {"0-0=", " 0"},
        {"0~*5=", " 0"},  // no negative zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(Shown(c.keys), c.want);
    }
}

TEST(DeskUiCalculatorKeys, Entry) {
    struct Case {
        const char* keys;
        const char* want;
    } cases[] = {
        {"0007", " 7"},
        {"1234567890123456", " 123456789012345"},  // a 16th digit is dropped
        {"12345678901234.56", " 12345678901234."},
        {"1..5", " 1.5"},
        {".5", " 0.5"},
        {"12<", " 1"},
        {"1<", " 0"},
        {"123<<<<", " 0"},
        {"9~", "-9"},
        {"9~~", " 9"},
        {"9~<", "-0"},  // back leaves the sign
        {"4+5=~", "-9"},
        {"4+5=7", " 7"},  // a digit after a result starts a new number
        {"4+5=<", " 0"},
        {"12C", " 0"},
        {"12c", " 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(Shown(c.keys), c.want);
    }
}

TEST(DeskUiCalculatorKeys, ErrorLeftOnlyByClear) {
    CalcDisplay d(Rect(0, 0, 18, 1));
    PressKeys(d, "7/0=");
    ASSERT_EQ(d.status(), CalcDisplay::csError);
    PressKeys(d, "12+=~<.%");
    EXPECT_EQ(d.status(), CalcDisplay::csError);
    EXPECT_EQ(d.number(), "Ошибка"_cp);
    d.calcKey(0xE1);  // the Cyrillic с clears as well
    EXPECT_EQ(d.status(), CalcDisplay::csFirst);
    EXPECT_EQ(d.shownText(), " 0");
    EXPECT_EQ(d.pendingOperator(), '=');
    PressKeys(d, "2+2=");
    EXPECT_EQ(d.shownText(), " 4");
}

namespace {

struct DeskUiCalculatorWindow : ::testing::Test {
    term::HeadlessBackend backend{80, 25};
    Application app{backend};
    HeadlessDriver driver{app, backend};
    CalculatorWindow* window = nullptr;

    void SetUp() override {
        window = new CalculatorWindow();
        ASSERT_EQ(app.insertWindow(window), window);
        driver.runUntilIdle();
    }
    Point onScreen(int x, int y) const { return app.desktop->origin + window->origin + Point{x, y}; }
    // The display's 18 cells as cp866 text.
    std::string displayCells() const {
        std::string s;
        for (int x = 0; x < 18; ++x) {
            const Point p = onScreen(3 + x, 2);
            s += static_cast<char>(backend.charAt(p.x, p.y));
        }
        return s;
    }
    void clickButton(char ch) {
        const int i = static_cast<int>(kCalcButtonChars.find(ch));
        const Point p = onScreen((i % 4) * 5 + 2 + 1, (i / 4) * 2 + 4);
        backend.pushClick(p.x, p.y);
        driver.runUntilIdle();
    }
    std::string shown() const { return window->display()->shownText(); }
};

std::string RightAligned(std::string_view text) {
    // The number ends one column before the display's right edge.
    std::string s(18 - 1 - text.size(), ' ');
    s += text;
    s += ' ';
    return s;
}

}  // namespace

TEST_F(DeskUiCalculatorWindow, TypedKeysPressTheButtons) {
    ASSERT_TRUE(driver.run("\"200+10%\""));
    EXPECT_EQ(shown(), " 220");
    EXPECT_EQ(displayCells(), RightAligned(" 220"));

    struct Case {
        const char* script;
        const char* want;
    } cases[] = {
        {"\"C1o2O3\"", " 10203"},             // the letter O is a zero
        {"\"C\" \"1\" \"о\" \"О\"", " 100"},  // and so is the Cyrillic О
        {"\"C6*7\" Enter", " 42"},            // Enter is "="
        {"\"C123\" Backspace", " 12"},
        {"\"C5_\"", "-5"},          // "_" changes the sign
        {"\"C1,5+1,5=\"", " 3"},    // the comma is the point
        {"\"C1ю5\"", " 1.5"},       // ю lies on the point's key
        {"\"C9/0=\" \"С\"", " 0"},  // the Cyrillic С clears the error
        {"\"C9/3\" Esc", " 0"},     // Esc is the back key's character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(driver.run(c.script));
        EXPECT_EQ(shown(), c.want);
    }
    EXPECT_EQ(app.desktop->current(), window);  // Esc did not close it
}

TEST_F(DeskUiCalculatorWindow, ClickedButtons) {
    for (char c : std::string_view("7+1=")) clickButton(c);
    EXPECT_EQ(shown(), " 8");
    clickButton('\xF1');
    EXPECT_EQ(shown(), "-8");
    clickButton('\x1B');
    EXPECT_EQ(shown(), " 0");  // back on a result starts a new number
    clickButton('5');
    clickButton('.');
    clickButton('2');
    EXPECT_EQ(shown(), " 5.2");
    clickButton('C');
    EXPECT_EQ(shown(), " 0");
    // The buttons never take the focus from the display.
    EXPECT_EQ(window->current(), window->display());
    EXPECT_FALSE(window->button(0)->options & ofSelectable);
}

TEST_F(DeskUiCalculatorWindow, DisplayAndButtonsOnScreen) {
    driver.run("\"123456789012345_\"");
    EXPECT_EQ(displayCells(), RightAligned("-123456789012345"));
    driver.run("\"C7/0=\"");
    EXPECT_EQ(displayCells(), RightAligned(" " + std::string("Ошибка"_cp)));

    // Each button shows its character on its top line; the change of sign shows "+/-".
    auto face = [&](int i) {
        std::string s;
        for (int x = 0; x < 4; ++x) {
            const Point p = onScreen((i % 4) * 5 + 2 + x, (i / 4) * 2 + 4);
            s += static_cast<char>(backend.charAt(p.x, p.y));
        }
        return s;
    };
    EXPECT_EQ(face(0), " C  ");
    EXPECT_EQ(face(1), " \x1B  ");
    EXPECT_EQ(face(3), "+/- ");
    EXPECT_EQ(face(16), " 0  ");
    EXPECT_EQ(face(19), " +  ");
}

TEST_F(DeskUiCalculatorWindow, KeepsTheDesktopsCorner) {
    EXPECT_EQ(window->title(), "Калькулятор"_cp);
    window->helpCtx = 4;
    EXPECT_EQ(app.getHelpCtx(), 4);  // the display leaves it to the window
    const Point d = app.desktop->size;
    EXPECT_EQ(window->getBounds(), Rect(d.x - 24, d.y - 15, d.x, d.y));
    backend.pushResize(100, 40);
    driver.runUntilIdle();
    const Point d2 = app.desktop->size;
    ASSERT_NE(d2, d);
    EXPECT_EQ(window->getBounds(), Rect(d2.x - 24, d2.y - 15, d2.x, d2.y));
}

TEST(DeskUiCalculatorFields, StoredAndLoaded) {
    CalcDisplay d(Rect(0, 0, 18, 1));
    PressKeys(d, "12.5*3~");
    svc::MemoryStream out;
    d.storeFields(out);
    const std::string img = out.bytes();
    ASSERT_EQ(img.size(), CalcDisplay::kFieldsSize);
    EXPECT_EQ(img[0], CalcDisplay::csValid);
    EXPECT_EQ(img.substr(1, 2), std::string("\x01"
                                            "3"));  // String[15]: length, characters
    EXPECT_EQ(img[17], '-');
    EXPECT_EQ(img[18], '*');
    EXPECT_EQ(core::Real6::fromBytes(reinterpret_cast<const uint8_t*>(img.data()) + 19).value(), 12.5L);

    CalcDisplay loaded(Rect(0, 0, 18, 1));
    svc::MemoryStream in(img);
    loaded.loadFields(in);
    ASSERT_TRUE(in.ok());
    PressKeys(loaded, "=");
    EXPECT_EQ(loaded.shownText(), "-37.5");

    // Bytes no calculator writes are damage, and leave the display as it was.
    for (auto [at, byte] : {std::pair{0, 3}, {1, 16}, {17, 'x'}, {18, '^'}}) {
        SCOPED_TRACE(at);
        std::string bad = img;
        bad[static_cast<std::size_t>(at)] = static_cast<char>(byte);
        CalcDisplay other(Rect(0, 0, 18, 1));
        svc::MemoryStream damaged(bad);
        other.loadFields(damaged);
        EXPECT_EQ(damaged.status(), core::IoStatus::BadData);
        EXPECT_EQ(other.shownText(), " 0");
        EXPECT_EQ(other.pendingOperator(), '=');
    }
}

}  // namespace desk
