#include "apps/pitlune-client/ClientRun.h"

#include "analytics/AnalyticsServices.h"
#include "boot/ClientFeatures.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientAudio.h"
#include "apps/pitlune-client/Crawl.h"
#include "apps/pitlune-client/DebugWindow.h"
#include "apps/pitlune-client/FirstScreenCapture.h"
#include "features/race/module/RaceSceneShading.h"
#include "apps/pitlune-client/ServiceStrategiesWiring.h"
#include "apps/pitlune-client/FlagSourcesWiring.h"
#include "apps/pitlune-client/StoreAnalyticsWiring.h"
#include "features/store/module/StoreScreenWiring.h"
#include "features/season/module/SeriesSelectScreen.h"
#include "features/clubs/module/ClubRows.h"
#include "features/race/module/MatchMakingRow.h"
#include "features/race/module/TrackLoaderRow.h"
#include "features/store/module/PlatformStoreRow.h"
#include "platform/data/ClientFolders.h"
#include "features/platform_services/module/MarketingRow.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/season/module/SeasonRefreshScreens.h"
#include "features/platform_services/module/WatchToEarnScreens.h"
#include "platform/social/ads/RewardedAdsManager.h"
#include "platform/data/FeatureFlagsManager.h"
#include "platform/data/PlatformDataServices.h"
#include "platform/social/PlatformSocialServices.h"
#include "pitlune_config/DebugTools.h"
#ifdef PITLUNE_DEBUG_TOOLS
#include "debug/composition/DebugComposition.h"
#endif

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "race/live/ClientRace.h"

#include "base/DurableFile.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace pitlune::client {

struct ClientPlatform::Parts {
    explicit Parts(PlatformSocialSettings settings) : social(std::move(settings)) {}
    PlatformSocialServices social;
    PlatformDataServices data{WithShippedFlagsDatabase(clientfolders::InSource("/data/client"))};
    Quarn::Analytics::AnalyticsServices analytics{PlatformCollectorSettings()};
    std::string firstRunConfiguration;
    bool debugPanelDrawing = false;
    ClubRowsSettings sockets;
    std::string pictureOrigin, pictureCaFile;
    DataPlatformWiring dataPlatform;
    ServiceStrategiesWiring services;
    FlagSourcesWiring flagSources;
    // The platform's purchase service under the game's platform store.
    std::unique_ptr<EmbeddedPurchases> purchases;
    std::unique_ptr<pitlune::rows::PlatformStore> store;
    StoreAnalyticsWiring storeAnalytics{analytics};  // the store's purchases to the analytics front
};

namespace {

PlatformSocialSettings SocialSettings(const std::string& backendUrl, const ProgramOptions& options) {
    PlatformSocialSettings settings;
    settings.devCmpHost = settings.testCmpHost = settings.prodCmpHost = backendUrl;
    if (options.basicAgeGate) settings.ageGate = PlatformSocialSettings::AgeGate::Basic;
    settings.ads.m_adZones = pitlune::ads::RewardedAdZones();           // the rewarded videos' placements
    if (options.adsDevice) {
        settings.adsServices.inEditor = false;
        settings.adsServices.makeDeviceStrategy = options.adsDevice->strategy;
        settings.ads.m_adUnits = options.adsDevice->units;
    }
    return settings;
}

// The embedded race servers' part of each frame (EmbeddedBackend::RaceFrame), before the
// game's frame work reads what reached the phone.
class EmbeddedRaceFrame final : public kiln::Component {
public:
    void Bind(EmbeddedBackend* backend) { m_backend = backend; }
    void Update() override {
        if (m_backend != nullptr) m_backend->RaceFrame(GetEngine().GetTime().GetUnscaledDeltaTime());
    }

private:
    EmbeddedBackend* m_backend = nullptr;
};

}  // namespace

