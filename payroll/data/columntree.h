// Column trees: the description of a table's columns that the grid draws and edits through and
// the table printing prints with. A tree is at the same time the layout of a row's bytes: its
// leaves lie over the row one after another in tree order, each taking the size of its kind.
//
// Leaf kinds, with the bytes they take in the row:
//   MoneyColumn  6, a 6-byte real, shown with its decimals and a decimal comma, right-aligned
//   IntColumn    2, Int16;   ByteColumn 1, unsigned;   LongColumn 4, Int32 (all right-aligned)
//   BoolColumn   1, "Да" for any non-zero byte, "Нет" for 0 (centred)
//   ChoiceColumn 1, an index into its labels, "???" past them (centred)
// Each leaf also takes one separator column on the screen: its `width` is the content width + 1.
//
// A leaf of a tree laid over a record names the field it shows (an offset of employeerecord.h).
// Its place in the row still comes from its position in the tree, so the root checks, when it
// is built, that every leaf lies exactly over the field it names and that the leaves cover the
// slice, and an outline is checked the same way while compiling: a column inserted, moved or
// resized without its field fails there and is never drawn or edited over the wrong bytes.
//
// Trees are written from their last node backwards, every constructor taking the next sibling,
// or as a constant outline (ColumnOutline below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/data/linebuffer.h"

namespace payroll {

enum class Alignment { Centred, Right };

// The field offset of a leaf that names none (a tree not laid over a record, or over a run of
// figures that only the tree's order tells apart).
inline constexpr std::size_t kNoField = static_cast<std::size_t>(-1);

// What a tree's rows are cut from: `size` bytes from offset `start` of a record part. Over
// named fields every leaf names the one it shows; over a run only the size is known.
struct RowLayout {
    std::size_t start = 0;
    std::size_t size = 0;
    bool named = false;

    static constexpr RowLayout fields(std::size_t start, std::size_t size) { return {start, size, true}; }
    static constexpr RowLayout run(std::size_t size) { return {0, size, false}; }
};

class ColumnNode {
public:
    virtual ~ColumnNode() = default;

    bool isLeaf() const { return leaf_; }
    Alignment alignment() const { return alignment_; }
    const std::string& title() const { return title_; }
    int titleLines() const { return titleLines_; }
    int width() const { return width_; }
    int contentWidth() const { return width_ - 1; }
    int dataSize() const { return dataSize_; }
    int dataOffset() const { return dataOffset_; }
    // The record field the leaf shows, kNoField when it names none.
    std::size_t field() const { return field_; }
    const ColumnNode* next() const { return next_.get(); }
    const ColumnNode* children() const { return children_.get(); }
    const ColumnNode* nextLeaf() const { return nextLeaf_; }

    // The value of this leaf in the row, as its cell shows it (content width, or longer for a
    // number that does not fit). A group shows nothing.
    virtual std::string format(const uint8_t* row) const;
    // The value for an export: a money cell with the twelve significant digits its cell rounds
    // from, and at least the decimals it shows (decimal comma); any other as its cell shows it;
    // without the cell's padding.
    virtual std::string exportText(const uint8_t* row) const;
    // The value exactly as its cell shows it, without the cell's padding (a money cell with its
    // decimals, or as the figure rule leaves a figure too wide for it).
    std::string shownText(const uint8_t* row) const;
    // Parses a typed text into the row. 0 when accepted; otherwise the 1-based position of the
    // first bad character of the normalised text, and the row is left as it was.
    virtual int parse(std::string_view text, uint8_t* row) const;
    // The Space key on the cell (Shift held: `backwards`).
    virtual void space(uint8_t* row, bool backwards) const;

protected:
    ColumnNode(bool leaf, Alignment a, std::string_view title, int titleLines, int width, int dataSize,
               std::unique_ptr<ColumnNode> next, std::size_t field = kNoField);

    friend class HeaderRoot;
    friend std::unique_ptr<ColumnNode> MakeGroup(std::string_view, int, std::unique_ptr<ColumnNode>,
                                                 std::unique_ptr<ColumnNode>);
    void drawOwn(LineBuffer& line, int row, int x, int cursorX) const;

