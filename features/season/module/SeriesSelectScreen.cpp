// The series select screen over the game's series list, and its template.

#include "features/season/module/SeriesSelectScreen.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "app/game/GameNoticePopups.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "base/DurableFile.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "analytics/GameAnalyticsCollector.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/liveries/Liveries.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LiveriesRow.h"
#include "features/collection/ui/LiveryItems.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/crates/CrateManager.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/OnboardingPopups.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/ftue/module/FtueRowTypes.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "race/live/SimDataManager.h"
#include "sim/cars/WeatherSystem.h"
#include "features/home/chains/HomeChainNeighbours.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "features/ftue/module/TutorialsComposition.h"
#include "features/progression/IProgressionServices.h"
#include "features/race_events/IRaceEventServices.h"
#include "features/store/offers/OffersManager.h"
#include "platform/data/IPlatformDataServices.h"
#include "platform/social/support/AppRating.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/TemplateCountdown.h"
#include "features/season/SeriesList.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "features/store/store/MiniStoreTriggerInfo.h"
#include "features/store/store/StoreItem.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/matchmaking/MatchmakeType.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/QuarnUIUtils.h"
#include "ui/core/UIEnums.h"
#include "ui/extras/UITag.h"
#include "ui/extras/layout/UITracker.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UIFeedback.h"
#include "ui/widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pitlune {

namespace {

// Runs the choice of a series: panels for the listed series, a panel for the announced grand slam,
// the screen that spawns, snaps and focuses them, and the template built in code. On showing, the
// screen rebuilds its records, spawns the cells, gathers their animators and cars and leaves the
// snap to Update; an unlock or the first-run focus waits for that snap. Unlocks reach the panels
// through the global event router. A tap goes through Select and CheckFee to matchmaking. Game
// services are looked up when needed, and the lookups allow for a missing one.
constexpr const char* kSeriesSelectTransitionIn = "TransitionIn";
constexpr const char* kSeriesSelectTransitionOut = "TransitionOut";
constexpr const char* kSeriesSelectUnlock = "SeriesUnlock";

// Asks HasInstance first, so Current is not called without a manager. The result is null then, and
// the callers below each choose their own answer for a missing save.
Save* SeriesSelectSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

int32_t SeriesSelectHighestReached() {
    const Save* save = SeriesSelectSave();
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

// Zero stands for no unseen series, which is why callers test for above or equal to zero. The
// answer is worked out from the save on each call, so it can change as soon as the save marks the
// series as seen.
int32_t SeriesSelectNewSeries() {
    const Save* save = SeriesSelectSave();
    return save != nullptr ? SeriesList::NewSeriesUnlocked(save->GetCurrentSeries(), save->GetLastSeenHighestSeries()) : 0;
}

// The series of a full-list index (GetSeries counts listed series only).
const Series* SeriesSelectSeriesAt(const SeriesList& list, int32_t fullIndex) {
    const auto& all = list.AllSeries();
    // The sign is tested before the cast to size_t, because a negative index would otherwise wrap
    // to a huge value. The pointer leads into the list's own vector, so it is for use at once and
    // not for keeping.
    return fullIndex >= 0 && static_cast<size_t>(fullIndex) < all.size() ? &all[static_cast<size_t>(fullIndex)] : nullptr;
}

// The cast gives null both for a missing manager and for one of another type, so callers have a
// single condition to test.
ChampionsGrandSlamManager* SeriesSelectGrandSlam() {
    return dynamic_cast<ChampionsGrandSlamManager*>(Game::ChampionsGrandSlamManager());
}

// The announced series' panel over the game's grand slam.
GrandSlamPanel::Services UpcomingSeriesPanelServices() {
    // Each hook looks the manager up when it is called instead of capturing it. A panel made
    // before the manager exists therefore still gets an answer (coming soon, no results, interval
    // 0) and sees the real values once there is one.
    GrandSlamPanel::Services services;
    services.state = [] {
        const ChampionsGrandSlamManager* grandSlam = SeriesSelectGrandSlam();
        return grandSlam != nullptr ? grandSlam->GetCurrentState() : ChampionsGrandSlamState::ComingSoon;
    };
    services.haveResultsBeenSet = [] {
        const ChampionsGrandSlamManager* grandSlam = SeriesSelectGrandSlam();
        return grandSlam != nullptr && grandSlam->HaveResultsBeenSet;
    };
    services.refreshRemoteConfig = [] { Game::RefreshKilnRemoteConfig(); };
    services.pollingInterval = [] {
        const ChampionsGrandSlamManager* grandSlam = SeriesSelectGrandSlam();
        return grandSlam != nullptr ? grandSlam->KrcPollingInterval : 0.0f;
    };
    return services;
}

bool SeriesSelectFlag(FeatureFlagKey key) {
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    // Without a flags manager a feature counts as off.
    return flags != nullptr && flags->IsFeatureEnabled(key);
}

// A value after the power-up of that type (unchanged without one running).
int64_t SeriesSelectBuffed(PowerUpType type, int64_t value) {
    const auto* powerUps = dynamic_cast<const PowerUpsManager*>(Game::PowerUpsManager());
    int64_t buffed = value;
    // TryBuff reports whether it applied and writes through buffed. When it did not apply, the
    // original value is returned, whatever buffed holds by then.
    if (powerUps != nullptr && powerUps->TryBuff(type, value, buffed)) return buffed;
    return value;
}

// The recommended team score per series: the process's table, the designers' default until the
// remote configuration replaces it.
const RecommendedTeamScoreSettings& SeriesSelectRecommendedTeamScores() { return RecommendedTeamScoreSettings::Instance(); }

// Whether the track-profile onboarding should show now (never without the first-run manager).
bool SeriesSelectOnboardingDue() {
    const FTUEManager* flow = ComposedFtueManager();
    return flow != nullptr && flow->ShouldShowTrackProfileOnboarding();
}

// Opens the track-profile onboarding with the series' strong stat; `onClosed` runs once it closes.
void SeriesSelectOpenOnboarding(int32_t index, std::function<void()> onClosed) {
    auto data = std::make_shared<UITrackProfilesOnboardingPopupData>();
    const SeriesList* list = GameSeriesList();
    // An index outside the list leaves the popup's strong stat at its default, and the popup opens
    // all the same.
    if (const Series* series = list != nullptr ? SeriesSelectSeriesAt(*list, index) : nullptr) {
        data->SeriesStrongStat = series->GetSeriesStrongStat();
    }
    // A null onClosed simply arrives here as an empty function, which is how a panel opens the
    // onboarding with nothing to follow.
    data->OnPopupClosedCallback = std::move(onClosed);
    QuarnScreenManager::OpenPopup(PopupNames::TrackProfilesOnboardingPopup, data);
}

// The current pit pass event, none without a current pit pass.
std::shared_ptr<PitPassEventDTO> SeriesSelectPitPassEvent() {
    std::shared_ptr<PitPassDTO> pass;
    if (!Game::TryGetCurrentPitPass(pass) || pass == nullptr) return nullptr;
    // The event is itself a pointer, so callers test one null for both a missing pass and a pass
    // without an event.
    return pass->pitPassEvent;
}

bool SeriesSelectPitPassOpen() {
    const IPitPassManager* pitPass = Game::PitPassManager();
    return pitPass != nullptr && pitPass->IsFeatureEnabledAndUnlocked();
}

bool SeriesSelectSprintParticipates() {
    const ISprintRacesManagerWrapper* sprint = Game::SprintRacesManager();
    return sprint != nullptr && sprint->CanParticipate();
}

// A car stat by the name the track data gives it.
std::optional<ECarStat> SeriesSelectStat(const std::string& name) {
    static const std::pair<const char*, ECarStat> stats[] = {
        {"Speed", ECarStat::Speed},           {"Cornering", ECarStat::Cornering}, {"PowerUnit", ECarStat::PowerUnit},
        {"PitStopTime", ECarStat::PitStopTime}, {"Qualifying", ECarStat::Qualifying}, {"Overtaking", ECarStat::Overtaking},
        {"Blocking", ECarStat::Blocking},     {"TyreUse", ECarStat::TyreUse},     {"RaceStart", ECarStat::RaceStart},
        {"Drs", ECarStat::Drs}};
    // The comparison is exact and case-sensitive: "PitStopTime" finds its stat, "pitstoptime"
    // finds none. Callers skip a text without a match and do not treat it as an error.
    for (const auto& [text, stat] : stats) {
        if (name == text) return stat;
    }
    return std::nullopt;
}

// The series' tracks from the game's simulation data, with their strong stats; a track the data
// does not know is none (the series skips it).
SeriesTrackLookup SeriesSelectTrackLookup() {
    SeriesTrackLookup lookup;
    // The lambda captures nothing and fetches the simulation data at each call, so the lookup can
    // be handed to a list before that data is there.
    lookup.strongStats = [](const std::string& trackId) -> std::optional<std::vector<ECarStat>> {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        std::shared_ptr<QZSimulation::ClientTrackData> track;
        if (simData == nullptr || !simData->TryGetTrackData(trackId, track) || track == nullptr || track->ServerTrackData == nullptr) {
            return std::nullopt;
        }
        // From here the track is known. An empty vector therefore says that neither text names a
        // stat, which is a different answer from the nullopt above. Stat A comes before stat B,
        // and an unmatched text leaves no gap.
        std::vector<ECarStat> stats;
        for (const std::string* text : {&track->ServerTrackData->strongStatA, &track->ServerTrackData->strongStatB}) {
            if (const auto stat = SeriesSelectStat(*text)) stats.push_back(*stat);
        }
        return stats;
    };
    return lookup;
}

// After the track-profile onboarding closes, the unlock's follow-ups wait this long (game time).
constexpr float kSeriesSelectFollowUpDelay = 1.5f;

// The grand slam's requirement thresholds: drivers and car parts counted at this level or above.
constexpr int32_t kUpcomingSeriesRequiredLevel = 7;
// The full-list index whose flags count for the fourth requirement row. Indices start at 0, so
// with twelve series this is the last of them.
constexpr int32_t kUpcomingSeriesFlagsSeries = 11;
// Compared for equality with the session's division, so exactly this value meets the fifth
// requirement.
constexpr int32_t kUpcomingSeriesTopDivision = 12;

}  // namespace

// An unreadable file and a reader that throws end the same way: error is filled and null is
// returned. On success error is left as the caller passed it.
std::shared_ptr<const ISeriesList> ReadProgramSeriesList(const std::string& path, std::string& error) {
    try {
        const auto text = base::ReadWholeFile(path);
        if (!text) {
            error = "cannot read " + path;
            return nullptr;
        }
        const SeriesListFile file = ReadSeriesListFile(*text, path);
        SeriesLog log;
        // The log callbacks capture nothing, so the list can take them over and use them long
        // after this function has returned.
        log.log = [](const std::string& line) { QZLogUtil::Log(SeriesList::kLogSectionName, line); };
        log.error = [](const std::string& line) { QZLogUtil::LogError(SeriesList::kLogSectionName, line); };
        std::vector<Series> series = file.ToSeries();
        // Until content sets the values in force, the designers' values stand for them: their
        // tracks too, each with its strong stats when the simulation data already knows it.
        const std::vector<std::vector<std::string>> trackIds = file.TrackIds();
        const SeriesTrackLookup lookup = SeriesSelectTrackLookup();
        // The loop stops at the shorter of the two lists, so a series without an entry in trackIds
        // keeps the tracks it came with.
        for (size_t i = 0; i < series.size() && i < trackIds.size(); ++i) {
            std::vector<Series::Track> tracks;
            for (const std::string& id : trackIds[i]) {
                // A track the simulation data does not know yet is kept, just without stats; a
                // blank id is what drops a track here.
                if (!id.empty()) tracks.push_back({id, lookup.strongStats(id).value_or(std::vector<ECarStat>{})});
            }
            series[i].m_trackDatas = std::move(tracks);
        }
        for (Series& s : series) {
            // The panels and the fee check read the fields on the left. One missing from this
            // block would show its default value until content arrives.
            s.FlagsGainedOnWin = s.m_flagsGainedOnWin;
            s.FlagsLostOnLoss = s.m_flagsLostOnLoss;
            s.Wager = s.m_wager;
            s.MaxFlags = s.m_maxFlags;
            s.WinRep = s.m_winRep;
            s.FlagRequirement = s.m_flagRequirement;
        }
        return std::make_shared<SeriesList>(std::move(series), SeriesSelectTrackLookup(), std::move(log));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

SeriesList* GameSeriesList() { return dynamic_cast<SeriesList*>(Game::SeriesList()); }

// --- the announced series' panel ----------------------------------------------------------------

UIUpcomingSeriesItem::UIUpcomingSeriesItem() : m_panel(UpcomingSeriesPanelServices()) {}

// Takes over the bound parts and builds everything else afresh: the panel logic, the subscription,
// the callback id, the player list and the alive flag. With a shared alive flag or callback id,
// the end of one copy would silence the other. A newly bound member has to be added both here and
// in RemapReferences.
UIUpcomingSeriesItem::UIUpcomingSeriesItem(const UIUpcomingSeriesItem& other)
    : kiln::Component(other),
      m_mainStatesContainer(other.m_mainStatesContainer),
      m_comingSoonStateRoot(other.m_comingSoonStateRoot),
      m_qualifyingStateRoot(other.m_qualifyingStateRoot),
      m_qualifyingCompleteStateRoot(other.m_qualifyingCompleteStateRoot),
      m_activeStateRoot(other.m_activeStateRoot),
      m_completeStateRoot(other.m_completeStateRoot),
      m_comingSoonButtonRoot(other.m_comingSoonButtonRoot),
      m_qualifyingButtonRoot(other.m_qualifyingButtonRoot),
      m_qualifyingCompleteButtonRoot(other.m_qualifyingCompleteButtonRoot),
      m_activeButtonRoot(other.m_activeButtonRoot),
      m_completeButtonRoot(other.m_completeButtonRoot),
      m_eventLeaderboardRoot(other.m_eventLeaderboardRoot),
      m_waitingForResultsRoot(other.m_waitingForResultsRoot),
      m_qualifyingEndsTimer(other.m_qualifyingEndsTimer),
      m_eventBeginsTimer(other.m_eventBeginsTimer),
      m_eventEndsTimer(other.m_eventEndsTimer),
      m_qualifyingStatusRoot(other.m_qualifyingStatusRoot),
      m_waitingForQualificationResultText(other.m_waitingForQualificationResultText),
      m_qualifiedText(other.m_qualifiedText),
      m_didNotQualifyText(other.m_didNotQualifyText),
      m_requirements(other.m_requirements),
      m_leaderboardScrollRect(other.m_leaderboardScrollRect),
      m_websiteButtons(other.m_websiteButtons),
      m_animator(other.m_animator),
      m_uiTracker(other.m_uiTracker),
      m_panel(UpcomingSeriesPanelServices()) {}

// The flag goes down first, so a timer or configuration callback that still holds a copy of it
// does nothing once the panel is gone. Stop then detaches the panel from the services it
// registered with.
UIUpcomingSeriesItem::~UIUpcomingSeriesItem() {
    *m_alive = false;
    Stop();
}

// Offers each bound reference to the remap, which can rewrite it in place. A reference left out
// would keep pointing at whatever the copy constructor took from its source.
void UIUpcomingSeriesItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    // The list holds the members' addresses, because the remap must change the fields themselves
    // and not copies of their values.
    for (kiln::GameObject** object :
         {&m_mainStatesContainer, &m_comingSoonStateRoot, &m_qualifyingStateRoot, &m_qualifyingCompleteStateRoot, &m_activeStateRoot,
          &m_completeStateRoot, &m_comingSoonButtonRoot, &m_qualifyingButtonRoot, &m_qualifyingCompleteButtonRoot, &m_activeButtonRoot,
          &m_completeButtonRoot, &m_eventLeaderboardRoot, &m_waitingForResultsRoot, &m_qualifyingStatusRoot,
          &m_waitingForQualificationResultText, &m_qualifiedText, &m_didNotQualifyText}) {
        remap(*object);
    }
    remap(m_qualifyingEndsTimer);
    remap(m_eventBeginsTimer);
    remap(m_eventEndsTimer);
    for (UIChampionsGrandSlamRequirementItem*& row : m_requirements) remap(row);
    remap(m_leaderboardScrollRect);
    for (kiln::Button*& button : m_websiteButtons) remap(button);
    remap(m_animator);
    remap(m_uiTracker);
}

void UIUpcomingSeriesItem::Awake() {
    for (kiln::Button* button : m_websiteButtons) {
        // The address is not captured here; OpenWebsite looks it up at the tap. That lets the
        // buttons be wired before the grand slam manager knows its address.
        if (button != nullptr) button->onClick.AddListener([this] { OpenWebsite(); });
    }
}

void UIUpcomingSeriesItem::OpenWebsite() {
    const ChampionsGrandSlamManager* grandSlam = SeriesSelectGrandSlam();
    const std::string url = grandSlam != nullptr ? grandSlam->WebsiteURL : std::string();
    if (url.empty()) {
        QZLogUtil::LogWarning(UISeriesSelectScreen::k_logSectionName, "The grand slam has no website address to open.");
        return;
    }
    // Reached only with a non-empty address, so the count below stands for taps that were passed
    // on to the application.
    GetEngine().GetApplication().OpenURL(url);
    ++m_shown.websiteOpened;
}

// The index does not choose the content: Refresh reads the game's one grand slam, and the index is
// merely recorded. Setting the panel up again replaces the subscription, so there is one per panel
// at a time.
bool UIUpcomingSeriesItem::SetIndex(int32_t index) {
    Refresh();
    // A screen shown over this one ends the panel's tasks, unless it is the series screen itself.
    m_transitionInSubscription = std::make_unique<RouterSubscription>(
        EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter&) {
            const QuarnScreenManager* screens = Game::ScreenManager();
            const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
            // No current screen counts as a different screen, so the tasks end in that case too.
            if (current == nullptr || current->ScreenName() != ScreenNames::SeriesScreen) Stop();
        }),
        std::vector<EventValue>{QuarnUIEventCode::OnWillTransitionIn});
    m_shown.index = index;
    return true;
}

