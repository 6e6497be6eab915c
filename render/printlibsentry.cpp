// The printing libraries' module: its one exported function hands the desks the CUPS queue and
// the cairo painter (print/printlibs.h).
#include "print/cupsdestination.h"
#include "print/printlibs.h"
#include "render/cairopainter.h"

namespace render {

namespace {

bool RenderPdf(std::string_view job, std::string& pdf, std::string& error, std::string_view title, int paper) {
    return escp::cairopaint::RenderPdf(job, pdf, error, title, static_cast<escp::Paper>(paper));
}

bool WritePdf(std::string_view job, const std::string& path, std::string& error, std::string_view title, int paper) {
    return escp::cairopaint::WritePdf(job, path, error, title, static_cast<escp::Paper>(paper));
}

const print::PrintLibsEntry kEntry = [] {
    print::PrintLibsEntry e;
    e.openCupsQueue = print::CupsDestination::Open;
    e.renderPdf = RenderPdf;
    e.writePdf = WritePdf;
    e.writePngPages = escp::cairopaint::WritePngPages;
    e.printFontFile = escp::cairopaint::PrintFontFile;
    return e;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) const print::PrintLibsEntry* DeskPrintLibsEntry() { return &kEntry; }

}  // namespace render
