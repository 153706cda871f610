// The client's one composition (see ClientComposition.h): what the program and its end-to-end
// tests both run.

#include "boot/ClientComposition.h"

#include "analytics/AnalyticsCollector.h"
#include "analytics/IQuarnAnalytics.h"
#include "app/GameEventCode.h"
#include "app/compose/BootSetup.h"
#include "base/JsonWire.h"
#include "boot/GameBoot.h"
#include "boot/HeadlessClientScene.h"
#include "boot/WiringReport.h"
#include "app/content/AddressableAssetHandlingUtilities.h"
#include "app/content/AddressablesManager.h"
#include "app/content/RestService.h"
#include "app/core/QZLogger.h"
#include "app/core/DeviceIdentity.h"
#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "app/game/GameEventCodes.h"
#include "backend/dev_mock/RestApiMock.h"
#include "backend/persistence/ContentCache.h"
#include "backend/persistence/GameContent.h"
#include "backend/persistence/Prefs.h"
#include "backend/persistence/QuarnSaveManager.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/LoginManager.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "backend/rest/RestContentFetcher.h"
#include "backend/sync/SyncManager.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Text.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "foundation/localisation/LocalisationServices.h"
#include "foundation/localisation/LocalisedString.h"
#include "foundation/localisation/SheetLocalisationStore.h"
#include "foundation/logging/LogHandler_DotNet.h"
#include "foundation/logging/LogHandler_Kiln.h"
#include "foundation/logging/LogHandler_LogEntries.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/http/HttpTransport.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/UIYesNoPopup.h"
#include "ui/widgets/WidgetServices.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <thread>
#include <utility>
#include <vector>

namespace pitlune {

namespace {

// The game's log on the program's output: the engine log handler of the logging hub (warnings,
// errors and exceptions still go to the engine log) that also keeps every record, plain ones
// included (all but the REST client's plain traces), as "log: [Section] message". Records come
// from any thread; the run's frame loop takes them on the main thread and prints them between
// its own lines.
class ProgramLogHandler final : public LogHandler_Kiln {
public:
    void Log(LogSection section, std::string_view logMessage, LogContext) override {
        // The REST client's plain traces (each request's headers, each reply's body) stay out:
        // the program prints its own line per request, and a reply's body is the player's data.
        if (section && *section == QuarnBackend_RESTAPI::kSection) return;
        Keep("", section, logMessage);
    }
    void LogWarning(LogSection section, std::string_view logMessage, LogContext context) override {
        LogHandler_Kiln::LogWarning(section, logMessage, context);
        Keep("warning: ", section, logMessage);
    }
    void LogError(LogSection section, std::string_view logMessage, LogContext context) override {
        LogHandler_Kiln::LogError(section, logMessage, context);
        Keep("error: ", section, logMessage);
    }
    void LogException(const LoggedException& e) override {
        LogHandler_Kiln::LogException(e);
        Keep("exception: ", std::nullopt, e.typeName + ": " + e.message);
    }
    void LogException(std::string_view logSection, const LoggedException& e) override {
        LogHandler_Kiln::LogException(logSection, e);
        Keep("exception: ", logSection, e.typeName + ": " + e.message);
    }