void UIUpcomingSeriesItem::OnDisable() { Stop(); }

// Takes back what setting up and showing the panel started: the polling, the configuration
// callback, the timers' zero callbacks and the router subscription. It can run twice in a row, as
// happens when a panel is disabled and then destroyed; the second run finds nothing registered.
// SetIndex is what starts things again.
void UIUpcomingSeriesItem::Stop() {
    m_panel.Stop();
    m_shown.polling = false;
    if (m_remoteConfigCallback >= 0) {
        if (IRemoteConfigManager* remoteConfig = Game::RemoteConfigManager()) remoteConfig->RemoveOnDataFetchedCallback(m_remoteConfigCallback);
        // -1 means no callback is registered. It is set even when the manager is already gone, so
        // a later ShowView can register anew.
        m_remoteConfigCallback = -1;
    }
    for (const kiln::Ref<CountdownTimer>* timer : {&m_qualifyingEndsTimer, &m_eventBeginsTimer, &m_eventEndsTimer}) {
        if (CountdownTimer* live = timer->Get()) live->UnregisterTimerHitZeroCallback();
    }
    m_transitionInSubscription.reset();
}

// Works the state out first and shows it second, since ShowView only displays what the panel logic
// holds. It runs on SetIndex, when a countdown reaches zero and when a fetch brings the results.
void UIUpcomingSeriesItem::Refresh() {
    m_panel.Refresh();
    ++m_shown.refreshes;
    ShowView();
}

void UIUpcomingSeriesItem::ShowView() {
    const GrandSlamPanel::View& view = m_panel.Current();
    using State = ChampionsGrandSlamState;
    m_shown.view = view;
    const auto show = [](kiln::GameObject* object, bool active) {
        if (object != nullptr) object->SetActive(active);
    };
    // Each root is set on or off explicitly, instead of just switching the new state on, so
    // nothing of the previous state stays visible. State roots and button roots follow the same
    // state value and therefore always change together.
    show(m_mainStatesContainer, view.statesContainer);
    show(m_comingSoonStateRoot, view.state == State::ComingSoon);
    show(m_qualifyingStateRoot, view.state == State::Qualifying);
    show(m_qualifyingCompleteStateRoot, view.state == State::QualifyingComplete);
    show(m_activeStateRoot, view.state == State::Active);
    show(m_completeStateRoot, view.state == State::Completed);
    show(m_comingSoonButtonRoot, view.state == State::ComingSoon);
    show(m_qualifyingButtonRoot, view.state == State::Qualifying);
    show(m_qualifyingCompleteButtonRoot, view.state == State::QualifyingComplete);
    show(m_activeButtonRoot, view.state == State::Active);
    show(m_completeButtonRoot, view.state == State::Completed);
    show(m_eventLeaderboardRoot, view.leaderboard);
    show(m_waitingForResultsRoot, view.waitingForResults);
    show(m_qualifyingStatusRoot, view.qualificationStatus);

    const ChampionsGrandSlamManager* grandSlam = SeriesSelectGrandSlam();
    // Cleared before the switch, so a view without a countdown leaves no date from an earlier
    // state behind.
    m_shown.countdownTarget.reset();
    CountdownTimer* timer = nullptr;
    base::DateTime target;
    if (grandSlam != nullptr) {
        switch (view.countdown) {
            // Each case pairs a timer with the date it counts to. The template puts that timer
            // below the root of the matching state, so the visible root and the running countdown
            // belong together.
            case GrandSlamPanel::Countdown::QualifyingEnds: timer = m_qualifyingEndsTimer.Get(), target = grandSlam->QualifyingEndTime; break;
            case GrandSlamPanel::Countdown::EventBegins: timer = m_eventBeginsTimer.Get(), target = grandSlam->EventStartTime; break;
            case GrandSlamPanel::Countdown::EventEnds: timer = m_eventEndsTimer.Get(), target = grandSlam->EventEndTime; break;
            case GrandSlamPanel::Countdown::None: break;
        }
    }
    if (view.countdown != GrandSlamPanel::Countdown::None) {
        m_shown.countdownTarget = target;
        if (timer != nullptr) {
            // The callback carries its own copy of the alive flag and tests it before it touches
            // the panel. Reaching zero runs a full Refresh, which is how the panel moves on to its
            // next state without being set up again.
            timer->SetTargetDate(target, [this, alive = m_alive] {
                if (*alive) Refresh();
            });
        }
    }

    m_shown.qualification.clear();
    // The three texts exclude one another. Without the status they keep their old setting, which
    // does not show because their common root is already hidden.
    if (view.qualificationStatus && grandSlam != nullptr) {
        const auto qualified = grandSlam->HasQualified;
        show(m_waitingForQualificationResultText, qualified == ChampionsGrandSlamQualificationResult::NotSet);
        show(m_qualifiedText, qualified == ChampionsGrandSlamQualificationResult::Qualified);
        show(m_didNotQualifyText, qualified == ChampionsGrandSlamQualificationResult::NotQualified);
        m_shown.qualification = qualified == ChampionsGrandSlamQualificationResult::Qualified      ? "qualified"
                                : qualified == ChampionsGrandSlamQualificationResult::NotQualified ? "not qualified"
                                                                                                    : "waiting";
    }
    if (view.requirements) FillRequirements();
    if (view.leaderboard) FillLeaderboard();

    // The results poll asks the remote configuration again; a fetch that brings them refreshes.
    m_shown.polling = m_panel.Polling();
    // Registers once: later calls during the same polling find an id and add nothing. When polling
    // has ended, the branch further down takes the callback off again, so a finished event is not
    // refreshed by every fetch.
    if (m_panel.Polling() && m_remoteConfigCallback < 0) {
        if (IRemoteConfigManager* remoteConfig = Game::RemoteConfigManager()) {
            m_remoteConfigCallback = remoteConfig->AddOnDataFetchedCallback([this, alive = m_alive](const RemoteConfigData& data) {
                if (!*alive) return;
                // A fetch without the key reads as false, so only valid data that carries the key
                // as true makes the panel refresh.
                const bool results = data.IsValid() && data.GetBool(ChampionsGrandSlamManager::CGSHaveResultsBeenSetRemoteConfigKey, false);
                if (data.IsValid() && results) Refresh();
            });
        }
    }
    if (!m_panel.Polling() && m_remoteConfigCallback >= 0) {
        if (IRemoteConfigManager* remoteConfig = Game::RemoteConfigManager()) remoteConfig->RemoveOnDataFetchedCallback(m_remoteConfigCallback);
        m_remoteConfigCallback = -1;
    }
}

// Fills five rows by position: the first four are counts against a requirement, the last is a
// yes-or-no condition. The template must therefore create its rows in the same order. Without a
// grand slam manager the rows stay as they are, since there is nothing to measure against.
void UIUpcomingSeriesItem::FillRequirements() {
    const ChampionsGrandSlamManager* grandSlam = SeriesSelectGrandSlam();
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    const SessionState* session = Game::BackendSessionState();
    if (grandSlam == nullptr) return;
    const ChampionsGrandSlamRequirementsData& required = grandSlam->RequirementsData;
    struct Row {
        const char* key;
        int32_t count;
        int32_t required;
    };
    // A missing card manager or session counts as 0, so its row reads as unmet unless the
    // requirement is 0 as well.
    const Row rows[] = {
        {"CGS_REQUIREMENT_1", cards != nullptr ? cards->GetNumCardsWithPropertiesCurrentSeason(Card::Type::Driver, Rarity::Epic, kUpcomingSeriesRequiredLevel) : 0,
         required.NumMaxLevelDrivers},
        {"CGS_REQUIREMENT_2", cards != nullptr ? cards->GetNumCardsWithPropertiesCurrentSeason(Card::Type::CarPart, Rarity::Epic, kUpcomingSeriesRequiredLevel) : 0,
         required.NumMaxLevelComponents},
        {"CGS_REQUIREMENT_3", cards != nullptr ? cards->GetNumMaxLevelLegendaryDriversCurrentSeason() : 0, required.NumMaxLevelLegendaryDrivers},
        {"CGS_REQUIREMENT_4", session != nullptr ? session->GetSeriesFlags(kUpcomingSeriesFlagsSeries) : 0, required.NumTeamFlags},
    };
    m_shown.requirementProgress.clear();
    m_shown.requirementMet.clear();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        // A count of 3 with 5 required reads "3/5" and is not met; "5/5" and "6/5" are met, as the
        // count is not capped.
        std::string progress = std::to_string(row.count) + "/" + std::to_string(row.required);
        const bool met = row.count >= row.required;
        // A row without a bound item is still recorded below, so the recorded lists keep one entry
        // per requirement whatever the template offers.
        if (i < m_requirements.size() && m_requirements[i] != nullptr)
            m_requirements[i]->Setup(Game::Localise(row.key, {std::to_string(row.required)}), progress, met);
        m_shown.requirementProgress.push_back(std::move(progress));
        m_shown.requirementMet.push_back(met);
    }
    // The top division: no count.
    const bool topDivision = session != nullptr && session->CurrentDivision == kUpcomingSeriesTopDivision;
    if (m_requirements.size() > 4 && m_requirements[4] != nullptr) m_requirements[4]->Setup(Game::Localise("CGS_REQUIREMENT_5"), "", topDivision);
    // The empty text keeps both recorded lists at five entries, so an index means the same row in
    // each.
    m_shown.requirementProgress.emplace_back();
    m_shown.requirementMet.push_back(topDivision);
}

void UIUpcomingSeriesItem::FillLeaderboard() {
    const ChampionsGrandSlamManager* grandSlam = SeriesSelectGrandSlam();
    if (grandSlam == nullptr) {
        m_shown.leaderboard.clear();
        return;
    }
    ShowTopPlayers(grandSlam->FinalResultsData.TopPlayers, grandSlam->HideBannedPlayers);
}

// The given order is kept, so the players must arrive ranked: a row later shows its position plus
// one. With A, B and C, where B is banned and hidden, C moves up to rank 2.
void UIUpcomingSeriesItem::ShowTopPlayers(const std::vector<CGSTopPlayerData>& topPlayers, bool hideBannedPlayers) {
    m_shown.leaderboard.clear();
    std::vector<CGSTopPlayerData> sorted;
    for (const CGSTopPlayerData& player : topPlayers) {
        if (hideBannedPlayers && player.IsBanned) continue;
        m_shown.leaderboard.push_back(player.SocialName);
        sorted.push_back(player);
    }
    // Counted before the move on the next line, which leaves the vector unspecified.
    const auto count = static_cast<int>(sorted.size());
    SetSortedTopPlayerData(std::move(sorted));
    // One row per player, read from this panel's list, and the list back at its top.
    if (m_leaderboardScrollRect == nullptr) return;
    // The template and the rows already spawned are both pointed at this panel before SpawnItems
    // runs, because a row reads its entry through that pointer while it is being set. The template
    // covers rows that are still to be made, the loop below those the scroller kept.
    if (kiln::GameObject* rowTemplate = m_leaderboardScrollRect->TemplateItem()) {
        if (auto* row = rowTemplate->GetComponent<UIChampionsGrandSlamLeaderboardItem>()) row->m_upcomingSeriesItem = this;
    }
    for (QZScrollRectItem* spawned : m_leaderboardScrollRect->Items()) {
        if (auto* row = dynamic_cast<UIChampionsGrandSlamLeaderboardItem*>(spawned)) row->m_upcomingSeriesItem = this;
    }
    // The player list has to be in place by now: a row asked for an index outside it refuses the
    // index.
    m_leaderboardScrollRect->SpawnItems(count);
    m_leaderboardScrollRect->SnapToIndex(0, ScrollSnapAlignment::SnapToTop);
}

std::vector<UIChampionsGrandSlamLeaderboardItem*> UIUpcomingSeriesItem::LeaderboardItems() const {
    std::vector<UIChampionsGrandSlamLeaderboardItem*> rows;
    if (m_leaderboardScrollRect == nullptr) return rows;
    for (QZScrollRectItem* spawned : m_leaderboardScrollRect->Items()) {
        auto* row = dynamic_cast<UIChampionsGrandSlamLeaderboardItem*>(spawned);
        // Rows that are switched off are left out, so the result holds the rows in use and not
        // every row the scroller has.
        if (row != nullptr && row->GetGameObject().IsActiveSelf()) rows.push_back(row);
    }
    return rows;
}

// A shared empty list stands in until the first leaderboard arrives, so callers need no null test.
// The reference leads into a list that the next leaderboard replaces, so it must not be kept
// across a refresh.
const std::vector<CGSTopPlayerData>& UIUpcomingSeriesItem::SortedTopPlayerData() const {
    static const std::vector<CGSTopPlayerData> none;
    return m_sortedTopPlayerData != nullptr ? *m_sortedTopPlayerData : none;
}

void UIUpcomingSeriesItem::SetSortedTopPlayerData(std::vector<CGSTopPlayerData> players) {
    m_sortedTopPlayerData = std::make_shared<std::vector<CGSTopPlayerData>>(std::move(players));
}

// --- the grand slam's requirement and leaderboard rows -------------------------------------------

void UIChampionsGrandSlamRequirementItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(_requirementText);
    remap(_progressText);
    remap(_progressTick);
    remap(_progressCheckbox);
}

// The met flag decides the one colour that text, progress and checkbox share, and whether the tick
// shows. An empty progress text is valid and is used by the row that has no count.
void UIChampionsGrandSlamRequirementItem::Setup(const std::string& requirementText, const std::string& progressText,
                                                bool isRequirementMet) {
    m_met = isRequirementMet;
    const kiln::Color colour = isRequirementMet ? _completedColor : _incompleteColor;
    if (_requirementText != nullptr) {
        _requirementText->SetText(requirementText);
        _requirementText->SetColor(colour);
    }
    if (_progressText != nullptr) {
        _progressText->SetText(progressText);
        _progressText->SetColor(colour);
    }
    if (_progressTick != nullptr) _progressTick->SetActive(isRequirementMet);
    if (_progressCheckbox != nullptr) _progressCheckbox->SetColor(colour);
}

void UIChampionsGrandSlamLeaderboardItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    QZScrollRectItem::RemapReferences(remap);
    remap(m_upcomingSeriesItem);
    remap(m_rank);
    remap(m_playerName);
    remap(m_points);
    remap(m_backgroundImage);
}

