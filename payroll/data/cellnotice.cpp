/*
 * Picks the wording from the column's alignment first, then its data size; only an integer column
 * looks at the typed text, to tell a number out of range from a malformed one.
 */
#include "payroll/data/cellnotice.h"

#include <algorithm>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/shortstring.h"
#include "payroll/data/columntree.h"

namespace payroll {

std::string CellNoticeText(const ColumnNode& leaf, std::string_view typed) {
    core::ShortString title(leaf.title());
    core::TrimBlanks(title);
    std::string text("Графа ~"_cp);
    text += title.view();
    text += "~: "_cp;
    if (leaf.alignment() == Alignment::Centred) {
        text += "значение меняет клавиша Пробел"_cp;
    } else if (leaf.dataSize() == 6) {  // the 6-byte real of a money column
        text += "только сумма, цифры и одна запятая (1234,56)"_cp;
    } else {
        core::ShortString s(typed);
        core::DelBlanks(s);
        std::string_view digits = s.view();
        // Drops one sign at most: "-300" leaves "300", which counts as whole, while "+-5" leaves
        // "-5", which does not. An empty text or a lone sign is not whole either.
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
        const bool whole =
            !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        // A sign and digits only: refused because the number lies outside what the cell holds.
        const IntegerRange r = IntegerRangeOf(leaf.dataSize());
        // The number is not compared with the range here: the caller has already refused it.
        if (whole) {
            text += "только число от "_cp;
            text += std::to_string(r.lo);
            text += " до "_cp;
            text += std::to_string(r.hi);
        } else {
            text += "только целое число, без запятой и букв"_cp;
        }
    }
    return text;
}

}  // namespace payroll
