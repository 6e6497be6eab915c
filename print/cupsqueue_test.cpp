// Printing through a real CUPS scheduler, started by the test in a folder of its own and
// reached on a Unix socket there. Its queue takes raw jobs and writes them to a file through a
// pass-through filter (a file device on its own cannot serve a raw queue), so the test sees
// exactly the bytes that would reach the printer. The suite is named CupsServer so that it can
// be left out of a run (ctest -E '^CupsServer\.').
#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/cp866.h"
#include "print/cupsdestination.h"
#include "print/printer.h"
#include "print/printerstate.h"

namespace print {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& text,
               fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read) {
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, perms);
}

std::string FindCupsd() {
    std::vector<std::string> dirs = {"/usr/sbin", "/sbin"};
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            dirs.emplace_back(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    for (const std::string& d : dirs) {
        std::string candidate = d + "/cupsd";
        if (!d.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// A cupsd of the test's own: configuration, spool, cache, state and logs in a temporary folder,
// listening only on a Unix socket there; stopped by its process id.
class Scheduler {
public:
    ~Scheduler() { Stop(); }

    std::string Start(const std::string& cupsd) {
        std::string tmpl = "/tmp/deskcups.XXXXXX";  // short: a socket path has ~100 bytes of room
        if (!::mkdtemp(tmpl.data())) return "cannot make a temporary folder";
        dir_ = tmpl;
        // The filter runs as the scheduler's user and must reach its script here.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        for (const char* sub : {"spool", "cache", "state", "tmp", "log", "out"}) fs::create_directory(dir_ / sub);
        fs::permissions(dir_ / "out", fs::perms::all);
        socket_ = (dir_ / "cups.sock").string();

        std::string d = dir_.string();
        std::string files = "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nCacheDir " + d + "/cache\nStateDir " +
                            d + "/state\nTempDir " + d + "/tmp\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                            "/log/access_log\nPageLog " + d + "/log/page_log\nPrintcap " + d +
                            "/printcap\nFileDevice Yes\n";
        if (::geteuid() == 0) files += "User lp\nGroup lp\nSystemGroup root\n";
        WriteFile(dir_ / "cups-files.conf", files);
        WriteFile(dir_ / "cupsd.conf",
                  "Listen " + socket_ +
                      "\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        // The job file is the filter's sixth argument; with five it reads standard input.
        WriteFile(dir_ / "passthru", "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat -- \"$6\"; else exec cat; fi\n",
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec);
        WriteFile(dir_ / "passthru.ppd",
                  "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                  "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"PASSTHRU.PPD\"\n"
                  "*Manufacturer: \"Desk\"\n*Product: \"(Pass-through)\"\n*ModelName: \"Pass-through\"\n"
                  "*ShortNickName: \"Pass-through\"\n*NickName: \"Pass-through\"\n*PSVersion: \"(3010.000) 0\"\n"
                  "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
                  "*Throughput: \"1\"\n*cupsFilter: \"application/vnd.cups-raw 0 " +
                      d +
                      "/passthru\"\n"
                      "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n*CloseUI: *PageSize\n"
                      "*DefaultImageableArea: A4\n*ImageableArea A4: \"0 0 595 842\"\n"
                      "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n");
        // A printer with a driver, as a laser printer's queue is: it takes PDF, and the same
        // filter hands the document on as it came.
        std::string ppd = ReadAll(dir_ / "passthru.ppd");
        ppd.replace(ppd.find("application/vnd.cups-raw 0"), std::strlen("application/vnd.cups-raw 0"),
                    "application/pdf 0");
        WriteFile(dir_ / "pdf.ppd", ppd);

        std::string output = d + "/log/output";
        std::string conf = d + "/cupsd.conf", filesConf = d + "/cups-files.conf";
        std::vector<std::string> args = {cupsd, "-f", "-c", conf, "-s", filesConf};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
        char* envp[] = {path.data(), nullptr};
        pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ < 0) return std::string("cannot fork: ") + std::strerror(errno);
        if (pid_ == 0) {
            // A test that is killed (a time-out of the test runner) takes its scheduler along.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(126);
            int in = ::open("/dev/null", O_RDONLY);
            int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execve(cupsd.c_str(), argv.data(), envp);
            ::_exit(127);
        }

        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return "cupsd ended at start:\n" + Log();
            }
            if (http_t* http = Connect()) {
                httpClose(http);
                return {};
            }
            std::this_thread::sleep_for(50ms);
        }
        return "cupsd did not answer on " + socket_ + ":\n" + Log();
    }

    // Ends the scheduler at once, as a crash would, keeping its folder.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            auto deadline = std::chrono::steady_clock::now() + 10s;
            int status = 0;
            while (::waitpid(pid_, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(20ms);
            }
            pid_ = -1;
        }
        if (!dir_.empty()) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
            dir_.clear();
        }
    }

    const std::string& socket() const { return socket_; }
    fs::path outputFile(const std::string& queue) const { return dir_ / "out" / (queue + ".prn"); }
    std::string Log() const { return ReadAll(dir_ / "log" / "output") + ReadAll(dir_ / "log" / "error_log"); }

    http_t* Connect() const {
        http_t* http = httpConnect2(socket_.c_str(), 631, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 2000, nullptr);
        if (http) httpSetTimeout(http, 10.0, nullptr, nullptr);
        return http;
    }

    // One administrative request on a queue; the IPP status of the answer.
    ipp_status_t Admin(ipp_op_t op, const std::string& queue, const char* ppd = nullptr,
                       const std::string& deviceUri = {}) {
        http_t* http = Connect();
        if (!http) return IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        ipp_t* request = ippNewRequest(op);
        std::string uri = "ipp://localhost/printers/" + queue;
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        if (!deviceUri.empty()) {
            ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, deviceUri.c_str());
            ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
            ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        }
        ippDelete(cupsDoFileRequest(http, request, "/admin/", ppd));
        ipp_status_t status = cupsLastError();
        httpClose(http);
        return status;
    }

    // A queue whose jobs land, each on its own, in outputFile(queue): one that passes raw jobs
    // on, one with a driver that takes PDF, or one with no driver at all (a raw queue to CUPS).
    enum class Kind { PassThrough, Pdf, NoDriver };
    ipp_status_t AddQueue(const std::string& queue, Kind kind = Kind::PassThrough) {
        std::string ppd = (dir_ / (kind == Kind::Pdf ? "pdf.ppd" : "passthru.ppd")).string();
        return Admin(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue, kind == Kind::NoDriver ? nullptr : ppd.c_str(),
                     "file://" + outputFile(queue).string());
    }

    // Waits until the job is done one way or the other; its last state.
    int WaitForJob(int jobId, std::chrono::seconds limit = 20s) {
        int state = 0;
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            state = JobAttributeInt(jobId, "job-state");
            if (state >= IPP_JSTATE_CANCELED) break;
            std::this_thread::sleep_for(50ms);
        }
        return state;
    }

    int JobAttributeInt(int jobId, const char* name) {
        ipp_t* response = JobAttributes(jobId);
        ipp_attribute_t* attr = response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr;
        int value = attr ? ippGetInteger(attr, 0) : 0;
        ippDelete(response);
        return value;
    }

    std::string JobAttributeText(int jobId, const char* name) {
        ipp_t* response = JobAttributes(jobId);
        ipp_attribute_t* attr = response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr;
        std::string value = attr && ippGetString(attr, 0, nullptr) ? ippGetString(attr, 0, nullptr) : "";
        ippDelete(response);
        return value;
    }

