/*
 * Turns payment orders into the text image of a bank exchange file, and reads such an image back
 * into orders. Text is held in cp866 throughout and changes encoding only at the edges:
 * ImageWriter encodes whole lines on the way out, DecodeLine decodes them on the way in. Export
 * checks each order before it lays out a line, then saves the finished image in one go. Import
 * splits the bytes into lines, finds the declared encoding, walks the sections with a small state
 * machine and hands each finished payment order section to OrderBuilder. Failures fill an
 * ExchangeFault that names the order and field, or the line and key.
 */
#include "payorders/data/bankexchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "core/cp866.h"
#include "core/filepath.h"
#include "core/money.h"
#include "core/real6.h"
#include "core/safesave.h"
#include "payorders/data/ordercheck.h"
#include "payorders/data/orderfile.h"
#include "payorders/data/printform.h"
#include "payorders/data/requisites.h"

namespace orders {

namespace {

constexpr std::string_view kFileMark = "1CClientBankExchange";
constexpr std::string_view kCrLf = "\r\n";

// The keys are cp866 constants. They can be compared directly with a line only after DecodeLine
// has run; the one key looked for earlier, that of the encoding, goes through EncodedKey first.
constexpr std::string_view kVersionKey = "ВерсияФормата"_cp;
constexpr std::string_view kEncodingKey = "Кодировка"_cp;
constexpr std::string_view kDocumentKey = "Документ"_cp;
constexpr std::string_view kSectionKey = "СекцияДокумент"_cp;
constexpr std::string_view kSectionEnd = "КонецДокумента"_cp;
constexpr std::string_view kAccountSection = "СекцияРасчСчет"_cp;
constexpr std::string_view kAccountSectionEnd = "КонецРасчСчет"_cp;
constexpr std::string_view kFileEnd = "КонецФайла"_cp;
constexpr std::string_view kPaymentOrder = "Платежное поручение"_cp;
constexpr std::string_view kNumberKey = "Номер"_cp;
constexpr std::string_view kDateKey = "Дата"_cp;
constexpr std::string_view kSumKey = "Сумма"_cp;
constexpr std::string_view kPurposeKey = "НазначениеПлатежа"_cp;

constexpr std::size_t kShortTextMax = 255;
// Counts the CR LF pairs between the lines as well as their text; purpose() derives its highest
// line number from this.
constexpr std::size_t kPurposeMax = 65535;

// The key of one party, and the fields a refusal names.
struct PartyKeys {
    std::string_view party;  // Плательщик, Получатель: the key of the name, and of every other one
    ExchangeField name, code, account, bankCode, bank, city;
};
const PartyKeys kPayerKeys = {"Плательщик"_cp,
                              ExchangeField::PayerName,
                              ExchangeField::PayerCode,
                              ExchangeField::PayerAccount,
                              ExchangeField::PayerBankCode,
                              ExchangeField::PayerBank,
                              ExchangeField::PayerCity};
const PartyKeys kRecipientKeys = {"Получатель"_cp,
                                  ExchangeField::RecipientName,
                                  ExchangeField::RecipientCode,
                                  ExchangeField::RecipientAccount,
                                  ExchangeField::RecipientBankCode,
                                  ExchangeField::RecipientBank,
                                  ExchangeField::RecipientCity};

// Joins a party's key and a suffix: "Плательщик" and "ИНН" give "ПлательщикИНН". Reader and writer
// both build their keys this way, so a suffix changed in WriteParty must change in
// OrderBuilder::party too.
std::string Key(std::string_view party, std::string_view suffix) {
    std::string k(party);
    k += suffix;
    return k;
}

std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Month and day are counted from 0 here: 31 January is month 0, day 30, and passes because 30 + 1
// <= 31. Day 30 of month 1 fails, as February never has 31 days.
bool RealDate(const core::PackedDate& d) {
    return d.year >= 1 && d.year <= 9999 && d.month < 12 && d.day + 1 <= core::DaysInMonth(d.month, d.year);
}

// ---- writing ----

bool RefuseField(ExchangeFault& fault, const PaymentOrder& o, ExchangeField field, ExchangeProblem what,
                 uint8_t byte = 0) {
    // Starts from an empty fault so that nothing of an earlier refusal stays in it. The result is
    // always false, which lets a check refuse and return in one statement.
    fault = ExchangeFault{};
    fault.what = what;
    fault.number = o.number;
    fault.field = field;
    fault.byte = byte;
    return false;
}

// Whether a text can be written in the encoding as it stands; the line breaks are the file's
// to lay out. The fault says why not.
bool CheckText(const PaymentOrder& o, ExchangeField field, std::string_view text, ExchangeEncoding e,
               ExchangeFault& fault) {
    for (char ch : text) {
        const auto b = static_cast<uint8_t>(ch);
        if (b == '\r' || b == '\n') continue;
        if (b < 0x20 || b == 0x7F) return RefuseField(fault, o, field, ExchangeProblem::ControlCharacter, b);
        // ImageWriter::line casts the result of ToWindows1251 without testing it, so a character
        // with no Windows form has to be refused here, before anything is written. In the DOS
        // encoding the byte goes out as it stands and needs no such test.
        if (e == ExchangeEncoding::Windows && core::cp866::ToWindows1251(b) < 0)
            return RefuseField(fault, o, field, ExchangeProblem::NotInWindows1251, b);
    }
    return true;
}

bool CheckNumber(const PaymentOrder& o, ExchangeField field, int32_t v, ExchangeFault& fault) {
    return v >= 0 || RefuseField(fault, o, field, ExchangeProblem::NegativeField);
}

bool CheckOrder(const PaymentOrder& o, ExchangeEncoding e, ExchangeFault& fault) {
    // What the editor would not store goes to the bank neither, nor an order without what the
    // country's banks want filled in: the order is named, then why.
    if (const std::optional<OrderFault> f = CheckOrderForBank(o)) {
        // RefuseField resets the whole fault, so the reason can be stored only after it. The field
        // passed is merely a filler: with OrderRefused the reason lies in fault.fault.
        RefuseField(fault, o, ExchangeField::Purpose, ExchangeProblem::OrderRefused);
        fault.fault = *f;
        return false;
    }
    // Both parties go through the same checks, each with its own set of field names, and the first
    // bad field ends the check. The payer is looked at before the recipient, so with faults in
    // both the payer's is reported.
    for (const auto& [p, k] : {std::pair{&o.payer, &kPayerKeys}, std::pair{&o.recipient, &kRecipientKeys}}) {
        if (!CheckText(o, k->name, p->name, e, fault) || !CheckText(o, k->bank, p->bank, e, fault) ||
            !CheckText(o, k->city, p->city, e, fault) || !CheckNumber(o, k->code, p->code, fault) ||
            !CheckNumber(o, k->account, p->accountNo, fault) || !CheckNumber(o, k->bankCode, p->bankCode, fault))
            return false;
    }
    return CheckText(o, ExchangeField::Purpose, o.purpose, e, fault);
}

// Collects the file in memory, encoding each line as it is added. Callers pass cp866 text without
// line breaks; line() adds the CR LF itself, and a break inside a value would split it into two
// lines of the file.
class ImageWriter {
public:
    explicit ImageWriter(ExchangeEncoding e) : encoding_(e) {}
    void line(std::string_view cp866Text) {
        for (char ch : cp866Text) {
            const auto b = static_cast<uint8_t>(ch);
            out_ += encoding_ == ExchangeEncoding::Windows ? static_cast<char>(core::cp866::ToWindows1251(b)) : ch;
        }
        out_ += kCrLf;
    }
    // An empty value still writes its line, as "key=". The reader treats that like an absent key
    // for requisites, and as missing for the number, the date and the sum.
    void value(std::string_view k, std::string_view v) {
        std::string l(k);
        l += '=';
        l += v;
        line(l);
    }
    // Moves the text out, so it is the last call on a writer.
    std::string take() { return std::move(out_); }

private:
    ExchangeEncoding encoding_;
    std::string out_;
};

// Today's requisites where they are filled in; the old fields' digits where they are not (the
// bank check lets those through only when they are what the profile wants).
void WriteParty(ImageWriter& w, const PartyKeys& k, const PartyRequisites& p) {
    // Name, bank and city may hold line breaks, which CheckText lets pass; OneLine brings each to
    // a single line, since a value cannot run over into the next one.
    const std::string name = OneLine(p.name);
    const std::string account = PartyAccount(p);
    w.value(Key(k.party, "Счет"_cp), account);
    w.value(k.party, name);
    w.value(Key(k.party, "ИНН"_cp), PartyInn(p));
    w.value(Key(k.party, "КПП"_cp), p.kpp);
    // The name and the account each go out under two keys. On reading, party() prefers "1" for the
    // name and "Счет" for the account, and turns to the other key when the first gives nothing.
    w.value(Key(k.party, "1"), name);
    w.value(Key(k.party, "РасчСчет"_cp), account);
    w.value(Key(k.party, "Банк1"_cp), OneLine(p.bank));
    w.value(Key(k.party, "Банк2"_cp), OneLine(p.city));
    w.value(Key(k.party, "БИК"_cp), PartyBankId(p));
    w.value(Key(k.party, "Корсчет"_cp), p.corrAccount);
}

void WriteOrderSection(ImageWriter& w, const PaymentOrder& o) {
    w.value(kSectionKey, kPaymentOrder);
    w.value(kNumberKey, std::to_string(o.number));
    w.value(kDateKey, core::NumericDate(o.date));
    // The figure of the form and of the words, to the tyiyn (the check found it in range).
    w.value(kSumKey, core::TyiynFigure(core::AmountTyiyn(o.amount).value_or(0), '.'));
    WriteParty(w, kPayerKeys, o.payer);
    WriteParty(w, kRecipientKeys, o.recipient);
    w.value("ВидПлатежа"_cp, o.paymentKind);
    w.value("ВидОплаты"_cp, "01");
    // Priority 0 means none and is written as an empty value; orderRequisites() turns an empty
    // value back into 0.
    w.value("Очередность"_cp, o.priority ? std::to_string(o.priority) : std::string());
    w.value("ПоказательКБК"_cp, o.paymentCode);
    // The purpose goes out twice: whole on one line, then line by line under numbered keys. A
    // purpose of lines A and B gives "НазначениеПлатежа1=A" and "НазначениеПлатежа2=B". The reader
    // prefers the numbered keys, so the line breaks survive a round trip.
    w.value(kPurposeKey, OneLine(o.purpose));
    const std::vector<std::string_view> lines = TextLines(o.purpose);
    for (std::size_t i = 0; i < lines.size(); ++i) w.value(Key(kPurposeKey, std::to_string(i + 1)), lines[i]);
    w.line(kSectionEnd);
}

// ---- the crash-safe write of a new image ----

core::IoStatus SaveImage(const std::string& path, std::string_view image) {
    // A file already there keeps its owner and bits; a link stays a link.
    core::SafeSave save;
    // Remembers whether begin() succeeded, because that decides the status: a failed begin is an
    // OpenError, a failed append or commit a WriteError. errno is set for the caller either way,
    // to EIO when the save reports no code of its own.
    const bool begun = save.begin(path);
    if (!begun || !save.append(image) || !save.commit()) {
        errno = save.error() ? save.error() : EIO;
        return begun ? core::IoStatus::WriteError : core::IoStatus::OpenError;
    }
    return core::IoStatus::Ok;
}

// ---- reading ----

bool LineFault(ExchangeFault& fault, int line, ExchangeProblem what, std::string_view key = {}, uint8_t byte = 0) {
    fault = ExchangeFault{};
    fault.what = what;
    fault.line = line;
    fault.key = key;
    fault.byte = byte;
    return false;
}

// The bytes are a view into the image, still in the file's encoding, so the image must outlive the
// list of lines.
struct RawLine {
    int number;
    std::string_view bytes;
};

// The lines of the image, each of which must end with CR LF.
bool SplitLines(std::string_view bytes, std::vector<RawLine>& lines, ExchangeFault& fault) {
    int number = 0;
    while (!bytes.empty()) {
        ++number;
        const std::size_t end = bytes.find_first_of("\r\n");
        if (end == std::string_view::npos || bytes.compare(end, 2, kCrLf) != 0)
            return LineFault(fault, number, ExchangeProblem::NoCrLf);
        lines.push_back({number, bytes.substr(0, end)});
        bytes.remove_prefix(end + 2);
    }
    return true;
}

// The key as its bytes stand in the file, with the "=" included so that a longer key with the same
// beginning does not match.
std::string EncodedKey(std::string_view cp866Key, ExchangeEncoding e) {
    std::string s;
    for (char ch : cp866Key)
        s += e == ExchangeEncoding::Windows ? static_cast<char>(core::cp866::ToWindows1251(static_cast<uint8_t>(ch)))
                                            : ch;
    return s + "=";
}

// Folds only A-Z, which is enough for the two encoding names. Nothing is trimmed: "windows"
// matches "Windows", but "Windows " with a blank does not.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return low(x) == low(y);
           });
}

