#include "platform/terminal/decoder.h"

#include <vector>

#include "core/cp866.h"

namespace term {
namespace {

constexpr char kEsc = 0x1B;
constexpr std::size_t kMaxSequence = 128;   // a longer CSI is noise
constexpr std::size_t kMaxString = 4096;    // DCS, OSC, APC … replies

// Kitty's codes of keys that have no character.
enum : uint32_t {
    kKpFirst = 57399, kKpEnter = 57414, kKpLeft = 57417, kKpBegin = 57427,
    kLeftShift_ = 57441, kLeftCtrl_ = 57442, kLeftAlt_ = 57443, kLeftSuper_ = 57444,
    kLeftMeta_ = 57446, kRightShift_ = 57447, kRightCtrl_ = 57448,
    kRightAlt_ = 57449, kRightMeta_ = 57452, kPrivateFirst = 57344, kPrivateLast = 63743,
};

// CSI parameters: numbers separated by ';', each with ':' sub-parameters; -1 when left out.
struct Params {
    char marker = 0;
    std::vector<std::vector<long>> p;
    std::string intermediates;

    long get(std::size_t i, std::size_t sub = 0, long dflt = -1) const {
        if (i >= p.size() || sub >= p[i].size() || p[i][sub] < 0) return dflt;
        return p[i][sub];
    }
};

Params parseParams(std::string_view body) {
    Params out;
    std::size_t i = 0;
    if (!body.empty() && body[0] >= 0x3C && body[0] <= 0x3F) out.marker = body[i++];
    out.p.emplace_back(1, -1);
    for (; i < body.size(); ++i) {
        char c = body[i];
        if (c >= '0' && c <= '9') {
            long& v = out.p.back().back();
            if (v < 0) v = 0;
            if (v < 100000000) v = v * 10 + (c - '0');
        } else if (c == ';') {
            out.p.emplace_back(1, -1);
        } else if (c == ':') {
            out.p.back().push_back(-1);
        } else if (c >= 0x20 && c <= 0x2F) {
            out.intermediates += c;
        }
    }
    return out;
}

// xterm's modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta; kitty adds Super 8,
// Hyper 16, Meta 32, Caps Lock 64, Num Lock 128) as BIOS shift bits. Meta counts as Alt.
uint8_t shiftOfModifiers(long mods, bool kitty = false) {
    if (mods < 1) return 0;
    long m = mods - 1;
    uint8_t s = 0;
    if (m & 1) s |= kLeftShift;
    if (m & 2) s |= kAltShift;
    if (m & 4) s |= kCtrlShift;
    if (m & (kitty ? 32 : 8)) s |= kAltShift;
    return s;
}

// The key of CSI n ~ (and of rxvt's CSI n $ ^ @): a cursor-pad key or F1-F12 with the
// function-key number as a negative value; 0 when unknown.
int tildeKey(long n, uint8_t& shift) {
    switch (n) {
        case 1: case 7: return kb::Home;
        case 2: return kb::Ins;
        case 3: return kb::Del;
        case 4: case 8: return kb::End;
        case 5: return kb::PgUp;
        case 6: return kb::PgDn;
        case 11: case 12: case 13: case 14: case 15: return -static_cast<int>(n - 10);
        case 17: case 18: case 19: case 20: case 21: return -static_cast<int>(n - 11);
        case 23: case 24: return -static_cast<int>(n - 12);
        default: break;
    }
    // rxvt and the Linux console: Shift+F3 … Shift+F10 as F13 … F20.
    static constexpr long kShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 8; ++i)
        if (kShifted[i] == n) {
            shift |= kLeftShift;
            return -(3 + i);
        }
    return 0;
}

int letterKey(char f) {
    switch (f) {
        case 'A': return kb::Up;
        case 'B': return kb::Down;
        case 'C': return kb::Right;
        case 'D': return kb::Left;
        case 'H': return kb::Home;
        case 'F': return kb::End;
        case 'E': return kb::Center;
        case 'P': return -1;
        case 'Q': return -2;
        case 'R': return -3;
        case 'S': return -4;
        default: return 0;
    }
}

uint16_t resolve(int key, uint8_t shift) {
    return key < 0 ? functionKey(-key, shift) : padKey(static_cast<uint16_t>(key), shift);
}

char32_t upperOf(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

uint8_t cp866Of(char32_t c) {
    int b = cp866::fromUnicode(c);
    return b < 0 ? static_cast<uint8_t>(cp866::kNoChar) : static_cast<uint8_t>(b);
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, int64_t nowMs) {
    if (bytes.empty()) return;
    pending_.append(bytes);
    lastByteMs_ = nowMs;
    parse(false);
}

void InputDecoder::expire(int64_t nowMs) {
    if (!pending_.empty() && nowMs >= deadline()) parse(true);
}

bool InputDecoder::next(DecodedEvent& out) {
    if (events_.empty()) return false;
    out = events_.front();
    events_.pop_front();
    return true;
}

void InputDecoder::parse(bool final) {
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        std::size_t used = 0;
        if (parseOne(std::string_view(pending_).substr(pos), final, used) == Result::Incomplete) break;
        pos += used ? used : 1;
    }
    pending_.erase(0, pos);
}

void InputDecoder::emitKey(uint16_t code, uint8_t shift) {
    DecodedEvent e;
    e.kind = DecodedEvent::Key;
    e.key = {code, shift};
    events_.push_back(e);
    shift_ = shift;
    altTapArmed_ = false;
}

void InputDecoder::emitChar(char32_t c, uint8_t shift) {
    for (uint16_t k : KeysOfTyped(c)) emitKey(k, shift);
}

void InputDecoder::emitMouse(const MouseReport& m) {
    DecodedEvent e;
    e.kind = DecodedEvent::Mouse;
    e.mouse = m;
    events_.push_back(e);
    shift_ = m.shift;
    altTapArmed_ = false;
}

// A character key with modifiers (from CSI u, modifyOtherKeys or kitty): Alt and Ctrl follow
// the physical key, a plain key gives its character.
void InputDecoder::emitTextKey(char32_t key, uint8_t shift, char32_t text) {
    switch (key) {
        case 13: emitKey(shift & kAltShift ? kb::AltEnter : shift & kCtrlShift ? kb::CtrlEnter : kb::Enter, shift); return;
        case 9: emitKey(shift & (kLeftShift | kRightShift) ? kb::ShiftTab : kb::Tab, shift); return;
        case 127: case 8:
            emitKey(shift & kAltShift ? kb::AltBackspace : shift & kCtrlShift ? kb::CtrlBackspace : kb::Backspace, shift);
            return;
        case 27: emitKey(shift & kAltShift ? kb::AltEsc : kb::Esc, shift); return;
        default: break;
    }
    if (key < 0x20 || (key >= 0x7F && key < 0xA0)) return;
    uint8_t base = cp866Of(key);
    if (shift & kAltShift) {
        if (auto k = altKey(base)) emitKey(*k, shift);
        return;
    }
    if (shift & kCtrlShift) {
        if (key == ' ') { emitKey(kb::Space, shift); return; }
        if (auto k = ctrlKey(latinOfKey(base))) emitKey(*k, shift);
        return;
    }
    char32_t c = text ? text : (shift & kLeftShift) ? upperOf(key) : key;
    emitChar(c, shift);
}

void InputDecoder::modifierKey(uint8_t bit, bool released) {
    if (released) {
        shift_ &= static_cast<uint8_t>(~bit);
        if (bit == kAltShift && altTapArmed_) {
            DecodedEvent e;
            e.kind = DecodedEvent::AltTap;
            events_.push_back(e);
        }
        altTapArmed_ = false;
    } else {
        // A tap is Alt alone: pressed with nothing else held, released before any other key.
        altTapArmed_ = bit == kAltShift && (shift_ & ~kAltShift) == 0;
        shift_ |= bit;
    }
}

void InputDecoder::kittyKey(uint32_t key, uint32_t shifted, uint8_t shift, int eventType, char32_t text) {
    const bool released = eventType == 3;
    uint8_t modBit = 0;
    switch (key) {
        case kLeftShift_: modBit = kLeftShift; break;
        case kRightShift_: modBit = kRightShift; break;
        case kLeftCtrl_: case kRightCtrl_: modBit = kCtrlShift; break;
        case kLeftAlt_: case kRightAlt_: case kLeftMeta_: case kRightMeta_: modBit = kAltShift; break;
        default: break;
    }
    if (modBit) {
        modifierKey(modBit, released);
        return;
    }
    if (key >= kLeftSuper_ && key <= kRightMeta_) {  // Super and Hyper: no BIOS modifier
        if (!released) altTapArmed_ = false;
        return;
    }
    if (released) {
        shift_ = shift;
        return;
    }
    if (key >= kKpFirst && key < kKpFirst + 10) { emitChar(U'0' + (key - kKpFirst), shift); return; }
    if (key >= kKpFirst + 10 && key <= kKpBegin) {
        static constexpr char kKpChars[] = "./*-+\r=,";
        static constexpr uint16_t kKpPad[] = {kb::Left, kb::Right, kb::Up, kb::Down, kb::PgUp, kb::PgDn,
                                              kb::Home, kb::End, kb::Ins, kb::Del, kb::Center};
        if (key == kKpEnter) { emitTextKey(13, shift, 0); return; }
        if (key < kKpLeft) { emitTextKey(static_cast<char32_t>(kKpChars[key - kKpFirst - 10]), shift, text); return; }
        emitKey(padKey(kKpPad[key - kKpLeft], shift), shift);
        return;
    }
    if (key >= kPrivateFirst && key <= kPrivateLast) {
        altTapArmed_ = false;
        return;
    }
    if (!text && shifted && (shift & kLeftShift) && !(shift & (kAltShift | kCtrlShift))) text = shifted;
    emitTextKey(key, shift, text);
}

InputDecoder::Result InputDecoder::parseOne(std::string_view s, bool final, std::size_t& used) {
    const uint8_t b = static_cast<uint8_t>(s[0]);
    used = 1;
    if (b == kEsc) return parseEscape(s, final, used);
    if (b < 0x20 || b == 0x7F) {
        switch (b) {
            case 0x0D: emitKey(kb::Enter, 0); break;
            case 0x0A: emitKey(kb::CtrlEnter, kCtrlShift); break;
            case 0x09: emitKey(kb::Tab, 0); break;
            case 0x7F: case 0x08: emitKey(kb::Backspace, 0); break;
            case 0x00: emitKey(0x0300, kCtrlShift); break;
            case 0x1C: emitKey(0x2B1C, kCtrlShift); break;
            case 0x1D: emitKey(0x1B1D, kCtrlShift); break;
            case 0x1E: emitKey(0x071E, kCtrlShift); break;
            case 0x1F: emitKey(0x0C1F, kCtrlShift); break;
            default: emitKey(*ctrlKey(static_cast<uint8_t>('A' + b - 1)), kCtrlShift); break;
        }
        return Result::Done;
    }
    if (b < 0x80) {
        emitKey(charKey(b), 0);
        return Result::Done;
    }
    if (singleByte_) {
        // A terminal with a single-byte set sends each character as one byte of it.
        if (char32_t c = singleByte_->unicode[b]; c >= 0xA0) emitChar(c, 0);
        return Result::Done;
    }
    char32_t c;
    std::size_t n = cp866::decodeUtf8(s, c);
    if (n == 0) {
        if (!final) return Result::Incomplete;
        used = s.size();
        return Result::Done;
    }
    used = n;
    if (c != 0xFFFD && c >= 0xA0) emitChar(c, 0);
    return Result::Done;
}

InputDecoder::Result InputDecoder::parseEscape(std::string_view s, bool final, std::size_t& used) {
    if (s.size() == 1) {
        if (!final) return Result::Incomplete;
        emitKey(kb::Esc, 0);
        used = 1;
        return Result::Done;
    }
    const char c1 = s[1];
    // Cut short after the second byte: what the user typed was Alt with that character.
    auto altAlone = [&]() {
        if (c1 == kEsc) emitKey(kb::AltEsc, kAltShift);
        else if (auto k = altKey(static_cast<uint8_t>(c1))) emitKey(*k, kAltShift);
        used = 2;
        return Result::Done;
    };
    switch (c1) {
        case '[':
            if (s.size() == 2 && final) return altAlone();
            return parseCsi(s, 2, final, used, 0);
        case 'O':
            if (s.size() == 2 && final) return altAlone();
            return parseSs3(s, 2, final, used, 0);
        case 'P': case ']': case '_': case '^': case 'X': {
            if (s.size() == 2) {
                if (final) return altAlone();
                return Result::Incomplete;
            }
            // A control string up to BEL or ST (ESC \): dropped.
            for (std::size_t i = 2; i < s.size() && i < kMaxString; ++i) {
                if (s[i] == 0x07) { used = i + 1; return Result::Done; }
                if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\') { used = i + 2; return Result::Done; }
            }
            if (!final && s.size() < kMaxString) return Result::Incomplete;
            used = s.size() < kMaxString ? s.size() : kMaxString;
            return Result::Done;
        }
        case kEsc: {
            if (s.size() == 2) {
                if (final) return altAlone();
                return Result::Incomplete;
            }
            // Esc before a whole sequence: that key with Alt (rxvt, some terminals' Alt+arrows).
            if (s[2] == '[') {
                if (s.size() == 3 && final) { used = 3; return Result::Done; }
                return parseCsi(s, 3, final, used, kAltShift);
            }
            if (s[2] == 'O') {
                if (s.size() == 3 && final) { used = 3; return Result::Done; }
                return parseSs3(s, 3, final, used, kAltShift);
            }
            emitKey(kb::AltEsc, kAltShift);
            used = 2;
            return Result::Done;
        }
        default: break;
    }
    const uint8_t b = static_cast<uint8_t>(c1);
    used = 2;
    switch (b) {
        case 0x0D: case 0x0A: emitKey(kb::AltEnter, kAltShift); return Result::Done;
        case 0x7F: case 0x08: emitKey(kb::AltBackspace, kAltShift); return Result::Done;
        case 0x09: emitKey(kb::Tab, kAltShift); return Result::Done;
        default: break;
    }
    if (b >= 0x01 && b <= 0x1A) {
        emitKey(*altKey(static_cast<uint8_t>('A' + b - 1)), kAltShift | kCtrlShift);
        return Result::Done;
    }
    if (b < 0x20) return Result::Done;  // Alt with a control character nobody types: dropped
    if (b < 0x80) {
        if (auto k = altKey(b)) emitKey(*k, kAltShift);
        return Result::Done;
    }
    char32_t c;
    std::size_t n = 1;
    if (singleByte_) {
        c = singleByte_->unicode[b];
    } else {
        n = cp866::decodeUtf8(s.substr(1), c);
        if (n == 0) {
            if (!final) return Result::Incomplete;
            used = s.size();
            return Result::Done;
        }
    }
    used = 1 + n;
    if (c != 0xFFFD && c >= 0xA0)
        if (auto k = altKey(cp866Of(c))) emitKey(*k, kAltShift);
    return Result::Done;
}

InputDecoder::Result InputDecoder::parseSs3(std::string_view s, std::size_t start, bool final,
                                             std::size_t& used, uint8_t extraShift) {
    // SS3 [modifier digits] final; some terminals put the modifier here (ESC O 5 A).
    std::size_t i = start;
    long mods = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i < start + 3) mods = mods * 10 + (s[i++] - '0');
    if (i >= s.size()) {
        if (!final) return Result::Incomplete;
        used = s.size();
        return Result::Done;
    }
    used = i + 1;
    const char f = s[i];
    uint8_t shift = static_cast<uint8_t>(shiftOfModifiers(mods) | extraShift);
    if (int key = letterKey(f)) {
        emitKey(resolve(key, shift), shift);
        return Result::Done;
    }
    switch (f) {
        // rxvt's Ctrl+arrows
        case 'a': emitKey(kb::CtrlUp, shift | kCtrlShift); break;
        case 'b': emitKey(kb::CtrlDown, shift | kCtrlShift); break;
        case 'c': emitKey(kb::CtrlRight, shift | kCtrlShift); break;
        case 'd': emitKey(kb::CtrlLeft, shift | kCtrlShift); break;
        // the keypad in application mode
        case 'M': emitTextKey(13, shift, 0); break;
        case 'j': emitChar('*', shift); break;
        case 'k': emitChar('+', shift); break;
        case 'm': emitChar('-', shift); break;
        case 'o': emitChar('/', shift); break;
        default:
            if (static_cast<uint8_t>(f) < 0x20 || static_cast<uint8_t>(f) >= 0x7F) used = i;  // interrupted
            break;
    }
    return Result::Done;
}

