#include "payorders/desk/printorder.h"

#include <algorithm>

#include "desk/core/cp866.h"
#include "desk/print/destination.h"
#include "desk/print/printerstate.h"
#include "payorders/data/printjob.h"
#include "payorders/desk/numberline.h"
#include "payorders/desk/orderlistwindow.h"
#include "platform/controls/cluster.h"
#include "platform/controls/progressbar.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"

namespace orders {

using namespace ui;

PrintSettings& DeskPrintSettings() {
    static PrintSettings settings;
    return settings;
}

// ---- the print-mode dialog ----

namespace {

// A byte typed in digits: at most 3, no minus sign, kept modulo 256.
class ByteField : public NumberLine {
public:
    explicit ByteField(const Rect& r) : NumberLine(r, 3) {}
    std::size_t dataSize() const override { return 1; }
    void getData(void* rec) const override {
        const IntConversion c = ValInt(storedText());
        *static_cast<uint8_t*>(rec) = c.code == 0 ? static_cast<uint8_t>(c.value & 0xFF) : 0;
    }
    void setData(const void* rec) override { setIntValue(*static_cast<const uint8_t*>(rec)); }

protected:
    Filter filterChar(uint8_t& ch) override { return ch == '-' ? Filter::Refuse : NumberLine::filterChar(ch); }
};

}  // namespace

bool PrintModeDialog(std::string_view title, PrintSettings& settings) {
    Application* app = application();
    if (!app) return false;
    auto* d = new Dialog(Rect(0, 0, 45, 16), title);
    d->options |= ofCentered;
    auto* quality = new RadioButtons(Rect(2, 3, 16, 6), {"Быстрое"_cp, "Рабочее"_cp, "Отчетное"_cp});
    d->insert(quality);
    d->insert(new Label(Rect(2, 2, 11, 3), "К&ачество"_cp, quality));
    auto* modes = new CheckBoxes(Rect(19, 3, 43, 6), {"Печать рамок"_cp, "Перечеркивать ноль"_cp, "Большими буквами"_cp});
    d->insert(modes);
    d->insert(new Label(Rect(19, 2, 26, 3), "Режимы"_cp, modes));
    struct FieldDef {
        Rect line, label;
        std::string_view text;
    };
    const FieldDef fields[] = {
        {Rect(4, 8, 13, 9), Rect(3, 7, 12, 8), "▬▬ &Копий"_cp},
        {Rect(4, 11, 13, 12), Rect(3, 10, 12, 11), "▐→&Отступ"_cp},
        {Rect(17, 8, 27, 9), Rect(16, 7, 26, 8), "▐↔▌ &Длина"_cp},
        {Rect(17, 11, 27, 12), Rect(16, 10, 26, 11), "▐↕▌ &Строк"_cp},
        {Rect(31, 8, 41, 9), Rect(30, 7, 40, 8), "↓▄ С&верху"_cp},
        {Rect(31, 11, 41, 12), Rect(30, 10, 40, 11), "↑▀ С&низу"_cp},
    };
    for (const FieldDef& f : fields) {
        auto* line = new ByteField(f.line);
        d->insert(line);
        d->insert(new Label(f.label, f.text, line));
    }
    auto* start = new Button(Rect(10, 13, 22, 15), "&Начать"_cp, cmOK, bfDefault);
    d->insert(start);
    d->insert(new Button(Rect(23, 13, 35, 15), "Сброс"_cp, cmCancel, bfNormal));
    start->select();
    PrintSettings edited = settings;
    if (app->executeDialog(d, &edited) != cmOK) return false;
    settings = edited;
    return true;
}

// ---- the progress window ----

PrinterStatusView::PrinterStatusView(const Rect& bounds, Printer* printer) : View(bounds), printer_(printer) {}

void PrinterStatusView::draw() {
    const uint8_t attr = getColor(Role::StaticText);
    DrawBuffer b(size.x);
    b.moveChar(0, ' ', attr, size.x);
    if (printer_) b.moveStr(1, PrinterStateText(printer_->PrinterState()), attr);
    writeLine(0, 0, size.x, 1, b);
}

PrintProgressWindow::PrintProgressWindow(std::unique_ptr<Printer> printer)
    : Dialog(Rect(0, 0, 30, 8), "Пeчать..."_cp), printer_(std::move(printer)) {
    options |= ofCentered;
    status_ = new PrinterStatusView(Rect(4, 2, 26, 3), printer_.get());
    insert(status_);
    insert(new Label(Rect(5, 1, 14, 2), "Принтер:"_cp, status_));
    bar_ = new ProgressBar(Rect(2, 6, 28, 7));
    insert(bar_);
}

PrintProgressWindow::~PrintProgressWindow() {
    // The task goes before the printer it prints on.
    task_.cancel();
}

void PrintProgressWindow::close() {
    if (!valid(cmClose)) return;
    // Not one more string once the window is closed, even before it is gone.
    task_.cancel();
    Dialog::close();
}

void PrintProgressWindow::handleEvent(Event& e) {
    Dialog::handleEvent(e);
    // Esc stops the print as closing the window does.
    if (e.what == evCommand && e.message.command == cmCancel && !(state & sfModal)) {
        clearEvent(e);
        close();
    }
}

// ---- the print ----

namespace {

PrinterFactory& printerFactory() {
    static PrinterFactory factory;
    return factory;
}

std::unique_ptr<Printer> makePrinter() {
    if (printerFactory()) return printerFactory()();
    std::unique_ptr<PrintDestination> d = OpenPrinterPort(0);
    if (!d) d = std::make_unique<NoDestination>();
    return std::make_unique<Printer>(std::move(d));
}

}  // namespace

void SetPrinterFactory(PrinterFactory factory) { printerFactory() = std::move(factory); }

PrintProgressWindow* PrintPaymentOrder(OrderListWindow& window) {
    const PaymentOrder* focused = window.focusedOrder();
    if (!focused) return nullptr;
    // A copy: the list may change while the form is printed.
    const PaymentOrder order = *focused;
    PrintSettings& settings = DeskPrintSettings();
    if (!PrintModeDialog("Печать платежных поручений"_cp, settings)) return nullptr;

    Application* app = application();
    std::unique_ptr<Printer> printer = makePrinter();
    printer->SetQuestion([](std::string_view text) {
        return messageBox(text, mfError | mfYesNoCancel) == cmYes;
    });
    // In front of the list, which keeps the focus: the user goes on with the next order.
    auto* win = static_cast<PrintProgressWindow*>(app->validView(new PrintProgressWindow(std::move(printer))));
    if (!win) return nullptr;
    app->desktop->insert(win);
    if (window.owner == app->desktop) app->desktop->setCurrent(&window, Group::NormalSelect);

    auto job = std::make_shared<OrderPrintJob>(order, settings, &PrintXlat);
    const std::string reset = printcmd::Reset(), formFeed = printcmd::FormFeed();
    win->task() = svc::TaskScheduler::global().start(
        [win, job, reset, formFeed](svc::TaskContext& ctx) -> svc::Task {
            Printer& p = win->printer();
            PrintStep step;
            bool inCopy = false;
            while (job->next(step)) {
                if (step.bytes == reset && !inCopy) {
                    p.BeginCopy("Платежное поручение"_cp);
                    inCopy = true;
                }
                p.PrintStr(step.bytes);
                if (step.progress >= 0) {
                    ctx.setProgress(step.progress);
                    win->bar()->setValue(step.progress);
                }
                if (step.bytes == formFeed && inCopy) {
                    p.EndCopy();
                    inCopy = false;
                }
                win->status()->drawView();
                co_await ctx.yield();
            }
            deleteLater(win);
        });
    return win;
}

}  // namespace orders
