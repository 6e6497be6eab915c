// helpc: compiles a help source (UTF-8 text) into a help file, and optionally a C++ header with
// the help contexts.
//
//   helpc [--header CONTEXTS.h] SOURCE OUTPUT.HLP
//
// Errors go to standard error as "SOURCE:LINE: message"; with any error nothing is written.
// Both outputs replace their files in one rename once complete, so a failed or interrupted
// run leaves the old files as they were. Exit codes: 0 done, 1 errors in the source or a file
// that could not be read or written, 2 a wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/program.h"
#include "platform/services/helpcompiler.h"
#include "platform/services/stream.h"

namespace {

constexpr const char* kUsage =
    "Usage: helpc [--header CONTEXTS.h] SOURCE OUTPUT.HLP\n"
    "Compiles a help source (UTF-8 text) into a help file, and with --header a C++ header\n"
    "of its help contexts. With any error in the source nothing is written.\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "Exit status: 0 done, 1 errors in the source or a file not read or written, 2 a wrong\n"
    "command line.\n";

int Usage() {
    std::fputs("Usage: helpc [--header CONTEXTS.h] SOURCE OUTPUT.HLP\nTry: helpc --help\n", stderr);
    return core::program::kExitUsage;
}

// Closes the stream, which puts the new file in place only when nothing failed.
bool WriteFailed(svc::FileStream& f) {
    if (f.close()) return false;
    std::fprintf(stderr, "helpc: cannot write %s: %s\n", f.path().c_str(),
                 f.errorInfo() ? std::strerror(f.errorInfo()) : "the topics exceed the help file's limits");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto request = core::program::ReadInfoRequest({argv + 1, argv + argc});
        request != core::program::InfoRequest::None)
        return core::program::AnswerInfoRequest(request, "helpc", kUsage, std::cout);
    std::string header, source, output;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--header") {
            if (++i >= argc) return Usage();
            header = argv[i];
        } else if ((a.size() > 1 && a[0] == '-') || !output.empty()) {
            return Usage();  // an option of no meaning, or a third file
        } else if (source.empty()) {
            source = a;
        } else {
            output = a;
        }
    }
    if (source.empty() || output.empty()) return Usage();

    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "helpc: cannot read %s: %s\n", source.c_str(), std::strerror(errno));
        return core::program::kExitFailure;
    }
    std::stringstream text;
    text << in.rdbuf();

    svc::CompiledHelp help;
    std::vector<svc::HelpDiagnostic> errors;
    if (!svc::CompileHelpSource(text.str(), help, errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), e.line, e.message.c_str());
        return core::program::kExitFailure;
    }

    svc::FileStream out(output, svc::FileMode::Create, 4096);
    if (out.ok()) svc::WriteHelpFile(out, help.topics);
    if (WriteFailed(out)) return core::program::kExitFailure;

    if (!header.empty()) {
        std::string base = source.substr(source.rfind('/') == std::string::npos ? 0 : source.rfind('/') + 1);
        std::string h = svc::HelpContextHeader(help, base);
        svc::FileStream hs(header, svc::FileMode::Create, 4096);
        hs.write(h.data(), h.size());
        if (WriteFailed(hs)) return core::program::kExitFailure;
    }
    return core::program::kExitOk;
}
