// Checks of the help source help/mibhlp.txt against the list of help contexts the desks use,
// help/contexts.txt. They need no help compiler, so they run in every build.
//
// What the source is held to here, beyond what helpc itself refuses: one context per topic,
// named hc..., the line after ".topic" is the topic's title, then at least two paragraphs;
// lines beginning with a blank (shown as they stand) fit the help window; every topic can be
// reached by cross-references from the general topic (context 0) and is in the contents.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp866.h"
#include "help/helplists.h"

namespace {

using helpcheck::Context;
using helpcheck::CrossRef;
using helpcheck::HelpSource;
using helpcheck::ParseContexts;
using helpcheck::ParseSource;
using helpcheck::ShownText;
using helpcheck::SplitLines;
using helpcheck::Topic;
using helpcheck::Trim;

// Columns of the help viewer's text: the 50-column window less its frame, margins and bar.
constexpr std::size_t kViewerColumns = 44;

class HelpSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        sourceText = helpcheck::ReadSourceText();
        ASSERT_FALSE(sourceText.empty()) << "help/mibhlp.txt is missing or empty";
        source = ParseSource(sourceText);
        contexts = helpcheck::ReadContexts(contextErrors);
        for (const Topic& t : source.topics) byName[t.name] = &t;
    }

    std::string sourceText;
    HelpSource source;
    std::vector<Context> contexts;
    std::vector<std::string> contextErrors;
    std::map<std::string, const Topic*> byName;
};

TEST_F(HelpSourceTest, EveryContextOfTheDesksHasItsTopic) {
    EXPECT_TRUE(contextErrors.empty()) << contextErrors.front();
    ASSERT_FALSE(contexts.empty());
    std::set<int> listed;
    for (const Context& c : contexts) {
        EXPECT_TRUE(listed.insert(c.number).second) << "context " << c.number << " is listed twice";
        const auto it = byName.find(c.name);
        if (it == byName.end()) {
            ADD_FAILURE() << "context " << c.number << ": no topic " << c.name;
            continue;
        }
        EXPECT_EQ(it->second->number, c.number) << "topic " << c.name << " has the wrong number";
    }
    // The contexts fixed by the menus and dialogs of the payroll desk, and the platform's two.
    for (int n : {0, 1, 4, 5, 7, 8, 10, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 29, 30, 31, 37}) {
        EXPECT_TRUE(listed.count(n)) << "context " << n << " is missing from help/contexts.txt";
    }
}

TEST_F(HelpSourceTest, TopicsAreWellFormedAndDistinct) {
    for (const std::string& e : source.errors) ADD_FAILURE() << e;
    std::set<int> numbers;
    std::set<std::string> names;
    for (const Topic& t : source.topics) {
        SCOPED_TRACE("topic " + t.name + " at line " + std::to_string(t.line));
        EXPECT_TRUE(numbers.insert(t.number).second) << "number " << t.number << " used twice";
        EXPECT_TRUE(names.insert(t.name).second) << "name used twice";
        EXPECT_TRUE(t.name.size() > 2 && t.name.rfind("hc", 0) == 0) << "names are hc...";
        EXPECT_FALSE(t.title.empty()) << "no title line";
        std::size_t paragraphs = 0;
        bool inParagraph = false;
        for (const std::string& l : t.body) {
            const bool blank = Trim(l).empty();
            if (!blank && !inParagraph) ++paragraphs;
            inParagraph = !blank;
        }
        // A real topic says what the thing is for and how to use it.
        EXPECT_GE(paragraphs, 2u) << "a topic needs more than one paragraph";
    }
}

