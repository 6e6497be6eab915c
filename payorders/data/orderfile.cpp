#include "payorders/data/orderfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "core/cp866.h"
#include "core/fileguard.h"
#include "core/lebytes.h"
#include "core/safesave.h"

namespace orders {

const std::string_view kOrderFileSignature = "DOR список полатежных поруч"_cp;
const std::string_view kRequisitesSignature = "DOR реквизиты"_cp;

namespace {

constexpr uint8_t kMagic[4] = {0x72, 0xEC, 0xDA, 0x35};
constexpr uint8_t kTextStop[3] = {0x0D, 0x0A, 0x1A};
constexpr std::size_t kShortTextMax = 255;
constexpr std::size_t kPurposeMax = 65535;
constexpr std::size_t kSourceChunk = 64 * 1024;
constexpr uint16_t kRequisitesVersion = 1;
// The longest block the largest list can have: 32767 orders of 11 texts at most 255 bytes and
// their lengths, priority and count.
constexpr uint32_t kRequisitesMax = 32767u * (2 + 11 * 256 + 1) + 2;

void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
// The format holds at most 255 characters; the editor never gives more.
void PutText(std::string& out, std::string_view s) {
    std::size_t n = std::min(s.size(), kShortTextMax);
    PutU8(out, static_cast<uint8_t>(n));
    out.append(s.substr(0, n));
}

void WriteParty(std::string& out, const PartyRequisites& p) {
    core::AppendI32(out, p.code);
    core::AppendI32(out, p.secondNo);
    core::AppendI32(out, p.bankCode);
    core::AppendI32(out, p.accountNo);
    // Name, city, bank: the file's order, not the fields'.
    PutText(out, p.name);
    PutText(out, p.city);
    PutText(out, p.bank);
}

void ReadParty(OrderReader& in, PartyRequisites& p) {
    p.code = in.i32();
    p.secondNo = in.i32();
    p.bankCode = in.i32();
    p.accountNo = in.i32();
    p.name = in.text();
    p.city = in.text();
    p.bank = in.text();
}

int16_t ClampCount(long v) {
    return static_cast<int16_t>(std::clamp<long>(v, 0, static_cast<long>(OrderList::kMaxStored)));
}

}  // namespace

// ---- reader ----

OrderReader::OrderReader(std::string_view bytes) : buffer_(bytes) {}
OrderReader::OrderReader(Source source) : source_(std::move(source)) {}

bool OrderReader::fill() {
    if (!source_) return false;
    buffer_.erase(0, pos_);
    pos_ = 0;
    std::size_t have = buffer_.size();
    buffer_.resize(have + kSourceChunk);
    std::size_t got = source_(buffer_.data() + have, kSourceChunk);
    buffer_.resize(have + got);
    return got > 0;
}

std::size_t OrderReader::readUpTo(void* dst, std::size_t n) {
    auto* out = static_cast<char*>(dst);
    std::size_t done = 0;
    if (status_ != core::IoStatus::Ok) return 0;
    while (done < n) {
        if (pos_ == buffer_.size() && !fill()) break;
        std::size_t k = std::min(n - done, buffer_.size() - pos_);
        std::memcpy(out + done, buffer_.data() + pos_, k);
        pos_ += k;
        done += k;
    }
    return done;
}

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc ^= 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool OrderReader::read(void* dst, std::size_t n) {
    bool ok = readPlain(dst, n);
    if (crcOn_) crc_ = Crc32(std::string_view(static_cast<const char*>(dst), n), crc_);
    return ok;
}

bool OrderReader::readPlain(void* dst, std::size_t n) {
    auto* out = static_cast<char*>(dst);
    if (status_ != core::IoStatus::Ok) {
        std::memset(out, 0, n);
        return false;
    }
    while (n > 0) {
        if (pos_ == buffer_.size() && !fill()) {
            std::memset(out, 0, n);
            status_ = core::IoStatus::ReadError;
            return false;
        }
        std::size_t k = std::min(n, buffer_.size() - pos_);
        std::memcpy(out, buffer_.data() + pos_, k);
        pos_ += k;
        out += k;
        n -= k;
    }
    return true;
}

uint8_t OrderReader::u8() {
    uint8_t b = 0;
    read(&b, 1);
    return b;
}
uint16_t OrderReader::u16() {
    uint8_t b[2];
    read(b, 2);
    return core::LoadU16(b);
}
int16_t OrderReader::i16() { return static_cast<int16_t>(u16()); }
int32_t OrderReader::i32() {
    uint8_t b[4];
    read(b, 4);
    return core::LoadI32(b);
}
std::string OrderReader::text() {
    std::size_t n = u8();
    std::string s(n, '\0');
    if (!read(s.data(), n)) s.clear();
    return s;
}

// ---- the format ----

void WriteSignature(std::string& out) {
    out.append(kOrderFileSignature);
    out.append(reinterpret_cast<const char*>(kTextStop), 3);
    out.append(reinterpret_cast<const char*>(kMagic), 4);
}

bool CheckSignature(OrderReader& in) {
    if (in.status() != core::IoStatus::Ok) return false;
    char text[27];
    uint8_t between[3];
    uint8_t magic[4];
    in.read(text, sizeof text);
    in.read(between, sizeof between);  // not compared: only the text and the magic count
    in.read(magic, sizeof magic);
    if (in.status() != core::IoStatus::Ok) return false;
    if (std::string_view(text, sizeof text) != kOrderFileSignature || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        in.setStatus(core::IoStatus::BadSignature);
        return false;
    }
    return true;
}

void WriteOrder(std::string& out, const PaymentOrder& o) {
    PutU8(out, o.marked ? 1 : 0);
    core::AppendI32(out, o.number);
    out.append(reinterpret_cast<const char*>(o.amount.bytes().data()), 6);
    uint8_t date[4];
    o.date.store(date);
    out.append(reinterpret_cast<const char*>(date), 4);
    WriteParty(out, o.payer);
    WriteParty(out, o.recipient);
    std::size_t n = std::min(o.purpose.size(), kPurposeMax);
    core::AppendU16(out, static_cast<uint16_t>(n));
    out.append(o.purpose, 0, n);
}

std::unique_ptr<PaymentOrder> ReadOrder(OrderReader& in) {
    if (in.status() != core::IoStatus::Ok) return nullptr;
    // A failed allocation is the platform's low memory: status 1, nothing returned.
    try {
        auto o = std::make_unique<PaymentOrder>();
        // Any byte but 0 is a mark; the desk only ever writes 0 or 1.
        o->marked = in.u8() != 0;
        o->number = in.i32();
        uint8_t real[6];
        in.read(real, 6);
        o->amount = core::Real6::fromBytes(real);
        uint8_t date[4];
        in.read(date, 4);
        o->date = core::PackedDate::load(date);
        ReadParty(in, o->payer);
        ReadParty(in, o->recipient);
        std::size_t n = in.u16();
        o->purpose.assign(n, '\0');
        in.read(o->purpose.data(), n);
        if (in.status() != core::IoStatus::Ok) return nullptr;
        return o;
    } catch (const std::bad_alloc&) {
        in.setStatus(core::IoStatus::NoMemory);
        return nullptr;
    }
}

bool WriteOrderList(const OrderList& list, const std::function<bool(std::string_view)>& put) {
    uint32_t crc = 0;
    auto putAndSum = [&](std::string_view piece) {
        crc = Crc32(piece, crc);
        return put(piece);
    };
    if (!WriteListBytes(list, putAndSum)) return false;
    if (!list.needsRequisitesBlock()) return true;
    return put(EncodeRequisitesBlock(list, crc));
}

namespace {

void WriteRequisites(std::string& out, const PartyRequisites& p) {
    for (const std::string* t : {&p.account, &p.bankId, &p.inn, &p.kpp, &p.corrAccount}) PutText(out, *t);
}

void ReadRequisites(OrderReader& in, PartyRequisites& p) {
    for (std::string* t : {&p.account, &p.bankId, &p.inn, &p.kpp, &p.corrAccount}) *t = in.text();
}

// Whether a block's signature stands in the rest of the file: a writer of the old layout whose
// list came out shorter leaves our block behind further on. Only the first 16 MB are looked at,
// far more than a list of orders is long, so that a damaged or sparse file of gigabytes opens
// as fast as it did.
constexpr std::size_t kStaleScanMax = 16u << 20;

bool SignatureLater(OrderReader& in, std::string window) {
    char buf[4096];
    for (std::size_t seen = 0; seen < kStaleScanMax; seen += sizeof buf) {
        if (window.find(kRequisitesSignature) != std::string::npos) return true;
        if (window.size() >= kRequisitesSignature.size())
            window.erase(0, window.size() - (kRequisitesSignature.size() - 1));
        const std::size_t got = in.readUpTo(buf, sizeof buf);
        if (got == 0) return false;
        window.append(buf, got);
    }
    return window.find(kRequisitesSignature) != std::string::npos;
}

// Today's requisites from the block after the next number, into the list read before it.
RequisitesBlock ReadBlock(OrderReader& in, uint32_t listCrc, OrderList& list) {
    char sig[13];
    std::size_t got = in.readUpTo(sig, sizeof sig);
    if (got < sizeof sig || std::string_view(sig, sizeof sig) != kRequisitesSignature)
        return SignatureLater(in, std::string(sig, got)) ? RequisitesBlock::Stale : RequisitesBlock::None;
    uint8_t head[10];
    if (in.readUpTo(head, sizeof head) < sizeof head) return RequisitesBlock::Damaged;
    const uint16_t version = core::LoadU16(head);
    const uint32_t length = core::LoadU32(head + 2);
    const uint32_t crc = core::LoadU32(head + 6);
    if (version == 0 || length > kRequisitesMax || length < 2) return RequisitesBlock::Damaged;
    // Read as it comes, so that a length the file does not have costs no more memory than it is.
    std::string body;
    char buf[4096];
    while (body.size() < length) {
        const std::size_t got = in.readUpTo(buf, std::min<std::size_t>(sizeof buf, length - body.size()));
        if (got == 0) return RequisitesBlock::Damaged;
        body.append(buf, got);
    }
    if (crc != listCrc) return RequisitesBlock::Stale;
    OrderReader b(body);
    if (b.u16() != list.size()) return RequisitesBlock::Damaged;
    std::vector<PaymentOrder> read(list.size());
    for (PaymentOrder& o : read) {
        const std::size_t n = b.u16();
        std::string rec(n, '\0');
        if (!b.read(rec.data(), n)) return RequisitesBlock::Damaged;
        OrderReader r(rec);
        ReadRequisites(r, o.payer);
        ReadRequisites(r, o.recipient);
        o.paymentCode = r.text();
        o.priority = r.u8();
        o.paymentKind = r.text();
        if (r.status() != core::IoStatus::Ok) return RequisitesBlock::Damaged;
    }
    for (std::size_t i = 0; i < read.size(); ++i) list.restoreRequisites(i, read[i]);
    return RequisitesBlock::Read;
}

}  // namespace

std::string EncodeRequisitesBlock(const OrderList& list, uint32_t listCrc) {
    std::string body;
    core::AppendU16(body, static_cast<uint16_t>(ClampCount(static_cast<long>(list.size()))));
    std::string rec;
    for (std::size_t i = 0; i < list.size() && i < OrderList::kMaxStored; ++i) {
        const PaymentOrder& o = list[i];
        rec.clear();
        WriteRequisites(rec, o.payer);
        WriteRequisites(rec, o.recipient);
        PutText(rec, o.paymentCode);
        PutU8(rec, o.priority);
        PutText(rec, o.paymentKind);
        core::AppendU16(body, static_cast<uint16_t>(rec.size()));
        body += rec;
    }
    std::string out(kRequisitesSignature);
    core::AppendU16(out, kRequisitesVersion);
    core::AppendU32(out, static_cast<uint32_t>(body.size()));
    core::AppendU32(out, listCrc);
    return out + body;
}

bool WriteListBytes(const OrderList& list, const std::function<bool(std::string_view)>& put) {
    std::string piece;
    core::AppendU16(piece, static_cast<uint16_t>(ClampCount(static_cast<long>(list.size()))));
    core::AppendU16(piece,
                    static_cast<uint16_t>(ClampCount(std::max<long>(list.capacity(), static_cast<long>(list.size())))));
    core::AppendU16(piece, static_cast<uint16_t>(static_cast<int16_t>(list.growth())));
    if (!put(piece)) return false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        piece.clear();
        WriteOrder(piece, list[i]);
        if (!put(piece)) return false;
    }
    piece.clear();
    PutU8(piece, list.duplicates());
    PutU8(piece, list.sortKey());
    core::AppendI32(piece, list.nextNumber());
    return put(piece);
}

