/*
 * Turns the first run's JSON configuration and its A/B cases into step lists, and runs the manager
 * that walks a player through them. Configure, ConfigureABTest and Init take in the inputs; the
 * manager itself is made later, on the current save, when MigrateAndResume or SetFlagsFromServer
 * asks Made for it, and another save gets a new manager. Each frame Update steps the practice
 * race, its camera and then the manager. The manager reaches the game through the table of
 * functions MakeGameFtueServices fills, several of which lead back to this row, which makes the
 * overlay at the first shown step and ties its hooks to the manager.
 */
#include "features/ftue/module/FirstRunRow.h"
#include "features/ftue/module/FirstRunStarterLoadout.h"

#include "app/QZEventCode.h"
#include "analytics/GameAnalyticsCollector.h"
#include "app/game/Game.h"
#include "backend/api/BackendAPI.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/crates/CrateManager.h"
#include "features/ftue/EasyRacesManager.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "features/ftue/FTUEOverlayTemplate.h"
#include "features/ftue/UIFTUEDialog.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "ui/core/GestureController.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UICameraController.h"
#include "ui/core/UIEnumTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pitlune {
namespace {

constexpr std::string_view kFirstRunRowSection = "FTUEManager";

// A member name of a UI enumeration; None when absent, an error when unknown.
template <typename E>
bool ReadName(const nlohmann::json& step, const char* key, E& into, std::string& error) {
    // An absent key leaves `into` as the caller had it, so the default in FTUEStepConfig stands. A
    // value that is not a string throws from get, and the catch in ReadFirstRunConfiguration turns
    // that into its error.
    if (!step.contains(key)) return true;
    const std::string name = step.at(key).get<std::string>();
    const auto member = UIEnumFromName<E>(name);
    if (!member) {
        error = std::string("unknown ") + key + " \"" + name + "\"";
        return false;
    }
    into = *member;
    return true;
}

// Only "id" has to be there: at() throws without it, while the other members fall back to a
// default. A bad name or an out-of-range number returns false with the step's id in the error; a
// wrong JSON type throws instead. Either way the caller drops the whole configuration, so a
// half-read step is never used.
bool ReadStep(const nlohmann::json& j, FTUEStepConfig& step, std::string& error) {
    step.m_id = j.at("id").get<std::string>();
    step.m_nextStep.Value = j.value("nextStep", std::string());
    step.m_resumeStep.Value = j.value("resumeStep", std::string());
    if (!ReadName(j, "openScreen", step.m_openScreen, error) || !ReadName(j, "openOverlay", step.m_openOverlay, error) ||
        !ReadName(j, "openPopup", step.m_openPopup, error) || !ReadName(j, "shownOnScreen", step.m_shownOnScreen, error)) {
        // The || chain stops at the first name that does not resolve, so `error` still holds that
        // one and gets the step in front of it, as in: step intro: unknown openScreen "Foo".
        error = "step " + step.m_id + ": " + error;
        return false;
    }
    step.m_localFTUEFlag = static_cast<EFTUELocalFlag>(j.value("localFlag", 0));
    // The grid step acts on the practice race the race screen shows: unless the configuration
    // names a screen of its own, it waits for the race screen, which the track loading screen
    // opens once it has made the race.
    if (step.m_localFTUEFlag == EFTUELocalFlag::RaceSetup && !j.contains("shownOnScreen")) step.m_shownOnScreen = ScreenNames::RaceScreen;
    step.m_delay = j.value("delay", 0.0f);
    step.m_pauseRace = j.value("pauseRace", false);
    step.m_userHasActionToPerform = j.value("userHasActionToPerform", false);
    step.m_unblockEvent = j.value("unblockEvent", -1);
    step.m_texts = j.value("texts", std::vector<std::string>{});
    const int gesture = j.value("uiGesture", 0);
    // Checked before the cast, so the step never carries a gesture outside the enumeration: 0 up
    // to TapScreen's value pass, -1 or TapScreen's value plus one fail the read. A gesture added
    // after TapScreen needs this bound moved.
    if (gesture < 0 || gesture > static_cast<int>(EFTUEGestureType::TapScreen)) {
        error = "step " + step.m_id + ": uiGesture " + std::to_string(gesture) + " is not a gesture";
        return false;
    }
    step.m_uiGesture = static_cast<EFTUEGestureType>(gesture);
    step.m_setServerFlag = j.value("setServerFlag", false);
    // The flag is written by name, not by number. Without the key the step keeps the flag
    // FTUEStepConfig starts with; an unknown name fails the read rather than falling back to that
    // one.
    if (j.contains("serverFlag")) {
        const std::string name = j.at("serverFlag").get<std::string>();
        const std::optional<EFTUEServerFlag> flag = ParseFTUEServerFlag(name);
        if (!flag) {
            error = "step " + step.m_id + ": unknown serverFlag \"" + name + "\"";
            return false;
        }
        step.m_serverFlag = *flag;
    }
    const int state = j.value("serverFlagState", 0);
    if (state < 0 || state > 2) {
        error = "step " + step.m_id + ": serverFlagState " + std::to_string(state) + " is outside 0..2";
        return false;
    }
    step.m_serverFlagState = static_cast<EFTUEFlagState>(state);
    step.m_analyticsEvent = j.value("analyticsEvent", std::string());
    step.m_analyticsIndex = j.value("analyticsIndex", 0);
    return true;
}

// A configuration's list under `key`, given in place or as the name of a content file that holds
// it under the same key: a path within the configuration's folder (relative, no ".."), so an
// authored name never reaches outside the shipped content. Throws when the file does not read.
nlohmann::json FirstRunRowListOf(const nlohmann::json& j, const char* key, const std::filesystem::path& folder) {
    // A list left out reads as an empty array, so the callers' loops simply do not run and the
    // race setups and opponents stay optional.
    if (!j.contains(key)) return nlohmann::json::array();
    const nlohmann::json& value = j.at(key);
    if (!value.is_string()) return value;
    const std::filesystem::path name(value.get<std::string>());
    // The path is compared part by part, so "races/easy.json" and "a..b.json" pass, while
    // "../easy.json", "races/../../easy.json", an absolute path and an empty name do not.
    const bool inside = !name.empty() && name.is_relative() &&
                        std::none_of(name.begin(), name.end(), [](const std::filesystem::path& part) { return part == ".."; });
    if (!inside) throw std::runtime_error(std::string(key) + ": '" + name.string() + "' is not a path within the configuration's folder");
    // With an empty folder the join below would give the bare name, which would be looked up in
    // the process's working directory; a configuration read from text alone has to hold its lists
    // in place.
    if (folder.empty()) throw std::runtime_error(std::string(key) + ": '" + name.string() + "' names a file, but the configuration has no folder");
    std::ifstream in(folder / name, std::ios::binary);
    if (!in) throw std::runtime_error(std::string(key) + ": cannot read " + name.string());
    // The file has to be an object with the same key: "easyRaces": "races.json" needs
    // {"easyRaces": [...]} inside races.json. Broken JSON or a missing key throws here. The value
    // found is returned as it is, so a file cannot pass the lookup on to a further file.
    const nlohmann::json file = nlohmann::json::parse(in);
    return file.at(key);
}

// Shared by the training and the easy races, so both take the same members. A setup without a
// "name" throws and fails the whole configuration; the other members have defaults, empty, 0 or
// false. The order of the list is kept.
std::vector<LocalRaceConfig> ReadRaceSetups(const nlohmann::json& j, const char* key, const std::filesystem::path& folder) {
    std::vector<LocalRaceConfig> setups;
    for (const nlohmann::json& entry : FirstRunRowListOf(j, key, folder)) {
        LocalRaceConfig setup;
        setup.name = entry.at("name").get<std::string>();
        setup.gameRules = entry.value("gameRules", std::string());
        setup.playerLoadout = entry.value("playerLoadout", std::string());
        setup.aiLoadout = entry.value("aiLoadout", std::string());
        setup.tracks = entry.value("tracks", std::vector<std::string>{});
        setup.Season = entry.value("Season", 0);
        setup.HasRival = entry.value("HasRival", false);
        setup.rivalLoadout = entry.value("rivalLoadout", std::string());
        setup.aiLoadouts = entry.value("aiLoadouts", std::vector<std::string>{});
        setups.push_back(std::move(setup));
    }
    return setups;
}

}  // namespace

