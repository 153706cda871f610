#include "apps/pitlune-client/Crawl.h"

#include "boot/GameBoot.h"
#include "boot/TapPaths.h"
#include "app/content/RestService.h"
#include "app/game/Game.h"
#include "app/game/GameRestarts.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/CrawlPlan.h"
#include "apps/pitlune-client/FirstScreenCapture.h"
#include "base/DurableFile.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "features/club_chat/chat/ui/ChatMessageMenuViews.h"
#include "features/crates/module/SpinnerScreenView.h"
#include "features/home/module/HomeChainsRow.h"
#include "features/home/module/HomePopups.h"
#include "features/race/module/RaceFlowInGame.h"
#include "pitlune_config/DebugTools.h"
#include "ui/core/QuarnScreenManager.h"
#include "engine/ui/ScrollRect.h"
#include "ui/extras/ScrollRectAnimator.h"

#ifdef PITLUNE_DEBUG_TOOLS
#include "debug/composition/DebugPanelCapture.h"
#include "debug/meta/panel/DebugGuiHost.h"
#include "debug/meta/panel/DebugPanel.h"
#endif

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace pitlune::client {

namespace {

using nlohmann::json;
using crawl::DeadEnd;
using crawl::Observation;
using crawl::TapChain;

// A frame budget counts game seconds at the client's 30 frames per second; the UI rests when
// its stack and tappable controls stayed the same, with nothing loading and no exchange in
// flight, for half a second.
constexpr int k_restFrames = 15;
// The monkey stops once this many taps in a row found the UI busy to the end of their budgets.
constexpr int k_stuckTaps = 3;
// A race flow screen moving on by itself (the search, the track's loading, qualifying, the race
// and its results) keeps the UI busy without spending the tap's budget, up to this many game
// seconds: a one-lap race of the embedded backend and its flow fit well within it.
constexpr double k_flowSeconds = 240.0;
// How many times more the crawl taps a control that changed only what is shown (a pager's
// pages), within one probe, before it tries the next control.
constexpr int k_pageTurns = 3;
// The player's "tap" of doing nothing: offered where the screen ends by itself while the player
// may act on it (the race screen during the race), it waits until the screen moves on.
constexpr const char* k_waitControl = "<wait>";
// A control with a long-press handler, as the crawl offers it: "<hold PATH>", pressed and held
// for k_holdSeconds (past every handler's hold time, the chat rows' half second).
constexpr std::string_view k_holdPrefix = "<hold ";
constexpr double k_holdSeconds = 0.8;
std::string HoldControl(const std::string& path) { return std::string(k_holdPrefix) + path + ">"; }
// The path a "<hold PATH>" control holds; none for any other control.
std::optional<std::string> HeldPath(const std::string& control) {
    if (control.size() <= k_holdPrefix.size() + 1 || control.compare(0, k_holdPrefix.size(), k_holdPrefix) != 0 || control.back() != '>')
        return std::nullopt;
    return control.substr(k_holdPrefix.size(), control.size() - k_holdPrefix.size() - 1);
}
// An object whose press and hold acts now: a chat message's row that opens the message menu.
bool HasLongPressHandler(const kiln::GameObject& object) {
    const auto* press = object.GetComponent<Quarn::Clubs::Chat::UIChatMessageLongPress>();
    return press != nullptr && press->IsActiveAndEnabled() && press->interactable && static_cast<bool>(press->onLongPress);
}
// The control pressed: a tap, or the press held for a "<hold PATH>"; why it could not be, or empty.
std::string Press(kiln::HeadlessHost& host, const QuarnScreenManager& manager, const std::string& control, double framesPerSecond) {
    if (const std::optional<std::string> held = HeldPath(control)) return tappaths::HoldPath(host, manager, *held, k_holdSeconds, framesPerSecond);
    return tappaths::TapPath(host, manager, control, framesPerSecond);
}

// A start step "<wait SECONDS>": the program runs that many game seconds (a race's start, a
// countdown's end) before the next start tap; the seconds, or none when the path is a tap.
std::optional<double> StartWaitSeconds(const std::string& path) {
    constexpr std::string_view prefix = "<wait ";
    if (path.size() <= prefix.size() + 1 || path.compare(0, prefix.size(), prefix) != 0 || path.back() != '>') return std::nullopt;
    const std::string number = path.substr(prefix.size(), path.size() - prefix.size() - 1);
    char* end = nullptr;
    const double seconds = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !(seconds > 0.0) || seconds > 600.0) return std::nullopt;
    return seconds;
}

// A start step "<scroll PATH>": the page that holds the control PATH is dragged until the control
// can be tapped (a store panel below the page's first view); the path, or none for a tap.
std::optional<std::string> StartScrollPath(const std::string& step) {
    constexpr std::string_view prefix = "<scroll ";
    if (step.size() <= prefix.size() + 1 || step.compare(0, prefix.size(), prefix) != 0 || step.back() != '>') return std::nullopt;
    return step.substr(prefix.size(), step.size() - prefix.size() - 1);
}

// The current screen while it is a race flow screen (the names the race module's flow hosts).
std::optional<ScreenNames> FlowScreenNow() {
    const QuarnScreenManager* manager = Game::ScreenManager();
    const QuarnScreenBase* current = manager != nullptr ? manager->CurrentScreen() : nullptr;
    if (current == nullptr) return std::nullopt;
    switch (const ScreenNames name = current->ScreenName()) {
        case ScreenNames::MatchmakingScreen:
        case ScreenNames::TrackLoadingScreen:
        case ScreenNames::QualifyingScreen:
        case ScreenNames::RaceScreen:
        case ScreenNames::RaceFinishedScreen:
        case ScreenNames::RaceWinningsScreen: return name;
        default: return std::nullopt;
    }
}

// What the boot does by itself now: its steps after the consent flow's answers, until the first
// screen (empty: no boot runs, it stopped, or it waits for the player at the terms).
std::string BootMovingOn() {
    const GameBoot* boot = GameBoot::Current();
    if (boot == nullptr || !boot->ConsentFlowDone() || boot->SequenceFinished() || boot->StoppedAtStep() >= 0) return {};
    const QuarnScreenManager* manager = Game::ScreenManager();
    if (manager != nullptr && manager->IsPopupOpen(PopupNames::TermsAndConditionsPopup)) return {};
    if (boot->CurrentStep() < 0) return "the boot's start";
    return "the boot at step " + std::to_string(boot->CurrentStep()) + " (" + GameBoot::StepName(boot->CurrentStep()) + ")";
}

// A delayed action of the shown home screen's chains still to run (the legendary drivers' flow
// behind its blocker, before it goes to the cards screen); empty: none.
std::string HomeMovingOn() {
    const Game* game = Game::Instance();
    const HomeScreenChains* chains = game != nullptr ? game->GetGameObject().GetComponent<HomeScreenChains>() : nullptr;
    return chains != nullptr && chains->IsHomeShown() && chains->HasDelayedAction() ? "home's delayed action" : std::string();
}

// What the race flow does by itself now (empty: nothing, the UI waits for the player); with
// `raceEnd`, the race screen's race to its end counts too.
std::string FlowMovingOn(bool raceEnd) {
    const std::optional<ScreenNames> screen = FlowScreenNow();
    if (!screen) return {};
    GameRaceFlow& flow = GameRaceFlow::Get();
    std::string doing = flow.MovingOnBy(*screen);
    if (doing.empty() && raceEnd && flow.EndsByItself(*screen)) doing = "the race";
    return doing;
}

// The spin the spinner screen plays by itself once its pedal was tapped, until its reward popup
// opens (empty: no spin under way, the car at rest).
std::string SpinMovingOn() {
    const QuarnScreenManager* manager = Game::ScreenManager();
    QuarnScreenBase* current = manager != nullptr ? manager->CurrentScreen() : nullptr;
    const auto* screen = current != nullptr && current->ScreenName() == ScreenNames::SpinnerScreen ? dynamic_cast<UIGameSpinnerScreen*>(current) : nullptr;
    const UISpinnerScreen* logic = screen != nullptr ? screen->Logic() : nullptr;
    if (logic == nullptr) return {};
    using State = UISpinnerScreen::UISpinnerState;
    const State state = logic->State();
    // The car speeding up under the held pedal (the tap holds it until full speed) or slowing
    // down after it counts as well.
    const bool moving = state == State::Spinning || state == State::Finishing || state == State::SpinFinished ||
                        (state == State::Ready && (logic->HoldingPedal() || logic->NormalisedSpeed() > 0.0f));
    return moving ? "the spin" : std::string();
}

// A page of the current screen scrolling by itself to a place (the store's quick menu brings a
// section into view so, its page taking no tap until it is there): empty once none moves.
std::string PageScrollMovingOn() {
    const QuarnScreenManager* manager = Game::ScreenManager();
    QuarnScreenBase* current = manager != nullptr ? manager->CurrentScreen() : nullptr;
    if (current == nullptr) return {};
    for (const ScrollRectAnimator* animator : current->GetGameObject().GetComponentsInChildren<ScrollRectAnimator>())
        if (animator->IsAnimating()) return "a page's scroll";
    return {};
}

// The engine log's errors and exceptions since the last Take (the screen manager's own lines
// and the game's, which the logging hub hands to the engine log).
struct EngineLogLines {
    std::vector<std::string> errors;
    std::vector<std::string> exceptions;
    void Take(std::vector<std::string>& errorsOut, std::vector<std::string>& exceptionsOut) {
        errorsOut = std::exchange(errors, {});
        exceptionsOut = std::exchange(exceptions, {});
    }
    void Clear() { errors.clear(), exceptions.clear(); }
};

// The first line of a log message (the screen manager's carry a second line of advice), without
// its rich-text tags (the sections' colours, bold names).
std::string FirstLine(const std::string& message) {
    std::string line = message.substr(0, message.find('\n'));
    for (const char* tag : {"<color=", "</color>", "<b>", "</b>"}) {
        for (auto at = line.find(tag); at != std::string::npos; at = line.find(tag, at)) {
            const auto end = line.find('>', at);
            line.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
        }
    }
    return line;
}

struct UiNow {
    tappaths::OpenUi open;
    std::vector<std::string> controls;  // the phone's back button last
    uint64_t signature = 0;
};

// With `holds`, the controls with a long-press handler follow the tappable ones (the crawl's;
// the monkey taps only).
UiNow Look(kiln::HeadlessHost& host, bool holds = false) {
    UiNow now;
    if (QuarnScreenManager* manager = Game::ScreenManager()) {
        now.open = tappaths::OpenNow(*manager);
        now.controls = tappaths::TappableControls(host.GetEngine(), *manager);
        if (holds) {
            for (const std::string& path : tappaths::HoldableControls(host.GetEngine(), *manager, HasLongPressHandler))
                now.controls.push_back(HoldControl(path));
        }
        now.signature = tappaths::VisibleSignature(*manager);
    }
    if (const std::optional<ScreenNames> screen = FlowScreenNow(); screen && GameRaceFlow::Get().EndsByItself(*screen))
        now.controls.emplace_back(k_waitControl);
    now.controls.emplace_back(tappaths::k_backControl);
    return now;
}

// Runs frames until the UI rests (see k_restFrames), at most `seconds` of game time besides
// those the race flow spends moving on by itself (at most k_flowSeconds; with `raceEnd` the race
// screen's race counts as such); returns what kept it from resting at the end, or empty. The
// names open on the way (a flow's screens that follow each other by themselves, as the search's,
// the track's and qualifying's do) are added to `passed`, each once in the order first open.
// With `pageScroll`, a page of the current screen scrolling by itself keeps the UI busy too (the
// start taps' settling: the crawl's first state is read once the page is where a tap sent it).
std::string SettleUi(kiln::HeadlessHost& host, double framesPerSecond, double seconds, std::vector<std::string>* passed = nullptr,
                     bool raceEnd = false, bool pageScroll = false) {
    const int budget = std::max(k_restFrames, static_cast<int>(seconds * framesPerSecond));
    const int limit = budget + static_cast<int>(k_flowSeconds * framesPerSecond);
    int spent = 0;
    std::string last;
    int resting = 0;
    int changes = 0;
    int loadingFrames = 0;
    int exchangeFrames = 0;
    std::string busyWith;
    for (int frame = 0; frame < limit; ++frame) {
        QuarnScreenManager* manager = Game::ScreenManager();
        std::string now;
        busyWith.clear();
        if (manager == nullptr) busyWith = "no screen manager";
        else if (manager->LoadingCount() > 0) busyWith = std::to_string(manager->LoadingCount()) + " templates loading";
        else if (RestService::Transport().ActiveCount() > 0) busyWith = std::to_string(RestService::Transport().ActiveCount()) + " exchanges in flight";
        std::string flow = manager != nullptr ? FlowMovingOn(raceEnd) : std::string();
        if (flow.empty()) flow = BootMovingOn();
        if (flow.empty()) flow = SpinMovingOn();
        if (flow.empty()) flow = HomeMovingOn();
        if (flow.empty() && pageScroll) flow = PageScrollMovingOn();
        if (busyWith.empty() && !flow.empty()) busyWith = "the race flow: " + flow;
        else if (flow.empty() && ++spent > budget) break;
        if (manager != nullptr) {
            const tappaths::OpenUi open = tappaths::OpenNow(*manager);
            now = open.Line();
            if (passed != nullptr)
                for (const std::string& name : open.Names())
                    if (std::find(passed->begin(), passed->end(), name) == passed->end()) passed->push_back(name);
            for (const std::string& control : tappaths::TappableControls(host.GetEngine(), *manager)) now += "\n" + control;
        }
        if (now != last) ++changes;
        if (manager != nullptr && manager->LoadingCount() > 0) ++loadingFrames;
        if (RestService::Transport().ActiveCount() > 0) ++exchangeFrames;
        resting = (busyWith.empty() && now == last) ? resting + 1 : 0;
        if (resting >= k_restFrames) return {};
        last = std::move(now);
        // A frame with an exchange in flight lasts its real step, as the boot's do on the virtual
        // clock: the backend answers in real time, and the game's waits for it count frames.
        const auto frameStart = std::chrono::steady_clock::now();
        host.RunFrames(1, framesPerSecond);
        if (RestService::Transport().ActiveCount() > 0)
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / framesPerSecond));
    }
    return "in " + std::to_string(budget) + " frames the stack or its controls changed " + std::to_string(changes - 1) +
           " times, templates were loading in " + std::to_string(loadingFrames) + ", exchanges in flight in " +
           std::to_string(exchangeFrames) + (busyWith.empty() ? std::string() : " (at the end: " + busyWith + ")");
}

