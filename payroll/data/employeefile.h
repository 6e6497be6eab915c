// The employee data file: one department's database, and the object that owns it while it is
// open (its employees, the personnel-number counter, the period table and the reserved blocks).
//
// File layout (little-endian, offsets from the start of the file):
//       0     27  signature "KVT 1.O Данные сотрудников " in cp866, no length byte
//                 (the sixth and seventh characters are a full stop and the Latin letter O)
//      27      3  0D 0A 1A, so that a text viewer stops here; readers do not compare them
//      30      4  magic FB 98 C7 A0
//      34     93  filler, each byte drawn from B9 BA BB BC C8 C9 C9 CB CC CD CE
//     127      1  never written by a save; readers ignore it
//     128      4  Int32 lastPersonnelNo, the last personnel number handed out
//     132      2  Int16 N, the employee count
//     134    150  reserved block A: the year block of the period table (periodtable.h), the
//                 file's year, its closed months and the deductions' end balances; zero in a
//                 file no month was closed in
//     284     66  reserved block B, carried unchanged
//     350  12833  the period table (periodtable.h)
//   13183  813·N  the stored parts of the N employees (employeerecord.h), in register order
// Bytes after the last employee may exist (a save never shortens the file); readers ignore them.
//
// Reading: the head (to offset 13183) is read first; the employees are then read and computed
// in slices, each on a thread of its own that reads its part of the file with pread, into the
// records' place, and computes those records. The register keeps file order. A file that ends
// early or fails to read leaves the records before the first failure in file order, and the
// status and error number one thread reading from the start would have met there, whichever
// slice meets it.
//
// A save produces exactly the image an in-place rewrite from offset 128 would leave (the first
// 128 bytes and any bytes past the new end are the old file's), but never in place: it goes
// through the crash-safe save (core/safesave.h), so a save that stops half way (a full disk, an
// I/O error, a crash) leaves the old file whole.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fileguard.h"
#include "core/iostatus.h"
#include "payroll/data/employeerecord.h"
#include "payroll/data/periodtable.h"

namespace core {
class SafeSave;
}

namespace payroll {

inline constexpr std::size_t kHeadAreaSize = 128;
inline constexpr std::size_t kFillerOffset = 34, kFillerSize = 93;
inline constexpr std::size_t kReservedASize = 150;
inline constexpr std::size_t kReservedBSize = 66;
inline constexpr std::size_t kDataStart = 13183;  // where the first employee begins
// The count is an Int16 in the file: a database holds at most this many employees.
inline constexpr int kMaxEmployees = 32767;

std::string_view EmployeeFileSignature();  // the 27 cp866 bytes

// ---- slices of an open ----
// A thread is started for a run of employees only when it has at least this many: below that,
// starting it costs more than it saves, and a small department stays on one thread.
inline constexpr int kEmployeesPerThread = 1024;
// The threads an open uses when not told: one per processor this process may run on.
unsigned DefaultOpenThreads();

struct EmployeeSlice {
    int first = 0;  // index of its first employee
    int count = 0;
};
// `count` employees cut into consecutive slices of nearly equal size, one per thread: at most
// `threads` of them (0: DefaultOpenThreads()), and no more than count / kEmployeesPerThread, but
// always one at least. The slices cover 0 … count − 1 in order.
std::vector<EmployeeSlice> PlanSlices(int count, unsigned threads = 0);
// Runs work(0) … work(count − 1), each on a thread of its own but the first, which the calling
// thread takes (as it takes any the system refuses a thread for); all have ended on return.
void RunOnSlices(std::size_t count, const std::function<void(std::size_t)>& work);

class EmployeeFile {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Makes a new, empty database file, replacing a file of that name (a read-only one too).
    // The object comes back (null only without the memory for it); its status tells whether
    // the file was made.
    // The filler (offsets 34-126) is drawn afresh from std::random_device for every new file,
    // unless `fillerSeed` is given: then byte k of it is the table's entry number n mod 11,
    // n being the k-th output of std::mt19937 seeded with it, so the same seed makes the same
    // file everywhere (the demo files are made that way). Readers never look at the filler.
    static std::unique_ptr<EmployeeFile> create(std::string_view name,
                                                std::optional<uint32_t> fillerSeed = std::nullopt);
    // Opens and reads an existing file; the status tells success (NoMemory when memory ran
    // short). With ReadOnly the file is only read (paytool) and every save is refused. With
    // ReadWrite it takes the file's write lock (and removes the leftovers of unfinished saves
    // beside it); a file another desk holds the lock of, or one the user may read but not
    // write, is opened for reading only (readOnly() and heldElsewhere() tell). `threads` bounds
    // the threads the reading and computing run on (PlanSlices; 0: one per processor). Every
    // thread has ended when open returns, and the result is the same byte for byte with any
    // number of them. Null only when there was not even the memory for the object.
    static std::unique_ptr<EmployeeFile> open(std::string_view name, Access access = Access::ReadWrite,
                                              unsigned threads = 0);

