// paytool's command for print jobs printed to files (PRINTER=./jobs.prn):
//   render JOB.prn -o OUT.pdf [--fanfold]  the job as today's printers print it, a PDF on A4 sheets
//                                          (--fanfold: on the printer's own pages)
//   render JOB.prn --png DIR [--dpi N]     one PNG image a page, DIR/page-001.png and on
// Exit status 0; 1 for a job that cannot be read or an output that cannot be written; 2 for a
// wrong command line.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace paytool {

bool IsRenderCommand(std::string_view name);
// args[0] is the command name.
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunRenderCommand(const std::vector<std::string>& args);
const char* RenderUsage();

// Reads a whole job file (a regular file only: a FIFO or a device given by mistake must not
// hang); false with the reason (UTF-8) on failure.
bool ReadJobFile(const std::string& path, std::string& bytes, std::string& why);

}  // namespace paytool
