// The desks' real print jobs on paper of today: the payment-order form of a demo order and a
// printed table, rendered and read back with poppler's pdftotext and pdfinfo; a rendered page
// compared with a reference image; paytool render on job files.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/amountwords.h"
#include "core/clock.h"
#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/real6.h"
#include "payorders/data/datetext.h"
#include "payorders/data/orderfile.h"
#include "payorders/data/printform.h"
#include "payorders/data/printjob.h"
#include "payorders/data/todayform.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/paydocuments.h"
#include "payroll/data/tablekinds.h"
#include "payroll/data/tableprintjob.h"
#include "print/printcommands.h"
#include "render/painter.h"
#include "tools/demo-data/department.h"
#include "tools/demo-data/orders.h"
#include "tools/paytool/orderscommands.h"
#include "tools/paytool/payrollcommands.h"
#include "tools/paytool/rendercommands.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(std::string_view cp) { return core::cp866::ToUtf8(cp); }

// Runs of blanks as one, ends trimmed: pdftotext spaces words by their distance.
std::string Squeezed(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

struct RenderedJobs : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "deskrender.XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Run(const std::string& command) {
        std::string out;
        FILE* p = ::popen((command + " 2>&1").c_str(), "r");
        if (!p) return out;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
        return out;
    }
    static int Pages(const fs::path& pdf) {
        std::string info = Run("pdfinfo '" + pdf.string() + "'");
        auto at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }
    // The lines of one page as pdftotext -layout reads them.
    static std::vector<std::string> PageLines(const fs::path& pdf, int page) {
        std::string p = std::to_string(page);
        std::istringstream text(Run("pdftotext -layout -f " + p + " -l " + p + " '" + pdf.string() + "' -"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) {
            if (!line.empty() && line[0] == '\f') line.erase(0, 1);
            lines.push_back(line);
        }
        while (!lines.empty() && Squeezed(lines.back()).empty()) lines.pop_back();
        return lines;
    }
    static bool HavePoppler() {
        return std::system("command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null") == 0;
    }

    // The demo list, written as the desk keeps it.
    std::vector<demo::OrderSource> DemoOrders() {
        std::vector<demo::OrderSource> orders;
        demo::SourceError error;
        const std::string source = std::string(DEMO_SOURCE_DIR) + "/orders.txt";
        EXPECT_TRUE(demo::ParseOrders(source, orders, error)) << error.text();
        std::string message;
        EXPECT_TRUE(demo::WriteOrders(orders, source, (dir / "DEMO.PLA").string(), message)) << message;
        return orders;
    }
};

// The payroll desk's print of a table, as its printing sends it: per copy the job start, the
// title line, the pitch for the table's width, then every table line, each ended by CR LF.
std::string TableJob(const payroll::TableView& table, const print::PrintSettings& settings) {
    std::string job;
    const auto lines = table.printedLines();
    for (int c = 0; c < settings.copies; ++c) {
        for (const auto& command : print::PayrollJobSetup(settings)) job += command;
        job += lines[0] + "\r\n";
        for (const auto& command : print::PayrollPitchCommands(settings, table.tableWidth())) job += command;
        for (std::size_t i = 1; i < lines.size(); ++i) job += lines[i] + "\r\n";
    }
    return job;
}

}  // namespace

