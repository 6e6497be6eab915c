// The software printer on any bytes, as `paytool render` takes a print job file: the job
// rendered into pages of placed characters.
//
// Promises checked: the renderer ends (no input makes it loop; the fuzzer's time-out sees to
// the rest), the pages stay within the cut it makes, and every character printed lies on its
// page.
#include <string_view>

#include "fuzz/fuzzsupport.h"
#include "render/escp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view job(reinterpret_cast<const char*>(data), size);
    int seen = 0;
    const int pages = render::escp::RenderEscp(job, [&](render::escp::Page&& page) {
        ++seen;
        FUZZ_CHECK(page.width > 0 && page.height > 0);
        for (const render::escp::Glyph& g : page.glyphs) {
            FUZZ_CHECK(g.x >= 0 && g.y >= 0);
            FUZZ_CHECK(g.x + g.width <= page.width);
            FUZZ_CHECK(g.y < page.height);
        }
    });
    FUZZ_CHECK(pages == seen);
    FUZZ_CHECK(pages >= 0 && pages <= render::escp::kMaxPages + 1);
    return 0;
}
