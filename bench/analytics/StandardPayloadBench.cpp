// The standard payload of a full player against the floor of any builder: copying a ready
// payload of the same keys and values. The target: building costs at most 1.5 times the copy,
// in one run (compare the two lines' times).

#include "analytics/GameAnalyticsCollector.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

Quarn::Analytics::StandardPlayerFacts FullPlayer() {
    Quarn::Analytics::StandardPlayerFacts full;
    full.userId = "u-1";
    full.softCurrency = 5'000'000'000;
    full.hardCurrency = 320;
    full.personalisedAds = "Given";
    full.highestSeriesReached = 4;
    full.cohorts = {std::string("A"), std::string("B"), std::string("C")};
    full.leagueDivision = 5;
    full.region = "eu-west";
    full.totalMedals = 9;
    full.recentMedals = {Quarn::Analytics::RecentMedalFacts{"s12", "Monaco", "m-3", "Hard", "Gold"}};
    full.socialName = "Racer";
    full.club = Quarn::Analytics::ClubFacts{"Pit Crew", base::Guid::Parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"), 9000, 300, 2, "Gold"};
    full.pitPass = Quarn::Analytics::PitPassFacts{12, 40, 6, 3};
    full.creatorCode = "FAST";
    full.creatorCodeName = "Fast Lane";
    full.cardMarket = std::vector<Quarn::Analytics::CardMarketItem>{{"epic-1", 3}, {"common-1", 0}, {"rare-1", 1}, {"common-2", 0}};
    full.powerUpMinutesLeft = {{"PowerUpCoins", 12.5}};
    full.collection = Quarn::Analytics::CollectionFacts{410, 500, 3};
    full.ageSegment = "18+";
    return full;
}

struct Collector {
    std::unique_ptr<Quarn::Analytics::GameAnalyticsCollector> collector;
    Collector() {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pitlune-bench-analytics";
        std::filesystem::create_directories(folder);
        Quarn::Analytics::CollectorSettings settings;
        settings.persistentDataFolder = folder;
        settings.statsSettings = pitlune::PrefsSettings{folder, "bench-device"};
        // The composition root reads the rows for each payload; a ready value stands in here.
        settings.playerFacts = [facts = FullPlayer()] { return facts; };
        collector = std::make_unique<Quarn::Analytics::GameAnalyticsCollector>(settings);
    }
};

Collector& Shared() {
    static Collector shared;
    return shared;
}

void BM_BuildStandardPayload(benchmark::State& state) {
    auto& collector = *Shared().collector;
    for (auto _ : state) {
        Quarn::Analytics::AnalyticsPayload payload;
        collector.AddStandardPayload(payload);
        benchmark::DoNotOptimize(payload);
    }
}

void BM_CopyReadyPayload(benchmark::State& state) {
    Quarn::Analytics::AnalyticsPayload ready;
    Shared().collector->AddStandardPayload(ready);
    for (auto _ : state) {
        Quarn::Analytics::EventParameters copy = ready.Json();
        benchmark::DoNotOptimize(copy);
    }
}

BENCHMARK(BM_BuildStandardPayload);
BENCHMARK(BM_CopyReadyPayload);

}  // namespace

BENCHMARK_MAIN();