TEST_F(RenderedJobs, ThePaymentOrderFormOfADemoOrderReadsBackLineByLine) {
    if (!HavePoppler()) GTEST_FAIL() << "pdftotext and pdfinfo are missing (Debian package poppler-utils)";
    const auto orders = DemoOrders();
    ASSERT_FALSE(orders.empty());
    const orders::PaymentOrder& order = orders[0].order;
    const fs::path pdf = dir / "order.pdf";
    std::ostringstream out, err;
    ASSERT_EQ(paytool::RunOrdersCommand({"print-order", (dir / "DEMO.PLA").string(), "1", "--copies", "2", "--form",
                                         "1993", "--pdf", "-o", pdf.string()},
                                        out, err),
              0)
        << err.str();
    EXPECT_EQ(Pages(pdf), 2) << "a page a copy";

    const auto lines = PageLines(pdf, 1);
    ASSERT_GE(lines.size(), 35u) << Run("pdftotext -layout '" + pdf.string() + "' -");
    auto line = [&](int formLine) { return Squeezed(lines[static_cast<std::size_t>(formLine - 1)]); };
    auto has = [&](int formLine, std::string_view what) {
        return line(formLine).find(Squeezed(what)) != std::string::npos;
    };
    const std::string words = core::AmountInWords(order.amount);
    const int widths[] = {58, 58};
    const int names[] = {50, 39, 39};

    // Line by line of the form: its fixed words, and the order's data where its boxes are.
    EXPECT_TRUE(has(1, "Поступ в банк плат")) << line(1);
    EXPECT_TRUE(has(2, "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № " + Utf8(orders::ZeroPadded(order.number, 7)) + " 0401002")) << line(2);
    EXPECT_TRUE(has(3, Utf8(orders::DateText(order.date)))) << line(3);
    EXPECT_EQ(line(4), "");
    EXPECT_TRUE(line(5).starts_with("Плательщик: " + Squeezed(Utf8(orders::WrapLine(order.payer.name, 1, 50, names)))))
        << line(5);
    EXPECT_TRUE(has(6, "Дебет Сумма")) << line(6);
    EXPECT_TRUE(has(7, "Код " + Utf8(orders::ZeroPadded(order.payer.code, 5)))) << line(7);
    EXPECT_TRUE(has(9, Utf8(orders::MoneyText(order.amount, 10)))) << line(9);
    EXPECT_TRUE(has(10, "Банк плательщика в г. " + Utf8(order.payer.city))) << line(10);
    EXPECT_TRUE(has(11, "Кpедит")) << line(11);
    EXPECT_TRUE(line(12).starts_with("Получатель:")) << line(12);
    EXPECT_TRUE(has(17, "Банк получателя в г.")) << line(17);
    EXPECT_TRUE(has(19, "почтой-телегpафом (нужное подчеpкнуть)")) << line(19);
    EXPECT_TRUE(line(20).starts_with("Сумма пpописью: " + Squeezed(Utf8(orders::WrapLine(words, 1, 58, widths)))))
        << line(20);
    EXPECT_TRUE(has(21, Squeezed(Utf8(orders::WrapLine(words, 2, 58, widths))))) << line(21);
    EXPECT_TRUE(has(23, "Дата получения товаpа, оказание услуг Опер")) << line(23);
    EXPECT_TRUE(has(25, "Назначение платежа, наименование товаpа,выполненных pабот")) << line(25);
    EXPECT_TRUE(has(26, "№№ и суммы товаpных документов")) << line(26);
    EXPECT_TRUE(has(27, Squeezed(Utf8(orders::PurposeLine(order.purpose, 1, 54))) + " Срок")) << line(27);
    EXPECT_TRUE(has(33, "Пpоведено банком")) << line(33);
    EXPECT_TRUE(has(34, "Подписи клиента Подписи Банка")) << line(34);
    EXPECT_TRUE(has(35, "М.П.")) << line(35);
    // The second copy is the same page.
    EXPECT_EQ(PageLines(pdf, 2), lines);
}

