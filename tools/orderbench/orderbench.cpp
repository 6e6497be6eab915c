// orderbench: how long a list window waits for its list.
//   Open        a list file of 32,767 orders (the most its 16-bit count holds), read whole
//   Resort/k    100,000 orders sorted again by key k (from the order of the key after it)
//   KeysOnly/k  std::stable_sort of the same keys, taken out of the orders beforehand
// The two last should stay within 1.5× of each other.
// After them, in interleaved rounds with min and median, the search of the list window over the
// same 100,000 orders beside a plain std::string_view::find of the same query in each order's
// payer, recipient and purpose as stored (the scan of the same bytes, with no folding): for a
// text in none of them and for a number none has. Goal: the search ≤ 1.5× the plain scan. The
// status is 2 when a goal is missed.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string_view>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "payorders/data/orderfile.h"
#include "payorders/data/ordersearch.h"
#include "tools/benchsupport/interleaved.h"

namespace {

constexpr std::size_t kOrders = 100000;

std::string RandomName(std::mt19937& rng) {
    static const std::string_view kWords[] = {"ОАО "_cp,      "ТОО "_cp,     "Альфа "_cp,   "Бета "_cp,
                                              "Кыргыз"_cp,    "телеком "_cp, "Ала-Тоо "_cp, "Сервис "_cp,
                                              "Торговый "_cp, "дом "_cp,     "банк "_cp,    "филиал "_cp};
    std::string s;
    for (int i = 0, n = 2 + static_cast<int>(rng() % 4); i < n; ++i) s += kWords[rng() % std::size(kWords)];
    s += std::to_string(rng() % 500);
    return s;
}

orders::OrderList MakeList(std::size_t n) {
    std::mt19937 rng(1993);
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) names.push_back(RandomName(rng));
    orders::OrderList list;
    std::vector<std::unique_ptr<orders::PaymentOrder>> orders;
    for (std::size_t i = 0; i < n; ++i) {
        auto o = std::make_unique<orders::PaymentOrder>();
        o->number = static_cast<int32_t>(rng() % 1000000);
        o->amount = core::Real6::saturate(static_cast<long double>(rng() % 10000000) / 100);
        o->date = core::MakeDate(1 + static_cast<int>(rng() % 28), 1 + static_cast<int>(rng() % 12),
                                 1990 + static_cast<int>(rng() % 10));
        o->payer.name = names[rng() % names.size()];
        o->recipient.name = names[rng() % names.size()];
        o->payer.bank = "АКБ Кыргызстан"_cp;
        o->purpose = "Оплата по договору\r\nза товары"_cp;
        orders.push_back(std::move(o));
    }
    list.restore(std::move(orders), static_cast<int>(n), 20, 1, 0, static_cast<int32_t>(n + 1));
    return list;
}

orders::OrderList& SharedList() {
    static orders::OrderList list = MakeList(kOrders);
    return list;
}

// The order a list is in before it is sorted again: by number (by date for the number key).
uint8_t PreviousKey(uint8_t key) { return key == orders::kSortByNumber ? orders::kSortByDate : orders::kSortByNumber; }

