// The employee record: the 813-byte stored part, written to and read from the employee data file
// byte for byte, and the 148-byte results block, which is never stored.
//
// Stored part (offsets from its first byte):
//     0  51  String[50]  fullName
//    51  82  the card (the employee-information window's slice, from personnelNo):
//              51 Int32 personnelNo, 55 Byte category, 56 Choice tariffKind,
//              57 Real rateStart, 63 Real rateNew, 69 Byte rateChangeDay,
//              70 Choice bonusState, 71 Real×4 writs, 95 Real allowClass,
//              101 Real allowIrregularDay, 107 Real allowRadioactive,
//              113 Real allowHardConditions, 119 Real allowForeman,
//              125 Bool fieldWork, 126 Bool pensioner, 127 Real personalAllowance
//   133  36  reserved, carried unchanged
//   169  28  the timesheet (the timesheet window's slice, from sheetPersonnelNo):
//              169 Int32 sheetPersonnelNo, 173 Byte calendarDays, 174 Byte timeDays,
//              175 Int16 timeHours, 177 Byte pieceDays, 178 Byte fieldAllowanceDays,
//              179 Byte×10 absenceDays, 189 Byte holidayHours, 190 Byte shiftTravelDays,
//              191 Byte normDays, 192 Byte×4 highAltitudePct, 196 Byte radioactiveWorkDays
//   197  77  the results typed by the user, kept from one reading to the next (the computation
//            takes them as inputs; a record that holds zeros here computes as one that never
//            had them):
//              197 Byte workedDays ("Раб"), 198 Byte absSickDays ("Б/С"), 199 Byte absLeaveDays ("Л"),
//              200 Real balanceStart (the opening "Остаток"), 206 Real payHighAltitude,
//              212 Real payExtra, 218 Byte sickDays, 219 Real sickPay, 225 Byte vacationDays,
//              226 Real vacationPay, 232 Real fieldPay, 238 Real×6 the six deductions, from
//              dedFirstHalf to dedOther, in the results' order
//   274 539  reserved, carried unchanged
// Readers of the older layout see 197-812 as reserved bytes and carry them unchanged.
// Integers are little-endian; a Real is the 6-byte real of core/real6.h.
//
// The windows address the record only through these slices and their column trees, so the
// record is kept as the two byte images themselves; the named offsets below are the one place
// that knows where a field lies. Each leaf of a column tree names the field it shows, and the
// tree refuses to be built when a leaf does not lie on it (columntree.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/lebytes.h"
#include "core/real6.h"
#include "core/shortstring.h"

