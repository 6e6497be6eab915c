// The print-mode dialog both desks show before every print job: the quality, the modes, the
// number of copies and the page geometry, edited on the desk's print settings.
//
// 45 columns by 16 lines, centred on the desktop, titled by the caller:
//   "К&ачество" radio buttons  Быстрое / Рабочее / Отчетное          (quality)
//   "Режимы"    check boxes    Печать рамок / Перечеркивать ноль /
//                              Большими буквами                    (modes, bits 0-2)
//   six byte fields, each under a label that starts with a small picture in the screen font's
//   glyphs: copies, indent, line length, page lines, top and bottom margin
//   "&Начать" (OK, the default button, focused at the start) and "Сброс" (cancel)
// The controls stand in the order of the fields of PrintSettings, which is the dialog's data
// record. A desk that can show the job before it prints gives a preview: then "&Просмотр" stands
// in the room right of "Сброс" (the dialog keeps its size and the other buttons their places),
// and pressing it shows the job under the settings as they stand in the dialog, which stays open.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "print/printcommands.h"

namespace ui {
class Dialog;
}

namespace desk {

// One more choice of a desk's own beside the settings, a check box on the free line under the
// quality and the modes (the payroll tables' "Заголовок на каждом листе"): `value` is what the
// box starts with and, after "&Начать", what the user left in it; `shown` is what the box holds
// when "&Просмотр" is pressed, for the preview to build with.
struct PrintOption {
    std::string_view text;  // cp866, with its hot letter if any
    bool value = true;
    bool shown = true;
};

// What "&Просмотр" does: the desk builds its job under these settings and shows it.
using PrintPreview = std::function<void(const print::PrintSettings& settings)>;
inline constexpr uint16_t cmPrintPreview = 1120;
// What "Запо&мнить" does: keeps the settings as the dialog holds them for the next runs.
using PrintRemember = std::function<void(const print::PrintSettings& settings)>;
inline constexpr uint16_t cmPrintRemember = 1121;

// The dialog, not yet shown, with nothing loaded into it; with "&Просмотр" when a preview is
// given, and "Запо&мнить" when a way to remember is. "Запо&мнить" stands left of "&Начать",
// whose left edge then moves one column right to give its caption room; the dialog keeps its
// size, and stays open after it.
ui::Dialog* MakePrintModeDialog(std::string_view title, PrintPreview preview = {}, PrintOption* option = nullptr,
                                PrintRemember remember = {});
// The data record of a dialog with an option: the settings, then the option's check box.
struct PrintModeRecord {
    print::PrintSettings settings;
    uint16_t option = 0;
};

// The desk's "Запо&мнить": the settings written into the user's settings file (desk/settings.h),
// a message box telling why when they cannot be.
void RememberPrintSettings(const print::PrintSettings& settings);

// Shows the dialog on `settings` and runs it modally. True for "&Начать": the settings then hold
// what the user chose. False for "Сброс", Esc, or a dialog that could not be made (low memory,
// no application): the settings are left exactly as they were, whatever was previewed.
// `helpCtx` is the dialog's help context (none by default). "Запо&мнить" is the desk's.
bool PrintModeDialog(std::string_view title, print::PrintSettings& settings, uint16_t helpCtx = 0,
                     PrintPreview preview = {}, PrintOption* option = nullptr,
                     PrintRemember remember = RememberPrintSettings);

}  // namespace desk
