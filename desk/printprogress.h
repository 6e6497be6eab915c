// The small window a print runs behind, in both desks: the printer's state and a progress bar.
//
// The print itself is a task of the program's scheduler that the window runs (startJob): it
// sends the job string by string between events, so the desk goes on answering keys meanwhile.
// Closing the window (or Esc in it) ends the job where it is: the task goes with the window. The
// retry question, when the printer is not ready, is an error message box; "Сброс" or Esc in it
// asks the task to stop, for with a printer that is off every string would ask again and the
// questions would leave no moment to close the window.
//
// A string the printer refused ends the job when its step says so (the payroll desk's tables:
// the user gave up, the copy is closed with what was sent); otherwise the next strings are sent
// in turn (the payment-order desk). When the job is over the window goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/tasks.h"
#include "platform/views/dialog.h"
#include "print/printcommands.h"
#include "print/printstep.h"

namespace print {
class PrintDestination;
}
namespace ui {
class ProgressBar;
}

namespace desk {

class PrinterStatusView;

// The desk's print settings, kept for the whole run from the defaults (each desk is a program
// of its own, with its own).
print::PrintSettings& DeskPrintSettings();

// Where the desk's print jobs go: port 0, the destination PRINTER names, PDF files and CUPS
// queues with a driver rendered (render/printerport.h). Tests put their own.
using PrinterFactory = std::function<std::unique_ptr<print::PrintDestination>()>;
void SetPrinterFactory(PrinterFactory factory);
std::unique_ptr<print::PrintDestination> OpenDeskPrinter();

// Where the printer's status line and its label stand in the window, 30 × 8: the payment-order
// desk puts them at (4,2)-(26,3) under "Принтер:", the payroll desk a line lower under "Принтер".
// The progress bar is at (2,6)-(28,7) in both.
struct PrintProgressLayout {
    ui::Rect status;
    ui::Rect label;
    std::string_view labelText;  // cp866
};
PrintProgressLayout OrderPrintLayout();
PrintProgressLayout TablePrintLayout();

class PrintProgressWindow : public ui::Dialog {
public:
    // The window's status line prints on the destination (null: no printer at all).
    explicit PrintProgressWindow(std::unique_ptr<print::PrintDestination> destination,
                                 const PrintProgressLayout& layout = OrderPrintLayout());
    ~PrintProgressWindow() override;

    ui::ProgressBar* bar() const { return bar_; }
    PrinterStatusView* status() const { return status_; }
    svc::TaskHandle& task() { return task_; }
    bool printing() const { return task_.active(); }

    // The steps of a job, one after another; false when it is over.
    using StepSource = std::function<bool(print::PrintStep& step)>;
    // Starts the task that sends the steps: each copy is one copy of the destination named
    // `copyTitle` (cp866), the bar shows each step's progress. False when the task could not be
    // started; the window then stays until the user closes it.
    bool startJob(StepSource next, std::string_view copyTitle);

    void handleEvent(ui::Event& e) override;

private:
    PrinterStatusView* status_ = nullptr;
    ui::ProgressBar* bar_ = nullptr;
    svc::TaskHandle task_;
    bool stopAsked_ = false;  // the retry question was answered with "Сброс" or Esc
};

}  // namespace desk
