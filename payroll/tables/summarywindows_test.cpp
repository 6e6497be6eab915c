// The five summary windows over a database whose period table holds known figures: what each
// shows where, the bytes two of them share, the rows of a given day, "&Расчет" and edits that
// change nothing.
#include "payroll/tables/payrolltables_test_support.h"

#include "core/clock.h"
#include "core/real6.h"
#include "payroll/data/periodtable.h"
#include "payroll/tables/summarywindows.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

core::ClockSource DayClock(int year, int month, int day) {
    return core::FixedClock({.year = year, .month = month, .day = day});
}

void PutReal(uint8_t* at, long double v) { core::Real6::from(v)->toBytes(at); }

struct SummaryWindowTest : TablesFixture {
    // A day in late summer: January to July and the first two quarters, nine periods.
    core::ScopedClock clock{DayClock(2024, 8, 15)};

    std::string gridRow(SummaryWindow* w, int row) {
        return viewRow(*w->grid, w->grid->headerRows + row - w->grid->topItem);
    }
    std::string listRow(SummaryWindow* w, int row) {
        return viewRow(*w->listPane, w->listPane->headerRows + row - w->listPane->topItem);
    }
    // Puts a row of a window in view with the last table column shown.
    void showEnd(SummaryWindow* w, int row) {
        w->grid->focus();
        w->grid->focusItemNum(row);
        driver->run("End");
    }
    bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
};