    ~EmployeeFile();
    EmployeeFile(const EmployeeFile&) = delete;
    EmployeeFile& operator=(const EmployeeFile&) = delete;

    // Writes the whole database (see the head of this file). A database whose file could not be
    // opened or read is never written: the save is refused with WriteError. `beforeCommit`,
    // when given, runs once the new image is written and before it takes the file's place; its
    // false abandons the save (IoStatus::WriteError, EIO), the old file as it was.
    void save(const std::function<bool()>& beforeCommit = {});

    core::IoStatus status() const { return status_; }
    // The system's error number behind a failed status (0 when there is none).
    int errorInfo() const { return errno_; }
    // True when the status is no error; otherwise resets it (so that a later save may try
    // again) and returns false.
    bool streamOk();
    // True when the file was read (or made) whole; only such a database is ever saved.
    bool loaded() const { return loaded_; }
    // Opened for reading only: every save is refused, changes stay in memory.
    bool readOnly() const { return access_ == Access::ReadOnly; }
    // Opened with ReadWrite, but another desk holds the file's write lock (core/fileguard.h):
    // read only, and the desk asks whether the user wants it so. The holder as the question
    // shows it (may be empty).
    bool heldElsewhere() const { return heldElsewhere_; }
    const core::LockHolder& lockHolder() const { return lockHolder_; }
    // Whether this object has the file that `path` names open (whatever the name or link).
    bool isOpenOn(const std::string& path) const;

    // ---- the register ----
    int count() const { return static_cast<int>(items_.size()); }
    // Null for an index outside 0 … count − 1.
    EmployeeRecord* at(int index);
    const EmployeeRecord* at(int index) const;
    // Hands out the next personnel number and appends the employee. False (nothing changed)
    // when the database already holds kMaxEmployees.
    bool insert(std::unique_ptr<EmployeeRecord> record);
    // The index of the last employee whose full name equals `name` byte for byte, or -1.
    int indexOfName(std::string_view name) const;
    void removeAndDestroy(int index);

    const std::string& fileName() const { return fileName_; }
    // Appends the file name as a length-prefixed string (cut at 255 bytes) for the desktop file.
    void fileNameForDesktop(std::string& stream) const;
    // Releases the name, closes the file and destroys all employees. Writes nothing.
    void close();

    // On the way out after a hang-up or an end signal: a changed database goes into its rescue
    // copy beside the file (core/fileguard.h), the file untouched. No status, no questions.
    void saveRescueCopy();
    // Whether a rescue copy newer than the file lies beside it (never for a file another desk
    // writes: the copy is that desk's).
    bool rescueCopyIsNewer() const;
    // Takes the rescue copy's content in place of the file's, marked changed; false (nothing
    // changed) when the copy cannot be read. The next successful save removes the copy.
    bool takeRescueCopy();

