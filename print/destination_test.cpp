#include "print/destination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/asnobody.h"
#include "core/cp866.h"
#include "print/cupsdestination.h"
#include "print/devicedestination.h"
#include "print/filedestination.h"
#include "print/pdffiledestination.h"
#include "print/printer.h"
#include "print/printerstate.h"

namespace print {

namespace fs = std::filesystem;

namespace {

std::string EveryByte() {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    return all;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TempDir : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "deskprint.XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
};

using ChoosingADestination = TempDir;

TEST_F(ChoosingADestination, ByTheValueOfPrinter) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string value;
        const char* kind;
    } cases[] = {
        {"", "cups"},
        {"laser", "cups"},
        {"laser/draft", "cups"},
        {"out.prn", "cups"},  // a queue may have a dot in its name: files are named as paths
        {"/dev/null", "device"},
        {"/dev/usb/lp9", "device"},  // unplugged: still the device, never a file in its place
        {(dir / "fifo").string(), "device"},
        {"./out.prn", "file"},
        {"../out.prn", "file"},
        {(dir / "jobs.prn").string(), "file"},
        {"./order.pdf", "pdf"},
        {"order.pdf", "pdf"},  // a queue named so would be a strange queue
        {"/tmp/Order.PDF", "pdf"},
        {"pdf:orders", "pdf"},
        {"pdf:/dev/null", "pdf"},
        {"pdf:", "none"},
        {".pdf", "file"},
    };
    for (const Case& c : cases) {
        auto d = OpenPrintDestination(c.value.c_str(), {});
        const char* kind = dynamic_cast<CupsDestination*>(d.get())      ? "cups"
                           : dynamic_cast<DeviceDestination*>(d.get())  ? "device"
                           : dynamic_cast<FileDestination*>(d.get())    ? "file"
                           : dynamic_cast<PdfFileDestination*>(d.get()) ? "pdf"
                                                                        : "none";
        EXPECT_STREQ(kind, c.kind) << c.value;
    }
    auto unset = OpenPrintDestination(nullptr, {});
    ASSERT_NE(dynamic_cast<CupsDestination*>(unset.get()), nullptr);
    EXPECT_TRUE(dynamic_cast<CupsDestination*>(unset.get())->queue().isDefault());
    auto instance = OpenPrintDestination("laser/draft", {});
    EXPECT_EQ(dynamic_cast<CupsDestination*>(instance.get())->queue().name, "laser");
    EXPECT_EQ(dynamic_cast<CupsDestination*>(instance.get())->queue().instance, "draft");
}

TEST_F(ChoosingADestination, PortZeroIsPrinterAndTheOthersHaveNone) {
    std::string path = (dir / "port.prn").string();
    ::setenv("PRINTER", path.c_str(), 1);
    auto first = OpenPrinterPort(0, {});
    ::unsetenv("PRINTER");
    auto* file = dynamic_cast<FileDestination*>(first.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), path);

    auto second = OpenPrinterPort(1, {});
    EXPECT_NE(dynamic_cast<NoDestination*>(second.get()), nullptr);
    EXPECT_EQ(PrinterStateOf(second->Status()), kPrinterOff);
}

using FilePrinting = TempDir;

// A renderer that shows what it was given: "PDF" and the job's bytes.
PdfRenderer Echo(std::vector<std::string>* titles = nullptr) {
    return [titles](std::string_view job, std::string_view title, std::string& pdf, std::string&) {
        if (titles) titles->emplace_back(title);
        pdf = "PDF" + std::string(job);
        return true;
    };
}

TEST_F(FilePrinting, TheFileReceivesExactlyTheBytesAndEachCopyIsAppended) {
    fs::path out = dir / "jobs.prn";
    { std::ofstream(out, std::ios::binary) << "earlier job\f"; }
    Printer printer(std::make_unique<FileDestination>(out.string()));
    EXPECT_EQ(printer.PrinterState(), kPrinterReady);
    for (int copy = 0; copy < 2; ++copy) {
        printer.BeginCopy();
        ASSERT_TRUE(printer.PrintStr(EveryByte()));
        ASSERT_TRUE(printer.EndCopy());
    }
    EXPECT_EQ(ReadAll(out), "earlier job\f" + EveryByte() + EveryByte());
}

