// A file that print jobs are collected in, to be sent to a printer later (cat out.prn >
// /dev/usb/lp0, or lp -o raw out.prn).
//
// The file holds the bytes exactly as the desks sent them, job after job: it is opened for
// appending at the first byte of a copy and closed at the end of the copy, so every run of a
// desk adds its jobs after those already there, and a file moved away between jobs is made
// anew by the next one. Each byte is written as it is sent; if the desk stops half way, the file
// ends with the bytes sent so far, as a printer would have printed them.
//
// A file is always ready; only a file that cannot be opened or written (no such folder, no
// room, no permission) is not ready, with the I/O error bit, so the user is asked.
#pragma once

#include <string>

#include "print/destination.h"

namespace print {

class FileDestination final : public PrintDestination {
public:
    explicit FileDestination(std::string path) : path_(std::move(path)) {}
    ~FileDestination() override;
    FileDestination(const FileDestination&) = delete;
    FileDestination& operator=(const FileDestination&) = delete;

    bool EndCopy() override;
    bool Put(uint8_t byte) override;
    uint8_t Status() override;

    std::string Problem() const override { return failed_ ? FileProblemText(path_, error_) : std::string(); }

    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;  // errno of the failure
};

}  // namespace print
