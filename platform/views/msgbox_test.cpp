// Message boxes as they size and place themselves, their buttons and answers, the string
// formatting that fills them, and the critical-error line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

#include "core/cp866.h"
#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/memory.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "platform/views/testdriver.h"
#include "platform/views/texts.h"
#include "platform/views/window.h"

using namespace ui;

namespace {

// Gives the buttons in the order the dialog lists its subviews, which the tests rely on to be the
// order of insertion. The pointers still belong to the dialog, so they are used before `delete d`.
std::vector<Button*> ButtonsOf(const Dialog& d) {
    std::vector<Button*> out;
    for (View* v : d.subviews())
        if (auto* b = dynamic_cast<Button*>(v)) out.push_back(b);
    return out;
}

// The first static text, or null if there is none. Callers may dereference the result without a
// check because MakeMessageBox inserts a text in every box.
StaticText* TextOf(const Dialog& d) {
    for (View* v : d.subviews())
        if (auto* t = dynamic_cast<StaticText*>(v)) return t;
    return nullptr;
}

}  // namespace

TEST(ViewsMessageBox, SizesAndPlacesItself) {
    struct Case {
        std::string text;
        uint16_t options;
        int width, height;
    };
    const std::string longLine(40, 'x');
    // The width is the larger of the longest line plus 4 and 2 + 12 per button; the height is the
    // number of line ends plus 7. So two line ends give 9 rows, and five buttons give 2 + 60 = 62
    // columns.
    const Case cases[] = {
        {"\x03Мало", mfError | mfOKButton, 14, 7},                          // at least 2 + 12 for one button
        {longLine, mfWarning | mfCancelButton, 44, 7},                      // as wide as the text plus 4
        {"\x03Раз\x0D\x0D\x03Два", mfConfirmation | mfYesNoCancel, 38, 9},  // three buttons: 38
        {"a", mfInformation | mfYesButton | mfNoButton | mfOKButton | mfCancelButton | mfAllButton, 62, 7},
    };
    for (const Case& c : cases) {
        Dialog* d = MakeMessageBox(c.text, c.options, {80, 23});
        EXPECT_EQ(d->size, (Point{c.width, c.height})) << c.text;
        EXPECT_EQ(d->origin, (Point{(80 - c.width) / 2, (23 - c.height) / 2})) << c.text;
        // In the dialog's own coordinates. The area has one row more than the text has lines: with
        // no line end the height is 7 and the area covers rows 2 and 3, just above the buttons at
        // row 4.
        EXPECT_EQ(TextOf(*d)->getBounds(), Rect(3, 2, c.width - 2, c.height - 3));
        const auto buttons = ButtonsOf(*d);
        const int n = static_cast<int>(buttons.size());
        for (int i = 0; i < n; ++i) {
            // Buttons are 10 wide with gaps of 2, so n of them take 12n - 2 columns. In the
            // 38-column box three buttons take 34 and start at columns 2, 14 and 26.
            const Rect want(((c.width - (12 * n - 2)) / 2) + 12 * i, c.height - 3,
                            ((c.width - (12 * n - 2)) / 2) + 12 * i + 10, c.height - 1);
            EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->getBounds(), want) << c.text << " button " << i;
        }
        EXPECT_EQ(d->title(), texts::kMessageTitles[c.options & 3]);
        delete d;
    }
}

TEST(ViewsMessageBox, ButtonsComeInBitOrderWithTheirCommands) {
    // All five button bits with the kind bits left at 0.
    Dialog* d = MakeMessageBox("x", 0x1F00, {80, 23});
    const auto b = ButtonsOf(*d);
    ASSERT_EQ(b.size(), 5u);
    // cmOK stands twice because the "all" button sends the same command as OK; a caller offering
    // both could not tell the answers apart.
    const uint16_t commands[] = {cmYes, cmNo, cmOK, cmCancel, cmOK};
    const std::string_view captions[] = {"&Да"_cp, "&Нет"_cp, "&Готово"_cp, "Сброс"_cp, "&Все"_cp};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(b[i]->command, commands[i]);
        EXPECT_EQ(b[i]->title, captions[i]);
    }
    // The first button is selected once all are inserted, so Enter straight away gives the
    // leftmost answer.
    EXPECT_EQ(d->current(), b[0]);
    delete d;
    // Three buttons: at (W − 34) div 2, +12, +24.
    d = MakeMessageBox(std::string(50, 'x'), mfYesNoCancel, {80, 23});
    const auto three = ButtonsOf(*d);
    // The 50-character line makes the box 54 wide, so the buttons start at columns 10, 22 and 34.
    EXPECT_EQ(three[0]->origin.x, (54 - 34) / 2);
    EXPECT_EQ(three[1]->origin.x, (54 - 34) / 2 + 12);
    EXPECT_EQ(three[2]->origin.x, (54 - 34) / 2 + 24);
    delete d;
}

