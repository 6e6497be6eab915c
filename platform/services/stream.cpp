// Byte streams: the little-endian value layer, the memory stream and the buffered file stream.
// The status codes and the value layout are described in stream.h.
#include "platform/services/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "core/lebytes.h"

namespace svc {

// The first error wins: later calls change neither the status nor its info, and passing Ok clears
// nothing. Code below may thus report a general error after a precise one without hiding it.
void Stream::setError(core::IoStatus status, int info) {
    if (status_ != core::IoStatus::Ok || status == core::IoStatus::Ok) return;
    failedOnce_ = true;
    status_ = status;
    errorInfo_ = info;
}

uint64_t Stream::remaining() const {
    uint64_t p = position(), s = size();
    // A position past the end gives 0; the unsigned subtraction would wrap to a huge number.
    return p < s ? s - p : 0;
}

void Stream::seek(uint64_t pos) {
    if (!ok()) return;
    // The end itself is allowed, so that writing can append. A position beyond it would leave a
    // gap and is refused, with the position unchanged.
    if (pos > size()) {
        setError(core::IoStatus::SeekError);
        return;
    }
    doSeek(pos);
}

void Stream::read(void* buf, std::size_t n) {
    std::size_t got = 0;
    if (ok()) {
        got = doRead(buf, n);
        // If `doRead` has already set an error such as ReadError, that one stays and this call has
        // no effect.
        if (got < n) setError(core::IoStatus::ReadPastEnd);
    }
    // A value read in part is no value: all of it reads as zero.
    if (got < n) std::memset(buf, 0, n);
}

void Stream::write(const void* buf, std::size_t n) {
    // After an error writes are dropped silently, so a caller can write a whole record and check
    // the status once.
    if (ok() && n) doWrite(buf, n);
}

uint8_t Stream::read8() {
    uint8_t b = 0;
    read(&b, 1);
    return b;
}

uint16_t Stream::read16() {
    uint8_t b[2];
    read(b, 2);
    return core::LoadU16(b);
}

uint32_t Stream::read32() {
    uint8_t b[4];
    read(b, 4);
    return core::LoadU32(b);
}

core::Real6 Stream::readReal6() {
    uint8_t b[6];
    read(b, 6);
    return core::Real6::fromBytes(b);
}

core::ShortString Stream::readString(std::size_t maxLength) {
    uint8_t img[1 + core::ShortString::kLimit];
    // If the length cannot be read it is 0 and the string is empty. If the characters are cut
    // short, the length stays and they read as zeros, so the caller must look at the status.
    img[0] = read8();
    read(img + 1, img[0]);
    return core::ShortString::fromPascal(img, maxLength);
}

bool Stream::readBlock(std::string& out, std::size_t n) {
    out.clear();
    if (!ok()) return false;
    // The limit and the bytes left are checked before memory is taken, so a damaged length cannot
    // cause a large allocation. On every failure `out` is left empty.
    if (n > kMaxReadBlock) {
        setError(core::IoStatus::NoMemory);
        return false;
    }
    if (n > remaining()) {
        setError(core::IoStatus::ReadPastEnd);
        return false;
    }
    try {
        out.resize(n);
    } catch (const std::bad_alloc&) {
        setError(core::IoStatus::NoMemory);
        return false;
    }
    read(out.data(), n);
    if (!ok()) out.clear();
    return ok();
}

void Stream::write8(uint8_t v) { write(&v, 1); }

void Stream::write16(uint16_t v) {
    uint8_t b[2];
    core::StoreU16(b, v);
    write(b, 2);
}

void Stream::write32(uint32_t v) {
    uint8_t b[4];
    core::StoreU32(b, v);
    write(b, 4);
}

void Stream::writeReal6(const core::Real6& v) { write(v.bytes().data(), 6); }

void Stream::writeString(std::string_view s) {
    // Text beyond kLimit is cut, and the length byte counts what is really written. The string "b"
    // becomes the bytes 01 62.
    std::size_t n = std::min<std::size_t>(s.size(), core::ShortString::kLimit);
    write8(static_cast<uint8_t>(n));
    write(s.data(), n);
}

// ---- memory stream ----

std::size_t MemoryStream::doRead(void* buf, std::size_t n) {
    std::size_t got = pos_ < data_.size() ? std::min<std::size_t>(n, data_.size() - pos_) : 0;
    std::memcpy(buf, data_.data() + pos_, got);
    pos_ += got;
    return got;
}

void MemoryStream::doWrite(const void* buf, std::size_t n) {
    try {
        // Bytes under the position are overwritten in place, and the data grows only past its end:
        // with 10 bytes, writing 4 at position 8 makes 12. Going back to fill in an earlier value
        // relies on this.
        if (pos_ + n > data_.size()) data_.resize(pos_ + n);
    } catch (const std::bad_alloc&) {
        setError(core::IoStatus::WriteError, ENOMEM);
        return;
    }
    std::memcpy(data_.data() + pos_, buf, n);
    pos_ += n;
}

// ---- file stream ----

namespace {

// A short result with `err` untouched means the end of the file; a read error sets `err` and still
// returns what came before it. The offset is passed in each call, so the descriptor's own position
// is not used.
std::size_t PreadAll(int fd, void* buf, std::size_t n, uint64_t at, int& err) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(at + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

// On false a first part of the data may already be in the file.
bool PwriteAll(int fd, const void* buf, std::size_t n, uint64_t at, int& err) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pwrite(fd, static_cast<const char*>(buf) + done, n - done, static_cast<off_t>(at + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        done += static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

FileStream::FileStream(const std::string& path, FileMode mode, std::size_t bufferSize, FileCreateOptions create)
    : path_(path), mode_(mode) {
    try {
        // The buffer needs room for at least one byte: with an empty one `doWrite` would copy
        // nothing and loop forever. Failures in opening are reported through the status.
        buf_.resize(std::max<std::size_t>(bufferSize, 16));
    } catch (const std::bad_alloc&) {
        setError(core::IoStatus::OpenError, ENOMEM);
        return;
    }
    if (mode == FileMode::Create) {
        // The image goes into the save's temporary file; the name stays untouched until close.
        if (!save_.begin(path, core::SafeSave::Target::Replace, create.links)) {
            setError(core::IoStatus::OpenError, save_.error());
            return;
        }
        save_.keepBackup(create.keepBackup);
        // This descriptor belongs to `save_`, so it must not be passed to `closeFd`.
        fd_ = save_.fd();
        return;
    }
    // O_CREAT is absent: a missing file is an error when reading or updating.
    int flags = (mode == FileMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    do {
        fd_ = ::open(path.c_str(), flags);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        setError(core::IoStatus::OpenError, errno);
        return;
    }
    struct stat st {};
    // A directory can be opened for reading, so it has to be refused here. `st` starts as zeros,
    // so if `fstat` itself fails the directory test is false and `errno` is reported.
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        setError(core::IoStatus::OpenError, S_ISDIR(st.st_mode) ? EISDIR : errno);
        closeFd();
        return;
    }
    fileSize_ = static_cast<uint64_t>(st.st_size);
}

// For a Create stream without errors this commits the file, and the result is lost. A caller who
// needs the result calls `close` first; one who wants the old file kept calls `discard`.
FileStream::~FileStream() { close(); }

// The buffer may reach past what the file holds so far: with 100 bytes in the file and 10 buffered
// from 96, the size is 106.
uint64_t FileStream::size() const { return std::max(fileSize_, bufStart_ + bufLen_); }

bool FileStream::flushBuffer() {
    if (!dirty_) return true;
    // Cleared before the write, so a failed flush is not tried again by a later `flush` or
    // `close`. The buffer keeps its bytes and can still serve reads.
    dirty_ = false;
    int err = 0;
    bool written = mode_ == FileMode::Create ? save_.writeAt(buf_.data(), bufLen_, bufStart_)
                                             : PwriteAll(fd_, buf_.data(), bufLen_, bufStart_, err);
    if (!written) {
        writeFailed_ = true;
        setError(core::IoStatus::WriteError, mode_ == FileMode::Create ? save_.error() : err);
        return false;
    }
    fileSize_ = std::max(fileSize_, bufStart_ + bufLen_);
    return true;
}

void FileStream::flush() {
    if (fd_ >= 0) flushBuffer();
}

std::size_t FileStream::doRead(void* buf, std::size_t n) {
    if (fd_ < 0) {
        setError(core::IoStatus::ReadError, EBADF);
        return 0;
    }
    char* out = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        if (pos_ >= bufStart_ && pos_ < bufStart_ + bufLen_) {
            std::size_t off = static_cast<std::size_t>(pos_ - bufStart_);
            std::size_t take = std::min(n - done, bufLen_ - off);
            std::memcpy(out + done, buf_.data() + off, take);
            done += take;
            pos_ += take;
            continue;
        }
        // Pending bytes must reach the file first: the buffer is about to be reused, and a direct
        // read below takes its bytes from the file.
        if (!flushBuffer()) return done;
        int err = 0;
        // With a 16-byte buffer holding 6 wanted bytes, a read of 40 copies those 6 and fetches
        // the other 34 directly. The buffer is left as it was and still matches the file.
        if (n - done >= buf_.size()) {
            // A large read goes straight to the caller's memory.
            std::size_t got = PreadAll(fd_, out + done, n - done, pos_, err);
            done += got;
            pos_ += got;
            if (err) setError(core::IoStatus::ReadError, err);
            return done;
        }
        bufStart_ = pos_;
        bufLen_ = PreadAll(fd_, buf_.data(), buf_.size(), pos_, err);
        if (err) {
            setError(core::IoStatus::ReadError, err);
            return done;
        }
        // The short count makes `Stream::read` report ReadPastEnd.
        if (bufLen_ == 0) return done;  // end of file
    }
    return done;
}

void FileStream::doWrite(const void* buf, std::size_t n) {
    if (fd_ < 0 || mode_ == FileMode::Read) {
        writeFailed_ = true;
        setError(core::IoStatus::WriteError, EBADF);
        return;
    }
    const char* in = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        // The buffer takes a write that starts inside its valid bytes or right after them, so
        // that it never holds a gap of bytes it did not read or write.
        bool inside = pos_ >= bufStart_ && pos_ <= bufStart_ + bufLen_ && pos_ < bufStart_ + buf_.size();
        if (!inside) {
            if (!flushBuffer()) return;
            // The buffer starts anew at the position without reading the file. With a 16-byte
            // buffer, 20 bytes written at 0 fill it once; it is flushed, and the last 4 wait in a
            // buffer that starts at 16.
            bufStart_ = pos_;
            bufLen_ = 0;
        }
        std::size_t off = static_cast<std::size_t>(pos_ - bufStart_);
        std::size_t take = std::min(n - done, buf_.size() - off);
        std::memcpy(buf_.data() + off, in + done, take);
        // Overwriting in the middle must not shorten the buffer: with 12 valid bytes, 4 written at
        // offset 2 leave it at 12.
        bufLen_ = std::max(bufLen_, off + take);
        dirty_ = true;
        done += take;
        pos_ += take;
    }
}

void FileStream::closeFd() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FileStream::close() {
    // A repeated call, such as the one from the destructor, reports the outcome again without
    // doing the work twice.
    if (fd_ < 0) return mode_ == FileMode::Create ? committed_ : !writeFailed_;
    flushBuffer();
    if (mode_ != FileMode::Create) {
        // EINVAL means that this kind of file cannot be synced, which is not counted as a failed
        // write.
        if (mode_ == FileMode::ReadWrite && ::fsync(fd_) != 0 && errno != EINVAL) {
            writeFailed_ = true;
            setError(core::IoStatus::WriteError, errno);
        }
        closeFd();
        return !writeFailed_;
    }
    fd_ = -1;  // the save's own descriptor
    // Any earlier error counts, a failed read or seek included: the temporary file is dropped and
    // the named file is not replaced.
    if (failedOnce()) {
        save_.abandon();
        return false;
    }
    bool ok = save_.commit();
    // This comes before the check of `ok` because it depends only on the rename: once that has
    // happened, the descriptor is taken over and closed here, whatever `commit` returned.
    if (save_.renamed()) ::close(save_.takeFd());
    if (!ok) {
        setError(core::IoStatus::WriteError, save_.error());
        return false;
    }
    committed_ = true;
    return true;
}

// Only an open Create stream is affected. Since `committed_` stays false, a later `close` returns
// false and commits nothing.
void FileStream::discard() {
    if (mode_ != FileMode::Create || fd_ < 0) return;
    fd_ = -1;
    save_.abandon();
}

}  // namespace svc
