// The input line: a one-line editor of cp866 text with a maximum length.
//
// Keys: Left, Right, Home, End, Ctrl+Left and Ctrl+Right by words, Backspace, Del, Ins (insert
// and overwrite; the cursor is a block in overwrite mode), Ctrl+Y clears the line; Shift with
// the movement keys selects; Shift+Del cuts, Ctrl+Ins copies and Shift+Ins pastes through the
// program's clipboard (a pasted text goes through the key filter, as if typed). Typing replaces the selection, and when
// the line gets the focus all of its text is selected. The mouse places the cursor, a drag selects (scrolling at the
// edges), a double click selects everything. Text wider than the line scrolls; arrows at the edges show that more lies
// beyond.
//
// Its data record is a short string: a length byte and up to `maxLen` characters (maxLen + 1
// bytes), so a derived line that exchanges other data (a number, a real) overrides dataSize,
// getData and setData. Derived lines shape what may be typed through `filterChar` and what the
// record holds through `toDisplay` / `toStored`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/views/view.h"

namespace ui {

// The program-wide clipboard of the editing controls (cp866).
std::string& SharedClipboard();

class InputLine : public View {
public:
    // What a key filter says about a typed character.
    enum class Filter : uint8_t {
        Accept,   // the (possibly changed) character goes into the line
        Refuse,   // the key is left alone: neither used nor cleared, the owner may take it
        Swallow,  // the key is used up and nothing is typed
    };

    static constexpr uint16_t kStreamId = 20;
    InputLine(const Rect& bounds, int maxLen);
    explicit InputLine(svc::StreamableInit) : InputLine(Rect(), 0) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    // ---- the text ----
    const std::string& text() const { return data_; }
    // Puts a text into the line (cut at the maximum), the cursor at its end, nothing selected.
    void setText(std::string_view cp866);
    int maxLen() const { return maxLen_; }
    int cursorPos() const { return curPos_; }
    int firstPos() const { return firstPos_; }
    int selStart() const { return selStart_; }
    int selEnd() const { return selEnd_; }
    bool hasSelection() const { return selStart_ < selEnd_; }
    void selectAll(bool enable);
    bool overwrite() const { return (state & sfCursorIns) != 0; }

    // ---- views ----
    void draw() override;
    void handleEvent(Event& e) override;
    void setState(uint16_t flags, bool enable) override;
    std::size_t dataSize() const override { return static_cast<std::size_t>(maxLen_) + 1; }
    void getData(void* rec) const override;
    void setData(const void* rec) override;

protected:
    // Called for every typed character (code 20h and above) before it reaches the line, and for
    // every character of a pasted text.
    virtual Filter filterChar(uint8_t& ch) {
        (void)ch;
        return Filter::Accept;
    }
    // Shift+Ins: the clipboard's text, as typing it would give: each character through
    // filterChar, with control characters (line ends of a memo's text) and the characters it
    // does not accept left out; inserted in place of the selection, cut to what fits. A text
    // with nothing the line takes leaves the line and its selection alone. True when the line
    // changed. A line that pastes otherwise overrides it.
    virtual bool paste(std::string_view text);
    // The record's text turned into the form the line shows, and the line's text turned into
    // the form the record keeps; both leave the text as it is here.
    virtual void toDisplay(std::string& s) const { (void)s; }
    virtual void toStored(std::string& s) const { (void)s; }
    // Called after the text changed by typing, deleting or pasting.
    virtual void textChanged() {}

    // Editing steps for derived lines.
    void insertText(std::string_view s);  // replaces the selection; cut to what fits
    void deleteSelection();
    void moveCursor(int pos, bool extend);

    std::string data_;  // cp866

private:
    int mouseDelta(const Event& e) const;
    int mousePos(const Event& e) const;
    void adjustFirst();
    int wordLeft(int pos) const;
    int wordRight(int pos) const;
    std::string selectedText() const;
    // What handleEvent reads, by kind of event and of key.
    void selectByMouse(Event& e);
    bool moveKey(uint16_t key, bool shift);
    bool editKey(uint16_t key, bool& changed);
    void typeChar(uint8_t ch);

    int maxLen_;
    int curPos_ = 0;
    int firstPos_ = 0;
    int selStart_ = 0;
    int selEnd_ = 0;
    int anchor_ = 0;  // the fixed end of a selection made by keys or mouse
};

}  // namespace ui
