// The pages on paper of today: the PDF read back with poppler's tools, the PNG pixel by pixel.
#include "render/painter.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/cp866.h"
#include "render/escp.h"

namespace render {

namespace fs = std::filesystem;

namespace {

std::string Cp(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

struct Paper : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "deskpaper.XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The output of a poppler tool (pdfinfo, pdftotext) on a file.
    std::string Poppler(const std::string& tool, const std::string& options, const fs::path& pdf) {
        if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) {
            ADD_FAILURE() << tool << " is missing (Debian package poppler-utils)";
            return {};
        }
        std::string out;
        const std::string to = tool == "pdftotext" ? " -" : "";
        FILE* p = ::popen((tool + " " + options + " '" + pdf.string() + "'" + to + " 2>&1").c_str(), "r");
        if (!p) return {};
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
        return out;
    }
};

}  // namespace

TEST_F(Paper, TheFontIsDejaVuSansMonoFoundByFontconfig) {
    EXPECT_EQ(fs::path(escp::PrintFontFile()).filename(), "DejaVuSansMono.ttf") << escp::PrintFontFile();
}

TEST_F(Paper, PdfPagesHaveTheJobsSizesAndItsTextInColumns) {
    // Page 1: A4, a form line and its data printed over it; page 2: 33 lines of 1/6 in.
    const std::string job = "\x1B@" + Cp("Сумма:      │") +
                            "\r\x1B"
                            "E" +
                            Cp("       12,50") +
                            "\x1B"
                            "F\r\n\x0C" +
                            "\x1B"
                            "C\x21" +
                            Cp("Итого") + "\r\n";
    const fs::path pdf = dir / "job.pdf";
    std::string error;
    ASSERT_TRUE(escp::WritePdf(job, pdf.string(), error, "Поручение"_cp)) << core::cp866::ToUtf8(error);

    const std::string info = Poppler("pdfinfo", "", pdf);
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Поручение"), std::string::npos) << info;
    // Both on A4 sheets; as the printer's own pages, the second is 33 lines long.
    const std::string sizes = Poppler("pdfinfo", "-f 1 -l 2", pdf);
    EXPECT_NE(sizes.find("Page    1 size:  595.2 x 841.8 pts (A4)"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("Page    2 size:  595.2 x 841.8 pts (A4)"), std::string::npos) << sizes;
    const fs::path own = dir / "own.pdf";
    ASSERT_TRUE(escp::WritePdf(job, own.string(), error, {}, escp::Paper::Printer)) << core::cp866::ToUtf8(error);
    const std::string ownSizes = Poppler("pdfinfo", "-f 1 -l 2", own);
    EXPECT_NE(ownSizes.find("Page    2 size:  595.2 x 396 pts"), std::string::npos) << ownSizes;

    const std::string text = Poppler("pdftotext", "-layout", pdf);
    EXPECT_NE(text.find("Сумма: 12,50"), std::string::npos) << text;
    EXPECT_NE(text.find("Итого"), std::string::npos) << text;
    EXPECT_EQ(text.find("│"), std::string::npos) << "frames are lines, not letters";
}

// A page of the wide carriage (a line of 130 pica columns) lies on an A4 sheet turned
// landscape, scaled to its width, and its text reads whole.
TEST_F(Paper, AWidePageIsScaledOntoALandscapeA4) {
    const std::string job = "\x1B@" + std::string(120, '-') + "ABCDEFGHIJ\r\n";
    const fs::path pdf = dir / "wide.pdf";
    std::string error;
    ASSERT_TRUE(escp::WritePdf(job, pdf.string(), error)) << core::cp866::ToUtf8(error);
    const std::string sizes = Poppler("pdfinfo", "-f 1 -l 1", pdf);
    EXPECT_NE(sizes.find("Page    1 size:  841.8 x 595.2 pts (A4)"), std::string::npos) << sizes;
    EXPECT_NE(Poppler("pdftotext", "-layout", pdf).find("ABCDEFGHIJ"), std::string::npos);
    const fs::path own = dir / "fanfold.pdf";
    ASSERT_TRUE(escp::WritePdf(job, own.string(), error, {}, escp::Paper::Printer));
    EXPECT_NE(Poppler("pdfinfo", "-f 1 -l 1", own).find("Page    1 size:  1071 x 841.8 pts"), std::string::npos);
}

TEST_F(Paper, AJobThatPrintsNothingIsOneBlankPage) {
    std::string pdf, error;
    ASSERT_TRUE(escp::RenderPdf("\x1B@\r\n", pdf, error));
    ASSERT_TRUE(pdf.starts_with("%PDF-"));
    std::ofstream(dir / "blank.pdf", std::ios::binary) << pdf;
    EXPECT_NE(Poppler("pdfinfo", "", dir / "blank.pdf").find("Pages:           1"), std::string::npos);
}

TEST_F(Paper, AFileThatCannotBeWrittenFailsAndLeavesTheOldOneAlone) {
    std::string error;
    EXPECT_FALSE(escp::WritePdf("x", (dir / "no" / "such.pdf").string(), error));
    EXPECT_NE(error.find("such.pdf"), std::string::npos);

    const fs::path kept = dir / "kept.pdf";
    std::ofstream(kept) << "old";
    ASSERT_TRUE(escp::WritePdf("new", kept.string(), error));
    EXPECT_NE(fs::file_size(kept), 3u);
    int pages = 0;
    EXPECT_FALSE(escp::WritePngPages("x", (dir / "none").string(), 72, pages, error));
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(escp::WritePngPages("x", dir.string(), 5, pages, error)) << "a resolution out of range";
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path().filename() == "kept.pdf") << "left behind: " << e.path();
}