ClientPlatform::ClientPlatform(const std::string& backendUrl, const ProgramOptions& options)
    : m_parts(std::make_unique<Parts>(SocialSettings(backendUrl, options))) {
    Parts* parts = m_parts.get();
    // Without a file named, the first run the game ships (a player past it never sees it).
    parts->firstRunConfiguration = options.firstRunConfiguration.empty()
                                       ? clientfolders::InSource("/data/client/first_run.json")
                                       : options.firstRunConfiguration;
    parts->debugPanelDrawing = options.debugPanel || options.debugWindow;
    parts->dataPlatform.UseFirstConfigured(parts->analytics, options.dataPlatform,
                                           clientfolders::InSource("/data/client/analytics_providers"));
    parts->services.Use(parts->analytics, parts->data.Suite(), clientfolders::InSource("/data/client/analytics_providers"),
                        [parts]() -> Quarn::Analytics::AdRevenueEvent* {
                            ads::QuarnAds* facade = parts->social.AdsFacade();
                            return facade != nullptr ? &facade->Events().RevenuePaid : nullptr;
                        });
    parts->flagSources.Use(parts->data);
    parts->sockets = ClubRowsSettings{options.socketEndpoints.empty()
                                          ? clientfolders::InSource("/data/client/game_sockets.json")
                                          : options.socketEndpoints,
                                      options.socketCaFile};
    parts->pictureOrigin = options.pictureOrigin;
    parts->pictureCaFile = options.pictureCaFile;
    // The age gates: answered at once from the option, or left to the player's taps on the
    // gate's screen (without taps the run ends naming it).
    parts->social.GameGate()->onShown = [group = options.ageGroup](QZAgeGateStrategy& gate) {
        if (group) gate.Pick(static_cast<AgeGroup>(*group));
    };
    parts->social.BasicGate()->onShown = [group = options.ageGroup](BasicAgeGateStrategy& gate) {
        if (group) gate.AgeGroupSelected(static_cast<AgeGroup>(*group));
    };
    parts->purchases = StartEmbeddedPurchases(options.client.dataFolder, options.storeProducts);
    pitlune::rows::PlatformPurchases purchases = parts->purchases->Purchases();
    purchases.configuredProducts = ProgramConfiguredProducts();
    parts->store = std::make_unique<pitlune::rows::PlatformStore>(std::move(purchases));
    // In-app messages stay off without a marketing SDK; the start's deep link waits for the boot.
    pitlune::SetMarketingRowSettings({nullptr, options.deepLink});
    parts->social.Tracking()->scriptedAnswer = options.allowTracking ? ATTrackingManagerAuthorizationStatus::Authorized
                                                                     : ATTrackingManagerAuthorizationStatus::Denied;
}

ClientPlatform::~ClientPlatform() = default;

std::shared_ptr<Quarn::Analytics::KelvoraDataPlatformStrategy> ClientPlatform::DataPlatform() const {
    return m_parts->dataPlatform.Strategy();
}

pitlune::ClientParties ClientPlatform::Parties(const std::string& backendUrl, const std::string& caFile) const {
    pitlune::ClientParties parties;
    parties.backendUrl = backendUrl;
    parties.caFile = caFile;
    parties.social = &m_parts->social;
    parties.data = &m_parts->data;
    parties.analytics = &m_parts->analytics;
    // The features' modules: their templates and hooks now, their rows, sync, content and
    // descriptions at their stages of the composition.
    ComposeClientFeatures(parties, {&m_parts->social, &m_parts->data, m_parts->store.get(), m_parts->firstRunConfiguration,
                                    m_parts->sockets.socketEndpointsFile, m_parts->sockets.caFile,
                                    m_parts->pictureOrigin, m_parts->pictureCaFile});
    // The program's own parts of each full sync after the features' (whose first are the content's
    // feature flags and remote settings): the data platform and the service strategies.
    parties.connectSync = [parts = m_parts.get(), features = std::move(parties.connectSync)](SyncReceivers& receivers) {
        features(receivers);
        parts->dataPlatform.ConnectToGame();
        parts->services.ConnectToGame();
    };
    Parts* parts = m_parts.get();
    parties.unansweredDialog = [parts]() -> std::optional<pitlune::ClientDialog> {
        if (const auto& gate = parts->social.GameGate(); gate->IsVisible() && !gate->HasSelectedAge())
            return pitlune::ClientDialog{"age gate", "--age-gate", ScreenNames::AgeGateScreen};
        if (const auto& gate = parts->social.BasicGate(); gate->IsVisible() && !gate->HasSelectedAge())
            return pitlune::ClientDialog{"age gate", "--age-gate", ScreenNames::BasicAgeGateScreen};
        return std::nullopt;
    };
    parties.setFeatureFlagDatabase = [parts](const std::vector<FeatureFlagInfoDTO>* flags) {
        if (auto* manager = dynamic_cast<FeatureFlagsManager*>(parts->data.FeatureFlags().get())) {
            manager->SetDatabaseFromContentLatest(flags);
        }
    };
    std::function<std::unique_ptr<pitlune::ClientTools>(kiln::HeadlessHost&)> tools;
#ifdef PITLUNE_DEBUG_TOOLS
    // The debug builds' panel and their overlay over the race.
    tools = pitlune::ClientDebugTools(parts->debugPanelDrawing, clientfolders::InSource("/data/client/debug-skin.json"));
#endif
    // Read once per process: every run's game object has the same values.
    static const pitlune::GameDesignerValues designers = ReadGameDesignerFile(clientfolders::InSource("/data/client/game.json"));
    static const std::shared_ptr<const pitlune::ISeriesList> seriesList = [] {
        std::string error;
        auto list = pitlune::ReadProgramSeriesList(clientfolders::InSource("/data/client/series_list.json"), error);
        if (!list) throw std::runtime_error("series list: " + error);
        return list;
    }();
    parties.setDesigners = [](pitlune::GameDesignerValues& values) {
        values = designers;
        // The series screen's panels and the selected series: each game works on its own copy.
        values.makeSeriesList = [] { return seriesList->Copy(); };
    };
    parties.composeTools = WithClientAudio({clientfolders::InSource("/data/client/audio")}, std::move(tools));
    return parties;
}

