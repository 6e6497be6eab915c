/*
 * Turns a printer state into cp866 words, by table for the status line and by switch for the retry
 * question, which is then assembled with its box marks.
 */
#include "desk/printertexts.h"

#include "core/cp866.h"
#include "print/printerstate.h"

namespace desk {

namespace {
// The position is the state's number, so the order must follow the print::kPrinter constants.
constexpr std::array<std::string_view, 5> kStateTexts = {
    " Неготов"_cp, "  Готов"_cp, " Таймаут"_cp, "Нет бумаги"_cp, " Выключен"_cp,
};
// In cp866 a character is one byte, so size() counts columns; "Нет бумаги" takes exactly the 10
// allowed.
static_assert([] {
    for (std::string_view t : kStateTexts)
        if (t.size() > 10) return false;
    return true;
}());
}  // namespace

const std::array<std::string_view, 5> PrinterStateTexts = kStateTexts;

std::string_view PrinterStateText(uint8_t state) {
    return state < PrinterStateTexts.size() ? PrinterStateTexts[state] : PrinterStateTexts[print::kPrinterNotReady];
}

std::string_view PrinterRetryMessage(uint8_t state) {
    switch (state) {
        case print::kPrinterTimeOut: return "Таймуат при печати"_cp;
        case print::kPrinterNoPaper: return "Нет бумаги на принтере"_cp;
        case print::kPrinterOff: return "Принтер выключен"_cp;
        default: return "Принтер неготов"_cp;
    }
}

std::string PrinterRetryText(const print::PrinterTrouble& trouble) {
    std::string text = "\x03~";
    text += PrinterRetryMessage(trouble.state);
    text += "~,\r";
    if (!trouble.problem.empty()) {
        // The name is the file system's: a "~" in it is a character, not a highlight.
        text += "\x03";
        for (char c : trouble.problem) text += c == '~' ? '-' : c;
        text += "\r";
    }
    // The line above has already ended with 0Dh, so this second one makes the empty line before
    // the question.
    text += "\r\x03";
    text += "Продолжать ?"_cp;
    return text;
}

}  // namespace desk