void WriteOrderList(std::string& out, const OrderList& list) {
    WriteOrderList(list, [&out](std::string_view piece) {
        out.append(piece);
        return true;
    });
}

std::unique_ptr<OrderList> ReadOrderList(OrderReader& in, RequisitesBlock* block) {
    if (block) *block = RequisitesBlock::None;
    if (in.status() != core::IoStatus::Ok) return nullptr;
    in.startChecksum();
    int count = in.i16();
    int capacity = in.i16();
    int growth = in.i16();
    if (in.status() != core::IoStatus::Ok) return nullptr;
    if (count < 0) {
        in.setStatus(core::IoStatus::BadData);
        return nullptr;
    }
    std::vector<std::unique_ptr<PaymentOrder>> orders;
    try {
        orders.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        in.setStatus(core::IoStatus::NoMemory);
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        auto o = ReadOrder(in);
        if (!o) return nullptr;
        orders.push_back(std::move(o));
    }
    uint8_t duplicates = in.u8();
    uint8_t sortKey = in.u8();
    int32_t nextNumber = in.i32();
    // A list that ends before its next number is not half shown: the window reports the load
    // error and the file stays as it is.
    if (in.status() != core::IoStatus::Ok) return nullptr;
    auto list = std::make_unique<OrderList>();
    list->restore(std::move(orders), capacity, growth, duplicates, sortKey, nextNumber);
    const uint32_t crc = in.checksum();
    in.stopChecksum();
    const RequisitesBlock found = ReadBlock(in, crc, *list);
    // A file that had a block keeps one: a stale block left behind is overwritten by the next save.
    list->setKeepsRequisites(found != RequisitesBlock::None);
    if (block) *block = found;
    return list;
}

