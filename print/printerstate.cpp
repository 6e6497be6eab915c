#include "print/printerstate.h"

#include "core/cp866.h"

namespace {
constexpr std::array<std::string_view, 5> kStateTexts = {
    " Неготов"_cp, "  Готов"_cp, " Таймаут"_cp, "Нет бумаги"_cp, " Выключен"_cp,
};
static_assert([] {
    for (std::string_view t : kStateTexts)
        if (t.size() > 10) return false;
    return true;
}());
}  // namespace

const std::array<std::string_view, 5> PrinterStateTexts = kStateTexts;

uint8_t PrinterStateOf(uint8_t status) {
    if (status & kStatusOff) return kPrinterOff;
    if (status & kStatusNoPaper) return kPrinterNoPaper;
    if (status & kStatusTimeOut) return kPrinterTimeOut;
    if (status & kStatusNotBusy) return kPrinterReady;
    return kPrinterNotReady;
}

std::string_view PrinterStateText(uint8_t state) {
    return state < PrinterStateTexts.size() ? PrinterStateTexts[state] : PrinterStateTexts[kPrinterNotReady];
}

std::string_view PrinterRetryMessage(uint8_t state) {
    switch (state) {
    case kPrinterTimeOut: return "Таймуат при печати"_cp;
    case kPrinterNoPaper: return "Нет бумаги на принтере"_cp;
    case kPrinterOff: return "Принтер выключен"_cp;
    default: return "Принтер неготов"_cp;
    }
}

std::string PrinterRetryText(uint8_t state, std::string_view problem) {
    std::string text = "\x03~";
    text += PrinterRetryMessage(state);
    text += "~,\r";
    if (!problem.empty()) {
        // The name is the file system's: a "~" in it is a character, not a highlight.
        text += "\x03";
        for (char c : problem) text += c == '~' ? '-' : c;
        text += "\r";
    }
    text += "\r\x03";
    text += "Продолжать ?"_cp;
    return text;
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