TEST_F(RenderedJobs, APrintedTableFillsItsPagesAsThePageLengthSays) {
    if (!HavePoppler()) GTEST_FAIL() << "pdftotext and pdfinfo are missing (Debian package poppler-utils)";
    auto file = payroll::EmployeeFile::create((dir / "STAFF.MIB").string());
    ASSERT_TRUE(file);
    constexpr int kEmployees = 150;
    for (int i = 0; i < kEmployees; ++i) {
        auto e = std::make_unique<payroll::EmployeeRecord>();
        e->setFullName("Employee " + std::to_string(i + 1));
        ASSERT_TRUE(file->insert(std::move(e)));
    }
    payroll::TableView table(payroll::TableKind::Timesheet, *file, 0);
    const print::PrintSettings settings;  // 56 lines a page, top margin 2
    std::string pdfBytes, error;
    const std::string job = TableJob(table, settings);
    ASSERT_TRUE(render::escp::RenderPdf(job, pdfBytes, error)) << Utf8(error);
    const fs::path pdf = dir / "table.pdf";
    std::ofstream(pdf, std::ios::binary) << pdfBytes;

    // The page length (56) counts from the top of the page, the top margin (2) leaves one line,
    // and the page length cancels the skip over the perforation sent before it: 55 lines a page.
    const int lines = static_cast<int>(table.printedLines().size());
    const int pages = (lines + 54) / 55;
    ASSERT_EQ(Pages(pdf), pages);
    const auto first = PageLines(pdf, 1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Squeezed(first[0]), "Табель");
    EXPECT_NE(Squeezed(first[3]).find("Фамилия Имя Отчество"), std::string::npos) << first[3];
    // Every employee on the page the line count puts them on, each once.
    std::vector<std::string> all;
    for (int p = 1; p <= pages; ++p)
        for (const auto& l : PageLines(pdf, p)) all.push_back(Squeezed(l));
    for (int i = 1; i <= kEmployees; ++i) {
        const std::string name = "Employee " + std::to_string(i) + " ";
        int seen = 0;
        for (const auto& l : all) seen += l.starts_with(name) || l.find(" " + name) != std::string::npos;
        EXPECT_EQ(seen, 1) << name;
    }
    const auto last = PageLines(pdf, pages);
    EXPECT_NE(Squeezed(last.back()).find("Employee " + std::to_string(kEmployees)), std::string::npos) << last.back();
}

// The same table as the desk prints it now, two copies: the header rows at the top of every
// page the renderer makes, the second copy's pages too (it begins where the first ended).
TEST_F(RenderedJobs, APrintedTableHasItsHeaderOnEveryPage) {
    if (!HavePoppler()) GTEST_FAIL() << "pdftotext and pdfinfo are missing (Debian package poppler-utils)";
    auto file = payroll::EmployeeFile::create((dir / "STAFF.MIB").string());
    for (int i = 0; i < 150; ++i) {
        auto e = std::make_unique<payroll::EmployeeRecord>();
        e->setFullName("Employee " + std::to_string(i + 1));
        ASSERT_TRUE(file->insert(std::move(e)));
    }
    payroll::TableView table(payroll::TableKind::Timesheet, *file, 0);
    print::PrintSettings settings;
    settings.copies = 2;
    payroll::TablePrintJob job(table, settings);
    const fs::path pdf = dir / "table.pdf";
    std::string error;
    ASSERT_TRUE(render::escp::WritePdf(payroll::JobBytes(job), pdf.string(), error)) << Utf8(error);
    const int pages = Pages(pdf);
    ASSERT_GE(pages, 6);
    int seen = 0;
    for (int p = 1; p <= pages; ++p) {
        const auto lines = PageLines(pdf, p);
        ASSERT_GT(lines.size(), 5u) << "page " << p;
        bool header = false;
        for (std::size_t i = 0; i < 6 && i < lines.size(); ++i)
            header |= Squeezed(lines[i]).find("Фамилия Имя Отчество") != std::string::npos;
        EXPECT_TRUE(header) << "page " << p << ": " << lines[0] << " / " << lines[1];
        for (const auto& l : lines) seen += Squeezed(l).find("Employee ") != std::string::npos;
    }
    EXPECT_EQ(seen, 300);
}

