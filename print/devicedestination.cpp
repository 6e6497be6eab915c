#include "print/devicedestination.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <thread>

#include "print/printerstate.h"
#include "print/sigpipe.h"

namespace print {

namespace {

bool IsUsbPrinterPath(const std::string& path) {
    std::string resolved = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        resolved = real;
        std::free(real);
    }
    return resolved.starts_with("/dev/usb/");
}

}  // namespace

uint8_t BiosStatusFromLp(int lpStatus, bool usb) {
    // A USB printer reports only error, select and paper out. Its acknowledge line counts as
    // idle, or every USB printer would read as switched off; it counts as not busy whenever it
    // is selected and without error, as a parallel printer's busy line would say.
    if (usb) {
        lpStatus |= LP_PACK;
        if ((lpStatus & (LP_PSELECD | LP_PERRORP)) == (LP_PSELECD | LP_PERRORP)) lpStatus |= LP_PBUSY;
    }
    return static_cast<uint8_t>((lpStatus & 0xF8) ^ 0x48);
}

DeviceDestination::DeviceDestination(std::string path, std::chrono::milliseconds timeout)
    : path_(std::move(path)), timeout_(timeout), usb_(IsUsbPrinterPath(path_)) {}

DeviceDestination::~DeviceDestination() { close(); }

bool DeviceDestination::ensureOpen() {
    if (fd_ >= 0) return true;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    openError_ = fd_ < 0 ? errno : 0;
    struct stat st {};
    pipeLike_ = fd_ >= 0 && ::fstat(fd_, &st) == 0 && !S_ISCHR(st.st_mode);
    return fd_ >= 0;
}

void DeviceDestination::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool DeviceDestination::Put(uint8_t byte) {
    if (!ensureOpen()) {
        failure_ = Failure::Open;
        return false;
    }
    // A FIFO or socket whose reader went away is to answer EPIPE, not end the desk.
    std::optional<SigpipeGuard> guard;
    if (pipeLike_) guard.emplace();
    auto deadline = std::chrono::steady_clock::now() + timeout_;
    for (;;) {
        ssize_t n = ::write(fd_, &byte, 1);
        if (n == 1) {
            failure_ = Failure::None;
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            // A USB printer switched off leaves a dead descriptor (ENODEV); open afresh next time.
            failure_ = Failure::Io;
            close();
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            failure_ = Failure::TimedOut;
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 20);
        // The parallel port driver has no poll and answers at once: do not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string DeviceDestination::Problem() const {
    if (failure_ != Failure::Open || openError_ == ENOENT || openError_ == ENODEV || openError_ == ENXIO) return {};
    return FileProblemText(path_, openError_);
}

uint8_t DeviceDestination::Status() {
    if (!ensureOpen()) return StatusOfState(kPrinterOff);
    int lines = 0;
    uint8_t status =
        ::ioctl(fd_, LPGETSTATUS, &lines) == 0 ? BiosStatusFromLp(lines, usb_) : StatusOfState(kPrinterReady);
    switch (failure_) {
        case Failure::None: break;
        case Failure::TimedOut: status |= kStatusTimeOut | kStatusIoError; break;
        case Failure::Open:
        case Failure::Io: status |= kStatusIoError; break;
    }
    return status;
}

}  // namespace print
