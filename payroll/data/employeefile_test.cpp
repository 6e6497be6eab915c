#include "payroll/data/employeefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

#include "core/cp866.h"
#include "core/failingnew.h"
#include "core/fileguard.h"
#include "core/savefault.h"
#include "core/twousers.h"
#include "payroll/data/computation.h"
#include "payroll/data/payrolldata_test_support.h"

namespace payroll {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScratchDir;
using test::WriteAll;

// A database file put together byte by byte from the layout, independently of the writer.
struct Fixture {
    int32_t lastNo = 0;
    int16_t count = 0;
    std::vector<std::vector<uint8_t>> employees;  // 813 bytes each
    std::vector<uint8_t> tail;                    // bytes after the last employee
    uint8_t byte127 = 0x5A;
    uint8_t seed = 1;

    std::vector<uint8_t> bytes() const {
        // Made with the signature rather than inserted into an empty vector, which g++ 12 takes
        // for a write past its end.
        std::string_view sig = "KVT 1.O Данные сотрудников "_cp;
        std::vector<uint8_t> f(sig.begin(), sig.end());
        for (uint8_t b : {0x0D, 0x0A, 0x1A, 0xFB, 0x98, 0xC7, 0xA0}) f.push_back(b);
        while (f.size() < 127) f.push_back(0xCD);
        f.push_back(byte127);
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(static_cast<uint32_t>(lastNo) >> (8 * i)));
        f.push_back(static_cast<uint8_t>(count));
        f.push_back(static_cast<uint8_t>(static_cast<uint16_t>(count) >> 8));
        // Reserved A, reserved B and the period table: a pattern unique to this fixture.
        for (int i = 0; i < 150 + 66 + 12833; ++i) f.push_back(static_cast<uint8_t>(i * 7 + seed));
        for (const auto& e : employees) f.insert(f.end(), e.begin(), e.end());
        f.insert(f.end(), tail.begin(), tail.end());
        return f;
    }
};

// An employee's stored bytes: name, a rate, the rest patterned (reserved bytes included).
std::vector<uint8_t> Employee(std::string_view name, int32_t no, uint8_t pattern) {
    std::vector<uint8_t> e(kStoredSize);
    for (std::size_t i = 0; i < e.size(); ++i) e[i] = static_cast<uint8_t>(i * 13 + pattern);
    e[stored::fullName] = static_cast<uint8_t>(name.size());
    std::memcpy(e.data() + stored::fullName + 1, name.data(), name.size());
    for (std::size_t i = 0; i < 4; ++i)
        e[stored::personnelNo + i] = static_cast<uint8_t>(static_cast<uint32_t>(no) >> (8 * i));
    const uint8_t rate100[6] = {0x87, 0, 0, 0, 0, 0x48};  // 100.0
    std::memcpy(e.data() + stored::rateStart, rate100, 6);
    std::memcpy(e.data() + stored::rateNew, rate100, 6);
    e[stored::tariffKind] = kTariffSalary;
    e[stored::rateChangeDay] = 10;
    for (std::size_t off = stored::allowClass; off < stored::reservedCard; ++off) e[off] = 0;  // no allowances
    return e;
}

Fixture Three() {
    Fixture f;
    f.lastNo = 3;
    f.count = 3;
    f.employees = {Employee("Ivanov"_cp, 1, 3), Employee("Петров Пётр"_cp, 2, 5), Employee("Сидоров"_cp, 3, 9)};
    return f;
}

struct FileDb {
    ScratchDir dir;
    fs::path path = dir.path("STAFF.MIB");
};

TEST(PayrollFileOpen, ReadsEveryPartAndSavesTheSameBytes) {
    FileDb db;
    Fixture fx = Three();
    fx.tail = {1, 2, 3, 4, 5};  // left after a shorter save long ago
    auto original = fx.bytes();
    WriteAll(db.path, original);

    auto f = EmployeeFile::open(db.path.string());
    ASSERT_EQ(f->status(), core::IoStatus::Ok);
    ASSERT_EQ(f->count(), 3);
    EXPECT_EQ(f->lastPersonnelNo, 3);
    EXPECT_EQ(f->at(1)->fullName().view(), "Петров Пётр"_cp);
    EXPECT_EQ(f->at(2)->personnelNo(), 3);
    EXPECT_EQ(f->at(3), nullptr);
    EXPECT_EQ(f->at(-1), nullptr);
    EXPECT_TRUE(std::equal(f->reservedA().begin(), f->reservedA().end(), original.begin() + 134));
    EXPECT_TRUE(std::equal(f->reservedB().begin(), f->reservedB().end(), original.begin() + 284));
    EXPECT_TRUE(std::equal(f->periodTable().bytes.begin(), f->periodTable().bytes.end(), original.begin() + 350));
    // Results are computed on reading: 100 × 10 units.
    EXPECT_EQ(f->at(0)->resultReal(results::salary), 1000);
    EXPECT_EQ(f->at(0)->resultI32(results::resPersonnelNo), 1);

    f->save();
    EXPECT_TRUE(f->streamOk());
    EXPECT_EQ(ReadAll(db.path), original);
    EXPECT_EQ(db.dir.entries(), 1u);  // no file of the save left beside it
}

