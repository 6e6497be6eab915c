// The real terminal: raw mode on the controlling terminal, the alternate screen, the SGR mouse,
// the keyboard protocols the terminal offers, the output engine, and the terminal handed back as
// it was found on every end (return, exit, error, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
// any other signal that ends a process, a crash). SIGXFSZ is ignored meanwhile, so a write over
// the file-size limit fails with EFBIG where it is made.
// Ctrl+Z suspends (the shell's screen back, the process stopped) and the picture returns on
// SIGCONT.
#pragma once

#include <memory>
#include <string>

#include "platform/terminal/backend.h"
#include "platform/terminal/output.h"

namespace term {

struct TerminalOptions {
    bool mouse = true;
    bool keyboardProtocols = true;  // modifyOtherKeys, the kitty protocol and their queries
};

// Opens the controlling terminal (/dev/tty). Null, with a reason in `error`, when there is none.
std::unique_ptr<Backend> openTerminal(std::string* error = nullptr, const TerminalOptions& options = {});

// The capabilities a terminal type has, from terminfo (setupterm on `fd`) and what is known
// of terminals that say less than they can; `term` is the value of TERM.
TerminalCaps capabilitiesOf(const char* term, int fd);

}  // namespace term
