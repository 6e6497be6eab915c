// paytool's outputs of a file it did not make: `orders` and `table` of any list or database
// bytes (text and CSV, every kind of table) and `check-exchange` of any exchange file.
//
// Promises checked: a run ends with its exit status (0 or 1), never a throw or an abort; and
// not one control byte from the file reaches the terminal: standard output and standard error
// hold none but the line ends (and the CR of a CSV record's CR LF), and no C1 control.
//
// The first byte of the input picks the command and its options; the rest is the file.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "fuzz/fuzzsupport.h"
#include "tools/paytool/orderscommands.h"
#include "tools/paytool/payrollcommands.h"

namespace {

// The summaries show the periods up to the day: a fixed one.
const core::ScopedClock g_clock(core::FixedClock(core::LocalDateTime{.year = 1996, .month = 6, .day = 14, .hour = 10}));

const std::string& ScratchFolder() { return fuzz::ScratchDirectory("paytool-fuzz"); }

// No control byte but LF (and CR before LF in CSV), no C1 control (C2 80-9F in UTF-8).
bool Clean(const std::string& s, bool csv) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\n') continue;
        if (c == '\r' && csv && i + 1 < s.size() && s[i + 1] == '\n') continue;
        if (c < 0x20 || c == 0x7F) return false;
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choice = in.byte();
    const std::string_view file = in.take(size);
    static const char* const kinds[] = {"info",       "timesheet", "results",   "fund",
                                        "deductions", "accruals",  "headcount", "sickleave"};
    const bool csv = (choice & 0x80) && choice % 10 != 1;
    std::vector<std::string> args;
    std::string path = ScratchFolder() + "/INPUT";
    switch (choice % 10) {
        case 0: args = {"orders", path + ".PLA"}; break;
        case 1: args = {"check-exchange", path + ".TXT"}; break;
        default: args = {"table", path + ".MIB", kinds[(choice % 10) - 2]}; break;
    }
    if (args[0] != "check-exchange") {  // which takes the file alone
        if (csv) args.push_back("--csv");
        if (choice & 0x40) args.push_back("--as-stored");
    }
    {
        std::ofstream f(args[1], std::ios::binary | std::ios::trunc);
        f.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    std::ostringstream out, err;
    const int status =
        args[0] == "table" ? paytool::RunPayrollCommand(args, out, err) : paytool::RunOrdersCommand(args, out, err);
    ::unlink(args[1].c_str());
    FUZZ_CHECK(status == 0 || status == 1);
    FUZZ_CHECK(status == 0 || !err.str().empty());
    FUZZ_CHECK(Clean(out.str(), csv));
    FUZZ_CHECK(Clean(err.str(), false));
    return 0;
}
