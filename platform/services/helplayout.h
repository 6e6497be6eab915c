// The layout of a help topic (`LayoutHelpTopic` in helpfile.h makes it), apart from the help
// file's reader: the help window holds one and needs no stream for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace svc {

// A topic laid out for a viewer of a given width: its lines, and its cross-references at the
// places they landed, in reading order (the order Tab goes through them).
struct HelpRefPlace {
    int line = 0;
    int column = 0;
    int length = 0;
    uint16_t context = 0;
};
struct HelpLayout {
    std::vector<std::string> lines;  // cp866
    std::vector<HelpRefPlace> refs;
    int width = 0;  // the longest line
};

}  // namespace svc
