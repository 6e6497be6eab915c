#include "platform/views/hotkeys.h"

#include <chrono>
#include <thread>

#include "core/clock.h"
#include "core/cyrillic.h"
#include "platform/views/application.h"

using namespace std::literals;

const std::string_view AltKeyLetters =
    "QWERTYUIOP[]\x11\xEA"
    "ASDFGHJKL;'`~\\ZXCVBNM,./{\xEA\xEA }"sv;
const std::string_view AltDigitKeys = "1234567890-="sv;

uint8_t ModifierTapLatch = 0;

uint8_t HotKeyChar(uint8_t ch) {
    const uint8_t c = core::UpCaseRus(ch);
    if (c < 0x80) return c;
    if (c <= 0x9F) return core::HotKeyTable[c - 0x80];
    if (c == 0xC8 || c == 0xC9) return 0x11;
    return c;
}

uint8_t LabelHotKey(std::string_view text) {
    const auto amp = text.find('&');
    if (amp == std::string_view::npos || amp + 1 >= text.size()) return 0;
    return HotKeyChar(static_cast<uint8_t>(text[amp + 1]));
}

uint8_t AltKeyChar(uint16_t keyCode) {
    if ((keyCode & 0xFF) != 0) return 0;
    const unsigned scan = keyCode >> 8;
    if (scan == 0x02) return 0xF0;
    if (scan >= 0x10 && scan <= 0x3A) return static_cast<uint8_t>(AltKeyLetters[scan - 0x10]);
    if (scan >= 0x78 && scan <= 0x83) return static_cast<uint8_t>(AltDigitKeys[scan - 0x78]);
    return 0;
}

uint16_t AltKeyCode(uint8_t ch) {
    if (ch == 0) return 0;
    const uint8_t c = HotKeyChar(ch);
    if (c == 0xF0) return 0x0200;
    // The letter table is searched only up to 35h, although it goes on to 3Ah.
    for (unsigned s = 0x10; s <= 0x35; ++s)
        if (static_cast<uint8_t>(AltKeyLetters[s - 0x10]) == c) return static_cast<uint16_t>(s << 8);
    for (unsigned s = 0x78; s <= 0x83; ++s)
        if (static_cast<uint8_t>(AltDigitKeys[s - 0x78]) == c) return static_cast<uint16_t>(s << 8);
    return 0;
}

bool ShiftPressed() {
    ui::Application* app = ui::CurrentApplication();
    return app && (app->backend().shiftState() & 0x03) != 0;
}

void WaitTicks(uint16_t n) {
    // The difference of the low words stays right when the counter wraps during the wait.
    const uint16_t start = static_cast<uint16_t>(core::Ticks());
    while (static_cast<uint16_t>(static_cast<uint16_t>(core::Ticks()) - start) < n) std::this_thread::sleep_for(2ms);
}

namespace ui {

int ShownLength(std::string_view text) {
    int n = 0;
    for (char c : text)
        if (c != '~' && c != '&') ++n;
    return n;
}

bool MatchesHotKey(std::string_view text, uint16_t keyCode, bool postProcess) {
    const uint8_t c = LabelHotKey(text);
    if (c == 0) return false;
    if (keyCode == AltKeyCode(c)) return true;
    const uint8_t typed = static_cast<uint8_t>(keyCode & 0xFF);
    return postProcess && typed != 0 && HotKeyChar(typed) == c;
}

}  // namespace ui