// Gives a complete configuration or nothing: on nullopt `error` says why. Failures come in two
// ways, as a false from ReadStep, which has already filled `error`, and as exceptions from the
// JSON library or FirstRunRowListOf, which end in the one catch below.
std::optional<FTUEConfiguration> ReadFirstRunConfiguration(const std::string& text, std::string& error,
                                                           const std::filesystem::path& folder) {
    FTUEConfiguration configuration;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        configuration.m_name = j.value("name", std::string("FTUEConfiguration"));
        // The member serves as its own fallback, so a key left out keeps the default
        // FTUEConfiguration is made with and that number is not repeated here. The camera and tyre
        // values below are read the same way.
        configuration.m_practiceRaceLaps = j.value("practiceRaceLaps", configuration.m_practiceRaceLaps);
        // The practice race's tuning: the camera goals and the tyre condition at which the
        // tyre-wear step pauses the race for the player's pit stop.
        configuration.m_cameraRotationRequired = j.value("cameraRotationRequired", configuration.m_cameraRotationRequired);
        configuration.m_cameraZoomRequired = j.value("cameraZoomRequired", configuration.m_cameraZoomRequired);
        configuration.m_tyreConditionPitStopTrigger =
            j.value("tyreConditionPitStopTrigger", configuration.m_tyreConditionPitStopTrigger);
        configuration.m_trainingRace = ReadRaceSetups(j, "trainingRaces", folder);
        configuration.m_easyRaces = ReadRaceSetups(j, "easyRaces", folder);
        for (const nlohmann::json& entry : FirstRunRowListOf(j, "easyRaceOpponents", folder))
            configuration.m_easyRaceOpponents.push_back({entry.value("picture", std::string()), entry.at("name").get<std::string>()});
        // Unlike the lists above, the steps are read straight from the configuration: the key is
        // required and the name of a content file is not looked up.
        for (const nlohmann::json& step : j.at("steps")) {
            FTUEStepConfig read;
            if (!ReadStep(step, read, error)) return std::nullopt;
            configuration.m_steps.push_back(std::move(read));
        }
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    // "steps": [] gets through the loop above without an error, so it is caught here; a
    // configuration that is returned has at least one step.
    if (configuration.m_steps.empty()) {
        error = "no steps";
        return std::nullopt;
    }
    // The designers' check, naming the first id that is not a step.
    if (!configuration.ValidateSetup()) {
        for (const FTUEStepConfig& step : configuration.Steps()) {
            // The resume id is looked at before the next id, so a step with both wrong is reported
            // for its resume step. An empty id names no step and is passed over.
            for (const std::string& id : {step.ResumeStepId(), step.NextStepId()}) {
                if (!id.empty() && !configuration.ContainsStep(id)) {
                    error = "step " + step.m_id + " names " + id + ", which is not a step";
                    return std::nullopt;
                }
            }
        }
    }
    return configuration;
}

