#include "payorders/data/paymentorder.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "core/cyrillic.h"
#include "payorders/data/ordersearch.h"

namespace orders {

namespace {

template <class T>
int SignOf(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A 64-bit integer that orders as the Real6 value does, taken from the bytes alone: the
// exponent above the 39 fraction bits, negated for a negative value. Every zero (exponent 0,
// whatever the other bytes) maps to 0.
int64_t AmountKey(const core::Real6& r) {
    const auto& b = r.bytes();
    if (b[0] == 0) return 0;
    int64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | b[i];
    bool negative = fraction & (int64_t{1} << 39);
    fraction &= (int64_t{1} << 39) - 1;
    int64_t magnitude = (static_cast<int64_t>(b[0]) << 39) | fraction;
    return negative ? -magnitude : magnitude;
}

// DayNumber without its calls per month, for sorting many orders: the days before the year,
// the days of the months before, and the day taken as a signed byte. Tested to agree with
// DayNumber for every byte of day and month.
int32_t DayKey(const core::PackedDate& d) {
    static constexpr int32_t kBefore[2][12] = {
        {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
        {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
    };
    int32_t y = d.year;
    int leap = y % 4 == 0;
    // A month byte beyond December runs on, whole years of this year's lengths at a time.
    int32_t fullYears = d.month / 12;
    return 365 * y + (y + 3) / 4 + fullYears * (365 + leap) + kBefore[leap][d.month % 12] + static_cast<int8_t>(d.day);
}

}  // namespace

int32_t SortDayNumber(const core::PackedDate& d) { return DayKey(d); }

namespace {

using OrderPtrs = std::vector<std::unique_ptr<PaymentOrder>>;

// Stable sort by a key taken out of every order once, then the orders moved into that
// sequence: far fewer cache misses than following two pointers in every comparison.
void Permute(OrderPtrs& orders, const std::vector<uint32_t>& sequence) {
    OrderPtrs sorted(orders.size());
    for (std::size_t k = 0; k < sequence.size(); ++k) sorted[k] = std::move(orders[sequence[k]]);
    orders.swap(sorted);
}

// A stable radix sort on a 32-bit key, a byte at a time from the lowest; a byte that all keys
// share costs no pass (the high bytes of day numbers, of small order numbers).
template <class Extract>
void StableSortByInt32(OrderPtrs& orders, Extract extract) {
    struct Item {
        uint32_t key;
        uint32_t index;
    };
    const std::size_t n = orders.size();
    std::vector<Item> items(n), spare(n);
    for (std::size_t i = 0; i < n; ++i)
        items[i] = {static_cast<uint32_t>(extract(*orders[i])) ^ 0x80000000u, static_cast<uint32_t>(i)};
    for (int shift = 0; shift < 32; shift += 8) {
        std::size_t count[256] = {};
        for (const Item& it : items) ++count[(it.key >> shift) & 0xFF];
        if (n == 0 || count[(items[0].key >> shift) & 0xFF] == n) continue;
        std::size_t start = 0;
        for (std::size_t& c : count) {
            std::size_t k = c;
            c = start;
            start += k;
        }
        for (const Item& it : items) spare[count[(it.key >> shift) & 0xFF]++] = it;
        items.swap(spare);
    }
    std::vector<uint32_t> sequence(n);
    for (std::size_t k = 0; k < n; ++k) sequence[k] = items[k].index;
    Permute(orders, sequence);
}

template <class Key, class Extract>
void StableSortBy(OrderPtrs& orders, Extract extract) {
    struct Item {
        Key key;
        uint32_t index;
    };
    std::vector<Item> items;
    items.reserve(orders.size());
    for (std::size_t i = 0; i < orders.size(); ++i) items.push_back({extract(*orders[i]), static_cast<uint32_t>(i)});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    std::vector<uint32_t> sequence(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) sequence[k] = items[k].index;
    Permute(orders, sequence);
}

}  // namespace

int CompareOrders(uint8_t sortKey, const PaymentOrder& a, const PaymentOrder& b) {
    switch (sortKey) {
        case kSortByNumber: return SignOf(a.number, b.number);
        case kSortByDate: return SignOf(DayKey(a.date), DayKey(b.date));
        case kSortByAmount: return SignOf(AmountKey(a.amount), AmountKey(b.amount));
        case kSortByPayer: return core::CompareStr(a.payer.name, b.payer.name);
        case kSortByRecipient: return core::CompareStr(a.recipient.name, b.recipient.name);
        default: return -1;
    }
}

const OrderSearchForm& OrderList::searchForm(std::size_t i) const {
    if (searchForms_.size() != orders_.size()) {
        searchForms_.clear();
        searchForms_.resize(orders_.size());
    }
    std::unique_ptr<const OrderSearchForm>& kept = searchForms_[i];
    if (!kept) kept = std::make_unique<const OrderSearchForm>(MakeSearchForm(*orders_[i]));
    return *kept;
}

std::size_t OrderList::sortedPlace(const PaymentOrder& order) const {
    // The first order that does not go before the new one: equal keys put it in front.
    auto it = std::partition_point(orders_.begin(), orders_.end(),
                                   [&](const auto& p) { return CompareOrders(sortKey_, *p, order) < 0; });
    return static_cast<std::size_t>(it - orders_.begin());
}

std::size_t OrderList::insert(PaymentOrder order) {
    std::size_t at = sortedPlace(order);
    if (orders_.size() >= static_cast<std::size_t>(capacity_)) capacity_ += growth_ > 0 ? growth_ : kDefaultGrowth;
    orders_.insert(orders_.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<PaymentOrder>(std::move(order)));
    if (!searchForms_.empty()) searchForms_.insert(searchForms_.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
    modified_ = true;
    return at;
}

std::size_t OrderList::acceptNew(PaymentOrder order) {
    std::size_t at = insert(std::move(order));
    if (nextNumber_ < std::numeric_limits<int32_t>::max()) ++nextNumber_;
    return at;
}

std::size_t OrderList::replace(std::size_t index, PaymentOrder order) {
    orders_.erase(orders_.begin() + static_cast<std::ptrdiff_t>(index));
    std::size_t at = sortedPlace(order);
    orders_.insert(orders_.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<PaymentOrder>(std::move(order)));
    if (!searchForms_.empty()) {
        searchForms_.erase(searchForms_.begin() + static_cast<std::ptrdiff_t>(index));
        searchForms_.insert(searchForms_.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
    }
    modified_ = true;
    return at;
}

void OrderList::update(std::size_t index, PaymentOrder order) {
    *orders_[index] = std::move(order);
    if (!searchForms_.empty()) searchForms_[index].reset();
    modified_ = true;
}

void OrderList::remove(std::size_t index) {
    orders_.erase(orders_.begin() + static_cast<std::ptrdiff_t>(index));
    if (!searchForms_.empty()) searchForms_.erase(searchForms_.begin() + static_cast<std::ptrdiff_t>(index));
    modified_ = true;
}

bool OrderList::inOrder() const {
    for (std::size_t i = 1; i < orders_.size(); ++i)
        if (CompareOrders(sortKey_, *orders_[i - 1], *orders_[i]) > 0) return false;
    return true;
}

void OrderList::resortOrders(uint8_t key) {
    if (key == sortKey_ && inOrder()) return;
    sortKey_ = key;
    modified_ = true;
    searchForms_.clear();
    switch (key) {
        case kSortByNumber: StableSortByInt32(orders_, [](const PaymentOrder& o) { return o.number; }); break;
        case kSortByDate: StableSortByInt32(orders_, [](const PaymentOrder& o) { return DayKey(o.date); }); break;
        case kSortByAmount:
            StableSortBy<int64_t>(orders_, [](const PaymentOrder& o) { return AmountKey(o.amount); });
            break;
        // string_view orders its bytes as unsigned characters, then by length: CompareStr.
        case kSortByPayer:
            StableSortBy<std::string_view>(orders_,
                                           [](const PaymentOrder& o) { return std::string_view(o.payer.name); });
            break;
        case kSortByRecipient:
            StableSortBy<std::string_view>(orders_,
                                           [](const PaymentOrder& o) { return std::string_view(o.recipient.name); });
            break;
        default: break;
    }
}

void OrderList::restore(std::vector<std::unique_ptr<PaymentOrder>> orders, int capacity, int growth, uint8_t duplicates,
                        uint8_t sortKey, int32_t nextNumber) {
    orders_ = std::move(orders);
    searchForms_.clear();
    capacity_ = std::max<int>(capacity, static_cast<int>(orders_.size()));
    growth_ = growth;
    duplicates_ = duplicates;
    sortKey_ = sortKey;
    nextNumber_ = nextNumber;
    modified_ = false;
}

bool PaymentOrder::hasRequisites() const {
    auto any = [](const PartyRequisites& p) {
        return !p.account.empty() || !p.bankId.empty() || !p.inn.empty() || !p.kpp.empty() || !p.corrAccount.empty();
    };
    return any(payer) || any(recipient) || !paymentCode.empty() || priority != 0 || !paymentKind.empty();
}

bool OrderList::needsRequisitesBlock() const {
    if (keepsRequisites_) return true;
    return std::any_of(orders_.begin(), orders_.end(), [](const auto& o) { return o->hasRequisites(); });
}

void OrderList::restoreRequisites(std::size_t index, const PaymentOrder& from) {
    if (!searchForms_.empty()) searchForms_[index].reset();
    PaymentOrder& o = *orders_[index];
    auto take = [](PartyRequisites& to, const PartyRequisites& p) {
        to.account = p.account;
        to.bankId = p.bankId;
        to.inn = p.inn;
        to.kpp = p.kpp;
        to.corrAccount = p.corrAccount;
    };
    take(o.payer, from.payer);
    take(o.recipient, from.recipient);
    o.paymentCode = from.paymentCode;
    o.priority = from.priority;
    o.paymentKind = from.paymentKind;
}

}  // namespace orders
