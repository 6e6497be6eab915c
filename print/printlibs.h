// The printing libraries, loaded when they are first needed.
//
// libcups (with what it brings: gnutls, Kerberos, Avahi, D-Bus) and cairo with fontconfig (and
// X11 through cairo) are what a CUPS queue, a PDF file, a preview and paytool's PDF and PNG
// output need, and nothing else of the desks does. They live in a module of the desks' own,
// desk-printlibs.so, which the programs do not link: the first CUPS queue opened or the first
// job rendered loads it, so a desk starts at the cost of what its first frame needs. A module
// that cannot be loaded (missing, or a library it needs missing) is told by ProblemText at that
// first print, in the printer's retry question or the renderer's error, instead of a desk that
// does not start. The package still depends on every library the module needs.
//
// This is the one place either road goes through: the CUPS queue (print/destination.cpp) and
// the renderer (render/painter.h) both take their functions from PrintLibs().
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "print/destination.h"

namespace print {

struct CupsQueueName;

// What the module gives: the CUPS queue and the renderer's four functions (render/painter.h).
struct PrintLibsEntry {
    static constexpr int kVersion = 2;
    int version = kVersion;
    std::unique_ptr<PrintDestination> (*openCupsQueue)(const CupsQueueName& queue, PdfRenderer toPdf,
                                                       std::chrono::milliseconds readyKept) = nullptr;
    // `paper` is the renderer's escp::Paper, as a number: the seam is below the renderer's floor.
    bool (*renderPdf)(std::string_view job, std::string& pdf, std::string& error, std::string_view title,
                      int paper) = nullptr;
    bool (*writePdf)(std::string_view job, const std::string& path, std::string& error, std::string_view title,
                     int paper) = nullptr;
    bool (*writePngPages)(std::string_view job, const std::string& dir, double dpi, int& pages,
                          std::string& error) = nullptr;
    std::string (*printFontFile)() = nullptr;
};

// The name of the module's one exported function, which returns its PrintLibsEntry.
inline constexpr const char* kPrintLibsEntryName = "DeskPrintLibsEntry";

// The module's functions, loaded on the first call; null when it cannot be loaded (asked again,
// it is not tried again). Looked for in the package's library folder beside the program's
// `bin/` (lib/bookkeeping-desks/), then where the build put it.
const PrintLibsEntry* PrintLibs();
// Why PrintLibs() is null (cp866): the module's name and the loader's reason. Empty while it
// has not been tried or was loaded.
std::string PrintLibsProblem();

// A program that links the CUPS queue in itself (its tests, which look into the queue) hands in
// its own functions: PrintLibs() then gives them and loads nothing.
void UsePrintLibsLinkedIn(const PrintLibsEntry* entry);

// For the tests of the seam: PrintLibs() loads the module from `path` (a missing file shows the
// failure), whatever was handed in, for as long as the object lives; then it forgets what it
// loaded.
class ScopedPrintLibsModule {
public:
    explicit ScopedPrintLibsModule(std::string path);
    ~ScopedPrintLibsModule();
    ScopedPrintLibsModule(const ScopedPrintLibsModule&) = delete;
    ScopedPrintLibsModule& operator=(const ScopedPrintLibsModule&) = delete;

private:
    const PrintLibsEntry* linkedIn_;
};

// A CUPS queue whose module could not be loaded: nothing goes out, the printer is off, and the
// retry question says why.
class UnavailableDestination final : public PrintDestination {
public:
    explicit UnavailableDestination(std::string problem) : problem_(std::move(problem)) {}
    bool Put(uint8_t) override { return false; }
    uint8_t Status() override;
    std::string Problem() const override { return problem_; }

private:
    std::string problem_;
};

}  // namespace print
