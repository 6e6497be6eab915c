// File names as the dialogs handle them.
//
// Names are shown and typed in cp866 and live on disk as the locale's bytes (UTF-8, or the
// single-byte set the program took from its locale, charset::fileNameSet): `toFs` and `fromFs`
// convert between the two. A typed name may use "\" or "/" as separator; a name that
// ends in a separator stands for a directory. Masks ("*.MIB") match whatever the case of the
// name, Latin and Cyrillic letters alike.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace ui::files {

std::string ToFs(std::string_view cp866Name);
std::string FromFs(std::string_view fsName);

// "\" becomes "/", runs of separators become one.
std::string NormalizeSeparators(std::string_view cp866Name);
// A name made absolute against a directory (both cp866), with "." and ".." worked out; a
// directory keeps no trailing separator except the root "/". `backslashSeparates` false: only
// "/" separates, "\" is a character of a name (as Linux allows), for names the file system gave.
std::string ExpandPath(std::string_view name, std::string_view baseDir, bool backslashSeparates = true);
// A typed name made absolute: "\" separates as in DOS, unless the name with "\" as a
// character of its own is an existing entry.
std::string ExpandTyped(std::string_view name, std::string_view baseDir);
// The directory part (up to and with the last separator) and the rest.
void SplitPath(std::string_view name, std::string& dir, std::string& rest);
bool HasWildcards(std::string_view name);
// "*" and "?" masks, case-insensitive.
bool MatchesMask(std::string_view name, std::string_view mask);
// A directory path with a separator at its end.
std::string WithSeparator(std::string_view dir);
// The current directory as the file system spells it. False (errno set) when it cannot be told:
// removed meanwhile, or not reachable any more; `out` is then left alone.
bool CurrentDirectoryOnDisk(std::string& out);
// The same in cp866; empty when it cannot be told.
std::string CurrentDirectory();

bool IsDirectory(std::string_view cp866Path);
bool Exists(std::string_view cp866Path);
// The name of an existing entry in `dir` that equals `name` whatever its case, or `name` itself.
std::string ResolveCase(std::string_view dir, std::string_view name);
// The same for a directory and a name as the file system spells them (any bytes).
std::string ResolveCaseOnDisk(std::string_view fsDir, std::string_view fsName);
// An absolute path with each part that does not exist as written replaced by an existing one
// that differs only in case.
std::string ResolvePathCase(std::string_view absolutePath);
// A name whose last part has no extension takes the wild card's ("NEW" under "*.MIB" is
// "NEW.MIB"); a wild card such as "*.*" or "*" names none, and a name with its own is kept.
std::string WithWildCardExtension(std::string name, std::string_view wildCard);

struct DirEntry {
    std::string name;  // cp866
    bool directory = false;
    uint64_t size = 0;
    std::time_t modified = 0;
};

// The directories (with ".." unless dir is the root) and the files matching the mask, hidden
// names left out, files first and then directories, each sorted by name whatever the case,
// ".." last. False when the directory cannot be read. At most `limit` entries; `truncated`
// tells whether more were there.
bool ReadDirectoryEntries(std::string_view cp866Dir, std::string_view mask, std::size_t limit,
                          std::vector<DirEntry>& out, bool& truncated);
// Only the subdirectories, sorted, without "..".
bool ReadSubdirectories(std::string_view cp866Dir, std::vector<std::string>& out);

}  // namespace ui::files
