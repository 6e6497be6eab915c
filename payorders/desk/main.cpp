// payorders: the payment-order desk. Every list file named on the command line is opened in a
// window of its own at the start.
#include <iostream>
#include <string>
#include <vector>

#include "core/program.h"
#include "desk/settings.h"
#include "desk/startup.h"
#include "payorders/desk/orderdeskapp.h"
#include "platform/terminal/rescue.h"

namespace {

// The last line of the text promises exit codes to callers, so a change to what main returns has
// to be made here too.
constexpr const char* kUsage =
    "Использование: payorders [КЛЮЧ]... [ФАЙЛ.PLA]...\n"
    "Рабочее место платёжных поручений: каждый названный список (.PLA) открывается в своём\n"
    "окне; нет файла — будет предложено его создать.\n"
    "Ключи:\n"
    "  --latin-glyphs  показывать 17 русских букв, похожих на латинские, латинскими, как\n"
    "                  прежде (то же делает переменная окружения DESK_LATIN_GLYPHS=1)\n"
    "  --help          эта справка\n"
    "  --version       версия программы\n"
    "  --              дальше только имена файлов\n"
    "Окружение: PRINTER — куда печатать; NO_COLOR — без цвета; TERM и LANG — терминал и\n"
    "его кодировка (UTF-8, KOI8-R, CP1251, CP866).\n"
    "Настройки: ~/.config/bookkeeping-desks/desks.conf и /etc/bookkeeping-desks/desks.conf\n"
    "(принтер, режимы печати, вид букв); переменные окружения важнее их.\n"
    "Код завершения: 0 — готово, 1 — терминал не годится, 2 — ошибка в командной строке.\n";

}  // namespace

// The order matters: the settings are applied to what the command line gave, and the terminal is
// opened from the result.
int main(int argc, char** argv) {
    desk::TakeLocale();
    desk::DeskStart start = desk::ReadDeskCommandLine(
        "payorders", kUsage, std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    // A code of 0 or more means that reading the command line has already settled the run; a
    // negative one means go on.
    if (start.exitCode >= 0) return start.exitCode;
    desk::ApplyDeskSettings(desk::LoadDeskSettings("payorders", std::cerr), start);
    auto backend = desk::OpenDeskTerminal("payorders", start, std::cerr);
    if (!backend) return core::program::kExitFailure;
    {
        // The block ends the application before the backend it refers to, and the rescue handler,
        // declared last, goes first of all.
        orders::OrderDeskApp app(*backend);
        // A hang-up from here on leaves the changed lists in their rescue copies.
        term::RescueSignals rescue;
        // The result is not looked at, so a list that fails to open does not keep the remaining
        // names from being tried.
        for (const auto& name : start.names) app.openList(name);
        app.run();
    }
    return core::program::kExitOk;
}
