// The payroll desk's application: the screen rows, the start (the about box, each form of the
// command line), the routing of the menu's commands, the mouse filter and help on F1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "core/cp866.h"
#include "core/program.h"
#include "desk/calculator.h"
#include "desk/calendar.h"
#include "desk/helpcommand.h"
#include "desk/indicators.h"
#include "payroll/data/tableprintjob.h"
#include "payroll/shell/payrollshell_test_support.h"
#include "payroll/shell/shellcommands.h"
#include "payroll/tables/statusnotice.h"
#include "payroll/tables/summarywindows.h"
#include "payroll/tables/tablecommands.h"
#include "platform/controls/filedialog.h"
#include "platform/controls/helpwindow.h"
#include "platform/services/helpfile.h"
#include "platform/views/button.h"
#include "platform/views/memory.h"
#include "platform/views/menus.h"
#include "platform/views/statusline.h"

using namespace payroll;
using namespace payroll::testing;
namespace fs = std::filesystem;

namespace {

// The steps queued on `driver` run one by one, in the order queued, while a modal view is waiting
// for keys. A call such as app->openParameter returns only after its boxes are closed, so each
// test queues the answers first and calls afterwards. A count of zero from stepsLeft() then proves
// that every expected box did come up.
struct PayrollShell : ShellFixture {
    // What a modal dialog run during `action` was: the file dialog's directory and mask.
    struct SeenDialog {
        // Stays false when the step finds another window in front, or never runs; the callers
        // compare it with what they expected.
        bool fileDialog = false;
        std::string directory, wildCard;
    };
    // Queues one step that looks at the front window and leaves with Esc, whatever that window is,
    // so that a wrong dialog fails the checks and does not leave the test hanging in it. The step
    // keeps a reference to `seen`, which therefore has to live until the step has run.
    void expectFileDialog(SeenDialog& seen) {
        driver->then([this, &seen] {
            if (auto* d = dynamic_cast<ui::FileDialog*>(app->desktop->current())) {
                seen.fileDialog = true;
                seen.directory = d->directory();
                seen.wildCard = d->wildCard();
                EXPECT_EQ(d->helpCtx, hcOpenBase);
                EXPECT_EQ(d->title(), "Открыть базу информации"_cp);
            }
            backend.pushScript("Esc");
        });
    }
    // Null when the desktop has no window in front. Only the desktop is asked: a view that the
    // application itself holds, such as the help window, is not found this way.
    ui::View* frontWindow() const { return app->desktop->current(); }
};

}  // namespace

TEST_F(PayrollShell, ScreenRowsAndTheirViews) {
    // The right and bottom edges of a rectangle lie outside it: (0, 2, 80, 24) is rows 2 to 23, 22
    // rows in all, and the status line has row 24 to itself.
    EXPECT_EQ(app->titleRow->getBounds(), ui::Rect(0, 0, 80, 1));
    EXPECT_EQ(app->menuBar->getBounds(), ui::Rect(0, 1, 80, 2));
    EXPECT_EQ(app->desktop->getBounds(), ui::Rect(0, 2, 80, 24));
    EXPECT_EQ(app->statusLine->getBounds(), ui::Rect(0, 24, 80, 25));
    const std::string menu = row(1);
    for (const char* item : {"Ё", "Файлы", "Окна", "База"}) EXPECT_NE(menu.find(item), std::string::npos) << item;
    const std::string status = row(24);
    for (const char* item : {"F1 Помощь", "F10 Меню", "Alt-X Выход", "F2 Записать"})
        EXPECT_NE(status.find(item), std::string::npos) << item;
    // Fatal, since the next line goes through the pointer.
    ASSERT_NE(app->clock, nullptr);
    // The clock takes the last six columns of the menu row, 74 to 79. The memory indicator is six
    // wide too but leaves the last column free: 73 to 78.
    EXPECT_EQ(app->clock->getBounds(), ui::Rect(74, 1, 80, 2));
    EXPECT_EQ(app->heap->getBounds(), ui::Rect(73, 24, 79, 25));
    // A larger screen lays the rows out again.
    driver->run("Resize:100x30");
    EXPECT_EQ(app->titleRow->getBounds(), ui::Rect(0, 0, 100, 1));
    EXPECT_EQ(app->desktop->getBounds(), ui::Rect(0, 2, 100, 29));
    // Both indicators keep their distance from the right edge: 100 - 6 = 94 for the clock and 100
    // - 7 = 93 for the memory, which also moves down to the new last row, 29.
    EXPECT_EQ(app->clock->getBounds(), ui::Rect(94, 1, 100, 2));
    EXPECT_EQ(app->heap->getBounds(), ui::Rect(93, 29, 99, 30));
}

TEST_F(PayrollShell, TheFreeMemoryShowsOnlyWhereTheStatusLineLeavesItRoom) {
    driver->runUntilIdle();
    EXPECT_TRUE(app->heap->state & ui::sfVisible);
    EXPECT_NE(row(24).find("Alt-X Выход"), std::string::npos);
    // 40 columns: the keys reach under the indicator's place, and the keys win.
    driver->run("Resize:40x25");
    // Seven columns from the right edge would be column 33. The keys up to "Alt-X Выход" fill the
    // row as far as column 32, and the blanks and the F2 key after them need the place.
    EXPECT_FALSE(app->heap->state & ui::sfVisible);
    // The two blanks behind "Alt-X Выход" belong to the search, so a digit of the indicator left
    // right after the keys would fail it.
    EXPECT_NE(row(24).find(" F1 Помощь  F10 Меню  Alt-X Выход  "), std::string::npos) << row(24);
    driver->run("Resize:80x25");
    EXPECT_TRUE(app->heap->state & ui::sfVisible);
    // A notice of the tables as long as the line goes to its end too.
    ShowStatusNotice(std::string(76, 'x'));
    // 76 characters reach beyond column 73, where the indicator begins on a screen of 80. Its
    // visibility is read once the driver has gone idle, here and after the notice is cleared.
    driver->runUntilIdle();
    EXPECT_FALSE(app->heap->state & ui::sfVisible);
    EXPECT_NE(row(24).find(std::string(76, 'x')), std::string::npos) << row(24);
    ClearStatusNotice();
    driver->runUntilIdle();
    EXPECT_TRUE(app->heap->state & ui::sfVisible);
}

