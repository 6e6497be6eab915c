// What the desk does to keep a list whatever happens: a hang-up with unsaved orders, a save that
// runs short of memory, a file the user may read but not write, a file another desk writes.
#include "payorders/desk/payordersdesk_test_support.h"

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "core/asnobody.h"
#include "core/savefault.h"
#include "payorders/desk/commands.h"
#include "platform/terminal/rescue.h"
#include "platform/views/msgbox.h"
#include "platform/views/view.h"

namespace orders::testing {
namespace {

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using FileSafetyTest = DeskFixture;

TEST_F(FileSafetyTest, AHangUpWithAnUnsavedOrderLeavesItInTheRescueCopyAndTheNextOpenOffersIt) {
    WriteList(path("A.PLA"), {SampleOrder(1, 10), SampleOrder(2, 20)});
    WriteList(path("B.PLA"), {SampleOrder(5, 50)});
    const std::string before = Slurp(path("A.PLA"));
    OrderListWindow* a = open("A.PLA");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(open("B.PLA"), nullptr);  // unchanged: no copy of it
    a->list()->remove(0);
    a->updateCommands();
    // The desk as it runs: a hang-up arrives while a message box waits for an answer.
    pid_t desk = ::fork();
    ASSERT_GE(desk, 0);
    if (desk == 0) {
        term::RescueSignals rescue;
        driver.then([] { ::kill(::getpid(), SIGHUP); });
        driver.then([] { ::_exit(1); });  // the loop went on after the hang-up
        ui::MessageBox("Ждём", ui::mfInformation | ui::mfOKButton);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(desk, &status, 0), desk);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    EXPECT_EQ(Slurp(path("A.PLA")), before);
    ASSERT_TRUE(std::filesystem::exists(path("A.PLA.save")));
    EXPECT_FALSE(std::filesystem::exists(path("B.PLA.save")));
    auto copy = orders::ParseOrderFile(Slurp(path("A.PLA.save")));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), 1u);

    // Here the desk lives on: its window closes without saving, and the list opens again.
    driver.thenType("\"н\"");
    a->close();
    idle();
    bool offered = false;
    driver.then([&] {
        offered = shows("Найдена несохранённая копия файла");
        backend.pushScript("Enter");  // "Да"
    });
    OrderListWindow* again = open("A.PLA");
    EXPECT_TRUE(offered);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->list()->size(), 1u);
    EXPECT_TRUE(again->list()->modified());
    keys("F2");
    EXPECT_FALSE(std::filesystem::exists(path("A.PLA.save")));
    EXPECT_EQ(orders::ParseOrderFile(Slurp(path("A.PLA")))->size(), 1u);
}

TEST_F(FileSafetyTest, ASaveShortOfMemoryShowsTheMemoryMessageAndKeepsTheChanges) {
    WriteList(path("A.PLA"), {SampleOrder(1, 10), SampleOrder(2, 20)});
    const std::string before = Slurp(path("A.PLA"));
    OrderListWindow* w = open("A.PLA");
    ASSERT_NE(w, nullptr);
    w->list()->remove(0);
    w->updateCommands();
    {
        core::ScopedSaveFault noMemory(core::SaveFault::Write, 0, ENOMEM);
        driver.then([&] {
            EXPECT_TRUE(shows("Недостаточно памяти для")) << backend.text();
            EXPECT_FALSE(shows("Ошибка при записи файла"));
            backend.pushScript("Enter");
        });
        keys("F2");
    }
    EXPECT_EQ(driver.stepsLeft(), 0u);
    EXPECT_TRUE(w->list()->modified());
    EXPECT_EQ(Slurp(path("A.PLA")), before);
    keys("F2");
    EXPECT_FALSE(w->list()->modified());
    EXPECT_NE(Slurp(path("A.PLA")), before);
}

TEST_F(FileSafetyTest, AFileThatCannotBeWrittenOpensReadOnlyAndRefusesF2AndTheButton) {
    WriteList(path("RO.PLA"), {SampleOrder(1, 10), SampleOrder(2, 20)});
    const std::string before = Slurp(path("RO.PLA"));
    ::chmod(path("RO.PLA").c_str(), 0444);
    ::chmod(dir.c_str(), 0755);
    core::RunAsNobody([&] {
        OrderListWindow* w = open("RO.PLA");
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(shows("(только чтение) /")) << backend.text();
        w->list()->remove(0);
        w->updateCommands();
        EXPECT_TRUE(ui::View::commandEnabled(cmSaveFile));  // the message is the refusal
        for (const char* how : {"F2", "Alt+з"}) {           // the key, and the list window's button
            SCOPED_TRACE(how);
            bool told = false;
            driver.then([&] {
                told = shows("открыт только для чтения.") && shows("Изменения остаются в памяти.");
                backend.pushScript("Enter");
            });
            keys(how);
            EXPECT_TRUE(told);
            EXPECT_TRUE(w->list()->modified());
            EXPECT_EQ(w->list()->size(), 1u);
        }
        EXPECT_EQ(driver.stepsLeft(), 0u);
    });
    EXPECT_EQ(Slurp(path("RO.PLA")), before);
}

TEST_F(FileSafetyTest, ASecondDeskOnAFileAnotherDeskWritesIsToldAndOpensItReadOnly) {
    WriteList(path("A.PLA"), {SampleOrder(1, 10)});
    // The other desk: a process of its own with the file open for writing until it is killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        orders::OrderFile f;
        orders::OrderFileUi quiet;
        if (!f.open(path("A.PLA").string(), quiet)) ::_exit(1);
        [[maybe_unused]] ssize_t w = ::write(ready[1], "r", 1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    std::string question;
    driver.then([&] {
        question = backend.text();
        backend.pushScript("Enter");  // "Да"
    });
    OrderListWindow* w = open("A.PLA");
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_NE(question.find("уже открыт для записи"), std::string::npos) << question;
    EXPECT_NE(question.find("процесс " + std::to_string(other) + "."), std::string::npos) << question;
    EXPECT_NE(question.find("Открыть только для чтения ?"), std::string::npos);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->file().readOnly());
    EXPECT_TRUE(shows("(только чтение) /"));
    EXPECT_EQ(w->list()->size(), 1u);
}

}  // namespace
}  // namespace orders::testing
