#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/charset.h"
#include "core/clock.h"
#include "core/cp866.h"
#include "core/fileguard.h"
#include "core/lebytes.h"
#include "payroll/data/computation.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/monthclose.h"
#include "payroll/data/payrolldata_test_support.h"
#include "payroll/data/tableprintjob.h"
#include "tools/paytool/csv.h"
#include "tools/paytool/options.h"
#include "tools/paytool/payrollcommands.h"

namespace paytool {
namespace {

using namespace payroll;
using payroll::test::ScratchDir;

// RFC 4180 read back independently of the writer: quoted fields, doubled quotes, CR LF records.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char separator = ',') {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, wasQuoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field.push_back(c);
            }
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == separator) {
            row.push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "a bare line feed outside quotes";
            field.push_back(c);
        }
    }
    EXPECT_TRUE(field.empty() && row.empty()) << "the last record is not ended";
    return rows;
}

TEST(PaytoolCsv, QuotesWhatRfc4180Requires) {
    std::ostringstream out;
    CsvWriter w(out);
    // One field for each case: plain, a comma, quotes, a line feed, an outer blank and nothing.
    // The outer blank gets quotes too, while the empty field stays bare after its comma.
    w.record({"plain", "a,b", "say \"hi\"", "two\nlines", " padded", ""});
    w.record(std::vector<std::string>{});
    EXPECT_EQ(out.str(), "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\" padded\",\r\n\r\n");
    auto rows = ParseCsv(out.str());
    // The second row comes from the empty record, which the writer puts out as a bare CR LF.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"plain", "a,b", "say \"hi\"", "two\nlines", " padded", ""}));
}

// A small department: three employees with card and timesheet figures, and summary figures in
// January and in the first quarter.
struct Department {
    ScratchDir dir;
    std::string path = dir.path("DEPT.MIB").string();
    Department() {
        auto f = EmployeeFile::create(path);
        for (auto name : {"Бум Гуль Джек"_cp, "Ли, \"Старший\""_cp, "Шульц Фёдор"_cp}) HireByName(*f, name);
        EmployeeRecord& a = *f->at(0);
        a.setStoredByte(stored::category, 2);
        a.setStoredReal(stored::rateStart, *core::Real6::from(100.0L));
        a.setStoredReal(stored::rateNew, *core::Real6::from(120.0L));
        a.setStoredByte(stored::rateChangeDay, 4);
        a.setStoredByte(stored::fieldWork, 1);
        a.setStoredByte(stored::calendarDays, 22);
        a.setStoredByte(stored::timeDays, 11);
        EmployeeRecord& b = *f->at(1);
        b.setStoredByte(stored::tariffKind, kTariffTimeRate);
        b.setStoredByte(stored::bonusState, kBonusDismissed);
        b.setStoredReal(stored::rateStart, *core::Real6::from(1234.5L));
        b.setStoredByte(stored::rateChangeDay, 10);
        b.setStoredI16(stored::timeHours, -3);
        core::Real6::from(1500.25L)->toBytes(f->periodTable().block(0) + period::fund + 7 * 6);  // January, total
        core::Real6::from(4500.75L)->toBytes(f->periodTable().block(3) + period::fund + 7 * 6);  // first quarter
        core::Real6::from(77.0L)->toBytes(f->periodTable().block(0) + period::accruals +
                                          48 * 11);  // January total, ИТР
        f->save();
        EXPECT_TRUE(f->streamOk());
    }
};

// What a command left behind. From Table() the status is the command's return value; from Exec()
// it is the exit status, or -1 if the program did not exit by itself.
struct Outcome {
    int status;
    std::string out, err;
};

Outcome Table(const std::vector<std::string>& args, int day, int month) {
    core::LocalDateTime at;
    at.year = 2026;
    at.month = month;
    at.day = day;
    core::ScopedClock clock(core::FixedClock(at));
    std::ostringstream out, err;
    int status = RunPayrollCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// A line feed at the end adds no empty line: "a\nb\n" gives two lines, so the counts below are of
// printed lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(PaytoolTable, ResultsAsTheDeskPrintsThem) {
    Department d;
    Outcome r = Table({"table", d.path, "results"}, 15, 5);
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1u + 6 + 3 + 1);
    EXPECT_EQ(lines[0], "Результаты");
    EXPECT_TRUE(lines[1].starts_with("┌────────────────────╥───────────┬───┬────────┬"));
    EXPECT_TRUE(lines[2].starts_with("│                    ║ Табельный │Кат│  Оклад │Числ│Раб│Неявки│Остаток│"))
        << lines[2];
    EXPECT_TRUE(
        lines[3].starts_with("│Фамилия Имя Отчество║   номер   │   │        │    │   ├───┬──┤       ├────────┬"))
        << lines[3];
    // 100 × 4 + 120 × 6, share 22 / 11, the salary kind in "По врем.".
    EXPECT_TRUE(lines[7].starts_with("│Бум Гуль Джек       ║          1│  2│ 1120,00│ 2,0│  0│")) << lines[7];
    EXPECT_TRUE(lines[8].starts_with("│Ли, \"Старший\"       ║          2│  0│12345,00│ 0,0│")) << lines[8];
    EXPECT_TRUE(lines[10].starts_with("└────────────────────╨───────────┴───┴"));
    // The whole width, past the printer's 255 columns: the last column ("Остаток") and the
    // corners that close it.
    auto columns = [](const std::string& utf8) { return core::cp866::FromUtf8(utf8).size(); };
    const std::size_t width = columns(lines[1]);
    EXPECT_GT(width, 255u);
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(columns(lines[i]), width) << i;
    EXPECT_TRUE(lines[1].ends_with("┐"));
    EXPECT_TRUE(lines[2].ends_with("Остаток│")) << lines[2];
    EXPECT_TRUE(lines[10].ends_with("┘"));
}

