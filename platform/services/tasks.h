// Cooperative tasks: work that goes on while the desk keeps handling events, as a print job
// between its printed lines.
//
// A task is a coroutine that returns `Task` and takes its `TaskContext&`. The event loop calls
// `runOneStep` in its idle step, when no event is pending; that resumes one task (round robin)
// until its next suspension point, so tasks never run while an event waits and never run in
// parallel with anything:
//
//   TaskHandle h = TaskScheduler::global().start([order](TaskContext& ctx) -> Task {
//       for (int line = 1; line <= 36; ++line) {
//           printLine(order, line);
//           ctx.setProgress(line * 100 / 36);
//           co_await ctx.yield();                       // let the events in
//       }
//       int answer = co_await ctx.call([] { return askTheUser(); });  // a modal question
//   });
//
// - A modal question inside a task: `co_await ctx.call(fn)` suspends the task and runs `fn`
//   outside it; `fn` may run a nested event loop (a message box), whose idle step runs the
//   other tasks but never this one; the task resumes with what `fn` returned. Calling a modal
//   function directly from the task's code works as well: a task is never resumed while it is
//   running.
// - Cancelling (its window closed): `cancel`, or destroying the `TaskHandle`, marks the task;
//   it stops at its next suspension point (the next idle step, or when the modal `fn` it waits
//   for returns) without running any more of its code: its frame is destroyed, so its local
//   objects clean up as they go out of scope. `ctx.cancelled()` tells a task that called a
//   modal function directly.
// - The body's lambda is kept by the scheduler for the task's life, so its captures stay valid
//   while the coroutine runs.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

namespace svc {

class TaskScheduler;

enum class TaskEnd { Finished, Cancelled, Failed };

class Task {
public:
    struct promise_type {
        std::exception_ptr error;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // With a nothrow allocation a frame that cannot be had is an invalid Task, not a throw.
        static Task get_return_object_on_allocation_failure() { return Task(); }
        static void* operator new(std::size_t n) noexcept { return ::operator new(n, std::nothrow); }
        static void operator delete(void* p) noexcept { ::operator delete(p); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }
    bool valid() const { return static_cast<bool>(h_); }
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    explicit Task(Handle h) : h_(h) {}
    Handle h_;
};

class TaskContext {
public:
    uint32_t id() const { return id_; }
    bool cancelled() const { return cancelled_; }
    int progress() const { return progress_; }
    // 0-100; the starter's progress callback hears of every change.
    void setProgress(int percent);

    // Suspends until the next idle step.
    std::suspend_always yield() { return {}; }

    // Suspends, runs `fn` outside the task (it may run a nested event loop) and resumes with
    // its result.
    template <class F>
    auto call(F fn) {
        using R = std::invoke_result_t<F&>;
        struct Awaiter {
            TaskContext* ctx;
            F fn;
            std::conditional_t<std::is_void_v<R>, char, std::optional<R>> result{};
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) {
                ctx->pendingCall_ = [this] {
                    if constexpr (std::is_void_v<R>) fn();
                    else result.emplace(fn());
                };
            }
            R await_resume() {
                if constexpr (!std::is_void_v<R>) return std::move(*result);
            }
        };
        return Awaiter{this, std::move(fn)};
    }

private:
    friend class TaskScheduler;
    uint32_t id_ = 0;
    bool cancelled_ = false;
    int progress_ = 0;
    std::function<void(int)> onProgress_;
    std::function<void()> pendingCall_;
};

// Owns a running task on behalf of its window: destroying it cancels the task.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(TaskScheduler* s, uint32_t id) : s_(s), id_(id) {}
    TaskHandle(TaskHandle&& o) noexcept : s_(o.s_), id_(o.id_) { o.id_ = 0; }
    TaskHandle& operator=(TaskHandle&& o) noexcept;
    TaskHandle(const TaskHandle&) = delete;
    ~TaskHandle() { cancel(); }

    // False when the task could not be started.
    explicit operator bool() const { return id_ != 0; }
    uint32_t id() const { return id_; }
    bool active() const;
    void cancel();
    // Lets the task run on without an owner.
    uint32_t release() {
        uint32_t id = id_;
        id_ = 0;
        return id;
    }

private:
    TaskScheduler* s_ = nullptr;
    uint32_t id_ = 0;
};

struct TaskOptions {
    std::function<void(int percent)> onProgress;
    // Called once, after the task's frame is gone.
    std::function<void(TaskEnd)> onEnd;
};

class TaskScheduler {
public:
    using Body = std::function<Task(TaskContext&)>;

    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;
    // Tasks still there are destroyed without their end callbacks: their owners may be gone.
    ~TaskScheduler();

    // The program's scheduler, whose `runOneStep` the application's idle step calls.
    static TaskScheduler& global();

    // The task starts at the next idle step. An empty handle when it could not be started
    // (no memory for its frame); the body then never runs.
    [[nodiscard]] TaskHandle start(Body body, TaskOptions options = {});
    void cancel(uint32_t id);
    bool active(uint32_t id) const;
    std::size_t count() const { return tasks_.size(); }
    // Whether a step would run something: the idle step need not sleep then.
    bool hasWork() const;

    // One step of one task; false when no task could run.
    bool runOneStep();

private:
    struct Record {
        Body body;
        TaskContext ctx;
        Task::Handle h;
        std::function<void(TaskEnd)> onEnd;
        bool inStep = false;
        bool ended = false;
        TaskEnd end = TaskEnd::Finished;
    };
    Record* find(uint32_t id) const;
    void step(Record& r);
    void finish(Record& r, TaskEnd how);

    std::vector<std::unique_ptr<Record>> tasks_;
    std::size_t next_ = 0;
    uint32_t lastId_ = 0;
};

}  // namespace svc
