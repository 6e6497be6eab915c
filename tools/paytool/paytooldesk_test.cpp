// paytool print-table and the desk's "Печ&ать" give the printer the same bytes, for every table:
// the desk prints each window to a file, paytool prints the saved database.
#include "payroll/tables/payrolltables_test_support.h"

#include <sstream>

#include "core/clock.h"
#include "core/real6.h"
#include "desk/printprogress.h"
#include "payroll/data/computation.h"
#include "payroll/data/payrolldata_test_support.h"
#include "payroll/tables/employeewindows.h"
#include "print/filedestination.h"
#include "tools/paytool/payrollcommands.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

// Fills the records and the period table of a database with figures, saves it, and prints each of
// eight table kinds twice: from a desk window, and with paytool's print-table. The save comes
// before the loop because paytool opens the file on disk, while the desk works on the database in
// memory. The clock is held still for both.
struct DeskAndPaytool : TablesFixture {
    // The second quarter is over: seven periods of figures.
    core::ScopedClock clock{core::FixedClock({.year = 1996, .month = 6, .day = 30})};
};

TEST_F(DeskAndPaytool, EveryTablePrintsTheSameBytes) {
    openDatabase({"Абдыкадыров Нурлан", "Petrov", "Сидорова Айгуль Каримовна"});
    // Figures in every part of the records and of the period table, saved for paytool.
    for (int i = 0; i < file().count(); ++i) {
        EmployeeRecord& r = *file().at(i);
        // Figures differ by employee: the one at i = 1 gets 21 days and a rate of 2001.
        r.setStoredByte(stored::calendarDays, static_cast<uint8_t>(20 + i));
        r.setStoredReal(stored::rateStart, *core::Real6::from(1000.5L * (i + 1)));
        ComputeEmployee(r);
    }
    PeriodTable& t = file().periodTable();
    // Six-byte reals are laid back to back; the bound stops before one that would not fit whole.
    // Slot 3 of period 2 holds 203.25.
    for (int p = 0; p < kPeriodCount; ++p)
        for (std::size_t i = 0; 6 * (i + 1) <= kPeriodBlockSize; ++i)
            core::Real6::from(p * 100 + i + 0.25L)->toBytes(t.block(p) + 6 * i);
    file().save();
    ASSERT_TRUE(file().streamOk());

    const std::string out = path("desk.prn");
    desk::SetPrinterFactory([out] { return std::make_unique<print::FileDestination>(out); });
    desk::DeskPrintSettings() = print::PrintSettings{};
    // Has to agree with the "--copies 2" given to paytool below.
    desk::DeskPrintSettings().copies = 2;
    const std::pair<TableKind, const char*> kinds[] = {
        {TableKind::StaffInfo, "info"},        {TableKind::Timesheet, "timesheet"},
        {TableKind::Results, "results"},       {TableKind::PayrollFund, "fund"},
        {TableKind::Deductions, "deductions"}, {TableKind::AccrualSummary, "accruals"},
        {TableKind::Headcount, "headcount"},   {TableKind::SickLeave, "sickleave"},
    };
    for (auto [kind, name] : kinds) {
        SCOPED_TRACE(name);
        // Without this, a desk print that wrote nothing would be compared by the bytes of the
        // table before it.
        std::filesystem::remove(out);
        ASSERT_NE(app->insertWindow(MakeTableWindow(kind, db())), nullptr);
        driver->runUntilIdle();
        driver->thenType("Enter");
        app->putEvent(ui::Event::command(cmPrintTable));
        driver->runUntilIdle();
        // Printing goes on over many idle rounds; the limit turns a print that hangs into a failed
        // assertion.
        for (int i = 0; i < 5000 && db().printWindow(); ++i) driver->runUntilIdle();
        ASSERT_EQ(db().printWindow(), nullptr);
        const auto bytes = payroll::test::ReadAll(out);
        const std::string desk(bytes.begin(), bytes.end());

        std::ostringstream printed, err;
        ASSERT_EQ(paytool::RunPayrollCommand({"print-table", path("OTDEL.MIB"), name, "--copies", "2"}, printed, err),
                  0)
            << err.str();
        // Two empty outputs would be equal too, so a least size is asked for.
        EXPECT_GT(desk.size(), 200u);
        EXPECT_TRUE(desk == printed.str())
            << desk.size() << " bytes from the desk, " << printed.str().size() << " from paytool";
    }
    // The factory outlives the test, so it is put back to empty.
    desk::SetPrinterFactory({});
}

}  // namespace
