// The status every reader and writer of the desks reports, as a failure message prints it.
#include "core/iostatus.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace core {

namespace {

// A failure message names the status as the code spells it; an enumerator added without its
// name would print as another's or as a number nobody can read.
TEST(IoStatus, EveryStatusPrintsItsOwnName) {
    const struct {
        IoStatus status;
        const char* name;
    } cases[] = {
        {IoStatus::Ok, "Ok"},
        {IoStatus::NoMemory, "NoMemory"},
        {IoStatus::BadSignature, "BadSignature"},
        {IoStatus::ReadPastEnd, "ReadPastEnd"},
        {IoStatus::UnknownType, "UnknownType"},
        {IoStatus::BadData, "BadData"},
        {IoStatus::OpenError, "OpenError"},
        {IoStatus::ReadError, "ReadError"},
        {IoStatus::WriteError, "WriteError"},
        {IoStatus::SeekError, "SeekError"},
    };
    std::set<std::string> seen;
    for (const auto& c : cases) {
        std::ostringstream out;
        out << c.status;
        EXPECT_EQ(out.str(), c.name);
        seen.insert(out.str());
    }
    EXPECT_EQ(seen.size(), std::size(cases));
    // Ok is the zero every "nothing failed" test relies on.
    EXPECT_EQ(static_cast<int>(IoStatus::Ok), 0);
    EXPECT_STREQ(IoStatusName(static_cast<IoStatus>(200)), "IoStatus?");
}

}  // namespace

}  // namespace core
