// Hot keys by key position, the Alt key words and the tick delay.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/cp866.h"
#include "core/cyrillic.h"
#include "platform/terminal/headless.h"
#include "platform/views/application.h"
#include "platform/views/hotkeys.h"

TEST(ViewsHotKeys, CharactersFollowTheKeyTheyLieOn) {
    struct Case {
        uint8_t ch;
        uint8_t hot;
    };
    const Case cases[] = {
        {0xAD, 'Y'},  {0x8D, 'Y'},                // н and Н: the key Y
        {'y', 'Y'},   {'1', '1'},   {0xA0, 'F'},  // а
        {0xC8, 0x11}, {0xC9, 0x11}, {0xF0, 0xF0}, {0xF1, 0xF1},
    };
    for (const Case& c : cases) EXPECT_EQ(HotKeyChar(c.ch), c.hot) << int(c.ch);
    EXPECT_EQ(LabelHotKey("К&ачество"_cp), 'F');
    EXPECT_EQ(LabelHotKey("Сброс"_cp), 0);
    EXPECT_EQ(LabelHotKey("Конец&"_cp), 0);
    EXPECT_EQ(LabelHotKey("&Да&Нет"_cp), 'L');

    core::SetKeyboardCodePage(0, 1, false);  // no Cyrillic hot keys
    EXPECT_EQ(HotKeyChar(0xAD), 0);
    EXPECT_EQ(HotKeyChar('y'), 'Y');
    core::SetKeyboardCodePage(0, 0, false);
    EXPECT_EQ(HotKeyChar(0xAD), 'Y');
}

TEST(ViewsHotKeys, AltKeyWords) {
    EXPECT_EQ(AltKeyCode('Y'), 0x1500);
    EXPECT_EQ(AltKeyCode(0xAD), 0x1500);  // н
    EXPECT_EQ(AltKeyCode('1'), 0x7800);
    EXPECT_EQ(AltKeyCode('='), 0x8300);
    EXPECT_EQ(AltKeyCode(0xF0), 0x0200);  // Ё: Alt+Space
    EXPECT_EQ(AltKeyCode('}'), 0);        // the search stops at 35h
    EXPECT_EQ(AltKeyCode(0), 0);
    EXPECT_EQ(AltKeyChar(0x3900), ' ');
    EXPECT_EQ(AltKeyChar(0x3A00), '}');
    EXPECT_EQ(AltKeyChar(0x0200), 0xF0);
    EXPECT_EQ(AltKeyChar(0x1E00), 'A');
    EXPECT_EQ(AltKeyChar(0x8100), '0');
    EXPECT_EQ(AltKeyChar(0x1E61), 0);  // a plain character is no Alt key
    EXPECT_EQ(AltKeyChar(0x4400), 0);
    EXPECT_EQ(AltKeyLetters.size(), 43u);
    // Every letter and digit there is, and back.
    for (uint8_t c : std::string_view("QWERTYUIOPASDFGHJKLZXCVBNM1234567890"))
        EXPECT_EQ(AltKeyChar(AltKeyCode(c)), c) << c;
}

TEST(ViewsHotKeys, ShiftPressedReadsTheBackend) {
    term::HeadlessBackend backend(80, 25);
    EXPECT_FALSE(ShiftPressed());  // no application
    ui::Application app(backend);
    EXPECT_FALSE(ShiftPressed());
    backend.setShiftState(term::kRightShift);
    EXPECT_TRUE(ShiftPressed());
    backend.setShiftState(term::kCtrlShift | term::kAltShift);
    EXPECT_FALSE(ShiftPressed());
}

TEST(ViewsHotKeys, WaitTicksAcrossTheWrapOfTheLowWord) {
    uint32_t now = 0x0000FFFE;
    int reads = 0;
    core::ScopedClock clock({nullptr, [&] {
                                 ++reads;
                                 return now++;
                             }});
    WaitTicks(1);
    EXPECT_EQ(now, 0x00010000u);  // read at FFFEh, then FFFFh: one tick
    now = 0x0001FFFF;
    WaitTicks(3);
    EXPECT_EQ(now, 0x00020003u);
    const int before = reads;
    WaitTicks(0);
    EXPECT_EQ(reads - before, 2);
}
