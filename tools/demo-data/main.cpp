// demo-data DIR [--source DIR]: writes the demo database DIR/DEMO.MIB and the demo list of
// payment orders DIR/DEMO.PLA from the text sources department.txt and orders.txt.
// Exit 0 when both are written; 1 with a message on standard error for a bad source line or a
// failed write; 2 for a bad command line. Each file is written whole or not at all (the data
// libraries save beside the old file and rename); a run killed between the two files leaves the
// database without the list, and the next run writes both again.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "core/fileguard.h"
#include "core/program.h"
#include "tools/demo-data/department.h"
#include "tools/demo-data/orders.h"

#ifndef DEMO_SOURCE_DIR
#error "DEMO_SOURCE_DIR names the folder of the demo sources"
#endif

namespace {

constexpr const char* kUsage =
    "Использование: demo-data [--source ПАПКА] ПАПКА\n"
    "  пишет ПАПКА/DEMO.MIB и ПАПКА/DEMO.PLA из department.txt и orders.txt\n"
    "  (по умолчанию из " DEMO_SOURCE_DIR
    ")\n"
    "  --help     эта справка\n"
    "  --version  версия программы\n"
    "Код завершения: 0 — готово, 1 — ошибка в тексте демонстрации или файл не записан,\n"
    "2 — ошибка в командной строке.\n";

int Usage(const std::string& what) { return core::program::UsageError("demo-data", what, std::cerr); }

int Fail(const std::string& message) {
    std::cerr << "demo-data: " << message << '\n';
    return core::program::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto request = core::program::ReadInfoRequest({argv + 1, argv + argc});
        request != core::program::InfoRequest::None)
        return core::program::AnswerInfoRequest(request, "demo-data", kUsage, std::cout);
    // The demo's files are written new, month by month through the close: the versions in
    // between are no one's work to keep as NAME.EXT.bak.
    core::SetKeepBackupsDefault(false);
    std::string source = DEMO_SOURCE_DIR;
    std::string target;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--source" && i + 1 < argc) source = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && target.empty()) target = arg;
        else if (!arg.empty() && arg[0] == '-') return Usage("неизвестный ключ " + arg);
        else return Usage("нужна одна папка");
    }
    if (target.empty()) return Usage("нужна папка");
    const std::string departmentPath = source + "/department.txt";
    const std::string ordersPath = source + "/orders.txt";
    demo::SourceError error;
    demo::DepartmentSource department;
    if (!demo::ParseDepartment(departmentPath, department, error)) return Fail(error.text());
    std::vector<demo::OrderSource> orders;
    if (!demo::ParseOrders(ordersPath, orders, error)) return Fail(error.text());

    if (::mkdir(target.c_str(), 0777) != 0 && errno != EEXIST)
        return Fail(target + ": не могу создать папку (" + std::strerror(errno) + ")");
    // A demo is both files or none: what a failed run made is taken away again.
    const std::string mib = target + "/DEMO.MIB", pla = target + "/DEMO.PLA";
    std::string message;
    if (!demo::WriteDepartment(department, departmentPath, mib, message) ||
        !demo::WriteOrders(orders, ordersPath, pla, message)) {
        ::unlink(mib.c_str());
        ::unlink(pla.c_str());
        return Fail(message);
    }
    return core::program::kExitOk;
}
