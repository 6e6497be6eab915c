// The start of the payroll desk before the screen is taken: the banner, the check of the
// program file its code is read from, the memory it needs, and the exit codes of a failed start
// (3: program file or memory, 5: processor).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace payroll {

inline constexpr int kExitOk = 0, kExitStartFailed = 3, kExitProcessor = 5;
inline constexpr std::size_t kCodeBufferSize = 87040;
inline constexpr std::size_t kLeastFreeMemory = 16384;

struct StartEnvironment {
    std::string programFile;  // the program's own executable (/proc/self/exe)
    // Whether a block of this many bytes can still be had.
    std::function<bool(std::size_t)> canAllocate;
};

// Writes the banner and the start messages into `out`, as standard output shows them; returns
// 0 when the start goes on, otherwise the exit code.
int StartChecks(const StartEnvironment& env, std::string& out);

}  // namespace payroll
