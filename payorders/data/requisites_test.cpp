/*
 * Runs the country profiles' checks over sample orders and tests which requisites the old 32-bit
 * fields and the 1993 form can hold. A valid order is built for a country, changed by a case's
 * function and passed to the bank or form check, which must name the expected field or report
 * nothing. The cases rest on the two builders giving orders without a fault, since otherwise a
 * fault could come from the builder and not from the change. The last tests cover the lookup by
 * country code and the fitting of digit texts into the old fields, with the fallback to those
 * fields.
 */
#include "payorders/data/requisites.h"

#include <gtest/gtest.h>

#include "core/cp866.h"
#include "payorders/data/ordercheck.h"

namespace orders {

namespace {

// The literals here are UTF-8 while an order's text is cp866, so a Cyrillic text is converted
// before it goes into a field. Digits are the same bytes in both and need no conversion.
std::string Cp866Text(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

// A Kyrgyz order with every requisite, as a bank takes it.
PaymentOrder KyrgyzOrder() {
    PaymentOrder o;
    o.number = 4;
    o.amount = core::Real6::saturate(1500);
    o.date = core::MakeDate(4, 1, 2027);
    // The first three digits repeat those of the bank code below, 124, as the Kyrgyz profile
    // requires; the recipient's pair agrees likewise on 103. Changing an account or a bank code
    // alone breaks the pair.
    o.payer.account = "1240020001234567";
    o.payer.bankId = "124001";
    o.payer.inn = "02301199910123";
    o.recipient.account = "1030120000987654";
    o.recipient.bankId = "103001";
    o.recipient.inn = "00512200010045";
    return o;
}

// A Russian one: Sberbank's БИК and correspondent account, an account whose key fits them.
PaymentOrder RussianOrder() {
    PaymentOrder o = KyrgyzOrder();
    for (PartyRequisites* p : {&o.payer, &o.recipient}) {
        // The key covers 225, the end of the БИК, followed by these 20 digits, weighted 7 1 3 over
        // and over: the products add up to 220, a multiple of 10, so it fits. With 0 as the ninth
        // digit, as in a case below, the sum is 193; with a БИК ending in 226 it is 223.
        p->account = "40702810938000012345";
        p->bankId = "044525225";
        // Here the key starts from 025, "0" with the fifth and sixth digits of the БИК, and the
        // weighted sum is 110. A last digit of 6 makes it 111, which is the case below that is off
        // by a digit.
        p->corrAccount = "30101810400000000225";
        // The first nine digits weighted 2 4 10 3 5 9 4 6 8 give 267, and 267 mod 11 is 3, the
        // last digit. The same number ending in 4 therefore fails.
        p->inn = "7707083893";
        p->kpp = "773601001";
    }
    // The Russian bank check wants a priority, while the Kyrgyz order passes with none set.
    o.priority = 5;
    return o;
}

struct Case {
    const char* what;
    Country country;
    // A plain function pointer, so the lambdas in the table must capture nothing.
    void (*spoil)(PaymentOrder&);
    OrderField field;  // the field named; Amount stands for "no fault"
};

// Each faulty row should break one rule and leave the others intact, so that the field named is
// certain. The bank code 124001000, for instance, still begins with 124, which leaves its length
// as the fault. Where two rules break at once the row also fixes which is named: the six-digit БИК
// spoils the account's key too, yet the БИК is expected.
const Case kCases[] = {
    {"a Kyrgyz order with every field", Country::Kyrgyzstan, [](PaymentOrder&) {}, OrderField::Amount},
    {"KG: an account of 15 digits", Country::Kyrgyzstan, [](PaymentOrder& o) { o.payer.account.pop_back(); },
     OrderField::PayerAccount},
    {"KG: a letter in the account", Country::Kyrgyzstan, [](PaymentOrder& o) { o.recipient.account[5] = 'O'; },
     OrderField::RecipientAccount},
    {"KG: a bank code of 9 digits", Country::Kyrgyzstan, [](PaymentOrder& o) { o.payer.bankId = "124001000"; },
     OrderField::PayerBankId},
    {"KG: an account of another bank", Country::Kyrgyzstan, [](PaymentOrder& o) { o.payer.bankId = "109001"; },
     OrderField::PayerAccount},
    {"KG: an ИНН of 10 digits", Country::Kyrgyzstan, [](PaymentOrder& o) { o.recipient.inn = "7707083893"; },
     OrderField::RecipientInn},
    {"KG: a КПП, which the country has not", Country::Kyrgyzstan, [](PaymentOrder& o) { o.payer.kpp = "773601001"; },
     OrderField::PayerKpp},
    {"KG: no account for the bank", Country::Kyrgyzstan, [](PaymentOrder& o) { o.recipient.account.clear(); },
     OrderField::RecipientAccount},
    {"KG: the old 9-digit account stands in, too short", Country::Kyrgyzstan,
     [](PaymentOrder& o) {
         o.payer.account.clear();
         // With today's account empty this prints as "001234567", nine digits where the profile
         // wants 16, so the old number does not satisfy the bank.
         o.payer.accountNo = 1234567;
     },
     OrderField::PayerAccount},
    {"KG: no ИНН for the bank", Country::Kyrgyzstan, [](PaymentOrder& o) { o.payer.inn.clear(); },
     OrderField::PayerInn},
    {"a priority of 6", Country::Kyrgyzstan, [](PaymentOrder& o) { o.priority = 6; }, OrderField::Priority},
    {"an unknown payment kind", Country::Kyrgyzstan, [](PaymentOrder& o) { o.paymentKind = Cp866Text("курьером"); },
     OrderField::PaymentKind},
    {"a letter in the payment code", Country::Kyrgyzstan, [](PaymentOrder& o) { o.paymentCode = "1111A"; },
     OrderField::PaymentCode},
    {"a Russian order with every field", Country::Russia, [](PaymentOrder&) {}, OrderField::Amount},
    {"RU: a person's ИНН of 12 digits", Country::Russia, [](PaymentOrder& o) { o.payer.inn = "500100732259"; },
     OrderField::Amount},
    {"RU: an ИНН whose check digit is off", Country::Russia, [](PaymentOrder& o) { o.payer.inn = "7707083894"; },
     OrderField::PayerInn},
    {"RU: an ИНН of 11 digits", Country::Russia, [](PaymentOrder& o) { o.recipient.inn = "77070838930"; },
     OrderField::RecipientInn},
    {"RU: an account of 16 digits", Country::Russia, [](PaymentOrder& o) { o.payer.account = "1240020001234567"; },
     OrderField::PayerAccount},
    {"RU: an account whose key does not fit the БИК", Country::Russia,
     [](PaymentOrder& o) { o.recipient.account = "40702810038000012345"; }, OrderField::RecipientAccount},
    {"RU: the account of another bank's БИК", Country::Russia, [](PaymentOrder& o) { o.payer.bankId = "044525226"; },
     OrderField::PayerAccount},
    {"RU: a correspondent account off by a digit", Country::Russia,
     [](PaymentOrder& o) { o.payer.corrAccount = "30101810400000000226"; }, OrderField::PayerCorrAccount},
    {"RU: a БИК of 6 digits", Country::Russia, [](PaymentOrder& o) { o.recipient.bankId = "124001"; },
     OrderField::RecipientBankId},
    {"RU: a КПП of 8 digits", Country::Russia, [](PaymentOrder& o) { o.recipient.kpp = "77360100"; },
     OrderField::RecipientKpp},
    {"RU: no priority for the bank", Country::Russia, [](PaymentOrder& o) { o.priority = 0; }, OrderField::Priority},
};

TEST(CountryProfiles, EachProfileChecksItsRequisites) {
    for (const Case& c : kCases) {
        PaymentOrder o = c.country == Country::Russia ? RussianOrder() : KyrgyzOrder();
        c.spoil(o);
        const std::optional<OrderFault> f = CheckOrderForBank(o, ProfileFor(c.country));
        // Amount can serve as the mark because no row touches the amount, which stays at 1500.
        if (c.field == OrderField::Amount) {
            // The message is evaluated on failure alone, when f holds a fault, so reading f->rule
            // here does not touch an empty optional.
            EXPECT_FALSE(f) << c.what << ": rule " << static_cast<int>(f->rule);
            continue;
        }
        // ASSERT ends the whole test at the first fault that is missing, because the next line
        // reads through f; the rows after it are then not run.
        ASSERT_TRUE(f) << c.what;
        EXPECT_EQ(f->field, c.field) << c.what << ": rule " << static_cast<int>(f->rule);
    }
}

TEST(CountryProfiles, EmptyRequisitesPassTheEditorsCheckButNotTheBanks) {
    PaymentOrder o = KyrgyzOrder();
    o.payer = o.recipient = PartyRequisites{};
    EXPECT_FALSE(CheckOrder(o, ProfileFor(Country::Kyrgyzstan)));
    ASSERT_TRUE(CheckOrderForBank(o, ProfileFor(Country::Kyrgyzstan)));
    // With both parties empty many fields are missing; the payer's account is the one expected
    // first.
    EXPECT_EQ(CheckOrderForBank(o, ProfileFor(Country::Kyrgyzstan))->field, OrderField::PayerAccount);
}

// The 1993 form prints the old 32-bit fields: today's requisite whose old field stayed 0 (it
// does not fit) would leave an empty box, so that form refuses the order, naming the field;
// today's form takes it. Old fields of their own, beside today's, print as they are.
TEST(CountryProfiles, The1993FormRefusesWhatItsBoxesCannotHold) {
    const struct {
        const char* what;
        void (*change)(PaymentOrder&);
        std::optional<OrderField> field;  // nullopt: the 1993 form takes it
    } cases[] = {
        {"the old fields only",
         [](PaymentOrder& o) {
             // The old account and code are 0 by now, but with today's texts empty there is
             // nothing the form would lose, so a 0 is no fault.
             o.payer.account = o.payer.bankId = o.payer.inn = "";
             o.recipient = o.payer;
         },
         std::nullopt},
        {"today's fitted into the old fields", [](PaymentOrder&) {}, OrderField::PayerAccount},
        {"a payer's ИНН of 14 digits", [](PaymentOrder& o) { o.payer.accountNo = 127004518; }, OrderField::PayerInn},
        {"the recipient's account",
         [](PaymentOrder& o) {
             // Filling the payer's two old fields moves the fault on to the recipient. Together
             // with the cases above this fixes the order: payer's account, payer's ИНН, then the
             // recipient.
             o.payer.accountNo = 1;
             o.payer.code = 2;
         },
         OrderField::RecipientAccount},
        {"the old fields beside today's",
         [](PaymentOrder& o) {
             for (PartyRequisites* p : {&o.payer, &o.recipient}) {
                 p->accountNo = 127004518;
                 p->code = 20418;
             }
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        PaymentOrder o = KyrgyzOrder();
        // Fitting must come before the change, as it overwrites the old fields and would wipe the
        // numbers a case puts there. It leaves the 16-digit accounts and 14-digit ИНН at 0, while
        // the six-digit bank codes fit.
        FitShortNumbers(o.payer);
        FitShortNumbers(o.recipient);
        c.change(o);
        ASSERT_FALSE(CheckOrderForForm(o, OrderForm::Today, ProfileFor(Country::Kyrgyzstan))) << c.what;
        const std::optional<OrderFault> f = CheckOrderForForm(o, OrderForm::Form1993, ProfileFor(Country::Kyrgyzstan));
        ASSERT_EQ(f.has_value(), c.field.has_value()) << c.what;
        if (!f) continue;
        EXPECT_EQ(f->field, *c.field) << c.what;
        EXPECT_EQ(f->rule, OrderRule::TooLongForForm1993) << c.what;
        // What the editor refuses comes first, on either form.
        PaymentOrder noAmount = o;
        // This copy has two faults, the amount of 0 and the requisite that is too long, so the
        // result shows which is named first.
        noAmount.amount = core::Real6::saturate(0);
        EXPECT_EQ(CheckOrderForForm(noAmount, OrderForm::Form1993)->field, OrderField::Amount);
    }
    PaymentOrder fine = KyrgyzOrder(), wide = KyrgyzOrder();
    fine.payer.account = fine.payer.bankId = fine.payer.inn = "";
    fine.recipient = fine.payer;
    // The list check has to give the number of the order at fault, 9, and not that of the first
    // order, 4, which the form takes.
    wide.number = 9;
    const std::optional<NumberedFault> fault = OrdersPrintFault({fine, wide}, OrderForm::Form1993);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->number, 9);
    EXPECT_EQ(fault->fault.rule, OrderRule::TooLongForForm1993);
    EXPECT_FALSE(OrdersPrintFault({fine, wide}, OrderForm::Today));
}

TEST(CountryProfiles, ProfileByCodeAndTheDefault) {
    // Addresses are compared: both lookups must hand out the same profile object, not equal
    // copies.
    EXPECT_EQ(ProfileByCode("RU"), &ProfileFor(Country::Russia));
    EXPECT_EQ(ProfileByCode("KG"), &ProfileFor(Country::Kyrgyzstan));
    EXPECT_EQ(ProfileByCode("kz"), nullptr);
    EXPECT_EQ(ProfileFor(Country::Kyrgyzstan).accountDigits, 16u);
}

TEST(CountryProfiles, OldFieldsHoldWhatFits) {
    PartyRequisites p;
    p.account = "1240020001234567";  // beyond 32 bits: 0
    p.bankId = "124001";
    p.inn = "02147483647";  // the largest Int32, with a leading zero
    // A leftover value that the fitting must replace with 0, so that an old number does not stay
    // beside a new account it does not belong to.
    p.accountNo = 55;
    FitShortNumbers(p);
    EXPECT_EQ(p.accountNo, 0);
    EXPECT_EQ(p.bankCode, 124001);
    EXPECT_EQ(p.code, 2147483647);
    EXPECT_EQ(ShortNumber("2147483648"), 0);
    // Where today's field is empty the old one stands in, as the 1993 form prints it.
    PartyRequisites old;
    old.accountNo = 1234567;
    old.code = 101;
    // Zeros fill the number up to nine digits for an account and five for a code, while a bank
    // code of 0 gives an empty text.
    EXPECT_EQ(PartyAccount(old), "001234567");
    EXPECT_EQ(PartyInn(old), "00101");
    EXPECT_EQ(PartyBankId(old), "");
}

}  // namespace

}  // namespace orders