TEST_F(Paper, FramesJoinFromLineToLineAndCellToCell) {
    // A box of single lines with a double-lined one beside it, and a shade under them.
    const std::string job = Cp("┌──┐╔══╗\r\n│  │║  ║\r\n└──┘╚══╝\r\n▓▓▓▓▓▓▓▓\r\n");
    int pages = 0;
    std::string error;
    ASSERT_TRUE(escp::WritePngPages(job, dir.string(), 360, pages, error)) << core::cp866::ToUtf8(error);
    ASSERT_EQ(pages, 1);
    cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "page-001.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    auto dark = [&](int x, int y) {
        const unsigned char* p = data + y * stride + x * 4;
        return p[0] + p[1] + p[2] < 3 * 128;
    };
    // At 360 dpi one pixel is one unit: cells of 36 by 60, column 0 at kLeftEdge.
    const int left = escp::kLeftEdge, cx = left + 18, cy = 30;
    // The left side of the single box runs unbroken from the top corner to the bottom one.
    for (int y = cy; y <= 120 + cy; ++y) EXPECT_TRUE(dark(cx, y)) << "left side at y " << y;
    // Its top runs unbroken across the cells, and stops at the right corner.
    for (int x = cx; x <= left + 3 * 36 + 18; ++x) EXPECT_TRUE(dark(x, cy)) << "top at x " << x;
    EXPECT_FALSE(dark(left + 3 * 36 + 30, cy));
    // Inside the box nothing is drawn.
    EXPECT_FALSE(dark(left + 2 * 36, 90));
    // The double box: two lines on each side, with paper between them.
    const int dx = left + 4 * 36 + 18;
    for (int y = cy + 10; y <= 120 + cy - 10; ++y) {
        EXPECT_TRUE(dark(dx - 5, y) && dark(dx + 5, y)) << "double side at y " << y;
        EXPECT_FALSE(dark(dx, y)) << "between the double lines at y " << y;
    }
    // The shade fills its cells right to the next line and the next cell.
    for (int x = left; x < left + 8 * 36; x += 7) EXPECT_TRUE(dark(x, 180 + 59)) << x;
    cairo_surface_destroy(png);
}

}  // namespace render