    std::vector<std::string> Take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_lines, {});
    }

private:
    void Keep(std::string_view level, LogSection section, std::string_view logMessage) {
        std::string line = "log: ";
        line.append(level);
        if (section && !section->empty()) line.append("[").append(*section).append("] ");
        line.append(logMessage);
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }

    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// For one run: the hub makes its engine log handler as the program's; the other handlers are
// the hub's usual ones over the run's remote log settings. At the end the hub's own engine log
// handler is back.
class ProgramLog {
public:
    explicit ProgramLog(const RemoteLogSettings& remoteLog) {
        QZLogUtil& hub = QZLogUtil::Get();
        hub.SetHandlerFactory([handler = m_handler, remoteLog](LoggerType type) -> std::shared_ptr<LogHandler> {
            switch (type) {
                case LoggerType::KilnLogs: return handler;
                case LoggerType::DotNetLogs: return std::make_shared<LogHandler_DotNet>();
                case LoggerType::LogEntries: return std::make_shared<LogHandler_LogEntries>(remoteLog, LogHandler_LogEntries::UtcClock{});
                case LoggerType::VerboseLogEntries:
                    return std::make_shared<LogHandler_VerboseLogEntries>(remoteLog, LogHandler_LogEntries::UtcClock{});
                case LoggerType::None: break;
            }
            return nullptr;
        });
        hub.DisableLogger(LoggerType::KilnLogs);
        hub.EnableLogger(LoggerType::KilnLogs);
    }
    ~ProgramLog() {
        QZLogUtil& hub = QZLogUtil::Get();
        hub.SetHandlerFactory({});
        hub.DisableLogger(LoggerType::KilnLogs);
        hub.EnableLogger(LoggerType::KilnLogs);
    }
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    std::vector<std::string> Take() { return m_handler->Take(); }

private:
    std::shared_ptr<ProgramLogHandler> m_handler = std::make_shared<ProgramLogHandler>();
};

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
    void Awake() override { Attach(m_login); }
    // Forwards the manager's events from now on. The row is added before its manager is known
    // (Awake runs inside AddComponent), so the composition attaches it once it has the manager.
    void Attach(LoginManager* login) {
        m_login = login;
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
    SyncRow(std::function<QuarnBackend*()> backend, std::function<void(SyncReceivers&)> connect)
        : m_sync(SyncReceivers{}, [backend](const std::string& path) {
              QuarnBackend* b = backend();
              return b != nullptr && b->IsRequestActiveOrQueued(path);
          }),
          m_connect(std::move(connect)) {}
    bool HasSynced() const override { return m_sync.HasSynced(); }
    bool IsReady() const override { return m_sync.IsReady(); }
    // The receivers are the rows of the game that runs now (a restart remakes them).
    void SyncServer() override {
        if (m_connect) m_connect(m_sync.Receivers());
        m_sync.SyncServer();
    }
    const SyncReceivers& Receivers() { return m_sync.Receivers(); }

private:
    SyncManager m_sync;
    std::function<void(SyncReceivers&)> m_connect;
};

// The content's receivers: the feature flags go to the platform's flag database; the managers
// of the other parts (cards, race data, series, crates, ...) are not in this build and take nothing.
class ClientContentReceivers final : public IgnoringGameContentReceivers {
public:
    explicit ClientContentReceivers(std::function<void(const std::vector<FeatureFlagInfoDTO>*)> flags)
        : m_flags(std::move(flags)) {}
    void SetFeatureFlagDatabase(const decltype(R::featureFlagsDatabase)& infos) override {
        if (!m_flags) return;
        // A content without a list keeps the flags the manager has, and still makes it ready:
        // the providers' waiting deliveries apply from then on.
        if (!infos) {
            m_flags(nullptr);
            return;
        }
        std::vector<FeatureFlagInfoDTO> flags;
        for (const auto& info : *infos) {
            if (info) flags.push_back(*info);
        }
        m_flags(&flags);
    }

private:
    std::function<void(const std::vector<FeatureFlagInfoDTO>*)> m_flags;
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
        // A type named must be a reply type of this build (an unnamed one is read as the
        // request's own reply type).
        std::string invalid;
        if (!config._responseClassName.empty() && !config.IsValid([&invalid](const std::string& line) { invalid = line; })) {
            return "the recorded reply for " + config._endpointNameClass + " names no reply type of this build: " + invalid;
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

std::optional<std::string> FirstLineOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line.empty() ? std::nullopt : std::optional<std::string>(line);
}

// The remote log settings of the settings file; the token from the environment or the data
// folder. Off (empty host) when either is missing.
RemoteLogSettings RemoteLogFrom(const std::optional<ClientSettingsFile>& file, const std::filesystem::path& dataFolder) {
    RemoteLogSettings settings;
    if (!file || file->remoteLogHost.empty()) return settings;
    std::string token;
    if (const char* fromEnvironment = std::getenv("PITLUNE_REMOTE_LOG_TOKEN"); fromEnvironment != nullptr) {
        token = fromEnvironment;
    } else {
        const std::filesystem::path tokenFile =
            dataFolder / (file->remoteLogTokenFile.empty() ? std::string("remote-log-token") : file->remoteLogTokenFile);
        token = FirstLineOf(tokenFile).value_or(std::string());
    }
    if (token.empty()) return settings;
    settings.host = file->remoteLogHost;
    settings.port = file->remoteLogPort;
    settings.token = std::move(token);
    return settings;
}

bool IsLoopbackUrl(const std::string& url) {
    static const std::regex loopback(R"(^[a-z]+://(127\.[0-9.]+|localhost|\[::1\])(:[0-9]+)?/)");
    return std::regex_search(url, loopback);
}

ConnectionType ConnectionOf(const std::optional<core::ActiveNetwork>& network) {
    if (!network || !network->connected) return ConnectionType::None;
    return network->type == 0 ? ConnectionType::Mobile : ConnectionType::Wifi;
}

// A text that reads as a localisation key rather than as words: capitals, digits and
// underscores with at least one underscore ("GENERAL_BUTTON_OK").
bool LooksLikeKey(const std::string& text) {
    static const std::regex key("^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$");
    return std::regex_match(text, key);
}

// The texts the wiring check samples: every label below the current screen, and the texts of
// a yes/no popup opened from keyed settings with default buttons, and the countdown's units.
std::vector<std::pair<std::string, std::string>> SampleTexts(kiln::Engine& engine) {
    std::vector<std::pair<std::string, std::string>> texts;
    if (QuarnScreenManager* screens = Game::ScreenManager()) {
        if (QuarnScreenBase* screen = screens->CurrentScreen()) {
            for (kiln::Text* label : screen->GetGameObject().GetComponentsInChildren<kiln::Text>()) {
                texts.emplace_back("screen " + label->GetGameObject().GetName(), label->GetText());
            }
        }
    }
    std::optional<UIYesNoPopup::YesNoConfig> shown;
    RouterSubscription opened(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
                                  const auto* list = std::any_cast<EventParameterArray>(&p);
                                  if (list == nullptr || list->size() < 2) return;
                                  if (const auto* config = std::any_cast<UIYesNoPopup::YesNoConfig>(&(*list)[1])) shown = *config;
                              }),
                              std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
    auto settings = std::make_shared<UIPopupSettings>();
    settings->Title = LocalisedString(LocalisationKeys::GENERAL_OK);
    settings->Content = LocalisedString(LocalisationKeys::GENERAL_CANCEL);
    settings->ShowYesButton = true;
    settings->ShowNoButton = true;
    UIYesNoPopup::Show(settings, nullptr, nullptr, nullptr);
    if (shown) {
        texts.emplace_back("yes/no title", shown->Title);
        texts.emplace_back("yes/no body", shown->Text);
        texts.emplace_back("yes/no yes", shown->YesButton.Text);
        texts.emplace_back("yes/no no", shown->NoButton.Text);
    }
    UIYesNoPopup::Hide();
    for (const char* unit : {"GENERAL_TIME_DAY", "GENERAL_TIME_HOUR", "GENERAL_TIME_MINUTE", "GENERAL_TIME_SECOND"}) {
        texts.emplace_back(std::string("countdown ") + unit, QuarnText::Localise(std::string_view(unit)));
    }
    (void)engine;
    return texts;
}

}  // namespace

