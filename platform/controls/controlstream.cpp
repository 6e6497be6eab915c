// How the controls are stored in object streams, after the fields of View (viewstream.cpp);
// little-endian, "int" a signed 16-bit number, "word" unsigned 16-bit, a text a word length
// and its cp866 bytes:
//
//   InputLine 20     maxLen (word), text, cursor, first shown, selection start and end (ints)
//   Cluster          value (word), focused item (int), enable mask (32 bits), item count
//                    (word) and the items as texts; RadioButtons 21, CheckBoxes 22
//   ScrollBar 23     value, minimum, maximum, page step, arrow step (ints)
//   ListViewer 24    horizontal and vertical scroll bar as references to peers, columns,
//                    top item, focused item, range (ints); the Ctrl+Enter highlight is not kept
//   ListBox 25       ListViewer, item count (word) and the items as texts
//   History 26       its input line as a reference to a peer, the list number (word)
//   Memo 27          horizontal and vertical scroll bar and indicator as references to peers,
//                    buffer size (word), text, cursor offset (word), first column and line (ints)
//   MemoIndicator 28 nothing more
//   ProgressBar 29   value (int)
//
// Reading clamps every position to the data it was read with, so a damaged stream gives a
// control in a sound state (or none at all, with the stream's error status).
#include "platform/controls/controlstream.h"

#include <algorithm>

#include "platform/controls/cluster.h"
#include "platform/controls/history.h"
#include "platform/controls/inputline.h"
#include "platform/controls/listviewer.h"
#include "platform/controls/memo.h"
#include "platform/controls/progressbar.h"
#include "platform/controls/scrollbar.h"
#include "platform/services/objstream.h"
#include "platform/views/viewstream.h"

namespace ui {

namespace {

constexpr uint16_t kMaxItems = 4096;

void PutText(svc::ObjectStream& s, std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), 0xFFFF);
    s.write16(static_cast<uint16_t>(n));
    s.write(text.data(), n);
}

std::string GetText(svc::ObjectStream& s, std::size_t maxLen) {
    const uint16_t n = s.read16();
    std::string out;
    if (n > maxLen) {
        s.setError(core::IoStatus::BadData);
        return out;
    }
    if (!s.stream().readBlock(out, n)) return {};
    return out;
}

void PutTexts(svc::ObjectStream& s, const std::vector<std::string>& items) {
    s.write16(static_cast<uint16_t>(std::min<std::size_t>(items.size(), kMaxItems)));
    for (std::size_t i = 0; i < items.size() && i < kMaxItems; ++i) PutText(s, items[i]);
}

std::vector<std::string> GetTexts(svc::ObjectStream& s) {
    const uint16_t n = s.readCount(kMaxItems);
    std::vector<std::string> out;
    for (uint16_t i = 0; i < n && s.ok(); ++i) out.push_back(GetText(s, 0xFFFF));
    return out;
}

void PutInt(svc::ObjectStream& s, int v) { s.writeInt16(static_cast<int16_t>(std::clamp(v, -32768, 32767))); }

}  // namespace

void InputLine::write(svc::ObjectStream& s) const {
    View::write(s);
    s.write16(static_cast<uint16_t>(maxLen_));
    PutText(s, data_);
    PutInt(s, curPos_);
    PutInt(s, firstPos_);
    PutInt(s, selStart_);
    PutInt(s, selEnd_);
}

void InputLine::read(svc::ObjectStream& s) {
    View::read(s);
    maxLen_ = std::min<int>(s.read16(), 255);
    data_ = GetText(s, static_cast<std::size_t>(maxLen_));
    const int len = static_cast<int>(data_.size());
    curPos_ = std::clamp<int>(s.readInt16(), 0, len);
    firstPos_ = std::clamp<int>(s.readInt16(), 0, len);
    selStart_ = std::clamp<int>(s.readInt16(), 0, len);
    selEnd_ = std::clamp<int>(s.readInt16(), selStart_, len);
    anchor_ = selStart_;
}

void Cluster::write(svc::ObjectStream& s) const {
    View::write(s);
    s.write16(value);
    PutInt(s, sel_);
    s.write32(enableMask);
    PutTexts(s, items_);
}

void Cluster::read(svc::ObjectStream& s) {
    View::read(s);
    value = s.read16();
    const int sel = s.readInt16();
    enableMask = s.read32();
    items_ = GetTexts(s);
    sel_ = items_.empty() ? 0 : std::clamp(sel, 0, itemCount() - 1);
}

