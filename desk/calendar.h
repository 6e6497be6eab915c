// The calendar: a small window with one month as a grid of weeks starting on Monday, today's
// date highlighted, the month turned by "+" and "-", Down and Up, or by a click on the arrows
// of its top line.
#pragma once

#include <cstdint>

#include "platform/views/window.h"

namespace svc {
class Stream;
}

namespace desk {

class CalendarView : public ui::View {
public:
    static constexpr uint16_t kStreamId = 10020;
    // Columns of the arrows in the top line.
    static constexpr int kNextColumn = 16, kPrevColumn = 18;

    // Shows the month of today.
    explicit CalendarView(const ui::Rect& bounds);
    explicit CalendarView(svc::StreamableInit) : CalendarView(ui::Rect()) {}

    void draw() override;
    void handleEvent(ui::Event& e) override;

    void nextMonth();
    void prevMonth();
    int month() const { return month_; }  // 0 January … 11 December
    int year() const { return year_; }
    void setMonth(int month, int year);  // a month outside 0-11 changes nothing

    // The stored fields, 4 bytes: the day counter (signed byte), the month (signed byte,
    // 0-11) and the year (16-bit little-endian). Loading takes today's date afresh, so the
    // loaded calendar shows the month it was saved with and marks today's day in it; a month
    // outside 0-11 is damage and fails the stream with BadData, leaving the view as it was.
    void storeFields(svc::Stream& s) const;
    void loadFields(svc::Stream& s);

    // In object streams: the view's data, then the stored fields (accessorystream.cpp).
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

private:
    void takeToday();

    int8_t dayCounter_ = 0;  // the cell being drawn, kept only because the stored image has it
    int8_t month_ = 0;
    uint16_t year_ = 0;
    uint8_t todayDay_ = 0;
    uint8_t todayMonth_ = 0;
    uint16_t todayYear_ = 0;
};

// "Календарь", 22 columns by 10 lines at column 1, line 1 of the desktop; it moves and closes
// but neither grows nor zooms, and stays where it is when the desktop changes size.
class CalendarWindow : public ui::Window {
public:
    static constexpr uint16_t kStreamId = 10021;

    CalendarWindow();
    // An empty window for reading: the frame and the view come from the stream.
    explicit CalendarWindow(svc::StreamableInit) : ui::Window(svc::streamableInit) {}
    CalendarView* view() const { return view_; }

    // Stored as the window's data alone; reading finds the view among the loaded subviews.
    uint16_t streamId() const override { return kStreamId; }
    void read(svc::ObjectStream& s) override;

private:
    CalendarView* view_ = nullptr;
};

}  // namespace desk
