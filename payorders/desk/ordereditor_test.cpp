// The order editor: loading and reading an order, the amount and its words, the number fields,
// the keys that move the focus, and the date field.
#include "payorders/desk/payordersdesk_test_support.h"

#include <functional>
#include <tuple>

#include "core/cp866.h"
#include "payorders/desk/amountfield.h"
#include "payorders/desk/datefield.h"
#include "payorders/desk/ordereditor.h"
#include "platform/controls/memo.h"
#include "platform/views/desktop.h"
#include "platform/views/statusline.h"

namespace orders::testing {
namespace {

struct EditorTest : DeskFixture {
    OrderEditor* editor(const orders::PaymentOrder& o) {
        auto* ed = new OrderEditor("Редактирование"_cp, 0);
        app.insertWindow(ed);
        ed->load(o);
        driver.runUntilIdle();
        return ed;
    }
    orders::PaymentOrder read(OrderEditor* ed) {
        orders::PaymentOrder o;
        ed->read(o);
        return o;
    }
};

TEST_F(EditorTest, LoadsAnOrderAndGivesItBackUnchanged) {
    orders::PaymentOrder o = SampleOrder(17, 1000.00, "ООО \"Альфа\"\r\nфилиал"_cp.data());
    o.payer = {20418, 77, 101, 127004518, o.payer.name, "Банк"_cp.data(), "Бишкек"_cp.data(), {}, {}, {}, {}, {}};
    o.recipient = {10327, 1279000, 127001, 127900012, "Получатель"_cp.data(), {}, "Ош"_cp.data(), {}, {}, {}, {}, {}};
    o.purpose = "Первая строка\r\nвторая"_cp;
    OrderEditor* ed = editor(o);
    EXPECT_EQ(ed->title(), "N° 17"_cp);
    EXPECT_EQ(ed->amount->text(), "     1OOO,OO");
    EXPECT_EQ(ed->words->text(), "Одна тысяча сом "_cp);
    EXPECT_EQ(ed->payer->bankCode->text(), "1O1");
    EXPECT_EQ(ed->recipient->secondNo->text(), "1279OOO");
    EXPECT_TRUE(shows("Одна тысяча сом"));
    orders::PaymentOrder back = read(ed);
    back.payer.secondNo = o.payer.secondNo;  // the editor has no field for it
    EXPECT_EQ(back, o);
    EXPECT_EQ(back.amount.value(), 1000.0L);
}

TEST_F(EditorTest, ABankNameLongerThanItsFieldShowsItsStart) {
    orders::PaymentOrder o = SampleOrder(2, 5);
    o.recipient.bank = "Центральное казначейство Министерства финансов"_cp;
    o.payer.city = "Бишкек, Первомайский район, улица Киевская"_cp;
    editor(o);
    EXPECT_TRUE(shows(" Банк  Центральное казначейство Министерства фина►"));
    EXPECT_TRUE(shows("в г.  Бишкек, Первомайский район, у►"));
}

TEST_F(EditorTest, ThePayersSecondNumberIsKeptAndEmptyNumbersReadAsZero) {
    orders::PaymentOrder o = SampleOrder(3, 5);
    o.payer.secondNo = 99;
    o.payer.code = 12;
    OrderEditor* ed = editor(o);
    EXPECT_EQ(ed->payer->secondNo, nullptr);
    ed->payer->code->setText("");
    ed->recipient->accountNo->setText("12 345");
    orders::PaymentOrder back;
    back.payer.secondNo = 99;
    ed->read(back);
    EXPECT_EQ(back.payer.secondNo, 99);
    EXPECT_EQ(back.payer.code, 0);
    EXPECT_EQ(back.recipient.accountNo, 12345);
}

TEST_F(EditorTest, TheWordsFollowEveryKeyThatChangesTheAmount) {
    OrderEditor* ed = editor(SampleOrder(1, 0));
    ASSERT_EQ(ed->current(), ed->amount);
    // The steps build on each other: the text grows from "1" through "12", "120" and "120," to
    // "120,5", which reads as 50 тыйын, and Backspace then takes the 5 away again.
    const std::pair<const char*, std::string_view> steps[] = {
        {"\"1\"", "Один сом "_cp},
        {"\"2\"", "Двенадцать сом "_cp},
        {"\"о\"", "Сто двадцать сом "_cp},  // a Cyrillic о is a zero
        {"\".\"", "Сто двадцать сом "_cp},
        {"\"5\"", "Сто двадцать сом 50 тыйын"_cp},
        {"Backspace", "Сто двадцать сом "_cp},
    };
    for (const auto& [key, words] : steps) {
        keys(key);
        EXPECT_EQ(ed->words->text(), words) << key;
    }
    // Typed zeros are digits; only a loaded amount shows the letter O.
    EXPECT_EQ(ed->amount->text(), "120,");
    // The typed dot was stored as a comma, and a comma with no digits after it still reads as the
    // whole amount.
    EXPECT_EQ(read(ed).amount.value(), 120);
}

TEST_F(EditorTest, TheAmountFieldShowsAShortenedAmountFromItsStart) {
    OrderEditor* ed = editor(SampleOrder(1, 0));
    keys("\"1500000000000000,5\"");  // wider than the field: scrolled
    EXPECT_GT(ed->amount->firstPos(), 0);
    keys(
        "Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace "
        "Backspace Backspace Backspace \"5\"");
    EXPECT_EQ(ed->amount->text(), "150005");
    EXPECT_EQ(ed->amount->firstPos(), 0);
    const ui::Point at = ed->amount->makeGlobal({0, 0});
    EXPECT_EQ(backend.charAt(at.x, at.y), ' ');  // no "◄"
    EXPECT_EQ(backend.charAt(at.x + 1, at.y), '1');
}

TEST_F(EditorTest, NumberFieldsRefuseLettersOtherThanO) {
    OrderEditor* ed = editor(SampleOrder(1, 0));
    ed->payer->code->focus();
    // The x and the Ж are dropped without ending the input, and the Latin o becomes a zero, which
    // leaves 1, 0 and 2.
    keys("\"1x\" \"o\" \"Ж\" \"2\"");
    EXPECT_EQ(ed->payer->code->text(), "102");
    EXPECT_EQ(read(ed).payer.code, 102);
}

// The controls of both parties sit directly in the dialog, so their rows can be compared. The
// recipient's extra second number stands two rows above the bank code.
TEST_F(EditorTest, ThePayersBankCodeStandsOnTheRowOfItsBankTheRecipientsOneLower) {
    OrderEditor* ed = editor(SampleOrder(1, 0));
    EXPECT_EQ(ed->payer->bankCode->origin.y, ed->payer->bank->origin.y);
    EXPECT_EQ(ed->recipient->bankCode->origin.y, ed->recipient->bank->origin.y + 1);
    EXPECT_EQ(ed->recipient->bankCode->origin.y, ed->recipient->secondNo->origin.y + 2);
}

TEST_F(EditorTest, PageKeysJumpAndArrowsFollowTheTabOrderUnlessTheMemoUsesThem) {
    orders::PaymentOrder o = SampleOrder(1, 0);
    o.purpose = "one\r\ntwo"_cp;
    OrderEditor* ed = editor(o);
    keys("PgDn");
    EXPECT_EQ(ed->current(), ed->purpose);
    keys("Down");  // inside the memo: its cursor goes down, the focus stays
    EXPECT_EQ(ed->current(), ed->purpose);
    EXPECT_EQ(ed->purpose->cursorLine(), 1);
    keys("PgUp");  // the memo pages up itself
    EXPECT_EQ(ed->current(), ed->purpose);
    keys("Shift+Tab");
    EXPECT_EQ(ed->current(), ed->recipient->city);
    keys("PgUp");
    EXPECT_EQ(ed->current(), ed->amount);
    keys("Down");
    EXPECT_EQ(ed->current(), ed->date);
    keys("Up");
    EXPECT_EQ(ed->current(), ed->amount);
}

TEST_F(EditorTest, TheMonthIsSteppedNotTypedAndTheDayRunsOn) {
    orders::PaymentOrder o = SampleOrder(1, 0);
    o.date = core::MakeDate(10, 1, 1993);
    OrderEditor* ed = editor(o);
    DateField* d = ed->date;
    d->focus();
    keys("Tab");  // from the day to the month
    ASSERT_EQ(d->current(), d->monthInput());
    keys("Down");
    EXPECT_EQ(d->monthInput()->text(), "Декабрь"_cp);
    EXPECT_EQ(d->date(), core::MakeDate(10, 12, 1993));
    keys("\"Март\" \"x\"");
    EXPECT_EQ(d->monthInput()->text(), "Декабрь"_cp);
    keys("Space");
    EXPECT_EQ(d->date(), core::MakeDate(10, 1, 1993));

    ed->setDate(core::MakeDate(31, 3, 1993));
    keys("Up");
    EXPECT_EQ(d->date(), core::MakeDate(1, 5, 1993));
    EXPECT_EQ(d->dayInput()->text(), "1");
    EXPECT_EQ(d->monthInput()->text(), "Май"_cp);
    // The day part takes digits, and the date read back normalises them.
    keys("Shift+Tab \"35\"");
    EXPECT_EQ(d->date(), core::MakeDate(4, 6, 1993));
    EXPECT_EQ(read(ed).date, core::MakeDate(4, 6, 1993));
    // A day part left empty spells no date: the date last shown stays.
    keys("Backspace Backspace");
    EXPECT_EQ(d->dayInput()->text(), "");
    EXPECT_EQ(read(ed).date, core::MakeDate(1, 5, 1993));
}

// "&Готово" with a field that cannot be stored as typed, or an order the form and the bank
// cannot carry: the message names the field, the cursor goes there, and the dialog stays open;
// what can be stored passes.
TEST_F(EditorTest, DoneIsRefusedForAFieldThatCannotBeStoredAsTyped) {
    using Field = std::function<ui::View*(OrderEditor*)>;
    struct Case {
        Field field;
        std::string typed;
        const char* message;  // UTF-8, a part of the message; null: accepted
    };
    const Field amount = [](OrderEditor* e) -> ui::View* { return e->amount; };
    const Field day = [](OrderEditor* e) -> ui::View* { return e->date->dayInput(); };
    const Field year = [](OrderEditor* e) -> ui::View* { return e->date->yearInput(); };
    const Field purpose = [](OrderEditor* e) -> ui::View* { return e->purpose; };
    auto number = [](RequisitesGroup* OrderEditor::*group, ::desk::NumberLine* RequisitesGroup::*line) {
        return Field([=](OrderEditor* e) -> ui::View* { return (e->*group)->*line; });
    };
    const Field payerAccount = number(&OrderEditor::payer, &RequisitesGroup::accountNo);
    const Field payerCode = number(&OrderEditor::payer, &RequisitesGroup::code);
    const Field payerBank = number(&OrderEditor::payer, &RequisitesGroup::bankCode);
    const Field second = number(&OrderEditor::recipient, &RequisitesGroup::secondNo);
    const Field recipientBank = number(&OrderEditor::recipient, &RequisitesGroup::bankCode);
    auto lines = [](std::initializer_list<std::size_t> widths) {
        std::string s;
        for (std::size_t w : widths) s += (s.empty() ? "" : "\r\n") + std::string(w, 'x');
        return s;
    };
    const Case cases[] = {
        {payerAccount, "12345678901234567890", "В поле N° счета плательщика помещается"},
        {payerCode, "12345678901234", "Код плательщика"},
        {payerBank, "2147483648", "МФО плательщика"},
        {second, "1,5", "Второй N° получателя"},
        {recipientBank, "1-2", "МФО получателя"},
        // Amounts: above zero, to the tyiyn, within the form's box.
        {amount, "99999999999999999999", "не больше 9999999,99 сом"},
        {amount, "10000000", "не больше 9999999,99 сом"},
        {amount, "9999999,991", "не больше двух знаков"},
        {amount, "0,125", "не больше двух знаков"},
        {amount, "0,001", "не больше двух знаков"},
        {amount, "-5", "нужна сумма больше нуля"},
        {amount, "0", "нужна сумма больше нуля"},
        {amount, "", "нужна сумма больше нуля"},
        {amount, "1-2", "должно быть число"},
        // Dates: a day of the month typed (March 1993), a year of four digits.
        {day, "ab", "число месяца - цифрами"},
        {day, "1a", "число месяца - цифрами"},
        {day, "", "число месяца - цифрами"},
        {day, "32", "нет такого числа месяца"},
        {day, "0", "нет такого числа месяца"},
        {year, "19a3", "год - цифрами"},
        {year, "26", "четырьмя цифрами"},
        {year, "0", "четырьмя цифрами"},
        {year, "2100", "четырьмя цифрами"},
        // The purpose: six lines of 54, 210 characters on one line.
        {purpose, lines({1, 1, 1, 1, 1, 1, 1}), "не больше 6 строк"},
        {purpose, lines({54, 55}), "в строке 2 больше 54 знаков"},
        {purpose, lines({54, 54, 54, 46}), "длиннее 210 знаков"},
        // What the fields can hold passes.
        {payerAccount, "2147483647", nullptr},
        {payerCode, "", nullptr},
        {second, "-7", nullptr},
        {amount, "9999999,99", nullptr},
        {amount, "0,01", nullptr},
        {amount, "0,120", nullptr},
        {day, " 7", nullptr},
        {day, "31", nullptr},
        {year, "1900", nullptr},
        {year, "2099", nullptr},
        {purpose, lines({54, 54, 54, 45}), nullptr},
        {purpose, lines({1, 1, 1, 1, 1, 54}) + "\r\n\r\n", nullptr},  // blank lines at the end are no lines
    };
    for (const Case& c : cases) {
        OrderEditor* ed = editor(SampleOrder(1, 10));
        ui::View* field = c.field(ed);
        if (auto* memo = dynamic_cast<ui::Memo*>(field)) memo->setText(c.typed);
        else static_cast<ui::InputLine*>(field)->setText(c.typed);
        if (!c.message) {
            EXPECT_TRUE(ed->valid(ui::cmOK)) << c.typed;
            EXPECT_FALSE(driver.starved()) << c.typed;  // no message waited for an answer
        } else {
            std::string seen;
            driver.then([&] {
                seen = backend.text();
                backend.pushScript("Enter");
            });
            EXPECT_FALSE(ed->valid(ui::cmOK)) << c.typed;
            EXPECT_NE(seen.find(c.message), std::string::npos) << c.typed << "\n" << seen;
            EXPECT_TRUE(field->getState(ui::sfFocused)) << c.typed;
            EXPECT_EQ(driver.stepsLeft(), 0u);
        }
        ed->close();
        driver.runUntilIdle();
    }
}

TEST_F(EditorTest, TheDayIsCheckedAgainstItsMonthAndLeapYear) {
    const std::tuple<int, int, bool> cases[] = {
        {29, 2000, true}, {30, 2000, false}, {29, 2024, true}, {29, 2023, false}, {28, 2023, true}};
    for (auto [dayTyped, yearTyped, accepted] : cases) {
        OrderEditor* ed = editor(SampleOrder(1, 10));
        ed->setDate(core::MakeDate(1, 2, 2001));
        ed->date->dayInput()->setText(std::to_string(dayTyped));
        ed->date->yearInput()->setText(std::to_string(yearTyped));
        EXPECT_EQ(ed->date->problem().has_value(), !accepted) << dayTyped << "." << yearTyped;
        ed->close();
        driver.runUntilIdle();
    }
}

TEST_F(EditorTest, TheStoredAmountIsTheFigureShownAndSpelled) {
    // A typed amount is stored as its tyiyn; the words follow the same figure.
    OrderEditor* ed = editor(SampleOrder(1, 10));
    ed->amount->setText("1234,5");
    ed->amountChanged();
    EXPECT_EQ(read(ed).amount.bytes(), core::Real6::saturate(1234.5L).bytes());
    // An order read from a file with an unrounded amount shows, spells and stores its figure.
    ed->load(SampleOrder(1, 0.125L));
    EXPECT_EQ(ed->amount->text(), "        O,13");
    EXPECT_EQ(ed->words->text(), "13 тыйына"_cp);
    EXPECT_EQ(read(ed).amount.bytes(), core::Real6::saturate(0.13L).bytes());
}

TEST_F(EditorTest, ThePurposeTellsOnTheStatusLineWhenItNoLongerFitsTheForm) {
    orders::PaymentOrder o = SampleOrder(1, 10);
    o.purpose = std::string(53, 'x');
    OrderEditor* ed = editor(o);
    keys("PgDn End");
    keys("\"y\"");  // 54: it fits
    EXPECT_EQ(ui::StatusNotice(), "");
    keys("\"z\"");
    EXPECT_EQ(core::cp866::ToUtf8(ui::StatusNotice()),
              "~Назначение платежа~: в строке 1 больше 54 знаков, она не помещается в бланк.");
    keys("Backspace");
    EXPECT_EQ(ui::StatusNotice(), "");
    EXPECT_EQ(ed->current(), ed->purpose);
}

TEST_F(EditorTest, PastedTypographyIsMappedAndWhatCp866LacksIsRefusedWithTheFieldNamed) {
    OrderEditor* ed = editor(SampleOrder(1, 10));
    keys("PgDn");
    keys("\"«кавычки» — …\"");
    EXPECT_EQ(ed->purpose->text(), "\"кавычки\" - ..."_cp);
    EXPECT_EQ(ui::StatusNotice(), "");
    keys("\"€\"");
    EXPECT_EQ(ed->purpose->text(), "\"кавычки\" - ..."_cp);
    EXPECT_EQ(core::cp866::ToUtf8(ui::StatusNotice()),
              "В поле ~Назначение платежа~ не записан знак, которого нет в кодовой странице 866.");
    ed->payer->bank->focus();
    keys("\"Bank ü\"");
    EXPECT_EQ(ed->payer->bank->text(), "Bank ");
    EXPECT_EQ(core::cp866::ToUtf8(ui::StatusNotice()),
              "В поле ~Банк~ не записан знак, которого нет в кодовой странице 866.");
}

TEST_F(EditorTest, AFieldFullOfPastedTextSaysSo) {
    OrderEditor* ed = editor(SampleOrder(1, 10));
    ed->recipient->bank->focus();
    keys("\"" + std::string(70, 'b') + "\"");
    EXPECT_EQ(ed->recipient->bank->text().size(), 64u);
    EXPECT_EQ(core::cp866::ToUtf8(ui::StatusNotice()), "В поле ~Банк~ не больше 64 знаков: остальное не записано.");
    ed->payer->name->focus();
    keys("\"" + std::string(130, 'n') + "\"");
    EXPECT_EQ(ed->payer->name->text().size(), 128u);
    EXPECT_EQ(core::cp866::ToUtf8(ui::StatusNotice()),
              "В поле ~Плательщик~ не больше 128 знаков: остальное не записано.");
    ed->purpose->focus();
    keys("\"x\"");  // any key takes the notice away
    EXPECT_EQ(ui::StatusNotice(), "");
}

TEST_F(EditorTest, AnEmptyNumberFieldComesBackEmpty) {
    orders::PaymentOrder o = SampleOrder(1, 10);
    o.payer.code = 0;
    o.recipient.bankCode = 0;
    o.payer.accountNo = 101;
    OrderEditor* ed = editor(o);
    EXPECT_EQ(ed->payer->code->text(), "");
    EXPECT_EQ(ed->recipient->bankCode->text(), "");
    EXPECT_EQ(ed->payer->accountNo->text(), "1O1");
    EXPECT_EQ(read(ed).payer.code, 0);
}

}  // namespace
}  // namespace orders::testing

