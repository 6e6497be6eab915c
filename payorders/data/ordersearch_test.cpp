#include "payorders/data/ordersearch.h"

#include <gtest/gtest.h>

#include "core/cp866.h"
#include "core/real6.h"

namespace orders {

namespace {

PaymentOrder Order(int32_t number, long double amount, std::string_view payer, std::string_view recipient = {},
                   std::string_view purpose = {}) {
    PaymentOrder o;
    o.number = number;
    o.amount = core::Real6::saturate(amount);
    o.payer.name = payer;
    o.recipient.name = recipient;
    o.purpose = purpose;
    return o;
}

TEST(OrdersSearch, MatchesNamesPurposeNumberAndAmount) {
    // The payer's "ООО" is stored with Latin O's, as the old desk stored look-alike letters.
    const PaymentOrder a = Order(17, 1234.5, "OOO \"Ромашка\""_cp, "Альфа"_cp, "Оплата\r\nпо счету N 12"_cp);
    const PaymentOrder zero = Order(3, 0, "ЁЛКА"_cp);
    struct Case {
        std::string_view query;
        bool matchesA, matchesZero;
    };
    const Case cases[] = {
        {"ооо \"ром"_cp, true, false},  // Cyrillic and lower case for Latin capitals
        {"РОМАШКА\""_cp, true, false},
        {"aльфа"_cp, true, false},        // a Latin "a" for the Cyrillic one
        {"оплата   по"_cp, true, false},  // the purpose's line break and the blanks: one blank
        {"счету n 12"_cp, true, false},
        {"17", true, false},      // the number
        {"1234,5", true, false},  // the amount, to the tyiyn as shown
        {"1 234.50", true, false},
        {"1234,51", false, false},
        {"9", false, false},      // no number 9, no amount 9,00, no "9" in a text
        {"12", true, false},      // in the purpose
        {"ООО"_cp, true, false},  // a word: not the amount 0
        {"0", false, true},       // the amount 0,00
        {"ёлка"_cp, false, true},
        {"елка"_cp, false, false},  // е is not ё
        {"бета"_cp, false, false},
    };
    for (const Case& c : cases) {
        const OrderQuery q(c.query);
        EXPECT_EQ(q.matches(a), c.matchesA) << core::cp866::ToUtf8(c.query);
        EXPECT_EQ(q.matches(zero), c.matchesZero) << core::cp866::ToUtf8(c.query);
    }
    EXPECT_TRUE(OrderQuery("  ").empty());
    EXPECT_FALSE(OrderQuery("  ").matches(a));
}

TEST(OrdersSearch, FindsTheNextMatchGoingRound) {
    OrderList l;
    for (int i = 1; i <= 4; ++i) l.insert(Order(i, i * 100, i % 2 ? "Бета"_cp : "Альфа"_cp));
    const OrderQuery beta("бета"_cp);  // orders 1 and 3, at 0 and 2
    EXPECT_EQ(FindOrder(l, beta, 0), 2u);
    EXPECT_EQ(FindOrder(l, beta, 2), 0u);  // past the end, from the start
    EXPECT_EQ(FindOrder(l, beta, 3), 0u);
    const OrderQuery four("400");
    EXPECT_EQ(FindOrder(l, four, 3), 3u);  // the order it starts from comes last
    EXPECT_EQ(FindOrder(l, OrderQuery("гамма"_cp), 1), std::nullopt);
    EXPECT_EQ(FindOrder(OrderList(), beta, 0), std::nullopt);
}

// The list keeps each order's texts folded: every way an order enters or changes in the list
// refolds them, so the search never finds what an order no longer says.
TEST(OrdersSearch, KeptTextsFollowEveryChangeOfTheList) {
    OrderList l;
    l.insert(Order(1, 10, "Альфа"_cp, "Бета"_cp, "за\r\nтовары"_cp));
    l.insert(Order(2, 20, "Гамма"_cp));
    const auto at = [&](std::string_view q) { return FindOrder(l, OrderQuery(q), l.size() - 1); };
    EXPECT_EQ(l.searchForm(0).texts, "AЛЬФA\nБETA\nЗA TOBAPЫ"_cp);  // look-alikes as Latin letters
    EXPECT_EQ(at("бета"_cp), 0u);
    EXPECT_EQ(at("бетагамма"_cp), std::nullopt);  // nothing runs from one text into the next
    EXPECT_EQ(at("товары"_cp), 0u);

    PaymentOrder changed = l[0];
    changed.recipient.name = "Дельта"_cp;
    l.update(0, changed);
    EXPECT_EQ(at("бета"_cp), std::nullopt);
    EXPECT_EQ(at("дельта"_cp), 0u);

    changed.payer.name = "Эпсилон"_cp;
    changed.number = 3;
    const std::size_t moved = l.replace(0, changed);
    EXPECT_EQ(moved, 1u);
    EXPECT_EQ(at("альфа"_cp), std::nullopt);
    EXPECT_EQ(at("эпсилон"_cp), 1u);

    l.resortOrders(kSortByPayer);  // Гамма before Эпсилон: the texts go with their orders
    EXPECT_EQ(at("эпсилон"_cp), 1u);
    EXPECT_EQ(at("гамма"_cp), 0u);

    l.remove(0);
    EXPECT_EQ(at("гамма"_cp), std::nullopt);
    EXPECT_EQ(at("эпсилон"_cp), 0u);

    std::vector<std::unique_ptr<PaymentOrder>> read;
    read.push_back(std::make_unique<PaymentOrder>(Order(5, 50, "Зета"_cp)));
    l.restore(std::move(read), 1, 20, 1, kSortByNumber, 6);
    EXPECT_EQ(at("эпсилон"_cp), std::nullopt);
    EXPECT_EQ(at("зета"_cp), 0u);
}

// An amount matches as the list shows it, to the tyiyn, right at the edges of its rounding too.
TEST(OrdersSearch, AmountsMatchAsShownAtTheEdgesOfRounding) {
    const long double amounts[] = {1500.49L, 1500.494L, 1500.495L, 1500.4951L, 1500.5L, 1500.5049L, 1500.505L,
                                   1500.51L, -1500.5L,  0,         0.004L,     0.005L,  0.006L,     999999.995L};
    struct Query {
        const char* typed;
        const char* value;  // as the user meant it
    };
    const Query queries[] = {
        {"1500,5", "1500.5"}, {"1500.49", "1500.49"},   {"1500,51", "1500.51"}, {"0", "0"},
        {"0,01", "0.01"},     {"1500.495", "1500.495"}, {"1000000", "1000000"}, {"999 999,99", "999999.99"}};
    OrderList l;
    for (long double a : amounts) l.insert(Order(100, a, "Альфа"_cp));
    for (const Query& q : queries) {
        const OrderQuery query(q.typed);
        const std::string shown = core::FormatFixed(core::ValReal(q.value).value, 0, 2);
        for (std::size_t i = 0; i < l.size(); ++i) {
            const bool expected = core::FormatFixed(l[i].amount.value(), 0, 2) == shown;
            EXPECT_EQ(query.matches(l.searchForm(i)), expected)
                << q.typed << " " << core::FormatFixed(l[i].amount.value(), 0, 4);
            EXPECT_EQ(query.matches(l[i]), expected) << q.typed;
        }
    }
}

}  // namespace

namespace {

TEST(OrdersSearch, FindsByAccountAndInn) {
    PaymentOrder o = Order(9, 10, "Альфа"_cp);
    o.payer.account = "1270010127004518";
    o.recipient.inn = "01503199810514";
    o.recipient.accountNo = 440100311;  // an old account, as the 1993 form prints it
    const std::pair<const char*, bool> cases[] = {
        {"1270010127004518", true}, {"4518", false},          {"004518", true},  // six digits and more: a piece
        {"01503199810514", true},   {"O15O3199810514", true}, {"440100311", true}, {"127004519", false},
    };
    for (auto [typed, found] : cases) EXPECT_EQ(OrderQuery(typed).matches(o), found) << typed;
}

}  // namespace

}  // namespace orders
