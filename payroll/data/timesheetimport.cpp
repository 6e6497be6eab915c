#include "payroll/data/timesheetimport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/lebytes.h"
#include "core/shortstring.h"
#include "payroll/data/cellnotice.h"
#include "payroll/data/computation.h"
#include "payroll/data/tablekinds.h"

namespace payroll {

// ---- the CSV reader ----

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The cp866 byte of each character UTF-8 writes in two bytes (U+0080 to U+07FF, the Cyrillic
// letters among them), as the code page's own conversion gives it: kNoChar where it has none.
const std::array<char, 0x800>& TwoByteChars() {
    static const std::array<char, 0x800> table = [] {
        std::array<char, 0x800> t{};
        for (char32_t c = 0x80; c < 0x800; ++c) {
            std::string utf8;
            core::cp866::AppendUtf8(utf8, c);
            t[c] = core::cp866::FromUtf8(utf8).front();
        }
        return t;
    }();
    return table;
}

// UTF-8 to cp866 into `out` in one pass, a character of two bytes through the table and any
// longer one through the code page's conversion; false when the bytes are not UTF-8 (a
// replacement character written as such counts as UTF-8).
bool FromUtf8(std::string_view s, std::string& out) {
    const std::array<char, 0x800>& two = TwoByteChars();
    out.resize(s.size());  // a character never takes more bytes in cp866
    char* w = out.data();
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto* const end = p + s.size();
    while (p < end) {
        const uint8_t b = *p;
        // Eight ASCII bytes at a time, as they stand.
        if (uint64_t word = 0; end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0)) {
            std::memcpy(w, p, 8);
            w += 8;
            p += 8;
        } else if (b < 0x80) {
            *w++ = static_cast<char>(b);
            ++p;
        } else if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            *w++ = two[static_cast<std::size_t>((b & 0x1F) << 6 | (p[1] & 0x3F))];
            p += 2;
        } else {
            const std::string_view rest(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
            char32_t c = 0;
            const std::size_t n = core::cp866::DecodeUtf8(rest, c);
            if (n == 0) return false;
            if (c == U'\uFFFD' && rest.substr(0, 3) != "\xEF\xBF\xBD") return false;
            *w++ = core::cp866::FromUtf8(rest.substr(0, n)).front();
            p += n;
        }
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
    return true;
}

std::string FromWindows1251(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const int b = core::cp866::FromWindows1251(static_cast<uint8_t>(ch));
        out.push_back(b < 0 ? core::cp866::kNoChar : static_cast<char>(b));
    }
    return out;
}

// The separator of the header row: the more frequent of "," and ";" outside quotes.
char SeparatorOf(std::string_view text) {
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;  // a doubled quote toggles twice
        else if (quoted) continue;
        else if (c == '\r' || c == '\n') break;
        else if (c == ',') ++commas;
        else if (c == ';') ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

// Runs work(first, count, slice) over consecutive slices of `count` items, as the employee
// file's open cuts them (PlanSlices) and on its threads (RunOnSlices). A memory shortage in a
// slice is thrown here again once every slice has ended.
template <class Work>
void InSlices(int count, Work work) {
    const std::vector<EmployeeSlice> slices = PlanSlices(count);
    std::vector<char> short_(slices.size(), 0);
    RunOnSlices(slices.size(), [&](std::size_t i) {
        try {
            work(slices[i].first, slices[i].count, i);
        } catch (const std::bad_alloc&) {
            short_[i] = 1;
        }
    });
    if (std::find(short_.begin(), short_.end(), 1) != short_.end()) throw std::bad_alloc();
}

// Steps over the record that begins at buf[i] (n bytes in all, or as far as the next record is
// thought to begin), appending its fields to `out` when there is one, and gives their number;
// i ends past the record's line break, `line` counts the lines it spans, and `unclosed` is set
// when the text ends inside quotes. A quoted field is written back over its own bytes without
// its quotes (the text never grows by it), so that every field is a view of the buffer. One
// grammar for finding where the records begin and for reading them; the reading touches its
// own record's bytes only.
std::size_t ScanRecord(char* buf, std::size_t n, char sep, std::size_t& i, int& line,
                       std::vector<std::string_view>* out, bool& unclosed) {
    const bool rec = out != nullptr;
    std::size_t fields = 0;
    for (;;) {
        std::size_t from = i, to = i;  // the field's text, once it is known
        // A field in quotes: doubled quotes are one, separators and line breaks are text.
        if (i < n && buf[i] == '"') {
            ++i;
            std::size_t w = from;
            for (;;) {
                std::size_t stop = i;
                for (; stop < n && buf[stop] != '"'; ++stop)
                    if (buf[stop] == '\n' || (buf[stop] == '\r' && (stop + 1 >= n || buf[stop + 1] != '\n'))) ++line;
                if (rec) {
                    std::memmove(buf + w, buf + i, stop - i);
                    w += stop - i;
                }
                i = stop;
                if (i >= n) {
                    unclosed = true;
                    break;
                }
                ++i;
                if (i < n && buf[i] == '"') {
                    if (rec) buf[w++] = '"';
                    ++i;
                    continue;
                }
                break;
            }
            to = w;
        }
        // Unquoted text, or what follows a closing quote, up to the separator or the end of
        // the record (a spreadsheet writes nothing there; what is there is kept).
        std::size_t end = i;
        while (end < n && buf[end] != sep && buf[end] != '\r' && buf[end] != '\n') ++end;
        if (rec) {
            if (to != i) std::memmove(buf + to, buf + i, end - i);
            to += end - i;
            out->emplace_back(buf + from, to - from);
        }
        ++fields;
        i = end;
        if (i < n && buf[i] == sep) {
            ++i;
            continue;
        }
        break;
    }
    if (i < n && buf[i] == '\r') ++i;
    if (i < n && buf[i] == '\n') ++i;
    ++line;
    return fields;
}

// Where each record begins, and on which line.
struct RecordStart {
    std::size_t at;
    int line;
};

// The record starts as the grammar finds them, one record after another.
std::vector<RecordStart> StartsInOrder(char* buf, std::size_t n, char sep) {
    std::vector<RecordStart> starts;
    int line = 1;
    for (std::size_t i = 0; i < n;) {
        starts.push_back({i, line});
        bool unclosed = false;
        ScanRecord(buf, n, sep, i, line, nullptr, unclosed);
    }
    return starts;
}

bool LineBreak(const char* buf, std::size_t n, std::size_t k) {
    return buf[k] == '\n' || (buf[k] == '\r' && (k + 1 >= n || buf[k + 1] != '\n'));
}

// The same found in slices of the text at once: in a file whose quotes only enclose fields,
// as the spreadsheets write them, a line break ends a record when an even number of quotes
// stands before it. Whether the file is such a one shows when the records are read; the
// caller then finds them in order instead.
std::vector<RecordStart> StartsInSlices(const char* buf, std::size_t n) {
    const auto count = static_cast<int>(n);
    const std::size_t slices = PlanSlices(count).size();
    std::vector<std::size_t> quotes(slices), breaks(slices);
    std::vector<std::vector<RecordStart>> found(slices);
    InSlices(count, [&](int first, int size, std::size_t s) {
        std::size_t q = 0, b = 0;  // counted here: neighbouring counters would share a cache line
        for (auto k = static_cast<std::size_t>(first); k < static_cast<std::size_t>(first + size); ++k) {
            q += buf[k] == '"';
            b += LineBreak(buf, n, k);
        }
        quotes[s] = q;
        breaks[s] = b;
    });
    std::vector<bool> quotedAt(slices);
    std::vector<int> lineAt(slices);
    std::size_t q = 0;
    int line = 1;
    for (std::size_t s = 0; s < slices; ++s) {
        quotedAt[s] = q % 2 != 0;
        lineAt[s] = line;
        q += quotes[s];
        line += static_cast<int>(breaks[s]);
    }
    InSlices(count, [&](int first, int size, std::size_t s) {
        bool quoted = quotedAt[s];
        int l = lineAt[s];
        if (first == 0) found[s].push_back({0, 1});
        for (auto k = static_cast<std::size_t>(first); k < static_cast<std::size_t>(first + size); ++k) {
            const char c = buf[k];
            if (c == '"') quoted = !quoted;
            const bool ends = LineBreak(buf, n, k);
            if (ends) ++l;
            if (ends && !quoted && k + 1 < n) found[s].push_back({k + 1, l});
        }
    });
    std::vector<RecordStart> starts;
    for (auto& f : found) starts.insert(starts.end(), f.begin(), f.end());
    return starts;
}

// The fields the header row has, read up to `end`, where the next record is thought to begin.
std::size_t HeaderWidth(char* buf, std::size_t end, char sep) {
    std::size_t i = 0;
    int line = 1;
    bool unclosed = false;
    return ScanRecord(buf, end, sep, i, line, nullptr, unclosed);
}

// The records of a text without a quote, as the spreadsheets write a sheet of numbers and
// names: every line break ends a record and every record is one line, so that the records are
// found and read in one pass over slices of the text at once, each slice reading the records
// that begin in it (into lists of its own, put together in order), and a record's line is its
// place in the file.
void RecordsWithoutQuotes(char* buf, std::size_t n, char sep, CsvDocument& doc) {
    const std::size_t width = HeaderWidth(buf, n, sep);
    const auto count = static_cast<int>(n);
    const std::size_t slices = PlanSlices(count).size();
    doc.fieldStores.assign(slices, {});
    std::vector<std::vector<CsvRecord>> found(slices);
    InSlices(count, [&](int first, int size, std::size_t s) {
        const auto from = static_cast<std::size_t>(first), to = from + static_cast<std::size_t>(size);
        std::size_t i = from;
        while (i > 0 && i < to && !LineBreak(buf, n, i - 1)) ++i;
        std::size_t breaks = 0;
        for (std::size_t k = i; k < to; ++k) breaks += LineBreak(buf, n, k);
        std::vector<std::string_view>& store = doc.fieldStores[s];
        std::vector<CsvRecord>& records = found[s];
        store.reserve((breaks + 1) * width);
        records.reserve(breaks + 1);
        std::vector<std::size_t> at;  // where each record's fields begin in the store
        at.reserve(breaks + 2);
        while (i < to) {
            int line = 0;
            bool unclosed = false;
            at.push_back(store.size());
            ScanRecord(buf, n, sep, i, line, &store, unclosed);
            records.emplace_back();
        }
        at.push_back(store.size());
        for (std::size_t k = 0; k < records.size(); ++k)
            records[k].fields = std::span<const std::string_view>(store.data() + at[k], at[k + 1] - at[k]);
    });
    std::size_t total = 0;
    for (const auto& f : found) total += f.size();
    doc.records.reserve(total);
    for (const auto& f : found) {
        for (const CsvRecord& r : f) {
            doc.records.push_back(r);
            doc.records.back().line = static_cast<int>(doc.records.size());
        }
    }
}

// Reads the records of the text into the document: their starts found in slices, the records
// read in slices, each record only up to where the next was thought to begin and each slice's
// fields in a store of its own. When a record does not end exactly there, the text is put back
// as it was, the starts are found again in order and the records read again.
void FindRecords(char* buf, std::size_t n, char sep, CsvDocument& doc) {
    if (n == 0) return;
    if (!std::memchr(buf, '"', n)) return RecordsWithoutQuotes(buf, n, sep, doc);
    std::vector<RecordStart> starts = StartsInSlices(buf, n);
    const std::string original(buf, n);  // the reading writes over quoted fields; for a second reading
    // Room for as many fields a record as the header has, so that no store grows as it fills.
    const std::size_t width = HeaderWidth(buf, starts.size() > 1 ? starts[1].at : n, sep);
    for (int attempt = 0;; ++attempt) {
        const auto count = static_cast<int>(starts.size());
        doc.fieldStores.assign(PlanSlices(count).size(), {});
        doc.records.assign(starts.size(), {});
        std::vector<char> whole(doc.fieldStores.size(), 1);
        InSlices(count, [&](int first, int size, std::size_t s) {
            std::vector<std::string_view>& store = doc.fieldStores[s];
            store.reserve(static_cast<std::size_t>(size) * width);
            std::vector<std::size_t> from;
            from.reserve(static_cast<std::size_t>(size) + 1);
            for (auto r = static_cast<std::size_t>(first); r < static_cast<std::size_t>(first + size); ++r) {
                const std::size_t next = r + 1 < starts.size() ? starts[r + 1].at : n;
                std::size_t i = starts[r].at;
                int line = starts[r].line;
                CsvRecord& rec = doc.records[r];
                rec.line = line;
                from.push_back(store.size());
                ScanRecord(buf, next, sep, i, line, &store, rec.unclosedQuote);
                if (i != next || (rec.unclosedQuote && next != n)) whole[s] = 0;
            }
            from.push_back(store.size());
            for (std::size_t k = 0; k + 1 < from.size(); ++k)
                doc.records[static_cast<std::size_t>(first) + k].fields =
                    std::span<const std::string_view>(store.data() + from[k], from[k + 1] - from[k]);
        });
        // Found in order, the starts are where the records end: the second reading is the last.
        if (attempt > 0 || std::find(whole.begin(), whole.end(), 0) == whole.end()) return;
        std::memcpy(buf, original.data(), n);
        starts = StartsInOrder(buf, n, sep);
    }
}

}  // namespace

CsvDocument ReadCsv(std::string_view bytes) {
    CsvDocument doc;
    auto text = std::make_unique<std::string>();
    if (bytes.substr(0, kBom.size()) == kBom) {
        doc.encoding = CsvEncoding::Utf8Bom;
        if (!FromUtf8(bytes.substr(kBom.size()), *text)) *text = core::cp866::FromUtf8(bytes.substr(kBom.size()));
    } else if (FromUtf8(bytes, *text)) {
        doc.encoding = CsvEncoding::Utf8;
    } else {
        doc.encoding = CsvEncoding::Windows1251;
        *text = FromWindows1251(bytes);
    }
    doc.separator = SeparatorOf(*text);
    char* const buf = text->data();
    const std::size_t n = text->size();

    FindRecords(buf, n, doc.separator, doc);
    doc.text = std::move(text);
    return doc;
}

// ---- the import ----

namespace {

// A header title as it is compared: no blanks, upper case, look-alikes Latin.
std::string TitleKey(std::string_view title) {
    core::ShortString s(title);
    core::DelBlanks(s);
    core::UpLatinStr(s);
    return s.str();
}

std::string TrimmedText(std::string_view text) {
    core::ShortString s(text);
    core::TrimBlanks(s);
    return s.str();
}

// A field as a cell is given it: the no-break blank of a spreadsheet's thousands as a blank,
// and a whole number written with a decimal part of zeros ("21,00", "21.0") as the number.
std::string CellText(std::string_view field, const ColumnNode& leaf) {
    std::string s(field);
    std::replace(s.begin(), s.end(), '\xFF', ' ');
    if (leaf.alignment() != Alignment::Right || leaf.dataSize() == 6) return s;
    const std::size_t end = s.find_last_not_of(' ');
    if (end == std::string::npos) return s;
    std::size_t p = end;
    while (p > 0 && s[p] == '0') --p;
    if (p == end || (s[p] != ',' && s[p] != '.') || p == 0 || s[p - 1] < '0' || s[p - 1] > '9') return s;
    s.erase(p, end + 1 - p);
    return s;
}

bool BlankField(std::string_view field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return c == ' ' || c == '\t' || c == '\xFF'; });
}

