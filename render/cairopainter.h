// The painter itself, drawn with cairo and fontconfig: what render/painter.h promises, in the
// printing libraries' module (print/printlibs.h) and in the programs that link the libraries in.
// Everything else reaches it through render/painter.h.
#pragma once

#include <string>
#include <string_view>

#include "render/painter.h"

namespace render {

namespace escp::cairopaint {

bool RenderPdf(std::string_view job, std::string& pdf, std::string& error, std::string_view title, Paper paper);
bool WritePdf(std::string_view job, const std::string& path, std::string& error, std::string_view title, Paper paper);
bool WritePngPages(std::string_view job, const std::string& dir, double dpi, int& pages, std::string& error);
std::string PrintFontFile();

}  // namespace escp::cairopaint

}  // namespace render
