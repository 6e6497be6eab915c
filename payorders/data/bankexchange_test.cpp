// The client-bank exchange file on the demo list: what is written, checked with a reader of
// this test's own (the C library's converter for the code pages, the demo's text source for the
// values), the orders read back, the refusals, and the reader's complaints.
#include "payorders/data/bankexchange.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include "core/cp866.h"
#include "core/real6.h"
#include "payorders/data/orderfile.h"
#include "payorders/data/requisites.h"

namespace orders {

namespace fs = std::filesystem;

namespace {

// The literals here are UTF-8, while orders and fault keys hold cp866, so expected texts pass
// through this before they are compared or put into an order.
std::string Cp866Text(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

// Opened in binary so that CR LF and bytes above 7Fh arrive unchanged. A file that cannot be
// opened reads as an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces all occurrences of `from`, which must not be empty: an empty one is found again at
// every step and the loop would not end.
std::string Replaced(std::string s, std::string_view from, std::string_view to) {
    // The search goes on behind the text just put in, so `to` may contain `from`: "КонецФайла\r\n"
    // can become "КонецФайла\r\nX=1\r\n" without being replaced again.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Hour, minute and second have one digit each, so the header shows whether they are padded: 9, 5,
// 7 must come out as 09:05:07.
const core::LocalDateTime kCreated = {2002, 12, 18, 9, 5, 7, 0, 3};

ExchangeOptions Options(ExchangeEncoding e) { return ExchangeOptions{e, kCreated}; }

// ---- the demo list, as demo-data writes it and as its text source says it ----

// One order of demo/orders.txt, read here with nothing of the project: UTF-8 values.
struct SourceParty {
    // One entry per "наименование" line. The file carries them on one line, so ExpectedSection
    // joins them with a blank.
    std::vector<std::string> name;
    // Numbers stay as text, so leading zeros survive and no conversion of the project's takes part
    // in the expected values.
    std::string code, account, bank, bankCode, city;
    // These, and not `code`, `account` and `bankCode` above, are what ExpectedSection looks for
    // under the account, ИНН and БИК keys.
    std::string currentAccount, bankId, inn, kpp, corrAccount;  // today's requisites
};
// The values are compared with the file's text as they stand, so demo/orders.txt must spell the
// date and the sum just as the exchange file does. `purpose` has one entry per line of the form.
struct SourceOrder {
    std::string number, date, sum;
    std::string paymentCode, priority, paymentKind;
    std::vector<std::string> purpose;
    SourceParty payer, recipient;
};

// Takes blanks off both ends and a CR off the end. Tabs stay.
std::string StripLine(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    std::size_t i = s.find_first_not_of(' ');
    // A line of nothing but blanks is already empty after the loop, and the search then gives
    // npos, with which substr would throw.
    return i == std::string::npos ? std::string() : s.substr(i);
}

// Reads the source line by line with one piece of state, `party`: null while the keys belong to
// the order itself, otherwise the party whose keys follow. "поручение=" begins an order and goes
// back to the order's own keys; a line without "=" switches to a party.
std::vector<SourceOrder> ReadDemoSource() {
    std::ifstream in(std::string(DESK_SOURCE_DIR) + "/demo/orders.txt");
    std::vector<SourceOrder> orders;
    // Points into the last element of `orders`, so it must not outlive the next emplace_back,
    // which may move the elements.
    SourceParty* party = nullptr;
    for (std::string line; std::getline(in, line);) {
        // A "#" begins a comment wherever it stands, so no value can contain one.
        if (line.find('#') != std::string::npos) line.erase(line.find('#'));
        line = StripLine(line);
        if (line.empty()) continue;
        // The first "=" divides the line, so a value may itself contain "=".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            // A line without "=" is taken as a party's heading: "плательщик" for the payer,
            // anything else for the recipient. An order must have been opened before it, since
            // back() needs an element.
            party = line == "плательщик" ? &orders.back().payer : &orders.back().recipient;
            continue;
        }
        const std::string k = StripLine(line.substr(0, eq)), v = StripLine(line.substr(eq + 1));
        if (k == "поручение") {
            orders.emplace_back().number = v;
            // Needed twice over: the keys that follow are the order's own again, and the old
            // pointer may dangle after the emplace_back above.
            party = nullptr;
        } else if (!party) {
            SourceOrder& o = orders.back();
            if (k == "дата") o.date = v;
            if (k == "сумма") o.sum = v;
            // Repeated "назначение" lines add up to the lines of the purpose, in file order,
            // whereas a repeated date or sum would replace the earlier one.
            if (k == "назначение") o.purpose.push_back(v);
            if (k == "код платежа") o.paymentCode = v;
            if (k == "очередность") o.priority = v;
            if (k == "вид платежа") o.paymentKind = v;
        } else if (k == "наименование") {
            party->name.push_back(v);
        } else if (k == "код") {
            party->code = v;
        } else if (k == "счет") {
            party->account = v;
        } else if (k == "банк") {
            party->bank = v;
        } else if (k == "МФО") {
            party->bankCode = v;
        } else if (k == "город") {
            party->city = v;
        } else if (k == "расчетный счет") {
            party->currentAccount = v;
        } else if (k == "БИК") {
            party->bankId = v;
        } else if (k == "ИНН") {
            party->inn = v;
        } else if (k == "КПП") {
            party->kpp = v;
        } else if (k == "корсчет") {
            party->corrAccount = v;
        }
    }
    return orders;
}

// The separator goes in front of each line but the first: {"a", "b"} by " " gives "a b", and no
// lines give an empty string.
std::string Joined(const std::vector<std::string>& lines, std::string_view by) {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? std::string(by) : std::string()) + lines[i];
    return s;
}

// Makes the demo list once for the whole suite and gives each test an empty folder of its own.
// Tests take the orders through demo(), which is const, and copy an order before they alter it, so
// one test cannot disturb the next.
class DemoList : public ::testing::Test {
protected:
    // Runs the demo-data program into a fresh temporary folder and parses the DEMO.PLA it leaves.
    // A failed assertion ends just this function with `demo_` still null, which SetUp then reports
    // for each test.
    static void SetUpTestSuite() {
        std::string tmpl = (fs::temp_directory_path() / "bankexchange-demo.XXXXXX").string();
        // mkdtemp writes the folder's real name over the XXXXXX in place, which is why it is given
        // a writable string's own buffer.
        demoDir_ = new fs::path(::mkdtemp(tmpl.data()));
        const std::string cmd = std::string(DEMO_DATA_BINARY) + " " + demoDir_->string() + " >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        core::IoStatus status = core::IoStatus::ReadError;
        auto list = ParseOrderFile(ReadBytes(*demoDir_ / "DEMO.PLA"), &status);
        ASSERT_NE(list, nullptr) << status;
        // With false, all orders are taken and not just the marked ones. The vector outlives
        // `list`, which ends with this function.
        demo_ = new std::vector<PaymentOrder>(OrdersToExport(*list, false));
    }
    static void TearDownTestSuite() {
        fs::remove_all(*demoDir_);
        delete demoDir_;
        delete demo_;
    }
    void SetUp() override {
        ASSERT_NE(demo_, nullptr);
        // The tests index the list directly, up to demo()[9], so the size is settled before any of
        // them runs.
        ASSERT_EQ(demo_->size(), 10u);
        // The folder carries the test's name, so files of different tests do not mix and
        // filesInDir can be compared exactly.
        dir = *demoDir_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static const std::vector<PaymentOrder>& demo() { return *demo_; }
    // Lists whatever stands in the test's folder, so a temporary file that the writer left behind
    // would show as well. The order of a directory listing is unspecified, so the callers compare
    // a single name, a count or emptiness.
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir;

private:
    // Static because the suite's set-up and tear-down are static functions, which run before the
    // first and after the last test object exists.
    static fs::path* demoDir_;
    static std::vector<PaymentOrder>* demo_;
};
fs::path* DemoList::demoDir_ = nullptr;
std::vector<PaymentOrder>* DemoList::demo_ = nullptr;

// ---- the test's own reader, from the format's description ----

std::string SystemDecoded(const std::string& bytes, const char* codePage) {
    // Decodes with the system's converter, so that a mistake in the project's own code page tables
    // cannot cancel itself out between writing and checking.
    iconv_t cd = ::iconv_open("UTF-8", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return "(no converter)";
    // Four bytes are the most UTF-8 needs for a character, and a byte of these code pages is one
    // character, so the output cannot run out of room.
    std::string out(bytes.size() * 4, '\0');
    // iconv asks for a non-const pointer although it just reads the input, hence the cast.
    char* ip = const_cast<char*>(bytes.data());
    char* op = out.data();
    std::size_t il = bytes.size(), ol = out.size();
    const std::size_t r = ::iconv(cd, &ip, &il, &op, &ol);
    ::iconv_close(cd);
    // The failure comes back as a text without CR LF. ReadIndependently then finds no lines and
    // clears linesEndWithCrLf, so the test fails there.
    if (r == static_cast<std::size_t>(-1)) return "(not " + std::string(codePage) + ")";
    // iconv counts `ol` down by what it writes, so the difference is the length of the result:
    // "Номер" is 5 bytes, the buffer 20, the UTF-8 text 10, `ol` ends at 10 and 10 bytes are kept.
    out.resize(out.size() - ol);
    return out;
}

using Section = std::map<std::string, std::string>;

// What ReadIndependently found. The tests look at the flags and at `problems` first and then
// compare the values, so a file with a broken layout is reported as such.
struct IndependentRead {
    bool linesEndWithCrLf = true;
    std::vector<std::string> lines;                           // UTF-8
    std::vector<std::pair<std::string, std::string>> header;  // before the first section
    // Maps, so two sections are equal when they have the same keys and values, whatever the order
    // of their lines.
    std::vector<Section> sections;
    bool closed = true;  // every section ends with КонецДокумента, the file with КонецФайла
    std::vector<std::string> problems;  // what the format's description does not allow
};

// ---- the format's rules for a payment order's section, as its description gives them ----

bool AllDigits(const std::string& v) {
    // An empty value does not count as digits. The plain comparison also suits the negative char
    // values of Cyrillic bytes, for which isdigit is undefined.
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The keys a document section may hold: the parties' requisites, the payment's details, and
// the purpose on one line with at most six lines beside it.
bool DocumentKey(const std::string& k) {
    // Built once, at the first call. The numbered and the party keys are generated below rather
    // than listed.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> v = {"СекцияДокумент",
                                      "Номер",
                                      "Дата",
                                      "Сумма",
                                      "КвитанцияДата",
                                      "КвитанцияВремя",
                                      "КвитанцияСодержание",
                                      "ДатаСписано",
                                      "ДатаПоступило",
                                      "ВидПлатежа",
                                      "ВидОплаты",
                                      "Код",
                                      "СтатусСоставителя",
                                      "ПоказательКБК",
                                      "ОКАТО",
                                      "ПоказательОснования",
                                      "ПоказательПериода",
                                      "ПоказательНомера",
                                      "ПоказательДаты",
                                      "ПоказательТипа",
                                      "Очередность",
                                      "СрокАкцепта",
                                      "ВидАккредитива",
                                      "ПлатежПоПредст",
                                      "ДополнУсловия",
                                      "НомерСчетаПоставщика",
                                      "ДатаОтсылкиДок",
                                      "НазначениеПлатежа"};
        for (int i = 1; i <= 6; ++i) v.push_back("НазначениеПлатежа" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) v.push_back("УсловиеОплаты" + std::to_string(i));
        // Joins both parties with 13 suffixes, 26 keys in all. The empty suffix gives the party
        // key itself, "Плательщик" or "Получатель".
        for (std::string p : {"Плательщик", "Получатель"}) {
            for (std::string suffix :
                 {"", "Счет", "ИНН", "КПП", "1", "2", "3", "4", "РасчСчет", "Банк1", "Банк2", "БИК", "Корсчет"})
                v.push_back(p + suffix);
        }
        return v;
    }();
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

// True for an existing day written DD.MM.YYYY from 1900 on. 29.02.2000 passes, because 2000
// divides by 400 and February then has 29 days; 29.02.1900 does not.
bool CalendarDay(const std::string& v) {
    // The length comes first, so that the indexing and the substr calls below stay inside the
    // string.
    if (v.size() != 10 || v[2] != '.' || v[5] != '.') return false;
    const std::string d = v.substr(0, 2), m = v.substr(3, 2), y = v.substr(6, 4);
    // Must come before stoi, which throws on ".." and would take "-1" or " 2" for a number.
    if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y)) return false;
    const int day = std::stoi(d), month = std::stoi(m), year = std::stoi(y);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month's range is tested ahead of lengths[month - 1], which would otherwise be read out
    // of bounds for month 0 or 13.
    return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= lengths[month - 1];
}

std::size_t Characters(const std::string& utf8) {
    // Counts the bytes that begin a character, leaving out UTF-8's continuation bytes (10xxxxxx):
    // "Банк" is 8 bytes and 4 characters. The purpose's limit of 210 is in characters, so size()
    // would not do.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Collects all the breaches of a section instead of stopping at the first, each headed by the
// order's number, so a failing test prints the whole list.
void CheckSection(const Section& s, std::vector<std::string>& problems) {
    auto problem = [&](const std::string& what) {
        // The number itself may be what is missing, and at() would throw then, so "?" stands in
        // for it.
        problems.push_back("Номер " + (s.count("Номер") ? s.at("Номер") : "?") + ": " + what);
    };
    for (const auto& [k, v] : s)
        if (!DocumentKey(k)) problem("unknown key " + k);
    if (!s.count("Номер") || !AllDigits(s.at("Номер"))) problem("no number");
    if (!s.count("Дата") || !CalendarDay(s.at("Дата"))) problem("no date DD.MM.YYYY");
    const std::string sum = s.count("Сумма") ? s.at("Сумма") : "";
    const std::size_t point = sum.find('.');
    // Exactly two decimals means a length of point + 3: "2570.00" has its point at 4 and 7
    // characters. npos has to be ruled out first, since adding 3 to it wraps around. The last test
    // turns down "0.00", which consists of nothing but zeros and the point.
    if (point == std::string::npos || !AllDigits(sum.substr(0, point)) || sum.size() != point + 3 ||
        !AllDigits(sum.substr(point + 1)) || sum.find_first_not_of("0.") == std::string::npos)
        problem("no sum above zero with two decimals: " + sum);
    if (s.count("НазначениеПлатежа") && Characters(s.at("НазначениеПлатежа")) > 210) problem("purpose over 210");
    // What a bank of the Kyrgyz Republic takes: accounts of 16 digits, a bank code of 6, an ИНН of 14.
    for (std::string p : {"Плательщик", "Получатель"}) {
        // The first pair fixes the element type for the bare braces after it. A missing key is a
        // problem just as a wrong length is.
        for (auto [k, n] : {std::pair{p + "Счет", 16u}, {p + "РасчСчет", 16u}, {p + "ИНН", 14u}, {p + "БИК", 6u}})
            if (!s.count(k) || !AllDigits(s.at(k)) || s.at(k).size() != n)
                problem(k + " not " + std::to_string(n) + " digits");
    }
    // An empty priority is allowed. The length is tested before the first character, so "75" fails
    // on its length and not on its 7.
    if (s.count("Очередность") && !s.at("Очередность").empty() &&
        (s.at("Очередность").size() != 1 || s.at("Очередность")[0] < '1' || s.at("Очередность")[0] > '5'))
        problem("Очередность not 1-5");
}

// Decodes the bytes, cuts them into lines, sorts the lines into header and sections, and then has
// CheckSection judge each section. Nothing stops at the first error: the flags and `problems`
// record it, and what could be read is still there to compare.
IndependentRead ReadIndependently(const std::string& bytes, const char* codePage) {
    IndependentRead r;
    std::string text = SystemDecoded(bytes, codePage);
    // Every line ends with CR LF: no CR or LF stands anywhere else, and nothing follows the last.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // Text without a closing CR LF is left over: it is flagged and not added to `lines`.
        if (end == std::string::npos) {
            r.linesEndWithCrLf = false;
            break;
        }
        std::string line = text.substr(start, end - start);
        // The cut is made at the pair CR LF, so a lone CR or LF stays within the line: "a\nb\r\n"
        // gives the single line "a\nb", caught here.
        if (line.find_first_of("\r\n") != std::string::npos) r.linesEndWithCrLf = false;
        r.lines.push_back(line);
        start = end + 2;
    }
    Section* current = nullptr;
    bool ended = false;
    for (std::size_t i = 1; i < r.lines.size(); ++i) {
        const std::string& l = r.lines[i];
        if (l == "КонецДокумента") {
            // An end without an open section makes the file not closed for good, whatever follows.
            if (!current) r.closed = false;
            current = nullptr;
        } else if (l == "КонецФайла") {
            // True just when КонецФайла is the very last line and no section is open, so a file
            // without that line, or with text behind it, counts as not closed.
            ended = i + 1 == r.lines.size() && !current;
        } else if (l.starts_with("СекцияДокумент=")) {
            // Adding a section may move the earlier ones, so `current` is set to the new element
            // at once and the old pointer is not used again.
            current = &r.sections.emplace_back();
            (*current)["СекцияДокумент"] = l.substr(l.find('=') + 1);
        } else {
            // Divides at the first "=", so a value may contain more of them. Without any, eq + 1
            // wraps to 0 and the whole line becomes both key and value.
            const std::size_t eq = l.find('=');
            if (current) (*current)[l.substr(0, eq)] = l.substr(eq + 1);
            else r.header.emplace_back(l.substr(0, eq), l.substr(eq + 1));
        }
    }
    r.closed = r.closed && ended;
    // Left to the end, when the sections are complete and a missing key is really missing.
    for (const Section& sec : r.sections) CheckSection(sec, r.problems);
    return r;
}

// What the section of a demo order must hold, from the demo's text.
Section ExpectedSection(const SourceOrder& o) {
    // The kind of document and "01" are fixed; the rest is the source's text. Because whole maps
    // are compared, a key the file has too many or too few fails the test too.
    Section s = {{"СекцияДокумент", "Платежное поручение"},
                 {"Номер", o.number},
                 {"Дата", o.date},
                 {"Сумма", o.sum},
                 {"ВидОплаты", "01"},
                 {"ВидПлатежа", o.paymentKind},
                 {"Очередность", o.priority},
                 {"ПоказательКБК", o.paymentCode},
                 {"НазначениеПлатежа", Joined(o.purpose, " ")}};
    // Keys count from 1 and stop at the purpose's last line: three lines give НазначениеПлатежа1
    // to 3, and a fourth in the file would be a difference.
    for (std::size_t i = 0; i < o.purpose.size(); ++i) s["НазначениеПлатежа" + std::to_string(i + 1)] = o.purpose[i];
    for (const auto& [key, p] :
         {std::pair{std::string("Плательщик"), &o.payer}, std::pair{std::string("Получатель"), &o.recipient}}) {
        // The party key and its "1" hold the same name, as the two account keys below hold the
        // same account. References into a map stay valid while it grows, so the chained assignment
        // is sound.
        s[key] = s[key + "1"] = Joined(p->name, " ");
        s[key + "Счет"] = s[key + "РасчСчет"] = p->currentAccount;
        s[key + "ИНН"] = p->inn;
        s[key + "КПП"] = p->kpp;
        s[key + "Банк1"] = p->bank;
        s[key + "Банк2"] = p->city;
        s[key + "БИК"] = p->bankId;
        s[key + "Корсчет"] = p->corrAccount;
    }
    return s;
}

TEST_F(DemoList, TheWrittenFileIsTheDemoAsTheFormatDescribesIt) {
    const std::vector<SourceOrder> source = ReadDemoSource();
    // Checked first, because the loop below pairs the sections with the source orders by index.
    ASSERT_EQ(source.size(), demo().size());
    for (auto [encoding, codePage, name] : {std::tuple{ExchangeEncoding::Windows, "CP1251", "Windows"},
                                            std::tuple{ExchangeEncoding::Dos, "CP866", "DOS"}}) {
        SCOPED_TRACE(name);
        const fs::path file = dir / (std::string(name) + ".TXT");
        ExchangeFault fault;
        ASSERT_EQ(WriteExchangeFile(file.string(), demo(), Options(encoding), fault), core::IoStatus::Ok)
            << static_cast<int>(fault.what);
        const IndependentRead r = ReadIndependently(ReadBytes(file), codePage);
        EXPECT_TRUE(r.linesEndWithCrLf);
        EXPECT_TRUE(r.closed);
        EXPECT_EQ(r.problems, std::vector<std::string>{});
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.front(), "1CClientBankExchange");
        // Compared as a list, so the order of the header lines counts as well. The dates are the
        // earliest and the latest of the ten orders, and the payers' common account appears once.
        const std::vector<std::pair<std::string, std::string>> header = {{"ВерсияФормата", "1.03"},
                                                                         {"Кодировка", name},
                                                                         {"Отправитель", "Платежные поручения"},
                                                                         {"Получатель", ""},
                                                                         {"ДатаСоздания", "18.12.2002"},
                                                                         {"ВремяСоздания", "09:05:07"},
                                                                         {"ДатаНачала", "03.12.2002"},
                                                                         {"ДатаКонца", "17.12.2002"},
                                                                         {"РасчСчет", "1270010127004518"},
                                                                         {"Документ", "Платежное поручение"}};
        EXPECT_EQ(r.header, header);
        ASSERT_EQ(r.sections.size(), source.size());
        for (std::size_t i = 0; i < source.size(); ++i)
            EXPECT_EQ(r.sections[i], ExpectedSection(source[i])) << "order " << i + 1;
        // Read in the other code page, the Cyrillic text would not be the demo's.
        const IndependentRead wrong =
            ReadIndependently(ReadBytes(file), encoding == ExchangeEncoding::Windows ? "CP866" : "CP1251");
        // A conversion that fails altogether leaves no lines, which differs from `r.lines` too.
        EXPECT_NE(wrong.lines, r.lines);
    }
}

// Writes the demo and reads it back with the project's own reader, then compares the orders with
// the originals less what the file does not hold.
TEST_F(DemoList, EveryOrderRoundTripsInBothEncodings) {
    for (ExchangeEncoding e : {ExchangeEncoding::Windows, ExchangeEncoding::Dos}) {
        std::string image;
        ExchangeFault fault;
        ASSERT_TRUE(ExchangeFileImage(demo(), Options(e), image, fault)) << static_cast<int>(fault.what);
        ExchangeFile read;
        ASSERT_EQ(ParseExchangeFile(image, read, fault), core::IoStatus::Ok) << static_cast<int>(fault.what);
        EXPECT_EQ(read.encoding, e);
        ASSERT_EQ(read.orders.size(), demo().size());
        for (std::size_t i = 0; i < demo().size(); ++i) {
            // What the file does not carry: the mark, the second N°, a name's line break.
            PaymentOrder expected = demo()[i];
            expected.marked = false;
            expected.recipient.secondNo = 0;
            expected.payer.name = Replaced(expected.payer.name, "\r\n", " ");
            expected.recipient.name = Replaced(expected.recipient.name, "\r\n", " ");
            // The old short fields hold what of today's requisites fits, as the editor keeps them.
            FitShortNumbers(expected.payer);
            FitShortNumbers(expected.recipient);
            EXPECT_TRUE(read.orders[i] == expected) << "order " << i + 1;
            // Compared byte by byte, so the sum's two decimals must lead back to the very same
            // stored number and not just to a near one.
            EXPECT_EQ(read.orders[i].amount.bytes(), demo()[i].amount.bytes());
            // The breaks between the purpose's lines must survive, though a name's do not: the
            // reader puts them back from the numbered lines.
            EXPECT_EQ(read.orders[i].purpose, demo()[i].purpose);
        }
    }
    // The demo has what the comparison must see survive: marks, second numbers, two-line names.
    EXPECT_TRUE(std::any_of(demo().begin(), demo().end(), [](const PaymentOrder& o) { return o.marked; }));
    EXPECT_TRUE(
        std::any_of(demo().begin(), demo().end(), [](const PaymentOrder& o) { return o.recipient.secondNo != 0; }));
    EXPECT_NE(demo()[0].payer.name.find("\r\n"), std::string::npos);
}

TEST_F(DemoList, APurposeOfThreeLinesIsOneLineAndThreeNumberedLines) {
    const PaymentOrder& first = demo()[0];
    // Two line feeds make three lines, on which the keys expected below rest.
    ASSERT_EQ(std::count(first.purpose.begin(), first.purpose.end(), '\n'), 2);
    std::string image;
    ExchangeFault fault;
    ASSERT_TRUE(ExchangeFileImage({first}, Options(ExchangeEncoding::Dos), image, fault));
    const IndependentRead r = ReadIndependently(image, "CP866");
    ASSERT_EQ(r.sections.size(), 1u);
    const Section& s = r.sections[0];
    EXPECT_EQ(s.at("НазначениеПлатежа"),
              "Перечисление заработной платы за ноябрь 2002 г. на лицевые счета вкладчиков по заявлениям "
              "3 сотрудников, ведомость N 11. Без НДС.");
    EXPECT_EQ(s.at("НазначениеПлатежа1"), "Перечисление заработной платы за ноябрь 2002 г.");
    EXPECT_EQ(s.at("НазначениеПлатежа2"), "на лицевые счета вкладчиков по заявлениям");
    EXPECT_EQ(s.at("НазначениеПлатежа3"), "3 сотрудников, ведомость N 11. Без НДС.");
    // The unused numbered keys are left out and not written empty, hence a count of 0 instead of
    // an empty value.
    EXPECT_EQ(s.count("НазначениеПлатежа4"), 0u);
}

TEST_F(DemoList, SumsAreWrittenWithAPointAndTwoDecimals) {
    // Typed as the editor takes them: the comma read as a point.
    const std::pair<const char*, const char*> cases[] = {
        {"1234.56", "1234.56"},
        {"0.5", "0.50"},
        {"1000", "1000.00"},
        {"2.675", "2.68"},
        // An amount a file holds unrounded goes as the form shows it, to the tyiyn.
        {"0.125", "0.13"},
        {"1.005", "1.01"},
        {"0.005", "0.01"},
        {"9999999.99", "9999999.99"}};
    for (auto [typed, written] : cases) {
        // The second demo order lends the other fields, so that nothing but the sum can cause a
        // difference or a refusal.
        PaymentOrder o = demo()[1];
        o.amount = *core::Real6::from(core::ValReal(typed).value);
        std::string image;
        ExchangeFault fault;
        ASSERT_TRUE(ExchangeFileImage({o}, Options(ExchangeEncoding::Windows), image, fault));
        const IndependentRead r = ReadIndependently(image, "CP1251");
        ASSERT_EQ(r.sections.size(), 1u);
        EXPECT_EQ(r.sections[0].at("Сумма"), written) << typed;
    }
}

// Writes three orders at the edges of what is accepted and checks the first key by key, the others
// where they differ from it. AnOrderTheFileCannotCarryIsRefusedAndNoFileIsLeft has the values just
// beyond these edges.
TEST_F(DemoList, AListOfEveryEdgeIsWhatTheFormatAllowsKeyByKey) {
    PaymentOrder edge;
    edge.number = 7;
    edge.amount = core::Real6::saturate(0.125L);  // as a file may hold it: 0,13 on the form
    // The arguments are day, month, year. 2000 divides by 400, so this leap day exists.
    edge.date = core::MakeDate(29, 2, 2000);
    // The members are given by position. The short numbers at the front do not match the long
    // requisites at the end, so the file shows which of them the writer uses: it must be the long
    // ones, 1240020001234567 for the account and 124001 for БИК.
    edge.payer = {123,
                  55,
                  44525225,
                  12345678,
                  Cp866Text("ООО \"Альфа\"\r\nфилиал N 2"),
                  Cp866Text("Банк"),
                  Cp866Text("Бишкек"),
                  "1240020001234567",
                  "124001",
                  "02301199910123",
                  {},
                  "1240000000000001"};
    // Bank and city are empty, and their keys must still appear with empty values. The ИНН begins
    // with zeros, which must be kept.
    edge.recipient = {0,
                      9,
                      1,
                      1,
                      Cp866Text("Получатель"),
                      {},
                      {},
                      "1030120000987654",
                      "103001",
                      "00512200010045",
                      {},
                      "1030000000000001"};
    edge.paymentCode = "11111100";
    edge.priority = 3;
    edge.paymentKind = Cp866Text("электронно");
    // Six lines, the last of the form's full width, with blank lines after them.
    edge.purpose = Cp866Text("один\r\nдва\r\nтри\r\nчетыре\r\nпять\r\n") + std::string(54, 'x') + "\r\n  \r\n";

    PaymentOrder limit = edge;
    limit.number = 8;
    // The largest sum accepted; 9999999.995, which rounds to 10000000.00, is refused in the test
    // of refusals.
    limit.amount = core::Real6::saturate(9999999.99L);
    // The last day accepted: 1 January 2100 is refused.
    limit.date = core::MakeDate(31, 12, 2099);
    // 210 characters on one line: three lines of 54, one of 45, joined by blanks.
    limit.purpose = std::string(54, 'a') + "\r\n" + std::string(54, 'b') + "\r\n" + std::string(54, 'c') + "\r\n" +
                    std::string(45, 'd');
    PaymentOrder first = edge;
    first.number = 9;
    // The smallest sum that still rounds to 0.01; 0.004 would round to nothing and is refused.
    first.amount = core::Real6::saturate(0.005L);
    // The earliest year that CalendarDay accepts.
    first.date = core::MakeDate(1, 1, 1900);
    first.purpose = Cp866Text("Оплата");

    for (auto [encoding, codePage] :
         {std::pair{ExchangeEncoding::Windows, "CP1251"}, std::pair{ExchangeEncoding::Dos, "CP866"}}) {
        SCOPED_TRACE(codePage);
        std::string image;
        ExchangeFault fault;
        ASSERT_TRUE(ExchangeFileImage({edge, limit, first}, Options(encoding), image, fault))
            << static_cast<int>(fault.what);
        const IndependentRead r = ReadIndependently(image, codePage);
        EXPECT_TRUE(r.linesEndWithCrLf);
        EXPECT_TRUE(r.closed);
        EXPECT_EQ(r.problems, std::vector<std::string>{});
        ASSERT_EQ(r.sections.size(), 3u);
        // The two blank lines at the purpose's end must leave no trace: there is no seventh key,
        // and the joined purpose ends with the sixth line. The sum 0.125 appears rounded, and the
        // two lines of the payer's name appear as one.
        const Section want = {{"СекцияДокумент", "Платежное поручение"},
                              {"Номер", "7"},
                              {"Дата", "29.02.2000"},
                              {"Сумма", "0.13"},
                              {"ПлательщикСчет", "1240020001234567"},
                              {"Плательщик", "ООО \"Альфа\" филиал N 2"},
                              {"ПлательщикИНН", "02301199910123"},
                              {"ПлательщикКПП", ""},
                              {"Плательщик1", "ООО \"Альфа\" филиал N 2"},
                              {"ПлательщикРасчСчет", "1240020001234567"},
                              {"ПлательщикБанк1", "Банк"},
                              {"ПлательщикБанк2", "Бишкек"},
                              {"ПлательщикБИК", "124001"},
                              {"ПлательщикКорсчет", "1240000000000001"},
                              {"ПолучательСчет", "1030120000987654"},
                              {"Получатель", "Получатель"},
                              {"ПолучательИНН", "00512200010045"},
                              {"ПолучательКПП", ""},
                              {"Получатель1", "Получатель"},
                              {"ПолучательРасчСчет", "1030120000987654"},
                              {"ПолучательБанк1", ""},
                              {"ПолучательБанк2", ""},
                              {"ПолучательБИК", "103001"},
                              {"ПолучательКорсчет", "1030000000000001"},
                              {"ВидПлатежа", "электронно"},
                              {"ВидОплаты", "01"},
                              {"Очередность", "3"},
                              {"ПоказательКБК", "11111100"},
                              {"НазначениеПлатежа", "один два три четыре пять " + std::string(54, 'x')},
                              {"НазначениеПлатежа1", "один"},
                              {"НазначениеПлатежа2", "два"},
                              {"НазначениеПлатежа3", "три"},
                              {"НазначениеПлатежа4", "четыре"},
                              {"НазначениеПлатежа5", "пять"},
                              {"НазначениеПлатежа6", std::string(54, 'x')}};
        EXPECT_EQ(r.sections[0], want);
        EXPECT_EQ(r.sections[1].at("Сумма"), "9999999.99");
        EXPECT_EQ(r.sections[1].at("Дата"), "31.12.2099");
        EXPECT_EQ(Characters(r.sections[1].at("НазначениеПлатежа")), 210u);
        EXPECT_EQ(r.sections[1].at("НазначениеПлатежа4"), std::string(45, 'd'));
        EXPECT_EQ(r.sections[2].at("Сумма"), "0.01");
        EXPECT_EQ(r.sections[2].at("Дата"), "01.01.1900");
        EXPECT_EQ(r.sections[2].count("НазначениеПлатежа2"), 0u);
        const std::vector<std::pair<std::string, std::string>> accounts = {{"РасчСчет", "1240020001234567"}};
        // All three orders have the same payer's account, and the header must name it once.
        EXPECT_EQ(std::count(r.header.begin(), r.header.end(), accounts[0]), 1);

        // Our own reader takes every requisite back, and the old fields hold what of them fits.
        ExchangeFile read;
        ASSERT_EQ(ParseExchangeFile(image, read, fault), core::IoStatus::Ok) << static_cast<int>(fault.what);
        // What should come back is the original less what the file loses: the name's line break,
        // the second numbers and the old short fields' own values, which FitShortNumbers sets anew
        // from the long ones.
        PartyRequisites payer = edge.payer, recipient = edge.recipient;
        payer.name = Cp866Text("ООО \"Альфа\" филиал N 2");
        payer.secondNo = recipient.secondNo = 0;  // not in the file
        FitShortNumbers(payer);
        FitShortNumbers(recipient);
        EXPECT_EQ(read.orders[0].payer, payer);
        EXPECT_EQ(read.orders[0].recipient, recipient);
        EXPECT_EQ(read.orders[0].paymentCode, edge.paymentCode);
        EXPECT_EQ(read.orders[0].paymentKind, edge.paymentKind);
        // The payer went in with other short numbers. 124001 comes from the six digits of БИК,
        // which fit the old field.
        EXPECT_EQ(read.orders[0].payer.bankCode, 124001);
        EXPECT_EQ(read.orders[0].payer.accountNo, 0);  // 16 digits are beyond 32 bits
        EXPECT_EQ(read.orders[0].priority, 3);
        // The unrounded 0.125 is not recoverable: the order read back has the rounded sum of the
        // file.
        EXPECT_EQ(core::FormatFixed(read.orders[0].amount.value(), 0, 2), "0.13");
    }
}

// Spoils one order of the full list in one way at a time and expects the whole export to be
// refused, the fault to name that order and field, and the folder to stay empty.
TEST_F(DemoList, AnOrderTheFileCannotCarryIsRefusedAndNoFileIsLeft) {
    struct Case {
        const char* what;
        // A plain function pointer will do, since the lambdas below capture nothing.
        void (*spoil)(PaymentOrder&);
        // The alternative held also tells which kind of refusal is expected: an OrderField for a
        // breach of the order's rules, reported in `fault.fault`, an ExchangeField for something
        // the file cannot carry, reported in `fault.field`.
        std::variant<ExchangeField, OrderField> field;  // the field the refusal names
        // False for the root and frame characters, which cp866 has and Windows-1251 lacks: the
        // same order must then be written without complaint in DOS.
        bool dosToo;                                    // refused in cp866 as well
    };
    const Case cases[] = {
        {"a square root in the purpose", [](PaymentOrder& o) { o.purpose += Cp866Text("\r\n√2"); },
         ExchangeField::Purpose, false},
        {"a frame in the payer's bank", [](PaymentOrder& o) { o.payer.bank = Cp866Text("╔Банк"); },
         ExchangeField::PayerBank, false},
        {"an end-of-file byte in the city", [](PaymentOrder& o) { o.recipient.city = "\x1A"; },
         ExchangeField::RecipientCity, true},
        {"the 31st of February", [](PaymentOrder& o) { o.date = core::MakeDate(31, 2, 2002); }, OrderField::Date, true},
        {"a negative sum", [](PaymentOrder& o) { o.amount = core::Real6::saturate(-5); }, OrderField::Amount, true},
        {"no sum", [](PaymentOrder& o) { o.amount = core::Real6(); }, OrderField::Amount, true},
        {"less than half a tyiyn", [](PaymentOrder& o) { o.amount = core::Real6::saturate(0.004L); },
         OrderField::Amount, true},
        {"more than the form's box", [](PaymentOrder& o) { o.amount = core::Real6::saturate(10000000); },
         OrderField::Amount, true},
        {"10 000 000,00 once rounded", [](PaymentOrder& o) { o.amount = core::Real6::saturate(9999999.995L); },
         OrderField::Amount, true},
        {"the year 26", [](PaymentOrder& o) { o.date = core::MakeDate(31, 1, 26); }, OrderField::Date, true},
        {"the year 2100", [](PaymentOrder& o) { o.date = core::MakeDate(1, 1, 2100); }, OrderField::Date, true},
        {"seven purpose lines", [](PaymentOrder& o) { o.purpose = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"; },
         OrderField::Purpose, true},
        {"a purpose line of 55", [](PaymentOrder& o) { o.purpose = std::string(55, 'x'); }, OrderField::Purpose, true},
        {"a purpose of 211 on one line",
         [](PaymentOrder& o) {
             // Three lines of 54, one of 46 and three joining blanks make 211, one above the
             // limit. Each line by itself is within 54, so it is the total that is refused.
             o.purpose = std::string(54, 'a') + "\r\n" + std::string(54, 'b') + "\r\n" + std::string(54, 'c') + "\r\n" +
                         std::string(46, 'd');
         },
         OrderField::Purpose, true},
        {"a negative account", [](PaymentOrder& o) { o.recipient.accountNo = -1; }, ExchangeField::RecipientAccount,
         true},
    };
    const fs::path file = dir / "OUT.TXT";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so the damage of one does not carry over to the next.
        std::vector<PaymentOrder> orders = demo();
        // The fourth order, whose number is 4; the check of fault.number below relies on that.
        c.spoil(orders[3]);
        for (ExchangeEncoding e : {ExchangeEncoding::Windows, ExchangeEncoding::Dos}) {
            ExchangeFault fault;
            const core::IoStatus written = WriteExchangeFile(file.string(), orders, Options(e), fault);
            if (e == ExchangeEncoding::Dos && !c.dosToo) {
                EXPECT_EQ(written, core::IoStatus::Ok) << static_cast<int>(fault.what);
                // The accepted file has to go, or the next check for an empty folder would find
                // it.
                fs::remove(file);
                continue;
            }
            EXPECT_EQ(written, core::IoStatus::BadData);
            EXPECT_EQ(fault.number, 4);
            if (const OrderField* f = std::get_if<OrderField>(&c.field)) {
                EXPECT_EQ(fault.what, ExchangeProblem::OrderRefused);
                EXPECT_EQ(fault.fault.field, *f);
            } else {
                // Several reasons are possible here (a control character, one missing from
                // Windows-1251, a negative number), so the reason is just told apart from a breach
                // of the order's rules.
                EXPECT_NE(fault.what, ExchangeProblem::OrderRefused);
                EXPECT_EQ(fault.field, std::get<ExchangeField>(c.field));
            }
            // Not just OUT.TXT must be absent, but any temporary file beside it too.
            EXPECT_TRUE(filesInDir().empty());
        }
    }
    // A file that was there stays as it was.
    std::ofstream(file, std::ios::binary) << "old";
    std::vector<PaymentOrder> orders = demo();
    // The last order is the spoilt one: nine good orders before it must not have reached the file.
    orders[9].recipient.name += Cp866Text("■");
    ExchangeFault fault;
    EXPECT_EQ(WriteExchangeFile(file.string(), orders, Options(ExchangeEncoding::Windows), fault),
              core::IoStatus::BadData);
    EXPECT_EQ(fault.what, ExchangeProblem::NotInWindows1251);
    // The fault gives the character's byte in cp866, the encoding the order is held in, and not a
    // byte of the file.
    EXPECT_EQ(fault.byte, static_cast<uint8_t>(Cp866Text("■")[0]));
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"OUT.TXT"});
}