TEST_F(PayrollShell, MenuTreeAndStatusKeysAsTheDeskDefinesThem) {
    // Each item: depth, text with its hot letter, key word, key text, command, help context.
    struct Row {
        int depth;
        std::string name;
        uint16_t key;
        std::string keyText;
        uint16_t command, help;
        // Compares all six fields, so an item with the right text but a changed key, command or
        // help context fails as well.
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;
    // A std::function and not a plain `auto` lambda, because the body calls itself by name. The
    // items are taken in depth-first order: the rows of a submenu directly follow the item that
    // opens it, one level deeper, as the five summaries at depth 2 follow "&Сводки".
    std::function<void(const ui::Menu&, int)> walk = [&](const ui::Menu& m, int depth) {
        for (const ui::MenuItem& i : m.items) {
            rows.push_back({depth, core::cp866::ToUtf8(i.name), i.keyCode, i.keyText, i.command, i.helpCtx});
            if (i.submenu) walk(*i.submenu, depth + 1);
        }
    };
    walk(*app->menuBar->menu, 0);
    // The numbers are written out in place of the named constants, so a constant that gets a new
    // value shows up here as a mismatch. Separators are rows of their own with empty text and
    // zeros, and an item that opens a submenu has command 0.
    const std::vector<Row> expected = {
        {0, "&Ё", 0, "", 0, 7},
        {1, "&О системе", 0x0200, "", 1002, 8},
        {1, "", 0, "", 0, 0},
        {1, "Ка&лендарь", 0, "", 1004, 10},
        {1, "&Калькулятор", 0x4300, "", 1005, 4},
        {0, "&Файлы", 0, "", 0, 13},
        {1, "Сменить &подкаталог...", 0, "", 1001, 15},
        {1, "&Сохранить стол", 0, "", 1010, 29},
        {1, "&Восстановить стол", 0, "", 1011, 30},
        {1, "", 0, "", 0, 0},
        {1, "&Нортон", 0x0100, "Alt+Esc", 1009, 16},
        {1, "Вы&ход", 0x2D00, "Alt+X", 1, 17},
        {0, "&Окна", 0, "", 0, 18},
        {1, "&Двигать", 0x6200, "Ctrl+F5", 6, 19},
        {1, "Р&азмер", 0x6200, "Ctrl+F5", 6, 19},
        {1, "&Распахнуть", 0x3F00, "F5", 5, 20},
        {1, "&Следующее", 0x4000, "F6", 7, 23},
        {1, "&Предыдущее", 0x5900, "Shift+F6", 8, 23},
        {1, "&Закрыть", 0x6A00, "Alt+F3", 4, 25},
        {1, "&Черепицей", 0, "", 39, 21},
        {1, "&Каскадом", 0, "", 40, 22},
        {0, "&База", 0, "", 0, 0},
        {1, "&Открыть...", 0x3E00, "F4", 180, 0},
        {1, "&Закрыть", 0x6B00, "Alt+F4", 181, 0},
        {1, "&Сводки", 0, "", 0, 0},
        {2, "Сводка &начислений...", 0, "", 190, 0},
        {2, "Сводка &удержаний...", 0, "", 191, 0},
        {2, "&Фонд зарплаты...", 0, "", 192, 0},
        {2, "&Численность...", 0, "", 193, 0},
        {2, "&Больничные листы", 0, "", 194, 0},
        {1, "Закрыть &месяц...", 0, "", 1110, 130},
        {1, "", 0, "", 0, 0},
        {1, "&Информация", 0, "", 182, 0},
        {1, "&Табель", 0, "", 184, 0},
        {1, "&Результаты", 0, "", 183, 0},
        {1, "", 0, "", 0, 0},
        {1, "Печать &листков...", 0, "", 1121, 140},
        {1, "&Платежная ведомость...", 0, "", 1122, 141},
        {1, "", 0, "", 0, 0},
        {1, "Импорт та&беля...", 0, "", 1130, 150},
        {1, "Отме&нить импорт", 0, "", 1131, 152},
    };
    // Fatal, because the loop indexes both lists by the same number.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i], &x = expected[i];
        EXPECT_TRUE(r == x) << i << ": " << r.name << " key " << std::hex << r.key << " \"" << r.keyText << "\" cmd "
                            << std::dec << r.command << " help " << r.help << ", wanted " << x.name;
    }

    // One definition for every help context; the keys in order, the last six without text.
    ASSERT_EQ(app->statusLine->defs.size(), 1u);
    const ui::StatusDef& def = app->statusLine->defs[0];
    // The range 0 to 0xFFFF covers every value a 16-bit help context can take, so the keys stay
    // the same whichever window is in front.
    EXPECT_EQ(def.min, 0);
    EXPECT_EQ(def.max, 0xFFFF);
    // Text, key word and command. Five of the entries without text repeat a key and command of the
    // menu, such as 0x4300 with 1005 for the calculator, so a change to one of those pairs has to
    // be made in both tables. 0x5500 with 19 stands in this table alone.
    const std::vector<std::tuple<std::string, uint16_t, uint16_t>> keys = {
        {"~F1~ Помощь", 0x3B00, 9},
        {"~F10~ Меню", 0x4400, 3},
        {"~Alt-X~ Выход", 0x2D00, 1},
        {"~F2~ Записать", 0x3C00, 18},
        {"", 0x5500, 19},
        {"", 0x0100, 1009},
        {"", 0x4300, 1005},
        {"", 0x6200, 6},
        {"", 0x3F00, 5},
        {"", 0x6A00, 4},
    };
    ASSERT_EQ(def.items.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(core::cp866::ToUtf8(def.items[i].text), std::get<0>(keys[i])) << i;
        EXPECT_EQ(def.items[i].keyCode, std::get<1>(keys[i])) << i;
        EXPECT_EQ(def.items[i].command, std::get<2>(keys[i])) << i;
    }
}

TEST_F(PayrollShell, StartWithoutDesktopFileShowsTheAboutBox) {
    bool seen = false;
    // `seen` is set inside the step, so it stays false both when the box lacks its texts and when
    // no box came up at all.
    driver->then([&] {
        seen = backend.contains("О системе") && backend.contains("Вы прочли ?");
        auto* d = dynamic_cast<ui::Dialog*>(frontWindow());
        // A fatal check in a step leaves only that step and not the whole test; here the Enter
        // that closes the box would then not be sent.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->size, (ui::Point{50, 11}));
        // Centred in the desktop of 80 by 22: (80 - 50) / 2 = 15 and (22 - 11) / 2 = 5, rounded
        // down. The origin counts from the desktop's own corner, not from the screen's.
        EXPECT_EQ(d->origin, (ui::Point{15, 5}));
        backend.pushScript("Enter");
    });
    app->start({});
    driver->runUntilIdle();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(backend.contains("О системе"));
    // With the file, whatever the case of its name, the desk restores from it instead: this one
    // is too short to read, and says so; no about box follows.
    std::ofstream(path("mib2.dsk")) << "x";
    answer("Не могу прочитать файл состояния.", "Enter");
    app->start({});
    driver->runUntilIdle();
    // The step for the message has been used up, which shows that the damaged file was noticed and
    // not passed over.
    EXPECT_EQ(driver->stepsLeft(), 0u);
    EXPECT_FALSE(backend.contains("О системе"));
}

