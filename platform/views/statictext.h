// Static text and labels.
//
// Static text: lines end at 0Dh; a line that begins with 03h is centred; lines longer than the
// view break at the last blank that fits; text between two "~" shows in the highlight colour.
// A label shows its text with the "&" hot letter and moves the focus to the control it names
// when clicked or when its hot key is pressed; it lights up while that control has the focus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

namespace ui {

class StaticText : public View {
public:
    static constexpr uint16_t kStreamId = 9;
    StaticText(const Rect& bounds, std::string_view text);
    explicit StaticText(svc::StreamableInit) : StaticText(Rect(), {}) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;
    void draw() override;
    virtual std::string getText() const { return text_; }
    void setText(std::string_view text);

    struct Line {
        std::string_view text;  // a piece of the text, "~" marks included
        bool centred = false;
    };
    // How a text lies in a given width.
    static std::vector<Line> layout(std::string_view text, int width);

protected:
    std::string text_;
};

class Label : public StaticText {
public:
    static constexpr uint16_t kStreamId = 10;
    Label(const Rect& bounds, std::string_view text, View* link);
    explicit Label(svc::StreamableInit) : Label(Rect(), {}, nullptr) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;
    void draw() override;
    void handleEvent(Event& e) override;

    View* link;

private:
    bool light_ = false;
};

// How messages name a field: the text of the label linked to it, or to the group it lies in,
// without its "~" and "&" marks and trailing blanks; else its own `fieldName`; else empty.
std::string FieldName(const View* field);

// Says on the status line that a field keeps no more than it holds: "В поле ~Банк~ не больше 64
// знаков: остальное не записано."
void NoticeFieldFull(const View* field, std::size_t most);

}  // namespace ui
