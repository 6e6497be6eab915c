/*
 * Turns a text description of a department into a payroll data file, in two stages. Parsing walks
 * the source lines in order and fills a DepartmentSource: card lines go straight into stored bytes
 * of an employee's record, month lines are kept as values to type later. Building hires the
 * employees, copies their cards over, then goes month by month, typing and computing each employee
 * before the file is closed for that month. Refusals travel upward as text: a setter returns an
 * empty string for success, the parser adds the line number, and the writer turns the error into a
 * message and removes the file.
 */
#include "tools/demo-data/department.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>

#include "core/cp866.h"
#include "payroll/data/computation.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/monthclose.h"

namespace demo {

namespace {

using payroll::EmployeeRecord;
namespace st = payroll::stored;

// A key of a block and what its value does. The handler returns an empty text on success,
// otherwise why the value was refused.
template <typename Target>
struct KeyRule {
    // A view owns no text, so whatever it points at must outlive the rule; the table below uses
    // literals.
    std::string_view key;
    std::function<std::string(Target&, std::string_view)> apply;
};

// The result is never empty, so returning it from a handler always counts as a refusal.
std::string BadValue(std::string_view what) { return "ожидается " + std::string(what); }

// The range is tested before the cast, since narrowing would otherwise wrap: 256 would be stored
// as 0.
std::optional<uint8_t> ParseByte(std::string_view text) {
    auto v = ParseWhole(text);
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    return static_cast<uint8_t>(*v);
}

// A money amount or a rate as the card holds it: a Real6 of a number not below zero.
std::optional<core::Real6> ParseAmount(std::string_view text) {
    // The sign is tested on the numeric value, but the parsed Real6 itself is handed back, so the
    // stored figure takes no second conversion.
    auto v = ParseReal(text);
    if (!v || v->value() < 0) return std::nullopt;
    return v;
}

// ---- employees ----

std::string SetByteField(EmployeeRecord& r, std::size_t off, std::string_view v) {
    // The value is parsed before the record is touched, so a refused one leaves the byte as it
    // was. The two setters that follow keep the same order.
    auto b = ParseByte(v);
    if (!b) return BadValue("число от 0 до 255");
    r.setStoredByte(off, *b);
    return {};
}

std::string SetRealField(EmployeeRecord& r, std::size_t off, std::string_view v) {
    auto x = ParseAmount(v);
    if (!x) return BadValue("неотрицательное число");
    r.setStoredReal(off, *x);
    return {};
}

// Stores the answer as 1 or 0 in a single byte.
std::string SetYesNoField(EmployeeRecord& r, std::size_t off, std::string_view v) {
    auto b = ParseYesNo(v);
    if (!b) return BadValue("\"да\" или \"нет\"");
    r.setStoredByte(off, *b ? 1 : 0);
    return {};
}

// The choice codes of the card, in code order.
constexpr std::array<std::string_view, 2> kTariffNames = {"Оклад"_cp, "Поврем"_cp};
// The position in the array is the byte that gets stored, so "Перев" is written as 2. Reordering
// or inserting names would change what the written records mean.
constexpr std::array<std::string_view, 4> kBonusNames = {"Есть"_cp, "Нет"_cp, "Перев"_cp, "Уволен"_cp};
// The position here is an offset, not a stored value: "КГ" is at 4, so its days go to the byte at
// absenceDays + 4.
constexpr std::array<std::string_view, 10> kAbsenceCodes = {"О"_cp, "Е"_cp, "П"_cp, "Б"_cp, "КГ"_cp,
                                                            "У"_cp, "Н"_cp, "Р"_cp, "Д"_cp, "УД"_cp};

// Compares whole words exactly, letter case included, and gives -1 when none matches. Callers must
// test for that before casting the result to an unsigned code.
template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view word) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == word) return static_cast<int>(i);
    return -1;
}

