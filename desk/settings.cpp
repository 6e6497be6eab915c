/*
 * Reads "key = value" text into a settings object, writes the print keys back, and puts the result
 * into effect for the running desk. Loading passes one settings object through the files in turn:
 * the text is read whole, cut into lines, split at "=" and matched to a key, so a later accepted
 * value replaces an earlier one and a refused one changes nothing. Storing reads the present file,
 * rewrites its print lines and saves the whole text again. Both directions share one table of
 * print keys, so what is written can be read back. Applying comes after loading and hands the
 * values on to process-wide state and environment variables.
 */
#include "desk/settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/charset.h"
#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/fileguard.h"
#include "core/safesave.h"
#include "desk/printprogress.h"
#include "desk/startup.h"
#include "print/destination.h"
#include "render/painter.h"

namespace desk {
namespace {

// The system-wide path in desk/settings.h spells out the same folder and file name, so a change to
// either constant has to be made there as well.
constexpr std::string_view kFolder = "bookkeeping-desks";
constexpr std::string_view kFileName = "desks.conf";
// Larger than any settings file a person writes; what is larger is not a settings file.
constexpr std::streamoff kLargestFile = 1 << 20;

// A line's blanks: spaces, tabs and the carriage return of a file written on Windows.
constexpr std::string_view kLineBlanks = " \t\r";

// The match is exact and case-sensitive: "Yes" and an empty value both give nullopt, which the
// callers turn into a complaint while the old setting stays.
std::optional<bool> YesNo(std::string_view v) {
    if (v == "yes" || v == "on" || v == "true" || v == "1") return true;
    if (v == "no" || v == "off" || v == "false" || v == "0") return false;
    return std::nullopt;
}

// Takes one to three decimal digits and nothing else, so a sign, a blank or a letter gives
// nullopt. Leading zeros are allowed: "007" is 7.
std::optional<uint8_t> ByteValue(std::string_view v) {
    // Three digits at most keep `n` at 999 or below, so the sum cannot overflow; "256" passes this
    // test and is refused by the range test after the loop.
    if (v.empty() || v.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > 255) return std::nullopt;
    return static_cast<uint8_t>(n);
}

// The position of a word is the number kept in `quality`: "report" is read as 2, and 2 is written
// as "report". Reordering the words would change the meaning of the stored numbers.
constexpr std::string_view kQualities[] = {"fast", "working", "report"};

// The print modes dialog's fields as keys of the file, in the dialog's order.
enum class PrintKind { Quality, Mode, Byte };
// One row ties a key to the place its value lives in. `kind` decides which of the last two members
// is used, so `byte` may stay null in a row that is not of the Byte kind.
struct PrintKey {
    std::string_view name;
    PrintKind kind;
    uint16_t modeBit = 0;                           // Mode: the bit of `modes`
    uint8_t print::PrintSettings::*byte = nullptr;  // Byte: the field
};
// The rows' order is also the order in which missing keys are added to a file, and a row's index
// marks its key as written in SettingsTextWithPrint. A new row is read and written without further
// code if it fits one of the three kinds.
const PrintKey kPrintKeys[] = {
    {"print-quality", PrintKind::Quality},
    {"print-frames", PrintKind::Mode, print::kModeFrames},
    {"print-slashed-zero", PrintKind::Mode, print::kModeSlashedZero},
    {"print-capitals", PrintKind::Mode, print::kModeCapitals},
    {"print-copies", PrintKind::Byte, 0, &print::PrintSettings::copies},
    {"print-indent", PrintKind::Byte, 0, &print::PrintSettings::indent},
    {"print-line-length", PrintKind::Byte, 0, &print::PrintSettings::lineLength},
    {"print-page-lines", PrintKind::Byte, 0, &print::PrintSettings::pageLines},
    {"print-top-margin", PrintKind::Byte, 0, &print::PrintSettings::topMargin},
    {"print-bottom-margin", PrintKind::Byte, 0, &print::PrintSettings::bottomMargin},
};

// The result points into the table itself, not to a copy, because SettingsTextWithPrint subtracts
// the table's start from it to get the row's index.
const PrintKey* FindPrintKey(std::string_view name) {
    for (const PrintKey& k : kPrintKeys)
        if (k.name == name) return &k;
    return nullptr;
}

using Fault = SettingsComplaint::Fault;

// Takes the value into `print`; the fault when the key does not take it.
std::optional<Fault> TakePrint(const PrintKey& k, std::string_view value, print::PrintSettings& print) {
    switch (k.kind) {
        case PrintKind::Quality:
            for (std::size_t q = 0; q < std::size(kQualities); ++q)
                if (value == kQualities[q]) {
                    print.quality = static_cast<uint16_t>(q);
                    return std::nullopt;
                }
            return Fault::NotQuality;
        case PrintKind::Mode:
            if (const auto on = YesNo(value)) {
                // Sets or clears this key's bit alone, so the modes chosen by other lines or by an
                // earlier file stay as they were.
                print.modes = *on ? (print.modes | k.modeBit) : (print.modes & ~k.modeBit);
                return std::nullopt;
            }
            return Fault::NotYesNo;
        case PrintKind::Byte:
            if (const auto n = ByteValue(value)) {
                print.*k.byte = *n;
                return std::nullopt;
            }
            return Fault::NotByte;
    }
    return Fault::NotByte;
}

std::string PrintValue(const PrintKey& k, const print::PrintSettings& print) {
    switch (k.kind) {
        case PrintKind::Quality:
            // A quality number beyond the list is written as "working" rather than read past the
            // array, so the line stays one that TakePrint accepts.
            return std::string(print.quality < std::size(kQualities) ? kQualities[print.quality] : kQualities[1]);
        case PrintKind::Mode: return (print.modes & k.modeBit) ? "yes" : "no";
        case PrintKind::Byte: return std::to_string(print.*k.byte);
    }
    return {};
}

// Both members are views into the line they were cut from, so they are good just as long as the
// text is; what must outlive it is copied into a std::string.
struct Setting {
    std::string_view key;
    std::string_view value;
};

// The key and value of a line; nullopt for a comment or a blank line, and `fault` set when
// the line is neither a setting nor a comment.
std::optional<Setting> SettingOf(std::string_view line, std::optional<Fault>& fault) {
    const std::string_view t = core::TrimmedView(line, kLineBlanks);
    // The blanks are already trimmed here, so an indented "#" still starts a comment. A "#"
    // further along is part of the key or the value.
    if (t.empty() || t.front() == '#') return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) {
        fault = Fault::NoEquals;
        return std::nullopt;
    }
    // The split is at the first "=", so a value may hold more of them: "printer = a=b" gives the
    // value "a=b". An empty value is passed on, and the key decides whether to take it.
    const Setting s{core::TrimmedView(t.substr(0, eq), kLineBlanks), core::TrimmedView(t.substr(eq + 1), kLineBlanks)};
    if (s.key.empty()) {
        fault = Fault::NoKey;
        return std::nullopt;
    }
    return s;
}

// Reads a whole file; false with the errno when it is there and cannot be read. A missing file
// reads as empty and true.
bool ReadFile(const std::string& path, std::string& text, bool& missing, int& err) {
    missing = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        err = errno;
        // ENOTDIR means that something on the way to the file is not a folder, so the file cannot
        // exist either; it counts as missing just like ENOENT.
        missing = (err == ENOENT || err == ENOTDIR);
        return missing;
    }
    // Tested before opening, since opening a named pipe could wait for a writer without end.
    // Whatever is not a regular file is reported as EISDIR.
    if (!S_ISREG(st.st_mode)) {
        err = EISDIR;
        return false;
    }
    if (st.st_size > kLargestFile) {
        err = EFBIG;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = errno ? errno : EACCES;
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        err = EIO;
        return false;
    }
    text = std::move(s).str();
    return true;
}