TEST_F(PayrollShell, EachFormOfTheCommandLine) {
    MakeDatabase(path("OTDEL.MIB"), {"Ivanov"});
    fs::create_directory(path("data"));
    MakeDatabase(path("data/SECOND.MIB"), {"Petrov"});
    // In each case either `opened` or `dialogDir` is empty: a parameter leads to a database or to
    // the dialog, not to both.
    struct Case {
        std::string param;
        std::string opened;     // the database open afterwards, empty for none
        std::string dialogDir;  // the file dialog's directory, empty for no dialog
        std::string mask;
    };
    // The expected names are absolute although most parameters are relative: "OTDEL" has to come
    // back as the full path of OTDEL.MIB, spelt as on the disk.
    const std::string here = cwd.path().string();
    const Case cases[] = {
        {"OTDEL.MIB", here + "/OTDEL.MIB", "", ""},
        {"OTDEL", here + "/OTDEL.MIB", "", ""},      // no dot: ".MIB" appended
        {"otdel.mib", here + "/OTDEL.MIB", "", ""},  // found whatever its case
        {"data/second", here + "/data/SECOND.MIB", "", ""},
        {"data\\SECOND.MIB", here + "/data/SECOND.MIB", "", ""},  // the DOS separator
        {"data/", "", here + "/data", "*.MIB"},                   // a directory: the dialog with "*.MIB"
        {"data\\", "", here + "/data", "*.MIB"},
        {"*", "", here, "*.MIB"},  // a mask
        {"data/S*.MIB", "", here + "/data", "S*.MIB"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, or a dialog seen in an earlier one would still count.
        SeenDialog seen;
        driver->thenType("Enter");  // the about box
        // Queued behind the Enter for the about box, since that box comes first. In a case that
        // opens a file no such step is queued.
        if (!c.dialogDir.empty()) expectFileDialog(seen);
        app->start({c.param});
        // Checked straight after start(), with no further run of the driver: both the about box
        // and the file dialog are over when it returns.
        EXPECT_EQ(driver->stepsLeft(), 0u) << c.param;
        EXPECT_EQ(seen.fileDialog, !c.dialogDir.empty()) << c.param;
        if (seen.fileDialog) {
            EXPECT_EQ(seen.directory, c.dialogDir) << c.param;
            EXPECT_EQ(seen.wildCard, c.mask) << c.param;
        }
        DatabaseView* db = DatabaseView::current();
        EXPECT_EQ(db ? db->file()->fileName() : std::string(), c.opened) << c.param;
        // The next case has to begin with no database open, or its name would be refused with the
        // request to close this one first.
        DatabaseView::close();
    }
}

TEST_F(PayrollShell, NameChosenInTheDialogIsOpened) {
    fs::create_directory(path("data"));
    MakeDatabase(path("data/SECOND.MIB"), {"Petrov"});
    driver->then([&] {
        ASSERT_NE(dynamic_cast<ui::FileDialog*>(frontWindow()), nullptr);
        backend.pushText("second.mib");
        backend.pushScript("Enter");
    });
    // The argument carries both the directory and the mask. The name typed without a directory is
    // looked up in "data", and "second.mib" finds SECOND.MIB there whatever its case.
    app->openDatabaseDialog("data/*.MIB");
    ASSERT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(DatabaseView::current()->file()->fileName(), path("data/SECOND.MIB"));
    // One employee shows that the existing file was opened; a newly made one would have none.
    EXPECT_EQ(DatabaseView::current()->file()->count(), 1);
}

TEST_F(PayrollShell, NameTypedWithoutExtensionTakesTheMasks) {
    fs::create_directory(path("data"));
    MakeDatabase(path("data/SECOND.MIB"), {"Petrov"});
    driver->then([&] {
        backend.pushText("second");
        // Enter takes "second", which gets ".MIB" from the mask and then matches SECOND.MIB.
        backend.pushScript("Enter");
    });
    app->openDatabaseDialog("data/*.MIB");
    ASSERT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(DatabaseView::current()->file()->fileName(), path("data/SECOND.MIB"));
    DatabaseView::close();
    // A new name is asked about, and made, with the mask's extension.
    driver->then([&] {
        backend.pushText("third");
        backend.pushScript("Enter");
    });
    // The second step answers the question that follows the dialog. The message already names the
    // completed file, "third.MIB", with the letters as typed and the extension as in the mask.
    driver->then([&] {
        EXPECT_TRUE(backend.contains("Указаный Вами файл " + path("data/third.MIB") + " ненайден,"));
        backend.pushScript("Enter");
    });
    app->openDatabaseDialog("data/*.MIB");
    EXPECT_EQ(driver->stepsLeft(), 0u);
    EXPECT_TRUE(fs::exists(path("data/third.MIB")));
    // The bare name must not appear beside the completed one.
    EXPECT_FALSE(fs::exists(path("data/third")));
}

TEST_F(PayrollShell, MissingDatabaseIsCreatedOnlyOnYes) {
    // start() shows the about box before it turns to the parameter, so its Enter is queued ahead
    // of the answer to the question.
    driver->thenType("Enter");
    answer("ненайден,", "Esc");
    app->start({"NEW"});
    // Esc leaves neither a file on the disk nor a database open. The second try below differs only
    // in the answer: Enter makes the file and opens it with no employees.
    EXPECT_FALSE(fs::exists(path("NEW.MIB")));
    EXPECT_EQ(DatabaseView::current(), nullptr);

    driver->then([&] {
        EXPECT_TRUE(backend.contains("Указаный Вами файл " + path("NEW.MIB") + " ненайден,"));
        EXPECT_TRUE(backend.contains("Создать новый ?"));
        backend.pushScript("Enter");
    });
    // openParameter goes straight to the name, without the about box, so one step is enough.
    app->openParameter("NEW");
    ASSERT_NE(DatabaseView::current(), nullptr);
    EXPECT_TRUE(fs::exists(path("NEW.MIB")));
    EXPECT_EQ(DatabaseView::current()->file()->count(), 0);
}

// The command line's bytes are the name on disk: neither a name in another encoding nor one with
// characters cp866 lacks turns into "?" (which would have made it a mask).
TEST_F(PayrollShell, ParameterBytesNameTheFileAsTheyStand) {
    // The first name is not UTF-8: after 0xCF a byte from 0x80 to 0xBF would have to follow, and
    // 0xF0 is not one. The second is valid UTF-8, but cp866 has no such characters. Both have to
    // reach the disk byte for byte, with ".MIB" added.
    for (const std::string& name : {std::string("\xcf\xf0\xe8\xec"), std::string("日本")}) {
        MakeDatabase(path(name + ".MIB"), {"Ivanov"});
        app->openParameter(name);
        ASSERT_NE(DatabaseView::current(), nullptr) << name;
        EXPECT_EQ(DatabaseView::current()->file()->fileName(), path(name + ".MIB"));
        EXPECT_EQ(DatabaseView::current()->file()->count(), 1);
        DatabaseView::close();
    }
    EXPECT_EQ(driver->stepsLeft(), 0u);
}

// With the current directory gone, a relative name is refused with the message; the root does
// not stand in for it, and a full name still opens.
TEST_F(PayrollShell, LostCurrentDirectoryIsSaid) {
    MakeDatabase(path("OTDEL.MIB"), {"Ivanov"});
    const std::string gone = path("gone");
    fs::create_directory(gone);
    // The order matters: the directory is entered while it still exists and removed afterwards,
    // which leaves the process in a directory that no longer has a name.
    fs::current_path(gone);
    fs::remove(gone);
    // The process number makes it unlikely that a file of this name already lies in the root, so
    // the check for it below tells what this run did.
    const std::string name = "LOST" + std::to_string(::getpid());
    answer("Текущий каталог недоступен.", "Enter");
    app->openParameter(name);
    EXPECT_EQ(DatabaseView::current(), nullptr);
    EXPECT_FALSE(fs::exists("/" + name + ".MIB"));
    // The dialog needs the current directory for a mask without a path, so the same message comes
    // in its place.
    answer("Текущий каталог недоступен.", "Enter");
    app->openDatabaseDialog("*.MIB");
    // An absolute name needs no current directory; no answer is queued because no box is expected.
    app->openParameter(path("OTDEL.MIB"));
    ASSERT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(DatabaseView::current()->file()->fileName(), path("OTDEL.MIB"));
}

// A name with a blank and Cyrillic letters, through the open-database dialog (F4): typed, and
// picked from the dialog's own list.
TEST_F(PayrollShell, ANameWithABlankOpensThroughTheDialogTypedAndPicked) {
    // The blank tests that the name is taken as one piece, and the letters that it survives the
    // way from the disk to cp866 in the dialog and back.
    const std::string name = "Зарплата 2026.MIB";
    MakeDatabase(path(name), {"Ivanov", "Petrov"});
    MakeDatabase(path("A.MIB"), {"Sidorov"});
    for (const char* how : {"typed", "picked"}) {
        driver->then([&, how] {
            auto* d = dynamic_cast<ui::FileDialog*>(app->desktop->current());
            ASSERT_NE(d, nullptr);
            // Compared as a string_view, since == on two `const char*` would compare addresses and
            // not letters.
            if (std::string_view(how) == "typed") {
                // Inside a key script the quotes mark typed text, so the blank in the name does
                // not separate two keys. The extension is left for the mask to supply.
                backend.pushScript("Ctrl+Y \"Зарплата 2026\" Enter");
                return;
            }
            // "A.MIB" first, then the name: Tab to the list, Down, Enter.
            ASSERT_GE(d->fileList->entries().size(), 2u);
            // The list holds its names in cp866, hence the conversion. A fatal size check stands
            // before it, as entry 1 is read directly.
            EXPECT_EQ(d->fileList->entries()[1].name, core::cp866::FromUtf8(name));
            backend.pushScript("Tab Down Enter");
        });
        driver->run("F4");
        ASSERT_NE(DatabaseView::current(), nullptr) << how;
        EXPECT_EQ(DatabaseView::current()->file()->fileName(), path(name)) << how;
        // Two employees tell this file from A.MIB, which has one; picking the wrong row of the
        // list would show here.
        EXPECT_EQ(DatabaseView::current()->file()->count(), 2) << how;
        EXPECT_TRUE(backend.contains("База: " + path(name))) << how << "\n" << backend.text();
        EXPECT_FALSE(backend.contains("Недопустимое имя файла.")) << how;
        DatabaseView::close();
    }
}

TEST_F(PayrollShell, TwoNamesOpenOnlyTheFirstAndSaySoOfTheOthers) {
    MakeDatabase(path("A.MIB"), {"Ivanov"});
    MakeDatabase(path("B.MIB"), {"Petrov"});
    // The order of the steps is the order of the boxes: the about box, then one refusal for each
    // name after the first.
    driver->thenType("Enter");
    answer("закройте её, чтобы открыть B.MIB", "Enter");
    answer("закройте её, чтобы открыть C.MIB", "Enter");
    // "C" is given without an extension and refused as "C.MIB": the name is completed before the
    // refusal, yet the file is neither looked for with a question nor made.
    app->start({"A.MIB", "B.MIB", "C"});
    ASSERT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(DatabaseView::current()->file()->fileName(), path("A.MIB"));
    EXPECT_EQ(driver->stepsLeft(), 0u);
    EXPECT_FALSE(fs::exists(path("C.MIB")));  // not made only to be dropped
    // The distance from the first DatabaseView to the end of the application's views. With none it
    // would be 0, and with a second one behind the first at least 2. The value 1 also requires the
    // view to be the last in the list.
    EXPECT_EQ(app->subviews().end() - std::find_if(app->subviews().begin(), app->subviews().end(),
                                                   [](ui::View* v) { return dynamic_cast<DatabaseView*>(v); }),
              1);
}

TEST_F(PayrollShell, UnreadableDatabaseShowsTheOpeningError) {
    std::ofstream(path("BAD.MIB")) << "not a database at all";
    // The file exists, so no question about making a new one comes first; the error of opening it
    // is the only box.
    answer("Ошибка открытия файла", "Esc");
    app->openParameter("BAD.MIB");
    EXPECT_EQ(DatabaseView::current(), nullptr);
    EXPECT_EQ(driver->stepsLeft(), 0u);
}

TEST_F(PayrollShell, MessagesShowTheirKindsAndButtons) {
    // The front box as "title|button|…", captured while it runs, then answered with Esc.
    auto expectBox = [&](std::string& seen) {
        driver->then([&] {
            // Emptied first, so that a front window that is not a dialog leaves "" and the
            // comparison fails, instead of passing on the text of the box before.
            seen.clear();
            if (auto* d = dynamic_cast<ui::Dialog*>(frontWindow())) {
                seen = core::cp866::ToUtf8(d->title());
                // The buttons are added in the order the dialog holds them, with the "&" of their
                // hot letters. A button that is added, dropped or moved changes the string.
                d->forEach([&](ui::View* v) {
                    if (auto* b = dynamic_cast<ui::Button*>(v)) seen += "|" + core::cp866::ToUtf8(b->title);
                });
            }
            backend.pushScript("Esc");
        });
    };
    std::string seen;
    expectBox(seen);
    // The file does not exist, which brings the question with three buttons. Esc declines, so
    // nothing is made.
    app->openParameter("NEW");
    EXPECT_EQ(seen, "Вопрос|&Да|&Нет|Сброс");

    std::ofstream(path("BAD.MIB")) << "not a database at all";
    expectBox(seen);
    app->openParameter("BAD.MIB");
    EXPECT_EQ(seen, "Ошибка|&Готово");

    MakeDatabase(path("OTDEL.MIB"), {"Ivanov"});
    app->openParameter("OTDEL");
    ASSERT_NE(DatabaseView::current(), nullptr);
    // Set by hand, as no cell is edited here: the flag alone makes closing ask whether to save.
    DatabaseView::current()->file()->modified = true;
    expectBox(seen);
    driver->run("Alt+F4");
    EXPECT_EQ(seen, "Ошибка|&Да|&Нет|Сброс");
    // Esc kept the database open, so current() is still valid. The flag goes down again so that a
    // later close has no reason to ask.
    DatabaseView::current()->file()->modified = false;

    expectBox(seen);
    // The shortage is a static switch that outlasts this test unless it is turned off. It has to
    // stay on through the run of the driver, because putEvent only leaves the command waiting and
    // the window is made when the driver handles it.
    ui::SafetyPool::simulateShortage(true);
    app->putEvent(ui::Event::command(cmCalendar));
    driver->runUntilIdle();
    ui::SafetyPool::simulateShortage(false);
    EXPECT_EQ(seen, "Ошибка|Сброс");
    EXPECT_EQ(driver->stepsLeft(), 0u);
}

TEST_F(PayrollShell, TheGridCommandsAndTheSaveStartDisabled) {
    // 17-25 and 29 are off until a database and its grids enable them; 26-28 are left as they are.
    for (uint16_t c = 17; c <= 29; ++c) EXPECT_EQ(ui::View::commandEnabled(c), c >= 26 && c <= 28) << c;
}

TEST_F(PayrollShell, MenuItemsAreGreyWithoutDatabase) {
    // Every item of the tree with its command, submenus included.
    std::vector<const ui::MenuItem*> items;
    // Collects pointers into the menu itself, so enabled() can be asked again later without
    // another walk. They hold only as long as the menu is not rebuilt.
    std::function<void(const ui::Menu&)> walk = [&](const ui::Menu& m) {
        for (const ui::MenuItem& i : m.items) {
            if (i.submenu) {
                walk(*i.submenu);
            } else if (!i.isSeparator()) {
                items.push_back(&i);
            }
        }
    };
    walk(*app->menuBar->menu);
    // Three items under "Ё", five under "Файлы", eight under "Окна" and fifteen under "База" with
    // its submenu. Separators and items that open a submenu are left out.
    EXPECT_EQ(items.size(), 31u);
    // Gives the commands in menu order, and the vectors are compared element by element, so the
    // lists below have to follow that order too. cmResize stands twice because two items send it,
    // "&Двигать" and "Р&азмер".
    auto greyOnes = [&] {
        std::vector<uint16_t> grey;
        for (const ui::MenuItem* i : items)
            if (!i->enabled()) grey.push_back(i->command);
        return grey;
    };
    // With no window on the desktop the window items are grey as well.
    const std::vector<uint16_t> windowItems = {ui::cmResize, ui::cmResize, ui::cmZoom,    ui::cmNext,
                                               ui::cmPrev,   ui::cmClose,  cmTileWindows, cmCascadeWindows};
    std::vector<uint16_t> without = windowItems;
    // "&Открыть..." and the "&Закрыть" of the database menu are not in this list: they can be
    // chosen without a database as well.
    without.insert(without.end(), {cmAccrualSummary, cmDeductionSummary, cmPayrollFund, cmHeadcount, cmSickLeave,
                                   cmCloseMonth, cmStaffInfo, cmTimesheet, cmResults, cmPrintPaySlips, cmPrintStatement,
                                   cmImportTimesheet, cmUndoImport});
    EXPECT_EQ(greyOnes(), without);
    MakeDatabase(path("OTDEL.MIB"), {});
    // An open database is not a window on the desktop, so the window items stay grey. Of the
    // thirteen database items that were grey, twelve come alive.
    app->openParameter("OTDEL");
    driver->runUntilIdle();
    // Nothing imported yet: nothing to take back.
    std::vector<uint16_t> open = windowItems;
    open.push_back(cmUndoImport);
    EXPECT_EQ(greyOnes(), open);
}

TEST_F(PayrollShell, CommandsReachWhatTheyServe) {
    MakeDatabase(path("OTDEL.MIB"), {"Ivanov"});
    std::vector<TableKind> made;
    // Stands in for the real table windows and notes each kind asked for, so the test sees both
    // that a window was requested and how often. The window is handed over as a plain pointer, and
    // the application places it on the desktop.
    app->windowFactory = [&](TableKind k, DatabaseView& db) -> DatabaseWindow* {
        made.push_back(k);
        return new DatabaseWindow(ui::Rect(0, 0, 40, 10), "w", k, &db);
    };
    // Without a database the window commands do nothing, also when sent directly.
    app->putEvent(ui::Event::command(cmTimesheet));
    driver->runUntilIdle();
    EXPECT_TRUE(made.empty());
    app->putEvent(ui::Event::command(cmOpenBase));
    SeenDialog seen;
    // This step may be queued after putEvent, since the command is not handled before the driver
    // runs.
    expectFileDialog(seen);
    driver->runUntilIdle();
    // The dialog ran with the mask "*.MIB" in the current directory.
    EXPECT_TRUE(seen.fileDialog);
    EXPECT_EQ(seen.wildCard, "*.MIB");
    app->openParameter("OTDEL");
    ASSERT_NE(DatabaseView::current(), nullptr);

    const std::pair<uint16_t, TableKind> routes[] = {
        {cmStaffInfo, TableKind::StaffInfo},         {cmResults, TableKind::Results},
        {cmTimesheet, TableKind::Timesheet},         {cmAccrualSummary, TableKind::AccrualSummary},
        {cmDeductionSummary, TableKind::Deductions}, {cmPayrollFund, TableKind::PayrollFund},
        {cmHeadcount, TableKind::Headcount},         {cmSickLeave, TableKind::SickLeave},
    };
    for (auto [cmd, kind] : routes) {
        // Emptied for each command, so a size of 1 means that this command, and no earlier one,
        // asked for exactly one window.
        made.clear();
        app->putEvent(ui::Event::command(cmd));
        driver->runUntilIdle();
        ASSERT_EQ(made.size(), 1u) << cmd;
        EXPECT_EQ(made[0], kind);
        // The new window has to be in front and also recorded in the database under its kind; that
        // record is how a repeated command finds it again.
        EXPECT_EQ(frontWindow(), DatabaseView::current()->link(kind)) << cmd;
    }
    // Asked again, the timesheet window comes to the front instead of a second one.
    made.clear();
    DatabaseWindow* sheet = DatabaseView::current()->timesheetWindow;
    app->putEvent(ui::Event::command(cmTimesheet));
    driver->runUntilIdle();
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(frontWindow(), sheet);

    // "Открыть..." with a database open runs its close check first; Сброс keeps it and no
    // dialog shows.
    DatabaseView::current()->file()->modified = true;
    // Only the question is queued and no step for a file dialog, so the test expects the command
    // to end with the Esc.
    answer("Сохранить изменения", "Esc");
    app->putEvent(ui::Event::command(cmOpenBase));
    driver->runUntilIdle();
    EXPECT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(driver->stepsLeft(), 0u);
    // "&Нет": the database closes, with its windows, and the dialog comes.
    answer("Сохранить изменения", "\"н\"");
    SeenDialog again;
    expectFileDialog(again);
    app->putEvent(ui::Event::command(cmOpenBase));
    driver->runUntilIdle();
    EXPECT_EQ(DatabaseView::current(), nullptr);
    EXPECT_TRUE(again.fileDialog);
    // The eight table windows went with the database, and the dialog has been closed with Esc, so
    // the desktop is empty.
    EXPECT_EQ(frontWindow(), nullptr);
    // "&Закрыть" with no database does nothing.
    driver->run("Alt+F4");
    EXPECT_EQ(driver->stepsLeft(), 0u);
}

TEST_F(PayrollShell, AboutChDirCalendarAndCalculator) {
    answer("Вы прочли ?", "Enter");
    app->putEvent(ui::Event::command(cmAbout));
    driver->runUntilIdle();
    EXPECT_EQ(driver->stepsLeft(), 0u);

    bool chdir = false;
    driver->then([&] {
        // Taken down as a flag, since a step that did not run or met another window has to fail
        // the check after the run as well.
        chdir = dynamic_cast<ui::ChDirDialog*>(frontWindow()) != nullptr;
        if (chdir) {
            EXPECT_EQ(frontWindow()->helpCtx, hcChDir);
        }
        backend.pushScript("Esc");
    });
    app->putEvent(ui::Event::command(cmChDir));
    driver->runUntilIdle();
    EXPECT_TRUE(chdir);

    // F9 reaches the calculator directly; the calendar further down has no key in the menu and is
    // asked for by its command.
    driver->run("F9");
    auto* calc = dynamic_cast<desk::CalculatorWindow*>(frontWindow());
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->helpCtx, hcCalculator);
    app->putEvent(ui::Event::command(cmCalendar));
    driver->runUntilIdle();
    auto* cal = dynamic_cast<desk::CalendarWindow*>(frontWindow());
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->helpCtx, hcCalendar);
    // Both are tileable windows: tile and cascade are enabled with them and grey without.
    EXPECT_EQ(ui::View::commandEnabled(cmTileWindows), app->desktop->hasTileable());
    while (ui::View* w = frontWindow()) app->desktop->destroy(w);
    // The windows were destroyed outside the driver, so it runs once more before the commands are
    // looked at. `calc` and `cal` point to windows that no longer exist from here on.
    driver->runUntilIdle();
    EXPECT_FALSE(ui::View::commandEnabled(cmTileWindows));
    EXPECT_FALSE(ui::View::commandEnabled(cmCascadeWindows));
}

