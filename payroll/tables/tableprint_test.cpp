// Printing a table window's table: the bytes that reach the printer (a file here), copies, the
// cut at 255 columns, the progress window and the activity word, the desk answering keys while
// it prints, and the ends of a print: a refused dialog, a printer given up on, a second print,
// the database closed.
#include "payroll/tables/payrolltables_test_support.h"

#include "desk/previewcapture.h"
#include "desk/printprogress.h"
#include "payroll/data/computation.h"
#include "payroll/data/paydocuments.h"
#include "payroll/data/payrolldata_test_support.h"
#include "payroll/data/tablekinds.h"
#include "payroll/data/tableprintjob.h"
#include "payroll/tables/summarywindows.h"
#include "payroll/tables/tableprint.h"
#include "platform/controls/progressbar.h"
#include "print/filedestination.h"
#include "print/printerstate.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

// The payroll desk's job start with the default settings, as the printer gets it: reset, top
// margin 2, skip perforation 2, page length 56, left margin 6, NLQ off, slashed zero off, right
// margin 6 + 132, justify.
const std::string kJobStart = std::string(
                                  "\x1B"
                                  "@") +
                              "\x1B"
                              "c"
                              "\x02" +
                              "\x1B"
                              "N"
                              "\x02" +
                              "\x1B"
                              "C"
                              "\x38" +
                              "\x1B"
                              "l"
                              "\x06" +
                              "\x1B"
                              "x"
                              "0" +
                              "\x1B"
                              "~"
                              "0" +
                              "\x1B"
                              "Q"
                              "\x8A" +
                              "\x1B"
                              "a"
                              "\x01";

// The lines of a job's text up to each CR LF; what follows the last one is left in `rest`.
std::vector<std::string> CrlfLines(std::string_view s, std::string* rest = nullptr) {
    std::vector<std::string> out;
    for (std::size_t at; (at = s.find("\r\n")) != std::string_view::npos; s.remove_prefix(at + 2))
        out.emplace_back(s.substr(0, at));
    if (rest) *rest = std::string(s);
    return out;
}

// Takes the bytes up to one it refuses, and every try of it after: the printer stays in error.
class FailsFrom : public print::PrintDestination {
public:
    FailsFrom(std::string& out, std::size_t from) : out_(out), from_(from) {}
    bool Put(uint8_t b) override {
        if (out_.size() >= from_) return false;
        out_ += static_cast<char>(b);
        return true;
    }
    uint8_t Status() override {
        return out_.size() >= from_ ? print::kStatusIoError : print::kStatusNotBusy | print::kStatusSelected;
    }

private:
    std::string& out_;
    std::size_t from_;
};

struct TablePrintTest : TablesFixture {
    void SetUp() override {
        TablesFixture::SetUp();
        const std::string out = path("out.prn");
        desk::SetPrinterFactory([out] { return std::make_unique<print::FileDestination>(out); });
        desk::DeskPrintSettings() = print::PrintSettings{};
        TableTitleEverySheet() = true;
    }
    void TearDown() override {
        desk::SetPrinterFactory({});
        TablesFixture::TearDown();
    }

