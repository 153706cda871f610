// A 64 MiB content set from the loopback content fixture: through the content system stepped
// by a 30 Hz frame loop (real time), through the boot's content run (the app's content layer
// on a headless engine whose frames are paced at 30 Hz in real time), against plain libcurl
// fetching the same files back to back. Goal: the frame-stepped downloads reach at least 0.9
// of the plain transfer's rate. The frame-stepped runs take the transport's mode as argument:
// worker:0 moves the transfers only inside each frame's step, worker:1 receives on the
// transport's own thread between frames.
//
// The "OnLink" pair runs the boot's content run and plain libcurl against a second fixture whose
// server sends at a phone's link rate (kLinkBytesPerSecond for all its responses together), so
// the content layer's own cost is measured where the frames do not dominate. Every run also
// counts the download phase's own rate (download_rate): the bundles' bytes over the span from
// the server's first bundle request to the last bundle byte it sent. A frame-stepped run is
// timed to the end of the frame in which it ended (no sleep follows that frame), and counts its
// frames (frames_per_run): with frames 33.3 ms apart, a run can only end at one of them.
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

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// Every bundle fetched once, so whichever run comes first finds the server warm (its threads
// started, its files read) as the runs after it do.
void WarmUp(const pitlune::testing::ContentFixture& fixture) {
    for (const auto& bundle : fixture.Catalogue().bundles) {
        CURL* easy = curl_easy_init();
        const std::string url = fixture.BaseUrl() + "/Test/AV1.27/" + bundle.key;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
        (void)curl_easy_perform(easy);
        curl_easy_cleanup(easy);
    }
}

pitlune::testing::ContentFixture& Fixture() {
    static pitlune::testing::ContentFixture fixture([] {
        pitlune::testing::ContentFixtureOptions options;
        options.paddingBytes = (64u << 20) / 3;
        return options;
    }());
    static const bool warm = (WarmUp(fixture), true);
    (void)warm;
    return fixture;
}

// 40 MB/s (320 Mbit/s): a good phone link on a fast mobile network.
constexpr uint64_t kLinkBytesPerSecond = 40'000'000;

pitlune::testing::ContentFixture& LinkFixture() {
    static pitlune::testing::ContentFixture fixture([] {
        pitlune::testing::ContentFixtureOptions options;
        options.paddingBytes = (64u << 20) / 3;
        options.linkBytesPerSecond = kLinkBytesPerSecond;
        return options;
    }());
    return fixture;
}

uint64_t TotalBytes(const pitlune::testing::ContentFixture& fixture) {
    uint64_t total = 0;
    for (const auto& bundle : fixture.Catalogue().bundles) total += bundle.size;
    return total;
}

