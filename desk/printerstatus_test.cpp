// The printer status line and the retry question on the headless screen.
#include "desk/printerstatus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/cp866.h"
#include "desk/printertexts.h"
#include "platform/controls/platformcontrols_test_support.h"
#include "print/printerstate.h"

namespace desk {

using namespace ui;

namespace {

// A printer whose status the test sets, and which refuses a given number of bytes (reporting
// `refusedStatus` after each of them).
class FakePrinter : public print::PrintDestination {
public:
    std::string sent;
    uint8_t status = print::kStatusNotBusy | print::kStatusSelected;
    uint8_t refusedStatus = print::kStatusNoPaper | print::kStatusIoError;
    int refuse = 0;

    bool Put(uint8_t byte) override {
        if (refuse > 0) {
            --refuse;
            status = refusedStatus;
            return false;
        }
        status = print::kStatusNotBusy | print::kStatusSelected;
        sent.push_back(static_cast<char>(byte));
        return true;
    }
    uint8_t Status() override { return status; }
};

struct PrintUiStatusLine : ControlsFixture {
    FakePrinter* fake = nullptr;
    PrinterStatusView* view = nullptr;
    Dialog* dialog = nullptr;
    void SetUp() override {
        dialog = openDialog(Rect(0, 0, 30, 8), "Пeчать..."_cp);
        auto d = std::make_unique<FakePrinter>();
        fake = d.get();
        view = new PrinterStatusView(Rect(4, 2, 26, 3), std::move(d));
        dialog->insert(view);
        driver.runUntilIdle();
    }
    std::string shown() const { return cells(view->makeGlobal({0, 0}), view->size.x); }
    static std::string line(std::string_view text) {
        std::string s = " " + std::string(text);
        s.resize(22, ' ');
        return s;
    }
};

}  // namespace

TEST_F(PrintUiStatusLine, ShowsTheStateReadAtEveryDraw) {
    struct Case {
        uint8_t status;
        std::string_view text;
    };
    const Case cases[] = {
        {0x90, "  Готов"_cp},    {0x60, " Выключен"_cp},  // switched off wins over out of paper
        {0x81, " Таймаут"_cp},                            // time-out wins over not busy
        {0x28, "Нет бумаги"_cp}, {0x10, " Неготов"_cp},
    };
    for (const Case& c : cases) {
        fake->status = c.status;
        dialog->redraw();
        driver.runUntilIdle();
        EXPECT_EQ(shown(), line(c.text)) << int(c.status);
        EXPECT_EQ(view->shownState(), print::PrinterStateOf(c.status));
    }
    // The whole line in the window's first colour.
    const Point at = view->makeGlobal({0, 0});
    for (int x = 0; x < view->size.x; ++x) EXPECT_EQ(backend.attr(at.x + x, at.y), 0x70) << x;
}

TEST_F(PrintUiStatusLine, PrintingRedrawsTheLineWhenTheStateChanged) {
    fake->status = print::kStatusOff | print::kStatusIoError;
    dialog->redraw();
    driver.runUntilIdle();
    EXPECT_EQ(shown(), line(" Выключен"_cp));
    // The printer came on: the next byte shows it without anyone asking for a redraw.
    EXPECT_TRUE(view->PrintStr("AB"));
    driver.runUntilIdle();
    EXPECT_EQ(shown(), line("  Готов"_cp));
    EXPECT_EQ(fake->sent, "AB");
    EXPECT_TRUE(view->PrintStr(""));
    EXPECT_EQ(fake->sent, "AB");

    // A view on a printer the caller keeps shows and prints the same way.
    auto own = std::make_unique<FakePrinter>();
    FakePrinter* second = own.get();
    print::Printer kept(std::move(own));
    auto* other = new PrinterStatusView(Rect(4, 4, 26, 5), kept);
    dialog->insert(other);
    driver.runUntilIdle();
    EXPECT_EQ(cells(other->makeGlobal({0, 0}), 22), line("  Готов"_cp));
    second->refuse = 1;
    second->refusedStatus = print::kStatusOff | print::kStatusIoError;
    EXPECT_FALSE(other->PrintChar('C'));  // no question given: the answer is no
    driver.runUntilIdle();
    EXPECT_EQ(cells(other->makeGlobal({0, 0}), 22), line(" Выключен"_cp));
    dialog->destroy(other);
}

TEST_F(PrintUiStatusLine, RetryQuestionShowsTheStateAndOnlyYesSendsAgain) {
    struct Case {
        const char* answers;  // one script per question
        int refused;
        bool printed;
        int questions;
    };
    // "&Да" is the first button and focused; Д lies on the key L.
    const Case cases[] = {
        {"Enter|l|Enter", 3, true, 3},   // as many times as the user wants
        {"Right Enter", 1, false, 1},    // "&Нет"
        {"Tab Tab Enter", 1, false, 1},  // "Сброс"
        {"Esc", 1, false, 1},
    };
    for (const Case& c : cases) {
        fake->sent.clear();
        fake->refuse = c.refused;
        int asked = 0;
        std::string script = c.answers;
        for (std::size_t from = 0;;) {
            const std::size_t bar = script.find('|', from);
            const std::string answer = script.substr(from, bar - from);
            driver.then([&, answer] {
                ++asked;
                int x, y;
                ASSERT_TRUE(backend.find("Ошибка", x, y));
                const int top = y;
                ASSERT_TRUE(backend.find("Нет бумаги на принтере,", x, y));
                EXPECT_EQ(y, top + 2);
                EXPECT_EQ(backend.attr(x, y), 0x7E);  // highlighted
                ASSERT_TRUE(backend.find("Продолжать ?", x, y));
                EXPECT_EQ(y, top + 4);
                EXPECT_TRUE(backend.contains("Да"));
                EXPECT_TRUE(backend.contains("Нет "));
                EXPECT_TRUE(backend.contains("Сброс"));
                // The status line under the box already shows why.
                EXPECT_EQ(shown(), line("Нет бумаги"_cp));
                backend.pushScript(answer);
            });
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        EXPECT_EQ(view->PrintStr("xy"), c.printed) << c.answers;
        EXPECT_EQ(asked, c.questions) << c.answers;
        EXPECT_FALSE(driver.starved()) << c.answers;
        EXPECT_EQ(fake->sent, c.printed ? "xy" : "") << c.answers;  // nothing after a refusal
        fake->refuse = 0;
    }
}

TEST_F(PrintUiStatusLine, EachStateAsksItsOwnMessage) {
    struct Case {
        uint8_t status;
        std::string_view message;
    };
    const Case cases[] = {
        {print::kStatusTimeOut | print::kStatusIoError, "Таймуат при печати"_cp},
        {print::kStatusNoPaper | print::kStatusIoError, "Нет бумаги на принтере"_cp},
        {print::kStatusOff | print::kStatusIoError, "Принтер выключен"_cp},
        {print::kStatusIoError, "Принтер неготов"_cp},
    };
    for (const Case& c : cases) {
        fake->refuse = 1;
        fake->refusedStatus = c.status;
        print::PrinterTrouble asked{print::kPrinterReady, "-"};
        view->setQuestion([&](const print::PrinterTrouble& trouble) {
            asked = trouble;
            return false;
        });
        EXPECT_FALSE(view->PrintChar('z'));
        EXPECT_EQ(asked, (print::PrinterTrouble{print::PrinterStateOf(c.status), {}}));
        EXPECT_NE(PrinterRetryText(asked).find(c.message), std::string::npos);
    }
}

TEST_F(PrintUiStatusLine, PortsReachTheDestinationsOfTheEnvironment) {
    // A port other than the first has no printer: switched off, and the question says so.
    auto* none = new PrinterStatusView(Rect(4, 4, 26, 5), 1);
    dialog->insert(none);
    driver.runUntilIdle();
    EXPECT_EQ(cells(none->makeGlobal({0, 0}), 22), line(" Выключен"_cp));
    print::PrinterTrouble asked{print::kPrinterReady, "-"};
    none->setQuestion([&](const print::PrinterTrouble& trouble) {
        asked = trouble;
        return false;
    });
    EXPECT_FALSE(none->PrintChar('a'));
    EXPECT_EQ(asked, (print::PrinterTrouble{print::kPrinterOff, {}}));

    // The first port is the file PRINTER names: it receives exactly the bytes sent.
    const auto dir = std::filesystem::temp_directory_path() / ("printui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "out.prn").string();
    const char* saved = std::getenv("PRINTER");
    const std::string before = saved ? saved : "";
    ::setenv("PRINTER", path.c_str(), 1);
    auto* file = new PrinterStatusView(Rect(4, 5, 26, 6), 0);
    if (saved) ::setenv("PRINTER", before.c_str(), 1);
    else ::unsetenv("PRINTER");
    dialog->insert(file);
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    file->printer().BeginCopy();
    EXPECT_TRUE(file->PrintStr(all));
    EXPECT_TRUE(file->printer().EndCopy());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), all);
    std::filesystem::remove_all(dir);
}

TEST(PrintUiQuestionBox, WithoutAnApplicationNobodyIsAskedAndTheAnswerIsNo) {
    EXPECT_FALSE(MessageBoxPrinterQuestion()(print::PrinterTrouble{print::kPrinterOff, {}}));
}

}  // namespace desk
