// What the tests of the payment-order desk share: the desk on the headless screen, a fresh
// directory with list files, and the screen read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/clock.h"
#include "payorders/data/orderfile.h"
#include "payorders/desk/orderdeskapp.h"
#include "payorders/desk/orderlistwindow.h"
#include "platform/terminal/headless.h"
#include "platform/views/testdriver.h"

namespace orders::testing {

// An order with the fields the tests look at; texts are cp866.
orders::PaymentOrder SampleOrder(int32_t number, long double amount, std::string payerName = {});
// The same with the requisites a bank of the Kyrgyz Republic wants, so that it may be exported.
orders::PaymentOrder BankReadyOrder(int32_t number, long double amount, std::string payerName = {});

// A list file written through the data library.
void WriteList(const std::filesystem::path& path, const std::vector<orders::PaymentOrder>& orders, uint8_t sortKey = 0,
               int32_t nextNumber = 0);

// The demo list as its text source gives it: each order's number, amount in tyiyn and mark.
struct DemoOrder {
    int32_t number = 0;
    long long tyiyn = 0;
    bool marked = false;
};
std::vector<DemoOrder> DemoOrdersFromSource();
// "1234,56" for 123456 tyiyn.
std::string TyiynText(long long tyiyn);

struct DeskFixture : ::testing::Test {
    DeskFixture();
    ~DeskFixture() override;

    // Opens a list file of the directory in a window.
    OrderListWindow* open(const std::string& name);
    // DEMO.PLA, written into the directory by demo-data, in a window.
    OrderListWindow* openDemo();
    OrderListWindow* active() const;
    // Runs a key script, answering the modal loops it opens with the steps queued before.
    void keys(std::string_view script) { driver.run(script); }
    // The idle step, as the loop would run it while waiting, n times.
    void idle(int n = 1);
    std::string row(int y) const { return backend.rowText(y); }
    bool shows(std::string_view utf8) const { return backend.contains(utf8); }
    std::filesystem::path path(const std::string& name) const { return dir / name; }

    std::filesystem::path dir;
    core::ScopedClock clock;
    term::HeadlessBackend backend{80, 25};
    OrderDeskApp app{backend};
    ui::HeadlessDriver driver{app, backend};
};

}  // namespace orders::testing
