/*
 * Runs the home screen's chains of automatic popups. HomeScreenChains listens to the global event
 * router and to home's arrival event, keeps track of whether home is on show, and hands what it
 * hears to HomePopupChains, which decides. Those decisions reach the game through
 * HomeChainNeighbours, implemented here as null-checked manager calls for the questions and
 * screen, popup or event calls for the requests; delayed actions come back to the runner as
 * coroutines. Configure has to come first, since without it the chains do not exist and events are
 * dropped. Leave ends a visit and drops its waiting actions.
 */
#include "features/home/module/HomeChainsRow.h"

#include "features/platform_services/module/CampaignsRow.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/platform_services/module/MarketingRow.h"
#include "features/ftue/module/FtueRowTypes.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "features/race_events/module/SprintPreEnrolmentPopup.h"
#include "features/race_events/module/SprintRaceEventScreen.h"
#include "features/race_events/module/SprintRewardsPopup.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/Task.h"
#include "features/clubs/IClubServices.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/ftue/FTUEUI.h"
#include "features/home/IHomeServices.h"
#include "features/home/screen/GameHomePitPass.h"
#include "features/home/screen/GameHomeScreen.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/progression/pit_pass/PitPassExhibitionWelcome.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "features/race_weekends/IRaceWeekendServices.h"
#include "features/store/offers/OffersManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"

#include <algorithm>

