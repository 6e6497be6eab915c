/*
 * Turns payment orders into the strings a printer receives, one copy at a time. next() hands out
 * the front of a queue and, when that is empty, has queueCopy() refill it with the following copy,
 * so the queue holds one copy at most. The free functions drain such a job into a list of steps, a
 * sink or one string.
 */
#include "payorders/data/printjob.h"

#include "payorders/data/printform.h"

namespace {
const std::string kEmphasisOn = "\x1B" "E";
const std::string kEmphasisOff = "\x1B" "F";
const std::string kLineEnd = "\r\n";
}  // namespace

OrderPrintJob::OrderPrintJob(PaymentOrder order, const PrintSettings& settings, PrintXlatTable* xlat)
    : OrderPrintJob(std::vector<PaymentOrder>{std::move(order)}, settings, xlat) {}

OrderPrintJob::OrderPrintJob(std::vector<PaymentOrder> orders, const PrintSettings& settings, PrintXlatTable* xlat)
    : orders_(std::move(orders)), settings_(settings), xlat_(xlat) {}

void OrderPrintJob::queueCopy() {
    auto command = [&](std::string bytes) { pending_.push_back({std::move(bytes), -1}); };
    const std::size_t first = pending_.size();
    for (auto& c : OrderJobSetupBeforeXlat(settings_)) command(std::move(c));
    // The table has to be built before the first form line below is translated.
    BuildJobXlat(table_, settings_);
    if (xlat_) *xlat_ = table_;
    // Marks the copy's opening command, so the setup before the table must yield at least one
    // string.
    pending_[first].beginsCopy = true;
    for (auto& c : OrderJobSetupAfterXlat(settings_)) command(std::move(c));

    const PaymentOrder& order = orders_[order_];
    // With 2 orders of 2 copies and 36 lines, total is 144. The second order's first copy has
    // before = 72, and its last line reports 108 * 100 / 144 = 75.
    const long long total = static_cast<long long>(orders_.size()) * settings_.copies * kFormLines;
    const long long before = (static_cast<long long>(order_) * settings_.copies + copy_) * kFormLines;
    for (int j = 1; j <= kFormLines; ++j) {
        command(PrintXlatText(table_, FormLine(order, j)));
        command(kEmphasisOn);
        // An empty overlay adds no step, but the emphasis pair around it is still sent.
        if (std::string overlay = FormOverlayLine(order, j); !overlay.empty())
            command(PrintXlatText(table_, overlay));
        command(kEmphasisOff);
        pending_.push_back({kLineEnd, static_cast<int>((before + j) * 100 / total)});
    }
    command(printcmd::FormFeed());
    pending_.back().endsCopy = true;
}

bool OrderPrintJob::next(PrintStep& step) {
    if (pending_.empty()) {
        // copy_ counts the copies of this order already queued, so the order advances once its
        // last copy has been drained.
        if (copy_ >= settings_.copies) {
            copy_ = 0;
            ++order_;
        }
        // The test for 0 copies also keeps queueCopy() from dividing by a total of zero.
        if (order_ >= orders_.size() || settings_.copies == 0) return false;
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
    return OrderPrintBytes(std::vector<PaymentOrder>{order}, settings);
}

std::string OrderPrintBytes(const std::vector<PaymentOrder>& orders, const PrintSettings& settings) {
    std::string out;
    OrderPrintJob job(orders, settings);
    PrintStep s;
    while (job.next(s)) out += s.bytes;
    return out;
}
