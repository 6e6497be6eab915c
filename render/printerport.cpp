#include "render/printerport.h"

#include "render/painter.h"

PdfRenderer JobPdfRenderer() {
    return [](std::string_view job, std::string_view title, std::string& pdf, std::string& error) {
        return escp::RenderPdf(job, pdf, error, title, escp::DeskPaper());
    };
}

std::unique_ptr<PrintDestination> OpenRenderingPrinterPort(uint16_t port) {
    return OpenPrinterPort(port, JobPdfRenderer());
}
