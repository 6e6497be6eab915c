// A dialog full of controls written to an object stream and read back: the same data record,
// the same focus, the references between peers; damaged streams give an error, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/cp866.h"
#include "platform/controls/cluster.h"
#include "platform/controls/controlsample.h"
#include "platform/controls/controlstream.h"
#include "platform/controls/history.h"
#include "platform/controls/inputline.h"
#include "platform/controls/listviewer.h"
#include "platform/controls/memo.h"
#include "platform/controls/platformcontrols_test_support.h"
#include "platform/controls/progressbar.h"
#include "platform/controls/scrollbar.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"
#include "platform/views/statictext.h"

using namespace ui;

namespace {

struct ControlsStream : ControlsFixture {
    void SetUp() override { RegisterControlTypes(); }

    // Controls of every kind, with data, the memo in focus.
    Dialog* makeDialog() {
        const ControlSample sample = MakeControlSample();
        Dialog* d = sample.dialog;
        InputLine* line = sample.line;
        Memo* memo = sample.memo;
        std::vector<uint8_t> rec(d->dataSize(), 0);
        uint8_t* p = rec.data();
        p[0] = 4;
        std::memcpy(p + 1, "Мира"_cp.data(), 4);
        p += line->dataSize();
        p[0] = 2;  // radio: the third
        p += 2;
        p[0] = 3;  // both boxes
        p += 2;
        ListBoxRec lr;
        lr.selection = 4;
        std::memcpy(p, &lr, sizeof lr);
        p += sizeof lr;
        p[0] = 7;
        std::memcpy(p + 2, "a\r\nbcde", 7);
        d->setData(rec.data());
        memo->select();
        return d;
    }
    std::vector<uint8_t> record(Dialog* d) {
        std::vector<uint8_t> rec(d->dataSize(), 0);
        d->getData(rec.data());
        return rec;
    }
};

template <class T>
T* Find(Group* g) {
    for (View* v : g->subviews())
        if (auto* t = dynamic_cast<T*>(v)) return t;
    return nullptr;
}

}  // namespace

TEST_F(ControlsStream, DialogWithControlsComesBackWithItsDataAndFocus) {
    Dialog* d = makeDialog();
    svc::MemoryStream bytes;
    {
        svc::ObjectStream os(bytes);
        os.writeObject(d);
        ASSERT_TRUE(os.ok());
    }
    bytes.seek(0);
    svc::ObjectStream is(bytes);
    std::unique_ptr<Dialog> back = is.readObject<Dialog>();
    ASSERT_TRUE(back) << is.status();
    EXPECT_EQ(back->dataSize(), d->dataSize());
    EXPECT_EQ(record(back.get()), record(d));
    EXPECT_EQ(back->indexOf(back->current()), d->indexOf(d->current()));
    EXPECT_TRUE(dynamic_cast<Memo*>(back->current()));
    // References between peers point at the views read back.
    auto* list = Find<ListBox>(back.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->vScrollBar, Find<ScrollBar>(back.get()));
    EXPECT_EQ(list->getText(4, 20), "пять"_cp);
    auto* memo = Find<Memo>(back.get());
    EXPECT_EQ(memo->indicator, Find<MemoIndicator>(back.get()));
    EXPECT_EQ(memo->text(), "a\r\nbcde");
    auto* history = Find<History>(back.get());
    EXPECT_EQ(history->link, Find<InputLine>(back.get()));
    EXPECT_EQ(history->historyId, 100);
    EXPECT_EQ(Find<Label>(back.get())->link, Find<InputLine>(back.get()));
    EXPECT_EQ(Find<RadioButtons>(back.get())->item(1), "&Рабочее"_cp);
    // The copy works as a dialog: on the desktop it takes keys.
    Dialog* shown = back.release();
    app.insertWindow(shown);
    driver.run("Ctrl+PgDn \"!\"");
    EXPECT_EQ(Find<Memo>(shown)->text(), "a\r\nbcde!");
    delete d;
}

TEST_F(ControlsStream, DamagedStreamsGiveAnErrorNotACrash) {
    Dialog* d = makeDialog();
    svc::MemoryStream good;
    {
        svc::ObjectStream os(good);
        os.writeObject(d);
    }
    delete d;
    std::mt19937 rng(99);
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string b = good.bytes();
        if (round % 4 == 0) {
            b.resize(rng() % b.size());
        } else {
            for (int k = 0; k < 1 + static_cast<int>(rng() % 6); ++k) b[rng() % b.size()] = static_cast<char>(rng());
        }
        svc::MemoryStream in(b);
        svc::ObjectStream is(in);
        std::unique_ptr<Dialog> back = is.readObject<Dialog>();
        if (!back) {
            EXPECT_FALSE(is.ok());
            ++refused;
            continue;
        }
        // What was read in full still draws and takes its data.
        std::vector<uint8_t> rec(back->dataSize(), 0);
        back->getData(rec.data());
        back->setData(rec.data());
    }
    EXPECT_GT(refused, 0);
}
