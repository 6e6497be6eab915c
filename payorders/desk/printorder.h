// Printing payment orders on the bank's form while the desk stays usable: the focused one, or
// every marked one.
//
// The print command asks for the print modes, opens the print progress window of both desks and
// sends the job string by string as a task of the program's scheduler, between events: the desk
// goes on answering keys meanwhile. Closing the progress window (or Esc in it) ends the job
// where it is. The order printed is a copy taken when the command was given, so the list may
// change meanwhile. A string the printer refuses (the retry question answered "&Нет") does not
// end the job; the next strings are sent in turn; "Сброс" ends it as closing the window does.
#pragma once

#include "desk/printpreview.h"
#include "desk/printprogress.h"
#include "print/printcommands.h"

namespace orders {

class OrderListWindow;

// The desk's print settings and the seams of its printer and of its preview's viewer, kept with
// the progress window and the preview of both desks.
using ::desk::DeskPrintSettings;
using ::desk::PrinterFactory;
using ::desk::SetPreviewOpener;
using ::desk::SetPrinterFactory;

// Prints the focused order of the window (the list is not empty). Returns the progress window
// left on the desktop, or null when nothing was started (the dialog was cancelled).
desk::PrintProgressWindow* PrintPaymentOrder(OrderListWindow& window);
// Prints every marked order of the window in list order, each as the single print does, as
// one job behind one progress window; with none marked it says so and prints nothing.
desk::PrintProgressWindow* PrintMarkedOrders(OrderListWindow& window);

}  // namespace orders
