/*
 * Lays out the 1993 bank form line by line: a fixed text and, to be printed over it, a string of
 * blanks and fields that puts the order's data at the columns of the boxes. OverlayLine picks the
 * fields by form line and builds them with the width helpers, so a field that changes its width
 * moves what follows it on that line. Names and the amount in words go through Packed and
 * WrapSpan, and so does the fit check, which therefore answers for the layout that is printed.
 * Nothing is kept between calls, so lines can be asked for in any order.
 */
#include "payorders/data/printform.h"

#include <algorithm>
#include <array>

#include "core/amountwords.h"
#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/shortstring.h"
#include "payorders/data/datetext.h"
#include "print/printcommands.h"

namespace orders {

namespace {

// Byte counts per line, the final 0Dh included: 87 91 87 1 12 85, then 88 up to line 32,
// then 79 82 20 20.
constexpr std::array<std::string_view, kFormLines> kTemplate = {
    "Поступ в банк плат│                                ┌─────────┐             ┌─────────┐\r"_cp,            // 1
    "──────────────────┘          \033EПЛАТЕЖНОЕ ПОРУЧЕНИЕ №\033F │         │             │ 0401002 │\r"_cp,  // 2
    "                                                   └─────────┘             └─────────┘\r"_cp,            // 3
    "\r"_cp,                                                                                                  // 4
    "Плательщик:\r"_cp,                                                                                       // 5
    "┌─────────────────────┐                                            Дебет       Сумма\r"_cp,              // 6
    "│ Код                 │                                       ┌────────────┬──────────┐\r"_cp,           // 7
    "└─────────────────────┴───────────────────────────┬───────────┤            │          │\r"_cp,           // 8
    "                                                  │           │    сч №    │          │\r"_cp,           // 9
    "Банк плательщика в г.                             │   Код     ├────────────┤          │\r"_cp,           // 10
    "──────────────────────────────────────────────────┴───────────┘    Кpедит  │          │\r"_cp,           // 11
    "Получатель:                                                   ┌────────────┼──────────┤\r"_cp,           // 12
    "┌─────────────────────┐                                       │            │          │\r"_cp,           // 13
    "│ Код                 │                                       │     сч №   │          │\r"_cp,           // 14
    "└─────────────────────┴───────────────────────────┬───────────┼────────────┼──────────┤\r"_cp,           // 15
    "                                                  │           │            │          │\r"_cp,           // 16
    "Банк получателя в г.                              │   Код     │     сч №   │          │\r"_cp,           // 17
    "──────────────────────────────────────────────────┴───────────┴────────────┼──────────┤\r"_cp,           // 18
    "               почтой-телегpафом (нужное подчеpкнуть)                      │пеня за дн│\r"_cp,           // 19
    "Сумма пpописью:                                                            │из      %P│\r"_cp,           // 20
    "                                                                           │          │\r"_cp,           // 21
    "───────────────────────────────────────────────────────────────────────────┼────┬─────┤\r"_cp,           // 22
    "Дата получения товаpа, оказание услуг                                      │Опер│     │\r"_cp,           // 23
    "───────────────────────────────────────────────────────────────────────────┼────┼─────┤\r"_cp,           // 24
    "Назначение платежа, наименование товаpа,выполненных pабот, оказанpых услуг,│Плат│     │\r"_cp,           // 25
    "№№  и суммы товаpных документов                                            ├────┼─────┤\r"_cp,           // 26
    "                                                                           │Срок│     │\r"_cp,           // 27
    "                                                                           ├────┼─────┤\r"_cp,           // 28
    "                                                                           │Очер│     │\r"_cp,           // 29
    "                                                                           ├────┼─────┤\r"_cp,           // 30
    "                                                                           │№ гр│     │\r"_cp,           // 31
    "┌─────────────────┐                                                        └────┴─────┘\r"_cp,           // 32
    "│                 │                                           Пpоведено банком\r"_cp,                    // 33
    "│                 │   Подписи клиента    Подписи Банка        \"___\"__________1993\r"_cp,               // 34
    "│       М.П.      │\r"_cp,                                                                               // 35
    "└─────────────────┘\r"_cp,                                                                               // 36
};

// WrapSpan wants a break strictly below the width, so the first line of a name takes at most 48
// characters, and a later one 39 with its leading blank.
constexpr int kNameWidths[] = {50, 39, 39};
constexpr int kWordsWidths[] = {58, 58};

// A negative count gives an empty string; cast as it is, it would become a huge size.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// The bank's name stops before the border of the code box in column 51.
std::string BankText(std::string_view bank) { return PadOrCut(bank, 50) + Blanks(2); }

}  // namespace

std::string_view FormTemplate(int line) {
    if (line < 1 || line > kFormLines) return {};
    return kTemplate[static_cast<std::size_t>(line - 1)];
}

std::string ZeroPadded(int32_t v, int w) {
    if (v <= 0) return Blanks(w);
    std::string digits = std::to_string(v);
    // The comparison guards the unsigned subtraction: 5 in width 7 gets six zeros, while ten
    // digits in width 9 are left whole.
    if (static_cast<int>(digits.size()) < w) digits.insert(0, static_cast<std::size_t>(w) - digits.size(), '0');
    return digits;
}

std::string MoneyText(const core::Real6& x, int w) {
    std::string s = core::FormatFixed(x.value(), w, 2);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string PadOrCut(std::string_view s, int w) {
    // Tested before the cast, which would turn a negative width into a huge size.
    if (w <= 0) return {};
    auto width = static_cast<std::size_t>(w);
    if (s.size() >= width) return std::string(s.substr(0, width));
    std::string out(s);
    out.resize(width, ' ');
    return out;
}

namespace {

// Where line k of the packed text t lies: from `start` up to `end` - 1 (positions from 1). False
// when the text ends before line k.
bool WrapSpan(const core::ShortString& t, int k, std::span<const int> widths, int& start, int& end) {
    const int length = static_cast<int>(t.size());
    auto widthOf = [&](int n) {
        return n <= static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(n - 1)] : 0;
    };

    // Positions are 1-based; a line's end is the break it stops at.
    int n = 1, p0 = 0, e = 1, previousEnd = 0;
    bool complete = false;
    auto tryBreak = [&](int b) {
        for (;;) {
            if (b - p0 < widthOf(n)) {
                e = b;
                return;
            }
            // Past the given widths the width is 0 and no break fits, so this test is what ends
            // the loop; k must therefore be at least 1.
            if (n == k) {
                complete = true;
                return;
            }
            // If line n took no break, e is still the one before it: the line stays empty and the
            // next starts at the same place.
            previousEnd = e;
            ++n;
            p0 = e + 1;
        }
    };
    for (int i = 0; i < length && !complete; ++i)
        if (t[static_cast<std::size_t>(i)] == ' ') tryBreak(i + 1);
    // The end of the text counts as a break after its last character; without it the last word
    // would belong to no line.
    if (!complete) tryBreak(length + 1);
    if (n != k) return false;  // the text ended before line k
    // A later line starts on the blank it was broken at, so that blank is printed.
    start = k == 1 ? 1 : previousEnd;
    end = e;
    return true;
}

// 0Dh 0Ah becomes two blanks, which PackBlanks then joins with their neighbours; packing first
// would leave them double.
core::ShortString Packed(std::string_view text) {
    core::ShortString t(text);
    core::ReplaceChar(t, 0x0D, ' ');
    core::ReplaceChar(t, 0x0A, ' ');
    core::PackBlanks(t);
    return t;
}

}  // namespace

std::string WrapLine(std::string_view text, int k, int w, std::span<const int> widths) {
    const core::ShortString t = Packed(text);
    int start = 0, end = 0;
    if (!WrapSpan(t, k, widths, start, end)) return Blanks(w);
    std::string_view line = t.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start));
    return PadOrCut(line, w);
}

