#include "payroll/data/employeefile.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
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
#include <system_error>
#include <thread>
#include <type_traits>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/fileguard.h"
#include "core/safesave.h"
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
bool ReadFull(int fd, void* data, std::size_t size) {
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

// Fills the buffers in order from `offset`; returns the bytes read, less than the total at the
// end of the file (`err` 0) or on an error (`err` its number).
std::size_t PreadVector(int fd, iovec* iov, int count, off_t offset, int& err) {
    std::size_t total = 0;
    err = 0;
    while (count > 0) {
        ssize_t n = ::preadv(fd, iov, count, offset + static_cast<off_t>(total));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : 0;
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

// The block the records of a read file live in. A large one is mapped on its own, from a 2 MB
// boundary, and marked for huge pages where the system has them (transparent huge pages in the
// "madvise" mode): on first touch, one fault per 4 KB page of a large department costs more than
// reading its file. The block's end past the last whole 2 MB stays in small pages, so it takes no
// more memory than its size. A small block comes from the heap.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedBlock = 2 * kHugePage;

void* AllocateBlock(std::size_t bytes) {
    if (bytes < kMappedBlock) return ::operator new(bytes, std::nothrow);
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = (bytes + page - 1) / page * page;
    void* p = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    auto* raw = static_cast<uint8_t*>(p);
    auto* start = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + kHugePage - 1) & ~(kHugePage - 1));
    const auto head = static_cast<std::size_t>(start - raw);
    if (head > 0) ::munmap(raw, head);
    if (head < kHugePage) ::munmap(start + length, kHugePage - head);
    ::madvise(start, length, MADV_HUGEPAGE);  // a hint: without huge pages the block works the same
    return start;
}

void FreeBlock(void* block, std::size_t bytes) {
    if (!block) return;
    if (bytes < kMappedBlock) return ::operator delete(block);
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    ::munmap(block, (bytes + page - 1) / page * page);
}

// What one slice of an open came to: its first `whole` employees read and computed; when that
// is fewer than the slice holds, the reading stopped there, with `err` (0: the file ended).
struct SliceOutcome {
    int whole = 0;
    bool stopped = false;
    int err = 0;
};

// Reads the employees of one slice straight into their records, a batch at a time, and computes
// each batch while it is still in the cache.
void ReadSlice(int fd, EmployeeRecord* records, EmployeeSlice slice, SliceOutcome& out) {
    constexpr int kBatch = 256;
    iovec iov[kBatch];
    for (int done = 0; done < slice.count; done += kBatch) {
        const int k = std::min(kBatch, slice.count - done);
        EmployeeRecord* batch = records + slice.first + done;
        for (int i = 0; i < k; ++i) {
            auto* e = new (batch + i) EmployeeRecord(EmployeeRecord::UnreadTag{});
            iov[i] = {e->storedBytes(), kStoredSize};
        }
        const auto at = static_cast<off_t>(kDataStart + kStoredSize * static_cast<std::size_t>(slice.first + done));
        int err = 0;
        const std::size_t got = PreadVector(fd, iov, k, at, err);
        const int whole = static_cast<int>(got / kStoredSize);
        for (int i = 0; i < whole; ++i) ComputeEmployee(batch[i]);
        out.whole += whole;
        if (whole < k) {
            out.stopped = true;
            out.err = err;
            return;
        }
    }
}

}  // namespace

unsigned DefaultOpenThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<EmployeeSlice> PlanSlices(int count, unsigned threads) {
    if (threads == 0) threads = DefaultOpenThreads();
    count = std::max(count, 0);
    const auto byCount = static_cast<unsigned>(count / kEmployeesPerThread);
    const int k = static_cast<int>(std::max(1u, std::min(byCount, threads)));
    std::vector<EmployeeSlice> slices;
    slices.reserve(static_cast<std::size_t>(k));
    // The first count % k slices take one employee more.
    const int base = count / k, extra = count % k;
    for (int i = 0, first = 0; i < k; ++i) {
        const int n = base + (i < extra ? 1 : 0);
        slices.push_back({first, n});
        first += n;
    }
    return slices;
}

std::string_view EmployeeFileSignature() { return "KVT 1.O Данные сотрудников "_cp; }

EmployeeFile::EmployeeFile(std::string_view name) : fileName_(name), diskPath_(name) {}