private:
    ipp_t* JobAttributes(int jobId) {
        http_t* http = Connect();
        if (!http) return nullptr;
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ipp_t* response = cupsDoRequest(http, request, "/");
        httpClose(http);
        return response;
    }

    fs::path dir_;
    std::string socket_;
    pid_t pid_ = -1;
};

std::string EveryByte() {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    return all;
}

class CupsServer : public ::testing::Test {
protected:
    Scheduler server;
    std::vector<PrinterTrouble> questions;

    void SetUp() override {
        std::string cupsd = FindCupsd();
        if (cupsd.empty()) GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon)";
        std::string why = server.Start(cupsd);
        ASSERT_TRUE(why.empty()) << why;
        // The desks reach the server the user's CUPS setup names; here that is ours alone, with
        // no client.conf or lpoptions of the machine's in the way.
        ::setenv("CUPS_SERVER", server.socket().c_str(), 1);
        ::setenv("HOME", "/nonexistent/deskcups-home", 1);
        ::setenv("CUPS_SERVERROOT", "/nonexistent/deskcups-client", 1);
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
        cupsSetServer(nullptr);
        ASSERT_EQ(server.AddQueue("deskraw"), IPP_STATUS_OK) << cupsLastErrorString() << "\n" << server.Log();
    }

    void TearDown() override {
        if (HasFailure()) std::cerr << server.Log().substr(0, 20000);
    }

    PrinterQuestion Record(const std::function<bool()>& answer) {
        return [this, answer](const PrinterTrouble& trouble) {
            questions.push_back(trouble);
            return answer();
        };
    }
};