// The card's lines with more than one value, or a choice by name.
std::string SetTariff(EmployeeRecord& r, std::string_view v) {
    // Both words are checked before either is stored. "Поврем 12.50" gives kind 1 and rate 12.50;
    // with any other number of words both parses are skipped and the value is refused.
    auto w = SplitWords(v);
    int kind = w.size() == 2 ? IndexOf(kTariffNames, w[0]) : -1;
    auto rate = w.size() == 2 ? ParseAmount(w[1]) : std::nullopt;
    if (kind < 0 || !rate) return BadValue("\"Оклад\" или \"Поврем\" и ставку за единицу");
    r.setStoredByte(st::tariffKind, static_cast<uint8_t>(kind));
    r.setStoredReal(st::rateStart, *rate);
    return {};
}

std::string SetNewRate(EmployeeRecord& r, std::string_view v) {
    auto w = SplitWords(v);
    auto rate = w.size() == 3 ? ParseAmount(w[0]) : std::nullopt;
    auto day = w.size() == 3 ? ParseByte(w[2]) : std::nullopt;
    // The test of the rate must come first: a rate is present only when there are three words,
    // which is what makes reading w[1] valid.
    if (!rate || w[1] != "с"_cp || !day) return BadValue("ставку, \"с\" и число изменения");
    r.setStoredReal(st::rateNew, *rate);
    r.setStoredByte(st::rateChangeDay, *day);
    return {};
}

std::string SetBonus(EmployeeRecord& r, std::string_view v) {
    int k = IndexOf(kBonusNames, v);
    if (k < 0) return BadValue("\"Есть\", \"Нет\", \"Перев\" или \"Уволен\"");
    r.setStoredByte(st::bonusState, static_cast<uint8_t>(k));
    return {};
}

std::string SetWrits(EmployeeRecord& r, std::string_view v) {
    auto w = SplitWords(v);
    if (w.empty() || w.size() > 4) return BadValue("от одной до четырех сумм");
    // Each amount takes the next 6-byte slot from st::writs, so the third one lands 12 bytes in.
    // Slots past the last word keep what they had. Amounts are stored as they are read, so a bad
    // third one is refused with the first two already in the record; the parse as a whole then
    // stops.
    for (std::size_t i = 0; i < w.size(); ++i) {
        auto x = ParseAmount(w[i]);
        if (!x) return BadValue("суммы листов");
        r.setStoredReal(st::writs + 6 * i, *x);
    }
    return {};
}

// The usual timesheet's lines of that kind.
std::string SetTimeWorked(EmployeeRecord& r, std::string_view v) {
    auto w = SplitWords(v);
    auto days = w.size() == 2 ? ParseByte(w[0]) : std::nullopt;
    auto hours = w.size() == 2 ? ParseWhole(w[1]) : std::nullopt;
    // 32767 is the most the signed 16-bit hours field can hold, so the cast below can't overflow.
    if (!days || !hours || *hours < 0 || *hours > 32767) return BadValue("дни и часы");
    r.setStoredByte(st::timeDays, *days);
    r.setStoredI16(st::timeHours, static_cast<int16_t>(*hours));
    return {};
}

std::string SetAbsences(EmployeeRecord& r, std::string_view v) {
    auto w = SplitWords(v);
    if (w.empty() || w.size() % 2 != 0) return BadValue("пары: код неявки и число дней");
    // Words are taken two at a time: "Б 3 О 5" stores 3 at absenceDays + 3 and 5 at absenceDays +
    // 0. A code given twice in one line keeps its last count. The even count checked above keeps
    // w[i + 1] inside the list.
    for (std::size_t i = 0; i < w.size(); i += 2) {
        int code = IndexOf(kAbsenceCodes, w[i]);
        auto days = ParseByte(w[i + 1]);
        if (code < 0) return "неизвестный код неявки \"" + Shown(w[i]) + "\"";
        if (!days) return BadValue("число дней неявки");
        r.setStoredByte(st::absenceDays + static_cast<std::size_t>(code), *days);
    }
    return {};
}

