// The payment-order desk: a menu bar with the clock at its right end, the desktop with one
// window per open list file, and a status line with the free-memory figure near its right end.
//
// The shell opens list files, offers the calendar and the calculator and arranges the windows;
// every command about one list (save, new, edit, delete, print, duplicate) is handled by the
// active list window, and stays disabled while none is active. Right and middle clicks do
// nothing anywhere. Prints run as tasks of the platform's scheduler, between events. F1 shows
// help and F9 the calculator.
#pragma once

#include <string>

#include "platform/views/application.h"

namespace ui {
class ClockView;
class HeapView;
}  // namespace ui

namespace orders {

class OrderListWindow;

class OrderDeskApp : public ui::Application {
public:
    explicit OrderDeskApp(term::Backend& backend);

    ui::MenuBar* initMenuBar(ui::Rect extent) override;
    ui::StatusLine* initStatusLine(ui::Rect extent) override;

    // F1 (and the "&Помощь" buttons) show help in every modal loop, as in the payroll desk.
    void getEvent(ui::Event& e) override;
    void filterEvent(ui::Event& e) override;
    void handleEvent(ui::Event& e) override;
    void idle() override;
    void outOfMemory() override;
    // Each changed list into its rescue copy beside its file.
    void rescue() override;

    // Opens a list file in a new window (the name as the file system has it); null when the
    // file could not be opened or the window was refused. A file already open in a window
    // (under whatever name) is not opened again: that window comes to the front.
    OrderListWindow* openList(const std::string& fsName);
    // The window that has the file open, or null.
    OrderListWindow* findList(const std::string& fsName) const;
    // The open dialog, then openList.
    void openFile();
    // The help window on the current help context (the desk's own topic where there is none),
    // from MIBHLP.HLP in the current directory, beside the program or on PATH.
    void showHelp();

    ui::ClockView* clock = nullptr;
    ui::HeapView* heap = nullptr;

private:
    bool helpInUse_ = false;
};

}  // namespace orders
