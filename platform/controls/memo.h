// The memo: a multi-line editor of cp866 text in a buffer of a fixed number of bytes.
//
// Lines end in 0Dh 0Ah and are broken only where the user presses Enter; a longer line scrolls
// sideways. Keys: the arrows (Up and Down keep the column), Home, End, PgUp, PgDn, Ctrl+PgUp and
// Ctrl+PgDn (start and end of the text), Ctrl+Left and Ctrl+Right by words, Enter, Backspace
// and Del (a line end goes as one), Ctrl+Y deletes the line, Ins switches insert and
// overwrite, Shift with the movement keys selects, Shift+Del, Ctrl+Ins and Shift+Ins use the
// program's clipboard. Tab and Esc are the dialog's. Typing that would overflow the buffer is
// refused. The mouse places the cursor and selects; the wheel scrolls.
//
// Optional companions: two scroll bars and an indicator of line:column, all placed by the
// owner (on the frame, as the order editor does); the two-line variant has none.
//
// Data record: a 16-bit length and then the buffer's bytes (bufSize + 2 bytes in all).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/views/view.h"

namespace ui {

class ScrollBar;

class MemoIndicator : public View {
public:
    static constexpr uint16_t kStreamId = 28;
    explicit MemoIndicator(const Rect& bounds);
    explicit MemoIndicator(svc::StreamableInit) : MemoIndicator(Rect()) {}
    uint16_t streamId() const override { return kStreamId; }
    void draw() override;
    void setState(uint16_t flags, bool enable) override;
    // 1-based line and column; `modified` shows a "*".
    void setValue(int line, int column, bool modified);
    int line = 1, column = 1;
    bool modified = false;
};

class Memo : public View {
public:
    static constexpr uint16_t kStreamId = 27;
    Memo(const Rect& bounds, ScrollBar* hScrollBar, ScrollBar* vScrollBar, MemoIndicator* indicator,
         std::size_t bufSize);
    explicit Memo(svc::StreamableInit) : Memo(Rect(), nullptr, nullptr, nullptr, 0) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    const std::string& text() const { return buf_; }
    // Puts a text in (cut to the buffer, at a line end where one is near), cursor at the start.
    void setText(std::string_view cp866);
    std::size_t bufSize() const { return bufSize_; }
    std::size_t cursorPos() const { return cur_; }
    int cursorLine() const;
    int cursorColumn() const;
    int lineCount() const;
    bool hasSelection() const { return selStart_ < selEnd_; }
    std::string selectedText() const { return buf_.substr(selStart_, selEnd_ - selStart_); }
    bool modified = false;
    bool overwrite() const { return (state & sfCursorIns) != 0; }
    Point delta;  // first column and line shown

    ScrollBar* hScrollBar;
    ScrollBar* vScrollBar;
    MemoIndicator* indicator;

    void draw() override;
    void handleEvent(Event& e) override;
    void setState(uint16_t flags, bool enable) override;
    void changeBounds(const Rect& bounds) override;
    std::size_t dataSize() const override { return bufSize_ + 2; }
    void getData(void* rec) const override;
    void setData(const void* rec) override;

    // Editing steps: all of them keep the buffer within its size.
    bool insertText(std::string_view s);  // replaces the selection; false when it did not fit
    void deleteRange(std::size_t from, std::size_t to);

private:
    std::size_t lineStart(std::size_t p) const;
    std::size_t lineEnd(std::size_t p) const;  // at the 0Dh of the line end, or the text's end
    std::size_t nextChar(std::size_t p) const;
    std::size_t prevChar(std::size_t p) const;
    std::size_t lineAt(int line) const;  // start of a line by number
    std::size_t posAt(int line, int column) const;
    std::size_t wordLeft(std::size_t p) const;
    std::size_t wordRight(std::size_t p) const;
    void moveTo(std::size_t p, bool extend, bool keepColumn = false);
    void trackCursor();
    void update();  // scroll bars, indicator, redraw
    // What handleEvent reads, by kind of event and of key.
    void followScrollBars(const Event& e);
    void scrollByWheel(int wheel);
    void placeByMouse(Event& e);
    bool moveKey(uint16_t key, bool shift);
    bool editKey(uint16_t key);
    bool clipboardKey(uint16_t key);
    void typeChar(uint8_t ch);

    std::string buf_;
    std::size_t bufSize_;
    std::size_t cur_ = 0;
    std::size_t selStart_ = 0, selEnd_ = 0, anchor_ = 0;
    int wantColumn_ = 0;
};

}  // namespace ui
