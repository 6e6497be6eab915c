#include "payorders/desk/printorder.h"

#include <algorithm>

#include "core/cp866.h"
#include "render/printerport.h"
#include "desk/printerstatus.h"
#include "desk/printmodedialog.h"
#include "desk/printpreview.h"
#include "payorders/data/printjob.h"
#include "payorders/desk/orderlistwindow.h"
#include "platform/controls/progressbar.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"

namespace orders {

using namespace ui;

PrintSettings& DeskPrintSettings() {
    static PrintSettings settings;
    return settings;
}

// ---- the print ----

namespace {

PrinterFactory& printerFactory() {
    static PrinterFactory factory;
    return factory;
}

PreviewOpener& previewOpenerSlot() {
    static PreviewOpener opener;
    return opener;
}

PreviewOpener previewOpener() { return previewOpenerSlot() ? previewOpenerSlot() : PreviewOpener(OpenWithXdgOpen); }

std::unique_ptr<PrintDestination> printDestination() {
    return printerFactory() ? printerFactory()() : OpenRenderingPrinterPort(0);
}

}  // namespace

void SetPrinterFactory(PrinterFactory factory) { printerFactory() = std::move(factory); }
void SetPreviewOpener(PreviewOpener opener) { previewOpenerSlot() = std::move(opener); }

PrintProgressWindow* PrintPaymentOrder(OrderListWindow& window) {
    const PaymentOrder* focused = window.focusedOrder();
    if (!focused) return nullptr;
    // A copy: the list may change while the form is printed.
    const PaymentOrder order = *focused;
    PrintSettings& settings = DeskPrintSettings();
    // "Просмотр" shows the form as the settings in the dialog would print it.
    auto preview = [&order](const PrintSettings& shown) {
        ShowPrintPreview(OrderPrintBytes(order, shown), "Платежное поручение"_cp, previewOpener());
    };
    if (!PrintModeDialog("Печать платежных поручений"_cp, settings, preview)) return nullptr;

    Application* app = application();
    // In front of the list, which keeps the focus: the user goes on with the next order.
    auto* win = static_cast<PrintProgressWindow*>(app->validView(new PrintProgressWindow(printDestination())));
    if (!win) return nullptr;
    app->desktop->insert(win);
    if (window.owner == app->desktop) app->desktop->setCurrent(&window, Group::NormalSelect);

    auto job = std::make_shared<OrderPrintJob>(order, settings, &PrintXlat);
    const std::string reset = printcmd::Reset(), formFeed = printcmd::FormFeed();
    win->task() = svc::TaskScheduler::global().start(
        [win, job, reset, formFeed](svc::TaskContext& ctx) -> svc::Task {
            ::PrinterStatusView& p = *win->status();
            PrintStep step;
            bool inCopy = false;
            while (job->next(step)) {
                if (step.bytes == reset && !inCopy) {
                    p.printer().BeginCopy("Платежное поручение"_cp);
                    inCopy = true;
                }
                p.PrintStr(step.bytes);
                if (win->stopAsked()) {
                    win->close();
                    co_return;
                }
                if (step.progress >= 0) {
                    ctx.setProgress(step.progress);
                    win->bar()->setValue(step.progress);
                }
                if (step.bytes == formFeed && inCopy) {
                    p.printer().EndCopy();
                    inCopy = false;
                }
                co_await ctx.yield();
            }
            deleteLater(win);
        });
    return win;
}

}  // namespace orders
