// The payroll data benchmarks: opening a large employee data file (reading it and computing
// every employee) beside the plain system cost of the same bytes, the computation alone, the
// whole program a user waits for, and saving.
//
//   paybench [--rounds N] [--paytool PATH] [--cat PATH] [google-benchmark options]
//
// 1. Open beside read. One plain read of the whole file into fresh memory (mapped for the
//    read, so the read pays the first touch of every page as the open does), and the open with
//    1, 2, 4 and all threads, measured in the same run, interleaved round by round (each round
//    starts with another of them), with min and median; the ratios are the open's over the
//    read's. Beside them the same read into warm memory, the kernel's copy alone. The memory
//    the open keeps is given per employee.
// 2. The computation alone, on one thread, over the records of the open file.
// 3. With --paytool: the whole program, `paytool table BIG.MIB headcount` less the same on a
//    one-employee file, beside `cat BIG.MIB > /dev/null` less `cat` of the small file; each a
//    fresh process, interleaved in the same way.
// 4. The month's close beside a save of the same file.
// 5. Google benchmarks: save beside a plain write and fsync of the same bytes, and the
//    computation over 100,000 records in memory.
// 6. Google benchmarks of the tables on the same file, in the timesheet window of an 80 × 25
//    screen, each step with its screen pass and the bytes the terminal would be sent: the cursor
//    moved one row, a page scrolled, and a typed cell committed with the employee's
//    recomputation, beside a full repaint of the same screen (the baseline; its bytes are those
//    of a full paint).
//
// The employee count of the file is a 16-bit signed number, so the largest database holds
// 32,767 employees; the file benchmarks use that many. The files go to $PAYBENCH_DIR (default:
// the current directory), which should be on the disk the desks' data lives on, for fsync to mean
// what it means there. tools/bench.sh (make bench) runs all of it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "payroll/data/computation.h"
#include "payroll/data/employee_file.h"
#include "payroll/data/month_close.h"
#include "payroll/tables/database_view.h"
#include "payroll/tables/employee_windows.h"
#include "platform/terminal/headless.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/output.h"
#include "platform/views/application.h"
#include "platform/views/testdriver.h"

extern char** environ;

