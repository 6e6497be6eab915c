// A small RFC 4180 writer for paytool's CSV exports.
//
// Output form: fields separated by commas (or the separator given: a semicolon is what a
// spreadsheet in a Russian locale expects, since there the comma is the decimal sign), every
// record (the header row included) ended by CR LF. A field that holds the separator, a double
// quote, a CR or an LF, or that begins or ends with a blank, is enclosed in double quotes, its
// inner double quotes doubled; every other field is
// written as it stands. Fields are given in UTF-8 (texts from a file through ShownText or
// ShownLines of shown.h first, so that no control byte but a purpose's LF is left); the writer
// does not look inside them otherwise. No byte order mark is written.
//
//     paytool::CsvWriter csv(std::cout);
//     csv.field("Фамилия Имя Отчество");
//     csv.field("Оклад");
//     csv.endRecord();
//     csv.record({"Иванов", "1200,00"});
//
// A record with no fields is written as an empty line; readers take it as one empty field.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace paytool {

// The field as it appears in the file: quoted when RFC 4180 requires it (or when outer blanks
// would be lost by a spreadsheet's trimming), unchanged otherwise.
inline std::string CsvField(std::string_view field, char separator = ',') {
    const char special[] = {separator, '"', '\r', '\n'};
    bool quote = field.find_first_of(std::string_view(special, sizeof special)) != std::string_view::npos ||
                 (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) return std::string(field);
    std::string out;
    out.reserve(field.size() + 2);
    out.push_back('"');
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

class CsvWriter {
public:
    explicit CsvWriter(std::ostream& out, char separator = ',') : out_(out), separator_(separator) {}

    // Appends one field to the current record.
    void field(std::string_view utf8) {
        if (fieldsInRecord_++ > 0) out_.put(separator_);
        out_ << CsvField(utf8, separator_);
    }
    // Ends the current record with CR LF.
    void endRecord() {
        out_ << "\r\n";
        fieldsInRecord_ = 0;
    }
    // A whole record at once.
    void record(const std::vector<std::string>& fields) {
        for (const auto& f : fields) field(f);
        endRecord();
    }
    void record(std::initializer_list<std::string_view> fields) {
        for (auto f : fields) field(f);
        endRecord();
    }

    // False once the underlying stream failed (a full disk, a closed pipe).
    bool ok() const { return static_cast<bool>(out_); }

private:
    std::ostream& out_;
    char separator_;
    int fieldsInRecord_ = 0;
};

}  // namespace paytool
