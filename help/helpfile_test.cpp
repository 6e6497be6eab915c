// Checks of the compiled help file MIBHLP.HLP, as the help window reads it, in both places the
// build puts it: every help context of the desks leads to its own topic, not to the no-help
// text, and the file holds the topics of the source and nothing else.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/cp866.h"
#include "help/helplists.h"
#include "platform/services/helpfile.h"
#include "platform/services/stream.h"

namespace {

class HelpFileTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        source = helpcheck::ParseSource(helpcheck::ReadSourceText());
        ASSERT_TRUE(source.errors.empty()) << source.errors.front();
        contexts = helpcheck::ReadContexts(contextErrors);
        ASSERT_TRUE(contextErrors.empty()) << contextErrors.front();
        svc::RegisterHelpFile();
        file = std::make_unique<svc::HelpFile>(std::make_unique<svc::FileStream>(GetParam(), svc::FileMode::Read));
        ASSERT_TRUE(file->ok()) << GetParam() << ": status " << file->status();
    }

    const helpcheck::Topic* topicNumbered(int n) const {
        for (const helpcheck::Topic& t : source.topics)
            if (t.number == n) return &t;
        return nullptr;
    }

    helpcheck::HelpSource source;
    std::vector<helpcheck::Context> contexts;
    std::vector<std::string> contextErrors;
    std::unique_ptr<svc::HelpFile> file;
};

TEST_P(HelpFileTest, EveryContextShowsItsOwnTopic) {
    ASSERT_FALSE(contexts.empty());
    const std::string noHelp = svc::NoHelpTopic()->paragraphs.at(0).text;
    for (const helpcheck::Context& c : contexts) {
        SCOPED_TRACE("context " + std::to_string(c.number) + " " + c.name);
        const helpcheck::Topic* t = topicNumbered(c.number);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(file->hasTopic(static_cast<uint16_t>(c.number)));
        const auto shown = file->getTopic(static_cast<uint16_t>(c.number));
        EXPECT_TRUE(file->ok()) << "status " << file->status();
        ASSERT_FALSE(shown->paragraphs.empty());
        EXPECT_NE(shown->paragraphs[0].text, noHelp);
        // The topic's first line is its title: the right topic, not merely some topic.
        EXPECT_EQ(shown->paragraphs[0].text, core::cp866::FromUtf8(t->title));
        EXPECT_GT(shown->paragraphs.size(), 2u);
    }
}

TEST_P(HelpFileTest, HoldsExactlyTheTopicsOfTheSource) {
    std::set<int> inSource, inFile;
    for (const helpcheck::Topic& t : source.topics) inSource.insert(t.number);
    for (const auto& e : file->index().entries) inFile.insert(e.context);
    EXPECT_EQ(inFile, inSource);
    // A context that nothing defines shows the no-help text.
    EXPECT_FALSE(file->hasTopic(65535));
    // Cross-references in the file lead to topics that the file holds.
    for (int n : inFile) {
        const auto topic = file->getTopic(static_cast<uint16_t>(n));
        for (const svc::HelpCrossRef& r : topic->crossRefs)
            EXPECT_TRUE(file->hasTopic(r.context)) << "topic " << n << " leads to " << r.context;
    }
}

INSTANTIATE_TEST_SUITE_P(BesideEachDesk, HelpFileTest, ::testing::Values(HELP_FILE_PAYROLL, HELP_FILE_ORDERS),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Payroll" : "PaymentOrders");
                         });

}  // namespace
