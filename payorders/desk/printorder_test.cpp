// Printing an order: the bytes that reach the printer, the desk answering keys meanwhile, and
// closing the progress window to stop.
#include "payorders/desk/payordersdesk_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "core/cp866.h"
#include "desk/previewcapture.h"
#include "desk/printmodedialog.h"
#include "payorders/data/printjob.h"
#include "payorders/desk/commands.h"
#include "payorders/desk/printorder.h"
#include "platform/controls/progressbar.h"
#include "platform/terminal/rescue.h"
#include "platform/views/desktop.h"
#include "platform/views/msgbox.h"
#include "print/filedestination.h"
#include "print/printerstate.h"

namespace orders::testing {
namespace {

struct PrintTest : DeskFixture {
    PrintTest() {
        const std::string out = path("out.prn").string();
        desk::SetPrinterFactory([out] { return std::make_unique<print::FileDestination>(out); });
        desk::DeskPrintSettings() = print::PrintSettings{};
        orders::PaymentOrder o = SampleOrder(5, 1234.5, "ООО \"Альфа\""_cp.data());
        o.purpose = "Оплата по счету N 12"_cp;
        order = o;
        WriteList(path("P.PLA"), {o, SampleOrder(6, 10)});
        window = open("P.PLA");
    }
    ~PrintTest() override { desk::SetPrinterFactory({}); }

