/*
 * Reads tutorials from JSON, starts them when trigger events arrive and supplies the callbacks
 * that their steps and conditions use to reach the game. Text passes from ReadTutorialsFile
 * through ReadTutorialsConfiguration to ReadTutorial, which builds the conditions and steps; one
 * error rejects the whole set. RouteTutorialTrigger puts a trigger on the global router, and a
 * TutorialTriggerSubscriptions built on that router hands it to the manager.
 * MakeGameTutorialServices looks game objects up when a callback runs, so an absent object gives a
 * neutral answer instead of a stale pointer. The one piece of state shared here is the pit-stop
 * listener, which holds a single subscription at a time.
 */
#include "features/ftue/module/TutorialsComposition.h"

#include "backend/api/BackendAPI.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "app/game/Game.h"
#include "app/QZEventCode.h"
#include "features/ftue/TutorialSteps.h"
#include "features/collection/module/CardsScreenComponentsTab.h"
#include "features/ftue/module/FirstRunRow.h"
#include "analytics/GameAnalyticsCollector.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/ftue/FTUEUI.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/home/screen/GameStoreMoves.h"
#include "features/store/offers/OffersManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "race/live/ClientRace.h"
#include "race/live/RaceEventData.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientCar.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace pitlune {
namespace tutorials_file {

using Tutorials::TutorialTrigger;

constexpr std::string_view kTutorialsSection = "TutorialsManager";

// Names accepted for "trigger", matched exactly and with case. The array size is written out, so a
// new row needs the 8 raised as well; a size larger than the rows would leave a blank entry that
// matches an empty name. "None" loads without error, but the subscriptions below leave it out.
constexpr std::array<std::pair<std::string_view, TutorialTrigger>, 8> kTriggerNames{{
    {"None", TutorialTrigger::None},
    {"OnHomeScreenShow", TutorialTrigger::OnHomeScreenShow},
    {"OnAutomaticPitStop", TutorialTrigger::OnAutomaticPitStop},
    {"OnRaceStarted", TutorialTrigger::OnRaceStarted},
    {"OnCardsScreenComponentsOverlayShow", TutorialTrigger::OnCardsScreenComponentsOverlayShow},
    {"OnWhatsNewPopupClosed", TutorialTrigger::OnWhatsNewPopupClosed},
    {"OnObjectivesScreenOpened", TutorialTrigger::OnObjectivesScreenOpened},
    {"OnSeriesItemUnlock", TutorialTrigger::OnSeriesItemUnlock},
}};

constexpr std::array<std::pair<std::string_view, TutorialKey>, 4> kKeyNames{{
    {"AutomaticPitStopTutorial", TutorialKey::AutomaticPitStopTutorial},
    {"AutomaticPitStopSecondDriver", TutorialKey::AutomaticPitStopSecondDriver},
    {"DrsTutorial", TutorialKey::DrsTutorial},
    {"ObjectivesTutorial", TutorialKey::ObjectivesTutorial},
}};

// Used both by the condition that tests a server flag and by the step that sets one, so the two
// accept the same spellings.
constexpr std::array<std::pair<std::string_view, EFTUEFlagState>, 3> kFlagStateNames{{
    {"NotStarted", EFTUEFlagState::NotStarted},
    {"Started", EFTUEFlagState::Started},
    {"Completed", EFTUEFlagState::Completed},
}};

// Thrown while reading a tutorial; the reader turns it into the reason.
struct TutorialsFileError {
    // Holds only the local reason when first thrown, such as an unknown name; ReadTutorial throws
    // it again with the tutorial's name in front.
    std::string text;
};

constexpr std::array<std::pair<std::string_view, int>, 2> kCameraModeNames{{{"Default", 0}, {"Cinematic", 1}}};

// The analytics' tutorial names, screens and actions, by the numbers the collector takes.
constexpr std::array<std::pair<std::string_view, int>, 2> kTutorialAnalyticsNames{{{"AutoPitStop", 0}, {"Drs", 1}}};
constexpr std::array<std::pair<std::string_view, int>, 4> kTutorialAnalyticsScreens{
    {{"PitNowButton", 0}, {"Pitting", 1}, {"DrsSeriesUnlocked", 2}, {"DrsComponentUnlocked", 3}}};
// These start at 1, while the name and screen tables start at 0. The numbers are cast straight to
// the collector's enums in tutorialStepAnalytics, so a changed number here changes what is
// reported.
constexpr std::array<std::pair<std::string_view, int>, 8> kTutorialAnalyticsActions{
    {{"TutorialStartAnalytics", 1}, {"PitStopButtonClickedAnalytics", 2}, {"PitStopPopupClickedAnalytics", 3},
     {"PitStopNoClickedAnalytics", 4}, {"AutoPitting", 5}, {"TutorialPopupSeen", 6}, {"TutorialEnded", 7},
     {"TutorialPopupClicked", 8}}};

constexpr std::array<std::pair<std::string_view, Tutorials::LogMessage::ShowLogSeverity>, 3> kLogSeverityNames{
    {{"Info", Tutorials::LogMessage::ShowLogSeverity::Info},
     {"Warning", Tutorials::LogMessage::ShowLogSeverity::Warning},
     {"Error", Tutorials::LogMessage::ShowLogSeverity::Error}}};

constexpr std::array<std::pair<std::string_view, Tutorials::OfferSearchCriteria>, 2> kOfferSearchNames{
    {{"None", Tutorials::OfferSearchCriteria::None}, {"DrsComponentInRewards", Tutorials::OfferSearchCriteria::DrsComponentInRewards}}};

// The card collection's part types by their numbers.
constexpr std::array<std::pair<std::string_view, int32_t>, 6> kTutorialCarpartNames{
    {{"Gearbox", 0}, {"Brakes", 1}, {"Engine", 2}, {"Suspension", 3}, {"FrontWing", 4}, {"RearWing", 5}}};

// Turns a JSON string into the value paired with it by a linear search through the table. The key
// doubles as the label in the error: "state": "Done" looked up in kFlagStateNames gives: unknown
// state "Done".
template <typename E, size_t N>
E NamedMember(const nlohmann::json& j, const char* key, const std::array<std::pair<std::string_view, E>, N>& names) {
    // A missing key or a value that is not a string throws the JSON library's exception, not
    // TutorialsFileError, which is why ReadTutorial catches both kinds.
    const std::string name = j.at(key).get<std::string>();
    for (const auto& [text, member] : names)
        if (text == name) return member;
    throw TutorialsFileError{std::string("unknown ") + key + " \"" + name + "\""};
}

// A screen, popup or overlay by its member name.
template <typename E>
E UiMember(const nlohmann::json& j, const char* key) {
    // Works like NamedMember, except that the accepted names come from UIEnumFromName for the
    // requested enum instead of a table here.
    const std::string name = j.at(key).get<std::string>();
    const std::optional<E> member = UIEnumFromName<E>(name);
    if (!member) throw TutorialsFileError{std::string("unknown ") + key + " \"" + name + "\""};
    return *member;
}

// The key is fixed to "flag", so the flag condition and the flag step must both spell it that way.
EFTUEServerFlag ServerFlag(const nlohmann::json& j) {
    const std::string name = j.at("flag").get<std::string>();
    const std::optional<EFTUEServerFlag> flag = ParseFTUEServerFlag(name);
    if (!flag) throw TutorialsFileError{"unknown flag \"" + name + "\""};
    return *flag;
}

// A 2-D vector written as [x, y]; absent: zero.
kiln::Vector2 TutorialVector(const nlohmann::json& j, const char* key) {
    const auto found = j.find(key);
    // Only an absent key gives the zero vector. An explicit null is present but is not an array,
    // so it is refused by the next check.
    if (found == j.end()) return {};
    // [0.5, 1] gives x 0.5 and y 1, while [0.5] is refused here. An element that is not a number
    // gets past this check and throws from get<float>.
    if (!found->is_array() || found->size() != 2) throw TutorialsFileError{std::string(key) + " should be [x, y]"};
    return {(*found)[0].get<float>(), (*found)[1].get<float>()};
}

// Every field is optional, and an absent one is overwritten with the fallback given here, so
// defaults set in NarratorFields itself do not survive. A misspelt key counts as absent and also
// takes the fallback. A key that is present with the wrong type throws.
void ReadNarratorFields(const nlohmann::json& j, Tutorials::NarratorFields& f) {
    f.m_message = j.value("message", std::string());
    // The fallback's type decides the type that is read: with 0.0f a value of 1.5 stays 1.5,
    // whereas an integer 0 would cut it to 1.
    f.m_messageVisibleSeconds = j.value("visibleSeconds", 0.0f);
    f.m_displayHighlightDelay = j.value("highlightDelay", 0.0f);
    f.m_shouldDarkenScreen = j.value("darkenScreen", false);
    f.m_shouldBlockInput = j.value("blockInput", false);
    f.m_anchorMin = TutorialVector(j, "anchorMin");
    f.m_anchorMax = TutorialVector(j, "anchorMax");
    f.m_anchoredPosition = TutorialVector(j, "anchoredPosition");
    f.m_sizeDelta = TutorialVector(j, "sizeDelta");
    f.m_pivot = TutorialVector(j, "pivot");
}

// Picks the condition class from "type" and fills its fields, which are all required. Unlike a
// step, a condition may not be null: at() throws on it and the file is rejected.
std::shared_ptr<Tutorials::TutorialCondition> ReadCondition(const nlohmann::json& j) {
    const std::string type = j.at("type").get<std::string>();
    if (type == "SaveState") {
        auto c = std::make_shared<Tutorials::SaveState>();
        c->m_saveKey = NamedMember(j, "key", kKeyNames);
        c->m_state = j.at("state").get<bool>();
        return c;
    }
    if (type == "FTUEServerFlagState") {
        auto c = std::make_shared<Tutorials::FTUEServerFlagState>();
        c->_serverFeatureFlagKey = ServerFlag(j);
        c->_flagState = NamedMember(j, "state", kFlagStateNames);
        return c;
    }
    if (type == "HasReachedSeries") {
        auto c = std::make_shared<Tutorials::HasReachedSeries>();
        c->m_targetSeriesIndex = j.at("series").get<int>();
        return c;
    }
    if (type == "HasOfferInStore") {
        auto c = std::make_shared<Tutorials::HasOfferInStore>();
        c->_searchCriteria = NamedMember(j, "searchCriteria", kOfferSearchNames);
        c->_shouldHaveThisOfferAvailable = j.at("available").get<bool>();
        return c;
    }
    if (type == "CheckDrsComponentInventory") {
        auto c = std::make_shared<Tutorials::CheckDrsComponentInventory>();
        c->_shouldDrsComponentBeOwned = j.at("owned").get<bool>();
        return c;
    }
    throw TutorialsFileError{"unknown condition \"" + type + "\""};
}

// A step of the file; JSON null is an empty slot (skipped and logged by the run).
std::shared_ptr<Tutorials::TutorialStep> ReadStep(const nlohmann::json& j) {
    // Has to come before the "type" lookup, because at() throws on null. The empty slot is still
    // pushed into m_steps, so the steps after it keep their positions.
    if (j.is_null()) return nullptr;
    const std::string type = j.at("type").get<std::string>();
    if (type == "ShowNadira") {
        auto s = std::make_shared<Tutorials::ShowNadira>();
        // The message is required here, whereas ReadNarratorFields lets it be missing and uses an
        // empty one.
        s->m_config.m_message = j.at("message").get<std::string>();
        s->m_config.m_messageVisibleSeconds = j.value("visibleSeconds", 0.0f);
        return s;
    }
    if (type == "ShowNadiraFullScale") {
        auto s = std::make_shared<Tutorials::ShowNadiraFullScale>();
        ReadNarratorFields(j, s->m_config);
        return s;
    }
    if (type == "ShowFocus") {
        auto s = std::make_shared<Tutorials::ShowFocus>();
        ReadNarratorFields(j, s->m_config);
        return s;
    }
    if (type == "ScrollToCarComponentType") {
        auto s = std::make_shared<Tutorials::ScrollToCarComponentType>();
        // Without the key, the step keeps the part type its config starts with; a key with an
        // unknown name is still an error.
        if (j.contains("carpartType")) s->m_config.m_carpartType = NamedMember(j, "carpartType", kTutorialCarpartNames);
        return s;
    }
    if (type == "HighlightDrsRearWingCard") {
        auto s = std::make_shared<Tutorials::HighlightDrsRearWingCard>();
        // The current value is passed as its own fallback, so an absent key leaves the step's
        // built-in name in place. ReadNarratorFields does the opposite and replaces defaults.
        s->m_config.m_rearWingContentObjectName = j.value("contentObject", s->m_config.m_rearWingContentObjectName);
        s->m_config.m_targetTag = j.value("targetTag", s->m_config.m_targetTag);
        return s;
    }
    if (type == "ShowOfferInStore") {
        auto s = std::make_shared<Tutorials::ShowOfferInStore>();
        s->m_config._searchCriteria = NamedMember(j, "searchCriteria", kOfferSearchNames);
        return s;
    }
    if (type == "WaitConfirmPitStopEvent") return std::make_shared<Tutorials::WaitConfirmPitStopEvent>();
    if (type == "WaitPlayerDriverPitLane") return std::make_shared<Tutorials::WaitPlayerDriverPitLane>();
    if (type == "SetFTUEServerFlag") {
        auto s = std::make_shared<Tutorials::SetFTUEServerFlag>();
        s->m_config._serverFeatureFlagKey = ServerFlag(j);
        s->m_config._flagState = NamedMember(j, "state", kFlagStateNames);
        return s;
    }
    if (type == "SetSaveState") {
        auto s = std::make_shared<Tutorials::SetSaveState>();
        s->m_config.m_saveKey = NamedMember(j, "key", kKeyNames);
        s->m_config.m_state = j.at("state").get<bool>();
        return s;
    }
    if (type == "ShowTeamRadio") {
        auto s = std::make_shared<Tutorials::ShowTeamRadio>();
        s->m_config.m_message = j.at("message").get<std::string>();
        return s;
    }
    if (type == "FocusDriver") {
        auto s = std::make_shared<Tutorials::FocusDriver>();
        s->m_config.m_cameraMode = NamedMember(j, "cameraMode", kCameraModeNames);
        return s;
    }
    if (type == "OpenScreen") {
        auto s = std::make_shared<Tutorials::OpenScreen>();
        s->m_config.m_targetScreen = UiMember<ScreenNames>(j, "screen");
        return s;
    }
    if (type == "OpenPopup") {
        auto s = std::make_shared<Tutorials::OpenPopup>();
        s->m_config.m_targetPopup = UiMember<PopupNames>(j, "popup");
        return s;
    }
    if (type == "OpenOverlay") {
        auto s = std::make_shared<Tutorials::OpenOverlay>();
        s->m_config.m_targetOverlay = UiMember<OverlayNames>(j, "overlay");
        return s;
    }
    if (type == "DeactivateFtueOverlay") return std::make_shared<Tutorials::DeactivateFtueOverlay>();
    if (type == "WaitSeconds") {
        auto s = std::make_shared<Tutorials::WaitSeconds>();
        s->m_config.m_secondsToWait = j.at("seconds").get<float>();
        return s;
    }
    if (type == "WaitScreenOpened") {
        auto s = std::make_shared<Tutorials::WaitScreenOpened>();
        s->m_config._screenName = UiMember<ScreenNames>(j, "screen");
        return s;
    }
    if (type == "WaitPopupOpened") {
        auto s = std::make_shared<Tutorials::WaitPopupOpened>();
        s->m_config.m_popupName = UiMember<PopupNames>(j, "popup");
        return s;
    }
    if (type == "SendAnalyticsTutorialStep") {
        auto s = std::make_shared<Tutorials::SendAnalyticsTutorialStep>();
        s->m_config.m_tutorialName = NamedMember(j, "name", kTutorialAnalyticsNames);
        s->m_config.m_tutorialScreen = NamedMember(j, "screen", kTutorialAnalyticsScreens);
        s->m_config.m_tutorialAction = NamedMember(j, "action", kTutorialAnalyticsActions);
        // Keeps the action's spelling beside its number. The lookup above has already proved that
        // the key exists and holds a known string, so this read does not fail on bad input.
        s->m_config.m_actionText = j.at("action").get<std::string>();
        return s;
    }
    if (type == "LogMessage") {
        auto s = std::make_shared<Tutorials::LogMessage>();
        s->m_config.m_logMessage = j.at("message").get<std::string>();
        s->m_config.m_severity = NamedMember(j, "severity", kLogSeverityNames);
        return s;
    }
    // Reached when no branch matched. A new step type needs its own branch above, otherwise a file
    // that uses it loads no tutorials at all.
    throw TutorialsFileError{"unknown step \"" + type + "\""};
}

std::shared_ptr<Tutorials::Tutorial> ReadTutorial(const nlohmann::json& j) {
    auto t = std::make_shared<Tutorials::Tutorial>();
    // Read outside the try because both handlers put the name into their message. A missing name
    // therefore surfaces as the plain JSON error, without a tutorial prefix.
    t->m_name = j.at("name").get<std::string>();
    try {
        t->m_tutorialTrigger = NamedMember(j, "trigger", kTriggerNames);
        t->m_editorOnly = j.value("editorOnly", false);
        t->m_forceShow = j.value("forceShow", false);
        for (const auto& c : j.value("conditions", nlohmann::json::array())) t->m_conditions.push_back(ReadCondition(c));
        // Steps are appended in file order. A missing list falls back to an empty array, so a
        // tutorial without steps or conditions still loads.
        for (const auto& s : j.value("steps", nlohmann::json::array())) t->m_steps.push_back(ReadStep(s));
    } catch (const TutorialsFileError& e) {
        // Adds the place to the reason: a bad step in a tutorial named Intro reads: tutorial
        // Intro: unknown step "Foo".
        throw TutorialsFileError{"tutorial " + t->m_name + ": " + e.text};
    } catch (const nlohmann::json::exception& e) {
        // Converts the JSON library's error to the same type, so that wrong types and missing keys
        // also name their tutorial.
        throw TutorialsFileError{"tutorial " + t->m_name + ": " + e.what()};
    }
    return t;
}

// Null when there is no matchmaking, when it is of another class, or when it holds no race. The
// pointer is borrowed, so fetch it again for each use instead of keeping it.
QZSimulation::ClientRace* GameClientRaceForTutorials() {
    auto* matchMaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    return matchMaking != nullptr ? matchMaking->Race().get() : nullptr;
}

// The confirmed-pit-stop subscription of the running step (one step of one run holds it).
struct PitStopListener {
    // The subscribed handler captures nothing and finds this callback through the shared listener,
    // so clearing it also silences the handler.
    std::function<void(int, int)> store;
    EventRouter::Handler2 handler;
    bool subscribed = false;
};

PitStopListener& TutorialPitStopListener() {
    // Created on first use and shared by the whole process, so a second subscription replaces the
    // first instead of adding to it.
    static PitStopListener listener;
    return listener;
}

// May be called with nothing subscribed: the flag skips the removal and the rest only resets
// fields. Removal needs the handler that was added, so this must run before l.handler is
// overwritten.
void DropTutorialPitStopListener() {
    PitStopListener& l = TutorialPitStopListener();
    if (l.subscribed) EventRouter::Global().RemoveHandlerForValues(l.handler, {MultiplayerEventCode::ConfirmPitStopTyre});
    l.subscribed = false;
    // Also releases whatever the step's callback had captured.
    l.store = nullptr;
}

}  // namespace tutorials_file

