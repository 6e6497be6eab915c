/*
 * Spells a sum by splitting it into som and tyiyn, splitting the som into groups of three digits,
 * and joining table words with the form of the scale or currency word that fits. AmountInWords
 * rounds to tyiyn and applies the order's limit, then hands over to TyiynInWords, which larger
 * totals enter directly. NumberInWords calls GroupInWords from billions down to units. The text
 * stays in cp866, one byte a character, so s[0] is the whole first letter.
 */
#include "core/amountwords.h"

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/money.h"

namespace core {

namespace {

// Index 0 of the units is never written out.
constexpr std::string_view kUnits[10] = {
    "ноль"_cp, "один"_cp, "два"_cp, "три"_cp, "четыре"_cp, "пять"_cp, "шесть"_cp, "семь"_cp, "восемь"_cp, "девять"_cp,
};
// These entries carry their own trailing blank, unlike the other tables, so GroupInWords adds
// none.
constexpr std::string_view kFeminine[3] = {""_cp, "одна "_cp, "две "_cp};
// Indexed by r - 10 for 11-19; ten itself comes from kTens[1].
constexpr std::string_view kTeens[10] = {
    ""_cp,           "одиннадцать"_cp, "двенадцать"_cp, "тринадцать"_cp,   "четырнадцать"_cp,
    "пятнадцать"_cp, "шестнадцать"_cp, "семнадцать"_cp, "восемнадцать"_cp, "девятнадцать"_cp,
};
constexpr std::string_view kTens[10] = {
    ""_cp,          "десять"_cp,     "двадцать"_cp,  "тридцать"_cp,    "сорок"_cp,
    "пятьдесят"_cp, "шестьдесят"_cp, "семьдесят"_cp, "восемьдесят"_cp, "девяносто"_cp,
};
constexpr std::string_view kHundreds[10] = {
    ""_cp,        "сто"_cp,      "двести"_cp,  "триста"_cp,    "четыреста"_cp,
    "пятьсот"_cp, "шестьсот"_cp, "семьсот"_cp, "восемьсот"_cp, "девятьсот"_cp,
};

struct KindForms {
    std::string_view one, few, many;
};
// Indexed by the value of WordKind: rows and enumerators must keep the same order.
constexpr KindForms kForms[] = {
    {"тысяча"_cp, "тысячи"_cp, "тысяч"_cp},
    {"миллион"_cp, "миллиона"_cp, "миллионов"_cp},
    {"миллиард"_cp, "миллиарда"_cp, "миллиардов"_cp},
    {"сом"_cp, "сома"_cp, "сом"_cp},
    {"тыйын"_cp, "тыйына"_cp, "тыйын"_cp},
};

}  // namespace

std::string_view KindWord(WordKind kind, int d) {
    const KindForms& f = kForms[static_cast<int>(kind)];
    if (d == 1) return f.one;
    if (d >= 2 && d <= 4) return f.few;
    return f.many;
}

std::string GroupInWords(int n, WordKind kind, bool always, bool feminine) {
    std::string s;
    int h = n / 100;
    if (h > 0) {
        s += kHundreds[h];
        s += ' ';
    }
    int r = n % 100;
    if (r >= 11 && r <= 19) {
        s += kTeens[r - 10];
        s += ' ';
        // KindWord then gets 0 and picks the "many" form: 11 ends in 1 yet takes "тысяч", not
        // "тысяча".
        r = 0;
    } else {
        int t = r / 10;
        if (t > 0) {
            s += kTens[t];
            s += ' ';
        }
        int u = r % 10;
        if (u > 0) {
            if (feminine && (u == 1 || u == 2)) {
                s += kFeminine[u];
            } else {
                s += kUnits[u];
                s += ' ';
            }
        }
    }
    if (!s.empty() || always) {
        s += KindWord(kind, r % 10);
        s += ' ';
    }
    return s;
}

std::string NumberInWords(int32_t n, WordKind kind, bool inWords) {
    if (n <= 0) return {};
    if (!inWords) {
        std::string s = std::to_string(n);
        s += ' ';
        s += KindWord(kind, n % 10);
        return s;
    }
    // 1234567 splits into 0, 1, 234 and 567. An empty upper group vanishes with its scale word,
    // but the last call sets `always`, so 1000 still ends in "сом ".
    return GroupInWords(n / 1000000000, WordKind::Billions, false, false) +
           GroupInWords(n % 1000000000 / 1000000, WordKind::Millions, false, false) +
           GroupInWords(n % 1000000 / 1000, WordKind::Thousands, false, true) +
           GroupInWords(n % 1000, kind, true, false);
}

std::string AmountInWords(const Real6& amount) {
    // The figure the form and the bank's file show, to the tyiyn, is the one spelled.
    const std::optional<int64_t> tyiyn = AmountTyiyn(amount);
    // Both signs are tested here because TyiynInWords would give a large negative sum an empty
    // text.
    if (!tyiyn || *tyiyn > kMaxOrderTyiyn || *tyiyn < -kMaxOrderTyiyn) return std::string("Очень много..."_cp);
    return TyiynInWords(*tyiyn);
}

std::string TyiynInWords(int64_t tyiyn) {
    // Keeps the som within the int32_t cast below, with up to 99 tyiyn on top.
    constexpr int64_t kMostSpelled = int64_t{INT32_MAX} * 100 + 99;
    if (tyiyn > kMostSpelled) return std::string("Очень много..."_cp);
    if (tyiyn <= 0) return {};
    // A zero half comes back empty: 42 gives "42 тыйына" alone, 200 gives "Два сома " with its
    // blank.
    std::string s = NumberInWords(static_cast<int32_t>(tyiyn / 100), WordKind::Som, true) +
                    NumberInWords(static_cast<int32_t>(tyiyn % 100), WordKind::Tyiyn, false);
    if (!s.empty()) s[0] = UpCaseRus(s[0]);
    return s;
}

std::string AmountInWords(long double amount) { return AmountInWords(Real6::saturate(amount)); }

}  // namespace core