TEST(PaytoolTable, CardAndTimesheetColumns) {
    Department d;
    Outcome info = Table({"table", d.path, "info"}, 15, 5);
    ASSERT_EQ(info.status, 0);
    auto lines = Lines(info.out);
    EXPECT_EQ(lines[0], "Информация сотрудников");
    // Type, bonus state and the two flags of a new employee's defaults, and the edited ones.
    EXPECT_NE(lines[5].find("│ Оклад│  100,00│  120,00│  4│ Есть │"), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find("│Поврем│ 1234,50│    0,00│ 10│Уволен│"), std::string::npos) << lines[6];
    EXPECT_NE(lines[5].find("│ Да │ Нет│"), std::string::npos);

    Outcome sheet = Table({"table", d.path, "timesheet"}, 15, 5);
    ASSERT_EQ(sheet.status, 0);
    lines = Lines(sheet.out);
    // The same build as the results: the title, six lines of heading, three employees and the
    // border.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_TRUE(lines[7].starts_with("│Бум Гуль Джек       ║          0│    22│ 11│     0│")) << lines[7];
    EXPECT_TRUE(lines[8].starts_with("│Ли, \"Старший\"       ║          0│     0│  0│    -3│")) << lines[8];
}

TEST(PaytoolTable, SummariesShowThePeriodsUpToToday) {
    Department d;
    EXPECT_EQ(Lines(Table({"table", d.path, "fund"}, 1, 1).out).size(), 1u + 4 + 1);  // no month complete
    Outcome r = Table({"table", d.path, "fund"}, 31, 3);
    ASSERT_EQ(r.status, 0);
    auto lines = Lines(r.out);
    // On its last day March already counts as complete, so there are three months and the first
    // quarter, between a title with four lines of heading and the border.
    ASSERT_EQ(lines.size(), 1u + 4 + 4 + 1);
    EXPECT_EQ(lines[0], "Фонд заработной платы");
    EXPECT_TRUE(lines[5].starts_with("│Январь              ║")) << lines[5];
    EXPECT_TRUE(lines[5].ends_with(" 1500,25│")) << lines[5];
    // The quarter label is one character longer than the pane's 20 and is cut.
    EXPECT_TRUE(lines[8].starts_with("│<<<<<<1 КВАРТАЛ>>>>>║")) << lines[8];
    EXPECT_TRUE(lines[8].ends_with(" 4500,75│"));

    Outcome acc = Table({"table", d.path, "accruals"}, 31, 3);
    lines = Lines(acc.out);
    // Four periods of twelve rows each.
    ASSERT_EQ(lines.size(), 1u + 4 + 48 + 1);
    EXPECT_TRUE(lines[5].starts_with("│ ┌Повременно        ║"));
    // Index 16 is one title line, four of heading and then row 11 of January, where Department put
    // the 77.
    EXPECT_TRUE(lines[16].starts_with("│Январь.........Итого║   77,00│")) << lines[16];
}

TEST(PaytoolTable, CsvHasOneColumnPerLeafAndEveryDigit) {
    Department d;
    Outcome r = Table({"table", d.path, "results", "--csv"}, 15, 5);
    ASSERT_EQ(r.status, 0) << r.err;
    auto rows = ParseCsv(r.out);
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(rows[0].size(), 31u);
    EXPECT_EQ(rows[0][0], "Фамилия Имя Отчество");
    EXPECT_EQ(rows[0][1], "Табельный номер");
    EXPECT_EQ(rows[0][7], "Неявки / Л");
    EXPECT_EQ(rows[0][18], "Начисления / СоцСтрах / Сумма");
    EXPECT_EQ(rows[0][22], "Начисления / Всего  начисленно");
    EXPECT_EQ(rows[0][8], "Остаток на начало");  // the two "Остаток" told apart
    EXPECT_EQ(rows[0][30], "Остаток на конец");
    for (const auto& row : rows) EXPECT_EQ(row.size(), 31u);
    EXPECT_EQ(rows[2][0], "Ли, \"Старший\"");  // quoted and read back whole
    EXPECT_EQ(rows[2][3], "12345,00");         // not cut to the cell's 8 columns
    EXPECT_EQ(rows[1][3], "1120,00");
    EXPECT_EQ(rows[1][4], "2,0");

    Outcome sick = Table({"table", d.path, "sickleave", "--csv"}, 31, 1);
    rows = ParseCsv(sick.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Строка", "По месяцам", "Производственные  травмы / Дни",
                                                 "Производственные  травмы / Сумма", "За счет СоцСтраха / Дни",
                                                 "За счет СоцСтраха / Сумма", "По берем. и родам / Дни",
                                                 "По берем. и родам / Сумма"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"месяц", "Январь", "0", "0,00", "0", "0,00", "0", "0,00"}));
}

TEST(PaytoolTable, CsvKeepsTheNamesAsStored) {
    // Names that differ only in their outer blanks are two employees of the department (a
    // file may hold them from before the hire refused such a name); the export must not make
    // them one.
    Department d;
    {
        auto f = EmployeeFile::open(d.path);
        ASSERT_EQ(f->status(), core::IoStatus::Ok);
        ASSERT_EQ(HireByName(*f, "  Ким  "_cp).outcome, HireResult::Hired);
        auto e = std::make_unique<EmployeeRecord>();
        e->setFullName("Ким"_cp);
        ASSERT_TRUE(f->insert(std::move(e)));
        f->save();
        ASSERT_TRUE(f->streamOk());
    }
    Outcome r = Table({"table", d.path, "info", "--csv"}, 15, 5);
    ASSERT_EQ(r.status, 0) << r.err;
    auto rows = ParseCsv(r.out);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4][0], " Ким ");
    EXPECT_EQ(rows[5][0], "Ким");
    EXPECT_EQ(rows[4][1], "4");
    EXPECT_EQ(rows[5][1], "5");

    Outcome acc = Table({"table", d.path, "accruals", "--csv"}, 31, 1);
    rows = ParseCsv(acc.out);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[1][1], " ┌Повременно");  // the label as the list shows it
    EXPECT_EQ(rows[1][0], "месяц");
    EXPECT_EQ(rows[12][1], "Январь.........Итого");
    EXPECT_EQ(rows[12][0], "итого месяца");
}

