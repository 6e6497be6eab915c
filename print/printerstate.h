// Printer states, which the status line shows and the retry question names (their words are
// the desks', desk/printertexts.h).
//
// Every destination reports its status as the status byte of the PC BIOS printer service,
// whatever the printer really is, so the state table and the question stay those the desks have
// always had:
//   bit 7  not busy          bit 4  selected
//   bit 6  switched off      bit 3  I/O error: the byte did not go out as it should
//   bit 5  out of paper      bit 0  time-out
// The state is the first of these that holds: bit 6 (4), bit 5 (3), bit 0 (2), bit 7 (1), else 0.
#pragma once

#include <cstdint>

namespace print {

inline constexpr uint8_t kStatusTimeOut = 0x01;
inline constexpr uint8_t kStatusIoError = 0x08;
inline constexpr uint8_t kStatusSelected = 0x10;
inline constexpr uint8_t kStatusNoPaper = 0x20;
inline constexpr uint8_t kStatusOff = 0x40;
inline constexpr uint8_t kStatusNotBusy = 0x80;

inline constexpr uint8_t kPrinterNotReady = 0;
inline constexpr uint8_t kPrinterReady = 1;
inline constexpr uint8_t kPrinterTimeOut = 2;
inline constexpr uint8_t kPrinterNoPaper = 3;
inline constexpr uint8_t kPrinterOff = 4;

uint8_t PrinterStateOf(uint8_t status);

// The status byte a destination reports when it knows only the state (a file, a CUPS queue, no
// printer at all): every state but ready carries the I/O error bit, so a byte is never taken as
// printed while the printer is not ready.
uint8_t StatusOfState(uint8_t state);

}  // namespace print
