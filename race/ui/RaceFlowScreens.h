#pragma once
// The race flow from the search to the debrief, as screens that run on the frame: each screen
// takes the current client race through the flow's hooks (`Game.Race`), advances its timed steps
// on the game or real clock it is given, turns the player's taps (its public operations, which
// the designers bind to buttons) into race commands and chooses the next screen. What a screen
// shows is kept as state (texts, animator bools) for the captures and the tests; the content is
// built in code by the race command.

#include "app/QZEventCode.h"
#include "engine/ui/AnimationCurve.h"
#include "foundation/RouterSubscription.h"
#include "race/live/ClientRace.h"
#include "race/live/RaceEventData.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/CameraController.h"
#include "race/ui/DebriefRows.h"
#include "race/ui/QualifyingFlowHooks.h"
#include "race/ui/RaceDebugToggle.h"
#include "race/ui/RaceResultPayloads.h"
#include "race/ui/RaceScreenRules.h"
#include "race/ui/RaceWinningsWidgets.h"
#include "race/ui/hud/DriverIndicator.h"
#include "race/ui/hud/HudFrame.h"
#include "ui/core/Tweens.h"
#include "ui/core/UIEnums.h"

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {
struct TrackDataPalette;
}

namespace pitlune {

class UIQualifyingDriver;
class DebriefDriversPanel;
struct DebriefDriversPanelServices;
class DebriefCarsPanel;
struct DebriefCarsPanelServices;

namespace hud {
class DriverWidget;
class UIPitControls;
}

// The matchmaking screen's search, chosen in this order: a forced easy match is made locally and
// found at once; while the easy races are not active, or are finished, the remote search runs
// (GP in a race weekend, else Duel); otherwise the backend starts an easy race from the save's
// highest series and its success makes the easy match. Empty hooks answer "no" / do nothing.
struct MatchmakingSearchHooks {
    std::function<bool()> forceEasy;
    std::function<void()> createEasyMatch;
    // The easy races' stored configuration (or the default one) activated before the choice.
    std::function<void()> activateEasyRaceConfig;
    std::function<bool()> easyRacesActive;
    std::function<bool()> easyRacesFinished;
    std::function<int32_t()> highestSeriesReached;
    std::function<void(int32_t series, std::function<void()> onSuccess, std::function<void()> onFailure)> startEasyRace;
    // The easy races' phase index and current race index, for the log.
    std::function<std::pair<int32_t, int32_t>()> easyRaceProgress;
    // The remote search of a type; empty: `RaceFlowServices::findMatch` (a duel).
    std::function<void(QZSimulation::MatchmakeType, std::function<void(bool)>)> findMatch;
    // The first-run tutorial holds the screen after the opponent-found animation until its next
    // step (`UIMatchmakingScreen::OnTutorialAdvancedStep`).
    std::function<bool()> freezeMatchmaking;
};

// A side's recent medal as the matchmaking screen shows it: its sprite and its flag text.
struct MatchmakingMedal {
    std::string sprite;
    std::string flag;
    bool operator==(const MatchmakingMedal&) const = default;
};
// A side's club on the matchmaking screen: its name and badge.
using MatchmakingClub = RaceWinningsScreenPayload::PlayerClubData;
// The matchmaking screen's series title: the current series' number and its image.
struct MatchmakingSeriesTitle {
    std::string number;
    std::string image;
    bool operator==(const MatchmakingSeriesTitle&) const = default;
};

// The first-run tutorial's holds on the track loading screen. Empty hooks: no tutorial.
struct TrackLoadingTutorialHooks {
    // The practice race's training match, made before its track loads.
    std::function<void()> createTrainingMatch;
    // A tutorial runs and this is its first real race: qualifying waits.
    std::function<bool()> holdQualifying;
    // The world map stays after the track is ready until the tutorial's next step
    // (`UITrackLoadingScreen::OnTutorialAdvancedStep`), which goes on to qualifying.
    std::function<bool()> freezeWorldMap;
};

// What the race screens reach of the game around them. Empty hooks answer "no" / do nothing.
struct RaceFlowServices {
    std::function<void(ScreenNames)> goToScreen;
    std::function<void(MultiplayerEventCode)> route;
    std::function<void(PopupNames)> openPopup;
    std::function<void(PopupNames)> closePopup;
    std::function<void()> closeAllPopups;
    std::function<void(std::string_view)> log;
    std::function<void(std::string_view)> logError;
    std::function<double()> gameTime;
    std::function<double()> realTime;
    // `Game.Race` (null between races) and the matchmaking manager.
    std::function<QZSimulation::ClientRace*()> race;
    QZSimulation::MatchMakingManager* matchMaking = nullptr;
    // The search of this visit (a series duel); its callback reports the outcome.
    std::function<void(std::function<void(bool)>)> findMatch;
    MatchmakingSearchHooks search;
    // The stake of one player for this race: the race weekend tier's price per race, else the
    // current series' wager (none: no current series; the screen keeps its last).
    std::function<std::optional<int64_t>()> wager;
    // The matchmaking screen's sides: each side's club (none: not in one) and recent medals (the
    // player's matchmaking collection, the rival's), and whether the race is a local easy race,
    // whose rival side shows the player's own medals.
    std::function<std::optional<MatchmakingClub>(bool rival)> matchmakingClub;
    std::function<std::vector<MatchmakingMedal>(bool rival)> matchmakingMedals;
    std::function<bool()> localEasyRace;
    // The current series' title (none: no current series; the title keeps what it showed),
    // hidden in a race weekend; and the marketing campaigns' periodic updates, stopped once the
    // search has started.
    std::function<std::optional<MatchmakingSeriesTitle>()> matchmakingSeries;
    std::function<void()> stopUpdatingCampaigns;
    // The track loading screen: the crates palette released as it comes in (the game's setting
    // says whether), and the first-run tutorial's holds.
    std::function<void()> unloadCratesPalette;
    TrackLoadingTutorialHooks trackLoadingTutorial;
    // The debrief as it comes in: analytics `LogRaceDebrief`, and the showroom's race results
    // (while a race exists).
    std::function<void()> logRaceDebrief;
    std::function<void()> enableRaceResultsShowroom;
    // The game's router, for its events about the race's surroundings (the race weekend's state);
    // none: not heard.
    std::function<pitlune::EventRouter*()> gameRouter;
    // The remote configuration's fetched value of a key, as JSON text; none when missing.
    std::function<std::optional<std::string>(std::string_view)> remoteConfigValue;
    std::function<bool()> isRaceWeekend;
    std::function<bool()> inPracticeRace;
    std::function<bool()> localHostRunning;
    // Loads the race's track scene; calls back once it is ready.
    std::function<void(std::function<void()>)> loadTrack;
    // The results' facts the payloads are captured from.
    std::function<RaceWinningsScreenPayload()> captureWinningsPayload;
    std::function<TrackUnloadedFacts(LastMatchType)> trackUnloadedFacts;
    // Analytics: the matchmaking timer, started (true) as the matchmaking screen comes in and
    // stopped (false) once its search has found a match.
    std::function<void(bool running)> matchmakingTimer;
    // The race screen's team radio: the save's team-radio setting, whether a popup is open (the
    // rankings popup), whether a driver's pit controls show, and the localised text of a key
    // (empty: the key itself).
    std::function<bool()> enableTeamRadio;
    std::function<bool(PopupNames)> popupOpen;
    std::function<bool(int32_t driverIndex)> pitControlsVisible;
    std::function<std::string(std::string_view key)> localise;
    // The HUD overlays the race screen's widget rule opens and closes (empty: none is open).
    std::function<bool(OverlayNames)> overlayOpen;
    std::function<void(OverlayNames)> openOverlay;
    std::function<void(OverlayNames)> closeOverlay;
    // The race screen's camera and focus: the race's default camera mode (empty: aerial), the
    // race scene's camera mode (empty: no race scene), the focus on a player driver (the race's
    // focus on that driver; empty: none) and the display's sleep time-out in seconds (-1: the
    // display never sleeps).
    std::function<QZSimulation::CameraController::CameraMode()> defaultCameraMode;
    std::function<void(QZSimulation::CameraController::CameraMode)> setRaceCameraMode;
    std::function<void(int32_t driver)> focusPlayerDriver;
    std::function<void(int32_t seconds)> setSleepTimeout;
    // The matchmaking screen's team scores: the player's active team loadout of the current
    // season, and the unbuffed power level of the rival's loadout in the race (none: unknown).
    std::function<std::optional<int64_t>()> playerTeamScore;
    std::function<std::optional<int64_t>()> rivalTeamScore;
    // The race's track presentation (its country and race scene; none before the track is known).
    std::function<const QZSimulation::TrackDataPalette*()> trackPalette;
    // The qualifying screen's, race screen's and track loading screen's own widgets.
    QualifyingFlowHooks qualifying;
    // The audio manager's events of the race-finished screen (`SetAmbientVolume`, `StopAmbient`,
    // `PlayMusic` with {clip, volume, pitch, on the alternative source, matching the cross-fade}).
    std::function<void(float volume)> setAmbientVolume;
    std::function<void()> stopAmbient;
    std::function<void(const pitlune::EventParameter& music)> playMusic;
    // The standings' rows' names, pit pass flags and palette (their race side is read from `race`).
    TeamScrollerServices teamRowLooks;
    // The transition to the results: the game cameras to the showroom, the crates palette loaded
    // (calls back once loaded; empty: at once), and a feature race's winnings payload made from
    // the last match (false: it could not be; the composition keeps the payload it made).
    std::function<void()> showroomCameras;
    std::function<void(std::function<void()> done)> loadCratesPalette;
    std::function<bool()> createFeatureRaceWinnings;
    // The draws of the debrief's sample data, values in [0, 1) (empty: a generator seeded from
    // the system).
    std::function<float()> random01;
};

// A team's score as the matchmaking screen, the winnings and the debrief show it: the power
// level in decimal; hidden until a score is known. The caller reads the score of a loadout (the
// loadouts' room sits above this one).
class UITeamScoreWidget {
public:
    void Refresh(int64_t powerLevel);
    // No score to show (the widget hides).
    void Clear();
    bool Shown() const { return m_shown; }
    const std::string& Text() const { return m_text; }

private:
    bool m_shown = false;
    std::string m_text;
};

// An animator's bool parameters as the race screen writes them: `SmartSetBool` writes only a
// changed value, `SetBool` always writes; every write is counted, so a frame that changes
// nothing writes nothing. The names are the animator controllers' (string literals).
class RaceScreenAnimator {
public:
    RaceScreenAnimator() { m_entries.reserve(8); }
    void SetBool(std::string_view name, bool value);
    void SmartSetBool(std::string_view name, bool value);
    // False for a bool never written.
    bool GetBool(std::string_view name) const;
    bool WasSet(std::string_view name) const { return Find(name) != nullptr; }
    int32_t Writes() const { return m_writes; }
    int32_t Writes(std::string_view name) const;
    // A trigger is held set (GetBool true) from its firing until it is reset; each firing and
    // each reset is a write, and the firings are counted on their own.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    int32_t Fires(std::string_view name) const;

private:
    struct Entry {
        std::string_view name;
        bool value = false;
        int32_t writes = 0;
        int32_t fires = 0;
    };
    const Entry* Find(std::string_view name) const;
    Entry& At(std::string_view name);
    std::vector<Entry> m_entries;
    int32_t m_writes = 0;
};

class RaceFlowScreen {
public:
    explicit RaceFlowScreen(RaceFlowServices& services) : m_services(services) {}
    virtual ~RaceFlowScreen() = default;
    virtual ScreenNames Name() const = 0;
    virtual void TransitionIn() {}
    virtual void TransitionOut() {}
    // Once per frame while the screen is current.
    virtual void Update() {}

protected:
    void GoTo(ScreenNames screen) const;
    void Route(MultiplayerEventCode code) const;
    void Log(std::string_view text) const;
    void LogError(std::string_view text) const;
    double GameNow() const;
    double RealNow() const;
    QZSimulation::ClientRace* Race() const;
    // Opens an overlay that is not open (`on`) or closes one that is; None is never touched.
    void SetOverlay(OverlayNames overlay, bool on) const;
    RaceFlowServices& m_services;
};

// The first screen of a race: the search, the opponent's reveal and "MatchFound".
class UIMatchmakingScreen final : public RaceFlowScreen {
public:
    // The code-built opponent-found animation runs this long after "MatchFound" (game seconds).
    static constexpr double k_opponentFoundAnimationSeconds = 1.0;
    using RaceFlowScreen::RaceFlowScreen;
    ScreenNames Name() const override { return ScreenNames::MatchmakingScreen; }
    void TransitionIn() override;
    void TransitionOut() override;
    void Update() override;
    void OnFoundMatch(bool success);
    void LeaveMatchmaking();
    void OnOpponentFoundAnimationFinished();

