#include "payorders/data/orderfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/asnobody.h"
#include "core/cp866.h"
#include "core/failingnew.h"
#include "core/savefault.h"
#include "core/twousers.h"

namespace orders {

namespace fs = std::filesystem;

namespace {

std::string Cp866Text(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

// ---- a list file put together byte by byte, from the layout ----

struct Bytes {
    std::string b;
    Bytes& raw(std::initializer_list<int> v) {
        for (int c : v) b.push_back(static_cast<char>(c));
        return *this;
    }
    Bytes& i16(int v) { return raw({v & 0xFF, (v >> 8) & 0xFF}); }
    Bytes& i32(int64_t v) {
        auto u = static_cast<uint32_t>(v);
        return raw({int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF), int(u >> 24)});
    }
    Bytes& text(std::string_view utf8) {
        std::string t = Cp866Text(utf8);
        b.push_back(static_cast<char>(t.size()));
        b += t;
        return *this;
    }
    Bytes& counted(std::string_view utf8) {
        std::string t = Cp866Text(utf8);
        i16(static_cast<int>(t.size()));
        b += t;
        return *this;
    }
    Bytes& head() {
        b += Cp866Text("DOR список полатежных поруч");
        return raw({0x0D, 0x0A, 0x1A, 0x72, 0xEC, 0xDA, 0x35});
    }
};

// 1234.5 = 1.00110100101b × 2^10; 100 = 1.1001b × 2^6; 0.5.
const std::initializer_list<int> kReal1234_5 = {0x8B, 0x00, 0x00, 0x00, 0x50, 0x1A};
const std::initializer_list<int> kReal100 = {0x87, 0x00, 0x00, 0x00, 0x00, 0x48};
const std::initializer_list<int> kRealHalf = {0x80, 0x00, 0x00, 0x00, 0x00, 0x00};

void OrderRecord(Bytes& f, int marked, int32_t number, std::initializer_list<int> amount, int day, int month, int year,
                 const char* payerName, const char* recipientName, const char* purpose) {
    f.raw({marked}).i32(number).raw(amount).raw({day - 1, month - 1}).i16(year);
    f.i32(101).i32(0).i32(310101).i32(1234567);  // payer: code, second number, bank code, account
    f.text(payerName).text("Бишкек").text("АКБ Кыргызстан");
    f.i32(202).i32(9).i32(0).i32(7654321);
    f.text(recipientName).text("").text("");  // empty city and bank: one zero byte each
    f.counted(purpose);
}

// Three orders sorted by number, then the list's tail and bytes left from an older content.
std::string ThreeOrderFile(int count = 3) {
    Bytes f;
    f.head().i16(count).i16(20).i16(20);
    OrderRecord(f, 0, 3, kReal1234_5, 5, 3, 1993, "Альфа", "Гамма", "за товар\r\nпо счету 12");
    if (count >= 2) OrderRecord(f, 1, 7, kReal100, 31, 12, 1993, "", "Бета", "");
    if (count >= 3) OrderRecord(f, 0, 12, kRealHalf, 1, 1, 1994, "Вега", "", "аванс");
    f.raw({1, 0}).i32(13);
    return f.b;
}

class OrdersFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("orderfile_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ui_.confirm = [this](const OrderFileNotice& notice) {
            questions_.push_back(notice);
            return answer_;
        };
        ui_.error = [this](const OrderFileNotice& notice) { errors_.push_back(notice); };
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string get(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The backups the saves keep (NAME.EXT.bak) not counted.
    std::size_t filesInDir() const {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) n += e.path().extension() != ".bak";
        return n;
    }

    fs::path dir_;
    OrderFileUi ui_;
    Answer answer_ = Answer::Yes;
    std::vector<OrderFileNotice> questions_, errors_;
};

TEST_F(OrdersFileTest, NewListFileIsThe46BytesOfTheLayout) {
    std::string p = path("NEW.PLA");
    OrderFile f;
    ASSERT_TRUE(f.open(p, ui_));
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].what, ListNotice::NotFound);
    EXPECT_EQ(questions_[0].name, Cp866Text(p));
    Bytes want;
    want.head().raw({0, 0, 0, 0, 0x14, 0, 1, 0, 1, 0, 0, 0});
    EXPECT_EQ(get(p), want.b);
    EXPECT_EQ(get(p).size(), 46u);
    ASSERT_TRUE(f.hasList());
    EXPECT_EQ(f.list()->size(), 0u);
    EXPECT_EQ(f.list()->nextNumber(), 1);
    EXPECT_FALSE(f.list()->modified());
    EXPECT_EQ(f.status(), core::IoStatus::Ok);
}

TEST_F(OrdersFileTest, DecliningToCreateLeavesNothing) {
    for (Answer a : {Answer::No, Answer::Cancel}) {
        answer_ = a;
        OrderFile f;
        EXPECT_FALSE(f.open(path("NONE.PLA"), ui_));
        EXPECT_FALSE(f.hasList());
        EXPECT_FALSE(fs::exists(path("NONE.PLA")));
    }
    EXPECT_EQ(questions_.size(), 2u);
    // A folder that is not there: asked, then it cannot be created.
    answer_ = Answer::Yes;
    OrderFile f;
    EXPECT_FALSE(f.open(path("no/such/dir.PLA"), ui_));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].what, ListNotice::CannotCreate);
    EXPECT_EQ(errors_[0].name, Cp866Text(path("no/such/dir.PLA")));
}

