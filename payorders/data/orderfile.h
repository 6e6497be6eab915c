// The list file of payment orders (.PLA) and the open list file of a list window.
//
// Layout, all numbers little-endian:
//   0    27  signature "DOR список полатежных поруч", cp866, no length byte
//   27    3  0D 0A 1A (not compared when reading)
//   30    4  magic 72 EC DA 35
//   34    2  count N of orders, Int16
//   36    2  capacity of the list when written, Int16 (N or more)
//   38    2  growth step, Int16 (20)
//   40    …  N order records, in list order
//   …     1  duplicates (1)
//   …     1  sort key 0-4
//   …     4  next number, Int32
// Bytes after the next number are left from an earlier, longer content and ignored by the
// readers of this layout. Today's requisites follow the next number as a block of their own,
// which those readers pass over:
//   0  13  signature "DOR реквизиты", cp866
//   13  2  version, Uint16 (1)
//   15  4  length L of what follows the checksum, Uint32
//   19  4  CRC-32 of the list's bytes from the count to the next number: the orders it belongs to
//   23  L  count, Uint16 (the list's N); then per order, in list order, a Uint16 length and the
//          record: payer account, БИК, ИНН, КПП, correspondent account, the same for the
//          recipient (each a length byte and its digits), payment code, priority (a byte),
//          payment kind. A later version may add to a record's end; this reader skips it.
// A writer of the old layout rewrites the orders and leaves the block behind: the checksum no
// longer matches and the block is ignored, with a message. A list without requisites is
// written without the block, as it always was.
//
// Order record:
//   0  1  marked        1  4  number       5  6  amount (6-byte real)
//   11 4  date: day-1, month-1, year as Uint16
//   15 16 payer code, second number, bank code, account number (four Int32)
//   31 …  payer name, city, bank: each a length byte and the characters (note the order)
//   …  16 recipient's four numbers      …  recipient name, city, bank
//   …  2+n purpose: Uint16 length n, then n bytes
//
// A new list file is the 34-byte head and 00 00 00 00 14 00 01 00 01 00 00 00: 46 bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/fileguard.h"
#include "core/iostatus.h"
#include "payorders/data/paymentorder.h"

namespace orders {

// ---- the format, on bytes ----
// The reader of one list file image, sequential like the stream it stands for. A read past the
// end gives zeros and sets IoStatus::ReadError; once the status is not Ok nothing more is read.
class OrderReader {
public:
    // The source fills a buffer and returns how many bytes it gave (0 at the end or on error).
    using Source = std::function<std::size_t(char* buf, std::size_t n)>;
    explicit OrderReader(std::string_view bytes);
    explicit OrderReader(Source source);

    core::IoStatus status() const { return status_; }
    void setStatus(core::IoStatus s) { status_ = s; }
    bool read(void* dst, std::size_t n);
    uint8_t u8();
    int16_t i16();
    uint16_t u16();
    int32_t i32();
    std::string text();  // length byte and characters
    // Reads what there is, up to n bytes, without an error at the end; returns how many.
    std::size_t readUpTo(void* dst, std::size_t n);
    // A CRC-32 of every byte read from now on.
    void startChecksum() {
        crcOn_ = true;
        crc_ = 0;
    }
    void stopChecksum() { crcOn_ = false; }
    uint32_t checksum() const { return crc_; }

private:
    bool fill();
    bool readPlain(void* dst, std::size_t n);
    Source source_;
    std::string buffer_;
    std::size_t pos_ = 0;
    core::IoStatus status_ = core::IoStatus::Ok;
    bool crcOn_ = false;
    uint32_t crc_ = 0;
};

// The CRC-32 (the polynomial of zip and PNG) of bytes, continued from `crc` of those before.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

extern const std::string_view kRequisitesSignature;  // the 13 characters

// What became of the block of today's requisites when a list was read.
enum class RequisitesBlock : uint8_t {
    None,     // the file has none
    Read,     // read, and the orders' requisites set from it
    Stale,    // its checksum is not the orders': a writer of the old layout saved them since
    Damaged,  // its own bytes are broken (short, a wrong count, a record past its length)
};
extern const std::string_view kOrderFileSignature;  // the 27 characters

void WriteSignature(std::string& out);
bool CheckSignature(OrderReader& in);
void WriteOrder(std::string& out, const PaymentOrder& order);
// Nothing when the status is not Ok afterwards (a short file, or no memory for the order).
std::unique_ptr<PaymentOrder> ReadOrder(OrderReader& in);
void WriteOrderList(std::string& out, const OrderList& list);
// The same bytes a piece at a time (the head, each order, the tail), so that no more than one
// order is built in memory; stops when `put` returns false, and returns what `put` last did.
bool WriteOrderList(const OrderList& list, const std::function<bool(std::string_view)>& put);
// Only the list's bytes, without the block after them.
bool WriteListBytes(const OrderList& list, const std::function<bool(std::string_view)>& put);
// The list as read; its status in `in`. A list that could not be read whole is not returned.
// Today's requisites are read from the block after it, when there is one; `block` says how.
std::unique_ptr<OrderList> ReadOrderList(OrderReader& in, RequisitesBlock* block = nullptr);
// The block for a list, when it needs one (see needsRequisitesBlock); `listCrc` is Crc32 of the
// list's bytes from the count to the next number.
std::string EncodeRequisitesBlock(const OrderList& list, uint32_t listCrc);

// The whole file image of a list: the signature and the list.
std::string OrderFileImage(const OrderList& list);
// Reads a whole image; the status says why when nothing is returned.
std::unique_ptr<OrderList> ParseOrderFile(std::string_view bytes, core::IoStatus* status = nullptr,
                                          RequisitesBlock* block = nullptr);
// The same, read from the file open as `fd` where it stands, a piece at a time.
std::unique_ptr<OrderList> ReadOrderFileFrom(int fd, core::IoStatus* status = nullptr,
                                             RequisitesBlock* block = nullptr);

// ---- the open list file ----
enum class Answer { Yes, No, Cancel };

// What an open list file tells the user or asks: the case and the values its words need. The
// desk words it for a message box, paytool for a line of its own (desk/filetexts.h).
enum class ListNotice : uint8_t {
    NotFound,  // asks: no file has the name; create one? (Yes creates it)
    CannotCreate,
    LoadError,  // `name` is the rescue copy's when the copy taken cannot be read
    WriteError,
    RequisitesIgnored,  // the block of today's requisites was ignored (Stale or Damaged)
    SaveChanges,        // asks: the list was changed; save it? (Cancel keeps the window)
    ReadOnlySave,       // a save refused: the file is open for reading only
    HeldElsewhere,      // asks: another desk (`holder`) writes it; open it for reading only?
    PlantedRescueCopy,  // the rescue copy's name is taken; `place` is where it goes instead
    RescueCopyFound,    // asks: open the newer rescue copy?
};
struct OrderFileNotice {
    ListNotice what;
    std::string name;         // the file's name as the desk shows it, cp866
    core::LockHolder holder;  // HeldElsewhere: who writes the file, when it can be told
    std::string place;        // PlantedRescueCopy: the copy's other place, file system bytes; may be empty
};

// How an open list file asks its questions and reports its errors: the desk shows them in
// message boxes, paytool and tests answer them.
struct OrderFileUi {
    std::function<Answer(const OrderFileNotice&)> confirm;  // Yes, No, Cancel
    std::function<void(const OrderFileNotice&)> error;      // one button, Cancel
    // Memory ran short in a save: the desk's out-of-memory message (the write error without it).
    std::function<void()> noMemory;
};

class OrderFile {
public:
    OrderFile() = default;
    ~OrderFile();
    OrderFile(const OrderFile&) = delete;
    OrderFile& operator=(const OrderFile&) = delete;

