#include "payorders/data/ordersearch.h"

#include <gtest/gtest.h>

#include "core/cp866.h"

namespace {

PaymentOrder order(int32_t number, long double amount, std::string_view payer, std::string_view recipient = {},
                   std::string_view purpose = {}) {
    PaymentOrder o;
    o.number = number;
    o.amount = Real6::saturate(amount);
    o.payer.name = payer;
    o.recipient.name = recipient;
    o.purpose = purpose;
    return o;
}

TEST(OrdersSearch, MatchesNamesPurposeNumberAndAmount) {
    // The payer's "ООО" is stored with Latin O's, as the old desk stored look-alike letters.
    const PaymentOrder a = order(17, 1234.5, "OOO \"Ромашка\""_cp, "Альфа"_cp, "Оплата\r\nпо счету N 12"_cp);
    const PaymentOrder zero = order(3, 0, "ЁЛКА"_cp);
    struct Case {
        std::string_view query;
        bool matchesA, matchesZero;
    };
    const Case cases[] = {
        {"ооо \"ром"_cp, true, false},    // Cyrillic and lower case for Latin capitals
        {"РОМАШКА\""_cp, true, false},
        {"aльфа"_cp, true, false},         // a Latin "a" for the Cyrillic one
        {"оплата   по"_cp, true, false},   // the purpose's line break and the blanks: one blank
        {"счету n 12"_cp, true, false},
        {"17", true, false},               // the number
        {"1234,5", true, false},           // the amount, to the tyiyn as shown
        {"1 234.50", true, false},
        {"1234,51", false, false},
        {"9", false, false},               // no number 9, no amount 9,00, no "9" in a text
        {"12", true, false},               // in the purpose
        {"ООО"_cp, true, false},           // a word: not the amount 0
        {"0", false, true},                // the amount 0,00
        {"ёлка"_cp, false, true},
        {"елка"_cp, false, false},         // е is not ё
        {"бета"_cp, false, false},
    };
    for (const Case& c : cases) {
        const OrderQuery q(c.query);
        EXPECT_EQ(q.matches(a), c.matchesA) << cp866::toUtf8(c.query);
        EXPECT_EQ(q.matches(zero), c.matchesZero) << cp866::toUtf8(c.query);
    }
    EXPECT_TRUE(OrderQuery("  ").empty());
    EXPECT_FALSE(OrderQuery("  ").matches(a));
}

TEST(OrdersSearch, FindsTheNextMatchGoingRound) {
    OrderList l;
    for (int i = 1; i <= 4; ++i) l.insert(order(i, i * 100, i % 2 ? "Бета"_cp : "Альфа"_cp));
    const OrderQuery beta("бета"_cp);  // orders 1 and 3, at 0 and 2
    EXPECT_EQ(FindOrder(l, beta, 0), 2u);
    EXPECT_EQ(FindOrder(l, beta, 2), 0u);  // past the end, from the start
    EXPECT_EQ(FindOrder(l, beta, 3), 0u);
    const OrderQuery four("400");
    EXPECT_EQ(FindOrder(l, four, 3), 3u);  // the order it starts from comes last
    EXPECT_EQ(FindOrder(l, OrderQuery("гамма"_cp), 1), std::nullopt);
    EXPECT_EQ(FindOrder(OrderList(), beta, 0), std::nullopt);
}

}  // namespace

namespace {

TEST(OrdersSearch, FindsByAccountAndInn) {
    PaymentOrder o = order(9, 10, "Альфа"_cp);
    o.payer.account = "1270010127004518";
    o.recipient.inn = "01503199810514";
    o.recipient.accountNo = 440100311;  // an old account, as the 1993 form prints it
    const std::pair<const char*, bool> cases[] = {
        {"1270010127004518", true}, {"4518", false},         {"004518", true},  // six digits and more: a piece
        {"01503199810514", true},   {"O15O3199810514", true}, {"440100311", true}, {"127004519", false},
    };
    for (auto [typed, found] : cases) EXPECT_EQ(OrderQuery(typed).matches(o), found) << typed;
}

}  // namespace