// The twelve digits the cells round from, not the cell's two decimals, nor the shortest text
// that reads back (which for 8254.334999993443 is "8254,335", the far side of the tyiyn); the
// text keeps the cell's form.
TEST(PaytoolTable, CsvNumbersWithTheDigitsTheCellsRoundFrom) {
    Department d;
    const uint8_t boundary[6] = {0x8E, 0x3D, 0x0A, 0x57, 0xF9, 0x00};
    {
        auto f = EmployeeFile::open(d.path);
        ASSERT_EQ(f->status(), core::IoStatus::Ok);
        f->at(2)->setStoredReal(stored::rateStart, *core::Real6::from(1234.5678L));
        f->at(2)->setStoredReal(stored::rateNew, *core::Real6::from(0.1L));
        f->at(1)->setStoredReal(stored::rateNew, core::Real6::fromBytes(boundary));
        f->save();
        ASSERT_TRUE(f->streamOk());
    }
    Outcome csv = Table({"table", d.path, "info", "--csv"}, 15, 5);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = ParseCsv(csv.out);
    ASSERT_EQ(rows.size(), 4u);
    const auto& row = rows[3];
    EXPECT_NE(std::find(row.begin(), row.end(), "1234,5678"), row.end()) << csv.out;
    EXPECT_NE(std::find(row.begin(), row.end(), "0,10"), row.end());  // not 0,1000000000000227
    EXPECT_NE(std::find(rows[1].begin(), rows[1].end(), "100,00"), rows[1].end());
    EXPECT_NE(std::find(rows[2].begin(), rows[2].end(), "8254,33499999"), rows[2].end()) << csv.out;
    EXPECT_EQ(csv.out.find("8254,335"), std::string::npos);
    Outcome text = Table({"table", d.path, "info"}, 15, 5);
    EXPECT_NE(text.out.find("│ 1234,57│"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("│ 8254,33│"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("1234,5678"), std::string::npos);
}

// The second employee's rate made 123 456,789, so that the results' "Оклад" is 1 234 567,89:
// too wide for the cell's 8 columns.
void GiveAWideSalary(const Department& d) {
    auto f = EmployeeFile::open(d.path);
    ASSERT_EQ(f->status(), core::IoStatus::Ok);
    f->at(1)->setStoredReal(stored::rateStart, *core::Real6::from(123456.789L));
    ASSERT_TRUE(ComputeEmployee(*f->at(1)));
    f->save();
    ASSERT_TRUE(f->streamOk());
}

// --shown: the figures as the cells show them, a salary too wide for its cell as whole som; the
// separator a Russian-locale spreadsheet takes; a summary's quarter rows told from its months.
TEST(PaytoolTable, CsvShownWithTheSemicolonAndTheRowKinds) {
    Department d;
    GiveAWideSalary(d);
    Outcome full = Table({"table", d.path, "results", "--csv", "--separator", ";"}, 15, 5);
    ASSERT_EQ(full.status, 0) << full.err;
    auto rows = ParseCsv(full.out, ';');
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(rows[0][3], "Оклад");
    EXPECT_EQ(rows[2][3], "1234567,89");
    EXPECT_EQ(rows[2][0], "Ли, \"Старший\"");
    EXPECT_NE(full.out.find("\"Ли, \"\"Старший\"\"\";"), std::string::npos) << "quoted for its quotes alone";

    Outcome shown = Table({"table", d.path, "results", "--csv", "--separator=;", "--shown"}, 15, 5);
    ASSERT_EQ(shown.status, 0) << shown.err;
    rows = ParseCsv(shown.out, ';');
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2][3], "1234568");  // as the 8 columns of the cell show it
    EXPECT_EQ(rows[1][3], "1120,00");
    EXPECT_EQ(rows[1][4], "2,0");

    Outcome fund = Table({"table", d.path, "fund", "--csv"}, 15, 5);
    rows = ParseCsv(fund.out);
    std::vector<std::string> kinds;
    for (const auto& r : rows) kinds.push_back(r[0] + " " + r[1]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"Строка По месяцам", "месяц Январь", "месяц Февраль", "месяц Март",
                                               "квартал <<<<<<1 КВАРТАЛ>>>>>>", "месяц Апрель"}));

    EXPECT_EQ(Table({"table", d.path, "fund", "--csv", "--separator", ":"}, 15, 5).status, 2);
}

// The results with a salary of 1 234 567,89, too wide for the 8 columns of "Оклад": whole som
// in the text table, every digit in the CSV.
TEST(PaytoolTable, ASalaryTooWideForItsCellShowsWholeSom) {
    Department d;
    GiveAWideSalary(d);
    Outcome text = Table({"table", d.path, "results"}, 15, 5);
    ASSERT_EQ(text.status, 0) << text.err;
    const auto lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 1u + 6 + 3 + 1);
    EXPECT_TRUE(lines[8].starts_with("│Ли, \"Старший\"       ║          2│  0│ 1234568│ 0,0│")) << lines[8];
    EXPECT_EQ(core::cp866::FromUtf8(lines[8]).size(), core::cp866::FromUtf8(lines[7]).size());
    Outcome csv = Table({"table", d.path, "results", "--csv"}, 15, 5);
    EXPECT_EQ(ParseCsv(csv.out)[2][3], "1234567,89");
}

