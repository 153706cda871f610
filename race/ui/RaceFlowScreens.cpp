/*
 * Runs the client's screens around a race, from matchmaking and track loading through qualifying
 * and the race itself to the results and the debrief. The screens share one RaceFlowServices,
 * whose optional hooks give them the race, the clocks, overlays and popups, and they move on by
 * asking GoTo for another screen. TransitionIn resets a screen and starts its work, Update
 * advances its timers, and TransitionOut drops what the visit holds. Answers that may come late
 * carry a weak pointer to a visit token, so one meant for an earlier visit does nothing. The
 * debrief screen reads its payload back from the winnings screen that built it.
 */
#include "race/ui/RaceFlowScreens.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "foundation/utilities/ConvertUtils.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/ClientTrackData.h"
#include "race/ui/DebriefCarsPanel.h"
#include "race/ui/DebriefDriversPanel.h"
#include "race/ui/QualifyingWidgets.h"
#include "race/ui/RaceFinishedTeamRows.h"
#include "race/ui/TrackLoadingGlobe.h"
#include "race/ui/TrackLoadingOverlays.h"
#include "race/ui/hud/RaceControls.h"
#include "race/ui/hud/RaceHud.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <iterator>

namespace pitlune {

using QZSimulation::ClientRace;

// ---------------------------------------------------------------- the base

void RaceFlowScreen::GoTo(ScreenNames screen) const {
    // The hook is tested first because calling an empty std::function throws
    // std::bad_function_call. Without one the request is dropped and the caller runs on, its own
    // flags already changed.
    if (m_services.goToScreen) m_services.goToScreen(screen);
}
void RaceFlowScreen::Route(MultiplayerEventCode code) const {
    if (m_services.route) m_services.route(code);
}
void RaceFlowScreen::Log(std::string_view text) const {
    if (m_services.log) m_services.log(text);
}
void RaceFlowScreen::LogError(std::string_view text) const {
    if (m_services.logError) m_services.logError(text);
}
// Without a clock the time stands at 0, so a wait measured between two readings never grows and
// only waits of zero length end.
double RaceFlowScreen::GameNow() const { return m_services.gameTime ? m_services.gameTime() : 0.0; }
double RaceFlowScreen::RealNow() const { return m_services.realTime ? m_services.realTime() : GameNow(); }
// Asked again at each use rather than kept, as the race can go away between two calls. Null stands
// both for no race and for no hook, and callers must test for it.
ClientRace* RaceFlowScreen::Race() const { return m_services.race ? m_services.race() : nullptr; }

// Acts only when the reported state differs from the wanted one, so callers may repeat a request
// freely. Without an overlayOpen hook the overlay counts as closed: a request to open goes through
// each time, and one to close does nothing.
void RaceFlowScreen::SetOverlay(OverlayNames overlay, bool on) const {
    if (overlay == OverlayNames::None) return;
    const bool open = m_services.overlayOpen && m_services.overlayOpen(overlay);
    if (on && !open && m_services.openOverlay) m_services.openOverlay(overlay);
    else if (!on && open && m_services.closeOverlay) m_services.closeOverlay(overlay);
}

namespace {
// An absent hook answers false, which gives the plain case: no race weekend, no practice race, no
// hold by the tutorial. A new question asked through this should keep false as its harmless
// answer.
bool Ask(const std::function<bool()>& hook) { return hook && hook(); }
// A race mode's name, as the qualifying screen's log writes it.
const char* RaceModeName(RaceMode mode) {
    // There is no default label, so a compiler that checks switches can point out an enumerator
    // left out here. A value outside the enum falls through to the last return.
    switch (mode) {
        case RaceMode::None: return "None";
        case RaceMode::Matchmaking: return "Matchmaking";
        case RaceMode::Qualifying: return "Qualifying";
        case RaceMode::QualifyingEndCountdown: return "QualifyingEndCountdown";
        case RaceMode::RaceCountdown: return "RaceCountdown";
        case RaceMode::Race: return "Race";
        case RaceMode::Finished: return "Finished";
        case RaceMode::WaitingForConnection: return "WaitingForConnection";
        case RaceMode::FeatureRace: return "FeatureRace";
    }
    return "Unknown";
}
// A race result's name, as the winnings' logs write it.
const char* RaceResultName(RaceResult result) {
    switch (result) {
        case RaceResult::PlayerWon: return "PlayerWon";
        case RaceResult::RivalWon: return "RivalWon";
        case RaceResult::Draw: return "Draw";
    }
    return "Unknown";
}
// The track loading header of the race's kind.
OverlayNames HeaderOverlay(const RaceFlowServices& services) {
    return Ask(services.isRaceWeekend) ? OverlayNames::GrandPrixTrackLoadingHeaderOverlay : OverlayNames::TrackLoadingHeaderOverlay;
}
// The race's end music: {clip, volume, pitch, on the alternative source, matching the cross-fade}.
pitlune::EventParameter RaceEndedMusic() {
    // std::any keeps the exact type it is given and a cast to another type fails. The clip name is
    // therefore made a std::string and the numbers are float literals; a plain 1.0 would be stored
    // as a double.
    return std::vector<std::any>{std::string(UIEnumName(MusicClipNames::Race_Ended)), 1.0f, 1.0f, false, false};
}
}  // namespace

// ---------------------------------------------------------------- team scores

void UITeamScoreWidget::Refresh(int64_t powerLevel) {
    m_shown = true;
    m_text = std::to_string(powerLevel);
}

void UITeamScoreWidget::Clear() {
    m_shown = false;
    m_text.clear();
}

namespace {
// Copies field by field. A member of RaceWinnings not named here keeps its default, so a new one
// must be added by hand to reach the debug path.
QZSimulation::MatchMakingManager::RaceWinnings DebugWinnings(const RaceWinningsScreenPayload::DebugWinnings& debug) {
    QZSimulation::MatchMakingManager::RaceWinnings winnings;
    winnings.CratePrizes = debug.CratePrizes;
    winnings.CurrencyChange = debug.CurrencyChange;
    winnings.Rewards = debug.Rewards;
    winnings.PlayerEarnedLoadoutChallengeReward = debug.PlayerEarnedLoadoutChallengeReward;
    winnings.RivalEarnedLoadoutChallengeReward = debug.RivalEarnedLoadoutChallengeReward;
    return winnings;
}

// A missing hook and a hook that answers nothing both clear the widget. That differs from a score
// of 0, which is shown as the text "0".
void ShowTeamScore(UITeamScoreWidget& widget, const std::function<std::optional<int64_t>()>& score) {
    const std::optional<int64_t> value = score ? score() : std::nullopt;
    if (value) widget.Refresh(*value);
    else widget.Clear();
}
}  // namespace

// ---------------------------------------------------------------- matchmaking

void UIMatchmakingScreen::RefreshContent() {
    // A race weekend's stake is its tier's price per race and shows no series; a series race
    // shows the current series' title and stakes its wager. Without either both stay as they were.
    if (Ask(m_services.isRaceWeekend)) {
        // Only the flag changes: m_seriesTitle keeps its last text, so the title is meaningful
        // only while m_seriesTitleShown is true.
        m_seriesTitleShown = false;
    } else if (const std::optional<MatchmakingSeriesTitle> series =
                   m_services.matchmakingSeries ? m_services.matchmakingSeries() : std::nullopt) {
        m_seriesTitleShown = true;
        m_seriesTitle = *series;
    }
    if (m_services.wager) {
        if (const std::optional<int64_t> wager = m_services.wager()) m_wager = *wager;
    }
}

// Everything a previous visit may have left is reset before StartSearch. That call can find a
// match at once (the forced easy race), and OnFoundMatch then runs a first Update inside this
// method, so a reset placed after it would wipe the new match's state.
void UIMatchmakingScreen::TransitionIn() {
    RefreshContent();
    // Replacing the token ends the previous one: weak pointers held by an earlier visit's
    // callbacks expire here. The int's value carries no meaning.
    m_visit = std::make_shared<int>(0);
    m_canCancelMatchmaking = true;
    m_didCancelMatchmaking = false;
    m_opponentShown = false;
    m_matchFound = false;
    m_foundMatchDone = false;
    m_waitingForTutorial = false;
    m_foundAt.reset();
    m_shownAt.reset();
    m_matchFoundAt.reset();
    // Each pair holds a start and an end: both stakes run down to nothing while the pot fills with
    // their sum. A wager of 500 gives {500, 0} twice and {0, 1000}.
    m_playerWager = {m_wager, 0};
    m_opponentWager = {m_wager, 0};
    m_totalWager = {0, 2 * m_wager};
    // A trigger an earlier visit left set would run its animation again: both start reset.
    m_animator.ResetTrigger("Waiting");
    m_animator.ResetTrigger("TransitionIn");
    m_animator.SetBool("MatchFound", false);
    ShowTeamScore(m_playerTeamScore, m_services.playerTeamScore);
    ShowSide(false);
    // The rival's side is shown at the reveal.
    m_rivalTeamScore.Clear();
    // Cleared by hand because ShowSide(true) runs only at the reveal; the last opponent's club and
    // medals would otherwise stay through the new search.
    m_rivalClub.reset();
    m_rivalMedals.clear();
    m_animator.SetTrigger("TransitionIn");
    // The timer has to start before the search. A match found at once stops it in OnFoundMatch,
    // and starting it afterwards would leave it running with the match already found.
    if (m_services.matchmakingTimer) m_services.matchmakingTimer(true);
    StartSearch();
    if (m_services.stopUpdatingCampaigns) m_services.stopUpdatingCampaigns();
    // The screen is in: the waiting loop plays, and the header of the race's kind comes over it.
    m_animator.ResetTrigger("Waiting");
    m_animator.SetTrigger("Waiting");
    SetOverlay(HeaderOverlay(m_services), true);
}

// The conditional expressions on the left pick the member that is assigned, so one body serves
// both sides. In a local easy race the two hooks are asked differently for the rival's side: the
// club hook with true, the medal hook with false.
void UIMatchmakingScreen::ShowSide(bool rival) {
    (rival ? m_rivalClub : m_playerClub) = m_services.matchmakingClub ? m_services.matchmakingClub(rival) : std::nullopt;
    // A local easy race has no real rival: its side shows the player's own recent medals.
    const bool medalsOfRival = rival && !Ask(m_services.localEasyRace);
    (rival ? m_rivalMedals : m_playerMedals) =
        m_services.matchmakingMedals ? m_services.matchmakingMedals(medalsOfRival) : std::vector<MatchmakingMedal>{};
}

// Takes one of three ways: an easy match made on the spot, an online search, or an easy race that
// the server must start first. A found match ends in OnFoundMatch(true) on each of them, while a
// failed start of the easy race only logs and leaves the search showing.
void UIMatchmakingScreen::StartSearch() {
    const MatchmakingSearchHooks& search = m_services.search;
    if (search.activateEasyRaceConfig) search.activateEasyRaceConfig();
    // The callbacks must hold the token weakly. A shared pointer in the lambda would keep it
    // alive, and lock() would then succeed even after the visit had ended.
    std::weak_ptr<int> visit = m_visit;
    // A report for a visit that has ended reaches no one.
    auto report = [this, visit](bool success) {
        if (visit.lock()) OnFoundMatch(success);
    };
    if (Ask(search.forceEasy)) {
        if (search.createEasyMatch) search.createEasyMatch();
        OnFoundMatch(true);
        return;
    }
    // Easy races must be active and not yet finished to go on below. With neither hook set, Ask
    // gives false for both and the online search is taken.
    if (!Ask(search.easyRacesActive) || Ask(search.easyRacesFinished)) {
        Log("Finding match");
        const auto type = Ask(m_services.isRaceWeekend) ? QZSimulation::MatchmakeType::GP : QZSimulation::MatchmakeType::Duel;
        // The callback is moved in only one of the two branches, so it is still whole when the
        // fallback takes it. The fallback hook is not told the match type.
        if (search.findMatch) search.findMatch(type, std::move(report));
        else if (m_services.findMatch) m_services.findMatch(std::move(report));
        return;
    }
    if (!search.startEasyRace) {
        LogError("error starting easy race on the server?");
        return;
    }
    const int32_t series = search.highestSeriesReached ? search.highestSeriesReached() : 0;
    search.startEasyRace(
        series,
        [this, visit] {
            if (!visit.lock()) return;
            // Read from m_services again, since the outer reference is not captured and this
            // lambda may run after StartSearch has returned.
            const MatchmakingSearchHooks& hooks = m_services.search;
            if (hooks.createEasyMatch) hooks.createEasyMatch();
            const auto [phase, race] = hooks.easyRaceProgress ? hooks.easyRaceProgress() : std::pair<int32_t, int32_t>{0, 0};
            Log("Easy race mode. Phase: " + std::to_string(phase) + ", Race index: " + std::to_string(race));
            OnFoundMatch(true);
        },
        [this, visit] {
            // The screen stays searching; the player can leave.
            if (visit.lock()) LogError("error starting easy race on the server?");
        });
}

void UIMatchmakingScreen::TransitionOut() {
    // Stops the screen's tasks: a pending opponent-found task, an answer to the search or to the
    // easy race's start, and a hold for the tutorial end here.
    m_visit = std::make_shared<int>(0);
    // With no found time Update returns at its first line, so leaving in the middle of the reveal
    // also stops its remaining steps and the move to track loading.
    m_foundAt.reset();
    m_waitingForTutorial = false;
}

// Success stops the timer, bars cancelling and stamps the time from which Update counts the
// reveal. Failure returns to the screen of the race's kind and reports it. After a cancel the
// failure is swallowed, because LeaveMatchmaking has already asked for that screen.
void UIMatchmakingScreen::OnFoundMatch(bool success) {
    if (success) {
        if (m_services.matchmakingTimer) m_services.matchmakingTimer(false);
        m_canCancelMatchmaking = false;
        const auto value = m_services.remoteConfigValue ? m_services.remoteConfigValue(k_MatchmakingOpponentFoundDelayRCKey)
                                                        : std::optional<std::string>{};
        m_delay = ReadOpponentFoundDelay(value);
        m_foundAt = GameNow();
        // Run at once so that a delay of zero or less shows the opponent within this call and not
        // a frame later.
        Update();
        return;
    }
    if (m_didCancelMatchmaking) return;
    GoTo(Ask(m_services.isRaceWeekend) ? ScreenNames::RaceWeekendScreen : ScreenNames::SeriesScreen);
    Route(MultiplayerEventCode::MatchmakingFailed);
    LogError("Couldn't find opponent");
}

// Three steps follow one another: the opponent is shown after m_delay, MatchFound is set a second
// later, and the reveal ends after k_opponentFoundAnimationSeconds. With a match found at 10 and a
// delay of 2 they begin at 12 and 13. Each step counts from the time the one before really ran, so
// a slow frame pushes the later ones back instead of squeezing them together.
void UIMatchmakingScreen::Update() {
    if (!m_foundAt) return;
    const double now = GameNow();
    if (!m_opponentShown && (m_delay <= 0.0f || now - *m_foundAt >= static_cast<double>(m_delay))) {
        m_opponentShown = true;
        m_shownAt = now;
        ShowTeamScore(m_rivalTeamScore, m_services.rivalTeamScore);
        ShowSide(true);
    }
    if (m_opponentShown && !m_matchFound && now - *m_shownAt >= 1.0) {
        m_matchFound = true;
        m_matchFoundAt = now;
        m_animator.SetBool("MatchFound", true);
    }
    if (m_matchFound && !m_foundMatchDone && now - *m_matchFoundAt >= k_opponentFoundAnimationSeconds) {
        OnOpponentFoundAnimationFinished();
    }
}

// The flag lets one call through per visit. Clearing m_foundAt then keeps Update from doing more
// work while the screen waits to be left or is held by the tutorial.
void UIMatchmakingScreen::OnOpponentFoundAnimationFinished() {
    if (m_foundMatchDone) return;
    m_foundMatchDone = true;
    m_foundAt.reset();
    MoveOnUnlessFrozen();
}

// The hold is asked for anew on each call and the flag takes the answer. OnTutorialAdvancedStep
// can therefore come back here several times, and the screen moves on at the first step for which
// the hook no longer says freeze.
void UIMatchmakingScreen::MoveOnUnlessFrozen() {
    m_waitingForTutorial = Ask(m_services.search.freezeMatchmaking);
    if (!m_waitingForTutorial) GoTo(ScreenNames::TrackLoadingScreen);
}

void UIMatchmakingScreen::OnTutorialAdvancedStep() {
    if (m_waitingForTutorial) MoveOnUnlessFrozen();
}

// Does nothing once a match is found, as OnFoundMatch has taken the permission away. The cancelled
// flag is set before CancelMatchmake, so a failure reported during that call is already recognised
// as the player's own doing.
void UIMatchmakingScreen::LeaveMatchmaking() {
    if (!m_canCancelMatchmaking) return;
    m_didCancelMatchmaking = true;
    if (m_services.matchMaking) m_services.matchMaking->CancelMatchmake();
    GoTo(Ask(m_services.isRaceWeekend) ? ScreenNames::RaceWeekendScreen : ScreenNames::SeriesScreen);
}

// ---------------------------------------------------------------- track loading

UITrackLoadingScreen::UITrackLoadingScreen(RaceFlowServices& services) : RaceFlowScreen(services) {}
UITrackLoadingScreen::~UITrackLoadingScreen() = default;

// Clears the last visit's waits, then subscribes and starts the track animation. The track itself
// is not loaded here: Update starts that once AnimationDuration has passed since m_animStartTime.
void UITrackLoadingScreen::TransitionIn() {
    m_visit = std::make_shared<int>(0);
    m_isLoadingTrack = false;
    m_isWaitingToGoToQualifying = false;
    m_didFinishAnimation = false;
    m_readyPauseDone = false;
    m_waitingForTutorial = false;
    m_readyAt.reset();
    m_qualifyingReceived = false;
    m_handles.clear();
    m_eventSubscriptions.clear();
    if (m_services.unloadCratesPalette) m_services.unloadCratesPalette();
    // The subscription is made only for a race that exists on entry. Without one the visit runs
    // without it, as can happen before a practice race, whose match is made later in Update.
    if (ClientRace* race = Race()) {
        m_eventSubscriptions.emplace_back(hud::RaceRouter(*race),
                                          pitlune::EventRouter::Handler0(this, &UITrackLoadingScreen::OnDisconnectedFromMatch),
                                          std::vector<pitlune::EventValue>{MultiplayerEventCode::DisconnectedFromMatch});
    }
    // The track-info markers are made once, by the first visit, and start each visit hidden.
    if (!m_trackInfosMade) {
        // The flag records the attempt, not its success: a hook that is missing or answers null is
        // not asked again on later visits, and the null checks below cover that.
        m_trackInfosMade = true;
        if (m_services.qualifying.trackInfos) m_trackInfos = m_services.qualifying.trackInfos();
    }
    if (m_trackInfos) m_trackInfos->TransitionIn();
    SetOverlay(OverlayNames::MatchmakingGlobeOverlay, true);
    // The screen is in: the track animation starts, the race's track-info marker plays and the
    // globe turns to the race's country.
    m_isAnimating = true;
    m_animStartTime = GameNow();
    // The condition reads as (race and hook) ? palette : null, so the palette is asked for only
    // with a race. A null palette makes the marker and the globe below use their fallback scene
    // and country.
    const QZSimulation::TrackDataPalette* palette = Race() && m_services.trackPalette ? m_services.trackPalette() : nullptr;
    if (m_trackInfos) m_trackInfos->Play(palette ? std::string_view(palette->RaceScene()) : UITrackLoadingTrackInfos::k_fallbackRaceScene);
    if (Ask(m_services.inPracticeRace)) SetOverlay(OverlayNames::TrackLoadingHeaderOverlay, true);
    UIMatchmakingGlobeOverlay::AnimateToCountry(palette ? palette->CountryCode() : std::string(k_fallbackCountryCode), GameNow());
}

void UITrackLoadingScreen::TransitionOut() {
    m_visit = std::make_shared<int>(0);
    m_eventSubscriptions.clear();
    m_readyAt.reset();
    m_waitingForTutorial = false;
    // Keeps Update from starting a track load if it should still run after the screen has been
    // left.
    m_isAnimating = false;
    if (m_trackInfos) m_trackInfos->TransitionOut();
    SetOverlay(OverlayNames::MatchmakingGlobeOverlay, false);
}

// Replacing the visit token also cuts off a track load still under way: its answer then sends no
// ready command and stamps no ready time.
void UITrackLoadingScreen::OnDisconnectedFromMatch() {
    // The ready pause and a hold for the tutorial end here; the game's own handling of the lost
    // match takes over.
    m_visit = std::make_shared<int>(0);
    m_readyAt.reset();
    m_waitingForTutorial = false;
}

// One step of the tutorial ends this hold. Unlike matchmaking, the freeze hook is not asked again,
// and a step that comes while nothing is held is ignored.
void UITrackLoadingScreen::OnTutorialAdvancedStep() {
    if (!m_waitingForTutorial) return;
    m_waitingForTutorial = false;
    ContinueToQualifying();
}

// Only raises a flag. Update makes the move, once the animation's time has passed and
// holdQualifying no longer asks to wait, so this may be called early.
void UITrackLoadingScreen::ContinueToQualifying() {
    Log("Continue to qualifying");
    m_isWaitingToGoToQualifying = true;
}

// The checks run in the order the visit goes through them, so one frame can pass several: with a
// loadTrack hook that answers at once, the animation's end, the load and the ready stamp all fall
// into the same call.
void UITrackLoadingScreen::Update() {
    // The race reports qualifying (the race's RaceQualifyingReceived): on to qualifying once the
    // animation's time has passed.
    if (!m_qualifyingReceived) {
        if (ClientRace* race = Race()) {
            const auto mode = race->GetRaceMode();
            // Any later mode counts, not just Qualifying, so a client that finds the race already
            // at its countdown moves on too. The flag makes the report count once per visit.
            if (mode != RaceMode::None && mode != RaceMode::Matchmaking && mode != RaceMode::WaitingForConnection) {
                m_qualifyingReceived = true;
                ContinueToQualifying();
            }
        }
    }
    const double elapsed = GameNow() - m_animStartTime;
    if (m_isAnimating && elapsed >= AnimationDuration) {
        // Lowered before the load begins, so the following frames do not start it again.
        m_isAnimating = false;
        // The practice race's match is made only now, with its track.
        if (Ask(m_services.inPracticeRace) && m_services.trackLoadingTutorial.createTrainingMatch)
            m_services.trackLoadingTutorial.createTrainingMatch();
        m_isLoadingTrack = true;
        std::weak_ptr<int> visit = m_visit;
        if (m_services.loadTrack) {
            m_services.loadTrack([this, visit] {
                if (visit.lock()) OnTrackReady();
            });
        } else {
            OnTrackReady();
        }
    }
    // m_readyAt stays set after the pause, so m_readyPauseDone is what keeps this block to one run
    // per visit.
    if (m_readyAt && !m_readyPauseDone && GameNow() - *m_readyAt >= k_readyPause) {
        m_readyPauseDone = true;
        if (Ask(m_services.inPracticeRace)) {
            // The practice race skips qualifying: its header goes before the race screen.
            SetOverlay(OverlayNames::TrackLoadingHeaderOverlay, false);
            GoTo(ScreenNames::RaceScreen);
        } else {
            // Outside practice the end of the pause changes no screen. The move waits for
            // ContinueToQualifying, called on the race's mode above or on the tutorial's next
            // step.
            m_didFinishAnimation = true;
            m_waitingForTutorial = Ask(m_services.trackLoadingTutorial.freezeWorldMap);
        }
    }
    // holdQualifying is asked last, only when the move is otherwise due. While it says true the
    // flag stays up and the move is tried again on the next frame.
    if (m_isWaitingToGoToQualifying && elapsed >= AnimationDuration && !Ask(m_services.trackLoadingTutorial.holdQualifying)) {
        m_isWaitingToGoToQualifying = false;
        GoTo(ScreenNames::QualifyingScreen);
    }
}

// Tells the race that the player is ready before the pause, not after it, so the pause does not
// hold up the match. Without a race the pause still runs.
void UITrackLoadingScreen::OnTrackReady() {
    m_isLoadingTrack = false;
    if (ClientRace* race = Race()) race->CmdPlayerReadyForQualifying();
    m_readyAt = GameNow();
}

// ---------------------------------------------------------------- qualifying

void UIAutoQualifyingScreen::TransitionIn() {
    m_isResultsScreenVisible = false;
    m_isRaceReadyScreenVisible = false;
    m_panelRequested = false;
    m_panelAt.reset();
    m_isReady = false;
    m_isRivalReady = false;
    // A full bar and a count of -1 stand for no count received yet; the first
    // QualifyingFinishCountdown message replaces both.
    m_countdownFill = 1.0f;
    m_lastServerCount = -1;
    m_resultOrder.clear();
    m_handles.clear();
    m_qualifyLapStart.Hide();
    m_rivalMarks.SetRivalReady(false);
    // Each visit gets a new camera manager. The step clock is reset with it, so that the first
    // Update moves the cameras by 0 seconds and not by all the time spent on other screens.
    m_cameraManager.emplace(m_services.qualifying.cameras);
    m_camerasSteppedAt.reset();
    for (int32_t d = 0; d < 2; ++d) {
        m_indicators[static_cast<std::size_t>(d)].m_isQualifing = true;
        m_indicators[static_cast<std::size_t>(d)].SetCarToFollow(Race() ? Race()->Cars.GetLocalPlayerCar(d) : nullptr, false, nullptr);
    }
    if (ClientRace* race = Race()) {
        // A race without the player's first car is logged with the cars it has; the screen still opens.
        if (!race->Cars.GetLocalPlayerCar(0)) {
            const bool secondMissing = race->Cars.GetLocalPlayerCar(1) == nullptr;
            // The first value can be the literal "True" because this branch is reached only when
            // car 0 is missing; only the second car's state has to be worked out.
            LogError(base::Format("UIAutoQualifying Screen null player cars (0:{0} 1:{1}) in game mode {2}", "True",
                                  secondMissing ? "True" : "False", RaceModeName(race->GetRaceMode())));
            std::string cars;
            // The separator depends on the text gathered so far, so the first name gets none: two
            // cars read as "A,B".
            for (const auto& car : race->Cars.AllCars()) cars += (cars.empty() ? "" : ",") + car->ObjectName();
            LogError("Cars in race when autoqualifying screen exception thrown: " + cars);
        }
        // The lambdas use this screen and, in the next two, a raw race pointer. Their handles are
        // kept in m_handles, which TransitionOut clears, so they are tied to the visit.
        m_handles.push_back(race->OnQualifyingFinished.Subscribe([this] {
            GoTo(ScreenNames::RaceScreen);
            // Both headers are closed without asking the race's kind; SetOverlay passes over the
            // one that is not open.
            SetOverlay(OverlayNames::TrackLoadingHeaderOverlay, false);
            SetOverlay(OverlayNames::GrandPrixTrackLoadingHeaderOverlay, false);
        }));
        m_handles.push_back(race->OnQualifyingPlayerReadyUp.Subscribe([this, race](int32_t team, bool ready) {
            RefreshButtonState();
            if (team == race->RivalTeamIndex) {
                m_isRivalReady = ready;
                m_rivalMarks.SetRivalReady(ready);
            }
        }));
        // The countdown bar follows the server's counts of the qualifying finish countdown.
        m_handles.push_back(race->OnQualifyFinishCountdown.Subscribe([this, race](const QZSimulation::Messages::QualifyingFinishCountdown&) {
            // The lower bound of 1 guards the division when the rules are missing or give a
            // countdown of 0. With a total of 10 and a server count of 4 the bar stands at 0.4,
            // and a count above the total is held at a full bar.
            const float total = std::max(1.0f, race->Rules() ? race->Rules()->QualificationEndCountdown : 1.0f);
            m_lastServerCount = race->LastQualifyingCountdown;
            m_countdownFill = std::clamp(static_cast<float>(m_lastServerCount) / total, 0.0f, 1.0f);
        }));
    }
    RefreshButtonState();
    // A first pass on entry, so that cars which already hold a qualifying time have their rows
    // before the first Update.
    RefreshResults();
    // The track's strong stats, once the player has seen the track profiles' onboarding.
    m_strongStatsDisplay.emplace(m_services.qualifying.strongStats);
    m_strongStatsDisplay->TransitionIn();
    // The screen is in: the driver panels, and the track's overview and the header of the race's
    // kind over it.
    ShowDriverPanels();
    SetOverlay(OverlayNames::TrackOverviewOverlay, true);
    SetOverlay(HeaderOverlay(m_services), true);
}

// Before the first TransitionIn there is no camera manager yet, and the call does nothing.
void UIAutoQualifyingScreen::EnableQualifyingCamera() {
    if (m_cameraManager) m_cameraManager->EnableQualifyingCamera();
}

void UIAutoQualifyingScreen::ShowDriverPanels() {
    ClientRace* race = Race();
    for (std::size_t d = 0; d < m_driverPanels.size(); ++d)
        if (UIQualifyingDriver* panel = m_driverPanels[d]) panel->Show(race ? race->Cars.GetLocalPlayerCar(static_cast<int32_t>(d)) : nullptr, false);
}

// Readiness is read from the race's team and not from m_isReady, so the controls follow what the
// race holds. With no race or no team the negation leaves them usable.
void UIAutoQualifyingScreen::RefreshButtonState() {
    const ClientRace* race = Race();
    const auto player = race ? race->PlayerTeam() : nullptr;
    const bool interactable = !(player && player->m_qualifyingReadiedUp);
    m_rivalMarks.Refresh(race);
    for (UIQualifyingDriver* panel : m_driverPanels)
        if (panel) panel->SetInteractable(interactable);
}

void UIAutoQualifyingScreen::TransitionOut() {
    m_handles.clear();
    if (m_cameraManager) m_cameraManager->Disable();
    // Drops a start-race panel still due, so that an Update after the screen was left cannot send
    // the finish command.
    m_panelAt.reset();
    for (auto& indicator : m_indicators) indicator.OnDisable();
}

void UIAutoQualifyingScreen::LateUpdate(const hud::IndicatorFrame& frame) {
    // While the qualifying cameras show, the labels project through their view.
    if (m_cameraManager) {
        m_cameraManager->LateUpdate();
        const hud::CameraView view = m_cameraManager->View(frame.screenWidth, frame.screenHeight);
        if (view.valid) {
            // The frame is const, so the camera is swapped in a copy. An invalid view falls
            // through to the loop below, which projects with the caller's camera.
            hud::IndicatorFrame qualifying = frame;
            qualifying.mainCamera = view;
            for (auto& indicator : m_indicators) indicator.LateUpdate(qualifying);
            return;
        }
    }
    for (auto& indicator : m_indicators) indicator.LateUpdate(frame);
}

// First shows or hides the result rows, then works out the display order, and last decides whether
// to show the results or to schedule the start-race panel. It runs on entry and on each frame
// until that panel has been requested.
void UIAutoQualifyingScreen::RefreshResults() {
    ClientRace* race = Race();
    if (!race) return;
    std::vector<QZSimulation::ClientCar*> cars;
    for (int32_t d = 0; d < 2; ++d) {
        // Missing cars are left out, so a position in this list is not a driver number. The rows
        // built below keep the same order, which is what allows the display order's indices to
        // look up cars here.
        if (auto* car = race->Cars.GetLocalPlayerCar(d)) cars.push_back(car);
        if (auto* car = race->Cars.GetRivalCar(d)) cars.push_back(car);
    }
    // A car has qualified once its flying lap was shown, or (headless, no flying laps presented)
    // once the race holds its qualifying time.
    auto qualified = [](const QZSimulation::ClientCar* car) { return car && (car->DidQualify || car->BestQualifyingLapTime > 0.0f); };
    // The slots are fixed, unlike the list above: the player's two cars, then the rival's two.
    // They match m_resultRows by index and may hold null.
    const std::array<QZSimulation::ClientCar*, 4> slots = {race->Cars.GetLocalPlayerCar(0), race->Cars.GetLocalPlayerCar(1),
                                                           race->Cars.GetRivalCar(0), race->Cars.GetRivalCar(1)};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        UIQualifyingDriver* row = m_resultRows[i];
        if (!row) continue;
        if (qualified(slots[i]) && slots[i]->Active) row->Show(slots[i], true);
        else row->Hide();
    }
    std::vector<QualifyingRow> rows;
    bool anyQualified = false;
    bool pending = false;
    for (auto* car : cars) {
        const bool qualified = car->DidQualify || car->BestQualifyingLapTime > 0.0f;
        // Rank 0 marks a car that has not qualified yet; its own rank is read only once it has.
        rows.push_back({qualified ? car->QualifyingRank() : 0, car->Active});
        if (car->Active && qualified) anyQualified = true;
        if (car->Active && !qualified) pending = true;
    }
    m_resultOrder.clear();
    for (int32_t i : QualifyingDisplayOrder(rows)) m_resultOrder.push_back(cars[static_cast<std::size_t>(i)]->CarIndex());
    // The first pass that finds a qualified car only shows the results and returns, so the panel
    // is requested on a later call at the earliest, even if no car is left to wait for.
    if (anyQualified && !m_isResultsScreenVisible) {
        m_isResultsScreenVisible = true;
        return;
    }
    // Inactive cars do not count as pending, so a car that dropped out cannot block the panel.
    // With no active car at all the panel is requested at once. At real time 100 and a delay of 3
    // it falls due at 103.
    if (!pending && !m_panelRequested) {
        m_panelRequested = true;
        m_panelAt = RealNow() + static_cast<double>(m_delayBeforeHidingResults);
    }
}