    bool CanCancelMatchmaking() const { return m_canCancelMatchmaking; }
    bool DidCancelMatchmaking() const { return m_didCancelMatchmaking; }
    bool OpponentShown() const { return m_opponentShown; }
    bool MatchFound() const { return m_matchFound; }
    // The screen's animator: triggers "TransitionIn" (as the screen comes in) and "Waiting" (once
    // it is in), each reset first; bool "MatchFound", false as it comes in, true a second after
    // the reveal.
    const RaceScreenAnimator& Animator() const { return m_animator; }
    bool FoundMatch() const { return m_foundMatchDone; }
    // The tutorial's next step: a screen held after its animation moves on, unless still frozen.
    void OnTutorialAdvancedStep();
    bool WaitingForTutorial() const { return m_waitingForTutorial; }
    // The wager labels: each player's stake counting down to 0, the pot up to both stakes.
    struct WagerCounter {
        int64_t from = 0;
        int64_t to = 0;
    };
    int64_t Wager() const { return m_wager; }
    const WagerCounter& PlayerWager() const { return m_playerWager; }
    const WagerCounter& OpponentWager() const { return m_opponentWager; }
    const WagerCounter& TotalWager() const { return m_totalWager; }
    // Each side's club block (hidden: none) and medal groups: the player's from the screen's
    // coming in, the rival's from the reveal.
    const std::optional<MatchmakingClub>& PlayerClub() const { return m_playerClub; }
    const std::optional<MatchmakingClub>& RivalClub() const { return m_rivalClub; }
    const std::vector<MatchmakingMedal>& PlayerMedals() const { return m_playerMedals; }
    const std::vector<MatchmakingMedal>& RivalMedals() const { return m_rivalMedals; }
    // The series title and image (hidden in a race weekend, and until a series is known).
    bool SeriesTitleShown() const { return m_seriesTitleShown; }
    const MatchmakingSeriesTitle& SeriesTitle() const { return m_seriesTitle; }
    // The game times of the reveal and of "MatchFound" (none before).
    std::optional<double> OpponentShownAt() const { return m_shownAt; }
    std::optional<double> MatchFoundAt() const { return m_matchFoundAt; }
    // The player's score from the screen's coming in, the rival's from the reveal.
    const UITeamScoreWidget& PlayerTeamScore() const { return m_playerTeamScore; }
    const UITeamScoreWidget& RivalTeamScore() const { return m_rivalTeamScore; }

private:
    bool m_canCancelMatchmaking = true;
    bool m_didCancelMatchmaking = false;
    bool m_opponentShown = false;
    bool m_matchFound = false;
    bool m_foundMatchDone = false;
    bool m_waitingForTutorial = false;
    RaceScreenAnimator m_animator;
    int64_t m_wager = 0;
    WagerCounter m_playerWager;
    WagerCounter m_opponentWager;
    WagerCounter m_totalWager;
    std::optional<MatchmakingClub> m_playerClub;
    std::optional<MatchmakingClub> m_rivalClub;
    std::vector<MatchmakingMedal> m_playerMedals;
    std::vector<MatchmakingMedal> m_rivalMedals;
    bool m_seriesTitleShown = false;
    MatchmakingSeriesTitle m_seriesTitle;
    void RefreshContent();
    void ShowSide(bool rival);
    void StartSearch();
    void MoveOnUnlessFrozen();
    // The opponent-found task: found at, its delay; stopped when the screen leaves.
    std::optional<double> m_foundAt;
    float m_delay = 0.0f;
    std::optional<double> m_shownAt;
    std::optional<double> m_matchFoundAt;
    UITeamScoreWidget m_playerTeamScore;
    UITeamScoreWidget m_rivalTeamScore;
    // Set per visit; a report for an earlier visit is ignored.
    std::shared_ptr<int> m_visit = std::make_shared<int>(0);
};

// The track loads behind a three-second animation; qualifying opens no sooner.
class UITrackLoadingScreen final : public RaceFlowScreen {
public:
    static constexpr double AnimationDuration = 3.0;
    static constexpr double k_readyPause = 0.2;
    // The country the globe turns to while the race or its track is not known yet.
    static constexpr std::string_view k_fallbackCountryCode = "IT";
    explicit UITrackLoadingScreen(RaceFlowServices& services);
    ~UITrackLoadingScreen() override;
    ScreenNames Name() const override { return ScreenNames::TrackLoadingScreen; }
    void TransitionIn() override;
    void TransitionOut() override;
    void Update() override;
    void ContinueToQualifying();
    void OnTrackReady();
    // The tutorial's next step: a world map held after the track was ready goes on to qualifying.
    void OnTutorialAdvancedStep();
    bool WaitingForTutorial() const { return m_waitingForTutorial; }
    // The match was lost: the screen's running tasks (the ready pause, the way to qualifying) stop.
    void OnDisconnectedFromMatch();
    bool IsLoadingTrack() const { return m_isLoadingTrack; }
    // Set once the track is ready and its pause has passed, outside the practice race.
    bool DidFinishAnimation() const { return m_didFinishAnimation; }
    // The track-info markers, one per race scene, made as the screen first comes in (null: none).
    const UITrackLoadingTrackInfos* TrackInfos() const { return m_trackInfos.get(); }

private:
    std::unique_ptr<UITrackLoadingTrackInfos> m_trackInfos;
    bool m_trackInfosMade = false;
    double m_animStartTime = std::numeric_limits<double>::infinity();
    bool m_isAnimating = false;
    bool m_isLoadingTrack = false;
    bool m_isWaitingToGoToQualifying = false;
    bool m_didFinishAnimation = false;
    bool m_readyPauseDone = false;
    bool m_waitingForTutorial = false;
    bool m_qualifyingReceived = false;
    std::optional<double> m_readyAt;
    std::shared_ptr<int> m_visit = std::make_shared<int>(0);
    // Scoped: a screen that leaves ends its race subscriptions (a plain handle would leave them).
    std::vector<base::ScopedEventHandle> m_handles;
    std::vector<pitlune::RouterSubscription> m_eventSubscriptions;
};

// Qualifying: the results rows in rank order, then the start-race panel with the tyres and the ready-up.
class UIAutoQualifyingScreen final : public RaceFlowScreen {
public:
    using RaceFlowScreen::RaceFlowScreen;
    ScreenNames Name() const override { return ScreenNames::QualifyingScreen; }
    void TransitionIn() override;
    void TransitionOut() override;
    void Update() override;
    // The designer-bound operations.
    void SetStartingTyres(int32_t driverIndex, ETyreType tyre);
    void PlayerReady();
    void CancelPlayerReady();
    // The designers' animation event as the screen has come in: the qualifying cameras on and
    // their sequence started.
    void EnableQualifyingCamera();