// False means that the row has no panel or that the index lies outside the player list. The labels
// then still hold the texts of the entry shown before.
bool UIChampionsGrandSlamLeaderboardItem::SetIndex(int index) {
    QZScrollRectItem::SetIndex(index);
    if (m_upcomingSeriesItem == nullptr) return false;
    const std::vector<CGSTopPlayerData>& entries = m_upcomingSeriesItem->SortedTopPlayerData();
    if (index < 0 || index >= static_cast<int32_t>(entries.size())) return false;
    const CGSTopPlayerData& entry = entries[static_cast<size_t>(index)];
    // Indices start at 0 and ranks at 1, so the first entry shows "1".
    if (m_rank != nullptr) m_rank->SetText(std::to_string(index + 1));
    if (m_points != nullptr) m_points->SetText(QuarnUIUtils::TruncateNumber(entry.Score, false, "#.#"));
    const PlayerWidgetProfiles& hooks = PlayerWidgetProfiles::Hooks();
    const std::string ownId = hooks.ownQuarnId ? hooks.ownQuarnId().ToString() : std::string();
    // The own id must not be empty. Otherwise an entry without an id would match a player without
    // one and be highlighted.
    m_isPlayer = !ownId.empty() && entry.QuarnId == ownId;
    std::string name = entry.SocialName;
    if (m_isPlayer) {
        // The player's own row takes its name and its gold from the local profile, not from the
        // entry. Without a profile the entry's name stays and the row is not golden.
        const std::shared_ptr<PlayerProfile> own = hooks.profile ? hooks.profile(PlayerProfileType::Player) : nullptr;
        if (own != nullptr) name = own->GetFormattedRaceName();
        m_golden = own != nullptr && own->HasCurrentPremiumPitPass;
    } else {
        const std::string currentPass = hooks.currentPitPassId ? hooks.currentPitPassId() : std::string();
        // Other players are golden when their pass id is the current one. The test for empty keeps
        // entries without a pass from matching while there is no current pass.
        m_golden = !currentPass.empty() && currentPass == entry.PitPassProId;
    }
    if (m_backgroundImage != nullptr) m_backgroundImage->SetActive(m_isPlayer);
    if (m_playerName != nullptr) {
        m_playerName->SetText(name);
        // Written for both cases, because a row that is used again may still carry the previous
        // player's colour.
        m_playerName->SetColor(m_golden ? k_goldenColour : kiln::Color::White());
    }
    return true;
}

void UIUpcomingSeriesItem::Update() {
    const int32_t before = m_panel.Fetches();
    // A copy, not a reference: the update below may replace the current view, and the comparison
    // afterwards needs the old state.
    const GrandSlamPanel::View previous = m_panel.Current();
    // Unscaled time, so the checks go on at the same pace while game time is slowed or stopped.
    m_panel.Update(GetEngine().GetTime().GetUnscaledDeltaTime());
    m_shown.fetches += m_panel.Fetches() - before;
    // The coming-soon check refreshed the panel inside the update.
    if (m_panel.Current().state != previous.state) {
        // The panel logic has already refreshed itself at this point, so only the display is
        // brought up to date. Calling Refresh here would do that work a second time.
        ++m_shown.refreshes;
        ShowView();
    }
    m_shown.polling = m_panel.Polling();
}

namespace {
// A palette sprite by its name from the game's resources (defined with the track preview below).
std::shared_ptr<kiln::Sprite> SeriesPreviewSprite(kiln::Engine& engine, const std::string& name);
}  // namespace

// --- a series panel -----------------------------------------------------------------------------

UISeriesItem::UISeriesItem(const UISeriesItem& other)
    : QZScrollRectItem(other),
      m_uiTracker(other.m_uiTracker),
      m_button(other.m_button),
      m_animator(other.m_animator),
      m_anim(other.m_anim),
      m_car(other.m_car),
      m_carImage(other.m_carImage),
      m_seriesNumber(other.m_seriesNumber),
      m_seriesNumberColourBlendValue(other.m_seriesNumberColourBlendValue),
      m_seriesDifficulty(other.m_seriesDifficulty),
      m_seriesImage(other.m_seriesImage),
      m_tintWithSeriesColour(other.m_tintWithSeriesColour),
      m_tintWithSeriesSecondaryColour(other.m_tintWithSeriesSecondaryColour),
      m_flagsProgress(other.m_flagsProgress),
      m_entryFee(other.m_entryFee),
      m_prizeLabel(other.m_prizeLabel),
      m_winFlagsLabel(other.m_winFlagsLabel),
      m_loseFlagsLabel(other.m_loseFlagsLabel),
      m_maxFlags(other.m_maxFlags),
      m_flagRequirementLabel(other.m_flagRequirementLabel),
      m_trackCountLabel(other.m_trackCountLabel),
      m_recommendedTeamScoreRoot(other.m_recommendedTeamScoreRoot),
      m_recommendedTeamScoreLabel(other.m_recommendedTeamScoreLabel),
      m_prizeReputationLabel(other.m_prizeReputationLabel),
      m_bannerAnimator(other.m_bannerAnimator),
      m_winTrophiesLabel(other.m_winTrophiesLabel),
      m_loseTrophiesLabel(other.m_loseTrophiesLabel),
      m_trackPreview(other.m_trackPreview),
      m_trackProfilesOnboardingFTUETag(other.m_trackProfilesOnboardingFTUETag) {}

UISeriesItem::~UISeriesItem() = default;

// Names the same members as the copy constructor, apart from m_seriesNumberColourBlendValue, which
// is a plain value and not a reference. The two lists have to grow together.
void UISeriesItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    QZScrollRectItem::RemapReferences(remap);
    remap(m_uiTracker);
    remap(m_button);
    remap(m_animator);
    remap(m_anim);
    remap(m_car);
    remap(m_carImage);
    remap(m_seriesNumber);
    remap(m_seriesDifficulty);
    remap(m_seriesImage);
    remap(m_tintWithSeriesColour);
    remap(m_tintWithSeriesSecondaryColour);
    remap(m_flagsProgress);
    remap(m_entryFee);
    remap(m_prizeLabel);
    remap(m_winFlagsLabel);
    remap(m_loseFlagsLabel);
    remap(m_maxFlags);
    remap(m_flagRequirementLabel);
    remap(m_trackCountLabel);
    remap(m_recommendedTeamScoreRoot);
    remap(m_recommendedTeamScoreLabel);
    remap(m_prizeReputationLabel);
    remap(m_bannerAnimator);
    remap(m_winTrophiesLabel);
    remap(m_loseTrophiesLabel);
    remap(m_trackPreview);
    remap(m_trackProfilesOnboardingFTUETag);
}

void UISeriesItem::ShowOnboardingTag(bool shown) {
    m_shown.onboardingTag = shown;
    if (m_trackProfilesOnboardingFTUETag != nullptr) m_trackProfilesOnboardingFTUETag->SetActive(shown);
}

void UISeriesItem::Awake() {
    if (m_button != nullptr) {
        m_button->onClick.AddListener([this] {
            // The series is read at the tap and not captured, because a kept panel can be set up
            // for another series later. A negative value means the panel shows none, and the tap
            // is dropped.
            if (m_parentScreen != nullptr && m_shown.series >= 0) m_parentScreen->Select(m_shown.series, &m_button->GetGameObject());
        });
    }
}

// One subscription serves both events, told apart by their code. It lives only while the panel is
// enabled, so a disabled panel misses an unlock and catches up when SetIndex next runs.
void UISeriesItem::OnEnable() {
    m_unlockSubscription = std::make_unique<RouterSubscription>(
        EventRouter::Global(), EventRouter::Handler2([this](EventValue code, const EventParameter& payload) {
            if (code == EventValue(QZEventCode::TrackStrongStatsDisplayStateChanged)) {
                if (m_trackPreview != nullptr) m_trackPreview->UpdateTrackStrongStatsDisplayStates();
                return;
            }
            // The cast needs the exact type. The screen routes the unlocked series as an int32_t;
            // a payload of another type gives null here and is ignored.
            if (const auto* series = std::any_cast<int32_t>(&payload)) OnSeriesUnlocked(*series);
        }),
        std::vector<EventValue>{QZEventCode::SeriesUnlocked, QZEventCode::TrackStrongStatsDisplayStateChanged});
}

void UISeriesItem::OnDisable() { m_unlockSubscription.reset(); }

void UISeriesItem::SetText(QuarnText* label, std::string text, std::string& shown) {
    // The label is served first, since the move below empties the text. The recorded value is
    // updated even when no label is bound, so it tells what the panel would show.
    if (label != nullptr) label->SetText(text);
    shown = std::move(text);
}

void UISeriesItem::SetText(QuarnTextPro* label, std::string text, std::string& shown) {
    if (label != nullptr) label->SetText(text);
    shown = std::move(text);
}

// Fills the panel for one full-list index, again for each record its cell receives. On false the
// record is already blank while the labels still hold their earlier texts. Several steps read
// m_shown.series, so the index is recorded before they run.
bool UISeriesItem::SetIndex(int index) {
    SetIndexValue(index);
    // A panel that cannot show its series chooses none (its button drops the tap).
    m_shown = SeriesPanelShown{};
    const SeriesList* list = GameSeriesList();
    const Save* save = SeriesSelectSave();
    const Series* series = list != nullptr ? SeriesSelectSeriesAt(*list, index) : nullptr;
    if (series == nullptr || save == nullptr) return false;
    m_shown.series = index;
    SetText(m_trackCountLabel, Game::Localise("SERIES_POSSIBLECOURSES", {std::to_string(series->GetTotalTrackCount())}), m_shown.trackCount);
    SetText(m_entryFee, Game::Localise("SERIES_ENTRY", {store::FormatN0(series->Wager)}), m_shown.entryFee);
    // The prize is shown with a running coin power-up applied. The entry fee above is not changed
    // by power-ups; it is the same figure CheckFee later compares with the balance.
    SetText(m_prizeLabel, store::FormatN0(SeriesSelectBuffed(PowerUpType::PowerUpCoins, series->Prize())), m_shown.prize);
    // The recommended team score range, with its feature flag.
    m_shown.recommendedTeamScoreShown = SeriesSelectFlag(FeatureFlagKey::RecommendedTeamScoreEnabled);
    if (m_recommendedTeamScoreRoot != nullptr) m_recommendedTeamScoreRoot->SetActive(m_shown.recommendedTeamScoreShown);
    const auto& scores = SeriesSelectRecommendedTeamScores().Data();
    // The score table is indexed like the full series list but has a length of its own. A series
    // past its end writes no range.
    if (index >= 0 && static_cast<size_t>(index) < scores.size()) {
        const RecommendedTeamScoreData& row = scores[static_cast<size_t>(index)];
        SetText(m_recommendedTeamScoreLabel, std::to_string(row.MinTeamScore) + " - " + std::to_string(row.MaxTeamScore),
                m_shown.recommendedTeamScore);
    }
    // The reputation a win brings, while the clubs run an exhibition.
    const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    m_shown.reputationShown = SeriesSelectFlag(FeatureFlagKey::ClubsEnabled) && clubs != nullptr && clubs->IsExhibitionRunning();
    // Visibility and text are handled apart: the label is filled below even while it is hidden.
    if (m_prizeReputationLabel != nullptr) m_prizeReputationLabel->GetGameObject().SetActive(m_shown.reputationShown);
    SetText(m_prizeReputationLabel, store::FormatN0(SeriesSelectBuffed(PowerUpType::PowerUpReputation, series->WinRep)), m_shown.reputation);
    // The gain takes the flag power-up into account, the loss on the next line does not. A base
    // gain of 20 that a power-up raises to 30 reads "+30".
    SetText(m_winFlagsLabel, "+" + std::to_string(SeriesSelectBuffed(PowerUpType::PowerUpFlags, series->FlagsGainedOnWin)), m_shown.winFlags);
    SetText(m_loseFlagsLabel, store::FormatN0(series->FlagsLostOnLoss), m_shown.loseFlags);
    SetText(m_seriesNumber, series->m_seriesNumber, m_shown.number);
    SetText(m_seriesDifficulty, Game::Localise(series->m_seriesTitleKey), m_shown.difficulty);
    ShowLook(*series);
    ApplyCarLivery(*series);
    const SessionState* session = Game::BackendSessionState();
    int32_t flags = 0;
    int32_t totalFlags = 0;
    if (session != nullptr) {
        flags = session->GetSeriesFlags(index);
        // Adds up the flags of all series, unlisted ones included, because the requirement is
        // measured against the player's total. The progress bar uses this one series' flags only.
        for (int32_t i = 0; i < static_cast<int32_t>(list->AllSeries().size()); ++i) totalFlags += session->GetSeriesFlags(i);
    }
    // 30 flags of at most 120 fill a quarter of the bar. A series without a maximum shows an empty
    // bar, which also avoids dividing by zero.
    m_shown.flagsProgress = series->MaxFlags > 0 ? static_cast<float>(flags) / static_cast<float>(series->MaxFlags) : 0.0f;
    // Set without notifying, since this is a display update and not a change made by the player.
    if (m_flagsProgress != nullptr) m_flagsProgress->SetValueWithoutNotify(m_shown.flagsProgress);
    SetText(m_maxFlags, "<b>" + std::to_string(flags) + "</b>/" + std::to_string(series->MaxFlags), m_shown.flagProgress);
    // What is still missing to the requirement: 500 required with 320 flags over all series shows
    // 180.
    SetText(m_flagRequirementLabel, store::FormatN0(series->FlagRequirement - totalFlags), m_shown.flagRequirement);
    // The new series stays locked until its unlock plays.
    const int32_t highest = SeriesPanelHighest(SeriesSelectNewSeries(), save->GetCurrentSeries());
    // Reads the series from m_shown, so it can only come after the index was recorded. The pit
    // pass banner is tested for each panel here, unlike after an unlock.
    SetBanners(highest, true);
    if (m_trackPreview != nullptr) {
        // Setup stores the series index that the next call uses to decide whether the strong stats
        // show, so the order of the two matters.
        m_trackPreview->Setup(index);
        m_trackPreview->UpdateTrackStrongStatsDisplayStates();
    }
    // The track-profile onboarding on the highest series when no unlock is waiting to play it
    // (a panel set up again while it is open does not open it twice).
    ShowOnboardingTag(false);
    if (SeriesSelectNewSeries() == 0 && index == save->GetCurrentSeries() && SeriesSelectOnboardingDue()) {
        // The tag goes on again even while the popup is already open, because it was taken off
        // just above. Only the opening of the popup depends on whether it is open.
        ShowOnboardingTag(true);
        const QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr || !screens->IsPopupOpen(PopupNames::TrackProfilesOnboardingPopup)) {
            ++m_shown.onboardingOpened;
            SeriesSelectOpenOnboarding(index, nullptr);
        }
    }
    // With a highest of 3, panels 0 to 3 can be tapped and panel 4 is locked.
    m_shown.interactable = highest >= index;
    if (m_button != nullptr) m_button->SetInteractable(m_shown.interactable);
    // An unlock trigger left waiting from an earlier use of this panel would otherwise play on a
    // series that is locked now.
    if (!m_shown.interactable && m_anim != nullptr) m_anim->ResetTrigger(kSeriesSelectUnlock);
    return true;
}

void UISeriesItem::ShowLook(const Series& series) {
    const auto colourOf = [](const kiln::Graphic* part) { return part != nullptr ? part->GetColor() : kiln::Color::White(); };
    // The layout's own colours are noted on the first call, before a tint has been applied. Later
    // a series without colours gets these back and not the tint of the series shown before it.
    if (!m_layoutColours) {
        m_layoutColours = LayoutColours{colourOf(m_seriesNumber), colourOf(m_tintWithSeriesColour), colourOf(m_tintWithSeriesSecondaryColour)};
    }
    const auto toColor = [](const SeriesColour& c) { return kiln::Color{c.r, c.g, c.b, c.a}; };
    const auto paint = [](kiln::Graphic* part, const std::optional<kiln::Color>& colour, kiln::Color layout) {
        if (part != nullptr) part->SetColor(colour.value_or(layout));
    };
    m_shown.numberColour.reset();
    // The number's colour is blended from both series colours, so it needs the two of them. With
    // one missing the number returns to its layout colour, while the part belonging to the other
    // colour is still tinted.
    if (series.m_colour && series.m_secondaryColour) {
        m_shown.numberColour = toColor(SeriesNumberColour(*series.m_colour, *series.m_secondaryColour, m_seriesNumberColourBlendValue));
    }
    m_shown.tint = series.m_colour ? std::optional<kiln::Color>(toColor(*series.m_colour)) : std::nullopt;
    m_shown.secondaryTint = series.m_secondaryColour ? std::optional<kiln::Color>(toColor(*series.m_secondaryColour)) : std::nullopt;
    paint(m_seriesNumber, m_shown.numberColour, m_layoutColours->number);
    paint(m_tintWithSeriesColour, m_shown.tint, m_layoutColours->tint);
    paint(m_tintWithSeriesSecondaryColour, m_shown.secondaryTint, m_layoutColours->secondaryTint);
    // The image: a sprite of that name from the game's resources; without one the part hides
    // (an image without a sprite would draw a plain box over the panel).
    m_shown.seriesImage.clear();
    if (m_seriesImage != nullptr) {
        const std::shared_ptr<kiln::Sprite> sprite = SeriesPreviewSprite(GetEngine(), series.m_seriesImage);
        // Set even when no sprite was found, so the picture of an earlier series does not linger
        // on the part.
        m_seriesImage->SetSprite(sprite);
        m_seriesImage->GetGameObject().SetActive(sprite != nullptr);
        if (sprite != nullptr) m_shown.seriesImage = series.m_seriesImage;
    }
}

