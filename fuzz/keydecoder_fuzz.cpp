// The key decoder and the mouse tracker on any bytes a terminal (or something posing as one)
// may send.
//
// The first input byte chooses how the rest arrives: in pieces of which sizes, and whether time
// passes between them. Promises checked: bytes that arrive at one moment decode the same
// whether they come in one read or in many; once the timeout has passed after the last byte,
// nothing is left waiting; mouse positions are cells on the screen side of the origin.
#include <cstdint>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "platform/terminal/decoder.h"
#include "platform/terminal/mouse.h"

namespace {

bool Same(const term::DecodedEvent& a, const term::DecodedEvent& b) {
    return a.kind == b.kind && a.key == b.key && a.mouse == b.mouse && a.mode == b.mode && a.value == b.value;
}

void DrainEvents(term::InputDecoder& d, std::vector<term::DecodedEvent>& out) {
    term::DecodedEvent e;
    while (d.next(e)) out.push_back(e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz::Input in(data, size);
    uint32_t seed = in.byte() | 1u;
    const std::string_view bytes = in.rest();
    auto nextRandom = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };

    // All at once, and in pieces at the same moment: the same events.
    term::InputDecoder whole, pieces;
    std::vector<term::DecodedEvent> a, b;
    whole.feed(bytes, 0);
    DrainEvents(whole, a);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = 1 + nextRandom() % 8;
        pieces.feed(bytes.substr(at, n), 0);
        DrainEvents(pieces, b);
        at += n;
    }
    whole.expire(1000);
    pieces.expire(1000);
    DrainEvents(whole, a);
    DrainEvents(pieces, b);
    FUZZ_CHECK(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i) FUZZ_CHECK(Same(a[i], b[i]));
    FUZZ_CHECK(whole.pendingBytes() == 0 && whole.deadline() == -1);

    // With time passing between pieces, as a slow line delivers them, mouse reports through
    // the tracker.
    term::InputDecoder slow;
    term::MouseTracker mouse;
    std::vector<term::MouseInput> moves;
    int64_t now = 0;
    auto settle = [&] {
        if (slow.deadline() >= 0 && slow.deadline() <= now) slow.expire(now);
        if (mouse.deadline() >= 0 && mouse.deadline() <= now) mouse.tick(now, moves);
        term::DecodedEvent e;
        while (slow.next(e)) {
            if (e.kind != term::DecodedEvent::Mouse) continue;
            FUZZ_CHECK(e.mouse.x >= 0 && e.mouse.y >= 0);
            mouse.report(e.mouse, now, moves);
        }
        for (const auto& m : moves) FUZZ_CHECK(m.x >= 0 && m.y >= 0);
        moves.clear();
    };
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = 1 + nextRandom() % 16;
        slow.feed(bytes.substr(at, n), now);
        at += n;
        now += (nextRandom() % 4 == 0) ? 30 + nextRandom() % 500 : nextRandom() % 3;
        settle();
    }
    now += 1000;
    settle();
    FUZZ_CHECK(slow.pendingBytes() == 0);
    return 0;
}
