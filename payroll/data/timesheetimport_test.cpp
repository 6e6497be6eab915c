// The timesheet read from a CSV file: the reader's encodings, separators and quotes; which
// lines change which cells and which cannot be used; the changes taken and taken back.
#include "payroll/data/timesheetimport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/cp866.h"
#include "core/failingnew.h"
#include "payroll/data/cellnotice.h"
#include "payroll/data/computation.h"
#include "payroll/data/payrolldata_test_support.h"
#include "payroll/data/tablekinds.h"

using namespace payroll;

namespace {

// One reading by ReadCsv and what must come of it. The expected records are written in UTF-8 and
// turned into cp866 before they are compared, since that is what the reader's fields hold.
struct CsvCase {
    const char* what;
    std::string bytes;
    CsvEncoding encoding;
    char separator;
    std::vector<std::vector<std::string>> records;  // UTF-8
    std::vector<int> lines;
    // Compared with the last record only: a quote left open runs to the end of the file, so no
    // record can follow it.
    bool unclosed = false;
};

// Each case goes through ReadCsv alone, without a database, and is checked for encoding,
// separator, fields and starting lines. A line "," must give two empty fields while an empty line
// gives one, and a short line keeps just the fields it has: filling up to the header's width is
// not the reader's work.
TEST(CsvReader, CasesOfTheSpreadsheets) {
    const std::vector<CsvCase> cases = {
        {"UTF-8, comma, CR LF", "Дни,Часы\r\n1,2\r\n", CsvEncoding::Utf8, ',', {{"Дни", "Часы"}, {"1", "2"}}, {1, 2}},
        {"UTF-8 with BOM, semicolon, LF",
         "\xEF\xBB\xBF"
         "Дни;Часы\n1;2,5\n",
         CsvEncoding::Utf8Bom,
         ';',
         {{"Дни", "Часы"}, {"1", "2,5"}},
         {1, 2}},
        {"Windows-1251, semicolon, CR",
         "\xC4\xED\xE8;\xD7\xE0\xF1\xFB\r1;2\r",
         CsvEncoding::Windows1251,
         ';',
         {{"Дни", "Часы"}, {"1", "2"}},
         {1, 2}},
        {"Windows-1251, comma, no end of line",
         "\xC4\xED\xE8,x\r\n3,4",
         CsvEncoding::Windows1251,
         ',',
         {{"Дни", "x"}, {"3", "4"}},
         {1, 2}},
        {"quotes hold separators, quotes and line breaks",
         "\"a,b\";\"x;\r\ny\";\"say \"\"hi\"\"\"\r\n5;6;7\r\n",
         CsvEncoding::Utf8,
         ';',
         {{"a,b", "x;\r\ny", "say \"hi\""}, {"5", "6", "7"}},
         {1, 3}},
        {"a separator inside quotes does not count", "\"a;b;c\",d\n", CsvEncoding::Utf8, ',', {{"a;b;c", "d"}}, {1}},
        {"empty cells and a short line",
         "a,b,c\n1,,3\n,\n4\n",
         CsvEncoding::Utf8,
         ',',
         {{"a", "b", "c"}, {"1", "", "3"}, {"", ""}, {"4"}},
         {1, 2, 3, 4}},
        {"an empty line inside is a record of one empty field",
         "a\n\nb\n",
         CsvEncoding::Utf8,
         ',',
         {{"a"}, {""}, {"b"}},
         {1, 2, 3}},
        {"a quote inside an unquoted field is a character of it",
         "a\"b,\"c\nd\"\nx,y\n",
         CsvEncoding::Utf8,
         ',',
         {{"a\"b", "c\nd"}, {"x", "y"}},
         {1, 3}},
        {"a quote never closed", "a,\"b\nc", CsvEncoding::Utf8, ',', {{"a", "b\nc"}}, {1}, true},
        {"nothing", "", CsvEncoding::Utf8, ',', {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvDocument d = ReadCsv(c.bytes);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.separator, c.separator);
        // Has to stop the test on a difference, as the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(d.records.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            std::vector<std::string> want;
            for (const auto& f : c.records[i]) want.push_back(core::cp866::FromUtf8(f));
            // The fields are views into the text d owns; they are copied into strings so that both
            // sides of the comparison have the same type.
            const std::vector<std::string> got(d.records[i].fields.begin(), d.records[i].fields.end());
            EXPECT_EQ(got, want) << "record " << i;
            EXPECT_EQ(d.records[i].line, c.lines[i]) << "record " << i;
        }
        // The empty file gives no records, and back() on an empty vector is undefined.
        if (!d.records.empty()) {
            EXPECT_EQ(d.records.back().unclosedQuote, c.unclosed);
        }
    }
}

// Every character UTF-8 writes in two bytes, and some in three, each on a line of its own: the
// cp866 byte the code page's own conversion gives it; and bytes that are not UTF-8 after all,
// wherever they stand, make the file Windows-1251.
TEST(CsvReader, TheUtf8DecodingIsTheCodePagesOwn) {
    std::string text, want;
    std::vector<char32_t> chars;
    // 0x80 to 0x7FF is the whole two-byte range of UTF-8, 1920 characters. The five added after it
    // take three bytes, except the last, which takes four.
    for (char32_t c = 0x80; c < 0x800; ++c) chars.push_back(c);
    for (char32_t c : {U'\u2116', U'\u2500', U'\u20AC', U'\uFFFD', U'\U0001F600'}) chars.push_back(c);
    for (char32_t c : chars) {
        std::string utf8;
        core::cp866::AppendUtf8(utf8, c);
        // The two ASCII letters put a plain run before each multi-byte character, so the decoder
        // has to pass from one to the other on each line.
        text += "ab" + utf8 + "\n";
    }
    const CsvDocument d = ReadCsv(text);
    EXPECT_EQ(d.encoding, CsvEncoding::Utf8);
    ASSERT_EQ(d.records.size(), chars.size());
    for (std::size_t k = 0; k < chars.size(); ++k) {
        std::string utf8;
        core::cp866::AppendUtf8(utf8, chars[k]);
        ASSERT_EQ(d.records[k].fields.size(), 1u);
        // The expected text comes from FromUtf8 on the same single character, so the test holds
        // the reader to the code page's conversion, whatever that gives for characters cp866
        // lacks, and needs no table of its own.
        EXPECT_EQ(std::string(d.records[k].fields[0]), "ab" + core::cp866::FromUtf8(utf8))
            << std::hex << static_cast<uint32_t>(chars[k]);
    }
    // In order: a lead byte with nothing to continue it, an overlong form, a continuation byte
    // alone, a surrogate half, a lead byte followed by an ASCII digit, a three-byte sequence cut
    // short, and a lead byte UTF-8 does not have.
    for (const char* bad : {"\xD0", "\xC0\x80", "\x80", "\xED\xA0\x80", "\xD0\x31", "\xEF\xBF", "\xF8\x80\x80\x80"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(bad)));
        // The same bytes stand once in the middle, with a line break after them, and once as the
        // very last bytes of the file, where a decoder must not look past the end for the
        // continuation. The valid Cyrillic before them does not keep the file UTF-8.
        EXPECT_EQ(ReadCsv(std::string("Дни,") + bad + "\n1,2\n").encoding, CsvEncoding::Windows1251);
        EXPECT_EQ(ReadCsv(std::string("Дни,12345678") + bad).encoding, CsvEncoding::Windows1251);
    }
}