namespace pitlune {

void HomeScreenChains::Configure(std::unique_ptr<HomeChainNeighbours> neighbours) {
    // Stored first, because the chains are built over the object that m_neighbours then owns. A
    // null argument would be dereferenced on the next line.
    m_neighbours = std::move(neighbours);
    m_chains = std::make_unique<HomePopupChains>(*m_neighbours);
}

void HomeScreenChains::OnEnable() {
    // The end of OnUiEvent relies on this list: a code not singled out earlier there is taken for
    // a new series or a sprint race change. A code added here therefore needs its own branch
    // there.
    m_subscription = RouterSubscription(
        EventRouter::Global(), EventRouter::Handler2([this](EventValue code, const EventParameter& p) { OnUiEvent(code, p); }),
        std::vector<EventValue>{QuarnUIEventCode::ScreenOpened, QuarnUIEventCode::OnPopupClosed, QZEventCode::ReceivedDeepLinkAction,
                                QZEventCode::RaceWeekendRewardWaiting, QZEventCode::NewSeriesReached, SprintRaceEventCode::ModelChanged,
                                SprintRaceEventCode::ParticipantModelChanged, SprintRaceEventCode::EventStarted,
                                SprintRaceEventCode::EventEnded, PitPassEventCodes::PitPass_NewEventStarted});
}

// Disabling counts as leaving home, so delayed actions still waiting are dropped together with the
// events.
void HomeScreenChains::OnDisable() {
    m_subscription.Dispose();
    Leave();
}

// ScreenOpened is handled first, since it sets m_home and may rebuild the chains that the other
// events need. Closed popups and waiting race weekend rewards then require m_shown, that is, an
// arrival chain that has started; the remaining events require only that home is open.
void HomeScreenChains::OnUiEvent(EventValue code, const EventParameter& payload) {
    if (code.Is<QuarnUIEventCode>() && code.As<QuarnUIEventCode>() == QuarnUIEventCode::ScreenOpened) {
        // Casting the payload's address gives null instead of throwing when it holds some other
        // type, and the event is then handled as an opening without a screen.
        const auto* screen = std::any_cast<QuarnScreenBase*>(&payload);
        QuarnScreenBase* opened = screen != nullptr ? *screen : nullptr;
        // Another screen opening is the start of home's exit.
        if (m_home && opened != m_home.Get()) Leave();
        auto* home = dynamic_cast<UIHomeScreen*>(opened);
        if (home == nullptr) return;
        // m_chainsFor survives Leave, while m_home does not. Coming back to the same home instance
        // therefore keeps its chains and their counts, and only a different instance gets new
        // ones.
        if (home != m_chainsFor.Get()) {
            // A new home screen instance starts its own count of races answered.
            if (m_neighbours) m_chains = std::make_unique<HomePopupChains>(*m_neighbours);
            // The former screen's ticks are added to the base before m_chainsFor moves on, so
            // Ticks() keeps a running total: 40 ticks on the first home and 5 on the second give
            // 45.
            if (UIHomeScreen* before = m_chainsFor.Get()) m_ticksBefore += before->Ticks();
            m_chainsFor = home;
        }
        m_home = home;
        // The chain waits for home's own arrival event and not for ScreenOpened, so m_shown is
        // still false between the two.
        m_arrival = home->ArrivalChainStarts.Subscribe([this] { ArrivalChain(); });
        // The campaigns' periodic updates run again from each entrance of home.
        StartUpdatingCampaignsAtHome();
        return;
    }
    if (!m_chains) return;
    if (code.Is<QuarnUIEventCode>()) {
        if (!m_shown) return;
        const std::optional<PopupNames> closed = NameOf<PopupNames>(payload);
        Note("closed " + std::string(UIEnumName(closed.value_or(PopupNames::None))));
        // A payload that names no popup is passed on as None, so the checks run all the same.
        m_chains->OnClosePopupChecks(closed.value_or(PopupNames::None));
        return;
    }
    // A race weekend reward waiting is heard only after an arrival that ran the chain; the
    // others from the start of home's entrance (a race weekend crate's return included) until
    // its exit.
    if (code.Is<QZEventCode>() && code.As<QZEventCode>() == QZEventCode::RaceWeekendRewardWaiting) {
        if (!m_shown) return;
        Note("race weekend reward waiting");
        m_chains->CheckRaceWeekendRewards();
        return;
    }
    // The pointer alone is not enough. Update calls Leave for a closed home only once an arrival
    // has set m_shown, so before that m_home can still point at a screen that is no longer open.
    const UIHomeScreen* home = m_home.Get();
    if (home == nullptr || !home->IsOpen() || !m_neighbours) return;
    if (code.Is<QZEventCode>() && code.As<QZEventCode>() == QZEventCode::ReceivedDeepLinkAction) {
        Note("deep link received");
        m_chains->TryTriggerDeepLinkAction();
        return;
    }
    if (code.Is<PitPassEventCodes>()) {
        Note("new pit pass event");
        // This goes past m_chains to the neighbours: the exhibition welcome applies its own
        // conditions to whether it opens.
        m_neighbours->ShowExhibitionWelcomePopup();
        return;
    }
    // A new series reached offers the manager's event; a sprint race change offers the model it
    // carries (the start, end and model changes carry the event's model; a participant change
    // carries none).
    bool withModel = false;
    // Reward and deep-link codes have returned above, so NewSeriesReached is the one subscribed
    // QZEventCode that can still get here.
    if (code.Is<QZEventCode>()) {
        Note("new series reached");
        withModel = m_neighbours->HasSprintRaceEventModel();
    } else {
        Note("sprint races changed");
        // There are two things to test: the cast gives null when the payload is of another type,
        // and the shared pointer inside may itself be empty.
        const auto* model = std::any_cast<std::shared_ptr<SprintRaceModel>>(&payload);
        withModel = model != nullptr && *model != nullptr;
    }
    // Asked after the note is written, so the log shows the change even when the player cannot
    // take part.
    if (m_neighbours->CanTakePartInSprintRaces()) m_chains->TryOpenSprintRaceEnrolmentPopup(withModel);
}

void HomeScreenChains::ArrivalChain() {
    if (!m_chains) return;
    ++m_arrivals;
    // Must be set before the chain runs. RunAfter refuses work while m_shown is false, so a
    // delayed step that the chain asks for would be lost.
    m_shown = true;
    Note("arrival");
    m_chains->OpenRelevantPopups();
}

int64_t HomeScreenChains::Ticks() const {
    const UIHomeScreen* home = m_chainsFor.Get();
    return m_ticksBefore + (home != nullptr ? home->Ticks() : 0);
}

// May be called repeatedly and from several places: another screen opening, home closing, or this
// component being disabled. The pointer and the arrival subscription are dropped each time; the
// rest is needed only if an arrival had set m_shown.
void HomeScreenChains::Leave() {
    m_home = nullptr;
    m_arrival.Unsubscribe();
    if (!m_shown) return;
    m_shown = false;
    for (const kiln::Coroutine& task : m_tasks) StopCoroutine(task);
    m_tasks.clear();
    // Reset by hand, because a stopped coroutine does not reach the decrement in Delayed.
    m_delayedActions = 0;
}

void HomeScreenChains::Update() {
    UIHomeScreen* home = m_home.Get();
    // Catches a home that closed or went away without another screen's ScreenOpened, which is what
    // OnUiEvent relies on to leave.
    if (m_shown && (home == nullptr || !home->IsOpen())) Leave();
}

// Outside an arrival, or while this component is inactive, the action is dropped and not kept for
// later.
void HomeScreenChains::RunAfter(double seconds, std::function<void()> action) {
    if (!m_shown || !IsActiveAndEnabled()) return;
    ++m_delayedActions;
    // Handles stay in the list until Leave, finished ones included, so m_delayedActions and not
    // the list's size tells how many actions still wait.
    m_tasks.push_back(StartCoroutine(Delayed(*this, seconds, std::move(action))));
}

void HomeScreenChains::Note(std::string line) {
    // Keeps the newest lines: with a limit of 3 and a, b, c held, noting d leaves b, c, d.
    if (m_log.size() >= k_logLimit) m_log.erase(m_log.begin());
    m_log.push_back(std::move(line));
}

// The action is taken by value so that the coroutine's frame owns it through the wait; a reference
// parameter could dangle. self is a reference, so the runner has to be alive when the wait ends.
kiln::Task HomeScreenChains::Delayed(HomeScreenChains& self, double seconds, std::function<void()> action) {
    co_await kiln::WaitForSeconds(static_cast<float>(seconds));
    // Counted down before the action runs. If the action leads to Leave, the count is set to zero
    // there, and a later decrement would make it -1.
    --self.m_delayedActions;
    // Asked again after the wait, because home may have been left in the meantime.
    if (self.m_shown && action) action();
}

namespace {

Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

QuarnScreenManager* Screens() { return Game::ScreenManager(); }

// A null document and an empty text both count as no rewards.
bool CachedSeasonRewards() {
    const Save* save = CurrentSave();
    return save != nullptr && !save->CachedSeasonRewards.IsNull() && !save->CachedSeasonRewards.Text().empty();
}

bool AnyPopupOpen() {
    QuarnScreenManager* screens = Screens();
    return screens != nullptr && screens->IsAnyPopupOpen();
}

bool FeatureEnabled(FeatureFlagKey key) {
    IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(key);
}

// With a collector of another type, or none, this is null and the session and race counts further
// down read 0.
Quarn::Analytics::GameAnalyticsCollector* Collector() {
    return dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
}

// Game hands out a general manager type. The cast gives null both when there is no manager and
// when it is of another class, and the callers answer either case with their own default.
store::OffersManager* HomeChainsOffers() { return dynamic_cast<store::OffersManager*>(Game::OffersManager()); }

// Keeps the receipts' order and skips null entries. With receipt A marked IsNew and B not, onlyNew
// gives just A's id; the default gives both.
std::vector<std::string> HomeChainsOfferIds(const store::OffersManager::ReceiptList& receipts, bool onlyNew = false) {
    std::vector<std::string> ids;
    for (const auto& receipt : receipts) {
        if (receipt != nullptr && (!onlyNew || receipt->IsNew)) ids.push_back(receipt->OfferId());
    }
    return ids;
}

PowerUpsManager* HomeChainsPowerUps() { return dynamic_cast<PowerUpsManager*>(Game::PowerUpsManager()); }

// The working sprint races manager; none while the feature is off.
SprintRacesManagerImpl* HomeChainsSprintRaces() {
    auto* wrapper = dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager());
    return wrapper != nullptr ? wrapper->Active() : nullptr;
}

// The first-run overlay's input blocker outside the first-run flow is cleared and the overlay
// hidden; nothing when the overlay was never made.
void HomeChainsHideOverlayBlocker() {
    FirstRunRow* firstRun = ComposedFirstRun();
    FTUEUI* overlay = firstRun != nullptr ? firstRun->Overlay() : nullptr;
    if (overlay == nullptr) return;
    overlay->IsShowingInputBlockerOutsideFTUE = false;
    overlay->Hide(false);
}

// The arrival chain's neighbours over the game's rows. What a row not composed would answer is
// the base's "nothing there".
class GameHomeChainNeighbours final : public HomeChainNeighbours {
public:
    // The runner is held by reference and must outlive this object. That holds when the same
    // runner takes ownership of it through Configure.
    explicit GameHomeChainNeighbours(HomeScreenChains& runner) : m_runner(runner) {}

