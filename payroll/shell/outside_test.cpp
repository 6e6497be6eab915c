// Outside programs: how they are found (along PATH only), the messages of a failed start with their title
// endings, and whole runs from Alt+Esc with a commander that is not found, a command processor
// that fails and one that runs; and the start checks and the command line's forms.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "core/cp866.h"
#include "core/filepath.h"
#include "payroll/shell/outside.h"
#include "payroll/shell/payrollshell_test_support.h"
#include "payroll/shell/start.h"
#include "platform/services/stream.h"

using namespace payroll;
using namespace payroll::testing;
namespace fs = std::filesystem;

namespace {

void WriteScript(const fs::path& p, const std::string& body, bool executable = true) {
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    ::chmod(p.c_str(), executable ? 0755 : 0644);
}

std::string Cp866Text(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

}  // namespace

TEST(PayrollOutside, FailureMessagesAndTitleEndings) {
    struct Case {
        const char* title;
        const char* file;
        int code;
        bool offer;
        const char* message;  // UTF-8, "|" for the line break with the centring mark
    };
    const Case cases[] = {
        {"Norton Commander", "NCMAIN.EXE", 2, true, "Norton Commanderне найден.|Файл NCMAIN.EXE|Вызвать просто DOS ?"},
        {"Norton Commander", "NCMAIN.EXE", 3, false, "Norton Commanderне найден.|Файл NCMAIN.EXE"},
        {"Norton Commander", "NCMAIN.EXE", 8, true, "Для Norton Commander недостаточно памяти.|Вызвать просто DOS ?"},
        {"Комадный процессор", "/bin/sh", 8, false, "Для Комадный процессора недостаточно памяти."},
        {"Комадный процессор", "/bin/sh", 5, false, "Ошибка запуска Комадный процессора|Файл /bin/sh"},
        {"Norton  \t Commander", "NCMAIN.EXE", 11, false, "Ошибка запуска Norton Commander|Файл NCMAIN.EXE"},
        // Ь counts as a consonant, a vowel does not.
        {"Конь", "x", 5, false, "Ошибка запуска Коньа|Файл x"},
        {"Окно", "x", 5, false, "Ошибка запуска Окно|Файл x"},
    };
    for (const Case& c : cases) {
        std::string want = "\x03" + Cp866Text(c.message);
        for (std::size_t at; (at = want.find('|')) != std::string::npos;) want.replace(at, 1, "\x0D\x03");
        EXPECT_EQ(RunFailureMessage(Cp866Text(c.title), c.file, c.code, c.offer), want) << c.message;
    }
    // The text is cut to 79 characters before the question, and with it again.
    const std::string longName(120, 'n');
    const std::string m = RunFailureMessage("T", longName, 2, true);
    EXPECT_EQ(m.substr(0, 79), RunFailureMessage("T", longName, 2, false));
    EXPECT_EQ(m.size(), 79u);
}

TEST(PayrollOutside, DosErrorCodesOfTheFailures) {
    EXPECT_EQ(DosErrorOf(0), 0);
    EXPECT_EQ(DosErrorOf(ENOENT), 2);
    EXPECT_EQ(DosErrorOf(ENOTDIR), 2);
    EXPECT_EQ(DosErrorOf(EACCES), 5);
    EXPECT_EQ(DosErrorOf(ENOMEM), 8);
    EXPECT_EQ(DosErrorOf(ENOEXEC), 11);  // errno 8 must not read as "not enough memory"
    EXPECT_EQ(DosErrorOf(EIO), EIO);
}

TEST(PayrollOutside, ProgramsAreFoundAlongPathOnly) {
    TempCwd dir;
    const std::string d = dir.path().string();
    fs::create_directories(dir.path() / "a");
    fs::create_directories(dir.path() / "b");
    fs::create_directories(dir.path() / "c" / "ncmain.exe");  // a directory is no program
    WriteScript(dir.path() / "b" / "ncmain.exe", "exit 0");
    const std::vector<std::string> nc = {"NCMAIN.EXE", "ncmain.exe"};
    const std::string path = d + "/c:" + d + "/a:" + d + "/b";
    EXPECT_EQ(FindProgram(nc, d, path), d + "/b/ncmain.exe");
    WriteScript(dir.path() / "a" / "NCMAIN.EXE", "exit 0");
    EXPECT_EQ(FindProgram(nc, d, path), d + "/a/NCMAIN.EXE");
    WriteScript(dir.path() / "a" / "ncmain.exe", "exit 0");
    EXPECT_EQ(FindProgram(nc, d, path), d + "/a/NCMAIN.EXE");  // the upper-case name first
    // One in the current directory is not looked at unless PATH names that directory.
    WriteScript(dir.path() / "NCMAIN.EXE", "exit 0");
    EXPECT_EQ(FindProgram(nc, d, path), d + "/a/NCMAIN.EXE");
    EXPECT_EQ(FindProgram(nc, d, d + "/c"), "");
    EXPECT_EQ(FindProgram(nc, d, ""), "");
    for (const std::string& named : {":" + d + "/a", ".:" + d + "/a", d + "/c::", d + "/c:"})
        EXPECT_EQ(FindProgram(nc, d, named), d + "/NCMAIN.EXE") << named;
    EXPECT_EQ(FindProgram(nc, d, "a"), d + "/a/NCMAIN.EXE");  // a relative entry lies under it
    // Not found: nothing, not the name in the current directory.
    EXPECT_EQ(FindProgram({"NONE"}, d, path), "");
    // A name with a directory is taken as it is, a relative one under the current directory.
    EXPECT_EQ(FindProgram({"/bin/sh"}, d, ""), "/bin/sh");
    EXPECT_EQ(FindProgram({"a/NCMAIN.EXE"}, d, ""), d + "/a/NCMAIN.EXE");
    EXPECT_EQ(FindProgram({"a/NONE"}, d, ""), "");
    // The current directory unknown: only absolute places.
    EXPECT_EQ(FindProgram(nc, "", ":" + d + "/b"), d + "/b/ncmain.exe");
    EXPECT_EQ(FindProgram({"a/NCMAIN.EXE"}, "", ""), "");
}

struct PayrollOutsideRun : ShellFixture {
    fs::path bin = cwd.path() / "bin";
    void SetUp() override {
        ShellFixture::SetUp();
        fs::create_directory(bin);
    }
};

TEST_F(PayrollOutsideRun, CommanderNotFoundOffersTheCommandProcessorWhichFails) {
    ScopedEnv path("PATH", bin.string());
    WriteScript(bin / "shell", "exit 0", false);  // not executable
    ScopedEnv comspec("COMSPEC", (bin / "shell").string());
    driver->then([&] {
        EXPECT_TRUE(backend.contains("Norton Commanderне найден."));
        EXPECT_TRUE(backend.contains("Файл NCMAIN.EXE"));
        EXPECT_TRUE(backend.contains("Вызвать просто DOS ?"));
        EXPECT_TRUE(backend.contains("Вопрос"));
        EXPECT_EQ(backend.suspendCount(), 1);
        EXPECT_EQ(backend.resumeCount(), 1);  // the desk is back before the message
        // Alt+Esc on the message starts nothing.
        backend.pushScript("Alt+Esc");
        backend.pushScript("Enter");
    });
    driver->then([&] {
        EXPECT_TRUE(backend.contains("Ошибка запуска Комадный процессора"));
        EXPECT_TRUE(backend.contains("Файл " + (bin / "shell").string()));
        EXPECT_TRUE(backend.contains("Все"));
        EXPECT_FALSE(backend.contains("Вызвать просто DOS ?"));
        EXPECT_EQ(backend.suspendCount(), 2);
        backend.pushScript("Enter");
    });
    driver->run("Alt+Esc");
    EXPECT_EQ(driver->stepsLeft(), 0u);
    EXPECT_EQ(backend.suspendCount(), 2);
    EXPECT_EQ(backend.resumeCount(), 2);
    EXPECT_FALSE(app->outsideRunning);
}

TEST_F(PayrollOutsideRun, CommandProcessorNotFoundAndNoThanks) {
    ScopedEnv path("PATH", bin.string());
    ScopedEnv comspec("COMSPEC", (bin / "missing").string());
    answer("Вызвать просто DOS ?", "\"н\"");  // "&Нет": nothing more
    driver->run("Alt+Esc");
    EXPECT_EQ(backend.suspendCount(), 1);
    answer("Вызвать просто DOS ?", "Enter");
    answer("Комадный процессорне найден.", "Enter");
    driver->run("Alt+Esc");
    EXPECT_EQ(driver->stepsLeft(), 0u);
}

TEST_F(PayrollOutsideRun, ProgramRunsWithoutArgumentsAndTheDeskComesBack) {
    const fs::path mark = cwd.path() / "ran";
    WriteScript(bin / "ncmain.exe", "echo \"$# $PWD\" > " + mark.string() + "; exit 7");
    ScopedEnv path("PATH", "/nonexistent:" + bin.string());
    driver->run("Alt+Esc");
    std::ifstream in(mark);
    std::string args, pwd;
    in >> args >> pwd;
    EXPECT_EQ(args, "0");
    EXPECT_EQ(fs::path(pwd), cwd.path());
    EXPECT_EQ(backend.suspendCount(), 1);
    EXPECT_EQ(backend.resumeCount(), 1);
    // Its own exit status is no failure of the start: no message.
    EXPECT_FALSE(backend.contains("Norton"));
    EXPECT_TRUE(backend.contains("F1 Помощь"));
}

TEST_F(PayrollOutsideRun, CommanderInTheCurrentDirectoryIsNotRun) {
    // Planted beside the data, where a bare name would have found it first.
    const fs::path mark = cwd.path() / "planted-ran";
    WriteScript(cwd.path() / "NCMAIN.EXE", "echo > " + mark.string());
    WriteScript(cwd.path() / "ncmain.exe", "echo > " + mark.string());
    ScopedEnv path("PATH", bin.string());
    answer("Norton Commanderне найден.", "\"н\"");
    driver->run("Alt+Esc");
    EXPECT_EQ(driver->stepsLeft(), 0u);
    EXPECT_FALSE(fs::exists(mark));
    // Where PATH itself names the current directory, the user asked for it.
    ScopedEnv withDot("PATH", bin.string() + ":.");
    driver->run("Alt+Esc");
    EXPECT_TRUE(fs::exists(mark));
}

TEST_F(PayrollOutsideRun, TerminalKeysReachTheProgramNotTheDesk) {
    // Ctrl+C in the program signals the whole foreground group; the desk lives on, and its own
    // handling of the signal is back afterwards.
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    WriteScript(bin / "ncmain.exe", "kill -INT $PPID; trap - INT; kill -INT $$; exit 0");
    ScopedEnv path("PATH", bin.string());
    driver->run("Alt+Esc");
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_EQ(backend.resumeCount(), 1);
    EXPECT_FALSE(backend.contains("Norton"));  // killed by its signal is no failure to start
}

TEST_F(PayrollOutsideRun, TheProgramInheritsNoDescriptorOfASave) {
    // A database saved (its file kept open is the save's new file) and a save under way.
    MakeDatabase(path("OTDEL.MIB"), {"Ivanov Ivan"});
    app->openDatabaseFile(path("OTDEL.MIB"));
    driver->runUntilIdle();
    ASSERT_NE(DatabaseView::current(), nullptr);
    DatabaseView::current()->file()->modified = true;
    driver->run("F2");
    ASSERT_FALSE(DatabaseView::current()->file()->modified);
    svc::FileStream desktop(path("MIB2.DSK"), svc::FileMode::Create);
    ASSERT_TRUE(desktop.ok());

    const fs::path list = bin / "fds";
    WriteScript(bin / "ncmain.exe",
                "PATH=/usr/bin:/bin; for f in /proc/$$/fd/*; do readlink \"$f\"; done > " + list.string());
    ScopedEnv path("PATH", bin.string());
    driver->run("Alt+Esc");
    std::ifstream in(list);
    std::string line, all;
    int count = 0;
    while (std::getline(in, line)) all += line + "\n", ++count;
    EXPECT_GE(count, 3) << all;  // the terminal's three at least
    EXPECT_EQ(all.find("OTDEL.MIB"), std::string::npos) << all;
    EXPECT_EQ(all.find("MIB2.DSK"), std::string::npos) << all;
    desktop.discard();
}

// ---- the start ----

TEST(PayrollStart, ChecksAndTheirMessages) {
    struct Case {
        std::string programFile;
        std::size_t memoryLimit;  // the largest block that can be had
        int code;
        std::string output;
    };
    const std::string banner = "Pelvaro 286, Beta version 0.5/Velmorant 2.0\r\n";
    const Case cases[] = {
        {"/proc/self/exe", 1u << 30, kExitOk, banner},  // no expanded memory exists to be missed
        {"/nonexistent/pelvaro", 1u << 30, kExitStartFailed, banner + "Overlay file not found, program aborted.\r\n"},
        {"/proc/self/exe", 50000, kExitStartFailed, banner + "Not enough memory, program aborted.\r\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        const std::size_t limit = c.memoryLimit;
        EXPECT_EQ(StartChecks({c.programFile, [limit](std::size_t n) { return n <= limit; }}, out), c.code);
        EXPECT_EQ(out, c.output);
    }
    // A directory opens but cannot be read: an I/O error.
    std::string out;
    EXPECT_EQ(StartChecks({"/", nullptr}, out), kExitStartFailed);
    EXPECT_EQ(out, banner + "Overlay file I/O error, program aborted.\r\n");
    EXPECT_EQ(core::DirectoryOf("/usr/bin/pelvaro"), "/usr/bin");
    EXPECT_EQ(core::DirectoryOf("/pelvaro"), "/");
}

TEST(PayrollStart, CommandLineParameterForms) {
    struct Case {
        const char* param;
        const char* name;
        bool mask;
    };
    const Case cases[] = {
        {"OTDEL.MIB", "OTDEL.MIB", false},
        {"OTDEL", "OTDEL.MIB", false},
        {"C:\\DATA\\", "C:\\DATA\\*.MIB", true},
        {"data/", "data/*.MIB", true},
        {"*", "*.MIB", true},
        {"A?.MIB", "A?.MIB", true},
        {"../dir.v2/OTDEL", "../dir.v2/OTDEL.MIB", false},
        {"x.", "x.", false},
    };
    for (const Case& c : cases) {
        const ParameterTarget t = ParameterTargetOf(c.param);
        EXPECT_EQ(t.name, c.name) << c.param;
        EXPECT_EQ(t.mask, c.mask) << c.param;
    }
}