TEST_F(PayrollShell, LowMemoryShowsItsMessageAndInsertsNothing) {
    std::vector<TableKind> made;
    MakeDatabase(path("OTDEL.MIB"), {});
    app->openParameter("OTDEL");
    app->windowFactory = [&](TableKind k, DatabaseView& db) -> DatabaseWindow* {
        made.push_back(k);
        return new DatabaseWindow(ui::Rect(0, 0, 40, 10), "w", k, &db);
    };
    driver->then([&] {
        EXPECT_TRUE(backend.contains("Недостаточно свободной памяти"));
        EXPECT_TRUE(backend.contains("для выполнения команды."));
        backend.pushScript("Esc");
    });
    // Turned on only after the database is open, so the shortage meets nothing but the new window.
    // It is turned off before the checks, since the switch is shared and would reach into later
    // tests.
    ui::SafetyPool::simulateShortage(true);
    app->putEvent(ui::Event::command(cmResults));
    driver->runUntilIdle();
    ui::SafetyPool::simulateShortage(false);
    // The factory was asked and built its window, yet that window is neither linked to the
    // database nor on the desktop: the shortage is noticed between making a window and inserting
    // it.
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(DatabaseView::current()->resultsWindow, nullptr);
    EXPECT_EQ(frontWindow(), nullptr);
}

