// The clock of the desks: the local date and time (what DOS reported) and the BIOS tick
// counter, 18.2 ticks a second from a monotonic clock. Tests replace it with a fixed or
// stepping clock through `ScopedClock`.
#pragma once

#include <cstdint>
#include <functional>

namespace core {

struct LocalDateTime {
    int year = 0;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
    int dayOfWeek = 0;  // 0 Sunday … 6 Saturday, as DOS reports it
};

struct ClockSource {
    std::function<LocalDateTime()> now;
    std::function<uint32_t()> ticks;  // 18.2 a second, from an arbitrary start
};

LocalDateTime Now();
uint32_t Ticks();

// Milliseconds of the monotonic clock, for time-outs that are not in ticks.
uint64_t MonotonicMillis();

// The real clock, or the one a test set.
class ScopedClock {
public:
    explicit ScopedClock(ClockSource source);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    ClockSource saved_;
};

// A clock that stands still at the given local date and time (ticks run from 0 as set).
ClockSource FixedClock(LocalDateTime at, uint32_t ticks = 0);

}  // namespace core
