/*
 * Shows the payment orders of one open file as a scrolling list and runs the commands that change,
 * print, export, search and save them. An event goes to the base dialog first, then to the window,
 * which turns a command or key into work on the list and enables the commands that now apply. The
 * window owns the file, while the list view and the two texts on the bottom frame keep plain
 * pointers to its list and read it anew when they draw. So the file must be opened before those
 * views are built, and adding or removing an order must be followed by setRange.
 */
#include "payorders/desk/orderlistwindow.h"

#include <algorithm>

#include "core/cp866.h"
#include "core/money.h"
#include "desk/filetexts.h"
#include "payorders/data/datetext.h"
#include "payorders/data/ordersearch.h"
#include "payorders/data/printform.h"
#include "payorders/desk/commands.h"
#include "payorders/desk/exportorders.h"
#include "payorders/desk/ordereditor.h"
#include "payorders/desk/printorder.h"
#include "payorders/desk/searchdialog.h"
#include "platform/controls/scrollbar.h"
#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/msgbox.h"
#include "platform/views/texts.h"

namespace orders {

using namespace ui;

namespace {

constexpr uint8_t kMark = 0xFB;       // √
constexpr uint8_t kLineBreak = 0xFA;  // ·
constexpr uint8_t kDivider = 0xB3;    // │
constexpr uint8_t kFrameLine = 0xCD;  // ═
constexpr uint8_t kDragLine = 0xC4;   // ─

// The column's text of an order.
std::string ColumnText(const orders::PaymentOrder& o, int column) {
    // Each case asks for a fixed width, so the dividers line up from row to row. With the mark
    // cell and four dividers a row takes 1 + 7 + 15 + 12 + 20 + 20 + 4 = 79 cells.
    switch (column) {
        case 0: return core::FormatInt(o.number, 7);
        case 1: return orders::PadOrCut(orders::DateText(o.date), 15);
        case 2: {
            // The figure rule: a figure that does not fit shows in whole som, or as "#", never cut.
            std::string figure = core::FormatFigure(o.amount.value(), OrderListView::kAmountWidth, 2);
            std::replace(figure.begin(), figure.end(), '.', ',');
            return figure;
        }
        case 3: return orders::PadOrCut(o.payer.name, 20);
        default: return orders::PadOrCut(o.recipient.name, 20);
    }
}

// A new editor, checked as the platform checks every new view; null (and the editor gone) when
// it is refused.
OrderEditor* MakeEditor(std::string_view word, int32_t number) {
    Application* app = CurrentApplication();
    auto* editor = new OrderEditor(word, number);
    // RunEditor uses the application and its desktop without a check, so an editor is handed out
    // only when both exist.
    if (!app || !app->desktop) {
        delete editor;
        return nullptr;
    }
    return static_cast<OrderEditor*>(app->validView(editor));
}

// Returns the command that ended the editor. The editor is still alive then, so the caller can
// read its fields, and must delete it.
uint16_t RunEditor(OrderEditor* editor) { return CurrentApplication()->desktop->execView(editor); }

}  // namespace

orders::OrderFileUi DeskFileUi() {
    orders::OrderFileUi ui;
    ui.confirm = [](const orders::OrderFileNotice& notice) {
        // Leaving the box in another way than by Yes or No, such as with Esc, counts as Cancel.
        switch (MessageBox(desk::OrderFileNoticeText(notice), mfConfirmation | mfYesNoCancel)) {
            case cmYes: return orders::Answer::Yes;
            case cmNo: return orders::Answer::No;
            default: return orders::Answer::Cancel;
        }
    };
    ui.error = [](const orders::OrderFileNotice& notice) {
        MessageBox(desk::OrderFileNoticeText(notice), mfError | mfCancelButton);
    };
    ui.noMemory = [] {
        if (Application* app = CurrentApplication()) app->outOfMemory();
    };
    return ui;
}

// ---- OrderListView ----

OrderListView::OrderListView(const Rect& bounds, ScrollBar* vBar, orders::OrderList* l)
    : ListViewer(bounds, 1, nullptr, vBar), list(l) {
    // A window whose file did not open builds this view with a null list; range 0 then leaves no
    // row to show.
    setRange(list ? static_cast<int>(list->size()) : 0);
}

std::string OrderListView::rowText(int item) const {
    if (!list || item < 0 || item >= static_cast<int>(list->size())) return {};
    const orders::PaymentOrder& o = (*list)[static_cast<std::size_t>(item)];
    std::string row(1, o.marked ? static_cast<char>(kMark) : ' ');
    for (int k = 0; k < kColumns; ++k) {
        // The columns run round from the leading one: with viewColumn 3 they come as 3, 4, 0, 1,
        // 2.
        const int column = (viewColumn + k) % kColumns;
        // Column numbers double as sort keys, here and in resort, so the cases of ColumnText must
        // stay in step with the keys of the list.
        const bool sorted = column == list->sortKey();
        if (sorted) row += '~';
        row += ColumnText(o, column);
        if (sorted) row += '~';
        if (k + 1 < kColumns) row += static_cast<char>(kDivider);
    }
    // One byte is replaced by one dot, so a CR LF pair shows as two dots and the column keeps its
    // width.
    std::replace_if(
        row.begin(), row.end(), [](char c) { return c == '\n' || c == '\r'; }, static_cast<char>(kLineBreak));
    return row;
}

void OrderListView::turnColumns(int step) {
    // Adding kColumns keeps the remainder from going negative: from column 0 a step of -1 gives (0
    // + 5 - 1) % 5 = 4. Steps below -5 would break this.
    viewColumn = static_cast<uint8_t>((viewColumn + kColumns + step) % kColumns);
    drawView();
}

void OrderListView::selectItem(int item) {
    if (!list || item < 0 || item >= static_cast<int>(list->size())) return;
    const auto i = static_cast<std::size_t>(item);
    list->setMarked(i, !(*list)[i].marked);
    drawView();
}

bool OrderListView::isSelected(int item) const {
    return list && item >= 0 && item < static_cast<int>(list->size()) && (*list)[static_cast<std::size_t>(item)].marked;
}

std::string OrderListView::getText(int item, int maxLen) const {
    std::string s;
    for (char c : rowText(item))
        if (c != '~') s += c;
    // A negative maxLen means no limit. The cut comes after the "~" marks are gone, so maxLen
    // counts visible cells.
    if (maxLen >= 0 && s.size() > static_cast<std::size_t>(maxLen)) s.resize(static_cast<std::size_t>(maxLen));
    return s;
}

void OrderListView::drawItem(DrawBuffer& b, int x, int w, int item, uint8_t color) {
    b.moveChar(x, ' ', color, w);
    // The sorted column stands out in the foreground of the selected rows' colour, or in white
    // on the rows that already have it.
    const uint8_t selected = getColor(Role::ListSelected);
    // The high half of a colour is the background, the low half the foreground. With 0x1E for
    // selected rows, a row in 0x30 gets 0x3E for its sorted column, and a row already in 0x1E gets
    // 0x1F, so the column still stands out.
    const uint8_t hotFg = (selected & 0x0F) != (color & 0x0F) ? (selected & 0x0F) : 0x0F;
    const uint8_t hot = static_cast<uint8_t>((color & 0xF0) | hotFg);
    const int room = w - 1;  // the last cell closes the row
    if (item < range && room > 0) {
        const std::string row = rowText(item);
        bool inHot = false;
        int col = 0;
        for (char c : row) {
            // A "~" switches the colour and takes no cell, so col counts the drawn characters and
            // falls behind the position in the string.
            if (c == '~') {
                inHot = !inHot;
                continue;
            }
            if (col >= room) break;
            b.moveChar(x + col, static_cast<uint8_t>(c), inHot ? hot : color, 1);
            ++col;
        }
    }
    // Drawn for rows past the end of the list too, so the right edge of the list has no gaps.
    if (w > 0) b.moveChar(x + w - 1, kDivider, color, 1);
}

// ---- the texts on the bottom frame line ----

FrameLineText::FrameLineText(const Rect& bounds) : View(bounds) { growMode = gfGrowLoY | gfGrowHiY; }

std::string FrameLineText::line() const {
    const bool dragging = (state & sfDragging) != 0;
    // Without the max, a negative width would turn into a huge string length.
    return std::string(static_cast<std::size_t>(std::max(size.x, 0)),
                       static_cast<char>(dragging ? kDragLine : kFrameLine));
}

void FrameLineText::draw() {
    const bool dragging = (state & sfDragging) != 0;
    DrawBuffer b(size.x);
    b.moveStr(0, text(), getColor(dragging ? Role::FrameIcon : Role::FrameActive));
    writeLine(0, 0, size.x, 1, b);
}

void FrameLineText::setState(uint16_t f, bool enable) {
    // The base stores the flag first, because the redraw reads it from state. The redraw follows
    // both the start and the end of dragging.
    View::setState(f, enable);
    if (f & sfDragging) drawView();
}

OrderIndicator::OrderIndicator(const Rect& bounds, const orders::OrderList* list, const ListViewer* view)
    : FrameLineText(bounds), list_(list), view_(view) {}

std::string OrderIndicator::text() const {
    std::string s = line();
    if (!list_) return s;
    if (!list_->empty() && view_) {
        const std::string pos = std::to_string(view_->focused + 1);
        const std::string t = " " + pos + " / " + std::to_string(list_->size()) + " ";
        // The "/" falls in the 8th column.
        const int start = std::max(0, 7 - (static_cast<int>(pos.size()) + 2));
        // Written over the line and stopped at its end, so the result keeps the width of the view.
        for (std::size_t i = 0; i < t.size() && start + i < s.size(); ++i) s[start + i] = t[i];
    }
    // A list whose last order was deleted is changed too, with no position to show.
    if (list_->modified() && s.size() > 1) s[1] = '*';
    return s;
}

OrderTotals::OrderTotals(const Rect& bounds, const orders::OrderList* list) : FrameLineText(bounds), list_(list) {
    // The right edge follows the window while the left one stays, so a wider window gives the text
    // more room.
    growMode |= gfGrowHiX;
}

OrderTotals::Sum OrderTotals::sum() const {
    // Both sums are built in one pass, since it is known only at the end whether an order is
    // marked.
    Sum all, marked;
    marked.marked = true;
    if (!list_) return all;
    // The sum of the figures each order shows, to the tyiyn: what the forms and the bank's
    // file add up to, not the rounded sum of unrounded amounts.
    for (std::size_t i = 0; i < list_->size(); ++i) {
        const orders::PaymentOrder& o = (*list_)[i];
        // An amount that has no value in tyiyn is counted but adds 0. Rounding comes before
        // adding: four orders of 335.265 give 4 * 33527 = 134108, shown as 1341,08, where the
        // unrounded sum would be 1341,06.
        const int64_t t = core::AmountTyiyn(o.amount).value_or(0);
        ++all.count;
        all.tyiyn += t;
        if (o.marked) {
            ++marked.count;
            marked.tyiyn += t;
        }
    }
    return marked.count ? marked : all;
}

std::string OrderTotals::text() const {
    std::string s = line();
    const Sum t = sum();
    if (t.count == 0) return s;
    const std::string money = core::TyiynFigure(t.tyiyn);
    const std::string count = std::to_string(t.count) + ": " + money + " ";
    // The word goes first when the line is too short for it, then the whole text.
    const std::string word = t.marked ? std::string(1, static_cast<char>(kMark)) : std::string("Всего "_cp);
    // The text is in a one-byte code page, so size() is also the number of cells. " Всего 3:
    // 1750,50 " takes 18 cells; a line of 12 to 17 cells gets " 3: 1750,50 ", and a shorter one
    // stays bare.
    std::string shown = " " + word + count;
    if (shown.size() > s.size()) shown = " " + count;
    if (shown.size() > s.size()) return s;
    s.replace(s.size() - shown.size(), shown.size(), shown);
    return s;
}

// ---- OrderListWindow ----

OrderListWindow::OrderListWindow(const std::string& fileName)
    : Dialog(Rect(0, 0, 40, 22), {}), file_(std::make_unique<orders::OrderFile>()) {
    // Comes first because the title and the list pointers of the views depend on it. A failed open
    // does not stop the constructor: the views accept a null list, and valid(cmValid) refuses the
    // window afterwards.
    file_->open(fileName, DeskFileUi());
    setTitle(file_->readOnly() ? std::string(desk::ReadOnlyMark()) + file_->displayName() : file_->displayName());
    options |= ofCentered | ofTileable;
    flags = wfMove | wfGrow | wfClose | wfZoom;
    // A window of the desktop keeps its place relative to it when the terminal changes size,
    // as every window does; a dialog's fixed place would gather them at the top left.
    growMode = gfGrowAll | gfGrowRel;
    helpCtx = hcOrderList;
    if (Application* app = CurrentApplication(); app && app->desktop) number = app->desktop->firstFreeNumber(0);
    // Left, Right and Ins belong to the list here, not to moving between the controls.
    if (View* nav = firstThat([](View* v) { return dynamic_cast<ArrowNavigator*>(v) != nullptr; })) destroy(nav);

    struct ButtonDef {
        Rect r;
        std::string_view title;
        uint16_t command;
        uint8_t grow;
    };
    // Both vertical edges move, so a button keeps its height and follows the bottom. The
    // right-hand column follows the right edge as well: when the window grows from 40 by 22 to 80
    // by 23, the last button moves from (26, 19) to (66, 20).
    constexpr uint8_t bottom = gfGrowLoY | gfGrowHiY;
    const ButtonDef buttons[] = {
        {Rect(2, 17, 14, 19), "&Записать"_cp, cmSaveFile, bottom},
        {Rect(14, 17, 26, 19), texts::kButtonCaptions[texts::bcEditor], cmEditOrder, bottom},
        {Rect(26, 17, 38, 19), texts::kButtonCaptions[texts::bcNew], cmNewOrder, gfGrowAll},
        {Rect(2, 19, 14, 21), texts::kButtonCaptions[texts::bcDelete], cmDeleteOrder, bottom},
        {Rect(14, 19, 26, 21), "&Печать"_cp, cmPrintOrder, bottom},
        {Rect(26, 19, 38, 21), "&Дубликат"_cp, cmDuplicateOrder, gfGrowAll},
    };
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const ButtonDef& d = buttons[i];
        auto* b = new Button(d.r, d.title, d.command, d.command == cmEditOrder ? bfDefault : bfNormal);
        b->growMode = d.grow;
        // Indexes 1 and 4 are the middle column. Their grow mode moves them only vertically, so
        // centring keeps them in the middle of a wider window.
        if (i % 3 == 1) b->options |= ofCenterX;
        insert(b);
    }
    auto* bar = new ScrollBar(Rect(39, 1, 40, 16));
    bar->growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
    view_ = new OrderListView(Rect(1, 1, 39, 16), bar, list());
    view_->growMode = gfGrowHiX | gfGrowHiY;
    insert(view_);
    insert(bar);
    indicator_ = new OrderIndicator(Rect(1, 21, 20, 22), list(), view_);
    insert(indicator_);
    // Over the indicator's last cells, which its text never reaches (" 32767 / 32767 " ends in
    // the 15th column): room for the word and the sum in the window's first width.
    totals_ = new OrderTotals(Rect(16, 21, 39, 22), list());
    insert(totals_);
    // The list takes the focus from the buttons inserted before it, so its keys work at once.
    view_->select();
    // The starting visibility is set by hand, because setState shows and hides these texts only
    // when sfActive is being changed.
    indicator_->setState(sfVisible, (state & sfActive) != 0);
    totals_->setState(sfVisible, (state & sfActive) != 0);
}

