#include "platform/views/statictext.h"

#include "core/cp866.h"
#include "platform/views/group.h"
#include "platform/views/hotkeys.h"
#include "platform/views/statusline.h"

namespace ui {
namespace {

constexpr char kCentre = '\x03';
constexpr char kLineEnd = '\x0D';

int MarkedWidth(std::string_view s) {
    int n = 0;
    for (char c : s)
        if (c != '~') ++n;
    return n;
}

}  // namespace

StaticText::StaticText(const Rect& bounds, std::string_view text) : View(bounds), text_(text) {}

void StaticText::setText(std::string_view text) {
    text_ = text;
    drawView();
}

std::vector<StaticText::Line> StaticText::layout(std::string_view text, int width) {
    std::vector<Line> lines;
    if (width <= 0) return lines;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(kLineEnd, pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(pos, end - pos);
        bool centred = false;
        if (!para.empty() && para.front() == kCentre) {
            centred = true;
            para.remove_prefix(1);
        }
        bool firstPiece = true;
        while (firstPiece || !para.empty()) {
            firstPiece = false;
            if (MarkedWidth(para) <= width) {
                lines.push_back({para, centred});
                break;
            }
            // The longest start that fits, cut at its last blank if it has one.
            std::size_t cut = 0;
            int shown = 0;
            while (cut < para.size() && (shown < width || para[cut] == '~')) {
                if (para[cut] != '~') ++shown;
                ++cut;
            }
            std::size_t blank = para.substr(0, cut + 1).find_last_of(' ');
            std::size_t take = (blank != std::string_view::npos && blank > 0) ? blank : cut;
            lines.push_back({para.substr(0, take), centred});
            para.remove_prefix(take);
            while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
        }
        if (end == text.size()) break;
        pos = end + 1;
    }
    return lines;
}

void StaticText::draw() {
    const uint8_t normal = getColor(Role::StaticText);
    const uint8_t hot = getColor(Role::StaticTextHot);
    const std::string text = getText();
    const auto lines = layout(text, size.x);
    bool highlighted = false;
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b(size.x);
        b.moveChar(0, ' ', normal, size.x);
        if (y < static_cast<int>(lines.size())) {
            const Line& l = lines[static_cast<std::size_t>(y)];
            int x = l.centred ? (size.x - MarkedWidth(l.text)) / 2 : 0;
            if (x < 0) x = 0;
            for (char c : l.text) {
                if (c == '~') {
                    highlighted = !highlighted;
                    continue;
                }
                b.moveChar(x++, static_cast<uint8_t>(c), highlighted ? hot : normal, 1);
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
}

// ---- Label ----

Label::Label(const Rect& bounds, std::string_view text, View* link_) : StaticText(bounds, text), link(link_) {
    options |= ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
}

void Label::draw() {
    const uint8_t attr = getColor(light_ ? Role::LabelSelected : Role::LabelNormal);
    const uint8_t hot = getColor(Role::LabelHot);
    DrawBuffer b(size.x);
    b.moveChar(0, ' ', attr, size.x);
    b.moveCStr(1, text_, attr, hot);
    writeLine(0, 0, size.x, 1, b);
    if (size.y > 1) {
        DrawBuffer blank(size.x);
        blank.moveChar(0, ' ', attr, size.x);
        writeLine(0, 1, size.x, size.y - 1, blank);
    }
}

void Label::handleEvent(Event& e) {
    StaticText::handleEvent(e);
    if (e.what == evMouseDown) {
        if (link && (link->options & ofSelectable) && !(link->state & sfDisabled)) link->focus();
        clearEvent(e);
    } else if (e.what == evKeyDown) {
        const bool post = owner && owner->phase() == Group::PostProcess;
        if (link && MatchesHotKey(text_, e.key.keyCode, post)) {
            if ((link->options & ofSelectable) && !(link->state & sfDisabled)) link->focus();
            clearEvent(e);
        }
    } else if (e.what == evBroadcast &&
               (e.message.command == cmReceivedFocus || e.message.command == cmReleasedFocus)) {
        const bool on = link && (link->state & sfFocused);
        if (on != light_) {
            light_ = on;
            drawView();
        }
    }
}

std::string FieldName(const View* field) {
    for (const View* v = field; v && v->owner; v = v->owner) {
        for (const View* sub : v->owner->subviews()) {
            const auto* label = dynamic_cast<const Label*>(sub);
            if (!label || label->link != v) continue;
            std::string name;
            for (char c : label->getText())
                if (c != '~' && c != '&') name += c;
            while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
            const std::size_t first = name.find_first_not_of(' ');
            return first == std::string::npos ? std::string() : name.substr(first);
        }
    }
    return field ? field->fieldName : std::string();
}

void NoticeFieldFull(const View* field, std::size_t most) {
    const std::string name = FieldName(field);
    std::string text = name.empty() ? std::string("Здесь"_cp) : "В поле ~"_cp.data() + name + "~";
    text += " не больше "_cp.data() + std::to_string(most) + " знаков: остальное не записано."_cp.data();
    ShowStatusNotice(text);
}

}  // namespace ui