    // Opens the file for reading and writing and keeps it open, with its write lock; reads its
    // list. A file another desk holds the lock of is offered for reading only (declined: no
    // list); the lock holder removes the leftovers of unfinished saves beside the file. A file
    // the user may read but not write (its bits, a read-only medium) is opened for reading
    // only: its list shows, and every save is refused with a message. Only a file that does not exist gets the
    // question whether to create it: any other failure (no permission to read, a directory)
    // leaves the file as it is and ends without a list, as a damaged file does. Returns whether
    // a list is present; the window shows the load error otherwise.
    bool open(const std::string& path, const OrderFileUi& ui);

    // Writes the whole list. The new image (the signature, the list, and whatever the old file
    // held past the new end, as a rewrite in place would leave it) goes through the crash-safe
    // save (core/safesave.h), so a save that stops half way leaves the old file whole. Failure
    // shows the write error and leaves the list changed.
    bool save(const OrderFileUi& ui);

    // Whether the window may close: asks to save a changed list.
    bool mayClose(const OrderFileUi& ui);

    // On the way out after a hang-up or an end signal: a changed list goes into its rescue
    // copy beside the file (core/fileguard.h), the file untouched. No questions, no messages.
    // Opening a file whose rescue copy is newer offers the copy; taken, it is the list, marked
    // changed; refused or taken, the next successful save removes it.
    void saveRescueCopy();

    // Releases the list and closes the file.
    void close();

    const std::string& path() const { return path_; }
    // Whether `path` leads to the file this list is open on: the same file by device and inode,
    // whatever name or link leads to it. False while no file is open.
    bool isOpenOn(const std::string& path) const;
    // The name as the desk shows it, cp866.
    std::string displayName() const;
    core::IoStatus status() const { return status_; }
    // The system's error number behind a failed status (0 when there is none).
    int errorInfo() const { return errno_; }
    // What the open found of today's requisites.
    RequisitesBlock requisitesBlock() const { return block_; }
    // Opened for reading only: saves are refused, changes stay in memory.
    bool readOnly() const { return readOnly_; }
    // Read only because another desk holds the file's write lock (core/fileguard.h).
    bool heldElsewhere() const { return heldElsewhere_; }
    bool hasList() const { return list_ != nullptr; }
    OrderList* list() { return list_.get(); }
    const OrderList* list() const { return list_.get(); }

private:
    OrderFileNotice notice(ListNotice what) const;  // of this file, by its shown name
    bool openOrCreate(const std::string& path, const OrderFileUi& ui);
    bool create(const OrderFileUi& ui);
    bool readList();
    bool failForMemory(const OrderFileUi& ui);
    // Takes the write lock, or asks whether to read a file another desk writes; false when the
    // user declines.
    bool takeWriteLock(const OrderFileUi& ui);
    void takeRescueCopy(const OrderFileUi& ui);

    std::string path_;
    std::string realPath_;  // the file the name led to at the open: saves, rescue copy, leftovers
    int fd_ = -1;
    core::IoStatus status_ = core::IoStatus::Ok;
    int errno_ = 0;
    bool readOnly_ = false;
    bool heldElsewhere_ = false;
    bool locked_ = false;  // this file's description holds the write lock
    RequisitesBlock block_ = RequisitesBlock::None;
    std::unique_ptr<OrderList> list_;
};

}  // namespace orders
