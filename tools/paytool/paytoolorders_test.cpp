// paytool's payment-order commands, called as paytool calls them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/clock.h"
#include "core/cp866.h"
#include "payorders/data/bankexchange.h"
#include "payorders/data/orderfile.h"
#include "payorders/data/printjob.h"
#include "tools/paytool/orderscommands.h"

namespace fs = std::filesystem;

namespace {

// Runs paytool's payment-order commands inside the test process and checks exit status, output,
// messages and the files written. The fixture saves a list of two orders as LIST.PLA; a test may
// change the list and save it again before it runs a command. Expected printer and exchange bytes
// come from the orders library itself, so those tests compare the command with the library, while
// listings and CSV are compared with literal text. Texts go into orders as CP866 and come back
// from the listings as UTF-8. Near the end some commands are also run through the built program.
std::string Cp866Text(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

// Gives each test its own directory with a fresh list file, so a test is free to damage or
// overwrite the list. The tests rely on its two orders, № 12 and № 3, and on their requisites.
class OrdersPaytool : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time apart. A
        // directory left by an earlier run under the same name is removed first.
        dir_ = fs::temp_directory_path() / ("paytool_orders_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "LIST.PLA").string();

        orders::OrderList list;
        orders::PaymentOrder a;
        a.number = 12;
        a.amount = core::Real6::saturate(1234.5L);
        a.date = core::MakeDate(5, 3, 1993);
        // The comma and the line break are there on purpose: listings show the name on one line
        // with a space for the break, and the comma makes the CSV quote the field.
        a.payer.name = Cp866Text("ОАО Альфа,\r\nфилиал");
        a.recipient.name = Cp866Text("ТОО \"Бета\"");
        // Unlike a name, the purpose keeps its line break in the output, so it needs two lines
        // here.
        a.purpose = Cp866Text("за товар\r\nпо счету 7");
        orders::PaymentOrder b;
        b.number = 3;
        b.amount = core::Real6::saturate(7.0L);
        b.date = core::MakeDate(25, 9, 1993);
        // What a bank of the Kyrgyz Republic wants, on both.
        for (orders::PaymentOrder* o : {&a, &b}) {
            o->payer.account = "1270010127004518";
            o->payer.bankId = "127001";
            o->payer.inn = "01503199820418";
            o->recipient.account = "4400010440100311";
            o->recipient.bankId = "440001";
            o->recipient.inn = "01503199810514";
            // and the old fields beside them, which the 1993 form prints
            o->payer.code = 20418;
            // The old numbers agree with the new requisites: 20418 is the last five digits of the
            // payer's ИНН, and 127004518 the last nine of the account. A test that searches for
            // the short number must remember that the long one contains it.
            o->payer.bankCode = 127001;
            o->payer.accountNo = 127004518;
            o->recipient.code = 10514;
            o->recipient.bankCode = 440001;
            o->recipient.accountNo = 440100311;
        }
        // Only № 12 gets these three, so the listing of № 3 shows what happens when they are
        // unset.
        a.paymentCode = "11120100";
        a.priority = 3;
        a.paymentKind = Cp866Text("электронно");
        // № 12 is inserted first, yet the list puts № 3 before it. Index 0, or place 1 on the
        // command line, is therefore № 3, and index 1 is № 12.
        list.insert(a);
        list.insert(b);
        // The temporary stream is closed at the end of the statement, so the whole file is on disk
        // before a command opens it.
        std::ofstream(file_, std::ios::binary) << orders::OrderFileImage(list);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the exit status. Both streams are emptied first, so out_ and err_ hold the last
    // command only; a test that needs earlier output must copy it before the next call.
    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return paytool::RunOrdersCommand(args, out_, err_);
    }
    // Reads the raw bytes. A file that cannot be opened gives an empty string, so comparing with
    // "" does not show that the file exists.
    static std::string get(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
    std::string file_;
    std::ostringstream out_, err_;
};

TEST_F(OrdersPaytool, ListsTheOrdersInListOrder) {
    ASSERT_EQ(run({"orders", file_}), 0) << err_.str();
    // Labels stay when a name or the purpose is empty, but the lines for payment code, priority
    // and kind are left out when unset, as for № 3. Whole amounts have no тыйын in words: 7,00 is
    // "Семь сом".
    EXPECT_EQ(out_.str(),
              "№ 3\n"
              "Дата: 25 Сентября 1993\n"
              "Сумма: 7,00\n"
              "Плательщик: \n"
              "  Счет: 1270010127004518  БИК: 127001  ИНН: 01503199820418\n"
              "Получатель: \n"
              "  Счет: 4400010440100311  БИК: 440001  ИНН: 01503199810514\n"
              "Назначение платежа: \n"
              "Сумма прописью: Семь сом\n"
              "\n"
              "№ 12\n"
              "Дата: 5 Марта 1993\n"
              "Сумма: 1234,50\n"
              "Плательщик: ОАО Альфа, филиал\n"
              "  Счет: 1270010127004518  БИК: 127001  ИНН: 01503199820418\n"
              "Получатель: ТОО \"Бета\"\n"
              "  Счет: 4400010440100311  БИК: 440001  ИНН: 01503199810514\n"
              "Код платежа: 11120100\n"
              "Очередность: 3\n"
              "Вид платежа: электронно\n"
              "Назначение платежа: за товар\n"
              "  по счету 7\n"
              "Сумма прописью: Одна тысяча двести тридцать четыре сома 50 тыйын\n");

    ASSERT_EQ(run({"orders", "--csv", file_}), 0);
    // The amount is quoted because its decimal comma is also the separator, and quotes inside a
    // name are doubled. Rows end in CR LF, while the line break inside the quoted purpose is a
    // bare LF.
    EXPECT_EQ(out_.str(),
              "Номер,Дата,Дата прописью,Сумма,"
              "Плательщик,Код плательщика,№ счета плательщика,Второй № плательщика,МФО плательщика,"
              "Банк плательщика,Город плательщика,"
              "Получатель,Код получателя,№ счета получателя,Второй № получателя,МФО получателя,"
              "Банк получателя,Город получателя,Назначение платежа,Сумма прописью,"
              "Счет плательщика,БИК плательщика,ИНН плательщика,КПП плательщика,Корсчет плательщика,"
              "Счет получателя,БИК получателя,ИНН получателя,КПП получателя,Корсчет получателя,"
              "Код платежа,Очередность,Вид платежа\r\n"
              "3,25.09.1993,25 Сентября 1993,\"7,00\",,20418,127004518,0,127001,,,,10514,440100311,0,440001,,,,"
              "Семь сом,1270010127004518,127001,01503199820418,,,4400010440100311,440001,01503199810514,,,,,\r\n"
              "12,05.03.1993,5 Марта 1993,\"1234,50\",\"ОАО Альфа, филиал\",20418,127004518,0,127001,,,"
              "\"ТОО \"\"Бета\"\"\",10514,440100311,0,440001,,,"
              "\"за товар\nпо счету 7\",Одна тысяча двести тридцать четыре сома 50 тыйын,"
              "1270010127004518,127001,01503199820418,,,4400010440100311,440001,01503199810514,,,"
              "11120100,3,электронно\r\n");
}

// Every requisite of both parties, each under its own header; the separator a Russian-locale
// spreadsheet expects; the amount as the form shows it.
TEST_F(OrdersPaytool, CsvHasEveryRequisiteAndTakesTheSeparatorAndTheShownAmount) {
    // Replaces the fixture's list by one order whose old fields all have different values, so that
    // two columns exchanged would show.
    orders::OrderList list;
    orders::PaymentOrder a;
    a.number = 7;
    a.amount = core::Real6::saturate(1234.5678L);
    a.date = core::MakeDate(31, 12, 2026);
    // The initializer follows the struct, not the columns: 1234567, 11, 300, 4567 comes out as
    // 1234567, 4567, 11, 300. The empty values at the end are today's requisites, left unset.
    a.payer = {1234567, 11, 300, 4567, Cp866Text("ОАО Альфа"), Cp866Text("АКБ \"Кыргызстан\""), Cp866Text("Бишкек"), {},
               {},      {}, {},  {}};
    a.recipient = {
        7654321, 89, 310, 7777, Cp866Text("ТОО Бета; Гамма"), Cp866Text("Промстройбанк"), Cp866Text("Ош"), {},
        {},      {}, {},  {}};
    a.purpose = Cp866Text("за товар");
    list.insert(a);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << orders::OrderFileImage(list);

    // The row is only the beginning of the data line, up to the separator after the purpose; what
    // follows it is not compared here.
    struct Case {
        std::vector<std::string> options;
        std::string row;
    };
    // Quoting depends on the separator. With a comma the amount is quoted; with a semicolon the
    // amount is bare and the recipient "ТОО Бета; Гамма" is quoted; with a tab neither is. The
    // name of the bank is quoted in all three for its own quotes. With --shown, 1234,5678 is
    // rounded to 1234,57.
    const Case cases[] = {
        {{"--csv"},
         "7,31.12.2026,31 Декабря 2026,\"1234,5678\",ОАО Альфа,1234567,4567,11,300,\"АКБ \"\"Кыргызстан\"\"\",Бишкек,"
         "ТОО Бета; Гамма,7654321,7777,89,310,Промстройбанк,Ош,за товар,"},
        {{"--csv", "--separator", ";", "--shown"},
         "7;31.12.2026;31 Декабря 2026;1234,57;ОАО Альфа;1234567;4567;11;300;\"АКБ \"\"Кыргызстан\"\"\";Бишкек;"
         "\"ТОО Бета; Гамма\";7654321;7777;89;310;Промстройбанк;Ош;за товар;"},
        {{"--csv", "--separator=tab"},
         "7\t31.12.2026\t31 Декабря 2026\t1234,5678\tОАО Альфа\t1234567\t4567\t11\t300\t\"АКБ \"\"Кыргызстан\"\"\"\t"
         "Бишкек\tТОО Бета; Гамма\t7654321\t7777\t89\t310\tПромстройбанк\tОш\tза товар\t"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"orders", file_};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(run(args), 0) << err_.str();
        const std::string out = out_.str();
        // Skips the header: the data line starts two bytes after the first CR LF.
        const auto second = out.find("\r\n") + 2;
        EXPECT_EQ(out.substr(second, c.row.size()), c.row) << c.options.back();
    }
    // The header counts one title a field of the row, none twice.
    ASSERT_EQ(run({"orders", file_, "--csv", "--separator", ";"}), 0);
    const std::string header = out_.str().substr(0, out_.str().find("\r\n"));
    std::vector<std::string> titles;
    // A plain split is enough because no title contains a semicolon. At the last title semi is
    // npos, and substr then takes all that is left.
    for (std::size_t from = 0;;) {
        const auto semi = header.find(';', from);
        titles.push_back(header.substr(from, semi - from));
        if (semi == std::string::npos) break;
        from = semi + 1;
    }
    EXPECT_EQ(titles.size(), 33u);
    // Sorting brings equal titles side by side, which is the only place adjacent_find looks.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(std::adjacent_find(titles.begin(), titles.end()), titles.end());

    // A character that is not accepted, a missing value and a value of two characters are all
    // mistakes of the command line: exit 2, with the option named.
    for (const auto& wrong : std::vector<std::vector<std::string>>{{"orders", file_, "--csv", "--separator", "."},
                                                                   {"orders", file_, "--csv", "--separator"},
                                                                   {"orders", file_, "--csv", "--separator=;;"}}) {
        EXPECT_EQ(run(wrong), 2) << wrong.back();
        EXPECT_NE(err_.str().find("--separator"), std::string::npos) << wrong.back() << err_.str();
    }
}

// The CSV amount with every digit it holds; a payer typed with Latin look-alikes ("OAO Aльфa")
// shown in Cyrillic where the word is otherwise Cyrillic, as stored with --as-stored.
TEST_F(OrdersPaytool, CsvAmountsInFullAndLookAlikesCyrillic) {
    orders::OrderList list;
    orders::PaymentOrder a;
    a.number = 1;
    a.amount = core::Real6::saturate(1234.5678L);
    a.payer.name = Cp866Text("OAO Aльфa");
    list.insert(a);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << orders::OrderFileImage(list);
    ASSERT_EQ(run({"orders", file_, "--csv"}), 0) << err_.str();
    // Conversion goes word by word: the second word has Cyrillic letters, so its Latin ones are
    // replaced, while the first is Latin throughout and stays so.
    EXPECT_NE(out_.str().find(",\"1234,5678\",OAO Альфа,"), std::string::npos) << out_.str();
    ASSERT_EQ(run({"orders", file_, "--csv", "--as-stored", "--bom"}), 0) << err_.str();
    // With --bom the three bytes of the UTF-8 mark come before the first title.
    EXPECT_TRUE(out_.str().starts_with("\xEF\xBB\xBFНомер,"));
    EXPECT_NE(out_.str().find(",OAO Aльфa,"), std::string::npos) << out_.str();
    // The text listing replaces look-alikes as well, but rounds the amount to two places where the
    // CSV gives all four.
    ASSERT_EQ(run({"orders", file_}), 0);
    EXPECT_NE(out_.str().find("Сумма: 1234,57\nПлательщик: OAO Альфа\n"), std::string::npos) << out_.str();
}

// Bytes a list file may hold in its texts that a terminal would take as commands: they come out
// as the screen font's pictures, the purpose's line break as the only control left.
TEST_F(OrdersPaytool, ControlBytesOfTheFileNeverReachTheTerminal) {
    orders::OrderList list;
    orders::PaymentOrder o;
    o.number = 1;
    o.payer.name = Cp866Text("Альфа") + "\x1b]0;owned\x07";
    // The zero byte is added as a string of length one, since a literal would end at it. In the
    // output it becomes a space, 0x7F becomes ⌂, and 0x9B is simply the CP866 letter Ы.
    o.recipient.name = std::string("\x1b[2J\x7f\x9b") + std::string(1, '\0') + "x";
    o.purpose = "\x1b[31m" + Cp866Text("за товар") + "\r\n\x08\x0c" + Cp866Text("счет");
    list.insert(o);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << orders::OrderFileImage(list);
    // Lists the decimal codes of control bytes not in the allowed set, so a failure names them.
    // The loop variable is unsigned because the bytes of UTF-8 letters could otherwise be negative
    // and count as below 0x20.
    auto controls = [](const std::string& s, std::string_view allowed) {
        std::string found;
        for (unsigned char c : s)
            if ((c < 0x20 || c == 0x7F) && allowed.find(static_cast<char>(c)) == std::string_view::npos)
                found += std::to_string(c) + " ";
        return found;
    };

    ASSERT_EQ(run({"orders", file_}), 0) << err_.str();
    EXPECT_EQ(controls(out_.str(), "\n"), "");
    EXPECT_NE(out_.str().find("Плательщик: Альфа←]0;owned•\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("Получатель: ←[2J⌂Ы x\n"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("Назначение платежа: ←[31mза товар\n  ◘♀счет\n"), std::string::npos) << out_.str();

    ASSERT_EQ(run({"orders", "--csv", file_}), 0);
    // CR is allowed here as well, since CSV rows end with it.
    EXPECT_EQ(controls(out_.str(), "\r\n"), "");
    EXPECT_NE(out_.str().find(",Альфа←]0;owned•,0,0,0,0,,,←[2J⌂Ы x,0,0,0,0,,,\"←[31mза товар\n◘♀счет\","),
              std::string::npos)
        << out_.str();

    // A file name of the command line in a message: the same.
    std::string odd = (dir_ / "\x1b]0;x\x07.PLA").string();
    // No such file exists, so the message has to quote the name. The unknown option below is
    // echoed in a message too, but ends with 2 as a wrong command line.
    EXPECT_EQ(run({"orders", odd}), 1);
    EXPECT_EQ(controls(err_.str(), "\n"), "");
    EXPECT_NE(err_.str().find("←]0;x•.PLA"), std::string::npos) << err_.str();
    EXPECT_EQ(run({"orders", file_, "--\x1b[2J"}), 2);
    EXPECT_EQ(controls(err_.str(), "\n"), "");
}

// The bare number is a place counted from 1, so "2" means (*list)[1], which is № 12. Expected
// bytes are built by OrderPrintBytes from the same file.
TEST_F(OrdersPaytool, PrintsTheNthOrderAsThePrinterReceivesIt) {
    std::string out = (dir_ / "out.prn").string();
    ASSERT_EQ(run({"print-order", file_, "2", "-o", out}), 0) << err_.str();
    auto list = orders::ParseOrderFile(get(file_));
    ASSERT_NE(list, nullptr);
    // The list has today's requisites: today's form, unless --form names the other.
    std::string once = orders::OrderPrintBytes((*list)[1], print::PrintSettings{}, orders::OrderForm::Today);
    EXPECT_EQ(get(out), once);
    EXPECT_EQ((*list)[1].number, 12);
    ASSERT_EQ(run({"print-order", file_, "2", "--form", "1993", "-o", out}), 0) << err_.str();
    EXPECT_EQ(get(out), orders::OrderPrintBytes((*list)[1], print::PrintSettings{}, orders::OrderForm::Form1993));
    ASSERT_EQ(run({"print-order", file_, "2", "--form", "today", "-o", out}), 0) << err_.str();
    EXPECT_EQ(get(out), once);
    // An unknown form is refused with the accepted names in the message, not replaced by the
    // default.
    EXPECT_EQ(run({"print-order", file_, "2", "--form", "2007", "-o", out}), 2);
    EXPECT_NE(err_.str().find("1993 или today"), std::string::npos) << err_.str();

    // Copies are the whole job repeated, byte for byte.
    ASSERT_EQ(run({"print-order", file_, "2", "--copies", "2", "-o", out}), 0);
    EXPECT_EQ(get(out), once + once);
    // Zero copies is a valid request that prints nothing. The file held two copies from the
    // command before, so an empty read shows that those bytes are gone.
    ASSERT_EQ(run({"print-order", file_, "1", "--copies", "0", "-o", out}), 0);
    EXPECT_EQ(get(out), "");
}

TEST_F(OrdersPaytool, ExchangeWritesTheBytesOfTheDesksExport) {
    const core::LocalDateTime at{2002, 12, 18, 9, 5, 7, 0, 3};
    // The command takes the moment of export from the clock, and the expected image is given the
    // same one. With a running clock the two could differ.
    core::ScopedClock clock(core::FixedClock(at));
    // The order 12 marked, as a user marks it in the desk.
    auto list = orders::ParseOrderFile(get(file_));
    ASSERT_NE(list, nullptr);
    list->setMarked(1, true);
    std::ofstream(file_, std::ios::binary) << orders::OrderFileImage(*list);

    const std::string out = (dir_ / "BANK.TXT").string();
    std::string image;
    orders::ExchangeFault fault;
    ASSERT_EQ(run({"exchange", file_, "-o", out}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "Выгружено поручений: 2\n");
    // The flag of OrdersToExport chooses the marked orders only; false takes the whole list. The
    // command above names no encoding, so this also pins Windows as its default.
    ASSERT_TRUE(orders::ExchangeFileImage(orders::OrdersToExport(*list, false), {orders::ExchangeEncoding::Windows, at},
                                          image, fault));
    EXPECT_EQ(get(out), image);

    ASSERT_EQ(run({"exchange", "--marked", file_, "--encoding", "dos", "-o", out}), 0) << err_.str();
    ASSERT_TRUE(orders::ExchangeFileImage(orders::OrdersToExport(*list, true), {orders::ExchangeEncoding::Dos, at},
                                          image, fault));
    EXPECT_EQ(get(out), image);
    // Makes sure the marked export really was a smaller one, with № 12 alone.
    ASSERT_EQ(orders::OrdersToExport(*list, true).size(), 1u);

    // And the check reads it back.
    ASSERT_EQ(run({"check-exchange", out}), 0) << err_.str();
    // The file now holds the DOS export. No encoding is given to check-exchange, which has to find
    // it out from the file.
    EXPECT_TRUE(out_.str().starts_with("Кодировка: DOS\nПоручений: 1\n\n№ 12\nДата: 5 Марта 1993\n")) << out_.str();
    EXPECT_NE(out_.str().find("Плательщик: ОАО Альфа, филиал\n"), std::string::npos);
    EXPECT_NE(out_.str().find("Назначение платежа: за товар\n  по счету 7\n"), std::string::npos);
}

// "-o -": the bytes a file would get, on the standard output; "--number=12" as "--number 12";
// an argument too many refused with exit 2, naming it.
TEST_F(OrdersPaytool, TheStandardOutputAndTheArgumentsTooMany) {
    const core::LocalDateTime at{2002, 12, 18, 9, 5, 7, 0, 3};
    core::ScopedClock clock(core::FixedClock(at));
    auto list = orders::ParseOrderFile(get(file_));
    ASSERT_NE(list, nullptr);
    const std::string out = (dir_ / "job.prn").string();
    // The first run writes a file and the second writes to standard output, with the options in
    // another order and another spelling; the bytes must agree.
    ASSERT_EQ(run({"print-order", file_, "--number=12", "--copies=2", "-o", out}), 0) << err_.str();
    ASSERT_EQ(run({"print-order", "-o", "-", file_, "--number", "12", "--copies", "2"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), get(out));
    // The settings are built in place by a lambda called at once, as only the number of copies
    // differs from the defaults.
    EXPECT_EQ(out_.str(), orders::OrderPrintBytes((*list)[1],
                                                  [] {
                                                      print::PrintSettings s;
                                                      s.copies = 2;
                                                      return s;
                                                  }(),
                                                  orders::DefaultOrderForm(*list)));

    std::string image;
    orders::ExchangeFault fault;
    ASSERT_TRUE(orders::ExchangeFileImage(orders::OrdersToExport(*list, false), {orders::ExchangeEncoding::Windows, at},
                                          image, fault));
    ASSERT_EQ(run({"exchange", file_, "-o", "-"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), image) << "the bytes alone, no count after them";

    struct Case {
        std::vector<std::string> args;
        std::string extra;
    };
    // Every line would be complete without its last positional argument, so that one is the
    // argument to be named in the message.
    const Case cases[] = {
        {{"orders", file_, "second.PLA"}, "second.PLA"},
        {{"print-order", file_, "1", "2", "-o", out}, "2"},
        {{"exchange", file_, "again", "-o", out}, "again"},
        {{"check-exchange", out, "more"}, "more"},
        {{"words", "1", "2"}, "2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args[0];
        EXPECT_NE(err_.str().find("лишний аргумент " + c.extra), std::string::npos) << c.args[0] << ": " << err_.str();
    }
    // After "--" the "-5" is taken as the amount, not as an option. The bare form works too, as
    // the test of the words below shows.
    ASSERT_EQ(run({"words", "--", "-5"}), 0) << err_.str();
}

// Exit 2 stands for a wrong command line and comes with the pointer to the help; exit 1 stands for
// a correct one that the data or the files do not allow.
TEST_F(OrdersPaytool, ExchangeRefusesAndLeavesNoFile) {
    const std::string out = (dir_ / "BANK.TXT").string();
    // Wrong command lines.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"exchange", file_},
             {"exchange", "-o", out},
             {"exchange", file_, "--encoding", "koi8", "-o", out},
             {"exchange", file_, "--encoding"},
             {"exchange", file_, file_, "-o", out},
             {"exchange", file_, "--all", "-o", out},
             {"exchange", file_, "-o", file_},  // would overwrite the list
             {"check-exchange"},
         }) {
        EXPECT_EQ(run(args), 2) << args.back();
        EXPECT_NE(err_.str().find("Справка: paytool --help"), std::string::npos);
    }
    // No marked order; an order the file cannot carry; a list that is not there.
    EXPECT_EQ(run({"exchange", file_, "--marked", "-o", out}), 1);
    // The command line is right here, only nothing is marked, hence status 1 and a message without
    // the help line.
    EXPECT_EQ(err_.str(), "paytool: в списке нет отмеченных поручений\n");
    auto list = orders::ParseOrderFile(get(file_));
    orders::PaymentOrder o = (*list)[1];
    // Box-drawing characters exist in CP866 but not in Windows-1251. The default export has to
    // refuse this order, while the DOS export further down can carry it.
    o.recipient.bank = Cp866Text("Банк ╔═╗");
    list->update(1, o);
    std::ofstream(file_, std::ios::binary) << orders::OrderFileImage(*list);
    EXPECT_EQ(run({"exchange", file_, "-o", out}), 1);
    EXPECT_EQ(
        err_.str(),
        "paytool: Поручение N° 12: в поле Банк получателя знак \"╔\" нельзя записать в кодировке Windows-1251.\n");
    EXPECT_EQ(run({"exchange", (dir_ / "NONE.PLA").string(), "-o", out}), 1);
    // Checked after all the refusals and before the one export that succeeds, so it covers each of
    // them.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(run({"exchange", file_, "--encoding", "dos", "-o", out}), 0) << err_.str();
    // A damaged exchange file: what and where.
    std::ofstream(out, std::ios::binary | std::ios::app) << "X=1\r\n";
    // The appended line follows the end mark of an export that was good a moment ago, so it is the
    // only thing wrong with the file.
    EXPECT_EQ(run({"check-exchange", out}), 1);
    EXPECT_NE(err_.str().find("строка после КонецФайла"), std::string::npos) << err_.str();
}

TEST_F(OrdersPaytool, PrintOrderRefusesWhatTheDeskWouldNotPrint) {
    const std::string out = (dir_ / "out.prn").string();
    auto list = orders::ParseOrderFile(get(file_));
    ASSERT_NE(list, nullptr);
    orders::PaymentOrder o = (*list)[1];
    // Above the 9999999,99 that the message gives as the limit for the field.
    o.amount = core::Real6::saturate(12345678);
    list->update(1, o);
    std::ofstream(file_, std::ios::binary) << orders::OrderFileImage(*list);
    EXPECT_EQ(run({"print-order", file_, "--number", "12", "-o", out}), 1);
    // Searching backwards from position 0 and expecting 0 means "starts with". The rest of the
    // message is left open.
    EXPECT_EQ(err_.str().rfind("paytool: Поручение N° 12: В поле Сумма - не больше 9999999,99 сом:", 0), 0u)
        << err_.str();
    EXPECT_FALSE(fs::exists(out));

    // Today's account beside an old field left 0 would print as an empty box on the 1993 form;
    // today's form has every digit.
    o.amount = core::Real6::saturate(1234.5L);
    // Only the old number is cleared; the sixteen-digit account stays. The 1993 form, which prints
    // the old field, must refuse, and the same order then prints on the default form.
    o.payer.accountNo = 0;
    list->update(1, o);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << orders::OrderFileImage(*list);
    EXPECT_EQ(run({"print-order", file_, "--number", "12", "--form", "1993", "-o", out}), 1);
    EXPECT_EQ(err_.str().rfind("paytool: Поручение N° 12: В поле Счет плательщика больше цифр,", 0), 0u) << err_.str();
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(run({"print-order", file_, "--number", "12", "-o", out}), 0) << err_.str();
    EXPECT_NE(get(out).find("1270010127004518"), std::string::npos);
}

TEST_F(OrdersPaytool, PrintsAnOrderByItsNumberOrTheMarkedOnes) {
    std::string out = (dir_ / "out.prn").string();
    auto list = orders::ParseOrderFile(get(file_));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ((*list)[0].number, 3);  // in list order: № 3, then № 12
    // By its own №, not its place: № 3 is the first order.
    ASSERT_EQ(run({"print-order", file_, "--number", "3", "-o", out}), 0) << err_.str();
    EXPECT_EQ(get(out), orders::OrderPrintBytes((*list)[0], print::PrintSettings{}, orders::OrderForm::Today));
    // There is an order in place 2 but none numbered 2, so --number must not fall back to the
    // place.
    EXPECT_EQ(run({"print-order", file_, "--number", "2", "-o", out}), 1);
    EXPECT_EQ(err_.str(), "paytool: в списке нет поручения № 2\n");
    EXPECT_EQ(run({"print-order", file_, "--marked", "-o", out}), 1);
    EXPECT_EQ(err_.str(), "paytool: в списке нет отмеченных поручений\n");

    // Both marked: in list order, each with its copies, as two single prints.
    std::vector<std::unique_ptr<orders::PaymentOrder>> marked;
    // The list takes its orders as owned pointers, so each one is copied and the copy marked.
    for (std::size_t i = 0; i < list->size(); ++i) {
        marked.push_back(std::make_unique<orders::PaymentOrder>((*list)[i]));
        marked.back()->marked = true;
    }
    // Puts the marked copies in and hands the list its own other settings back, so that nothing
    // but the marks changes.
    list->restore(std::move(marked), list->capacity(), list->growth(), list->duplicates(), list->sortKey(),
                  list->nextNumber());
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << orders::OrderFileImage(*list);
    ASSERT_EQ(run({"print-order", file_, "--marked", "--copies", "2", "-o", out}), 0) << err_.str();
    print::PrintSettings two;
    two.copies = 2;
    // The copies of one order stay together: № 3, № 3, № 12, № 12, and not the pair printed twice.
    EXPECT_EQ(get(out), orders::OrderPrintBytes((*list)[0], two, orders::OrderForm::Today) +
                            orders::OrderPrintBytes((*list)[1], two, orders::OrderForm::Today));
    // One way of choosing at a time.
    EXPECT_EQ(run({"print-order", file_, "1", "--marked", "-o", out}), 2);
    EXPECT_EQ(run({"print-order", file_, "--number", "3", "--marked", "-o", out}), 2);
    EXPECT_EQ(run({"print-order", file_, "--number", "x", "-o", out}), 2);
}

TEST_F(OrdersPaytool, WordsAsTheEditorShowsThem) {
    // Comma and point are both taken as the decimal mark. Word endings follow the number: 21 сом,
    // 1234 сома, 42 тыйына, 50 тыйын. Below one сом only the тыйын are given. A negative amount
    // gives an empty line and one too large a fixed phrase, both still with exit 0.
    struct Case {
        const char* amount;
        const char* line;
    } cases[] = {
        {"1234,5", "Одна тысяча двести тридцать четыре сома 50 тыйын\n"},
        {"1234.5", "Одна тысяча двести тридцать четыре сома 50 тыйын\n"},
        {"21", "Двадцать один сом\n"},
        {"0.42", "42 тыйына\n"},
        {"-5", "\n"},
        {"2147483647", "Очень много...\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run({"words", c.amount}), 0) << c.amount;
        EXPECT_EQ(out_.str(), c.line) << c.amount;
    }
}

TEST_F(OrdersPaytool, ExitStatusAndMessages) {
    std::string missing = (dir_ / "NONE.PLA").string();
    EXPECT_EQ(run({"orders", missing}), 1);
    // A missing file gives two messages, the reason and then the failed load, each with the
    // program's prefix. A file that is there but is no list gives only the second.
    EXPECT_EQ(err_.str(), "paytool: Заданный Вами файл " + missing +
                              " не найден,\n"
                              "paytool: Ошибка загрузки файла " +
                              missing + ".\n");
    // Reading a list must not create it.
    EXPECT_FALSE(fs::exists(missing));

    std::string junk = (dir_ / "JUNK.PLA").string();
    std::ofstream(junk) << "not a list file at all, but long enough for a signature";
    EXPECT_EQ(run({"orders", junk}), 1);
    EXPECT_EQ(err_.str(), "paytool: Ошибка загрузки файла " + junk + ".\n");
    EXPECT_EQ(run({"print-order", dir_.string(), "1", "-o", (dir_ / "o").string()}), 1);
    // Opening a FIFO for reading normally waits for a writer. There is none here, so a command
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "FIFO.PLA").c_str(), 0600), 0);
    EXPECT_EQ(run({"orders", (dir_ / "FIFO.PLA").string()}), 1);  // refused, not waited on
    EXPECT_FALSE(fs::exists(dir_ / "o"));

    std::string out = (dir_ / "out.prn").string();
    // Places run from 1 to the number of orders, so both 0 and 3 are refused for a list of two.
    // The words cases cover trailing letters, two decimal marks and a number out of range.
    const std::vector<std::vector<std::string>> wrong = {
        {"orders"},
        {"orders", file_, "--html"},
        {"orders", file_, file_},
        {"print-order", file_, "1"},
        {"print-order", file_, "-o", out},
        {"print-order", file_, "0", "-o", out},
        {"print-order", file_, "3", "-o", out},  // the list has two
        {"print-order", file_, "x", "-o", out},
        {"print-order", file_, "1", "--copies", "256", "-o", out},
        {"print-order", file_, "1", "--copies"},
        {"print-order", file_, "1", "-o", file_},  // would overwrite the list
        {"words"},
        {"words", "12a"},
        {"words", "1,2,3"},
        {"words", "1e40"},
        {"words", "1", "2"},
    };
    for (const auto& args : wrong) {
        EXPECT_EQ(run(args), 2) << args.size() << " " << args.back();
        EXPECT_NE(err_.str().find("Справка: paytool --help"), std::string::npos);
    }
    // None of the refused print commands may have created its output.
    EXPECT_FALSE(fs::exists(out));
    // One of the lines above names the list as its own output; it must still be readable.
    EXPECT_NE(orders::ParseOrderFile(get(file_)), nullptr);

    EXPECT_TRUE(paytool::IsOrdersCommand("orders"));
    EXPECT_TRUE(paytool::IsOrdersCommand("print-order"));
    EXPECT_TRUE(paytool::IsOrdersCommand("words"));
    EXPECT_FALSE(paytool::IsOrdersCommand("employees"));
}

}  // namespace

namespace {

// The same commands through the built paytool, when it is there: its exit status and output
// are what a shell sees.
struct ProgramRun {
    // Stays -1 when there is no exit status to report: the program was not found, could not be
    // started or did not end by itself.
    int status = -1;
    std::string out;
};

// Finds the program under DESK_BINARY_DIR and runs it through the shell, which splits the
// arguments. Only standard output is collected, as stderr is discarded.
ProgramRun RunPaytool(const std::string& arguments) {
    const char* dir = std::getenv("DESK_BINARY_DIR");
    std::string binary = dir ? std::string(dir) + "/tools/paytool/paytool" : std::string();
    ProgramRun r;
    if (binary.empty() || !fs::exists(binary)) return r;
    FILE* p = ::popen((binary + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reads up to the end of the output before pclose, so that a long output cannot leave the
    // program waiting on a full pipe.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int raw = ::pclose(p);
    // pclose returns a wait status, not the exit code, so the code has to be taken out of it
    // before it can be compared with 1 or 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(OrdersPaytoolBinary, OrdersCommandsThroughTheProgram) {
    ProgramRun probe = RunPaytool("words 1234,5");
    // A negative status means no program to test, which is a skip and not a failure.
    if (probe.status < 0) GTEST_SKIP() << "paytool is not built";
    EXPECT_EQ(probe.status, 0);
    EXPECT_EQ(probe.out, "Одна тысяча двести тридцать четыре сома 50 тыйын\n");
    EXPECT_EQ(RunPaytool("orders /nonexistent/LIST.PLA").status, 1);
    EXPECT_EQ(RunPaytool("words").status, 2);
    // No output is named, and that is reported as 2 although the list is missing as well: the
    // command line is checked before the file is opened. The two exchange calls show the same, 1
    // with an output and 2 without.
    EXPECT_EQ(RunPaytool("print-order /nonexistent/LIST.PLA 1").status, 2);
    EXPECT_EQ(RunPaytool("exchange /nonexistent/LIST.PLA -o /nonexistent/BANK.TXT").status, 1);
    EXPECT_EQ(RunPaytool("exchange /nonexistent/LIST.PLA").status, 2);
}

}  // namespace

// A list whose requisites block an old program left stale: the orders are listed, the requisites
// are not, and stderr says why.
TEST_F(OrdersPaytool, AStaleRequisitesBlockIsIgnoredAloud) {
    std::string image = get(file_);
    auto list = orders::ParseOrderFile(image);
    ASSERT_NE(list, nullptr);
    // Without requisites at the start, their absence from the listing would prove nothing.
    ASSERT_TRUE((*list)[0].hasRequisites());
    // As an old writer would leave it: a mark toggled in the orders, the block behind untouched.
    image[40] = static_cast<char>(image[40] ^ 1);
    // One flipped bit is enough: the orders still load, but the block no longer matches them.
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << image;
    ASSERT_EQ(run({"orders", file_}), 0) << err_.str();
    // The list is still served with exit 0. The short number is also the tail of the long account,
    // so the next check shows the old field only because this one has ruled the long account out.
    EXPECT_EQ(out_.str().find("1270010127004518"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("127004518"), std::string::npos) << out_.str();  // the old field stays
    EXPECT_NE(err_.str().find("нужно ввести заново"), std::string::npos) << err_.str();
}
