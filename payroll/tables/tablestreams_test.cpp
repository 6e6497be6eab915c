// The table windows through object streams: each of the eight kinds is registered under its
// own identifier and comes back as itself, with its panes, its rows and a tree of its own, the
// database's window once accepted; a window whose references do not name its panes is damage.
#include "payroll/tables/payrolltables_test_support.h"

#include "core/clock.h"

#include <functional>
#include <typeinfo>

#include "payroll/tables/summarywindows.h"
#include "payroll/tables/tablestreams.h"
#include "platform/controls/scrollbar.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

// The clock is a member, so the date is fixed before SetUp runs and for the whole test: a summary
// window counts its rows when it is built and again when it is read, and both counts must be of
// the same day.
struct TableStreams : TablesFixture {
    // A day with summary rows to focus (late August: nine periods).
    core::ScopedClock clock{core::FixedClock({.year = 2024, .month = 8, .day = 15})};
    void SetUp() override {
        TablesFixture::SetUp();
        // Runs before each test on the one global registry, so it relies on a repeated
        // registration being harmless.
        RegisterTableTypes();
    }
    static std::string ImageOf(const svc::Streamable* obj) {
        svc::MemoryStream mem;
        svc::ObjectStream out(mem);
        out.writeObject(obj);
        // EXPECT and not ASSERT, because a failed ASSERT returns void, which a function returning
        // a string cannot do.
        EXPECT_TRUE(out.ok());
        return mem.bytes();
    }
    // The window belongs to the caller and has no owner yet. The status is copied out because the
    // stream ends with this call, and it tells damage from a plain null result.
    static std::unique_ptr<TableWindow> ReadBack(const std::string& image, core::IoStatus* status = nullptr) {
        svc::MemoryStream mem(image);
        svc::ObjectStream in(mem);
        std::unique_ptr<TableWindow> w = in.readObject<TableWindow>();
        if (status) *status = in.status();
        return w;
    }
};

}  // namespace

TEST_F(TableStreams, EachKindComesBackAsItselfWithItsRowsAndANewTree) {
    openDatabase({"Иванов", "Петров", "Сидоров", "Кузнецов"});
    for (TableKind kind : kAllTableKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto* w = dynamic_cast<TableWindow*>(MakeTableWindow(kind, db()));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(app->insertWindow(w), w);
        // The last row, not the first, so that the later checks of the cursor can tell a position
        // carried by the stream from a default one.
        w->grid->focusItemNum(w->grid->range - 1);
        // A new window is centred; moved off that place, its bounds can only match if they come
        // from the stream.
        w->moveTo(3, 2);
        driver->runUntilIdle();
        const svc::StreamRegistry::Entry* entry = svc::StreamRegistry::global().find(w->streamId());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(w->streamId(), TableWindowStreamId(kind));

        std::unique_ptr<TableWindow> back = ReadBack(ImageOf(w));
        ASSERT_NE(back, nullptr);
        // typeid gives the dynamic type of a polymorphic object; through a named reference its
        // operand holds no call, as *back would.
        const TableWindow& read = *back;
        EXPECT_EQ(typeid(read), typeid(*w));
        EXPECT_EQ(back->kind(), kind);
        EXPECT_EQ(back->title(), w->title());
        EXPECT_EQ(back->getBounds(), w->getBounds());
        // The factory makes the window with a null database; reading fills in the one open at that
        // moment.
        EXPECT_EQ(back->database, &db());
        ASSERT_TRUE(back->grid && back->listPane);
        EXPECT_EQ(back->grid->owner, back.get());
        EXPECT_EQ(back->grid->linked, back->listPane);
        EXPECT_EQ(back->listPane->linked, back->grid);
        const TablePane& readList = *read.listPane;
        EXPECT_EQ(typeid(readList), typeid(*w->listPane));
        ASSERT_NE(back->grid->tree(), nullptr);
        EXPECT_NE(back->grid->tree(), w->grid->tree());
        EXPECT_EQ(back->grid->headerRows, w->grid->headerRows);
        EXPECT_EQ(back->listPane->headerRows, w->listPane->headerRows);
        EXPECT_EQ(back->grid->editable, w->grid->editable);
        EXPECT_EQ(back->grid->focused, w->grid->focused);
        // The hook is not part of the stored layout. hookGrid sets it again with the new window
        // captured, and it must still lead to the same row of the database.
        EXPECT_EQ(back->grid->rowAddress(0), w->grid->rowAddress(0));
        ASSERT_NE(back->grid->vScrollBar, nullptr);
        EXPECT_EQ(back->grid->vScrollBar->owner, back.get());

        // Accepted, it is the database's window of its kind in place of the one there.
        TableWindow* restored = back.release();
        // The desktop takes over from the unique_ptr here, and destroy() below ends the window. w
        // is not used after this point, as its window gives way to the restored one.
        ASSERT_EQ(app->insertWindow(restored), restored);
        EXPECT_EQ(db().link(kind), restored);
        EXPECT_EQ(app->desktop->subviews().size(), 2u) << "the first window of the kind gave way";
        driver->runUntilIdle();
        // Acceptance sets the row count again in an employee window, and the cursor read from the
        // stream has to survive that.
        EXPECT_EQ(restored->grid->focused, restored->grid->range - 1);
        EXPECT_EQ(restored->listPane->focused, restored->grid->focused);
        app->desktop->destroy(restored);
    }
}

