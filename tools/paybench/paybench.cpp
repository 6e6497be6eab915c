// The payroll data benchmarks: opening a large employee data file (reading it and computing
// every employee) beside the plain system cost of the same bytes, the computation alone, the
// whole program a user waits for, and saving.
//
//   paybench [--rounds N] [--paytool PATH] [--cat PATH] [--import-only] [google-benchmark options]
//
// 1. Open beside read. The baseline is a plain read of the whole file into the kind of memory
//    the open reads into (fresh, 2 MB aligned, huge pages where the system gives them), by as
//    many threads as the open uses, each a slice of its own; against it the open with 1, 2, 4
//    and all threads, in the same run, interleaved round by round (each round starts with
//    another of them), with min and median; the ratios are the open's over the read's with the
//    same threads. Beside them, for comparison only, the read into fresh 4 KB pages (it pays a
//    fault per page that the open does not) and into warm memory (the kernel's copy alone).
//    Goals: the open ≤ 2.5× the read on one thread, ≤ 2× on two. The memory the open keeps is
//    given per employee.
// 2. The computation alone, on one thread, over the records of the open file.
// 3. With --paytool: the whole program on two processors, `paytool table BIG.MIB headcount`
//    less the same on a one-employee file, beside `cat BIG.MIB > /dev/null` less `cat` of the
//    small file; each a fresh process, interleaved in the same way. Goal ≤ 2.5×. And the start
//    alone: `paytool --version` beside `cat` of an empty file, goal ≤ 2×.
// 4. The month's close beside a save of the same file.
// 5. Google benchmarks: save beside a plain write and fsync of the same bytes, and the
//    computation over 100,000 records in memory.
// 6. Google benchmarks of the tables on the same file, in the timesheet window of an 80 × 25
//    screen, each step with its screen pass and the bytes the terminal would be sent: the cursor
//    moved one row, a page scrolled, and a typed cell committed with the employee's
//    recomputation, beside a full repaint of the same screen (the baseline; its bytes are those
//    of a full paint).
//
// 6. The timesheet import: a sheet of every employee as `paytool table FILE timesheet --csv`
//    writes it, with two cells of each changed, read, planned and taken (every employee
//    recomputed) on the open database, beside opening and computing the same database with all
//    threads, interleaved; the goal is at most twice the open. With --import-only this case
//    alone runs.
//
// The employee count of the file is a 16-bit signed number, so the largest database holds
// 32,767 employees; the file benchmarks use that many. The files go to $PAYBENCH_DIR (default:
// the current directory), which should be on the disk the desks' data lives on, for fsync to mean
// what it means there. tools/bench.sh (make bench) runs all of it; the status is 2 when a goal
// was missed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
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
#include <thread>
#include <vector>

#include "core/cp866.h"
#include "core/safesave.h"
#include "payroll/data/computation.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/monthclose.h"
#include "payroll/data/tablekinds.h"
#include "payroll/data/timesheetimport.h"
#include "payroll/tables/databaseview.h"
#include "payroll/tables/employeewindows.h"
#include "platform/terminal/headless.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/output.h"
#include "platform/views/application.h"
#include "platform/views/testdriver.h"
#include "tools/benchsupport/interleaved.h"

extern char** environ;