std::optional<ClientSettingsFile> ClientSettingsFile::Read(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the settings file " + path;
        return std::nullopt;
    }
    ClientSettingsFile settings;
    try {
        const nlohmann::json root = nlohmann::json::parse(in);
        if (!root.is_object()) throw std::runtime_error("not a JSON object");
        if (root.contains("remoteLog")) {
            const nlohmann::json& log = root.at("remoteLog");
            if (!log.is_object()) throw std::runtime_error("\"remoteLog\" is not an object");
            settings.remoteLogHost = log.value("host", std::string());
            const int port = log.value("port", 10000);
            if (port < 1 || port > 65535) throw std::runtime_error("\"remoteLog\".\"port\" is not a port");
            settings.remoteLogPort = static_cast<uint16_t>(port);
            settings.remoteLogTokenFile = log.value("tokenFile", std::string());
            if (log.contains("token")) throw std::runtime_error("\"remoteLog\" holds a token: give it in the environment or a file");
        }
    } catch (const std::exception& e) {
        error = "the settings file " + path + " does not read: " + e.what();
        return std::nullopt;
    }
    return settings;
}

std::string CheckMockFolder(const std::string& folder) {
    std::vector<dev_mock::SerialisableRestApiResponseConfig> configs;
    return ReadMockFolder(folder, configs);
}

namespace {

// One run of the composition, in its stages (RunComposedClient below runs them in order). The
// members are the run's state in the order the stages make it; they go in the reverse order.
class ComposedRun {
public:
    ComposedRun(const ClientOptions& options, const ClientParties& parties, std::ostream& out, std::ostream& err)
        : options(options), parties(parties), out(out), err(err), host(parties.backendUrl) {}

    ClientOutcome Run();

private:
    // The stages. A stage that refuses the run (a bad file) returns false with the outcome set.
    bool ReadRunFiles();
    void StartEngineAndDevice();
    void StartLog();
    bool StartLocalisation();
    void ClearLastRun();
    void StartBackendAndBoot();
    void ComposeGameRows();
    void WatchBoot();
    void WatchRequests();
    void BuildScene();
    void RunFrameLoop();
    void PlayAfterFirstScreen();
    void Report();
    void TearDown();

    // Helpers of the stages.
    void Say(const std::string& line) {
        if (!options.quiet) out << line << "\n" << std::flush;
    }
    void SayLog() {
        if (programLog)
            for (const std::string& line : programLog->Take()) Say(line);
    }
    bool Refuse(const std::string& message) {
        outcome.exitCode = 2;
        outcome.message = message;
        out << message << "\n";
        err << message << "\n";
        return false;
    }
    void ApplyReachability(const std::optional<core::ActiveNetwork>& network);
    void AddLogin(kiln::GameObject& root);
    void ConnectContent();
    void PaceFrame();
    // One frame of the boot's loop: true when the run's outcome is known.
    bool BootFrameDecides();
    void DumpWiring();

    const ClientOptions& options;
    const ClientParties& parties;
    std::ostream& out;
    std::ostream& err;
    const std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    const double processCpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    ClientOutcome outcome;

    TempFolder folder;
    std::filesystem::path persistent;
    std::optional<ClientSettingsFile> settingsFile;
    std::vector<dev_mock::SerialisableRestApiResponseConfig> mockConfigs;
    const std::string host;

    // The engine and the device.
    std::optional<kiln::HeadlessHost> hostEngine;
    kiln::Engine* engine = nullptr;
    std::shared_ptr<core::DevicePlatform> device;
    core::StableDeviceId deviceId;
    float osVersion = 0.0f;
    std::shared_ptr<core::ConnectivityWatch> connectivity;
    base::ScopedEventHandle connectivityHandle;
    std::optional<ProgramLog> programLog;
    std::shared_ptr<SheetLocalisationStore> texts;

    // The backend and the boot.
    std::shared_ptr<platform::HttpTransport> transport;
    std::unique_ptr<QuarnBackend> facade;
    QuarnBackend* backend = nullptr;

    // What the program reports.
    int32_t currentStep = -1;
    double stepStartedAt = 0.0;
    bool stopped = false;
    std::string stopLine;
    std::string lastConsent = "the consent region check";
    double consentSince = 0.0;
    base::ScopedEventHandle stepHandle;
    base::ScopedEventHandle consentHandle;
    std::optional<RouterSubscription> failures;
    int clientRequests = 0;
    std::function<void(const std::string&, const std::string&, int32_t)> onRequest;
    base::ScopedEventHandle requestHandle;
    base::ScopedEventHandle mockClientRequests;  // with a mock: the client behind the mock's decorator
    std::shared_ptr<dev_mock::RestApiMock> mock;

