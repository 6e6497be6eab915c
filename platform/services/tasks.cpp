// Cooperative tasks: the scheduler's steps, cancellation and ends (see tasks.h).
#include "platform/services/tasks.h"

#include <algorithm>

namespace svc {

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

void TaskContext::setProgress(int percent) {
    percent = std::clamp(percent, 0, 100);
    // A repeated value ends here, so the callback runs only on a change: 150 after 100 is clamped
    // to 100 and stays silent.
    if (percent == progress_) return;
    progress_ = percent;
    if (onProgress_) onProgress_(percent);
}

TaskHandle& TaskHandle::operator=(TaskHandle&& o) noexcept {
    if (this != &o) {
        // Assigning over a handle cancels the task it held; without the self-assignment test a
        // handle would cancel its own.
        cancel();
        s_ = o.s_;
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

bool TaskHandle::active() const { return id_ != 0 && s_->active(id_); }

void TaskHandle::cancel() {
    if (id_ != 0) s_->cancel(id_);
    id_ = 0;
}

TaskScheduler::~TaskScheduler() {
    // The frames go first, while the records with the bodies they run on still exist. No onEnd is
    // called.
    for (auto& r : tasks_)
        if (r->h) r->h.destroy();
}

TaskScheduler& TaskScheduler::global() {
    static TaskScheduler scheduler;
    return scheduler;
}

TaskHandle TaskScheduler::start(Body body, TaskOptions options) {
    auto r = std::unique_ptr<Record>(new (std::nothrow) Record);
    if (!r) return {};
    r->body = std::move(body);
    // Id 0 marks an empty handle, so the counter skips it when it wraps: 0xFFFFFFFF is followed by
    // 1.
    r->ctx.id_ = ++lastId_ == 0 ? ++lastId_ : lastId_;
    r->ctx.onProgress_ = std::move(options.onProgress);
    r->onEnd = std::move(options.onEnd);
    // Called on the record's own copy of the body, which lives as long as the task.
    Task t = r->body(r->ctx);
    if (!t.valid()) return {};
    r->h = t.release();
    uint32_t id = r->ctx.id_;
    tasks_.push_back(std::move(r));
    return TaskHandle(this, id);
}

TaskScheduler::Record* TaskScheduler::find(uint32_t id) const {
    for (auto& r : tasks_)
        if (r->ctx.id_ == id && !r->ended) return r.get();
    return nullptr;
}

void TaskScheduler::cancel(uint32_t id) {
    // Only marks the record. The frame is destroyed in step, since the task may be in the middle
    // of one now.
    if (Record* r = find(id)) r->ctx.cancelled_ = true;
}

bool TaskScheduler::active(uint32_t id) const { return find(id) != nullptr; }

bool TaskScheduler::hasWork() const {
    // A task inside a step cannot be stepped again from a nested loop, so it does not count as
    // work.
    return std::any_of(tasks_.begin(), tasks_.end(), [](auto& r) { return !r->inStep; });
}

void TaskScheduler::finish(Record& r, TaskEnd how) {
    if (r.h) r.h.destroy();
    r.h = nullptr;
    r.ended = true;
    r.end = how;
}

void TaskScheduler::step(Record& r) {
    if (r.ctx.cancelled_) {
        finish(r, TaskEnd::Cancelled);
        return;
    }
    r.h.resume();
    for (;;) {
        if (r.h.done()) {
            finish(r, r.h.promise().error ? TaskEnd::Failed : TaskEnd::Finished);
            return;
        }
        if (r.ctx.cancelled_) {
            finish(r, TaskEnd::Cancelled);
            return;
        }
        if (!r.ctx.pendingCall_) return;  // a plain yield: the step is over
        auto call = std::move(r.ctx.pendingCall_);
        // Cleared by hand, since a move need not leave its source empty and a leftover call would
        // run again.
        r.ctx.pendingCall_ = nullptr;
        try {
            call();
        } catch (...) {
            finish(r, TaskEnd::Failed);
            return;
        }
        // The call may have run a nested loop that cancelled this very task, so it is not resumed
        // blindly.
        if (r.ctx.cancelled_) {
            finish(r, TaskEnd::Cancelled);
            return;
        }
        r.h.resume();
    }
}

bool TaskScheduler::runOneStep() {
    std::size_t n = tasks_.size();
    Record* chosen = nullptr;
    // A cancelled task goes first, so that a closed window's task is gone at the next idle.
    for (auto& r : tasks_)
        if (!r->inStep && r->ctx.cancelled_) {
            chosen = r.get();
            break;
        }
    for (std::size_t k = 0; !chosen && k < n; ++k) {
        // Round robin from next_: with three tasks and next_ at 2 the order is 2, 0, 1.
        std::size_t i = (next_ + k) % n;
        if (!tasks_[i]->inStep) {
            chosen = tasks_[i].get();
            next_ = i + 1;
        }
    }
    if (!chosen) return false;
    chosen->inStep = true;
    step(*chosen);
    chosen->inStep = false;
    if (chosen->ended) {
        // Steps of other tasks inside this one (in a modal loop) may have moved the records.
        auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](auto& r) { return r.get() == chosen; });
        std::unique_ptr<Record> gone = std::move(*it);
        std::size_t at = static_cast<std::size_t>(it - tasks_.begin());
        tasks_.erase(it);
        // Keeps next_ on the same task after the erase: when the task at 1 ends and next_ is 2,
        // the follower has moved to 1.
        if (next_ > at) --next_;
        // The record is off the list but still held by gone, so onEnd may start or step other
        // tasks.
        if (gone->onEnd) gone->onEnd(gone->end);
    }
    if (!tasks_.empty()) next_ %= tasks_.size();
    else next_ = 0;
    return true;
}

}  // namespace svc
