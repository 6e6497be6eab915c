#include "desk/printui/numberline.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "desk/core/cyrillic.h"
#include "desk/core/real6.h"
#include "platform/terminal/keys.h"

namespace {

constexpr std::size_t kWordDigits = 5;  // "65535"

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

std::string NumberLine::storedText() const {
    std::string s = text();
    toStored(s);
    return s;
}

void NumberLine::setStoredText(std::string_view stored) {
    const ShortString record(stored);
    InputLine::setData(record.pascal());
}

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
    // Nothing that could be typed: the selection stays rather than being replaced by nothing.
    if (filtered.empty() && !ui::clipboard().empty()) {
        clearEvent(e);
        return;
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

bool WordLine::readValue(uint16_t& w) const {
    // The whole text is converted: leading zeros do not push digits out, and a number too
    // long for 32 bits is an error of the conversion rather than a shorter number.
    const std::string s = storedText();
    if (s.empty()) {
        w = 0;
        return true;
    }
    const IntConversion v = ValInt(s);
    if (v.code != 0) return false;
    w = static_cast<uint16_t>(static_cast<uint32_t>(v.value) & 0xFFFF);
    return true;
}

void WordLine::getData(void* rec) const {
    uint16_t w;
    if (readValue(w)) std::memcpy(rec, &w, sizeof w);
}

void WordLine::setData(const void* rec) {
    uint16_t w;
    std::memcpy(&w, rec, sizeof w);
    const std::string digits = std::to_string(w);
    uint8_t buf[1 + kWordDigits];
    buf[0] = static_cast<uint8_t>(digits.size());
    std::memcpy(buf + 1, digits.data(), digits.size());
    NumberLine::setData(buf);
}

// ---- ByteLine ----

ByteLine::ByteLine(const ui::Rect& bounds) : WordLine(bounds, 3) {}

void ByteLine::getData(void* rec) const {
    uint16_t w;
    if (readValue(w)) *static_cast<uint8_t*>(rec) = static_cast<uint8_t>(w & 0xFF);
}

void ByteLine::setData(const void* rec) {
    const uint16_t w = *static_cast<const uint8_t*>(rec);
    WordLine::setData(&w);
}
