// The desks' words for the rules a payment order breaks (payorders/data/ordercheck.h): cp866,
// with the message box marks (03h centres a line, 0Dh ends one, "~" highlights the field's
// name). The editor, the date field, the print and the export show them in a box; paytool and
// the exchange file's messages show the same words.
#pragma once

#include <string>
#include <string_view>

#include "payorders/data/orderfault.h"

namespace desk {

// The field's name as the messages give it ("ИНН плательщика").
std::string_view OrderFieldName(orders::OrderField field);
// The message of a fault of one order: what is wrong, naming the field.
std::string OrderFaultText(const orders::OrderFault& fault);
// The same for an order of several, named by its number first ("Поручение N° 4:").
std::string NumberedFaultText(const orders::NumberedFault& fault);

}  // namespace desk