TEST(PayrollFileOpen, LineEndBytesAreNotCompared) {
    FileDb db;
    auto bytes = Three().bytes();
    bytes[27] = 'x';
    bytes[28] = 'y';
    bytes[29] = 'z';
    WriteAll(db.path, bytes);
    auto f = EmployeeFile::open(db.path.string());
    EXPECT_EQ(f->status(), core::IoStatus::Ok);
    EXPECT_EQ(f->count(), 3);
}

TEST(PayrollFileOpen, EmptyDatabase) {
    FileDb db;
    Fixture fx;
    fx.lastNo = 41;
    WriteAll(db.path, fx.bytes());
    auto f = EmployeeFile::open(db.path.string());
    ASSERT_EQ(f->status(), core::IoStatus::Ok);
    EXPECT_EQ(f->count(), 0);
    EXPECT_EQ(f->lastPersonnelNo, 41);
    f->save();
    EXPECT_TRUE(f->streamOk());
    EXPECT_EQ(ReadAll(db.path), fx.bytes());
}

TEST(PayrollFileCreate, NewFileLayout) {
    FileDb db;
    auto f = EmployeeFile::create(db.path.string());
    ASSERT_EQ(f->status(), core::IoStatus::Ok);
    EXPECT_EQ(f->count(), 0);
    auto b = ReadAll(db.path);
    ASSERT_EQ(b.size(), 13183u);
    std::string_view sig = "KVT 1.O Данные сотрудников "_cp;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(b.data()), 27), sig);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 27, b.begin() + 34),
              (std::vector<uint8_t>{0x0D, 0x0A, 0x1A, 0xFB, 0x98, 0xC7, 0xA0}));
    const std::vector<uint8_t> table = {0xB9, 0xBA, 0xBB, 0xBC, 0xC8, 0xC9, 0xCB, 0xCC, 0xCD, 0xCE};
    std::vector<int> seen(256);
    for (std::size_t i = 34; i <= 126; ++i) {
        EXPECT_NE(std::find(table.begin(), table.end(), b[i]), table.end()) << i;
        ++seen[b[i]];
    }
    // 93 draws from 10 distinct values: a filler of one repeated byte is no random draw.
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](int n) { return n > 0; }), 3);
    EXPECT_EQ(b[127], 0);  // never written
    EXPECT_TRUE(std::all_of(b.begin() + 128, b.end(), [](uint8_t x) { return x == 0; }));

    auto again = EmployeeFile::open(db.path.string());
    EXPECT_EQ(again->status(), core::IoStatus::Ok);
    EXPECT_EQ(again->count(), 0);
}

TEST(PayrollFileCreate, SeededFillerIsFromTheTableAndTheSameEveryTime) {
    ScratchDir dir;
    auto make = [&](const char* name, std::optional<uint32_t> seed) {
        const fs::path p = dir.path(name);
        auto f = EmployeeFile::create(p.string(), seed);
        EXPECT_EQ(f->status(), core::IoStatus::Ok) << name;
        return ReadAll(p);
    };
    const auto filler = [](const std::vector<uint8_t>& b) {
        return std::vector<uint8_t>(b.begin() + 34, b.begin() + 127);
    };
    const auto a = make("A.MIB", 2025), b = make("B.MIB", 2025), c = make("C.MIB", 2026);
    const auto r1 = make("R1.MIB", std::nullopt), r2 = make("R2.MIB", std::nullopt);
    ASSERT_EQ(a.size(), 13183u);
    EXPECT_TRUE(a == b);
    EXPECT_NE(filler(a), filler(c));
    // Unseeded files differ in their filler alone (93 draws of 10 values alike by chance: never).
    EXPECT_NE(filler(r1), filler(r2));
    EXPECT_TRUE(std::equal(r1.begin() + 127, r1.end(), a.begin() + 127, a.end()));
    const std::vector<uint8_t> table = {0xB9, 0xBA, 0xBB, 0xBC, 0xC8, 0xC9, 0xCB, 0xCC, 0xCD, 0xCE};
    for (const auto* f : {&a, &c, &r1}) {
        std::vector<int> seen(256);
        for (uint8_t x : filler(*f)) {
            EXPECT_NE(std::find(table.begin(), table.end(), x), table.end()) << int(x);
            ++seen[x];
        }
        EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](int n) { return n > 0; }), 3);
    }
    // The filler stays through saves, which rewrite from offset 128 only.
    auto f = EmployeeFile::open(dir.path("A.MIB").string());
    ASSERT_EQ(HireByName(*f, "Петров П.П."_cp).outcome, HireResult::Hired);
    f->save();
    ASSERT_EQ(f->status(), core::IoStatus::Ok);
    EXPECT_EQ(filler(ReadAll(dir.path("A.MIB"))), filler(b));
}

TEST(PayrollFileCreate, ReplacesAnExistingReadOnlyFileAndClearsReservedBlocks) {
    FileDb db;
    WriteAll(db.path, Three().bytes());
    fs::permissions(db.path, fs::perms::owner_read);
    auto f = EmployeeFile::create(db.path.string());
    ASSERT_EQ(f->status(), core::IoStatus::Ok);
    auto b = ReadAll(db.path);
    EXPECT_EQ(b.size(), 13183u);
    EXPECT_TRUE(std::all_of(b.begin() + 128, b.end(), [](uint8_t x) { return x == 0; }));
    EXPECT_TRUE(std::all_of(f->reservedA().begin(), f->reservedA().end(), [](uint8_t x) { return x == 0; }));
}

