// The painter's functions, taken from the printing libraries' module on the first job rendered.
#include "render/painter.h"

#include "print/printlibs.h"

namespace escp {

namespace {
Paper deskPaper = Paper::A4;
}

void SetDeskPaper(Paper paper) { deskPaper = paper; }
Paper DeskPaper() { return deskPaper; }

bool RenderPdf(std::string_view job, std::string& pdf, std::string& error, std::string_view title, Paper paper) {
    if (const PrintLibsEntry* libs = PrintLibs()) return libs->renderPdf(job, pdf, error, title, static_cast<int>(paper));
    error = PrintLibsProblem();
    return false;
}

bool WritePdf(std::string_view job, const std::string& path, std::string& error, std::string_view title, Paper paper) {
    if (const PrintLibsEntry* libs = PrintLibs()) return libs->writePdf(job, path, error, title, static_cast<int>(paper));
    error = PrintLibsProblem();
    return false;
}

bool WritePngPages(std::string_view job, const std::string& dir, double dpi, int& pages, std::string& error) {
    pages = 0;
    if (const PrintLibsEntry* libs = PrintLibs()) return libs->writePngPages(job, dir, dpi, pages, error);
    error = PrintLibsProblem();
    return false;
}

std::string PrintFontFile() {
    const PrintLibsEntry* libs = PrintLibs();
    return libs ? libs->printFontFile() : std::string();
}

}  // namespace escp