// Expects {"abTest": "...", "groups": [{"group": 1, "configuration": "b.json"}]} and reads each
// named configuration in full. One bad group fails them all, so a test never runs with part of its
// cases. An empty "groups" list is accepted and gives no cases.
std::optional<FirstRunABCases> ReadFirstRunABCases(const std::filesystem::path& file, std::string& error) {
    // Tells a file that cannot be opened (false, `text` untouched) from an empty one (true, empty
    // text), which then fails in the JSON parser with a message of its own.
    auto readText = [](const std::filesystem::path& path, std::string& text) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::stringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
        return true;
    };
    std::string text;
    if (!readText(file, text)) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    FirstRunABCases cases;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        cases.abTest = j.at("abTest").get<std::string>();
        for (const nlohmann::json& entry : j.at("groups")) {
            FirstRunABCases::Case c;
            c.group = entry.at("group").get<int32_t>();
            const std::string name = entry.at("configuration").get<std::string>();
            const std::string where = "group " + std::to_string(c.group) + ": ";
            // Authored names stay beside the cases file.
            if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
                // Both separators are refused on every platform: "b.json" goes on, "sub/b.json"
                // and "sub\b.json" stop here.
                error = where + "the configuration '" + name + "' is not a plain file name";
                return std::nullopt;
            }
            // A group number has to pick one configuration, so groups 1, 2, 2 fail at the third
            // entry, before its file is opened.
            if (std::any_of(cases.cases.begin(), cases.cases.end(), [&](const auto& other) { return other.group == c.group; })) {
                error = where + "given twice";
                return std::nullopt;
            }
            std::string configurationText;
            if (!readText(file.parent_path() / name, configurationText)) {
                error = where + "cannot read " + name;
                return std::nullopt;
            }
            std::string configurationError;
            // The cases file's folder is passed on, so a list file named inside a case's
            // configuration is looked up beside the cases file too.
            std::optional<FTUEConfiguration> configuration =
                ReadFirstRunConfiguration(configurationText, configurationError, file.parent_path());
            if (!configuration) {
                // The messages nest from the outside in, for example: group 2: b.json: no steps.
                error = where + name + ": " + configurationError;
                return std::nullopt;
            }
            c.configuration = std::move(*configuration);
            cases.cases.push_back(std::move(c));
        }
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    return cases;
}

