// Writing to a socket or FIFO whose other end is gone raises SIGPIPE, which would end the desk.
// While a guard lives, the calling thread has SIGPIPE blocked, so the write fails with EPIPE
// instead; a SIGPIPE raised meanwhile is taken off the thread before the mask is restored.
#pragma once

#include <signal.h>

namespace print {

class SigpipeGuard {
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t old_{};
    bool wasPending_ = false;
};

}  // namespace print
