// The settings file both desks read at the start: what a user sets once and keeps from run to
// run. Two files, read in this order, the later one winning key by key:
//   /etc/bookkeeping-desks/desks.conf                        for every user of the machine
//   $XDG_CONFIG_HOME/bookkeeping-desks/desks.conf            the user's own (~/.config when
//                                                            XDG_CONFIG_HOME is unset or relative)
// A missing file is no error. The text is UTF-8, one setting a line, "key = value" (blanks
// around the key and the value do not count); a line that is blank or begins with "#" is a
// comment. The keys:
//   printer              where the desks print, as PRINTER names it (print/destination.h)
//   latin-glyphs         yes or no: the 17 look-alike letters drawn as the Latin ones
//   print-quality        fast, working or report
//   print-frames, print-slashed-zero, print-capitals                   yes or no
//   print-copies, print-indent, print-line-length, print-page-lines,
//   print-top-margin, print-bottom-margin                              0 to 255
// The print-* keys are the defaults of the print modes dialog, which "Запомнить" writes back.
// A damaged line (no "=", an unknown key, a value the key does not take) is named on stderr
// with its file and line and skipped: the desk starts with the rest. The environment wins over
// both files: PRINTER over printer, DESK_LATIN_GLYPHS (and --latin-glyphs) over latin-glyphs.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/printcommands.h"

namespace desk {

struct DeskStart;

inline constexpr const char* kSystemSettingsFile = "/etc/bookkeeping-desks/desks.conf";

struct DeskSettings {
    std::optional<std::string> printer;  // the destination; none: PRINTER or the CUPS default
    std::optional<bool> latinGlyphs;
    std::optional<bool> backup;      // "backup": keep NAME.EXT.bak at each save (DESK_BACKUP wins)
    std::optional<bool> fanfoldPdf;  // "pdf-paper": fanfold (the printer's own page) or a4
    // The payment-order desk's: "country" (KG or RU, the requisites' profile) and "order-form"
    // (today or 1993, the form a print starts with); handed on as PAYORDERS_COUNTRY and
    // PAYORDERS_FORM where the environment does not set them already.
    std::optional<std::string> country;
    std::optional<std::string> orderForm;
    print::PrintSettings print;  // the dialog's defaults, the file's values over the built-in ones
};

// What is wrong with one line of a settings file.
struct SettingsComplaint {
    enum class Fault {
        NoEquals,
        NoKey,
        UnknownKey,
        NotYesNo,
        NotQuality,
        NotByte,
        NotPaper,
        NotCountry,
        NotForm,
        Unreadable
    };
    int line = 0;  // from 1; 0 for the whole file
    Fault fault = Fault::NoEquals;
    std::string key;  // the key of the line, as written
    int error = 0;    // Unreadable: the errno
};

// The complaint as the desks tell it: in Russian, or in English when the locale's character
// set has no Cyrillic letters (UTF-8).
std::string ComplaintText(const SettingsComplaint& complaint, bool russian);

// Reads the text of one settings file over `settings`; each damaged line is left out and
// told in `complaints`.
void ParseSettings(std::string_view text, DeskSettings& settings, std::vector<SettingsComplaint>& complaints);

// The user's settings file: empty when neither XDG_CONFIG_HOME (absolute) nor a home folder
// is known.
std::string UserSettingsFile();

// Reads the system's file and then the user's over the built-in defaults; a damaged line, or
// a file that is there but cannot be read, is told on `err` as "PROGRAM: FILE:LINE: reason" in
// the locale's character set.
DeskSettings LoadDeskSettings(std::string_view program, std::ostream& err,
                              const std::vector<std::string>& files = {kSystemSettingsFile, UserSettingsFile()});

// The text of a settings file whose print-* keys say `print`: every other line of `text` kept
// as it stands, each print key's first line rewritten in place and its repetitions left out,
// the keys it lacked added at the end.
std::string SettingsTextWithPrint(std::string_view text, const print::PrintSettings& print);

// Writes `print` into the settings file `file` (the user's by default) through the crash-safe
// save, its folders made as they are missing; the other lines of the file are kept. False, with
// the reason in `error` (cp866), when it cannot.
bool StorePrintSettings(const print::PrintSettings& print, std::string& error,
                        const std::string& file = UserSettingsFile());

// Puts the settings to use: the print modes' defaults into the desk's print settings, the
// printer where PRINTER is unset, the look where neither --latin-glyphs nor DESK_LATIN_GLYPHS
// chose it.
void ApplyDeskSettings(const DeskSettings& settings, DeskStart& start);

}  // namespace desk
