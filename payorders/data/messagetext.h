// A message box's text around a file's name: the part before it, the name, the part after it,
// all cp866 with the box marks (03h, 0Dh, "~") the parts carry. The name goes in as it stands,
// not through a format, so a "%" in it is a character like any other.
#pragma once

#include <string>
#include <string_view>

namespace orders {

inline std::string WithName(std::string_view before, std::string_view name, std::string_view after) {
    std::string s;
    s.reserve(before.size() + name.size() + after.size());
    s += before;
    s += name;
    s += after;
    return s;
}

}  // namespace orders