// A long text without a quote is read in one pass over slices of it: the same records on the
// same lines as the reading of a text with quotes, whatever its line breaks and empty lines.
TEST(CsvReader, ALongTextWithoutQuotesReadsAsOneWithThem) {
    std::string text = "Табельный номер;Дни;Часы\r\n";
    // The last three entries are two line breaks each: "\n\r" is LF and then CR, and "\r\r\n" is
    // CR and then CR LF. Each leaves an empty line, which is a record of one empty field, so six
    // rounds of the loop give nine records. A slice border falling between CR and LF must not make
    // two breaks of one.
    const char* breaks[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r", "\r\r\n"};
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i) + ";Иванов " + std::to_string(i % 97) + ";," + breaks[i % 6];
    // No line break ends the text, so the last record has to be closed by the end of the file.
    text += "последняя;без конца строки";
    // With one slice the comparison below would pass without testing how slices are joined, so the
    // test fails here instead.
    ASSERT_GT(PlanSlices(static_cast<int>(text.size())).size(), 1u) << "one processor: the slices are not tested";
    const CsvDocument plain = ReadCsv(text);
    // The added line holds the only quotes of the text, which takes the reading off the path for
    // texts without them. Its leading LF ends the unfinished last line, so the quoted document has
    // exactly one record more and the others must match one by one.
    const CsvDocument quoted = ReadCsv(text + "\n\"q\"");
    EXPECT_EQ(plain.separator, ';');
    ASSERT_EQ(plain.records.size() + 1, quoted.records.size());
    for (std::size_t k = 0; k < plain.records.size(); ++k) {
        const CsvRecord& a = plain.records[k];
        const CsvRecord& b = quoted.records[k];
        ASSERT_EQ(std::vector<std::string_view>(a.fields.begin(), a.fields.end()),
                  std::vector<std::string_view>(b.fields.begin(), b.fields.end()))
            << "record " << k;
        ASSERT_EQ(a.line, b.line) << "record " << k;
        EXPECT_FALSE(a.unclosedQuote);
    }
    EXPECT_EQ(std::string(plain.records.back().fields[1]), core::cp866::FromUtf8("без конца строки"));
}