// Sums the download phase's span over the iterations (timed from ResetSpans on).
struct DownloadSpans {
    explicit DownloadSpans(pitlune::testing::ContentFixture& fixture) : fixture(fixture) {}
    void Start() { fixture.ResetSpans(); }
    void Stop() { seconds += fixture.ResponseSpanSeconds(".bundle"); }
    void Report(benchmark::State& state) const {
        if (seconds <= 0.0) return;
        state.counters["download_rate"] = benchmark::Counter(static_cast<double>(state.iterations() * TotalBytes(fixture)) / seconds,
                                                             benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    }
    pitlune::testing::ContentFixture& fixture;
    double seconds = 0.0;
};

void ReportFrames(benchmark::State& state, int64_t frames) {
    state.counters["frames_per_run"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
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
    DownloadSpans spans(fixture);
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(cache);
        kiln::content::ContentSystem system({"{ContentRoot}/Test/AV1.27/catalog_Pitlune.json", "Pitlune", cache,
                                             {{"ContentRoot", fixture.BaseUrl()}, {"Environment", "Test"}, {"AppVersion", "AV1.27"}}},
                                            std::make_shared<pitlune::platform::HttpTransport>(Settings(state)));
        auto init = system.InitializeAsync();
        while (!init->IsDone()) system.Step();
        spans.Start();
        state.ResumeTiming();
        std::vector<std::shared_ptr<kiln::content::DownloadOperation>> downloads;
        for (const char* label : {"Crates", "MedalFlags", "GrandPrix"}) downloads.push_back(system.DownloadDependenciesAsync(label));
        auto next = std::chrono::steady_clock::now();
        const auto frame = std::chrono::microseconds(33333);
        while (true) {
            system.Step();
            ++frames;
            if (std::all_of(downloads.begin(), downloads.end(), [](const auto& d) { return d->IsDone(); })) break;
            next += frame;
            std::this_thread::sleep_until(next);
        }
        spans.Stop();
        for (const auto& d : downloads) {
            if (d->Failed()) state.SkipWithError("download failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(fixture)));
    spans.Report(state);
    ReportFrames(state, frames);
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
// scheduler, every frame but the last followed by a sleep to the next 30 Hz boundary. Timed
// from the start of the run, so the catalogue fetch is included, to the end of the frame in
// which the run ended (when the game has its content).
void BootContentRun(benchmark::State& state, pitlune::testing::ContentFixture& fixture) {
    using pitlune::AddressableAssetHandlingUtilities;
    const auto data = fixture.Root() / "bench-boot";
    DownloadSpans spans(fixture);
    int64_t frames = 0;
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
        spans.Start();
        state.ResumeTiming();

        const auto began = std::chrono::steady_clock::now();
        const kiln::Coroutine running = runner->StartCoroutine(
            AddressableAssetHandlingUtilities::InitialiseAndLoadAddressables(logger, {}, std::move(initial)));
        auto next = began;
        const auto frame = std::chrono::microseconds(33333);
        const auto limit = next + std::chrono::seconds(120);
        while (next < limit) {
            host->RunFrames(1, 30.0);
            ++frames;
            if (!host->GetEngine().GetTasks().IsRunning(running)) break;
            next += frame;
            std::this_thread::sleep_until(next);
        }

        state.PauseTiming();
        spans.Stop();
        if (host->GetEngine().GetTasks().IsRunning(running)) state.SkipWithError("boot content run did not end");
        if (!logger.errors.empty()) state.SkipWithError(logger.errors.front().c_str());
        AddressableAssetHandlingUtilities::SetContext({});
        host.reset();
        system.reset();
        kiln::Engine::SetCurrent(nullptr);
        state.ResumeTiming();
    }
    pitlune::QuarnCore::SetDevicePlatform(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(fixture)));
    spans.Report(state);
    ReportFrames(state, frames);
}

void BootContentRunAt30Hz(benchmark::State& state) { BootContentRun(state, Fixture()); }
void BootContentRunAt30HzOnLink(benchmark::State& state) { BootContentRun(state, LinkFixture()); }

void PlainTransfer(benchmark::State& state, pitlune::testing::ContentFixture& fixture) {
    DownloadSpans spans(fixture);
    for (auto _ : state) {
        spans.Start();
        for (const auto& bundle : fixture.Catalogue().bundles) {
            CURL* easy = curl_easy_init();
            const std::string url = fixture.BaseUrl() + "/Test/AV1.27/" + bundle.key;
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
            if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("transfer failed");
            curl_easy_cleanup(easy);
        }
        spans.Stop();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(fixture)));
    spans.Report(state);
}

void PlainLibcurl(benchmark::State& state) { PlainTransfer(state, Fixture()); }
void PlainLibcurlOnLink(benchmark::State& state) { PlainTransfer(state, LinkFixture()); }

BENCHMARK(ContentSystemAt30Hz)->ArgName("worker")->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BootContentRunAt30Hz)->ArgName("worker")->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLibcurl)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
// The phone's link: the client's transport mode only (it receives on its own thread).
BENCHMARK(BootContentRunAt30HzOnLink)->ArgName("worker")->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLibcurlOnLink)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
