#include "payroll/data/timesheet_import.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/lebytes.h"
#include "core/shortstring.h"
#include "payroll/data/cell_notice.h"
#include "payroll/data/computation.h"
#include "payroll/data/table_kinds.h"

namespace payroll {

// ---- the CSV reader ----

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Whether the bytes are UTF-8 throughout (a replacement character written as such counts).
bool isUtf8(std::string_view s) {
    while (!s.empty()) {
        if (static_cast<uint8_t>(s.front()) < 0x80) {
            s.remove_prefix(1);
            continue;
        }
        char32_t c = 0;
        const std::size_t n = cp866::decodeUtf8(s, c);
        if (n == 0) return false;
        if (c == U'\uFFFD' && s.substr(0, 3) != "\xEF\xBF\xBD") return false;
        s.remove_prefix(n);
    }
    return true;
}

std::string fromWindows1251(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const int b = cp866::fromWindows1251(static_cast<uint8_t>(ch));
        out.push_back(b < 0 ? cp866::kNoChar : static_cast<char>(b));
    }
    return out;
}

// The separator of the header row: the more frequent of "," and ";" outside quotes.
char separatorOf(std::string_view text) {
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

}  // namespace

CsvDocument ReadCsv(std::string_view bytes) {
    CsvDocument doc;
    std::string text;
    if (bytes.substr(0, kBom.size()) == kBom) {
        doc.encoding = CsvEncoding::Utf8Bom;
        text = cp866::fromUtf8(bytes.substr(kBom.size()));
    } else if (isUtf8(bytes)) {
        text = cp866::fromUtf8(bytes);
    } else {
        doc.encoding = CsvEncoding::Windows1251;
        text = fromWindows1251(bytes);
    }
    doc.separator = separatorOf(text);

    int line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        CsvRecord rec;
        rec.line = line;
        std::string field;
        for (;;) {
            // One field.
            if (i < n && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= n) {
                        rec.unclosedQuote = true;
                        break;
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < n && text[i] == '"') {
                            field.push_back('"');
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n' || (c == '\r' && (i >= n || text[i] != '\n'))) ++line;
                    field.push_back(c);
                }
            }
            // Unquoted text, or what follows a closing quote, up to the separator or the end
            // of the record (a spreadsheet writes nothing there; what is there is kept).
            while (i < n && text[i] != doc.separator && text[i] != '\r' && text[i] != '\n') field.push_back(text[i++]);
            rec.fields.push_back(std::move(field));
            field.clear();
            if (i < n && text[i] == doc.separator) {
                ++i;
                continue;
            }
            break;
        }
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
        ++line;
        doc.records.push_back(std::move(rec));
    }
    return doc;
}

// ---- the import ----

