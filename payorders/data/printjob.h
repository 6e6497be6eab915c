// The print job of one payment order, as the strings the printer receives.
//
// Per copy: reset, top margin, elite, left margin, (the character table is rebuilt), NLQ on for
// the report quality; then for each line of the form (36 of the 1993 form, 41 of today's) the
// template line, ESC "E", the overlay line, ESC "F" and 0Dh 0Ah; then the form feed. Nothing at
// all for 0 copies. The form is the 1993 one unless today's is asked for.
//
// The text of the form (its template and overlay lines) goes through the character table built
// for the copy, so "Печать рамок" off prints blanks for the box characters, "Большими буквами"
// prints capitals and the fast quality prints its frames in ASCII. The commands and their
// parameter bytes never do. With the default settings the table is the identity.
//
// Every string is a step of its own, as the desk sends each with its own call: a string the
// printer refuses does not stop the ones after it. The step that ends a form line carries the
// progress after it, (copy × lines + line) × 100 div (copies × lines) for one order (over all
// the forms of the job for several); the others carry -1.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "payorders/data/paymentorder.h"
#include "payorders/data/printform.h"
#include "print/printcommands.h"
#include "print/printstep.h"

namespace orders {

// "1993" or "today", as paytool and the environment variable PAYORDERS_FORM name the forms.
bool ParseOrderForm(std::string_view text, OrderForm& form);
// The form a print from the list starts with: PAYORDERS_FORM when it names one (the settings
// file's "order-form" sets it where the environment does not); otherwise
// today's for a list whose file has the block of today's requisites (or whose save will write
// it), the 1993 form for a list of the old layout.
OrderForm DefaultOrderForm(const OrderList& list);

class OrderPrintJob {
public:
    // The orders are copied: the list may change while the job runs. Several orders print one
    // after another, each with its copies, exactly as that many single jobs would; the progress
    // runs over the whole job. When `xlat` is given (the desk's own table) it is given the table
    // of every copy as well.
    OrderPrintJob(PaymentOrder order, const print::PrintSettings& settings, print::PrintXlatTable* xlat = nullptr,
                  OrderForm form = OrderForm::Form1993);
    OrderPrintJob(std::vector<PaymentOrder> orders, const print::PrintSettings& settings,
                  print::PrintXlatTable* xlat = nullptr, OrderForm form = OrderForm::Form1993);

    // The next step; false when the job is over.
    bool next(print::PrintStep& step);

private:
    void queueCopy();

    std::vector<PaymentOrder> orders_;
    print::PrintSettings settings_;
    print::PrintXlatTable* xlat_;
    OrderForm form_;
    print::PrintXlatTable table_{};
    std::size_t order_ = 0;
    int copy_ = 0;
    std::deque<print::PrintStep> pending_;
};

std::vector<print::PrintStep> OrderPrintSteps(const PaymentOrder& order, const print::PrintSettings& settings,
                                              OrderForm form = OrderForm::Form1993);

// The whole job into a sink; false as soon as the sink refuses a string.
bool WriteOrderPrintJob(const PaymentOrder& order, const print::PrintSettings& settings, const print::ByteSink& sink);
std::string OrderPrintBytes(const PaymentOrder& order, const print::PrintSettings& settings,
                            OrderForm form = OrderForm::Form1993);
// The job of several orders, in the order given.
std::string OrderPrintBytes(const std::vector<PaymentOrder>& orders, const print::PrintSettings& settings,
                            OrderForm form = OrderForm::Form1993);

}  // namespace orders
