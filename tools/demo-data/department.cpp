/*
 * Turns the demo text into numbers and stored bytes, derives the year's period figures from them
 * and puts both into a new employee database. parseDepartment splits the source lines into
 * employee and month blocks, and a rule table for each kind of block finds the handler that stores
 * a value or returns the reason for refusing it. writeDepartment runs on that result:
 * buildPeriodTable must succeed before the database is created, then each employee is hired,
 * filled in and computed, and one save ends the run. Month figures pass through StoredValue before
 * they are added up, so that totals are taken over the values as stored.
 */
#include "tools/demo-data/department.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "core/cp866.h"
#include "payroll/data/computation.h"
#include "payroll/data/employee_file.h"

namespace demo {

namespace {

using payroll::EmployeeRecord;
namespace st = payroll::stored;

// A key of a block and what its value does. The handler returns an empty text on success,
// otherwise why the value was refused.
template <typename Target>
struct KeyRule {
    // Compared with the key of a source line as a whole, case and spaces included.
    std::string_view key;
    // Writes straight into the target. Some handlers store part of a list before a later item is
    // refused, so a target is usable only when the text comes back empty.
    std::function<std::string(Target&, std::string_view)> apply;
};

// Gives the reason alone; parseDepartment adds the path and the line number.
std::string badValue(std::string_view what) { return "ожидается " + std::string(what); }

// The range is tested before the cast, which would otherwise wrap: 256 would be stored as 0.
std::optional<uint8_t> parseByte(std::string_view text) {
    auto v = parseWhole(text);
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    return static_cast<uint8_t>(*v);
}

// A money amount or a rate as the card holds it: a Real6 of a number not below zero.
std::optional<Real6> parseAmount(std::string_view text) {
    // Zero passes, so a line may state an amount of 0 openly.
    auto v = parseReal(text);
    if (!v || v->value() < 0) return std::nullopt;
    return v;
}

// ---- employees ----

std::string setByteField(EmployeeRecord& r, std::size_t off, std::string_view v) {
    // The offset counts from the start of the record's stored bytes. A refused value leaves the
    // byte as it was.
    auto b = parseByte(v);
    if (!b) return badValue("число от 0 до 255");
    r.setStoredByte(off, *b);
    return {};
}

// As setByteField, but the value takes the six bytes of a Real6 from the offset on.
std::string setRealField(EmployeeRecord& r, std::size_t off, std::string_view v) {
    auto x = parseAmount(v);
    if (!x) return badValue("неотрицательное число");
    r.setStoredReal(off, *x);
    return {};
}

// The test below asks whether the word was understood, not what it answered: "нет" is a valid
// value and stores 0.
std::string setYesNoField(EmployeeRecord& r, std::size_t off, std::string_view v) {
    auto b = parseYesNo(v);
    if (!b) return badValue("\"да\" или \"нет\"");
    r.setStoredByte(off, *b ? 1 : 0);
    return {};
}

// The choice codes of the card, in code order.
constexpr std::array<std::string_view, 2> kTariffNames = {"Оклад"_cp, "Поврем"_cp};
// The position is the byte that gets stored, from "Есть" as 0 to "Уволен" as 3, so reordering the
// list changes the meaning of the data.
constexpr std::array<std::string_view, 4> kBonusNames = {"Есть"_cp, "Нет"_cp, "Перев"_cp, "Уволен"_cp};
// Here the position picks the day counter: "О" is the byte at st::absenceDays, "Б" the one 3 bytes
// further, "УД" the last at 9.
constexpr std::array<std::string_view, 10> kAbsenceCodes = {"О"_cp, "Е"_cp, "П"_cp, "Б"_cp, "КГ"_cp,
                                                            "У"_cp, "Н"_cp, "Р"_cp, "Д"_cp, "УД"_cp};

// Exact match only; the position found is the stored code, for instance 1 for "Поврем". Callers
// must test for -1 before they cast the result to an unsigned type.
template <std::size_t N>
int indexOf(const std::array<std::string_view, N>& names, std::string_view word) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == word) return static_cast<int>(i);
    return -1;
}

