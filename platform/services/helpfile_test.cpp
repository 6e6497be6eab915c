#include <gtest/gtest.h>

#include <random>

#include "core/cp866.h"
#include "platform/services/helpcompiler.h"
#include "platform/services/helpfile.h"

using namespace svc;

namespace {

const char* const kSource =
    "; help of the test desk\n"
    "\n"
    ".topic hcNoContext = 0, hcStart\n"
    "\n"
    "Главное меню: выберите {Открыть файл:hcOpenFile}\n"
    "или нажмите F10.\n"
    "\n"
    " Клавиши:\n"
    " \tF2  запись\n"
    "\\.точка в начале и {{скобка}\n"
    "\n"
    "\n"
    ".topic hcOpenFile = 1001\r\n"
    "Диалог открытия. Назад: {к началу:hcStart}, {число:0}.\r\n";

CompiledHelp Compile(std::string_view src) {
    CompiledHelp help;
    std::vector<HelpDiagnostic> errors;
    EXPECT_TRUE(CompileHelpSource(src, help, errors));
    for (auto& e : errors) ADD_FAILURE() << e.line << ": " << e.message;
    return help;
}

std::string HelpImage(const CompiledHelp& help) {
    MemoryStream m;
    EXPECT_TRUE(WriteHelpFile(m, help.topics));
    return m.bytes();
}

HelpFile OpenImage(const std::string& bytes) { return HelpFile(std::make_unique<MemoryStream>(bytes)); }

}  // namespace

TEST(SvcHelpCompiler, ParagraphsReferencesAndContexts) {
    CompiledHelp help = Compile(kSource);
    ASSERT_EQ(help.topics.size(), 2u);
    EXPECT_EQ(help.topics[0].contexts, (std::vector<uint16_t>{0, 1}));  // hcStart follows 0
    EXPECT_EQ(help.topics[1].contexts, (std::vector<uint16_t>{1001}));

    const HelpTopic& t = help.topics[0].topic;
    ASSERT_EQ(t.paragraphs.size(), 4u);  // leading and trailing empty lines dropped
    EXPECT_EQ(t.paragraphs[0],
              (HelpParagraph{true, std::string("Главное меню: выберите Открыть файл или нажмите F10."_cp)}));
    EXPECT_EQ(t.paragraphs[1], (HelpParagraph{false, ""}));
    EXPECT_EQ(t.paragraphs[2], (HelpParagraph{false, std::string(" Клавиши:\r        F2  запись"_cp)}));
    EXPECT_EQ(t.paragraphs[3], (HelpParagraph{true, std::string(".точка в начале и {скобка}"_cp)}));
    ASSERT_EQ(t.crossRefs.size(), 1u);
    EXPECT_EQ(t.crossRefText(t.crossRefs[0]), "Открыть файл"_cp);
    EXPECT_EQ(t.crossRefs[0].context, 1001);

    const HelpTopic& o = help.topics[1].topic;
    ASSERT_EQ(o.crossRefs.size(), 2u);
    EXPECT_EQ(o.crossRefText(o.crossRefs[0]), "к началу"_cp);
    EXPECT_EQ(o.crossRefs[0].context, 1);
    EXPECT_EQ(o.crossRefs[1].context, 0);

    std::string header = HelpContextHeader(help, "test.txt");
    EXPECT_NE(header.find("inline constexpr uint16_t hcStart = 1;"), std::string::npos);
    EXPECT_NE(header.find("inline constexpr uint16_t hcOpenFile = 1001;"), std::string::npos);
}