// Runs `seconds` of game time in frames, each with an exchange in flight lasting its real step
// (as SettleUi's do).
void RunPaced(kiln::HeadlessHost& host, double framesPerSecond, double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * framesPerSecond));
    for (int frame = 0; frame < frames; ++frame) {
        const auto frameStart = std::chrono::steady_clock::now();
        host.RunFrames(1, framesPerSecond);
        if (RestService::Transport().ActiveCount() > 0)
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / framesPerSecond));
    }
}

json ObservationJson(const Observation& o, const std::vector<std::string>& namesAfter) {
    return json{{"stackBefore", o.stackBefore},       {"stackAfter", o.stackAfter},         {"controlsBefore", o.controlsBefore},
                {"controlsAfter", o.controlsAfter},   {"visibleChange", o.visibleChange},   {"errors", o.errorLines},
                {"exceptions", o.exceptionLines},     {"unread", o.unreadPayloads},         {"settled", o.settled},
                {"tapFailure", o.tapFailure},         {"namesAfter", namesAfter}};
}

Observation ObservationOf(const json& j) {
    Observation o;
    o.stackBefore = j.value("stackBefore", "");
    o.stackAfter = j.value("stackAfter", "");
    o.controlsBefore = j.value("controlsBefore", std::vector<std::string>{});
    o.controlsAfter = j.value("controlsAfter", std::vector<std::string>{});
    o.visibleChange = j.value("visibleChange", false);
    o.errorLines = j.value("errors", std::vector<std::string>{});
    o.exceptionLines = j.value("exceptions", std::vector<std::string>{});
    o.unreadPayloads = j.value("unread", std::vector<std::string>{});
    o.settled = j.value("settled", true);
    o.tapFailure = j.value("tapFailure", "");
    o.unrested = j.value("unrested", "");
    return o;
}