std::string OrderFileImage(const OrderList& list) {
    std::string out;
    WriteSignature(out);
    WriteOrderList(out, list);
    return out;
}

std::unique_ptr<OrderList> ReadOrderFileFrom(int fd, core::IoStatus* status, RequisitesBlock* block) {
    OrderReader in([fd](char* buf, std::size_t n) -> std::size_t {
        for (;;) {
            ssize_t got = ::read(fd, buf, n);
            if (got < 0 && errno == EINTR) continue;
            return got > 0 ? static_cast<std::size_t>(got) : 0;
        }
    });
    std::unique_ptr<OrderList> list;
    if (CheckSignature(in)) list = ReadOrderList(in, block);
    if (status) *status = in.status();
    return list;
}

std::unique_ptr<OrderList> ParseOrderFile(std::string_view bytes, core::IoStatus* status, RequisitesBlock* block) {
    OrderReader in(bytes);
    std::unique_ptr<OrderList> list;
    if (CheckSignature(in)) list = ReadOrderList(in, block);
    if (status) *status = in.status();
    return list;
}

// ---- the open list file ----

OrderFile::~OrderFile() { close(); }

std::string OrderFile::displayName() const { return core::cp866::FromUtf8(path_); }

OrderFileNotice OrderFile::notice(ListNotice what) const { return OrderFileNotice{what, displayName(), {}, {}}; }