TEST_F(DemoList, TheFileReplacesAnOldOneWholeAndNothingElseIsWritten) {
    const fs::path file = dir / "OUT.TXT";
    // Far longer than a file of one order, so a tail left over from the old contents would show in
    // the comparison.
    std::ofstream(file, std::ios::binary) << std::string(100000, 'x');
    // The new file is renamed over this one and so would have its own permissions; those of the
    // old file must be carried over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string image;
    ExchangeFault fault;
    ASSERT_EQ(WriteExchangeFile(file.string(), {demo()[2]}, Options(ExchangeEncoding::Windows), fault),
              core::IoStatus::Ok);
    ASSERT_TRUE(ExchangeFileImage({demo()[2]}, Options(ExchangeEncoding::Windows), image, fault));
    EXPECT_EQ(ReadBytes(file), image);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"OUT.TXT"});

    // A directory, a pipe (a device's kind: never /dev/null itself, which a faulty save run as
    // root would replace for the whole machine), a folder that is not there: nothing is
    // written, the fault says so.
    fs::create_directories(dir / "SUB.TXT");
    // Opening a pipe for writing waits until someone reads from it, so a writer that did not check
    // the kind of file beforehand would hang here.
    ASSERT_EQ(::mkfifo((dir / "PIPE.TXT").c_str(), 0600), 0);
    for (const fs::path& target : {dir / "SUB.TXT", dir / "PIPE.TXT", dir / "missing" / "OUT.TXT"}) {
        EXPECT_EQ(WriteExchangeFile(target.string(), {demo()[2]}, Options(ExchangeEncoding::Windows), fault),
                  core::IoStatus::OpenError);
        EXPECT_EQ(fault.what, ExchangeProblem::Unwritten);  // the file's write error
    }
    // The rename would have put a regular file in the pipe's place, so both are checked for still
    // being what they were.
    EXPECT_TRUE(fs::is_directory(dir / "SUB.TXT"));
    EXPECT_TRUE(fs::is_fifo(dir / "PIPE.TXT"));
    // OUT.TXT, SUB.TXT and PIPE.TXT: no temporary file is left, and the missing folder was not
    // created.
    EXPECT_EQ(filesInDir().size(), 3u);
    EXPECT_FALSE(ExchangeFileImage({}, Options(ExchangeEncoding::Windows), image, fault));
    EXPECT_EQ(fault.what, ExchangeProblem::NoOrders);
}

