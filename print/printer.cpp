#include "print/printer.h"

#include "print/printerstate.h"

namespace print {

Printer::Printer(std::unique_ptr<PrintDestination> destination, PrinterQuestion question)
    : destination_(destination ? std::move(destination) : std::make_unique<NoDestination>()),
      question_(std::move(question)) {}

uint8_t Printer::PrinterState() { return PrinterStateOf(destination_->Status()); }

bool Printer::PrintChar(uint8_t c) {
    bool sent = false;
    for (;;) {
        if (!sent) sent = destination_->Put(c);
        if (sent && !(destination_->Status() & kStatusIoError)) return true;
        if (!AskPrinterRetry()) return false;
    }
}

bool Printer::PrintStr(std::string_view s) {
    for (char c : s)
        if (!PrintChar(c)) return false;
    return true;
}

bool Printer::AskPrinterRetry() {
    if (!question_) return false;
    return question_(PrinterTrouble{PrinterState(), destination_->Problem()});
}

}  // namespace print
