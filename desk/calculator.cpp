#include "desk/calculator.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/real6.h"
#include "platform/services/stream.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/drawbuffer.h"

namespace desk {
namespace {

constexpr std::string_view kOperators = "+-*/=%";

// Fixed notation with 10 decimals and every digit the extended real holds; a value that shows
// as zero has no sign.
std::string Fixed10(long double v) {
    const int n = std::snprintf(nullptr, 0, "%.10Lf", v);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.10Lf", v);
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

}  // namespace

// ---- CalcDisplay ----

CalcDisplay::CalcDisplay(const ui::Rect& bounds) : ui::View(bounds) {
    options |= ui::ofSelectable;
    eventMask = ui::evKeyDown | ui::evBroadcast;
    clear();
}

void CalcDisplay::clear() {
    status_ = csFirst;
    number_ = "0";
    sign_ = ' ';
    operator_ = '=';
}

void CalcDisplay::error() {
    status_ = csError;
    number_ = "Ошибка"_cp;
    sign_ = ' ';
}

void CalcDisplay::checkFirst() {
    if (status_ != csFirst) return;
    status_ = csValid;
    number_ = "0";
    sign_ = ' ';
}

void CalcDisplay::setDisplay(long double r) {
    if (!std::isfinite(r)) {
        error();
        return;
    }
    std::string text = Fixed10(r);
    sign_ = ' ';
    if (!text.empty() && text[0] == '-') {
        text.erase(0, 1);
        sign_ = '-';
    }
    if (text.size() >= 27) {
        error();
        return;
    }
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    number_ = std::string_view(text).substr(0, kDigits);
}

long double CalcDisplay::getDisplay() const {
    std::string text(1, sign_);
    text += number_.view();
    const core::RealConversion c = core::ValReal(text);
    return c.code == 0 ? c.value : 0;
}

std::string CalcDisplay::shownText() const {
    std::string text(1, sign_);
    text += number_.view();
    return text;
}

void CalcDisplay::calcKey(uint8_t key) {
    key = core::UpLatin(key);
    if (status_ == csError && key != 'C') {
        drawView();
        return;
    }
    if (key >= '0' && key <= '9') {
        checkFirst();
        if (number_.view() == "0") number_.clear();
        number_.push_back(static_cast<char>(key));
    } else if (key == '.') {
        checkFirst();
        if (number_.view().find('.') == std::string_view::npos) number_.push_back('.');
    } else if (key == kCalcBack) {
        checkFirst();
        if (number_.size() <= 1) number_ = "0";
        else number_.resize(number_.size() - 1);
    } else if (key == kCalcSign) {
        sign_ = sign_ == ' ' ? '-' : ' ';
    } else if (key == 'C') {
        clear();
    } else if (kOperators.find(static_cast<char>(key)) != std::string_view::npos) {
        if (status_ == csValid) {
            status_ = csFirst;
            long double r = getDisplay();
            if (key == '%') {
                if (operator_ == '+' || operator_ == '-') r = operand_ * r / 100;
                else if (operator_ == '*' || operator_ == '/') r = r / 100;
            }
            switch (operator_) {
                case '+': setDisplay(operand_ + r); break;
                case '-': setDisplay(operand_ - r); break;
                case '*': setDisplay(operand_ * r); break;
                case '/':
                    if (r == 0) error();
                    else setDisplay(operand_ / r);
                    break;
                default: break;  // "=" and "%" compute nothing
            }
        }
        operator_ = static_cast<char>(key);
        operand_ = getDisplay();
    }
    drawView();
}

void CalcDisplay::draw() {
    ui::DrawBuffer b(size.x);
    const uint8_t color = getColor(ui::Role::InputNormal);
    b.moveChar(0, ' ', color, size.x);
    const int at = size.x - 2 - static_cast<int>(number_.size());
    b.putChar(at, static_cast<uint8_t>(sign_));
    b.moveStr(at + 1, number_, color);
    writeLine(0, 0, size.x, 1, b);
}

void CalcDisplay::handleEvent(ui::Event& e) {
    ui::View::handleEvent(e);
    if (e.what == ui::evKeyDown) {
        uint8_t to = 0;
        switch (e.key.charCode()) {
            case 'O':
            case 'o':
            case 0x8E:
            case 0xAE: to = '0'; break;  // Latin and Cyrillic O
            case '_': to = kCalcSign; break;
            case '\r': to = '='; break;
            case '\b': to = kCalcBack; break;
            case ',': to = '.'; break;
            default: break;
        }
        if (to) {
            // Sent again as the key of the button it stands for; every other key is left to
            // the buttons' hot keys.
            putEvent(ui::Event::keyDown(static_cast<uint16_t>((e.key.keyCode & 0xFF00) | to), e.key.shift));
            clearEvent(e);
        }
    } else if (e.what == ui::evBroadcast && e.message.command > kCalcCommandBase) {
        const auto key = static_cast<uint8_t>(e.message.command - kCalcCommandBase);
        clearEvent(e);
        calcKey(key);
    }
}

void CalcDisplay::storeFields(svc::Stream& s) const {
    uint8_t image[kFieldsSize] = {};
    image[0] = status_;
    number_.toPascal(image + 1, kDigits);
    image[17] = static_cast<uint8_t>(sign_);
    image[18] = static_cast<uint8_t>(operator_);
    core::Real6::saturate(operand_).toBytes(image + 19);
    s.write(image, sizeof image);
}

void CalcDisplay::loadFields(svc::Stream& s) {
    uint8_t image[kFieldsSize] = {};
    s.read(image, sizeof image);
    if (!s.ok()) return;
    const char sign = static_cast<char>(image[17]);
    const char op = static_cast<char>(image[18]);
    if (image[0] > csError || image[1] > kDigits || (sign != ' ' && sign != '-') ||
        kOperators.find(op) == std::string_view::npos) {
        s.setError(core::IoStatus::BadData);
        return;
    }
    status_ = static_cast<Status>(image[0]);
    number_ = core::ShortString::fromPascal(image + 1, kDigits);
    sign_ = sign;
    operator_ = op;
    operand_ = core::Real6::fromBytes(image + 19).value();
    drawView();
}

// ---- CalcButton ----

namespace {

std::string Caption(uint8_t ch) {
    std::string s = "&";
    s += static_cast<char>(ch);
    return s;
}

}  // namespace

CalcButton::CalcButton(const ui::Rect& bounds, uint8_t ch)
    : ui::Button(bounds, Caption(ch), static_cast<uint16_t>(kCalcCommandBase + ch), ui::bfBroadcast), ch_(ch) {
    options &= static_cast<uint16_t>(~ui::ofSelectable);
}

void CalcButton::draw() {
    ui::Button::draw();
    if (ch_ != kCalcSign) return;
    for (int x = 1; x + 1 < size.x; ++x) {
        const term::Cell* c = cellAt(x, 0);
        if (!c || c->ch != kCalcSign) continue;
        const uint8_t attr = c->attr;
        writeStr(x - 1, 0, "+/-", attr);
        break;
    }
}

// ---- CalculatorWindow ----

namespace {

ui::Rect CornerOfDesktop() {
    ui::Rect r(0, 0, CalculatorWindow::kWidth, CalculatorWindow::kHeight);
    const ui::Application* app = ui::CurrentApplication();
    if (app && app->desktop) {
        const ui::Point s = app->desktop->size;
        r.move(std::max(0, s.x - CalculatorWindow::kWidth), std::max(0, s.y - CalculatorWindow::kHeight));
    }
    return r;
}

}  // namespace

CalculatorWindow::CalculatorWindow() : ui::Dialog(CornerOfDesktop(), "Калькулятор"_cp) {
    growMode = ui::gfGrowLoX | ui::gfGrowLoY | ui::gfGrowHiX | ui::gfGrowHiY;
    display_ = new CalcDisplay(ui::Rect(3, 2, 21, 3));
    insert(display_);
    for (int i = 0; i < 20; ++i) {
        const int x = (i % 4) * 5 + 2, y = (i / 4) * 2 + 4;
        buttons_[i] = new CalcButton(ui::Rect(x, y, x + 5, y + 2), static_cast<uint8_t>(kCalcButtonChars[i]));
        insert(buttons_[i]);
    }
}

}  // namespace desk
