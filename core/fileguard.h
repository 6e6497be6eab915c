// What both desks do around an open data file (.MIB, .PLA) besides reading and saving it, and
// the texts in which they tell the user about it (cp866, with the message box marks: 03h centres
// a line, 0Dh ends one, "~" highlights).
#pragma once

#include <string>
#include <string_view>

// ---- read-only files ----
// A file the user may read but not write (its permission bits, a read-only file system) is
// opened for reading only: the desk keeps its changes in memory and refuses to save them.
bool IsNotWritable(int err);  // the errno of an open for writing that means just that
// Shown before the file's name in its window's title or the database row (before, so that a
// long name cut at the end still leaves it in view).
std::string_view ReadOnlyMark();
// The refusal of a save, with the file's name.
std::string ReadOnlySaveText(std::string_view name);

// ---- one writer per file ----
// A desk that opens a data file for writing takes an open-file-description lock on the whole of
// it (F_OFD_SETLK): it works between any two processes, whichever desk or copy of a desk they
// are, and goes with the file's description, so it ends when the file is closed. A second desk
// is told who holds it and may open the file for reading only. A save locks its new file
// before the rename, so the lock stays with the name through every save. paytool only reads
// and takes no lock.
enum class WriteLock {
    Taken,          // this description holds it now
    HeldElsewhere,  // another description (another desk, another window) holds it
    Unsupported,    // the file system has no such locks: the desk writes as before
};
WriteLock LockForWriting(int fd);
// Who holds the lock on the file open as `fd`, as the message shows it ("payorders, процесс
// 1234", cp866), found through /proc; empty when it cannot be told (another user's process).
std::string LockHolderOf(int fd);
// The question of the second opener, with the file's name and the holder (may be empty).
std::string LockedFileQuestion(std::string_view name, std::string_view holder);
// The leftovers of saves of `target` that never finished (a kill, a crash): the temporary files
// of the save's naming beside it and beside its rescue copy. Only the lock holder calls it: no
// other process saves the file meanwhile.
void RemoveSaveLeftovers(const std::string& target);

// ---- rescue copies ----
// A desk ended by a hang-up or an end signal writes each changed file's content, through the
// crash-safe save and with the file's owner and bits, beside it as NAME.EXT.save; the file
// itself is untouched. Opening a file with a newer rescue copy offers it; the next successful
// save of the file removes it.
std::string RescueCopyPath(const std::string& target);
// Whether a rescue copy of `target` exists and was written no earlier than the file's last
// change.
bool RescueCopyIsNewer(const std::string& target);
void DropRescueCopy(const std::string& target);
// The question of the open, with the file's name.
std::string RescueCopyQuestion(std::string_view name);
