#include "desk/deskapplication.h"

#include <cstdlib>
#include <utility>

#include "desk/calculator.h"
#include "desk/calendar.h"
#include "desk/deskcommands.h"
#include "desk/helpcommand.h"
#include "desk/indicators.h"
#include "platform/controls/filenames.h"
#include "platform/services/helpfile.h"
#include "platform/terminal/keys.h"
#include "platform/views/commands.h"
#include "platform/views/window.h"

namespace desk {

DeskApplication::DeskApplication(term::Backend& backend, DeskSetup setup)
    : ui::Application(backend), setup_(std::move(setup)) {
    // The help file's topic and index objects, which the help window reads.
    svc::RegisterHelpFile();
}

void DeskApplication::insertIndicators(const ui::Rect& clockBounds, const ui::Rect& heapBounds) {
    clock = new desk::ClockView(clockBounds);
    clock->growMode = ui::gfGrowLoX | ui::gfGrowHiX;
    insert(clock);
    heap = new desk::HeapView(heapBounds);
    heap->growMode = ui::gfGrowAll;
    insert(heap);
}

uint16_t DeskApplication::key(const char* name) { return term::KeyCodeByName(name).value_or(0); }

void DeskApplication::getEvent(ui::Event& e) {
    ui::Application::getEvent(e);
    if (e.what == ui::evCommand && e.message.command == ui::cmHelp && !helpInUse_) {
        helpInUse_ = true;
        showHelp();
        helpInUse_ = false;
        clearEvent(e);
    }
}

void DeskApplication::filterEvent(ui::Event& e) {
    if (e.what == ui::evMouseDown && e.mouse.buttons != ui::mbLeftButton) e.what = ui::evNothing;
}

void DeskApplication::handleEvent(ui::Event& e) {
    ui::Application::handleEvent(e);
    if (e.what != ui::evCommand) return;
    const uint16_t command = e.message.command;
    // A desk without one of them leaves its number 0, which is cmValid, never a command sent.
    if (command == ui::cmValid) return;
    if (command == setup_.cmCalendar) {
        clearEvent(e);
        openAccessory(new desk::CalendarWindow(), hcCalendar);
    } else if (command == setup_.cmCalculator) {
        clearEvent(e);
        openAccessory(new desk::CalculatorWindow(), hcCalculator);
    }
}

void DeskApplication::openAccessory(ui::Window* w, uint16_t helpCtx) {
    w->helpCtx = helpCtx;
    insertWindow(w);
}

void DeskApplication::idle() {
    ui::Application::idle();
    if (clock) clock->refresh();
    if (heap) heap->refresh(statusLine);
}

void DeskApplication::showHelp() {
    uint16_t context = getHelpCtx();
    if (context == ui::hcNoContext) context = setup_.hcDesk;
    // The current directory as the file system spells it; when it cannot be told (removed under
    // the desk), the search begins beside the program.
    std::string cwd;
    ui::files::CurrentDirectoryOnDisk(cwd);
    const char* path = std::getenv("PATH");
    ShowHelpWindow(*this, context, LocateHelpFile(cwd, setup_.programDir, path ? path : ""));
}

}  // namespace desk