// The first page of a job, rendered by paytool render at 50 dpi, against a reference picture of
// testdata drawn by this renderer; fonts rasterised by another FreeType may differ at the edges
// of letters, not in where anything stands.
void ExpectPageMatchesReference(const fs::path& dir, const std::string& job, const std::string& name) {
    const fs::path file = dir / "order.prn";
    std::ofstream(file, std::ios::binary) << job;
    std::ostringstream out, err;
    ASSERT_EQ(paytool::RunRenderCommand({"render", file.string(), "--png", dir.string(), "--dpi", "50"}, out, err), 0)
        << err.str();
    EXPECT_EQ(out.str(), "страниц: 1\n");

    const std::string reference = std::string(DESK_SOURCE_DIR) + "/tools/paytool/testdata/" + name;
    cairo_surface_t* want = cairo_image_surface_create_from_png(reference.c_str());
    cairo_surface_t* got = cairo_image_surface_create_from_png((dir / "page-001.png").c_str());
    ASSERT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << reference;
    ASSERT_EQ(cairo_surface_status(got), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(want), h = cairo_image_surface_get_height(want);
    ASSERT_EQ(cairo_image_surface_get_width(got), w);
    ASSERT_EQ(cairo_image_surface_get_height(got), h);
    const int ws = cairo_image_surface_get_stride(want), gs = cairo_image_surface_get_stride(got);
    const unsigned char* a = cairo_image_surface_get_data(want);
    const unsigned char* b = cairo_image_surface_get_data(got);
    long far = 0, inked = 0;
    double total = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(a[y * ws + x * 4 + c] - b[y * gs + x * 4 + c]);
                total += d;
                far += d > 96;
                inked += a[y * ws + x * 4 + c] < 128;
            }
    EXPECT_GT(inked, 3000) << "the reference shows the form";
    EXPECT_LT(far, inked / 50) << "pixels far from the reference";
    EXPECT_LT(total / (3.0 * w * h), 2.0) << "mean difference per channel";
    cairo_surface_destroy(want);
    cairo_surface_destroy(got);
}

TEST_F(RenderedJobs, APageOfTheFormMatchesItsReferenceImage) {
    const auto orders = DemoOrders();
    ASSERT_FALSE(orders.empty());
    ExpectPageMatchesReference(dir, orders::OrderPrintBytes(orders[0].order, print::PrintSettings{}),
                               "order1-50dpi.png");
}

// Today's form of the demo's tax order: its ИНН, 16-digit accounts, payment code and priority.
TEST_F(RenderedJobs, APageOfTodaysFormMatchesItsReferenceImage) {
    const auto orders = DemoOrders();
    ASSERT_GE(orders.size(), 2u);
    ExpectPageMatchesReference(
        dir, orders::OrderPrintBytes(orders[1].order, print::PrintSettings{}, orders::OrderForm::Today),
        "today-order2-50dpi.png");
}

// Today's form as a PDF, read back: an A4 page upright, its boxes in their order with every
// digit of the requisites.
TEST_F(RenderedJobs, TodaysFormOfADemoOrderReadsBackAsAnA4Page) {
    if (!HavePoppler()) GTEST_FAIL() << "pdftotext and pdfinfo are missing (Debian package poppler-utils)";
    const auto orders = DemoOrders();
    ASSERT_GE(orders.size(), 2u);
    const orders::PaymentOrder& order = orders[1].order;
    const fs::path pdf = dir / "today.pdf";
    std::ostringstream out, err;
    ASSERT_EQ(paytool::RunOrdersCommand({"print-order", (dir / "DEMO.PLA").string(), "2", "--pdf", "-o", pdf.string()},
                                        out, err),
              0)
        << err.str();
    EXPECT_EQ(Pages(pdf), 1);
    EXPECT_NE(Run("pdfinfo '" + pdf.string() + "'").find("pts (A4)"), std::string::npos)
        << Run("pdfinfo '" + pdf.string() + "'");
    std::vector<std::string> lines;
    for (const auto& l : PageLines(pdf, 1))
        if (!Squeezed(l).empty()) lines.push_back(Squeezed(l));
    const std::string words = core::AmountInWords(order.amount);
    const int widths[] = {58, 58};
    // What each box shows, top to bottom, each found on a line below the one before.
    const std::string expected[] = {
        "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N° 2 от " + Utf8(core::NumericDate(order.date)) + " Вид платежа " +
            Utf8(order.paymentKind),
        "Плательщик ИНН " + order.payer.inn + " КПП",
        "Счет N° " + order.payer.account,
        "Банк плательщика БИК " + order.payer.bankId,
        "Получатель ИНН " + order.recipient.inn + " КПП",
        "Счет N° " + order.recipient.account,
        "Банк получателя БИК " + order.recipient.bankId,
        "Сумма прописью Сумма",
        Squeezed(Utf8(orders::WrapLine(words, 1, 57, widths))) + " " +
            Squeezed(Utf8(orders::MoneyText(order.amount, 10))),
        "Назначение платежа",
        Squeezed(Utf8(orders::PurposeLine(order.purpose, 1, 54))),
        "Код платежа Очередность Поступило в банк",
        order.paymentCode + " " + std::to_string(order.priority),
        "М.П. Подписи",
        "Проведено банком",
    };
    std::size_t at = 0;
    for (const std::string& want : expected) {
        while (at < lines.size() && lines[at].find(want) == std::string::npos) ++at;
        EXPECT_LT(at, lines.size()) << "not found in its place: " << want;
        if (at >= lines.size()) break;
    }
}

