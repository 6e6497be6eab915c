#include "payorders/desk/ordereditor.h"

#include <algorithm>
#include <string>

#include "core/cp866.h"
#include "core/real6.h"
#include "payorders/data/ordercheck.h"
#include "payorders/desk/commands.h"
#include "payorders/desk/datefield.h"
#include "payorders/desk/amountfield.h"
#include "platform/controls/inputline.h"
#include "platform/controls/memo.h"
#include "platform/controls/scrollbar.h"
#include "platform/terminal/keys.h"
#include "platform/views/button.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "platform/views/statusline.h"

namespace orders {

using namespace ui;

namespace {

constexpr uint8_t kDegree = 0xF8;  // the "°" of "N°"

Rect at(Point o, int ax, int ay, int bx, int by) { return Rect(o.x + ax, o.y + ay, o.x + bx, o.y + by); }

::NumberLine* numberLine(Group& d, const Rect& r) {
    auto* p = new ::NumberLine(r, 20);
    d.insert(p);
    return p;
}

void label(Group& d, const Rect& r, std::string_view text, View* link) { d.insert(new Label(r, text, link)); }

}  // namespace

// ---- RequisitesGroup ----

RequisitesGroup::RequisitesGroup(Group& d, Point o, Side s) : side(s) {
    const bool payerSide = s == Side::Payer;
    name = new Memo(at(o, 18, 0, 50, 2), nullptr, nullptr, nullptr, OrderEditor::kNameSize);
    d.insert(name);
    label(d, at(o, 0, 0, 12, 1), payerSide ? "~Плательщик"_cp : "~Получатель"_cp, name);
    code = numberLine(d, at(o, 6, 1, 18, 2));
    label(d, at(o, 1, 1, 6, 2), "Код"_cp, code);
    accountNo = numberLine(d, at(o, 53, 0, 71, 1));
    label(d, at(o, 50, 0, 53, 1), "N°"_cp, accountNo);
    if (!payerSide) {
        secondNo = numberLine(d, at(o, 53, 1, 71, 2));
        label(d, at(o, 50, 1, 53, 2), "N°"_cp, secondNo);
    }
    // The payer's bank code stands on the row of its bank; the recipient's one row lower,
    // under its second number.
    const int row = payerSide ? 2 : 3;
    bankCode = numberLine(d, at(o, 54, row, 71, row + 1));
    label(d, at(o, 50, row, 54, row + 1), "МФО"_cp, bankCode);
    bank = new InputLine(at(o, 6, 2, 50, 3), 64);
    d.insert(bank);
    label(d, at(o, 0, 2, 6, 3), "Банк"_cp, bank);
    city = new InputLine(at(o, 19, 3, 50, 4), 64);
    d.insert(city);
    label(d, at(o, 1, 3, 19, 4), payerSide ? "плательщика в г."_cp : "получателя  в г."_cp, city);
}

namespace {

// A loaded text is shown from its start, as the platform loads an input line: a bank name
// longer than its field does not come up as its tail.
void loadText(InputLine& line, std::string_view text) {
    line.setText(text);
    line.selectAll((line.state & sfSelected) != 0);
}

}  // namespace

void RequisitesGroup::load(const PartyRequisites& p) {
    SetNumberValue(*code, p.code);
    SetNumberValue(*bankCode, p.bankCode);
    SetNumberValue(*accountNo, p.accountNo);
    if (secondNo) SetNumberValue(*secondNo, p.secondNo);
    name->setText(p.name);
    loadText(*bank, p.bank);
    loadText(*city, p.city);
}

void RequisitesGroup::read(PartyRequisites& p) const {
    p.code = NumberValue(*code);
    p.bankCode = NumberValue(*bankCode);
    p.accountNo = NumberValue(*accountNo);
    if (secondNo) p.secondNo = NumberValue(*secondNo);
    p.name = name->text();
    p.bank = bank->text();
    p.city = city->text();
}

::NumberLine* RequisitesGroup::tooLong(std::string* fieldName) const {
    const bool payerSide = side == Side::Payer;
    const std::pair<::NumberLine*, std::string_view> fields[] = {
        {code, payerSide ? "Код плательщика"_cp : "Код получателя"_cp},
        {accountNo, payerSide ? "N° счета плательщика"_cp : "N° счета получателя"_cp},
        {secondNo, "Второй N° получателя"_cp},
        {bankCode, payerSide ? "МФО плательщика"_cp : "МФО получателя"_cp},
    };
    for (const auto& [line, title] : fields) {
        if (!line || NumberFits(*line)) continue;
        if (fieldName) *fieldName = title;
        return line;
    }
    return nullptr;
}

// ---- OrderEditor ----

OrderEditor::OrderEditor(std::string_view titleWord, int32_t number) : Dialog(Rect(0, 0, 74, 20), {}) {
    options |= ofCentered;
    helpCtx = hcOrderEditor;
    setTitle(std::string(titleWord) + std::string(" N° "_cp) + std::to_string(number));
    // Up and Down follow the Tab order here rather than the layout.
    if (View* nav = firstThat([](View* v) { return dynamic_cast<ArrowNavigator*>(v) != nullptr; })) destroy(nav);

    amount = new AmountField(Rect(8, 1, 23, 2));
    insert(amount);
    label(*this, Rect(1, 1, 8, 2), "Сумма"_cp, amount);
    date = new DateField(Rect(29, 1, 54, 2));
    date->helpCtx = hcOrderDate;
    insert(date);
    label(*this, Rect(23, 1, 29, 2), "Дата"_cp, date);
    payer = new RequisitesGroup(*this, Point{1, 3}, RequisitesGroup::Side::Payer);
    recipient = new RequisitesGroup(*this, Point{1, 8}, RequisitesGroup::Side::Recipient);
    words = new AmountWordsField(Rect(17, 13, 72, 14));
    insert(words);
    label(*this, Rect(1, 13, 17, 14), "Сумма прописью"_cp, words);

    auto* vBar = new ScrollBar(Rect(73, 14, 74, 19));
    auto* hBar = new ScrollBar(Rect(14, 19, 73, 20));
    purposeIndicator = new MemoIndicator(Rect(2, 19, 13, 20));
    purpose = new Memo(Rect(1, 14, 73, 19), hBar, vBar, purposeIndicator, kPurposeSize);
    purpose->fieldName = "Назначение платежа"_cp;  // the memo has no label of its own
    insert(purpose);
    insert(purposeIndicator);
    insert(vBar);
    insert(hBar);

    insert(new Button(Rect(52, 1, 62, 3), "&Готово"_cp, cmOK, bfDefault));
    insert(new Button(Rect(62, 1, 71, 3), "Сброс"_cp, cmCancel, bfNormal));
    amount->select();
}

OrderEditor::~OrderEditor() {
    delete payer;
    delete recipient;
}

void OrderEditor::load(const PaymentOrder& o) {
    setTitle(std::string("N° "_cp) + std::to_string(o.number));
    amount->setAmount(o.amount);
    date->setDate(o.date);
    payer->load(o.payer);
    recipient->load(o.recipient);
    purpose->setText(o.purpose);
    amountChanged();
    drawView();
}

void OrderEditor::read(PaymentOrder& o) const {
    o.number = titleNumber();
    o.amount = amount->storedAmount();
    o.date = date->date();
    payer->read(o.payer);
    recipient->read(o.recipient);
    o.purpose = purpose->text();
}

void OrderEditor::setDate(PackedDate d) { date->setDate(d); }

void OrderEditor::setAmount(const Real6& a) { amount->setAmount(a); }

void OrderEditor::amountChanged() { message(this, evBroadcast, cmAmountChanged, amount); }

int32_t OrderEditor::titleNumber() const {
    const std::size_t p = title_.find(static_cast<char>(kDegree));
    if (p == std::string::npos || p + 2 > title_.size()) return 0;
    const IntConversion c = ValInt(std::string_view(title_).substr(p + 2));
    return c.code == 0 ? c.value : 0;
}

std::optional<OrderEditor::FieldError> OrderEditor::fieldError() const {
    switch (amount->problem()) {
        case AmountField::Problem::None: break;
        case AmountField::Problem::NotANumber:
            return FieldError{amount, std::string("\x03В поле ~Сумма~ должно быть число,\r\x03например 1500,50."_cp)};
        case AmountField::Problem::TooManyDecimals:
            return FieldError{amount, std::string("\x03В поле ~Сумма~ - не больше двух знаков\r\x03после запятой: сом и тыйыны."_cp)};
    }
    if (const std::optional<OrderFault> f = CheckAmount(amount->storedAmount())) return FieldError{amount, f->text};
    if (const std::optional<DateField::Problem> p = date->problem()) return FieldError{p->part, p->text};
    for (const RequisitesGroup* group : {payer, recipient}) {
        std::string name;
        if (::NumberLine* line = group->tooLong(&name))
            return FieldError{line, std::string("\x03В поле ~"_cp) + name + std::string("~ помещается\r\x03целое число не больше 2147483647."_cp)};
    }
    if (const std::optional<OrderFault> f = CheckPurpose(purpose->text())) return FieldError{purpose, f->text};
    return std::nullopt;
}

std::string OrderEditor::fieldTexts() const {
    std::string all;
    auto add = [&](std::string_view t) {
        all += std::to_string(t.size());
        all += ':';
        all += t;
    };
    add(amount->text());
    for (const InputLine* part : {date->dayInput(), date->monthInput(), date->yearInput()}) add(part->text());
    for (const RequisitesGroup* g : {payer, recipient}) {
        add(g->name->text());
        const InputLine* lines[] = {g->code, g->accountNo, g->secondNo, g->bankCode, g->bank, g->city};
        for (const InputLine* line : lines)
            add(line ? line->text() : std::string_view());
    }
    add(purpose->text());
    return all;
}

bool OrderEditor::changed() const { return fieldTexts() != startTexts_; }

void OrderEditor::setState(uint16_t f, bool enable) {
    Dialog::setState(f, enable);
    if ((f & sfModal) && enable) startTexts_ = fieldTexts();
}

bool OrderEditor::valid(uint16_t command) {
    if (command == cmCancel && (state & sfModal) && changed()) {
        return messageBox("\x03Поручение изменено.\r\x03Отказаться от изменений ?"_cp,
                          mfConfirmation | mfYesButton | mfNoButton) == cmYes;
    }
    if (command == cmOK || command == cmYes || command == cmNo) {
        if (const std::optional<FieldError> error = fieldError()) {
            messageBox(error->text, mfError | mfOKButton);
            // Into the date field first when the part is one of its own.
            if (error->field->owner != this) date->focus();
            error->field->focus();
            return false;
        }
    }
    return Dialog::valid(command);
}

namespace {

// A message box text as one status line: no centring marks, its lines joined by blanks.
std::string noticeText(std::string_view boxText) {
    std::string s;
    for (char c : boxText) {
        if (c == '\x03') continue;
        s += c == '\r' ? ' ' : c;
    }
    return s;
}

}  // namespace

void OrderEditor::handleEvent(Event& e) {
    const bool typingPurpose = e.what == evKeyDown && current() == purpose;
    Dialog::handleEvent(e);
    // While the purpose is typed, the status line tells as soon as it no longer fits the form.
    if (typingPurpose) {
        if (const std::optional<OrderFault> f = CheckPurpose(purpose->text()))
            ShowStatusNotice(noticeText(f->text));
    }
    if (e.what != evKeyDown) return;
    switch (e.key.keyCode) {
        case term::kb::Up: focusNext(true); break;
        case term::kb::Down: focusNext(false); break;
        case term::kb::PgUp: amount->focus(); break;
        case term::kb::PgDn: purpose->focus(); break;
        default: return;
    }
    clearEvent(e);
}

}  // namespace orders
