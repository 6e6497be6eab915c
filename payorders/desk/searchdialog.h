// The question of the search in a list window: a text or an amount to look for.
//
// It opens with the text looked for last, selected, so that typing replaces it; Enter, Ctrl+F or
// "&Найти" look for it from the order after the focused one, so Ctrl+F twice finds the next
// match of the same text.
#pragma once

#include <string>
#include <string_view>

#include "platform/views/dialog.h"

namespace ui {
class InputLine;
}

namespace orders {

class SearchDialog : public ui::Dialog {
public:
    static constexpr int kMaxText = 64;
    explicit SearchDialog(std::string_view lastText);

    std::string text() const;
    void handleEvent(ui::Event& e) override;

private:
    ui::InputLine* input_ = nullptr;
};

}  // namespace orders