void UIAutoQualifyingScreen::Update() {
    // The cameras step on the real (unscaled) clock; the banner comes in with their flying lap,
    // over the results only (the start-race panel, once shown, keeps it hidden).
    if (m_cameraManager) {
        const double now = RealNow();
        // The first step after entry is 0, and a clock that jumps back also gives 0 instead of
        // running the cameras backwards.
        const double dt = m_camerasSteppedAt ? std::max(0.0, now - *m_camerasSteppedAt) : 0.0;
        m_camerasSteppedAt = now;
        m_cameraManager->Update(static_cast<float>(dt));
        if (!m_isRaceReadyScreenVisible) m_qualifyLapStart.Update(m_cameraManager->Manager());
    }
    for (UIQualifyingDriver* panel : m_driverPanels)
        if (panel) panel->Update();
    // Once the panel has been requested the results stand still, even if a car's state changes
    // during the delay.
    if (!m_panelRequested) {
        RefreshResults();
        return;
    }
    // Clearing the time makes this a single event per visit: the results give way to the
    // start-race panel and the race is told that the qualifying animation is over.
    if (m_panelAt && RealNow() >= *m_panelAt) {
        m_panelAt.reset();
        // The tyre choice: the header's step follows; the overview goes.
        if (const ClientRace* shown = Race()) hud::RaceRouter(*shown).RouteEvent(QZEventCode::QualifyingTyreSelection);
        SetOverlay(OverlayNames::TrackOverviewOverlay, false);
        m_qualifyLapStart.Hide();
        m_isResultsScreenVisible = false;
        m_isRaceReadyScreenVisible = true;
        ShowDriverPanels();
        for (UIQualifyingDriver* panel : m_driverPanels)
            if (panel) panel->SetInteractable(true);
        if (ClientRace* race = Race()) {
            race->CmdFinishedQualifyingAnim();
            // Shown a second time once the command has been sent, so that anything it changed on
            // the cars at once reaches the panels.
            ShowDriverPanels();
        } else {
            LogError("ERROR: Race was null when finishing qualifying");
        }
    }
}

