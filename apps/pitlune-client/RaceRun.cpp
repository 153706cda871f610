#include "apps/pitlune-client/RaceRun.h"

#include "analytics/GameAnalyticsCollector.h"
#include "analytics/QuarnAnalytics.h"
#include "app/content/RestService.h"
#include "app/game/Game.h"
#include "app/game/GameCameras.h"
#include "base/Guid.h"
#include "apps/pitlune-client/ClientRun.h"
#include "features/race/module/RaceDriverLabels.h"
#include "features/race/module/RaceQualifyingParts.h"
#include "apps/pitlune-client/ClientAudio.h"
#include "features/race/module/RaceSceneShading.h"
#include "media/rendering/TrackMeshImport.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "app/game/PlayerProfile.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/ui/BoostPopups.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/race/module/LocalRaceRow.h"
#include "features/race/module/RaceFlowInGame.h"
#include "features/race/module/RaceDriverHud.h"
#include "features/race/module/RaceFlowOverlays.h"
#include "features/race/module/RaceResultsWidgets.h"
#include "features/race/module/MatchMakingRow.h"
#include "features/ftue/FTUEManager.h"
#include "features/platform_services/module/CampaignsRow.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"
#include "features/race/module/TrackLoaderRow.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/pit_pass/PitPassPopups.h"
#include "features/race_weekends/MedalManager.h"
#include "features/season/SeriesList.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "race/live/Emotes.h"
#include "race/live/SimDataManager.h"
#include "race/live/local/FakeServer.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/scene/RaceManager.h"
#include "race/ui/DebriefCarsPanel.h"
#include "race/ui/DebriefDriversPanel.h"
#include "race/ui/QualifyingWidgets.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/RacePopups.h"
#include "race/ui/TrackLoadingOverlays.h"
#include "race/ui/TrackLoadingGlobe.h"
#include "race/ui/hud/DriverIndicatorsOverlay.h"
#include "race/ui/hud/RaceChatOverlay.h"
#include "race/ui/hud/RaceControls.h"
#include "race/ui/hud/RaceOverlays.h"
#include "race/ui/hud/RaceHud.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "sim/cars/TrackLayout.h"
#include "boot/TapPaths.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <algorithm>
#include <any>
#include <array>
#include <climits>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace pitlune::client {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;
using QZSimulation::MatchMakingManager;

namespace {

// One frame of the loop in game time (the race world steps its session clock by as much).
constexpr double k_frameSeconds = 0.011;
// The client race's fixed step, run once every third frame.
constexpr float k_raceStepSeconds = 0.033f;
// The program's player is in the first series, whose duel costs this much.
constexpr int64_t k_programDuelWager = 100;

// The longest game time each screen may stay current before the run fails naming it.
double ScreenLimitSeconds(ScreenNames screen, int32_t laps) {
    switch (screen) {
        case ScreenNames::MatchmakingScreen: return 90.0;
        case ScreenNames::TrackLoadingScreen: return 60.0;
        case ScreenNames::QualifyingScreen: return 300.0;
        case ScreenNames::RaceScreen: return 120.0 + 240.0 * laps;
        case ScreenNames::RaceWinningsScreen: return 120.0;
        default: return 60.0;
    }
}

const std::map<std::string, ETyreType>& TyreNames() {
    static const std::map<std::string, ETyreType> names = {
        {"Soft", ETyreType::Soft}, {"Medium", ETyreType::Medium}, {"Hard", ETyreType::Hard}, {"Wet", ETyreType::Wet}};
    return names;
}
const std::map<std::string, EDrivingStyle>& StyleNames() {
    static const std::map<std::string, EDrivingStyle> names = {
        {"Conserve", EDrivingStyle::Conserve}, {"Neutral", EDrivingStyle::Neutral}, {"Attack", EDrivingStyle::Attack}};
    return names;
}
const char* TyreName(ETyreType tyre) {
    switch (tyre) {
        case ETyreType::Soft: return "Soft";
        case ETyreType::Medium: return "Medium";
        case ETyreType::Hard: return "Hard";
        case ETyreType::Wet: return "Wet";
        default: return "None";
    }
}
const char* ResultName(RaceResult result) {
    switch (result) {
        case RaceResult::PlayerWon: return "PlayerWon";
        case RaceResult::RivalWon: return "RivalWon";
        default: return "Draw";
    }
}

std::string FormatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "t=%.2f s", seconds);
    return text;
}

std::vector<std::string> Split(const std::string& path, char by) {
    std::vector<std::string> parts;
    std::stringstream stream(path);
    std::string part;
    while (std::getline(stream, part, by)) parts.push_back(part);
    return parts;
}

// A button path the screens know: "Screen/..." with the driver index and the value it carries.
struct Button {
    ScreenNames screen = ScreenNames::None;
    // Tyre, Ready, CancelReady, Style, Pit, DRS, Emote, FinishedContinue, Skip, Debrief, Continue, Back, Leave
    std::string action;
    int32_t driver = 0;
    std::string value;
};

std::optional<Button> ParseButton(const std::string& path) {
    const auto parts = Split(path, '/');
    if (parts.empty()) return std::nullopt;
    Button button;
    const auto screen = UIEnumFromName<ScreenNames>(parts[0]);
    if (!screen) return std::nullopt;
    button.screen = *screen;
    auto driver = [&](const std::string& part) -> bool {
        if (part != "Driver0" && part != "Driver1") return false;
        button.driver = part.back() - '0';
        return true;
    };
    const std::size_t n = parts.size();
    switch (button.screen) {
        case ScreenNames::MatchmakingScreen:
            if (n == 2 && parts[1] == "Leave") return button.action = "Leave", button;
            break;
        case ScreenNames::QualifyingScreen:
            if (n == 2 && (parts[1] == "Ready" || parts[1] == "CancelReady")) return button.action = parts[1], button;
            if (n == 4 && driver(parts[1]) && parts[2] == "Tyre" && TyreNames().count(parts[3]))
                return button.action = "Tyre", button.value = parts[3], button;
            // A driver panel's boost button, and the boost popup's first listed boost.
            if (n == 3 && driver(parts[1]) && parts[2] == "Boost") return button.action = "Boost", button;
            if (n == 3 && parts[1] == "BoostPopup" && parts[2] == "EquipFirst") return button.action = "EquipFirstBoost", button;
            break;
        case ScreenNames::RaceScreen:
            if (n == 4 && driver(parts[1]) && parts[2] == "Style" && StyleNames().count(parts[3]))
                return button.action = "Style", button.value = parts[3], button;
            if (n == 4 && driver(parts[1]) && parts[2] == "Pit" && TyreNames().count(parts[3]))
                return button.action = "Pit", button.value = parts[3], button;
            if (n == 3 && driver(parts[1]) && parts[2] == "DRS") return button.action = "DRS", button;
            // A driver panel's button: the race focuses that driver.
            if (n == 3 && driver(parts[1]) && parts[2] == "Select") return button.action = "Select", button;
            // A tap on the race view itself: the camera director toggles the whole-track view.
            if (n == 2 && parts[1] == "TrackView") return button.action = "TrackView", button;
            // The rankings popup (its button on the HUD, its tabs and close) and the forfeit popup
            // (the back button, and its confirm).
            if (n == 3 && parts[1] == "Rankings" && (parts[2] == "Open" || parts[2] == "Teams" || parts[2] == "Drivers" || parts[2] == "Close"))
                return button.action = "Rankings", button.value = parts[2], button;
            if (n == 3 && parts[1] == "Forfeit" && (parts[2] == "Open" || parts[2] == "Confirm"))
                return button.action = "Forfeit", button.value = parts[2], button;
            if (n == 3 && parts[1] == "Chat" && parts[2].rfind("Emote", 0) == 0 && parts[2].size() > 5 &&
                parts[2].find_first_not_of("0123456789", 5) == std::string::npos && parts[2].size() <= 8)
                return button.action = "Emote", button.value = parts[2].substr(5), button;
            break;
        case ScreenNames::RaceFinishedScreen:
            if (n == 2 && parts[1] == "Continue") return button.action = "FinishedContinue", button;
            break;
        case ScreenNames::RaceWinningsScreen:
            if (n == 2 && (parts[1] == "Skip" || parts[1] == "Debrief" || parts[1] == "Continue"))
                return button.action = parts[1], button;
            break;
        case ScreenNames::DebriefScreen:
            if (n == 2 && parts[1] == "Back") return button.action = "Back", button;
            if (n == 2 && (parts[1] == "Strategy" || parts[1] == "Drivers" || parts[1] == "Cars"))
                return button.action = "DebriefTab", button.value = parts[1], button;
            break;
        default: break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<ScriptedTap>> ParseScript(const std::string& text, std::string& error) {
    std::vector<ScriptedTap> taps;
    std::stringstream lines(text);
    std::string line;
    int32_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::stringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        if (parts.empty()) continue;
        ScriptedTap tap;
        tap.line = number;
        const std::string where = "line " + std::to_string(number) + ": ";
        if ((parts[0] == "lap" || parts[0] == "time") && parts.size() == 3) {
            try {
                std::size_t used = 0;
                if (parts[0] == "lap") {
                    tap.when = ScriptedTap::When::Lap;
                    tap.lap = std::stoi(parts[1], &used);
                    if (tap.lap < 0) throw std::invalid_argument("negative");
                } else {
                    tap.when = ScriptedTap::When::RaceTime;
                    tap.raceTime = std::stof(parts[1], &used);
                    if (!std::isfinite(tap.raceTime) || tap.raceTime < 0.0f) throw std::invalid_argument("negative");
                }
                if (used != parts[1].size()) throw std::invalid_argument("trailing");
            } catch (const std::exception&) {
                error = where + "expected a whole lap number or race seconds: " + parts[1];
                return std::nullopt;
            }
            tap.button = parts[2];
        } else if (parts.size() == 2) {
            if (!UIEnumFromName<ScreenNames>(parts[0])) {
                error = where + "no such screen: " + parts[0];
                return std::nullopt;
            }
            tap.screen = parts[0];
            tap.button = parts[1];
        } else {
            error = where + "expected SCREEN BUTTON, lap N BUTTON or time T BUTTON";
            return std::nullopt;
        }
        const auto button = ParseButton(tap.button);
        if (!button) {
            error = where + "no such button: " + tap.button;
            return std::nullopt;
        }
        if (tap.when != ScriptedTap::When::Screen && button->screen != ScreenNames::RaceScreen) {
            error = where + "lap and time taps are race screen buttons: " + tap.button;
            return std::nullopt;
        }
        if (tap.when == ScriptedTap::When::Screen && UIEnumName(button->screen) != tap.screen) {
            error = where + "the button " + tap.button + " is not on " + tap.screen;
            return std::nullopt;
        }
        taps.push_back(tap);
    }
    return taps;
}

std::vector<ScriptedTap> BuiltInScript() {
    std::string error;
    return *ParseScript(
        "QualifyingScreen QualifyingScreen/Driver0/Tyre/Medium\n"
        "QualifyingScreen QualifyingScreen/Driver1/Tyre/Hard\n"
        "QualifyingScreen QualifyingScreen/Driver0/Boost\n"
        "QualifyingScreen QualifyingScreen/BoostPopup/EquipFirst\n"
        "QualifyingScreen QualifyingScreen/Ready\n"
        "time 5 RaceScreen/Driver0/Style/Attack\n"
        "time 6 RaceScreen/Driver1/Style/Conserve\n"
        "time 8 RaceScreen/Driver0/Pit/Hard\n"
        "time 9 RaceScreen/Driver1/Pit/Medium\n"
        "time 10 RaceScreen/Driver1/Select\n"
        "time 11 RaceScreen/Driver0/Select\n"
        "time 12 RaceScreen/Chat/Emote1\n"
        "time 14 RaceScreen/Rankings/Open\n"
        "time 15 RaceScreen/Rankings/Teams\n"
        "time 16 RaceScreen/Rankings/Close\n"
        "lap 2 RaceScreen/Driver0/DRS\n"
        "RaceFinishedScreen RaceFinishedScreen/Continue\n"
        "RaceWinningsScreen RaceWinningsScreen/Skip\n"
        "RaceWinningsScreen RaceWinningsScreen/Debrief\n"
        "DebriefScreen DebriefScreen/Drivers\n"
        "DebriefScreen DebriefScreen/Cars\n"
        "DebriefScreen DebriefScreen/Back\n"
        "RaceWinningsScreen RaceWinningsScreen/Continue\n",
        error);
}

namespace {

// The script's button paths and the game's control paths they name, tapped in turn (";" between
// them: the emote panel's button shows the emotes a script's emote tap sends). A part "{driver}", "{tyre}",
// "{style}" or "{emote}" (after a fixed beginning) takes a driver index (0, 1), a compound, a
// driving style or an emote code the game's emote panel has a button for, and the game's path
// takes the same value.
struct ControlPathRow {
    const char* script;
    const char* game;
};
constexpr ControlPathRow k_controlPaths[] = {
    {"MatchmakingScreen/Leave", "MatchmakingScreen/Leave"},
    {"QualifyingScreen/Driver{driver}/Tyre/{tyre}", "QualifyingScreen/Driver{driver}{tyre}"},
    {"QualifyingScreen/Driver{driver}/Boost", "QualifyingScreen/Driver{driver}Boost"},
    {"QualifyingScreen/BoostPopup/EquipFirst", "EquipBoostPopup/EquipFirst"},
    {"QualifyingScreen/Ready", "QualifyingScreen/Ready"},
    {"QualifyingScreen/CancelReady", "QualifyingScreen/CancelReady"},
    {"RaceScreen/Driver{driver}/Style/{style}", "RaceScreen/Driver{driver}{style}"},
    {"RaceScreen/Driver{driver}/Pit/{tyre}", "RaceScreen/Driver{driver}Pit{tyre}"},
    {"RaceScreen/Driver{driver}/DRS", "RaceScreen/Driver{driver}DRS"},
    {"RaceScreen/Driver{driver}/Select", "RaceScreen/Driver{driver}Select"},
    {"RaceScreen/TrackView", "RaceScreen/TrackView"},
    {"RaceScreen/Rankings/Open", "RaceScreen/RankingsButton"},
    {"RaceScreen/Rankings/Teams", "RankingPopup/Teams"},
    {"RaceScreen/Rankings/Drivers", "RankingPopup/Drivers"},
    {"RaceScreen/Rankings/Close", "RankingPopup/Close"},
    {"RaceScreen/Forfeit/Open", "RaceScreen/Forfeit"},
    {"RaceScreen/Forfeit/Confirm", "RaceForfeitPopup/Confirm"},
    {"RaceScreen/Chat/Emote{emote}", "RaceScreen/EmotePanel;RaceScreen/Emote{emote}"},
    {"RaceFinishedScreen/Continue", "RaceFinishedScreen/Continue"},
    {"RaceWinningsScreen/Skip", "RaceWinningsScreen/Skip"},
    {"RaceWinningsScreen/Debrief", "RaceWinningsScreen/Debrief"},
    {"RaceWinningsScreen/Continue", "RaceWinningsScreen/Continue"},
    {"DebriefScreen/Strategy", "DebriefScreen/Strategy"},
    {"DebriefScreen/Drivers", "DebriefScreen/Drivers"},
    {"DebriefScreen/Cars", "DebriefScreen/Cars"},
    {"DebriefScreen/Back", "DebriefScreen/Back"},
};

// Whether `value` may stand for the placeholder `name`.
bool FitsPlaceholder(const std::string& name, const std::string& value) {
    if (name == "driver") return value == "0" || value == "1";
    if (name == "tyre") return TyreNames().count(value) != 0;
    if (name == "style") return StyleNames().count(value) != 0;
    if (name == "emote") {
        // A code of the emote table: its name is not the bare number.
        if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos) return false;
        const int code = std::stoi(value);
        if (std::to_string(code) != value) return false;  // the button's name has no leading zeros
        return code <= 255 && QZClient::Emotes::ToString(static_cast<QZClient::Emotes::EmoteCode>(code)) != std::to_string(code);
    }
    return false;
}

// The values a script path gives the row's placeholders (none: the row does not match).
std::optional<std::map<std::string, std::string>> MatchRow(const std::vector<std::string>& path, const std::string& pattern) {
    const std::vector<std::string> parts = Split(pattern, '/');
    if (parts.size() != path.size()) return std::nullopt;
    std::map<std::string, std::string> values;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t open = parts[i].find('{');
        if (open == std::string::npos) {
            if (parts[i] != path[i]) return std::nullopt;
            continue;
        }
        const std::string name = parts[i].substr(open + 1, parts[i].size() - open - 2);
        if (path[i].compare(0, open, parts[i], 0, open) != 0) return std::nullopt;
        const std::string value = path[i].substr(std::min(open, path[i].size()));
        if (!FitsPlaceholder(name, value)) return std::nullopt;
        values[name] = value;
    }
    return values;
}

}  // namespace

