// A printer device node: /dev/lp0 (parallel port), /dev/usb/lp0 (USB printer), or any other
// character device, FIFO or socket named by a path.
//
// Bytes are written one at a time, without blocking: a byte the device does not take within the
// time-out is reported as a time-out (bits 0 and 3) and not counted as sent, so the retry sends
// it again. The status comes from the LPGETSTATUS ioctl of the lp and usblp drivers, whose bits
// are the printer's status lines (80h not busy, 40h acknowledge, 20h paper out, 10h selected,
// 08h no error); (status & F8h) xor 48h is the BIOS form, where 08h means an error. A USB
// printer reports only error, select and paper out: it counts as not busy while it is selected
// and without error (its writes pace the output), and as never acknowledging. A device without
// the ioctl is ready while its writes succeed.
//
// The device stays open between copies; a device that cannot be opened (an unplugged USB
// printer, a parallel port that is not there) is switched off, and is opened again on the next
// byte or status query.
#pragma once

#include <chrono>
#include <string>

#include "print/destination.h"

namespace print {

class DeviceDestination final : public PrintDestination {
public:
    explicit DeviceDestination(std::string path, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~DeviceDestination() override;
    DeviceDestination(const DeviceDestination&) = delete;
    DeviceDestination& operator=(const DeviceDestination&) = delete;

    bool Put(uint8_t byte) override;
    uint8_t Status() override;
    // A device the desk may not open names itself; one that is not there (unplugged) is the
    // state "switched off" and needs no more words.
    std::string Problem() const override;

    const std::string& path() const { return path_; }
    bool isUsb() const { return usb_; }

private:
    enum class Failure { None, Open, TimedOut, Io };
    bool ensureOpen();
    void close();

    std::string path_;
    std::chrono::milliseconds timeout_;
    bool usb_ = false;
    int fd_ = -1;
    bool pipeLike_ = false;  // a FIFO or socket rather than a device node
    Failure failure_ = Failure::None;
    int openError_ = 0;  // errno of the last open that failed
};

// The BIOS status byte for the line status an lp or usblp driver reports.
uint8_t BiosStatusFromLp(int lpStatus, bool usb);

}  // namespace print
