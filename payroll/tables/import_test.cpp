// The timesheet from a spreadsheet in the desk: the preview's rows, "Применить" recomputing and
// marking the database, "Отмена" and "Отменить импорт" leaving the records as they were.
#include "payroll/tables/payrolltables_test_support.h"

#include <fstream>

#include "payroll/data/computation.h"
#include "payroll/tables/importpreview.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

struct ImportTest : TablesFixture {
    // Three employees; Ivanov and Petrov with a salary and a norm, so that their results depend
    // on the timesheet.
    void SetUp() override {
        TablesFixture::SetUp();
        openDatabase({"Ivanov", "Petrov", "Sidorov"});
        for (int i = 0; i < 3; ++i) {
            EmployeeRecord& r = *file().at(i);
            r.setStoredReal(stored::rateStart, *core::Real6::from(100.0L));
            r.setStoredByte(stored::calendarDays, 20);
            r.setStoredByte(stored::timeDays, 20);
            ComputeEmployee(r);
        }
    }
    std::vector<EmployeeRecord::StoredImage> storedImages() {
        std::vector<EmployeeRecord::StoredImage> out;
        for (int i = 0; i < file().count(); ++i) out.push_back(file().at(i)->storedImage());
        return out;
    }
    std::vector<EmployeeRecord::ResultsImage> resultImages() {
        std::vector<EmployeeRecord::ResultsImage> out;
        for (int i = 0; i < file().count(); ++i) out.push_back(file().at(i)->resultsImage());
        return out;
    }
};

// Ivanov's calendar days, Petrov's hours, and a number the department does not have.
const std::string kThreeLines =
    "Табельный номер;По календарю;Отработано / Повременно / Часы\r\n"
    "1;21;\r\n"
    "2;;160\r\n"
    "9;1;1\r\n";

TEST_F(ImportTest, ThePreviewListsEveryChangeAndEveryLineThatCannotBeUsed) {
    const TimesheetImport im(file(), kThreeLines);
    std::vector<std::string> rows;
    for (const auto& r : ImportPreviewRows(im, file())) rows.push_back(core::cp866::ToUtf8(r));
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "      1 Ivanov               По календарю             20 ->     21",
                        "      2 Petrov               Повременно / Часы         0 ->    160",
                        "Нельзя взять:",
                        "Строка 4: неизвестный табельный номер 9",
                    }));
    // The dialog shows them, with what the file would do in one line.
    driver->then([this] {
        EXPECT_TRUE(backend->contains("Файл SHEET.CSV: изменений 2, сотрудников 2, нельзя взять строк: 1"))
            << backend->text();
        EXPECT_TRUE(backend->contains("Petrov               Повременно / Часы         0 ->    160")) << backend->text();
        backend->pushScript("Esc");
    });
    EXPECT_FALSE(db().importTimesheetFrom(core::cp866::FromUtf8("SHEET.CSV"), kThreeLines));
}

// A name the file keeps with Latin look-alikes ("Koлecникoвa", as the hire dialog stores it)
// reads in the preview as in the tables.
TEST_F(ImportTest, ThePreviewShowsANameAsTheTablesDo) {
    file().at(0)->setFullName(core::cp866::FromUtf8("Koлecникoвa Иpинa"));
    const TimesheetImport im(file(), kThreeLines);
    const auto rows = ImportPreviewRows(im, file());
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(core::cp866::ToUtf8(rows[0]).find("Колесникова Ирина"), std::string::npos)
        << core::cp866::ToUtf8(rows[0]);
    EXPECT_EQ(file().at(0)->fullName().str(), core::cp866::FromUtf8("Koлecникoвa Иpинa")) << "the file keeps its bytes";
    // So in a line that cannot be used.
    const TimesheetImport twice(file(), "Табельный номер;По календарю\r\n1;21\r\n1;22\r\n");
    const auto lines = ImportPreviewRows(twice, file());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(core::cp866::ToUtf8(lines[1]), "Строка 2: сотрудник Колесникова Ирина есть и в строке 3");
}