namespace {

using namespace payroll;
using bench::Clock;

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
        e->setStoredReal(stored::rateStart, *core::Real6::from(100 + (gen() % 100000) / 100.0L));
        e->setStoredReal(stored::rateNew, *core::Real6::from(120 + (gen() % 100000) / 100.0L));
        e->setStoredByte(stored::rateChangeDay, static_cast<uint8_t>(gen() % 12));
        e->setStoredReal(stored::allowClass, *core::Real6::from(0.1L));
        e->setStoredReal(stored::allowForeman, *core::Real6::from(0.05L));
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

// Memory the process has never touched, given back to the system when the buffer goes: in 4 KB
// pages, or as the open's block is (from a 2 MB boundary, marked for transparent huge pages).
class FreshMemory {
public:
    enum class Pages { Small, Huge };
    explicit FreshMemory(std::size_t size, Pages pages = Pages::Small) : size_(size) {
        constexpr std::size_t kHuge = std::size_t{2} << 20;
        const std::size_t extra = pages == Pages::Huge ? kHuge : 0;
        void* p = ::mmap(nullptr, size + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        auto* raw = static_cast<uint8_t*>(p);
        p_ = raw;
        if (pages == Pages::Huge) {
            p_ = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + kHuge - 1) & ~(kHuge - 1));
            const auto head = static_cast<std::size_t>(p_ - raw);
            if (head > 0) ::munmap(raw, head);
            if (head < kHuge) ::munmap(p_ + size, kHuge - head);
            ::madvise(p_, size, MADV_HUGEPAGE);
        }
    }
    ~FreshMemory() { ::munmap(p_, size_); }
    FreshMemory(const FreshMemory&) = delete;
    FreshMemory& operator=(const FreshMemory&) = delete;
    uint8_t* data() { return p_; }

private:
    uint8_t* p_;
    std::size_t size_;
};

using bench::Interleaved;
using bench::MsSince;
using bench::Stats;
using bench::Summarise;

// The bytes [from, to) of the file into `buf` at the same offsets, as a plain program reads them.
void ReadRange(int fd, uint8_t* buf, std::size_t from, std::size_t to) {
    while (from < to) {
        ssize_t n = ::pread(fd, buf + from, to - from, static_cast<off_t>(from));
        if (n <= 0) std::abort();
        from += static_cast<std::size_t>(n);
    }
}

// The whole file into `buf` by `threads` threads, each a slice of its own (the calling thread
// the first), as the open splits its reading.
void ReadWhole(const std::string& path, uint8_t* buf, std::size_t size, unsigned threads = 1) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    {
        std::vector<std::jthread> workers;
        const std::size_t slice = (size + threads - 1) / threads;
        for (unsigned t = 1; t < threads; ++t)
            workers.emplace_back(ReadRange, fd, buf, std::min(size, t * slice), std::min(size, (t + 1) * slice));
        ReadRange(fd, buf, 0, std::min(size, slice));
    }
    ::close(fd);
    benchmark::DoNotOptimize(buf[size - 1]);
}