bool WrapFits(std::string_view text, std::span<const int> widths) {
    // The raw length counts, with the line breaks and repeated blanks that packing would take out.
    if (text.size() > 255) return false;  // more than a short string holds
    const core::ShortString t = Packed(text);
    int start = 0, end = 0;
    // Asks for the last line: if the text ends before it, each break has found its line and
    // nothing is left over.
    if (!WrapSpan(t, static_cast<int>(widths.size()), widths, start, end)) return true;
    // What follows the last line's end must be blanks only.
    const std::string_view rest = t.view().substr(std::min(t.size(), static_cast<std::size_t>(end - 1)));
    // With widths 58 and 58, a word of 59 letters fits neither line; end stays 1 and the rest is
    // the whole word.
    return rest.find_first_not_of(' ') == std::string_view::npos;
}

bool AmountWordsFit(std::string_view words) { return WrapFits(words, kWordsWidths); }

std::string PurposeLine(std::string_view purpose, int k, int w) {
    std::size_t i = 0;
    for (int breaks = 0; breaks < k - 1 && i < purpose.size();) {
        // The cast is needed because cp866 Cyrillic letters lie above 7Fh: as signed chars they
        // would be negative and count as breaks.
        if (static_cast<uint8_t>(purpose[i]) < 0x0E) {
            i += 2;  // the break and the character after it: 0Dh 0Ah
            ++breaks;
        } else {
            ++i;
        }
    }
    std::string line;
    // What goes beyond w is dropped and not carried over, since the next line is found by its
    // break.
    while (i < purpose.size() && static_cast<uint8_t>(purpose[i]) > 0x0D && static_cast<int>(line.size()) < w)
        line.push_back(purpose[i++]);
    return PadOrCut(line, w);
}