// Members go before the base class is destroyed, so views that outlive this body still hold a
// pointer to the list and must not read it.
OrderListWindow::~OrderListWindow() {
    // The views that show the list are not drawn again: the list and its file go now.
    if (file_) file_->close();
}

std::string OrderListWindow::getTitle(int maxSize) const {
    std::string t = Dialog::getTitle(maxSize);
    const auto room = static_cast<std::size_t>(std::max(maxSize, 0));
    // Less room than 3 cannot hold ".." and one more character, so such a title is returned uncut.
    if (t.size() <= room || room < 3) return t;
    // The middle of the path goes: the read-only mark in front and the end with the file's own
    // name stay ("/..декабрь/BANK.PLA").
    const std::string name = file_->displayName();
    // Relies on the title ending with displayName, as the constructor builds it; what remains in
    // front is the read-only mark or nothing.
    std::string head = t.substr(0, t.size() - std::min(name.size(), t.size()));
    if (!name.empty() && name[0] == '/') head += '/';
    head += "..";
    if (head.size() >= room) head = "..";
    // The result is exactly room characters long. "/tmp/dir/BANK.PLA" with room 12 gives the head
    // "/.." and the last 9 characters: "/../BANK.PLA".
    return head + t.substr(t.size() - (room - head.size()));
}

