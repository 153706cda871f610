#include "apps/pitlune-client/ClientRun.h"

#include "analytics/AnalyticsServices.h"
#include "app/GameEventCode.h"
#include "app/boot/BootSetup.h"
#include "app/boot/GameBoot.h"
#include "app/boot/HeadlessClientScene.h"
#include "app/content/RestService.h"
#include "app/game/Game.h"
#include "app/game/GameEventCodes.h"
#include "backend/persistence/GameContent.h"
#include "backend/dev_mock/RestApiMock.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/LoginManager.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "backend/rest/RestContentFetcher.h"
#include "backend/sync/SyncManager.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "platform/data/FeatureFlagsManager.h"
#include "platform/data/PlatformDataServices.h"
#include "platform/http/HttpTransport.h"
#include "platform/social/PlatformSocialServices.h"
#include "ui/core/QuarnScreenManager.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <random>
#include <sstream>
#include <unistd.h>

namespace pitlune::client {

namespace {

double CpuSeconds(clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string Seconds(double s) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << s << " s";
    return text.str();
}

// The login manager behind the composition root's row.
class LoginRow final : public kiln::Component, public ILoginManager {
public:
    LoginManager* m_login = nullptr;
    void Awake() override {
        if (m_login == nullptr) return;
        m_handle = m_login->ServerLoginSuccess.Subscribe(
            [this](std::shared_ptr<const LoginResponse> reply) { ServerLoginSuccess.Invoke(std::move(reply)); });
        m_associate = m_login->AssociateSuccess.Subscribe(
            [this](LoginManager::Provider provider) { AssociateSuccess.Invoke(static_cast<int32_t>(provider)); });
    }
    void StartLogin() override {
        if (m_login != nullptr) m_login->StartLogin();
    }

private:
    base::ScopedEventHandle m_handle;
    base::ScopedEventHandle m_associate;
};

// The sync manager behind the row.
class SyncRow final : public ISyncManager {
public:
    explicit SyncRow(std::function<QuarnBackend*()> backend)
        : m_sync(SyncReceivers{}, [backend](const std::string& path) {
              QuarnBackend* b = backend();
              return b != nullptr && b->IsRequestActiveOrQueued(path);
          }) {}
    bool HasSynced() const override { return m_sync.HasSynced(); }
    bool IsReady() const override { return m_sync.IsReady(); }
    void SyncServer() override { m_sync.SyncServer(); }

private:
    SyncManager m_sync;
};

// The content's receivers: the feature flags go to the platform's flag manager; the managers
// of the other parts (cards, race data, series, crates, ...) are not in this build and take nothing.
class ClientContentReceivers final : public IgnoringGameContentReceivers {
public:
    explicit ClientContentReceivers(IFeatureFlagsManager* flags) : m_flags(dynamic_cast<FeatureFlagsManager*>(flags)) {}
    void SetFeatureFlagDatabase(const decltype(R::featureFlagsDatabase)& infos) override {
        if (m_flags == nullptr || !infos) return;
        std::vector<FeatureFlagInfoDTO> flags;
        for (const auto& info : *infos) {
            if (info) flags.push_back(*info);
        }
        m_flags->SetDatabaseFromContentLatest(&flags);
    }

private:
    FeatureFlagsManager* m_flags;
};

// The configurations of a recorded-replies folder; an error text when it cannot be read.
std::string ReadMockFolder(const std::string& folder, std::vector<dev_mock::SerialisableRestApiResponseConfig>& configs) {
    const std::filesystem::path index = std::filesystem::path(folder) / "replies.json";
    std::ifstream file(index);
    if (!file) return "no recorded-replies index " + index.string();
    nlohmann::json entries;
    try {
        entries = nlohmann::json::parse(file);
    } catch (const std::exception& e) {
        return "the recorded-replies index " + index.string() + " is not JSON: " + e.what();
    }
    if (!entries.is_array() || entries.empty()) return "the recorded-replies index " + index.string() + " lists no reply";
    for (const auto& entry : entries) {
        if (!entry.is_object() || !entry.contains("endpoint") || !entry["endpoint"].is_string() ||
            !entry.contains("response") || !entry["response"].is_string()) {
            return "an entry of " + index.string() + " lacks its \"endpoint\" or \"response\" text";
        }
        dev_mock::SerialisableRestApiResponseConfig config;
        config._endpointNameClass = entry["endpoint"].get<std::string>();
        config._responsePathString = entry["response"].get<std::string>();
        config._responseClassName = entry.value("type", std::string());
        config._configName = config._endpointNameClass;
        config._isInfiniteActivations = true;
        const std::filesystem::path reply = config.ResponsePathAbsolute(folder);
        if (!std::filesystem::is_regular_file(reply)) {
            return "the recorded reply for " + config._endpointNameClass + " is missing: " + reply.string();
        }
        configs.push_back(std::move(config));
    }
    return {};
}

struct TempFolder {
    std::filesystem::path path;
    bool remove = false;
    ~TempFolder() {
        std::error_code ignored;
        if (remove) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::string CheckMockFolder(const std::string& folder) {
    std::vector<dev_mock::SerialisableRestApiResponseConfig> configs;
    return ReadMockFolder(folder, configs);
}

ClientOutcome RunClient(const ClientOptions& options, std::ostream& out) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    const double processCpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    ClientOutcome outcome;
    auto say = [&](const std::string& line) {
        if (!options.quiet) out << line << "\n" << std::flush;
    };

    TempFolder folder;
    if (options.dataFolder.empty()) {
        folder.path = std::filesystem::temp_directory_path() / ("pitlune-client-" + std::to_string(::getpid()));
        folder.remove = true;
    } else {
        folder.path = options.dataFolder;
    }
    std::filesystem::create_directories(folder.path / "persistent");

    // The backend.
    std::unique_ptr<EmbeddedBackend> fixture;
    std::string host = options.backend;
    std::string caFile;
    if (options.backend == "fixture") {
        fixture = StartEmbeddedFixture(options.scripts);
        host = fixture->BaseUrl();
        caFile = fixture->CaFile();
        say("backend: fixture at " + host);
    } else {
        say("backend: " + host);
    }

    kiln::EngineConfig config;
    config.application.persistentDataPath = (folder.path / "persistent").string();
    config.prefsFile = folder.path / "engine-prefs.json";
    kiln::HeadlessHost hostEngine(config, kiln::ClockMode::Real);
    kiln::Engine& engine = hostEngine.GetEngine();
    kiln::Engine::SetCurrent(&engine);

    auto transport = std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{caFile});
    RestService::SetTransport(transport);
    auto facade = std::make_unique<QuarnBackend>();
    QuarnBackend* backend = facade.get();

