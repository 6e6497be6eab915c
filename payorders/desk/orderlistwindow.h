// The window of one open list file: a list of its orders, one row each, six buttons for the
// list commands and the position indicator on the bottom frame line. The window owns its open
// list file, which stays open until the window is closed.
//
// Rows start with "√" for a marked order, then the five columns (number, date, amount, payer,
// recipient) from the leading column on, the column the list is sorted by in the highlight
// colour; Left and Right turn the leading column, Ins sorts the list by it. Space or a double
// click marks an order (a mark is saved with the list but is no change of it). Enter edits.
// The bottom frame line shows the position and, after it, the totals of the marked orders.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "payorders/data/orderfile.h"
#include "payorders/desk/commands.h"
#include "platform/controls/listviewer.h"
#include "platform/views/dialog.h"

namespace ui {
class ScrollBar;
}

namespace orders {

// The message boxes in which an open list file asks and reports.
orders::OrderFileUi DeskFileUi();

// The commands of the active list window: disabled while none is active.
inline const std::initializer_list<uint16_t> kListCommands = {cmSaveFile,     cmNewOrder,   cmDeleteOrder,
                                                              cmEditOrder,    cmPrintOrder, cmDuplicateOrder,
                                                              cmExportOrders, cmFindOrder,  cmPrintMarked};

class OrderListView : public ui::ListViewer {
public:
    static constexpr int kColumns = 5;
    // 999 999 999,99 fits, and the whole amount shows in a window of its first width.
    static constexpr int kAmountWidth = 12;

    OrderListView(const ui::Rect& bounds, ui::ScrollBar* vBar, orders::OrderList* list);

    orders::OrderList* list;
    uint8_t viewColumn = 0;

    // The row as built for drawing: "~" around the sorted column, "·" for line breaks.
    std::string rowText(int item) const;
    void turnColumns(int step);

    void selectItem(int item) override;
    bool isSelected(int item) const override;
    std::string getText(int item, int maxLen) const override;

protected:
    void drawItem(ui::DrawBuffer& b, int x, int w, int item, uint8_t color) override;
};

// A text on the window's bottom frame line: over "═" in the frame's colour, or "─" in the
// dragging colour while the window is moved or resized.
class FrameLineText : public ui::View {
public:
    explicit FrameLineText(const ui::Rect& bounds);
    void draw() override;
    void setState(uint16_t flags, bool enable) override;
    // The text as drawn, without colours.
    virtual std::string text() const = 0;

protected:
    // The frame line of the view's width, to write the text over.
    std::string line() const;
};

// The focused position, the count and the "*" of a changed list, on the bottom frame line.
class OrderIndicator : public FrameLineText {
public:
    OrderIndicator(const ui::Rect& bounds, const orders::OrderList* list, const ui::ListViewer* view);
    std::string text() const override;

private:
    const orders::OrderList* list_;
    const ui::ListViewer* view_;
};

// The count and the sum of the marked orders, or of all of them when none is marked, on the
// bottom frame line after the indicator, right-aligned: " √2: 1500,00 ", " Всего 3: 1750,50 ".
class OrderTotals : public FrameLineText {
public:
    OrderTotals(const ui::Rect& bounds, const orders::OrderList* list);
    std::string text() const override;

    struct Sum {
        std::size_t count = 0;
        int64_t tyiyn = 0;    // of the figures shown, each to the tyiyn
        bool marked = false;  // of the marked orders, not of all
    };
    Sum sum() const;

private:
    const orders::OrderList* list_;
};

class OrderListWindow : public ui::Dialog {
public:
    // Opens (or, after asking, creates) the list file; a window without a list refuses to be
    // inserted, with the load error.
    explicit OrderListWindow(const std::string& fileName);
    ~OrderListWindow() override;

    orders::OrderFile& file() { return *file_; }
    orders::OrderList* list() { return file_->list(); }
    OrderListView* listView() const { return view_; }
    OrderIndicator* indicator() const { return indicator_; }
    OrderTotals* totals() const { return totals_; }

    // The focused order, or null in an empty list.
    const orders::PaymentOrder* focusedOrder() const;

    // A path longer than the frame has room for loses its middle, not the file's own name.
    std::string getTitle(int maxSize) const override;
    void handleEvent(ui::Event& e) override;
    void setState(uint16_t flags, bool enable) override;
    bool valid(uint16_t command) override;
    // Enables the list commands for this window when it is the active one.
    void updateCommands();

    void newOrder();
    void editOrder();
    void duplicateOrder();
    void deleteOrder();
    void resort();
    // Asks for a text or an amount and moves the focus to the next order that matches.
    void findOrder();

private:
    // Runs an editor, and on acceptance inserts its order as a new one.
    void acceptNew(class OrderEditor* editor);

    std::unique_ptr<orders::OrderFile> file_;
    OrderListView* view_ = nullptr;
    OrderIndicator* indicator_ = nullptr;
    OrderTotals* totals_ = nullptr;
};

}  // namespace orders
