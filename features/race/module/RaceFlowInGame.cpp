// The race flow's composition over the game, its screen and popup hosts, and their templates.

#include "features/race/module/RaceFlowInGame.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "app/game/GameCameras.h"
#include "app/game/PlayerProfile.h"
#include "backend/api/BackendAPI.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/crates/CrateManager.h"
#include "features/collection/ui/BoostPopups.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/ftue/module/FtueRowTypes.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race/module/RaceDriverHud.h"
#include "features/race/module/RaceDriverLabels.h"
#include "features/race/module/RaceFlowOverlays.h"
#include "features/race/module/RaceQualifyingParts.h"
#include "features/race/module/RaceResultsWidgets.h"
#include "features/race/module/TrackLoaderRow.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/home/showroom/Showroom.h"
#include "features/race_events/module/FeatureRaceWinningsScreen.h"
#include "features/race_events/module/SprintRaceEventScreen.h"
#include "features/race_events/module/SprintRewardsPopup.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "features/race_weekends/MedalManager.h"
#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"
#include "features/season/LeaderboardManager.h"
#include "features/season/SeriesList.h"
#include "features/season/module/LeagueScreens.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/ClientFolders.h"
#include "race/live/ClientRace.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/scene/CameraController.h"
#include "race/live/scene/RaceManager.h"
#include "race/ui/QualifyingWidgets.h"
#include "race/ui/RacePopups.h"
#include "race/ui/RaceScreenCompanions.h"
#include "race/ui/RaceResultPayloads.h"
#include "race/ui/hud/HudFrame.h"
#include "race/ui/hud/RaceChatOverlay.h"
#include "race/ui/hud/RaceControls.h"
#include "race/ui/hud/RaceHud.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "race/live/local/FakeServer.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/widgets/QuarnImage.h"
#include "sim/race/JsonDataProvider.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <optional>
#include <utility>

namespace pitlune {

namespace {

constexpr const char* k_logSection = "GameRaceFlow";

// The cast gives null both when the game has no race and when its race is of another type, so a
// null check covers the two cases. The race is looked up again at each use because it can end
// while the flow's screens and callbacks live on.
QZSimulation::ClientRace* CurrentRace() { return dynamic_cast<QZSimulation::ClientRace*>(Game::Race()); }
QZSimulation::MatchMakingManager* GameMatchMaking() { return dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking()); }
CardManager* GameCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }
SeriesList* GameSeries() { return dynamic_cast<SeriesList*>(Game::SeriesList()); }
// Null while there is no save manager. The readers below then fall back: the highest series counts
// as 0, and the team radio and the in-race chat count as switched on.
Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }
// The easy races' manager (none before the first sync brought the player's first-run progress).
EasyRacesManager* GameEasyRaces() {
    auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
    return row != nullptr ? row->Manager() : nullptr;
}
int32_t HighestSeriesReached() {
    const Save* save = CurrentSave();
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

// These names are the last part of the tyre actions, as in "Tyre/0/Soft" and "Pit/1/Wet". The
// button lists further down must spell them the same way. Users test count() before at(), since
// at() throws for a name that is not listed.
const std::map<std::string, ETyreType>& TyreNames() {
    static const std::map<std::string, ETyreType> names = {
        {"Soft", ETyreType::Soft}, {"Medium", ETyreType::Medium}, {"Hard", ETyreType::Hard}, {"Wet", ETyreType::Wet}};
    return names;
}

// Cuts an action at its slashes: "Style/0/Attack" gives "Style", "0" and "Attack". An empty action
// gives an empty list, and a slash at the very end adds no empty part.
std::vector<std::string> SplitAction(const std::string& action) {
    std::vector<std::string> parts;
    std::stringstream stream(action);
    for (std::string part; std::getline(stream, part, '/');) parts.push_back(part);
    return parts;
}

// A driver index of an action's part ("0" or "1"), none otherwise.
std::optional<int32_t> DriverOf(const std::string& part) {
    // Nothing but these two texts passes, so the result can index the arrays of two without a
    // range check. "2", "00" and an empty part give none.
    if (part == "0" || part == "1") return part[0] - '0';
    return std::nullopt;
}

// The emote panel's buttons by the code each sends to the race server.
constexpr std::array<QZClient::Emotes::EmoteCode, hud::UIRaceChatOverlay::k_emoteButtons> k_emotes = {
    QZClient::Emotes::EmoteCode::EmojiSmiley,     QZClient::Emotes::EmoteCode::EmojiLaugh,      QZClient::Emotes::EmoteCode::EmojiAngry,
    QZClient::Emotes::EmoteCode::EmojiCry,        QZClient::Emotes::EmoteCode::EmojiPoop,       QZClient::Emotes::EmoteCode::MessageGoodLuck,
    QZClient::Emotes::EmoteCode::MessageWellDone, QZClient::Emotes::EmoteCode::MessageThanks,   QZClient::Emotes::EmoteCode::MessageBadLuck,
    QZClient::Emotes::EmoteCode::MessageGreatRace, QZClient::Emotes::EmoteCode::MessageGoGoGo};

// Whether the race would send an emote now: not locked out, and the rules' limit of emotes in
// their span not reached (the race's filter would drop the emote and lock the panel).
bool EmotesAccepted(QZSimulation::ClientRace& race) {
    if (race.GetRaceMode() == RaceMode::Finished) return true;
    if (race.LockOutController().IsLocked()) return false;
    const QZSimulation::MessageFilter& filter = race.EmoteFilter();
    const float now = static_cast<float>(race.EmoteClock());
    if (now < filter.TimeToUnlock()) return false;
    // A limit below 1 in the rules counts as 1, which keeps front() below away from an empty list:
    // with at least one slot, an empty list already passes the size test. Without rules the limit
    // is 2 emotes in 3 seconds.
    const std::size_t limit = static_cast<std::size_t>(race.Rules() ? std::max(race.Rules()->EmoteMsgLimit, 1) : 2);
    const float span = race.Rules() ? race.Rules()->EmoteMsgTime : 3.0f;
    const std::deque<float>& sent = filter.AcceptedTimes();
    // With a limit of 2 and a span of 3 seconds, emotes sent at 10 and 11 block a third at 12,
    // since 12 is not above 10 + 3; at 13.5 it is accepted. Once the list is full, the oldest kept
    // time decides.
    return sent.size() < limit || now > sent.front() + span;
}

// The emote of an action's part (its code as a number), none for a code without a button.
std::optional<QZClient::Emotes::EmoteCode> EmoteOf(const std::string& part) {
    // Compared as decimal text, the form RaceScreenButtons writes into the "Emote/" actions, so a
    // code that has no button on the panel finds nothing.
    for (const QZClient::Emotes::EmoteCode code : k_emotes)
        if (part == std::to_string(static_cast<int32_t>(code))) return code;
    return std::nullopt;
}

}  // namespace

// Everything the flow holds: its services, screens, the HUD's controls and the popups.
struct GameRaceFlow::Parts {
    // The callbacks set up in the constructor capture the address of this struct, so it has to
    // stay in one place; m_parts holds it on the heap for the flow's life. As the first member,
    // flow is also the last to be destroyed, after the screens and popups made from it.
    RaceFlowServices flow;
    hud::HudServices hudServices;
    // Set by Entered. Until a first screen has come in it is null, and the clocks below read 0.
    kiln::Engine* engine = nullptr;
    // The crates palette was loaded when the race's track loading let it go.
    bool cratesPaletteHeld = false;
    // Owns the screens. The plain screen pointers that follow point into this map and are set once
    // in the constructor, so no entry may be replaced or erased while the flow lives.
    std::map<ScreenNames, std::unique_ptr<RaceFlowScreen>> screens;
    UIMatchmakingScreen* matchmaking = nullptr;
    UIAutoQualifyingScreen* qualifying = nullptr;
    UIRaceScreen* raceScreen = nullptr;
    UIRaceFinishedScreen* finished = nullptr;
    UIRaceFinishedTransitionScreen* transition = nullptr;
    UIRaceWinningsScreen* winnings = nullptr;
    // Set while the winnings pick the screen after the track's unload: the next screen asked
    // for is that choice, opened with its payload.
    bool afterUnload = false;
    // Written together with afterUnload and read with it, to tell whether the match was one that
    // can award a race weekend crate.
    LastMatchType unloadedMatch = LastMatchType::OnlineDuel;
    // The debug panel's made-up results, shown by the next arrival at the winnings.
    std::optional<RaceWinningsScreenPayload> debugWinnings;
    UIDebriefScreen* debrief = nullptr;
    // The shown winnings screen's two loadout challenge bonus panels (null: none shown).
    std::array<UILoadoutChallengeRaceWinningsPanel*, 2> winningsPanels{};
    // The last race's teams and rules: the debrief reads them after the race is gone.
    std::shared_ptr<const QZSimulation::ClientRaceTeamsData> lastTeams;
    std::shared_ptr<GameRules> lastRules;
    // Index 0 and 1 are the player's two drivers, here and in the other arrays of two below.
    std::array<std::unique_ptr<hud::DriverWidget>, 2> driverWidgets;
    // The race screen's position window, on while the race screen shows.
    std::unique_ptr<hud::UILiveRankings> liveRankings;
    // Each driver's pit panel and duel result pop-ups.
    std::unique_ptr<RaceDriverHud> driverHud;
    std::array<std::unique_ptr<hud::UIPitControls>, 2> pitControls;
    std::array<std::unique_ptr<hud::UIDrivingStyleControls>, 2> styleControls;
    std::array<std::unique_ptr<hud::UIDRSButton>, 2> drsButtons;
    std::array<std::unique_ptr<UIQualifyingDriver>, 2> driverPanels;
    std::array<std::unique_ptr<UIQualifyingDriver>, 4> resultRows;
    std::unique_ptr<UICountdownScreen> countdown;
    std::unique_ptr<UIRankingsPopup> rankings;
    std::unique_ptr<UIRaceForfeitPopup> forfeit;
    // The settings popup works on this copy. PopupOpened fills it from the game's save, and the
    // popup's change callback copies it back.
    InRaceSettingsSave settingsSave;
    std::unique_ptr<UIInRaceSettingsPopup> settings;
    std::unique_ptr<UIEquipBoostPopup> boostPopup;
    // The race screen's emote panel, made as the race screen comes in (its subscriptions, on the
    // race's router, last as long as it) and gone as the screen goes.
    std::unique_ptr<hud::UIRaceChatOverlay> chat;
    // Whether the panel is shown, which is not the same as chat being set: CloseChat clears this
    // flag and keeps the object, and Left destroys it.
    bool chatIn = false;
    // The panel's emote buttons shown (its button pressed, until an emote is sent).
    bool emotePanelShown = false;
    // One in-race purchase per race: a confirmation the race server sends for it finds it again
    // at the next opening of the popup.
    std::shared_ptr<InRaceBoostPurchase> purchase;
    // Compared by address and not read through, since the race it names may be gone.
    const QZSimulation::ClientRace* purchaseOf = nullptr;
    // Names opened through the flow's own openOverlay. Membership decides whether an open or a
    // close has anything to do, so repeated calls have no effect.
    std::set<OverlayNames> openOverlays;
    // The track loading header, qualifying's overview and the race screen's weather, safety-car,
    // commentary and player bar overlays, in and out with their names.
    std::unique_ptr<RaceFlowOverlays> overlays;
    // The race screen's driver labels (their overlay in and out with its name) and the labels'
    // frame qualifying's labels project through.
    std::unique_ptr<RaceDriverLabels> labels;
    // The qualifying hooks, the track loading globe (in and out with its overlay) and the
    // qualifying cameras.
    std::unique_ptr<RaceQualifyingParts> qualifyingParts;
    // Entered sets it and Left clears it. Frame and Tap ignore a screen that is not the one named
    // here.
    std::optional<ScreenNames> current;
    // A search the matchmaking screen asked while another was running (the tap's): its report.
    std::function<void(bool)> joinedSearch;
    // A search the matchmaking screen has asked for, held from findMatch until the next Frame,
    // which joins a running search or starts one.
    struct PendingSearch {
        QZSimulation::MatchmakeType type;
        std::function<void(bool)> done;
    };
    std::optional<PendingSearch> pendingSearch;
    std::vector<RouterSubscription> subscriptions;
    // Set when OnEnterQualifying has been called for this match, so Frame calls it once; entering
    // the matchmaking screen clears it.
    bool qualified = false;
    std::shared_ptr<QuarnScreenData> featureWinnings;
    // The flow's transition to the winnings runs behind the race-finished screen.
    bool transitionRunning = false;
    double Now() const { return engine != nullptr ? engine->GetTime().GetTimeAsDouble() : 0.0; }
    double RealNow() const { return engine != nullptr ? engine->GetTime().GetUnscaledTimeAsDouble() : 0.0; }
};

namespace {

// The process's flow and the game it was made for.
struct FlowOfGame {
    std::unique_ptr<GameRaceFlow> flow;
    const Game* of = nullptr;
};
FlowOfGame& CurrentFlow() {
    static FlowOfGame current;
    return current;
}

}  // namespace

GameRaceFlow& GameRaceFlow::Get() {
    // One flow per game: a restarted game (a new composition) starts with screens of its own. A
    // new composition forgets the last flow (UseRaceFlowScreens), since its game may sit where
    // the last one was.
    FlowOfGame& current = CurrentFlow();
    if (!current.flow || current.of != Game::Instance()) {
        // The old flow is destroyed first, so the two never exist side by side; handing the new
        // one straight to reset would build it while the old one still held its screens and
        // subscriptions.
        current.flow.reset();
        current.flow.reset(new GameRaceFlow());
        current.of = Game::Instance();
    }
    return *current.flow;
}

// Defined here because destroying m_parts needs the full definition of Parts.
GameRaceFlow::~GameRaceFlow() = default;

