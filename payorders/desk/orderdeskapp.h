// The payment-order desk: a menu bar with the clock at its right end, the desktop with one
// window per open list file, and a status line with the free-memory figure near its right end.
//
// The shell opens list files and arranges the windows; every command about one list (save, new,
// edit, delete, print, duplicate) is handled by the active list window, and stays disabled while
// none is active. Prints run as tasks of the platform's scheduler, between events. Help on F1,
// the left button alone (right and middle clicks do nothing anywhere), the indicators' refresh
// and the calendar and calculator (F9) are the shared desk's (desk/deskapplication.h).
#pragma once

#include <string>

#include "desk/deskapplication.h"

namespace orders {

class OrderListWindow;

class OrderDeskApp : public desk::DeskApplication {
public:
    explicit OrderDeskApp(term::Backend& backend);

    ui::MenuBar* initMenuBar(ui::Rect extent) override;
    ui::StatusLine* initStatusLine(ui::Rect extent) override;

    void handleEvent(ui::Event& e) override;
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
};

}  // namespace orders