// Three employees: Ivanov with timesheet number 101, Petrov whose timesheet number was never
// filled in (card number 2), Sidorov with 103.
struct ImportTest : ::testing::Test {
    // Declared before file and therefore destroyed after it, since members go in reverse order:
    // the directory outlives the register created in it.
    payroll::test::ScratchDir dir;
    std::unique_ptr<EmployeeFile> file;

    void SetUp() override {
        file = EmployeeFile::create(dir.path("OTDEL.MIB").string());
        for (const char* n : {"Ivanov Ivan", "Petrov Petr", "Sidorov Sidor"})
            ASSERT_EQ(HireByName(*file, n).outcome, HireResult::Hired);
        // Index 1, Petrov, is left out on purpose: his timesheet number stays 0, so a line with
        // number 2 can reach him only through his card.
        file->at(0)->setStoredI32(stored::sheetPersonnelNo, 101);
        file->at(2)->setStoredI32(stored::sheetPersonnelNo, 103);
        for (int i = 0; i < 3; ++i) {
            EmployeeRecord& r = *file->at(i);
            r.setStoredByte(stored::tariffKind, kTariffSalary);
            r.setStoredReal(stored::rateStart, *core::Real6::from(12000.0L));
            r.setStoredByte(stored::normDays, 22);
            r.setStoredByte(stored::calendarDays, 20);
            r.setStoredByte(stored::timeDays, 20);
            // The results must be up to date before a test takes its snapshots. restore recomputes
            // the employees it touches, and its results could not equal a snapshot taken of
            // uncomputed ones.
            ComputeEmployee(r);
        }
    }
    // Finds a column by the title the export's header gives it, by walking titles and leaves in
    // step. The tree is static because the returned reference points into it and has to stay valid
    // after the call. An unknown title is reported as a failure, and the first leaf is returned
    // only because a reference must be.
    const ColumnNode& leaf(std::string_view utf8Title) {
        static auto tree = BuildColumnTree(TableKind::Timesheet);
        const auto titles = LeafPathTitles(*tree);
        const auto leaves = tree->leaves();
        for (std::size_t i = 0; i < titles.size(); ++i)
            if (titles[i] == core::cp866::FromUtf8(utf8Title)) return *leaves[i];
        ADD_FAILURE() << "no column " << utf8Title;
        return *leaves[0];
    }
    // Writes each change as "line number title before>after", for example "2 101 По календарю
    // 20>21", so a case can state its whole outcome as text and a failure prints readably.
    std::vector<std::string> changes(const TimesheetImport& im) {
        std::vector<std::string> out;
        for (const auto& c : im.changes())
            out.push_back(std::to_string(c.line) + " " + std::to_string(c.personnelNo) + " " +
                          core::cp866::ToUtf8(im.columnTitle(c)) + " " + core::cp866::ToUtf8(im.before(c)) + ">" +
                          core::cp866::ToUtf8(im.after(c)));
        return out;
    }
    std::vector<std::string> problems(const TimesheetImport& im) {
        std::vector<std::string> out;
        for (const auto& p : im.problems()) out.push_back(std::to_string(p.line) + " " + core::cp866::ToUtf8(p.text));
        return out;
    }
    // Builds the expected refusal from the cell's own notice, with the typed text in quotes before
    // it and the highlight marks taken out. The cases thus check that the import passes on the
    // cell's message without fixing its wording.
    static std::string refusal(const ColumnNode& l, std::string_view typed) {
        return "\"" + std::string(typed) +
               "\": " + core::cp866::ToUtf8(WithoutHighlight(CellNoticeText(l, core::cp866::FromUtf8(typed))));
    }
};

