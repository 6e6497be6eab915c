// The plain ncursesw program termbench measures its output engine against: it draws the same
// screens with `refresh` and nothing else of the desks, so that its start costs what a small
// curses program's start costs.
//   termbench-ncurses REPORT_FD GO_FD   the steps, each reported on REPORT_FD, the next awaited on GO_FD
//   termbench-ncurses --start           the first screen, then waits for a key
#include <curses.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/termbench/scene.h"

namespace {

using namespace termbench;

int Run(int report, int go, bool once) {
    setlocale(LC_ALL, "C.UTF-8");
    initscr();
    raw();
    noecho();
    start_color();
    curs_set(0);
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    auto pairOf = [&](uint8_t attr) {
        int fg = kAnsi[attr & 7] + (attr & 8), bg = kAnsi[(attr >> 4) & 7] + ((attr >> 4) & 8);
        int n = 1 + fg + bg * 16;
        init_pair(static_cast<short>(n), static_cast<short>(fg), static_cast<short>(bg));
        return n;
    };
    std::vector<int> pairs(256);
    for (int a = 0; a < 256; ++a) pairs[a] = pairOf(static_cast<uint8_t>(a));
    for (int i = 0; i < (once ? 1 : kStepCount); ++i) {
        term::CellGrid g = Draw(kSteps[i]);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                wchar_t wc[2] = {static_cast<wchar_t>(core::cp866::Glyph(g.at(x, y).ch)), 0};
                cchar_t cc;
                setcchar(&cc, wc, A_NORMAL, static_cast<short>(pairs[g.at(x, y).attr]), nullptr);
                mvadd_wch(y, x, &cc);
            }
        refresh();
        if (once) getch();
        else Handshake(report, go, i);
    }
    endwin();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--start") == 0) return Run(-1, -1, true);
    if (argc == 3) return Run(std::atoi(argv[1]), std::atoi(argv[2]), false);
    return 2;
}
