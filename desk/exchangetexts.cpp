/*
 * Turns a fault met in writing or reading a bank exchange file into cp866 message text.
 * ExchangeWriteText() and ExchangeReadText() deal with the faults that need the file's name and
 * pass the others to ExchangeFaultText(), which tries the writer's texts and then the reader's.
 * Small builders put the order, field, line or key in front of the reason. In the texts \x03
 * centres a line, \r starts a new one, and tildes enclose names.
 */
#include "desk/exchangetexts.h"

#include <cstdio>

#include "core/cp866.h"
#include "desk/filetexts.h"
#include "desk/ordertexts.h"

namespace desk {

std::string_view ExchangeFieldName(orders::ExchangeField f) {
    // There is no default label, so a compiler that checks switches over enums can report a field
    // added without a name. A value outside the enum gives an empty name.
    switch (f) {
        case orders::ExchangeField::PayerName: return "Плательщик"_cp;
        case orders::ExchangeField::PayerBank: return "Банк плательщика"_cp;
        case orders::ExchangeField::PayerCity: return "Город банка плательщика"_cp;
        case orders::ExchangeField::PayerCode: return "Код плательщика"_cp;
        case orders::ExchangeField::PayerAccount: return "N° счета плательщика"_cp;
        case orders::ExchangeField::PayerBankCode: return "МФО банка плательщика"_cp;
        case orders::ExchangeField::RecipientName: return "Получатель"_cp;
        case orders::ExchangeField::RecipientBank: return "Банк получателя"_cp;
        case orders::ExchangeField::RecipientCity: return "Город банка получателя"_cp;
        case orders::ExchangeField::RecipientCode: return "Код получателя"_cp;
        case orders::ExchangeField::RecipientAccount: return "N° счета получателя"_cp;
        case orders::ExchangeField::RecipientBankCode: return "МФО банка получателя"_cp;
        case orders::ExchangeField::Purpose: return "Назначение платежа"_cp;
    }
    return {};
}

namespace {

// Two digits at least, in capitals: byte 7 gives "07h" and byte 27 gives "1Bh".
std::string HexCode(uint8_t b) {
    char code[8];
    std::snprintf(code, sizeof code, "%02Xh", b);
    return code;
}

// The writer's refusal of a field of an order.
std::string FieldText(const orders::ExchangeFault& f, std::string_view what) {
    // data() gives the plain char pointer that std::string's operator+ accepts. For order 12 the
    // first line reads "Поручение N° 12: в поле ~Назначение платежа~"; the reason follows on a
    // second line whose centring mark is added here, so callers pass it without one.
    std::string m = "\x03Поручение N° "_cp.data() + std::to_string(f.number);
    m += ": в поле ~"_cp;
    m += ExchangeFieldName(f.field);
    m += "~\r\x03"_cp;
    m += what;
    return m;
}

// The reader's, of a line, and of a key on it.
std::string LineText(const orders::ExchangeFault& f, std::string_view what) {
    std::string m = "\x03Строка "_cp.data() + std::to_string(f.line) + ": ";
    m += what;
    return m;
}

// The reason continues the sentence after the key, as in "Строка 7: ключ ~Сумма~ - не число.", so
// each one begins with a dash or a verb and ends with its own full stop.
std::string KeyText(const orders::ExchangeFault& f, std::string_view what) {
    std::string m = LineText(f, "ключ ~"_cp);
    m += f.key;
    m += "~ ";
    m += what;
    return m;
}

// A fault of the order of a document, on the document's line (one centring mark, the line's).
std::string OrderAtLineText(const orders::ExchangeFault& f) {
    std::string why = OrderFaultText(f.fault);
    // LineText() puts its own mark first, and a second one would land in the middle of the line.
    // The test for empty comes first because front() on an empty string is undefined.
    if (!why.empty() && why.front() == '\x03') why.erase(0, 1);
    return LineText(f, why);
}

// An empty result means the fault is not one of the writer's, and ExchangeFaultText() relies on
// that to go on to the reader. Because of the default label, a new problem left out of both
// switches brings no compiler warning and yields an empty message.
std::string WriterText(const orders::ExchangeFault& f) {
    switch (f.what) {
        case orders::ExchangeProblem::NoOrders: return "\x03Нет поручений для выгрузки в банк."_cp.data();
        case orders::ExchangeProblem::OrderRefused: return NumberedFaultText(orders::NumberedFault{f.number, f.fault});
        case orders::ExchangeProblem::ControlCharacter:
            // The byte is shown as a code because put in raw it could act as layout: 03h would
            // centre and 0Dh would break the line.
            return FieldText(
                f, "управляющий знак "_cp.data() + HexCode(f.byte) + " нельзя записать в файл обмена."_cp.data());
        case orders::ExchangeProblem::NotInWindows1251:
            // This byte goes in as it stands, since the message is itself cp866 and can show the
            // character.
            return FieldText(f, "знак \""_cp.data() + std::string(1, static_cast<char>(f.byte)) +
                                    "\" нельзя записать в кодировке Windows-1251."_cp.data());
        case orders::ExchangeProblem::NegativeField: return FieldText(f, "число меньше нуля."_cp);
        default: return {};
    }
}

std::string ReaderText(const orders::ExchangeFault& f) {
    switch (f.what) {
        case orders::ExchangeProblem::NoCrLf: return LineText(f, "строка не кончается знаками CR LF."_cp);
        case orders::ExchangeProblem::NotAnExchangeFile:
            return "\x03Это не файл обмена с банком:\r\x03первая строка не 1CClientBankExchange."_cp.data();
        case orders::ExchangeProblem::UnknownEncoding: return KeyText(f, "- не Windows и не DOS."_cp);
        case orders::ExchangeProblem::EncodingMismatch:
            return KeyText(f, "записан не в той кодировке, что в нем названа."_cp);
        case orders::ExchangeProblem::NoEncodingLine: return "\x03В файле нет строки ~Кодировка~."_cp.data();
        case orders::ExchangeProblem::UnreadableCharacter:
            return LineText(f, "знак с кодом "_cp.data() + HexCode(f.byte) + " не прочесть."_cp.data());
        case orders::ExchangeProblem::LineAfterEnd: return LineText(f, "строка после КонецФайла."_cp);
        case orders::ExchangeProblem::AccountSectionOpen:
            return LineText(f, "раздел счета не закончен строкой КонецРасчСчет."_cp);
        case orders::ExchangeProblem::DocumentOpen:
            return LineText(f, "документ не закончен строкой КонецДокумента."_cp);
        case orders::ExchangeProblem::NoEqualsSign: return LineText(f, "нет знака = между ключом и значением."_cp);
        case orders::ExchangeProblem::RepeatedKey: return KeyText(f, "повторяется в документе."_cp);
        case orders::ExchangeProblem::MissingKey:
            // The key is absent from the document, so the sentence names it as missing instead of
            // using KeyText(), which speaks of a key on the line.
            return LineText(f, "в документе нет ключа ~"_cp.data() + f.key + "~.");
        case orders::ExchangeProblem::NumberTooLarge:
            return KeyText(f, "- число, которое не помещается в поле поручения."_cp);
        case orders::ExchangeProblem::NotANumber: return KeyText(f, "- не число."_cp);
        case orders::ExchangeProblem::NegativeNumber: return KeyText(f, "- число меньше нуля."_cp);
        case orders::ExchangeProblem::TextTooLong: return KeyText(f, "- текст длиннее, чем хранит поручение."_cp);
        case orders::ExchangeProblem::NotADate: return KeyText(f, "- не дата ДД.ММ.ГГГГ."_cp);
        case orders::ExchangeProblem::NotASum: return KeyText(f, "- не сумма с точкой и двумя знаками после нее."_cp);
        case orders::ExchangeProblem::NotDigits: return KeyText(f, "- не цифры (их не больше 20)."_cp);
        case orders::ExchangeProblem::NotAPriority: return KeyText(f, "- не цифра от 1 до 5."_cp);
        case orders::ExchangeProblem::NoSuchPurposeLine:
            return KeyText(f, "- нет строки назначения с таким номером."_cp);
        case orders::ExchangeProblem::PurposeTooLong:
            return LineText(f, "назначение платежа длиннее, чем хранит поручение."_cp);
        case orders::ExchangeProblem::OrderRefusedAtLine: return OrderAtLineText(f);
        case orders::ExchangeProblem::NoFileEnd: return "\x03Файл кончается без строки ~КонецФайла~."_cp.data();
        default: return {};
    }
}

}  // namespace

std::string ExchangeFaultText(const orders::ExchangeFault& f) {
    // The order of the two calls does not matter while no problem has a text in both. Unwritten
    // and Unreadable have one in neither and come out empty here; the two functions below catch
    // them first, as their texts need the file's name.
    std::string text = WriterText(f);
    return text.empty() ? ReaderText(f) : text;
}

std::string ExchangeWriteText(std::string_view name, const orders::ExchangeFault& f) {
    return f.what == orders::ExchangeProblem::Unwritten ? WriteErrorText(name) : ExchangeFaultText(f);
}

std::string ExchangeReadText(std::string_view name, const orders::ExchangeFault& f) {
    if (f.what == orders::ExchangeProblem::Unreadable) return LoadErrorText(name);
    // The file's name makes a centred line of its own, and the fault's text brings the mark for
    // the line after \r.
    return "\x03Файл ~"_cp.data() + std::string(name) + "~:\r" + ExchangeFaultText(f);
}

}  // namespace desk