TEST_F(PayrollShell, TheDatabaseMenuOpensEachEmployeeWindowOnceWithItsTitle) {
    MakeDatabase(path("OTDEL.MIB"), {"Ivanov"});
    app->openParameter("OTDEL");
    driver->runUntilIdle();
    // "&База": "&Информация", "&Табель", "&Результаты" by their hot letters.
    const std::tuple<const char*, uint16_t, const char*> items[] = {
        {"\"и\"", cmStaffInfo, "Информация сотрудников"},
        {"\"т\"", cmTimesheet, "Табель"},
        {"\"р\"", cmResults, "Результаты"},
    };
    for (auto [hot, command, title] : items) {
        // On the bar the letter "б" picks "&База", and the next letter picks the item in the menu
        // that opens.
        driver->run(std::string("F10 Left \"б\" ") + hot);
        auto* w = dynamic_cast<DatabaseWindow*>(frontWindow());
        ASSERT_NE(w, nullptr) << title;
        EXPECT_EQ(core::cp866::ToUtf8(w->title()), title);
        EXPECT_EQ(DatabaseView::current()->link(w->kind()), w);
        // Asked again, the open window comes to the front; none is built.
        const std::size_t count = app->desktop->subviews().size();
        // The timesheet is called up in between to take the front, so that the second command
        // really has to bring the first window back. In the round of the timesheet itself both
        // commands mean the same window.
        app->putEvent(ui::Event::command(cmTimesheet));
        driver->runUntilIdle();
        app->putEvent(ui::Event::command(command));
        driver->runUntilIdle();
        EXPECT_EQ(frontWindow(), w);
        // One more window is allowed because in the first round the timesheet is not open yet: the
        // count goes from 2, the background and the information window, to 3. In the later rounds
        // it stays as it was.
        EXPECT_GE(app->desktop->subviews().size(), count);
        EXPECT_LE(app->desktop->subviews().size(), count + 1);
    }
    EXPECT_EQ(app->desktop->subviews().size(), 4u);  // the background and the three windows
}