// Only stores its arguments; Made builds the manager from them at the first need and hands it the
// address of m_configuration, so this belongs before that. The save comes as a function, not a
// pointer, so that Made can ask again each time and notice when it has been replaced.
void FirstRunRow::Configure(std::optional<FTUEConfiguration> configuration, FTUEManagerServices services,
                            std::function<Save*()> save) {
    m_configuration = std::move(configuration);
    // Has to come before the next line, which moves `services` away and with it the logger copied
    // here.
    if (m_configuration) m_configuration->logError = services.logError;
    m_services = std::move(services);
    m_save = std::move(save);
}

// Returns a reference, so the answer without a configuration needs an empty string that outlives
// the call; hence the static.
const std::string& FirstRunRow::ConfigurationName() const {
    static const std::string none;
    return m_configuration ? m_configuration->m_name : none;
}

// Gives the manager for the current save, making it when needed, or null while there is no save.
// The save is told apart by its address: new contents in the same object keep the manager, another
// object replaces it.
FTUEManager* FirstRunRow::Made() {
    Save* save = m_save ? m_save() : nullptr;
    if (save == nullptr) return nullptr;
    if (save != m_madeOn) {
        // A replaced save (a restart, a recovered account) starts a manager of its own.
        m_manager = std::make_unique<FTUEManager>(m_save, m_services);
        // A null configuration is allowed here: the manager is then made without steps to walk,
        // and SetFlagsFromServer still has one to hand the server's flags to.
        m_manager->InitFlags(m_configuration ? &*m_configuration : nullptr);
        // The manager is given pointers into m_abCases, so that vector must not change while the
        // manager lives; ConfigureABTest drops the manager before it replaces the cases. They are
        // listed before the case is told below, so its configuration can already be found.
        for (const FirstRunABCases::Case& c : m_abCases.cases) m_manager->m_abConfigs.push_back({c.group, &c.configuration});
        // A case told before the manager was made applies as a change to it.
        if (m_abCase != 0) m_manager->OnFTUEConfigABTestChanged(0, m_abCase);
        m_madeOn = save;
    }
    return m_manager.get();
}

// Goes after Configure, whose logger it hands to the cases, and before Init, which takes the
// test's name from them and subscribes to it.
void FirstRunRow::ConfigureABTest(FirstRunABCases cases) {
    // The manager points at the cases' configurations: the next one made takes the new ones.
    m_manager.reset();
    // Forgetting the save makes Made see a difference at its next call and build again, even
    // though the save is still the same. Until then there is no manager, and the queries below
    // answer without one.
    m_madeOn = nullptr;
    m_abCases = std::move(cases);
    for (FirstRunABCases::Case& c : m_abCases.cases) c.configuration.logError = m_services.logError;
}

void FirstRunRow::Init(IABTestManager* abTestManager) {
    m_manager.reset();
    m_madeOn = nullptr;
    // Can run more than once, so the earlier subscription goes first. It is removed with the same
    // name object it was added with, which is why this stands before m_abTestManager and
    // m_abTestName are overwritten.
    if (m_abTestManager && m_abTestName) m_abTestManager->RemoveOnCaseChangedCallback(m_abTestName.get(), this);
    m_abTestManager = abTestManager;
    m_abCase = 0;
    // Without a test manager or a test name the case stays 0, which Made takes as no case to
    // apply.
    if (abTestManager == nullptr || m_abCases.abTest.empty()) return;
    m_abTestName = std::make_unique<ABTestName>(m_abCases.abTest);
    // The test manager keeps the callback and may outlast this row. The callback holds a raw
    // `this`, so it looks at the weak pointer first and returns before it touches a member once
    // m_abAlive is gone.
    std::weak_ptr<int> alive = m_abAlive;
    abTestManager->AddOnCaseChangedCallback(m_abTestName.get(), this, [this, alive](int32_t oldCase, int32_t newCase) {
        if (alive.expired()) return;
        // Kept even while no manager exists: a change from 0 to 2 that arrives early is applied by
        // Made when it builds one.
        m_abCase = newCase;
        if (m_manager) m_manager->OnFTUEConfigABTestChanged(oldCase, newCase);
    });
    // The manager was dropped at the top, so the present case is only stored here and reaches the
    // next one through Made.
    m_abCase = abTestManager->GetABTestCase(m_abTestName.get());
}

