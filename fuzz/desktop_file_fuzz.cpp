// A desktop of the payroll desk read from any bytes, as a restore reads the desktop group of
// MIB2.DSK, then put in place of the desk's own desktop on the headless screen and used: drawn,
// its windows walked through, moved, zoomed, tiled, closed, the screen resized.
//
// Promises checked: a failed read gives no desktop; a desktop that reads can be shown and used
// without a fault, and keeps the screen's size.
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "payroll/shell/payroll_app.h"
#include "payroll/shell/stream_types.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"
#include "platform/terminal/headless.h"
#include "platform/views/desktop.h"
#include "platform/views/testdriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    payroll::RegisterPayrollStreamTypes();
    term::HeadlessBackend backend(80, 25);
    payroll::TPayrollApp app(backend);
    ui::HeadlessDriver driver(app, backend);

    svc::MemoryStream mem(std::string(reinterpret_cast<const char*>(data), size));
    svc::ObjectStream in(mem);
    std::unique_ptr<ui::Desktop> desktop = in.readObject<ui::Desktop>();
    if (!in.ok()) {
        FUZZ_CHECK(desktop == nullptr);
        return 0;
    }
    if (!desktop) return 0;
    app.destroy(app.desktop);
    app.desktop = desktop.release();
    app.insertBefore(app.desktop, app.first());
    app.setCurrent(app.desktop, ui::Group::NormalSelect);

    driver.run("Redraw F6 F6 Shift+F6 Tab Enter Space Ctrl+F5 Right Down Enter F5 Esc");
    driver.run("Resize:40x12 Alt+F3 Click:10,5 Resize:132x50 Click:70,20 Alt+F3");
    FUZZ_CHECK(backend.screen().width() == backend.width() && backend.screen().height() == backend.height());
    return 0;
}