const orders::PaymentOrder* OrderListWindow::focusedOrder() const {
    const orders::OrderList* l = file_->list();
    if (!l || l->empty() || !view_) return nullptr;
    // The clamp keeps the index inside the list whatever the view has as its focus. The pointer
    // leads into the list, so it must not be kept once the order is removed.
    const int i = std::clamp(view_->focused, 0, static_cast<int>(l->size()) - 1);
    return &(*l)[static_cast<std::size_t>(i)];
}

void OrderListWindow::updateCommands() {
    // Switching all of them off first means that an inactive window, or one without a list, leaves
    // them disabled.
    disableCommands(kListCommands);
    const orders::OrderList* l = file_ ? file_->list() : nullptr;
    if (!l || !(state & sfActive)) return;
    if (l->empty()) enableCommand(cmNewOrder);
    else
        enableCommands({cmNewOrder, cmDeleteOrder, cmEditOrder, cmPrintOrder, cmDuplicateOrder, cmExportOrders,
                        cmFindOrder, cmPrintMarked});
    // Kept apart from the test for an empty list: after the last order is deleted the list is
    // empty but changed, and can still be saved.
    if (l->modified()) enableCommand(cmSaveFile);
}

void OrderListWindow::setState(uint16_t f, bool enable) {
    // The base goes first, since the code below and updateCommands read sfActive from state.
    Dialog::setState(f, enable);
    // A null indicator means the window is still being built.
    if (!(f & sfActive) || !indicator_) return;
    for (View* frameLine : {static_cast<View*>(indicator_), static_cast<View*>(totals_)}) {
        if (enable && (state & sfActive)) frameLine->show();
        else if (!enable) frameLine->hide();
    }
    updateCommands();
}