TEST_F(OrdersFileTest, OnlyAMissingFileIsOfferedForCreation) {
    // A directory and a device exist but are no list files: no question, nothing replaced.
    fs::create_directory(path("DIR.PLA"));
    put(path("DIR.PLA") + "/keep", "x");
    ASSERT_EQ(::mkfifo(path("FIFO.PLA").c_str(), 0600), 0);
    for (const std::string& p : {path("DIR.PLA"), std::string("/dev/null"), path("FIFO.PLA")}) {
        OrderFile f;
        EXPECT_FALSE(f.open(p, ui_)) << p;
        EXPECT_EQ(f.status(), core::IoStatus::OpenError) << p;
    }
    EXPECT_TRUE(questions_.empty());
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(fs::is_directory(path("DIR.PLA")));
    EXPECT_EQ(get(path("DIR.PLA") + "/keep"), "x");
}

TEST_F(OrdersFileTest, FixtureReadsAndSavesBackUnchanged) {
    std::string p = path("A.PLA");
    std::string image = ThreeOrderFile() + "old tail bytes";
    put(p, image);
    OrderFile f;
    ASSERT_TRUE(f.open(p, ui_)) << f.status();
    const OrderList& list = *f.list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.capacity(), 20);
    EXPECT_EQ(list.growth(), 20);
    EXPECT_EQ(list.sortKey(), 0);
    EXPECT_EQ(list.nextNumber(), 13);
    EXPECT_FALSE(list.modified());

    const PaymentOrder& a = list[0];
    EXPECT_FALSE(a.marked);
    EXPECT_EQ(a.number, 3);
    EXPECT_EQ(a.amount.value(), 1234.5L);
    EXPECT_EQ(a.date, core::MakeDate(5, 3, 1993));
    EXPECT_EQ(a.payer.code, 101);
    EXPECT_EQ(a.payer.secondNo, 0);
    EXPECT_EQ(a.payer.bankCode, 310101);
    EXPECT_EQ(a.payer.accountNo, 1234567);
    EXPECT_EQ(a.payer.name, Cp866Text("Альфа"));
    EXPECT_EQ(a.payer.city, Cp866Text("Бишкек"));
    EXPECT_EQ(a.payer.bank, Cp866Text("АКБ Кыргызстан"));
    EXPECT_EQ(a.recipient.code, 202);
    EXPECT_EQ(a.recipient.secondNo, 9);
    EXPECT_EQ(a.recipient.accountNo, 7654321);
    EXPECT_EQ(a.recipient.name, Cp866Text("Гамма"));
    EXPECT_EQ(a.recipient.city, "");
    EXPECT_EQ(a.purpose, Cp866Text("за товар\r\nпо счету 12"));
    EXPECT_TRUE(list[1].marked);
    EXPECT_EQ(list[1].amount.value(), 100.0L);
    EXPECT_EQ(list[1].payer.name, "");
    EXPECT_EQ(list[2].amount.value(), 0.5L);

    f.list()->setModified(true);
    ASSERT_TRUE(f.save(ui_));
    EXPECT_EQ(get(p), image);
    EXPECT_FALSE(f.list()->modified());
    EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(OrdersFileTest, DeletingTheLastOrderKeepsTheOldBytesBehindTheNewEnd) {
    std::string p = path("A.PLA");
    std::string old = ThreeOrderFile();
    put(p, old);
    {
        OrderFile f;
        ASSERT_TRUE(f.open(p, ui_));
        f.list()->remove(2);
        EXPECT_TRUE(f.list()->modified());
        ASSERT_TRUE(f.save(ui_));
    }
    std::string shorter = ThreeOrderFile(2);
    std::string now = get(p);
    ASSERT_EQ(now.size(), old.size());
    EXPECT_EQ(now.substr(0, shorter.size()), shorter);
    EXPECT_EQ(now.substr(shorter.size()), old.substr(shorter.size()));

    OrderFile again;
    ASSERT_TRUE(again.open(p, ui_));
    EXPECT_EQ(again.list()->size(), 2u);
    EXPECT_EQ(again.list()->nextNumber(), 13);  // deleting never lowers it
}

TEST_F(OrdersFileTest, SignatureChecks) {
    std::string good = ThreeOrderFile();
    std::string loose = good;
    loose[27] = 'x';
    loose[28] = 0;
    loose[29] = '\xFF';  // the three bytes between text and magic are not compared
    core::IoStatus status = core::IoStatus::ReadError;
    EXPECT_NE(ParseOrderFile(loose, &status), nullptr);
    EXPECT_EQ(status, core::IoStatus::Ok);

    for (std::size_t at : {std::size_t{0}, std::size_t{26}, std::size_t{30}, std::size_t{33}}) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 1);
        EXPECT_EQ(ParseOrderFile(bad, &status), nullptr) << at;
        EXPECT_EQ(status, core::IoStatus::BadSignature) << at;
    }

    std::string p = path("BAD.PLA");
    std::string bad = good;
    bad[31] = 0;
    put(p, bad);
    OrderFile f;
    EXPECT_FALSE(f.open(p, ui_));
    EXPECT_EQ(f.status(), core::IoStatus::BadSignature);
    EXPECT_FALSE(f.save(ui_));     // nothing was read, nothing is written
    EXPECT_TRUE(f.mayClose(ui_));  // a window without a list has nothing to save
    EXPECT_EQ(get(p), bad);
}

