#include "payroll/data/monthclose.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>

#include "payroll/data/computation.h"

namespace payroll {

namespace {

namespace rs = results;

constexpr int kCategories = 7;
constexpr int kTotal = 7;  // the eighth figure of a category row

long double Get(const uint8_t* at) { return core::Real6::fromBytes(at).value(); }
void Put(uint8_t* at, long double v) { core::Real6::saturate(v).toBytes(at); }

// The accrual kind each accrual column of the results lands in.
struct AccrualColumn {
    std::size_t result;
    int kind;
};
constexpr std::array<AccrualColumn, 11> kAccrualColumns = {{
    {rs::payPiece, 0},
    {rs::payTime, 0},
    {rs::payExtra, 7},
    {rs::payClass, 2},
    {rs::payOther1, 7},
    {rs::payHighAltitude, 4},
    {rs::payDistrict, 5},
    {rs::payOther2, 7},
    {rs::sickPay, 9},
    {rs::vacationPay, 6},
    {rs::fieldPay, 10},
}};
constexpr int kFundKinds = 8;  // kinds 0-7 are paid from the payroll fund
constexpr int kPeriodTotalRow = 11;
constexpr int kSickGroupSocial = 1;

// Positions in the deductions table (19 figures).
enum : std::size_t {
    dOpenEmployees = 0,
    dOpenEnterprise = 1,
    dAccrued = 2,
    dCash = 3,
    dIncomeTax = 5,
    dWrits = 6,
    dDeposited = 8,
    dTransfers = 10,
    dDeducted = 16,
    dCloseEmployees = 17,
    dToPay = 18,
};
// The ones a quarter adds up (the balances are its first and last month's).
constexpr std::size_t kFlowFirst = dAccrued, kFlowLast = dDeducted;

// One summary row by category: seven categories and the employees of no category.
struct CategoryRow {
    std::array<long double, kCategories + 1> v{};  // [7]: the uncategorised
    // Stores the categories and their "Итого": the stored seven and the uncategorised.
    void store(uint8_t* at) const {
        long double total = v[kTotal];
        for (int c = 0; c < kCategories; ++c) {
            Put(at + 6 * c, v[static_cast<std::size_t>(c)]);
            total += Get(at + 6 * c);
        }
        Put(at + 6 * kTotal, total);
    }
};

uint8_t* AccrualRow(uint8_t* block, int k) {
    return block + period::accruals + period::accrualRowSize * static_cast<std::size_t>(k);
}
uint8_t* Deduction(uint8_t* block, std::size_t i) { return block + period::deductions + 6 * i; }

// Rows that are the sum of other rows already stored: each of the eight figures the sum of the
// same figure of `rows`.
void StoreSumOfRows(uint8_t* to, const std::vector<const uint8_t*>& rows) {
    for (int c = 0; c <= kTotal; ++c) {
        long double s = 0;
        for (const uint8_t* r : rows) s += Get(r + 6 * c);
        Put(to + 6 * c, s);
    }
}

// The month's sums over a run of employees. A large department is added up in runs of a fixed
// length, on threads, and the runs' sums are then added in file order: the figures are the same
// whatever the number of processors.
struct MonthSums {
    std::array<CategoryRow, kPeriodTotalRow> kinds{};
    CategoryRow headcount;
    std::array<long double, 19> ded{};
    long double sickSum = 0;
    unsigned sickDays = 0;
    std::vector<int> uncategorised;

