// What paytool's text and CSV outputs share: the options that shape them, and how a text read
// from a file is written.
//   --csv        CSV instead of text (RFC 4180, UTF-8)
//   --cyrillic   the default: the Latin look-alike letters of a word that is otherwise Cyrillic
//                shown as the Cyrillic letters (the desks store names with the look-alikes
//                turned Latin, so "Aбдыкaдыpoв" is written "Абдыкадыров" and a search finds it)
//   --as-stored  every text exactly as the file holds it
//   --bom        the UTF-8 byte-order mark first, which one widely used spreadsheet needs to
//                take a CSV file for UTF-8
// The files themselves are never changed.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "core/cyrillic.h"
#include "tools/paytool/shown.h"

namespace paytool {

struct OutputOptions {
    bool csv = false;
    bool cyrillic = true;
    bool bom = false;
};

// Takes one of the options above into `o`; false for any other word.
inline bool TakeOutputOption(std::string_view arg, OutputOptions& o) {
    if (arg == "--csv") o.csv = true;
    else if (arg == "--cyrillic") o.cyrillic = true;
    else if (arg == "--as-stored") o.cyrillic = false;
    else if (arg == "--bom") o.bom = true;
    else return false;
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
    "      --bom: вывод начинается с метки порядка байтов UTF-8 (нужна одной из таблиц).\n";

}  // namespace paytool