    // The file the saves replace (a symbolic link resolved).
    const std::string& diskPath() const { return diskPath_; }
    // Keeps the file as it stands on disk under `path` as well, read only, for the month's
    // close (monthclose.h): a second name for the same file where the file system allows it
    // (the next save puts a new file under the database's name and leaves this one with the
    // old content; the copy turns read-only once that save is done), else a copy of its bytes
    // through the crash-safe save. Never over an existing file. False (and the errno) with
    // nothing left behind.
    bool keepArchiveCopy(const std::string& path, int& err);
    // The same copy made from what memory holds instead (the database as a save would write it,
    // without the old file's bytes past its end): `image` taken now, while the records are as
    // they are, and written by WriteArchiveCopy, which may run on another thread.
    bool takeImage(std::vector<uint8_t>& image) const;
    bool writeArchiveCopy(const std::string& path, const std::vector<uint8_t>& image, int& err) const;
    // The employees' stored parts put back from such an image (and computed again).
    void restoreEmployees(const std::vector<uint8_t>& image);

    bool modified = false;
    int32_t lastPersonnelNo = 0;
    PeriodTable& periodTable() { return *periods_; }
    const PeriodTable& periodTable() const { return *periods_; }
    // The reserved blocks of this file, carried unchanged through its saves.
    const std::array<uint8_t, kReservedASize>& reservedA() const { return periods_->yearBlock; }
    const std::array<uint8_t, kReservedBSize>& reservedB() const { return reservedB_; }

private:
    explicit EmployeeFile(std::string_view name);
    void readAll(unsigned threads);
    void readEmployees(int n, unsigned threads);
    // With `filler` a new file (its head area made here); without it a save of the open one.
    bool writeImage(const std::array<uint8_t, kFillerSize>* filler, const std::function<bool()>& beforeCommit = {});
    // Appends the image (the new file's head with `filler`, else the old file's) and, with
    // `withTail`, the old file's bytes past the new end.
    bool putImage(core::SafeSave& out, const std::array<uint8_t, kFillerSize>* filler, bool withTail);
    void fail(core::IoStatus status, int err);
    void sealArchiveCopy();
    // A copy beside the file through the crash-safe save, never over an existing file, with the
    // file's owner and its bits less the write bits; `fill` writes its content.
    bool writeSealedCopy(const std::string& path, const std::function<bool(core::SafeSave&)>& fill, int& err) const;
    void destroy(EmployeeRecord* record);

    // The employees in register order. Those read from the file live in one block allocated
    // for all of them (read straight from the file into place); those hired since were
    // allocated one by one. The file owns both kinds.
    std::vector<EmployeeRecord*> items_;
    EmployeeRecord* block_ = nullptr;
    std::size_t blockCount_ = 0;
    std::string fileName_;
    std::string diskPath_;       // the file a save replaces (a symbolic link resolved)
    std::string sealAfterSave_;  // an archive copy sharing the file, made read-only by the next save
    int fd_ = -1;
    Access access_ = Access::ReadWrite;
    bool locked_ = false;  // the file's description holds the write lock
    bool heldElsewhere_ = false;
    core::LockHolder lockHolder_;
    core::IoStatus status_ = core::IoStatus::Ok;
    int errno_ = 0;
    bool loaded_ = false;
    std::unique_ptr<PeriodTable> periods_ = std::make_unique<PeriodTable>();
    std::array<uint8_t, kReservedBSize> reservedB_{};
};

// Steps of hiring after the name dialog: the typed text is normalised (blanks packed, Cyrillic
// look-alikes turned Latin), an empty result adds nothing, a name already in the department is
// refused, and otherwise a new all-zero employee with the name cut to 50 characters is appended.
struct HireResult {
    enum Outcome { Hired, EmptyName, Duplicate, Full } outcome = EmptyName;
    core::ShortString name;  // the normalised name (for the duplicate message)
    int index = -1;          // the new employee's index when hired
};
HireResult HireByName(EmployeeFile& file, std::string_view typedText);

}  // namespace payroll