std::string SetHighAltitude(EmployeeRecord& r, std::string_view v) {
    auto w = SplitWords(v);
    // All four steps have to be written out, zeros too, because a value's position decides which
    // byte it goes to.
    if (w.size() != 4) return BadValue("четыре процента, по ступеням I-IV");
    for (std::size_t i = 0; i < 4; ++i) {
        auto b = ParseByte(w[i]);
        if (!b) return BadValue("проценты от 0 до 255");
        r.setStoredByte(st::highAltitudePct + i, *b);
    }
    return {};
}

// Pairs each one-line card key with its setter. The lambdas bind a shared setter to one field's
// offset, so a new plain field needs one row here, with the byte, amount or yes/no setter chosen
// to suit how that field is stored.
const std::vector<KeyRule<EmployeeRecord>>& EmployeeRules() {
    using R = EmployeeRecord;
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // while the program runs.
    static const std::vector<KeyRule<R>> rules = {
        {"категория"_cp, [](R& r, std::string_view v) { return SetByteField(r, st::category, v); }},
        {"тариф"_cp, SetTariff},
        {"новая ставка"_cp, SetNewRate},
        {"премия"_cp, SetBonus},
        {"исполнительные листы"_cp, SetWrits},
        {"за классность"_cp, [](R& r, std::string_view v) { return SetRealField(r, st::allowClass, v); }},
        {"за н/н раб день"_cp, [](R& r, std::string_view v) { return SetRealField(r, st::allowIrregularDay, v); }},
        {"за работу с РВ"_cp, [](R& r, std::string_view v) { return SetRealField(r, st::allowRadioactive, v); }},
        {"за тяжелые условия"_cp, [](R& r, std::string_view v) { return SetRealField(r, st::allowHardConditions, v); }},
        {"за бригадирство"_cp, [](R& r, std::string_view v) { return SetRealField(r, st::allowForeman, v); }},
        {"поле"_cp, [](R& r, std::string_view v) { return SetYesNoField(r, st::fieldWork, v); }},
        {"пенсия"_cp, [](R& r, std::string_view v) { return SetYesNoField(r, st::pensioner, v); }},
        {"персональная"_cp, [](R& r, std::string_view v) { return SetRealField(r, st::personalAllowance, v); }},
        {"по календарю"_cp, [](R& r, std::string_view v) { return SetByteField(r, st::calendarDays, v); }},
        {"отработано повременно"_cp, SetTimeWorked},
        {"отработано сдельно"_cp, [](R& r, std::string_view v) { return SetByteField(r, st::pieceDays, v); }},
        {"полевое довольствие"_cp, [](R& r, std::string_view v) { return SetByteField(r, st::fieldAllowanceDays, v); }},
        {"неявки"_cp, SetAbsences},
        {"праздничные часы"_cp, [](R& r, std::string_view v) { return SetByteField(r, st::holidayHours, v); }},
        {"проезд вахт"_cp, [](R& r, std::string_view v) { return SetByteField(r, st::shiftTravelDays, v); }},
        {"норматив"_cp, [](R& r, std::string_view v) { return SetByteField(r, st::normDays, v); }},
        {"высокогорные"_cp, SetHighAltitude},
        {"работа с РВ"_cp, [](R& r, std::string_view v) { return SetByteField(r, st::radioactiveWorkDays, v); }},
    };
    return rules;
}

// ---- months ----

std::optional<long double> ParsePercent(std::string_view v) {
    // Both ends are allowed: 0 and 100 pass, 100.5 is refused.
    auto x = ParseNumber(v);
    if (!x || *x < 0 || *x > 100) return std::nullopt;
    return x;
}

