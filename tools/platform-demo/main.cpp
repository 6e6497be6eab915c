// A small program on the windowing platform: a menu bar, a status line, two windows (one of them
// shows what is typed into it, Cyrillic included) and a dialog with buttons. The end-to-end test
// drives it in a real terminal.
#include <cstdio>
#include <string>

#include "core/cp866.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/terminal.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/menus.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "platform/views/statusline.h"
#include "platform/views/window.h"

using namespace ui;

namespace {

enum : uint16_t { cmAbout = 1002, cmDialog = 1003 };
// While the menu is open its items' help context selects the status line of the menu keys.
constexpr uint16_t hcMenus = 100;

uint16_t Key(const char* name) { return term::KeyCodeByName(name).value_or(0); }

// Shows the last characters typed while its window is in front.
class EchoView : public View {
public:
    explicit EchoView(const Rect& r) : View(r) {
        options |= ofSelectable;
        growMode = gfGrowHiX;
        showCursor();
    }
    void draw() override {
        const uint8_t attr = getColor(Role::ScrollerNormal);
        const int room = size.x;
        std::string_view shown = text_;
        if (static_cast<int>(shown.size()) > room - 1)
            shown.remove_prefix(shown.size() - static_cast<std::size_t>(room - 1));
        DrawBuffer b(size.x);
        b.moveChar(0, ' ', attr, size.x);
        b.moveStr(0, shown, attr);
        writeLine(0, 0, size.x, 1, b);
        setCursorQuietly(static_cast<int>(shown.size()));
    }
    void handleEvent(Event& e) override {
        View::handleEvent(e);
        if (e.what != evKeyDown) return;
        const uint8_t ch = e.key.charCode();
        if (e.key.keyCode == term::kb::Backspace) {
            if (!text_.empty()) text_.pop_back();
        } else if (ch >= 0x20 && e.key.scanCode() != 0 && !(e.key.shift & (term::kAltShift | term::kCtrlShift))) {
            text_ += static_cast<char>(ch);
            if (text_.size() > 200) text_.erase(0, text_.size() - 200);
        } else {
            return;
        }
        clearEvent(e);
        drawView();
    }

private:
    void setCursorQuietly(int x) { cursor = {x, 0}; }
    std::string text_;
};

class DemoApp : public Application {
public:
    explicit DemoApp(term::Backend& b) : Application(b) {
        init();
        auto* input = new Window(Rect(2, 1, 46, 11), "Ввод"_cp, 1);
        input->options |= ofTileable;
        input->insert(new StaticText(Rect(2, 2, 42, 3), "Наберите текст (по-русски тоже):"_cp));
        echo_ = new EchoView(Rect(2, 4, 42, 5));
        input->insert(echo_);
        answer_ = new StaticText(Rect(2, 6, 42, 7), "Ответа ещё нет."_cp);
        input->insert(answer_);
        auto* help = new Window(Rect(30, 8, 76, 20), "Сведения"_cp, 2);
        help->options |= ofTileable;
        help->insert(new StaticText(Rect(2, 1, 44, 10),
                                    "\x03~Демонстрация платформы~\x0D\x0D"
                                    "F10 или Alt - меню, F3 - диалог,\x0D"
                                    "F6 - следующее окно, Alt+1, Alt+2 - окно по номеру,\x0D"
                                    "Ctrl+F5 - двигать, F5 - распахнуть,\x0D"
                                    "Alt+X - выход."_cp));
        insertWindow(help);
        insertWindow(input);
    }

