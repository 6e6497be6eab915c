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