// The columns a month's line for an employee may name: "столбец число" or, for the two with
// days and a sum, "столбец дни сумма".
struct TypedColumn {
    // Compared with the first word of a piece between semicolons, so an entry must be a single
    // word without spaces.
    std::string_view word;
    std::size_t days;    // the results column of the day count, or none
    std::size_t amount;  // the results column of the amount, or none
};
// The largest size_t, which no real results column can equal.
constexpr std::size_t kNone = SIZE_MAX;
const std::array<TypedColumn, 9> kTypedColumns = {{
    {"раб"_cp, payroll::results::workedDays, kNone},
    {"б/с"_cp, payroll::results::absSickDays, kNone},
    {"л"_cp, payroll::results::absLeaveDays, kNone},
    {"в/горные"_cp, kNone, payroll::results::payHighAltitude},
    {"дополнит"_cp, kNone, payroll::results::payExtra},
    {"соцстрах"_cp, payroll::results::sickDays, payroll::results::sickPay},
    {"отпускные"_cp, payroll::results::vacationDays, payroll::results::vacationPay},
    {"полевое"_cp, kNone, payroll::results::fieldPay},
    {"депонент"_cp, kNone, payroll::results::dedDeposited},
}};

// "остаток -150.00; б/с 3; соцстрах 3 188.57" into what it types.
std::string ParseEmployeeMonth(std::string_view value, bool firstMonth, EmployeeMonth& m) {
    // Cuts the value at semicolons and handles one piece per pass. The test is <= so that an empty
    // piece at the end is seen as well: both an empty value and a trailing ";" yield no words and
    // are refused.
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string_view::npos) end = value.size();
        auto w = SplitWords(value.substr(start, end - start));
        // Moved on before the pieces are examined, because the branches below leave by continue
        // and would otherwise read the same piece forever.
        start = end + 1;
        if (w.empty()) return BadValue("\"столбец число\" через \";\"");
        const std::string_view col = w[0];
        // Gives no value for a position past the last word, so callers need no bounds check of
        // their own.
        auto amountAt = [&](std::size_t i) { return i < w.size() ? ParseAmount(w[i]) : std::nullopt; };
        if (col == "остаток"_cp) {
            // Uses ParseReal rather than ParseAmount because an opening balance may be below zero,
            // as in "остаток -150.00".
            auto x = w.size() == 2 ? ParseReal(w[1]) : std::nullopt;
            if (!x) return BadValue("остаток: сумму");
            if (!firstMonth) return "остаток на начало дается только в первом месяце: дальше он переносится";
            m.balance = x->value();
            continue;
        }
        if (col == "отработано"_cp) {
            auto d = w.size() == 2 ? ParseByte(w[1]) : std::nullopt;
            if (!d) return BadValue("отработано: число дней");
            m.timeDays = *d;
            continue;
        }
        // This column's name is three words long, so "за 1 пол 500" splits into four and the sum
        // is w[3]. It can't go through the one-word table below; any other line starting with "за"
        // ends there as an unknown column.
        if (col == "за"_cp && w.size() == 4 && w[1] == "1"_cp && w[2] == "пол"_cp) {
            auto x = amountAt(3);
            if (!x) return BadValue("за 1 пол: сумму");
            m.advance = x->value();
            continue;
        }
        const TypedColumn* c = nullptr;
        for (const auto& t : kTypedColumns)
            if (t.word == col) c = &t;
        if (!c) return "неизвестный столбец \"" + Shown(col) + "\"";
        // Each comparison adds 0 or 1 to the column's own word. "соцстрах 3 188.57" wants 3 words,
        // "б/с 3" wants 2.
        const std::size_t want = 1 + (c->days != kNone) + (c->amount != kNone);
        if (w.size() != want) return BadValue(Shown(col) + (want == 3 ? ": дни и сумму" : ": одно число"));
        // Points at the next number to read. The day count, if the column has one, moves it on, so
        // the amount is read from position 2 after days and from position 1 without them.
        std::size_t i = 1;
        if (c->days != kNone) {
            auto d = ParseByte(w[i++]);
            if (!d) return BadValue(Shown(col) + ": число дней от 0 до 255");
            // The pair doesn't say whether it holds days or an amount; TypeMonth tells them apart
            // by the column.
            m.typed.emplace_back(c->days, *d);
        }
        if (c->amount != kNone) {
            auto x = amountAt(i);
            if (!x) return BadValue(Shown(col) + ": неотрицательную сумму");
            m.typed.emplace_back(c->amount, x->value());
        }
    }
    return {};
}