// Makes the folders of `file` that are missing, private to the user as the XDG folders are.
bool MakeFolders(const std::string& file) {
    // The search starts at 1 to pass over the root's slash. For "/a/b/c.conf" it makes "/a" and
    // then "/a/b"; the last part has no slash after it and so is never made as a folder.
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        const std::string dir = file.substr(0, slash);
        // EEXIST is the usual case for the upper folders. On another failure the errno is left for
        // StorePrintSettings to report.
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

void ParseSettings(std::string_view text, DeskSettings& settings, std::vector<SettingsComplaint>& complaints) {
    for (int number = 1; !text.empty(); ++number) {
        // Without a closing line feed `end` is npos, so the rest of the text is the last line. A
        // line feed at the very end starts no further line.
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::optional<Fault> fault;
        const auto s = SettingOf(line, fault);
        if (s) {
            const std::string_view key = s->key, value = s->value;
            if (key == "printer") {
                // An empty value is taken too: "printer =" in the user's file replaces the
                // system's printer with an empty string, which ApplyDeskSettings treats like no
                // printer.
                settings.printer = std::string(value);
            } else if (key == "latin-glyphs") {
                if (const auto on = YesNo(value)) settings.latinGlyphs = *on;
                else fault = Fault::NotYesNo;
            } else if (key == "backup") {
                if (const auto on = YesNo(value)) settings.backup = *on;
                else fault = Fault::NotYesNo;
            } else if (key == "pdf-paper") {
                if (value == "a4" || value == "A4") settings.fanfoldPdf = false;
                else if (value == "fanfold") settings.fanfoldPdf = true;
                else fault = Fault::NotPaper;
            } else if (key == "country") {
                if (value == "KG" || value == "RU") settings.country = std::string(value);
                else fault = Fault::NotCountry;
            } else if (key == "order-form") {
                if (value == "today" || value == "1993") settings.orderForm = std::string(value);
                else fault = Fault::NotForm;
            } else if (const PrintKey* k = FindPrintKey(key)) {
                fault = TakePrint(*k, value, settings.print);
            } else {
                fault = Fault::UnknownKey;
            }
        }
        // A line without "=" or without a key yields no setting, so its complaint carries an empty
        // key and is known by its number alone.
        if (fault) complaints.push_back({number, *fault, s ? std::string(s->key) : std::string(), 0});
    }
}

std::string ComplaintText(const SettingsComplaint& c, bool russian) {
    const std::string key = "\"" + c.key + "\"";
    std::string what;
    switch (c.fault) {
        case Fault::NoEquals: what = russian ? "нет знака \"=\"" : "no \"=\""; break;
        case Fault::NoKey: what = russian ? "нет ключа перед \"=\"" : "no key before \"=\""; break;
        case Fault::UnknownKey: what = (russian ? "неизвестный ключ " : "unknown key ") + key; break;
        case Fault::NotYesNo: what = key + (russian ? " ждёт yes или no" : " takes yes or no"); break;
        case Fault::NotQuality:
            what = key + (russian ? " ждёт fast, working или report" : " takes fast, working or report");
            break;
        case Fault::NotByte:
            what = key + (russian ? " ждёт число от 0 до 255" : " takes a number from 0 to 255");
            break;
        case Fault::NotPaper: what = key + (russian ? " ждёт a4 или fanfold" : " takes a4 or fanfold"); break;
        case Fault::NotCountry: what = key + (russian ? " ждёт KG или RU" : " takes KG or RU"); break;
        case Fault::NotForm: what = key + (russian ? " ждёт today или 1993" : " takes today or 1993"); break;
        case Fault::Unreadable:
            // Returns at once because this complaint is about a whole file, and the ending about a
            // skipped line would not fit it.
            return std::string(russian ? "не читается: " : "cannot be read: ") + std::strerror(c.error);
    }
    return what + (russian ? ", строка пропущена" : ", line skipped");
}

std::string UserSettingsFile() {
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') {
        base = x;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            // With HOME unset or relative, the home folder comes from the password database entry
            // of the real user id; there may be no entry, hence the null test.
            const struct passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || home[0] != '/') return {};
        base = std::string(home) + "/.config";
    }
    return base + "/" + std::string(kFolder) + "/" + std::string(kFileName);
}