namespace {

using namespace payroll;
using Clock = std::chrono::steady_clock;

constexpr int kEmployees = kMaxEmployees;

std::string BenchDir() {
    const char* d = std::getenv("PAYBENCH_DIR");
    return d && *d ? d : ".";
}

// A database of `count` employees with card and timesheet figures that make every step compute.
void WriteDatabase(const std::string& path, int count) {
    auto f = EmployeeFile::create(path);
    std::mt19937 gen(7);
    for (int i = 0; i < count; ++i) {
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
    if (!f->streamOk()) {
        std::fprintf(stderr, "paybench: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

const std::string& BenchFile() {
    static const std::string path = [] {
        std::string p = BenchDir() + "/paybench.mib";
        WriteDatabase(p, kEmployees);
        return p;
    }();
    return path;
}

const std::string& SmallFile() {
    static const std::string path = [] {
        std::string p = BenchDir() + "/paybench-one.mib";
        WriteDatabase(p, 1);
        return p;
    }();
    return path;
}

// Memory the process has never touched, given back to the system when the buffer goes.
class FreshMemory {
public:
    explicit FreshMemory(std::size_t size) : size_(size) {
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        p_ = static_cast<uint8_t*>(p);
    }
    ~FreshMemory() { ::munmap(p_, size_); }
    FreshMemory(const FreshMemory&) = delete;
    FreshMemory& operator=(const FreshMemory&) = delete;
    uint8_t* data() { return p_; }

private:
    uint8_t* p_;
    std::size_t size_;
};

struct Stats {
    double min = 0, median = 0;
};
Stats Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    Stats s;
    s.min = v.front();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

// Runs every variant `rounds` times, round r starting with variant r mod count, so that none of
// them always runs on what the one before left warm or cold. Each returns its time in ms.
std::vector<Stats> Interleaved(const std::vector<std::function<double()>>& variants, int rounds) {
    std::vector<std::vector<double>> times(variants.size());
    for (auto& v : variants) v();  // once untimed: the file in the page cache, the code loaded
    for (int r = 0; r < rounds; ++r)
        for (std::size_t k = 0; k < variants.size(); ++k) {
            std::size_t i = (static_cast<std::size_t>(r) + k) % variants.size();
            times[i].push_back(variants[i]());
        }
    std::vector<Stats> out;
    for (auto& t : times) out.push_back(Summarise(t));
    return out;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One read of the whole file into `buf`, as a plain program reads it.
void ReadWhole(const std::string& path, uint8_t* buf, std::size_t size) {
    int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, buf + got, size - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != size) std::abort();
    benchmark::DoNotOptimize(buf[size - 1]);
}

double PlainRead(const std::string& path, std::size_t size) {
    auto start = Clock::now();
    FreshMemory buf(size);
    ReadWhole(path, buf.data(), size);
    return MsSince(start);
}

// The memory the process holds in RAM: what an open adds to it is what the database costs.
std::size_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::size_t g_bytesPerEmployee = 0;

double TimedOpen(const std::string& path, unsigned threads) {
    std::size_t before = ResidentBytes();
    auto start = Clock::now();
    auto f = EmployeeFile::open(path, EmployeeFile::Access::ReadOnly, threads);
    double ms = MsSince(start);
    if (f->status() != stOk || f->count() != kEmployees) std::abort();
    g_bytesPerEmployee = (ResidentBytes() - before) / kEmployees;
    benchmark::DoNotOptimize(f->at(kEmployees - 1)->resultsBytes());
    return ms;
}

// The same read into memory touched before: the kernel's copy alone, for comparison.
double WarmRead(const std::string& path, std::size_t size) {
    // Page-aligned, as the fresh read's: the kernel copies into a misaligned buffer at a third
    // of the speed.
    static FreshMemory buf(size);
    static bool touched = (std::memset(buf.data(), 1, size), true);
    benchmark::DoNotOptimize(touched);
    auto start = Clock::now();
    ReadWhole(path, buf.data(), size);
    return MsSince(start);
}

void OpenBesideRead(int rounds) {
    const std::string& path = BenchFile();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    const unsigned all = DefaultOpenThreads();
    std::vector<unsigned> threads = {1, 2, 4};
    if (all > 4) threads.push_back(all);
    std::vector<std::string> names = {"plain read", "warm read"};
    std::vector<std::function<double()>> variants = {[&] { return PlainRead(path, size); },
                                                     [&] { return WarmRead(path, size); }};
    for (unsigned t : threads) {
        names.push_back("open, " + std::to_string(t) + (t == 1 ? " thread" : " threads"));
        variants.push_back([&path, t] { return TimedOpen(path, t); });
    }
    auto stats = Interleaved(variants, rounds);

    std::printf("Open and compute %d employees beside one plain read of the file (%.1f MB) into fresh\n"
                "memory; %d rounds, interleaved.\n",
                kEmployees, static_cast<double>(size) / 1e6, rounds);
    std::printf("  %-18s %9s %11s %14s %16s %13s\n", "", "min ms", "median ms", "ns/employee", "× read (median)",
                "× read (min)");
    for (std::size_t i = 0; i < stats.size(); ++i)
        std::printf("  %-18s %9.2f %11.2f %14.0f %16.2f %13.2f\n", names[i].c_str(), stats[i].min, stats[i].median,
                    stats[i].median * 1e6 / kEmployees, stats[i].median / stats[0].median, stats[i].min / stats[0].min);
    std::printf("  (warm read: the same read into memory touched before, the kernel's copy alone)\n"
                "  memory the open keeps: %zu bytes per employee (resident, the record %zu of it)\n\n",
                g_bytesPerEmployee, sizeof(EmployeeRecord));
}

void ComputeAlone(int rounds) {
    auto f = EmployeeFile::open(BenchFile(), EmployeeFile::Access::ReadOnly);
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        for (int i = 0; i < f->count(); ++i) computeEmployee(*f->at(i));
        ms.push_back(MsSince(start));
    }
    Stats s = Summarise(ms);
    std::printf("The computation alone, one thread, over the %d records of the open file: min %.0f ns,\n"
                "median %.0f ns per employee.\n\n",
                f->count(), s.min * 1e6 / f->count(), s.median * 1e6 / f->count());
}

// The month's close of the large file beside a save of the same file, both on a fresh copy just
// opened for writing (as the desk has it): the close writes the month's summaries, keeps the
// file as it was beside it, carries every employee on and saves.
void CloseBesideSave(int rounds) {
    const std::string path = BenchDir() + "/paybench-close.mib";
    const std::string copy = archiveCopyName(path, 4, 2026);
    auto fresh = [&] {
        std::error_code ec;
        std::filesystem::remove(copy, ec);
        std::filesystem::copy_file(BenchFile(), path, std::filesystem::copy_options::overwrite_existing);
        auto f = EmployeeFile::open(path);
        if (f->status() != stOk || f->readOnly()) std::abort();
        return f;
    };
    auto stats = Interleaved(
        {
            [&] {
                auto f = fresh();
                auto start = Clock::now();
                f->save();
                double ms = MsSince(start);
                if (!f->streamOk()) std::abort();
                return ms;
            },
            [&] {
                auto f = fresh();
                auto start = Clock::now();
                CloseResult r = closeMonth(*f, 4, 2026, false);
                double ms = MsSince(start);
                if (r.outcome != CloseResult::Closed) std::abort();
                return ms;
            },
            // Changes not saved yet: the copy must hold them, so the file is saved first.
            [&] {
                auto f = fresh();
                f->modified = true;
                auto start = Clock::now();
                CloseResult r = closeMonth(*f, 4, 2026, false);
                double ms = MsSince(start);
                if (r.outcome != CloseResult::Closed) std::abort();
                return ms;
            },
        },
        rounds);
    std::printf("The month's close of %d employees beside a save of the same file, each on a fresh copy\n"
                "just opened; %d rounds, interleaved.\n",
                kEmployees, rounds);
    std::printf("  %-10s %9s %11s\n", "", "min ms", "median ms");
    std::printf("  %-10s %9.2f %11.2f\n", "save", stats[0].min, stats[0].median);
    std::printf("  %-10s %9.2f %11.2f\n", "close", stats[1].min, stats[1].median);
    std::printf("  %-10s %9.2f %11.2f   (changes not saved before it: one save more)\n", "close, *", stats[2].min,
                stats[2].median);
    std::printf("  the close over the save: %.2f× (medians), %.2f× (minima); the goal is 2× at most\n",
                stats[1].median / stats[0].median, stats[1].min / stats[0].min);
    std::printf("  of a changed database: %.2f× (medians), %.2f× (minima)\n\n", stats[2].median / stats[0].median,
                stats[2].min / stats[0].min);
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    std::filesystem::remove(path, ec);
}

// One run of a program with its standard output thrown away; the wall time in ms.
double RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "paybench: cannot start %s\n", args[0]);
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    double ms = MsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "paybench: %s failed\n", args[0]);
        std::exit(1);
    }
    return ms;
}