std::string NumberText(long long v) { return std::to_string(v); }

// The parts of a message joined (cp866 literals and texts alike).
template <class... Parts>
std::string Concat(const Parts&... parts) {
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

constexpr std::size_t kSheetOffset = stored::sheetPersonnelNo;

// Whether a field is a plain whole number (an optional minus and up to nine digits, nothing
// else) and which; such a number equal to what an integer cell holds changes nothing and needs
// no cell to judge it.
bool PlainNumber(std::string_view f, long long& v) {
    bool minus = !f.empty() && f.front() == '-';
    if (minus) f.remove_prefix(1);
    if (f.empty() || f.size() > 9) return false;
    v = 0;
    for (char c : f) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (minus) v = -v;
    return true;
}

// A column of the file as its cells are judged: the timesheet's leaf, and for a whole-number
// cell where its value lies in the row and which values its kind holds, so that a plain number
// (plainNumber) is taken as the cell's parse would take it without a text being built.
struct FieldCell {
    int leaf = -1;  // -1: a column the import skips
    const ColumnNode* node = nullptr;
    std::size_t offset = 0, size = 0;
    bool integer = false;
    IntegerRange range;

    // The value of a whole-number cell in a row.
    long long in(const uint8_t* row) const {
        const uint8_t* p = row + offset;
        return size == 1 ? core::LoadByte(p) : size == 2 ? core::LoadI16(p) : core::LoadI32(p);
    }
    void store(uint8_t* row, long long v) const {
        uint8_t* p = row + offset;
        if (size == 1) core::StoreByte(p, static_cast<uint8_t>(v));
        else if (size == 2) core::StoreI16(p, static_cast<int16_t>(v));
        else core::StoreI32(p, static_cast<int32_t>(v));
    }
};

// The employees by the number a line names them with: the timesheet's number, or the card's
// where that is 0. Sorted by the number, so that a look-up is a binary search and no employee
// takes an allocation of its own.
class NumberIndex {
public:
    explicit NumberIndex(const EmployeeFile& file) {
        entries_.reserve(static_cast<std::size_t>(file.count()));
        for (int i = 0; i < file.count(); ++i) {
            const EmployeeRecord* r = file.at(i);
            const int32_t sheetNo = r->storedI32(kSheetOffset);
            entries_.push_back({sheetNo != 0 ? sheetNo : r->personnelNo(), i});
        }
        // A database is mostly kept in the order of its numbers: sorted only when it is not.
        auto byNumber = [](const Entry& a, const Entry& b) { return a.number < b.number; };
        if (!std::is_sorted(entries_.begin(), entries_.end(), byNumber))
            std::sort(entries_.begin(), entries_.end(), byNumber);
    }
    // The employee's index; -1 when none has the number, -2 when more than one has it.
    int find(int32_t number) const {
        const auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                                         [](const Entry& e, int32_t n) { return e.number < n; });
        if (it == entries_.end() || it->number != number) return -1;
        if (it + 1 != entries_.end() && (it + 1)->number == number) return -2;
        return it->index;
    }

private:
    struct Entry {
        int32_t number;
        int index;
    };
    std::vector<Entry> entries_;
};