// Gives null for a name the flow has no screen for. Entered, Left and Frame stop there on null.
RaceFlowScreen* GameRaceFlow::Screen(ScreenNames name) {
    const auto it = m_parts->screens.find(name);
    return it != m_parts->screens.end() ? it->second.get() : nullptr;
}
UIMatchmakingScreen& GameRaceFlow::Matchmaking() { return *m_parts->matchmaking; }
UIAutoQualifyingScreen& GameRaceFlow::Qualifying() { return *m_parts->qualifying; }
UIRaceScreen& GameRaceFlow::RaceScreen() { return *m_parts->raceScreen; }
UIRaceFinishedScreen& GameRaceFlow::Finished() { return *m_parts->finished; }
UIRaceWinningsScreen& GameRaceFlow::Winnings() { return *m_parts->winnings; }
UIDebriefScreen& GameRaceFlow::Debrief() { return *m_parts->debrief; }
UIRankingsPopup& GameRaceFlow::Rankings() { return *m_parts->rankings; }
UICountdownScreen& GameRaceFlow::Countdown() { return *m_parts->countdown; }
UIRaceForfeitPopup& GameRaceFlow::Forfeit() { return *m_parts->forfeit; }
UIInRaceSettingsPopup& GameRaceFlow::Settings() { return *m_parts->settings; }
const RaceFlowOverlays& GameRaceFlow::Overlays() const { return *m_parts->overlays; }
const RaceDriverHud& GameRaceFlow::DriverHud() const { return *m_parts->driverHud; }
// An index other than 0 reads as driver 1, so a bad index cannot leave the array.
const hud::DriverWidget& GameRaceFlow::DriverWidget(int32_t driver) const { return *m_parts->driverWidgets[driver == 0 ? 0 : 1]; }
const hud::UILiveRankings& GameRaceFlow::LiveRankings() const { return *m_parts->liveRankings; }
const RaceDriverLabels& GameRaceFlow::Labels() const { return *m_parts->labels; }
// Null outside the race screen's visits, and also during one that began without a race.
const hud::UIRaceChatOverlay* GameRaceFlow::Chat() const { return m_parts->chat.get(); }
bool GameRaceFlow::EmotePanelShown() const { return m_parts->emotePanelShown; }
const UIQualifyingDriver& GameRaceFlow::DriverPanel(int32_t driver) const { return *m_parts->driverPanels[driver == 0 ? 0 : 1]; }
const UIQualifyingDriver& GameRaceFlow::ResultRow(int32_t row) const {
    // A row out of range goes to the nearest one: with four rows, -1 reads row 0 and 7 reads row
    // 3.
    return *m_parts->resultRows[static_cast<std::size_t>(std::clamp(row, 0, static_cast<int32_t>(m_parts->resultRows.size()) - 1))];
}
const RaceQualifyingParts& GameRaceFlow::QualifyingParts() const { return *m_parts->qualifyingParts; }
UIEquipBoostPopup* GameRaceFlow::BoostPopup() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    // The popup object stays in Parts after its popup closes, so the screen manager is asked
    // whether it is open before the object is handed out.
    if (screens == nullptr || !screens->IsPopupOpen(PopupNames::EquipBoostPopup)) return nullptr;
    return m_parts->boostPopup.get();
}

namespace {

// The current series' facts as the winnings and the forfeit popup take them (none: no series).
const Series* CurrentGameSeries() {
    const SeriesList* list = GameSeries();
    return list != nullptr ? list->CurrentSeries(false) : nullptr;
}

// Whether the player may switch the view between his drivers is the first run's to say (its
// driver-switch step allows it); asked from the race screen's first visit of a race on, so the
// screen offers its driver buttons once the first run allows them.
void AskTheFirstRunForSwitches(QZSimulation::ClientRace& race) {
    // A hook that is already there is kept, so this can be called again on a later visit or a
    // focus tap without replacing it.
    if (race.CanSwitchDrivers) return;
    race.CanSwitchDrivers = []() -> std::optional<bool> {
        const FTUEManager* ftue = ComposedFtueManager();
        // No first-run manager gives no answer instead of a yes or a no; Offered then treats the
        // switch as not allowed. The manager is asked at each call, so a step reached during the
        // race counts from the next call on.
        return ftue ? std::optional<bool>(ftue->CanSwitchDrivers()) : std::nullopt;
    };
}

// Collects the facts from the race, the local host, the series list and the session, then turns
// them into a payload. It has to run while the race still exists, because its result, scores and
// lap times are read from the live race; the payload is what the screens after it keep.
RaceWinningsScreenPayload CaptureGamePayload(const RaceFlowServices& flow) {
    WinningsCaptureFacts facts;
    QZSimulation::ClientRace* race = CurrentRace();
    facts.raceExists = race != nullptr;
    facts.localHostRace = flow.localHostRunning && flow.localHostRunning();
    // The first run's practice race: its own winnings and the way home after them.
    if (facts.localHostRace) {
        const QZSimulation::MatchMakingManager* manager = GameMatchMaking();
        QZSimulation::FakeServer* host = manager != nullptr ? manager->GetFakeServer() : nullptr;
        // Without a local race both flags keep their defaults. The host and its race are checked
        // one after the other, since each can be missing.
        facts.localHostIsFtue = host != nullptr && host->Race() != nullptr && host->Race()->IsFtue();
        facts.localHostIsEasy = host != nullptr && host->Race() != nullptr && host->Race()->IsEasyRace;
    }
    facts.inPracticeRace = flow.inPracticeRace && flow.inPracticeRace();
    if (race != nullptr) {
        AddRaceWinningsFacts(*race, facts);
        facts.rivalProfileExists = Game::RivalProfile() != nullptr;
    }
    // A missing callback or score counts as 0, and a score beyond 32 bits is held at the end of
    // the range: 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative number.
    auto level = [](const std::function<std::optional<int64_t>()>& score) {
        const int64_t value = score ? score().value_or(0) : 0;
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    facts.playerPowerLevel = level(flow.playerTeamScore);
    facts.rivalPowerLevel = level(flow.rivalTeamScore);
    if (const SeriesList* list = GameSeries()) {
        facts.isRaceWeekend = list->IsRaceWeekend();
        if (const Series* series = list->CurrentSeries(false)) {
            facts.series = WinningsCaptureFacts::Series{list->CurrentSeriesIndex(), false, series->WinRep, series->FlagsGainedOnWin,
                                                        series->FlagsLostOnLoss, series->Prize()};
        }
    }
    if (const SessionState* session = Game::BackendSessionState()) facts.playerTotalFlags = session->GetTotalFlags();
    return CaptureWinningsPayload(facts);
}

// Asks the managers as they stand when the winnings choose. A manager that is missing leaves its
// facts false or at their defaults, so the choice of the next screen can be made without it.
TrackUnloadedFacts TrackUnloadedFactsNow() {
    TrackUnloadedFacts facts;
    if (const auto* leagues = dynamic_cast<const LeaderboardManager*>(Game::LeaderboardManager())) {
        const std::shared_ptr<WeeklyLeague>& league = leagues->GetWeeklyLeague();
        facts.leagueRunning = league != nullptr && league->State == WeeklyLeague::WeeklyLeagueState::Running;
        facts.leaguePosition = leagues->GetPlayerPosition(ELeaderboardType::League);
    }
    const auto* sprint = dynamic_cast<const SprintRacesManagerWrapper*>(Game::SprintRacesManager());
    facts.sprintRewardsPending = sprint != nullptr && sprint->HasPendingRewards();
    facts.sprintEventModel = sprint != nullptr && sprint->EventModel() != nullptr;
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    // Compares the series reached with the highest one the save has marked as seen. Without a save
    // it is 0.
    facts.newSeriesUnlocked = save != nullptr ? SeriesList::NewSeriesUnlocked(save->GetCurrentSeries(), save->GetLastSeenHighestSeries()) : 0;
    return facts;
}

// The type of the crate a won race weekend race awarded (the winnings' first crate prize), or none.
int32_t AwardedCrateType(const UIRaceWinningsScreen& winnings, LastMatchType type) {
    // A crate type is given when four things hold: the match was a race weekend race, the
    // session's last result is a win, the winnings showed a crate and their list of crate prizes
    // is not empty. The session's result is used because the race may be gone by now;
    // captureWinningsPayload wrote it.
    const SessionState* session = Game::BackendSessionState();
    const bool won = session != nullptr && session->LastRaceResult == LastRaceResult::PlayerWon;
    if (type != LastMatchType::RaceWeekend || !won || !winnings.CrateShown() || !winnings.Winnings() || winnings.Winnings()->CratePrizes.empty())
        return UIHomeScreenData::k_noCrate;
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    // The prize is an id, looked up among the game's crates. One that is not found counts as no
    // crate.
    const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(winnings.Winnings()->CratePrizes.front()) : nullptr;
    return crate != nullptr ? static_cast<int32_t>(crate->Type()) : UIHomeScreenData::k_noCrate;
}

// The screen after a race's winnings with what it shows: the league's place (with the race
// weekend crate it passes on), home with the race weekend crate landing in its slot, the sprint
// event, home with the sprint prize's popup, the series reached with its bars.
void GoToScreenAfterUnload(const NextScreenChoice& chosen, int32_t crateType) {
    switch (chosen.screen) {
        case ScreenNames::LeaderboardPositionUpdatedScreen: {
            if (Showroom::HasInstance()) Showroom::Instance()->AdvanceRaceResultsAnimation();
            auto data = std::make_shared<LeaderboardPositionUpdatedScreenData>();
            // Passed on even when it is k_noCrate, so the league screen has to expect that value.
            data->AwardedRaceWeekendCrateType = crateType;
            QuarnScreenManager::GoToScreen(chosen.screen, std::move(data));
            return;
        }
        case ScreenNames::HomeScreen: {
            // With a crate to show, the function returns here and the sprint popup below is not
            // reached. If the choice wants a crate but none was awarded, home opens in the plain
            // way.
            if (chosen.withAwardedCrate && crateType != UIHomeScreenData::k_noCrate) {
                auto home = std::make_shared<UIHomeScreenData>();
                home->AwardedRaceWeekendCrateType = crateType;
                QuarnScreenManager::GoToScreen(chosen.screen, std::move(home));
                return;
            }
            QuarnScreenManager::GoToScreen(chosen.screen);
            if (!chosen.openSprintRewardsPopup) return;
            const auto* sprint = dynamic_cast<const SprintRacesManagerWrapper*>(Game::SprintRacesManager());
            const auto prizes = sprint != nullptr ? sprint->PendingPrizeModels() : nullptr;
            // The first waiting prize is the one the popup gets; with an empty list home opens
            // alone.
            if (prizes != nullptr && !prizes->Empty())
                QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup,
                                              std::make_shared<SprintRewardsPopupData>(std::make_shared<SprintRaceModel>(), (*prizes)[0]));
            return;
        }
        case ScreenNames::WeeklyRacesScreen: {
            const auto* sprint = dynamic_cast<const SprintRacesManagerWrapper*>(Game::SprintRacesManager());
            QuarnScreenManager::GoToScreen(chosen.screen, std::make_shared<SprintRaceEventScreenData>(sprint != nullptr ? sprint->EventModel() : nullptr));
            return;
        }
        case ScreenNames::SeriesScreen:
            QuarnScreenManager::OpenOverlay(OverlayNames::TopBar);
            QuarnScreenManager::OpenOverlay(OverlayNames::PlayerBar);
            QuarnScreenManager::GoToScreen(chosen.screen);
            return;
        default: QuarnScreenManager::GoToScreen(chosen.screen); return;
    }
}

}  // namespace

