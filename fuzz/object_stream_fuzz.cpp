// The object stream reader on any bytes, with every type the payroll desk registers: objects
// read one after another until the stream fails.
//
// Promises checked: a failed read gives no object; an object that reads writes out without a
// failure, and what it writes reads back as an object that writes the very same bytes (reading
// keeps everything that writing needs).
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "payroll/shell/stream_types.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"

namespace {

std::string written(const svc::Streamable& obj) {
    svc::MemoryStream mem;
    svc::ObjectStream out(mem);
    out.writeObject(&obj);
    FUZZ_CHECK(out.ok());
    return mem.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    payroll::RegisterPayrollStreamTypes();
    svc::MemoryStream mem(std::string(reinterpret_cast<const char*>(data), size));
    svc::ObjectStream in(mem);
    for (int n = 0; n < 16 && in.ok() && mem.position() < mem.size(); ++n) {
        std::unique_ptr<svc::Streamable> obj = in.readObject();
        if (!in.ok()) {
            FUZZ_CHECK(obj == nullptr);
            break;
        }
        if (!obj) continue;  // "no object" is data too
        const std::string once = written(*obj);
        svc::MemoryStream again(once);
        svc::ObjectStream back(again);
        std::unique_ptr<svc::Streamable> copy = back.readObject();
        FUZZ_CHECK(back.ok() && copy != nullptr);
        FUZZ_CHECK(again.position() == again.size());
        FUZZ_CHECK(written(*copy) == once);
    }
    return 0;
}
