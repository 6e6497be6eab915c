#include "payroll/data/tableprintjob.h"

#include <gtest/gtest.h>

#include "core/cp866.h"
#include "payroll/data/payrolldata_test_support.h"

namespace payroll {
namespace {

using test::ScratchDir;

struct Db {
    ScratchDir dir;
    std::unique_ptr<EmployeeFile> file = EmployeeFile::create(dir.path("T.MIB").string());
    Db() {
        for (auto n : {"Ivanov"_cp, "Петров"_cp, "Сидоров"_cp}) HireByName(*file, n);
        file->at(1)->setStoredByte(stored::calendarDays, 21);
    }
};

// The payroll desk's job start with the default settings, command by command: reset, top
// margin 2, skip perforation 2, page length 56, left margin 6, NLQ off, slashed zero off (the
// character "0"), right margin 6 + 132, justify.
const std::string kDefaultJobStart(
    "\x1B\x40"
    "\x1B\x63\x02"
    "\x1B\x4E\x02"
    "\x1B\x43\x38"
    "\x1B\x6C\x06"
    "\x1B\x78\x30"
    "\x1B\x7E\x30"
    "\x1B\x51\x8A"
    "\x1B\x61\x01",
    26);

std::vector<print::PrintStep> Steps(TablePrintJob& job) {
    std::vector<print::PrintStep> steps;
    print::PrintStep s;
    while (job.next(s)) steps.push_back(s);
    return steps;
}

TEST(PayrollTablePrintJob, TimesheetOfThreeEmployees) {
    Db db;
    TableView table(TableKind::Timesheet, *db.file, 0);
    // 22 columns of list pane and 111 of grid: 6 + 133 scaled to a 132-column line is 139,
    // printed in elite.
    ASSERT_EQ(table.tableWidth(), 133);
    const auto lines = table.printedLines();
    ASSERT_EQ(lines.size(), 1u + 6 + 3 + 1);  // the title, H = 6 header rows, 3 employees, closing

    std::string copy = kDefaultJobStart + std::string("Табель\r\n"_cp) + "\x1B\x4D";
    for (std::size_t h = 1; h < lines.size(); ++h) copy += lines[h] + "\r\n";

    print::PrintSettings settings;
    EXPECT_EQ(TablePrintBytes(table, settings), copy);
    settings.copies = 2;
    EXPECT_EQ(TablePrintBytes(table, settings), copy + copy);  // no form feed between them
    settings.copies = 0;
    EXPECT_EQ(TablePrintBytes(table, settings), "");
}

TEST(PayrollTablePrintJob, StepsOfTwoCopies) {
    Db db;
    TableView table(TableKind::Timesheet, *db.file, 0);
    print::PrintSettings settings;
    settings.copies = 2;
    TablePrintJob job(table, settings);
    EXPECT_EQ(job.title(), "Табель"_cp);
    EXPECT_EQ(job.tableLines(), 10);
    const auto steps = Steps(job);
    // Per copy: nine job-start commands, the title, one pitch command, ten lines.
    ASSERT_EQ(steps.size(), 2u * (9 + 1 + 1 + 10));

    const int N = 9;
    for (int c = 1; c <= 2; ++c) {
        SCOPED_TRACE(c);
        const auto* copy = &steps[static_cast<std::size_t>((c - 1) * 21)];
        EXPECT_TRUE(copy[0].beginsCopy);
        EXPECT_EQ(copy[0].bytes, "\x1B\x40");
        for (int i = 0; i < 21; ++i) {
            EXPECT_EQ(copy[i].beginsCopy, i == 0) << i;
            EXPECT_EQ(copy[i].endsCopy, i == 20) << i;
            // Only a refused pitch command lets the job go on.
            EXPECT_EQ(copy[i].endsJobOnFailure, i != 10) << i;
        }
        for (int i = 0; i < 11; ++i) EXPECT_EQ(copy[i].progress, -1) << i;
        // Table line h: 100 × h / N / c, so 0 … 100 in the first copy and 0 … 50 in the second.
        for (int h = 0; h <= N; ++h) {
            EXPECT_EQ(copy[11 + h].progress, 100 * h / N / c) << h;
            EXPECT_TRUE(copy[11 + h].bytes.ends_with("\r\n"));
        }
        EXPECT_EQ(copy[20].progress, c == 1 ? 100 : 50);
    }
}

// The results table is wider than the printer's line: it prints in strips of whole columns,
// each with the names on its left, so that no column is lost (the closing "Остаток" least of
// all); each strip is a closed table of its own.
TEST(PayrollTablePrintJob, AWideTablePrintsInStripsOfWholeColumns) {
    Db db;
    TableView table(TableKind::Results, *db.file, 0);
    const int full = kDefaultListWidth + table.tree().width();
    ASSERT_GT(full, 255);
    TablePrintJob job(table, print::PrintSettings{});
    ASSERT_EQ(job.strips(), 2);
    const auto steps = Steps(job);
    // The widest strip, 6 + its width scaled to a 132-column line, decides the pitch.
    const std::vector<std::string> pitch = print::PayrollPitchCommands(print::PrintSettings{}, job.tableWidth());
    EXPECT_EQ(steps[10].bytes, pitch[0]);
    std::vector<std::string> lines;
    for (std::size_t i = 10 + pitch.size(); i < steps.size(); ++i) {
        ASSERT_TRUE(steps[i].bytes.ends_with("\r\n"));
        lines.push_back(steps[i].bytes.substr(0, steps[i].bytes.size() - 2));
        EXPECT_LE(lines.back().size(), 255u);
    }
    const std::size_t perStrip = static_cast<std::size_t>(table.tree().headerRows() + 3 + 1);
    ASSERT_EQ(lines.size(), 2 * perStrip + 1);  // two strips, an empty line between them
    EXPECT_EQ(lines[perStrip], "");
    const auto text = table.textLines();
    int widths = 0;
    for (std::size_t s = 0; s < 2; ++s) {
        const std::size_t first = s * (perStrip + 1);
        const std::string& top = lines[first];
        // The names' pane on the left of each, the frame closed on the right.
        EXPECT_EQ(top.substr(0, kDefaultListWidth), text[1].substr(0, kDefaultListWidth));
        EXPECT_EQ(core::cp866::ToUtf8(top.substr(top.size() - 1)), "┐");
        EXPECT_EQ(core::cp866::ToUtf8(lines[first + perStrip - 1].substr(top.size() - 1)), "┘");
        EXPECT_NE(lines[first + table.tree().headerRows()].find("Ivanov"), std::string::npos);
        widths += static_cast<int>(top.size()) - kDefaultListWidth;
    }
    // Every column once: the strips' grid parts add up to the whole grid, and the last one
    // holds the closing balance.
    EXPECT_EQ(widths, table.tree().width());
    EXPECT_NE(lines[perStrip + 2].find("Остаток"_cp), std::string::npos);
}

// Header rows at the top of every sheet: the page holds 55 lines under the default settings,
// the title and 54 table lines on the first; without the option the bytes are those of a job
// that never repeats them.
TEST(PayrollTablePrintJob, TheHeaderRowsStartEverySheet) {
    ScratchDir dir;
    auto file = EmployeeFile::create(dir.path("BIG.MIB").string());
    for (int i = 0; i < 150; ++i) HireByName(*file, "Employee " + std::to_string(i));
    TableView table(TableKind::Timesheet, *file, 0);
    const int H = table.tree().headerRows();
    const auto printed = table.printedLines();
    ASSERT_EQ(print::LinesPerSheet(print::PrintSettings{}), 55);

    TablePrintJob once(table, print::PrintSettings{}, nullptr, false);
    std::string old = kDefaultJobStart + printed[0] + "\r\n" + "\x1B\x4D";
    for (std::size_t h = 1; h < printed.size(); ++h) old += printed[h] + "\r\n";
    EXPECT_EQ(JobBytes(once), old);

    TablePrintJob every(table, print::PrintSettings{});
    const auto steps = Steps(every);
    std::vector<std::string> lines;  // the title and the table lines as printed
    for (const auto& st : steps)
        if (st.bytes.ends_with("\r\n")) lines.push_back(st.bytes.substr(0, st.bytes.size() - 2));
    for (std::size_t top = 0; top < lines.size(); top += 55) {
        SCOPED_TRACE(top);
        const std::size_t head = top == 0 ? 1 : top;
        for (int r = 0; r < H && head + r < lines.size(); ++r)
            EXPECT_EQ(lines[head + static_cast<std::size_t>(r)], printed[1 + static_cast<std::size_t>(r)]);
    }
    // Every employee once, the repeated rows without progress.
    int rows = 0, repeats = 0;
    for (const auto& st : steps) {
        rows += st.bytes.starts_with(std::string("\xB3") + "Employee ");
        repeats += st.bytes == printed[1] + "\r\n" && st.progress == -1;
    }
    EXPECT_EQ(rows, 150);
    EXPECT_EQ(repeats, static_cast<int>((lines.size() - 1) / 55));
}

TEST(PayrollTablePrintJob, ARefusedStringEndsTheJobUnlessItIsAPitchCommand) {
    Db db;
    TableView table(TableKind::Timesheet, *db.file, 0);
    print::PrintSettings settings;
    settings.copies = 2;
    const std::string whole = TablePrintBytes(table, settings);
    const std::string thirdLine = table.printedLines()[3] + "\r\n";
    struct Case {
        const char* what;
        std::string refused;
        bool completes;
        std::string sent;  // what reached the sink
    } cases[] = {
        {"the pitch command", "\x1B\x4D", true, whole},
        {"the third table line", thirdLine, false, whole.substr(0, whole.find(thirdLine))},
        {"the top margin", std::string("\x1B\x63\x02", 3), false, "\x1B\x40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TablePrintJob job(table, settings);
        std::string sent;
        bool refusedOnce = false;
        bool done = WriteTablePrintJob(job, [&](std::string_view bytes) {
            if (!refusedOnce && bytes == c.refused) {
                refusedOnce = true;
                return false;
            }
            sent.append(bytes);
            return true;
        });
        EXPECT_EQ(done, c.completes);
        // A refused pitch command sends nothing of itself; every other string goes out.
        std::string expected = c.sent;
        if (c.completes) expected.erase(expected.find(c.refused), c.refused.size());
        EXPECT_EQ(sent, expected);
    }
}

TEST(PayrollTablePrintJob, TakesTheLinesWhenMade) {
    Db db;
    TableView table(TableKind::Timesheet, *db.file, 0);
    TablePrintJob job(table, print::PrintSettings{});
    const std::string before = TablePrintBytes(table, print::PrintSettings{});
    db.file->at(1)->setStoredByte(stored::calendarDays, 9);
    db.file->removeAndDestroy(2);
    std::string sent;
    WriteTablePrintJob(job, [&](std::string_view bytes) {
        sent.append(bytes);
        return true;
    });
    EXPECT_EQ(sent, before);
    EXPECT_NE(TablePrintBytes(table, print::PrintSettings{}), before);
}

TEST(PayrollTablePrintJob, TheTextGoesThroughTheCopysCharacterTable) {
    Db db;
    TableView table(TableKind::Timesheet, *db.file, 0);
    const auto lines = table.printedLines();
    struct Case {
        const char* what;
        uint16_t quality, modes;
        std::string title, firstLine;  // the title line and table line 0 as sent, without 0D 0A
    } cases[] = {
        {"defaults: as drawn", print::kQualityWorking, print::kModeFrames, std::string("Табель"_cp), lines[1]},
        {"no frames", print::kQualityWorking, 0, std::string("Табель"_cp),
         std::string(lines[1].size(), ' ')},  // line 0 is box characters alone
        {"capitals, fast: frames in ASCII", print::kQualityFast, print::kModeFrames | print::kModeCapitals,
         std::string("ТАБЕЛЬ"_cp), "+" + std::string(20, '-') + "+" + std::string(11, '-') + "+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        print::PrintSettings settings;
        settings.quality = c.quality;
        settings.modes = c.modes;
        print::PrintXlatTable desk{};
        TablePrintJob job(table, settings, &desk);
        const auto steps = Steps(job);
        EXPECT_EQ(steps[9].bytes, c.title + "\r\n");
        EXPECT_TRUE(steps[11].bytes.starts_with(c.firstLine)) << core::cp866::ToUtf8(steps[11].bytes);
        // The commands' parameter bytes stay: the right margin 6 + 132 is 8Ah, a box character's
        // code under another table.
        EXPECT_EQ(steps[7].bytes, std::string("\x1B\x51\x8A"));
        // The desk's table is the copy's.
        print::PrintXlatTable expected{};
        print::BuildJobXlat(expected, settings);
        EXPECT_EQ(desk, expected);
    }
}

}  // namespace
}  // namespace payroll