GameRaceFlow::GameRaceFlow() : m_parts(std::make_unique<Parts>()) {
    // The order of this constructor matters. The services are filled first, since the screens are
    // made from them; then come the screens, whose pointers the widgets and panels need; then the
    // widgets, controls and popups. A callback that names a member made further down must not run
    // before that member exists.
    Parts& p = *m_parts;
    RaceFlowServices& f = p.flow;
    // A feature race races on the race screen as every race does (with its challenges panel and
    // mini ranking); its finish goes to the race-finished transition and its winnings open with
    // the last match's payload.
    f.goToScreen = [this, &p](ScreenNames screen) {
        // Every request is recorded, also one that the transition below answers without changing
        // the screen.
        m_shown.asked.push_back(screen);
        const QZSimulation::ClientRace* race = CurrentRace();
        // A race of the flow goes from its finish to its winnings through the flow's own
        // transition (run by the race-finished screen's host); a feature race's is the game's
        // screen of its race events.
        if (screen == ScreenNames::RaceFinishedTransitionScreen && race != nullptr && race->RaceType != RaceType::FeatureRace) {
            // No screen change is made here. While this flag is set, Frame steps the transition in
            // place of the race-finished screen, and the next request clears it.
            p.transitionRunning = true;
            p.transition->TransitionIn();
            return;
        }
        // A request that arrives during the transition ends it first, then goes on to its own
        // screen.
        if (p.transitionRunning) {
            p.transitionRunning = false;
            p.transition->TransitionOut();
        }
        // The prepared data is taken out as it is used, so it opens one visit; a later request
        // without new data goes to the plain GoToScreen at the end.
        if (screen == ScreenNames::FeatureRaceWinningsScreen && p.featureWinnings) {
            QuarnScreenManager::GoToScreen(screen, std::exchange(p.featureWinnings, nullptr));
            return;
        }
        // The exchange runs before the choice is checked, so the flag is gone after one request,
        // even when the winnings chose nothing. Otherwise a later, unrelated request would open
        // the old choice.
        if (std::exchange(p.afterUnload, false) && p.winnings->Chosen()) {
            GoToScreenAfterUnload(*p.winnings->Chosen(), AwardedCrateType(*p.winnings, p.unloadedMatch));
            return;
        }
        QuarnScreenManager::GoToScreen(screen);
    };
    // What the winnings ask once the track is unloaded (the next screen is chosen from them):
    // the weekly league running with the player on its board, the sprint event's prizes waiting,
    // a new series reached.
    f.trackUnloadedFacts = [&p](LastMatchType type) {
        // Marks the next goToScreen request as the winnings' choice. The match type is kept with
        // it because the awarded crate depends on it.
        p.afterUnload = true;
        p.unloadedMatch = type;
        return TrackUnloadedFactsNow();
    };
    f.createFeatureRaceWinnings = [&p] {
        // Made ahead of the screen change and held until goToScreen asks for that screen; the
        // result tells the caller whether there is data to open it with.
        p.featureWinnings = TryCreateFeatureRaceWinningsFromLastMatch();
        return p.featureWinnings != nullptr;
    };
    f.route = [](MultiplayerEventCode code) { EventRouter::Global().RouteEvent(code, {}); };
    f.openPopup = [](PopupNames popup) { QuarnScreenManager::OpenPopup(popup); };
    f.closePopup = [](PopupNames popup) { QuarnScreenManager::ClosePopup(popup); };
    f.closeAllPopups = [] {
        if (QuarnScreenManager* screens = Game::ScreenManager()) screens->CloseAllPopups();
    };
    f.popupOpen = [](PopupNames popup) {
        const QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsPopupOpen(popup);
    };
    f.log = [](std::string_view text) { QZLogUtil::Log(k_logSection, std::string(text)); };
    f.logError = [](std::string_view text) { QZLogUtil::LogError(k_logSection, std::string(text)); };
    f.gameTime = [&p] { return p.Now(); };
    f.realTime = [&p] { return p.RealNow(); };
    f.race = [] { return CurrentRace(); };
    f.matchMaking = nullptr;  // set as each visit comes in (the game's row 13 of the moment)
    // A search the series or race weekend tap started (right after it opened the screen) is
    // joined, not asked a second time: the match takes the wager once. The choice waits for the
    // screen's first frame; with no search running by then the screen's own starts.
    f.search.findMatch = [&p](QZSimulation::MatchmakeType type, std::function<void(bool)> done) {
        // Nothing is asked of the matchmaking manager yet. The next Frame of the current screen
        // picks this up and either joins a search that is running by then or starts this one.
        p.pendingSearch = Parts::PendingSearch{type, std::move(done)};
    };
    // The easy races: while the first run keeps them on and the player has not finished them, the
    // screen asks the backend to start one and races it on the local race host. A player whose
    // manager has no race setup for the season (or no manager yet) searches online instead.
    f.search.activateEasyRaceConfig = [] {
        // The manager is looked up on each call, because it appears with the first sync, which can
        // come after this constructor has run.
        if (EasyRacesManager* easy = GameEasyRaces()) easy->ActivateStoredConfigOrDefault();
    };
    f.search.easyRacesActive = [] {
        const FTUEManager* ftue = ComposedFtueManager();
        const EasyRacesManager* easy = GameEasyRaces();
        // The first run's switch is not enough: the easy races also need their manager and a setup
        // it can make a match from, or the player goes to the online search.
        return ftue != nullptr && ftue->AreEasyRacesActive() && easy != nullptr && easy->CanCreateEasyMatch();
    };
    f.search.easyRacesFinished = [] {
        const EasyRacesManager* easy = GameEasyRaces();
        // A missing manager counts as finished, so the player is not kept waiting for an easy race
        // that cannot be made.
        return easy == nullptr || easy->HasFinishedEasyRaces();
    };
    f.search.highestSeriesReached = HighestSeriesReached;
    f.search.startEasyRace = [](int32_t series, std::function<void()> onSuccess, std::function<void()> onFailure) {
        BackendAPI::StartEasyRace(series, std::move(onSuccess), std::move(onFailure));
    };
    f.search.createEasyMatch = [] {
        if (EasyRacesManager* easy = GameEasyRaces()) easy->CreateEasyMatch();
    };
    f.search.easyRaceProgress = [] {
        const EasyRacesManager* easy = GameEasyRaces();
        return easy != nullptr ? std::pair<int32_t, int32_t>{easy->GetCurrentPhaseIndex(), easy->CurrentEasyRaceIndex()}
                               : std::pair<int32_t, int32_t>{0, 0};
    };
    f.localEasyRace = [] {
        const QZSimulation::MatchMakingManager* manager = GameMatchMaking();
        QZSimulation::FakeServer* host = manager != nullptr ? manager->GetFakeServer() : nullptr;
        // Looks at the host's race alone. The boost popup's isEasyRace further down asks in
        // addition whether the match is a local one.
        return host != nullptr && host->Race() != nullptr && host->Race()->IsEasyRace;
    };
    f.wager = []() -> std::optional<int64_t> {
        const SeriesList* list = GameSeries();
        const Series* series = list != nullptr ? list->CurrentSeries(false) : nullptr;
        // No series gives no wager, which a caller can tell from a series whose wager is 0.
        if (series == nullptr) return std::nullopt;
        return series->Wager;
    };
    f.isRaceWeekend = [] {
        const SeriesList* list = GameSeries();
        return list != nullptr && list->IsRaceWeekend();
    };
    f.matchmakingClub = [](bool rival) -> std::optional<MatchmakingClub> {
        const auto profile = rival ? Game::RivalProfile() : Game::PlayerProfile();
        if (!profile || !profile->Club) return std::nullopt;
        return MatchmakingClub{profile->Club->Name, QZClubBadge::FromClubData(*profile->Club)};
    };
    f.matchmakingMedals = [](bool rival) {
        std::vector<MatchmakingMedal> medals;
        auto* manager = dynamic_cast<MedalManager*>(Game::MedalManager());
        if (manager == nullptr) return medals;
        const MedalSpriteCollection& collection =
            rival ? manager->RivalSpriteCollection() : manager->PlayerMatchmakingMedalSpriteCollection();
        if (collection.MedalSpriteItems)
            for (const MedalSpriteItem& item : *collection.MedalSpriteItems) medals.push_back({item.MedalSprite, item.MedalFlagSprite});
        return medals;
    };
    f.matchmakingSeries = []() -> std::optional<MatchmakingSeriesTitle> {
        const Series* series = CurrentGameSeries();
        if (series == nullptr) return std::nullopt;
        return MatchmakingSeriesTitle{series->m_seriesNumber, ""};
    };
    f.localHostRunning = [] {
        const QZSimulation::MatchMakingManager* manager = GameMatchMaking();
        QZSimulation::FakeServer* host = manager != nullptr ? manager->GetFakeServer() : nullptr;
        // A host can exist before its race, so the race is checked as well. The manager needs no
        // test of its own here, since a host was found through it.
        return host != nullptr && manager->IsLocalMatch && manager->Race() != nullptr;
    };
    f.loadTrack = [this](std::function<void()> done) {
        QZSimulation::ClientRace* race = CurrentRace();
        const QZSimulation::MatchMakingManager* manager = GameMatchMaking();
        const auto* request = manager != nullptr ? manager->CurrentMatchRequest() : nullptr;
        rows::GameTrackLoader* loader = rows::GameTrackLoaderRow();
        // All four must be there: the race, its match request, the request's track and the loader.
        // If one is missing an error is logged and done is not called.
        if (race == nullptr || request == nullptr || request->TrackData == nullptr || loader == nullptr) {
            QZLogUtil::LogError(k_logSection, "No race to load the track of");
            return;
        }
        std::shared_ptr<QZSimulation::TrackLayout> layout;
        // A layout that cannot be read does not stop the load. It stays null, the track is made
        // without it, and the driver labels then work with a default view instead of an overhead
        // one.
        try {
            layout = JsonDataProvider(clientfolders::InSource("/data/design/")).GetTrack(request->TrackData->TrackLayoutGuid());
        } catch (const std::exception& error) {
            QZLogUtil::LogWarning(k_logSection, std::string("The track's layout does not read: ") + error.what());
        }
        ++m_shown.tracksLoaded;
        if (!loader->LoadRaceTrack(*race, std::make_shared<QZSimulation::ClientTrack>(layout), std::move(done)))
            QZLogUtil::LogError(k_logSection, "The track loader did not load the track");
    };
    f.matchmakingTimer = MakeMatchmakingTimerAnalytics(GameCollector);
    // The race's result is the session's last as soon as it is captured: what follows the race
    // (the showroom's results stage as the winnings come in) reads it once the race is gone.
    f.captureWinningsPayload = [&p] {
        // The payload is captured first, since the session's result comes from it. A payload
        // without a result leaves the last one standing, and a result that is not the player's win
        // is stored as the rival's.
        RaceWinningsScreenPayload payload = CaptureGamePayload(p.flow);
        SessionState* session = Game::BackendSessionState();
        if (session != nullptr && payload.HasRaceResult)
            session->LastRaceResult = payload.RaceResult == RaceResult::PlayerWon ? LastRaceResult::PlayerWon : LastRaceResult::RivalWon;
        return payload;
    };
    f.setAmbientVolume = [](float volume) { EventRouter::Global().RouteEvent(QuarnAudioEventCode::SetAmbientVolume, volume); };
    f.stopAmbient = [this] {
        ++m_shown.ambienceStops;
        EventRouter::Global().RouteEvent(QuarnAudioEventCode::StopAmbient, {});
    };
    f.playMusic = [this](const EventParameter& music) {
        // The music event carries a list whose first entry is the clip's name. The pointer form of
        // any_cast gives null for another type instead of throwing, so an unexpected payload is
        // recorded as "?" and still sent on.
        const auto* list = std::any_cast<std::vector<std::any>>(&music);
        const auto* clip = list != nullptr && !list->empty() ? std::any_cast<std::string>(&list->front()) : nullptr;
        m_shown.music.push_back(clip != nullptr ? *clip : std::string("?"));
        EventRouter::Global().RouteEvent(QuarnAudioEventCode::PlayMusic, music);
    };
    auto teamName = [](Team team) {
        // A team the palette has no name for falls back to the text ToString gives, so its row is
        // not left blank.
        std::string name = hud::HudPalette().TeamName(team);
        return name.empty() ? std::string(ToString(team)) : name;
    };
    f.teamRowLooks.playerRaceName = [] {
        const auto player = Game::PlayerProfile();
        return player ? player->GetFormattedRaceName() : std::string();
    };
    f.teamRowLooks.rivalRaceName = [] {
        const auto rival = Game::RivalProfile();
        return rival ? rival->GetFormattedRaceName() : std::string();
    };
    f.teamRowLooks.playerHasPremiumPass = [] {
        const auto player = Game::PlayerProfile();
        return player && player->HasCurrentPremiumPitPass;
    };
    f.teamRowLooks.rivalHasPremiumPass = [] {
        const auto rival = Game::RivalProfile();
        return rival && rival->HasCurrentPremiumPitPass;
    };
    f.teamRowLooks.teamName = teamName;
    f.teamRowLooks.teamColour = [](Team team) { return hud::HudPalette().TeamColor(team); };
    f.teamRowLooks.logError = f.logError;
    f.showroomCameras = [] {
        if (GameCameras* cameras = GameCameras::Instance()) cameras->SetGameCameraState(GameCameras::CameraState::Showroom);
    };
    // The winnings load again the crates palette the track's loading let go; a game that held
    // none (the program's, whose crates show their fallback looks) has none to load back.
    f.loadCratesPalette = [&p](std::function<void()> done) {
        Game* game = Game::Instance();
        // Taking the flag also clears it, so one unload is followed by at most one load. done is
        // called on this path too, so the caller hears back whether or not there was a palette to
        // bring back.
        if (game == nullptr || !std::exchange(p.cratesPaletteHeld, false)) {
            if (done) done();
            return;
        }
        game->LoadCratesPalette(std::move(done));
    };
    f.unloadCratesPalette = [&p] {
        // Looked at before the unload, after which there would be nothing to see. The old value is
        // kept with the or: if two unloads come in a row, the second finds no palette and must not
        // erase what the first one noted.
        p.cratesPaletteHeld = p.cratesPaletteHeld || Game::LoadedCratesPalette() != nullptr;
        if (Game* game = Game::Instance()) game->UnloadCratesPalette();
    };
    f.gameRouter = [] { return &EventRouter::Global(); };
    f.logRaceDebrief = [] {
        if (auto* collector = GameCollector()) collector->LogRaceDebrief();
    };
    f.enableTeamRadio = [] {
        const Save* save = CurrentSave();
        return save == nullptr || save->m_enableTeamRadio;
    };
    f.localise = [](std::string_view key) { return Game::Localise(key); };
    // The countdown's start lights are the game's overlay; the HUD's other overlays are the
    // flow's own (opened and closed by the race screen's widget rule): the header, the overview,
    // the weather, safety-car, commentary and player bar overlays come in and go with their
    // names, the others are marks.
    f.overlayOpen = [&p](OverlayNames overlay) {
        // Sent to the screen manager because this overlay is not in openOverlays; looking there
        // would report it closed.
        if (overlay == OverlayNames::CountdownOverlay) {
            const QuarnScreenManager* screens = Game::ScreenManager();
            return screens != nullptr && screens->IsOverlayOpen(overlay);
        }
        return p.openOverlays.count(overlay) != 0;
    };
    f.openOverlay = [&p](OverlayNames overlay) {
        if (overlay == OverlayNames::CountdownOverlay) {
            QuarnScreenManager::OpenOverlay(overlay);
            return;
        }
        // insert reports false for a name already present, so a second open stops here and the
        // overlay is not brought in twice.
        if (!p.openOverlays.insert(overlay).second) return;
        // These members are made after the screens that hold this callback, which is why they are
        // tested.
        if (p.qualifyingParts) p.qualifyingParts->OverlayOpened(overlay);
        if (overlay == OverlayNames::RaceHUDDriverIndicatorsOverlay) {
            if (p.labels) p.labels->Open(hud::ReadHudFrame(p.hudServices));
            return;
        }
        if (p.overlays) p.overlays->Open(overlay);
    };
    f.closeOverlay = [&p](OverlayNames overlay) {
        if (overlay == OverlayNames::CountdownOverlay) {
            QuarnScreenManager::CloseOverlay(overlay);
            return;
        }
        // erase gives 0 for a name that was not open, and there is then nothing to take out.
        if (p.openOverlays.erase(overlay) == 0) return;
        if (p.qualifyingParts) p.qualifyingParts->OverlayClosed(overlay);
        if (overlay == OverlayNames::RaceHUDDriverIndicatorsOverlay) {
            if (p.labels) p.labels->Close();
            return;
        }
        if (p.overlays) p.overlays->Close(overlay);
    };
    f.defaultCameraMode = [] { return QZSimulation::CameraController::CameraMode::AerialDefault; };
    f.setRaceCameraMode = [](QZSimulation::CameraController::CameraMode mode) {
        if (QZSimulation::RaceManager* scene = QZSimulation::RaceManager::Instance()) scene->SetCameraMode(mode);
    };
    f.trackPalette = []() -> const QZSimulation::TrackDataPalette* {
        const QZSimulation::MatchMakingManager* manager = GameMatchMaking();
        const auto* request = manager != nullptr ? manager->CurrentMatchRequest() : nullptr;
        return request && request->TrackData ? request->TrackData->Palette.get() : nullptr;
    };
    f.playerTeamScore = []() -> std::optional<int64_t> {
        CardManager* cards = GameCards();
        auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
        const TeamLoadout* active = loadouts ? loadouts->SelectedLoadout() : nullptr;
        if (cards == nullptr || active == nullptr) return std::nullopt;
        return LoadoutManager::GetPowerLevelUnbuffed(active->Data, *cards);
    };
    f.rivalTeamScore = []() -> std::optional<int64_t> {
        CardManager* cards = GameCards();
        const QZSimulation::ClientRace* race = CurrentRace();
        // The rival's loadout comes from the race's teams, so this score is available while the
        // race exists; the player's above can be had without one.
        const auto& teams = race ? race->TeamsData() : nullptr;
        const auto rival = teams ? teams->TryGetTeam(Team::Rival) : nullptr;
        if (cards == nullptr || !rival) return std::nullopt;
        return LoadoutManager::GetPowerLevelUnbuffed(rival->LoadoutData, *cards);
    };
    // A driver panel's button focuses that driver while its car runs, as the first run allows.
    f.focusPlayerDriver = [](int32_t driver) {
        QZSimulation::ClientRace* race = CurrentRace();
        if (race == nullptr) return;
        // Given to the race before the check below, so that the check can take the first run's
        // answer into account.
        AskTheFirstRunForSwitches(*race);
        if (!race->CanFocusOnPlayerDriver(driver)) return;
        // The scene makes the switch when there is one. Without a scene the shared selection is
        // set directly, since the HUD reads it from RaceManager. The race is told in both cases.
        if (QZSimulation::RaceManager* scene = QZSimulation::RaceManager::Instance()) scene->OnSwitchDriver(driver);
        else QZSimulation::RaceManager::SelectedDriver = driver;
        race->FocusOnPlayerDriver(driver);
    };
    // pitControls is filled further down, so this works from the end of the constructor on.
    f.pitControlsVisible = [&p](int32_t d) { return p.pitControls[d == 0 ? 0 : 1]->IsVisible(); };
    f.inPracticeRace = [] {
        const FTUEManager* ftue = ComposedFtueManager();
        return ftue != nullptr && ftue->IsFTUEInPracticeRace();
    };
    // The first run's practice match is made by the track loading screen, as it loads the track.
    f.trackLoadingTutorial.createTrainingMatch = [] { MakeFirstRunPracticeMatch(); };

    auto add = [&p](std::unique_ptr<RaceFlowScreen> screen) {
        // The plain pointer is taken before the move, because the name and the return value are
        // needed after screen has given up its object. The casts back below name the type made on
        // the same line.
        RaceFlowScreen* raw = screen.get();
        p.screens[raw->Name()] = std::move(screen);
        return raw;
    };
    p.matchmaking = static_cast<UIMatchmakingScreen*>(add(std::make_unique<UIMatchmakingScreen>(f)));
    add(std::make_unique<UITrackLoadingScreen>(f));
    p.qualifying = static_cast<UIAutoQualifyingScreen*>(add(std::make_unique<UIAutoQualifyingScreen>(f)));
    p.raceScreen = static_cast<UIRaceScreen*>(add(std::make_unique<UIRaceScreen>(f)));
    p.finished = static_cast<UIRaceFinishedScreen*>(add(std::make_unique<UIRaceFinishedScreen>(f)));
    p.transition = static_cast<UIRaceFinishedTransitionScreen*>(add(std::make_unique<UIRaceFinishedTransitionScreen>(f)));
    p.winnings = static_cast<UIRaceWinningsScreen*>(add(std::make_unique<UIRaceWinningsScreen>(f)));
    // Made after the winnings, because it is given them.
    p.debrief = static_cast<UIDebriefScreen*>(add(std::make_unique<UIDebriefScreen>(f, *p.winnings)));
    // Qualifying's hooks over the game's save, match, race events row and simulation data's tracks.
    p.qualifyingParts = std::make_unique<RaceQualifyingParts>(
        f, RaceQualifyingParts::Facts{[&p] { return p.Now(); }, [] { return CurrentRace(); },
                                      []() -> const QZSimulation::MatchMakingManager* { return GameMatchMaking(); }, true});

    // The winnings over the game's managers: the session's last result and the rival's flags, the
    // loadout challenge's bonus panels of the shown screen, the pit pass's marks, the power-ups
    // and the crates.
    RaceWinningsSources winningsSources;
    // Read when the widgets ask, because the panels belong to the screen's template and change
    // with each visit.
    winningsSources.panels = [&p] { return p.winningsPanels; };
    UIRaceWinningsScreen::Widgets widgets = GameRaceWinningsWidgets(std::move(winningsSources));
    // An easy race's end: the crates the reply holds in a slot that was empty or held another
    // crate are the race's prizes, taken before the reply's boosts and crates are applied.
    widgets.endEasyRace = [](const EasyRaceEnd& end, std::function<void(std::vector<std::string>)> onSuccess,
                             std::function<void()> onFailure) {
        const EasyRacesManager* easy = GameEasyRaces();
        const bool over = easy != nullptr && easy->HasFinishedEasyRaces();
        BackendAPI::EndEasyRace(
            end.won, end.racePoints, end.boostsEquipped, end.boostsUsed, over, HighestSeriesReached(), end.hasBestLap,
            [onSuccess = std::move(onSuccess)](const std::shared_ptr<EndEasyRaceResponse>& reply) {
                // Stays empty for a null reply or without a crate manager, and the caller still
                // gets its success with no prizes.
                std::vector<std::string> prizes;
                auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
                if (reply != nullptr && crates != nullptr) {
                    // Compared before SetRecordsFromServer below replaces the held records; after
                    // that the reply and the held crates would be the same and no crate would
                    // count as won. With slots holding A and B and a reply of A and C, the prize
                    // is C.
                    const std::vector<CrateManager::RecordPtr> won = crates->GetDiffCratesFromResponse(reply->crates);
                    if (CardManager* cards = GameCards()) cards->UpdateOwnedCards(reply->boosts);
                    std::vector<std::shared_ptr<CrateRecordDTO>> records;
                    if (reply->crates)
                        for (const auto& record : *reply->crates)
                            if (record) records.push_back(record);
                    crates->SetRecordsFromServer(records);
                    auto* collector = GameCollector();
                    for (const CrateManager::RecordPtr& record : won) {
                        // A record whose crate cannot be found is not reported to analytics but is
                        // still listed as a prize.
                        if (collector != nullptr)
                            if (const Crate* crate = record->GetCrate()) collector->CrateGet(CrateFactsOf(*crate), nullptr);
                        prizes.push_back(record->GUID());
                    }
                }
                if (onSuccess) onSuccess(std::move(prizes));
            },
            [onFailure = std::move(onFailure)] {
                if (onFailure) onFailure();
            });
    };
    p.winnings->SetWidgets(std::move(widgets));
    // The debrief's Drivers and Cars tabs over the game's cards and the race's teams (the last
    // race's once it is gone); a card's tap opens its card popup.
    DebriefPanelSources debriefSources;
    debriefSources.teams = [&p]() -> std::shared_ptr<const QZSimulation::ClientRaceTeamsData> {
        // The live race comes first. Once it is gone, the teams Frame keeps are used, so the
        // debrief still has them after the track's unload.
        const QZSimulation::ClientRace* race = CurrentRace();
        return race != nullptr ? race->TeamsData() : p.lastTeams;
    };
    debriefSources.rules = [&p]() -> std::shared_ptr<GameRules> {
        const QZSimulation::ClientRace* race = CurrentRace();
        return race != nullptr ? race->Rules() : p.lastRules;
    };
    debriefSources.card = FeatureRaceWinningsCardServices();
    debriefSources.random01 = f.random01;
    ComposeGameDebriefPanels(*p.debrief, *p.winnings, std::move(debriefSources));

    // The qualifying screen's driver panels and result rows over the game's cards; a panel's boost
    // button opens the equip popup.
    UIQualifyingDriver::Services panels;
    panels.race = [] { return CurrentRace(); };
    panels.driverCard = [](const std::string& guid) -> std::optional<UIQualifyingDriver::DriverCardFacts> {
        const CardManager* cards = GameCards();
        const auto card = cards ? cards->GetDriverCard(guid, 1) : nullptr;
        if (!card) return std::nullopt;
        return UIQualifyingDriver::DriverCardFacts{card->CardRarity, card->Level, card->Season, card->Icon};
    };
    panels.boostCard = [](const std::string& guid) -> std::optional<UIQualifyingDriver::BoostCardFacts> {
        const CardManager* cards = GameCards();
        const auto card = cards ? cards->GetBoostCard(guid) : nullptr;
        if (!card) return std::nullopt;
        return UIQualifyingDriver::BoostCardFacts{Game::Localise(card->LocalisationKey), card->Icon};
    };
    panels.setBoost = [](int32_t driver, const std::string& guid) {
        if (QZSimulation::ClientRace* race = CurrentRace()) race->CmdSetBoost(driver, guid);
    };
    panels.openBoostPopup = [this](int32_t driver) {
        // Each opening builds a new popup from the cards as they are now. The purchase object is
        // the part that outlives the popup, so a purchase begun in one opening is known in the
        // next.
        Parts& parts = *m_parts;
        CardManager* cards = GameCards();
        QZSimulation::ClientRace* race = CurrentRace();
        if (cards == nullptr || race == nullptr) return;
        // The race's purchase object, kept across the popup's openings.
        if (!parts.purchase || parts.purchaseOf != race) {
            parts.purchase = std::make_shared<InRaceBoostPurchase>();
            parts.purchaseOf = race;
            ++m_shown.purchasesMade;
        }
        BoostRaceServices services;
        // The callbacks look the race up again instead of keeping the pointer from above, since
        // the popup object can outlive the race. A driver without a car or a boost gives an empty
        // id.
        services.driverBoostGuid = [](int32_t d) {
            const QZSimulation::ClientRace* shown = CurrentRace();
            const QZSimulation::ClientCar* car = shown ? shown->Cars.GetLocalPlayerCar(d) : nullptr;
            return car && car->Boost ? car->Boost->Guid : std::string();
        };
        services.trackStrongStats = [] { return MatchedTrackStrongStats(GameMatchMaking()); };
        services.cmdSetBoost = [](int32_t d, const std::string& guid) {
            if (QZSimulation::ClientRace* shown = CurrentRace()) shown->CmdSetBoost(d, guid);
        };
        services.isQualifyingEndCountdown = [] {
            const QZSimulation::ClientRace* shown = CurrentRace();
            return shown && shown->GetRaceMode() == RaceMode::QualifyingEndCountdown;
        };
        services.cmdPurchaseBoosts = [](const std::string& entry) {
            if (QZSimulation::ClientRace* shown = CurrentRace()) shown->CmdPurchaseBoosts(entry);
        };
        services.isEasyRace = [] {
            const QZSimulation::MatchMakingManager* manager = GameMatchMaking();
            QZSimulation::FakeServer* host = manager != nullptr ? manager->GetFakeServer() : nullptr;
            // Asks for a local match as well, so a host whose race is an easy one does not count
            // while the match is an online one.
            return manager != nullptr && manager->IsLocalMatch && host != nullptr && host->Race() != nullptr && host->Race()->IsEasyRace;
        };
        // Read here because services is moved into the presenter just below and is not usable
        // after that.
        const auto strong = services.trackStrongStats();
        m_shown.lastBoostPopupHadTrackTraits = !strong.first.empty() || !strong.second.empty();
        // The player's favourite boosts, as the save keeps them, lead their lists.
        EquipBoostPresenter presenter(*cards, std::move(services), SavedFavouriteBoostIndex,
                                      [](const BoostCard& card) { return Game::Localise(card.LocalisationKey); });
        UIEquipBoostPopup::Services popup;
        popup.closePopup = [](const std::string&) { QuarnScreenManager::ClosePopup(PopupNames::EquipBoostPopup); };
        parts.boostPopup = std::make_unique<UIEquipBoostPopup>(std::move(presenter), parts.purchase, std::move(popup));
        // The content comes before the transition, and the lists are counted after both, when they
        // have been filled for this driver. The game's popup is opened last, so its buttons find a
        // finished object.
        parts.boostPopup->OnContentReceived(driver);
        parts.boostPopup->OnWillTransitionIn();
        ++m_shown.boostPopups;
        m_shown.boostsListed = static_cast<int32_t>(parts.boostPopup->Recommended().size() + parts.boostPopup->Others().size());
        QuarnScreenManager::OpenPopup(PopupNames::EquipBoostPopup);
    };
    panels.logError = f.logError;
    // The panels share one set of services, so it is copied into each of the six: two driver
    // panels and four result rows.
    for (auto& panel : p.driverPanels) panel = std::make_unique<UIQualifyingDriver>(panels, &hud::HudPalette());
    for (auto& row : p.resultRows) row = std::make_unique<UIQualifyingDriver>(panels, &hud::HudPalette());
    p.qualifying->SetDriverPanels(p.driverPanels[0].get(), p.driverPanels[1].get());
    p.qualifying->SetResultRows({p.resultRows[0].get(), p.resultRows[1].get(), p.resultRows[2].get(), p.resultRows[3].get()});

    // The race screen's controls.
    p.hudServices.realTime = [&p] { return p.RealNow(); };
    p.hudServices.race = [] { return CurrentRace(); };
    p.hudServices.selectedDriver = [] { return QZSimulation::RaceManager::SelectedDriver; };
    for (int32_t d = 0; d < 2; ++d) {
        // The widgets are made after the race screen because they take its texts.
        p.driverWidgets[d] = std::make_unique<hud::DriverWidget>(d, p.raceScreen->Texts());
        hud::PitControlsServices pit;
        pit.race = [] { return CurrentRace(); };
        pit.localise = f.localise;
        pit.logError = f.logError;
        p.pitControls[d] = std::make_unique<hud::UIPitControls>(d, std::move(pit), hud::HudPalette());
        p.styleControls[d] = std::make_unique<hud::UIDrivingStyleControls>(d, [] { return CurrentRace(); });
        p.drsButtons[d] = std::make_unique<hud::UIDRSButton>(d, [] { return CurrentRace(); }, [] { return true; });
    }
    // Needs the finished widgets: its constructor turns on their duel feedback and gives them
    // their pop-ups.
    p.driverHud = std::make_unique<RaceDriverHud>(RaceDriverHud::Services{f.localise, f.log, f.logError, [&p] { return p.Now(); }},
                                                  std::array<hud::DriverWidget*, 2>{p.driverWidgets[0].get(), p.driverWidgets[1].get()});
    p.raceScreen->SetDriverWidgets(p.driverWidgets[0].get(), p.driverWidgets[1].get());
    p.liveRankings = std::make_unique<hud::UILiveRankings>();
    // The label fade uses the unscaled frame time, so it goes on at its own pace when the game's
    // time is slowed or stopped. Without an engine the step is 0.
    p.labels = std::make_unique<RaceDriverLabels>(RaceDriverLabels::Services{
        [] { return CurrentRace(); },
        [&p] { return static_cast<float>(p.engine != nullptr ? p.engine->GetTime().GetUnscaledDeltaTime() : 0.0); },
        [] { return true; }, f.inPracticeRace});
    p.raceScreen->SetPitControls(p.pitControls[0].get(), p.pitControls[1].get());

    p.countdown = std::make_unique<UICountdownScreen>(f);
    hud::UILiveRankingItem::Services rankingRows;
    rankingRows.race = [] { return CurrentRace(); };
    rankingRows.localise = f.localise;
    p.rankings = std::make_unique<UIRankingsPopup>(std::move(rankingRows), hud::HudPalette(), f.teamRowLooks);
    UIRaceForfeitPopup::Services forfeit;
    forfeit.stopAmbient = f.stopAmbient;
    // f is a reference to the services inside Parts, so capturing it stays valid after the
    // constructor ends. Going through f.playMusic also records the clip. The name is turned into a
    // std::string because that is the type the recorder's cast looks for; a string_view would be
    // recorded as "?".
    forfeit.playMusic = [&f](std::string_view clip) { f.playMusic(std::vector<std::any>{std::string(clip), 1.0f, 1.0f, false, false}); };
    forfeit.localise = f.localise;
    // The collector hears the forfeit as the race's end: its reason, and the race lost to the
    // rival (the race's own report of its finish after it is refused as the same race's).
    forfeit.analyticsRaceForfeited = [](std::string_view reason) {
        Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
        if (collector == nullptr) return;
        // Set before RaceComplete, so the report made there finds the forfeit's reason.
        collector->RaceEndReason = std::string(reason);
        collector->RaceComplete(Quarn::Analytics::RaceResult::RivalWon);
    };
    p.forfeit = std::make_unique<UIRaceForfeitPopup>(f, std::move(forfeit));
    // The in-race settings: the save's switches, each change written at once.
    UIInRaceSettingsPopup::Services settings;
    settings.route = [](QZEventCode code) { EventRouter::Global().RouteEvent(code, {}); };
    settings.setMusicVolume = [](float volume) { EventRouter::Global().RouteEvent(QuarnAudioEventCode::SetMusicVolume, volume); };
    settings.setSfxVolume = [](float volume) { EventRouter::Global().RouteEvent(QuarnAudioEventCode::SetSFXVolume, volume); };
    settings.closePopup = f.closePopup;
    settings.openPopup = f.openPopup;
    p.settings = std::make_unique<UIInRaceSettingsPopup>(
        p.settingsSave,
        [&p] {
            // By now the popup has changed settingsSave. Its six switches are copied to the game's
            // save, which is then written; without a save the change stays in the copy. A switch
            // added to the copy has to be added here and in PopupOpened.
            Save* save = CurrentSave();
            if (save == nullptr) return;
            save->m_useCelcius = p.settingsSave.m_useCelcius;
            save->m_userSetSpeedometerUnits = p.settingsSave.m_userSetSpeedometerUnits;
            save->m_useSpeedometerMph = p.settingsSave.m_useSpeedometerMph;
            save->m_enableHapticFeedback = p.settingsSave.m_enableHapticFeedback;
            save->m_userSetFPS = p.settingsSave.m_userSetFPS;
            save->m_use60FPS = p.settingsSave.m_use60FPS;
            SaveManager::SaveLocalAsync(SaveManager::k_saveName);
        },
        std::move(settings));

    RaceFlowOverlays::Services overlays;
    overlays.race = [] { return CurrentRace(); };
    overlays.realTime = [&p] { return p.RealNow(); };
    overlays.localise = f.localise;
    overlays.logError = f.logError;
    overlays.trackPalette = f.trackPalette;
    overlays.currentScreen = [&p] { return p.current.value_or(ScreenNames::None); };
    p.overlays = std::make_unique<RaceFlowOverlays>(std::move(overlays), EventRouter::Global());

    // A joined search ends with the race made (found) or with the search's failure.
    p.subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler1([&p](EventValue) {
                                     if (auto done = std::exchange(p.joinedSearch, nullptr)) done(false);
                                 }),
                                 std::vector<EventValue>{MultiplayerEventCode::MatchmakingFailed});
}