// A missing database is not damage: the read succeeds with a null database, and the window is
// refused only when asked for cmValid.
TEST_F(TableStreams, WithoutDatabaseAWindowReadsButIsNotAccepted) {
    openDatabase({"Иванов"});
    auto* w = open<TimesheetWindow>();
    // Written before the close, so the image does not depend on what happens to the open window; w
    // is not touched afterwards.
    const std::string image = ImageOf(w);
    DatabaseView::close();
    std::unique_ptr<TableWindow> back = ReadBack(image);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->database, nullptr);
    EXPECT_FALSE(back->valid(ui::cmValid));
}

TEST_F(TableStreams, ReferencesThatDoNotNameTheKindsPanesAreDamage) {
    openDatabase({"Иванов"});
    auto* sheet = open<TimesheetWindow>();
    auto* fund = open<PayrollFundWindow>();
    TablePane* names = sheet->listPane;
    GridView* grid = sheet->grid;
    RowLabelList* rows = nullptr;
    struct Case {
        const char* what;
        TableWindow* window;
        std::function<void()> spoil;
    };
    // Each spoil changes only the live window's pointers or subviews, which write() stores as they
    // stand. The lambdas capture by reference, so a list put into rows is seen by the clean-up in
    // the loop.
    const Case cases[] = {
        {"no list pane", sheet, [&] { sheet->listPane = nullptr; }},
        {"no grid", fund, [&] { fund->grid = nullptr; }},
        {"the grid as the list pane", sheet, [&] { sheet->listPane = grid; }},
        {"a row list for the names", sheet,
         [&] {
             rows = new RowLabelList(ui::Rect(1, 1, 20, 10), nullptr, "По месяцам"_cp);
             sheet->insert(rows);
             // Refused on several counts: the list is not a NameListView, the grid still names the
             // old pane, and the names are left as a third pane.
             sheet->listPane = rows;
         }},
        {"panes that do not name each other", sheet, [&] { grid->linked = nullptr; }},
        {"a pane besides the two", sheet,
         [&] { sheet->insert(rows = new RowLabelList(ui::Rect(1, 1, 20, 10), nullptr, "")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TablePane* list = c.window->listPane;
        GridView* g = c.window->grid;
        c.spoil();
        const std::string image = ImageOf(c.window);
        // The pointers are put back before the extra list is destroyed, since listPane may still
        // name it. In the case without a grid, g was saved before the spoiling, so its link can be
        // restored too.
        c.window->listPane = list;
        c.window->grid = g;
        g->linked = list;
        if (rows) c.window->destroy(rows);
        rows = nullptr;
        core::IoStatus status = core::IoStatus::Ok;
        EXPECT_EQ(ReadBack(image, &status), nullptr);
        EXPECT_EQ(status, core::IoStatus::BadData);
    }
    EXPECT_EQ(sheet->listPane, names);
    // Shows that the refusals above came from the spoiling and not from the way the window was set
    // up.
    EXPECT_NE(ReadBack(ImageOf(sheet)), nullptr) << "the window as it is reads";
}
