#include "desk/printprogress.h"

#include "core/cp866.h"
#include "desk/printerstatus.h"
#include "platform/controls/progressbar.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "print/destination.h"

using namespace ui;

PrintProgressWindow::PrintProgressWindow(std::unique_ptr<PrintDestination> destination)
    : Dialog(Rect(0, 0, 30, 8), "Пeчать..."_cp) {
    options |= ofCentered;
    status_ = new PrinterStatusView(Rect(4, 2, 26, 3), std::move(destination));
    insert(status_);
    insert(new Label(Rect(5, 1, 14, 2), "Принтер:"_cp, status_));
    bar_ = new ProgressBar(Rect(2, 6, 28, 7));
    insert(bar_);
    status_->setQuestion([this](std::string_view text) {
        const uint16_t answer = messageBox(text, mfError | mfYesNoCancel);
        if (answer != cmYes && answer != cmNo) stopAsked_ = true;
        return answer == cmYes;
    });
}

PrintProgressWindow::~PrintProgressWindow() {
    // The task goes before the status line it prints through. A closed window is deleted before
    // the loop idles again, so not one more string goes out once it is closed.
    task_.cancel();
}

void PrintProgressWindow::handleEvent(Event& e) {
    Dialog::handleEvent(e);
    // Esc stops the print as closing the window does.
    if (e.what == evCommand && e.message.command == cmCancel && !(state & sfModal)) {
        clearEvent(e);
        close();
    }
}