TEST_F(FilePrinting, AFileMovedAwayBetweenCopiesIsMadeAnew) {
    fs::path out = dir / "jobs.prn";
    Printer printer(std::make_unique<FileDestination>(out.string()));
    printer.BeginCopy();
    ASSERT_TRUE(printer.PrintStr("first"));
    EXPECT_EQ(ReadAll(out), "first");  // a desk that stops half way leaves what it sent
    ASSERT_TRUE(printer.EndCopy());
    fs::rename(out, dir / "sent.prn");
    printer.BeginCopy();
    ASSERT_TRUE(printer.PrintStr("second"));
    ASSERT_TRUE(printer.EndCopy());
    EXPECT_EQ(ReadAll(dir / "sent.prn"), "first");
    EXPECT_EQ(ReadAll(out), "second");
}

// A print job file or a PDF file in a folder that cannot take it: asked at the first byte, the
// question naming the file and the reason.
TEST_F(FilePrinting, AFileThatCannotBeWrittenIsNotReadyAndAsksNamingIt) {
    const std::string folder = (dir / "no such folder").string();
    std::ofstream(dir / "plain") << "a file, not a folder";
    struct Case {
        std::unique_ptr<PrintDestination> destination;
        std::string problem;  // UTF-8
    } cases[] = {
        {std::make_unique<FileDestination>(folder + "/x.prn"), folder + "/x.prn: нет такой папки"},
        {std::make_unique<PdfFileDestination>(folder + "/x.pdf", Echo()), folder + "/x.pdf: нет такой папки"},
        {std::make_unique<FileDestination>((dir / "plain/x.prn").string()),
         (dir / "plain/x.prn: в пути не папка").string()},
        {std::make_unique<FileDestination>(dir.string()), dir.string() + ": это папка, а не файл"},
    };
    for (auto& c : cases) {
        std::vector<PrinterTrouble> questions;
        Printer printer(std::move(c.destination), [&](const PrinterTrouble& trouble) {
            questions.push_back(trouble);
            return false;
        });
        EXPECT_FALSE(printer.PrintStr("abc"));
        ASSERT_EQ(questions.size(), 1u);
        // The destination names the file and why, for the question to show.
        EXPECT_EQ(questions[0].state, kPrinterNotReady);
        EXPECT_EQ(core::cp866::ToUtf8(questions[0].problem), c.problem);
        EXPECT_EQ(printer.PrinterState(), kPrinterNotReady);
        EXPECT_FALSE(printer.EndCopy());
    }
}

// A file or a device the user may not write: the question says so.
TEST_F(FilePrinting, ADestinationTheUserMayNotWriteSaysSo) {
    const fs::path file = dir / "locked.prn";
    const fs::path fifo = dir / "lp0";
    std::ofstream(file) << "";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0444), 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::all);
    core::RunAsNobody([&] {
        std::unique_ptr<PrintDestination> destinations[] = {
            std::make_unique<FileDestination>(file.string()),
            std::make_unique<DeviceDestination>(fifo.string(), std::chrono::milliseconds(50)),
        };
        const std::string names[] = {file.string(), fifo.string()};
        for (int i = 0; i < 2; ++i) {
            std::vector<PrinterTrouble> questions;
            Printer printer(std::move(destinations[i]), [&](const PrinterTrouble& trouble) {
                questions.push_back(trouble);
                return false;
            });
            EXPECT_FALSE(printer.PrintChar('x'));
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_NE(core::cp866::ToUtf8(questions[0].problem).find(names[i] + ": нет права на запись"),
                      std::string::npos)
                << core::cp866::ToUtf8(questions[0].problem);
        }
    });
    // An unplugged device is switched off, and that is all there is to say.
    Printer unplugged(std::make_unique<DeviceDestination>((dir / "gone").string(), std::chrono::milliseconds(50)),
                      [](const PrinterTrouble& trouble) {
                          EXPECT_EQ(trouble, (PrinterTrouble{kPrinterOff, {}}));
                          return false;
                      });
    EXPECT_FALSE(unplugged.PrintChar('x'));
}

using PdfFilePrinting = TempDir;

