// A CUPS queue, reached through libcups on the server the user's CUPS setup names (CUPS_SERVER,
// client.conf, else the local scheduler).
//
// Each copy is one raw job (application/vnd.cups-raw, so the bytes reach the printer as the
// desks sent them): created at the first byte of the copy, its document streamed while the
// desk prints, and closed at the end of the copy, when CUPS starts printing it. Bytes go to the
// server in blocks of a few kilobytes. A job that cannot be created is a failed byte, and the
// retry tries again; if the connection breaks while a job streams, the server drops that job
// and EndCopy reports the copy as not completed. If the desk stops half way, its job never gets
// the end of its document, and the scheduler does not print it.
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

class CupsDestination final : public PrintDestination {
public:
    explicit CupsDestination(CupsQueueName queue,
                             std::chrono::milliseconds readyKept = std::chrono::seconds(1));
    ~CupsDestination() override;
    CupsDestination(const CupsDestination&) = delete;
    CupsDestination& operator=(const CupsDestination&) = delete;

    void BeginCopy(std::string_view title) override;
    bool EndCopy() override;
    bool Put(uint8_t byte) override;
    uint8_t Status() override;

    const CupsQueueName& queue() const { return queue_; }
    int jobId() const;  // the job of the copy being sent, else the last one; 0 before any

private:
    struct Connection;
    struct Job;
    bool startJob();
    bool flush();
    uint8_t queryState();

    CupsQueueName queue_;
    std::chrono::milliseconds readyKept_;
    std::string title_;  // UTF-8
    std::unique_ptr<Job> job_;
    std::unique_ptr<Connection> statusConnection_;
    std::chrono::steady_clock::time_point readyUntil_{};
    int lastJobId_ = 0;
    bool putFailed_ = false;   // the last byte did not go out
    bool copyDamaged_ = false;  // bytes of this copy were lost with a broken job
};