    bool leaf_;
    Alignment alignment_;
    std::string title_;
    int titleLines_;
    int width_;
    int dataSize_;
    int dataOffset_ = 0;
    std::size_t field_;
    std::unique_ptr<ColumnNode> next_;
    std::unique_ptr<ColumnNode> children_;
    const ColumnNode* nextLeaf_ = nullptr;
};

// One label of a choice column's list.
struct ChoiceLabel {
    std::string text;
    std::unique_ptr<ChoiceLabel> next;
};

// The root of a tree: a group without a title that also knows the header height and the leaves.
class HeaderRoot : public ColumnNode {
public:
    // A tree of its own rows, which no record says anything about.
    explicit HeaderRoot(std::unique_ptr<ColumnNode> first);
    // A tree laid over a record: throws std::logic_error, naming the first leaf out of place,
    // when the leaves do not lie over the layout as it says.
    HeaderRoot(std::unique_ptr<ColumnNode> first, const RowLayout& layout);

    int headerRows() const { return headerRows_; }
    const ColumnNode* firstLeaf() const { return firstLeaf_; }
    // The leaf covering table column x (its separator included), and where it starts.
    const ColumnNode* leafAt(int x, int* start = nullptr) const;
    std::vector<const ColumnNode*> leaves() const;

    // Header row j (0 … headerRows − 1), or the closing line under the last row for j = −1,
    // written into the line (the caller starts and finishes it). The titles over table column
    // `cursorX` are set off by highlight marks; −1 highlights nothing.
    void drawHeaderRow(LineBuffer& line, int row, int cursorX = -1) const;
    // A data row: every leaf's value padded or cut to its content width, then "│".
    void drawDataRow(LineBuffer& line, const uint8_t* rowData) const;

private:
    void checkLayout(const RowLayout& layout) const;

    int headerRows_ = 1;
    const ColumnNode* firstLeaf_ = nullptr;
};

// ---- outlines ----
// A tree written down as a constant outline in display order: a group's children follow it one
// level deeper. The leaves are the outline's entries that are no group, in its order, so whether
// they lie on the fields they name is known while compiling (`outlineLiesOn`, for a
// static_assert beside the outline); makeRoot builds the tree from it.
enum class CellKind : uint8_t { Group, Money, Byte, Int, Long, Bool, Choice };

struct ColumnOutline {
    int depth = 0;
    CellKind kind = CellKind::Group;
    std::string_view title;
    std::size_t field = kNoField;
    int width = 0;  // the content width of a money or byte column
    int decimals = 0;
    int titleLines = 1;
    std::span<const std::string_view> labels = {};  // a choice column's
};

// The bytes a leaf of the kind takes in the row (0 for a group).
constexpr std::size_t CellSize(CellKind kind) {
    switch (kind) {
        case CellKind::Money: return 6;
        case CellKind::Int: return 2;
        case CellKind::Long: return 4;
        case CellKind::Byte:
        case CellKind::Bool:
        case CellKind::Choice: return 1;
        case CellKind::Group: return 0;
    }
    return 0;
}

// Entries of an outline: `depth` 0 for a column of the table itself, one more under each group.
constexpr ColumnOutline GroupOf(int depth, std::string_view title, int titleLines = 1) {
    return {depth, CellKind::Group, title, kNoField, 0, 0, titleLines, {}};
}
constexpr ColumnOutline MoneyOf(int depth, std::string_view title, int width, int decimals,
                                std::size_t field = kNoField) {
    return {depth, CellKind::Money, title, field, width, decimals, 1, {}};
}
constexpr ColumnOutline Money8Of(int depth, std::string_view title, std::size_t field = kNoField) {
    return MoneyOf(depth, title, 8, 2, field);
}
constexpr ColumnOutline ByteOf(int depth, std::string_view title, int width, std::size_t field = kNoField) {
    return {depth, CellKind::Byte, title, field, width, 0, 1, {}};
}
constexpr ColumnOutline IntOf(int depth, std::string_view title, std::size_t field = kNoField) {
    return {depth, CellKind::Int, title, field, 0, 0, 1, {}};
}
constexpr ColumnOutline LongOf(int depth, std::string_view title, std::size_t field = kNoField) {
    return {depth, CellKind::Long, title, field, 0, 0, 1, {}};
}
constexpr ColumnOutline BoolOf(int depth, std::string_view title, std::size_t field = kNoField) {
    return {depth, CellKind::Bool, title, field, 0, 0, 1, {}};
}
constexpr ColumnOutline ChoiceOf(int depth, std::string_view title, std::span<const std::string_view> labels,
                                 std::size_t field = kNoField) {
    return {depth, CellKind::Choice, title, field, 0, 0, 1, labels};
}

// An outline the builder takes: it starts at depth 0, goes at most one level deeper at a time,
// only under a group, and leaves no group without children.
constexpr bool OutlineWellFormed(std::span<const ColumnOutline> outline) {
    if (outline.empty() || outline.front().depth != 0) return false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const bool group = outline[i].kind == CellKind::Group;
        const bool hasChild = i + 1 < outline.size() && outline[i + 1].depth == outline[i].depth + 1;
        if (group != hasChild || outline[i].depth < 0) return false;
        if (i + 1 < outline.size() && outline[i + 1].depth > outline[i].depth + 1) return false;
    }
    return true;
}
// Whether the outline's leaves lie over the layout as the root's check wants them: over named
// fields each on the field it names, over a run naming none; together covering the row.
constexpr bool OutlineLiesOn(std::span<const ColumnOutline> outline, const RowLayout& layout) {
    std::size_t at = layout.start;
    for (const ColumnOutline& c : outline) {
        if (c.kind == CellKind::Group) continue;
        if (c.field != (layout.named ? at : kNoField)) return false;
        at += CellSize(c.kind);
    }
    return at == layout.start + layout.size;
}