namespace payroll {

inline constexpr std::size_t kStoredSize = 813;
inline constexpr std::size_t kResultsSize = 148;
inline constexpr std::size_t kFullNameMax = 50;

// Offsets in the stored part.
// Offsets named as the record's fields, read qualified (stored::personnelNo), not as constants.
// NOLINTBEGIN(readability-identifier-naming)
namespace stored {
inline constexpr std::size_t fullName = 0;
inline constexpr std::size_t card = 51;  // slice of the employee-information window
inline constexpr std::size_t cardSize = 82;
inline constexpr std::size_t personnelNo = 51;
inline constexpr std::size_t category = 55;
inline constexpr std::size_t tariffKind = 56;
inline constexpr std::size_t rateStart = 57;
inline constexpr std::size_t rateNew = 63;
inline constexpr std::size_t rateChangeDay = 69;
inline constexpr std::size_t bonusState = 70;
inline constexpr std::size_t writs = 71;  // 4 reals
inline constexpr std::size_t allowClass = 95;
inline constexpr std::size_t allowIrregularDay = 101;
inline constexpr std::size_t allowRadioactive = 107;
inline constexpr std::size_t allowHardConditions = 113;
inline constexpr std::size_t allowForeman = 119;
inline constexpr std::size_t fieldWork = 125;
inline constexpr std::size_t pensioner = 126;
inline constexpr std::size_t personalAllowance = 127;
inline constexpr std::size_t reservedCard = 133;  // 36 bytes
inline constexpr std::size_t timesheet = 169;     // slice of the timesheet window
inline constexpr std::size_t timesheetSize = 28;
inline constexpr std::size_t sheetPersonnelNo = 169;
inline constexpr std::size_t calendarDays = 173;
inline constexpr std::size_t timeDays = 174;
inline constexpr std::size_t timeHours = 175;
inline constexpr std::size_t pieceDays = 177;
inline constexpr std::size_t fieldAllowanceDays = 178;
inline constexpr std::size_t absenceDays = 179;  // 10 bytes, one per absence code
inline constexpr std::size_t holidayHours = 189;
inline constexpr std::size_t shiftTravelDays = 190;
inline constexpr std::size_t normDays = 191;
inline constexpr std::size_t highAltitudePct = 192;  // 4 bytes, grades I-IV
inline constexpr std::size_t radioactiveWorkDays = 196;
inline constexpr std::size_t typedResults = 197;  // 77 bytes, below
inline constexpr std::size_t typedResultsSize = 77;
inline constexpr std::size_t reservedTail = 274;  // 539 bytes
}  // namespace stored

// Offsets in the results block (the results window's slice).
namespace results {
inline constexpr std::size_t resPersonnelNo = 0;
inline constexpr std::size_t resCategory = 4;
inline constexpr std::size_t salary = 5;
inline constexpr std::size_t headcountShare = 11;
inline constexpr std::size_t workedDays = 17;
inline constexpr std::size_t absSickDays = 18;
inline constexpr std::size_t absLeaveDays = 19;
inline constexpr std::size_t balanceStart = 20;
inline constexpr std::size_t payPiece = 26;
inline constexpr std::size_t payTime = 32;
inline constexpr std::size_t payExtra = 38;
inline constexpr std::size_t payClass = 44;
inline constexpr std::size_t payOther1 = 50;
inline constexpr std::size_t payHighAltitude = 56;
inline constexpr std::size_t payDistrict = 62;
inline constexpr std::size_t payOther2 = 68;
inline constexpr std::size_t sickDays = 74;
inline constexpr std::size_t sickPay = 75;
inline constexpr std::size_t vacationDays = 81;
inline constexpr std::size_t vacationPay = 82;
inline constexpr std::size_t fieldPay = 88;
inline constexpr std::size_t totalAccrued = 94;
inline constexpr std::size_t dedFirstHalf = 100;
inline constexpr std::size_t dedSecondHalf = 106;
inline constexpr std::size_t dedIncomeTax = 112;
inline constexpr std::size_t dedWrits = 118;
inline constexpr std::size_t dedDeposited = 124;
inline constexpr std::size_t dedOther = 130;
inline constexpr std::size_t totalDeducted = 136;
inline constexpr std::size_t balanceEnd = 142;
}  // namespace results
// NOLINTEND(readability-identifier-naming)

// The parts follow one another as the table above says, so that a slice constant mistyped here
// does not build; the column trees check the fields inside each slice when they are built.
static_assert(stored::fullName + 1 + kFullNameMax == stored::card && stored::card == stored::personnelNo);
static_assert(stored::card + stored::cardSize == stored::reservedCard);
static_assert(stored::reservedCard + 36 == stored::timesheet && stored::timesheet == stored::sheetPersonnelNo);
static_assert(stored::timesheet + stored::timesheetSize == stored::typedResults);
static_assert(stored::reservedTail + 539 == kStoredSize);
static_assert(results::balanceEnd + 6 == kResultsSize);

// The results columns the user types, and where each is kept in the stored part: the results
// block's own offset, the stored one, and the size (1 for a day count, 6 for a real).
struct TypedResult {
    std::size_t result;
    std::size_t stored;
    std::size_t size;
};
inline constexpr std::array<TypedResult, 17> kTypedResults = {{
    {results::workedDays, 197, 1},
    {results::absSickDays, 198, 1},
    {results::absLeaveDays, 199, 1},
    {results::balanceStart, 200, 6},
    {results::payHighAltitude, 206, 6},
    {results::payExtra, 212, 6},
    {results::sickDays, 218, 1},
    {results::sickPay, 219, 6},
    {results::vacationDays, 225, 1},
    {results::vacationPay, 226, 6},
    {results::fieldPay, 232, 6},
    {results::dedFirstHalf, 238, 6},
    {results::dedSecondHalf, 244, 6},
    {results::dedIncomeTax, 250, 6},
    {results::dedWrits, 256, 6},
    {results::dedDeposited, 262, 6},
    {results::dedOther, 268, 6},
}};
// Where a typed results column is kept in the stored part.
constexpr std::size_t TypedStoredOffset(std::size_t resultOffset) {
    for (const auto& t : kTypedResults)
        if (t.result == resultOffset) return t.stored;
    return 0;
}

// Codes of the card.
enum TariffKind : uint8_t { kTariffSalary = 0, kTariffTimeRate = 1 };
enum BonusState : uint8_t { kBonusYes = 0, kBonusNo = 1, kBonusTransferred = 2, kBonusDismissed = 3 };

class EmployeeRecord {
public:
    using StoredImage = std::array<uint8_t, kStoredSize>;
    using ResultsImage = std::array<uint8_t, kResultsSize>;

