// The help file as the help window reads it, from any bytes: the index, every topic it names,
// each laid out for a width the input chooses and for the help window's own, and the window
// itself on the headless screen, scrolled and its references followed.
//
// Promises checked: wrapped lines fit the width; every reference lies on a line of the layout,
// inside it, in reading order; the layout's width is its longest line.
#include <algorithm>
#include <memory>
#include <string>

#include "fuzz/fuzzsupport.h"
#include "platform/controls/helpwindow.h"
#include "platform/services/helpfile.h"
#include "platform/services/stream.h"
#include "platform/terminal/headless.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/testdriver.h"

namespace {

void CheckTopicLayout(const svc::HelpTopic& topic, int width) {
    const svc::HelpLayout l = svc::LayoutHelpTopic(topic, width);
    int longest = 0;
    for (const auto& line : l.lines) longest = std::max(longest, static_cast<int>(line.size()));
    FUZZ_CHECK(l.width == longest);
    bool anyUnwrapped = false;
    for (const auto& p : topic.paragraphs) anyUnwrapped |= !p.wrap;
    if (!anyUnwrapped)
        for (const auto& line : l.lines) FUZZ_CHECK(static_cast<int>(line.size()) <= std::max(width, 1));
    for (std::size_t i = 0; i < l.refs.size(); ++i) {
        const svc::HelpRefPlace& r = l.refs[i];
        FUZZ_CHECK(r.line >= 0 && static_cast<std::size_t>(r.line) < l.lines.size());
        FUZZ_CHECK(r.column >= 0 && r.length >= 0);
        FUZZ_CHECK(static_cast<std::size_t>(r.column + r.length) <= l.lines[static_cast<std::size_t>(r.line)].size());
        if (i > 0) {
            const svc::HelpRefPlace& q = l.refs[i - 1];
            FUZZ_CHECK(q.line < r.line || (q.line == r.line && q.column <= r.column));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    svc::RegisterHelpFile();
    fuzz::Input in(data, size);
    const int width = in.byte() % 100;
    const std::string bytes(in.rest());

    svc::HelpFile file(std::make_unique<svc::MemoryStream>(bytes));
    // A file of many contexts costs time, not coverage.
    const std::size_t topics = std::min<std::size_t>(file.index().entries.size(), 32);
    for (std::size_t i = 0; i < topics; ++i) {
        const auto topic = file.getTopic(file.index().entries[i].context);
        FUZZ_CHECK(topic != nullptr);
        CheckTopicLayout(*topic, width);
        CheckTopicLayout(*topic, 48);
    }

    // The window on the first context, as F1 opens it: scrolled, each reference chosen and
    // followed, resized.
    term::HeadlessBackend backend(80, 25);
    ui::Application app(backend);
    ui::HeadlessDriver driver(app, backend);
    const uint16_t context = file.index().entries.empty() ? 0 : file.index().entries.front().context;
    auto* w =
        new ui::HelpWindow(std::make_unique<svc::HelpFile>(std::make_unique<svc::MemoryStream>(bytes)), context, 1);
    app.insertWindow(w);
    driver.run("PgDn End Right Right Tab Tab Enter Tab Enter Shift+Tab Home Ctrl+PgDn Left");
    driver.run("Resize:40x12 Tab Enter PgDn Resize:132x50 End Ctrl+PgUp");
    return 0;
}