    float m_delayBeforeHidingResults = 2.0f;
    bool IsResultsScreenVisible() const { return m_isResultsScreenVisible; }
    bool IsRaceReadyScreenVisible() const { return m_isRaceReadyScreenVisible; }
    bool IsReady() const { return m_isReady; }
    bool IsRivalReady() const { return m_isRivalReady; }
    float CountdownFill() const { return m_countdownFill; }
    // The player's and rival's cars' indexes in display order (rank as sibling index).
    const std::vector<int32_t>& ResultOrder() const { return m_resultOrder; }
    // The labels above the player's cars, one per driver index; they show even while the race
    // camera is off. Stepped after all frame updates on the labels' frame.
    void LateUpdate(const hud::IndicatorFrame& frame);
    hud::UIDriverIndicator& Indicator(int32_t driverIndex) { return m_indicators[static_cast<std::size_t>(driverIndex & 1)]; }
    // The start-race panel's two driver panels (each player car with its abbreviated name,
    // interactable while the player's team has not readied up) and the four result rows (the
    // player's cars 0 and 1, the rival's 0 and 1: each shown once its car has qualified, with its
    // three-letter name). Null: none.
    void SetDriverPanels(UIQualifyingDriver* driver0, UIQualifyingDriver* driver1) { m_driverPanels = {driver0, driver1}; }
    void SetResultRows(const std::array<UIQualifyingDriver*, 4>& rows) { m_resultRows = rows; }
    // The screen's own widgets (made from the flow's hooks as it comes in; null before): the
    // track's strong stats, the qualifying cameras; and the rival's marks, the flying-lap banner.
    const UIQualifyingStrongStatsDisplay* StrongStats() const { return m_strongStatsDisplay ? &*m_strongStatsDisplay : nullptr; }
    const UIQualifyingCameras* Cameras() const { return m_cameraManager ? &*m_cameraManager : nullptr; }
    const UIQualifyingRivalMarks& RivalMarks() const { return m_rivalMarks; }
    const UIQualifyingLapStartBanner& LapStartBanner() const { return m_qualifyLapStart; }

private:
    void RefreshResults();
    void RefreshButtonState();
    void ShowDriverPanels();
    std::array<hud::UIDriverIndicator, 2> m_indicators;
    bool m_isResultsScreenVisible = false;
    bool m_isRaceReadyScreenVisible = false;
    bool m_panelRequested = false;
    std::optional<double> m_panelAt;
    bool m_isReady = false;
    bool m_isRivalReady = false;
    float m_countdownFill = 1.0f;
    int32_t m_lastServerCount = -1;
    std::vector<int32_t> m_resultOrder;
    std::array<UIQualifyingDriver*, 2> m_driverPanels{};
    std::array<UIQualifyingDriver*, 4> m_resultRows{};
    std::optional<UIQualifyingStrongStatsDisplay> m_strongStatsDisplay;
    std::optional<UIQualifyingCameras> m_cameraManager;
    UIQualifyingRivalMarks m_rivalMarks;
    UIQualifyingLapStartBanner m_qualifyLapStart;
    // The real time of the last frame the cameras were stepped at (none: not yet this visit).
    std::optional<double> m_camerasSteppedAt;
    // Scoped: a screen that leaves ends its race subscriptions (a plain handle would leave them).
    std::vector<base::ScopedEventHandle> m_handles;
};

// The race: countdown lights, the HUD's widget groups and driver columns, the race-state
// animator, the finish and where it goes.
class UIRaceScreen final : public RaceFlowScreen {
public:
    enum class EWidgetType : int32_t {
        NONE = 0,
        Commentary = 1,
        WeatherWidget = 2,
        SpeedControls = 3,
        DriversWidgets = 4,
        PitControls = 5,
        DriversFeedback = 6,
        LeaderboardButton = 7,
        GeneralRaceControls = 8,
        DriverIndicators = 9,
    };
    static constexpr int32_t k_widgetTypeCount = 10;
    // The HUD's camera modes: the race camera's first two (aerial, cinematic).
    enum class CameraMode : int32_t { Default = 0, Cinematic = 1 };
    static constexpr int32_t k_cameraModeCount = 2;
    // A canvas group's state: the camera button's fade and touch blocking.
    struct CanvasGroup {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // What a driver's column shows (the objects' active states).
    struct DriverColumn {
        bool widget = true;
        bool feedback = true;
        bool pitControls = true;
        bool drivingStyle = true;
        bool pitStopButton = true;
        bool boost = true;
        bool pitstopAnimationRoot = true;
    };

