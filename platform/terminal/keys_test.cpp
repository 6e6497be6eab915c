#include "platform/terminal/keys.h"

#include <gtest/gtest.h>

#include "core/cp866.h"
#include "platform/terminal/backend.h"

namespace term {
namespace {

TEST(KeyNames, GiveTheBiosKeyWords) {
    struct Case {
        const char* name;
        uint16_t code;
        uint8_t shift;
    };
    const Case cases[] = {
        {"F1", 0x3B00, 0},
        {"F10", 0x4400, 0},
        {"F11", 0x8500, 0},
        {"F12", 0x8600, 0},
        {"Shift+F1", 0x5400, kLeftShift},
        {"Ctrl+F1", 0x5E00, kCtrlShift},
        {"Alt+F1", 0x6800, kAltShift},
        {"Alt+F12", 0x8C00, kAltShift},
        {"Shift+F12", 0x8800, kLeftShift},
        {"Ctrl+F10", 0x6700, kCtrlShift},
        {"Alt+X", 0x2D00, kAltShift},
        {"alt+x", 0x2D00, kAltShift},
        {"Ctrl+Y", 0x1519, kCtrlShift},
        {"Enter", 0x1C0D, 0},
        {"Esc", 0x011B, 0},
        {"Alt+Esc", 0x0100, kAltShift},
        {"Tab", 0x0F09, 0},
        {"Shift+Tab", 0x0F00, kLeftShift},
        {"Backspace", 0x0E08, 0},
        {"Up", 0x4800, 0},
        {"Down", 0x5000, 0},
        {"Left", 0x4B00, 0},
        {"Right", 0x4D00, 0},
        {"Home", 0x4700, 0},
        {"End", 0x4F00, 0},
        {"PgUp", 0x4900, 0},
        {"PgDn", 0x5100, 0},
        {"Ins", 0x5200, 0},
        {"Del", 0x5300, 0},
        {"Shift+Up", 0x4800, kLeftShift},
        {"Ctrl+Left", 0x7300, kCtrlShift},
        {"Ctrl+Right", 0x7400, kCtrlShift},
        {"Ctrl+Home", 0x7700, kCtrlShift},
        {"Ctrl+End", 0x7500, kCtrlShift},
        {"Ctrl+PgUp", 0x8400, kCtrlShift},
        {"Ctrl+PgDn", 0x7600, kCtrlShift},
        // the keyboard handler's table
        {"Alt+Space", 0x0200, kAltShift},
        {"Ctrl+Ins", 0x9200, kCtrlShift},
        {"Shift+Ins", 0xD200, kLeftShift},
        {"Alt+Ins", 0xA200, kAltShift},
        {"Ctrl+Del", 0x9300, kCtrlShift},
        {"Shift+Del", 0xD300, kLeftShift},
        {"Alt+Del", 0xA300, kAltShift},
        {"Ctrl+Up", 0x8D00, kCtrlShift},
        {"Ctrl+Down", 0x9100, kCtrlShift},
        {"Ctrl+Center", 0x8F00, kCtrlShift},
        {"Alt+Backspace", 0x000E, kAltShift},
        {"Alt+Enter", 0x001C, kAltShift},
        {"Ctrl+Shift+Ins", 0x9200, kCtrlShift | kLeftShift},  // the Ctrl entry comes first
        {"Ctrl+Enter", 0x1C0A, kCtrlShift},
        {"Alt+1", 0x7800, kAltShift},
        {"Alt+0", 0x8100, kAltShift},
        {"Alt+=", 0x8300, kAltShift},
        {"a", 0x1E61, 0},
        {"Shift+a", 0x1E41, kLeftShift},
        {"+", 0x0D2B, 0},
        {"Space", 0x3920, 0},
        {"Ctrl+[", 0x1A1B, kCtrlShift},
        // Russian letters: the physical key, as the hot keys need it
        {"Alt+Н", 0x1500, kAltShift},
        {"Alt+н", 0x1500, kAltShift},
        {"Ctrl+Н", 0x1519, kCtrlShift},
        {"н", 0x15AD, 0},
        {"Shift+н", 0x158D, kLeftShift},
    };
    for (const auto& c : cases) {
        auto k = KeyByName(c.name);
        ASSERT_TRUE(k.has_value()) << c.name;
        EXPECT_EQ(k->code, c.code) << c.name;
        EXPECT_EQ(k->shift, c.shift) << c.name;
    }
    for (const char* bad : {"F13", "F0", "Hyper+A", "Alt+", "Ctrl+№", "Pause", "€", "ab", ""})
        EXPECT_FALSE(KeyByName(bad).has_value()) << bad;
}

TEST(KeyNames, ModifiersHeldOnTheLinuxConsole) {
    struct Case {
        uint16_t sent;
        uint8_t held;
        uint16_t code;
    };
    const Case cases[] = {
        {0x4800, kCtrlShift, 0x8D00},  {0x5200, kLeftShift, 0xD200}, {0x5300, kCtrlShift, 0x9300},
        {0x5200, kAltShift, 0xA200},   {0x4B00, kCtrlShift, 0x7300}, {0x4C00, kCtrlShift, 0x8F00},
        {0x3F00, kCtrlShift, 0x6200},  {0x3D00, kAltShift, 0x6A00},  {0x8500, kLeftShift, 0x5400},
        {0x8600, kRightShift, 0x5500}, {0x8600, 0, 0x8600},          {0x1C0D, kCtrlShift, 0x1C0A},
        {0x0F09, kLeftShift, 0x0F00},  {0x0E08, kCtrlShift, 0x0E7F}, {0x1E61, kLeftShift, 0x1E61},
    };
    for (const auto& c : cases) {
        KeyStroke k = WithHeldModifiers({c.sent, 0}, c.held);
        EXPECT_EQ(k.code, c.code) << std::hex << c.sent << " " << int(c.held);
        EXPECT_EQ(k.shift, c.held);
    }
    // A key that came with its modifiers keeps them.
    EXPECT_EQ(WithHeldModifiers({0x4800, kLeftShift}, kCtrlShift), (KeyStroke{0x4800, kLeftShift}));
}

TEST(KeyNames, CharactersCarryTheScanCodeOfTheirPhysicalKey) {
    EXPECT_EQ(CharKey('Y'), 0x1559);
    EXPECT_EQ(CharKey('!'), 0x0221);
    // Н and н lie on Y, А on F, Я on Z, Ё on the key left of 1 in the standard layout.
    EXPECT_EQ(CharKey(static_cast<uint8_t>("Н"_cp[0])), 0x158D);
    EXPECT_EQ(CharKey(static_cast<uint8_t>("н"_cp[0])), 0x15AD);
    EXPECT_EQ(ScanCodeOfChar(static_cast<uint8_t>("а"_cp[0])), 0x21);
    EXPECT_EQ(ScanCodeOfChar(static_cast<uint8_t>("я"_cp[0])), 0x2C);
    EXPECT_EQ(ScanCodeOfChar(static_cast<uint8_t>("Ё"_cp[0])), 0x29);
    EXPECT_EQ(ScanCodeOfChar(static_cast<uint8_t>("░"_cp[0])), 0);
}

}  // namespace
}  // namespace term
