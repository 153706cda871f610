#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/content/AddressableAssetHandlingUtilities.h"
#include "app/content/ContentSystemDriver.h"
#include "app/core/BootAnalytics.h"
#include "app/core/QuarnCore.h"
#include "engine/HeadlessHost.h"
#include "testing/content/ContentFixture.h"

namespace pitlune {
namespace {

using ::testing::ElementsAre;

class Recorder final : public ILogger {
public:
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back("warning: " + m); }
    void LogError(const std::string& m) override { lines.push_back("error: " + m); }
    void LogException(const std::exception& e) override { lines.push_back(std::string("exception: ") + e.what()); }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
};

// Runs the tasks and the main-thread executor the content system's workers post to.
class Runner : public kiln::Component {
public:
    void Awake() override { StartCoroutine(executor.Run()); }
    MainThreadExecutor executor;
};

// The boot's content run against the content fixture, on a virtual 30 Hz clock; the phone's
// storage comes from a scripted profile.
class BootContentRunTest : public ::testing::Test {
protected:
    BootContentRunTest() : fixture(Options()) { Start(); }
    ~BootContentRunTest() override {
        Stop();
        QuarnCore::SetDevicePlatform(nullptr);
        BootAnalytics::SetSender({});
    }
    static pitlune::testing::ContentFixtureOptions Options() {
        pitlune::testing::ContentFixtureOptions options;
        options.shippedBundles = {"GrandPrix.bundle"};
        return options;
    }
    void Start() {
        phone = std::make_shared<core::ScriptedPhoneProfile>();
        QuarnCore::SetDevicePlatform(phone);
        kiln::EngineConfig config;
        config.application.version = "1.27.3";
        config.application.persistentDataPath = (fixture.Root() / "data").string();
        config.resourcesFolder = fixture.ContentFolder();
        host = std::make_unique<kiln::HeadlessHost>(config);
        kiln::Engine::SetCurrent(&host->GetEngine());
        kiln::content::ContentSettings settings;
        settings.catalogueUrl = "{ContentRoot}/{Environment}/{AppVersion}/catalog_Pitlune.json";
        settings.catalogueName = AddressableAssetHandlingUtilities::GetCatalogName();
        settings.cacheFolder = fixture.Root() / "data" / "content";
        settings.fixedProperties = {{"ContentRoot", fixture.BaseUrl()}, {"StreamingAssets", (fixture.Root() / "streaming").string()}};
        system = std::make_unique<kiln::content::ContentSystem>(settings, std::make_shared<platform::HttpTransport>(transportSettings));
        runner = &host->GetEngine().CreateGameObject("Runner").AddComponent<Runner>();
        driver = &host->GetEngine().CreateGameObject("Content").AddComponent<ContentSystemDriver>();
        driver->Attach(*system, runner->executor.GetPoster());
        AddressableAssetHandlingUtilities::Context context;
        context.system = system.get();
        context.hostTypeName = [] { return std::string("Test"); };
        context.openStorageFullPopup = [this] { ++storageFullPopups; };
        context.storeCatalogHash = [this](const std::string& hash) { catalogHash = hash; };
        context.storageFullWaitSeconds = 5.0;
        AddressableAssetHandlingUtilities::SetContext(context);
        BootAnalytics::SetSender([this](const AnalyticsEvent& e) { events.push_back(e); });
        progress = AddressableAssetHandlingUtilities::DownloadProgressUpdate.Subscribe(
            [this](const AddressablesDownloadProgress& p) {
                updates.push_back({host->GetEngine().GetTime().GetFrameCount(), p.ProgressPercentage, p.TotalDownloadAmount});
            });
    }
    void Stop() {
        AddressableAssetHandlingUtilities::SetContext({});
        host.reset();
        system.reset();
        kiln::Engine::SetCurrent(nullptr);
    }
    // Runs the task to its end: virtual frames, each followed by a little real time.
    double Run(kiln::Task task, int maxFrames = 4000) {
        const kiln::Coroutine running = runner->StartCoroutine(std::move(task));
        const double start = host->GetEngine().GetTime().GetRealtimeSinceStartupAsDouble();
        for (int i = 0; i < maxFrames && host->GetEngine().GetTasks().IsRunning(running); ++i) {
            host->RunFrames(1, 30.0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        EXPECT_FALSE(host->GetEngine().GetTasks().IsRunning(running));
        return host->GetEngine().GetTime().GetRealtimeSinceStartupAsDouble() - start;
    }
    LoadRequirements Initial() {
        LoadRequirements initial;
        initial.push_back({{kiln::AssetReference{"Crates/palette.json"}, "Crates"}, [this] { called.push_back("crates"); }});
        initial.push_back({AssetReferenceInfo::FromLabel("MedalFlags"), [this] { called.push_back("flags"); }});
        initial.push_back({AssetReferenceInfo::FromReference({"GrandPrix/palette.json"}), [this] { called.push_back("gp"); }});
        return initial;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }

    struct Update {
        int64_t frame;
        float fraction;
        double totalMB;
    };
    pitlune::testing::ContentFixture fixture;
    platform::HttpTransportSettings transportSettings;
    std::shared_ptr<core::ScriptedPhoneProfile> phone;
    std::unique_ptr<kiln::HeadlessHost> host;
    std::unique_ptr<kiln::content::ContentSystem> system;
    ContentSystemDriver* driver = nullptr;
    Runner* runner = nullptr;
    Recorder logger;
    std::vector<AnalyticsEvent> events;
    std::vector<Update> updates;
    std::vector<std::string> called;
    std::string catalogHash;
    int storageFullPopups = 0;
    base::ScopedEventHandle progress;
};

TEST_F(BootContentRunTest, FirstBootDownloadsWithProgressAndASecondBootFindsEverythingCached) {
    int steps = 0;
    Run(AddressableAssetHandlingUtilities::InitialiseAndLoadAddressables(logger, [&] { ++steps; }, Initial()));
    const auto& catalogue = fixture.Catalogue();
    const uint64_t crates = catalogue.FindBundle("Crates.bundle")->size;
    const uint64_t flags = catalogue.FindBundle("MedalFlags.bundle")->size;

    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(logger.Has("Addressables initialized successfully"));
    EXPECT_EQ(catalogHash, catalogue.hash);
    EXPECT_THAT(EventNames(), ElementsAre("Boot.Addressables.Initialised", "Boot.Addressables.AssetSizeRequested",
                                          "Boot.Addressables.AssetSizeRequested", "Boot.Addressables.AssetSizeRequested",
                                          "Boot.Addressables.AssetLoaded", "Boot.Addressables.AssetLoaded"));
    // Sizes per key, in kilobytes on the events; the shipped bundle costs nothing.
    EXPECT_EQ(events[1].parameters["asset_name"], "Crates");
    EXPECT_DOUBLE_EQ(events[1].parameters["download_size"].get<double>(), static_cast<double>(crates) / 1024.0);
    EXPECT_DOUBLE_EQ(events[2].parameters["download_size"].get<double>(), static_cast<double>(flags) / 1024.0);
    EXPECT_EQ(events[3].parameters["download_required"], false);
    EXPECT_EQ(events[4].parameters["download_status"], "Succeeded");
    EXPECT_TRUE(logger.Has("Total download size: " + std::to_string(crates + flags) + " bytes"));

    // Callbacks in order; the label-only entry is downloaded but neither loaded nor called.
    EXPECT_THAT(called, ElementsAre("crates", "gp"));
    EXPECT_EQ(system->HeldCount(), 2u);
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/MedalFlags.bundle"), 1);
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/GrandPrix.bundle"), 0);  // read from the app's own files
    EXPECT_TRUE(logger.Has("Loading local asset bundle at path '" + (fixture.ShippedFolder() / "GrandPrix.bundle").string() + "'"));

    // Progress: the total first, then at most one running update a frame, ending full.
    ASSERT_GE(updates.size(), 3u);
    EXPECT_NEAR(updates[0].totalMB, static_cast<double>(crates + flags) / 1048576.0, 1e-9);
    EXPECT_FLOAT_EQ(updates.back().fraction, 1.0f);
    for (size_t i = 1; i < updates.size(); ++i) {
        EXPECT_GE(updates[i].fraction, 0.0f);
        EXPECT_LE(updates[i].fraction, 1.0f);
    }
    int sameFrameRunning = 0;
    for (size_t i = 2; i < updates.size(); ++i) {
        if (updates[i].frame == updates[i - 1].frame && updates[i].fraction < 1.0f && updates[i - 1].fraction < 1.0f) {
            ++sameFrameRunning;
        }
    }
    EXPECT_EQ(sameFrameRunning, 0);

    // Second boot: total 0, two progress routes, "Not Required", no bundle fetched again.
    Stop();
    events.clear();
    updates.clear();
    called.clear();
    logger.lines.clear();
    const int before = fixture.TotalRequests();
    Start();
    Run(AddressableAssetHandlingUtilities::InitialiseAndLoadAddressables(logger, {}, Initial()));
    EXPECT_EQ(fixture.TotalRequests(), before + 1);  // the catalogue only
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_FLOAT_EQ(updates[0].fraction, 0.0f);
    EXPECT_FLOAT_EQ(updates[1].fraction, 1.0f);
    EXPECT_TRUE(logger.Has("No assets to download."));
    EXPECT_THAT(called, ElementsAre("crates", "gp"));
    EXPECT_EQ(events.back().parameters["download_status"], "Not Required");
    EXPECT_TRUE(logger.Has("Catalog Hash (from persistent data): " + catalogue.hash));
}

// The entries' downloads overlap (a later entry's bundle is already asked for when the first
// entry calls back), yet an entry needing a bundle an earlier one fetches waits for its turn and
// finds it cached; entries still end, load and call back in order. With the transport stepped
// in the frame and with it receiving on its own thread.
TEST_F(BootContentRunTest, DownloadsOverlapYetASharedBundleIsFetchedOnceAndEntriesEndInOrder) {
    for (bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker ? "on the worker" : "stepped");
        Stop();
        std::filesystem::remove_all(fixture.Root() / "data");
        transportSettings.receiveOnWorker = onWorker;
        Start();
        Run(AddressableAssetHandlingUtilities::InitialiseAddressables(logger));
        const int crates = fixture.RequestCount("/Test/AV1.27/Crates.bundle");
        const int flags = fixture.RequestCount("/Test/AV1.27/MedalFlags.bundle");
        int flagsAskedAtCrates = -1;
        LoadRequirements entries;
        entries.push_back({{kiln::AssetReference{"Crates/palette.json"}, "Crates"}, [&] {
                               called.push_back("crates");
                               // A request already handed to the transport may reach the fixture a
                               // little later on a loaded machine; one not yet asked for cannot start
                               // while this callback holds the main thread.
                               const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                               while (fixture.RequestCount("/Test/AV1.27/MedalFlags.bundle") - flags < 1 &&
                                      std::chrono::steady_clock::now() < until) {
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               }
                               flagsAskedAtCrates = fixture.RequestCount("/Test/AV1.27/MedalFlags.bundle") - flags;
                           }});
        entries.push_back({AssetReferenceInfo::FromLabel("MedalFlags"), [this] { called.push_back("flags"); }});
        entries.push_back({AssetReferenceInfo::FromReference({"Crates/palette.json"}), [this] { called.push_back("crates again"); }});
        events.clear();
        updates.clear();
        called.clear();
        Run(AddressableAssetHandlingUtilities::LoadAddressableAssetBundles(std::move(entries), logger));

        EXPECT_THAT(called, ElementsAre("crates", "crates again"));
        EXPECT_EQ(flagsAskedAtCrates, 1);
        EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/Crates.bundle") - crates, 1);
        EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/MedalFlags.bundle") - flags, 1);
        ASSERT_EQ(EventNames().size(), 5u);
        EXPECT_EQ(events[3].parameters["asset_name"], "Crates");
        EXPECT_EQ(events[4].parameters["asset_name"], "Crates/palette.json");
        EXPECT_EQ(events[4].parameters["download_status"], "Succeeded");
        ASSERT_FALSE(updates.empty());
        EXPECT_FLOAT_EQ(updates.back().fraction, 1.0f);
        for (const auto& update : updates) {
            EXPECT_GE(update.fraction, 0.0f);
            EXPECT_LE(update.fraction, 1.0f);
        }
    }
}

// The run goes on in the frame each of its steps can: the catalogue's arrival, the shipped-bundle
// list (asked for while the catalogue is fetched) and the size queries take no frame of their
// own, so the total is routed in the frame the catalogue came in; an entry's load is asked for
// with its download (the content system reads it once the bundle is in), so it is held while
// the download runs; and a later entry whose download has ended is already being read when an
// earlier one calls back. On both boots.
TEST_F(BootContentRunTest, StepsTakeNoFrameOfTheirOwnAndLaterLoadsOverlapEarlierOnes) {
    for (const char* boot : {"first", "second"}) {
        SCOPED_TRACE(std::string(boot) + " boot");
        Stop();
        events.clear();
        updates.clear();
        called.clear();
        Start();
        std::vector<int64_t> eventFrames;
        BootAnalytics::SetSender([&](const AnalyticsEvent& e) {
            events.push_back(e);
            eventFrames.push_back(host->GetEngine().GetTime().GetFrameCount());
        });
        size_t heldAtCrates = 0;
        std::vector<size_t> heldWhileDownloading;  // at each route after the total, before the first callback
        int routes = 0;
        base::ScopedEventHandle watch(AddressableAssetHandlingUtilities::DownloadProgressUpdate.Subscribe(
            [&](const AddressablesDownloadProgress& p) {
                if (++routes > 1 && called.empty() && p.ProgressPercentage < 1.0f) heldWhileDownloading.push_back(system->HeldCount());
            }));
        LoadRequirements entries = Initial();
        entries[0].second = [&] {
            called.push_back("crates");
            heldAtCrates = system->HeldCount();
        };
        Run(AddressableAssetHandlingUtilities::InitialiseAndLoadAddressables(logger, {}, std::move(entries)));
        ASSERT_GE(events.size(), 4u);
        ASSERT_EQ(events[0].name, "Boot.Addressables.Initialised");
        ASSERT_FALSE(updates.empty());
        EXPECT_EQ(updates[0].frame, eventFrames[0]);
        EXPECT_EQ(eventFrames[3], eventFrames[0]);  // the third size event
        EXPECT_THAT(called, ElementsAre("crates", "gp"));
        EXPECT_EQ(heldAtCrates, 2u);  // the shipped bundle's asset was asked for with the first
        EXPECT_EQ(system->HeldCount(), 2u);
        if (std::string(boot) == "first") {
            ASSERT_FALSE(heldWhileDownloading.empty());
            EXPECT_EQ(heldWhileDownloading.front(), 2u);
        }
    }
}

// On a transport that receives on its own thread, the first entries' bundles are asked for as
// soon as the content worker has read the catalogue: before the run's next frame, in which it
// sees the catalogue. The run is otherwise the same: sizes per key, events, progress, callbacks,
// one request per fetched bundle and none for the shipped one. A device short of room fetches
// nothing early: the cache is cleaned and the storage-full hook raised before any bundle is asked for.
TEST_F(BootContentRunTest, OnAReceivingTransportTheFirstBundlesAreAskedForWhenTheCatalogueIsRead) {
    Stop();
    transportSettings.receiveOnWorker = true;
    Start();
    const auto& catalogue = fixture.Catalogue();
    const uint64_t crates = catalogue.FindBundle("Crates.bundle")->size;
    const uint64_t flags = catalogue.FindBundle("MedalFlags.bundle")->size;
    const kiln::Coroutine running =
        runner->StartCoroutine(AddressableAssetHandlingUtilities::InitialiseAndLoadAddressables(logger, {}, Initial()));
    // No frame runs yet, so the run cannot see the catalogue: the requests come from the
    // content worker alone.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((fixture.RequestCount("/Test/AV1.27/Crates.bundle") < 1 || fixture.RequestCount("/Test/AV1.27/MedalFlags.bundle") < 1) &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/Crates.bundle"), 1);
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/MedalFlags.bundle"), 1);
    EXPECT_FALSE(system->IsInitialised());
    EXPECT_TRUE(updates.empty());
    for (int i = 0; i < 4000 && host->GetEngine().GetTasks().IsRunning(running); ++i) {
        host->RunFrames(1, 30.0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_FALSE(host->GetEngine().GetTasks().IsRunning(running));

    EXPECT_THAT(EventNames(), ElementsAre("Boot.Addressables.Initialised", "Boot.Addressables.AssetSizeRequested",
                                          "Boot.Addressables.AssetSizeRequested", "Boot.Addressables.AssetSizeRequested",
                                          "Boot.Addressables.AssetLoaded", "Boot.Addressables.AssetLoaded"));
    EXPECT_DOUBLE_EQ(events[1].parameters["download_size"].get<double>(), static_cast<double>(crates) / 1024.0);
    EXPECT_DOUBLE_EQ(events[2].parameters["download_size"].get<double>(), static_cast<double>(flags) / 1024.0);
    EXPECT_EQ(events[3].parameters["download_required"], false);
    EXPECT_EQ(events[4].parameters["download_status"], "Succeeded");
    EXPECT_THAT(called, ElementsAre("crates", "gp"));
    EXPECT_EQ(system->HeldCount(), 2u);
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/Crates.bundle"), 1);
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/MedalFlags.bundle"), 1);
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/GrandPrix.bundle"), 0);
    ASSERT_GE(updates.size(), 2u);
    EXPECT_NEAR(updates[0].totalMB, static_cast<double>(crates + flags) / 1048576.0, 1e-9);
    EXPECT_FLOAT_EQ(updates.back().fraction, 1.0f);
    for (size_t i = 2; i < updates.size(); ++i) {
        EXPECT_FALSE(updates[i].frame == updates[i - 1].frame && updates[i].fraction < 1.0f && updates[i - 1].fraction < 1.0f);
    }

    // Short of room: nothing is fetched before the cache is cleaned and the hook raised.
    Stop();
    std::filesystem::remove_all(fixture.Root() / "data");
    Start();
    std::filesystem::create_directories(fixture.Root() / "data" / "content");
    std::ofstream(fixture.Root() / "data" / "content" / "Stale.bundle") << "old";
    phone->storage.freeBytes = 1000;
    const int before = fixture.TotalRequests();
    int requestsAtPopup = -1;
    bool staleAtPopup = true;
    auto context = AddressableAssetHandlingUtilities::GetContext();
    context.openStorageFullPopup = [&] {
        ++storageFullPopups;
        requestsAtPopup = fixture.TotalRequests() - before;
        staleAtPopup = std::filesystem::exists(fixture.Root() / "data" / "content" / "Stale.bundle");
    };
    context.storageFullWaitSeconds = 0.5;
    AddressableAssetHandlingUtilities::SetContext(context);
    called.clear();
    Run(AddressableAssetHandlingUtilities::InitialiseAndLoadAddressables(logger, {}, Initial()));
    EXPECT_EQ(storageFullPopups, 1);
    EXPECT_EQ(requestsAtPopup, 1);  // the catalogue only
    EXPECT_FALSE(staleAtPopup);
    EXPECT_THAT(called, ElementsAre("crates", "gp"));  // the downloads then go ahead
}

// With the platform core's executor, the driver still applies the workers' results at the start
// of its own update (a task waiting for one goes on in that frame); the executor takes those the
// driver does not get to (here: while the driver is disabled).
TEST_F(BootContentRunTest, TheDriverAppliesWorkerResultsInItsUpdateAndTheExecutorTakesTheRest) {
    MainThreadExecutor idle;  // never run: results must not wait for it
    driver->Attach(*system, idle.GetPoster());
    const kiln::Coroutine running = runner->StartCoroutine(AddressableAssetHandlingUtilities::InitialiseAddressables(logger));
    for (int i = 0; i < 4000 && host->GetEngine().GetTasks().IsRunning(running); ++i) {
        host->RunFrames(1, 30.0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    EXPECT_FALSE(host->GetEngine().GetTasks().IsRunning(running));
    EXPECT_TRUE(system->IsInitialised());

    driver->Attach(*system, runner->executor.GetPoster());
    driver->SetEnabled(false);
    const auto clean = system->CleanBundleCache();
    for (int i = 0; i < 4000 && !clean->IsDone(); ++i) {
        host->RunFrames(1, 30.0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    EXPECT_EQ(clean->GetStatus(), kiln::AsyncOperation::Status::Succeeded);
}

TEST_F(BootContentRunTest, ShortStorageCleansTheCacheThenRaisesTheStorageFullHookAndWaitsBounded) {
    std::filesystem::create_directories(fixture.Root() / "data" / "content");
    std::ofstream(fixture.Root() / "data" / "content" / "Stale.bundle") << "old";
    phone->storage.freeBytes = 1000;  // less than any bundle
    Run(AddressableAssetHandlingUtilities::InitialiseAddressables(logger));
    const double waited = Run(AddressableAssetHandlingUtilities::EnsureSufficientSpaceForRequiredDownload(5000));
    EXPECT_FALSE(std::filesystem::exists(fixture.Root() / "data" / "content" / "Stale.bundle"));
    EXPECT_EQ(storageFullPopups, 1);
    EXPECT_EQ(events.back().name, "Boot.Addressables.InsufficientDownloadSpace");
    EXPECT_EQ(events.back().parameters["available_space_bytes"], 1000u);
    // The 5 s wait, plus the frames the cache cleaning takes on the content worker (more on a
    // busy machine, as the virtual clock moves on while the worker runs).
    EXPECT_GE(waited, 5.0);
    EXPECT_LT(waited, 8.0);

    // Exactly enough room passes without cleaning.
    phone->storage.freeBytes = 5000;
    std::ofstream(fixture.Root() / "data" / "content" / "Stale.bundle") << "old";
    Run(AddressableAssetHandlingUtilities::EnsureSufficientSpaceForRequiredDownload(5000));
    EXPECT_TRUE(std::filesystem::exists(fixture.Root() / "data" / "content" / "Stale.bundle"));
    EXPECT_EQ(storageFullPopups, 1);
}

TEST_F(BootContentRunTest, FixtureFailuresAreLoggedAsTheSettingsSay) {
    std::vector<std::pair<kiln::LogType, std::string>> engineLog;
    base::ScopedEventHandle watch(host->GetEngine().GetLog().MessageReceived.Subscribe(
        [&](const std::string& text, const std::string&, kiln::LogType type) {
            if (type != kiln::LogType::Log) engineLog.emplace_back(type, text);
        }));
    // The catalogue missing (404) is quiet under Default; a corrupt bundle is one error line.
    fixture.Answer404("catalog_Pitlune.json");
    Run(AddressableAssetHandlingUtilities::InitialiseAddressables(logger));
    EXPECT_TRUE(logger.Has("error: Addressables initialization failed"));
    EXPECT_TRUE(engineLog.empty());

    fixture.ClearFaults();
    Run(AddressableAssetHandlingUtilities::InitialiseAddressables(logger));
    fixture.CorruptBundle("Crates.bundle");
    LoadRequirements crates;
    crates.push_back({AssetReferenceInfo::FromReference({"Crates/palette.json"}), [this] { called.push_back("crates"); }});
    Run(AddressableAssetHandlingUtilities::LoadAddressableAssetBundles(crates, logger));
    EXPECT_TRUE(logger.Has("error: Failed to download Crates/palette.json"));
    EXPECT_THAT(called, ElementsAre("crates"));  // still loaded and called back (the load itself fails)
    ASSERT_FALSE(engineLog.empty());
    EXPECT_EQ(engineLog[0].first, kiln::LogType::Error);
    EXPECT_THAT(engineLog[0].second, ::testing::HasSubstr("CRC Mismatch"));

    // An override: CRC mismatches off, a missing catalogue as a warning.
    engineLog.clear();
    driver->logSettings = AddressablesRuntimeLogSettings::FromJson(
        R"({"LogCRCMismatchError":false,"LogRemoteCatalogNotFoundError":true,"RemoteCatalogNotFoundErrorLogLevel":2,
            "LogInvalidKeyException":false})");
    Run(AddressableAssetHandlingUtilities::LoadAddressableAssetBundles(crates, logger));
    fixture.Answer404("catalog_Pitlune.json");
    Run(AddressableAssetHandlingUtilities::InitialiseAddressables(logger));
    // Left: the failed load of the missing bundle (a data-processing error) and the warning.
    ASSERT_EQ(engineLog.size(), 2u);
    EXPECT_THAT(engineLog[0].second, ::testing::Not(::testing::HasSubstr("CRC Mismatch")));
    EXPECT_EQ(engineLog[1].first, kiln::LogType::Warning);
    EXPECT_THAT(engineLog[1].second, ::testing::HasSubstr("Response code 404"));
    EXPECT_EQ(AddressablesRuntimeLogSettings::FromJson(driver->logSettings.ToJson()).ToJson(), driver->logSettings.ToJson());
}

TEST(AddressableNamingTest, VersionFolderAndCatalogueNames) {
    const std::vector<std::pair<std::string, std::string>> cases{{"2.3", "2.3"}, {"2.3.10", "2.3"}, {"2", "2"}, {"1.27.3", "1.27"}};
    for (const auto& [version, app] : cases) EXPECT_EQ(AddressableAssetHandlingUtilities::AppVersionOf(version), app);
    AssetReferenceInfo both{kiln::AssetReference{"Crates/palette.json"}, "Crates"};
    EXPECT_EQ(both.GetDownloadObject(), "Crates");
    EXPECT_EQ(AssetReferenceInfo::FromReference({"A/b"}).ToString(), "A/b");
    EXPECT_EQ(AssetReferenceInfo::FromLabel("L"), AssetReferenceInfo::FromLabel("L"));
}

}  // namespace
}  // namespace pitlune
