// The print-mode dialog: its layout, its defaults on the screen, and what it does to the
// settings when it is accepted or cancelled.
#include "desk/printmodedialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "core/cp866.h"
#include "desk/numberline.h"
#include "desk/settings.h"
#include "platform/controls/cluster.h"
#include "platform/controls/platformcontrols_test_support.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/statictext.h"

namespace desk {

using namespace ui;

namespace {

template <class T>
std::vector<T*> ViewsOf(const Group& g) {
    std::vector<T*> out;
    for (View* v : g.subviews())
        if (auto* t = dynamic_cast<T*>(v); t && typeid(*v) == typeid(T)) out.push_back(t);
    return out;
}

struct PrintUiModeDialog : ControlsFixture {
    // Runs the dialog on `s` with a script typed into it; the screen is checked by `look`
    // while the dialog is open, before the script.
    bool run(print::PrintSettings& s, std::string_view script, const std::function<void()>& look = {}) {
        driver.then([&, script = std::string(script), look] {
            if (look) look();
            backend.pushScript(script);
        });
        const bool accepted = PrintModeDialog("Печать таблицы"_cp, s);
        EXPECT_FALSE(driver.starved()) << script;
        return accepted;
    }
    int row(std::string_view utf8, int& x) const {
        int y = -1;
        EXPECT_TRUE(backend.find(utf8, x, y)) << utf8;
        return y;
    }
};

}  // namespace

TEST_F(PrintUiModeDialog, LayoutIsTheDesksOwn) {
    std::unique_ptr<Dialog> d(MakePrintModeDialog("Печать"_cp));
    EXPECT_EQ(d->size, (Point{45, 16}));
    EXPECT_EQ(d->options & ofCentered, ofCentered);
    // The data record is the settings record, field for field.
    EXPECT_EQ(d->dataSize(), sizeof(print::PrintSettings));

    const auto radios = ViewsOf<RadioButtons>(*d);
    const auto checks = ViewsOf<CheckBoxes>(*d);
    ASSERT_EQ(radios.size(), 1u);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(radios[0]->getBounds(), Rect(2, 3, 16, 6));
    EXPECT_EQ(radios[0]->item(2), "Отчетное"_cp);
    EXPECT_EQ(checks[0]->getBounds(), Rect(19, 3, 43, 6));
    EXPECT_EQ(checks[0]->item(1), "Перечеркивать ноль"_cp);

    struct Field {
        Rect line, label;
        std::string_view picture, caption;  // the label's leading bytes, then its caption
    };
    const Field fields[] = {
        {{4, 8, 13, 9}, {3, 7, 12, 8}, "\x16\x16", " &Копий"_cp},
        {{4, 11, 13, 12}, {3, 10, 12, 11}, "\xDE\x1A", "&Отступ"_cp},
        {{17, 8, 27, 9}, {16, 7, 26, 8}, "\xDE\x1D\xDD", " &Длина"_cp},
        {{17, 11, 27, 12}, {16, 10, 26, 11}, "\xDE\x12\xDD", " &Строк"_cp},
        {{31, 8, 41, 9}, {30, 7, 40, 8}, "\x19\xDC", " С&верху"_cp},
        {{31, 11, 41, 12}, {30, 10, 40, 11}, "\x18\xDF", " С&низу"_cp},
    };
    const auto lines = ViewsOf<ByteLine>(*d);
    const auto labels = ViewsOf<Label>(*d);
    ASSERT_EQ(lines.size(), 6u);
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[0]->getText(), "К&ачество"_cp);
    EXPECT_EQ(labels[0]->link, radios[0]);
    EXPECT_EQ(labels[1]->getText(), "Режимы"_cp);
    EXPECT_EQ(labels[1]->getBounds(), Rect(19, 2, 26, 3));
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[i]->getBounds(), fields[i].line) << i;
        EXPECT_EQ(labels[i + 2]->getBounds(), fields[i].label) << i;
        EXPECT_EQ(labels[i + 2]->getText(), std::string(fields[i].picture) + std::string(fields[i].caption)) << i;
        EXPECT_EQ(labels[i + 2]->link, lines[i]) << i;
    }

    const auto buttons = ViewsOf<Button>(*d);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->title, "&Начать"_cp);
    EXPECT_EQ(buttons[0]->getBounds(), Rect(10, 13, 22, 15));
    EXPECT_EQ(buttons[0]->command, cmOK);
    EXPECT_TRUE(buttons[0]->flags & bfDefault);
    EXPECT_EQ(buttons[1]->title, "Сброс"_cp);
    EXPECT_EQ(buttons[1]->getBounds(), Rect(23, 13, 35, 15));
    EXPECT_EQ(buttons[1]->command, cmCancel);
    EXPECT_EQ(d->current(), buttons[0]);  // the dialog opens on "&Начать"
}

