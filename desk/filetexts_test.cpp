// The words of a file's notices, byte for byte as the message boxes show them.

#include "desk/filetexts.h"

#include <gtest/gtest.h>

#include "core/cp866.h"

namespace desk {

namespace {

std::string cp(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

TEST(FileTexts, EachNoticeOfAListFileInItsWords) {
    const std::string name = cp("/дом/A.PLA");
    struct Case {
        orders::ListNotice what;
        std::string text;
    };
    const Case cases[] = {
        {orders::ListNotice::NotFound, "\x03" + cp("Заданный Вами файл ~") + name + cp("~ не найден,") + "\r\r\x03" + cp("Создать новый ?")},
        {orders::ListNotice::CannotCreate, "\x03" + cp("Не могу создать файл ~") + name + "~."},
        {orders::ListNotice::LoadError, "\x03" + cp("Ошибка загрузки файла ~") + name + "~."},
        {orders::ListNotice::WriteError, "\x03" + cp("Ошибка при записи файла ~") + name + "~."},
        {orders::ListNotice::RequisitesIgnored, "\x03" + cp("В файле ~") + name + cp("~ счета, ИНН и БИК") + "\r\x03" +
                                            cp("не к этим поручениям: их записала") + "\r\x03" +
                                            cp("старая программа. Реквизиты") + "\r\x03" + cp("нужно ввести заново.")},
        {orders::ListNotice::SaveChanges, "\x03" + cp("Вы изменяли файл ~") + name + "~\r\r\x03" + cp("Сохранить изменения ?")},
        {orders::ListNotice::ReadOnlySave, "\x03" + cp("Файл ~") + name + cp("~ открыт только для чтения.") + "\r\r\x03" +
                                       cp("Изменения остаются в памяти.")},
        {orders::ListNotice::HeldElsewhere, "\x03" + cp("Файл ~") + name + cp("~ уже открыт для записи") + "\r\x03" +
                                        cp("другой программой.") + "\r\r\x03" + cp("Открыть только для чтения ?")},
        {orders::ListNotice::PlantedRescueCopy, "\x03" + cp("Под именем копии файла ~") + name + "~\r\x03" +
                                            cp("на случай прерывания работы стоит ссылка или чужой файл;") + "\r\x03" +
                                            cp("он не будет ни записан, ни открыт.")},
        {orders::ListNotice::RescueCopyFound, "\x03" + cp("Найдена несохранённая копия файла ~") + name + "~,\r\x03" +
                                          cp("записанная при прошлом прерывании работы.") + "\r\r\x03" +
                                          cp("Открыть эту копию ?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.what));
        EXPECT_EQ(OrderFileNoticeText(orders::OrderFileNotice{c.what, name, {}, {}}), c.text);
    }
}

// The values a notice carries go into its words: the lock's holder and the rescue copy's other
// place (a file system name, shown in cp866).
TEST(FileTexts, TheHolderAndTheOtherPlaceAreNamed) {
    const core::LockHolder holder{"payorders", "1234"};
    EXPECT_EQ(LockHolderText(holder), cp("payorders, процесс 1234"));
    EXPECT_EQ(LockHolderText(core::LockHolder{}), "");
    EXPECT_EQ(LockedFileQuestion("A.PLA", holder), "\x03" + cp("Файл ~A.PLA~ уже открыт для записи") + "\r\x03" +
                                                       cp("программой payorders, процесс 1234.") + "\r\r\x03" +
                                                       cp("Открыть только для чтения ?"));
    const std::string planted = PlantedRescueCopyText("A.MIB", "/tmp/папка/A.MIB.save-ann");
    EXPECT_EQ(planted.substr(planted.find("\r\r")), "\r\r\x03" + cp("Копия будет записана в файл ~/tmp/папка/A.MIB.save-ann~."));
    EXPECT_EQ(ReadOnlyMark(), cp("(только чтение) "));
}

}  // namespace

}  // namespace desk