namespace {

// A header title as it is compared: no blanks, upper case, look-alikes Latin.
std::string titleKey(std::string_view title) {
    ShortString s(title);
    DelBlanks(s);
    UpLatinStr(s);
    return s.str();
}

std::string trimmed(std::string_view text) {
    ShortString s(text);
    TrimBlanks(s);
    return s.str();
}

// A field as a cell is given it: the no-break blank of a spreadsheet's thousands as a blank,
// and a whole number written with a decimal part of zeros ("21,00", "21.0") as the number.
std::string cellText(std::string_view field, const ColumnNode& leaf) {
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

bool blank(std::string_view field) { return field.find_first_not_of(" \t\xFF") == std::string_view::npos; }

std::string numberText(long long v) { return std::to_string(v); }

// The parts of a message joined (cp866 literals and texts alike).
template <class... Parts>
std::string cat(const Parts&... parts) {
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

constexpr std::size_t kSheetOffset = stored::sheetPersonnelNo;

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

void TimesheetImport::readHeader(const CsvRecord& header, std::vector<int>& leafOfField, int& keyField,
                                 int& nameField) {
    std::vector<std::string> keys;
    keys.reserve(titles_.size());
    for (const auto& t : titles_) keys.push_back(titleKey(t));
    const std::string nameKey = titleKey(listPaneTitle(TableKind::Timesheet));
    std::vector<bool> taken(titles_.size(), false);
    leafOfField.assign(header.fields.size(), -1);
    for (std::size_t f = 0; f < header.fields.size(); ++f) {
        const std::string key = titleKey(header.fields[f]);
        if (key.empty()) continue;  // an empty column a spreadsheet leaves at the right
        const std::string shown = trimmed(header.fields[f]);
        if (key == nameKey) {
            if (nameField < 0) nameField = static_cast<int>(f);
            continue;
        }
        const auto it = std::find(keys.begin(), keys.end(), key);
        if (it == keys.end()) {
            problems_.push_back({header.line, cat("графы \""_cp, shown, "\" в табеле нет: она пропущена"_cp)});
            continue;
        }
        const auto leaf = static_cast<std::size_t>(it - keys.begin());
        if (taken[leaf]) {
            problems_.push_back({header.line, cat("графа \""_cp, shown, "\" второй раз: взята первая"_cp)});
            continue;
        }
        taken[leaf] = true;
        if (leaves_[leaf]->dataOffset() == 0)
            keyField = static_cast<int>(f);
        else
            leafOfField[f] = static_cast<int>(leaf);
    }
}

TimesheetImport::TimesheetImport(const EmployeeFile& file, std::string_view csvBytes)
    : tree_(columnTree(TableKind::Timesheet)), leaves_(tree_->leaves()), titles_(leafPathTitles(*tree_)),
      doc_(ReadCsv(csvBytes)) {
    if (doc_.records.empty()) {
        problems_.push_back({1, std::string("файл пуст"_cp)});
        return;
    }
    std::vector<int> leafOfField;
    int keyField = -1, nameField = -1;
    readHeader(doc_.records.front(), leafOfField, keyField, nameField);
    if (keyField < 0) {
        problems_.push_back({1, cat("нет графы \""_cp, titles_.front(), "\": строки не с чем сопоставить"_cp)});
        return;
    }

    // The employees by the number a line names them with; -2 for a number two of them have.
    std::unordered_map<int32_t, int> byNumber;
    std::unordered_map<std::string, int> byName;
    byNumber.reserve(static_cast<std::size_t>(file.count()) * 2);
    auto enter = [](auto& map, const auto& key, int index) {
        auto [it, fresh] = map.emplace(key, index);
        if (!fresh) it->second = -2;
    };
    for (int i = 0; i < file.count(); ++i) {
        const EmployeeRecord* r = file.at(i);
        const int32_t sheetNo = r->storedI32(kSheetOffset);
        enter(byNumber, sheetNo != 0 ? sheetNo : r->personnelNo(), i);
        ShortString name = r->fullName();
        LatinLookStr(name);
        enter(byName, name.str(), i);
    }

    // First every line's employee, so that an employee on two lines is known on both.
    struct Line {
        const CsvRecord* rec;
        int employee = -1;  // -1: not usable
        int32_t number = 0;
    };
    std::vector<Line> lines;
    lines.reserve(doc_.records.size());
    std::unordered_map<int, int> firstLineOf;  // employee → index in lines
    const ColumnNode& keyLeaf = *leaves_.front();
    for (std::size_t k = 1; k < doc_.records.size(); ++k) {
        const CsvRecord& rec = doc_.records[k];
        if (std::all_of(rec.fields.begin(), rec.fields.end(), [](const std::string& f) { return blank(f); })) continue;
        Line l{&rec};
        auto problem = [&](std::string text) { problems_.push_back({rec.line, std::move(text)}); };
        if (rec.unclosedQuote) {
            problem(std::string("кавычки не закрыты до конца файла"_cp));
            lines.push_back(l);
            continue;
        }
        if (rec.fields.size() > leafOfField.size() &&
            !std::all_of(rec.fields.begin() + static_cast<std::ptrdiff_t>(leafOfField.size()), rec.fields.end(),
                         [](const std::string& f) { return blank(f); })) {
            problem(std::string("лишние поля после последней графы"_cp));
            lines.push_back(l);
            continue;
        }
        const std::string keyText = static_cast<std::size_t>(keyField) < rec.fields.size()
                                        ? cellText(rec.fields[static_cast<std::size_t>(keyField)], keyLeaf)
                                        : std::string();
        std::array<uint8_t, 32> scratch{};
        if (!blank(keyText) && (keyText.size() > ShortString::kLimit || keyLeaf.parse(keyText, scratch.data()) != 0)) {
            problem(cat("\"", trimmed(keyText), "\": ", WithoutHighlight(CellNoticeText(keyLeaf, keyText))));
            lines.push_back(l);
            continue;
        }
        l.number = LoadI32(scratch.data() + keyLeaf.dataOffset());
        if (l.number != 0) {
            const auto it = byNumber.find(l.number);
            if (it == byNumber.end())
                problem(cat("неизвестный табельный номер "_cp, numberText(l.number)));
            else if (it->second < 0)
                problem(cat("табельный номер "_cp, numberText(l.number), " у нескольких сотрудников"_cp));
            else
                l.employee = it->second;
        } else if (nameField >= 0 && static_cast<std::size_t>(nameField) < rec.fields.size() &&
                   !blank(rec.fields[static_cast<std::size_t>(nameField)])) {
            ShortString name(rec.fields[static_cast<std::size_t>(nameField)]);
            LatinLookStr(name);
            const auto it = byName.find(name.str());
            if (it == byName.end())
                problem(cat("без табельного номера, и сотрудника \""_cp, name.view(), "\" нет"_cp));
            else if (it->second < 0)
                problem(cat("без табельного номера, а сотрудников \""_cp, name.view(), "\" несколько"_cp));
            else
                l.employee = it->second;
        } else {
            problem(std::string("не указан табельный номер"_cp));
        }
        if (l.employee >= 0) {
            const auto [it, fresh] = firstLineOf.emplace(l.employee, static_cast<int>(lines.size()));
            if (!fresh) {
                // Neither line is taken: which of them holds the right figures is not known.
                Line& first = lines[static_cast<std::size_t>(it->second)];
                const std::string who = file.at(l.employee)->fullName().str();
                if (first.employee >= 0)
                    problems_.push_back({first.rec->line, cat("сотрудник "_cp, who, " есть и в строке "_cp, numberText(rec.line))});
                first.employee = -1;
                problem(cat("сотрудник "_cp, who, " есть и в строке "_cp, numberText(first.rec->line)));
                l.employee = -1;
            }
        }
        lines.push_back(l);
    }

    // Then the cells of every line that names its employee once.
    for (const Line& l : lines) {
        if (l.employee < 0) continue;
        const EmployeeRecord* r = file.at(l.employee);
        const uint8_t* now = r->timesheetSlice();
        std::array<uint8_t, 32> row{};
        std::memcpy(row.data(), now, static_cast<std::size_t>(tree_->dataSize()));
        const std::size_t changesBefore = changes_.size();
        bool refused = false;
        const std::size_t fields = std::min(l.rec->fields.size(), leafOfField.size());
        for (std::size_t f = 0; f < fields; ++f) {
            if (leafOfField[f] < 0 || blank(l.rec->fields[f])) continue;
            const ColumnNode& leaf = *leaves_[static_cast<std::size_t>(leafOfField[f])];
            const std::string text = cellText(l.rec->fields[f], leaf);
            if (text.size() > ShortString::kLimit || leaf.parse(text, row.data()) != 0) {
                problems_.push_back({l.rec->line, cat("\"", trimmed(text), "\": ", WithoutHighlight(CellNoticeText(leaf, text)))});
                refused = true;
                continue;
            }
            const auto off = static_cast<std::size_t>(leaf.dataOffset());
            const auto size = static_cast<std::size_t>(leaf.dataSize());
            if (std::memcmp(row.data() + off, now + off, size) == 0) continue;
            TimesheetChange c;
            c.line = l.rec->line;
            c.employee = l.employee;
            c.personnelNo = l.number != 0 ? l.number : r->personnelNo();
            c.leaf = leafOfField[f];
            c.before = leaf.exportText(now);
            c.after = leaf.exportText(row.data());
            std::memcpy(c.bytes.data(), row.data() + off, size);
            changes_.push_back(std::move(c));
        }
        if (refused) changes_.resize(changesBefore);
    }
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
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
    ImportUndo undo;
    undo.cells.reserve(changes_.size());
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
    undo.employees = employees();
    for (int i : undo.employees)
        if (EmployeeRecord* r = file.at(i)) computeEmployee(*r);
    return undo;
}

void ImportUndo::restore(EmployeeFile& file) const {
    // Backwards, so that the value before the first change of a cell is the one left.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        EmployeeRecord* r = file.at(it->employee);
        if (!r || r != it->record) continue;
        std::memcpy(r->timesheetSlice() + it->offset, it->old.data(), it->size);
    }
    for (int i : employees)
        if (EmployeeRecord* r = file.at(i)) computeEmployee(*r);
}

}  // namespace payroll
