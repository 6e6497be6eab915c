// History lists beside input lines.
//
// The history button (▐↓▌) stands to the right of its input line. A click on it, or Down while
// the line has the focus, drops down the list of the texts entered before under its number,
// most recent first; Enter or a double click puts the chosen text into the line, Esc leaves
// the line as it was. The line's text joins the list when a button of the dialog is pressed
// (the dialog's cmRecordHistory broadcast). The lists live in svc::HistoryStore for the run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/listviewer.h"
#include "platform/views/window.h"

namespace ui {

class InputLine;

class HistoryViewer : public ListViewer {
public:
    HistoryViewer(const Rect& bounds, ScrollBar* hBar, ScrollBar* vBar, uint16_t historyId);
    std::string getText(int item, int maxLen) const override;
    void selectItem(int item) override;
    void handleEvent(Event& e) override;

private:
    uint16_t historyId_;
};

class HistoryWindow : public Window {
public:
    HistoryWindow(const Rect& bounds, uint16_t historyId);
    // The text chosen (valid after the window ended with cmOK).
    std::string selection() const;
    HistoryViewer* viewer = nullptr;
};

class History : public View {
public:
    static constexpr uint16_t kStreamId = 26;
    History(const Rect& bounds, InputLine* link, uint16_t historyId);
    explicit History(svc::StreamableInit) : History(Rect(), nullptr, 0) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    InputLine* link;
    uint16_t historyId;

    void draw() override;
    void handleEvent(Event& e) override;
    // Adds the line's text to the list.
    void recordHistory();
    // Drops the list down and runs it; true when a text was chosen.
    bool openList();
};

}  // namespace ui