// Collects the design and up to three colours for the series' car, then leaves the drawing to
// RefreshPlayerCar. An empty colour id leaves its channel unset. Without a car image or a liveries
// manager the picture stays as it is.
void UISeriesItem::ApplyCarLivery(const Series& series) {
    if (m_carImage == nullptr) return;
    LiveriesManager* liveries = rows::GameLiveriesManager();
    if (liveries == nullptr) return;
    const LiveriesDatabase& database = liveries->Database();
    // A design or colour id the database does not know is logged by it and shows its default.
    m_carLivery = SeriesCarLivery{};
    m_carLivery.decals = database.GetLivery(series.m_carLiverySettings);
    // The position in this array is cast straight to the database's colour channel, so the order
    // of the three ids has to follow the order of that enumeration.
    const std::array<const std::string*, 3> colourIds{&series.m_carLiveryColour1, &series.m_carLiveryColour2, &series.m_carLiveryColour3};
    for (size_t channel = 0; channel < colourIds.size(); ++channel) {
        if (colourIds[channel]->empty()) continue;
        if (const auto colour = database.GetColour(static_cast<LiveriesDatabase::ColourChannel>(channel), *colourIds[channel]))
            m_carLivery.uiColours[channel] = colour->Data.UIColour;
    }
    RefreshPlayerCar(m_carLivery);
}

void UISeriesItem::RefreshPlayerCar(const SeriesCarLivery& livery) {
    if (m_carImage == nullptr) return;
    // The panel paints on a material of its own, copied once from the image's. Tinting the shared
    // one would recolour whatever else uses it. The copy is kept for later designs.
    if (!m_initialisedMaterial) {
        const auto& shared = m_carImage->GetMaterial();
        m_spriteMaterial = std::make_shared<kiln::Material>(shared ? *shared : kiln::Material());
        m_initialisedMaterial = true;
    }
    const LiverySettings* decals = livery.decals.get();
    m_shown.carLivery = decals != nullptr ? decals->Id : std::string();
    // A design the player cannot recolour is drawn by its own icon.
    if (decals != nullptr && decals->HasNoCustomisableColours()) {
        m_carImage->SetSprite(SeriesPreviewSprite(GetEngine(), decals->IconPath));
        // Takes the tinting material off the image, so the icon is drawn in its own colours. The
        // panel's copy stays in m_spriteMaterial for the next design that can be tinted.
        m_carImage->SetMaterial(nullptr);
        m_shown.carTinted = false;
        return;
    }
    m_carImage->SetMaterial(m_spriteMaterial);
    m_shown.carTinted = true;
    // Without a design the sprite and the mask are left alone; the colours below are applied all
    // the same.
    if (decals != nullptr) {
        m_carImage->SetSprite(SeriesPreviewSprite(GetEngine(), decals->IconBasePath));
        // An empty mask path clears the texture, so the mask of an earlier design is not laid over
        // this one.
        m_spriteMaterial->SetTexture(
            "_MaskTex", decals->IconMaskPath.empty() ? nullptr : GetEngine().GetResources().Load<kiln::Texture2D>(decals->IconMaskPath));
    }
    static constexpr std::array<const char*, 3> kTints{"_PrimaryColorTint", "_SecondaryColorTint", "_TertiaryColorTint"};
    for (size_t channel = 0; channel < kTints.size(); ++channel) {
        if (livery.uiColours[channel]) m_spriteMaterial->SetColor(kTints[channel], LiveryUIColour(*livery.uiColours[channel]));
    }
    // The material was changed in place while the image still holds the same pointer, so the image
    // has to be told that its look changed.
    m_carImage->SetMaterialDirty();
}

// The pit pass banner (with its trophies against the highest series) and the sprint race banner
// (on the highest series reached while the player can race sprints).
void UISeriesItem::SetBanners(int32_t highest, bool pitPassAgainstHighest) {
    // Both flags start off, so a panel that fails one of the tests below loses a banner it showed
    // before. The animator receives both values at the end in either case.
    m_shown.pitPassBanner = false;
    m_shown.sprintBanner = false;
    const int32_t index = m_shown.series;
    if (pitPassAgainstHighest) {
        const std::shared_ptr<PitPassEventDTO> event = SeriesSelectPitPassEvent();
        if (event != nullptr && SeriesSelectPitPassOpen()) {
            // A missing reward for the second highest series counts as 0. Whether this panel takes
            // part at all is decided by its index against the highest one, and the answer comes
            // back as trophies.eligible.
            const SeriesTrophies trophies = SeriesTrophiesFor(index, highest, event->trophiesWinReward, event->trophiesLossReward,
                                                              event->trophiesWinSecondHighestSeriesReward.value_or(0));
            if (trophies.eligible) {
                m_shown.pitPassBanner = true;
                SetText(m_winTrophiesLabel, "+" + std::to_string(trophies.win), m_shown.bannerWin);
                SetText(m_loseTrophiesLabel, LossTrophyText(trophies.loss), m_shown.bannerLoss);
                // The loss has a switch of its own, so a panel can show what a win brings without
                // showing a loss.
                if (m_loseTrophiesLabel != nullptr) m_loseTrophiesLabel->GetGameObject().SetActive(trophies.showLoss);
            }
        }
    }
    const Save* save = SeriesSelectSave();
    // Follows the save's current series and not the highest argument, so the two banners do not
    // have to sit on the same panel.
    m_shown.sprintBanner = SeriesSelectSprintParticipates() && save != nullptr && index == save->GetCurrentSeries();
    if (m_bannerAnimator != nullptr) {
        m_bannerAnimator->SetBool("PitPass", m_shown.pitPassBanner);
        m_bannerAnimator->SetBool("SprintRace", m_shown.sprintBanner);
    }
}

// Runs on each enabled panel. When series 4 is unlocked, panels 4 and 3 test their pit pass banner
// against 4, the others drop theirs, and only panel 4 plays the unlock and becomes tappable. A
// panel that shows no series ignores the event.
void UISeriesItem::OnSeriesUnlocked(int32_t series) {
    if (m_shown.series < 0) return;
    // Every panel: the banners again, the pit pass one against the unlocked series for it and the one below.
    SetBanners(series, series == m_shown.series || series == m_shown.series + 1);
    if (series != m_shown.series) return;
    if (m_anim != nullptr) m_anim->SetTrigger(kSeriesSelectUnlock);
    ++m_shown.unlockTriggers;
    m_shown.interactable = true;
    if (m_button != nullptr) m_button->SetInteractable(true);
}

// --- a series panel's track preview ---------------------------------------------------------------

namespace {

std::shared_ptr<QZSimulation::ClientTrackData> SeriesPreviewTrack(const std::string& trackId) {
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    std::shared_ptr<QZSimulation::ClientTrackData> track;
    // Null covers both missing simulation data and an unknown track. Callers still test the
    // palette and the server data of a found track one by one, as each may be absent.
    if (simData == nullptr || !simData->TryGetTrackData(trackId, track)) return nullptr;
    return track;
}

// A palette sprite by its name from the game's resources; none for no name or an unknown one.
std::shared_ptr<kiln::Sprite> SeriesPreviewSprite(kiln::Engine& engine, const std::string& name) {
    // An empty name is answered before the resources are asked. Callers can thus pass a field that
    // was never filled and clear an image with the result.
    if (name.empty()) return nullptr;
    const auto asset = engine.GetResources().Load<SpriteAsset>(name);
    return asset != nullptr ? asset->GetSprite() : nullptr;
}

// A strong stat's name as the track data writes it; none for a text that names no stat.
std::optional<std::string> SeriesPreviewStatName(const std::string& text) {
    if (SeriesSelectStat(text)) return text;
    return std::nullopt;
}

}  // namespace

void UITrackStrongStatsDisplay::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_strongStatA);
    remap(m_strongStatIconA);
    remap(m_strongStatB);
    remap(m_strongStatIconB);
}

void UITrackStrongStatsDisplay::SetUp(const QZSimulation::ClientTrackData& trackData) {
    if (trackData.ServerTrackData == nullptr) return;
    // Fetched once for both halves. Without a palette the stat names still appear and only the
    // icons stay as they are.
    const Palette* palette = WidgetServices::GamePalette();
    const auto show = [palette](const std::string& text, std::string& shown, QuarnText* label, QuarnImage* icon) {
        // The track data's text serves twice: as the key that finds the icon and as the label
        // itself. The two halves are handled one by one, so an unknown name in one does not hold
        // back the other.
        const std::optional<ECarStat> stat = SeriesSelectStat(text);
        if (!stat) return;
        shown = text;
        if (label != nullptr) label->SetText(text);
        if (icon != nullptr && palette != nullptr) icon->SetSprite(palette->GetCardStatIcon(*stat));
    };
    show(trackData.ServerTrackData->strongStatA, m_statA, m_strongStatA, m_strongStatIconA);
    show(trackData.ServerTrackData->strongStatB, m_statB, m_strongStatB, m_strongStatIconB);
}

void UITrackCountryFlag::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_animator);
    remap(m_flag);
    remap(m_countryCode);
}

void UITrackCountryFlag::SetFlag(const std::string& flagSprite, const std::string& countryCode) {
    m_flagSprite = flagSprite;
    if (m_countryCode != nullptr) m_countryCode->SetText(countryCode);
}

const StateWithAnimator& UITrackCountryFlag::s_isFlagActive() {
    // Built on the first call and shared from then on, so all flags switch the animator through
    // the same state object.
    static const StateWithAnimator state(std::string("IsFlagActive"));
    return state;
}

void UITrackCountryFlag::SetSelected(bool isSelected) {
    m_selected = isSelected;
    if (m_animator != nullptr) m_animator->SetBool(s_isFlagActive(), isSelected);
}

void UISeriesItemTrackPreviewElement::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_countryName);
    remap(m_countryFlag);
    remap(m_trackName);
    remap(m_track);
    remap(m_animator);
    remap(m_numberOfLaps);
    remap(m_temperature);
    remap(m_rainChance);
    remap(m_strongStatsDisplay);
}

void UISeriesItemTrackPreviewElement::SetTrackData(const std::string& trackId, bool comingSoon, bool isPreviewTrack) {
    // Whether the strong stats show depends on the player's progress and not on the track, and
    // another method sets it. It is therefore carried over the reset, which would otherwise lose
    // it at each change of track.
    const bool wasVisible = m_shown.strongStatsVisible;
    m_shown = TrackPreviewCardShown{};
    m_shown.strongStatsVisible = wasVisible;
    m_shown.trackId = trackId;
    m_shown.comingSoon = comingSoon;
    const auto track = SeriesPreviewTrack(trackId);
    // Null for an unknown track. Country, flag and map then stay empty, and the labels below are
    // written with empty texts.
    const QZSimulation::TrackDataPalette* palette = track != nullptr ? track->Palette.get() : nullptr;
    if (palette != nullptr) {
        m_shown.countryName = Game::Localise(palette->m_countryNameKey);
        m_shown.flagSprite = palette->m_countryFlag;
        m_shown.trackSprite = palette->m_trackSprite;
    }
    if (m_countryFlag != nullptr) m_countryFlag->SetSprite(SeriesPreviewSprite(GetEngine(), m_shown.flagSprite));
    // For a coming-soon track the notice takes the place of the track's name only; the country,
    // the flag and the map still come from the palette.
    m_shown.trackName = comingSoon ? Game::Localise("COMING_SOON") : palette != nullptr ? Game::Localise(palette->m_nameLocalisationKey) : std::string();
    if (m_track != nullptr) m_track->SetSprite(SeriesPreviewSprite(GetEngine(), m_shown.trackSprite));
    SetPreview(isPreviewTrack);
    // Laps, weather and strong stats need the server's data. Without it their texts remain empty
    // from the reset above, so the card does not show those of the track before.
    if (track != nullptr && track->ServerTrackData != nullptr) {
        m_shown.laps = std::to_string(track->NumberOfLaps());
        if (const auto& weather = track->Weather()) {
            // Whole degrees, halves to the even neighbour, then the player's unit.
            const auto low = static_cast<int32_t>(std::nearbyint(weather->MinTemperature));
            // With the usual rounding mode 20.5 becomes 20 and 21.5 becomes 22.
            const auto high = static_cast<int32_t>(std::nearbyint(weather->MaxTemperature));
            // The unit symbol is written once, with the upper bound.
            m_shown.temperature = std::to_string(LocalisationUtils::LocaliseTemperature(low)) + "-" +
                                  LocalisationUtils::GetLocalisedTemperatureTextWithSymbol(high);
            // Stays in place when the range is inverted, since no chance can be worked out from
            // it.
            std::string chance = "??";
            if (weather->MinWeatherFactor <= weather->MaxWeatherFactor) {
                // The cast cuts the decimals and does not round: a result of 0.357 is shown as 35.
                chance = std::to_string(static_cast<int32_t>(QZSimulation::WeatherSystem::GetChanceOfRain(weather->MinWeatherFactor,
                                                                                                          weather->MaxWeatherFactor) *
                                                             100.0f));
            } else {
                QZLogUtil::LogError(UISeriesSelectScreen::k_logSectionName, "Inverted weather factors on track " + trackId);
            }
            m_shown.rainChance = Game::Localise("RACE_HUD_TYRE_BAR", {chance});
        }
        // A stat text that names no stat leaves that half as it was.
        if (const auto stat = SeriesPreviewStatName(track->ServerTrackData->strongStatA)) m_shown.strongStatA = *stat;
        if (const auto stat = SeriesPreviewStatName(track->ServerTrackData->strongStatB)) m_shown.strongStatB = *stat;
        if (m_strongStatsDisplay != nullptr) m_strongStatsDisplay->SetUp(*track);
    }
    const auto set = [](QuarnText* label, const std::string& text) {
        if (label != nullptr) label->SetText(text);
    };
    set(m_countryName, m_shown.countryName);
    set(m_trackName, m_shown.trackName);
    set(m_numberOfLaps, m_shown.laps);
    set(m_temperature, m_shown.temperature);
    set(m_rainChance, m_shown.rainChance);
}

void UISeriesItemTrackPreviewElement::ClearTrackData() {
    const bool visible = m_shown.strongStatsVisible;
    const bool preview = m_shown.isPreview;
    m_shown = TrackPreviewCardShown{};
    m_shown.strongStatsVisible = visible;
    m_shown.isPreview = preview;
    for (QuarnText* label : {m_countryName, m_trackName, m_temperature, m_rainChance}) {
        if (label != nullptr) label->SetText("");
    }
    if (m_countryFlag != nullptr) m_countryFlag->SetSprite(nullptr);
    // Goes through the setter and not just the record, so the animator's flag falls as well.
    SetPreview(false);
}

void UISeriesItemTrackPreviewElement::SetPreview(bool isPreview) {
    m_shown.isPreview = isPreview;
    // Written only when it changes, so an idle card's animator is not woken.
    if (m_animator != nullptr && m_animator->GetBool(k_previewAnimatorFlagName) != isPreview) {
        m_animator->SetBool(k_previewAnimatorFlagName, isPreview);
    }
}