TEST(PayrollFileCreate, InAMissingDirectoryFails) {
    ScratchDir dir;
    auto f = EmployeeFile::create(dir.path("no/such/STAFF.MIB").string());
    EXPECT_NE(f->status(), core::IoStatus::Ok);
    EXPECT_FALSE(f->loaded());
}

TEST(PayrollFileSave, DismissingTheLastLeavesItsOldBytesBehind) {
    FileDb db;
    Fixture fx = Three();
    auto original = fx.bytes();
    WriteAll(db.path, original);
    auto f = EmployeeFile::open(db.path.string());
    f->removeAndDestroy(2);
    f->save();
    ASSERT_TRUE(f->streamOk());
    auto b = ReadAll(db.path);
    ASSERT_EQ(b.size(), original.size());
    EXPECT_EQ(b[132], 2);
    EXPECT_EQ(b[133], 0);
    // Everything but the count is the old image, the third employee included.
    auto expected = original;
    expected[132] = 2;
    EXPECT_EQ(b, expected);

    // The file kept open is now the new one: a second save reads its head and tail from there.
    f->save();
    ASSERT_TRUE(f->streamOk());
    EXPECT_EQ(ReadAll(db.path), expected);

    auto again = EmployeeFile::open(db.path.string());
    ASSERT_EQ(again->status(), core::IoStatus::Ok);
    EXPECT_EQ(again->count(), 2);
    EXPECT_EQ(again->at(1)->fullName().view(), "Петров Пётр"_cp);
}

TEST(PayrollFileSave, GrowingWritesEveryEmployee) {
    FileDb db;
    auto f = EmployeeFile::create(db.path.string());
    for (auto name : {"Один"_cp, "Два"_cp}) ASSERT_EQ(HireByName(*f, name).outcome, HireResult::Hired);
    f->at(1)->setStoredByte(stored::calendarDays, 22);
    f->save();
    ASSERT_TRUE(f->streamOk());
    auto b = ReadAll(db.path);
    ASSERT_EQ(b.size(), 13183u + 2 * 813u);
    EXPECT_EQ(b[128], 2);  // lastPersonnelNo
    EXPECT_EQ(b[132], 2);  // N
    EXPECT_EQ(b[kDataStart + kStoredSize + stored::calendarDays], 22);
    EXPECT_EQ(b[kDataStart + stored::personnelNo], 1);  // personnel numbers as handed out
    EXPECT_EQ(b[kDataStart + kStoredSize + stored::personnelNo], 2);
}

TEST(PayrollFileSave, ReservedBlocksStayWithTheirOwnFile) {
    // Two databases open at once (two names on the command line): each save writes the blocks
    // its own file holds.
    ScratchDir dir;
    Fixture a = Three();
    a.seed = 11;
    Fixture b = Three();
    b.seed = 200;
    WriteAll(dir.path("A.MIB"), a.bytes());
    WriteAll(dir.path("B.MIB"), b.bytes());
    auto fa = EmployeeFile::open(dir.path("A.MIB").string());
    auto fb = EmployeeFile::open(dir.path("B.MIB").string());
    fa->save();
    fb->save();
    EXPECT_TRUE(fa->streamOk());
    EXPECT_TRUE(fb->streamOk());
    EXPECT_EQ(ReadAll(dir.path("A.MIB")), a.bytes());
    EXPECT_EQ(ReadAll(dir.path("B.MIB")), b.bytes());
}

