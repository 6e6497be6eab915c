// Hot keys by key position, the Alt tap latch, the Shift test and the tick delay.
//
// A hot key is compared by the physical key that carries it: both sides of every comparison go
// through `HotKeyChar`, so the Н of "&Начать" and the Latin Y on the same key are one hot key,
// whichever layout the keyboard driver has active.
#pragma once

#include <cstdint>
#include <string_view>

// The character of each scan code 10h-3Ah under Alt, in scan-code order; EAh and "~{}" stand for
// keys that carry no letter.
extern const std::string_view AltKeyLetters;  // 43 bytes
// The digit row under Alt: key codes 7800h-8300h.
extern const std::string_view AltDigitKeys;  // "1234567890-="

// Shift bits of modifiers pressed and released alone; only bit 3 (Alt) is consumed, by the event
// loop, which opens or closes the menu bar for it.
extern uint8_t ModifierTapLatch;

uint8_t HotKeyChar(uint8_t ch);
uint8_t LabelHotKey(std::string_view text);  // HotKeyChar of the character after the first "&"
uint8_t AltKeyChar(uint16_t keyCode);
uint16_t AltKeyCode(uint8_t ch);

// True while either Shift key is down (as the display backend reports it).
bool ShiftPressed();
// Waits until the tick counter has advanced by n ticks (18.2 a second), across a wrap of its
// low word.
void WaitTicks(uint16_t n);

namespace ui {

// Texts with "~" (highlight on/off) and "&" (hot letter) marks: the length shown on screen.
int ShownLength(std::string_view text);

// Whether a key event selects the item with hot-key text `text`: the Alt key word of its hot
// letter always, the plain character only when `postProcess` (the focused view left the key).
bool MatchesHotKey(std::string_view text, uint16_t keyCode, bool postProcess);

}  // namespace ui
