// The month's timesheet read from a spreadsheet's CSV file: what the file would change, shown
// before anything changes, and the changes taken in one step that can be taken back.
//
// The file, as the spreadsheets of the bookkeepers write it:
//   - UTF-8, with or without its byte-order mark, or Windows-1251: a file that is not valid
//     UTF-8 is Windows-1251 (nothing is asked); characters cp866 lacks become "?";
//   - fields separated by "," or ";": the one that occurs more often outside quotes in the
//     header row ("," when neither does);
//   - fields in double quotes as RFC 4180 has them (separators, quotes doubled and line breaks
//     inside), records ended by CR LF, LF or CR;
//   - a header row with the titles `paytool table FILE timesheet --csv` writes: the group titles
//     and the column's own joined by " / " ("Отработано / Повременно / Дни"), compared without
//     blanks, case or the difference between Cyrillic letters and their Latin look-alikes; in
//     any order, any of them; the personnel-number column "Табельный номер" is required, the
//     name column "Фамилия Имя Отчество" is read but never changes a name;
//   - each value as its cell would take it typed (the cell's own parse, so the cell's own
//     refusal and message), a whole number written with a decimal comma or point and zeros
//     after it ("21,00") as that number; an empty cell changes nothing.
//
// Which employee a line is for: the employee whose timesheet number (sheetPersonnelNo) is the
// line's number, or, for an employee whose timesheet number is 0 (never filled in), whose
// card's personnel number is. A line whose number is empty or 0 is found by its full name
// when the file has the name column, as the desk exports such an employee. The number column
// itself is never written.
//
// A line that cannot be used changes nothing at all (not even its good cells): an unknown
// personnel number, an employee found on two lines (both lines), a value its cell refuses,
// fields past the last column, quotes not closed. A header title the timesheet does not have
// is reported on line 1 and its column is skipped.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/data/columntree.h"
#include "payroll/data/employeefile.h"

namespace payroll {

// ---- the CSV reader ----

enum class CsvEncoding : uint8_t { Utf8, Utf8Bom, Windows1251 };

struct CsvRecord {
    int line = 1;                              // the file's line the record begins on
    std::span<const std::string_view> fields;  // cp866, views of the document's text
    bool unclosedQuote = false;                // the file ended inside a quoted field
};

// What the records view lives here: a document is moved, never copied.
struct CsvDocument {
    CsvEncoding encoding = CsvEncoding::Utf8;
    char separator = ',';
    std::vector<CsvRecord> records;  // an empty last line is no record
    // The file's text in cp866, the quotes of quoted fields taken out, and the fields of the
    // records, in stores of some records each.
    std::unique_ptr<std::string> text;
    std::vector<std::vector<std::string_view>> fieldStores;

    CsvDocument() = default;
    CsvDocument(CsvDocument&&) = default;
    CsvDocument& operator=(CsvDocument&&) = default;
    CsvDocument(const CsvDocument&) = delete;
    CsvDocument& operator=(const CsvDocument&) = delete;
};

// Reads a whole file's bytes.
CsvDocument ReadCsv(std::string_view bytes);

// ---- the import ----

// One cell the file changes.
struct TimesheetChange {
    int line = 0;                    // the file's line
    int employee = 0;                // index in the register
    int32_t personnelNo = 0;         // as the line names it (the employee's when found by name)
    int leaf = 0;                    // index of the column among the timesheet's leaves
    std::array<uint8_t, 8> old{};    // the value now, as stored
    std::array<uint8_t, 8> bytes{};  // the new value, as stored
};

// A line that cannot be used (line 1 for what is wrong with the header).
struct ImportProblem {
    int line = 0;
    std::string text;  // cp866, no highlight marks
};

// What an import replaced, to be put back ("Отменить импорт").
struct ImportUndo {
    struct Cell {
        int employee = 0;
        const EmployeeRecord* record = nullptr;  // the employee it was taken from
        uint8_t offset = 0, size = 0;            // in the timesheet slice
        std::array<uint8_t, 8> old{};
    };
    std::vector<Cell> cells;
    std::vector<int> employees;  // ascending, each once

    bool empty() const { return cells.empty(); }
    // Puts the old values back into the same employees and recomputes them; a cell whose
    // employee is no longer at its index is left alone.
    void restore(EmployeeFile& file) const;
};

class TimesheetImport {
public:
    // Reads the file's bytes against the database; changes nothing.
    TimesheetImport(const EmployeeFile& file, std::string_view csvBytes);

    const CsvDocument& document() const { return doc_; }
    const std::vector<TimesheetChange>& changes() const { return changes_; }
    const std::vector<ImportProblem>& problems() const { return problems_; }
    // The title of a change's column, as the export's header names it (cp866).
    const std::string& columnTitle(const TimesheetChange& c) const;
    // The value now and the value from the file, as the export writes them (cp866).
    std::string before(const TimesheetChange& c) const { return valueText(c, c.old); }
    std::string after(const TimesheetChange& c) const { return valueText(c, c.bytes); }
    // The employees the changes touch, ascending, each once.
    std::vector<int> employees() const;

    // Writes every change into its employee's timesheet and recomputes those employees; what
    // was there before, for the undo. The database must be the one the import was read
    // against, unchanged since. Throws std::bad_alloc, with nothing changed, when the memory
    // for the undo is short (as the reading does).
    ImportUndo apply(EmployeeFile& file) const;

private:
    // A data line of the file and the employee it names (-1: the line cannot be used).
    struct ImportLine {
        const CsvRecord* rec = nullptr;
        int employee = -1;
        int32_t number = 0;
    };
    void readHeader(const CsvRecord& header, std::vector<int>& leafOfField, int& keyField, int& nameField);
    std::vector<ImportLine> employeesOfLines(const EmployeeFile& file, std::size_t fieldCount, int keyField,
                                             int nameField);
    bool readNumber(const CsvRecord& rec, std::size_t fieldCount, std::size_t keyField, int32_t& number);
    void takeOnce(const EmployeeFile& file, std::vector<ImportLine>& lines, std::vector<int>& firstLineOf,
                  ImportLine& l);
    void gatherCells(const EmployeeFile& file, const std::vector<ImportLine>& lines,
                     const std::vector<int>& leafOfField);

    std::string valueText(const TimesheetChange& c, const std::array<uint8_t, 8>& bytes) const;
    // The changes and refusals of the cells of some lines.
    void cellsOf(const EmployeeFile& file, std::span<const ImportLine> lines, const std::vector<int>& leafOfField,
                 std::vector<TimesheetChange>& changes, std::vector<ImportProblem>& problems) const;

    std::unique_ptr<HeaderRoot> tree_;
    std::vector<const ColumnNode*> leaves_;
    std::vector<std::string> titles_;
    CsvDocument doc_;
    std::vector<TimesheetChange> changes_;
    std::vector<ImportProblem> problems_;
};

// A cp866 text without the highlight marks "~" of the desk's messages.
std::string WithoutHighlight(std::string_view text);

}  // namespace payroll