void Resort(benchmark::State& state) {
    auto key = static_cast<uint8_t>(state.range(0));
    orders::OrderList& list = SharedList();
    for (auto _ : state) {
        state.PauseTiming();
        list.resortOrders(PreviousKey(key));
        state.ResumeTiming();
        list.resortOrders(key);
        benchmark::DoNotOptimize(list[0]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}

template <class Key, class Extract>
void KeysOnly(benchmark::State& state, uint8_t key, Extract extract) {
    orders::OrderList& list = SharedList();
    list.resortOrders(PreviousKey(key));
    std::vector<Key> keys;
    for (std::size_t i = 0; i < list.size(); ++i) keys.push_back(extract(list[i]));
    std::vector<Key> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = keys;
        state.ResumeTiming();
        std::stable_sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}

void KeysOnly(benchmark::State& state) {
    auto key = static_cast<uint8_t>(state.range(0));
    switch (key) {
        case orders::kSortByNumber:
            KeysOnly<int32_t>(state, key, [](const orders::PaymentOrder& o) { return o.number; });
            break;
        case orders::kSortByDate:
            KeysOnly<int32_t>(state, key, [](const orders::PaymentOrder& o) { return core::DayNumber(o.date); });
            break;
        case orders::kSortByAmount:
            KeysOnly<long double>(state, key, [](const orders::PaymentOrder& o) { return o.amount.value(); });
            break;
        case orders::kSortByPayer:
            KeysOnly<std::string_view>(state, key,
                                       [](const orders::PaymentOrder& o) { return std::string_view(o.payer.name); });
            break;
        default:
            KeysOnly<std::string_view>(
                state, key, [](const orders::PaymentOrder& o) { return std::string_view(o.recipient.name); });
            break;
    }
}

void Open(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path p = fs::temp_directory_path() / ("orderbench_" + std::to_string(::getpid()) + ".PLA");
    {
        orders::OrderList list = MakeList(orders::OrderList::kMaxStored);
        std::ofstream(p, std::ios::binary) << orders::OrderFileImage(list);
    }
    orders::OrderFileUi ui;
    for (auto _ : state) {
        orders::OrderFile f;
        if (!f.open(p.string(), ui)) state.SkipWithError("the list file did not open");
        benchmark::DoNotOptimize(f.list());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * orders::OrderList::kMaxStored));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(p)));
    fs::remove(p);
}

// The plain scan a search is measured against: the query looked for as it stands in the texts as
// they are stored, an order after the one it starts from, round to that one.
std::optional<std::size_t> PlainScan(const orders::OrderList& list, std::string_view query, std::size_t from) {
    const std::size_t n = list.size();
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t i = (from + step) % n;
        const orders::PaymentOrder& o = list[i];
        if (std::string_view(o.payer.name).find(query) != std::string_view::npos ||
            std::string_view(o.recipient.name).find(query) != std::string_view::npos ||
            std::string_view(o.purpose).find(query) != std::string_view::npos)
            return i;
    }
    return std::nullopt;
}

void SearchBesidePlainScan(bench::Goals& goals) {
    orders::OrderList& list = SharedList();
    struct Case {
        const char* name;
        std::string query;
    };
    const Case cases[] = {{"a text in none", std::string("Несуществующий банк"_cp)}, {"a number none has", "7777777"}};
    constexpr int kRounds = 30;
    std::printf("Search of %zu orders beside a plain scan of the same texts; %d rounds, interleaved.\n", list.size(),
                kRounds);
    std::printf("  %-20s %10s %12s %10s %12s\n", "", "search min", "search med", "scan min", "scan med");
    for (const Case& c : cases) {
        const orders::OrderQuery query(c.query);
        auto stats = bench::Interleaved({
                                            [&] {
                                                auto start = bench::Clock::now();
                                                if (orders::FindOrder(list, query, 0)) std::abort();
                                                return bench::MsSince(start);
                                            },
                                            [&] {
                                                auto start = bench::Clock::now();
                                                if (PlainScan(list, c.query, 0)) std::abort();
                                                return bench::MsSince(start);
                                            },
                                        },
                                        kRounds);
        std::printf("  %-20s %10.3f %12.3f %10.3f %12.3f\n", c.name, stats[0].min, stats[0].median, stats[1].min,
                    stats[1].median);
        goals.check(std::string("search for ") + c.name + ", × the plain scan", stats[0], stats[1], 1.5);
    }
    std::printf("\n");
}

}  // namespace

BENCHMARK(Open)->Unit(benchmark::kMillisecond);
BENCHMARK(Resort)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(KeysOnly)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Fixed thresholds: glibc otherwise moves them by what was freed before, and an open then
    // costs more or less by the history of the heap, not by its own work.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The search last: the texts it keeps folded would change what the heap gives the open.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Goals goals;
    SearchBesidePlainScan(goals);
    return goals.finish();
}
