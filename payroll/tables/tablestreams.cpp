// How the open database's views are stored in object streams (the platform's layouts of the
// views they derive from are in platform/views/viewstream.cpp and platform/controls/
// controlstream.cpp; little-endian, "int" a signed 16-bit number):
//
//   DatabaseView     View.
//   GridView         ListViewer, then the linked list pane (a reference to a peer).
//   RowLabelList     ListViewer, the header rows (int), the linked grid (a reference to a peer),
//                    the title (length byte and cp866 characters).
//   AccrualKindList  RowLabelList.
//   NameListView     RowLabelList's layout, then the saved full name as a String[50]: a length
//                    byte and 50 bytes.
//   table windows    Dialog, then the list pane and the grid as references to subviews.
//
// A window read back is complete when its read ends: it takes the database open at that moment,
// gives its grid a new column tree of its kind and its hooks, links the panes to each other, and
// a summary window takes the rows of the day it is read on. A window whose references do not
// name a grid and a list pane of its kind that name each other (and no other pane) is damage:
// the stream's status becomes BadData and readObject gives no window. A pane read outside a
// table window stays linked to nothing.
#include "payroll/tables/tablestreams.h"

#include <algorithm>
#include <array>

#include "payroll/tables/databaseview.h"
#include "payroll/tables/employeewindows.h"
#include "payroll/tables/gridview.h"
#include "payroll/tables/listpanes.h"
#include "payroll/tables/summarywindows.h"
#include "payroll/tables/tablewindows.h"
#include "platform/controls/controlstream.h"
#include "platform/services/objstream.h"

namespace payroll {

namespace {
// No column tree comes near this many header rows; the grid's tree sets the real number.
constexpr int kMaxHeaderRows = 64;
}  // namespace

uint16_t TableWindowStreamId(TableKind kind) {
    switch (kind) {
        case TableKind::StaffInfo: return 5006;
        case TableKind::Timesheet: return 5007;
        case TableKind::Results: return 5008;
        case TableKind::PayrollFund: return 5009;
        case TableKind::Headcount: return 5010;
        case TableKind::SickLeave: return 5011;
        case TableKind::Deductions: return 5012;
        case TableKind::AccrualSummary: break;
    }
    return 5013;
}

// ---- the panes ----

void TablePane::write(svc::ObjectStream& s) const { ui::ListViewer::write(s); }

void TablePane::read(svc::ObjectStream& s) {
    ui::ListViewer::read(s);
    numCols = 1;
}

void GridView::write(svc::ObjectStream& s) const {
    TablePane::write(s);
    s.writePeerRef(linked);
}

void GridView::read(svc::ObjectStream& s) {
    TablePane::read(s);
    s.readPeerRef(streamLink_);
}

void ListPane::write(svc::ObjectStream& s) const {
    TablePane::write(s);
    s.writeInt16(static_cast<int16_t>(headerRows));
    s.writePeerRef(linked);
    s.writeString(title);
}

void ListPane::read(svc::ObjectStream& s) {
    TablePane::read(s);
    headerRows = std::clamp<int>(s.readInt16(), 1, kMaxHeaderRows);
    s.readPeerRef(streamLink_);
    title = s.readString().str();
}

void NameListView::write(svc::ObjectStream& s) const {
    ListPane::write(s);
    std::array<uint8_t, 1 + kNameMax> image{};
    saved_.toPascal(image.data(), kNameMax);
    s.write(image.data(), image.size());
}

void NameListView::read(svc::ObjectStream& s) {
    ListPane::read(s);
    std::array<uint8_t, 1 + kNameMax> image{};
    s.read(image.data(), image.size());
    saved_ = core::ShortString::fromPascal(image.data(), kNameMax);
}

// ---- the windows ----

uint16_t TableWindow::streamId() const { return TableWindowStreamId(kind()); }

void TableWindow::write(svc::ObjectStream& s) const {
    DatabaseWindow::write(s);
    s.writeRef(listPane);
    s.writeRef(grid);
}

void TableWindow::read(svc::ObjectStream& s) {
    // Made for reading by its kind's constructor, the window holds the panes it built: the
    // stream's views take their place.
    grid = nullptr;
    listPane = nullptr;
    frame = nullptr;
    // The panes let go of their scroll bars first: a pane taken off shows or hides its bars.
    for (View* v : subviews()) {
        if (auto* list = dynamic_cast<ui::ListViewer*>(v)) list->hScrollBar = list->vScrollBar = nullptr;
    }
    while (View* v = last()) destroy(v);

    DatabaseWindow::read(s);
    s.readRef(listPane);
    s.readRef(grid);
    // Closed here so that the references (these two, and those of the panes to each other and
    // to their scroll bars) are filled in before the panes are set up.
    s.endGroup();
    // A pane besides the two would be linked to nothing the window keeps up.
    const bool strayPane = std::any_of(subviews().begin(), subviews().end(), [this](const View* v) {
        return v != grid && v != listPane && dynamic_cast<const TablePane*>(v) != nullptr;
    });
    const bool linkedToEachOther = grid && listPane && grid->streamLink() == listPane && listPane->streamLink() == grid;
    if (!s.ok() || !linkedToEachOther || !takesListPane(listPane) || strayPane) {
        grid = nullptr;
        listPane = nullptr;
        if (s.ok()) s.setError(core::IoStatus::BadData);
        return;
    }
    database = DatabaseView::current();
    hookGrid(grid);
    linkPanes();
    grid->setTree(columnTree());
    panesRead();
}

void RegisterTableTypes(svc::StreamRegistry* registry) {
    svc::StreamRegistry& r = registry ? *registry : svc::StreamRegistry::global();
    ui::RegisterControlTypes(&r);
    r.add<DatabaseView>("DatabaseView");
    r.add<NameListView>("NameListView");
    r.add<RowLabelList>("RowLabelList");
    r.add<AccrualKindList>("AccrualKindList");
    r.add<GridView>("GridView");
    RegisterTableWindow<StaffInfoWindow>(r, "StaffInfoWindow");
    RegisterTableWindow<TimesheetWindow>(r, "TimesheetWindow");
    RegisterTableWindow<ResultsWindow>(r, "ResultsWindow");
    RegisterTableWindow<PayrollFundWindow>(r, "PayrollFundWindow");
    RegisterTableWindow<HeadcountWindow>(r, "HeadcountWindow");
    RegisterTableWindow<SickLeaveWindow>(r, "SickLeaveWindow");
    RegisterTableWindow<DeductionSummaryWindow>(r, "DeductionSummaryWindow");
    RegisterTableWindow<AccrualSummaryWindow>(r, "AccrualSummaryWindow");
}

}  // namespace payroll
