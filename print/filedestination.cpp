#include "print/filedestination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "print/printerstate.h"

namespace print {

FileDestination::~FileDestination() { EndCopy(); }

bool FileDestination::EndCopy() {
    bool ok = true;
    if (fd_ >= 0) ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok && !failed_;
}

bool FileDestination::Put(uint8_t byte) {
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ >= 0) {
        ssize_t n;
        do n = ::write(fd_, &byte, 1);
        while (n < 0 && errno == EINTR);
        failed_ = n != 1;
        if (failed_) error_ = n < 0 ? errno : ENOSPC;
    } else {
        failed_ = true;
        error_ = errno;
    }
    return !failed_;
}

uint8_t FileDestination::Status() { return StatusOfState(failed_ ? kPrinterNotReady : kPrinterReady); }

}  // namespace print