    // The scene and the frames.
    LoginManager* login = nullptr;
    base::ScopedEventHandle sceneHandle;
    std::unique_ptr<ClientTools> tools;
    bool paceTransfers = false;
    std::chrono::duration<double> leastFrame{0.0};
    std::chrono::steady_clock::time_point frameStart;
    bool termsAnswered = false;
    int64_t frame = 0;
};

// Runs the stages in order: the run's files, the engine with the device and the log, the
// localisation, the backend with the boot, the game's rows, the boot's watchers, the scene, the
// frame loop to the first screen, the caller's play after it, the report, and the way down.
ClientOutcome ComposedRun::Run() {
    if (!ReadRunFiles()) return outcome;
    StartEngineAndDevice();
    StartLog();
    if (!StartLocalisation()) return outcome;
    ClearLastRun();
    StartBackendAndBoot();
    ComposeGameRows();
    WatchBoot();
    WatchRequests();
    BuildScene();
    RunFrameLoop();
    PlayAfterFirstScreen();
    Report();
    TearDown();
    return outcome;
}

// The data folder (a temporary one unless given), the settings file and the mock's replies.
bool ComposedRun::ReadRunFiles() {
    if (options.dataFolder.empty()) {
        folder.path = std::filesystem::temp_directory_path() / ("pitlune-client-" + std::to_string(::getpid()));
        folder.remove = true;
    } else {
        folder.path = options.dataFolder;
    }
    std::filesystem::create_directories(folder.path / "persistent");
    persistent = folder.path / "persistent";

    if (!options.settingsFile.empty()) {
        std::string error;
        settingsFile = ClientSettingsFile::Read(options.settingsFile, error);
        if (!settingsFile) return Refuse("--settings: " + error);
    }
    if (!options.mockFolder.empty()) {
        const std::string error = ReadMockFolder(options.mockFolder, mockConfigs);
        if (!error.empty()) return Refuse("--mock: " + error);
    }
    return true;
}

void ComposedRun::ApplyReachability(const std::optional<core::ActiveNetwork>& network) {
    const ConnectionType type = ConnectionOf(network);
    engine->GetApplication().SetInternetReachability(
        type == ConnectionType::None     ? kiln::NetworkReachability::NotReachable
        : type == ConnectionType::Mobile ? kiln::NetworkReachability::ReachableViaCarrierDataNetwork
                                         : kiln::NetworkReachability::ReachableViaLocalAreaNetwork);
}

// The engine, then the device: its platform layer, its stable identifier (made once, kept in
// the data folder), its versions and its connectivity, which the engine's reachability follows.
void ComposedRun::StartEngineAndDevice() {
    kiln::EngineConfig config;
    config.application.persistentDataPath = persistent.string();
    config.prefsFile = folder.path / "engine-prefs.json";
    hostEngine.emplace(config, parties.clock);
    engine = &hostEngine->GetEngine();
    kiln::Engine::SetCurrent(engine);
    if (parties.onEngine) parties.onEngine(*hostEngine);

    device = parties.device ? parties.device
                            : std::make_shared<core::LinuxDevicePlatform>(std::vector<std::string>{}, persistent.string());
    QuarnCore::SetDevicePlatform(device);
    deviceId = core::LoadOrCreateDeviceId(persistent / QuarnCore::k_sDeviceIdFile, QuarnCore::VendorIdentifier());
    outcome.deviceId = deviceId.id;
    const core::DeviceFacts facts = device->Facts();
    osVersion = core::ParseOSVersion(facts.operatingSystem);
    const bool loopbackBackend = IsLoopbackUrl(host);
    connectivity = std::make_shared<core::ConnectivityWatch>([device = device, loopbackBackend] {
        std::optional<core::ActiveNetwork> network = device->GetActiveNetwork();
        // A backend on this machine is reachable without any other interface.
        if ((!network || !network->connected) && loopbackBackend) network = core::ActiveNetwork{true, 9, 0};
        return network;
    });
    connectivity->Poll(0.0);
    ApplyReachability(connectivity->Current());
    connectivityHandle = connectivity->Changed.Subscribe([this](const std::optional<core::ActiveNetwork>& network) {
        ApplyReachability(network);
        const bool online = network && network->connected;
        Say(std::string("device: connectivity ") + (online ? "up" : "down"));
        QZLogUtil::Log("Device", std::string("Connectivity changed: ") + (online ? "online" : "offline"));
    });
    PrefsSettings prefs = Prefs::DefaultSettings();
    prefs.folder = persistent;
    prefs.deviceIdentifier = deviceId.id;
    Prefs::SetDefaultSettings(prefs);
    QuarnSaveManagerBase::SetVendorIdentifier(deviceId.id);
    Say("device: id " + deviceId.id + (deviceId.created ? " (new)" : "") + ", OS " + facts.operatingSystem + ", app " +
        engine->GetApplication().GetVersion());
}

// The remote log service, from the settings file; the game's log lines join the program's own
// (none with --quiet).
void ComposedRun::StartLog() {
    const RemoteLogSettings remoteLog = RemoteLogFrom(settingsFile, folder.path);
    QZLogUtil::Get().SetRemoteLogSettings(remoteLog);
    if (!options.quiet) programLog.emplace(remoteLog);
    Say(remoteLog.host.empty() ? std::string("remote log: off")
                               : "remote log: " + remoteLog.host + ":" + std::to_string(remoteLog.port));
}

// The game's localisation: the translation tables in the sheet store, installed once for the
// designers' texts, the localisation helpers and (at boot step 1) the text widgets.
bool ComposedRun::StartLocalisation() {
    LocalizationSettings localisationSettings;
    localisationSettings.sheetTitles = {"Localisation"};
    localisationSettings.useSystemLanguagePerDefault = false;
    std::string language = options.language;
    for (char& c : language) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    localisationSettings.defaultLangCode = language;
    localisationSettings.m_availableLanguages = {language};
    texts = std::make_shared<SheetLocalisationStore>(localisationSettings);
    if (!options.textsFolder.empty()) {
        try {
            texts->LoadTables(options.textsFolder);
        } catch (const std::exception& e) {
            kiln::Engine::SetCurrent(nullptr);
            return Refuse(std::string("--texts: ") + e.what());
        }
    }
    texts->Start({});
    LocalisedString::SetLocalisationSystem([texts = texts](std::string_view key) { return texts->Localise(key); },
                                           [texts = texts](std::string_view key) { return texts->HasKey(key); });
    LocalisationServices localisation;
    localisation.localise = [](LocalisationKeys key) { return Game::Localise(key); };
    localisation.localiseText = [](std::string_view key) { return Game::Localise(key); };
    localisation.sheetHasKey = [texts = texts](std::string_view key) { return texts->HasKey(key); };
    localisation.sheetText = [texts = texts](std::string_view key) { return texts->Localise(key); };
    localisation.localisedAsset = [texts = texts](std::string_view name) { return texts->GetAsset(name); };
    localisation.prefersCelsius = [] { return true; };
    LocalisationServices::Install(localisation);
    return true;
}

// A composition starts from nothing a run before it left in this process: the setup of the
// composition root and the boot (whose platform objects are gone) and the persistent boot
// events (a game would take the last run's milestones as its own); a game counts as loaded
// only once this run's boot ends (the race weekends' boot pace reads it).
void ComposedRun::ClearLastRun() {
    Game::IsLoaded = false;
    // The race of a run that quit mid-race: left in place it would hold back every request of
    // this run (the game sends none while a race is live), the login first.
    Game::SetRace(nullptr);
    Game::Setup() = GameSetup{};
    BootSetup::Get().settings = BootSettings{};
    BootSetup::Get().designers = BootDesignerValues{};
    BootSetup::Get().services = BootServices{};
    EventRouter::Global().ClearPersistentValues();
}

// The transport, the backend facade and the boot's services.
void ComposedRun::StartBackendAndBoot() {
    // On the real clock the game's requests (the REST client, the consent check, the rest
    // services) connect, shake hands, decrypt and inflate on the transport's own thread; a frame
    // only takes the finished replies, so the main thread never does the TLS work. On a virtual
    // clock the frames step the transfers themselves: frames there run as fast as they can, and
    // a transfer moved on between frames by another thread would finish after a number of
    // frames that depends on the machine's speed, where each step's limit is counted in frames.
    platform::HttpTransportSettings transportSettings{parties.caFile};
    transportSettings.receiveOnWorker = parties.clock == kiln::ClockMode::Real;
    transport = std::make_shared<platform::HttpTransport>(transportSettings);
    RestService::SetTransport(transport);
    facade = std::make_unique<QuarnBackend>();
    backend = facade.get();

    BootSetup& boot = BootSetup::Get();
    boot.settings.stepTimeoutSeconds = options.stepTimeoutSeconds;
    boot.services.social = parties.social;
    boot.services.data = parties.data;
    boot.services.analytics = parties.analytics;
    boot.services.hostType = [] { return QuarnBackendTypes::HostType::Prod; };
    boot.services.randomIndex = [](int32_t count) {
        static std::mt19937 generator{12345};
        return std::uniform_int_distribution<int32_t>(0, count - 1)(generator);
    };
    BootSetup::Install();
}

// The composition root's setup and its own rows, then the features' rows (the parties').
void ComposedRun::ComposeGameRows() {
    GameSetup& setup = Game::Setup();
    if (parties.setDesigners) parties.setDesigners(setup.designers);
    setup.backend = [backend = backend] { return backend; };
    if (parties.analytics != nullptr) setup.analyticsCollector = parties.analytics->Collector();
    setup.currentLanguage = [texts = texts] { return texts->CurrentLanguage(); };
    if (parties.deviceClock) setup.utcNow = parties.deviceClock;
    if (!options.deviceCulture.empty()) setup.deviceCulture = [culture = options.deviceCulture] { return culture; };
    GameRowFactories& f = setup.factories;
    f.RegisterFound<1, QuarnScreenManager>();
    f.RegisterFound<2, LoginRow>();
    f.RegisterFound<5, ContentManager>();
    // Row 53, the game's asset cache, over the content system the program set up: the race
    // weekends' theme assets are loaded into it once their bundles are on the device, and their
    // popups take them from it. A build without a content system leaves the row empty (the
    // themes' assets are then not kept, and the event plays without them).
    f.Register<53>([](GameBuildContext&) -> std::shared_ptr<AddressablesManager> {
        auto* system = AddressableAssetHandlingUtilities::GetContext().system;
        if (system == nullptr) {
            QZLogUtil::Log("FeatureRows", "No content system: the asset cache (row 53) is not made.");
            return nullptr;
        }
        static QZLogger logger{"AddressablesManager"};
        return std::make_shared<AddressablesManager>(*system, logger);
    });
    f.Register<11>([backend = backend, connect = parties.connectSync](GameBuildContext&) {
        return std::make_shared<SyncRow>([backend] { return backend; }, connect);
    });
    if (IPlatformSocialServices* social = parties.social) {
        f.Register<9>([social](GameBuildContext&) { return social->GetPersonalisedAdsConsentManager(); });
    }
    if (IPlatformDataServices* data = parties.data) {
        f.Register<34>([data](GameBuildContext&) { return data->RemoteConfig(); });
        f.Register<35>([data, analytics = parties.analytics](GameBuildContext&) {
            auto flags = data->FeatureFlags();
            // Each reported flag change reaches analytics as "Featureflags.Fetched".
            if (flags && analytics != nullptr) {
                flags->SetFlagChangedReporter([analytics](const std::string& name, bool value, const std::string& test,
                                                          FeatureFlagsProviderName provider) {
                    if (const auto collector = analytics->Collector())
                        collector->LogFeatureFlagChanged(name, value, test, std::string(base::WireEnumName(provider)));
                });
            }
            return flags;
        });
        f.Register<49>([data](GameBuildContext&) { return data->ABTests(); });
        f.Register<32>([data](GameBuildContext&) { return data->Campaigns(); });
    }
    if (parties.registerRows) parties.registerRows(f);
}

// What the program reports of the boot: each step, the consent answers, and the first request
// failure, which stops the boot.
void ComposedRun::WatchBoot() {
    BootSetup& boot = BootSetup::Get();
    stepHandle = boot.StepEvent.Subscribe([this](const BootStepEvent& e) {
        currentStep = e.step;
        stepStartedAt = e.seconds;
        if (e.step == 2 && e.phase == BootStepPhase::End) {
            QuarnScreenManager* screens = Game::ScreenManager();
            QuarnScreenBase* bootScreen = screens ? screens->GetScreen(ScreenNames::BootScreen) : nullptr;
            kiln::GameObject* first = bootScreen ? bootScreen->GetGameObject().FindChild("Canvas/FirstBoot") : nullptr;
            if (first != nullptr) Say(std::string("boot screen: ") + (first->IsActiveSelf() ? "first-boot look" : "normal look"));
        }
        std::string line = "step " + std::to_string(e.step) + " (" + e.name + ") " + BootStepPhaseName(e.phase) +
                           ": frame " + std::to_string(e.frame) + ", " + Seconds(e.seconds);
        if (!e.reason.empty()) line += " - " + e.reason;
        Say(line);
    });
    consentHandle = boot.ConsentAnswer.Subscribe([this](const std::string& what, const std::string& answer) {
        Say("consent: " + what + ": " + answer);
        consentSince = engine->GetTime().GetRealtimeSinceStartupAsDouble();
        if (what == "endpoint") lastConsent = "the consent region check (age gate required)";
        if (what == "age gate required") lastConsent = "the consent region check (consent platform required)";
        if (what == "consent platform required") lastConsent = "the consent flow";
    });
    failures.emplace(EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& p) {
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

}

// Each request the client finished, from the client's side: "request: METHOD path: status S";
// with a mock folder, the mock that answers its recorded paths.
void ComposedRun::WatchRequests() {
    onRequest = [this](const std::string& method, const std::string& url, int32_t status) {
        ++clientRequests;
        if (options.quiet) return;  // the line is for the run's output only
        const std::string path = url.rfind(host, 0) == 0 ? url.substr(host.size()) : url;
        Say("request: " + method + " " + path + ": status " + std::to_string(status));
    };
    if (!mockConfigs.empty()) {
        auto context = std::make_shared<dev_mock::SerialisableRestApiContext>();
        context->_mockResponseConfigs = mockConfigs;
        auto log = [this](const std::string& line) { Say("mock: " + line); };
        mock = std::make_shared<dev_mock::RestApiMock>(
            std::make_shared<dev_mock::RestApiResponseRepository>(context, options.mockFolder, log), log);
        for (const auto& c : mockConfigs) Say("mock: answers " + c.EndpointPath() + " from " + c.ResponsePathRelative());
    } else {
        requestHandle = backend->RequestFinished.Subscribe(onRequest);
    }
}

// The game object of the login manager, under the scene's root.
void ComposedRun::AddLogin(kiln::GameObject& root) {
    kiln::GameObject& object = engine->CreateGameObject("Login", &root);
    login = &object.AddComponent<LoginManager>();
    LoginManager::Settings settings;
    settings.prodHost = host;
    LoginManager::Services services;
    services.backend = [backend = backend] { return backend; };
    RestClientSettings& rest = services.restSettings;
    rest.transport = transport;
    rest.timeoutSeconds = static_cast<float>(std::min(31.0, options.stepTimeoutSeconds));
    rest.hostPrefixes[static_cast<size_t>(QuarnBackendTypes::HostType::Prod)] = host;
    rest.globalHash = []() -> std::optional<std::string> { return ContentCacheManager::GlobalHash(); };
    rest.languageCode = [language = options.language] { return language; };
    rest.deviceId = deviceId.id;
    rest.vendorId = deviceId.id;
    rest.osVersion = osVersion;
    rest.bundleVersion = engine->GetApplication().GetVersion();
    rest.applicationId = engine->GetApplication().GetIdentifier();
    rest.internetConnectionType = [connectivity = connectivity] { return ConnectionOf(connectivity->Current()); };
    // Every error answer of the backend reaches analytics as "Server.Error" (masked by the client).
    if (Quarn::Analytics::IAnalyticsServices* analytics = parties.analytics) {
        rest.logServerError = [analytics](const std::string& url, const std::string& body, int32_t status, const std::string& message) {
            if (const auto collector = analytics->Collector())
                collector->LogServerError(url, body.empty() ? std::nullopt : std::optional<std::string>(body), status, message);
        };
    }
    if (mock) {
        // The mock answers its recorded paths; everything else (the token sequence, the
        // login) goes to the backend.
        services.makeBackend = [mock = mock, restSettings = services.restSettings, this,
                                onRequest = onRequest](QuarnBackendTypes::HostType type, const std::string& url) {
            auto client = std::make_shared<QuarnBackend_RESTAPI>(
                type, url, std::vector<std::shared_ptr<IOfflineRequestCache>>{}, restSettings);
            mockClientRequests = client->Events().RequestFinished.Subscribe(onRequest);
            return std::make_shared<dev_mock::RestApiDecorator>(mock, client);
        };
    }
    services.platformInitializedEvent = EventValue(BootCodes::BOOT_PlatformInitialized);
    services.debugPanelInitializedEvent = EventValue(BootCodes::BOOT_DebugPanelInitialized);
    // Its "Network Manager" section, through the debug panel's seam (empty without the panel).
    services.registerDebugSection = [](const std::string& title) {
        if (const auto& add = BootSetup::Get().debugSections.registerEmptyCoreSection) add(title);
    };
    services.unregisterDebugSection = [](const std::string& title) {
        if (const auto& remove = BootSetup::Get().debugSections.unregisterSection) remove(title);
    };
    login->Configure(settings, services);
    object.AddComponent<LoginRow>().Attach(login);
}

// The content manager of the game fetches from the backend and hands the content to the
// composition's receivers and the parties'.
void ComposedRun::ConnectContent() {
    if (ContentManager* content = Game::ContentManager()) {
        content->SetFetcher(std::make_shared<RestContentFetcher>(*backend));
        std::shared_ptr<IGameContentReceivers> receivers = std::make_shared<ClientContentReceivers>(parties.setFeatureFlagDatabase);
        if (parties.wrapContentReceivers) receivers = parties.wrapContentReceivers(std::move(receivers));
        content->SetReceivers(std::move(receivers));
    }
}

// The scene: the game object with the login manager, then the game; and the tools over it.
void ComposedRun::BuildScene() {
    HeadlessClientScene::Build(*engine, [this](kiln::GameObject& root) { AddLogin(root); });
    ConnectContent();
    // A restart of the game (Game::Restart) loads scene 0: the same scene, built again, whose new
    // content manager is connected once its objects woke.
    kiln::SceneManager& scenes = engine->GetSceneManager();
    if (scenes.GetSceneCountInBuildSettings() == 0) {
        scenes.AddToBuild("Client", [this](kiln::Engine& built) {
            HeadlessClientScene::Build(built, [this](kiln::GameObject& root) { AddLogin(root); });
        });
    }
    sceneHandle = scenes.SceneLoaded.Subscribe([this](kiln::Scene, kiln::LoadSceneMode) { ConnectContent(); });

    tools = parties.composeTools ? parties.composeTools(*hostEngine) : nullptr;
}

// On the virtual clock a frame with a transfer in flight lasts at least its share of real time
// (ClientOptions::virtualTransferPacing).
void ComposedRun::PaceFrame() {
    if (paceTransfers && transport->ActiveCount() > 0) {
        const auto spent = std::chrono::steady_clock::now() - frameStart;
        if (spent < leastFrame) std::this_thread::sleep_for(leastFrame - spent);
    }
    frameStart = std::chrono::steady_clock::now();
}

// The frames until the run's outcome is known.
void ComposedRun::RunFrameLoop() {
    paceTransfers = parties.clock == kiln::ClockMode::Virtual && options.virtualTransferPacing > 0.0 &&
                    options.framesPerSecond > 0.0;
    leastFrame = std::chrono::duration<double>(options.virtualTransferPacing / std::max(options.framesPerSecond, 1.0));
    frameStart = std::chrono::steady_clock::now();
    while (!BootFrameDecides()) {
    }
}

// One frame of the boot: the player's answers, then whether the run ends here (the boot
// stopped, a step or the consent flow past its limit, a dialog nobody answers, or the first screen).
bool ComposedRun::BootFrameDecides() {
    hostEngine->RunFrames(1, options.framesPerSecond);
    PaceFrame();
    ++frame;
    SayLog();
    outcome.requests = parties.receivedRequests ? parties.receivedRequests() : clientRequests;
    const double now = engine->GetTime().GetRealtimeSinceStartupAsDouble();
    connectivity->Poll(now);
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
            Say("player: terms accepted");
        } else {
            Say("player: terms not answered");
        }
    }
    if (stopped) {
        outcome.exitCode = 1;
        outcome.message = stopLine;
        return true;
    }
    if (GameBoot* gameBoot = GameBoot::Current(); gameBoot != nullptr && gameBoot->StoppedAtStep() >= 0) {
        outcome.exitCode = 1;
        outcome.message = "boot stopped at step " + std::to_string(gameBoot->StoppedAtStep()) + " (" +
                          GameBoot::StepName(gameBoot->StoppedAtStep()) + ")";
        return true;
    }
    // Before the steps: a dialog nobody answers ends the run at once; the consent flow is
    // bounded like a step.
    if (currentStep < 0) {
        if (parties.unansweredDialog) {
            if (const std::optional<ClientDialog> dialog = parties.unansweredDialog()) {
                // The player's taps answer it on its screen: the play begins there, once the
                // screen is current (its opening is bounded as the consent flow is).
                if (dialog->screen && parties.playAtFirstScreen && parties.playAnswersDialogs) {
                    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
                    if (current != nullptr && current->ScreenName() == *dialog->screen) {
                        outcome.exitCode = 0;
                        outcome.message = "first screen: " + std::string(UIEnumName(*dialog->screen)) + " (the " + dialog->name +
                                          " waits for the player)";
                        return true;
                    }
                } else {
                    outcome.exitCode = 1;
                    outcome.message = "boot stopped before step 0: the " + dialog->name + " waits for the player (" +
                                      dialog->flag + " answers it)";
                    return true;
                }
            }
        }
        if (now - consentSince > options.stepTimeoutSeconds + 1.0) {
            outcome.exitCode = 1;
            outcome.message = "boot stopped before step 0: no progress of " + lastConsent + " within " +
                              Seconds(options.stepTimeoutSeconds) + " (status 0)";
            return true;
        }
    }
    // The program bounds every step, the player's waits included.
    if (currentStep >= 0 && now - stepStartedAt > options.stepTimeoutSeconds + 1.0) {
        outcome.exitCode = 1;
        outcome.message = "boot stopped at step " + std::to_string(currentStep) + " (" +
                          GameBoot::StepName(currentStep) + "): no progress within " +
                          Seconds(options.stepTimeoutSeconds) + " (status 0)";
        return true;
    }
    if (Game::IsLoaded && screens != nullptr && screens->CurrentScreen() != nullptr &&
        screens->CurrentScreen()->ScreenName() != ScreenNames::BootScreen) {
        GameBoot* gameBoot = GameBoot::Current();
        if (gameBoot != nullptr && gameBoot->SequenceFinished()) {
            outcome.exitCode = 0;
            outcome.message = "first screen: " + std::string(UIEnumName(screens->CurrentScreen()->ScreenName()));
            return true;
        }
    }
    return false;
}

