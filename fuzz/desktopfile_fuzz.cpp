// A desktop file of the payroll desk (MIB2.DSK) read from any bytes as a restore reads it: the
// header, the database it names, the desktop group with every type the desk registers; then the
// desk is used as it stands: drawn, its windows walked through, moved, zoomed, tiled, closed,
// the screen resized.
//
// The target works in a directory of its own holding a small database DEMO.MIB, so that a file
// naming it opens it and its table windows come back; nothing is ever saved (no key of the
// script writes).
//
// Promises checked: a wrong text or magic in the header is the stream's bad signature, and only
// then; a restore that fails leaves the desk's own desktop in place, and only a desktop read whole
// replaces it; whatever was read, the desk can be shown and used without a fault and keeps the
// screen's size.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/cp866.h"
#include "fuzz/fuzzsupport.h"
#include "payroll/data/employeefile.h"
#include "payroll/shell/desktopfile.h"
#include "payroll/shell/payrolldeskapp.h"
#include "payroll/shell/streamtypes.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"
#include "platform/terminal/headless.h"
#include "platform/views/desktop.h"
#include "platform/views/testdriver.h"

namespace {

std::string g_dir;

void RemoveDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
}

void SetUpOnce() {
    static const bool done = [] {
        char tmpl[] = "/tmp/desktopfile_fuzz.XXXXXX";
        if (!::mkdtemp(tmpl) || ::chdir(tmpl) != 0) fuzz::Fail("a directory of its own", __FILE__, __LINE__);
        g_dir = tmpl;
        std::atexit(RemoveDirectory);
        auto f = payroll::EmployeeFile::create("DEMO.MIB", 1u);
        for (auto name : {"Иванов Иван"_cp, "Ли"_cp, "Петрова Анна"_cp}) payroll::HireByName(*f, name);
        f->save();
        if (!f->streamOk()) fuzz::Fail("the database of the target", __FILE__, __LINE__);
        payroll::RegisterPayrollStreamTypes();
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    SetUpOnce();
    term::HeadlessBackend backend(80, 25);
    payroll::PayrollDeskApp app(backend);
    ui::HeadlessDriver driver(app, backend);

    svc::MemoryStream mem(std::string(reinterpret_cast<const char*>(data), size));
    svc::ObjectStream in(mem);
    ui::Desktop* before = app.desktop;
    const bool replaced = app.readDesktop(in);
    FUZZ_CHECK(app.desktop != nullptr);
    if (!replaced) FUZZ_CHECK(app.desktop == before);
    if (replaced) FUZZ_CHECK(in.ok());
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size >= payroll::kDesktopFlagOffset) {
        const bool header = bytes.substr(0, payroll::kDesktopText.size()) == payroll::kDesktopText &&
                            bytes.substr(payroll::kDesktopText.size() + payroll::kDesktopTextEnd.size(),
                                         payroll::kDesktopMagic.size()) == payroll::kDesktopMagic;
        FUZZ_CHECK((in.status() == core::IoStatus::BadSignature) == !header);
    }

    driver.run("Redraw F6 F6 Shift+F6 Tab Down Right PgDn Ctrl+F5 Right Down Enter F5 Esc");
    driver.run("Resize:40x12 Alt+F3 Click:10,5 Resize:132x50 Click:70,20 Ctrl+End Alt+F3");
    FUZZ_CHECK(backend.screen().width() == backend.width() && backend.screen().height() == backend.height());
    return 0;
}
