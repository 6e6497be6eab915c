// terminal-probe: a small program on the real terminal backend for the end-to-end tests. It
// shows its size, the last key word, the characters typed, the last mouse event and Alt taps,
// redraws on resize, and ends on Esc (or by signal).
//
//   terminal-probe [PIDFILE]
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/cp866.h"
#include "platform/terminal/terminal.h"

namespace {

void Put(term::CellGrid& g, int y, std::string_view cp, uint8_t attr) {
    for (int x = 0; x < g.width(); ++x)
        g.at(x, y) = {x < static_cast<int>(cp.size()) ? static_cast<uint8_t>(cp[x]) : static_cast<uint8_t>(' '), attr};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) std::ofstream(argv[1]) << getpid() << "\n";
    std::string err;
    auto b = term::OpenTerminal(&err);
    if (!b) {
        std::fprintf(stderr, "terminal-probe: %s\n", err.c_str());
        return 1;
    }
    std::string typed, lastKey = "-", lastMouse = "-";
    int taps = 0;
    bool redraw = true;
    term::CellGrid g;
    for (;;) {
        if (redraw) {
            g.resize(b->width(), b->height());
            for (int y = 0; y < g.height(); ++y) Put(g, y, "", 0x17);
            Put(g, 0, "Проба терминала ╔═╗ ░▒▓ ►◄"_cp, 0x70);
            if (g.height() > 5) {
                Put(g, 1,
                    core::cp866::FromUtf8("size " + std::to_string(b->width()) + "x" + std::to_string(b->height())),
                    0x1F);
                Put(g, 2, core::cp866::FromUtf8("key " + lastKey), 0x1F);
                Put(g, 3, "text "_cp.data() + typed, 0x1E);
                Put(g, 4, core::cp866::FromUtf8("mouse " + lastMouse + " taps " + std::to_string(taps)), 0x1F);
                // A run of one character and one of shades, for the terminals with REP.
                Put(g, 5, std::string(40, static_cast<char>(0xC4)) + std::string(20, static_cast<char>(0xB1)), 0x4E);
            }
            Put(g, g.height() - 1, "Esc выход"_cp, 0x70);
            b->present(g, 5 + static_cast<int>(typed.size()), 3, term::CursorShape::Underline);
            redraw = false;
        }
        term::Input in;
        if (!b->poll(in, -1)) continue;
        char buf[64];
        switch (in.kind) {
            case term::Input::Key:
                if (in.keyCode == 0x011B) return 0;
                std::snprintf(buf, sizeof buf, "%04X", in.keyCode);
                lastKey = buf;
                if ((in.keyCode & 0xFF) >= 0x20 && (in.keyCode & 0xFF) != 0x7F)
                    typed += static_cast<char>(in.keyCode & 0xFF);
                break;
            case term::Input::Mouse:
                std::snprintf(buf, sizeof buf, "%d@%d,%d%s", in.mouse.kind, in.mouse.x, in.mouse.y,
                              in.mouse.doubleClick ? "x2" : "");
                lastMouse = buf;
                break;
            case term::Input::AltTap: ++taps; break;
            case term::Input::Resize:
            case term::Input::Redraw: break;
        }
        redraw = true;
    }
}
