// The shell: start, menus and the commands it enables, opening lists, quitting.
#include "payorders/desk/desk_test_support.h"

#include "payorders/desk/commands.h"
#include "platform/views/desktop.h"

namespace orders::testing {
namespace {

using ShellTest = DeskFixture;

TEST_F(ShellTest, QuitAfterOpeningAList) {
    WriteList(path("A.PLA"), {SampleOrder(1, 10), SampleOrder(2, 20)});
    ASSERT_NE(open("A.PLA"), nullptr);
    keys("Alt+X");
    EXPECT_TRUE(driver.quit());
}

}  // namespace
}  // namespace orders::testing