// The table is built on the first call and shared afterwards. Its handlers write at the st::
// offsets of the record, so the record holds the finished bytes as soon as a line is accepted. A
// new card key needs only a new row here.
const std::vector<KeyRule<EmployeeRecord>>& employeeRules() {
    using R = EmployeeRecord;
    static const std::vector<KeyRule<R>> rules = {
        {"категория"_cp, [](R& r, std::string_view v) { return setByteField(r, st::category, v); }},
        {"тариф"_cp,
         [](R& r, std::string_view v) -> std::string {
             // The word count is tested before each index, so a short line ends in the refusal
             // below and not in a read past the list. "Оклад 12000" gives kind 0 and rate 12000.
             auto w = splitWords(v);
             int kind = w.size() == 2 ? indexOf(kTariffNames, w[0]) : -1;
             auto rate = w.size() == 2 ? parseAmount(w[1]) : std::nullopt;
             // Both halves are checked before either is stored, so kind and rate change together.
             if (kind < 0 || !rate) return badValue("\"Оклад\" или \"Поврем\" и ставку за единицу");
             r.setStoredByte(st::tariffKind, static_cast<uint8_t>(kind));
             r.setStoredReal(st::rateStart, *rate);
             return {};
         }},
        {"новая ставка"_cp,
         [](R& r, std::string_view v) -> std::string {
             auto w = splitWords(v);
             auto rate = w.size() == 3 ? parseAmount(w[0]) : std::nullopt;
             auto day = w.size() == 3 ? parseByte(w[2]) : std::nullopt;
             // The order of the tests matters: with a word count other than three there is no
             // rate, and w[1] is not read. "150 с 16" stores 150 as the new rate and 16 as the
             // day.
             if (!rate || w[1] != "с"_cp || !day) return badValue("ставку, \"с\" и число изменения");
             r.setStoredReal(st::rateNew, *rate);
             r.setStoredByte(st::rateChangeDay, *day);
             return {};
         }},
        {"премия"_cp,
         [](R& r, std::string_view v) -> std::string {
             // The value is matched whole, without splitting, so a second word makes it unknown.
             int k = indexOf(kBonusNames, v);
             if (k < 0) return badValue("\"Есть\", \"Нет\", \"Перев\" или \"Уволен\"");
             r.setStoredByte(st::bonusState, static_cast<uint8_t>(k));
             return {};
         }},
        {"исполнительные листы"_cp,
         [](R& r, std::string_view v) -> std::string {
             auto w = splitWords(v);
             // One to four sums are taken; places without a sum keep what the record already
             // holds.
             if (w.empty() || w.size() > 4) return badValue("от одной до четырех сумм");
             for (std::size_t i = 0; i < w.size(); ++i) {
                 auto x = parseAmount(w[i]);
                 if (!x) return badValue("суммы листов");
                 // A Real6 is six bytes long, so the third sum lands 12 bytes after the first.
                 r.setStoredReal(st::writs + 6 * i, *x);
             }
             return {};
         }},
        {"за классность"_cp, [](R& r, std::string_view v) { return setRealField(r, st::allowClass, v); }},
        {"за н/н раб день"_cp, [](R& r, std::string_view v) { return setRealField(r, st::allowIrregularDay, v); }},
        {"за работу с РВ"_cp, [](R& r, std::string_view v) { return setRealField(r, st::allowRadioactive, v); }},
        {"за тяжелые условия"_cp,
         [](R& r, std::string_view v) { return setRealField(r, st::allowHardConditions, v); }},
        {"за бригадирство"_cp, [](R& r, std::string_view v) { return setRealField(r, st::allowForeman, v); }},
        {"поле"_cp, [](R& r, std::string_view v) { return setYesNoField(r, st::fieldWork, v); }},
        {"пенсия"_cp, [](R& r, std::string_view v) { return setYesNoField(r, st::pensioner, v); }},
        {"персональная"_cp, [](R& r, std::string_view v) { return setRealField(r, st::personalAllowance, v); }},
        {"по календарю"_cp, [](R& r, std::string_view v) { return setByteField(r, st::calendarDays, v); }},
        {"отработано повременно"_cp,
         [](R& r, std::string_view v) -> std::string {
             auto w = splitWords(v);
             auto days = w.size() == 2 ? parseByte(w[0]) : std::nullopt;
             auto hours = w.size() == 2 ? parseWhole(w[1]) : std::nullopt;
             // The hours go into a signed 16-bit field, whose largest value is 32767; the days
             // have to fit a byte.
             if (!days || !hours || *hours < 0 || *hours > 32767) return badValue("дни и часы");
             r.setStoredByte(st::timeDays, *days);
             r.setStoredI16(st::timeHours, static_cast<int16_t>(*hours));
             return {};
         }},
        {"отработано сдельно"_cp, [](R& r, std::string_view v) { return setByteField(r, st::pieceDays, v); }},
        {"полевое довольствие"_cp,
         [](R& r, std::string_view v) { return setByteField(r, st::fieldAllowanceDays, v); }},
        {"неявки"_cp,
         [](R& r, std::string_view v) -> std::string {
             auto w = splitWords(v);
             // "Б 5 О 14" stores 5 in the counter of "Б" and 14 in that of "О". Order is free, and
             // a code given twice on the line keeps the later number.
             if (w.empty() || w.size() % 2 != 0) return badValue("пары: код неявки и число дней");
             for (std::size_t i = 0; i < w.size(); i += 2) {
                 int code = indexOf(kAbsenceCodes, w[i]);
                 auto days = parseByte(w[i + 1]);
                 // Has to come before the store: a code of -1 would turn into a huge offset.
                 if (code < 0) return "неизвестный код неявки \"" + shown(w[i]) + "\"";
                 if (!days) return badValue("число дней неявки");
                 r.setStoredByte(st::absenceDays + static_cast<std::size_t>(code), *days);
             }
             return {};
         }},
        {"праздничные часы"_cp, [](R& r, std::string_view v) { return setByteField(r, st::holidayHours, v); }},
        {"проезд вахт"_cp, [](R& r, std::string_view v) { return setByteField(r, st::shiftTravelDays, v); }},
        {"норматив"_cp, [](R& r, std::string_view v) { return setByteField(r, st::normDays, v); }},
        {"высокогорные"_cp,
         [](R& r, std::string_view v) -> std::string {
             auto w = splitWords(v);
             // Unlike the writs, all four figures are required, so a step without a percentage is
             // written as 0.
             if (w.size() != 4) return badValue("четыре процента, по ступеням I-IV");
             for (std::size_t i = 0; i < 4; ++i) {
                 auto b = parseByte(w[i]);
                 if (!b) return badValue("проценты от 0 до 255");
                 r.setStoredByte(st::highAltitudePct + i, *b);
             }
             return {};
         }},
        {"работа с РВ"_cp, [](R& r, std::string_view v) { return setByteField(r, st::radioactiveWorkDays, v); }},
    };
    return rules;
}

