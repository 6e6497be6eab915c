#include "payroll/data/table_print_job.h"

#include <utility>

namespace payroll {

namespace {
const std::string kLineEnd = "\r\n";
}  // namespace

TablePrintJob::TablePrintJob(const TableView& table, const PrintSettings& settings, PrintXlatTable* xlat)
    : title_(tableTitle(table.kind())), width_(table.tableWidth()), settings_(settings), xlat_(xlat) {
    std::vector<std::string> printed = table.printedLines();
    // The cells hold the file's texts (names, titles): their control bytes go out as blanks.
    titleLine_ = PrintableText(printed.front()) + kLineEnd;
    lines_.reserve(printed.size() - 1);
    for (std::size_t i = 1; i < printed.size(); ++i) lines_.push_back(PrintableText(printed[i]) + kLineEnd);
    line_ = lines_.size();  // no copy begun
}

void TablePrintJob::queueCopy() {
    auto push = [&](std::string bytes, bool endsJob) {
        PrintStep step;
        step.bytes = std::move(bytes);
        step.endsJobOnFailure = endsJob;
        pending_.push_back(std::move(step));
    };
    for (auto& command : PayrollJobSetup(settings_)) push(std::move(command), true);
    pending_.front().beginsCopy = true;
    BuildJobXlat(table_, settings_);
    if (xlat_) *xlat_ = table_;
    push(PrintXlatText(table_, titleLine_), true);
    for (auto& command : PayrollPitchCommands(settings_, width_)) push(std::move(command), false);
    line_ = 0;
}

bool TablePrintJob::next(PrintStep& step) {
    if (pending_.empty() && line_ >= lines_.size()) {
        if (copy_ >= settings_.copies) return false;
        queueCopy();
        ++copy_;
    }
    if (!pending_.empty()) {
        step = std::move(pending_.front());
        pending_.pop_front();
        return true;
    }
    // Table line h of N + 1 in copy c; the bar at 100 × h / N / c, truncated.
    const auto h = static_cast<long long>(line_);
    const auto n = static_cast<long long>(lines_.size()) - 1;
    step = PrintStep{};
    step.bytes = PrintXlatText(table_, lines_[line_]);
    step.endsJobOnFailure = true;
    step.progress = n > 0 ? static_cast<int>(100 * h / (n * copy_)) : 100 / copy_;
    step.endsCopy = ++line_ == lines_.size();
    return true;
}

bool WriteTablePrintJob(TablePrintJob& job, const ByteSink& sink) {
    PrintStep step;
    while (job.next(step))
        if (!sink(step.bytes) && step.endsJobOnFailure) return false;
    return true;
}

std::string TablePrintBytes(const TableView& table, const PrintSettings& settings) {
    TablePrintJob job(table, settings);
    std::string out;
    WriteTablePrintJob(job, [&](std::string_view bytes) {
        out.append(bytes);
        return true;
    });
    return out;
}

}  // namespace payroll
