/*
 * Holds the country profiles and the checks and conversions for account, bank and taxpayer
 * numbers. A requisite can exist as a digit string and as a 32-bit number: FitShortNumbers()
 * derives the number from the string, and the Party functions prefer the string and fall back on
 * the padded number.
 */
#include "payorders/data/requisites.h"

#include <array>
#include <cstdlib>

#include "core/cp866.h"

namespace orders {

namespace {

// ProfileFor() and ActiveProfile() pick entries by position, so the order matters: the first is
// also the default.
constexpr CountryProfile kProfiles[] = {
    {Country::Kyrgyzstan, "KG", 16, 6, 14, 0, 0, 16, false, false, true, false},
    {Country::Russia, "RU", 20, 9, 10, 12, 9, 20, true, true, false, true},
};

// Zero and below mean "not set" and give an empty string; 123 at width 5 gives "00123", and a
// longer number is not cut.
std::string Padded(int32_t v, std::size_t w) {
    if (v <= 0) return {};
    std::string s = std::to_string(v);
    if (s.size() < w) s.insert(0, w - s.size(), '0');
    return s;
}

int Digit(char c) { return c - '0'; }

}  // namespace

const CountryProfile& ProfileFor(Country country) { return country == Country::Russia ? kProfiles[1] : kProfiles[0]; }

const CountryProfile* ProfileByCode(std::string_view code) {
    for (const CountryProfile& p : kProfiles)
        if (p.code == code) return &p;
    return nullptr;
}

const CountryProfile& ActiveProfile() {
    // The environment is read once, on the first call; later changes have no effect.
    static const CountryProfile& active = []() -> const CountryProfile& {
        const char* v = std::getenv("PAYORDERS_COUNTRY");
        const CountryProfile* p = v ? ProfileByCode(v) : nullptr;
        return p ? *p : kProfiles[0];
    }();
    return active;
}

// True for an empty string, so callers check the length themselves.
bool AllDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool AccountKeyMatches(std::string_view account, std::string_view bankId, bool corr) {
    if (account.size() != 20 || bankId.size() != 9 || !AllDigits(account) || !AllDigits(bankId)) return false;
    // For bank 123456789 the prefix is "789", or "056" for a correspondent account. With the
    // account that makes 23 digits, weighted 7, 1, 3 in turn.
    std::string key = corr ? "0" + std::string(bankId.substr(4, 2)) : std::string(bankId.substr(6, 3));
    key += account;
    static constexpr int kWeights[3] = {7, 1, 3};
    int sum = 0;
    for (std::size_t i = 0; i < key.size(); ++i) sum += Digit(key[i]) * kWeights[i % 3] % 10;
    return sum % 10 == 0;
}

bool RussianInnValid(std::string_view inn) {
    if (!AllDigits(inn)) return false;
    auto check = [&](std::size_t n, std::array<int, 11> w) {
        int sum = 0;
        // Weights are aligned to the right: 9 digits start at w[2], 10 at w[1], 11 at w[0].
        for (std::size_t i = 0; i < n; ++i) sum += Digit(inn[i]) * w[i + 11 - n];
        // A remainder of 10 counts as 0: 5000000000 sums to 10 and passes with a final 0.
        return sum % 11 % 10 == Digit(inn[n]);
    };
    if (inn.size() == 10) return check(9, {0, 0, 2, 4, 10, 3, 5, 9, 4, 6, 8});
    if (inn.size() == 12)
        return check(10, {0, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) && check(11, {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8});
    return false;
}

int32_t ShortNumber(std::string_view digits) {
    if (digits.empty() || !AllDigits(digits)) return 0;
    int64_t v = 0;
    for (char c : digits) {
        v = v * 10 + Digit(c);
        // Tested after each digit, so v cannot overflow however long the string is.
        if (v > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(v);
}

// An empty string leaves its number alone; one that does not fit in 32 bits sets it to 0.
void FitShortNumbers(PartyRequisites& p) {
    if (!p.inn.empty()) p.code = ShortNumber(p.inn);
    if (!p.bankId.empty()) p.bankCode = ShortNumber(p.bankId);
    if (!p.account.empty()) p.accountNo = ShortNumber(p.account);
}

std::string PartyAccount(const PartyRequisites& p) { return p.account.empty() ? Padded(p.accountNo, 9) : p.account; }
std::string PartyBankId(const PartyRequisites& p) { return p.bankId.empty() ? Padded(p.bankCode, 9) : p.bankId; }
std::string PartyInn(const PartyRequisites& p) { return p.inn.empty() ? Padded(p.code, 5) : p.inn; }

bool KnownPaymentKind(std::string_view kind) {
    static const std::string_view kKinds[] = {"почтой"_cp, "телеграфом"_cp, "электронно"_cp, "срочно"_cp};
    // The kind is optional, so empty passes.
    if (kind.empty()) return true;
    for (std::string_view k : kKinds)
        if (k == kind) return true;
    return false;
}

}  // namespace orders