TEST(PayrollFileSave, KeepsOwnerPermissionsAndSymbolicLinks) {
    ScratchDir dir;
    const std::string real = dir.path("real.mib").string();
    WriteAll(real, Three().bytes());
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // Root can give the file away first; anyone else owns it anyway.
    if (geteuid() == 0) {
        ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(real.c_str(), &before), 0);
    fs::create_symlink("real.mib", dir.path("LINK.MIB"));
    auto f = EmployeeFile::open(dir.path("LINK.MIB").string());
    f->removeAndDestroy(0);
    f->save();
    ASSERT_TRUE(f->streamOk());
    EXPECT_TRUE(fs::is_symlink(dir.path("LINK.MIB")));
    EXPECT_EQ(ReadAll(real)[132], 2);
    struct stat after {};
    ASSERT_EQ(::stat(real.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

// ---- a save that fails half way ----

TEST(PayrollFileSave, FailureAtAnyByteLeavesTheOldFileWhole) {
    FileDb db;
    Fixture fx = Three();
    fx.tail = {9, 8, 7};
    const auto original = fx.bytes();
    WriteAll(db.path, original);
    auto f = EmployeeFile::open(db.path.string());
    ASSERT_EQ(f->status(), core::IoStatus::Ok);
    f->removeAndDestroy(0);    // the new image differs from the old
    HireByName(*f, "Бык"_cp);  // no look-alike letters

    {
        core::ScopedSaveFault full(core::SaveFault::Write);
        for (long k = 0; k < static_cast<long>(original.size()); ++k) {
            core::ScopedSaveFault::setBudget(k);
            f->save();
            ASSERT_EQ(f->status(), core::IoStatus::WriteError) << k;
            ASSERT_EQ(f->errorInfo(), ENOSPC) << k;
            ASSERT_FALSE(f->streamOk());
            ASSERT_TRUE(f->streamOk());  // reset for the next attempt
            ASSERT_EQ(db.dir.entries(), 1u) << k;
            if (k % 997 == 0 || k == static_cast<long>(original.size()) - 1) {
                ASSERT_EQ(ReadAll(db.path), original) << k;
                ASSERT_EQ(EmployeeFile::open(db.path.string(), EmployeeFile::Access::ReadOnly)->status(),
                          core::IoStatus::Ok);
            }
        }
    }
    EXPECT_EQ(ReadAll(db.path), original);
    for (core::SaveFault step : {core::SaveFault::MakeTemp, core::SaveFault::Sync, core::SaveFault::Rename}) {
        core::ScopedSaveFault fault(step);
        f->save();
        EXPECT_EQ(f->errorInfo(), EIO);
        EXPECT_FALSE(f->streamOk());
        EXPECT_EQ(ReadAll(db.path), original);
    }
    EXPECT_EQ(db.dir.entries(), 1u);
    // Once the disk has room again the same object saves.
    f->save();
    ASSERT_TRUE(f->streamOk());
    auto again = EmployeeFile::open(db.path.string());
    ASSERT_EQ(again->status(), core::IoStatus::Ok);
    ASSERT_EQ(again->count(), 3);
    EXPECT_EQ(again->at(2)->fullName().view(), "Бык"_cp);
    EXPECT_EQ(again->at(2)->personnelNo(), 4);
}

TEST(PayrollFileSave, AFailedAllocationInAnOpenOrASaveIsAStatusNeverTheEnd) {
    FileDb db;
    Fixture fx = Three();
    fx.tail = {1, 2, 3, 4};
    const auto original = fx.bytes();
    WriteAll(db.path, original);
    const std::string name = db.path.string();
    // Each allocation in turn fails, until an open and a save run through without reaching one.
    bool reached = true;
    for (long n = 0; reached; ++n) {
        SCOPED_TRACE(n);
        std::unique_ptr<EmployeeFile> f;
        {
            core::FailingAllocation failing(n);
            f = EmployeeFile::open(name);
            reached = failing.hit();
        }
        if (!f || !f->loaded()) {
            ASSERT_TRUE(reached);
            if (f) {
                EXPECT_EQ(f->status(), core::IoStatus::NoMemory);
            }
            continue;
        }
        f->removeAndDestroy(0);
        {
            core::FailingAllocation failing(n);
            f->save();
            reached = reached || failing.hit();
        }
        if (f->status() == core::IoStatus::Ok) {
            WriteAll(db.path, original);  // the next round starts from the same file
        } else {
            EXPECT_EQ(f->status(), core::IoStatus::WriteError);
            EXPECT_EQ(f->errorInfo(), ENOMEM);
            EXPECT_EQ(ReadAll(db.path), original);
        }
        EXPECT_EQ(db.dir.entries(), 1u);
    }
}

// ---- damaged input ----

TEST(PayrollFileOpen, DamagedInputGivesAStatusAndIsNeverWritten) {
    const auto good = Three().bytes();
    auto cut = [&](std::size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
    auto with = [&](std::size_t off, uint8_t v) {
        auto b = good;
        b[off] = v;
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        core::IoStatus status;
    } cases[] = {
        {"empty file", {}, core::IoStatus::ReadError},
        {"shorter than the signature", cut(20), core::IoStatus::ReadError},
        {"cut in the period table", cut(5000), core::IoStatus::ReadError},
        {"cut in the second employee", cut(13183 + 813 + 400), core::IoStatus::ReadError},
        {"count larger than the file", with(132, 9), core::IoStatus::ReadError},
        {"negative count", with(133, 0xFF), core::IoStatus::ReadError},
        {"signature differs", with(3, 'X'), core::IoStatus::BadSignature},
        {"signature with a zero for the O", with(6, '0'), core::IoStatus::BadSignature},
        {"magic differs", with(33, 0xA1), core::IoStatus::BadSignature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileDb db;
        WriteAll(db.path, c.bytes);
        auto f = EmployeeFile::open(db.path.string());
        EXPECT_EQ(f->status(), c.status);
        EXPECT_FALSE(f->loaded());
        EXPECT_FALSE(f->streamOk());
        f->save();  // as a caller that ignored the failure would
        EXPECT_EQ(f->status(), core::IoStatus::WriteError);
        EXPECT_EQ(ReadAll(db.path), c.bytes);
        EXPECT_EQ(db.dir.entries(), 1u);
    }
}

TEST(PayrollFileOpen, WhatCannotBeOpened) {
    ScratchDir dir;
    fs::create_directory(dir.path("DIR.MIB"));
    ASSERT_EQ(mkfifo(dir.path("PIPE.MIB").c_str(), 0600), 0);
    for (auto name : {"MISSING.MIB", "DIR.MIB", "PIPE.MIB"}) {
        SCOPED_TRACE(name);
        auto f = EmployeeFile::open(dir.path(name).string());
        EXPECT_EQ(f->status(), core::IoStatus::OpenError);
        EXPECT_NE(f->errorInfo(), 0);
        f->save();
        EXPECT_EQ(f->status(), core::IoStatus::WriteError);
    }
    // And in the mode paytool reads with, where a pipe would wait for a writer.
    EXPECT_EQ(EmployeeFile::open(dir.path("PIPE.MIB").string(), EmployeeFile::Access::ReadOnly)->status(),
              core::IoStatus::OpenError);
    EXPECT_FALSE(fs::exists(dir.path("MISSING.MIB")));
    EXPECT_EQ(dir.entries(), 2u);
}

TEST(PayrollFileOpen, FileWithoutReadPermission) {
    FileDb db;
    WriteAll(db.path, Three().bytes());
    fs::permissions(db.path, fs::perms::none);
    auto check = [&] {
        auto f = EmployeeFile::open(db.path.string());
        return f->status() == core::IoStatus::OpenError && f->errorInfo() == EACCES;
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    // Root reads every file: the check runs in a child that gives up root.
    fs::permissions(db.dir.dir(), fs::perms::owner_all | fs::perms::others_exec);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PayrollFileOpen, ReadOnlyAccessNeverWrites) {
    FileDb db;
    const auto original = Three().bytes();
    WriteAll(db.path, original);
    auto f = EmployeeFile::open(db.path.string(), EmployeeFile::Access::ReadOnly);
    ASSERT_EQ(f->status(), core::IoStatus::Ok);
    f->removeAndDestroy(0);
    f->save();
    EXPECT_EQ(f->status(), core::IoStatus::WriteError);
    EXPECT_EQ(ReadAll(db.path), original);
}

// Random files and random damage to a good one: a status, no crash, nothing written. A longer
// run by hand: PAYROLL_FUZZ_ITERATIONS=200000.
TEST(PayrollFileOpen, Fuzz) {
    long iterations = 300;
    if (const char* env = std::getenv("PAYROLL_FUZZ_ITERATIONS")) iterations = std::atol(env);
    std::mt19937 gen(12345);
    const auto good = Three().bytes();
    FileDb db;
    for (long i = 0; i < iterations; ++i) {
        std::vector<uint8_t> b;
        switch (i % 3) {
            case 0: {  // random bytes behind a good signature, or none
                b.resize(gen() % 20000);
                for (auto& x : b) x = static_cast<uint8_t>(gen());
                if (i % 2 && b.size() > 34) std::copy(good.begin(), good.begin() + 34, b.begin());
                break;
            }
            case 1: {  // a good file with bytes flipped in the head and the count
                b = good;
                for (int k = 0; k < 4; ++k) b[gen() % 140] ^= static_cast<uint8_t>(1 + gen() % 255);
                break;
            }
            default:  // a good file cut anywhere
                b.assign(good.begin(), good.begin() + static_cast<long>(gen() % good.size()));
        }
        WriteAll(db.path, b);
        auto f = EmployeeFile::open(db.path.string());
        if (f->status() == core::IoStatus::Ok) {
            EXPECT_LE(f->count() * 813 + 13183, static_cast<int>(b.size()));
            for (int k = 0; k < f->count(); ++k) ComputeEmployee(*f->at(k));
        } else {
            f->save();
            ASSERT_EQ(ReadAll(db.path), b) << i;
        }
    }
    EXPECT_EQ(db.dir.entries(), 1u);
}

// ---- reading in slices ----

TEST(PayrollFileSlices, PlanCoversEveryEmployeeInOrder) {
    struct Case {
        int count;
        unsigned threads;
        std::size_t slices;
    } cases[] = {
        {0, 8, 1},
        {1, 8, 1},
        {2 * kEmployeesPerThread - 1, 8, 1},  // a small department stays on one thread
        {2 * kEmployeesPerThread, 8, 2},
        {10 * kEmployeesPerThread + 7, 4, 4},
        {10 * kEmployeesPerThread + 7, 1, 1},
        {kMaxEmployees, 15, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " employees, " << c.threads << " threads");
        auto plan = PlanSlices(c.count, c.threads);
        ASSERT_EQ(plan.size(), c.slices);
        int next = 0;
        for (const auto& slice : plan) {
            EXPECT_EQ(slice.first, next);
            if (plan.size() > 1) {
                EXPECT_GE(slice.count, kEmployeesPerThread);
            }
            EXPECT_LE(slice.count - plan.back().count, 1);
            next += slice.count;
        }
        EXPECT_EQ(next, c.count);
    }
    // Not told, one per processor, as far as the department is large enough for them.
    EXPECT_EQ(PlanSlices(kMaxEmployees).size(),
              std::min<std::size_t>(DefaultOpenThreads(), kMaxEmployees / kEmployeesPerThread));
}

// A department of many slices, every employee's bytes random: names, figures that overflow the
// 6-byte real, reserved bytes, all of it.
Fixture LargeDepartment(int count) {
    Fixture fx;
    fx.lastNo = count;
    fx.count = static_cast<int16_t>(count);
    std::mt19937 gen(2024);
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> e(kStoredSize);
        for (auto& b : e) b = static_cast<uint8_t>(gen());
        // Most rates and allowances within the range where the figures stay finite.
        if (i % 4 != 0)
            for (std::size_t off : {stored::rateStart, stored::rateNew, stored::allowClass, stored::allowIrregularDay,
                                    stored::allowRadioactive, stored::allowHardConditions, stored::allowForeman,
                                    stored::personalAllowance})
                e[off] = static_cast<uint8_t>(0x70 + gen() % 40);
        fx.employees.push_back(std::move(e));
    }
    return fx;
}

std::size_t ThreadsOfThisProcess() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), {}));
}

// Everything an open leaves: the status, the error, the head, and every byte of every record.
void ExpectSameOpen(const EmployeeFile& one, const EmployeeFile& many) {
    EXPECT_EQ(many.status(), one.status());
    EXPECT_EQ(many.errorInfo(), one.errorInfo());
    EXPECT_EQ(many.loaded(), one.loaded());
    EXPECT_EQ(many.lastPersonnelNo, one.lastPersonnelNo);
    EXPECT_EQ(many.reservedA(), one.reservedA());
    EXPECT_EQ(many.reservedB(), one.reservedB());
    EXPECT_EQ(many.periodTable().bytes, one.periodTable().bytes);
    ASSERT_EQ(many.count(), one.count());
    int differing = 0;
    for (int i = 0; i < one.count(); ++i)
        if (many.at(i)->storedImage() != one.at(i)->storedImage() ||
            many.at(i)->resultsImage() != one.at(i)->resultsImage())
            ++differing;
    EXPECT_EQ(differing, 0);
}

constexpr unsigned kManyThreads = 6;
const int kLargeCount = static_cast<int>(kManyThreads) * kEmployeesPerThread + 5;

TEST(PayrollFileSlices, ManyThreadsReadWhatOneReads) {
    FileDb db;
    const Fixture fx = LargeDepartment(kLargeCount);
    WriteAll(db.path, fx.bytes());
    ASSERT_EQ(PlanSlices(kLargeCount, kManyThreads).size(), kManyThreads);

    auto one = EmployeeFile::open(db.path.string(), EmployeeFile::Access::ReadOnly, 1);
    // No worker outlives the open. (The first threads a process starts may bring a helper of
    // the run time's own, as under the thread sanitizer: counted after a first open.)
    EmployeeFile::open(db.path.string(), EmployeeFile::Access::ReadOnly, kManyThreads);
    const std::size_t threadsBefore = ThreadsOfThisProcess();
    auto many = EmployeeFile::open(db.path.string(), EmployeeFile::Access::ReadOnly, kManyThreads);
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
    ASSERT_EQ(one->status(), core::IoStatus::Ok);
    ASSERT_EQ(one->count(), kLargeCount);
    ExpectSameOpen(*one, *many);
    // In file order, and computed as one at a time computes them.
    for (int i : {0, kEmployeesPerThread, kLargeCount - 1}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(std::equal(fx.employees[static_cast<std::size_t>(i)].begin(),
                               fx.employees[static_cast<std::size_t>(i)].end(), many->at(i)->storedBytes()));
        EmployeeRecord alone = EmployeeRecord::fromStored(fx.employees[static_cast<std::size_t>(i)].data());
        ComputeEmployee(alone);
        EXPECT_EQ(many->at(i)->resultsImage(), alone.resultsImage());
    }
}

// FNV-1a over every record's results and the open's status: one figure for a whole department.
uint64_t ResultsDigest(const EmployeeFile& f) {
    uint64_t h = 0xCBF29CE484222325ull;
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 0x100000001B3ull; };
    mix(static_cast<uint8_t>(f.status()));
    for (int i = 0; i < f.count(); ++i)
        for (uint8_t b : f.at(i)->resultsImage()) mix(b);
    return h;
}

