// The words of a file's notices, byte for byte as the message boxes show them.

#include "desk/filetexts.h"

#include <gtest/gtest.h>

#include "core/cp866.h"

namespace desk {

namespace {

// Expected words are written in UTF-8 and compared in cp866, the encoding the message boxes take.
std::string Cp866Text(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

TEST(FileTexts, EachNoticeOfAListFileInItsWords) {
    // A name with Russian letters, already in cp866, shows that each text carries it byte for
    // byte: converting it again would change those letters.
    const std::string name = Cp866Text("/дом/A.PLA");
    struct Case {
        orders::ListNotice what;
        std::string text;
    };
    // One row for each kind that OrderFileNoticeText handles. The loop sees only what is listed,
    // so a new kind needs its own row here. A doubled 0Dh in the expected texts leaves an empty
    // line before the question or the closing sentence.
    const Case cases[] = {
        {orders::ListNotice::NotFound, "\x03" + Cp866Text("Заданный Вами файл ~") + name + Cp866Text("~ не найден,") +
                                           "\r\r\x03" + Cp866Text("Создать новый ?")},
        {orders::ListNotice::CannotCreate, "\x03" + Cp866Text("Не могу создать файл ~") + name + "~."},
        {orders::ListNotice::LoadError, "\x03" + Cp866Text("Ошибка загрузки файла ~") + name + "~."},
        {orders::ListNotice::WriteError, "\x03" + Cp866Text("Ошибка при записи файла ~") + name + "~."},
        {orders::ListNotice::RequisitesIgnored,
         "\x03" + Cp866Text("В файле ~") + name + Cp866Text("~ счета, ИНН и БИК") + "\r\x03" +
             Cp866Text("не к этим поручениям: их записала") + "\r\x03" + Cp866Text("старая программа. Реквизиты") +
             "\r\x03" + Cp866Text("нужно ввести заново.")},
        {orders::ListNotice::SaveChanges,
         "\x03" + Cp866Text("Вы изменяли файл ~") + name + "~\r\r\x03" + Cp866Text("Сохранить изменения ?")},
        {orders::ListNotice::ReadOnlySave, "\x03" + Cp866Text("Файл ~") + name +
                                               Cp866Text("~ открыт только для чтения.") + "\r\r\x03" +
                                               Cp866Text("Изменения остаются в памяти.")},
        {orders::ListNotice::HeldElsewhere, "\x03" + Cp866Text("Файл ~") + name + Cp866Text("~ уже открыт для записи") +
                                                "\r\x03" + Cp866Text("другой программой.") + "\r\r\x03" +
                                                Cp866Text("Открыть только для чтения ?")},
        {orders::ListNotice::PlantedRescueCopy,
         "\x03" + Cp866Text("Под именем копии файла ~") + name + "~\r\x03" +
             Cp866Text("на случай прерывания работы стоит ссылка или чужой файл;") + "\r\x03" +
             Cp866Text("он не будет ни записан, ни открыт.")},
        {orders::ListNotice::RescueCopyFound, "\x03" + Cp866Text("Найдена несохранённая копия файла ~") + name +
                                                  "~,\r\x03" + Cp866Text("записанная при прошлом прерывании работы.") +
                                                  "\r\r\x03" + Cp866Text("Открыть эту копию ?")},
    };
    for (const Case& c : cases) {
        // Names the failing kind by its number, since the compared texts are cp866 and hard to
        // read in the test's output.
        SCOPED_TRACE(static_cast<int>(c.what));
        // The holder and the place are left empty. That is why the HeldElsewhere row expects
        // "другой программой." and the PlantedRescueCopy row ends without a sentence about where
        // the copy goes.
        EXPECT_EQ(OrderFileNoticeText(orders::OrderFileNotice{c.what, name, {}, {}}), c.text);
    }
}

// The values a notice carries go into its words: the lock's holder and the rescue copy's other
// place (a file system name, shown in cp866).
TEST(FileTexts, TheHolderAndTheOtherPlaceAreNamed) {
    const core::LockHolder holder{"payorders", "1234"};
    EXPECT_EQ(LockHolderText(holder), Cp866Text("payorders, процесс 1234"));
    // A default holder is an unknown one and must give no words at all, not a stray "процесс".
    EXPECT_EQ(LockHolderText(core::LockHolder{}), "");
    EXPECT_EQ(LockedFileQuestion("A.PLA", holder), "\x03" + Cp866Text("Файл ~A.PLA~ уже открыт для записи") + "\r\x03" +
                                                       Cp866Text("программой payorders, процесс 1234.") + "\r\r\x03" +
                                                       Cp866Text("Открыть только для чтения ?"));
    // The place is passed in UTF-8 and has a Russian folder in it, so the comparison below fails
    // if it is put into the text unconverted.
    const std::string planted = PlantedRescueCopyText("A.MIB", "/tmp/папка/A.MIB.save-ann");
    // Lines of the fixed part are parted by a single 0Dh, so the first double one is where the
    // sentence about the other place starts. If that sentence were missing, find would give npos
    // and substr would throw, which also fails the test.
    EXPECT_EQ(planted.substr(planted.find("\r\r")),
              "\r\r\x03" + Cp866Text("Копия будет записана в файл ~/tmp/папка/A.MIB.save-ann~."));
    // The comparison includes the space at the end, which keeps the mark apart from the name.
    EXPECT_EQ(ReadOnlyMark(), Cp866Text("(только чтение) "));
}

}  // namespace

}  // namespace desk
