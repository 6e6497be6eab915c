// The help source and its compilation into help topics (helpc is the command around it).
//
// The source is UTF-8 text, one line at a time:
//
//   ; a comment (a semicolon in the first column)
//   .topic hcOpenFile = 1001, hcOpen = 1002
//   Lines of plain text are joined into one paragraph, which the help window wraps to
//   its width. An empty line ends the paragraph and stands as an empty line.
//    A line that begins with a blank is shown as it stands, not wrapped; consecutive such
//    lines form one block.
//   See {Открыть файл:hcOpenFile} for more.
//
// `.topic` starts a topic and names its contexts: identifiers with their numbers (0-65535);
// a context without "= number" takes the number after the previous one. A cross-reference is
// `{text:context}`, the context a name defined anywhere in the source or a number; the text
// before the last colon is what the topic shows. `{{` stands for a literal "{", and a line that
// begins with a backslash drops it and is plain text (so it may begin with "." or ";").
// Tabs become blanks to the next multiple of 8. Every character must exist in cp866.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/helpfile.h"

namespace svc {

struct HelpDiagnostic {
    int line = 0;
    std::string message;
};

struct HelpContextName {
    std::string name;
    uint16_t number = 0;
    int line = 0;
};

struct CompiledHelp {
    std::vector<HelpTopicEntry> topics;
    std::vector<HelpContextName> contexts;  // in source order
};

// False when the source has errors; `errors` then lists them by line.
bool CompileHelpSource(std::string_view utf8Source, CompiledHelp& out, std::vector<HelpDiagnostic>& errors);

// A C++ header with one constant per context, for the programs that ask for the topics.
std::string HelpContextHeader(const CompiledHelp& help, std::string_view sourceName);

}  // namespace svc
