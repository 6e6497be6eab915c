#include "payroll/data/paydocuments.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/cp866.h"
#include "payroll/data/payrolldata_test_support.h"
#include "payroll/data/tableprintjob.h"

namespace payroll {
namespace {

using test::ScratchDir;

std::string U(std::string_view cp) { return core::cp866::ToUtf8(cp); }

// A small department: a plain month, a name of 50 characters with a debt carried over, and a
// third with an opening balance and every deduction.
struct Department {
    ScratchDir dir;
    std::unique_ptr<EmployeeFile> file;
    DocumentHead head;

    Department() {
        file = EmployeeFile::create(dir.path("ЦЕХ1.MIB").string());
        add("Иванов Иван Иванович"_cp, [](EmployeeRecord& r) {
            r.setResultByte(results::resCategory, 3);
            set(r, results::payTime, 1000);
            set(r, results::payDistrict, 130);
            set(r, results::sickPay, 200.5L);
            r.setResultByte(results::sickDays, 5);
            set(r, results::totalAccrued, 1330.5L);
            set(r, results::dedIncomeTax, 100);
            set(r, results::totalDeducted, 100);
            set(r, results::balanceEnd, 1230.5L);
        });
        add(std::string(50, '\x8F'), [](EmployeeRecord& r) {  // 50 × "П"
            set(r, results::balanceStart, -500);
            set(r, results::payTime, 300);
            set(r, results::totalAccrued, 300);
            set(r, results::balanceEnd, -200);
        });
        add("Петров Петр"_cp, [](EmployeeRecord& r) {
            set(r, results::balanceStart, 10.25L);
            set(r, results::payPiece, 99.99L);
            set(r, results::totalAccrued, 99.99L);
            set(r, results::dedFirstHalf, 50);
            set(r, results::totalDeducted, 50);
            set(r, results::balanceEnd, 60.24L);
        });
        head = DocumentHeadOf(*file, core::LocalDateTime{2027, 1, 4});
    }
    template <class F>
    void add(std::string_view name, F fill) {
        auto r = std::make_unique<EmployeeRecord>();
        r->setFullName(name);
        file->insert(std::move(r));
        fill(*file->at(file->count() - 1));
    }
    static void set(EmployeeRecord& r, std::size_t off, long double v) { r.setResultReal(off, *core::Real6::from(v)); }
};

bool Has(const std::vector<std::string>& lines, std::string_view cpText) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(cpText) != std::string::npos; });
}
std::string LineWith(const std::vector<std::string>& lines, std::string_view cpText) {
    for (const auto& l : lines)
        if (l.find(cpText) != std::string::npos) return U(l);
    return {};
}

TEST(PaySlip, ShowsTheLinesThatAreNotZeroAndTheTotals) {
    Department d;
    EXPECT_EQ(d.head.department, "ЦЕХ1"_cp);
    const auto slip = PaySlipLines(*d.file->at(0), d.head);
    for (const auto& l : slip) EXPECT_EQ(l.size(), static_cast<std::size_t>(kSlipWidth)) << U(l);
    EXPECT_EQ(U(slip.front()).substr(0, 3), "┌");
    EXPECT_EQ(U(slip.back()).substr(0, 3), "└");
    EXPECT_NE(LineWith(slip, "Расчетный листок"_cp).find("Январь 2027 г."), std::string::npos);
    EXPECT_TRUE(Has(slip, "Подразделение: ЦЕХ1"_cp));
    EXPECT_TRUE(Has(slip, "Иванов Иван Иванович"_cp));
    EXPECT_NE(LineWith(slip, "Табельный номер:"_cp).find("Категория: 3"), std::string::npos);
    // The accruals and deductions there are, with the days of the sick pay.
    EXPECT_NE(LineWith(slip, "Повременно"_cp).find("1000,00"), std::string::npos);
    EXPECT_NE(LineWith(slip, "Районный коэффициент"_cp).find("130,00"), std::string::npos);
    const std::string sick = LineWith(slip, "Пособие по социальному"_cp);
    EXPECT_NE(sick.find("5 дн."), std::string::npos);
    EXPECT_NE(sick.find("200,50"), std::string::npos);
    EXPECT_NE(LineWith(slip, "Подоходный налог"_cp).find("100,00"), std::string::npos);
    EXPECT_NE(LineWith(slip, "Всего начисленно"_cp).find("1330,50"), std::string::npos);
    EXPECT_NE(LineWith(slip, "Всего удержано"_cp).find("100,00"), std::string::npos);
    EXPECT_NE(LineWith(slip, "К выдаче"_cp).find("1230,50"), std::string::npos);
    // And none of the zero ones.
    for (std::string_view absent : {"Сдельно"_cp, "Отпускные"_cp, "Полевое"_cp, "Остаток на начало"_cp,
                                    "За первую половину"_cp, "Депонировано"_cp})
        EXPECT_FALSE(Has(slip, absent)) << U(absent);
}