    bool IsAnyPopupOpen() override { return AnyPopupOpen(); }
    void OpenPopup(PopupNames popup, std::any payload) override {
        m_runner.Note("opened " + std::string(UIEnumName(popup)));
        // The pre-enrolment popup presents the manager's event.
        if (popup == PopupNames::WeeklyRacesEnrollPopup) {
            // The payload argument is not used for this popup: the model is read from the manager
            // at the moment of opening, and without the wrapper the data carries a null model.
            const auto* sprint = dynamic_cast<const SprintRacesManagerWrapper*>(Game::SprintRacesManager());
            QuarnScreenManager::OpenPopup(popup, std::make_shared<SprintPreEnrolmentPopupData>(sprint != nullptr ? sprint->EventModel() : nullptr));
            return;
        }
        if (payload.has_value()) {
            // A payload travels on the OpenPopup event as a two-element array, the popup's name
            // first and the payload second. The direct call below takes the name alone.
            EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                             EventParameter(EventParameterArray{EventParameter(popup), std::move(payload)}));
        } else {
            QuarnScreenManager::OpenPopup(popup);
        }
    }
    void GoToScreen(ScreenNames screen, std::any payload) override {
        m_runner.Note("went to " + std::string(UIEnumName(screen)));
        // The cards screen's onboarding flow goes as the screen's own data.
        if (screen == ScreenNames::CardsScreen && payload.type() == typeid(int32_t)) {
            // The type was matched exactly just above, so this cast cannot throw. An int64_t would
            // not match and would not be taken for an onboarding flow.
            QuarnScreenManager::GoToScreen(screen, std::make_shared<UICardScreenData>(std::any_cast<int32_t>(payload)));
            return;
        }
        // A screen record goes with the screen.
        if (auto record = PayloadRecord<QuarnScreenData>(payload)) {
            QuarnScreenManager::GoToScreen(screen, std::move(record));
            return;
        }
        // A payload that is neither kind is dropped, and the screen opens without data.
        QuarnScreenManager::GoToScreen(screen);
    }
    // The home screen's bottom bar plays it.
    void RouteTriggerClubsUnlockAnimation() override {
        m_runner.Note("clubs unlock animation");
        EventRouter::Global().RouteEvent(QZEventCode::TriggerClubsUnlockAnimation);
    }
    void RunAfter(double seconds, std::function<void()> action) override { m_runner.RunAfter(seconds, std::move(action)); }