TEST(SvcHelpCompiler, ErrorsNameTheirLines) {
    struct Case {
        const char* source;
        int line;
        const char* words;
    } cases[] = {
        {"text first\n", 1, "before the first .topic"},
        {".topic a = 1\n.topic a = 2\n", 2, "defined twice"},
        {".topic a = 1\n.topic b = 1\n", 2, "used twice"},
        {".topic a\n", 1, "needs a number"},
        {".topic a = 70000\n", 1, "0-65535"},
        {".topic 9a = 1\n", 1, "not a context name"},
        {".topic a = 1\n.section\n", 2, "unknown directive"},
        {".topic a = 1\nx\n{see:nowhere}\n", 3, "no .topic defines"},
        {".topic a = 1\n{open\n", 2, "not closed"},
        {".topic a = 1\n{no context}\n", 2, "without \":context\""},
        {".topic a = 1\n{:a}\n", 2, "without text"},
        {".topic a = 1\nевро €\n", 2, "U+20AC"},
        {".topic a = 1\n\xFF\n", 2, "malformed UTF-8"},
    };
    for (const Case& c : cases) {
        CompiledHelp help;
        std::vector<HelpDiagnostic> errors;
        EXPECT_FALSE(CompileHelpSource(c.source, help, errors)) << c.source;
        ASSERT_FALSE(errors.empty()) << c.source;
        EXPECT_EQ(errors[0].line, c.line) << c.source;
        EXPECT_NE(errors[0].message.find(c.words), std::string::npos) << c.source << errors[0].message;
    }
}

TEST(SvcHelpFile, CompiledFileReadsBackAndFollowsAReference) {
    std::string bytes = HelpImage(Compile(kSource));
    EXPECT_EQ(bytes.substr(0, 4), "FBHF");
    HelpFile hf = OpenImage(bytes);
    ASSERT_TRUE(hf.ok());
    EXPECT_TRUE(hf.hasTopic(0));
    EXPECT_TRUE(hf.hasTopic(1001));
    EXPECT_FALSE(hf.hasTopic(2));

    auto start = hf.getTopic(1);
    ASSERT_EQ(start->paragraphs.size(), 4u);
    const HelpCrossRef& ref = start->crossRefs.at(0);
    auto open = hf.getTopic(ref.context);
    EXPECT_EQ(open->crossRefText(open->crossRefs.at(0)), "к началу"_cp);
    auto back = hf.getTopic(open->crossRefs[0].context);
    EXPECT_EQ(back->paragraphs, start->paragraphs);
    EXPECT_TRUE(hf.ok());
}

TEST(SvcHelpFile, MissingTopicAndFileWithoutSignatureShowTheNoHelpText) {
    const std::string noHelp = "\r" + std::string("Не могу помоч в данной ситуации."_cp);
    EXPECT_EQ(noHelp.size(), 33u);

    HelpFile hf = OpenImage(HelpImage(Compile(kSource)));
    auto t = hf.getTopic(555);
    ASSERT_EQ(t->paragraphs.size(), 1u);
    EXPECT_EQ(t->paragraphs[0], (HelpParagraph{false, noHelp}));
    EXPECT_TRUE(hf.ok());

    for (const std::string& notHelp : {std::string(), std::string("FB"), std::string("MZ not a help file at all")}) {
        HelpFile e = OpenImage(notHelp);
        EXPECT_TRUE(e.ok());
        EXPECT_TRUE(e.empty());
        EXPECT_EQ(e.getTopic(1)->paragraphs[0].text, noHelp);
    }
}

TEST(SvcHelpFile, DamageIsReportedNeverTrusted) {
    std::string good = HelpImage(Compile(kSource));
    auto withIndexAt = [&](uint32_t at) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<char>(at >> (8 * i));
        return b;
    };
    EXPECT_EQ(OpenImage(withIndexAt(4)).status(), core::IoStatus::BadData);
    EXPECT_EQ(OpenImage(withIndexAt(0x7FFFFFFF)).status(), core::IoStatus::BadData);
    EXPECT_EQ(OpenImage(withIndexAt(12)).status(), core::IoStatus::BadData);  // a topic where the index belongs
    EXPECT_EQ(OpenImage(good.substr(0, good.size() - 3)).status(), core::IoStatus::ReadPastEnd);

    // The first topic (at 12, after its 2-byte type) claiming 60000 paragraphs.
    std::string many = good;
    many[14] = '\x60', many[15] = '\xEA';
    HelpFile hm = OpenImage(many);
    ASSERT_TRUE(hm.ok());
    hm.getTopic(0);
    EXPECT_EQ(hm.status(), core::IoStatus::NoMemory);

    // A topic whose reference runs past its paragraph.
    HelpTopicEntry e;
    e.topic.paragraphs.push_back({true, "abc"});
    e.topic.crossRefs.push_back({0, 2, 5, 7});
    e.contexts = {7};
    MemoryStream m;
    ASSERT_TRUE(WriteHelpFile(m, {e}));
    HelpFile bad = OpenImage(m.bytes());
    ASSERT_TRUE(bad.ok());
    EXPECT_EQ(bad.getTopic(7)->paragraphs[0].text[0], '\r');  // the no-help text
    EXPECT_EQ(bad.status(), core::IoStatus::BadData);
}

