// The file-open and change-directory dialogs on a scratch directory: the list, the information
// line, the messages, the name check and the directory changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/cp866.h"
#include "platform/controls/filedialog.h"
#include "platform/controls/platformcontrols_test_support.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"

using namespace ui;
namespace fs = std::filesystem;

namespace {

std::time_t March5() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void Touch(const fs::path& p, std::size_t bytes, std::time_t when) {
    std::ofstream(p) << std::string(bytes, 'x');
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, 0);
}

struct ControlsFileDialog : ControlsFixture {
    fs::path root;
    std::string rootCp;
    fs::path savedCwd = fs::current_path();

    void SetUp() override {
        char tmpl[] = "/tmp/filedialog-XXXXXX";
        root = ::mkdtemp(tmpl);
        rootCp = root.string();  // ASCII
        Touch(root / "DATA.MIB", 1234, March5());
        Touch(root / "other.mib", 10, March5());
        Touch(root / "notes.txt", 5, March5());
        Touch(root / ".hidden.mib", 5, March5());
        fs::create_directory(root / "ARCHIVE");
        fs::create_directory(root / "Бухгалтерия");
        Touch(root / "ARCHIVE" / "OLD.MIB", 7, March5());
        const std::time_t when = March5();
        struct timespec times[2] = {{when, 0}, {when, 0}};
        ::utimensat(AT_FDCWD, (root / "ARCHIVE").c_str(), times, 0);
    }
    void TearDown() override {
        fs::current_path(savedCwd);
        fs::remove_all(root);
        FileDialog::maxEntries = 16000;
    }
    FileDialog* makeDialog(uint16_t opts = fdOpenButton | fdHelpButton) {
        return new FileDialog("*.MIB", "Открыть базу информации"_cp, "&Имя"_cp, opts, 100, rootCp);
    }
    std::vector<std::string> names(const FileList* l) const {
        std::vector<std::string> out;
        for (const auto& e : l->entries()) out.push_back(e.directory ? e.name + "/" : e.name);
        return out;
    }
    uint16_t run(Dialog* d, std::string_view script) {
        backend.pushScript(script);
        return app.desktop->execView(d);
    }
    // A step that expects a message on screen and closes it.
    void expectMessage(std::string_view utf8) {
        std::string text(utf8);
        driver.then([this, text] {
            EXPECT_TRUE(backend.contains(text)) << text;
            backend.pushScript("Enter");
        });
    }
};

}  // namespace

TEST_F(ControlsFileDialog, ListsMatchingFilesThenDirectoriesWhateverTheCase) {
    FileDialog* d = makeDialog();
    EXPECT_EQ(names(d->fileList),
              (std::vector<std::string>{"DATA.MIB", "other.mib", "ARCHIVE/", std::string("Бухгалтерия/"_cp), "../"}));
    EXPECT_EQ(d->infoPane->path, rootCp + "/*.MIB");
    delete d;
}

TEST_F(ControlsFileDialog, ANameWithABlankShowsInFullWithItsTime) {
    // In the pane's 48 columns: the size after one blank; a name too long for any room gives up
    // its end, never the date and time.
    EXPECT_EQ(FileInfoLine({std::string("Зарплата 2026.MIB"_cp), false, 13183, March5()}, 48),
              " Зарплата 2026.MIB 13183  5 Март 2024 14:07 "_cp);
    EXPECT_EQ(FileInfoLine({std::string(40, 'N'), true, 0, March5()}, 48),
              " " + std::string(16, 'N') + std::string(" Подкаталог  5 Март 2024 14:07 "_cp));
    EXPECT_EQ(FileInfoLine({"DATA.MIB", false, 1234, March5()}, 48), FileInfoLine({"DATA.MIB", false, 1234, March5()}));

    // The list takes one column of its whole width while a name does not fit half of it.
    FileDialog* d = makeDialog();
    EXPECT_EQ(d->fileList->numCols, 2);
    delete d;
    Touch(root / "Зарплата 2026.MIB", 13183, March5());
    d = makeDialog();
    EXPECT_EQ(d->fileList->numCols, 1);
    // The time on screen is the one the file system gives (a faked clock shifts it too).
    std::string shown;
    for (const files::DirEntry& e : d->fileList->entries())
        if (e.name == std::string("Зарплата 2026.MIB"_cp)) shown = core::cp866::ToUtf8(FileInfoLine(e, 48));
    ASSERT_NE(shown.find("Зарплата 2026.MIB 13183 "), std::string::npos) << shown;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    driver.then([&] {
        EXPECT_TRUE(backend.contains("Зарплата 2026.MIB")) << backend.text();
        backend.pushScript("Tab Down Down");
        driver.then([&] {
            EXPECT_TRUE(backend.contains(shown.substr(1))) << shown << "\n" << backend.text();
            backend.pushScript("Esc");
        });
    });
    EXPECT_EQ(app.desktop->execView(d), cmCancel);
    delete d;
}