    MenuBar* initMenuBar(Rect r) override {
        r.b.y = r.a.y + 1;
        return new MenuBar(r, MakeMenu({
                                  SubMenu("&Ё"_cp, hcMenus, {MakeMenuItem("&О программе"_cp, cmAbout, 0, hcMenus)}),
                                  SubMenu("&Файлы"_cp, hcMenus,
                                          {
                                              MakeMenuItem("&Диалог..."_cp, cmDialog, Key("F3"), hcMenus, "F3"),
                                              SeparatorLine(),
                                              MakeMenuItem("Вы&ход"_cp, cmQuit, Key("Alt+X"), hcMenus, "Alt+X"),
                                          }),
                                  SubMenu("&Окна"_cp, hcMenus,
                                          {
                                              MakeMenuItem("&Двигать"_cp, cmResize, Key("Ctrl+F5"), hcMenus, "Ctrl+F5"),
                                              MakeMenuItem("&Распахнуть"_cp, cmZoom, Key("F5"), hcMenus, "F5"),
                                              MakeMenuItem("&Следующее"_cp, cmNext, Key("F6"), hcMenus, "F6"),
                                              MakeMenuItem("&Закрыть"_cp, cmClose, Key("Alt+F3"), hcMenus, "Alt+F3"),
                                              SeparatorLine(),
                                              MakeMenuItem("&Черепицей"_cp, cmTile, 0, hcMenus),
                                              MakeMenuItem("&Каскадом"_cp, cmCascade, 0, hcMenus),
                                          }),
                              }));
    }

    StatusLine* initStatusLine(Rect r) override {
        r.a.y = r.b.y - 1;
        StatusDef def;
        def.items = {
            MakeStatusItem("~F3~ Диалог"_cp, Key("F3"), cmDialog),
            MakeStatusItem("~F10~ Меню"_cp, Key("F10"), cmMenu),
            MakeStatusItem("~Alt-X~ Выход"_cp, Key("Alt+X"), cmQuit),
            MakeStatusItem({}, Key("Ctrl+F5"), cmResize),
            MakeStatusItem({}, Key("F5"), cmZoom),
            MakeStatusItem({}, Key("F6"), cmNext),
            MakeStatusItem({}, Key("Alt+F3"), cmClose),
        };
        StatusDef inMenus{hcMenus,
                          hcMenus,
                          {
                              MakeStatusItem("~Enter~ Выбрать"_cp, 0, 0),
                              MakeStatusItem("~Esc~ Закрыть меню"_cp, 0, 0),
                              MakeStatusItem("~\x1B\x1A~ Соседнее меню"_cp, 0, 0),
                          }};
        return new StatusLine(r, {inMenus, def});
    }

    void handleEvent(Event& e) override {
        Application::handleEvent(e);
        if (e.what != evCommand) return;
        switch (e.message.command) {
            case cmAbout:
                clearEvent(e);
                MessageBox("\x03Демонстрация оконной платформы\x0D\x03(меню, окна, диалоги)"_cp,
                           mfInformation | mfOKButton);
                break;
            case cmDialog:
                clearEvent(e);
                runDialog();
                break;
            default: break;
        }
    }

private:
    void runDialog() {
        auto* d = new Dialog(Rect(0, 0, 44, 11), "Вопрос к вам"_cp);
        d->options |= ofCentered;
        d->insert(new StaticText(Rect(3, 2, 41, 4), "\x03Нравится ли вам эта программа?\x0D\x03Выберите ответ."_cp));
        d->insert(new Button(Rect(3, 7, 13, 9), "&Да"_cp, cmYes, bfDefault));
        d->insert(new Button(Rect(17, 7, 27, 9), "&Нет"_cp, cmNo, bfNormal));
        d->insert(new Button(Rect(31, 7, 41, 9), "Сброс"_cp, cmCancel, bfNormal));
        const uint16_t r = executeDialog(d, nullptr);
        if (!answer_) return;
        answer_->setText(r == cmYes ? "Ответ: Да"_cp : r == cmNo ? "Ответ: Нет"_cp : "Ответ: Сброс"_cp);
    }

    EchoView* echo_ = nullptr;
    StaticText* answer_ = nullptr;
};

}  // namespace

int main() {
    std::string error;
    auto backend = term::OpenTerminal(&error);
    if (!backend) {
        std::fprintf(stderr, "platform-demo: %s\n", error.c_str());
        return 1;
    }
    {
        DemoApp app(*backend);
        app.run();
    }
    return 0;
}