// The computation's arithmetic is tuned for speed; what it computes must not move by a bit. A
// department of the most employees a file holds, every stored byte drawn at random (figures
// from tiny to overflowing, every day count and flag), opened on one thread and on several:
// the results of all of them are those the computation gave before any tuning, which this
// digest was taken from. (When what the computation reads or writes changes on purpose, the
// digest is taken again from the computation of that change alone.)
TEST(PayrollFileSlices, TheLargestDepartmentComputesAsItAlwaysHas) {
    FileDb db;
    const Fixture fx = LargeDepartment(kMaxEmployees);
    WriteAll(db.path, fx.bytes());
    auto one = EmployeeFile::open(db.path.string(), EmployeeFile::Access::ReadOnly, 1);
    ASSERT_EQ(one->status(), core::IoStatus::Ok);
    ASSERT_EQ(one->count(), kMaxEmployees);
    EXPECT_EQ(ResultsDigest(*one), 0xB091C7C0893A0AC7ull) << std::hex << ResultsDigest(*one);
    auto many = EmployeeFile::open(db.path.string(), EmployeeFile::Access::ReadOnly, kManyThreads);
    EXPECT_EQ(ResultsDigest(*many), ResultsDigest(*one));
}

TEST(PayrollFileSlices, AFileCutAnywhereFailsAsOnOneThread) {
    const Fixture fx = LargeDepartment(kLargeCount);
    const auto whole = fx.bytes();
    const auto plan = PlanSlices(kLargeCount, kManyThreads);
    auto employeeAt = [](int index) { return kDataStart + kStoredSize * static_cast<std::size_t>(index); };
    const EmployeeSlice third = plan[2];
    struct Case {
        const char* what;
        std::size_t size;
        int readWhole;  // employees read before the cut
    } cases[] = {
        {"inside the 3rd slice", employeeAt(third.first + third.count / 2) + 400, third.first + third.count / 2},
        {"where the 3rd slice begins", employeeAt(third.first), third.first},
        {"one byte into the 3rd slice", employeeAt(third.first) + 1, third.first},
        {"in the last employee", whole.size() - 1, kLargeCount - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileDb db;
        WriteAll(db.path, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(c.size)));
        auto one = EmployeeFile::open(db.path.string(), EmployeeFile::Access::ReadWrite, 1);
        auto many = EmployeeFile::open(db.path.string(), EmployeeFile::Access::ReadWrite, kManyThreads);
        EXPECT_EQ(one->status(), core::IoStatus::ReadError);
        EXPECT_EQ(one->errorInfo(), 0);
        EXPECT_EQ(one->count(), c.readWhole);
        ExpectSameOpen(*one, *many);
        many->save();  // a database not read whole is never written
        EXPECT_EQ(many->status(), core::IoStatus::WriteError);
        EXPECT_EQ(ReadAll(db.path).size(), c.size);
    }
}