TEST_F(RenderedJobs, RenderTakesAFileOfAppendedJobsAndRefusesWhatItCannotDo) {
    if (!HavePoppler()) GTEST_FAIL() << "pdfinfo is missing (Debian package poppler-utils)";
    const fs::path jobs = dir / "jobs.prn";
    // Two jobs one after the other, as a print file collects them: a form of one page each.
    std::string one = print::printcmd::Reset() + "first\r\n\f", two = print::printcmd::Reset() + "second\r\n\f";
    std::ofstream(jobs, std::ios::binary) << one << two;
    std::ostringstream out, err;
    const std::string pdf = (dir / "jobs.pdf").string();
    ASSERT_EQ(paytool::RunRenderCommand({"render", jobs.string(), "-o", pdf}, out, err), 0) << err.str();
    EXPECT_EQ(Pages(pdf), 2);

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"render"}, 2},
        {{"render", jobs.string()}, 2},
        {{"render", jobs.string(), "-o", pdf, "--png", dir.string()}, 2},
        {{"render", jobs.string(), "--png", dir.string(), "--dpi", "5"}, 2},
        {{"render", jobs.string(), "--dpi"}, 2},
        {{"render", jobs.string(), "--frames", "-o", pdf}, 2},
        {{"render", (dir / "none.prn").string(), "-o", pdf}, 1},
        {{"render", (dir / "fifo").string(), "-o", pdf}, 1},
        {{"render", dir.string(), "-o", pdf}, 1},
        {{"render", jobs.string(), "-o", (dir / "no" / "x.pdf").string()}, 1},
        {{"render", jobs.string(), "--png", (dir / "no").string()}, 1},
    };
    for (const Case& c : cases) {
        std::ostringstream o, e;
        EXPECT_EQ(paytool::RunRenderCommand(c.args, o, e), c.status) << c.args.back();
        EXPECT_FALSE(e.str().empty()) << c.args.back();
    }
    EXPECT_EQ(Pages(pdf), 2) << "a refused command leaves the earlier PDF";
}

// A list and a database as a hostile hand may write them: a purpose with ESC @, ESC J and FF
// among its words, a bank with a DCS sequence, a name with ESC @ and FF. Their print jobs send
// the printer the commands of any other job and not one byte more: what the texts hold goes
// out as blanks, in the same columns.
namespace {

// The command bytes of a job: every control byte, with the byte after each ESC.
std::string CommandBytes(std::string_view job) {
    std::string out;
    for (std::size_t i = 0; i < job.size(); ++i) {
        const auto b = static_cast<uint8_t>(job[i]);
        if (b >= 0x20 && b != 0x7F) continue;
        out.push_back(job[i]);
        if (b == 0x1B && i + 1 < job.size()) out.push_back(job[++i]);
    }
    return out;
}

std::string Fixture(const char* name) { return std::string(DESK_SOURCE_DIR) + "/tools/paytool/testdata/" + name; }

}  // namespace