    explicit UIRaceScreen(RaceFlowServices& services);
    ScreenNames Name() const override { return ScreenNames::RaceScreen; }
    void TransitionIn() override;
    void TransitionOut() override;
    void Update() override;
    // The same frame work on the HUD's frame (its race and mode read once for every HUD part).
    void Update(const hud::HudFrame& frame);
    const std::string& GetCachedPercentageString(float value) { return m_texts.Get(value); }
    const std::string& GetCachedLapString(int32_t lap) { return m_texts.Lap(lap); }
    // The cached texts the driver widgets take (SetupCachedValueFunctions).
    PercentageTexts& Texts() { return m_texts; }
    int32_t LitPairs() const { return m_litPairs; }
    // Race-state bools, each set only on change (counted for the tests).
    bool IsRaceOver() const { return m_raceStateAnimator.GetBool("IsRaceOver"); }
    int32_t BoolChanges() const { return m_raceStateAnimator.Writes(); }
    const RaceScreenAnimator& RaceStateAnimator() const { return m_raceStateAnimator; }
    // The widget rule: an overlay group opens when `on` and not open, closes when not `on` and
    // open; an animated group gets its "Visible" bool. `ToggleHUDWidget` on the race's router
    // applies it to its payload {EWidgetType, bool}.
    void ToggleWidget(EWidgetType type, bool on);
    // The four animated groups' animators: speed controls, drivers, pit controls, feedback.
    const RaceScreenAnimator& WidgetGroup(EWidgetType type) const;
    // The driver-control rule: each driver's feedback, pit controls, driving-style controls,
    // pit-stop button and pit-stop animation root show while that driver's car runs; a column
    // hidden by InternalToggleDriverUI, and driver 2's in a single-driver race, are left alone.
    void UpdateDriverControls(const hud::HudFrame& frame);
    void InternalToggleDriverUI(int32_t driverIndex, bool visible);
    void ToggleDriversUI(bool visible);
    const DriverColumn& Column(int32_t driverIndex) const { return m_columns[driverIndex == 0 ? 0 : 1]; }
    bool IsDriverUIDeactivated(int32_t driverIndex) const { return driverIndex == 0 ? isDriver1UIDeactivated : isDriver2UIDeactivated; }
    bool CameraButtonShown() const { return m_cameraButton.alpha == 1.0f && m_cameraButton.interactable && m_cameraButton.blocksRaycasts; }
    const CanvasGroup& CameraButtonGroup() const { return m_cameraButton; }
    // The camera button's animator triggers ("FadeIn", "FadeOut"): the last one fired, and how often each was.
    const RaceScreenAnimator& CameraButtonTriggers() const { return m_cameraButtonTriggers; }

