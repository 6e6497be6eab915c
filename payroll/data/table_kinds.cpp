#include "payroll/data/table_kinds.h"

#include <algorithm>
#include <functional>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "payroll/data/period_table.h"

namespace payroll {

const std::array<std::string_view, 11> accrualKindNames = {
    "Повременно"_cp,       "Совмещ. профес."_cp, "+ За калассность"_cp, "+ За ненормир Р/День"_cp,
    "Высокогорные"_cp,     "Районн. коэфф"_cp,   "Очередной отпуск"_cp, "Доп. заработок"_cp,
    "Итого из ФЗП"_cp,     "Пособ. Соцстрах"_cp, "П/Довольствие"_cp};

namespace {

// Trees are built from their last node backwards; a Column is one node waiting for its next
// sibling, so that a tree can be written down in display order.
using Column = std::function<std::unique_ptr<ColumnNode>(std::unique_ptr<ColumnNode> next)>;

std::unique_ptr<ColumnNode> chain(const std::vector<Column>& columns) {
    std::unique_ptr<ColumnNode> n;
    for (auto it = columns.rbegin(); it != columns.rend(); ++it) n = (*it)(std::move(n));
    return n;
}

Column group(std::string_view title, const std::vector<Column>& children, int titleLines = 1) {
    return [=](std::unique_ptr<ColumnNode> next) { return makeGroup(title, titleLines, chain(children), std::move(next)); };
}
Column money8(std::string_view title) {
    return [=](std::unique_ptr<ColumnNode> next) { return makeMoney8(title, 1, std::move(next)); };
}
Column money(std::string_view title, int width, int decimals) {
    return [=](std::unique_ptr<ColumnNode> next) { return makeMoney(title, width, decimals, 1, std::move(next)); };
}
Column byteCol(std::string_view title, int width) {
    return [=](std::unique_ptr<ColumnNode> next) { return makeByte(title, width, 1, std::move(next)); };
}
Column intCol(std::string_view title) {
    return [=](std::unique_ptr<ColumnNode> next) { return makeInt(title, 1, std::move(next)); };
}
Column longCol(std::string_view title) {
    return [=](std::unique_ptr<ColumnNode> next) { return makeLong(title, 1, std::move(next)); };
}
Column boolCol(std::string_view title) {
    return [=](std::unique_ptr<ColumnNode> next) { return makeBool(title, 1, std::move(next)); };
}
Column choice(std::string_view title, const std::vector<std::string_view>& labels) {
    return [=](std::unique_ptr<ColumnNode> next) {
        std::unique_ptr<ChoiceLabel> list;
        for (auto it = labels.rbegin(); it != labels.rend(); ++it) list = makeLabel(*it, std::move(list));
        return makeChoice(title, 1, std::move(list), std::move(next));
    };
}
std::vector<Column> each(const std::vector<std::string_view>& titles, const std::function<Column(std::string_view)>& kind) {
    std::vector<Column> out;
    for (auto t : titles) out.push_back(kind(t));
    return out;
}

std::unique_ptr<HeaderRoot> staffInfoTree() {
    return makeRoot(chain({
        longCol(" Табельный номер"_cp),
        byteCol("Кат"_cp, 3),
        group("Тариф"_cp, {choice("Тип"_cp, {"Оклад"_cp, "Поврем"_cp}), money8("Начало"_cp), money8("Новое"_cp),
                           byteCol("Чис"_cp, 3)}),
        choice("Премия"_cp, {"Есть"_cp, "Нет"_cp, "Перев"_cp, "Уволен"_cp}),
        group("Исполнительные листы"_cp, each({"Первый"_cp, "Второй"_cp, "Третий"_cp, "Послед"_cp}, money8)),
        group("Надбавки"_cp, {money8("За классность"_cp), money8("За н/н раб день"_cp), money8("За работу с РВ"_cp),
                              money8("За тяжелые ус/т"_cp), money8("За бригадирство"_cp), boolCol("Поле"_cp),
                              boolCol("Пенсия"_cp), money8("Персональная"_cp)}),
    }));
}

std::unique_ptr<HeaderRoot> timesheetTree() {
    auto byte2 = [](std::string_view t) { return byteCol(t, 2); };
    auto byte3 = [](std::string_view t) { return byteCol(t, 3); };
    return makeRoot(chain({
        longCol(" Табельный номер"_cp),
        byteCol("По календарю"_cp, 6),
        group("Отработано"_cp, {group("Повременно"_cp, {byteCol("Дни"_cp, 3), intCol("Часы"_cp)}),
                                byteCol("Сдельно Дни"_cp, 7)}),
        byteCol("Полевое довольствие"_cp, 4),
        group("Дни неявок"_cp, each({"О"_cp, "Е"_cp, "П"_cp, "Б"_cp, "КГ"_cp, "У"_cp, "Н"_cp, "Р"_cp, "Д"_cp, "УД"_cp}, byte2)),
        byteCol("Праздничные часы"_cp, 4),
        byteCol("Проезд вахт"_cp, 4),
        byteCol("Норматив"_cp, 4),
        group("Высокогорные %"_cp, each({"I", "II", "III", "IV"}, byte3)),
        byteCol("Работа c РВ"_cp, 6),
    }));
}

std::unique_ptr<HeaderRoot> resultsTree() {
    std::vector<Column> accruals = each({"Сдельно"_cp, "По врем."_cp, "Дополнит"_cp, "За класс"_cp, "Прочие 1"_cp,
                                         "В/Горные"_cp, "Р/Коэфф"_cp, "Прочие 2"_cp},
                                        money8);
    accruals.push_back(group("СоцСтрах"_cp, {byteCol("Дни"_cp, 3), money8("Сумма"_cp)}));
    accruals.push_back(group("Отпускные"_cp, {byteCol("Дни"_cp, 3), money8("Сумма"_cp)}));
    accruals.push_back(money8("Полевое"_cp));
    accruals.push_back(money("   Всего  начисленно"_cp, 10, 2));
    std::vector<Column> deductions =
        each({"За 1 пол"_cp, "За 2 пол"_cp, "Под/нал"_cp, "Исп/лист"_cp, "Депонент"_cp, "Остальн"_cp}, money8);
    deductions.push_back(money("   Всего  удержано"_cp, 10, 2));
    return makeRoot(chain({
        longCol(" Табельный номер"_cp),
        byteCol("Кат"_cp, 3),
        money8("Оклад"_cp),
        money("Числ"_cp, 4, 1),
        byteCol("Раб"_cp, 3),
        group("Неявки"_cp, {byteCol("Б/С"_cp, 3), byteCol("Л"_cp, 2)}),
        money("Остаток"_cp, 7, 2),
        group("Начисления"_cp, accruals),
        group("Удержания"_cp, deductions),
        money("Остаток"_cp, 7, 2),
    }));
}

std::unique_ptr<HeaderRoot> categoriesTree() {
    return makeRoot(chain({
        group("По категориям"_cp, each({"ИТР"_cp, "Служащие"_cp, "Рабочие"_cp, "МОП"_cp, "Сл.Итрнп"_cp, "Раб.Нп"_cp,
                                        "Охрана"_cp},
                                       money8)),
        money8("Итого"_cp),
    }));
}

std::unique_ptr<HeaderRoot> deductionsTree() {
    return makeRoot(chain({
        group("Остаток на начало"_cp, {money8("За раб"_cp), money8("За пердп"_cp)}),
        money8(" Всего  начисленно"_cp),
        group("Удержания"_cp, each({"Касса"_cp, "Аккредитив"_cp, "П/Налог"_cp, "Исп/Лист"_cp, "Гостстрах"_cp,
                                    "Депонент"_cp, "Ссуда"_cp, "П/Перев"_cp, "Погашение"_cp, "Кв/Плата"_cp,
                                    "Питание"_cp, "Профсоюз"_cp, "П/Почте"_cp},
                                   money8)),
        money8(" Итого  удержано"_cp),
        group("Остаток на конец"_cp, {money8("За раб"_cp), money8("К выдаче"_cp)}),
    }));
}

std::unique_ptr<HeaderRoot> sickLeaveTree() {
    auto pair = [](std::string_view title) {
        return group(title, {byteCol("Дни"_cp, 5), money("Сумма"_cp, 13, 2)}, 2);
    };
    return makeRoot(chain({
        pair(" Производственные  травмы"_cp),
        pair("За счет СоцСтраха"_cp),
        pair("По берем. и родам"_cp),
    }));
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): each std::function frees its own lambda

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
        case TableKind::StaffInfo: return staffInfoTree();
        case TableKind::Timesheet: return timesheetTree();
        case TableKind::Results: return resultsTree();
        case TableKind::PayrollFund:
        case TableKind::AccrualSummary:
        case TableKind::Headcount: return categoriesTree();
        case TableKind::Deductions: return deductionsTree();
        case TableKind::SickLeave: return sickLeaveTree();
    }
    return nullptr;
}

ShortString accrualRowLabel(int r, int w) {
    int k = r % kAccrualRowsPerPeriod;
    int p = r / kAccrualRowsPerPeriod;
    ShortString label;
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

ShortString TableView::rowLabel(int r) const {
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
        ShortString s(t);
        TrimBlanks(s);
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