TEST_F(RenderedJobs, TheTextsOfAHostileListAndDatabaseReachNoPrinterAsCommands) {
    if (!HavePoppler()) GTEST_FAIL() << "pdfinfo is missing (Debian package poppler-utils)";
    std::ifstream in(Fixture("HOSTILE.PLA"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto list = orders::ParseOrderFile(bytes);
    ASSERT_TRUE(list && list->size() == 1);
    const orders::PaymentOrder& hostile = (*list)[0];
    ASSERT_NE(hostile.purpose.find("\x1B"
                                   "J"),
              std::string::npos)
        << "the fixture holds its commands";
    const auto demo = DemoOrders();
    const print::PrintSettings settings;
    const std::string job = orders::OrderPrintBytes(hostile, settings);
    EXPECT_EQ(CommandBytes(job), CommandBytes(orders::OrderPrintBytes(demo[0].order, settings)));

    // paytool's road: the order printed into a file and rendered, one form on one page.
    const fs::path prn = dir / "hostile.prn", pdf = dir / "hostile.pdf";
    std::ostringstream out, err;
    ASSERT_EQ(paytool::RunOrdersCommand({"print-order", Fixture("HOSTILE.PLA"), "1", "-o", prn.string()}, out, err), 0)
        << err.str();
    ASSERT_EQ(paytool::RunRenderCommand({"render", prn.string(), "-o", pdf.string()}, out, err), 0) << err.str();
    EXPECT_EQ(Pages(pdf), 1);

    // The database: the same job as with a clean name in the same place.
    auto file = payroll::EmployeeFile::open(Fixture("HOSTILE.MIB"), payroll::EmployeeFile::Access::ReadOnly);
    ASSERT_EQ(file->status(), core::IoStatus::Ok);
    ASSERT_NE(file->at(0)->fullName().view().find('\f'), std::string_view::npos);
    // The tables, the pay slips and the statement: each as with a clean name in the same place.
    const payroll::DocumentHead head{"HOSTILE", 12, 2002};
    const std::vector<std::function<std::string()>> jobs = {
        [&] { return payroll::TablePrintBytes(payroll::TableView(payroll::TableKind::StaffInfo, *file, 0), settings); },
        [&] { return payroll::TablePrintBytes(payroll::TableView(payroll::TableKind::Results, *file, 0), settings); },
        [&] {
            auto job = payroll::PaySlipJob(*file, {0, 1}, head, settings);
            std::string out;
            payroll::WriteTablePrintJob(job, [&](std::string_view b) { return out.append(b), true; });
            return out;
        },
        [&] {
            auto job = payroll::PayStatementJob(*file, head, settings);
            std::string out;
            payroll::WriteTablePrintJob(job, [&](std::string_view b) { return out.append(b), true; });
            return out;
        },
    };
    const std::string name = file->at(0)->fullName().str();
    std::string clean = name;
    for (char& c : clean)
        if (static_cast<uint8_t>(c) < 0x20) c = ' ';
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string dirty = jobs[i]();
        file->at(0)->setFullName(clean);
        const std::string expected = jobs[i]();
        file->at(0)->setFullName(name);
        EXPECT_EQ(dirty, expected);
    }
}

// The demo department's documents as paytool makes them, read back from the PDF: every
// employee's slip carries his name and his "К выдаче" figure; --split writes one file each.
struct RenderedDocuments : RenderedJobs {
    core::ScopedClock clock{core::FixedClock({.year = 2027, .month = 1, .day = 4})};
    std::unique_ptr<payroll::EmployeeFile> file;
    fs::path mib;
    void SetUp() override {
        RenderedJobs::SetUp();
        demo::DepartmentSource source;
        demo::SourceError error;
        const std::string text = std::string(DEMO_SOURCE_DIR) + "/department.txt";
        ASSERT_TRUE(demo::ParseDepartment(text, source, error)) << error.text();
        std::string message;
        mib = dir / "DEMO.MIB";
        ASSERT_TRUE(demo::WriteDepartment(source, text, mib.string(), message)) << message;
        file = payroll::EmployeeFile::open(mib.string(), payroll::EmployeeFile::Access::ReadOnly);
        ASSERT_TRUE(file && file->count() > 3);
    }
    // The text of a whole PDF, blanks squeezed, a line each.
    static std::vector<std::string> TextLines(const fs::path& pdf) {
        std::istringstream text(Run("pdftotext -layout '" + pdf.string() + "' -"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) {
            line.erase(0, line.find_first_not_of('\f'));  // the pages' separators
            lines.push_back(Squeezed(line));
        }
        return lines;
    }
    std::string Name(int i) const { return Squeezed(Utf8(core::CyrillicLookWords(file->at(i)->fullName().view()))); }
    std::string ToPay(int i) const {
        std::string s = core::FormatFixed(payroll::AmountToPay(*file->at(i)), 0, 2);
        std::replace(s.begin(), s.end(), '.', ',');
        return "К выдаче " + s;
    }
};

TEST_F(RenderedDocuments, EachSlipHasItsNameAndItsAmountToPay) {
    if (!HavePoppler()) GTEST_FAIL() << "pdftotext and pdfinfo are missing (Debian package poppler-utils)";
    const fs::path pdf = dir / "slips.pdf";
    std::ostringstream out, err;
    ASSERT_EQ(paytool::RunPayrollCommand({"payslips", mib.string(), "--pdf", pdf.string()}, out, err), 0) << err.str();
    const auto lines = TextLines(pdf);
    for (int i = 0; i < file->count(); ++i) {
        // The first "К выдаче" after the name is the one of his slip.
        auto at = std::find(lines.begin(), lines.end(), Name(i));
        ASSERT_NE(at, lines.end()) << Name(i);
        // The demo's results are those of November, the month after its last closed one.
        EXPECT_EQ(*std::prev(at, 2), "Расчетный листок Ноябрь 2002 г.");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), Name(i)), 1) << Name(i);
        auto pay = std::find_if(at, lines.end(), [](const std::string& l) { return l.starts_with("К выдаче"); });
        ASSERT_NE(pay, lines.end());
        EXPECT_EQ(*pay, ToPay(i));
    }
    // A page is an A4 sheet or the printer's own, and no slip is cut by a page's end: every page
    // has as many frame tops as frame bottoms.
    for (int p = 1; p <= Pages(pdf); ++p) {
        int open = 0, close = 0;
        for (const auto& l : PageLines(pdf, p)) {
            open += Squeezed(l).starts_with("Расчетный листок");
            close += Squeezed(l).starts_with("К выдаче");
        }
        EXPECT_EQ(open, close) << "page " << p;
    }
}