void FirstRunRow::MigrateAndResume() {
    if (!m_configuration) return;
    if (FTUEManager* manager = Made()) manager->MigrateAndResume();
}

// Does not ask for a configuration, unlike MigrateAndResume: the server's flags go to the manager
// in either case. Without a save they are not kept here for later.
void FirstRunRow::SetFlagsFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) {
    if (FTUEManager* manager = Made()) manager->SetFlagsFromServer(progress);
}

// Without a configuration there is no flow to be in: the practice race, the gating and the
// resume answer as for a player who finished it.
bool FirstRunRow::IsFTUEInPracticeRace() const {
    // These queries look at m_manager and do not go through Made, so asking never builds a manager
    // as a side effect. The practice race counts only while the flow is running.
    return m_configuration && m_manager && m_manager->IsFtueRunning() && m_manager->IsFTUEInPracticeRace();
}
bool FirstRunRow::IsFTUEInProgress() const { return m_configuration && m_manager && m_manager->IsFTUEInProgress(); }
bool FirstRunRow::IsOnEasyRaceOnboardingSection() const { return m_manager && m_manager->IsOnEasyRaceOnboardingSection(); }
// The one query here that answers true without a manager: a player outside the flow is not held
// back from free crates.
bool FirstRunRow::CanOpenFreeCrate() const { return !m_configuration || !m_manager || m_manager->CanOpenFreeCrate(); }
bool FirstRunRow::IsFtueRunning() const { return m_manager && m_manager->IsFtueRunning(); }

// Restart, Hide and the forced finish act on a manager that is already there; before one is made
// they do nothing and do not make it.
void FirstRunRow::Restart() {
    if (m_manager) m_manager->Restart();
}
void FirstRunRow::Hide() {
    if (m_manager) m_manager->Hide();
}
void FirstRunRow::ForceFinishFTUEDueToSeasonChange() {
    if (m_manager) m_manager->ForceFinishFTUEDueToSeasonChange();
}

void FirstRunRow::Update() {
    if (!m_manager || !m_configuration) return;
    // The practice race and the camera get the manager first and its own step comes last, so what
    // they change in it this frame is there when it decides on the flow.
    m_practiceRace.Update(*m_manager);
    const float deltaTime = GetEngine().GetTime().GetDeltaTime();
    // hasInProcessRace may be unset, and calling an empty std::function throws, so it is tested
    // before it is called. Without it no race counts as running; the camera is still updated then,
    // with false.
    const bool practiceRaceRuns = m_manager->IsFtueRunning() && m_manager->IsFTUEInPracticeRace() &&
                                  m_services.race.hasInProcessRace && m_services.race.hasInProcessRace();
    m_practiceCamera.Update(GetEngine(), *m_manager, practiceRaceRuns, deltaTime);
    m_manager->Update(deltaTime);
}

void FirstRunRow::Awake() {
    // The services are copied, changed in one member and set again, so those that others have
    // filled in stay. OnDestroy takes the row out in the same way.
    BackendAPIServices services = BackendAPI::Services();
    services.ftue = this;
    BackendAPI::SetServices(services);
    // The first-run layer's camera draws while the flow runs.
    UICameraControllerFTUE::SetLayerInUse([this] { return IsFtueRunning(); });
    // Offline, a shown step's overlay goes away until the game is online again.
    m_connectivity = RouterSubscription(EventRouter::Global(), EventRouter::Handler1([this](EventValue code) {
                                            // The overlay is looked up when the event arrives, not
                                            // captured, as it is made later than this subscription
                                            // and can be destroyed before it.
                                            FTUEUI* overlay = Overlay();
                                            if (overlay == nullptr) return;
                                            if (code == EventValue(MultiplayerEventCode::NetworkOffline)) {
                                                overlay->OnGameOffline();
                                            } else {
                                                // Only the two network events are subscribed, so
                                                // anything but offline is online. A third code added
                                                // to the list would land here.
                                                overlay->OnGameOnline();
                                            }
                                        }),
                                        std::vector<EventValue>{MultiplayerEventCode::NetworkOffline,
                                                                MultiplayerEventCode::NetworkOnline});
}

