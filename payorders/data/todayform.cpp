/*
 * Lays out the printed payment order as 41 fixed lines and, for each, a second line holding the
 * order's data at matching columns. The caller asks for both by the same line number, and the data
 * line is blank wherever the template has its labels. Both parties go through one routine that
 * works with the line's offset inside the party's block, while the number, amount, purpose and
 * payment code are placed directly. Text is cp866, one byte to a column, so string sizes serve as
 * column counts; the column constants have to move together with the template's boxes.
 */
#include "payorders/data/todayform.h"

#include <array>

#include "core/amountwords.h"
#include "core/cp866.h"
#include "payorders/data/printform.h"
#include "payorders/data/requisites.h"

namespace orders {

namespace {

// The row for form line n is at index n - 1. Each row is 84 columns and a carriage return, which
// takes the printer back to the left margin for the data. A row left out would still compile and
// leave an empty last line, as the array's size is fixed separately.
constexpr std::array<std::string_view, kTodayFormLines> kTemplate = {
    "┌──────────────────────────────────────────────────────────────────────────────────┐\r"_cp,    // 1
    "│ ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N°            от                Вид платежа                  │\r"_cp,    // 2
    "├──────────────────────────────────────────────┬───────────────────────────────────┤\r"_cp,    // 3
    "│ Плательщик                                   │ ИНН                КПП            │\r"_cp,    // 4
    "│                                              ├───────────────────────────────────┤\r"_cp,    // 5
    "│                                              │ Счет N°                           │\r"_cp,    // 6
    "│                                              │                                   │\r"_cp,    // 7
    "├──────────────────────────────────────────────┼───────────────────────────────────┤\r"_cp,    // 8
    "│ Банк плательщика                             │ БИК                               │\r"_cp,    // 9
    "│                                              │ Корсчет                           │\r"_cp,    // 10
    "│                                              │                                   │\r"_cp,    // 11
    "├──────────────────────────────────────────────┼───────────────────────────────────┤\r"_cp,    // 12
    "│ Получатель                                   │ ИНН                КПП            │\r"_cp,    // 13
    "│                                              ├───────────────────────────────────┤\r"_cp,    // 14
    "│                                              │ Счет N°                           │\r"_cp,    // 15
    "│                                              │                                   │\r"_cp,    // 16
    "├──────────────────────────────────────────────┼───────────────────────────────────┤\r"_cp,    // 17
    "│ Банк получателя                              │ БИК                               │\r"_cp,    // 18
    "│                                              │ Корсчет                           │\r"_cp,    // 19
    "│                                              │                                   │\r"_cp,    // 20
    "├──────────────────────────────────────────────┴─────────────┬─────────────────────┤\r"_cp,    // 21
    "│ Сумма прописью                                             │ Сумма               │\r"_cp,    // 22
    "│                                                            │                     │\r"_cp,    // 23
    "│                                                            │                     │\r"_cp,    // 24
    "├────────────────────────────────────────────────────────────┴─────────────────────┤\r"_cp,    // 25
    "│ Назначение платежа                                                               │\r"_cp,    // 26
    "│                                                                                  │\r"_cp,    // 27
    "│                                                                                  │\r"_cp,    // 28
    "│                                                                                  │\r"_cp,    // 29
    "│                                                                                  │\r"_cp,    // 30
    "│                                                                                  │\r"_cp,    // 31
    "│                                                                                  │\r"_cp,    // 32
    "├───────────────────────────────┬──────────────────┬───────────────────────────────┤\r"_cp,    // 33
    "│ Код платежа                   │ Очередность      │ Поступило в банк              │\r"_cp,    // 34
    "│                               │                  │                               │\r"_cp,    // 35
    "├───────────────────────────────┴──────────────────┴───────────────────────────────┤\r"_cp,    // 36
    "│                                                                                  │\r"_cp,    // 37
    "│   М.П.           Подписи  _______________     _______________                    │\r"_cp,    // 38
    "│                                                                                  │\r"_cp,    // 39
    "│                           Проведено банком            \"___\"____________20__г.    │\r"_cp,  // 40
    "└──────────────────────────────────────────────────────────────────────────────────┘\r"_cp,    // 41
};

// Names wrap into three lines, a bank with its town into two; the first line starts a column
// further right, as the later ones start with the blank they were broken at.
constexpr int kNameWidths[] = {46, 46, 46};
constexpr int kBankWidths[] = {46, 46};
// The words end at column 59 at the latest, as 57 characters from column 3 or 58 from column 2;
// the rule of this box is at column 62.
constexpr int kWordsWidths[] = {58, 58};

// The columns of the boxes.
constexpr int kTextColumn = 3;  // the first line of a name, bank or the words
// The label takes columns 50 to 52. Fourteen digits from here end at 67, just short of the КПП
// label at 69.
constexpr int kInnColumn = 54;
constexpr int kKppColumn = 73;
// One column serves three labels, the longest of which ends at 56. A 20-digit account ends at 77,
// inside the rule at 84.
constexpr int kRequisiteColumn = 58;  // account, БИК, correspondent account
// Sixteen characters from here end at column 79, inside the box that runs from 63 to 83.
constexpr int kAmountColumn = 64;

// A line of the form's data put together by columns.
class Overlay {
public:
    // Columns count from 1, so a text for column 54 goes in after 53 characters. Calls must run
    // from left to right: the line is padded forward but never cut, and a text whose column has
    // already been passed is joined straight to the end of the one before.
    Overlay& at(int column, std::string_view text) {
        if (static_cast<int>(line_.size()) < column - 1) line_.resize(static_cast<std::size_t>(column - 1), ' ');
        line_ += text;
        return *this;
    }
    // Callable on an rvalue alone, hence the std::move around each chain: the line is moved out
    // and the overlay is finished with.
    std::string str() && { return std::move(line_); }

private:
    std::string line_;
};

// Line k of a wrapped text in its box of the left half: the first at kTextColumn, the later
// ones a column left, with their leading blank.
Overlay& Wrapped(Overlay& o, std::string_view text, int k, std::span<const int> widths) {
    // The first width stands for all the lines, which holds while the entries of each width table
    // are equal. The table must not be empty.
    const int width = widths[0];
    // The first line is given one character less because it starts one column further right. For a
    // name that is 45 from column 3 or 46 from column 2, and both end at column 47, against the
    // rule at 48.
    return k == 1 ? o.at(kTextColumn, WrapLine(text, 1, width - 1, widths))
                  : o.at(kTextColumn - 1, WrapLine(text, k, width, widths));
}

std::string BankAndTown(const PartyRequisites& p) {
    // Without a town the bank stands alone, with no trailing comma or "г.".
    if (p.city.empty()) return p.bank;
    return p.bank + ", г. "_cp.data() + p.city;
}

// The lines of one party's block, from its first line (the name's label): ИНН and КПП, the name,
// the account, the bank, its БИК and correspondent account.
std::string PartyLine(const PartyRequisites& p, int k) {
    const std::span<const int> names(kNameWidths);
    const std::span<const int> banks(kBankWidths);
    Overlay o;
    switch (k) {
        case 0: return std::move(o.at(kInnColumn, PartyInn(p)).at(kKppColumn, p.kpp)).str();
        case 1: return std::move(Wrapped(o, p.name, 1, names)).str();
        case 2: return std::move(Wrapped(o, p.name, 2, names).at(kRequisiteColumn, PartyAccount(p))).str();
        case 3: return std::move(Wrapped(o, p.name, 3, names)).str();
        case 5: return std::move(o.at(kRequisiteColumn, PartyBankId(p))).str();
        case 6: return std::move(Wrapped(o, BankAndTown(p), 1, banks).at(kRequisiteColumn, p.corrAccount)).str();
        case 7: return std::move(Wrapped(o, BankAndTown(p), 2, banks)).str();
        default: return {};
    }
}

}  // namespace

// The view points into the constant table, so it stays valid for the whole run.
std::string_view TodayFormTemplate(int line) {
    if (line < 1 || line > kTodayFormLines) return {};
    return kTemplate[static_cast<std::size_t>(line - 1)];
}

std::string TodayFormOverlayLine(const PaymentOrder& o, int line) {
    const std::span<const int> words(kWordsWidths);
    Overlay out;
    if (line >= 4 && line <= 11) return PartyLine(o.payer, line - 4);
    if (line >= 13 && line <= 20) return PartyLine(o.recipient, line - 13);
    switch (line) {
        case 2:
            // A number of 0 prints as a blank box; the empty text still pads the line, so the date
            // keeps its column. The number has columns 26 to 36 before the label "от", and the
            // payment kind has 67 to 83.
            return std::move(out.at(26, o.number > 0 ? std::to_string(o.number) : std::string())
                                 .at(40, core::NumericDate(o.date))
                                 .at(67, o.paymentKind))
                .str();
        case 23:
            return std::move(
                       Wrapped(out, core::AmountInWords(o.amount), 1, words).at(kAmountColumn, MoneyText(o.amount, 16)))
                .str();
        case 24: return std::move(Wrapped(out, core::AmountInWords(o.amount), 2, words)).str();
        case 27:
        case 28:
        case 29:
        case 30:
        case 31:
        // Six lines of the box, numbered 1 to 6 for the purpose text by taking off 26.
        case 32: return std::move(out.at(kTextColumn, PurposeLine(o.purpose, line - 26, 54))).str();
        case 35:
            // The code starts in the left box and the priority in the middle one, between the
            // rules at columns 33 and 52. A priority of 0 means none and leaves its box blank.
            return std::move(out.at(kTextColumn, o.paymentCode)
                                 .at(39, o.priority > 0 ? std::to_string(o.priority) : std::string()))
                .str();
        default: return {};
    }
}

}  // namespace orders
