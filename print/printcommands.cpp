#include "print/printcommands.h"

#include <limits>

namespace print {

namespace {

constexpr char kEsc = 0x1B;

std::string Esc(char c) { return {kEsc, c}; }
std::string Esc(char c, uint8_t n) { return {kEsc, c, static_cast<char>(n)}; }

constexpr uint8_t kFirstLine = 0xB3;  // │
constexpr uint8_t kLastLine = 0xDA;   // ┌

}  // namespace

namespace printcmd {
std::string NlqOn() { return Esc('x', '1'); }
std::string NlqOff() { return Esc('x', '0'); }
std::string Elite() { return Esc('M'); }
std::string Pica() { return Esc('P'); }
std::string Condensed() { return std::string(1, '\x0F'); }
std::string SlashedZeroOn() { return Esc('~', 0x01); }
std::string SlashedZeroOff() { return Esc('~', '0'); }
std::string LeftMargin(uint8_t n) { return Esc('l', n); }
std::string TopMargin(uint8_t n) { return Esc('c', n); }
std::string SkipPerforation(uint8_t n) { return Esc('N', n); }
std::string PageLength(uint8_t n) { return Esc('C', n); }
std::string DoubleWidth() { return Esc('W', 0x01); }
std::string Reset() { return Esc('@'); }
std::string Justify() { return Esc('a', 0x01); }
std::string RightMargin(uint8_t indent, uint8_t lineLength) {
    return Esc('Q', static_cast<uint8_t>(indent + lineLength));
}
std::string FormFeed() { return std::string(1, '\x0C'); }
}  // namespace printcmd

PrintXlatTable PrintXlat = [] {
    PrintXlatTable t{};
    BuildPrintXlat(t, kModeFrames);
    return t;
}();

void BuildPrintXlat(PrintXlatTable& table, uint16_t modes) {
    for (int i = 0; i < 128; ++i) table[i] = static_cast<uint8_t>(0x80 + i);
    if (!(modes & kModeFrames))
        for (int c = kFirstLine; c <= kLastLine; ++c) table[c - 0x80] = ' ';
    if (modes & kModeCapitals) {
        for (int c = 0xA0; c <= 0xAF; ++c) table[c - 0x80] = static_cast<uint8_t>(c - 0x20);
        for (int c = 0xE0; c <= 0xEF; ++c) table[c - 0x80] = static_cast<uint8_t>(c - 0x50);
    }
}

void AsciiFrames(PrintXlatTable& table) {
    for (int c = kFirstLine; c <= kLastLine; ++c) table[c - 0x80] = '+';
    table[0xB3 - 0x80] = '|';
    table[0xBA - 0x80] = '|';
    table[0xC4 - 0x80] = '-';
    table[0xCD - 0x80] = '-';
}

std::string PrintableText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto b = static_cast<uint8_t>(c);
        if (b == 0x07) c = static_cast<char>(0xF9);  // • on the screen, ∙ on paper
        else if (b < 0x20 || b == 0x7F) c = ' ';
    }
    return out;
}

std::string PrintXlatText(const PrintXlatTable& table, std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(PrintXlatChar(table, static_cast<uint8_t>(c)));
    return out;
}

void BuildJobXlat(PrintXlatTable& table, const PrintSettings& settings) {
    BuildPrintXlat(table, settings.modes);
    if ((settings.modes & kModeFrames) && settings.quality == kQualityFast) AsciiFrames(table);
}

std::vector<std::string> PayrollJobSetup(const PrintSettings& s) {
    return {
        printcmd::Reset(),
        printcmd::TopMargin(s.topMargin),
        printcmd::SkipPerforation(s.bottomMargin),
        printcmd::PageLength(s.pageLines),
        printcmd::LeftMargin(s.indent),
        s.quality == kQualityReport ? printcmd::NlqOn() : printcmd::NlqOff(),
        (s.modes & kModeSlashedZero) ? printcmd::SlashedZeroOn() : printcmd::SlashedZeroOff(),
        printcmd::RightMargin(s.indent, s.lineLength),
        printcmd::Justify(),
    };
}

std::vector<std::string> OrderJobSetupBeforeXlat(const PrintSettings& s) {
    return {printcmd::Reset(), printcmd::TopMargin(s.topMargin), printcmd::Elite(), printcmd::LeftMargin(s.indent)};
}

std::vector<std::string> OrderJobSetupAfterXlat(const PrintSettings& s) {
    if (s.quality == kQualityReport) return {printcmd::NlqOn()};
    return {};
}

int LinesPerSheet(const PrintSettings& s) {
    const int page = s.pageLines;
    if (page < 1 || page > 127) return 0;
    const int top = s.topMargin >= 1 && s.topMargin - 1 < page ? s.topMargin - 1 : 0;
    return page - top;
}

long ScaledTableWidth(const PrintSettings& s, int tableWidth) {
    if (s.lineLength == 0) return std::numeric_limits<long>::max();
    // Wide enough that no table width overflows, unlike 16-bit arithmetic would.
    long long w = 132LL * (static_cast<long long>(s.indent) + tableWidth) / s.lineLength;
    return static_cast<long>(w);
}

PayrollPitch ChoosePayrollPitch(long w) {
    if (w <= 66) return PayrollPitch::DoublePica;
    if (w <= 79) return PayrollPitch::DoubleElite;
    if (w <= 112) return PayrollPitch::DoubleCondensed;
    if (w <= 132) return PayrollPitch::Pica;
    if (w <= 158) return PayrollPitch::Elite;
    if (w <= 226) return PayrollPitch::CondensedPica;
    return PayrollPitch::CondensedElite;
}

std::vector<std::string> PitchCommands(PayrollPitch pitch) {
    using namespace printcmd;
    switch (pitch) {
        case PayrollPitch::DoublePica: return {DoubleWidth(), Pica()};
        case PayrollPitch::DoubleElite: return {DoubleWidth(), Elite()};
        case PayrollPitch::DoubleCondensed: return {DoubleWidth(), Condensed(), Pica()};
        case PayrollPitch::Pica: return {Pica()};
        case PayrollPitch::Elite: return {Elite()};
        case PayrollPitch::CondensedPica: return {Condensed(), Pica()};
        case PayrollPitch::CondensedElite: return {Condensed(), Elite()};
    }
    return {};
}

std::vector<std::string> PayrollPitchCommands(const PrintSettings& s, int tableWidth) {
    return PitchCommands(ChoosePayrollPitch(ScaledTableWidth(s, tableWidth)));
}

}  // namespace print
