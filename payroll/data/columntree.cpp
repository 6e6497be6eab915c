/*
 * Builds a table's columns as a tree, prints its header and data rows, and moves cell values
 * between text and a row's raw bytes. Nodes are made from the last sibling backwards, and groups
 * sum the widths of children that already exist. HeaderRoot then walks the finished tree once,
 * giving each leaf its byte offset and linking the leaves into a chain. Drawing, hit testing and
 * the layout check follow that chain or the sibling links. Leaves read and write the caller's row
 * at their offset, so a tree needs its root before any cell is used.
 */
#include "payroll/data/columntree.h"

#include <algorithm>
#include <stdexcept>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/lebytes.h"
#include "core/real6.h"

namespace payroll {

// An odd blank goes to the left: "Нет" in 4 columns gets (4 + 1 - 3) / 2 = 1 blank before it and
// none after.
std::string CentreText(std::string_view text, int width) {
    if (width <= 0) return {};
    int left = (width + 1 - static_cast<int>(text.size())) / 2;
    // A text longer than the width can make `left` negative, which would become a huge count as
    // size_t. Clamped to 0, the text starts at the first column and the resize below cuts its
    // right end.
    std::string s(static_cast<std::size_t>(std::max(left, 0)), ' ');
    s.append(text);
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
}

std::string FitText(std::string_view text, int width) {
    // A negative width is taken as 0 before the conversion to size_t, so the result is then empty.
    std::string s(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
    s.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return s;
}

// dataOffset_ is not a parameter: it stays 0 until HeaderRoot places the leaf, because a node
// built before its left neighbours cannot know how many bytes they take.
ColumnNode::ColumnNode(bool leaf, Alignment a, std::string_view title, int titleLines, int width, int dataSize,
                       std::unique_ptr<ColumnNode> next, std::size_t field)
    : leaf_(leaf), alignment_(a), title_(title), titleLines_(titleLines), width_(width), dataSize_(dataSize),
      field_(field), next_(std::move(next)) {}

// Groups inherit these defaults: they show an empty text, and parse reports success without
// touching the row.
std::string ColumnNode::format(const uint8_t*) const { return {}; }

// Only a kind whose export differs from its cell overrides this, as MoneyColumn does. shownText
// stays non-virtual, so it gives the cell's own form for money too.
std::string ColumnNode::exportText(const uint8_t* row) const { return shownText(row); }

std::string ColumnNode::shownText(const uint8_t* row) const {
    core::ShortString s(format(row));
    core::TrimBlanks(s);
    return s.str();
}
int ColumnNode::parse(std::string_view, uint8_t*) const { return 0; }

// Sizes other than 1 and 2 get the 32-bit range, in step with IntegerColumn, which loads and
// stores such sizes as Int32.
IntegerRange IntegerRangeOf(int dataSize) {
    switch (dataSize) {
        case 1: return {0, 255};
        case 2: return {-32768, 32767};
        default: return {-2147483648LL, 2147483647LL};
    }
}
// Kinds that do not override this, such as money and whole numbers, ignore the Space key.
void ColumnNode::space(uint8_t*, bool) const {}

namespace {

int SizeOf(CellKind kind) { return static_cast<int>(CellSize(kind)); }

// Number texts: blanks removed, upper case with look-alikes Latin, the letter O read as 0, an
// empty text read as 0; a money text also takes the comma for the point.
core::ShortString NormaliseNumber(std::string_view text, bool money) {
    // The order matters. Upper case comes before the search for 'O', so a small or look-alike
    // letter is also read as 0, and blanks go before the test for empty, so a text of blanks
    // counts as 0. A money text "1 5o,5" becomes "150.5". Error positions that parse returns count
    // in this result, not in what was typed.
    core::ShortString s(text);
    core::DelBlanks(s);
    core::UpLatinStr(s);
    core::ReplaceChar(s, 'O', '0');
    if (s.empty()) s = "0";
    if (money) core::ReplaceChar(s, ',', '.');
    return s;
}

// Bool and choice texts: outer blanks trimmed, upper case with look-alikes Latin, an empty text
// read as one blank.
core::ShortString NormaliseWord(std::string_view text) {
    core::ShortString s(text);
    core::TrimBlanks(s);
    core::UpLatinStr(s);
    // The blank guarantees a first character, which BoolColumn::parse reads without testing the
    // length.
    if (s.empty()) s = " ";
    return s;
}

// A column that holds others and owns no bytes itself. Its width is the sum of its children's
// widths, separators included, so its own right edge falls on the separator of its last child. The
// children must be complete when it is built, since later changes to their widths are not carried
// up.
class GroupColumn : public ColumnNode {
public:
    GroupColumn(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> first,
                std::unique_ptr<ColumnNode> next)
        : ColumnNode(false, Alignment::Centred, title, titleLines, 0, 0, std::move(next)) {
        children_ = std::move(first);
        for (const ColumnNode* c = children_.get(); c; c = c->next()) {
            width_ += c->width();
            dataSize_ += c->dataSize();
        }
    }
};

// The `width` argument counts content columns; one more is added for the separator, so 8 gives a
// width_ of 9. The value is a 6-byte real in the row.
class MoneyColumn : public ColumnNode {
public:
    MoneyColumn(std::string_view title, int width, int decimals, int titleLines, std::unique_ptr<ColumnNode> next,
                std::size_t field)
        : ColumnNode(true, Alignment::Right, title, titleLines, width + 1, SizeOf(CellKind::Money), std::move(next),
                     field),
          decimals_(decimals) {}
    std::string format(const uint8_t* row) const override {
        // Too wide for the cell it loses its decimals, then shows as '#': never cut short.
        std::string s =
            core::FormatFigure(core::Real6::fromBytes(row + dataOffset_).value(), contentWidth(), decimals_);
        std::replace(s.begin(), s.end(), '.', ',');
        return s;
    }
    std::string exportText(const uint8_t* row) const override {
        // The digits the cell rounds from: a spreadsheet rounding them gets the cell's figure.
        std::string s = core::FormatSignificant(core::Real6::fromBytes(row + dataOffset_), decimals_);
        std::replace(s.begin(), s.end(), '.', ',');
        return s;
    }
    int parse(std::string_view text, uint8_t* row) const override {
        core::ShortString s = NormaliseNumber(text, true);
        // The row is written only after both the text conversion and the conversion to Real6
        // succeed, so a refused text leaves the old value in place. A value out of range has no
        // single bad character, hence position 1.
        core::RealConversion c = core::ValReal(s.view());
        if (c.code != 0) return c.code;
        auto v = core::Real6::from(c.value);
        if (!v) return 1;  // beyond the range of the 6-byte real
        v->toBytes(row + dataOffset_);
        return 0;
    }

private:
    int decimals_;
};

// The 1-based position of the digit at which a whole number the conversion accepted leaves
// [lo, hi]: the position of the error a cell reports, as the conversion reports the digit that
// overflows 32 bits. 0 when it stays inside.
int OutOfRangePosition(std::string_view s, long long lo, long long hi) {
    std::size_t i = 0;
    bool negative = false;
    // The sign is kept apart and v grows as a positive number, so the limit test below negates it
    // only to compare it with `lo`.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') base = 16, ++i;
    long long v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c - 'a' + 10;
        v = v * base + d;
        if (negative ? -v < lo : v > hi) return static_cast<int>(i + 1);
        if (v > (1LL << 40)) break;  // far outside any kind already
    }
    return 0;
}

// The integer kinds differ only in their size and how the value is taken from the row.
class IntegerColumn : public ColumnNode {
public:
    IntegerColumn(std::string_view title, int width, int size, int titleLines, std::unique_ptr<ColumnNode> next,
                  std::size_t field)
        : ColumnNode(true, Alignment::Right, title, titleLines, width + 1, size, std::move(next), field) {}
    std::string format(const uint8_t* row) const override {
        const uint8_t* p = row + dataOffset_;
        long long v = dataSize_ == 1 ? core::LoadByte(p) : dataSize_ == 2 ? core::LoadI16(p) : core::LoadI32(p);
        return core::FormatInt(v, contentWidth());
    }
    int parse(std::string_view text, uint8_t* row) const override {
        core::ShortString s = NormaliseNumber(text, false);
        core::IntConversion c = core::ValInt(s.view());
        if (c.code != 0) return c.code;
        // A value the kind cannot hold is refused, never stored by its low bits (300 would
        // have been 44 in a byte).
        const IntegerRange r = IntegerRangeOf(dataSize_);
        if (c.value < r.lo || c.value > r.hi) {
            const int p = OutOfRangePosition(s.view(), r.lo, r.hi);
            // 0 would tell the caller that the text was accepted, so the last character is
            // reported if the scan finds no digit that crosses the limit.
            return p > 0 ? p : static_cast<int>(s.size());
        }
        uint8_t* p = row + dataOffset_;
        // The range test above makes these narrowing casts lossless.
        if (dataSize_ == 1) core::StoreByte(p, static_cast<uint8_t>(c.value));
        else if (dataSize_ == 2) core::StoreI16(p, static_cast<int16_t>(c.value));
        else core::StoreI32(p, c.value);
        return 0;
    }
};

class BoolColumn : public ColumnNode {
public:
    // The width of 5 is 4 content columns and the separator, enough for "Нет" with a blank on its
    // left.
    BoolColumn(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> next, std::size_t field)
        : ColumnNode(true, Alignment::Centred, title, titleLines, 5, SizeOf(CellKind::Bool), std::move(next), field) {}
    std::string format(const uint8_t* row) const override {
        return CentreText(row[dataOffset_] != 0 ? "Да"_cp : "Нет"_cp, contentWidth());
    }
    // Only the first character decides. An empty text arrives as a blank and stores 0; 'H' covers
    // the Cyrillic "Нет", whose first letter has been turned into its Latin look-alike.
    int parse(std::string_view text, uint8_t* row) const override {
        core::ShortString s = NormaliseWord(text);
        switch (s[0]) {
            case ' ':
            case '0':
            case 'F':
            case 'H':
            case 'N': row[dataOffset_] = 0; return 0;
            case '1':
            case 'T':
            case 'Y': row[dataOffset_] = 1; return 0;
            default:
                // "Д" has no Latin look-alike, so it is still Cyrillic after normalising and is
                // compared by its code page byte.
                if (s[0] == static_cast<uint8_t>("Д"_cp[0])) {
                    row[dataOffset_] = 1;
                    return 0;
                }
                return 1;
        }
    }
    // The direction is ignored because two states give the same step either way. Any non-zero byte
    // counts as set and becomes 0.
    void space(uint8_t* row, bool) const override { row[dataOffset_] = row[dataOffset_] != 0 ? 0 : 1; }
};

// The row holds a label's position in the list, so reordering the labels changes the meaning of
// bytes already stored.
class ChoiceColumn : public ColumnNode {
public:
    ChoiceColumn(std::string_view title, int titleLines, std::unique_ptr<ChoiceLabel> labels,
                 std::unique_ptr<ColumnNode> next, std::size_t field)
        : ColumnNode(true, Alignment::Centred, title, titleLines, 1, SizeOf(CellKind::Choice), std::move(next), field),
          list_(std::move(labels)) {
        std::size_t longest = 0;
        for (const ChoiceLabel* l = list_.get(); l; l = l->next.get()) {
            // The linked list is copied into a vector so that format and parse can reach a label
            // by its index.
            labels_.push_back(l->text);
            longest = std::max(longest, l->text.size());
        }
        // The width passed to the base is only a placeholder, since the longest label is known
        // only after this loop. The 1 added is the separator.
        width_ = static_cast<int>(longest) + 1;
    }
    std::string format(const uint8_t* row) const override {
        uint8_t i = row[dataOffset_];
        return CentreText(i < labels_.size() ? std::string_view(labels_[i]) : std::string_view("???"), contentWidth());
    }
    // Compares ever longer prefixes until exactly one label fits, and characters after that point
    // are not looked at. With the labels "AB" and "ABC", the text "AB" fits both at n = 1 and n =
    // 2. At n = 3 the typed text has no more characters while "ABC" does, so only "AB" is left and
    // index 0 is stored. Labels that are equal after normalising never part, and the text is
    // refused at position 1.
    int parse(std::string_view text, uint8_t* row) const override {
        core::ShortString s = NormaliseWord(text);
        for (int n = 1; n <= contentWidth(); ++n) {
            std::string_view typed = s.view().substr(0, static_cast<std::size_t>(n));
            int matches = 0;
            std::size_t found = 0;
            for (std::size_t i = 0; i < labels_.size(); ++i) {
                // The label goes through the same case and look-alike change as the typed text;
                // without it, equal words could differ in their bytes.
                core::ShortString label(std::string_view(labels_[i]).substr(0, static_cast<std::size_t>(n)));
                core::UpLatinStr(label);
                if (label.view() == typed) {
                    ++matches;
                    found = i;
                }
            }
            if (matches == 0) return 1;
            if (matches == 1) {
                row[dataOffset_] = static_cast<uint8_t>(found);
                return 0;
            }
        }
        return 1;
    }
    void space(uint8_t* row, bool backwards) const override {
        // Without labels the modulo below would divide by zero.
        if (labels_.empty()) return;
        auto count = static_cast<int>(labels_.size());
        int i = row[dataOffset_];
        if (i >= count) i = backwards ? 0 : -1;  // an index past the labels wraps to an end
        // Adding `count` keeps the dividend from going negative: with 3 labels, stepping back from
        // 0 gives (0 + 3 - 1) % 3 = 2. The starting values above make a stray index land on the
        // last label going backwards and on the first going forwards.
        i = backwards ? (i + count - 1) % count : (i + 1) % count;
        row[dataOffset_] = static_cast<uint8_t>(i);
    }

private:
    std::unique_ptr<ChoiceLabel> list_;
    std::vector<std::string> labels_;
};

// Depth in header rows of a chain of siblings: the greatest depth among them.
int ChainDepth(const ColumnNode* n) {
    int deepest = 0;
    for (; n; n = n->next()) {
        int d = n->titleLines();
        if (!n->isLeaf()) d += 1 + ChainDepth(n->children());
        deepest = std::max(deepest, d);
    }
    return deepest;
}

}  // namespace

// ---- the root ----

HeaderRoot::HeaderRoot(std::unique_ptr<ColumnNode> first)
    : ColumnNode(false, Alignment::Centred, {}, 1, 0, 0, nullptr) {
    children_ = std::move(first);
    // Offsets in tree order, a node's children before its next sibling; the leaves in the same
    // order are the columns from left to right.
    int offset = 0;
    ColumnNode* lastLeaf = nullptr;
    // The lambda receives itself as `self` because it cannot call itself by name. `offset` and
    // `lastLeaf` are shared by all levels of the recursion, so both bytes and leaf links run on
    // across group borders. Money, byte and Int16 leaves in turn get offsets 0, 6 and 7, and the
    // row takes 9 bytes.
    auto walk = [&](auto&& self, ColumnNode* n) -> void {
        for (; n; n = n->next_.get()) {
            if (n->isLeaf()) {
                n->dataOffset_ = offset;
                offset += n->dataSize_;
                if (lastLeaf) lastLeaf->nextLeaf_ = n;
                else firstLeaf_ = n;
                lastLeaf = n;
            } else {
                self(self, n->children_.get());
            }
        }
    };
    walk(walk, children_.get());
    dataSize_ = offset;
    for (const ColumnNode* c = children_.get(); c; c = c->next()) width_ += c->width();
    // The extra row is the top border, which drawOwn prints as row 0.
    headerRows_ = 1 + ChainDepth(children_.get());
}

// The delegated constructor has finished when the check runs, so if it throws, the destructor
// still runs and releases the tree.
HeaderRoot::HeaderRoot(std::unique_ptr<ColumnNode> first, const RowLayout& layout) : HeaderRoot(std::move(first)) {
    checkLayout(layout);
}

void HeaderRoot::checkLayout(const RowLayout& layout) const {
    auto refuse = [](const std::string& what) { throw std::logic_error("column tree: " + what); };
    for (const ColumnNode* l = firstLeaf_; l; l = l->nextLeaf()) {
        // Leaf offsets count from the start of the slice, while fields count from the start of the
        // record part. With a start of 100, the leaf at offset 6 must name field 106.
        const std::size_t at = layout.start + static_cast<std::size_t>(l->dataOffset());
        const std::string column = "column \"" + core::cp866::ToUtf8(l->title()) + "\" at byte " + std::to_string(at);
        if (!layout.named && l->field() != kNoField) refuse(column + " names a field of a run that has none");
        // Tested before the comparison below, so that the message there shows a real offset and
        // not the kNoField marker.
        if (layout.named && l->field() == kNoField) refuse(column + " names no field");
        if (layout.named && l->field() != at) refuse(column + " shows the field at " + std::to_string(l->field()));
    }
    // The loop cannot notice leaves missing at the end, since those present may all be in place.
    // Comparing the total finds them.
    if (static_cast<std::size_t>(dataSize_) != layout.size)
        refuse("the columns take " + std::to_string(dataSize_) + " bytes of a row of " + std::to_string(layout.size));
}

// Each leaf covers a half-open range. With widths 9 and 5, x = 8 is the first leaf's separator and
// x = 9 begins the second leaf. An x left or right of the table gives nullptr and leaves *start
// unchanged.
const ColumnNode* HeaderRoot::leafAt(int x, int* start) const {
    int pos = 0;
    for (const ColumnNode* l = firstLeaf_; l; l = l->nextLeaf()) {
        if (x >= pos && x < pos + l->width()) {
            if (start) *start = pos;
            return l;
        }
        pos += l->width();
    }
    return nullptr;
}

// The pointers are borrowed from the tree and are valid only while it lives.
std::vector<const ColumnNode*> HeaderRoot::leaves() const {
    std::vector<const ColumnNode*> out;
    for (const ColumnNode* l = firstLeaf_; l; l = l->nextLeaf()) out.push_back(l);
    return out;
}

// Prints this node's part of one header row, counted from the node's own top border as row 0. A
// group prints its border and title lines, then hands lower rows to its children; a leaf fills
// every row down to the bottom of the header. `x` is the node's first table column and serves only
// to find the node under the cursor.
void ColumnNode::drawOwn(LineBuffer& line, int row, int x, int cursorX) const {
    const int content = width_ - 1;
    if (row == 0) {
        line.repeat(box::kHorizontal, static_cast<std::size_t>(content));
        line.put(box::kDownLeft);
        return;
    }
    if (row == -1 || (!leaf_ && row > titleLines_)) {
        if (leaf_) {
            line.repeat(box::kHorizontal, static_cast<std::size_t>(content));
            line.put(box::kUpLeft);
            return;
        }
        // Row numbers start again for the children. Under a one-line title, row 2 becomes the
        // children's border 0 and row 3 their first title row. The closing line keeps its -1 at
        // every level, so the leaves print it.
        int childRow = row == -1 ? -1 : row - titleLines_ - 1;
        int cx = x;
        for (const ColumnNode* c = children_.get(); c; cx += c->width(), c = c->next())
            c->drawOwn(line, childRow, cx, cursorX);
        return;
    }
    // The title is cut every `content` characters, regardless of words: at 8 columns, row 2 starts
    // at character 8. Past its end the cell is blank. titleLines_ stops the title only in a group,
    // so a leaf's longer title runs on while the header has rows.
    std::size_t from = static_cast<std::size_t>(content) * static_cast<std::size_t>(row - 1);
    std::string_view part = from < title_.size()
                                ? std::string_view(title_).substr(from, static_cast<std::size_t>(content))
                                : std::string_view();
    // A cursorX of -1 lies left of every node and so matches none. A group and the child below it
    // can both match, as each tests its own span. The separator stays outside the marks.
    bool highlight = cursorX >= x && cursorX < x + width_;
    if (highlight) line.put('~');
    line.write(CentreText(part, content));
    if (highlight) line.put('~');
    line.put(box::kVertical);
}

// The root prints no title or border of its own and passes the row number on unchanged, so its
// children's row 0 is the top of the header.
void HeaderRoot::drawHeaderRow(LineBuffer& line, int row, int cursorX) const {
    int x = 0;
    for (const ColumnNode* c = children_.get(); c; x += c->width(), c = c->next()) c->drawOwn(line, row, x, cursorX);
}

void HeaderRoot::drawDataRow(LineBuffer& line, const uint8_t* rowData) const {
    for (const ColumnNode* l = firstLeaf_; l; l = l->nextLeaf()) {
        // FitText holds each cell to its content width, which keeps the separators in line with
        // those of the header.
        line.write(FitText(l->format(rowData), l->contentWidth()));
        line.put(box::kVertical);
    }
}

// ---- constructors ----

std::unique_ptr<ColumnNode> MakeGroup(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> firstChild,
                                      std::unique_ptr<ColumnNode> next) {
    return std::make_unique<GroupColumn>(title, titleLines, std::move(firstChild), std::move(next));
}
std::unique_ptr<ChoiceLabel> MakeLabel(std::string_view text, std::unique_ptr<ChoiceLabel> next) {
    auto l = std::make_unique<ChoiceLabel>();
    l->text = text;
    l->next = std::move(next);
    return l;
}
std::unique_ptr<ColumnNode> MakeChoice(std::string_view title, int titleLines, std::unique_ptr<ChoiceLabel> labels,
                                       std::unique_ptr<ColumnNode> next, std::size_t field) {
    return std::make_unique<ChoiceColumn>(title, titleLines, std::move(labels), std::move(next), field);
}
std::unique_ptr<ColumnNode> MakeMoney(std::string_view title, int width, int decimals, int titleLines,
                                      std::unique_ptr<ColumnNode> next, std::size_t field) {
    return std::make_unique<MoneyColumn>(title, width, decimals, titleLines, std::move(next), field);
}
std::unique_ptr<ColumnNode> MakeMoney8(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> next,
                                       std::size_t field) {
    // Eight columns with two decimals hold five digits, the comma and the decimals, as in
    // 99999,99.
    return MakeMoney(title, 8, 2, titleLines, std::move(next), field);
}
std::unique_ptr<ColumnNode> MakeBool(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> next,
                                     std::size_t field) {
    return std::make_unique<BoolColumn>(title, titleLines, std::move(next), field);
}
std::unique_ptr<ColumnNode> MakeByte(std::string_view title, int width, int titleLines,
                                     std::unique_ptr<ColumnNode> next, std::size_t field) {
    return std::make_unique<IntegerColumn>(title, width, SizeOf(CellKind::Byte), titleLines, std::move(next), field);
}
std::unique_ptr<ColumnNode> MakeInt(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> next,
                                    std::size_t field) {
    // Six columns fit the longest Int16 text, -32768.
    return std::make_unique<IntegerColumn>(title, 6, SizeOf(CellKind::Int), titleLines, std::move(next), field);
}
std::unique_ptr<ColumnNode> MakeLong(std::string_view title, int titleLines, std::unique_ptr<ColumnNode> next,
                                     std::size_t field) {
    // Eleven columns fit the longest Int32 text, -2147483648.
    return std::make_unique<IntegerColumn>(title, 11, SizeOf(CellKind::Long), titleLines, std::move(next), field);
}
std::unique_ptr<HeaderRoot> MakeRoot(std::unique_ptr<ColumnNode> first) {
    return std::make_unique<HeaderRoot>(std::move(first));
}
std::unique_ptr<HeaderRoot> MakeRoot(std::unique_ptr<ColumnNode> first, const RowLayout& layout) {
    return std::make_unique<HeaderRoot>(std::move(first), layout);
}

namespace {

// One entry of an outline as a node before `next`, a group over its children.
std::unique_ptr<ColumnNode> OutlineNode(const ColumnOutline& c, std::unique_ptr<ColumnNode> children,
                                        std::unique_ptr<ColumnNode> next) {
    switch (c.kind) {
        case CellKind::Group: return MakeGroup(c.title, c.titleLines, std::move(children), std::move(next));
        case CellKind::Money: return MakeMoney(c.title, c.width, c.decimals, c.titleLines, std::move(next), c.field);
        case CellKind::Byte: return MakeByte(c.title, c.width, c.titleLines, std::move(next), c.field);
        case CellKind::Int: return MakeInt(c.title, c.titleLines, std::move(next), c.field);
        case CellKind::Long: return MakeLong(c.title, c.titleLines, std::move(next), c.field);
        case CellKind::Bool: return MakeBool(c.title, c.titleLines, std::move(next), c.field);
        case CellKind::Choice: {
            std::unique_ptr<ChoiceLabel> labels;
            // MakeLabel puts a label in front of the list, so going backwards leaves the outline's
            // first label at index 0, the number the row stores for it.
            for (auto it = c.labels.rbegin(); it != c.labels.rend(); ++it) labels = MakeLabel(*it, std::move(labels));
            return MakeChoice(c.title, c.titleLines, std::move(labels), std::move(next), c.field);
        }
    }
    // Reached only for a kind outside the enumeration: the entry is dropped and the siblings
    // already chained after it are kept.
    return next;
}

// The entries at outline[i]'s depth from i to the end of their parent, as a chain of siblings;
// `i` is left after the last of them and their children.
std::unique_ptr<ColumnNode> OutlineSiblings(std::span<const ColumnOutline> outline, std::size_t& i) {
    // The caller must pass an `i` inside the outline, as this entry is read without a test.
    const int depth = outline[i].depth;
    // Two passes are needed: an outline lists children after their group, so it is read forwards,
    // but a node takes its next sibling when it is made, so the nodes are built backwards. The
    // pointers refer to the caller's outline, which outlives the call.
    std::vector<std::pair<const ColumnOutline*, std::unique_ptr<ColumnNode>>> level;
    while (i < outline.size() && outline[i].depth == depth) {
        const ColumnOutline& c = outline[i++];
        std::unique_ptr<ColumnNode> children;
        // The recursion moves the shared `i` past the whole subtree. For depths 0, 1, 1, 0 the
        // call made at entry 1 takes entries 1 and 2 and returns with i = 3, where this loop goes
        // on with the last column.
        if (i < outline.size() && outline[i].depth > depth) children = OutlineSiblings(outline, i);
        level.emplace_back(&c, std::move(children));
    }
    std::unique_ptr<ColumnNode> next;
    for (auto it = level.rbegin(); it != level.rend(); ++it)
        next = OutlineNode(*it->first, std::move(it->second), std::move(next));
    return next;
}

}  // namespace

std::unique_ptr<HeaderRoot> MakeRoot(std::span<const ColumnOutline> outline, const RowLayout& layout) {
    // The builder relies on this check. It rules out an empty outline, whose entry 0 could not be
    // read, and children under a leaf, which OutlineNode would drop. As no depth is below 0, the
    // call below also consumes every entry.
    if (!OutlineWellFormed(outline))
        throw std::logic_error("column tree: an outline with a level skipped or a group empty");
    std::size_t i = 0;
    auto first = OutlineSiblings(outline, i);
    return MakeRoot(std::move(first), layout);
}

}  // namespace payroll