TEST_F(OrdersFileTest, DamagedFilesGiveAStatusAndAreNotTouched) {
    const std::string good = ThreeOrderFile();
    // Cut anywhere: a clear status, no list.
    for (std::size_t n = 0; n < good.size(); ++n) {
        core::IoStatus status = core::IoStatus::Ok;
        EXPECT_EQ(ParseOrderFile(good.substr(0, n), &status), nullptr) << n;
        EXPECT_EQ(status, core::IoStatus::ReadError) << n;
    }
    struct Case {
        const char* what;
        std::string bytes;
        core::IoStatus status;
    };
    std::vector<Case> cases;
    {
        std::string s = good;
        s[34] = 100;  // a count beyond what the file holds
        cases.push_back({"count beyond the file", s, core::IoStatus::ReadError});
    }
    {
        std::string s = good;
        s[34] = 0;
        s[35] = '\x80';  // negative
        cases.push_back({"negative count", s, core::IoStatus::BadData});
    }
    {
        Bytes f;
        f.head().i16(1).i16(1).i16(20);
        f.raw({0}).i32(1).raw(kReal100).raw({0, 0}).i16(1993).i32(0).i32(0).i32(0).i32(0);
        f.raw({200}).b += "short";  // a name longer than the rest of the file
        cases.push_back({"text longer than the file", f.b, core::IoStatus::ReadError});
    }
    {
        Bytes f;
        f.head().i16(0).i16(0).i16(20).raw({1, 0, 1});  // ends inside the next number
        cases.push_back({"tail cut", f.b, core::IoStatus::ReadError});
    }
    for (const auto& c : cases) {
        core::IoStatus status = core::IoStatus::Ok;
        EXPECT_EQ(ParseOrderFile(c.bytes, &status), nullptr) << c.what;
        EXPECT_EQ(status, c.status) << c.what;

        std::string p = path("D.PLA");
        put(p, c.bytes);
        OrderFile f;
        EXPECT_FALSE(f.open(p, ui_)) << c.what;
        EXPECT_EQ(f.status(), c.status) << c.what;
        EXPECT_FALSE(f.save(ui_)) << c.what;
        f.close();
        EXPECT_EQ(get(p), c.bytes) << c.what;
    }
    EXPECT_TRUE(questions_.empty());
}

TEST(OrdersFileFuzz, RandomBytesNeverCrash) {
    std::mt19937 rng(4242);
    const std::string good = ThreeOrderFile();
    for (int k = 0; k < 3000; ++k) {
        std::string s;
        switch (k % 3) {
            case 0: {  // the head, then noise
                s = good.substr(0, 34);
                std::size_t n = rng() % 400;
                for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(rng()));
                break;
            }
            case 1: {  // a good file with bytes changed
                s = good;
                for (int i = 0, n = 1 + static_cast<int>(rng() % 6); i < n; ++i)
                    s[34 + rng() % (s.size() - 34)] = static_cast<char>(rng());
                break;
            }
            default: {
                std::size_t n = rng() % 100;
                for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(rng()));
            }
        }
        core::IoStatus status = core::IoStatus::ReadError;
        auto list = ParseOrderFile(s, &status);
        ASSERT_EQ(list != nullptr, status == core::IoStatus::Ok);
        if (list) {
            // What was read writes back as an image that reads the same.
            std::string image = OrderFileImage(*list);
            auto again = ParseOrderFile(image, &status);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(OrderFileImage(*again), image);
        }
    }
}

TEST_F(OrdersFileTest, AnInterruptedSaveLeavesTheOldFileWhole) {
    std::string p = path("A.PLA");
    const std::string old = ThreeOrderFile();
    put(p, old);
    OrderFile f;
    ASSERT_TRUE(f.open(p, ui_));
    f.list()->remove(0);
    for (auto step :
         {core::SaveFault::MakeTemp, core::SaveFault::Write, core::SaveFault::Sync, core::SaveFault::Rename}) {
        errors_.clear();
        core::ScopedSaveFault fault(step, 40);
        EXPECT_FALSE(f.save(ui_));
        EXPECT_EQ(f.status(), core::IoStatus::WriteError);
        EXPECT_TRUE(f.list()->modified());
        EXPECT_EQ(f.list()->size(), 2u);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0].what, ListNotice::WriteError);
        EXPECT_EQ(errors_[0].name, Cp866Text(p));
        EXPECT_EQ(get(p), old);
        EXPECT_EQ(filesInDir(), 1u);  // no half-written file left beside it
    }
    ASSERT_TRUE(f.save(ui_));
    EXPECT_EQ(f.status(), core::IoStatus::Ok);
    EXPECT_FALSE(f.list()->modified());
    // The file stays open: the next save works on the new one.
    f.list()->remove(0);
    ASSERT_TRUE(f.save(ui_));
    OrderFile again;
    ASSERT_TRUE(again.open(p, ui_));
    EXPECT_EQ(again.list()->size(), 1u);
    EXPECT_EQ(get(p).size(), old.size());
}

TEST_F(OrdersFileTest, SaveKeepsOwnerModeAndLinks) {
    std::string target = path("REAL.PLA");
    put(target, ThreeOrderFile());
    ::chmod(target.c_str(), 0640);
    // Root can give the file away first; anyone else owns it anyway.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    fs::create_symlink(target, path("LINK.PLA"));
    OrderFile f;
    ASSERT_TRUE(f.open(path("LINK.PLA"), ui_));
    f.list()->remove(1);
    ASSERT_TRUE(f.save(ui_));
    EXPECT_TRUE(fs::is_symlink(path("LINK.PLA")));
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    auto list = ParseOrderFile(get(target));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 2u);
}

