/*
 * Checks the byte layout, the sticky status, the bounds and the all-or-nothing replacement that
 * the streams promise. The memory tests compare the raw image or provoke a failure on a small one.
 * The file tests run in a fresh directory each and mostly judge the result from outside the
 * stream, by reading the file with the standard library and counting what the directory holds.
 * Under Create the named file may change only when the stream closes without a recorded failure,
 * so several tests start from known old contents.
 */
#include "platform/services/stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cp866.h"
#include "core/savefault.h"

namespace fs = std::filesystem;
using namespace svc;

namespace {

// Reads without FileStream, so a mistake in the stream's reading cannot hide one in its writing.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Spit(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// googletest builds a new fixture for each test, so `entries` starts from an empty directory and a
// count of 1 after a save means that no temporary image was left beside the file.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/svcstreamXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
};

}  // namespace

TEST(SvcMemoryStream, ValuesAreLittleEndianAndReadBack) {
    MemoryStream m;
    m.write8(0xAB);
    m.write16(0x1234);
    m.write32(0xDEADBEEF);
    m.writeInt16(-2);
    m.writeReal6(*core::Real6::from(1.0L));
    m.writeString("Март"_cp);
    ASSERT_TRUE(m.ok());
    // The length 16 is given because the literal holds zero bytes: 1 + 2 + 4 + 2 for the integers,
    // 6 for the Real6 and 1 for the string's length byte. -2 goes out as FE FF.
    const std::string expected =
        std::string("\xAB\x34\x12\xEF\xBE\xAD\xDE\xFE\xFF\x81\0\0\0\0\0\x04", 16) + std::string("Март"_cp);
    EXPECT_EQ(m.bytes(), expected);

    m.seek(0);
    EXPECT_EQ(m.read8(), 0xAB);
    EXPECT_EQ(m.read16(), 0x1234);
    EXPECT_EQ(m.read32(), 0xDEADBEEFu);
    EXPECT_EQ(m.readInt16(), -2);
    EXPECT_EQ(m.readReal6().value(), 1.0L);
    // All 4 characters are consumed although 3 are returned; the zero `remaining` below proves it.
    // Otherwise the next field of a record would be read from the wrong place.
    EXPECT_EQ(m.readString(3).view(), "Мар"_cp);  // read whole, cut to the maximum
    EXPECT_EQ(m.remaining(), 0u);
    EXPECT_TRUE(m.ok());
}

TEST(SvcMemoryStream, LongStringIsCutAt255) {
    MemoryStream m;
    m.writeString(std::string(300, 'x'));
    // One length byte and 255 characters; the other 45 of the 300 are dropped.
    EXPECT_EQ(m.size(), 256u);
    EXPECT_EQ(static_cast<uint8_t>(m.bytes()[0]), 255);
}

TEST(SvcMemoryStream, FirstFailureSticksUntilReset) {
    MemoryStream m(std::string("\x01\x02\x03", 3));
    EXPECT_EQ(m.read32(), 0u);  // a short read delivers zeros
    EXPECT_EQ(m.status(), core::IoStatus::ReadPastEnd);
    m.seek(0);  // ignored while failed
    // The data's first byte is 1, so a 0 here shows that the failed stream delivers nothing real.
    EXPECT_EQ(m.read8(), 0);
    m.write8(7);  // dropped
    EXPECT_EQ(m.bytes(), std::string("\x01\x02\x03", 3));
    m.setError(core::IoStatus::BadSignature);  // does not overwrite the first failure
    EXPECT_EQ(m.status(), core::IoStatus::ReadPastEnd);

    m.reset();
    EXPECT_TRUE(m.ok());
    // `reset` clears the status but not this flag, which is what lets FileStream's `close` refuse
    // an image that went wrong earlier.
    EXPECT_TRUE(m.failedOnce());
    m.seek(0);
    EXPECT_EQ(m.read8(), 1);
}

TEST(SvcMemoryStream, BlockLengthsAreCheckedBeforeAllocating) {
    MemoryStream m(std::string(10, 'a'));
    std::string out;
    EXPECT_FALSE(m.readBlock(out, 11));
    EXPECT_EQ(m.status(), core::IoStatus::ReadPastEnd);
    m.reset();
    // This length is also beyond the 10 bytes present, so NoMemory shows that the block limit is
    // tested before the remaining data.
    EXPECT_FALSE(m.readBlock(out, kMaxReadBlock + 1));
    EXPECT_EQ(m.status(), core::IoStatus::NoMemory);
    m.reset();
    // No seek is needed first: the two refused blocks left the position at 0.
    EXPECT_TRUE(m.readBlock(out, 10));
    EXPECT_EQ(out, std::string(10, 'a'));
}

