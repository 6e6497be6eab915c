// Command numbers of the payment-order desk. The menus, the status line, the buttons of a list
// window and the list window itself meet on these; the platform's own (quit 1 … tile 39,
// cascade 40) keep theirs.
#pragma once

#include <cstdint>

namespace orders {

enum : uint16_t {
    cmSaveFile = 18,
    cmNewOrder = 26,
    cmDeleteOrder = 27,
    cmEditOrder = 28,
    cmPrintOrder = 140,
    cmDuplicateOrder = 141,
    cmExportOrders = 142,
    // Find an order, print the marked ones.
    cmFindOrder = 145,
    cmPrintMarked = 146,
    cmOpenFile = 800,
    cmCalendar = 1004,
    cmCalculator = 1006,
    // Broadcast by the amount field of the order editor whenever a key changed the amount; the
    // info pointer is the field.
    cmAmountChanged = 4000,
};

// History lists of the file names typed into the open dialog and the export's file dialog.
inline constexpr uint16_t kOpenHistory = 100;
inline constexpr uint16_t kExportHistory = 101;

// Help contexts of the desk's own dialogs (the help source has their topics).
inline constexpr uint16_t hcOrderExport = 207;

}  // namespace orders