TEST_F(OrdersFileTest, MayCloseAsksOnlyForAChangedList) {
    std::string p = path("A.PLA");
    const std::string old = ThreeOrderFile();
    put(p, old);
    OrderFile f;
    ASSERT_TRUE(f.open(p, ui_));
    EXPECT_TRUE(f.mayClose(ui_));
    EXPECT_TRUE(questions_.empty());
    // The marks are in the file: a change of them is a change of the list.
    f.list()->setMarked(0, true);
    EXPECT_TRUE(f.list()->modified());
    f.list()->setModified(false);
    f.list()->setMarked(0, true);  // already marked: nothing changes
    EXPECT_FALSE(f.list()->modified());

    f.list()->remove(2);
    answer_ = Answer::Cancel;
    EXPECT_FALSE(f.mayClose(ui_));
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].what, ListNotice::SaveChanges);
    EXPECT_EQ(questions_[0].name, Cp866Text(p));
    answer_ = Answer::No;
    EXPECT_TRUE(f.mayClose(ui_));
    EXPECT_EQ(get(p), old);

    answer_ = Answer::Yes;
    {
        core::ScopedSaveFault full(core::SaveFault::Write);
        EXPECT_FALSE(f.mayClose(ui_));  // the save failed: stays open
    }
    EXPECT_TRUE(f.mayClose(ui_));
    auto list = ParseOrderFile(get(p));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 2u);
    EXPECT_TRUE((*list)[0].marked);  // stored with the save
}

TEST_F(OrdersFileTest, TooManyOrdersForTheFileAreRefused) {
    std::string p = path("BIG.PLA");
    OrderFile f;
    ASSERT_TRUE(f.open(p, ui_));
    PaymentOrder o;
    for (std::size_t i = 0; i <= OrderList::kMaxStored; ++i) {
        o.number = static_cast<int32_t>(i);  // each goes at the end
        f.list()->insert(o);
    }
    EXPECT_FALSE(f.save(ui_));
    EXPECT_EQ(f.status(), core::IoStatus::WriteError);
    EXPECT_EQ(get(p).size(), 46u);
    f.list()->remove(0);
    EXPECT_TRUE(f.save(ui_));
    auto list = ParseOrderFile(get(p));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), OrderList::kMaxStored);
    EXPECT_EQ(list->capacity(), static_cast<int>(OrderList::kMaxStored));
}

}  // namespace

// ---- memory: the old file is never held whole, and a failed allocation is a message ----