// The employee a line names: by the number it gives, or by the full name when it gives none.
class EmployeeLookup {
public:
    explicit EmployeeLookup(const EmployeeFile& file) : file_(file), byNumber_(file) {}

    // The employee's index, or -1 with why in `problem`. `name` is the line's name field.
    int find(int32_t number, std::string_view name, std::string& problem) {
        if (number != 0) {
            const int who = byNumber_.find(number);
            if (who == -1) problem = Concat("неизвестный табельный номер "_cp, NumberText(number));
            else if (who < 0)
                problem = Concat("табельный номер "_cp, NumberText(number), " у нескольких сотрудников"_cp);
            return who < 0 ? -1 : who;
        }
        if (BlankField(name)) {
            problem = std::string("не указан табельный номер"_cp);
            return -1;
        }
        core::ShortString n(name);
        core::LatinLookStr(n);
        const int who = Named(n);
        if (who == -1) problem = Concat("без табельного номера, и сотрудника \""_cp, n.view(), "\" нет"_cp);
        else if (who < 0) problem = Concat("без табельного номера, а сотрудников \""_cp, n.view(), "\" несколько"_cp);
        return who < 0 ? -1 : who;
    }

private:
    // By the full name as the desk compares names; -2 for a name two employees have.
    int Named(const core::ShortString& name) {
        if (byName_.empty()) {
            for (int i = 0; i < file_.count(); ++i) {
                core::ShortString n = file_.at(i)->fullName();
                core::LatinLookStr(n);
                auto [it, fresh] = byName_.emplace(n.str(), i);
                if (!fresh) it->second = -2;
            }
        }
        const auto it = byName_.find(name.str());
        return it == byName_.end() ? -1 : it->second;
    }

