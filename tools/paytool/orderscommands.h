// paytool's commands for payment-order list files:
//   orders FILE.PLA [--csv] [--cyrillic|--as-stored] [--bom]
//                                                the orders in list order, UTF-8 text or CSV
//   print-order FILE.PLA N [--copies K] [--pdf] -o OUT
//                                                the print job of the N-th order, as the printer
//                                                receives it (cp866), with the default settings;
//                                                with --pdf rendered as a PDF, a page a copy;
//               --number NUM instead of N        of the orders numbered NUM (their own №)
//               --marked instead of N            of every marked order, in list order
//   words AMOUNT                                 the amount in words, as the editor shows it
//   exchange FILE.PLA [--marked] [--encoding windows|dos] -o OUT
//                                                the bank's exchange file of the orders (all, or
//                                                the marked ones), as the desk's export writes it
//   check-exchange FILE                          the orders of an exchange file, or its fault
// Exit status 0; 1 with the desk's message for a file that cannot be read or is no list file;
// 2 for a wrong command line.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace paytool {

bool IsOrdersCommand(std::string_view name);
// args[0] is the command name.
int RunOrdersCommand(const std::vector<std::string>& args);
int RunOrdersCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage lines of the commands, UTF-8.
const std::string& OrdersUsage();

}  // namespace paytool