void UISeriesItemTrackPreviewElement::UpdateTrackStrongStatsDisplayState(int32_t seriesIndex) {
    // New players see no strong stats on the first series until they reach the second.
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    // One of the three conditions is enough: cards from an earlier season, the second series
    // reached (index 1 or above), or a card for a series at or past the onboarding's threshold. A
    // missing card manager merely takes away the first of them.
    m_shown.strongStatsVisible = (cards != nullptr && cards->HasCardsFromPreviousSeason()) || SeriesSelectHighestReached() >= 1 ||
                                 seriesIndex >= FTUEManager::k_seriesIndexToBeUnlockedToShowNewUsersTPOnboarding;
    if (m_strongStatsDisplay != nullptr) m_strongStatsDisplay->GetGameObject().SetActive(m_shown.strongStatsVisible);
}

void UISeriesItemTrackPreview::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_animator);
    for (UITrackCountryFlag*& flag : m_countryFlags) remap(flag);
    remap(m_trackPreviewElement);
    remap(m_transitioningTrackPreviewElement);
}

// Turns the series' tracks into preview entries and leaves the rest to ShowTracks. For an unknown
// series it logs and returns, so the preview keeps the tracks it had.
void UISeriesItemTrackPreview::Setup(int32_t seriesIndex) {
    const SeriesList* list = GameSeriesList();
    const Series* series = list != nullptr ? SeriesSelectSeriesAt(*list, seriesIndex) : nullptr;
    if (series == nullptr) {
        QZLogUtil::LogError(UISeriesSelectScreen::k_logSectionName, "No series " + std::to_string(seriesIndex) + " for the track preview");
        return;
    }
    std::vector<PreviewTrack> tracks;
    // A series whose tracks were never set goes on with an empty list; Refresh then logs that
    // there is nothing to display.
    if (series->m_trackDatas) {
        for (const Series::Track& track : *series->m_trackDatas) {
            // Left out here so that flags and cards, which go by position in the list, have no
            // gaps.
            if (track.Id.empty()) {
                QZLogUtil::LogError(UISeriesSelectScreen::k_logSectionName, "Null track in series " + series->m_seriesNumber);
                continue;
            }
            tracks.push_back({track.Id, series->IsTrackComingSoon(track.Id)});
        }
    }
    ShowTracks(seriesIndex, std::move(tracks));
}

void UISeriesItemTrackPreview::ShowTracks(int32_t seriesIndex, std::vector<PreviewTrack> tracks) {
    m_seriesIndex = seriesIndex;
    m_fullTrackList = std::move(tracks);
    m_currentTrackIndex = 0;
    // With a single track the next one is the current one, index 0. With two or more the incoming
    // card starts on the second.
    m_nextTrackIndex = m_fullTrackList.size() >= 2 ? 1 : 0;
    m_cycleClock = 0.0f;
    // Flag i stands for track i. Flags beyond the list are hidden, and tracks beyond the flags
    // have none: with 8 flags and 10 tracks the last two are still shown in turn, but with no flag
    // selected.
    for (size_t i = 0; i < m_countryFlags.size(); ++i) {
        if (m_countryFlags[i] == nullptr) continue;
        const bool used = i < m_fullTrackList.size();
        m_countryFlags[i]->GetGameObject().SetActive(used);
        const auto track = used ? SeriesPreviewTrack(m_fullTrackList[i].trackId) : nullptr;
        const QZSimulation::TrackDataPalette* palette = track != nullptr ? track->Palette.get() : nullptr;
        m_countryFlags[i]->SetFlag(palette != nullptr ? palette->m_countryFlag : std::string(),
                                   palette != nullptr ? palette->m_countryCode : std::string());
    }
    // -1 matches no flag, so an empty list leaves all of them deselected.
    SelectFlag(m_fullTrackList.empty() ? -1 : 0);
    Refresh();
}

void UISeriesItemTrackPreview::Refresh() {
    // Both cards are cleared before the test for an empty list, so returning early does not leave
    // the old entries on them.
    if (m_trackPreviewElement != nullptr) m_trackPreviewElement->ClearTrackData();
    if (m_transitioningTrackPreviewElement != nullptr) m_transitioningTrackPreviewElement->ClearTrackData();
    if (m_fullTrackList.empty()) {
        QZLogUtil::LogError(UISeriesSelectScreen::k_logSectionName, "No tracks to display");
        return;
    }
    // The two indices are in range here: ShowTracks resets them with each new list, SelectTrack
    // checks its argument, and the end of a transition wraps around the list's size.
    const PreviewTrack& current = m_fullTrackList[static_cast<size_t>(m_currentTrackIndex)];
    const PreviewTrack& next = m_fullTrackList[static_cast<size_t>(m_nextTrackIndex)];
    // The coming-soon flag is passed twice, once for the text in place of the name and once for
    // the card's preview look.
    if (m_trackPreviewElement != nullptr) m_trackPreviewElement->SetTrackData(current.trackId, current.isComingSoon, current.isComingSoon);
    if (m_transitioningTrackPreviewElement != nullptr) {
        m_transitioningTrackPreviewElement->SetTrackData(next.trackId, next.isComingSoon, next.isComingSoon);
    }
}

const StateWithAnimator& UISeriesItemTrackPreview::s_nextTrackAnimation() {
    static const StateWithAnimator state(std::string("NextTrack"));
    return state;
}

const StateWithAnimator& UISeriesItemTrackPreview::s_canAnimate() {
    static const StateWithAnimator state(std::string("CanAnimate"));
    return state;
}

void UISeriesItemTrackPreview::SetCanAnimate(bool canAnimate) {
    // The wait starts over only on a real change. FocusTrackPreviews switches the focused panel
    // off and on again while the scroller moves, so the first transition comes a full period after
    // the scroller has come to rest.
    if (m_canAnimate != canAnimate) m_cycleClock = 0.0f;
    m_canAnimate = canAnimate;
    if (m_animator != nullptr) m_animator->SetBool(s_canAnimate(), canAnimate);
}

void UISeriesItemTrackPreview::SelectTrack(int32_t index) {
    // This only asks for the transition and names the track to bring in. The flag and the cards
    // change in the two steps below, at its start and at its end.
    if (m_animator != nullptr) m_animator->SetTrigger(s_nextTrackAnimation());
    // A flag outside the list brings in nothing new.
    if (index >= 0 && index < static_cast<int32_t>(m_fullTrackList.size())) m_nextTrackIndex = index;
}

// The flag moves when the transition starts, while the current track changes when it ends. In
// between the selected flag belongs to the card that is coming in.
void UISeriesItemTrackPreview::NextTrackTransitionStarted() { SelectFlag(m_nextTrackIndex); }

void UISeriesItemTrackPreview::SelectFlag(int32_t index) {
    m_selectedFlag = index;
    for (size_t i = 0; i < m_countryFlags.size(); ++i) {
        if (m_countryFlags[i] != nullptr) m_countryFlags[i]->SetSelected(static_cast<int32_t>(i) == index);
    }
}

void UISeriesItemTrackPreview::NextTrackTransitionFinished() {
    const auto tracks = static_cast<int32_t>(m_fullTrackList.size());
    // An empty list has nothing to advance, and the remainder below would divide by zero.
    if (tracks > 0) {
        m_currentTrackIndex = m_nextTrackIndex;
        // Wraps to the first track: with three tracks, current 1 and next 2 become current 2 and
        // next 0.
        m_nextTrackIndex = (m_nextTrackIndex + 1) % tracks;
    }
    Refresh();
}

void UISeriesItemTrackPreview::UpdateTrackStrongStatsDisplayStates() {
    // Both cards get the same answer, so the strong stats do not appear or vanish when the
    // incoming card takes over.
    for (UISeriesItemTrackPreviewElement* card : {m_trackPreviewElement, m_transitioningTrackPreviewElement}) {
        if (card != nullptr) card->UpdateTrackStrongStatsDisplayState(m_seriesIndex);
    }
}

void UISeriesItemTrackPreview::Update() {
    // The template has no cycling clip: while the panel is focused, one transition per period.
    if (!m_canAnimate || m_fullTrackList.size() < 2 || m_cycleSeconds <= 0.0f) return;
    // Counted in game time, so the preview stands still while game time does.
    m_cycleClock += GetEngine().GetTime().GetDeltaTime();
    if (m_cycleClock < m_cycleSeconds) return;
    // Set to zero and not reduced by the period, so a long frame brings one transition and not
    // several in a row.
    m_cycleClock = 0.0f;
    // The start has to come first: it selects the flag of m_nextTrackIndex, which the finish then
    // moves on to the track after it.
    NextTrackTransitionStarted();
    NextTrackTransitionFinished();
}

// --- the screen ---------------------------------------------------------------------------------

UISeriesSelectScreen::UISeriesSelectScreen()
    : m_unlock(SeriesUnlockSequence::Hooks{}) {}

// The unlock sequence starts without hooks even in a copy. The hooks capture the screen they were
// made for, so each instance sets its own in Awake. Records, gathered panels and the snap state
// are not copied either; they belong to a showing.
UISeriesSelectScreen::UISeriesSelectScreen(const UISeriesSelectScreen& other)
    : QuarnScreenBase(other),
      m_screenEventCollector(other.m_screenEventCollector),
      m_scrollRect(other.m_scrollRect),
      m_scrollerRectTransform(other.m_scrollerRectTransform),
      m_parallaxAnimator(other.m_parallaxAnimator),
      m_parallaxObject(other.m_parallaxObject),
      m_backButton(other.m_backButton),
      m_homeButton(other.m_homeButton),
      m_comingSoonSeries(other.m_comingSoonSeries),
      m_unlock(SeriesUnlockSequence::Hooks{}) {}

// The onboarding popup and the crate notice hold callbacks that may run after the screen is gone.
// Each carries a copy of this flag and tests it before it touches the screen.
UISeriesSelectScreen::~UISeriesSelectScreen() { *m_alive = false; }

void UISeriesSelectScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_screenEventCollector);
    remap(m_scrollRect);
    remap(m_scrollerRectTransform);
    remap(m_parallaxAnimator);
    remap(m_parallaxObject);
    remap(m_backButton);
    remap(m_homeButton);
}

void UISeriesSelectScreen::Awake() {
    QuarnScreenBase::Awake();
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { OnBackButton(); });
    if (m_homeButton != nullptr) m_homeButton->onClick.AddListener([this] { GoHome(); });
    // The three hooks are given by position: scroll to the item, announce the unlock, finish. The
    // sequence decides when each is called; the screen only feeds it time and the end of each
    // frame.
    m_unlock = SeriesUnlockSequence(SeriesUnlockSequence::Hooks{
        [this](int32_t item) {
            m_shown.scrolledToItems.push_back(item);
            if (m_scrollRect != nullptr) m_scrollRect->AnimateToIndex(item);
        },
        [this](int32_t series) {
            m_shown.unlocksRouted.push_back(series);
            // Reaches the panels through their own subscriptions, and each decides by its index
            // what to change. The payload must stay an int32_t, as the panels read it back as
            // exactly that type.
            EventRouter::Global().RouteEvent(QZEventCode::SeriesUnlocked, EventParameter(series));
            if (m_parallaxAnimator != nullptr) m_parallaxAnimator->SetTrigger("SeriesUnlocked");
        },
        [this] {
            ++m_shown.seenMarked;
            // The seen mark is set before EndUnlock, so whatever the follow-ups open finds the
            // series already marked.
            if (Save* save = SeriesSelectSave()) save->SetSeenNewSeries();
            EndUnlock();
        }});
}

const SeriesItemData* UISeriesSelectScreen::GetSeriesItemData(int32_t index) const {
    // The pointer leads into m_itemsToSpawn, which the next showing rebuilds. A cell therefore
    // copies the record and does not keep the pointer.
    return index >= 0 && static_cast<size_t>(index) < m_itemsToSpawn.size() ? &m_itemsToSpawn[static_cast<size_t>(index)] : nullptr;
}

// Reads the scroller's content at each call instead of keeping a list, so cells spawned in the
// meantime are included. Children that are switched off are passed over.
std::vector<SeriesItemEnsemble*> UISeriesSelectScreen::Ensembles() const {
    std::vector<SeriesItemEnsemble*> cells;
    kiln::ScrollRect* scroll = m_scrollRect != nullptr ? m_scrollRect->KilnScrollRect() : nullptr;
    kiln::RectTransform* content = scroll != nullptr ? scroll->GetContent() : nullptr;
    if (content == nullptr) return cells;
    kiln::GameObject& parent = content->GetGameObject();
    for (size_t i = 0; i < parent.GetChildCount(); ++i) {
        kiln::GameObject& child = parent.GetChild(i);
        if (!child.IsActiveSelf()) continue;
        if (auto* cell = child.GetComponent<SeriesItemEnsemble>()) cells.push_back(cell);
    }
    return cells;
}

std::vector<UISeriesItem*> UISeriesSelectScreen::Panels() const {
    std::vector<UISeriesItem*> panels;
    for (const SeriesItemEnsemble* cell : Ensembles()) {
        // A cell that shows an announced series has no series panel to give and drops out here.
        if (UISeriesItem* panel = cell->ShownSeriesItem()) panels.push_back(panel);
    }
    return panels;
}

// Every panel the cells show: their animators and cars for the transitions and the centring,
// their trackers shown within the scroller.
void UISeriesSelectScreen::GatherPanels() {
    // Started afresh, because the cells spawned for this showing can differ from those of the last
    // one.
    m_panelAnimators.clear();
    m_panelCars.clear();
    for (const SeriesItemEnsemble* cell : Ensembles()) {
        // ISeriesPanel is a plain interface and not a component type, so every component below the
        // cell is looked at and cast. That also finds both kinds of panel without naming either.
        for (kiln::Component* component : cell->GetGameObject().GetComponentsInChildren<kiln::Component>()) {
            const auto* panel = dynamic_cast<const ISeriesPanel*>(component);
            if (panel == nullptr) continue;
            if (QuarnAnimatedUI* animator = panel->Animator()) m_panelAnimators.emplace_back(animator);
            if (kiln::GameObject* car = panel->Car()) m_panelCars.emplace_back(car);
            if (UITracker* tracker = panel->UiTracker()) tracker->m_visibilityRect = m_scrollerRectTransform;
        }
    }
}

// On when the player arrives from the game mode screen and when going back, off when leaving for
// home or for matchmaking.
void UISeriesSelectScreen::SetGameMode(bool value) {
    m_shown.gameMode = value;
    if (QuarnAnimatedUI* animator = GetGameObject().GetComponent<QuarnAnimatedUI>()) animator->SetBool("GameMode", value);
}

void UISeriesSelectScreen::TriggerPanels(const char* trigger) {
    // The animators are held by reference and tested at each use, so one that has gone since the
    // gathering is simply skipped.
    for (const kiln::Ref<QuarnAnimatedUI>& reference : m_panelAnimators) {
        QuarnAnimatedUI* animator = reference.Get();
        if (animator == nullptr) continue;
        // Both triggers are cleared before the new one is set. One still waiting after a quick
        // change of screens would otherwise play on top of the transition that is wanted now.
        animator->ResetTrigger(kSeriesSelectTransitionIn);
        animator->ResetTrigger(kSeriesSelectTransitionOut);
        animator->SetTrigger(trigger);
    }
}

// The cars stay at the root canvas' x while the panels scroll under them.
void UISeriesSelectScreen::CentreCars() {
    const kiln::Canvas* canvas = m_rootCanvas.Get();
    if (canvas == nullptr) return;
    const float x = canvas->GetTransform().GetPosition().x;
    for (const kiln::Ref<kiln::GameObject>& reference : m_panelCars) {
        kiln::GameObject* car = reference.Get();
        if (car == nullptr || !car->IsActiveInHierarchy()) continue;
        // The position is read, changed in x alone and written back, so the car keeps its own
        // height and depth.
        kiln::Vector3 position = car->GetTransform().GetPosition();
        position.x = x;
        car->GetTransform().SetPosition(position);
    }
}

void UISeriesSelectScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Fewer loadout slots this session than the save counts: back to the first slot.
    const SessionState* sessionState = Game::BackendSessionState();
    const Save* slotsSave = SeriesSelectSave();
    if (sessionState != nullptr && slotsSave != nullptr && sessionState->LoadoutSlotsUnlocked < slotsSave->m_numLoadoutSlotsUnlocked) {
        if (auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager())) {
            loadouts->Manager().SwitchActiveLoadoutSlot(0);
            ++m_shown.loadoutSlotResets;
        }
    }
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* previous = screens != nullptr ? screens->PreviousScreen() : nullptr;
    // The previous screen tells how the player got here, so it is looked up before anything on
    // this screen changes.
    SetGameMode(previous != nullptr && previous->ScreenName() == ScreenNames::GameModeScreen);
    std::vector<bool> listed;
    if (const SeriesList* list = GameSeriesList()) {
        // One entry per series in full-list order, unlisted ones included, because a position in
        // this vector becomes the record's Index.
        for (const Series& series : list->AllSeries()) listed.push_back(series.m_showInList);
    }
    // The announced series follow the listed ones while the grand slam is on.
    const ChampionsGrandSlamManager* grandSlam = SeriesSelectGrandSlam();
    m_itemsToSpawn = BuildSeriesItemData(listed, m_screenEventCollector, m_comingSoonSeries, grandSlam != nullptr && grandSlam->IsEnabled);
    m_shown.cells = m_itemsToSpawn;
    // The records must be complete first, since the spawned cells ask for them. GatherPanels needs
    // the spawned cells in turn, and the transition trigger further down needs the gathered
    // animators, so these steps cannot change places.
    if (m_scrollRect != nullptr) m_scrollRect->SpawnItems(static_cast<int>(m_itemsToSpawn.size()));
    GatherPanels();
    // The canvas is looked for once and kept. The root canvas is preferred, and the one that was
    // found stands in when it names no root. CentreCars does nothing until this is set.
    if (m_rootCanvas.Get() == nullptr) {
        if (kiln::Canvas* canvas = GetGameObject().GetComponentInChildren<kiln::Canvas>(true)) {
            kiln::Canvas* root = canvas->GetRootCanvas();
            m_rootCanvas = root != nullptr ? root : canvas;
        }
    }
    TriggerPanels(kSeriesSelectTransitionIn);
    // The snap waits one frame, so the spawned items have been laid out; a series left out of
    // the list maps to the item of the next listed one.
    m_snapTarget = SeriesSnapTarget(SeriesSelectNewSeries(), SeriesSelectHighestReached());
    m_shown.snappedItem.reset();
    m_snapFramesLeft = 1;
    // Both requests belong to one showing. Those left over from a showing that ended before its
    // snap are dropped here, so they cannot start a scroll in this one.
    m_unlockAfterSnap = false;
    m_focusAfterSnap = false;
    // Without a last position the next Update takes the scroller as moved and chooses the focused
    // panel anew, even when it rests where it did before.
    m_lastScrollPosition.reset();
    if (m_parallaxObject != nullptr) m_parallaxObject->SetActive(true);
}

void UISeriesSelectScreen::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    // The first-run focus comes first and returns, so a new series found at the same time does not
    // start a second scroll against it.
    if (const FTUEManager* flow = ComposedFtueManager(); flow != nullptr && flow->ShouldFocusOnSeries2()) {
        // Remembered so that FollowFocusOnSeries2 can tell when the first run has moved on to
        // another step.
        m_focusStep = flow->CurrentStep();
        // Like the unlock, the scroll starts from the showing's snap, which waits a frame.
        if (m_snapFramesLeft >= 0) {
            m_focusAfterSnap = true;
        } else {
            FocusOnSeries2();
        }
        return;
    }
    const int32_t newSeries = SeriesSelectNewSeries();
    // A sequence that is still running is left to finish; starting it again would send it back to
    // its first scroll.
    if (newSeries <= 0 || m_unlock.Running()) return;
    // The unlock's scroll starts from the showing's snap, which waits a frame.
    if (m_snapFramesLeft >= 0) {
        m_unlockAfterSnap = true;
        return;
    }
    StartUnlock(newSeries);
}

// After a new series is seen: the rate-the-game prompt, the newest offer, the tutorial trigger
// and the data platform's progress report.
void UISeriesSelectScreen::RunUnlockFollowUps() {
    SeriesUnlockFollowUps& done = m_shown.followUps;
    if (auto* rating = dynamic_cast<AppRatingRow*>(Game::AppRating())) {
        rating->Get().SetToShowRatingPopup(support::AppRating::TriggerType::NewSeriesUnlock);
        rating->Get().TryToShowRatePopup();
        ++done.ratingArmed;
    }
    if (const auto* offers = dynamic_cast<const store::OffersManager*>(Game::OffersManager())) {
        const std::string offer = offers->GetNewestOfferID();
        // An empty id means there is no offer to announce, so no popup is asked for.
        if (!offer.empty()) {
            done.offerPopups.push_back(offer);
            EventRouter::Global().RouteEvent(
                QuarnUIEventCode::OpenPopup,
                EventParameter(EventParameterArray{EventParameter(PopupNames::NewSpecialOfferPopup),
                                                   EventParameter(NewSpecialOfferData{offer, false, "SeriesItem:Popup"})}));
        }
    }
    RouteTutorialTrigger(Tutorials::TutorialTrigger::OnSeriesItemUnlock);
    ++done.tutorialTriggers;
}

void UISeriesSelectScreen::ReportSeriesProgress() {
    // Another kind of collector, or none, gives null. Nothing is sent then, and nothing is
    // counted.
    if (auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get())) {
        collector->KDPProgressFinished(Quarn::Analytics::KDPProgressType::Claim, Quarn::Analytics::KDPProgressCategoryID::LevelUpdate,
                                       Quarn::Analytics::KDPProgressCategorySubtypeID::SeriesUpdate, std::nullopt, std::nullopt);
        ++m_shown.followUps.progressReports;
    }
}

// After the seen mark: when the track-profile onboarding is due it opens over the unlocked panel
// (its strong stats shown and tagged), and its close routes the strong stats' change at once and
// runs the follow-ups 1.5 s of game time later; otherwise the follow-ups run at once. The data
// platform's progress report comes last either way.
void UISeriesSelectScreen::EndUnlock() {
    if (SeriesSelectOnboardingDue()) {
        for (UISeriesItem* panel : Panels()) {
            // All shown panels bring their strong stats up to date, as the unlock may have changed
            // the rule for each of them. The tag goes only to the panel of the unlocked series,
            // the one the onboarding talks about.
            if (panel->m_trackPreview != nullptr) panel->m_trackPreview->UpdateTrackStrongStatsDisplayStates();
            if (panel->Shown().series == m_unlockedSeries) panel->ShowOnboardingTag(true);
        }
        ++m_shown.followUps.onboardingPopups;
        SeriesSelectOpenOnboarding(m_unlockedSeries, [this, alive = m_alive] {
            if (!*alive) return;
            // Setting a value of zero or more is what starts the countdown in Update.
            // RunUnlockFollowUps is not called from here, so the popup can close completely first.
            m_followUpsIn = kSeriesSelectFollowUpDelay;
            ++m_shown.followUps.strongStatsChanged;
            EventRouter::Global().RouteEvent(QZEventCode::TrackStrongStatsDisplayStateChanged);
        });
    } else {
        RunUnlockFollowUps();
    }
    ReportSeriesProgress();
}

// Without a listed series there is no item to scroll to, so the sequence does not start. As the
// seen mark is set only at its end, the series then stays new.
void UISeriesSelectScreen::StartUnlock(int32_t newSeries) {
    const std::optional<int32_t> item = SeriesItemOfSeries(m_itemsToSpawn, newSeries);
    if (!item) return;
    // The back button stays held while the onboarding this unlock ends in is due.
    m_isDisplayingTrackProfileFTUE = SeriesSelectOnboardingDue();
    m_shown.displayingTrackProfileFtue = m_isDisplayingTrackProfileFTUE;
    // Recorded before the sequence starts, because EndUnlock uses it to find the unlocked panel
    // and to open the onboarding for that series.
    m_unlockedSeries = newSeries;
    // Gets the series and its item position, which differ as soon as an earlier series is
    // unlisted: with series 1 left out, series 3 sits at item 2.
    m_unlock.Start(newSeries, *item);
}

// Goes by item position and not by series index: 1 is the second cell, which is series index 1 as
// long as the first two series are listed.
void UISeriesSelectScreen::FocusOnSeries2() {
    m_shown.focusingOnSeries2 = true;
    m_shown.scrolledToItems.push_back(1);
    if (m_scrollRect != nullptr) m_scrollRect->AnimateToIndex(1);
}

// Called once per frame and idle unless the focus is on. When the first run's step is no longer
// the remembered one, or the first run is gone, the scroller returns to the first item. Clearing
// the flag makes that happen once.
void UISeriesSelectScreen::FollowFocusOnSeries2() {
    if (!m_shown.focusingOnSeries2) return;
    const FTUEManager* flow = ComposedFtueManager();
    if (flow != nullptr && flow->CurrentStep() == m_focusStep) return;
    m_shown.focusingOnSeries2 = false;
    m_focusStep = nullptr;
    m_shown.scrolledToItems.push_back(0);
    if (m_scrollRect != nullptr) m_scrollRect->AnimateToIndex(0);
}

// Switches the back button off again in each frame while the onboarding is due, so it stays off
// even if something else enables it. The release below clears the flag and therefore runs once,
// after which the button is left to others.
void UISeriesSelectScreen::HoldBackDuringOnboarding() {
    if (!m_isDisplayingTrackProfileFTUE) return;
    if (SeriesSelectOnboardingDue()) {
        if (m_backButton != nullptr) m_backButton->SetInteractable(false);
        return;
    }
    m_isDisplayingTrackProfileFTUE = false;
    m_shown.displayingTrackProfileFtue = false;
    if (m_backButton != nullptr) m_backButton->SetInteractable(true);
}

void UISeriesSelectScreen::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    TriggerPanels(kSeriesSelectTransitionOut);
}

void UISeriesSelectScreen::OnHasTransitionedOut() {
    QuarnScreenBase::OnHasTransitionedOut();
    // Gone, the screen stops following the first run's step.
    m_shown.focusingOnSeries2 = false;
    // A focus request that did not reach its snap is dropped with the rest, so it cannot scroll a
    // screen that is no longer shown.
    m_focusAfterSnap = false;
    m_focusStep = nullptr;
    if (m_parallaxObject != nullptr) m_parallaxObject->SetActive(false);
}

void UISeriesSelectScreen::Update() {
    // The showing sets the counter to 1. The first Update finds 1 and lowers it to 0, the second
    // finds 0, lowers it to -1 and snaps, and from then on the first test fails. A counter of 0 or
    // more thus means that the snap is still to come.
    if (m_snapFramesLeft >= 0 && m_snapFramesLeft-- == 0) {
        const std::optional<int32_t> item = SeriesItemOfSeries(m_itemsToSpawn, m_snapTarget);
        if (item && m_scrollRect != nullptr) m_scrollRect->SnapToIndex(*item, ScrollSnapAlignment::SnapToTop);
        m_shown.snappedItem = item;
        if (m_focusAfterSnap) {
            m_focusAfterSnap = false;
            FocusOnSeries2();
        }
        if (m_unlockAfterSnap) {
            m_unlockAfterSnap = false;
            // The new series is read again and not carried over from the request, since the save
            // may have changed in between.
            const int32_t newSeries = SeriesSelectNewSeries();
            if (newSeries > 0 && !m_unlock.Running()) StartUnlock(newSeries);
        }
    }
    const kiln::Time& time = GetEngine().GetTime();
    // The sequence receives both clocks, unscaled time first and game time second. Swapping the
    // two would compile but change its timing whenever game time is slowed.
    m_unlock.Update(time.GetUnscaledDeltaTime(), time.GetDeltaTime());
    if (m_followUpsIn >= 0.0f) {
        m_followUpsIn -= time.GetDeltaTime();
        if (m_followUpsIn <= 0.0f) {
            // Set back before the follow-ups run, so they come once per delay. A negative value
            // means that nothing is waiting.
            m_followUpsIn = -1.0f;
            RunUnlockFollowUps();
        }
    }
    // The scroller moved: only the focused panel's track preview may animate.
    kiln::ScrollRect* scroll = m_scrollRect != nullptr ? m_scrollRect->KilnScrollRect() : nullptr;
    kiln::RectTransform* content = scroll != nullptr ? scroll->GetContent() : nullptr;
    // Only a moved scroller leads to a new choice of the focused panel. Doing it in each frame
    // would switch the focused preview off and on every time, which resets its clock, so the
    // tracks would not change at all.
    if (content != nullptr && (!m_lastScrollPosition || content->GetAnchoredPosition().x != m_lastScrollPosition->x ||
                               content->GetAnchoredPosition().y != m_lastScrollPosition->y)) {
        m_lastScrollPosition = content->GetAnchoredPosition();
        FocusTrackPreviews();
    }
}

void UISeriesSelectScreen::FocusTrackPreviews() {
    kiln::ScrollRect* scroll = m_scrollRect != nullptr ? m_scrollRect->KilnScrollRect() : nullptr;
    if (scroll == nullptr) return;
    const kiln::Rect view = scroll->GetViewRect().GetRect();
    const kiln::Vector3 viewCentre = scroll->GetViewRect().GetGameObject().GetTransform().GetPosition();
    // The rect gives the size and the transform the place, which is taken as the middle of the
    // view; half the width to the left is the edge.
    const float viewLeft = viewCentre.x - view.width / 2.0f;
    for (UISeriesItem* panel : Panels()) {
        if (panel->m_trackPreview == nullptr) continue;
        // Switched off first for each panel, so the one that lost the focus stops without having
        // to be remembered.
        panel->m_trackPreview->SetCanAnimate(false);
        // The scroller rests a panel at its left edge (the snap's alignment): the panel within
        // half its width of that place is the focused one.
        const float width = panel->RectTransform().GetSizeDelta().x;
        // In a view 1000 wide centred on 0 the left edge is -500. A panel 400 wide centred on -300
        // gives -300 + 500 - 200 = 0 and is at rest. One centred on -80 gives 220, more than its
        // half width of 200, and is not focused.
        const float fromRest = panel->GetTransform().GetPosition().x - viewLeft - width / 2.0f;
        // The comparison is strict, so of two equally wide panels side by side at most one can
        // pass.
        if (std::fabs(fromRest) < width / 2.0f) panel->m_trackPreview->SetCanAnimate(true);
    }
}

// This work is kept out of Update because it follows from what the frame's updates have done: the
// cars are centred on where the panels are now, and placing them earlier would leave them a step
// behind the scroller.
void UISeriesSelectScreen::LateUpdate() {
    FollowFocusOnSeries2();
    CentreCars();
    m_unlock.EndOfFrame();
    HoldBackDuringOnboarding();
}

void UISeriesSelectScreen::OnBackButton() {
    // Held while the track-profile onboarding of an unlock shows.
    if (m_isDisplayingTrackProfileFTUE) {
        ++m_shown.backIgnored;
        return;
    }
    SetGameMode(true);
    QuarnScreenBase::OnBackButton();
}

void UISeriesSelectScreen::GoHome() {
    SetGameMode(false);
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
}

// The entry the panels' buttons reach through the event collector. The tapped object is not
// needed, as the series index alone decides.
void UISeriesSelectScreen::Select(int index, kiln::GameObject* source) { Select(static_cast<int32_t>(index)); }

void UISeriesSelectScreen::Select(int32_t series) {
    auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    // Tested before anything is changed, so a tap that comes too soon leaves the selected series
    // as it was.
    if (matchmaking == nullptr || !matchmaking->CanStartMatchmaking()) {
        ++m_shown.tooQuick;
        QZLogUtil::LogWarning(k_logSectionName, "Tried to re-enter matchmaking too quickly...");
        return;
    }
    SeriesList* list = GameSeriesList();
    if (list == nullptr) return;
    // The choice is stored in the game's list before the crate and fee checks, so it stands even
    // when one of them keeps the player on this screen.
    list->SelectSeries(series);
    m_shown.lastSelectedSeries = series;
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    Game* game = Game::Instance();
    // Full crate slots do not forbid the race: the notice's callback goes on with the same fee
    // check. Without a notice service the check follows directly, as if a slot were free.
    if (crates != nullptr && crates->SlotsFree() == 0 && game != nullptr && game->Notices() != nullptr) {
        ++m_shown.crateSlotsFullNotices;
        game->Notices()->ShowCrateSlotsFullPopup([this, alive = m_alive, series] {
            if (*alive) CheckFee(series);
        });
        return;
    }
    CheckFee(series);
}

