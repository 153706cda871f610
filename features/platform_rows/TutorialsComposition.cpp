/*
 * Turns the tutorials' JSON text into tutorial objects and connects them to the running game. A
 * file is read top down, from tutorial to its conditions and steps, and a fault at any depth is
 * thrown up to one place that turns it into a reason. Triggers travel as typed events on a router,
 * where a subscription object hands them to the manager for as long as it lives. Steps and
 * conditions reach the save, the flags, the race and the log through a set of functions that look
 * the game up when called. The wait for a confirmed pit stop shares one static listener, so a new
 * wait replaces the previous one.
 */
#include "features/platform_rows/TutorialsComposition.h"

#include "backend/api/BackendAPI.h"
#include "backend/persistence/SaveManager.h"
#include "app/game/Game.h"
#include "app/QZEventCode.h"
#include "features/ftue/TutorialSteps.h"
#include "features/platform_rows/FirstRunRow.h"
#include "foundation/logging/QZLogUtil.h"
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

// The names a file may use for a trigger, matched exactly, case included. The size is written out,
// so adding a row means raising it too, or the table does not compile.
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

constexpr std::array<std::pair<std::string_view, EFTUEFlagState>, 3> kFlagStateNames{{
    {"NotStarted", EFTUEFlagState::NotStarted},
    {"Started", EFTUEFlagState::Started},
    {"Completed", EFTUEFlagState::Completed},
}};

// Thrown while reading a tutorial; the reader turns it into the reason.
struct TutorialsFileError {
    // The reason so far; ReadTutorial throws it again with the tutorial's name in front.
    std::string text;
};

// Looks the text under the key up in the name table by a linear search. With kFlagStateNames,
// "Started" gives EFTUEFlagState::Started, while "started" throws: unknown state "started". A
// missing key or a value that is not a string throws the JSON library's own exception instead, so
// callers must expect both kinds.
template <typename E, size_t N>
E NamedMember(const nlohmann::json& j, const char* key, const std::array<std::pair<std::string_view, E>, N>& names) {
    const std::string name = j.at(key).get<std::string>();
    for (const auto& [text, member] : names)
        if (text == name) return member;
    throw TutorialsFileError{std::string("unknown ") + key + " \"" + name + "\""};
}

// The names come from ParseFTUEServerFlag rather than a table here, and an unknown one fails in
// the same way as in NamedMember.
EFTUEServerFlag ServerFlag(const nlohmann::json& j) {
    const std::string name = j.at("flag").get<std::string>();
    const std::optional<EFTUEServerFlag> flag = ParseFTUEServerFlag(name);
    if (!flag) throw TutorialsFileError{"unknown flag \"" + name + "\""};
    return *flag;
}

// Picks the class by "type" and requires its fields through at(), so a condition lacking one is
// refused rather than given a default. Note that "state" is a boolean for SaveState but one of the
// kFlagStateNames for FTUEServerFlagState.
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
    // An unknown type fails the read, so a misspelt condition cannot leave a tutorial with fewer
    // conditions than its author wrote.
    throw TutorialsFileError{"unknown condition \"" + type + "\""};
}

// A step of the file; JSON null is an empty slot (skipped and logged by the run).
std::shared_ptr<Tutorials::TutorialStep> ReadStep(const nlohmann::json& j) {
    // Must come before the type is read, since at() on a JSON null throws.
    if (j.is_null()) return nullptr;
    const std::string type = j.at("type").get<std::string>();
    if (type == "ShowNadira") {
        auto s = std::make_shared<Tutorials::ShowNadira>();
        s->m_config.m_message = j.at("message").get<std::string>();
        // The default covers an absent key; a value of the wrong type still throws.
        s->m_config.m_messageVisibleSeconds = j.value("visibleSeconds", 0.0f);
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
    throw TutorialsFileError{"unknown step \"" + type + "\""};
}

std::shared_ptr<Tutorials::Tutorial> ReadTutorial(const nlohmann::json& j) {
    auto t = std::make_shared<Tutorials::Tutorial>();
    // Read before the try block because both handlers put the name into their message. A tutorial
    // without a name therefore fails with the bare JSON error.
    t->m_name = j.at("name").get<std::string>();
    try {
        // The trigger is required, whereas the two switches default to false and the two lists to
        // empty.
        t->m_tutorialTrigger = NamedMember(j, "trigger", kTriggerNames);
        t->m_editorOnly = j.value("editorOnly", false);
        t->m_forceShow = j.value("forceShow", false);
        for (const auto& c : j.value("conditions", nlohmann::json::array())) t->m_conditions.push_back(ReadCondition(c));
        for (const auto& s : j.value("steps", nlohmann::json::array())) t->m_steps.push_back(ReadStep(s));
    } catch (const TutorialsFileError& e) {
        // Adds the place to the reason, for example: tutorial Pit: unknown step "Jump".
        throw TutorialsFileError{"tutorial " + t->m_name + ": " + e.text};
    } catch (const nlohmann::json::exception& e) {
        throw TutorialsFileError{"tutorial " + t->m_name + ": " + e.what()};
    }
    return t;
}

// Gives the current race as a borrowed pointer, or null when the matchmaker is absent or of
// another class, as dynamic_cast yields null for both. The pointer does not keep the race alive,
// so look it up again rather than store it.
QZSimulation::ClientRace* GameClientRaceForTutorials() {
    auto* matchMaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    return matchMaking != nullptr ? matchMaking->Race().get() : nullptr;
}

// The confirmed-pit-stop subscription of the running step (one step of one run holds it).
struct PitStopListener {
    // Receives the driver index and the tyre type as a plain number.
    std::function<void(int, int)> store;
    // Kept because removal from the router needs the same handler that was added.
    EventRouter::Handler2 handler;
    bool subscribed = false;
};

PitStopListener& TutorialPitStopListener() {
    static PitStopListener listener;
    return listener;
}

// Can be called at any time, even twice or before a subscription: the flag guards the removal, and
// clearing the rest is harmless to repeat.
void DropTutorialPitStopListener() {
    PitStopListener& l = TutorialPitStopListener();
    if (l.subscribed) EventRouter::Global().RemoveHandlerForValues(l.handler, {MultiplayerEventCode::ConfirmPitStopTyre});
    l.subscribed = false;
    l.store = nullptr;
}

}  // namespace tutorials_file