EmployeeFile::~EmployeeFile() { close(); }

void EmployeeFile::fail(core::IoStatus status, int err) {
    status_ = status;
    errno_ = err;
}

std::unique_ptr<EmployeeFile> EmployeeFile::create(std::string_view name, std::optional<uint32_t> fillerSeed) {
    std::unique_ptr<EmployeeFile> f;
    try {
        f.reset(new EmployeeFile(name));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    try {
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
    } catch (const std::bad_alloc&) {
        f->loaded_ = false;
        f->fail(core::IoStatus::WriteError, ENOMEM);
    }
    return f;
}

std::unique_ptr<EmployeeFile> EmployeeFile::open(std::string_view name, Access access, unsigned threads) {
    // Memory running short anywhere in the reading is the status of a short memory, never the
    // end of the program; with too little for the object itself there is no object.
    std::unique_ptr<EmployeeFile> f;
    try {
        f.reset(new EmployeeFile(name));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    f->access_ = access;
    try {
        f->readAll(threads);
    } catch (const std::bad_alloc&) {
        f->loaded_ = false;
        f->fail(core::IoStatus::NoMemory, ENOMEM);
    }
    return f;
}

void EmployeeFile::readAll(unsigned threads) {
    // Non-blocking only while opening: a name that turns out to be a pipe must not hang the desk.
    constexpr int kFlags = O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(fileName_.c_str(), (access_ == Access::ReadOnly ? O_RDONLY : O_RDWR) | kFlags);
    if (fd < 0 && access_ == Access::ReadWrite && core::IsNotWritable(errno)) {
        // A file the user may read but not write: the database shows, and saves are refused.
        fd = ::open(fileName_.c_str(), O_RDONLY | kFlags);
        if (fd >= 0) access_ = Access::ReadOnly;
    }
    if (fd < 0) return fail(core::IoStatus::OpenError, errno);
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(core::IoStatus::OpenError, errno);
    if (!S_ISREG(st.st_mode)) return fail(core::IoStatus::OpenError, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (char* real = ::realpath(fileName_.c_str(), nullptr)) {
        diskPath_ = real;
        std::free(real);
    }
    if (access_ == Access::ReadWrite) {
        switch (core::LockForWriting(fd)) {
            case core::WriteLock::Taken:
                locked_ = true;
                core::RemoveSaveLeftovers(diskPath_);
                break;
            case core::WriteLock::HeldElsewhere:
                // Another desk writes it: this one may only read it, if the user wants that.
                access_ = Access::ReadOnly;
                lockHolder_ = core::LockHolderOf(fd);
                heldElsewhere_ = true;
                break;
            case core::WriteLock::ReadersOnly:  // only readers: this desk writes it
            case core::WriteLock::Unsupported: break;
        }
    }

    uint8_t sig[kSignatureSize + 3 + 4];
    if (!ReadFull(fd, sig, sizeof sig)) return fail(core::IoStatus::ReadError, errno);
    if (std::memcmp(sig, EmployeeFileSignature().data(), kSignatureSize) != 0 ||
        std::memcmp(sig + kSignatureSize + 3, kMagic.data(), kMagic.size()) != 0)
        return fail(core::IoStatus::BadSignature, 0);

    if (::lseek(fd, static_cast<off_t>(kHeadAreaSize), SEEK_SET) < 0) return fail(core::IoStatus::ReadError, errno);
    uint8_t head[6];
    if (!ReadFull(fd, head, sizeof head) || !ReadFull(fd, periods_->yearBlock.data(), periods_->yearBlock.size()) ||
        !ReadFull(fd, reservedB_.data(), reservedB_.size()) || !ReadFull(fd, periods_->bytes.data(), kPeriodTableSize))
        return fail(core::IoStatus::ReadError, errno);
    lastPersonnelNo = core::LoadI32(head);
    int16_t n = core::LoadI16(head + 4);
    // A negative count is no database this program wrote; reading it as empty would let the next
    // save throw the employees away.
    if (n < 0) return fail(core::IoStatus::ReadError, 0);

    try {
        items_.reserve(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return fail(core::IoStatus::NoMemory, ENOMEM);
    }
    if (n == 0) {
        loaded_ = true;
        return;
    }
    block_ = static_cast<EmployeeRecord*>(AllocateBlock(sizeof(EmployeeRecord) * static_cast<std::size_t>(n)));
    if (!block_) return fail(core::IoStatus::NoMemory, ENOMEM);
    blockCount_ = static_cast<std::size_t>(n);
    readEmployees(n, threads);
}

// The records of the block are only ever constructed and overwritten: one that a failed read
// left unfinished needs no destruction.
static_assert(std::is_trivially_destructible_v<EmployeeRecord>);

void EmployeeFile::readEmployees(int n, unsigned threads) {
    const std::vector<EmployeeSlice> slices = PlanSlices(n, threads);
    std::vector<SliceOutcome> outcomes(slices.size());
    RunOnSlices(slices.size(), [&](std::size_t i) { ReadSlice(fd_, block_, slices[i], outcomes[i]); });

    for (std::size_t i = 0; i < slices.size(); ++i) {
        for (int k = 0; k < outcomes[i].whole; ++k) items_.push_back(block_ + slices[i].first + k);
        if (outcomes[i].stopped) return fail(core::IoStatus::ReadError, outcomes[i].err);
    }
    loaded_ = true;
}

void RunOnSlices(std::size_t count, const std::function<void(std::size_t)>& work) {
    // The calling thread takes the first slice itself; a thread the system refuses leaves its
    // slice to the calling thread too, after its own.
    std::vector<std::jthread> workers;
    std::vector<std::size_t> leftOver;
    workers.reserve(count);
    for (std::size_t i = 1; i < count; ++i) {
        try {
            workers.emplace_back(work, i);
        } catch (const std::system_error&) {
            leftOver.push_back(i);
        }
    }
    if (count > 0) work(0);
    for (std::size_t i : leftOver) work(i);
}  // every worker joins here

bool EmployeeFile::writeImage(const std::array<uint8_t, kFillerSize>* filler,
                              const std::function<bool()>& beforeCommit) {
    core::SafeSave out;
    auto abandon = [&] {
        fail(core::IoStatus::WriteError, out.error());
        return false;
    };
    // A new database replaces whatever stood under the name, a read-only file too; a save keeps
    // the file's owner and bits.
    if (!out.begin(diskPath_, filler ? core::SafeSave::Target::Fresh : core::SafeSave::Target::Replace))
        return abandon();
    out.keepBackup(!filler && core::KeepBackups());
    // The lock goes with the new file, taken before it has the name (also by a desk that a
    // reader's lock kept from taking it on the old one); a new database is locked from the start.
    locked_ = core::LockForWriting(out.fd()) == core::WriteLock::Taken;
    if (!putImage(out, filler, true)) return false;
    if (beforeCommit && !beforeCommit()) {
        out.abandon();
        fail(core::IoStatus::WriteError, EIO);
        return false;
    }

    bool ok = out.commit();
    if (out.renamed()) {
        // The new file is in place; the descriptor kept open now stands for it. Should only the
        // directory's sync have failed, the status still tells the caller, who keeps the
        // changes marked and saves again.
        if (fd_ >= 0) ::close(fd_);
        fd_ = out.takeFd();
    }
    if (!ok) return abandon();
    // What a rescue copy held is in the file now, or was turned down for what is.
    if (!filler) core::DropRescueCopy(diskPath_);
    sealArchiveCopy();
    return true;
}

void EmployeeFile::sealArchiveCopy() {
    if (sealAfterSave_.empty()) return;
    struct stat st {};
    if (::stat(sealAfterSave_.c_str(), &st) == 0) ::chmod(sealAfterSave_.c_str(), st.st_mode & 07555);
    sealAfterSave_.clear();
}

bool EmployeeFile::keepArchiveCopy(const std::string& path, int& err) {
    err = 0;
    if (!loaded_ || fd_ < 0) {
        err = EBADF;
        return false;
    }
    if (::link(diskPath_.c_str(), path.c_str()) == 0) {
        // The copy is the file itself until the next save gives the database a new one: only
        // then may its bits change, or the database would take them over.
        sealAfterSave_ = path;
        return true;
    }
    if (errno == EEXIST) {
        err = EEXIST;
        return false;
    }
    // No hard links here (or not across to that name): the file's bytes, copied whole.
    return writeSealedCopy(
        path, [this](core::SafeSave& out) { return out.copyTail(fd_, 0); }, err);
}

bool EmployeeFile::writeSealedCopy(const std::string& path, const std::function<bool(core::SafeSave&)>& fill,
                                   int& err) const {
    core::SafeSave out;
    struct stat st {};
    errno = 0;
    bool ok = out.begin(path, core::SafeSave::Target::New) && out.copyAttributesOf(fd_) && ::fstat(fd_, &st) == 0 &&
              fill(out) && ::fchmod(out.fd(), st.st_mode & 07555) == 0 && out.commit();
    if (!ok) {
        err = out.error() != 0 ? out.error() : (errno != 0 ? errno : EIO);
        out.abandon();
        return false;
    }
    ::close(out.takeFd());
    return true;
}

bool EmployeeFile::takeImage(std::vector<uint8_t>& image) const {
    if (!loaded_ || fd_ < 0) return false;
    try {
        image.resize(kDataStart + kStoredSize * items_.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* p = image.data();
    if (::pread(fd_, p, kHeadAreaSize, 0) != static_cast<ssize_t>(kHeadAreaSize)) return false;
    p += kHeadAreaSize;
    core::StoreI32(p, lastPersonnelNo);
    core::StoreI16(p + 4, static_cast<int16_t>(items_.size()));
    p += 6;
    std::memcpy(p, periods_->yearBlock.data(), periods_->yearBlock.size());
    p += periods_->yearBlock.size();
    std::memcpy(p, reservedB_.data(), reservedB_.size());
    p += reservedB_.size();
    std::memcpy(p, periods_->bytes.data(), kPeriodTableSize);
    p += kPeriodTableSize;
    for (const auto* e : items_) {
        std::memcpy(p, e->storedBytes(), kStoredSize);
        p += kStoredSize;
    }
    return true;
}

bool EmployeeFile::writeArchiveCopy(const std::string& path, const std::vector<uint8_t>& image, int& err) const {
    return writeSealedCopy(
        path, [&image](core::SafeSave& out) { return out.append(image.data(), image.size()); }, err);
}

void EmployeeFile::restoreEmployees(const std::vector<uint8_t>& image) {
    if (image.size() != kDataStart + kStoredSize * items_.size()) return;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        std::memcpy(items_[i]->storedBytes(), image.data() + kDataStart + kStoredSize * i, kStoredSize);
        ComputeEmployee(*items_[i]);
    }
}

bool EmployeeFile::putImage(core::SafeSave& out, const std::array<uint8_t, kFillerSize>* filler, bool withTail) {
    if (filler) {
        out.append(EmployeeFileSignature());
        out.append(kTextEnd.data(), kTextEnd.size());
        out.append(kMagic.data(), kMagic.size());
        out.append(filler->data(), filler->size());
        // Byte 127 is never written: in a new file it reads as 0.
        const uint8_t zero = 0;
        out.append(&zero, 1);
        periods_->yearBlock.fill(0);
        reservedB_.fill(0);
        periods_->bytes.fill(0);
    } else {
        // The head area, byte 127 included, is the old file's: a save rewrites from 128.
        uint8_t head[kHeadAreaSize]{};
        ssize_t got = ::pread(fd_, head, sizeof head, 0);
        if (got != static_cast<ssize_t>(sizeof head)) {
            fail(core::IoStatus::WriteError, got < 0 ? errno : EIO);
            return false;
        }
        out.append(head, sizeof head);
    }

    uint8_t fixed[6];
    core::StoreI32(fixed, lastPersonnelNo);
    core::StoreI16(fixed + 4, static_cast<int16_t>(items_.size()));
    out.append(fixed, sizeof fixed);
    out.append(periods_->yearBlock.data(), periods_->yearBlock.size());
    out.append(reservedB_.data(), reservedB_.size());
    out.append(periods_->bytes.data(), kPeriodTableSize);
    for (const auto& e : items_) out.append(e->storedBytes(), kStoredSize);
    // Past the new end the old file's bytes stay, as a rewrite that never shortens leaves them.
    if (withTail && !filler) out.copyTail(fd_, out.size());
    return true;
}

void EmployeeFile::saveRescueCopy() {
    // A desk that may not write the file (another holds it, or its bits) writes no copy either.
    if (!loaded_ || !modified || access_ != Access::ReadWrite || fd_ < 0) return;
    try {
        // The database as a save would write it, without the old file's tail: only its content
        // is wanted back.
        core::WriteRescueCopy(diskPath_, fd_, [this](core::SafeSave& out) { return putImage(out, nullptr, false); });
    } catch (const std::bad_alloc&) {
        // Nothing more can be done on the way out.
    }
}

bool EmployeeFile::rescueCopyIsNewer() const {
    return loaded_ && !heldElsewhere_ && core::RescueCopyIsNewer(diskPath_);
}

bool EmployeeFile::takeRescueCopy() {
    const std::string path = core::NewerRescueCopy(diskPath_);
    struct stat file {};
    if (path.empty() || fd_ < 0 || ::fstat(fd_, &file) != 0) return false;
    // Checked again on the open copy: still a regular file of the owner's or the user's.
    const int checked = core::OpenRescueCopy(path, file.st_uid);
    if (checked < 0) return false;
    ::close(checked);
    auto copy = open(path, Access::ReadOnly);
    if (!copy || !copy->loaded() || !copy->isOpenOn(path)) return false;
    struct stat opened {};
    if (::fstat(copy->fd_, &opened) != 0 || (opened.st_uid != file.st_uid && opened.st_uid != ::geteuid()))
        return false;
    // The copy's content in place of the file's: what the file holds goes with the copy object.
    std::swap(items_, copy->items_);
    std::swap(block_, copy->block_);
    std::swap(blockCount_, copy->blockCount_);
    std::swap(periods_, copy->periods_);
    std::swap(reservedB_, copy->reservedB_);
    lastPersonnelNo = copy->lastPersonnelNo;
    modified = true;
    return true;
}

void EmployeeFile::save(const std::function<bool()>& beforeCommit) {
    if (!loaded_ || access_ != Access::ReadWrite || fd_ < 0) return fail(core::IoStatus::WriteError, EBADF);
    // The save needs one buffer and one piece of the old tail; should even that be missing, the
    // save fails with ENOMEM and the old file stays.
    try {
        writeImage(nullptr, beforeCommit);
    } catch (const std::bad_alloc&) {
        fail(core::IoStatus::WriteError, ENOMEM);
    }
}

bool EmployeeFile::streamOk() {
    if (status_ == core::IoStatus::Ok) return true;
    status_ = core::IoStatus::Ok;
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
    else delete record;
}

bool EmployeeFile::insert(std::unique_ptr<EmployeeRecord> record) {
    if (!record || count() >= kMaxEmployees) return false;
    lastPersonnelNo = static_cast<int32_t>(static_cast<uint32_t>(lastPersonnelNo) + 1u);
    record->setPersonnelNo(lastPersonnelNo);
    items_.push_back(record.get());
    (void)record.release();  // the list owns it now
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

bool EmployeeFile::isOpenOn(const std::string& path) const {
    struct stat mine {
    }, other{};
    if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::stat(path.c_str(), &other) != 0) return false;
    return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

void EmployeeFile::fileNameForDesktop(std::string& stream) const {
    std::size_t n = fileName_.size() < 255 ? fileName_.size() : 255;
    stream.push_back(static_cast<char>(n));
    stream.append(fileName_, 0, n);
}

void EmployeeFile::close() {
    fileName_.clear();
    // Closing the description ends its lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    locked_ = false;
    for (EmployeeRecord* e : items_) destroy(e);
    items_.clear();
    FreeBlock(block_, sizeof(EmployeeRecord) * blockCount_);
    block_ = nullptr;
    blockCount_ = 0;
    loaded_ = false;
}

HireResult HireByName(EmployeeFile& file, std::string_view typedText) {
    HireResult r;
    core::ShortString name(typedText);
    core::PackBlanks(name);
    core::LatinLookStr(name);
    r.name = name;
    if (name.empty()) return r;
    // A blank before or after a name does not make it another one ("Пак Виктор Сергеевич " is
    // "Пак Виктор Сергеевич"): the stored 50 characters are compared without their outer blanks.
    core::ShortString wanted(name.view(), kFullNameMax);
    core::TrimBlanks(wanted);
    for (int i = 0; i < file.count(); ++i) {
        core::ShortString other = file.at(i)->fullName();
        core::TrimBlanks(other);
        if (other.view() == wanted.view()) {
            // The message names the one who works here, as the list shows them.
            r.name = file.at(i)->fullName();
            r.outcome = HireResult::Duplicate;
            return r;
        }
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
