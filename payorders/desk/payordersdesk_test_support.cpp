/*
 * Builds payment orders and list files for the desk tests, and runs the desk against them in a
 * temporary directory. A test normally makes orders, writes them to a file under the fixture's
 * directory, then opens that file by name in a window. The demo list can also be read straight
 * from its text source, giving expected values that don't pass through the list file.
 */
#include "payorders/desk/payordersdesk_test_support.h"

#include <fstream>
#include <optional>

#include "platform/views/desktop.h"

namespace orders::testing {

orders::PaymentOrder SampleOrder(int32_t number, long double amount, std::string payerName) {
    orders::PaymentOrder o;
    o.number = number;
    o.amount = core::Real6::saturate(amount);
    // Day, month, year: 5 March 1993, ten days before the fixture's fixed clock.
    o.date = core::MakeDate(5, 3, 1993);
    o.payer.name = std::move(payerName);
    return o;
}

orders::PaymentOrder BankReadyOrder(int32_t number, long double amount, std::string payerName) {
    orders::PaymentOrder o = SampleOrder(number, amount, std::move(payerName));
    o.payer.account = "1270010127004518";
    o.payer.bankId = "127001";
    o.payer.inn = "01503199820418";
    o.recipient.account = "4400010440100311";
    o.recipient.bankId = "440001";
    o.recipient.inn = "01503199810514";
    return o;
}

void WriteList(const std::filesystem::path& path, const std::vector<orders::PaymentOrder>& orders, uint8_t sortKey,
               int32_t nextNumber) {
    orders::OrderList list;
    for (const orders::PaymentOrder& o : orders) list.acceptNew(o);
    list.resortOrders(sortKey);
    if (nextNumber > 0) {
        // restore() takes ownership of its orders, so they are copied after the sort, in sorted
        // order. Everything but the next number is handed back as the list had it; zero or less
        // keeps the list's own number.
        std::vector<std::unique_ptr<orders::PaymentOrder>> copy;
        for (std::size_t i = 0; i < list.size(); ++i) copy.push_back(std::make_unique<orders::PaymentOrder>(list[i]));
        list.restore(std::move(copy), list.capacity(), list.growth(), list.duplicates(), list.sortKey(), nextNumber);
    }
    // The temporary stream closes at the end of this statement, so the file is complete on return;
    // an existing one is replaced.
    std::ofstream(path, std::ios::binary) << orders::OrderFileImage(list);
}

namespace {
std::filesystem::path FreshDir() {
    std::string t = (std::filesystem::temp_directory_path() / "payorders-desk-XXXXXX").string();
    // mkdtemp fills in the X's inside t itself, hence the writable buffer.
    return mkdtemp(t.data());
}
}  // namespace

std::vector<DemoOrder> DemoOrdersFromSource() {
    std::ifstream in(std::string(DEMO_SOURCE_DIR) + "/orders.txt");
    std::vector<DemoOrder> orders;
    auto value = [](const std::string& line, const std::string& key) -> std::optional<std::string> {
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind(key + " = ", 0) != 0) return std::nullopt;
        return line.substr(key.size() + 3);
    };
    for (std::string line; std::getline(in, line);) {
        if (auto v = value(line, "поручение")) orders.push_back({std::stoi(*v), 0, false});
        // Fields ahead of the first number have no order to belong to.
        if (orders.empty()) continue;
        if (auto v = value(line, "сумма")) {
            // Whole som and two digits of tyiyn, read as text: no binary fraction on the way.
            const std::size_t point = v->find('.');
            orders.back().tyiyn = std::stoll(v->substr(0, point)) * 100 + std::stoll(v->substr(point + 1, 2));
        }
        if (auto v = value(line, "отметка")) orders.back().marked = *v == "да";
    }
    return orders;
}

std::string TyiynText(long long tyiyn) {
    // Adding 100 keeps the leading zero: 123405 gives 105, then "05", so "1234,05". Amounts must
    // not be negative.
    const std::string tail = std::to_string(100 + tyiyn % 100).substr(1);
    return std::to_string(tyiyn / 100) + "," + tail;
}

OrderListWindow* DeskFixture::openDemo() {
    const std::string cmd = std::string(DEMO_DATA_BINARY) + " --source " + DEMO_SOURCE_DIR + " " + dir.string();
    // The call waits for the program to finish, so the list is written before it is opened.
    if (std::system(cmd.c_str()) != 0) return nullptr;
    return open("DEMO.PLA");
}

// Members are built in declaration order, so the clock is already fixed when the app is
// constructed.
DeskFixture::DeskFixture()
    : dir(FreshDir()), clock(core::FixedClock(core::LocalDateTime{1993, 3, 15, 10, 30, 0, 0, 1})) {}

DeskFixture::~DeskFixture() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

OrderListWindow* DeskFixture::open(const std::string& name) {
    OrderListWindow* w = app.openList(path(name).string());
    driver.runUntilIdle();
    return w;
}

// Null when the current view is of another kind, such as a dialog, or there is none.
OrderListWindow* DeskFixture::active() const { return dynamic_cast<OrderListWindow*>(app.desktop->current()); }

void DeskFixture::idle(int n) {
    for (int i = 0; i < n; ++i) driver.runUntilIdle();
}

}  // namespace orders::testing
