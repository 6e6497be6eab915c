// The application both desks derive from: what its idle step keeps up to date, on a desk that
// places the indicators where it likes.
#include <gtest/gtest.h>

#include <string>

#include "core/clock.h"
#include "desk/deskapplication.h"
#include "desk/indicators.h"
#include "platform/terminal/headless.h"
#include "platform/views/testdriver.h"

namespace {

class SampleDesk : public desk::DeskApplication {
public:
    explicit SampleDesk(term::Backend& backend)
        : DeskApplication(backend, {.programDir = {}, .cmCalendar = 1004, .cmCalculator = 1006, .hcDesk = 0}) {
        init();
        insertIndicators(ui::Rect(74, 0, 80, 1), ui::Rect(70, 24, 79, 25));
    }
};

struct DeskApplicationTest : ::testing::Test {
    LocalDateTime time{2027, 1, 5, 14, 5, 0};
    uint32_t ticks = 1000;
    ScopedClock clock{{[this] { return time; }, [this] { return ticks; }}};
    term::HeadlessBackend backend{80, 25};
    SampleDesk app{backend};
    ui::HeadlessDriver driver{app, backend};

    std::string cells(int from, int to, int y) const {
        std::string s;
        for (int x = from; x < to; ++x) s += static_cast<char>(backend.charAt(x, y));
        return s;
    }
};

}  // namespace

TEST_F(DeskApplicationTest, TheIdleStepKeepsTheClockAndTheFreeMemoryUpToDate) {
    driver.runUntilIdle();
    EXPECT_EQ(cells(74, 80, 0), "      ");  // the clock waits half a second before its first time
    EXPECT_NE(app.heap->shownAmount(), 0u);
    EXPECT_NE(cells(70, 79, 24), std::string(9, ' '));
    ticks = 1008 + 10;  // the colon on
    driver.runUntilIdle();
    EXPECT_EQ(cells(74, 80, 0), "14:05 ");
    time.minute = 6;
    ticks += 18;
    driver.runUntilIdle();
    EXPECT_EQ(cells(74, 80, 0), "14:06 ");
}