// A choice counts only while the start-race panel is up and the player has not readied up; other
// calls are dropped without a log. Cancelling readiness opens the choice again, since it clears
// m_isReady.
void UIAutoQualifyingScreen::SetStartingTyres(int32_t driverIndex, ETyreType tyre) {
    ClientRace* race = Race();
    if (!race || !m_isRaceReadyScreenVisible || m_isReady) return;
    race->CmdSetStartingTyres(driverIndex, tyre);
}

// m_isReady changes here at once and closes the tyre choice, while the buttons follow the race's
// own flag. They are refreshed again when OnQualifyingPlayerReadyUp reports it.
void UIAutoQualifyingScreen::PlayerReady() {
    ClientRace* race = Race();
    if (!race) return;
    race->CmdPlayerSetReadyUp(true);
    m_isReady = true;
    RefreshButtonState();
}

void UIAutoQualifyingScreen::CancelPlayerReady() {
    ClientRace* race = Race();
    if (!race) {
        LogError("Unable to cancel ready up, Game.Race is null");
        return;
    }
    auto player = race->PlayerTeam();
    auto rival = race->RivalTeam();
    if (!player) {
        LogError("Unable to cancel ready up, Game.Race.PlayerTeam is null");
        return;
    }
    if (!rival) {
        LogError("Unable to cancel ready up, Game.Race.RivalTeam is null");
        return;
    }
    // With both teams ready the cancel comes too late and m_isReady stays true. With only the
    // player's team ready it goes through. The nulls are tested first, each with its own log line,
    // because both teams are read here.
    if (player->m_qualifyingReadiedUp && rival->m_qualifyingReadiedUp) {
        Log("Both players are readied up. Cancel ignored.");
        return;
    }
    race->CmdPlayerSetReadyUp(false);
    m_isReady = false;
    RefreshButtonState();
}

// ---------------------------------------------------------------- the race

UIRaceScreen::UIRaceScreen(RaceFlowServices& services)
    : RaceFlowScreen(services), m_texts("{0}%"), m_driver1Feedback(0, FeedbackServices()), m_driver2Feedback(1, FeedbackServices()) {}

// Called while the screen's members are still being initialised. The lambdas therefore capture
// only the screen itself and read the hooks and the race when they are called, not now.
hud::UIDriverFeedback::Services UIRaceScreen::FeedbackServices() {
    hud::UIDriverFeedback::Services feedback;
    feedback.localise = [this](std::string_view key) {
        return m_services.localise ? m_services.localise(key) : std::string(key);
    };
    feedback.driverName = [this](int32_t driverIndex) {
        const ClientRace* race = Race();
        const auto* car = race ? race->Cars.GetLocalPlayerCar(driverIndex) : nullptr;
        return car ? car->DriverName3Letter() : std::string();
    };
    feedback.route = [this](bool accept, const QZSimulation::DriverFeedbackEventData& data) {
        if (ClientRace* race = Race())
            hud::RaceRouter(*race).RouteEvent(accept ? MultiplayerEventCode::AcceptDriverFeedback : MultiplayerEventCode::IgnoreDriverFeedback,
                                      data);
    };
    feedback.logError = [this](std::string_view text) { LogError(text); };
    return feedback;
}

// One handler serves three families of codes, so the code's enum type is tested with Is before As
// reads it. Payloads are taken by pointer casts, which give null for a wrong type, and such an
// event is then ignored.
void UIRaceScreen::OnRouterEvent(pitlune::EventValue event, const pitlune::EventParameter& payload) {
    if (event.Is<QZEventCode>()) {
        if (event.As<QZEventCode>() != QZEventCode::OpenPitOptions) return;
        if (const auto* open = std::any_cast<QZSimulation::OpenPitOptionsPayload>(&payload)) OnOpenPitOptions(*open);
        return;
    }
    if (event.Is<QuarnUIEventCode>()) {
        if (event.As<QuarnUIEventCode>() != QuarnUIEventCode::ToggleHUDWidget) return;
        // {EWidgetType, bool}; any other payload is ignored.
        const auto* values = std::any_cast<std::vector<std::any>>(&payload);
        if (!values || values->size() != 2) return;
        const auto* type = std::any_cast<EWidgetType>(&(*values)[0]);
        const auto* on = std::any_cast<bool>(&(*values)[1]);
        if (type && on) ToggleWidget(*type, *on);
        return;
    }
    if (!event.Is<MultiplayerEventCode>()) return;
    const auto code = event.As<MultiplayerEventCode>();
    if (code == MultiplayerEventCode::ShowDriverFeedback) {
        const auto* data = std::any_cast<QZSimulation::DriverFeedbackEventData>(&payload);
        // The index comes from the payload, so it is checked before it picks one of the two
        // feedback widgets; a driver 2 is dropped.
        if (data && (data->DriverIndex == 0 || data->DriverIndex == 1)) DriverFeedback(data->DriverIndex).DisplayFeedback(data->Feedback);
    } else if (code == MultiplayerEventCode::EndDriverFeedback) {
        const auto* driver = std::any_cast<int32_t>(&payload);
        if (driver && (*driver == 0 || *driver == 1)) DriverFeedback(*driver).EndFeedback();
    } else if (code == MultiplayerEventCode::ShowCommentary || code == MultiplayerEventCode::HideCommentary) {
        // Commentary moves the container aside and its end brings it back. The safety car uses the
        // same move, so whichever event came last decides where the container rests.
        MoveTopContainer(code == MultiplayerEventCode::ShowCommentary);
    } else if (code == MultiplayerEventCode::CameraChanged) {
        // The whole-track view hides the camera button; any other payload is ignored.
        if (const auto* mode = std::any_cast<QZSimulation::CameraController::CameraMode>(&payload))
            m_cameraButton.alpha = *mode == QZSimulation::CameraController::CameraMode::EntireTrack ? 0.0f : 1.0f;
    }
}

