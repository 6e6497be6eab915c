// Sending payment orders to the bank: "Экспорт в банк..." (Ctrl+E) of a list window writes its
// marked orders, or the focused one when none is marked, to a client-bank exchange file.
//
// A small dialog shows what goes and asks for the encoding (Windows-1251 or DOS, the last
// choice kept for the run); then the platform's file dialog asks for the file ("*.TXT"). A file
// that is there already is replaced only after a question; the list's own file is never the
// target. An order the file cannot carry as it stands refuses the whole export with a message
// naming the order and the field, and nothing is written. The list itself is not touched: its
// marks stay, and it is not changed.
#pragma once

#include <cstdint>

namespace orders {

// The exchange file's encoding (payorders/data/bankexchange.h).
enum class ExchangeEncoding : uint8_t;
class OrderListWindow;

// The encoding the dialog offers first: the one chosen last in this run.
ExchangeEncoding& DeskExportEncoding();

// The command on the window's list (not empty). Returns how many orders went out: 0 when the
// user cancelled or the export was refused or failed (the message box said why).
int ExportOrders(OrderListWindow& window);

}  // namespace orders
