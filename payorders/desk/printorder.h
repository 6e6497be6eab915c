// Printing a payment order on the bank's form while the desk stays usable.
//
// The print command asks for the print modes, opens a small progress window with the printer's
// state and a progress bar, and sends the job string by string as a task of the program's
// scheduler, between events: the desk goes on answering keys meanwhile. Closing the progress
// window (or Esc in it) ends the job where it is. The order printed is a copy taken when the
// command was given, so the list may change meanwhile. A string the printer refuses (the retry
// question answered "Нет") does not end the job; the next strings are sent in turn.
#pragma once

#include <memory>
#include <string_view>

#include "desk/print/printcommands.h"
#include "desk/print/printer.h"
#include "payorders/data/paymentorder.h"
#include "platform/services/tasks.h"
#include "platform/views/dialog.h"

namespace ui {
class ProgressBar;
}

namespace orders {

class OrderListWindow;

// The desk's print settings, kept for the whole run from the defaults.
PrintSettings& DeskPrintSettings();

// The print-mode dialog: quality, modes, copies, margins. True for "&Начать", and the settings
// changed; false for "Сброс" or Esc, the settings as they were.
bool PrintModeDialog(std::string_view title, PrintSettings& settings);

// The printer's state in a line: " Готов", "Нет бумаги" and so on, read at every drawing.
class PrinterStatusView : public ui::View {
public:
    PrinterStatusView(const ui::Rect& bounds, Printer* printer);
    void draw() override;

private:
    Printer* printer_;
};

class PrintProgressWindow : public ui::Dialog {
public:
    explicit PrintProgressWindow(std::unique_ptr<Printer> printer);
    ~PrintProgressWindow() override;

    Printer& printer() { return *printer_; }
    ui::ProgressBar* bar() const { return bar_; }
    PrinterStatusView* status() const { return status_; }
    svc::TaskHandle& task() { return task_; }
    bool printing() const { return task_.active(); }

    void handleEvent(ui::Event& e) override;
    void close() override;

private:
    std::unique_ptr<Printer> printer_;
    PrinterStatusView* status_ = nullptr;
    ui::ProgressBar* bar_ = nullptr;
    svc::TaskHandle task_;
};

// Where the printer of a print job comes from: port 0, the destination PRINTER names. Tests
// put their own.
using PrinterFactory = std::function<std::unique_ptr<Printer>()>;
void SetPrinterFactory(PrinterFactory factory);

// Prints the focused order of the window (the list is not empty). Returns the progress window
// left on the desktop, or null when nothing was started (the dialog was cancelled).
PrintProgressWindow* PrintPaymentOrder(OrderListWindow& window);

}  // namespace orders
