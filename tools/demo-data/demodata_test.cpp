// The demo generator, run as tools/run-desk.sh runs it, and the files it writes read back
// through the data libraries.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/cp866.h"
#include "desk/filetexts.h"
#include "payorders/data/orderfile.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/periodtable.h"
#include "tools/demo-data/department.h"

namespace fs = std::filesystem;
using namespace payroll;

namespace {

struct GenRun {
    int exitCode = -1;
    std::string err;
};

// Runs the generator with the given arguments; standard error is kept.
GenRun RunGenerator(const std::string& args) {
    const fs::path errFile = fs::temp_directory_path() / ("demo-data-err." + std::to_string(::getpid()));
    std::string cmd = std::string(DEMO_DATA_BINARY) + " " + args + " 2>" + errFile.string();
    int status = std::system(cmd.c_str());
    GenRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    fs::remove(errFile);
    return r;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "demo-data-test.XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

long double RealAt(const uint8_t* p) { return core::Real6::fromBytes(p).value(); }

// Figure i of a run of reals.
long double Fig(const uint8_t* run, std::size_t i) { return RealAt(run + 6 * i); }

// The generator's output, written once for the whole suite.
class DemoFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        GenRun r = RunGenerator(dir_->path().string());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.err, "");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path mib() { return dir_->path() / "DEMO.MIB"; }
    static fs::path pla() { return dir_->path() / "DEMO.PLA"; }
    static TempDir* dir_;
};
TempDir* DemoFiles::dir_ = nullptr;

TEST_F(DemoFiles, DepartmentOpensWithComputedEmployeesOfBothTariffKinds) {
    auto file = EmployeeFile::open(mib().string(), EmployeeFile::Access::ReadOnly);
    ASSERT_EQ(file->status(), core::IoStatus::Ok);
    ASSERT_TRUE(file->loaded());
    EXPECT_GE(file->count(), 13);
    EXPECT_LE(file->count(), 17);
    EXPECT_EQ(file->lastPersonnelNo, file->count());

    std::set<int> kinds, categories;
    std::set<std::string> names;
    bool rateChange = false, allowance = false, absence = false, pensioner = false, field = false;
    for (int i = 0; i < file->count(); ++i) {
        const EmployeeRecord& e = *file->at(i);
        SCOPED_TRACE(core::cp866::ToUtf8(e.fullName().view()));
        EXPECT_EQ(e.personnelNo(), i + 1);
        EXPECT_EQ(e.storedI32(stored::sheetPersonnelNo), e.personnelNo());
        // Three words, as a full name is written; no duplicates.
        const std::string name = e.fullName().str();
        EXPECT_EQ(std::count(name.begin(), name.end(), ' '), 2);
        EXPECT_TRUE(names.insert(name).second);
        kinds.insert(e.storedByte(stored::tariffKind));
        categories.insert(e.storedByte(stored::category));
        // Opening computed every employee: the salary is the tariff's, and positive.
        long double salary = e.resultReal(results::salary);
        EXPECT_GT(salary, 0);
        // The results window shows the salary in 8 characters with two decimals.
        EXPECT_LT(salary, 100000);
        EXPECT_EQ(e.resultI32(results::resPersonnelNo), e.personnelNo());
        EXPECT_GE(e.resultReal(results::totalAccrued), salary);
        rateChange |=
            e.storedByte(stored::rateChangeDay) > 0 && e.storedReal(stored::rateNew) != e.storedReal(stored::rateStart);
        for (std::size_t off : {stored::allowClass, stored::allowIrregularDay, stored::allowRadioactive,
                                stored::allowHardConditions, stored::allowForeman, stored::personalAllowance})
            allowance |= e.storedReal(off) > 0;
        for (std::size_t a = 0; a < 10; ++a) absence |= e.storedByte(stored::absenceDays + a) > 0;
        pensioner |= e.storedByte(stored::pensioner) != 0;
        field |= e.storedByte(stored::fieldWork) != 0;
        EXPECT_GE(e.storedByte(stored::calendarDays), 28);
        EXPECT_LE(e.storedByte(stored::timeDays), e.storedByte(stored::calendarDays));
    }
    EXPECT_EQ(kinds, (std::set<int>{kTariffSalary, kTariffTimeRate}));
    EXPECT_GE(categories.size(), 5u);
    EXPECT_TRUE(rateChange);
    EXPECT_TRUE(allowance);
    EXPECT_TRUE(absence);
    EXPECT_TRUE(pensioner);
    EXPECT_TRUE(field);
}