TEST_F(OrdersFileTest, AListFileWithAHugeHoleSavesInLittleMemoryAndKeepsTheHole) {
    // A damaged or sparse file of 100 GB on disk: the list at its start, then old bytes, a hole
    // and some more old bytes near the end.
    constexpr off_t kHuge = off_t{100} << 30;
    const std::string p = path("BIG.PLA");
    const std::string list = ThreeOrderFile();
    put(p, list);
    {
        int fd = ::open(p.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        if (::ftruncate(fd, kHuge) != 0) {
            ::close(fd);
            GTEST_SKIP() << "no sparse file of 100 GB here";
        }
        ASSERT_EQ(::pwrite(fd, "tail", 4, kHuge - (off_t{1} << 20)), 4);
        ::close(fd);
    }
    // In a child of its own, so that the peak of memory it reaches is the save's alone.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        OrderFile f;
        OrderFileUi quiet;
        if (!f.open(p, quiet)) ::_exit(2);
        f.list()->remove(0);  // the new image is shorter: the old bytes after it stay
        struct rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        if (!f.save(quiet)) ::_exit(3);
        struct rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        // ru_maxrss is in KiB: at most 8 MB more than before the save.
        ::_exit(after.ru_maxrss - before.ru_maxrss < 8 * 1024 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);

    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kHuge);
    EXPECT_LT(st.st_blocks * 512, off_t{16} << 20);  // the hole is still a hole
    int fd = ::open(p.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char tail[4] = {};
    EXPECT_EQ(::pread(fd, tail, 4, kHuge - (off_t{1} << 20)), 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
    std::string head(list.size(), '\0');
    ASSERT_EQ(::pread(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    ::close(fd);
    auto saved = ParseOrderFile(head);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->size(), 2u);
    // The bytes the shorter image left behind are the old list's own.
    EXPECT_EQ(head.substr(head.size() - 10), list.substr(list.size() - 10));
}

TEST_F(OrdersFileTest, AFailedAllocationInAnOpenOrASaveIsAStatusNeverTheEnd) {
    const std::string p = path("A.PLA");
    const std::string old = ThreeOrderFile();
    put(p, old);
    int memoryMessages = 0;
    ui_.noMemory = [&] { ++memoryMessages; };
    // Each allocation in turn fails, until an open and a save run through without reaching one.
    bool reached = true;
    for (long n = 0; reached; ++n) {
        SCOPED_TRACE(n);
        OrderFile f;
        bool opened;
        {
            core::FailingAllocation failing(n);
            opened = f.open(p, ui_);
            reached = failing.hit();
        }
        if (!opened) {
            ASSERT_TRUE(reached);
            EXPECT_EQ(f.status(), core::IoStatus::NoMemory);
            EXPECT_FALSE(f.hasList());
            continue;
        }
        f.list()->remove(0);
        bool saved;
        const int messagesBefore = memoryMessages;
        {
            core::FailingAllocation failing(n);
            saved = f.save(ui_);
            reached = reached || failing.hit();
        }
        if (saved) {
            EXPECT_FALSE(f.list()->modified());
            put(p, old);  // the next round starts from the same file
        } else {
            EXPECT_EQ(f.status(), core::IoStatus::NoMemory);
            EXPECT_TRUE(f.list()->modified());
            EXPECT_EQ(memoryMessages, messagesBefore + 1);
            EXPECT_EQ(get(p), old);
        }
        EXPECT_TRUE(errors_.empty());
        EXPECT_EQ(filesInDir(), 1u);
    }
}

// ---- a file the user may read but not write ----

TEST_F(OrdersFileTest, AFileThatCannotBeWrittenOpensReadOnlyAndRefusesEverySave) {
    const std::string p = path("RO.PLA");
    const std::string old = ThreeOrderFile();
    put(p, old);
    ::chmod(p.c_str(), 0444);
    ::chmod(dir_.c_str(), 0755);
    core::RunAsNobody([&] {
        OrderFile f;
        ASSERT_TRUE(f.open(p, ui_));
        EXPECT_TRUE(f.readOnly());
        EXPECT_TRUE(questions_.empty());
        ASSERT_EQ(f.list()->size(), 3u);
        f.list()->remove(0);
        EXPECT_FALSE(f.save(ui_));
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0].what, ListNotice::ReadOnlySave);
        EXPECT_EQ(errors_[0].name, Cp866Text(p));
        EXPECT_TRUE(f.list()->modified());
        EXPECT_EQ(f.list()->size(), 2u);  // the change is still there
        // Closing asks; Yes is refused again and keeps the window, No drops the changes.
        answer_ = Answer::Yes;
        EXPECT_FALSE(f.mayClose(ui_));
        answer_ = Answer::No;
        EXPECT_TRUE(f.mayClose(ui_));
    });
    EXPECT_EQ(get(p), old);
    EXPECT_EQ(filesInDir(), 1u);
}

// ---- one writer per file ----

// The holder the question names: this test program, whose descriptions hold the lock.
core::LockHolder ThisProcess() {
    std::ifstream in("/proc/self/comm");
    std::string comm;
    std::getline(in, comm);
    return core::LockHolder{Cp866Text(comm), std::to_string(::getpid())};
}

TEST_F(OrdersFileTest, ASecondOpenerIsToldWhoWritesTheFileAndMayReadIt) {
    const std::string p = path("A.PLA");
    put(p, ThreeOrderFile());
    OrderFile writer;
    ASSERT_TRUE(writer.open(p, ui_));
    EXPECT_FALSE(writer.readOnly());
    EXPECT_TRUE(questions_.empty());

    answer_ = Answer::No;
    OrderFile declined;
    EXPECT_FALSE(declined.open(p, ui_));
    EXPECT_FALSE(declined.hasList());
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].what, ListNotice::HeldElsewhere);
    EXPECT_EQ(questions_[0].name, Cp866Text(p));
    EXPECT_EQ(questions_[0].holder.program, ThisProcess().program);
    EXPECT_EQ(questions_[0].holder.pid, ThisProcess().pid);

    answer_ = Answer::Yes;
    OrderFile reader;
    ASSERT_TRUE(reader.open(p, ui_));
    EXPECT_TRUE(reader.readOnly());
    EXPECT_TRUE(reader.heldElsewhere());
    EXPECT_EQ(reader.list()->size(), 3u);
    reader.list()->remove(0);
    EXPECT_FALSE(reader.save(ui_));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].what, ListNotice::ReadOnlySave);

    // The lock goes with the name through the writer's saves, which put a new file in place.
    writer.list()->remove(2);
    ASSERT_TRUE(writer.save(ui_));
    questions_.clear();
    OrderFile third;
    ASSERT_TRUE(third.open(p, ui_));
    EXPECT_TRUE(third.heldElsewhere());
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_EQ(third.list()->size(), 2u);  // what the writer saved

    // Once the writer closes, the next opener writes.
    writer.close();
    questions_.clear();
    OrderFile next;
    ASSERT_TRUE(next.open(p, ui_));
    EXPECT_FALSE(next.readOnly());
    EXPECT_TRUE(questions_.empty());
}

TEST_F(OrdersFileTest, TheLockHolderRemovesTheLeftoversOfUnfinishedSaves) {
    const std::string p = path("A.PLA");
    put(p, ThreeOrderFile());
    // What a save killed half way leaves, and what only looks like it.
    const std::vector<std::string> leftovers = {".A.PLA.k3Xq9Z", ".A.PLA.save.AbC123"};
    const std::vector<std::string> others = {".A.PLA.bak", ".A.PLA.k3Xq9Zz", "A.PLA.save", ".B.PLA.k3Xq9Z"};
    for (const auto& n : leftovers) put(path(n.c_str()), "half");
    for (const auto& n : others) put(path(n.c_str()), "other");
    fs::create_directory(path(".A.PLA.dir123"));

    OrderFile writer;
    ASSERT_TRUE(writer.open(p, ui_));
    for (const auto& n : leftovers) EXPECT_FALSE(fs::exists(path(n.c_str()))) << n;
    for (const auto& n : others) EXPECT_TRUE(fs::exists(path(n.c_str()))) << n;
    EXPECT_TRUE(fs::is_directory(path(".A.PLA.dir123")));

    // A reader beside the writer touches nothing: the writer's save could be under way.
    put(path(".A.PLA.Zz9yY8"), "the writer's");
    OrderFile reader;
    ASSERT_TRUE(reader.open(p, ui_));
    EXPECT_TRUE(reader.readOnly());
    EXPECT_TRUE(fs::exists(path(".A.PLA.Zz9yY8")));
}