namespace {

// The matchmaking screen's choice of an easy race: the first run keeps the easy races on, the
// player has not finished them and the season has a race setup for the current phase.
bool SeriesTapStartsEasyRace() {
    const FTUEManager* ftue = ComposedFtueManager();
    auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
    const EasyRacesManager* easy = row != nullptr ? row->Manager() : nullptr;
    // A missing first run or easy-race manager makes this false, and the tap starts an ordinary
    // duel.
    return ftue != nullptr && ftue->AreEasyRacesActive() && easy != nullptr && !easy->HasFinishedEasyRaces() &&
           easy->CanCreateEasyMatch();
}

}  // namespace

void UISeriesSelectScreen::CheckFee(int32_t index) {
    const SeriesList* list = GameSeriesList();
    // Looked up again and not handed over by Select, because this can run from the notice's
    // callback long after the tap.
    const Series* series = list != nullptr ? SeriesSelectSeriesAt(*list, index) : nullptr;
    if (series == nullptr) return;
    const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
    // Only compares the balance with the fee; nothing is deducted here.
    if (!store::CurrencyValidationHandler(purchases.balance).IsAffordable(store::QZCurrencyType::SoftCurrency, series->Wager)) {
        // The mini store offers the missing coins; the screen stays.
        ++m_shown.miniStores;
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = "RaceEntry";
        trigger.itemName = "Series_" + series->m_seriesNumber + "_RaceEntry";
        trigger.itemAmount = 1;
        // The whole fee and not the difference: with 300 coins and a fee of 500 this is 500.
        trigger.currencyAmount = series->Wager;
        trigger.currency = store::QZCurrencyType::SoftCurrency;
        // Opening the store is a hook that may be unset. The method returns in either case, so a
        // player who cannot pay never goes on to matchmaking from here.
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
        return;
    }
    UIFeedback::Haptic(HapticFeedbackType::ImpactLight);
    SetGameMode(false);
    ++m_shown.matchmakings;
    QuarnScreenManager::GoToScreen(ScreenNames::MatchmakingScreen);
    // The fee is taken by the match, so the duel's search starts with the tap (the matchmaking
    // screen joins it). A player on the easy races gets no duel: the matchmaking screen asks the
    // backend for an easy race and races it locally.
    if (SeriesTapStartsEasyRace()) return;
    if (auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking())) {
        // The empty callback drops the result, as nothing on this screen waits for it.
        matchmaking->FindMatch(QZSimulation::MatchmakeType::Duel, [](bool) {});
    }
}

// --- the template -------------------------------------------------------------------------------

UIChampionsGrandSlamRequirementItem& BuildChampionsGrandSlamRequirementItem(kiln::GameObject& parent, int32_t row, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "Requirement" + std::to_string(row), anchors);
    auto& item = root.AddComponent<UIChampionsGrandSlamRequirementItem>();
    // Anchors are x, y, width and height as shares of the parent. The text ends at 0.7, the
    // progress runs from 0.72 to 0.9 and the checkbox from 0.92 to 1, which leaves narrow gaps in
    // between.
    item._requirementText = &template_boxes::LiteralWhiteLabel(root, "Text", {0.0f, 0.0f, 0.7f, 1.0f});
    item._progressText = &template_boxes::LiteralWhiteLabel(root, "Progress", {0.72f, 0.0f, 0.18f, 1.0f});
    kiln::GameObject& checkbox = template_boxes::Panel(root, "Checkbox", {0.92f, 0.1f, 0.08f, 0.8f}, item._incompleteColor);
    item._progressCheckbox = checkbox.GetComponent<QuarnImage>();
    item._progressTick = &template_boxes::Panel(checkbox, "Tick", {0.2f, 0.2f, 0.6f, 0.6f}, {0.1f, 0.1f, 0.1f, 1.0f});
    // The row starts out unmet, with the tick off and the checkbox in the incomplete colour, until
    // Setup gives it a real state.
    item._progressTick->SetActive(false);
    return item;
}

UIChampionsGrandSlamLeaderboardItem& BuildChampionsGrandSlamLeaderboardItem(kiln::GameObject& parent, int32_t row, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "Row" + std::to_string(row), anchors);
    auto& item = root.AddComponent<UIChampionsGrandSlamLeaderboardItem>();
    // Created before the labels so that it lies behind them. It is switched on only in the row of
    // the player.
    item.m_backgroundImage = &template_boxes::Panel(root, "Highlight", {0.0f, 0.0f, 1.0f, 1.0f}, {0.25f, 0.35f, 0.6f, 1.0f});
    item.m_backgroundImage->SetActive(false);
    item.m_rank = &template_boxes::LiteralWhiteLabel(root, "Rank", {0.0f, 0.0f, 0.1f, 1.0f});
    item.m_playerName = &template_boxes::LiteralWhiteLabel(root, "Name", {0.12f, 0.0f, 0.6f, 1.0f});
    item.m_points = &template_boxes::LiteralWhiteLabel(root, "Points", {0.75f, 0.0f, 0.25f, 1.0f});
    return item;
}

// Holds one idle state and no transitions, so setting the flag stores a value and moves nothing.
// The parameter's name has to match the one in UITrackCountryFlag::s_isFlagActive.
static std::shared_ptr<kiln::AnimatorController> SeriesSelectFlagController() {
    auto controller = std::make_shared<kiln::AnimatorController>("TrackCountryFlag");
    controller->AddParameter("IsFlagActive", kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

UITrackStrongStatsDisplay& BuildTrackStrongStatsDisplay(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "StrongStats", anchors);
    auto& display = root.AddComponent<UITrackStrongStatsDisplay>();
    // The two halves have the same layout, an icon a tenth wide and then its text, with the second
    // half shifted by 0.5.
    display.m_strongStatIconA = template_boxes::Panel(root, "IconA", {0.0f, 0.1f, 0.1f, 0.8f}, kiln::Color::White()).GetComponent<QuarnImage>();
    display.m_strongStatA = &template_boxes::LiteralWhiteLabel(root, "StatA", {0.1f, 0.0f, 0.4f, 1.0f});
    display.m_strongStatIconB = template_boxes::Panel(root, "IconB", {0.5f, 0.1f, 0.1f, 0.8f}, kiln::Color::White()).GetComponent<QuarnImage>();
    display.m_strongStatB = &template_boxes::LiteralWhiteLabel(root, "StatB", {0.6f, 0.0f, 0.4f, 1.0f});
    return display;
}

UITrackCountryFlag& BuildTrackCountryFlag(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, name, anchors);
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SeriesSelectFlagController());
    auto& flag = root.AddComponent<UITrackCountryFlag>();
    flag.m_animator = &root.AddComponent<QuarnAnimatedUI>();
    flag.m_flag = template_boxes::Panel(root, "Flag", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color::White()).GetComponent<QuarnImage>();
    flag.m_countryCode = &template_boxes::LiteralWhiteLabel(root, "CountryCode", {0.0f, 0.0f, 1.0f, 1.0f});
    return flag;
}