// The months January to October are closed, as the desk closes them, and November is open: the
// summaries hold the figures of ten months and three quarters, and they agree with one another
// as the summary windows show them.
TEST_F(DemoFiles, TheYearIsClosedUpToOctoberAndItsFiguresAgree) {
    auto file = EmployeeFile::open(mib().string(), EmployeeFile::Access::ReadOnly);
    ASSERT_EQ(file->status(), core::IoStatus::Ok);
    PeriodTable& t = file->periodTable();
    EXPECT_EQ(t.markedYear(), demo::kDemoYear);
    EXPECT_EQ(t.closedMonths(), 0x3FF);
    EXPECT_EQ(PeriodRowCount(t), 13);
    auto near = [](long double a, long double b) { return std::fabs(a - b) < 0.0001L; };
    long double carried = -1;
    for (int p = 0; p < 13; ++p) {
        SCOPED_TRACE("period " + std::to_string(p));
        const uint8_t* b = t.block(p);
        const uint8_t* fund = b + period::fund;
        const uint8_t* head = b + period::headcount;
        const uint8_t* ded = t.deductionsRow(p);
        auto acc = [&](std::size_t k) { return b + period::accruals + period::accrualRowSize * k; };

        EXPECT_GT(Fig(fund, 7), 20000);
        // Every summary column is 8 characters with two decimals (13 for the sick-leave sums):
        // a figure of 100000 or more would show in whole som.
        for (std::size_t off = 0; off < period::sickLeave; off += 6) {
            EXPECT_GE(RealAt(b + off), 0) << "offset " << off;
            EXPECT_LT(RealAt(b + off), 100000) << "offset " << off;
        }
        // "Числ" is calendar days over days worked: fifteen people with short months count more.
        EXPECT_GT(Fig(head, 7), 10);
        EXPECT_LT(Fig(head, 7), 30);
        for (std::size_t c = 0; c < 8; ++c) {
            long double fzp = 0, all = 0;
            for (std::size_t k = 0; k < 11; ++k) {
                all += Fig(acc(k), c);
                if (k < 8) fzp += Fig(acc(k), c);
            }
            EXPECT_TRUE(near(Fig(fund, c), fzp)) << "the fund is kinds 0-7, category " << c;
            EXPECT_TRUE(near(Fig(acc(11), c), all)) << "the total row, category " << c;
        }
        EXPECT_GT(Fig(acc(0), 0), 0) << "time pay of the engineers";
        // The deductions row balances: what the enterprise owed, plus accrued, less deducted, is
        // what it owes at the end (what employees owe counted against).
        long double deducted = 0;
        for (std::size_t d = 3; d < 16; ++d) deducted += Fig(ded, d);
        EXPECT_GT(Fig(ded, 3), 0) << "cash paid out";
        EXPECT_TRUE(near(Fig(ded, 16), deducted));
        EXPECT_TRUE(near(Fig(ded, 2), Fig(acc(11), 7)));
        if (!IsQuarterPeriod(p)) {
            EXPECT_TRUE(near(Fig(ded, 1) - Fig(ded, 0) + Fig(ded, 2) - Fig(ded, 16), Fig(ded, 18) - Fig(ded, 17)));
            if (carried >= 0) {
                EXPECT_TRUE(near(Fig(ded, 1) - Fig(ded, 0), carried)) << "the start is last month's end";
            }
            carried = Fig(ded, 18) - Fig(ded, 17);
        }
        EXPECT_TRUE(near(RealAt(b + period::sickLeave + 8), Fig(acc(9), 7)));
    }
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE("quarter " + std::to_string(q + 1));
        const uint8_t* qb = t.block(4 * q + 3);
        for (auto [off, count] : {std::pair{period::fund, 8}, {period::accruals, 96}}) {
            for (int i = 0; i < count; ++i) {
                long double sum = 0;
                for (int m = 0; m < 3; ++m) sum += Fig(t.block(4 * q + m) + off, static_cast<std::size_t>(i));
                EXPECT_TRUE(near(sum, Fig(qb + off, static_cast<std::size_t>(i))))
                    << "offset " << off << " figure " << i;
            }
        }
        const uint8_t* qd = t.deductionsRow(4 * q + 3);
        EXPECT_EQ(Fig(qd, 0), Fig(t.deductionsRow(4 * q), 0)) << "the opening balances are the first month's";
        EXPECT_EQ(Fig(qd, 18), Fig(t.deductionsRow(4 * q + 2), 18)) << "the closing ones the last month's";
        long double heads = 0;
        for (int m = 0; m < 3; ++m) heads += Fig(t.block(4 * q + m) + period::headcount, 7);
        EXPECT_TRUE(near(heads / 3, Fig(qb + period::headcount, 7)));
    }
    for (int p = 13; p < kPeriodCount; ++p)
        EXPECT_EQ(Fig(t.block(p) + period::fund, 7), 0) << "no figures past October";
}