void GameRaceFlow::Entered(ScreenNames name, kiln::Engine& engine) {
    Parts& p = *m_parts;
    // Set before the screen is looked up, and so before its TransitionIn: the clocks and the
    // matchmaking manager have to be those of this visit when the screen starts.
    p.engine = &engine;
    p.flow.matchMaking = GameMatchMaking();
    RaceFlowScreen* screen = Screen(name);
    if (screen == nullptr) return;
    p.current = name;
    if (name == ScreenNames::MatchmakingScreen) {
        // The matchmaking screen begins a new match, so what belongs to the last one is cleared:
        // the qualifying report, an unanswered search, a transition cut short and the recorded
        // sound.
        p.qualified = false;
        p.pendingSearch.reset();
        p.joinedSearch = nullptr;
        p.transitionRunning = false;
        m_shown.music.clear();
        m_shown.ambienceStops = 0;
    }
    m_shown.asked.clear();
    if (name == ScreenNames::RaceWinningsScreen) {
        // The debug panel's payload is taken once and wins over the transition's. With neither, no
        // payload is set here.
        if (p.debugWinnings) p.winnings->SetPayload(std::exchange(p.debugWinnings, std::nullopt));
        else if (p.transition->Payload()) p.winnings->SetPayload(p.transition->Payload());
    }
    if (name == ScreenNames::RaceScreen) {
        // The hook is put on the race before the screen comes in, so its driver buttons can be
        // decided from the first frame.
        if (QZSimulation::ClientRace* race = CurrentRace()) AskTheFirstRunForSwitches(*race);
        for (int32_t d = 0; d < 2; ++d) {
            hud::DriverWidgetEvents events;
            QZSimulation::ClientRace* race = CurrentRace();
            // The widgets listen on the router of the race at hand, so their events are set anew
            // on each visit. The global router stands in when there is no race.
            events.router = race ? &hud::RaceRouter(*race) : &EventRouter::Global();
            events.duelFeedbackFlag = [] { return true; };
            events.inPracticeRace = p.flow.inPracticeRace;
            events.gameTime = [&p] { return p.Now(); };
            events.race = [] { return CurrentRace(); };
            events.localise = p.flow.localise;
            events.palette = &hud::HudPalette();
            events.driverCard = [](std::string_view guid) -> std::optional<hud::HudDriverCard> {
                const CardManager* cards = GameCards();
                const auto card = cards ? cards->GetDriverCard(std::string(guid), 1) : nullptr;
                if (!card) return std::nullopt;
                return hud::HudDriverCard{card->Icon, card->Season, card->IsLegendary(), card->CardRarity, card->IsStarterCard(), card->IsBuffed()};
            };
            // SetEvents comes before OnEnable, so that the widget is enabled with the new race's
            // router and callbacks.
            p.driverWidgets[d]->SetEvents(std::move(events));
            p.driverWidgets[d]->OnEnable();
            p.drsButtons[d]->OnEnable();
        }
        p.liveRankings->OnEnable();
        OpenChat();
    }
    screen->TransitionIn();
    p.qualifyingParts->Entered(*screen);
}