// Looks through the rules in order and runs the first whose key equals the line's key. The
// handler's own text is returned unchanged, so an empty result means the value was stored.
template <typename Target>
std::string ApplyRule(const std::vector<KeyRule<Target>>& rules, Target& target, const SourceLine& line) {
    for (const auto& rule : rules)
        if (rule.key == line.key) return rule.apply(target, line.value);
    return "неизвестный ключ \"" + Shown(line.key) + "\"";
}

}  // namespace

namespace {

// Reads the source's lines in order: the employees' blocks, then the months' blocks.
class DepartmentParser : SourceParser {
public:
    // `out` has to start empty: the parser judges which month is due, and whether employees may
    // still come, by what it already holds.
    DepartmentParser(const std::string& path, DepartmentSource& out, SourceError& error)
        : SourceParser(path, error), out_(out) {}

    bool run(const std::vector<SourceLine>& lines) {
        // Stops at the first line refused, leaving in `out` whatever was read before it.
        for (const SourceLine& line : lines)
            if (!take(line)) return false;
        // Employees can't follow months, so a source that ends inside an employee block has no
        // months either. Closing it here makes a missing card line the error reported, ahead of
        // the missing month.
        if (!closeEmployee()) return false;
        if (out_.employees.empty()) return fail(0, "нет ни одного сотрудника");
        if (out_.months.empty()) return fail(0, "нет ни одного месяца");
        return true;
    }

private:
    enum class Block { None, Employee, Month };

    bool take(const SourceLine& line) {
        if (line.section) return fail(line.number, "ожидается \"ключ = значение\"");
        // Either key begins a new block. The old block is closed before seen_ is cleared, because
        // closeEmployee reads seen_ to learn which card lines were given.
        if (line.key == "сотрудник"_cp || line.key == "месяц"_cp) {
            if (!closeEmployee()) return false;
            seen_.clear();
        }
        if (line.key == "сотрудник"_cp) return startEmployee(line);
        if (line.key == "месяц"_cp) return startMonth(line);
        if (block_ == Block::None) return fail(line.number, "строка вне блока \"сотрудник\" или \"месяц\"");
        // Surnames are keys too inside a month block, so this also limits an employee to one line
        // per month.
        if (!seen_.insert(line.key).second) return fail(line.number, "ключ \"" + Shown(line.key) + "\" повторен");
        const std::string why = block_ == Block::Employee ? employeeLine(line) : monthLine(line);
        return why.empty() || fail(line.number, why);
    }

    // ---- employees ----

    bool startEmployee(const SourceLine& line) {
        if (!out_.months.empty()) return fail(line.number, "сотрудники идут до месяцев");
        auto words = SplitWords(line.value);
        if (words.size() != 3) return fail(line.number, "ожидается \"Фамилия Имя Отчество\"");
        // The text is cp866, one byte per character, so size() counts characters.
        if (line.value.size() > payroll::kFullNameMax) return fail(line.number, "имя длиннее 50 знаков");
        if (!names_.insert(line.value).second) return fail(line.number, "этот сотрудник уже есть");
        // Month lines name people by surname alone, so two employees who share one are refused
        // even when their full names differ.
        if (employeeBySurname(words[0]) >= 0) return fail(line.number, "фамилия уже есть: месяцы не различат");
        // The words are split out of line.value, so the surname is copied into a string of its own
        // to outlast the line.
        out_.employees.push_back({line.number, line.value, std::string(words[0]), {}, 0});
        block_ = Block::Employee;
        return true;
    }

    std::string employeeLine(const SourceLine& line) {
        EmployeeSource& e = out_.employees.back();
        // The transfer has no place in the employee's record, so it is handled outside the rule
        // table and kept beside the record; TypeMonth types it as a deduction in each month.
        if (line.key != "перевод на карту"_cp) return ApplyRule(EmployeeRules(), e.record, line);
        auto x = ParseAmount(line.value);
        if (!x) return BadValue("неотрицательную сумму");
        e.transfer = x->value();
        return {};
    }