TEST_F(DemoFiles, OrderListOpensWithMultiLineNamesAndPurposes) {
    orders::OrderFile file;
    orders::OrderFileUi ui;
    std::string shown;
    ui.confirm = [](const orders::OrderFileNotice&) { return orders::Answer::No; };
    ui.error = [&](const orders::OrderFileNotice& notice) {
        shown = core::cp866::ToUtf8(desk::OrderFileNoticeText(notice));
    };
    ASSERT_TRUE(file.open(pla().string(), ui)) << shown;
    const orders::OrderList& list = *file.list();
    EXPECT_GE(list.size(), 8u);
    EXPECT_LE(list.size(), 12u);
    EXPECT_EQ(list.sortKey(), orders::kSortByNumber);
    EXPECT_EQ(list.nextNumber(), static_cast<int32_t>(list.size()) + 1);
    EXPECT_FALSE(list.modified());

    bool multiLineName = false, multiLinePurpose = false, secondNo = false;
    std::set<std::string> recipients;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const orders::PaymentOrder& o = list[i];
        SCOPED_TRACE("order " + std::to_string(o.number));
        EXPECT_EQ(o.number, static_cast<int32_t>(i + 1));
        EXPECT_GT(o.amount.value(), 0);
        EXPECT_EQ(o.date.year, 2002);
        EXPECT_EQ(o.date.month, 11);
        for (const orders::PartyRequisites* p : {&o.payer, &o.recipient}) {
            EXPECT_FALSE(p->name.empty());
            EXPECT_FALSE(p->bank.empty());
            EXPECT_FALSE(p->city.empty());
            EXPECT_LE(p->name.size(), 128u);
            // Bishkek bank codes have six digits; accounts nine, as the form's box holds them.
            EXPECT_GE(p->bankCode, 100000);
            EXPECT_LE(p->bankCode, 999999);
            EXPECT_GE(p->accountNo, 100000000);
            EXPECT_LE(p->accountNo, 999999999);
            multiLineName |= p->name.find("\r\n") != std::string::npos;
            // A line break is always the editor's pair, never a lone CR or LF.
            for (std::size_t k = 0; k < p->name.size(); ++k)
                if (p->name[k] == '\r') {
                    EXPECT_EQ(p->name[k + 1], '\n');
                }
        }
        EXPECT_NE(o.payer.code, 0);
        EXPECT_EQ(o.payer.secondNo, 0);
        secondNo |= o.recipient.secondNo != 0;
        recipients.insert(o.recipient.name);
        EXPECT_LE(o.purpose.size(), 1024u);
        multiLinePurpose |= o.purpose.find("\r\n") != std::string::npos;
        EXPECT_NE(o.purpose.substr(o.purpose.size() - 2), "\r\n");
    }
    EXPECT_TRUE(multiLineName);
    EXPECT_TRUE(multiLinePurpose);
    EXPECT_TRUE(secondNo);
    EXPECT_EQ(recipients.size(), list.size()) << "every order pays someone else";
}

// The salary transfer and the taxes of November are the November figures of the database.
TEST_F(DemoFiles, OrdersPayWhatTheDepartmentDeducted) {
    auto db = EmployeeFile::open(mib().string(), EmployeeFile::Access::ReadOnly);
    auto list = orders::ParseOrderFile(ReadBytes(pla()));
    ASSERT_TRUE(list);
    ASSERT_EQ(db->status(), core::IoStatus::Ok);
    // November, the month still open: what its results deduct.
    auto deducted = [&](std::size_t column) {
        long double sum = 0;
        for (int i = 0; i < db->count(); ++i) sum += db->at(i)->resultReal(column);
        return core::Real6::saturate(sum).value();
    };
    auto amountOf = [&](int number) {
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].number == number) return (*list)[i].amount.value();
        return -1.0L;
    };
    EXPECT_NEAR(amountOf(1), deducted(results::dedOther), 0.005L) << "salaries to the card accounts";
    EXPECT_NEAR(amountOf(2), deducted(results::dedIncomeTax), 0.005L) << "income tax";
    EXPECT_NEAR(amountOf(5), deducted(results::dedWrits), 0.005L) << "the writ";
}

