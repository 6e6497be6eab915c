#include "payorders/desk/datefield.h"

#include <algorithm>
#include <string>

#include "core/cp866.h"
#include "desk/ordertexts.h"
#include "payorders/data/datetext.h"
#include "payorders/data/ordercheck.h"
#include "platform/terminal/keys.h"
#include "platform/views/statictext.h"

namespace orders {

using namespace ui;

DateField::DateField(const Rect& bounds) : Group(bounds) {
    options |= ofSelectable;
    insert(new StaticText(getExtent(), "    /          /       "));
    day_ = new InputLine(Rect(0, 0, 4, 1), 2);
    insert(day_);
    month_ = new InputLine(Rect(5, 0, 15, 1), 8);
    insert(month_);
    year_ = new InputLine(Rect(16, 0, 22, 1), 4);
    insert(year_);
    setDate(core::PackedDate{});
}

core::PackedDate DateField::date() const {
    core::PackedDate d = shown_;
    orders::ParseDate(day_->text() + "\\" + month_->text() + "\\" + year_->text(), d);
    return d;
}

void DateField::setDate(core::PackedDate d) {
    core::NormalizeDate(d);
    shown_ = d;
    day_->setText(std::to_string(d.day + 1));
    month_->setText(core::MonthNames[d.month % 12]);
    year_->setText(std::to_string(d.year));
    for (InputLine* p : {day_, month_, year_}) p->selectAll(true);
}

std::optional<DateField::Problem> DateField::problem() const {
    auto number = [](std::string_view s) -> std::optional<int> {
        const auto first = s.find_first_not_of(' ');
        if (first == std::string_view::npos) return std::nullopt;
        const auto last = s.find_last_not_of(' ');
        int v = 0;
        for (std::size_t i = first; i <= last; ++i) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    const std::optional<int> day = number(day_->text());
    if (!day) return Problem{day_, std::string("\x03В поле ~Дата~ число месяца - цифрами."_cp)};
    const std::optional<int> year = number(year_->text());
    if (!year) return Problem{year_, std::string("\x03В поле ~Дата~ год - цифрами."_cp)};
    // The date as typed, not run on into the next month.
    core::PackedDate typed;
    typed.day = static_cast<uint8_t>(std::clamp(*day, 0, 100) - 1);
    typed.month = static_cast<uint8_t>(shown_.month % 12);
    typed.year = static_cast<uint16_t>(*year);
    if (const std::optional<orders::OrderFault> f = orders::CheckDate(typed)) {
        const bool yearWrong = *year < orders::kFirstOrderYear || *year > orders::kLastOrderYear;
        return Problem{yearWrong ? year_ : day_, desk::OrderFaultText(*f)};
    }
    return std::nullopt;
}

void DateField::getData(void* rec) const { date().store(static_cast<uint8_t*>(rec)); }

void DateField::setData(const void* rec) { setDate(core::PackedDate::load(static_cast<const uint8_t*>(rec))); }

void DateField::handleEvent(Event& e) {
    if (e.what == evKeyDown) {
        const uint16_t key = e.key.keyCode;
        if (key == term::kb::Tab && current() != year_) {
            selectNext(false);
            clearEvent(e);
            return;
        }
        if (key == term::kb::ShiftTab && current() != day_) {
            selectNext(true);
            clearEvent(e);
            return;
        }
        if (current() == month_) {
            const uint8_t ch = e.key.charCode();
            if (key == term::kb::Space || key == term::kb::Up || key == term::kb::Down) {
                core::PackedDate d = date();
                d.month = key == term::kb::Down ? static_cast<uint8_t>((d.month + 11) % 12)
                                                : static_cast<uint8_t>((d.month + 1) % 12);
                setDate(d);
                clearEvent(e);
                return;
            }
            if (ch >= 0x20) {
                // A month is chosen, never typed.
                setDate(date());
                clearEvent(e);
                return;
            }
        }
    }
    Group::handleEvent(e);
}

}  // namespace orders