// The encoding is declared on a line of its own, whose key is written in that encoding.
bool FindEncoding(const std::vector<RawLine>& lines, ExchangeEncoding& e, ExchangeFault& fault) {
    // The lines cannot be decoded before the encoding is known, so the raw bytes are compared with
    // the key in both encodings. The form that matches shows how the file was really written, and
    // the value must name the same one: a key in DOS bytes with the value "Windows" is an
    // EncodingMismatch. The first such line decides.
    for (const RawLine& l : lines) {
        for (ExchangeEncoding candidate : {ExchangeEncoding::Windows, ExchangeEncoding::Dos}) {
            const std::string k = EncodedKey(kEncodingKey, candidate);
            if (!l.bytes.starts_with(k)) continue;
            const std::string_view value = l.bytes.substr(k.size());
            std::optional<ExchangeEncoding> named;
            for (ExchangeEncoding n : {ExchangeEncoding::Windows, ExchangeEncoding::Dos})
                if (EqualsIgnoringCase(value, ExchangeEncodingName(n))) named = n;
            if (!named) return LineFault(fault, l.number, ExchangeProblem::UnknownEncoding, kEncodingKey);
            if (*named != candidate) return LineFault(fault, l.number, ExchangeProblem::EncodingMismatch, kEncodingKey);
            e = candidate;
            return true;
        }
    }
    return LineFault(fault, 0, ExchangeProblem::NoEncodingLine, kEncodingKey);
}

