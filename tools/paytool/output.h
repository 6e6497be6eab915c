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
//                Russian locale expects), "|" or "tab"
//   --shown      money in the CSV as the desk shows it (its decimals, and a figure too wide for
//                its cell as the cell shows it) instead of every digit the figure rounds from
//   --encoding E the set the output is written in: utf-8, koi8-r, cp1251 or cp866; by default
//                a CSV is UTF-8 and a text is in the locale's set (textout.h)
// The files themselves are never changed.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/charset.h"
#include "core/cyrillic.h"
#include "tools/paytool/options.h"
#include "tools/paytool/shown.h"
#include "tools/paytool/textout.h"

namespace paytool {

struct OutputOptions {
    bool csv = false;
    bool cyrillic = true;
    bool bom = false;
    char separator = ',';
    bool shown = false;
    std::optional<core::charset::Kind> encoding;  // --encoding; none: CSV in UTF-8, text in the locale's
};

// The separator a value of --separator names; 0 for none.
inline char CsvSeparatorOf(std::string_view value) {
    if (value == "," || value == ";" || value == "|") return value[0];
    if (value == "tab" || value == "\t") return '\t';
    return 0;
}

// The output options, for the option table of a command that has them.
inline constexpr OptionSpec kOutputOptions[] = {
    {"csv"}, {"cyrillic"}, {"as-stored"}, {"bom"}, {"separator", 0, true}, {"shown"}, {"encoding", 0, true},
};

// Takes the output options of a command line read by kOutputOptions into `o`, in their order;
// empty, or the message for a value that names nothing.
inline std::string TakeOutputOptions(const ParsedLine& line, OutputOptions& o) {
    for (const auto& g : line.given) {
        if (g.name == "csv") {
            o.csv = true;
        } else if (g.name == "cyrillic") {
            o.cyrillic = true;
        } else if (g.name == "as-stored") {
            o.cyrillic = false;
        } else if (g.name == "bom") {
            o.bom = true;
        } else if (g.name == "shown") {
            o.shown = true;
        } else if (g.name == "separator") {
            o.separator = CsvSeparatorOf(g.value);
            if (!o.separator) return "--separator: разделитель CSV — \",\", \";\", \"|\" или tab";
        } else if (g.name == "encoding") {
            const core::charset::Kind kind = core::charset::KindOf(g.value);
            if (kind == core::charset::Kind::Other)
                return "--encoding: кодировка — utf-8, koi8-r, cp1251 или cp866, не " + ShownArgument(g.value);
            o.encoding = kind;
        }
    }
    if (o.bom && o.encoding && *o.encoding != core::charset::Kind::Utf8) return "метка --bom бывает только у UTF-8";
    return {};
}

// The set the output is written in: --encoding's, else UTF-8 for a CSV and the locale's for text.
inline core::charset::Kind OutputSet(const OutputOptions& o) {
    if (o.encoding) return *o.encoding;
    return o.csv ? core::charset::Kind::Utf8 : LocaleTextSet();
}

// A cp866 text from a file as the output shows it: UTF-8, every byte as its screen glyph, and
// the look-alikes Cyrillic unless --as-stored.
inline std::string ShownText(std::string_view cp866Text, const OutputOptions& o) {
    return o.cyrillic ? ShownText(core::CyrillicLookWords(cp866Text)) : ShownText(cp866Text);
}
// The same for a text of lines ended by LF.
inline std::string ShownLines(std::string_view cp866Text, const OutputOptions& o) {
    return o.cyrillic ? ShownLines(core::CyrillicLookWords(cp866Text)) : ShownLines(cp866Text);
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
    "      оно их округляет; --encoding E: вывод в кодировке utf-8, koi8-r, cp1251 или\n"
    "      cp866 (без ключа CSV — в UTF-8, текст — в кодировке локали, как у рабочих мест).\n";

}  // namespace paytool