bool OrderListWindow::valid(uint16_t command) {
    // Asked of a new window before it is inserted; false keeps it off the desktop.
    if (command == cmValid) {
        if (!file_->hasList()) {
            MessageBox(desk::LoadErrorText(file_->displayName()), mfError | mfCancelButton);
            return false;
        }
    } else if (command == cmClose || command == cmQuit) {
        // The answer may depend on the user, and false keeps the window open.
        if (!file_->mayClose(DeskFileUi())) return false;
    }
    return Dialog::valid(command);
}

void OrderListWindow::handleEvent(Event& e) {
    // Taken before the base runs, because the list view can change a mark in there.
    const bool wasModified = list() && list()->modified();
    // The focused control sees the event before the window does. Ctrl+Enter is used up by the list
    // when the list has the focus; from a button it gets through to the switch below and sorts.
    Dialog::handleEvent(e);
    orders::OrderList* l = list();
    if (!l) return;
    // A mark set or taken off in the list view changes the list: "&Записать" follows.
    if (l->modified() != wasModified) updateCommands();
    // A command can arrive although it is disabled. The handlers that need a focused order are
    // guarded here, as editOrder and duplicateOrder use focusedOrder() without testing it for
    // null.
    const bool any = !l->empty();
    // Stays true for a known command even when its guard stops it, so the event is still cleared
    // and goes no further.
    bool listed = true;
    if (e.what == evCommand) {
        switch (e.message.command) {
            case cmNewOrder: newOrder(); break;
            case cmEditOrder:
                if (any) editOrder();
                break;
            case cmDeleteOrder:
                if (any) deleteOrder();
                break;
            case cmDuplicateOrder:
                if (any) duplicateOrder();
                break;
            case cmPrintOrder:
                if (any) PrintPaymentOrder(*this);
                break;
            case cmExportOrders:
                if (any) ExportOrders(*this);
                break;
            case cmFindOrder:
                if (any) findOrder();
                break;
            case cmPrintMarked:
                if (any) PrintMarkedOrders(*this);
                break;
            case cmSaveFile:
                if (l->modified()) file_->save(DeskFileUi());
                break;
            default: listed = false; break;
        }
    } else if (e.what == evKeyDown) {
        switch (e.key.keyCode) {
            case term::kb::Left: view_->turnColumns(-1); break;
            case term::kb::Right: view_->turnColumns(1); break;
            case term::kb::Ins:
            case term::kb::CtrlEnter:
                if (any) resort();
                break;
            default: listed = false; break;
        }
    } else {
        listed = false;
    }
    if (listed) {
        clearEvent(e);
        // Must follow the action, which may have emptied, filled or changed the list.
        updateCommands();
    }
    // Nothing tells the frame texts that the list or the focus has changed, so they are redrawn
    // after each event that gets this far.
    if (indicator_) indicator_->drawView();
    if (totals_) totals_->drawView();
}