// The state after a tap that quit the game.
constexpr const char* k_quitState = "(the game quit)";

// What the phone shows over the game, counted: the links opened (the browser), the support desk,
// the keyboards opened and the texts put on the clipboard (the system's notice). A tap that moved
// any of them showed the player something, though the game's own UI stayed as it was.
std::size_t OutsideTheGame(kiln::HeadlessHost& host) {
    const HomePlatformCalls& calls = HomePlatformCalls::Get();
    return host.GetEngine().GetApplication().GetOpenedUrls().size() + static_cast<std::size_t>(calls.supportFaqs) +
           calls.numberPads.Opened() + calls.textKeyboards.size() + calls.clipboard.size();
}

// One tap and what it did: the UI before, the tap, its wait until the UI rests, the UI after.
json TapAndObserve(kiln::HeadlessHost& host, const std::string& path, EngineLogLines& log, double framesPerSecond,
                   double tapSeconds, bool holds = false) {
    const UiNow before = Look(host, holds);
    // What the tap opened over the game (the browser, the keyboard, ...): a change the player sees.
    const std::size_t outsideBefore = OutsideTheGame(host);
    log.Clear();
    Observation o;
    o.stackBefore = before.open.Line();
    o.controlsBefore = before.controls;
    QuarnScreenManager* manager = Game::ScreenManager();
    const bool waiting = path == k_waitControl;
    o.tapFailure = manager == nullptr ? "no screen manager" : waiting ? std::string() : Press(host, *manager, path, framesPerSecond);
    std::string unrested;
    std::vector<std::string> passed;
    if (o.tapFailure.empty()) unrested = SettleUi(host, framesPerSecond, tapSeconds, &passed, waiting);
    o.settled = unrested.empty();
    const UiNow after = Look(host, holds);
    o.stackAfter = after.open.Line();
    o.controlsAfter = after.controls;
    // The game quit (the phone's back on the home screen): the program runs no frame more, as the
    // phone closes the game; a state with nothing to tap.
    if (host.GetEngine().GetApplication().IsQuitRequested()) {
        o.stackAfter = k_quitState;
        o.controlsAfter.clear();
    }
    o.visibleChange = after.signature != before.signature || OutsideTheGame(host) != outsideBefore;
    log.Take(o.errorLines, o.exceptionLines);
    if (QuarnScreenManager* now = Game::ScreenManager()) {
        const std::vector<std::string> was = before.open.Names();
        for (const std::string& name : tappaths::UnreadPayloads(*now))
            if (std::find(was.begin(), was.end(), name) == was.end()) o.unreadPayloads.push_back(name + " was opened with a payload it does not read");
    }
    json j = ObservationJson(o, after.open.Names());
    j["look"] = after.signature;
    j["unrested"] = unrested;
    j["namesPassed"] = passed;
    j["event"] = "obs";
    j["path"] = path;
    return j;
}

// The program as the robots boot it: the program's own boot (RunClient) on the virtual clock,
// every boot with a new data folder, its lines kept out of the robot's (to stderr with
// --verbose).
// The consent region of the crawl's boots (the default region when empty) and its gate, and the
// world's season stage (none: the world's own).
struct RobotRegion {
    std::string file;
    bool basicAgeGate = false;
    std::optional<int32_t> seasonStage;
    bool pitPassOpen = false;  // the embedded world with its pit pass open
    bool sprintOpen = false;   // the embedded world with its sprint open
    bool tradingOpen = false;  // the embedded world whose player holds a maxed card to trade
    bool spinOpen = false;     // the embedded world with its spin game on
    bool clubsOpen = false;    // the embedded world whose player is a captain of his club
    bool legendsOpen = false;  // the embedded world with its legendary drivers open
    bool clubLeagueEnded = false;  // the embedded world whose club league's exhibition has ended
    bool chatRulesUnaccepted = false;  // the embedded world whose player never accepted the chat's rules
    bool shortPowerUp = false; // the embedded world whose store also sells a minute's double flags
    bool roundEnded = false;   // the embedded world whose player's race weekend round ended unreported
    bool clubPresident = false;  // the embedded world whose player is the president of his club
    bool clubActivity = false;   // the embedded world whose clubmate scores once the player first leaves the clubs screen
    bool tradingShortOfCoins = false;  // the trading world whose player is one coin short of a trade
    bool tradingMinuteLock = false;    // the trading world whose trade locks the next for a minute
    bool spinSpent = false;            // the spin game's world with the player's spins spent
    bool legendsLocked = false;        // the legendary drivers' world with wins still needed to race them
    bool legendsLastRace = false;      // the legendary drivers' world with one race still needed, any race counting
    bool loadoutChallenges = false;    // the embedded world whose race weekend's tiers carry loadout challenges
    bool pitPassEnding = false;        // the pit pass's world whose pass ends a minute in, a milestone to claim
    bool pitPassFull = false;          // the pit pass's world with every milestone reached and the bank full
};

ProgramOptions RobotProgram(const std::string& backend, const RobotRegion& region) {
    ProgramOptions program;
    program.backend = backend;
    program.regionFile = region.file;
    program.basicAgeGate = region.basicAgeGate;
    program.worldSeasonStage = region.seasonStage;
    program.playAnswersDialogs = true;  // the robots tap the age gate as a player does
    if (region.pitPassOpen) program.world = EmbeddedWorld::CoherentPitPassOpen;
    if (region.sprintOpen) program.world = EmbeddedWorld::CoherentSprintOpen;
    if (region.tradingOpen) program.world = EmbeddedWorld::CoherentTradingOpen;
    if (region.spinOpen) program.world = EmbeddedWorld::CoherentSpinOpen;
    if (region.clubsOpen) program.world = EmbeddedWorld::CoherentClubsOpen;
    if (region.legendsOpen) program.world = EmbeddedWorld::CoherentLegendsOpen;
    if (region.clubLeagueEnded) program.world = EmbeddedWorld::CoherentClubLeagueEnded;
    if (region.chatRulesUnaccepted) program.world = EmbeddedWorld::CoherentChatRulesUnaccepted;
    if (region.shortPowerUp) program.world = EmbeddedWorld::CoherentShortPowerUp;
    if (region.roundEnded) program.world = EmbeddedWorld::CoherentRoundEnded;
    if (region.clubPresident) program.world = EmbeddedWorld::CoherentClubPresident;
    if (region.clubActivity) program.world = EmbeddedWorld::CoherentClubActivity;
    if (region.tradingShortOfCoins) program.world = EmbeddedWorld::CoherentTradingShortOfCoins;
    if (region.tradingMinuteLock) program.world = EmbeddedWorld::CoherentTradingMinuteLock;
    if (region.spinSpent) program.world = EmbeddedWorld::CoherentSpinSpent;
    if (region.legendsLocked) program.world = EmbeddedWorld::CoherentLegendsLocked;
    if (region.legendsLastRace) program.world = EmbeddedWorld::CoherentLegendsLastRace;
    if (region.loadoutChallenges) program.world = EmbeddedWorld::CoherentLoadoutChallenges;
    if (region.pitPassEnding) program.world = EmbeddedWorld::CoherentPitPassEnding;
    if (region.pitPassFull) program.world = EmbeddedWorld::CoherentPitPassFull;
    // The embedded backend serves the coherent world, the one a player's default boot gets.
    program.client.textsFolder = DefaultTextsFolder();
    program.virtualClock = true;
    // A boot frame with an exchange in flight lasts its real frame step: the boot's limits
    // still give the backend its real time.
    program.client.virtualTransferPacing = 1.0;
    return program;
}

// Writes the child's events, one JSON object per line, flushed at once (a crash loses none).
class EventWriter {
public:
    explicit EventWriter(FILE* file) : m_file(file) {}
    void Write(const json& event) {
        const std::string line = event.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
        std::fwrite(line.data(), 1, line.size(), m_file);
        std::fflush(m_file);
    }

private:
    FILE* m_file;
};