bool DecodeLine(const RawLine& l, ExchangeEncoding e, std::string& text, ExchangeFault& fault) {
    text.clear();
    for (char ch : l.bytes) {
        const auto b = static_cast<uint8_t>(ch);
        int c = e == ExchangeEncoding::Windows ? core::cp866::FromWindows1251(b) : b;
        // Control characters, the tab among them, are refused in either encoding. The fault
        // carries the byte as it stood in the file, not a converted one.
        if (b < 0x20 || b == 0x7F) c = -1;
        if (c < 0) return LineFault(fault, l.number, ExchangeProblem::UnreadableCharacter, {}, b);
        text += static_cast<char>(c);
    }
    return true;
}

struct Value {
    std::string text;
    int line = 0;
};

// One document section as read. The line is that of its opening and is what faults about the
// section as a whole refer to. The map holds a key once and sorts by bytes, so the purpose line
// numbered 10 comes before number 2.
struct Section {
    int line = 0;
    std::string kind;
    std::map<std::string, Value> values;
};

// Turns the collected keys of one section into an order. Each reading method returns false with
// the fault filled in, so build() can chain them with && and stop at the first failure. It keeps
// references to the section and the fault, which must both outlive it.
class OrderBuilder {
public:
    OrderBuilder(const Section& s, ExchangeFault& fault) : s_(s), fault_(fault) {}

