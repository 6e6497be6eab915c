#include "core/clock.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace core {

namespace {

LocalDateTime SystemNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    LocalDateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
    t.dayOfWeek = tm.tm_wday;
    return t;
}

uint32_t SystemTicks() {
    // 18.2065 ticks a second, as the PC timer counted (65536 periods of 1.193182 MHz).
    auto ms = MonotonicMillis();
    return static_cast<uint32_t>(ms * 1193182ULL / 65536000ULL);
}

ClockSource& Current() {
    static ClockSource source{SystemNow, SystemTicks};
    return source;
}

}  // namespace

uint64_t MonotonicMillis() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

LocalDateTime Now() { return Current().now(); }
uint32_t Ticks() { return Current().ticks(); }

ScopedClock::ScopedClock(ClockSource source) : saved_(Current()) {
    if (!source.now) source.now = saved_.now;
    if (!source.ticks) source.ticks = saved_.ticks;
    Current() = std::move(source);
}

ScopedClock::~ScopedClock() { Current() = std::move(saved_); }

ClockSource FixedClock(LocalDateTime at, uint32_t ticks) {
    return {[at] { return at; }, [ticks] { return ticks; }};
}

}  // namespace core