TEST_F(PrintUiModeDialog, DefaultsShowOnTheCentredDialogAndEnterAcceptsThem) {
    print::PrintSettings s;
    const bool accepted = run(s, "Enter", [&] {
        int x, y;
        y = row("Печать таблицы", x);
        // 45 × 16 centred on the desktop (rows 1-23).
        const int left = (80 - 45) / 2, top = 1 + (23 - 16) / 2;
        EXPECT_EQ(y, top);
        EXPECT_EQ(backend.charAt(left, top), 0xC9);
        // "Рабочее" chosen, only "Печать рамок" marked.
        EXPECT_TRUE(backend.find("(•) Рабочее", x, y) || backend.find("(\x07) Рабочее", x, y))
            << backend.rowText(top + 4);
        EXPECT_EQ(y, top + 4);
        EXPECT_TRUE(backend.contains("[X] Печать рамок"));
        EXPECT_TRUE(backend.contains("[ ] Перечеркивать ноль"));
        EXPECT_TRUE(backend.contains("[ ] Большими буквами"));
        // The labels' pictures in the screen font's glyphs.
        EXPECT_TRUE(backend.contains("▬▬ Копий"));
        EXPECT_TRUE(backend.contains("▐→Отступ"));
        EXPECT_TRUE(backend.contains("▐↔▌ Длина"));
        EXPECT_TRUE(backend.contains("▐↕▌ Строк"));
        EXPECT_TRUE(backend.contains("↓▄ Сверху"));
        EXPECT_TRUE(backend.contains("↑▀ Снизу"));
        // The fields, zeros as letters O.
        const std::pair<Point, std::string_view> fields[] = {
            {{4, 8}, "1"}, {{4, 11}, "6"}, {{17, 8}, "132"}, {{17, 11}, "56"}, {{31, 8}, "2"}, {{31, 11}, "2"},
        };
        for (const auto& [at, text] : fields)
            EXPECT_EQ(cells({left + at.x + 1, top + at.y}, static_cast<int>(text.size()) + 1), std::string(text) + " ")
                << text;
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(s, print::PrintSettings{});
}

TEST_F(PrintUiModeDialog, AcceptedEditsReachTheSettingsAndTheRightMarginIsAByteSum) {
    print::PrintSettings s;
    // К of "Копий" is the key R, О of "Отступ" J, Д of "Длина" L (Alt, or plainly where the
    // focused field refuses the letter); "Отчетное" by the cursor keys, "Большими буквами" by
    // Space on its item; Alt+Y presses "&Начать": the Н of "&Начать" and the н of "С&низу" lie
    // on the same key, and the button, inserted after the label, has it.
    ASSERT_TRUE(run(s, "Alt+R \"3\" Alt+J \"200\" l \"100\" Alt+F Down Tab Down Down Space Alt+Y"));
    EXPECT_EQ(s.copies, 3);
    EXPECT_EQ(s.indent, 200);
    EXPECT_EQ(s.lineLength, 100);
    EXPECT_EQ(s.quality, print::kQualityReport);
    EXPECT_EQ(s.modes, print::kModeFrames | print::kModeCapitals);
    EXPECT_EQ(print::printcmd::RightMargin(s.indent, s.lineLength), "\x1BQ\x2C");  // 300 modulo 256

    // 300 typed into a field is kept as 44, the minus cannot be typed; Down, which the field
    // leaves alone, moves the focus to the field below; a field that holds no number keeps its
    // setting.
    ASSERT_TRUE(run(s, "Alt+C \"-300\" Alt+R Down \"9\" Alt+R \"1,5\" Enter"));
    EXPECT_EQ(s.pageLines, 44);
    EXPECT_EQ(s.indent, 9);
    EXPECT_EQ(s.copies, 3);
}

TEST_F(PrintUiModeDialog, CancelLeavesTheSettingsAsTheyWere) {
    print::PrintSettings s;
    s.copies = 7;
    s.modes = print::kModeSlashedZero;
    const print::PrintSettings before = s;
    for (std::string_view script : {"Alt+R \"2\" Alt+F Down Esc", "Alt+J \"9\" Tab Tab Tab Tab Tab Tab Enter"}) {
        EXPECT_FALSE(run(s, script)) << script;
        EXPECT_EQ(s, before) << script;
    }
}

TEST_F(PrintUiModeDialog, PreviewShowsTheSettingsAsTheDialogHoldsThemAndLeavesItOpen) {
    std::unique_ptr<Dialog> d(MakePrintModeDialog("Печать"_cp, [](const print::PrintSettings&) {}));
    const auto buttons = ViewsOf<Button>(*d);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->title, "&Просмотр"_cp);
    EXPECT_EQ(buttons[0]->getBounds(), Rect(35, 13, 44, 15));
    EXPECT_EQ(buttons[0]->command, cmPrintPreview);
    EXPECT_EQ(buttons[1]->getBounds(), Rect(10, 13, 22, 15));  // the others where they were
    EXPECT_EQ(buttons[2]->getBounds(), Rect(23, 13, 35, 15));
    EXPECT_EQ(d->current(), buttons[1]);
    EXPECT_EQ(d->size.x, 46) << "a column wider than without the button";

    // П of "Просмотр" is the key G. Three copies typed, then a look, then "Сброс" by Esc.
    print::PrintSettings s;
    std::vector<print::PrintSettings> seen;
    bool stillOpen = false, buttonRow = false;
    driver.then([&] { backend.pushScript("Alt+R \"3\" Alt+G"); }).then([&] {
        stillOpen = backend.contains("Просмотр") && backend.contains("Печать таблицы");
        // The button's shadow keeps a column clear of the right frame.
        buttonRow = backend.contains("Просмотр▄ ║");
        backend.pushScript("Esc");
    });
    EXPECT_FALSE(
        PrintModeDialog("Печать таблицы"_cp, s, 0, [&](const print::PrintSettings& shown) { seen.push_back(shown); }));
    EXPECT_FALSE(driver.starved());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].copies, 3);
    EXPECT_EQ(seen[0].indent, 6);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(buttonRow);
    EXPECT_EQ(s, print::PrintSettings{}) << "a look changes no setting";
}

