// The in-memory screen of the tests: a Backend whose display is a cell grid the test reads back,
// and whose input is a script of key words, mouse events and resizes the test pushes in.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/terminal/backend.h"
#include "platform/terminal/keys.h"

namespace term {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int width = 80, int height = 25);

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool monochrome() const override { return monochrome_; }
    void present(const CellGrid& screen, int cursorX, int cursorY, CursorShape cursor) override;
    // Pops the next scripted input; never waits (an empty script gives false at once).
    bool poll(Input& out, int timeoutMs) override;
    uint8_t shiftState() const override { return shift_; }
    void suspend() override { ++suspendCount_; }
    void resume() override { ++resumeCount_; }

    // ---- scripted input ----
    void pushKey(uint16_t keyCode, uint8_t shift = 0);
    void pushMouse(const MouseInput& m);
    // A left click (press and release) at a cell.
    void pushClick(int x, int y, bool doubleClick = false);
    // A left-button drag: press at (x0, y0), moves through the midpoint to (x1, y1), release.
    void pushDrag(int x0, int y0, int x1, int y1);
    void pushResize(int width, int height);  // the size changes when this input is polled
    void pushAltTap();
    void pushRedraw();
    // Whitespace-separated key names (keyByName), quoted UTF-8 texts typed character by
    // character ("Иванов", with \" and \\ inside), and the words AltTap, Redraw, Resize:WxH,
    // Click:X,Y and DoubleClick:X,Y (left button, press and release). False on a name it does
    // not know; nothing of the script is pushed then.
    bool pushScript(std::string_view utf8Script);
    // Types a UTF-8 text: each character as its cp866 byte with the scan code of its key.
    void pushText(std::string_view utf8);
    void setShiftState(uint8_t s) { shift_ = s; }
    void setMonochrome(bool on) { monochrome_ = on; }
    bool hasPendingInput() const { return !inputs_.empty(); }

    // ---- the screen read back ----
    const CellGrid& screen() const { return screen_; }  // cp866, before ScreenXlat
    std::string rowText(int y) const;                   // UTF-8 glyphs of the cp866 cells
    std::string text() const;                           // all rows, '\n' between them
    std::string displayedRow(int y) const;              // as shown: after ScreenXlat
    uint8_t attr(int x, int y) const;
    uint8_t charAt(int x, int y) const;
    int cursorX() const { return cursorX_; }
    int cursorY() const { return cursorY_; }
    CursorShape cursorShape() const { return cursorShape_; }
    int presentCount() const { return presentCount_; }
    int suspendCount() const { return suspendCount_; }
    int resumeCount() const { return resumeCount_; }
    // First occurrence of a UTF-8 text (compared in cp866) on the screen, row by row.
    bool find(std::string_view utf8, int& x, int& y) const;
    bool contains(std::string_view utf8) const {
        int x, y;
        return find(utf8, x, y);
    }

private:
    std::string rowUtf8(int y, bool translated) const;

    int width_;
    int height_;
    bool monochrome_ = false;
    CellGrid screen_;
    int cursorX_ = 0;
    int cursorY_ = 0;
    CursorShape cursorShape_ = CursorShape::Hidden;
    int presentCount_ = 0;
    int suspendCount_ = 0;
    int resumeCount_ = 0;
    uint8_t shift_ = 0;
    std::deque<Input> inputs_;
    std::deque<std::pair<int, int>> sizes_;  // of the Resize inputs, in order
};

}  // namespace term