constexpr const char* kHeader = "Табельный номер,По календарю,Отработано / Повременно / Часы\r\n";

// A file and its full outcome in the text forms of the fixture's changes() and problems(). The
// order of the entries counts, and an empty list means that there must be none.
struct ImportCase {
    const char* what;
    std::string csv;
    std::vector<std::string> changes;
    std::vector<std::string> problems;
};

TEST_F(ImportTest, WhichLinesChangeWhat) {
    const std::string tooLarge = refusal(leaf("Отработано / Повременно / Часы"), "99999999999");
    // 300 does not fit a byte; keeping its low bits would store 300 - 256 = 44 without a word.
    const std::string pastAByte = refusal(leaf("По календарю"), "300");
    const std::string fraction = refusal(leaf("По календарю"), "21,5");
    const std::string badNumber = refusal(leaf("Табельный номер"), "10x");
    const std::vector<ImportCase> cases = {
        {"a value changed, one the same, an empty cell",
         std::string(kHeader) + "101,21,\r\n103,20,8\r\n",
         {"2 101 По календарю 20>21", "3 103 Отработано / Повременно / Часы 0>8"},
         {}},
        {"decimal comma with zeros, semicolons, columns in another order",
         "Отработано / Повременно / Часы;Табельный номер\r\n\"8,00\";101\r\n",
         {"2 101 Отработано / Повременно / Часы 0>8"},
         {}},
        {"titles compared without blanks and case, Latin look-alikes as Cyrillic",
         "ТАБЕЛЬНЫЙ НОМЕР,  по календарю ,Работа c РВ,Работа с РВ\r\n101,19,3,4\r\n",
         {"2 101 По календарю 20>19", "2 101 Работа c РВ 0>3"},
         {"1 графа \"Работа с РВ\" второй раз: взята первая"}},
        {"a short line and a column the timesheet does not have",
         "Табельный номер,Премия,По календарю\r\n101,5\r\n103,5,18\r\n",
         {"3 103 По календарю 20>18"},
         {"1 графы \"Премия\" в табеле нет: она пропущена"}},
        {"a blank timesheet number: the card's number",
         std::string(kHeader) + "2,21,\r\n",
         {"2 2 По календарю 20>21"},
         {}},
        {"number 0: the employee by his name, as the export writes him",
         "Фамилия Имя Отчество,Табельный номер,По календарю\r\nPetrov Petr,0,23\r\n\"Реtrоv Pеtr\",,23\r\n",
         {},
         {"2 сотрудник Petrov Petr есть и в строке 3", "3 сотрудник Petrov Petr есть и в строке 2"}},
        {"a number too large for its cell: the line is not used at all",
         std::string(kHeader) + "101,25,99999999999\r\n103,21,\r\n",
         {"3 103 По календарю 20>21"},
         {"2 " + tooLarge}},
        {"a number past what a byte cell holds, never its low bits",
         std::string(kHeader) + "101,300,8\r\n",
         {},
         {"2 " + pastAByte}},
        {"a fraction in a whole-number cell, a bad personnel number",
         std::string(kHeader) + "101,\"21,5\"\r\n10x,1,1\r\n",
         {},
         {"2 " + fraction, "3 " + badNumber}},
        {"a personnel number twice: neither line is used",
         std::string(kHeader) + "103,1,\r\n101,2,\r\n103,3,\r\n",
         {"3 101 По календарю 20>2"},
         {"2 сотрудник Sidorov Sidor есть и в строке 4", "4 сотрудник Sidorov Sidor есть и в строке 2"}},
        {"unknown and missing numbers, fields past the end, empty lines skipped",
         std::string(kHeader) + "999,1,1\r\n,1,1\r\n101,1,1,7\r\n,,\r\n101,1,1,,\r\n",
         {"6 101 По календарю 20>1", "6 101 Отработано / Повременно / Часы 0>1"},
         {"2 неизвестный табельный номер 999", "3 не указан табельный номер", "4 лишние поля после последней графы"}},
        {"no personnel-number column",
         "По календарю\r\n21\r\n",
         {},
         {"1 нет графы \"Табельный номер\": строки не с чем сопоставить"}},
        {"an empty file", "", {}, {"1 файл пуст"}},
        {"quotes never closed", std::string(kHeader) + "101,\"21\r\n", {}, {"2 кавычки не закрыты до конца файла"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The import is only read and never applied, so all cases can share one register and each
        // finds the values SetUp stored.
        const TimesheetImport im(*file, c.csv);
        EXPECT_EQ(changes(im), c.changes);
        EXPECT_EQ(problems(im), c.problems);
    }
}

TEST_F(ImportTest, Windows1251WithSemicolons) {
    // "Табельный номер;По календарю" and a line for Sidorov, as a spreadsheet saves it in
    // Windows-1251.
    const std::string csv =
        "\xD2\xE0\xE1\xE5\xEB\xFC\xED\xFB\xE9 \xED\xEE\xEC\xE5\xF0;\xCF\xEE "
        "\xEA\xE0\xEB\xE5\xED\xE4\xE0\xF0\xFE\r\n103;17\r\n";
    const TimesheetImport im(*file, csv);
    // The first byte, D2, would open a two-byte UTF-8 sequence, but E0 after it is no continuation
    // byte. That alone decides for Windows-1251, and the titles must still match after the
    // recoding.
    EXPECT_EQ(im.document().encoding, CsvEncoding::Windows1251);
    EXPECT_EQ(changes(im), (std::vector<std::string>{"2 103 По календарю 20>17"}));
}

TEST_F(ImportTest, AppliedAndTakenBack) {
    std::vector<EmployeeRecord::StoredImage> stored;
    std::vector<EmployeeRecord::ResultsImage> results;
    for (int i = 0; i < 3; ++i) {
        stored.push_back(file->at(i)->storedImage());
        results.push_back(file->at(i)->resultsImage());
    }
    // The second line has no value to change, yet it still counts as a second line for Sidorov and
    // takes the first one down with it.
    const TimesheetImport im(*file, std::string(kHeader) + "103,11,5\r\n103,,\r\n");
    // The second line names Sidorov again: nothing is taken.
    EXPECT_TRUE(im.changes().empty());

    // Petrov's line is good but asks for the 20 he already has, so it gives no change. Both
    // changes are Sidorov's, and he alone is among the employees to recompute.
    const TimesheetImport good(*file, std::string(kHeader) + "103,11,5\r\n2,\"20\",\r\n");
    ASSERT_EQ(good.changes().size(), 2u);
    EXPECT_EQ(good.employees(), std::vector<int>{2});
    const ImportUndo undo = good.apply(*file);
    EXPECT_EQ(file->at(2)->storedByte(stored::calendarDays), 11);
    EXPECT_EQ(core::LoadI16(file->at(2)->storedBytes() + stored::timeHours), 5);
    // Only Sidorov's timesheet and his results changed, and the results are his recomputed ones.
    EXPECT_NE(file->at(2)->resultsImage(), results[2]);
    // Recomputing a copy must change nothing: that shows apply left the results matching the new
    // timesheet, without the test knowing any amounts.
    EmployeeRecord again = *file->at(2);
    ComputeEmployee(again);
    EXPECT_EQ(again.resultsImage(), file->at(2)->resultsImage());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(file->at(i)->storedImage(), stored[static_cast<std::size_t>(i)]);
        EXPECT_EQ(file->at(i)->resultsImage(), results[static_cast<std::size_t>(i)]);
    }
    // Offsets of the changed bytes, counted from the start of the timesheet at sheetPersonnelNo.
    // There are two, one for each change: the calendar days are a single byte, and hours going
    // from 0 to 5 alter just one byte of their 16-bit value.
    std::vector<uint8_t> differing;
    for (std::size_t b = 0; b < kStoredSize; ++b)
        if (file->at(2)->storedImage()[b] != stored[2][b])
            differing.push_back(static_cast<uint8_t>(b - stored::sheetPersonnelNo));
    EXPECT_EQ(differing, (std::vector<uint8_t>{4, 6}));

    // The results come back too, although the undo keeps timesheet cells only: restore recomputes
    // them from the old values.
    undo.restore(*file);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(file->at(i)->storedImage(), stored[static_cast<std::size_t>(i)]);
        EXPECT_EQ(file->at(i)->resultsImage(), results[static_cast<std::size_t>(i)]);
    }
}

