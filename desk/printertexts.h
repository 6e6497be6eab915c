// The desks' words for the printer's states: the status line's and the retry question's (cp866,
// the question with the message box marks).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "print/printer.h"

namespace desk {

// The status line's texts, indexed by state; each fits the 11-byte field (length byte and up to
// 10 characters), leading blanks included.
extern const std::array<std::string_view, 5> PrinterStateTexts;
std::string_view PrinterStateText(uint8_t state);  // a state beyond 4 reads as not ready

// The retry question's message for a state (the misspelt time-out message is the desks' own).
std::string_view PrinterRetryMessage(uint8_t state);
// The whole text of the question as the message box shows it: a centred, highlighted message,
// the destination's problem on a centred line of its own when it names one (the file and why it
// cannot be written), an empty line, then the centred "Продолжать ?".
std::string PrinterRetryText(const print::PrinterTrouble& trouble);

}  // namespace desk
