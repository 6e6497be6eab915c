// The three employee windows: the employee information ("Информация сотрудников", the card,
// where the names are edited too), the timesheet ("Табель") and the results ("Результаты"). Each
// is an EmployeeTableWindow that supplies its title, its link, its column tree and where its
// slice of each employee's record lies:
//
//   StaffInfoWindow  the card from personnelNo (stored offset 51), 82 bytes      stream id 5006
//   TimesheetWindow  the timesheet from sheetPersonnelNo (stored offset 169), 28  stream id 5007
//                    (with a fifth button, "И&мпорт...", the timesheet from a spreadsheet)
//   ResultsWindow    the results block from resPersonnelNo, 148 bytes             stream id 5008
#pragma once

#include <memory>

#include "payroll/tables/tablewindows.h"

namespace payroll {

class StaffInfoWindow : public EmployeeTableWindow {
public:
    static constexpr uint16_t kStreamId = 5006;
    explicit StaffInfoWindow(DatabaseView* database);
    std::unique_ptr<HeaderRoot> columnTree() const override;
    DatabaseWindow** linkAddress() override;
    uint8_t* rowAddress(int row) override;

protected:
    // The one window where the names are edited.
    bool namesEditable() const override { return true; }
};

class TimesheetWindow : public EmployeeTableWindow {
public:
    static constexpr uint16_t kStreamId = 5007;
    explicit TimesheetWindow(DatabaseView* database);
    std::unique_ptr<HeaderRoot> columnTree() const override;
    DatabaseWindow** linkAddress() override;
    uint8_t* rowAddress(int row) override;
};

class ResultsWindow : public EmployeeTableWindow {
public:
    static constexpr uint16_t kStreamId = 5008;
    explicit ResultsWindow(DatabaseView* database);
    std::unique_ptr<HeaderRoot> columnTree() const override;
    DatabaseWindow** linkAddress() override;
    uint8_t* rowAddress(int row) override;
};

// The window of a kind for the open database, as the shell's menu commands build it: the three
// employee windows here and the five summary windows (summarywindows.h).
DatabaseWindow* MakeTableWindow(TableKind kind, DatabaseView& database);

}  // namespace payroll