double PlainRead(const std::string& path, std::size_t size, FreshMemory::Pages pages, unsigned threads) {
    auto start = Clock::now();
    FreshMemory buf(size, pages);
    ReadWhole(path, buf.data(), size, threads);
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
    if (f->status() != core::IoStatus::Ok || f->count() != kEmployees) std::abort();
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

void OpenBesideRead(int rounds, bench::Goals& goals) {
    const std::string& path = BenchFile();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    const unsigned all = DefaultOpenThreads();
    std::vector<unsigned> threads = {1, 2, 4};
    if (all > 4) threads.push_back(all);
    std::vector<std::string> names = {"read, 4 KB pages", "warm read"};
    std::vector<std::function<double()>> variants = {
        [&] { return PlainRead(path, size, FreshMemory::Pages::Small, 1); }, [&] { return WarmRead(path, size); }};
    for (unsigned t : threads) {
        const std::string n = std::to_string(t) + (t == 1 ? " thread" : " threads");
        names.push_back("read, " + n);
        variants.push_back([&path, size, t] { return PlainRead(path, size, FreshMemory::Pages::Huge, t); });
        names.push_back("open, " + n);
        variants.push_back([&path, t] { return TimedOpen(path, t); });
    }
    auto stats = Interleaved(variants, rounds);

    std::printf(
        "Open and compute %d employees beside a plain read of the file (%.1f MB) into the kind of\n"
        "memory the open uses (fresh, huge pages), by as many threads; %d rounds, interleaved.\n",
        kEmployees, static_cast<double>(size) / 1e6, rounds);
    std::printf("  %-18s %9s %11s %14s %16s %13s\n", "", "min ms", "median ms", "ns/employee", "× read (median)",
                "× read (min)");
    for (std::size_t i = 0; i < stats.size(); ++i) {
        // An open's row is measured against the read just before it, with the same threads.
        const bool open = i >= 2 && i % 2 == 1;
        const Stats& base = open ? stats[i - 1] : stats[i];
        std::printf("  %-18s %9.2f %11.2f %14.0f", names[i].c_str(), stats[i].min, stats[i].median,
                    stats[i].median * 1e6 / kEmployees);
        if (open) std::printf(" %16.2f %13.2f", stats[i].median / base.median, stats[i].min / base.min);
        std::printf("\n");
    }
    std::printf(
        "  (for comparison only: the read into fresh 4 KB pages pays a fault per page that the open does\n"
        "  not; the warm read is the kernel's copy alone)\n"
        "  memory the open keeps: %zu bytes per employee (resident, the record %zu of it)\n",
        g_bytesPerEmployee, sizeof(EmployeeRecord));
    goals.check("open, 1 thread, × the read", stats[3], stats[2], 2.5);
    goals.check("open, 2 threads, × the read", stats[5], stats[4], 2.0);
    std::printf("\n");
}

void ComputeAlone(int rounds) {
    auto f = EmployeeFile::open(BenchFile(), EmployeeFile::Access::ReadOnly);
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        for (int i = 0; i < f->count(); ++i) ComputeEmployee(*f->at(i));
        ms.push_back(MsSince(start));
    }
    Stats s = Summarise(ms);
    std::printf(
        "The computation alone, one thread, over the %d records of the open file: min %.0f ns,\n"
        "median %.0f ns per employee.\n\n",
        f->count(), s.min * 1e6 / f->count(), s.median * 1e6 / f->count());
}

