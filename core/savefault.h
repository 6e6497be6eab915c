// For the tests of every writer: makes the saves fail at one chosen step, as a full disk, a
// failing device or a refusing file system would, through the save's seam (core/safesave.h).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "core/safesave.h"

namespace core {

enum class SaveFault {
    MakeTemp,       // no temporary file (a read-only directory, no inodes left)
    Write,          // a write fails once `budget` bytes went through (a full disk)
    Sync,           // the temporary file's sync fails (an I/O error)
    Rename,         // the rename fails (the file system refuses it)
    SyncDirectory,  // only the directory's sync after the rename fails
};

// While it lives, every save fails at its step with `err` (ENOSPC for writes by default).
class ScopedSaveFault {
public:
    explicit ScopedSaveFault(SaveFault step, long budget = 0, int err = 0) : io_(faulty(step)) {
        state().budget = budget;
        state().err = err != 0 ? err : step == SaveFault::Write ? ENOSPC : EIO;
    }
    // Write only: how many bytes the next writes may still take before they fail.
    static void setBudget(long budget) { state().budget = budget; }

private:
    struct State {
        SaveCalls system;
        long budget = 0;
        int err = EIO;
    };
    static State& state() {
        static State s{SaveIo()};
        return s;
    }
    static int failing(int e) {
        errno = e;
        return -1;
    }
    static SaveCalls faulty(SaveFault step) {
        SaveCalls c = state().system = SaveIo();
        switch (step) {
            case SaveFault::MakeTemp: c.makeTemp = [](char*) { return failing(state().err); }; break;
            case SaveFault::Write:
                c.pwrite = [](int fd, const void* data, std::size_t size, off_t at) -> long {
                    if (state().budget <= 0) return failing(state().err);
                    std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(state().budget));
                    long done = state().system.pwrite(fd, data, n, at);
                    if (done > 0) state().budget -= done;
                    return done;
                };
                break;
            case SaveFault::Sync:
                c.fsync = [](int fd) {
                    struct stat st {};
                    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? state().system.fsync(fd)
                                                                        : failing(state().err);
                };
                break;
            case SaveFault::Rename:
                c.rename = [](const char*, const char*, unsigned) { return failing(state().err); };
                break;
            case SaveFault::SyncDirectory:
                c.fsync = [](int fd) {
                    struct stat st {};
                    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? failing(state().err)
                                                                        : state().system.fsync(fd);
                };
                break;
        }
        return c;
    }

    ScopedSaveIo io_;
};

}  // namespace core
