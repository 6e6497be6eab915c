// Events of the view tree: a mouse action, a key word, a command or a broadcast.
#pragma once

#include <cstdint>

#include "platform/views/geometry.h"

namespace ui {

class View;

enum EventMask : uint16_t {
    evNothing = 0x0000,
    evMouseDown = 0x0001,
    evMouseUp = 0x0002,
    evMouseMove = 0x0004,
    evMouseAuto = 0x0008,
    evKeyDown = 0x0010,
    evMouseWheel = 0x0020,
    evCommand = 0x0100,
    evBroadcast = 0x0200,

    evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel,
    evKeyboard = evKeyDown,
    evMessage = 0xFF00,
    // Events that go to the focused view (through the pre- and post-process phases).
    evFocused = evKeyboard | evCommand,
    // Events that go to the view under the mouse.
    evPositional = evMouse,
};

enum MouseButton : uint8_t { mbLeftButton = 0x01, mbRightButton = 0x02, mbMiddleButton = 0x04 };

struct MouseEvent {
    Point where;          // screen coordinates
    uint8_t buttons = 0;  // held after the event
    bool doubleClick = false;
    uint8_t shift = 0;  // shift bits (term::ShiftBits)
    int wheel = 0;      // -1 up, +1 down for evMouseWheel
};

struct KeyEvent {
    uint16_t keyCode = 0;  // BIOS key word; characters 80h+ already through KeyXlat
    uint8_t shift = 0;     // shift bits held with the key
    uint8_t charCode() const { return static_cast<uint8_t>(keyCode & 0xFF); }
    uint8_t scanCode() const { return static_cast<uint8_t>(keyCode >> 8); }
    bool shiftHeld() const { return (shift & 0x03) != 0; }
};

struct MessageEvent {
    uint16_t command = 0;
    void* infoPtr = nullptr;
    long infoLong = 0;
};

struct Event {
    uint16_t what = evNothing;
    MouseEvent mouse;
    KeyEvent key;
    MessageEvent message;

    static Event command(uint16_t cmd, void* info = nullptr, uint16_t kind = evCommand) {
        Event e;
        e.what = kind;
        e.message.command = cmd;
        e.message.infoPtr = info;
        return e;
    }
    static Event keyDown(uint16_t keyCode, uint8_t shift = 0) {
        Event e;
        e.what = evKeyDown;
        e.key.keyCode = keyCode;
        e.key.shift = shift;
        return e;
    }
};

}  // namespace ui
