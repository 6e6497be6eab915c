// Opening (with the computation of every employee) and saving a large employee data file,
// each beside the plain system cost of the same bytes: one read of the whole file into fresh
// memory, and one write of the same image followed by fsync.
//
// The tables on the same file, in the timesheet window of an 80 × 25 screen, each step with its
// screen pass and the bytes the terminal would be sent: the cursor moved one row, a page
// scrolled, and a typed cell committed with the employee's recomputation, beside a full repaint
// of the same screen (the baseline; its bytes are those of a full paint).
//
// The employee count of the file is a 16-bit signed number, so the largest database holds
// 32,767 employees; the file benchmarks use that many. The computation alone also runs over
// 100,000 records in memory. The files go to $PAYBENCH_DIR (default: the current directory),
// which should be on the disk the desks' data lives on, for fsync to mean what it means there.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "payroll/data/computation.h"
#include "payroll/data/employee_file.h"
#include "payroll/tables/database_view.h"
#include "payroll/tables/employee_windows.h"
#include "platform/terminal/headless.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/output.h"
#include "platform/views/application.h"
#include "platform/views/testdriver.h"

namespace {

using namespace payroll;

constexpr int kEmployees = kMaxEmployees;

std::string BenchDir() {
    const char* d = std::getenv("PAYBENCH_DIR");
    return d && *d ? d : ".";
}

// A database of kEmployees with card and timesheet figures that make every step compute.
const std::string& BenchFile() {
    static const std::string path = [] {
        std::string p = BenchDir() + "/paybench.mib";
        auto f = EmployeeFile::create(p);
        std::mt19937 gen(7);
        for (int i = 0; i < kEmployees; ++i) {
            auto e = std::make_unique<EmployeeRecord>();
            e->setFullName("Employee " + std::to_string(i));
            e->setStoredByte(stored::tariffKind, static_cast<uint8_t>(i & 1));
            e->setStoredReal(stored::rateStart, *Real6::from(100 + (gen() % 100000) / 100.0L));
            e->setStoredReal(stored::rateNew, *Real6::from(120 + (gen() % 100000) / 100.0L));
            e->setStoredByte(stored::rateChangeDay, static_cast<uint8_t>(gen() % 12));
            e->setStoredReal(stored::allowClass, *Real6::from(0.1L));
            e->setStoredReal(stored::allowForeman, *Real6::from(0.05L));
            e->setStoredByte(stored::fieldWork, static_cast<uint8_t>(gen() & 1));
            e->setStoredByte(stored::pensioner, static_cast<uint8_t>(gen() & 1));
            e->setStoredByte(stored::calendarDays, 22);
            e->setStoredByte(stored::timeDays, static_cast<uint8_t>(1 + gen() % 22));
            f->insert(std::move(e));
        }
        f->save();
        if (!f->streamOk()) std::abort();
        return p;
    }();
    return path;
}

void BM_OpenWithComputation(benchmark::State& state) {
    const std::string& path = BenchFile();
    std::size_t bytesPerEmployee = 0;
    for (auto _ : state) {
        std::size_t before = mallinfo2().uordblks;
        auto f = EmployeeFile::open(path, EmployeeFile::Access::ReadOnly);
        std::size_t after = mallinfo2().uordblks;
        if (f->status() != stOk || f->count() != kEmployees) state.SkipWithError("open failed");
        bytesPerEmployee = (after - before) / kEmployees;
        benchmark::DoNotOptimize(f->at(kEmployees - 1)->resultsBytes());
    }
    state.counters["heap_bytes_per_employee"] = static_cast<double>(bytesPerEmployee);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_ReadWholeFileOnce(benchmark::State& state) {
    const std::string& path = BenchFile();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> buf(new uint8_t[size]);  // fresh, untouched memory, as open's
        int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t got = 0;
        while (got < size) {
            ssize_t n = ::read(fd, buf.get() + got, size - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (got != size) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buf[size - 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_Save(benchmark::State& state) {
    std::string path = BenchDir() + "/paybench-save.mib";
    std::filesystem::copy_file(BenchFile(), path, std::filesystem::copy_options::overwrite_existing);
    auto f = EmployeeFile::open(path);
    if (f->status() != stOk) state.SkipWithError("open failed");
    for (auto _ : state) {
        f->save();
        if (!f->streamOk()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::filesystem::file_size(path)));
    f.reset();
    std::filesystem::remove(path);
}

void BM_WriteAndSyncSameBytes(benchmark::State& state) {
    std::string path = BenchDir() + "/paybench-plain.mib";
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(BenchFile()));
    std::unique_ptr<uint8_t[]> image(new uint8_t[size]);
    {
        int fd = ::open(BenchFile().c_str(), O_RDONLY);
        if (::read(fd, image.get(), size) != static_cast<ssize_t>(size)) state.SkipWithError("short read");
        ::close(fd);
    }
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::write(fd, image.get() + done, size - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
        if (done != size) state.SkipWithError("short write");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    std::filesystem::remove(path);
}

void BM_Compute100k(benchmark::State& state) {
    auto open = EmployeeFile::open(BenchFile(), EmployeeFile::Access::ReadOnly);
    std::vector<EmployeeRecord> records;
    records.reserve(100000);
    for (int i = 0; i < 100000; ++i) records.push_back(*open->at(i % open->count()));
    for (auto _ : state)
        for (auto& r : records) computeEmployee(r);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
}

// ---- the tables ----

// The headless screen that also counts what the output engine would send to a terminal.
class CountingBackend : public term::HeadlessBackend {
public:
    using term::HeadlessBackend::HeadlessBackend;
    void present(const term::CellGrid& screen, int x, int y, term::CursorShape cursor) override {
        term::HeadlessBackend::present(screen, x, y, cursor);
        out_.clear();
        writer_.update(screen, x, y, cursor, out_);
        bytes += out_.size();
    }
    void invalidate() { writer_.invalidate(); }
    std::size_t bytes = 0;

private:
    term::ScreenWriter writer_;
    std::string out_;
};

// The timesheet of the large database on an 80 × 25 screen, the cursor in the grid on row 100.
struct TimesheetDesk {
    CountingBackend backend{80, 25};
    ui::Application app{backend};
    ui::HeadlessDriver driver{app, backend};
    TimesheetWindow* window = nullptr;

    TimesheetDesk() {
        app.init();
        DatabaseView::open(EmployeeFile::open(BenchFile(), EmployeeFile::Access::ReadOnly));
        window = new TimesheetWindow(DatabaseView::current());
        app.insertWindow(window);
        window->grid->focus();
        window->grid->moveTo(100, 12);  // "По календарю"
        driver.runUntilIdle();
    }
    ~TimesheetDesk() { DatabaseView::close(); }
    void key(uint16_t code) {
        backend.pushKey(code);
        driver.runUntilIdle();
    }
};

void ReportBytes(benchmark::State& state, std::size_t bytes, const char* name) {
    state.counters[name] = static_cast<double>(bytes) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_TableFullRepaint(benchmark::State& state) {
    TimesheetDesk desk;
    desk.backend.bytes = 0;
    for (auto _ : state) {
        desk.backend.invalidate();
        desk.app.redraw();
        desk.driver.runUntilIdle();
    }
    ReportBytes(state, desk.backend.bytes, "terminal_bytes");
}

// The cursor one row down and back (Down, Up), or a page (PgDn, PgUp), one key per iteration.
void BM_TableRows(benchmark::State& state, uint16_t forward, uint16_t back) {
    TimesheetDesk desk;
    desk.backend.bytes = 0;
    bool ahead = true;
    for (auto _ : state) {
        desk.key(ahead ? forward : back);
        ahead = !ahead;
    }
    ReportBytes(state, desk.backend.bytes, "terminal_bytes");
}

// A digit typed over the cell and the row left: the commit parses it, recomputes the employee
// and redraws the employee windows.
void BM_TableCommitWithRecompute(benchmark::State& state) {
    TimesheetDesk desk;
    bool down = true;
    const uint16_t digit = term::charKey('5');
    for (auto _ : state) {
        desk.key(digit);
        desk.key(down ? term::kb::Down : term::kb::Up);
        down = !down;
    }
    if (!DatabaseView::current()->summariesStale) state.SkipWithError("nothing was recomputed");
}

}  // namespace

BENCHMARK(BM_ReadWholeFileOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithComputation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndSyncSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compute100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TableRows, CursorMove, term::kb::Down, term::kb::Up)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TableRows, PageScroll, term::kb::PgDn, term::kb::PgUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableCommitWithRecompute)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(BenchDir() + "/paybench.mib", ec);
    return 0;
}
