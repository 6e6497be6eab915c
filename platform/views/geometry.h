// Points and rectangles of the view tree. A rectangle is half-open: `a` is its top-left cell,
// `b` the first column and row past it, so the width is b.x - a.x; the desks give every bound
// in this form.
#pragma once

#include <algorithm>

namespace ui {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
};

struct Rect {
    Point a;
    Point b;

    Rect() = default;
    Rect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
    Rect(Point pa, Point pb) : a(pa), b(pb) {}

    int width() const { return b.x - a.x; }
    int height() const { return b.y - a.y; }
    bool empty() const { return a.x >= b.x || a.y >= b.y; }
    bool contains(Point p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }

    void move(int dx, int dy) {
        a.x += dx;
        a.y += dy;
        b.x += dx;
        b.y += dy;
    }
    void grow(int dx, int dy) {
        a.x -= dx;
        a.y -= dy;
        b.x += dx;
        b.y += dy;
    }
    // The common part; an empty rectangle when they do not meet.
    void intersect(const Rect& r) {
        a.x = std::max(a.x, r.a.x);
        a.y = std::max(a.y, r.a.y);
        b.x = std::min(b.x, r.b.x);
        b.y = std::min(b.y, r.b.y);
        if (empty()) *this = Rect();
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A rectangle moved, and cut where it is larger, so that it lies within (0, 0)-(area.x, area.y):
// how windows keep within a desktop that shrank.
inline Rect FittedInto(const Rect& r, Point area) {
    const int w = std::min(r.width(), area.x), h = std::min(r.height(), area.y);
    const int x = std::clamp(r.a.x, 0, std::max(0, area.x - w));
    const int y = std::clamp(r.a.y, 0, std::max(0, area.y - h));
    return Rect(x, y, x + w, y + h);
}

}  // namespace ui
