/*
 * Runs the month's close against real database files in a scratch directory and checks what it
 * leaves in memory, in the saved file and in the copy beside it. The fixture hires a small staff,
 * computes it and saves it, and a test then closes one or more months and compares table bytes
 * with figures worked out by hand. A period table row is found by its position in the year, where
 * a quarter follows its three months: January is 0, March 2, the first quarter 3, October 12 and
 * the fourth quarter 15. Typed results are cleared by a close, so a figure wanted in a later month
 * must be typed and computed again.
 */
#include "payroll/data/monthclose.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>

#include "core/clock.h"
#include "core/cp866.h"
#include "payroll/data/computation.h"
#include "payroll/data/payrolldata_test_support.h"
#include "payroll/data/tablekinds.h"

namespace payroll {
namespace {

using test::ReadAll;
using test::ScratchDir;
namespace rs = results;

// Rounds to the file's six-byte real, so a fraction such as 0.1 comes back slightly changed; sums
// are therefore compared with a tolerance. The dereference requires a value that the format can
// hold.
core::Real6 Money(long double v) { return *core::Real6::from(v); }
// Reads the six bytes at `p` as one real. The caller must point at the start of a field, which is
// why offsets into a row go in steps of 6.
long double At(const uint8_t* p) { return core::Real6::fromBytes(p).value(); }

// One hired person as the fixture types it in. kThree fills the members by position, so their
// order matters. Sick days stand apart from `typed` because that column is a byte, not a real.
struct Employee {
    const char* name;
    uint8_t category, tariff;
    long double rate;
    uint8_t calendar, worked;
    bool pensioner;
    std::vector<std::pair<std::size_t, long double>> typed;  // results column, value
    uint8_t sickDays;
};

// Three employees: an engineer (ИТР), a worker (Рабочие) and one of no category.
//   ИТР:      salary 1000 "По врем.", district 130, sick pay 40 (3 days); opening 50, advance 300
//   Рабочие:  salary 800 "Сдельно", class 80, district 104, high-altitude 16, field 25;
//             opening −10, income tax 90
//   none:     salary 500 "По врем.", district 65, pensioner 125 ("Прочие 2"), holiday pay 60;
//             second half 800, other 5
const std::vector<Employee> kThree = {
    {"Ivanov",
     1,
     kTariffSalary,
     100,
     22,
     22,
     false,
     {{rs::balanceStart, 50}, {rs::dedFirstHalf, 300}, {rs::sickPay, 40}},
     3},
    {"Petrov",
     3,
     kTariffTimeRate,
     80,
     20,
     20,
     false,
     {{rs::balanceStart, -10}, {rs::payHighAltitude, 16}, {rs::fieldPay, 25}, {rs::dedIncomeTax, 90}},
     0},
    {"Sidorov",
     0,
     kTariffSalary,
     50,
     10,
     20,
     true,
     {{rs::vacationPay, 60}, {rs::dedSecondHalf, 800}, {rs::dedOther, 5}},
     0},
};

struct MonthCloseTest : ::testing::Test {
    // Must stay declared before `name`, whose initialiser asks it for a path: members are
    // initialised in the order of their declaration.
    ScratchDir dir;
    std::string name = dir.path("OTDEL.MIB").string();

