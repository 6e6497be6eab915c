// The printer on the screen: the one-line status view of the progress windows, through which the
// desks send their bytes, and the retry question as an error message box.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/views/view.h"
#include "print/printer.h"

namespace desk {

// The question the printer layer asks after a byte that did not go out: an error box
// ("Ошибка") with the centred, highlighted message and "Продолжать ?", and the buttons "&Да",
// "&Нет" and "Сброс". True for "&Да" only; "&Нет", "Сброс" and Esc give up, and so does a desk
// without a running application, where nobody can be asked.
bool AskPrinterRetryBox(const print::PrinterTrouble& trouble);
print::PrinterQuestion MessageBoxPrinterQuestion();

// A line that shows the printer's state (" Неготов", "  Готов", " Таймаут", "Нет бумаги",
// " Выключен") from its second column on, read from the destination every time the view is
// drawn. The desks print through it: after each byte or string the view looks at the state
// again and redraws itself when it changed. A view that owns its printer also shows, before the
// retry question, the state the question is about.
class PrinterStatusView : public ui::View {
public:
    // The printer of a port (0 the first, as the environment's PRINTER names it; the others have
    // none and show as switched off), asking with the message box.
    PrinterStatusView(const ui::Rect& bounds, uint16_t port);
    // A printer on a destination of the caller's choice (null: no printer at all).
    PrinterStatusView(const ui::Rect& bounds, std::unique_ptr<print::PrintDestination> destination, uint16_t port = 0);
    // A printer the caller keeps (it must outlive the view), with the question the caller gave it.
    PrinterStatusView(const ui::Rect& bounds, print::Printer& printer, uint16_t port = 0);

    const uint16_t port;

    void draw() override;

    print::Printer& printer() { return *printer_; }
    // Replaces the question (a desk that asks otherwise, the tests); a view that owns its printer
    // still shows the state before each question.
    void setQuestion(print::PrinterQuestion question);

    uint8_t PrinterState() { return printer_->PrinterState(); }
    bool PrintChar(uint8_t c);
    bool PrintChar(char c) { return PrintChar(static_cast<uint8_t>(c)); }
    bool PrintStr(std::string_view s);
    bool AskPrinterRetry();

    // Redraws the view if the printer's state is no longer the one it shows.
    void refresh();
    uint8_t shownState() const { return shownState_; }

private:
    print::PrinterQuestion showingState(print::PrinterQuestion question);

    std::unique_ptr<print::Printer> owned_;
    print::Printer* printer_;
    uint8_t shownState_ = 0xFF;  // none drawn yet
};

}  // namespace desk
