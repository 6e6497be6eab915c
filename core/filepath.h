// The pieces of a path the saves and the start need: the directory a temporary file is made in
// (so that the rename stays on one file system) and a file's own name.
#pragma once

#include <string>

namespace core {

// "/a/b/c" → "/a/b"; "/c" → "/"; "c" → ".".
std::string DirectoryOf(const std::string& path);
// "/a/b/c" → "c"; "c" → "c".
std::string BaseNameOf(const std::string& path);

}  // namespace core
