#include "payorders/desk/amountfield.h"

#include <cmath>
#include <cstring>

#include "core/amountwords.h"
#include "core/cyrillic.h"
#include "core/money.h"
#include "payorders/desk/commands.h"
#include "platform/views/group.h"

namespace orders {

int32_t NumberValue(const desk::NumberLine& line) {
    const std::string s = line.storedText();
    if (s.empty()) return 0;
    const core::IntConversion c = core::ValInt(s);
    return c.code == 0 ? c.value : 0;
}

bool NumberFits(const desk::NumberLine& line) {
    const std::string s = line.storedText();
    return s.empty() || core::ValInt(s).code == 0;
}

void SetNumberValue(desk::NumberLine& line, int32_t v) {
    // 0 is what an empty field was stored as: it comes back empty, as it was left.
    line.setStoredText(v == 0 ? std::string() : std::to_string(v));
    line.selectAll((line.state & ui::sfSelected) != 0);
}

// ---- AmountField ----

long double AmountField::amount() const {
    const std::string s = storedText();
    if (s.empty()) return 0;
    const core::RealConversion c = core::ValReal(s);
    return c.code == 0 ? c.value : 0;
}

AmountField::Problem AmountField::problem() const {
    const std::string s = storedText();
    if (s.empty()) return Problem::None;
    const core::RealConversion c = core::ValReal(s);
    if (c.code != 0) return Problem::NotANumber;
    // Zeros after the second decimal change nothing; any other digit there is no tyiyn.
    const std::size_t point = s.find('.');
    if (point != std::string::npos) {
        const std::size_t exponent = s.find_first_of("eE", point);
        const std::string beyond =
            s.substr(point + 1, exponent == std::string::npos ? std::string::npos : exponent - point - 1);
        if (beyond.size() > 2 && beyond.find_first_not_of('0', 2) != std::string::npos) return Problem::TooManyDecimals;
    }
    return Problem::None;
}

core::Real6 AmountField::storedAmount() const {
    const long double a = amount();
    if (const std::optional<int64_t> t = core::AmountTyiyn(a)) return core::TyiynAmount(*t);
    return core::Real6::saturate(a);  // far beyond any order: the check refuses it as too large
}

void AmountField::setAmount(const core::Real6& a) {
    setStoredText(core::FormatFixed(a.value(), 12, 2));
    selectAll((state & ui::sfSelected) != 0);
}

void AmountField::getData(void* rec) const { storedAmount().toBytes(static_cast<uint8_t*>(rec)); }

void AmountField::setData(const void* rec) { setAmount(core::Real6::fromBytes(static_cast<const uint8_t*>(rec))); }

void AmountField::handleEvent(ui::Event& e) {
    const long double before = amount();
    desk::NumberLine::handleEvent(e);
    if (e.what == ui::evNothing && amount() != before && owner)
        ui::SendMessage(owner, ui::evBroadcast, cmAmountChanged, this);
}

// ---- AmountWordsField ----

AmountWordsField::AmountWordsField(const ui::Rect& bounds) : InputLine(bounds, 255) {
    options &= static_cast<uint16_t>(~ui::ofSelectable);
    eventMask = ui::evBroadcast;
}

void AmountWordsField::handleEvent(ui::Event& e) {
    if (e.what == ui::evBroadcast && e.message.command == cmAmountChanged && e.message.infoPtr) {
        const auto* field = static_cast<const AmountField*>(e.message.infoPtr);
        std::string words = core::AmountInWords(field->storedAmount());
        if (!words.empty()) words[0] = core::UpCaseRus(words[0]);
        setText(words);
        selectAll(false);  // the words are read from their start
        clearEvent(e);
        return;
    }
    InputLine::handleEvent(e);
}

}  // namespace orders
