// The number parsers of the cells and fields on any text: the platform's conversion (integer and
// real), the leaves of a column tree (the first byte chooses which of the eight), and the number
// fields' stored form.
//
// Promises checked: an error is a position inside the text (or one past it) with the value 0;
// an accepted integer prints and reads back as itself, an accepted real as itself to its cent
// (after the 12 significant digits the formatter works with); a cell that refuses a text leaves
// its row's bytes as they were; a cell formats any bytes; the stored form of a number field has
// no blanks or controls left, and the stored form of a shown number is the number.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/real6.h"
#include "core/shortstring.h"
#include "desk/numberline.h"
#include "fuzz/fuzzsupport.h"
#include "payroll/data/columntree.h"
#include "payroll/data/tablekinds.h"

namespace {

void CheckConversions(std::string_view text) {
    const core::IntConversion i = core::ValInt(text);
    if (i.code == 0) {
        const core::IntConversion back = core::ValInt(core::FormatInt(i.value, 0));
        FUZZ_CHECK(back.code == 0 && back.value == i.value);
    } else {
        FUZZ_CHECK(i.value == 0);
        FUZZ_CHECK(i.code >= 1 && static_cast<std::size_t>(i.code) <= text.size() + 1);
    }
    const core::RealConversion r = core::ValReal(text);
    if (r.code == 0) {
        FUZZ_CHECK(std::isfinite(r.value));
        if (std::fabs(r.value) < 1e9L) {
            const core::RealConversion back = core::ValReal(core::FormatFixed(r.value, 0, 2));
            FUZZ_CHECK(back.code == 0);
            // Taken to 12 significant digits, then to the cent: half a cent and half the last
            // of the 12 digits at the most (and the binary error of both texts).
            const long double a = std::fabs(r.value);
            const long double digit = a >= 1 ? std::pow(10.0L, std::floor(std::log10(a)) - 11) : 1e-12L;
            FUZZ_CHECK(std::fabs(back.value - r.value) <= 0.005L + digit / 2 + a * 1e-15L);
        }
    } else {
        FUZZ_CHECK(r.value == 0);
        FUZZ_CHECK(r.code >= 1 && static_cast<std::size_t>(r.code) <= text.size() + 1);
    }
}

// The trees are built once: they are the same for every input.
const std::vector<std::unique_ptr<payroll::HeaderRoot>>& Trees() {
    static const auto all = [] {
        std::vector<std::unique_ptr<payroll::HeaderRoot>> v;
        for (payroll::TableKind kind : payroll::kAllTableKinds) v.push_back(payroll::BuildColumnTree(kind));
        return v;
    }();
    return all;
}

// The leaves of one tree, the one the choice byte names (formatting is the costly part, and a
// kind of leaf recurs in every tree).
void CheckCells(std::string_view text, uint8_t fill) {
    const auto& tree = Trees()[fill % Trees().size()];
    std::vector<uint8_t> row(static_cast<std::size_t>(tree->dataSize()) + 8);
    for (std::size_t k = 0; k < row.size(); ++k) row[k] = static_cast<uint8_t>(fill + k * 37);
    for (const payroll::ColumnNode* leaf : tree->leaves()) {
        (void)leaf->format(row.data());  // whatever bytes a damaged file put there
        const std::vector<uint8_t> before = row;
        const int at = leaf->parse(text, row.data());
        FUZZ_CHECK(at >= 0 && static_cast<std::size_t>(at) <= text.size() + 1);
        if (at != 0) {
            FUZZ_CHECK(row == before);
            continue;
        }
        // Only its own bytes change.
        for (std::size_t k = 0; k < row.size(); ++k) {
            const bool own = k >= static_cast<std::size_t>(leaf->dataOffset()) &&
                             k < static_cast<std::size_t>(leaf->dataOffset() + leaf->dataSize());
            if (!own) FUZZ_CHECK(row[k] == before[k]);
        }
        (void)leaf->format(row.data());
    }
}

void CheckFieldForms(std::string_view text) {
    core::ShortString s(text);
    desk::NumberStoredForm(s);
    for (char c : s.view()) FUZZ_CHECK(static_cast<uint8_t>(c) > ' ');
    // A number as a field stores it: digits and a point. Shown and stored again, it is itself.
    std::string digits;
    for (char c : text.substr(0, 255))
        if ((c >= '0' && c <= '9') || c == '.') digits.push_back(c);
    core::ShortString shown(digits);
    desk::NumberDisplayForm(shown);
    desk::NumberStoredForm(shown);
    FUZZ_CHECK(shown.view() == digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // A cell or a field holds a short string; longer texts only cost time.
    if (size == 0 || size > 300) return 0;
    fuzz::Input in(data, size);
    const uint8_t fill = in.byte();
    const std::string_view text = in.rest();
    CheckConversions(text);
    CheckCells(text, fill);
    CheckFieldForms(text);
    return 0;
}