namespace {

std::string OverlayLine(const PaymentOrder& o, int line) {
    const std::span<const int> names(kNameWidths);
    const std::span<const int> words(kWordsWidths);
    switch (line) {
        case 2: return Blanks(53) + ZeroPadded(o.number, 7);
        case 3: return Blanks(32) + DateText(o.date);
        case 5: return Blanks(12) + WrapLine(o.payer.name, 1, 50, names);
        case 6: return Blanks(23) + WrapLine(o.payer.name, 2, 39, names);
        case 7:
            return Blanks(16) + ZeroPadded(o.payer.code, kCodeDigits) + Blanks(3) +
                   WrapLine(o.payer.name, 3, 39, names);
        case 8: return Blanks(65) + ZeroPadded(o.payer.accountNo, kAccountDigits);
        case 9:
            return BankText(o.payer.bank) + ZeroPadded(o.payer.bankCode, kBankCodeDigits) + Blanks(15) +
                   MoneyText(o.amount, 10);
        case 10: return Blanks(22) + PadOrCut(o.payer.city, 22);
        case 12: return Blanks(12) + WrapLine(o.recipient.name, 1, 50, names);
        case 13:
            return Blanks(23) + WrapLine(o.recipient.name, 2, 39, names) + Blanks(3) +
                   ZeroPadded(o.recipient.accountNo, kAccountDigits);
        case 14:
            return Blanks(16) + ZeroPadded(o.recipient.code, kCodeDigits) + Blanks(3) +
                   WrapLine(o.recipient.name, 3, 39, names);
        case 16: return BankText(o.recipient.bank) + ZeroPadded(o.recipient.bankCode, kBankCodeDigits);
        case 17: return Blanks(22) + PadOrCut(o.recipient.city, 22);
        case 20: return Blanks(16) + WrapLine(core::AmountInWords(o.amount), 1, 58, words);
        case 21: return Blanks(16) + WrapLine(core::AmountInWords(o.amount), 2, 58, words);
        case 27:
        case 28:
        case 29:
        case 30:
        case 31:
        case 32: return Blanks(20) + PurposeLine(o.purpose, line - 26, 54);
        default: return {};
    }
}

}  // namespace

// The texts come from the list file: whatever control bytes they hold go out as blanks.
std::string FormOverlayLine(const PaymentOrder& o, int line) { return print::PrintableText(OverlayLine(o, line)); }

std::string FormLine(const PaymentOrder& order, int line) {
    std::string text(FormTemplate(line));
    if (line == 34) {
        static constexpr std::string_view kPreprinted = "1993\r";
        // The carriage return in the pattern ties the search to the end of the line.
        std::size_t at = text.rfind(kPreprinted);
        if (at != std::string::npos) {
            // The remainder leaves at most four digits, so the count of zeros below cannot go
            // under 0: year 7 gives 0007, and the line keeps its length.
            std::string year = std::to_string(order.date.year % 10000);
            year.insert(0, 4 - year.size(), '0');
            text.replace(at, 4, year);
        }
    }
    return text;
}

}  // namespace orders
