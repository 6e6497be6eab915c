// Today's bank requisites of a payment order and the country profiles they follow: how many
// digits an account, a bank's identification code (БИК), a taxpayer's number (ИНН), a КПП and a
// correspondent account have, and which digit checks apply.
//
// The Kyrgyz Republic (the default): account 16 digits, bank code 6, ИНН 14, no КПП; the first
// three digits of an account are the code of its bank. The Russian Federation: account 20, БИК
// 9, ИНН 10 (an organisation) or 12 (a person) with their check digits, КПП 9, correspondent
// account 20; an account and the correspondent account carry a control key computed with the
// bank's БИК.
//
// The profile is a setting of the desks: the environment variable PAYORDERS_COUNTRY, "KG" or
// "RU" (the settings file's "country" sets it where the environment does not); anything else is
// the Kyrgyz Republic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "payorders/data/paymentorder.h"

namespace orders {

enum class Country : uint8_t { Kyrgyzstan, Russia };

struct CountryProfile {
    Country country;
    std::string_view code;      // "KG", "RU"
    std::size_t accountDigits;  // the current account
    std::size_t bankIdDigits;   // the bank's identification code
    std::size_t innDigits;      // the taxpayer's number
    std::size_t innAltDigits;   // a second length of it (a person's), 0 none
    std::size_t kppDigits;      // 0: the country has no КПП
    std::size_t corrDigits;     // the correspondent account
    bool accountKey;            // the account's control key against the БИК
    bool innCheck;              // the ИНН's own check digits
    bool accountBankPrefix;     // the account begins with the bank code's first three digits
    bool priorityRequired;      // the bank file wants Очередность
};

const CountryProfile& ProfileFor(Country country);
// The profile the desks work in (see above); read once.
const CountryProfile& ActiveProfile();
// "KG" or "RU"; nullptr for anything else.
const CountryProfile* ProfileByCode(std::string_view code);

bool AllDigits(std::string_view s);
// The control key of a Russian account: the last three digits of the БИК before a settlement
// account, "0" and its fifth and sixth before a correspondent account (`corr`); weights 7 1 3.
bool AccountKeyMatches(std::string_view account, std::string_view bankId, bool corr);
// The check digits of a Russian ИНН of 10 or 12 digits.
bool RussianInnValid(std::string_view inn);

// What of a digit text fits the list file's old Int32 field: its value when it is at most
// 2147483647 and above 0, 0 otherwise.
int32_t ShortNumber(std::string_view digits);
// The old fields set from today's requisites where those are filled in: code from the ИНН,
// bank code from the БИК, account number from the account.
void FitShortNumbers(PartyRequisites& party);

// A party's requisite as the bank file and the form give it: today's when filled in, otherwise
// the old field's digits as the 1993 form prints them (5 for a code, 9 for a bank code and an
// account), empty for 0.
std::string PartyAccount(const PartyRequisites& party);
std::string PartyBankId(const PartyRequisites& party);
std::string PartyInn(const PartyRequisites& party);

// The kinds of payment a bank takes (ВидПлатежа), cp866; an empty kind is none given.
bool KnownPaymentKind(std::string_view kind);

}  // namespace orders
