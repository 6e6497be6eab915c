// paytool render of any print job: the bytes a printer file collected, rendered as the printers
// of today print them, into a PDF.
//
// Promises checked: a run ends with its exit status, never a throw or an abort; status 0 leaves
// a PDF, status 1 a message.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "fuzz/fuzzsupport.h"
#include "tools/paytool/rendercommands.h"

namespace {

const std::string& ScratchFolder() { return fuzz::ScratchDirectory("paytool-render-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string job = ScratchFolder() + "/JOB.prn", pdf = ScratchFolder() + "/OUT.pdf";
    {
        std::ofstream f(job, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ::unlink(pdf.c_str());
    std::ostringstream out, err;
    const int status = paytool::RunRenderCommand({"render", job, "-o", pdf}, out, err);
    FUZZ_CHECK(status == 0 || status == 1);
    if (status == 0) {
        std::ifstream f(pdf, std::ios::binary);
        std::string head(5, '\0');
        f.read(head.data(), 5);
        FUZZ_CHECK(head == "%PDF-");
    } else {
        FUZZ_CHECK(!err.str().empty());
    }
    ::unlink(job.c_str());
    ::unlink(pdf.c_str());
    return 0;
}