    // Returns a working copy, refreshed from the save on each call. Changes made to it reach the
    // real save only through SaveNow, and another Save() before that overwrites them: set
    // m_optInPopupSeen to true, call Save() again, and it is back to the stored false. Without a
    // current save the copy keeps the values it had.
    HomeChainSave& Save() override {
        if (const pitlune::Save* save = CurrentSave()) {
            // Each field copied here has its counterpart in SaveNow. A field copied only here
            // would lose its changes, and one copied only there would put a stale or default value
            // over the stored one.
            m_save.m_seasonScoreArrivedShown = save->m_seasonScoreArrivedShown;
            m_save.m_seasonScoreAnnouncementShown = save->m_seasonScoreAnnouncementShown;
            m_save.m_seasonChangeReminderDate = save->m_seasonChangeReminderDate;
            m_save.m_offerPopupHiddenUntil = save->m_offerPopupHiddenUntil;
            m_save.m_optInPopupSeen = save->m_optInPopupSeen;
            m_save.m_hasShownMaxAssetTradeIntro = save->m_hasShownMaxAssetTradeIntro;
            m_save.m_hasSeenSprintRacesAutoIntroPopup = save->m_hasSeenSprintRacesAutoIntroPopup;
            m_save.m_hasOpenedClubsFirstTime = save->m_hasOpenedClubsFirstTime;
        }
        return m_save;
    }
    // The chains change the fields, then save: the change goes into the save and is queued for
    // the save manager's disk thread.
    void SaveNow() override {
        pitlune::Save* save = CurrentSave();
        if (save == nullptr) return;
        // All eight fields are written back, not just the changed one, so Save() should have been
        // called shortly before; otherwise values from an older read replace newer ones.
        save->m_seasonScoreArrivedShown = m_save.m_seasonScoreArrivedShown;
        save->m_seasonScoreAnnouncementShown = m_save.m_seasonScoreAnnouncementShown;
        save->m_seasonChangeReminderDate = m_save.m_seasonChangeReminderDate;
        save->m_offerPopupHiddenUntil = m_save.m_offerPopupHiddenUntil;
        save->m_optInPopupSeen = m_save.m_optInPopupSeen;
        save->m_hasShownMaxAssetTradeIntro = m_save.m_hasShownMaxAssetTradeIntro;
        save->m_hasSeenSprintRacesAutoIntroPopup = m_save.m_hasSeenSprintRacesAutoIntroPopup;
        save->m_hasOpenedClubsFirstTime = m_save.m_hasOpenedClubsFirstTime;
        SaveManager::SaveLocalAsync(SaveManager::k_saveName);
    }
    base::DateTime ServerTime() override { return Game::ServerTime(); }
    base::DateTime UtcNow() override { return base::DateTime::UtcNow(); }

