// For the tests of folders that two users share: a sticky folder anyone may write (as /tmp is)
// and a folder of a group the two share (2775), with a user who owns the files in them and
// another who plants things there. The users are two user ids no account uses, with a group
// of their own between them: only root can act as them, so anyone else skips these tests,
// saying why. Nothing is left in the system's user database, and the folders go with the
// object.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace core {

class TwoUsers {
public:
    enum class Folder { Sticky, Group };

    // Why these tests cannot run here; empty when they can.
    static std::string unavailable() { return ::geteuid() == 0 ? "" : "acting as two other users needs root"; }

    explicit TwoUsers(Folder kind) {
        // Ids that no account of this system has (and none of another test running meanwhile:
        // the process id is in them).
        const unsigned base = 3000000u + static_cast<unsigned>(::getpid() % 100000) * 4u;
        for (unsigned id = base; !victim; id += 4)
            if (!::getpwuid(id) && !::getpwuid(id + 1) && !::getgrgid(id + 2)) {
                victim = id;
                other = id + 1;
                group = id + 2;
            }
        std::string tmpl = (std::filesystem::temp_directory_path() / "twousers.XXXXXX").string();
        root_ = ::mkdtemp(tmpl.data());
        ::chmod(root_.c_str(), 0755);
        folder = root_ / "shared";
        home = root_ / "home";
        std::filesystem::create_directory(folder);
        std::filesystem::create_directory(home);
        if (kind == Folder::Sticky) {
            ::chmod(folder.c_str(), 01777);
        } else {
            ::chown(folder.c_str(), 0, group);
            ::chmod(folder.c_str(), 02775);
        }
        // The owner's home, private to her.
        ::chown(home.c_str(), victim, victim);
        ::chmod(home.c_str(), 0700);
    }
    ~TwoUsers() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TwoUsers(const TwoUsers&) = delete;
    TwoUsers& operator=(const TwoUsers&) = delete;

    // Runs `body` in a child as `user` (the group shared with the other one among its groups,
    // HOME and XDG_STATE_HOME in her home for the owner); its failures fail the test.
    template <typename Body>
    void as(uid_t user, Body body) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const gid_t groups[] = {group};
            if (::setgroups(1, groups) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(2);
            ::umask(022);
            const std::string h = user == victim ? home.string() : (root_ / "nohome").string();
            ::setenv("HOME", h.c_str(), 1);
            ::setenv("XDG_STATE_HOME", (h + "/state").c_str(), 1);
            body();
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "the body ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the body failed as user " << user << " (see above)";
    }

    // Runs `body` while the other user, in a process of his own, holds a read lock on all of
    // `path` (an open-file-description lock, as a desk would take it), which anyone who may
    // read a file may take.
    template <typename Body>
    void whileOtherReadLocks(const std::string& path, Body body) {
        int ready[2], done[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(done), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            const gid_t groups[] = {group};
            if (::setgroups(1, groups) != 0 || ::setgid(other) != 0 || ::setuid(other) != 0) ::_exit(2);
            int fd = ::open(path.c_str(), O_RDONLY);
            struct flock lock {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            const char ok = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
            if (::write(ready[1], &ok, 1) != 1) ::_exit(3);
            char c;
            while (::read(done[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(ok, 'y') << "the other user could not lock the file for reading";
        body();
        ::close(done[1]);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    uid_t victim = 0;  // owns the files
    uid_t other = 0;   // plants links and files, reads what the group may
    gid_t group = 0;
    std::filesystem::path folder;  // the shared folder
    std::filesystem::path home;    // the owner's own, mode 700

private:
    std::filesystem::path root_;
};

}  // namespace core