    // A driver panel's button: the race focuses the player's driver (0 or 1).
    void SelectDriver(int32_t driver);
    // The pit-stop buttons: opens or closes that driver's pit controls; with either open the
    // race's router hears OpenPitStopMenu with the driver and the rankings popup closes.
    void TogglePitOptions(int32_t driver);
    // The camera-mode button: the next HUD camera mode.
    void ToggleCameraModeSelect();
    // Applies a HUD camera mode: its label and dots, and the race camera. A value that is not a
    // mode is stored and throws base::ArgumentOutOfRangeException, the rest unchanged.
    void SetCameraMode(CameraMode mode);
    // A race camera mode on the HUD: aerial and cinematic apply, any other logs an error.
    void SetCameraMode(QZSimulation::CameraController::CameraMode mode);
    CameraMode CurrentCameraMode() const { return m_currentCameraMode; }
    // The label's localised text (empty before the first mode) and the dots' "CameraModeState".
    const std::string& CameraModeText() const { return m_cameraModeText; }
    int32_t CameraDotsState() const { return m_cameraDotsState; }
    // The hardware back button: the forfeit popup.
    void OnBackButton();

    // The top HUD strip moves to its offset while commentary or the safety car shows, and back
    // to (0, 0) after, an eased move over its duration on the game clock.
    kiln::Vector3 m_topContainerOffset{0.0f, -120.0f, 0.0f};
    float m_topContainerOffsetAnimDuration = 0.5f;
    kiln::AnimationCurve m_topContainerOffsetAnimCurve = kiln::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    const kiln::Vector3& TopContainerPosition() const { return m_topContainerPosition; }
    bool TopContainerMoving() const { return m_topContainerTween != 0 && m_tweens.IsRunning(m_topContainerTween); }
    // The two drivers' pit controls, shown and hidden with their columns (null: none).
    void SetPitControls(hud::UIPitControls* driver1, hud::UIPitControls* driver2) { m_pitControls = {driver1, driver2}; }
    void OnRaceCountDown(int32_t n);
    void OnRaceStarted();
    void OnRaceFinished();
    // The two driver widgets of the screen's columns: on transition in, before the race has
    // started, they show their countdown lights, after it (a late join) they run their race-start
    // handling; outside the first-run practice race only.
    void SetDriverWidgets(hud::DriverWidget* driver1, hud::DriverWidget* driver2) {
        m_driverWidgets = {driver1, driver2};
    }
    // Each driver's team-radio advice panel: a line arrives through the router's
    // ShowDriverFeedback (subscribed with EndDriverFeedback while the save's team radio is on),
    // and the frame shows one panel at a time, driver 1's first, unless the rankings popup or a
    // pit panel is open. Confirm and Cancel answer through the race's router.
    hud::UIDriverFeedback& DriverFeedback(int32_t driverIndex) { return driverIndex == 0 ? m_driver1Feedback : m_driver2Feedback; }
    void OnRouterEvent(pitlune::EventValue event, const pitlune::EventParameter& payload);
    // The screen's own widgets, made as it comes in from the flow's hooks (null before and, for
    // the debug switch and the feature-race widgets, after it leaves): the waiting-for-rival
    // indicator, the feature races' challenges panel and mini ranking, the debug panel's switch
    // of the driver controls.
    const UIWaitingForRivalIndicator* WaitingForRival() const { return m_waitingForRival ? &*m_waitingForRival : nullptr; }
    const FeatureRaceScreenPanels* FeaturePanels() const { return m_featurePanels ? &*m_featurePanels : nullptr; }
    const UIDebugToggle* DebugToggle() const { return m_debugToggle ? &*m_debugToggle : nullptr; }

private:
    void ArrangeDriverFeedback(bool leaderboard);
    void OnOpenPitOptions(const QZSimulation::OpenPitOptionsPayload& payload);
    void MoveTopContainer(bool aside);
    void StepTweens();
    void CloseRankingPopup();
    // Routes on the race's router (nothing without a race).
    void RouteOnRace(pitlune::EventValue event, const pitlune::EventParameter& payload = {}) const;
    void ToggleOverlay(OverlayNames overlay, bool on) const { SetOverlay(overlay, on); }
    bool PitControlsVisible(int32_t driverIndex) const;
    static bool SingleDriverRace(const hud::HudFrame& frame) { return frame.PlayerCar(1) == nullptr; }
    hud::UIDriverFeedback::Services FeedbackServices();
    PercentageTexts m_texts;
    int32_t m_lastCountdownReceived = -1;
    int32_t m_litPairs = 0;
    RaceScreenAnimator m_raceStateAnimator;
    // The race-state bools the last frame that wrote them had (one bit each, 0 before any), and the
    // animator's write count just after.
    uint32_t m_frameBools = 0;
    int32_t m_frameBoolsWrites = 0;
    RaceScreenAnimator m_speedControlsWidget;
    RaceScreenAnimator m_driversWidget;
    RaceScreenAnimator m_pitControlsWidget;
    RaceScreenAnimator m_driversFeedbackWidget;
    std::array<DriverColumn, 2> m_columns{};
    std::array<hud::UIPitControls*, 2> m_pitControls{};
    bool isDriver1UIDeactivated = false;
    bool isDriver2UIDeactivated = false;
    CanvasGroup m_cameraButton;
    RaceScreenAnimator m_cameraButtonTriggers;
    CameraMode m_currentCameraMode = CameraMode::Default;
    std::string m_cameraModeText;
    int32_t m_cameraDotsState = 0;
    kiln::Vector3 m_topContainerPosition{0.0f, 0.0f, 0.0f};
    pitlune::tweens::TweenRunner m_tweens;
    pitlune::tweens::TweenRunner::Id m_topContainerTween = 0;
    std::optional<double> m_tweensSteppedAt;
    // Scoped: a screen that leaves ends its race subscriptions (a plain handle would leave them).
    std::vector<base::ScopedEventHandle> m_handles;
    hud::UIDriverFeedback m_driver1Feedback;
    hud::UIDriverFeedback m_driver2Feedback;
    std::array<hud::DriverWidget*, 2> m_driverWidgets{};
    std::vector<pitlune::RouterSubscription> m_eventSubscriptions;
    std::optional<UIWaitingForRivalIndicator> m_waitingForRival;
    std::optional<FeatureRaceScreenPanels> m_featurePanels;
    std::optional<UIDebugToggle> m_debugToggle;
};

// The race's final team standings while the crowd ambience fades, then a continue button that
// goes on to the transition screen.
class UIRaceFinishedScreen final : public RaceFlowScreen {
public:
    explicit UIRaceFinishedScreen(RaceFlowServices& services);
    ScreenNames Name() const override { return ScreenNames::RaceFinishedScreen; }
    // The rows built, the countdown started, the continue button hidden; the winner's music when
    // the player won.
    void TransitionIn() override;
    void TransitionOut() override;
    // The countdown on the frame's game-time step.
    void Update() override;
    // Bound to the continue button (ignored until it shows).
    void ContinueToNextScreen() { m_continue.ContinueToNextScreen(); }
    const UIRaceFinishedContinueWidget& Continue() const { return m_continue; }
    UIRaceFinishedContinueWidget& Continue() { return m_continue; }
    // The standings' rows (none while the screen is closed).
    const std::vector<UITeamScrollerItem>& TeamRows() const;

private:
    UIRaceFinishedContinueWidget m_continue;
    std::optional<UITeamScrollerList> m_teams;
    double m_lastFrameAt = 0.0;
};

// The bridge to the results: the cameras back to the showroom, a short wait, the crates palette
// loaded, then the winnings payload captured (once per opening) and the winnings screen of the
// race's kind opened.
class UIRaceFinishedTransitionScreen final : public RaceFlowScreen {
public:
    using RaceFlowScreen::RaceFlowScreen;
    ScreenNames Name() const override { return ScreenNames::RaceFinishedTransitionScreen; }
    void TransitionIn() override;
    void TransitionOut() override;
    void Update() override;

