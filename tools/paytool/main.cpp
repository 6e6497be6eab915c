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
#include "tools/paytool/orderscommands.h"
#include "tools/paytool/payrollcommands.h"
#include "tools/paytool/rendercommands.h"
#include "tools/paytool/shown.h"
#include "tools/paytool/textout.h"

namespace {

void Usage(std::ostream& out) {
    out << "Использование:\n" << paytool::PayrollUsage();
    out << paytool::OrdersUsage();
    out << paytool::RenderUsage();
    out << "  paytool --help\n"
           "      эта справка\n"
           "  paytool --version\n"
           "      версия программы\n"
           "Ключ со значением пишется --ключ=значение или --ключ значение (-o ФАЙЛ или -oФАЙЛ),\n"
           "длинный ключ можно сократить до однозначного начала; ключи и имена файлов идут в\n"
           "любом порядке, -- заканчивает ключи, -o - — стандартный вывод. Текст выводится в\n"
           "кодировке локали (UTF-8, KOI8-R, CP1251, CP866), CSV — в UTF-8, если --encoding\n"
           "не говорит иного.\n"
           "Код завершения: 0 — готово, 1 — файл не открылся, не прочитан или не записан (или строку\n"
           "табеля нельзя взять), 2 — ошибка в командной строке.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help and messages in the locale's character set, as the desks give theirs.
    paytool::EncodedStream err(std::cerr, paytool::LocaleTextSet());
    if (const auto request = core::program::ReadInfoRequest(args); request != core::program::InfoRequest::None) {
        std::ostringstream text;
        Usage(text);
        paytool::EncodedStream out(std::cout, paytool::LocaleTextSet());
        return core::program::AnswerInfoRequest(request, "paytool", text.str(), out);
    }
    if (args.empty()) {
        Usage(err);
        return core::program::kExitUsage;
    }
    if (paytool::IsPayrollCommand(args[0])) return paytool::RunPayrollCommand(args, std::cout, err);
    if (paytool::IsOrdersCommand(args[0])) return paytool::RunOrdersCommand(args, std::cout, err);
    if (paytool::IsRenderCommand(args[0])) return paytool::RunRenderCommand(args, std::cout, err);
    return core::program::UsageError("paytool", "неизвестная команда " + paytool::ShownArgument(args[0]), err);
}
