// Rendering the desks' print jobs for today's printers, against what cannot be avoided: the
// layout alone (the ESC/P interpreter, no drawing) and a plain cairo PDF of the same text, one
// show_text a line in one font with no frames. The goal is well under a second per 100 pages;
// each case reports its pages and "per100pages" in seconds.
//
// The jobs: every order of the demo list printed as its form (one page each), and the timesheet
// of a database with the most employees it can hold (32,767), printed as the payroll desk prints
// a table with the default settings.
//
// The pay slips of that database as one PDF have a goal of their own: at least 1,000 pages a
// second of rendering; and their ESC/P job must be made at the speed of the table print job of
// the same file (the timesheet's): bytes of the job a second, no less than 1 / 1.5 of the
// table's (a slip is some seventeen lines where the employee's table row is one). Both are
// measured before the cases (best of three) and a goal missed fails the run.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "payorders/data/printjob.h"
#include "payroll/data/computation.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/paydocuments.h"
#include "payroll/data/tablekinds.h"
#include "payroll/data/tableprintjob.h"
#include "print/printcommands.h"
#include "render/escp.h"
#include "render/painter.h"
#include "tools/demo-data/orders.h"

namespace {

const std::string& OrdersJob() {
    static const std::string job = [] {
        std::vector<demo::OrderSource> orders;
        demo::SourceError error;
        if (!demo::ParseOrders(std::string(DEMO_SOURCE_DIR) + "/orders.txt", orders, error)) std::abort();
        std::string all;
        for (const auto& o : orders) all += orders::OrderPrintBytes(o.order, print::PrintSettings{});
        return all;
    }();
    return job;
}

// The largest department: every employee with a salary, allowances and a deduction, so that
// each slip has the lines of a real one.
payroll::EmployeeFile& BigDepartment() {
    static const std::string path = (std::filesystem::temp_directory_path() / "renderbench.mib").string();
    static std::unique_ptr<payroll::EmployeeFile> file = [] {
        auto f = payroll::EmployeeFile::create(path);
        for (int i = 0; i < payroll::kMaxEmployees; ++i) {
            auto e = std::make_unique<payroll::EmployeeRecord>();
            e->setFullName("Employee " + std::to_string(i));
            e->setStoredByte(payroll::stored::calendarDays, 22);
            e->setStoredByte(payroll::stored::timeDays, static_cast<uint8_t>(1 + i % 22));
            e->setStoredReal(payroll::stored::rateStart, *core::Real6::from(100 + i % 500));
            e->setStoredReal(payroll::stored::allowClass, *core::Real6::from(0.1L));
            payroll::ComputeEmployee(*e);
            e->setResultReal(payroll::results::dedIncomeTax, *core::Real6::from(12.5L));
            f->insert(std::move(e));
        }
        std::filesystem::remove(path);
        return f;
    }();
    return *file;
}

std::string TimesheetBytes() {
    payroll::TableView table(payroll::TableKind::Timesheet, BigDepartment(), 0);
    payroll::TablePrintJob job(table, print::PrintSettings{});
    return payroll::JobBytes(job);
}

std::string SlipBytes() {
    const payroll::DocumentHead head{"BENCH", 1, 2027};
    payroll::TablePrintJob job = payroll::PaySlipJob(BigDepartment(), {}, head, print::PrintSettings{});
    return payroll::JobBytes(job);
}

const std::string& TimesheetJob() {
    static const std::string job = TimesheetBytes();
    return job;
}

const std::string& SlipsJob() {
    static const std::string job = SlipBytes();
    return job;
}

void Report(benchmark::State& state, int pages) {
    state.counters["pages"] = pages;
    // Seconds per 100 pages: the time of an iteration over its pages, times 100.
    state.counters["per100pages"] =
        benchmark::Counter(pages / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Pdf(benchmark::State& state, const std::string& job) {
    int pages = static_cast<int>(render::escp::RenderEscp(job).size());
    for (auto _ : state) {
        std::string pdf, error;
        if (!render::escp::RenderPdf(job, pdf, error)) state.SkipWithError(core::cp866::ToUtf8(error).c_str());
        benchmark::DoNotOptimize(pdf.data());
    }
    Report(state, pages);
}

void Layout(benchmark::State& state, const std::string& job) {
    int pages = 0;
    for (auto _ : state)
        pages =
            render::escp::RenderEscp(job, [](render::escp::Page&& p) { benchmark::DoNotOptimize(p.glyphs.data()); });
    Report(state, pages);
}

// The floor: the job's printable lines as UTF-8 text, a line at a time, a page every 55 lines.
void PlainCairo(benchmark::State& state, const std::string& job) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : job) {
        if (c == '\n') {
            lines.push_back(core::cp866::ToUtf8(line));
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
void BM_PaySlipsPdf(benchmark::State& s) { Pdf(s, SlipsJob()); }
void BM_PaySlipsLayout(benchmark::State& s) { Layout(s, SlipsJob()); }
// Making the jobs from the file: the slips beside the table print job of the same employees.
void BM_TimesheetJobBytes(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(TimesheetBytes().size());
}
void BM_PaySlipsJobBytes(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(SlipBytes().size());
}

BENCHMARK(BM_OrdersPlainCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdersLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdersPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimesheetPlainCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimesheetLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimesheetPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimesheetJobBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaySlipsJobBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaySlipsLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaySlipsPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

template <class F>
double BestSeconds(int rounds, F&& f) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The goals of the pay slips; false when one is missed.
bool PaySlipGoals() {
    const int pages = static_cast<int>(render::escp::RenderEscp(SlipsJob()).size());
    const double render = BestSeconds(3, [] {
        std::string pdf, error;
        if (!render::escp::RenderPdf(SlipsJob(), pdf, error)) std::abort();
    });
    const double slips = BestSeconds(3, [] { benchmark::DoNotOptimize(SlipBytes().size()); });
    const double table = BestSeconds(3, [] { benchmark::DoNotOptimize(TimesheetBytes().size()); });
    const double rate = pages / render;
    const double slipSpeed = static_cast<double>(SlipsJob().size()) / slips;
    const double tableSpeed = static_cast<double>(TimesheetJob().size()) / table;
    const double ratio = tableSpeed / slipSpeed;
    std::printf("pay slips of %d employees: %d pages rendered to PDF in %.2f s, %.0f pages a second (goal 1000)\n",
                payroll::kMaxEmployees, pages, render, rate);
    std::printf(
        "their ESC/P job: %.1f MB in %.3f s, %.0f MB/s; the timesheet's print job: %.1f MB in %.3f s, %.0f MB/s;"
        " the table's %.2f times as fast (goal 1.5 at most)\n",
        SlipsJob().size() / 1e6, slips, slipSpeed / 1e6, TimesheetJob().size() / 1e6, table, tableSpeed / 1e6, ratio);
    const bool met = rate >= 1000 && ratio <= 1.5;
    if (!met) std::printf("renderbench: a goal of the pay slips is missed\n");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bool met = PaySlipGoals();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return met ? 0 : 1;
}