    const EmployeeFile& file_;
    const NumberIndex byNumber_;
    std::unordered_map<std::string, int> byName_;  // filled when a line first names by name
};

// Recomputes the employees; it runs after their figures were written, so it never fails half
// way: without the memory for the threads it computes them here, one after another.
void Recompute(EmployeeFile& file, const std::vector<int>& employees) noexcept {
    auto some = [&](int first, int count, std::size_t) {
        for (int k = first; k < first + count; ++k)
            if (EmployeeRecord* r = file.at(employees[static_cast<std::size_t>(k)])) ComputeEmployee(*r);
    };
    try {
        InSlices(static_cast<int>(employees.size()), some);
    } catch (const std::bad_alloc&) {
        some(0, static_cast<int>(employees.size()), 0);
    }
}

}  // namespace

std::string WithoutHighlight(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '~') out.push_back(c);
    return out;
}

const std::string& TimesheetImport::columnTitle(const TimesheetChange& c) const {
    return titles_[static_cast<std::size_t>(c.leaf)];
}

std::string TimesheetImport::valueText(const TimesheetChange& c, const std::array<uint8_t, 8>& bytes) const {
    const ColumnNode& leaf = *leaves_[static_cast<std::size_t>(c.leaf)];
    std::array<uint8_t, 32> row{};
    std::memcpy(row.data() + leaf.dataOffset(), bytes.data(), static_cast<std::size_t>(leaf.dataSize()));
    return leaf.exportText(row.data());
}