TEST_F(ControlsFileDialog, InformationLineOfAFileAndOfADirectory) {
    EXPECT_EQ(FileInfoLine({"DATA.MIB", false, 1234, March5()}), " DATA.MIB     1234          5 Март 2024 14:07 "_cp);
    EXPECT_EQ(FileInfoLine({"ARCHIVE", true, 0, March5()}), " ARCHIVE      Подкаталог    5 Март 2024 14:07 "_cp);
    // The list takes each entry's size and time from the file itself (under a faked clock the
    // times a stat gives are faked too, so they are compared with a stat, not with a date).
    FileDialog* d = makeDialog();
    const auto modified = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat((root / name).c_str(), &st), 0) << name;
        return st.st_mtime;
    };
    const files::DirEntry& file = d->fileList->entries()[0];
    EXPECT_EQ(file.name, "DATA.MIB");
    EXPECT_EQ(file.size, 1234u);
    EXPECT_EQ(file.modified, modified("DATA.MIB"));
    const files::DirEntry& dir = d->fileList->entries()[2];
    EXPECT_TRUE(dir.directory);
    EXPECT_EQ(dir.modified, modified("ARCHIVE"));
    const std::string dirLine = core::cp866::ToUtf8(FileInfoLine(dir));
    // On screen: the pane follows the focus in the list, and the name line shows the entry.
    driver.then([&] {
        backend.pushScript("Tab Down Down");
        driver.then([&] {
            EXPECT_TRUE(backend.contains(dirLine)) << dirLine;
            EXPECT_EQ(d->fileName->text(), "ARCHIVE/*.MIB");
            backend.pushScript("Esc");
        });
    });
    EXPECT_EQ(app.desktop->execView(d), cmCancel);
    delete d;
}

TEST_F(ControlsFileDialog, AcceptsANameAndGivesTheFullName) {
    FileDialog* d = makeDialog();
    EXPECT_EQ(run(d, "\"data.mib\" Enter"), cmFileOpen);
    EXPECT_EQ(d->getFileName(), rootCp + "/DATA.MIB");  // found whatever its case
    delete d;
    d = makeDialog();
    EXPECT_EQ(run(d, "\"ARCHIVE\\\\new.mib\" Enter"), cmFileOpen);
    EXPECT_EQ(d->getFileName(), rootCp + "/ARCHIVE/new.mib");
    delete d;
    // A name without an extension takes the wildcard's, found whatever its case or new.
    const struct {
        const char* typed;
        std::string full;
    } cases[] = {
        {"\"data\" Enter", rootCp + "/DATA.MIB"},
        {"\"ARCHIVE/fresh\" Enter", rootCp + "/ARCHIVE/fresh.MIB"},
        {"\"notes.txt\" Enter", rootCp + "/notes.txt"},
    };
    for (const auto& c : cases) {
        d = makeDialog();
        EXPECT_EQ(run(d, c.typed), cmFileOpen) << c.typed;
        EXPECT_EQ(d->getFileName(), c.full) << c.typed;
        delete d;
    }
}