DeskSettings LoadDeskSettings(std::string_view program, std::ostream& err, const std::vector<std::string>& files) {
    DeskSettings settings;
    for (const std::string& file : files) {
        if (file.empty()) continue;
        std::string text;
        bool missing = false;
        int error = 0;
        std::vector<SettingsComplaint> complaints;
        // A missing file arrives as true with empty text, so parsing it changes nothing and
        // complains of nothing.
        if (ReadFile(file, text, missing, error)) ParseSettings(text, settings, complaints);
        else complaints.push_back({0, Fault::Unreadable, {}, error});
        for (const auto& c : complaints) {
            err << program << ": " << file;
            if (c.line > 0) err << ':' << c.line;
            err << ": " << LocaleText(ComplaintText(c, true), ComplaintText(c, false)) << '\n';
        }
    }
    return settings;
}

std::string SettingsTextWithPrint(std::string_view text, const print::PrintSettings& print) {
    std::string out;
    bool written[std::size(kPrintKeys)] = {};
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::optional<Fault> fault;
        const auto s = SettingOf(line, fault);
        // The value is not looked at: "print-copies = 300" is found by its key and replaced by a
        // good line, while lines with an unknown key or no "=" are copied.
        const PrintKey* k = s ? FindPrintKey(s->key) : nullptr;
        if (!k) {
            out.append(line);
            out += '\n';
            continue;
        }
        const std::size_t i = static_cast<std::size_t>(k - kPrintKeys);
        // Repetitions have to go because ParseSettings lets the last one win: a later
        // "print-copies = 7" left in place would undo the value just written.
        if (written[i]) continue;
        written[i] = true;
        out += std::string(k->name) + " = " + PrintValue(*k, print) + "\n";
    }
    if (out.empty()) out = "# Настройки рабочих мест pelvaro и payorders: ключ = значение\n";
    for (std::size_t i = 0; i < std::size(kPrintKeys); ++i)
        if (!written[i]) out += std::string(kPrintKeys[i].name) + " = " + PrintValue(kPrintKeys[i], print) + "\n";
    return out;
}

