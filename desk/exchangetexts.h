// The desks' words for why the bank's exchange file is not written or not read
// (payorders/data/bankexchange.h): cp866, with the message box marks. The export shows them in a
// box, paytool's exchange and check-exchange without the marks.
#pragma once

#include <string>
#include <string_view>

#include "payorders/data/bankexchange.h"

namespace desk {

// The field's name as a refusal gives it ("N° счета плательщика").
std::string_view ExchangeFieldName(orders::ExchangeField field);
// A refusal of the writer or of the reader: the order and its field, or the line and its key.
std::string ExchangeFaultText(const orders::ExchangeFault& fault);
// The same for the file `name` (cp866) written: the list file's write error when it could not
// be written.
std::string ExchangeWriteText(std::string_view name, const orders::ExchangeFault& fault);
// The same for the file `name` read: the list file's load error when it could not be read, else
// the file named before the reader's refusal.
std::string ExchangeReadText(std::string_view name, const orders::ExchangeFault& fault);

}  // namespace desk