    desk::PrintProgressWindow* progress() const {
        return dynamic_cast<desk::PrintProgressWindow*>(
            app.desktop->firstThat([](ui::View* v) { return dynamic_cast<desk::PrintProgressWindow*>(v) != nullptr; }));
    }
    // The print command with the print-mode dialog answered by its start button.
    void startPrint() {
        driver.thenType("Enter");
        app.putEvent(ui::Event::command(cmPrintOrder));
        driver.runUntilIdle();
    }
    // Idle steps until the progress window is gone; false when it stays.
    bool printToEnd() {
        for (int i = 0; i < 2000 && progress(); ++i) driver.runUntilIdle();
        return !progress();
    }
    std::string printed() const {
        std::ifstream f(path("out.prn"), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    orders::PaymentOrder order;
    OrderListWindow* window = nullptr;
};

TEST_F(PrintTest, AnOrderTheFormCannotCarryIsNamedAndNothingPrints) {
    // Orders a list file may hold but no editor stores: each would print wrong.
    orders::PaymentOrder noAmount = SampleOrder(7, 0), tooMuch = SampleOrder(8, 20000000),
                         twoDigitYear = SampleOrder(9, 5);
    twoDigitYear.date = core::MakeDate(31, 1, 26);
    orders::PaymentOrder longPurpose = SampleOrder(10, 5);
    longPurpose.purpose = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7";
    const std::pair<orders::PaymentOrder, const char*> cases[] = {{noAmount, "Поручение N° 7:"},
                                                                  {tooMuch, "Поручение N° 8:"},
                                                                  {twoDigitYear, "Поручение N° 9:"},
                                                                  {longPurpose, "Поручение N° 10:"}};
    for (const auto& [o, says] : cases) {
        WriteList(path("BAD.PLA"), {o});
        OrderListWindow* w = open("BAD.PLA");
        ASSERT_NE(w, nullptr);
        std::string seen;
        driver.then([&] {
            seen = backend.text();
            backend.pushScript("Enter");
        });
        app.putEvent(ui::Event::command(cmPrintOrder));
        driver.runUntilIdle();
        EXPECT_NE(seen.find(says), std::string::npos) << seen;
        EXPECT_EQ(seen.find("Печать платежных поручений"), std::string::npos);
        EXPECT_EQ(progress(), nullptr);
        EXPECT_EQ(printed(), "");
        w->close();
        driver.runUntilIdle();
    }
}

TEST_F(PrintTest, TheFileGetsTheOrdersJobWhileTheDeskAnswersKeys) {
    ASSERT_NE(window, nullptr);
    startPrint();
    ASSERT_NE(progress(), nullptr);
    EXPECT_TRUE(shows("Пeчать..."));
    EXPECT_TRUE(shows("Принтер:"));
    driver.runUntilIdle();
    driver.runUntilIdle();
    // A key for the list is handled at once, the print going on.
    keys("Down");
    EXPECT_EQ(window->listView()->focused, 1);
    ASSERT_NE(progress(), nullptr);
    EXPECT_TRUE(progress()->printing());
    // The order printed is the one the command was given for, even when it leaves the list.
    const_cast<orders::OrderList*>(window->list())->remove(0);
    window->listView()->setRange(1);
    ASSERT_TRUE(printToEnd());
    EXPECT_TRUE(printed() == orders::OrderPrintBytes(order, print::PrintSettings{}));
}

TEST_F(PrintTest, ClosingTheProgressWindowStopsTheOutput) {
    startPrint();
    for (int i = 0; i < 20; ++i) driver.runUntilIdle();
    ASSERT_NE(progress(), nullptr);
    const int shown = progress()->bar()->value();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 100);
    // Not one more string once the window is closed: it is gone, and its task with it, before
    // the loop idles again.
    progress()->close();
    const std::string cut = printed();
    driver.runUntilIdle();
    EXPECT_EQ(progress(), nullptr);
    for (int i = 0; i < 50; ++i) driver.runUntilIdle();
    EXPECT_EQ(printed().size(), cut.size());
    const std::string whole = orders::OrderPrintBytes(order, print::PrintSettings{});
    EXPECT_LT(cut.size(), whole.size());
    EXPECT_EQ(whole.compare(0, cut.size(), cut), 0);
}

TEST_F(PrintTest, ThePrintModesOpenWithTheDesksSettings) {
    desk::DeskPrintSettings().indent = 12;
    desk::PrintModeRecord record{};
    record.option = 7;
    const print::PrintSettings& shown = record.settings;
    std::string screen;
    driver.then([&] {
        if (auto* d = dynamic_cast<ui::Dialog*>(app.desktop->current())) {
            ASSERT_EQ(d->dataSize(), sizeof(desk::PrintModeRecord));
            d->getData(&record);
        }
        screen = backend.text();
        backend.pushScript("Esc");
    });
    app.putEvent(ui::Event::command(cmPrintOrder));
    driver.runUntilIdle();
    print::PrintSettings expected;
    expected.indent = 12;
    EXPECT_EQ(shown, expected);
    EXPECT_NE(screen.find("Печать платежных поручений"), std::string::npos);
    EXPECT_NE(screen.find("Рабочее"), std::string::npos);
    EXPECT_NE(screen.find("Начать"), std::string::npos);
    // A list of the old layout starts with the 1993 form.
    EXPECT_NE(screen.find("[ ] Бланк нынешний (иначе 1993 года)"), std::string::npos) << screen;
    EXPECT_EQ(record.option, 0);
    EXPECT_EQ(progress(), nullptr);
}

// A list with today's requisites starts with today's form; on the 1993 form an order whose
// 16-digit account has no old field beside it is refused after the dialog, named with the field,
// and nothing prints, not even in the preview.
TEST_F(PrintTest, TodaysFormForAListWithTodaysRequisitesAndThe1993FormRefusesThem) {
    orders::PaymentOrder o = SampleOrder(11, 5);
    o.recipient.account = "1270010127900012";
    o.recipient.accountNo = 0;
    WriteList(path("NEW.PLA"), {o});
    ASSERT_NE(open("NEW.PLA"), nullptr);
    std::string dialog, refusal;
    // Off with the form's box (from "&Начать": "Сброс", "&Запомнить", then the box), a look,
    // then "&Начать".
    driver.then([&] {
        dialog = backend.text();
        backend.pushScript("Tab Tab Tab Space Alt+G");
    });
    driver.then([&] {
        refusal = backend.text();
        backend.pushScript("Enter Alt+Y");
    });
    driver.then([&] { backend.pushScript("Enter"); });
    desk::PreviewCapture preview(path("").string());
    app.putEvent(ui::Event::command(cmPrintOrder));
    driver.runUntilIdle();
    EXPECT_NE(dialog.find("[X] Бланк нынешний (иначе 1993 года)"), std::string::npos) << dialog;
    EXPECT_NE(refusal.find("Поручение N° 11:"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("В поле Счет получателя больше цифр,"), std::string::npos) << refusal;
    EXPECT_TRUE(preview.shown.empty());
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(printed(), "");

    // Today's form, as the dialog starts: the order with every digit.
    startPrint();
    ASSERT_TRUE(printToEnd());
    EXPECT_EQ(printed(), orders::OrderPrintBytes(o, print::PrintSettings{}, orders::OrderForm::Today));
    EXPECT_NE(printed().find("1270010127900012"), std::string::npos);
}

TEST_F(PrintTest, PreviewInThePrintModesShowsTheFocusedOrdersForm) {
    desk::PreviewCapture preview(path("").string());
    const std::vector<std::string>& shown = preview.shown;
    // Two copies in the dialog, a look, then "Сброс": nothing printed, no setting kept.
    driver.thenType("Alt+R \"2\" Alt+G").thenType("Esc");
    app.putEvent(ui::Event::command(cmPrintOrder));
    driver.runUntilIdle();
    ASSERT_EQ(shown.size(), 1u);
    std::ifstream in(shown[0], std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(pdf.starts_with("%PDF-"));
    // A page a copy, as the settings in the dialog would print.
    std::size_t pages = 0;
    for (std::size_t at = 0; (at = pdf.find("/Type /Page ", at)) != std::string::npos; ++at) ++pages;
    EXPECT_EQ(pages, 2u) << shown[0];
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(desk::DeskPrintSettings(), print::PrintSettings{});
    EXPECT_EQ(printed().size(), 0u);
}

TEST_F(PrintTest, CancellingThePrintModesPrintsNothingAndCopiesZeroOnlyOpensTheWindow) {
    driver.thenType("Esc");
    app.putEvent(ui::Event::command(cmPrintOrder));
    driver.runUntilIdle();
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(desk::DeskPrintSettings(), print::PrintSettings{});

    // Copies: the first field after the clusters (from "&Начать": "Сброс", "&Запомнить", the
    // form, the qualities, the modes); the text is selected, so typing replaces it.
    driver.thenType("Tab Tab Tab Tab Tab Tab \"0\" Enter");
    app.putEvent(ui::Event::command(cmPrintOrder));
    driver.runUntilIdle();
    EXPECT_EQ(desk::DeskPrintSettings().copies, 0);
    ASSERT_TRUE(printToEnd());
    EXPECT_EQ(printed().size(), 0u);
}

TEST_F(PrintTest, FramesAndCapitalsChosenInTheDialogPrintAsLabelled) {
    // From "&Начать": "Сброс", "&Запомнить", the form, the qualities, the modes; frames off,
    // capitals on.
    driver.thenType("Tab Tab Tab Tab Tab Space Down Down Space Enter");
    app.putEvent(ui::Event::command(cmPrintOrder));
    driver.runUntilIdle();
    ASSERT_EQ(desk::DeskPrintSettings().modes, print::kModeCapitals);
    ASSERT_TRUE(printToEnd());
    const std::string out = printed();
    print::PrintSettings chosen;
    chosen.modes = print::kModeCapitals;
    EXPECT_TRUE(out == orders::OrderPrintBytes(order, chosen));
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](char c) { return uint8_t(c) >= 0xB3 && uint8_t(c) <= 0xDA; }),
              0);
    EXPECT_NE(out.find("ПЛАТЕЛЬЩИК:"_cp), std::string::npos);
    EXPECT_NE(out.find("ООО \"АЛЬФА\""_cp), std::string::npos);
}

TEST_F(PrintTest, PrintingTheMarkedOrdersGivesTheirFormsInListOrderAsSinglePrintsWould) {
    WriteList(path("M.PLA"), {SampleOrder(1, 10, "Альфа"_cp.data()), SampleOrder(2, 20, "Бета"_cp.data()),
                              SampleOrder(3, 30, "Гамма"_cp.data()), SampleOrder(4, 40, "Дельта"_cp.data())});
    OrderListWindow* w = open("M.PLA");
    ASSERT_NE(w, nullptr);
    // None marked: said, nothing printed.
    std::string said;
    driver.then([&] {
        said = backend.text();
        backend.pushScript("Enter");
    });
    app.putEvent(ui::Event::command(cmPrintMarked));
    driver.runUntilIdle();
    EXPECT_NE(said.find("нет отмеченных поручений"), std::string::npos);
    EXPECT_EQ(progress(), nullptr);

    keys("Space Down Down Space Down Space Home");  // 1, 3 and 4
    desk::DeskPrintSettings().copies = 2;
    driver.thenType("Enter");
    app.putEvent(ui::Event::command(cmPrintMarked));
    driver.runUntilIdle();
    ASSERT_NE(progress(), nullptr);
    ASSERT_TRUE(printToEnd());
    const std::string marked = printed();

    // The same three printed one by one with the print command.
    std::filesystem::remove(path("out.prn"));
    for (const char* move : {"Home", "Down Down", "Down"}) {
        keys(move);
        startPrint();
        ASSERT_TRUE(printToEnd()) << move;
    }
    EXPECT_TRUE(marked == printed());
    std::vector<orders::PaymentOrder> three;
    for (std::size_t i : {0u, 2u, 3u}) three.push_back((*w->list())[i]);
    EXPECT_TRUE(marked == orders::OrderPrintBytes(three, desk::DeskPrintSettings()));
    EXPECT_EQ(std::count(marked.begin(), marked.end(), '\x0C'), 6);
}

// Takes every byte but one, which it refuses once, reporting the I/O error until the next byte.
class RefusesOneByte : public print::PrintDestination {
public:
    RefusesOneByte(std::string& out, std::size_t refused) : out_(out), refused_(refused) {}
    bool Put(uint8_t b) override {
        failed_ = puts_++ == refused_;
        if (!failed_) out_ += static_cast<char>(b);
        return !failed_;
    }
    uint8_t Status() override {
        return failed_ ? print::kStatusIoError : print::kStatusNotBusy | print::kStatusSelected;
    }

private:
    std::string& out_;
    std::size_t refused_;
    std::size_t puts_ = 0;
    bool failed_ = false;
};

TEST_F(PrintTest, AStringThePrinterRefusesDoesNotEndTheJob) {
    std::string out;
    desk::SetPrinterFactory([&out] { return std::make_unique<RefusesOneByte>(out, 1); });
    bool asked = false;
    driver.thenType("Enter").then([&] {
        asked = shows("Принтер неготов") && shows("Продолжать ?");
        backend.pushScript("Tab Enter");  // "&Нет": do not send it again
    });
    app.putEvent(ui::Event::command(cmPrintOrder));
    driver.runUntilIdle();
    ASSERT_TRUE(printToEnd());
    EXPECT_TRUE(asked);
    // The reset lost its second byte; everything after it went out.
    std::string expected = orders::OrderPrintBytes(order, print::PrintSettings{});
    expected.erase(1, 1);
    EXPECT_TRUE(out == expected);
}

TEST_F(PrintTest, ThePrintOutlivesItsListWindowAndEndsWithTheDesk) {
    startPrint();
    driver.runUntilIdle();
    keys("Alt+F3");  // the list window, which has the focus
    EXPECT_EQ(active(), nullptr);
    ASSERT_TRUE(printToEnd());
    EXPECT_TRUE(printed() == orders::OrderPrintBytes(order, print::PrintSettings{}));

    // A print still running when the desk ends goes with it.
    ASSERT_NE(open("P.PLA"), nullptr);
    startPrint();
    driver.runUntilIdle();
    ASSERT_NE(progress(), nullptr);
    keys("Alt+X");
    EXPECT_TRUE(driver.quit());
}

TEST_F(PrintTest, CancelInTheRetryQuestionEndsTheJob) {
    std::string out;
    desk::SetPrinterFactory([&out] { return std::make_unique<RefusesOneByte>(out, 40); });
    driver.thenType("Enter").thenType("Esc");
    app.putEvent(ui::Event::command(cmPrintOrder));
    driver.runUntilIdle();
    for (int i = 0; i < 20; ++i) driver.runUntilIdle();
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(out.size(), 40u);
    EXPECT_EQ(driver.stepsLeft(), 0u);
}

TEST_F(PrintTest, TwoCopiesPrintTheFormTwice) {
    desk::DeskPrintSettings().copies = 2;
    startPrint();
    ASSERT_TRUE(printToEnd());
    print::PrintSettings two;
    two.copies = 2;
    EXPECT_TRUE(printed() == orders::OrderPrintBytes(order, two));
    print::PrintSettings one;
    EXPECT_EQ(printed().size(), 2 * orders::OrderPrintBytes(order, one).size());
}

}  // namespace
}  // namespace orders::testing

