#include "platform/terminal/headless.h"

#include <gtest/gtest.h>

#include "core/cp866.h"
#include "core/cyrillic.h"

namespace term {
namespace {

TEST(Headless, ScriptTurnsIntoKeyWordsInOrder) {
    HeadlessBackend b;
    ASSERT_TRUE(b.pushScript(R"(F10 Right  Down Enter "Иван \"1\"" Alt+X Shift+Del AltTap Resize:100x30)"));
    std::vector<uint16_t> keys;
    Input in;
    int resizes = 0, taps = 0;
    uint8_t shiftOfLast = 0xFF;
    while (b.poll(in, 100)) {
        if (in.kind == Input::Key) {
            keys.push_back(in.keyCode);
            shiftOfLast = b.shiftState();
        }
        if (in.kind == Input::Resize) ++resizes;
        if (in.kind == Input::AltTap) ++taps;
    }
    const std::string ivan = std::string("Иван"_cp);
    std::vector<uint16_t> expected = {0x4400, 0x4D00, 0x5000, 0x1C0D};
    for (char ch : ivan) expected.push_back(CharKey(static_cast<uint8_t>(ch)));
    for (uint16_t k : {0x3920, 0x2822, 0x0231, 0x2822, 0x2D00, 0xD300}) expected.push_back(k);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(shiftOfLast, kLeftShift);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(b.width(), 100);
    EXPECT_EQ(b.height(), 30);
    EXPECT_FALSE(b.hasPendingInput());
}

TEST(Headless, ScriptClicks) {
    HeadlessBackend b;
    ASSERT_TRUE(b.pushScript("Click:3,4 DoubleClick:7,1"));
    std::vector<MouseInput> ms;
    Input in;
    while (b.poll(in, 0)) ms.push_back(in.mouse);
    ASSERT_EQ(ms.size(), 6u);
    EXPECT_EQ(ms[0].kind, MouseInput::Down);
    EXPECT_EQ(ms[0].x, 3);
    EXPECT_EQ(ms[0].y, 4);
    EXPECT_EQ(ms[0].buttons, 1);
    EXPECT_EQ(ms[1].kind, MouseInput::Up);
    EXPECT_EQ(ms[1].buttons, 0);
    EXPECT_FALSE(ms[2].doubleClick);
    EXPECT_TRUE(ms[4].doubleClick);
    EXPECT_EQ(ms[4].x, 7);
    EXPECT_FALSE(b.pushScript("Click:3"));
    EXPECT_FALSE(b.pushScript("Click:3,x"));
}

TEST(Headless, AScriptWithAnUnknownWordPushesNothing) {
    HeadlessBackend b;
    EXPECT_FALSE(b.pushScript("F10 Frobnicate Enter"));
    EXPECT_FALSE(b.pushScript("F10 \"unclosed"));
    EXPECT_FALSE(b.pushScript("Resize:80"));
    EXPECT_FALSE(b.hasPendingInput());
}

TEST(Headless, ResizeTakesEffectWhenPolled) {
    HeadlessBackend b(80, 25);
    b.pushResize(132, 43);
    EXPECT_EQ(b.width(), 80);
    Input in;
    ASSERT_TRUE(b.poll(in, 0));
    EXPECT_EQ(in.kind, Input::Resize);
    EXPECT_EQ(b.width(), 132);
    EXPECT_EQ(b.height(), 43);
}

TEST(Headless, ScreenReadsBackBeforeAndAfterScreenXlat) {
    HeadlessBackend b(10, 2);
    CellGrid g(10, 2);
    std::string_view word = "Окно░"_cp;
    for (std::size_t i = 0; i < word.size(); ++i)
        g.at(static_cast<int>(i) + 1, 1) = {static_cast<uint8_t>(word[i]), 0x1F};
    g.at(0, 0).ch = 0x10;  // ►
    b.present(g, 3, 1, CursorShape::Underline);
    EXPECT_EQ(b.rowText(1), " Окно░    ");
    EXPECT_EQ(b.rowText(0), "►         ");
    // With the default tables the look-alikes О and о become Latin letters on the way to the
    // display; к and н have none.
    EXPECT_EQ(b.displayedRow(1), " Oкнo░    ");
    EXPECT_EQ(b.text(), "►         \n Окно░    ");
    EXPECT_EQ(b.attr(2, 1), 0x1F);
    EXPECT_EQ(b.attr(0, 1), 0x07);
    int x = -1, y = -1;
    ASSERT_TRUE(b.find("кно", x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    EXPECT_FALSE(b.contains("Окна"));
    EXPECT_EQ(b.cursorX(), 3);
    EXPECT_EQ(b.cursorShape(), CursorShape::Underline);
    EXPECT_EQ(b.presentCount(), 1);
}

}  // namespace
}  // namespace term