// The desk stores a name with the Cyrillic look-alikes turned Latin ("Aбдыкaдыpoв"): by
// default the output shows the word in Cyrillic, with --as-stored as the file holds it. A
// Latin word stays Latin; --bom puts the byte-order mark first.
TEST(PaytoolTable, LookAlikeNamesCyrillicByDefaultAndAsStoredOnRequest) {
    Department d;
    {
        auto f = EmployeeFile::open(d.path);
        ASSERT_EQ(f->status(), core::IoStatus::Ok);
        ASSERT_EQ(HireByName(*f, "Абдыкадыров Smith"_cp).outcome, HireResult::Hired);
        EXPECT_EQ(f->at(3)->fullName().str(), "Aбдыкaдыpoв Smith"_cp);  // as the desk keeps it
        f->save();
        ASSERT_TRUE(f->streamOk());
    }
    for (const char* kind : {"info", "results"}) {
        const Outcome text = Table({"table", d.path, kind}, 15, 5);
        EXPECT_NE(text.out.find("│Абдыкадыров Smith   ║"), std::string::npos) << text.out;
        EXPECT_EQ(Table({"table", d.path, kind, "--cyrillic"}, 15, 5).out, text.out);
        const Outcome stored = Table({"table", d.path, kind, "--as-stored"}, 15, 5);
        EXPECT_NE(stored.out.find("│Aбдыкaдыpoв Smith   ║"), std::string::npos) << stored.out;
        EXPECT_EQ(stored.out.find("Абдыкадыров"), std::string::npos);

        EXPECT_EQ(ParseCsv(Table({"table", d.path, kind, "--csv"}, 15, 5).out).back()[0], "Абдыкадыров Smith");
        EXPECT_EQ(ParseCsv(Table({"table", d.path, kind, "--csv", "--as-stored"}, 15, 5).out).back()[0],
                  "Aбдыкaдыpoв Smith");
    }
    const Outcome bom = Table({"table", d.path, "info", "--csv", "--bom"}, 15, 5);
    ASSERT_TRUE(bom.out.starts_with("\xEF\xBB\xBF")) << bom.out.substr(0, 8);
    EXPECT_EQ(bom.out.substr(3), Table({"table", d.path, "info", "--csv"}, 15, 5).out);
    EXPECT_FALSE(Table({"table", d.path, "info"}, 15, 5).out.starts_with("\xEF\xBB\xBF"));
    // The file is only read.
    auto f = EmployeeFile::open(d.path, EmployeeFile::Access::ReadOnly);
    EXPECT_EQ(f->at(3)->fullName().str(), "Aбдыкaдыpoв Smith"_cp);
}

// A name in the file that holds a terminal's command reaches the output as pictures.
TEST(PaytoolTable, ControlBytesOfNamesComeOutAsTheirGlyphs) {
    Department d;
    {
        auto f = EmployeeFile::open(d.path);
        ASSERT_EQ(f->status(), core::IoStatus::Ok);
        // As a damaged or hostile file may hold it: the desk itself packs controls into blanks.
        f->at(2)->setFullName("Юн\x1b]0;x\x07\x7f"_cp);
        f->save();
        ASSERT_TRUE(f->streamOk());
    }
    auto controls = [](const std::string& s) {
        std::size_t n = 0;
        for (unsigned char c : s) n += (c < 0x20 && c != '\r' && c != '\n') || c == 0x7F;
        return n;
    };
    for (const char* kind : {"info", "results"}) {
        Outcome text = Table({"table", d.path, kind}, 15, 5);
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(controls(text.out), 0u) << kind;
        EXPECT_NE(text.out.find("Юн←]0;x•⌂"), std::string::npos) << text.out;
        Outcome csv = Table({"table", d.path, kind, "--csv"}, 15, 5);
        ASSERT_EQ(csv.status, 0) << csv.err;
        EXPECT_EQ(controls(csv.out), 0u) << kind;
        EXPECT_EQ(ParseCsv(csv.out).back()[0], "Юн←]0;x•⌂") << kind;
    }
    Outcome missing = Table({"table", d.dir.path("\x1b[2J.MIB").string(), "info"}, 15, 5);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(controls(missing.err), 0u);
    EXPECT_NE(missing.err.find("←[2J.MIB"), std::string::npos) << missing.err;
    // A name that would turn the rest of the line around shows the control as its code.
    // NOLINTNEXTLINE(misc-misleading-bidirectional): the name plants the override on purpose
    Outcome reversed = Table({"table", d.dir.path("OTCHET\u202EBIM.TXT").string(), "info"}, 15, 5);
    EXPECT_EQ(reversed.status, 1);
    // NOLINTNEXTLINE(misc-misleading-bidirectional): and the message must not carry it
    EXPECT_EQ(reversed.err.find("\u202E"), std::string::npos) << reversed.err;
    EXPECT_NE(reversed.err.find("OTCHET[U+202E]BIM.TXT"), std::string::npos) << reversed.err;
}

TEST(PaytoolTable, WrongCommandLinesAndFiles) {
    Department d;
    // Status 2 means that the command line was not understood, 1 that the database could not be
    // opened. Only the second kind is checked for the desk's message.
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"table"}, 2},
        {{"table", d.path}, 2},
        {{"table", d.path, "payslips"}, 2},
        {{"table", d.path, "info", "extra"}, 2},
        {{"table", d.path, "info", "--xml"}, 2},
        {{"table", d.dir.path("NONE.MIB").string(), "info"}, 1},
        {{"table", d.dir.dir().string(), "info"}, 1},
    };
    for (const auto& c : cases) {
        Outcome r = Table(c.args, 15, 5);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_TRUE(r.out.empty());
        if (c.status == 1) {
            EXPECT_NE(r.err.find("Ошибка открытия базы данных."), std::string::npos) << r.err;
        }
    }
    // Three bytes are no database. The command has to refuse the file and leave it at its three
    // bytes, not start a new database in its place.
    test::WriteAll(d.dir.path("BAD.MIB"), {'n', 'o', 't'});
    Outcome bad = Table({"table", d.dir.path("BAD.MIB").string(), "info"}, 15, 5);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(test::ReadAll(d.dir.path("BAD.MIB")).size(), 3u);
}

TEST(PaytoolPrintTable, TheDesksJobToAFileOrTheStandardOutput) {
    Department d;
    auto file = EmployeeFile::open(d.path, EmployeeFile::Access::ReadOnly);
    print::PrintSettings twoCopies;
    twoCopies.copies = 2;
    const std::string timesheet = payroll::TablePrintBytes(TableView(TableKind::Timesheet, *file, 0), twoCopies);
    ASSERT_TRUE(timesheet.starts_with("\x1B\x40"));

    const std::string out = d.dir.path("JOB.PRN").string();
    Outcome toFile = Table({"print-table", d.path, "timesheet", "--copies", "2", "-o", out}, 15, 5);
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_TRUE(toFile.out.empty());
    auto written = test::ReadAll(out);
    EXPECT_EQ(std::string(written.begin(), written.end()), timesheet);

    // The summaries show the periods up to the day, as the desk's windows do: May 15th shows
    // four months and a quarter.
    Outcome fund = Table({"print-table", d.path, "fund"}, 15, 5);
    ASSERT_EQ(fund.status, 0) << fund.err;
    EXPECT_EQ(fund.out, payroll::TablePrintBytes(TableView(TableKind::PayrollFund, *file, 5), print::PrintSettings{}));
    EXPECT_NE(fund.out.find("Фонд заработной платы\r\n"_cp), std::string::npos);

    EXPECT_EQ(Table({"print-table", d.path, "results", "--copies", "0"}, 15, 5).out, "");

    // --title-once: the job that prints the header rows at the table's head only.
    TableView results(TableKind::Results, *file, 0);
    payroll::TablePrintJob once(results, print::PrintSettings{}, nullptr, false);
    EXPECT_EQ(Table({"print-table", d.path, "results", "--title-once"}, 15, 5).out, payroll::JobBytes(once));
}