    // The platform services.
    PlatformSocialSettings socialSettings;
    socialSettings.devCmpHost = socialSettings.testCmpHost = socialSettings.prodCmpHost = host;
    PlatformSocialServices social(socialSettings);
    PlatformDataServices data;
    Quarn::Analytics::AnalyticsServices analytics;

    BootSetup& boot = BootSetup::Get();
    boot.settings.stepTimeoutSeconds = options.stepTimeoutSeconds;
    boot.services.social = &social;
    boot.services.data = &data;
    boot.services.analytics = &analytics;
    boot.services.hostType = [] { return QuarnBackendTypes::HostType::Prod; };
    boot.services.randomIndex = [](int32_t count) {
        static std::mt19937 generator{12345};
        return std::uniform_int_distribution<int32_t>(0, count - 1)(generator);
    };
    BootSetup::Install();

    GameSetup& setup = Game::Setup();
    setup.backend = [backend] { return backend; };
    setup.analyticsCollector = analytics.Collector();
    setup.currentLanguage = [] { return LanguageCode::EN; };
    GameRowFactories& f = setup.factories;
    f.RegisterFound<1, QuarnScreenManager>();
    f.RegisterFound<2, LoginRow>();
    f.RegisterFound<5, ContentManager>();
    f.Register<9>([&social](GameBuildContext&) { return social.GetPersonalisedAdsConsentManager(); });
    f.Register<11>([backend](GameBuildContext&) {
        return std::make_shared<SyncRow>([backend] { return backend; });
    });
    f.Register<34>([&data](GameBuildContext&) { return data.RemoteConfig(); });
    f.Register<35>([&data](GameBuildContext&) { return data.FeatureFlags(); });
    f.Register<49>([&data](GameBuildContext&) { return data.ABTests(); });
    f.Register<32>([&data](GameBuildContext&) { return data.Campaigns(); });

