// The date of an order as three inputs: the day, the month by its name, the year.
//
// The month part cannot be typed into: Space or Up steps to the next month, Down to the
// previous one (December and January wrap), and the day runs on into the next month when it
// does not exist there (31 March with Up gives 1 May). Tab and Shift+Tab move between the three
// parts and leave the field after the last and before the first.
#pragma once

#include <optional>
#include <string>

#include "core/dates.h"
#include "platform/controls/inputline.h"
#include "platform/views/group.h"

namespace orders {

class DateField : public ui::Group {
public:
    explicit DateField(const ui::Rect& bounds);

    // The date the three parts spell; when they spell none, the date last set.
    core::PackedDate date() const;
    // Normalises the date, shows it and selects the text of each part.
    void setDate(core::PackedDate date);

    std::size_t dataSize() const override { return 4; }
    void getData(void* rec) const override;
    void setData(const void* rec) override;
    void handleEvent(ui::Event& e) override;

    // The part whose text spells no date of an order, and the message that names it: a day or
    // a year that is not a number, a year outside 1900-2099 (so not one of two digits), a day
    // beyond its month's end or 0. Such a date would otherwise be read as another day without
    // a word (32 January as 1 February).
    struct Problem {
        ui::InputLine* part;
        std::string text;
    };
    std::optional<Problem> problem() const;

    ui::InputLine* dayInput() const { return day_; }
    ui::InputLine* monthInput() const { return month_; }
    ui::InputLine* yearInput() const { return year_; }

private:
    ui::InputLine* day_;
    ui::InputLine* month_;
    ui::InputLine* year_;
    core::PackedDate shown_{};
};

}  // namespace orders