TEST(PaytoolPrintTable, WrongCommandLinesAndFiles) {
    Department d;
    const auto database = test::ReadAll(d.path);
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"print-table", d.path}, 2},
        {{"print-table", d.path, "payslips"}, 2},
        {{"payslips", d.path, "--personnel", "x"}, 2},
        {{"payslips", d.path, "-o", "a", "--pdf", "b"}, 2},
        {{"payslips", d.path, "--pdf"}, 2},
        {{"payslips", d.path, "-o", d.path}, 2},  // never over its own database
        {{"statement", d.path, "--personnel", "1"}, 2},
        {{"statement", d.dir.path("NONE.MIB").string()}, 1},
        {{"print-table", d.path, "info", "--copies", "256"}, 2},
        {{"print-table", d.path, "info", "--copies", "-1"}, 2},
        {{"print-table", d.path, "info", "--copies"}, 2},
        {{"print-table", d.path, "info", "--csv"}, 2},
        {{"print-table", d.path, "info", "-o", d.path}, 2},  // never over its own database
        {{"print-table", d.dir.path("NONE.MIB").string(), "info"}, 1},
        {{"print-table", d.path, "info", "-o", d.dir.dir().string()}, 1},
        {{"print-table", d.path, "info", "-o", d.dir.path("NO/SUCH/DIR").string()}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        Outcome r = Table(c.args, 15, 5);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(test::ReadAll(d.path), database);
}

// ---- import-timesheet ----

