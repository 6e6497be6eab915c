/*
 * Checks the column trees behind the tables: how a tree lays its leaves out over the bytes of a
 * row, draws its header and data lines, and turns typed text into stored bytes and back. Nested
 * Make calls chain the columns, and MakeRoot takes the chain, works out the offsets and throws
 * std::logic_error when the leaves do not fit the given RowLayout. Titles and cells are CP866
 * inside the tree, so texts with Cyrillic or box characters are compared after conversion to
 * UTF-8.
 */
#include "payroll/data/columntree.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>

#include "core/cp866.h"
#include "core/lebytes.h"
#include "payroll/data/tablekinds.h"

namespace payroll {
namespace {

// Each call takes the next sibling as its last argument, and a group takes its first child before
// that. A leaf is as wide as its content plus one separator, so x covers columns 0 to 2, y 3 to 5
// and z 6 to 9, and the three bytes lie at offsets 0, 1 and 2.
std::unique_ptr<HeaderRoot> Small() {
    // group "AB" [byte "x" 2, byte "y" 2], byte "z" 3
    return MakeRoot(
        MakeGroup("AB", 1, MakeByte("x", 2, 1, MakeByte("y", 2, 1, nullptr)), MakeByte("z", 3, 1, nullptr)));
}

// Gives the header as UTF-8 rows: headerRows() of them from the top, then the closing rule, which
// drawHeaderRow draws for row -1. A tree with 4 header rows therefore gives 5 strings. The default
// cursorX of -1 lies outside the columns.
std::vector<std::string> Header(const HeaderRoot& t, int cursorX = -1) {
    std::vector<std::string> rows;
    LineBuffer line(80, true);  // with highlight marks, as on the screen
    line.startDrawing();
    for (int j = 0; j < t.headerRows(); ++j) {
        line.start();
        t.drawHeaderRow(line, j, cursorX);
        line.finish();
        rows.push_back(core::cp866::ToUtf8(line.text()));
    }
    line.start();
    t.drawHeaderRow(line, -1, cursorX);
    line.finish();
    rows.push_back(core::cp866::ToUtf8(line.text()));
    return rows;
}

TEST(PayrollColumnTree, RootLaysOutOffsetsRowsAndLeaves) {
    auto t = Small();
    EXPECT_EQ(t->headerRows(), 4);
    EXPECT_EQ(t->width(), 10);
    EXPECT_EQ(t->dataSize(), 3);
    auto leaves = t->leaves();
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(leaves[0]->title(), "x");
    EXPECT_EQ(leaves[2]->title(), "z");
    EXPECT_EQ(leaves[2]->dataOffset(), 2);
    int start = -1;
    EXPECT_EQ(t->leafAt(5, &start), leaves[1]);  // the separator column belongs to its leaf
    EXPECT_EQ(start, 3);
    EXPECT_EQ(t->leafAt(10), nullptr);
}

// Over named fields every leaf must lie on the field it names and the leaves cover the slice:
// a slice of 7 bytes from record offset 10, a byte at 10 and a real at 11.
TEST(PayrollColumnTree, LeavesOffTheirFieldsAreRefusedWhenTheTreeIsBuilt) {
    constexpr std::size_t kByteField = 10, kRealField = 11;
    const RowLayout fields = RowLayout::fields(kByteField, 7);
    struct Case {
        const char* what;
        // A factory, so that each tree is built inside the loop under its own trace and its
        // ownership passes straight to MakeRoot.
        std::function<std::unique_ptr<ColumnNode>()> leaves;
        RowLayout layout;
        bool refused;
    } cases[] = {
        {"as the record says", [&] { return MakeByte("b", 3, 1, MakeMoney8("m", 1, nullptr, kRealField), kByteField); },
         fields, false},
        {"moved: the two swapped",
         [&] { return MakeMoney8("m", 1, MakeByte("b", 3, 1, nullptr, kByteField), kRealField); }, fields, true},
        {"a column inserted before them",
         [&] {
             // The layout is widened to 8 bytes, 1 + 1 + 6, so the total agrees and only the
             // positions can give the refusal: b now lies at record byte 11 but names 10.
             return MakeByte("new", 3, 1, MakeByte("b", 3, 1, MakeMoney8("m", 1, nullptr, kRealField), kByteField),
                             kByteField);
         },
         RowLayout::fields(kByteField, 8), true},
        {"a column naming no field", [&] { return MakeByte("b", 3, 1, MakeMoney8("m", 1, nullptr), kByteField); },
         fields, true},
        {"a column resized: an Int16 for the byte",
         [&] { return MakeInt("b", 1, MakeMoney8("m", 1, nullptr, kRealField), kByteField); }, fields, true},
        {"the slice not covered", [&] { return MakeByte("b", 3, 1, nullptr, kByteField); }, fields, true},
        {"inside a group",
         [&] {
             return MakeGroup("g", 1, MakeMoney8("m", 1, MakeByte("b", 3, 1, nullptr, kByteField), kRealField),
                              nullptr);
         },
         fields, true},
        {"a run of its size", [&] { return MakeByte("b", 3, 1, MakeMoney8("m", 1, nullptr)); }, RowLayout::run(7),
         false},
        {"a run of another size", [&] { return MakeByte("b", 3, 1, MakeMoney8("m", 1, nullptr)); }, RowLayout::run(12),
         true},
        {"a field named over a run", [&] { return MakeByte("b", 3, 1, MakeMoney8("m", 1, nullptr), kByteField); },
         RowLayout::run(7), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused) {
            EXPECT_THROW(MakeRoot(c.leaves(), c.layout), std::logic_error);
            continue;
        }
        const auto t = MakeRoot(c.leaves(), c.layout);
        // Offsets count from the start of the slice: one byte comes before the second leaf under
        // both accepted layouts. field() keeps the record offset 11, or kNoField over a run.
        EXPECT_EQ(t->leaves().at(1)->dataOffset(), 1);
        EXPECT_EQ(t->leaves().at(1)->field(), c.layout.named ? kRealField : kNoField);
    }
}

// Both leaves are out of place here, the money column at byte 10 naming 11 and b at byte 16 naming
// 10; the message is about the first in row order.
TEST(PayrollColumnTree, ARefusalNamesTheFirstColumnOutOfPlace) {
    try {
        MakeRoot(MakeMoney8("Сумма"_cp, 1, MakeByte("b", 3, 1, nullptr, 10), 11), RowLayout::fields(10, 7));
        ADD_FAILURE() << "a moved column was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "column tree: column \"Сумма\" at byte 10 shows the field at 11");
    }
}

// An outline is checked while compiling: these asserts are its test. A byte at record offset
// 10 and a real at 11, on a slice of 7 bytes from 10.
constexpr RowLayout kSevenFromTen = RowLayout::fields(10, 7);
// The first argument is the level: m at level 1 belongs to the group before it at level 0. The
// group adds no bytes, so b takes record byte 10 and m bytes 11 to 16, the whole slice.
constexpr ColumnOutline kPlaced[] = {ByteOf(0, "b", 3, 10), GroupOf(0, "g"), Money8Of(1, "m", 11)};
constexpr ColumnOutline kSwapped[] = {Money8Of(0, "m", 11), ByteOf(0, "b", 3, 10)};
constexpr ColumnOutline kUnnamed[] = {ByteOf(0, "b", 3), Money8Of(0, "m")};
// The next entry is at level 0 again, so the group has no leaf under it.
constexpr ColumnOutline kEmptyGroup[] = {GroupOf(0, "g"), ByteOf(0, "b", 3)};
constexpr ColumnOutline kLevelSkipped[] = {GroupOf(0, "g"), ByteOf(2, "b", 3)};
constexpr ColumnOutline kUnderALeaf[] = {ByteOf(0, "b", 3), ByteOf(1, "c", 3)};
static_assert(OutlineWellFormed(kPlaced) && OutlineLiesOn(kPlaced, kSevenFromTen));
static_assert(!OutlineLiesOn(kSwapped, kSevenFromTen));
static_assert(!OutlineLiesOn(kPlaced, RowLayout::fields(10, 8)), "the slice not covered");
static_assert(!OutlineLiesOn(kUnnamed, kSevenFromTen) && OutlineLiesOn(kUnnamed, RowLayout::run(7)));
static_assert(!OutlineLiesOn(kPlaced, RowLayout::run(7)), "fields named over a run");
static_assert(!OutlineWellFormed(kEmptyGroup) && !OutlineWellFormed(kLevelSkipped) && !OutlineWellFormed(kUnderALeaf));

TEST(PayrollColumnTree, AnOutlineBuildsTheTreeItSpells) {
    constexpr ColumnOutline small[] = {GroupOf(0, "AB"), ByteOf(1, "x", 2), ByteOf(1, "y", 2), ByteOf(0, "z", 3)};
    const auto t = MakeRoot(small, RowLayout::run(3));
    EXPECT_EQ(Header(*t), Header(*Small()));
    EXPECT_EQ(LeafPathTitles(*t), (std::vector<std::string>{"AB / x", "AB / y", "z"}));
    const auto placed = MakeRoot(kPlaced, kSevenFromTen);
    EXPECT_EQ(placed->leaves().at(1)->field(), 11u);
    EXPECT_EQ(placed->leaves().at(1)->dataOffset(), 1);
    // Out of form it is refused at run time too, where no static_assert stood beside it.
    EXPECT_THROW(MakeRoot(kUnderALeaf, RowLayout::run(2)), std::logic_error);
    // This one is well formed, so the throw comes from the layout. kUnderALeaf above has 2 bytes
    // for its run of 2, so there the throw comes from the form.
    EXPECT_THROW(MakeRoot(kSwapped, kSevenFromTen), std::logic_error);
}

TEST(PayrollColumnTree, HeaderJoinsItsBoxCharacters) {
    auto t = Small();
    // In the 5 columns of the group, "AB" leaves 3 spare and the odd one goes to the left. The
    // rule under the group ends at the separator before z, whose column stays blank below its
    // title.
    EXPECT_EQ(Header(*t), (std::vector<std::string>{
                              "─────┬───┐",
                              "  AB │ z │",
                              "──┬──┤   │",
                              " x│ y│   │",
                              "──┴──┴───┘",
                          }));
}

TEST(PayrollColumnTree, CursorHighlightsTheLeafAndItsGroups) {
    auto t = Small();
    LineBuffer line(80, true);  // with highlight marks, as on the screen
    line.setColors(1, 2);
    line.start();
    t->drawHeaderRow(line, 1, 4);  // under "y": the group's title is lit, "z" is not
    // Cell 2 is the A of the group's title and cell 7 is the z.
    EXPECT_EQ(line.cells()[2].attr, 2);
    EXPECT_EQ(line.cells()[7].attr, 1);
    line.start();
    t->drawHeaderRow(line, 3, 4);
    EXPECT_EQ(line.cells()[0].attr, 1);
    EXPECT_EQ(line.cells()[4].attr, 2);
}

TEST(PayrollColumnTree, LongTitlesRunOnInTheRowsBelow) {
    // " Табельный номер" in 11 columns: 11 characters a row, each part centred.
    auto t = MakeRoot(MakeLong(" Табельный номер"_cp, 1, nullptr));
    LineBuffer line(40, true);  // with highlight marks, as on the screen
    line.start();
    // Row 0 is the rule, so the title starts in row 1. Its 16 characters split after 11, and the 5
    // left over are centred with 3 spaces on each side.
    t->drawHeaderRow(line, 1);
    EXPECT_EQ(core::cp866::ToUtf8(line.text()), " Табельный │");
    line.start();
    t->drawHeaderRow(line, 2);
    EXPECT_EQ(core::cp866::ToUtf8(line.text()), "   номер   │");
}

TEST(PayrollColumnTree, TimesheetHeaderHasSixRows) {
    auto t = BuildColumnTree(TableKind::Timesheet);
    ASSERT_EQ(t->headerRows(), 6);
    auto rows = Header(*t);
    // The first 43 columns: personnel number, calendar days, the two levels under "Отработано"
    // and the field allowance.
    std::vector<std::string> left;
    // Cuts each row after 43 characters, not bytes: Cyrillic and box characters take several bytes
    // in UTF-8, so a plain substr could end inside one. The count is 12 + 7 + 4 + 7 + 8 + 5,
    // separators included.
    for (const auto& r : rows) {
        std::string out;
        std::size_t i = 0;
        for (int n = 0; n < 43 && i < r.size(); ++n) {
            char32_t c;
            std::size_t k = core::cp866::DecodeUtf8(std::string_view(r).substr(i), c);
            out.append(r, i, k);
            i += k;
        }
        left.push_back(out);
    }
    EXPECT_EQ(left, (std::vector<std::string>{
                        "───────────┬──────┬──────────────────┬────┬",
                        " Табельный │По кал│    Отработано    │Поле│",
                        "   номер   │ендарю├──────────┬───────┤вое ├",
                        "           │      │Повременно│Сдельно│дово│",
                        "           │      ├───┬──────┤   Дни │льст│",
                        "           │      │Дни│ Часы │       │ вие│",
                        "───────────┴──────┴───┴──────┴───────┴────┴",
                    }));
}

// ---- cell kinds ----

struct Row {
    std::array<uint8_t, 16> bytes{};
    uint8_t* data() { return bytes.data(); }
};

// A tree of one leaf of each kind: money 8/2 at 0, byte 3 at 6, int at 7, long at 9, bool at 13,
// choice at 14.
std::unique_ptr<HeaderRoot> Kinds() {
    // The nesting is the row order. The labels of the choice are numbered in their order from 0,
    // so Есть is stored as 0 and Уволен as 3.
    return MakeRoot(MakeMoney8(
        "m", 1,
        MakeByte(
            "b", 3, 1,
            MakeInt(
                "i", 1,
                MakeLong("l", 1,
                         MakeBool("f", 1,
                                  MakeChoice("c", 1,
                                             MakeLabel("Есть"_cp,
                                                       MakeLabel("Нет"_cp, MakeLabel("Перев"_cp,
                                                                                     MakeLabel("Уволен"_cp, nullptr)))),
                                             nullptr)))))));
}

const ColumnNode& Leaf(const HeaderRoot& t, std::size_t i) { return *t.leaves().at(i); }

TEST(PayrollCellKinds, SizesWidthsAndAlignment) {
    auto t = Kinds();
    EXPECT_EQ(t->dataSize(), 15);
    const int offsets[] = {0, 6, 7, 9, 13, 14};
    // Content plus one separator: 6 + 1 for the int, as -32768 needs 6 characters, 11 + 1 for the
    // long, and 6 + 1 for the choice, whose longest label is Уволен.
    const int widths[] = {9, 4, 7, 12, 5, 7};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Leaf(*t, i).dataOffset(), offsets[i]) << i;
        EXPECT_EQ(Leaf(*t, i).width(), widths[i]) << i;
    }
    EXPECT_EQ(Leaf(*t, 0).alignment(), Alignment::Right);
    EXPECT_EQ(Leaf(*t, 4).alignment(), Alignment::Centred);
}

