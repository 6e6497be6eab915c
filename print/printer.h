// Byte and string output to the desks' printer, with the retry question on printer errors.
//
// A byte is sent, then the status is read; while the status has the I/O error bit the user is
// asked whether to go on, and every "Да" tries again, without limit: the same byte is sent
// again if it did not go out, and the status is read again if it did (sending it twice would
// print it twice). Any other answer gives up, and the caller abandons the rest of the job; the
// bytes already sent stay sent.
//
// The question itself is the desks' (an error message box with "&Да", "&Нет" and "Сброс"): they
// hand in a callback that words what went wrong, shows it and answers true for "&Да" only.
// Without one, nobody can be asked, and the answer is no.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "print/destination.h"

namespace print {

// What the retry question asks about: the printer's state (printerstate.h) and the destination's
// problem when it names one (cp866: the file and why it cannot be written, PrintDestination::Problem).
struct PrinterTrouble {
    uint8_t state = 0;
    std::string problem;
    bool operator==(const PrinterTrouble&) const = default;
};
// Asks whether to go on after `trouble`; true means "&Да".
using PrinterQuestion = std::function<bool(const PrinterTrouble& trouble)>;

class Printer {
public:
    explicit Printer(std::unique_ptr<PrintDestination> destination, PrinterQuestion question = {});

    void SetQuestion(PrinterQuestion question) { question_ = std::move(question); }
    PrintDestination& destination() { return *destination_; }

    // The bounds of one copy of a document (one job on a CUPS queue); `title` is cp866.
    void BeginCopy(std::string_view title = {}) { destination_->BeginCopy(title); }
    // False when the destination could not complete the copy.
    bool EndCopy() { return destination_->EndCopy(); }

    uint8_t PrinterState();  // 0-4, read from the destination each time
    bool PrintChar(uint8_t c);
    bool PrintChar(char c) { return PrintChar(static_cast<uint8_t>(c)); }
    // Stops at the first byte that fails; an empty string sends nothing and succeeds.
    bool PrintStr(std::string_view s);
    // The retry question for the current state; true means send again.
    bool AskPrinterRetry();

private:
    std::unique_ptr<PrintDestination> destination_;
    PrinterQuestion question_;
};

}  // namespace print
