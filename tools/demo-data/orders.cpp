#include "tools/demo-data/orders.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <set>

#include "core/cp866.h"
#include "desk/filetexts.h"
#include "payorders/data/orderfile.h"
#include "payorders/data/requisites.h"

namespace demo {

namespace {

// What the editor lets the user type: the memo and line sizes of the order dialog.
constexpr std::size_t kNameMax = 128;
constexpr std::size_t kBankMax = 64;
constexpr std::size_t kCityMax = 64;
constexpr std::size_t kPurposeMax = 1024;
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::size_t kRequisiteMax = 20;

std::optional<int32_t> ParseRequisite(std::string_view text) {
    auto v = ParseWhole(text);
    if (!v || *v <= 0 || *v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(*v);
}

// Appends one more line to a memo text; false when the text would outgrow the memo.
bool AppendLine(std::string& text, std::string_view line, std::size_t max) {
    std::size_t extra = line.size() + (text.empty() ? 0 : kLineBreak.size());
    if (text.size() + extra > max) return false;
    if (!text.empty()) text += kLineBreak;
    text += line;
    return true;
}

std::string PartyKey(const SourceLine& line, orders::PartyRequisites& p, bool recipient) {
    const std::string_view k = line.key, v = line.value;
    auto number = [&](int32_t& to) -> std::string {
        auto n = ParseRequisite(v);
        if (!n) return "ожидается целое число от 1 до 2147483647";
        to = *n;
        return {};
    };
    auto digits = [&](std::string& to) -> std::string {
        if (v.empty() || v.size() > kRequisiteMax || !orders::AllDigits(v)) return "ожидаются цифры, не больше 20";
        to = std::string(v);
        return {};
    };
    auto text = [&](std::string& to, std::size_t max) -> std::string {
        if (v.size() > max) return "текст длиннее " + std::to_string(max) + " знаков";
        to = std::string(v);
        return {};
    };
    if (k == "наименование"_cp)
        return AppendLine(p.name, v, kNameMax) ? std::string() : "наименование длиннее 128 знаков";
    if (k == "код"_cp) return number(p.code);
    if (k == "счет"_cp) return number(p.accountNo);
    if (k == "второй счет"_cp) {
        if (!recipient) return "второй счет бывает только у получателя";
        return number(p.secondNo);
    }
    if (k == "МФО"_cp) return number(p.bankCode);
    if (k == "расчетный счет"_cp) return digits(p.account);
    if (k == "БИК"_cp) return digits(p.bankId);
    if (k == "ИНН"_cp) return digits(p.inn);
    if (k == "КПП"_cp) return digits(p.kpp);
    if (k == "корсчет"_cp) return digits(p.corrAccount);
    if (k == "банк"_cp) return text(p.bank, kBankMax);
    if (k == "город"_cp) return text(p.city, kCityMax);
    return "неизвестный ключ \"" + Shown(k) + "\"";
}

std::string OrderKey(const SourceLine& line, orders::PaymentOrder& o) {
    const std::string_view k = line.key, v = line.value;
    if (k == "дата"_cp) {
        auto d = ParseDate(v);
        if (!d) return "ожидается дата ДД.ММ.ГГГГ";
        o.date = *d;
        return {};
    }
    if (k == "сумма"_cp) {
        auto a = ParseReal(v);
        if (!a || a->value() <= 0) return "ожидается сумма больше нуля";
        o.amount = *a;
        return {};
    }
    if (k == "отметка"_cp) {
        auto b = ParseYesNo(v);
        if (!b) return "ожидается \"да\" или \"нет\"";
        o.marked = *b;
        return {};
    }
    if (k == "назначение"_cp)
        return AppendLine(o.purpose, v, kPurposeMax) ? std::string() : "назначение длиннее 1024 знаков";
    if (k == "код платежа"_cp) {
        if (v.empty() || v.size() > kRequisiteMax || !orders::AllDigits(v)) return "ожидаются цифры, не больше 20";
        o.paymentCode = std::string(v);
        return {};
    }
    if (k == "очередность"_cp) {
        if (v.size() != 1 || v[0] < '1' || v[0] > '5') return "ожидается цифра от 1 до 5";
        o.priority = static_cast<uint8_t>(v[0] - '0');
        return {};
    }
    if (k == "вид платежа"_cp) {
        if (v.empty() || !orders::KnownPaymentKind(v)) return "ожидается почтой, телеграфом, электронно или срочно";
        o.paymentKind = std::string(v);
        return {};
    }
    return {};  // not an order key
}

bool IsOrderKey(std::string_view k) {
    return k == "дата"_cp || k == "сумма"_cp || k == "отметка"_cp || k == "назначение"_cp || k == "код платежа"_cp ||
           k == "очередность"_cp || k == "вид платежа"_cp;
}

}  // namespace

namespace {

// Reads the source's lines in order: each order's block, its payer's and recipient's sections.
class OrdersParser : SourceParser {
public:
    OrdersParser(const std::string& path, std::vector<OrderSource>& out, SourceError& error)
        : SourceParser(path, error), out_(out) {}