std::string Text(const std::string& path) {
    auto b = test::ReadAll(path);
    return {b.begin(), b.end()};
}
void WriteText(const std::string& path, const std::string& text) {
    test::WriteAll(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(PaytoolImportTimesheet, PreviewThenWritesUnderTheLock) {
    Department d;
    const std::string csv = d.dir.path("SHEET.csv").string();
    // Semicolons and a decimal comma, as a spreadsheet with a Russian locale saves; the first
    // two employees by name (their timesheet numbers are blank), the third line unknown.
    WriteText(csv,
              "Табельный номер;Фамилия Имя Отчество;По календарю;Отработано / Повременно / Часы\r\n"
              "0;Бум Гуль Джек;23;\r\n"
              ";\"Ли, \"\"Старший\"\"\";;\"8,0\"\r\n"
              "77;;1;1\r\n");
    const auto before = test::ReadAll(d.path);
    const std::string preview =
        "Изменения: 2\n"
        "  строка 2  таб. № 1  Бум Гуль Джек  По календарю: 22 -> 23\n"
        "  строка 3  таб. № 2  Ли, \"Старший\"  Отработано / Повременно / Часы: -3 -> 8\n"
        "Строки, которые нельзя взять: 1\n"
        "  строка 4: неизвестный табельный номер 77\n";
    Outcome dry = Table({"import-timesheet", d.path, csv, "--dry-run"}, 15, 5);
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(dry.out, preview);
    EXPECT_EQ(test::ReadAll(d.path), before);

    {
        // Another desk has the database open for writing: nothing is written, a preview is
        // still given.
        auto holder = EmployeeFile::open(d.path);
        ASSERT_FALSE(holder->readOnly());
        Outcome held = Table({"import-timesheet", d.path, csv}, 15, 5);
        EXPECT_EQ(held.status, 1);
        EXPECT_NE(held.err.find("другом рабочем месте"), std::string::npos) << held.err;
        EXPECT_EQ(test::ReadAll(d.path), before);
        EXPECT_EQ(Table({"import-timesheet", d.path, csv, "--dry-run"}, 15, 5).out, preview);
    }

    {
        // A desk ended by a hang-up left its unsaved changes beside the file: a save would drop
        // them, so nothing is written until a desk has offered them.
        auto desk = EmployeeFile::open(d.path);
        desk->modified = true;
        desk->saveRescueCopy();
        desk.reset();
        ASSERT_TRUE(std::filesystem::exists(d.path + ".save"));
        Outcome rescued = Table({"import-timesheet", d.path, csv}, 15, 5);
        EXPECT_EQ(rescued.status, 1);
        EXPECT_NE(rescued.err.find("несохранённая копия"), std::string::npos) << rescued.err;
        EXPECT_EQ(test::ReadAll(d.path), before);
        EXPECT_TRUE(std::filesystem::exists(d.path + ".save"));
        std::filesystem::remove(d.path + ".save");
    }

    Outcome written = Table({"import-timesheet", d.path, csv}, 15, 5);
    EXPECT_EQ(written.status, 1);  // line 4 could not be used; the others are written
    EXPECT_EQ(written.out, preview + "Записано: изменений 2, сотрудников 2.\n");
    auto f = EmployeeFile::open(d.path, EmployeeFile::Access::ReadOnly);
    ASSERT_EQ(f->status(), core::IoStatus::Ok);
    EXPECT_EQ(f->at(0)->storedByte(stored::calendarDays), 23);
    EXPECT_EQ(core::LoadI16(f->at(1)->storedBytes() + stored::timeHours), 8);
    EXPECT_EQ(f->at(2)->storedImage(),
              EmployeeFile::open(d.path, EmployeeFile::Access::ReadOnly)->at(2)->storedImage());

    Outcome wrong = Table({"import-timesheet", d.path}, 15, 5);
    EXPECT_EQ(wrong.status, 2);
    Outcome noCsv = Table({"import-timesheet", d.path, d.dir.path("NONE.csv").string()}, 15, 5);
    EXPECT_EQ(noCsv.status, 1);
    EXPECT_NE(noCsv.err.find("не открылся"), std::string::npos);
}

// gnumeric's command-line converter, when it is installed.
std::string FindSsconvert() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string p = (dir.empty() ? std::string(".") : dir) + "/ssconvert";
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// An exported timesheet goes through a spreadsheet's own format and back, and comes in as it
// went out; one cell changed in between changes that cell and that employee's results alone.
TEST(PaytoolImportTimesheet, RoundTripThroughASpreadsheet) {
    const std::string ssconvert = FindSsconvert();
    if (ssconvert.empty())
        GTEST_SKIP() << "ssconvert not found: install the Debian package gnumeric (tools/install-deps.sh test)";
    Department d;
    const auto before = test::ReadAll(d.path);
    const std::string sheet = d.dir.path("sheet.csv").string(), book = d.dir.path("sheet.xlsx").string(),
                      back = d.dir.path("back.csv").string();
    Outcome exported = Table({"table", d.path, "timesheet", "--csv"}, 15, 5);
    ASSERT_EQ(exported.status, 0);
    WriteText(sheet, exported.out);
    // Its settings go to a home of its own, the numbers in a fixed locale.
    const std::string env = "HOME=" + d.dir.dir().string() + " LC_ALL=C.UTF-8 ";
    for (const auto& [from, to] : {std::pair{sheet, book}, std::pair{book, back}}) {
        const std::string cmd = env + ssconvert + " '" + from + "' '" + to + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // The converter writes its own form (every text quoted, LF line ends): not the same bytes,
    // the same table.
    auto crlf = [](const std::string& lf) {
        std::string out;
        for (char c : lf) {
            if (c == '\n' && (out.empty() || out.back() != '\r')) out.push_back('\r');
            out.push_back(c);
        }
        return out;
    };
    EXPECT_EQ(ParseCsv(crlf(Text(back))), ParseCsv(exported.out));

    Outcome same = Table({"import-timesheet", d.path, back}, 15, 5);
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_EQ(same.out, "Изменения: 0\nИзменений нет: файл не записан.\n");
    EXPECT_EQ(test::ReadAll(d.path), before);

    // "По календарю" of the first employee, 22, becomes 33.
    std::string edited = Text(back);
    const std::string row = "\n\"Бум Гуль Джек\",0,22,";
    const std::size_t at = edited.find(row);
    ASSERT_NE(at, std::string::npos) << edited;
    edited.replace(at, row.size(), "\n\"Бум Гуль Джек\",0,33,");
    WriteText(back, edited);
    const auto sheetBefore = ParseCsv(exported.out);
    const auto resultsBefore = ParseCsv(Table({"table", d.path, "results", "--csv"}, 15, 5).out);
    Outcome changed = Table({"import-timesheet", d.path, back}, 15, 5);
    EXPECT_EQ(changed.status, 0) << changed.out;
    const auto sheetAfter = ParseCsv(Table({"table", d.path, "timesheet", "--csv"}, 15, 5).out);
    const auto resultsAfter = ParseCsv(Table({"table", d.path, "results", "--csv"}, 15, 5).out);
    ASSERT_EQ(sheetAfter.size(), sheetBefore.size());
    ASSERT_EQ(resultsAfter.size(), resultsBefore.size());
    std::vector<std::pair<std::size_t, std::size_t>> sheetCells, resultCells;
    for (std::size_t r = 0; r < sheetBefore.size(); ++r)
        for (std::size_t c = 0; c < sheetBefore[r].size(); ++c)
            if (sheetAfter[r][c] != sheetBefore[r][c]) sheetCells.emplace_back(r, c);
    for (std::size_t r = 0; r < resultsBefore.size(); ++r)
        for (std::size_t c = 0; c < resultsBefore[r].size(); ++c)
            if (resultsAfter[r][c] != resultsBefore[r][c]) resultCells.emplace_back(r, c);
    EXPECT_EQ(sheetCells, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}}));
    EXPECT_EQ(sheetAfter[1][2], "33");
    ASSERT_FALSE(resultCells.empty());
    for (const auto& [r, c] : resultCells) EXPECT_EQ(r, 1u) << "column " << resultsBefore[0][c];
}

// The option table read through getopt_long: each form a Debian user types, and each fault named.
TEST(PaytoolOptions, EveryFormOfAnOptionAndEveryFaultNamed) {
    static constexpr OptionSpec kOptions[] = {{"copies", 0, true}, {"output", 'o', true}, {"pdf"}, {"marked"}};
    struct Case {
        std::vector<std::string> args;
        std::string read;  // "name=value;..." then "|" and the operands, or the message
    };
    const Case cases[] = {
        {{"x", "F", "--copies=2"}, "copies=2;|F;"},
        {{"x", "--copies", "2", "F"}, "copies=2;|F;"},
        {{"x", "--cop=3", "F"}, "copies=3;|F;"},  // an unambiguous prefix
        {{"x", "F", "-o", "-"}, "output=-;|F;"},
        {{"x", "-oout.prn", "F", "G"}, "output=out.prn;|F;G;"},
        {{"x", "--output=out.prn", "--pdf", "F"}, "output=out.prn;pdf=;|F;"},
        {{"x", "F", "--", "-G", "--pdf"}, "|F;-G;--pdf;"},
        {{"x", "-", "F"}, "|-;F;"},
        {{"x", "F", "--frobnicate"}, "неизвестный ключ --frobnicate"},
        {{"x", "F", "--frob=1"}, "неизвестный ключ --frob"},
        {{"x", "F", "-z"}, "неизвестный ключ -z"},
        {{"x", "F", "--copies"}, "после --copies нужно значение"},
        {{"x", "F", "-o"}, "после -o нужно значение"},
        {{"x", "F", "--pdf=yes"}, "ключ --pdf не принимает значения"},
    };
    for (const Case& c : cases) {
        ParsedLine line;
        std::string read = ReadCommandLine(c.args, kOptions, line);
        if (read.empty()) {
            for (const auto& g : line.given) read += std::string(g.name) + "=" + g.value + ";";
            read += "|";
            for (const auto& o : line.operands) read += o + ";";
        }
        EXPECT_EQ(read, c.read) << c.args.back();
    }
    // A second line is read afresh, whatever the first left behind.
    ParsedLine again;
    EXPECT_EQ(ReadCommandLine({"x", "A"}, kOptions, again), "");
    EXPECT_EQ(again.operands, std::vector<std::string>{"A"});
    EXPECT_EQ(ExtraOperand({"A", "B"}, 1), "лишний аргумент B");
    EXPECT_EQ(ExtraOperand({"A"}, 1), "");
}

