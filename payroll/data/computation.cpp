#include "payroll/data/computation.h"

namespace payroll {

namespace {

// Stores a figure as its 6-byte form, noting an overflow.
class Store {
public:
    explicit Store(EmployeeRecord& r) : r_(r) {}
    Real6 operator()(std::size_t off, long double v) {
        auto stored = Real6::from(v);
        if (!stored) {
            ok_ = false;
            stored = Real6::saturate(v);
        }
        r_.setResultReal(off, *stored);
        return *stored;
    }
    bool ok() const { return ok_; }

private:
    EmployeeRecord& r_;
    bool ok_ = true;
};

}  // namespace

Real6 FieldWorkRate() {
    static const Real6 rate = Real6::saturate(0.33L);
    return rate;
}

namespace {
long double salaryFormula(const Real6& rateStart, const Real6& rateNew, uint8_t rateChangeDay) {
    if (rateChangeDay < kPeriodUnits)
        return rateStart.value() * static_cast<long double>(rateChangeDay) +
               rateNew.value() * static_cast<long double>(kPeriodUnits - rateChangeDay);
    return rateStart.value() * static_cast<long double>(kPeriodUnits);
}
}  // namespace

Real6 monthlySalary(const Real6& rateStart, const Real6& rateNew, uint8_t rateChangeDay) {
    return Real6::saturate(salaryFormula(rateStart, rateNew, rateChangeDay));
}

bool computeEmployee(EmployeeRecord& r) {
    namespace st = stored;
    namespace rs = results;
    Store store(r);
    auto card = [&](std::size_t off) { return r.storedReal(off); };
    auto res = [&](std::size_t off) { return r.resultReal(off); };

    r.setResultI32(rs::resPersonnelNo, r.storedI32(st::personnelNo));
    r.setResultByte(rs::resCategory, r.storedByte(st::category));

    Real6 rateStart = Real6::fromBytes(r.storedBytes() + st::rateStart);
    Real6 rateNew = Real6::fromBytes(r.storedBytes() + st::rateNew);
    const long double S = store(rs::salary, salaryFormula(rateStart, rateNew, r.storedByte(st::rateChangeDay))).value();

    uint8_t calendarDays = r.storedByte(st::calendarDays);
    uint8_t timeDays = r.storedByte(st::timeDays);
    store(rs::headcountShare, timeDays != 0 ? static_cast<long double>(calendarDays) / static_cast<long double>(timeDays) : 0.0L);

    if (r.storedByte(st::tariffKind) == kTariffTimeRate) {
        store(rs::payPiece, S);
        store(rs::payTime, 0);
    } else {
        store(rs::payPiece, 0);
        store(rs::payTime, S);
    }
    store(rs::payExtra, 0);
    store(rs::payClass, S * (card(st::allowClass) + card(st::allowIrregularDay)));
    store(rs::payOther1, S * (card(st::allowRadioactive) + card(st::allowHardConditions) + card(st::allowForeman)));
    store(rs::payDistrict, S * kDistrictRate);

    long double rate = r.storedByte(st::fieldWork) != 0 ? FieldWorkRate().value() : 0.0L;
    rate = Real6::saturate(rate).value();
    if (r.storedByte(st::pensioner) != 0) rate = Real6::saturate(rate + static_cast<long double>(kPensionerRate)).value();
    store(rs::payOther2, S * rate + card(st::personalAllowance));

    r.setResultByte(rs::sickDays, 0);
    store(rs::sickPay, 0);
    r.setResultByte(rs::vacationDays, 0);
    store(rs::vacationPay, 0);
    store(rs::fieldPay, 0);

    long double accrued = res(rs::payPiece);
    for (std::size_t off : {rs::payTime, rs::payExtra, rs::payClass, rs::payOther1, rs::payHighAltitude, rs::payDistrict,
                            rs::payOther2, rs::sickPay, rs::vacationPay, rs::fieldPay})
        accrued += res(off);
    store(rs::totalAccrued, accrued);

    long double deducted = 0;
    for (std::size_t off : {rs::dedFirstHalf, rs::dedSecondHalf, rs::dedIncomeTax, rs::dedWrits, rs::dedDeposited, rs::dedOther}) {
        store(off, 0);
        deducted += res(off);
    }
    store(rs::totalDeducted, deducted);

    store(rs::balanceEnd, res(rs::balanceStart) + res(rs::totalAccrued) - res(rs::totalDeducted));
    return store.ok();
}

}  // namespace payroll