InputDecoder::Result InputDecoder::parseCsi(std::string_view s, std::size_t start, bool final,
                                             std::size_t& used, uint8_t extraShift) {
    std::size_t i = start;
    auto incomplete = [&]() {
        if (!final) return Result::Incomplete;
        used = s.size();
        return Result::Done;
    };
    if (i >= s.size()) return incomplete();
    // The Linux console's F1-F5: ESC [ [ A … E.
    if (s[i] == '[') {
        if (i + 1 >= s.size()) return incomplete();
        used = i + 2;
        char f = s[i + 1];
        if (f >= 'A' && f <= 'E') emitKey(functionKey(f - 'A' + 1, extraShift), extraShift);
        return Result::Done;
    }
    // An X10 mouse report: ESC [ M and three bytes.
    if (s[i] == 'M') {
        if (i + 3 >= s.size()) return incomplete();
        used = i + 4;
        int cb = static_cast<uint8_t>(s[i + 1]) - 32;
        MouseReport m;
        m.x = static_cast<uint8_t>(s[i + 2]) - 33;
        m.y = static_cast<uint8_t>(s[i + 3]) - 33;
        if (m.x < 0 || m.y < 0 || cb < 0) return Result::Done;
        m.shift = static_cast<uint8_t>((cb & 4 ? kLeftShift : 0) | (cb & 8 ? kAltShift : 0) | (cb & 16 ? kCtrlShift : 0));
        m.button = cb & 3;
        if (cb & 64) {
            if (m.button > 1) return Result::Done;
            m.kind = m.button == 0 ? MouseReport::WheelUp : MouseReport::WheelDown;
        } else if (cb & 32) {
            m.kind = MouseReport::Motion;
        } else {
            m.kind = m.button == 3 ? MouseReport::Release : MouseReport::Press;
        }
        emitMouse(m);
        return Result::Done;
    }
    std::size_t j = i;
    for (; j < s.size(); ++j) {
        const uint8_t c = static_cast<uint8_t>(s[j]);
        if (c >= 0x40 && c <= 0x7E) break;
        // rxvt ends Shift+key with '$' (an intermediate byte by the standard). A '$' that ends
        // what has come so far may still be the intermediate of a longer sequence (a DECRPM reply
        // cut between two reads): it ends the sequence only once nothing more came in time.
        if (c == '$' && j > i && s[i] >= '0' && s[i] <= '9' &&
            (j + 1 >= s.size() ? final
                               : static_cast<uint8_t>(s[j + 1]) < 0x40 || static_cast<uint8_t>(s[j + 1]) > 0x7E))
            break;
        if (c < 0x20 || c > 0x7E || j - start >= kMaxSequence) {
            used = j;  // interrupted or noise: what came so far is dropped
            return Result::Done;
        }
    }
    if (j >= s.size()) return incomplete();
    used = j + 1;
    const char f = s[j];
    const Params prm = parseParams(s.substr(i, j - i));

    if (prm.marker == '<') {
        if ((f != 'M' && f != 'm') || !prm.intermediates.empty()) return Result::Done;
        long cb = prm.get(0), x = prm.get(1), y = prm.get(2);
        if (cb < 0 || x < 1 || y < 1) return Result::Done;
        MouseReport m;
        m.x = static_cast<int>(x - 1);
        m.y = static_cast<int>(y - 1);
        m.shift = static_cast<uint8_t>((cb & 4 ? kLeftShift : 0) | (cb & 8 ? kAltShift : 0) | (cb & 16 ? kCtrlShift : 0));
        m.button = static_cast<int>(cb & 3);
        if (cb & 128) return Result::Done;  // buttons 8-11
        if (cb & 64) {
            if (f == 'm' || m.button > 1) return Result::Done;
            m.kind = m.button == 0 ? MouseReport::WheelUp : MouseReport::WheelDown;
        } else if (cb & 32) {
            m.kind = MouseReport::Motion;
        } else {
            m.kind = f == 'M' ? MouseReport::Press : MouseReport::Release;
        }
        emitMouse(m);
        return Result::Done;
    }
    if (prm.marker == '?') {
        DecodedEvent e;
        if (f == 'u' && prm.intermediates.empty()) {
            e.kind = DecodedEvent::KittyFlags;
            e.value = static_cast<int>(prm.get(0, 0, 0));
        } else if (f == 'c' && prm.intermediates.empty()) {
            e.kind = DecodedEvent::DeviceAttrs;
        } else if (f == 'R' && prm.intermediates.empty() && prm.get(0) > 0 && prm.get(1) > 0) {
            e.kind = DecodedEvent::CursorReport;
            e.mode = static_cast<int>(prm.get(0));
            e.value = static_cast<int>(prm.get(1));
        } else if (f == 'y' && prm.intermediates == "$") {
            e.kind = DecodedEvent::ModeReport;
            e.mode = static_cast<int>(prm.get(0, 0, 0));
            e.value = static_cast<int>(prm.get(1, 0, 0));
        } else {
            return Result::Done;
        }
        events_.push_back(e);
        return Result::Done;
    }
    if (prm.marker) return Result::Done;  // DA2, DA3 and the like

    const int eventType = static_cast<int>(prm.get(1, 1, 1));
    uint8_t shift = static_cast<uint8_t>(shiftOfModifiers(prm.get(1, 0, 1), f == 'u') | extraShift);
    auto keyEvent = [&](uint16_t code) {
        if (eventType == 3) shift_ = shift;  // a release: the key was delivered when pressed
        else emitKey(code, shift);
    };

    if (f == '$' || f == '^' || f == '@') {
        // rxvt: Shift, Ctrl, Ctrl+Shift with the number of a ~ key.
        if (prm.p.size() != 1 || !prm.intermediates.empty()) return Result::Done;
        shift = static_cast<uint8_t>(extraShift | (f == '$' ? kLeftShift : f == '^' ? kCtrlShift : kLeftShift | kCtrlShift));
        if (int key = tildeKey(prm.get(0), shift)) emitKey(resolve(key, shift), shift);
        return Result::Done;
    }
    if (!prm.intermediates.empty()) return Result::Done;
    if (f == '~') {
        long n = prm.get(0);
        if (n == 27) {
            // modifyOtherKeys: CSI 27 ; modifiers ; code ~
            long code = prm.get(2);
            if (code < 0 || prm.p.size() != 3) return Result::Done;
            kittyKey(static_cast<uint32_t>(code), 0, static_cast<uint8_t>(shiftOfModifiers(prm.get(1, 0, 1)) | extraShift), 1, 0);
            return Result::Done;
        }
        if (int key = tildeKey(n, shift)) keyEvent(resolve(key, shift));
        else if (n != 200 && n != 201) altTapArmed_ = false;
        return Result::Done;
    }
    if (f == 'u') {
        long key = prm.get(0);
        if (key < 0 || key > 0x10FFFF) return Result::Done;
        long shifted = prm.get(0, 1, 0);
        long text = prm.get(2, 0, 0);
        if (shifted > 0x10FFFF) shifted = 0;
        if (text > 0x10FFFF || text < 0x20) text = 0;
        kittyKey(static_cast<uint32_t>(key), static_cast<uint32_t>(shifted), shift, eventType,
                 static_cast<char32_t>(text));
        return Result::Done;
    }
    if (f == 'Z') {
        shift |= kLeftShift;
        keyEvent(kb::ShiftTab);
        return Result::Done;
    }
    if (f == 'G' && prm.p.size() == 1 && prm.get(0) < 0) {  // the Linux console's keypad 5
        keyEvent(padKey(kb::Center, shift));
        return Result::Done;
    }
    if (f >= 'a' && f <= 'd' && prm.get(0) < 0) {  // rxvt's Shift+arrows
        static constexpr uint16_t kArrows[] = {kb::Up, kb::Down, kb::Right, kb::Left};
        shift |= kLeftShift;
        emitKey(kArrows[f - 'a'], shift);
        return Result::Done;
    }
    if (int key = letterKey(f)) {
        // CSI r ; c R is a cursor position report, never a key; F3 comes as CSI R or CSI 1;m R.
        if (f == 'R' && prm.get(0, 0, 1) != 1) return Result::Done;
        keyEvent(resolve(key, shift));
        return Result::Done;
    }
    return Result::Done;  // focus reports and everything else
}

}  // namespace term