TEST(ControlsFileNames, ANameWithoutExtensionTakesTheWildCards) {
    const struct {
        const char *name, *mask, *result;
    } cases[] = {
        {"/d/NEW", "*.MIB", "/d/NEW.MIB"},
        {"/d/NEW.DAT", "*.MIB", "/d/NEW.DAT"},
        {"/d.x/NEW", "S*.MIB", "/d.x/NEW.MIB"},
        {"/d/NEW", "*.*", "/d/NEW"},
        {"/d/NEW", "*", "/d/NEW"},
        {"/d/NEW", "*.M?B", "/d/NEW"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::WithWildCardExtension(c.name, c.mask), c.result) << c.name << " " << c.mask;
    EXPECT_EQ(files::WithWildCardExtension("/d/", "*.MIB"), "/d/");      // a directory
    EXPECT_EQ(files::WithWildCardExtension("/d/N*", "*.MIB"), "/d/N*");  // a wild card of its own
}

TEST_F(ControlsFileDialog, RefusesANameInADirectoryThatIsNotThere) {
    FileDialog* d = makeDialog();
    expectMessage("Недопустимое имя файла.");
    driver.then([&] { backend.pushScript("Esc"); });
    EXPECT_EQ(run(d, "\"nosuch/x.mib\" Enter"), cmCancel);
    EXPECT_FALSE(driver.starved());
    delete d;
    d = makeDialog();
    expectMessage("Неверный диск или подкаталог.");
    driver.then([&] { backend.pushScript("Esc"); });
    EXPECT_EQ(run(d, "\"nosuch/*.MIB\" Enter"), cmCancel);
    EXPECT_FALSE(driver.starved());
    delete d;
}

// Every name Linux allows, typed and picked from the list: blanks, Cyrillic, the characters DOS
// refused, and a "\" or "*" that is part of the name itself.
TEST_F(ControlsFileDialog, TakesEveryNameLinuxAllowsTypedAndPicked) {
    const char* odd[] = {"Зарплата 2026.MIB", "a;b [1]=+.mib", "x,y<z>|\"q\".MIB",
                         "back\\slash.mib",   "star*.mib",     " blank first.MIB"};
    for (const char* n : odd) Touch(root / n, 1, March5());
    auto full = [&](const char* n) { return rootCp + "/" + core::cp866::FromUtf8(n); };

    // Typed: as it stands (with the wildcard's extension where it has none of its own).
    for (const char* typed : {"Зарплата 2026.MIB", "a;b [1]=+.mib", "x,y<z>|\"q\".MIB", "back\\slash.mib"}) {
        FileDialog* d = makeDialog();
        std::string script = "Ctrl+Y \"";
        for (const char* c = typed; *c; ++c)
            script += (*c == '"' || *c == '\\') ? std::string("\\") + *c : std::string(1, *c);
        EXPECT_EQ(run(d, script + "\" Enter"), cmFileOpen) << typed;
        EXPECT_EQ(d->getFileName(), full(typed)) << typed;
        EXPECT_FALSE(driver.starved()) << typed;
        delete d;
    }
    // Picked: Tab to the list, down to the entry, Enter.
    for (const char* picked : odd) {
        FileDialog* d = makeDialog();
        const auto& entries = d->fileList->entries();
        int at = -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == core::cp866::FromUtf8(picked)) at = static_cast<int>(i);
        ASSERT_GE(at, 0) << picked;
        std::string script = "Tab";
        for (int i = 0; i < at; ++i) script += " Down";
        EXPECT_EQ(run(d, script + " Enter"), cmFileOpen) << picked;
        EXPECT_EQ(d->getFileName(), full(picked)) << picked;
        EXPECT_FALSE(driver.starved()) << picked;
        delete d;
    }
    // The masks keep their wildcards: "*" typed is a mask, not the file named "star*.mib".
    FileDialog* d = makeDialog();
    driver.then([&] {
        EXPECT_EQ(d->wildCard(), "star*.mib");
        EXPECT_EQ(names(d->fileList).front(), "star*.mib");
        backend.pushScript("Esc");
    });
    EXPECT_EQ(run(d, "Ctrl+Y \"star*.mib\" Enter"), cmCancel);
    delete d;
}

// A directory whose name holds a "\" or a blank, picked in the file dialog and in the tree of
// the change-directory dialog, and typed.
TEST_F(ControlsFileDialog, DirectoriesWithAnyNameOpenAndBecomeCurrent) {
    const fs::path odd = root / "2026\\Январь";
    fs::create_directory(odd);
    Touch(odd / "DEC.MIB", 1, March5());
    const std::string oddCp = rootCp + "/" + core::cp866::FromUtf8("2026\\Январь");
    std::unique_ptr<FileDialog> dialog(makeDialog());  // freed on a failed assertion too
    FileDialog* d = dialog.get();
    const auto& entries = d->fileList->entries();
    int at = -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == core::cp866::FromUtf8("2026\\Январь")) at = static_cast<int>(i);
    ASSERT_GE(at, 0);
    std::string script = "Tab";
    for (int i = 0; i < at; ++i) script += " Down";
    driver.then([&] {
        EXPECT_EQ(d->directory(), oddCp);
        EXPECT_EQ(names(d->fileList), (std::vector<std::string>{"DEC.MIB", "../"}));
        backend.pushScript("Esc");
    });
    EXPECT_EQ(run(d, script + " Enter"), cmCancel);
    EXPECT_FALSE(driver.starved());
    dialog.reset();

    auto* c = new ChDirDialog(cdNormal, 101, rootCp);
    EXPECT_EQ(run(c, "Ctrl+Y \"2026\\\\Январь\" Enter"), cmOK);
    EXPECT_EQ(fs::current_path(), odd);
    delete c;
    c = new ChDirDialog(cdNormal, 101, oddCp);
    EXPECT_EQ(c->dirList->directory(), oddCp);
    EXPECT_EQ(c->dirInput->text(), oddCp);
    EXPECT_EQ(run(c, "Enter"), cmOK);
    EXPECT_EQ(fs::current_path(), odd);
    delete c;
}