// At the first screen: the tools' turn, the caller's play, and the frames asked for after it.
void ComposedRun::PlayAfterFirstScreen() {
    if (tools && outcome.exitCode == 0) tools->AtFirstScreen(*hostEngine);
    if (outcome.exitCode == 0 && parties.playAtFirstScreen) {
        Say(outcome.message);
        const ClientPlay play = parties.playAtFirstScreen(*hostEngine);
        if (play.exitCode != 0) outcome.exitCode = play.exitCode;
        if (!play.message.empty()) outcome.message = play.message;
    }
    if (outcome.exitCode == 0 && options.secondsAfterFirstScreen > 0.0) {
        const double until = engine->GetTime().GetRealtimeSinceStartupAsDouble() + options.secondsAfterFirstScreen;
        while (engine->GetTime().GetRealtimeSinceStartupAsDouble() < until) {
            hostEngine->RunFrames(1, options.framesPerSecond);
            PaceFrame();
            ++frame;
            SayLog();
            connectivity->Poll(engine->GetTime().GetRealtimeSinceStartupAsDouble());
            if (parties.afterFirstScreenFrame) parties.afterFirstScreenFrame();
        }
    }
}

// The outcome's figures and the screen stack, the wiring when asked, and the outcome line.
void ComposedRun::Report() {
    outcome.frames = frame;
    outcome.cpuSeconds = CpuSeconds() - cpuStart;
    outcome.processCpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart;
    outcome.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    SayLog();  // what the caller's own frames logged
    if (QuarnScreenManager* screens = Game::ScreenManager()) outcome.screenStack = HeadlessClientScene::ScreenStack(*screens);
    std::string stack;
    for (const std::string& name : outcome.screenStack) stack += (stack.empty() ? "" : " > ") + name;
    Say("screens: " + (stack.empty() ? std::string("(none)") : stack));
    if (options.dumpWiring) DumpWiring();
    out << outcome.message << "\n";
    if (outcome.exitCode != 0) err << outcome.message << "\n";
}

