// paytool: the command-line companion of the desks. It reads their files and prints their
// tables and lists for a spreadsheet or a script; the one data file it writes is a database
// that takes a timesheet from a spreadsheet (import-timesheet), as the desk writes it.
//
// Exit status: 0 done; 1 a file could not be opened, read or written, the output failed, or a
// line of an imported timesheet could not be used (a message on standard error, or the
// preview); 2 a wrong command line.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/program.h"
#include "tools/paytool/orders_commands.h"
#include "tools/paytool/payroll_commands.h"
#include "tools/paytool/render_commands.h"
#include "tools/paytool/shown.h"

namespace {

void usage(std::ostream& out) {
    out << "Использование:\n" << paytool::payrollUsage();
    out << paytool::ordersUsage();
    out << paytool::renderUsage();
    out << "  paytool --help\n"
           "      эта справка\n"
           "  paytool --version\n"
           "      версия программы\n"
           "Код завершения: 0 — готово, 1 — файл не открылся, не прочитан или не записан (или строку\n"
           "табеля нельзя взять), 2 — ошибка в командной строке.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto request = program::infoRequest(args); request != program::InfoRequest::None) {
        std::ostringstream text;
        usage(text);
        return program::answerInfoRequest(request, "paytool", text.str(), std::cout);
    }
    if (args.empty()) {
        usage(std::cerr);
        return program::kExitUsage;
    }
    if (paytool::isPayrollCommand(args[0])) return paytool::runPayrollCommand(args);
    if (paytool::isOrdersCommand(args[0])) return paytool::runOrdersCommand(args);
    if (paytool::isRenderCommand(args[0])) return paytool::runRenderCommand(args);
    return program::usageError("paytool", "неизвестная команда " + paytool::ShownArgument(args[0]), std::cerr);
}
