// A 64 MiB content set from the loopback content fixture: through the content system stepped
// by a 30 Hz frame loop (real time), through the boot's content run (the app's content layer
// on a headless engine whose frames are paced at 30 Hz in real time), against plain libcurl
// fetching the same files back to back. Goal: the frame-stepped downloads reach at least 0.9
// of the plain transfer's rate. The frame-stepped runs take the transport's mode as argument:
// worker:0 moves the transfers only inside each frame's step, worker:1 receives on the
// transport's own thread between frames.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/MainThreadExecutor.h"
#include "app/content/AddressableAssetHandlingUtilities.h"
#include "app/content/ContentSystemDriver.h"
#include "app/core/QuarnCore.h"
#include "engine/HeadlessHost.h"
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

// The transport under test, by the benchmark's argument. 0: the transfers move only while a
// Step runs, which may go on reading for a quarter of each frame. 1: the transport receives on
// its own thread between frames.
pitlune::platform::HttpTransportSettings Settings(const benchmark::State& state) {
    pitlune::platform::HttpTransportSettings settings;
    settings.stepBudgetMicroseconds = 8000;
    settings.receiveOnWorker = state.range(0) == 1;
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
                                            std::make_shared<pitlune::platform::HttpTransport>(Settings(state)));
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

class QuietLogger final : public pitlune::ILogger {
public:
    void Log(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogError(const std::string& m) override { errors.push_back(m); }
    void LogException(const std::exception& e) override { errors.push_back(e.what()); }
    std::vector<std::string> errors;
};

// Runs the boot's tasks and the main-thread executor the content system's workers post to.
class Runner : public kiln::Component {
public:
    void Awake() override { StartCoroutine(executor.Run()); }
    pitlune::MainThreadExecutor executor;
};

// The boot's first content run (catalogue, sizes, storage check, downloads, loads) as the client
// makes it: the content system stepped by its driver component, the boot task on the engine's
// scheduler, every frame followed by a sleep to the next 30 Hz boundary. Timed from the start
// of the run, so the catalogue fetch is included.
void BootContentRunAt30Hz(benchmark::State& state) {
    using pitlune::AddressableAssetHandlingUtilities;
    auto& fixture = Fixture();
    const auto data = fixture.Root() / "bench-boot";
    pitlune::QuarnCore::SetDevicePlatform(std::make_shared<pitlune::core::ScriptedPhoneProfile>());
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        kiln::EngineConfig config;
        config.application.version = "1.27.3";
        config.application.persistentDataPath = data.string();
        config.resourcesFolder = fixture.ContentFolder();
        auto host = std::make_unique<kiln::HeadlessHost>(config);
        kiln::Engine::SetCurrent(&host->GetEngine());
        kiln::content::ContentSettings settings;
        settings.catalogueUrl = "{ContentRoot}/{Environment}/{AppVersion}/catalog_Pitlune.json";
        settings.catalogueName = AddressableAssetHandlingUtilities::GetCatalogName();
        settings.cacheFolder = data / "content";
        settings.fixedProperties = {{"ContentRoot", fixture.BaseUrl()}, {"StreamingAssets", (fixture.Root() / "streaming").string()}};
        auto system = std::make_unique<kiln::content::ContentSystem>(settings, std::make_shared<pitlune::platform::HttpTransport>(Settings(state)));
        auto* runner = &host->GetEngine().CreateGameObject("Runner").AddComponent<Runner>();
        auto* driver = &host->GetEngine().CreateGameObject("Content").AddComponent<pitlune::ContentSystemDriver>();
        driver->Attach(*system, runner->executor.GetPoster());
        AddressableAssetHandlingUtilities::Context context;
        context.system = system.get();
        context.hostTypeName = [] { return std::string("Test"); };
        AddressableAssetHandlingUtilities::SetContext(context);
        pitlune::LoadRequirements initial;
        initial.push_back({{kiln::AssetReference{"Crates/palette.json"}, "Crates"}, [] {}});
        initial.push_back({pitlune::AssetReferenceInfo::FromLabel("MedalFlags"), [] {}});
        initial.push_back({pitlune::AssetReferenceInfo::FromReference({"GrandPrix/palette.json"}), [] {}});
        QuietLogger logger;
        state.ResumeTiming();

        const kiln::Coroutine running = runner->StartCoroutine(
            AddressableAssetHandlingUtilities::InitialiseAndLoadAddressables(logger, {}, std::move(initial)));
        auto next = std::chrono::steady_clock::now();
        const auto frame = std::chrono::microseconds(33333);
        const auto limit = next + std::chrono::seconds(120);
        while (host->GetEngine().GetTasks().IsRunning(running) && next < limit) {
            host->RunFrames(1, 30.0);
            next += frame;
            std::this_thread::sleep_until(next);
        }

        state.PauseTiming();
        if (host->GetEngine().GetTasks().IsRunning(running)) state.SkipWithError("boot content run did not end");
        if (!logger.errors.empty()) state.SkipWithError(logger.errors.front().c_str());
        AddressableAssetHandlingUtilities::SetContext({});
        host.reset();
        system.reset();
        kiln::Engine::SetCurrent(nullptr);
        state.ResumeTiming();
    }
    pitlune::QuarnCore::SetDevicePlatform(nullptr);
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

BENCHMARK(ContentSystemAt30Hz)->ArgName("worker")->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BootContentRunAt30Hz)->ArgName("worker")->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLibcurl)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