// What the real boot installed, and what the player would read (--dump-wiring).
void ComposedRun::DumpWiring() {
    auto installed = [&](const char* name, bool present) { out << "service: " << name << ": " << (present ? "installed" : "missing") << "\n"; };
    installed("texts (text widgets)", QuarnText::LocaliseKeyExists(std::string_view("GENERAL_BUTTON_OK")));
    installed("texts (designer texts)", LocalisedString::doesLocaliseKeyExist("GENERAL_BUTTON_OK"));
    installed("localisation helpers", static_cast<bool>(LocalisationServices::Current().localiseText));
    installed("screen manager", Game::ScreenManager() != nullptr);
    installed("backend", Game::Setup().backend && Game::Setup().backend() != nullptr);
    installed("widget services", WidgetServices::ScreenManager() != nullptr);
    installed("device id (preference stores)", Prefs::DefaultSettings().deviceIdentifier == deviceId.id);
    installed("device id (save)", QuarnSaveManagerBase::VendorIdentifier() == deviceId.id);
    out << "device id: " << deviceId.id << "\n";
    if (Game* game = Game::Instance()) {
        std::string rows;
        for (const GameRowInfo& info : k_gameRows) {
            if (game->HasRow(info.number)) rows += (rows.empty() ? "" : ", ") + std::to_string(info.number) + " " + std::string(info.accessor);
        }
        out << "rows: " << rows << "\n";
    }
    if (auto* sync = dynamic_cast<SyncRow*>(Game::SyncManager()); sync && parties.describeFeatures) {
        for (const std::string& line : parties.describeFeatures(sync->Receivers())) out << line << "\n";
    }
    if (tools) {
        for (const std::string& line : tools->Describe()) out << line << "\n";
    }
    for (const auto& [where, text] : SampleTexts(*engine)) {
        out << "text: " << where << ": " << text << (LooksLikeKey(text) ? " (raw key)" : "") << "\n";
    }
    PrintTemplateWiring(out, Game::ScreenManager());
}

