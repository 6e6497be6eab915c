// Where the bytes of the desks' printer port go.
//
// The first printer port is the destination named by the environment variable PRINTER:
//   a name ending in ".pdf" (in any case), or "pdf:" and a name: a PDF file, the job rendered
//     as today's printers print it (pdffiledestination.h);
//   a path (starting with "/" or "."): a device or a file. Anything under /dev/ is a device, as
//     is any character device, FIFO or socket; anything else is a file that jobs are appended to;
//   any other value: a CUPS queue ("queue" or "queue/instance"), which gets the ESC/P bytes when
//     it is a raw queue and the rendered PDF otherwise (cupsdestination.h);
//   unset or empty: the CUPS default destination.
// Rendering is not this floor's: the desks hand in the renderer (PdfRenderer); without one a
// PDF file cannot be written and every CUPS queue gets the bytes.
// Other port numbers have no destination.
//
// The desks send bytes one at a time and read the status after each; a copy of a document has
// a beginning and an end, which a CUPS queue needs as the bounds of one job.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace print {

// Renders the bytes of a print job (one or more copies) as a PDF; `title` (cp866) names the
// document. False, with a cp866 reason, when it cannot.
using PdfRenderer =
    std::function<bool(std::string_view job, std::string_view title, std::string& pdf, std::string& error)>;

class PrintDestination {
public:
    virtual ~PrintDestination() = default;

    // The bounds of one copy. `title` (cp866) names the job where the destination keeps jobs.
    // A byte sent outside the bounds opens a copy of its own, closed by the next EndCopy or by
    // the destruction of the destination.
    virtual void BeginCopy(std::string_view title) { (void)title; }
    // False when the copy could not be completed (the bytes sent may be lost).
    virtual bool EndCopy() { return true; }

    // Sends one byte; false when it did not go out, in which case the status has the I/O error
    // bit set until a byte goes out again.
    virtual bool Put(uint8_t byte) = 0;

    // The status byte in the BIOS form (printerstate.h).
    virtual uint8_t Status() = 0;

    // Why the last byte or copy did not go out, naming the file (cp866); empty when the
    // destination has nothing to add to its state.
    virtual std::string Problem() const { return {}; }
};

// A file that could not be written, as the retry question names it (cp866): its name and the
// reason, "/no/such/dir/out.pdf: нет такой папки".
std::string FileProblemText(std::string_view fsPath, int err);

// No printer at all: switched off, and nothing goes out.
class NoDestination final : public PrintDestination {
public:
    bool Put(uint8_t) override { return false; }
    uint8_t Status() override;
};

// The destination named by a value of PRINTER; null for unset.
std::unique_ptr<PrintDestination> OpenPrintDestination(const char* printer, PdfRenderer toPdf);
// The destination of a printer port: port 0 is PRINTER, the others have none. A PRINTER that is
// set but empty is taken out of the environment, or libcups would take it as a queue name.
// With PRINTER unset, the destination the desk's settings name (SetConfiguredPrinter), if any.
std::unique_ptr<PrintDestination> OpenPrinterPort(uint16_t port, PdfRenderer toPdf);
// The destination named by the settings, a value as PRINTER takes it; empty: none named.
void SetConfiguredPrinter(std::string printer);

}  // namespace print