void GameRaceFlow::OpenChat() {
    Parts& p = *m_parts;
    QZSimulation::ClientRace* race = CurrentRace();
    if (p.chatIn || race == nullptr) return;
    // An existing panel is used again, with the router it was made for. Left destroys it, so the
    // next visit makes one for its own race.
    if (!p.chat) {
        hud::UIRaceChatOverlay::Services chat;
        chat.race = [] { return CurrentRace(); };
        chat.router = &hud::RaceRouter(*race);
        // The save's in-race chat switch.
        chat.chatEnabled = [] {
            const Save* save = CurrentSave();
            return save == nullptr || save->m_chatEnabled;
        };
        chat.setChatEnabled = [](bool on) {
            if (Save* save = CurrentSave()) save->m_chatEnabled = on;
        };
        chat.inPracticeRace = p.flow.inPracticeRace;
        chat.raceFinishedScreenCurrent = [&p] { return p.current == ScreenNames::RaceFinishedScreen; };
        // The panel closes itself through this callback, so CloseChat can run while one of the
        // panel's own methods is still at work.
        chat.close = [this] { CloseChat(); };
        chat.localise = p.flow.localise;
        chat.panelShown = [&p](bool shown) { p.emotePanelShown = shown; };
        p.chat = std::make_unique<hud::UIRaceChatOverlay>(std::move(chat));
    }
    p.chatIn = true;
    p.chat->TransitionIn();
}

void GameRaceFlow::CloseChat() {
    Parts& p = *m_parts;
    if (!p.chatIn) return;
    // The flag goes first, so a second close from within TransitionOut returns at once. The panel
    // object is kept, as the call may come from the panel itself.
    p.chatIn = false;
    p.emotePanelShown = false;
    p.chat->TransitionOut();
}

void GameRaceFlow::GoToDebugRaceWeekendWinnings(bool playerWon, bool wonBestLap) {
    Parts& p = *m_parts;
    // No race is behind this payload, so the player's power level and flags are the only live
    // facts; the rest keep their defaults.
    WinningsCaptureFacts facts;
    const auto level = [](const std::function<std::optional<int64_t>()>& score) {
        const int64_t value = score ? score().value_or(0) : 0;
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    facts.playerPowerLevel = level(p.flow.playerTeamScore);
    if (const SessionState* session = Game::BackendSessionState()) facts.playerTotalFlags = session->GetTotalFlags();
    // Stored before the screen is asked for; Entered takes it when the winnings come in, ahead of
    // a payload left by an earlier race.
    p.debugWinnings = RaceWinningsScreenPayload::CreateDebugForRaceWeekend(playerWon, wonBestLap, facts);
    QuarnScreenManager::GoToScreen(ScreenNames::RaceWinningsScreen);
}

// These pointers are not owned. The host sets them before the winnings come in and empties them
// after they have gone, since the panels live in the screen's template.
void GameRaceFlow::SetWinningsPanels(std::array<UILoadoutChallengeRaceWinningsPanel*, 2> panels) { m_parts->winningsPanels = panels; }

void GameRaceFlow::Left(ScreenNames name) {
    Parts& p = *m_parts;
    RaceFlowScreen* screen = Screen(name);
    if (screen == nullptr) return;
    if (name == ScreenNames::RaceScreen) {
        for (auto& widget : p.driverWidgets) widget->OnDisable();
        p.liveRankings->OnDisable();
        // The panel's subscriptions end with the screen (the panel's own close, from within
        // its event handlers, only takes it out).
        CloseChat();
        // Copied out before the reset, which destroys the count with the panel.
        if (p.chat) m_shown.chatTriggers = p.chat->ScreenTriggers();
        p.chat.reset();
        // The labels' subscriptions, on the race's router, end with the screen too.
        if (p.openOverlays.erase(OverlayNames::RaceHUDDriverIndicatorsOverlay) != 0) p.labels->Close();
    }
    // Another screen may already have entered, and its name must stay. With the winnings current
    // and the race-finished screen leaving, nothing is cleared.
    if (p.current == name) p.current.reset();
    p.qualifyingParts->Leaving(*screen);
    screen->TransitionOut();
}

void GameRaceFlow::Frame(ScreenNames name) {
    Parts& p = *m_parts;
    RaceFlowScreen* screen = Screen(name);
    // If the host of another screen updates, its frame is dropped, so the steps below run for the
    // current screen alone.
    if (screen == nullptr || p.current != name) return;
    QZSimulation::ClientRace* race = CurrentRace();
    QZSimulation::MatchMakingManager* manager = GameMatchMaking();
    // Taken out before its callback can run, so a callback that asks for another search leaves a
    // new request in place for the next frame.
    if (auto search = std::exchange(p.pendingSearch, std::nullopt)) {
        if (manager == nullptr) {
            if (search->done) search->done(false);
        } else if (manager->GetMatchmakingState() != QZSimulation::MatchMakingManager::State::None || manager->Race()) {
            // A search is running or has already made its race, so no second one is started. A
            // race that exists answers at once. Otherwise the callback waits in joinedSearch, for
            // the check below or for the failure event.
            ++m_shown.searchesJoined;
            if (manager->Race()) {
                if (search->done) search->done(true);
            } else {
                p.joinedSearch = std::move(search->done);
            }
        } else {
            ++m_shown.searchesStarted;
            manager->FindMatch(search->type, std::move(search->done));
        }
    }
    // A joined search found its match once the race is made.
    if (p.joinedSearch && manager != nullptr && manager->Race())
        if (auto done = std::exchange(p.joinedSearch, nullptr)) done(true);
    if (race != nullptr) {
        // Kept on each frame with a race, so the debrief has the last state when the race is gone.
        // Without a race the old values stay.
        p.lastTeams = race->TeamsData();
        p.lastRules = race->Rules();
    }
    if (race != nullptr && !p.qualified && manager != nullptr) {
        const RaceMode mode = race->GetRaceMode();
        // Qualifying counts as entered at the first mode that is none of these three. The check is
        // made on whichever flow screen is current, since the race can move on before the
        // qualifying screen comes in.
        if (mode != RaceMode::None && mode != RaceMode::WaitingForConnection && mode != RaceMode::Matchmaking) {
            p.qualified = true;
            manager->OnEnterQualifying();
        }
    }
    // These steps come before the early returns below, so they run on each flow screen and during
    // the transition as well.
    p.overlays->Update();
    p.qualifyingParts->LateUpdate();
    // Stepped whether or not the boost popup is open, since the purchase outlives the popup.
    if (p.purchase) p.purchase->Update(static_cast<float>(p.engine != nullptr ? p.engine->GetTime().GetUnscaledDeltaTime() : 0.0));
    if (p.transitionRunning) {
        p.transition->Update();
        return;
    }
    if (name == ScreenNames::QualifyingScreen) {
        // Qualifying's steps run while the race qualifies: its end-of-qualifying report after the
        // results' pause would set a race the server has started back to the qualifying countdown.
        const RaceMode mode = race != nullptr ? race->GetRaceMode() : RaceMode::None;
        if (mode == RaceMode::Qualifying || mode == RaceMode::QualifyingEndCountdown) screen->Update();
        // Qualifying's labels over the player's cars, after its frame.
        const hud::HudFrame frame = hud::ReadHudFrame(p.hudServices);
        // Without a race there are no cars to place labels over. The labels' own Frame works
        // whether their overlay is open or not, so qualifying can use it.
        if (frame.race != nullptr) p.qualifying->LateUpdate(p.labels->Frame(frame));
        return;
    }
    if (name != ScreenNames::RaceScreen) {
        screen->Update();
        return;
    }
    // The race screen's frame and its HUD, read once.
    const hud::HudFrame frame = hud::ReadHudFrame(p.hudServices);
    // One frame goes to the screen and to the widgets that take one, so they show the same state
    // of the race.
    p.raceScreen->Update(frame);
    for (int32_t d = 0; d < 2; ++d) {
        // A driver's widget is stepped before his pit panel, controls and duel pop-ups, so a
        // result the widget has played by then is stepped by UpdateDuels in the same frame.
        p.driverWidgets[d]->Tick(frame);
        p.driverWidgets[d]->FrameUpdate(frame);
        p.driverHud->UpdatePit(d, frame);
        p.pitControls[d]->Update(frame);
        p.styleControls[d]->Update();
        p.drsButtons[d]->Update();
        p.driverHud->UpdateDuels(d);
    }
    p.liveRankings->Tick(frame);
    // The labels after the driver widgets and controls.
    p.labels->AfterFrame(frame);
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens != nullptr && screens->IsPopupOpen(PopupNames::RankingPopup))
        p.rankings->Update(static_cast<float>(p.engine != nullptr ? p.engine->GetTime().GetUnscaledDeltaTime() : 0.0));
}

