// What both desks do around an open data file (.MIB, .PLA) besides reading and saving it. What
// it finds (a file another desk writes, a rescue copy, a taken name) comes back as values: the
// desks word them for the user in desk/filetexts.h.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core {

class SafeSave;

// ---- read-only files ----
// A file the user may read but not write (its permission bits, a read-only file system) is
// opened for reading only: the desk keeps its changes in memory and refuses to save them.
bool IsNotWritable(int err);  // the errno of an open for writing that means just that

// ---- one writer per file ----
// A desk that opens a data file for writing takes an open-file-description lock on the whole of
// it (F_OFD_SETLK): it works between any two processes, whichever desk or copy of a desk they
// are, and goes with the file's description, so it ends when the file is closed. A second desk
// is told who holds it and may open the file for reading only. A save locks its new file
// before the rename, so the lock stays with the name through every save. paytool only reads
// and takes no lock.
//
// Anyone who may read a file may put a read lock on it, and a read lock keeps a write lock
// out: so a lock that stands in the way counts only when it is a write lock (a writing desk's).
// Read locks alone (desks that only read take none) leave the file to this desk, which writes
// it without a lock until its first save, whose new file it locks.
enum class WriteLock {
    Taken,          // this description holds it now
    HeldElsewhere,  // another description (another desk, another window) holds a write lock
    ReadersOnly,    // only read locks stand in the way: the desk writes, without the lock
    Unsupported,    // the file system has no such locks: the desk writes as before
};
WriteLock LockForWriting(int fd);
// The process that holds a write lock: its program's name (cp866) and its id.
struct LockHolder {
    std::string program;
    std::string pid;  // the decimal digits of /proc's directory
    bool known() const { return !pid.empty(); }
};
// Who holds the lock on the file open as `fd`, found through /proc; not known when it cannot be
// told (another user's process).
LockHolder LockHolderOf(int fd);
// The leftovers of saves of `target` that never finished (a kill, a crash): the temporary files
// of the save's naming beside it and beside its rescue copy. Only the lock holder calls it: no
// other process saves the file meanwhile.
void RemoveSaveLeftovers(const std::string& target);

// ---- rescue copies ----
// A desk ended by a hang-up or an end signal writes each changed file's content, through the
// crash-safe save and with the file's owner and bits, beside it as NAME.EXT.save; the file
// itself is untouched. Opening a file with a newer rescue copy offers it; the next successful
// save of the file removes it. Only the desk that holds the file for writing writes one.
//
// The copy's name is the program's, not the user's, and in a shared folder (sticky, or writable
// by a group) someone else may have put a link or a file of theirs under it first. Such a name
// is never written through and never offered: the copy goes under a name of this user's own,
// NAME.EXT.save-USER beside the file, or, when the folder refuses that too, into
// $XDG_STATE_HOME/bookkeeping-desks/ (~/.local/state/…), as NAME.EXT.HASH.save with a hash of
// the file's whole path. The places, in the order they are tried and looked at:
std::vector<std::string> RescueCopyPlaces(const std::string& target);
// The usual place, NAME.EXT.save beside the file.
std::string RescueCopyPath(const std::string& target);
// Whether a rescue copy under `path` may be offered for a file of `fileOwner`: a regular file
// (not a link) of that owner or of this user.
bool RescueCopyTrusted(const std::string& path, uid_t fileOwner);
// The newest trusted rescue copy of `target` written no earlier than the file's last change;
// empty when there is none.
std::string NewerRescueCopy(const std::string& target);
inline bool RescueCopyIsNewer(const std::string& target) { return !NewerRescueCopy(target).empty(); }
// Opens a copy NewerRescueCopy named for reading, checking again on the open file that it is
// still what was found (no link, the same owner); -1 otherwise.
int OpenRescueCopy(const std::string& path, uid_t fileOwner);
// Writes the rescue copy of the file open as `fd` (under the name `target`): `put` appends its
// content to the save. The places are tried in turn; a name under which a link or another
// user's file stands is passed over. Returns the place written, empty when none took it.
std::string WriteRescueCopy(const std::string& target, int fd, const std::function<bool(SafeSave&)>& put);
// Removes the rescue copies of `target` this user may: those of this user's or of the file's
// owner, regular files, in every place.
void DropRescueCopy(const std::string& target);
// When the usual place is taken by a link or another user's file: where this desk's copy would
// go instead (empty when no place would take it); nothing when the usual place is free.
std::optional<std::string> PlantedRescueCopy(const std::string& target);

// ---- backups ----
// Each save of a list, a database or the desktop keeps the file it replaces as NAME.EXT.bak
// (SafeSave::keepBackup), unless the environment's DESK_BACKUP is "0", "no" or "off", or,
// where DESK_BACKUP is unset, the settings file said "backup = no" (SetKeepBackupsDefault).
bool KeepBackups();
void SetKeepBackupsDefault(bool keep);

}  // namespace core
