// What every program of the suite answers the same way: its version, --help and --version, and
// the exit codes.
//
// Exit codes, for all programs: 0 done; 1 a file or device could not be used (a data file that
// cannot be opened or read, an output that failed, a terminal the desks cannot run on); 2 a wrong
// command line. The payroll desk adds the codes of its start: 3 its program file cannot be read
// or memory is short, 5 the processor is too old.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace core {

namespace program {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The package all the programs come in, and its version (both set by the build).
std::string_view PackageName();
std::string_view Version();

// The package's data folder (share/bookkeeping-desks) of programs installed in `programDir`
// (their bin/), wherever the whole tree was installed or copied to.
std::string DataDirectoryOf(std::string_view programDir);

// "pelvaro (bookkeeping-desks) 0.5.0", with its line end.
std::string VersionText(std::string_view program);

enum class InfoRequest { None, Help, Version };
// --help or --version among the arguments (argv[0] left out) before a "--"; the first one
// given wins. Either one is answered before anything else the command line asks for.
InfoRequest ReadInfoRequest(const std::vector<std::string>& args);

// Writes the usage or the version on `out`; the exit code: 0, or 1 when the output failed
// (a closed pipe, a full disk).
int AnswerInfoRequest(InfoRequest request, std::string_view program, std::string_view usage, std::ostream& out);

// "PROGRAM: MESSAGE" and the hint to --help on `err`; returns 2.
int UsageError(std::string_view program, std::string_view message, std::ostream& err);

}  // namespace program

}  // namespace core
