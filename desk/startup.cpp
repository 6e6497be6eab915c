#include "desk/startup.h"

#include <clocale>
#include <cstdlib>
#include <sstream>

#include "core/charset.h"
#include "core/program.h"

namespace desk {
namespace {

bool SwitchedOn(const char* value) {
    if (!value) return false;
    const std::string_view v(value);
    return !(v.empty() || v == "0" || v == "no" || v == "off" || v == "false");
}

// A text of the program's own, in the locale's character set.
std::string Shown(std::string_view utf8) {
    return core::charset::FromUtf8(utf8, core::charset::KindOf(core::charset::LocaleCodeset()));
}

}  // namespace

std::string LocaleText(std::string_view russian, std::string_view english) {
    const core::charset::Kind kind = core::charset::KindOf(core::charset::LocaleCodeset());
    return kind == core::charset::Kind::Other ? std::string(english) : core::charset::FromUtf8(russian, kind);
}

void TakeLocale() {
    std::setlocale(LC_CTYPE, "");
    core::charset::SetFileNameSet(core::charset::KindOf(core::charset::LocaleCodeset()));
}

DeskStart ReadDeskCommandLine(std::string_view program, std::string_view usage, const std::vector<std::string>& args,
                              std::ostream& out, std::ostream& err) {
    DeskStart start;
    if (const auto request = core::program::ReadInfoRequest(args); request != core::program::InfoRequest::None) {
        std::ostringstream text;
        core::program::AnswerInfoRequest(request, program, usage, text);
        out << Shown(text.str());
        out.flush();
        start.exitCode = out ? core::program::kExitOk : core::program::kExitFailure;
        return start;
    }
    const char* latin = std::getenv(kLatinGlyphsVariable);
    start.latinGlyphs = SwitchedOn(latin);
    start.latinGlyphsChosen = latin != nullptr;
    bool options = true;
    for (const auto& a : args) {
        if (options && a == "--") {
            options = false;
        } else if (options && a == kLatinGlyphsOption) {
            start.latinGlyphs = start.latinGlyphsChosen = true;
        } else if (options && a.size() > 1 && a[0] == '-') {
            std::ostringstream text;
            start.exitCode = core::program::UsageError(program, "неизвестный ключ " + a, text);
            err << Shown(text.str());
            return start;
        } else {
            start.names.push_back(a);
        }
    }
    return start;
}

term::TerminalOptions DeskTerminalOptions(const DeskStart& start) {
    term::TerminalOptions options;
    options.latinGlyphs = start.latinGlyphs;
    return options;
}

std::unique_ptr<term::Backend> OpenDeskTerminal(std::string_view program, const DeskStart& start, std::ostream& err) {
    std::string error;
    auto backend = term::OpenTerminal(&error, DeskTerminalOptions(start));
    if (!backend) err << program << ": " << error << '\n';
    return backend;
}

}  // namespace desk
