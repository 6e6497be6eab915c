#include "core/safesave.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/filepath.h"

namespace core {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::size_t kCopyChunk = 64 * 1024;
constexpr std::size_t kRandomPart = 6;  // the XXXXXX of mkostemp

int SystemMakeTemp(char* pathTemplate) { return ::mkostemp(pathTemplate, O_CLOEXEC); }

long SystemPwrite(int fd, const void* data, std::size_t size, off_t at) { return ::pwrite(fd, data, size, at); }

int SystemFsync(int fd) { return ::fsync(fd); }

int SystemRename(const char* from, const char* to, unsigned flags) {
    int rc = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
    if (rc != 0 && flags != 0 && errno == EINVAL) {
        // A file system without renameat2's flags: a hard link refuses a taken name just as well.
        if (::link(from, to) != 0) return -1;
        ::unlink(from);
        return 0;
    }
    return rc;
}

mode_t UmaskMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

SaveCalls& SaveIo() {
    static SaveCalls calls{SystemMakeTemp, SystemPwrite, SystemFsync, SystemRename};
    return calls;
}

std::string SaveTempPrefix(const std::string& target) {
    std::string base = BaseNameOf(target);
    // "." + base + "." + the random part must still be one name the file system takes.
    constexpr std::size_t room = NAME_MAX - 2 - kRandomPart;
    if (base.size() > room) base.resize(room);
    std::string dir = DirectoryOf(target);
    if (dir != "/") dir += '/';
    return dir + "." + base + ".";
}

SafeSave::~SafeSave() { abandon(); }

bool SafeSave::fail(int err) {
    if (err_ == 0) err_ = err != 0 ? err : EIO;
    return false;
}

std::string BackupPath(const std::string& target) { return target + ".bak"; }

bool SafeSave::begin(const std::string& path, Target target, Links links) {
    abandon();
    err_ = 0;
    renamed_ = false;
    end_ = bufAt_ = 0;
    kind_ = target;
    try {
        return start(path, target, links);
    } catch (const std::bad_alloc&) {
        abandon();
        return fail(ENOMEM);
    }
}

bool SafeSave::start(const std::string& path, Target target, Links links) {
    target_ = path;
    if (links == Links::Own) {
        // The name itself, never what it may lead to: lstat, and the rename below replaces a
        // name without following it. Only a regular file of the saver's own is replaced.
        struct stat here {};
        if (::lstat(target_.c_str(), &here) == 0) {
            if (S_ISLNK(here.st_mode)) return fail(ELOOP);
            if (!S_ISREG(here.st_mode)) return fail(S_ISDIR(here.st_mode) ? EISDIR : EINVAL);
            if (here.st_uid != ::geteuid()) return fail(EPERM);
        } else if (errno != ENOENT) {
            return fail(errno);
        }
    } else if (char* real = ::realpath(path.c_str(), nullptr)) {
        target_ = real;
        std::free(real);
    }
    // Made now: nothing after the rename may need memory it could fail to get.
    dir_ = DirectoryOf(target_);
    // Only a regular file is ever replaced: a device, a pipe or a folder under the name (a
    // link to /dev/null, say) would be swapped for a plain file by the rename, and a save run
    // as root would take the device away from the whole system.
    struct stat there {};
    if (::stat(target_.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
        return fail(S_ISDIR(there.st_mode) ? EISDIR : EINVAL);
    std::string temp = SaveTempPrefix(target_) + std::string(kRandomPart, 'X');
    int fd = SaveIo().makeTemp(temp.data());
    if (fd < 0) return fail(errno);
    fd_ = fd;
    temp_ = std::move(temp);

    struct stat st {};
    if (target == Target::Replace && ::lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (!takeAttributes(st)) return false;
    } else if (::fchmod(fd_, UmaskMode()) != 0) {
        return fail(errno);
    }
    return true;
}

bool SafeSave::takeAttributes(const struct stat& st) {
    // The owner can only be kept by root; the group by any member of it. The bits are set
    // afterwards, since a change of owner clears the set-id bits.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd_, st.st_uid, st.st_gid) != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Neither: the file becomes the saver's, with the same bits.
    }
    if (::fchmod(fd_, st.st_mode & 07777) != 0) return fail(errno);
    return true;
}

bool SafeSave::copyAttributesOf(int fd) {
    if (fd_ < 0 || err_ != 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(errno);
    return takeAttributes(st);
}

bool SafeSave::flush() {
    const char* p = buf_.data();
    std::size_t left = buf_.size();
    while (left > 0 && err_ == 0) {
        long n = SaveIo().pwrite(fd_, p, left, static_cast<off_t>(bufAt_));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        bufAt_ += static_cast<uint64_t>(n);
    }
    buf_.clear();
    bufAt_ = end_;
    return err_ == 0;
}

bool SafeSave::append(const void* data, std::size_t size) {
    if (fd_ < 0 || renamed_) return fail(EBADF);
    if (err_ != 0) return false;
    if (buf_.capacity() < kBufferSize) {
        try {
            buf_.reserve(kBufferSize);
        } catch (const std::bad_alloc&) {
            // No buffer: the bytes go straight to the file.
            return writeAt(data, size, end_);
        }
    }
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        if (buf_.empty()) bufAt_ = end_;
        std::size_t n = std::min(size, kBufferSize - buf_.size());
        buf_.append(p, n);
        end_ += n;
        p += n;
        size -= n;
        if (buf_.size() == kBufferSize && !flush()) return false;
    }
    return true;
}

bool SafeSave::writeAt(const void* data, std::size_t size, uint64_t at) {
    if (fd_ < 0 || renamed_) return fail(EBADF);
    if (err_ != 0 || !flush()) return false;
    const auto* p = static_cast<const char*>(data);
    uint64_t pos = at;
    std::size_t left = size;
    while (left > 0) {
        long n = SaveIo().pwrite(fd_, p, left, static_cast<off_t>(pos));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        p += n;
        left -= static_cast<std::size_t>(n);
        pos += static_cast<uint64_t>(n);
    }
    end_ = std::max(end_, pos);
    bufAt_ = end_;
    return true;
}

bool SafeSave::copyTail(int oldFd, uint64_t from) {
    if (err_ != 0) return false;
    struct stat st {};
    if (::fstat(oldFd, &st) != 0) return fail(errno);
    auto oldEnd = static_cast<uint64_t>(st.st_size);
    if (oldEnd <= from) return true;
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[kCopyChunk]);
    if (!chunk) return fail(ENOMEM);
    // Only the old file's data is copied: its holes stay holes (a sparse or damaged file of
    // 100 GB on disk costs no more than the bytes it really holds). A file system that cannot
    // tell them apart reports the whole file as data.
    for (uint64_t pos = from; pos < oldEnd;) {
        off_t data = ::lseek(oldFd, static_cast<off_t>(pos), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // nothing but a hole up to the end
            return fail(errno);
        }
        off_t hole = ::lseek(oldFd, data, SEEK_HOLE);
        if (hole < 0) return fail(errno);
        auto stop = std::min(static_cast<uint64_t>(hole), oldEnd);
        for (pos = static_cast<uint64_t>(data); pos < stop;) {
            std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(stop - pos, kCopyChunk));
            ssize_t got = ::pread(oldFd, chunk.get(), want, static_cast<off_t>(pos));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return fail(errno);
            if (got == 0) {
                // The old file ended early (cut by someone else): what it still holds is copied.
                oldEnd = pos;
                break;
            }
            if (!writeAt(chunk.get(), static_cast<std::size_t>(got), pos)) return false;
            pos += static_cast<uint64_t>(got);
        }
        pos = std::max(pos, stop);
    }
    // A hole at the end is the size alone.
    if (end_ < oldEnd) {
        if (!flush()) return false;
        if (::ftruncate(fd_, static_cast<off_t>(oldEnd)) != 0) return fail(errno);
        end_ = bufAt_ = oldEnd;
    }
    return true;
}