// All or nothing: one bad tutorial discards those already read and gives nullopt with the reason
// in error. On success error is left untouched.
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

// An empty path means no tutorials and logs nothing; a file that fails to open or read gives an
// empty list too, but with a logged reason.
std::vector<std::shared_ptr<Tutorials::Tutorial>> ReadTutorialsFile(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // Stays the reason just when the stream failed, because the reader overwrites it with its own
    // on a failure. An empty file opens, so it reports a parse error instead.
    std::string error = "it does not open";
    auto tutorials = file ? ReadTutorialsConfiguration(text.str(), error) : std::nullopt;
    if (!tutorials) {
        QZLogUtil::LogError(tutorials_file::kTutorialsSection, "No tutorials: " + path + ": " + error);
        return {};
    }
    return std::move(*tutorials);
}

// The enum itself is the event value, which is how the subscription's handler recognises it by
// type. A subscription hears it if it was made on the global router.
void RouteTutorialTrigger(Tutorials::TutorialTrigger trigger) { EventRouter::Global().RouteEvent(trigger); }

// The handler holds the manager by reference and the router is kept as one, so both must outlive
// this object.
TutorialTriggerSubscriptions::TutorialTriggerSubscriptions(Tutorials::TutorialsManager& manager, EventRouter& router,
                                                           std::vector<std::shared_ptr<Tutorials::Tutorial>> tutorials)
    : m_router(router),
      m_handler([&manager](EventValue value) {
          if (value.Is<Tutorials::TutorialTrigger>()) manager.StartAvailableTutorial(value.As<Tutorials::TutorialTrigger>());
      }),
      m_tutorials(std::move(tutorials)) {
    // None marks a tutorial that no event starts, so it is left out. With no other trigger the
    // list stays empty and nothing is added to the router, which the destructor checks in the same
    // way.
    for (Tutorials::TutorialTrigger trigger : manager.SubscribedTriggers())
        if (trigger != Tutorials::TutorialTrigger::None) m_values.emplace_back(trigger);
    if (!m_values.empty()) m_router.AddHandlerForValues(m_handler, m_values);
}

// Unsubscribes first, so that no trigger can start a tutorial while the running ones are being
// disposed. Null entries in the list are skipped.
TutorialTriggerSubscriptions::~TutorialTriggerSubscriptions() {
    if (!m_values.empty()) m_router.RemoveHandlerForValues(m_handler, m_values);
    for (const auto& tutorial : m_tutorials)
        if (tutorial && tutorial->IsRunning()) tutorial->Dispose();
}

// None of these functions captures game objects, so the set can be made before the save, the flags
// or a race exist; absent ones are handled at the call.
Tutorials::TutorialServices MakeGameTutorialServices() {
    Tutorials::TutorialServices services;
    services.currentSave = [] { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; };
    services.ftueFlagState = [](EFTUEServerFlag flag) {
        const FTUEManager* ftue = ComposedFtueManager();
        return ftue != nullptr ? ftue->GetFTUEFlagState(flag) : EFTUEFlagState::NotStarted;
    };
    services.setServerFlag = [](EFTUEServerFlag flag, EFTUEFlagState state) {
        BackendAPI::SetServerFTUEFlag(flag, state, nullptr, nullptr);
    };
    // The race client routes every pit stop confirmed with a tyre, the automatic one included.
    services.subscribeConfirmPitStop = [](std::function<void(int, int)> store) {
        // Drops the earlier wait before its handler is overwritten below; otherwise that handler
        // could no longer be removed from the router.
        tutorials_file::DropTutorialPitStopListener();
        tutorials_file::PitStopListener& l = tutorials_file::TutorialPitStopListener();
        l.store = std::move(store);
        l.handler = EventRouter::Handler2([](EventValue, const EventParameter& payload) {
            // The pointer form of any_cast gives null for a payload of another type instead of
            // throwing, and such an event is ignored.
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
        // No race or no car for this driver gives nullopt, which tells the caller there is nothing
        // to poll. Once a poll function is handed out, a race or car that disappears later reads
        // as false.
        QZSimulation::ClientRace* race = tutorials_file::GameClientRaceForTutorials();
        if (race == nullptr || race->Cars.GetLocalPlayerCar(driverIndex) == nullptr) return std::nullopt;
        return std::function<bool()>([driverIndex] {
            QZSimulation::ClientRace* current = tutorials_file::GameClientRaceForTutorials();
            const QZSimulation::ClientCar* car = current != nullptr ? current->Cars.GetLocalPlayerCar(driverIndex) : nullptr;
            return car != nullptr && car->InPitLane();
        });
    };
    services.log = [](const std::string& section, const std::string& text) { QZLogUtil::Log(section, text); };
    services.logError = [](const std::string& section, const std::string& text) { QZLogUtil::LogError(section, text); };
    return services;
}

}  // namespace pitlune
