#include "payroll/data/linebuffer.h"

#include <gtest/gtest.h>

#include "core/cp866.h"

namespace payroll {
namespace {

std::string Line(LineBuffer& b, std::string_view cp) {
    b.start();
    b.write(cp);
    b.finish();
    return b.text();
}

TEST(PayrollLineBuffer, JoinsWhileWriting) {
    struct Case {
        std::string_view written, shown;
    } cases[] = {
        // Rule 1: a horizontal line after a vertical or a right corner.
        {"│─"_cp, "├─"_cp},
        {"┤─"_cp, "┼─"_cp},
        {"┐─"_cp, "┬─"_cp},
        {"┘─"_cp, "┴─"_cp},
        {"a─"_cp, "a─"_cp},
        {"├─"_cp, "├─"_cp},
        // Rule 2: a vertical after any character C0h-DAh.
        {"─│"_cp, "─┤"_cp},
        {"┌│"_cp, "┌┤"_cp},
        {"└│"_cp, "└┤"_cp},
        {"┐│"_cp, "┐│"_cp},
        {"a│"_cp, "a│"_cp},
        // Both, as a header cell meets its neighbour.
        {"──┐──┐"_cp, "──┬──┐"_cp},
        {"──┘──┘"_cp, "──┴──┘"_cp},
    };
    for (const auto& c : cases) {
        PrintLine b(20);
        EXPECT_EQ(core::cp866::ToUtf8(Line(b, c.written)), core::cp866::ToUtf8(c.shown))
            << core::cp866::ToUtf8(c.written);
    }
}

TEST(PayrollLineBuffer, JoinsWithTheLineAbove) {
    PrintLine b(20);
    b.startDrawing();
    Line(b, "│┤┐┬├┼a│ "_cp);
    EXPECT_EQ(core::cp866::ToUtf8(Line(b, "┐┌─┬┐┌─┬┐"_cp)), "┤├┴┼┤├─┼┐");
    // Rule 3 looks at the line as it was finished, and only at the one directly above.
    EXPECT_EQ(core::cp866::ToUtf8(Line(b, "┐┐┐┐┐┐┐┐┐"_cp)), "┤┤┐┤┤┤┐┤┤");
    b.startDrawing();
    EXPECT_EQ(core::cp866::ToUtf8(Line(b, "┐┌─┬"_cp)), "┐┌─┬");
}

TEST(PayrollLineBuffer, HighlightMarksOnTheScreenOnly) {
    LineBuffer s(10, true);  // with highlight marks, as on the screen
    s.setColors(0x07, 0x70);
    s.start();
    s.write("a~bc~d");
    EXPECT_EQ(s.text(), "abcd");
    ASSERT_EQ(s.length(), 4u);
    EXPECT_EQ(s.cells()[0].attr, 0x07);
    EXPECT_EQ(s.cells()[1].attr, 0x70);
    EXPECT_EQ(s.cells()[2].attr, 0x70);
    EXPECT_EQ(s.cells()[3].attr, 0x07);
    // Typed text is written with the marks off: its "~" is a character.
    s.setHighlightMarks(false);
    s.write("~e");
    s.setHighlightMarks(true);
    s.write("~f");
    EXPECT_EQ(s.text(), "abcd~ef");
    EXPECT_EQ(s.cells()[6].attr, 0x70);

    PrintLine p(10);
    EXPECT_EQ(Line(p, "a~b"), "a~b");
}

TEST(PayrollLineBuffer, SkipsTheOffsetAndDropsPastTheEdge) {
    LineBuffer s(3, true);  // with highlight marks, as on the screen
    s.start(2);
    s.write("abcdef");
    EXPECT_EQ(s.text(), "cde");
    EXPECT_EQ(s.room(), 0u);
    // A vertical after a skipped corner still joins (rule 2 follows what was written).
    s.start(1);
    s.write("─│x"_cp);
    EXPECT_EQ(core::cp866::ToUtf8(s.text()), "┤x");
}

}  // namespace
}  // namespace payroll
