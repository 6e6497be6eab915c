// The real terminal: raw mode on the controlling terminal, the alternate screen, the SGR mouse,
// the keyboard protocols the terminal offers, the output engine, and the terminal handed back as
// it was found on every end (return, exit, error, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
// any other signal that ends a process, a crash). SIGXFSZ is ignored meanwhile, so a write over
// the file-size limit fails with EFBIG where it is made.
// Ctrl+Z suspends (the shell's screen back, the process stopped) and the picture returns on
// SIGCONT.
//
// Before it opens anything it reads what the environment says of the display: the locale's
// character set (UTF-8, or KOI8-R, CP1251, CP866 through their tables), TERM (a type terminfo
// does not know, or one that cannot place the cursor such as "dumb", is refused) and NO_COLOR
// (set and not empty: the monochrome rendition and palette).
#pragma once

#include <memory>
#include <string>

#include "core/charset.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/output.h"

namespace term {

struct TerminalOptions {
    bool mouse = true;
    bool keyboardProtocols = true;  // modifyOtherKeys, the kitty protocol and their queries
    // The 17 Cyrillic letters that look like Latin ones go to the screen as the Latin letters
    // (the old look). Off, every Cyrillic letter shows as itself, so that text copied from the
    // screen, a terminal's search and a screen reader get Russian words.
    bool latinGlyphs = false;
};

// What the environment says of the display, for the process's locale (LC_CTYPE as
// setlocale(LC_CTYPE, "") set it) and its environment variables.
struct DisplayEnvironment {
    core::charset::Kind charset = core::charset::Kind::Utf8;
    bool noColor = false;
    // Why the desks cannot run on this terminal, one line naming what to set: in Russian, in
    // the locale's character set, where that set has the letters, else in English ASCII; empty
    // when they can.
    std::string refusal;
};
DisplayEnvironment ReadDisplayEnvironment();

// Puts the options that concern the picture in force: the screen table's look-alike setting.
// openTerminal does it; a test on the headless screen does it the same way.
void ApplyScreenOptions(const TerminalOptions& options);

// Opens the controlling terminal (/dev/tty). Null, with a reason in `error`, when the
// environment refuses it (see above) or there is none.
std::unique_ptr<Backend> OpenTerminal(std::string* error = nullptr, const TerminalOptions& options = {});

// The capabilities a terminal type has, from terminfo (setupterm on `fd`) and what is known
// of terminals that say less than they can; `term` is the value of TERM.
TerminalCaps CapabilitiesOf(const char* term, int fd);

}  // namespace term