std::vector<std::string> GameControlTaps(const std::string& scriptPath) {
    const std::vector<std::string> path = Split(scriptPath, '/');
    for (const ControlPathRow& row : k_controlPaths) {
        const auto values = MatchRow(path, row.script);
        if (!values) continue;
        std::string game = row.game;
        for (const auto& [name, value] : *values) {
            const std::string placeholder = "{" + name + "}";
            for (std::size_t at = game.find(placeholder); at != std::string::npos; at = game.find(placeholder))
                game.replace(at, placeholder.size(), value);
        }
        return Split(game, ';');
    }
    return {};
}

namespace {

// One run: the client's race side composed on the world, the frame loop, the taps and the prints.
class RaceRun {
public:
    // On the booted game: the race plays on the game's own race screens (GameRaceFlow), from the
    // game's GoToScreen(MatchmakingScreen); the script's taps are the game's control taps and
    // the lines are read from the game's screens and services.
    RaceRun(const RaceProgramOptions& options, std::vector<ScriptedTap> taps, RaceWorld& world, std::ostream& out,
            kiln::HeadlessHost& game)
        : m_options(options), m_taps(std::move(taps)), m_world(world), m_out(out), m_game(&game) {}
    ~RaceRun();

    int Run(std::string& failure);
    // The last race the match made (the debrief and the winnings read its final state).
    void KeepRace(const std::shared_ptr<ClientRace>& race) {
        if (race) m_lastRace = race;
    }
    // The data platform's events as sent (the forfeit's line reads its race completion).
    void WatchAnalytics(const Quarn::Analytics::InspectedProviderEvents* sent) { m_sent = sent; }

private:
    void Compose();
    bool ComposeOnGame();
    void ComposeGameScreens();
    ClientRace* Race() const { return dynamic_cast<ClientRace*>(pitlune::Game::Race()); }
    void PrintSession();
    void Frame();
    bool HoldForReply();
    // The game's current screen, popups and overlays against the last frame's: their lines.
    void FollowGameScreens();
    // Whether the tap was applied now (false: not yet possible; the script waits).
    bool ApplyOnGame(const ScriptedTap& tap, const Button& button);
    // Taps the game's controls the script's path names; false while the first is not there yet.
    bool TapGameControls(const std::string& scriptPath);
    void GamePopupOpened(PopupNames popup);
    void GamePopupClosed(PopupNames popup);
    void GameOverlayClosed(OverlayNames overlay);
    void GameScreenLeaving(ScreenNames screen);
    void GameAudioLines();
    // What the run prints reads the game's race flow's parts.
    const hud::DriverWidget& Widget(int32_t d) const { return m_gameFlow->DriverWidget(d); }
    const RaceDriverLabels& Labels() const { return m_gameFlow->Labels(); }
    const RaceFlowOverlays& FlowOverlays() const { return m_gameFlow->Overlays(); }
    const RaceDriverHud& DriverHud() const { return m_gameFlow->DriverHud(); }
    const hud::UIRaceChatOverlay* ChatPanel() const { return m_gameFlow->Chat(); }
    const UIQualifyingDriver& Panel(std::size_t d) const { return m_gameFlow->DriverPanel(static_cast<int32_t>(d)); }
    const UIQualifyingDriver& ResultRowAt(std::size_t r) const { return m_gameFlow->ResultRow(static_cast<int32_t>(r)); }
    UIRankingsPopup& RankingsPopup() { return m_gameFlow->Rankings(); }
    UIRaceForfeitPopup& ForfeitPopup() { return m_gameFlow->Forfeit(); }
    void FixedStep();
    void TryTaps();
    void Command(const std::string& text);
    void PrintLap();
    void PrintFinish();
    void PrintWinnings();
    void PrintMatchmakingSides() const;
    void PrintDebrief();
    void Capture();
    // The race scene's picture (scene-N.png) with its line; false when it could not be written.
    bool SceneCapture();
    void PrintHud();
    // The finished screen's team rows as they came in.
    void PrintStandings();
    void PrintDebriefDrivers();
    void PrintDebriefCars();
    void PrintQualifyingPanels();
    // The first failure, named by the screen that was current when it happened.
    void Fail(std::string reason) {
        if (m_failure) return;
        const std::string where = m_current ? std::string(UIEnumName(m_current->Name()))
                                  : m_frame == 0 ? std::string("before the matchmaking screen")
                                                 : std::string("after the race");
        m_failure = where + ": " + reason;
    }

    const RaceProgramOptions& m_options;
    std::vector<ScriptedTap> m_taps;
    std::size_t m_nextTap = 0;
    RaceWorld& m_world;
    std::ostream& m_out;

