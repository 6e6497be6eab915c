#include "print/printerstate.h"

#include <cups/ipp.h>
#include <gtest/gtest.h>
#include <linux/lp.h>

#include "core/cp866.h"
#include "print/cupsdestination.h"
#include "print/devicedestination.h"

namespace print {

namespace {

TEST(PrinterState, StatusBytesInTheOrderOfTheTable) {
    struct Case {
        uint8_t status;
        uint8_t state;
    } cases[] = {
        {0x00, kPrinterNotReady}, {0x08, kPrinterNotReady}, {0x10, kPrinterNotReady},
        {0x18, kPrinterNotReady}, {0x80, kPrinterReady},    {0x90, kPrinterReady},
        {0x98, kPrinterReady},    {0x01, kPrinterTimeOut},  {0x81, kPrinterTimeOut},  // 0 wins over 7
        {0x09, kPrinterTimeOut},  {0x20, kPrinterNoPaper},  {0xA1, kPrinterNoPaper},  // 5 over 0, 7
        {0x28, kPrinterNoPaper},  {0x40, kPrinterOff},      {0x60, kPrinterOff},      // 6 over 5
        {0xFF, kPrinterOff},      {0xC8, kPrinterOff},
    };
    for (const Case& c : cases) EXPECT_EQ(PrinterStateOf(c.status), c.state) << std::hex << int(c.status);
}

TEST(PrinterState, StatusOfAStateReadsBackAsThatStateAndOnlyReadyIsNoError) {
    for (uint8_t state = 0; state <= kPrinterOff; ++state) {
        EXPECT_EQ(PrinterStateOf(StatusOfState(state)), state);
        EXPECT_EQ((StatusOfState(state) & kStatusIoError) == 0, state == kPrinterReady) << int(state);
    }
}

// The lp driver's lines: 80h not busy, 40h acknowledge, 20h paper out, 10h selected, 08h no error.
TEST(PrinterState, DeviceLinesToTheBiosForm) {
    struct Case {
        int lines;
        bool usb;
        uint8_t state;
        bool error;
    } cases[] = {
        {LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP, false, kPrinterReady, false},
        {LP_PACK | LP_PSELECD | LP_PERRORP, false, kPrinterNotReady, false},  // busy printing
        {LP_PACK | LP_POUTPA | LP_PSELECD, false, kPrinterNoPaper, true},
        {LP_PBUSY | LP_PACK | LP_PSELECD, false, kPrinterReady, true},                       // error line only
        {0x00, false, kPrinterOff, true},                                                    // no printer on the port
        {LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP | 0x07, false, kPrinterReady, false},  // low bits dropped
        {LP_PSELECD | LP_PERRORP, true, kPrinterReady, false},                               // USB: no busy or ack line
        {LP_POUTPA | LP_PSELECD, true, kPrinterNoPaper, true},
        {LP_PERRORP, true, kPrinterNotReady, false},  // USB, not selected
        {0x00, true, kPrinterNotReady, true},
    };
    for (const Case& c : cases) {
        uint8_t status = BiosStatusFromLp(c.lines, c.usb);
        EXPECT_EQ(PrinterStateOf(status), c.state) << std::hex << c.lines << " usb " << c.usb;
        EXPECT_EQ((status & kStatusIoError) != 0, c.error) << std::hex << c.lines << " usb " << c.usb;
    }
}

TEST(PrinterState, CupsQueueStateAndReasons) {
    struct Case {
        int printerState;
        const char* reasons;
        bool accepting;
        uint8_t state;
    } cases[] = {
        {IPP_PSTATE_IDLE, "none", true, kPrinterReady},
        {IPP_PSTATE_PROCESSING, "none", true, kPrinterReady},
        {IPP_PSTATE_IDLE, "cups-missing-filter-warning,media-low-report", true, kPrinterReady},
        {IPP_PSTATE_STOPPED, "paused", true, kPrinterOff},
        {IPP_PSTATE_PROCESSING, "offline-report", true, kPrinterOff},
        {IPP_PSTATE_IDLE, "shutdown", true, kPrinterOff},
        {IPP_PSTATE_PROCESSING, "media-empty-error", true, kPrinterNoPaper},
        {IPP_PSTATE_IDLE, "toner-low-warning,media-needed", true, kPrinterNoPaper},
        {IPP_PSTATE_STOPPED, "media-empty-error,paused", true, kPrinterOff},  // off wins
        {IPP_PSTATE_PROCESSING, "timed-out", true, kPrinterTimeOut},
        {IPP_PSTATE_PROCESSING, "timed-out,media-empty", true, kPrinterNoPaper},
        {IPP_PSTATE_IDLE, "none", false, kPrinterNotReady},  // refuses jobs
        {0, "", true, kPrinterNotReady},
        {IPP_PSTATE_IDLE, "media-emptying", true, kPrinterReady},  // a different reason
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrinterStateOfCupsQueue(c.printerState, c.reasons, c.accepting), c.state)
            << c.printerState << " " << c.reasons << " " << c.accepting;
}

}  // namespace

}  // namespace print
