#include "core/fileguard.h"

#include <cerrno>

#include "core/cp866.h"

bool IsNotWritable(int err) { return err == EACCES || err == EPERM || err == EROFS; }

std::string_view ReadOnlyMark() { return "(только чтение) "_cp; }

std::string ReadOnlySaveText(std::string_view name) {
    std::string s("\x03Файл ~"_cp);
    s += name;
    s += "~ открыт только для чтения.\r\r\x03Изменения остаются в памяти."_cp;
    return s;
}