    // Game seconds between the cameras' switch and the palette's load.
    float m_delayBeforeShowingResults = 0.5f;
    // The payload this opening captured (a feature race's is the composition's).
    const std::optional<RaceWinningsScreenPayload>& Payload() const { return m_payload; }

private:
    enum class Step { Idle, EndOfFrame, Delay, Loading, Done };
    void OnPaletteLoaded();
    Step m_step = Step::Idle;
    double m_delayFrom = 0.0;
    std::optional<RaceWinningsScreenPayload> m_payload;
    std::shared_ptr<int> m_visit = std::make_shared<int>(0);
};

// An easy race's end as the backend is told it: the player's result and race points, each player
// car's boost ("" where none) and its uses, and whether the race's best lap is a player car's.
struct EasyRaceEnd {
    bool won = false;
    int32_t racePoints = 0;
    std::vector<std::string> boostsEquipped;
    std::vector<int32_t> boostsUsed;
    bool hasBestLap = false;
};

// The power-ups the winnings show doubled figures for.
enum class WinningsPowerUp : int32_t { Coins = 0, Flags = 1, Reputation = 2 };

// The winnings: the round-up's figures, Continue, the trip to the debrief and back.
class UIRaceWinningsScreen final : public RaceFlowScreen {
public:
    static constexpr std::string_view kLogSectionName = "UIRaceWinningsScreen";
    // What the screen drives of the clubs', the race weekend's and the pit pass's widgets (empty
    // hooks: objects left out), and the session's total flags, which clamp the player's flag
    // total (empty: the total is not clamped from above).
    struct Widgets {
        // Each side's club badge widget (`ClubBadgeWidget`).
        std::function<void(const QZClubBadge&)> playerClubBadge;
        std::function<void(const QZClubBadge&)> rivalClubBadge;
        LoadoutChallengePanelHooks playerLoadoutChallenge;
        LoadoutChallengePanelHooks rivalLoadoutChallenge;
        WinningsPitPassHooks pitPass;
        std::function<int32_t()> sessionTotalFlags;
        // The power-ups: whether one of a kind is active, a value buffed by it (empty: doubled),
        // whether race weekends double coins with the power-up (the feature flag), and the pit
        // pass's club reputation bonus on a base reputation at a percentage.
        std::function<bool(WinningsPowerUp)> powerUpActive;
        std::function<int64_t(WinningsPowerUp, int64_t value)> buffByPowerUp;
        std::function<bool()> raceWeekendCoinsDoubled;
        std::function<int32_t(int32_t baseReputation, float percentage)> clubReputationBonus;
        // The crates: a won crate record's localised name (its type's; empty hook: the record),
        // how many of the crate slots are filled, and the analytics of a missing reward (a win
        // without a crate while a slot was free) and of a currency change below 1.
        std::function<std::string(const std::string& crateRecord)> crateName;
        std::function<int32_t()> filledCrateSlots;
        std::function<void(RaceResult, int32_t)> raceRewardError;
        std::function<void(int64_t currencyChange)> currencyRewardError;
        // A race's outcome kept by the game (not for a debug payload): the session's last race
        // result (won: the player's win), the rival profile's flag count within 0 and the
        // series' most flags, and the session's soft-currency balance for the session's log.
        std::function<void(bool won)> setLastRaceResult;
        std::function<void(int32_t flagCount)> setRivalFlagCount;
        std::function<int32_t()> maxFlags;
        std::function<int64_t()> softCurrency;
        // An easy race's end sent to the backend (with the easy races' progress and the save's
        // highest series); the success hands over the crates newly won, taken before the answer
        // is applied (empty hook: the end fails).
        std::function<void(const EasyRaceEnd&, std::function<void(std::vector<std::string> newCrates)> onSuccess,
                           std::function<void()> onFailure)>
            endEasyRace;
        // The first-run race's crate record (none: no crate).
        std::function<std::optional<std::string>()> firstRunCrate;
        // The pit pass purchase offer: whether the active pit pass is the current one and its
        // premium track is not unlocked, and its purchase popup opened from the results
        // (`k_pitPassPurchaseSource`).
        std::function<bool()> pitPassPurchaseOffered;
        std::function<void(std::string_view source)> openPitPassPurchasePopup;
        // Analytics `UserUpdateEvent`, once the winnings' figures are filled.
        std::function<void()> userUpdateEvent;
        // The header of a race weekend's results (the race weekend's round and track, its title)
        // set up, and the track info of any other race's updated, as the screen comes in.
        std::function<void()> setUpRaceWeekendInfo;
        std::function<void()> updateTrackInfo;
    };
    static constexpr std::string_view k_pitPassPurchaseSource = "RaceResultsScreen";
    // An easy race's winnings: coins for a win, a loss's cost.
    static constexpr int64_t k_easyRaceWinCoins = 2000;
    static constexpr int64_t k_easyRaceLossCoins = -1000;
    static constexpr int32_t k_crateSlots = 4;
    // A side's figures as shown: race points with their short label, the flag delta with its
    // sign and colour, the reputation, and the coins counted to (the player's doubled by the
    // coins power-up).
    struct SideFigures {
        std::string points;
        std::string flagDelta;
        ResourceDeltaColour flagDeltaColour = ResourceDeltaColour::Gain;
        std::string reputation;
        int64_t coins = 0;
    };
    // The player's power-up marks and the undoubled figures shown beside them.
    struct PowerUpMarks {
        bool doubleFlags = false;
        bool doubleReputation = false;
        bool doubleCoins = false;
        std::string undoubledFlags;
        std::string undoubledReputation;
        std::string undoubledCoins;
    };
    // A side's club panel: shown with the club's name (its badge goes to the badge hook).
    struct ClubPanel {
        bool shown = false;
        std::string name;
    };
    // A side's flag counter: counting from `from` to `to`.
    struct FlagCounter {
        int32_t from = 0;
        int32_t to = 0;
    };
    explicit UIRaceWinningsScreen(RaceFlowServices& services);
    void SetWidgets(Widgets widgets);
    ScreenNames Name() const override { return ScreenNames::RaceWinningsScreen; }
    void SetPayload(std::optional<RaceWinningsScreenPayload> payload) { m_data = std::move(payload); }
    const std::optional<RaceWinningsScreenPayload>& Payload() const { return m_data; }
    void TransitionIn() override;
    void TransitionOut() override;
    // A debug payload's winnings arrive once their delay has passed on the game clock.
    void Update() override;
    void SetWinnings(const QZSimulation::MatchMakingManager::RaceWinnings& winnings);
    // The round-up failed after its retries: the loading popup closes and empty winnings show.
    void OnWinningsFailed(int64_t status, const std::string& message);
    void NextScreen();
    void Skip();
    void OpenDebriefScreen();
    void OnTrackUnloaded();
    // Bound to the pit pass banner: the purchase popup of the current pit pass, while its
    // premium track is not unlocked (otherwise nothing).
    void OpenPitPassPurchasePopup();
    // Bound to the reveal: the club division bonus added to the winner's flag counter.
    void UpdateFlagsWithClubFlagsDelta();