TEST_F(CupsServer, EveryByteValueArrivesAndEachCopyIsOneJob) {
    auto destination = std::make_unique<CupsDestination>(CupsQueueName{"deskraw", ""}, PdfRenderer{}, 0ms);
    CupsDestination& cups = *destination;
    Printer printer(std::move(destination), Record([] { return false; }));
    EXPECT_EQ(printer.PrinterState(), kPrinterReady);

    printer.BeginCopy("Ведомость"_cp);
    ASSERT_TRUE(printer.PrintStr("first copy\f"));
    ASSERT_TRUE(printer.EndCopy());
    int first = cups.jobId();
    ASSERT_GT(first, 0);
    ASSERT_EQ(server.WaitForJob(first), IPP_JSTATE_COMPLETED) << server.Log();
    EXPECT_EQ(ReadAll(server.outputFile("deskraw")), "first copy\f");
    EXPECT_EQ(server.JobAttributeText(first, "job-name"), "Ведомость");

    printer.BeginCopy("Ведомость"_cp);
    ASSERT_TRUE(printer.PrintStr(EveryByte()));
    ASSERT_TRUE(printer.EndCopy());
    int second = cups.jobId();
    EXPECT_NE(second, first);
    ASSERT_EQ(server.WaitForJob(second), IPP_JSTATE_COMPLETED) << server.Log();
    EXPECT_EQ(ReadAll(server.outputFile("deskraw")), EveryByte());
    EXPECT_TRUE(questions.empty());
}

TEST_F(CupsServer, APausedQueueIsSwitchedOffAndTheQuestionSaysSo) {
    auto destination = std::make_unique<CupsDestination>(CupsQueueName{"deskraw", ""}, PdfRenderer{}, 0ms);
    CupsDestination& cups = *destination;
    bool resumeOnYes = false;
    Printer printer(std::move(destination), Record([&] {
                        if (!resumeOnYes) return false;
                        return server.Admin(IPP_OP_RESUME_PRINTER, "deskraw") == IPP_STATUS_OK;
                    }));
    ASSERT_EQ(printer.PrinterState(), kPrinterReady);
    ASSERT_EQ(server.Admin(IPP_OP_PAUSE_PRINTER, "deskraw"), IPP_STATUS_OK);
    EXPECT_EQ(printer.PrinterState(), kPrinterOff);
    EXPECT_EQ(printer.PrinterState(), kPrinterOff);

    // "Нет": the job ends after the byte that was already spooled.
    printer.BeginCopy();
    EXPECT_FALSE(printer.PrintStr("abc"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (PrinterTrouble{kPrinterOff, {}}));
    EXPECT_TRUE(printer.EndCopy());
    int abandoned = cups.jobId();

    // "Да" once the queue is running again: the copy goes on, nothing twice.
    resumeOnYes = true;
    printer.BeginCopy();
    EXPECT_TRUE(printer.PrintStr("def"));
    EXPECT_TRUE(printer.EndCopy());
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], (PrinterTrouble{kPrinterOff, {}}));
    EXPECT_EQ(printer.PrinterState(), kPrinterReady);

    int finished = cups.jobId();
    EXPECT_EQ(server.WaitForJob(abandoned), IPP_JSTATE_COMPLETED);
    ASSERT_EQ(server.WaitForJob(finished), IPP_JSTATE_COMPLETED) << server.Log();
    EXPECT_EQ(ReadAll(server.outputFile("deskraw")), "def");
}