// The way down, after the report.
void ComposedRun::TearDown() {
    // The engine's preferences outlive the run (the boot screen's look reads them at the next start).
    engine->GetPrefs().Save();
    // Down in order: the tools over the game, the game, the backend, the engine; the
    // process-wide look-ups go with them.
    tools.reset();
    if (Game* game = Game::Instance()) kiln::DestroyImmediate(&game->GetGameObject());
    facade.reset();
    // The run's transport goes too: its pooled connections to the run's servers close now, not
    // at the next run's start (a server stopping meanwhile waits out their keep-alive time).
    RestService::SetTransport(nullptr);
    LocalisationServices::Install({});
    LocalisedString::SetLocalisationSystem(nullptr, nullptr);
    QuarnText::SetLocalisationSystem(nullptr, nullptr);
    QuarnCore::SetDevicePlatform(nullptr);
    Game::Setup() = GameSetup{};
    BootSetup::Get().services = BootServices{};
    EventRouter::Global().ClearPersistentValues();
    kiln::Engine::SetCurrent(nullptr);
}

}  // namespace

ClientOutcome RunComposedClient(const ClientOptions& options, const ClientParties& parties, std::ostream& out,
                                std::ostream& err) {
    ComposedRun run(options, parties, out, err);
    return run.Run();
}

}  // namespace pitlune
