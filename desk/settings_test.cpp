// The settings file: what it takes, what it names and skips, the order of the two files and of
// the environment over them, and the print settings written back through the crash-safe save.
#include "desk/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/fileguard.h"
#include "core/safesave.h"
#include "desk/printprogress.h"
#include "desk/startup.h"
#include "print/destination.h"
#include "render/painter.h"

namespace desk {

namespace fs = std::filesystem;
using desk::DeskSettings;
using desk::SettingsComplaint;
using Fault = SettingsComplaint::Fault;

namespace {

// Gives a test its own temporary folder and points XDG_CONFIG_HOME into it, so that the default
// path of the settings file never leads to the real user's file. Variables named in SetUp are put
// back afterwards; a test that changes others has to clear them itself.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "desk-settings.XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, so it needs writable text, and
        // `dir_` may be taken from it only after the call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The old values are noted before anything is changed; saving after the setenv would make
        // TearDown restore the test's own path.
        saveEnv("XDG_CONFIG_HOME");
        saveEnv("HOME");
        saveEnv("PRINTER");
        saveEnv("LC_ALL");
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            // A variable that was not set before is removed rather than set to an empty string,
            // since the two can mean different things to the code that reads them.
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        // The configured printer is process-wide and may name a file in the folder about to be
        // deleted, so it is cleared for the tests that follow.
        print::SetConfiguredPrinter({});
        fs::remove_all(dir_);
    }
    void saveEnv(const char* name) {
        const char* v = std::getenv(name);
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::string write(const std::string& name, std::string_view text) {
        const fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the path is returned. Binary mode keeps the line ends as given.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Has to agree with the XDG_CONFIG_HOME of SetUp and with the names UserSettingsFile joins to
    // it, because tests store through the default path and read through this one.
    std::string userFile() const { return (dir_ / "config/bookkeeping-desks/desks.conf").string(); }

    fs::path dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(SettingsFile, EveryKeyIsTakenAndCommentsBlanksAndLineEndsDoNotCount) {
    DeskSettings s;
    std::vector<SettingsComplaint> complaints;
    // The text mixes the forms a line may take: a carriage return before the line feed, leading
    // blanks, no blanks around "=", three spellings of yes and no, and a last line without a line
    // feed.
    desk::ParseSettings(
        "# the office printer\n"
        "\n"
        "printer = lx350/draft\r\n"
        "  latin-glyphs=yes\n"
        "print-quality = report\n"
        "print-frames = no\n"
        "print-slashed-zero = on\n"
        "print-capitals = true\n"
        "print-copies = 3\n"
        "print-indent = 0\n"
        "print-line-length = 255\n"
        "print-page-lines = 60\n"
        "print-top-margin = 4\n"
        "print-bottom-margin = 5\n"
        "backup = no\n"
        "pdf-paper = fanfold\n"
        "country = RU\n"
        "order-form = 1993",
        s, complaints);
    EXPECT_TRUE(complaints.empty());
    EXPECT_EQ(s.printer, "lx350/draft");
    EXPECT_EQ(s.latinGlyphs, true);
    EXPECT_EQ(s.backup, false);
    EXPECT_EQ(s.fanfoldPdf, true);
    EXPECT_EQ(s.country, "RU");
    EXPECT_EQ(s.orderForm, "1993");
    // The members in order are quality, modes, copies, indent, line length, page lines, top and
    // bottom margin. Quality 2 is "report", and frames are absent from the modes because their
    // line says no.
    const print::PrintSettings want{2, print::kModeSlashedZero | print::kModeCapitals, 3, 0, 255, 60, 4, 5};
    EXPECT_EQ(s.print, want);

    // Nothing said: the built-in defaults, no printer, no look.
    DeskSettings empty;
    // `complaints` is still empty from the first part, and an empty text never enters the parsing
    // loop, so the settings keep their initial values.
    desk::ParseSettings("", empty, complaints);
    EXPECT_EQ(empty.print, print::PrintSettings{});
    EXPECT_FALSE(empty.printer);
    EXPECT_FALSE(empty.latinGlyphs);
}

TEST_F(SettingsFile, ADamagedLineIsNamedWithItsNumberAndTheOthersStillCount) {
    struct Case {
        std::string_view line;
        Fault fault;
        std::string_view key;
    };
    // The first two rows expect an empty key, since no setting comes out of such a line. The
    // others keep the key as written, capitals included: "Print-Copies" is unknown because keys
    // are compared exactly.
    const Case cases[] = {
        {"print-copies 3", Fault::NoEquals, ""},
        {" = 3", Fault::NoKey, ""},
        {"print-colour = red", Fault::UnknownKey, "print-colour"},
        {"Print-Copies = 2", Fault::UnknownKey, "Print-Copies"},
        {"latin-glyphs = maybe", Fault::NotYesNo, "latin-glyphs"},
        {"print-frames =", Fault::NotYesNo, "print-frames"},
        {"print-quality = best", Fault::NotQuality, "print-quality"},
        {"print-copies = 256", Fault::NotByte, "print-copies"},
        {"print-indent = -1", Fault::NotByte, "print-indent"},
        {"print-page-lines = 6o", Fault::NotByte, "print-page-lines"},
        {"backup = later", Fault::NotYesNo, "backup"},
        {"pdf-paper = letter", Fault::NotPaper, "pdf-paper"},
        {"country = KZ", Fault::NotCountry, "country"},
        {"order-form = 2021", Fault::NotForm, "order-form"},
    };
    for (const Case& c : cases) {
        DeskSettings s;
        std::vector<SettingsComplaint> complaints;
        const std::string text = "print-copies = 2\n" + std::string(c.line) + "\nprint-indent = 9\n";
        desk::ParseSettings(text, s, complaints);
        // Stops the test when the count is wrong, because the checks below read the first
        // complaint and there might be none.
        ASSERT_EQ(complaints.size(), 1u) << c.line;
        EXPECT_EQ(complaints[0].line, 2) << c.line;
        EXPECT_EQ(complaints[0].fault, c.fault) << c.line;
        EXPECT_EQ(complaints[0].key, c.key) << c.line;
        // The line before and the line after are taken; the damaged one changed nothing.
        EXPECT_EQ(s.print.copies, 2) << c.line;
        EXPECT_EQ(s.print.indent, 9) << c.line;
        // Guards the "print-frames =" case above all: an empty value must not be taken as no and
        // clear the bit.
        EXPECT_EQ(s.print.modes, print::PrintSettings{}.modes) << c.line;
        EXPECT_FALSE(s.latinGlyphs) << c.line;
    }
    // The line number 3 does not show in the text; LoadDeskSettings puts it in front, together
    // with the program and the file.
    EXPECT_EQ(desk::ComplaintText({3, Fault::NotByte, "print-copies", 0}, true),
              "\"print-copies\" ждёт число от 0 до 255, строка пропущена");
    EXPECT_EQ(desk::ComplaintText({3, Fault::UnknownKey, "colour", 0}, false), "unknown key \"colour\", line skipped");
}

TEST_F(SettingsFile, TheUsersFileWinsOverTheSystemsAndEachDamagedLineIsToldOnStderr) {
    // Copies are in both files, so the user's 4 must replace 2; printer and indent are in the
    // system's file alone and must survive the second one.
    const std::string system = write("etc/desks.conf", "printer = office\nprint-copies = 2\nprint-indent = 8\n");
    const std::string user =
        write("config/bookkeeping-desks/desks.conf", "print-copies = 4\nprint-quality = fastest\n");
    // In the character set of the locale the environment names, in English where it has no
    // Cyrillic; a missing file says
    // nothing.
    struct Case {
        const char* locale;
        std::string said;
    };
    const Case cases[] = {
        {"C.UTF-8", "pelvaro: " + user + ":2: \"print-quality\" ждёт fast, working или report, строка пропущена\n"},
        {"C", "pelvaro: " + user + ":2: \"print-quality\" takes fast, working or report, line skipped\n"},
    };
    for (const Case& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        std::ostringstream err;
        // The system's file comes first because the later one wins. The third path does not exist
        // and must add nothing to `err`, which is compared as a whole.
        const DeskSettings s = desk::LoadDeskSettings("pelvaro", err, {system, user, (dir_ / "none.conf").string()});
        EXPECT_EQ(s.printer, "office");
        EXPECT_EQ(s.print.copies, 4);
        EXPECT_EQ(s.print.indent, 8);
        // "fastest" is refused and the system's file says nothing of quality, so the built-in
        // value is what remains.
        EXPECT_EQ(s.print.quality, print::PrintSettings{}.quality);
        EXPECT_EQ(err.str(), c.said) << c.locale;
    }

    // A file that is there and cannot be read is named, and the desk goes on with the others.
    fs::create_directories(dir_ / "folder.conf");
    std::ostringstream err2;
    // The folder is listed first, so the copies from the second file show that reading went on
    // after the failure.
    const DeskSettings t = desk::LoadDeskSettings("payorders", err2, {(dir_ / "folder.conf").string(), system});
    EXPECT_EQ(t.print.copies, 2);
    // The English wording is expected because LC_ALL is still "C" from the last case of the loop.
    // The reason itself comes from strerror and is left out of the comparison.
    EXPECT_NE(err2.str().find("payorders: " + (dir_ / "folder.conf").string() + ": cannot be read: "),
              std::string::npos)
        << err2.str();
}

TEST_F(SettingsFile, TheUsersFileIsInTheXdgPlaceOrUnderHome) {
    ::setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    ::setenv("HOME", "/home/buh", 1);
    // An absolute XDG_CONFIG_HOME is taken before HOME, and the path is only put together: neither
    // folder has to exist.
    EXPECT_EQ(desk::UserSettingsFile(), "/srv/conf/bookkeeping-desks/desks.conf");
    ::setenv("XDG_CONFIG_HOME", "conf", 1);  // a relative one does not count
    EXPECT_EQ(desk::UserSettingsFile(), "/home/buh/.config/bookkeeping-desks/desks.conf");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(desk::UserSettingsFile(), "/home/buh/.config/bookkeeping-desks/desks.conf");
}

TEST_F(SettingsFile, ThePrintKeysAreRewrittenInPlaceAndEverythingElseKept) {
    print::PrintSettings p;
    p.copies = 3;
    p.modes = print::kModeFrames | print::kModeCapitals;
    // The input has a print key twice, an unknown key that looks like a print key, and no line
    // feed at the end, so one text covers rewriting, dropping, keeping and closing the last line.
    const std::string text = desk::SettingsTextWithPrint(
        "# mine\nprinter = ./jobs.prn\nprint-copies = 1\nprint-colour = red\nprint-copies = 7\nlatin-glyphs = no", p);
    // The first "print-copies" becomes 3 where it stood and the 7 is gone. The keys the text
    // lacked follow in the table's order, with the defaults of `p` where the test set nothing,
    // such as indent 6.
    EXPECT_EQ(text,
              "# mine\nprinter = ./jobs.prn\nprint-copies = 3\nprint-colour = red\nlatin-glyphs = no\n"
              "print-quality = working\nprint-frames = yes\nprint-slashed-zero = no\nprint-capitals = yes\n"
              "print-indent = 6\nprint-line-length = 132\nprint-page-lines = 56\nprint-top-margin = 2\n"
              "print-bottom-margin = 2\n");
    // What is written reads back as it was.
    DeskSettings back;
    std::vector<SettingsComplaint> complaints;
    // Starting from empty text makes all the print keys come from `p`, behind a heading comment
    // that the parser must pass over without a complaint.
    desk::ParseSettings(desk::SettingsTextWithPrint("", p), back, complaints);
    EXPECT_TRUE(complaints.empty());
    EXPECT_EQ(back.print, p);
}

TEST_F(SettingsFile, StoringMakesTheFoldersAndAFailedSaveLeavesTheFileAsItWas) {
    print::PrintSettings p;
    p.quality = print::kQualityReport;
    p.pageLines = 70;
    std::string error;
    // No file is named, so the path comes from UserSettingsFile, and neither "config" nor the
    // folder below it exists yet.
    ASSERT_TRUE(desk::StorePrintSettings(p, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "config/bookkeeping-desks").c_str(), &st), 0);
    // The mask drops the file-type bits of st_mode, leaving the permissions that MakeFolders asks
    // for.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::ostringstream err;
    EXPECT_EQ(desk::LoadDeskSettings("pelvaro", err, {userFile()}).print, p);
    EXPECT_EQ(err.str(), "");

    // The rename refused: the old file stays whole, and the reason is given.
    const std::string before = read(userFile());
    // Starts from the calls in use and replaces rename alone, so the new text is still written out
    // and the save fails at its last step, where a half-done replacement would show.
    core::SaveCalls calls = core::SaveIo();
    calls.rename = [](const char*, const char*, unsigned) {
        // StorePrintSettings must carry this very errno into its message, which the check after
        // the block looks for by its text.
        errno = ENOSPC;
        return -1;
    };
    {
        core::ScopedSaveIo fault(calls);
        // Differs from the 70 stored before, so a file changed in spite of the failure would not
        // equal `before`.
        p.pageLines = 10;
        EXPECT_FALSE(desk::StorePrintSettings(p, error));
    }
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(read(userFile()), before);
    for (const auto& e : fs::directory_iterator(dir_ / "config/bookkeeping-desks"))
        EXPECT_EQ(e.path().filename(), "desks.conf") << "no temporary file is left";

    // An empty path stands for a user without a home folder; it is refused before any file is read
    // or made.
    EXPECT_FALSE(desk::StorePrintSettings(p, error, ""));
}

TEST_F(SettingsFile, TheEnvironmentWinsOverTheFile) {
    DeskSettings s;
    s.latinGlyphs = true;
    s.print.copies = 5;
    s.printer = (dir_ / "configured.prn").string();

    desk::DeskStart chosen;
    // The settings ask for the Latin look, but this mark says the choice was already made, so
    // `latinGlyphs` must keep its initial false.
    chosen.latinGlyphsChosen = true;  // DESK_LATIN_GLYPHS=0 or the option said
    desk::ApplyDeskSettings(s, chosen);
    EXPECT_FALSE(chosen.latinGlyphs);
    desk::DeskStart open;
    desk::ApplyDeskSettings(s, open);
    EXPECT_TRUE(open.latinGlyphs);
    EXPECT_EQ(DeskPrintSettings().copies, 5);
    // The desk's print settings outlive the test and the fixture does not restore them, so the 5
    // copies are taken back here.
    DeskPrintSettings() = print::PrintSettings{};

    // The configured printer while PRINTER is unset; PRINTER's own once it is set.
    auto sendA = [] {
        // The port belongs to the lambda and is gone when it returns, before the file is read.
        // ASSERT_TRUE leaves just the lambda, and the checks after it then fail on the content.
        auto port = print::OpenPrinterPort(0, {});
        ASSERT_TRUE(port);
        port->Put('A');
    };
    ::unsetenv("PRINTER");
    sendA();
    EXPECT_EQ(read(*s.printer), "A");
    const std::string env = (dir_ / "env.prn").string();
    ::setenv("PRINTER", env.c_str(), 1);
    // The settings are not applied again: PRINTER set after ApplyDeskSettings must still win when
    // the next port is opened.
    sendA();
    EXPECT_EQ(read(env), "A");
    EXPECT_EQ(read(*s.printer), "A");
}

// "backup = no" keeps no .bak while DESK_BACKUP is unset, and DESK_BACKUP wins once it is set;
// "pdf-paper = fanfold" gives the desks' PDFs the printer's own page.
TEST_F(SettingsFile, TheBackupAndThePdfSheetFollowTheFileAndTheEnvironmentWins) {
    DeskSettings s;
    s.backup = false;
    s.fanfoldPdf = true;
    desk::DeskStart start;
    ::unsetenv("DESK_BACKUP");
    desk::ApplyDeskSettings(s, start);
    EXPECT_FALSE(core::KeepBackups());
    EXPECT_EQ(render::escp::DeskPaper(), render::escp::Paper::Printer);
    ::setenv("DESK_BACKUP", "yes", 1);
    // Nothing is applied between the two checks, so the changed answer shows that DESK_BACKUP is
    // looked up when KeepBackups is called.
    EXPECT_TRUE(core::KeepBackups());
    ::unsetenv("DESK_BACKUP");
    // Settings that say nothing must bring back the defaults, backups on and A4, rather than leave
    // what the first call set.
    desk::ApplyDeskSettings(DeskSettings{}, start);
    EXPECT_TRUE(core::KeepBackups());
    EXPECT_EQ(render::escp::DeskPaper(), render::escp::Paper::A4);

    // The payment-order desk's profile and form go on as its variables, unless already set.
    ::unsetenv("PAYORDERS_COUNTRY");
    ::setenv("PAYORDERS_FORM", "today", 1);
    DeskSettings orders;
    orders.country = "RU";
    orders.orderForm = "1993";
    desk::ApplyDeskSettings(orders, start);
    EXPECT_STREQ(std::getenv("PAYORDERS_COUNTRY"), "RU");
    // The file's 1993 loses because the variable was set beforehand, whereas the country was unset
    // and took the file's RU. The fixture does not save these two variables, so the test removes
    // them itself.
    EXPECT_STREQ(std::getenv("PAYORDERS_FORM"), "today");
    ::unsetenv("PAYORDERS_COUNTRY");
    ::unsetenv("PAYORDERS_FORM");
}

}  // namespace desk