pitlune::deeplinks::ClubShareSettings ProgramShareSettings() { return pitlune::deeplinks::GameClubShareSettings(); }

std::string DefaultTextsFolder() { return clientfolders::TextsDir(); }

std::vector<std::shared_ptr<pitlune::store::IAP>> ProgramConfiguredProducts() {
    auto gems = std::make_shared<pitlune::store::IAP>();
    gems->m_sProductIdentifier = "gems_small";
    gems->m_nQuantity = 100;
    gems->m_sGameItem = "1";
    gems->m_bIsConsumable = true;
    gems->m_sReferencePrice = "0.99";
    return {gems};
}

std::string RegionAnswerOf(const std::string& file, base::DateTime now, std::string& error) {
    const std::optional<std::string> text = base::ReadWholeFile(file);
    if (!text) {
        error = "cannot read " + file;
        return {};
    }
    nlohmann::json answer = nlohmann::json::parse(*text, nullptr, false);
    if (!answer.is_object()) {
        error = file + " is not a JSON object";
        return {};
    }
    answer["serverTime"] = now.ToString("O");
    return answer.dump();
}

pitlune::ClientOutcome RunClient(const ProgramOptions& options, std::ostream& out, std::ostream& err) {
    std::unique_ptr<EmbeddedContent> content;  // outlives the engine and the game, which hold its system
    std::shared_ptr<EmbeddedBackend> fixture;
    std::string url = options.backend;
    std::string caFile;
    if (options.backend == "fixture") {
        content = StartEmbeddedContent(options.contentFaults);
        std::string region;
        if (!options.regionFile.empty()) {
            std::string error;
            region = RegionAnswerOf(options.regionFile, base::DateTime::UtcNow(), error);
            if (!error.empty()) {
                pitlune::ClientOutcome refused;
                refused.exitCode = 2;
                refused.message = "--region: " + error;
                err << refused.message << "\n";
                return refused;
            }
        }
        fixture = options.embeddedBackend ? options.embeddedBackend : StartEmbeddedFixture(options.scripts, options.world, region, options.worldSeasonStage);
        if (!options.worldSocketsControl.empty()) fixture->FollowSocketsControl(options.worldSocketsControl);
        url = fixture->BaseUrl();
        caFile = fixture->CaFile();
        if (!options.client.quiet) out << "backend: fixture at " << url << "\n";
    } else if (!options.client.quiet) {
        out << "backend: " << url << "\n";
    }
    // The club sockets go to the embedded backend's club server when it runs one (unless named).
    ProgramOptions platformOptions = options;
    // The platform store beside the embedded backend sells what the backend's content lists.
    if (fixture && platformOptions.storeProducts.empty()) platformOptions.storeProducts = fixture->ContentProducts();
    if (fixture && options.socketEndpoints.empty() && !fixture->ClubSocketEndpoints().empty()) {
        platformOptions.socketEndpoints = fixture->ClubSocketEndpoints();
        platformOptions.socketCaFile = fixture->ClubSocketCaFile();
    }
    // Other players' pictures from the embedded backend's picture server (unless named).
    if (fixture && options.pictureOrigin.empty() && !fixture->PictureOrigin().empty()) {
        platformOptions.pictureOrigin = fixture->PictureOrigin();
        platformOptions.pictureCaFile = fixture->PictureCaFile();
    }
    ClientPlatform platform(url, platformOptions);
    pitlune::ClientParties parties = platform.Parties(url, caFile);
    // The count: what the fixture received (the consent region fetch, sent by its own service
    // and not listed as a request line, included), or what the client finished against a
    // running backend.
    if (fixture) parties.receivedRequests = [&fixture] { return static_cast<int>(fixture->RequestCount()); };
    auto capture = std::make_shared<FirstScreenCaptureResult>();
    // The panel's capture wraps the program's tools directly (it looks for the panel inside them);
    // the first screen's picture wraps both.
    auto panelCapture = std::make_shared<FirstScreenCaptureResult>();
    // The window is made with the panel, so the panel's capture below is the window's picture.
    auto debugWindow = std::make_shared<DebugWindowResult>();
    if (options.debugWindow) parties.composeTools = WithDebugWindow(parties.composeTools, debugWindow);
    if (!options.debugCaptureFile.empty())
        parties.composeTools = CaptureDebugPanelAtFirstScreen(options.debugCaptureFile, parties.composeTools, panelCapture);
    if (!options.pngFile.empty()) parties.composeTools = CaptureFirstScreen(options.pngFile, parties.composeTools, capture);
    if (!options.taps.empty() || !options.pngAfterFile.empty()) {
        parties.playAtFirstScreen = [&options, &out](kiln::HeadlessHost& host) {
            return PlayInputTaps(host, options.taps, options.client.framesPerSecond, options.client.stepTimeoutSeconds,
                                 options.pngAfterFile, out);
        };
    }
    if (options.virtualClock) parties.clock = kiln::ClockMode::Virtual;
    if (options.onEngine) parties.onEngine = options.onEngine;
    if (options.scenePngEvery > 0) {
        parties.onEngine = [&options, &out, then = std::move(parties.onEngine)](kiln::HeadlessHost& host) {
            AddRaceSceneCaptures(host.GetEngine(), options.scenePngEvery, options.sceneFolder, out);
            if (then) then(host);
        };
    }
    if (options.play) parties.playAtFirstScreen = options.play;
    parties.playAnswersDialogs = options.play ? options.playAnswersDialogs : !options.taps.empty();
    if (options.debugWindow)
        parties.playAtFirstScreen = PlayWhileTheDebugWindowIsOpen(std::move(parties.playAtFirstScreen), options.debugWindowSeconds,
                                                                  options.client.framesPerSecond, debugWindow);
    pitlune::SetFeatureRowSettings(ProgramRowSettings());
    pitlune::rows::SetLocalRaceRowSettings(ProgramLocalRaceRowSettings());
    // The embedded backend's race servers: the matchmaking row reaches them, and they take their
    // turn in every frame from the engine's first.
    struct ClearRaceRow {
        ~ClearRaceRow() { pitlune::rows::SetMatchMakingRowSettings({}); }
    } clearRaceRow;
    if (fixture) {
        pitlune::rows::MatchMakingRowSettings race;
        fixture->FillRaceRowSettings(race);
        pitlune::rows::SetMatchMakingRowSettings(std::move(race));
        parties.onEngine = [backend = fixture.get(), store = content.get(), &options, then = std::move(parties.onEngine)](kiln::HeadlessHost& host) {
            kiln::Engine& engine = host.GetEngine();
            kiln::GameObject& object = engine.CreateGameObject("EmbeddedRaceServers");
            engine.DontDestroyOnLoad(&object);
            object.AddComponent<EmbeddedRaceFrame>().Bind(backend);
            // The race weekends' themes download from the content store.
            store->Compose(host);
            if (options.onContent) options.onContent(*store);
            if (then) then(host);
        };
    }
    pitlune::ClientOutcome outcome = pitlune::RunComposedClient(options.client, parties, out, err);
    if (capture->written) out << "png: " << options.pngFile << "\n";
    if (!capture->error.empty()) {
        err << "png: " << capture->error << "\n";
        outcome.exitCode = 1;
    }
    if (options.debugWindow && debugWindow->error.empty()) out << "debug window: " << debugWindow->framesShown << " frames shown\n";
    if (!debugWindow->error.empty()) {
        err << "debug window: " << debugWindow->error << "\n";
        outcome.exitCode = 1;
    }
    if (panelCapture->written) out << "debug capture: " << options.debugCaptureFile << "\n";
    if (!panelCapture->error.empty()) {
        err << "debug capture: " << panelCapture->error << "\n";
        outcome.exitCode = 1;
    }
    if (fixture) fixture->ReleaseHeld();
    return outcome;
}

}  // namespace pitlune::client
