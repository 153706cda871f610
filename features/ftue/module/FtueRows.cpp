// The first run's rows of the composition root: 7 EasyRacesManager and 45 TutorialsManager, with
// the first-run manager beside them (a component on the game object, which the boot reaches
// through `Game::Setup().ftue`), and their sync parts.

#include "features/ftue/module/FtueModule.h"

#include "analytics/AnalyticsCollector.h"
#include "app/compose/RowSupport.h"
#include "app/game/Game.h"
#include "app/game/GameBuildContext.h"
#include "backend/api/BackendAPI.h"
#include "features/ftue/EasyRacesContent.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/ftue/module/FtueRowTypes.h"
#include "features/ftue/module/TutorialsComposition.h"
#include "features/race/module/MatchMakingRow.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/matchmaking/MatchMakingManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::rows {
namespace {

// The section the first run's rows log under.
constexpr std::string_view kFtueRowsSection = "FtueRows";

void Log(const std::string& line) { QZLogUtil::Log(kFtueRowsSection, line); }
void LogError(const std::string& line) { QZLogUtil::LogError(kFtueRowsSection, line); }

// Row 7.
std::shared_ptr<IEasyRacesManager> MakeEasyRaces(std::shared_ptr<const EasyRacesContent> content) {
    EasyRacesServices services;
    services.userSeason = UserSeason;
    services.highestSeriesReached = [] {
        Save* save = CurrentSave();
        return save != nullptr ? save->GetCurrentSeries() : 0;
    };
    // The easy races last while the first-run manager's server flags say so.
    services.areEasyRacesActive = [] {
        const FTUEManager* flow = ComposedFtueManager();
        return flow != nullptr && flow->AreEasyRacesActive();
    };
    // An easy match is row 13's, on the game's local race host.
    services.createEasyMatch = [](const LocalRaceConfig& setup, const LocalRaceConfig::Modifiers& modifiers) {
        auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
        if (matchmaking == nullptr) {
            LogError("Easy races: no matchmaking in this build, the easy match is not made.");
            return;
        }
        if (!matchmaking->CreateEasyMatch(setup, modifiers) || !matchmaking->Race()) return;
        // The race's first-easy-race flag reads the easy races won so far.
        auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
        if (row != nullptr && row->Manager() != nullptr) matchmaking->Race()->SetEasyRace(row->Manager()->CurrentEasyRaceIndex());
        // The rival shown is the first-run flow's opponent, over the race-ready message's record.
        if (matchmaking->RaceReadyMessage) ShowEasyRaceRival(matchmaking->RaceReadyMessage->Rival);
    };
    // The easy race's configuration reaches the game's analytics as a user property.
    services.updateEasyRaceUserProperty = [](const std::string& configId) {
        if (const auto& collector = Game::Setup().analyticsCollector) collector->UpdateEasyRaceUserProperty(configId);
    };
    services.writeSave = WriteSave;
    services.log = Log;
    services.logError = LogError;
    return std::make_shared<EasyRacesRow>(CurrentSave, std::move(services), std::move(content));
}

// Row 45: the tutorials of the program's tutorials file, started by their triggers on the global
// router (the race's automatic pit stop routes its trigger there).
std::shared_ptr<ITutorialsManager> MakeTutorials(const std::vector<std::shared_ptr<Tutorials::Tutorial>>& tutorials) {
    auto manager = std::make_unique<Tutorials::TutorialsManager>(tutorials, MakeGameTutorialServices());
    auto triggers = std::make_shared<TutorialTriggerSubscriptions>(*manager, EventRouter::Global(), tutorials);
    return std::make_shared<TutorialsRow>(std::move(manager), std::move(triggers));
}

// The first-run configuration the program names; none (logged) when it does not read.
std::optional<FTUEConfiguration> ReadFirstRun(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    std::optional<FTUEConfiguration> configuration =
        file ? ReadFirstRunConfiguration(text.str(), error, std::filesystem::path(path).parent_path()) : std::nullopt;
    if (!file) error = "it does not open";
    if (!configuration) LogError("No first-run flow: " + path + ": " + error);
    return configuration;
}

// The first-run A/B test's cases the program names; none when there is no such file, none
// (logged) when it does not read.
FirstRunABCases ReadFirstRunABCasesFile(const std::string& path) {
    std::error_code missing;
    if (path.empty() || !std::filesystem::exists(path, missing)) return {};
    std::string error;
    std::optional<FirstRunABCases> cases = ReadFirstRunABCases(path, error);
    if (!cases) LogError("No first-run A/B cases: " + path + ": " + error);
    return cases ? std::move(*cases) : FirstRunABCases{};
}

// The easy races' content the program names; none (logged) when it does not read.
std::shared_ptr<const EasyRacesContent> ReadEasyRacesFile(const std::string& path) {
    if (path.empty()) return nullptr;
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::string error = "it does not open";
    std::optional<EasyRacesContent> content = file ? ReadEasyRacesContent(text.str(), error) : std::nullopt;
    if (!content) {
        LogError("No easy-race content: " + path + ": " + error);
        return nullptr;
    }
    return std::make_shared<const EasyRacesContent>(std::move(*content));
}

}  // namespace