// All or nothing: if the second of three tutorials is bad, none are returned and error holds the
// reason. An empty "tutorials" array is a success with an empty vector, distinct from nullopt. On
// success, error is left untouched.
std::optional<std::vector<std::shared_ptr<Tutorials::Tutorial>>> ReadTutorialsConfiguration(const std::string& text,
                                                                                             std::string& error) {
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        std::vector<std::shared_ptr<Tutorials::Tutorial>> tutorials;
        for (const auto& t : j.at("tutorials")) tutorials.push_back(tutorials_file::ReadTutorial(t));
        return tutorials;
    } catch (const tutorials_file::TutorialsFileError& e) {
        error = e.text;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

// An empty path means no tutorials and is not logged. A file that fails to open or parse is logged
// and gives the same empty list, so the caller cannot tell these cases apart by the result.
std::vector<std::shared_ptr<Tutorials::Tutorial>> ReadTutorialsFile(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // Preset for a file that does not open, since the parser is then never called; a parse failure
    // replaces it.
    std::string error = "it does not open";
    // Copying from an empty file marks the string stream as failed, not the file, so an empty file
    // still reaches the parser and is reported as a JSON error.
    auto tutorials = file ? ReadTutorialsConfiguration(text.str(), error) : std::nullopt;
    if (!tutorials) {
        QZLogUtil::LogError(tutorials_file::kTutorialsSection, "No tutorials: " + path + ": " + error);
        return {};
    }
    return std::move(*tutorials);
}

void RouteTutorialTrigger(Tutorials::TutorialTrigger trigger) { EventRouter::Global().RouteEvent(trigger); }

// Subscribes to the triggers the manager reports at this moment; ones it gains later are not
// picked up. The handler holds the manager by reference, so the manager must outlive this object.
TutorialTriggerSubscriptions::TutorialTriggerSubscriptions(Tutorials::TutorialsManager& manager, EventRouter& router,
                                                           std::vector<std::shared_ptr<Tutorials::Tutorial>> tutorials)
    : m_router(router),
      m_handler([&manager](EventValue value) {
          // An EventValue can carry other code types, such as QZEventCode, so the type is tested
          // before it is read.
          if (value.Is<Tutorials::TutorialTrigger>()) manager.StartAvailableTutorial(value.As<Tutorials::TutorialTrigger>());
      }),
      m_tutorials(std::move(tutorials)) {
    // None is dropped: {OnRaceStarted, None} leaves one value. The list is kept because the
    // destructor must remove the handler for the same values, and an empty list means that nothing
    // was subscribed.
    for (Tutorials::TutorialTrigger trigger : manager.SubscribedTriggers())
        if (trigger != Tutorials::TutorialTrigger::None) m_values.emplace_back(trigger);
    if (!m_values.empty()) m_router.AddHandlerForValues(m_handler, m_values);
}

// Unsubscribes first, so a trigger routed while a tutorial is being disposed cannot start another
// one through this handler. Null entries and tutorials that are not running are passed over.
TutorialTriggerSubscriptions::~TutorialTriggerSubscriptions() {
    if (!m_values.empty()) m_router.RemoveHandlerForValues(m_handler, m_values);
    for (const auto& tutorial : m_tutorials)
        if (tutorial && tutorial->IsRunning()) tutorial->Dispose();
}

Tutorials::TutorialServices MakeGameTutorialServices() {
    Tutorials::TutorialServices services;
    services.currentSave = [] { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; };
    // Without a session the season reads as 0.
    services.userSeason = [] {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->UserSeason : 0;
    };
    services.ftueFlagState = [](EFTUEServerFlag flag) {
        const FTUEManager* ftue = ComposedFtueManager();
        // A missing manager gives the same answer as a flag that has not started, so a condition
        // that asks for NotStarted holds in both cases.
        return ftue != nullptr ? ftue->GetFTUEFlagState(flag) : EFTUEFlagState::NotStarted;
    };
    services.setServerFlag = [](EFTUEServerFlag flag, EFTUEFlagState state) {
        BackendAPI::SetServerFTUEFlag(flag, state, nullptr, nullptr);
    };
    // The race client routes every pit stop confirmed with a tyre, the automatic one included.
    services.subscribeConfirmPitStop = [](std::function<void(int, int)> store) {
        // Must precede the new handler's assignment: the removal uses l.handler, and overwriting
        // it first would leave the old handler subscribed.
        tutorials_file::DropTutorialPitStopListener();
        tutorials_file::PitStopListener& l = tutorials_file::TutorialPitStopListener();
        l.store = std::move(store);
        l.handler = EventRouter::Handler2([](EventValue, const EventParameter& payload) {
            // The pointer form of any_cast gives null for another payload type instead of
            // throwing, so such an event is ignored.
            const auto* pit = std::any_cast<QZSimulation::ConfirmPitStopTyreEventData>(&payload);
            const auto& store = tutorials_file::TutorialPitStopListener().store;
            if (pit != nullptr && store) store(pit->DriverIndex, static_cast<int>(pit->TyreType));
        });
        EventRouter::Global().AddHandlerForValues(l.handler, {MultiplayerEventCode::ConfirmPitStopTyre});
        l.subscribed = true;
    };
    services.disposeConfirmPitStop = tutorials_file::DropTutorialPitStopListener;
    // The car is looked up at each poll, so a race that ends while the step waits leaves no
    // dangling car behind.
    services.playerCarInPitLane = [](int driverIndex) -> std::optional<std::function<bool()>> {
        // Answers in two stages. Nullopt means there is no race or no local car for this driver
        // now; otherwise the caller gets a function to poll. Once the race or the car is gone,
        // that function returns false, the same as a car still on track.
        QZSimulation::ClientRace* race = tutorials_file::GameClientRaceForTutorials();
        if (race == nullptr || race->Cars.GetLocalPlayerCar(driverIndex) == nullptr) return std::nullopt;
        return std::function<bool()>([driverIndex] {
            QZSimulation::ClientRace* current = tutorials_file::GameClientRaceForTutorials();
            const QZSimulation::ClientCar* car = current != nullptr ? current->Cars.GetLocalPlayerCar(driverIndex) : nullptr;
            return car != nullptr && car->InPitLane();
        });
    };
    // Takes a localisation key and resolves it when the message is sent, so the event carries the
    // finished text.
    services.teamRadio = [](int driverIndex, const std::string& messageKey) {
        EventRouter::Global().RouteEvent(QZEventCode::TeamRadioTriggered,
                                         QZSimulation::TriggerTeamRadioEventData{driverIndex, Game::Localise(std::string_view(messageKey))});
    };
    // The race screen sets its camera mode when it has one; the program's race stage has none,
    // so outside a race screen nothing changes.
    services.focusDriver = [](int, int driverIndex) {
        // Returns true only when the race screen is current and the switch was routed. The first
        // argument is unnamed and has no effect here.
        QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
        if (current == nullptr || current->ScreenName() != ScreenNames::RaceScreen) return false;
        // The payload keeps its exact type, so a receiver has to read it as int32_t; the cast
        // fixes that type.
        EventRouter::Global().RouteEvent(MultiplayerEventCode::SwitchDriver, static_cast<int32_t>(driverIndex));
        return true;
    };
    // The store's current offers against the card collection: an offer with a car-part reward
    // whose card (at level 1) is a component with DRS.
    services.findDrsOfferIndex = []() -> std::optional<int> {
        const auto* offers = dynamic_cast<const store::OffersManager*>(Game::OffersManager());
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        // With either manager absent, the answer is the same as when no offer matches.
        if (offers == nullptr || cards == nullptr) return std::nullopt;
        store::LocatedOffer found;
        const bool any = store::TryFindOfferWithReward(
            offers->GetCurrentOffers(store::OffersManager::OfferFilter::StoreOffers), [cards](const RewardData& reward) {
                // Tested first so that the card lookup runs only for car-part rewards.
                if (reward.RewardType != RewardData::Type::CarPart) return false;
                // The cast gives null both for an absent card and for a card that is not a
                // component, and the next line rejects either.
                const auto component = std::dynamic_pointer_cast<ComponentCard>(cards->GetCard(reward.ItemGuid, 1));
                return component != nullptr && component->DrsUnbuffed() > 0;
            },
            found);
        // The index is read only after a successful search, which keeps an offer at index 0
        // distinct from no offer.
        return any ? std::optional<int>(found.Index) : std::nullopt;
    };
    // The store screen's offers section, jumped to the offer.
    services.showOfferInStore = [](int offerIndex) {
        GoToGameStoreScreen(StoreSection::SpecialOffer, StoreScrollMode::JumpToPosition, offerIndex);
    };
    services.goToScreen = [](ScreenNames screen) { QuarnScreenManager::GoToScreen(screen); };
    services.isScreenOpen = [](ScreenNames screen) {
        // Without a screen manager the screen counts as not open; the popup and overlay checks
        // below follow the same rule.
        QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsScreenOpen(screen);
    };
    services.openPopup = [](PopupNames popup) { QuarnScreenManager::OpenPopup(popup); };
    services.isPopupOpen = [](PopupNames popup) {
        QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsPopupOpen(popup);
    };
    services.openOverlay = [](OverlayNames overlay) { QuarnScreenManager::OpenOverlay(overlay); };
    services.isOverlayOpen = [](OverlayNames overlay) {
        QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsOverlayOpen(overlay);
    };
    services.deactivateFtueOverlay = [] {
        FirstRunRow* row = ComposedFirstRun();
        FTUEUI* overlay = row != nullptr ? row->Overlay() : nullptr;
        // With no first-run row or no overlay there is nothing to hide, so the call does nothing.
        if (overlay == nullptr) return;
        overlay->IsShowingInputBlockerOutsideFTUE = false;
        overlay->Hide(false);
    };
    services.tutorialStepAnalytics = [](int name, int screen, int action) {
        // If the configured collector is absent or of another class, the cast gives null and the
        // step is not reported. The three numbers are cast without a range check, so they have to
        // come from the name tables above.
        auto collector = std::dynamic_pointer_cast<Quarn::Analytics::GameAnalyticsCollector>(Game::Setup().analyticsCollector);
        if (collector)
            collector->TutorialStep(static_cast<Quarn::Analytics::TutorialName>(name), static_cast<Quarn::Analytics::TutorialScreen>(screen),
                                    static_cast<Quarn::Analytics::TutorialAction>(action));
    };
    AddTutorialOverlayServices(services);
    AddCardsScreenTutorialServices(services);
    services.log = [](const std::string& section, const std::string& text) { QZLogUtil::Log(section, text); };
    services.logWarning = [](const std::string& section, const std::string& text) { QZLogUtil::LogWarning(section, text); };
    services.logError = [](const std::string& section, const std::string& text) { QZLogUtil::LogError(section, text); };
    return services;
}

}  // namespace pitlune
