#include "payroll/data/computation.h"

#include <array>
#include <cstring>
#include <utility>

namespace payroll {

namespace {

// Stores a figure as its 6-byte form, noting an overflow.
class Store {
public:
    explicit Store(EmployeeRecord& r) : r_(r) {}
    // Returns the value as stored, which is what the later steps work with.
    long double operator()(std::size_t off, long double v) {
        // Half the columns are zero after every computation: their image needs no rounding.
        if (v == 0) {
            std::memset(r_.resultsBytes() + off, 0, 6);
            return 0;
        }
        // The stored value comes out of the rounding itself, not from reading the image back:
        // the same value, at a fraction of the cost, for every figure of every employee.
        core::Real6 stored;
        long double value;
        if (!core::Real6::tryFrom(v, stored, value)) {
            ok_ = false;
            stored = core::Real6::saturate(v);
            value = stored.value();
        }
        r_.setResultReal(off, stored);
        return value;
    }
    bool ok() const { return ok_; }

private:
    EmployeeRecord& r_;
    bool ok_ = true;
};

// The typed columns copied one by one with offsets and sizes the compiler knows, so that each
// is a move or two in place of a call of memcpy with a size it has to look at (a third of the
// computation's time when the loop over the table did it). The same bytes either way.
template <std::size_t I>
void CopyTypedResult(EmployeeRecord& r) {
    constexpr TypedResult t = kTypedResults[I];
    std::memcpy(r.resultsBytes() + t.result, r.storedBytes() + t.stored, t.size);
}

template <std::size_t... I>
void CopyTypedResults(EmployeeRecord& r, std::index_sequence<I...>) {
    (CopyTypedResult<I>(r), ...);
}

}  // namespace

// The rate of "Прочие 2": 0.33 for field work, plus 0.25 for a pensioner, each sum stored as a
// 6-byte real. Four cases, worked out once.
static long double OtherRate(bool fieldWork, bool pensioner) {
    static const std::array<long double, 4> rates = [] {
        std::array<long double, 4> t{};
        for (int i = 0; i < 4; ++i) {
            long double rate = (i & 1) ? FieldWorkRate().value() : 0.0L;
            rate = core::Real6::saturate(rate).value();
            if (i & 2) rate = core::Real6::saturate(rate + static_cast<long double>(kPensionerRate)).value();
            t[static_cast<std::size_t>(i)] = rate;
        }
        return t;
    }();
    return rates[(fieldWork ? 1u : 0u) | (pensioner ? 2u : 0u)];
}

core::Real6 FieldWorkRate() {
    static const core::Real6 rate = core::Real6::saturate(0.33L);
    return rate;
}

namespace {
long double SalaryFormula(const core::Real6& rateStart, const core::Real6& rateNew, uint8_t rateChangeDay) {
    if (rateChangeDay < kPeriodUnits)
        return rateStart.value() * static_cast<long double>(rateChangeDay) +
               rateNew.value() * static_cast<long double>(kPeriodUnits - rateChangeDay);
    return rateStart.value() * static_cast<long double>(kPeriodUnits);
}
}  // namespace

core::Real6 MonthlySalary(const core::Real6& rateStart, const core::Real6& rateNew, uint8_t rateChangeDay) {
    return core::Real6::saturate(SalaryFormula(rateStart, rateNew, rateChangeDay));
}

bool ComputeEmployee(EmployeeRecord& r) {
    namespace st = stored;
    namespace rs = results;
    Store store(r);
    auto card = [&](std::size_t off) { return r.storedReal(off); };
    auto res = [&](std::size_t off) { return r.resultReal(off); };

    r.setResultI32(rs::resPersonnelNo, r.storedI32(st::personnelNo));
    r.setResultByte(rs::resCategory, r.storedByte(st::category));
    // The columns the user types come from where the record keeps them, image for image.
    CopyTypedResults(r, std::make_index_sequence<kTypedResults.size()>{});

    core::Real6 rateStart = core::Real6::fromBytes(r.storedBytes() + st::rateStart);
    core::Real6 rateNew = core::Real6::fromBytes(r.storedBytes() + st::rateNew);
    const long double S = store(rs::salary, SalaryFormula(rateStart, rateNew, r.storedByte(st::rateChangeDay)));

    uint8_t calendarDays = r.storedByte(st::calendarDays);
    uint8_t timeDays = r.storedByte(st::timeDays);
    store(rs::headcountShare,
          timeDays != 0 ? static_cast<long double>(calendarDays) / static_cast<long double>(timeDays) : 0.0L);

    // S is already a stored value: its image is copied, not rounded again.
    const bool timeRate = r.storedByte(st::tariffKind) == kTariffTimeRate;
    r.setResultReal(timeRate ? rs::payPiece : rs::payTime, r.resultReal6(rs::salary));
    store(timeRate ? rs::payTime : rs::payPiece, 0);
    const long double piece = timeRate ? S : 0, time = timeRate ? 0 : S;
    const long double payClass = store(rs::payClass, S * (card(st::allowClass) + card(st::allowIrregularDay)));
    const long double other1 =
        store(rs::payOther1, S * (card(st::allowRadioactive) + card(st::allowHardConditions) + card(st::allowForeman)));
    const long double district = store(rs::payDistrict, S * kDistrictRate);

    const long double rate = OtherRate(r.storedByte(st::fieldWork) != 0, r.storedByte(st::pensioner) != 0);
    const long double other2 = store(rs::payOther2, S * rate + card(st::personalAllowance));

    long double accrued = piece;
    for (long double v : {time, res(rs::payExtra), payClass, other1, res(rs::payHighAltitude), district, other2,
                          res(rs::sickPay), res(rs::vacationPay), res(rs::fieldPay)})
        accrued += v;
    const long double totalAccrued = store(rs::totalAccrued, accrued);

    long double deducted = 0;
    for (std::size_t off :
         {rs::dedFirstHalf, rs::dedSecondHalf, rs::dedIncomeTax, rs::dedWrits, rs::dedDeposited, rs::dedOther})
        deducted += res(off);
    const long double totalDeducted = store(rs::totalDeducted, deducted);

    store(rs::balanceEnd, res(rs::balanceStart) + totalAccrued - totalDeducted);
    return store.ok();
}

}  // namespace payroll