// A boot with the engine log's errors heard, playing `play` at the first screen; writes
// "boot-failed" when the boot did not reach it, "exception" for one escaping the play.
void BootAndPlay(const std::string& backend, bool verbose, EventWriter& events,
                 const std::function<void(kiln::HeadlessHost&, EngineLogLines&, double)>& play, const RobotRegion& region = {}) {
    ProgramOptions program = RobotProgram(backend, region);
    EngineLogLines log;
    base::ScopedEventHandle handle;
    program.onEngine = [&](kiln::HeadlessHost& host) {
        handle = host.GetEngine().GetLog().MessageReceived.Subscribe([&log](const std::string& line, const std::string&, kiln::LogType type) {
            if (type == kiln::LogType::Error || type == kiln::LogType::Assert) log.errors.push_back(FirstLine(line));
            if (type == kiln::LogType::Exception) log.exceptions.push_back(FirstLine(line));
        });
    };
    bool played = false;
    const double framesPerSecond = program.client.framesPerSecond;
    program.play = [&](kiln::HeadlessHost& host) -> ClientPlay {
        played = true;
        try {
            play(host, log, framesPerSecond);
        } catch (const std::exception& e) {
            events.Write({{"event", "exception"}, {"what", e.what()}});
            return {1, std::string("exception: ") + e.what()};
        }
        return {};
    };
    std::ostream null(nullptr);
    const ClientOutcome outcome = RunClient(program, verbose ? std::cerr : null, verbose ? std::cerr : null);
    if (!played) events.Write({{"event", "boot-failed"}, {"message", outcome.message}});
}

// What a child process said, and how it ended.
struct ChildRun {
    std::vector<json> events;
    std::string ending;  // empty: it exited by itself with status 0; else the signal, status or limit
};

// Runs `body` in a child process with the wall-clock limit; the events it writes come back.
// Children are made one at a time (the crawl probes several states side by side): a child made
// while another's pipe is open at both ends would hold that pipe's writing end, and its reader
// would wait for this child's end as well as its own.
std::mutex g_forking;

ChildRun RunChild(const std::function<void(EventWriter&)>& body, double wallSeconds, bool verbose) {
    ChildRun run;
    int fds[2];
    std::unique_lock forking(g_forking);
    if (pipe(fds) != 0) {
        run.ending = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        run.ending = std::string("no child: ") + std::strerror(errno);
        return run;
    }
    if (pid == 0) {
        close(fds[0]);
        const int quiet = verbose ? dup(2) : open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        if (!verbose) dup2(quiet, 2);
        FILE* file = fdopen(fds[1], "w");
        EventWriter events(file);
        try {
            body(events);
        } catch (const std::exception& e) {
            events.Write({{"event", "exception"}, {"what", e.what()}});
        }
        std::fflush(nullptr);
        _exit(0);
    }
    close(fds[1]);
    forking.unlock();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    std::string buffer;
    bool timedOut = false;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{fds[0], POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(std::min<long long>(left, 1000))) <= 0) continue;
        char chunk[65536];
        const ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(got));
        for (auto end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n')) {
            json event = json::parse(buffer.substr(0, end), nullptr, false);
            if (!event.is_discarded()) run.events.push_back(std::move(event));
            buffer.erase(0, end + 1);
        }
    }
    close(fds[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (timedOut) {
        run.ending = "no end within " + std::to_string(static_cast<int>(wallSeconds)) + " s of wall time (killed)";
    } else if (WIFSIGNALED(status)) {
        run.ending = std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        run.ending = "exit status " + std::to_string(WEXITSTATUS(status));
    }
    return run;
}

// The picture file of an open UI: its names joined.
std::string PictureName(const std::vector<std::string>& names) {
    std::string name;
    for (const std::string& part : names) name += (name.empty() ? "" : "+") + part;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '_' && c != '-') c = '_';
    return (name.empty() ? std::string("none") : name) + ".png";
}

void Picture(kiln::HeadlessHost& host, const std::string& dir, const std::vector<std::string>& names, EventWriter& events) {
    if (dir.empty()) return;
    const std::string file = (std::filesystem::path(dir) / PictureName(names)).string();
    if (std::filesystem::exists(file)) return;
    const std::string error = WriteScreenPicture(host, file);
    events.Write({{"event", "png"}, {"file", file}, {"error", error}});
}

#ifdef PITLUNE_DEBUG_TOOLS
// The debug panel's probe (builds with the debug tools): a fresh boot to the first screen, the
// panel opened by its "Open Debug" button, and every section opened from the grid in turn and
// drawn for a second, then closed by its title button. Each section writes "debug-section" with
// whether it opened, the panel's caught error, and the log's errors and exceptions meanwhile.
ChildRun ProbeDebugPanel(const CrawlOptions& options) {
    return RunChild(
        [&](EventWriter& events) {
            BootAndPlay(options.backend, options.verbose, events, [&](kiln::HeadlessHost& host, EngineLogLines& log, double fps) {
                SettleUi(host, fps, options.tapSeconds);
                DebugPanel* panel = DebugPanel::Instance();
                if (panel == nullptr) {
                    events.Write({{"event", "debug-none"}});
                    return;
                }
                host.SetScreenSize(1024, 2048);  // the whole grid in view
                panel->SetDrawingEnabled(true);
                DebugGuiHost& gui = host.GetEngine().GetExtension<DebugGuiHost>();
                host.RunFrames(2, fps);
                if (!PressDebugControl(host, gui, "Open Debug")) {
                    events.Write({{"event", "debug-none"}});
                    return;
                }
                std::vector<std::string> titles;
                for (const auto& section : panel->Sections()) titles.push_back(section.sName);
                for (const std::string& title : titles) {
                    log.Clear();
                    const bool opened = PressDebugControl(host, gui, title);
                    host.RunFrames(static_cast<int>(fps), fps);
                    std::string caught;
                    const auto items = gui.Gui().Items();
                    for (std::size_t i = 0; i < items.size(); ++i)
                        if (items[i].caption == "Error in the code! See console!")
                            caught = i + 1 < items.size() ? items[i + 1].caption : std::string("(no message)");
                    const bool back = PressDebugControl(host, gui, title);
                    std::vector<std::string> errors, exceptions;
                    log.Take(errors, exceptions);
                    events.Write({{"event", "debug-section"},
                                  {"title", title},
                                  {"opened", opened && back},
                                  {"caught", caught},
                                  {"errors", errors},
                                  {"exceptions", exceptions}});
                }
            });
        },
        options.childSeconds, options.verbose);
}

// The steps of a debug panel chain: the section's title, then the captions on its page.
std::vector<std::string> DebugTapSteps(const std::string& chain) {
    static constexpr std::string_view k_separator = " > ";
    std::vector<std::string> steps;
    std::size_t from = 0;
    for (std::size_t at = chain.find(k_separator); at != std::string::npos; at = chain.find(k_separator, from)) {
        steps.push_back(chain.substr(from, at - from));
        from = at + k_separator.size();
    }
    steps.push_back(chain.substr(from));
    return steps;
}

