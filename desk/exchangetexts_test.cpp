// The words of the exchange file's refusals, byte for byte as the export and paytool show them.

#include "desk/exchangetexts.h"

#include <gtest/gtest.h>

#include "core/cp866.h"

namespace desk {

namespace {

// The literals here are UTF-8 while the functions under test return cp866, so the expected Russian
// words pass through this conversion. The 03h and 0Dh marks are joined on outside it.
std::string Cp866Text(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

// A refusal as the writer of the file reports it. The order number is fixed at 4, which is where
// "Поручение N° 4" in the expected texts comes from. The line and the key keep their defaults, and
// `byte` matters only to the refusals that show a character.
orders::ExchangeFault Writer(orders::ExchangeProblem what, orders::ExchangeField field, uint8_t byte = 0) {
    orders::ExchangeFault f;
    f.what = what;
    f.number = 4;
    f.field = field;
    f.byte = byte;
    return f;
}

// A refusal as the reader reports it, with a line and a key instead of an order and a field. The
// key is converted to cp866 here because it has to appear in the text in the same bytes as the
// words around it. A line of 0 is left for refusals that belong to the file as a whole, such as a
// missing encoding line, and their texts have no "Строка" prefix.
orders::ExchangeFault Reader(orders::ExchangeProblem what, int line = 0, std::string_view key = {}, uint8_t byte = 0) {
    orders::ExchangeFault f;
    f.what = what;
    f.line = line;
    f.key = Cp866Text(key);
    f.byte = byte;
    return f;
}

TEST(ExchangeTexts, EachRefusalOfTheWriterInItsWords) {
    using P = orders::ExchangeProblem;
    // The Purpose given here must not show. The refused field comes from the nested order fault
    // set on the next line, so the text names ~Дата~.
    orders::ExchangeFault refused = Writer(P::OrderRefused, orders::ExchangeField::Purpose);
    refused.fault = orders::OrderFault{orders::OrderField::Date, orders::OrderRule::NoSuchDay};
    // Each pair is a refusal and its exact bytes: 03h starts every line of the box and 0Dh stands
    // between lines. A control character is shown by its code, so 0x1A becomes "1Ah", while a
    // character that Windows-1251 lacks is shown itself. For that case the byte is taken from the
    // converted "╔", which is the single byte C9h in cp866.
    const std::pair<orders::ExchangeFault, std::string> cases[] = {
        {Writer(P::NoOrders, orders::ExchangeField::Purpose), "\x03" + Cp866Text("Нет поручений для выгрузки в банк.")},
        {refused,
         "\x03" + Cp866Text("Поручение N° 4:") + "\r\x03" + Cp866Text("В поле ~Дата~ нет такого числа месяца.")},
        {Writer(P::ControlCharacter, orders::ExchangeField::RecipientCity, 0x1A),
         "\x03" + Cp866Text("Поручение N° 4: в поле ~Город банка получателя~") + "\r\x03" +
             Cp866Text("управляющий знак 1Ah нельзя записать в файл обмена.")},
        {Writer(P::NotInWindows1251, orders::ExchangeField::PayerBank, static_cast<uint8_t>(Cp866Text("╔")[0])),
         "\x03" + Cp866Text("Поручение N° 4: в поле ~Банк плательщика~") + "\r\x03" +
             Cp866Text("знак \"╔\" нельзя записать в кодировке Windows-1251.")},
        {Writer(P::NegativeField, orders::ExchangeField::RecipientAccount),
         "\x03" + Cp866Text("Поручение N° 4: в поле ~N° счета получателя~") + "\r\x03" +
             Cp866Text("число меньше нуля.")},
    };
    // The expected text is printed back in UTF-8, so that a failure can be read on a terminal.
    // EXPECT_EQ lets the remaining cases run after a mismatch.
    for (const auto& [fault, text] : cases) EXPECT_EQ(ExchangeFaultText(fault), text) << core::cp866::ToUtf8(text);
    // The name is in cp866 already, as the functions expect it, and is joined to the expected text
    // without a second conversion.
    const std::string name = Cp866Text("/дом/OUT.TXT");
    // For Unwritten the text is the write error with the file's name, and the field in the fault
    // plays no part.
    EXPECT_EQ(ExchangeWriteText(name, Writer(P::Unwritten, orders::ExchangeField::Purpose)),
              "\x03" + Cp866Text("Ошибка при записи файла ~") + name + "~.");
    // With any other refusal tried here the file's name is left out: the result equals the plain
    // refusal in the first case.
    EXPECT_EQ(ExchangeWriteText(name, cases[0].first), cases[0].second);
}

// Most refusals here begin with "Строка N:", the line the reader stopped at. NotAnExchangeFile has
// a line too, but its words already speak of the first line and the number is not repeated.
TEST(ExchangeTexts, EachRefusalOfTheReaderNamesItsLine) {
    using P = orders::ExchangeProblem;
    // An order that breaks a rule of its own is told by line when it is read. The rule's sentence
    // follows "Строка 12: " on the same line, whereas the writer's counterpart puts the order's
    // number on a line above.
    orders::ExchangeFault refused = Reader(P::OrderRefusedAtLine, 12);
    refused.fault = orders::OrderFault{orders::OrderField::Amount, orders::OrderRule::AmountNotPositive};
    // A key is passed only where the expected words name one between the "~" marks. PurposeTooLong
    // has none and is told by its line alone, and UnreadableCharacter gives the byte as a
    // hexadecimal code, 98h for 0x98.
    const std::pair<orders::ExchangeFault, std::string> cases[] = {
        {Reader(P::NoCrLf, 12), "\x03" + Cp866Text("Строка 12: строка не кончается знаками CR LF.")},
        {Reader(P::NotAnExchangeFile, 1), "\x03" + Cp866Text("Это не файл обмена с банком:") + "\r\x03" +
                                              Cp866Text("первая строка не 1CClientBankExchange.")},
        {Reader(P::UnknownEncoding, 3, "Кодировка"),
         "\x03" + Cp866Text("Строка 3: ключ ~Кодировка~ - не Windows и не DOS.")},
        {Reader(P::EncodingMismatch, 3, "Кодировка"),
         "\x03" + Cp866Text("Строка 3: ключ ~Кодировка~ записан не в той кодировке, что в нем названа.")},
        {Reader(P::NoEncodingLine), "\x03" + Cp866Text("В файле нет строки ~Кодировка~.")},
        {Reader(P::UnreadableCharacter, 20, {}, 0x98), "\x03" + Cp866Text("Строка 20: знак с кодом 98h не прочесть.")},
        {Reader(P::LineAfterEnd, 50), "\x03" + Cp866Text("Строка 50: строка после КонецФайла.")},
        {Reader(P::AccountSectionOpen, 9),
         "\x03" + Cp866Text("Строка 9: раздел счета не закончен строкой КонецРасчСчет.")},
        {Reader(P::DocumentOpen, 45), "\x03" + Cp866Text("Строка 45: документ не закончен строкой КонецДокумента.")},
        {Reader(P::NoEqualsSign, 30), "\x03" + Cp866Text("Строка 30: нет знака = между ключом и значением.")},
        {Reader(P::RepeatedKey, 31, "Сумма"), "\x03" + Cp866Text("Строка 31: ключ ~Сумма~ повторяется в документе.")},
        {Reader(P::MissingKey, 12, "Номер"), "\x03" + Cp866Text("Строка 12: в документе нет ключа ~Номер~.")},
        {Reader(P::NumberTooLarge, 13, "Номер"),
         "\x03" + Cp866Text("Строка 13: ключ ~Номер~ - число, которое не помещается в поле поручения.")},
        {Reader(P::NotANumber, 13, "Номер"), "\x03" + Cp866Text("Строка 13: ключ ~Номер~ - не число.")},
        {Reader(P::NegativeNumber, 13, "Номер"), "\x03" + Cp866Text("Строка 13: ключ ~Номер~ - число меньше нуля.")},
        {Reader(P::TextTooLong, 17, "Плательщик1"),
         "\x03" + Cp866Text("Строка 17: ключ ~Плательщик1~ - текст длиннее, чем хранит поручение.")},
        {Reader(P::NotADate, 14, "Дата"), "\x03" + Cp866Text("Строка 14: ключ ~Дата~ - не дата ДД.ММ.ГГГГ.")},
        {Reader(P::NotASum, 15, "Сумма"),
         "\x03" + Cp866Text("Строка 15: ключ ~Сумма~ - не сумма с точкой и двумя знаками после нее.")},
        {Reader(P::NotDigits, 16, "ПлательщикБИК"),
         "\x03" + Cp866Text("Строка 16: ключ ~ПлательщикБИК~ - не цифры (их не больше 20).")},
        {Reader(P::NotAPriority, 33, "Очередность"),
         "\x03" + Cp866Text("Строка 33: ключ ~Очередность~ - не цифра от 1 до 5.")},
        {Reader(P::NoSuchPurposeLine, 40, "НазначениеПлатежа0"),
         "\x03" + Cp866Text("Строка 40: ключ ~НазначениеПлатежа0~ - нет строки назначения с таким номером.")},
        {Reader(P::PurposeTooLong, 12),
         "\x03" + Cp866Text("Строка 12: назначение платежа длиннее, чем хранит поручение.")},
        {refused, "\x03" + Cp866Text("Строка 12: В поле ~Сумма~ нужна сумма больше нуля.")},
        {Reader(P::NoFileEnd), "\x03" + Cp866Text("Файл кончается без строки ~КонецФайла~.")},
    };
    for (const auto& [fault, text] : cases) EXPECT_EQ(ExchangeFaultText(fault), text) << core::cp866::ToUtf8(text);
    // From a file: its name first, or the load error when it is not read at all.
    const std::string name = Cp866Text("/дом/IN.TXT");
    // The file's name gets a line of its own, ended by 0Dh, and the refusal follows unchanged with
    // its own 03h mark.
    EXPECT_EQ(ExchangeReadText(name, cases[0].first), "\x03" + Cp866Text("Файл ~") + name + "~:\r" + cases[0].second);
    // Unreadable does not get the name line in front. The load error replaces the whole text,
    // since it names the file itself.
    EXPECT_EQ(ExchangeReadText(name, Reader(P::Unreadable)),
              "\x03" + Cp866Text("Ошибка загрузки файла ~") + name + "~.");
}

}  // namespace

}  // namespace desk
