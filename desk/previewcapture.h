// For the tests of the desks' previews: a display to open the PDF on, the PDFs written into a
// folder of the test's, and the viewer replaced by the list of the files it was given. All of it
// as it was once the object goes.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

#include "desk/printpreview.h"

namespace desk {

class PreviewCapture {
public:
    explicit PreviewCapture(const std::string& tempDir) {
        ::setenv("DISPLAY", ":99", 1);
        ::setenv("TMPDIR", tempDir.c_str(), 1);
        SetPreviewOpener([this](const std::string& pdf) {
            shown.push_back(pdf);
            return true;
        });
    }
    ~PreviewCapture() {
        SetPreviewOpener({});
        ::unsetenv("DISPLAY");
        ::unsetenv("TMPDIR");
    }
    PreviewCapture(const PreviewCapture&) = delete;
    PreviewCapture& operator=(const PreviewCapture&) = delete;

    std::vector<std::string> shown;
};

}  // namespace desk