bool OrderFile::open(const std::string& path, const OrderFileUi& ui) {
    // Whatever runs short of memory while the file is opened or made is the status of a short
    // memory (the load error follows), never the end of the program.
    try {
        return openOrCreate(path, ui);
    } catch (const std::bad_alloc&) {
        list_.reset();
        status_ = core::IoStatus::NoMemory;
        errno_ = ENOMEM;
        return false;
    }
}

bool OrderFile::openOrCreate(const std::string& path, const OrderFileUi& ui) {
    close();
    path_ = path;
    status_ = core::IoStatus::Ok;
    errno_ = 0;
    readOnly_ = heldElsewhere_ = locked_ = false;
    // Non-blocking and no controlling terminal, so that a FIFO or a device given by mistake
    // cannot hang or take over the desk before it is found not to be a regular file.
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | kFlags);
    if (fd < 0 && core::IsNotWritable(errno)) {
        // A file the user may read but not write: its list is shown, and kept from saving.
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
        readOnly_ = fd >= 0;
        if (fd < 0) errno = EACCES;
    }
    if (fd < 0) {
        errno_ = errno;
        status_ = core::IoStatus::OpenError;
        if (errno_ != ENOENT) return false;
        Answer a = ui.confirm ? ui.confirm(notice(ListNotice::NotFound)) : Answer::No;
        if (a != Answer::Yes) return false;
        return create(ui);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        errno_ = EINVAL;
        status_ = core::IoStatus::OpenError;
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    realPath_ = path_;
    if (char* r = ::realpath(path_.c_str(), nullptr)) {
        realPath_ = r;
        std::free(r);
    }
    if (!readOnly_ && !takeWriteLock(ui)) {
        close();
        status_ = core::IoStatus::OpenError;
        errno_ = EAGAIN;
        return false;
    }
    if (!readList()) return false;
    if ((block_ == RequisitesBlock::Stale || block_ == RequisitesBlock::Damaged) && ui.error)
        ui.error(notice(ListNotice::RequisitesIgnored));
    // The writer is told when the name of its rescue copy is taken by someone else's link or file.
    if (!readOnly_ && ui.error)
        if (std::optional<std::string> instead = core::PlantedRescueCopy(realPath_)) {
            OrderFileNotice n = notice(ListNotice::PlantedRescueCopy);
            n.place = *instead;
            ui.error(n);
        }
    // Another desk writes the file: its rescue copy is that desk's to offer.
    if (!heldElsewhere_ && core::RescueCopyIsNewer(realPath_) && ui.confirm &&
        ui.confirm(notice(ListNotice::RescueCopyFound)) == Answer::Yes)
        takeRescueCopy(ui);
    return true;
}