    // What the program reports.
    int32_t currentStep = -1;
    double stepStartedAt = 0.0;
    bool stopped = false;
    std::string stopLine;
    base::ScopedEventHandle stepHandle = boot.StepEvent.Subscribe([&](const BootStepEvent& e) {
        currentStep = e.step;
        stepStartedAt = e.seconds;
        if (e.step == 2 && e.phase == BootStepPhase::End) {
            QuarnScreenManager* screens = Game::ScreenManager();
            QuarnScreenBase* bootScreen = screens ? screens->GetScreen(ScreenNames::BootScreen) : nullptr;
            kiln::GameObject* first = bootScreen ? bootScreen->GetGameObject().FindChild("Canvas/FirstBoot") : nullptr;
            if (first != nullptr) say(std::string("boot screen: ") + (first->IsActiveSelf() ? "first-boot look" : "normal look"));
        }
        std::string line = "step " + std::to_string(e.step) + " (" + e.name + ") " + BootStepPhaseName(e.phase) +
                           ": frame " + std::to_string(e.frame) + ", " + Seconds(e.seconds);
        if (!e.reason.empty()) line += " - " + e.reason;
        say(line);
    });
    base::ScopedEventHandle consentHandle = boot.ConsentAnswer.Subscribe(
        [&](const std::string& what, const std::string& answer) { say("consent: " + what + ": " + answer); });
    RouterSubscription failures(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
                                    const auto* list = std::any_cast<std::vector<EventParameter>>(&p);
                                    int32_t status = -1;
                                    std::string message;
                                    if (list != nullptr && list->size() >= 2) {
                                        if (auto* s = std::any_cast<int32_t>(&(*list)[0])) status = *s;
                                        if (auto* m = std::any_cast<std::string>(&(*list)[1])) message = *m;
                                    }
                                    if (stopped) return;
                                    stopped = true;
                                    const int32_t step = currentStep;
                                    // A failure without a reply names the host it had no answer from.
                                    if (status == 0 && message.find(host) == std::string::npos) {
                                        message += (message.empty() ? "" : " - ") + std::string("no response from ") + host;
                                    }
                                    stopLine = "boot stopped at step " + std::to_string(step) + " (" +
                                               GameBoot::StepName(step) + "): " + message + " (status " +
                                               std::to_string(status) + ")";
                                }),
                                std::vector<EventValue>{GameEventCode::Network_RequestFailed});

    // Each request the client finished, from the client's side (so a running backend's show too):
    // "request: METHOD path: status S".
    int clientRequests = 0;
    std::function<void(std::string, std::string, int32_t)> onRequest = [&](const std::string& method,
                                                                            const std::string& url, int32_t status) {
        ++clientRequests;
        const std::string path = url.rfind(host, 0) == 0 ? url.substr(host.size()) : url;
        say("request: " + method + " " + path + ": status " + std::to_string(status));
    };
    base::ScopedEventHandle requestHandle;
    base::ScopedEventHandle mockClientRequests;  // under --mock: the client behind the mock's decorator
    std::shared_ptr<dev_mock::RestApiMock> mock;
    if (!options.mockFolder.empty()) {
        std::vector<dev_mock::SerialisableRestApiResponseConfig> configs;
        const std::string error = ReadMockFolder(options.mockFolder, configs);
        if (!error.empty()) {
            outcome.exitCode = 2;
            outcome.message = "--mock: " + error;
            out << outcome.message << "\n";
            kiln::Engine::SetCurrent(nullptr);
            return outcome;
        }
        auto context = std::make_shared<dev_mock::SerialisableRestApiContext>();
        context->_mockResponseConfigs = configs;
        auto log = [&say](const std::string& line) { say("mock: " + line); };
        mock = std::make_shared<dev_mock::RestApiMock>(
            std::make_shared<dev_mock::RestApiResponseRepository>(context, options.mockFolder, log), log);
        for (const auto& config : configs) say("mock: answers " + config.EndpointPath() + " from " + config.ResponsePathRelative());
    } else {
        requestHandle = backend->RequestFinished.Subscribe(onRequest);
    }

    // The scene: the game object with the login manager, then the game.
    LoginManager* login = nullptr;
    HeadlessClientScene::Build(engine, [&](kiln::GameObject& root) {
        kiln::GameObject& object = engine.CreateGameObject("Login", &root);
        login = &object.AddComponent<LoginManager>();
        LoginManager::Settings settings;
        settings.prodHost = host;
        LoginManager::Services services;
        services.backend = [backend] { return backend; };
        services.restSettings.transport = transport;
        services.restSettings.timeoutSeconds = static_cast<float>(std::min(31.0, options.stepTimeoutSeconds));
        services.restSettings.hostPrefixes[static_cast<size_t>(QuarnBackendTypes::HostType::Prod)] = host;
        services.restSettings.globalHash = []() -> std::optional<std::string> { return ContentCacheManager::GlobalHash(); };
        services.restSettings.languageCode = [language = options.language] { return language; };
        if (mock) {
            // The mock answers its recorded paths; everything else (the token sequence, the
            // login) goes to the backend.
            services.makeBackend = [mock, restSettings = services.restSettings, &mockClientRequests,
                                    onRequest](QuarnBackendTypes::HostType type, const std::string& url) {
                auto client = std::make_shared<QuarnBackend_RESTAPI>(
                    type, url, std::vector<std::shared_ptr<IOfflineRequestCache>>{}, restSettings);
                mockClientRequests = client->Events().RequestFinished.Subscribe(onRequest);
                return std::make_shared<dev_mock::RestApiDecorator>(mock, client);
            };
        }
        services.platformInitializedEvent = EventValue(BootCodes::BOOT_PlatformInitialized);
        services.debugPanelInitializedEvent = EventValue(BootCodes::BOOT_DebugPanelInitialized);
        login->Configure(settings, services);
        object.AddComponent<LoginRow>().m_login = login;
    });
    if (ContentManager* content = Game::ContentManager()) {
        content->SetFetcher(std::make_shared<RestContentFetcher>(*backend));
        content->SetReceivers(std::make_shared<ClientContentReceivers>(Game::FeatureFlagsManager()));
    }

