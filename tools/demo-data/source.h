// The demo's text sources: UTF-8 files of "key = value" lines in blocks.
//
// A line is one of
//   # a comment           (a "#" anywhere starts one; the rest of the line is ignored)
//   key = value           (blanks around both are dropped, blanks inside the key packed to one)
//   word                  (a line without "=": a section word such as "плательщик")
// Blank lines are ignored. Keys and values are handed on in cp866, as everything the desks
// hold; a character that cp866 has no form for is an error of its line, never a "?" in the data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/real6.h"

namespace demo {

struct SourceLine {
    int number = 0;     // 1-based line number in its file
    std::string key;    // cp866; for a section line the word itself
    std::string value;  // cp866; empty for a section line
    bool section = false;
};

// Where and why a source was refused. `message` is UTF-8, for the terminal.
struct SourceError {
    std::string file;
    int line = 0;  // 0 when the error is about the file as a whole
    std::string message;

    std::string text() const;  // "file:line: message"
};

// Reads and splits one source file. False with `error` set on an unreadable file or a bad line.
bool ReadSource(const std::string& path, std::vector<SourceLine>& lines, SourceError& error);

// What the readers of the two sources share: a refusal names the file and the line.
class SourceParser {
protected:
    SourceParser(const std::string& path, SourceError& error) : path_(path), error_(error) {}
    bool fail(int line, std::string message) {
        error_ = {path_, line, std::move(message)};
        return false;
    }

private:
    const std::string& path_;
    SourceError& error_;
};

// ---- values ----
// Each gives nothing when the text is not a value of its kind.
std::optional<long double> ParseNumber(std::string_view text);     // 1234.56, -3, 0.10
std::optional<core::Real6> ParseReal(std::string_view text);       // a number that fits a Real6
std::optional<long long> ParseWhole(std::string_view text);        // digits, an optional minus
std::optional<core::PackedDate> ParseDate(std::string_view text);  // DD.MM.YYYY, a real day
std::optional<bool> ParseYesNo(std::string_view text);             // "да" / "нет"
// The blank-separated words of a value.
std::vector<std::string_view> SplitWords(std::string_view text);

// cp866 → UTF-8, for messages that quote a key or a value.
std::string Shown(std::string_view cp866Text);

}  // namespace demo
