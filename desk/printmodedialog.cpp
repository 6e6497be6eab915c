#include "desk/printmodedialog.h"

#include "core/cp866.h"
#include "desk/numberline.h"
#include "desk/settings.h"
#include "platform/controls/cluster.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/dialog.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"

namespace desk {

namespace {

struct ByteField {
    ui::Rect line;
    ui::Rect label;
    std::string_view text;  // the picture bytes, then the caption with its hot letter
};

// In the order of the byte fields of PrintSettings. The pictures: ▬ a thick bar, → ↔ ↕ ↓ ↑
// arrows, ▐ ▌ half blocks, ▄ ▀ lower and upper half blocks.
const ByteField kByteFields[] = {
    {{4, 8, 13, 9}, {3, 7, 12, 8}, "▬▬ &Копий"_cp},    {{4, 11, 13, 12}, {3, 10, 12, 11}, "▐→&Отступ"_cp},
    {{17, 8, 27, 9}, {16, 7, 26, 8}, "▐↔▌ &Длина"_cp}, {{17, 11, 27, 12}, {16, 10, 26, 11}, "▐↕▌ &Строк"_cp},
    {{31, 8, 41, 9}, {30, 7, 40, 8}, "↓▄ С&верху"_cp}, {{31, 11, 41, 12}, {30, 10, 40, 11}, "↑▀ С&низу"_cp},
};

// The dialog with its preview and its memory: each button's command hands what the dialog
// holds to the desk, and the dialog stays open.
class PrintModeView : public ui::Dialog {
public:
    // With "&Просмотр" one column wider, so that the button stands clear of the right frame.
    PrintModeView(std::string_view title, PrintPreview preview, PrintOption* option, PrintRemember remember)
        : ui::Dialog(ui::Rect(0, 0, preview ? 46 : 45, 16), title), preview_(std::move(preview)), option_(option),
          remember_(std::move(remember)) {}

    void handleEvent(ui::Event& e) override {
        ui::Dialog::handleEvent(e);
        if (e.what != ui::evCommand) return;
        const bool previewing = e.message.command == cmPrintPreview && preview_;
        const bool remembering = e.message.command == cmPrintRemember && remember_;
        if (!previewing && !remembering) return;
        clearEvent(e);
        // The record as large as the dialog's controls make it.
        PrintModeRecord shown;
        getData(&shown);
        if (remembering) {
            remember_(shown.settings);
            return;
        }
        if (option_) option_->shown = shown.option != 0;
        preview_(shown.settings);
    }

private:
    PrintPreview preview_;
    PrintOption* option_;
    PrintRemember remember_;
};

}  // namespace

ui::Dialog* MakePrintModeDialog(std::string_view title, PrintPreview preview, PrintOption* option,
                                PrintRemember remember) {
    const bool previews = static_cast<bool>(preview);
    const bool remembers = static_cast<bool>(remember);
    auto* d = new PrintModeView(title, std::move(preview), option, std::move(remember));
    d->options |= ui::ofCentered;

    auto* quality = new ui::RadioButtons(ui::Rect(2, 3, 16, 6), {"Быстрое"_cp, "Рабочее"_cp, "Отчетное"_cp});
    d->insert(quality);
    d->insert(new ui::Label(ui::Rect(2, 2, 11, 3), "К&ачество"_cp, quality));

    auto* modes =
        new ui::CheckBoxes(ui::Rect(19, 3, 43, 6), {"Печать рамок"_cp, "Перечеркивать ноль"_cp, "Большими буквами"_cp});
    d->insert(modes);
    d->insert(new ui::Label(ui::Rect(19, 2, 26, 3), "Режимы"_cp, modes));

    for (const ByteField& f : kByteFields) {
        auto* line = new ByteLine(f.line);
        d->insert(line);
        d->insert(new ui::Label(f.label, f.text, line));
    }

    // Nine columns are left right of "Сброс" and ten left of "&Начать" (moved one column): each
    // caption fills its button's face. "&Просмотр" comes before "&Начать" in the order of the
    // controls and "Запо&мнить" after "Сброс", so that Tab from the fields still reaches
    // "&Начать" and "Сброс" as it always did.
    if (previews) d->insert(new ui::Button(ui::Rect(35, 13, 44, 15), "&Просмотр"_cp, cmPrintPreview, ui::bfNormal));
    auto* start = new ui::Button(ui::Rect(remembers ? 11 : 10, 13, 22, 15), "&Начать"_cp, ui::cmOK, ui::bfDefault);
    d->insert(start);
    d->insert(new ui::Button(ui::Rect(23, 13, 35, 15), "Сброс"_cp, ui::cmCancel, ui::bfNormal));
    if (remembers) d->insert(new ui::Button(ui::Rect(1, 13, 11, 15), "Запо&мнить"_cp, cmPrintRemember, ui::bfNormal));
    // Last of the controls, so that its word follows the settings in the data record.
    if (option) d->insert(new ui::CheckBoxes(ui::Rect(2, 6, 43, 7), {option->text}));
    start->select();
    return d;
}

void RememberPrintSettings(const print::PrintSettings& settings) {
    std::string error;
    if (!desk::StorePrintSettings(settings, error))
        ui::MessageBox("\x03Настройки печати не запомнены:\r\x03"_cp.data() + error, ui::mfError | ui::mfOKButton);
}

bool PrintModeDialog(std::string_view title, print::PrintSettings& settings, uint16_t helpCtx, PrintPreview preview,
                     PrintOption* option, PrintRemember remember) {
    ui::Application* app = ui::CurrentApplication();
    if (!app) return false;
    // The dialog works on a copy: whatever ends it other than "&Начать" leaves the settings alone.
    PrintModeRecord edited{settings, static_cast<uint16_t>(option && option->value ? 1 : 0)};
    if (option) option->shown = option->value;
    ui::Dialog* d = MakePrintModeDialog(title, std::move(preview), option, std::move(remember));
    d->helpCtx = helpCtx;
    if (app->executeDialog(d, &edited) != ui::cmOK) return false;
    settings = edited.settings;
    if (option) option->value = edited.option != 0;
    return true;
}

}  // namespace desk
