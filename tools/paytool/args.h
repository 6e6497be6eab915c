// Reading paytool's command-line values.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace paytool {

// A whole decimal number from min to max, nothing before or after it.
inline bool parseCount(std::string_view s, long min, long max, long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= min && v <= max;
}

// The command line of a print command (args[0] is its name): the positional values, --copies K
// (0-255; 1 when not given), --pdf and -o FILE, in any order; with `orderChoice`, also --marked and
// --number N (the order's own №), the ways print-order chooses its orders.
struct PrintArgs {
    std::vector<std::string> positional;
    std::string output;  // empty: not given
    long copies = 1;
    bool marked = false;
    std::string number;  // empty: not given
    bool pdf = false;    // --pdf: the job rendered as a PDF instead of its bytes
    std::string form;    // --form 1993|today; empty: not given
};
// Empty when the line was read; otherwise what is wrong with it, for the usage message.
inline std::string readPrintArgs(const std::vector<std::string>& args, PrintArgs& out, bool orderChoice = false) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--pdf") {
            out.pdf = true;
        } else if (orderChoice && a == "--marked") {
            out.marked = true;
        } else if (a == "--copies" || a == "-o" || (orderChoice && (a == "--number" || a == "--form"))) {
            if (i + 1 >= args.size()) return "после " + a + " нужно значение";
            const std::string& v = args[++i];
            if (a == "--number") {
                out.number = v;
            } else if (a == "--form") {
                if (v != "1993" && v != "today") return "бланк (--form) — 1993 или today";
                out.form = v;
            } else if (a == "-o") {
                if (v.empty()) return "после -o нужно имя файла";
                out.output = v;
            } else if (!parseCount(v, 0, 255, out.copies)) {
                return "число копий — от 0 до 255";
            }
        } else if (!a.empty() && a[0] == '-') {
            return "неизвестный ключ " + a;
        } else {
            out.positional.push_back(a);
        }
    }
    return {};
}

}  // namespace paytool
