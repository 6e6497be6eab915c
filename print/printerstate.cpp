#include "print/printerstate.h"

namespace print {

uint8_t PrinterStateOf(uint8_t status) {
    if (status & kStatusOff) return kPrinterOff;
    if (status & kStatusNoPaper) return kPrinterNoPaper;
    if (status & kStatusTimeOut) return kPrinterTimeOut;
    if (status & kStatusNotBusy) return kPrinterReady;
    return kPrinterNotReady;
}

uint8_t StatusOfState(uint8_t state) {
    switch (state) {
        case kPrinterReady: return kStatusNotBusy | kStatusSelected;
        case kPrinterTimeOut: return kStatusTimeOut | kStatusIoError;
        case kPrinterNoPaper: return kStatusNoPaper | kStatusIoError;
        case kPrinterOff: return kStatusOff | kStatusIoError;
        default: return kStatusIoError;
    }
}

}  // namespace print
