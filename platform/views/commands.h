// Command numbers and the set of enabled commands.
//
// The platform's own commands keep the numbers the desks were written against (quit 1 … no 13,
// tile 39, cascade 40); the desks number theirs around them. Broadcast-only commands of the
// platform lie in 50-79, a range no desk uses.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace ui {

enum : uint16_t {
    cmValid = 0,
    cmQuit = 1,
    cmError = 2,
    cmMenu = 3,
    cmClose = 4,
    cmZoom = 5,
    cmResize = 6,
    cmNext = 7,
    cmPrev = 8,
    cmHelp = 9,
    cmOK = 10,
    cmCancel = 11,
    cmYes = 12,
    cmNo = 13,
    cmDefault = 14,
    cmTile = 39,
    cmCascade = 40,

    // Broadcasts.
    cmReceivedFocus = 50,
    cmReleasedFocus = 51,
    cmCommandSetChanged = 52,
    cmScrollBarChanged = 53,
    cmScrollBarClicked = 54,
    cmSelectWindowNum = 55,
    cmListItemSelected = 56,
    cmRecordHistory = 57,
    cmGrabDefault = 58,
    cmReleaseDefault = 59,
    cmScreenChanged = 60,
};

// Every command number 0-65535 can be disabled; a disabled command is not sent by menus,
// status-line keys or buttons, and its menu items and buttons show grey.
class CommandSet {
public:
    CommandSet() { bits_.set(); }
    bool has(uint16_t cmd) const { return bits_.test(cmd); }
    void enable(uint16_t cmd) { bits_.set(cmd); }
    void disable(uint16_t cmd) { bits_.reset(cmd); }
    void enable(std::initializer_list<uint16_t> cmds) {
        for (auto c : cmds) enable(c);
    }
    void disable(std::initializer_list<uint16_t> cmds) {
        for (auto c : cmds) disable(c);
    }
    friend bool operator==(const CommandSet&, const CommandSet&) = default;

private:
    std::bitset<65536> bits_;
};

}  // namespace ui