void UIRaceScreen::RouteOnRace(pitlune::EventValue event, const pitlune::EventParameter& payload) const {
    if (const ClientRace* race = Race()) hud::RaceRouter(*race).RouteEvent(event, payload);
}

void UIRaceScreen::CloseRankingPopup() {
    if (m_services.popupOpen && m_services.popupOpen(PopupNames::RankingPopup) && m_services.closePopup)
        m_services.closePopup(PopupNames::RankingPopup);
}

// ---------------------------------------------------------------- the race screen's taps

void UIRaceScreen::SelectDriver(int32_t driver) {
    if (!Race()) {
        LogError("Game.Race is null: no driver to select");
        return;
    }
    if (m_services.focusPlayerDriver) m_services.focusPlayerDriver(driver);
}

// The event is routed only if a pit panel is open after the toggle, so a tap that closes the last
// open one neither routes nor touches the ranking popup. Either driver's panel counts for this.
void UIRaceScreen::TogglePitOptions(int32_t driver) {
    // Any driver other than 0 is taken as the second one, which keeps the index within the two
    // slots.
    const std::size_t d = driver == 0 ? 0 : 1;
    if (hud::UIPitControls* controls = m_pitControls[d]) controls->Toggle();
    if (!PitControlsVisible(0) && !PitControlsVisible(1)) return;
    RouteOnRace(MultiplayerEventCode::OpenPitStopMenu, driver);
    CloseRankingPopup();
}

// A tyre in the payload is selected by force, while None merely opens the panel. The driver is
// focused first, through the same path as a tap on the driver.
void UIRaceScreen::OnOpenPitOptions(const QZSimulation::OpenPitOptionsPayload& payload) {
    const std::size_t d = payload.DriverIndex == 0 ? 0 : 1;
    SelectDriver(payload.DriverIndex);
    if (hud::UIPitControls* controls = m_pitControls[d]) {
        if (payload.SelectedTyre != ETyreType::None) controls->ForceSelectTyres(payload.SelectedTyre);
        else controls->Show(false);
    }
    // 1 - d is the other driver's slot. Its panel is closed so that opening one driver's options
    // does not leave both panels up.
    if (hud::UIPitControls* other = m_pitControls[1 - d]; other && other->IsVisible()) other->Hide(false);
    CloseRankingPopup();
}

void UIRaceScreen::OnBackButton() {
    if (m_services.openPopup) m_services.openPopup(PopupNames::RaceForfeitPopup);
}

// ---------------------------------------------------------------- the race screen's camera mode

void UIRaceScreen::SetCameraMode(QZSimulation::CameraController::CameraMode mode) {
    using RaceCamera = QZSimulation::CameraController::CameraMode;
    // Translates the race camera's mode into the screen's own enum. Modes without a label here,
    // such as EntireTrack, are logged and leave the current mode as it is, so they do not reach
    // the throw in the other overload.
    if (mode == RaceCamera::Cinematic) {
        SetCameraMode(CameraMode::Cinematic);
    } else if (mode == RaceCamera::AerialDefault) {
        SetCameraMode(CameraMode::Default);
    } else {
        LogError("Unknown camera type: " + std::to_string(static_cast<int32_t>(mode)));
    }
}

void UIRaceScreen::SetCameraMode(CameraMode mode) {
    m_currentCameraMode = mode;
    std::string_view label;
    int32_t dots = 0;
    switch (mode) {
        case CameraMode::Default:
            label = "SINGLE_WORD_DEFAULT";
            dots = 1;
            break;
        case CameraMode::Cinematic:
            label = "SINGLE_WORD_CINEMATIC";
            dots = 2;
            break;
        default: throw base::ArgumentOutOfRangeException("cameraMode", "Camera Mode not implemented.");
    }
    // The cast holds only while both enums give Default and Cinematic matching values, so a change
    // to the numbering of one has to be made in the other.
    if (m_services.setRaceCameraMode) m_services.setRaceCameraMode(static_cast<QZSimulation::CameraController::CameraMode>(mode));
    m_cameraModeText = m_services.localise ? m_services.localise(label) : std::string(label);
    m_cameraDotsState = dots;
}

void UIRaceScreen::ToggleCameraModeSelect() {
    // Steps to the next mode and wraps around: with a count of 2, mode 0 goes to 1 and 1 goes back
    // to 0. The count must cover only modes that SetCameraMode knows, or the step ends in its
    // exception.
    SetCameraMode(static_cast<CameraMode>((static_cast<int32_t>(m_currentCameraMode) + 1) % k_cameraModeCount));
}

// ---------------------------------------------------------------- the race screen's top container

void UIRaceScreen::MoveTopContainer(bool aside) {
    // A move still running is killed first, since two tweens would write the same position. The
    // new one starts from where the container stands now, so turning back halfway causes no jump.
    if (m_topContainerTween != 0) m_tweens.Kill(m_topContainerTween);
    const kiln::Vector3 to = aside ? kiln::Vector3{m_topContainerOffset.x, m_topContainerOffset.y, 0.0f} : kiln::Vector3{0.0f, 0.0f, 0.0f};
    const kiln::Vector3 from = m_topContainerPosition;
    // The tween runs linearly; the designers' curve shapes the move.
    tweens::TweenOptions options;
    options.duration = m_topContainerOffsetAnimDuration;
    options.ease = tweens::Ease::Linear;
    m_topContainerTween = m_tweens.Value(0.0f, 1.0f, std::move(options), [this, from, to](float t) {
        // The curve's value weights the way between the two ends. Going from y 0 to y -80 with a
        // value of 0.25 puts the container at -20, and a value above 1 overshoots the target.
        const float k = m_topContainerOffsetAnimCurve.Evaluate(t);
        m_topContainerPosition = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, 0.0f};
    });
    // The move's time counts from now (the container's is the screen's only tween).
    m_tweensSteppedAt = GameNow();
}

// The time is stamped even when no tween runs, so an idle stretch is not handed to the next tween
// as one huge step. The first call steps by nothing, and so does a clock that runs back.
void UIRaceScreen::StepTweens() {
    const double now = GameNow();
    const double last = m_tweensSteppedAt.value_or(now);
    m_tweensSteppedAt = now;
    if (m_tweens.RunningCount() != 0) m_tweens.Step(static_cast<float>(std::max(0.0, now - last)));
}

// ---------------------------------------------------------------- the race screen's animators

