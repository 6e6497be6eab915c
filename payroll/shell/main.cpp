// pelvaro, the payroll desk: the command line, the start checks, the application on the
// terminal, the event loop, the desktop saved at the end, and the application destroyed (the
// terminal given back) at every end of the program.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/filepath.h"
#include "core/program.h"
#include "desk/settings.h"
#include "desk/startup.h"
#include "payroll/shell/payrolldeskapp.h"
#include "payroll/shell/start.h"
#include "platform/terminal/rescue.h"
#include "platform/views/commands.h"

namespace {

constexpr const char* kUsage =
    "Использование: pelvaro [КЛЮЧ]... [ИМЯ[.MIB] | ПАПКА/ | МАСКА]...\n"
    "Рабочее место расчёта зарплаты: базы данных сотрудников (.MIB), их карточки, табель,\n"
    "расчёт, сводки и печать.\n"
    "  ИМЯ        открыть базу (\".MIB\" добавляется к имени без точки; нет файла — будет\n"
    "             предложено его создать)\n"
    "  ПАПКА/     диалог открытия базы в этой папке (имя кончается на \"/\" или \"\\\")\n"
    "  МАСКА      с \"*\" или \"?\": диалог открытия базы с этой маской\n"
    "Ключи:\n"
    "  --latin-glyphs  показывать 17 русских букв, похожих на латинские, латинскими, как\n"
    "                  прежде (то же делает переменная окружения DESK_LATIN_GLYPHS=1)\n"
    "  --help          эта справка\n"
    "  --version       версия программы\n"
    "  --              дальше только имена\n"
    "Окружение: PRINTER — куда печатать; NO_COLOR — без цвета; TERM и LANG — терминал и\n"
    "его кодировка (UTF-8, KOI8-R, CP1251, CP866).\n"
    "Настройки: ~/.config/bookkeeping-desks/desks.conf и /etc/bookkeeping-desks/desks.conf\n"
    "(принтер, режимы печати, вид букв); переменные окружения важнее их.\n"
    "Код завершения: 0 — готово, 1 — терминал не годится, 2 — ошибка в командной строке,\n"
    "3 — файл программы не читается или мало памяти, 5 — не тот процессор.\n";

std::unique_ptr<term::Backend> theBackend;
payroll::PayrollDeskApp* theApp = nullptr;
bool exited = false;

// Runs once, whether the program ends normally or through exit().
void ExitHandler() {
    if (exited) return;
    exited = true;
    delete theApp;
    theApp = nullptr;
    theBackend.reset();
}

std::string ProgramFile(const char* argv0) {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) return std::string(buf, static_cast<std::size_t>(n));
    return argv0 ? argv0 : "";
}

bool CanAllocate(std::size_t n) {
    std::unique_ptr<char[]> p(new (std::nothrow) char[n]);
    return p != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    desk::TakeLocale();
    desk::DeskStart start = desk::ReadDeskCommandLine(
        "pelvaro", kUsage, std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    if (start.exitCode >= 0) return start.exitCode;
    desk::ApplyDeskSettings(desk::LoadDeskSettings("pelvaro", std::cerr), start);

    const std::string exe = ProgramFile(argc > 0 ? argv[0] : nullptr);
    std::string out;
    const int code = payroll::StartChecks({exe, CanAllocate}, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (code != payroll::kExitOk) return code;

    theBackend = desk::OpenDeskTerminal("pelvaro", start, std::cerr);
    if (!theBackend) return core::program::kExitFailure;
    theApp = new payroll::PayrollDeskApp(*theBackend, {core::DirectoryOf(exe)});
    std::atexit(ExitHandler);
    uint16_t ended = 0;
    {
        // A hang-up from here on leaves a changed database in its rescue copy.
        term::RescueSignals rescue;
        theApp->start(start.names);
        ended = theApp->run();
    }
    // The desktop is saved at the normal end only: the quit the user gave, not a loop that ended
    // for any other reason.
    if (ended == ui::cmQuit) theApp->saveDesktop();
    ExitHandler();
    return payroll::kExitOk;
}