void FirstRunRow::OnDestroy() {
    // Everything that can call into this row is cut in turn: the network events, the A/B callback,
    // the layer's query and then the overlay's hooks, each of which holds a raw `this`.
    m_connectivity.Dispose();
    if (m_abTestManager && m_abTestName) m_abTestManager->RemoveOnCaseChangedCallback(m_abTestName.get(), this);
    m_abTestManager = nullptr;
    UICameraControllerFTUE::SetLayerInUse({});
    // The overlay outlives scene loads, not the row that answers for it (a restart makes a new
    // row and a new overlay); destroyed at the frame's end, as the engine may be tearing down.
    if (FTUEUI* overlay = m_overlay.Get()) {
        // The overlay lives on until the frame's end and can still ask its hooks in that time,
        // when this row is already gone. They are emptied before the destroy is requested.
        overlay->IsManagerStepVisible = nullptr;
        if (auto* dialog = dynamic_cast<UIFTUEDialog*>(overlay->FTUEDialog())) {
            dialog->isFlowReadyForNext = nullptr;
            dialog->moveFlowOn = nullptr;
            dialog->m_OnFinishedShowing.clear();
        }
        if (FTUEInputBlocker* blocker = overlay->InputBlocker()) blocker->KeepFadedIn = nullptr;
        GetEngine().Destroy(&overlay->GetGameObject());
    }
    m_overlay = nullptr;
    // A new row may have registered itself before the old one is destroyed; the old one must not
    // clear that entry. Clean-up that has to happen in each case belongs above this return.
    if (BackendAPI::Services().ftue != this) return;
    BackendAPIServices services = BackendAPI::Services();
    services.ftue = nullptr;
    BackendAPI::SetServices(services);
}

// Gives the overlay there is or makes one with its hooks. m_overlay reads as null once its object
// is destroyed, so the next shown step gets a fresh overlay. Each hook tests m_manager when it is
// called, because Init and ConfigureABTest drop the manager while the overlay stays.
FTUEUI* FirstRunRow::TryInitFtueUi() {
    if (FTUEUI* overlay = m_overlay.Get()) return overlay;
    FTUEUI& made = MakeFTUEOverlay(GetEngine());
    made.IsManagerStepVisible = [this] { return m_manager && m_manager->IsStepVisible; };
    // A step that keeps the blocker faded in (the manager's setting) starts it dark.
    if (FTUEInputBlocker* blocker = made.InputBlocker()) {
        blocker->KeepFadedIn = [this] { return m_manager && m_manager->KeepBlockerFadedIn; };
    }
    // The dialog's taps after its last message move the flow on when it is ready; the end of
    // a step's texts (at once for a step without texts) is the manager's, and starts the step's
    // delayed gesture hint.
    if (auto* dialog = dynamic_cast<UIFTUEDialog*>(made.FTUEDialog())) {
        dialog->isFlowReadyForNext = [this] { return m_manager && m_manager->IsReadyForNext; };
        dialog->moveFlowOn = [this] {
            if (!m_manager) return;
            // Cleared before Next and not after it: a second tap then finds the flow not ready,
            // and a value Next sets for the new step is not overwritten.
            m_manager->IsReadyForNext = false;
            m_manager->Next();
        };
        // Added to the dialog's list once per overlay, thanks to the early return at the top;
        // adding it at each step would run the manager's call several times for one text.
        dialog->m_OnFinishedShowing.push_back([this] {
            if (!m_manager) return;
            m_manager->OnTextFinishedShowing();
            if (FTUEUI* overlay = Overlay()) overlay->DelayedShowGesture();
        });
    }
    m_overlay = &made;
    return &made;
}

// Destroys at once, not at the frame's end, so no hook is left to be called afterwards and none is
// cleared. A later ShowOverlay makes a new overlay.
void FirstRunRow::ForceDestroyImmediateFtueUi() {
    if (FTUEUI* overlay = m_overlay.Get()) GetEngine().DestroyImmediate(&overlay->GetGameObject());
    m_overlay = nullptr;
}

void FirstRunRow::EquipDefaultCards() {
    FTUEStarterSetup(MakeGameStarterServices()).EquipDefaultCards();
}