    bool IsFtueRunning() override {
        IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        return ftue != nullptr && ftue->IsFtueRunning();
    }
    bool HasCachedSeasonRewards() override { return CachedSeasonRewards(); }
    // An empty answer means there is no manager to ask, which differs from false, where the easy
    // races exist but are not finished.
    std::optional<bool> ActivateEasyRacesAndReadFinished() override {
        auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
        EasyRacesManager* manager = row != nullptr ? row->Manager() : nullptr;
        if (manager == nullptr) return std::nullopt;
        // Comes before the question, so that the answer is given with a config activated.
        manager->ActivateStoredConfigOrDefault();
        return manager->HasFinishedEasyRaces();
    }
    bool AreEasyRacesActive() override {
        const FTUEManager* ftue = ComposedFtueManager();
        return ftue != nullptr && ftue->AreEasyRacesActive();
    }
    bool IsSocialLoginRewardClaimed() override {
        const FTUEManager* ftue = ComposedFtueManager();
        return ftue != nullptr && ftue->IsServerFTUEFlagCompleted(EFTUEServerFlag::SocialLoginRewardClaimed);
    }

    SeasonStage CurrentSeasonStage() override {
        const Game* game = Game::Instance();
        // With no game instance the season reads as in progress.
        return game != nullptr ? game->CurrentSeasonStage() : SeasonStage::InProgress;
    }
    int32_t HighestAnnouncedSeasonYear() override {
        const Game* game = Game::Instance();
        return game != nullptr ? game->HighestAnnouncedSeasonYear() : 0;
    }
    int64_t ChampionshipPoints() override {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->CCPoints : 0;
    }

