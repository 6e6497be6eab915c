#include "payroll/data/tablekinds.h"

#include <gtest/gtest.h>

#include "core/cp866.h"
#include "payroll/data/payrolldata_test_support.h"

namespace payroll {
namespace {

using test::ScratchDir;

TEST(PayrollTableKinds, TreesCoverTheirSlices) {
    struct Case {
        TableKind kind;
        std::size_t dataSize;
        int leaves, headerRows;
    } cases[] = {
        {TableKind::StaffInfo, stored::cardSize, 19, 4},     {TableKind::Timesheet, stored::timesheetSize, 24, 6},
        {TableKind::Results, kResultsSize, 30, 6},           {TableKind::PayrollFund, period::fundSize, 8, 4},
        {TableKind::Deductions, kDeductionsSize, 19, 4},     {TableKind::AccrualSummary, period::accrualRowSize, 8, 4},
        {TableKind::Headcount, period::headcountSize, 8, 4}, {TableKind::SickLeave, period::sickLeaveSize, 6, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(core::cp866::ToUtf8(TableTitle(c.kind)));
        auto t = BuildColumnTree(c.kind);
        EXPECT_EQ(static_cast<std::size_t>(t->dataSize()), c.dataSize);
        EXPECT_EQ(static_cast<int>(t->leaves().size()), c.leaves);
        EXPECT_EQ(t->headerRows(), c.headerRows);
    }
}

TEST(PayrollTableKinds, LeavesShowTheFieldsTheirTitlesSay) {
    // Found through the titles the windows show: the field each leaf names, and its place on the
    // slice the table's rows are cut from. The summary tables are runs of figures that only their
    // order tells apart.
    constexpr std::size_t kReal = 6;
    struct Case {
        TableKind kind;
        std::string path;
        std::size_t field;      // kNoField for a figure of a run
        std::size_t sliceByte;  // its place on the row
        int contentWidth;
    } cases[] = {
        {TableKind::StaffInfo, "Табельный номер", stored::personnelNo, 0, 11},
        {TableKind::StaffInfo, "Тариф / Тип", stored::tariffKind, stored::tariffKind - stored::card, 6},
        {TableKind::StaffInfo, "Тариф / Новое", stored::rateNew, stored::rateNew - stored::card, 8},
        {TableKind::StaffInfo, "Премия", stored::bonusState, stored::bonusState - stored::card, 6},
        {TableKind::StaffInfo, "Исполнительные листы / Послед", stored::writs + 3 * kReal,
         stored::writs + 3 * kReal - stored::card, 8},
        {TableKind::StaffInfo, "Надбавки / Поле", stored::fieldWork, stored::fieldWork - stored::card, 4},
        {TableKind::StaffInfo, "Надбавки / Персональная", stored::personalAllowance,
         stored::personalAllowance - stored::card, 8},
        {TableKind::Timesheet, "Отработано / Повременно / Часы", stored::timeHours,
         stored::timeHours - stored::timesheet, 6},
        {TableKind::Timesheet, "Дни неявок / УД", stored::absenceDays + 9, stored::absenceDays + 9 - stored::timesheet,
         2},
        {TableKind::Timesheet, "Высокогорные % / IV", stored::highAltitudePct + 3,
         stored::highAltitudePct + 3 - stored::timesheet, 3},
        {TableKind::Timesheet, "Работа c РВ", stored::radioactiveWorkDays,
         stored::radioactiveWorkDays - stored::timesheet, 6},
        {TableKind::Results, "Числ", results::headcountShare, results::headcountShare, 4},
        {TableKind::Results, "Начисления / СоцСтрах / Дни", results::sickDays, results::sickDays, 3},
        {TableKind::Results, "Начисления / Всего  начисленно", results::totalAccrued, results::totalAccrued, 10},
        {TableKind::Results, "Удержания / Всего  удержано", results::totalDeducted, results::totalDeducted, 10},
        {TableKind::Deductions, "Остаток на конец / За раб", kNoField, 17 * kReal, 8},
        {TableKind::SickLeave, "По берем. и родам / Сумма", kNoField, 2 * (1 + kReal) + 1, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto t = BuildColumnTree(c.kind);
        auto paths = LeafPathTitles(*t);
        auto leaves = t->leaves();
        auto it = std::find(paths.begin(), paths.end(), core::cp866::FromUtf8(c.path));
        ASSERT_NE(it, paths.end());
        const ColumnNode* leaf = leaves[static_cast<std::size_t>(it - paths.begin())];
        EXPECT_EQ(leaf->field(), c.field);
        EXPECT_EQ(static_cast<std::size_t>(leaf->dataOffset()), c.sliceByte);
        EXPECT_EQ(leaf->contentWidth(), c.contentWidth);
    }
}

// An export's columns: one title a leaf and no two alike in any table, the results' balances
// named for the start and the end; each summary row told a month's or a quarter's.
TEST(PayrollTableKinds, ExportTitlesAreUniqueAndSummaryRowsTellTheirKind) {
    for (TableKind kind : kAllTableKinds) {
        auto t = BuildColumnTree(kind);
        auto titles = ExportColumnTitles(kind, *t);
        EXPECT_EQ(titles.size(), t->leaves().size());
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(std::adjacent_find(titles.begin(), titles.end()), titles.end()) << TableTitle(kind);
    }
    auto results = BuildColumnTree(TableKind::Results);
    const auto titles = ExportColumnTitles(TableKind::Results, *results);
    EXPECT_EQ(core::cp866::ToUtf8(titles[7]), "Остаток на начало");
    EXPECT_EQ(results->leaves()[7]->field(), results::balanceStart);
    EXPECT_EQ(core::cp866::ToUtf8(titles.back()), "Остаток на конец");
    EXPECT_EQ(results->leaves().back()->field(), results::balanceEnd);

    struct Case {
        TableKind kind;
        int row;
        std::string_view said;
    };
    const Case cases[] = {
        {TableKind::PayrollFund, 0, "месяц"},
        {TableKind::PayrollFund, 3, "квартал"},
        {TableKind::SickLeave, 15, "квартал"},
        {TableKind::Headcount, 14, "месяц"},
        {TableKind::AccrualSummary, 0, "месяц"},
        {TableKind::AccrualSummary, 11, "итого месяца"},
        {TableKind::AccrualSummary, 36, "квартал"},
        {TableKind::AccrualSummary, 47, "итого квартала"},
        {TableKind::Results, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(core::cp866::ToUtf8(SummaryRowKind(c.kind, c.row)), c.said) << c.row;
}

TEST(PayrollTableKinds, AccrualRowLabels) {
    EXPECT_EQ(core::cp866::ToUtf8(AccrualRowLabel(0, 22).view()), " ┌Повременно");
    EXPECT_EQ(core::cp866::ToUtf8(AccrualRowLabel(13, 22).view()), " ├Совмещ. профес.");
    EXPECT_EQ(core::cp866::ToUtf8(AccrualRowLabel(22, 22).view()), " ├П/Довольствие");
    EXPECT_EQ(core::cp866::ToUtf8(AccrualRowLabel(11, 22).view()), "Январь.........Итого");
    EXPECT_EQ(core::cp866::ToUtf8(AccrualRowLabel(47, 22).view()), "<<<<<<1 КВАРТАЛ>>>>>>Итого");
    for (auto name : accrualKindNames) EXPECT_LE(name.size(), 20u);
}

struct Db {
    ScratchDir dir;
    std::unique_ptr<EmployeeFile> file = EmployeeFile::create(dir.path("T.MIB").string());
};

TEST(PayrollTableView, DeductionsAndAccrualsShareTwelveBytes) {
    Db db;
    uint8_t* march = db.file->periodTable().block(2);
    core::Real6::from(5.0L)->toBytes(march + period::accruals);
    TableView deductions(TableKind::Deductions, *db.file, 4);
    TableView accruals(TableKind::AccrualSummary, *db.file, 4);
    ASSERT_EQ(accruals.rowCount(), 48);
    auto d = deductions.tree().leaves();
    auto a = accruals.tree().leaves();
    EXPECT_EQ(d[17]->format(deductions.rowAddress(2)), "    5,00");
    EXPECT_EQ(a[0]->format(accruals.rowAddress(24)), "    5,00");
    EXPECT_EQ(a[0]->format(accruals.rowAddress(12)), "    0,00");  // February
    EXPECT_EQ(TableView(TableKind::Headcount, *db.file, 4).rowAddress(0),
              db.file->periodTable().block(0) + period::headcount);
    EXPECT_EQ(deductions.rowAddress(4), nullptr);
}

TEST(PayrollTableView, PrintedTimesheetOfThreeEmployees) {
    Db db;
    for (auto n : {"Ivanov"_cp, "Петров"_cp, "Сидоров"_cp}) HireByName(*db.file, n);
    db.file->at(1)->setStoredByte(stored::calendarDays, 21);
    TableView t(TableKind::Timesheet, *db.file, 0);
    auto lines = t.printedLines();
    ASSERT_EQ(lines.size(), 1u + 6 + 3 + 1);
    EXPECT_EQ(lines[0], "Табель"_cp);
    std::vector<std::string> list;
    for (const auto& l : lines) list.push_back(core::cp866::ToUtf8(l.substr(0, 22)));
    EXPECT_EQ(list, (std::vector<std::string>{
                        "Табель",
                        "┌────────────────────╥",
                        "│                    ║",
                        "│Фамилия Имя Отчество║",
                        "│                    ║",
                        "│                    ║",
                        "├────────────────────╢",
                        "│Ivanov              ║",
                        "│Пeтpoв              ║",
                        "│Cидopoв             ║",  // the С is a look-alike too
                        "└────────────────────╨",
                    }));
    // The timesheet's own personnel number stays 0 at hiring.
    EXPECT_EQ(core::cp866::ToUtf8(lines[8].substr(22, 19)), "          0│    21│");
    EXPECT_EQ(core::cp866::ToUtf8(lines[10].substr(22, 19)), "───────────┴──────┴");
    for (const auto& l : lines) EXPECT_LE(static_cast<int>(l.size()), t.tableWidth());
}

TEST(PayrollTableView, EmptyTableClosesUnderItsHeader) {
    Db db;
    TableView t(TableKind::PayrollFund, *db.file, 0);
    auto lines = t.printedLines();
    ASSERT_EQ(lines.size(), 1u + 4 + 1);
    auto line = [](std::string_view a, int n, std::string_view b, int m, std::string_view c) {
        std::string s(a);
        s.append(std::string(static_cast<std::size_t>(n), '\xC4')).append(b);
        s.append(std::string(static_cast<std::size_t>(m), '\xC4')).append(c);
        return s;
    };
    // Seven columns under "По категориям" (9 each, the last separator joining "Итого").
    EXPECT_EQ(lines[1], line("┌"_cp, 20, "╥"_cp, 62, "┬"_cp) + std::string(8, '\xC4') + std::string("┐"_cp));
    std::string closing = line("└"_cp, 20, "╨"_cp, 0, "");
    for (int leaf = 0; leaf < 8; ++leaf) closing += std::string(8, '\xC4') + std::string(leaf < 7 ? "┴"_cp : "┘"_cp);
    EXPECT_EQ(lines[5], closing);
    EXPECT_TRUE(lines[2].starts_with("│     По месяцам     ║"_cp));
}

TEST(PayrollTableView, WideTablesAreCutAt255ForThePrinterAlone) {
    Db db;
    TableView t(TableKind::Results, *db.file, 0);
    const int full = 22 + t.tree().width();
    EXPECT_GT(full, 255);
    EXPECT_EQ(t.tableWidth(), 255);
    for (const auto& l : t.printedLines()) EXPECT_LE(l.size(), 255u);
    EXPECT_EQ(t.printedLines()[1].size(), 255u);
    // The text lines are the printed ones at the full width: the same start, the last
    // column and its closing corner kept.
    const auto printed = t.printedLines(), text = t.textLines();
    ASSERT_EQ(text.size(), printed.size());
    for (std::size_t i = 1; i < text.size(); ++i) {
        EXPECT_EQ(text[i].size(), static_cast<std::size_t>(full)) << i;
        EXPECT_EQ(text[i].substr(0, 255), printed[i]) << i;
    }
    EXPECT_EQ(text[1].back(), '\xBF');      // ┐ over the last column
    EXPECT_EQ(text.back().back(), '\xD9');  // ┘ under it
}

}  // namespace
}  // namespace payroll
