#include "render/printerport.h"

#include "render/painter.h"

namespace render {

print::PdfRenderer JobPdfRenderer() {
    return [](std::string_view job, std::string_view title, std::string& pdf, std::string& error) {
        return escp::RenderPdf(job, pdf, error, title, escp::DeskPaper());
    };
}

std::unique_ptr<print::PrintDestination> OpenRenderingPrinterPort(uint16_t port) {
    return print::OpenPrinterPort(port, JobPdfRenderer());
}

}  // namespace render
