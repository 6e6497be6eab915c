#include "print/destination.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "print/cupsdestination.h"
#include "print/devicedestination.h"
#include "print/filedestination.h"
#include "print/printerstate.h"

uint8_t NoDestination::Status() { return StatusOfState(kPrinterOff); }

namespace {

bool IsPath(std::string_view value) { return value.front() == '/' || value.front() == '.'; }

// A device node, even one that is missing because the printer is unplugged: creating a plain
// file in its place would swallow the jobs.
bool NamesDevice(const std::string& path) {
    if (path.starts_with("/dev/")) return true;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

}  // namespace

std::unique_ptr<PrintDestination> OpenPrintDestination(const char* printer) {
    std::string_view value = printer ? printer : "";
    if (value.empty()) return std::make_unique<CupsDestination>(CupsQueueName{});
    if (IsPath(value)) {
        std::string path(value);
        if (NamesDevice(path)) return std::make_unique<DeviceDestination>(path);
        return std::make_unique<FileDestination>(path);
    }
    return std::make_unique<CupsDestination>(CupsQueueName::Parse(value));
}

std::unique_ptr<PrintDestination> OpenPrinterPort(uint16_t port) {
    if (port != 0) return std::make_unique<NoDestination>();
    const char* printer = std::getenv("PRINTER");
    // libcups takes PRINTER as the name of the default destination too, even when it is empty.
    if (printer && !*printer) {
        ::unsetenv("PRINTER");
        printer = nullptr;
    }
    return OpenPrintDestination(printer);
}
