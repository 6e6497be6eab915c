#include "payroll/data/tableprintjob.h"

#include <algorithm>
#include <utility>

namespace payroll {

namespace {
const std::string kLineEnd = "\r\n";
constexpr int kMaxPrintLine = 255;  // the printer's line as the desk fills it
}  // namespace

namespace {

// The right edge of a strip's last column: the joins that reached on to the next column lose
// their arm to the right.
char RightEdge(char c) {
    switch (static_cast<uint8_t>(c)) {
        case 0xC2: return static_cast<char>(0xBF);  // ┬ → ┐
        case 0xC5: return static_cast<char>(0xB4);  // ┼ → ┤
        case 0xC1: return static_cast<char>(0xD9);  // ┴ → ┘
        case 0xC3: return static_cast<char>(0xB3);  // ├ → │
        default: return c;
    }
}

}  // namespace

TablePrintJob::TablePrintJob(const TableView& table, const print::PrintSettings& settings, print::PrintXlatTable* xlat,
                             bool titleEveryPage)
    : title_(TableTitle(table.kind())), settings_(settings), xlat_(xlat), titleEveryPage_(titleEveryPage) {
    std::vector<std::string> printed = table.printedLines();
    // The cells hold the file's texts (names, titles): their control bytes go out as blanks.
    titleLine_ = print::PrintableText(printed.front()) + kLineEnd;
    const int headerRows = table.tree().headerRows();
    const int list = table.listWidth();
    const int full = list + table.tree().width();
    if (full <= kMaxPrintLine) {
        width_ = table.tableWidth();
        lines_.reserve(printed.size() - 1);
        for (std::size_t i = 1; i < printed.size(); ++i) lines_.push_back(print::PrintableText(printed[i]) + kLineEnd);
        stripBegin_.push_back({0, static_cast<std::size_t>(headerRows)});
    } else {
        // Strips of whole top-level columns (a group with all its columns), as many as the line
        // holds beside the list pane; a column wider than that alone is cut at the line's end.
        std::vector<int> bounds = {0};
        for (const ColumnNode* c = table.tree().children(); c; c = c->next())
            bounds.push_back(bounds.back() + c->width());
        const std::vector<std::string> text = table.textLines();
        std::size_t from = 0;
        while (from + 1 < bounds.size()) {
            std::size_t to = from + 1;
            while (to + 1 < bounds.size() && list + bounds[to + 1] - bounds[from] <= kMaxPrintLine) ++to;
            const int a = bounds[from];
            const int w = std::min(bounds[to] - a, kMaxPrintLine - list);
            width_ = std::max(width_, list + w);
            if (!lines_.empty()) lines_.push_back(kLineEnd);
            stripBegin_.push_back({lines_.size(), lines_.size() + static_cast<std::size_t>(headerRows)});
            for (std::size_t i = 1; i < text.size(); ++i) {
                std::string line = text[i].substr(0, static_cast<std::size_t>(list));
                if (text[i].size() > static_cast<std::size_t>(list + a))
                    line += text[i].substr(static_cast<std::size_t>(list + a), static_cast<std::size_t>(w));
                if (static_cast<int>(line.size()) > list && bounds[to] - a == w) line.back() = RightEdge(line.back());
                lines_.push_back(print::PrintableText(line) + kLineEnd);
            }
            from = to;
        }
    }
    pitch_ = print::PayrollPitchCommands(settings_, width_);
    if (titleEveryPage_) sheetLines_ = print::LinesPerSheet(settings_);
    line_ = lines_.size();  // no copy begun
}

TablePrintJob::TablePrintJob(std::string_view title, std::vector<std::string> lines, std::vector<std::string> pitch,
                             const print::PrintSettings& settings, print::PrintXlatTable* xlat)
    : title_(title), pitch_(std::move(pitch)), lines_(std::move(lines)), settings_(settings), xlat_(xlat) {
    for (std::string& line : lines_) {
        width_ = std::max(width_, static_cast<int>(line.size()));
        if (line != "\f") line += kLineEnd;
    }
    stripBegin_.push_back({0, 0});
    line_ = lines_.size();
}

std::size_t TablePrintJob::bytesHint() const {
    std::size_t n = titleLine_.size() + 64;
    for (const std::string& line : lines_) n += line.size();
    return n * settings_.copies;
}

void TablePrintJob::countLine() {
    if (capacity_ <= 0) return;
    if (++onSheet_ >= capacity_) {
        onSheet_ = 0;
        capacity_ = sheetLines_;
    }
}

void TablePrintJob::queueCopy() {
    auto push = [&](std::string bytes, bool endsJob) {
        print::PrintStep step;
        step.bytes = std::move(bytes);
        step.endsJobOnFailure = endsJob;
        pending_.push_back(std::move(step));
    };
    for (auto& command : print::PayrollJobSetup(settings_)) push(std::move(command), true);
    pending_.front().beginsCopy = true;
    print::BuildJobXlat(table_, settings_);
    if (xlat_) *xlat_ = table_;
    // A later copy begins where the one before ended: on a fresh sheet when that one ended at a
    // sheet's end, otherwise on a page that the page length makes begin at this very line.
    capacity_ = sheetLines_ == 0 ? 0 : (copy_ == 0 || onSheet_ == 0 ? sheetLines_ : settings_.pageLines);
    onSheet_ = 0;
    if (!titleLine_.empty()) {
        push(print::PrintXlatText(table_, titleLine_), true);
        countLine();
    }
    for (const auto& command : pitch_) push(command, false);
    line_ = 0;
    strip_ = 0;
}

bool TablePrintJob::next(print::PrintStep& step) {
    if (pending_.empty() && line_ >= lines_.size()) {
        if (copy_ >= settings_.copies) return false;
        queueCopy();
        ++copy_;
    }
    if (pending_.empty()) {
        while (strip_ + 1 < stripBegin_.size() && line_ >= stripBegin_[strip_ + 1].header) ++strip_;
        const StripRange& r = stripBegin_[strip_];
        const int headerRows = static_cast<int>(r.body - r.header);
        // A data row at the top of a sheet: the strip's header rows first.
        if (capacity_ > 0 && onSheet_ == 0 && line_ >= r.body && headerRows < sheetLines_) {
            for (std::size_t i = r.header; i < r.body; ++i) {
                print::PrintStep repeat;
                repeat.bytes = print::PrintXlatText(table_, lines_[i]);
                repeat.endsJobOnFailure = true;
                pending_.push_back(std::move(repeat));
                countLine();
            }
        }
    }
    if (!pending_.empty()) {
        step = std::move(pending_.front());
        pending_.pop_front();
        return true;
    }
    // Table line h of N + 1 in copy c; the bar at 100 × h / N / c, truncated.
    const auto h = static_cast<long long>(line_);
    const auto n = static_cast<long long>(lines_.size()) - 1;
    step = print::PrintStep{};
    step.bytes = print::PrintXlatText(table_, lines_[line_]);
    step.endsJobOnFailure = true;
    step.progress = n > 0 ? static_cast<int>(100 * h / (n * copy_)) : 100 / copy_;
    step.endsCopy = ++line_ == lines_.size();
    countLine();
    return true;
}

bool WriteTablePrintJob(TablePrintJob& job, const print::ByteSink& sink) {
    print::PrintStep step;
    while (job.next(step))
        if (!sink(step.bytes) && step.endsJobOnFailure) return false;
    return true;
}

std::string TablePrintBytes(const TableView& table, const print::PrintSettings& settings) {
    TablePrintJob job(table, settings);
    return JobBytes(job);
}

std::string JobBytes(TablePrintJob& job) {
    std::string out;
    out.reserve(job.bytesHint());
    WriteTablePrintJob(job, [&](std::string_view bytes) {
        out.append(bytes);
        return true;
    });
    return out;
}

}  // namespace payroll
