#include "desk/numberline.h"

#include <cstring>
#include <string_view>

#include "core/cyrillic.h"
#include "core/real6.h"

namespace desk {

namespace {

constexpr std::size_t kWordDigits = 5;  // "65535"

void ThroughShortString(std::string& s, void (*form)(core::ShortString&)) {
    core::ShortString t(s);
    form(t);
    s = t.str();
}

}  // namespace

void NumberDisplayForm(core::ShortString& s) {
    core::UpLatinStr(s);
    core::ReplaceChar(s, '.', ',');
    core::ZeroToLetterO(s);
}

void NumberStoredForm(core::ShortString& s) {
    core::UpLatinStr(s);
    core::ReplaceChar(s, 'O', '0');
    core::ReplaceChar(s, ',', '.');
    core::DelWhite(s);
}

// ---- NumberLine ----

NumberLine::NumberLine(const ui::Rect& bounds, int maxLen) : InputLine(bounds, maxLen) {}

ui::InputLine::Filter NumberLine::filterChar(uint8_t& ch) {
    uint8_t c = core::UpLatin(ch);
    if (c == 'O') c = '0';
    if (c == '.') c = ',';
    if ((c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '-') {
        ch = c;
        return Filter::Accept;
    }
    return Filter::Refuse;
}

void NumberLine::toDisplay(std::string& s) const { ThroughShortString(s, NumberDisplayForm); }
void NumberLine::toStored(std::string& s) const { ThroughShortString(s, NumberStoredForm); }

std::string NumberLine::storedText() const {
    std::string s = text();
    toStored(s);
    return s;
}

void NumberLine::setStoredText(std::string_view stored) {
    const core::ShortString record(stored);
    InputLine::setData(record.pascal());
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
    const core::IntConversion v = core::ValInt(s);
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

}  // namespace desk
