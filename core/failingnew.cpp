#include "core/failingnew.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations before the failing one; -1 while none is chosen. Atomic: an open may read on
// threads of its own.
std::atomic<long> g_countdown{-1};
std::atomic<bool> g_hit{false};

void* Allocate(std::size_t size) {
    long left = g_countdown.load();
    while (left >= 0) {
        if (g_countdown.compare_exchange_weak(left, left - 1)) {
            if (left == 0) {
                g_hit = true;
                throw std::bad_alloc();
            }
            break;
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

core::FailingAllocation::FailingAllocation(long index) {
    g_hit = false;
    g_countdown = index;
}

core::FailingAllocation::~FailingAllocation() { g_countdown = -1; }

bool core::FailingAllocation::hit() const { return g_hit; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