TEST(PaySlip, ALongNameAndADebt) {
    Department d;
    const auto slip = PaySlipLines(*d.file->at(1), d.head);
    EXPECT_TRUE(Has(slip, std::string(50, '\x8F')));  // the whole name fits the slip
    EXPECT_NE(LineWith(slip, "Остаток на начало"_cp).find("-500,00"), std::string::npos);
    EXPECT_NE(LineWith(slip, "Остаток на конец"_cp).find("-200,00"), std::string::npos);
    EXPECT_NE(LineWith(slip, "К выдаче"_cp).find(" 0,00 "), std::string::npos);  // a debt pays nothing
    EXPECT_FALSE(Has(slip, "Удержано:"_cp));
    EXPECT_EQ(AmountToPay(*d.file->at(1)), 0);
}

TEST(PaySlip, AnAmountTooWideForItsPlaceIsNeverAWrongFigure) {
    Department d;
    Department::set(*d.file->at(0), results::totalAccrued, 123456789012.34L);
    Department::set(*d.file->at(0), results::payTime, 1e20L);
    const auto slip = PaySlipLines(*d.file->at(0), d.head);
    EXPECT_NE(LineWith(slip, "Всего начисленно"_cp).find(" 123456789012 "), std::string::npos);
    EXPECT_NE(LineWith(slip, "Повременно"_cp).find("#############"), std::string::npos);
    for (const auto& l : slip) EXPECT_EQ(l.size(), static_cast<std::size_t>(kSlipWidth));
}

// The sheets of slips: whole slips only, a cut line between two on a sheet, a form feed where
// a sheet ends and at the end.
TEST(PaySlipSheets, NoSlipIsSplitAcrossASheet) {
    Department d;
    const int slip0 = static_cast<int>(PaySlipLines(*d.file->at(0), d.head).size());
    const int slip1 = static_cast<int>(PaySlipLines(*d.file->at(1), d.head).size());
    // Room for the first two with the cut line between them, not for the third.
    const int sheet = slip0 + 1 + slip1 + 3;
    const auto lines = PaySlipSheets(*d.file, {}, d.head, sheet);
    std::vector<std::vector<std::string>> sheets(1);
    for (const auto& l : lines) {
        if (l == "\f") sheets.emplace_back();
        else sheets.back().push_back(l);
    }
    ASSERT_EQ(sheets.size(), 3u);  // two sheets and nothing after the last form feed
    EXPECT_TRUE(sheets[2].empty());
    EXPECT_EQ(static_cast<int>(sheets[0].size()), slip0 + 1 + slip1);
    EXPECT_EQ(sheets[0][static_cast<std::size_t>(slip0)], std::string(kSlipWidth, '-'));
    EXPECT_TRUE(Has(sheets[1], "Петров Петр"_cp));
    EXPECT_EQ(U(sheets[1].front()).substr(0, 3), "┌");  // no cut line at the top of a sheet
    for (const auto& s : sheets) EXPECT_LE(static_cast<int>(s.size()), sheet);

    // Two slips that fill the sheet exactly: the last line feed has taken the paper on, so no
    // form feed follows (it would eject a blank sheet), and the next slip has no cut line.
    const auto exact = PaySlipSheets(*d.file, {}, d.head, slip0 + 1 + slip1);
    ASSERT_GT(exact.size(), static_cast<std::size_t>(slip0 + 1 + slip1));
    EXPECT_EQ(U(exact[static_cast<std::size_t>(slip0 + 1 + slip1)]).substr(0, 3), "┌");
    EXPECT_EQ(std::count(exact.begin(), exact.end(), "\f"), 1);

    // One employee, as the desk prints the one at the cursor.
    const auto one = PaySlipSheets(*d.file, {2}, d.head, sheet);
    EXPECT_TRUE(Has(one, "Петров Петр"_cp));
    EXPECT_FALSE(Has(one, "Иванов"_cp));
}