// The values a whole-number cell of a data size holds: a byte 0-255, 16 bits -32768-32767,
// 32 bits the whole Int32.
struct IntegerRange {
    long long lo = 0;
    long long hi = 0;
};
IntegerRange IntegerRangeOf(int dataSize);

// ---- constructors ----
// A leaf's last argument is the record field it shows, for a tree laid over named fields.
std::unique_ptr<ColumnNode> MakeGroup(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> firstChild,
                                      std::unique_ptr<ColumnNode> next);
std::unique_ptr<ChoiceLabel> MakeLabel(std::string_view text, std::unique_ptr<ChoiceLabel> next);
std::unique_ptr<ColumnNode> MakeChoice(std::string_view title, int titleLines, std::unique_ptr<ChoiceLabel> labels,
                                       std::unique_ptr<ColumnNode> next, std::size_t field = kNoField);
std::unique_ptr<ColumnNode> MakeMoney(std::string_view title, int width, int decimals, int titleLines,
                                      std::unique_ptr<ColumnNode> next, std::size_t field = kNoField);
std::unique_ptr<ColumnNode> MakeMoney8(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> next,
                                       std::size_t field = kNoField);
std::unique_ptr<ColumnNode> MakeBool(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> next,
                                     std::size_t field = kNoField);
std::unique_ptr<ColumnNode> MakeByte(std::string_view title, int width, int titleLines,
                                     std::unique_ptr<ColumnNode> next, std::size_t field = kNoField);
std::unique_ptr<ColumnNode> MakeInt(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> next,
                                    std::size_t field = kNoField);
std::unique_ptr<ColumnNode> MakeLong(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> next,
                                     std::size_t field = kNoField);
std::unique_ptr<HeaderRoot> MakeRoot(std::unique_ptr<ColumnNode> first);
std::unique_ptr<HeaderRoot> MakeRoot(std::unique_ptr<ColumnNode> first, const RowLayout& layout);
// The tree of a well-formed outline, checked against the layout as the constructor above does.
std::unique_ptr<HeaderRoot> MakeRoot(std::span<const ColumnOutline> outline, const RowLayout& layout);

// A text centred in `width` columns as the cells centre it: left padding
// (width + 1 − length) div 2, the rest blanks, then cut to `width`.
std::string CentreText(std::string_view text, int width);
// A text cut or padded with blanks on the right to `width`.
std::string FitText(std::string_view text, int width);

}  // namespace payroll
