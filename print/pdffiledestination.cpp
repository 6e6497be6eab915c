#include "print/pdffiledestination.h"

#include "core/cp866.h"
#include "core/safesave.h"
#include "print/printerstate.h"

namespace print {

PdfFileDestination::PdfFileDestination(std::string path, PdfRenderer toPdf)
    : path_(std::move(path)), toPdf_(std::move(toPdf)) {}

PdfFileDestination::~PdfFileDestination() {
    // A copy the desk did not close still comes out with what was sent, as a printer prints it.
    EndCopy();
}

void PdfFileDestination::BeginCopy(std::string_view title) {
    if (file_) EndCopy();
    if (title_.empty()) title_ = std::string(title);
}

bool PdfFileDestination::Put(uint8_t byte) {
    if (!file_) {
        if (!toPdf_) {
            error_ = "Нет преобразования в PDF"_cp;
            failed_ = true;
            return false;
        }
        auto file = std::make_unique<core::SafeSave>();
        if (!file->begin(path_)) {
            error_ = FileProblemText(path_, file->error());
            failed_ = true;
            return false;
        }
        file_ = std::move(file);
    }
    failed_ = false;
    job_.push_back(static_cast<char>(byte));
    return true;
}

bool PdfFileDestination::EndCopy() {
    if (!file_) return !failed_;
    std::unique_ptr<core::SafeSave> file = std::move(file_);
    std::string pdf;
    if (!toPdf_(job_, title_, pdf, error_)) {
        failed_ = true;
        return false;
    }
    if (!file->append(pdf) || !file->commit()) {
        error_ = FileProblemText(path_, file->error());
        failed_ = true;
        return false;
    }
    error_.clear();
    return true;
}

uint8_t PdfFileDestination::Status() { return StatusOfState(failed_ ? kPrinterNotReady : kPrinterReady); }

}  // namespace print