    void add(const EmployeeRecord& e, int index) {
        const int cat = e.resultByte(rs::resCategory);
        const std::size_t c = cat >= 1 && cat <= kCategories ? static_cast<std::size_t>(cat - 1) : kTotal;
        if (c == kTotal) uncategorised.push_back(index);
        for (const auto& col : kAccrualColumns)
            kinds[static_cast<std::size_t>(col.kind)].v[c] += e.resultReal(col.result);
        headcount.v[c] += e.resultReal(rs::headcountShare);
        const long double open = e.resultReal(rs::balanceStart), close = e.resultReal(rs::balanceEnd);
        ded[open < 0 ? dOpenEmployees : dOpenEnterprise] += open < 0 ? -open : open;
        ded[close < 0 ? dCloseEmployees : dToPay] += close < 0 ? -close : close;
        ded[dAccrued] += e.resultReal(rs::totalAccrued);
        ded[dCash] += e.resultReal(rs::dedFirstHalf) + e.resultReal(rs::dedSecondHalf);
        ded[dIncomeTax] += e.resultReal(rs::dedIncomeTax);
        ded[dWrits] += e.resultReal(rs::dedWrits);
        ded[dDeposited] += e.resultReal(rs::dedDeposited);
        ded[dTransfers] += e.resultReal(rs::dedOther);
        ded[dDeducted] += e.resultReal(rs::totalDeducted);
        sickSum += e.resultReal(rs::sickPay);
        sickDays += e.resultByte(rs::sickDays);
    }
    void add(const MonthSums& o) {
        for (std::size_t k = 0; k < kinds.size(); ++k)
            for (std::size_t c = 0; c <= kTotal; ++c) kinds[k].v[c] += o.kinds[k].v[c];
        for (std::size_t c = 0; c <= kTotal; ++c) headcount.v[c] += o.headcount.v[c];
        for (std::size_t i = 0; i < ded.size(); ++i) ded[i] += o.ded[i];
        sickSum += o.sickSum;
        sickDays += o.sickDays;
        uncategorised.insert(uncategorised.end(), o.uncategorised.begin(), o.uncategorised.end());
    }
};
constexpr int kSumRun = 1024;

// Runs work(i) for i = 0 … n − 1 in consecutive parts, one per thread as an open would use.
void InParts(int n, const std::function<void(int)>& work) {
    const std::vector<EmployeeSlice> parts = PlanSlices(n * kEmployeesPerThread);
    RunOnSlices(parts.size(), [&](std::size_t p) {
        const int first = parts[p].first / kEmployeesPerThread;
        const int last = (parts[p].first + parts[p].count) / kEmployeesPerThread;
        for (int i = first; i < last; ++i) work(i);
    });
}

MonthSums SumMonth(const EmployeeFile& file) {
    const int n = file.count();
    const int runs = (n + kSumRun - 1) / kSumRun;
    std::vector<MonthSums> partial(static_cast<std::size_t>(runs));
    InParts(runs, [&](int r) {
        for (int i = r * kSumRun; i < std::min(n, (r + 1) * kSumRun); ++i)
            partial[static_cast<std::size_t>(r)].add(*file.at(i), i);
    });
    MonthSums all;
    for (const MonthSums& p : partial) all.add(p);
    return all;
}

void WriteMonthBlock(const EmployeeFile& file, PeriodTable& table, int month, MonthFigures& out) {
    uint8_t* block = table.block(MonthPeriod(month));
    std::memset(block, 0, kPeriodBlockSize);
    const MonthSums sums = SumMonth(file);
    for (int i : sums.uncategorised) out.uncategorised.push_back(file.at(i)->fullName());

    std::vector<const uint8_t*> all, fund;
    for (int k = 0; k < kPeriodTotalRow; ++k) {
        sums.kinds[static_cast<std::size_t>(k)].store(AccrualRow(block, k));
        all.push_back(AccrualRow(block, k));
        if (k < kFundKinds) fund.push_back(AccrualRow(block, k));
    }
    StoreSumOfRows(AccrualRow(block, kPeriodTotalRow), all);
    StoreSumOfRows(block + period::fund, fund);
    sums.headcount.store(block + period::headcount);
    // The deductions up to "Итого удержано": the two after it lie under accrual row 0.
    for (std::size_t i = 0; i < dCloseEmployees; ++i) Put(Deduction(block, i), sums.ded[i]);
    Put(table.closingBalances(month), sums.ded[dCloseEmployees]);
    Put(table.closingBalances(month) + 6, sums.ded[dToPay]);

    uint8_t* sick = block + period::sickLeave + 7 * kSickGroupSocial;
    out.sickDaysCut = sums.sickDays > 255;
    sick[0] = static_cast<uint8_t>(std::min(sums.sickDays, 255u));
    Put(sick + 1, sums.sickSum);
}

void WriteQuarterBlock(PeriodTable& table, int quarter) {
    uint8_t* q = table.block(4 * quarter + 3);
    std::memset(q, 0, kPeriodBlockSize);
    std::array<uint8_t*, 3> m{};
    for (int i = 0; i < 3; ++i) m[static_cast<std::size_t>(i)] = table.block(MonthPeriod(3 * quarter + i));
    auto rows = [&](std::size_t offset) {
        std::vector<const uint8_t*> r;
        for (uint8_t* b : m) r.push_back(b + offset);
        return r;
    };
    StoreSumOfRows(q + period::fund, rows(period::fund));
    for (int k = 0; k <= kPeriodTotalRow; ++k)
        StoreSumOfRows(AccrualRow(q, k), rows(period::accruals + period::accrualRowSize * static_cast<std::size_t>(k)));
    for (int c = 0; c <= kTotal; ++c) {
        long double s = 0;
        for (uint8_t* b : m) s += Get(b + period::headcount + 6 * c);
        Put(q + period::headcount + 6 * c, s / 3);
    }
    Put(Deduction(q, dOpenEmployees), Get(Deduction(m[0], dOpenEmployees)));
    Put(Deduction(q, dOpenEnterprise), Get(Deduction(m[0], dOpenEnterprise)));
    for (std::size_t i = kFlowFirst; i <= kFlowLast; ++i) {
        long double s = 0;
        for (uint8_t* b : m) s += Get(Deduction(b, i));
        Put(Deduction(q, i), s);
    }
    for (std::size_t g = 0; g < 3; ++g) {
        unsigned days = 0;
        long double s = 0;
        for (uint8_t* b : m) {
            days += b[period::sickLeave + 7 * g];
            s += Get(b + period::sickLeave + 7 * g + 1);
        }
        q[period::sickLeave + 7 * g] = static_cast<uint8_t>(std::min(days, 255u));
        Put(q + period::sickLeave + 7 * g + 1, s);
    }
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

CloseCheck CheckClose(const EmployeeFile& file, int month, int year) {
    if (!file.loaded() || file.readOnly()) return CloseCheck::NotWritable;
    if (month < 0 || month > 11 || year < 1 || year > 9999) return CloseCheck::BadDate;
    const PeriodTable& t = file.periodTable();
    if (t.markedYear() == 0) return CloseCheck::Ready;
    if (t.markedYear() != year) return CloseCheck::OtherYear;
    return t.monthClosed(month) ? CloseCheck::AlreadyClosed : CloseCheck::Ready;
}

std::string ArchiveCopyName(const std::string& path, int month, int year) {
    const std::size_t slash = path.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= base) dot = path.size();
    const std::string ext = dot < path.size() ? path.substr(dot) : std::string(".MIB");
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, ".%04d-%02d", year, month + 1);
    return path.substr(0, dot) + stamp + ext;
}

MonthFigures WriteMonthSummaries(const EmployeeFile& file, PeriodTable& table, int month) {
    MonthFigures out;
    WriteMonthBlock(file, table, month, out);
    const int quarter = month / 3, last = 3 * quarter + 2;
    if (month == last || table.monthClosed(last)) WriteQuarterBlock(table, quarter);
    return out;
}

void StartNextMonth(EmployeeFile& file) {
    namespace st = stored;
    auto next = [](EmployeeRecord& e) {
        uint8_t* s = e.storedBytes();
        // The closing balance as the results hold it, image for image, is the next opening one.
        std::memcpy(s + TypedStoredOffset(rs::balanceStart), e.resultsBytes() + rs::balanceEnd, 6);
        for (const auto& t : kTypedResults)
            if (t.result != rs::balanceStart) std::memset(s + t.stored, 0, t.size);
        std::memset(s + st::calendarDays, 0, st::highAltitudePct - st::calendarDays);
        s[st::radioactiveWorkDays] = 0;
        ComputeEmployee(e);
    };
    const std::vector<EmployeeSlice> slices = PlanSlices(file.count());
    RunOnSlices(slices.size(), [&](std::size_t i) {
        for (int k = slices[i].first; k < slices[i].first + slices[i].count; ++k) next(*file.at(k));
    });
}

namespace {

// The month's summaries written and the month marked closed; a file's first close starts its
// year, since what its table held came from elsewhere.
MonthFigures MarkMonth(const EmployeeFile& file, PeriodTable& table, int month, int year) {
    if (table.markedYear() == 0) {
        table.bytes.fill(0);
        table.yearBlock.fill(0);
    }
    MonthFigures figures = WriteMonthSummaries(file, table, month);
    table.setMark(year, static_cast<uint16_t>(table.closedMonths() | (1u << month)));
    return figures;
}

void StartYear(PeriodTable& table, int year) {
    table.bytes.fill(0);
    table.yearBlock.fill(0);
    table.setMark(year, 0);
}

}  // namespace

MonthFigures CloseMonthInMemory(EmployeeFile& file, int month, int year) {
    PeriodTable& table = file.periodTable();
    MonthFigures figures = MarkMonth(file, table, month, year);
    if (month == 11) StartYear(table, year + 1);
    StartNextMonth(file);
    file.modified = true;
    return figures;
}

CloseResult CloseMonthOf(EmployeeFile& file, int month, int year, bool again) {
    CloseResult r;
    r.check = CheckClose(file, month, year);
    if (r.check != CloseCheck::Ready && !(r.check == CloseCheck::AlreadyClosed && again)) return r;
    PeriodTable& table = file.periodTable();
    const PeriodTable before = table;
    const bool wasModified = file.modified;
    r.copyPath = ArchiveCopyName(file.diskPath(), month, year);
    r.copyKept = FileExists(r.copyPath);
    const bool december = month == 11;

    auto fail = [&](CloseResult::Outcome outcome, int err) {
        r.outcome = outcome;
        r.err = err;
        file.streamOk();
        return r;
    };

    // The copy of December holds the year's last summaries too.
    if (december) r.figures = MarkMonth(file, table, month, year);

    // The copy: where the file on disk holds what memory does, a second name for it; else what
    // memory holds, written beside it on a thread of its own while the close goes on. Either way
    // it is in place before the file is replaced.
    std::vector<uint8_t> image;
    bool copyOk = true;
    int copyErr = 0;
    std::jthread copier;
    if (!r.copyKept) {
        if (!file.modified && !december) {
            if (!file.keepArchiveCopy(r.copyPath, copyErr)) {
                table = before;
                return fail(CloseResult::CopyFailed, copyErr);
            }
        } else if (file.takeImage(image)) {
            auto write = [&] { copyOk = file.writeArchiveCopy(r.copyPath, image, copyErr); };
            try {
                copier = std::jthread(write);
            } catch (const std::system_error&) {
                write();
            }
        } else {
            // No memory for the image: the file is brought up to date first and kept by name.
            file.modified = true;
            file.save();
            if (file.status() != core::IoStatus::Ok) {
                table = before;
                file.modified = wasModified || december;
                return fail(CloseResult::SaveFailed, file.errorInfo());
            }
            file.modified = false;
            if (!file.keepArchiveCopy(r.copyPath, copyErr)) {
                table = before;
                file.modified = december;  // the file holds December's summaries, memory not
                return fail(CloseResult::CopyFailed, copyErr);
            }
        }
    }

    if (december) StartYear(table, year + 1);
    else r.figures = MarkMonth(file, table, month, year);
    r.nextYear = table.markedYear();
    StartNextMonth(file);
    file.modified = true;
    file.save([&] {
        if (copier.joinable()) copier.join();
        return copyOk;
    });
    if (copier.joinable()) copier.join();  // the save stopped before it came to the copy
    if (!copyOk) {
        // Without its copy the month is not closed: memory back as it was.
        table = before;
        file.restoreEmployees(image);
        file.modified = wasModified;
        return fail(CloseResult::CopyFailed, copyErr);
    }
    if (file.status() != core::IoStatus::Ok) return fail(CloseResult::SaveFailed, file.errorInfo());
    file.modified = false;
    r.outcome = CloseResult::Closed;
    return r;
}

}  // namespace payroll
