#include "desk/freememory.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace desk {
namespace {

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<uint64_t> ParseNumber(std::string_view s) {
    s = Trim(s);
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// The group paths of /proc/self/cgroup: the v2 line "0::/path" and the v1 memory line
// "N:...memory...:/path".
struct GroupPaths {
    std::optional<std::string> v2;
    std::optional<std::string> v1;
};

GroupPaths CgroupPaths(std::string_view text) {
    GroupPaths p;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        const auto c1 = line.find(':');
        if (c1 == std::string_view::npos) continue;
        const auto c2 = line.find(':', c1 + 1);
        if (c2 == std::string_view::npos) continue;
        const std::string_view hierarchy = line.substr(0, c1);
        const std::string_view controllers = line.substr(c1 + 1, c2 - c1 - 1);
        const std::string path(Trim(line.substr(c2 + 1)));
        if (hierarchy == "0" && controllers.empty()) {
            p.v2 = path;
        } else {
            std::string_view list = controllers;
            while (!list.empty()) {
                const auto comma = list.find(',');
                if (list.substr(0, comma) == "memory") p.v1 = path;
                list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            }
        }
    }
    return p;
}

// The smallest room under the limits of the group at `path` and of every group above it, up
// to the hierarchy's root at `base`.
std::optional<uint64_t> RoomAlong(const std::string& base, std::string path, const char* limitFile,
                                  const char* usageFile) {
    std::optional<uint64_t> best;
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    // "/.." would climb out of the hierarchy: such a path is not one the kernel writes.
    if (path.find("/..") != std::string::npos) return std::nullopt;
    for (;;) {
        std::string dir = base + (path == "/" ? std::string() : path);
        auto limit = ReadText(dir + "/" + limitFile);
        auto usage = ReadText(dir + "/" + usageFile);
        if (limit && usage) {
            if (auto room = CgroupRoom(*limit, *usage)) best = best ? std::min(*best, *room) : *room;
        }
        if (path == "/") break;
        const auto slash = path.rfind('/');
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    return best;
}

}  // namespace

std::optional<uint64_t> ParseMemAvailable(std::string_view meminfo) {
    constexpr std::string_view key = "MemAvailable:";
    std::size_t at = 0;
    while ((at = meminfo.find(key, at)) != std::string_view::npos) {
        if (at == 0 || meminfo[at - 1] == '\n') break;
        at += key.size();
    }
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = meminfo.substr(at + key.size());
    rest = rest.substr(0, rest.find('\n'));
    rest = Trim(rest);
    uint64_t scale = 1;
    if (rest.size() >= 2 && rest.substr(rest.size() - 2) == "kB") {
        scale = 1024;
        rest.remove_suffix(2);
    }
    auto v = ParseNumber(rest);
    if (!v) return std::nullopt;
    return *v * scale;
}

std::optional<uint64_t> CgroupRoom(std::string_view limitText, std::string_view usageText) {
    auto limit = ParseNumber(limitText);
    auto usage = ParseNumber(usageText);
    if (!limit || !usage) return std::nullopt;  // "max": no limit at this level
    return *limit > *usage ? *limit - *usage : 0;
}

uint64_t FreeMemory(const std::string& root) {
    std::optional<uint64_t> free;
    if (auto meminfo = ReadText(root + "/proc/meminfo")) free = ParseMemAvailable(*meminfo);
    if (!free && root.empty()) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0) free = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    }
    if (auto groups = ReadText(root + "/proc/self/cgroup")) {
        const GroupPaths paths = CgroupPaths(*groups);
        std::optional<uint64_t> room;
        if (paths.v2) room = RoomAlong(root + "/sys/fs/cgroup", *paths.v2, "memory.max", "memory.current");
        if (!room && paths.v1)
            room =
                RoomAlong(root + "/sys/fs/cgroup/memory", *paths.v1, "memory.limit_in_bytes", "memory.usage_in_bytes");
        if (room && (!free || *room < *free)) free = room;
    }
    return free.value_or(0);
}

std::string FormatMemory(uint64_t bytes, int width) {
    std::string text = std::to_string(bytes);
    if (width <= 0 || static_cast<int>(text.size()) <= width) return text;
    static constexpr char kUnits[] = {'K', 'M', 'G'};
    uint64_t v = bytes;
    for (char unit : kUnits) {
        v /= 1024;
        text = std::to_string(v) + unit;
        if (static_cast<int>(text.size()) <= width) break;
    }
    return text;
}

}  // namespace desk
