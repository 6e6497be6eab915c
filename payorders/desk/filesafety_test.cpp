// What the desk does to keep a list whatever happens: a save that runs short of memory.
#include "payorders/desk/desk_test_support.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "core/savefault.h"

namespace orders::testing {
namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using FileSafetyTest = DeskFixture;

TEST_F(FileSafetyTest, ASaveShortOfMemoryShowsTheMemoryMessageAndKeepsTheChanges) {
    WriteList(path("A.PLA"), {SampleOrder(1, 10), SampleOrder(2, 20)});
    const std::string before = slurp(path("A.PLA"));
    OrderListWindow* w = open("A.PLA");
    ASSERT_NE(w, nullptr);
    w->list()->remove(0);
    w->updateCommands();
    {
        ScopedSaveFault noMemory(SaveFault::Write, 0, ENOMEM);
        driver.then([&] {
            EXPECT_TRUE(shows("Недостаточно памяти для")) << backend.text();
            EXPECT_FALSE(shows("Ошибка при записи файла"));
            backend.pushScript("Enter");
        });
        keys("F2");
    }
    EXPECT_EQ(driver.stepsLeft(), 0u);
    EXPECT_TRUE(w->list()->modified());
    EXPECT_EQ(slurp(path("A.PLA")), before);
    keys("F2");
    EXPECT_FALSE(w->list()->modified());
    EXPECT_NE(slurp(path("A.PLA")), before);
}

}  // namespace
}  // namespace orders::testing