    kiln::HeadlessHost* m_game = nullptr;
    GameRaceFlow* m_gameFlow = nullptr;
    const Quarn::Analytics::InspectedProviderEvents* m_sent = nullptr;
    EventRouter* m_router = nullptr;
    EventRouter::Handler1 m_disconnected;
    EventRouter::Handler1 m_searchFailed;
    MatchMakingManager* m_manager = nullptr;
    // Kept after the match ends: the debrief and the winnings read the race's last state.
    std::shared_ptr<ClientRace> m_lastRace;
    // The game's flow screens the prints read.
    UIMatchmakingScreen* m_matchmaking = nullptr;
    UIRaceWinningsScreen* m_winnings = nullptr;
    UIDebriefScreen* m_debrief = nullptr;
    UIAutoQualifyingScreen* m_qualifying = nullptr;
    UIRaceScreen* m_raceScreen = nullptr;
    UIRaceFinishedScreen* m_finished = nullptr;
    // The game's screen, popups and overlays as last seen, and where the flow's lists were read to.
    std::optional<ScreenNames> m_gameScreen;
    std::set<PopupNames> m_gamePopups;
    std::set<OverlayNames> m_gameOverlays;
    std::size_t m_musicPrinted = 0;
    int32_t m_ambienceStopsPrinted = 0;
    std::size_t m_eventsSeen = 0;
    std::size_t m_askedSeen = 0;
    bool m_inTransition = false;
    bool m_sawMatchmaking = false;
    // The driver whose boost button opened the equip popup.
    int32_t m_boostPopupDriver = 0;
    bool m_forfeitConfirmed = false;
    bool m_forfeitReported = false;
    bool m_raceScreenSeen = false;
    // The scene's TrackSet as the program hears it on its router.
    std::vector<RouterSubscription> m_sceneEvents;
    hud::CaptureScreen m_screenSize;
    // What the HUD showed, for the finish's lines: the start lights each widget lit, and the
    // driver-feedback lines the race screen took.
    std::array<int32_t, 2> m_mostStartLights{};
    int32_t m_feedbackLinesShown = 0;
    bool m_hudPrinted = false;
    int32_t m_emotesPressed = 0;
    RaceFlowScreen* m_current = nullptr;
    double m_screenSince = 0.0;
    std::chrono::steady_clock::time_point m_screenSinceWall = std::chrono::steady_clock::now();
    int64_t m_frame = 0;
    int64_t m_fixedSteps = 0;
    // On the virtual clock: since when the game's frames have held their time for an HTTP reply.
    std::optional<std::chrono::steady_clock::time_point> m_heldSince;
    int32_t m_captures = 0;
    int32_t m_printedLap = 0;
    bool m_finishPrinted = false;
    bool m_winningsPrinted = false;
    // The type the matchmaking screen's search asked (none before it searched).
    std::optional<QZSimulation::MatchmakeType> m_searchType;
    bool m_debriefShown = false;
    bool m_done = false;
    std::optional<std::string> m_failure;
    std::vector<base::EventHandle> m_raceHandles;
    // The nonces the player's commands carried, per driver: tyres, style, pit.
    std::array<std::array<uint16_t, 3>, 2> m_sentNonces{};
    std::array<int32_t, 2> m_pitCommands{};
    std::array<std::optional<std::array<uint16_t, 3>>, 2> m_serverNonces{};
    std::array<std::optional<int32_t>, 2> m_serverStops{};
    std::array<bool, 2> m_drsTapped{};
    // When the run first saw the race: the frames' time, the race's clock and the local race
    // host's ticks then (the finish prints how far each moved against the step periods since).
    double m_raceSeenAt = 0.0;
    double m_raceClockAtSeen = 0.0;
    std::optional<int64_t> m_hostTicksAtSeen;
    // What the server race's car did with a DRS tap, per driver: opened, left its window before
    // the tap reached it, or (none) nothing yet. The time each car was last seen ready, and when
    // the tap was made (the frames' time).
    enum class DrsAfterTap { Opened, WindowClosed };
    std::array<std::optional<DrsAfterTap>, 2> m_serverDrsAfterTap{};
    std::array<std::optional<double>, 2> m_serverDrsReadyAt{};
    std::array<double, 2> m_drsTappedAt{};
    // The server's car was last ready at most this long before the tap (the link's delay and a
    // few steps of the race): a tap the HUD showed from its last state, not a stale button.
    static constexpr double k_drsTapWindowSeconds = 0.5;
    // The race scene's shader values and rain, following the race of the moment.
    std::unique_ptr<RaceSceneShading> m_shading;
    // The shading bound to the game's track loader (its director, its loads, its scene frames).
    std::unique_ptr<RaceSceneOnTrackLoader> m_sceneOnLoader;
    // The selected car's engine sound, made when the race starts where the program has audio.
    std::unique_ptr<RaceEngineSound> m_engineSound;
    struct EngineHeard {
        float loudestRpm = 0.0f;
        float peak = 0.0f;
        int32_t mostPlaying = 0;
        std::set<int32_t> bands;
        bool printed = false;
    } m_engineHeard;
    void EngineSoundFrame(float dt);
    int32_t m_sceneCaptures = 0;
    double m_shadingNow = 0.0;
    // The boost each driver's last equip put on (empty: none), and the server race's car's.
    std::array<std::string, 2> m_sentBoosts;
    std::array<std::optional<std::string>, 2> m_serverBoosts;
};

RaceRun::~RaceRun() {
    pitlune::Game::SetRaceSteppedByHost(false);
    if (m_disconnected) m_router->RemoveHandlerForValues(m_disconnected, {MultiplayerEventCode::DisconnectedFromMatch});
    if (m_searchFailed) m_router->RemoveHandlerForValues(m_searchFailed, {MultiplayerEventCode::MatchmakingFailed});
}

// The game's row 13, with the servers' content in the game's simulation data.
bool RaceRun::ComposeOnGame() {
    m_manager = dynamic_cast<MatchMakingManager*>(pitlune::Game::MatchMaking());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(pitlune::Game::SimDataManager());
    if (m_manager == nullptr || simData == nullptr || simData->GetLocalSimData() == nullptr) {
        Fail("the game has no matchmaking row or no simulation data");
        return false;
    }
    m_world.PrepareGameContent(*simData);
    // The run steps the game's race (and the game's local race host after it) every third
    // frame; the engine's own fixed steps, on the real clock, would step it a second time.
    pitlune::Game::SetRaceSteppedByHost(true);
    if (m_options.local) {
        QZSimulation::FakeServer* host = pitlune::rows::GameFakeServer();
        if (host == nullptr) {
            Fail("the game has no local race host");
            return false;
        }
        m_world.UseLocalHost(host);
    }
    m_manager->SwitchMode(m_options.local ? MatchMakingManager::Mode::Local : MatchMakingManager::Mode::Remote);
    m_router = &EventRouter::Global();
    PrintSession();
    return true;
}

void RaceRun::Compose() {
    if (!ComposeOnGame()) return;
    m_disconnected = EventRouter::Handler1([this](EventValue) { Fail("disconnected from the match"); });
    m_router->AddHandlerForValues(m_disconnected, {MultiplayerEventCode::DisconnectedFromMatch});
    // A race-ready check that fails ends the search with this event and no answer to the search.
    m_searchFailed = EventRouter::Handler1([this](EventValue) { Fail("the search failed"); });
    m_router->AddHandlerForValues(m_searchFailed, {MultiplayerEventCode::MatchmakingFailed});
    m_shading = std::make_unique<RaceSceneShading>(&m_game->GetEngine(), *m_router,
                                                   [this] { return Race(); }, m_out, m_options.quiet);
    m_shading->SetReflections(m_options.sceneReflections,
                              m_options.sceneRealtimeReflection ? RaceScene::Mirror::Realtime : RaceScene::Mirror::Planar);
    m_shading->SetQualityLevel(m_options.sceneQuality);
    if (m_options.pngEvery > 0) m_shading->SetLiveryFolder(m_options.pngDir);
    // The game's race scene camera director: its switches reach the shader values and the scene,
    // and each of its frames steps the scene.
    if (pitlune::rows::GameTrackLoader* loader = pitlune::rows::GameTrackLoaderRow())
        m_sceneOnLoader = std::make_unique<RaceSceneOnTrackLoader>(*m_shading, *loader);
    m_shadingNow = m_world.Now();
    m_sceneEvents.emplace_back(*m_router, EventRouter::Handler1([this](EventValue) {
        if (!m_options.quiet) m_out << "race scene: track set (" << FormatSeconds(m_world.Now()) << ")\n";
    }), std::vector<EventValue>{QZEventCode::TrackSet});
    ComposeGameScreens();
}

void RaceRun::PrintHud() {
    if (m_hudPrinted || m_options.quiet) return;
    m_hudPrinted = true;
    for (int32_t d = 0; d < 2; ++d) {
        const hud::DriverWidget& widget = Widget(d);
        m_out << "hud: driver " << d << " start lights " << m_mostStartLights[static_cast<std::size_t>(d)] << ", race start "
              << (widget.RaceStartedShown() ? "shown" : "not shown") << " grade " << widget.RaceStartGrade() << " \""
              << widget.RaceStartText() << "\", team radio lines " << widget.TeamRadioMessages().size() << ", duel results "
              << DriverHud().DuelResultsPlayed(d) << "\n";
    }
    m_out << "hud: labels shown at most " << Labels().MostShown() << ", driver feedback lines " << m_feedbackLinesShown << "\n";
    const hud::UIRaceHUDWeatherOverlay& weather = FlowOverlays().Weather();
    m_out << "hud: weather " << weather.CurrentWeatherName() << ", next change in " << weather.TimeToNextWeather()
          << ", temperature " << weather.Temperature() << ", wetness " << weather.Wetness() << ", refreshes "
          << weather.Refreshes() << "; safety car banner " << (FlowOverlays().SafetyCarShown() ? "shown" : "never shown") << "\n";
    const hud::UIRaceHUDPlayerBarOverlay& bar = FlowOverlays().PlayerBar();
    const char* leading = bar.LeadingPlayer().Value() ? "player" : bar.LeadingRival().Value() ? "rival" : "neither";
    m_out << "hud: commentary lines " << FlowOverlays().Commentary().LinesShown() << ", player bar leading " << leading << " (changed "
          << bar.LeadingPlayer().Writes() + bar.LeadingRival().Writes() << " times)\n";
    for (int32_t d = 0; d < 2; ++d) {
        const std::string& stop = DriverHud().FirstPitStopText(d);
        m_out << "hud: pit panel driver " << d << (stop.empty() ? " never shown" : " shown, stop text \"" + stop + "\"") << "\n";
    }
    // The emote panel goes with the race screen: its triggers as it went.
    const hud::UIRaceChatOverlay* chat = ChatPanel();
    if (chat || m_raceScreenSeen) {
        m_out << "hud: emote panel emotes " << m_emotesPressed << ", screen triggers";
        for (const std::string& trigger : chat ? chat->ScreenTriggers() : m_gameFlow->Shown().chatTriggers) m_out << " " << trigger;
        m_out << "\n";
    }
}

void RaceRun::PrintQualifyingPanels() {
    if (m_options.quiet) return;
    m_out << "qualifying panels:";
    for (std::size_t d = 0; d < 2; ++d) {
        const UIQualifyingDriver& panel = Panel(d);
        m_out << (d == 0 ? " " : "; ") << "driver" << d << " ";
        if (!panel.Shown()) {
            m_out << "hidden";
            continue;
        }
        m_out << panel.Name() << " level " << (panel.Level().empty() ? std::string("-") : panel.Level()) << " rarity "
              << (panel.LegendaryShown() ? "legendary" : panel.RarityShown() ? "shown" : "none") << " photo " << (panel.Photo() ? "yes" : "no")
              << " best " << panel.BestTime() << " boost "
              << (panel.BoostEquipped() ? (panel.EquippedBoostName().empty() ? std::string("equipped") : panel.EquippedBoostName()) : std::string("none"))
              << " tyres";
        for (ETyreType tyre : UIQualifyingDriver::k_compounds)
            if (panel.Tyre(tyre).on) m_out << " " << TyreName(tyre);
    }
    int32_t rows = 0;
    for (std::size_t r = 0; r < 4; ++r) rows += ResultRowAt(r).Shown() ? 1 : 0;
    m_out << "; result rows shown " << rows << "\n";
}

void RaceRun::Command(const std::string& text) {
    if (!m_options.quiet) m_out << "command: " << text << "\n";
}

void RaceRun::TryTaps() {
    while (m_nextTap < m_taps.size()) {
        const ScriptedTap& tap = m_taps[m_nextTap];
        ClientRace* race = Race();
        if (m_finishPrinted && ParseButton(tap.button)->screen == ScreenNames::RaceScreen) {
            // DRS opens only within range of the car ahead, which a race may never give (a player
            // gridded last and slower than the field): a DRS tap still waiting at the finish is
            // reported and passed over. Any other race tap still waiting fails the run.
            if (const auto button = ParseButton(tap.button); button->action == "DRS") {
                Command("DRS driver " + std::to_string(button->driver) + ": never in range before the finish, not tapped");
                ++m_nextTap;
                continue;
            }
            Fail("script line " + std::to_string(tap.line) + " (" + tap.button + ") was not possible before the finish");
            return;
        }
        if (tap.when == ScriptedTap::When::Lap) {
            ClientCar* car = race ? race->Cars.GetLocalPlayerCar(0) : nullptr;
            if (!car || car->CurrentLap < tap.lap) return;
        } else if (tap.when == ScriptedTap::When::RaceTime) {
            if (!race || race->GetRaceMode() != RaceMode::Race || race->RaceTime < tap.raceTime) return;
        }
        if (!ApplyOnGame(tap, *ParseButton(tap.button))) return;
        ++m_nextTap;
    }
}

void RaceRun::PrintLap() {
    ClientRace* race = Race();
    if (!race || m_options.quiet) return;
    ClientCar* leader = race->Cars.GetCarAtRaceRankNonAlloc(1);
    if (!leader || leader->CurrentLap <= m_printedLap + 1) return;
    m_printedLap = leader->CurrentLap - 1;
    m_out << "lap " << m_printedLap << ":";
    for (int32_t rank = 1; rank <= race->Cars.NumCarsExceptSafety(); ++rank) {
        ClientCar* car = race->Cars.GetCarAtRaceRankNonAlloc(rank);
        if (!car) continue;
        char gap[32];
        std::snprintf(gap, sizeof gap, "%.3f", static_cast<double>(car == leader ? 0.0f : car->GetGap(leader)));
        m_out << " " << rank << "." << car->DriverName3Letter() << (car->IsLocalPlayer() ? "*" : car->IsRival() ? "^" : "")
              << " +" << gap;
    }
    m_out << "\n";
}

void RaceRun::EngineSoundFrame(float dt) {
    ClientAudio* audio = ClientAudio::Current();
    ClientRace* race = Race();
    const bool racing = race && race->GetRaceMode() == RaceMode::Race;
    if (!m_engineSound) {
        if (!audio || !racing) return;
        m_engineSound = std::make_unique<RaceEngineSound>(*audio);
    }
    // The selected driver's car while the race runs; the loops ease out once it is over.
    std::optional<float> speed;
    if (racing)
        if (const ClientCar* car = race->Cars.GetLocalPlayerCar(QZSimulation::RaceManager::SelectedDriver))
            speed = std::clamp(car->Speed() / RaceEngineSound::k_topSpeed, 0.0f, 1.0f);
    m_engineSound->Frame(dt, speed);
    if (speed) {
        m_engineHeard.loudestRpm = std::max(m_engineHeard.loudestRpm, m_engineSound->Engine().Rpm());
        m_engineHeard.mostPlaying = std::max(m_engineHeard.mostPlaying, m_engineSound->Playing());
        m_engineHeard.bands.insert(m_engineSound->LoudestBand());
        if (audio) m_engineHeard.peak = std::max(m_engineHeard.peak, audio->TakePeak());
    } else if (!m_engineHeard.printed && m_engineHeard.mostPlaying > 0) {
        m_engineHeard.printed = true;
        if (!m_options.quiet) {
            char line[160];
            std::snprintf(line, sizeof line, "engine sound: %d loops playing at most, loudest bands %zu of %d, rpm up to %.2f, peak %.3f\n",
                          m_engineHeard.mostPlaying, m_engineHeard.bands.size(), RaceEngineSound::k_bands,
                          static_cast<double>(m_engineHeard.loudestRpm), static_cast<double>(m_engineHeard.peak));
            m_out << line;
        }
    }
}

void RaceRun::PrintFinish() {
    ClientRace* race = Race();
    if (!race || m_finishPrinted) return;
    m_finishPrinted = true;
    // What the server race applied, taken while it still exists (a local host's race goes with the match).
    for (int32_t d = 0; d < 2; ++d) {
        m_serverNonces[static_cast<std::size_t>(d)] = m_world.ServerNonces(d);
        m_serverStops[static_cast<std::size_t>(d)] = m_world.ServerPitStops(d);
        m_serverBoosts[static_cast<std::size_t>(d)] = m_world.ServerBoost(d);
    }
    if (m_options.quiet) return;
    m_out << "finish: " << ResultName(race->GetServerRaceResult()) << " after " << race->RaceTime << " s;";
    for (int32_t rank = 1; rank <= race->Cars.NumCarsExceptSafety(); ++rank) {
        if (ClientCar* car = race->Cars.GetCarAtRaceRankNonAlloc(rank))
            m_out << " " << rank << "." << car->DriverName3Letter() << (car->IsLocalPlayer() ? "*" : car->IsRival() ? "^" : "");
    }
    m_out << "\n";
    // How often the race (and a local race host) was stepped since the run first saw it, against
    // the step periods of the frames' time since: one step a period.
    const double step = static_cast<double>(k_raceStepSeconds);
    m_out << "race steps: " << std::llround((race->FixedClock() - m_raceClockAtSeen) / step) << " in "
          << static_cast<int64_t>(std::floor((m_world.Now() - m_raceSeenAt) / step)) << " periods";
    const std::optional<int64_t> hostTicks = m_world.LocalHostTicks();
    if (hostTicks && m_hostTicksAtSeen) m_out << ", local race host ticks " << (*hostTicks - *m_hostTicksAtSeen);
    m_out << "\n";
}

void RaceRun::PrintDebriefCars() {
    const DebriefCarsPanel* panel = m_debrief->CarsPanel();
    if (!panel || m_options.quiet) return;
    m_out << "debrief cars: power " << panel->PlayerTeamScore().Text() << " vs " << panel->RivalTeamScore().Text() << ";";
    for (const bool rival : {false, true}) {
        int32_t shown = 0;
        for (int32_t i = 0; i < DebriefCarsPanel::k_components; ++i)
            if (panel->Card(rival, i).Showing() == DebriefCard::Shows::Component) ++shown;
        m_out << (rival ? " | rival" : " player") << " parts " << shown << ",";
        for (const auto& label : panel->Stats(rival)) m_out << " " << label.text << (label.highlighted ? "*" : "");
    }
    m_out << "\n";
}

void RaceRun::PrintDebriefDrivers() {
    const DebriefDriversPanel* panel = m_debrief->DriversPanel();
    if (!panel || m_options.quiet) return;
    auto score = [](const UITeamScoreWidget& widget) { return widget.Shown() ? widget.Text() : std::string("none"); };
    m_out << "debrief drivers: power " << score(panel->PlayerTeamScore()) << " vs " << score(panel->RivalTeamScore()) << ";";
    for (int32_t slot = 0; slot < DebriefDriversPanel::k_drivers; ++slot) {
        const DebriefCard& card = panel->Card(slot);
        m_out << " " << (card.Showing() == DebriefCard::Shows::Driver ? card.NameText() : std::string("-"));
        for (const auto& label : panel->Row(slot)) m_out << " " << label.text << (label.highlighted ? "*" : "");
        m_out << (slot == 1 ? " |" : slot < 3 ? "," : "");
    }
    m_out << "\n";
}

void RaceRun::PrintStandings() {
    if (m_options.quiet) return;
    m_out << "standings:";
    for (const UITeamScrollerItem& row : m_finished->TeamRows())
        m_out << " " << row.RankText() << "." << row.NameText() << (row.PlayerHighlighted() ? "*" : row.RivalHighlighted() ? "^" : "") << " "
              << row.PointsText();
    m_out << "\n";
}

void RaceRun::PrintWinnings() {
    const auto& winnings = m_winnings->Winnings();
    if (!winnings || m_winningsPrinted) return;
    m_winningsPrinted = true;
    const auto& payload = m_winnings->Payload();
    m_out << "winnings: currency change " << winnings->CurrencyChange << ", crates " << winnings->CratePrizes.size()
          << ", rewards " << winnings->Rewards.size() << "; result "
          << (payload ? ResultName(payload->RaceResult) : "none") << ", coins " << m_winnings->PlayerCoins() << " vs "
          << m_winnings->RivalCoins() << ", pot " << m_winnings->Pot() << ", flags " << m_winnings->PlayerFlags().from << " to "
          << m_winnings->PlayerFlags().to << " vs " << m_winnings->RivalFlags().from << " to " << m_winnings->RivalFlags().to;
    // The won crate's label (its lines joined) and the player's power-up marks, where they show.
    if (m_winnings->CrateShown()) {
        std::string label = m_winnings->CrateLabel();
        std::replace(label.begin(), label.end(), '\n', ' ');
        m_out << ", crate \"" << label << "\"";
    }
    const UIRaceWinningsScreen::PowerUpMarks& marks = m_winnings->PowerUps();
    if (marks.doubleFlags) m_out << ", doubled flags from " << marks.undoubledFlags;
    if (marks.doubleReputation) m_out << ", doubled reputation from " << marks.undoubledReputation;
    if (marks.doubleCoins) m_out << ", doubled coins from " << marks.undoubledCoins;
    m_out << "\n";
}

void RaceRun::PrintMatchmakingSides() const {
    // The search's type and how many matchmake requests of it the backend received (where it
    // can be read), the stake, then each side's club and recent medals as the screen shows them.
    const char* type = !m_searchType                                          ? "none"
                       : *m_searchType == QZSimulation::MatchmakeType::Duel ? "Duel"
                       : *m_searchType == QZSimulation::MatchmakeType::GP   ? "GP"
                                                                             : "FeatureRace";
    m_out << "matchmaking: search " << type;
    if (m_searchType) {
        const std::optional<std::size_t> received = m_world.RequestsReceived(std::string(QZSimulation::ToEndpoint(*m_searchType)));
        m_out << ", backend requests " << (received ? std::to_string(*received) : std::string("unknown"));
    }
    m_out << ", wager " << m_matchmaking->PlayerWager().from << " pot " << m_matchmaking->TotalWager().to << "\n";
    for (const bool rival : {false, true}) {
        const auto& club = rival ? m_matchmaking->RivalClub() : m_matchmaking->PlayerClub();
        const auto& medals = rival ? m_matchmaking->RivalMedals() : m_matchmaking->PlayerMedals();
        m_out << "matchmaking: " << (rival ? "rival" : "player") << " club "
              << (club ? "\"" + club->Name + "\" badge " + std::to_string(club->ClubBadge.foregroundIcon) : std::string("none"))
              << ", medals " << medals.size();
        for (const MatchmakingMedal& medal : medals) m_out << " " << (medal.sprite.empty() ? std::string("-") : medal.sprite);
        m_out << "\n";
    }
}

void RaceRun::PrintDebrief() {
    const auto& payload = m_winnings->DebriefPayload();
    if (!payload) return;
    auto table = [&](const char* title, const std::vector<DebriefTimeRow>& rows) {
        m_out << "debrief " << title << ":";
        for (std::size_t i = 0; i < rows.size(); ++i) m_out << " " << (i + 1) << "." << rows[i].name << " " << rows[i].time;
        m_out << "\n";
    };
    table("best laps", m_debrief->BestLaps());
    table("best pit stops", m_debrief->BestPits());
}

bool RaceRun::SceneCapture() {
    std::string error;
    bool written = false;
    if (m_shading && !WriteSceneCapture(*m_shading, m_options.pngDir, m_fixedSteps, m_out, m_options.quiet, error, &written)) {
        Fail("scene capture: " + error);
        return false;
    }
    if (written) ++m_sceneCaptures;
    return true;
}

void RaceRun::Capture() {
    if (m_options.pngEvery <= 0 || !Race()) return;
    if (m_fixedSteps % m_options.pngEvery != 0) return;
    if (Race()->GetRaceMode() != RaceMode::Race) {
        // While the qualifying screen shows its cameras (no HUD yet): the race scene's picture alone.
        if (m_gameFlow->QualifyingParts().ShownCameras()) SceneCapture();
        return;
    }
    const bool labelsOpen = Labels().IsOpen();
    const auto image = hud::DrawRaceHud(*Race(), &Widget(0), &Widget(1), m_gameFlow->LiveRankings(), labelsOpen ? &Labels().Overlay() : nullptr,
                                        m_screenSize);
    char name[64];
    std::snprintf(name, sizeof name, "hud-%06lld.png", static_cast<long long>(m_fixedSteps));
    std::string error;
    const auto path = std::filesystem::path(m_options.pngDir) / name;
    if (!hud::WriteHudPng(image, path, error)) {
        Fail("capture: " + error);
        return;
    }
    ++m_captures;
    // The race scene's picture beside the HUD's.
    if (!SceneCapture()) return;
    if (!m_options.quiet) {
        m_out << "capture: " << path.string();
        for (int32_t d = 0; d < 2; ++d)
            if (ClientCar* car = Race()->Cars.GetLocalPlayerCar(d)) m_out << " driver" << d << " " << TyreName(car->CurrentTyres);
        m_out << "\n";
        // Where each shown label's box sits on the capture, by the overlay's label number.
        if (labelsOpen) {
            m_out << "capture labels:";
            for (int32_t l = 0; l < static_cast<int32_t>(hud::UIRaceHUDDriverIndicatorsOverlay::Label::Count); ++l) {
                const auto centre = hud::LabelCentre(Labels().Overlay().Indicator(static_cast<hud::UIRaceHUDDriverIndicatorsOverlay::Label>(l)), m_screenSize);
                if (centre) m_out << " " << l << "@" << centre->first << "," << centre->second;
            }
            m_out << "\n";
        }
    }
}

void RaceRun::FixedStep() {
    ClientRace* race = Race();
    if (!race) return;
    ++m_fixedSteps;
    race->FixedUpdate(k_raceStepSeconds);
    m_world.AfterFixedStep();
    const auto mode = race->GetRaceMode();
    // The game's race flow tells its manager of qualifying itself.
    if (mode == RaceMode::Race || mode == RaceMode::Finished) PrintLap();
    Capture();
}

bool RaceRun::HoldForReply() {
    if (!m_game || m_game->GetMode() != kiln::ClockMode::Virtual || RestService::Transport().ActiveCount() == 0) {
        m_heldSince.reset();
        return false;
    }
    // On the virtual clock the frames run as fast as they go; while an HTTP exchange of the game
    // is in flight (the search, the round-up, the session's requests) the game's frames move it
    // on without moving the game's time or the run's, and give the backend's threads a
    // millisecond each, so no screen limit or game timeout fires because the machine is slow. A
    // reply awaited longer than the bound lets time run on: a backend that never answers is the
    // game's own limit to meet.
    const auto now = std::chrono::steady_clock::now();
    if (!m_heldSince) m_heldSince = now;
    if (now - *m_heldSince > std::chrono::seconds(30)) return false;
    m_game->GetEngine().RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}


void RaceRun::ComposeGameScreens() {
    m_gameFlow = &GameRaceFlow::Get();
    m_matchmaking = &m_gameFlow->Matchmaking();
    m_qualifying = &m_gameFlow->Qualifying();
    m_raceScreen = &m_gameFlow->RaceScreen();
    m_finished = &m_gameFlow->Finished();
    m_winnings = &m_gameFlow->Winnings();
    m_debrief = &m_gameFlow->Debrief();
    // While the game's qualifying screen shows its cameras the race scene is drawn from them.
    m_shading->UseQualifyingCameras([this] { return m_gameFlow ? m_gameFlow->QualifyingParts().ShownCameras() : nullptr; });
}

void RaceRun::GameAudioLines() {
    if (m_options.quiet) return;
    const RaceFlowShown& shown = m_gameFlow->Shown();
    // The flow's audio restarts with each matchmaking screen.
    if (shown.music.size() < m_musicPrinted) m_musicPrinted = 0;
    if (shown.ambienceStops < m_ambienceStopsPrinted) m_ambienceStopsPrinted = 0;
    for (; m_musicPrinted < shown.music.size(); ++m_musicPrinted) m_out << "audio: music " << shown.music[m_musicPrinted] << "\n";
    for (; m_ambienceStopsPrinted < shown.ambienceStops; ++m_ambienceStopsPrinted)
        m_out << "audio: ambience stopped (" << FormatSeconds(m_world.Now()) << ")\n";
}

void RaceRun::GamePopupOpened(PopupNames popup) {
    if (!m_options.quiet && popup != PopupNames::LoadingPopup)
        m_out << "popup: " << UIEnumName(popup) << " open (" << FormatSeconds(m_world.Now()) << ")\n";
    if (popup == PopupNames::RaceForfeitPopup && !m_options.quiet) {
        const UIRaceForfeitPopup& forfeit = ForfeitPopup();
        m_out << "forfeit popup: loses flags " << forfeit.LosesFlags() << ", coins " << forfeit.LosesCoins() << ", "
              << forfeit.DescriptionKey() << "\n";
    }
    if (popup == PopupNames::EquipBoostPopup)
        Command("boost popup driver " + std::to_string(m_boostPopupDriver) + ": " + std::to_string(m_gameFlow->Shown().boostsListed) +
                " owned boosts listed");
}

void RaceRun::GamePopupClosed(PopupNames popup) {
    if (m_options.quiet || popup == PopupNames::LoadingPopup) return;
    m_out << "popup: " << UIEnumName(popup) << " closed (" << FormatSeconds(m_world.Now()) << ")\n";
    if (popup != PopupNames::RankingPopup) return;
    m_out << "rankings popup: tab " << (RankingsPopup().ChosenTab() == UIRankingsPopup::Tab::Teams ? "teams" : "drivers") << ", "
          << RankingsPopup().DriverRows().size() << " driver rows, teams";
    for (const UITeamScrollerItem& row : RankingsPopup().TeamItems())
        m_out << " " << row.RankText() << "." << row.NameText() << (row.PlayerHighlighted() ? "*" : row.RivalHighlighted() ? "^" : "");
    m_out << ", refreshes " << RankingsPopup().Refreshes() << "\n";
}

void RaceRun::GameOverlayClosed(OverlayNames overlay) {
    if (m_options.quiet) return;
    switch (overlay) {
        case OverlayNames::TrackLoadingHeaderOverlay: {
            const UITrackLoadingHeaderOverlay& header = FlowOverlays().Header();
            static constexpr const char* k_steps[] = {"Hidden", "Matchmaking", "Qualifying", "TyreSelection"};
            m_out << "track loading header: laps " << header.LapCount() << ", forecast";
            for (const auto& slot : header.WeatherRace())
                m_out << " " << pitlune::ToString(slot.m_weatherIndicator.Weather()) << " " << slot.m_temperature << slot.m_temperatureSymbol
                      << " for " << slot.m_time;
            m_out << "; step " << k_steps[static_cast<int32_t>(header.State())] << "\n";
            break;
        }
        case OverlayNames::TrackOverviewOverlay: {
            const UITrackOverviewOverlay& overview = FlowOverlays().Overview();
            m_out << "track overview: qualifying weather " << pitlune::ToString(overview.Weather().Weather()) << ", temperature "
                  << overview.Temperature() << overview.TemperatureSymbol() << "\n";
            break;
        }
        case OverlayNames::MatchmakingGlobeOverlay: {
            const auto& globe = m_gameFlow->QualifyingParts().LastGlobe();
            if (!globe) break;
            char zoom[16];
            std::snprintf(zoom, sizeof zoom, "%.2f", static_cast<double>(globe->zoom));
            m_out << "track loading globe: " << globe->markers << " country markers, turned to " << globe->country << ", marker shown "
                  << (globe->marker.empty() ? std::string("none") : globe->marker) << ", zoom " << zoom << "\n";
            const auto* loading = dynamic_cast<const UITrackLoadingScreen*>(m_gameFlow->Screen(ScreenNames::TrackLoadingScreen));
            const UITrackLoadingTrackInfos* infos = loading ? loading->TrackInfos() : nullptr;
            const auto* request = m_manager ? m_manager->CurrentMatchRequest() : nullptr;
            const auto* palette = request && request->TrackData ? request->TrackData->Palette.get() : nullptr;
            const std::string scene = palette ? palette->RaceScene() : std::string(UITrackLoadingTrackInfos::k_fallbackRaceScene);
            const auto* info = infos ? infos->Find(scene) : nullptr;
            m_out << "track loading: " << (infos ? infos->Count() : 0) << " track info markers, " << scene << " "
                  << (info && info->shown ? "shown" : "not shown") << ", triggers";
            if (info)
                for (const auto& trigger : info->triggers) m_out << " " << trigger;
            m_out << "\n";
            break;
        }
        default: break;
    }
}

void RaceRun::GameScreenLeaving(ScreenNames screen) {
    if (m_options.quiet) return;
    const RaceQualifyingParts& parts = m_gameFlow->QualifyingParts();
    auto seconds = [](double at) {
        char text[32];
        std::snprintf(text, sizeof text, "t=%.2f s", at);
        return std::string(text);
    };
    if (screen == ScreenNames::QualifyingScreen) {
        PrintQualifyingPanels();
        static constexpr const char* k_marks[] = {"none", "ready", "not ready"};
        const UIQualifyingStrongStatsDisplay* stats = m_qualifying->StrongStats();
        const auto& banner = parts.BannerShownAt();
        m_out << "qualifying: strong stats ";
        if (stats && stats->Shown()) m_out << "\"" << stats->StatA().text << "\" \"" << stats->StatB().text << "\"";
        else m_out << "hidden";
        m_out << ", rival marks " << k_marks[static_cast<int32_t>(m_qualifying->RivalMarks().Visible())] << ", flying-lap banner "
              << (banner ? "shown at " + seconds(*banner) : std::string("not shown")) << "\n";
    }
    if (screen == ScreenNames::RaceScreen) {
        const UIDebugToggle* toggle = m_raceScreen->DebugToggle();
        const auto& waiting = parts.WaitingForRivalAt();
        m_out << "race screen: challenges panel " << (parts.ChallengesPanelShown() ? "shown" : "hidden") << ", mini ranking "
              << (parts.MiniRankingShown() ? "shown" : "hidden") << ", waiting for rival "
              << (waiting ? "shown at " + seconds(*waiting) : std::string("not shown")) << ", driver controls "
              << (toggle && !toggle->IsUIEnabled() ? "switched off" : "on") << "\n";
    }
}

void RaceRun::FollowGameScreens() {
    const QuarnScreenManager* manager = pitlune::Game::ScreenManager();
    if (manager == nullptr) return;
    const tappaths::OpenUi open = tappaths::OpenNow(*manager);
    // The race flow's overlays as the flow holds them open (the track loading header and globe,
    // qualifying's overview, the race screen's HUD overlays and its driver labels); a screen's
    // leaving closes its own, so they go first.
    static constexpr OverlayNames k_flowOverlays[] = {
        OverlayNames::TrackLoadingHeaderOverlay, OverlayNames::MatchmakingGlobeOverlay, OverlayNames::TrackOverviewOverlay,
        OverlayNames::RaceHUDCommentaryOverlay,  OverlayNames::RaceHUDSafetyCarOverlay, OverlayNames::RaceHUDWeatherOverlay,
        OverlayNames::RaceHUDPlayerBarOverlay,   OverlayNames::RaceHUDDriverIndicatorsOverlay};
    std::set<OverlayNames> overlays;
    for (OverlayNames overlay : k_flowOverlays) {
        const bool isOpen = overlay == OverlayNames::MatchmakingGlobeOverlay          ? m_gameFlow->QualifyingParts().GlobeOpen()
                            : overlay == OverlayNames::RaceHUDDriverIndicatorsOverlay ? m_gameFlow->Labels().IsOpen()
                                                                                       : FlowOverlays().IsOpen(overlay);
        if (isOpen) overlays.insert(overlay);
    }
    // In the flow's order of them.
    for (OverlayNames overlay : k_flowOverlays)
        if (m_gameOverlays.count(overlay) != 0 && overlays.count(overlay) == 0) {
            if (!m_options.quiet) m_out << "overlay: " << UIEnumName(overlay) << " closed (" << FormatSeconds(m_world.Now()) << ")\n";
            GameOverlayClosed(overlay);
        }
    std::vector<OverlayNames> opened;
    for (OverlayNames overlay : k_flowOverlays)
        if (overlays.count(overlay) != 0 && m_gameOverlays.count(overlay) == 0) opened.push_back(overlay);
    m_gameOverlays = std::move(overlays);
    std::set<PopupNames> popups;
    for (const std::string& name : open.popups)
        if (const auto popup = UIEnumFromName<PopupNames>(name)) popups.insert(*popup);
    for (PopupNames popup : m_gamePopups)
        if (popups.count(popup) == 0) GamePopupClosed(popup);
    std::vector<PopupNames> openedPopups;
    for (PopupNames popup : popups)
        if (m_gamePopups.count(popup) == 0) openedPopups.push_back(popup);
    m_gamePopups = std::move(popups);
    // What came in is printed after the screen it came in with.
    struct Opens {
        std::function<void()> print;
        ~Opens() { print(); }
    } opens{[&] {
        for (OverlayNames overlay : opened)
            if (!m_options.quiet) m_out << "overlay: " << UIEnumName(overlay) << " open (" << FormatSeconds(m_world.Now()) << ")\n";
        for (PopupNames popup : openedPopups) GamePopupOpened(popup);
    }};

    const std::optional<ScreenNames> now = UIEnumFromName<ScreenNames>(open.screen);
    // The flow runs its race-finished transition behind the screen that asked for it (the
    // finished screen, or the race screen after a forfeit): a step of the flow of its own.
    const std::vector<ScreenNames>& asked = m_gameFlow->Shown().asked;
    if (asked.size() < m_askedSeen) m_askedSeen = 0;
    for (; m_askedSeen < asked.size(); ++m_askedSeen) {
        if (asked[m_askedSeen] != ScreenNames::RaceFinishedTransitionScreen || now != m_gameScreen) continue;
        if (m_gameScreen) GameScreenLeaving(*m_gameScreen);
        if (!m_options.quiet) m_out << "screen: " << UIEnumName(ScreenNames::RaceFinishedTransitionScreen) << " (" << FormatSeconds(m_world.Now()) << ")\n";
        m_screenSince = m_world.Now();
        m_screenSinceWall = std::chrono::steady_clock::now();
        if (RaceFlowScreen* transition = m_gameFlow->Screen(ScreenNames::RaceFinishedTransitionScreen)) m_current = transition;
        m_inTransition = true;
    }
    if (now == m_gameScreen) return;
    m_askedSeen = 0;
    if (m_gameScreen && !std::exchange(m_inTransition, false)) GameScreenLeaving(*m_gameScreen);
    m_gameScreen = now;
    if (!now) return;
    if (*now == ScreenNames::MatchmakingScreen) m_sawMatchmaking = true;
    if (!m_sawMatchmaking) return;
    if (!m_options.quiet) m_out << "screen: " << UIEnumName(*now) << " (" << FormatSeconds(m_world.Now()) << ")\n";
    m_screenSince = m_world.Now();
    m_screenSinceWall = std::chrono::steady_clock::now();
    m_current = m_gameFlow->Screen(*now);
    if (m_current == nullptr) {
        // The game's own screens after the race (home, series...): the run is over.
        m_done = true;
        return;
    }
    if (*now == ScreenNames::TrackLoadingScreen) {
        // The search the game's matchmaking screen ran: its type, from the match's request.
        if (const auto* request = m_manager->CurrentMatchRequest()) m_searchType = request->Type;
        if (!m_options.quiet) {
            auto score = [](const UITeamScoreWidget& widget) { return widget.Shown() ? widget.Text() : std::string("none"); };
            m_out << "matchmaking: team scores " << score(m_matchmaking->PlayerTeamScore()) << " vs "
                  << score(m_matchmaking->RivalTeamScore()) << "\n";
            PrintMatchmakingSides();
        }
    }
    if (*now == ScreenNames::RaceScreen) m_raceScreenSeen = true;
    if (*now == ScreenNames::RaceFinishedScreen) PrintStandings();
    if (*now == ScreenNames::DebriefScreen) {
        m_debriefShown = true;
        PrintDebrief();
    }
}

bool RaceRun::TapGameControls(const std::string& scriptPath) {
    const QuarnScreenManager* manager = pitlune::Game::ScreenManager();
    const std::vector<std::string> paths = GameControlTaps(scriptPath);
    if (manager == nullptr || paths.empty() || tappaths::ResolveControl(*manager, paths.front()) == nullptr) return false;
    for (const std::string& path : paths) {
        const std::string error = tappaths::TapPath(*m_game, *manager, path, 1.0 / k_frameSeconds);
        if (!error.empty()) {
            Fail("the game's control " + path + ": " + error);
            return false;
        }
    }
    return true;
}

bool RaceRun::ApplyOnGame(const ScriptedTap& tap, const Button& button) {
    if (!m_gameScreen || *m_gameScreen != button.screen) return false;
    ClientRace* race = Race();
    const auto nonce = [this] { return Race() ? Race()->HighestLocalNonce() : uint16_t{0}; };
    const std::size_t d = static_cast<std::size_t>(button.driver & 1);
    if (button.action == "Leave") {
        if (!TapGameControls(tap.button)) return false;
        Command("Leave");
        return true;
    }
    if (button.action == "Tyre" || button.action == "Ready" || button.action == "CancelReady" || button.action == "Boost" ||
        button.action == "EquipFirstBoost") {
        if (!m_qualifying->IsRaceReadyScreenVisible() || !race) return false;
        if (button.action == "Tyre") {
            if (m_qualifying->IsReady()) return false;
            const uint16_t before = nonce();
            if (!TapGameControls(tap.button) || nonce() == before) return false;
            m_sentNonces[d][0] = nonce();
            Command("CmdSetStartingTyres driver " + std::to_string(button.driver) + " " + button.value + " nonce " + std::to_string(nonce()));
        } else if (button.action == "Boost") {
            m_boostPopupDriver = button.driver;
            if (!TapGameControls(tap.button)) return false;
        } else if (button.action == "EquipFirstBoost") {
            if (m_gameFlow->BoostPopup() == nullptr) return false;
            std::array<std::string, 2> before;
            for (int32_t i = 0; i < 2; ++i) {
                const ClientCar* car = race->Cars.GetLocalPlayerCar(i);
                before[static_cast<std::size_t>(i)] = car && car->Boost ? car->Boost->Guid : std::string();
            }
            if (!TapGameControls(tap.button)) return false;
            for (int32_t i = 0; i < 2; ++i) {
                const ClientCar* car = Race() ? Race()->Cars.GetLocalPlayerCar(i) : nullptr;
                const std::string carried = car && car->Boost ? car->Boost->Guid : std::string();
                if (carried == before[static_cast<std::size_t>(i)]) continue;
                m_sentBoosts[static_cast<std::size_t>(i)] = carried;
                Command("CmdSetBoost driver " + std::to_string(i) + " " + (carried.empty() ? std::string("none") : carried) +
                        " (highest nonce " + std::to_string(nonce()) + ")");
            }
        } else if (button.action == "Ready") {
            if (!TapGameControls(tap.button)) return false;
            Command("CmdPlayerSetReadyUp true");
        } else {
            if (!TapGameControls(tap.button)) return false;
            Command("CancelPlayerReady");
        }
        return true;
    }
    if (button.screen == ScreenNames::RaceScreen) {
        if (!race || race->GetRaceMode() != RaceMode::Race) return false;
        ClientCar* car = race->Cars.GetLocalPlayerCar(button.driver);
        if (!car) return false;
        if (button.action == "Style") {
            const uint16_t before = nonce();
            if (!TapGameControls(tap.button) || nonce() == before) return false;
            m_sentNonces[d][1] = nonce();
            Command("CmdSetDrivingStyle driver " + std::to_string(button.driver) + " " + button.value + " nonce " + std::to_string(nonce()));
        } else if (button.action == "Pit") {
            if (car->PittingThisLap() || car->InPitLane()) return false;
            const uint16_t before = nonce();
            if (!TapGameControls(tap.button) || nonce() == before) return false;
            m_sentNonces[d][2] = nonce();
            ++m_pitCommands[d];
            Command("CmdSetPitState driver " + std::to_string(button.driver) + " " + button.value + " nonce " + std::to_string(nonce()));
        } else if (button.action == "DRS") {
            if (!race->IsDrsInstalledOn(car->CarIndex())) {
                Command("DRS driver " + std::to_string(button.driver) + ": not installed on this car, no button to tap");
                return true;
            }
            if (car->Drs != ClientCar::DrsState::Ready || !TapGameControls(tap.button)) return false;
            m_drsTapped[d] = true;
            m_drsTappedAt[d] = m_world.Now();
            Command("CmdTryOpenDrs driver " + std::to_string(button.driver));
        } else if (button.action == "TrackView") {
            if (!TapGameControls(tap.button)) return false;
            const QZSimulation::RaceManager* scene = QZSimulation::RaceManager::Instance();
            Command(std::string("tap on the race view: whole-track view ") +
                    (scene && scene->m_cameraController && scene->m_cameraController->IsEntireTrackCameraActive() ? "on" : "off"));
        } else if (button.action == "Select") {
            if (!TapGameControls(tap.button)) return false;
            Command("SelectDriver " + std::to_string(button.driver) + ": selected driver " +
                    std::to_string(QZSimulation::RaceManager::SelectedDriver));
        } else if (button.action == "Rankings") {
            const bool open = m_gamePopups.count(PopupNames::RankingPopup) != 0;
            if ((button.value == "Open") == open) return false;
            if (!TapGameControls(tap.button)) return false;
            Command("rankings popup " + button.value);
        } else if (button.action == "Forfeit") {
            if (button.value == "Open") {
                if (!TapGameControls(tap.button)) return false;
                Command("back button (forfeit popup)");
            } else {
                if (m_gamePopups.count(PopupNames::RaceForfeitPopup) == 0) return false;
                Command("ForfeitRace");
                if (!TapGameControls(tap.button)) return false;
                m_forfeitConfirmed = true;
            }
        } else if (button.action == "Emote") {
            if (!TapGameControls(tap.button)) return false;
            ++m_emotesPressed;
            Command("CmdSendEmote " + button.value + " (emote panel)");
        }
        return true;
    }
    if (button.action == "FinishedContinue") {
        if (!m_finished->Continue().ContinueShown()) return false;
        const std::string countdown = m_finished->Continue().CountdownText();
        if (!TapGameControls(tap.button)) return false;
        Command("ContinueToNextScreen (countdown " + countdown + ")");
        return true;
    }
    if (button.action == "Skip" || button.action == "Debrief" || button.action == "Continue") {
        if (!m_winnings->Winnings() || m_winnings->WaitingForTrackUnload()) return false;
        if (!TapGameControls(tap.button)) return false;
        if (button.action == "Skip") Command("Skip to " + m_winnings->SkippedTo());
        else if (button.action == "Debrief") Command("OpenDebriefScreen");
        else Command("NextScreen (Continue)");
        return true;
    }
    if (button.action == "DebriefTab") {
        if (!TapGameControls(tap.button)) return false;
        Command("debrief tab " + button.value);
        if (button.value == "Drivers") PrintDebriefDrivers();
        if (button.value == "Cars") PrintDebriefCars();
        return true;
    }
    if (button.action == "Back") {
        if (!TapGameControls(tap.button)) return false;
        Command("Back");
        return true;
    }
    return false;
}

void RaceRun::Frame() {
    if (HoldForReply()) return;
    m_world.BeforeFrame(++m_frame);
    // The game's frame runs its screens (the race flow's among them), row 13's search and
    // `Game.Race`; on the real clock a frame lasts its step until the race exists.
    if (m_game->GetMode() == kiln::ClockMode::Virtual) m_game->RunFrames(1, 1.0 / k_frameSeconds);
    else m_game->RunFrames(1, Race() ? 1.0e6 : 1.0 / k_frameSeconds);
    FollowGameScreens();
    TryTaps();
    FollowGameScreens();
    GameAudioLines();
    if (Race() && m_raceHandles.empty()) {
        m_raceSeenAt = m_world.Now();
        m_raceClockAtSeen = Race()->FixedClock();
        m_hostTicksAtSeen = m_world.LocalHostTicks();
        m_raceHandles.push_back(Race()->OnRaceFinished.Subscribe([this] { PrintFinish(); }));
    }
    if (!Race() && !m_raceHandles.empty()) m_raceHandles.clear();
    if (Race() && m_frame % 3 == 0) FixedStep();
    for (int32_t d = 0; d < 2; ++d) {
        auto& most = m_mostStartLights[static_cast<std::size_t>(d)];
        most = std::max(most, Widget(d).StartLights());
    }
    if (m_gameScreen == ScreenNames::RaceScreen) {
        for (int32_t d = 0; d < 2; ++d)
            if (m_raceScreen->DriverFeedback(d).IsVisible() && m_raceScreen->DriverFeedback(d).HasLine()) ++m_feedbackLinesShown;
    }
    // The forfeit's report: the collector's race completion with its end state.
    if (m_forfeitConfirmed && m_sent && !m_forfeitReported) {
        const auto events = m_sent->Events();
        for (std::size_t i = m_eventsSeen; i < events.size(); ++i) {
            const auto& [name, payload] = events[i];
            if (name == "Race.Complete" && payload.contains("EndState")) {
                Command("forfeit analytics: " + payload["EndState"].get<std::string>());
                m_forfeitReported = true;
            }
        }
        m_eventsSeen = events.size();
    }
    const float sceneDt = static_cast<float>(m_world.Now() - m_shadingNow);
    if (m_sceneOnLoader) pitlune::rows::GameTrackLoaderRow()->CamerasFrame(sceneDt);
    else m_shading->Frame(sceneDt);
    m_shadingNow = m_world.Now();
    EngineSoundFrame(sceneDt);
    if (m_winnings->Winnings() && !m_winningsPrinted) {
        PrintWinnings();
        PrintSession();
    }
    const ClientRace* settling = Race();
    m_world.SettleRace(settling && settling->DidPlayerForfeit ? nullptr : settling);
    for (std::size_t d = 0; d < 2; ++d) {
        if (m_serverDrsAfterTap[d]) continue;
        const auto state = m_world.ServerDrsState(static_cast<int32_t>(d));
        if (!state) continue;
        if (!m_drsTapped[d]) {
            if (*state == pitlune::ServerCarDrsState::Ready) m_serverDrsReadyAt[d] = m_world.Now();
            continue;
        }
        if (*state == pitlune::ServerCarDrsState::Active) {
            m_serverDrsAfterTap[d] = DrsAfterTap::Opened;
        } else if (*state == pitlune::ServerCarDrsState::Ready) {
            m_serverDrsReadyAt[d] = m_world.Now();
        } else if (m_serverDrsReadyAt[d] && m_drsTappedAt[d] - *m_serverDrsReadyAt[d] <= k_drsTapWindowSeconds) {
            // The HUD shows the server's last state: a tap in the window's last frames reaches a
            // car that has just left the car ahead's reach (or crossed the finish), and the
            // server keeps it closed.
            m_serverDrsAfterTap[d] = DrsAfterTap::WindowClosed;
            Command("DRS driver " + std::to_string(d) + ": the server's car was no longer DRS-ready when the tap reached it (" +
                    std::to_string(std::lround(std::max(0.0, m_drsTappedAt[d] - *m_serverDrsReadyAt[d]) * 1000.0)) +
                    " ms after it was last ready), kept closed");
        }
    }
    m_world.AfterFrame();
}

void RaceRun::PrintSession() {
    if (!m_game || m_options.quiet) return;
    if (SessionState* session = pitlune::Game::BackendSessionState()) {
        const char* last = session->LastRaceResult == pitlune::LastRaceResult::PlayerWon  ? "PlayerWon"
                           : session->LastRaceResult == pitlune::LastRaceResult::RivalWon ? "RivalWon"
                           : session->LastRaceResult == pitlune::LastRaceResult::Draw     ? "Draw"
                                                                                          : "none";
        m_out << "session: soft currency " << session->SoftCurrency << ", last match " << session->LastMatchId << ", last race " << last
              << "\n";
    }
}

int RaceRun::Run(std::string& failure) {
    Compose();
    if (m_failure) {
        failure = *m_failure;
        return 1;
    }
    // On the game the run starts where a series tap's search does: the game's matchmaking screen.
    QuarnScreenManager::GoToScreen(ScreenNames::MatchmakingScreen);
    const auto start = std::chrono::steady_clock::now();
    const int64_t maxFrames = static_cast<int64_t>((600.0 + 300.0 * m_options.laps) / k_frameSeconds);
    while (!m_failure) {
        if (m_frame > maxFrames) {
            Fail("the run went past its limit of " + std::to_string(maxFrames) + " frames");
            break;
        }
        Frame();
        // On the game on the real clock the round-up's retries wait real time: a screen outstays its
        // limit only once both the frames' time and the wall clock passed it.
        const double limit = m_current ? ScreenLimitSeconds(m_current->Name(), m_options.laps) : 0.0;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_screenSinceWall).count();
        const bool realGame = m_game && m_game->GetMode() == kiln::ClockMode::Real;
        if (m_current && m_world.Now() - m_screenSince > limit && (!realGame || wall > limit)) {
            Fail("no progress within " +
                 std::to_string(static_cast<int>(ScreenLimitSeconds(m_current->Name(), m_options.laps))) + " s");
        }
        if (m_done || (m_debriefShown && m_nextTap >= m_taps.size() && m_current &&
                       m_current->Name() == ScreenNames::DebriefScreen)) {
            break;
        }
        if (!m_options.virtualTime) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(11 * m_frame));
        }
    }
    if (m_failure) {
        failure = *m_failure;
        return 1;
    }
    if (!m_debriefShown) {
        failure = "the run ended before the debrief";
        return 1;
    }
    if (m_nextTap < m_taps.size()) {
        failure = "script line " + std::to_string(m_taps[m_nextTap].line) + " was never possible: " + m_taps[m_nextTap].button;
        return 1;
    }
    PrintHud();
    // What the server race applied: the latest nonce of each command kind per player driver.
    for (int32_t d = 0; d < 2; ++d) {
        const auto& nonces = m_serverNonces[static_cast<std::size_t>(d)];
        const auto& stops = m_serverStops[static_cast<std::size_t>(d)];
        if (!nonces || !stops) continue;
        if (!m_options.quiet)
            m_out << "server: driver " << d << " nonces tyres " << (*nonces)[0] << " style " << (*nonces)[1] << " pit "
                  << (*nonces)[2] << ", pit stops " << *stops << "\n";
        for (std::size_t k = 0; k < 3; ++k) {
            const uint16_t sent = m_sentNonces[static_cast<std::size_t>(d)][k];
            if (sent != 0 && (*nonces)[k] != sent) {
                failure = "the server race did not apply the command with nonce " + std::to_string(sent);
                return 1;
            }
        }
        const std::string& sentBoost = m_sentBoosts[static_cast<std::size_t>(d)];
        if (const auto& serverBoost = m_serverBoosts[static_cast<std::size_t>(d)]; serverBoost && !sentBoost.empty()) {
            if (!m_options.quiet) m_out << "server: driver " << d << " boost " << (serverBoost->empty() ? "none" : *serverBoost) << "\n";
            const auto sentGuid = base::Guid::TryParse(sentBoost);
            const auto serverGuid = base::Guid::TryParse(*serverBoost);
            if (!sentGuid || !serverGuid || !(*sentGuid == *serverGuid)) {
                failure = "the server race's car of driver " + std::to_string(d) + " does not carry the equipped boost " + sentBoost;
                return 1;
            }
        }
        const std::size_t di = static_cast<std::size_t>(d);
        if (m_drsTapped[di] && m_world.ServerDrsState(d)) {
            const auto& drs = m_serverDrsAfterTap[di];
            if (!m_options.quiet) {
                m_out << "server: driver " << d
                      << (drs == DrsAfterTap::Opened         ? " opened DRS after the tap"
                          : drs == DrsAfterTap::WindowClosed ? " was no longer DRS-ready when the tap arrived"
                                                             : " never opened DRS after the tap")
                      << "\n";
            }
            if (!drs) {
                failure = "the server race's car of driver " + std::to_string(d) + " never opened DRS after the tap";
                return 1;
            }
        }
        if (*stops != m_pitCommands[static_cast<std::size_t>(d)]) {
            failure = "driver " + std::to_string(d) + " made " + std::to_string(*stops) + " pit stops for " +
                      std::to_string(m_pitCommands[static_cast<std::size_t>(d)]) + " pit commands";
            return 1;
        }
    }
    if (!m_options.quiet && m_options.pngEvery > 0) m_out << "captures: " << m_captures << "\n";
    return 0;
}

}  // namespace

