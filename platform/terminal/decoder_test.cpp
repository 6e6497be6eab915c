/*
 * Feeds byte sequences to InputDecoder and checks the key words, mouse reports, query replies and
 * Alt taps that come out. Most tests go through Decode, which gives a fresh decoder the whole
 * string at once, settles it and sorts the events by kind; ExpectKeys runs it over tables of input
 * and expected key. Tests about timing, split reads or modifier state drive a decoder directly,
 * because there the order of feed, expire and next matters. Time is a number passed in by the
 * test, so nothing sleeps. The fuzz test at the end checks limits and accounting on random bytes
 * instead of particular keys.
 */
#include "platform/terminal/decoder.h"

#include <gtest/gtest.h>

#include <random>

#include "core/cp866.h"

namespace term {
namespace {

// Events of one decoding sorted by kind. Order is kept within each list but lost between lists, so
// a test that cares whether a key came before a mouse report has to call next() itself.
struct Decoded {
    std::vector<KeyStroke> keys;
    std::vector<MouseReport> mice;
    std::vector<DecodedEvent> others;
    int taps = 0;
};

Decoded Decode(std::string_view bytes, bool settle = true) {
    InputDecoder d;
    d.feed(bytes, 1000);
    // The bytes arrive at 1000, so the deadline is 1025, and settling at exactly that moment must
    // already count as due. Without this call a trailing lone Esc would still be pending and no
    // Esc key would appear.
    if (settle) d.expire(1000 + InputDecoder::kTimeoutMs);
    Decoded out;
    DecodedEvent e;
    while (d.next(e)) {
        if (e.kind == DecodedEvent::Key) out.keys.push_back(e.key);
        else if (e.kind == DecodedEvent::Mouse) out.mice.push_back(e.mouse);
        else if (e.kind == DecodedEvent::AltTap) ++out.taps;
        else out.others.push_back(e);
    }
    return out;
}

std::string Hex(const std::vector<KeyStroke>& keys) {
    std::string s;
    char buf[16];
    for (auto k : keys) {
        snprintf(buf, sizeof buf, "%04X/%X ", k.code, k.shift);
        s += buf;
    }
    return s;
}

// Expected modifiers are joined by OR, so C | S is Ctrl with Shift. Shift is expected as the left
// one throughout, since the decoder is given no side for it in these sequences.
constexpr uint8_t S = kLeftShift, C = kCtrlShift, A = kAltShift;

// The input is a NUL-terminated string, so a case cannot contain a zero byte.
struct KeyCase {
    const char* bytes;
    uint16_t code;
    uint8_t shift;
};

// Each case gets its own decoder, so no modifier state or unfinished sequence passes from one to
// the next. The ASSERT guards the keys[0] accesses below it; when it fails it leaves this helper,
// skipping the remaining cases of the table, while the calling test goes on.
void ExpectKeys(std::initializer_list<KeyCase> cases) {
    for (const auto& c : cases) {
        auto d = Decode(c.bytes);
        std::string shown;
        // Esc is spelled out as \e, so that a failure message shows the sequence and does not make
        // the terminal it is printed on carry it out.
        for (const char* p = c.bytes; *p; ++p) shown += *p == 0x1B ? std::string("\\e") : std::string(1, *p);
        ASSERT_EQ(d.keys.size(), 1u) << shown << " gave " << Hex(d.keys);
        EXPECT_EQ(d.keys[0].code, c.code) << shown << " gave " << Hex(d.keys);
        EXPECT_EQ(d.keys[0].shift, c.shift) << shown << " gave " << Hex(d.keys);
    }
}

// The high byte of a code is the scan code and the low byte the character: "a" is 1Eh with 61h. A
// capital is expected with shift 0, as the byte alone says nothing of the Shift key, while control
// bytes imply Ctrl: 01h gives 1E01h, the scan code of A. CR and LF must stay apart, as Enter
// (1C0Dh) and Ctrl+Enter (1C0Ah).
TEST(Decoder, PlainAndControlCharacters) {
    ExpectKeys({
        {"a", 0x1E61, 0},
        {"Z", 0x2C5A, 0},
        {"5", 0x0635, 0},
        {" ", 0x3920, 0},
        {"\r", 0x1C0D, 0},
        {"\n", 0x1C0A, C},
        {"\t", 0x0F09, 0},
        {"\x7f", 0x0E08, 0},
        {"\x08", 0x0E08, 0},
        {"\x01", 0x1E01, C},
        {"\x19", 0x1519, C},
        {"\x1a", 0x2C1A, C},
        {"\x1c", 0x2B1C, C},
        {"\x1d", 0x1B1D, C},
    });
}

TEST(Decoder, Utf8CyrillicBecomesCp866OnItsPhysicalKey) {
    auto d = Decode("Иванов ёЁ№");
    std::string typed;
    // The low byte of a key word is the cp866 character, so joining the low bytes gives back the
    // typed text.
    for (auto k : d.keys) typed += static_cast<char>(k.code & 0xFF);
    EXPECT_EQ(typed, std::string("Иванов ёЁ№"_cp));
    EXPECT_EQ(d.keys[0].code >> 8, 0x30);  // И lies on B
    EXPECT_EQ(d.keys[7].code >> 8, 0x29);  // ё left of 1
    EXPECT_EQ(d.keys[9].code >> 8, 0);     // № is no key of its own here
    // A character cp866 lacks is the key that says so (never a "?" stored as typed); a
    // malformed byte is dropped.
    auto e = Decode("\xe2\x82\xac\xff");
    // The first three bytes are one valid character, the euro sign, and FFh can never occur in
    // UTF-8, so exactly one key is expected from the four bytes.
    ASSERT_EQ(e.keys.size(), 1u);
    EXPECT_EQ(e.keys[0].code, kb::NoCp866Char);
}

// One character may become several keys: the ellipsis is expected as three dots, so the six
// characters of "и т.д…" give eight keys. No-break spaces become plain ones.
TEST(Decoder, TypographicCharactersAreTypedAsTheirNearestCp866Text) {
    const std::pair<const char*, std::string> cases[] = {
        {"«кавычки»", "\"кавычки\""_cp.data()}, {"„да“ ‚и‘ ’", "\"да\" 'и' '"_cp.data()}, {"a—b–c−d‑e", "a-b-c-d-e"},
        {"и т.д…", "и т.д..."_cp.data()},       {"1\u00a0000\u202f5", "1 000 5"},
    };
    for (const auto& [utf8, want] : cases) {
        std::string typed;
        for (auto k : Decode(utf8).keys) typed += static_cast<char>(k.code & 0xFF);
        EXPECT_EQ(typed, want) << utf8;
    }
    // Each character without a cp866 counterpart gives its own key, so three of them give three
    // and are not merged into one.
    std::vector<uint16_t> codes;
    for (auto k : Decode("ü€×").keys) codes.push_back(k.code);
    EXPECT_EQ(codes, (std::vector<uint16_t>{kb::NoCp866Char, kb::NoCp866Char, kb::NoCp866Char}));
}

TEST(Decoder, AltAsAnEscPrefix) {
    // Alt keys carry a zero character byte, and x and X give the same word because only the key
    // counts. The literal for Alt+1 is split in two because a hex escape takes in all hex digits
    // that follow, so the 1 would become part of it. Esc [ and Esc O begin longer sequences, and
    // become Alt keys here only because Decode settles them.
    ExpectKeys({
        {"\x1bx", 0x2D00, A},
        {"\x1bX", 0x2D00, A},
        {"\x1b"
         "1",
         0x7800, A},
        {"\x1b=", 0x8300, A},
        {"\x1b ", 0x0200, A},
        {"\x1b\x7f", 0x000E, A},
        {"\x1b\r", 0x001C, A},
        {"\x1b\xd0\xbd", 0x1500, A},  // Alt+н is the key Y
        {"\x1b\x1b", 0x0100, A},
        {"\x1b\x1b[A", 0x4800, A},
        {"\x1b\x1b[2~", 0xA200, A},
        {"\x1b[", 0x1A00, A},
        {"\x1bO", 0x1800, A},  // cut short: Alt with the character
        {"\x1b", 0x011B, 0},
    });
}

TEST(Decoder, XtermCursorAndFunctionKeys) {
    // The modifier parameter is one more than a sum of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So 5
    // is Ctrl, 6 is Ctrl with Shift (5 - which is 4 + 1), and 9 is Meta alone. A modifier may
    // change the code as well as the shift: Ctrl+Up is 8D00h, but Shift+Up stays 4800h and differs
    // only in its shift.
    ExpectKeys({
        {"\x1b[A", 0x4800, 0},
        {"\x1b[B", 0x5000, 0},
        {"\x1b[C", 0x4D00, 0},
        {"\x1b[D", 0x4B00, 0},
        {"\x1b[H", 0x4700, 0},
        {"\x1b[F", 0x4F00, 0},
        {"\x1bOA", 0x4800, 0},
        {"\x1bOH", 0x4700, 0},
        {"\x1bOP", 0x3B00, 0},
        {"\x1bOS", 0x3E00, 0},
        {"\x1b[15~", 0x3F00, 0},
        {"\x1b[21~", 0x4400, 0},
        {"\x1b[23~", 0x8500, 0},
        {"\x1b[24~", 0x8600, 0},
        {"\x1b[2~", 0x5200, 0},
        {"\x1b[3~", 0x5300, 0},
        {"\x1b[5~", 0x4900, 0},
        {"\x1b[6~", 0x5100, 0},
        {"\x1b[1~", 0x4700, 0},
        {"\x1b[4~", 0x4F00, 0},
        {"\x1b[Z", 0x0F00, S},
        {"\x1b[E", 0x4C00, 0},
        // with modifiers: the keyboard handler's table and the BIOS forms
        {"\x1b[1;5A", 0x8D00, C},
        {"\x1b[1;5B", 0x9100, C},
        {"\x1b[1;5D", 0x7300, C},
        {"\x1b[1;5C", 0x7400, C},
        {"\x1b[1;2A", 0x4800, S},
        {"\x1b[1;5H", 0x7700, C},
        {"\x1b[1;5F", 0x7500, C},
        {"\x1b[5;5~", 0x8400, C},
        {"\x1b[6;5~", 0x7600, C},
        {"\x1b[2;5~", 0x9200, C},
        {"\x1b[2;2~", 0xD200, S},
        {"\x1b[2;3~", 0xA200, A},
        {"\x1b[3;5~", 0x9300, C},
        {"\x1b[3;2~", 0xD300, S},
        {"\x1b[3;3~", 0xA300, A},
        {"\x1b[2;6~", 0x9200, C | S},
        {"\x1b[1;5E", 0x8F00, C},
        {"\x1b[1;2P", 0x5400, S},
        {"\x1b[1;5P", 0x5E00, C},
        {"\x1b[1;3P", 0x6800, A},
        {"\x1b[1;2R", 0x5600, S},
        {"\x1b[15;2~", 0x5800, S},
        {"\x1b[21;3~", 0x7100, A},
        {"\x1b[24;5~", 0x8A00, C},
        {"\x1bO5A", 0x8D00, C},
        {"\x1bO2P", 0x5400, S},
        {"\x1b[1;9C", 0x4D00, A},  // Meta counts as Alt
    });
}

TEST(Decoder, RxvtAndLinuxConsoleForms) {
    // These forms must end in the same key words as xterm's: CSI 25~ gives 5600h with Shift, just
    // as CSI 1;2R does. With rxvt the final byte is the modifier, $ for Shift, ^ for Ctrl and @
    // for both. The lower-case arrows mean Shift after CSI but Ctrl after SS3.
    ExpectKeys({
        {"\x1b[[A", 0x3B00, 0},
        {"\x1b[[E", 0x3F00, 0},
        {"\x1b[G", 0x4C00, 0},
        {"\x1b[25~", 0x5600, S},
        {"\x1b[34~", 0x5D00, S},
        {"\x1b[7~", 0x4700, 0},
        {"\x1b[8~", 0x4F00, 0},
        {"\x1b[2$", 0xD200, S},
        {"\x1b[3^", 0x9300, C},
        {"\x1b[2@", 0x9200, C | S},
        {"\x1b[a", 0x4800, S},
        {"\x1bOa", 0x8D00, C},
        {"\x1bOd", 0x7300, C},
    });
}

TEST(Decoder, ModifyOtherKeysAndCsiU) {
    // The two protocols put their numbers in opposite order: CSI 27;5;121~ has the modifier first,
    // then the key (121 is y), while CSI 120;3u has the key first (120 is x). With Ctrl or Alt a
    // Cyrillic letter counts as its physical key, so 1085 (н) with Ctrl gives 1519h, the same as
    // Ctrl+Y. A third field in CSI u is the text typed: 1053 (Н) gives the character byte 8Dh.
    ExpectKeys({
        {"\x1b[27;5;13~", 0x1C0A, C},     {"\x1b[27;3;13~", 0x001C, A},     {"\x1b[27;5;121~", 0x1519, C},
        {"\x1b[27;3;120~", 0x2D00, A},    {"\x1b[27;2;9~", 0x0F00, S},      {"\x1b[27;3;32~", 0x0200, A},
        {"\x1b[27;3;127~", 0x000E, A},    {"\x1b[13;5u", 0x1C0A, C},        {"\x1b[120;3u", 0x2D00, A},
        {"\x1b[1085;3u", 0x1500, A},      {"\x1b[1085;5u", 0x1519, C},      {"\x1b[97u", 0x1E61, 0},
        {"\x1b[97;2u", 0x1E41, S},        {"\x1b[49:33;2u", 0x0221, S},  // the shifted key of the alternate-keys report
        {"\x1b[1085;1;1085u", 0x15AD, 0}, {"\x1b[1085;2;1053u", 0x158D, S}, {"\x1b[27u", 0x011B, 0},
        {"\x1b[27;3u", 0x0100, A},        {"\x1b[127;1u", 0x0E08, 0},       {"\x1b[9;2u", 0x0F00, S},
        {"\x1b[57419u", 0x4800, 0},       {"\x1b[57419;5u", 0x8D00, C},     {"\x1b[57425;2u", 0xD200, S},
        {"\x1b[57427;5u", 0x8F00, C},     {"\x1b[57414u", 0x1C0D, 0},       {"\x1b[57400u", 0x0231, 0},
    });
}

// In these reports the number after the colon is the event type: 1 press, 2 repeat, 3 release, and
// a missing one means press. 57443 and 57449 are the left and right Alt, 57442 the left Ctrl.
TEST(Decoder, KittyEventTypesAndTheAltTap) {
    // Alt pressed and released alone: a tap, no key.
    auto tap = Decode("\x1b[57443;3u\x1b[57443;1:3u");
    EXPECT_EQ(tap.taps, 1);
    EXPECT_TRUE(tap.keys.empty());
    // Right Alt counts too.
    EXPECT_EQ(Decode("\x1b[57449;3u\x1b[57449;1:3u").taps, 1);
    // Alt with a letter in between: Alt+X, no tap.
    auto withKey = Decode("\x1b[57443;3u\x1b[120;3u\x1b[120;3:3u\x1b[57443;1:3u");
    EXPECT_EQ(withKey.taps, 0);
    ASSERT_EQ(withKey.keys.size(), 1u);
    EXPECT_EQ(withKey.keys[0].code, 0x2D00);
    // Ctrl held, then Alt: not Alt alone.
    EXPECT_EQ(Decode("\x1b[57442;5u\x1b[57443;7u\x1b[57443;5:3u\x1b[57442;1:3u").taps, 0);
    // A release of another key pressed before Alt does not spoil the tap.
    EXPECT_EQ(Decode("\x1b[57443;3u\x1b[97;1:3u\x1b[57443;1:3u").taps, 1);
    // Repeats are presses, releases deliver nothing.
    auto rep = Decode("\x1b[1;1:2A\x1b[1;1:3A\x1b[97;1:3u");
    ASSERT_EQ(rep.keys.size(), 1u);
    EXPECT_EQ(rep.keys[0].code, 0x4800);
}

TEST(Decoder, ShiftStateFollowsTheLastKeyAndKittyReports) {
    // One decoder serves all steps, since the state has to outlive each feed. next() is not
    // called, so the state must follow the bytes as they are fed and not wait for the events to be
    // taken.
    InputDecoder d;
    d.feed("\x1b[1;2A", 0);
    EXPECT_EQ(d.shiftState(), S);
    d.feed("a", 0);
    EXPECT_EQ(d.shiftState(), 0);
    d.feed("\x1b[57441;2u", 0);  // Shift pressed on its own
    EXPECT_EQ(d.shiftState() & S, S);
    d.feed("\x1b[57441;1:3u", 0);
    EXPECT_EQ(d.shiftState(), 0);
}

TEST(Decoder, MouseReports) {
    // SGR coordinates count from 1, so 10;5 is expected as cell 9, 4. The first number is a sum:
    // the button in the low two bits, 16 for Ctrl, 32 for motion, 64 for the wheel. So 18 is the
    // right button with Ctrl, and 35 is motion with no button. A final m is a release, M a press
    // or motion.
    auto d = Decode("\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m\x1b[<64;1;1M\x1b[<65;1;1M\x1b[<18;3;4M\x1b[<35;2;2M");
    ASSERT_EQ(d.mice.size(), 7u);
    EXPECT_EQ(d.mice[0], (MouseReport{MouseReport::Press, 9, 4, 0, 0}));
    EXPECT_EQ(d.mice[1], (MouseReport{MouseReport::Motion, 10, 4, 0, 0}));
    EXPECT_EQ(d.mice[2], (MouseReport{MouseReport::Release, 10, 4, 0, 0}));
    EXPECT_EQ(d.mice[3].kind, MouseReport::WheelUp);
    EXPECT_EQ(d.mice[4].kind, MouseReport::WheelDown);
    EXPECT_EQ(d.mice[5], (MouseReport{MouseReport::Press, 2, 3, 2, C}));
    EXPECT_EQ(d.mice[6], (MouseReport{MouseReport::Motion, 1, 1, 3, 0}));
    // X10 reports carry three raw bytes, each raised by 32: a space is button 0, "!" is column or
    // row 1, thus cell 0, and "#" is 3, a release. The empty key list shows that these bytes are
    // not also typed as text.
    auto x10 = Decode("\x1b[M !!\x1b[M#!!");
    ASSERT_EQ(x10.mice.size(), 2u);
    EXPECT_EQ(x10.mice[0], (MouseReport{MouseReport::Press, 0, 0, 0, 0}));
    EXPECT_EQ(x10.mice[1].kind, MouseReport::Release);
    EXPECT_TRUE(x10.keys.empty());
}

TEST(Decoder, RepliesToQueries) {
    auto d = Decode("\x1b[?31u\x1b[?2026;2$y\x1b[?62;22c\x1b[>1;95;0c\x1b[?1;3R\x1b[?1;2;1R");
    // Six replies go in and five events come out: the one marked with ">" is a secondary device
    // answer, and must not be taken for the DA1 answer that closes a round of queries.
    ASSERT_EQ(d.others.size(), 5u);
    EXPECT_EQ(d.others[3].kind, DecodedEvent::CursorReport);
    EXPECT_EQ(d.others[3].mode, 1);
    EXPECT_EQ(d.others[3].value, 3);
    EXPECT_EQ(d.others[4].value, 2);  // with the page number after it
    EXPECT_EQ(d.others[0].kind, DecodedEvent::KittyFlags);
    EXPECT_EQ(d.others[0].value, 31);
    EXPECT_EQ(d.others[1].kind, DecodedEvent::ModeReport);
    EXPECT_EQ(d.others[1].mode, 2026);
    EXPECT_EQ(d.others[1].value, 2);
    EXPECT_EQ(d.others[2].kind, DecodedEvent::DeviceAttrs);
    EXPECT_TRUE(d.keys.empty());
}

TEST(Decoder, UnknownAndMalformedSequencesAreDroppedWhole) {
    // Several of these come close to known forms: CSI 12;40R ends in the R that means F3 when the
    // first parameter is 1, and CSI <1;2M is a mouse report short of its row.
    const char* noise[] = {
        "\x1b[99~",
        "\x1b[1;5X",
        "\x1b[?1049h",
        "\x1b[12;40R",
        "\x1b]11;rgb:0000/0000/0000\x07",
        "\x1bP1+r544e\x1b\\",
        "\x1b[I",
        "\x1b[O",
        "\x1b[200~",
        "\x1b[>0;1;2q",
        "\x1b[1;2;3;4;5;6;7;8;9z",
        "\x1b[57358u",
        "\x1b[<1;2M" /* too few */,
        "\x1b[=5c",
    };
    for (const char* n : noise) {
        auto d = Decode(n);
        EXPECT_TRUE(d.keys.empty() && d.mice.empty()) << (n + 1) << " gave " << Hex(d.keys);
    }
    // Cut short and never finished: nothing typed, and the keys after it come through.
    InputDecoder dec;
    dec.feed("\x1b[1;5", 0);
    dec.expire(InputDecoder::kTimeoutMs);
    dec.feed("q", 100);
    DecodedEvent e;
    ASSERT_TRUE(dec.next(e));
    EXPECT_EQ(e.key.code, 0x1071);
    EXPECT_FALSE(dec.next(e));
    // Cut between two reads at its intermediate byte: the reply waits for the rest and types
    // nothing ("$" alone at the end would be rxvt's Shift form only if nothing follows in time).
    for (const char* first : {"\x1b[?2026;2$", "\x1b[26;2$", "\x1b[2$"}) {
        InputDecoder cut;
        cut.feed(first, 0);
        cut.feed("y", 5);
        cut.expire(100);
        while (cut.next(e)) EXPECT_NE(e.kind, DecodedEvent::Key) << (first + 1) << " gave " << e.key.code;
    }
    // A sequence interrupted by another: the first is dropped, the second decoded.
    auto two = Decode("\x1b[1;\x1b[B");
    ASSERT_EQ(two.keys.size(), 1u);
    EXPECT_EQ(two.keys[0].code, 0x5000);
}

TEST(Decoder, WaitsForTheRestOnlyUntilTheTimeout) {
    InputDecoder d;
    d.feed("\x1b", 500);
    EXPECT_EQ(d.deadline(), 500 + InputDecoder::kTimeoutMs);
    DecodedEvent e;
    EXPECT_FALSE(d.next(e));
    d.expire(510);  // too early
    EXPECT_FALSE(d.next(e));
    d.feed("[", 515);  // more of it: the deadline moves
    // The first deadline was 525, but the "[" at 515 moved it to 540, so this byte at 530 still
    // belongs to the sequence and gives the Up key.
    d.feed("A", 530);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.key.code, 0x4800);
    EXPECT_EQ(d.deadline(), -1);
    d.feed("\x1b", 600);
    d.expire(600 + InputDecoder::kTimeoutMs);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.key.code, 0x011B);
    EXPECT_EQ(d.pendingBytes(), 0u);
}

