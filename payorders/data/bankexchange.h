// The client-bank exchange file: payment orders as a bank's client program imports them, and
// the same file read back, so that a user can check what goes to the bank.
//
// A text file of "Key=Value" lines, each ended by CR LF, in Windows-1251 or, with
// "Кодировка=DOS", in cp866:
//   1CClientBankExchange
//   ВерсияФормата=1.03
//   Кодировка=Windows                     or DOS
//   Отправитель=Платежные поручения
//   Получатель=                            the bank's program fills nothing in here
//   ДатаСоздания=DD.MM.YYYY  ВремяСоздания=HH:MM:SS
//   ДатаНачала=, ДатаКонца=                the earliest and the latest date of the orders
//   РасчСчет=                              each payer's account once, in order of appearance
//   Документ=Платежное поручение
//   one section per order, in the order given:
//     СекцияДокумент=Платежное поручение
//     Номер, Дата (DD.MM.YYYY), Сумма (a point and two decimals, 1234.56: the figure of the
//     form, rounded to the tyiyn as it shows it)
//     ПлательщикСчет, Плательщик, ПлательщикИНН, Плательщик1, ПлательщикРасчСчет,
//     ПлательщикБанк1, ПлательщикБанк2, ПлательщикБИК, ПлательщикКорсчет; the same for Получатель
//     ВидОплаты=01, Очередность=
//     НазначениеПлатежа (the whole purpose on one line, at most 210 characters),
//     НазначениеПлатежа1 … НазначениеПлатежа6 (its lines, blank ones at the end left out)
//     КонецДокумента
//   КонецФайла
//
// Where a party's fields go: `code` → …ИНН; `accountNo` → …Счет and …РасчСчет (the orders are
// direct settlements, so both name the same account); `name` → the party key itself and …1;
// `bank` → …Банк1; `city` (the bank's city, "в г." on the form) → …Банк2; `bankCode` (МФО) →
// …БИК. Codes and accounts carry the digits the form prints, leading zeros included (a code in
// 5 places, an account and an МФО in 9). A number the desk holds as 0 (a field left empty) is
// an empty value. A name typed on two
// memo lines is one line here, its lines joined by a blank, as the form prints it. Left empty
// because a list file does not hold them: …Корсчет and Очередность. Not in the file at all: the
// check mark and the recipient's second "N°".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/iostatus.h"
#include "payorders/data/orderfault.h"
#include "payorders/data/paymentorder.h"

