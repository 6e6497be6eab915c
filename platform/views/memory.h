// The low-memory reserve.
//
// The program keeps a block of memory in reserve. When an allocation fails, the reserve is given
// up so that the allocation, and what the program does next, can still succeed; from then on
// `lowMemory` is true until the reserve could be taken again. New windows and dialogs are checked
// against it before they are inserted, so a shortage shows the out-of-memory message instead of
// ending the program or leaving half-built views on the screen.
#pragma once

#include <cstddef>

namespace ui {

class SafetyPool {
public:
    static constexpr std::size_t kDefaultSize = 256 * 1024;

    // Takes the reserve and installs the allocation-failure handler.
    static void install(std::size_t bytes = kDefaultSize);
    // True when the reserve is gone and cannot be taken again.
    static bool lowMemory();
    // For tests: pretend the reserve is lost.
    static void simulateShortage(bool on);
    static std::size_t size();
};

// For tests: the reserve pretended lost for as long as the object lives.
struct SimulatedShortage {
    SimulatedShortage() { SafetyPool::simulateShortage(true); }
    ~SimulatedShortage() { SafetyPool::simulateShortage(false); }
    SimulatedShortage(const SimulatedShortage&) = delete;
    SimulatedShortage& operator=(const SimulatedShortage&) = delete;
};

}  // namespace ui