TEST(DemoData, SecondRunWritesTheSameBytes) {
    TempDir a, b;
    ASSERT_EQ(RunGenerator(a.path().string()).exitCode, 0);
    ASSERT_EQ(RunGenerator(b.path().string()).exitCode, 0);
    for (const char* name : {"DEMO.MIB", "DEMO.PLA"}) {
        std::string first = ReadBytes(a.path() / name), second = ReadBytes(b.path() / name);
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == second) << name << " differs between two runs";
    }
    // Into a directory that already holds the demo: the files are made afresh, the same again.
    ASSERT_EQ(RunGenerator(a.path().string()).exitCode, 0);
    EXPECT_TRUE(ReadBytes(a.path() / "DEMO.MIB") == ReadBytes(b.path() / "DEMO.MIB"));
    EXPECT_TRUE(ReadBytes(a.path() / "DEMO.PLA") == ReadBytes(b.path() / "DEMO.PLA"));
}

// The database's filler bytes come from the table, and other filler changes nothing a reader
// sees: the fixed seed only makes the demo file the same at every run.
TEST_F(DemoFiles, OtherFillerStillOpensTheSameDatabase) {
    std::string bytes = ReadBytes(mib());
    ASSERT_GT(bytes.size(), 127u);
    const std::string table = "\xB9\xBA\xBB\xBC\xC8\xC9\xCB\xCC\xCD\xCE";
    for (std::size_t pos = 34; pos <= 126; ++pos) EXPECT_NE(table.find(bytes[pos]), std::string::npos) << pos;
    std::string half = bytes;
    for (std::size_t pos = 80; pos <= 126; ++pos) half[pos] = table[(pos * 7) % table.size()];
    TempDir d;
    std::ofstream(d.path() / "HALF.MIB", std::ios::binary) << half;
    auto whole = EmployeeFile::open(mib().string(), EmployeeFile::Access::ReadOnly);
    auto cut = EmployeeFile::open((d.path() / "HALF.MIB").string(), EmployeeFile::Access::ReadOnly);
    ASSERT_EQ(cut->status(), core::IoStatus::Ok);
    ASSERT_EQ(cut->count(), whole->count());
    EXPECT_TRUE(cut->periodTable().bytes == whole->periodTable().bytes);
    for (int i = 0; i < whole->count(); ++i) {
        EXPECT_TRUE(cut->at(i)->storedImage() == whole->at(i)->storedImage());
        EXPECT_TRUE(cut->at(i)->resultsImage() == whole->at(i)->resultsImage());
    }
}

TEST(DemoData, CreatesAMissingTargetDirectory) {
    TempDir a;
    const fs::path target = a.path() / "new";
    ASSERT_EQ(RunGenerator(target.string()).exitCode, 0);
    EXPECT_TRUE(fs::exists(target / "DEMO.MIB"));
    EXPECT_TRUE(fs::exists(target / "DEMO.PLA"));
}