void GameRaceFlow::PopupOpened(PopupNames name) {
    Parts& p = *m_parts;
    const QZSimulation::ClientRace* race = CurrentRace();
    switch (name) {
        case PopupNames::RankingPopup: p.rankings->TransitionIn(race && race->RaceType == RaceType::FeatureRace); break;
        case PopupNames::RaceForfeitPopup: {
            ForfeitFacts facts;
            if (const Series* series = CurrentGameSeries()) {
                // The series number is kept as text. stoi throws for text that does not start with
                // a number, and the number then stays 0: "7" gives 7, "x" gives 0.
                int32_t number = 0;
                try {
                    number = std::stoi(series->m_seriesNumber);
                } catch (const std::exception&) {
                }
                facts.series = ForfeitFacts::Series{series->FlagsLostOnLoss, series->Wager, number};
            }
            const SeriesList* list = GameSeries();
            facts.raceWeekend = list != nullptr && list->IsRaceWeekend();
            p.forfeit->TransitionIn(facts, race ? race->RaceType : RaceType::Regular);
            break;
        }
        case PopupNames::InRaceSettingsPopup: {
            // The popup's copy is filled before it comes in, so its switches start from the save.
            // Without a save the copy keeps its last values.
            if (const Save* save = CurrentSave()) {
                p.settingsSave.m_useCelcius = save->m_useCelcius;
                p.settingsSave.m_userSetSpeedometerUnits = save->m_userSetSpeedometerUnits;
                p.settingsSave.m_useSpeedometerMph = save->m_useSpeedometerMph;
                p.settingsSave.m_enableHapticFeedback = save->m_enableHapticFeedback;
                p.settingsSave.m_userSetFPS = save->m_userSetFPS;
                p.settingsSave.m_use60FPS = save->m_use60FPS;
            }
            p.settings->TransitionIn();
            break;
        }
        default: break;
    }
}

void GameRaceFlow::PopupClosed(PopupNames name) {
    if (name == PopupNames::InRaceSettingsPopup) m_parts->settings->TransitionOut();
}

bool GameRaceFlow::Tap(ScreenNames screen, const std::string& action) {
    Parts& p = *m_parts;
    // Tap returns whether the action was carried out; a false is logged by the button that sent
    // it. An action for a screen that is no longer current is refused, so a late tap cannot act on
    // another screen.
    if (p.current != screen) return false;
    const std::vector<std::string> parts = SplitAction(action);
    if (parts.empty()) return false;
    QZSimulation::ClientRace* race = CurrentRace();
    switch (screen) {
        case ScreenNames::MatchmakingScreen:
            if (action == "Leave") {
                p.matchmaking->LeaveMatchmaking();
                return true;
            }
            return false;
        case ScreenNames::QualifyingScreen: {
            // The qualifying choices count while the race-ready view is shown. Before that the
            // taps are refused.
            if (!p.qualifying->IsRaceReadyScreenVisible() || race == nullptr) return false;
            if (action == "Ready") {
                p.qualifying->PlayerReady();
                return true;
            }
            if (action == "CancelReady") {
                p.qualifying->CancelPlayerReady();
                return true;
            }
            // The length is checked before parts[1] is read. "Tyre/1/Hard" gives driver 1; "Ready"
            // has been handled above.
            const std::optional<int32_t> driver = parts.size() >= 2 ? DriverOf(parts[1]) : std::nullopt;
            if (!driver) return false;
            UIQualifyingDriver& panel = *p.driverPanels[static_cast<std::size_t>(*driver)];
            if (parts[0] == "Tyre" && parts.size() == 3 && TyreNames().count(parts[2])) {
                // Tyres are fixed once the player is ready; CancelReady opens the choice again.
                if (p.qualifying->IsReady()) return false;
                panel.SetTyres(TyreNames().at(parts[2]));
                return true;
            }
            if (parts[0] == "Boost" && parts.size() == 2) {
                if (!panel.Interactable()) return false;
                panel.OnBoostsButtonClicked();
                return true;
            }
            return false;
        }
        case ScreenNames::RaceScreen: {
            // The three popups are reachable before the start as well, so they are handled ahead
            // of the race mode check.
            if (action == "Rankings") {
                QuarnScreenManager::OpenPopup(PopupNames::RankingPopup);
                return true;
            }
            if (action == "Settings") {
                QuarnScreenManager::OpenPopup(PopupNames::InRaceSettingsPopup);
                return true;
            }
            // The race screen's back button: the forfeit popup.
            if (action == "Forfeit") {
                p.raceScreen->OnBackButton();
                return true;
            }
            // From here on the actions steer a running race. In another mode, Finished among them,
            // they are refused.
            if (race == nullptr || race->GetRaceMode() != RaceMode::Race) return false;
            // A tap on the race view: the camera director toggles the whole-track view.
            if (action == "TrackView") {
                QZSimulation::RaceManager* scene = QZSimulation::RaceManager::Instance();
                if (scene == nullptr || scene->m_cameraController == nullptr) return false;
                scene->m_cameraController->OnTapScreen();
                return true;
            }
            // The emote panel's button shows its emotes; an emote's button sends it on the race
            // and hides them again.
            if (action == "EmotePanel") {
                // A panel that is already shown refuses the tap. emotePanelShown is not set here;
                // the panel reports it through panelShown.
                if (!p.chat || !p.chatIn || p.emotePanelShown) return false;
                p.chat->PressedOpenChatOverlay();
                return true;
            }
            if (parts[0] == "Emote") {
                const std::optional<QZClient::Emotes::EmoteCode> code = parts.size() == 2 ? EmoteOf(parts[1]) : std::nullopt;
                // An emote can be sent while the panel is shown, and the code must be one that has
                // a button.
                if (!code || !p.chat || !p.chatIn || !p.emotePanelShown) return false;
                p.chat->PressEmote(*code);
                return true;
            }
            const std::optional<int32_t> driver = parts.size() >= 2 ? DriverOf(parts[1]) : std::nullopt;
            if (!driver) return false;
            const std::size_t d = static_cast<std::size_t>(*driver);
            QZSimulation::ClientCar* car = race->Cars.GetLocalPlayerCar(*driver);
            if (car == nullptr) return false;
            if (parts[0] == "Style" && parts.size() == 3) {
                hud::UIDrivingStyleControls& controls = *p.styleControls[d];
                if (parts[2] == "Attack") {
                    if (!controls.CanUseAttackDrivingStyle()) return false;
                    controls.SetDrivingStyle_Attack();
                } else if (parts[2] == "Neutral") {
                    controls.SetDrivingStyle_Neutral();
                } else if (parts[2] == "Conserve") {
                    controls.SetDrivingStyle_Conserve();
                } else {
                    return false;
                }
                return true;
            }
            if (parts[0] == "Pit" && parts.size() == 3 && TyreNames().count(parts[2])) {
                // Once the car is pitting on this lap or is in the pit lane, the tyre choice is
                // closed.
                if (car->PittingThisLap() || car->InPitLane()) return false;
                hud::UIPitControls& pit = *p.pitControls[d];
                // Toggle is called when the controls are hidden, because on visible ones it would
                // close them just before the choice.
                if (!pit.IsVisible()) pit.Toggle();
                pit.SelectTyre(TyreNames().at(parts[2]));
                return true;
            }
            if (parts[0] == "DRS") {
                // DRS has to be installed on the car and ready. Offered uses the same two
                // conditions to show the button.
                if (!race->IsDrsInstalledOn(car->CarIndex()) || car->Drs != QZSimulation::ClientCar::DrsState::Ready) return false;
                p.drsButtons[d]->TryOpenDrs();
                return true;
            }
            if (parts[0] == "Select") {
                p.raceScreen->SelectDriver(*driver);
                return true;
            }
            return false;
        }
        case ScreenNames::RaceFinishedScreen:
            // Continue works when the results show it, so a tap cannot cut them short.
            if (action != "Continue" || !p.finished->Continue().ContinueShown()) return false;
            p.finished->ContinueToNextScreen();
            return true;
        case ScreenNames::RaceWinningsScreen:
            // The three actions need winnings to act on, and they wait while the track is being
            // unloaded, because the next screen is chosen after that.
            if (!p.winnings->Winnings() || p.winnings->WaitingForTrackUnload()) return false;
            if (action == "Skip") p.winnings->Skip();
            else if (action == "Debrief") p.winnings->OpenDebriefScreen();
            else if (action == "Continue") p.winnings->NextScreen();
            else return false;
            return true;
        case ScreenNames::DebriefScreen:
            if (action == "Back") p.debrief->Back();
            else if (action == "Strategy") p.debrief->OpenStrategyTab();
            else if (action == "Drivers") p.debrief->OpenDriversTab();
            else if (action == "Cars") p.debrief->OpenCarsTab();
            else return false;
            return true;
        default: return false;
    }
}

// Names what moves the screen on when the player has nothing to do. An empty text means that the
// flow waits for the player or that there is nothing to name, as for a qualifying screen without a
// race.
std::string GameRaceFlow::MovingOnBy(ScreenNames name) {
    Parts& p = *m_parts;
    const QZSimulation::ClientRace* race = CurrentRace();
    switch (name) {
        case ScreenNames::MatchmakingScreen: return "the search";
        case ScreenNames::TrackLoadingScreen: return "the track's loading";
        case ScreenNames::QualifyingScreen:
            if (race == nullptr) return {};
            // Empty while the ready button waits for the player. After the player is ready, or
            // before the ready view is shown, qualifying is what moves the screen on.
            return p.qualifying->IsRaceReadyScreenVisible() && !p.qualifying->IsReady() ? std::string() : std::string("qualifying");
        case ScreenNames::RaceScreen:
            if (race == nullptr) return {};
            // In the race and after its finish the text is empty; in the other modes the start is
            // what is awaited.
            return race->GetRaceMode() == RaceMode::Race || race->GetRaceMode() == RaceMode::Finished ? std::string()
                                                                                                      : std::string("the race's start");
        case ScreenNames::RaceFinishedScreen: return p.finished->Continue().ContinueShown() ? std::string() : std::string("the results");
        case ScreenNames::RaceWinningsScreen:
            return p.winnings->Winnings() && !p.winnings->WaitingForTrackUnload() ? std::string() : std::string("the winnings");
        default: return {};
    }
}

namespace {

std::string TyreWord(ETyreType tyre) {
    switch (tyre) {
        case ETyreType::Soft: return QuarnText::Localise("RACE_FLOW_TYRE_SOFT");
        case ETyreType::Medium: return QuarnText::Localise("RACE_FLOW_TYRE_MEDIUM");
        case ETyreType::Hard: return QuarnText::Localise("RACE_FLOW_TYRE_HARD");
        case ETyreType::Wet: return QuarnText::Localise("RACE_FLOW_TYRE_WET");
        default: return QuarnText::Localise("RACE_FLOW_TYRE_NONE");
    }
}

std::string StyleWord(EDrivingStyle style) {
    switch (style) {
        case EDrivingStyle::Attack: return QuarnText::Localise("RACE_FLOW_STYLE_ATTACK");
        case EDrivingStyle::Conserve: return QuarnText::Localise("RACE_FLOW_STYLE_CONSERVE");
        default: return QuarnText::Localise("RACE_FLOW_STYLE_NEUTRAL");
    }
}

std::string OnOff(bool on) { return QuarnText::Localise(on ? "RACE_FLOW_ON" : "RACE_FLOW_OFF"); }

}  // namespace

