#include "desk/printerstatus.h"

#include "desk/printertexts.h"
#include "platform/views/application.h"
#include "platform/views/msgbox.h"
#include "print/printerstate.h"
#include "render/printerport.h"

namespace desk {

bool AskPrinterRetryBox(const print::PrinterTrouble& trouble) {
    if (!ui::CurrentApplication()) return false;
    return ui::MessageBox(PrinterRetryText(trouble), ui::mfError | ui::mfYesNoCancel) == ui::cmYes;
}

print::PrinterQuestion MessageBoxPrinterQuestion() { return AskPrinterRetryBox; }

PrinterStatusView::PrinterStatusView(const ui::Rect& bounds, uint16_t port)
    : PrinterStatusView(bounds, render::OpenRenderingPrinterPort(port), port) {}

PrinterStatusView::PrinterStatusView(const ui::Rect& bounds, std::unique_ptr<print::PrintDestination> destination,
                                     uint16_t port)
    : View(bounds), port(port), owned_(std::make_unique<print::Printer>(std::move(destination))),
      printer_(owned_.get()) {
    printer_->SetQuestion(showingState(MessageBoxPrinterQuestion()));
}

PrinterStatusView::PrinterStatusView(const ui::Rect& bounds, print::Printer& printer, uint16_t port)
    : View(bounds), port(port), printer_(&printer) {}

void PrinterStatusView::setQuestion(print::PrinterQuestion question) {
    // A printer the caller keeps may outlive the view: its question must not refer to the view.
    printer_->SetQuestion(owned_ ? showingState(std::move(question)) : std::move(question));
}

print::PrinterQuestion PrinterStatusView::showingState(print::PrinterQuestion question) {
    return [this, question = std::move(question)](const print::PrinterTrouble& trouble) {
        refresh();
        return question ? question(trouble) : false;
    };
}

void PrinterStatusView::draw() {
    // A plain view takes the first colour of the window it lies in.
    const uint8_t attr = getColor(ui::Role::FramePassive);
    shownState_ = printer_->PrinterState();
    ui::DrawBuffer b(size.x);
    b.moveChar(0, ' ', attr, size.x);
    b.moveStr(1, PrinterStateText(shownState_), attr);
    writeLine(0, 0, size.x, size.y, b);
}

void PrinterStatusView::refresh() {
    if (printer_->PrinterState() != shownState_) drawView();
}

bool PrinterStatusView::PrintChar(uint8_t c) {
    const bool sent = printer_->PrintChar(c);
    refresh();
    return sent;
}

bool PrinterStatusView::PrintStr(std::string_view s) {
    const bool sent = printer_->PrintStr(s);
    refresh();
    return sent;
}

bool PrinterStatusView::AskPrinterRetry() { return printer_->AskPrinterRetry(); }

}  // namespace desk
