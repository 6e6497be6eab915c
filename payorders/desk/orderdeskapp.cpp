/*
 * Builds the menu and status line of the desk and turns file names into list windows. A name comes
 * from the command line or from the dialog in openFile, and both ways end in openList, which asks
 * findList for a window already on that file before it makes a new one. The desktop's views are
 * the sole record of open lists: findList, rescue and the placing of a new window walk them and
 * pick out list windows by their dynamic type.
 */
#include "payorders/desk/orderdeskapp.h"

#include <algorithm>

#include "core/cp866.h"
#include "desk/helpcommand.h"
#include "payorders/desk/commands.h"
#include "payorders/desk/orderlistwindow.h"
#include "platform/controls/filedialog.h"
#include "platform/controls/filenames.h"
#include "platform/views/desktop.h"
#include "platform/views/menus.h"
#include "platform/views/msgbox.h"
#include "platform/views/statusline.h"

namespace orders {

using namespace ui;

OrderDeskApp::OrderDeskApp(term::Backend& backend)
    : DeskApplication(backend, {.programDir = desk::ProgramDirectory(),
                                .cmCalendar = cmCalendar,
                                .cmCalculator = cmCalculator,
                                .hcDesk = hcOrdersDesk}) {
    // Called here and not left to the base constructor, because virtual calls made while the base
    // is being built would not reach this class's initMenuBar and initStatusLine.
    init();
    const int W = size.x, H = size.y;
    // On an 80 by 25 screen the two areas are columns 71 to 79 of the top row and columns 70 to 78
    // of the bottom row.
    insertIndicators(Rect(W - 9, 0, W, 1), Rect(W - 10, H - 1, W - 1, H));
    // Enabled only while a list window with a list is active.
    disableCommands(kListCommands);
}

MenuBar* OrderDeskApp::initMenuBar(Rect r) {
    // The extent is cut down to its top row.
    r.b.y = r.a.y + 1;
    return new MenuBar(
        r,
        MakeMenu({
            SubMenu("&Ё"_cp, hcNoContext,
                    {
                        MakeMenuItem("Календарь"_cp, cmCalendar),
                        MakeMenuItem("&Калькулятор"_cp, cmCalculator, key("F9"), hcNoContext, "F9"),
                    }),
            SubMenu("&Файлы"_cp, hcNoContext,
                    {
                        MakeMenuItem("&Открыть..."_cp, cmOpenFile, key("F3"), hcNoContext, "F3"),
                        MakeMenuItem("&Записать..."_cp, cmSaveFile, key("F2"), hcNoContext, "F2"),
                        MakeMenuItem("&Экспорт в банк..."_cp, cmExportOrders, key("Ctrl+E"), hcOrderExport, "Ctrl-E"),
                        SeparatorLine(),
                        MakeMenuItem("&Найти..."_cp, cmFindOrder, key("Ctrl+F"), hcNoContext, "Ctrl-F"),
                        MakeMenuItem("&Печать отмеченных"_cp, cmPrintMarked),
                        SeparatorLine(),
                        MakeMenuItem("Вы&ход"_cp, cmQuit, key("Alt+X"), hcNoContext, "Alt-X"),
                    }),
            SubMenu("&Окна"_cp, hcNoContext,
                    {
                        MakeMenuItem("&Размер/Двигать"_cp, cmResize, key("Ctrl+F5"), hcNoContext, "Ctrl-F5"),
                        MakeMenuItem("&Расширить/Сжать"_cp, cmZoom, key("F5"), hcNoContext, "F5"),
                        MakeMenuItem("&Следующее"_cp, cmNext, key("F6"), hcNoContext, "F6"),
                        MakeMenuItem("&Закрыть"_cp, cmClose, key("Alt+F3"), hcNoContext, "Alt-F3"),
                        MakeMenuItem("&Черепицей"_cp, cmTile),
                        MakeMenuItem("К&аскадом"_cp, cmCascade),
                    }),
        }));
}

StatusLine* OrderDeskApp::initStatusLine(Rect r) {
    r.a.y = r.b.y - 1;
    StatusDef def;
    // The items without text take no room on the line but still bind their keys to commands.
    def.items = {
        MakeStatusItem("~F2~ Записать"_cp, key("F2"), cmSaveFile),
        MakeStatusItem("~F3~ Открыть"_cp, key("F3"), cmOpenFile),
        MakeStatusItem("~Alt-F3~ Закрыть"_cp, key("Alt+F3"), cmClose),
        MakeStatusItem("~F5~ Расширить"_cp, key("F5"), cmZoom),
        MakeStatusItem({}, key("F10"), cmMenu),
        MakeStatusItem({}, key("Ctrl+F5"), cmResize),
        MakeStatusItem({}, key("F1"), cmHelp),
    };
    return new StatusLine(r, {def});
}

void OrderDeskApp::handleEvent(Event& e) {
    // The shared desk goes first; an event it has used up is no longer evCommand and falls through
    // the test below.
    DeskApplication::handleEvent(e);
    if (e.what == evCommand && e.message.command == cmOpenFile) {
        clearEvent(e);
        openFile();
    }
}

void OrderDeskApp::outOfMemory() { MessageBox("Недостаточно памяти для выполнения команды."_cp, mfError | mfOKButton); }

void OrderDeskApp::rescue() {
    if (!desktop) return;
    // The callback returns false for each view so that firstThat does not stop early and visits
    // them all. Whether a list needs a copy is left to saveRescueCopy.
    desktop->firstThat([](View* v) {
        if (auto* w = dynamic_cast<OrderListWindow*>(v)) w->file().saveRescueCopy();
        return false;
    });
}

OrderListWindow* OrderDeskApp::findList(const std::string& fsName) const {
    if (!desktop) return nullptr;
    // The cast holds because the callback accepts nothing but an OrderListWindow; a null result
    // stays null.
    return static_cast<OrderListWindow*>(desktop->firstThat([&](View* v) {
        auto* w = dynamic_cast<OrderListWindow*>(v);
        return w && w->file().isOpenOn(fsName);
    }));
}

OrderListWindow* OrderDeskApp::openList(const std::string& fsName) {
    // A second window on the same file would keep a copy of its own, and its save would
    // overwrite what the other saved: the window that has the file comes to the front instead.
    if (OrderListWindow* w = findList(fsName)) {
        w->select();
        return w;
    }
    auto* w = new OrderListWindow(fsName);
    if (desktop) {
        // Cascaded from the list window in front, a cell right and down, so that both titles
        // show; the first one is centred.
        const View* previous = nullptr;
        // The views are searched from the front backwards, and hidden list windows are passed
        // over.
        for (auto it = desktop->subviews().rbegin(); !previous && it != desktop->subviews().rend(); ++it)
            if (dynamic_cast<const OrderListWindow*>(*it) && ((*it)->state & sfVisible)) previous = *it;
        if (previous) {
            // The furthest origin at which the window still fits. With a desktop of 80 by 23 and a
            // window of 70 by 15 it is (10, 8): after a window at (10, 8) the next would start at
            // (11, 9), so x returns to 0 and y stays at 8.
            const Point room = desktop->size - w->size;
            Point at = previous->origin + Point{1, 1};
            if (at.x > room.x) at.x = 0;
            // For a window taller than the desktop room.y is negative; the max keeps the upper
            // bound from falling below the lower, which std::clamp does not allow.
            at.y = std::clamp(at.y, 0, std::max(room.y, 0));
            // Left set, this option would centre the window again and lose the origin chosen here.
            w->options &= static_cast<uint16_t>(~ofCentered);
            w->origin = at;
        }
    }
    // The answer is what insertWindow returns, not w, since the window may be refused.
    return static_cast<OrderListWindow*>(insertWindow(w));
}

void OrderDeskApp::openFile() {
    auto* d = new FileDialog("*.PLA", "Открыть базу"_cp, "&Имя файла"_cp, fdOpenButton | fdHelpButton, kOpenHistory);
    d->helpCtx = hcOrdersOpen;
    if (!validView(d)) return;
    const uint16_t result = desktop->execView(d);
    // The name is taken while the dialog still exists, and converted by ToFs before openList
    // compares it with the open files.
    const std::string name = d->getFileName();
    delete d;
    if (result == cmCancel) return;
    openList(files::ToFs(name));
}

}  // namespace orders