    // A new employee: every byte of the stored part and of the results is 0.
    EmployeeRecord() {
        stored_.fill(0);
        results_.fill(0);
    }
    // For the file reader, which reads the stored part straight into the record: the results
    // are 0 and the stored bytes are left for the reader to fill.
    struct UnreadTag {};
    explicit EmployeeRecord(UnreadTag) { results_.fill(0); }
    // A record read from a file: the stored bytes as they stand, the results all zero (the
    // caller then computes them).
    static EmployeeRecord fromStored(const uint8_t* bytes) {
        EmployeeRecord r;
        std::memcpy(r.stored_.data(), bytes, kStoredSize);
        return r;
    }

    const StoredImage& storedImage() const { return stored_; }
    const ResultsImage& resultsImage() const { return results_; }

    // Slice addresses handed to the windows' column trees.
    uint8_t* cardSlice() { return stored_.data() + stored::card; }
    uint8_t* timesheetSlice() { return stored_.data() + stored::timesheet; }
    uint8_t* resultsSlice() { return results_.data(); }
    const uint8_t* cardSlice() const { return stored_.data() + stored::card; }
    const uint8_t* timesheetSlice() const { return stored_.data() + stored::timesheet; }
    const uint8_t* resultsSlice() const { return results_.data(); }
    uint8_t* storedBytes() { return stored_.data(); }
    uint8_t* resultsBytes() { return results_.data(); }
    const uint8_t* storedBytes() const { return stored_.data(); }
    const uint8_t* resultsBytes() const { return results_.data(); }

    core::ShortString fullName() const {
        return core::ShortString::fromPascal(stored_.data() + stored::fullName, kFullNameMax);
    }
    // Cut to 50 characters. The bytes past the new length keep what they held.
    void setFullName(std::string_view name) {
        core::ShortString(name, kFullNameMax).toPascal(stored_.data(), kFullNameMax);
    }

    // Typed access by offset, for the computation and the tests.
    uint8_t storedByte(std::size_t off) const { return stored_[off]; }
    int32_t storedI32(std::size_t off) const { return core::LoadI32(stored_.data() + off); }
    long double storedReal(std::size_t off) const { return core::Real6::fromBytes(stored_.data() + off).value(); }
    void setStoredByte(std::size_t off, uint8_t v) { stored_[off] = v; }
    void setStoredI16(std::size_t off, int16_t v) { core::StoreI16(stored_.data() + off, v); }
    void setStoredI32(std::size_t off, int32_t v) { core::StoreI32(stored_.data() + off, v); }
    void setStoredReal(std::size_t off, const core::Real6& v) { v.toBytes(stored_.data() + off); }

    uint8_t resultByte(std::size_t off) const { return results_[off]; }
    int32_t resultI32(std::size_t off) const { return core::LoadI32(results_.data() + off); }
    long double resultReal(std::size_t off) const { return core::Real6::fromBytes(results_.data() + off).value(); }
    core::Real6 resultReal6(std::size_t off) const { return core::Real6::fromBytes(results_.data() + off); }
    void setResultByte(std::size_t off, uint8_t v) { results_[off] = v; }
    void setResultI32(std::size_t off, int32_t v) { core::StoreI32(results_.data() + off, v); }
    void setResultReal(std::size_t off, const core::Real6& v) { v.toBytes(results_.data() + off); }

    // The typed results columns as the results block holds them now (a cell of the results
    // window was committed) are kept in the stored part, where the next computation, save and
    // reading find them.
    void keepTypedResults() {
        for (const auto& t : kTypedResults) std::memcpy(stored_.data() + t.stored, results_.data() + t.result, t.size);
    }
    // Sets the typed value of a results column as kept in the stored part.
    void setTypedReal(std::size_t resultOffset, const core::Real6& v) {
        setStoredReal(TypedStoredOffset(resultOffset), v);
    }

    int32_t personnelNo() const { return storedI32(stored::personnelNo); }
    void setPersonnelNo(int32_t n) { setStoredI32(stored::personnelNo, n); }

private:
    StoredImage stored_;
    ResultsImage results_;
};

static_assert(sizeof(EmployeeRecord) == kStoredSize + kResultsSize);
// The typed results lie one after the other from stored offset 197, each of its column's size.
static_assert([] {
    std::size_t at = stored::typedResults;
    for (const auto& t : kTypedResults) {
        if (t.stored != at) return false;
        at += t.size;
    }
    return at == stored::typedResults + stored::typedResultsSize;
}());
static_assert(stored::typedResults + stored::typedResultsSize == stored::reservedTail);

}  // namespace payroll
