// For the tests of what a failed allocation does: a test program linked with core_test_support
// has its operator new replaced, and while a FailingAllocation lives, the allocation it names
// throws std::bad_alloc as a real shortage would (once; those after it succeed again).
#pragma once

namespace core {

class FailingAllocation {
public:
    // The allocation `index` counted from now (0: the next one) fails.
    explicit FailingAllocation(long index);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
    // Whether the chosen allocation was reached (and failed).
    bool hit() const;
};

}  // namespace core