    const ClubPanel& PlayerClubPanel() const { return m_playerClub; }
    const ClubPanel& RivalClubPanel() const { return m_rivalClub; }
    // The bonus-flags widgets; the composition adds their badge widgets' hooks.
    UIClubBonusFlagsWidget<QZClubBadge>& PlayerBonusFlags() { return m_playerBonusFlags; }
    UIClubBonusFlagsWidget<QZClubBadge>& RivalBonusFlags() { return m_rivalBonusFlags; }
    const FlagCounter& PlayerFlags() const { return m_playerFlags; }
    const FlagCounter& RivalFlags() const { return m_rivalFlags; }
    // The reveal animator's bools the screen writes: "Started", "SkipAnim", the result's
    // ("FTUEWon", "PlayerWon", "RivalWon", "GPPlayerWon", "GPRivalWon"), "Club", "NoBonus", "NoRep".
    const RaceScreenAnimator& Animator() const { return m_animator; }
    // The rival's side (with a rival) and the crate (with one in the winnings) as shown.
    bool RivalSideShown() const { return m_rivalSideShown; }
    bool CrateShown() const { return m_crateShown; }
    // The won crate's label: the series it unlocks (with series data) over its type.
    const std::string& CrateLabel() const { return m_crateLabel; }
    const SideFigures& PlayerFigures() const { return m_playerFigures; }
    const SideFigures& RivalFigures() const { return m_rivalFigures; }
    const PowerUpMarks& PowerUps() const { return m_powerUps; }
    const UIRaceWinningsLoadoutChallenge& LoadoutChallenge() const { return m_loadoutChallenge; }
    // As the screen comes in: the extra end-of-race controls (the payload's), the race weekend
    // header or the track info (by the match type), each side's medals (a local easy race's rival
    // shows the player's) and team score (the payload's power levels).
    bool ExtraControlsShown() const { return m_extraControlsShown; }
    bool RaceWeekendHeaderShown() const { return m_raceWeekendHeaderShown; }
    bool TrackInfoShown() const { return m_trackInfoShown; }
    const std::vector<MatchmakingMedal>& PlayerMedals() const { return m_playerMedals; }
    const std::vector<MatchmakingMedal>& RivalMedals() const { return m_rivalMedals; }
    const UITeamScoreWidget& PlayerTeamScore() const { return m_playerTeamScore; }
    const UITeamScoreWidget& RivalTeamScore() const { return m_rivalTeamScore; }
    const UIRaceWinningsPitPassMarks& PitPassMarks() const { return m_pitPassMarks; }

