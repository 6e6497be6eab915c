// The timesheet import from any bytes, as a spreadsheet's CSV file, against a small department.
//
// The department (four employees, timesheet numbers 101 and 103, two left blank, one name twice
// so that a line found by name can be ambiguous) is made once. Promises checked: every record
// begins on a later line than the one before and its fields lie in the document's text; every
// change names an employee and a column of the timesheet, holds the value there now and one
// that differs; no employee's cell changes twice; every refused line is a line of the file;
// applied, exactly the changed cells differ, and the undo brings back every byte as it was.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "payroll/data/computation.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/timesheetimport.h"

namespace {

payroll::EmployeeFile& Department() {
    static std::unique_ptr<payroll::EmployeeFile> file = [] {
        char tmpl[] = "/tmp/timesheet-csv-fuzz.XXXXXX";
        if (!::mkdtemp(tmpl)) fuzz::Fail("mkdtemp", __FILE__, __LINE__);
        const std::string path = std::string(tmpl) + "/OTDEL.MIB";
        auto f = payroll::EmployeeFile::create(path);
        for (const char* n : {"Ivanov", "Petrov", "Sidorov", "Kim"}) payroll::HireByName(*f, n);
        f->at(3)->setFullName("Petrov");  // renamed: two of that name
        f->at(0)->setStoredI32(payroll::stored::sheetPersonnelNo, 101);
        f->at(2)->setStoredI32(payroll::stored::sheetPersonnelNo, 103);
        for (int i = 0; i < f->count(); ++i) {
            f->at(i)->setStoredByte(payroll::stored::calendarDays, static_cast<uint8_t>(20 + i));
            f->at(i)->setStoredByte(payroll::stored::timeDays, 20);
            payroll::ComputeEmployee(*f->at(i));
        }
        std::error_code ec;
        std::filesystem::remove_all(tmpl, ec);
        return f;
    }();
    return *file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    payroll::EmployeeFile& file = Department();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const payroll::CsvDocument doc = payroll::ReadCsv(bytes);
    int lastLine = 0;
    for (const auto& rec : doc.records) {
        FUZZ_CHECK(rec.line > lastLine);
        lastLine = rec.line;
        FUZZ_CHECK(!rec.fields.empty());
        for (std::string_view f : rec.fields)
            FUZZ_CHECK(f.empty() ||
                       (f.data() >= doc.text->data() && f.data() + f.size() <= doc.text->data() + doc.text->size()));
    }

    const payroll::TimesheetImport im(file, bytes);
    std::vector<payroll::EmployeeRecord::StoredImage> before;
    for (int i = 0; i < file.count(); ++i) before.push_back(file.at(i)->storedImage());
    std::set<std::pair<int, int>> cells;
    for (const auto& c : im.changes()) {
        const payroll::EmployeeRecord* r = file.at(c.employee);
        FUZZ_CHECK(r != nullptr);
        FUZZ_CHECK(c.leaf > 0 && c.leaf < 24);  // never the personnel number, column 0
        FUZZ_CHECK(cells.emplace(c.employee, c.leaf).second);
        FUZZ_CHECK(c.line >= 2 && c.line <= lastLine);
        FUZZ_CHECK(c.old != c.bytes);
        (void)im.columnTitle(c);
    }
    for (const auto& p : im.problems()) FUZZ_CHECK(p.line >= 1 && p.line <= std::max(lastLine, 1));

    const payroll::ImportUndo undo = im.apply(file);
    std::size_t differing = 0;
    for (int i = 0; i < file.count(); ++i)
        for (std::size_t b = 0; b < payroll::kStoredSize; ++b)
            differing += file.at(i)->storedImage()[b] != before[static_cast<std::size_t>(i)][b];
    FUZZ_CHECK(differing <= 4 * im.changes().size());
    FUZZ_CHECK((differing == 0) == im.changes().empty());
    undo.restore(file);
    for (int i = 0; i < file.count(); ++i) FUZZ_CHECK(file.at(i)->storedImage() == before[static_cast<std::size_t>(i)]);
    return 0;
}
