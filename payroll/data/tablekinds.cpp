#include "payroll/data/tablekinds.h"

#include <algorithm>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "payroll/data/periodtable.h"

namespace payroll {

const std::array<std::string_view, 11> accrualKindNames = {
    "Повременно"_cp,       "Совмещ. профес."_cp, "+ За калассность"_cp, "+ За ненормир Р/День"_cp,
    "Высокогорные"_cp,     "Районн. коэфф"_cp,   "Очередной отпуск"_cp, "Доп. заработок"_cp,
    "Итого из ФЗП"_cp,     "Пособ. Соцстрах"_cp, "П/Довольствие"_cp};

namespace {

// The tables' columns as outlines: each leaf of an employee table names the record field it
// shows, and a static_assert beside each outline checks, while compiling, that the leaves lie on
// their fields one after another and cover the slice. The summary tables are runs of figures
// that only their order tells apart: their outlines are checked for the run's size.
constexpr std::size_t kReal = cellSize(CellKind::Money);

// The outlines are indented by depth, which a formatter would flatten.
// clang-format off

constexpr std::string_view kTariffLabels[] = {"Оклад"_cp, "Поврем"_cp};
constexpr std::string_view kBonusLabels[] = {"Есть"_cp, "Нет"_cp, "Перев"_cp, "Уволен"_cp};

constexpr RowLayout kStaffInfoLayout = RowLayout::fields(stored::card, stored::cardSize);
constexpr ColumnOutline kStaffInfo[] = {
    longOf(0, " Табельный номер"_cp, stored::personnelNo),
    byteOf(0, "Кат"_cp, 3, stored::category),
    groupOf(0, "Тариф"_cp),
        choiceOf(1, "Тип"_cp, kTariffLabels, stored::tariffKind),
        money8Of(1, "Начало"_cp, stored::rateStart),
        money8Of(1, "Новое"_cp, stored::rateNew),
        byteOf(1, "Чис"_cp, 3, stored::rateChangeDay),
    choiceOf(0, "Премия"_cp, kBonusLabels, stored::bonusState),
    groupOf(0, "Исполнительные листы"_cp),
        money8Of(1, "Первый"_cp, stored::writs),
        money8Of(1, "Второй"_cp, stored::writs + kReal),
        money8Of(1, "Третий"_cp, stored::writs + 2 * kReal),
        money8Of(1, "Послед"_cp, stored::writs + 3 * kReal),
    groupOf(0, "Надбавки"_cp),
        money8Of(1, "За классность"_cp, stored::allowClass),
        money8Of(1, "За н/н раб день"_cp, stored::allowIrregularDay),
        money8Of(1, "За работу с РВ"_cp, stored::allowRadioactive),
        money8Of(1, "За тяжелые ус/т"_cp, stored::allowHardConditions),
        money8Of(1, "За бригадирство"_cp, stored::allowForeman),
        boolOf(1, "Поле"_cp, stored::fieldWork),
        boolOf(1, "Пенсия"_cp, stored::pensioner),
        money8Of(1, "Персональная"_cp, stored::personalAllowance),
};
static_assert(outlineWellFormed(kStaffInfo) && outlineLiesOn(kStaffInfo, kStaffInfoLayout));

constexpr RowLayout kTimesheetLayout = RowLayout::fields(stored::timesheet, stored::timesheetSize);
constexpr ColumnOutline kTimesheet[] = {
    longOf(0, " Табельный номер"_cp, stored::sheetPersonnelNo),
    byteOf(0, "По календарю"_cp, 6, stored::calendarDays),
    groupOf(0, "Отработано"_cp),
        groupOf(1, "Повременно"_cp),
            byteOf(2, "Дни"_cp, 3, stored::timeDays),
            intOf(2, "Часы"_cp, stored::timeHours),
        byteOf(1, "Сдельно Дни"_cp, 7, stored::pieceDays),
    byteOf(0, "Полевое довольствие"_cp, 4, stored::fieldAllowanceDays),
    groupOf(0, "Дни неявок"_cp),  // one day count per absence code
        byteOf(1, "О"_cp, 2, stored::absenceDays),
        byteOf(1, "Е"_cp, 2, stored::absenceDays + 1),
        byteOf(1, "П"_cp, 2, stored::absenceDays + 2),
        byteOf(1, "Б"_cp, 2, stored::absenceDays + 3),
        byteOf(1, "КГ"_cp, 2, stored::absenceDays + 4),
        byteOf(1, "У"_cp, 2, stored::absenceDays + 5),
        byteOf(1, "Н"_cp, 2, stored::absenceDays + 6),
        byteOf(1, "Р"_cp, 2, stored::absenceDays + 7),
        byteOf(1, "Д"_cp, 2, stored::absenceDays + 8),
        byteOf(1, "УД"_cp, 2, stored::absenceDays + 9),
    byteOf(0, "Праздничные часы"_cp, 4, stored::holidayHours),
    byteOf(0, "Проезд вахт"_cp, 4, stored::shiftTravelDays),
    byteOf(0, "Норматив"_cp, 4, stored::normDays),
    groupOf(0, "Высокогорные %"_cp),  // grades I-IV
        byteOf(1, "I", 3, stored::highAltitudePct),
        byteOf(1, "II", 3, stored::highAltitudePct + 1),
        byteOf(1, "III", 3, stored::highAltitudePct + 2),
        byteOf(1, "IV", 3, stored::highAltitudePct + 3),
    byteOf(0, "Работа c РВ"_cp, 6, stored::radioactiveWorkDays),
};
static_assert(outlineWellFormed(kTimesheet) && outlineLiesOn(kTimesheet, kTimesheetLayout));

constexpr RowLayout kResultsLayout = RowLayout::fields(0, kResultsSize);
constexpr ColumnOutline kResults[] = {
    longOf(0, " Табельный номер"_cp, results::resPersonnelNo),
    byteOf(0, "Кат"_cp, 3, results::resCategory),
    money8Of(0, "Оклад"_cp, results::salary),
    moneyOf(0, "Числ"_cp, 4, 1, results::headcountShare),
    byteOf(0, "Раб"_cp, 3, results::workedDays),
    groupOf(0, "Неявки"_cp),
        byteOf(1, "Б/С"_cp, 3, results::absSickDays),
        byteOf(1, "Л"_cp, 2, results::absLeaveDays),
    moneyOf(0, "Остаток"_cp, 7, 2, results::balanceStart),
    groupOf(0, "Начисления"_cp),
        money8Of(1, "Сдельно"_cp, results::payPiece),
        money8Of(1, "По врем."_cp, results::payTime),
        money8Of(1, "Дополнит"_cp, results::payExtra),
        money8Of(1, "За класс"_cp, results::payClass),
        money8Of(1, "Прочие 1"_cp, results::payOther1),
        money8Of(1, "В/Горные"_cp, results::payHighAltitude),
        money8Of(1, "Р/Коэфф"_cp, results::payDistrict),
        money8Of(1, "Прочие 2"_cp, results::payOther2),
        groupOf(1, "СоцСтрах"_cp),
            byteOf(2, "Дни"_cp, 3, results::sickDays),
            money8Of(2, "Сумма"_cp, results::sickPay),
        groupOf(1, "Отпускные"_cp),
            byteOf(2, "Дни"_cp, 3, results::vacationDays),
            money8Of(2, "Сумма"_cp, results::vacationPay),
        money8Of(1, "Полевое"_cp, results::fieldPay),
        moneyOf(1, "   Всего  начисленно"_cp, 10, 2, results::totalAccrued),
    groupOf(0, "Удержания"_cp),
        money8Of(1, "За 1 пол"_cp, results::dedFirstHalf),
        money8Of(1, "За 2 пол"_cp, results::dedSecondHalf),
        money8Of(1, "Под/нал"_cp, results::dedIncomeTax),
        money8Of(1, "Исп/лист"_cp, results::dedWrits),
        money8Of(1, "Депонент"_cp, results::dedDeposited),
        money8Of(1, "Остальн"_cp, results::dedOther),
        moneyOf(1, "   Всего  удержано"_cp, 10, 2, results::totalDeducted),
    moneyOf(0, "Остаток"_cp, 7, 2, results::balanceEnd),
};
static_assert(outlineWellFormed(kResults) && outlineLiesOn(kResults, kResultsLayout));

// The payroll fund, each accrual row and the headcount: the same run of the seven staff
// categories and their total.
static_assert(period::fundSize == period::accrualRowSize && period::headcountSize == period::fundSize);
constexpr RowLayout kCategoriesLayout = RowLayout::run(period::fundSize);
constexpr ColumnOutline kCategories[] = {
    groupOf(0, "По категориям"_cp),
        money8Of(1, "ИТР"_cp),
        money8Of(1, "Служащие"_cp),
        money8Of(1, "Рабочие"_cp),
        money8Of(1, "МОП"_cp),
        money8Of(1, "Сл.Итрнп"_cp),
        money8Of(1, "Раб.Нп"_cp),
        money8Of(1, "Охрана"_cp),
    money8Of(0, "Итого"_cp),
};
static_assert(outlineWellFormed(kCategories) && outlineLiesOn(kCategories, kCategoriesLayout));

constexpr RowLayout kDeductionsLayout = RowLayout::run(kDeductionsSize);
constexpr ColumnOutline kDeductions[] = {
    groupOf(0, "Остаток на начало"_cp),
        money8Of(1, "За раб"_cp),
        money8Of(1, "За пердп"_cp),
    money8Of(0, " Всего  начисленно"_cp),
    groupOf(0, "Удержания"_cp),
        money8Of(1, "Касса"_cp),
        money8Of(1, "Аккредитив"_cp),
        money8Of(1, "П/Налог"_cp),
        money8Of(1, "Исп/Лист"_cp),
        money8Of(1, "Гостстрах"_cp),
        money8Of(1, "Депонент"_cp),
        money8Of(1, "Ссуда"_cp),
        money8Of(1, "П/Перев"_cp),
        money8Of(1, "Погашение"_cp),
        money8Of(1, "Кв/Плата"_cp),
        money8Of(1, "Питание"_cp),
        money8Of(1, "Профсоюз"_cp),
        money8Of(1, "П/Почте"_cp),
    money8Of(0, " Итого  удержано"_cp),
    groupOf(0, "Остаток на конец"_cp),
        money8Of(1, "За раб"_cp),
        money8Of(1, "К выдаче"_cp),
};
static_assert(outlineWellFormed(kDeductions) && outlineLiesOn(kDeductions, kDeductionsLayout));

constexpr RowLayout kSickLeaveLayout = RowLayout::run(period::sickLeaveSize);
constexpr ColumnOutline kSickLeave[] = {
    groupOf(0, " Производственные  травмы"_cp, 2),
        byteOf(1, "Дни"_cp, 5),
        moneyOf(1, "Сумма"_cp, 13, 2),
    groupOf(0, "За счет СоцСтраха"_cp, 2),
        byteOf(1, "Дни"_cp, 5),
        moneyOf(1, "Сумма"_cp, 13, 2),
    groupOf(0, "По берем. и родам"_cp, 2),
        byteOf(1, "Дни"_cp, 5),
        moneyOf(1, "Сумма"_cp, 13, 2),
};
static_assert(outlineWellFormed(kSickLeave) && outlineLiesOn(kSickLeave, kSickLeaveLayout));
// clang-format on

}  // namespace

bool isEmployeeTable(TableKind kind) {
    return kind == TableKind::StaffInfo || kind == TableKind::Timesheet || kind == TableKind::Results;
}

std::string_view tableTitle(TableKind kind) {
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

std::string_view listPaneTitle(TableKind kind) {
    if (isEmployeeTable(kind)) return "Фамилия Имя Отчество"_cp;
    if (kind == TableKind::AccrualSummary) return "Виды начислений по месяцам"_cp;
    return "По месяцам"_cp;
}

std::unique_ptr<HeaderRoot> columnTree(TableKind kind) {
    switch (kind) {
        case TableKind::StaffInfo: return makeRoot(kStaffInfo, kStaffInfoLayout);
        case TableKind::Timesheet: return makeRoot(kTimesheet, kTimesheetLayout);
        case TableKind::Results: return makeRoot(kResults, kResultsLayout);
        case TableKind::PayrollFund:
        case TableKind::AccrualSummary:
        case TableKind::Headcount: return makeRoot(kCategories, kCategoriesLayout);
        case TableKind::Deductions: return makeRoot(kDeductions, kDeductionsLayout);
        case TableKind::SickLeave: return makeRoot(kSickLeave, kSickLeaveLayout);
    }
    return nullptr;
}

core::ShortString accrualRowLabel(int r, int w) {
    int k = r % kAccrualRowsPerPeriod;
    int p = r / kAccrualRowsPerPeriod;
    core::ShortString label;
    if (k == kAccrualRowsPerPeriod - 1) {
        label = periodLabel(p, w);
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

uint8_t* summaryRowAddress(TableKind kind, PeriodTable& t, int r) {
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
      tree_(columnTree(kind)) {}

int TableView::rowCount() const {
    if (isEmployeeTable(kind_)) return file_.count();
    return kind_ == TableKind::AccrualSummary ? periodRows_ * kAccrualRowsPerPeriod : periodRows_;
}

core::ShortString TableView::rowLabel(int r) const {
    if (r < 0 || r >= rowCount()) return {};
    if (isEmployeeTable(kind_)) return file_.at(r)->fullName();
    if (kind_ == TableKind::AccrualSummary) return accrualRowLabel(r, listWidth_);
    return periodLabel(r, listWidth_);
}

uint8_t* TableView::rowAddress(int r) const {
    if (r < 0 || r >= rowCount()) return nullptr;
    switch (kind_) {
        case TableKind::StaffInfo: return file_.at(r)->cardSlice();
        case TableKind::Timesheet: return file_.at(r)->timesheetSlice();
        case TableKind::Results: return file_.at(r)->resultsSlice();
        default: return summaryRowAddress(kind_, file_.periodTable(), r);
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
        line.write(h == titleRow ? CentreText(listPaneTitle(kind_), L - 2) : std::string(inner, ' '));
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
    if (h < H)
        tree_->drawHeaderRow(line, h);
    else if (h >= H + n)
        tree_->drawHeaderRow(line, -1);
    else
        tree_->drawDataRow(line, rowAddress(h - H));
}

std::vector<std::string> TableView::printedLines() const { return linesOfWidth(tableWidth()); }

std::vector<std::string> TableView::textLines() const { return linesOfWidth(listWidth_ + tree_->width()); }

std::vector<std::string> TableView::linesOfWidth(int width) const {
    PrintLine line(static_cast<std::size_t>(width));
    std::vector<std::string> out;
    line.startDrawing();
    line.write(tableTitle(kind_));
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

std::vector<std::string> leafPathTitles(const HeaderRoot& tree) {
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

std::vector<std::string> exportColumnTitles(TableKind kind, const HeaderRoot& tree) {
    std::vector<std::string> titles = leafPathTitles(tree);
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

std::string_view summaryRowKind(TableKind kind, int r) {
    if (isEmployeeTable(kind)) return {};
    if (kind == TableKind::AccrualSummary) {
        const bool total = r % kAccrualRowsPerPeriod == kAccrualRowsPerPeriod - 1;
        const bool quarter = isQuarterPeriod(r / kAccrualRowsPerPeriod);
        if (total) return quarter ? "итого квартала"_cp : "итого месяца"_cp;
        return quarter ? "квартал"_cp : "месяц"_cp;
    }
    return isQuarterPeriod(r) ? "квартал"_cp : "месяц"_cp;
}

}  // namespace payroll
