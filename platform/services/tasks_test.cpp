#include "platform/services/tasks.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

using namespace svc;

namespace {

// A stand-in for the application's event loop: events that arrive at given turns, handled one
// per turn; the idle step runs a task only when no event is pending.
struct Loop {
    Loop(TaskScheduler& t, std::vector<std::string>& l) : tasks(t), log(l) {}
    TaskScheduler& tasks;
    std::vector<std::string>& log;
    std::deque<std::pair<int, std::function<void()>>> arrivals;  // turn, handler
    std::deque<std::function<void()>> pending;
    int turn = 0;
    bool quit = false;

    void run(int maxTurns = 1000) {
        for (; turn < maxTurns && !quit; ++turn) {
            while (!arrivals.empty() && arrivals.front().first <= turn) {
                pending.push_back(std::move(arrivals.front().second));
                arrivals.pop_front();
            }
            if (!pending.empty()) {
                auto e = std::move(pending.front());
                pending.pop_front();
                e();
            } else if (!tasks.runOneStep() && arrivals.empty()) {
                return;
            }
        }
    }
};

// Marks its flag when the task's frame goes: the task's own clean-up.
struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
};

}  // namespace

TEST(SvcTasks, ProgressGoesOnBetweenEvents) {
    TaskScheduler s;
    std::vector<std::string> log;
    std::vector<int> progress;
    TaskEnd end = TaskEnd::Failed;
    int ends = 0;
    TaskHandle h = s.start(
        [&](TaskContext& ctx) -> Task {
            for (int line = 1; line <= 4; ++line) {
                log.push_back("line" + std::to_string(line));
                ctx.setProgress(line * 100 / 4);
                co_await ctx.yield();
            }
        },
        {[&](int p) { progress.push_back(p); }, [&](TaskEnd e) { end = e, ++ends; }});
    ASSERT_TRUE(h);
    EXPECT_TRUE(log.empty());  // the start returns at once

    Loop loop{s, log};
    loop.arrivals = {
        {0, [&] { log.push_back("key"); }}, {2, [&] { log.push_back("key"); }}, {2, [&] { log.push_back("key"); }}};
    loop.run();
    EXPECT_EQ(log, (std::vector<std::string>{"key", "line1", "key", "key", "line2", "line3", "line4"}));
    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(end, TaskEnd::Finished);
    EXPECT_FALSE(h.active());
    EXPECT_EQ(s.count(), 0u);
}

TEST(SvcTasks, ClosingTheWindowStopsTheTaskAtItsNextSuspension) {
    TaskScheduler s;
    std::vector<std::string> log;
    bool cleaned = false;
    TaskEnd end = TaskEnd::Finished;
    std::optional<TaskHandle> window;  // the progress window owns the task
    window.emplace(s.start(
        [&](TaskContext&) -> Task {
            Guard g{&cleaned};
            for (int line = 1;; ++line) {
                log.push_back("line" + std::to_string(line));
                co_await std::suspend_always{};
            }
        },
        {nullptr, [&](TaskEnd e) { end = e; }}));
    Loop loop{s, log};
    loop.arrivals = {{3, [&] {
                          log.push_back("close");
                          window.reset();
                      }}};
    loop.run();
    EXPECT_EQ(log, (std::vector<std::string>{"line1", "line2", "line3", "close"}));
    EXPECT_TRUE(cleaned);
    EXPECT_EQ(end, TaskEnd::Cancelled);
    EXPECT_EQ(s.count(), 0u);
}

TEST(SvcTasks, ModalQuestionInsideATaskRunsANestedLoop) {
    TaskScheduler s;
    std::vector<std::string> log;
    int answer = 0;
    TaskHandle printer = s.start([&](TaskContext& ctx) -> Task {
        log.push_back("print1");
        co_await ctx.yield();
        answer = co_await ctx.call([&] {
            // The message box's own loop: two keys, the other task's steps when idle; this
            // task is not resumed in here.
            log.push_back("ask");
            Loop modal{s, log};
            modal.arrivals = {{0, [&] { log.push_back("modal-key"); }}, {3, [&] {
                                                                             log.push_back("yes");
                                                                             modal.quit = true;
                                                                         }}};
            modal.run();
            return 12;
        });
        log.push_back("print2");
    });
    TaskHandle clock = s.start([&](TaskContext&) -> Task {
        for (int i = 0; i < 3; ++i) {
            log.push_back("tick");
            co_await std::suspend_always{};
        }
    });
    Loop loop{s, log};
    loop.run();
    EXPECT_EQ(answer, 12);
    EXPECT_EQ(log, (std::vector<std::string>{"print1", "tick", "ask", "modal-key", "tick", "tick", "yes", "print2"}));
}

TEST(SvcTasks, DirectModalCallDoesNotReenterTheTask) {
    TaskScheduler s;
    std::vector<std::string> log;
    int depth = 0, deepest = 0;
    TaskHandle h = s.start([&](TaskContext&) -> Task {
        ++depth;
        deepest = std::max(deepest, depth);
        log.push_back("before");
        // A nested loop called straight from the task's code: its idle steps find this task
        // running and skip it.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.runOneStep());
        --depth;
        co_await std::suspend_always{};
        log.push_back("after");
    });
    Loop{s, log}.run();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
}

TEST(SvcTasks, CancelDuringTheQuestionEndsTheTaskWhenTheQuestionReturns) {
    TaskScheduler s;
    std::vector<std::string> log;
    bool cleaned = false;
    TaskEnd end = TaskEnd::Finished;
    std::optional<TaskHandle> window;
    window.emplace(s.start(
        [&](TaskContext& ctx) -> Task {
            Guard g{&cleaned};
            int r = co_await ctx.call([&] {
                window.reset();         // the window closed while the question was up
                EXPECT_FALSE(cleaned);  // the frame stays while the question runs
                log.push_back("answered");
                return 1;
            });
            log.push_back("went on " + std::to_string(r));
        },
        {nullptr, [&](TaskEnd e) { end = e; }}));
    Loop{s, log}.run();
    EXPECT_EQ(log, (std::vector<std::string>{"answered"}));
    EXPECT_TRUE(cleaned);
    EXPECT_EQ(end, TaskEnd::Cancelled);
}

TEST(SvcTasks, CancelledFlagSeenAfterADirectModalCall) {
    TaskScheduler s;
    bool sawCancel = false;
    TaskHandle h;
    h = s.start([&](TaskContext& ctx) -> Task {
        s.cancel(ctx.id());  // as if the window closed during a nested loop
        sawCancel = ctx.cancelled();
        co_await ctx.yield();
        ADD_FAILURE() << "ran past its suspension point after being cancelled";
    });
    EXPECT_TRUE(s.runOneStep());
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(s.count(), 0u);
    EXPECT_FALSE(s.runOneStep());
}

TEST(SvcTasks, FailedTaskIsReportedAndTheOthersGoOn) {
    TaskScheduler s;
    TaskEnd end = TaskEnd::Finished;
    int other = 0;
    TaskHandle bad = s.start(
        [&](TaskContext&) -> Task {
            co_await std::suspend_always{};
            throw std::bad_alloc();
        },
        {nullptr, [&](TaskEnd e) { end = e; }});
    TaskHandle good = s.start([&](TaskContext&) -> Task {
        for (int i = 0; i < 3; ++i, ++other) co_await std::suspend_always{};
    });
    while (s.runOneStep()) {
    }
    EXPECT_EQ(end, TaskEnd::Failed);
    EXPECT_EQ(other, 3);
}