void ScrollBar::write(svc::ObjectStream& s) const {
    View::write(s);
    for (int v : {value, minVal, maxVal, pgStep, arStep}) PutInt(s, v);
}

void ScrollBar::read(svc::ObjectStream& s) {
    View::read(s);
    value = s.readInt16();
    minVal = s.readInt16();
    maxVal = std::max<int>(s.readInt16(), minVal);
    value = std::clamp(value, minVal, maxVal);
    pgStep = s.readInt16();
    arStep = s.readInt16();
}

void ListViewer::write(svc::ObjectStream& s) const {
    View::write(s);
    s.writePeerRef(hScrollBar);
    s.writePeerRef(vScrollBar);
    for (int v : {numCols, topItem, focused, range}) PutInt(s, v);
}

void ListViewer::read(svc::ObjectStream& s) {
    View::read(s);
    s.readPeerRef(hScrollBar);
    s.readPeerRef(vScrollBar);
    numCols = std::max<int>(s.readInt16(), 1);
    topItem = s.readInt16();
    focused = s.readInt16();
    range = std::max<int>(s.readInt16(), 0);
    focused = std::clamp(focused, 0, std::max(range - 1, 0));
    topItem = std::clamp(topItem, 0, std::max(range - 1, 0));
    highlighted = -1;
}

void ListBox::write(svc::ObjectStream& s) const {
    ListViewer::write(s);
    PutTexts(s, items_);
}

void ListBox::read(svc::ObjectStream& s) {
    ListViewer::read(s);
    items_ = GetTexts(s);
    range = static_cast<int>(items_.size());
    focused = std::clamp(focused, 0, std::max(range - 1, 0));
    topItem = std::clamp(topItem, 0, std::max(range - 1, 0));
}

void History::write(svc::ObjectStream& s) const {
    View::write(s);
    s.writePeerRef(link);
    s.write16(historyId);
}

void History::read(svc::ObjectStream& s) {
    View::read(s);
    s.readPeerRef(link);
    historyId = s.read16();
}

void Memo::write(svc::ObjectStream& s) const {
    View::write(s);
    s.writePeerRef(hScrollBar);
    s.writePeerRef(vScrollBar);
    s.writePeerRef(indicator);
    s.write16(static_cast<uint16_t>(bufSize_));
    PutText(s, buf_);
    s.write16(static_cast<uint16_t>(cur_));
    PutInt(s, delta.x);
    PutInt(s, delta.y);
}

void Memo::read(svc::ObjectStream& s) {
    View::read(s);
    s.readPeerRef(hScrollBar);
    s.readPeerRef(vScrollBar);
    s.readPeerRef(indicator);
    bufSize_ = s.read16();
    buf_ = GetText(s, bufSize_);
    cur_ = std::min<std::size_t>(s.read16(), buf_.size());
    // Never inside a line end.
    if (cur_ > 0 && cur_ < buf_.size() && buf_[cur_] == '\n' && buf_[cur_ - 1] == '\r') --cur_;
    selStart_ = selEnd_ = anchor_ = cur_;
    delta.x = std::max<int>(s.readInt16(), 0);
    delta.y = std::max<int>(s.readInt16(), 0);
    wantColumn_ = cursorColumn();
}

void ProgressBar::write(svc::ObjectStream& s) const {
    View::write(s);
    PutInt(s, value_);
}

void ProgressBar::read(svc::ObjectStream& s) {
    View::read(s);
    value_ = std::clamp<int>(s.readInt16(), 0, 100);
}

void RegisterControlTypes(svc::StreamRegistry* registry) {
    RegisterViewTypes(registry);
    svc::StreamRegistry& r = registry ? *registry : svc::StreamRegistry::global();
    r.add<InputLine>("InputLine");
    r.add<RadioButtons>("RadioButtons");
    r.add<CheckBoxes>("CheckBoxes");
    r.add<ScrollBar>("ScrollBar");
    r.add<ListViewer>("ListViewer");
    r.add<ListBox>("ListBox");
    r.add<History>("History");
    r.add<Memo>("Memo");
    r.add<MemoIndicator>("MemoIndicator");
    r.add<ProgressBar>("ProgressBar");
}

}  // namespace ui
