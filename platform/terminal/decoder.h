// Decoding of what a terminal sends into BIOS key words, mouse reports and the answers to the
// queries the terminal layer makes. A pure class: bytes and the time of their arrival in,
// events out, so that it is tested without a terminal.
//
// Understood: plain and Ctrl characters, UTF-8 characters (to cp866, with the scan code of the
// physical key), Alt as an Esc prefix, xterm's CSI/SS3 forms with modifiers (CSI 1;m A,
// CSI n;m ~), rxvt's ($ ^ @ finals, CSI a-d, SS3 a-d), the Linux console (CSI [ A-E, CSI G),
// modifyOtherKeys (CSI 27;m;k ~), CSI u and the kitty keyboard protocol with event types
// (releases, modifier keys alone, so the Alt tap), SGR (1006) and X10 mouse reports, and the
// replies DA1, DECRPM, DECXCPR and the kitty flags query. Any other escape sequence is dropped whole.
//
// A sequence cut short waits for the rest at most `kTimeoutMs` after its last byte; then a lone
// Esc is the Esc key, Esc with one character is Alt with it, and anything else is dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "core/charset.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/keys.h"

namespace term {

// One mouse report as the terminal sent it (cells from 0).
struct MouseReport {
    enum Kind : uint8_t { Press, Release, Motion, WheelUp, WheelDown } kind = Press;
    int x = 0;
    int y = 0;
    int button = 0;  // 0 left, 1 middle, 2 right, 3 none (motion without a button)
    uint8_t shift = 0;
    friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct CsiParams;  // one control sequence's parameters, as the decoder reads them

struct DecodedEvent {
    enum Kind : uint8_t {
        Key,
        Mouse,
        AltTap,
        KittyFlags,    // answer to CSI ? u: value = the flags in force
        DeviceAttrs,   // answer to DA1: the terminal has answered every query sent before it
        ModeReport,    // DECRPM: mode = the mode, value = 0 unknown, 1/2 set/reset, 3/4 permanent
        CursorReport,  // DECXCPR (CSI ? row ; column R): mode = row, value = column, from 1
    } kind = Key;
    KeyStroke key;
    MouseReport mouse;
    int mode = 0;
    int value = 0;
};

class InputDecoder {
public:
    static constexpr int kTimeoutMs = 25;

    // Bytes that arrived at nowMs (any clock in milliseconds, the same for all calls).
    void feed(std::string_view bytes, int64_t nowMs);
    // When an incomplete sequence must be settled (expire), or -1 when nothing waits.
    int64_t deadline() const { return pending_.empty() ? -1 : lastByteMs_ + kTimeoutMs; }
    // Settles an incomplete sequence once its deadline has passed.
    void expire(int64_t nowMs);
    bool next(DecodedEvent& out);

    // A terminal with a single-byte set (KOI8-R, CP1251, CP866): its bytes 80h+ are characters
    // of that set, not UTF-8. Null: UTF-8.
    void setSingleByteInput(const core::charset::SingleByteSet* set) { singleByte_ = set; }

    // Modifier state as far as the terminal reports it (ShiftBits).
    uint8_t shiftState() const { return shift_; }
    std::size_t pendingBytes() const { return pending_.size(); }

private:
    enum class Result { Done, Incomplete };
    void parse(bool final);
    // Decodes one item at the start of s; sets `used` (bytes of it, also for dropped ones).
    Result parseOne(std::string_view s, bool final, std::size_t& used);
    static Result settleCut(std::string_view s, bool final, std::size_t& used);
    // After Esc, by the byte that follows it.
    Result parseEscape(std::string_view s, bool final, std::size_t& used);
    Result altWith(char c, std::size_t& used);
    Result skipControlString(std::string_view s, bool final, std::size_t& used);
    Result parseEscEsc(std::string_view s, bool final, std::size_t& used);
    Result parseAltChar(std::string_view s, bool final, std::size_t& used);
    Result parseSs3(std::string_view s, std::size_t start, bool final, std::size_t& used, uint8_t extraShift);
    // After CSI, by the marker and the final byte.
    Result parseCsi(std::string_view s, std::size_t start, bool final, std::size_t& used, uint8_t extraShift);
    Result parseConsoleFunctionKey(std::string_view s, std::size_t i, bool final, std::size_t& used,
                                   uint8_t extraShift);
    Result parseX10Mouse(std::string_view s, std::size_t i, bool final, std::size_t& used);
    void csiKey(const CsiParams& prm, char f, uint8_t extraShift);
    void rxvtShiftedKey(const CsiParams& prm, char f, uint8_t extraShift);
    void tildeSequence(const CsiParams& prm, uint8_t shift, uint8_t extraShift, int eventType);
    void csiUKey(const CsiParams& prm, uint8_t shift, int eventType);
    void keyOrRelease(uint16_t code, uint8_t shift, int eventType);
    void emitKey(uint16_t code, uint8_t shift);
    void emitChar(char32_t c, uint8_t shift);
    void emitTextKey(char32_t key, uint8_t shift, char32_t text);
    void emitMouse(const MouseReport& m);
    void kittyKey(uint32_t key, uint32_t shifted, uint8_t shift, int eventType, char32_t text);
    void modifierKey(uint8_t bit, bool released);

    std::string pending_;
    int64_t lastByteMs_ = 0;
    std::deque<DecodedEvent> events_;
    uint8_t shift_ = 0;
    bool altTapArmed_ = false;
    const core::charset::SingleByteSet* singleByte_ = nullptr;
};

}  // namespace term
