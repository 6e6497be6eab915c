// What the applications of both desks do alike, above the platform's application: help on F1
// in every modal loop, never a second one over the first; only the left mouse button; the
// clock and the free-memory indicator, refreshed in the idle step; the calendar and the
// calculator, each a window with its help topic, on the commands the desk numbers them with.
// Each desk keeps its own rows, menus, status keys, commands, rescue and out-of-memory message.
#pragma once

#include <cstdint>
#include <string>

#include "platform/views/application.h"

namespace desk {
class ClockView;
}
namespace desk {
class HeapView;
}

namespace desk {}

namespace desk {

struct DeskSetup {
    // Where the help file lies beside the program; empty, that directory is not searched.
    std::string programDir;
    // The desk's command numbers of the calendar and the calculator.
    uint16_t cmCalendar = 0;
    uint16_t cmCalculator = 0;
    // The help topic shown where nothing has a context of its own.
    uint16_t hcDesk = 0;
};

class DeskApplication : public ui::Application {
public:
    DeskApplication(term::Backend& backend, DeskSetup setup);

    // F1 (and the "&Помощь" buttons): the help window, from whatever loop fetched the command;
    // while it shows, its own F1 goes on to it.
    void getEvent(ui::Event& e) override;
    // A press of any button but the left one (or of several) is nothing, on the status line as
    // anywhere.
    void filterEvent(ui::Event& e) override;
    // The calendar and the calculator; the platform's commands before them.
    void handleEvent(ui::Event& e) override;
    // The platform's idle step, then the clock and the free-memory figure.
    void idle() override;

    // The help window on the current help context (the desk's topic where there is none), from
    // MIBHLP.HLP in the current directory, beside the program, on PATH or in the package's data
    // folder (LocateHelpFile).
    void showHelp();
    bool helpInUse() const { return helpInUse_; }
    const std::string& programDir() const { return setup_.programDir; }

    desk::ClockView* clock = nullptr;
    desk::HeapView* heap = nullptr;

protected:
    // Inserts the clock and the free-memory view where the desk's rows put them: the clock
    // stays at the right end of its row, the figure at the right of the bottom row, as the
    // screen changes size. After init().
    void insertIndicators(const ui::Rect& clockBounds, const ui::Rect& heapBounds);
    // The key code of a key's name ("Alt+X", "F9"), for the menus and the status line.
    static uint16_t key(const char* name);

private:
    void openAccessory(ui::Window* w, uint16_t helpCtx);

    DeskSetup setup_;
    bool helpInUse_ = false;
};

}  // namespace desk