    const Value* find(std::string_view k) const {
        auto it = s_.values.find(std::string(k));
        return it == s_.values.end() ? nullptr : &it->second;
    }
    const Value* required(std::string_view k) {
        const Value* v = find(k);
        if (!v || v->text.empty()) {
            // An absent key has no line of its own, so the section's opening line is reported, for
            // a key with an empty value too.
            LineFault(fault_, s_.line, ExchangeProblem::MissingKey, k);
            return nullptr;
        }
        return v;
    }
    bool integer(const Value& v, std::string_view k, int32_t& out) {
        const char* end = v.text.data() + v.text.size();
        // from_chars takes neither blanks nor a plus sign, and p != end refuses a rest: "12a" is
        // NotANumber, "99999999999" is NumberTooLarge. The output may already be changed when a
        // negative number is refused, so it counts only on true.
        auto [p, ec] = std::from_chars(v.text.data(), end, out);
        if (ec == std::errc::result_out_of_range) return LineFault(fault_, v.line, ExchangeProblem::NumberTooLarge, k);
        if (ec != std::errc() || p != end) return LineFault(fault_, v.line, ExchangeProblem::NotANumber, k);
        // The desk never writes one, and an order holds none the editor would take.
        if (out < 0) return LineFault(fault_, v.line, ExchangeProblem::NegativeNumber, k);
        return true;
    }
    // An absent key is no fault: the text is simply empty. The limit is in characters, as the
    // decoded text has one byte for each.
    bool text(std::string_view k, std::size_t max, std::string& out) {
        out.clear();
        const Value* v = find(k);
        if (!v) return true;
        if (v->text.size() > max) return LineFault(fault_, v->line, ExchangeProblem::TextTooLong, k);
        out = v->text;
        return true;
    }
    bool date(core::PackedDate& out) {
        const Value* v = required(kDateKey);
        if (!v) return false;
        const std::string& t = v->text;
        // DD.MM.YYYY: a digit in every place but the two points.
        bool shaped = t.size() == 10;
        for (std::size_t i = 0; shaped && i < t.size(); ++i)
            shaped = (i == 2 || i == 5) ? t[i] == '.' : (t[i] >= '0' && t[i] <= '9');
        if (shaped) {
            auto digits = [&t](std::size_t at, std::size_t n) {
                int v = 0;
                for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
                return v;
            };
            // "05.03.2024" gives 5, 3 and 2024. The shape alone would let 31.02.2024 through;
            // RealDate refuses it.
            out = core::MakeDate(digits(0, 2), digits(3, 2), digits(6, 4));
            if (RealDate(out)) return true;
        }
        return LineFault(fault_, v->line, ExchangeProblem::NotADate, kDateKey);
    }
    bool sum(core::Real6& out) {
        const Value* v = required(kSumKey);
        if (!v) return false;
        const std::string& t = v->text;
        const std::size_t point = t.find('.');
        const std::size_t whole = point == std::string::npos ? t.size() : point;
        const std::size_t decimals = point == std::string::npos ? 0 : t.size() - point - 1;
        const bool digits = std::all_of(t.begin(), t.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
        // At least one digit before the point, and one or two after it if there is a point: "100",
        // "100.5" and "100.50" pass, while ".50", "100." and "1.234" do not. Signs and exponents
        // are already ruled out by the digit test.
        const bool shaped = digits && whole > 0 && std::count(t.begin(), t.end(), '.') <= 1 &&
                            (point == std::string::npos || (decimals >= 1 && decimals <= 2));
        // A badly shaped text never reaches ValReal; the made-up code 1 sends it to the same
        // NotASum refusal as a number that Real6 cannot hold.
        const core::RealConversion r = shaped ? core::ValReal(t) : core::RealConversion{0, 1};
        if (r.code == 0 && core::Real6::tryFrom(r.value, out)) return true;
        return LineFault(fault_, v->line, ExchangeProblem::NotASum, kSumKey);
    }
    bool party(std::string_view p, PartyRequisites& out) {
        std::string name;
        if (!text(Key(p, "1"), kShortTextMax, name)) return false;
        if (name.empty() && !text(p, kShortTextMax, name)) return false;
        out.name = name;
        if (!digits(Key(p, "ИНН"_cp), out.inn) || !digits(Key(p, "БИК"_cp), out.bankId) ||
            !digits(Key(p, "КПП"_cp), out.kpp) || !digits(Key(p, "Корсчет"_cp), out.corrAccount))
            return false;
        if (!digits(Key(p, "Счет"_cp), out.account)) return false;
        if (out.account.empty() && !digits(Key(p, "РасчСчет"_cp), out.account)) return false;
        FitShortNumbers(out);
        return text(Key(p, "Банк1"_cp), kShortTextMax, out.bank) && text(Key(p, "Банк2"_cp), kShortTextMax, out.city);
    }
    // A requisite: digits, at most 20; empty or absent is none.
    bool digits(std::string_view k, std::string& out) {
        out.clear();
        const Value* v = find(k);
        if (!v || v->text.empty()) return true;
        if (v->text.size() > 20 || !AllDigits(v->text))
            return LineFault(fault_, v->line, ExchangeProblem::NotDigits, k);
        out = v->text;
        return true;
    }
    bool orderRequisites(PaymentOrder& o) {
        if (!digits("ПоказательКБК"_cp, o.paymentCode) || !text("ВидПлатежа"_cp, kShortTextMax, o.paymentKind))
            return false;
        std::string priority;
        if (!digits("Очередность"_cp, priority)) return false;
        // The digits are compared as text, so "3" gives 3 while "05", "0" and "6" are refused. A
        // refusal implies a non-empty value, hence the key exists and find() cannot return null
        // here.
        if (priority.size() > 1 || (!priority.empty() && (priority[0] < '1' || priority[0] > '5')))
            return LineFault(fault_, find("Очередность"_cp)->line, ExchangeProblem::NotAPriority, "Очередность"_cp);
        o.priority = priority.empty() ? 0 : static_cast<uint8_t>(priority[0] - '0');
        return true;
    }
    bool purpose(std::string& out) {
        // The numbered lines, by their numbers; a missing one is an empty line.
        std::vector<std::string> lines;
        // The map's order is not the order of the lines, so each text is placed by its number and
        // the list grows as needed. The bare key is skipped; it is used only when no numbered line
        // exists.
        for (const auto& [k, v] : s_.values) {
            if (!k.starts_with(kPurposeKey) || k.size() == kPurposeKey.size()) continue;
            int32_t n = 0;
            if (!integer(Value{k.substr(kPurposeKey.size()), v.line}, k, n)) return false;
            // n lines need n - 1 breaks of two bytes, so 65535 / 2 + 1 = 32768 is the highest
            // number that can still fit: 32767 breaks take 65534 bytes. The bound also keeps a
            // huge number in a key from making the list grow without limit.
            if (n < 1 || static_cast<std::size_t>(n) > kPurposeMax / 2 + 1)
                return LineFault(fault_, v.line, ExchangeProblem::NoSuchPurposeLine, k);
            if (lines.size() < static_cast<std::size_t>(n)) lines.resize(static_cast<std::size_t>(n));
            lines[static_cast<std::size_t>(n - 1)] = v.text;
        }
        out.clear();
        if (lines.empty()) return text(kPurposeKey, kPurposeMax, out);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) out += kCrLf;
            out += lines[i];
        }
        if (out.size() <= kPurposeMax) return true;
        return LineFault(fault_, s_.line, ExchangeProblem::PurposeTooLong);
    }
    bool build(PaymentOrder& o) {
        const Value* n = required(kNumberKey);
        if (!(n && integer(*n, kNumberKey, o.number) && date(o.date) && sum(o.amount) &&
              party("Плательщик"_cp, o.payer) && party("Получатель"_cp, o.recipient) && orderRequisites(o) &&
              purpose(o.purpose)))
            return false;
        // What the desk would not send (an amount the form cannot hold, a purpose too long for
        // it) does not pass the check either: the section is named, then why.
        if (const std::optional<OrderFault> f = CheckOrder(o)) {
            // LineFault clears the fault, so the reason is added after it. The check called just
            // above takes the order alone; the one with three arguments serves export and also
            // looks at the encoding.
            LineFault(fault_, s_.line, ExchangeProblem::OrderRefusedAtLine);
            fault_.fault = *f;
            return false;
        }
        return true;
    }