    bool HasCachedDeepLinkAction() override {
        const deeplinks::DeepLinkProcessor* links = ComposedDeepLinks();
        return links != nullptr && links->HasCachedAction();
    }
    void InvokeCachedDeepLinkAction() override {
        if (deeplinks::DeepLinkProcessor* links = ComposedDeepLinks()) links->InvokeCachedAction();
    }
    // Offers.
    std::vector<std::string> PlayerCompensationOfferIds() override {
        const store::OffersManager* offers = HomeChainsOffers();
        return offers != nullptr ? HomeChainsOfferIds(offers->GetAllPlayerCompensations()) : std::vector<std::string>{};
    }
    void CheckExpiredOffers() override {
        if (store::OffersManager* offers = HomeChainsOffers()) offers->CheckForExpiredOffers();
    }
    bool AnyNormalOffer() override {
        const store::OffersManager* offers = HomeChainsOffers();
        return offers != nullptr && !offers->GetCurrentOffers(store::OffersManager::OfferFilter::AllNormal).empty();
    }
    std::vector<std::string> StoreOfferIds() override {
        const store::OffersManager* offers = HomeChainsOffers();
        return offers != nullptr ? HomeChainsOfferIds(offers->GetCurrentOffers(store::OffersManager::OfferFilter::StoreOffers))
                                 : std::vector<std::string>{};
    }
    // An empty string means that there is no offers manager to ask.
    std::string NewestOfferId() override {
        const store::OffersManager* offers = HomeChainsOffers();
        return offers != nullptr ? offers->GetNewestOfferID() : std::string();
    }
    bool HasUnseenDriverUnlockOffer() override {
        const store::OffersManager* offers = HomeChainsOffers();
        return offers != nullptr && offers->HasUnseenDriverUnlockOffer();
    }
    std::vector<std::string> NewDriverUnlockOfferIds() override {
        const store::OffersManager* offers = HomeChainsOffers();
        // The true turns on onlyNew, so only receipts marked IsNew are listed. StoreOfferIds
        // leaves it off and lists them regardless.
        return offers != nullptr
                   ? HomeChainsOfferIds(offers->GetCurrentOffers(store::OffersManager::OfferFilter::DriverUnlockOffers), true)
                   : std::vector<std::string>{};
    }

    bool TryShowNextInAppMessage() override {
        marketing::InAppMessagingManager* messages = ComposedInAppMessages();
        return messages != nullptr && messages->TryShowNextInAppMessage();
    }

    // The question and the showing are one step: true is returned only after ShowPopup was called,
    // so it reports an attempt that was made, not just one that was due. The dynamic variant works
    // the same way.
    bool TryShowWhatsNewPopup() override {
        WhatsNewPopupManager* whatsNew = WhatsNew();
        if (whatsNew == nullptr || !whatsNew->ShouldTriggerPopup()) return false;
        whatsNew->ShowPopup();
        return true;
    }
    bool TryShowDynamicWhatsNewPopup() override {
        WhatsNewPopupManager* whatsNew = WhatsNew();
        if (whatsNew == nullptr || !whatsNew->ShouldTriggerDynamicPopup()) return false;
        whatsNew->ShowDynamicPopup();
        return true;
    }
    bool IsWhatsNewFlowInProgress() override {
        WhatsNewPopupManager* whatsNew = WhatsNew();
        return whatsNew != nullptr && whatsNew->IsWhatsNewFlowInProgress();
    }
    bool LegendaryDriversExistForCurrentSeason() override {
        CardManager* cards = Cards();
        return cards != nullptr && cards->LegendaryDriversExistForCurrentSeason();
    }
    bool HasMaxedCardToTrade() override {
        const CardManager* cards = Cards();
        return cards != nullptr && cards->HasMaxedCardToTrade();
    }
    bool ReadyToShowLDUnlockFlow() override {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr && session->ReadyToShowLDUnlockFlow;
    }
    // The first-run overlay's blocker over the whole screen, outside the first-run flow: no tag,
    // no darkening, no gesture, no delay, input outside blocked, no tap indicator.
    void ShowLDUnlockBlocker() override {
        m_runner.Note("legendary drivers blocker");
        FirstRunRow* firstRun = ComposedFirstRun();
        // Showing goes through TryInitFtueUi, while HomeChainsHideOverlayBlocker only looks at
        // Overlay() and so has nothing to hide where none was made.
        FTUEUI* overlay = firstRun != nullptr ? firstRun->TryInitFtueUi() : nullptr;
        if (overlay != nullptr) overlay->ShowInputBlockerOutsideFTUE("", false, EFTUEGestureType::NONE, 0.0f, true, false);
    }
    void HideLDUnlockBlocker() override { HomeChainsHideOverlayBlocker(); }
    void SetLDUnlockFlowAsSeen() override {
        if (SessionState* session = Game::BackendSessionState()) session->SetLDUnlockFlowAsSeen();
    }