TEST(PayStatement, LinesTotalAndWords) {
    Department d;
    const auto lines = PayStatementSheets(*d.file, d.head, 0);
    for (const auto& l : lines) EXPECT_LE(l.size(), static_cast<std::size_t>(kStatementWidth)) << U(l);
    const std::string title = LineWith(lines, "Подпись"_cp);
    EXPECT_NE(title.find("Фамилия Имя Отчество"), std::string::npos);
    EXPECT_NE(title.find("К выдаче"), std::string::npos);
    EXPECT_NE(LineWith(lines, "Подразделение: ЦЕХ1"_cp).find("Лист 1"), std::string::npos);
    const std::string first = LineWith(lines, "Иванов Иван Иванович"_cp);
    EXPECT_NE(first.find("│    1│          1│Иванов"), std::string::npos) << first;
    EXPECT_NE(first.find("1230,50│                    │"), std::string::npos) << first;
    // The name of 50 characters is cut to its place, keeping its start.
    const std::string second = LineWith(lines, std::string(31, '\x8F'));
    EXPECT_NE(second.find(U(std::string(31, '\x8F')) + "│         0,00│"), std::string::npos) << second;
    // The total is the sum of the figures printed: 1230,50 + 0 + 60,24.
    const std::string total = LineWith(lines, "Итого к выдаче:"_cp);
    EXPECT_EQ(total, "Итого к выдаче: 1290,74 (Одна тысяча двести девяносто сом 74 тыйына)");
    EXPECT_TRUE(Has(lines, "Кассир"_cp));
    EXPECT_TRUE(Has(lines, "Бухгалтер"_cp));
    EXPECT_EQ(lines.back(), "\f");
}

TEST(PayStatement, TitlesOnEverySheetAndTheTotalWithTheLastEmployee) {
    ScratchDir dir;
    auto file = EmployeeFile::create(dir.path("BIG.MIB").string());
    for (int i = 0; i < 40; ++i) {
        auto r = std::make_unique<EmployeeRecord>();
        r->setFullName(std::string("Сотрудник "_cp) + std::to_string(i + 1));
        file->insert(std::move(r));
        file->at(i)->setResultReal(results::balanceEnd, *core::Real6::from(0.01L));
    }
    const int sheetLines = 30;
    const auto lines = PayStatementSheets(*file, DocumentHeadOf(*file, core::LocalDateTime{2027, 1, 4}), sheetLines);
    std::vector<std::vector<std::string>> sheets(1);
    for (const auto& l : lines) {
        if (l == "\f") sheets.emplace_back();
        else sheets.back().push_back(l);
    }
    sheets.pop_back();
    ASSERT_GE(sheets.size(), 3u);
    int rows = 0;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        EXPECT_LE(static_cast<int>(sheets[s].size()), sheetLines);
        EXPECT_EQ(sheets[s][0].find(PayStatementTitle()) != std::string::npos, true);
        EXPECT_NE(U(sheets[s][1]).find("Лист " + std::to_string(s + 1)), std::string::npos);
        EXPECT_TRUE(Has(sheets[s], "Подпись"_cp));
        for (const auto& l : sheets[s]) rows += l.find("Сотрудник "_cp) != std::string::npos;
    }
    EXPECT_EQ(rows, 40);
    EXPECT_TRUE(Has(sheets.back(), "Сотрудник 40"_cp));
    EXPECT_TRUE(Has(sheets.back(), "Итого к выдаче: 0,40 (40 тыйын)"_cp));
    EXPECT_TRUE(Has(sheets.back(), "Бухгалтер"_cp));
}

