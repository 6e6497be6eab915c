// "Экспорт в банк...": which orders go, the encoding and file dialogs, the questions and
// refusals, and the list left as it was.
#include "payorders/desk/payordersdesk_test_support.h"

#include <fstream>
#include <sstream>

#include "core/cp866.h"
#include "payorders/data/bankexchange.h"
#include "payorders/desk/commands.h"
#include "payorders/desk/exportorders.h"
#include "platform/views/view.h"

namespace orders::testing {
namespace {

using ui::View;

std::string BytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ExportTest : DeskFixture {
    ExportTest() { DeskExportEncoding() = orders::ExchangeEncoding::Windows; }

    // A list of three: 1 and 3 marked unless told otherwise.
    OrderListWindow* openList(bool marks = true) {
        std::vector<orders::PaymentOrder> orders = {BankReadyOrder(1, 1234.56, "Альфа"_cp.data()),
                                                    BankReadyOrder(2, 20, "Бета"_cp.data()),
                                                    BankReadyOrder(3, 30, "Гамма"_cp.data())};
        orders[0].marked = orders[2].marked = marks;
        WriteList(path("L.PLA"), orders);
        listBytes = BytesOf(path("L.PLA"));
        return open("L.PLA");
    }
    // The screen as a modal loop shows it, then the keys that answer it.
    std::function<void()> answer(std::string& seen, const std::string& keys) {
        return [this, &seen, keys] {
            seen = backend.text();
            backend.pushScript(keys);
        };
    }
    std::string typedName(const std::string& name) const { return "\"" + path(name).string() + "\" Enter"; }
    orders::ExchangeFile ReadBack(const std::string& name) const {
        orders::ExchangeFile f;
        orders::ExchangeFault fault;
        EXPECT_EQ(orders::ReadExchangeFile(path(name).string(), f, fault), core::IoStatus::Ok)
            << static_cast<int>(fault.what);
        return f;
    }

    std::string listBytes;
    std::string dialog, files, result;
};

TEST_F(ExportTest, TheMarkedOrdersGoOutAndTheListStaysAsItWas) {
    OrderListWindow* w = openList();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(View::commandEnabled(cmExportOrders));
    driver.then(answer(dialog, "Enter")).then(answer(files, typedName("BANK.TXT"))).then(answer(result, "Enter"));
    keys("Ctrl+E");
    EXPECT_NE(dialog.find("Экспорт в банк"), std::string::npos);
    EXPECT_NE(dialog.find("Отмеченных поручений: 2"), std::string::npos);
    EXPECT_NE(dialog.find("Windows (кодировка 1251)"), std::string::npos);
    EXPECT_NE(files.find("*.TXT"), std::string::npos);
    EXPECT_NE(result.find("Выгружено поручений: 2"), std::string::npos) << result;
    EXPECT_NE(result.find("BANK.TXT"), std::string::npos);

    const orders::ExchangeFile f = ReadBack("BANK.TXT");
    EXPECT_EQ(f.encoding, orders::ExchangeEncoding::Windows);
    ASSERT_EQ(f.orders.size(), 2u);
    EXPECT_EQ(f.orders[0].number, 1);
    EXPECT_EQ(f.orders[1].number, 3);
    EXPECT_EQ(f.orders[0].payer.name, "Альфа"_cp);
    // The list: not changed, its marks kept, its file as it was.
    EXPECT_FALSE(w->list()->modified());
    EXPECT_FALSE(View::commandEnabled(cmSaveFile));
    EXPECT_TRUE((*w->list())[0].marked);
    EXPECT_EQ(BytesOf(path("L.PLA")), listBytes);
}

TEST_F(ExportTest, WithNoneMarkedTheFocusedOrderGoesInTheEncodingChosen) {
    OrderListWindow* w = openList(false);
    keys("Down");
    ASSERT_EQ(w->focusedOrder()->number, 2);
    driver.then(answer(dialog, "Down Enter")).then(answer(files, typedName("ONE"))).then(answer(result, "Enter"));
    app.putEvent(ui::Event::command(cmExportOrders));
    driver.runUntilIdle();
    EXPECT_NE(dialog.find("Поручение N° 2"), std::string::npos);
    EXPECT_NE(result.find("Выгружено поручений: 1"), std::string::npos);
    // A name typed without an extension takes the dialog's.
    const orders::ExchangeFile f = ReadBack("ONE.TXT");
    EXPECT_EQ(f.encoding, orders::ExchangeEncoding::Dos);
    ASSERT_EQ(f.orders.size(), 1u);
    EXPECT_EQ(f.orders[0].number, 2);
    // The next export offers the encoding chosen last.
    EXPECT_EQ(DeskExportEncoding(), orders::ExchangeEncoding::Dos);
}

TEST_F(ExportTest, CancellingEitherDialogWritesNothing) {
    openList();
    driver.then(answer(dialog, "Esc"));
    keys("Ctrl+E");
    EXPECT_EQ(driver.stepsLeft(), 0u);
    driver.then(answer(dialog, "Enter")).then(answer(files, "Esc"));
    keys("Ctrl+E");
    EXPECT_NE(files.find("*.TXT"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // L.PLA alone
}

TEST_F(ExportTest, AnOrderTheFileCannotCarryIsRefusedByNameAndNothingIsWritten) {
    orders::PaymentOrder o = BankReadyOrder(7, 10, "Альфа"_cp.data());
    o.purpose = "Итого √2"_cp;
    WriteList(path("L.PLA"), {o});
    open("L.PLA");
    driver.then(answer(dialog, "Enter")).then(answer(files, typedName("BANK.TXT"))).then(answer(result, "Enter"));
    keys("Ctrl+E");
    EXPECT_NE(result.find("Поручение N° 7"), std::string::npos) << result;
    EXPECT_NE(result.find("Назначение платежа"), std::string::npos);
    EXPECT_NE(result.find("Windows-1251"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path("BANK.TXT")));
    // cp866 has the character: in DOS the order goes.
    driver.then(answer(dialog, "Alt+D Enter")).then(answer(files, typedName("BANK.TXT"))).then(answer(result, "Enter"));
    keys("Ctrl+E");
    EXPECT_EQ(ReadBack("BANK.TXT").orders.at(0).purpose, o.purpose);
}

TEST_F(ExportTest, AFileThatIsThereIsReplacedOnlyOnYesAndTheListsOwnNever) {
    openList();
    std::ofstream(path("OLD.TXT"), std::ios::binary) << "old";
    std::string question;
    driver.then(answer(dialog, "Enter"))
        .then(answer(files, typedName("OLD.TXT")))
        .then(answer(question, "Alt+Y"));  // "&Нет"
    keys("Ctrl+E");
    EXPECT_NE(question.find("уже есть"), std::string::npos);
    EXPECT_EQ(BytesOf(path("OLD.TXT")), "old");
    driver.then(answer(dialog, "Enter"))
        .then(answer(files, typedName("OLD.TXT")))
        .then(answer(question, "Alt+L"))  // "&Да"
        .then(answer(result, "Enter"));
    keys("Ctrl+E");
    EXPECT_EQ(ReadBack("OLD.TXT").orders.size(), 2u);

    driver.then(answer(dialog, "Enter")).then(answer(files, typedName("L.PLA"))).then(answer(result, "Enter"));
    keys("Ctrl+E");
    EXPECT_EQ(driver.stepsLeft(), 0u);
    EXPECT_NE(result.find("это сам список поручений"), std::string::npos) << result;
    EXPECT_EQ(BytesOf(path("L.PLA")), listBytes);
}

TEST_F(ExportTest, TheCommandWaitsForAListWithOrdersAndStandsInTheFilesMenu) {
    EXPECT_FALSE(View::commandEnabled(cmExportOrders));
    WriteList(path("E.PLA"), {});
    open("E.PLA");
    EXPECT_FALSE(View::commandEnabled(cmExportOrders));
    keys("Ctrl+E");
    EXPECT_FALSE(driver.starved());
    std::string menu;
    driver.then(answer(menu, "Esc"));
    keys("Alt+A");  // "&Файлы"
    const std::size_t item = menu.find("Экспорт в банк...");
    ASSERT_NE(item, std::string::npos) << menu;
    EXPECT_LT(menu.find("Ctrl-E", item), menu.find('\n', item));
}

}  // namespace
}  // namespace orders::testing
