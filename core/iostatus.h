// What became of a read or a write of the desks' files: one vocabulary for the object streams
// (and so the desktop file and the help file), the employee file, the list file and the bank's
// exchange file. A status means the same wherever it appears; the reader or writer that meets a
// condition says which, and the system's error number behind it, where there is one, travels
// beside it (the stream's errorInfo, the files' errno).
//
// No status is stored in a file or shown as a number: the desks and paytool turn a status into
// their own words where they report it.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace core {

enum class IoStatus : uint8_t {
    Ok = 0,
    NoMemory,      // memory ran short while reading: an allocation failed, or a count or length
                   // in the data asked for more than the reader's bound
    BadSignature,  // not a file of this kind: its signature or magic does not match
    ReadPastEnd,   // a read went beyond the end of the data (a truncated stream)
    UnknownType,   // an object of a type identifier nobody registered
    BadData,       // damaged content (a reference outside its group, an object of the wrong type,
                   // a field out of its range, a count the file contradicts); for a writer, data
                   // the format cannot carry as it stands
    OpenError,     // the file could not be opened or created
    ReadError,     // the system refused a read, or a file ended before its content did
    WriteError,    // a write, flush, sync or the final rename failed: the old file as it was
    SeekError,     // a position beyond the end of the data
};

// The enumerator's name ("ReadError"), for the tests' failure messages.
const char* IoStatusName(IoStatus status);
std::ostream& operator<<(std::ostream& out, IoStatus status);

}  // namespace core
