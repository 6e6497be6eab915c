// helpc: compiles a help source (UTF-8 text) into a help file, and optionally a C++ header with
// the help contexts.
//
//   helpc [--header CONTEXTS.h] SOURCE OUTPUT.HLP
//
// Errors go to standard error as "SOURCE:LINE: message"; with any error nothing is written.
// Both outputs replace their files in one rename once complete, so a failed or interrupted
// run leaves the old files as they were. Exit codes: 0 done, 1 errors in the source, 2 a file
// could not be read or written, 64 wrong usage.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/services/helpcompiler.h"
#include "platform/services/stream.h"

namespace {

int usage() {
    std::fputs("usage: helpc [--header CONTEXTS.h] SOURCE OUTPUT.HLP\n", stderr);
    return 64;
}

// Closes the stream, which puts the new file in place only when nothing failed.
bool writeFailed(svc::FileStream& f) {
    if (f.close()) return false;
    std::fprintf(stderr, "helpc: cannot write %s: %s\n", f.path().c_str(),
                 f.errorInfo() ? std::strerror(f.errorInfo()) : "the topics exceed the help file's limits");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string header, source, output;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--header") {
            if (++i >= argc) return usage();
            header = argv[i];
        } else if (a.size() > 1 && a[0] == '-') {
            return usage();
        } else if (source.empty()) {
            source = a;
        } else if (output.empty()) {
            output = a;
        } else {
            return usage();
        }
    }
    if (source.empty() || output.empty()) return usage();

    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "helpc: cannot read %s: %s\n", source.c_str(), std::strerror(errno));
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();

    svc::CompiledHelp help;
    std::vector<svc::HelpDiagnostic> errors;
    if (!svc::CompileHelpSource(text.str(), help, errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), e.line, e.message.c_str());
        return 1;
    }

    svc::FileStream out(output, svc::FileMode::Create, 4096);
    if (out.ok()) svc::WriteHelpFile(out, help.topics);
    if (writeFailed(out)) return 2;

    if (!header.empty()) {
        std::string base = source.substr(source.rfind('/') == std::string::npos ? 0 : source.rfind('/') + 1);
        std::string h = svc::HelpContextHeader(help, base);
        svc::FileStream hs(header, svc::FileMode::Create, 4096);
        hs.write(h.data(), h.size());
        if (writeFailed(hs)) return 2;
    }
    return 0;
}