    bool run(const std::vector<SourceLine>& lines) {
        for (const SourceLine& line : lines)
            if (!take(line)) return false;
        if (!closeOrder()) return false;
        if (out_.empty()) return fail(0, "нет ни одного поручения");
        return true;
    }

private:
    enum class Party { None, Payer, Recipient };

    bool take(const SourceLine& line) {
        if (line.section) return startParty(line);
        if (line.key == "поручение"_cp) return startOrder(line);
        if (out_.empty()) return fail(line.number, "строка вне блока \"поручение\"");
        orders::PaymentOrder& o = out_.back().order;
        const bool repeatable = line.key == "назначение"_cp || line.key == "наименование"_cp;
        std::string why;
        if (IsOrderKey(line.key)) {
            if (!seen_.insert(line.key).second && !repeatable) return fail(line.number, "ключ повторен");
            why = OrderKey(line, o);
        } else {
            if (party_ == Party::None)
                return fail(line.number, "реквизиты идут после \"плательщик\" или \"получатель\"");
            const bool recipient = party_ == Party::Recipient;
            if (!seen_.insert((recipient ? "R:" : "P:") + line.key).second && !repeatable)
                return fail(line.number, "ключ повторен");
            why = PartyKey(line, recipient ? o.recipient : o.payer, recipient);
        }
        return why.empty() || fail(line.number, why);
    }

    bool startParty(const SourceLine& line) {
        if (out_.empty()) return fail(line.number, "раздел вне поручения");
        if (line.key == "плательщик"_cp) party_ = Party::Payer;
        else if (line.key == "получатель"_cp) party_ = Party::Recipient;
        else return fail(line.number, "ожидается \"плательщик\" или \"получатель\"");
        if (!seen_.insert(line.key).second) return fail(line.number, "раздел повторен");
        return true;
    }

    bool startOrder(const SourceLine& line) {
        if (!closeOrder()) return false;
        auto n = ParseWhole(line.value);
        if (!n || *n <= 0 || *n > std::numeric_limits<int32_t>::max())
            return fail(line.number, "ожидается номер поручения");
        // New orders are numbered by the list, one after another from 1.
        if (*n != static_cast<long long>(out_.size()) + 1)
            return fail(line.number, "следующий номер в списке " + std::to_string(out_.size() + 1));
        out_.push_back({line.number, {}});
        out_.back().order.number = static_cast<int32_t>(*n);
        party_ = Party::None;
        seen_.clear();
        return true;
    }

    bool closeOrder() {
        if (out_.empty()) return true;
        const OrderSource& o = out_.back();
        for (std::string_view must : {"дата"_cp, "сумма"_cp, "назначение"_cp})
            if (!seen_.count(std::string(must))) return fail(o.line, "у поручения нет строки \"" + Shown(must) + "\"");
        if (o.order.payer.name.empty() || o.order.recipient.name.empty())
            return fail(o.line, "у поручения нет наименования плательщика или получателя");
        return true;
    }

    std::vector<OrderSource>& out_;
    Party party_ = Party::None;
    std::set<std::string> seen_;  // keys given once per order or per party, prefixed by the party
};

}  // namespace

bool ParseOrders(const std::string& path, std::vector<OrderSource>& out, SourceError& error) {
    std::vector<SourceLine> lines;
    if (!ReadSource(path, lines, error)) return false;
    out.clear();
    return OrdersParser(path, out, error).run(lines);
}

bool WriteOrders(const std::vector<OrderSource>& orders, const std::string& sourcePath, const std::string& target,
                 std::string& message) {
    std::string shownError;
    orders::OrderFileUi ui;
    // The list is always new: the demo asks for the file to be made and never keeps an old one.
    ui.confirm = [](const orders::OrderFileNotice&) { return orders::Answer::Yes; };
    ui.error = [&](const orders::OrderFileNotice& notice) { shownError = Shown(desk::OrderFileNoticeText(notice)); };
    // The desk's message without its box marks (centring, line ends, highlighting).
    auto reason = [&](int err) {
        std::string why;
        for (char c : shownError)
            if (c != '\x03' && c != '~') why += c == '\r' ? ' ' : c;
        return target + ": " + why + (err != 0 ? " (" + std::string(std::strerror(err)) + ")" : "");
    };
    if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
        message = target + ": не могу заменить файл (" + std::strerror(errno) + ")";
        return false;
    }
    orders::OrderFile file;
    if (!file.open(target, ui)) {
        message = reason(file.errorInfo());
        return false;
    }
    orders::OrderList& list = *file.list();
    for (const OrderSource& o : orders) {
        if (o.order.number != list.nextNumber()) {
            message = sourcePath + ":" + std::to_string(o.line) + ": следующий номер в списке " +
                      std::to_string(list.nextNumber());
            return false;
        }
        list.acceptNew(o.order);
    }
    if (!file.save(ui)) {
        message = reason(file.errorInfo());
        return false;
    }
    file.close();
    return true;
}

}  // namespace demo