TEST_F(ControlsFileDialog, TooManyFiles) {
    FileDialog::maxEntries = 2;
    expectMessage("Очень много файлов.");
    FileDialog* d = makeDialog();
    EXPECT_FALSE(driver.starved());
    EXPECT_EQ(d->fileList->range, 3);  // the two kept and ".."
    delete d;
}

TEST_F(ControlsFileDialog, WildcardsAndDirectoriesChangeTheList) {
    FileDialog* d = makeDialog();
    driver.then([&] {
        EXPECT_EQ(names(d->fileList),
                  (std::vector<std::string>{"notes.txt", "ARCHIVE/", std::string("Бухгалтерия/"_cp), "../"}));
        EXPECT_EQ(d->wildCard(), "*.TXT");
        backend.pushScript("Ctrl+Y \"archive/\" Enter");
        driver.then([&] {
            EXPECT_EQ(d->directory(), rootCp + "/ARCHIVE");
            EXPECT_EQ(names(d->fileList), (std::vector<std::string>{"../"}));
            // Choosing ".." in the list goes back up.
            backend.pushScript("Tab Space");
            driver.then([&] {
                EXPECT_EQ(d->directory(), rootCp);
                backend.pushScript("Esc");
            });
        });
    });
    EXPECT_EQ(run(d, "\"*.TXT\" Enter"), cmCancel);
    EXPECT_FALSE(driver.starved());
    delete d;
}

TEST_F(ControlsFileDialog, ButtonsAsAsked) {
    FileDialog* d = makeDialog(fdOKButton | fdReplaceButton | fdClearButton | fdHelpButton);
    app.desktop->insert(d);
    driver.runUntilIdle();
    std::vector<std::string_view> captions;
    for (View* v : d->subviews())
        if (auto* b = dynamic_cast<Button*>(v)) captions.push_back(b->title);
    EXPECT_EQ(captions,
              (std::vector<std::string_view>{"&Готово"_cp, "&Заменить"_cp, "О&чистить"_cp, "Сброс"_cp, "&Помощь"_cp}));
    for (const char* caption : {"Готово", "Заменить", "Очистить", "Сброс", "Помощь"})
        EXPECT_TRUE(backend.contains(caption)) << caption;
    app.desktop->destroy(d);
}

TEST_F(ControlsFileDialog, ChangeDirectoryTreeChangeRevertAndOk) {
    std::unique_ptr<ChDirDialog> dialog(new ChDirDialog(cdHelpButton, 101, rootCp + "/ARCHIVE"));
    ChDirDialog* d = dialog.get();
    ASSERT_FALSE(d->dirList->items().empty());
    EXPECT_EQ(d->dirList->items()[0].text, "Диски"_cp);
    EXPECT_EQ(d->dirList->items()[0].path, "/");
    EXPECT_EQ(d->dirList->items().back().path, rootCp + "/ARCHIVE");
    EXPECT_EQ(d->dirInput->text(), rootCp + "/ARCHIVE");
    driver.then([&] {
        // Up in the tree to the scratch directory and "&Сменить": its subdirectories show.
        EXPECT_EQ(d->dirList->directory(), rootCp);
        EXPECT_EQ(d->dirList->items().back().path, rootCp + std::string("/Бухгалтерия"_cp));
        EXPECT_EQ(d->dirInput->text(), rootCp);
        backend.pushScript("Alt+D");  // "&Возврат" lies on the key D
    });
    driver.then([&] {
        EXPECT_EQ(d->dirList->directory(), rootCp + "/ARCHIVE");
        backend.pushScript("Shift+Tab Ctrl+Y \"../nosuch\" Enter");
    });
    expectMessage("Неверный подкаталог.");
    driver.then([&] { backend.pushScript("Ctrl+Y \"..\" Enter"); });
    // Tab to the tree, Up to the parent, Alt+C ("&Сменить" lies on C).
    const uint16_t r = run(d, "Tab Up Alt+C");
    EXPECT_EQ(r, cmOK);
    EXPECT_FALSE(driver.starved());
    EXPECT_EQ(fs::current_path(), root);
    dialog.reset();
}
