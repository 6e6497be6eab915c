// The desktop file "MIB2.DSK" in the current directory (the messages call it the state file):
// which database was open and which windows were on the desktop, where, with what in them.
//
//   offset  size   content
//   0       42     "Mib 1.0 desktop file (with Velmorant 2.0)." (no length byte)
//   42      3      0D 0A 1A (a text viewer stops here; readers do not compare these)
//   45      4      the magic 54 43 23 01
//   49      1      1 when a database was open at the save, 0 otherwise
//   50      1 + n  with the flag only: the database's file name, a length byte and n bytes as
//                  the file system spells it; relative to the desktop file's folder when the
//                  database lies there or below (a copied folder opens its own copy), else full
//   then           the desktop as an object stream holds it (platform/views/viewstream.cpp):
//                  its views, each the identifier of its registered type and its own data
//
// The save goes through the crash-safe save, so an old file stays whole until the new one is
// complete. PayrollDeskApp::saveDesktop and restoreDesktop (desktopfile.cpp) do the work.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace payroll {

inline constexpr std::string_view kDesktopFileName = "MIB2.DSK";
inline constexpr std::string_view kDesktopText = "Mib 1.0 desktop file (with Velmorant 2.0).";
inline constexpr std::string_view kDesktopTextEnd = "\x0D\x0A\x1A";
inline constexpr std::string_view kDesktopMagic = "\x54\x43\x23\x01";
// Where the database flag lies: the header before it is 49 bytes.
inline constexpr std::size_t kDesktopFlagOffset = 49;

// The desktop file in the current directory, found whatever the case of its name; "MIB2.DSK"
// when there is none.
std::string DesktopFilePath();
bool DesktopFileExists();

}  // namespace payroll
