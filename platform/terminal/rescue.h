// The rescue on the signals that end a session: SIGHUP (a dropped connection, the terminal
// gone), SIGTERM, SIGINT and SIGQUIT. While a RescueSignals lives, such a signal only records
// itself; the application's event loop, at its next fetch, has the desk write what it holds
// unsaved beside its files, and then ends the process by that signal (EndByRescueSignal). A
// second such signal meanwhile ends the process at once, through the handlers that were in
// place before (the terminal's: the screen handed back first); a repeated SIGHUP does not, since
// a hang-up arrives twice (the kernel's and the shell's).
//
// Made after the terminal is opened, so that its handlers are the ones found and put back.
#pragma once

namespace term {

class RescueSignals {
public:
    RescueSignals();
    ~RescueSignals();
    RescueSignals(const RescueSignals&) = delete;
    RescueSignals& operator=(const RescueSignals&) = delete;
};

// The signal recorded and not yet acted on; 0 when there is none.
int PendingRescueSignal();

// Ends the process by the recorded signal, as it would have ended without the rescue: the
// handler found before (the terminal's, which restores the screen), and the signal's default
// action after it should that handler return.
[[noreturn]] void EndByRescueSignal();

}  // namespace term
