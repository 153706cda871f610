#pragma once
// The race flow in the game's screen manager: the matchmaking screen, track loading, qualifying
// with its countdown, the race screen with its HUD, the race-finished screen, the winnings and the
// debrief, the in-race popups (rankings, forfeit, in-race settings, the boost equip popup) and the
// countdown's start lights, each opened by its name from a template of the program's scene. The
// screens are race/ui's flow screens on one composition over the game (`GameRaceFlow`):
// `Game.Race`, row 13's matchmaking, row 48's track loader, the game's cards, profiles, series and
// save. Each template's screen component hosts one flow screen: it brings it in and out with the
// screen manager's transitions and runs its frame while it is the current screen; the template's
// buttons are the flow's taps. A feature race races on the race screen too and ends through race
// events' own race-finished transition; the flow's races go from the finished screen to the
// winnings through the flow's transition, run behind it.
//
//     UseRaceFlowScreens();   // once, before the game's scene is built
//     // a series tap: QuarnScreenManager::GoToScreen(ScreenNames::MatchmakingScreen) plays the race

#include "race/ui/RaceFlowScreens.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/widgets/QuarnText.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kiln {
class Button;
class Engine;
}  // namespace kiln

namespace pitlune {

class UIAutoQualifyingScreen;
class UICountdownScreen;
class UIRankingsPopup;
class UIRaceForfeitPopup;
class UIInRaceSettingsPopup;
class UIEquipBoostPopup;
class UILoadoutChallengeRaceWinningsPanel;
class RaceFlowOverlays;
class RaceDriverHud;
class RaceDriverLabels;
class RaceQualifyingParts;
class UIQualifyingDriver;
namespace hud {
class DriverWidget;
class UILiveRankings;
class UIRaceChatOverlay;
}  // namespace hud

// What the flow did, for the program's tests.
struct RaceFlowShown {
    int32_t searchesStarted = 0;   // searches the matchmaking screen started itself
    int32_t searchesJoined = 0;    // searches it found running (the series or race weekend tap's)
    int32_t tracksLoaded = 0;      // tracks the game's track loader handed to a race
    int32_t boostPopups = 0;       // equip popups opened
    int32_t boostsListed = 0;      // boosts the last one listed
    bool lastBoostPopupHadTrackTraits = false;
    int32_t purchasesMade = 0;     // in-race purchase objects made (one per race)
    std::vector<ScreenNames> asked;  // the screens the current one asked for, in order
    // The race's audio the flow routed since its matchmaking screen last came in: each music
    // clip played, in order, and the ambience's stops.
    std::vector<std::string> music;
    int32_t ambienceStops = 0;
    // The race screen's emote panel's screen triggers as it last went with the race screen.
    std::vector<std::string> chatTriggers;
};

class GameRaceFlow {
public:
    // The process's flow (made at its first use).
    static GameRaceFlow& Get();
    ~GameRaceFlow();

    // The flow's screen of that name (null: not a race flow screen).
    RaceFlowScreen* Screen(ScreenNames name);
    UIMatchmakingScreen& Matchmaking();
    UIAutoQualifyingScreen& Qualifying();
    UIRaceScreen& RaceScreen();
    UIRaceFinishedScreen& Finished();
    UIRaceWinningsScreen& Winnings();
    UIDebriefScreen& Debrief();
    UIRankingsPopup& Rankings();
    UICountdownScreen& Countdown();
    UIRaceForfeitPopup& Forfeit();
    UIInRaceSettingsPopup& Settings();
    // The track loading header, qualifying's overview and the race screen's overlays.
    const RaceFlowOverlays& Overlays() const;
    // Each driver's pit panel and duel result pop-ups on the race screen.
    const RaceDriverHud& DriverHud() const;
    // The race screen's driver widget of a player driver (0 or 1), its driver labels, and its
    // emote panel (null: none made yet, or gone with the race screen) with whether the panel's
    // emote buttons show.
    const hud::DriverWidget& DriverWidget(int32_t driver) const;
    // The race screen's three-row position window around the selected driver (refreshed while
    // the race screen shows; the race command's captures draw it).
    const hud::UILiveRankings& LiveRankings() const;
    const RaceDriverLabels& Labels() const;
    const hud::UIRaceChatOverlay* Chat() const;
    bool EmotePanelShown() const;
    // Qualifying's two driver panels and four result rows, and its own parts (the globe, the
    // cameras, what the banner and the race screen's waiting indicator showed).
    const UIQualifyingDriver& DriverPanel(int32_t driver) const;
    const UIQualifyingDriver& ResultRow(int32_t row) const;
    const RaceQualifyingParts& QualifyingParts() const;
    // The open equip popup (null: none open).
    UIEquipBoostPopup* BoostPopup();

