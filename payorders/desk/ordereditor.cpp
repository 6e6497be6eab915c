#include "payorders/desk/ordereditor.h"

#include <algorithm>
#include <string>

#include "core/cp866.h"
#include "core/real6.h"
#include "desk/ordertexts.h"
#include "payorders/data/ordercheck.h"
#include "payorders/data/requisites.h"
#include "payorders/desk/amountfield.h"
#include "payorders/desk/commands.h"
#include "payorders/desk/datefield.h"
#include "platform/controls/inputline.h"
#include "platform/controls/memo.h"
#include "platform/controls/scrollbar.h"
#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "platform/views/statusline.h"

namespace orders {

using namespace ui;

namespace {

constexpr uint8_t kDegree = 0xF8;  // the "°" of "N°"

Rect At(Point o, int ax, int ay, int bx, int by) { return Rect(o.x + ax, o.y + ay, o.x + bx, o.y + by); }

::desk::NumberLine* NumberLine(Group& d, const Rect& r) {
    auto* p = new ::desk::NumberLine(r, 20);
    d.insert(p);
    return p;
}

void AddLabel(Group& d, const Rect& r, std::string_view text, View* link) { d.insert(new Label(r, text, link)); }

}  // namespace

// ---- RequisitesGroup ----

RequisitesGroup::RequisitesGroup(Group& d, Point o, Side s) : side(s) {
    const bool payerSide = s == Side::Payer;
    name = new Memo(At(o, 18, 0, 50, 2), nullptr, nullptr, nullptr, OrderEditor::kNameSize);
    d.insert(name);
    AddLabel(d, At(o, 0, 0, 12, 1), payerSide ? "~Плательщик"_cp : "~Получатель"_cp, name);
    code = NumberLine(d, At(o, 6, 1, 18, 2));
    AddLabel(d, At(o, 1, 1, 6, 2), "Код"_cp, code);
    accountNo = NumberLine(d, At(o, 53, 0, 71, 1));
    AddLabel(d, At(o, 50, 0, 53, 1), "N°"_cp, accountNo);
    if (!payerSide) {
        secondNo = NumberLine(d, At(o, 53, 1, 71, 2));
        AddLabel(d, At(o, 50, 1, 53, 2), "N°"_cp, secondNo);
    }
    // The payer's bank code stands on the row of its bank; the recipient's one row lower,
    // under its second number.
    const int row = payerSide ? 2 : 3;
    bankCode = NumberLine(d, At(o, 54, row, 71, row + 1));
    AddLabel(d, At(o, 50, row, 54, row + 1), "МФО"_cp, bankCode);
    bank = new InputLine(At(o, 6, 2, 50, 3), 64);
    d.insert(bank);
    AddLabel(d, At(o, 0, 2, 6, 3), "Банк"_cp, bank);
    city = new InputLine(At(o, 19, 3, 50, 4), 64);
    d.insert(city);
    AddLabel(d, At(o, 1, 3, 19, 4), payerSide ? "плательщика в г."_cp : "получателя  в г."_cp, city);
}

namespace {

// A loaded text is shown from its start, as the platform loads an input line: a bank name
// longer than its field does not come up as its tail.
void LoadText(InputLine& line, std::string_view text) {
    line.setText(text);
    line.selectAll((line.state & sfSelected) != 0);
}

}  // namespace

void RequisitesGroup::load(const orders::PartyRequisites& p) {
    SetNumberValue(*code, p.code);
    SetNumberValue(*bankCode, p.bankCode);
    SetNumberValue(*accountNo, p.accountNo);
    if (secondNo) SetNumberValue(*secondNo, p.secondNo);
    name->setText(p.name);
    LoadText(*bank, p.bank);
    LoadText(*city, p.city);
}

void RequisitesGroup::read(orders::PartyRequisites& p) const {
    p.code = NumberValue(*code);
    p.bankCode = NumberValue(*bankCode);
    p.accountNo = NumberValue(*accountNo);
    if (secondNo) p.secondNo = NumberValue(*secondNo);
    p.name = name->text();
    p.bank = bank->text();
    p.city = city->text();
}

::desk::NumberLine* RequisitesGroup::tooLong(std::string* fieldName) const {
    const bool payerSide = side == Side::Payer;
    const std::pair<::desk::NumberLine*, std::string_view> fields[] = {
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

// ---- RequisitesPage ----

namespace {

// A digit field of the page: at most 20 characters, O read as 0 as in every number field.
::desk::NumberLine* DigitLine(Group& d, int x, int y, int width, int maxLen, std::string_view text) {
    auto* line = new ::desk::NumberLine(Rect(x, y, x + width, y + 1), maxLen);
    d.insert(line);
    const int w =
        static_cast<int>(text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '~'))) + 1;
    d.insert(new Label(Rect(x - w, y, x, y + 1), text, line));
    return line;
}

}  // namespace

RequisitesPage::RequisitesPage() : Dialog(Rect(0, 0, 74, 15), "Реквизиты"_cp) {
    options |= ofCentered;
    helpCtx = hcOrderEditor;
    const orders::CountryProfile& c = orders::ActiveProfile();
    int y = 1;
    for (auto [party, title] : {std::pair{&payer, "Плательщик"_cp}, std::pair{&recipient, "Получатель"_cp}}) {
        insert(new StaticText(Rect(1, y, 30, y + 1), title));
        party->account = DigitLine(*this, 7, y + 1, 22, 20, "~С~чет"_cp);
        party->bankId = DigitLine(*this, 35, y + 1, 11, 9, "БИК"_cp);
        party->inn = DigitLine(*this, 53, y + 1, 16, 14, "ИНН"_cp);
        party->kpp = DigitLine(*this, 7, y + 2, 11, 9, "КПП"_cp);
        party->corrAccount = DigitLine(*this, 35, y + 2, 22, 20, "Корсчет"_cp);
        if (c.kppDigits == 0) party->kpp->setState(sfDisabled, true);
        y += 4;
    }
    paymentCode = DigitLine(*this, 14, y, 22, 20, "Код платежа"_cp);
    priority = DigitLine(*this, 50, y, 3, 1, "Очередность"_cp);
    paymentKind = new InputLine(Rect(14, y + 1, 30, y + 2), 16);
    insert(paymentKind);
    insert(new Label(Rect(1, y + 1, 14, y + 2), "Вид платежа"_cp, paymentKind));
    insert(new StaticText(Rect(31, y + 1, 73, y + 2), "почтой, телеграфом, электронно, срочно"_cp));
    insert(new Button(Rect(44, 12, 56, 14), "&Назад"_cp, cmOK, bfDefault));
    insert(new Button(Rect(57, 12, 67, 14), "Сброс"_cp, cmCancel, bfNormal));
    payer.account->select();
}

void RequisitesPage::load(const orders::PaymentOrder& o) {
    for (auto [line, p] : {std::pair{&payer, &o.payer}, std::pair{&recipient, &o.recipient}}) {
        line->account->setStoredText(p->account);
        line->bankId->setStoredText(p->bankId);
        line->inn->setStoredText(p->inn);
        line->kpp->setStoredText(p->kpp);
        line->corrAccount->setStoredText(p->corrAccount);
    }
    paymentCode->setStoredText(o.paymentCode);
    priority->setStoredText(o.priority ? std::to_string(o.priority) : std::string());
    paymentKind->setText(o.paymentKind);
}

void RequisitesPage::read(orders::PaymentOrder& o) const {
    for (auto [line, p] : {std::pair{&payer, &o.payer}, std::pair{&recipient, &o.recipient}}) {
        p->account = line->account->storedText();
        p->bankId = line->bankId->storedText();
        p->inn = line->inn->storedText();
        p->kpp = line->kpp->storedText();
        p->corrAccount = line->corrAccount->storedText();
    }
    o.paymentCode = paymentCode->storedText();
    const std::string pr = priority->storedText();
    // A priority that is no digit 1-5 stays out of range, for the check to name it.
    o.priority = pr.empty()                                       ? 0
                 : pr.size() == 1 && pr[0] >= '0' && pr[0] <= '9' ? static_cast<uint8_t>(pr[0] - '0')
                                                                  : 255;
    o.paymentKind = std::string(paymentKind->text());
    while (!o.paymentKind.empty() && o.paymentKind.back() == ' ') o.paymentKind.pop_back();
}

View* RequisitesPage::fieldOf(orders::OrderField f) const {
    switch (f) {
        case orders::OrderField::PayerAccount: return payer.account;
        case orders::OrderField::PayerBankId: return payer.bankId;
        case orders::OrderField::PayerInn: return payer.inn;
        case orders::OrderField::PayerKpp: return payer.kpp;
        case orders::OrderField::PayerCorrAccount: return payer.corrAccount;
        case orders::OrderField::RecipientAccount: return recipient.account;
        case orders::OrderField::RecipientBankId: return recipient.bankId;
        case orders::OrderField::RecipientInn: return recipient.inn;
        case orders::OrderField::RecipientKpp: return recipient.kpp;
        case orders::OrderField::RecipientCorrAccount: return recipient.corrAccount;
        case orders::OrderField::PaymentCode: return paymentCode;
        case orders::OrderField::Priority: return priority;
        case orders::OrderField::PaymentKind: return paymentKind;
        default: return nullptr;
    }
}

bool RequisitesPage::valid(uint16_t command) {
    if (command == cmOK && (state & sfModal)) {
        orders::PaymentOrder o;
        read(o);
        if (const std::optional<orders::OrderFault> f = orders::CheckRequisites(o, orders::ActiveProfile())) {
            MessageBox(desk::OrderFaultText(*f), mfError | mfOKButton);
            if (View* field = fieldOf(f->field)) field->focus();
            return false;
        }
    }
    return Dialog::valid(command);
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
    AddLabel(*this, Rect(1, 1, 8, 2), "Сумма"_cp, amount);
    date = new DateField(Rect(29, 1, 54, 2));
    date->helpCtx = hcOrderDate;
    insert(date);
    AddLabel(*this, Rect(23, 1, 29, 2), "Дата"_cp, date);
    payer = new RequisitesGroup(*this, Point{1, 3}, RequisitesGroup::Side::Payer);
    recipient = new RequisitesGroup(*this, Point{1, 8}, RequisitesGroup::Side::Recipient);
    words = new AmountWordsField(Rect(17, 13, 72, 14));
    insert(words);
    AddLabel(*this, Rect(1, 13, 17, 14), "Сумма прописью"_cp, words);

    auto* vBar = new ScrollBar(Rect(73, 14, 74, 19));
    auto* hBar = new ScrollBar(Rect(14, 19, 73, 20));
    purposeIndicator = new MemoIndicator(Rect(2, 19, 13, 20));
    purpose = new Memo(Rect(1, 14, 73, 19), hBar, vBar, purposeIndicator, kPurposeSize);
    purpose->fieldName = "Назначение платежа"_cp;  // the memo has no label of its own
    insert(purpose);
    insert(purposeIndicator);
    insert(vBar);
    insert(hBar);

    // The second page, on the row free between the recipient and the words.
    insert(new Button(Rect(56, 12, 72, 13), "&Реквизиты..."_cp, cmOrderRequisites, bfNormal));
    insert(new Button(Rect(52, 1, 62, 3), "&Готово"_cp, cmOK, bfDefault));
    insert(new Button(Rect(62, 1, 71, 3), "Сброс"_cp, cmCancel, bfNormal));
    amount->select();
}

OrderEditor::~OrderEditor() {
    delete payer;
    delete recipient;
}

void OrderEditor::load(const orders::PaymentOrder& o) {
    setTitle(std::string("N° "_cp) + std::to_string(o.number));
    amount->setAmount(o.amount);
    date->setDate(o.date);
    payer->load(o.payer);
    recipient->load(o.recipient);
    purpose->setText(o.purpose);
    requisites_ = orders::PaymentOrder{};
    requisites_.payer = o.payer;
    requisites_.recipient = o.recipient;
    requisites_.paymentCode = o.paymentCode;
    requisites_.priority = o.priority;
    requisites_.paymentKind = o.paymentKind;
    amountChanged();
    drawView();
}

void OrderEditor::editRequisites(std::optional<orders::OrderField> focus) {
    auto* page = static_cast<RequisitesPage*>(CurrentApplication()->validView(new RequisitesPage));
    if (!page) return;
    page->load(requisites_);
    if (focus)
        if (View* f = page->fieldOf(*focus)) f->select();
    if (CurrentApplication()->desktop->execView(page) == cmOK) {
        page->read(requisites_);
        // The first page's codes hold what of today's requisites fits, for old readers.
        for (RequisitesGroup* g : {payer, recipient}) {
            orders::PartyRequisites p;
            g->read(p);
            const orders::PartyRequisites& today = g == payer ? requisites_.payer : requisites_.recipient;
            p.account = today.account;
            p.bankId = today.bankId;
            p.inn = today.inn;
            orders::FitShortNumbers(p);
            SetNumberValue(*g->code, p.code);
            SetNumberValue(*g->bankCode, p.bankCode);
            SetNumberValue(*g->accountNo, p.accountNo);
        }
        drawView();
    }
    delete page;
}

void OrderEditor::read(orders::PaymentOrder& o) const {
    o.number = titleNumber();
    o.amount = amount->storedAmount();
    o.date = date->date();
    payer->read(o.payer);
    recipient->read(o.recipient);
    o.purpose = purpose->text();
    for (auto [to, from] : {std::pair{&o.payer, &requisites_.payer}, std::pair{&o.recipient, &requisites_.recipient}}) {
        to->account = from->account;
        to->bankId = from->bankId;
        to->inn = from->inn;
        to->kpp = from->kpp;
        to->corrAccount = from->corrAccount;
    }
    o.paymentCode = requisites_.paymentCode;
    o.priority = requisites_.priority;
    o.paymentKind = requisites_.paymentKind;
}

void OrderEditor::setDate(core::PackedDate d) { date->setDate(d); }

void OrderEditor::setAmount(const core::Real6& a) { amount->setAmount(a); }

void OrderEditor::amountChanged() { SendMessage(this, evBroadcast, cmAmountChanged, amount); }

int32_t OrderEditor::titleNumber() const {
    const std::size_t p = title_.find(static_cast<char>(kDegree));
    if (p == std::string::npos || p + 2 > title_.size()) return 0;
    const core::IntConversion c = core::ValInt(std::string_view(title_).substr(p + 2));
    return c.code == 0 ? c.value : 0;
}

std::optional<OrderEditor::FieldError> OrderEditor::fieldError() const {
    switch (amount->problem()) {
        case AmountField::Problem::None: break;
        case AmountField::Problem::NotANumber:
            return FieldError{amount, std::string("\x03В поле ~Сумма~ должно быть число,\r\x03например 1500,50."_cp)};
        case AmountField::Problem::TooManyDecimals:
            return FieldError{
                amount, std::string("\x03В поле ~Сумма~ - не больше двух знаков\r\x03после запятой: сом и тыйыны."_cp)};
    }
    if (const std::optional<orders::OrderFault> f = orders::CheckAmount(amount->storedAmount()))
        return FieldError{amount, desk::OrderFaultText(*f)};
    if (const std::optional<DateField::Problem> p = date->problem()) return FieldError{p->part, p->text};
    for (const RequisitesGroup* group : {payer, recipient}) {
        std::string name;
        if (::desk::NumberLine* line = group->tooLong(&name))
            return FieldError{line, std::string("\x03В поле ~"_cp) + name +
                                        std::string("~ помещается\r\x03целое число не больше 2147483647."_cp)};
    }
    if (const std::optional<orders::OrderFault> f = orders::CheckPurpose(purpose->text()))
        return FieldError{purpose, desk::OrderFaultText(*f)};
    if (const std::optional<orders::OrderFault> f = orders::CheckRequisites(requisites_, orders::ActiveProfile())) {
        View* button = firstThat([](View* v) {
            auto* b = dynamic_cast<Button*>(v);
            return b && b->command == cmOrderRequisites;
        });
        return FieldError{button, desk::OrderFaultText(*f), f->field};
    }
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
        for (const InputLine* line : lines) add(line ? line->text() : std::string_view());
    }
    add(purpose->text());
    for (const orders::PartyRequisites* p : {&requisites_.payer, &requisites_.recipient})
        for (const std::string* t : {&p->account, &p->bankId, &p->inn, &p->kpp, &p->corrAccount}) add(*t);
    add(requisites_.paymentCode);
    add(std::to_string(requisites_.priority));
    add(requisites_.paymentKind);
    return all;
}

