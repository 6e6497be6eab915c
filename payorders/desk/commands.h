// Command numbers of the payment-order desk. The menus, the status line, the buttons of a list
// window and the list window itself meet on these; the platform's own (quit 1 … tile 39,
// cascade 40) keep theirs.
#pragma once

#include <cstdint>

#include "desk/deskcommands.h"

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
    // The order editor's "Реквизиты..." button: the second page of the order.
    cmOrderRequisites = 4001,
};

// Help contexts: the numbers the topics of the help file (shared with the payroll desk, whose
// calendar, calculator and print topics serve here too) are keyed by; help/contexts.txt lists
// them.
enum : uint16_t {
    hcCalculator = desk::hcCalculator,
    hcCalendar = desk::hcCalendar,
    hcPrintMode = 120,
    hcPrinter = 121,
    hcOrdersDesk = 200,  // also where nothing has a context of its own
    hcOrdersOpen = 201,
    hcOrderList = 202,
    hcOrderEditor = 203,
    hcOrderDate = 204,
    hcOrderExport = 207,
    hcOrderSearch = 208,
};

// History lists of the file names typed into the open dialog and the export's file dialog.
inline constexpr uint16_t kOpenHistory = 100;
inline constexpr uint16_t kExportHistory = 101;

}  // namespace orders
