#include "print/destination.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cp866.h"
#include "print/cupsdestination.h"
#include "print/devicedestination.h"
#include "print/filedestination.h"
#include "print/pdffiledestination.h"
#include "print/printerstate.h"
#include "print/printlibs.h"

namespace print {

uint8_t NoDestination::Status() { return StatusOfState(kPrinterOff); }

std::string FileProblemText(std::string_view fsPath, int err) {
    std::string text = core::cp866::FromUtf8(fsPath) + ": ";
    switch (err) {
        case ENOENT: text += "нет такой папки"_cp; break;
        case ENOTDIR: text += "в пути не папка"_cp; break;
        case EACCES:
        case EPERM: text += "нет права на запись"_cp; break;
        case EROFS: text += "диск только для чтения"_cp; break;
        case ENOSPC:
        case EDQUOT: text += "нет места на диске"_cp; break;
        case EISDIR: text += "это папка, а не файл"_cp; break;
        default: text += core::cp866::FromUtf8(std::strerror(err)); break;
    }
    return text;
}

namespace {

bool IsPath(std::string_view value) { return value.front() == '/' || value.front() == '.'; }

// "pdf:NAME" or a name ending in ".pdf": the file the PDF goes to; empty for any other value.
std::string PdfFileOf(std::string_view value) {
    if (value.starts_with("pdf:")) return std::string(value.substr(4));
    if (value.size() <= 4) return {};
    std::string ext(value.substr(value.size() - 4));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".pdf" ? std::string(value) : std::string();
}

// A device node, even one that is missing because the printer is unplugged: creating a plain
// file in its place would swallow the jobs.
bool NamesDevice(const std::string& path) {
    if (path.starts_with("/dev/")) return true;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

}  // namespace

std::unique_ptr<PrintDestination> OpenCupsQueue(const CupsQueueName& queue, PdfRenderer toPdf,
                                                std::chrono::milliseconds readyKept) {
    if (const PrintLibsEntry* libs = PrintLibs()) return libs->openCupsQueue(queue, std::move(toPdf), readyKept);
    return std::make_unique<UnavailableDestination>(PrintLibsProblem());
}

std::unique_ptr<PrintDestination> OpenPrintDestination(const char* printer, PdfRenderer toPdf) {
    std::string_view value = printer ? printer : "";
    if (value.empty()) return OpenCupsQueue(CupsQueueName{}, std::move(toPdf));
    if (value.starts_with("pdf:") && value.size() == 4) return std::make_unique<NoDestination>();
    if (std::string pdf = PdfFileOf(value); !pdf.empty()) {
        // The desks' renderer draws with the printing libraries: without them no PDF can be
        // made, and the first byte says so rather than the end of the copy, unheard.
        if (toPdf && !PrintLibs()) return std::make_unique<UnavailableDestination>(PrintLibsProblem());
        return std::make_unique<PdfFileDestination>(std::move(pdf), std::move(toPdf));
    }
    if (IsPath(value)) {
        std::string path(value);
        if (NamesDevice(path)) return std::make_unique<DeviceDestination>(path);
        return std::make_unique<FileDestination>(path);
    }
    return OpenCupsQueue(CupsQueueName::Parse(value), std::move(toPdf));
}

namespace {
std::string& ConfiguredPrinter() {
    static std::string printer;
    return printer;
}
}  // namespace

void SetConfiguredPrinter(std::string printer) { ConfiguredPrinter() = std::move(printer); }

std::unique_ptr<PrintDestination> OpenPrinterPort(uint16_t port, PdfRenderer toPdf) {
    if (port != 0) return std::make_unique<NoDestination>();
    const char* printer = std::getenv("PRINTER");
    // libcups takes PRINTER as the name of the default destination too, even when it is empty.
    if (printer && !*printer) {
        ::unsetenv("PRINTER");
        printer = nullptr;
    } else if (!printer && !ConfiguredPrinter().empty()) {
        printer = ConfiguredPrinter().c_str();
    }
    return OpenPrintDestination(printer, std::move(toPdf));
}

}  // namespace print