    // Checks and completes the employee block just ended; after a month block, or before the first
    // block, it does nothing. It waits for the end of the block because card lines may come in any
    // order. A missing line is reported at the line where the block begins.
    bool closeEmployee() {
        if (block_ != Block::Employee) return true;
        EmployeeSource& e = out_.employees.back();
        for (std::string_view must : {"категория"_cp, "тариф"_cp, "по календарю"_cp})
            if (!seen_.count(std::string(must))) return fail(e.line, "у сотрудника нет строки \"" + Shown(must) + "\"");
        // Without a change of rate the whole month is at the one rate.
        if (!seen_.count(std::string("новая ставка"_cp))) {
            // Copies the stored bytes of the starting rate, so both rates are identical to the
            // last bit. This can't be done when "тариф" is read, since "новая ставка" may still
            // follow it.
            e.record.setStoredReal(st::rateNew, core::Real6::fromBytes(e.record.storedBytes() + st::rateStart));
            e.record.setStoredByte(st::rateChangeDay, 0);
        }
        return true;
    }

    // The index is the employee's place in the source, or -1 if unknown. Month lines are filed
    // under it, and BuildDepartment looks them up by the same number.
    int employeeBySurname(std::string_view surname) const {
        for (std::size_t i = 0; i < out_.employees.size(); ++i)
            if (out_.employees[i].surname == surname) return static_cast<int>(i);
        return -1;
    }

    // ---- months ----

    bool startMonth(const SourceLine& line) {
        // The count of months already read is the index of the one due: with two read, only the
        // name at MonthNames[2] is accepted, so none can be skipped or repeated. The limit of 12
        // is tested first to keep that index inside the list of names.
        const std::size_t m = out_.months.size();
        if (m == 12) return fail(line.number, "месяцев больше двенадцати");
        if (line.value != core::MonthNames[m])
            return fail(line.number, "ожидается месяц \"" + Shown(core::MonthNames[m]) + "\"");
        out_.months.push_back({});
        out_.months.back().line = line.number;
        block_ = Block::Month;
        return true;
    }

    std::string monthLine(const SourceLine& line) {
        MonthSource& m = out_.months.back();
        if (line.key == "аванс"_cp || line.key == "подоходный налог"_cp) {
            auto p = ParsePercent(line.value);
            if (!p) return BadValue("процент от 0 до 100");
            (line.key == "аванс"_cp ? m.advancePct : m.taxPct) = *p;
            return {};
        }
        if (line.key == "выдача"_cp) {
            auto b = ParseYesNo(line.value);
            if (!b) return BadValue("\"да\" или \"нет\"");
            m.payOut = *b;
            return {};
        }
        // Whatever isn't one of the month's own keys is taken for a surname.
        const int who = employeeBySurname(line.key);
        if (who < 0) return "неизвестный ключ \"" + Shown(line.key) + "\" (ни ключ месяца, ни фамилия сотрудника)";
        EmployeeMonth em;
        em.line = line.number;
        // startMonth has already added the current month, so a size of 1 means this is the first.
        std::string why = ParseEmployeeMonth(line.value, out_.months.size() == 1, em);
        // The entry is added even if the line was refused; the reason returned below ends the
        // parse in that case.
        m.employees.emplace_back(who, std::move(em));
        return why;
    }

    DepartmentSource& out_;
    Block block_ = Block::None;
    std::set<std::string> seen_;  // keys of the current block
    // Full names of all employees so far; unlike seen_, it is kept from block to block.
    std::set<std::string> names_;
};

}  // namespace

bool ParseDepartment(const std::string& path, DepartmentSource& out, SourceError& error) {
    std::vector<SourceLine> lines;
    if (!ReadSource(path, lines, error)) return false;
    // Cleared once the source has been read, so an unreadable source leaves `out` as it was, while
    // a refused line leaves it partly filled.
    out = {};
    return DepartmentParser(path, out, error).run(lines);
}

