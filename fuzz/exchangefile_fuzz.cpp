// The client-bank exchange file as paytool check-exchange reads it, from any bytes; then the
// orders it accepted written out again, in the encoding the file named, and read back.
//
// Promises checked: the reader never throws or aborts (a bad date, number or sum is its own
// message, naming the line); a refusal always says why; what it accepts is what the writer can
// write, in the same encoding, and what that image reads back as is the same orders, field for
// field as the file carries them (the mark and the recipient's second number are not in it;
// the writer drops the blanks at the end of a text's lines and the empty lines at its end, as
// the form prints them), and writes the same image again.
#include <string>
#include <vector>

#include "desk/exchangetexts.h"
#include "fuzz/fuzzsupport.h"
#include "payorders/data/bankexchange.h"
#include "payorders/data/ordercheck.h"

namespace {

// A text as the file carries it: its lines without the blanks at their ends, and without the
// empty lines at its end (CR LF between them).
std::string Carried(std::string_view s) {
    std::vector<std::string_view> lines = orders::TextLines(s);
    for (auto& line : lines)
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "\r\n";
        out += lines[i];
    }
    return out;
}

bool SameAsCarried(const orders::PaymentOrder& a, const orders::PaymentOrder& b) {
    auto text = [](const std::string& x, const std::string& y) { return Carried(x) == Carried(y); };
    auto party = [&](const orders::PartyRequisites& x, const orders::PartyRequisites& y) {
        return x.code == y.code && x.bankCode == y.bankCode && x.accountNo == y.accountNo && text(x.name, y.name) &&
               text(x.bank, y.bank) && text(x.city, y.city);
    };
    return a.number == b.number && a.amount == b.amount && a.date == b.date && party(a.payer, b.payer) &&
           party(a.recipient, b.recipient) && text(a.purpose, b.purpose);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    orders::ExchangeFile read;
    orders::ExchangeFault fault;
    if (orders::ParseExchangeFile(bytes, read, fault) != core::IoStatus::Ok) {
        FUZZ_CHECK(fault.what != orders::ExchangeProblem::None && !desk::ExchangeFaultText(fault).empty());
        return 0;
    }
    if (read.orders.empty()) return 0;  // nothing to write: the writer refuses no orders at all

    orders::ExchangeOptions options;
    options.encoding = read.encoding;
    options.created = core::LocalDateTime{.year = 2002, .month = 12, .day = 3, .hour = 10};
    std::string image;
    FUZZ_CHECK(orders::ExchangeFileImage(read.orders, options, image, fault));
    orders::ExchangeFile back;
    FUZZ_CHECK(orders::ParseExchangeFile(image, back, fault) == core::IoStatus::Ok);
    FUZZ_CHECK(back.encoding == read.encoding);
    FUZZ_CHECK(back.orders.size() == read.orders.size());
    for (std::size_t i = 0; i < read.orders.size(); ++i) FUZZ_CHECK(SameAsCarried(read.orders[i], back.orders[i]));
    std::string again;
    FUZZ_CHECK(orders::ExchangeFileImage(back.orders, options, again, fault));
    FUZZ_CHECK(again == image);
    return 0;
}