    bool termsAnswered = false;
    double firstScreenAt = -1.0;
    int64_t frame = 0;
    while (true) {
        hostEngine.RunFrames(1, options.framesPerSecond);
        ++frame;
        // The count: what the fixture received (the consent region fetch, sent by its own service
        // and not listed above, included), or what the client finished against a running backend.
        outcome.requests = fixture ? static_cast<int>(fixture->RequestLines().size()) : clientRequests;
        const double now = engine.GetTime().GetRealtimeSinceStartupAsDouble();
        QuarnScreenManager* screens = Game::ScreenManager();
        // The player: the terms.
        if (!termsAnswered && screens != nullptr && screens->IsPopupOpen(PopupNames::TermsAndConditionsPopup)) {
            termsAnswered = true;
            if (options.acceptTerms) {
                if (Save* save = SaveManager::Current()) {
                    save->m_termsAndConditionsAcceptedForVersion = Save::k_currentTermsVersion;
                    SaveManager::Save();
                }
                QuarnScreenManager::ClosePopup(PopupNames::TermsAndConditionsPopup);
                say("player: terms accepted");
            } else {
                say("player: terms not answered");
            }
        }
        if (stopped) {
            outcome.exitCode = 1;
            outcome.message = stopLine;
            break;
        }
        if (GameBoot* gameBoot = GameBoot::Current(); gameBoot != nullptr && gameBoot->StoppedAtStep() >= 0) {
            outcome.exitCode = 1;
            outcome.message = "boot stopped at step " + std::to_string(gameBoot->StoppedAtStep()) + " (" +
                              GameBoot::StepName(gameBoot->StoppedAtStep()) + ")";
            break;
        }
        // The program bounds every step, the player's waits included.
        if (currentStep >= 0 && now - stepStartedAt > options.stepTimeoutSeconds + 1.0) {
            outcome.exitCode = 1;
            outcome.message = "boot stopped at step " + std::to_string(currentStep) + " (" +
                              GameBoot::StepName(currentStep) + "): no progress within " +
                              Seconds(options.stepTimeoutSeconds) + " (status 0)";
            break;
        }
        if (Game::IsLoaded && screens != nullptr && screens->CurrentScreen() != nullptr &&
            screens->CurrentScreen()->ScreenName() != ScreenNames::BootScreen) {
            if (firstScreenAt < 0.0) firstScreenAt = now;
            GameBoot* gameBoot = GameBoot::Current();
            if (gameBoot != nullptr && gameBoot->SequenceFinished()) {
                outcome.exitCode = 0;
                outcome.message = "first screen: " + std::string(UIEnumName(screens->CurrentScreen()->ScreenName()));
                break;
            }
        }
    }
    outcome.frames = frame;
    outcome.cpuSeconds = CpuSeconds() - cpuStart;
    outcome.processCpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart;
    outcome.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (QuarnScreenManager* screens = Game::ScreenManager()) outcome.screenStack = HeadlessClientScene::ScreenStack(*screens);
    std::string stack;
    for (const std::string& name : outcome.screenStack) stack += (stack.empty() ? "" : " > ") + name;
    say("screens: " + (stack.empty() ? std::string("(none)") : stack));
    out << outcome.message << "\n";

    // The engine's preferences outlive the run (the boot screen's look reads them at the next start).
    engine.GetPrefs().Save();
    // Down in order: the game, the backend, the engine.
    if (Game* game = Game::Instance()) kiln::DestroyImmediate(&game->GetGameObject());
    if (fixture) fixture->ReleaseHeld();
    facade.reset();
    kiln::Engine::SetCurrent(nullptr);
    return outcome;
}

}  // namespace pitlune::client
