#include "platform/views/memory.h"

#include <cstdlib>
#include <new>

namespace ui {
namespace {

struct PoolState {
    void* block = nullptr;
    std::size_t size = SafetyPool::kDefaultSize;
    bool installed = false;
    bool simulated = false;
};

PoolState& Pool() {
    static PoolState s;
    return s;
}

// Called by operator new when it cannot allocate: releasing the reserve lets it try again.
void ReleaseReserve() {
    PoolState& s = Pool();
    if (s.block) {
        std::free(s.block);
        s.block = nullptr;
        return;
    }
    std::set_new_handler(nullptr);  // nothing left to give: the allocation fails as usual
}

}  // namespace

void SafetyPool::install(std::size_t bytes) {
    PoolState& s = Pool();
    s.size = bytes;
    if (s.block) std::free(s.block);
    s.block = std::malloc(bytes);
    s.installed = true;
    std::set_new_handler(ReleaseReserve);
}

bool SafetyPool::lowMemory() {
    PoolState& s = Pool();
    if (s.simulated) return true;
    if (!s.installed) install(s.size);
    if (!s.block) {
        s.block = std::malloc(s.size);
        if (!s.block) return true;
        std::set_new_handler(ReleaseReserve);
    }
    return false;
}

void SafetyPool::simulateShortage(bool on) { Pool().simulated = on; }
std::size_t SafetyPool::size() { return Pool().size; }

}  // namespace ui
