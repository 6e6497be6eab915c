#include "platform/controls/controlsample.h"

#include <string>
#include <vector>

#include "core/cp866.h"
#include "platform/controls/cluster.h"
#include "platform/controls/history.h"
#include "platform/controls/inputline.h"
#include "platform/controls/listviewer.h"
#include "platform/controls/memo.h"
#include "platform/controls/progressbar.h"
#include "platform/controls/scrollbar.h"
#include "platform/views/statictext.h"

namespace ui {

ControlSample MakeControlSample() {
    ControlSample s;
    auto* d = new Dialog(Rect(0, 0, 60, 20), "Поток"_cp);
    s.dialog = d;
    s.line = new InputLine(Rect(2, 2, 20, 3), 30);
    d->insert(s.line);
    d->insert(new Label(Rect(1, 1, 10, 2), "&Имя"_cp, s.line));
    d->insert(new History(Rect(20, 2, 23, 3), s.line, 100));
    d->insert(new RadioButtons(Rect(2, 4, 16, 7), {"&Быстрое"_cp, "&Рабочее"_cp, "&Отчетное"_cp}));
    d->insert(new CheckBoxes(Rect(18, 4, 40, 7), {"&Рамки"_cp, "&Ноль"_cp}));
    auto* bar = new ScrollBar(Rect(40, 8, 41, 12));
    d->insert(bar);
    s.list = new ListBox(Rect(20, 8, 40, 12), 1, bar);
    d->insert(s.list);
    auto* vbar = new ScrollBar(Rect(59, 13, 60, 18));
    auto* ind = new MemoIndicator(Rect(2, 19, 13, 20));
    d->insert(vbar);
    d->insert(ind);
    s.memo = new Memo(Rect(1, 13, 59, 18), nullptr, vbar, ind, 200);
    d->insert(s.memo);
    d->insert(new ProgressBar(Rect(2, 9, 18, 10)));
    std::vector<std::string> items;
    for (std::string_view v : {"один"_cp, "два"_cp, "три"_cp, "четыре"_cp, "пять"_cp, "шесть"_cp})
        items.emplace_back(v);
    s.list->newList(items);
    return s;
}

}  // namespace ui
