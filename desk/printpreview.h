// A look at a print job before the paper is spent: the job rendered as a PDF in the temporary
// directory ($TMPDIR, else /tmp) and opened with the system's viewer (xdg-open) when a display
// is there ($DISPLAY or $WAYLAND_DISPLAY); on a bare terminal, or when no viewer starts, a
// message box says where the file is. A job that cannot be rendered or written is an error box.
// The files stay: the viewer may read them after the desk has gone on.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace desk {

// Opens a file for viewing; false when no viewer could be started.
using PreviewOpener = std::function<bool(const std::string& path)>;

// Starts xdg-open on the file, apart from the desk: its own session, no terminal, not waited
// for.
bool OpenWithXdgOpen(const std::string& path);

// The viewer the desk's previews open their files with: xdg-open, unless a test put its own.
void SetPreviewOpener(PreviewOpener opener);
PreviewOpener DeskPreviewOpener();

// Renders `job` and shows it; `title` (cp866) names the document. Returns the PDF's path, empty
// when none was written. The opener is for the tests; by default xdg-open.
std::string ShowPrintPreview(std::string_view job, std::string_view title, const PreviewOpener& open = OpenWithXdgOpen);

}  // namespace desk
