// A CUPS queue, reached through libcups on the server the user's CUPS setup names (CUPS_SERVER,
// client.conf, else the local scheduler).
//
// Each copy is one job, created at the first byte of the copy. What the job holds depends on the
// queue:
//   - a raw queue (one without a driver: CUPS calls its model "Local Raw Printer"), or a queue
//     that cannot take a PDF, gets the bytes as the desks sent them (application/vnd.cups-raw),
//     for the dot-matrix printer behind it: the document is streamed while the desk prints and
//     closed at the end of the copy, when CUPS starts printing it;
//   - any other queue (a laser or inkjet printer with its driver) gets the copy rendered as a
//     PDF (application/pdf) by the renderer the desk handed in: the bytes are collected, and at
//     the end of the copy the PDF is made and sent as the job's one document. Without a
//     renderer every queue gets the bytes.
// Raw bytes go to the server in blocks of a few kilobytes. A job that cannot be created is a
// failed byte, and the retry tries again; if the connection breaks while a job streams, or the
// PDF cannot be made or sent, the server drops that job and EndCopy reports the copy as not
// completed. If the desk stops half way, its raw job never gets the end of its document, and the
// scheduler does not print it; a PDF job gets what was sent, as the desk closes its destination.
//
// The status is the queue's: its printer-state, printer-state-reasons and whether it accepts
// jobs, read with its own connection (a streaming job's connection is busy). A ready answer is
// kept for a moment, since the desks read the status after every byte; any other answer is
// read afresh each time.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "print/destination.h"

namespace print {

struct CupsQueueName {
    std::string name;      // empty: the default destination
    std::string instance;  // empty: the queue itself

    static CupsQueueName Parse(std::string_view value);  // "queue" or "queue/instance"
    bool isDefault() const { return name.empty(); }
};

// The printer state of a queue: stopped, offline or shutdown: switched off; media-empty or
// media-needed: no paper; timed-out: time-out; idle or processing: ready; anything else (an
// unknown state, a queue that refuses jobs): not ready. A reason counts with any of the
// suffixes -error, -warning, -report. `printerState` is the IPP printer-state (3 idle,
// 4 processing, 5 stopped), 0 when unknown; `reasons` are comma-separated.
uint8_t PrinterStateOfCupsQueue(int printerState, std::string_view reasons, bool acceptingJobs);

// Whether a queue gets the raw bytes rather than a PDF: a queue without a driver, or one that
// does not take PDF.
bool CupsQueueIsRaw(std::string_view makeAndModel, bool takesPdf);

// The queue through the printing libraries' module (printlibs.h), or, when it cannot be
// loaded, a destination that prints nothing and says why.
std::unique_ptr<PrintDestination> OpenCupsQueue(const CupsQueueName& queue, PdfRenderer toPdf = {},
                                                std::chrono::milliseconds readyKept = std::chrono::seconds(1));

// The queue itself, in the module only (and in the programs that link the libraries in).
class CupsDestination final : public PrintDestination {
public:
    explicit CupsDestination(CupsQueueName queue, PdfRenderer toPdf = {},
                             std::chrono::milliseconds readyKept = std::chrono::seconds(1));
    // The same, as the printing libraries' entry gives it (PrintLibsEntry::openCupsQueue).
    static std::unique_ptr<PrintDestination> Open(const CupsQueueName& queue, PdfRenderer toPdf,
                                                  std::chrono::milliseconds readyKept);
    ~CupsDestination() override;
    CupsDestination(const CupsDestination&) = delete;
    CupsDestination& operator=(const CupsDestination&) = delete;

    void BeginCopy(std::string_view title) override;
    bool EndCopy() override;
    bool Put(uint8_t byte) override;
    uint8_t Status() override;

    const CupsQueueName& queue() const { return queue_; }
    int jobId() const;  // the job of the copy being sent, else the last one; 0 before any
    // Whether the job of the copy being sent (else the last one) is a PDF.
    bool sendsPdf() const { return lastSentPdf_; }

private:
    struct Connection;
    struct Job;
    bool startJob();
    bool flush();
    bool sendPdf();
    uint8_t queryState();

    CupsQueueName queue_;
    PdfRenderer toPdf_;
    std::chrono::milliseconds readyKept_;
    std::string title_;  // UTF-8
    std::unique_ptr<Job> job_;
    std::unique_ptr<Connection> statusConnection_;
    std::chrono::steady_clock::time_point readyUntil_{};
    int lastJobId_ = 0;
    bool lastSentPdf_ = false;
    bool putFailed_ = false;    // the last byte did not go out
    bool copyDamaged_ = false;  // bytes of this copy were lost with a broken job
};

}  // namespace print
