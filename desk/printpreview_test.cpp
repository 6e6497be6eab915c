// The preview of a print job: the PDF in the temporary directory, opened by the viewer when a
// display is there, else a message box that says where it is.
#include "desk/printpreview.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/cp866.h"
#include "platform/controls/platformcontrols_test_support.h"

namespace desk {

namespace fs = std::filesystem;
using namespace ui;

namespace {

struct PrintUiPreview : ControlsFixture {
    fs::path dir;
    std::vector<std::string> opened;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "deskpreview.XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        ::setenv("TMPDIR", dir.c_str(), 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override {
        ::unsetenv("TMPDIR");
        fs::remove_all(dir);
    }
    PreviewOpener opener(bool starts) {
        return [this, starts](const std::string& path) {
            opened.push_back(path);
            return starts;
        };
    }
    // The preview with a message box expected: its text, answered by Enter.
    std::string previewWithBox(const PreviewOpener& open, std::string& path) {
        std::string shown;
        driver.then([&] {
            shown = backend.text();
            backend.pushScript("Enter");
        });
        path = ShowPrintPreview("\x1B@preview\r\n", "Проба"_cp, open);
        EXPECT_FALSE(driver.starved());
        return shown;
    }
    static std::string head(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string s(5, '\0');
        in.read(s.data(), 5);
        return s;
    }
};

}  // namespace

TEST_F(PrintUiPreview, OnATerminalAloneTheBoxSaysWhereThePdfIs) {
    std::string path;
    const std::string shown = previewWithBox(opener(true), path);
    EXPECT_TRUE(opened.empty()) << "no display, no viewer";
    ASSERT_TRUE(path.starts_with(dir.string() + "/preview-") && path.ends_with(".pdf")) << path;
    EXPECT_EQ(head(path), "%PDF-");
    EXPECT_NE(shown.find("Задание для просмотра записано в файл"), std::string::npos) << shown;
    EXPECT_NE(shown.find(fs::path(path).filename().string()), std::string::npos) << shown;
}

TEST_F(PrintUiPreview, WithADisplayTheViewerOpensItAndABoxOnlyWhenItCannot) {
    ::setenv("DISPLAY", ":99", 1);
    const std::string path = ShowPrintPreview("\x1B@preview\r\n", "Проба"_cp, opener(true));
    EXPECT_FALSE(driver.starved()) << "no box to answer";
    ASSERT_EQ(opened, std::vector<std::string>{path});
    EXPECT_EQ(head(path), "%PDF-");

    ::unsetenv("DISPLAY");
    ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    std::string second;
    const std::string shown = previewWithBox(opener(false), second);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_NE(second, path) << "every look a file of its own";
    EXPECT_NE(shown.find("Задание для просмотра записано в файл"), std::string::npos) << shown;
}

TEST_F(PrintUiPreview, AFileThatCannotBeMadeIsAnErrorBox) {
    ::setenv("TMPDIR", (dir / "none").c_str(), 1);
    std::string path;
    const std::string shown = previewWithBox(opener(true), path);
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(shown.find("Просмотр не удался"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Ошибка"), std::string::npos) << shown;
}

}  // namespace desk
