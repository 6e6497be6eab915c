// The open database's views in object streams, as the desktop file holds them:
//
//   5000  DatabaseView           the plain view (it lies over row 0, never on the desktop)
//   5001  NameListView           row list, then the saved name
//   5002  RowLabelList           the periods
//   5003  AccrualKindList        the accrual kinds by period
//   5005  GridView
//   5006  StaffInfoWindow        5007 TimesheetWindow   5008 ResultsWindow
//   5009  PayrollFundWindow      5010 HeadcountWindow   5011 SickLeaveWindow
//   5012  DeductionSummaryWindow 5013 AccrualSummaryWindow
//
// The layouts are at the head of tablestreams.cpp.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>
#include <typeinfo>

#include "payroll/data/tablekinds.h"
#include "platform/services/objstream.h"

namespace payroll {

class DatabaseView;

// The identifier under which the window of a kind is registered.
uint16_t TableWindowStreamId(TableKind kind);

// Registers a table window kind W (with its kStreamId): the factory makes it with no database,
// and reading puts the stream's panes in place of those it built. True as StreamRegistry::add.
template <class W>
bool RegisterTableWindow(svc::StreamRegistry& registry, std::string_view name) {
    return registry.add(
        W::kStreamId, []() -> svc::Streamable* { return new (std::nothrow) W(static_cast<DatabaseView*>(nullptr)); },
        name, &typeid(W));
}

// Registers the platform's views and controls and every type above (the program's global
// registry by default). Harmless twice.
void RegisterTableTypes(svc::StreamRegistry* registry = nullptr);

}  // namespace payroll