bool SafeSave::commit() {
    if (fd_ < 0 || renamed_) return fail(EBADF);
    if (err_ != 0 || !flush()) {
        int err = err_;
        abandon();
        err_ = err;
        return false;
    }
    auto undo = [&](int err) {
        abandon();
        return fail(err);
    };
    if (SaveIo().fsync(fd_) != 0) return undo(errno);
    // The backup's names are made before the rename, after which nothing may need memory; a
    // shortage only costs the backup.
    std::string backup, backupName;
    if (backup_ && kind_ == Target::Replace) {
        try {
            backup = makeBackup();
            if (!backup.empty()) backupName = BackupPath(target_);
        } catch (const std::bad_alloc&) {
            if (!backup.empty()) ::unlink(backup.c_str());
            backup.clear();
        }
    }
    if (SaveIo().rename(temp_.c_str(), target_.c_str(), kind_ == Target::New ? RENAME_NOREPLACE : 0) != 0) {
        const int err = errno;
        if (!backup.empty()) ::unlink(backup.c_str());
        return undo(err);
    }
    renamed_ = true;
    temp_.clear();
    if (!backup.empty() && SaveIo().rename(backup.c_str(), backupName.c_str(), 0) != 0) ::unlink(backup.c_str());
    int dir = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        int rc = SaveIo().fsync(dir);
        int err = errno;
        ::close(dir);
        // A file system that cannot sync a directory (EINVAL) has nothing more to offer.
        if (rc != 0 && err != EINVAL) return fail(err);
    }
    return true;
}

std::string SafeSave::makeBackup() {
    struct stat old {};
    if (::lstat(target_.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return {};  // nothing to keep
    const std::string backup = BackupPath(target_);
    // A second name of the old file, under a temporary name until the new image has the file's
    // name; then it replaces the old backup. At every moment the backup is the old one or the
    // new one, whole, and a save that fails leaves the old one.
    std::string temp = SaveTempPrefix(backup) + std::string(kRandomPart, 'X');
    int fd = SaveIo().makeTemp(temp.data());
    if (fd < 0) return {};
    ::close(fd);
    ::unlink(temp.c_str());
    if (::link(target_.c_str(), temp.c_str()) == 0) return temp;
    // No hard links here (or none allowed to another user's file): a copy, itself crash-safe,
    // made at once.
    int oldFd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (oldFd < 0) return {};
    SafeSave copy;
    if (copy.begin(backup, Target::Replace, Links::Own) && copy.copyAttributesOf(oldFd) && copy.copyTail(oldFd, 0))
        copy.commit();
    ::close(oldFd);
    return {};
}

void SafeSave::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    buf_.clear();
}

int SafeSave::takeFd() {
    if (!renamed_) return -1;
    int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace core
