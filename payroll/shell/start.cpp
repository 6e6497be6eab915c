#include "payroll/shell/start.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace payroll {
namespace {

constexpr const char* kBanner = "Pelvaro 286, Beta version 0.5/Velmorant 2.0\r\n";

// What a step of the start found, as its message below reports it.
enum : int { lrOk = 0, lrNotFound = -2, lrNoMemory = -3, lrIoError = -4 };

const char* ResultMessage(int r) {
    switch (r) {
        case lrNotFound: return "Overlay file not found";
        case lrNoMemory: return "Not enough memory";
        case lrIoError: return "Overlay file I/O error";
        default: return nullptr;
    }
}

// The result check: a failure of the program file or of memory ends the start.
bool Failed(int result, std::string& out) {
    const char* m = ResultMessage(result);
    if (!m) return false;
    out += m;
    out += ", program aborted.\r\n";
    return true;
}

// The code is in the program file itself: it must be there and readable from its beginning.
int OpenProgramFile(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lrNotFound;
    unsigned char head[64];
    ssize_t n;
    do n = ::read(fd, head, sizeof head);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    return n > 0 ? lrOk : lrIoError;
}

}  // namespace

int StartChecks(const StartEnvironment& env, std::string& out) {
    out += kBanner;
    // The processor check passes: every x86-64 processor is of the highest class the desk knows.
    if (Failed(OpenProgramFile(env.programFile), out)) return kExitStartFailed;
    // There is no expanded memory to move the code into, nor any driver for it to be missing:
    // the start goes on without a word about it.
    if (env.canAllocate && !env.canAllocate(kCodeBufferSize)) {
        Failed(lrNoMemory, out);
        return kExitStartFailed;
    }
    if (env.canAllocate && !env.canAllocate(kLeastFreeMemory)) {
        Failed(lrNoMemory, out);
        return kExitStartFailed;
    }
    return kExitOk;
}

}  // namespace payroll