    bool SprintRacesHavePendingRewards() override {
        // The helper gives null while the feature is off, so a feature that is off reads as having
        // no pending rewards.
        const SprintRacesManagerImpl* sprint = HomeChainsSprintRaces();
        return sprint != nullptr && sprint->HasPendingRewards();
    }
    bool HasSprintRaceEventModel() override {
        const SprintRacesManagerImpl* sprint = HomeChainsSprintRaces();
        return sprint != nullptr && sprint->EventModel() != nullptr;
    }
    std::any SprintEventScreenPayload() override {
        const SprintRacesManagerImpl* sprint = HomeChainsSprintRaces();
        if (sprint == nullptr || sprint->EventModel() == nullptr) return {};
        // Converted to the base pointer before it goes into std::any, because any_cast matches the
        // stored type exactly: a reader asking for a shared_ptr to QuarnScreenData would not find
        // one to SprintRaceEventScreenData.
        return std::shared_ptr<QuarnScreenData>(std::make_shared<SprintRaceEventScreenData>(sprint->EventModel()));
    }
    std::any SprintRewardsPopupPayload() override {
        // A default-constructed model is passed here, not the manager's event. A null result
        // becomes an empty std::any, which OpenPopup treats as no payload.
        std::shared_ptr<SprintRewardsPopupData> data = SprintPendingRewardsPopupData(std::make_shared<SprintRaceModel>());
        if (data == nullptr) return {};
        return std::shared_ptr<QuarnScreenData>(std::move(data));
    }
    bool CanTakePartInSprintRaces() override {
        ISprintRacesManager* sprint = Game::SprintRacesManager();
        return sprint != nullptr && sprint->CanParticipate();
    }
    bool RaceWeekendHasResultsToShow() override {
        IRaceWeekendManager* weekends = Game::RaceWeekendManager();
        // The results are fetched only to see whether there are any; showing them is left to
        // DoRaceWeekendFlow.
        return weekends != nullptr && weekends->GetFirstResultsToShow() != nullptr;
    }
    void DoRaceWeekendFlow() override { DoGameRaceWeekendFlow(); }
    // Once per pass (the pass's info cache); the home screen's pit pass button shows the new pass.
    void ShowExhibitionWelcomePopup() override {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr) return;
        // The callbacks below capture pass and this as plain pointers, so they may be called only
        // while both objects live.
        QZ::PitPass::ExhibitionWelcomeServices welcome;
        welcome.inMaintenance = [] { return Game::PitPassInMaintenance(); };
        welcome.featureEnabledAndUnlocked = [pass] { return pass->IsFeatureEnabledAndUnlocked(); };
        welcome.activePass = [pass] { return pass->GetActivePitPass(); };
        welcome.infoCache = [pass] { return pass->InfoCache(); };
        welcome.saveInfoCache = [pass] { pass->SaveCurrentInfoCache(); };
        welcome.setButtonNewPitPass = [] { ShowNewPitPassOnGameHomeButton(); };
        welcome.anyPopupOpen = [this] { return IsAnyPopupOpen(); };
        // Goes through this class's OpenPopup, so the opening is noted in the log. The std::any
        // holds a shared_ptr to ExhibitionWelcomePopupData, and a reader has to ask for exactly
        // that type.
        welcome.openWelcomePopup = [this](std::shared_ptr<QZ::PitPass::ExhibitionWelcomePopupData> data) {
            OpenPopup(PopupNames::ExhibitionWelcomePopup, std::any(std::move(data)));
        };
        QZ::PitPass::ShowExhibitionWelcome(welcome);
    }

    bool ClubsEnabled() override { return FeatureEnabled(FeatureFlagKey::ClubsEnabled); }
    // A member of a club is past the clubs' unlock.
    bool IsUserInClub() override {
        // The club manager is asked only if it also implements IClubStateProvider; otherwise the
        // player counts as not in a club.
        const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        return clubs != nullptr && clubs->IsUserInClub();
    }
    bool HasReachedClubsLeagueRequirement() override {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr && session->HasReachedClubsLeagueRequirement();
    }
    bool AppRatingShouldShowPopup() override {
        auto* rating = dynamic_cast<AppRatingRow*>(Game::AppRating());
        return rating != nullptr && rating->Get().ShouldShowPopup();
    }
    void AppRatingTryToShowRatePopup() override {
        m_runner.Note("rating prompt");
        if (auto* rating = dynamic_cast<AppRatingRow*>(Game::AppRating())) rating->Get().TryToShowRatePopup();
    }
    bool PowerUpsShouldShowExpiredPopup() override {
        const PowerUpsManager* powerUps = HomeChainsPowerUps();
        return powerUps != nullptr && powerUps->ShouldShowPopup();
    }
    void PowerUpsShowExpiredPopup() override {
        m_runner.Note("power-ups expired");
        if (PowerUpsManager* powerUps = HomeChainsPowerUps()) powerUps->ShowExpiredPopup();
    }
    bool HasBoostAdsRemaining() override {
        auto* ads = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
        // The row and the manager inside it can each be absent, and either case reads as no ads
        // remaining.
        ads::RewardedAdsManager* manager = ads != nullptr ? ads->Manager() : nullptr;
        return manager != nullptr && manager->HasAdsRemaining(ads::RewardedAdType::BoostAd);
    }
    LastRaceResult LastRace() override {
        const SessionState* session = Game::BackendSessionState();
        // Without a session the answer is NotRaced, so that it is not mistaken for a race that was
        // won or lost.
        return session != nullptr ? session->LastRaceResult : LastRaceResult::NotRaced;
    }
    base::DateTime NextAssetsTradeTimestamp() override {
        const SessionState* session = Game::BackendSessionState();
        // Without a session the trade time is put at the far end of the date range, so a check for
        // whether it has come does not pass by accident.
        return session != nullptr ? session->NextAssetsTradeTimestamp : base::DateTime::MaxValue;
    }

    bool IsAssociatedWithSocialNetwork() override {
        QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
        return backend != nullptr && backend->CheckAssociation(QuarnSocial::ESocialProvider::k_eFacebook);
    }
    int64_t AnalyticsSessionCount() override {
        const auto* collector = Collector();
        return collector != nullptr ? collector->NumSessions() : 0;
    }
    int64_t RacesStartedToday() override {
        const auto* collector = Collector();
        return collector != nullptr ? collector->GetRacesStartedToday() : 0;
    }

