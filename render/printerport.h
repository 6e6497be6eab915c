// The desks' printer port with today's printers in reach: the destination PRINTER names (a
// device, a file, a CUPS queue, none), given the renderer that makes PDF files and the PDF
// jobs of CUPS queues that are not raw.
#pragma once

#include <cstdint>
#include <memory>

#include "print/destination.h"

namespace render {

// The renderer of print jobs as PDF, for the destinations.
print::PdfRenderer JobPdfRenderer();
// Port 0 is PRINTER, the others have no printer (print/destination.h).
std::unique_ptr<print::PrintDestination> OpenRenderingPrinterPort(uint16_t port);

}  // namespace render
