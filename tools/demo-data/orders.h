// The demo list of payment orders: its text source (demo/orders.txt) read into orders, and
// written as a list file through the payment-order data library.
//
// A block begins with "поручение = N" and holds the order's date, amount, optional mark, its
// purpose (one "назначение" line per line of the text) and two sections, "плательщик" and
// "получатель", with the party's requisites ("наименование" once per line of the name). Lines
// of a name or a purpose are joined with 0Dh 0Ah, as the editor's memo stores them.
#pragma once

#include <string>
#include <vector>

#include "payorders/data/paymentorder.h"
#include "tools/demo-data/source.h"

namespace demo {

struct OrderSource {
    int line = 0;
    orders::PaymentOrder order;
};

bool ParseOrders(const std::string& path, std::vector<OrderSource>& out, SourceError& error);

// Writes DIR/DEMO.PLA: a new list file, every order accepted as the desk accepts a new one (so
// the numbers must run 1, 2, 3 … as the list hands them out), one save.
bool WriteOrders(const std::vector<OrderSource>& orders, const std::string& sourcePath, const std::string& target,
                 std::string& message);

}  // namespace demo