// The commands through the table: "--copies=2" and "-o -" give the job the file would get; "--"
// lets a file name begin with "-"; each wrong line ends with 2 and a message naming its word.
TEST(PaytoolOptions, TheCommandsReadTheirLinesThroughTheTable) {
    Department d;
    auto file = EmployeeFile::open(d.path, EmployeeFile::Access::ReadOnly);
    print::PrintSettings twoCopies;
    twoCopies.copies = 2;
    const std::string job = payroll::TablePrintBytes(TableView(TableKind::Results, *file, 0), twoCopies);
    Outcome toOut = Table({"print-table", d.path, "results", "--copies=2", "-o", "-"}, 15, 5);
    ASSERT_EQ(toOut.status, 0) << toOut.err;
    EXPECT_EQ(toOut.out, job);

    // The month's documents the same way, "--pdf -" a PDF on the standard output.
    const std::string slips = d.dir.path("SLIPS.PRN").string();
    ASSERT_EQ(Table({"payslips", d.path, "--personnel", "2", "-o", slips}, 15, 5).status, 0);
    Outcome slipsOut = Table({"payslips", "--personnel=2", d.path, "-o", "-"}, 15, 5);
    ASSERT_EQ(slipsOut.status, 0) << slipsOut.err;
    const auto slipsFile = test::ReadAll(slips);
    EXPECT_EQ(slipsOut.out, std::string(slipsFile.begin(), slipsFile.end()));
    Outcome statementPdf = Table({"statement", d.path, "--pdf", "-"}, 15, 5);
    ASSERT_EQ(statementPdf.status, 0) << statementPdf.err;
    EXPECT_TRUE(statementPdf.out.starts_with("%PDF-"));
    EXPECT_EQ(Table({"statement", d.path, "--split", "x"}, 15, 5).status, 2) << "the slips' option alone";

    const std::string dashed = d.dir.path("-dash.MIB").string();
    std::filesystem::copy_file(d.path, dashed);
    Outcome byDash = Table({"table", "--csv", "--", dashed, "info"}, 15, 5);
    EXPECT_EQ(byDash.status, 0) << byDash.err;

    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"table", d.path, "info", "extra"}, "лишний аргумент extra"},
        {{"table", d.path, "info", "--csv=1"}, "ключ --csv не принимает значения"},
        {{"table", d.path, "info", "--xml"}, "неизвестный ключ --xml"},
        {{"table", d.path, "info", "--encoding", "latin1"}, "--encoding"},
        {{"table", d.path, "info", "--csv", "--bom", "--encoding=koi8-r"}, "--bom"},
        {{"print-table", d.path, "info", "spare", "-o", "-"}, "лишний аргумент spare"},
        {{"print-table", d.path, "info", "--copies=256"}, "число копий"},
        {{"print-table", d.path, "info", "--copies"}, "после --copies нужно значение"},
        {{"print-table", d.path, "info", "-q"}, "неизвестный ключ -q"},
        {{"payslips", d.path, "other.MIB"}, "лишний аргумент other.MIB"},
        {{"payslips", d.path, "--personnel"}, "после --personnel нужно значение"},
        {{"close-month", d.path, "--month=May"}, "после --month нужно число"},
        {{"close-month", d.path, "second.MIB"}, "лишний аргумент second.MIB"},
        {{"close-month", d.path, "--again=1"}, "ключ --again не принимает значения"},
        {{"import-timesheet", d.path, "sheet.csv", "more.csv"}, "лишний аргумент more.csv"},
        {{"import-timesheet", d.path, "sheet.csv", "--wet"}, "неизвестный ключ --wet"},
    };
    for (const Case& c : cases) {
        Outcome r = Table(c.args, 15, 5);
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.named << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.named;
    }
}

// The installed program: exit statuses and where its messages go; `environment` is put before it
// ("LC_ALL=C.UTF-8").
Outcome Exec(const std::string& args, const std::string& environment = "") {
    std::string cmd = environment + " " + std::string(PAYTOOL_BINARY) + " " + args + " 2>/tmp/paytool-test-err-" +
                      std::to_string(getpid());
    Outcome r{};
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    auto errPath = "/tmp/paytool-test-err-" + std::to_string(getpid());
    auto e = test::ReadAll(errPath);
    r.err.assign(e.begin(), e.end());
    std::filesystem::remove(errPath);
    return r;
}

// Text in the locale's set as the desks show theirs (a locale named but not installed is taken
// by its name, as the desks take it), a CSV in UTF-8 unless --encoding says otherwise.
TEST(PaytoolProgram, TextInTheLocalesSetAndCsvInUtf8) {
    Department d;
    using core::charset::Kind;
    struct Case {
        std::string locale, args;
        Kind set;
        std::string utf8;  // the start of the output
    };
    const Case cases[] = {
        {"ru_RU.KOI8-R", "words 1", Kind::Koi8r, "Один сом\n"},
        {"ru_RU.CP1251", "words 1", Kind::Cp1251, "Один сом\n"},
        {"ru_RU.CP866", "words 1", Kind::Cp866, "Один сом\n"},
        {"C.UTF-8", "words 1", Kind::Utf8, "Один сом\n"},
        {"ru_RU.KOI8-R", "table " + d.path + " timesheet", Kind::Koi8r, "Табель\n"},
        {"ru_RU.KOI8-R", "--help", Kind::Koi8r, "Использование:\n"},
        {"ru_RU.KOI8-R", "table " + d.path + " timesheet --csv", Kind::Utf8, "Фамилия Имя Отчество,"},
        {"C.UTF-8", "table " + d.path + " timesheet --csv --encoding cp1251", Kind::Cp1251, "Фамилия Имя Отчество,"},
    };
    for (const Case& c : cases) {
        Outcome r = Exec(c.args, "LC_ALL=" + c.locale);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        const std::string want = core::charset::FromUtf8(c.utf8, c.set);
        EXPECT_EQ(r.out.substr(0, want.size()), want) << c.locale << " " << c.args;
    }
    Outcome wrong = Exec("frobnicate", "LC_ALL=ru_RU.KOI8-R");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find(core::charset::FromUtf8("неизвестная команда", Kind::Koi8r)), std::string::npos);
}

