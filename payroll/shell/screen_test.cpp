// What the payroll desk sends to a terminal, chosen at its start: every Cyrillic letter as
// itself by default and the look-alikes as Latin letters one setting away, and the bytes of the
// terminal's character set under a single-byte locale. The picture goes through the output
// engine the real terminal uses.
#include <gtest/gtest.h>

#include <sstream>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "desk/startup.h"
#include "payroll/shell/payrollshell_test_support.h"
#include "platform/terminal/output.h"
#include "platform/views/menus.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

struct PayrollScreen : ShellFixture {
    void TearDown() override {
        ShellFixture::TearDown();
        core::SetScreenCodePage(0, true);  // the tables' own default, for the tests that follow
    }
    // The desk started with these arguments, the database open, its screen as sent.
    std::string sentFor(const std::vector<std::string>& args, core::charset::Kind set = core::charset::Kind::Utf8) {
        std::ostringstream out, err;
        const desk::DeskStart start = desk::ReadDeskCommandLine("pelvaro", "", args, out, err);
        EXPECT_EQ(start.exitCode, -1) << err.str();
        term::ApplyScreenOptions(desk::DeskTerminalOptions(start));
        makeApp({});
        app->openDatabaseFile(path("STAFF.MIB"));
        driver->runUntilIdle();
        term::ScreenWriter writer;
        writer.setCharset(set);
        std::string sent;
        writer.update(app->screen(), -1, -1, term::CursorShape::Hidden, sent);
        return sent;
    }
    void SetUp() override {
        ShellFixture::SetUp();
        MakeDatabase(path("STAFF.MIB"), {"Иванов Иван Иванович"});
    }
};

bool Has(const std::string& s, std::string_view what) { return s.find(what) != std::string::npos; }

}  // namespace

TEST_F(PayrollScreen, CyrillicLettersAsThemselvesByDefaultAndTheLookAlikesOneSettingAway) {
    ScopedEnv none("DESK_LATIN_GLYPHS", "");
    const std::string plain = sentFor({});
    EXPECT_TRUE(Has(plain, "База:")) << plain;  // the title row, before the file's name
    EXPECT_TRUE(Has(plain, "айлы"));            // the menu's "&Файлы" after its hot letter
    EXPECT_TRUE(Has(plain, path("STAFF.MIB")));
    EXPECT_FALSE(Has(plain, "Бaзa"));

    // "Б" and "з" have no Latin look-alike; "а" goes out as "a".
    const std::string option = sentFor({"--latin-glyphs"});
    EXPECT_TRUE(Has(option, "Бaзa:")) << option;
    EXPECT_TRUE(Has(option, "aйлы"));
    EXPECT_FALSE(Has(option, "База"));
    {
        ScopedEnv on("DESK_LATIN_GLYPHS", "1");
        const std::string variable = sentFor({});
        EXPECT_TRUE(Has(variable, "Бaзa:")) << variable;
        EXPECT_FALSE(Has(variable, "База"));
    }
    // Only the screen: the hot keys and the texts in memory are the same either way.
    EXPECT_EQ(app->menuBar->menu->items.back().name, "&База"_cp);
}

// A KOI8-R locale: the installed one where there is one, else its name alone, which the desk
// reads the set from when the locale is not installed. (Not one made for the test under
// LOCPATH: glibc's newlocale leaks its copy of LOCPATH.)
struct Koi8Locale {
    ScopedEnv lcAll{"LC_ALL", "ru_RU.KOI8-R"};
    ScopedEnv term{"TERM", "xterm-256color"};
};

TEST_F(PayrollScreen, AKoi8LocaleSendsKoi8Bytes) {
    ScopedEnv none("DESK_LATIN_GLYPHS", "");
    const Koi8Locale locale;
    const term::DisplayEnvironment display = term::ReadDisplayEnvironment();
    ASSERT_EQ(display.refusal, "");
    ASSERT_EQ(display.charset, core::charset::Kind::Koi8r);
    const std::string sent = sentFor({}, display.charset);
    // "База" of the menu and the title row in KOI8-R.
    EXPECT_TRUE(Has(sent, "\xE2\xC1\xDA\xC1:")) << sent;
    EXPECT_TRUE(Has(sent, "\xC1\xCA\xCC\xD9"));  // "айлы" of "&Файлы"
    EXPECT_FALSE(Has(sent, "База"));
    EXPECT_FALSE(Has(sent, "═"));  // no UTF-8 box drawing either
}
