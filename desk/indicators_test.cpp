// The clock's text and blinking colon by the tick counter, and the free-memory indicator: when
// it redraws, what it shows, the figure's forms, and where the figure comes from.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/clock.h"
#include "desk/freememory.h"
#include "desk/indicators.h"
#include "platform/terminal/headless.h"
#include "platform/views/application.h"
#include "platform/views/testdriver.h"

namespace desk {

using namespace ui;

namespace {

// A clock the test steps: the time of day and the tick counter as the test sets them.
struct SteppingClock {
    core::LocalDateTime time;
    uint32_t ticks = 0;
    core::ScopedClock scope{{[this] { return time; }, [this] { return ticks; }}};
    void set(int hour, int minute) {
        time.hour = hour;
        time.minute = minute;
    }
};

// An application whose idle step refreshes its indicators, as the desks' shells do.
class IndicatorApp : public Application {
public:
    using Application::Application;
    void idle() override {
        Application::idle();
        if (clock) clock->refresh();
        if (heap) heap->refresh();
    }
    ClockView* clock = nullptr;
    HeapView* heap = nullptr;
};

struct DeskUiClock : ::testing::Test {
    SteppingClock steps;
    term::HeadlessBackend backend{80, 25};
    IndicatorApp app{backend};
    HeadlessDriver driver{app, backend};

    void SetUp() override {
        steps.set(9, 5);
        steps.ticks = 1000;
        app.clock = new ClockView(Rect(74, 0, 80, 1));
        app.insert(app.clock);
    }
    std::string row0() const {
        std::string s;
        for (int x = 74; x < 80; ++x) s += static_cast<char>(backend.charAt(x, 0));
        return s;
    }
    // Steps the counter and lets the application idle once.
    std::string at(uint32_t ticks) {
        steps.ticks = ticks;
        driver.runUntilIdle();
        return row0();
    }
};

}  // namespace

TEST_F(DeskUiClock, BlankUntilTheFirstRefresh) {
    driver.runUntilIdle();
    EXPECT_EQ(app.clock->timeText(), "");
    EXPECT_EQ(row0(), "      ");
    EXPECT_EQ(backend.attr(74, 0), app.clock->getColor(Role::MenuNormal));
    EXPECT_EQ(at(1008), "      ");  // 8 ticks: under half a second
    EXPECT_EQ(at(1009), " 9 05 ");  // 1009 mod 18 = 1: the colon is off
}

TEST_F(DeskUiClock, ColonBlinksWithTheTicks) {
    // Each step at least 9 ticks after the last; the colon shows while the counter's low word
    // mod 18 is 10 or more.
    const struct {
        uint32_t ticks;
        char colon;
    } cases[] = {
        {1017, ' '},
        {1026, ' '},
        {1036, ':'},
        {1051, ' '},
        {1061, ':'},
        // The low word counts: 10, though the whole counter mod 18 is 8.
        {0x10000 + 10, ':'},
        {0x10000 + 27, ' '},
    };
    for (const auto& s : cases) {
        SCOPED_TRACE(s.ticks);
        const std::string shown = at(s.ticks);
        EXPECT_EQ(shown, std::string(" 9") + s.colon + "05 ");
        EXPECT_EQ(app.clock->lastTick(), s.ticks);
    }
}

TEST_F(DeskUiClock, TextOfTheTime) {
    struct Case {
        int hour, minute;
        const char* text;  // with the colon on
    } cases[] = {
        {9, 5, " 9:05"}, {14, 0, "14:00"}, {14, 5, "14:05"}, {0, 0, " 0:00"}, {23, 59, "23:59"},
    };
    uint32_t t = 1008 + 10;  // 1008 = 56 × 18: the colon is on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        steps.set(c.hour, c.minute);
        steps.ticks = t += 18;
        app.clock->refresh();
        EXPECT_EQ(app.clock->timeText(), c.text);
    }
}

TEST_F(DeskUiClock, GoesOnAfterMidnight) {
    EXPECT_EQ(at(1600000), " 9:05 ");  // 1600000 mod 18 = 16
    steps.set(0, 0);
    // The counter restarts from 0: the clock does not wait for it to pass the old value.
    EXPECT_EQ(at(3), " 0 00 ");
    EXPECT_EQ(app.clock->lastTick(), 3u);
    steps.set(0, 1);
    EXPECT_EQ(at(10), " 0 00 ");  // 7 ticks later: not yet
    EXPECT_EQ(at(12), " 0:01 ");
    EXPECT_EQ(at(27), " 0 01 ");
}

// ---- the free-memory indicator ----

TEST(DeskUiHeap, FigureFitsTheWidth) {
    struct Case {
        uint64_t bytes;
        int width;
        const char* want;
    } cases[] = {
        {0, 9, "0"},
        {123456789, 9, "123456789"},
        {1234567890, 9, "1205632K"},  // whole kilobytes, rounded down
        {1234567890, 10, "1234567890"},
        {99999, 5, "99999"},
        {100000, 5, "97K"},
        {8589934592, 6, "8192M"},  // 8 G: neither bytes nor kilobytes fit
        {8589934592, 4, "8G"},
        {1099511627776, 4, "1024G"},  // nothing fits: the view cuts the largest unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(FormatMemory(c.bytes, c.width), c.want);
    }
}

