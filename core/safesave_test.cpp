// The crash-safe save: what is left after a failure at each step, the target's owner, group
// and bits, the temporary file's name and descriptor, links, the tail of a longer old file.
#include "core/safesave.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/savefault.h"

namespace core {

namespace fs = std::filesystem;

namespace {

class SafeSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/safesaveXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string get(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // A whole save of `bytes` over `p`.
    static bool save(const std::string& p, const std::string& bytes, SafeSave::Target t = SafeSave::Target::Replace) {
        SafeSave s;
        return s.begin(p, t) && s.append(bytes) && s.commit();
    }
    fs::path dir;
};

TEST_F(SafeSaveTest, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
    const std::string p = path("A.PLA");
    put(p, "old contents");
    struct Case {
        SaveFault step;
        int err;
    } cases[] = {
        {SaveFault::MakeTemp, EACCES},
        {SaveFault::Write, ENOSPC},
        {SaveFault::Sync, EIO},
        {SaveFault::Rename, EXDEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        ScopedSaveFault fault(c.step, 3, c.err);
        SafeSave s;
        s.begin(p);
        s.append(std::string(1000, 'n'));
        EXPECT_FALSE(s.commit());
        EXPECT_FALSE(s.renamed());
        EXPECT_EQ(s.error(), c.err);
        EXPECT_EQ(s.takeFd(), -1);
        EXPECT_EQ(get(p), "old contents");
        EXPECT_EQ(entries(), 1u);
    }
    // Abandoned, or dropped before its commit: the same.
    {
        SafeSave s;
        ASSERT_TRUE(s.begin(p));
        s.append("new");
        EXPECT_EQ(entries(), 2u);
    }
    EXPECT_EQ(get(p), "old contents");
    EXPECT_EQ(entries(), 1u);
    EXPECT_TRUE(save(p, "new"));
    EXPECT_EQ(get(p), "new");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeSaveTest, ADirectorySyncThatFailsAfterTheRenameIsStillAFailure) {
    const std::string p = path("A.MIB");
    put(p, "old");
    ScopedSaveFault fault(SaveFault::SyncDirectory);
    SafeSave s;
    ASSERT_TRUE(s.begin(p));
    s.append("new");
    EXPECT_FALSE(s.commit());
    EXPECT_TRUE(s.renamed());
    EXPECT_EQ(s.error(), EIO);
    EXPECT_EQ(get(p), "new");  // in place, whole: the caller keeps its descriptor
    int fd = s.takeFd();
    ASSERT_GE(fd, 0);
    char b[3];
    EXPECT_EQ(::pread(fd, b, 3, 0), 3);
    ::close(fd);
}

TEST_F(SafeSaveTest, ReplaceKeepsOwnerGroupAndBitsNewFilesTakeTheUmask) {
    const std::string p = path("A.MIB");
    put(p, "x");
    ::chmod(p.c_str(), 0640);
    // Only root can give a file away; otherwise the owner is the saver's own anyway.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(p.c_str(), &before), 0);
    ASSERT_TRUE(save(p, "yy"));
    struct stat after {};
    ASSERT_EQ(::stat(p.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the name
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);

    const mode_t mask = ::umask(077);
    ASSERT_TRUE(save(p, "zz", SafeSave::Target::Fresh));
    ASSERT_TRUE(save(path("B.MIB"), "b"));
    ::umask(mask);
    for (const char* name : {"A.MIB", "B.MIB"}) {
        struct stat st {};
        ASSERT_EQ(::stat(path(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
        EXPECT_EQ(st.st_uid, ::geteuid()) << name;
    }
}

TEST_F(SafeSaveTest, NewRefusesATakenName) {
    const std::string p = path("N.PLA");
    ASSERT_TRUE(save(p, "first", SafeSave::Target::New));
    SafeSave s;
    ASSERT_TRUE(s.begin(p, SafeSave::Target::New));
    s.append("second");
    EXPECT_FALSE(s.commit());
    EXPECT_EQ(s.error(), EEXIST);
    EXPECT_EQ(get(p), "first");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeSaveTest, TheTemporaryFileIsHiddenNamedAfterTheTargetAndCloseOnExec) {
    EXPECT_EQ(SaveTempPrefix("/d/OTDEL.MIB"), "/d/.OTDEL.MIB.");
    EXPECT_EQ(SaveTempPrefix("OTDEL.MIB"), "./.OTDEL.MIB.");
    EXPECT_EQ(SaveTempPrefix("/A.PLA"), "/.A.PLA.");
    // A name at the file system's limit is cut so that the temporary one still fits.
    const std::string longName(255, 'n');
    const std::string prefix = SaveTempPrefix(path(longName.c_str()));
    EXPECT_EQ(fs::path(prefix + "XXXXXX").filename().string().size(), 255u);
    EXPECT_TRUE(save(path(longName.c_str()), "long"));

    SafeSave s;
    ASSERT_TRUE(s.begin(path("OTDEL.MIB")));
    int flags = ::fcntl(s.fd(), F_GETFD);
    EXPECT_TRUE(flags & FD_CLOEXEC);
    bool found = false;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind(".OTDEL.MIB.", 0) == 0 && name.size() == 17) found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(SafeSaveTest, ALinkStaysALinkAndItsTargetGetsTheImage) {
    const std::string real = path("REAL.PLA");
    put(real, "old");
    fs::create_symlink(real, path("LINK.PLA"));
    ASSERT_TRUE(save(path("LINK.PLA"), "new"));
    EXPECT_TRUE(fs::is_symlink(path("LINK.PLA")));
    EXPECT_EQ(get(real), "new");
}

TEST_F(SafeSaveTest, ANameOfTheProgramsOwnIsNeverFollowedNorTakenFromAnotherUser) {
    const std::string elsewhere = path("PRIVATE.MIB");
    put(elsewhere, "hers");
    fs::create_symlink(elsewhere, path("A.MIB.save"));
    put(path("THEIRS.save"), "his");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path("THEIRS.save").c_str(), 4000000, 4000000), 0);
    }
    struct Case {
        const char* name;
        int err;
    } cases[] = {{"A.MIB.save", ELOOP}, {"THEIRS.save", root ? EPERM : 0}};
    for (const Case& c : cases) {
        if (c.err == 0) continue;  // another user's file needs root to be made
        SCOPED_TRACE(c.name);
        SafeSave out;
        EXPECT_FALSE(out.begin(path(c.name), SafeSave::Target::Replace, SafeSave::Links::Own));
        EXPECT_EQ(out.error(), c.err);
    }
    EXPECT_EQ(get(elsewhere), "hers");
    EXPECT_TRUE(fs::is_symlink(path("A.MIB.save")));
    EXPECT_EQ(get(path("THEIRS.save")), "his");
    // A name with nothing under it, or a file of the saver's own, is saved as ever.
    for (const char* name : {"NEW.save", "NEW.save"}) {  // made, then replaced
        SafeSave out;
        ASSERT_TRUE(out.begin(path(name), SafeSave::Target::Replace, SafeSave::Links::Own));
        ASSERT_TRUE(out.append("copy") && out.commit());
        EXPECT_EQ(get(path(name)), "copy");
    }
}

TEST_F(SafeSaveTest, TheFileASaveReplacesIsKeptAsItsBackup) {
    const std::string p = path("A.PLA");
    put(p, "first");
    ::chmod(p.c_str(), 0640);
    auto saveKeeping = [&](const std::string& bytes) {
        SafeSave out;
        out.keepBackup(true);
        return out.begin(p) && out.append(bytes) && out.commit();
    };
    ASSERT_TRUE(saveKeeping("second"));
    EXPECT_EQ(get(p), "second");
    EXPECT_EQ(get(BackupPath(p)), "first");
    struct stat st {};
    ASSERT_EQ(::stat(BackupPath(p).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the old file's bits";
    // One generation: the next save's backup is the version it replaced.
    ASSERT_TRUE(saveKeeping("third"));
    EXPECT_EQ(get(BackupPath(p)), "second");
    // A save that fails leaves the file and its backup as they were, and nothing beside them.
    for (SaveFault step : {SaveFault::Sync, SaveFault::Rename}) {
        ScopedSaveFault fault(step);
        EXPECT_FALSE(saveKeeping("fourth"));
    }
    EXPECT_EQ(get(p), "third");
    EXPECT_EQ(get(BackupPath(p)), "second");
    EXPECT_EQ(entries(), 2u);
    // A new file has nothing to keep; a save without the backup leaves the old one alone.
    SafeSave fresh;
    fresh.keepBackup(true);
    ASSERT_TRUE(fresh.begin(path("B.PLA")) && fresh.append("b") && fresh.commit());
    EXPECT_FALSE(fs::exists(BackupPath(path("B.PLA"))));
    ASSERT_TRUE(save(p, "fifth"));
    EXPECT_EQ(get(BackupPath(p)), "second");
}

TEST_F(SafeSaveTest, OnlyARegularFileIsReplaced) {
    // A pipe, a folder, or a link to either (a list "saved" to a link to /dev/null) stays what
    // it is: every kind of save refuses it, and nothing is left beside it.
    ASSERT_EQ(::mkfifo(path("PIPE").c_str(), 0600), 0);
    fs::create_directory(path("DIR.PLA"));
    fs::create_symlink(path("PIPE"), path("LINK.PLA"));
    for (const char* name : {"PIPE", "DIR.PLA", "LINK.PLA"}) {
        for (SafeSave::Target t : {SafeSave::Target::Replace, SafeSave::Target::Fresh, SafeSave::Target::New}) {
            SCOPED_TRACE(name);
            SafeSave s;
            EXPECT_FALSE(s.begin(path(name), t));
            EXPECT_NE(s.error(), 0);
        }
    }
    EXPECT_TRUE(fs::is_fifo(path("PIPE")));
    EXPECT_TRUE(fs::is_directory(path("DIR.PLA")));
    EXPECT_TRUE(fs::is_symlink(path("LINK.PLA")));
    EXPECT_EQ(entries(), 3u);
}

TEST_F(SafeSaveTest, TheOldTailPastTheNewEndIsKept) {
    const std::string p = path("T.PLA");
    std::string old(300000, 'o');
    for (std::size_t i = 0; i < old.size(); i += 4099) old[i] = static_cast<char>(i);
    put(p, old);
    int oldFd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(oldFd, 0);
    SafeSave s;
    ASSERT_TRUE(s.begin(p));
    s.append(std::string(1000, 'n'));
    s.writeAt("AB", 2, 10);  // a place inside the image, after what was appended
    EXPECT_TRUE(s.copyTail(oldFd, s.size()));
    ASSERT_TRUE(s.commit());
    ::close(oldFd);
    std::string want = std::string(1000, 'n') + old.substr(1000);
    want.replace(10, 2, "AB");
    EXPECT_EQ(get(p), want);
}

TEST_F(SafeSaveTest, TheOldTailKeepsItsHoles) {
    // Old data, a hole of 64 MB, old data, and a hole at the end.
    const std::string p = path("S.PLA");
    constexpr off_t kHole = off_t{64} << 20;
    const std::string a(70000, 'a'), b(5000, 'b');
    {
        int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, a.data(), a.size(), 0), static_cast<ssize_t>(a.size()));
        ASSERT_EQ(::pwrite(fd, b.data(), b.size(), static_cast<off_t>(a.size()) + kHole),
                  static_cast<ssize_t>(b.size()));
        ASSERT_EQ(::ftruncate(fd, 2 * kHole), 0);
        ::close(fd);
    }
    int oldFd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(oldFd, 0);
    SafeSave s;
    ASSERT_TRUE(s.begin(p));
    s.append(std::string(100, 'n'));
    EXPECT_TRUE(s.copyTail(oldFd, s.size()));
    ASSERT_TRUE(s.commit());
    ::close(oldFd);

    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 2 * kHole);
    EXPECT_LT(st.st_blocks * 512, off_t{4} << 20);
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    std::string got(a.size(), '\0');
    ASSERT_EQ(::pread(fd, got.data(), got.size(), 0), static_cast<ssize_t>(got.size()));
    EXPECT_EQ(got, std::string(100, 'n') + a.substr(100));
    got.assign(b.size(), '\0');
    ASSERT_EQ(::pread(fd, got.data(), got.size(), static_cast<off_t>(a.size()) + kHole),
              static_cast<ssize_t>(got.size()));
    EXPECT_EQ(got, b);
    char zero = 1;
    EXPECT_EQ(::pread(fd, &zero, 1, kHole), 1);  // inside the hole
    EXPECT_EQ(zero, 0);
    ::close(fd);
}

TEST_F(SafeSaveTest, AKilledSaveLeavesTheOldFile) {
    const std::string p = path("K.PLA");
    put(p, "old contents");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto* s = new SafeSave;
        s->begin(p);
        s->append(std::string(1 << 20, 'n'));
        ::_exit(0);  // no commit: the program stopped half way
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    EXPECT_EQ(get(p), "old contents");
    EXPECT_EQ(entries(), 2u);  // the leftover temporary file
}

}  // namespace

}  // namespace core
