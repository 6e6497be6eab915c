// Message boxes: a dialog that sizes itself to its text, with one of four kinds (its title) and
// up to five buttons, run modally. Parameters are filled in by the platform's string formatting
// (svc::FormatStr: %s, %d, %c with widths).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/services/formatstr.h"
#include "platform/views/geometry.h"

namespace ui {

class Dialog;

enum MessageOptions : uint16_t {
    mfWarning = 0x0000,
    mfError = 0x0001,
    mfInformation = 0x0002,
    mfConfirmation = 0x0003,
    mfYesButton = 0x0100,
    mfNoButton = 0x0200,
    mfOKButton = 0x0400,
    mfCancelButton = 0x0800,
    mfAllButton = 0x1000,
    mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
    mfOKCancel = mfOKButton | mfCancelButton,
};

// Builds the box for a text (already formatted) centred in an area of the given size.
Dialog* MakeMessageBox(std::string_view text, uint16_t options, Point areaSize);

// Shows a message and returns the command of the button pressed (cancel for Esc). The box runs
// even while memory is low, when new windows and dialogs are refused: it is how the desks tell
// of the shortage, and their questions (save the changes?) must still be asked then.
uint16_t MessageBox(std::string_view msg, uint16_t options);
uint16_t MessageBox(std::string_view format, std::initializer_list<svc::FormatArg> params, uint16_t options);

}  // namespace ui
