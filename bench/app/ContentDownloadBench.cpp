// A 64 MiB content set from the loopback content fixture: through the content system stepped
// by a 30 Hz frame loop (real time), against plain libcurl fetching the same files back to
// back. Goal: the frame-stepped download reaches at least 0.9 of the plain transfer's rate.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/content/ContentSystem.h"
#include "testing/content/ContentFixture.h"

namespace {

pitlune::testing::ContentFixture& Fixture() {
    static pitlune::testing::ContentFixture fixture([] {
        pitlune::testing::ContentFixtureOptions options;
        options.paddingBytes = (64u << 20) / 3;
        return options;
    }());
    return fixture;
}

uint64_t TotalBytes() {
    uint64_t total = 0;
    for (const auto& bundle : Fixture().Catalogue().bundles) total += bundle.size;
    return total;
}

// A quarter of each frame may go on reading while bytes arrive.
pitlune::platform::HttpTransportSettings Settings() {
    pitlune::platform::HttpTransportSettings settings;
    settings.stepBudgetMicroseconds = 8000;
    return settings;
}

void ContentSystemAt30Hz(benchmark::State& state) {
    auto& fixture = Fixture();
    const auto cache = fixture.Root() / "bench-cache";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(cache);
        kiln::content::ContentSystem system({"{ContentRoot}/Test/AV1.27/catalog_Pitlune.json", "Pitlune", cache,
                                             {{"ContentRoot", fixture.BaseUrl()}, {"Environment", "Test"}, {"AppVersion", "AV1.27"}}},
                                            std::make_shared<pitlune::platform::HttpTransport>(Settings()));
        auto init = system.InitializeAsync();
        while (!init->IsDone()) system.Step();
        state.ResumeTiming();
        std::vector<std::shared_ptr<kiln::content::DownloadOperation>> downloads;
        for (const char* label : {"Crates", "MedalFlags", "GrandPrix"}) downloads.push_back(system.DownloadDependenciesAsync(label));
        auto next = std::chrono::steady_clock::now();
        const auto frame = std::chrono::microseconds(33333);
        while (std::any_of(downloads.begin(), downloads.end(), [](const auto& d) { return !d->IsDone(); })) {
            system.Step();
            next += frame;
            std::this_thread::sleep_until(next);
        }
        for (const auto& d : downloads) {
            if (d->Failed()) state.SkipWithError("download failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void PlainLibcurl(benchmark::State& state) {
    auto& fixture = Fixture();
    for (auto _ : state) {
        for (const auto& bundle : fixture.Catalogue().bundles) {
            CURL* easy = curl_easy_init();
            const std::string url = fixture.BaseUrl() + "/Test/AV1.27/" + bundle.key;
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
            if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("transfer failed");
            curl_easy_cleanup(easy);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}

BENCHMARK(ContentSystemAt30Hz)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLibcurl)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