TEST(PaytoolProgram, ExitStatuses) {
    Department d;
    Outcome help = Exec("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("paytool table"), std::string::npos);
    EXPECT_NE(help.out.find("paytool print-table"), std::string::npos);
    // Both no command and an unknown one count as a wrong command line.
    EXPECT_EQ(Exec("").status, 2);
    EXPECT_EQ(Exec("frobnicate").status, 2);
    Outcome missing = Exec("table /nonexistent/X.MIB info");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Ошибка открытия базы данных."), std::string::npos);
    Outcome ok = Exec("table " + d.path + " timesheet");
    EXPECT_EQ(ok.status, 0);
    // The text table ends its lines with a bare line feed, unlike the print job and the CSV, which
    // use CR LF.
    EXPECT_TRUE(ok.out.starts_with("Табель\n"));
}

TEST(PaytoolCloseMonth, TheDesksCloseByteForByte) {
    Department a;
    ScratchDir other;
    const std::string b = other.path("DEPT.MIB").string();
    std::filesystem::copy_file(a.path, b);
    Outcome r = Table({"close-month", a.path, "--month", "2", "--year", "2026"}, 10, 5);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Февраль 2026 закрыт. Прежняя база: " + a.dir.path("DEPT.2026-02.MIB").string() + "\n" +
                         "Без категории 1-7, только в \"Итого\": Ли, \"Старший\"\n"
                         "Без категории 1-7, только в \"Итого\": Шульц Фёдор\n");
    {
        auto f = EmployeeFile::open(b);
        ASSERT_EQ(CloseMonthOf(*f, 1, 2026, false).outcome, CloseResult::Closed);
    }
    EXPECT_EQ(payroll::test::ReadAll(a.path), payroll::test::ReadAll(b));
    EXPECT_EQ(payroll::test::ReadAll(a.dir.path("DEPT.2026-02.MIB")),
              payroll::test::ReadAll(other.path("DEPT.2026-02.MIB")));

    // The month of today by default; a closed one only with --again.
    EXPECT_EQ(Table({"close-month", a.path}, 10, 5).status, 0);
    EXPECT_TRUE(std::filesystem::exists(a.dir.path("DEPT.2026-05.MIB")));
    const auto closed = payroll::test::ReadAll(a.path);
    Outcome twice = Table({"close-month", a.path}, 10, 5);
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("--again"), std::string::npos) << twice.err;
    EXPECT_EQ(payroll::test::ReadAll(a.path), closed);
    EXPECT_EQ(Table({"close-month", a.path, "--again"}, 10, 5).status, 0);
    EXPECT_EQ(Table({"close-month", a.path, "--year", "2027"}, 10, 5).status, 1) << "the file keeps 2026";
}

TEST(PaytoolCloseMonth, NeitherUnderAnotherDesksLockNorOverARescueCopy) {
    Department d;
    const auto before = payroll::test::ReadAll(d.path);
    {
        auto desk = EmployeeFile::open(d.path);
        ASSERT_FALSE(desk->heldElsewhere());
        Outcome r = Table({"close-month", d.path}, 10, 5);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("другом рабочем месте"), std::string::npos) << r.err;
        // The holder named in UTF-8, as the rest of the line.
        EXPECT_NE(r.err.find(", процесс " + std::to_string(::getpid()) + ")"), std::string::npos) << r.err;
    }
    // A rescue copy newer than the file: the changes it holds would look older than the close.
    std::filesystem::copy_file(d.path, core::RescueCopyPath(d.path));
    // Both stamps set outright, the copy's five seconds later (a faked clock shifts both alike).
    const struct timespec fileTime[2] = {{1700000000, 0}, {1700000000, 0}};
    const struct timespec copyTime[2] = {{1700000005, 0}, {1700000005, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, d.path.c_str(), fileTime, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, core::RescueCopyPath(d.path).c_str(), copyTime, 0), 0);
    Outcome r = Table({"close-month", d.path}, 10, 5);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(".save"), std::string::npos) << r.err;
    EXPECT_EQ(payroll::test::ReadAll(d.path), before);
    EXPECT_FALSE(std::filesystem::exists(d.dir.path("DEPT.2026-05.MIB")));

    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"close-month"},
                                               {"close-month", d.path, "--month", "13"},
                                               {"close-month", d.path, "--month"},
                                               {"close-month", d.path, "--year", "x"},
                                               {"close-month", d.path, "--what"}})
        EXPECT_EQ(Table(wrong, 10, 5).status, 2) << wrong.back();
}

TEST(PaytoolCloseMonth, TheDecemberCopyShowsSixteenPeriodsOnTheFourthOfJanuary) {
    Department d;
    ASSERT_EQ(Table({"close-month", d.path, "--month", "12", "--year", "2026"}, 31, 12).status, 0);
    core::LocalDateTime at;
    at.year = 2027;
    at.month = 1;
    at.day = 4;
    core::ScopedClock clock(core::FixedClock(at));
    std::ostringstream out, err;
    ASSERT_EQ(RunPayrollCommand({"table", d.dir.path("DEPT.2026-12.MIB").string(), "fund"}, out, err), 0) << err.str();
    EXPECT_EQ(Lines(out.str()).size(), 1u + 4 + 16 + 1);
    std::ostringstream now;
    ASSERT_EQ(RunPayrollCommand({"table", d.path, "fund"}, now, err), 0);
    EXPECT_EQ(Lines(now.str()).size(), 1u + 4 + 1) << "2027 has no month closed yet";
}

}  // namespace
}  // namespace paytool
