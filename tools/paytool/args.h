// Reading paytool's command-line values.
#pragma once

#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/paytool/options.h"

namespace paytool {

// A whole decimal number from min to max, nothing before or after it.
inline bool ParseCount(std::string_view s, long min, long max, long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= min && v <= max;
}

// The command line of a print command (args[0] is its name): the operands, --copies K (0-255; 1
// when not given), --pdf and -o FILE (--output; "-" the standard output); with `orderChoice`,
// also --marked and --number N (the order's own №), the ways print-order chooses its orders.
struct PrintArgs {
    std::vector<std::string> positional;
    std::string output;  // empty: not given; "-": the standard output
    long copies = 1;
    bool marked = false;
    std::string number;      // empty: not given
    bool pdf = false;        // --pdf: the job rendered as a PDF instead of its bytes
    bool titleOnce = false;  // --title-once (a table's print)
    std::string form;        // --form 1993|today (an order's print); empty: not given
};
inline constexpr const char* kStandardOutput = "-";

// Empty when the line was read; otherwise what is wrong with it, for the usage message.
// `titleOnce`: --title-once is one of the options too.
inline std::string ReadPrintArgs(const std::vector<std::string>& args, PrintArgs& out, bool orderChoice = false,
                                 bool titleOnce = false) {
    static constexpr OptionSpec kTable[] = {{"copies", 0, true}, {"pdf"}, {"output", 'o', true}, {"title-once"}};
    static constexpr OptionSpec kOrder[] = {{"copies", 0, true}, {"pdf"},          {"output", 'o', true}, {"marked"},
                                            {"number", 0, true}, {"form", 0, true}};
    const std::span<const OptionSpec> table = orderChoice
                                                  ? std::span<const OptionSpec>(kOrder)
                                                  : std::span<const OptionSpec>(kTable).first(titleOnce ? 4 : 3);
    ParsedLine line;
    if (std::string wrong = ReadCommandLine(args, table, line); !wrong.empty()) return wrong;
    for (const auto& g : line.given) {
        if (g.name == "pdf") {
            out.pdf = true;
        } else if (g.name == "title-once") {
            out.titleOnce = true;
        } else if (g.name == "marked") {
            out.marked = true;
        } else if (g.name == "number") {
            out.number = g.value;
        } else if (g.name == "form") {
            if (g.value != "1993" && g.value != "today") return "бланк (--form) — 1993 или today";
            out.form = g.value;
        } else if (g.name == "output") {
            if (g.value.empty()) return "после -o нужно имя файла";
            out.output = g.value;
        } else if (g.name == "copies" && !ParseCount(g.value, 0, 255, out.copies)) {
            return "число копий — от 0 до 255";
        }
    }
    out.positional = std::move(line.operands);
    return {};
}

}  // namespace paytool
