// Rendering the desks' print jobs for today's printers, against what cannot be avoided: the
// layout alone (the ESC/P interpreter, no drawing) and a plain cairo PDF of the same text, one
// show_text a line in one font with no frames. The goal is well under a second per 100 pages;
// each case reports its pages and "per100pages" in seconds.
//
// The jobs: every order of the demo list printed as its form (one page each), and the timesheet
// of a database with the most employees it can hold (32,767), printed as the payroll desk prints
// a table with the default settings.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "payorders/data/printjob.h"
#include "payroll/data/employee_file.h"
#include "payroll/data/table_kinds.h"
#include "print/printcommands.h"
#include "render/escp.h"
#include "render/painter.h"
#include "tools/demo-data/orders.h"

namespace {

const std::string& OrdersJob() {
    static const std::string job = [] {
        std::vector<demo::OrderSource> orders;
        demo::SourceError error;
        if (!demo::parseOrders(std::string(DEMO_SOURCE_DIR) + "/orders.txt", orders, error)) std::abort();
        std::string all;
        for (const auto& o : orders) all += OrderPrintBytes(o.order, PrintSettings{});
        return all;
    }();
    return job;
}

const std::string& TimesheetJob() {
    static const std::string job = [] {
        const std::string path = (std::filesystem::temp_directory_path() / "renderbench.mib").string();
        auto file = payroll::EmployeeFile::create(path);
        for (int i = 0; i < payroll::kMaxEmployees; ++i) {
            auto e = std::make_unique<payroll::EmployeeRecord>();
            e->setFullName("Employee " + std::to_string(i));
            e->setStoredByte(payroll::stored::calendarDays, 22);
            e->setStoredByte(payroll::stored::timeDays, static_cast<uint8_t>(1 + i % 22));
            file->insert(std::move(e));
        }
        payroll::TableView table(payroll::TableKind::Timesheet, *file, 0);
        const PrintSettings settings;
        const auto lines = table.printedLines();
        std::string out;
        for (const auto& c : PayrollJobSetup(settings)) out += c;
        out += lines[0] + "\r\n";
        for (const auto& c : PayrollPitchCommands(settings, table.tableWidth())) out += c;
        for (std::size_t i = 1; i < lines.size(); ++i) out += lines[i] + "\r\n";
        file.reset();
        std::filesystem::remove(path);
        return out;
    }();
    return job;
}

void Report(benchmark::State& state, int pages) {
    state.counters["pages"] = pages;
    // Seconds per 100 pages: the time of an iteration over its pages, times 100.
    state.counters["per100pages"] =
        benchmark::Counter(pages / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Pdf(benchmark::State& state, const std::string& job) {
    int pages = static_cast<int>(escp::RenderEscp(job).size());
    for (auto _ : state) {
        std::string pdf, error;
        if (!escp::RenderPdf(job, pdf, error)) state.SkipWithError(cp866::toUtf8(error).c_str());
        benchmark::DoNotOptimize(pdf.data());
    }
    Report(state, pages);
}

void Layout(benchmark::State& state, const std::string& job) {
    int pages = 0;
    for (auto _ : state) pages = escp::RenderEscp(job, [](escp::Page&& p) { benchmark::DoNotOptimize(p.glyphs.data()); });
    Report(state, pages);
}

// The floor: the job's printable lines as UTF-8 text, a line at a time, a page every 55 lines.
void PlainCairo(benchmark::State& state, const std::string& job) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : job) {
        if (c == '\n') {
            lines.push_back(cp866::toUtf8(line));
            line.clear();
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            line.push_back(c);
        }
    }
    const int pages = static_cast<int>((lines.size() + 54) / 55);
    for (auto _ : state) {
        std::string pdf;
        cairo_surface_t* s = cairo_pdf_surface_create_for_stream(
            [](void* out, const unsigned char* d, unsigned n) {
                static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(d), n);
                return CAIRO_STATUS_SUCCESS;
            },
            &pdf, 595, 842);
        cairo_t* cr = cairo_create(s);
        cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 6);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            cairo_move_to(cr, 20, 20 + static_cast<double>(i % 55) * 12);
            cairo_show_text(cr, lines[i].c_str());
            if (i % 55 == 54) cairo_show_page(cr);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        benchmark::DoNotOptimize(pdf.data());
    }
    Report(state, pages);
}

void BM_OrdersPdf(benchmark::State& s) { Pdf(s, OrdersJob()); }
void BM_OrdersLayout(benchmark::State& s) { Layout(s, OrdersJob()); }
void BM_OrdersPlainCairo(benchmark::State& s) { PlainCairo(s, OrdersJob()); }
void BM_TimesheetPdf(benchmark::State& s) { Pdf(s, TimesheetJob()); }
void BM_TimesheetLayout(benchmark::State& s) { Layout(s, TimesheetJob()); }
void BM_TimesheetPlainCairo(benchmark::State& s) { PlainCairo(s, TimesheetJob()); }

BENCHMARK(BM_OrdersPlainCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdersLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdersPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimesheetPlainCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimesheetLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimesheetPdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
