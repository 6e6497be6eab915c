// The one status of the desks' readers and writers: its enumerators' names.
#include "core/iostatus.h"

#include <array>
#include <ostream>

namespace core {

const char* IoStatusName(IoStatus status) {
    static constexpr std::array<const char*, 10> kNames = {
        "Ok",      "NoMemory",  "BadSignature", "ReadPastEnd", "UnknownType",
        "BadData", "OpenError", "ReadError",    "WriteError",  "SeekError",
    };
    const auto i = static_cast<std::size_t>(status);
    return i < kNames.size() ? kNames[i] : "IoStatus?";
}

std::ostream& operator<<(std::ostream& out, IoStatus status) { return out << IoStatusName(status); }

}  // namespace core