TEST(SvcMemoryStream, SeekBeyondTheEndFails) {
    MemoryStream m(std::string(4, '\0'));
    // The end itself is a valid position, as appending needs it; only 5 is beyond these 4 bytes.
    m.seek(4);
    EXPECT_TRUE(m.ok());
    m.seek(5);
    EXPECT_EQ(m.status(), core::IoStatus::SeekError);
}

using SvcFileStream = TempDir;

TEST_F(SvcFileStream, BufferedRandomAccessMatchesTheBytes) {
    // A buffer far smaller than the data: reads see writes not yet flushed, overwrites land in
    // place, and the file ends up exactly as a plain byte array would.
    fs::path p = dir / "data.bin";
    std::string model;
    {
        FileStream f(p, FileMode::Create, 16);
        ASSERT_TRUE(f.ok());
        for (int i = 0; i < 100; ++i) {
            // 257 is 0x0101, so both bytes of a value equal i: the value for i = 24 is 0x1818 and
            // stands at offsets 48 and 49. Any misplaced byte therefore shows which value it came
            // from.
            f.write16(static_cast<uint16_t>(i * 257));
            model += static_cast<char>(i * 257 & 0xFF);
            model += static_cast<char>(i * 257 >> 8 & 0xFF);
        }
        EXPECT_EQ(f.size(), 200u);
        // Going back over 200 bytes with a 16-byte buffer forces written data out of the buffer
        // and back in. The four bytes at 50 replace the values for i = 25 and 26, and the reads
        // from 48 run across the edge between old and new data.
        f.seek(50);
        f.write32(0x01020304);
        model.replace(50, 4, "\x04\x03\x02\x01");
        f.seek(48);
        EXPECT_EQ(f.read16(), uint16_t(24 * 257));
        EXPECT_EQ(f.read32(), 0x01020304u);
        f.seek(0);
        std::string all;
        EXPECT_TRUE(f.readBlock(all, 200));
        EXPECT_EQ(all, model);
        EXPECT_FALSE(fs::exists(p));  // the new image is not in place before close
        EXPECT_TRUE(f.close());
    }
    EXPECT_EQ(Slurp(p), model);
    EXPECT_EQ(entries(), 1u);  // no temporary file left

    FileStream r(p, FileMode::Read, 16);
    // Ten bytes remain from 190, so the block ends exactly at the end of the file and the next
    // read is the first to fail.
    r.seek(190);
    std::string tail;
    EXPECT_TRUE(r.readBlock(tail, 10));
    EXPECT_EQ(tail, model.substr(190));
    EXPECT_EQ(r.read8(), 0);
    EXPECT_EQ(r.status(), core::IoStatus::ReadPastEnd);
}

TEST_F(SvcFileStream, ReadWriteRewritesInPlaceAndNeverShortens) {
    fs::path p = dir / "data.bin";
    Spit(p, "0123456789");
    {
        FileStream f(p, FileMode::ReadWrite);
        ASSERT_TRUE(f.ok());
        f.seek(2);
        f.write("ab", 2);
        EXPECT_TRUE(f.close());
    }
    // Only offsets 2 and 3 change; the file keeps its 10 bytes though writing stopped at 4.
    EXPECT_EQ(Slurp(p), "01ab456789");
}

TEST_F(SvcFileStream, OpenFailuresCarryErrno) {
    FileStream missing(dir / "none", FileMode::Read);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.status(), core::IoStatus::OpenError);
    EXPECT_EQ(missing.errorInfo(), ENOENT);
    EXPECT_EQ(missing.read8(), 0);

    // On Linux a plain read-only open() of a directory succeeds, so the stream has to refuse it by
    // a check of its own.
    FileStream directory(dir, FileMode::Read);
    EXPECT_EQ(directory.status(), core::IoStatus::OpenError);

    // The missing directory is noticed by the constructor, not left for `close` to find after a
    // whole image was written.
    FileStream noDir(dir / "nodir" / "x", FileMode::Create);
    EXPECT_EQ(noDir.status(), core::IoStatus::OpenError);
    EXPECT_EQ(noDir.errorInfo(), ENOENT);
}

TEST_F(SvcFileStream, WritesToAReadStreamFail) {
    fs::path p = dir / "ro";
    Spit(p, "abc");
    FileStream f(p, FileMode::Read);
    f.write8(1);
    // The status is looked at after the flush, so the test holds whether the write or the flush is
    // what reports the failure.
    f.flush();
    EXPECT_EQ(f.status(), core::IoStatus::WriteError);
    EXPECT_EQ(Slurp(p), "abc");
}