    bool WaitingForTrackUnload() const { return m_waitingForTrackUnload; }
    bool ContinueInteractable() const { return m_continueInteractable; }
    bool LoadingPopupOpen() const { return m_loadingPopupOpen; }
    bool Started() const { return m_animator.GetBool("Started"); }
    bool SkipAnim() const { return m_animator.GetBool("SkipAnim"); }
    const std::optional<QZSimulation::MatchMakingManager::RaceWinnings>& Winnings() const { return m_winnings; }
    int32_t WinningsRequests() const { return m_winningsRequests; }
    // The shown counters: the player's and rival's coins and the pot.
    int64_t PlayerCoins() const { return m_playerFigures.coins; }
    int64_t RivalCoins() const { return m_rivalFigures.coins; }
    int64_t Pot() const { return m_pot; }
    std::string SkippedTo() const { return m_skippedTo; }
    const std::optional<DebriefScreenPayload>& DebriefPayload() const { return m_debrief; }
    std::optional<NextScreenChoice> Chosen() const { return m_chosen; }

private:
    std::optional<RaceWinningsScreenPayload> m_data;
    bool m_waitingForTrackUnload = false;
    bool m_transitioningInAndOutOfDebriefScreen = false;
    bool m_continueInteractable = false;
    bool m_loadingPopupOpen = false;
    bool m_awardedCrate = false;
    bool m_rivalSideShown = false;
    bool m_crateShown = false;
    bool m_extraControlsShown = false;
    bool m_raceWeekendHeaderShown = false;
    bool m_trackInfoShown = false;
    std::vector<MatchmakingMedal> m_playerMedals;
    std::vector<MatchmakingMedal> m_rivalMedals;
    UITeamScoreWidget m_playerTeamScore;
    UITeamScoreWidget m_rivalTeamScore;
    // While shown, a change of the race weekend's state sets its header up again.
    std::vector<pitlune::RouterSubscription> m_subscriptions;
    void ShowHeaderMedalsAndScores();
    std::string m_crateLabel;
    void ShowCrate(const QZSimulation::MatchMakingManager::RaceWinnings& winnings);
    void KeepOutcome(bool gotCrate);
    void EndEasyRace();
    SideFigures m_playerFigures;
    SideFigures m_rivalFigures;
    PowerUpMarks m_powerUps;
    int32_t m_winningsRequests = 0;
    int64_t m_pot = 0;
    std::string m_skippedTo;
    std::optional<QZSimulation::MatchMakingManager::RaceWinnings> m_winnings;
    // The game time a debug payload's delayed winnings are due (none: none pending).
    std::optional<double> m_debugWinningsAt;
    std::optional<DebriefScreenPayload> m_debrief;
    std::optional<NextScreenChoice> m_chosen;
    std::shared_ptr<int> m_visit = std::make_shared<int>(0);
    void ShowClubs();
    void ShowPitPass();
    // The localised text of a key (the key itself without one).
    std::string Localise(std::string_view key) const;
    void ShowClubBonusAndFlags();
    // The power-up marks and each side's figures; the player's reputation as shown.
    int32_t ShowFigures();
    Widgets m_widgets;
    ClubPanel m_playerClub;
    ClubPanel m_rivalClub;
    UIClubBonusFlagsWidget<QZClubBadge> m_playerBonusFlags;
    UIClubBonusFlagsWidget<QZClubBadge> m_rivalBonusFlags;
    FlagCounter m_playerFlags;
    FlagCounter m_rivalFlags;
    ClubBonusPlan m_clubPlan;
    RaceScreenAnimator m_animator;
    UIRaceWinningsLoadoutChallenge m_loadoutChallenge{{}, {}};
    UIRaceWinningsPitPassMarks m_pitPassMarks{{}};
};

// The debrief: the race's tables from its payload (or sample data, the payload asking for it);
// back hands the winnings payload back.
class UIDebriefScreen final : public RaceFlowScreen {
public:
    static constexpr int32_t k_tableRows = 5;
    enum class Panel : int32_t { Strategy = 0, Drivers = 1, Cars = 2 };
    UIDebriefScreen(RaceFlowServices& services, UIRaceWinningsScreen& winnings);
    ~UIDebriefScreen() override;
    ScreenNames Name() const override { return ScreenNames::DebriefScreen; }
    // The Strategy tab first.
    void TransitionIn() override;
    void Back();
    // The tab buttons: the chosen panel refreshed (on every switch) and shown; the opaque
    // background hides on the Drivers and Cars tabs while a race exists.
    void OpenStrategyTab() { SwitchPanel(Panel::Strategy); }
    void OpenDriversTab() { SwitchPanel(Panel::Drivers); }
    void OpenCarsTab() { SwitchPanel(Panel::Cars); }
    void SwitchPanel(Panel panel);
    Panel Shown() const { return m_panel; }
    bool BackgroundShown() const { return m_backgroundShown; }
    // The Drivers tab over the composition's hooks (none: the tab shows nothing).
    void SetDriversPanel(DebriefDriversPanelServices services);
    const DebriefDriversPanel* DriversPanel() const { return m_driversPanel.get(); }
    // The Cars tab likewise.
    void SetCarsPanel(DebriefCarsPanelServices services);
    const DebriefCarsPanel* CarsPanel() const { return m_carsPanel.get(); }
    // The Strategy tab's tables, `k_tableRows` rows each.
    const std::vector<DebriefTimeRow>& BestLaps() const { return m_bestLaps; }
    const std::vector<DebriefTimeRow>& BestPits() const { return m_bestPits; }
    // One row per car of the debrief's payload, in race order; 24 sample rows with sample data.
    const std::vector<DebriefPitWallRow>& PitWall() const { return m_pitWall; }

private:
    void RefreshStrategy();
    UIRaceWinningsScreen& m_winnings;
    DebriefRandom m_random;
    std::vector<DebriefPitWallRow> m_pitWall;
    std::vector<DebriefTimeRow> m_bestLaps;
    std::vector<DebriefTimeRow> m_bestPits;
    Panel m_panel = Panel::Strategy;
    bool m_backgroundShown = true;
    std::unique_ptr<DebriefDriversPanel> m_driversPanel;
    std::unique_ptr<DebriefCarsPanel> m_carsPanel;
};

}  // namespace pitlune