bool OrderEditor::changed() const { return fieldTexts() != startTexts_; }

void OrderEditor::setState(uint16_t f, bool enable) {
    Dialog::setState(f, enable);
    if ((f & sfModal) && enable) startTexts_ = fieldTexts();
}

bool OrderEditor::valid(uint16_t command) {
    if (command == cmCancel && (state & sfModal) && changed()) {
        return MessageBox("\x03Поручение изменено.\r\x03Отказаться от изменений ?"_cp,
                          mfConfirmation | mfYesButton | mfNoButton) == cmYes;
    }
    if (command == cmOK || command == cmYes || command == cmNo) {
        if (const std::optional<FieldError> error = fieldError()) {
            MessageBox(error->text, mfError | mfOKButton);
            // A field of the second page: the page opens with the cursor on it.
            if (error->requisite) {
                editRequisites(error->requisite);
                return false;
            }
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
std::string NoticeText(std::string_view boxText) {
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
    if (e.what == evCommand && e.message.command == cmOrderRequisites) {
        clearEvent(e);
        editRequisites();
        return;
    }
    // While the purpose is typed, the status line tells as soon as it no longer fits the form.
    if (typingPurpose) {
        if (const std::optional<orders::OrderFault> f = orders::CheckPurpose(purpose->text()))
            ShowStatusNotice(NoticeText(desk::OrderFaultText(*f)));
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
