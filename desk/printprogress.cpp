#include "desk/printprogress.h"

#include "core/cp866.h"
#include "desk/printerstatus.h"
#include "desk/printertexts.h"
#include "platform/controls/progressbar.h"
#include "platform/views/application.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "print/destination.h"
#include "render/printerport.h"

namespace desk {

using namespace ui;

print::PrintSettings& DeskPrintSettings() {
    static print::PrintSettings settings;
    return settings;
}

namespace {
PrinterFactory& InstalledPrinterFactory() {
    static PrinterFactory factory;
    return factory;
}
}  // namespace

void SetPrinterFactory(PrinterFactory factory) { InstalledPrinterFactory() = std::move(factory); }

std::unique_ptr<print::PrintDestination> OpenDeskPrinter() {
    return InstalledPrinterFactory() ? InstalledPrinterFactory()() : render::OpenRenderingPrinterPort(0);
}

PrintProgressLayout OrderPrintLayout() { return {Rect(4, 2, 26, 3), Rect(5, 1, 14, 2), "Принтер:"_cp}; }
PrintProgressLayout TablePrintLayout() { return {Rect(4, 3, 26, 4), Rect(5, 2, 14, 3), "Принтер"_cp}; }

PrintProgressWindow::PrintProgressWindow(std::unique_ptr<print::PrintDestination> destination,
                                         const PrintProgressLayout& layout)
    : Dialog(Rect(0, 0, 30, 8), "Пeчать..."_cp) {
    options |= ofCentered;
    status_ = new PrinterStatusView(layout.status, std::move(destination));
    insert(status_);
    insert(new Label(layout.label, layout.labelText, status_));
    bar_ = new ProgressBar(Rect(2, 6, 28, 7));
    insert(bar_);
    status_->setQuestion([this](const print::PrinterTrouble& trouble) {
        const uint16_t answer = MessageBox(PrinterRetryText(trouble), mfError | mfYesNoCancel);
        if (answer != cmYes && answer != cmNo) stopAsked_ = true;
        return answer == cmYes;
    });
}

PrintProgressWindow::~PrintProgressWindow() {
    // The task goes before the status line it prints through. A closed window is deleted before
    // the loop idles again, so not one more string goes out once it is closed.
    task_.cancel();
}

bool PrintProgressWindow::startJob(StepSource next, std::string_view copyTitle) {
    task_ = svc::TaskScheduler::global().start(
        [this, next = std::move(next), copyTitle = std::string(copyTitle)](svc::TaskContext& ctx) -> svc::Task {
            ::desk::PrinterStatusView& p = *status_;
            print::PrintStep step;
            bool inCopy = false;
            while (next(step)) {
                if (step.beginsCopy && !inCopy) {
                    p.printer().BeginCopy(copyTitle);
                    inCopy = true;
                }
                const bool sent = p.PrintStr(step.bytes);
                const bool givenUp = !sent && step.endsJobOnFailure;
                if (stopAsked_ && !givenUp) {
                    close();
                    co_return;
                }
                if (step.progress >= 0) {
                    ctx.setProgress(step.progress);
                    bar_->setValue(step.progress);
                }
                // A job given up keeps on the paper what was sent: its copy is closed as sent.
                if (inCopy && (step.endsCopy || givenUp)) {
                    p.printer().EndCopy();
                    inCopy = false;
                }
                if (givenUp) break;
                co_await ctx.yield();
            }
            DeleteLater(this);
        });
    return static_cast<bool>(task_);
}

void PrintProgressWindow::handleEvent(Event& e) {
    Dialog::handleEvent(e);
    // Esc stops the print as closing the window does.
    if (e.what == evCommand && e.message.command == cmCancel && !(state & sfModal)) {
        clearEvent(e);
        close();
    }
}

}  // namespace desk