private:
    const Section& s_;
    ExchangeFault& fault_;
};

}  // namespace

std::string_view ExchangeEncodingName(ExchangeEncoding encoding) {
    return encoding == ExchangeEncoding::Windows ? "Windows" : "DOS";
}

// Returns copies in the order of the list. The result is empty when only marked orders are wanted
// and none is marked, which ExchangeFileImage then refuses as NoOrders.
std::vector<PaymentOrder> OrdersToExport(const OrderList& list, bool markedOnly) {
    std::vector<PaymentOrder> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!markedOnly || list[i].marked) out.push_back(list[i]);
    return out;
}

bool ExchangeFileImage(const std::vector<PaymentOrder>& orders, const ExchangeOptions& options, std::string& image,
                       ExchangeFault& fault) {
    image.clear();
    fault = ExchangeFault{};
    if (orders.empty()) {
        fault.what = ExchangeProblem::NoOrders;
        return false;
    }
    // All orders are checked before the first line is written: one refused order means no file at
    // all, and the image stays empty.
    for (const PaymentOrder& o : orders)
        if (!CheckOrder(o, options.encoding, fault)) return false;

    ImageWriter w(options.encoding);
    w.line(kFileMark);
    w.value(kVersionKey, "1.03");
    w.value(kEncodingKey, ExchangeEncodingName(options.encoding));
    w.value("Отправитель"_cp, "Платежные поручения"_cp);
    // This key in the header and the recipient's name key in a section are spelled alike. They do
    // not clash, because the reader keeps header lines apart from a section's values.
    w.value("Получатель"_cp, {});
    const core::LocalDateTime& c = options.created;
    w.value("ДатаСоздания"_cp, core::NumericDate(core::MakeDate(c.day, c.month, c.year)));
    w.value("ВремяСоздания"_cp, TwoDigits(c.hour) + ":" + TwoDigits(c.minute) + ":" + TwoDigits(c.second));
    auto byDay = [](const PaymentOrder& a, const PaymentOrder& b) {
        return core::DayNumber(a.date) < core::DayNumber(b.date);
    };
    // Finds the period the file covers without sorting: orders of the 5th, 1st and 10th give the
    // 1st to the 10th and are still written in their own order. Both iterators can be dereferenced
    // only because an empty list was refused above.
    const auto [first, last] = std::minmax_element(orders.begin(), orders.end(), byDay);
    w.value("ДатаНачала"_cp, core::NumericDate(first->date));
    w.value("ДатаКонца"_cp, core::NumericDate(last->date));
    std::vector<std::string> accounts;
    for (const PaymentOrder& o : orders) {
        std::string a = PartyAccount(o.payer);
        // Each payer account is listed once, in order of first appearance; a payer without an
        // account adds no line.
        if (a.empty() || std::find(accounts.begin(), accounts.end(), a) != accounts.end()) continue;
        w.value("РасчСчет"_cp, a);
        accounts.push_back(std::move(a));
    }
    w.value(kDocumentKey, kPaymentOrder);
    for (const PaymentOrder& o : orders) WriteOrderSection(w, o);
    w.line(kFileEnd);
    image = w.take();
    return true;
}

