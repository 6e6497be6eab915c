// History lists of the input lines, by number (100, 101, … as the desks give them), kept for
// the run of the program and never written to a file.
//
// Each list holds its most recent entry first; adding a text that is already there moves it
// to the top instead of keeping it twice; an empty text is not kept; a list keeps at most
// `maxEntries` texts and drops the oldest beyond that. Texts are cp866, at most 255 characters
// (the longest an input line holds); a longer one is cut.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

class HistoryStore {
public:
    static constexpr std::size_t kDefaultMaxEntries = 20;

    explicit HistoryStore(std::size_t maxEntries = kDefaultMaxEntries) : maxEntries_(maxEntries ? maxEntries : 1) {}

    // The program's lists, shared by every input line with a history.
    static HistoryStore& global();

    void add(uint16_t id, std::string_view text);
    std::size_t count(uint16_t id) const;
    // Entry `index` of the list, 0 the most recent; empty beyond the list's end.
    std::string_view entry(uint16_t id, std::size_t index) const;
    void clear();

private:
    std::size_t maxEntries_;
    std::map<uint16_t, std::vector<std::string>> lists_;
};

}  // namespace svc
