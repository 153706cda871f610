// The store catalogue: decoding a 2 000-entry store reply alone, and decoding it and building
// the store's items (with the duplicate checks) in one run; the second is to stay within
// twice the first.

#include "features/store/store/StoreCatalogue.h"
#include "wire/core/messages/ObjectiveRecords.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

namespace pitlune::store {
namespace {

std::string Catalogue(int entries) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < entries; ++i) {
        const bool iap = i % 10 == 0;
        list.push_back({{"softCurrencyPrice", i % 3 == 0 ? 0 : 100 + i},
                        {"hardCurrencyPrice", i % 3 == 0 ? 10 + i : 0},
                        {"iapID", iap ? nlohmann::ordered_json("com.pitlune.pack" + std::to_string(i)) : nullptr},
                        {"id", "entry-" + std::to_string(i)},
                        {"displayName", "Entry " + std::to_string(i)},
                        {"displayIcon", "icon_" + std::to_string(i % 40)},
                        {"type", 1 + i % 6},
                        {"itemId", "item-" + std::to_string(i)},
                        {"amount", 1 + i % 500},
                        {"maxAmount", i % 4},
                        {"numberPurchased", 0}});
    }
    nlohmann::ordered_json reply = {{"serverId", "bench"},
                                    {"serverTime", "2026-12-30T12:00:00.000Z"},
                                    {"entries", list},
                                    {"objectiveStoreEntries", nlohmann::ordered_json::array()},
                                    {"refreshTime", "2026-12-31T12:00:00.000Z"}};
    return reply.dump();
}

void BM_DecodeCatalogue(benchmark::State& state) {
    const std::string json = Catalogue(2000);
    for (auto _ : state) {
        auto reply = base::ReadWire<StoreContentResponse>(json, "StoreContentResponse");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_DecodeCatalogue)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndBuildCatalogue(benchmark::State& state) {
    const std::string json = Catalogue(2000);
    for (auto _ : state) {
        auto reply = base::ReadWire<StoreContentResponse>(json, "StoreContentResponse");
        auto items = BuildStoreItems(reply->entries);
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_DecodeAndBuildCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pitlune::store

BENCHMARK_MAIN();
