// The list window: its rows, the leading column, sorting, marks, the indicator, the commands it
// enables and the list commands themselves.
#include "payorders/desk/payordersdesk_test_support.h"

#include <fstream>
#include <iterator>

#include "core/amountwords.h"
#include "core/cp866.h"
#include "desk/numberline.h"
#include "payorders/data/bankexchange.h"
#include "payorders/data/printform.h"
#include "payorders/desk/commands.h"
#include "payorders/desk/ordereditor.h"
#include "payorders/desk/searchdialog.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/view.h"

namespace orders::testing {
namespace {

using ui::View;

// Each test writes a list file, opens it in the desk's window, sends it keys or commands, and then
// compares the list, the view and the screen. Dialogs run inside the call that opens them, so
// their answers are queued on the driver as steps beforehand, one step for each dialog or question
// in order of appearance. A step may also capture the screen or the open dialog into a local for
// checking afterwards. Texts from the window and its orders are cp866, so literals compared with
// them carry _cp, while shows() and the backend's text take UTF-8.
struct ListWindowTest : DeskFixture {
    // The orders go into the file as 3, 1, 2 but stand in the window by number: row 0 is order 1
    // (500), row 1 order 2 (100), row 2 order 3 (300). The tests count rows on that basis.
    OrderListWindow* openThree() {
        WriteList(path("L.PLA"), {SampleOrder(3, 300, "Гамма"_cp.data()), SampleOrder(1, 500, "Альфа"_cp.data()),
                                  SampleOrder(2, 100, "Бета"_cp.data())});
        return open("L.PLA");
    }
    // Puts the command in as an event, without a key or a button and whether or not it is enabled;
    // the empty-list test depends on that. Steps answering a dialog must be queued before the
    // call, which returns only when the loop is idle.
    void command(uint16_t cmd) {
        app.putEvent(ui::Event::command(cmd));
        driver.runUntilIdle();
    }
    // What the list row of an order shows, as cp866 without the highlight marks.
    std::string shownRow(OrderListWindow* w, int i) const { return w->listView()->getText(i, 200); }
};

TEST_F(ListWindowTest, RowsShowTheColumnsFromTheLeadingOneAndLineBreaksAsDots) {
    orders::PaymentOrder o = SampleOrder(12, 1234.5, "ООО \"Ромашка\"\r\nфилиал"_cp.data());
    o.marked = true;
    o.recipient.name = "Банк"_cp;
    WriteList(path("R.PLA"), {o});
    OrderListWindow* w = open("R.PLA");
    ASSERT_NE(w, nullptr);
    OrderListView* v = w->listView();
    // The amount shows with its tyiyn in the window's first width, not cut to "1234".
    EXPECT_TRUE(shows("│ 5 Марта 1993  │     1234,50│"));
    const std::string bar = "\xB3";
    EXPECT_EQ(v->rowText(0), "\xFB~     12~" + bar + " 5 Марта 1993  "_cp.data() + bar + "     1234,50" + bar +
                                 "ООО \"Ромашка\"··филиа"_cp.data() + bar + "Банк"_cp.data() + std::string(16, ' '));
    v->viewColumn = 3;
    EXPECT_EQ(v->getText(0, 200).substr(0, 21), "√ООО \"Ромашка\"··филиа"_cp.data());
    // On the screen the two dots stand where the name's line break was.
    keys("Left Left Right");  // 3 → 2 → 1 → 2: amount first
    EXPECT_EQ(v->viewColumn, 2);
    EXPECT_TRUE(shows("√     1234,50│ООО \"Ромашка\"··филиа"));
}

TEST_F(ListWindowTest, ALongPathInTheTitleShowsTheFilesOwnName) {
    std::filesystem::create_directories(path("Платежи за декабрь 2026 года"));
    WriteList(path("Платежи за декабрь 2026 года/BANK.PLA"), {SampleOrder(1, 5)});
    OrderListWindow* w = open("Платежи за декабрь 2026 года/BANK.PLA");
    ASSERT_NE(w, nullptr);
    // The title is cut to 24 characters: the leading "/", ".." for what was dropped, then the tail
    // of the path with the file name whole.
    EXPECT_TRUE(shows("═[■]═ /..рь 2026 года/BANK.PLA ═0═[↑]═╗"));
    // A short one stays whole.
    EXPECT_EQ(w->getTitle(80), w->title());
}

TEST_F(ListWindowTest, RightFiveTimesComesBackAndTheSortedColumnStaysHighlighted) {
    OrderListWindow* w = openThree();
    OrderListView* v = w->listView();
    for (int i = 1; i <= 5; ++i) {
        keys("Right");
        // Five columns make a full turn: after four presses the recipient leads (4), and the fifth
        // gives 5 % 5 = 0, the number again.
        EXPECT_EQ(v->viewColumn, i % 5);
        // The number column (the list's sort key) is the one in "~", wherever it stands.
        const std::string row = v->rowText(0);
        // The position of the "~" differs at each turn, so it is searched for. The 7 characters
        // after it are the number column at its full width, right-aligned.
        const std::size_t open = row.find('~');
        ASSERT_NE(open, std::string::npos);
        EXPECT_EQ(row.substr(open + 1, 7), "      1");
    }
    // And the screen shows it in another colour than the rest of the row.
    int x, y;
    ASSERT_TRUE(backend.find("      1│", x, y));
    // x is the first of the six blanks, so x + 6 is the digit "1", x + 7 the bar and x + 8 the
    // first character of the date. Both cells lie in the same row, so a colour difference can only
    // come from the column highlight.
    EXPECT_NE(backend.attr(x + 6, y), backend.attr(x + 8, y));
}

TEST_F(ListWindowTest, InsSortsByTheLeadingColumnAndKeepsTheFocusedOrder) {
    OrderListWindow* w = openThree();
    OrderListView* v = w->listView();
    // Ins on the column the list is sorted by changes nothing.
    keys("Ins");
    EXPECT_FALSE(w->list()->modified());
    EXPECT_FALSE(View::commandEnabled(cmSaveFile));
    keys("Down");  // order 2, amount 100
    ASSERT_EQ(w->focusedOrder()->number, 2);
    keys("Right Right Ins");
    EXPECT_EQ(w->list()->sortKey(), orders::kSortByAmount);
    EXPECT_EQ((*w->list())[0].number, 2);
    EXPECT_EQ(v->focused, 0);
    EXPECT_EQ(w->focusedOrder()->number, 2);
    EXPECT_TRUE(w->list()->modified());
    EXPECT_TRUE(View::commandEnabled(cmSaveFile));
}

TEST_F(ListWindowTest, InsSortsAgainWhenAnEditLeftTheListOutOfOrder) {
    OrderListWindow* w = openThree();
    // Sorting carries the focus along with order 1 to the last row, hence Home to get to order 2.
    keys("Right Right Ins Home");  // by amount: 2 (100), 3 (300), 1 (500)
    ASSERT_EQ(w->focusedOrder()->number, 2);
    driver.then([&] { backend.pushScript("\"400\" Enter"); });
    command(cmEditOrder);
    // The edited order stays put until Ins, which sorts although the key is the same.
    EXPECT_EQ((*w->list())[0].number, 2);
    // The amounts now stand as 400, 300, 500. Sorting has to compare the orders and not just the
    // key, giving 300, 400, 500, which puts order 2 in the middle row.
    keys("Ins");
    std::vector<int32_t> order;
    for (std::size_t i = 0; i < w->list()->size(); ++i) order.push_back((*w->list())[i].number);
    EXPECT_EQ(order, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(w->focusedOrder()->number, 2);
    EXPECT_EQ(w->listView()->focused, 1);
    EXPECT_TRUE(w->list()->modified());
}

TEST_F(ListWindowTest, CtrlEnterHighlightsInTheListAndSortsWhenItReachesTheWindow) {
    OrderListWindow* w = openThree();
    OrderListView* v = w->listView();
    keys("Right Right Down Ctrl+Enter");  // amount leading; the list takes the key for itself
    EXPECT_EQ(v->highlighted, 1);
    EXPECT_EQ(w->list()->sortKey(), orders::kSortByNumber);
    EXPECT_FALSE(w->list()->modified());
    EXPECT_FALSE(w->focusedOrder()->marked);
    keys("Ctrl+Enter");  // again on the same row: the highlight goes
    EXPECT_EQ(v->highlighted, -1);
    // From a button the key reaches the window, which sorts by the leading column.
    keys("Tab");
    ASSERT_NE(w->current(), v);
    keys("Ctrl+Enter");
    EXPECT_EQ(w->list()->sortKey(), orders::kSortByAmount);
    EXPECT_EQ(w->focusedOrder()->number, 2);
    EXPECT_TRUE(w->list()->modified());
}

TEST_F(ListWindowTest, CtrlFFindsByNameAmountAndNumberGoingRoundAndSaysWhenNothingMatches) {
    OrderListWindow* w = openThree();  // 1 Альфа 500, 2 Бета 100, 3 Гамма 300
    EXPECT_TRUE(View::commandEnabled(cmFindOrder));
    auto focusedNumber = [&] { return w->focusedOrder()->number; };
    std::string asked;
    driver.then([&] {
        asked = backend.text();
        backend.pushScript("\"бЕТ\" Enter");
    });
    keys("Ctrl+F");
    EXPECT_NE(asked.find("Поиск поручения"), std::string::npos);
    EXPECT_EQ(focusedNumber(), 2);
    driver.thenType("\"300\" Enter");  // the amount 300,00
    keys("Ctrl+F");
    EXPECT_EQ(focusedNumber(), 3);
    driver.thenType("\"1\" Enter");  // the number, past the end from the start
    keys("Ctrl+F");
    EXPECT_EQ(focusedNumber(), 1);
    // Every name has an "а": Ctrl+F twice goes on to the next one, and round again.
    driver.thenType("\"а\" Enter");
    keys("Ctrl+F");
    EXPECT_EQ(focusedNumber(), 2);
    for (int want : {3, 1}) {
        std::string offered;
        driver.then([&] {
            if (auto* d = dynamic_cast<SearchDialog*>(app.desktop->current())) offered = d->text();
            backend.pushScript("Ctrl+F");
        });
        keys("Ctrl+F");
        EXPECT_EQ(offered, "а"_cp);  // the text looked for last, offered again
        EXPECT_EQ(focusedNumber(), want);
    }
    std::string said;
    driver.thenType("\"омега\" Enter").then([&] {
        said = backend.text();
        backend.pushScript("Enter");
    });
    keys("Ctrl+F");
    EXPECT_NE(said.find("Ни в одном поручении нет \"омега\"."), std::string::npos) << said;
    EXPECT_EQ(focusedNumber(), 1);
    EXPECT_EQ(driver.stepsLeft(), 0u);
    driver.thenType("\"бета\" Esc");  // cancelled: no search
    keys("Ctrl+F");
    EXPECT_EQ(focusedNumber(), 1);
    EXPECT_FALSE(w->list()->modified());
}

TEST_F(ListWindowTest, SpaceTogglesTheMarkAndAChangeOfMarksIsAChangeOfTheList) {
    OrderListWindow* w = openThree();
    EXPECT_FALSE(View::commandEnabled(cmSaveFile));
    keys("Space");
    EXPECT_TRUE(w->focusedOrder()->marked);
    EXPECT_EQ(shownRow(w, 0)[0], '\xFB');
    // The marks are in the file: the list is changed, "&Записать" is enabled. The "/" stands
    // in the 8th column, the "*" in the 2nd.
    EXPECT_TRUE(w->list()->modified());
    EXPECT_TRUE(View::commandEnabled(cmSaveFile));
    EXPECT_EQ(w->indicator()->text().substr(0, 9), "\xCD*\xCD\xCD 1 / ");
    command(cmSaveFile);
    EXPECT_FALSE(w->list()->modified());
    keys("Space");  // unmarked: changed again, and closing asks
    EXPECT_FALSE(w->focusedOrder()->marked);
    EXPECT_EQ(shownRow(w, 0)[0], ' ');
    EXPECT_TRUE(w->list()->modified());
    std::string asked;
    driver.then([&] {
        asked = backend.text();
        backend.pushScript("Enter");  // "Да": saved
    });
    EXPECT_TRUE(w->valid(ui::cmClose));
    EXPECT_NE(asked.find("Сохранить изменения"), std::string::npos) << asked;
    auto saved = orders::ParseOrderFile([&] {
        std::ifstream in(path("L.PLA"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE((*saved)[0].marked);
}

TEST_F(ListWindowTest, TheAmountColumnNeverShowsAFigureCutShort) {
    const std::pair<long double, const char*> cases[] = {
        {1234.5L, "     1234,50"},        {999999999.99L, "999999999,99"},
        {2147483647.0L, "  2147483647"},  // whole som when the tyiyn do not fit
        {10000000000.0L, " 10000000000"}, {1e15L, "############"},
    };
    std::vector<orders::PaymentOrder> orders;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        orders.push_back(SampleOrder(static_cast<int32_t>(i + 1), cases[i].first));
    WriteList(path("F.PLA"), orders);
    OrderListWindow* w = open("F.PLA");
    ASSERT_NE(w, nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(shownRow(w, static_cast<int>(i)).substr(25, 12), cases[i].second) << shownRow(w, static_cast<int>(i));
}

TEST_F(ListWindowTest, AfterAResizeTheWindowKeepsItsPlaceRelativeToTheDesktop) {
    OrderListWindow* w = openThree();
    ASSERT_NE(w, nullptr);
    const ui::Rect before = w->getBounds();
    const ui::Point desk = app.desktop->size;
    ASSERT_GT(before.a.x, 0);
    app.setScreenSize(160, 50);
    driver.runUntilIdle();
    const ui::Point bigger = app.desktop->size;
    const ui::Rect after = w->getBounds();
    // Its middle stays where it was, in proportion: not left at the top left of a larger desk.
    const double was = (before.a.x + before.b.x) / 2.0 / desk.x, now = (after.a.x + after.b.x) / 2.0 / bigger.x;
    EXPECT_NEAR(now, was, 0.02);
    EXPECT_NEAR((after.a.y + after.b.y) / 2.0 / bigger.y, (before.a.y + before.b.y) / 2.0 / desk.y, 0.05);
    app.setScreenSize(80, 25);
    driver.runUntilIdle();
    EXPECT_EQ(w->getBounds(), before);
}

// An amount a file holds unrounded (335.265) is one figure everywhere: the row, the totals,
// the form, the words and the bank's file, and the total is the sum of what the forms show.
TEST_F(ListWindowTest, AnUnroundedAmountFromAFileIsOneFigureEverywhere) {
    std::vector<orders::PaymentOrder> orders;
    for (int32_t n = 1; n <= 4; ++n) orders.push_back(BankReadyOrder(n, 335.265L, "Альфа"_cp.data()));
    for (orders::PaymentOrder& o : orders) o.marked = true;
    WriteList(path("U.PLA"), orders);
    OrderListWindow* w = open("U.PLA");
    ASSERT_NE(w, nullptr);
    std::string image;
    orders::ExchangeFault fault;
    ASSERT_TRUE(orders::ExchangeFileImage(orders::OrdersToExport(*w->list(), true), {orders::ExchangeEncoding::Dos, {}},
                                          image, fault))
        << static_cast<int>(fault.what);
    for (int i = 0; i < 4; ++i) {
        const orders::PaymentOrder& o = (*w->list())[static_cast<std::size_t>(i)];
        EXPECT_NE(shownRow(w, i).find("335,27"), std::string::npos) << shownRow(w, i);
        EXPECT_EQ(orders::FormOverlayLine(o, 9).substr(76), "    335,27");
        EXPECT_EQ(core::cp866::ToUtf8(core::AmountInWords(o.amount)), "Триста тридцать пять сом 27 тыйын");
    }
    EXPECT_EQ(std::count(image.begin(), image.end(), '\n'), std::count(image.begin(), image.end(), '\r'));
    std::size_t sums = 0;
    for (std::size_t at = image.find("\r\n"_cp.data() + std::string("Сумма=335.27\r\n"_cp)); at != std::string::npos;
         at = image.find("\r\n"_cp.data() + std::string("Сумма=335.27\r\n"_cp), at + 1))
        ++sums;
    EXPECT_EQ(sums, 4u);
    const std::string t = w->totals()->text();
    EXPECT_EQ(t.substr(t.find_first_not_of('\xCD')),
              " \xFB"
              "4: 1341,08 ");
}

TEST_F(ListWindowTest, TheBottomFrameShowsTheTotalsOfTheMarkedOrdersToTheTyiyn) {
    const std::vector<DemoOrder> demo = DemoOrdersFromSource();
    ASSERT_EQ(demo.size(), 10u);
    OrderListWindow* w = openDemo();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->list()->size(), demo.size());
    auto totals = [&](const std::vector<bool>& marks) {
        long long sum = 0;
        std::size_t n = 0;
        for (std::size_t i = 0; i < demo.size(); ++i)
            if (marks[i]) sum += demo[i].tyiyn, ++n;
        return std::make_pair(n, sum);
    };
    auto shown = [&] {
        const std::string t = w->totals()->text();
        return t.substr(t.find_first_not_of('\xCD'));
    };
    std::vector<bool> marks;
    for (const DemoOrder& o : demo) marks.push_back(o.marked);
    auto [n, sum] = totals(marks);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(shown(), " \xFB" + std::to_string(n) + ": " + TyiynText(sum) + " ");
    EXPECT_TRUE(shows("═ √" + std::to_string(n) + ": " + core::cp866::ToUtf8(TyiynText(sum)) + " ┘"));

    // Marked by the user: orders 2, 4 and 7 (the list is sorted by number).
    for (std::size_t i = 0; i < demo.size(); ++i) marks[i] = i == 1 || i == 3 || i == 6;
    for (std::size_t i = 0; i < demo.size(); ++i) {
        if (w->focusedOrder()->marked != marks[i]) keys("Space");
        keys("Down");
    }
    std::tie(n, sum) = totals(marks);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(shown(),
              " \xFB"
              "3: " +
                  TyiynText(sum) + " ");
    EXPECT_TRUE(w->list()->modified());

    // None marked: all of them, with the word while it fits.
    keys("Home");
    for (std::size_t i = 0; i < demo.size(); ++i) {
        if (w->focusedOrder()->marked) keys("Space");
        keys("Down");
    }
    std::tie(n, sum) = totals(std::vector<bool>(demo.size(), true));
    EXPECT_EQ(shown(), " Всего 10: "_cp.data() + TyiynText(sum) + " ");
    keys("F5");  // wider: the same text at the right end
    EXPECT_EQ(w->totals()->size.x, 63);
    EXPECT_EQ(shown(), " Всего 10: "_cp.data() + TyiynText(sum) + " ");
}

TEST_F(ListWindowTest, NewKeepsTheFocusedRowAndTheIndicatorShowsTheNewCountAndTheChange) {
    OrderListWindow* w = openThree();
    keys("Down");
    EXPECT_EQ(w->indicator()->text().substr(0, 12), "\xCD\xCD\xCD\xCD 2 / 3 \xCD");
    driver.then([&] {
        auto* ed = dynamic_cast<OrderEditor*>(app.desktop->current());
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->title(), "Новая N° 4"_cp);
        backend.pushScript("\"5\" Enter");
    });
    command(cmNewOrder);
    ASSERT_EQ(w->list()->size(), 4u);
    EXPECT_EQ(w->list()->nextNumber(), 5);
    EXPECT_EQ(w->listView()->focused, 1);
    EXPECT_EQ(w->indicator()->text().substr(0, 12), "\xCD*\xCD\xCD 2 / 4 \xCD");
    // The new order has today's date, its number and the amount typed.
    const orders::PaymentOrder& added = (*w->list())[3];
    EXPECT_EQ(added.number, 4);
    EXPECT_EQ(added.amount.value(), 5);
    EXPECT_EQ(added.date, core::MakeDate(15, 3, 1993));
    EXPECT_TRUE(View::commandEnabled(cmSaveFile));
}

TEST_F(ListWindowTest, AnEmptyListEnablesOnlyNewAndTheOthersDoNothing) {
    WriteList(path("E.PLA"), {});
    OrderListWindow* w = open("E.PLA");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(View::commandEnabled(cmNewOrder));
    for (uint16_t c : {cmEditOrder, cmDeleteOrder, cmPrintOrder, cmDuplicateOrder, cmSaveFile})
        EXPECT_FALSE(View::commandEnabled(c)) << c;
    // Sent anyway, they open nothing and leave the list alone.
    for (uint16_t c : {cmEditOrder, cmDeleteOrder, cmPrintOrder, cmDuplicateOrder}) {
        command(c);
        // A dialog left open would be the current view in place of the list window.
        EXPECT_EQ(app.desktop->current(), w) << c;
        EXPECT_FALSE(driver.starved()) << c;
    }
    EXPECT_FALSE(w->list()->modified());
    // The indicator has no position to show.
    EXPECT_EQ(w->indicator()->text(), std::string(19, '\xCD'));
}

TEST_F(ListWindowTest, DeleteAsksTwiceAndOnlyTwoYesesDelete) {
    OrderListWindow* w = openThree();
    std::vector<std::string> asked;
    auto answer = [&](const char* key) {
        return [&, key] {
            for (int y = 0; y < 25; ++y) asked.push_back(row(y));
            backend.pushScript(key);
        };
    };
    driver.then(answer("Enter")).then(answer("Esc"));
    command(cmDeleteOrder);
    EXPECT_EQ(w->list()->size(), 3u);
    auto saw = [&](std::string_view text) {
        return std::any_of(asked.begin(), asked.end(),
                           [&](const std::string& r) { return r.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(saw("удалить эту запись ?"));
    EXPECT_TRUE(saw("А ни-и-и-зя-а-а этого делать !"));
    driver.then(answer("Enter")).then(answer("Enter"));
    command(cmDeleteOrder);
    ASSERT_EQ(w->list()->size(), 2u);
    EXPECT_EQ((*w->list())[0].number, 2);
    EXPECT_TRUE(w->list()->modified());
    EXPECT_EQ(w->list()->nextNumber(), 4);
}

TEST_F(ListWindowTest, DeletingTheLastOrderLeavesTheChangeMarkWithoutAPosition) {
    WriteList(path("ONE.PLA"), {SampleOrder(1, 10)});
    OrderListWindow* w = open("ONE.PLA");
    ASSERT_NE(w, nullptr);
    driver.then([&] { backend.pushScript("Enter"); }).then([&] { backend.pushScript("Enter"); });
    command(cmDeleteOrder);
    ASSERT_TRUE(w->list()->empty());
    // The "*" keeps its second column though there is no position to show: two characters and 17
    // of frame line make up the width of 19.
    EXPECT_EQ(w->indicator()->text(), "\xCD*" + std::string(17, '\xCD'));
    EXPECT_TRUE(shows("═*═════════════════"));
    EXPECT_TRUE(View::commandEnabled(cmSaveFile));
    EXPECT_TRUE(View::commandEnabled(cmNewOrder));
    EXPECT_FALSE(View::commandEnabled(cmEditOrder));
}

TEST_F(ListWindowTest, EditKeepsTheOrderInPlaceAndDuplicateTakesTheNextNumber) {
    OrderListWindow* w = openThree();
    driver.then([&] {
        auto* ed = dynamic_cast<OrderEditor*>(app.desktop->current());
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->title(), "N° 1"_cp);
        backend.pushScript("\"900\" Enter");  // the whole amount is selected: typing replaces it
    });
    command(cmEditOrder);
    EXPECT_EQ((*w->list())[0].number, 1);
    EXPECT_EQ((*w->list())[0].amount.value(), 900);
    EXPECT_TRUE(w->list()->modified());

    driver.then([&] {
        auto* ed = dynamic_cast<OrderEditor*>(app.desktop->current());
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->title(), "N° 4"_cp);
        orders::PaymentOrder seen;
        ed->read(seen);
        EXPECT_EQ(seen.amount.value(), 0);
        EXPECT_EQ(seen.date, core::MakeDate(15, 3, 1993));
        EXPECT_EQ(seen.payer.name, "Альфа"_cp);
        backend.pushScript("\"7\" Enter");
    });
    command(cmDuplicateOrder);
    ASSERT_EQ(w->list()->size(), 4u);
    EXPECT_EQ((*w->list())[3].number, 4);
    EXPECT_EQ((*w->list())[3].payer.name, "Альфа"_cp);
    EXPECT_EQ((*w->list())[0].number, 1);  // the source keeps its number
    EXPECT_EQ(w->list()->nextNumber(), 5);
}

TEST_F(ListWindowTest, ATooLongAccountIsRefusedAtDoneAndNothingIsStored) {
    OrderListWindow* w = openThree();
    const orders::PaymentOrder before = (*w->list())[0];
    OrderEditor* ed = nullptr;
    std::string message;
    bool focusedAfter = false;
    driver.then([&] {
        ed = dynamic_cast<OrderEditor*>(app.desktop->current());
        ASSERT_NE(ed, nullptr);
        ed->payer->accountNo->focus();
        backend.pushScript("\"12345678901234567890\" Enter");  // 20 digits, then "&Готово"
    });
    driver.then([&] {
        message = backend.text();
        backend.pushScript("Enter");
    });
    driver.then([&] {
        // Still editing, the cursor on the account; Esc now asks, and "&Да" drops the change.
        focusedAfter = ed->payer->accountNo->getState(ui::sfFocused);
        backend.pushScript("Esc");
    });
    driver.thenType("Enter");
    command(cmEditOrder);
    EXPECT_NE(message.find("В поле N° счета плательщика помещается"), std::string::npos) << message;
    EXPECT_TRUE(focusedAfter);
    EXPECT_EQ(driver.stepsLeft(), 0u);
    EXPECT_EQ((*w->list())[0], before);
    EXPECT_FALSE(w->list()->modified());
}

TEST_F(ListWindowTest, EscInAChangedEditorAsksWhetherToDropTheChanges) {
    OrderListWindow* w = openThree();
    // Untouched: Esc closes at once.
    driver.thenType("Esc");
    command(cmEditOrder);
    EXPECT_EQ(driver.stepsLeft(), 0u);
    EXPECT_EQ(app.desktop->current(), w);

    std::string asked;
    // Three steps: the change with Esc, "&Нет" to the question, then Enter back in the editor. The
    // 900 stored at the end shows that the typed amount survived the question.
    driver.thenType("\"900\" Esc");
    driver.then([&] {
        asked = backend.text();
        backend.pushScript("Right Enter");  // "&Нет": go on editing
    });
    driver.thenType("Enter");  // "&Готово"
    command(cmEditOrder);
    EXPECT_NE(asked.find("Отказаться от изменений ?"), std::string::npos) << asked;
    EXPECT_EQ(driver.stepsLeft(), 0u);
    EXPECT_EQ((*w->list())[0].amount.value(), 900);

    // "&Да" drops them; a new order is not added.
    driver.thenType("\"5\" Esc").thenType("Enter");
    command(cmNewOrder);
    EXPECT_EQ(driver.stepsLeft(), 0u);
    EXPECT_EQ(w->list()->size(), 3u);
}

TEST_F(ListWindowTest, OnlyTheActiveWindowShowsItsIndicatorAndOwnsTheCommands) {
    OrderListWindow* first = openThree();
    WriteList(path("E.PLA"), {});
    OrderListWindow* second = open("E.PLA");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->number, 0);
    EXPECT_EQ(second->number, 1);
    EXPECT_FALSE(first->indicator()->getState(ui::sfVisible));
    EXPECT_TRUE(second->indicator()->getState(ui::sfVisible));
    EXPECT_FALSE(first->totals()->getState(ui::sfVisible));
    EXPECT_TRUE(second->totals()->getState(ui::sfVisible));
    // The list commands are shared by all list windows and follow the active one; here that is the
    // empty list, though the other window has orders to edit.
    EXPECT_FALSE(View::commandEnabled(cmEditOrder));  // the empty list is active
    keys("F6");
    EXPECT_EQ(active(), first);
    EXPECT_TRUE(first->indicator()->getState(ui::sfVisible));
    EXPECT_FALSE(second->indicator()->getState(ui::sfVisible));
    EXPECT_TRUE(View::commandEnabled(cmEditOrder));
    keys("Alt+F3");
    keys("Alt+F3");
    EXPECT_EQ(app.desktop->current(), nullptr);
    // cmNewOrder is enabled even for an empty list, so finding it disabled shows that no list
    // window is active any more.
    for (uint16_t c : {cmNewOrder, cmEditOrder, cmSaveFile}) EXPECT_FALSE(View::commandEnabled(c)) << c;
}

TEST_F(ListWindowTest, ZoomingGrowsTheListAndKeepsTheButtonsAtTheBottom) {
    OrderListWindow* w = openThree();
    auto button = [&](int i) {
        int n = 0;
        // Counts buttons only: n goes up just when the cast succeeds, so i is the button's place
        // among the buttons. The null at the end is cast because all returns of a lambda must have
        // the same type.
        for (ui::View* v : w->subviews())
            if (dynamic_cast<ui::Button*>(v) && n++ == i) return v;
        return static_cast<ui::View*>(nullptr);
    };
    ASSERT_NE(button(5), nullptr);
    EXPECT_EQ(button(1)->getBounds(), ui::Rect(14, 17, 26, 19));  // centred where the layout has it
    keys("F5");
    ASSERT_EQ(w->size, (ui::Point{80, 23}));
    // The window grows from 40 x 22 to 80 x 23, so dx is 40 and dy is 1. The list stretches by
    // both, the left button only moves down, and the right-hand ones also move right, keeping
    // their distance from the frame.
    const int dx = 80 - 40, dy = 23 - 22;
    EXPECT_EQ(w->listView()->getBounds(), ui::Rect(1, 1, 39 + dx, 16 + dy));
    EXPECT_EQ(button(0)->getBounds(), ui::Rect(2, 17 + dy, 14, 19 + dy));
    EXPECT_EQ(button(2)->getBounds(), ui::Rect(26 + dx, 17 + dy, 38 + dx, 19 + dy));
    EXPECT_EQ(button(5)->getBounds(), ui::Rect(26 + dx, 19 + dy, 38 + dx, 21 + dy));
    EXPECT_EQ(w->indicator()->getBounds(), ui::Rect(1, 21 + dy, 20, 22 + dy));
    // The wider list shows all five columns.
    EXPECT_TRUE(shows("│Альфа"));
    // Enter presses "&Редактор".
    std::string title;
    driver.then([&] {
        if (auto* ed = dynamic_cast<OrderEditor*>(app.desktop->current())) title = ed->title();
        backend.pushScript("Esc");
    });
    keys("Enter");
    // If no editor had opened, title would still be empty and fail here.
    EXPECT_EQ(title, "N° 1"_cp);
}

}  // namespace
}  // namespace orders::testing
