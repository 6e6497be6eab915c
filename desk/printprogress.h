// The small window a print runs behind, in both desks: the printer's state and a progress bar.
//
// The print itself is a task of the program's scheduler that the desk starts and hands to the
// window (task()); it sends the job string by string between events, so the desk goes on
// answering keys meanwhile. Closing the window (or Esc in it) ends the job where it is: the task
// goes with the window. The retry question, when the printer is not ready, is an error message
// box; "Сброс" or Esc in it asks the task to stop (stopAsked), for with a printer that is off
// every string would ask again and the questions would leave no moment to close the window.
#pragma once

#include <memory>

#include "platform/services/tasks.h"
#include "platform/views/dialog.h"

class PrintDestination;
class PrinterStatusView;

namespace ui {
class ProgressBar;
}

class PrintProgressWindow : public ui::Dialog {
public:
    // The window's status line prints on the destination (null: no printer at all).
    explicit PrintProgressWindow(std::unique_ptr<PrintDestination> destination);
    ~PrintProgressWindow() override;

    ui::ProgressBar* bar() const { return bar_; }
    PrinterStatusView* status() const { return status_; }
    svc::TaskHandle& task() { return task_; }
    bool printing() const { return task_.active(); }
    // Whether the retry question was answered with "Сброс" or Esc.
    bool stopAsked() const { return stopAsked_; }

    void handleEvent(ui::Event& e) override;

private:
    PrinterStatusView* status_ = nullptr;
    ui::ProgressBar* bar_ = nullptr;
    svc::TaskHandle task_;
    bool stopAsked_ = false;
};
