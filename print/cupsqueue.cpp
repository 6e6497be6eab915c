// What the desks make of a CUPS queue's name and answers, without libcups: the queue itself is
// reached in the printing libraries' module (cupsdestination.cpp, printlibs.h).
#include "print/cupsdestination.h"

#include "print/printerstate.h"

namespace print {

namespace {

// The IPP printer-state values.
constexpr int kIdle = 3, kProcessing = 4, kStopped = 5;

// Removes one suffix at most: "media-empty-error" gives "media-empty", and "offline" comes back
// unchanged. The result still points into the caller's text.
std::string_view WithoutSuffix(std::string_view reason) {
    for (std::string_view suffix : {"-error", "-warning", "-report"})
        if (reason.ends_with(suffix)) return reason.substr(0, reason.size() - suffix.size());
    return reason;
}

}  // namespace

bool CupsQueueIsRaw(std::string_view makeAndModel, bool takesPdf) {
    return makeAndModel == "Local Raw Printer" || !takesPdf;
}

// Splits at the first slash: "laser/draft" gives name "laser" and instance "draft", while "/draft"
// leaves the name empty and so means the default destination.
CupsQueueName CupsQueueName::Parse(std::string_view value) {
    CupsQueueName q;
    std::size_t slash = value.find('/');
    q.name = std::string(value.substr(0, slash));
    if (slash != std::string_view::npos) q.instance = std::string(value.substr(slash + 1));
    return q;
}

uint8_t PrinterStateOfCupsQueue(int printerState, std::string_view reasons, bool acceptingJobs) {
    bool off = printerState == kStopped, noPaper = false, timedOut = false;
    while (!reasons.empty()) {
        std::size_t comma = reasons.find(',');
        std::string_view reason = WithoutSuffix(reasons.substr(0, comma));
        // After the last reason the rest becomes empty, which ends the loop.
        reasons = comma == std::string_view::npos ? std::string_view{} : reasons.substr(comma + 1);
        if (reason == "offline" || reason == "shutdown") off = true;
        else if (reason == "media-empty" || reason == "media-needed") noPaper = true;
        else if (reason == "timed-out") timedOut = true;
    }
    // The order sets the priority: state 3 with "media-empty-warning,offline-report" sets both
    // noPaper and off, and returns kPrinterOff.
    if (off) return kPrinterOff;
    if (noPaper) return kPrinterNoPaper;
    if (timedOut) return kPrinterTimeOut;
    // Other reasons are ignored, so an idle queue with "none" is ready if it accepts jobs.
    if ((printerState == kIdle || printerState == kProcessing) && acceptingJobs) return kPrinterReady;
    return kPrinterNotReady;
}

}  // namespace print