// A sheet long enough to be read, judged and recomputed in slices on threads: every line where
// it belongs, with a quoted name across a line break early on, and once more with a quote inside
// an unquoted field, which the slices cannot know of before they read it.
TEST(ImportInSlices, ALargeSheetComesInLineByLine) {
    payroll::test::ScratchDir dir;
    auto file = EmployeeFile::create(dir.path("BIG.MIB").string());
    constexpr int kCount = 6000;
    for (int i = 0; i < kCount; ++i) {
        auto e = std::make_unique<EmployeeRecord>();
        e->setFullName("Employee " + std::to_string(i));
        // The timesheet number is never set and stays 0, so the lines below find these employees
        // by their cards' numbers, which are expected to run from 1 in the order of insertion.
        e->setStoredByte(stored::timeDays, 20);
        ASSERT_TRUE(file->insert(std::move(e)));
    }
    ASSERT_GT(PlanSlices(kCount).size(), 1u) << "one processor: the slices are not tested";
    // Both rounds use the same register. This works because each ends with a restore, so the
    // second again starts from calendar days of 0.
    for (const bool stray : {false, true}) {
        SCOPED_TRACE(stray ? "a stray quote" : "quotes around fields only");
        std::string csv = "Фамилия Имя Отчество,Табельный номер,По календарю\r\n";
        int line = 2;
        std::vector<int> lineOf(kCount);
        for (int i = 0; i < kCount; ++i) {
            const std::string no = std::to_string(i + 1);
            if (i == 10) {
                csv += "\"Employee\r\n10\"," + no + ",11\r\n";  // a name of two lines
                lineOf[static_cast<std::size_t>(i)] = line;
                line += 2;
                continue;
            }
            // Two quotes stand before this one, so it is the third. A reader that only counted
            // quotes would take the rest of the file as quoted; it has to be kept as a character
            // of its field. The name itself does not matter, as the line has a number.
            if (stray && i == 4000) csv += "Emp\"loyee,";  // a quote that encloses nothing
            else csv += "Employee,";
            // The values run from 1 to 31 and are never 0, so each line differs from the stored 0
            // and there must be exactly kCount changes.
            csv += no + "," + std::to_string(i % 31 + 1) + "\r\n";
            lineOf[static_cast<std::size_t>(i)] = line++;
        }
        const TimesheetImport im(*file, csv);
        EXPECT_TRUE(im.problems().empty());
        ASSERT_EQ(im.changes().size(), static_cast<std::size_t>(kCount));
        for (int i = 0; i < kCount; ++i) {
            const TimesheetChange& c = im.changes()[static_cast<std::size_t>(i)];
            EXPECT_EQ(c.employee, i);
            EXPECT_EQ(c.line, lineOf[static_cast<std::size_t>(i)]);
            EXPECT_EQ(im.after(c), i == 10 ? "11" : std::to_string(i % 31 + 1));
        }
        // Record 0 is the header, so employee 10 is record 11. The line break inside the quotes
        // stays in the field as CR LF.
        EXPECT_EQ(core::cp866::ToUtf8(std::string(im.document().records[11].fields[0])), "Employee\r\n10");
        const ImportUndo undo = im.apply(*file);
        // A sample spread over the register, 0, 997 and so on up to 5982, so that employees from
        // different slices are looked at without recomputing all 6000.
        for (int i = 0; i < kCount; i += 997) {
            EmployeeRecord again = *file->at(i);
            ComputeEmployee(again);
            EXPECT_EQ(again.resultsImage(), file->at(i)->resultsImage()) << i;
        }
        undo.restore(*file);
        EXPECT_EQ(file->at(5)->storedByte(stored::calendarDays), 0);
    }
}