// ---- the register ----

TEST(PayrollRegister, PersonnelNumbersAreNeverReused) {
    FileDb db;
    auto f = EmployeeFile::create(db.path.string());
    for (int i = 1; i <= 5; ++i) HireByName(*f, std::string(1, static_cast<char>('A' + i)));
    ASSERT_EQ(f->at(4)->personnelNo(), 5);
    f->removeAndDestroy(4);
    f->save();
    auto g = EmployeeFile::open(db.path.string());
    ASSERT_EQ(g->status(), core::IoStatus::Ok);
    auto r = HireByName(*g, "Z");
    ASSERT_EQ(r.outcome, HireResult::Hired);
    EXPECT_EQ(g->at(r.index)->personnelNo(), 6);
    EXPECT_TRUE(g->modified);
}

TEST(PayrollRegister, TheCountFieldBoundsTheDatabase) {
    // The file's count is an Int16: one employee more would be written as a negative count.
    FileDb db;
    auto f = EmployeeFile::create(db.path.string());
    for (int i = 0; i < kMaxEmployees; ++i) ASSERT_TRUE(f->insert(std::make_unique<EmployeeRecord>()));
    EXPECT_FALSE(f->insert(std::make_unique<EmployeeRecord>()));
    EXPECT_EQ(HireByName(*f, "One more").outcome, HireResult::Full);
    EXPECT_EQ(f->lastPersonnelNo, kMaxEmployees);
    f->save();
    ASSERT_TRUE(f->streamOk());
    auto g = EmployeeFile::open(db.path.string());
    ASSERT_EQ(g->status(), core::IoStatus::Ok);
    EXPECT_EQ(g->count(), kMaxEmployees);
    EXPECT_EQ(g->at(kMaxEmployees - 1)->personnelNo(), kMaxEmployees);
}

