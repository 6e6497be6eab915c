// The print job of one of the eight payroll tables, as the strings the printer receives: the
// pay documents the desk prints from its table windows, and paytool print-table writes to a file.
//
// Per copy:
//   1. the payroll desk's job start: reset, top margin, skip perforation, page length, left
//      margin, NLQ on or off, slashed zero on or off, right margin, justify; then the character
//      table of the copy is built from the settings;
//   2. the title line, the table's title, and 0D 0A;
//   3. the pitch commands for the table's width T (PayrollPitchCommands);
//   4. every table line h = 0 … N (the header rows, the data rows, the closing line, N being
//      the header rows and the data rows together), joined with the line above it and ended by
//      0D 0A.
// No form feed: each copy follows the one before it on the paper. Nothing at all for 0 copies.
// T is the list pane's width and the grid's. A table wider than the printer's line of 255
// characters is printed in strips of whole columns, one after another with an empty line
// between them, each strip with the list pane (the names or periods) on its left; a table that
// fits is one strip, as it always printed.
//
// With the title on every sheet (the default), the header rows of the strip are printed again
// at the top of each sheet the strip runs onto, as the sheet's lines count (LinesPerSheet of the
// settings; the first sheet of a later copy, which begins where the one before ended, is as long
// as the page, since the page length sent with the copy makes that line the top of the form).
// Those repeated rows carry no progress. Without it, the header only heads each strip.
//
// The text of the title and the table lines goes through the copy's character table, as the
// payment-order form's does: "Печать рамок" off prints blanks for the box characters, "Большими
// буквами" capitals, and the fast quality its frames in ASCII. The commands and their parameter
// bytes never do. With the default settings the table is the identity.
//
// Every command is a step of its own, every line one step with its 0D 0A. A refused string of
// the job start, the title or a table line ends the job (the user gave up on the printer; what
// was sent stays on the paper, and the later copies are dropped); a refused pitch command does
// not. The step of table line h of copy c carries the progress Trunc(100 × h / N / c), so that the
// bar runs to 100 in the first copy and to 50 in the second, as the desk always showed it.
//
// A desk task drives it as the payment-order desk drives its job:
//     PrintStep step;
//     while (job.next(step)) {
//         if (step.beginsCopy) printer.BeginCopy(job.title());
//         bool sent = printer.PrintStr(step.bytes);
//         if (step.progress >= 0) bar.setValue(step.progress);
//         if (step.endsCopy || (!sent && step.endsJobOnFailure)) printer.EndCopy();
//         if (!sent && step.endsJobOnFailure) break;
//         … yield to the event loop …
//     }
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/data/tablekinds.h"
#include "print/printcommands.h"
#include "print/printstep.h"

namespace payroll {

class TablePrintJob {
public:
    // The table's lines are taken now, as they stand: an edit made while the job runs does not
    // change a printout half way, and the job needs neither the table nor its database after
    // this. When `xlat` is given (the desk's own table) it is given the table of every copy too.
    TablePrintJob(const TableView& table, const print::PrintSettings& settings, print::PrintXlatTable* xlat = nullptr,
                  bool titleEveryPage = true);
    // A document laid out elsewhere (the pay slips, the payroll statement): the same job start
    // and character table, then the pitch commands given and the lines, each ended by 0D 0A but
    // a sheet's end ("\f"), which goes out as the form feed alone. No title line.
    TablePrintJob(std::string_view title, std::vector<std::string> lines, std::vector<std::string> pitch,
                  const print::PrintSettings& settings, print::PrintXlatTable* xlat = nullptr);

    // The next step; false when the job is over. A driver that stops early just stops calling.
    bool next(print::PrintStep& step);

    // The table's title, cp866: the title line, and the name of a copy on a CUPS queue.
    std::string_view title() const { return title_; }
    // The widest strip's width.
    int tableWidth() const { return width_; }
    int strips() const { return static_cast<int>(stripBegin_.size()); }
    // Table lines per copy (N + 1: every strip's, and the empty lines between them), without the
    // title line and the header rows repeated on later sheets.
    int tableLines() const { return static_cast<int>(lines_.size()); }
    int copies() const { return settings_.copies; }
    // About the bytes of the whole job (its lines in every copy), for a buffer to hold it.
    std::size_t bytesHint() const;

private:
    void queueCopy();
    void countLine();

    struct StripRange {
        std::size_t header = 0;  // the first header row's index in lines_
        std::size_t body = 0;    // the first data row's
    };

    std::string title_;
    std::string titleLine_;           // the title as the line buffer holds it, 0D 0A included; empty: none
    std::vector<std::string> pitch_;  // the pitch commands of every copy
    std::vector<std::string> lines_;  // the table lines, 0D 0A included
    int width_ = 0;
    print::PrintSettings settings_;
    print::PrintXlatTable* xlat_;
    print::PrintXlatTable table_{};         // the current copy's
    int copy_ = 0;                          // copies begun so far
    std::deque<print::PrintStep> pending_;  // the rest of the current copy's commands and title
    std::size_t line_ = 0;                  // the current copy's next table line
    std::vector<StripRange> stripBegin_;
    std::size_t strip_ = 0;  // the strip of line_
    bool titleEveryPage_ = false;
    int sheetLines_ = 0;  // 0: no repeated header rows
    int onSheet_ = 0;     // lines printed on the current sheet
    int capacity_ = 0;    // lines the current sheet holds
};

// The whole job into a sink, as the desk sends it: a refused string that ends the job stops it
// (false), any other refused string is passed over. True when the job ran to its end.
bool WriteTablePrintJob(TablePrintJob& job, const print::ByteSink& sink);
std::string TablePrintBytes(const TableView& table, const print::PrintSettings& settings);
// The whole job's bytes, as a printer to a file receives them.
std::string JobBytes(TablePrintJob& job);

}  // namespace payroll