void TimesheetImport::readHeader(const CsvRecord& header, std::vector<int>& leafOfField, int& keyField,
                                 int& nameField) {
    std::vector<std::string> keys;
    keys.reserve(titles_.size());
    for (const auto& t : titles_) keys.push_back(TitleKey(t));
    const std::string nameKey = TitleKey(ListPaneTitle(TableKind::Timesheet));
    std::vector<bool> taken(titles_.size(), false);
    leafOfField.assign(header.fields.size(), -1);
    for (std::size_t f = 0; f < header.fields.size(); ++f) {
        const std::string key = TitleKey(header.fields[f]);
        if (key.empty()) continue;  // an empty column a spreadsheet leaves at the right
        const std::string shown = TrimmedText(header.fields[f]);
        if (key == nameKey) {
            if (nameField < 0) nameField = static_cast<int>(f);
            continue;
        }
        const auto it = std::find(keys.begin(), keys.end(), key);
        if (it == keys.end()) {
            problems_.push_back({header.line, Concat("графы \""_cp, shown, "\" в табеле нет: она пропущена"_cp)});
            continue;
        }
        const auto leaf = static_cast<std::size_t>(it - keys.begin());
        if (taken[leaf]) {
            problems_.push_back({header.line, Concat("графа \""_cp, shown, "\" второй раз: взята первая"_cp)});
            continue;
        }
        taken[leaf] = true;
        if (leaves_[leaf]->field() == stored::sheetPersonnelNo) keyField = static_cast<int>(f);
        else leafOfField[f] = static_cast<int>(leaf);
    }
}

