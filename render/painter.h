// Rendered pages on paper of today: a PDF, or one PNG image per page, drawn with cairo.
//
// Characters are DejaVu Sans Mono (found through fontconfig; its bold face for emphasized
// print), each stretched to the width of its cell, so every column stands where the printer put
// it; italic is the same face slanted. Box-drawing characters (B3h-DAh), shades and blocks
// (B0h-B2h, DBh-DFh) are drawn as lines and areas that fill the whole cell, line spacing
// included, so frames join from character to character and line to line as on paper. A slashed
// zero gets its stroke, double-strike a second impression a fraction of a point lower.
//
// Texts of errors are cp866, as every text of the desks.
#pragma once

#include <string>
#include <string_view>

namespace render {

namespace escp {

// The sheet a PDF's pages are: an A4 sheet (portrait, or landscape for a page of the wide
// carriage), the printer's page scaled down onto it where it is larger and centred across it;
// or the printer's own page (its page length, A4 wide or the wide fan-fold sheet).
enum class Paper { A4, Printer };

// The sheet of the desks' PDFs (a PDF printer, a CUPS queue with a driver, the preview): A4
// unless the settings file asks for the printer's own page (`pdf-paper = fanfold`).
void SetDeskPaper(Paper paper);
Paper DeskPaper();

// The PDF of a job, in memory: every page of the job, one blank A4 page for a job that prints
// nothing. `title` (cp866) goes into the document's properties.
bool RenderPdf(std::string_view job, std::string& pdf, std::string& error, std::string_view title = {},
               Paper paper = Paper::A4);
// The same into a file, which is replaced whole (the old one stays until the new one is there).
bool WritePdf(std::string_view job, const std::string& path, std::string& error, std::string_view title = {},
              Paper paper = Paper::A4);
// One image per page, DIR/page-001.png and on, `dpi` dots per inch, white paper. `pages` is the
// count written.
bool WritePngPages(std::string_view job, const std::string& dir, double dpi, int& pages, std::string& error);

// The file of the regular face fontconfig found for the pages (for the record and the tests).
std::string PrintFontFile();

}  // namespace escp

}  // namespace render
