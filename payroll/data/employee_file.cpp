#include "payroll/data/employee_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <random>

#include "core/cp866.h"
#include "core/safesave.h"
#include "core/cyrillic.h"
#include "payroll/data/computation.h"

namespace payroll {

namespace {

constexpr std::array<uint8_t, 4> kMagic = {0xFB, 0x98, 0xC7, 0xA0};
constexpr std::array<uint8_t, 3> kTextEnd = {0x0D, 0x0A, 0x1A};
constexpr std::array<uint8_t, 11> kFiller = {0xB9, 0xBA, 0xBB, 0xBC, 0xC8, 0xC9, 0xC9, 0xCB, 0xCC, 0xCD, 0xCE};
constexpr std::size_t kSignatureSize = 27;
// lastPersonnelNo, N, reserved A, reserved B, the period table: what a save writes at 128.
constexpr std::size_t kDataHeadSize = 4 + 2 + kReservedASize + kReservedBSize + kPeriodTableSize;
static_assert(kHeadAreaSize + kDataHeadSize == kDataStart);
static_assert(kSignatureSize + kTextEnd.size() + kMagic.size() == kFillerOffset && kFillerOffset + kFillerSize == 127);

// Reads exactly `size` bytes; false at the end of the file or on an error (errno set, or 0 for a
// short file).
bool readFull(int fd, void* data, std::size_t size) {
    auto* p = static_cast<uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = 0;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Fills the buffers in order; returns the bytes read (less than the total at the end of the file
// or on an error).
std::size_t readVector(int fd, iovec* iov, int count) {
    std::size_t total = 0;
    while (count > 0) {
        ssize_t n = ::readv(fd, iov, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = 0;
            break;
        }
        total += static_cast<std::size_t>(n);
        auto left = static_cast<std::size_t>(n);
        while (count > 0 && left >= iov->iov_len) {
            left -= iov->iov_len;
            ++iov;
            --count;
        }
        if (count > 0) {
            iov->iov_base = static_cast<uint8_t*>(iov->iov_base) + left;
            iov->iov_len -= left;
        }
    }
    return total;
}

}  // namespace

std::string_view EmployeeFileSignature() { return "KVT 1.O Данные сотрудников "_cp; }

EmployeeFile::EmployeeFile(std::string_view name) : fileName_(name), diskPath_(name) {}

EmployeeFile::~EmployeeFile() { close(); }

void EmployeeFile::fail(int16_t status, int err) {
    status_ = status;
    errno_ = err;
}

std::unique_ptr<EmployeeFile> EmployeeFile::create(std::string_view name, std::optional<uint32_t> fillerSeed) {
    std::unique_ptr<EmployeeFile> f(new EmployeeFile(name));
    f->items_.reserve(10);
    // Whatever stood under the name is replaced only once the new file is whole.
    if (char* real = ::realpath(f->fileName_.c_str(), nullptr)) {
        f->diskPath_ = real;
        std::free(real);
    }
    std::mt19937 gen(fillerSeed ? *fillerSeed : std::random_device{}());
    std::array<uint8_t, kFillerSize> filler{};
    for (uint8_t& b : filler) b = kFiller[gen() % kFiller.size()];
    f->loaded_ = f->writeImage(&filler);
    return f;
}

std::unique_ptr<EmployeeFile> EmployeeFile::open(std::string_view name, Access access) {
    std::unique_ptr<EmployeeFile> f(new EmployeeFile(name));
    f->access_ = access;
    f->readAll();
    return f;
}

void EmployeeFile::readAll() {
    // Non-blocking only while opening: a name that turns out to be a pipe must not hang the desk.
    int fd = ::open(fileName_.c_str(), (access_ == Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(stError, errno);
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(stError, errno);
    if (!S_ISREG(st.st_mode)) return fail(stError, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (char* real = ::realpath(fileName_.c_str(), nullptr)) {
        diskPath_ = real;
        std::free(real);
    }

    uint8_t sig[kSignatureSize + 3 + 4];
    if (!readFull(fd, sig, sizeof sig)) return fail(stReadError, errno);
    if (std::memcmp(sig, EmployeeFileSignature().data(), kSignatureSize) != 0 ||
        std::memcmp(sig + kSignatureSize + 3, kMagic.data(), kMagic.size()) != 0)
        return fail(stBadSignature, 0);

    if (::lseek(fd, static_cast<off_t>(kHeadAreaSize), SEEK_SET) < 0) return fail(stReadError, errno);
    uint8_t head[6];
    if (!readFull(fd, head, sizeof head) || !readFull(fd, reservedA_.data(), reservedA_.size()) ||
        !readFull(fd, reservedB_.data(), reservedB_.size()) || !readFull(fd, periods_->bytes.data(), kPeriodTableSize))
        return fail(stReadError, errno);
    lastPersonnelNo = LoadI32(head);
    int16_t n = LoadI16(head + 4);
    // A negative count is no database this program wrote; reading it as empty would let the next
    // save throw the employees away.
    if (n < 0) return fail(stReadError, 0);

    try {
        items_.reserve(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return fail(stNoMemory, ENOMEM);
    }
    if (n == 0) {
        loaded_ = true;
        return;
    }
    block_ = static_cast<EmployeeRecord*>(::operator new(sizeof(EmployeeRecord) * static_cast<std::size_t>(n), std::nothrow));
    if (!block_) return fail(stNoMemory, ENOMEM);
    blockCount_ = static_cast<std::size_t>(n);

    // Employees are read straight into their records, a batch at a time.
    constexpr int kBatch = 512;
    iovec iov[kBatch];
    for (int first = 0; first < n; first += kBatch) {
        int k = std::min(kBatch, n - first);
        for (int i = 0; i < k; ++i) {
            auto* e = new (block_ + first + i) EmployeeRecord(EmployeeRecord::UnreadTag{});
            iov[i] = {e->storedBytes(), kStoredSize};
        }
        std::size_t got = readVector(fd, iov, k);
        int err = errno;
        int whole = static_cast<int>(got / kStoredSize);
        for (int i = 0; i < whole; ++i) {
            EmployeeRecord* e = block_ + first + i;
            computeEmployee(*e);
            items_.push_back(e);
        }
        for (int i = whole; i < k; ++i) std::destroy_at(block_ + first + i);
        if (whole < k) return fail(stReadError, err);
    }
    loaded_ = true;
}

bool EmployeeFile::writeImage(const std::array<uint8_t, kFillerSize>* filler) {
    SafeSave out;
    auto abandon = [&] {
        fail(stWriteError, out.error());
        return false;
    };
    // A new database replaces whatever stood under the name, a read-only file too; a save keeps
    // the file's owner and bits.
    if (!out.begin(diskPath_, filler ? SafeSave::Target::Fresh : SafeSave::Target::Replace)) return abandon();
    if (filler) {
        out.append(EmployeeFileSignature());
        out.append(kTextEnd.data(), kTextEnd.size());
        out.append(kMagic.data(), kMagic.size());
        out.append(filler->data(), filler->size());
        // Byte 127 is never written: in a new file it reads as 0.
        const uint8_t zero = 0;
        out.append(&zero, 1);
        reservedA_.fill(0);
        reservedB_.fill(0);
        periods_->bytes.fill(0);
    } else {
        // The head area, byte 127 included, is the old file's: a save rewrites from 128.
        uint8_t head[kHeadAreaSize]{};
        ssize_t got = ::pread(fd_, head, sizeof head, 0);
        if (got != static_cast<ssize_t>(sizeof head)) {
            fail(stWriteError, got < 0 ? errno : EIO);
            return false;
        }
        out.append(head, sizeof head);
    }

    uint8_t fixed[6];
    StoreI32(fixed, lastPersonnelNo);
    StoreI16(fixed + 4, static_cast<int16_t>(items_.size()));
    out.append(fixed, sizeof fixed);
    out.append(reservedA_.data(), reservedA_.size());
    out.append(reservedB_.data(), reservedB_.size());
    out.append(periods_->bytes.data(), kPeriodTableSize);
    for (const auto& e : items_) out.append(e->storedBytes(), kStoredSize);
    // Past the new end the old file's bytes stay, as a rewrite that never shortens leaves them.
    if (!filler) out.copyTail(fd_, out.size());

    bool ok = out.commit();
    if (out.renamed()) {
        // The new file is in place; the descriptor kept open now stands for it. Should only the
        // directory's sync have failed, the status still tells the caller, who keeps the
        // changes marked and saves again.
        if (fd_ >= 0) ::close(fd_);
        fd_ = out.takeFd();
    }
    return ok ? true : abandon();
}

void EmployeeFile::save() {
    if (!loaded_ || access_ != Access::ReadWrite || fd_ < 0) return fail(stWriteError, EBADF);
    writeImage(nullptr);
}

bool EmployeeFile::streamOk() {
    if (status_ == stOk) return true;
    status_ = stOk;
    errno_ = 0;
    return false;
}

EmployeeRecord* EmployeeFile::at(int index) {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}
const EmployeeRecord* EmployeeFile::at(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

void EmployeeFile::destroy(EmployeeRecord* record) {
    std::less<const EmployeeRecord*> before;
    if (!before(record, block_) && before(record, block_ + blockCount_))
        std::destroy_at(record);  // its memory goes with the block
    else
        delete record;
}

bool EmployeeFile::insert(std::unique_ptr<EmployeeRecord> record) {
    if (!record || count() >= kMaxEmployees) return false;
    lastPersonnelNo = static_cast<int32_t>(static_cast<uint32_t>(lastPersonnelNo) + 1u);
    record->setPersonnelNo(lastPersonnelNo);
    items_.push_back(record.get());
    record.release();
    return true;
}

int EmployeeFile::indexOfName(std::string_view name) const {
    for (int i = count() - 1; i >= 0; --i)
        if (items_[static_cast<std::size_t>(i)]->fullName().view() == name) return i;
    return -1;
}

void EmployeeFile::removeAndDestroy(int index) {
    if (index < 0 || index >= count()) return;
    destroy(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
}

void EmployeeFile::fileNameForDesktop(std::string& stream) const {
    std::size_t n = fileName_.size() < 255 ? fileName_.size() : 255;
    stream.push_back(static_cast<char>(n));
    stream.append(fileName_, 0, n);
}

void EmployeeFile::close() {
    fileName_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    for (EmployeeRecord* e : items_) destroy(e);
    items_.clear();
    ::operator delete(block_);
    block_ = nullptr;
    blockCount_ = 0;
    loaded_ = false;
}

HireResult hireByName(EmployeeFile& file, std::string_view typedText) {
    HireResult r;
    ShortString name(typedText);
    PackBlanks(name);
    LatinLookStr(name);
    r.name = name;
    if (name.empty()) return r;
    if (file.indexOfName(ShortString(name.view(), kFullNameMax).view()) >= 0) {
        r.outcome = HireResult::Duplicate;
        return r;
    }
    auto e = std::make_unique<EmployeeRecord>();
    e->setFullName(name.view());
    if (!file.insert(std::move(e))) {
        r.outcome = HireResult::Full;
        return r;
    }
    file.modified = true;
    r.outcome = HireResult::Hired;
    r.index = file.count() - 1;
    return r;
}

}  // namespace payroll