// ---- months ----

std::string setCategoryRow(std::array<long double, kCategories>& row, std::string_view v) {
    // Fills one row by position, so the seven numbers must stand in the order the message lists.
    // The total is not entered; Row8 works it out later.
    auto w = splitWords(v);
    if (w.size() != kCategories) return badValue("семь чисел: ИТР, Служащие, Рабочие, МОП, Сл.Итрнп, Раб.Нп, Охрана");
    for (std::size_t i = 0; i < w.size(); ++i) {
        auto x = parseAmount(w[i]);
        if (!x) return badValue("неотрицательные числа");
        row[i] = x->value();
    }
    return {};
}

// For figures kept as one sum with no split by category. The variable is left alone when the text
// is refused.
std::string setMoney(long double& to, std::string_view v) {
    auto x = parseAmount(v);
    if (!x) return badValue("неотрицательную сумму");
    to = x->value();
    return {};
}

// The group is 0, 1 or 2, fixed by the rule that calls this. Days are held to a byte here, and
// buildPeriodTable later compares the three amounts together with the benefits row.
std::string setSickLine(MonthSource& m, int group, std::string_view v) {
    auto w = splitWords(v);
    auto days = w.size() == 2 ? parseByte(w[0]) : std::nullopt;
    auto amount = w.size() == 2 ? parseAmount(w[1]) : std::nullopt;
    if (!days || !amount) return badValue("число дней и сумму");
    m.sickDays[static_cast<std::size_t>(group)] = *days;
    m.sickAmount[static_cast<std::size_t>(group)] = amount->value();
    return {};
}