TEST_F(PayrollShell, TheSummariesMenuOpensEachSummaryOnceWithItsTitle) {
    MakeDatabase(path("OTDEL.MIB"), {"Ivanov"});
    app->openParameter("OTDEL");
    driver->runUntilIdle();
    // "&База", "&Сводки" and the item by its hot letter.
    const std::tuple<const char*, uint16_t, const char*> items[] = {
        {"\"н\"", cmAccrualSummary, "Сводка начислений"},
        {"\"у\"", cmDeductionSummary, "Сводка удержаний"},
        {"\"ф\"", cmPayrollFund, "Фонд заработной платы"},
        {"\"ч\"", cmHeadcount, "Средесписочная численность"},
        {"\"б\"", cmSickLeave, "Расшифровка оплаты больничных листов"},
    };
    std::vector<ui::View*> opened;
    for (auto [hot, command, title] : items) {
        // The letters are read level by level: in the last row "б" is pressed twice, first for
        // "&База" on the bar and then for "&Больничные листы" in the submenu.
        driver->run(std::string("F10 Left \"б\" \"с\" ") + hot);
        auto* w = dynamic_cast<SummaryWindow*>(frontWindow());
        ASSERT_NE(w, nullptr) << title;
        EXPECT_EQ(core::cp866::ToUtf8(w->title()), title);
        EXPECT_EQ(DatabaseView::current()->link(w->kind()), w);
        EXPECT_EQ(w->size, (ui::Point{70, 21}));
        // Kept so that each later round can check that the first summary is still the same window
        // and not a new one of the same kind.
        opened.push_back(w);
        // The first summary back in front by its command; none is built.
        app->putEvent(ui::Event::command(std::get<1>(items[0])));
        driver->runUntilIdle();
        EXPECT_EQ(frontWindow(), opened.front());
        // The window of this round is sent for again after the first summary covered it. In the
        // first round both are the same.
        app->putEvent(ui::Event::command(command));
        driver->runUntilIdle();
        EXPECT_EQ(frontWindow(), w);
    }
    EXPECT_EQ(app->desktop->subviews().size(), 6u);  // the background and the five summaries
}

