#include "payorders/data/printjob.h"

#include "payorders/data/printform.h"

namespace {
const std::string kEmphasisOn = "\x1B" "E";
const std::string kEmphasisOff = "\x1B" "F";
const std::string kLineEnd = "\r\n";
}  // namespace

OrderPrintJob::OrderPrintJob(PaymentOrder order, const PrintSettings& settings, PrintXlatTable* xlat)
    : order_(std::move(order)), settings_(settings), xlat_(xlat) {}

void OrderPrintJob::queueCopy() {
    auto command = [&](std::string bytes) { pending_.push_back({std::move(bytes), -1}); };
    const std::size_t first = pending_.size();
    for (auto& c : OrderJobSetupBeforeXlat(settings_)) command(std::move(c));
    BuildJobXlat(table_, settings_);
    if (xlat_) *xlat_ = table_;
    pending_[first].beginsCopy = true;
    for (auto& c : OrderJobSetupAfterXlat(settings_)) command(std::move(c));

    const int total = settings_.copies * kFormLines;
    for (int j = 1; j <= kFormLines; ++j) {
        command(PrintXlatText(table_, FormLine(order_, j)));
        command(kEmphasisOn);
        if (std::string overlay = FormOverlayLine(order_, j); !overlay.empty())
            command(PrintXlatText(table_, overlay));
        command(kEmphasisOff);
        pending_.push_back({kLineEnd, (copy_ * kFormLines + j) * 100 / total});
    }
    command(printcmd::FormFeed());
    pending_.back().endsCopy = true;
}

bool OrderPrintJob::next(PrintStep& step) {
    if (pending_.empty()) {
        if (copy_ >= settings_.copies) return false;
        queueCopy();
        ++copy_;
    }
    step = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

std::vector<PrintStep> OrderPrintSteps(const PaymentOrder& order, const PrintSettings& settings) {
    std::vector<PrintStep> steps;
    OrderPrintJob job(order, settings);
    PrintStep s;
    while (job.next(s)) steps.push_back(std::move(s));
    return steps;
}

bool WriteOrderPrintJob(const PaymentOrder& order, const PrintSettings& settings, const ByteSink& sink) {
    OrderPrintJob job(order, settings);
    PrintStep s;
    while (job.next(s))
        if (!sink(s.bytes)) return false;
    return true;
}

std::string OrderPrintBytes(const PaymentOrder& order, const PrintSettings& settings) {
    std::string out;
    WriteOrderPrintJob(order, settings, [&](std::string_view b) {
        out.append(b);
        return true;
    });
    return out;
}