// Accrual kinds by their source keys, in kind order; "Итого из ФЗП" (kind 8) has none.
constexpr std::array<std::string_view, kAccrualKinds> kAccrualKeys = {
    "повременно"_cp,          "совмещение профессий"_cp, "за классность"_cp,
    "за ненормированный день"_cp, "высокогорные"_cp,     "районный коэффициент"_cp,
    "очередной отпуск"_cp,    "дополнительный заработок"_cp, {},
    "пособия соцстраха"_cp,   "полевое довольствие"_cp};

// Deductions by their source keys, in the order of the deductions table; "Касса" has none.
constexpr std::array<std::string_view, kDeductionKinds> kDeductionKeys = {
    std::string_view{},      "аккредитив"_cp, "подоходный налог"_cp, "исполнительные листы"_cp,
    "госстрах"_cp,           "депонент"_cp,   "ссуда"_cp,            "переводы"_cp,
    "погашение ссуды"_cp,    "квартплата"_cp, "питание"_cp,          "профсоюз"_cp,
    "по почте"_cp};

// A table apart from employeeRules, because some keys, such as "за классность" and "исполнительные
// листы", occur in both kinds of block with different values: one sum for an employee, seven
// numbers or a month's sum here.
const std::vector<KeyRule<MonthSource>>& monthRules() {
    using M = MonthSource;
    static const std::vector<KeyRule<M>> rules = [] {
        // The keys with a field of their own are listed by hand; the accruals and deductions
        // follow from their key arrays.
        std::vector<KeyRule<M>> r = {
            {"численность"_cp, [](M& m, std::string_view v) { return setCategoryRow(m.headcount, v); }},
            {"остаток на начало"_cp, [](M& m, std::string_view v) { return setMoney(m.balanceStart, v); }},
            {"остаток за прошлые периоды"_cp,
             [](M& m, std::string_view v) { return setMoney(m.balancePrevious, v); }},
            {"больничные травмы"_cp, [](M& m, std::string_view v) { return setSickLine(m, 0, v); }},
            {"больничные соцстрах"_cp, [](M& m, std::string_view v) { return setSickLine(m, 1, v); }},
            {"больничные роды"_cp, [](M& m, std::string_view v) { return setSickLine(m, 2, v); }},
        };
        // The index is captured by value because the handler outlives the loop. An empty key gets
        // no rule, so the derived kind 8 cannot be set from the source.
        for (std::size_t k = 0; k < kAccrualKeys.size(); ++k)
            if (!kAccrualKeys[k].empty())
                r.push_back({kAccrualKeys[k], [k](M& m, std::string_view v) { return setCategoryRow(m.accruals[k], v); }});
        // A deduction is a single sum, not a row by category. Index 0 has no key and is skipped,
        // since the cash figure is computed in buildPeriodTable.
        for (std::size_t k = 0; k < kDeductionKeys.size(); ++k)
            if (!kDeductionKeys[k].empty())
                r.push_back({kDeductionKeys[k], [k](M& m, std::string_view v) { return setMoney(m.deductions[k], v); }});
        return r;
    }();
    return rules;
}

// Takes the first rule whose key matches. An unknown key is an error and not ignored, so a
// misspelt key cannot silently leave a figure at zero.
template <typename Target>
std::string applyRule(const std::vector<KeyRule<Target>>& rules, Target& target, const SourceLine& line) {
    for (const auto& rule : rules)
        if (rule.key == line.key) return rule.apply(target, line.value);
    return "неизвестный ключ \"" + shown(line.key) + "\"";
}

// Equal to within half of a hundredth, which absorbs the rounding of sums: 100.004 matches 100,
// 100.01 does not.
bool near(long double a, long double b) { return std::fabs(a - b) < 0.005L; }

}  // namespace

