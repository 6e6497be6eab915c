#include "payorders/desk/printorder.h"

#include "core/cp866.h"
#include "desk/printmodedialog.h"
#include "desk/ordertexts.h"
#include "desk/printpreview.h"
#include "payorders/data/ordercheck.h"
#include "payorders/data/printjob.h"
#include "payorders/desk/commands.h"
#include "payorders/desk/orderlistwindow.h"
#include "print/destination.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"

namespace orders {

using namespace ui;

namespace {

// The print-mode dialog, then the progress window and the task that sends the job of the
// orders (copies taken now: the list may change meanwhile) string by string.
PrintProgressWindow* startPrint(OrderListWindow& window, std::vector<PaymentOrder> orders) {
    // An order the form cannot carry whole (no amount, more than its box holds, no day of an
    // order, a purpose beyond its lines) would print wrong: it is named, and nothing prints.
    if (const std::optional<NumberedFault> fault = OrdersFault(orders)) {
        messageBox(NumberedFaultText(*fault), mfError | mfOKButton);
        return nullptr;
    }
    PrintSettings& settings = DeskPrintSettings();
    // "Бланк": today's form, or the 1993 one with its short boxes; the list's own by default.
    const OrderList* list = window.list();
    PrintOption today{"&Бланк нынешний (иначе 1993 года)"_cp, list && DefaultOrderForm(*list) == OrderForm::Today};
    auto formOf = [](bool todays) { return todays ? OrderForm::Today : OrderForm::Form1993; };
    // A form without a box for a requisite of an order is refused for it, named as above; the
    // preview too, which could be printed from its viewer.
    auto refused = [&orders](OrderForm form) {
        const std::optional<NumberedFault> fault = OrdersPrintFault(orders, form);
        if (fault) messageBox(NumberedFaultText(*fault), mfError | mfOKButton);
        return fault.has_value();
    };
    // "Просмотр" shows the forms as the settings in the dialog would print them.
    auto preview = [&](const PrintSettings& shown) {
        const OrderForm form = formOf(today.shown);
        if (refused(form)) return;
        ShowPrintPreview(OrderPrintBytes(orders, shown, form), "Платежное поручение"_cp, DeskPreviewOpener());
    };
    if (!PrintModeDialog("Печать платежных поручений"_cp, settings, hcPrintMode, preview, &today)) return nullptr;
    const OrderForm form = formOf(today.value);
    if (refused(form)) return nullptr;

    Application* app = application();
    // In front of the list, which keeps the focus: the user goes on with the next order.
    auto* win = static_cast<PrintProgressWindow*>(app->validView(new PrintProgressWindow(OpenDeskPrinter())));
    if (!win) return nullptr;
    win->helpCtx = hcPrinter;
    app->desktop->insert(win);
    if (window.owner == app->desktop) app->desktop->setCurrent(&window, Group::NormalSelect);

    auto job = std::make_shared<OrderPrintJob>(std::move(orders), settings, &PrintXlat, form);
    win->startJob([job](PrintStep& step) { return job->next(step); }, "Платежное поручение"_cp);
    return win;
}

}  // namespace

PrintProgressWindow* PrintPaymentOrder(OrderListWindow& window) {
    const PaymentOrder* focused = window.focusedOrder();
    if (!focused) return nullptr;
    return startPrint(window, {*focused});
}

PrintProgressWindow* PrintMarkedOrders(OrderListWindow& window) {
    const OrderList* list = window.list();
    std::vector<PaymentOrder> marked;
    for (std::size_t i = 0; list && i < list->size(); ++i)
        if ((*list)[i].marked) marked.push_back((*list)[i]);
    if (marked.empty()) {
        messageBox("\x03В списке нет отмеченных поручений.\r\x03Отметьте их пробелом."_cp, mfInformation | mfOKButton);
        return nullptr;
    }
    return startPrint(window, std::move(marked));
}

}  // namespace orders
