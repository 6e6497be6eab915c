#include "platform/views/msgbox.h"

#include <algorithm>
#include <array>

#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/statictext.h"
#include "platform/views/texts.h"

namespace ui {

std::string formatStr(std::string_view format, std::initializer_list<FormatArg> params) {
    std::string out;
    auto next = params.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        std::size_t j = i + 1;
        bool left = false, zeros = false;
        for (; j < format.size() && (format[j] == '-' || format[j] == '0'); ++j) {
            if (format[j] == '-') left = true;
            if (format[j] == '0') zeros = true;
        }
        std::size_t width = 0;
        for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
            width = width * 10 + static_cast<std::size_t>(format[j] - '0');
        if (j >= format.size()) {
            out.append(format.substr(i));
            break;
        }
        const char kind = format[j];
        std::string piece;
        if (kind == '%') {
            out += '%';
            i = j;
            continue;
        }
        if (kind != 's' && kind != 'd' && kind != 'c') {
            out.append(format.substr(i, j - i + 1));
            i = j;
            continue;
        }
        if (next != params.end()) {
            const FormatArg& a = *next++;
            if (kind == 's')
                piece = a.isText() ? std::string(a.text()) : std::to_string(a.number());
            else if (kind == 'c')
                piece = std::string(1, static_cast<char>(a.number()));
            else
                piece = a.isText() ? std::string(a.text()) : std::to_string(a.number());
        }
        if (piece.size() < width) {
            const std::size_t pad = width - piece.size();
            if (left)
                piece.append(pad, ' ');
            else if (zeros && kind == 'd') {
                const std::size_t sign = (!piece.empty() && piece[0] == '-') ? 1 : 0;
                piece.insert(sign, pad, '0');
            } else
                piece.insert(0, pad, ' ');
        }
        out += piece;
        i = j;
    }
    return out;
}

Dialog* makeMessageBox(std::string_view text, uint16_t options, Point area) {
    struct ButtonSpec {
        uint16_t bit;
        texts::ButtonCaption caption;
        uint16_t command;
    };
    static constexpr std::array<ButtonSpec, 5> kButtons = {{
        {mfYesButton, texts::bcYes, cmYes},
        {mfNoButton, texts::bcNo, cmNo},
        {mfOKButton, texts::bcOK, cmOK},
        {mfCancelButton, texts::bcCancel, cmCancel},
        {mfAllButton, texts::bcAll, cmOK},
    }};
    // The centring and highlight marks count as characters here.
    int lines = 0, longest = 0, run = 0;
    for (char c : text) {
        if (c == '\x0D') {
            ++lines;
            longest = std::max(longest, run);
            run = 0;
        } else {
            ++run;
        }
    }
    longest = std::max(longest, run);
    int n = 0;
    for (const auto& b : kButtons)
        if (options & b.bit) ++n;
    const int W = std::max(longest + 4, 2 + 12 * n);
    const int H = lines + 7;
    const int x = (area.x - W) / 2, y = (area.y - H) / 2;

    auto* d = new Dialog(Rect(x, y, x + W, y + H), texts::kMessageTitles[options & 0x03]);
    d->insert(new StaticText(Rect(3, 2, W - 2, H - 3), text));
    int bx = (W - (12 * n - 2)) / 2;
    Button* firstButton = nullptr;
    for (const auto& b : kButtons) {
        if (!(options & b.bit)) continue;
        auto* button = new Button(Rect(bx, H - 3, bx + 10, H - 1),
                                  texts::kButtonCaptions[b.caption], b.command, bfNormal);
        d->insert(button);
        if (!firstButton) firstButton = button;
        bx += 12;
    }
    if (firstButton) firstButton->select();
    return d;
}

uint16_t messageBox(std::string_view msg, uint16_t options) {
    Application* app = application();
    if (!app || !app->desktop) return cmCancel;
    return app->executeDialog(makeMessageBox(msg, options, app->desktop->size), nullptr);
}

uint16_t messageBox(std::string_view format, std::initializer_list<FormatArg> params, uint16_t options) {
    return messageBox(formatStr(format, params), options);
}

}  // namespace ui
