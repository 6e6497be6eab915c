// The object stream reader on any bytes, with every type the payroll desk registers: objects
// read one after another until the stream fails.
//
// Promises checked: a failed read gives no object; an object that reads writes out without a
// failure, what it writes reads back whole, and after that round the image no longer changes
// (reading keeps everything that writing needs).
#include <memory>
#include <string>

#include "fuzz/fuzzsupport.h"
#include "payroll/shell/streamtypes.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"

namespace {

std::string Written(const svc::Streamable& obj) {
    svc::MemoryStream mem;
    svc::ObjectStream out(mem);
    out.writeObject(&obj);
    FUZZ_CHECK(out.ok());
    return mem.bytes();
}

// What an image written by the stream reads back as: an object, the image used up.
std::unique_ptr<svc::Streamable> ReadWhole(const std::string& image) {
    svc::MemoryStream mem(image);
    svc::ObjectStream in(mem);
    std::unique_ptr<svc::Streamable> obj = in.readObject();
    FUZZ_CHECK(in.ok() && obj != nullptr);
    FUZZ_CHECK(mem.position() == mem.size());
    return obj;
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
        const std::string once = Written(*obj);
        const std::unique_ptr<svc::Streamable> copy = ReadWhole(once);
        // States a running tree gives its views (selected, active) may differ after the first
        // round, as the reader works them out again; from then on the image stays the same.
        const std::string twice = Written(*copy);
        FUZZ_CHECK(Written(*ReadWhole(twice)) == twice);
    }
    return 0;
}