void OrderFile::takeRescueCopy(const OrderFileUi& ui) {
    const std::string copyPath = core::NewerRescueCopy(realPath_);
    struct stat file {};
    int fd = copyPath.empty() || ::fstat(fd_, &file) != 0 ? -1 : core::OpenRescueCopy(copyPath, file.st_uid);
    std::unique_ptr<OrderList> copy;
    if (fd >= 0) {
        copy = ReadOrderFileFrom(fd);
        ::close(fd);
    }
    if (!copy) {
        // A damaged copy: the file's own list stays, and the copy until the next save.
        if (ui.error) ui.error(OrderFileNotice{ListNotice::LoadError, core::cp866::FromUtf8(copyPath), {}, {}});
        return;
    }
    // The copy is what the file should hold: changed, to be saved into it.
    list_ = std::move(copy);
    list_->setModified(true);
}

void OrderFile::saveRescueCopy() {
    // A desk that may not write the file writes no copy of it either.
    if (!list_ || !list_->modified() || readOnly_ || fd_ < 0) return;
    try {
        core::WriteRescueCopy(realPath_, fd_, [this](core::SafeSave& out) {
            std::string head;
            WriteSignature(head);
            return out.append(head) &&
                   WriteOrderList(*list_, [&out](std::string_view piece) { return out.append(piece); });
        });
    } catch (const std::bad_alloc&) {
        // Nothing more can be done on the way out.
    }
}

bool OrderFile::takeWriteLock(const OrderFileUi& ui) {
    switch (core::LockForWriting(fd_)) {
        case core::WriteLock::Taken:
            locked_ = true;
            core::RemoveSaveLeftovers(realPath_);
            return true;
        case core::WriteLock::ReadersOnly:
        case core::WriteLock::Unsupported: return true;
        case core::WriteLock::HeldElsewhere: break;
    }
    // Another desk writes this file: only reading is offered.
    OrderFileNotice question = notice(ListNotice::HeldElsewhere);
    question.holder = core::LockHolderOf(fd_);
    Answer a = ui.confirm ? ui.confirm(question) : Answer::No;
    if (a != Answer::Yes) return false;
    readOnly_ = heldElsewhere_ = true;
    return true;
}

bool OrderFile::readList() {
    list_ = ReadOrderFileFrom(fd_, &status_, &block_);
    return list_ != nullptr;
}

