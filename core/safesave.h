// The crash-safe save that every file of the desks goes through (employee files, list files,
// object-stream files such as the desktop file).
//
// A save never writes into the file it replaces. The new image goes into a temporary file in
// the same directory (so that the rename stays on one file system), hidden and named after the
// target: ".NAME.XXXXXX", opened close-on-exec so that no program started from the desk
// inherits it. The temporary file takes the target's owner, group and permission bits at once.
// `commit` syncs it, renames it over the target in one step and syncs the directory, so that the
// rename itself reaches the disk.
//
// No step throws: a shortage of memory is a failure with ENOMEM like any other.
//
// What is left when a save stops half way:
//   - a failure the program sees (a full disk, an I/O error, a refused rename, no memory):
//     the temporary file is removed and the target is as it was, byte for byte;
//   - a killed process or a crash before the rename: the target is as it was, and the
//     temporary file stays beside it (the owner of the file removes such leftovers);
//   - a crash after the rename: the new image, whole, synced before the rename.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// ---- the seam the tests use to make a save fail at a chosen step ----
// Every save calls these for the steps that can fail on a real disk; the system's by default.
struct SaveCalls {
    int (*makeTemp)(char* pathTemplate);  // mkostemp with O_CLOEXEC
    long (*pwrite)(int fd, const void* data, std::size_t size, off_t at);
    int (*fsync)(int fd);  // the temporary file and then the directory
    // renameat2 with these flags (0, or RENAME_NOREPLACE for a file that must not exist yet).
    int (*rename)(const char* from, const char* to, unsigned flags);
};
SaveCalls& SaveIo();

class ScopedSaveIo {
public:
    explicit ScopedSaveIo(SaveCalls calls) : saved_(SaveIo()) { SaveIo() = calls; }
    ~ScopedSaveIo() { SaveIo() = saved_; }
    ScopedSaveIo(const ScopedSaveIo&) = delete;
    ScopedSaveIo& operator=(const ScopedSaveIo&) = delete;

private:
    SaveCalls saved_;
};

// The backup a save keeps of the file it replaces (SafeSave::keepBackup): NAME.EXT.bak.
std::string BackupPath(const std::string& target);

// The name of the temporary files of a save of `target` start with this (in its directory):
// "." and the target's base name (cut so that the whole name fits the file system's limit),
// then "." and six random characters.
std::string SaveTempPrefix(const std::string& target);

class SafeSave {
public:
    enum class Target {
        Replace,  // replaces the file under the name, keeping its owner, group and permission
                  // bits; a name with no file gets a new one with the umask's bits
        Fresh,    // replaces whatever stands under the name with a new file, umask's bits
        New,      // a new file, umask's bits; fails with EEXIST when the name is taken by then
    };

    SafeSave() = default;
    ~SafeSave();  // an unfinished save is abandoned
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    enum class Links {
        Follow,  // a name the user chose: a symbolic link is followed, so that the link stays
                 // and its target gets the new image
        Own,     // a name the program makes up itself (a rescue copy, the desktop file), which
                 // someone else may have planted in a shared folder: never followed, and a link
                 // (ELOOP), another user's file (EPERM) or anything but a regular file (EINVAL)
                 // under it refuses the save and stays as it is
    };

    // Starts a save of `path`. False (error() tells why) when no temporary file could be made
    // or the name is refused.
    bool begin(const std::string& path, Target target = Target::Replace, Links links = Links::Follow);

    // Keeps the file the save replaces as NAME.bak beside it (BackupPath), one generation:
    // made at the commit as a second name of the old file (a hard link, so it keeps its owner,
    // bits and bytes without a copy) that takes the backup's name once the new image has the
    // file's, or, where the file system has no such links, as a crash-safe copy. A backup that
    // cannot be made (a name held by another user, a full disk) leaves the old backup and does
    // not stop the save.
    void keepBackup(bool on) { backup_ = on; }

    // The new file takes the owner, group and permission bits of the file open as `fd` instead
    // (a copy beside a file, kept as private as the file is).
    bool copyAttributesOf(int fd);

    // Appends at the end of what was written so far, through a buffer of its own.
    bool append(const void* data, std::size_t size);
    bool append(std::string_view bytes) { return append(bytes.data(), bytes.size()); }
    // Writes at a place of the image, unbuffered (what was appended is written first).
    bool writeAt(const void* data, std::size_t size, uint64_t at);
    // Copies what the file `oldFd` holds from `from` to its end into the same places of the new
    // image, a bounded piece at a time, its holes kept as holes: the old bytes a shorter new
    // content leaves behind. Memory is one 64 KiB piece, however large the old file.
    bool copyTail(int oldFd, uint64_t from);
    // The image's size so far.
    uint64_t size() const { return end_; }

    // Syncs, renames into place and syncs the directory. False when anything failed: then the
    // target is as it was, unless renamed() says the new image is in place and only the sync
    // of the directory failed (the caller keeps its changes marked and saves again).
    bool commit();
    // Drops the new image: the temporary file is closed and removed.
    void abandon();

    bool renamed() const { return renamed_; }
    // After the rename: the descriptor (read and write) of the file now under the name, which
    // the caller keeps open as its file; -1 before. The save no longer closes it.
    int takeFd();
    // The descriptor of the temporary file while the save runs (reads of the image so far).
    int fd() const { return fd_; }
    // The errno of the first failure, 0 while there is none.
    int error() const { return err_; }
    const std::string& targetPath() const { return target_; }

private:
    bool start(const std::string& path, Target target, Links links);
    std::string makeBackup();  // the temporary name of the old file, empty when none (or copied)
    bool takeAttributes(const struct stat& st);
    bool fail(int err);
    bool flush();

    std::string target_;
    std::string dir_;
    std::string temp_;
    Target kind_ = Target::Replace;
    int fd_ = -1;
    int err_ = 0;
    bool renamed_ = false;
    bool backup_ = false;
    uint64_t end_ = 0;    // the image's size, the buffer included
    uint64_t bufAt_ = 0;  // where the buffer's bytes go
    std::string buf_;
};

}  // namespace core
