// The printing libraries' seam on the side of the renderer: the painter taken from the module
// the build made, and without it an error that says why instead of a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/cp866.h"
#include "print/printlibs.h"
#include "render/painter.h"

namespace render {

namespace {

TEST(PrintLibsRender, TheModuleDrawsTheJob) {
    print::ScopedPrintLibsModule built(DESK_PRINTLIBS_BUILT);
    std::string pdf, error;
    ASSERT_TRUE(escp::RenderPdf("\x1B@Hello\r\n", pdf, error, "Job"_cp)) << core::cp866::ToUtf8(error);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_FALSE(escp::PrintFontFile().empty());
}

TEST(PrintLibsRender, WithoutTheModuleEveryRenderSaysWhy) {
    print::ScopedPrintLibsModule missing("/nonexistent/desk-printlibs.so");
    std::string pdf, error;
    EXPECT_FALSE(escp::RenderPdf("x", pdf, error));
    EXPECT_NE(error.find("не загружены библиотеки печати"_cp), std::string::npos) << core::cp866::ToUtf8(error);
    const auto dir = std::filesystem::temp_directory_path() / "printlibs_test_none";
    error.clear();
    EXPECT_FALSE(escp::WritePdf("x", (dir / "x.pdf").string(), error));
    EXPECT_EQ(error, print::PrintLibsProblem());
    int pages = 7;
    EXPECT_FALSE(escp::WritePngPages("x", dir.string(), 72, pages, error));
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_EQ(escp::PrintFontFile(), "");
}

}  // namespace

}  // namespace render
