#include "payorders/data/paymentorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/cp866.h"

namespace orders {

namespace {

PaymentOrder Order(int32_t number, long double amount, core::PackedDate date = core::MakeDate(1, 1, 1993),
                   const std::string& payer = "", const std::string& recipient = "") {
    PaymentOrder o;
    o.number = number;
    o.amount = core::Real6::saturate(amount);
    o.date = date;
    o.payer.name = core::cp866::FromUtf8(payer);
    o.recipient.name = core::cp866::FromUtf8(recipient);
    return o;
}

std::vector<int32_t> Numbers(const OrderList& l) {
    std::vector<int32_t> v;
    for (std::size_t i = 0; i < l.size(); ++i) v.push_back(l[i].number);
    return v;
}

TEST(OrdersCompareOrders, ByEachKey) {
    PaymentOrder a = Order(1, 10.0L, core::MakeDate(1, 3, 1993), "Бета", "я");
    PaymentOrder b = Order(2, 5.0L, core::MakeDate(28, 2, 1993), "Альфа", "Я");
    EXPECT_LT(CompareOrders(kSortByNumber, a, b), 0);
    EXPECT_GT(CompareOrders(kSortByDate, a, b), 0);
    EXPECT_GT(CompareOrders(kSortByAmount, a, b), 0);
    EXPECT_GT(CompareOrders(kSortByPayer, a, b), 0);
    EXPECT_GT(CompareOrders(kSortByRecipient, a, b), 0);  // cp866 bytes: я (EFh) after Я (9Fh)
    EXPECT_EQ(CompareOrders(kSortByAmount, a, a), 0);
    EXPECT_EQ(CompareOrders(5, a, a), -1);
    EXPECT_EQ(CompareOrders(255, a, b), -1);
    // An empty name sorts before any other.
    EXPECT_LT(CompareOrders(kSortByPayer, Order(0, 0, {}, ""), Order(0, 0, {}, " ")), 0);
    // Numbers far apart still compare by value.
    EXPECT_GT(CompareOrders(kSortByNumber, Order(2000000000, 0), Order(-2000000000, 0)), 0);
    EXPECT_LT(CompareOrders(kSortByNumber, Order(INT32_MIN, 0), Order(INT32_MAX, 0)), 0);
    // Amounts across signs and sizes; every zero is the same.
    EXPECT_LT(CompareOrders(kSortByAmount, Order(0, -2.0L), Order(0, -1.5L)), 0);
    EXPECT_LT(CompareOrders(kSortByAmount, Order(0, -1e-30L), Order(0, 0.0L)), 0);
    EXPECT_LT(CompareOrders(kSortByAmount, Order(0, 0.5L), Order(0, 1e20L)), 0);
    PaymentOrder junkZero = Order(0, 0.0L);
    uint8_t z[6] = {0, 1, 2, 3, 4, 0x85};
    junkZero.amount = core::Real6::fromBytes(z);
    EXPECT_EQ(CompareOrders(kSortByAmount, junkZero, Order(0, 0.0L)), 0);
}

TEST(OrdersCompareOrders, DatesSortByTheirDayNumber) {
    for (int year : {0, 1, 3, 4, 1900, 1992, 1993, 2000, 2024, 65535})
        for (int month = 0; month < 256; ++month)
            for (int day = 0; day < 256; ++day) {
                core::PackedDate d{static_cast<uint8_t>(day), static_cast<uint8_t>(month), static_cast<uint16_t>(year)};
                ASSERT_EQ(SortDayNumber(d), core::DayNumber(d)) << day << "." << month << "." << year;
            }
}

TEST(OrdersOrderList, InsertionGoesBeforeItsEquals) {
    OrderList l;
    l.resortOrders(kSortByAmount);
    l.insert(Order(1, 100.0L));
    l.insert(Order(2, 50.0L));
    l.insert(Order(3, 100.0L));
    l.insert(Order(4, 200.0L));
    EXPECT_EQ(Numbers(l), (std::vector<int32_t>{2, 3, 1, 4}));
    EXPECT_EQ(l.capacity(), 20);
    for (int i = 0; i < 17; ++i) l.insert(Order(10 + i, 1.0L));
    EXPECT_EQ(l.size(), 21u);
    EXPECT_EQ(l.capacity(), 40);  // grown by the step when full
}

TEST(OrdersOrderList, ResortIsStableAndMarksTheChange) {
    OrderList l;
    const long double amounts[] = {3, 1, 2, 1, 3, 2, 1};
    for (int i = 0; i < 7; ++i) l.insert(Order(i + 1, amounts[i]));
    l.setModified(false);
    l.resortOrders(kSortByNumber);  // the key it has: nothing
    EXPECT_FALSE(l.modified());
    l.resortOrders(kSortByAmount);
    EXPECT_TRUE(l.modified());
    EXPECT_EQ(l.sortKey(), kSortByAmount);
    EXPECT_EQ(Numbers(l), (std::vector<int32_t>{2, 4, 7, 3, 6, 1, 5}));
    // A key beyond the five keeps the sequence.
    l.resortOrders(9);
    EXPECT_EQ(Numbers(l), (std::vector<int32_t>{2, 4, 7, 3, 6, 1, 5}));
    l.insert(Order(8, 0.0L));  // every comparison says "before": it goes last
    EXPECT_EQ(l.size(), 8u);
    EXPECT_EQ(l[7].number, 8);
}

TEST(OrdersOrderList, ResortByItsOwnKeySortsAListAnEditLeftOutOfOrder) {
    OrderList l;
    l.resortOrders(kSortByAmount);
    for (int i = 1; i <= 4; ++i) l.insert(Order(i, i * 10.0L));
    EXPECT_TRUE(l.inOrder());
    l.update(0, Order(1, 35.0L));  // 35, 20, 30, 40: kept at its place
    l.setModified(false);
    EXPECT_FALSE(l.inOrder());
    l.resortOrders(kSortByAmount);
    EXPECT_EQ(Numbers(l), (std::vector<int32_t>{2, 3, 1, 4}));
    EXPECT_TRUE(l.modified());
    EXPECT_TRUE(l.inOrder());
    // Equal keys are in order; a key beyond the five is never out of order.
    l.update(0, Order(2, 30.0L));
    EXPECT_TRUE(l.inOrder());
    l.resortOrders(7);
    l.update(0, Order(9, 99.0L));
    EXPECT_TRUE(l.inOrder());
}

TEST(OrdersOrderList, ResortMatchesAStableSortByCompareOrders) {
    std::mt19937 rng(7);
    const char* names[] = {"", "Альфа", "Бета", "альфа", "Alpha", "Альфа ", "Я"};
    OrderList l;
    std::vector<PaymentOrder> plain;
    for (int i = 0; i < 500; ++i) {
        PaymentOrder o = Order(static_cast<int32_t>(rng() % 50) - 25, static_cast<long double>(rng() % 9) / 4,
                               core::MakeDate(static_cast<int>(1 + rng() % 28), static_cast<int>(1 + rng() % 12),
                                              static_cast<int>(1990 + rng() % 5)),
                               names[rng() % 7], names[rng() % 7]);
        o.purpose = std::to_string(i);  // tells equal orders apart
        plain.push_back(o);
        l.insert(o);
    }
    for (uint8_t key : {2, 3, 1, 4, 0, 3}) {
        std::vector<PaymentOrder> want;
        for (std::size_t i = 0; i < l.size(); ++i) want.push_back(l[i]);
        std::stable_sort(want.begin(), want.end(),
                         [key](const PaymentOrder& a, const PaymentOrder& b) { return CompareOrders(key, a, b) < 0; });
        l.resortOrders(key);
        for (std::size_t i = 0; i < l.size(); ++i) ASSERT_EQ(l[i].purpose, want[i].purpose) << int(key);
    }
}

TEST(OrdersOrderList, NextNumberOnlyGrows) {
    OrderList l;
    EXPECT_EQ(l.nextNumber(), 1);
    l.acceptNew(Order(l.nextNumber(), 1.0L));
    l.acceptNew(Order(l.nextNumber(), 2.0L));
    EXPECT_EQ(l.nextNumber(), 3);
    l.remove(1);
    l.remove(0);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(l.nextNumber(), 3);
    l.insert(Order(99, 1.0L));  // an edit or a plain insertion gives out no number
    EXPECT_EQ(l.nextNumber(), 3);

    std::size_t at = l.replace(0, Order(-5, 1.0L));
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(l[0].number, -5);
    l.insert(Order(10, 1.0L));
    EXPECT_EQ(l.replace(0, Order(20, 1.0L)), 1u);  // put back at its sorted place
    l.setModified(false);
    l.update(0, Order(99, 1.0L));  // kept at its place, out of order as it may be
    EXPECT_EQ(l[0].number, 99);
    EXPECT_EQ(l[1].number, 20);
    EXPECT_TRUE(l.modified());

    OrderList top;
    top.restore({}, 0, 20, 1, 0, INT32_MAX);
    top.acceptNew(Order(0, 1.0L));
    EXPECT_EQ(top.nextNumber(), INT32_MAX);  // never wraps to negative
}

}  // namespace

}  // namespace orders