namespace orders::testing {
namespace {

// The progress window moved with Ctrl+F5 as its print ends: the print takes it off the desktop
// in the middle of the move, which ends there; the desk answers the next key, and a hang-up
// after it still writes the rescue copy.
TEST_F(PrintTest, AMoveOfTheProgressWindowEndsWhenItsPrintEndsAndTheDeskGoesOn) {
    ASSERT_NE(window, nullptr);
    pid_t desk = ::fork();
    ASSERT_GE(desk, 0);
    if (desk == 0) {
        startPrint();
        if (!progress()) ::_exit(3);
        progress()->select();
        // The move waits for keys; none come until the print has ended.
        int waited = 0;
        std::function<void()> wait = [&] {
            if (progress() && ++waited < 100000) driver.then(wait);
        };
        driver.then(wait);
        keys("Ctrl+F5");
        if (progress()) ::_exit(4);
        if (printed() != orders::OrderPrintBytes(order, print::PrintSettings{})) ::_exit(5);
        keys("Down");
        if (window->listView()->focused != 1) ::_exit(6);
        // A change the rescue must keep.
        window->list()->remove(1);
        window->listView()->setRange(1);
        window->updateCommands();
        term::RescueSignals rescue;
        driver.then([] { ::kill(::getpid(), SIGHUP); });
        driver.then([] { ::_exit(7); });  // the loop went on after the hang-up
        ui::MessageBox("Ждём", ui::mfInformation | ui::mfOKButton);
        ::_exit(8);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(desk, &status, 0), desk);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    std::ifstream in(path("P.PLA.save"), std::ios::binary);
    auto copy = orders::ParseOrderFile(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), 1u);
}

}  // namespace
}  // namespace orders::testing