TimesheetImport::TimesheetImport(const EmployeeFile& file, std::string_view csvBytes)
    : tree_(BuildColumnTree(TableKind::Timesheet)), leaves_(tree_->leaves()), titles_(LeafPathTitles(*tree_)),
      doc_(ReadCsv(csvBytes)) {
    if (doc_.records.empty()) {
        problems_.push_back({1, std::string("файл пуст"_cp)});
        return;
    }
    std::vector<int> leafOfField;
    int keyField = -1, nameField = -1;
    readHeader(doc_.records.front(), leafOfField, keyField, nameField);
    if (keyField < 0) {
        problems_.push_back({1, Concat("нет графы \""_cp, titles_.front(), "\": строки не с чем сопоставить"_cp)});
        return;
    }
    const std::vector<ImportLine> lines = employeesOfLines(file, leafOfField.size(), keyField, nameField);
    gatherCells(file, lines, leafOfField);
}

// First every line's employee, so that an employee on two lines is known on both.
std::vector<TimesheetImport::ImportLine> TimesheetImport::employeesOfLines(const EmployeeFile& file,
                                                                           std::size_t fieldCount, int keyField,
                                                                           int nameField) {
    EmployeeLookup lookup(file);
    std::vector<ImportLine> lines;
    lines.reserve(doc_.records.size());
    std::vector<int> firstLineOf(static_cast<std::size_t>(file.count()), -1);  // employee → index in lines
    for (std::size_t k = 1; k < doc_.records.size(); ++k) {
        const CsvRecord& rec = doc_.records[k];
        if (std::all_of(rec.fields.begin(), rec.fields.end(), [](std::string_view f) { return BlankField(f); }))
            continue;
        ImportLine l{&rec};
        if (readNumber(rec, fieldCount, static_cast<std::size_t>(keyField), l.number)) {
            const bool named = nameField >= 0 && static_cast<std::size_t>(nameField) < rec.fields.size();
            std::string problem;
            l.employee = lookup.find(
                l.number,
                named ? std::string_view(rec.fields[static_cast<std::size_t>(nameField)]) : std::string_view(),
                problem);
            if (l.employee < 0) problems_.push_back({rec.line, std::move(problem)});
        }
        if (l.employee >= 0) takeOnce(file, lines, firstLineOf, l);
        lines.push_back(l);
    }
    return lines;
}