TEST(PayrollCellKinds, NumbersParseAfterNormalising) {
    auto t = Kinds();
    struct Case {
        std::size_t leaf;
        std::string typed;  // UTF-8
        int code;
        std::string shown;  // the cell afterwards, UTF-8
    } cases[] = {
        {0, "1 234,5", 0, " 1234,50"},
        {0, "12,5", 0, "   12,50"},
        {0, "-0,004", 0, "    0,00"},
        {0, "о,5", 0, "    0,50"},  // a Cyrillic о read as the digit 0
        {0, "", 0, "    0,00"},     // empty is 0
        {0, "2.675", 0, "    2,68"},
        {1, "255", 0, "255"},
        {1, "-0", 0, "  0"},
        {1, " 1 2 ", 0, " 12"},
        {1, "O7", 0, "  7"},
        {1, "$1F", 0, " 31"},
        {2, "32767", 0, " 32767"},
        {2, "-32768", 0, "-32768"},
        {2, "-5", 0, "    -5"},
        {3, "2147483647", 0, " 2147483647"},
        {3, "-2147483648", 0, "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Row row;
        // Spaces are dropped, a comma is taken as the decimal point, the letter O as 0, and $
        // starts a hexadecimal number: $1F gives 31. The result is read back through format, so
        // -0,004 has to come out as 0,00 without a minus.
        EXPECT_EQ(Leaf(*t, c.leaf).parse(core::cp866::FromUtf8(c.typed), row.data()), c.code);
        EXPECT_EQ(core::cp866::ToUtf8(Leaf(*t, c.leaf).format(row.data())), c.shown);
    }
}

TEST(PayrollCellKinds, ARejectedTextLeavesTheRowAlone) {
    auto t = Kinds();
    struct Case {
        std::size_t leaf;
        std::string typed;
        // For the byte, int and long leaves this is the place of the refused character, counted
        // from 1 in the text without its spaces: 1 000 becomes 1000, whose fourth digit takes 100
        // beyond 255. The bool and choice leaves give 1 for each text refused here.
        int code;
    } cases[] = {
        {0, "abc", 1},
        {0, "1,2,3", 4},
        {0, "12a", 3},
        {0, "1e39", 1},
        {0, "+", 2},
        {1, "1.5", 2},
        {1, "x", 1},
        {2, "--1", 2},
        {3, "2147483648", 10},
        // Outside what the kind holds: refused at the digit that leaves its range.
        {1, "300", 3},
        {1, "256", 3},
        {1, "-1", 2},
        {1, "1 000", 4},
        {1, "$100", 4},
        {2, "70000", 5},
        {2, "32768", 5},
        {2, "-32769", 6},
        {4, "+", 1},
        {4, "x", 1},
        {4, "2", 1},
        {5, "x", 1},
        {5, "", 1},
        {5, "Q", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Row row;
        // A different value in each byte, none of them zero, so that a stray write shows up, even
        // one of zeros.
        for (std::size_t i = 0; i < row.bytes.size(); ++i) row.bytes[i] = static_cast<uint8_t>(0x40 + i);
        Row before = row;
        EXPECT_EQ(Leaf(*t, c.leaf).parse(core::cp866::FromUtf8(c.typed), row.data()), c.code);
        EXPECT_EQ(row.bytes, before.bytes);
    }
}

TEST(PayrollCellKinds, BoolAndChoiceWords) {
    auto t = Kinds();
    struct Case {
        std::size_t leaf;
        std::string typed;
        uint8_t stored;
    } cases[] = {
        {4, "да", 1},  {4, "ДА", 1},  {4, "Да", 1}, {4, "1", 1}, {4, "y", 1}, {4, "Y", 1},        {4, " t ", 1},
        {4, "Нет", 0}, {4, "нет", 0}, {4, "n", 0},  {4, "F", 0}, {4, "0", 0}, {4, "", 0},         {4, "   ", 0},
        {5, "у", 3},   {5, "п", 2},   {5, "е", 0},  {5, "Е", 0}, {5, "н", 1}, {5, " уволен ", 3}, {5, "ПЕРЕВ", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Row row;
        // 7 and 9 are values that no case stores, so a parse that returns 0 without writing is
        // caught.
        row.bytes[13] = 7;
        row.bytes[14] = 9;
        // Words match from their first letters in either case, with outer spaces ignored. An empty
        // text stores 0 for the bool, while the choice refuses it, as the test above shows.
        EXPECT_EQ(Leaf(*t, c.leaf).parse(core::cp866::FromUtf8(c.typed), row.data()), 0);
        EXPECT_EQ(row.bytes[Leaf(*t, c.leaf).dataOffset()], c.stored);
    }
}

TEST(PayrollCellKinds, ChoiceNeedsAnUnambiguousPrefix) {
    auto t = MakeRoot(MakeChoice("c", 1, MakeLabel("ABCD", MakeLabel("ABCE", MakeLabel("X", nullptr))), nullptr));
    const ColumnNode& c = *t->firstLeaf();
    Row row;
    EXPECT_EQ(c.parse("ABCE", row.data()), 0);
    EXPECT_EQ(row.bytes[0], 1);
    EXPECT_EQ(c.parse("AB", row.data()), 1);  // both labels match as far as the text goes
    EXPECT_EQ(c.parse("ABZ", row.data()), 1);
    EXPECT_EQ(c.parse("x", row.data()), 0);
    EXPECT_EQ(row.bytes[0], 2);
}

TEST(PayrollCellKinds, CentredTextsAndSpace) {
    auto t = Kinds();
    Row row;
    const ColumnNode& flag = Leaf(*t, 4);
    const ColumnNode& choice = Leaf(*t, 5);
    EXPECT_EQ(core::cp866::ToUtf8(flag.format(row.data())), " Нет");
    EXPECT_EQ(core::cp866::ToUtf8(choice.format(row.data())), " Есть ");
    row.bytes[13] = 5;  // any non-zero byte is yes
    EXPECT_EQ(core::cp866::ToUtf8(flag.format(row.data())), " Да ");
    flag.space(row.data(), false);
    EXPECT_EQ(row.bytes[13], 0);
    flag.space(row.data(), false);
    EXPECT_EQ(row.bytes[13], 1);

    // From 0 each press takes the next label, and the fourth wraps round from 3 to 0.
    const char* forward[] = {"  Нет ", " Перев", "Уволен", " Есть "};
    for (const char* label : forward) {
        choice.space(row.data(), false);
        EXPECT_EQ(core::cp866::ToUtf8(choice.format(row.data())), label);
    }
    choice.space(row.data(), true);
    EXPECT_EQ(row.bytes[14], 3);
    // 9 has no label: the cell shows question marks, and a step forward starts again at 0 rather
    // than going on to 10.
    row.bytes[14] = 9;
    EXPECT_EQ(core::cp866::ToUtf8(choice.format(row.data())), "  ??? ");
    choice.space(row.data(), false);
    EXPECT_EQ(row.bytes[14], 0);
}

TEST(PayrollCellKinds, MoneyDecimalsAndLongNumbers) {
    auto t = MakeRoot(MakeMoney("h", 4, 1, 1, MakeMoney("s", 7, 2, 1, nullptr)));
    Row row;
    core::Real6::from(2.0L)->toBytes(row.data());
    core::Real6::from(-123456.789L)->toBytes(row.data() + 6);
    EXPECT_EQ(t->leaves()[0]->format(row.data()), " 2,0");
    // Too wide for its 7 columns: the figure loses its decimals, rounded, never cut.
    EXPECT_EQ(t->leaves()[1]->format(row.data()), "-123457");
    // The export is not bound by the column: it gives all three decimals where the cell had room
    // for none.
    EXPECT_EQ(t->leaves()[1]->exportText(row.data()), "-123456,789");
    LineBuffer line(40, true);  // with highlight marks, as on the screen
    line.start();
    t->drawDataRow(line, row.data());
    EXPECT_EQ(core::cp866::ToUtf8(line.text()), " 2,0│-123457│");
    // Not even the whole part fits: the cell says so.
    core::Real6::from(-1234567.0L)->toBytes(row.data() + 6);
    // With one decimal this rounds to 100,0, five characters for 4 columns, so the decimals go and
    // 100 is left. The other figure needs 8 characters even without decimals, and its 7 columns
    // are filled with marks.
    core::Real6::from(99.96L)->toBytes(row.data());
    line.start();
    t->drawDataRow(line, row.data());
    EXPECT_EQ(core::cp866::ToUtf8(line.text()), " 100│#######│");
}

}  // namespace
}  // namespace payroll