TEST(SvcHelpFile, WriterRefusesContextsTwice) {
    HelpTopicEntry a, b;
    a.contexts = {5};
    b.contexts = {5};
    MemoryStream m;
    EXPECT_FALSE(WriteHelpFile(m, {a, b}));
    EXPECT_EQ(m.status(), core::IoStatus::BadData);
}

TEST(SvcHelpFile, FuzzedFilesNeverCrash) {
    std::string good = HelpImage(Compile(kSource));
    std::mt19937 rng(4711);
    int damaged = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string b = good;
        if (round % 7 == 6) b.resize(rng() % b.size());
        int flips = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < flips && !b.empty(); ++k) b[rng() % b.size()] = static_cast<char>(rng());
        HelpFile hf = OpenImage(b);
        for (uint16_t ctx : {0, 1, 1001, 3}) {
            auto t = hf.getTopic(ctx);
            ASSERT_TRUE(t);
            for (const HelpCrossRef& r : t->crossRefs)
                ASSERT_LE(std::size_t{r.offset} + r.length, t->paragraphs.at(r.paragraph).text.size());
        }
        if (!hf.ok()) ++damaged;
    }
    EXPECT_GT(damaged, 500);
}

TEST(SvcHelpFile, LayoutWrapsAndPlacesReferences) {
    HelpTopic t;
    t.paragraphs.push_back({true, "Press the key to open the file dialog"});
    t.paragraphs.push_back({false, " F2  save\r F3  open a file now"});
    t.paragraphs.push_back({true, "abcdefghijklmnopqrstuvwxyz"});
    t.crossRefs.push_back({1, 15, 4, 6});   // "open"
    t.crossRefs.push_back({0, 17, 13, 5});  // "open the file"
    HelpLayout l = LayoutHelpTopic(t, 24);
    // The reference fits on a line, so the break goes before it rather than inside it.
    EXPECT_EQ(l.lines, (std::vector<std::string>{"Press the key to", "open the file dialog", " F2  save",
                                                 " F3  open a file now", "abcdefghijklmnopqrstuvwx", "yz"}));
    ASSERT_EQ(l.refs.size(), 2u);
    EXPECT_EQ((std::vector<int>{l.refs[0].line, l.refs[0].column, l.refs[0].length, l.refs[0].context}),
              (std::vector<int>{1, 0, 13, 5}));
    EXPECT_EQ((std::vector<int>{l.refs[1].line, l.refs[1].column, l.refs[1].length, l.refs[1].context}),
              (std::vector<int>{3, 5, 4, 6}));
    EXPECT_EQ(l.width, 24);

    // Narrower than the reference: it is split, and its first line shows its first part.
    HelpLayout n = LayoutHelpTopic(t, 12);
    EXPECT_EQ(std::vector<std::string>(n.lines.begin(), n.lines.begin() + 4),
              (std::vector<std::string>{"Press the", "key to open", "the file", "dialog"}));
    EXPECT_EQ((std::vector<int>{n.refs[0].line, n.refs[0].column, n.refs[0].length}), (std::vector<int>{1, 7, 4}));
    EXPECT_EQ(n.lines.back(), "yz");

    // A reference wholly in the blanks of a break: at the start of the next line, shown empty.
    HelpTopic b;
    b.paragraphs.push_back({true, "aaaa    bbbb"});
    b.crossRefs.push_back({0, 5, 2, 9});
    HelpLayout w = LayoutHelpTopic(b, 4);
    EXPECT_EQ(w.lines, (std::vector<std::string>{"aaaa", "bbbb"}));
    ASSERT_EQ(w.refs.size(), 1u);
    EXPECT_EQ((std::vector<int>{w.refs[0].line, w.refs[0].column, w.refs[0].length}), (std::vector<int>{1, 0, 0}));
}
