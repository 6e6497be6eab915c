// How the views of this folder are stored in object streams (little-endian; "int" is a signed
// 16-bit number, "word" unsigned 16-bit, "byte" 8-bit):
//
//   View        origin x, y; size x, y; cursor x, y (six ints); grow mode, drag mode (bytes);
//               help context, state, options, event mask (words). 22 bytes. The states that
//               belong to a running tree (selected, focused, active, modal, dragging, exposed)
//               are not taken back on reading; the group and its owner restore them.
//   Group       View, then its subviews as a group of the object stream: a word count, each
//               subview as an object (type identifier and data) back to front, then the index of
//               the current subview (int, -1 for none). The group stays open until the object
//               is complete, so a derived type may name subviews after it by reference.
//   Frame       View.
//   Window      Group, then the flags (byte), the zoom rectangle (four ints), the number (int,
//               -1 for none), the palette kind (byte), the title (word length and cp866 bytes),
//               the index of its frame among its subviews (int, -1 for none).
//   Dialog      Window.
//   Background  View, the pattern character (byte).
//   Desktop     Group, the index of its background (int, -1 for none). Only the subviews
//               whose own type is registered (not only a base of it) are written.
//   Button      View, the title (word length and bytes), the command (word), the flags (byte).
//   StaticText  View, the text (word length and bytes).
//   Label       StaticText, the control it names as a reference among its peers.
//   ArrowNavigator  View.
//
// A reader that meets damage (a count beyond what the data can hold, an index outside the
// subviews, a size below 0 or beyond 1024 cells, a subview of a type nobody registered) gets the stream's error status
// and no view from readObject: the object stream destroys what was half built.
#include "platform/views/viewstream.h"

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/services/objstream.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/frame.h"
#include "platform/views/statictext.h"
#include "platform/views/window.h"