// Works as a small state machine: a "сотрудник" or "месяц" line opens a block, the lines after it
// belong to that block, and the next such line or the end of the text closes and checks it. It
// stops at the first error, and `out` may then be partly filled.
bool parseDepartment(const std::string& path, DepartmentSource& out, SourceError& error) {
    std::vector<SourceLine> lines;
    if (!readSource(path, lines, error)) return false;
    // Cleared only after the text could be read, so an unreadable source leaves the caller's data
    // as it was.
    out = {};
    enum class Block { None, Employee, Month } block = Block::None;
    // Serves two checks: a repeated key is refused at once, and a missing required key is noticed
    // when the block closes.
    std::set<std::string> seen;  // keys of the current block
    int monthsRead = 0;
    std::set<std::string> names;

    // Returns false so that a caller can record the error and leave in one statement.
    auto fail = [&](int line, std::string message) {
        error = {path, line, std::move(message)};
        return false;
    };
    // True when no employee block is open, so it can be called at every block boundary. A missing
    // key is reported at the line where the block began.
    auto closeEmployee = [&]() -> bool {
        if (block != Block::Employee) return true;
        EmployeeSource& e = out.employees.back();
        for (std::string_view must : {"категория"_cp, "тариф"_cp, "по календарю"_cp})
            if (!seen.count(std::string(must)))
                return fail(e.line, "у сотрудника нет строки \"" + shown(must) + "\"");
        // Without a change of rate the whole month is at the one rate.
        if (!seen.count(std::string("новая ставка"_cp))) {
            // The start rate is certain to be set here, because "тариф" was required just above.
            // With a tariff of 12000 and no "новая ставка" line, both rates become 12000 and the
            // change day 0.
            e.record.setStoredReal(st::rateNew, Real6::fromBytes(e.record.storedBytes() + st::rateStart));
            e.record.setStoredByte(st::rateChangeDay, 0);
        }
        return true;
    };
    auto closeMonth = [&]() -> bool {
        if (block != Block::Month) return true;
        // monthsRead counts the months opened so far, so the open one sits at the count less one.
        // It is at least 1 whenever a month block is open.
        const MonthSource& m = out.months[static_cast<std::size_t>(monthsRead - 1)];
        // Only these two lines are required; other figures left out of a month stay at zero.
        // "Повременно" matters beyond its own row, since it also supplies the closing balance.
        if (!seen.count(std::string("численность"_cp)) || !seen.count(std::string("повременно"_cp)))
            return fail(m.line, "у месяца нет строки \"численность\" или \"повременно\"");
        return true;
    };

    for (const SourceLine& line : lines) {
        if (line.section) return fail(line.number, "ожидается \"ключ = значение\"");
        if (line.key == "сотрудник"_cp || line.key == "месяц"_cp) {
            // At most one of the two has a block to check. Both must run before `seen` is cleared,
            // as they read the keys of the block that is ending.
            if (!closeEmployee() || !closeMonth()) return false;
            seen.clear();
        }
        if (line.key == "сотрудник"_cp) {
            if (monthsRead > 0) return fail(line.number, "сотрудники идут до месяцев");
            if (splitWords(line.value).size() != 3)
                return fail(line.number, "ожидается \"Фамилия Имя Отчество\"");
            // Counts bytes, which equal characters here because the text is cp866.
            if (line.value.size() > payroll::kFullNameMax)
                return fail(line.number, "имя длиннее 50 знаков");
            // Names are compared byte for byte, so a difference in case or spacing makes another
            // person.
            if (!names.insert(line.value).second) return fail(line.number, "этот сотрудник уже есть");
            out.employees.push_back({line.number, line.value, {}});
            block = Block::Employee;
            continue;
        }
        if (line.key == "месяц"_cp) {
            // Also guards the lookup below, which would run past the twelve names on a thirteenth
            // month.
            if (monthsRead == 12) return fail(line.number, "месяцев больше двенадцати");
            // Months must follow the calendar without gaps: once three are read, only the fourth
            // name is accepted.
            if (line.value != MonthNames[static_cast<std::size_t>(monthsRead)])
                return fail(line.number, "ожидается месяц \"" + shown(MonthNames[static_cast<std::size_t>(monthsRead)]) + "\"");
            // The count goes up after the index is taken: the first month fills place 0 and leaves
            // the count at 1.
            out.months[static_cast<std::size_t>(monthsRead++)].line = line.number;
            block = Block::Month;
            continue;
        }
        if (block == Block::None) return fail(line.number, "строка вне блока \"сотрудник\" или \"месяц\"");
        // Done before the rule runs, so a second value never overwrites the first.
        if (!seen.insert(line.key).second) return fail(line.number, "ключ \"" + shown(line.key) + "\" повторен");
        std::string why;
        if (block == Block::Employee) {
            why = applyRule(employeeRules(), out.employees.back().record, line);
        } else {
            MonthSource& m = out.months[static_cast<std::size_t>(monthsRead - 1)];
            // Caught here because the rule itself would accept the line in any month, while
            // buildPeriodTable reads this field from the first month alone.
            if (line.key == "остаток на начало"_cp && monthsRead != 1)
                why = "остаток на начало дается только для января: дальше он переносится";
            else
                why = applyRule(monthRules(), m, line);
        }
        if (!why.empty()) return fail(line.number, why);
    }
    // The last block has no heading after it, so it is checked here.
    if (!closeEmployee() || !closeMonth()) return false;
    if (out.employees.empty()) return fail(0, "нет ни одного сотрудника");
    if (monthsRead != 12) return fail(0, "нужны все двенадцать месяцев");
    return true;
}