// ---- rescue copies ----

TEST_F(OrdersFileTest, ARescueCopyHoldsTheChangedListBesideTheFileAndIsOfferedOnOpen) {
    const std::string p = path("A.PLA");
    const std::string old = ThreeOrderFile();
    put(p, old);
    ::chmod(p.c_str(), 0640);
    {
        OrderFile f;
        ASSERT_TRUE(f.open(p, ui_));
        f.saveRescueCopy();  // unchanged: nothing to rescue
        EXPECT_FALSE(fs::exists(p + ".save"));
        f.list()->remove(0);
        f.saveRescueCopy();
    }
    EXPECT_EQ(get(p), old);  // the file itself untouched
    auto copy = ParseOrderFile(get(p + ".save"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), 2u);
    struct stat st {};
    ASSERT_EQ(::stat((p + ".save").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // as private as the file
    EXPECT_EQ(filesInDir(), 2u);

    // Refused: the file's own list, and the copy stays.
    answer_ = Answer::No;
    {
        OrderFile f;
        ASSERT_TRUE(f.open(p, ui_));
        ASSERT_EQ(questions_.size(), 1u);
        EXPECT_EQ(questions_[0].what, ListNotice::RescueCopyFound);
        EXPECT_EQ(questions_[0].name, Cp866Text(p));
        EXPECT_EQ(f.list()->size(), 3u);
        EXPECT_FALSE(f.list()->modified());
    }
    EXPECT_TRUE(fs::exists(p + ".save"));
    // Taken: the copy's list, changed; saved, the copy goes.
    answer_ = Answer::Yes;
    OrderFile f;
    ASSERT_TRUE(f.open(p, ui_));
    EXPECT_EQ(questions_.size(), 2u);
    EXPECT_EQ(f.list()->size(), 2u);
    EXPECT_TRUE(f.list()->modified());
    EXPECT_EQ(get(p), old);
    ASSERT_TRUE(f.save(ui_));
    EXPECT_FALSE(fs::exists(p + ".save"));
    EXPECT_EQ(ParseOrderFile(get(p))->size(), 2u);
}

TEST_F(OrdersFileTest, OnlyANewerRescueCopyOfTheWritersOwnIsOffered) {
    const std::string p = path("A.PLA");
    put(p, ThreeOrderFile());
    put(p + ".save", ThreeOrderFile(1));
    // Older than the file: the file was saved after it.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (p + ".save").c_str(), times, 0), 0);
    {
        OrderFile f;
        ASSERT_TRUE(f.open(p, ui_));
        EXPECT_TRUE(questions_.empty());
        EXPECT_EQ(f.list()->size(), 3u);
    }
    // Newer, but the file is another desk's: neither offered nor written by this one.
    put(p + ".save", ThreeOrderFile(1));
    OrderFile writer;
    ASSERT_TRUE(writer.open(p, ui_));
    ASSERT_EQ(questions_.size(), 1u);  // the writer is offered it
    answer_ = Answer::Yes;
    questions_.clear();
    OrderFile reader;
    ASSERT_TRUE(reader.open(p, ui_));
    ASSERT_EQ(questions_.size(), 1u);  // only the lock's question
    EXPECT_EQ(questions_[0].what, ListNotice::HeldElsewhere);
    reader.list()->remove(0);
    const std::string copyBefore = get(p + ".save");
    reader.saveRescueCopy();
    EXPECT_EQ(get(p + ".save"), copyBefore);
}

// ---- today's requisites in the block after the next number ----

namespace {

// A writer of the old layout, the test's own from the layout: the list's orders and tail written
// over the file from offset 0, the file not shortened, whatever followed left as it was.
void OldWriterSave(const std::string& p, const OrderList& list) {
    Bytes f;
    f.head().i16(static_cast<int>(list.size())).i16(list.capacity()).i16(list.growth());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const PaymentOrder& o = list[i];
        f.raw({o.marked ? 1 : 0}).i32(o.number);
        for (uint8_t b : o.amount.bytes()) f.raw({b});
        f.raw({o.date.day, o.date.month}).i16(o.date.year);
        for (const PartyRequisites* r : {&o.payer, &o.recipient}) {
            f.i32(r->code).i32(r->secondNo).i32(r->bankCode).i32(r->accountNo);
            for (const std::string* t : {&r->name, &r->city, &r->bank}) {
                f.raw({static_cast<int>(t->size())});
                f.b += *t;
            }
        }
        f.i16(static_cast<int>(o.purpose.size()));
        f.b += o.purpose;
    }
    f.raw({list.duplicates(), list.sortKey()}).i32(list.nextNumber());
    std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
    out.write(f.b.data(), static_cast<std::streamsize>(f.b.size()));
}

void GiveRequisites(OrderList& list, std::size_t i) {
    PaymentOrder o = list[i];
    o.payer.account = "1240020001234567";
    o.payer.bankId = "124001";
    o.payer.inn = "02301199910123";
    o.recipient.account = "1030120000987654";
    o.recipient.kpp = "";
    o.paymentCode = "11111100";
    o.priority = 3;
    o.paymentKind = Cp866Text("электронно");
    list.update(i, o);
}

}  // namespace

// ---- a folder others may write ----

namespace {

struct SharedUi {
    std::vector<OrderFileNotice> questions, errors;
    OrderFileUi ui;
    SharedUi() {
        ui.confirm = [this](const OrderFileNotice& n) {
            questions.push_back(n);
            return Answer::Yes;
        };
        ui.error = [this](const OrderFileNotice& n) { errors.push_back(n); };
    }
};

std::string ReadAllOf(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(OrdersFileTest, RequisitesBlockIsWrittenAfterTheListAndReadBack) {
    std::string p = path("A.PLA");
    put(p, ThreeOrderFile());
    PaymentOrder given;
    {
        OrderFile f;
        ASSERT_TRUE(f.open(p, ui_));
        EXPECT_EQ(f.requisitesBlock(), RequisitesBlock::None);
        GiveRequisites(*f.list(), 1);
        given = (*f.list())[1];
        ASSERT_TRUE(f.save(ui_));
    }
    // A reader of the old layout sees the same bytes up to the next number.
    const std::string now = get(p);
    const std::string old = ThreeOrderFile();
    EXPECT_EQ(now.substr(0, old.size()), old);
    EXPECT_EQ(now.substr(old.size(), 13), kRequisitesSignature);

    OrderFile again;
    ASSERT_TRUE(again.open(p, ui_));
    EXPECT_EQ(again.requisitesBlock(), RequisitesBlock::Read);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ((*again.list())[1], given);
    EXPECT_FALSE((*again.list())[0].hasRequisites());
    // Saved again unchanged, the file stays byte for byte.
    again.list()->setModified(true);
    ASSERT_TRUE(again.save(ui_));
    EXPECT_EQ(get(p), now);
}

TEST_F(OrdersFileTest, AnOldWritersSaveLeavesTheBlockStaleAndItIsIgnoredAloud) {
    struct OldEdit {
        const char* what;
        void (*edit)(OrderList&);
    } edits[] = {
        // The list the same length: the block still right after the next number.
        {"a mark toggled", [](OrderList& l) { l.setMarked(0, !l[0].marked); }},
        // Shorter: the block somewhere in the leftovers.
        {"the last order deleted", [](OrderList& l) { l.remove(2); }},
    };
    for (const OldEdit& e : edits) {
        SCOPED_TRACE(e.what);
        errors_.clear();
        std::string p = path("A.PLA");
        put(p, ThreeOrderFile());
        {
            OrderFile f;
            ASSERT_TRUE(f.open(p, ui_));
            GiveRequisites(*f.list(), 0);
            ASSERT_TRUE(f.save(ui_));
        }
        auto oldList = ParseOrderFile(ThreeOrderFile());
        ASSERT_TRUE(oldList);
        e.edit(*oldList);
        OldWriterSave(p, *oldList);

        OrderFile f;
        ASSERT_TRUE(f.open(p, ui_));
        EXPECT_EQ(f.requisitesBlock(), RequisitesBlock::Stale);
        ASSERT_EQ(f.list()->size(), oldList->size());
        for (std::size_t i = 0; i < oldList->size(); ++i) {
            EXPECT_EQ((*f.list())[i], (*oldList)[i]);  // as the old writer left them, no requisites
            EXPECT_FALSE((*f.list())[i].hasRequisites());
        }
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0].what, ListNotice::RequisitesIgnored);
        EXPECT_EQ(errors_[0].name, Cp866Text(p));
        // The next save writes a block of its own: the stale one is never taken again.
        f.list()->setModified(true);
        ASSERT_TRUE(f.save(ui_));
        f.close();
        errors_.clear();
        OrderFile again;
        ASSERT_TRUE(again.open(p, ui_));
        EXPECT_EQ(again.requisitesBlock(), RequisitesBlock::Read);
        EXPECT_TRUE(errors_.empty());
    }
}

TEST_F(OrdersFileTest, ADamagedBlockLeavesTheListAndSaysSo) {
    std::string p = path("A.PLA");
    put(p, ThreeOrderFile());
    {
        OrderFile f;
        ASSERT_TRUE(f.open(p, ui_));
        GiveRequisites(*f.list(), 2);
        ASSERT_TRUE(f.save(ui_));
    }
    const std::string whole = get(p);
    // Its length, at 15 bytes into the block, forged: beyond any list, or beyond the file.
    auto withLength = [&](uint32_t n) {
        std::string b = whole;
        for (int i = 0; i < 4; ++i) b[ThreeOrderFile().size() + 15 + i] = static_cast<char>(n >> (8 * i));
        return b;
    };
    const std::string images[] = {whole.substr(0, whole.size() - 1), whole.substr(0, ThreeOrderFile().size() + 20),
                                  withLength(0xFFFFFFF0u), withLength(1000000)};
    for (const std::string& image : images) {
        SCOPED_TRACE(image.size());
        core::IoStatus status = core::IoStatus::ReadError;
        RequisitesBlock block = RequisitesBlock::None;
        auto list = ParseOrderFile(image, &status, &block);
        ASSERT_TRUE(list);
        EXPECT_EQ(status, core::IoStatus::Ok);
        EXPECT_EQ(block, RequisitesBlock::Damaged);
        EXPECT_EQ(list->size(), 3u);
        EXPECT_FALSE((*list)[2].hasRequisites());
    }
}

// In a sticky folder and in a group's folder, another user plants a link at the rescue copy's
// name, then a copy of his own, then holds a read lock on the list: the owner's desk writes
// nothing through the link (her private file elsewhere stays byte for byte), saves its copy
// under a name of her own and says where, never offers his copy, and writes its list anyway.
TEST(OrdersSharedFolder, PlantedRescueNamesCopiesAndReadersLocksAreRefused) {
    if (const std::string why = core::TwoUsers::unavailable(); !why.empty()) GTEST_SKIP() << why;
    for (auto kind : {core::TwoUsers::Folder::Sticky, core::TwoUsers::Folder::Group}) {
        SCOPED_TRACE(kind == core::TwoUsers::Folder::Sticky ? "a sticky folder" : "a group's folder");
        core::TwoUsers u(kind);
        const std::string list = (u.folder / "ALICE.PLA").string(), secret = (u.home / "SECRET.PLA").string();
        const std::string own = list + ".save-" + std::to_string(u.victim);
        const std::string secretBytes = ThreeOrderFile(1);
        u.as(u.victim, [&] {
            std::ofstream(list, std::ios::binary) << ThreeOrderFile();
            std::ofstream(secret, std::ios::binary) << secretBytes;
            // Readable by him: by everyone in the sticky folder, by the group in the group's.
            ::chmod(list.c_str(), kind == core::TwoUsers::Folder::Sticky ? 0644 : 0640);
            ::chmod(secret.c_str(), 0600);
        });
        u.as(u.other, [&] { ASSERT_EQ(::symlink(secret.c_str(), (list + ".save").c_str()), 0); });
        u.as(u.victim, [&] {
            SharedUi s;
            OrderFile f;
            ASSERT_TRUE(f.open(list, s.ui));
            ASSERT_EQ(s.errors.size(), 1u);
            EXPECT_EQ(s.errors[0].what, ListNotice::PlantedRescueCopy);
            EXPECT_NE(s.errors[0].place.find(own), std::string::npos) << "where the copy goes instead";
            EXPECT_TRUE(s.questions.empty());
            f.list()->remove(0);
            f.saveRescueCopy();
            EXPECT_EQ(ReadAllOf(secret), secretBytes);
            auto copy = ParseOrderFile(ReadAllOf(own));
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->size(), 2u);
            // Her own copy is what the next open offers.
            f.close();
            SharedUi again;
            OrderFile g;
            ASSERT_TRUE(g.open(list, again.ui));
            ASSERT_EQ(again.questions.size(), 1u);
            EXPECT_EQ(again.questions[0].what, ListNotice::RescueCopyFound);
            EXPECT_EQ(g.list()->size(), 2u);
            ASSERT_TRUE(g.save(again.ui));
            EXPECT_FALSE(fs::exists(own)) << "a save removes the copy it replaced";
        });
        struct stat st {};
        ASSERT_EQ(::lstat((list + ".save").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "his link is left as it is";

        // A copy of his own under the usual name, newer than the list: never offered to her.
        u.as(u.other, [&] {
            ASSERT_EQ(::unlink((list + ".save").c_str()), 0);
            std::ofstream(list + ".save", std::ios::binary) << ThreeOrderFile(1);
        });
        const std::string saved = ReadAllOf(list);
        u.as(u.victim, [&] {
            SharedUi s;
            OrderFile f;
            ASSERT_TRUE(f.open(list, s.ui));
            EXPECT_TRUE(s.questions.empty());
            EXPECT_EQ(f.list()->size(), 2u);
            EXPECT_FALSE(f.list()->modified());
        });
        EXPECT_EQ(ReadAllOf(list), saved);

        // His read lock keeps her desk neither from the list nor from saving it.
        u.whileOtherReadLocks(list, [&] {
            u.as(u.victim, [&] {
                SharedUi s;
                OrderFile f;
                ASSERT_TRUE(f.open(list, s.ui));
                EXPECT_TRUE(s.questions.empty()) << "no question of another writer";
                EXPECT_FALSE(f.readOnly());
                f.list()->remove(0);
                ASSERT_TRUE(f.save(s.ui));
                EXPECT_EQ(ParseOrderFile(ReadAllOf(list))->size(), 1u);
                // Her saved file carries her lock: a second desk of hers is told of it.
                SharedUi second;
                OrderFile g;
                ASSERT_TRUE(g.open(list, second.ui));
                ASSERT_EQ(second.questions.size(), 1u);
                EXPECT_EQ(second.questions[0].what, ListNotice::HeldElsewhere);
            });
        });
    }
}

// Each save keeps the list it replaced as NAME.PLA.bak, with the file's bits; DESK_BACKUP=0
// keeps none.
TEST_F(OrdersFileTest, ASaveKeepsTheListItReplacedUnlessTurnedOff) {
    const std::string p = path("A.PLA");
    const std::string first = ThreeOrderFile();
    put(p, first);
    ::chmod(p.c_str(), 0640);
    OrderFile f;
    ASSERT_TRUE(f.open(p, ui_));
    f.list()->remove(0);
    ASSERT_TRUE(f.save(ui_));
    EXPECT_EQ(get(p + ".bak"), first);
    struct stat st {};
    ASSERT_EQ(::stat((p + ".bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const std::string second = get(p);
    f.list()->remove(0);
    ASSERT_TRUE(f.save(ui_));
    EXPECT_EQ(get(p + ".bak"), second) << "one generation: the version before the last save";
    ASSERT_EQ(::setenv("DESK_BACKUP", "0", 1), 0);
    f.list()->remove(0);
    const bool saved = f.save(ui_);
    ::unsetenv("DESK_BACKUP");
    ASSERT_TRUE(saved);
    EXPECT_EQ(get(p + ".bak"), second) << "turned off: the old backup stays as it was";
    EXPECT_EQ(ParseOrderFile(get(p))->size(), 0u);
}

}  // namespace orders
