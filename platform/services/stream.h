// Byte streams with a status: the buffered file stream the desks save and restore with,
// and a memory stream.
//
// Every value goes out little-endian, as the PC wrote it: 8, 16 and 32-bit integers in 1, 2
// and 4 bytes low byte first, a Real6 in its 6-byte image, a short string as a length byte and
// that many cp866 characters.
//
// The status (core/iostatus.h). The first failure sticks: from then on reads deliver zeros and
// empty strings and writes are dropped, so a caller may run a whole record through the stream
// and test the status once at the end. `reset` clears it; `setError` lets a format's reader
// report its own findings (a wrong signature) the same way. What the stream itself sets, and
// errorInfo beside it:
//   NoMemory      a length in the data beyond kMaxReadBlock, or an allocation failed
//   ReadPastEnd   a read beyond the end of the data
//   UnknownType   (object streams) errorInfo = the type identifier
//   BadData       (object streams) damaged object data
//   OpenError     the file could not be opened or created; errorInfo = errno
//   ReadError     the system refused a read; errorInfo = errno
//   WriteError    the system refused a write, flush, sync or the final rename; errorInfo = errno
//   SeekError     a position beyond the end of the data
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/iostatus.h"
#include "core/real6.h"
#include "core/safesave.h"
#include "core/shortstring.h"

namespace svc {

// The largest single block a reader takes from a stream in one piece; a length beyond it in
// damaged data is a memory shortage, not an allocation attempt.
inline constexpr std::size_t kMaxReadBlock = 16u << 20;

class Stream {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream() = default;

    core::IoStatus status() const { return status_; }
    int errorInfo() const { return errorInfo_; }
    bool ok() const { return status_ == core::IoStatus::Ok; }
    void reset() {
        status_ = core::IoStatus::Ok;
        errorInfo_ = 0;
    }
    // Records a failure unless one is recorded already.
    void setError(core::IoStatus status, int info = 0);
    // Whether any failure was ever recorded, however often the status was reset since.
    bool failedOnce() const { return failedOnce_; }

    virtual uint64_t position() const = 0;
    virtual uint64_t size() const = 0;
    uint64_t remaining() const;
    // Positions beyond the end set SeekError.
    void seek(uint64_t pos);
    virtual void flush() {}

    // Raw bytes. A short read sets the status and leaves `buf` all zeros.
    void read(void* buf, std::size_t n);
    void write(const void* buf, std::size_t n);

    uint8_t read8();
    uint16_t read16();
    uint32_t read32();
    int16_t readInt16() { return static_cast<int16_t>(read16()); }
    int32_t readInt32() { return static_cast<int32_t>(read32()); }
    core::Real6 readReal6();
    // A short string: length byte and characters. A text longer than `maxLength` is read
    // whole and cut to the maximum, as storing it into a shorter string variable did.
    core::ShortString readString(std::size_t maxLength = core::ShortString::kLimit);
    // n bytes into `out`; n beyond what the data still holds is not even allocated.
    bool readBlock(std::string& out, std::size_t n);

    void write8(uint8_t v);
    void write16(uint16_t v);
    void write32(uint32_t v);
    void writeInt16(int16_t v) { write16(static_cast<uint16_t>(v)); }
    void writeInt32(int32_t v) { write32(static_cast<uint32_t>(v)); }
    void writeReal6(const core::Real6& v);
    // Cut at 255 characters.
    void writeString(std::string_view s);

protected:
    // The implementations move bytes at the current position; they report failures through
    // setError and return how many bytes they moved.
    virtual std::size_t doRead(void* buf, std::size_t n) = 0;
    virtual void doWrite(const void* buf, std::size_t n) = 0;
    virtual void doSeek(uint64_t pos) = 0;

private:
    core::IoStatus status_ = core::IoStatus::Ok;
    int errorInfo_ = 0;
    bool failedOnce_ = false;
};

// A stream in memory: for tests and for building an image before it goes anywhere.
class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : data_(std::move(bytes)) {}

    const std::string& bytes() const { return data_; }
    uint64_t position() const override { return pos_; }
    uint64_t size() const override { return data_.size(); }

protected:
    std::size_t doRead(void* buf, std::size_t n) override;
    void doWrite(const void* buf, std::size_t n) override;
    void doSeek(uint64_t pos) override { pos_ = pos; }

private:
    std::string data_;
    uint64_t pos_ = 0;
};

enum class FileMode {
    Read,       // an existing file, for reading only
    ReadWrite,  // an existing file, read and rewritten in place; never shortened
    Create,     // a new image that replaces the file when closed (see below)
};

// How Create treats its name (core/safesave.h): followed through a link or not, and whether the
// file it replaces is kept as NAME.bak.
struct FileCreateOptions {
    core::SafeSave::Links links = core::SafeSave::Links::Follow;
    bool keepBackup = false;
};

// A buffered file stream.
//
// Create never touches the named file while it is written: the image goes through the
// crash-safe save (core/safesave.h), and `close` puts it in the name's place in one step. If
// the program stops half way, the old file stands as it was; if any failure was recorded on the
// stream (even one the caller has reset since), `close` drops the new image and the old file
// stays as well. ReadWrite writes in place, as the desks' own data files are kept open and
// rewritten; a write that stops half way leaves the bytes written so far.
class FileStream : public Stream {
public:
    FileStream(const std::string& path, FileMode mode, std::size_t bufferSize = 1024,
               FileCreateOptions create = FileCreateOptions());
    ~FileStream() override;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    uint64_t position() const override { return pos_; }
    uint64_t size() const override;
    void flush() override;
    // Flushes and closes; for Create, puts the new image in place unless a failure was ever
    // recorded. Returns true when everything written reached the file (for Create: the new
    // image is in place).
    bool close();
    // Create only: closes and drops the new image; the named file stays as it was.
    void discard();

protected:
    std::size_t doRead(void* buf, std::size_t n) override;
    void doWrite(const void* buf, std::size_t n) override;
    void doSeek(uint64_t pos) override { pos_ = pos; }

private:
    bool flushBuffer();
    void closeFd();

    std::string path_;
    core::SafeSave save_;  // Create: the image being written
    FileMode mode_;
    int fd_ = -1;
    std::string buf_;  // the file's bytes [bufStart_, bufStart_ + bufLen_)
    uint64_t bufStart_ = 0;
    std::size_t bufLen_ = 0;
    bool dirty_ = false;
    uint64_t pos_ = 0;
    uint64_t fileSize_ = 0;  // what the file itself holds, without the buffer
    bool writeFailed_ = false;
    bool committed_ = false;
};

}  // namespace svc