namespace orders::testing {
namespace {

// The second page: typed requisites come back into the order, the short codes of the first page
// hold what fits, and a requisite the profile refuses is named with the cursor on it.
TEST_F(EditorTest, TheRequisitesPageTakesTodaysRequisitesAndChecksThem) {
    OrderEditor* ed = editor(SampleOrder(5, 10));
    std::string seen;
    driver.thenType(
        "\"127OO1O127OO4518\" Tab \"127001\" Tab \"01503199820418\" Tab \"1270000000000001\" Tab "
        "\"440001044010031\" Tab \"440001\" Tab \"01503199810514\" Tab Tab \"11120100\" Tab \"3\" Tab "
        "\"электронно\" Enter");
    // A 15-digit account of the recipient is refused: the message names it, the cursor is on it.
    driver.then([&] {
        seen = backend.text();
        backend.pushScript("Enter");
    });
    driver.then([&] {
        EXPECT_TRUE(backend.contains("Реквизиты"));
        backend.pushScript("End \"1\" Enter");
    });
    ed->editRequisites();
    EXPECT_NE(seen.find("Счет получателя"), std::string::npos) << seen;
    EXPECT_NE(seen.find("16 цифр"), std::string::npos) << seen;
    EXPECT_EQ(driver.stepsLeft(), 0u);

    orders::PaymentOrder o = read(ed);
    EXPECT_EQ(o.payer.account, "1270010127004518");  // the letter O read as 0
    EXPECT_EQ(o.payer.bankId, "127001");
    EXPECT_EQ(o.payer.inn, "01503199820418");
    EXPECT_EQ(o.payer.corrAccount, "1270000000000001");
    EXPECT_EQ(o.recipient.account, "4400010440100311");
    EXPECT_EQ(o.recipient.inn, "01503199810514");
    EXPECT_EQ(o.paymentCode, "11120100");
    EXPECT_EQ(o.priority, 3);
    EXPECT_EQ(o.paymentKind, "электронно"_cp);
    // The first page's codes: the bank code fits 32 bits, the account and the ИНН do not.
    EXPECT_EQ(o.payer.bankCode, 127001);
    EXPECT_EQ(o.payer.accountNo, 0);
    EXPECT_EQ(o.payer.code, 0);
    EXPECT_FALSE(orders::CheckOrderForBank(o, orders::ProfileFor(orders::Country::Kyrgyzstan)));
    EXPECT_TRUE(ed->changed());

    // Loaded back, the page shows them again; Esc leaves them as they were.
    ed->load(o);
    driver.thenType("\"9\" Escape");
    ed->editRequisites();
    orders::PaymentOrder again = read(ed);
    EXPECT_EQ(again.payer.account, o.payer.account);
    EXPECT_EQ(again, o);
}

// An order whose requisites break the profile (a file may hold such) is refused by "&Готово" and
// the page opens on the field.
TEST_F(EditorTest, DoneWithABadRequisiteOpensThePageOnIt) {
    orders::PaymentOrder o = SampleOrder(5, 10);
    o.recipient.inn = "123";
    OrderEditor* ed = editor(o);
    std::string seen;
    bool onField = false;
    driver.then([&] {
        seen = backend.text();
        backend.pushScript("Enter");
    });
    driver.then([&] {
        auto* page = dynamic_cast<RequisitesPage*>(app.desktop->current());
        onField = page != nullptr && page->current() == page->recipient.inn;
        backend.pushScript("Escape");
    });
    EXPECT_FALSE(ed->valid(ui::cmOK));
    EXPECT_NE(seen.find("ИНН получателя"), std::string::npos) << seen;
    EXPECT_TRUE(onField);
}

}  // namespace
}  // namespace orders::testing
