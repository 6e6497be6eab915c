// Outside programs: the commander (Alt+Esc) and the command processor, started with the terminal
// handed back to them and taken again afterwards.
//
// A program is found along PATH (the current directory only where PATH names it), and started
// directly with no arguments (never through a shell string). A failure is reported as the DOS error code the
// messages are written for: not found 2, no permission 5, not enough memory 8, a file that is
// no program 11, anything else its own number.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Application;
}

namespace payroll {

struct RunRequest {
    std::string title;               // cp866, only for the messages
    std::string file;                // the name as requested (file system bytes)
    std::vector<std::string> names;  // the names tried in turn (the commander's lower-case form)
    bool offerShell = false;         // on failure, offer the command processor
};

RunRequest CommanderRequest();
// COMSPEC, or SHELL when COMSPEC is not set, or /bin/sh.
RunRequest CommandProcessorRequest();

// The program to start, as an absolute path: a name with a "/" is taken as it stands (a relative
// one against `cwd`); otherwise each name is looked for in each directory of PATH in turn (an
// empty entry or "." is the current directory, a relative entry lies under it), and the first
// regular file found wins; an empty `path` names no directory. Empty when nothing is found, or when only the current
// directory could have held it and `cwd` (the current directory, file system bytes) is empty.
std::string FindProgram(const std::vector<std::string>& names, const std::string& cwd, const std::string& path);

// The DOS error code of a failed start (errno of the spawn).
int DosErrorOf(int err);

// The message of a failed run (cp866, lines centred, cut to 79 characters), with the question
// of the command processor when `offerShell`.
std::string RunFailureMessage(std::string_view title, std::string_view file, int dosError, bool offerShell);

// Starts the program and waits for it; the DOS error code of the start (0 when it ran).
int SpawnAndWait(const std::string& program);

// What starts a program found for a run: SpawnAndWait, unless a test puts its own in place to
// keep real programs out of its reach (an empty function puts SpawnAndWait back).
using ProgramStarter = std::function<int(const std::string& program)>;
void SetProgramStarter(ProgramStarter starter);

// The whole run: the terminal handed over and taken back, the desk redrawn, then the message of
// a failure and, for the commander, the offer of the command processor.
void RunOutsideProgram(ui::Application& app, const RunRequest& request);

}  // namespace payroll
