#include "desk/printui/numberline.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "desk/core/cyrillic.h"
#include "desk/core/real6.h"
#include "platform/terminal/keys.h"

namespace {

// A word's text goes through a buffer of this many characters on its way to the conversion.
constexpr std::size_t kWordTextMax = 12;

void throughShortString(std::string& s, void (*form)(ShortString&)) {
    ShortString t(s);
    form(t);
    s = t.str();
}

}  // namespace

void NumberDisplayForm(ShortString& s) {
    UpLatinStr(s);
    ReplaceChar(s, '.', ',');
    ZeroToLetterO(s);
}

void NumberStoredForm(ShortString& s) {
    UpLatinStr(s);
    ReplaceChar(s, 'O', '0');
    ReplaceChar(s, ',', '.');
    DelWhite(s);
}

// ---- NumberLine ----

NumberLine::NumberLine(const ui::Rect& bounds, int maxLen) : InputLine(bounds, maxLen) {}

ui::InputLine::Filter NumberLine::filterChar(uint8_t& ch) {
    uint8_t c = UpLatin(ch);
    if (c == 'O') c = '0';
    if (c == '.') c = ',';
    if ((c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '-') {
        ch = c;
        return Filter::Accept;
    }
    return Filter::Refuse;
}

void NumberLine::toDisplay(std::string& s) const { throughShortString(s, NumberDisplayForm); }
void NumberLine::toStored(std::string& s) const { throughShortString(s, NumberStoredForm); }

void NumberLine::handleEvent(ui::Event& e) {
    if (e.what != ui::evKeyDown || e.key.keyCode != term::kb::ShiftIns) {
        InputLine::handleEvent(e);
        return;
    }
    // The input line pastes the clipboard as it stands; here it is typed through the filter,
    // so a pasted text cannot bring in what the keyboard could not.
    std::string filtered;
    for (char c : ui::clipboard()) {
        uint8_t ch = static_cast<uint8_t>(c);
        if (ch >= 0x20 && filterChar(ch) == Filter::Accept) filtered += static_cast<char>(ch);
    }
    std::string saved = std::exchange(ui::clipboard(), std::move(filtered));
    InputLine::handleEvent(e);
    ui::clipboard() = std::move(saved);
}

// ---- WordLine ----

ui::InputLine::Filter WordLine::filterChar(uint8_t& ch) {
    if (ch == '-') return Filter::Refuse;
    return NumberLine::filterChar(ch);
}

uint16_t WordLine::value() const {
    std::string s = text();
    toStored(s);
    if (s.size() > kWordTextMax) s.resize(kWordTextMax);
    const IntConversion v = ValInt(s);
    return v.code == 0 ? static_cast<uint16_t>(static_cast<uint32_t>(v.value) & 0xFFFF) : 0;
}

void WordLine::getData(void* rec) const {
    const uint16_t w = value();
    std::memcpy(rec, &w, sizeof w);
}

void WordLine::setData(const void* rec) {
    uint16_t w;
    std::memcpy(&w, rec, sizeof w);
    const std::string digits = std::to_string(w);
    uint8_t buf[1 + kWordTextMax];
    buf[0] = static_cast<uint8_t>(digits.size());
    std::memcpy(buf + 1, digits.data(), digits.size());
    NumberLine::setData(buf);
}

// ---- ByteLine ----

ByteLine::ByteLine(const ui::Rect& bounds) : WordLine(bounds, 3) {}

void ByteLine::getData(void* rec) const {
    uint16_t w;
    WordLine::getData(&w);
    *static_cast<uint8_t*>(rec) = static_cast<uint8_t>(w & 0xFF);
}

void ByteLine::setData(const void* rec) {
    const uint16_t w = *static_cast<const uint8_t*>(rec);
    WordLine::setData(&w);
}
