// The print settings of a desk, the ESC/P command sequences both desks send, the character
// table for the upper half of cp866, and the payroll desk's choice of character pitch.
//
// Everything here is bytes and values: sending them (and the retry question on a printer error)
// is the printer layer's business. A command with a parameter appends it as one raw byte, so a
// value typed as 300 goes out as 44.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace print {

// The data record of the print-mode dialog, field for field in the dialog's control order
// (10 bytes in the old layout: two words, then six bytes). Each desk keeps one for the whole
// run, starting with these defaults.
struct PrintSettings {
    uint16_t quality = 1;  // 0 fast, 1 working, 2 report
    uint16_t modes = 1;    // bit 0 print frames, bit 1 slashed zero, bit 2 capital letters
    uint8_t copies = 1;
    uint8_t indent = 6;  // left margin, columns
    uint8_t lineLength = 132;
    uint8_t pageLines = 56;
    uint8_t topMargin = 2;     // sent with the top-margin command
    uint8_t bottomMargin = 2;  // sent with the skip-over-perforation command, lines

    friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};
static_assert(sizeof(PrintSettings) == 10, "the dialog's data record is 10 bytes");

inline constexpr uint16_t kModeFrames = 1;       // "Печать рамок"
inline constexpr uint16_t kModeSlashedZero = 2;  // "Перечеркивать ноль"
inline constexpr uint16_t kModeCapitals = 4;     // "Большими буквами"

inline constexpr uint16_t kQualityFast = 0;
inline constexpr uint16_t kQualityWorking = 1;
inline constexpr uint16_t kQualityReport = 2;

// One byte sequence per printer command.
namespace printcmd {
std::string NlqOn();           // ESC x 1
std::string NlqOff();          // ESC x 0
std::string Elite();           // ESC M, 12 characters per inch
std::string Pica();            // ESC P, 10 characters per inch
std::string Condensed();       // SI
std::string SlashedZeroOn();   // ESC ~ 01h
std::string SlashedZeroOff();  // ESC ~ "0": the pair differs in its third byte on purpose
std::string LeftMargin(uint8_t n);
std::string TopMargin(uint8_t n);
std::string SkipPerforation(uint8_t n);
std::string PageLength(uint8_t n);
std::string DoubleWidth();  // ESC W 1
std::string Reset();        // ESC @
std::string Justify();      // ESC a 1
// The parameter is indent + lineLength in byte arithmetic: 200 + 100 sends 44.
std::string RightMargin(uint8_t indent, uint8_t lineLength);
std::string FormFeed();  // 0Ch, ends every copy of a payment order
}  // namespace printcmd

// ---- the table for characters 80h-FFh ----
// Entry i is the byte to print for cp866 character 80h + i.
using PrintXlatTable = std::array<uint8_t, 128>;

// The desk's table, rebuilt at the start of every copy. Identity until first built.
extern PrintXlatTable PrintXlat;

// Identity, then the line-drawing characters B3h-DAh as blanks unless frames are printed, then
// а-п and р-я as capitals when capital letters are asked for (ё stays).
void BuildPrintXlat(PrintXlatTable& table, uint16_t modes);
// B3h-DAh as "+", with │ ║ as "|" and ─ ═ as "-": frames for the fast quality.
void AsciiFrames(PrintXlatTable& table);
inline void BuildPrintXlat(uint16_t modes) { BuildPrintXlat(PrintXlat, modes); }
inline void AsciiFrames() { AsciiFrames(PrintXlat); }
// The byte that goes to the printer for `ch` under `table` (below 80h unchanged).
inline uint8_t PrintXlatChar(const PrintXlatTable& table, uint8_t ch) { return ch < 0x80 ? ch : table[ch - 0x80]; }

// A text line as it goes to the printer under `table`. Only text: a command's parameter byte
// is a number, not a character, and never goes through the table.
std::string PrintXlatText(const PrintXlatTable& table, std::string_view text);

// A text from a file (a name, a bank, a purpose, a table's cell) as a print job carries it:
// every control byte, 00h-1Fh and 7Fh, becomes a blank, or the character of the printer's cp866
// set that looks as the screen shows the byte (the dot 07h as ∙ F9h), one byte for one, so that
// nothing a file holds reaches the printer as a command and the columns stay where they were.
// Every job passes its data through it before it puts the job's own commands and line ends
// around them; a text without control bytes comes back as it was.
std::string PrintableText(std::string_view text);

// The table a desk builds for a copy from its settings: the modes, and ASCII frames when frames
// are printed in the fast quality.
void BuildJobXlat(PrintXlatTable& table, const PrintSettings& settings);

// ---- start of a job, once per copy ----
// Each element is one command, sent on its own (the payroll desk stops at the first that fails,
// the payment-order desk goes on). The table is rebuilt separately, with BuildJobXlat, at the
// point the lists say.
//
// Payroll desk: reset, top margin, skip perforation, page length, left margin, NLQ on or off,
// slashed zero on or off, right margin, justify; then the table.
std::vector<std::string> PayrollJobSetup(const PrintSettings& settings);
// Payment-order desk: reset, top margin, elite, left margin; then the table; then NLQ on for
// the report quality (nothing otherwise).
std::vector<std::string> OrderJobSetupBeforeXlat(const PrintSettings& settings);
std::vector<std::string> OrderJobSetupAfterXlat(const PrintSettings& settings);

// The lines of text a sheet holds under the payroll desk's job start: the page length less the
// top margin (ESC c n leaves n - 1 lines; a margin of the whole page or more the printer
// refuses). The skip over the perforation is sent before the page length, which cancels it on
// an ESC/P printer, so it takes no lines. 0 when the page length is not a count of lines the printer takes (0, or above
// 127): the document then cannot know where a sheet ends.
int LinesPerSheet(const PrintSettings& settings);

// ---- the payroll desk's character pitch ----
// The columns a table of `tableWidth` needs at the printer, scaled to a 132-column line:
// 132 × (indent + tableWidth) / lineLength, truncated. A line length of 0 counts as too narrow
// for any table, so the narrowest pitch is chosen rather than dividing by zero.
long ScaledTableWidth(const PrintSettings& settings, int tableWidth);

enum class PayrollPitch {
    DoublePica,       // ≤ 66: double width, pica
    DoubleElite,      // 67-79: double width, elite
    DoubleCondensed,  // 80-112: double width, condensed, pica
    Pica,             // 113-132
    Elite,            // 133-158
    CondensedPica,    // 159-226
    CondensedElite,   // above 226
};
PayrollPitch ChoosePayrollPitch(long scaledWidth);
std::vector<std::string> PitchCommands(PayrollPitch pitch);
// The commands for a table of `tableWidth` under the settings.
std::vector<std::string> PayrollPitchCommands(const PrintSettings& settings, int tableWidth);

}  // namespace print