void WholeProgram(const std::string& paytool, const std::string& cat, int rounds) {
    const std::string& big = BenchFile();
    const std::string& small = SmallFile();
    auto stats = Interleaved(
        {
            [&] { return RunProgram({paytool, "table", big, "headcount"}); },
            [&] { return RunProgram({paytool, "table", small, "headcount"}); },
            [&] { return RunProgram({cat, big}); },
            [&] { return RunProgram({cat, small}); },
        },
        rounds);
    const char* names[] = {"paytool, 32767", "paytool, 1", "cat, 32767", "cat, 1"};
    std::printf("The whole program: `paytool table FILE headcount` and `cat FILE`, each a fresh process,\n"
                "%d rounds, interleaved.\n",
                rounds);
    std::printf("  %-16s %9s %11s\n", "", "min ms", "median ms");
    for (std::size_t i = 0; i < stats.size(); ++i)
        std::printf("  %-16s %9.2f %11.2f\n", names[i], stats[i].min, stats[i].median);
    const double toolMedian = stats[0].median - stats[1].median, catMedian = stats[2].median - stats[3].median;
    const double toolMin = stats[0].min - stats[1].min, catMin = stats[2].min - stats[3].min;
    std::printf("  the large file less the small one: paytool %.2f ms, cat %.2f ms (medians): %.2f×;\n"
                "  by the minima %.2f ms beside %.2f ms: %.2f×\n\n",
                toolMedian, catMedian, toolMedian / catMedian, toolMin, catMin, toolMin / catMin);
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

BENCHMARK(BM_WriteAndSyncSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compute100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TableRows, CursorMove, term::kb::Down, term::kb::Up)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TableRows, PageScroll, term::kb::PgDn, term::kb::PgUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableCommitWithRecompute)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // A fixed threshold: every large block is mapped afresh and unmapped when freed, so no
    // iteration inherits the pages an earlier one touched (glibc otherwise raises the threshold
    // after the first free and hands the same warm memory back).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);

    int rounds = 40;
    std::string paytool, cat = "/bin/cat";
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--paytool" && i + 1 < argc)
            paytool = argv[++i];
        else if (a == "--cat" && i + 1 < argc)
            cat = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;

    OpenBesideRead(rounds);
    ComputeAlone(std::min(rounds, 20));
    CloseBesideSave(std::min(rounds, 20));
    if (!paytool.empty()) WholeProgram(paytool, cat, rounds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ec;
    std::filesystem::remove(BenchDir() + "/paybench.mib", ec);
    std::filesystem::remove(BenchDir() + "/paybench-one.mib", ec);
    return 0;
}