TEST_F(PayrollShell, QuittingWhileATablePrintsAsksFirstThenEndsThePrint) {
    // With a path as the printer the output goes to a file in the test's directory, where its size
    // can be measured afterwards.
    ScopedEnv printer("PRINTER", "./out.prn");
    MakeDatabase(path("OTDEL.MIB"), {"Ivanov", "Petrov", "Sidorov"});
    app->openParameter("OTDEL");
    app->putEvent(ui::Event::command(cmTimesheet));
    driver->runUntilIdle();
    // Queued before the key that opens the print dialog, as the dialog takes its answer while it
    // runs.
    driver->thenType("Enter");                   // "&Начать" of "Печать документов"
    driver->run("Alt+F");                        // "Печ&ать": А lies on F
    EXPECT_TRUE(backend.contains("Пeчать..."));  // with a Latin e
    EXPECT_NE(row(0).find("Печать"), std::string::npos);
    // Refusing keeps both the desk and the print going, as the two checks after Alt+X show. The
    // second time "д" agrees, and the desk quits.
    answer("Прервать печать?", "\"н\"");
    driver->run("Alt+X");
    EXPECT_FALSE(driver->quit());
    EXPECT_TRUE(backend.contains("Пeчать..."));
    answer("Прервать печать?", "\"д\"");
    driver->run("Alt+X");
    EXPECT_TRUE(driver->quit());
    // Begun, and never finished.
    const auto printed = std::filesystem::file_size(path("out.prn"));
    auto file = EmployeeFile::open(path("OTDEL.MIB"));
    // The whole print of the same table, made in memory from the file on disk with default
    // settings. The file of the interrupted print has to be longer than nothing and shorter than
    // this.
    const std::string whole = TablePrintBytes(TableView(TableKind::Timesheet, *file, 0), print::PrintSettings{});
    EXPECT_GT(printed, 0u);
    EXPECT_LT(printed, whole.size());
}

TEST_F(PayrollShell, AltInsInATableHiresAndARefusedCellIsExplainedOnTheStatusLine) {
    MakeDatabase(path("OTDEL.MIB"), {"Ivanov"});
    app->openParameter("OTDEL");
    app->putEvent(ui::Event::command(cmTimesheet));
    driver->runUntilIdle();
    // The name typed into the dialog and Enter hire the second employee, so the count goes from 1
    // to 2.
    answer("Новый сотрудник", "\"Petrov\" Enter");
    driver->run("Alt+Ins");
    EXPECT_EQ(backend.suspendCount(), 0);  // not the commander
    EXPECT_EQ(DatabaseView::current()->file()->count(), 2);

    // The letter is typed into a cell that takes whole numbers only. The refusal comes when Up
    // tries to leave the cell.
    driver->run("Right \"x\" Up");
    EXPECT_NE(row(24).find("Графа Табельный номер: только целое число"), std::string::npos) << row(24);
    // The notice takes the place of the key hints; they return after Ctrl+U.
    EXPECT_EQ(row(24).find("F1 Помощь"), std::string::npos);
    driver->run("Ctrl+U");
    EXPECT_NE(row(24).find("F1 Помощь"), std::string::npos) << row(24);
}

TEST_F(PayrollShell, OnlyTheLeftButtonClicks) {
    int sx, sy;
    // Looks up where the status key is drawn, so the test does not depend on its column; one
    // column further right is safely within the text.
    ASSERT_TRUE(backend.find("F10 Меню", sx, sy));
    // "Файлы" on the menu bar, and the status line's menu key, which sends the same command.
    for (const ui::Point at : {ui::Point{12, 1}, ui::Point{sx + 1, sy}}) {
        // A full click, down and up at the same place. On release no button is held any more, but
        // `changed` still names the one that was let go.
        auto press = [&](uint8_t buttons) {
            term::MouseInput m;
            m.kind = term::MouseInput::Down;
            m.x = at.x;
            m.y = at.y;
            m.buttons = m.changed = buttons;
            backend.pushMouse(m);
            m.kind = term::MouseInput::Up;
            m.buttons = 0;
            backend.pushMouse(m);
        };
        bool opened = false;
        // One step waits through all the presses below. It can run only once a press has opened
        // the menu, and it then closes the menu again for the next place.
        driver->then([&] {
            opened = app->menuBar->active();
            backend.pushScript("Esc Esc");
        });
        // The last value is left and right together: a press counts as a click only when the left
        // button is down alone.
        for (uint8_t other :
             {uint8_t(ui::mbRightButton), uint8_t(ui::mbMiddleButton), uint8_t(ui::mbLeftButton | ui::mbRightButton)}) {
            press(other);
            driver->runUntilIdle();
            EXPECT_FALSE(opened) << at.x << "," << at.y << " buttons " << int(other);
            // The step is still waiting, so no menu or other modal view was started by this press.
            EXPECT_EQ(driver->stepsLeft(), 1u);
        }
        press(ui::mbLeftButton);
        driver->runUntilIdle();
        EXPECT_TRUE(opened) << at.x << "," << at.y;
    }
}

// ---- help ----

struct PayrollHelp : PayrollShell {
    fs::path programDir;
    // Does not call the fixture's own SetUp: the application is made here, with the program's
    // directory as argument and after the help file is in place. Anything added to the other SetUp
    // has to be considered here too.
    void SetUp() override {
        programDir = cwd.path() / "bin";
        fs::create_directory(programDir);
        // A copy, so a test can remove the help file without touching the built one.
        fs::copy_file(BuiltHelpFile(), programDir / "MIBHLP.HLP");
        makeApp({programDir.string()});
    }
    // The help window on the screen (the application runs it), or null.
    ui::HelpWindow* helpWindow() const {
        return dynamic_cast<ui::HelpWindow*>(
            app->firstThat([](ui::View* v) { return dynamic_cast<ui::HelpWindow*>(v) != nullptr; }));
    }
    // The help window shown while a modal step runs: its context, or -1 for none.
    void expectHelp(int& context, const char* keys = "Esc") {
        driver->then([this, &context, keys] {
            if (ui::HelpWindow* w = helpWindow()) {
                context = w->viewer->context();
            }
            EXPECT_TRUE(backend.contains("Помощь"));
            backend.pushScript(keys);
        });
    }
};

TEST_F(PayrollHelp, LocatesTheFileInItsOrder) {
    const std::string dir = cwd.path().string();
    ScopedEnv path("PATH", "/nonexistent:" + dir + "/p1:" + dir + "/p2");
    // No help file lies in the current directory yet, so the program's directory answers. This
    // test builds up its files as it goes, and each check relies on those made before it. The
    // local `path` hides the fixture's function of that name, hence the names put together from
    // `dir`.
    EXPECT_EQ(desk::LocateHelpFile(dir, programDir.string(), std::getenv("PATH")),
              (programDir / "MIBHLP.HLP").string());
    fs::create_directory(dir + "/p2");
    std::ofstream(dir + "/p2/mibhlp.hlp") << "x";
    // The directories in PATH that do not exist are passed over, and the file is found in lower
    // case; its name is returned as it stands on the disk.
    EXPECT_EQ(desk::LocateHelpFile(dir, "/nonexistent", std::getenv("PATH")), dir + "/p2/mibhlp.hlp");
    std::ofstream(dir + "/MibHlp.Hlp") << "x";
    // Now three places have a file, and the current directory wins over the program's.
    EXPECT_EQ(desk::LocateHelpFile(dir, programDir.string(), std::getenv("PATH")), dir + "/MibHlp.Hlp");
    EXPECT_EQ(desk::LocateHelpFile("/nonexistent", "/nonexistent", "/nonexistent"), "");
    // Installed: last, the package's data folder beside the program's bin/.
    fs::create_directories(dir + "/usr/bin");
    fs::create_directories(dir + "/usr/share/" + std::string(core::program::PackageName()));
    const std::string installed = dir + "/usr/share/" + std::string(core::program::PackageName()) + "/MIBHLP.HLP";
    std::ofstream(installed) << "x";
    EXPECT_EQ(desk::LocateHelpFile("/nonexistent", dir + "/usr/bin", "/nonexistent"), installed);
    // With a file in both, PATH comes before the data folder.
    EXPECT_EQ(desk::LocateHelpFile("/nonexistent", dir + "/usr/bin", dir + "/p2"), dir + "/p2/mibhlp.hlp");
}

