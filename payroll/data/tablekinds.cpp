#include "payroll/data/tablekinds.h"

#include <algorithm>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "payroll/data/periodtable.h"

namespace payroll {

const std::array<std::string_view, 11> accrualKindNames = {
    "Повременно"_cp,   "Совмещ. профес."_cp, "+ За калассность"_cp, "+ За ненормир Р/День"_cp,
    "Высокогорные"_cp, "Районн. коэфф"_cp,   "Очередной отпуск"_cp, "Доп. заработок"_cp,
    "Итого из ФЗП"_cp, "Пособ. Соцстрах"_cp, "П/Довольствие"_cp};

namespace {

// The tables' columns as outlines: each leaf of an employee table names the record field it
// shows, and a static_assert beside each outline checks, while compiling, that the leaves lie on
// their fields one after another and cover the slice. The summary tables are runs of figures
// that only their order tells apart: their outlines are checked for the run's size.
constexpr std::size_t kReal = CellSize(CellKind::Money);

// The outlines are indented by depth, which a formatter would flatten.
// clang-format off

constexpr std::string_view kTariffLabels[] = {"Оклад"_cp, "Поврем"_cp};
constexpr std::string_view kBonusLabels[] = {"Есть"_cp, "Нет"_cp, "Перев"_cp, "Уволен"_cp};

constexpr RowLayout kStaffInfoLayout = RowLayout::fields(stored::card, stored::cardSize);
constexpr ColumnOutline kStaffInfo[] = {
    LongOf(0, " Табельный номер"_cp, stored::personnelNo),
    ByteOf(0, "Кат"_cp, 3, stored::category),
    GroupOf(0, "Тариф"_cp),
        ChoiceOf(1, "Тип"_cp, kTariffLabels, stored::tariffKind),
        Money8Of(1, "Начало"_cp, stored::rateStart),
        Money8Of(1, "Новое"_cp, stored::rateNew),
        ByteOf(1, "Чис"_cp, 3, stored::rateChangeDay),
    ChoiceOf(0, "Премия"_cp, kBonusLabels, stored::bonusState),
    GroupOf(0, "Исполнительные листы"_cp),
        Money8Of(1, "Первый"_cp, stored::writs),
        Money8Of(1, "Второй"_cp, stored::writs + kReal),
        Money8Of(1, "Третий"_cp, stored::writs + 2 * kReal),
        Money8Of(1, "Послед"_cp, stored::writs + 3 * kReal),
    GroupOf(0, "Надбавки"_cp),
        Money8Of(1, "За классность"_cp, stored::allowClass),
        Money8Of(1, "За н/н раб день"_cp, stored::allowIrregularDay),
        Money8Of(1, "За работу с РВ"_cp, stored::allowRadioactive),
        Money8Of(1, "За тяжелые ус/т"_cp, stored::allowHardConditions),
        Money8Of(1, "За бригадирство"_cp, stored::allowForeman),
        BoolOf(1, "Поле"_cp, stored::fieldWork),
        BoolOf(1, "Пенсия"_cp, stored::pensioner),
        Money8Of(1, "Персональная"_cp, stored::personalAllowance),
};
static_assert(OutlineWellFormed(kStaffInfo) && OutlineLiesOn(kStaffInfo, kStaffInfoLayout));

constexpr RowLayout kTimesheetLayout = RowLayout::fields(stored::timesheet, stored::timesheetSize);
constexpr ColumnOutline kTimesheet[] = {
    LongOf(0, " Табельный номер"_cp, stored::sheetPersonnelNo),
    ByteOf(0, "По календарю"_cp, 6, stored::calendarDays),
    GroupOf(0, "Отработано"_cp),
        GroupOf(1, "Повременно"_cp),
            ByteOf(2, "Дни"_cp, 3, stored::timeDays),
            IntOf(2, "Часы"_cp, stored::timeHours),
        ByteOf(1, "Сдельно Дни"_cp, 7, stored::pieceDays),
    ByteOf(0, "Полевое довольствие"_cp, 4, stored::fieldAllowanceDays),
    GroupOf(0, "Дни неявок"_cp),  // one day count per absence code
        ByteOf(1, "О"_cp, 2, stored::absenceDays),
        ByteOf(1, "Е"_cp, 2, stored::absenceDays + 1),
        ByteOf(1, "П"_cp, 2, stored::absenceDays + 2),
        ByteOf(1, "Б"_cp, 2, stored::absenceDays + 3),
        ByteOf(1, "КГ"_cp, 2, stored::absenceDays + 4),
        ByteOf(1, "У"_cp, 2, stored::absenceDays + 5),
        ByteOf(1, "Н"_cp, 2, stored::absenceDays + 6),
        ByteOf(1, "Р"_cp, 2, stored::absenceDays + 7),
        ByteOf(1, "Д"_cp, 2, stored::absenceDays + 8),
        ByteOf(1, "УД"_cp, 2, stored::absenceDays + 9),
    ByteOf(0, "Праздничные часы"_cp, 4, stored::holidayHours),
    ByteOf(0, "Проезд вахт"_cp, 4, stored::shiftTravelDays),
    ByteOf(0, "Норматив"_cp, 4, stored::normDays),
    GroupOf(0, "Высокогорные %"_cp),  // grades I-IV
        ByteOf(1, "I", 3, stored::highAltitudePct),
        ByteOf(1, "II", 3, stored::highAltitudePct + 1),
        ByteOf(1, "III", 3, stored::highAltitudePct + 2),
        ByteOf(1, "IV", 3, stored::highAltitudePct + 3),
    ByteOf(0, "Работа c РВ"_cp, 6, stored::radioactiveWorkDays),
};
static_assert(OutlineWellFormed(kTimesheet) && OutlineLiesOn(kTimesheet, kTimesheetLayout));

constexpr RowLayout kResultsLayout = RowLayout::fields(0, kResultsSize);
constexpr ColumnOutline kResults[] = {
    LongOf(0, " Табельный номер"_cp, results::resPersonnelNo),
    ByteOf(0, "Кат"_cp, 3, results::resCategory),
    Money8Of(0, "Оклад"_cp, results::salary),
    MoneyOf(0, "Числ"_cp, 4, 1, results::headcountShare),
    ByteOf(0, "Раб"_cp, 3, results::workedDays),
    GroupOf(0, "Неявки"_cp),
        ByteOf(1, "Б/С"_cp, 3, results::absSickDays),
        ByteOf(1, "Л"_cp, 2, results::absLeaveDays),
    MoneyOf(0, "Остаток"_cp, 7, 2, results::balanceStart),
    GroupOf(0, "Начисления"_cp),
        Money8Of(1, "Сдельно"_cp, results::payPiece),
        Money8Of(1, "По врем."_cp, results::payTime),
        Money8Of(1, "Дополнит"_cp, results::payExtra),
        Money8Of(1, "За класс"_cp, results::payClass),
        Money8Of(1, "Прочие 1"_cp, results::payOther1),
        Money8Of(1, "В/Горные"_cp, results::payHighAltitude),
        Money8Of(1, "Р/Коэфф"_cp, results::payDistrict),
        Money8Of(1, "Прочие 2"_cp, results::payOther2),
        GroupOf(1, "СоцСтрах"_cp),
            ByteOf(2, "Дни"_cp, 3, results::sickDays),
            Money8Of(2, "Сумма"_cp, results::sickPay),
        GroupOf(1, "Отпускные"_cp),
            ByteOf(2, "Дни"_cp, 3, results::vacationDays),
            Money8Of(2, "Сумма"_cp, results::vacationPay),
        Money8Of(1, "Полевое"_cp, results::fieldPay),
        MoneyOf(1, "   Всего  начисленно"_cp, 10, 2, results::totalAccrued),
    GroupOf(0, "Удержания"_cp),
        Money8Of(1, "За 1 пол"_cp, results::dedFirstHalf),
        Money8Of(1, "За 2 пол"_cp, results::dedSecondHalf),
        Money8Of(1, "Под/нал"_cp, results::dedIncomeTax),
        Money8Of(1, "Исп/лист"_cp, results::dedWrits),
        Money8Of(1, "Депонент"_cp, results::dedDeposited),
        Money8Of(1, "Остальн"_cp, results::dedOther),
        MoneyOf(1, "   Всего  удержано"_cp, 10, 2, results::totalDeducted),
    MoneyOf(0, "Остаток"_cp, 7, 2, results::balanceEnd),
};
static_assert(OutlineWellFormed(kResults) && OutlineLiesOn(kResults, kResultsLayout));

// The payroll fund, each accrual row and the headcount: the same run of the seven staff
// categories and their total.
static_assert(period::fundSize == period::accrualRowSize && period::headcountSize == period::fundSize);
constexpr RowLayout kCategoriesLayout = RowLayout::run(period::fundSize);
constexpr ColumnOutline kCategories[] = {
    GroupOf(0, "По категориям"_cp),
        Money8Of(1, "ИТР"_cp),
        Money8Of(1, "Служащие"_cp),
        Money8Of(1, "Рабочие"_cp),
        Money8Of(1, "МОП"_cp),
        Money8Of(1, "Сл.Итрнп"_cp),
        Money8Of(1, "Раб.Нп"_cp),
        Money8Of(1, "Охрана"_cp),
    Money8Of(0, "Итого"_cp),
};
static_assert(OutlineWellFormed(kCategories) && OutlineLiesOn(kCategories, kCategoriesLayout));

constexpr RowLayout kDeductionsLayout = RowLayout::run(kDeductionsSize);
constexpr ColumnOutline kDeductions[] = {
    GroupOf(0, "Остаток на начало"_cp),
        Money8Of(1, "За раб"_cp),
        Money8Of(1, "За пердп"_cp),
    Money8Of(0, " Всего  начисленно"_cp),
    GroupOf(0, "Удержания"_cp),
        Money8Of(1, "Касса"_cp),
        Money8Of(1, "Аккредитив"_cp),
        Money8Of(1, "П/Налог"_cp),
        Money8Of(1, "Исп/Лист"_cp),
        Money8Of(1, "Гостстрах"_cp),
        Money8Of(1, "Депонент"_cp),
        Money8Of(1, "Ссуда"_cp),
        Money8Of(1, "П/Перев"_cp),
        Money8Of(1, "Погашение"_cp),
        Money8Of(1, "Кв/Плата"_cp),
        Money8Of(1, "Питание"_cp),
        Money8Of(1, "Профсоюз"_cp),
        Money8Of(1, "П/Почте"_cp),
    Money8Of(0, " Итого  удержано"_cp),
    GroupOf(0, "Остаток на конец"_cp),
        Money8Of(1, "За раб"_cp),
        Money8Of(1, "К выдаче"_cp),
};
static_assert(OutlineWellFormed(kDeductions) && OutlineLiesOn(kDeductions, kDeductionsLayout));

constexpr RowLayout kSickLeaveLayout = RowLayout::run(period::sickLeaveSize);
constexpr ColumnOutline kSickLeave[] = {
    GroupOf(0, " Производственные  травмы"_cp, 2),
        ByteOf(1, "Дни"_cp, 5),
        MoneyOf(1, "Сумма"_cp, 13, 2),
    GroupOf(0, "За счет СоцСтраха"_cp, 2),
        ByteOf(1, "Дни"_cp, 5),
        MoneyOf(1, "Сумма"_cp, 13, 2),
    GroupOf(0, "По берем. и родам"_cp, 2),
        ByteOf(1, "Дни"_cp, 5),
        MoneyOf(1, "Сумма"_cp, 13, 2),
};
static_assert(OutlineWellFormed(kSickLeave) && OutlineLiesOn(kSickLeave, kSickLeaveLayout));
// clang-format on

}  // namespace

bool IsEmployeeTable(TableKind kind) {
    return kind == TableKind::StaffInfo || kind == TableKind::Timesheet || kind == TableKind::Results;
}

std::string_view TableTitle(TableKind kind) {
    switch (kind) {
        case TableKind::StaffInfo: return "Информация сотрудников"_cp;
        case TableKind::Timesheet: return "Табель"_cp;
        case TableKind::Results: return "Результаты"_cp;
        case TableKind::PayrollFund: return "Фонд заработной платы"_cp;
        case TableKind::Deductions: return "Сводка удержаний"_cp;
        case TableKind::AccrualSummary: return "Сводка начислений"_cp;
        case TableKind::Headcount: return "Средесписочная численность"_cp;
        case TableKind::SickLeave: return "Расшифровка оплаты больничных листов"_cp;
    }
    return {};
}

std::string_view ListPaneTitle(TableKind kind) {
    if (IsEmployeeTable(kind)) return "Фамилия Имя Отчество"_cp;
    if (kind == TableKind::AccrualSummary) return "Виды начислений по месяцам"_cp;
    return "По месяцам"_cp;
}

std::unique_ptr<HeaderRoot> BuildColumnTree(TableKind kind) {
    switch (kind) {
        case TableKind::StaffInfo: return MakeRoot(kStaffInfo, kStaffInfoLayout);
        case TableKind::Timesheet: return MakeRoot(kTimesheet, kTimesheetLayout);
        case TableKind::Results: return MakeRoot(kResults, kResultsLayout);
        case TableKind::PayrollFund:
        case TableKind::AccrualSummary:
        case TableKind::Headcount: return MakeRoot(kCategories, kCategoriesLayout);
        case TableKind::Deductions: return MakeRoot(kDeductions, kDeductionsLayout);
        case TableKind::SickLeave: return MakeRoot(kSickLeave, kSickLeaveLayout);
    }
    return nullptr;
}

core::ShortString AccrualRowLabel(int r, int w) {
    int k = r % kAccrualRowsPerPeriod;
    int p = r / kAccrualRowsPerPeriod;
    core::ShortString label;
    if (k == kAccrualRowsPerPeriod - 1) {
        label = PeriodLabel(p, w);
        int dots = w - static_cast<int>(label.size()) - 7;
        for (int i = 0; i < dots; ++i) label.push_back('.');
        label.append("Итого"_cp);
        return label;
    }
    label.push_back(' ');
    label.push_back(static_cast<char>(k == 0 ? box::kDownRight : box::kTeeRight));
    label.append(accrualKindNames[static_cast<std::size_t>(k)]);
    return label;
}

uint8_t* SummaryRowAddress(TableKind kind, PeriodTable& t, int r) {
    if (r < 0) return nullptr;
    const int rowsPerPeriod = kind == TableKind::AccrualSummary ? kAccrualRowsPerPeriod : 1;
    const int p = r / rowsPerPeriod;
    if (p >= kPeriodCount) return nullptr;
    switch (kind) {
        case TableKind::PayrollFund: return t.block(p) + period::fund;
        case TableKind::Deductions: return t.deductionsRow(p);
        case TableKind::AccrualSummary:
            return t.block(p) + period::accruals + period::accrualRowSize * static_cast<std::size_t>(r % rowsPerPeriod);
        case TableKind::Headcount: return t.block(p) + period::headcount;
        case TableKind::SickLeave: return t.block(p) + period::sickLeave;
        default: return nullptr;
    }
}

// ---- a table over a database ----

TableView::TableView(TableKind kind, EmployeeFile& file, int periodRows, int listWidth)
    : kind_(kind), file_(file), periodRows_(std::clamp(periodRows, 0, kPeriodCount)), listWidth_(listWidth),
      tree_(BuildColumnTree(kind)) {}

int TableView::rowCount() const {
    if (IsEmployeeTable(kind_)) return file_.count();
    return kind_ == TableKind::AccrualSummary ? periodRows_ * kAccrualRowsPerPeriod : periodRows_;
}

core::ShortString TableView::rowLabel(int r) const {
    if (r < 0 || r >= rowCount()) return {};
    if (IsEmployeeTable(kind_)) return file_.at(r)->fullName();
    if (kind_ == TableKind::AccrualSummary) return AccrualRowLabel(r, listWidth_);
    return PeriodLabel(r, listWidth_);
}

uint8_t* TableView::rowAddress(int r) const {
    if (r < 0 || r >= rowCount()) return nullptr;
    switch (kind_) {
        case TableKind::StaffInfo: return file_.at(r)->cardSlice();
        case TableKind::Timesheet: return file_.at(r)->timesheetSlice();
        case TableKind::Results: return file_.at(r)->resultsSlice();
        default: return SummaryRowAddress(kind_, file_.periodTable(), r);
    }
}

int TableView::tableWidth() const { return std::min(255, listWidth_ + tree_->width()); }

void TableView::drawLine(LineBuffer& line, int h) const {
    drawListPart(line, h);
    drawGridPart(line, h);
}

void TableView::drawListPart(LineBuffer& line, int h) const {
    using namespace box;
    const int L = listWidth_;
    const auto inner = static_cast<std::size_t>(std::max(L - 2, 0));
    const int H = tree_->headerRows();
    const int n = rowCount();
    const int titleRow = (H - 1) / 2;

    if (h == 0) {
        line.put(kDownRight);
        line.repeat(kHorizontal, inner);
        line.put(kDoubleTeeDown);
    } else if (h < H - 1) {
        line.put(kVertical);
        line.write(h == titleRow ? CentreText(ListPaneTitle(kind_), L - 2) : std::string(inner, ' '));
        line.put(kDoubleVertical);
    } else if (h == H - 1) {
        line.put(kTeeRight);
        line.repeat(kHorizontal, inner);
        line.put(kDoubleTeeLeft);
    } else if (h < H + n) {
        line.put(kVertical);
        line.write(FitText(rowLabel(h - H).view(), L - 2));
        line.put(kDoubleVertical);
    } else {
        line.put(kUpRight);
        line.repeat(kHorizontal, inner);
        line.put(kDoubleTeeUp);
    }
}

void TableView::drawGridPart(LineBuffer& line, int h) const {
    const int H = tree_->headerRows();
    const int n = rowCount();
    if (h < H) tree_->drawHeaderRow(line, h);
    else if (h >= H + n) tree_->drawHeaderRow(line, -1);
    else tree_->drawDataRow(line, rowAddress(h - H));
}

std::vector<std::string> TableView::printedLines() const { return linesOfWidth(tableWidth()); }

std::vector<std::string> TableView::textLines() const { return linesOfWidth(listWidth_ + tree_->width()); }

std::vector<std::string> TableView::linesOfWidth(int width) const {
    PrintLine line(static_cast<std::size_t>(width));
    std::vector<std::string> out;
    line.startDrawing();
    line.write(TableTitle(kind_));
    line.finish();
    out.push_back(line.text());
    const int last = tree_->headerRows() + rowCount();
    for (int h = 0; h <= last; ++h) {
        line.start();
        drawLine(line, h);
        line.finish();
        out.push_back(line.text());
    }
    return out;
}

std::vector<std::string> LeafPathTitles(const HeaderRoot& tree) {
    std::vector<std::string> out;
    std::vector<std::string> path;
    auto trimmed = [](std::string_view t) {
        core::ShortString s(t);
        core::TrimBlanks(s);
        return s.str();
    };
    auto walk = [&](auto&& self, const ColumnNode* n) -> void {
        for (; n; n = n->next()) {
            path.push_back(trimmed(n->title()));
            if (n->isLeaf()) {
                std::string joined;
                for (const auto& p : path) {
                    if (!joined.empty()) joined += " / ";
                    joined += p;
                }
                out.push_back(joined);
            } else {
                self(self, n->children());
            }
            path.pop_back();
        }
    };
    walk(walk, tree.children());
    return out;
}

std::vector<std::string> ExportColumnTitles(TableKind kind, const HeaderRoot& tree) {
    std::vector<std::string> titles = LeafPathTitles(tree);
    if (kind == TableKind::Results) {
        const std::string balance("Остаток"_cp);
        const auto first = std::find(titles.begin(), titles.end(), balance);
        const auto last = std::find(titles.rbegin(), titles.rend(), balance);
        if (first != titles.end() && &*first != &*last) {
            *first = "Остаток на начало"_cp;
            *last = "Остаток на конец"_cp;
        }
    }
    const std::vector<std::string> given = titles;
    for (std::size_t i = 1; i < titles.size(); ++i) {
        const auto seen = std::count(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(i), given[i]);
        if (seen > 0) titles[i] += " (" + std::to_string(seen + 1) + ")";
    }
    return titles;
}

std::string_view SummaryRowKind(TableKind kind, int r) {
    if (IsEmployeeTable(kind)) return {};
    if (kind == TableKind::AccrualSummary) {
        const bool total = r % kAccrualRowsPerPeriod == kAccrualRowsPerPeriod - 1;
        const bool quarter = IsQuarterPeriod(r / kAccrualRowsPerPeriod);
        if (total) return quarter ? "итого квартала"_cp : "итого месяца"_cp;
        return quarter ? "квартал"_cp : "месяц"_cp;
    }
    return IsQuarterPeriod(r) ? "квартал"_cp : "месяц"_cp;
}

}  // namespace payroll
