// Help on F1, in both desks: the help file found and opened anew for every request, shown in
// the platform's help window for the current help context.
#pragma once

#include <cstdint>
#include <string>

namespace ui {
class Application;
}

namespace desk {

inline constexpr const char* kHelpFileName = "MIBHLP.HLP";

// "MIBHLP.HLP" in the current directory, then in the program's directory, then in each
// directory of PATH, and last in the package's data folder of an installed program
// (bin/../share/bookkeeping-desks); found whatever its case (file system bytes); empty when it
// is nowhere.
std::string LocateHelpFile(const std::string& cwd, const std::string& programDir, const std::string& path);

// Opens the file and runs the help window on the context; a file that cannot be opened or read
// shows "Не могу обратится к файлу помощи." instead.
void ShowHelpWindow(ui::Application& app, uint16_t context, const std::string& helpFile);

// The directory of the running program (from /proc/self/exe), where the help file is
// installed beside it; empty when it cannot be told.
std::string ProgramDirectory();

}  // namespace desk
