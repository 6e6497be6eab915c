// Command numbers and help contexts of the payroll desk.
//
// The platform's own commands keep their numbers (quit 1 … no 13, tile 39, cascade 40); the
// desk's lie around them. Those of the open database and its tables (save 18, the window
// commands 182-194 and 1100-1103, the grids' 17 and 20-29) are in payroll/tables/
// tablecommands.h. The help contexts are the numbers the help file's topics are keyed by
// (help/contexts.txt lists them with their topics).
#pragma once

#include <cstdint>

#include "desk/deskcommands.h"
#include "payroll/tables/tablecommands.h"
#include "platform/views/commands.h"

namespace payroll {

enum : uint16_t {
    cmShiftF2 = 19,  // sent by Shift+F2 from the status line; no view of the desk carries it out
    cmTileWindows = ui::cmTile,
    cmCascadeWindows = ui::cmCascade,
    cmOpenBase = 180,
    cmCloseBase = 181,
    cmChDir = 1001,
    cmAbout = 1002,
    cmCalendar = 1004,
    cmCalculator = 1005,
    cmNorton = 1009,
    cmSaveDesktop = 1010,
    cmRestoreDesktop = 1011,
};

enum : uint16_t {
    hcCalculator = desk::hcCalculator,
    hcCalendar = desk::hcCalendar,
    hcSystemMenu = 7,
    hcAbout = 8,
    hcCalendarItem = 10,
    hcFilesMenu = 13,
    hcChDirItem = 15,
    hcNorton = 16,
    hcQuit = 17,
    hcWindowsMenu = 18,
    hcMoveSize = 19,
    hcZoom = 20,
    hcTile = 21,
    hcCascade = 22,
    hcNextPrev = 23,
    hcCloseWindow = 25,
    hcSaveDesktop = 29,
    hcRestoreDesktop = 30,
    hcOpenBase = 31,
    hcChDir = 37,
};

// History lists of the desk's dialogs.
inline constexpr uint16_t kOpenBaseHistory = 100;
inline constexpr uint16_t kChDirHistory = 101;

}  // namespace payroll
