#include "platform/views/msgbox.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/statictext.h"
#include "platform/views/texts.h"

namespace ui {

Dialog* MakeMessageBox(std::string_view text, uint16_t options, Point area) {
    struct BoxButton {
        uint16_t bit;
        texts::ButtonCaption caption;
        uint16_t command;
    };
    static constexpr std::array<BoxButton, 5> kButtons = {{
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
        auto* button =
            new Button(Rect(bx, H - 3, bx + 10, H - 1), texts::kButtonCaptions[b.caption], b.command, bfNormal);
        d->insert(button);
        if (!firstButton) firstButton = button;
        bx += 12;
    }
    if (firstButton) firstButton->select();
    return d;
}

uint16_t MessageBox(std::string_view msg, uint16_t options) {
    Application* app = CurrentApplication();
    if (!app || !app->desktop) return cmCancel;
    // Not through executeDialog, which refuses every dialog while the low-memory reserve is
    // gone: a box this small is how the user learns of the shortage (and of anything else that
    // went wrong meanwhile), and the reserve is kept so that it can still be shown.
    Dialog* d = MakeMessageBox(msg, options, app->desktop->size);
    const uint16_t result = app->desktop->execView(d);
    delete d;
    return result;
}

uint16_t MessageBox(std::string_view format, std::initializer_list<svc::FormatArg> params, uint16_t options) {
    return MessageBox(svc::FormatStr(format, std::span<const svc::FormatArg>(params.begin(), params.size())), options);
}

}  // namespace ui