TEST_F(RenderedDocuments, SplitGivesOneFileForEachEmployee) {
    if (!HavePoppler()) GTEST_FAIL() << "pdftotext and pdfinfo are missing (Debian package poppler-utils)";
    const fs::path split = dir / "slips";
    std::ostringstream out, err;
    ASSERT_EQ(paytool::RunPayrollCommand({"payslips", mib.string(), "--split", split.string()}, out, err), 0)
        << err.str();
    ASSERT_EQ(static_cast<int>(std::distance(fs::directory_iterator(split), {})), file->count());
    for (int i = 0; i < file->count(); ++i) {
        std::string name = Name(i);
        std::replace(name.begin(), name.end(), ' ', '_');
        const fs::path one = split / (std::to_string(file->at(i)->personnelNo()) + "_" + name + ".pdf");
        ASSERT_TRUE(fs::exists(one)) << one;
        const auto lines = TextLines(one);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), Name(i)), 1) << one;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), ToPay(i)), 1) << one;
        EXPECT_EQ(Pages(one), 1);
    }
    // One employee by his personnel number; a number nobody has is an error.
    const fs::path single = dir / "one.prn";
    const int32_t number = file->at(2)->personnelNo();
    ASSERT_EQ(paytool::RunPayrollCommand(
                  {"payslips", mib.string(), "--personnel", std::to_string(number), "-o", single.string()}, out, err),
              0);
    std::ifstream in(single, std::ios::binary);
    const std::string job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(job.find(core::CyrillicLookWords(file->at(2)->fullName().view())), std::string::npos);
    EXPECT_EQ(job.find(core::CyrillicLookWords(file->at(1)->fullName().view())), std::string::npos);
    EXPECT_EQ(paytool::RunPayrollCommand({"payslips", mib.string(), "--personnel", "999999"}, out, err), 1);
    EXPECT_EQ(paytool::RunPayrollCommand({"statement", mib.string(), "--split", split.string()}, out, err), 2);
}