namespace {

// One summary row: seven categories and their total.
struct Row8 {
    // Places 0 to 6 are the categories in source order, place 7 is the total.
    std::array<long double, 8> v{};
    // Adds up the categories after StoredValue has been applied to each, so the total agrees with
    // the seven figures beside it. The row is zeroed first because the total accumulates in place
    // 7.
    void setCategories(const std::array<long double, kCategories>& c) {
        v.fill(0);
        for (int i = 0; i < kCategories; ++i) {
            v[static_cast<std::size_t>(i)] = StoredValue(c[static_cast<std::size_t>(i)]);
            v[7] += v[static_cast<std::size_t>(i)];
        }
        v[7] = StoredValue(v[7]);
    }
};

// The figures of one period, as they go into its block.
struct PeriodFigures {
    // Starts at zero throughout, which lets the quarter loop use a fresh one as its accumulator.
    // Accrual rows 0 to 10 are the kinds, row 11 is the period's total.
    Row8 fund, headcount;
    std::array<Row8, payroll::kAccrualRowsPerPeriod> accruals;
    // Laid out as start, previous periods and accrued at 0 to 2, the thirteen deductions at 3 to
    // 15, then total, closing balance and figure to pay at 16 to 18.
    std::array<long double, 19> deductions{};
    std::array<int, 3> sickDays{};
    std::array<long double, 3> sickAmount{};
};

// Packs the numbers without gaps, six bytes each: a row of eight takes 48 bytes, which the caller
// must have room for.
void putReals(uint8_t* at, const long double* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Real6::saturate(v[i]).toBytes(at + 6 * i);
}

// Used for months and quarters alike; the caller picks the block and makes sure that the day
// counts fit a byte.
void storePeriod(const PeriodFigures& f, uint8_t* block) {
    putReals(block + payroll::period::fund, f.fund.v.data(), 8);
    // The deductions first: their last two figures lie under "Повременно" and must agree with it.
    putReals(block + payroll::period::deductions, f.deductions.data(), f.deductions.size());
    // Row 0 goes over deduction figures 17 and 18 with equal values: buildPeriodTable copies them
    // from this row for a month, and for a quarter both sides are the same sums.
    for (std::size_t k = 0; k < f.accruals.size(); ++k)
        putReals(block + payroll::period::accruals + payroll::period::accrualRowSize * k, f.accruals[k].v.data(), 8);
    putReals(block + payroll::period::headcount, f.headcount.v.data(), 8);
    for (std::size_t g = 0; g < 3; ++g) {
        // A sick-leave entry is seven bytes: one for the days, then six for the amount.
        uint8_t* at = block + payroll::period::sickLeave + 7 * g;
        at[0] = static_cast<uint8_t>(f.sickDays[g]);
        Real6::saturate(f.sickAmount[g]).toBytes(at + 1);
    }
}

// Deduction figure positions in the deductions table.
enum : std::size_t { dStart = 0, dPrevious = 1, dAccrued = 2, dFirst = 3, dTotal = 16, dEnd = 17, dToPay = 18 };

}  // namespace