TEST_F(PdfFilePrinting, TheFileHoldsTheWholeJobRenderedAfterEveryCopy) {
    fs::path out = dir / "order.pdf";
    std::ofstream(out) << "an earlier job";
    std::vector<std::string> titles;
    Printer printer(OpenPrintDestination(("pdf:" + out.string()).c_str(), Echo(&titles)));
    EXPECT_EQ(printer.PrinterState(), kPrinterReady);
    printer.BeginCopy("Поручение");
    ASSERT_TRUE(printer.PrintStr("copy 1"));
    EXPECT_EQ(ReadAll(out), "an earlier job");  // nothing changes until the copy is complete
    ASSERT_TRUE(printer.EndCopy());
    EXPECT_EQ(ReadAll(out), "PDFcopy 1");
    printer.BeginCopy("Поручение");
    ASSERT_TRUE(printer.PrintStr("copy 2"));
    ASSERT_TRUE(printer.EndCopy());
    EXPECT_EQ(ReadAll(out), "PDFcopy 1copy 2");
    EXPECT_EQ(titles, (std::vector<std::string>{"Поручение", "Поручение"}));
    // A copy the desk leaves open is written when the destination goes.
    {
        Printer again(std::make_unique<PdfFileDestination>(out.string(), Echo()));
        ASSERT_TRUE(again.PrintStr("half"));
    }
    EXPECT_EQ(ReadAll(out), "PDFhalf");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(PdfFilePrinting, ACopyThatCannotBeRenderedIsNotReportedAsPrinted) {
    fs::path out = dir / "x.pdf";
    auto failing = [](std::string_view, std::string_view, std::string&, std::string& error) {
        error = "no font";
        return false;
    };
    auto destination = std::make_unique<PdfFileDestination>(out.string(), failing);
    PdfFileDestination& pdf = *destination;
    Printer printer(std::move(destination));
    ASSERT_TRUE(printer.PrintStr("abc"));
    EXPECT_FALSE(printer.EndCopy());
    EXPECT_EQ(pdf.error(), "no font");
    EXPECT_EQ(printer.PrinterState(), kPrinterNotReady);
    EXPECT_FALSE(fs::exists(out));
    // Without a renderer at all nothing can be written.
    Printer none(std::make_unique<PdfFileDestination>(out.string(), PdfRenderer{}));
    EXPECT_FALSE(none.PrintChar('x'));
}

using DevicePrinting = TempDir;

TEST_F(DevicePrinting, BytesReachTheReaderOfAFifo) {
    fs::path fifo = dir / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Printer printer(std::make_unique<DeviceDestination>(fifo.string()));
    EXPECT_EQ(printer.PrinterState(), kPrinterReady);  // no LPGETSTATUS: ready while writes go
    ASSERT_TRUE(printer.PrintStr(EveryByte()));
    std::string got(512, '\0');
    ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    ASSERT_EQ(n, 256);
    got.resize(256);
    EXPECT_EQ(got, EveryByte());
}

TEST_F(DevicePrinting, AReaderThatGoesAwayIsSwitchedOffNotASignal) {
    fs::path fifo = dir / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::vector<PrinterTrouble> questions;
    Printer printer(std::make_unique<DeviceDestination>(fifo.string()), [&](const PrinterTrouble& trouble) {
        questions.push_back(trouble);
        return false;
    });
    ASSERT_TRUE(printer.PrintChar('a'));
    ::close(reader);
    EXPECT_FALSE(printer.PrintChar('b'));  // EPIPE; SIGPIPE would have ended the test
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (PrinterTrouble{kPrinterOff, {}}));
}

TEST_F(DevicePrinting, ADeviceThatIsNotThereIsSwitchedOff) {
    std::vector<PrinterTrouble> questions;
    Printer printer(std::make_unique<DeviceDestination>("/dev/usb/lp-none"), [&](const PrinterTrouble& trouble) {
        questions.push_back(trouble);
        return false;
    });
    EXPECT_EQ(printer.PrinterState(), kPrinterOff);
    EXPECT_FALSE(printer.PrintChar('x'));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (PrinterTrouble{kPrinterOff, {}}));
    EXPECT_TRUE(static_cast<DeviceDestination&>(printer.destination()).isUsb());
}

TEST_F(DevicePrinting, AByteTheDeviceDoesNotTakeInTimeIsATimeOutAndIsSentAgain) {
    fs::path fifo = dir / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto device = std::make_unique<DeviceDestination>(fifo.string(), std::chrono::milliseconds(30));
    DeviceDestination& d = *device;
    // Fill the pipe until the writer would block.
    long filled = 0;
    while (d.Put('f')) ++filled;
    EXPECT_GT(filled, 0);
    uint8_t status = d.Status();
    EXPECT_EQ(PrinterStateOf(status), kPrinterTimeOut);
    EXPECT_TRUE(status & kStatusIoError);

    // The user empties the printer's buffer and says yes: the refused byte goes out once.
    int asked = 0;
    Printer printer(std::move(device), [&](const PrinterTrouble& trouble) {
        EXPECT_EQ(trouble, (PrinterTrouble{kPrinterTimeOut, {}}));
        ++asked;
        std::string drain(1 << 20, '\0');
        return ::read(reader, drain.data(), drain.size()) == filled;
    });
    EXPECT_TRUE(printer.PrintChar('z'));
    EXPECT_EQ(asked, 1);
    char c = 0;
    EXPECT_EQ(::read(reader, &c, 1), 1);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(printer.PrinterState(), kPrinterReady);
    ::close(reader);
}

}  // namespace

}  // namespace print