TEST_F(SvcFileStream, WriteFailureOfTheDeviceIsReported) {
    // /dev/full is a Linux device on which every write fails with ENOSPC; where it is absent the
    // test is skipped.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    FileStream f("/dev/full", FileMode::ReadWrite, 16);
    ASSERT_TRUE(f.ok());
    // 40 bytes do not fit the 16-byte buffer, so the device is reached during the write or at the
    // latest in the flush.
    f.write(std::string(40, 'x').data(), 40);
    f.flush();
    EXPECT_EQ(f.status(), core::IoStatus::WriteError);
    EXPECT_EQ(f.errorInfo(), ENOSPC);
    EXPECT_FALSE(f.close());
}

TEST_F(SvcFileStream, FailedCreateKeepsTheOldFile) {
    fs::path p = dir / "MIB2.DSK";
    Spit(p, "old contents");
    {
        FileStream f(p, FileMode::Create);
        f.write("new", 3);
        f.setError(core::IoStatus::BadData);  // what an object that cannot be written reports
        f.reset();                            // the caller's status test resets it; the image is still bad
        EXPECT_FALSE(f.close());
    }
    EXPECT_EQ(Slurp(p), "old contents");
    EXPECT_EQ(entries(), 1u);

    {
        FileStream f(p, FileMode::Create);
        f.write("new", 3);
        // No failure was recorded here, so it is `discard` alone that keeps the image from
        // replacing the file.
        f.discard();
    }
    EXPECT_EQ(Slurp(p), "old contents");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SvcFileStream, CreateKeepsTheOwnerAndPermissionsOfTheFileItReplaces) {
    fs::path p = dir / "f";
    Spit(p, "x");
    chmod(p.c_str(), 0640);
    // Root can give the file away first; anyone else owns it anyway.
    if (geteuid() == 0) {
        // Gives the file an owner other than the running process, so a replacement that merely
        // took the process's own ids would fail the checks below.
        ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(p.c_str(), &before), 0);
    {
        // There is no call to `close`: the destructor has to put the image in place, as the
        // contents read below confirm.
        FileStream f(p, FileMode::Create);
        f.write8('y');
    }
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, before.st_uid);
    EXPECT_EQ(st.st_gid, before.st_gid);
    EXPECT_EQ(Slurp(p), "y");
}

TEST_F(SvcFileStream, CreateFailingAtAnyStepOfTheSaveKeepsTheOldFile) {
    fs::path p = dir / "MIB2.DSK";
    Spit(p, "old contents");
    for (core::SaveFault step :
         {core::SaveFault::MakeTemp, core::SaveFault::Write, core::SaveFault::Sync, core::SaveFault::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Declared before the stream, so the fault is still in force when the stream is destroyed.
        core::ScopedSaveFault fault(step, 5);
        FileStream f(p, FileMode::Create, 16);
        f.write(std::string(100, 'n').data(), 100);
        EXPECT_FALSE(f.close());
        // The temporary file is made when the stream opens, hence OpenError for that step; the
        // later steps fail as writes. Since the first failure sticks, the writes dropped after it
        // do not change the status.
        EXPECT_EQ(f.status(),
                  step == core::SaveFault::MakeTemp ? core::IoStatus::OpenError : core::IoStatus::WriteError);
        EXPECT_EQ(f.errorInfo(), step == core::SaveFault::Write ? ENOSPC : EIO);
        EXPECT_EQ(Slurp(p), "old contents");
        // The stream is closed but still exists here, so `close` itself must have removed the
        // temporary image.
        EXPECT_EQ(entries(), 1u);
    }
    {
        // The directory's sync failing after the rename: the image is in place, and the
        // caller still learns of the failure.
        core::ScopedSaveFault fault(core::SaveFault::SyncDirectory);
        FileStream f(p, FileMode::Create);
        f.write("new", 3);
        // After the rename the old file is gone, so false from `close` does not always mean that
        // the old contents stand.
        EXPECT_FALSE(f.close());
        EXPECT_EQ(f.status(), core::IoStatus::WriteError);
    }
    EXPECT_EQ(Slurp(p), "new");
}

TEST_F(SvcFileStream, ProcessDyingHalfWayLeavesTheOldFile) {
    fs::path p = dir / "MIB2.DSK";
    Spit(p, "old contents");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto* f = new FileStream(p, FileMode::Create, 16);
        f->write(std::string(100, 'n').data(), 100);
        f->flush();
        // _exit runs no destructors or exit handlers, so neither the stream nor the test framework
        // inherited by the child finishes anything. The flush before it makes sure the image had
        // really been started.
        _exit(0);  // no close: the program stopped half way
    }
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_EQ(Slurp(p), "old contents");
}