// One debug panel chain (CrawlOptions::debugTaps) in a fresh boot of the crawl's world: the panel
// opened, its section opened from the grid, each caption pressed once the page draws it (within
// the tap's frame budget), the panel closed if it is still open, and the UI let rest. Writes
// "debug-tap" with why it stopped (empty: every step was pressed), the names open afterwards, and
// the log's errors and exceptions meanwhile.
ChildRun ProbeDebugTap(const CrawlOptions& options, const std::string& chain) {
    return RunChild(
        [&](EventWriter& events) {
            BootAndPlay(options.backend, options.verbose, events, [&](kiln::HeadlessHost& host, EngineLogLines& log, double fps) {
                SettleUi(host, fps, options.tapSeconds);
                DebugPanel* panel = DebugPanel::Instance();
                if (panel == nullptr) {
                    events.Write({{"event", "debug-none"}});
                    return;
                }
                host.SetScreenSize(1024, 2048);  // the whole grid in view
                panel->SetDrawingEnabled(true);
                DebugGuiHost& gui = host.GetEngine().GetExtension<DebugGuiHost>();
                host.RunFrames(2, fps);
                log.Clear();
                std::string failure;
                if (!PressDebugControl(host, gui, "Open Debug")) failure = "the panel drew no \"Open Debug\" button";
                const int budget = std::max(1, static_cast<int>(fps * options.tapSeconds));
                for (std::string step : DebugTapSteps(chain)) {
                    if (!failure.empty()) break;
                    const bool optional = !step.empty() && step.back() == '?';
                    if (optional) step.pop_back();
                    int frames = 0;
                    while (gui.Gui().Find(step) == nullptr && frames < budget) {
                        host.RunFrames(1, fps);
                        ++frames;
                    }
                    if (gui.Gui().Find(step) == nullptr) {
                        if (!optional) failure = "the panel drew no \"" + step + "\"";
                        continue;
                    }
                    PressDebugControl(host, gui, step);
                }
                if (DebugPanel::IsOpen()) DebugPanel::Close();
                SettleUi(host, fps, options.tapSeconds);
                std::vector<std::string> errors, exceptions;
                log.Take(errors, exceptions);
                events.Write({{"event", "debug-tap"},
                              {"failure", failure},
                              {"names", Look(host).open.Names()},
                              {"errors", errors},
                              {"exceptions", exceptions}});
            }, RobotRegion{options.regionFile, options.basicAgeGate, options.seasonStage, options.pitPassOpen, options.sprintOpen,
                           options.tradingOpen, options.spinOpen, options.clubsOpen, options.legendsOpen});
        },
        options.childSeconds, options.verbose);
}
#endif

