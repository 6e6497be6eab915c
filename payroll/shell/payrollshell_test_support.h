// What the shell's tests share: the payroll desk on the headless screen, run in a directory of
// its own, with helpers to make databases and to read the screen.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "payroll/data/employeefile.h"
#include "payroll/shell/payrolldeskapp.h"
#include "payroll/tables/databaseview.h"
#include "platform/terminal/headless.h"
#include "platform/views/desktop.h"
#include "platform/views/testdriver.h"

namespace payroll::testing {

// A fresh directory that is the current one while the test runs.
class TempCwd {
public:
    TempCwd() {
        char tmpl[] = "/tmp/payrollshell.XXXXXX";
        path_ = ::mkdtemp(tmpl);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempCwd() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempCwd(const TempCwd&) = delete;
    TempCwd& operator=(const TempCwd&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path old_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v, had_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) ::setenv(name_, saved_.c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

// A database file with the given employees, saved.
inline void MakeDatabase(const std::string& fsName, std::initializer_list<std::string_view> names) {
    auto f = EmployeeFile::create(fsName);
    ASSERT_TRUE(f->streamOk()) << fsName;
    for (std::string_view n : names) ASSERT_EQ(HireByName(*f, n).outcome, HireResult::Hired);
    f->save();
    ASSERT_TRUE(f->streamOk());
}

// The compiled help file beside pelvaro in the build tree.
inline std::string BuiltHelpFile() { return PAYROLL_HELP_FILE; }

struct ShellFixture : ::testing::Test {
    TempCwd cwd;
    term::HeadlessBackend backend{80, 25};
    std::unique_ptr<PayrollDeskApp> app;
    std::unique_ptr<ui::HeadlessDriver> driver;

    void SetUp() override { makeApp({}); }
    void TearDown() override {
        // Every modal loop ended by the keys the test gave it, none for want of input.
        EXPECT_FALSE(driver->starved());
        EXPECT_EQ(driver->stepsLeft(), 0u);
        driver.reset();
        app.reset();
    }
    void makeApp(PayrollDeskOptions options) {
        driver.reset();
        app.reset();
        app = std::make_unique<PayrollDeskApp>(backend, std::move(options));
        driver = std::make_unique<ui::HeadlessDriver>(*app, backend);
    }
    // A modal step that expects a text on the screen and then types a script.
    void answer(std::string_view expected, std::string_view keys) {
        std::string want(expected), k(keys);
        driver->then([this, want, k] {
            EXPECT_TRUE(backend.contains(want)) << "expected on the screen: " << want << "\n" << backend.text();
            backend.pushScript(k);
        });
    }
    std::string path(const std::string& name) const { return (cwd.path() / name).string(); }
    std::string row(int y) const { return backend.rowText(y); }
};

}  // namespace payroll::testing
