/*
 * Sends the bytes of a copy to a CUPS queue as a job and reports the queue's state as a printer
 * status. Put creates the job through startJob when there is none and gathers bytes in its pending
 * buffer; flush streams them in blocks for a raw job, while a PDF job keeps them until EndCopy
 * calls sendPdf. A null job_ is what makes the next Put start a job. Failures are remembered in
 * two flags: putFailed_ affects the next Status, copyDamaged_ the result of EndCopy.
 */
#include "print/cupsdestination.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/cp866.h"
#include "print/printerstate.h"
#include "print/printlibs.h"
#include "print/sigpipe.h"

namespace print {

namespace {

constexpr std::size_t kBlock = 4096;
constexpr int kJobConnectMs = 10000;
constexpr int kStatusConnectMs = 5000;
constexpr double kReplySeconds = 30.0;

// The success codes run from 0 to IPP_STATUS_OK_CONFLICTING, so a job accepted with some
// attributes ignored or replaced still counts.
bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

}  // namespace

// A connection of our own to the CUPS server, with bounded waits.
struct CupsDestination::Connection {
    http_t* http = nullptr;

    explicit Connection(int connectMs) {
        http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMs, nullptr);
        // The connect limit does not cover later replies. With no callback to extend the wait, a
        // reply that takes longer than this fails the request.
        if (http) httpSetTimeout(http, kReplySeconds, nullptr, nullptr);
    }
    ~Connection() {
        if (http) httpClose(http);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

// The job of the copy being sent: its connection carries the streaming document.
struct CupsDestination::Job {
    Connection connection{kJobConnectMs};
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    int id = 0;
    bool pdf = false;  // the bytes are kept for the PDF sent at the end of the copy
    std::vector<char> pending;

    // Runs before the members are destroyed, so the destination data is freed while the connection
    // is still open.
    ~Job() {
        if (info) cupsFreeDestInfo(info);
        if (dest) cupsFreeDests(1, dest);
    }
};

CupsDestination::CupsDestination(CupsQueueName queue, PdfRenderer toPdf, std::chrono::milliseconds readyKept)
    : queue_(std::move(queue)), toPdf_(std::move(toPdf)), readyKept_(readyKept) {
    // Gives title_ its fallback, so Put works even without a BeginCopy.
    BeginCopy({});
}

std::unique_ptr<PrintDestination> CupsDestination::Open(const CupsQueueName& queue, PdfRenderer toPdf,
                                                        std::chrono::milliseconds readyKept) {
    return std::make_unique<CupsDestination>(queue, std::move(toPdf), readyKept);
}

CupsDestination::~CupsDestination() {
    // A copy the desk did not close still prints what was sent, as a printer would have.
    EndCopy();
}

int CupsDestination::jobId() const { return job_ ? job_->id : lastJobId_; }

void CupsDestination::BeginCopy(std::string_view title) {
    // A copy still open is finished first, so its bytes never run into the new one; its result is
    // dropped here.
    if (job_) EndCopy();
    title_ = title.empty() ? std::string(program_invocation_short_name) : core::cp866::ToUtf8(title);
    copyDamaged_ = false;
}

// The job stays in a local until it is ready for bytes. An early return frees it all and leaves
// job_ null, so the next Put tries again.
bool CupsDestination::startJob() {
    SigpipeGuard guard;
    auto job = std::make_unique<Job>();
    http_t* http = job->connection.http;
    if (!http) return false;
    const char* name = queue_.isDefault() ? nullptr : queue_.name.c_str();
    const char* instance = queue_.instance.empty() ? nullptr : queue_.instance.c_str();
    job->dest = cupsGetNamedDest(http, name, instance);
    if (!job->dest) return false;
    job->info = cupsCopyDestInfo(http, job->dest);
    if (!job->info) return false;
    if (toPdf_) {
        // A queue that names no model passes as "", which leaves the choice to takesPdf.
        const char* model = cupsGetOption("printer-make-and-model", job->dest->num_options, job->dest->options);
        const bool takesPdf = cupsCheckDestSupported(http, job->dest, job->info, "document-format", CUPS_FORMAT_PDF);
        job->pdf = !CupsQueueIsRaw(model ? model : "", takesPdf);
    }
    if (!Succeeded(cupsCreateDestJob(http, job->dest, job->info, &job->id, title_.c_str(), 0, nullptr)) || job->id <= 0)
        return false;
    // The job is created now but its document waits for sendPdf, so a queue that refuses jobs
    // already fails at the first byte.
    if (job->pdf) {
        lastJobId_ = job->id;
        lastSentPdf_ = true;
        job_ = std::move(job);
        return true;
    }
    if (cupsStartDestDocument(http, job->dest, job->info, job->id, title_.c_str(), CUPS_FORMAT_RAW, 0, nullptr, 1) !=
        HTTP_STATUS_CONTINUE) {
        // Do not leave an empty job waiting for its document.
        Connection other(kStatusConnectMs);
        if (other.http) cupsCancelDestJob(other.http, job->dest, job->id);
        return false;
    }
    job->pending.reserve(kBlock);
    lastJobId_ = job->id;
    lastSentPdf_ = false;
    job_ = std::move(job);
    return true;
}

bool CupsDestination::flush() {
    // Bytes of a PDF job stay in pending: past kBlock each Put still calls here and returns at
    // once.
    if (job_->pending.empty() || job_->pdf) return true;
    SigpipeGuard guard;
    if (cupsWriteRequestData(job_->connection.http, job_->pending.data(), job_->pending.size()) !=
        HTTP_STATUS_CONTINUE) {
        // The unsent block goes with the job. The next Put may start a new job, which would hold
        // just the rest of the copy, so the flag makes EndCopy return false even if that job
        // succeeds.
        job_.reset();
        copyDamaged_ = true;
        return false;
    }
    job_->pending.clear();
    return true;
}

bool CupsDestination::Put(uint8_t byte) {
    if (!job_ && !startJob()) {
        putFailed_ = true;
        return false;
    }
    job_->pending.push_back(static_cast<char>(byte));
    // A byte counts as put once it is buffered: of 5000 raw bytes, the first 4096 are sent at byte
    // 4096 and the other 904 wait for EndCopy.
    putFailed_ = job_->pending.size() >= kBlock && !flush();
    return !putFailed_;
}

// The collected copy as a PDF, the job's one document; a copy that cannot be made or sent
// takes its job along.
bool CupsDestination::sendPdf() {
    std::string pdf, error;
    const std::string_view bytes(job_->pending.data(), job_->pending.size());
    SigpipeGuard guard;
    http_t* http = job_->connection.http;
    // The renderer gets the title in CP866 again, as BeginCopy received it. The steps stop at the
    // first failure.
    bool ok = toPdf_(bytes, core::cp866::FromUtf8(title_), pdf, error) &&
              cupsStartDestDocument(http, job_->dest, job_->info, job_->id, title_.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                                    1) == HTTP_STATUS_CONTINUE &&
              cupsWriteRequestData(http, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE &&
              Succeeded(cupsFinishDestDocument(http, job_->dest, job_->info));
    if (!ok) {
        // The job already exists on the server, so it is cancelled over a second connection. This
        // needs job_->dest, hence the reset comes after.
        Connection other(kStatusConnectMs);
        if (other.http) cupsCancelDestJob(other.http, job_->dest, job_->id);
    }
    job_.reset();
    return ok;
}

// A copy without bytes has no job and returns true.
bool CupsDestination::EndCopy() {
    bool ok = true;
    if (job_ && job_->pdf) {
        ok = sendPdf();
    } else if (job_) {
        ok = flush();
        // When flush fails it has already reset job_, so job_ must not be used then.
        if (ok) {
            SigpipeGuard guard;
            ok = Succeeded(cupsFinishDestDocument(job_->connection.http, job_->dest, job_->info));
            job_.reset();
        }
    }
    ok = ok && !copyDamaged_;
    copyDamaged_ = false;
    return ok;
}

uint8_t CupsDestination::queryState() {
    const uint8_t unknown = queue_.isDefault() ? kPrinterOff : kPrinterNotReady;
    if (!statusConnection_ || !statusConnection_->http)
        statusConnection_ = std::make_unique<Connection>(kStatusConnectMs);
    http_t* http = statusConnection_->http;
    if (!http) return unknown;
    SigpipeGuard guard;
    const char* name = queue_.isDefault() ? nullptr : queue_.name.c_str();
    const char* instance = queue_.instance.empty() ? nullptr : queue_.instance.c_str();
    cups_dest_t* dest = cupsGetNamedDest(http, name, instance);
    if (!dest) {
        // "Not found" is an answer from a working server, so the connection is kept; after any
        // other error the next query connects anew.
        if (cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) statusConnection_.reset();
        return unknown;
    }
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* reasons = cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // A missing printer-state becomes 0 (unknown), and a missing accepting option counts as
    // accepting. The strings belong to dest, so it is freed only afterwards.
    uint8_t result = PrinterStateOfCupsQueue(state ? std::atoi(state) : 0, reasons ? reasons : "",
                                             !accepting || std::string_view(accepting) != "false");
    cupsFreeDests(1, dest);
    return result;
}

uint8_t CupsDestination::Status() {
    auto now = std::chrono::steady_clock::now();
    // A failed byte bypasses the kept answer, so the queue is asked again.
    if (!putFailed_ && now < readyUntil_) return StatusOfState(kPrinterReady);
    uint8_t state = queryState();
    // The queue may look fine while our job could not be made: that is still not ready.
    if (putFailed_ && state == kPrinterReady) state = kPrinterNotReady;
    // Any state but ready sets the time to the clock's epoch, which ends the keeping; a readyKept_
    // of 0 has the same effect.
    readyUntil_ = state == kPrinterReady ? now + readyKept_ : std::chrono::steady_clock::time_point{};
    return StatusOfState(state);
}

}  // namespace print
