/*
 * Checks the employee computation from two sides: small round figures that can be followed by
 * hand, then whole cases whose results must match byte for byte as 6-byte images. A test sets the
 * stored part of a record, runs ComputeEmployee and reads the results block. A figure typed into
 * the results counts only once keepTypedResults or setTypedReal has put it into the stored part,
 * because each computation copies the typed columns from there before it adds them up.
 */
#include "payroll/data/computation.h"

#include <gtest/gtest.h>

#include "payroll/data/payrolldata_test_support.h"

namespace payroll {
namespace {

using test::HexOf;
using test::R6;

// The dereference relies on v being in the range of the 6-byte real; 1e38, the largest figure used
// here, is.
core::Real6 Money(long double v) { return *core::Real6::from(v); }

// Sets the tariff alone. With day 10 the new rate has no units, so the salary is ten times start;
// with day 0 it is ten times next.
EmployeeRecord Tariff(uint8_t kind, long double start, long double next, uint8_t day) {
    EmployeeRecord r;
    r.setStoredByte(stored::tariffKind, kind);
    r.setStoredReal(stored::rateStart, Money(start));
    r.setStoredReal(stored::rateNew, Money(next));
    r.setStoredByte(stored::rateChangeDay, day);
    return r;
}

TEST(PayrollSalary, UnitsSplitAtTheChangeDay) {
    struct Case {
        long double start, next;
        uint8_t day;
        long double salary;
    } cases[] = {
        {100, 120, 0, 1200},  {100, 120, 4, 1120},   {100, 120, 9, 1020},
        {100, 120, 10, 1000}, {100, 120, 200, 1000}, {100, 120, 255, 1000},
    };
    // Day 4 gives 100 × 4 + 120 × 6 = 1120. From day 10 on, the start rate holds for all 10 units,
    // so a day of 200 cannot make the count of new units negative. Whole numbers of this size are
    // exact in the 6-byte real, so plain equality holds.
    for (const auto& c : cases) {
        EXPECT_EQ(MonthlySalary(Money(c.start), Money(c.next), c.day).value(), c.salary) << int(c.day);
    }
}

TEST(PayrollCompute, SalaryGoesToTheColumnOfTheTariffKind) {
    // The time-rate kind fills "Сдельно" and the salary kind (and any other code) "По врем.".
    struct Case {
        uint8_t kind;
        long double piece, time;
    } cases[] = {{kTariffSalary, 0, 1200}, {kTariffTimeRate, 1200, 0}, {2, 0, 1200}, {255, 0, 1200}};
    for (const auto& c : cases) {
        EmployeeRecord r = Tariff(c.kind, 100, 120, 0);
        EXPECT_TRUE(ComputeEmployee(r));
        EXPECT_EQ(r.resultReal(results::salary), 1200);
        EXPECT_EQ(r.resultReal(results::payPiece), c.piece) << int(c.kind);
        // One column gets the salary's image and the other a zero, so both are checked: 120 × 10 =
        // 1200 must stand in just one of them.
        EXPECT_EQ(r.resultReal(results::payTime), c.time) << int(c.kind);
    }
}

TEST(PayrollCompute, HeadcountShareIsCalendarOverTimeDays) {
    EmployeeRecord r;
    r.setStoredByte(stored::calendarDays, 22);
    ComputeEmployee(r);
    // No time days yet: the share is 0 instead of a division by zero.
    EXPECT_EQ(r.resultReal(results::headcountShare), 0);
    r.setStoredByte(stored::timeDays, 11);
    // The same record is computed again, and the share is written anew from the stored part: 22 /
    // 11 = 2.
    ComputeEmployee(r);
    EXPECT_EQ(r.resultReal(results::headcountShare), 2);
}

TEST(PayrollCompute, FieldWorkAndPensionerRatesKeepTheirKinds) {
    EXPECT_EQ(HexOf(FieldWorkRate().bytes().data(), 6), "7F 5C 8F C2 F5 28");
    EXPECT_NEAR(static_cast<double>(FieldWorkRate().value()), 0.32999999999992724, 1e-17);

    EmployeeRecord r = Tariff(kTariffSalary, 100, 100, 10);
    r.setStoredByte(stored::fieldWork, 1);
    r.setStoredByte(stored::pensioner, 7);  // any non-zero byte is yes
    ComputeEmployee(r);
    // 1000 × stored(0.33 + 0.25): 580 to the precision of the stored rate, not exactly.
    long double rate = core::Real6::saturate(FieldWorkRate().value() + 0.25L).value();
    // The sum of the rates is rounded to the 6-byte real before it multiplies the salary, as the
    // computation does; left unrounded, it could give other last bits. The personal allowance is
    // zero, so nothing is added to the product.
    EXPECT_EQ(r.resultReal(results::payOther2), core::Real6::saturate(1000 * rate).value());
    EXPECT_NEAR(static_cast<double>(r.resultReal(results::payOther2)), 580.0, 1e-7);
}

TEST(PayrollCompute, NewEmployeeGivesZeroEverywhere) {
    EmployeeRecord r;
    EXPECT_TRUE(ComputeEmployee(r));
    // The whole block is checked byte by byte: a zero figure is stored as six zero bytes, and the
    // copied columns come from a stored part that is zero too.
    for (uint8_t b : r.resultsImage()) ASSERT_EQ(b, 0);
}

TEST(PayrollCompute, TypedColumnsAreKeptAndEnterTheTotals) {
    EmployeeRecord r = Tariff(kTariffSalary, 10, 10, 10);
    r.setStoredI32(stored::personnelNo, 77);
    r.setStoredByte(stored::category, 3);
    // Typed into the results window and committed: kept in the record, then computed.
    struct Typed {
        std::size_t off;
        long double v;
    } typed[] = {
        {results::balanceStart, 50}, {results::payHighAltitude, 7}, {results::payExtra, 11},
        {results::sickPay, 20},      {results::vacationPay, 30},    {results::fieldPay, 40},
        {results::dedFirstHalf, 60}, {results::dedSecondHalf, 1},   {results::dedIncomeTax, 2},
        {results::dedWrits, 3},      {results::dedDeposited, 4},    {results::dedOther, 5},
    };
    for (const auto& t : typed) r.setResultReal(t.off, Money(t.v));
    // Each byte column holds its own offset, so a value copied into the wrong column would differ.
    // The check after the computation needs these offsets to fit in a byte.
    for (std::size_t off :
         {results::workedDays, results::absSickDays, results::absLeaveDays, results::sickDays, results::vacationDays})
        r.setResultByte(off, static_cast<uint8_t>(off));
    // A figure the computation derives is not kept: its typed value goes.
    r.setResultReal(results::payClass, Money(999));
    // This has to come before the computation, which overwrites the typed columns of the results
    // from the stored part; skipped, the figures above would be lost.
    r.keepTypedResults();
    ComputeEmployee(r);

    EXPECT_EQ(r.resultI32(results::resPersonnelNo), 77);
    EXPECT_EQ(r.resultByte(results::resCategory), 3);
    for (const auto& t : typed) EXPECT_EQ(r.resultReal(t.off), Money(t.v).value()) << t.off;
    for (std::size_t off :
         {results::workedDays, results::absSickDays, results::absLeaveDays, results::sickDays, results::vacationDays})
        EXPECT_EQ(r.resultByte(off), off);
    EXPECT_EQ(r.resultReal(results::payClass), 0);
    // 100 salary + 11 extra + 7 high-altitude + 13 district + 20 sick + 30 vacation + 40 field.
    EXPECT_EQ(r.resultReal(results::totalAccrued),
              core::Real6::saturate(100 + 11 + 7 + 100 * 0.13L + 20 + 30 + 40).value());
    EXPECT_EQ(r.resultReal(results::totalDeducted), 75);
    // The total enters as it was stored, already rounded, so the expected balance, 50 + 221 - 75 =
    // 196, is rounded in the same two steps.
    EXPECT_EQ(r.resultReal(results::balanceEnd),
              core::Real6::saturate(50 + r.resultReal(results::totalAccrued) - 75).value());

    // The record keeps them: a copy of its stored part alone computes the same results.
    EmployeeRecord read = EmployeeRecord::fromStored(r.storedBytes());
    ComputeEmployee(read);
    EXPECT_EQ(read.resultsImage(), r.resultsImage());
}

TEST(PayrollCompute, AnUnkeptResultsEditIsReplacedByTheKeptValue) {
    // Only the record's stored part is the truth: results written without keepTypedResults
    // (as after reading, all zero) are what the stored part says after a computation.
    EmployeeRecord r = Tariff(kTariffSalary, 10, 10, 10);
    r.setTypedReal(results::dedFirstHalf, Money(25));
    // This writes the results window alone. The computation copies the kept 25 over the 70 before
    // it sums the deductions, so the total follows the kept value as well.
    r.setResultReal(results::dedFirstHalf, Money(70));
    ComputeEmployee(r);
    EXPECT_EQ(r.resultReal(results::dedFirstHalf), 25);
    EXPECT_EQ(r.resultReal(results::totalDeducted), 25);
}

TEST(PayrollCompute, OverflowIsToldAndStoresTheLargestReal) {
    // The rate itself still fits, but ten units of it make 1e39, past the largest 6-byte real.
    EmployeeRecord r = Tariff(kTariffSalary, 1e38L, 0, 10);
    EXPECT_FALSE(ComputeEmployee(r));
    EXPECT_GT(r.resultReal(results::salary), 1e38L);
    EXPECT_EQ(r.resultReal(results::salary), r.resultReal(results::payTime));
}

// Images from testdata/computation_oracle.py: exact rational arithmetic, every operation rounded
// as the 80-bit real rounds it and every stored figure as the 6-byte real.
struct OracleCase {
    // The initialisers below follow this order: codes and days, then the input images, then the
    // expected ones. The four cases take the four pairings of field work and pensioner, and so the
    // four rates of payOther2. They also include a record without time days, a change day of 10,
    // at which the new rate plays no part, and a kind code of 7, which fills the same column as a
    // salary.
    uint8_t kind, day, cal, td, field, pens;
    const char *rateStart, *rateNew, *aClass, *aIrr, *aRad, *aHard, *aFore, *personal, *balance, *high;
    const char *salary, *headcount, *piece, *time, *payClass, *other1, *district, *other2, *total, *balanceEnd;
};

// clang-format off
const OracleCase kOracle[] = {
    {0, 3, 22, 7, 1, 1, "87 66 66 66 E6 76", "88 9A 99 99 19 02", "7D CD CC CC CC 4C", "7E 9A 99 99 99 19",
     "7C CD CC CC CC 4C", "7E CD CC CC CC 4C", "7D C3 F5 28 5C 0F", "84 0A D7 A3 70 45", "87 00 00 00 00 49",
     "83 3D 0A D7 A3 78", "8B 9A 99 99 21 20", "82 25 49 92 24 49", "00 00 00 00 00 00", "8B 9A 99 99 21 20",
     "89 9A 99 99 21 20", "89 17 D9 CE F7 4C", "88 63 10 58 89 26", "8A 19 04 56 D6 3C", "8C B5 C8 76 CE 37",
     "8C B5 C8 76 16 3E"},
    {1, 10, 31, 3, 1, 0, "87 8F C2 F5 A8 2E", "00 00 00 00 00 00", "7F 23 DB F9 7E 2A", "00 00 00 00 00 00",
     "7A 46 B6 F3 FD 54", "00 00 00 00 00 00", "7E 00 00 00 00 00", "00 00 00 00 00 00", "86 E1 7A 14 AE B6",
     "00 00 00 00 00 00", "8A 33 33 33 53 5A", "84 55 55 55 55 25", "8A 33 33 33 53 5A", "00 00 00 00 00 00",
     "89 03 09 8A 67 11", "87 41 82 E2 07 71", "87 87 16 D9 0E 63", "89 E9 26 31 18 10", "8B 21 1F F4 CA 52",
     "8B 4A 7B 83 15 4D"},
    {0, 0, 0, 0, 0, 1, "7A 71 3D 0A D7 23", "91 52 B8 FE 4F 43", "7D C3 F5 28 5C 0F", "7B 29 5C 8F C2 75",
     "00 00 00 00 00 00", "00 00 00 00 00 00", "00 00 00 00 00 00", "81 3D 0A D7 A3 00", "00 00 00 00 00 00",
     "7A 71 3D 0A D7 23", "94 66 66 FE 23 74", "00 00 00 00 00 00", "00 00 00 00 00 00", "94 66 66 FE 23 74",
     "91 52 B8 FE 4F 43", "00 00 00 00 00 00", "91 04 56 FE E7 7D", "92 52 B8 3E 24 74", "95 9E EF 06 AA 34",
     "95 9E EF 06 AA 34"},
    {7, 9, 1, 3, 0, 0, "8B 2F DD 24 52 1A", "81 CD CC CC CC 0C", "00 00 00 00 00 00", "00 00 00 00 00 00",
     "7D CD CC CC CC 4C", "7D CD CC CC CC 4C", "7D CD CC CC CC 4C", "89 A4 70 3D AA 26", "7D CD CC CC CC 4C",
     "82 33 33 33 33 2B", "8E 3B DF CF A0 2D", "7F AB AA AA AA 2A", "00 00 00 00 00 00", "8E 3B DF CF A0 2D",
     "00 00 00 00 00 00", "8C E1 0B 93 5A 50", "8B F6 B4 C3 92 34", "89 A4 70 3D AA 26", "8E 8A 37 D2 89 7D",
     "8E F0 9D 38 8A 7D"},
};
// clang-format on

TEST(PayrollCompute, SixByteImagesMatchTheExactModel) {
    int n = 0;
    for (const auto& c : kOracle) {
        SCOPED_TRACE(n++);
        EmployeeRecord r;
        r.setStoredByte(stored::tariffKind, c.kind);
        r.setStoredByte(stored::rateChangeDay, c.day);
        r.setStoredByte(stored::calendarDays, c.cal);
        r.setStoredByte(stored::timeDays, c.td);
        r.setStoredByte(stored::fieldWork, c.field);
        r.setStoredByte(stored::pensioner, c.pens);
        r.setStoredReal(stored::rateStart, R6(c.rateStart));
        r.setStoredReal(stored::rateNew, R6(c.rateNew));
        r.setStoredReal(stored::allowClass, R6(c.aClass));
        r.setStoredReal(stored::allowIrregularDay, R6(c.aIrr));
        r.setStoredReal(stored::allowRadioactive, R6(c.aRad));
        r.setStoredReal(stored::allowHardConditions, R6(c.aHard));
        r.setStoredReal(stored::allowForeman, R6(c.aFore));
        r.setStoredReal(stored::personalAllowance, R6(c.personal));
        // The two columns every earlier version kept as typed; all else typed stays zero, so
        // these images are the ones the computation has always given.
        r.setTypedReal(results::balanceStart, R6(c.balance));
        r.setTypedReal(results::payHighAltitude, R6(c.high));
        EXPECT_TRUE(ComputeEmployee(r));
        // Compares images as hex text and not as values, so a difference of one bit in the last
        // place fails and shows both images.
        auto img = [&](std::size_t off) { return HexOf(r.resultsBytes() + off, 6); };
        EXPECT_EQ(img(results::salary), c.salary);
        EXPECT_EQ(img(results::headcountShare), c.headcount);
        EXPECT_EQ(img(results::payPiece), c.piece);
        EXPECT_EQ(img(results::payTime), c.time);
        EXPECT_EQ(img(results::payClass), c.payClass);
        EXPECT_EQ(img(results::payOther1), c.other1);
        EXPECT_EQ(img(results::payDistrict), c.district);
        EXPECT_EQ(img(results::payOther2), c.other2);
        EXPECT_EQ(img(results::totalAccrued), c.total);
        EXPECT_EQ(img(results::balanceEnd), c.balanceEnd);
        EXPECT_EQ(img(results::totalDeducted), "00 00 00 00 00 00");
    }
}

}  // namespace
}  // namespace payroll
