// A month of the desk: a deduction typed into the results window and kept, the month closed
// from its dialog (with the question for a month closed before), the summaries after it.
#include "payroll/tables/payrolltables_test_support.h"

#include <filesystem>

#include "core/clock.h"
#include "core/cp866.h"
#include "payroll/data/computation.h"
#include "payroll/data/monthclose.h"
#include "payroll/data/tablekinds.h"
#include "payroll/tables/employeewindows.h"
#include "payroll/tables/summarywindows.h"
#include "payroll/tables/tablecommands.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

struct MonthCloseView : TablesFixture {
    core::ScopedClock clock{core::FixedClock({.year = 2027, .month = 1, .day = 20})};

    // Puts the grid's cursor on the first column of the leaf whose path of titles is `path`.
    void toLeaf(EmployeeTableWindow* w, int row, const std::string& path) {
        const auto titles = LeafPathTitles(*w->grid->tree());
        int x = 0;
        const ColumnNode* leaf = w->grid->tree()->firstLeaf();
        for (std::size_t i = 0; i < titles.size(); ++i, leaf = leaf->nextLeaf()) {
            if (core::cp866::ToUtf8(titles[i]) == path) break;
            x += leaf->width();
            ASSERT_NE(i + 1, titles.size()) << "no column " << path;
        }
        w->grid->focus();
        ASSERT_TRUE(w->grid->moveTo(row, x));
        driver->runUntilIdle();
    }
    void reopen() {
        DatabaseView::close();
        auto f = EmployeeFile::open(path("OTDEL.MIB"));
        ASSERT_TRUE(f->streamOk());
        DatabaseView::open(std::move(f));
        driver->runUntilIdle();
    }
    long double result(int employee, std::size_t off) { return file().at(employee)->resultReal(off); }
};

}  // namespace

TEST_F(MonthCloseView, ATypedAdvanceStaysThroughDownASaveAndAReopen) {
    openDatabase({"Ivanov", "Petrov"});
    file().at(0)->setStoredReal(stored::rateStart, *core::Real6::from(100));
    file().at(0)->setStoredByte(stored::rateChangeDay, 10);
    db().recomputeRow(0);
    const long double toPay = result(0, results::balanceEnd);
    ASSERT_EQ(toPay, 1130);  // salary 1000 and the district's 130

    auto* w = open<ResultsWindow>();
    toLeaf(w, 0, "Удержания / За 1 пол");
    driver->run("Ctrl+Del \"300\" Down");
    EXPECT_EQ(w->grid->focused, 1);
    EXPECT_EQ(result(0, results::dedFirstHalf), 300);
    EXPECT_EQ(result(0, results::totalDeducted), 300);
    EXPECT_EQ(result(0, results::balanceEnd), toPay - 300);
    // The row recomputed again (a timesheet edit, say) keeps it.
    db().recomputeRow(0);
    EXPECT_EQ(result(0, results::dedFirstHalf), 300);

    driver->run("F2");
    EXPECT_FALSE(file().modified);
    reopen();
    EXPECT_EQ(result(0, results::dedFirstHalf), 300);
    EXPECT_EQ(result(0, results::balanceEnd), toPay - 300);

    // Closed, the month's "К выдаче" is what is left to pay after the advance.
    answer("закрыт", "Enter");
    ASSERT_TRUE(db().closeMonthOf(0, 2027));
    const uint8_t* row = file().periodTable().deductionsRow(0);
    EXPECT_EQ(core::Real6::fromBytes(row + 6 * 18).value(), toPay - 300) << "К выдаче";
    EXPECT_EQ(core::Real6::fromBytes(row + 6 * 3).value(), 300) << "Касса";
}

TEST_F(MonthCloseView, TheDialogClosesTheMonthOfTodayAndTheSummaryShowsIt) {
    openDatabase({"Ivanov"});
    file().at(0)->setStoredByte(stored::category, 1);
    file().at(0)->setTypedReal(results::dedFirstHalf, *core::Real6::from(250));
    ComputeEmployee(*file().at(0));
    auto* deductions = open<DeductionSummaryWindow>();
    EXPECT_EQ(deductions->grid->range, 0) << "nothing closed, and no month over on 20 January";

    answer("Закрытие месяца", "Enter");
    answer("Январь 2027 закрыт", "Enter");
    app->putEvent(ui::Event::command(cmCloseMonth));
    driver->runUntilIdle();
    EXPECT_TRUE(std::filesystem::exists(path("OTDEL.2027-01.MIB")));
    EXPECT_FALSE(file().modified);
    EXPECT_EQ(deductions->grid->range, 1);
    EXPECT_EQ(core::Real6::fromBytes(deductions->grid->rowAddress(0) + 18).value(), 250) << "Касса";
    EXPECT_EQ(result(0, results::dedFirstHalf), 0) << "the next month starts clear";

    // Again: asked first; "Нет" leaves it, "Да" closes it once more.
    const auto before = file().periodTable().bytes;
    answer("уже закрыт", "Esc");
    EXPECT_FALSE(db().closeMonthOf(0, 2027));
    EXPECT_EQ(file().periodTable().bytes, before);
    answer("уже закрыт", "Enter");
    answer("закрыт", "Enter");
    EXPECT_TRUE(db().closeMonthOf(0, 2027));
    EXPECT_EQ(core::Real6::fromBytes(deductions->grid->rowAddress(0) + 18).value(), 0) << "replaced, not added";
}

// The report names the employees without a category as the tables show their names.
TEST_F(MonthCloseView, TheReportNamesTheUncategorisedInCyrillic) {
    openDatabase({"Ivanov"});
    file().at(0)->setFullName(core::cp866::FromUtf8("Opлoв Cepгeй"));  // as the hire dialog stores it
    file().at(0)->setStoredByte(stored::category, 9);
    ComputeEmployee(*file().at(0));
    driver->then([this] {
        EXPECT_TRUE(backend->contains("Орлов Сергей")) << backend->text();
        backend->pushScript("Enter");
    });
    EXPECT_TRUE(db().closeMonthOf(0, 2027));
}

TEST_F(MonthCloseView, AReadOnlyDatabaseIsNotClosed) {
    openDatabase({"Ivanov"});
    DatabaseView::close();
    DatabaseView::open(EmployeeFile::open(path("OTDEL.MIB"), EmployeeFile::Access::ReadOnly));
    driver->runUntilIdle();
    // Said as it is: nothing was closed, and nothing waits in memory.
    driver->then([this] {
        EXPECT_TRUE(backend->contains("открыт только для чтения.")) << backend->text();
        EXPECT_TRUE(backend->contains("Месяц не закрыт.")) << backend->text();
        EXPECT_FALSE(backend->contains("Изменения остаются в памяти.")) << backend->text();
        backend->pushScript("Enter");
    });
    EXPECT_FALSE(db().closeMonthOf(0, 2027));
    EXPECT_FALSE(file().modified);
    EXPECT_FALSE(std::filesystem::exists(path("OTDEL.2027-01.MIB")));
}