// MessageBox returns cmCancel at once without a current application and desktop, so `app` is
// needed even where a test never names it. The members are built in this order because each one
// takes those before it.
struct ViewsMessageBoxRun : ::testing::Test {
    term::HeadlessBackend backend{80, 25};
    Application app{backend};
    HeadlessDriver driver{app, backend};
};

TEST_F(ViewsMessageBoxRun, AnswersByKeysAndEscCancels) {
    struct Case {
        const char* script;
        uint16_t answer;
    };
    // Д of "&Да" lies on L, Н of "&Нет" on Y.
    const Case cases[] = {
        {"Enter", cmYes}, {"Right Enter", cmNo}, {"Tab Tab Enter", cmCancel},     {"Esc", cmCancel}, {"l", cmYes},
        {"\"н\"", cmNo},  {"Alt+Y", cmNo},       {"Right Right Space", cmCancel},
    };
    for (const Case& c : cases) {
        // The keys go in before the call, since MessageBox returns only when the box has been
        // answered.
        ASSERT_TRUE(backend.pushScript(c.script));
        EXPECT_EQ(MessageBox("\x03Удалить запись ?"_cp, mfConfirmation | mfYesNoCancel), c.answer) << c.script;
        EXPECT_FALSE(driver.starved()) << c.script;
    }
    // Esc cancels also where the box has no cancel button.
    backend.pushScript("Esc");
    EXPECT_EQ(MessageBox("x", mfError | mfOKButton), cmCancel);
}

TEST_F(ViewsMessageBoxRun, ShowsCentredOnTheDesktopWithTitleAndText) {
    // This step is queued first and runs while the box is on the screen; it has to push the
    // closing key itself, or the call below would not return.
    driver.then([&] {
        // "Принтер не готов" and its question; the desktop is rows 1-23.
        int x, y;
        ASSERT_TRUE(backend.find("Внимание", x, y));
        // The longest line counts its three marks: 16 + 3 + 4 = 23, less than the 26 the two
        // buttons need.
        const int W = 26, H = 9;  // two buttons: 2 + 24; two line ends: 2 + 7
        const int left = (80 - W) / 2, top = 1 + (23 - H) / 2;
        EXPECT_EQ(y, top);
        EXPECT_EQ(backend.screen().at(left, top).ch, 0xC9);
        ASSERT_TRUE(backend.find("Принтер не готов", x, y));
        EXPECT_EQ(y, top + 2);
        // The marks count for the box's width but not for centring: the text area is 21 wide, so
        // the 16 visible characters start 2 columns into it.
        EXPECT_EQ(x, left + 3 + (W - 5 - 16) / 2);  // centred in the text area
        EXPECT_EQ(backend.attr(x, y), 0x7E);        // and highlighted
        ASSERT_TRUE(backend.find("Повторить ?", x, y));
        EXPECT_EQ(y, top + 4);  // the third line
        EXPECT_EQ(x, left + 3 + (W - 5 - 11) / 2);
        EXPECT_EQ(backend.attr(x, y), 0x70);
        backend.pushScript("Enter");
    });
    EXPECT_EQ(MessageBox("\x03~Принтер не готов~\x0D\x0D\x03Повторить ?"_cp, mfWarning | mfYesButton | mfNoButton),
              cmYes);
    EXPECT_FALSE(driver.starved());
}

TEST_F(ViewsMessageBoxRun, FormatsItsParameters) {
    driver.then([&] {
        EXPECT_TRUE(backend.contains("файл OPLATA.MIB ненайден,"));
        backend.pushScript("Esc");
    });
    // The parameters are filled in before the box is measured. With the file name the first line
    // counts 42 characters and the box is 46 wide; measured with "%s" it would be only 38.
    MessageBox("\x03Указаный Вами файл ~%s~ ненайден,\x0D\x0D\x03Создать новый ?"_cp, {"OPLATA.MIB"},
               mfConfirmation | mfYesNoCancel);
    EXPECT_FALSE(driver.starved());
}