TEST_F(CupsServer, TheDefaultDestinationAndAQueueThatIsNotThere) {
    Printer missing(std::make_unique<CupsDestination>(CupsQueueName{"nosuchqueue", ""}, PdfRenderer{}, 0ms),
                    Record([] { return false; }));
    EXPECT_EQ(missing.PrinterState(), kPrinterNotReady);
    EXPECT_FALSE(missing.PrintChar('x'));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (PrinterTrouble{kPrinterNotReady, {}}));

    // No default destination at all: switched off.
    Printer byDefault(OpenPrintDestination(std::getenv("PRINTER"), {}), Record([] { return false; }));
    EXPECT_EQ(byDefault.PrinterState(), kPrinterOff);
    EXPECT_FALSE(byDefault.PrintChar('x'));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], (PrinterTrouble{kPrinterOff, {}}));
    byDefault.EndCopy();

    ASSERT_EQ(server.Admin(IPP_OP_CUPS_SET_DEFAULT, "deskraw"), IPP_STATUS_OK);
    ::setenv("PRINTER", "", 1);  // set but empty counts as unset
    auto destination = OpenPrinterPort(0, {});
    auto* cups = dynamic_cast<CupsDestination*>(destination.get());
    ASSERT_NE(cups, nullptr);
    EXPECT_TRUE(cups->queue().isDefault());
    Printer printer(std::move(destination));
    EXPECT_EQ(printer.PrinterState(), kPrinterReady);
    printer.BeginCopy();
    ASSERT_TRUE(printer.PrintStr("by default\f"));
    ASSERT_TRUE(printer.EndCopy());
    ASSERT_EQ(server.WaitForJob(cups->jobId()), IPP_JSTATE_COMPLETED) << server.Log();
    EXPECT_EQ(ReadAll(server.outputFile("deskraw")), "by default\f");
}

TEST_F(CupsServer, AQueueThatRefusesJobsIsNotReadyUntilItAcceptsThemAgain) {
    ASSERT_EQ(server.Admin(IPP_OP_CUPS_REJECT_JOBS, "deskraw"), IPP_STATUS_OK);
    auto destination = std::make_unique<CupsDestination>(CupsQueueName{"deskraw", ""}, PdfRenderer{}, 0ms);
    CupsDestination& cups = *destination;
    Printer printer(std::move(destination),
                    Record([&] { return server.Admin(IPP_OP_CUPS_ACCEPT_JOBS, "deskraw") == IPP_STATUS_OK; }));
    EXPECT_EQ(printer.PrinterState(), kPrinterNotReady);
    printer.BeginCopy();
    EXPECT_TRUE(printer.PrintStr("accepted"));
    EXPECT_TRUE(printer.EndCopy());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (PrinterTrouble{kPrinterNotReady, {}}));
    ASSERT_EQ(server.WaitForJob(cups.jobId()), IPP_JSTATE_COMPLETED) << server.Log();
    EXPECT_EQ(ReadAll(server.outputFile("deskraw")), "accepted");
}

TEST_F(CupsServer, AServerThatGoesAwayMidJobIsAQuestionNotACrash) {
    // The ready state is kept for a second here, as in the desks: not one query per byte.
    Printer printer(std::make_unique<CupsDestination>(CupsQueueName{"deskraw", ""}), Record([] { return false; }));
    printer.BeginCopy();
    ASSERT_TRUE(printer.PrintStr(std::string(5000, 'a')));  // the first block is on its way
    server.Kill();
    EXPECT_FALSE(printer.PrintStr(std::string(10000, 'b')));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (PrinterTrouble{kPrinterNotReady, {}}));
    EXPECT_FALSE(printer.EndCopy());  // the copy is lost with its job, and says so
}

}  // namespace