    // The host's transitions and frame (the engine its clocks are read from).
    void Entered(ScreenNames name, kiln::Engine& engine);
    void Left(ScreenNames name);
    void Frame(ScreenNames name);
    void PopupOpened(PopupNames name);
    // The shown winnings screen's bonus panels, the player's and the rival's (null: none shown).
    void SetWinningsPanels(std::array<UILoadoutChallengeRaceWinningsPanel*, 2> panels);
    void PopupClosed(PopupNames name);

    // The taps the templates' buttons make, by the flow's action names ("Ready", "Tyre/0/Medium",
    // "Pit/1/Hard", "Style/0/Attack", "DRS/0", "Select/1", "Emote/1" (the emote's code), "TrackView",
    // "Forfeit", "Continue", ...); false: not possible now.
    bool Tap(ScreenNames screen, const std::string& action);
    bool TapPopup(PopupNames popup, const std::string& action);

    const RaceFlowShown& Shown() const { return m_shown; }

    // The debug panel's race weekend winnings: goes to the winnings screen with made-up results
    // of a won or lost race weekend race (the player's club, power level and flags as the game
    // has them), in place of the last race's.
    void GoToDebugRaceWeekendWinnings(bool playerWon, bool wonBestLap);

    // What the flow's screen of that name is doing by itself before the player may act on it
    // (the search and its opponent-found delay, the track's loading, qualifying until its choice
    // is shown and after the player is ready, the race's countdown, the results until Continue
    // shows, the winnings until they are in); empty when it waits for the player or is no flow
    // screen. The program's robots wait through it as through a loading template.
    std::string MovingOnBy(ScreenNames name);
    // What a template shows of the player's choices on its screen or popup (the tyres and the
    // ready of qualifying, each driver's style and pit stop, the settings' switches, the tab
    // shown), in the localisation's words; empty: nothing to show.
    std::string Status(ScreenNames screen, PopupNames popup);
    // Whether the control of that action is offered now (Ready until the player is ready, then
    // CancelReady; a driver's DRS while it can open, the driver switch while the race allows it,
    // Skip until the winnings skipped).
    bool Offered(ScreenNames screen, PopupNames popup, const std::string& action);

    // Whether the screen moves on by itself later while the player may act on it meanwhile (the
    // race screen while the race runs: the race's end takes it to the results).
    bool EndsByItself(ScreenNames name);

private:
    GameRaceFlow();
    // The race screen's emote panel in and out with the race screen.
    void OpenChat();
    void CloseChat();
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    RaceFlowShown m_shown;
};

// The screen component of a race flow template: hosts the flow screen of its screen name.
class UIRaceFlowScreenHost : public QuarnScreenBase {
public:
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnBackButton() override;
    void Update() override;

private:
    bool m_in = false;
};

// The popup component of a race flow popup template: the flow's popup of its popup name.
class UIRaceFlowPopupHost : public QuarnScreenBase {
public:
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnBackButton() override;
};

// The countdown overlay's component: the flow's start lights as it opens and closes.
class UIRaceCountdownOverlayHost : public QuarnScreenBase {
public:
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
};

// On a template's root: binds each listed button to the flow's tap of its action.
class RaceFlowButtons final : public kiln::Component {
public:
    struct Binding {
        kiln::Ref<kiln::Button> button;
        std::string action;
    };
    std::vector<Binding> m_bindings;
    ScreenNames m_screen = ScreenNames::None;
    PopupNames m_popup = PopupNames::None;
    // The line of the player's choices (GameRaceFlow::Status), refreshed each frame.
    kiln::Ref<QuarnText> m_status;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    // Shows the buttons the flow offers now and the status line.
    void Update() override;
};

// Installs the flow's screen and popup templates in the program's scene.
void UseRaceFlowScreens();

// What the flow and the race command share of a race's results and its boosts:
// the race's own facts of the winnings' capture (its result, scores, best laps);
void AddRaceWinningsFacts(QZSimulation::ClientRace& race, WinningsCaptureFacts& facts);
// the matched track's two strong stats (empty: no match or no track), which put the boosts acting
// on them first in the equip popup;
std::pair<std::string, std::string> MatchedTrackStrongStats(const QZSimulation::MatchMakingManager* manager);
// a boost's place among the save's favourite boosts, -1 for one that is not a favourite.
int32_t SavedFavouriteBoostIndex(const std::string& guid);

}  // namespace pitlune