namespace orders {

enum class ExchangeEncoding : uint8_t { Windows, Dos };

struct ExchangeOptions {
    ExchangeEncoding encoding = ExchangeEncoding::Windows;
    core::LocalDateTime created;  // ДатаСоздания and ВремяСоздания
};

// A field of an order that the writer refuses to carry as it stands.
enum class ExchangeField : uint8_t {
    PayerName,
    PayerBank,
    PayerCity,
    PayerCode,
    PayerAccount,
    PayerBankCode,
    RecipientName,
    RecipientBank,
    RecipientCity,
    RecipientCode,
    RecipientAccount,
    RecipientBankCode,
    Purpose,
};

// Why an exchange file is not written or not read; desk/exchangetexts words it.
enum class ExchangeProblem : uint8_t {
    None,
    // the writer's, of an order (`number`) and its `field`
    NoOrders,          // no orders at all
    OrderRefused,      // one the editor would not store, or a bank would not take: `fault`
    ControlCharacter,  // the control character `byte`
    NotInWindows1251,  // the character `byte`, which Windows-1251 lacks
    NegativeField,     // a number below zero
    Unwritten,         // the file could not be written (errno says why)
    // the reader's, at `line` (and its `key`, cp866, where one is named)
    Unreadable,           // the file could not be read at all: no regular file, a read error
    NoCrLf,               // a line not ended by CR LF
    NotAnExchangeFile,    // the first line is not the file's mark
    UnknownEncoding,      // Кодировка is neither Windows nor DOS
    EncodingMismatch,     // Кодировка written in another encoding than it names
    NoEncodingLine,       // no line of Кодировка
    UnreadableCharacter,  // the byte `byte` has no character
    LineAfterEnd,         // a line after КонецФайла
    AccountSectionOpen,   // an account section not closed by КонецРасчСчет
    DocumentOpen,         // a document not closed by КонецДокумента
    NoEqualsSign,         // no "=" between key and value
    RepeatedKey,          // the key twice in one document
    MissingKey,           // the document (its first line) lacks the key
    NumberTooLarge,       // a number beyond an order's field
    NotANumber,
    NegativeNumber,
    TextTooLong,         // a text longer than an order holds
    NotADate,            // not DD.MM.YYYY
    NotASum,             // not a sum with a point and two decimals
    NotDigits,           // not digits, or more than 20
    NotAPriority,        // not a digit 1 to 5
    NoSuchPurposeLine,   // a purpose line's number out of range
    PurposeTooLong,      // the purpose's lines together longer than an order holds
    OrderRefusedAtLine,  // the document's order would not be sent: `fault`
    NoFileEnd,           // no КонецФайла
};

struct ExchangeFault {
    ExchangeProblem what = ExchangeProblem::None;
    int32_t number = 0;  // the order's (writing)
    ExchangeField field = ExchangeField::Purpose;
    uint8_t byte = 0;
    int line = 0;        // the line's, from 1 (reading)
    std::string key;     // cp866
    OrderFault fault{};  // OrderRefused, OrderRefusedAtLine
};

// The orders a command exports: the marked ones in list order, or all of them.
std::vector<PaymentOrder> OrdersToExport(const OrderList& list, bool markedOnly);

// The file image of the orders, in the order given. An order that the file cannot carry as it
// stands (one the editor would not store, see CheckOrder; a character the encoding lacks, a
// control character, a negative number) is refused, never changed: false, `image` empty, and `fault`
// names the order and the field. No orders at all is refused too.
bool ExchangeFileImage(const std::vector<PaymentOrder>& orders, const ExchangeOptions& options, std::string& image,
                       ExchangeFault& fault);

// Writes the image to `path` as the list files are saved: into a new file beside it, synced, and
// renamed into place, so a write that stops half way leaves the old file (or none) as it was. A
// refused order leaves no file behind (BadData, with the refusal), nor does a failed write
// (WriteError); a name that leads to anything but a regular file (a directory, a device) is not
// written (OpenError). Either failure of the write with the fault Unwritten.
core::IoStatus WriteExchangeFile(const std::string& path, const std::vector<PaymentOrder>& orders,
                                 const ExchangeOptions& options, ExchangeFault& fault);

// An exchange file as read: its encoding, its header lines, and its payment orders. Other kinds
// of document and the account sections of a bank statement are passed over.
struct ExchangeFile {
    ExchangeEncoding encoding = ExchangeEncoding::Windows;
    std::vector<std::pair<std::string, std::string>> header;  // cp866 key and value, in file order
    std::vector<PaymentOrder> orders;
};

// Reads an image as the writer lays it out, strictly, for a check before the upload: lines must
// end with CR LF, every character must be one of the declared encoding that cp866 has, sections
// must close, and Номер, Дата and Сумма must be there and well formed. The orders come back with
// the fields the file carries (an unmarked order, the second "N°" 0); a party's name from …1,
// or from the party key when …1 is empty; the purpose from its numbered lines joined by 0Dh 0Ah,
// or from НазначениеПлатежа when it has none. Otherwise the fault and its line, and
// BadSignature for a first line that is not 1CClientBankExchange, BadData for any other fault.
core::IoStatus ParseExchangeFile(std::string_view bytes, ExchangeFile& out, ExchangeFault& fault);
// The same of a file: OpenError for one that cannot be opened or is no regular file, ReadError
// for a read the system refuses; either with the fault Unreadable.
core::IoStatus ReadExchangeFile(const std::string& path, ExchangeFile& out, ExchangeFault& fault);

// The encoding's name as the file's Кодировка spells it.
std::string_view ExchangeEncodingName(ExchangeEncoding encoding);

}  // namespace orders
