// How much memory the system can still give the process, as the free-memory indicator shows it
// and the low-memory reserve may probe it.
//
// The figure is the kernel's estimate of memory available without swapping (MemAvailable in
// /proc/meminfo), or the room left under the control group's memory limit (limit minus usage)
// when that is lower. Every level of the group's path counts, because a container usually sets
// its limit on an ancestor of the group the process sits in. Both cgroup v2 (memory.max,
// memory.current) and v1 (memory.limit_in_bytes, memory.usage_in_bytes) are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace desk {

// MemAvailable of a /proc/meminfo text, in bytes.
std::optional<uint64_t> ParseMemAvailable(std::string_view meminfo);

// The room under one level's limit: limit minus usage, never below 0; nothing when the level
// has no limit ("max") or a text is not a number.
std::optional<uint64_t> CgroupRoom(std::string_view limitText, std::string_view usageText);

// Free memory in bytes. `root` is put before every system path (/proc, /sys/fs/cgroup), so
// that tests can lay out a tree of their own; empty for the running system.
uint64_t FreeMemory(const std::string& root = {});

// The amount as the indicator shows it in `width` columns: decimal bytes, or whole kilobytes,
// megabytes or gigabytes (rounded down, with K, M or G after them) when the bytes do not fit.
std::string FormatMemory(uint64_t bytes, int width);

}  // namespace desk