// Each allocation of a reading and an apply failing in turn: the import either fails whole,
// the records as they were, or is taken whole.
TEST_F(ImportTest, AShortageOfMemoryLeavesTheRecordsAsTheyWere) {
    std::vector<EmployeeRecord::StoredImage> stored;
    for (int i = 0; i < 3; ++i) stored.push_back(file->at(i)->storedImage());
    // Two lines that are used and one with an unknown number, so that the allocations for problems
    // are made to fail as well as those for changes and the undo.
    const std::string csv = std::string(kHeader) + "103,11,5\r\n101,\"21,00\",\r\n999,1,1\r\n";
    int failed = 0;
    // n is the allocation that fails. The loop has no upper bound: it ends with the first round
    // that finishes without meeting the failure, when n has passed the last allocation.
    for (long n = 0;; ++n) {
        bool reached = false, taken = false;
        // Lives outside the try block because it is needed after it: by then the failing allocator
        // is gone, and the checks and restore can allocate freely.
        ImportUndo undo;
        try {
            core::FailingAllocation failing(n);
            const TimesheetImport im(*file, csv);
            undo = im.apply(*file);
            // Asked after apply, so it covers both steps. A round can meet the failure and still
            // finish, when the shortage was absorbed on the way; it must then have the full
            // result, and the loop goes on to the next n.
            reached = failing.hit();
            taken = true;
        } catch (const std::bad_alloc&) {
            reached = true;
        }
        if (!taken) {
            ++failed;
            // Nothing is restored in this branch: the records must be untouched as they are, and
            // the next round starts from them.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(file->at(i)->storedImage(), stored[static_cast<std::size_t>(i)]) << n;
            continue;
        }
        EXPECT_EQ(file->at(2)->storedByte(stored::calendarDays), 11) << n;
        EXPECT_EQ(file->at(0)->storedByte(stored::calendarDays), 21) << n;
        // Brings the old values back so that the next round has the same changes to make. Without
        // it the cells would already hold 11 and 21, and there would be nothing to apply.
        undo.restore(*file);
        if (!reached) break;
    }
    // Guards the test itself: if the allocator never failed, the first round would end the loop
    // with failed at 0 and the checks above would have shown nothing.
    EXPECT_GT(failed, 10);
}

}  // namespace
