// A PDF file: the print job as today's printers print it, rendered by the renderer the desk
// hands in, for a laser printer, a mail to the bank or a look before the paper is spent.
//
// The file holds one print job with all its copies: the bytes of the copies are collected, and
// at the end of every copy the whole job so far is rendered and the file replaced with it (the
// new file is written beside the old one and takes its place in one rename, so the file is never
// half a PDF). A new job, from the next print command, replaces the file again.
//
// The first byte of a copy makes the temporary file beside the target, so a folder that does
// not exist or cannot be written shows at once as not ready, and the user is asked; a failure
// to render or write at the end of the copy makes EndCopy false and the destination not ready.
#pragma once

#include <memory>
#include <string>

#include "print/destination.h"

namespace core {
class SafeSave;
}

namespace print {

class PdfFileDestination final : public PrintDestination {
public:
    PdfFileDestination(std::string path, PdfRenderer toPdf);
    ~PdfFileDestination() override;
    PdfFileDestination(const PdfFileDestination&) = delete;
    PdfFileDestination& operator=(const PdfFileDestination&) = delete;

    void BeginCopy(std::string_view title) override;
    bool EndCopy() override;
    bool Put(uint8_t byte) override;
    uint8_t Status() override;

    const std::string& path() const { return path_; }
    // Why the last copy could not be written (cp866); empty when it was.
    const std::string& error() const { return error_; }
    std::string Problem() const override { return failed_ ? error_ : std::string(); }

private:
    std::string path_;
    PdfRenderer toPdf_;
    std::string title_;
    std::string job_;                       // every copy so far
    std::unique_ptr<core::SafeSave> file_;  // while a copy is sent
    bool failed_ = false;
    std::string error_;
};

}  // namespace print
