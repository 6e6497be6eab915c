#include "platform/controls/filenames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/charset.h"
#include "core/cp866.h"
#include "core/cyrillic.h"

namespace ui::files {

namespace {

uint8_t FoldCase(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
    return core::UpCaseRus(c);
}

bool LessByName(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t x = FoldCase(static_cast<uint8_t>(a[i])), y = FoldCase(static_cast<uint8_t>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

bool EqualFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && !LessByName(a, b) && !LessByName(b, a);
}

bool MatchAt(std::string_view n, std::string_view m) {
    // Iterative matching with one point to come back to for the last "*".
    std::size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
    while (i < n.size()) {
        if (j < m.size() &&
            (m[j] == '?' || FoldCase(static_cast<uint8_t>(m[j])) == FoldCase(static_cast<uint8_t>(n[i])))) {
            ++i;
            ++j;
        } else if (j < m.size() && m[j] == '*') {
            star = j++;
            mark = i;
        } else if (star != std::string_view::npos) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < m.size() && m[j] == '*') ++j;
    return j == m.size();
}

}  // namespace

std::string ToFs(std::string_view name) { return core::charset::Encode(name, core::charset::FileNameSet()); }
std::string FromFs(std::string_view name) { return core::charset::Decode(name, core::charset::FileNameSet()); }

std::string NormalizeSeparators(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

namespace {

std::string CollapseSlashes(std::string_view name) {
    std::string out;
    for (char c : name)
        if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
    return out;
}

}  // namespace

std::string ExpandPath(std::string_view name, std::string_view baseDir, bool backslashSeparates) {
    auto separated = [&](std::string_view s) {
        return backslashSeparates ? NormalizeSeparators(s) : CollapseSlashes(s);
    };
    std::string path = separated(name);
    // The base is a directory the file system gave: its "\" are its own.
    if (path.empty() || path[0] != '/') path = CollapseSlashes(std::string(baseDir) + "/" + path);
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string ExpandTyped(std::string_view name, std::string_view baseDir) {
    if (name.find('\\') != std::string_view::npos) {
        std::string literal = ExpandPath(name, baseDir, false);
        if (Exists(literal)) return literal;
    }
    return ExpandPath(name, baseDir);
}

void SplitPath(std::string_view name, std::string& dir, std::string& rest) {
    const std::string n = NormalizeSeparators(name);
    const std::size_t at = n.rfind('/');
    if (at == std::string::npos) {
        dir.clear();
        rest = n;
    } else {
        dir = n.substr(0, at + 1);
        rest = n.substr(at + 1);
    }
}

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool MatchesMask(std::string_view name, std::string_view mask) { return MatchAt(name, mask); }

std::string WithSeparator(std::string_view dir) {
    std::string d(dir);
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

bool CurrentDirectoryOnDisk(std::string& out) {
    // Sized by the C library, so a path longer than a fixed buffer is not a failure of ours.
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return false;
    out = cwd;
    std::free(cwd);
    return true;
}

std::string CurrentDirectory() {
    std::string dir;
    return CurrentDirectoryOnDisk(dir) ? FromFs(dir) : std::string();
}

bool IsDirectory(std::string_view p) {
    struct stat st {};
    return ::stat(ToFs(p).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(std::string_view p) {
    struct stat st {};
    return ::stat(ToFs(p).c_str(), &st) == 0;
}

std::string ResolveCaseOnDisk(std::string_view fsDir, std::string_view fsName) {
    const std::string dir(fsDir);
    std::string name(fsName);
    struct stat st {};
    if (::stat(WithSeparator(dir).append(name).c_str(), &st) == 0) return name;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return name;
    // Compared as the screen shows them; an entry whose bytes have no cp866 form of their own
    // ("?" stands in) is only ever the name it is.
    const std::string wanted = FromFs(name);
    std::string found = name;
    while (dirent* e = ::readdir(d)) {
        const std::string shown = FromFs(e->d_name);
        if (EqualFolded(shown, wanted) && ToFs(shown) == e->d_name) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string ResolveCase(std::string_view dir, std::string_view name) {
    return FromFs(ResolveCaseOnDisk(ToFs(dir), ToFs(name)));
}

std::string ResolvePathCase(std::string_view path) {
    std::string out;
    std::size_t i = 1;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        const std::string part(path.substr(i, j - i));
        if (!part.empty()) out += "/" + ResolveCase(out.empty() ? "/" : out, part);
        i = j + 1;
    }
    return out.empty() ? "/" : out;
}

bool ReadDirectoryEntries(std::string_view dir, std::string_view mask, std::size_t limit, std::vector<DirEntry>& out,
                          bool& truncated) {
    out.clear();
    truncated = false;
    const std::string fsDir = ToFs(dir);
    DIR* d = ::opendir(fsDir.c_str());
    if (!d) return false;
    std::vector<DirEntry> files, dirs;
    while (dirent* e = ::readdir(d)) {
        const std::string raw = e->d_name;
        if (raw.empty() || raw[0] == '.') continue;
        struct stat st {};
        if (::stat((fsDir + "/" + raw).c_str(), &st) != 0) continue;
        DirEntry entry;
        entry.name = FromFs(raw);
        entry.directory = S_ISDIR(st.st_mode);
        entry.size = static_cast<uint64_t>(st.st_size);
        entry.modified = st.st_mtime;
        if (!entry.directory && !MatchesMask(entry.name, mask)) continue;
        if (files.size() + dirs.size() >= limit) {
            truncated = true;
            break;
        }
        (entry.directory ? dirs : files).push_back(std::move(entry));
    }
    ::closedir(d);
    auto byName = [](const DirEntry& a, const DirEntry& b) { return LessByName(a.name, b.name); };
    std::sort(files.begin(), files.end(), byName);
    std::sort(dirs.begin(), dirs.end(), byName);
    out = std::move(files);
    out.insert(out.end(), dirs.begin(), dirs.end());
    if (ExpandPath(dir, "/", false) != "/") {
        DirEntry up;
        up.name = "..";
        up.directory = true;
        struct stat st {};
        if (::stat((fsDir + "/..").c_str(), &st) == 0) up.modified = st.st_mtime;
        out.push_back(up);
    }
    return true;
}

bool ReadSubdirectories(std::string_view dir, std::vector<std::string>& out) {
    out.clear();
    std::vector<DirEntry> entries;
    bool truncated = false;
    if (!ReadDirectoryEntries(dir, "", 65535, entries, truncated)) return false;
    for (const auto& e : entries)
        if (e.directory && e.name != "..") out.push_back(e.name);
    return true;
}

// A name typed without an extension takes the wildcard's ("NEW" under "*.MIB" is NEW.MIB), so
// that a file made under that name is one the same wildcard lists again. A wildcard such as
// "*.*" names no extension of its own.
std::string WithWildCardExtension(std::string name, std::string_view wildCard) {
    const std::size_t sep = name.find_last_of("\\/");
    const std::size_t start = sep == std::string::npos ? 0 : sep + 1;
    if (start == name.size() || name.find('.', start) != std::string::npos) return name;
    if (name.find_first_of("*?", start) != std::string::npos) return name;
    const std::size_t dot = wildCard.find_last_of('.');
    if (dot == std::string_view::npos) return name;
    const std::string_view ext = wildCard.substr(dot);
    if (ext.size() < 2 || ext.find_first_of("*?\\/") != std::string_view::npos) return name;
    return name + std::string(ext);
}

}  // namespace ui::files
