// The employee computation: the monthly salary from the tariff and the results block derived
// from the card, in the fixed order the bookkeeping relies on.
//
// Every operand is widened to the 80-bit extended real (long double), each constant keeps its
// own kind (the field-work rate is a 6-byte real, the pensioner rate a 4-byte single, the district
// coefficient an extended), and a value is rounded to the 6-byte real only where it is stored
// into its results field. Changing the order or the kinds changes the last bits of the stored
// figures, which then no longer match the files and printouts made before.
#pragma once

#include <cstdint>

#include "core/real6.h"
#include "payroll/data/employeerecord.h"

namespace payroll {

inline constexpr uint8_t kPeriodUnits = 10;
inline constexpr long double kDistrictRate = 0.13L;
// The field-work rate as its 6-byte image holds it: 0.32999999999992724.
core::Real6 FieldWorkRate();
inline constexpr float kPensionerRate = 0.25f;

// rateStart per unit before the change day, rateNew from it; the result rounded as stored.
core::Real6 MonthlySalary(const core::Real6& rateStart, const core::Real6& rateNew, uint8_t rateChangeDay);

// Fills the results block of the record. The only failure is a figure beyond the range of the
// 6-byte real (rates typed in the order of 10^37): the field then holds the largest real of its
// sign, and false is returned so that a caller can tell the user; every other case gives true.
bool ComputeEmployee(EmployeeRecord& record);

}  // namespace payroll