void OrderListWindow::resort() {
    orders::OrderList* l = list();
    // Kept as an address because the index changes. The loop below finds the order again by
    // comparing addresses, so resortOrders must rearrange the list without moving the orders in
    // memory.
    const orders::PaymentOrder* focusedNow = focusedOrder();
    // With amounts 500, 100 and 300 for orders 1, 2 and 3 and the focus on order 2 in row 1,
    // sorting by amount puts that order in row 0, and the focus goes with it.
    l->resortOrders(view_->viewColumn);
    for (std::size_t i = 0; i < l->size(); ++i)
        if (&(*l)[i] == focusedNow) view_->focusItemNum(static_cast<int>(i));
    view_->drawView();
}

namespace {

// The text looked for last, in any list window: the next search offers it again.
std::string& LastSearch() {
    static std::string text;
    return text;
}

}  // namespace

void OrderListWindow::findOrder() {
    Application* app = CurrentApplication();
    auto* dialog = static_cast<SearchDialog*>(app->validView(new SearchDialog(LastSearch())));
    if (!dialog) return;
    const uint16_t result = app->desktop->execView(dialog);
    // Read while the dialog still exists. It is remembered only after the test for cancel, so a
    // cancelled search leaves the last text as it was.
    const std::string text = dialog->text();
    delete dialog;
    if (result == cmCancel) return;
    LastSearch() = text;
    const orders::OrderQuery query(text);
    if (query.empty()) return;
    const std::size_t from = static_cast<std::size_t>(std::max(view_->focused, 0));
    // The search goes on from the focused row and round past the end. When all of three orders
    // match, repeating it from row 0 leads to row 1, then 2, then 0.
    if (const std::optional<std::size_t> found = orders::FindOrder(*list(), query, from)) {
        view_->focusItemNum(static_cast<int>(*found));
        view_->drawView();
    } else {
        std::string shown = text;
        std::erase(shown, '~');  // the marks of the highlight
        // In quotes: a text that ends with a point or a blank is seen as typed.
        MessageBox(std::string("\x03Ни в одном поручении нет \"~"_cp) + shown + std::string("~\"."_cp),
                   mfInformation | mfOKButton);
    }
}

