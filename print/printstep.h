// A print job as the desks send it: a sequence of printer strings, each sent with its own
// PrintStr, carrying what the print task around it needs to know (the progress to show, where a
// copy begins and ends, whether a refused string ends the job).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace print {

struct PrintStep {
    std::string bytes;
    int progress = -1;              // -1: unchanged; otherwise 0-100 after this step
    bool endsJobOnFailure = false;  // refused (the user gave up on the printer): the job ends here
    bool beginsCopy = false;        // the first string of a copy (a CUPS queue takes a copy as a job)
    bool endsCopy = false;          // the last string of a copy
};

// Where a job's strings go when no screen is involved (a file, a test); false: refused.
using ByteSink = std::function<bool(std::string_view bytes)>;

}  // namespace print
