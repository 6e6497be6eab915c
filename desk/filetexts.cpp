/*
 * Turns what happened to a file into the cp866 text of a message box. OrderFileNoticeText chooses
 * the function by the kind of the notice and hands it the name, with the lock's holder or the
 * rescue copy's other place where the text has room for them. The functions keep no state, and
 * those that name a file put it between two fixed pieces with orders::WithName. Names are expected
 * in cp866 already; only the other place comes as file system bytes and is converted here.
 */
#include "desk/filetexts.h"

#include "core/cp866.h"

namespace desk {

// The space at the end belongs to the mark: it separates it from the file's name that follows.
std::string_view ReadOnlyMark() { return "(только чтение) "_cp; }

std::string ReadOnlySaveText(std::string_view name) {
    return orders::WithName("\x03Файл ~"_cp, name,
                            "~ открыт только для чтения.\r\r\x03Изменения остаются в памяти."_cp);
}

// An unknown holder gives an empty string, so a caller that builds a sentence around the result
// has to ask known() first, as LockedFileQuestion does.
std::string LockHolderText(const core::LockHolder& holder) {
    if (!holder.known()) return {};
    return holder.program + ", процесс "_cp.data() + holder.pid;
}

std::string LockedFileQuestion(std::string_view name, const core::LockHolder& holder) {
    std::string s = orders::WithName("\x03Файл ~"_cp, name, "~ уже открыт для записи\r\x03"_cp);
    // Either branch ends the sentence with a full stop, so the closing question fits both. Holder
    // "payorders" with pid "1234" gives "программой payorders, процесс 1234."
    if (holder.known()) {
        s += "программой "_cp;
        s += LockHolderText(holder);
        s += '.';
    } else {
        s += "другой программой."_cp;
    }
    s += "\r\r\x03Открыть только для чтения ?"_cp;
    return s;
}

std::string PlantedRescueCopyText(std::string_view name, std::string_view place) {
    std::string s = orders::WithName(
        "\x03Под именем копии файла ~"_cp, name,
        "~\r\x03на случай прерывания работы стоит ссылка или чужой файл;\r\x03он не будет ни записан, ни открыт."_cp);
    // Without a place the three lines above already make a complete message, so nothing is added.
    // FromUtf8 is applied to `place` alone, because `name` is in cp866.
    if (!place.empty())
        s += orders::WithName("\r\r\x03Копия будет записана в файл ~"_cp, core::cp866::FromUtf8(place), "~."_cp);
    return s;
}

std::string RescueCopyQuestion(std::string_view name) {
    return orders::WithName("\x03Найдена несохранённая копия файла ~"_cp, name,
                            "~,\r\x03записанная при прошлом прерывании работы.\r\r\x03Открыть эту копию ?"_cp);
}

std::string NotFoundQuestionText(std::string_view name) {
    return orders::WithName("\x03Заданный Вами файл ~"_cp, name, "~ не найден,\r\r\x03Создать новый ?"_cp);
}
std::string CannotCreateText(std::string_view name) {
    return orders::WithName("\x03Не могу создать файл ~"_cp, name, "~."_cp);
}
std::string LoadErrorText(std::string_view name) {
    return orders::WithName("\x03Ошибка загрузки файла ~"_cp, name, "~."_cp);
}
std::string WriteErrorText(std::string_view name) {
    return orders::WithName("\x03Ошибка при записи файла ~"_cp, name, "~."_cp);
}
std::string RequisitesIgnoredText(std::string_view name) {
    return orders::WithName("\x03В файле ~"_cp, name,
                            "~ счета, ИНН и БИК\r\x03не к этим поручениям: их записала\r\x03старая программа. "
                            "Реквизиты\r\x03нужно ввести заново."_cp);
}
std::string SaveChangesQuestionText(std::string_view name) {
    return orders::WithName("\x03Вы изменяли файл ~"_cp, name, "~\r\r\x03Сохранить изменения ?"_cp);
}

std::string OrderFileNoticeText(const orders::OrderFileNotice& n) {
    // There is no default branch, so a compiler that warns about unhandled enumerators will point
    // here when a kind of notice is added.
    switch (n.what) {
        case orders::ListNotice::NotFound: return NotFoundQuestionText(n.name);
        case orders::ListNotice::CannotCreate: return CannotCreateText(n.name);
        case orders::ListNotice::LoadError: return LoadErrorText(n.name);
        case orders::ListNotice::WriteError: return WriteErrorText(n.name);
        case orders::ListNotice::RequisitesIgnored: return RequisitesIgnoredText(n.name);
        case orders::ListNotice::SaveChanges: return SaveChangesQuestionText(n.name);
        case orders::ListNotice::ReadOnlySave: return ReadOnlySaveText(n.name);
        case orders::ListNotice::HeldElsewhere: return LockedFileQuestion(n.name, n.holder);
        case orders::ListNotice::PlantedRescueCopy: return PlantedRescueCopyText(n.name, n.place);
        case orders::ListNotice::RescueCopyFound: return RescueCopyQuestion(n.name);
    }
    // Reached only by a value outside the cases above; the load error is the general answer then.
    return LoadErrorText(n.name);
}

}  // namespace desk