namespace ui {
namespace {

constexpr uint16_t kRunningStates = sfSelected | sfFocused | sfActive | sfModal | sfDragging | sfExposed;
// No subview list of a real screen comes near this.
constexpr uint16_t kMaxSubviews = 4096;
// Nor does any terminal come near this many columns or rows: a view larger than that is damage,
// and drawing one would take seconds on every repaint.
constexpr int kMaxViewSize = 1024;

void WriteText(svc::ObjectStream& s, std::string_view text) {
    const std::size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
    s.write16(static_cast<uint16_t>(n));
    s.write(text.data(), n);
}

std::string ReadText(svc::ObjectStream& s) {
    const uint16_t n = s.read16();
    std::string out;
    if (!s.stream().readBlock(out, n)) return {};
    return out;
}

void WritePoint(svc::ObjectStream& s, Point p) {
    s.writeInt16(static_cast<int16_t>(p.x));
    s.writeInt16(static_cast<int16_t>(p.y));
}

Point ReadPoint(svc::ObjectStream& s) {
    const int x = s.readInt16();
    const int y = s.readInt16();
    return {x, y};
}

int IndexIn(const Group& g, const View* v) { return v ? g.indexOf(v) : -1; }

int IndexAmong(const std::vector<View*>& views, const View* v) {
    const auto it = std::find(views.begin(), views.end(), v);
    return v && it != views.end() ? static_cast<int>(it - views.begin()) : -1;
}

// A stored index of a subview, checked.
View* SubviewAt(svc::ObjectStream& s, const Group& g) {
    const int i = s.readInt16();
    if (i < 0) return nullptr;
    if (i >= static_cast<int>(g.subviews().size())) {
        s.setError(core::IoStatus::BadData);
        return nullptr;
    }
    return g.subviews()[static_cast<std::size_t>(i)];
}

}  // namespace

void View::write(svc::ObjectStream& s) const {
    WritePoint(s, origin);
    WritePoint(s, size);
    WritePoint(s, cursor);
    s.write8(growMode);
    s.write8(dragMode);
    s.write16(helpCtx);
    s.write16(state);
    s.write16(options);
    s.write16(eventMask);
}

void View::read(svc::ObjectStream& s) {
    origin = ReadPoint(s);
    size = ReadPoint(s);
    if (size.x < 0 || size.y < 0 || size.x > kMaxViewSize || size.y > kMaxViewSize) s.setError(core::IoStatus::BadData);
    cursor = ReadPoint(s);
    growMode = s.read8();
    dragMode = s.read8();
    helpCtx = s.read16();
    state = static_cast<uint16_t>(s.read16() & ~kRunningStates);
    options = s.read16();
    eventMask = s.read16();
}

void Group::write(svc::ObjectStream& s) const { writeViews(s, subviews_, current_); }

void Group::writeViews(svc::ObjectStream& s, const std::vector<View*>& views, const View* current) const {
    View::write(s);
    s.beginGroup();
    s.write16(static_cast<uint16_t>(views.size()));
    for (const View* p : views) s.writeObject(p);
    s.writeInt16(static_cast<int16_t>(IndexAmong(views, current)));
}

void Group::read(svc::ObjectStream& s) {
    View::read(s);
    s.beginGroup();
    const uint16_t n = s.readCount(kMaxSubviews);
    for (uint16_t i = 0; i < n && s.ok(); ++i) {
        std::unique_ptr<View> p = s.readObject<View>();
        if (!p) break;
        p->owner = this;
        subviews_.push_back(p.release());
    }
    // Selected the usual way, so a window becomes active and offers its commands.
    if (View* cur = SubviewAt(s, *this)) setCurrent(cur, NormalSelect);
    bufferValid_ = false;
}

void Window::write(svc::ObjectStream& s) const {
    Group::write(s);
    s.write8(flags);
    WritePoint(s, zoomRect.a);
    WritePoint(s, zoomRect.b);
    s.writeInt16(static_cast<int16_t>(number));
    s.write8(static_cast<uint8_t>(palette));
    WriteText(s, title_);
    s.writeInt16(static_cast<int16_t>(IndexIn(*this, frame)));
}

void Window::read(svc::ObjectStream& s) {
    Group::read(s);
    flags = s.read8();
    zoomRect.a = ReadPoint(s);
    zoomRect.b = ReadPoint(s);
    number = s.readInt16();
    if (number < 0 || number > 9) number = kNoNumber;
    const uint8_t kind = s.read8();
    palette = kind <= static_cast<uint8_t>(PaletteKind::GrayDialog) ? static_cast<PaletteKind>(kind)
                                                                    : PaletteKind::BlueWindow;
    title_ = ReadText(s);
    frame = dynamic_cast<Frame*>(SubviewAt(s, *this));
}

void Background::write(svc::ObjectStream& s) const {
    View::write(s);
    s.write8(pattern);
}

void Background::read(svc::ObjectStream& s) {
    View::read(s);
    pattern = s.read8();
}

void Desktop::write(svc::ObjectStream& s) const {
    // Only what can be read back as itself: a window of a type that did not register its own
    // (a print's progress window) would come back as its base, a window without its work.
    std::vector<View*> kept;
    for (View* p : subviews()) {
        const svc::StreamRegistry::Entry* e = s.registry().find(p->streamId());
        if (e && e->type && *e->type == typeid(*p)) kept.push_back(p);
    }
    // The current window, or when it is left out the front one of those kept.
    const View* current = current_;
    if (IndexAmong(kept, current) < 0) {
        current = nullptr;
        for (const View* p : kept)
            if (p->options & ofSelectable) current = p;
    }
    writeViews(s, kept, current);
    s.writeInt16(static_cast<int16_t>(IndexAmong(kept, background)));
}

void Desktop::read(svc::ObjectStream& s) {
    Group::read(s);
    background = dynamic_cast<Background*>(SubviewAt(s, *this));
}

void Button::write(svc::ObjectStream& s) const {
    View::write(s);
    WriteText(s, title);
    s.write16(command);
    s.write8(flags);
}

void Button::read(svc::ObjectStream& s) {
    View::read(s);
    title = ReadText(s);
    command = s.read16();
    flags = s.read8();
    amDefault_ = (flags & bfDefault) != 0;
}

void StaticText::write(svc::ObjectStream& s) const {
    View::write(s);
    WriteText(s, text_);
}

void StaticText::read(svc::ObjectStream& s) {
    View::read(s);
    text_ = ReadText(s);
}

void Label::write(svc::ObjectStream& s) const {
    StaticText::write(s);
    s.writePeerRef(link);
}

void Label::read(svc::ObjectStream& s) {
    StaticText::read(s);
    s.readPeerRef(link);
}

void RegisterViewTypes(svc::StreamRegistry* registry) {
    svc::StreamRegistry& r = registry ? *registry : svc::StreamRegistry::global();
    r.add<View>("View");
    r.add<Frame>("Frame");
    r.add<Group>("Group");
    r.add<Window>("Window");
    r.add<Dialog>("Dialog");
    r.add<Background>("Background");
    r.add<Desktop>("Desktop");
    r.add<Button>("Button");
    r.add<StaticText>("StaticText");
    r.add<Label>("Label");
    r.add<ArrowNavigator>("ArrowNavigator");
}

}  // namespace ui
