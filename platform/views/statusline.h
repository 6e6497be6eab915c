// The status line: for each range of help contexts a list of keys; an item with a text shows it
// ("~" around the key name marks it), an item without text is shown nowhere and only acts. A key
// of the list, pressed in any modal loop, becomes the item's command before any view sees it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

namespace ui {

struct StatusItem {
    std::string text;  // cp866, "~F1~ Помощь"; empty: the key only acts
    uint16_t keyCode = 0;
    uint16_t command = 0;
};

struct StatusDef {
    uint16_t min = 0;
    uint16_t max = 0xFFFF;
    std::vector<StatusItem> items;
};

StatusItem MakeStatusItem(std::string_view text, uint16_t keyCode, uint16_t command);

// A notice for the status line: one line shown in place of the keys until the next key or
// click (the keys still act while it shows), telling why a field kept what it kept: a cell's
// refused text, a pasted text cut at the field's end. cp866, "~" around the highlighted part.
void ShowStatusNotice(std::string_view text);
void ClearStatusNotice();
const std::string& StatusNotice();

class StatusLine : public View {
public:
    StatusLine(const Rect& bounds, std::vector<StatusDef> defs);

    void draw() override;
    void handleEvent(Event& e) override;
    // Takes the definition for the application's help context now (the event loop calls this
    // when idle).
    virtual void update();
    // The item shown at a column, or null.
    const StatusItem* itemAt(int x) const;
    // How many columns from the left the line's keys or its notice take as it draws them now
    // (a view lying over the line's right end, such as an indicator, keeps clear of them).
    int usedWidth() const;

    std::vector<StatusDef> defs;

private:
    const StatusDef* findDef(uint16_t ctx) const;
    const StatusDef* current_ = nullptr;
    const StatusItem* pressed_ = nullptr;
};

}  // namespace ui