    // Leaves a database whose memory and disk agree. All inputs go into a record before
    // ComputeEmployee, since the totals and the closing balance are worked out from them, and the
    // save comes last so that the file holds the computed results.
    std::unique_ptr<EmployeeFile> make(const std::vector<Employee>& staff) {
        auto f = EmployeeFile::create(name);
        for (const Employee& e : staff) {
            HireResult h = HireByName(*f, e.name);
            EmployeeRecord& r = *f->at(h.index);
            r.setStoredByte(stored::category, e.category);
            r.setStoredByte(stored::tariffKind, e.tariff);
            r.setStoredReal(stored::rateStart, Money(e.rate));
            r.setStoredByte(stored::rateChangeDay, 10);
            r.setStoredByte(stored::calendarDays, e.calendar);
            r.setStoredByte(stored::timeDays, e.worked);
            r.setStoredByte(stored::pensioner, e.pensioner);
            r.setStoredByte(stored::allowClass, 0);
            // A tenth of Petrov's 800 gives the class allowance of 80 that the figures expect; the
            // others keep the zero set just above.
            if (e.category == 3) r.setStoredReal(stored::allowClass, Money(0.1L));
            for (auto [col, v] : e.typed) r.setTypedReal(col, Money(v));
            r.setStoredByte(TypedStoredOffset(rs::sickDays), e.sickDays);
            ComputeEmployee(r);
        }
        f->save();
        EXPECT_TRUE(f->streamOk());
        // The flag decides how a close makes its copy: from the file on disk when nothing is
        // pending, from memory when there are unsaved changes. Tests of the second way set it back
        // to true.
        f->modified = false;  // saved, as the desk marks it
        return f;
    }
    // A fresh object read from disk, so the checks on it prove what was saved and not merely what
    // memory held.
    std::unique_ptr<EmployeeFile> reopen(const std::string& path,
                                         EmployeeFile::Access a = EmployeeFile::Access::ReadOnly) {
        auto f = EmployeeFile::open(path, a);
        EXPECT_EQ(f->status(), core::IoStatus::Ok) << path;
        return f;
    }
};

// A row of a block has eight reals of 6 bytes: the seven categories, then "Итого" at 7 × 6 = 42.
// Category 1 is therefore at +0 and category 3 at 2 × 6 = 12. Sidorov has no category and shows
// only in the totals: 1000 + 800 + 500 = 2300. Headcount is 1 + 1 + 0.5, his half matching the 10
// and 20 days stored for him.
TEST_F(MonthCloseTest, EachFigureOfTheMonthsBlockByHand) {
    auto f = make(kThree);
    CloseResult r = CloseMonthOf(*f, 0, 2026, false);
    ASSERT_EQ(r.outcome, CloseResult::Closed);
    ASSERT_EQ(r.figures.uncategorised.size(), 1u);
    EXPECT_EQ(r.figures.uncategorised[0].str(), "Sidorov");

    // The figures as the file holds them once it is read again.
    auto back = reopen(name);
    PeriodTable& t = back->periodTable();
    const uint8_t* b = t.block(0);
    auto row = [&](std::size_t off) { return b + off; };
    struct Figure {
        const char* what;
        const uint8_t* at;
        long double expected;
    } figures[] = {
        {"Повременно ИТР", row(period::accruals) + 0, 1000},
        {"Повременно Рабочие", row(period::accruals) + 12, 800},
        {"Повременно Итого", row(period::accruals) + 42, 2300},
        {"За классность Рабочие", row(period::accruals + 2 * period::accrualRowSize) + 12, 80},
        {"Высокогорные Итого", row(period::accruals + 4 * period::accrualRowSize) + 42, 16},
        {"Районный ИТР", row(period::accruals + 5 * period::accrualRowSize) + 0, 130},
        {"Районный Итого", row(period::accruals + 5 * period::accrualRowSize) + 42, 299},
        {"Отпуск ИТР", row(period::accruals + 6 * period::accrualRowSize) + 0, 0},
        {"Отпуск Итого", row(period::accruals + 6 * period::accrualRowSize) + 42, 60},
        {"Доп. заработок Итого", row(period::accruals + 7 * period::accrualRowSize) + 42, 125},
        {"Итого из ФЗП", row(period::accruals + 8 * period::accrualRowSize) + 42, 0},
        {"Соцстрах ИТР", row(period::accruals + 9 * period::accrualRowSize) + 0, 40},
        {"П/Довольствие Рабочие", row(period::accruals + 10 * period::accrualRowSize) + 12, 25},
        {"Итого периода ИТР", row(period::accruals + 11 * period::accrualRowSize) + 0, 1170},
        {"Итого периода Рабочие", row(period::accruals + 11 * period::accrualRowSize) + 12, 1025},
        {"Итого периода Итого", row(period::accruals + 11 * period::accrualRowSize) + 42, 2945},
        {"ФЗП ИТР", row(period::fund) + 0, 1130},
        {"ФЗП Рабочие", row(period::fund) + 12, 1000},
        {"ФЗП Итого", row(period::fund) + 42, 2880},
        {"Численность ИТР", row(period::headcount) + 0, 1},
        {"Численность Рабочие", row(period::headcount) + 12, 1},
        {"Численность Итого", row(period::headcount) + 42, 2.5L},
        {"Больничные соцстрах", row(period::sickLeave) + 8, 40},
    };
    for (const auto& fig : figures) EXPECT_NEAR(At(fig.at), fig.expected, 1e-9L) << fig.what;
    // The days are a single byte directly before the six-byte sum, so they are compared as a plain
    // number and not through At.
    EXPECT_EQ(b[period::sickLeave + 7], 3);

    // The deductions as their table shows them.
    const uint8_t* d = t.deductionsRow(0);
    // Closing balances are 50 + 1170 − 300 = 920 for Ivanov, −10 + 1025 − 90 = 925 for Petrov and
    // 750 − 805 = −55 for Sidorov. They are split by sign, not netted: 55 is owed by employees and
    // 920 + 925 = 1845 is to be paid. The opening pair, 10 and 50, is split the same way, and
    // "Касса" is 300 + 800 = 1100.
    const long double deductions[19] = {10, 50, 2945, 1100, 0, 90, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 1195, 55, 1845};
    for (int i = 0; i < 19; ++i) EXPECT_NEAR(At(d + 6 * i), deductions[i], 1e-9L) << "deduction " << i;
    // …and the accruals keep their own first row under the two end balances.
    EXPECT_NEAR(At(b + period::accruals), 1000, 1e-9L);
}

TEST_F(MonthCloseTest, TheNextMonthOpensWithTheClosingBalancesAndAClearTimesheet) {
    auto f = make(kThree);
    // Read before the close, which recomputes the record for the next month and so replaces this
    // balance.
    const long double closing = f->at(0)->resultReal(rs::balanceEnd);
    ASSERT_EQ(CloseMonthOf(*f, 0, 2026, false).outcome, CloseResult::Closed);
    auto back = reopen(name);
    const EmployeeRecord& e = *back->at(0);
    EXPECT_EQ(e.resultReal(rs::balanceStart), closing);
    EXPECT_EQ(e.resultReal(rs::dedFirstHalf), 0);
    EXPECT_EQ(e.resultReal(rs::sickPay), 0);
    EXPECT_EQ(e.resultByte(rs::sickDays), 0);
    EXPECT_EQ(e.storedByte(stored::calendarDays), 0);
    EXPECT_EQ(e.storedByte(stored::timeDays), 0);
    EXPECT_EQ(e.storedReal(stored::rateStart), 100);  // the card stays
    // With the deductions cleared, the new closing balance can differ from the opening one only by
    // what is accrued. Adding totalAccrued spares the test from assuming that this is zero.
    EXPECT_EQ(e.resultReal(rs::balanceEnd), closing + e.resultReal(rs::totalAccrued));
    // The year's summaries show January, as on its last day.
    EXPECT_EQ(back->periodTable().markedYear(), 2026);
    EXPECT_EQ(PeriodRowCount(back->periodTable()), 1);
}

TEST_F(MonthCloseTest, ClosingMarchWritesTheFirstQuarter) {
    auto f = make(kThree);
    for (int m = 0; m < 3; ++m) {
        // A different advance each month, so that the quarter is a sum of three figures.
        f->at(0)->setTypedReal(rs::dedFirstHalf, Money(100 * (m + 1)));
        ComputeEmployee(*f->at(0));
        ASSERT_EQ(CloseMonthOf(*f, m, 2026, false).outcome, CloseResult::Closed) << m;
        if (m < 2) {
            EXPECT_EQ(At(f->periodTable().block(3) + period::fund + 42), 0) << "no quarter before March";
        }
    }
    PeriodTable& t = f->periodTable();
    const uint8_t* q = t.deductionsRow(3);
    const uint8_t* jan = t.deductionsRow(0);
    const uint8_t* mar = t.deductionsRow(2);
    // "Касса": 100 + 800, 200, 300 (the second half of the one without category is gone after January).
    EXPECT_NEAR(At(q + 6 * 3), 900 + 200 + 300, 1e-9L);
    // Exact equality, unlike the sums: a quarter takes its end balances over from a month and adds
    // nothing. Summing them would count the same debt three times.
    EXPECT_EQ(At(q), At(jan)) << "opening balances are January's";
    EXPECT_EQ(At(q + 6), At(jan + 6));
    EXPECT_EQ(At(q + 6 * 17), At(mar + 6 * 17)) << "closing balances are March's";
    EXPECT_EQ(At(q + 6 * 18), At(mar + 6 * 18));
    long double months = 0;
    for (int p = 0; p < 3; ++p) months += At(t.block(p) + period::accruals + 11 * period::accrualRowSize + 42);
    EXPECT_NEAR(At(t.block(3) + period::accruals + 11 * period::accrualRowSize + 42), months, 1e-9L);
    // Headcount: January 2.5, then no days in the cleared timesheets.
    EXPECT_NEAR(At(t.block(3) + period::headcount + 42), 2.5L / 3, 1e-12L);
    // Three months and the quarter that follows March.
    EXPECT_EQ(PeriodRowCount(t), 4);
}

TEST_F(MonthCloseTest, AClosedMonthClosedAgainReplacesItsBlockAndQuarterOnly) {
    auto f = make(kThree);
    for (int m = 0; m < 3; ++m) ASSERT_EQ(CloseMonthOf(*f, m, 2026, false).outcome, CloseResult::Closed);
    const std::string febCopy = ArchiveCopyName(name, 1, 2026);
    const auto febCopyBytes = ReadAll(febCopy);
    const auto fileBytes = ReadAll(name);

    EXPECT_EQ(CheckClose(*f, 1, 2026), CloseCheck::AlreadyClosed);
    CloseResult refused = CloseMonthOf(*f, 1, 2026, false);
    EXPECT_EQ(refused.outcome, CloseResult::Refused);
    EXPECT_EQ(ReadAll(name), fileBytes) << "without the answer nothing changes";

    // A copy of the bytes, since block() points into the live table that the second close of
    // February writes to.
    const std::array<uint8_t, kPeriodBlockSize> jan = [&] {
        std::array<uint8_t, kPeriodBlockSize> b{};
        std::memcpy(b.data(), f->periodTable().block(0), b.size());
        return b;
    }();
    // A repeated close takes its figures from the records as they stand now, not from those
    // February was first closed with. Every typed tax was cleared by the earlier closes, so this 7
    // is the whole of the new February figure.
    f->at(1)->setTypedReal(rs::dedIncomeTax, Money(7));
    ComputeEmployee(*f->at(1));
    const long double febBefore = At(f->periodTable().deductionsRow(1) + 6 * 5);
    ASSERT_EQ(CloseMonthOf(*f, 1, 2026, true).outcome, CloseResult::Closed);
    PeriodTable& t = f->periodTable();
    EXPECT_EQ(At(t.deductionsRow(1) + 6 * 5), 7) << "February's income tax is the new one, not added";
    // Guards the check above: had February held 7 already, a close that wrote nothing would pass
    // too.
    EXPECT_NE(febBefore, 7);
    // January's 90, the new 7 and March's 0 make 97, so the quarter is built again from its months
    // when one of them changes.
    EXPECT_NEAR(At(t.deductionsRow(3) + 6 * 5), At(t.deductionsRow(0) + 6 * 5) + 7 + At(t.deductionsRow(2) + 6 * 5),
                1e-9L);
    EXPECT_EQ(std::memcmp(t.block(0), jan.data(), jan.size()), 0) << "January stays";
    EXPECT_EQ(ReadAll(febCopy), febCopyBytes) << "the copy of the first close stays";
    EXPECT_EQ(CheckClose(*f, 0, 2027), CloseCheck::OtherYear);
}

TEST_F(MonthCloseTest, TheCopyHoldsTheFileAsItWasReadOnly) {
    auto f = make(kThree);
    const auto before = ReadAll(name);
    CloseResult r = CloseMonthOf(*f, 4, 2026, false);
    ASSERT_EQ(r.outcome, CloseResult::Closed);
    EXPECT_EQ(r.copyPath, dir.path("OTDEL.2026-05.MIB").string());
    EXPECT_EQ(ReadAll(r.copyPath), before);
    EXPECT_NE(ReadAll(name), before);
    struct stat st {};
    ASSERT_EQ(::stat(r.copyPath.c_str(), &st), 0);
    // Write permission belongs to the file and not to its name. A copy without write bits beside a
    // database that has them shows that the two names no longer lead to the same file after the
    // save.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0200, 0u) << "the database stays writable";

    // Changes not saved yet go into the copy as well: it is the database the close began with.
    f->at(2)->setTypedReal(rs::dedOther, Money(12));
    ComputeEmployee(*f->at(2));
    // Marks the 12 as pending. It is in memory only, so a copy taken from the disk would miss it.
    f->modified = true;
    ASSERT_EQ(CloseMonthOf(*f, 5, 2026, false).outcome, CloseResult::Closed);
    ASSERT_EQ(::stat(ArchiveCopyName(name, 5, 2026).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u) << "written from memory, read only as well";
    auto june = reopen(ArchiveCopyName(name, 5, 2026));
    EXPECT_EQ(june->at(2)->resultReal(rs::dedOther), 12);
    // Rows count by position in the year and not by months closed: five months and the first
    // quarter's row make 6, although May alone was closed.
    EXPECT_EQ(PeriodRowCount(june->periodTable()), 5 + 1) << "up to May, as it was";
}

// The name has 247 + 4 = 251 characters, within the usual limit of 255, and the copy's ".2026-01"
// makes it 259. The unsaved round closes December, whose summaries go into the copy and so are
// worked out before it is written; the checks show that they are taken back when the copy fails.
TEST_F(MonthCloseTest, ACopyThatCannotBeMadeLeavesEverythingAsItWas) {
    // A database name so long that the copy's name (eight characters more) is past the file
    // system's limit. Saved, the copy would be the file's second name; with changes not saved,
    // memory's image written on the side while the close goes on: either way nothing changes.
    name = dir.path(std::string(247, 'D') + ".MIB").string();
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changes not saved" : "saved");
        auto f = make(kThree);
        if (changed) {
            f->at(1)->setTypedReal(rs::dedDeposited, Money(9));
            ComputeEmployee(*f->at(1));
            f->modified = true;
        }
        // Taken after the unsaved change, so the comparison below also shows that the pending 9
        // survives the failed close.
        const auto before = ReadAll(name);
        const auto stored = f->at(1)->storedImage();
        const auto results = f->at(1)->resultsImage();
        CloseResult r = CloseMonthOf(*f, changed ? 11 : 0, 2026, false);
        EXPECT_EQ(r.outcome, CloseResult::CopyFailed);
        EXPECT_EQ(r.err, ENAMETOOLONG);
        EXPECT_EQ(ReadAll(name), before);
        EXPECT_EQ(f->at(1)->storedImage(), stored);
        EXPECT_EQ(f->at(1)->resultsImage(), results);
        EXPECT_EQ(f->periodTable().markedYear(), 0);
        EXPECT_EQ(f->modified, changed);
        // The failure is reported in the close's result alone; the database stays usable, with no
        // error left on it.
        EXPECT_EQ(f->status(), core::IoStatus::Ok);
    }
}

TEST_F(MonthCloseTest, DecemberStartsAnEmptyYearAndItsCopyShowsTheWholeYear) {
    core::ScopedClock day(core::FixedClock({.year = 2027, .month = 1, .day = 4}));
    auto f = make(kThree);
    // October to December lie at 12, 13 and 14, and closing the last of them also writes the
    // fourth quarter at 15.
    for (int m : {9, 10, 11}) ASSERT_EQ(CloseMonthOf(*f, m, 2026, false).outcome, CloseResult::Closed) << m;
    EXPECT_EQ(f->periodTable().markedYear(), 2027);
    EXPECT_EQ(f->periodTable().closedMonths(), 0);
    // The new year begins with a table of zeros, so the old year's summaries remain only in
    // December's copy.
    for (uint8_t b : f->periodTable().bytes) ASSERT_EQ(b, 0);
    EXPECT_EQ(PeriodRowCount(f->periodTable()), 0);
    EXPECT_EQ(CheckClose(*f, 0, 2027), CloseCheck::Ready);
    EXPECT_EQ(CheckClose(*f, 11, 2026), CloseCheck::OtherYear);

    auto year = reopen(ArchiveCopyName(name, 11, 2026));
    EXPECT_EQ(year->periodTable().markedYear(), 2026);
    EXPECT_TRUE(year->periodTable().monthClosed(11));
    for (TableKind k : {TableKind::Deductions, TableKind::PayrollFund}) {
        TableView table(k, *year, PeriodRowCount(year->periodTable()));
        // Twelve months and four quarters: the rows run to the end of the year even though three
        // months were closed.
        EXPECT_EQ(table.rowCount(), 16);
    }
    // The fourth quarter adds up its three months.
    const PeriodTable& t = year->periodTable();
    long double months = 0;
    for (int p : {12, 13, 14}) months += At(t.block(p) + period::fund + 42);
    EXPECT_GT(months, 0);
    EXPECT_NEAR(At(t.block(15) + period::fund + 42), months, 1e-9L);
    // The employees in it are December's, before the carry: their closing balance is the
    // opening one of January.
    EXPECT_EQ(year->at(0)->resultReal(rs::balanceEnd), f->at(0)->resultReal(rs::balanceStart));
}

// Floating-point addition depends on its order, so equal bytes require the partial sums to be
// grouped alike whatever the number of threads. A grouping that followed the processor count could
// change the last bits of a saved figure from one machine to another.
TEST_F(MonthCloseTest, ALargeDepartmentGivesTheSameFiguresOnOneProcessorAsOnAll) {
    // Enough employees for the sums to run on threads: 5,000 of every category and figure.
    auto f = EmployeeFile::create(name);
    for (int i = 0; i < 5000; ++i) {
        auto r = std::make_unique<EmployeeRecord>();
        // Gives 0 to 8, so both kinds of uncategorised employee, below 1 and above 7, are among
        // the sums.
        r->setStoredByte(stored::category, static_cast<uint8_t>(i % 9));
        r->setStoredReal(stored::rateStart, Money(37.13L + i % 101));
        r->setStoredByte(stored::rateChangeDay, 10);
        r->setStoredByte(stored::calendarDays, static_cast<uint8_t>(20 + i % 3));
        r->setStoredByte(stored::timeDays, 21);
        r->setTypedReal(rs::dedFirstHalf, Money(i % 7 * 10.01L));
        // Runs from −6.66 to 6.66, so both signs of the opening balance are added up.
        r->setTypedReal(rs::balanceStart, Money((i % 5 - 2) * 3.33L));
        ComputeEmployee(*r);
        ASSERT_TRUE(f->insert(std::move(r)));
    }
    PeriodTable all, one;
    WriteMonthSummaries(*f, all, 0);
    cpu_set_t saved, single;
    ASSERT_EQ(::sched_getaffinity(0, sizeof saved, &saved), 0);
    CPU_ZERO(&single);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &saved)) {
            CPU_SET(c, &single);
            break;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof single, &single), 0);
    // Confirms that the restriction to one processor took effect; otherwise the second run could
    // use threads as well and the comparison would prove nothing.
    ASSERT_EQ(DefaultOpenThreads(), 1u);
    WriteMonthSummaries(*f, one, 0);
    ::sched_setaffinity(0, sizeof saved, &saved);
    EXPECT_EQ(all.bytes, one.bytes);
    EXPECT_EQ(all.yearBlock, one.yearBlock);
    // And they are the sums: "Касса" of 5,000 advances.
    long double cash = 0;
    // Rounds each advance as the record does before adding it, so the expected sum is made of the
    // stored values.
    for (int i = 0; i < 5000; ++i) cash += Money(i % 7 * 10.01L).value();
    EXPECT_NEAR(At(all.deductionsRow(0) + 6 * 3), cash, 1e-6L);

    // The carry runs on threads too: every employee opens with its own closing balance.
    std::vector<long double> closing;
    for (int i = 0; i < f->count(); ++i) closing.push_back(f->at(i)->resultReal(rs::balanceEnd));
    ASSERT_EQ(CloseMonthOf(*f, 0, 2026, false).outcome, CloseResult::Closed);
    for (int i = 0; i < f->count(); ++i)
        ASSERT_EQ(f->at(i)->resultReal(rs::balanceStart), closing[static_cast<std::size_t>(i)]) << i;
}

// The month counts from 0 in the call and from 1 in the name. An extension keeps its own case, and
// a dot in a directory's name is not taken for the start of one: "/a.b/OTDEL" gets ".MIB" at its
// end.
TEST(ArchiveCopyName, MonthAndYearBeforeTheExtension) {
    EXPECT_EQ(ArchiveCopyName("/a/b/OTDEL.MIB", 0, 2027), "/a/b/OTDEL.2027-01.MIB");
    EXPECT_EQ(ArchiveCopyName("dept.mib", 11, 2026), "dept.2026-12.mib");
    EXPECT_EQ(ArchiveCopyName("/a.b/OTDEL", 4, 2026), "/a.b/OTDEL.2026-05.MIB");
}

}  // namespace
}  // namespace payroll