TEST(PayrollRegister, HiringNormalisesTheName) {
    FileDb db;
    auto f = EmployeeFile::create(db.path.string());
    struct Case {
        std::string typed;
        HireResult::Outcome outcome;
        std::string stored;
    } cases[] = {
        {"", HireResult::EmptyName, ""},
        // Each run of blanks becomes one; the look-alikes а, о turn into the Latin a, o.
        {"  Иванов   Иван ", HireResult::Hired, " Ивaнoв Ивaн "},
        {" Ивaнoв Ивaн ", HireResult::Duplicate, ""},
        {"Иванов Иван", HireResult::Duplicate, ""},  // outer blanks make no other name
        {"   ", HireResult::Hired, " "},             // one blank is a name
        {"\t ", HireResult::Duplicate, ""},
        {"КОРОТКОВ", HireResult::Hired, "KOPOTKOB"},  // look-alikes turned Latin
        {"KOPOTKOB", HireResult::Duplicate, ""},
        {"иванов иван", HireResult::Hired, "ивaнoв ивaн"},  // case is not folded
        {std::string(60, 'W'), HireResult::Hired, std::string(50, 'W')},
        {std::string(55, 'W'), HireResult::Duplicate, ""},  // the same 50 stored characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string typed = core::cp866::FromUtf8(c.typed);
        int before = f->count();
        f->modified = false;
        auto r = HireByName(*f, typed);
        EXPECT_EQ(r.outcome, c.outcome);
        if (c.outcome == HireResult::Hired) {
            ASSERT_EQ(f->count(), before + 1);
            EXPECT_EQ(f->at(r.index)->fullName().view(), core::cp866::FromUtf8(c.stored));
            EXPECT_TRUE(f->modified);
            // Zero but for the name and the personnel number; no computation at hiring.
            const auto& img = f->at(r.index)->storedImage();
            EXPECT_TRUE(std::all_of(img.begin() + 55, img.end(), [](uint8_t x) { return x == 0; }));
            const auto& res = f->at(r.index)->resultsImage();
            EXPECT_TRUE(std::all_of(res.begin(), res.end(), [](uint8_t x) { return x == 0; }));
        } else {
            EXPECT_EQ(f->count(), before);
            EXPECT_FALSE(f->modified);
        }
    }
}

TEST(PayrollRegister, IndexOfNameFindsTheLastExactMatch) {
    FileDb db;
    Fixture fx = Three();
    fx.count = 4;
    fx.employees.push_back(Employee("Ivanov"_cp, 4, 1));
    WriteAll(db.path, fx.bytes());
    auto f = EmployeeFile::open(db.path.string());
    ASSERT_EQ(f->status(), core::IoStatus::Ok);
    EXPECT_EQ(f->indexOfName("Ivanov"_cp), 3);
    EXPECT_EQ(f->indexOfName("Ivano"_cp), -1);
    EXPECT_EQ(f->indexOfName("ivanov"_cp), -1);
    EXPECT_EQ(f->indexOfName("Сидоров"_cp), 2);
}

