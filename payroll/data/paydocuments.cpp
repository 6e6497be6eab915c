#include "payroll/data/paydocuments.h"

#include <algorithm>

#include "core/amountwords.h"
#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/dates.h"
#include "core/filepath.h"
#include "core/real6.h"
#include "payroll/data/columntree.h"
#include "payroll/data/linebuffer.h"

namespace payroll {

namespace {

using namespace box;
const std::string kSheetEnd = "\f";

// Ends a sheet on which `lines` lines were printed since its top: the form feed, unless the
// last line filled the sheet and the printer's line feed has already taken the paper to the
// next one (a form feed there would eject it blank).
void EndSheet(std::vector<std::string>& out, int lines, int sheetLines) {
    if (sheetLines > 0 && lines > 0 && lines % sheetLines == 0) return;
    out.push_back(kSheetEnd);
}

std::string Repeat(uint8_t ch, int n) {
    return std::string(static_cast<std::size_t>(std::max(n, 0)), static_cast<char>(ch));
}

// A money figure of a document: the figure rule, with the decimal comma of the tables.
std::string Money(long double v, int width) {
    std::string s = core::FormatFigure(v, width, 2);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// An integer in its width, or '#'s when it does not fit: never a number with digits missing.
std::string Integer(long long v, int width) {
    std::string s = core::FormatInt(v, width);
    return static_cast<int>(s.size()) > width ? std::string(static_cast<std::size_t>(width), '#') : s;
}

// A figure that prints as 0,00 is a line the slip leaves out. Most are 0 or well away from it;
// only a value under a tyiyn needs the formatter's own rounding to tell.
bool PrintsAsZero(long double v) {
    if (v == 0) return true;
    if (v >= 0.01L || v <= -0.01L) return false;
    return core::FormatFixed(v, 0, 2) == "0.00";
}

// `left` at the start of `width` columns and `right` at their end, cut on the right when both
// do not fit.
std::string Spread(std::string_view left, std::string_view right, int width) {
    std::string s(left);
    const int gap = width - static_cast<int>(left.size()) - static_cast<int>(right.size());
    if (gap > 0) s.append(static_cast<std::size_t>(gap), ' ');
    else if (!left.empty()) s.push_back(' ');
    s.append(right);
    return FitText(s, width);
}

std::string MonthText(const DocumentHead& head) {
    const int m = std::clamp(head.month, 1, 12);
    return std::string(core::MonthNames[static_cast<std::size_t>(m - 1)]) + " " + std::to_string(head.year) +
           std::string(" г."_cp);
}

// The name as the file holds it: its control bytes go out as blanks, never as printer commands.
std::string NameText(const EmployeeRecord& r) {
    return print::PrintableText(core::CyrillicLookWords(r.fullName().view()));
}

// ---- the slip ----

constexpr int kSlipInner = kSlipWidth - 2;
constexpr int kLabelWidth = 39, kDaysWidth = 6, kAmountWidth = 13;

struct SlipItem {
    std::string_view label;  // indented under its heading
    std::size_t amount;
    int daysAt = -1;  // the byte of the results with the item's days
};

const SlipItem kAccruals[] = {
    {"  Сдельно"_cp, results::payPiece},
    {"  Повременно"_cp, results::payTime},
    {"  Дополнительно"_cp, results::payExtra},
    {"  За классность и ненормированный день"_cp, results::payClass},
    {"  Прочие надбавки 1"_cp, results::payOther1},
    {"  Высокогорные"_cp, results::payHighAltitude},
    {"  Районный коэффициент"_cp, results::payDistrict},
    {"  Прочие надбавки 2"_cp, results::payOther2},
    {"  Пособие по социальному страхованию"_cp, results::sickPay, static_cast<int>(results::sickDays)},
    {"  Отпускные"_cp, results::vacationPay, static_cast<int>(results::vacationDays)},
    {"  Полевое довольствие"_cp, results::fieldPay},
};
const SlipItem kDeductions[] = {
    {"  За первую половину месяца"_cp, results::dedFirstHalf},
    {"  За вторую половину месяца"_cp, results::dedSecondHalf},
    {"  Подоходный налог"_cp, results::dedIncomeTax},
    {"  По исполнительным листам"_cp, results::dedWrits},
    {"  Депонировано"_cp, results::dedDeposited},
    {"  Прочие удержания"_cp, results::dedOther},
};

std::string Framed(std::string_view inner) {
    std::string s;
    s.reserve(kSlipWidth);
    s.push_back(static_cast<char>(kVertical));
    s.append(inner.substr(0, kSlipInner));
    s.resize(kSlipWidth - 1, ' ');
    s.push_back(static_cast<char>(kVertical));
    return s;
}
std::string SlipRule(uint8_t left, uint8_t right) {
    return static_cast<char>(left) + Repeat(kHorizontal, kSlipInner) + static_cast<char>(right);
}
// "│ label…  days   amount │", written in place: a slip is mostly these lines.
std::string SlipFigure(std::string_view label, long double v, std::string_view days = {}) {
    std::string s;
    s.reserve(kSlipWidth);
    s.push_back(static_cast<char>(kVertical));
    s.push_back(' ');
    s.append(label.substr(0, kLabelWidth));
    s.resize(2 + kLabelWidth + 1 + kDaysWidth - std::min<std::size_t>(days.size(), kDaysWidth), ' ');
    s.append(days.substr(0, kDaysWidth));
    s.push_back(' ');
    s.append(Money(v, kAmountWidth));
    s.push_back(' ');
    s.push_back(static_cast<char>(kVertical));
    return s;
}

}  // namespace

DocumentHead DocumentHeadOf(const EmployeeFile& file, const core::LocalDateTime& today) {
    std::string name = core::BaseNameOf(file.fileName());
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    // A month's copy (NAME.YYYY-MM.MIB) is still the department NAME.
    if (name.size() > 8) {
        const std::string_view stamp = std::string_view(name).substr(name.size() - 8);
        auto digits = [&](std::size_t from, std::size_t n) {
            return std::all_of(stamp.begin() + static_cast<std::ptrdiff_t>(from),
                               stamp.begin() + static_cast<std::ptrdiff_t>(from + n),
                               [](char c) { return c >= '0' && c <= '9'; });
        };
        if (stamp[0] == '.' && stamp[5] == '-' && digits(1, 4) && digits(6, 2)) name.resize(name.size() - 8);
    }
    // A file name may hold any byte but "/" and NUL: none of them reaches the printer as a command.
    std::string department = print::PrintableText(core::cp866::FromUtf8(name));
    const PeriodTable& t = file.periodTable();
    if (t.markedYear() == 0) return {std::move(department), today.month, today.year};
    const int last = t.lastClosedMonth();  // 0-11, -1 when the year has just begun
    return {std::move(department), std::min(last + 2, 12), t.markedYear()};
}

long double AmountToPay(const EmployeeRecord& record) {
    const long double balance = record.resultReal(results::balanceEnd);
    return balance > 0 ? balance : 0;
}

std::string_view PaySlipTitle() { return "Расчетный листок"_cp; }
std::string_view PayStatementTitle() { return "Платежная ведомость"_cp; }

namespace {

// What every slip of a document shares, made once.
struct SlipFrame {
    std::string top, rule, bottom, title, department;
    explicit SlipFrame(const DocumentHead& head)
        : top(SlipRule(kDownRight, kDownLeft)), rule(SlipRule(kTeeRight, kTeeLeft)),
          bottom(SlipRule(kUpRight, kUpLeft)),
          title(Framed(" " + Spread(PaySlipTitle(), MonthText(head), kSlipInner - 2))),
          department(Framed(" " + std::string("Подразделение: "_cp) + head.department)) {}
};

void AppendSlip(const EmployeeRecord& r, const SlipFrame& frame, std::vector<std::string>& out) {
    out.push_back(frame.top);
    out.push_back(frame.title);
    out.push_back(frame.department);
    out.push_back(Framed(" " + NameText(r)));
    out.push_back(
        Framed(" " + Spread(std::string("Табельный номер: "_cp) + std::to_string(r.personnelNo()),
                            std::string("Категория: "_cp) + std::to_string(r.resultByte(results::resCategory)),
                            kSlipInner - 2)));
    out.push_back(frame.rule);

    auto section = [&](std::string_view heading, const auto& items) {
        bool headed = false;
        for (const SlipItem& item : items) {
            const long double v = r.resultReal(item.amount);
            if (PrintsAsZero(v)) continue;
            if (!headed) out.push_back(Framed(" " + std::string(heading)));
            headed = true;
            std::string days;
            if (item.daysAt >= 0 && r.resultByte(static_cast<std::size_t>(item.daysAt)) != 0)
                days = std::to_string(r.resultByte(static_cast<std::size_t>(item.daysAt))) + std::string(" дн."_cp);
            out.push_back(SlipFigure(item.label, v, days));
        }
    };
    const long double opening = r.resultReal(results::balanceStart);
    if (!PrintsAsZero(opening)) out.push_back(SlipFigure("Остаток на начало месяца"_cp, opening));
    section("Начислено:"_cp, kAccruals);
    out.push_back(SlipFigure("Всего начисленно"_cp, r.resultReal(results::totalAccrued)));
    section("Удержано:"_cp, kDeductions);
    out.push_back(SlipFigure("Всего удержано"_cp, r.resultReal(results::totalDeducted)));
    out.push_back(frame.rule);
    out.push_back(SlipFigure("Остаток на конец месяца"_cp, r.resultReal(results::balanceEnd)));
    out.push_back(SlipFigure("К выдаче"_cp, AmountToPay(r)));
    out.push_back(frame.bottom);
}

}  // namespace

std::vector<std::string> PaySlipLines(const EmployeeRecord& r, const DocumentHead& head) {
    std::vector<std::string> out;
    AppendSlip(r, SlipFrame(head), out);
    return out;
}

std::vector<std::string> PaySlipSheets(const EmployeeFile& file, const std::vector<int>& indices,
                                       const DocumentHead& head, int sheetLines) {
    std::vector<std::string> out;
    const std::string cut = Repeat('-', kSlipWidth);
    const SlipFrame frame(head);
    std::vector<std::string> slip;
    int used = 0;  // lines on the current sheet
    auto place = [&](const EmployeeRecord& r) {
        slip.clear();
        AppendSlip(r, frame, slip);
        const int n = static_cast<int>(slip.size());
        if (used > 0 && sheetLines > 0 && used + 1 + n > sheetLines) {
            EndSheet(out, used, sheetLines);
            used = 0;
        }
        if (used > 0) {
            out.push_back(cut);
            ++used;
        }
        for (auto& line : slip) out.push_back(std::move(line));
        // A slip longer than a sheet (a page length set very short) runs over as the printer
        // feeds it.
        used += n;
        if (sheetLines > 0) used %= sheetLines;
    };
    if (indices.empty()) {
        for (int i = 0; i < file.count(); ++i) place(*file.at(i));
    } else {
        for (int i : indices)
            if (const EmployeeRecord* r = file.at(i)) place(*r);
    }
    if (used > 0 || out.empty()) out.push_back(kSheetEnd);
    return out;
}

// ---- the statement ----

namespace {

constexpr int kStatementColumns[] = {5, 11, 31, 13, 20};  // №, personnel number, name, amount, signature
static_assert(1 + 5 + 1 + 11 + 1 + 31 + 1 + 13 + 1 + 20 + 1 == kStatementWidth);

std::string StatementRule(uint8_t left, uint8_t mid, uint8_t right) {
    std::string s(1, static_cast<char>(left));
    bool first = true;
    for (int w : kStatementColumns) {
        if (!first) s.push_back(static_cast<char>(mid));
        first = false;
        s += Repeat(kHorizontal, w);
    }
    s.push_back(static_cast<char>(right));
    return s;
}
std::string StatementRow(const std::string (&cells)[5]) {
    std::string s(1, static_cast<char>(kVertical));
    for (std::size_t i = 0; i < 5; ++i) {
        s += FitText(cells[i], kStatementColumns[i]);
        s.push_back(static_cast<char>(kVertical));
    }
    return s;
}

// The amount as printed, in tyiyn; false when the figure is beyond what a total can add up
// (it then prints as whole som or '#'s, and so does the total).
bool PrintedTyiyn(long double v, long long& tyiyn) {
    const std::string s = core::FormatFixed(v, 0, 2);
    if (s.size() > 16) return false;  // 10^13 som and more
    tyiyn = 0;
    for (char c : s)
        if (c >= '0' && c <= '9') tyiyn = tyiyn * 10 + (c - '0');
    if (s[0] == '-') tyiyn = -tyiyn;
    return true;
}

// The words of the total, wrapped on blanks into lines of `width`.
std::vector<std::string> Wrapped(std::string_view text, int width) {
    std::vector<std::string> out;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = text.find(' ', i);
        if (j == std::string_view::npos) j = text.size();
        std::string_view word = text.substr(i, j - i);
        i = j + 1;
        if (word.empty()) continue;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            out.push_back(std::move(line));
            line.clear();
        }
        while (static_cast<int>(word.size()) > width) {  // a word longer than a line
            out.emplace_back(word.substr(0, static_cast<std::size_t>(width)));
            word.remove_prefix(static_cast<std::size_t>(width));
        }
        if (!line.empty()) line.push_back(' ');
        line.append(word);
    }
    if (!line.empty()) out.push_back(std::move(line));
    return out;
}

}  // namespace