bool StorePrintSettings(const print::PrintSettings& print, std::string& error, const std::string& file) {
    auto fail = [&](int err) {
        error = core::cp866::FromUtf8(file) + ": " + core::cp866::FromUtf8(std::strerror(err));
        return false;
    };
    if (file.empty()) {
        error = "Нет домашней папки: настройкам негде храниться"_cp;
        return false;
    }
    std::string text;
    bool missing = false;
    int err = 0;
    // An existing file that cannot be read stops the save here; going on with empty text would
    // replace the user's other settings with the print keys alone.
    if (!ReadFile(file, text, missing, err)) return fail(err);
    if (missing && !MakeFolders(file)) return fail(errno);
    core::SafeSave save;
    if (!save.begin(file) || !save.append(SettingsTextWithPrint(text, print)) || !save.commit())
        return fail(save.error() ? save.error() : EIO);
    return true;
}

// Printer, backup and paper fall back to a default when unset, so a second call does not keep the
// first one's values. The look, the country and the form are touched only when the settings hold
// them.
void ApplyDeskSettings(const DeskSettings& settings, DeskStart& start) {
    DeskPrintSettings() = settings.print;
    print::SetConfiguredPrinter(settings.printer.value_or(std::string()));
    if (!start.latinGlyphsChosen && settings.latinGlyphs) start.latinGlyphs = *settings.latinGlyphs;
    core::SetKeepBackupsDefault(settings.backup.value_or(true));
    render::escp::SetDeskPaper(settings.fanfoldPdf.value_or(false) ? render::escp::Paper::Printer
                                                                   : render::escp::Paper::A4);
    // The environment wins: setenv without overwriting.
    if (settings.country) ::setenv("PAYORDERS_COUNTRY", settings.country->c_str(), 0);
    // A variable that exists but is empty counts as set and is kept, and so does a value put there
    // by an earlier call.
    if (settings.orderForm) ::setenv("PAYORDERS_FORM", settings.orderForm->c_str(), 0);
}

}  // namespace desk