TEST(PayrollRegister, DesktopNameAndClose) {
    FileDb db;
    auto f = EmployeeFile::create(db.path.string());
    std::string stream = "x";
    f->fileNameForDesktop(stream);
    EXPECT_EQ(static_cast<std::size_t>(static_cast<uint8_t>(stream[1])), db.path.string().size());
    EXPECT_EQ(stream.substr(2), db.path.string());
    HireByName(*f, "A");
    f->close();
    EXPECT_EQ(f->count(), 0);
    EXPECT_TRUE(f->fileName().empty());
    f->save();
    EXPECT_EQ(f->status(), core::IoStatus::WriteError);
    EXPECT_EQ(ReadAll(db.path).size(), 13183u);
}

// In a sticky folder and in a group's folder another user plants a link at the rescue copy's
// name, then a copy of his own, then holds a read lock on the database. Her private file
// elsewhere stays byte for byte, her copy goes under a name of her own and is the one offered,
// his is never offered, and his lock keeps her from nothing. She keeps the database before
// each save as ALICE.MIB.bak, with its owner and bits.
TEST(PayrollSharedFolder, PlantedRescueNamesCopiesAndReadersLocksAreRefused) {
    if (const std::string why = core::TwoUsers::unavailable(); !why.empty()) GTEST_SKIP() << why;
    for (auto kind : {core::TwoUsers::Folder::Sticky, core::TwoUsers::Folder::Group}) {
        SCOPED_TRACE(kind == core::TwoUsers::Folder::Sticky ? "a sticky folder" : "a group's folder");
        core::TwoUsers u(kind);
        const fs::path db = u.folder / "ALICE.MIB", secret = u.home / "SECRET.MIB";
        const std::string copyName = db.string() + ".save", own = copyName + "-" + std::to_string(u.victim);
        const auto original = Three().bytes();
        u.as(u.victim, [&] {
            WriteAll(db, original);
            WriteAll(secret, original);
            ::chmod(db.c_str(), kind == core::TwoUsers::Folder::Sticky ? 0644 : 0640);
            ::chmod(secret.c_str(), 0600);
        });
        u.as(u.other, [&] { ASSERT_EQ(::symlink(secret.c_str(), copyName.c_str()), 0); });
        u.as(u.victim, [&] {
            auto f = EmployeeFile::open(db.string());
            ASSERT_EQ(f->status(), core::IoStatus::Ok);
            const std::optional<std::string> planted = core::PlantedRescueCopy(f->diskPath());
            ASSERT_TRUE(planted.has_value());
            EXPECT_NE(planted->find(own), std::string::npos);
            EXPECT_FALSE(f->rescueCopyIsNewer()) << "his link is no copy of hers";
            f->removeAndDestroy(0);
            f->modified = true;
            f->saveRescueCopy();
            EXPECT_EQ(ReadAll(secret), original);
            EXPECT_EQ(ReadAll(db), original);
            f->close();
            auto again = EmployeeFile::open(db.string());
            ASSERT_TRUE(again->rescueCopyIsNewer());
            ASSERT_TRUE(again->takeRescueCopy());
            EXPECT_EQ(again->count(), 2);
            again->save();
            ASSERT_TRUE(again->streamOk());
            EXPECT_FALSE(fs::exists(own));
            EXPECT_EQ(ReadAll(db.string() + ".bak"), original) << "the version before the save";
        });
        EXPECT_TRUE(fs::is_symlink(copyName));
        struct stat bak {};
        ASSERT_EQ(::stat((db.string() + ".bak").c_str(), &bak), 0);
        EXPECT_EQ(bak.st_uid, u.victim);
        EXPECT_EQ(bak.st_mode & 07777, kind == core::TwoUsers::Folder::Sticky ? 0644u : 0640u);

        u.as(u.other, [&] {
            ASSERT_EQ(::unlink(copyName.c_str()), 0);
            WriteAll(copyName, original);  // newer than her file, and his
        });
        const auto saved = ReadAll(db);
        u.whileOtherReadLocks(db.string(), [&] {
            u.as(u.victim, [&] {
                auto f = EmployeeFile::open(db.string());
                ASSERT_EQ(f->status(), core::IoStatus::Ok);
                EXPECT_FALSE(f->heldElsewhere()) << "a reader's lock is no writer's";
                EXPECT_FALSE(f->readOnly());
                EXPECT_FALSE(f->rescueCopyIsNewer()) << "his copy is never offered to her";
                EXPECT_EQ(f->count(), 2);
                f->removeAndDestroy(0);
                f->save();
                ASSERT_TRUE(f->streamOk());
                EXPECT_EQ(EmployeeFile::open(db.string(), EmployeeFile::Access::ReadOnly)->count(), 1);
                EXPECT_TRUE(EmployeeFile::open(db.string())->heldElsewhere()) << "her saved file carries her lock";
            });
        });
        EXPECT_EQ(ReadAll(copyName), original);
        EXPECT_NE(ReadAll(db), saved);
    }
}

}  // namespace
}  // namespace payroll