std::vector<std::string> PayStatementSheets(const EmployeeFile& file, const DocumentHead& head, int sheetLines) {
    const int n = file.count();
    // The total of the figures as they are printed, so that it is the sum the cashier checks.
    long long total = 0;
    bool totalKnown = true;
    std::vector<std::string> amounts;
    amounts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const long double v = AmountToPay(*file.at(i));
        long long t = 0;
        if (PrintedTyiyn(v, t)) total += t;
        else totalKnown = false;
        amounts.push_back(Money(v, kStatementColumns[3]));
    }

    std::string totalText("Итого к выдаче: "_cp);
    if (totalKnown) {
        const long long som = total / 100, rest = total % 100;
        totalText += std::to_string(som) + "," + (rest < 10 ? "0" : "") + std::to_string(rest);
        std::string words = total == 0 ? std::string("Ноль сом"_cp) : core::TyiynInWords(total);
        while (!words.empty() && words.back() == ' ') words.pop_back();
        totalText += " (" + words + ")";
    } else {
        totalText += std::string(static_cast<std::size_t>(kStatementColumns[3]), '#');
    }
    std::vector<std::string> end = {""};
    for (auto& line : Wrapped(totalText, kStatementWidth)) end.push_back(std::move(line));
    end.push_back("");
    end.push_back(
        Spread("Кассир ________________________"_cp, "Бухгалтер ________________________"_cp, kStatementWidth));

    const std::string month = MonthText(head);
    std::vector<std::string> out;
    int sheet = 0;
    std::size_t sheetStart = 0;  // where the current sheet's lines begin in `out`
    auto linesOnSheet = [&] { return static_cast<int>(out.size() - sheetStart); };
    auto beginSheet = [&] {
        ++sheet;
        sheetStart = out.size();
        out.push_back(CentreText(PayStatementTitle(), kStatementWidth));
        const std::string left = std::string("Подразделение: "_cp) + head.department;
        const std::string right = std::string("Лист "_cp) + std::to_string(sheet);
        std::string line = Spread(left, right, kStatementWidth);
        // The month in the middle, where it does not cover the department or the sheet.
        const int at = (kStatementWidth - static_cast<int>(month.size())) / 2;
        const int end = at + static_cast<int>(month.size());
        if (at > static_cast<int>(left.size()) && end < kStatementWidth - static_cast<int>(right.size()))
            line.replace(static_cast<std::size_t>(at), month.size(), month);
        out.push_back(line);
        out.push_back(StatementRule(kDownRight, kTeeDown, kDownLeft));
        out.push_back(StatementRow({CentreText("№"_cp, 5), CentreText("Таб.номер"_cp, 11),
                                    CentreText("Фамилия Имя Отчество"_cp, 31), CentreText("К выдаче"_cp, 13),
                                    CentreText("Подпись"_cp, 20)}));
    };
    constexpr int kHeadLines = 4, kBottomLine = 1, kRowLines = 2;
    const int endLines = static_cast<int>(end.size());
    const int perSheet = sheetLines > 0 ? std::max(1, (sheetLines - kHeadLines - kBottomLine) / kRowLines) : n;
    int i = 0;
    for (;;) {
        beginSheet();
        const int left = n - i;
        int rows = std::min(left, perSheet);
        const bool last = rows == left;
        // The total and the signatures stay with the last employees: when they do not fit under
        // them, the last employee goes over to the next sheet with them.
        if (last && sheetLines > 0 && rows > 1 && kHeadLines + kRowLines * rows + kBottomLine + endLines > sheetLines)
            --rows;
        for (int k = 0; k < rows; ++k, ++i) {
            out.push_back(StatementRule(kTeeRight, kCross, kTeeLeft));
            const EmployeeRecord& r = *file.at(i);
            out.push_back(StatementRow({Integer(i + 1, 5), Integer(r.personnelNo(), 11), NameText(r),
                                        amounts[static_cast<std::size_t>(i)], ""}));
        }
        out.push_back(StatementRule(kUpRight, kTeeUp, kUpLeft));
        if (i >= n) break;
        EndSheet(out, linesOnSheet(), sheetLines);
    }
    for (auto& line : end) out.push_back(std::move(line));
    EndSheet(out, linesOnSheet(), sheetLines);
    return out;
}