TEST(PayStatement, AnEmptyDepartment) {
    ScratchDir dir;
    auto file = EmployeeFile::create(dir.path("EMPTY.MIB").string());
    const auto lines = PayStatementSheets(*file, DocumentHeadOf(*file, core::LocalDateTime{2027, 1, 4}), 56);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\f"), 1);
    EXPECT_TRUE(Has(lines, "Подпись"_cp));
    EXPECT_TRUE(Has(lines, "Итого к выдаче: 0,00 (Ноль сом)"_cp));
    EXPECT_TRUE(PaySlipSheets(*file, {}, DocumentHead{}, 56) == std::vector<std::string>{"\f"});
}

// The job of a document: the job start, the pitch, the lines with 0D 0A, a form feed alone.
// The documents name the month the results are for: after a close that is the next month,
// whatever the day they are printed on; without a closed month, the month of the day.
TEST(DocumentHead, NamesTheMonthTheResultsAreFor) {
    struct Case {
        int year;
        uint16_t closed;  // bit m: month m closed
        int month, shownYear;
    } const cases[] = {
        {0, 0, 1, 2027},          // no month ever closed: the day's month
        {2002, 0x3FF, 11, 2002},  // January to October closed: November
        {2027, 0x001, 2, 2027},   // January closed: February, also on 4 January
        {2028, 0, 1, 2028},       // December closed: the new year's January
        {2027, 0xFFF, 12, 2027},  // the December copy holds December's results
    };
    Department d;
    for (const Case& c : cases) {
        d.file->periodTable().setMark(c.year, c.closed);
        const DocumentHead head = DocumentHeadOf(*d.file, core::LocalDateTime{2027, 1, 4});
        EXPECT_EQ(head.month, c.month) << c.year << " " << c.closed;
        EXPECT_EQ(head.year, c.shownYear) << c.year << " " << c.closed;
    }
    // A month's copy heads its documents with the department's name.
    for (const char* name : {"ЦЕХ1.2027-12.MIB", "ЦЕХ1.MIB"}) {
        auto copy = EmployeeFile::create(d.dir.path(name).string());
        EXPECT_EQ(U(DocumentHeadOf(*copy, core::LocalDateTime{2027, 1, 4}).department), "ЦЕХ1") << name;
    }
}

TEST(DocumentJob, SendsTheLinesUnderTheJobStart) {
    print::PrintSettings settings;
    settings.copies = 2;
    const std::vector<std::string> lines = {"AB", "\f"};
    TablePrintJob job(PaySlipTitle(), lines, DocumentPitchCommands(settings, 64), settings);
    std::string bytes;
    WriteTablePrintJob(job, [&](std::string_view b) {
        bytes += b;
        return true;
    });
    std::string copy;
    for (const auto& c : print::PayrollJobSetup(settings)) copy += c;
    copy += print::printcmd::Pica() + print::printcmd::RightMargin(0, 6 + 64) + "AB\r\n\f";
    EXPECT_EQ(bytes, copy + copy);
}

TEST(DocumentJob, PitchKeepsTheLineWithinEightInches) {
    print::PrintSettings s;  // indent 6
    // The left margin of 6 pica columns is 7.2 elite columns: the right margin after 8 + 86.
    EXPECT_EQ(DocumentPitchCommands(s, kSlipWidth),
              (std::vector<std::string>{print::printcmd::Pica(), print::printcmd::RightMargin(0, 70)}));
    EXPECT_EQ(DocumentPitchCommands(s, kStatementWidth),
              (std::vector<std::string>{print::printcmd::Elite(), print::printcmd::RightMargin(0, 94)}));
    s.indent = 60;
    EXPECT_EQ(DocumentPitchCommands(s, kStatementWidth),
              (std::vector<std::string>{print::printcmd::Condensed(), print::printcmd::Elite(),
                                        print::printcmd::RightMargin(0, 206)}));
}

}  // namespace
}  // namespace payroll