// Arbitrary bytes, fed in arbitrary pieces: no crash, nothing left waiting once the timeout has
// passed, never more pending than the limits, no event from nothing.
TEST(DecoderFuzz, ArbitraryBytesNeverHangOrLeak) {
    // The seed is fixed, so each run tries the same inputs and a failure can be repeated.
    std::mt19937 rng(866);
    // Two bytes in three come from the characters that sequences are built of, so that random
    // input often gets past the first byte of one. The tail adds a whole two-byte letter and a
    // lead byte without its continuation.
    const std::string alphabet =
        std::string("\x1b[O;:0123456789~u<>?$^@ABCDEFHPQRSZMmabcd\x07\\\x7f\r", 45) + "\xd0\xbd\xc3";
    for (int round = 0; round < 3000; ++round) {
        InputDecoder d;
        int64_t now = 0;
        int len = static_cast<int>(rng() % 64);
        std::string bytes;
        for (int i = 0; i < len; ++i)
            bytes += (rng() % 3 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            std::size_t piece = 1 + rng() % 8;
            d.feed(std::string_view(bytes).substr(pos, piece), now);
            pos += piece;
            // Gaps run from 0 to 39 ms, on both sides of the 25 ms timeout, so some unfinished
            // sequences go on with the next piece and others are settled by the expire below.
            now += static_cast<int64_t>(rng() % 40);
            d.expire(now);
            ASSERT_LE(d.pendingBytes(), 4096u);
        }
        if (d.deadline() >= 0) {
            ASSERT_LE(d.deadline(), now + InputDecoder::kTimeoutMs);
            d.expire(d.deadline());
        }
        ASSERT_EQ(d.pendingBytes(), 0u);
        ASSERT_EQ(d.deadline(), -1);
        DecodedEvent e;
        std::size_t events = 0;
        while (d.next(e)) {
            ++events;
            if (e.kind == DecodedEvent::Key) {
                ASSERT_NE(e.key.code, 0);
            }
        }
        // Each event must be paid for by at least one input byte. Even the ellipsis keeps to this:
        // three keys from three bytes.
        ASSERT_LE(events, bytes.size());
    }
    // Whole unknown sequences in a stream of letters: exactly the letters come out.
    for (int round = 0; round < 500; ++round) {
        std::string bytes, letters;
        for (int i = 0; i < 10; ++i) {
            char l = static_cast<char>('a' + rng() % 26);
            bytes += l;
            letters += l;
            // Builds CSI with up to three numbers and a final byte from w to z, for example CSI
            // 12;250w. Any byte of it leaking through would show as an extra character among the
            // letters.
            std::string seq = "\x1b[";
            int n = static_cast<int>(rng() % 4);
            for (int k = 0; k < n; ++k) seq += std::to_string(rng() % 300) + (k + 1 < n ? ";" : "");
            seq += "wxyz"[rng() % 4];
            bytes += seq;
        }
        auto d = Decode(bytes);
        std::string typed;
        for (auto k : d.keys) typed += static_cast<char>(k.code & 0xFF);
        ASSERT_EQ(typed, letters);
    }
}

}  // namespace
}  // namespace term