core::IoStatus WriteExchangeFile(const std::string& path, const std::vector<PaymentOrder>& orders,
                                 const ExchangeOptions& options, ExchangeFault& fault) {
    std::string image;
    // A refused order ends here, before the path is touched, so a file already there stays as it
    // was.
    if (!ExchangeFileImage(orders, options, image, fault)) return core::IoStatus::BadData;
    const core::IoStatus status = SaveImage(path, image);
    if (status != core::IoStatus::Ok) {
        fault = ExchangeFault{};
        fault.what = ExchangeProblem::Unwritten;
    }
    return status;
}

namespace {

// On failure the output may hold the encoding, header lines and orders read before the fault, so
// it counts only when the result is true.
bool Parse(std::string_view bytes, ExchangeFile& out, ExchangeFault& fault) {
    out = ExchangeFile{};
    fault = ExchangeFault{};
    std::vector<RawLine> raw;
    if (!SplitLines(bytes, raw, fault)) return false;
    // The mark is plain ASCII, so it can be compared before the encoding is known. It must be the
    // whole first line.
    if (raw.empty() || raw.front().bytes != kFileMark) return LineFault(fault, 1, ExchangeProblem::NotAnExchangeFile);
    if (!FindEncoding(raw, out.encoding, fault)) return false;

    enum class In { Header, Document, Accounts, Done } in = In::Header;
    Section section;
    std::string text;
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const RawLine& l = raw[i];
        // Runs for every line after the mark, including those whose content is then passed over,
        // so an unreadable character in an account section refuses the file as well.
        if (!DecodeLine(l, out.encoding, text, fault)) return false;
        if (text.empty()) continue;
        if (in == In::Done) return LineFault(fault, l.number, ExchangeProblem::LineAfterEnd);
        // Only the first "=" separates: "a=b=c" is the key "a" with the value "b=c". Without one
        // the whole line is the key, and the line is a marker.
        const std::size_t eq = text.find('=');
        const std::string k = text.substr(0, eq);
        const std::string v = eq == std::string::npos ? std::string() : text.substr(eq + 1);
        const bool marker = eq == std::string::npos;
        // Where a section ends too soon: another one begins, or the file ends.
        const bool opens = (!marker && k == kSectionKey) || (marker && k == kAccountSection);
        // Sections do not nest, so an opening line or the end of the file inside a section means
        // that its closing line is missing. Catching it here names the place, instead of
        // swallowing the next order into this one.
        const bool cutShort = opens || (marker && k == kFileEnd);
        if (in == In::Accounts) {
            if (marker && k == kAccountSectionEnd) {
                in = In::Header;
            } else if (cutShort) {
                return LineFault(fault, l.number, ExchangeProblem::AccountSectionOpen);
            }
            continue;
        }
        if (in == In::Document) {
            if (marker && k == kSectionEnd) {
                in = In::Header;
                // Documents of other kinds are passed over without an order being built, but their
                // lines have already been held to the same rules on "=" and repeated keys.
                if (section.kind != kPaymentOrder) continue;
                PaymentOrder o;
                OrderBuilder b(section, fault);
                if (!b.build(o)) return false;
                out.orders.push_back(std::move(o));
            } else if (cutShort) {
                return LineFault(fault, l.number, ExchangeProblem::DocumentOpen);
            } else if (marker) {
                return LineFault(fault, l.number, ExchangeProblem::NoEqualsSign);
            } else if (!section.values.emplace(k, Value{v, l.number}).second) {
                return LineFault(fault, l.number, ExchangeProblem::RepeatedKey, k);
            }
            continue;
        }
        if (marker && k == kFileEnd) {
            in = In::Done;
        } else if (!marker && k == kSectionKey) {
            // Replaces the whole section, so no value of the document before it can leak into this
            // one.
            section = Section{l.number, v, {}};
            in = In::Document;
        } else if (marker && k == kAccountSection) {
            in = In::Accounts;
        } else if (marker) {
            return LineFault(fault, l.number, ExchangeProblem::NoEqualsSign);
        } else {
            // The header is a list rather than a map because keys may repeat there: the writer
            // puts out one account line for each payer account.
            out.header.emplace_back(k, v);
        }
    }
    // Reached when the lines run out, inside an open section too; a file cut off between two lines
    // is thus refused and not taken for a shorter one.
    if (in != In::Done) return LineFault(fault, 0, ExchangeProblem::NoFileEnd, kFileEnd);
    return true;
}

}  // namespace

core::IoStatus ParseExchangeFile(std::string_view bytes, ExchangeFile& out, ExchangeFault& fault) {
    if (Parse(bytes, out, fault)) return core::IoStatus::Ok;
    // Only a wrong first line counts as a bad signature. Anything else wrong in the content is
    // BadData, and the fault holds the details.
    return fault.what == ExchangeProblem::NotAnExchangeFile ? core::IoStatus::BadSignature : core::IoStatus::BadData;
}

core::IoStatus ReadExchangeFile(const std::string& path, ExchangeFile& out, ExchangeFault& fault) {
    fault = ExchangeFault{};
    // Set in advance for the returns before parsing; Parse clears it as soon as the bytes are in.
    fault.what = ExchangeProblem::Unreadable;
    // A FIFO or a device given by mistake must not hang: only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st;
    // Asks about the open descriptor rather than the path, so what is tested is the very file that
    // is read afterwards.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        return core::IoStatus::OpenError;
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A read broken off by a signal is simply tried again; it is neither an error nor the end
        // of the file.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return core::IoStatus::ReadError;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ParseExchangeFile(bytes, out, fault);
}

}  // namespace orders