void OrderListWindow::acceptNew(OrderEditor* editor) {
    // The editor belongs to this method from here on: it is read while alive and deleted whether
    // or not the order was accepted.
    if (RunEditor(editor) != cmCancel) {
        orders::PaymentOrder o;
        editor->read(o);
        list()->acceptNew(std::move(o));
        list()->setModified(true);
        // The range grows but the focus stays on the row it was on.
        view_->setRange(static_cast<int>(list()->size()));
    }
    delete editor;
}

void OrderListWindow::newOrder() {
    OrderEditor* editor = MakeEditor("Новая"_cp, list()->nextNumber());
    if (!editor) return;
    editor->setDate(core::Today());
    acceptNew(editor);
}

void OrderListWindow::duplicateOrder() {
    OrderEditor* editor = MakeEditor("Новая"_cp, list()->nextNumber());
    if (!editor) return;
    // A copy, so the new number does not reach the order in the list. The list must not be empty
    // here.
    orders::PaymentOrder source = *focusedOrder();
    // Asking for the next number does not use it up: the editor above was given the same one.
    source.number = list()->nextNumber();
    editor->load(source);
    // Date and amount are set after load, which would otherwise put the values of the source back.
    editor->setDate(core::Today());
    editor->setAmount(core::Real6());
    editor->amountChanged();
    acceptNew(editor);
}

void OrderListWindow::editOrder() {
    // The 0 only fills the place until load brings the order's own number.
    OrderEditor* editor = MakeEditor("Редактирование"_cp, 0);
    if (!editor) return;
    const std::size_t index = static_cast<std::size_t>(view_->focused);
    editor->load(*focusedOrder());
    if (RunEditor(editor) != cmCancel) {
        // Starts from the stored order, so a field that the editor does not write keeps its value.
        orders::PaymentOrder o = (*list())[index];
        editor->read(o);
        list()->update(index, o);  // it keeps its place, whatever its sort key became
        view_->setRange(static_cast<int>(list()->size()));
    }
    delete editor;
}

void OrderListWindow::deleteOrder() {
    // An answer other than Yes to either question leaves the list as it is.
    if (MessageBox("\x03Вы действительно хотите\x0D\x03удалить эту запись ?"_cp, mfConfirmation | mfYesNoCancel) !=
        cmYes)
        return;
    if (MessageBox("\x03А ни-и-и-зя-а-а этого делать !"_cp, mfConfirmation | mfYesNoCancel) != cmYes) return;
    list()->remove(static_cast<std::size_t>(view_->focused));
    // Follows the removal, so the view stops counting a row that no longer exists.
    view_->setRange(static_cast<int>(list()->size()));
}

}  // namespace orders