namespace {

struct DeskUiHeapView : ::testing::Test {
    term::HeadlessBackend backend{80, 25};
    IndicatorApp app{backend};
    HeadlessDriver driver{app, backend};
    uint64_t amount = 123456;

    void SetUp() override {
        app.heap = new HeapView(Rect(70, 24, 79, 25), [this] { return amount; });
        app.insert(app.heap);
        driver.runUntilIdle();
    }
    std::string shown() const {
        std::string s;
        for (int x = 70; x < 79; ++x) s += static_cast<char>(backend.charAt(x, 24));
        return s;
    }
};

}  // namespace

TEST_F(DeskUiHeapView, ShowsTheFigureFromTheLeft) {
    EXPECT_EQ(shown(), "123456   ");
    EXPECT_EQ(backend.attr(70, 24), app.heap->getColor(Role::StatusNormal));
    amount = 8589934592;
    driver.runUntilIdle();
    EXPECT_EQ(shown(), "8388608K ");
    EXPECT_EQ(app.heap->shownAmount(), 8589934592u);
}

TEST_F(DeskUiHeapView, RedrawsOnlyWhenTheAmountChanges) {
    ASSERT_FALSE(app.heap->dirty_);
    app.heap->refresh();
    EXPECT_FALSE(app.heap->dirty_);
    amount = 654321;
    app.heap->refresh();
    EXPECT_TRUE(app.heap->dirty_);
    // The figure is measured again when it is drawn, not taken from the refresh.
    amount = 777;
    app.flushScreen();
    EXPECT_EQ(shown(), "777      ");
    EXPECT_EQ(app.heap->shownAmount(), 777u);
}

// ---- where the figure comes from ----

namespace {

struct DeskUiFreeMemory : ::testing::Test {
    std::filesystem::path root;

    void SetUp() override {
        root =
            std::filesystem::temp_directory_path() / ("deskui-mem-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        put("proc/meminfo",
            "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
            "MemAvailable:    2000000 kB\nBuffers:          100 kB\n");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void put(const std::string& path, const std::string& text) {
        const auto p = root / path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    uint64_t free() const { return FreeMemory(root.string()); }
};

}  // namespace

TEST_F(DeskUiFreeMemory, MemAvailableWithoutAGroupLimit) {
    EXPECT_EQ(free(), 2000000ull * 1024);
    put("proc/self/cgroup", "0::/user.slice/app.scope\n");
    put("sys/fs/cgroup/user.slice/app.scope/memory.max", "max\n");
    put("sys/fs/cgroup/user.slice/app.scope/memory.current", "5000\n");
    EXPECT_EQ(free(), 2000000ull * 1024);
}

TEST_F(DeskUiFreeMemory, TheTightestGroupLimitOnThePath) {
    put("proc/self/cgroup", "0::/ctr/app\n");
    put("sys/fs/cgroup/ctr/app/memory.max", "max\n");
    put("sys/fs/cgroup/ctr/app/memory.current", "100\n");
    // The container's limit sits on the parent.
    put("sys/fs/cgroup/ctr/memory.max", "1073741824\n");
    put("sys/fs/cgroup/ctr/memory.current", "73741824\n");
    EXPECT_EQ(free(), 1000000000u);
    put("sys/fs/cgroup/ctr/app/memory.max", "600000100\n");
    EXPECT_EQ(free(), 600000000u);
    // Usage above the limit leaves nothing.
    put("sys/fs/cgroup/ctr/memory.current", "2000000000\n");
    EXPECT_EQ(free(), 0u);
    // A generous limit gives way to MemAvailable.
    put("sys/fs/cgroup/ctr/memory.current", "0\n");
    put("sys/fs/cgroup/ctr/memory.max", "100000000000\n");
    put("sys/fs/cgroup/ctr/app/memory.max", "max\n");
    EXPECT_EQ(free(), 2000000ull * 1024);
}

TEST_F(DeskUiFreeMemory, VersionOneMemoryController) {
    put("proc/self/cgroup", "12:cpu,cpuacct:/docker/x\n5:memory:/docker/x\n0::/\n");
    put("sys/fs/cgroup/memory/docker/x/memory.limit_in_bytes", "536870912\n");
    put("sys/fs/cgroup/memory/docker/x/memory.usage_in_bytes", "36870912\n");
    EXPECT_EQ(free(), 500000000u);
}

TEST_F(DeskUiFreeMemory, DamagedTexts) {
    EXPECT_EQ(ParseMemAvailable("MemFree: 10 kB\n"), std::nullopt);
    EXPECT_EQ(ParseMemAvailable("XMemAvailable: 5 kB\nMemAvailable: 7 kB\n"), 7u * 1024);
    EXPECT_EQ(ParseMemAvailable("MemAvailable: lots\n"), std::nullopt);
    EXPECT_EQ(CgroupRoom("max", "10"), std::nullopt);
    EXPECT_EQ(CgroupRoom("100\n", "junk"), std::nullopt);
    // A path that would climb out of the hierarchy is not followed.
    put("proc/self/cgroup", "0::/../../etc\n");
    put("sys/fs/cgroup/memory.max", "1000\n");
    put("sys/fs/cgroup/memory.current", "0\n");
    EXPECT_EQ(free(), 2000000ull * 1024);
}

TEST(DeskUiFreeMemorySystem, TheRunningSystemHasSome) { EXPECT_GT(FreeMemory(), 0u); }

}  // namespace desk
