// The painter's functions, taken from the printing libraries' module on the first job rendered.
#include "render/painter.h"

#include "print/printlibs.h"

namespace render {

namespace escp {

namespace {
// Shared by the whole process and read only through DeskPaper(): the functions below take their
// paper as an argument, and its default is A4 whatever is set here.
Paper deskPaper = Paper::A4;
}

void SetDeskPaper(Paper paper) { deskPaper = paper; }
Paper DeskPaper() { return deskPaper; }

bool RenderPdf(std::string_view job, std::string& pdf, std::string& error, std::string_view title, Paper paper) {
    if (const print::PrintLibsEntry* libs = print::PrintLibs())
        return libs->renderPdf(job, pdf, error, title, static_cast<int>(paper));
    error = print::PrintLibsProblem();
    return false;
}

bool WritePdf(std::string_view job, const std::string& path, std::string& error, std::string_view title, Paper paper) {
    if (const print::PrintLibsEntry* libs = print::PrintLibs())
        return libs->writePdf(job, path, error, title, static_cast<int>(paper));
    // Nothing has touched `path` yet, so an existing file stays as it was.
    error = print::PrintLibsProblem();
    return false;
}

bool WritePngPages(std::string_view job, const std::string& dir, double dpi, int& pages, std::string& error) {
    // Zeroed before the lookup, so a failed one doesn't leave the caller's old count.
    pages = 0;
    if (const print::PrintLibsEntry* libs = print::PrintLibs()) return libs->writePngPages(job, dir, dpi, pages, error);
    error = print::PrintLibsProblem();
    return false;
}

std::string PrintFontFile() {
    const print::PrintLibsEntry* libs = print::PrintLibs();
    return libs ? libs->printFontFile() : std::string();
}

}  // namespace escp

}  // namespace render