TEST(ViewsMessageBoxLowMemory, BoxesRunWhileNewDialogsAreRefused) {
    struct App : Application {
        using Application::Application;
        // As the desks do: the shortage is told in a message box.
        void outOfMemory() override { told = MessageBox("\x03Мало памяти"_cp, mfError | mfCancelButton); }
        uint16_t told = 0;
    };
    term::HeadlessBackend backend(80, 25);
    App app(backend);
    HeadlessDriver driver(app, backend);
    // Declared after the application and driver, so both are built before the shortage begins.
    SimulatedShortage shortage;
    ASSERT_TRUE(SafetyPool::lowMemory());

    // cmCancel alone would not prove that the box ran, as MessageBox also returns it when there is
    // no desktop; the screen is therefore checked as well.
    bool shown = false;
    driver.then([&] {
        shown = backend.contains("Мало памяти") && backend.contains("Ошибка");
        backend.pushScript("Enter");
    });
    // The refusal calls outOfMemory, so the message box opens and is answered inside this call.
    EXPECT_EQ(app.insertWindow(new Window(Rect(0, 0, 20, 8), "W", 1)), nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(app.told, cmCancel);  // "Сброс" pressed, not the box refused
    // Neither the refused window nor the closed box is left on the desktop.
    EXPECT_EQ(app.desktop->subviews().size(), 1u);

    // A question is asked and answered as at any other time.
    backend.pushScript("Right Enter");
    EXPECT_EQ(MessageBox("\x03Сохранить изменения ?"_cp, mfConfirmation | mfYesNoCancel), cmNo);
    backend.pushScript("Enter");
    EXPECT_EQ(MessageBox("\x03Сохранить изменения ?"_cp, mfConfirmation | mfYesNoCancel), cmYes);
    EXPECT_FALSE(driver.starved());
    EXPECT_EQ(driver.stepsLeft(), 0u);
}

TEST_F(ViewsMessageBoxRun, CriticalErrorLineWaitsForEnterOrEsc) {
    // Kept to check that the bottom row is restored after the answer.
    const std::string before = backend.rowText(24);
    driver.then([&] {
        const std::string line = backend.rowText(24);
        EXPECT_EQ(line.find("Критическая ошибка данных на диске C"), std::string(" ").size());
        const std::string prompt = "Enter для Повтора, Esc для Сброса";
        int x, y;
        ASSERT_TRUE(backend.find(prompt, x, y));
        EXPECT_EQ(y, 24);
        // The prompt is 33 characters long, so it starts at column 46 and its last character is in
        // column 78, counting from 0.
        EXPECT_EQ(x + 33, 79);  // ends at the 79th column
        EXPECT_EQ(backend.attr(x, y), 0x4E);
        // Six columns on is the word after "Enter ", where the key's highlight has ended.
        EXPECT_EQ(backend.attr(x + 6, y), 0x4F);
        backend.pushScript("A Space Enter");
    });
    backend.pushScript("Esc");  // typed before the message: it must not answer it
    // Enter gives 0 (retry) and Esc gives 1 (cancel). Drives count from 0, so 2 is C. The letter
    // and the space pushed above are passed over without answering.
    EXPECT_EQ(app.systemError(1, 2), 0);
    EXPECT_EQ(backend.rowText(24), before);
    EXPECT_FALSE(driver.starved());
    EXPECT_FALSE(backend.hasPendingInput());

    // These codes show the same disk message as code 1, here for drive 0, which is A.
    for (int code : {3, 5}) {
        driver.then([&] {
            EXPECT_NE(backend.rowText(24).find("Критическая ошибка данных на диске A"), std::string::npos);
            backend.pushScript("Esc");
        });
        EXPECT_EQ(app.systemError(code, 0), 1);
    }
    // With this set the call gives the Esc answer by itself, so no step or key is queued for it.
    app.sysErrorsFailSilently = true;
    EXPECT_EQ(app.systemError(2, 0), 1);
    EXPECT_EQ(driver.stepsLeft(), 0u);
}

TEST(ViewsCriticalError, MonochromeColours) {
    term::HeadlessBackend backend(80, 25);
    backend.setMonochrome(true);
    Application app(backend);
    HeadlessDriver driver(app, backend);
    driver.then([&] {
        // Column 3 lies within the message; the colour screen has 4Eh and 4Fh in this row instead.
        EXPECT_EQ(backend.attr(3, 24), 0x79);
        EXPECT_NE(backend.rowText(24).find("Нет бумаги в принтере"), std::string::npos);
        backend.pushScript("Esc");
    });
    EXPECT_EQ(app.systemError(9, 0), 1);
}
