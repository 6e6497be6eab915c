// The application both desks derive from, on a desk that places the indicators where it likes:
// what its idle step keeps up to date, and where F1 finds the help file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/clock.h"
#include "desk/deskapplication.h"
#include "desk/indicators.h"
#include "platform/controls/helpwindow.h"
#include "platform/services/helpfile.h"
#include "platform/services/stream.h"
#include "platform/terminal/headless.h"
#include "platform/views/statusline.h"
#include "platform/views/testdriver.h"

namespace desk {

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kDeskTopic = 77;

class SampleDesk : public desk::DeskApplication {
public:
    explicit SampleDesk(term::Backend& backend)
        : DeskApplication(backend, {.programDir = {}, .cmCalendar = 1004, .cmCalculator = 1006, .hcDesk = kDeskTopic}) {
        init();
        insertIndicators(ui::Rect(74, 0, 80, 1), ui::Rect(70, 24, 79, 25));
    }
    // F1 and nothing else: the help command comes from the status line, as in the desks.
    ui::StatusLine* initStatusLine(ui::Rect r) override {
        r.a.y = r.b.y - 1;
        ui::StatusDef def;
        def.items = {ui::MakeStatusItem({}, key("F1"), ui::cmHelp)};
        return new ui::StatusLine(r, {def});
    }
};

struct DeskApplicationTest : ::testing::Test {
    core::LocalDateTime time{2027, 1, 5, 14, 5, 0};
    uint32_t ticks = 1000;
    core::ScopedClock clock{{[this] { return time; }, [this] { return ticks; }}};
    term::HeadlessBackend backend{80, 25};
    SampleDesk app{backend};
    ui::HeadlessDriver driver{app, backend};

    std::string cells(int from, int to, int y) const {
        std::string s;
        for (int x = from; x < to; ++x) s += static_cast<char>(backend.charAt(x, y));
        return s;
    }
};

}  // namespace

TEST_F(DeskApplicationTest, TheIdleStepKeepsTheClockAndTheFreeMemoryUpToDate) {
    driver.runUntilIdle();
    EXPECT_EQ(cells(74, 80, 0), "      ");  // the clock waits half a second before its first time
    EXPECT_NE(app.heap->shownAmount(), 0u);
    EXPECT_NE(cells(70, 79, 24), std::string(9, ' '));
    ticks = 1008 + 10;  // the colon on
    driver.runUntilIdle();
    EXPECT_EQ(cells(74, 80, 0), "14:05 ");
    time.minute = 6;
    ticks += 18;
    driver.runUntilIdle();
    EXPECT_EQ(cells(74, 80, 0), "14:06 ");
}

namespace {

// A directory whose name has a letter cp866 lacks, current while the test runs, with a help file
// of one topic, the desk's own.
struct HelpInAForeignDirectory : DeskApplicationTest {
    fs::path root, dir, oldCwd = fs::current_path();
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";

    void SetUp() override {
        char tmpl[] = "/tmp/deskapp.XXXXXX";
        root = ::mkdtemp(tmpl);
        dir = root / "Z\xc3\xbcrich";  // "Zürich" in UTF-8
        fs::create_directory(dir);
        svc::HelpTopicEntry entry;
        entry.topic.paragraphs.push_back({true, "The sample desk."});
        entry.contexts = {kDeskTopic};
        svc::MemoryStream image;
        ASSERT_TRUE(svc::WriteHelpFile(image, {entry}));
        std::ofstream(dir / "MIBHLP.HLP", std::ios::binary) << image.bytes();
        fs::current_path(dir);
        ::setenv("PATH", "/nonexistent", 1);
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        std::error_code ec;
        fs::current_path(oldCwd, ec);
        fs::remove_all(root, ec);
    }
    ui::HelpWindow* helpWindow() const {
        return dynamic_cast<ui::HelpWindow*>(
            app.firstThat([](ui::View* v) { return dynamic_cast<ui::HelpWindow*>(v) != nullptr; }));
    }
};

}  // namespace

// The current directory is searched as the file system spells it, and F1 in the help window
// opens no second one over it.
TEST_F(HelpInAForeignDirectory, F1ShowsTheDesksTopicOnceFromTheCurrentDirectory) {
    int context = -1, windows = 0;
    ui::View* first = nullptr;
    driver.then([&] {
        if (ui::HelpWindow* w = helpWindow()) context = w->viewer->context();
        first = helpWindow();
        backend.pushScript("F1");
    });
    driver.then([&] {
        app.forEach([&](ui::View* v) { windows += dynamic_cast<ui::HelpWindow*>(v) ? 1 : 0; });
        EXPECT_EQ(helpWindow(), first);
        EXPECT_TRUE(backend.contains("The sample desk."));
        backend.pushScript("Esc");
    });
    driver.run("F1");
    EXPECT_EQ(context, kDeskTopic);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(helpWindow(), nullptr);
    EXPECT_FALSE(app.helpInUse());
    EXPECT_EQ(driver.stepsLeft(), 0u);
    EXPECT_FALSE(driver.starved());
}

}  // namespace desk