bool OrderFile::create(const OrderFileUi& ui) {
    auto list = std::make_unique<OrderList>();
    // Only a name with no file under it gets the new list: one that appeared meanwhile stays.
    // A sync of the directory that fails after the rename still leaves the new file whole.
    core::SafeSave out;
    if (out.begin(path_, core::SafeSave::Target::New)) {
        // Locked before it has the name: no second desk can take it as a writer meanwhile.
        locked_ = core::LockForWriting(out.fd()) == core::WriteLock::Taken;
        out.append(OrderFileImage(*list));
        out.commit();
    }
    if (!out.renamed()) {
        errno_ = out.error();
        status_ = core::IoStatus::OpenError;
        if (ui.error) ui.error(notice(ListNotice::CannotCreate));
        return false;
    }
    fd_ = out.takeFd();
    realPath_ = out.targetPath();
    status_ = core::IoStatus::Ok;
    errno_ = 0;
    list_ = std::move(list);
    return true;
}

bool OrderFile::save(const OrderFileUi& ui) {
    if (!list_ || fd_ < 0) return false;  // nothing was read: the file is left alone
    if (readOnly_) {
        // The changes stay in memory, marked, for the user to drop or to keep looking at.
        list_->setModified(true);
        if (ui.error) ui.error(notice(ListNotice::ReadOnlySave));
        return false;
    }
    status_ = core::IoStatus::Ok;
    errno_ = 0;
    auto fail = [&](int err) {
        errno_ = err;
        status_ = core::IoStatus::WriteError;
        list_->setModified(true);
        if (ui.error) ui.error(notice(ListNotice::WriteError));
        return false;
    };
    if (list_->size() > OrderList::kMaxStored) return fail(EFBIG);
    // The image goes out an order at a time and the old tail in bounded pieces: a save needs
    // no more memory for a list of thousands of orders or a file of 100 GB than for a short one.
    core::SafeSave out;
    bool ok = false;
    try {
        // The file found at the open, whatever the current directory has become since.
        if (out.begin(realPath_)) {
            out.keepBackup(core::KeepBackups());
            // The lock goes with the new file, taken before it has the name (also by a desk
            // that a reader's lock kept from taking it on the old one).
            locked_ = core::LockForWriting(out.fd()) == core::WriteLock::Taken;
            std::string head;
            WriteSignature(head);
            out.append(head);
            WriteOrderList(*list_, [&out](std::string_view piece) { return out.append(piece); });
            // A rewrite from offset 0 never shortened the file: the old bytes past the new end stay.
            out.copyTail(fd_, out.size());
        }
        ok = out.commit();
    } catch (const std::bad_alloc&) {
        out.abandon();
        return failForMemory(ui);
    }
    if (out.renamed()) {
        // The file stays open for the window's life: from now on it is the new one.
        ::close(fd_);
        fd_ = out.takeFd();
    }
    if (!ok && out.error() == ENOMEM) return failForMemory(ui);
    if (!ok) return fail(out.error());
    list_->setModified(false);
    // What a rescue copy held is in the file now, or was turned down for what is.
    core::DropRescueCopy(realPath_);
    return true;
}

bool OrderFile::failForMemory(const OrderFileUi& ui) {
    errno_ = ENOMEM;
    status_ = core::IoStatus::NoMemory;
    list_->setModified(true);
    if (ui.noMemory) ui.noMemory();
    else if (ui.error) ui.error(notice(ListNotice::WriteError));
    return false;
}

bool OrderFile::mayClose(const OrderFileUi& ui) {
    if (!list_ || !list_->modified()) return true;
    Answer a = ui.confirm ? ui.confirm(notice(ListNotice::SaveChanges)) : Answer::Cancel;
    switch (a) {
        case Answer::No: return true;
        case Answer::Yes: return save(ui);
        case Answer::Cancel: return false;
    }
    return false;
}

bool OrderFile::isOpenOn(const std::string& path) const {
    struct stat mine, other;
    if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::stat(path.c_str(), &other) != 0) return false;
    return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

void OrderFile::close() {
    list_.reset();
    // Closing the description ends its lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    locked_ = false;
}

}  // namespace orders
