// The client-bank exchange file as paytool check-exchange reads it, from any bytes; then the
// orders it accepted written out again, in the encoding the file named, and read back.
//
// Promises checked: the reader never throws or aborts (a bad date, number or sum is its own
// message, naming the line); a refusal always says why; what it accepts is what the writer can
// write, in the same encoding, and what that image reads back as is the same orders, field for
// field as the file carries them (the mark and the recipient's second number are not in it).
#include <string>

#include "fuzz/fuzz_support.h"
#include "payorders/data/bankexchange.h"

namespace {

bool sameAsCarried(const PaymentOrder& a, const PaymentOrder& b) {
    auto party = [](const PartyRequisites& x, const PartyRequisites& y) {
        return x.code == y.code && x.bankCode == y.bankCode && x.accountNo == y.accountNo && x.name == y.name &&
               x.bank == y.bank && x.city == y.city;
    };
    return a.number == b.number && a.amount == b.amount && a.date == b.date && party(a.payer, b.payer) &&
           party(a.recipient, b.recipient) && a.purpose == b.purpose;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ExchangeFile read;
    std::string message;
    if (!ParseExchangeFile(bytes, read, message)) {
        FUZZ_CHECK(!message.empty());
        return 0;
    }
    if (read.orders.empty()) return 0;  // nothing to write: the writer refuses no orders at all

    ExchangeOptions options;
    options.encoding = read.encoding;
    options.created = LocalDateTime{.year = 2002, .month = 12, .day = 3, .hour = 10};
    std::string image;
    message.clear();
    FUZZ_CHECK(ExchangeFileImage(read.orders, options, image, message));
    ExchangeFile back;
    FUZZ_CHECK(ParseExchangeFile(image, back, message));
    FUZZ_CHECK(back.encoding == read.encoding);
    FUZZ_CHECK(back.orders.size() == read.orders.size());
    for (std::size_t i = 0; i < read.orders.size(); ++i) FUZZ_CHECK(sameAsCarried(read.orders[i], back.orders[i]));
    return 0;
}