const RaceScreenAnimator::Entry* RaceScreenAnimator::Find(std::string_view name) const {
    // The names are string literals: the same literal is found by its address first, without
    // comparing characters; another copy of the name by its characters.
    for (const Entry& entry : m_entries)
        if (entry.name.data() == name.data() && entry.name.size() == name.size()) return &entry;
    for (const Entry& entry : m_entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

// Adds the name when it is new, with false and no writes. The entry refers to the caller's
// characters and does not copy them, so the name must outlive the animator, as string literals do.
// Find, in contrast, answers null and adds nothing.
RaceScreenAnimator::Entry& RaceScreenAnimator::At(std::string_view name) {
    for (Entry& entry : m_entries)
        if (entry.name == name) return entry;
    return m_entries.emplace_back(Entry{name, false, 0});
}

void RaceScreenAnimator::SetBool(std::string_view name, bool value) {
    Entry& entry = At(name);
    entry.value = value;
    // Counted even if the value stays the same. The total over all names lets a caller notice that
    // anything was written since it last looked, without searching the entries.
    ++entry.writes;
    ++m_writes;
}

// Skips the write when the value already stands. A name without an entry is written even for
// false, so the first call for a name counts as a write.
[[gnu::hot]] void RaceScreenAnimator::SmartSetBool(std::string_view name, bool value) {
    const Entry* entry = Find(name);
    if (entry && entry->value == value) return;
    SetBool(name, value);
}

bool RaceScreenAnimator::GetBool(std::string_view name) const {
    const Entry* entry = Find(name);
    return entry && entry->value;
}

int32_t RaceScreenAnimator::Writes(std::string_view name) const {
    const Entry* entry = Find(name);
    return entry ? entry->writes : 0;
}

// A trigger is a bool with a count of its firings. Firing twice without a reset leaves the bool
// true but raises the count to 2, so the second firing is not lost. ResetTrigger lowers the bool
// and keeps the count.
void RaceScreenAnimator::SetTrigger(std::string_view name) {
    SetBool(name, true);
    ++At(name).fires;
}

void RaceScreenAnimator::ResetTrigger(std::string_view name) { SetBool(name, false); }

int32_t RaceScreenAnimator::Fires(std::string_view name) const {
    const Entry* entry = Find(name);
    return entry ? entry->fires : 0;
}

// A bound widget answers for itself; the hook is asked only when the slot is empty.
bool UIRaceScreen::PitControlsVisible(int32_t driverIndex) const {
    const hud::UIPitControls* controls = m_pitControls[driverIndex == 0 ? 0 : 1];
    if (controls) return controls->IsVisible();
    return m_services.pitControlsVisible && m_services.pitControlsVisible(driverIndex);
}

// Open rankings close the pit controls first, and rankings or pit controls then hide both feedback
// widgets. Otherwise the two take turns: when both have a line and neither is visible, the first
// driver's is shown and the second's waits until it is gone.
[[gnu::hot]] void UIRaceScreen::ArrangeDriverFeedback(bool leaderboard) {
    if (leaderboard) {
        for (hud::UIPitControls* controls : m_pitControls)
            if (controls && controls->IsVisible()) controls->Hide(false);
    }
    if (leaderboard || PitControlsVisible(0) || PitControlsVisible(1)) {
        if (m_driver1Feedback.IsVisible()) m_driver1Feedback.Hide();
        if (m_driver2Feedback.IsVisible()) m_driver2Feedback.Hide();
        return;
    }
    if (m_driver1Feedback.HasLine() && !m_driver2Feedback.IsVisible()) m_driver1Feedback.Show();
    if (m_driver2Feedback.HasLine() && !m_driver1Feedback.IsVisible()) m_driver2Feedback.Show();
}

// Some types stand for more than one overlay: Commentary brings the safety car's along and
// GeneralRaceControls the driver indicators. The others set a group's Visible bool, and NONE and
// LeaderboardButton change nothing, which lets callers loop over all the types.
[[gnu::hot]] void UIRaceScreen::ToggleWidget(EWidgetType type, bool on) {
    switch (type) {
        case EWidgetType::Commentary:
            ToggleOverlay(OverlayNames::RaceHUDCommentaryOverlay, on);
            ToggleOverlay(OverlayNames::RaceHUDSafetyCarOverlay, on);
            break;
        case EWidgetType::WeatherWidget: ToggleOverlay(OverlayNames::RaceHUDWeatherOverlay, on); break;
        case EWidgetType::SpeedControls: m_speedControlsWidget.SetBool("Visible", on); break;
        case EWidgetType::DriversWidgets:
            m_driversWidget.SetBool("Visible", on);
            for (DriverColumn& column : m_columns) column.boost = on;
            break;
        case EWidgetType::PitControls: m_pitControlsWidget.SetBool("Visible", on); break;
        case EWidgetType::DriversFeedback: m_driversFeedbackWidget.SetBool("Visible", on); break;
        case EWidgetType::GeneralRaceControls:
            ToggleOverlay(OverlayNames::RaceHUDPlayerBarOverlay, on);
            ToggleOverlay(OverlayNames::RaceHUDDriverIndicatorsOverlay, on);
            break;
        case EWidgetType::DriverIndicators: ToggleOverlay(OverlayNames::RaceHUDDriverIndicatorsOverlay, on); break;
        case EWidgetType::NONE:
        case EWidgetType::LeaderboardButton: break;
    }
}

// A type without an animator group of its own also answers the feedback group, so a caller should
// pass one of the four group types.
const RaceScreenAnimator& UIRaceScreen::WidgetGroup(EWidgetType type) const {
    switch (type) {
        case EWidgetType::SpeedControls: return m_speedControlsWidget;
        case EWidgetType::DriversWidgets: return m_driversWidget;
        case EWidgetType::PitControls: return m_pitControlsWidget;
        default: return m_driversFeedbackWidget;
    }
}

// Follows each car's state while the race runs, so a retirement or a missing car takes the
// driver's controls away at the next update. The column's widget and boost flags are left alone;
// ToggleWidget and InternalToggleDriverUI set those.
[[gnu::hot]] void UIRaceScreen::UpdateDriverControls(const hud::HudFrame& frame) {
    if (!frame.race) return;
    // The debug panel's switch has taken the driver controls away.
    if (m_debugToggle && !m_debugToggle->IsUIEnabled()) return;
    auto apply = [](DriverColumn& column, bool alive) {
        column.feedback = alive;
        column.pitControls = alive;
        column.drivingStyle = alive;
        column.pitStopButton = alive;
        column.pitstopAnimationRoot = alive;
    };
    // A column switched off by InternalToggleDriverUI is skipped. Otherwise a car still running
    // would turn the controls back on in the next frame.
    if (!isDriver1UIDeactivated) {
        const auto* car = frame.PlayerCar(0);
        apply(m_columns[0], car && !car->Retired());
    }
    if (!SingleDriverRace(frame) && !isDriver2UIDeactivated) {
        const auto* car = frame.PlayerCar(1);
        apply(m_columns[1], car && !car->Retired());
    }
}

// Shows or hides a driver's whole column at once, pit controls included. The deactivated flag set
// at the end is what makes the change last, since UpdateDriverControls honours it.
void UIRaceScreen::InternalToggleDriverUI(int32_t driverIndex, bool visible) {
    const std::size_t d = driverIndex == 0 ? 0 : 1;
    if (hud::UIPitControls* controls = m_pitControls[d]) {
        if (visible) controls->Show(true);
        else controls->Hide(true);
    }
    DriverColumn& column = m_columns[d];
    column.widget = column.feedback = column.pitControls = column.drivingStyle = column.pitStopButton = column.boost =
        column.pitstopAnimationRoot = visible;
    (d == 0 ? isDriver1UIDeactivated : isDriver2UIDeactivated) = !visible;
}

void UIRaceScreen::ToggleDriversUI(bool visible) {
    InternalToggleDriverUI(0, visible);
    InternalToggleDriverUI(1, visible);
    m_cameraButton = CanvasGroup{visible ? 1.0f : 0.0f, visible, visible};
}

// Everything left from the last visit is reset before the race is looked up, so a visit without a
// race returns early with clean columns and no subscriptions. The parts that need the race are
// built after that check.
void UIRaceScreen::TransitionIn() {
    // The bars' and laps' texts in the language of the moment (the driver widgets hold them).
    if (m_services.localise) m_texts.Localise(m_services.localise("RACE_HUD_TYRE_BAR"), m_services.localise("HUD_DRIVER_LAP_INDICATOR"));
    // -1 is no real count, so the first count to arrive is taken as new whatever its value.
    m_lastCountdownReceived = -1;
    m_litPairs = 0;
    m_handles.clear();
    m_eventSubscriptions.clear();
    m_debugToggle.reset();
    m_featurePanels.reset();
    // Every visit starts with both columns shown; the rules below hide what they must.
    m_columns = {};
    isDriver1UIDeactivated = isDriver2UIDeactivated = false;
    const bool practice = Ask(m_services.inPracticeRace);
    // Casts each number below k_widgetTypeCount to a widget type, so the enum must stay contiguous
    // from 0. A practice race begins with the whole HUD hidden, and ToggleHUDWidget events can
    // then bring widgets in one by one.
    for (int32_t type = 0; type < k_widgetTypeCount; ++type) ToggleWidget(static_cast<EWidgetType>(type), !practice);
    ClientRace* race = Race();
    if (!race) return;
    m_handles.push_back(race->OnRaceCountDown.Subscribe([this](int32_t n) { OnRaceCountDown(n); }));
    m_handles.push_back(race->OnRaceStarted.Subscribe([this] { OnRaceStarted(); }));
    m_handles.push_back(race->OnRaceFinished.Subscribe([this] { OnRaceFinished(); }));
    std::vector<pitlune::EventValue> events{QZEventCode::OpenPitOptions, QuarnUIEventCode::ToggleHUDWidget,
                                            MultiplayerEventCode::ShowCommentary, MultiplayerEventCode::HideCommentary,
                                            MultiplayerEventCode::CameraChanged};
    // The feedback codes are subscribed to only with the team radio on. Without it no line reaches
    // the feedback widgets, and the rest of the screen needs no test for the feature.
    if (m_services.enableTeamRadio && m_services.enableTeamRadio()) {
        events.emplace_back(MultiplayerEventCode::ShowDriverFeedback);
        events.emplace_back(MultiplayerEventCode::EndDriverFeedback);
    }
    m_eventSubscriptions.emplace_back(hud::RaceRouter(*race), pitlune::EventRouter::Handler2(this, &UIRaceScreen::OnRouterEvent),
                                      std::move(events));
    m_handles.push_back(race->OnSafetyCarChanged.Subscribe([this](bool isOut) { MoveTopContainer(isOut); }));
    // Built by hand because no frame has reached the screen yet, and both UpdateDriverControls and
    // SingleDriverRace read the race, its mode and the player's cars from one.
    hud::HudFrame frame;
    frame.race = race;
    frame.mode = race->GetRaceMode();
    frame.playerCars = race->Cars.GetLocalPlayerCars();
    UpdateDriverControls(frame);
    for (hud::UIPitControls* controls : m_pitControls)
        if (controls) controls->Hide(true);
    if (m_services.closeAllPopups) m_services.closeAllPopups();
    m_waitingForRival.emplace(m_services.qualifying.waitingForRival);
    m_waitingForRival->Hide();
    const auto mode = frame.mode;
    const bool started = mode == RaceMode::Race || mode == RaceMode::FeatureRace;
    // A client that joins late runs the race's start at once.
    if (started) OnRaceStarted();
    // Hides the second column entirely. UpdateDriverControls would leave its widget and boost
    // showing, as both were switched on above.
    if (SingleDriverRace(frame)) InternalToggleDriverUI(1, false);
    // The debug panel's switch of the driver controls, and the feature races' widgets by the
    // race's type.
    m_debugToggle.emplace(true, [this](bool visible) { ToggleDriversUI(visible); });
    m_debugToggle->SubscribeTo(hud::RaceRouter(*race), QZEventCode::DebugToggleDriverControls);
    // A copy, so that the race getter can be filled in without changing the services shared with
    // the other screens.
    FeatureRaceScreenPanels::Services panels = m_services.qualifying.featureRacePanels;
    if (!panels.race) panels.race = [this] { return Race(); };
    m_featurePanels.emplace(std::move(panels));
    m_featurePanels->TransitionIn();
    m_featurePanels->SetRaceType(race->RaceType);

    // The screen is in: the camera mode, the display kept awake, the start's countdown.
    if (!practice) {
        SetCameraMode(m_services.defaultCameraMode ? m_services.defaultCameraMode() : QZSimulation::CameraController::CameraMode::AerialDefault);
    }
    if (m_services.setSleepTimeout) m_services.setSleepTimeout(-1);
    if (practice && m_services.openOverlay) m_services.openOverlay(OverlayNames::CountdownOverlay);
    if (started) {
        for (hud::DriverWidget* widget : m_driverWidgets)
            if (widget) widget->HideRaceCountdownLights();
        LogError("UIRaceScreen is transitioning when race is already started. Player probably has a poor connection");
    } else if (!practice) {
        RouteOnRace(QuarnAudioEventCode::StopMusic, std::string(UIEnumName(MusicClipNames::FrontendMusic)));
        for (hud::DriverWidget* widget : m_driverWidgets)
            if (widget) widget->ShowRaceCountdownLights();
    }
}

// Reached from the race's event or, for a client that joins late, straight from TransitionIn. The
// overlay is asked about first since only some starts had a countdown showing.
void UIRaceScreen::OnRaceStarted() {
    if (m_services.overlayOpen && m_services.overlayOpen(OverlayNames::CountdownOverlay) && m_services.closeOverlay)
        m_services.closeOverlay(OverlayNames::CountdownOverlay);
    if (!Ask(m_services.inPracticeRace)) m_cameraButtonTriggers.SetBool("FadeIn", true);
}

// The router subscriptions and the debug switch go first, so that no event turns a widget back on
// while the groups are being switched off. The feature panels run their own TransitionOut before
// they are destroyed.
void UIRaceScreen::TransitionOut() {
    m_eventSubscriptions.clear();
    m_debugToggle.reset();
    if (m_featurePanels) m_featurePanels->TransitionOut();
    m_featurePanels.reset();
    if (m_services.closeAllPopups) m_services.closeAllPopups();
    for (int32_t type = 0; type < k_widgetTypeCount; ++type) ToggleWidget(static_cast<EWidgetType>(type), false);
    m_driver1Feedback.EndFeedback();
    m_driver2Feedback.EndFeedback();
    m_handles.clear();
}

// Builds a frame for callers that have none. Without a race the mode keeps its default, and the
// call still matters because the tweens are stepped there.
void UIRaceScreen::Update() {
    ClientRace* race = Race();
    hud::HudFrame frame;
    frame.race = race;
    if (race) {
        frame.mode = race->GetRaceMode();
        frame.playerCars = race->Cars.GetLocalPlayerCars();
    }
    Update(frame);
}

// The tweens step ahead of the race test, so a container on the move reaches its place even after
// the race has gone. The work on drivers and widgets is done only in the countdown and while a
// race runs.
[[gnu::hot]] void UIRaceScreen::Update(const hud::HudFrame& frame) {
    StepTweens();
    if (!frame.race) return;
    // Written every frame with a race: the frame work below stops once the race has finished,
    // and the HUD's race-over layout must still come in then.
    m_raceStateAnimator.SmartSetBool("IsRaceOver", frame.mode == RaceMode::Finished);
    if (frame.mode != RaceMode::RaceCountdown && frame.mode != RaceMode::Race && frame.mode != RaceMode::FeatureRace) return;
    if (frame.mode == RaceMode::RaceCountdown && (frame.race->RaceType == RaceType::FeatureRace || !frame.race->HasRival()) &&
        m_services.overlayOpen && m_services.overlayOpen(OverlayNames::ChatOverlay) && m_services.closeOverlay)
        m_services.closeOverlay(OverlayNames::ChatOverlay);
    UpdateDriverControls(frame);
    const bool ftue = Ask(m_services.inPracticeRace);
    const bool leaderboard = m_services.popupOpen && m_services.popupOpen(PopupNames::RankingPopup);
    auto finished = [&](int32_t d) {
        const auto* car = frame.PlayerCar(d);
        return car && car->FinishedRace();
    };
    const bool single = SingleDriverRace(frame);
    // The positions carry meaning: an entry's index is its bit in the mask below and the index
    // used when it is written. Bit 7 is taken by the single-driver flag, so an eighth entry would
    // need that flag moved.
    const bool bools[] = {leaderboard && !ftue,
                          !ftue && m_driver1Feedback.IsVisible(),
                          !ftue && PitControlsVisible(0),
                          finished(0),
                          !single && !ftue && m_driver2Feedback.IsVisible(),
                          !single && !ftue && PitControlsVisible(1),
                          !single && finished(1)};
    // The frame's bools one bit each (and whether the right driver's are written): the same bits
    // as the frame that last wrote them, with no write to the animator since, leave every bool
    // as it is, and the animator is not searched for them.
    uint32_t bits = 1u << 8 | static_cast<uint32_t>(single) << 7;
    // With two drivers and only the first one's pit controls open, bits 8 and 2 are set, which
    // gives 256 + 4 = 260. The fixed bit 8 keeps a frame's mask from being 0.
    for (uint32_t b = 0; b < std::size(bools); ++b) bits |= static_cast<uint32_t>(bools[b]) << b;
    // The write total is compared too, because a write from elsewhere could have changed one of
    // these bools while the mask stayed the same. A write of IsRaceOver also leads in here, and
    // SmartSetBool then leaves equal values alone.
    if (bits != m_frameBools || m_raceStateAnimator.Writes() != m_frameBoolsWrites) {
        m_raceStateAnimator.SmartSetBool("IsLeadboardOpen", bools[0]);
        m_raceStateAnimator.SmartSetBool("LeftDriverFeedback", bools[1]);
        m_raceStateAnimator.SmartSetBool("LeftDriverPitControlsOpen", bools[2]);
        m_raceStateAnimator.SmartSetBool("LeftDriverFinishedRace", bools[3]);
        // With one driver the right side's bools are not written and keep what they last held.
        if (!single) {
            m_raceStateAnimator.SmartSetBool("RightDriverFeedback", bools[4]);
            m_raceStateAnimator.SmartSetBool("RightDriverPitControlsOpen", bools[5]);
            m_raceStateAnimator.SmartSetBool("RightDriverFinishedRace", bools[6]);
        }
        m_frameBools = bits;
        // Taken after the writes above; an earlier reading would count them as changes from
        // outside and repeat the search on the next frame.
        m_frameBoolsWrites = m_raceStateAnimator.Writes();
    }
    // Runs after the bools were read, so a line shown or hidden here reaches the animator on the
    // next frame.
    ArrangeDriverFeedback(leaderboard);
    ToggleWidget(EWidgetType::DriverIndicators, !leaderboard);
    // The player's cars are done while the race goes on: the camera button fades out.
    if (m_waitingForRival && m_waitingForRival->Update(frame)) m_cameraButtonTriggers.SetBool("FadeOut", true);
}

// A repeated count is ignored, and the lights only ever go on during a visit: if three pairs are
// lit and a later count stands for two, three stay lit.
void UIRaceScreen::OnRaceCountDown(int32_t n) {
    if (n == m_lastCountdownReceived) return;
    m_lastCountdownReceived = n;
    m_litPairs = std::max(m_litPairs, LitLightPairs(n));
}

// Gathers the facts, lets RouteFinishedRace decide and then carries the decision out. A missing
// race is one of the facts and not an error here. On the disconnect route it returns before GoTo,
// leaving the next screen to whoever handles that event.
void UIRaceScreen::OnRaceFinished() {
    ClientRace* race = Race();
    RaceFinishedFacts facts;
    facts.hasMatchSession = m_services.matchMaking && m_services.matchMaking->GetSessionInfo() != nullptr;
    facts.inPracticeRace = Ask(m_services.inPracticeRace);
    facts.localHostRunning = Ask(m_services.localHostRunning);
    facts.raceExists = race != nullptr;
    facts.isFeatureRace = race && race->RaceType == RaceType::FeatureRace;
    RouteOnRace(QuarnAudioEventCode::StopAmbient);
    const RaceFinishedRoute route = RouteFinishedRace(facts);
    if (route.routeDisconnected) {
        LogError("RaceFinished received while game is in unexpected state");
        Route(MultiplayerEventCode::DisconnectedFromMatch);
        return;
    }
    if (route.closePopupsAndPlayMusic) {
        if (m_services.closeAllPopups) m_services.closeAllPopups();
        RouteOnRace(QuarnAudioEventCode::PlayMusic, RaceEndedMusic());
    }
    GoTo(route.next);
}

// ---------------------------------------------------------------- race finished

namespace {
// The winner's music: {clip, volume, pitch, on the alternative source, matching the cross-fade}.
pitlune::EventParameter RaceWonMusic() {
    return std::vector<std::any>{std::string("Race_Won"), 1.0f, 1.0f, true, false};
}
}  // namespace

// The lambdas look the hooks up in m_services at each call, so a hook filled in after the screen
// was made is still used.
UIRaceFinishedScreen::UIRaceFinishedScreen(RaceFlowServices& services)
    : RaceFlowScreen(services),
      m_continue(RaceFinishedContinueServices{
          [this](float volume) {
              if (m_services.setAmbientVolume) m_services.setAmbientVolume(volume);
          },
          [this] {
              if (m_services.stopAmbient) m_services.stopAmbient();
          },
          [this](ScreenNames screen) { GoTo(screen); }}) {}

const std::vector<UITeamScrollerItem>& UIRaceFinishedScreen::TeamRows() const {
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const std::vector<UITeamScrollerItem> none;
    return m_teams ? m_teams->Rows() : none;
}

void UIRaceFinishedScreen::TransitionIn() {
    // Rebuilt on every opening, from the race of the moment.
    m_teams.emplace(RaceTeamScrollerServices(m_services.race, m_services.teamRowLooks));
    m_teams->Build();
    m_continue.Begin();
    // Stamped on opening so that the first Update steps the continue logic by the time since then
    // and not by the time since the last visit.
    m_lastFrameAt = GameNow();
    // Has transitioned in: only a win plays music here.
    const ClientRace* race = Race();
    if (race && race->GetServerRaceResult() == RaceResult::PlayerWon && m_services.playMusic) m_services.playMusic(RaceWonMusic());
}

void UIRaceFinishedScreen::TransitionOut() { m_teams.reset(); }

void UIRaceFinishedScreen::Update() {
    const double now = GameNow();
    const float step = static_cast<float>(std::max(0.0, now - m_lastFrameAt));
    m_lastFrameAt = now;
    m_continue.Step(step);
}

// ---------------------------------------------------------------- the transition to the results

void UIRaceFinishedTransitionScreen::TransitionIn() {
    m_visit = std::make_shared<int>(0);
    m_payload.reset();
    if (m_services.showroomCameras) m_services.showroomCameras();
    // The wait starts at the end of this frame (the next update).
    m_step = Step::EndOfFrame;
}

void UIRaceFinishedTransitionScreen::TransitionOut() {
    // Stops the screen's task: a palette load that reports later reaches no one.
    m_visit = std::make_shared<int>(0);
    m_step = Step::Idle;
}

// Walks through EndOfFrame, Delay, Loading and Done. The first update stamps the time and goes
// straight on to the delay test: stamped at 20 with a delay of 1.5, the load starts at 21.5.
// Moving to Loading before the call keeps later updates from starting a second load, and
// OnPaletteLoaded accepts an answer only in that step.
void UIRaceFinishedTransitionScreen::Update() {
    if (m_step == Step::EndOfFrame) {
        m_step = Step::Delay;
        m_delayFrom = GameNow();
    }
    if (m_step != Step::Delay || GameNow() - m_delayFrom < static_cast<double>(m_delayBeforeShowingResults)) return;
    m_step = Step::Loading;
    if (!m_services.loadCratesPalette) {
        OnPaletteLoaded();
        return;
    }
    std::weak_ptr<int> visit = m_visit;
    m_services.loadCratesPalette([this, visit] {
        if (visit.lock()) OnPaletteLoaded();
    });
}

// Chooses the results screen by the race's type. The payload is captured before GoTo so that it is
// ready when the next screen comes in; a feature race takes its own winnings instead. A second
// report is stopped by the step test.
void UIRaceFinishedTransitionScreen::OnPaletteLoaded() {
    if (m_step != Step::Loading) return;
    m_step = Step::Done;
    const ClientRace* race = Race();
    auto capture = [this] {
        m_payload = m_services.captureWinningsPayload ? m_services.captureWinningsPayload() : RaceWinningsScreenPayload{};
    };
    if (!race) {
        LogError("Game.Race is null, can't figure out Race Type. Opening default Race Winnings Screen.");
        capture();
        GoTo(ScreenNames::RaceWinningsScreen);
        return;
    }
    if (race->RaceType != RaceType::FeatureRace) {
        capture();
        GoTo(ScreenNames::RaceWinningsScreen);
        return;
    }
    if (m_services.createFeatureRaceWinnings && m_services.createFeatureRaceWinnings()) {
        GoTo(ScreenNames::FeatureRaceWinningsScreen);
        return;
    }
    LogError("Couldn't create FeatureRaceWinningsScreen, returning to HomeScreen.");
    if (!m_services.matchMaking) {
        GoTo(ScreenNames::HomeScreen);
        return;
    }
    // The callback holds the address of the shared services and not this screen, so it still leads
    // home after the screen has been left. The services must outlive the end of the match.
    m_services.matchMaking->EndMatch([flow = &m_services] {
        if (flow->goToScreen) flow->goToScreen(ScreenNames::HomeScreen);
    });
}

// ---------------------------------------------------------------- winnings

UIRaceWinningsScreen::UIRaceWinningsScreen(RaceFlowServices& services) : RaceFlowScreen(services) {}

// The widgets are stored first and the two helpers are built from the stored ones, as the
// parameter has been moved from by then. New helpers also forget what the old ones had shown.
void UIRaceWinningsScreen::SetWidgets(Widgets widgets) {
    m_widgets = std::move(widgets);
    m_loadoutChallenge = UIRaceWinningsLoadoutChallenge(m_widgets.playerLoadoutChallenge, m_widgets.rivalLoadoutChallenge);
    m_pitPassMarks = UIRaceWinningsPitPassMarks(m_widgets.pitPass);
}

// Needs a payload: the Show methods and KeepOutcome read m_data without testing it, and rely on
// TransitionIn and SetWinnings having done so.
void UIRaceWinningsScreen::ShowClubs() {
    // Each side's club panel with its name and badge; the player's bonus-flags widget takes the
    // badge too, or hides without a club; the rival's only takes the badge.
    const auto show = [](ClubPanel& panel, const RaceWinningsScreenPayload::PlayerData& side,
                         const std::function<void(const QZClubBadge&)>& badge, UIClubBonusFlagsWidget<QZClubBadge>& bonus) {
        panel.shown = side.HasClub;
        panel.name = side.HasClub ? side.Club.Name : std::string();
        if (!side.HasClub) return false;
        if (badge) badge(side.Club.ClubBadge);
        bonus.SetClubBadge(side.Club.ClubBadge);
        return true;
    };
    if (!show(m_playerClub, m_data->LocalPlayerData, m_widgets.playerClubBadge, m_playerBonusFlags)) m_playerBonusFlags.SetActive(false);
    show(m_rivalClub, m_data->RivalPlayerData, m_widgets.rivalClubBadge, m_rivalBonusFlags);
}

void UIRaceWinningsScreen::ShowHeaderMedalsAndScores() {
    // A race weekend's results carry its header; every other race its track info.
    m_raceWeekendHeaderShown = m_data->LastMatchType == LastMatchType::RaceWeekend;
    m_trackInfoShown = !m_raceWeekendHeaderShown;
    if (m_raceWeekendHeaderShown && m_widgets.setUpRaceWeekendInfo) m_widgets.setUpRaceWeekendInfo();
    if (m_trackInfoShown && m_widgets.updateTrackInfo) m_widgets.updateTrackInfo();
    m_playerMedals = m_services.matchmakingMedals ? m_services.matchmakingMedals(false) : std::vector<MatchmakingMedal>{};
    // A local easy race has no real rival: its side shows the player's own recent medals.
    const bool medalsOfRival = !Ask(m_services.localEasyRace);
    m_rivalMedals = m_services.matchmakingMedals ? m_services.matchmakingMedals(medalsOfRival) : std::vector<MatchmakingMedal>{};
    m_playerTeamScore.Refresh(m_data->LocalPlayerData.PowerLevel);
    m_rivalTeamScore.Refresh(m_data->RivalPlayerData.PowerLevel);
}

// The facts are handed over whole, even without a pit pass or a series; what is shown for them is
// decided by m_pitPassMarks.
void UIRaceWinningsScreen::ShowPitPass() {
    WinningsPitPassFacts facts;
    facts.hasPitPass = m_data->HasPitPass;
    facts.playerHasPremium = m_data->LocalPlayerData.HasPremiumPitPass;
    facts.rivalHasPremium = m_data->RivalPlayerData.HasPremiumPitPass;
    facts.hasRival = m_data->HasRival;
    facts.theme = m_data->PitPass.Theme;
    facts.clubReputationPercentageIncrease = m_data->PitPass.ClubReputationPercentageIncrease;
    facts.showPurchaseReminder = m_data->PitPass.ShowPurchaseReminder;
    facts.passIndex = m_data->PitPass.Index;
    facts.hasBestLap = m_data->LocalPlayerData.HasBestLap;
    facts.hasSeries = m_data->HasSeries;
    facts.isHighestSeries = m_data->Series.IsHighestSeries;
    facts.bestLapParameter = m_data->BestLapLocalisationParams;
    m_pitPassMarks.Show(facts);
}

void UIRaceWinningsScreen::ShowClubBonusAndFlags() {
    const auto& player = m_data->LocalPlayerData;
    const auto& rival = m_data->RivalPlayerData;
    // Without a session total the player's flags have no upper bound here, but a sum below zero
    // still counts as 0: -3 becomes 0. The rival's total goes into the plan unclamped.
    const int32_t playerTotal =
        m_widgets.sessionTotalFlags ? player.GetClampedTotalFlags(m_widgets.sessionTotalFlags()) : std::max(0, player.GetUnclampedTotalFlags());
    m_clubPlan = PlanClubBonus(*m_data, playerTotal, rival.GetUnclampedTotalFlags());
    m_animator.SetBool("Club", m_clubPlan.club);
    // Set to true first and changed only for a bonus on the player's side, so a bonus of the
    // rival's leaves it true.
    m_animator.SmartSetBool("NoBonus", true);
    if (m_clubPlan.bonusSide == ClubBonusPlan::Side::Player) {
        m_playerBonusFlags.SetFlagDelta(m_clubPlan.bonus);
        m_animator.SmartSetBool("NoBonus", m_clubPlan.noBonus);
    } else if (m_clubPlan.bonusSide == ClubBonusPlan::Side::Rival) {
        m_rivalBonusFlags.SetFlagDelta(m_clubPlan.bonus);
    }
    // The counters stop short of the bonus until UpdateFlagsWithClubFlagsDelta adds it.
    m_playerFlags = {player.FlagsBefore, m_clubPlan.playerEnd};
    m_rivalFlags = {rival.FlagsBefore, m_clubPlan.rivalEnd};
}

// A counter at {100, 110} with a target of 115 becomes {110, 115}, so it runs on from its end
// without jumping back. When the plan names neither side, nothing changes.
void UIRaceWinningsScreen::UpdateFlagsWithClubFlagsDelta() {
    // Counts on from the value shown now.
    if (m_clubPlan.countOnSide == ClubBonusPlan::Side::Player) m_playerFlags = {m_playerFlags.to, m_clubPlan.countOnTo};
    else if (m_clubPlan.countOnSide == ClubBonusPlan::Side::Rival) m_rivalFlags = {m_rivalFlags.to, m_clubPlan.countOnTo};
}

// There are three ways in: without a race result only Continue is made usable, on the way back
// from the debrief the earlier results stay, and otherwise the visit starts afresh and fetches its
// winnings by the kind of match.
void UIRaceWinningsScreen::TransitionIn() {
    if (!m_data || !m_data->HasRaceResult) {
        // Nothing of the race to show: the waiting flag and Continue are still made usable, so
        // the screen can be left.
        m_waitingForTrackUnload = false;
        m_continueInteractable = true;
        return;
    }
    m_extraControlsShown = m_data->ShowExtraControls;
    // The winnings were already asked for before the debrief opened, so they are not requested
    // again. The visit token is kept as well, so an answer still on its way is accepted.
    if (m_transitioningInAndOutOfDebriefScreen) {
        m_animator.SetBool("SkipAnim", true);
        return;
    }
    m_subscriptions.clear();
    if (pitlune::EventRouter* router = m_services.gameRouter ? m_services.gameRouter() : nullptr) {
        m_subscriptions.emplace_back(*router, pitlune::EventRouter::Handler0([this] {
                                         if (m_raceWeekendHeaderShown && m_widgets.setUpRaceWeekendInfo) m_widgets.setUpRaceWeekendInfo();
                                     }),
                                     std::vector<pitlune::EventValue>{QZEventCode::RaceWeekendStateChanged});
    }
    m_waitingForTrackUnload = false;
    m_continueInteractable = true;
    // Replaced only for a fresh visit; winnings still pending for an earlier race find their token
    // gone.
    m_visit = std::make_shared<int>(0);
    ShowClubs();
    ShowHeaderMedalsAndScores();
    ShowPitPass();
    m_debugWinningsAt.reset();
    if (const auto& debug = m_data->DebugRaceWinnings) {
        // A debug payload's made-up winnings, at once or behind the loading popup for their delay.
        if (debug->Delay <= 0.0f) {
            SetWinnings(DebugWinnings(*debug));
        } else {
            m_loadingPopupOpen = true;
            if (m_services.openPopup) m_services.openPopup(PopupNames::LoadingPopup);
            m_debugWinningsAt = GameNow() + static_cast<double>(debug->Delay);
        }
        return;
    }
    QZSimulation::MatchMakingManager::RaceWinnings none;
    switch (m_data->LastMatchType) {
        case LastMatchType::FTUE:
            // The first-run race's winnings are made here: its crate and its coins.
            none.CurrencyChange = 2000;
            if (m_widgets.firstRunCrate) {
                if (std::optional<std::string> crate = m_widgets.firstRunCrate()) none.CratePrizes.push_back(std::move(*crate));
            }
            SetWinnings(none);
            break;
        case LastMatchType::LocalMatch:
            SetWinnings(none);
            break;
        case LastMatchType::EasyRace:
            EndEasyRace();
            break;
        case LastMatchType::OnlineDuel:
        case LastMatchType::RaceWeekend: {
            // The popup opens before the request goes out. SetWinnings closes it, possibly within
            // the call, and the other order would then open it with nothing left to close it.
            m_loadingPopupOpen = true;
            if (m_services.openPopup) m_services.openPopup(PopupNames::LoadingPopup);
            ++m_winningsRequests;
            if (!m_services.matchMaking) {
                OnWinningsFailed(0, "no matchmaking");
                break;
            }
            std::weak_ptr<int> visit = m_visit;
            m_services.matchMaking->WaitForWinnings(
                [this, visit](const QZSimulation::MatchMakingManager::RaceWinnings& winnings) {
                    if (visit.lock()) SetWinnings(winnings);
                },
                [this, visit](int64_t status, const std::string& message) {
                    if (visit.lock()) OnWinningsFailed(status, message);
                });
            break;
        }
    }
}

// Only the delayed debug winnings wait here. The popup is closed and its flag lowered before
// SetWinnings, which would otherwise close it a second time.
void UIRaceWinningsScreen::Update() {
    if (!m_debugWinningsAt || GameNow() < *m_debugWinningsAt) return;
    m_debugWinningsAt.reset();
    if (m_loadingPopupOpen && m_services.closePopup) m_services.closePopup(PopupNames::LoadingPopup);
    m_loadingPopupOpen = false;
    if (m_data && m_data->DebugRaceWinnings) SetWinnings(DebugWinnings(*m_data->DebugRaceWinnings));
}

// Reports the finished easy race and shows its winnings once the answer comes. Both outcomes end
// in SetWinnings, so the loading popup opened here is closed even when the report fails.
void UIRaceWinningsScreen::EndEasyRace() {
    const ClientRace* race = Race();
    if (!race) {
        LogError("Game.Race is null");
        NextScreen();
        return;
    }
    EasyRaceEnd end;
    end.won = race->LocalRaceResult == RaceResult::PlayerWon;
    if (const auto team = race->PlayerTeam()) end.racePoints = team->Score();
    for (int32_t driver = 0; driver < ClientRace::DriversPerTeam; ++driver) {
        // A driver without a car or a boost still gets an entry in both lists, so that an index in
        // either remains the driver's number.
        const ClientCar* car = race->Cars.GetLocalPlayerCar(driver);
        const bool boost = car && car->Boost;
        end.boostsEquipped.push_back(boost ? car->Boost->Guid : std::string());
        end.boostsUsed.push_back(boost ? car->Boost->Used() : 0);
    }
    // A negative index means that no car has a best lap; the car is then not looked up and
    // hasBestLap stays false.
    const int32_t bestLapCar = race->Cars.GetCarIndexWithBestRaceLap();
    const ClientCar* bestLap = bestLapCar >= 0 ? race->Cars.TryGetCar(bestLapCar) : nullptr;
    end.hasBestLap = bestLap && bestLap->IsLocalPlayer();
    m_loadingPopupOpen = true;
    if (m_services.openPopup) m_services.openPopup(PopupNames::LoadingPopup);
    // Shared by the missing hook below and by the failure callback, which holds its own copy and
    // tests the visit before calling it.
    const auto failed = [this] {
        LogError("Error from end easy race, see previous log message");
        SetWinnings(QZSimulation::MatchMakingManager::RaceWinnings{});
    };
    if (!m_widgets.endEasyRace) {
        failed();
        return;
    }
    std::weak_ptr<int> visit = m_visit;
    m_widgets.endEasyRace(
        end,
        [this, visit, won = end.won](std::vector<std::string> newCrates) {
            if (!visit.lock()) return;
            QZSimulation::MatchMakingManager::RaceWinnings winnings;
            winnings.CratePrizes = std::move(newCrates);
            winnings.CurrencyChange = won ? k_easyRaceWinCoins : k_easyRaceLossCoins;
            SetWinnings(winnings);
        },
        [visit, failed] {
            if (visit.lock()) failed();
        });
}

// Goes on with empty winnings instead of stopping, so the race's result, flags and reveal are
// still shown and the popup closes.
void UIRaceWinningsScreen::OnWinningsFailed(int64_t status, const std::string& message) {
    LogError("The race round-up failed (" + std::to_string(status) + " " + message + "): no winnings to show");
    SetWinnings(QZSimulation::MatchMakingManager::RaceWinnings{});
}

// Winnings from the server, an easy race, the first-run race or a debug payload all arrive here.
// Without a payload or a race result it goes on to the next screen. Otherwise it keeps them, fills
// the widgets, closes the popup and starts the reveal last, when all it shows is in place.
void UIRaceWinningsScreen::SetWinnings(const QZSimulation::MatchMakingManager::RaceWinnings& winnings) {
    Log("UIRaceWinningScreen:setWinnings called.");
    if (!m_data) {
        LogError("RaceWinningsScreenPayload is NULL when calling SetWinnings!");
        NextScreen();
        return;
    }
    if (!m_data->HasRaceResult) {
        LogError("Game.Race is NULL in Race Winning Screen! Continuing to next screen...");
        NextScreen();
        return;
    }
    const RaceWinningsScreenPayload& data = *m_data;
    const bool isFtue = data.LastMatchType == LastMatchType::FTUE;
    const bool won = data.RaceResult == RaceResult::PlayerWon;
    Log(std::string("[Race Winnings][FTUE=") + (isFtue ? "True" : "False") + "] Race Result: " + RaceResultName(data.RaceResult));
    m_winnings = winnings;
    m_rivalSideShown = data.HasRival;
    m_crateShown = !winnings.CratePrizes.empty();
    // Only a crate that came with a win counts. OnTrackUnloaded passes this on when the next
    // screen is chosen.
    m_awardedCrate = won && m_crateShown;
    if (won) ShowCrate(winnings);
    // A debug payload's result is made up, so it must not reach the session log, the stored last
    // result or the rival's flag count.
    if (!data.IsDebug) KeepOutcome(m_crateShown);
    ShowClubBonusAndFlags();
    const int32_t reputation = ShowFigures();
    m_loadoutChallenge.Show(winnings.Rewards, winnings.PlayerEarnedLoadoutChallengeReward, winnings.RivalEarnedLoadoutChallengeReward);
    m_pot = 2 * m_data->Wager;
    if (m_widgets.userUpdateEvent) m_widgets.userUpdateEvent();
    Log("Race Ended Spinner should close now");
    if (m_loadingPopupOpen && m_services.closePopup) m_services.closePopup(PopupNames::LoadingPopup);
    m_loadingPopupOpen = false;
    Log(std::string("Setting animators: isFTUE: ") + (isFtue ? "True" : "False") + ", result: " + RaceResultName(data.RaceResult));
    // The reveal's result: the first-run race has its own, race weekends theirs, every other
    // match the player's or the rival's win; "Started" begins the reveal.
    m_animator.SetBool("FTUEWon", isFtue);
    const bool playerClubWin = won && data.LocalPlayerData.HasClub;
    // False only when there is at least 1 reputation to show, the player won with a club and an
    // exhibition is running; if one of these is missing, the reveal goes without it.
    m_animator.SmartSetBool("NoRep", !(reputation >= 1 && playerClubWin && data.IsExhibitionRunning));
    if (data.LastMatchType == LastMatchType::RaceWeekend) {
        m_animator.SetBool("GPPlayerWon", won);
        m_animator.SetBool("GPRivalWon", !won);
    } else {
        // won is true for PlayerWon alone, so a draw sets the rival's bool, here and in the race
        // weekend's pair above.
        m_animator.SetBool("PlayerWon", !isFtue && won);
        m_animator.SetBool("RivalWon", !isFtue && !won);
    }
    m_animator.SetBool("Started", true);
}

void UIRaceWinningsScreen::ShowCrate(const QZSimulation::MatchMakingManager::RaceWinnings& winnings) {
    const RaceWinningsScreenPayload& data = *m_data;
    m_crateLabel.clear();
    if (!winnings.CratePrizes.empty()) {
        // Extra crates are logged but not shown: the label is made from the first one.
        if (winnings.CratePrizes.size() > 1) {
            LogError("Received " + std::to_string(winnings.CratePrizes.size()) + " crates after the last match, but ui can only display 1");
        }
        const std::string& crate = winnings.CratePrizes.front();
        // The index counts from 0 and the label from 1, so index 4 reads as 5.
        if (data.HasSeries) m_crateLabel = base::Format(Localise("CARDSTATSPOPUP_SERIES_UNLOCK"), data.Series.Index + 1) + "\n";
        m_crateLabel += base::Format(Localise("CRATE_TYPE_LABEL"), m_widgets.crateName ? m_widgets.crateName(crate) : crate);
    } else if (data.LastMatchType != LastMatchType::RaceWeekend) {
        // A win without a crate: a missing reward while a slot was free, else the slots were full.
        const int32_t filled = m_widgets.filledCrateSlots ? m_widgets.filledCrateSlots() : 0;
        if (filled < k_crateSlots) {
            if (m_widgets.raceRewardError) m_widgets.raceRewardError(data.RaceResult, 0);
        } else {
            Log("No crate was awarded because crate slots were full.");
        }
    }
    if (winnings.CurrencyChange < 1 && m_widgets.currencyRewardError) m_widgets.currencyRewardError(winnings.CurrencyChange);
}

// Writes the outcome down: a session log line, the last result and the rival's new flag count.
// Each part is left out when its manager or hook is missing, and a manager without a session logs
// zeros for the ids.
void UIRaceWinningsScreen::KeepOutcome(bool gotCrate) {
    const RaceWinningsScreenPayload& data = *m_data;
    if (QZSimulation::MatchMakingManager* manager = m_services.matchMaking) {
        const Quarn::Core::UDP::SessionInfo* session = manager->GetSessionInfo();
        const uint16_t playerId = session ? session->playerId : 0;
        const uint8_t sessionId = session ? session->sessionID : 0;
        const int64_t coins = m_widgets.softCurrency ? m_widgets.softCurrency() : 0;
        const int32_t crates = m_widgets.filledCrateSlots ? m_widgets.filledCrateSlots() : 0;
        manager->LogSessionEvent(base::Format("End session {0} in {1} {2}, Won crate: {3}, Soft Currency: {4} Num Crates: {5}", playerId,
                                              sessionId, RaceResultName(data.RaceResult), gotCrate ? "True" : "False", coins, crates));
    }
    if (m_widgets.setLastRaceResult) m_widgets.setLastRaceResult(data.RaceResult == RaceResult::PlayerWon);
    if (data.HasSeries && m_widgets.setRivalFlagCount) {
        // Summed in 64 bits, where two 32-bit values cannot overflow, then held between 0 and the
        // maximum: 5 with a change of -8 gives 0, and 98 + 5 with a maximum of 100 gives 100. A
        // negative maximum is raised to 0, because std::clamp is undefined when its lower bound
        // exceeds the upper.
        const int64_t flags = static_cast<int64_t>(data.RivalPlayerData.FlagsBefore) + data.RivalPlayerData.FlagsDelta;
        const int64_t most = m_widgets.maxFlags ? m_widgets.maxFlags() : std::numeric_limits<int32_t>::max();
        m_widgets.setRivalFlagCount(static_cast<int32_t>(std::clamp<int64_t>(flags, 0, std::max<int64_t>(0, most))));
    }
}

// Writes both sides' plain figures first and then lets the power-ups change the player's only.
// Returns the reputation as shown, after doubling, which SetWinnings uses to decide about the
// reputation part of the reveal.
int32_t UIRaceWinningsScreen::ShowFigures() {
    const RaceWinningsScreenPayload& data = *m_data;
    const auto& player = data.LocalPlayerData;
    const auto& rival = data.RivalPlayerData;
    const bool raceWeekend = data.LastMatchType == LastMatchType::RaceWeekend;
    const auto active = [this](WinningsPowerUp kind) { return m_widgets.powerUpActive && m_widgets.powerUpActive(kind); };
    // Without the hook a buff is a plain doubling. The product is formed in 64 bits before it is
    // brought back to an int.
    const auto buff = [this](WinningsPowerUp kind, int64_t value) {
        return ConvertUtils::LongToInt(m_widgets.buffByPowerUp ? m_widgets.buffByPowerUp(kind, value) : 2 * value);
    };
    // Race weekends double coins only with their feature flag, and never reputation.
    const bool coinsAllowed = !raceWeekend || Ask(m_widgets.raceWeekendCoinsDoubled);
    m_powerUps = {};
    // A power-up counts only when there is a gain to double: with a flag change of -5 the flags
    // are not marked as doubled even while the power-up is active.
    m_powerUps.doubleReputation = !raceWeekend && active(WinningsPowerUp::Reputation) && player.ReputationDelta > 0;
    m_powerUps.doubleFlags = active(WinningsPowerUp::Flags) && player.FlagsDelta > 0;
    m_powerUps.doubleCoins = active(WinningsPowerUp::Coins) && player.GoldDelta > 0 && coinsAllowed;

    const std::string pointsLabel = Localise("GP_RACE_POINTS_SHORT");
    const auto side = [&pointsLabel](const RaceWinningsScreenPayload::PlayerData& of) {
        SideFigures figures;
        figures.points = std::to_string(of.RaceScore) + " " + pointsLabel;
        figures.flagDelta = FormatFlagDelta(of.FlagsDelta);
        figures.flagDeltaColour = FlagDeltaColour(of.FlagsDelta);
        figures.reputation = std::to_string(of.ReputationDelta);
        figures.coins = of.GoldDelta;
        return figures;
    };
    m_playerFigures = side(player);
    m_rivalFigures = side(rival);
    // The flags arrive doubled: the undoubled figure is half of them.
    m_powerUps.undoubledFlags = "+" + std::to_string(player.FlagsDelta / 2);
    m_powerUps.undoubledReputation = data.HasSeries ? "+" + std::to_string(data.Series.WinRep) : std::string();
    int32_t reputation = player.ReputationDelta;
    if (m_powerUps.doubleReputation) {
        // The pit pass's club bonus is not doubled: only the rest of the reputation is.
        const int32_t bonus = player.HasPremiumPitPass && m_widgets.clubReputationBonus
                                  ? m_widgets.clubReputationBonus(data.Series.WinRep, data.PitPass.ClubReputationPercentageIncrease)
                                  : 0;
        // With 120 reputation of which 20 are the bonus, plain doubling gives 20 + 2 * 100 = 220
        // and not 240.
        reputation = ConvertUtils::LongToInt(static_cast<int64_t>(bonus) + buff(WinningsPowerUp::Reputation, static_cast<int64_t>(reputation) - bonus));
        m_playerFigures.reputation = std::to_string(reputation);
    }
    // Coins arrive undoubled, unlike the flags, so the raw figure is kept as text and the doubled
    // one is worked out here: 500 leaves "500" beside 1000.
    if (m_powerUps.doubleCoins) {
        m_powerUps.undoubledCoins = std::to_string(player.GoldDelta);
        m_playerFigures.coins = buff(WinningsPowerUp::Coins, player.GoldDelta);
    }
    return reputation;
}

// Falls back to the key both without a hook and for an empty text, so a missing translation shows
// up as its key and not as a blank label.
std::string UIRaceWinningsScreen::Localise(std::string_view key) const {
    std::string text = m_services.localise ? m_services.localise(key) : std::string();
    return text.empty() ? std::string(key) : text;
}

// Only records which end state the reveal should jump to. Without a payload the result counts as a
// draw.
void UIRaceWinningsScreen::Skip() {
    // The result comes from the captured payload: the race may be gone by now.
    const RaceResult result = m_data ? m_data->RaceResult : RaceResult::Draw;
    Log(std::string("Skipping to end of result anim: ") + RaceResultName(result));
    m_skippedTo = result == RaceResult::PlayerWon ? "Player Won Finished"
                  : result == RaceResult::RivalWon ? "Rival Won Finished"
                                                   : "Draw Finished";
}

void UIRaceWinningsScreen::OpenPitPassPurchasePopup() {
    if (!m_widgets.pitPassPurchaseOffered || !m_widgets.pitPassPurchaseOffered()) return;
    if (m_widgets.openPitPassPurchasePopup) m_widgets.openPitPassPurchasePopup(k_pitPassPurchaseSource);
}

// The flag has to be up before GoTo. TransitionOut reads it to keep the reveal's bools, and
// TransitionIn reads it on the way back to skip the reveal and the request for winnings.
void UIRaceWinningsScreen::OpenDebriefScreen() {
    m_transitioningInAndOutOfDebriefScreen = true;
    m_animator.SetBool("SkipAnim", true);
    m_animator.SetBool("Started", false);
    const RaceWinningsScreenPayload previous = m_data ? *m_data : RaceWinningsScreenPayload{};
    if (m_data && m_data->IsDebug) {
        m_debrief = DebriefScreenPayload::CreateWithRandomData(previous);
    } else {
        DebriefScreenPayload debrief;
        debrief.PreviousScreenPayload = previous;
        if (const ClientRace* race = Race()) {
            // The cars' figures are copied into the payload, so the debrief's lap and pit tables
            // do not need the race any more.
            for (const auto& car : race->Cars.AllCars()) {
                if (car->IsSafetyCar()) continue;
                debrief.AllCarData.push_back({car->DriverName3Letter(), car->IsLocalPlayer(), car->IsRival(),
                                              static_cast<int32_t>(car->Team()), car->BestPitStopTime, car->BestLapTime()});
            }
            const auto& teams = race->TeamsData();
            const auto loadout = [&teams](Team team) {
                const auto entry = teams ? teams->TryGetTeam(team) : nullptr;
                return entry ? entry->LoadoutData : TeamLoadoutData{};
            };
            debrief.LocalPlayerLoadout = loadout(Team::Player);
            debrief.RivalPlayerLoadout = loadout(Team::Rival);
        } else {
            // No race to read: the tabs show sample data.
            debrief.UseRandomData = true;
        }
        m_debrief = std::move(debrief);
    }
    GoTo(ScreenNames::DebriefScreen);
}

void UIRaceWinningsScreen::NextScreen() {
    if (m_data && m_data->IsDebug) GoTo(ScreenNames::HomeScreen);
    // A second request while the match is ending does nothing. The flag stays up until a later
    // TransitionIn lowers it, and it is raised before EndMatch in case that call answers at once.
    if (m_waitingForTrackUnload) return;
    m_continueInteractable = false;
    m_waitingForTrackUnload = true;
    if (!m_services.matchMaking) {
        OnTrackUnloaded();
        return;
    }
    std::weak_ptr<int> visit = m_visit;
    m_services.matchMaking->EndMatch([this, visit] {
        if (visit.lock()) OnTrackUnloaded();
    });
}

// Lowering the debrief flag lets the coming TransitionOut reset the reveal and the next race's
// TransitionIn start afresh, even if the debrief was opened in between.
void UIRaceWinningsScreen::OnTrackUnloaded() {
    m_transitioningInAndOutOfDebriefScreen = false;
    const LastMatchType type = m_data ? m_data->LastMatchType : LastMatchType::OnlineDuel;
    // The hook supplies what lies outside this screen; the match type and the crate are then
    // overwritten with the screen's own values.
    TrackUnloadedFacts facts = m_services.trackUnloadedFacts ? m_services.trackUnloadedFacts(type) : TrackUnloadedFacts{};
    facts.matchType = type;
    facts.awardedCrate = m_awardedCrate;
    m_chosen = ChooseScreenAfterUnload(facts);
    GoTo(m_chosen->screen);
}

void UIRaceWinningsScreen::TransitionOut() {
    // The chat of the race (open over the results) goes with them; delayed debug winnings too.
    m_subscriptions.clear();
    SetOverlay(OverlayNames::ChatOverlay, false);
    m_debugWinningsAt.reset();
    m_awardedCrate = false;
    if (!m_transitioningInAndOutOfDebriefScreen) {
        // The reveal's bools back to their start, for the next race's reveal.
        for (const std::string_view name : {"Started", "SkipAnim", "FTUEWon", "PlayerWon", "Club", "RivalWon", "GPPlayerWon", "GPRivalWon"}) {
            // NoBonus and NoRep are not in this list, as each reveal sets both anew.
            m_animator.SetBool(name, false);
        }
    }
}

// ---------------------------------------------------------------- debrief

UIDebriefScreen::UIDebriefScreen(RaceFlowServices& services, UIRaceWinningsScreen& winnings)
    : RaceFlowScreen(services),
      m_winnings(winnings),
      // The flow's source when it has one at the draw, else a generator of the screen's own.
      m_random([this, own = DebriefRandom()]() mutable { return m_services.random01 ? m_services.random01() : own.Value(); }) {}

// Defined in this file, where the two panel classes are complete types, as deleting an owned panel
// requires.
UIDebriefScreen::~UIDebriefScreen() = default;

void UIDebriefScreen::SetDriversPanel(DebriefDriversPanelServices services) {
    m_driversPanel = std::make_unique<DebriefDriversPanel>(std::move(services));
}

void UIDebriefScreen::SetCarsPanel(DebriefCarsPanelServices services) {
    m_carsPanel = std::make_unique<DebriefCarsPanel>(std::move(services));
}

// Opens on the Strategy tab whichever one was last shown. The showroom is switched on only with a
// race, whose absence also keeps the background in SwitchPanel.
void UIDebriefScreen::TransitionIn() {
    SwitchPanel(Panel::Strategy);
    if (m_services.logRaceDebrief) m_services.logRaceDebrief();
    if (Race() && m_services.enableRaceResultsShowroom) m_services.enableRaceResultsShowroom();
}

// The tab's contents are refreshed before it becomes the current one, so an unknown value throws
// with the old tab still current. A tab whose panel was not set is still switched to, with nothing
// to refresh.
void UIDebriefScreen::SwitchPanel(Panel panel) {
    switch (panel) {
        case Panel::Strategy: RefreshStrategy(); break;
        case Panel::Drivers:
            if (m_driversPanel) m_driversPanel->Refresh(m_winnings.DebriefPayload());
            break;
        case Panel::Cars:
            if (m_carsPanel) m_carsPanel->Refresh(m_winnings.DebriefPayload());
            break;
        default: throw base::ArgumentOutOfRangeException("panel");
    }
    m_panel = panel;
    m_backgroundShown = !((panel == Panel::Drivers || panel == Panel::Cars) && Race() != nullptr);
}

// Fills the tables from sample data when the payload asks for it, and otherwise from the payload's
// cars, with the race itself supplying the pit wall. With no payload the car list is empty, so the
// pit wall gets no rows.
void UIDebriefScreen::RefreshStrategy() {
    const auto& payload = m_winnings.DebriefPayload();
    m_pitWall.clear();
    if (payload && payload->UseRandomData) {
        m_pitWall = DebriefSamplePitWall(m_random);
        m_bestLaps = DebriefSampleLapTable(k_tableRows, m_random);
        m_bestPits = DebriefSamplePitTable(k_tableRows, m_random);
        return;
    }
    // Static and const so that the reference below can bind to it or to the payload's own list;
    // neither case copies the cars.
    static const std::vector<DebriefScreenPayload::CarData> noCars;
    const auto& cars = payload ? payload->AllCarData : noCars;
    m_bestLaps = DebriefRaceTable(cars, false, k_tableRows);
    m_bestPits = DebriefRaceTable(cars, true, k_tableRows);
    // The pit wall: row i shows the car at race rank i + 1, its stints within the race's laps;
    // without a race behind the screen every row is a sample row.
    const auto* race = Race();
    for (std::size_t i = 0; i < cars.size(); ++i) {
        if (!race) {
            m_pitWall.push_back(DebriefSamplePitWallRow(static_cast<int32_t>(i), m_random));
            continue;
        }
        DebriefPitWallRow row;
        row.rank = std::to_string(i + 1);
        // The one car at the rank; a rank no car holds, or several share, shows the empty row.
        const QZSimulation::ClientCar* car = nullptr;
        int32_t holders = 0;
        for (const auto& each : race->Cars.AllCars()) {
            // Ranks count from 1 and rows from 0, so row 0 looks for rank 1. The safety car is
            // passed over whatever rank it reports.
            if (each->IsSafetyCar() || each->RaceRank() != static_cast<int32_t>(i) + 1) continue;
            car = each.get();
            ++holders;
        }
        if (holders != 1) car = nullptr;
        if (car) {
            // Tyre changes recorded at or past the last lap are left out: with 10 laps a record on
            // lap 9 counts and one on lap 10 does not. The first stint is the start, so three
            // stints make two stops.
            std::vector<TyreStint> stints;
            for (const auto& record : race->GetTyreRecords(car->CarIndex()))
                if (record.Lap < race->LapCount) stints.push_back({record.TyreType, record.Lap});
            row.empty = false;
            row.carIndex = car->CarIndex();
            row.name = car->DriverName3Letter();
            // A car with no stint on record shows no stops rather than a negative count.
            row.stops = std::to_string(std::max<int32_t>(static_cast<int32_t>(stints.size()) - 1, 0));
            row.chart = TyreUsageChart(stints, race->LapCount, car->RetiredLap);
            row.look = DebriefLookOfCar(car->IsLocalPlayer(), car->IsRival(), car->Team());
        }
        m_pitWall.push_back(std::move(row));
    }
}

// The winnings screen comes back with its debrief flag still up, so it shows the earlier results
// and skips its reveal.
void UIDebriefScreen::Back() { GoTo(ScreenNames::RaceWinningsScreen); }

}  // namespace pitlune
