// Printing a payment order on the bank's form while the desk stays usable.
//
// The print command asks for the print modes, opens a small progress window with the printer's
// state and a progress bar, and sends the job string by string as a task of the program's
// scheduler, between events: the desk goes on answering keys meanwhile. Closing the progress
// window (or Esc in it) ends the job where it is. The order printed is a copy taken when the
// command was given, so the list may change meanwhile. A string the printer refuses (the retry
// question answered "&Нет") does not end the job; the next strings are sent in turn. "Сброс" or
// Esc in the question ends the job as closing the window does: with a printer that is off,
// every string would ask again, and the questions leave no moment to close the window.
#pragma once

#include <memory>
#include <string_view>

#include "desk/print/printcommands.h"
#include "desk/print/destination.h"
#include "payorders/data/paymentorder.h"
#include "platform/services/tasks.h"
#include "platform/views/dialog.h"

class PrinterStatusView;

namespace ui {
class ProgressBar;
}

namespace orders {

class OrderListWindow;

// The desk's print settings, kept for the whole run from the defaults.
PrintSettings& DeskPrintSettings();

class PrintProgressWindow : public ui::Dialog {
public:
    // The window's status line prints on the destination (null: no printer at all).
    explicit PrintProgressWindow(std::unique_ptr<PrintDestination> destination);
    ~PrintProgressWindow() override;

    ui::ProgressBar* bar() const { return bar_; }
    ::PrinterStatusView* status() const { return status_; }
    svc::TaskHandle& task() { return task_; }
    bool printing() const { return task_.active(); }
    // Whether the retry question was answered with "Сброс" or Esc.
    bool stopAsked() const { return stopAsked_; }

    void handleEvent(ui::Event& e) override;

private:
    ::PrinterStatusView* status_ = nullptr;
    ui::ProgressBar* bar_ = nullptr;
    svc::TaskHandle task_;
    bool stopAsked_ = false;
};

// Where a print job goes: port 0, the destination PRINTER names. Tests put their own.
using PrinterFactory = std::function<std::unique_ptr<PrintDestination>()>;
void SetPrinterFactory(PrinterFactory factory);

// Prints the focused order of the window (the list is not empty). Returns the progress window
// left on the desktop, or null when nothing was started (the dialog was cancelled).
PrintProgressWindow* PrintPaymentOrder(OrderListWindow& window);

}  // namespace orders