// A copy of the real sources with one line changed: the run fails on that line and writes no
// half-made demo.
struct BadLine {
    const char* name;
    const char* file;
    const char* find;     // text of the line to replace (its first occurrence)
    const char* replace;  // the bad line
    const char* message;  // part of the expected message
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class DemoDataBadSource : public ::testing::TestWithParam<BadLine> {};

TEST_P(DemoDataBadSource, ReportsFileAndLineAndExitsOne) {
    const BadLine& c = GetParam();
    TempDir src, out;
    for (const char* f : {"department.txt", "orders.txt"})
        fs::copy_file(fs::path(DESK_SOURCE_DIR) / "demo" / f, src.path() / f);
    std::string text = ReadBytes(src.path() / c.file);
    std::size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.find;
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    std::size_t end = text.find('\n', at);
    text.replace(at, end - at, c.replace);
    std::ofstream(src.path() / c.file, std::ios::binary) << text;

    GenRun r = RunGenerator("--source " + src.path().string() + " " + out.path().string());
    EXPECT_EQ(r.exitCode, 1);
    const std::string where = (src.path() / c.file).string() + ":" + std::to_string(line) + ":";
    EXPECT_NE(r.err.find(where), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out.path() / "DEMO.MIB"));
    EXPECT_FALSE(fs::exists(out.path() / "DEMO.PLA"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoDataBadSource,
    ::testing::Values(
        BadLine{"CategoryOutOfRange", "department.txt", "категория = 1", "категория = 300", "от 0 до 255"},
        BadLine{"UnknownTariffKind", "department.txt", "тариф = Оклад 232.00", "тариф = Сдельно 232.00", "Оклад"},
        BadLine{"LineWithoutValue", "department.txt", "премия = Есть", "премия бывает", "ключ = значение"},
        BadLine{"UnknownAbsenceCode", "department.txt", "неявки = Б 3", "неявки = Х 5", "код неявки"},
        BadLine{"DuplicateEmployee", "department.txt", "сотрудник = Колесникова Ирина Владимировна",
                "сотрудник = Абдыкадыров Нурлан Бакытович", "уже есть"},
        BadLine{"MonthOutOfOrder", "department.txt", "месяц = Март", "месяц = Апрель", "Март"},
        BadLine{"MalformedAmount", "department.txt", "Пак = отпускные 5 380.00", "Пак = отпускные 5 3.8.0", "сумму"},
        BadLine{"UnknownColumn", "department.txt", "Исмаилов = дополнит 120.00", "Исмаилов = премия 120", "столбец"},
        BadLine{"UnknownSurname", "department.txt", "Ибраимова = б/с 4", "Иванова = б/с 4", "фамилия"},
        BadLine{"BalanceAfterTheFirstMonth", "department.txt", "Исмаилов = дополнит 120.00", "Исмаилов = остаток 5",
                "первом месяце"},
        BadLine{"CharacterOutsideCp866", "department.txt", "поле = да", "поле = Ӝ", "866"},
        BadLine{"UnknownKey", "department.txt", "работа с РВ = 4", "стаж = 4", "неизвестный ключ"},
        BadLine{"NoSuchDay", "orders.txt", "дата = 03.12.2002", "дата = 31.11.2002", "ДД.ММ.ГГГГ"},
        BadLine{"NumberOutOfSequence", "orders.txt", "поручение = 2", "поручение = 7", "следующий номер"},
        BadLine{"LetterInBankCode", "orders.txt", "МФО = 127001", "МФО = 12O001", "целое"},
        BadLine{"SecondNumberWithoutValue", "orders.txt", "второй счет = 127900415", "второй счет", "плательщик"},
        BadLine{"BankNameTooLong", "orders.txt", "    банк = ОАО \"Ала-Арча Банк\"",
                "    банк = Банк, название которого гораздо длиннее шестидесяти четырех знаков поля", "64"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// A month must be payable: an advance larger than what is left refuses the run on that line.
TEST(DemoData, AMonthThatCannotBePaidIsRefused) {
    TempDir src;
    fs::copy_file(fs::path(DESK_SOURCE_DIR) / "demo" / "department.txt", src.path() / "department.txt");
    demo::DepartmentSource source;
    demo::SourceError error;
    ASSERT_TRUE(demo::ParseDepartment((src.path() / "department.txt").string(), source, error)) << error.text();
    ASSERT_EQ(source.months.size(), 11u);
    {
        auto f = EmployeeFile::create((src.path() / "A.MIB").string());
        ASSERT_TRUE(demo::BuildDepartment(source, *f, error)) << error.text();
    }
    demo::DepartmentSource greedy = source;
    demo::EmployeeMonth& pak = greedy.months[3].employees.emplace_back(3, demo::EmployeeMonth{}).second;
    pak.line = 999;
    pak.advance = 1e6L;
    auto f = EmployeeFile::create((src.path() / "B.MIB").string());
    EXPECT_FALSE(demo::BuildDepartment(greedy, *f, error));
    EXPECT_EQ(error.line, 999);
    EXPECT_NE(error.message.find("должен"), std::string::npos) << error.message;
}

// A directory where a file should be: that file cannot be made, the run says which, and leaves
// neither file behind (the database is written first, so a failed list takes it away again).
TEST(DemoData, AFileThatCannotBeWrittenFailsTheRunAndLeavesNoDemo) {
    for (const char* blocked : {"DEMO.MIB", "DEMO.PLA"}) {
        SCOPED_TRACE(blocked);
        TempDir a;
        fs::create_directories(a.path() / blocked / "x");
        GenRun r = RunGenerator(a.path().string());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find((a.path() / blocked).string() + ":"), std::string::npos) << r.err;
        for (const char* name : {"DEMO.MIB", "DEMO.PLA"}) {
            if (std::string(name) != blocked) {
                EXPECT_FALSE(fs::exists(a.path() / name)) << name;
            }
        }
    }
}

}  // namespace