// Works out all twelve months in memory, storing each as it goes, and then adds them into
// quarters. The caller must have put the source path into `error`, as only the line and the
// message are set here. After a failure the table may be partly filled.
bool buildPeriodTable(const DepartmentSource& source, payroll::PeriodTable& table, SourceError& error) {
    table.bytes.fill(0);
    std::array<PeriodFigures, 12> months{};
    // Holds the closing balance of the month before; only the opening figure of the year comes
    // from the source.
    long double balance = StoredValue(source.months[0].balanceStart);
    for (std::size_t m = 0; m < 12; ++m) {
        const MonthSource& in = source.months[m];
        PeriodFigures& f = months[m];
        f.headcount.setCategories(in.headcount);
        std::array<long double, kCategories> fund{}, total{};
        for (std::size_t k = 0; k < kAccrualKinds; ++k) {
            // Row 8 is the sum of other rows and is filled after the loop.
            if (k == kFundKind) continue;
            f.accruals[k].setCategories(in.accruals[k]);
            for (std::size_t c = 0; c < kCategories; ++c) {
                // Kinds 0 to 7 make up the fund, 9 and 10 go to the total alone. With 100 in kind
                // 0, 20 in kind 1 and 5 in kind 9, the fund is 120 and the total 125.
                if (k < kFundKind) fund[c] += f.accruals[k].v[c];
                else total[c] += f.accruals[k].v[c];
            }
        }
        f.accruals[kFundKind].setCategories(fund);
        // The fund joins the total only now, once its row has been through setCategories.
        for (std::size_t c = 0; c < kCategories; ++c) total[c] += f.accruals[kFundKind].v[c];
        f.accruals[11].setCategories(total);
        f.fund = f.accruals[kFundKind];

        auto& d = f.deductions;
        d[dStart] = balance;
        d[dPrevious] = StoredValue(in.balancePrevious);
        d[dAccrued] = f.accruals[11].v[7];
        // The closing balance is not computed but read from "Повременно"; the cash figure below is
        // then chosen to make the row agree with it.
        d[dEnd] = f.accruals[0].v[0];
        d[dToPay] = f.accruals[0].v[1];
        long double others = 0;
        // The assignment is done first, so what is added is the stored value and not the raw one.
        // Index 0, the cash, is left out because it depends on this sum.
        for (std::size_t k = 1; k < kDeductionKinds; ++k) others += d[dFirst + k] = StoredValue(in.deductions[k]);
        // With a start of 100, nothing from earlier periods, 1000 accrued, 150 of other deductions
        // and a closing balance of 120, the cash is 830. The total deducted is then 980, and 100 +
        // 1000 - 980 gives 120 again.
        long double cash = StoredValue(d[dStart] + d[dPrevious] + d[dAccrued] - others - d[dEnd]);
        // Exactly zero is allowed: a month may pay out nothing in cash.
        if (cash < 0) {
            error = {error.file, in.line, "удержания месяца больше начисленного: кассе нечего выдать"};
            return false;
        }
        d[dFirst + kCashDeduction] = cash;
        d[dTotal] = StoredValue(others + cash);
        balance = d[dEnd];

        long double sick = 0;
        for (std::size_t g = 0; g < 3; ++g) {
            f.sickDays[g] = in.sickDays[g];
            f.sickAmount[g] = StoredValue(in.sickAmount[g]);
            sick += f.sickAmount[g];
        }
        // The same benefits are entered twice, by kind of sick leave and by staff category, and
        // the two totals must meet. A month with neither passes as zero against zero.
        if (!near(sick, f.accruals[9].v[7])) {
            error = {error.file, in.line, "сумма больничных не равна итогу пособий соцстраха"};
            return false;
        }
        // Each quarter takes a fourth block after its three months, so months skip one place per
        // finished quarter: January goes to 0, March to 2, April to 4, December to 14.
        storePeriod(f, table.block(static_cast<int>(m + m / 3)));
    }

    for (std::size_t q = 0; q < 4; ++q) {
        PeriodFigures sum{};
        for (std::size_t i = 0; i < 3; ++i) {
            const PeriodFigures& f = months[3 * q + i];
            for (std::size_t c = 0; c < 8; ++c) {
                sum.fund.v[c] += f.fund.v[c];
                // Dividing each month by three builds the mean as the loop runs: 10, 11 and 12
                // people give 11.
                sum.headcount.v[c] += f.headcount.v[c] / 3;
                for (std::size_t k = 0; k < sum.accruals.size(); ++k) sum.accruals[k].v[c] += f.accruals[k].v[c];
            }
            for (std::size_t k = 0; k < sum.deductions.size(); ++k) sum.deductions[k] += f.deductions[k];
            for (std::size_t g = 0; g < 3; ++g) {
                sum.sickDays[g] += f.sickDays[g];
                sum.sickAmount[g] += f.sickAmount[g];
            }
        }
        // The sum is stored in one byte, which three valid months can exceed: 90 days in each make
        // 270. The error points at the quarter's first month.
        for (std::size_t g = 0; g < 3; ++g)
            if (sum.sickDays[g] > 255) {
                error = {error.file, source.months[3 * q].line, "больничных дней за квартал больше 255"};
                return false;
            }
        // The quarters fill the places the months left free: 3, 7, 11 and 15.
        storePeriod(sum, table.block(static_cast<int>(4 * q + 3)));
    }
    return true;
}

