// Path pieces the crash-safe saves need: the directory a temporary file is made in (so that the
// rename stays on one file system) and the sync that makes a rename durable.
#pragma once

#include <string>

// "/a/b/c" → "/a/b"; "/c" → "/"; "c" → ".".
std::string DirectoryOf(const std::string& path);
// "/a/b/c" → "c"; "c" → "c".
std::string BaseNameOf(const std::string& path);
// Syncs the directory holding `path`, so that a rename or creation in it reaches the disk. A
// file system that cannot sync a directory has nothing more to offer: best effort, no status.
void SyncDirectoryOf(const std::string& path);
