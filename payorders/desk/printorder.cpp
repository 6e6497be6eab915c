#include "payorders/desk/printorder.h"

#include "core/cp866.h"
#include "desk/ordertexts.h"
#include "desk/printmodedialog.h"
#include "desk/printpreview.h"
#include "payorders/data/ordercheck.h"
#include "payorders/data/printjob.h"
#include "payorders/desk/commands.h"
#include "payorders/desk/orderlistwindow.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "print/destination.h"

namespace orders {

using namespace ui;

namespace {

// The print-mode dialog, then the progress window and the task that sends the job of the
// orders (copies taken now: the list may change meanwhile) string by string.
desk::PrintProgressWindow* StartPrint(OrderListWindow& window, std::vector<orders::PaymentOrder> orders) {
    // An order the form cannot carry whole (no amount, more than its box holds, no day of an
    // order, a purpose beyond its lines) would print wrong: it is named, and nothing prints.
    if (const std::optional<orders::NumberedFault> fault = orders::OrdersFault(orders)) {
        MessageBox(desk::NumberedFaultText(*fault), mfError | mfOKButton);
        return nullptr;
    }
    print::PrintSettings& settings = desk::DeskPrintSettings();
    // "Бланк": today's form, or the 1993 one with its short boxes; the list's own by default.
    const orders::OrderList* list = window.list();
    desk::PrintOption today{"&Бланк нынешний (иначе 1993 года)"_cp,
                            list && orders::DefaultOrderForm(*list) == orders::OrderForm::Today};
    auto formOf = [](bool todays) { return todays ? orders::OrderForm::Today : orders::OrderForm::Form1993; };
    // A form without a box for a requisite of an order is refused for it, named as above; the
    // preview too, which could be printed from its viewer.
    auto refused = [&orders](orders::OrderForm form) {
        const std::optional<orders::NumberedFault> fault = orders::OrdersPrintFault(orders, form);
        if (fault) MessageBox(desk::NumberedFaultText(*fault), mfError | mfOKButton);
        return fault.has_value();
    };
    // "Просмотр" shows the forms as the settings in the dialog would print them.
    auto preview = [&](const print::PrintSettings& shown) {
        const orders::OrderForm form = formOf(today.shown);
        if (refused(form)) return;
        desk::ShowPrintPreview(orders::OrderPrintBytes(orders, shown, form), "Платежное поручение"_cp,
                               desk::DeskPreviewOpener());
    };
    if (!desk::PrintModeDialog("Печать платежных поручений"_cp, settings, hcPrintMode, preview, &today)) return nullptr;
    const orders::OrderForm form = formOf(today.value);
    if (refused(form)) return nullptr;

    Application* app = CurrentApplication();
    // In front of the list, which keeps the focus: the user goes on with the next order.
    auto* win =
        static_cast<desk::PrintProgressWindow*>(app->validView(new desk::PrintProgressWindow(desk::OpenDeskPrinter())));
    if (!win) return nullptr;
    win->helpCtx = hcPrinter;
    app->desktop->insert(win);
    if (window.owner == app->desktop) app->desktop->setCurrent(&window, Group::NormalSelect);

    auto job = std::make_shared<orders::OrderPrintJob>(std::move(orders), settings, &print::PrintXlat, form);
    win->startJob([job](print::PrintStep& step) { return job->next(step); }, "Платежное поручение"_cp);
    return win;
}

}  // namespace

desk::PrintProgressWindow* PrintPaymentOrder(OrderListWindow& window) {
    const orders::PaymentOrder* focused = window.focusedOrder();
    if (!focused) return nullptr;
    return StartPrint(window, {*focused});
}

desk::PrintProgressWindow* PrintMarkedOrders(OrderListWindow& window) {
    const orders::OrderList* list = window.list();
    std::vector<orders::PaymentOrder> marked;
    for (std::size_t i = 0; list && i < list->size(); ++i)
        if ((*list)[i].marked) marked.push_back((*list)[i]);
    if (marked.empty()) {
        MessageBox("\x03В списке нет отмеченных поручений.\r\x03Отметьте их пробелом."_cp, mfInformation | mfOKButton);
        return nullptr;
    }
    return StartPrint(window, std::move(marked));
}

}  // namespace orders
