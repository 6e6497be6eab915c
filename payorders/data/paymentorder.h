// A bank payment order, the two parties on it, and the sorted list of orders of one list file.
//
// Texts are cp866 bytes. In the file a party's name, city and bank are short strings (at most
// 255 characters; the editor allows 128, 64 and 64) and the purpose a counted text of at most
// 65535 bytes (the editor allows 1024), its lines ended by 0Dh 0Ah. An empty and an absent text
// are the same.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "core/real6.h"

namespace orders {

struct PartyRequisites {
    int32_t code = 0;
    int32_t secondNo = 0;  // edited for the recipient only; never printed
    int32_t bankCode = 0;
    int32_t accountNo = 0;
    std::string name;
    std::string bank;
    std::string city;
    // Today's requisites, digits as text (a leading 0 is a digit): kept in the list file's
    // block after the next number. The Int32 fields above hold what of them fits, for the
    // readers of the old layout; empty here means the old field is all there is.
    std::string account;      // the current account, up to 20 digits
    std::string bankId;       // the bank's identification code (БИК)
    std::string inn;          // the taxpayer's number (ИНН)
    std::string kpp;          // the tax registration reason code (КПП), where the profile has one
    std::string corrAccount;  // the correspondent account of the party's bank

    friend bool operator==(const PartyRequisites&, const PartyRequisites&) = default;
};

struct PaymentOrder {
    bool marked = false;  // the user's check mark, stored in the file
    int32_t number = 0;
    core::Real6 amount;
    core::PackedDate date;
    PartyRequisites payer;
    PartyRequisites recipient;
    std::string purpose;
    // Today's requisites of the order itself, in the same block as the parties'.
    std::string paymentCode;  // the budget payment's code (код платежа), digits
    uint8_t priority = 0;     // Очередность 1-5; 0 not given
    std::string paymentKind;  // ВидПлатежа: "электронно", "срочно", ...; empty not given

    // Whether any of today's requisites is filled in: the list file then needs its block.
    bool hasRequisites() const;

    friend bool operator==(const PaymentOrder& a, const PaymentOrder& b) {
        return a.marked == b.marked && a.number == b.number && a.amount.bytes() == b.amount.bytes() &&
               a.date == b.date && a.payer == b.payer && a.recipient == b.recipient && a.purpose == b.purpose &&
               a.paymentCode == b.paymentCode && a.priority == b.priority && a.paymentKind == b.paymentKind;
    }
};

// The keys a list can be ordered by.
enum SortKey : uint8_t {
    kSortByNumber = 0,
    kSortByDate = 1,
    kSortByAmount = 2,
    kSortByPayer = 3,
    kSortByRecipient = 4,
};
inline constexpr uint8_t kSortKeyCount = 5;

// Negative when a goes before b under the key, 0 when equal, positive after. Numbers compare by
// value (not by a wrapped 32-bit difference, which would put 2000000000 before -2000000000 and
// give no consistent order); names by CompareStr; any key beyond the five gives -1.
int CompareOrders(uint8_t sortKey, const PaymentOrder& a, const PaymentOrder& b);

// The day number the list sorts dates by: DayNumber, computed without a loop.
int32_t SortDayNumber(const core::PackedDate& date);

// What a search compares of an order (ordersearch.h): its number, its amount, and its payer,
// recipient and purpose folded (FoldForSearch), one line each. Kept together, apart from the
// order, so that a search over a list reads these bytes and nothing else.
struct OrderSearchForm {
    int32_t number = 0;
    core::Real6 amount;
    std::string texts;
    std::string numbers;  // the parties' accounts and ИНН, each between line feeds
};

class OrderList {
public:
    static constexpr int16_t kDefaultGrowth = 20;
    // The count in the file is a signed 16-bit number.
    static constexpr std::size_t kMaxStored = 32767;

    OrderList() = default;

    std::size_t size() const { return orders_.size(); }
    bool empty() const { return orders_.empty(); }
    const PaymentOrder& operator[](std::size_t i) const { return *orders_[i]; }
    // The order's search form. Kept with the order: made by the first search that needs it and
    // again after the order changed (every change of an order goes through the list, which
    // drops its form then), so a search over the list is one scan of these bytes and folds
    // nothing, and an open pays nothing for them.
    const OrderSearchForm& searchForm(std::size_t i) const;

    uint8_t sortKey() const { return sortKey_; }
    int32_t nextNumber() const { return nextNumber_; }
    bool modified() const { return modified_; }
    uint8_t duplicates() const { return duplicates_; }
    // The collection's capacity and growth step, as written to the file.
    int capacity() const { return capacity_; }
    int growth() const { return growth_; }

    // Puts the order at its sorted place, before any that compare equal to it; marks the list
    // changed. Returns the index it took.
    std::size_t insert(PaymentOrder order);
    // A new or duplicated order the user accepted: inserted, and the list's next number
    // raised by one (it only grows, and stops at the largest Int32 rather than wrapping).
    std::size_t acceptNew(PaymentOrder order);
    // An edited order: taken out and put back at its sorted place. Returns its new index.
    std::size_t replace(std::size_t index, PaymentOrder order);
    // An edited order kept at its place, whatever its sort key became (as the list window
    // keeps it); marks the list changed.
    void update(std::size_t index, PaymentOrder order);
    void remove(std::size_t index);
    // The check mark is in the file, so changing it is a change of the list: a quit asks, a
    // save keeps it, and what the next print or export of the marked orders takes is what
    // the user saw.
    void setMarked(std::size_t index, bool marked) {
        if (orders_[index]->marked == marked) return;
        orders_[index]->marked = marked;
        modified_ = true;
    }

    // Sorts again, stably, by a new key and marks the list changed. The key it already has does
    // nothing while the list is in order under it; a list that an edit left out of order is
    // sorted again (and changed). A key beyond the five has no order: the list keeps its
    // sequence.
    void resortOrders(uint8_t key);
    // Whether every order stands at or after the one before it under the list's key (an edit
    // keeps an order at its place, whatever its key became).
    bool inOrder() const;

    void setModified(bool m) { modified_ = m; }

    // Whether the file was read with the block of today's requisites (even one found stale): its
    // saves then always write the block, so that a stale one left behind is never taken again.
    void setKeepsRequisites(bool k) { keepsRequisites_ = k; }
    // Whether a save writes the block: the list was read with one, or an order has requisites.
    bool needsRequisitesBlock() const;
    // Sets today's requisites of the order at `index` as read from the block (not a change).
    void restoreRequisites(std::size_t index, const PaymentOrder& from);

    // ---- what the file reader and writer need ----
    // Restores the list as read; `modified` becomes 0.
    void restore(std::vector<std::unique_ptr<PaymentOrder>> orders, int capacity, int growth, uint8_t duplicates,
                 uint8_t sortKey, int32_t nextNumber);

private:
    std::size_t sortedPlace(const PaymentOrder& order) const;

    std::vector<std::unique_ptr<PaymentOrder>> orders_;
    // Beside orders_, index for index, once a search asked for them; an order's entry is empty
    // until its form is made. Kept apart from the orders so that an open, an insert and a sort
    // move no more than they did without it; a sort drops them all.
    mutable std::vector<std::unique_ptr<const OrderSearchForm>> searchForms_;
    int capacity_ = 0;
    int growth_ = kDefaultGrowth;
    uint8_t duplicates_ = 1;
    uint8_t sortKey_ = kSortByNumber;
    int32_t nextNumber_ = 1;
    bool modified_ = false;
    bool keepsRequisites_ = false;
};

}  // namespace orders