// The month's close of the large file beside a save of the same file, both on a fresh copy just
// opened for writing (as the desk has it): the close writes the month's summaries, keeps the
// file as it was beside it, carries every employee on and saves.
void CloseBesideSave(int rounds) {
    const std::string path = BenchDir() + "/paybench-close.mib";
    const std::string copy = ArchiveCopyName(path, 4, 2026);
    auto fresh = [&] {
        std::error_code ec;
        std::filesystem::remove(copy, ec);
        std::filesystem::copy_file(BenchFile(), path, std::filesystem::copy_options::overwrite_existing);
        auto f = EmployeeFile::open(path);
        if (f->status() != core::IoStatus::Ok || f->readOnly()) std::abort();
        return f;
    };
    auto stats = Interleaved({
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
                                     CloseResult r = CloseMonthOf(*f, 4, 2026, false);
                                     double ms = MsSince(start);
                                     if (r.outcome != CloseResult::Closed) std::abort();
                                     return ms;
                                 },
                                 // Changes not saved yet: the copy must hold them, so the file is saved first.
                                 [&] {
                                     auto f = fresh();
                                     f->modified = true;
                                     auto start = Clock::now();
                                     CloseResult r = CloseMonthOf(*f, 4, 2026, false);
                                     double ms = MsSince(start);
                                     if (r.outcome != CloseResult::Closed) std::abort();
                                     return ms;
                                 },
                             },
                             rounds);
    std::printf(
        "The month's close of %d employees beside a save of the same file, each on a fresh copy\n"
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

// Runs `work` with the process (and the programs it starts) on two of its processors.
template <class Work>
void OnTwoProcessors(Work work) {
    cpu_set_t before, two;
    CPU_ZERO(&before);
    CPU_ZERO(&two);
    const bool known = ::sched_getaffinity(0, sizeof before, &before) == 0;
    for (int c = 0, taken = 0; known && c < CPU_SETSIZE && taken < 2; ++c)
        if (CPU_ISSET(c, &before)) CPU_SET(c, &two), ++taken;
    if (known) ::sched_setaffinity(0, sizeof two, &two);
    work();
    if (known) ::sched_setaffinity(0, sizeof before, &before);
}

void WholeProgram(const std::string& paytool, const std::string& cat, int rounds, bench::Goals& goals) {
    const std::string& big = BenchFile();
    const std::string& small = SmallFile();
    std::vector<Stats> stats;
    OnTwoProcessors([&] {
        stats = Interleaved({
                                [&] {
                                    return RunProgram({paytool, "table", big, "headcount"});
                                },
                                [&] {
                                    return RunProgram({paytool, "table", small, "headcount"});
                                },
                                [&] {
                                    return RunProgram({cat, big});
                                },
                                [&] {
                                    return RunProgram({cat, small});
                                },
                            },
                            rounds);
    });
    const char* names[] = {"paytool, 32767", "paytool, 1", "cat, 32767", "cat, 1"};
    std::printf(
        "The whole program on two processors: `paytool table FILE headcount` and `cat FILE`, each a\n"
        "fresh process, %d rounds, interleaved.\n",
        rounds);
    std::printf("  %-16s %9s %11s\n", "", "min ms", "median ms");
    for (std::size_t i = 0; i < stats.size(); ++i)
        std::printf("  %-16s %9.2f %11.2f\n", names[i], stats[i].min, stats[i].median);
    const double toolMedian = stats[0].median - stats[1].median, catMedian = stats[2].median - stats[3].median;
    const double toolMin = stats[0].min - stats[1].min, catMin = stats[2].min - stats[3].min;
    std::printf(
        "  the large file less the small one: paytool %.2f ms, cat %.2f ms (medians): %.2f×;\n"
        "  by the minima %.2f ms beside %.2f ms: %.2f×\n",
        toolMedian, catMedian, toolMedian / catMedian, toolMin, catMin, toolMin / catMin);
    goals.check("paytool table, the large file less the small one, × cat", Stats{toolMin, toolMedian},
                Stats{catMin, catMedian}, 2.5);

    const std::string empty = BenchDir() + "/paybench-empty";
    std::fclose(std::fopen(empty.c_str(), "w"));
    auto start = Interleaved({[&] {
                                  return RunProgram({paytool, "--version"});
                              },
                              [&] {
                                  return RunProgram({cat, empty});
                              }},
                             rounds);
    std::filesystem::remove(empty);
    std::printf(
        "The start alone: `paytool --version` min %.2f ms, median %.2f ms; `cat` of an empty file\n"
        "min %.2f ms, median %.2f ms.\n",
        start[0].min, start[0].median, start[1].min, start[1].median);
    goals.check("paytool --version, × cat of an empty file", start[0], start[1], 2.0);
    std::printf("\n");
}

// The exported timesheet of the file, in UTF-8, each employee's "По календарю" and "Часы"
// changed as a foreman's sheet changes them.
std::string ChangedTimesheet(EmployeeFile& f) {
    auto tree = BuildColumnTree(TableKind::Timesheet);
    std::string csv = "Фамилия Имя Отчество";
    for (const auto& t : LeafPathTitles(*tree)) csv += "," + core::cp866::ToUtf8(t);
    csv += "\r\n";
    const auto leaves = tree->leaves();
    for (int i = 0; i < f.count(); ++i) {
        EmployeeRecord sheet = *f.at(i);
        // The card's number: the database's timesheet numbers are blank.
        sheet.setStoredI32(stored::sheetPersonnelNo, sheet.personnelNo());
        sheet.setStoredByte(stored::calendarDays,
                            static_cast<uint8_t>(sheet.storedByte(stored::calendarDays) % 31 + 1));
        sheet.setStoredI16(stored::timeHours, static_cast<int16_t>(8 * (i % 23)));
        csv += core::cp866::ToUtf8(sheet.fullName().view());
        for (const auto* leaf : leaves) csv += "," + core::cp866::ToUtf8(leaf->exportText(sheet.timesheetSlice()));
        csv += "\r\n";
    }
    return csv;
}

// The parts of the last import: the CSV read alone, the plan (the reading included), the apply.
double g_importRead = 0, g_importPlan = 0, g_importApply = 0;

double TimedImport(const std::string& path, const std::string& csv) {
    auto f = EmployeeFile::open(path, EmployeeFile::Access::ReadOnly);
    auto start = Clock::now();
    benchmark::DoNotOptimize(ReadCsv(csv).records.size());
    g_importRead = MsSince(start);
    start = Clock::now();
    const TimesheetImport im(*f, csv);
    g_importPlan = MsSince(start);
    auto applied = Clock::now();
    const ImportUndo undo = im.apply(*f);
    g_importApply = MsSince(applied);
    const double ms = MsSince(start);
    if (!im.problems().empty() || undo.employees.size() != static_cast<std::size_t>(kEmployees)) std::abort();
    return ms;
}

// False when the goal was missed.
bool ImportBesideOpen(int rounds) {
    const std::string& path = BenchFile();
    const std::string csv = ChangedTimesheet(*EmployeeFile::open(path, EmployeeFile::Access::ReadOnly));
    auto stats = Interleaved({[&] { return TimedOpen(path, 0); }, [&] { return TimedImport(path, csv); }}, rounds);
    const double ratio = stats[1].median / stats[0].median;
    std::printf(
        "The timesheet import of %d employees (%.1f MB of CSV, two cells of each changed, every\n"
        "employee recomputed) beside opening and computing the same database; %d rounds, interleaved.\n"
        "  open, all threads %9.2f ms min %9.2f ms median\n"
        "  import            %9.2f ms min %9.2f ms median: %.2f× the open (goal: at most 2×)%s\n",
        kEmployees, static_cast<double>(csv.size()) / 1e6, rounds, stats[0].min, stats[0].median, stats[1].min,
        stats[1].median, ratio, ratio <= 2.0 ? "" : " MISSED");
    std::printf("  (the last import: %.2f ms the plan, of it %.2f ms reading the CSV, %.2f ms the apply)\n\n",
                g_importPlan, g_importRead, g_importApply);
    return ratio <= 2.0;
}

void BM_Save(benchmark::State& state) {
    std::string path = BenchDir() + "/paybench-save.mib";
    std::filesystem::copy_file(BenchFile(), path, std::filesystem::copy_options::overwrite_existing);
    auto f = EmployeeFile::open(path);
    if (f->status() != core::IoStatus::Ok) state.SkipWithError("open failed");
    for (auto _ : state) {
        f->save();
        if (!f->streamOk()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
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
        for (auto& r : records) ComputeEmployee(r);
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
    const uint16_t digit = term::CharKey('5');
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
    bool importOnly = false;  // the timesheet import's case alone, for work on the import
    std::string paytool, cat = "/bin/cat";
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--paytool" && i + 1 < argc) paytool = argv[++i];
        else if (a == "--cat" && i + 1 < argc) cat = argv[++i];
        else if (a == "--import-only") importOnly = true;
        else rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;

    bench::Goals goals;
    if (!importOnly) {
        OpenBesideRead(rounds, goals);
        ComputeAlone(std::min(rounds, 20));
        CloseBesideSave(std::min(rounds, 20));
        if (!paytool.empty()) WholeProgram(paytool, cat, rounds, goals);
    }
    goals.require("the timesheet import, at most 2× the open", ImportBesideOpen(std::min(rounds, 20)));
    if (!importOnly) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ec;
    for (const char* name : {"/paybench.mib", "/paybench-one.mib"}) {
        std::filesystem::remove(BenchDir() + name, ec);
        std::filesystem::remove(core::BackupPath(BenchDir() + name), ec);  // the saves keep one
    }
    return goals.finish();
}