namespace {

// Stands for the renderer of the floor above: a small PDF that carries the job's bytes in hex,
// so the test sees that the queue got the PDF of exactly this copy.
std::string HexPdfOf(std::string_view job) {
    std::string pdf = "%PDF-1.4\n%";
    for (unsigned char c : job) {
        pdf += "0123456789ABCDEF"[c >> 4];
        pdf += "0123456789ABCDEF"[c & 15];
    }
    return pdf + "\n%%EOF\n";
}

PdfRenderer HexPdf(std::vector<std::string>& jobs) {
    return [&jobs](std::string_view job, std::string_view, std::string& pdf, std::string&) {
        jobs.emplace_back(job);
        pdf = HexPdfOf(job);
        return true;
    };
}

}  // namespace

TEST_F(CupsServer, AQueueWithADriverGetsEachCopyAsAPdf) {
    ASSERT_EQ(server.AddQueue("desklaser", Scheduler::Kind::Pdf), IPP_STATUS_OK) << server.Log();
    std::vector<std::string> rendered;
    auto destination = std::make_unique<CupsDestination>(CupsQueueName{"desklaser", ""}, HexPdf(rendered), 0ms);
    CupsDestination& cups = *destination;
    Printer printer(std::move(destination), Record([] { return false; }));
    const std::string copy =
        "\x1B@form\r\x1B"
        "Edata\x1B"
        "F\r\n\f";
    for (int c = 0; c < 2; ++c) {
        printer.BeginCopy("Платежное поручение"_cp);
        ASSERT_TRUE(printer.PrintStr(copy));
        ASSERT_TRUE(printer.EndCopy());
        EXPECT_TRUE(cups.sendsPdf());
        ASSERT_EQ(server.WaitForJob(cups.jobId()), IPP_JSTATE_COMPLETED) << server.Log();
        EXPECT_EQ(server.JobAttributeText(cups.jobId(), "document-format-supplied"), "application/pdf");
        EXPECT_EQ(server.JobAttributeText(cups.jobId(), "job-name"), "Платежное поручение");
    }
    // Each copy its own PDF, of that copy's bytes only.
    ASSERT_EQ(rendered, (std::vector<std::string>{copy, copy}));
    EXPECT_EQ(ReadAll(server.outputFile("desklaser")), HexPdfOf(copy));
    EXPECT_TRUE(questions.empty());
}

TEST_F(CupsServer, RawQueuesKeepTheBytesWhenARendererIsThere) {
    ASSERT_EQ(server.AddQueue("desknodriver", Scheduler::Kind::NoDriver), IPP_STATUS_OK) << server.Log();
    std::vector<std::string> rendered;
    for (const char* queue : {"deskraw", "desknodriver"}) {
        auto destination = std::make_unique<CupsDestination>(CupsQueueName{queue, ""}, HexPdf(rendered), 0ms);
        CupsDestination& cups = *destination;
        Printer printer(std::move(destination));
        printer.BeginCopy();
        ASSERT_TRUE(printer.PrintStr(EveryByte())) << queue;
        ASSERT_TRUE(printer.EndCopy()) << queue;
        EXPECT_FALSE(cups.sendsPdf()) << queue;
        ASSERT_EQ(server.WaitForJob(cups.jobId()), IPP_JSTATE_COMPLETED) << server.Log();
        EXPECT_EQ(server.JobAttributeText(cups.jobId(), "document-format-supplied"), CUPS_FORMAT_RAW) << queue;
    }
    // (A file device behind a queue without a driver writes nothing: the pass-through queue
    // shows the bytes themselves.)
    EXPECT_EQ(ReadAll(server.outputFile("deskraw")), EveryByte());
    EXPECT_TRUE(rendered.empty());
}

TEST(CupsQueueKind, RawIsNoDriverOrNoPdf) {
    EXPECT_TRUE(CupsQueueIsRaw("Local Raw Printer", true));
    EXPECT_TRUE(CupsQueueIsRaw("Epson LX-350", false));
    EXPECT_FALSE(CupsQueueIsRaw("HP LaserJet 1020, hpcups 3.22", true));
}

}  // namespace print