std::vector<std::string> DocumentPitchCommands(const print::PrintSettings& settings, int width) {
    // Columns of each pitch in 1/360 inch; the left margin stays where the job start put it,
    // in pica columns.
    struct Pitch {
        std::vector<std::string> commands;
        int column;
    };
    const Pitch pitches[] = {
        {{print::printcmd::Pica()}, 36},
        {{print::printcmd::Elite()}, 30},
        {{print::printcmd::Condensed(), print::printcmd::Pica()}, 21},
        {{print::printcmd::Condensed(), print::printcmd::Elite()}, 18},
    };
    constexpr int kEightInches = 8 * 360;
    const int left = settings.indent * 36;
    const Pitch* chosen = &pitches[3];
    for (const Pitch& p : pitches)
        if (left + width * p.column <= kEightInches) {
            chosen = &p;
            break;
        }
    // The right margin right after the document's line, in the columns of its pitch: the job
    // start's centring (ESC a 1) then leaves the lines where they begin, on the left of the
    // sheet, instead of in the middle of the wide carriage.
    std::vector<std::string> out = chosen->commands;
    const int right = (left + chosen->column - 1) / chosen->column + width;
    if (right <= 255) out.push_back(print::printcmd::RightMargin(0, static_cast<uint8_t>(right)));
    return out;
}

TablePrintJob PaySlipJob(const EmployeeFile& file, const std::vector<int>& indices, const DocumentHead& head,
                         const print::PrintSettings& settings, print::PrintXlatTable* xlat) {
    return TablePrintJob(PaySlipTitle(), PaySlipSheets(file, indices, head, print::LinesPerSheet(settings)),
                         DocumentPitchCommands(settings, kSlipWidth), settings, xlat);
}

TablePrintJob PayStatementJob(const EmployeeFile& file, const DocumentHead& head, const print::PrintSettings& settings,
                              print::PrintXlatTable* xlat) {
    return TablePrintJob(PayStatementTitle(), PayStatementSheets(file, head, print::LinesPerSheet(settings)),
                         DocumentPitchCommands(settings, kStatementWidth), settings, xlat);
}

}  // namespace payroll