// The number a line's key field gives (0 for none); false, with the line's problem noted, when
// the line cannot be used.
bool TimesheetImport::readNumber(const CsvRecord& rec, std::size_t fieldCount, std::size_t keyField, int32_t& number) {
    auto problem = [&](std::string text) {
        problems_.push_back({rec.line, std::move(text)});
        return false;
    };
    if (rec.unclosedQuote) return problem(std::string("кавычки не закрыты до конца файла"_cp));
    if (rec.fields.size() > fieldCount &&
        !std::all_of(rec.fields.begin() + static_cast<std::ptrdiff_t>(fieldCount), rec.fields.end(),
                     [](std::string_view f) { return BlankField(f); }))
        return problem(std::string("лишние поля после последней графы"_cp));
    const std::string_view key =
        keyField < rec.fields.size() ? std::string_view(rec.fields[keyField]) : std::string_view();
    // A plain number of nine digits is one the number cell takes as it stands.
    if (long long v = 0; PlainNumber(key, v)) {
        number = static_cast<int32_t>(v);
        return true;
    }
    const ColumnNode& keyLeaf = *leaves_.front();
    const std::string keyText = CellText(key, keyLeaf);
    std::array<uint8_t, 32> scratch{};
    if (!BlankField(keyText) &&
        (keyText.size() > core::ShortString::kLimit || keyLeaf.parse(keyText, scratch.data()) != 0))
        return problem(Concat("\"", TrimmedText(keyText), "\": ", WithoutHighlight(CellNoticeText(keyLeaf, keyText))));
    number = core::LoadI32(scratch.data() + keyLeaf.dataOffset());
    return true;
}

// An employee named by a second line: neither line is taken, as which of them holds the right
// figures is not known.
void TimesheetImport::takeOnce(const EmployeeFile& file, std::vector<ImportLine>& lines, std::vector<int>& firstLineOf,
                               ImportLine& l) {
    int& seen = firstLineOf[static_cast<std::size_t>(l.employee)];
    if (seen < 0) {
        seen = static_cast<int>(lines.size());
        return;
    }
    ImportLine& first = lines[static_cast<std::size_t>(seen)];
    const std::string who = file.at(l.employee)->fullName().str();
    if (first.employee >= 0)
        problems_.push_back(
            {first.rec->line, Concat("сотрудник "_cp, who, " есть и в строке "_cp, NumberText(l.rec->line))});
    first.employee = -1;
    problems_.push_back(
        {l.rec->line, Concat("сотрудник "_cp, who, " есть и в строке "_cp, NumberText(first.rec->line))});
    l.employee = -1;
}

// Then the cells of every line that names its employee once, in slices of lines on threads of
// their own (each reads the records and writes only its own lists), put together in line order.
void TimesheetImport::gatherCells(const EmployeeFile& file, const std::vector<ImportLine>& lines,
                                  const std::vector<int>& leafOfField) {
    struct Found {
        std::vector<TimesheetChange> changes;
        std::vector<ImportProblem> problems;
    };
    std::vector<Found> found(PlanSlices(static_cast<int>(lines.size())).size());
    InSlices(static_cast<int>(lines.size()), [&](int first, int count, std::size_t slice) {
        cellsOf(file, std::span(lines).subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count)),
                leafOfField, found[slice].changes, found[slice].problems);
    });
    std::size_t total = 0;
    for (const auto& f : found) total += f.changes.size();
    changes_.reserve(total);
    for (auto& f : found) {
        changes_.insert(changes_.end(), std::make_move_iterator(f.changes.begin()),
                        std::make_move_iterator(f.changes.end()));
        problems_.insert(problems_.end(), f.problems.begin(), f.problems.end());
    }
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
}

