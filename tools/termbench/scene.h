// The screens termbench draws, step by step, and the handshake of its children: shared by
// termbench's own child and the plain ncursesw program it is measured against.
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>

#include "core/cp866.h"
#include "platform/terminal/backend.h"

namespace termbench {

// Both the grids and the pseudo-terminal take this size. Draw places its window and menu at fixed
// cells inside it, so a smaller screen needs a new layout.
constexpr int kWidth = 80, kHeight = 25;

// Draw writes the window's frame without a bounds check, so windowX must stay within 0 to 34 for
// its 46 columns to fit.
struct Scene {
    int windowX = 10;
    int menuItem = 0;
    bool oneCell = false;
};

// Expects CP866, where one byte fills one cell, and stops at the first cell outside the grid, so
// long text is clipped at the right edge.
inline void PaintText(term::CellGrid& g, int x, int y, std::string_view cp, uint8_t attr) {
    for (std::size_t i = 0; i < cp.size() && g.contains(x + static_cast<int>(i), y); ++i)
        g.at(x + static_cast<int>(i), y) = {static_cast<uint8_t>(cp[i]), attr};
}

// A desk's screen: menu bar, desktop of shades, a window with a shadow, an open menu, the
// status line.
inline term::CellGrid Draw(const Scene& s) {
    term::CellGrid g(kWidth, kHeight);
    for (int y = 1; y < kHeight - 1; ++y)
        for (int x = 0; x < kWidth; ++x) g.at(x, y) = {0xB0, 0x17};
    PaintText(g, 0, 0, std::string(kWidth, ' '), 0x70);
    PaintText(g, 2, 0, "Файл  Правка  Расчёт  Отчёты  Окна  Справка"_cp, 0x70);
    // These are the columns where the menu words begin; only the colour changes, the letters stay.
    for (int x : {2, 8, 16, 24, 32, 38}) g.at(x, 0).attr = 0x74;
    PaintText(g, 0, kHeight - 1, std::string(kWidth, ' '), 0x70);
    PaintText(g, 1, kHeight - 1, "F1 Помощь  F2 Сохранить  F3 Открыть  Alt+X Выход"_cp, 0x70);
    // The window, its frame, lines of text and its shadow.
    const int wx = s.windowX, wy = 4, ww = 46, wh = 14;
    for (int y = wy; y < wy + wh; ++y)
        for (int x = wx; x < wx + ww; ++x) {
            uint8_t ch = ' ';
            if (y == wy || y == wy + wh - 1) ch = 0xCD;
            else if (x == wx || x == wx + ww - 1) ch = 0xBA;
            g.at(x, y) = {ch, 0x1F};
        }
    g.at(wx, wy).ch = 0xC9;
    g.at(wx + ww - 1, wy).ch = 0xBB;
    g.at(wx, wy + wh - 1).ch = 0xC8;
    g.at(wx + ww - 1, wy + wh - 1).ch = 0xBC;
    PaintText(g, wx + 16, wy, " Сотрудники "_cp, 0x1F);
    const char* names[] = {"Иванов Иван Иванович", "Петров Пётр Петрович",   "Сидорова Анна Павловна",
                           "Кузнецов Олег Ильич",  "Смирнова Ольга Юрьевна", "Волков Сергей Андреевич"};
    for (int i = 0; i < 6; ++i) {
        PaintText(g, wx + 2, wy + 2 + i, core::cp866::FromUtf8(names[i]), 0x1E);
        PaintText(g, wx + 30, wy + 2 + i, core::cp866::FromUtf8(std::to_string(12000 + i * 1375) + ",00"), 0x1F);
    }
    // Row wy + 3 holds the second amount, 13375,00, and wx + 33 is its fourth digit, so it becomes
    // 13395,00.
    if (s.oneCell) g.at(wx + 33, wy + 3).ch = '9';
    // The shadow recolours cells and keeps their characters, so the desktop's shading still shows
    // through.
    for (int y = wy + 1; y <= wy + wh; ++y)
        for (int x = wx + ww; x < wx + ww + 2; ++x)
            if (g.contains(x, y)) g.at(x, y).attr = 0x08;
    for (int x = wx + 2; x < wx + ww + 2; ++x)
        if (g.contains(x, wy + wh)) g.at(x, wy + wh).attr = 0x08;
    // The open menu.
    const char* items[] = {"Новый", "Открыть...", "Сохранить", "Печать...", "Выход"};
    // Painted after the window because the two overlap in rows 4 to 7, where the menu has to stay
    // on top.
    const int mx = 7, my = 1, mw = 20;
    for (int y = my; y < my + 7; ++y) PaintText(g, mx, y, std::string(mw, ' '), 0x70);
    for (int x = mx + 1; x < mx + mw - 1; ++x) g.at(x, my).ch = g.at(x, my + 6).ch = 0xC4;
    for (int y = my + 1; y < my + 6; ++y) g.at(mx, y).ch = g.at(mx + mw - 1, y).ch = 0xB3;
    g.at(mx, my).ch = 0xDA, g.at(mx + mw - 1, my).ch = 0xBF;
    g.at(mx, my + 6).ch = 0xC0, g.at(mx + mw - 1, my + 6).ch = 0xD9;
    for (int i = 0; i < 5; ++i) {
        uint8_t a = i == s.menuItem ? 0x20 : 0x70;
        PaintText(g, mx + 1, my + 1 + i, std::string(mw - 2, ' '), a);
        PaintText(g, mx + 2, my + 1 + i, core::cp866::FromUtf8(items[i]), a);
        // Has to follow PaintText, which has just given the whole label the item's colour.
        g.at(mx + 2, my + 1 + i).attr = i == s.menuItem ? 0x2E : 0x74;
    }
    return g;
}

// Order matters: each scene after the first changes one field of its predecessor, except the last,
// which repeats it and should therefore cost no bytes.
inline const Scene kSteps[] = {{10, 0, false}, {11, 0, false}, {11, 1, false}, {11, 1, true}, {11, 1, true}};
inline const char* kStepNames[] = {"full paint 80x25", "window moved by one column", "menu selection moved",
                                   "one cell changed", "nothing changed"};
// Must match the lengths of kSteps and kStepNames, which are indexed together.
constexpr int kStepCount = 5;

// Call it once the step's output has been written: the parent counts the bytes after the report
// arrives, while the child blocks in read until the go byte.
inline void Handshake(int report, int go, int step) {
    char msg = static_cast<char>('0' + step);
    [[maybe_unused]] auto w = ::write(report, &msg, 1);
    char c;
    [[maybe_unused]] auto r = ::read(go, &c, 1);
}

}  // namespace termbench