    desk::PrintProgressWindow* progress() const {
        return dynamic_cast<desk::PrintProgressWindow*>(app->desktop->firstThat(
            [](ui::View* v) { return dynamic_cast<desk::PrintProgressWindow*>(v) != nullptr; }));
    }
    // "Печ&ать" of the front window, the print modes started with "&Начать".
    void startPrint() {
        driver->thenType("Enter");
        app->putEvent(ui::Event::command(cmPrintTable));
        driver->runUntilIdle();
    }
    // Idle steps until the progress window is gone; false when it stays. `seen` gets each value
    // the bar took.
    bool printToEnd(std::vector<int>* seen = nullptr) {
        for (int i = 0; i < 5000 && progress(); ++i) {
            if (seen && (seen->empty() || seen->back() != progress()->bar()->value()))
                seen->push_back(progress()->bar()->value());
            driver->runUntilIdle();
        }
        return !progress();
    }
    std::string printed() const {
        const auto bytes = payroll::test::ReadAll(path("out.prn"));
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(TablePrintTest, TheTimesheetOfThreeEmployeesWhileTheDeskAnswersKeys) {
    openDatabase({"Ivanov", "Petrov", "Sidorov"});
    auto* sheet = open<TimesheetWindow>();
    startPrint();
    desk::PrintProgressWindow* win = progress();
    ASSERT_NE(win, nullptr);
    // "Пeчать..." with a Latin e, the printer's state under its label, the word on row 0.
    EXPECT_EQ(win->title(), std::string("П"_cp) + "e" + std::string("чать..."_cp));
    EXPECT_EQ(win->size, (ui::Point{30, 8}));
    EXPECT_TRUE(viewRow(*win, 2).starts_with("│     Принтер ")) << viewRow(*win, 2);
    EXPECT_TRUE(viewRow(*win, 3).starts_with("│      Готов ")) << viewRow(*win, 3);
    EXPECT_EQ(db().activity, DatabaseView::acPrinting);
    EXPECT_NE(viewRow(db(), 0).find("Печать"), std::string::npos);
    // The table keeps the focus, and its keys are answered while the job goes on.
    driver->run("Down");
    EXPECT_EQ(sheet->listPane->focused, 1);
    ASSERT_NE(progress(), nullptr);
    EXPECT_TRUE(progress()->printing());
    ASSERT_TRUE(printToEnd());
    EXPECT_EQ(db().activity, DatabaseView::acNone);
    EXPECT_EQ(viewRow(db(), 0).find("Печать"), std::string::npos);

    const std::string out = printed();
    ASSERT_TRUE(out.starts_with(kJobStart));
    std::string rest;
    const auto lines = CrlfLines(std::string_view(out).substr(kJobStart.size()), &rest);
    EXPECT_TRUE(rest.empty());
    // The title; the pitch for 6 + 133 columns (133-158: elite) before the first table line;
    // H + 3 + 1 table lines of the table's width.
    ASSERT_EQ(lines.size(), 1u + 6 + 3 + 1);
    EXPECT_EQ(lines[0], "Табель"_cp);
    const std::string elite =
        "\x1B"
        "M";
    ASSERT_TRUE(lines[1].starts_with(elite + std::string("┌"_cp)));
    EXPECT_EQ(lines[1].size() - elite.size(), 133u);
    for (std::size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 133u) << i;
    EXPECT_TRUE(lines[7].starts_with("│Ivanov"_cp));
    EXPECT_TRUE(lines[10].starts_with("└"_cp));
}

TEST_F(TablePrintTest, TwoCopiesOneAfterAnotherWithTheBarTo100ThenTo50) {
    openDatabase({"Ivanov", "Petrov", "Sidorov"});
    open<TimesheetWindow>();
    desk::DeskPrintSettings().copies = 2;
    startPrint();
    std::vector<int> seen;
    ASSERT_TRUE(printToEnd(&seen));
    const std::string out = printed();
    const std::string copy = out.substr(0, out.size() / 2);
    EXPECT_EQ(out, copy + copy);
    EXPECT_TRUE(copy.starts_with(kJobStart));
    EXPECT_EQ(out.find('\x0C'), std::string::npos);  // no form feed
    // The bar: up to 100 in the first copy, then from 0 up to 50 in the second.
    const auto top = std::find(seen.begin(), seen.end(), 100);
    ASSERT_NE(top, seen.end());
    ASSERT_NE(top + 1, seen.end());
    EXPECT_EQ(*std::max_element(top + 1, seen.end()), 50);
    EXPECT_LT(*(top + 1), 50);
    EXPECT_EQ(seen.back(), 50);
}

// The results table is 262 columns wide: it prints in two strips of whole columns, each with
// the names on its left, and the closing "Остаток" is in the second, nothing cut.
TEST_F(TablePrintTest, ATableWiderThanTheLinePrintsInStrips) {
    openDatabase({"Ivanov"});
    open<ResultsWindow>();
    startPrint();
    ASSERT_TRUE(printToEnd());
    const std::string out = printed();
    ASSERT_TRUE(out.starts_with(kJobStart));
    const auto lines = CrlfLines(std::string_view(out).substr(kJobStart.size()));
    ASSERT_EQ(lines.size(), 1u + (6 + 1 + 1) + 1 + (6 + 1 + 1));
    EXPECT_EQ(lines[0], "Результаты"_cp);
    EXPECT_EQ(lines[9], "");
    for (std::size_t i : {7u, 16u}) EXPECT_TRUE(lines[i].starts_with("│Ivanov"_cp)) << i;
    EXPECT_NE(lines[11].find("║Остаток│"_cp), std::string::npos) << core::cp866::ToUtf8(lines[11]);
    for (std::size_t i = 3; i < 9; ++i) EXPECT_EQ(lines[i].size(), lines[2].size()) << i;
    EXPECT_LE(lines[2].size(), 255u);
}

// A salary of 1 234 567,89 is too wide for the 8 columns of "Оклад": on screen and on paper it
// shows as whole som, never cut to "1234567,"; the figure beside it that fits is as it was.
TEST_F(TablePrintTest, ASalaryTooWideForItsCellShowsWholeSomOnScreenAndOnPaper) {
    openDatabase({"Ivanov", "Petrov"});
    file().at(0)->setStoredReal(stored::rateNew, *core::Real6::from(123456.789L));
    file().at(1)->setStoredReal(stored::rateNew, *core::Real6::from(1234.5L));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(ComputeEmployee(*file().at(i)));
    ASSERT_EQ(core::FormatFixed(file().at(0)->resultReal(results::salary), 0, 2), "1234567.89");
    auto* w = open<ResultsWindow>();
    const GridView& g = *w->grid;
    EXPECT_NE(viewRow(g, g.headerRows).find("│ 1234568│"), std::string::npos) << viewRow(g, g.headerRows);
    EXPECT_NE(viewRow(g, g.headerRows + 1).find("│12345,00│"), std::string::npos) << viewRow(g, g.headerRows + 1);
    startPrint();
    ASSERT_TRUE(printToEnd());
    const auto lines = CrlfLines(std::string_view(printed()).substr(kJobStart.size()));
    ASSERT_EQ(lines.size(), 1u + (6 + 2 + 1) + 1 + (6 + 2 + 1));  // two strips
    EXPECT_NE(lines[7].find("│ 1234568│"_cp), std::string::npos) << core::cp866::ToUtf8(lines[7]);
    EXPECT_NE(lines[8].find("│12345,00│"_cp), std::string::npos) << core::cp866::ToUtf8(lines[8]);
    for (std::size_t i = 3; i < 10; ++i) EXPECT_EQ(lines[i].size(), lines[2].size()) << i;  // the width kept
}

TEST_F(TablePrintTest, CancellingTheDialogPrintsNothing) {
    openDatabase({"Ivanov"});
    open<TimesheetWindow>();
    uint8_t during = 0xFF;
    driver->then([&] {
        EXPECT_TRUE(backend->contains("Печать документов"));
        during = db().activity;
        backend->pushScript("Esc");
    });
    app->putEvent(ui::Event::command(cmPrintTable));
    driver->runUntilIdle();
    EXPECT_EQ(during, DatabaseView::acNone);
    EXPECT_EQ(db().activity, DatabaseView::acNone);
    EXPECT_EQ(progress(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path("out.prn")));
    EXPECT_EQ(desk::DeskPrintSettings(), print::PrintSettings{});
}

TEST_F(TablePrintTest, PreviewInThePrintModesShowsTheTableAndPrintsNothing) {
    openDatabase({"Ivanov"});
    open<SickLeaveWindow>();
    desk::PreviewCapture preview(path(""));
    // "&Просмотр" (П lies on G), then "Сброс".
    driver->thenType("Alt+G").thenType("Esc");
    app->putEvent(ui::Event::command(cmPrintTable));
    driver->runUntilIdle();
    ASSERT_EQ(preview.shown.size(), 1u);
    const auto pdf = payroll::test::ReadAll(preview.shown[0]);
    EXPECT_TRUE(std::string(pdf.begin(), pdf.end()).starts_with("%PDF-"));
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(db().activity, DatabaseView::acNone);
    EXPECT_FALSE(std::filesystem::exists(path("out.prn")));
}

TEST_F(TablePrintTest, WhatIsTypedIsPrintedAndEditsAfterTheStartAreNot) {
    openDatabase({"Ivanov"});
    auto* sheet = open<TimesheetWindow>();
    sheet->grid->focus();
    driver->run("Ctrl+Right \"21\"");
    startPrint();
    EXPECT_EQ(file().at(0)->storedByte(stored::calendarDays), 21);
    // Typed while it prints: the printout keeps the table as it was when the print began.
    driver->run("Ctrl+Del \"17\" Ctrl+Right");
    ASSERT_TRUE(printToEnd());
    EXPECT_EQ(file().at(0)->storedByte(stored::calendarDays), 17);
    const auto lines = CrlfLines(printed());
    ASSERT_EQ(lines.size(), 1u + 6 + 1 + 1);
    EXPECT_EQ(core::cp866::ToUtf8(lines[7].substr(22, 19)), "          0│    21│");
}

TEST_F(TablePrintTest, APrinterGivenUpOnEndsTheJobQuietly) {
    openDatabase({"Ivanov", "Petrov", "Sidorov"});
    open<TimesheetWindow>();
    std::string out;
    // Inside the second table line of the first of two copies.
    const std::size_t from = kJobStart.size() + "Табель\r\n"_cp.size() + 2 + 135 + 40;
    desk::SetPrinterFactory([&out, from] { return std::make_unique<FailsFrom>(out, from); });
    desk::DeskPrintSettings().copies = 2;
    bool asked = false;
    driver->thenType("Enter").then([&] {
        asked = backend->contains("Принтер неготов") && backend->contains("Продолжать ?");
        backend->pushScript("\"н\"");  // "&Нет"
    });
    app->putEvent(ui::Event::command(cmPrintTable));
    driver->runUntilIdle();
    ASSERT_TRUE(printToEnd());
    EXPECT_TRUE(asked);
    EXPECT_EQ(out.size(), from);
    EXPECT_EQ(driver->stepsLeft(), 0u);
    EXPECT_EQ(db().activity, DatabaseView::acNone);
    EXPECT_EQ(db().printWindow(), nullptr);
    for (int i = 0; i < 20; ++i) driver->runUntilIdle();
    EXPECT_EQ(out.size(), from);
}

TEST_F(TablePrintTest, OneTablePrintsAtATime) {
    openDatabase({"Ivanov"});
    open<TimesheetWindow>();
    startPrint();
    desk::PrintProgressWindow* first = progress();
    ASSERT_NE(first, nullptr);
    auto* fund = open<PayrollFundWindow>();
    answer("Идет печать другой таблицы", "Enter");
    app->putEvent(ui::Event::command(cmPrintTable));
    driver->runUntilIdle();
    EXPECT_EQ(db().printWindow(), first);
    // Its window closed, the first print is over: the word goes, and the next one prints.
    first->close();
    driver->runUntilIdle();
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(db().printWindow(), nullptr);
    EXPECT_EQ(db().activity, DatabaseView::acNone);
    const std::size_t cut = printed().size();
    fund->select();
    startPrint();
    ASSERT_TRUE(printToEnd());
    EXPECT_EQ(printed().find("Фонд заработной платы\r\n"_cp), cut + kJobStart.size());
}

TEST_F(TablePrintTest, ClosingTheDatabaseAsksThenEndsThePrint) {
    openDatabase({"Ivanov", "Petrov", "Sidorov"});
    open<SickLeaveWindow>();
    open<TimesheetWindow>();
    startPrint();
    ASSERT_NE(progress(), nullptr);
    const std::size_t whole =
        TablePrintBytes(TableView(TableKind::Timesheet, file(), 0), print::PrintSettings{}).size();
    // "&Нет": the database stays and so does the print.
    answer("Прервать печать?", "\"н\"");
    EXPECT_FALSE(db().valid(ui::cmClose));
    ASSERT_NE(progress(), nullptr);
    EXPECT_TRUE(progress()->printing());
    EXPECT_EQ(db().activity, DatabaseView::acPrinting);
    // "&Да", as when quitting: it ends with the database, sending nothing more.
    answer("Прервать печать?", "\"д\"");
    ASSERT_TRUE(db().valid(ui::cmQuit));
    const std::size_t sent = printed().size();
    DatabaseView::close();
    driver->runUntilIdle();
    EXPECT_EQ(progress(), nullptr);
    for (int i = 0; i < 20; ++i) driver->runUntilIdle();
    EXPECT_EQ(printed().size(), sent);
    EXPECT_LT(sent, whole);
    // With the print over, closing asks nothing about it.
    openDatabase({"Ivanov"});
    open<TimesheetWindow>();
    startPrint();
    ASSERT_TRUE(printToEnd());
    EXPECT_TRUE(db().valid(ui::cmClose));
}

}  // namespace

// The month's documents from the "База" menu and the results window: the same bytes as their
// jobs, behind the same progress window.
TEST_F(TablePrintTest, TheStatementAndAllSlipsFromTheDatabaseMenu) {
    openDatabase({"Ivanov", "Petrov", "Sidorov"});
    for (int i = 0; i < 3; ++i) file().at(i)->setResultReal(results::balanceEnd, *core::Real6::from(100.5L * (i + 1)));
    const DocumentHead head = DocumentHeadOf(file(), core::Now());
    driver->thenType("Enter");
    app->putEvent(ui::Event::command(cmPrintStatement));
    driver->runUntilIdle();
    ASSERT_NE(progress(), nullptr);
    EXPECT_EQ(db().activity, DatabaseView::acPrinting);
    ASSERT_TRUE(printToEnd());
    TablePrintJob statement = PayStatementJob(file(), head, print::PrintSettings{});
    const std::string expected = JobBytes(statement);
    EXPECT_EQ(printed(), expected);
    EXPECT_NE(printed().find("Итого к выдаче: 603,00"_cp), std::string::npos);

    std::filesystem::remove(path("out.prn"));
    driver->thenType("Enter");
    app->putEvent(ui::Event::command(cmPrintPaySlips));
    driver->runUntilIdle();
    ASSERT_TRUE(printToEnd());
    TablePrintJob slips = PaySlipJob(file(), {}, head, print::PrintSettings{});
    EXPECT_EQ(printed(), JobBytes(slips));
    EXPECT_EQ(db().activity, DatabaseView::acNone);
}

TEST_F(TablePrintTest, TheResultsWindowOffersTheSlipAtItsCursor) {
    openDatabase({"Ivanov", "Petrov", "Sidorov"});
    auto* results = open<ResultsWindow>();
    driver->run("Down");
    ASSERT_EQ(results->grid->focused, 1);
    const DocumentHead head = DocumentHeadOf(file(), core::Now());
    // "Сотрудника у курсора" is the default: Enter, then "&Начать" of the print modes.
    driver->thenType("Enter");
    driver->thenType("Enter");
    app->putEvent(ui::Event::command(cmPrintPaySlips));
    driver->runUntilIdle();
    ASSERT_TRUE(printToEnd());
    TablePrintJob one = PaySlipJob(file(), {1}, head, print::PrintSettings{});
    EXPECT_EQ(printed(), JobBytes(one));
    EXPECT_NE(printed().find("Petrov"), std::string::npos);
    EXPECT_EQ(printed().find("Ivanov"), std::string::npos);

    // "Всех сотрудников": every slip.
    std::filesystem::remove(path("out.prn"));
    driver->thenType("Shift+Tab");
    driver->thenType("Down");
    driver->thenType("Enter");
    driver->thenType("Enter");
    app->putEvent(ui::Event::command(cmPrintPaySlips));
    driver->runUntilIdle();
    ASSERT_TRUE(printToEnd());
    TablePrintJob all = PaySlipJob(file(), {}, head, print::PrintSettings{});
    EXPECT_EQ(printed(), JobBytes(all));

    // Cancelled: nothing is printed and nothing waits.
    std::filesystem::remove(path("out.prn"));
    driver->thenType("Esc");
    app->putEvent(ui::Event::command(cmPrintPaySlips));
    driver->runUntilIdle();
    EXPECT_EQ(progress(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path("out.prn")));
}

// "Заголовок на каждом листе" of the print modes: on at the start, the header rows again at the
// top of the second sheet; cleared, they head the table only, and the desk keeps the choice.
TEST_F(TablePrintTest, TheTitleOnEverySheetIsAChoiceThatStays) {
    openDatabase({"Ivanov"});
    for (int i = 0; i < 59; ++i) HireByName(file(), "Employee " + std::to_string(i));
    open<TimesheetWindow>();
    auto headers = [&] {
        const std::string out = printed();
        int n = 0;
        for (std::size_t at = 0; (at = out.find("Фамилия Имя Отчество"_cp, at)) != std::string::npos; ++at) ++n;
        std::filesystem::remove(path("out.prn"));
        return n;
    };
    startPrint();
    ASSERT_TRUE(printToEnd());
    EXPECT_EQ(headers(), 2);
    EXPECT_TRUE(TableTitleEverySheet());

    // З of "Заголовок" lies on P.
    driver->thenType("Alt+P");
    startPrint();
    ASSERT_TRUE(printToEnd());
    EXPECT_EQ(headers(), 1);
    EXPECT_FALSE(TableTitleEverySheet());
    startPrint();
    ASSERT_TRUE(printToEnd());
    EXPECT_EQ(headers(), 1);
}