namespace {

// Runs the duel; the failure line on a non-zero exit code.
int PlayDuel(RaceRun& run, std::string& failure) {
    try {
        return run.Run(failure);
    } catch (const std::exception& e) {
        failure = std::string("exception: ") + e.what();
        return 1;
    }
}

// The race's analytics events as the data platform's slot was sent them (the program drops them
// there without an endpoint; the watch sees each before), in order, and the track load's two
// timers: the program's checks read that the search, the track loader and the race reach the
// collector.
void PrintRaceAnalytics(const Quarn::Analytics::InspectedProviderEvents& sent, std::ostream& out) {
    static const std::set<std::string> raceEvents{"Matchmake.Start",     "Matchmake.InQueue", "Matchmake.FoundOpponent",
                                                  "Matchmake.Failed",    "Track.Load",        "Track.Load.Failed",
                                                  "Qualifying.Complete", "Race.Complete",     "Connection.Abort"};
    std::string names;
    for (const auto& [name, payload] : sent.Events()) {
        if (raceEvents.count(name) == 0) continue;
        names += (names.empty() ? "" : " ") + name;
        if (name == "Track.Load" && payload.contains("MatchmakingTime") && payload.contains("TrackLoadTime")) {
            char line[128];
            std::snprintf(line, sizeof line, "track load timers: matchmaking %.2f s, load %.2f s\n",
                          payload["MatchmakingTime"].get<double>(), payload["TrackLoadTime"].get<double>());
            out << line;
        }
    }
    out << "race events: " << names << "\n";
}

// The program's boot to the home screen, then the duel on the running game through its row 13.
int PlayOnGame(const RaceProgramOptions& options, std::vector<ScriptedTap> taps, RaceWorld& world, std::ostream& out,
               std::ostream& err) {
    ProgramOptions program;
    program.backend = world.BackendUrl();
    program.client.quiet = options.quiet;
    program.client.textsFolder = DefaultTextsFolder();
    // --virtual-time boots the game on the virtual clock too; a boot frame with an HTTP exchange
    // in flight lasts its real frame step, so the boot's step limits still give the backend its
    // real time.
    if (options.virtualTime) program.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(program.backend, program);
    pitlune::ClientParties parties = platform.Parties(program.backend, world.CaFile());
    if (options.virtualTime) parties.clock = kiln::ClockMode::Virtual;

    RaceRun* playing = nullptr;
    pitlune::rows::MatchMakingRowSettings settings;
    world.FillRowSettings(settings);
    // The frames may run faster than real time: the look-up is given a minute of them.
    settings.limits.resolveTimeLimitSeconds = 60.0;
    // The game's track loader unloads the race scene with the track; the run prints it.
    settings.trackUnloaded = [&out] { out << "track unloaded\n"; };
    settings.seriesWager = [](int32_t) { return std::optional<int64_t>(k_programDuelWager); };
    // The race server's host puts two AI teams on the circuit: the phone's race holds as many cars
    // (with fewer it drops the qualifying results), in cards the game's content has (the
    // player's held ones; the AI's stats are the track's).
    settings.seriesAiLoadouts = [](int32_t) {
        auto* cards = dynamic_cast<pitlune::CardManager*>(pitlune::Game::CardManager());
        return std::vector<pitlune::TeamLoadoutData>(2, cards != nullptr ? pitlune::rows::HeldCardsLoadout(*cards)
                                                                         : pitlune::TeamLoadoutData{});
    };
    settings.watchRace = [&playing](const std::shared_ptr<ClientRace>& race) {
        if (playing) playing->KeepRace(race);
    };
    pitlune::rows::SetMatchMakingRowSettings(std::move(settings));
    // The game's local races take the content's tracks; a --local run races its own circuit (below).
    pitlune::rows::SetLocalRaceRowSettings(ProgramLocalRaceRowSettings());
    if (options.local) {
        // The game's local race host races the circuit's layout; the program's settings already
        // have every team drive the player's cards.
        pitlune::rows::LocalRaceRowSettings local = ProgramLocalRaceRowSettings();
        local.seriesTracks = [track = world.LocalTrackGuid()](int32_t) { return std::vector<std::string>{track}; };
        local.utcTicks = [seed = options.seed] { return static_cast<int64_t>(seed); };
        pitlune::rows::SetLocalRaceRowSettings(std::move(local));
    }
    pitlune::SetFeatureRowSettings(ProgramRowSettings());
    struct ClearSettings {
        ~ClearSettings() {
            pitlune::rows::SetMatchMakingRowSettings({});
            pitlune::rows::SetLocalRaceRowSettings({});
            pitlune::SetFeatureRowSettings({});
        }
    } clearSettings;

    // The game's errors of the match and the race, as the program's own composition prints them.
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe(
            [&out, quiet = options.quiet](const std::string& line, const std::string&, kiln::LogType type) {
                if (quiet || (type != kiln::LogType::Error && type != kiln::LogType::Exception)) return;
                if (line.find("MatchMaking") != std::string::npos || line.find("ClientRace") != std::string::npos)
                    out << "game error: " << line << "\n";
            });
    };
    bool played = false;
    int code = 1;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) -> pitlune::ClientPlay {
        played = true;
        std::string failure;
        const Quarn::Analytics::InspectedProviderEvents sent(
            Quarn::Analytics::ProviderName(Quarn::Analytics::AnalyticsProviderKind::KelvoraDataPlatform));
        RaceRun run(options, std::move(taps), world, out, host);
        run.WatchAnalytics(&sent);
        playing = &run;
        code = PlayDuel(run, failure);
        playing = nullptr;
        if (!options.quiet) PrintRaceAnalytics(sent, out);
        if (code != 0) return {1, "race failed: " + failure};
        return {0, "race done: the debrief was shown"};
    };
    const pitlune::ClientOutcome outcome = pitlune::RunComposedClient(program.client, parties, out, err);
    if (!played) {
        out << "race failed: the boot: " << outcome.message << "\n";
        return 1;
    }
    return outcome.exitCode == 0 ? code : 1;
}

}  // namespace

