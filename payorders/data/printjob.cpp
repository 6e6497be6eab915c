/*
 * Turns payment orders into the strings a printer is sent, one copy at a time. next() hands out
 * strings from a queue; when it runs dry, next() moves the copy and order counters on and has
 * queueCopy() fill it again. queueCopy() also rebuilds the character table that the text of that
 * copy goes through. The free functions at the end drain such a job into a list, a sink or one
 * string.
 */
#include "payorders/data/printjob.h"

#include <cstdlib>

#include "payorders/data/printform.h"
#include "payorders/data/todayform.h"

namespace orders {

namespace {
// Split in two because a hex escape takes in every hex digit after it, and E and F are hex digits:
// "\x1BE" would be a single escape.
const std::string kEmphasisOn =
    "\x1B"
    "E";
const std::string kEmphasisOff =
    "\x1B"
    "F";
const std::string kLineEnd = "\r\n";

int FormLines(OrderForm form) { return form == OrderForm::Today ? kTodayFormLines : kFormLines; }

std::string FormLine(OrderForm form, const PaymentOrder& order, int line) {
    return form == OrderForm::Today ? std::string(TodayFormTemplate(line)) : FormLine(order, line);
}

std::string OverlayLine(OrderForm form, const PaymentOrder& order, int line) {
    return form == OrderForm::Today ? TodayFormOverlayLine(order, line) : FormOverlayLine(order, line);
}
}  // namespace

bool ParseOrderForm(std::string_view text, OrderForm& form) {
    if (text == "1993") form = OrderForm::Form1993;
    else if (text == "today") form = OrderForm::Today;
    else return false;
    return true;
}

OrderForm DefaultOrderForm(const OrderList& list) {
    OrderForm form = OrderForm::Form1993;
    // A value ParseOrderForm does not know counts as no choice, and the list decides.
    if (const char* chosen = std::getenv("PAYORDERS_FORM"); chosen && ParseOrderForm(chosen, form)) return form;
    return list.needsRequisitesBlock() ? OrderForm::Today : OrderForm::Form1993;
}

OrderPrintJob::OrderPrintJob(PaymentOrder order, const print::PrintSettings& settings, print::PrintXlatTable* xlat,
                             OrderForm form)
    : OrderPrintJob(std::vector<PaymentOrder>{std::move(order)}, settings, xlat, form) {}

OrderPrintJob::OrderPrintJob(std::vector<PaymentOrder> orders, const print::PrintSettings& settings,
                             print::PrintXlatTable* xlat, OrderForm form)
    : orders_(std::move(orders)), settings_(settings), xlat_(xlat), form_(form) {}

void OrderPrintJob::queueCopy() {
    auto command = [&](std::string bytes) { pending_.push_back({std::move(bytes), -1}); };
    const std::size_t first = pending_.size();
    for (auto& c : print::OrderJobSetupBeforeXlat(settings_)) command(std::move(c));
    // Must come before the first form line is translated. The caller's table is refreshed here
    // too, before next() hands out any string of this copy.
    print::BuildJobXlat(table_, settings_);
    if (xlat_) *xlat_ = table_;
    // Relies on the setup above having queued at least one string.
    pending_[first].beginsCopy = true;
    for (auto& c : print::OrderJobSetupAfterXlat(settings_)) command(std::move(c));

    const PaymentOrder& order = orders_[order_];
    const int lines = FormLines(form_);
    const long long total = static_cast<long long>(orders_.size()) * settings_.copies * lines;
    const long long before = (static_cast<long long>(order_) * settings_.copies + copy_) * lines;
    for (int j = 1; j <= lines; ++j) {
        command(print::PrintXlatText(table_, FormLine(form_, order, j)));
        command(kEmphasisOn);
        // An empty overlay adds no string, but the emphasis commands around it still go out.
        if (std::string overlay = OverlayLine(form_, order, j); !overlay.empty())
            command(print::PrintXlatText(table_, overlay));
        command(kEmphasisOff);
        pending_.push_back({kLineEnd, static_cast<int>((before + j) * 100 / total)});
    }
    command(print::printcmd::FormFeed());
    pending_.back().endsCopy = true;
}

bool OrderPrintJob::next(print::PrintStep& step) {
    if (pending_.empty()) {
        // copy_ counts the copies of the current order already queued, so the order changes only
        // after its last copy has been handed out.
        if (copy_ >= settings_.copies) {
            copy_ = 0;
            ++order_;
        }
        if (order_ >= orders_.size() || settings_.copies == 0) return false;
        queueCopy();
        // Raised after queueCopy(), which reads copy_ as a zero-based index for the progress.
        ++copy_;
    }
    step = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

std::vector<print::PrintStep> OrderPrintSteps(const PaymentOrder& order, const print::PrintSettings& settings,
                                              OrderForm form) {
    std::vector<print::PrintStep> steps;
    OrderPrintJob job(order, settings, nullptr, form);
    print::PrintStep s;
    while (job.next(s)) steps.push_back(std::move(s));
    return steps;
}

bool WriteOrderPrintJob(const PaymentOrder& order, const print::PrintSettings& settings, const print::ByteSink& sink) {
    OrderPrintJob job(order, settings);
    print::PrintStep s;
    while (job.next(s))
        if (!sink(s.bytes)) return false;
    return true;
}

std::string OrderPrintBytes(const PaymentOrder& order, const print::PrintSettings& settings, OrderForm form) {
    return OrderPrintBytes(std::vector<PaymentOrder>{order}, settings, form);
}

std::string OrderPrintBytes(const std::vector<PaymentOrder>& orders, const print::PrintSettings& settings,
                            OrderForm form) {
    std::string out;
    OrderPrintJob job(orders, settings, nullptr, form);
    print::PrintStep s;
    while (job.next(s)) out += s.bytes;
    return out;
}

}  // namespace orders
