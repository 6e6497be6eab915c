/*
 * Each character goes through put, which joins it to its left neighbour and then skips, drops or
 * stores it. finish joins the stored row to the one above and keeps the result for the next line.
 * A line therefore needs start, its writes and finish, in that order.
 */
#include "payroll/data/linebuffer.h"

namespace payroll {

using namespace box;

LineBuffer::LineBuffer(std::size_t width, bool highlightMarks)
    : width_(width), marks_(highlightMarks), cur_(width), prev_(width) {
    startDrawing();
}

void LineBuffer::setColors(uint8_t normal, uint8_t highlight) {
    normal_ = normal;
    highlight_ = highlight;
}

void LineBuffer::start(std::size_t skip) {
    len_ = 0;
    skip_ = skip;
    lastChar_ = 0;
    lastVisible_ = false;
    highlighted_ = false;
    // Blanks take the normal colour of this moment, so a later setColors leaves the unwritten
    // cells as they are.
    cur_.assign(width_, Cell{' ', normal_});
}

void LineBuffer::startDrawing(std::size_t skip) {
    prev_.assign(width_, Cell{});
    prevLen_ = 0;
    start(skip);
}

void LineBuffer::put(uint8_t ch) {
    if (marks_ && ch == '~') {
        highlighted_ = !highlighted_;
        return;
    }
    // lastVisible_ implies len_ is at least 1, which keeps the index below in range.
    if (ch == kHorizontal && lastVisible_) {
        uint8_t& before = cur_[len_ - 1].ch;
        switch (before) {
            case kVertical: before = kTeeRight; break;
            case kTeeLeft: before = kCross; break;
            case kDownLeft: before = kTeeDown; break;
            case kUpLeft: before = kTeeUp; break;
            default: break;
        }
    }
    // Tests lastChar_, so a skipped corner still counts. For C4 B3 B3 the first B3 becomes B4,
    // which is outside the range, so the second stays B3.
    if (ch == kVertical && lastChar_ >= 0xC0 && lastChar_ <= 0xDA) ch = kTeeLeft;
    lastChar_ = ch;
    if (skip_ > 0) {
        --skip_;
        lastVisible_ = false;
        return;
    }
    if (len_ >= width_) {
        // Otherwise a horizontal after a dropped character would alter the last stored cell.
        lastVisible_ = false;
        return;
    }
    cur_[len_++] = Cell{ch, highlighted_ ? highlight_ : normal_};
    lastVisible_ = true;
}

void LineBuffer::write(std::string_view text) {
    for (char c : text) put(static_cast<uint8_t>(c));
}

void LineBuffer::repeat(uint8_t ch, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) put(ch);
}

void LineBuffer::finish() {
    for (std::size_t i = 0; i < len_ && i < prevLen_; ++i) {
        uint8_t above = prev_[i].ch;
        bool stem = above == kVertical || above == kTeeLeft || above == kDownLeft || above == kTeeDown ||
                    above == kTeeRight || above == kCross;
        if (!stem) continue;
        uint8_t& c = cur_[i].ch;
        switch (c) {
            case kDownLeft: c = kTeeLeft; break;
            case kDownRight: c = kTeeRight; break;
            case kHorizontal: c = kTeeUp; break;
            case kTeeDown: c = kCross; break;
            default: break;
        }
    }
    // Copied after joining, so a corner turned into a tee is the stem the next line meets.
    prev_ = cur_;
    prevLen_ = len_;
}

std::string LineBuffer::text() const {
    std::string s;
    s.reserve(len_);
    for (std::size_t i = 0; i < len_; ++i) s.push_back(static_cast<char>(cur_[i].ch));
    return s;
}

}  // namespace payroll
