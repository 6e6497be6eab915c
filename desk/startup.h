// The start both desks share before the screen is taken: the locale, the command line (--help,
// --version, the look-alike option, the names of the files), and the terminal opened with what
// the command line and the environment chose.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal.h"

namespace desk {

// Set to anything but "", "0", "no", "off" or "false", it shows the 17 Cyrillic look-alike
// letters as their Latin letters, as --latin-glyphs does.
inline constexpr const char* kLatinGlyphsVariable = "DESK_LATIN_GLYPHS";
inline constexpr std::string_view kLatinGlyphsOption = "--latin-glyphs";

struct DeskStart {
    std::vector<std::string> names;  // the files, directories and masks named, as given
    bool latinGlyphs = false;        // --latin-glyphs or DESK_LATIN_GLYPHS
    bool latinGlyphsChosen = false;  // by either of them: the settings file does not change it
    int exitCode = -1;               // 0 or more: the program ends now with this code
};

// The process's LC_CTYPE from the environment (setlocale(LC_CTYPE, "")); the file names on
// disk are then in its character set where the desks can use it. The numbers keep the "C"
// conventions: the other categories are left alone.
void TakeLocale();

// A message of the program's own in the locale's character set: the Russian text, or the
// English one when that set has no Cyrillic letters (the C locale). Both are UTF-8.
std::string LocaleText(std::string_view russian, std::string_view english);

// Reads the command line (argv[0] left out) and DESK_LATIN_GLYPHS. --help and --version are
// answered on `out` before anything else; "--" ends the options; any other word that begins
// with "-" (but "-" itself) is a wrong command line, told on `err`. `usage` is UTF-8; what goes
// out is in the locale's character set.
DeskStart ReadDeskCommandLine(std::string_view program, std::string_view usage, const std::vector<std::string>& args,
                              std::ostream& out, std::ostream& err);

// The terminal options of a start.
term::TerminalOptions DeskTerminalOptions(const DeskStart& start);

// Opens the terminal; null, after "PROGRAM: reason" on `err`, when the desk cannot run there
// (exit code 1).
std::unique_ptr<term::Backend> OpenDeskTerminal(std::string_view program, const DeskStart& start, std::ostream& err);

}  // namespace desk
