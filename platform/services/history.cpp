// History lists (see history.h).
#include "platform/services/history.h"

#include <algorithm>

namespace svc {

HistoryStore& HistoryStore::global() {
    static HistoryStore store;
    return store;
}

void HistoryStore::add(uint16_t id, std::string_view text) {
    text = text.substr(0, 255);
    if (text.empty()) return;
    std::vector<std::string>& list = lists_[id];
    auto it = std::find(list.begin(), list.end(), text);
    if (it != list.end()) {
        std::rotate(list.begin(), it, it + 1);
        return;
    }
    list.insert(list.begin(), std::string(text));
    if (list.size() > maxEntries_) list.resize(maxEntries_);
}

std::size_t HistoryStore::count(uint16_t id) const {
    auto it = lists_.find(id);
    return it == lists_.end() ? 0 : it->second.size();
}

std::string_view HistoryStore::entry(uint16_t id, std::size_t index) const {
    auto it = lists_.find(id);
    if (it == lists_.end() || index >= it->second.size()) return {};
    return it->second[index];
}

void HistoryStore::clear() { lists_.clear(); }

}  // namespace svc