void RegisterFtueRows(GameRowFactories& f, const FtueRowFiles& files) {
    f.Register<7>([content = ReadEasyRacesFile(files.easyRacesContent)](GameBuildContext&) { return MakeEasyRaces(content); });
    // The first-run manager is a component beside the rows: the boot reaches it through the
    // game's setup, the home chains and the what's-new flow through the game object.
    auto firstRun = std::make_shared<std::optional<FTUEConfiguration>>(ReadFirstRun(files.firstRunConfiguration));
    Game::Setup().ftue = []() -> IFTUEManager* { return ComposedFirstRun(); };
    // Read once: a restart runs the same tutorials afresh (a tutorial's run state is its own).
    auto tutorials = std::make_shared<std::vector<std::shared_ptr<Tutorials::Tutorial>>>(
        ReadTutorialsFile(files.tutorialsConfiguration));
    SetAutomaticPitStopTrigger([] { RouteTutorialTrigger(Tutorials::TutorialTrigger::OnAutomaticPitStop); });
    auto abCases = std::make_shared<const FirstRunABCases>(ReadFirstRunABCasesFile(files.firstRunABCases));
    f.Register<45>([firstRun, tutorials, abCases](GameBuildContext& context) {
        auto& row = context.GameObject().AddComponent<FirstRunRow>();
        row.Configure(*firstRun, MakeGameFtueServices(row), CurrentSave);
        row.ConfigureABTest(*abCases);
        return MakeTutorials(*tutorials);
    });
}

void ConnectFtueSync(SyncReceivers& receivers) {
    // The rows live as long as the game; the receivers hold them without owning them.
    if (auto* easyRaces = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager())) {
        receivers.easyRaces = std::shared_ptr<ISyncEasyRaces>(std::shared_ptr<void>(), easyRaces);
    }
    if (FirstRunRow* firstRun = ComposedFirstRun()) {
        receivers.ftue = std::shared_ptr<ISyncFtue>(std::shared_ptr<void>(), firstRun);
    }
}

}  // namespace pitlune::rows

namespace pitlune {

EasyRacesRow::EasyRacesRow(std::function<Save*()> save, EasyRacesServices services,
                           std::shared_ptr<const EasyRacesContent> content)
    : m_save(std::move(save)), m_services(std::move(services)), m_content(std::move(content)) {
    BackendAPIServices api = BackendAPI::Services();
    api.easyRaces = this;
    BackendAPI::SetServices(api);
}

EasyRacesRow::~EasyRacesRow() {
    if (BackendAPI::Services().easyRaces != this) return;
    BackendAPIServices api = BackendAPI::Services();
    api.easyRaces = nullptr;
    BackendAPI::SetServices(api);
}

void EasyRacesRow::UpdateEasyRacesStateFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) {
    Save* save = m_save ? m_save() : nullptr;
    if (save == nullptr) {
        if (m_services.logError) m_services.logError("Easy races: a sync arrived without a save; its counts are dropped.");
        return;
    }
    // The manager edits the save it was made on: a save replaced since (another account's
    // data wiped) gets a manager of its own.
    if (!m_manager || save != m_madeOn) {
        m_manager = std::make_unique<EasyRacesManager>(m_save, m_services);
        if (m_content) m_content->ApplyTo(*m_manager);
        m_madeOn = save;
    }
    m_manager->UpdateEasyRacesStateFromServer(progress);
}

void TutorialsRow::Dispose() {
    m_triggers.reset();
    if (m_manager) m_manager->Dispose();
}

}  // namespace pitlune
