// The payment-order list file as the desk and paytool open it, from any bytes, then shown,
// sorted, written out and printed.
//
// Promises checked: reading through the desk's buffered source, in pieces of any size, gives
// what reading the whole image gives; a list that reads writes an image that reads back as the
// same list and writes the same image again; sorting by any key gives the key's order; every
// order's texts and print job are made whatever the file held.
#include <algorithm>
#include <cstring>
#include <memory>

#include "core/amountwords.h"
#include "fuzz/fuzzsupport.h"
#include "payorders/data/datetext.h"
#include "payorders/data/orderfile.h"
#include "payorders/data/printform.h"
#include "payorders/data/printjob.h"

namespace {

bool SameList(const orders::OrderList& a, const orders::OrderList& b) {
    if (a.size() != b.size() || a.sortKey() != b.sortKey() || a.nextNumber() != b.nextNumber()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    core::IoStatus status = core::IoStatus::Ok;
    orders::RequisitesBlock block = orders::RequisitesBlock::None;
    std::unique_ptr<orders::OrderList> list = orders::ParseOrderFile(bytes, &status, &block);

    // As the desk reads an open file: through its source, here in pieces of 1 to 13 bytes.
    std::size_t at = 0, piece = 0;
    orders::OrderReader source([&](char* buf, std::size_t n) -> std::size_t {
        n = std::min({n, bytes.size() - at, 1 + piece++ % 13});
        std::memcpy(buf, bytes.data() + at, n);
        at += n;
        return n;
    });
    std::unique_ptr<orders::OrderList> viaSource;
    orders::RequisitesBlock blockViaSource = orders::RequisitesBlock::None;
    if (orders::CheckSignature(source)) viaSource = orders::ReadOrderList(source, &blockViaSource);
    FUZZ_CHECK(source.status() == status);
    FUZZ_CHECK(block == blockViaSource);
    FUZZ_CHECK((list == nullptr) == (viaSource == nullptr));
    if (!list) return 0;
    FUZZ_CHECK(status == core::IoStatus::Ok);
    FUZZ_CHECK(SameList(*list, *viaSource));

    const std::string image = orders::OrderFileImage(*list);
    core::IoStatus again = core::IoStatus::Ok;
    orders::RequisitesBlock blockAgain = orders::RequisitesBlock::None;
    std::unique_ptr<orders::OrderList> back = orders::ParseOrderFile(image, &again, &blockAgain);
    FUZZ_CHECK(back != nullptr && again == core::IoStatus::Ok);
    // A block that was there, read or not, is written again, and then reads.
    FUZZ_CHECK(blockAgain == (block == orders::RequisitesBlock::None && !list->needsRequisitesBlock()
                                  ? orders::RequisitesBlock::None
                                  : orders::RequisitesBlock::Read));
    FUZZ_CHECK(SameList(*list, *back));
    FUZZ_CHECK(orders::OrderFileImage(*back) == image);

    for (std::size_t i = 0; i < list->size(); ++i) {
        const orders::PaymentOrder& o = (*list)[i];
        (void)orders::DateText(o.date);
        (void)orders::MoneyText(o.amount, 0);
        (void)core::AmountInWords(o.amount);
        for (int line = 0; line < orders::kFormLines; ++line) (void)orders::FormLine(o, line);
    }
    if (!list->empty()) (void)orders::OrderPrintBytes((*list)[0], print::PrintSettings{});

    // The key the file names keeps the file's sequence; any other sorts.
    for (uint8_t key = 0; key < orders::kSortKeyCount; ++key) {
        const uint8_t had = list->sortKey();
        list->resortOrders(key);
        FUZZ_CHECK(list->sortKey() == key);
        if (key == had) continue;
        for (std::size_t i = 1; i < list->size(); ++i)
            FUZZ_CHECK(orders::CompareOrders(key, (*list)[i - 1], (*list)[i]) <= 0);
    }
    return 0;
}