void TimesheetImport::cellsOf(const EmployeeFile& file, std::span<const ImportLine> lines,
                              const std::vector<int>& leafOfField, std::vector<TimesheetChange>& changes,
                              std::vector<ImportProblem>& problems) const {
    std::vector<FieldCell> cells(leafOfField.size());
    for (std::size_t f = 0; f < cells.size(); ++f) {
        FieldCell& cell = cells[f];
        cell.leaf = leafOfField[f];
        if (cell.leaf < 0) continue;
        cell.node = leaves_[static_cast<std::size_t>(cell.leaf)];
        cell.offset = static_cast<std::size_t>(cell.node->dataOffset());
        cell.size = static_cast<std::size_t>(cell.node->dataSize());
        cell.integer =
            cell.node->alignment() == Alignment::Right && (cell.size == 1 || cell.size == 2 || cell.size == 4);
        if (cell.integer) cell.range = IntegerRangeOf(static_cast<int>(cell.size));
    }
    changes.reserve(changes.size() + lines.size());  // a change a line, as a month's sheet brings
    for (const ImportLine& l : lines) {
        if (l.employee < 0) continue;
        const EmployeeRecord* r = file.at(l.employee);
        const uint8_t* now = r->timesheetSlice();
        std::array<uint8_t, 32> row{};
        std::memcpy(row.data(), now, static_cast<std::size_t>(tree_->dataSize()));
        const std::size_t changesBefore = changes.size();
        auto changeOf = [&](int leafIndex, const uint8_t* was, const uint8_t* to, std::size_t size) {
            TimesheetChange c;
            c.line = l.rec->line;
            c.employee = l.employee;
            c.personnelNo = l.number != 0 ? l.number : r->personnelNo();
            c.leaf = leafIndex;
            std::memcpy(c.old.data(), was, size);
            std::memcpy(c.bytes.data(), to, size);
            return c;
        };
        bool refused = false;
        const std::size_t fields = std::min(l.rec->fields.size(), cells.size());
        for (std::size_t f = 0; f < fields; ++f) {
            const FieldCell& cell = cells[f];
            if (cell.leaf < 0) continue;
            const std::string_view field = l.rec->fields[f];
            const std::size_t off = cell.offset, size = cell.size;
            // A plain number its kind holds: the same as the parse, with no text built.
            if (long long v = 0; cell.integer && PlainNumber(field, v) && v >= cell.range.lo && v <= cell.range.hi) {
                if (v == cell.in(now)) continue;
                cell.store(row.data(), v);
                changes.push_back(changeOf(cell.leaf, now + off, row.data() + off, size));
                continue;
            }
            if (BlankField(field)) continue;
            const ColumnNode& leaf = *cell.node;
            const std::string text = CellText(field, leaf);
            if (text.size() > core::ShortString::kLimit || leaf.parse(text, row.data()) != 0) {
                problems.push_back({l.rec->line, Concat("\"", TrimmedText(text),
                                                        "\": ", WithoutHighlight(CellNoticeText(leaf, text)))});
                refused = true;
                continue;
            }
            if (std::memcmp(row.data() + off, now + off, size) == 0) continue;
            changes.push_back(changeOf(cell.leaf, now + off, row.data() + off, size));
        }
        if (refused) changes.resize(changesBefore);
    }
}

std::vector<int> TimesheetImport::employees() const {
    std::vector<int> out;
    out.reserve(changes_.size());
    for (const auto& c : changes_) out.push_back(c.employee);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

ImportUndo TimesheetImport::apply(EmployeeFile& file) const {
    // Everything the undo needs is allocated before the first figure is written: a shortage of
    // memory leaves the records as they were.
    ImportUndo undo;
    undo.cells.reserve(changes_.size());
    undo.employees = employees();
    for (const auto& c : changes_) {
        EmployeeRecord* r = file.at(c.employee);
        if (!r) continue;
        const ColumnNode& leaf = *leaves_[static_cast<std::size_t>(c.leaf)];
        ImportUndo::Cell cell;
        cell.employee = c.employee;
        cell.record = r;
        cell.offset = static_cast<uint8_t>(leaf.dataOffset());
        cell.size = static_cast<uint8_t>(leaf.dataSize());
        uint8_t* at = r->timesheetSlice() + cell.offset;
        std::memcpy(cell.old.data(), at, cell.size);
        std::memcpy(at, c.bytes.data(), cell.size);
        undo.cells.push_back(cell);
    }
    Recompute(file, undo.employees);
    return undo;
}

void ImportUndo::restore(EmployeeFile& file) const {
    // Backwards, so that the value before the first change of a cell is the one left.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        EmployeeRecord* r = file.at(it->employee);
        if (!r || r != it->record) continue;
        std::memcpy(r->timesheetSlice() + it->offset, it->old.data(), it->size);
    }
    Recompute(file, employees);
}

}  // namespace payroll
