// The platform's own texts, in Russian (cp866): message-box titles, the standard button
// captions, the critical-error messages and prompt, and the texts of the file and directory
// dialogs and of the command-processor start.
#pragma once

#include <array>
#include <string_view>

#include "core/cp866.h"

namespace ui::texts {

// Titles by message-box kind: warning, error, information, confirmation.
inline constexpr std::array<std::string_view, 4> kMessageTitles = {"Внимание"_cp, "Ошибка"_cp, "Информация"_cp,
                                                                   "Вопрос"_cp};

// Standard button captions, shared by the platform and the desks.
enum ButtonCaption : uint8_t { bcOK, bcCancel, bcYes, bcNo, bcAll, bcHelp, bcNew, bcDelete, bcEditor };
inline constexpr std::array<std::string_view, 9> kButtonCaptions = {
    "&Готово"_cp, "Сброс"_cp, "&Да"_cp, "&Нет"_cp, "&Все"_cp, "&Помощь"_cp, "&Новое"_cp, "&Удалить"_cp, "&Редактор"_cp};

// Critical-error messages by error code 0-15; "%c" takes the drive letter.
inline constexpr std::array<std::string_view, 16> kCriticalErrors = {
    "Защита от записи на диске %c"_cp,
    "Критическая ошибка данных на диске %c"_cp,
    "Дисковод %c: не готов"_cp,
    "Критическая ошибка данных на диске %c"_cp,
    "Ошибка данных на диске %c"_cp,
    "Критическая ошибка данных на диске %c"_cp,
    "Ошибка поиска на диске %c"_cp,
    "Неизвестный тип носителя на диске %c"_cp,
    "Сектор не найден на диске %c"_cp,
    "Нет бумаги в принтере"_cp,
    "Ошибка записи на устройстве %c"_cp,
    "Ошибка чтения на устройстве %c"_cp,
    "Ошибка аппаратуры на устройстве %c"_cp,
    "Испорчена копия FAT в памяти"_cp,
    "Ошибка доступа к устройству"_cp,
    "Вставьте диск в дисковод %c"_cp,
};
inline constexpr std::string_view kCriticalPrompt = "~Enter~ для Повтора, ~Esc~ для Сброса"_cp;

// File dialog.
inline constexpr std::string_view kFilesLabel = "&Файлы"_cp;
inline constexpr std::string_view kOpenButton = "&Открыть"_cp;
inline constexpr std::string_view kReplaceButton = "&Заменить"_cp;
inline constexpr std::string_view kClearButton = "О&чистить"_cp;
inline constexpr std::string_view kTooManyFiles = "\x03Очень много файлов."_cp;
inline constexpr std::string_view kInvalidDrive = "\x03Неверный диск или подкаталог."_cp;
inline constexpr std::string_view kInvalidFileName = "\x03Недопустимое имя файла."_cp;
inline constexpr std::string_view kDirectoryInfoFormat = " %-12s %-12s %2d %-4s %4d %2d:%02d ";
inline constexpr std::string_view kFileInfoFormat = " %-12s %-12d %2d %-4s %4d %2d:%02d ";
inline constexpr std::string_view kSubdirectory = "Подкаталог"_cp;
inline constexpr std::array<std::string_view, 12> kShortMonths = {"Янв"_cp, "Фев"_cp,  "Март"_cp, "Апр"_cp,
                                                                  "Май"_cp, "Июнь"_cp, "Июль"_cp, "Авг"_cp,
                                                                  "Сен"_cp, "Окт"_cp,  "Ноя"_cp,  "Дек"_cp};

// Change-directory dialog.
inline constexpr std::string_view kChDirTitle = "Сменить подкаталог"_cp;
inline constexpr std::string_view kChDirNameLabel = "&Имя подкаталога"_cp;
inline constexpr std::string_view kChDirTreeLabel = "&Дерево"_cp;
inline constexpr std::string_view kChDirButton = "&Сменить"_cp;
inline constexpr std::string_view kRevertButton = "&Возврат"_cp;
inline constexpr std::string_view kDrives = "Диски"_cp;
inline constexpr std::string_view kInvalidDirectory = "\x03Неверный подкаталог."_cp;

// Written to the screen before the command processor starts.
inline constexpr std::string_view kShellText = "Используйте команду EXIT для возврашения..."_cp;

}  // namespace ui::texts