// Frames, a few real milliseconds apart, while `waiting` holds, at most `realSeconds` of real time.
void RunFramesWhile(kiln::HeadlessHost& host, double fps, const std::function<bool()>& waiting, int realSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(realSeconds);
    while (waiting() && std::chrono::steady_clock::now() < until) {
        host.RunFrames(1, fps);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A held control (a start step's, the replayed path's or one the probe tries) may come with a
// message the settled screen still waits for: a chat row with the history from the chat socket,
// whose thread a loaded machine runs late, and whose opening handshake may run out its ten seconds
// there and be tried again. Runs frames until the crawl would offer the control, at most thirty
// seconds of real time; a control offered already costs one look.
void WaitUntilOffered(kiln::HeadlessHost& host, double fps, const std::string& control) {
    RunFramesWhile(host, fps, [&] {
        const std::vector<std::string> controls = Look(host, true).controls;
        return std::find(controls.begin(), controls.end(), control) == controls.end();
    }, 30);
}

// One probe of the crawl: a fresh boot, the replay of `chain`, the state there, then the taps
// of `tries` in order until one changes the state.
ChildRun Probe(const CrawlOptions& options, const TapChain& chain, const std::vector<std::string>& tries) {
    return RunChild(
        [&](EventWriter& events) {
            BootAndPlay(options.backend, options.verbose, events, [&](kiln::HeadlessHost& host, EngineLogLines& log, double fps) {
                const bool rested = SettleUi(host, fps, options.tapSeconds).empty();
                std::vector<std::string> bootErrors, bootExceptions;
                // The crawl's start taps first (its first state is where they end; their log's
                // errors are the boot's), then the path.
                const std::size_t start = options.startTaps.size();
                if (start == 0) log.Take(bootErrors, bootExceptions);
                // The game may start over by itself during the start taps (the season's
                // change-over meets whichever request comes first past the season's end, and on a
                // loaded machine one the game sends unprompted, a clubs sync or inbox fetch, may
                // come before the taps that were to send it): a start tap missing once the game has restarted ends the start taps
                // there, where the restart led, as the taps left would have.
                const int32_t restartsAtBoot = GameRestartsSoFar();
                for (std::size_t i = 0; i < start + chain.size(); ++i) {
                    const std::string& path = i < start ? options.startTaps[i] : chain[i - start];
                    QuarnScreenManager* manager = Game::ScreenManager();
                    const bool waiting = path == k_waitControl;
                    const std::optional<double> startWait = i < start ? StartWaitSeconds(path) : std::nullopt;
                    if (startWait) RunPaced(host, fps, *startWait);
                    if (manager != nullptr && HeldPath(path)) WaitUntilOffered(host, fps, path);
                    const std::optional<std::string> startScroll = i < start ? StartScrollPath(path) : std::nullopt;
                    // A start tap's control may be shown only once a reply or a worker's result has
                    // come (the pit pass's purchase button, once the platform store's listings
                    // reached the store): wait until it is there, frame by frame, at most ten
                    // seconds of real time. A control there already is tapped at once; a scroll
                    // step drags its page for its control itself.
                    if (manager != nullptr && i < start && !waiting && !startWait && !startScroll && !HeldPath(path) && path != tappaths::k_backControl) {
                        RunFramesWhile(host, fps, [&] {
                            const QuarnScreenManager* screens = Game::ScreenManager();
                            return screens != nullptr && tappaths::ResolveControl(*screens, path) == nullptr;
                        }, 10);
                    }
                    const std::string failure = manager == nullptr ? "no screen manager"
                                                : waiting || startWait ? std::string()
                                                : startScroll          ? tappaths::ScrollPathIntoView(host, *manager, *startScroll, fps)
                                                                       : Press(host, *manager, path, fps);
                    if (!failure.empty() && i < start && GameRestartsSoFar() != restartsAtBoot) {
                        SettleUi(host, fps, options.tapSeconds, nullptr, false, true);
                        log.Take(bootErrors, bootExceptions);
                        if (options.verbose) std::cerr << "crawl: the game restarted during the start taps; they end before " << path << "\n";
                        i = start - 1;
                        continue;
                    }
                    if (!failure.empty() && i < start) {
                        events.Write({{"event", "boot-failed"}, {"message", "the start tap " + path + ": " + failure + " (at " + Look(host).open.Line() + ")"}});
                        return;
                    }
                    if (!failure.empty()) {
                        events.Write({{"event", "replay-failed"}, {"index", i - start}, {"reason", failure}, {"stack", Look(host).open.Line()}});
                        return;
                    }
                    SettleUi(host, fps, options.tapSeconds, nullptr, waiting, i < start);
                    if (i + 1 == start) log.Take(bootErrors, bootExceptions);
                }
                log.Clear();
                const UiNow now = Look(host, true);
                events.Write({{"event", "state"},
                              {"stack", now.open.Line()},
                              {"names", now.open.Names()},
                              {"controls", now.controls},
                              {"rested", rested},
                              {"bootErrors", bootErrors},
                              {"bootExceptions", bootExceptions}});
                if (chain.empty()) Picture(host, options.pngDir, now.open.Names(), events);
                // What the probe has shown so far: a control is tapped again only while each tap
                // shows something new (a pager's pages, not a toggle's two sides).
                std::set<uint64_t> looks{now.signature};
                for (const std::string& path : tries) {
                    if (HeldPath(path)) WaitUntilOffered(host, fps, path);
                    // A tap that changed only what is shown (a pager's next page) is tapped again,
                    // a few times, while it goes on doing so: the pages' last leads on.
                    for (int repeat = 0; repeat <= k_pageTurns; ++repeat) {
                        events.Write({{"event", "tap"}, {"path", path}, {"repeat", repeat}});
                        json observed = TapAndObserve(host, path, log, fps, options.tapSeconds, true);
                        observed["repeat"] = repeat;
                        events.Write(observed);
                        const Observation o = ObservationOf(observed);
                        if (crawl::ChangedState(o)) {
                            Picture(host, options.pngDir, observed["namesAfter"].get<std::vector<std::string>>(), events);
                            return;
                        }
                        if (!o.visibleChange || !o.tapFailure.empty() || !looks.insert(observed.value("look", uint64_t{0})).second ||
                            std::find(o.controlsAfter.begin(), o.controlsAfter.end(), path) == o.controlsAfter.end())
                            break;
                    }
                }
            }, RobotRegion{options.regionFile, options.basicAgeGate, options.seasonStage, options.pitPassOpen, options.sprintOpen,
                            options.tradingOpen, options.spinOpen, options.clubsOpen, options.legendsOpen, options.clubLeagueEnded,
                            options.chatRulesUnaccepted, options.shortPowerUp, options.roundEnded, options.clubPresident,
                            options.clubActivity, options.tradingShortOfCoins, options.tradingMinuteLock, options.spinSpent,
                            options.legendsLocked, options.legendsLastRace, options.loadoutChallenges, options.pitPassEnding, options.pitPassFull});
        },
        options.childSeconds, options.verbose);
}

const json* FindEvent(const ChildRun& run, const char* name) {
    for (const json& event : run.events)
        if (event.value("event", "") == name) return &event;
    return nullptr;
}

std::optional<std::vector<crawl::KnownEntry>> ReadKnownFile(const std::string& file, std::ostream& err) {
    if (file.empty()) return std::vector<crawl::KnownEntry>{};
    const auto text = base::ReadWholeFile(file);
    if (!text) {
        err << "known list " << file << ": cannot be read\n";
        return std::nullopt;
    }
    std::string error;
    auto entries = crawl::ReadKnownList(*text, error);
    if (!entries) err << "known list " << file << ": " << error << "\n";
    return entries;
}

// Prints the dead ends, the known ones marked and those of one kind and detail (numbers aside)
// once, with the first taps that met it and how many more did; returns how many are not known.
int PrintDeadEnds(const std::vector<DeadEnd>& ends, const std::vector<crawl::KnownEntry>& known, std::ostream& out) {
    int unknown = 0;
    std::vector<std::pair<std::string, std::string>> order;  // group, first line
    std::map<std::string, int> more;
    for (const DeadEnd& end : ends) {
        const bool isKnown = crawl::IsKnown(known, end);
        unknown += isKnown ? 0 : 1;
        // Those not known each on a line of its own, for a known list to name.
        std::string group = std::string(crawl::DeadEndKindName(end.kind)) + (isKnown ? "+" : "-" + end.chain + "|");
        for (char c : end.detail) group += std::isdigit(static_cast<unsigned char>(c)) ? 'N' : c;
        if (more.count(group) == 0) {
            more[group] = 0;
            order.emplace_back(group, end.Line() + (isKnown ? "  (known)" : ""));
        } else {
            ++more[group];
        }
    }
    for (const auto& [group, line] : order)
        out << "  " << line << (more[group] > 0 ? "  (and " + std::to_string(more[group]) + " more taps)" : "") << "\n";
    // The known list's entries this run did not meet: candidates to remove once no run meets them.
    for (const crawl::KnownEntry& entry : known) {
        const bool met = std::any_of(ends.begin(), ends.end(), [&](const DeadEnd& end) { return crawl::IsKnown({entry}, end); });
        if (!met) out << "  known, not met: line " << entry.line << ": " << entry.kind << " | " << entry.chain << " | " << entry.detailPrefix << "\n";
    }
    return unknown;
}

// The boots that probe one queued state: its controls tapped in order, a fresh boot after each
// tap that changed the state (or killed the program), until every control was tapped or
// `tapsLeft` taps were spent. Where the next boot starts follows from what the last one said,
// so one state's boots run one after another.
std::vector<ChildRun> ProbeState(const CrawlOptions& options, const TapChain& chain, const std::vector<std::string>& controls,
                                 int tapsLeft) {
    std::vector<ChildRun> runs;
    std::size_t next = 0;
    int taps = 0;
    while (next < controls.size() && taps < tapsLeft) {
        const std::size_t count = std::min(controls.size() - next, static_cast<std::size_t>(tapsLeft - taps));
        const std::vector<std::string> tries(controls.begin() + static_cast<std::ptrdiff_t>(next),
                                             controls.begin() + static_cast<std::ptrdiff_t>(next + count));
        const ChildRun& run = runs.emplace_back(Probe(options, chain, tries));
        if (FindEvent(run, "replay-failed") != nullptr || FindEvent(run, "state") == nullptr) break;
        const std::size_t was = next;
        bool pending = false;  // a tap begun and not observed
        int pendingRepeat = 0;
        for (const json& event : run.events) {
            const std::string kind = event.value("event", "");
            if (kind == "tap") {
                pending = true;
                pendingRepeat = event.value("repeat", 0);
            } else if (kind == "obs") {
                pending = false;
                ++taps;
                if (event.value("repeat", 0) == 0) ++next;
            }
        }
        if (!run.ending.empty() || pending) {
            if (!pending) break;
            ++taps;
            if (pendingRepeat == 0) ++next;
        }
        if (next == was) break;  // a boot that tapped nothing: the next would do the same
    }
    return runs;
}

}  // namespace

int RunCrawl(const CrawlOptions& options, std::ostream& out, std::ostream& err) {
#ifndef PITLUNE_DEBUG_TOOLS
    if (!options.debugTaps.empty()) {
        err << "crawl failed: --debug-tap needs a build with the debug tools\n";
        return 2;
    }
#endif
    const auto started = std::chrono::steady_clock::now();
    const auto known = ReadKnownFile(options.knownFile, err);
    if (!known) return 2;
    std::vector<std::string> expected;
    if (!options.expectedFile.empty()) {
        const auto text = base::ReadWholeFile(options.expectedFile);
        if (!text) {
            err << "expected list " << options.expectedFile << ": cannot be read\n";
            return 2;
        }
        expected = crawl::ReadExpectedNames(*text, options.expectedTag);
    }
    if (!options.pngDir.empty()) std::filesystem::create_directories(options.pngDir);

    crawl::Frontier frontier(static_cast<std::size_t>(options.depth), static_cast<std::size_t>(options.novelDepth));
    crawl::ReachedNames reached;
    std::map<TapChain, std::vector<std::string>> controlsOf;  // each queued state's controls
    std::vector<DeadEnd> deadEnds;
    int taps = 0;
    int boots = 0;
    const auto order = [&options](const TapChain& chain, std::vector<std::string> controls) {
        if (options.seed == 0) return controls;
        std::seed_seq seed{options.seed, static_cast<uint32_t>(std::hash<std::string>{}(crawl::ChainLine(chain)))};
        std::mt19937 random(seed);
        std::shuffle(controls.begin(), controls.end(), random);
        return controls;
    };
    // Whether the path showed a name first.
    const auto noteReached = [&](const std::vector<std::string>& names, const TapChain& chain) {
        const std::vector<std::string> added = reached.Add(names, chain);
        for (const std::string& name : added) out << "reached: " << name << " <- " << crawl::ChainLine(chain) << "\n";
        return !added.empty();
    };
    const auto printPictures = [&out](const ChildRun& run) {
        for (const json& event : run.events) {
            if (event.value("event", "") != "png") continue;
            const std::string error = event.value("error", "");
            out << "png: " << event.value("file", "") << (error.empty() ? "" : " (" + error + ")") << "\n";
        }
    };

    // The first screen.
    ++boots;
    const ChildRun first = Probe(options, {}, {});
    const json* state = FindEvent(first, "state");
    if (state == nullptr) {
        const json* failed = FindEvent(first, "boot-failed");
        const json* start = FindEvent(first, "replay-failed");  // a start tap that did not take
        out << "crawl failed: the boot: "
            << (failed != nullptr  ? failed->value("message", "")
                : start != nullptr ? start->value("reason", "") + " (at " + start->value("stack", "") + ")"
                : first.ending.empty() ? "no first screen"
                                       : first.ending)
            << "\n";
        err << "crawl failed: the boot did not reach the first screen\n";
        return 1;
    }
    printPictures(first);
    for (const std::string& line : (*state)["bootErrors"].get<std::vector<std::string>>()) out << "boot: log error: " << line << "\n";
    for (const std::string& line : (*state)["bootExceptions"].get<std::vector<std::string>>()) out << "boot: log exception: " << line << "\n";
    out << "state: " << crawl::ChainLine({}) << " -> " << state->value("stack", "") << "\n";
    noteReached((*state)["names"].get<std::vector<std::string>>(), {});
    controlsOf[{}] = order({}, (*state)["controls"].get<std::vector<std::string>>());
    frontier.Reached({}, crawl::StateKey(state->value("stack", ""), (*state)["controls"].get<std::vector<std::string>>()));

    // The queued states are probed side by side, `jobs` at a time, each by its own boots one after
    // another (ProbeState); what they found is then taken in the order the states were queued, so
    // the crawl's findings, its budget's end included, do not depend on which boot ended first.
    const std::size_t jobs = static_cast<std::size_t>(std::max(1, options.jobs));
    while (taps < options.maxTaps) {
        std::vector<TapChain> batch;
        while (batch.size() < jobs) {
            std::optional<TapChain> chain = frontier.Next();
            if (!chain) break;
            batch.push_back(std::move(*chain));
        }
        if (batch.empty()) break;
        std::vector<std::vector<std::string>> batchControls;
        for (const TapChain& chain : batch) batchControls.push_back(controlsOf[chain]);
        std::vector<std::vector<ChildRun>> found(batch.size());
        const int tapsLeft = options.maxTaps - taps;
        {
            std::vector<std::thread> workers;
            for (std::size_t i = 0; i < batch.size(); ++i)
                workers.emplace_back([&, i] { found[i] = ProbeState(options, batch[i], batchControls[i], tapsLeft); });
            for (std::thread& worker : workers) worker.join();
        }
        for (std::size_t i = 0; i < batch.size() && taps < options.maxTaps; ++i) {
            const TapChain* chain = &batch[i];
            for (const ChildRun& run : found[i]) {
                if (taps >= options.maxTaps) break;
                ++boots;
                printPictures(run);
                if (const json* failed = FindEvent(run, "replay-failed")) {
                    // The path that found this state does not find it again: the program does not
                    // answer the same taps the same way.
                    TapChain upTo(chain->begin(), chain->begin() + failed->value("index", 0) + 1);
                    deadEnds.push_back({crawl::DeadEndKind::TapFailed, crawl::ChainLine(upTo),
                                        "on replay: " + failed->value("reason", "") + " (at " + failed->value("stack", "") + ")"});
                    out << "replay failed: " << deadEnds.back().Line() << "\n";
                    break;
                }
                if (FindEvent(run, "state") == nullptr) {
                    const json* failed = FindEvent(run, "boot-failed");
                    deadEnds.push_back({crawl::DeadEndKind::Crash, crawl::ChainLine(*chain),
                                        "the boot: " + (failed != nullptr ? failed->value("message", "") : run.ending)});
                    out << "boot failed: " << deadEnds.back().Line() << "\n";
                    break;
                }
                std::string pending;  // a tap begun and not observed
                int pendingRepeat = 0;  // and how many times it was tapped before it on this state
                bool spent = false;  // the budget ended within this boot's taps
                for (const json& event : run.events) {
                    const std::string kind = event.value("event", "");
                    if (kind == "tap") {
                        if (taps >= options.maxTaps) {
                            spent = true;
                            break;
                        }
                        pending = event.value("path", "");
                        pendingRepeat = event.value("repeat", 0);
                        continue;
                    }
                    if (kind == "exception") {
                        TapChain tapped = *chain;
                        if (!pending.empty()) tapped.insert(tapped.end(), static_cast<std::size_t>(pendingRepeat) + 1, pending);
                        deadEnds.push_back({crawl::DeadEndKind::Exception, crawl::ChainLine(tapped), event.value("what", "")});
                        continue;
                    }
                    if (kind != "obs") continue;
                    pending.clear();
                    ++taps;
                    // A control tapped again (a pager's next page) is the same control of the state.
                    const int repeat = event.value("repeat", 0);
                    TapChain tapped = *chain;
                    tapped.insert(tapped.end(), static_cast<std::size_t>(repeat) + 1, event.value("path", ""));
                    const Observation observed = ObservationOf(event);
                    std::vector<DeadEnd> ends = crawl::Classify(tapped, observed);
                    // A pager tapped again past its pages changes nothing, as it may: its first tap did.
                    if (repeat > 0)
                        ends.erase(std::remove_if(ends.begin(), ends.end(), [](const DeadEnd& end) { return end.kind == crawl::DeadEndKind::NoChange; }),
                                   ends.end());
                    std::string marks;
                    for (const DeadEnd& end : ends) marks += std::string(marks.empty() ? "  [" : ", ") + crawl::DeadEndKindName(end.kind);
                    if (!marks.empty()) marks += "]";
                    out << "tap: " << crawl::ChainLine(tapped) << " -> " << observed.stackAfter << marks << "\n";
                    deadEnds.insert(deadEnds.end(), ends.begin(), ends.end());
                    // The names the tap's wait passed through count as reached by it; those open after
                    // it make its state a new one to explore first.
                    const bool showedNewName = noteReached(event["namesAfter"].get<std::vector<std::string>>(), tapped);
                    noteReached(event.value("namesPassed", std::vector<std::string>{}), tapped);
                    if (crawl::ChangedState(observed) &&
                        frontier.Reached(tapped, crawl::StateKey(observed.stackAfter, observed.controlsAfter), showedNewName)) {
                        controlsOf[tapped] = order(tapped, observed.controlsAfter);
                    }
                }
                if (spent) break;
                if (!run.ending.empty() || !pending.empty()) {
                    // The child died (or stopped) during the tap begun last: that tap is the crash.
                    TapChain tapped = *chain;
                    if (!pending.empty()) tapped.insert(tapped.end(), static_cast<std::size_t>(pendingRepeat) + 1, pending);
                    deadEnds.push_back({crawl::DeadEndKind::Crash, crawl::ChainLine(tapped), run.ending.empty() ? "no observation" : run.ending});
                    out << "tap: " << crawl::ChainLine(tapped) << " -> (the program died: " << deadEnds.back().detail << ")\n";
                    if (!pending.empty()) ++taps;
                    if (pending.empty()) break;
                }
            }
        }
    }

#ifdef PITLUNE_DEBUG_TOOLS
    // The debug panel, when the expected names ask for its sections: each section opened from the
    // grid is a name reached ("DebugPanel: " and its title), and an error it draws or logs is a
    // dead end of the tap on it.
    const bool panelAsked = std::any_of(expected.begin(), expected.end(),
                                        [](const std::string& name) { return name.rfind("DebugPanel: ", 0) == 0; });
    const ChildRun panel = panelAsked ? ProbeDebugPanel(options) : ChildRun{};
    if (panelAsked) ++boots;
    if (!panel.ending.empty())
        deadEnds.push_back({crawl::DeadEndKind::Crash, "DebugPanel", "the debug panel's probe: " + panel.ending});
    for (const json& event : panel.events) {
        if (event.value("event", "") == "debug-none")
            deadEnds.push_back({crawl::DeadEndKind::NoTemplate, "DebugPanel", "the program composed no debug panel to open"});
        if (event.value("event", "") != "debug-section") continue;
        const std::string title = event.value("title", "");
        const std::string tap = "DebugPanel/" + title;
        if (event.value("opened", false)) noteReached({"DebugPanel: " + title}, {"DebugPanel", title});
        else deadEnds.push_back({crawl::DeadEndKind::TapFailed, tap, "the grid has no button of the section, or it shows no way back"});
        if (const std::string caught = event.value("caught", ""); !caught.empty())
            deadEnds.push_back({crawl::DeadEndKind::Exception, tap, caught});
        for (const std::string& line : event.value("exceptions", std::vector<std::string>{}))
            deadEnds.push_back({crawl::DeadEndKind::Exception, tap, line});
        for (const std::string& line : event.value("errors", std::vector<std::string>{}))
            deadEnds.push_back({crawl::DeadEndKind::ErrorLine, tap, line});
    }
    // The debug panel's chains, each a boot of its own: what each leaves open is reached from it.
    for (const std::string& chain : options.debugTaps) {
        ++boots;
        TapChain tapped{"DebugPanel"};
        for (const std::string& step : DebugTapSteps(chain)) tapped.push_back(step);
        const ChildRun run = ProbeDebugTap(options, chain);
        const json* event = FindEvent(run, "debug-tap");
        if (FindEvent(run, "debug-none") != nullptr) {
            deadEnds.push_back({crawl::DeadEndKind::NoTemplate, crawl::ChainLine(tapped), "the program composed no debug panel to open"});
            continue;
        }
        if (!run.ending.empty() || event == nullptr) {
            deadEnds.push_back({crawl::DeadEndKind::Crash, crawl::ChainLine(tapped),
                                "the debug panel's chain: " + (run.ending.empty() ? std::string("no observation") : run.ending)});
            continue;
        }
        if (const std::string failure = event->value("failure", ""); !failure.empty())
            deadEnds.push_back({crawl::DeadEndKind::TapFailed, crawl::ChainLine(tapped), failure});
        else
            noteReached((*event)["names"].get<std::vector<std::string>>(), tapped);
        for (const std::string& line : event->value("exceptions", std::vector<std::string>{}))
            deadEnds.push_back({crawl::DeadEndKind::Exception, crawl::ChainLine(tapped), line});
        for (const std::string& line : event->value("errors", std::vector<std::string>{}))
            deadEnds.push_back({crawl::DeadEndKind::ErrorLine, crawl::ChainLine(tapped), line});
    }
#else
    // Builds without the debug tools have no panel: its names are not asked for.
    std::erase_if(expected, [](const std::string& name) { return name.rfind("DebugPanel: ", 0) == 0; });
#endif

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out << "crawl: " << taps << " taps in " << boots << " boots, " << frontier.States() << " states, " << frontier.Pending()
        << " left unexplored (max taps " << options.maxTaps << ", depth " << options.depth << "), " << static_cast<int>(seconds)
        << " s\n";
    out << "reached (" << reached.InOrder().size() << "):\n";
    for (const auto& [name, chain] : reached.InOrder()) out << "  " << name << " <- " << chain << "\n";
    out << "dead ends (" << deadEnds.size() << "):\n";
    const int unknown = PrintDeadEnds(deadEnds, *known, out);
    std::vector<std::string> missing;
    for (const std::string& name : expected)
        if (!reached.Has(name)) missing.push_back(name);
    for (const std::string& name : missing) out << "expected, not reached: " << name << "\n";
    if (unknown == 0 && missing.empty()) {
        out << "crawl done: " << reached.InOrder().size() << " reached, " << deadEnds.size() << " known dead ends\n";
        return 0;
    }
    out << "crawl failed: " << unknown << " dead ends not known, " << missing.size() << " expected names not reached\n";
    err << "crawl failed: " << unknown << " dead ends not known, " << missing.size() << " expected names not reached\n";
    return 1;
}

int RunMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    const auto known = ReadKnownFile(options.knownFile, err);
    if (!known) return 2;
    // One boot's taps: `count` of them, chosen by `seed`.
    const auto session = [&](int count, uint32_t seed) {
        return RunChild(
            [&](EventWriter& events) {
                BootAndPlay(options.backend, options.verbose, events, [&](kiln::HeadlessHost& host, EngineLogLines& log, double fps) {
                    SettleUi(host, fps, options.tapSeconds);
                    log.Clear();
                    events.Write({{"event", "state"}, {"stack", Look(host).open.Line()}, {"names", Look(host).open.Names()}});
                    std::mt19937 random(seed);
                    int busyInARow = 0;
                    for (int tap = 0; tap < count; ++tap) {
                        const UiNow now = Look(host);
                        const std::string path = now.controls[std::uniform_int_distribution<std::size_t>(0, now.controls.size() - 1)(random)];
                        events.Write({{"event", "tap"}, {"path", path}});
                        const json observed = TapAndObserve(host, path, log, fps, options.tapSeconds);
                        events.Write(observed);
                        // A program that stays busy whatever is tapped is stuck: more taps would only
                        // wait out their budgets.
                        busyInARow = observed.value("settled", true) ? 0 : busyInARow + 1;
                        if (busyInARow >= k_stuckTaps) {
                            events.Write({{"event", "stuck"}, {"stack", observed.value("stackAfter", "")}});
                            return;
                        }
                        // The game quit: nothing is left to tap in this boot.
                        if (observed.value("stackAfter", "") == k_quitState) {
                            events.Write({{"event", "quit"}});
                            return;
                        }
                    }
                });
            },
            options.childSeconds, options.verbose);
    };

    std::vector<std::string> visited;
    const auto visit = [&visited](const std::vector<std::string>& names) {
        for (const std::string& name : names)
            if (std::find(visited.begin(), visited.end(), name) == visited.end()) visited.push_back(name);
    };
    std::vector<DeadEnd> findings;
    int taps = 0;
    std::string pending;
    bool booted = false;
    bool stuck = false;
    // Where the game quits (the phone's back on the home screen), as a player would start it
    // again: a new boot takes the taps left, chosen by the next seed of the run.
    for (uint32_t boot = 0;; ++boot) {
        const ChildRun run = session(options.taps - taps, options.seed + boot * 7919u);
        bool quit = false;
        for (const json& event : run.events) {
            const std::string kind = event.value("event", "");
            if (kind == "stuck") {
                stuck = true;
                out << "monkey stopped: " << k_stuckTaps << " taps in a row found the program busy to the end of their budgets, at "
                    << event.value("stack", "") << "\n";
            } else if (kind == "quit") {
                quit = true;
                out << "the game quit (the phone's back on the home screen): a new boot takes the taps left\n";
            } else if (kind == "state") {
                booted = true;
                out << "first screen: " << event.value("stack", "") << "\n";
                visit(event["names"].get<std::vector<std::string>>());
            } else if (kind == "boot-failed") {
                out << "monkey failed: the boot: " << event.value("message", "") << "\n";
            } else if (kind == "tap") {
                pending = event.value("path", "");
            } else if (kind == "exception") {
                findings.push_back({crawl::DeadEndKind::Exception, pending.empty() ? "(boot)" : pending, event.value("what", "")});
            } else if (kind == "obs") {
                ++taps;
                pending.clear();
                const Observation observed = ObservationOf(event);
                out << "tap " << taps << ": " << event.value("path", "") << " -> " << observed.stackAfter << "\n";
                for (const std::string& line : observed.errorLines) out << "  log: error: " << line << "\n";
                for (const std::string& line : observed.exceptionLines) out << "  log: exception: " << line << "\n";
                visit(event["namesAfter"].get<std::vector<std::string>>());
                for (const DeadEnd& end : crawl::Classify({event.value("path", "")}, observed)) {
                    // A tap that changes nothing, or one on a control gone, is a monkey's lot.
                    if (end.kind != crawl::DeadEndKind::NoChange && end.kind != crawl::DeadEndKind::TapFailed) findings.push_back(end);
                }
            }
        }
        if (!run.ending.empty() || !pending.empty()) {
            findings.push_back({crawl::DeadEndKind::Crash, pending.empty() ? "(after the last tap)" : pending,
                                run.ending.empty() ? "no observation" : run.ending});
            break;
        }
        if (!quit || stuck || taps >= options.taps) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out << "monkey: " << taps << " of " << options.taps << " taps, seed " << options.seed << ", " << static_cast<int>(seconds) << " s\n";
    std::string names;
    for (const std::string& name : visited) names += (names.empty() ? "" : ", ") + name;
    out << "visited (" << visited.size() << "): " << names << "\n";
    out << "findings (" << findings.size() << "):\n";
    const int unknown = PrintDeadEnds(findings, *known, out);
    // A stop on a stuck program is judged by its findings (the waits past their limits).
    if (booted && unknown == 0 && (taps == options.taps || stuck)) {
        out << "monkey done: clean\n";
        return 0;
    }
    out << "monkey failed: " << unknown << " findings not known" << (booted ? "" : ", no first screen") << "\n";
    err << "monkey failed: " << unknown << " findings not known" << (booted ? "" : ", no first screen") << "\n";
    return 1;
}

ClientPlay PlayInputTaps(kiln::HeadlessHost& host, const std::vector<HeadlessTap>& taps, double framesPerSecond,
                         double waitSeconds, const std::string& pngAfter, std::ostream& out) {
    for (const HeadlessTap& tap : taps) {
        const std::string error = HeadlessClientScene::PlayTaps(host, {tap}, framesPerSecond, waitSeconds, out);
        if (!error.empty()) return {1, "input: " + error};
        SettleUi(host, framesPerSecond, 5.0);
        const UiNow now = Look(host);
        out << "stack: " << now.open.Line() << "\n";
        for (const std::string& control : now.controls) out << "tappable: " << control << "\n";
    }
    if (!pngAfter.empty()) {
        const std::string error = WriteScreenPicture(host, pngAfter);
        if (!error.empty()) return {1, "png after: " + error};
        out << "png after: " << pngAfter << "\n";
    }
    return {};
}

}  // namespace pitlune::client
