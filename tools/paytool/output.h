// What paytool's text and CSV outputs share: the options that shape them, and how a text read
// from a file is written.
//   --csv        CSV instead of text (RFC 4180, UTF-8)
//   --cyrillic   the default: the Latin look-alike letters of a word that is otherwise Cyrillic
//                shown as the Cyrillic letters (the desks store names with the look-alikes
//                turned Latin, so "Aбдыкaдыpoв" is written "Абдыкадыров" and a search finds it)
//   --as-stored  every text exactly as the file holds it
//   --bom        the UTF-8 byte-order mark first, which one widely used spreadsheet needs to
//                take a CSV file for UTF-8
//   --separator C  the CSV's field separator: "," (the default), ";" (what a spreadsheet in a
//                Russian locale expects), "|" or "tab"; also --separator=C
//   --shown      money in the CSV as the desk shows it (its decimals, and a figure too wide for
//                its cell as the cell shows it) instead of every digit the figure rounds from
// The files themselves are never changed.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/cyrillic.h"
#include "tools/paytool/shown.h"

namespace paytool {

struct OutputOptions {
    bool csv = false;
    bool cyrillic = true;
    bool bom = false;
    char separator = ',';
    bool shown = false;
};

// The separator a value of --separator names; 0 for none.
inline char CsvSeparatorOf(std::string_view value) {
    if (value == "," || value == ";" || value == "|") return value[0];
    if (value == "tab" || value == "\t") return '\t';
    return 0;
}
inline constexpr const char* kSeparatorWrong = "--separator: разделитель CSV — \",\", \";\", \"|\" или tab";

// Takes one of the options above into `o` from the word `arg`; false for any other word. A
// --separator=C that names no separator sets `wrong` (and is taken).
inline bool TakeOutputOption(std::string_view arg, OutputOptions& o, std::string* wrong = nullptr) {
    if (arg == "--csv") o.csv = true;
    else if (arg == "--cyrillic") o.cyrillic = true;
    else if (arg == "--as-stored") o.cyrillic = false;
    else if (arg == "--bom") o.bom = true;
    else if (arg == "--shown") o.shown = true;
    else if (arg.starts_with("--separator=")) {
        o.separator = CsvSeparatorOf(arg.substr(12));
        if (!o.separator && wrong) *wrong = kSeparatorWrong;
    } else return false;
    return true;
}

// The same over a command line, for a command that reads it word by word: "--separator C" takes
// the next word too (`i` moves past it). False for a word that is no output option; a value
// missing or wrong sets `wrong`.
inline bool TakeOutputOption(const std::vector<std::string>& args, std::size_t& i, OutputOptions& o,
                             std::string& wrong) {
    if (args[i] != "--separator") return TakeOutputOption(args[i], o, &wrong);
    if (i + 1 >= args.size()) {
        wrong = "после --separator нужно значение";
        return true;
    }
    o.separator = CsvSeparatorOf(args[++i]);
    if (!o.separator) wrong = kSeparatorWrong;
    return true;
}

// A cp866 text from a file as the output shows it: UTF-8, every byte as its screen glyph, and
// the look-alikes Cyrillic unless --as-stored.
inline std::string ShownText(std::string_view cp866Text, const OutputOptions& o) {
    return o.cyrillic ? ShownText(CyrillicLookWords(cp866Text)) : ShownText(cp866Text);
}
// The same for a text of lines ended by LF.
inline std::string ShownLines(std::string_view cp866Text, const OutputOptions& o) {
    return o.cyrillic ? ShownLines(CyrillicLookWords(cp866Text)) : ShownLines(cp866Text);
}

// What goes out before the first line.
inline void BeginOutput(std::ostream& out, const OutputOptions& o) {
    if (o.bom) out << "\xEF\xBB\xBF";
}

// The usage lines of the options.
inline constexpr const char* kOutputOptionsUsage =
    "      --cyrillic (по умолчанию): латинские буквы, похожие на русские, в слове, которое в\n"
    "      остальном написано по-русски, выводятся русскими; --as-stored: тексты как в файле;\n"
    "      --bom: вывод начинается с метки порядка байтов UTF-8 (нужна одной из таблиц);\n"
    "      --separator C: разделитель полей CSV — \",\" (по умолчанию), \";\" (его ждёт таблица\n"
    "      с русскими настройками, где запятая — десятичный знак), \"|\" или tab;\n"
    "      --shown: суммы в CSV, как их показывает рабочее место (с его знаками после\n"
    "      запятой; не помещающаяся в ячейку — как в ячейке), а не все цифры, из которых\n"
    "      оно их округляет.\n";

}  // namespace paytool