std::string GameRaceFlow::Status(ScreenNames screen, PopupNames popup) {
    Parts& p = *m_parts;
    QZSimulation::ClientRace* race = CurrentRace();
    // An open popup's line wins over the screen's. With no popup the first switch breaks out to
    // the screens; a popup that has no line of its own gives an empty text instead of the
    // screen's.
    switch (popup) {
        case PopupNames::RankingPopup:
            return QuarnText::Localise(p.rankings->ChosenTab() == UIRankingsPopup::Tab::Teams ? "RACE_FLOW_RANKINGS_TEAMS" : "RACE_FLOW_RANKINGS_DRIVERS");
        case PopupNames::InRaceSettingsPopup: {
            const UIInRaceSettingsPopup& s = *p.settings;
            // The two sliders are shown as on or off: a volume above 0 is on, so 0.01 reads as on.
            return QuarnText::Localise("RACE_FLOW_SETTINGS_STATUS",
                                       {QuarnText::Localise(s.m_temperature.IsOn() ? "RACE_FLOW_CELSIUS" : "RACE_FLOW_FAHRENHEIT"),
                                        QuarnText::Localise(s.m_speedometerUnits.IsOn() ? "SPEEDOMETER_MPH" : "SPEEDOMETER_KPH"),
                                        OnOff(s.m_haptic.IsOn()), OnOff(s.m_targetFPS.IsOn()), OnOff(s.m_musicSlider.NormalizedValue() > 0.0f),
                                        OnOff(s.m_sfxSlider.NormalizedValue() > 0.0f)});
        }
        case PopupNames::None: break;
        default: return {};
    }
    const auto car = [race](int32_t driver) { return race != nullptr ? race->Cars.GetLocalPlayerCar(driver) : nullptr; };
    switch (screen) {
        case ScreenNames::QualifyingScreen: {
            // Both cars are read below without another check, so one missing car leaves the line
            // empty.
            if (car(0) == nullptr || car(1) == nullptr) return {};
            return QuarnText::Localise("RACE_FLOW_QUALIFYING_STATUS",
                                       {TyreWord(car(0)->CurrentTyres), TyreWord(car(1)->CurrentTyres),
                                        QuarnText::Localise(p.qualifying->IsReady() ? "RACE_FLOW_READY" : "RACE_FLOW_CHOOSING")});
        }
        case ScreenNames::RaceScreen: {
            if (car(0) == nullptr || car(1) == nullptr) return {};
            const auto pit = [](const QZSimulation::ClientCar& c) {
                return c.NextPitTyres == ETyreType::None ? QuarnText::Localise("RACE_FLOW_NO_PIT_STOP")
                                                         : QuarnText::Localise("RACE_FLOW_PIT_FOR", TyreWord(c.NextPitTyres));
            };
            std::string line = QuarnText::Localise("RACE_FLOW_RACE_STATUS", {StyleWord(car(0)->DrivingStyle), pit(*car(0)),
                                                                             StyleWord(car(1)->DrivingStyle), pit(*car(1))});
            const QZSimulation::RaceManager* scene = QZSimulation::RaceManager::Instance();
            if (scene != nullptr && scene->m_cameraController != nullptr && scene->m_cameraController->IsEntireTrackCameraActive())
                line += " " + QuarnText::Localise("RACE_FLOW_WHOLE_TRACK_VIEW");
            return line;
        }
        case ScreenNames::RaceWinningsScreen:
            return p.winnings->SkippedTo().empty() ? std::string() : QuarnText::Localise("RACE_FLOW_WINNINGS_SHOWN");
        case ScreenNames::DebriefScreen:
            switch (p.debrief->Shown()) {
                case UIDebriefScreen::Panel::Strategy: return QuarnText::Localise("RACE_FLOW_DEBRIEF_STRATEGY");
                case UIDebriefScreen::Panel::Drivers: return QuarnText::Localise("RACE_FLOW_DEBRIEF_DRIVERS");
                case UIDebriefScreen::Panel::Cars: return QuarnText::Localise("RACE_FLOW_DEBRIEF_CARS");
            }
            return {};
        default: return {};
    }
}

bool GameRaceFlow::Offered(ScreenNames screen, PopupNames popup, const std::string& action) {
    // Offered decides whether a button is visible, from much the same state Tap checks. It is
    // asked on each update of the buttons, so it reads and changes nothing. Tap makes its own
    // checks, since the state can change between the two.
    Parts& p = *m_parts;
    // The rankings offer the tab not shown; a feature race has no teams tab to offer.
    if (popup == PopupNames::RankingPopup && (action == "Teams" || action == "Drivers")) {
        if (action == "Teams" && !p.rankings->TeamsTabShown()) return false;
        // True when the action names the tab that is not chosen. With Teams chosen, "Teams" gives
        // true != true, so no, and "Drivers" gives true != false, so yes.
        return (p.rankings->ChosenTab() == UIRankingsPopup::Tab::Teams) != (action == "Teams");
    }
    if (popup != PopupNames::None) return true;
    QZSimulation::ClientRace* race = CurrentRace();
    const std::vector<std::string> parts = SplitAction(action);
    switch (screen) {
        case ScreenNames::QualifyingScreen:
            // Ready and CancelReady share one state and replace each other. Once ready, the
            // remaining buttons are hidden too.
            if (action == "Ready") return !p.qualifying->IsReady();
            if (action == "CancelReady") return p.qualifying->IsReady();
            if (p.qualifying->IsReady()) return false;
            // The tyres and boosts are the player's until he is ready; a driver's tyre button
            // while the driver is on another compound.
            if (parts.size() == 3 && parts[0] == "Tyre" && TyreNames().count(parts[2])) {
                const std::optional<int32_t> driver = DriverOf(parts[1]);
                const QZSimulation::ClientCar* car = race != nullptr && driver ? race->Cars.GetLocalPlayerCar(*driver) : nullptr;
                // driver can be read here, because a car was found through it.
                return car != nullptr && car->CurrentTyres != TyreNames().at(parts[2]) &&
                       p.driverPanels[static_cast<std::size_t>(*driver)]->Interactable();
            }
            return true;
        case ScreenNames::RaceScreen: {
            if (action == "EmotePanel" || parts[0] == "Emote") {
                // While the race would drop an emote, both the panel's own button and the emotes
                // go away.
                if (!p.chatIn || race == nullptr || !EmotesAccepted(*race)) return false;
                // One of the two kinds is offered at a time: the panel's button while the panel is
                // hidden, and the emotes while it is shown.
                return p.emotePanelShown == (parts[0] == "Emote");
            }
            // An action without a driver part, such as "Settings" or "TrackView", stays offered,
            // and so do the driver buttons when there is no race.
            if (race == nullptr || parts.size() < 2) return true;
            const std::optional<int32_t> driver = DriverOf(parts[1]);
            const QZSimulation::ClientCar* car = driver ? race->Cars.GetLocalPlayerCar(*driver) : nullptr;
            if (car == nullptr) return false;
            if (parts[0] == "DRS") return race->IsDrsInstalledOn(car->CarIndex()) && car->Drs == QZSimulation::ClientCar::DrsState::Ready;
            if (parts[0] == "Select") {
                // Only the other driver's button: the followed one's would change nothing.
                const std::optional<bool> allowed = race->CanSwitchDrivers ? race->CanSwitchDrivers() : std::nullopt;
                // No answer from the first run counts as no, and the button of a retired car is
                // hidden.
                return allowed.value_or(false) && !car->Retired() && *driver != QZSimulation::RaceManager::SelectedDriver;
            }
            if (parts[0] == "Style" && parts.size() == 3) {
                // The style in use is not offered again, and Attack must also be open to the car
                // by the same test Tap makes.
                if (parts[2] == "Attack")
                    return car->DrivingStyle != EDrivingStyle::Attack && p.styleControls[static_cast<std::size_t>(*driver)]->CanUseAttackDrivingStyle();
                if (parts[2] == "Conserve") return car->DrivingStyle != EDrivingStyle::Conserve;
                if (parts[2] == "Neutral") return car->DrivingStyle != EDrivingStyle::Neutral;
            }
            if (parts[0] == "Pit" && parts.size() == 3 && TyreNames().count(parts[2]))
                return car->NextPitTyres != TyreNames().at(parts[2]) && !car->InPitLane();
            return true;
        }
        case ScreenNames::RaceWinningsScreen:
            if (action == "Skip") return p.winnings->SkippedTo().empty();
            return true;
        case ScreenNames::DebriefScreen:
            if (action == "Strategy") return p.debrief->Shown() != UIDebriefScreen::Panel::Strategy;
            if (action == "Drivers") return p.debrief->Shown() != UIDebriefScreen::Panel::Drivers;
            if (action == "Cars") return p.debrief->Shown() != UIDebriefScreen::Panel::Cars;
            return true;
        default: return true;
    }
}

bool GameRaceFlow::EndsByItself(ScreenNames name) {
    const QZSimulation::ClientRace* race = CurrentRace();
    // A running race comes to its end without a tap, unlike the screens that wait for Continue.
    return name == ScreenNames::RaceScreen && race != nullptr && race->GetRaceMode() == RaceMode::Race;
}

bool GameRaceFlow::TapPopup(PopupNames popup, const std::string& action) {
    Parts& p = *m_parts;
    const QuarnScreenManager* screens = Game::ScreenManager();
    // A tap on a popup that has closed in the meantime is refused.
    if (screens == nullptr || !screens->IsPopupOpen(popup)) return false;
    switch (popup) {
        case PopupNames::RankingPopup:
            if (action == "Teams") p.rankings->ShowTeams();
            else if (action == "Drivers") p.rankings->ShowDrivers();
            else if (action == "Close") QuarnScreenManager::ClosePopup(popup);
            else return false;
            return true;
        case PopupNames::RaceForfeitPopup:
            if (action == "Confirm") p.forfeit->ForfeitRace();
            else if (action == "Cancel") QuarnScreenManager::ClosePopup(popup);
            else return false;
            return true;
        case PopupNames::InRaceSettingsPopup:
            // The switches flip from their present state, so the same action turns a setting on
            // and off again. The popup's change callback then writes the save.
            if (action == "Forfeit") p.settings->OpenForfeit();
            else if (action == "Celsius") p.settings->m_temperature.SetIsOn(!p.settings->m_temperature.IsOn());
            else if (action == "Mph") p.settings->m_speedometerUnits.SetIsOn(!p.settings->m_speedometerUnits.IsOn());
            else if (action == "Haptics") p.settings->m_haptic.SetIsOn(!p.settings->m_haptic.IsOn());
            else if (action == "FrameRate") p.settings->m_targetFPS.SetIsOn(!p.settings->m_targetFPS.IsOn());
            else if (action == "MusicSpeaker") p.settings->OnMusicSpeakerClicked();
            else if (action == "SfxSpeaker") p.settings->OnSfxSpeakerClicked();
            else if (action == "Close") QuarnScreenManager::ClosePopup(popup);
            else return false;
            return true;
        case PopupNames::EquipBoostPopup: {
            if (!p.boostPopup) return false;
            if (action == "Close") {
                QuarnScreenManager::ClosePopup(popup);
                return true;
            }
            if (action != "EquipFirst") return false;
            // A copy of the recommended list with the others behind it. Its first entry is the
            // first recommended boost, or the first of the others when none is recommended.
            std::vector<BoostPtr> listed = p.boostPopup->Recommended();
            listed.insert(listed.end(), p.boostPopup->Others().begin(), p.boostPopup->Others().end());
            // With no boost to equip the popup closes, and the tap still counts as done.
            if (listed.empty() || !listed.front()) {
                QuarnScreenManager::ClosePopup(popup);
                return true;
            }
            p.boostPopup->SelectBoost(listed.front()->GUID);
            return true;
        }
        default: return false;
    }
}

void AddRaceWinningsFacts(QZSimulation::ClientRace& race, WinningsCaptureFacts& facts) {
    facts.raceExists = true;
    facts.localRaceResult = race.LocalRaceResult;
    facts.didPlayerForfeit = race.DidPlayerForfeit;
    facts.raceHasRival = race.HasRival();
    facts.serverRaceResult = race.GetServerRaceResult();
    race.GetPlayerAndRivalRaceScore(facts.playerRaceScore, facts.rivalRaceScore);
    facts.finishedEarlyDueToRetiredCars = race.DidRaceFinishEarlyDueToRetiredCars();
    for (const auto& car : race.Cars.AllCars()) {
        // The safety car is left out of both lists. They must grow together, because the same
        // index has to mean the same car in each: with the safety car first and two cars after it,
        // the first of those cars is at 0 in both.
        if (car->IsSafetyCar()) continue;
        facts.bestLapTimes.push_back(car->BestLapTime());
        facts.isLocalPlayerCar.push_back(car->IsLocalPlayer());
    }
}

std::pair<std::string, std::string> MatchedTrackStrongStats(const QZSimulation::MatchMakingManager* manager) {
    const auto* request = manager != nullptr ? manager->CurrentMatchRequest() : nullptr;
    const auto* track = request && request->TrackData ? request->TrackData->ServerTrackData.get() : nullptr;
    // Two empty texts mean no matched track; the boost popup takes them as a track without traits.
    if (track == nullptr) return {};
    return {track->strongStatA, track->strongStatB};
}

int32_t SavedFavouriteBoostIndex(const std::string& guid) {
    // The list is read anew for each boost, so a change to the favourites counts at the next
    // lookup.
    CardManagerServices favourites;
    rows::AddBoostFavourites(favourites);
    const std::vector<std::string> list = favourites.favouriteBoosts ? favourites.favouriteBoosts() : std::vector<std::string>{};
    const auto it = std::find(list.begin(), list.end(), guid);
    // The place in the list, counted from 0: with favourites A, B and C, B gives 1 and a boost
    // that is not among them gives -1.
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

// ---- the hosts ----

void UIRaceFlowScreenHost::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Set before Entered, and checked by Update and by the way out, so frames and the leaving step
    // run for a host that has come in.
    m_in = true;
    // The winnings screen's bonus panels are this template's.
    if (ScreenName() == ScreenNames::RaceWinningsScreen) {
        std::array<UILoadoutChallengeRaceWinningsPanel*, 2> panels{};
        const std::vector<UILoadoutChallengeRaceWinningsPanel*> found =
            GetGameObject().GetComponentsInChildren<UILoadoutChallengeRaceWinningsPanel>(true);
        // Takes two panels at most. Fewer leave null entries, which stand for no panel.
        for (std::size_t i = 0; i < panels.size() && i < found.size(); ++i) panels[i] = found[i];
        // Handed over before Entered, because the winnings may fill the panels as they come in.
        GameRaceFlow::Get().SetWinningsPanels(panels);
    }
    GameRaceFlow::Get().Entered(ScreenName(), GetEngine());
}

