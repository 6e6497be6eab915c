#include "payorders/desk/desk_test_support.h"

#include <fstream>

#include "platform/views/desktop.h"

namespace orders::testing {

PaymentOrder SampleOrder(int32_t number, long double amount, std::string payerName) {
    PaymentOrder o;
    o.number = number;
    o.amount = Real6::saturate(amount);
    o.date = MakeDate(5, 3, 1993);
    o.payer.name = std::move(payerName);
    return o;
}

void WriteList(const std::filesystem::path& path, const std::vector<PaymentOrder>& orders, uint8_t sortKey,
               int32_t nextNumber) {
    OrderList list;
    for (const PaymentOrder& o : orders) list.acceptNew(o);
    list.resortOrders(sortKey);
    if (nextNumber > 0) {
        std::vector<std::unique_ptr<PaymentOrder>> copy;
        for (std::size_t i = 0; i < list.size(); ++i) copy.push_back(std::make_unique<PaymentOrder>(list[i]));
        list.restore(std::move(copy), list.capacity(), list.growth(), list.duplicates(), list.sortKey(), nextNumber);
    }
    std::ofstream(path, std::ios::binary) << orderFileImage(list);
}

namespace {
std::filesystem::path freshDir() {
    std::string t = (std::filesystem::temp_directory_path() / "payorders-desk-XXXXXX").string();
    return mkdtemp(t.data());
}
}  // namespace

DeskFixture::DeskFixture()
    : dir(freshDir()), clock(FixedClock(LocalDateTime{1993, 3, 15, 10, 30, 0, 0, 1})) {}

DeskFixture::~DeskFixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

OrderListWindow* DeskFixture::open(const std::string& name) {
    OrderListWindow* w = app.openList(path(name).string());
    driver.runUntilIdle();
    return w;
}

OrderListWindow* DeskFixture::active() const {
    return dynamic_cast<OrderListWindow*>(app.desktop->current());
}

void DeskFixture::idle(int n) {
    for (int i = 0; i < n; ++i) driver.runUntilIdle();
}

}  // namespace orders::testing