TEST_F(PayrollHelp, F1ShowsTheTopicOfTheFocusedContextOnce) {
    // Counts on the desktop as well as in the application, so a second window would be noticed
    // wherever it was inserted.
    auto helpWindows = [&] {
        int n = 0;
        auto count = [&](ui::View* v) { n += dynamic_cast<ui::HelpWindow*>(v) ? 1 : 0; };
        app->forEach(count);
        app->desktop->forEach(count);
        return n;
    };
    int context = -1;
    ui::View* first = nullptr;
    // F1 inside the help window does nothing: still the one window, which Esc closes.
    expectHelp(context, "F1");
    // The three steps meet the same window: the first reads the context and presses F1 again, this
    // one remembers the window and presses F1 once more, and the third compares and closes it.
    driver->then([&] {
        first = helpWindow();
        backend.pushScript("F1");
    });
    driver->then([&] {
        EXPECT_EQ(helpWindow(), first);
        EXPECT_EQ(helpWindows(), 1);
        backend.pushScript("Esc");
    });
    driver->run("F1");
    EXPECT_EQ(context, 0);
    EXPECT_EQ(driver->stepsLeft(), 0u);
    EXPECT_FALSE(driver->starved());
    EXPECT_EQ(helpWindows(), 0);
    // Has to be down again, as the rest of the test opens the help window several more times.
    EXPECT_FALSE(app->helpInUse());

    // In the menu, the highlighted item's context: "Файлы" then "Сменить подкаталог...". The
    // window lies over the open menu, in the middle of the desktop.
    context = -1;
    std::string helpTop, menuRow;
    ui::Rect bounds;
    // This step sends no keys, so the window is still there for the next one, which reads the
    // context and closes everything.
    driver->then([&] {
        if (ui::HelpWindow* w = helpWindow()) bounds = w->getBounds();
        helpTop = row(4);
        menuRow = row(3);
    });
    expectHelp(context, "Esc Esc Esc");
    // F10 starts on "Ё", Right goes to "Файлы" and Down to its first item.
    driver->run("F10 Right Down F1");
    EXPECT_EQ(context, hcChDirItem);
    EXPECT_FALSE(driver->starved());
    // 50 columns by 18 rows in the middle of the desktop: (80 - 50) / 2 = 15, and 2 + (22 - 18) /
    // 2 = 4. Row 3, just above the window, therefore still shows the first item of the menu.
    EXPECT_EQ(bounds, ui::Rect(15, 4, 65, 22));
    EXPECT_NE(menuRow.find("Сменить подкаталог..."), std::string::npos) << menuRow;  // the menu is open
    // The help window's top frame runs unbroken over the menu box's columns.
    EXPECT_NE(helpTop.find("╔═[■]═══"), std::string::npos) << helpTop;
    // Row 4 is where the menu's second item would stand if the help window did not cover it.
    EXPECT_EQ(helpTop.find("Сохранить стол"), std::string::npos) << helpTop;

    // On the calculator, the context the shell gave it.
    context = -1;
    expectHelp(context, "Esc");
    driver->run("F9 F1");
    EXPECT_EQ(context, hcCalculator);
    app->desktop->destroy(app->desktop->current());

    // Inside a dialog too (the about box has no context of its own).
    context = -1;
    driver->then([&] { backend.pushScript("F1"); });
    expectHelp(context, "Esc Esc");
    // The box is modal, so this returns only after both Esc keys: one for the help window, one for
    // the box itself.
    app->aboutBox();
    EXPECT_EQ(context, 0);
    EXPECT_FALSE(driver->starved());
}

TEST_F(PayrollHelp, EachTableWindowAndTheHireDialogShowTheirOwnTopic) {
    MakeDatabase(path("OTDEL.MIB"), {"Ivanov"});
    app->openParameter("OTDEL");
    ASSERT_NE(DatabaseView::current(), nullptr);
    const std::pair<uint16_t, uint16_t> windows[] = {
        {cmStaffInfo, hcStaffInfo},     {cmTimesheet, hcTimesheet},         {cmResults, hcResults},
        {cmAccrualSummary, hcAccruals}, {cmDeductionSummary, hcDeductions}, {cmPayrollFund, hcFund},
        {cmHeadcount, hcHeadcount},     {cmSickLeave, hcSickLeave},
    };
    for (auto [cmd, topic] : windows) {
        app->putEvent(ui::Event::command(cmd));
        driver->runUntilIdle();
        // Back to -1 for every window, so a missing help window cannot pass with the topic of the
        // one before.
        int context = -1;
        expectHelp(context);
        driver->run("F1");
        EXPECT_EQ(context, topic) << cmd;
    }
    // The grid of the timesheet has the focus: the window's topic, whichever pane is in focus.
    app->putEvent(ui::Event::command(cmTimesheet));
    driver->runUntilIdle();
    int context = -1;
    expectHelp(context);
    driver->run("Right F1");
    EXPECT_EQ(context, hcTimesheet);
    context = -1;
    driver->then([&] { backend.pushScript("F1"); });
    expectHelp(context, "Esc Esc");
    // Alt+Ins opens the hire dialog, the first step presses F1 in it, and the second reads the
    // topic and closes the help and then the dialog. Nobody is hired, so the count stays at 1.
    driver->run("Alt+Ins");
    EXPECT_EQ(context, hcHire);
    EXPECT_EQ(DatabaseView::current()->file()->count(), 1);
    EXPECT_EQ(driver->stepsLeft(), 0u);
}

TEST_F(PayrollHelp, ContextWithoutTopicShowsTheNoHelpText) {
    auto file = std::make_unique<svc::HelpFile>(
        std::make_unique<svc::FileStream>((programDir / "MIBHLP.HLP").string(), svc::FileMode::Read));
    // Makes sure that the number is free in the built help file; if 999 ever gets a topic, the
    // test stops here instead of failing on the text.
    ASSERT_FALSE(file->hasTopic(999));
    // No window is open, so the desktop's own context is the one F1 uses.
    app->desktop->helpCtx = 999;
    bool shown = false;
    driver->then([&] {
        shown = backend.contains("Не могу помоч в данной ситуации.");
        backend.pushScript("Esc");
    });
    driver->run("F1");
    EXPECT_TRUE(shown);
}

TEST_F(PayrollHelp, MissingFileSaysSo) {
    fs::remove(programDir / "MIBHLP.HLP");
    // Keeps a help file somewhere in the machine's real PATH from being found once the copy is
    // gone.
    ScopedEnv path("PATH", "/nonexistent");
    answer("Не могу обратится к файлу помощи.", "Esc");
    driver->run("F1");
    // The message did come up and took its Esc; the next check sees that it is gone from the
    // screen.
    EXPECT_EQ(driver->stepsLeft(), 0u);
    EXPECT_FALSE(backend.contains("Не могу обратится"));
}
