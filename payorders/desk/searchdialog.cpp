/*
 * Lays out an input line with its label and two buttons, and turns a repeated search key into the
 * command the default button sends, so both confirmations take the same path through the base
 * dialog.
 */
#include "payorders/desk/searchdialog.h"

#include "core/cp866.h"
#include "payorders/desk/commands.h"
#include "platform/controls/inputline.h"
#include "platform/terminal/keys.h"
#include "platform/views/button.h"
#include "platform/views/statictext.h"

namespace orders {

using namespace ui;

SearchDialog::SearchDialog(std::string_view lastText) : Dialog(Rect(0, 0, 46, 8), "Поиск поручения"_cp) {
    options |= ofCentered;
    helpCtx = hcOrderSearch;
    input_ = new InputLine(Rect(3, 2, 43, 3), kMaxText);
    insert(input_);
    insert(new Label(Rect(2, 1, 43, 2), "&Текст, номер или сумма"_cp, input_));
    insert(new Button(Rect(9, 4, 21, 6), "&Найти"_cp, cmOK, bfDefault));
    insert(new Button(Rect(24, 4, 36, 6), "Сброс"_cp, cmCancel, bfNormal));
    input_->setText(lastText);
    // Selected explicitly, so that typing starts here and not at a button inserted later.
    input_->select();
}

std::string SearchDialog::text() const { return input_->text(); }

void SearchDialog::handleEvent(Event& e) {
    // The search key again: look for the same text once more.
    if (e.what == evKeyDown && e.key.keyCode == term::KeyCodeByName("Ctrl+F").value_or(0)) {
        // Consumed before cmOK is queued; the return keeps the base class from handling the key
        // too.
        clearEvent(e);
        putEvent(Event::command(cmOK));
        return;
    }
    Dialog::handleEvent(e);
}

}  // namespace orders