// The filler bytes of a new database (which readers ignore) are drawn at random unless a seed
// is given; a fixed one makes every demo file the same as the last.
static constexpr uint32_t kDemoFillerSeed = 20251231u;

// Any failure ends the work at once with a message and returns false; after one, main removes the
// target file.
bool writeDepartment(const DepartmentSource& source, const std::string& sourcePath, const std::string& target,
                     std::string& message) {
    // The figures first, so that a month that cannot balance leaves no file behind.
    SourceError error{sourcePath, 0, {}};
    payroll::PeriodTable periods;
    if (!buildPeriodTable(source, periods, error)) {
        message = error.text();
        return false;
    }
    auto file = payroll::EmployeeFile::create(target, kDemoFillerSeed);
    if (file->status() != payroll::stOk) {
        message = target + ": не могу создать базу (" + std::string(std::strerror(file->errorInfo())) + ")";
        return false;
    }
    for (const EmployeeSource& e : source.employees) {
        // Hiring sets the name and personnel number in the database's own record; the index it
        // returns is the way to that record.
        payroll::HireResult hired = payroll::hireByName(*file, e.name);
        if (hired.outcome != payroll::HireResult::Hired) {
            message = sourcePath + ":" + std::to_string(e.line) + ": сотрудника нельзя принять";
            return false;
        }
        EmployeeRecord& r = *file->at(hired.index);
        // Everything typed after hiring: the card past its personnel number, and the timesheet.
        const std::size_t cardRest = st::personnelNo + 4;
        // Copies from just past the personnel number to the end of the card. Starting earlier
        // would replace the number given on hiring with that of the parsed record, which was never
        // hired.
        std::memcpy(r.storedBytes() + cardRest, e.record.storedBytes() + cardRest, st::card + st::cardSize - cardRest);
        std::memcpy(r.timesheetSlice(), e.record.timesheetSlice(), st::timesheetSize);
        // Must follow the copies, since the parsed timesheet comes from a record without a number
        // of its own; the hired record's number is set again from its card.
        r.setStoredI32(st::sheetPersonnelNo, r.personnelNo());
        // Comes last for each employee, because it works on the rates and days just copied in.
        if (!payroll::computeEmployee(r)) {
            message = sourcePath + ":" + std::to_string(e.line) + ": тариф сотрудника вне пределов";
            return false;
        }
    }
    // Set before the single save, so that the employees and the summary figures go out together.
    file->periodTable() = periods;
    file->save();
    // The outcome of the save is read from the status, so this test has to stand between saving
    // and closing.
    if (file->status() != payroll::stOk) {
        message = target + ": ошибка записи базы (" + std::string(std::strerror(file->errorInfo())) + ")";
        return false;
    }
    file->close();
    return true;
}

}  // namespace demo