void UIRaceFlowScreenHost::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    if (!m_in) return;
    // Cleared before Left, so an out that is called twice leaves the flow once.
    m_in = false;
    GameRaceFlow::Get().Left(ScreenName());
    // The panels are let go after Left, since the screen's way out may still use them.
    if (ScreenName() == ScreenNames::RaceWinningsScreen) GameRaceFlow::Get().SetWinningsPanels({});
}

// The phone's back button: the matchmaking screen's leaves the search while it may, qualifying's
// opens the in-race settings (with their way to the forfeit), the race screen's asks the forfeit
// popup, the results' and the winnings' go on as their Continue does, the debrief's goes back to
// the winnings; track loading keeps the player in the race's flow.
void UIRaceFlowScreenHost::OnBackButton() {
    // The back button goes through Tap where it can, so it is refused under the same conditions as
    // the button: a Continue that is not shown yet does nothing. The track loading screen falls to
    // the default.
    GameRaceFlow& flow = GameRaceFlow::Get();
    switch (ScreenName()) {
        case ScreenNames::MatchmakingScreen: flow.Tap(ScreenNames::MatchmakingScreen, "Leave"); break;
        case ScreenNames::QualifyingScreen: QuarnScreenManager::OpenPopup(PopupNames::InRaceSettingsPopup); break;
        case ScreenNames::RaceScreen: flow.RaceScreen().OnBackButton(); break;
        case ScreenNames::RaceFinishedScreen: flow.Tap(ScreenNames::RaceFinishedScreen, "Continue"); break;
        case ScreenNames::RaceWinningsScreen: flow.Tap(ScreenNames::RaceWinningsScreen, "Continue"); break;
        case ScreenNames::DebriefScreen: flow.Tap(ScreenNames::DebriefScreen, "Back"); break;
        default: break;
    }
}

void UIRaceFlowScreenHost::Update() {
    if (m_in) GameRaceFlow::Get().Frame(ScreenName());
}

void UIRaceCountdownOverlayHost::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    GameRaceFlow::Get().Countdown().TransitionIn();
}

void UIRaceCountdownOverlayHost::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    GameRaceFlow::Get().Countdown().TransitionOut();
}

void UIRaceFlowPopupHost::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    GameRaceFlow::Get().PopupOpened(PopupName());
}

void UIRaceFlowPopupHost::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    GameRaceFlow::Get().PopupClosed(PopupName());
}

// Back closes the popup without taking its action, so on the forfeit popup it is the same as
// Cancel.
void UIRaceFlowPopupHost::OnBackButton() { QuarnScreenManager::ClosePopup(PopupName()); }

void RaceFlowButtons::RemapReferences(const kiln::ReferenceRemap& remap) {
    // Each object reference the component holds is passed to remap, the buttons and the status
    // text. A reference added to the class has to be added here as well.
    for (Binding& binding : m_bindings) remap(binding.button);
    remap(m_status);
}

void RaceFlowButtons::Update() {
    GameRaceFlow& flow = GameRaceFlow::Get();
    for (Binding& binding : m_bindings) {
        kiln::Button* button = binding.button.Get();
        if (button == nullptr) continue;
        // The offer is asked again on each update, and the object is switched when the answer has
        // changed. Hidden buttons stay in the list, so they can come back.
        const bool offered = flow.Offered(m_screen, m_popup, binding.action);
        if (button->GetGameObject().IsActiveSelf() != offered) button->GetGameObject().SetActive(offered);
    }
    if (QuarnText* status = m_status.Get()) {
        const std::string line = flow.Status(m_screen, m_popup);
        if (status->GetText() != line) status->SetText(line);
    }
}

void RaceFlowButtons::Awake() {
    for (Binding& binding : m_bindings) {
        kiln::Button* button = binding.button.Get();
        if (button == nullptr) continue;
        // The listener keeps copies of the screen, popup and action, so it does not depend on this
        // binding. A popup's template has a popup name and goes to TapPopup; a screen's has None
        // and goes to Tap.
        button->onClick.AddListener([screen = m_screen, popup = m_popup, action = binding.action] {
            GameRaceFlow& flow = GameRaceFlow::Get();
            const bool done = popup != PopupNames::None ? flow.TapPopup(popup, action) : flow.Tap(screen, action);
            if (!done) QZLogUtil::Log(k_logSection, "Not possible now: " + action);
        });
    }
}

// ---- the templates ----

namespace {

constexpr kiln::Color k_backdrop{0.05f, 0.06f, 0.12f, 1.0f};
constexpr kiln::Color k_button{0.85f, 0.55f, 0.15f, 1.0f};

// The name of the button's object and the action text that Tap, TapPopup and Offered compare. The
// two can differ, as in "Driver0Soft" and "Tyre/0/Soft".
struct ButtonSpec {
    std::string name;
    std::string action;
};

// A template of the flow: a backdrop and a row of buttons (each named for its tap), bound to the
// flow's action of its name.
void BuildFlowTemplate(kiln::GameObject& root, const std::vector<ButtonSpec>& buttons, ScreenNames screen, PopupNames popup) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    kiln::GameObject& backdrop = template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, k_backdrop);
    // The race screen's HUD lies over the race: the touches its controls leave go to the race
    // camera (the first run's camera steps turn and zoom it under the player's fingers).
    if (screen == ScreenNames::RaceScreen) backdrop.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    auto& bindings = root.AddComponent<RaceFlowButtons>();
    // Popup templates pass None for the screen and screen templates pass None for the popup; the
    // buttons tell by this where to send a tap.
    bindings.m_screen = screen;
    bindings.m_popup = popup;
    // At least 1, so a screen without buttons, such as track loading, does not divide by zero.
    const float count = static_cast<float>(std::max<std::size_t>(buttons.size(), 1));
    // Four buttons get min(0.2, 0.24) = 0.2 of the width each. Eleven get 0.087, which the maximum
    // below lifts to 0.16.
    const float width = std::min(0.2f, 0.96f / count);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Six buttons to a row. With a width of 0.16, button 7 is in row 1, column 1, at x = 0.02
        // + 0.16 = 0.18 and y = 0.05 + 0.1 = 0.15. Column 5 ends at 0.02 + 0.8 + 0.144 = 0.964,
        // within the screen.
        const float row = static_cast<float>(i / 6);
        const float column = static_cast<float>(i % 6);
        kiln::Button& button = template_boxes::ButtonPanel(
            canvas, buttons[i].name, {0.02f + column * (std::max(width, 0.16f)), 0.05f + row * 0.1f, std::max(width, 0.16f) * 0.9f, 0.07f},
            k_button);
        bindings.m_bindings.push_back({&button, buttons[i].action});
    }
    // The player's choices on the screen, above its buttons.
    bindings.m_status = &template_boxes::LiteralWhiteLabel(canvas, "Status", {0.02f, 0.85f, 0.96f, 0.08f});
}

kiln::Resources::TemplateBuilder ScreenBuilder(ScreenNames name, std::vector<ButtonSpec> buttons) {
    // The list is copied into the builder, which runs after this function has returned, when the
    // template is made.
    return [name, buttons](kiln::GameObject& root) {
        BuildFlowTemplate(root, buttons, name, PopupNames::None);
        auto& screen = root.AddComponent<UIRaceFlowScreenHost>();
        screen.SetAnimationType(ScreenAnimationNames::None);
        // The host tells the flow which screen it is by this name, so it must be the name the
        // template is registered under.
        screen.SetScreenName(name);
    };
}

// The race screen's controls: each driver's driving styles, pit tyres, DRS and focus, the rankings,
// the settings, the back button's forfeit, the race view's tap and the emote panel's buttons.
std::vector<ButtonSpec> RaceScreenButtons() {
    // Nine buttons for each driver: three styles, four tyres, DRS and Select. Driver 0 has places
    // 0 to 8 and driver 1 has 9 to 17, so the shared buttons start at 18, on the fourth row.
    std::vector<ButtonSpec> buttons;
    for (const std::string driver : {"0", "1"}) {
        // Driver 1 with Attack gives the object "Driver1Attack" and the action "Style/1/Attack",
        // which Tap splits at the slashes.
        for (const std::string style : {"Attack", "Neutral", "Conserve"})
            buttons.push_back({"Driver" + driver + style, "Style/" + driver + "/" + style});
        for (const std::string tyre : {"Soft", "Medium", "Hard", "Wet"})
            buttons.push_back({"Driver" + driver + "Pit" + tyre, "Pit/" + driver + "/" + tyre});
        buttons.push_back({"Driver" + driver + "DRS", "DRS/" + driver});
        buttons.push_back({"Driver" + driver + "Select", "Select/" + driver});
    }
    buttons.insert(buttons.end(), {{"RankingsButton", "Rankings"},
                                   {"SettingsButton", "Settings"},
                                   {"Forfeit", "Forfeit"},
                                   {"TrackView", "TrackView"},
                                   {"EmotePanel", "EmotePanel"}});
    // The action carries the code as a number, which EmoteOf turns back into the code by comparing
    // against the same list.
    for (const QZClient::Emotes::EmoteCode code : k_emotes) {
        const std::string number = std::to_string(static_cast<int32_t>(code));
        buttons.push_back({"Emote" + number, "Emote/" + number});
    }
    return buttons;
}

kiln::Resources::TemplateBuilder PopupBuilder(PopupNames name, std::vector<ButtonSpec> buttons) {
    return [name, buttons](kiln::GameObject& root) {
        BuildFlowTemplate(root, buttons, ScreenNames::None, name);
        auto& popup = root.AddComponent<UIRaceFlowPopupHost>();
        popup.SetAnimationType(ScreenAnimationNames::None);
        popup.SetPopupName(name);
    };
}

}  // namespace

// Registers the builders; the screens are built from them later. The action texts given here have
// to match those in Tap, TapPopup and Offered, since a text the taps do not know is refused and
// logged as not possible.
void UseRaceFlowScreens() {
    // The composition's game gets a flow of its own at its first use.
    CurrentFlow().flow.reset();
    // The start lights over the race screen (the first run's practice race opens them).
    ScreenTemplates::UseOverlay(OverlayNames::CountdownOverlay, [](kiln::GameObject& root) {
        TemplateCanvas(root);
        root.AddComponent<UIRaceCountdownOverlayHost>().SetAnimationType(ScreenAnimationNames::None);
    });
    ScreenTemplates::UseScreen(ScreenNames::MatchmakingScreen, ScreenBuilder(ScreenNames::MatchmakingScreen, {{"Leave", "Leave"}}));
    ScreenTemplates::UseScreen(ScreenNames::TrackLoadingScreen, ScreenBuilder(ScreenNames::TrackLoadingScreen, {}));
    ScreenTemplates::UseScreen(ScreenNames::QualifyingScreen,
                               ScreenBuilder(ScreenNames::QualifyingScreen, {{"Driver0Soft", "Tyre/0/Soft"},
                                                                             {"Driver0Medium", "Tyre/0/Medium"},
                                                                             {"Driver0Hard", "Tyre/0/Hard"},
                                                                             {"Driver0Wet", "Tyre/0/Wet"},
                                                                             {"Driver1Soft", "Tyre/1/Soft"},
                                                                             {"Driver1Medium", "Tyre/1/Medium"},
                                                                             {"Driver1Hard", "Tyre/1/Hard"},
                                                                             {"Driver1Wet", "Tyre/1/Wet"},
                                                                             {"Driver0Boost", "Boost/0"},
                                                                             {"Driver1Boost", "Boost/1"},
                                                                             {"Ready", "Ready"},
                                                                             {"CancelReady", "CancelReady"}}));
    ScreenTemplates::UseScreen(ScreenNames::RaceScreen, ScreenBuilder(ScreenNames::RaceScreen, RaceScreenButtons()));
    ScreenTemplates::UseScreen(ScreenNames::RaceFinishedScreen, ScreenBuilder(ScreenNames::RaceFinishedScreen, {{"Continue", "Continue"}}));
    ScreenTemplates::UseScreen(ScreenNames::RaceWinningsScreen,
                               [builder = ScreenBuilder(ScreenNames::RaceWinningsScreen,
                                                        {{"Skip", "Skip"}, {"Debrief", "Debrief"}, {"Continue", "Continue"}})](kiln::GameObject& root) {
                                   // The shared build comes first, since the panels are added to
                                   // the template it has made; the host looks them up when the
                                   // winnings come in.
                                   builder(root);
                                   // The player's and the rival's loadout challenge bonus panels, hidden until a bonus shows.
                                   BuildRaceWinningsLoadoutChallengePanels(root);
                               });
    ScreenTemplates::UseScreen(ScreenNames::DebriefScreen, ScreenBuilder(ScreenNames::DebriefScreen, {{"Strategy", "Strategy"},
                                                                                                       {"Drivers", "Drivers"},
                                                                                                       {"Cars", "Cars"},
                                                                                                       {"Back", "Back"}}));
    ScreenTemplates::UsePopup(PopupNames::RankingPopup,
                              PopupBuilder(PopupNames::RankingPopup, {{"Teams", "Teams"}, {"Drivers", "Drivers"}, {"Close", "Close"}}));
    ScreenTemplates::UsePopup(PopupNames::RaceForfeitPopup, PopupBuilder(PopupNames::RaceForfeitPopup, {{"Confirm", "Confirm"}, {"Cancel", "Cancel"}}));
    ScreenTemplates::UsePopup(PopupNames::InRaceSettingsPopup, PopupBuilder(PopupNames::InRaceSettingsPopup, {{"Celsius", "Celsius"},
                                                                                                               {"Mph", "Mph"},
                                                                                                               {"Haptics", "Haptics"},
                                                                                                               {"FrameRate", "FrameRate"},
                                                                                                               {"MusicSpeaker", "MusicSpeaker"},
                                                                                                               {"SfxSpeaker", "SfxSpeaker"},
                                                                                                               {"Forfeit", "Forfeit"},
                                                                                                               {"Close", "Close"}}));
    // EquipFirst takes the boost at the head of the list, so the popup needs no button for each
    // boost.
    ScreenTemplates::UsePopup(PopupNames::EquipBoostPopup, PopupBuilder(PopupNames::EquipBoostPopup, {{"EquipFirst", "EquipFirst"}, {"Close", "Close"}}));
}

}  // namespace pitlune