TEST_F(ImportTest, ApplyRecomputesAndMarksCancelChangesNothing) {
    open<ResultsWindow>();
    auto* sheet = open<TimesheetWindow>();  // in front
    const auto stored = storedImages();
    const auto computed = resultImages();

    answer("Из файла", "Esc");  // "Отмена"
    EXPECT_FALSE(db().importTimesheetFrom("SHEET.CSV", kThreeLines));
    EXPECT_EQ(storedImages(), stored);
    EXPECT_FALSE(file().modified);
    EXPECT_FALSE(ui::View::commandEnabled(cmUndoImport));

    answer("Из файла", "Enter");  // "Применить", the default
    EXPECT_TRUE(db().importTimesheetFrom("SHEET.CSV", kThreeLines));
    driver->runUntilIdle();
    EXPECT_EQ(file().at(0)->storedByte(stored::calendarDays), 21);
    EXPECT_EQ(core::LoadI16(file().at(1)->storedBytes() + stored::timeHours), 160);
    EXPECT_EQ(file().at(2)->storedImage(), stored[2]);
    // Both employees recomputed, Sidorov untouched.
    for (int i = 0; i < 2; ++i) {
        EmployeeRecord again = *file().at(i);
        ComputeEmployee(again);
        EXPECT_EQ(again.resultsImage(), file().at(i)->resultsImage()) << i;
    }
    EXPECT_NE(file().at(0)->resultsImage(), computed[0]);
    EXPECT_EQ(file().at(2)->resultsImage(), computed[2]);
    EXPECT_TRUE(file().modified);
    EXPECT_EQ(backend->charAt(1, 0), '*');
    EXPECT_EQ(backend->charAt(4, 0), '?');
    EXPECT_TRUE(ui::View::commandEnabled(cmUndoImport));
    // The windows show the new figures.
    EXPECT_NE(viewRow(*sheet->grid, sheet->grid->headerRows).find("│    21│"), std::string::npos)
        << viewRow(*sheet->grid, sheet->grid->headerRows);

    // One step back: the records as before the import, and no second step.
    app->putEvent(ui::Event::command(cmUndoImport));
    driver->runUntilIdle();
    EXPECT_EQ(storedImages(), stored);
    EXPECT_EQ(resultImages(), computed);
    EXPECT_FALSE(ui::View::commandEnabled(cmUndoImport));
    EXPECT_NE(viewRow(*sheet->grid, sheet->grid->headerRows).find("│    20│"), std::string::npos);
}

TEST_F(ImportTest, TheUndoEndsWithTheSaveAndWithADismissal) {
    answer("Из файла", "Enter");
    ASSERT_TRUE(db().importTimesheetFrom("SHEET.CSV", kThreeLines));
    db().saveDatabase();
    EXPECT_FALSE(file().modified);
    EXPECT_FALSE(db().canUndoImport());
    EXPECT_FALSE(ui::View::commandEnabled(cmUndoImport));

    answer("Из файла", "Enter");
    const std::string again = "Табельный номер,По календарю\r\n3,5\r\n";
    ASSERT_TRUE(db().importTimesheetFrom("SHEET.CSV", again));
    EXPECT_TRUE(db().canUndoImport());
    answer("Petrov  ?", "\"д\"");
    db().dismissEmployee(1);
    EXPECT_FALSE(db().canUndoImport());
    EXPECT_EQ(file().at(1)->storedByte(stored::calendarDays), 5);
}

// The close saves the month and clears its timesheet for the next: the values from before the
// import belong to the closed month and must not come back into the next one.
TEST_F(ImportTest, TheUndoEndsWithTheMonthsClose) {
    answer("Из файла", "Enter");
    ASSERT_TRUE(db().importTimesheetFrom("SHEET.CSV", kThreeLines));
    ASSERT_TRUE(db().canUndoImport());
    answer("закрыт", "Enter");
    ASSERT_TRUE(db().closeMonthOf(0, 2027));
    EXPECT_FALSE(db().canUndoImport());
    EXPECT_FALSE(ui::View::commandEnabled(cmUndoImport));
    const auto next = storedImages();
    app->putEvent(ui::Event::command(cmUndoImport));
    driver->runUntilIdle();
    EXPECT_EQ(storedImages(), next);
    EXPECT_EQ(file().at(0)->storedByte(stored::calendarDays), 0);
}

TEST_F(ImportTest, TheTimesheetWindowsButtonAsksForTheFile) {
    auto* sheet = open<TimesheetWindow>();
    const std::string csv = path("SHEET.CSV");
    std::ofstream(csv, std::ios::binary) << kThreeLines;
    answer("Импорт табеля", "\"" + csv + "\" Enter");
    answer("Файл SHEET.CSV: изменений 2", "Enter");  // the name without its directory
    sheet->putEvent(ui::Event::command(cmImportTimesheet));
    driver->runUntilIdle();
    EXPECT_EQ(file().at(0)->storedByte(stored::calendarDays), 21);
    EXPECT_TRUE(file().modified);
}

}  // namespace