RaceProfileLooks GameRaceProfileLooks() {
    RaceProfileLooks looks;
    if (const auto player = pitlune::Game::PlayerProfile()) {
        looks.playerName = player->GetFormattedRaceName();
        looks.playerPremium = player->HasCurrentPremiumPitPass;
    }
    if (const auto rival = pitlune::Game::RivalProfile()) {
        looks.rivalName = rival->GetFormattedRaceName();
        looks.rivalPremium = rival->HasCurrentPremiumPitPass;
    }
    return looks;
}

std::optional<WinningsCaptureFacts::PitPass> GameWinningsPitPass(int32_t seriesWinRep, bool rivalHasPremium) {
    std::shared_ptr<pitlune::PitPassDTO> record;
    if (!pitlune::Game::TryGetCurrentPitPass(record)) return std::nullopt;
    const auto* manager = dynamic_cast<const QZ::PitPass::PitPassManager*>(pitlune::Game::PitPassManager());
    const auto& current = manager != nullptr ? manager->Current() : nullptr;
    const auto& event = current ? current->Event() : nullptr;
    if (!event) return std::nullopt;
    WinningsCaptureFacts::PitPass pass;
    pass.playerHasPremium = current->PlayerData() && current->PlayerData()->IsPremiumUnlocked;
    pass.showPurchaseReminder =
        !(event->EndDate < pitlune::Game::ServerTime()) && !pass.playerHasPremium && manager->GetActivePitPass() == current;
    pass.rivalHasPremium = rivalHasPremium;
    pass.index = event->Index;
    pass.theme = event->Theme;
    pass.clubReputationPercentageIncrease = event->ClubReputationPercentageIncrease;
    pass.trophiesBestLapReward = event->TrophiesBestLapReward();
    pass.clubReputationBonus = QZ::PitPass::PitPassEvent::GetClubReputationBonus(seriesWinRep, event->ClubReputationPercentageIncrease);
    return pass;
}