private:
    static CardManager* Cards() { return dynamic_cast<CardManager*>(Game::CardManager()); }
    static WhatsNewPopupManager* WhatsNew() {
        auto* row = dynamic_cast<WhatsNewRow*>(Game::WhatsNewPopupManager());
        return row != nullptr ? &row->Get() : nullptr;
    }

    HomeScreenChains& m_runner;
    // A member and not a local, because Save() returns a reference to it and SaveNow() later reads
    // the changes from it.
    HomeChainSave m_save;
};

}  // namespace

std::unique_ptr<HomeChainNeighbours> MakeGameHomeChainNeighbours(HomeScreenChains& runner) {
    return std::make_unique<GameHomeChainNeighbours>(runner);
}

// Null when the row is absent or of another type. The pointer leads to an object handed out by the
// row, so ask again each time instead of keeping it.
MainScreensStateManager* ComposedMainScreens() {
    auto* row = dynamic_cast<MainScreensRow*>(Game::MainScreensStateManager());
    return row != nullptr ? &row->Get() : nullptr;
}

void ShowClubsUnlockBlocker() {
    FirstRunRow* firstRun = ComposedFirstRun();
    FTUEUI* overlay = firstRun != nullptr ? firstRun->TryInitFtueUi() : nullptr;
    // Same argument order as in ShowLDUnlockBlocker, with nearly opposite values: a tag for the
    // clubs button, darkening on, a tap-up gesture, a delay of 1.5 and the tap indicator shown.
    // Input outside is blocked in both. It uses the same overlay, so HomeChainsHideOverlayBlocker
    // hides this one too.
    if (overlay != nullptr) overlay->ShowInputBlockerOutsideFTUE("Menu Clubs Button", true, EFTUEGestureType::TapUp, 1.5f, true, true);
}

}  // namespace pitlune
