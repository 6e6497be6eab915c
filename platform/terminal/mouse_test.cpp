#include "platform/terminal/mouse.h"

#include <gtest/gtest.h>

namespace term {
namespace {

MouseReport Rep(MouseReport::Kind k, int x, int y, int button = 0) { return {k, x, y, button, 0}; }

TEST(MouseTracker, PressDragReleaseAndButtonsHeld) {
    MouseTracker t;
    std::vector<MouseInput> out;
    t.report(Rep(MouseReport::Press, 5, 3), 0, out);
    t.report(Rep(MouseReport::Press, 5, 3, 2), 10, out);  // right as well
    t.report(Rep(MouseReport::Motion, 6, 3), 20, out);
    t.report(Rep(MouseReport::Motion, 6, 3), 25, out);  // same cell: nothing
    t.report(Rep(MouseReport::Release, 6, 3), 30, out);
    t.report(Rep(MouseReport::Release, 6, 3, 2), 40, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].kind, MouseInput::Down);
    EXPECT_EQ(out[0].buttons, 1);
    EXPECT_EQ(out[1].buttons, 3);
    EXPECT_EQ(out[1].changed, 2);
    EXPECT_EQ(out[2].kind, MouseInput::Move);
    EXPECT_EQ(out[2].x, 6);
    EXPECT_EQ(out[3].kind, MouseInput::Up);
    EXPECT_EQ(out[3].buttons, 2);
    EXPECT_EQ(out[4].buttons, 0);
    EXPECT_EQ(t.deadline(), -1);
}

TEST(MouseTracker, DoubleClicksWithinTheTimeAtTheSameCell) {
    struct Case {
        int64_t second;
        int x;
        int button;
        bool doubleClick;
    };
    for (const Case c : {Case{200, 5, 0, true}, Case{440, 5, 0, true}, Case{441, 5, 0, false}, Case{200, 6, 0, false},
                         Case{200, 5, 2, false}}) {
        MouseTracker t;
        std::vector<MouseInput> out;
        t.report(Rep(MouseReport::Press, 5, 1), 0, out);
        t.report(Rep(MouseReport::Release, 5, 1), 50, out);
        t.report(Rep(MouseReport::Press, c.x, 1, c.button), c.second, out);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_FALSE(out[0].doubleClick);
        EXPECT_EQ(out[2].doubleClick, c.doubleClick) << c.second << " " << c.x << " " << c.button;
    }
    // The third click of three is a single one.
    MouseTracker t;
    std::vector<MouseInput> out;
    for (int i = 0; i < 3; ++i) {
        t.report(Rep(MouseReport::Press, 1, 1), i * 100, out);
        t.report(Rep(MouseReport::Release, 1, 1), i * 100 + 20, out);
    }
    EXPECT_TRUE(out[2].doubleClick);
    EXPECT_FALSE(out[4].doubleClick);
}

TEST(MouseTracker, AutoRepeatWhileHeld) {
    MouseTracker t;
    std::vector<MouseInput> out;
    t.report(Rep(MouseReport::Press, 2, 2), 1000, out);
    EXPECT_EQ(t.deadline(), 1000 + MouseTracker::kRepeatDelayMs);
    t.tick(1100, out);
    EXPECT_EQ(out.size(), 1u);
    t.tick(1440, out);
    t.report(Rep(MouseReport::Motion, 3, 2), 1450, out);
    t.tick(1495, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].kind, MouseInput::AutoRepeat);
    EXPECT_EQ(out[3].kind, MouseInput::AutoRepeat);
    EXPECT_EQ(out[3].x, 3);  // where the mouse is now
    EXPECT_EQ(out[3].buttons, 1);
    t.report(Rep(MouseReport::Release, 3, 2, 3), 1500, out);  // X10: all released
    t.tick(2000, out);
    EXPECT_EQ(out.size(), 5u);
    EXPECT_EQ(out[4].kind, MouseInput::Up);
}

}  // namespace
}  // namespace term