int RunRace(const RaceProgramOptions& options, std::ostream& out, std::ostream& err) {
    out << std::unitbuf;
    std::vector<ScriptedTap> taps = BuiltInScript();
    if (!options.inputFile.empty()) {
        std::ifstream file(options.inputFile);
        if (!file) {
            err << "pitlune-client race: cannot read " << options.inputFile << "\n";
            return 2;
        }
        std::stringstream text;
        text << file.rdbuf();
        std::string error;
        auto parsed = ParseScript(text.str(), error);
        if (!parsed) {
            err << "pitlune-client race: " << options.inputFile << " " << error << "\n";
            return 2;
        }
        taps = std::move(*parsed);
    }
    if (options.pngEvery > 0) {
        std::error_code ec;
        std::filesystem::create_directories(options.pngDir, ec);
        if (ec) {
            err << "pitlune-client race: cannot make " << options.pngDir << ": " << ec.message() << "\n";
            return 2;
        }
    }
    std::unique_ptr<RaceWorld> world;
    try {
        world = options.backend == "fixture" ? StartEmbeddedRace(options, out) : StartExternalRace(options);
    } catch (const std::exception& e) {
        err << "pitlune-client race: start: " << e.what() << "\n";
        out << "race failed: start: " << e.what() << "\n";
        return 1;
    }
    if (!options.quiet) out << world->Describe() << "\n";
    return PlayOnGame(options, std::move(taps), *world, out, err);
}

}  // namespace pitlune::client