namespace {

std::shared_ptr<kiln::AnimatorController> SeriesSelectPanelController() {
    auto controller = std::make_shared<kiln::AnimatorController>("SeriesItem");
    // The same constants the screen and the panels fire, so a renamed trigger stays in step here.
    // The controller serves both kinds of panel, although only series panels use the unlock.
    for (const char* name : {kSeriesSelectTransitionIn, kSeriesSelectTransitionOut, kSeriesSelectUnlock}) {
        controller->AddParameter(name, kiln::AnimatorControllerParameterType::Trigger);
    }
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

std::shared_ptr<kiln::AnimatorController> SeriesSelectBannerController() {
    auto controller = std::make_shared<kiln::AnimatorController>("SeriesItemBanner");
    // Must match the names SetBanners writes, which are literals there as well.
    for (const char* name : {"PitPass", "SprintRace"}) controller->AddParameter(name, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// A leaderboard row's height as a share of the board (ten rows in view).
constexpr float kUpcomingSeriesLeaderboardRowShare = 0.1f;
// The flags of one preview. The step of 0.125 in BuildSeriesTrackPreview is one eighth, so the two
// numbers have to change together.
constexpr int kSeriesPreviewFlags = 8;

std::shared_ptr<kiln::AnimatorController> SeriesSelectPreviewController() {
    auto controller = std::make_shared<kiln::AnimatorController>("SeriesItemTrackPreview");
    // These two names are repeated in s_nextTrackAnimation and s_canAnimate, and each pair has to
    // stay equal.
    controller->AddParameter("NextTrack", kiln::AnimatorControllerParameterType::Trigger);
    controller->AddParameter("CanAnimate", kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

std::shared_ptr<kiln::AnimatorController> SeriesSelectPreviewCardController() {
    auto controller = std::make_shared<kiln::AnimatorController>("SeriesItemTrackPreviewElement");
    controller->AddParameter(UISeriesItemTrackPreviewElement::k_previewAnimatorFlagName, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

UISeriesItemTrackPreviewElement& BuildSeriesPreviewCard(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, name, anchors);
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SeriesSelectPreviewCardController());
    auto& card = root.AddComponent<UISeriesItemTrackPreviewElement>();
    card.m_animator = &root.AddComponent<QuarnAnimatedUI>();
    // The track map behind the texts, the country's flag beside its name.
    card.m_track = template_boxes::Panel(root, "TrackMap", {0.7f, 0.6f, 0.3f, 0.4f}, kiln::Color::White()).GetComponent<QuarnImage>();
    card.m_countryFlag = template_boxes::Panel(root, "CountryFlag", {0.0f, 0.8f, 0.1f, 0.2f}, kiln::Color::White()).GetComponent<QuarnImage>();
    card.m_countryName = &template_boxes::LiteralWhiteLabel(root, "CountryName", {0.12f, 0.8f, 0.58f, 0.2f});
    card.m_trackName = &template_boxes::LiteralWhiteLabel(root, "TrackName", {0.0f, 0.6f, 0.7f, 0.2f});
    card.m_numberOfLaps = &template_boxes::LiteralWhiteLabel(root, "Laps", {0.0f, 0.4f, 0.3f, 0.2f});
    card.m_temperature = &template_boxes::LiteralWhiteLabel(root, "Temperature", {0.35f, 0.4f, 0.3f, 0.2f});
    card.m_rainChance = &template_boxes::LiteralWhiteLabel(root, "RainChance", {0.7f, 0.4f, 0.3f, 0.2f});
    card.m_strongStatsDisplay = &BuildTrackStrongStatsDisplay(root, {0.0f, 0.0f, 1.0f, 0.35f});
    return card;
}



}  // namespace

UISeriesItemTrackPreview& BuildSeriesTrackPreview(kiln::GameObject& seriesRoot) {
    kiln::GameObject& root = template_boxes::Box(seriesRoot, "TrackPreview", {0.05f, 0.26f, 0.9f, 0.06f});
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SeriesSelectPreviewController());
    auto& preview = root.AddComponent<UISeriesItemTrackPreview>();
    preview.m_animator = &root.AddComponent<QuarnAnimatedUI>();
    preview.m_trackPreviewElement = &BuildSeriesPreviewCard(root, "Shown", {0.0f, 0.0f, 1.0f, 1.0f});
    // Starts one full width to the right of the shown card, so the two lie side by side and do not
    // overlap.
    preview.m_transitioningTrackPreviewElement = &BuildSeriesPreviewCard(root, "Incoming", {1.0f, 0.0f, 1.0f, 1.0f});
    for (int flag = 0; flag < kSeriesPreviewFlags; ++flag) {
        // Each flag gets an eighth of the width and uses 0.12 of it: flag 3 starts at 0.375 and
        // ends at 0.495, just short of the next one at 0.5. The negative y puts the row below the
        // cards.
        preview.m_countryFlags.push_back(
            &BuildTrackCountryFlag(root, "Flag" + std::to_string(flag), {0.125f * static_cast<float>(flag), -0.1f, 0.12f, 0.1f}));
    }
    return preview;
}

namespace {

// The announced series' panel on `root`, its look under `announced`: the state roots with their
// countdowns, the qualification status, the five requirement rows and the final top players' rows.
UIUpcomingSeriesItem& BuildUpcomingSeriesItem(kiln::GameObject& root, kiln::GameObject& announced) {
    auto& upcoming = root.AddComponent<UIUpcomingSeriesItem>();
    // Hangs beside the container of the other states and not inside it, so it can show while the
    // view switches that container off.
    upcoming.m_comingSoonStateRoot = &template_boxes::Box(announced, "ComingSoonState", {0.0f, 0.0f, 1.0f, 1.0f});
    template_boxes::LiteralWhiteLabel(*upcoming.m_comingSoonStateRoot, "ComingSoon", {0.1f, 0.45f, 0.8f, 0.1f}).SetText("Coming soon");
    kiln::GameObject& states = template_boxes::Box(announced, "MainStates", {0.0f, 0.0f, 1.0f, 1.0f});
    upcoming.m_mainStatesContainer = &states;
    const auto timerIn = [](kiln::GameObject& root) -> CountdownTimer& {
        return template_boxes::CountdownLabel(root, "Countdown", {0.1f, 0.85f, 0.8f, 0.08f});
    };
    upcoming.m_qualifyingStateRoot = &template_boxes::Box(states, "QualifyingState", {0.0f, 0.0f, 1.0f, 1.0f});
    upcoming.m_qualifyingEndsTimer = &timerIn(*upcoming.m_qualifyingStateRoot);
    for (int row = 0; row < 5; ++row) {
        // Rows 0 to 4 go down from 0.7 to 0.3 in steps of 0.1. Their order is the order in which
        // FillRequirements writes them, with the division as the last row.
        upcoming.m_requirements.push_back(&BuildChampionsGrandSlamRequirementItem(
            *upcoming.m_qualifyingStateRoot, row, {0.05f, 0.7f - 0.1f * static_cast<float>(row), 0.9f, 0.08f}));
    }
    upcoming.m_qualifyingCompleteStateRoot = &template_boxes::Box(states, "QualifyingCompleteState", {0.0f, 0.0f, 1.0f, 1.0f});
    upcoming.m_eventBeginsTimer = &timerIn(*upcoming.m_qualifyingCompleteStateRoot);
    upcoming.m_activeStateRoot = &template_boxes::Box(states, "ActiveState", {0.0f, 0.0f, 1.0f, 1.0f});
    upcoming.m_eventEndsTimer = &timerIn(*upcoming.m_activeStateRoot);
    upcoming.m_completeStateRoot = &template_boxes::Box(states, "CompleteState", {0.0f, 0.0f, 1.0f, 1.0f});
    upcoming.m_eventLeaderboardRoot = &template_boxes::Box(*upcoming.m_completeStateRoot, "EventLeaderboard", {0.0f, 0.0f, 1.0f, 0.8f});
    // A vertical list of the final top players, clipped to the board, a row per player.
    kiln::GameObject& board = template_boxes::Box(*upcoming.m_eventLeaderboardRoot, "LeaderboardScroller", {0.05f, 0.05f, 0.9f, 0.9f});
    board.AddComponent<kiln::RectMask2D>();
    const TemplateScrollContent content = AddTemplateScrollContent(board, ScrollRectAlignment::Vertical, 2);
    UIChampionsGrandSlamLeaderboardItem& rowTemplate = BuildChampionsGrandSlamLeaderboardItem(board, 0, {0.0f, 0.0f, 1.0f, kUpcomingSeriesLeaderboardRowShare});
    // Spawned rows need a panel to read from. This binding is renewed in ShowTopPlayers, which
    // points the template at the panel that is actually showing the list.
    rowTemplate.m_upcomingSeriesItem = &upcoming;
    rowTemplate.GetGameObject().SetName("LeaderboardItemTemplate");
    // Switched off, so the template does not stand on the board as a row of its own.
    rowTemplate.GetGameObject().SetActive(false);
    upcoming.m_leaderboardScrollRect =
        &AddTemplateScroller(board, content.rect, content.layout, rowTemplate.GetGameObject(), ScrollRectAlignment::Vertical, "Leaderboard");
    upcoming.m_waitingForResultsRoot = &template_boxes::Box(*upcoming.m_completeStateRoot, "WaitingForResults", {0.0f, 0.4f, 1.0f, 0.2f});
    template_boxes::LiteralWhiteLabel(*upcoming.m_waitingForResultsRoot, "Text", {0.1f, 0.0f, 0.8f, 1.0f}).SetText("Waiting for results");
    // Placed under the common container and not under one state, so whether it shows depends only
    // on the view's status flag and the container.
    kiln::GameObject& status = template_boxes::Box(states, "QualifyingStatus", {0.0f, 0.5f, 1.0f, 0.2f});
    upcoming.m_qualifyingStatusRoot = &status;
    // This text and the two below share one rectangle, because ShowView switches on just one of
    // them.
    upcoming.m_waitingForQualificationResultText = &template_boxes::LiteralWhiteLabel(status, "Waiting", {0.1f, 0.0f, 0.8f, 1.0f}).GetGameObject();
    upcoming.m_qualifiedText = &template_boxes::LiteralWhiteLabel(status, "Qualified", {0.1f, 0.0f, 0.8f, 1.0f}).GetGameObject();
    upcoming.m_didNotQualifyText = &template_boxes::LiteralWhiteLabel(status, "NotQualified", {0.1f, 0.0f, 0.8f, 1.0f}).GetGameObject();
    // One button root per state (the website and the details the designers bind).
    upcoming.m_comingSoonButtonRoot = &template_boxes::Box(announced, "ComingSoonButton", {0.1f, 0.04f, 0.8f, 0.1f});
    upcoming.m_qualifyingButtonRoot = &template_boxes::Box(announced, "QualifyingButton", {0.1f, 0.04f, 0.8f, 0.1f});
    upcoming.m_qualifyingCompleteButtonRoot = &template_boxes::Box(announced, "QualifyingCompleteButton", {0.1f, 0.04f, 0.8f, 0.1f});
    upcoming.m_activeButtonRoot = &template_boxes::Box(announced, "ActiveButton", {0.1f, 0.04f, 0.8f, 0.1f});
    upcoming.m_completeButtonRoot = &template_boxes::Box(announced, "CompleteButton", {0.1f, 0.04f, 0.8f, 0.1f});
    // The five roots also share a rectangle, since only the one of the current state is on. Each
    // gets a button of its own, and the order in the list does not matter as all of them open the
    // same address.
    for (kiln::GameObject* root : {upcoming.m_comingSoonButtonRoot, upcoming.m_qualifyingButtonRoot, upcoming.m_qualifyingCompleteButtonRoot,
                                   upcoming.m_activeButtonRoot, upcoming.m_completeButtonRoot}) {
        upcoming.m_websiteButtons.push_back(
            &template_boxes::ButtonPanel(*root, "WebsiteButton", {0.0f, 0.0f, 1.0f, 1.0f}, SeriesSelectColours::Button));
    }
    return upcoming;
}

// Used for the screen's root and for the parallax alike. The root is sent GameMode, the parallax
// SeriesUnlocked.
std::shared_ptr<kiln::AnimatorController> SeriesSelectScreenController() {
    auto controller = std::make_shared<kiln::AnimatorController>("SeriesSelectScreen");
    controller->AddParameter("GameMode", kiln::AnimatorControllerParameterType::Bool);
    controller->AddParameter("SeriesUnlocked", kiln::AnimatorControllerParameterType::Trigger);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// Cell and panel both take this size, so they cover each other exactly. FocusTrackPreviews reads
// the width back from the panel, so a change here needs none there.
constexpr float kSeriesSelectPanelWidth = 400.0f;
constexpr float kSeriesSelectPanelHeight = 600.0f;

// A panel template's root: the cell's size, its transitions' animator, its look filling it and
// the look's tracker following the root.
struct SeriesPanelRoot {
    // Plain references to objects the engine owns, handed from the shared builder to the two
    // templates and not meant to be kept.
    kiln::GameObject& root;
    kiln::GameObject& look;
    QuarnAnimatedUI& animator;
    UITracker& tracker;
};
SeriesPanelRoot BuildSeriesPanelRoot(kiln::GameObject& parent, const std::string& name, const std::string& lookName, kiln::Color colour) {
    kiln::GameObject& root = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::RectTransform& rect = kiln::EnsureRectTransform(root);
    rect.SetSizeDelta({kSeriesSelectPanelWidth, kSeriesSelectPanelHeight});
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SeriesSelectPanelController());
    auto& animator = root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& look = template_boxes::Panel(root, lookName, {0.0f, 0.0f, 1.0f, 1.0f}, colour);
    auto& tracker = look.AddComponent<UITracker>();
    tracker.m_trackedTransform = &rect;
    return {root, look, animator, tracker};
}

// The series panel's template: texts, button, banner, track preview and the car.
void BuildSeriesPanelTemplate(kiln::GameObject& parent, SeriesItemEnsemble& cell) {
    SeriesPanelRoot built = BuildSeriesPanelRoot(parent, "SeriesItem", "Series", SeriesSelectColours::Panel);
    kiln::GameObject& seriesRoot = built.look;
    auto& panel = built.root.AddComponent<UISeriesItem>();
    // The cell instantiates this object and looks for the panel's component on it, so UISeriesItem
    // has to sit on the root and not on the look below.
    cell.m_seriesItemTemplate = &built.root;
    panel.m_uiTracker = &built.tracker;
    panel.m_animator = &built.animator;
    // Transitions and the unlock share one animator in this template, which is why its controller
    // knows all three triggers.
    panel.m_anim = &built.animator;
    // The panel's face takes the series' colour, a strip along its foot the second colour; the
    // series' image sits behind its number, hidden until the series has one.
    panel.m_tintWithSeriesColour = seriesRoot.GetComponent<QuarnImage>();
    panel.m_tintWithSeriesSecondaryColour =
        template_boxes::Panel(seriesRoot, "SecondaryStrip", {0.0f, 0.0f, 1.0f, 0.02f}, SeriesSelectColours::Panel).GetComponent<QuarnImage>();
    kiln::GameObject& image = template_boxes::Panel(seriesRoot, "SeriesImage", {0.05f, 0.84f, 0.9f, 0.15f}, kiln::Color::White());
    panel.m_seriesImage = image.GetComponent<QuarnImage>();
    // The picture is decoration, so it is kept from catching taps and drags meant for what lies
    // around it.
    panel.m_seriesImage->SetRaycastTarget(false);
    image.SetActive(false);
    // The car, held at the screen's centre while the panels move.
    panel.m_car = &template_boxes::Box(seriesRoot, "Car", {0.3f, 0.74f, 0.4f, 0.1f});
    // Its picture: the series' livery design, tinted with the series' colours.
    panel.m_carImage = template_boxes::Panel(*panel.m_car, "CarImage", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color::White()).GetComponent<QuarnImage>();
    panel.m_carImage->SetRaycastTarget(false);
    panel.m_seriesNumber = &template_boxes::LiteralWhiteLabel(seriesRoot, "SeriesNumber", {0.1f, 0.85f, 0.8f, 0.1f});
    panel.m_seriesDifficulty = &template_boxes::LiteralWhiteLabel(seriesRoot, "SeriesDifficulty", {0.1f, 0.8f, 0.45f, 0.05f});
    panel.m_prizeLabel = &template_boxes::LiteralWhiteLabel(seriesRoot, "Prize", {0.1f, 0.7f, 0.8f, 0.1f});
    panel.m_entryFee = &template_boxes::LiteralWhiteLabel(seriesRoot, "EntryFee", {0.1f, 0.58f, 0.8f, 0.1f});
    panel.m_winFlagsLabel = &template_boxes::LiteralWhiteLabel(seriesRoot, "WinFlags", {0.1f, 0.46f, 0.35f, 0.1f});
    panel.m_loseFlagsLabel = &template_boxes::LiteralWhiteLabel(seriesRoot, "LoseFlags", {0.55f, 0.46f, 0.35f, 0.1f});
    // A rich label, since the flag count is written with bold markup that a plain one could print
    // as it stands.
    panel.m_maxFlags = &template_boxes::RichWhiteLabel(seriesRoot, "FlagProgress", {0.1f, 0.345f, 0.8f, 0.1f});
    // The flags bar under the flags' count.
    kiln::GameObject& flagsBar = template_boxes::Panel(seriesRoot, "FlagsProgress", {0.1f, 0.33f, 0.8f, 0.012f}, SeriesSelectColours::Backdrop);
    flagsBar.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    kiln::GameObject& flagsFill = template_boxes::Panel(flagsBar, "Fill", {0.0f, 0.0f, 1.0f, 1.0f}, SeriesSelectColours::Button);
    flagsFill.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    auto& flagsSlider = flagsBar.AddComponent<kiln::Slider>();
    // The slider only displays the progress and must not be dragged by the player.
    flagsSlider.SetInteractable(false);
    // The slider drives the fill's rectangle, so the anchors given to the fill above are only its
    // starting point.
    flagsSlider.SetFillRect(flagsFill.GetComponent<kiln::RectTransform>());
    flagsSlider.SetValueWithoutNotify(0.0f);
    panel.m_flagsProgress = &flagsSlider;
    panel.m_flagRequirementLabel = &template_boxes::LiteralWhiteLabel(seriesRoot, "FlagRequirement", {0.1f, 0.22f, 0.8f, 0.1f});
    panel.m_button = &template_boxes::ButtonPanel(seriesRoot, "Button", {0.1f, 0.04f, 0.8f, 0.14f}, SeriesSelectColours::Button);
    panel.m_trackCountLabel = &template_boxes::LiteralWhiteLabel(seriesRoot, "TrackCount", {0.1f, 0.94f, 0.8f, 0.05f});
    panel.m_prizeReputationLabel = &template_boxes::LiteralWhiteLabel(seriesRoot, "PrizeReputation", {0.55f, 0.7f, 0.35f, 0.1f});
    panel.m_recommendedTeamScoreRoot = &template_boxes::Box(seriesRoot, "RecommendedTeamScore", {0.1f, 0.18f, 0.8f, 0.04f});
    panel.m_recommendedTeamScoreLabel = &template_boxes::LiteralWhiteLabel(*panel.m_recommendedTeamScoreRoot, "Range", {0.0f, 0.0f, 1.0f, 1.0f});
    kiln::GameObject& banner = template_boxes::Box(seriesRoot, "Banner", {0.6f, 0.85f, 0.35f, 0.1f});
    banner.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SeriesSelectBannerController());
    panel.m_bannerAnimator = &banner.AddComponent<QuarnAnimatedUI>();
    panel.m_winTrophiesLabel = &template_boxes::LiteralWhiteLabel(banner, "WinTrophies", {0.0f, 0.0f, 0.5f, 1.0f});
    panel.m_loseTrophiesLabel = &template_boxes::LiteralWhiteLabel(banner, "LoseTrophies", {0.5f, 0.0f, 0.5f, 1.0f});
    panel.m_trackPreview = &BuildSeriesTrackPreview(seriesRoot);
    // The onboarding's tag over the shown card's strong stats, hidden until the onboarding shows.
    if (UISeriesItemTrackPreviewElement* shownCard = panel.m_trackPreview->m_trackPreviewElement;
        shownCard != nullptr && shownCard->m_strongStatsDisplay != nullptr) {
        // A child of the strong stats display, so it also disappears while the stats themselves
        // are hidden.
        kiln::GameObject& tagged = template_boxes::Box(shownCard->m_strongStatsDisplay->GetGameObject(), "TrackProfilesOnboardingTag", {0.0f, 0.0f, 1.0f, 1.0f});
        auto& tag = tagged.AddComponent<UITag>();
        tag.m_tagName = UITagNamesClass(UITagNames::Custom);
        // Taken from the onboarding's dialog handler, so the tag here and the one used there
        // cannot drift apart.
        tag.m_customTag = UITrackProfilesOnboardingDialogHandler::k_defaultTag;
        tagged.SetActive(false);
        panel.m_trackProfilesOnboardingFTUETag = &tagged;
    }
}

// The announced series' panel template.
void BuildUpcomingPanelTemplate(kiln::GameObject& parent, SeriesItemEnsemble& cell) {
    SeriesPanelRoot built = BuildSeriesPanelRoot(parent, "AnnouncedSeriesItem", "Announced", SeriesSelectColours::Announced);
    UIUpcomingSeriesItem& upcoming = BuildUpcomingSeriesItem(built.root, built.look);
    upcoming.m_animator = &built.animator;
    upcoming.m_uiTracker = &built.tracker;
    cell.m_upcomingSeriesItemTemplate = &built.root;
}

// The scroller's item, a cell of the panels' size, and the two panel templates it instantiates
// (kept under an inactive holder, so the templates themselves never wake).
kiln::GameObject& BuildSeriesSelectItem(kiln::GameObject& parent, kiln::GameObject& templates, UISeriesSelectScreen& screen) {
    kiln::GameObject& item = parent.GetEngine().CreateGameObject("SeriesCell", &parent);
    kiln::EnsureRectTransform(item).SetSizeDelta({kSeriesSelectPanelWidth, kSeriesSelectPanelHeight});
    auto& cell = item.AddComponent<SeriesItemEnsemble>();
    // The cell casts this component to ISeriesItemDataSource when it is given an index, so it must
    // be the screen itself and not just its object.
    cell.m_seriesItemDataDelegateObject = &screen;
    BuildSeriesPanelTemplate(templates, cell);
    BuildUpcomingPanelTemplate(templates, cell);
    return item;
}

void BuildSeriesSelectScreen(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SeriesSelectScreenController());
    root.AddComponent<QuarnAnimatedUI>();
    kiln::Engine& engine = root.GetEngine();
    kiln::GameObject& canvas = engine.CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, SeriesSelectColours::Backdrop);
    // Added before the scroller is built, because the scroller's item binds the screen as the
    // source of its records.
    auto& screen = root.AddComponent<UISeriesSelectScreen>();
    // Passed into each series record on showing, and from there to the panel's button.
    screen.m_screenEventCollector = &root.AddComponent<ScreenEventCollector>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::SeriesScreen);
    // The designers' announced series: the grand slam, after the twelve series.
    screen.m_comingSoonSeries = {UpcomingSeries{12, base::DateTime::ParseIso("2027-03-01T00:00:00Z")}};

    kiln::GameObject& parallax = template_boxes::Box(canvas, "Parallax", {0.0f, 0.0f, 1.0f, 1.0f});
    parallax.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(SeriesSelectScreenController());
    screen.m_parallaxAnimator = &parallax.AddComponent<QuarnAnimatedUI>();
    screen.m_parallaxObject = &parallax;

    // A horizontal scroller: the viewport, its content laid out left to right, and the item.
    kiln::GameObject& viewport = template_boxes::Panel(canvas, "Scroller", {0.0f, 0.15f, 1.0f, 0.7f}, SeriesSelectColours::Backdrop);
    const TemplateScrollContent content = AddTemplateScrollContent(viewport, ScrollRectAlignment::Horizontal, 40);
    kiln::RectTransform& contentRect = content.rect;
    auto& layout = content.layout;
    kiln::GameObject& panelTemplates = engine.CreateGameObject("PanelTemplates", &root);
    // Has to be switched off before the panel templates are built into it; otherwise they would be
    // active while being put together.
    panelTemplates.SetActive(false);
    kiln::GameObject& itemTemplate = BuildSeriesSelectItem(canvas, panelTemplates, screen);
    screen.m_scrollRect = &AddTemplateScroller(viewport, contentRect, layout, itemTemplate, ScrollRectAlignment::Horizontal, "SeriesScroller");
    // GatherPanels hands this rectangle to each panel's tracker, so a panel counts as visible
    // within the scroller and not within the whole screen.
    screen.m_scrollerRectTransform = &kiln::EnsureRectTransform(viewport);

    screen.m_backButton = &template_boxes::ButtonPanel(canvas, "BackButton", {0.02f, 0.9f, 0.14f, 0.07f}, SeriesSelectColours::Button);
    screen.m_homeButton = &template_boxes::ButtonPanel(canvas, "HomeButton", {0.84f, 0.9f, 0.14f, 0.07f}, SeriesSelectColours::Button);
}

}  // namespace

void UseSeriesSelectScreen() { ScreenTemplates::UseScreen(ScreenNames::SeriesScreen, BuildSeriesSelectScreen); }

void UseRecommendedTeamScoreRemoteSettings() {
    // The hook replaces the process-wide table, which panels read in SetIndex. A range already on
    // display therefore changes when its panel is next set up.
    Game::Setup().hooks.setRecommendedTeamScoreConfig = [](const RemoteConfigData& data) {
        std::string error;
        if (!RecommendedTeamScoreSettings::Instance().SetConfigFromJson(data.ToString(), error)) {
            QZLogUtil::LogError(UISeriesSelectScreen::k_logSectionName, error);
        }
    };
}

}  // namespace pitlune
