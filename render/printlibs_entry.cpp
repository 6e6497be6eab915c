// The printing libraries' module: its one exported function hands the desks the CUPS queue and
// the cairo painter (print/printlibs.h).
#include "print/cupsdestination.h"
#include "print/printlibs.h"
#include "render/cairopainter.h"

namespace {

const PrintLibsEntry kEntry = [] {
    PrintLibsEntry e;
    e.openCupsQueue = CupsDestination::Open;
    e.renderPdf = escp::cairopaint::RenderPdf;
    e.writePdf = escp::cairopaint::WritePdf;
    e.writePngPages = escp::cairopaint::WritePngPages;
    e.printFontFile = escp::cairopaint::PrintFontFile;
    return e;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) const PrintLibsEntry* DeskPrintLibsEntry() { return &kEntry; }