// Damages a good file of one order in one place per case and checks the problem, the status and,
// where the case gives them, the line, the key and the byte.
TEST_F(DemoList, TheReaderNamesTheLineOfWhatIsWrong) {
    std::string good;
    ExchangeFault fault;
    ASSERT_TRUE(ExchangeFileImage({demo()[0]}, Options(ExchangeEncoding::Windows), good, fault));
    // Goes through cp866 and then byte by byte to Windows-1251, so a replacement text matches the
    // bytes of `good`.
    auto w = [](std::string_view utf8) {  // a text as the Windows-1251 file holds it
        std::string s;
        for (char c : Cp866Text(utf8)) s += static_cast<char>(core::cp866::ToWindows1251(static_cast<uint8_t>(c)));
        return s;
    };
    struct Case {
        const char* what;
        std::string from, to;
        ExchangeProblem problem;
        int line = 0;               // 0: not asked
        const char* key = nullptr;  // nullptr: not asked
        uint8_t byte = 0;
        core::IoStatus status = core::IoStatus::BadData;
    };
    using P = ExchangeProblem;
    // A "\r" at the end of a pattern ties it to the whole value, so "Номер=1\r" cannot match a
    // longer number. A pattern that ends in "=" puts the new character in front of whatever value
    // stands there.
    const Case cases[] = {
        {"a bare LF", "\r\n" + w("Номер="), "\n" + w("Номер="), P::NoCrLf, 12},
        {"not an exchange file", "1CClientBankExchange", "1CClientBank", P::NotAnExchangeFile, 1, nullptr, 0,
         core::IoStatus::BadSignature},
        {"no encoding", w("Кодировка=Windows"), w("Кодировко=Windows"), P::NoEncodingLine},
        {"the wrong encoding named", w("Кодировка=Windows"), w("Кодировка=DOS"), P::EncodingMismatch, 3, "Кодировка"},
        {"a sum with a comma", w("Сумма=2570.00"), w("Сумма=2570,00"), P::NotASum, 15, "Сумма"},
        {"no such day", w("Дата=03.12.2002\r"), w("Дата=32.12.2002\r"), P::NotADate, 14, "Дата"},
        // Points and signs where digits belong: refused with the line, never an exception.
        {"a point for a digit", w("Дата=03.12.2002\r"), w("Дата=.1.12.2002\r"), P::NotADate, 14, "Дата"},
        {"a sign in the year", w("Дата=03.12.2002\r"), w("Дата=03.12.-002\r"), P::NotADate, 14, "Дата"},
        {"points only", w("Дата=03.12.2002\r"), w("Дата=..........\r"), P::NotADate, 14, "Дата"},
        {"a blank in the month", w("Дата=03.12.2002\r"), w("Дата=03. 2.2002\r"), P::NotADate, 14, "Дата"},
        {"a sum of points", w("Сумма=2570.00"), w("Сумма=."), P::NotASum, 15, "Сумма"},
        {"a sum no order holds to the tyiyn", w("Сумма=2570.00"), w("Сумма=1519037146701234.00"), P::OrderRefusedAtLine,
         12},
        {"a sign for a bank code", w("ПлательщикБИК="), w("ПлательщикБИК=-"), P::NotDigits, 0, "ПлательщикБИК"},
        {"a negative number", w("Номер=1\r"), w("Номер=-1\r"), P::NegativeNumber, 13, "Номер"},
        {"no number", w("Номер=1\r"), w("Номер=\r"), P::MissingKey, 12, "Номер"},
        {"a repeated key", w("ВидОплаты=01"), w("Сумма=1.00"), P::RepeatedKey, 0, "Сумма"},
        {"a letter in an account", w("ПлательщикСчет=1270010127004518"), w("ПлательщикСчет=12700101270O4518"),
         P::NotDigits, 0, "ПлательщикСчет"},
        {"an account of 21 digits", w("ПлательщикСчет=1270010127004518"), w("ПлательщикСчет=127001012700451800000"),
         P::NotDigits, 0, "ПлательщикСчет"},
        {"a priority of 7", w("Очередность="), w("Очередность=7"), P::NotAPriority, 0, "Очередность"},
        {"an unclosed section", w("КонецДокумента"), w("Х=1"), P::DocumentOpen, 45},
        {"no end of file", w("КонецФайла\r\n"), "", P::NoFileEnd},
        {"a line after the end", w("КонецФайла\r\n"), w("КонецФайла\r\nX=1\r\n"), P::LineAfterEnd},
        {"a byte 1251 leaves unused", w("Банк1=ОАО"), w("Банк1=") + "\x98" + w("ОАО"), P::UnreadableCharacter, 0,
         nullptr, 0x98},
        {"a line with no key", w("ВидОплаты=01"), w("ВидОплаты"), P::NoEqualsSign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A pattern that does not occur would leave the file undamaged, and the case would test
        // nothing.
        ASSERT_NE(good.find(c.from), std::string::npos);
        ExchangeFile read;
        // `fault` still holds the last case's values, so the reader has to set the fields checked
        // below anew.
        EXPECT_EQ(ParseExchangeFile(Replaced(good, c.from, c.to), read, fault), c.status);
        EXPECT_EQ(fault.what, c.problem) << static_cast<int>(fault.what);
        if (c.line) {
            EXPECT_EQ(fault.line, c.line);
        }
        if (c.key) {
            EXPECT_EQ(fault.key, Cp866Text(c.key));
        }
        if (c.byte) {
            EXPECT_EQ(fault.byte, c.byte);
        }
        // The order the document holds, refused as the export would refuse it.
        if (c.problem == P::OrderRefusedAtLine) {
            // Well formed as a sum, but too large for an order, so it passes the check of the text
            // and fails the check of the order.
            EXPECT_EQ(fault.fault.rule, OrderRule::AmountTooLarge);
        }
    }
    // From the file: what is wrong with it, or that it is not read at all; other documents and
    // account sections are passed over.
    const fs::path file = dir / "IN.TXT";
    // The account section and the other document go in between the header and the order. That
    // document lacks Дата and Сумма, which a payment order must have, so it passes just because
    // its kind is not read.
    std::ofstream(file, std::ios::binary)
        << Replaced(good, w("\r\nДокумент=Платежное поручение\r\n"),
                    w("\r\nДокумент=Платежное поручение\r\nСекцияРасчСчет\r\nРасчСчет=1\r\nКонецРасчСчет\r\n"
                      "СекцияДокумент=Платежное требование\r\nНомер=9\r\nКонецДокумента\r\n"));
    ExchangeFile read;
    ASSERT_EQ(ReadExchangeFile(file.string(), read, fault), core::IoStatus::Ok) << static_cast<int>(fault.what);
    ASSERT_EQ(read.orders.size(), 1u);
    // The order's own number, and not the 9 of the document passed over.
    EXPECT_EQ(read.orders[0].number, 1);
    // The mark alone is a valid first line, so the reader gets past the signature and finds the
    // encoding missing: BadData and not BadSignature.
    std::ofstream(file, std::ios::binary) << "1CClientBankExchange\r\n";
    EXPECT_EQ(ReadExchangeFile(file.string(), read, fault), core::IoStatus::BadData);
    EXPECT_EQ(fault.what, ExchangeProblem::NoEncodingLine);
    EXPECT_EQ(ReadExchangeFile((dir / "none").string(), read, fault), core::IoStatus::OpenError);
    EXPECT_EQ(fault.what, ExchangeProblem::Unreadable);  // the file's load error
}

}  // namespace

}  // namespace orders
