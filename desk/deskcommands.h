// The help contexts of the windows both desks open alike: the help file's topics of the
// calculator and the calendar (help/contexts.txt). Each desk's own command numbers for them
// stay in its own list.
#pragma once

#include <cstdint>

namespace desk {

enum : uint16_t {
    hcCalculator = 4,
    hcCalendar = 5,
};

}  // namespace desk