void FirstRunRow::ShowOverlay(const FTUEStepConfig& step, bool blocker) {
    FTUEUI* overlay = TryInitFtueUi();
    overlay->UpdateCharacterAnim(step);
    // The overlay gets the step's address, so the step has to stay where it is while it is shown,
    // as an element of a configuration's step list does and a temporary would not.
    overlay->SetStep(&step);
    overlay->Show();
    // Set at each showing, on or off, so that the blocker of the step before does not carry over
    // to a step that wants none.
    if (FTUEInputBlocker* cut = overlay->InputBlocker()) cut->GetGameObject().SetActive(blocker);
}

void FirstRunRow::HideOverlay(bool keepDialog) {
    // Uses Overlay and not TryInitFtueUi: hiding must not make an overlay just to hide it.
    if (FTUEUI* overlay = Overlay()) overlay->Hide(keepDialog);
}

void FirstRunRow::SubscribeUnblock(MultiplayerEventCodeValue code, std::function<void()> fired) {
    // There is one slot for the event a step waits for, so a new subscription takes the place of
    // the one before it.
    m_unblock = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([fired = std::move(fired)] {
                                       if (fired) fired();
                                   }),
                                   std::vector<EventValue>{static_cast<MultiplayerEventCode>(code)});
}

// Mixes two sources: name and picture come from the easy race's opponent, while flags, frame, pit
// pass and club come from the matchmaking data. Without the pit pass hook the rival is shown as
// having none.
void ShowEasyRaceRival(PlayerProfile& rival, const EasyRacePlayerProfile& opponent, const PlayerMatchmakingData& rivalData,
                       const EasyRaceRivalPictures& pictures) {
    const auto& hooks = PlayerProfile::Hooks();
    const bool pitPass = hooks.hasCurrentPitPass && hooks.hasCurrentPitPass(rivalData.ActivatedPitPassId);
    rival.SetUser(opponent.ProfileName, rivalData.FlagCount, rivalData.HighestFlagCount, rivalData.FrameId, pitPass);
    rival.SetClub(rivalData.Club);
    PlayerProfile::SpritePtr picture =
        !opponent.ProfilePic.empty() && pictures.find ? pictures.find(opponent.ProfilePic) : nullptr;
    if (picture) {
        rival.SetProfilePicFromSprite(std::move(picture));
    } else {
        // Reached for an empty picture name, a missing lookup and a picture that is not found;
        // setting the default keeps the picture of an earlier rival from staying on the profile.
        rival.SetProfilePicToDefault();
    }
}

void ShowEasyRaceRival(const PlayerMatchmakingData& rivalData) {
    const std::shared_ptr<PlayerProfile> rival = Game::RivalProfile();
    if (!rival) return;
    const FTUEManager* manager = ComposedFtueManager();
    // Without a manager the opponent is asked for with an empty list and index 0, so the profile
    // is filled in either case.
    const EasyRacePlayerProfile opponent =
        manager != nullptr ? manager->GetEasyRaceOpponent()
                           : GetEasyRaceOpponent({}, 0, [](const std::string& line) { QZLogUtil::LogError(kFirstRunRowSection, line); });
    ShowEasyRaceRival(*rival, opponent, rivalData);
}

FirstRunRow* ComposedFirstRun() {
    Game* game = Game::Instance();
    return game != nullptr ? game->GetGameObject().GetComponent<FirstRunRow>() : nullptr;
}

// Null without a game, without its row and also when the row has no configuration, even if a
// manager was made for the server's flags. Callers have to test the result.
FTUEManager* ComposedFtueManager() {
    FirstRunRow* row = ComposedFirstRun();
    return row != nullptr && row->HasConfiguration() ? row->Manager() : nullptr;
}

