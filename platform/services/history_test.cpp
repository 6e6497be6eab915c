#include "platform/services/history.h"

#include <gtest/gtest.h>

#include "core/cp866.h"

using namespace svc;

namespace {
std::vector<std::string> Entries(const HistoryStore& h, uint16_t id) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < h.count(id); ++i) v.emplace_back(h.entry(id, i));
    return v;
}
}  // namespace

TEST(SvcHistory, MostRecentFirstDuplicatesMoveUpOldestDropped) {
    HistoryStore h(3);
    h.add(100, "*.MIB");
    h.add(100, "ОТДЕЛ.MIB"_cp);
    h.add(101, "*.PLA");
    h.add(100, "");  // not kept
    h.add(100, "*.MIB");
    EXPECT_EQ(Entries(h, 100), (std::vector<std::string>{"*.MIB", std::string("ОТДЕЛ.MIB"_cp)}));
    h.add(100, "A");
    h.add(100, "B");  // the fourth: the oldest goes
    EXPECT_EQ(Entries(h, 100), (std::vector<std::string>{"B", "A", "*.MIB"}));
    EXPECT_EQ(Entries(h, 101), (std::vector<std::string>{"*.PLA"}));
    EXPECT_EQ(h.count(102), 0u);
    EXPECT_EQ(h.entry(100, 3), "");
    EXPECT_EQ(h.entry(102, 0), "");

    h.add(100, std::string(300, 'x'));
    EXPECT_EQ(h.entry(100, 0).size(), 255u);
    h.clear();
    EXPECT_EQ(h.count(100), 0u);
}