TEST_F(SummaryWindowTest, EachKindHasItsTitleLinkRowsAndList) {
    openDatabase({"Ivanov"});
    struct Case {
        SummaryWindow* window;
        DatabaseWindow* DatabaseView::*link;
        const char* title;
        const char* listTitle;
        int rows;
    };
    const Case cases[] = {
        {open<AccrualSummaryWindow>(), &DatabaseView::accrualsWindow, "Сводка начислений", "Виды начислений по месяцам",
         9 * 12},
        {open<DeductionSummaryWindow>(), &DatabaseView::deductionsWindow, "Сводка удержаний", "По месяцам", 9},
        {open<PayrollFundWindow>(), &DatabaseView::fundWindow, "Фонд заработной платы", "По месяцам", 9},
        {open<HeadcountWindow>(), &DatabaseView::headcountWindow, "Средесписочная численность", "По месяцам", 9},
        {open<SickLeaveWindow>(), &DatabaseView::sickLeaveWindow, "Расшифровка оплаты больничных листов", "По месяцам",
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SummaryWindow* w = c.window;
        EXPECT_EQ(core::cp866::ToUtf8(w->title()), c.title);
        EXPECT_EQ(db().*c.link, w);
        EXPECT_EQ(w->size, (ui::Point{70, 21}));
        EXPECT_EQ(w->grid->range, c.rows);
        EXPECT_EQ(w->listPane->range, c.rows);
        EXPECT_FALSE(w->grid->editable);
        EXPECT_EQ(core::cp866::ToUtf8(static_cast<ListPane*>(w->listPane)->title), c.listTitle);
    }
    // Closed, a window clears its own link only.
    cases[2].window->close();
    driver->runUntilIdle();
    EXPECT_EQ(db().fundWindow, nullptr);
    EXPECT_EQ(db().headcountWindow, cases[3].window);
}

TEST_F(SummaryWindowTest, TheColumnTitlesKeepTheirBlanks) {
    openDatabase({});
    auto* sick = open<SickLeaveWindow>();
    ASSERT_EQ(sick->grid->headerRows, 5);
    // The group titles take two header lines of 19 columns each, their blanks as written.
    EXPECT_EQ(viewRow(*sick->grid, 1).find(" Производственные  │ За счет СоцСтраха │"), 0u) << viewRow(*sick->grid, 1);
    EXPECT_EQ(viewRow(*sick->grid, 2).find("       травмы      │"), 0u) << viewRow(*sick->grid, 2);
    EXPECT_EQ(viewRow(*sick->grid, 4).find(" Дни │    Сумма    │"), 0u) << viewRow(*sick->grid, 4);
    auto* deductions = open<DeductionSummaryWindow>();
    // " Всего  начисленно" over three lines of an 8-column leaf: " Всего  ", "начислен", "но".
    EXPECT_EQ(viewRow(*deductions->grid, 1).find("Остаток на начало│"), 0u);
    auto column = [&](int y) {
        // After the two leaves of "Остаток на начало", 9 columns each.
        const std::string row = core::cp866::FromUtf8(viewRow(*deductions->grid, y));
        return core::cp866::ToUtf8(row.substr(18, 8));
    };
    EXPECT_EQ(column(1), " Всего  ");
    EXPECT_EQ(column(2), "начислен");
    EXPECT_EQ(column(3), "   но   ");
}

TEST_F(SummaryWindowTest, DeductionsAndAccrualsShowTheSameTwelveBytes) {
    openDatabase({});
    uint8_t* march = file().periodTable().block(2);
    PutReal(march + period::accruals, 5);  // "Остаток на конец" / "За раб" = "Повременно" / "ИТР"
    PutReal(march + period::accruals + 6, 7);  // "К выдаче" = "Повременно" / "Служащие"
    PutReal(march + 144, 3);                   // " Итого  удержано" only
    PutReal(march + 162, 11);                  // "Повременно" / "Рабочие" only
    auto* deductions = open<DeductionSummaryWindow>();
    showEnd(deductions, 2);
    const std::string d = gridRow(deductions, 2);
    EXPECT_TRUE(endsWith(d, "    3,00│    5,00│    7,00│")) << d;
    auto* accruals = open<AccrualSummaryWindow>();
    accruals->grid->focusItemNum(2 * 12);
    driver->runUntilIdle();
    EXPECT_EQ(listRow(accruals, 24), "│ ┌Повременно        ║");
    EXPECT_EQ(gridRow(accruals, 24).find("    5,00│    7,00│   11,00│    0,00│"), 0u) << gridRow(accruals, 24);
    // The rest of the period's bracket, and its total row.
    accruals->grid->focusItemNum(2 * 12 + 11);
    driver->runUntilIdle();
    EXPECT_EQ(listRow(accruals, 25), "│ ├Совмещ. профес.   ║");
    EXPECT_EQ(listRow(accruals, 35), "│Март...........Итого║");
}

TEST_F(SummaryWindowTest, FundAndHeadcountHaveTheSameColumnsOverTheirOwnBytes) {
    openDatabase({});
    uint8_t* january = file().periodTable().block(0);
    PutReal(january + period::fund, 1500);
    PutReal(january + period::headcount, 12);
    auto* fund = open<PayrollFundWindow>();
    auto* heads = open<HeadcountWindow>();
    EXPECT_EQ(gridRow(heads, 0).find("   12,00│    0,00│"), 0u) << gridRow(heads, 0);
    fund->select();
    driver->runUntilIdle();
    EXPECT_EQ(gridRow(fund, 0).find(" 1500,00│    0,00│"), 0u) << gridRow(fund, 0);
    const std::string fundHeader = viewRow(*fund->grid, 3);
    EXPECT_NE(fundHeader.find("ИТР"), std::string::npos);
    heads->select();
    driver->runUntilIdle();
    EXPECT_EQ(viewRow(*heads->grid, 3), fundHeader);
}

TEST_F(SummaryWindowTest, TheRowsOfTheDay) {
    openDatabase({});
    struct Case {
        int month, day;
        int periods;
    } cases[] = {{1, 1, 0}, {1, 31, 1}, {3, 31, 4}, {8, 15, 9}, {12, 31, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
        core::ScopedClock day(DayClock(2023, c.month, c.day));
        auto* fund = open<PayrollFundWindow>();
        auto* accruals = open<AccrualSummaryWindow>();
        EXPECT_EQ(fund->grid->range, c.periods);
        EXPECT_EQ(accruals->grid->range, 12 * c.periods);
        EXPECT_EQ(accruals->listPane->range, 12 * c.periods);
        if (c.periods == 0) {
            // Nothing yet: the header, and the closing line right under it.
            EXPECT_EQ(viewRow(*accruals->listPane, 4), "└────────────────────╨");
            EXPECT_EQ(viewRow(*accruals->grid, 4).find("────────┴"), 0u) << viewRow(*accruals->grid, 4);
            EXPECT_EQ(accruals->rowAddress(0), nullptr);
        }
        fund->close();
        accruals->close();
        driver->runUntilIdle();
    }
}

TEST_F(SummaryWindowTest, ComputeRedrawsAllFiveAndChangesNoFigure) {
    makeApp(160, 70);
    openDatabase({"Ivanov"});
    SummaryWindow* windows[] = {open<AccrualSummaryWindow>(), open<DeductionSummaryWindow>(), open<PayrollFundWindow>(),
                                open<HeadcountWindow>(), open<SickLeaveWindow>()};
    // Side by side, so that each one's screen can be read.
    for (int i = 0; i < 5; ++i) windows[i]->moveTo(1 + (i % 2) * 75, (i / 2) * 22);
    driver->runUntilIdle();
    // Figures put in behind the windows' backs: on view only once the windows are drawn anew.
    uint8_t* january = file().periodTable().block(0);
    PutReal(january + period::accruals, 1);
    PutReal(january + period::deductions, 2);
    PutReal(january + period::fund, 3);
    PutReal(january + period::headcount, 4);
    january[period::sickLeave] = 5;
    const auto before = file().periodTable().bytes;
    EXPECT_EQ(gridRow(windows[2], 0).find("    0,00│"), 0u);
    db().summariesStale = true;
    windows[4]->select();
    driver->run("Alt+H");  // "&Расчет": Р lies on H
    EXPECT_EQ(file().periodTable().bytes, before);
    EXPECT_FALSE(file().modified);
    EXPECT_FALSE(db().summariesStale);
    EXPECT_EQ(db().activity, DatabaseView::acNone);
    const char* shown[] = {"    1,00│", "    2,00│", "    3,00│", "    4,00│", "    5│"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gridRow(windows[i], 0).find(shown[i]), 0u) << i << ": " << gridRow(windows[i], 0);
}

TEST_F(SummaryWindowTest, TypingIntoASummaryCellChangesNothing) {
    openDatabase({"Ivanov"});
    PutReal(file().periodTable().block(1) + period::deductions, 42);
    SummaryWindow* windows[] = {open<AccrualSummaryWindow>(), open<DeductionSummaryWindow>(), open<PayrollFundWindow>(),
                                open<HeadcountWindow>(), open<SickLeaveWindow>()};
    const auto before = file().periodTable().bytes;
    GridView::clipboard() = "77";
    for (SummaryWindow* w : windows) {
        SCOPED_TRACE(core::cp866::ToUtf8(w->title()));
        w->select();
        w->grid->focus();
        driver->run("Down \"9,5\" Space Shift+Space Backspace Ctrl+Del Shift+Del Shift+Ins Up Down Right Left");
        EXPECT_FALSE(w->grid->cellChanged());
        EXPECT_EQ(file().periodTable().bytes, before);
    }
    EXPECT_FALSE(file().modified);
    EXPECT_EQ(GridView::clipboard(), "77");
    windows[1]->select();
    driver->runUntilIdle();
    EXPECT_EQ(gridRow(windows[1], 1).find("   42,00│"), 0u) << gridRow(windows[1], 1);
}

}  // namespace
