#include "platform/terminal/decoder.h"

#include <optional>
#include <vector>

#include "core/cp866.h"

namespace term {

// CSI parameters: numbers separated by ';', each with ':' sub-parameters; -1 when left out.
struct CsiParams {
    char marker = 0;
    std::vector<std::vector<long>> p;
    std::string intermediates;

    long get(std::size_t i, std::size_t sub = 0, long dflt = -1) const {
        if (i >= p.size() || sub >= p[i].size() || p[i][sub] < 0) return dflt;
        return p[i][sub];
    }
};

namespace {

constexpr char kEsc = 0x1B;
constexpr std::size_t kMaxSequence = 128;  // a longer CSI is noise
constexpr std::size_t kMaxString = 4096;   // DCS, OSC, APC … replies

// Kitty's codes of keys that have no character.
enum : uint32_t {
    kKpFirst = 57399,
    kKpEnter = 57414,
    kKpLeft = 57417,
    kKpBegin = 57427,
    kLeftShift_ = 57441,
    kLeftCtrl_ = 57442,
    kLeftAlt_ = 57443,
    kLeftSuper_ = 57444,
    kLeftMeta_ = 57446,
    kRightShift_ = 57447,
    kRightCtrl_ = 57448,
    kRightAlt_ = 57449,
    kRightMeta_ = 57452,
    kPrivateFirst = 57344,
    kPrivateLast = 63743,
};

CsiParams ParseParams(std::string_view body) {
    CsiParams out;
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

// Where the control sequence from `start` ends. Final: at its final byte, put in `j`; Cut: not
// all here yet; Noise: a byte no sequence holds, or too many, at `j`.
enum class CsiEnd { Final, Cut, Noise };
CsiEnd FindFinal(std::string_view s, std::size_t start, bool final, std::size_t& j) {
    for (j = start; j < s.size(); ++j) {
        const uint8_t c = static_cast<uint8_t>(s[j]);
        if (c >= 0x40 && c <= 0x7E) return CsiEnd::Final;
        // rxvt ends Shift+key with '$' (an intermediate byte by the standard). A '$' that ends
        // what has come so far may still be the intermediate of a longer sequence (a DECRPM reply
        // cut between two reads): it ends the sequence only once nothing more came in time.
        if (c == '$' && j > start && s[start] >= '0' && s[start] <= '9' &&
            (j + 1 >= s.size() ? final
                               : static_cast<uint8_t>(s[j + 1]) < 0x40 || static_cast<uint8_t>(s[j + 1]) > 0x7E))
            return CsiEnd::Final;
        if (c < 0x20 || c > 0x7E || j - start >= kMaxSequence) return CsiEnd::Noise;
    }
    return CsiEnd::Cut;
}

// The button code of a mouse report (X10's less 32, SGR's as sent): its modifiers and button,
// at cell x, y.
MouseReport MouseButton(long cb, int x, int y) {
    MouseReport m;
    m.x = x;
    m.y = y;
    m.shift = static_cast<uint8_t>((cb & 4 ? kLeftShift : 0) | (cb & 8 ? kAltShift : 0) | (cb & 16 ? kCtrlShift : 0));
    m.button = static_cast<int>(cb & 3);
    return m;
}

// An SGR (1006) mouse report: CSI < button ; x ; y M, or m for a release.
std::optional<MouseReport> SgrMouse(const CsiParams& prm, char f) {
    if ((f != 'M' && f != 'm') || !prm.intermediates.empty()) return std::nullopt;
    const long cb = prm.get(0), x = prm.get(1), y = prm.get(2);
    if (cb < 0 || x < 1 || y < 1) return std::nullopt;
    if (cb & 128) return std::nullopt;  // buttons 8-11
    MouseReport m = MouseButton(cb, static_cast<int>(x - 1), static_cast<int>(y - 1));
    if (cb & 64) {
        if (f == 'm' || m.button > 1) return std::nullopt;
        m.kind = m.button == 0 ? MouseReport::WheelUp : MouseReport::WheelDown;
    } else if (cb & 32) {
        m.kind = MouseReport::Motion;
    } else {
        m.kind = f == 'M' ? MouseReport::Press : MouseReport::Release;
    }
    return m;
}

// The terminal's answers with the '?' marker: the kitty flags, DA1, DECXCPR and DECRPM.
std::optional<DecodedEvent> PrivateReply(const CsiParams& prm, char f) {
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
        return std::nullopt;
    }
    return e;
}

// xterm's modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta; kitty adds Super 8,
// Hyper 16, Meta 32, Caps Lock 64, Num Lock 128) as BIOS shift bits. Meta counts as Alt.
uint8_t ShiftOfModifiers(long mods, bool kitty = false) {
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
int TildeKey(long n, uint8_t& shift) {
    switch (n) {
        case 1:
        case 7: return kb::Home;
        case 2: return kb::Ins;
        case 3: return kb::Del;
        case 4:
        case 8: return kb::End;
        case 5: return kb::PgUp;
        case 6: return kb::PgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return -static_cast<int>(n - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return -static_cast<int>(n - 11);
        case 23:
        case 24: return -static_cast<int>(n - 12);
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

int LetterKey(char f) {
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

uint16_t Resolve(int key, uint8_t shift) {
    return key < 0 ? FunctionKey(-key, shift) : PadKey(static_cast<uint16_t>(key), shift);
}

char32_t UpperOf(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

uint8_t Cp866Of(char32_t c) {
    int b = core::cp866::FromUnicode(c);
    return b < 0 ? static_cast<uint8_t>(core::cp866::kNoChar) : static_cast<uint8_t>(b);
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
        case 13:
            emitKey(shift & kAltShift ? kb::AltEnter : shift & kCtrlShift ? kb::CtrlEnter : kb::Enter, shift);
            return;
        case 9: emitKey(shift & (kLeftShift | kRightShift) ? kb::ShiftTab : kb::Tab, shift); return;
        case 127:
        case 8:
            emitKey(shift & kAltShift    ? kb::AltBackspace
                    : shift & kCtrlShift ? kb::CtrlBackspace
                                         : kb::Backspace,
                    shift);
            return;
        case 27: emitKey(shift & kAltShift ? kb::AltEsc : kb::Esc, shift); return;
        default: break;
    }
    if (key < 0x20 || (key >= 0x7F && key < 0xA0)) return;
    uint8_t base = Cp866Of(key);
    if (shift & kAltShift) {
        if (auto k = AltKey(base)) emitKey(*k, shift);
        return;
    }
    if (shift & kCtrlShift) {
        if (key == ' ') {
            emitKey(kb::Space, shift);
            return;
        }
        if (auto k = CtrlKey(LatinOfKey(base))) emitKey(*k, shift);
        return;
    }
    char32_t c = text ? text : (shift & kLeftShift) ? UpperOf(key) : key;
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
        case kLeftCtrl_:
        case kRightCtrl_: modBit = kCtrlShift; break;
        case kLeftAlt_:
        case kRightAlt_:
        case kLeftMeta_:
        case kRightMeta_: modBit = kAltShift; break;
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
    if (key >= kKpFirst && key < kKpFirst + 10) {
        emitChar(U'0' + (key - kKpFirst), shift);
        return;
    }
    if (key >= kKpFirst + 10 && key <= kKpBegin) {
        static constexpr char kKpChars[] = "./*-+\r=,";
        static constexpr uint16_t kKpPad[] = {kb::Left, kb::Right, kb::Up,  kb::Down, kb::PgUp,  kb::PgDn,
                                              kb::Home, kb::End,   kb::Ins, kb::Del,  kb::Center};
        if (key == kKpEnter) {
            emitTextKey(13, shift, 0);
            return;
        }
        if (key < kKpLeft) {
            emitTextKey(static_cast<char32_t>(kKpChars[key - kKpFirst - 10]), shift, text);
            return;
        }
        emitKey(PadKey(kKpPad[key - kKpLeft], shift), shift);
        return;
    }
    if (key >= kPrivateFirst && key <= kPrivateLast) {
        altTapArmed_ = false;
        return;
    }
    if (!text && shifted && (shift & kLeftShift) && !(shift & (kAltShift | kCtrlShift))) text = shifted;
    emitTextKey(key, shift, text);
}

// A sequence cut short: wait for the rest, or, once its time is up, drop what came.
InputDecoder::Result InputDecoder::settleCut(std::string_view s, bool final, std::size_t& used) {
    if (!final) return Result::Incomplete;
    used = s.size();
    return Result::Done;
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
            case 0x7F:
            case 0x08: emitKey(kb::Backspace, 0); break;
            case 0x00: emitKey(0x0300, kCtrlShift); break;
            case 0x1C: emitKey(0x2B1C, kCtrlShift); break;
            case 0x1D: emitKey(0x1B1D, kCtrlShift); break;
            case 0x1E: emitKey(0x071E, kCtrlShift); break;
            case 0x1F: emitKey(0x0C1F, kCtrlShift); break;
            default: emitKey(*CtrlKey(static_cast<uint8_t>('A' + b - 1)), kCtrlShift); break;
        }
        return Result::Done;
    }
    if (b < 0x80) {
        emitKey(CharKey(b), 0);
        return Result::Done;
    }
    if (singleByte_) {
        // A terminal with a single-byte set sends each character as one byte of it.
        if (char32_t c = singleByte_->unicode[b]; c >= 0xA0) emitChar(c, 0);
        return Result::Done;
    }
    char32_t c;
    std::size_t n = core::cp866::DecodeUtf8(s, c);
    if (n == 0) return settleCut(s, final, used);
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
    switch (s[1]) {
        case '[':
            if (s.size() == 2 && final) return altWith(s[1], used);
            return parseCsi(s, 2, final, used, 0);
        case 'O':
            if (s.size() == 2 && final) return altWith(s[1], used);
            return parseSs3(s, 2, final, used, 0);
        case 'P':
        case ']':
        case '_':
        case '^':
        case 'X':
            if (s.size() == 2) return final ? altWith(s[1], used) : Result::Incomplete;
            return skipControlString(s, final, used);
        case kEsc:
            if (s.size() == 2) return final ? altWith(s[1], used) : Result::Incomplete;
            return parseEscEsc(s, final, used);
        default: return parseAltChar(s, final, used);
    }
}

// Esc with one byte and nothing after it in time: what the user typed was Alt with that key.
InputDecoder::Result InputDecoder::altWith(char c, std::size_t& used) {
    if (c == kEsc) emitKey(kb::AltEsc, kAltShift);
    else if (auto k = AltKey(static_cast<uint8_t>(c))) emitKey(*k, kAltShift);
    used = 2;
    return Result::Done;
}

// DCS, OSC, APC, PM or SOS: a control string up to BEL or ST (ESC \), dropped.
InputDecoder::Result InputDecoder::skipControlString(std::string_view s, bool final, std::size_t& used) {
    for (std::size_t i = 2; i < s.size() && i < kMaxString; ++i) {
        if (s[i] == 0x07) {
            used = i + 1;
            return Result::Done;
        }
        if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\') {
            used = i + 2;
            return Result::Done;
        }
    }
    if (!final && s.size() < kMaxString) return Result::Incomplete;
    used = s.size() < kMaxString ? s.size() : kMaxString;
    return Result::Done;
}

// Esc before a whole sequence: that key with Alt (rxvt, some terminals' Alt+arrows); Esc Esc
// before anything else is Alt+Esc.
InputDecoder::Result InputDecoder::parseEscEsc(std::string_view s, bool final, std::size_t& used) {
    if (s[2] == '[') {
        if (s.size() == 3 && final) {
            used = 3;
            return Result::Done;
        }
        return parseCsi(s, 3, final, used, kAltShift);
    }
    if (s[2] == 'O') {
        if (s.size() == 3 && final) {
            used = 3;
            return Result::Done;
        }
        return parseSs3(s, 3, final, used, kAltShift);
    }
    emitKey(kb::AltEsc, kAltShift);
    used = 2;
    return Result::Done;
}

// Esc and a character: Alt with it, the character in UTF-8 or in the terminal's single-byte set.
InputDecoder::Result InputDecoder::parseAltChar(std::string_view s, bool final, std::size_t& used) {
    const uint8_t b = static_cast<uint8_t>(s[1]);
    used = 2;
    switch (b) {
        case 0x0D:
        case 0x0A: emitKey(kb::AltEnter, kAltShift); return Result::Done;
        case 0x7F:
        case 0x08: emitKey(kb::AltBackspace, kAltShift); return Result::Done;
        case 0x09: emitKey(kb::Tab, kAltShift); return Result::Done;
        default: break;
    }
    if (b >= 0x01 && b <= 0x1A) {
        emitKey(*AltKey(static_cast<uint8_t>('A' + b - 1)), kAltShift | kCtrlShift);
        return Result::Done;
    }
    if (b < 0x20) return Result::Done;  // Alt with a control character nobody types: dropped
    if (b < 0x80) {
        if (auto k = AltKey(b)) emitKey(*k, kAltShift);
        return Result::Done;
    }
    char32_t c;
    std::size_t n = 1;
    if (singleByte_) {
        c = singleByte_->unicode[b];
    } else {
        n = core::cp866::DecodeUtf8(s.substr(1), c);
        if (n == 0) return settleCut(s, final, used);
    }
    used = 1 + n;
    if (c != 0xFFFD && c >= 0xA0)
        if (auto k = AltKey(Cp866Of(c))) emitKey(*k, kAltShift);
    return Result::Done;
}

InputDecoder::Result InputDecoder::parseSs3(std::string_view s, std::size_t start, bool final, std::size_t& used,
                                            uint8_t extraShift) {
    // SS3 [modifier digits] final; some terminals put the modifier here (ESC O 5 A).
    std::size_t i = start;
    long mods = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i < start + 3) mods = mods * 10 + (s[i++] - '0');
    if (i >= s.size()) return settleCut(s, final, used);
    used = i + 1;
    const char f = s[i];
    uint8_t shift = static_cast<uint8_t>(ShiftOfModifiers(mods) | extraShift);
    if (int key = LetterKey(f)) {
        emitKey(Resolve(key, shift), shift);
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

InputDecoder::Result InputDecoder::parseCsi(std::string_view s, std::size_t start, bool final, std::size_t& used,
                                            uint8_t extraShift) {
    if (start >= s.size()) return settleCut(s, final, used);
    if (s[start] == '[') return parseConsoleFunctionKey(s, start, final, used, extraShift);
    if (s[start] == 'M') return parseX10Mouse(s, start, final, used);
    std::size_t j = start;
    switch (FindFinal(s, start, final, j)) {
        case CsiEnd::Final: break;
        case CsiEnd::Cut: return settleCut(s, final, used);
        case CsiEnd::Noise:
            used = j;  // interrupted or noise: what came so far is dropped
            return Result::Done;
    }
    used = j + 1;
    const char f = s[j];
    const CsiParams prm = ParseParams(s.substr(start, j - start));
    if (prm.marker == '<') {
        if (auto m = SgrMouse(prm, f)) emitMouse(*m);
    } else if (prm.marker == '?') {
        if (auto e = PrivateReply(prm, f)) events_.push_back(*e);
    } else if (!prm.marker) {
        csiKey(prm, f, extraShift);
    }
    return Result::Done;  // any other marker (DA2, DA3 and the like): dropped
}

// The Linux console's F1-F5: ESC [ [ A … E.
InputDecoder::Result InputDecoder::parseConsoleFunctionKey(std::string_view s, std::size_t i, bool final,
                                                           std::size_t& used, uint8_t extraShift) {
    if (i + 1 >= s.size()) return settleCut(s, final, used);
    used = i + 2;
    const char f = s[i + 1];
    if (f >= 'A' && f <= 'E') emitKey(FunctionKey(f - 'A' + 1, extraShift), extraShift);
    return Result::Done;
}

// An X10 mouse report: ESC [ M and three bytes, each 32 above its value (cells from 1).
InputDecoder::Result InputDecoder::parseX10Mouse(std::string_view s, std::size_t i, bool final, std::size_t& used) {
    if (i + 3 >= s.size()) return settleCut(s, final, used);
    used = i + 4;
    const int cb = static_cast<uint8_t>(s[i + 1]) - 32;
    const int x = static_cast<uint8_t>(s[i + 2]) - 33;
    const int y = static_cast<uint8_t>(s[i + 3]) - 33;
    if (x < 0 || y < 0 || cb < 0) return Result::Done;
    MouseReport m = MouseButton(cb, x, y);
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

// A CSI sequence without a marker: a key, pressed or (kitty) released.
void InputDecoder::csiKey(const CsiParams& prm, char f, uint8_t extraShift) {
    if (f == '$' || f == '^' || f == '@') {
        rxvtShiftedKey(prm, f, extraShift);
        return;
    }
    if (!prm.intermediates.empty()) return;
    const int eventType = static_cast<int>(prm.get(1, 1, 1));
    uint8_t shift = static_cast<uint8_t>(ShiftOfModifiers(prm.get(1, 0, 1), f == 'u') | extraShift);
    if (f == '~') {
        tildeSequence(prm, shift, extraShift, eventType);
    } else if (f == 'u') {
        csiUKey(prm, shift, eventType);
    } else if (f == 'Z') {
        shift |= kLeftShift;
        keyOrRelease(kb::ShiftTab, shift, eventType);
    } else if (f == 'G' && prm.p.size() == 1 && prm.get(0) < 0) {  // the Linux console's keypad 5
        keyOrRelease(PadKey(kb::Center, shift), shift, eventType);
    } else if (f >= 'a' && f <= 'd' && prm.get(0) < 0) {  // rxvt's Shift+arrows
        static constexpr uint16_t kArrows[] = {kb::Up, kb::Down, kb::Right, kb::Left};
        shift |= kLeftShift;
        emitKey(kArrows[f - 'a'], shift);
    } else if (int key = LetterKey(f)) {
        // CSI r ; c R is a cursor position report, never a key; F3 comes as CSI R or CSI 1;m R.
        if (f == 'R' && prm.get(0, 0, 1) != 1) return;
        keyOrRelease(Resolve(key, shift), shift, eventType);
    }
    // focus reports and everything else: dropped
}

// A kitty release only brings the modifiers up to date: the key was delivered when pressed.
void InputDecoder::keyOrRelease(uint16_t code, uint8_t shift, int eventType) {
    if (eventType == 3) shift_ = shift;
    else emitKey(code, shift);
}

// rxvt: Shift, Ctrl, Ctrl+Shift with the number of a ~ key, as CSI n $, CSI n ^, CSI n @.
void InputDecoder::rxvtShiftedKey(const CsiParams& prm, char f, uint8_t extraShift) {
    if (prm.p.size() != 1 || !prm.intermediates.empty()) return;
    uint8_t shift = static_cast<uint8_t>(extraShift | (f == '$'   ? kLeftShift
                                                       : f == '^' ? kCtrlShift
                                                                  : kLeftShift | kCtrlShift));
    if (int key = TildeKey(prm.get(0), shift)) emitKey(Resolve(key, shift), shift);
}

// CSI n ; m ~: a cursor-pad or function key, or modifyOtherKeys' CSI 27 ; modifiers ; code ~.
void InputDecoder::tildeSequence(const CsiParams& prm, uint8_t shift, uint8_t extraShift, int eventType) {
    const long n = prm.get(0);
    if (n == 27) {
        const long code = prm.get(2);
        if (code < 0 || prm.p.size() != 3) return;
        kittyKey(static_cast<uint32_t>(code), 0, static_cast<uint8_t>(ShiftOfModifiers(prm.get(1, 0, 1)) | extraShift),
                 1, 0);
        return;
    }
    if (int key = TildeKey(n, shift)) keyOrRelease(Resolve(key, shift), shift, eventType);
    else if (n != 200 && n != 201) altTapArmed_ = false;
}

// CSI key:shifted ; modifiers:event ; text u (CSI u and the kitty keyboard protocol).
void InputDecoder::csiUKey(const CsiParams& prm, uint8_t shift, int eventType) {
    const long key = prm.get(0);
    if (key < 0 || key > 0x10FFFF) return;
    long shifted = prm.get(0, 1, 0);
    long text = prm.get(2, 0, 0);
    if (shifted > 0x10FFFF) shifted = 0;
    if (text > 0x10FFFF || text < 0x20) text = 0;
    kittyKey(static_cast<uint32_t>(key), static_cast<uint32_t>(shifted), shift, eventType, static_cast<char32_t>(text));
}

}  // namespace term