namespace {

// FloorTo(493.824, 1) is 493. It goes down for negative values as well: -0.5 becomes -1.
long double FloorTo(long double v, long double unit) { return std::floor(v / unit) * unit; }
// Rounds to the nearest unit: RoundTo(123.456, 0.01) is 123.46.
long double RoundTo(long double v, long double unit) { return std::round(v / unit) * unit; }

// The month typed in for one employee as the bookkeeper would: the usual timesheet and what the
// month's lines give, computed, then the deductions, computed again.
bool TypeMonth(const EmployeeSource& src, const MonthSource& month, const EmployeeMonth* own, EmployeeRecord& r,
               SourceError& error) {
    namespace rs = payroll::results;
    // The usual timesheet is copied afresh each month, so days typed for one month don't linger
    // into the next. The first four bytes of the slice stay as the record has them.
    std::memcpy(r.timesheetSlice() + 4, src.record.timesheetSlice() + 4, st::timesheetSize - 4);
    if (own) {
        if (own->balance) r.setTypedReal(rs::balanceStart, core::Real6::saturate(*own->balance));
        // Must follow the copy above, which would overwrite it.
        if (own->timeDays) r.setStoredByte(st::timeDays, *own->timeDays);
        for (auto [col, v] : own->typed) {
            // These are the day columns of kTypedColumns, stored as single bytes. ParseByte has
            // held them to 0-255, so the cast loses nothing. A new day column has to be added here
            // too, or its count would be typed as an amount.
            if (col == rs::workedDays || col == rs::absSickDays || col == rs::absLeaveDays || col == rs::sickDays ||
                col == rs::vacationDays)
                r.setStoredByte(payroll::TypedStoredOffset(col), static_cast<uint8_t>(v));
            else r.setTypedReal(col, core::Real6::saturate(v));
        }
    }
    long double writs = 0;
    // Adds up the four 6-byte slots that SetWrits fills, since the month has a single figure for
    // them.
    for (std::size_t i = 0; i < 4; ++i) writs += src.record.storedReal(st::writs + 6 * i);
    r.setTypedReal(rs::dedWrits, core::Real6::saturate(writs));
    r.setTypedReal(rs::dedOther, core::Real6::saturate(src.transfer));
    // This first computation is needed for the total accrued, from which the advance and the tax
    // are worked out.
    if (!payroll::ComputeEmployee(r)) {
        error.line = src.line;
        error.message = "тариф сотрудника вне пределов";
        return false;
    }
    const long double accrued = r.resultReal(rs::totalAccrued);
    // An advance typed for the employee is used as given; otherwise it is the month's percentage,
    // cut to a whole unit. With 1234.56 accrued and 40 percent, 493.824 becomes 493.
    const long double advance = own && own->advance ? *own->advance : FloorTo(accrued * month.advancePct / 100, 1);
    r.setTypedReal(rs::dedFirstHalf, core::Real6::saturate(advance));
    r.setTypedReal(rs::dedIncomeTax, core::Real6::saturate(RoundTo(accrued * month.taxPct / 100, 0.01L)));
    // Computed again so that the closing balance reflects the advance and tax just typed.
    payroll::ComputeEmployee(r);
    if (month.payOut) {
        // Rounded down, so the first payout tried is not above what is owed.
        const long double rest = FloorTo(r.resultReal(rs::balanceEnd), 0.01L);
        if (rest < 0) {
            // Points at the employee's own line in the month if there is one, otherwise at the
            // start of the month's block.
            error.line = own ? own->line : month.line;
            error.message = "удержаний больше начисленного: " + Shown(src.surname) + " должен предприятию";
            return false;
        }
        // Paid out to the tyiyn, what is left stays owed: never a hair below zero, which the
        // 6-byte rounding of the figures could otherwise leave. A few steps of a tyiyn, kept as
        // they are because the demo's bytes rest on them.
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (long double pay = rest; pay >= 0; pay -= 0.01L) {
            // Each pass types a payout and recomputes, stopping once the closing balance is not
            // below zero. If 500.00 leaves it a fraction under zero, 499.99 is tried next. With
            // nothing left to pay, one pass types a payout of zero.
            r.setTypedReal(rs::dedSecondHalf, core::Real6::saturate(pay));
            payroll::ComputeEmployee(r);
            if (r.resultReal(rs::balanceEnd) >= 0) break;
        }
    }
    return true;
}

}  // namespace