// The functions that hold `row` keep a reference, so the table must not be used after the row is
// gone. The others look up the game's managers at each call, because these may not exist yet when
// the table is filled, and each copes with a missing one.
FTUEManagerServices MakeGameFtueServices(FirstRunRow& row) {
    FTUEManagerServices s;
    s.writeSave = [] {
        if (SaveManager::HasInstance() && SaveManager::Current() != nullptr) SaveManager::SaveLocalAsync(SaveManager::k_saveName);
    };
    s.log = [](const std::string& line) { QZLogUtil::Log(kFirstRunRowSection, line); };
    s.logError = [](const std::string& line) { QZLogUtil::LogError(kFirstRunRowSection, line); };
    s.isOnline = [] { return Game::IsOnline; };
    s.showLocalNotifications = [] {
        const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        return save != nullptr && save->m_showLocalNotifications;
    };
    s.routeCurrencyChanged = [] { EventRouter::Global().RouteEvent(QZEventCode::CurrencyChanged); };
    s.subscribeUnblock = [&row](MultiplayerEventCodeValue code, std::function<void()> fired) {
        row.SubscribeUnblock(code, std::move(fired));
    };
    s.disposeUnblock = [&row] { row.DisposeUnblock(); };
    s.stepLoaded = [&row](const std::string& stepId) { row.NoteLoadedStep(stepId); };
    s.showOverlay = [&row](const FTUEStepConfig& step, bool blocker) { row.ShowOverlay(step, blocker); };
    s.hideOverlay = [&row](bool keepDialog) { row.HideOverlay(keepDialog); };
    FTUEStepWorld& w = s.step;
    w.currentScreen = [] {
        QuarnScreenManager* screens = Game::ScreenManager();
        QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
        return screen != nullptr ? screen->ScreenName() : ScreenNames::None;
    };
    w.waitingForScreens = [] { return GestureController::WaitingForScreens(); };
    w.isPopupOpen = [](PopupNames popup) {
        QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsPopupOpen(popup);
    };
    w.goToScreen = [](ScreenNames screen) { QuarnScreenManager::GoToScreen(screen); };
    w.openOverlay = [](OverlayNames overlay) { QuarnScreenManager::OpenOverlay(overlay); };
    w.closeOverlay = [](OverlayNames overlay) { QuarnScreenManager::CloseOverlay(overlay); };
    w.openPopup = [](PopupNames popup) { QuarnScreenManager::OpenPopup(popup); };
    w.closePopup = [](PopupNames popup) { QuarnScreenManager::ClosePopup(popup); };
    // The practice race is row 13's, on the game's local race host.
    s.createFtueMatch = [](const LocalRaceConfig& setup, int laps) {
        auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
        if (matchmaking == nullptr) return QZLogUtil::LogError(kFirstRunRowSection, "No matchmaking in this build: the practice match is not made.");
        matchmaking->CreateFTUEMatch(setup, laps);
    };
    // The tyre-wear step's trigger is the configuration's.
    w.tyreConditionPitStopTrigger = [&row] {
        // Asked at each call because the table is filled before the manager is made; until then
        // the trigger is 0.
        const FTUEManager* manager = row.Manager();
        return manager != nullptr ? manager->TyreConditionPitStopTrigger() : 0.0f;
    };
    // Back from the practice race: the first-run crate goes into slot 0, whose unlock the
    // crate step waits for.
    s.placeFtueCrate = [] {
        auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        if (crates == nullptr) return QZLogUtil::LogError(kFirstRunRowSection, "No crate manager: the first-run crate is not placed.");
        crates->AddFTUECrate();
    };
    s.crateSlot0Unlocked = [] {
        const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
        // False without a crate manager, for an empty slot and for a crate still locked, so the
        // crate step goes on waiting in all three cases.
        const CrateManager::RecordPtr slot = crates != nullptr ? crates->GetCrateRecordInSlot(0) : nullptr;
        return slot != nullptr && slot->GetCrateUnlockState() == CrateUnlockState::Unlocked;
    };
    FillPracticeRaceServices(s);
    // Back from the practice race and after the first crate: the season's default cards owned
    // and equipped.
    FillStarterLoadoutServices(s);
    // The practice race's camera: its pose for the camera steps' goals, their events.
    FillPracticeCameraServices(s, row.PracticeCamera());
    s.totalRaces = [] {
        const auto& collector = Game::Setup().analyticsCollector;
        return collector ? collector->TotalRaces() : 0;
    };
    // The end of a running flow: the data platform's "PROGRESS_FINISH" for the tutorial, sent
    // once per save (the flow records it in the save before it calls this).
    s.kdpProgressFinished = [] {
        // The cast gives null for a missing collector as well as for one of another type, so the
        // one test below covers both.
        auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
        if (collector == nullptr) return QZLogUtil::LogError(kFirstRunRowSection, "No game analytics collector: the first run's finish is not reported.");
        collector->KDPProgressFinished(Quarn::Analytics::KDPProgressType::Finish, Quarn::Analytics::KDPProgressCategoryID::Tutorial,
                                       Quarn::Analytics::KDPProgressCategorySubtypeID::None, std::nullopt, std::nullopt);
    };
    return s;
}

}  // namespace pitlune
