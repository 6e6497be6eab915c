// The dialog in which one payment order is entered or changed.
//
// The order's number lives only in the title ("Новая N° 12", then "N° 12" once loaded): the
// editor gives it back from there, so it cannot be edited and a duplicate takes the number put
// into its title. The amount is written out in words under the parties at every keystroke that
// changes it. Up and Down move the focus to the previous and next control, PgUp to the amount,
// PgDn to the purpose, when the focused control does not use the key itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "payorders/data/ordercheck.h"
#include "payorders/data/paymentorder.h"
#include "platform/views/dialog.h"

namespace desk {
class NumberLine;
}

namespace ui {
class InputLine;
class Memo;
class MemoIndicator;
}  // namespace ui

namespace orders {

class AmountField;
class AmountWordsField;
class DateField;

// The seven (payer) or eight (recipient) controls of one party, inserted straight into the
// editor at an origin: the name, its code, account, second number (recipient only), bank code,
// bank and city.
class RequisitesGroup {
public:
    enum class Side { Payer, Recipient };
    RequisitesGroup(ui::Group& dialog, ui::Point origin, Side side);

    void load(const orders::PartyRequisites& party);
    // The payer's second number is not edited and keeps its value.
    void read(orders::PartyRequisites& party) const;
    // The first number field, in Tab order, whose text is no whole number the record can hold,
    // and the field's name in the messages ("Код плательщика"); null when all of them fit.
    ::desk::NumberLine* tooLong(std::string* name) const;

    Side side;
    ui::Memo* name = nullptr;
    ::desk::NumberLine* code = nullptr;
    ::desk::NumberLine* accountNo = nullptr;
    ::desk::NumberLine* secondNo = nullptr;  // recipient only
    ::desk::NumberLine* bankCode = nullptr;
    ui::InputLine* bank = nullptr;
    ui::InputLine* city = nullptr;
};

// The second page of an order, "Реквизиты": today's requisites of both parties (account, bank
// code, ИНН, КПП, correspondent account) and of the order (payment code, priority, kind).
// "&Назад" is refused while a field breaks the country profile: the message names the field
// and the cursor goes to it.
class RequisitesPage : public ui::Dialog {
public:
    RequisitesPage();
    void load(const orders::PaymentOrder& order);
    // Today's requisites into `order`; the rest of it stays.
    void read(orders::PaymentOrder& order) const;
    using ui::Dialog::read;  // the stream reader stays visible beside it
    // The field of a fault, for the cursor.
    ui::View* fieldOf(orders::OrderField field) const;
    bool valid(uint16_t command) override;

    struct Party {
        ::desk::NumberLine* account = nullptr;
        ::desk::NumberLine* bankId = nullptr;
        ::desk::NumberLine* inn = nullptr;
        ::desk::NumberLine* kpp = nullptr;
        ::desk::NumberLine* corrAccount = nullptr;
    };
    Party payer, recipient;
    ::desk::NumberLine* paymentCode = nullptr;
    ::desk::NumberLine* priority = nullptr;
    ui::InputLine* paymentKind = nullptr;
};

class OrderEditor : public ui::Dialog {
public:
    static constexpr std::size_t kPurposeSize = 1024;
    static constexpr std::size_t kNameSize = 128;

    // Titled with the word, " N° " and the number.
    OrderEditor(std::string_view titleWord, int32_t number);
    ~OrderEditor() override;

    // Shows an order: the title becomes "N° " and its number.
    void load(const orders::PaymentOrder& order);
    // The order as the dialog holds it; the number comes from the title, the payer's second
    // number and the mark stay as they are in `order`.
    void read(orders::PaymentOrder& order) const;
    using ui::Dialog::read;  // the stream reader stays visible beside it

    void setDate(core::PackedDate date);
    void setAmount(const core::Real6& amount);
    // Shows the words of the amount now in the field.
    void amountChanged();

    // The number the title carries: the digits two characters after its first "°".
    int32_t titleNumber() const;

    // The first field, in Tab order, whose text cannot be stored as it stands, with the message
    // that names it and says what it holds.
    struct FieldError {
        ui::View* field;
        std::string text;
        std::optional<orders::OrderField> requisite = std::nullopt;  // a field of the second page
    };
    std::optional<FieldError> fieldError() const;

    // Runs the second page on today's requisites; kept when it ends with "&Назад". `focus`, when
    // given, is the field the cursor starts in. The short codes of the first page then hold
    // what of the new ones fits.
    void editRequisites(std::optional<orders::OrderField> focus = std::nullopt);
    // Today's requisites as the editor holds them (the rest of the order is not kept here).
    const orders::PaymentOrder& requisites() const { return requisites_; }

    void handleEvent(ui::Event& e) override;
    // "&Готово" is refused while a field cannot be stored as typed: the message names the
    // field, the cursor goes to it and nothing is stored. Esc (or "Сброс", or the close icon)
    // after a field was changed asks whether to drop the changes; "&Нет" goes on editing.
    bool valid(uint16_t command) override;
    // The run starts: what the fields hold now is what "changed" is measured against.
    void setState(uint16_t flags, bool enable) override;
    // Whether any field's text differs from what it held when the run started.
    bool changed() const;

    AmountField* amount = nullptr;
    DateField* date = nullptr;
    RequisitesGroup* payer = nullptr;
    RequisitesGroup* recipient = nullptr;
    AmountWordsField* words = nullptr;
    ui::Memo* purpose = nullptr;
    ui::MemoIndicator* purposeIndicator = nullptr;

private:
    // Every field's text, one after another: typed changes show in it, whatever they mean.
    std::string fieldTexts() const;
    std::string startTexts_;
    orders::PaymentOrder requisites_;  // today's requisites only
};

}  // namespace orders
