#include "core/program.h"

#include <filesystem>

#ifndef DESK_PACKAGE_NAME
#error "the build names the package (DESK_PACKAGE_NAME) and its version (DESK_VERSION)"
#endif

namespace core {

namespace program {

std::string_view PackageName() { return DESK_PACKAGE_NAME; }
std::string_view Version() { return DESK_VERSION; }

std::string DataDirectoryOf(std::string_view programDir) {
    return (std::filesystem::path(programDir) / DESK_DATA_FROM_BIN).lexically_normal().string();
}

std::string VersionText(std::string_view program) {
    std::string s(program);
    s += " (";
    s += PackageName();
    s += ") ";
    s += Version();
    s += '\n';
    return s;
}

InfoRequest ReadInfoRequest(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") return InfoRequest::Help;
        if (a == "--version") return InfoRequest::Version;
    }
    return InfoRequest::None;
}

int AnswerInfoRequest(InfoRequest request, std::string_view program, std::string_view usage, std::ostream& out) {
    if (request == InfoRequest::Version) out << VersionText(program);
    else out << usage;
    out.flush();
    return out ? kExitOk : kExitFailure;
}

int UsageError(std::string_view program, std::string_view message, std::ostream& err) {
    err << program << ": " << message << "\n"
        << "Справка: " << program << " --help\n";
    return kExitUsage;
}

}  // namespace program

}  // namespace core