TEST_F(HelpSourceTest, CrossReferencesLeadToTopicsAndEveryTopicIsReachable) {
    std::map<std::string, std::vector<std::string>> links;
    for (Topic& t : source.topics) {
        int lineNo = t.line + 1;
        for (const std::string& l : t.body) {
            ++lineNo;
            std::string shown;
            std::vector<CrossRef> refs;
            if (!ShownText(l, lineNo, shown, refs)) {
                ADD_FAILURE() << "line " << lineNo << ": broken cross-reference: " << l;
                continue;
            }
            for (const CrossRef& r : refs) {
                if (!byName.count(r.target))
                    ADD_FAILURE() << "line " << r.line << ": reference to unknown topic " << r.target;
                else if (r.target == t.name)
                    ADD_FAILURE() << "line " << r.line << ": " << t.name << " refers to itself";
                links[t.name].push_back(r.target);
            }
        }
    }
    // From the general topic, which F1 shows wherever no context is set, every topic can be
    // reached: the topics that no context names would otherwise never be seen.
    std::set<std::string> seen{"hcNoContext"};
    std::vector<std::string> todo{"hcNoContext"};
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        for (const std::string& to : links[name])
            if (seen.insert(to).second) todo.push_back(to);
    }
    for (const Topic& t : source.topics)
        EXPECT_TRUE(seen.count(t.name)) << t.name << " cannot be reached from hcNoContext";
    // The contents topic lists every topic that is not itself one of the general ones.
    std::set<std::string> inContents(links["hcContents"].begin(), links["hcContents"].end());
    for (const Topic& t : source.topics)
        if (t.name != "hcContents" && t.name != "hcCalendarItem" && t.name != "hcChDirItem") {
            EXPECT_TRUE(inContents.count(t.name)) << t.name << " is not in the contents";
        }
}

TEST_F(HelpSourceTest, TextIsCp866AndKeptLinesFitTheViewer) {
    int lineNo = 0;
    for (const std::string& l : SplitLines(sourceText)) {
        ++lineNo;
        std::string_view rest(l);
        std::size_t columns = 0;
        std::string shown;
        std::vector<CrossRef> refs;
        const bool kept = !l.empty() && l.front() == ' ';
        if (kept && ShownText(l, lineNo, shown, refs)) rest = shown;
        while (!rest.empty()) {
            char32_t c = 0;
            const std::size_t n = core::cp866::DecodeUtf8(rest, c);
            if (n == 0 || c == 0xFFFD) {
                ADD_FAILURE() << "line " << lineNo << ": not UTF-8";
                break;
            }
            rest.remove_prefix(n);
            ++columns;
            if (c < 0x20 || c == 0x7F)
                ADD_FAILURE() << "line " << lineNo << ": control character " << static_cast<unsigned>(c);
            else if (core::cp866::FromUnicode(c) < 0)
                ADD_FAILURE() << "line " << lineNo << ": U+" << std::hex << static_cast<unsigned>(c)
                              << " has no cp866 form";
        }
        if (kept) {
            EXPECT_LE(columns, kViewerColumns) << "line " << lineNo << " is wider than the help window";
        }
    }
}

// The checker itself: a broken source must be caught, or the checks above prove nothing.
TEST(HelpSourceParser, FindsWhatIsWrong) {
    const HelpSource src = ParseSource(
        "stray text\n"
        "; a comment\n"
        ".topic hcA = 3\nTitle A\n\nText with {a link:hcB} and {broken.\n"
        ".topic hcB=x\nTitle\n"
        ".topic hcC = 70000\n");
    EXPECT_EQ(src.errors.size(), 3u);  // stray text, number "x", number out of range
    ASSERT_EQ(src.topics.size(), 1u);
    EXPECT_EQ(src.topics[0].name, "hcA");
    EXPECT_EQ(src.topics[0].number, 3);
    EXPECT_EQ(src.topics[0].title, "Title A");

    std::string shown;
    std::vector<CrossRef> refs;
    EXPECT_TRUE(ShownText("See {Калькулятор:hcCalculator}.", 1, shown, refs));
    EXPECT_EQ(shown, "See Калькулятор.");
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].target, "hcCalculator");
    for (const char* bad : {"{no colon}", "{:hcX}", "{Text:}", "open {Text:hcX", "close }", "{a{b:hcX}"})
        EXPECT_FALSE(ShownText(bad, 1, shown, refs)) << bad;

    std::vector<std::string> errors;
    const std::vector<Context> list = ParseContexts("# comment\n4 hcCalculator menu\nfive hcX\n9\n", errors);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].number, 4);
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