// Hires everyone first, then takes months in the outer loop and employees in the inner one,
// because a close covers the whole file and must come after all of its employees are typed in. On
// failure the file keeps whatever was done up to then.
bool BuildDepartment(const DepartmentSource& source, payroll::EmployeeFile& file, SourceError& error) {
    for (const EmployeeSource& e : source.employees) {
        payroll::HireResult hired = payroll::HireByName(file, e.name);
        if (hired.outcome != payroll::HireResult::Hired) {
            error.line = e.line;
            error.message = "сотрудника нельзя принять";
            return false;
        }
        EmployeeRecord& r = *file.at(hired.index);
        // Everything typed after hiring: the card past its personnel number, and the timesheet.
        const std::size_t cardRest = st::personnelNo + 4;
        // The length runs from just after the personnel number to the end of the card, so what
        // hiring wrote before that point is kept.
        std::memcpy(r.storedBytes() + cardRest, e.record.storedBytes() + cardRest, st::card + st::cardSize - cardRest);
        std::memcpy(r.timesheetSlice(), e.record.timesheetSlice(), st::timesheetSize);
        // The copy above covers the whole timesheet, including its personnel number, so the number
        // given on hiring is put back afterwards.
        r.setStoredI32(st::sheetPersonnelNo, r.personnelNo());
    }
    for (std::size_t m = 0; m < source.months.size(); ++m) {
        const MonthSource& month = source.months[m];
        for (std::size_t i = 0; i < source.employees.size(); ++i) {
            // Stays null when the month has no line for this employee; TypeMonth then uses the
            // usual timesheet and the month's rates alone.
            const EmployeeMonth* own = nullptr;
            for (const auto& [who, em] : month.employees)
                if (who == static_cast<int>(i)) own = &em;
            // The place in the source is used as the index in the file, so this relies on hiring
            // having put the employees there in source order, starting from an empty file.
            if (!TypeMonth(source.employees[i], month, own, *file.at(static_cast<int>(i)), error)) return false;
        }
        // Every month but the last is closed, as the desk closes it.
        if (m + 1 < source.months.size()) payroll::CloseMonthInMemory(file, static_cast<int>(m), kDemoYear);
    }
    return true;
}

// The filler bytes of a new database (which readers ignore) are drawn at random unless a seed
// is given; a fixed one makes every demo file the same as the last.
static constexpr uint32_t kDemoFillerSeed = 20251231u;

bool WriteDepartment(const DepartmentSource& source, const std::string& sourcePath, const std::string& target,
                     std::string& message) {
    auto file = payroll::EmployeeFile::create(target, kDemoFillerSeed);
    if (file->status() != core::IoStatus::Ok) {
        message = target + ": не могу создать базу (" + std::string(std::strerror(file->errorInfo())) + ")";
        return false;
    }
    // The path is set here because BuildDepartment fills in just the line and the message.
    SourceError error{sourcePath, 0, {}};
    if (!BuildDepartment(source, *file, error)) {
        // A month that cannot be paid leaves no file behind.
        file->close();
        ::unlink(target.c_str());
        message = error.text();
        return false;
    }
    // Called once, after the last month is typed in. Its outcome is read from status() below.
    file->save();
    if (file->status() != core::IoStatus::Ok) {
        message = target + ": ошибка записи базы (" + std::string(std::strerror(file->errorInfo())) + ")";
        return false;
    }
    file->close();
    return true;
}

}  // namespace demo
