// The help window on a help file compiled from a small source: the topic on screen, Tab and
// Shift+Tab between cross-references, Enter and the mouse following one, the no-help text, and
// damaged files that must never crash the viewer.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "core/cp866.h"
#include "platform/controls/helpwindow.h"
#include "platform/controls/platformcontrols_test_support.h"
#include "platform/controls/scrollbar.h"
#include "platform/services/helpcompiler.h"
#include "platform/services/stream.h"
#include "platform/views/desktop.h"

using namespace ui;

namespace {

constexpr std::string_view kSource =
    "; a small help source\n"
    ".topic hcFirst = 5\n"
    "Первая тема. Смотри {вторую тему:hcSecond} или {третью:7}.\n"
    "\n"
    " Строка как есть\n"
    ".topic hcSecond = 6\n"
    "Вторая тема, {назад:hcFirst}.\n"
    ".topic hcThird = 7\n"
    "Третья тема.\n";

std::string CompiledHelp() {
    svc::CompiledHelp help;
    std::vector<svc::HelpDiagnostic> errors;
    EXPECT_TRUE(svc::CompileHelpSource(kSource, help, errors));
    EXPECT_TRUE(errors.empty());
    svc::MemoryStream out;
    EXPECT_TRUE(svc::WriteHelpFile(out, help.topics));
    return out.bytes();
}

std::unique_ptr<svc::HelpFile> OpenHelp(std::string bytes) {
    return std::make_unique<svc::HelpFile>(std::make_unique<svc::MemoryStream>(std::move(bytes)));
}

struct ControlsHelp : ControlsFixture {
    void SetUp() override { svc::RegisterHelpFile(); }
    HelpWindow* open(std::string bytes, uint16_t context) {
        auto* w = new HelpWindow(OpenHelp(std::move(bytes)), context, app.desktop->firstFreeNumber());
        app.insertWindow(w);
        driver.runUntilIdle();
        return w;
    }
};

}  // namespace

TEST_F(ControlsHelp, WindowShowsTheTopic) {
    HelpWindow* w = open(CompiledHelp(), 5);
    EXPECT_EQ(w->size, (Point{50, 18}));
    EXPECT_EQ(w->viewer->size, (Point{46, 16}));
    EXPECT_EQ(w->number, 1);
    EXPECT_TRUE(HelpWindow::isOpen());
    EXPECT_TRUE(backend.contains("Помощь"));
    EXPECT_TRUE(backend.contains("Первая тема. Смотри вторую тему или третью."));
    EXPECT_TRUE(backend.contains(" Строка как есть"));
    ASSERT_EQ(w->viewer->layout().refs.size(), 2u);
    // References in their own colour, the chosen one in another.
    const auto& r0 = w->viewer->layout().refs[0];
    const auto& r1 = w->viewer->layout().refs[1];
    const Point p0 = w->viewer->makeGlobal({r0.column, r0.line});
    const Point p1 = w->viewer->makeGlobal({r1.column, r1.line});
    const Point plain = w->viewer->makeGlobal({0, 0});
    EXPECT_NE(backend.attr(p0.x, p0.y), backend.attr(p1.x, p1.y));
    EXPECT_NE(backend.attr(p1.x, p1.y), backend.attr(plain.x, plain.y));
    app.desktop->destroy(w);
    EXPECT_FALSE(HelpWindow::isOpen());
}

TEST_F(ControlsHelp, TabAndEnterFollowACrossReference) {
    HelpWindow* w = open(CompiledHelp(), 5);
    EXPECT_EQ(w->viewer->selected(), 0);
    driver.run("Tab");
    EXPECT_EQ(w->viewer->selected(), 1);
    driver.run("Tab");  // round to the first
    EXPECT_EQ(w->viewer->selected(), 0);
    driver.run("Shift+Tab Enter");
    EXPECT_EQ(w->viewer->context(), 7);
    EXPECT_TRUE(backend.contains("Третья тема."));
    EXPECT_FALSE(backend.contains("Первая тема."));
    w->viewer->switchToTopic(6);
    driver.run("Enter");
    EXPECT_EQ(w->viewer->context(), 5);
    app.desktop->destroy(w);
}

TEST_F(ControlsHelp, ClickOnAReferenceFollowsIt) {
    HelpWindow* w = open(CompiledHelp(), 5);
    const auto& r = w->viewer->layout().refs[0];
    const Point p = w->viewer->makeGlobal({r.column + 1, r.line});
    backend.pushClick(p.x, p.y);
    driver.runUntilIdle();
    EXPECT_EQ(w->viewer->context(), 6);
    EXPECT_TRUE(backend.contains("Вторая тема, назад."));
    app.desktop->destroy(w);
}

TEST_F(ControlsHelp, ContextWithoutTopicAndModalRun) {
    auto* w = new HelpWindow(OpenHelp(CompiledHelp()), 99);
    driver.then([&] {
        EXPECT_TRUE(backend.contains("Не могу помоч в данной ситуации."));
        backend.pushScript("Esc");
    });
    EXPECT_EQ(app.desktop->execView(w), cmCancel);
    EXPECT_FALSE(driver.starved());
    delete w;
}

TEST_F(ControlsHelp, DamagedFilesNeverCrashTheViewer) {
    const std::string good = CompiledHelp();
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        if (round % 3 == 0) {
            bytes.resize(rng() % bytes.size());
        } else {
            const int flips = 1 + static_cast<int>(rng() % 8);
            for (int k = 0; k < flips; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        }
        HelpWindow* w = open(bytes, static_cast<uint16_t>(5 + round % 3));
        driver.run("Tab Enter PgDn Tab Shift+Tab Enter");
        EXPECT_FALSE(w->viewer->layout().lines.empty());
        app.desktop->destroy(w);
    }
    // Without the signature the file is empty: every context shows the no-help text.
    HelpWindow* w = open("not a help file at all", 5);
    EXPECT_TRUE(backend.contains("Не могу помоч в данной ситуации."));
    app.desktop->destroy(w);
}
