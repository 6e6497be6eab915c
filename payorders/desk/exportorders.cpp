#include "payorders/desk/exportorders.h"

#include <filesystem>
#include <system_error>

#include "core/clock.h"
#include "core/cp866.h"
#include "desk/exchangetexts.h"
#include "desk/filetexts.h"
#include "payorders/data/bankexchange.h"
#include "payorders/desk/commands.h"
#include "payorders/desk/orderlistwindow.h"
#include "platform/controls/cluster.h"
#include "platform/controls/filedialog.h"
#include "platform/controls/filenames.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"
#include "platform/views/texts.h"

namespace orders {

using namespace ui;

namespace {

constexpr std::string_view kTitle = "Экспорт в банк"_cp;

// What goes, in the dialog's words.
std::string SelectionText(const std::vector<orders::PaymentOrder>& orders, bool marked) {
    if (!marked) return "\x03Поручение N° "_cp.data() + std::to_string(orders.front().number);
    return "\x03Отмеченных поручений: "_cp.data() + std::to_string(orders.size());
}

// The encoding dialog; false when it was cancelled.
bool AskEncoding(const std::string& what, orders::ExchangeEncoding& encoding) {
    auto* d = new Dialog(Rect(0, 0, 40, 12), kTitle);
    d->options |= ofCentered;
    d->helpCtx = hcOrderExport;
    d->insert(new StaticText(Rect(2, 2, 38, 3), what));
    auto* choice = new RadioButtons(Rect(3, 5, 37, 7), {"&Windows (кодировка 1251)"_cp, "&DOS (кодировка 866)"_cp});
    d->insert(choice);
    d->insert(new Label(Rect(2, 4, 14, 5), "&Кодировка"_cp, choice));
    d->insert(new Button(Rect(7, 9, 19, 11), texts::kButtonCaptions[texts::bcOK], cmOK, bfDefault));
    d->insert(new Button(Rect(21, 9, 33, 11), texts::kButtonCaptions[texts::bcCancel], cmCancel, bfNormal));
    choice->select();
    uint16_t value = encoding == orders::ExchangeEncoding::Dos ? 1 : 0;
    if (CurrentApplication()->executeDialog(d, &value) != cmOK) return false;
    encoding = value == 1 ? orders::ExchangeEncoding::Dos : orders::ExchangeEncoding::Windows;
    return true;
}

// The file dialog; the name as the dialog shows it (cp866), empty when it was cancelled.
std::string AskFile() {
    auto* d = new FileDialog("*.TXT", kTitle, "&Имя файла"_cp, fdOKButton | fdHelpButton, kExportHistory);
    d->helpCtx = hcOrderExport;
    if (!CurrentApplication()->validView(d)) return {};
    const uint16_t result = CurrentApplication()->desktop->execView(d);
    std::string name = d->getFileName();
    delete d;
    return result == cmCancel ? std::string() : name;
}

}  // namespace

orders::ExchangeEncoding& DeskExportEncoding() {
    static orders::ExchangeEncoding encoding = orders::ExchangeEncoding::Windows;
    return encoding;
}

int ExportOrders(OrderListWindow& window) {
    const orders::OrderList* list = window.list();
    const orders::PaymentOrder* focused = window.focusedOrder();
    if (!list || !focused) return 0;
    // Copies: what goes is what the list held when the command was given.
    std::vector<orders::PaymentOrder> orders = orders::OrdersToExport(*list, true);
    const bool marked = !orders.empty();
    if (!marked) orders.push_back(*focused);

    orders::ExchangeEncoding encoding = DeskExportEncoding();
    if (!AskEncoding(SelectionText(orders, marked), encoding)) return 0;
    DeskExportEncoding() = encoding;
    const std::string name = AskFile();
    if (name.empty()) return 0;
    const std::string fsName = files::ToFs(name);

    std::error_code ec;
    if (std::filesystem::equivalent(fsName, window.file().path(), ec)) {
        MessageBox(orders::WithName("\x03Файл ~"_cp, name, "~ - это сам список поручений."_cp),
                   mfError | mfCancelButton);
        return 0;
    }
    if (std::filesystem::exists(fsName, ec) &&
        MessageBox(orders::WithName("\x03Файл ~"_cp, name, "~ уже есть.\r\x03Заменить его ?"_cp),
                   mfConfirmation | mfYesNoCancel) != cmYes)
        return 0;

    orders::ExchangeFault fault;
    if (orders::WriteExchangeFile(fsName, orders, orders::ExchangeOptions{encoding, core::Now()}, fault) !=
        core::IoStatus::Ok) {
        MessageBox(desk::ExchangeWriteText(core::cp866::FromUtf8(fsName), fault), mfError | mfCancelButton);
        return 0;
    }
    MessageBox("\x03Выгружено поручений: "_cp.data() + std::to_string(orders.size()) +
                   orders::WithName("\r\x03в файл ~"_cp, name, "~."),
               mfInformation | mfOKButton);
    return static_cast<int>(orders.size());
}

}  // namespace orders
