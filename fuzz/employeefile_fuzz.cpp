// The employee data file as the desks open it, from any bytes, then computed and laid out.
//
// The input is the file (read from memory through a memfd, by name, as EmployeeFile::open reads
// a file on disk). A file that opens is computed employee by employee, and each of the eight
// tables is laid out over it as the windows and the printing show it. Promises checked: the
// count is what the file can hold; every row of every table has a label and its data; every
// printed line under the title is as wide as the table.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzzsupport.h"
#include "payroll/data/computation.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/periodtable.h"
#include "payroll/data/tablekinds.h"

namespace {

// One memory file for the process, rewritten for every input.
int MemoryFile() {
    static const int fd = ::memfd_create("employeefile_fuzz", MFD_CLOEXEC);
    if (fd < 0) fuzz::Fail("memfd_create", __FILE__, __LINE__);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const int fd = MemoryFile();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        fuzz::Fail("writing the memory file", __FILE__, __LINE__);
    const std::string name = "/proc/self/fd/" + std::to_string(fd);

    auto file = payroll::EmployeeFile::open(name, payroll::EmployeeFile::Access::ReadOnly);
    if (file->status() != core::IoStatus::Ok) return 0;
    FUZZ_CHECK(file->loaded());
    FUZZ_CHECK(file->count() >= 0 && file->count() <= payroll::kMaxEmployees);
    FUZZ_CHECK(payroll::kDataStart + 813u * static_cast<std::size_t>(file->count()) <= size);

    for (int i = 0; i < file->count(); ++i) payroll::ComputeEmployee(*file->at(i));

    // The summaries for some day of the year, as the input's last byte says.
    const int periodRows = size > 0 ? data[size - 1] % (payroll::kPeriodCount + 1) : 0;
    for (payroll::TableKind kind : payroll::kAllTableKinds) {
        payroll::TableView table(kind, *file, periodRows);
        const auto leaves = table.tree().leaves();
        for (int r = 0; r < table.rowCount(); ++r) {
            (void)table.rowLabel(r);
            const uint8_t* row = table.rowAddress(r);
            FUZZ_CHECK(row != nullptr);
            for (const auto* leaf : leaves) (void)leaf->format(row);
        }
        FUZZ_CHECK(table.rowAddress(table.rowCount()) == nullptr);
        const auto lines = table.printedLines();
        FUZZ_CHECK(lines.size() == static_cast<std::size_t>(table.tree().headerRows() + table.rowCount() + 2));
        FUZZ_CHECK(lines[0] == payroll::TableTitle(kind));
        for (std::size_t i = 1; i < lines.size(); ++i)
            FUZZ_CHECK(lines[i].size() == static_cast<std::size_t>(table.tableWidth()));
    }
    return 0;
}