TEST_F(PrintUiModeDialog, RememberWritesTheSettingsAsTheDialogHoldsThemAndLeavesItOpen) {
    std::unique_ptr<Dialog> d(MakePrintModeDialog("Печать"_cp, {}, nullptr, [](const print::PrintSettings&) {}));
    const auto buttons = ViewsOf<Button>(*d);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2]->title, "Запо&мнить"_cp);
    EXPECT_EQ(buttons[2]->getBounds(), Rect(1, 13, 11, 15));
    EXPECT_EQ(buttons[2]->command, cmPrintRemember);
    EXPECT_EQ(buttons[0]->getBounds(), Rect(11, 13, 22, 15));  // "&Начать" gives it a column
    EXPECT_EQ(d->current(), buttons[0]);

    // The desk's own "&Запомнить" into a settings folder of the test's.
    std::string tmpl = (std::filesystem::temp_directory_path() / "desk-remember.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);

    // М of "Запомнить" is the key V (З is the desks' own option's). Four copies typed,
    // remembered, then "Сброс" by Esc.
    print::PrintSettings s;
    bool stillOpen = false;
    driver.then([&] { backend.pushScript("Alt+R \"4\" Alt+V"); }).then([&] {
        stillOpen = backend.contains("Печать таблицы");
        backend.pushScript("Esc");
    });
    EXPECT_FALSE(PrintModeDialog("Печать таблицы"_cp, s));
    EXPECT_FALSE(driver.starved());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(s, print::PrintSettings{}) << "remembering changes no setting of this print";
    std::ostringstream err;
    print::PrintSettings want;
    want.copies = 4;
    EXPECT_EQ(desk::LoadDeskSettings("pelvaro", err, {desk::UserSettingsFile()}).print, want);
    EXPECT_EQ(err.str(), "");

    // A settings folder that cannot be made: the message box says so, and the dialog goes on.
    std::ofstream(dir / "plain") << "x";
    ::setenv("XDG_CONFIG_HOME", (dir / "plain").c_str(), 1);
    bool told = false;
    driver.then([&] { backend.pushScript("Alt+V"); })
        .then([&] {
            told = backend.contains("Настройки печати не запомнены");
            backend.pushScript("Enter");
        })
        .then([&] { backend.pushScript("Esc"); });
    EXPECT_FALSE(PrintModeDialog("Печать таблицы"_cp, s));
    EXPECT_FALSE(driver.starved());
    EXPECT_TRUE(told);

    if (xdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir);
}

// A desk's own option: a check box on the free line under the clusters, its word after the
// settings in the record; "&Начать" takes what the box holds, "Сброс" leaves the option, and a
// preview sees the box as it stands.
TEST_F(PrintUiModeDialog, AnOptionOfTheDeskBesideTheSettings) {
    PrintOption option{"&Заголовок на каждом листе"_cp};
    std::unique_ptr<Dialog> d(MakePrintModeDialog("Печать"_cp, {}, &option));
    const auto checks = ViewsOf<CheckBoxes>(*d);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1]->getBounds(), Rect(2, 6, 43, 7));
    EXPECT_EQ(d->dataSize(), sizeof(PrintModeRecord));
    EXPECT_EQ(d->size, (Point{45, 16}));

    // З of "Заголовок" is the key P: the box cleared, then a look, then "&Начать".
    print::PrintSettings s;
    std::vector<bool> seen;
    driver.then([&] { backend.pushScript("Alt+P Alt+G"); }).then([&] {
        EXPECT_TRUE(backend.contains("[ ] Заголовок на каждом листе"));
        backend.pushScript("Enter");
    });
    EXPECT_TRUE(PrintModeDialog(
        "Печать таблицы"_cp, s, 0, [&](const print::PrintSettings&) { seen.push_back(option.shown); }, &option));
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_FALSE(option.value);
    EXPECT_EQ(s, print::PrintSettings{});

    // Checked again and cancelled: the option stays off.
    driver.then([&] { backend.pushScript("Alt+P Esc"); });
    EXPECT_FALSE(PrintModeDialog("Печать таблицы"_cp, s, 0, {}, &option));
    EXPECT_FALSE(option.value);
}

}  // namespace desk
