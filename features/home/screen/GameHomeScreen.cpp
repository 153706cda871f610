/*
 * Connects the home screen and the top, player and bottom bars to the running game.
 * UseGameHomeScreen registers the template builders, which receive functions that make the service
 * structs. Those structs are mostly closures that look up managers, session and save when called,
 * so they can be made before these exist and fall back to a default when one is missing. What the
 * features layer cannot reach itself comes through the parts passed in or through the shared
 * hooks. The home model is filled first, then single services are replaced, then the crate
 * services are added.
 */
#include "features/home/screen/GameHomeScreen.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "features/club_chat/IClubChatServices.h"
#include "features/crates/CrateManager.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/Tutorials.h"
#include "features/home/bars/MainScreenBars.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/home/screen/GameHomeCrates.h"
#include "features/home/screen/GameHomePitPass.h"
#include "features/home/screen/GameStoreMoves.h"
#include "features/home/screen/HomeScreenTemplate.h"
#include "features/clubs/IClubServices.h"
#include "features/progression/IProgressionServices.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "features/race_events/IRaceEventServices.h"
#include "features/race_weekends/IRaceWeekendServices.h"
#include "features/season/ISeasonServices.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/spin/SpinnerState.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"

#include <algorithm>

namespace pitlune {

namespace {

// The clubs inbox's one request (the inbox's own path).
constexpr std::string_view kGameHomeClubInboxPath = "api/game/clubs/inbox";

// Null when there is no crate manager or it is of another type; the closures below then report no
// progress and no free crates.
CrateManager* Crates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }

// Null without an offers manager of this type, which the offers service passes on as "no list"
// rather than as an empty one.
store::OffersManager* Offers() { return dynamic_cast<store::OffersManager*>(Game::OffersManager()); }

// Refreshes the view in place, so that a list of the same offers reuses its strings.
void Refresh(HomeOffer& view, const store::OfferReceipt& receipt) {
    // The view is reused from an earlier pass, so each field has to be written, even for a receipt
    // without an offer. Such a receipt gives empty strings and no crate reward; a field left out
    // would show the previous offer's value.
    view.OfferEnd = receipt.OfferEnd();
    const auto& offer = receipt.Offer;
    view.ButtonTextLocalised.assign(offer ? offer->ButtonTextLocalised : std::string_view());
    view.DisplayName.assign(offer ? offer->NameKey : std::string_view());
    view.BackgroundImage.assign(offer ? offer->BackgroundImage : std::string_view());
    // One crate among the rewards is enough, and null rewards are passed over.
    view.HasCrateReward = offer && std::any_of(offer->Rewards.begin(), offer->Rewards.end(), [](const auto& reward) {
                              return reward && reward->RewardType == RewardData::Type::Crate;
                          });
}

// A first-run permission: hidden without the manager.
std::function<bool()> Gate(std::function<FTUEManager*()> ftue, bool (FTUEManager::*query)() const) {
    // The getter is kept and called at each query, so a manager created later is picked up. An
    // empty getter and a null manager both answer false.
    return [ftue = std::move(ftue), query] {
        const FTUEManager* manager = ftue ? ftue() : nullptr;
        return manager != nullptr && (manager->*query)();
    };
}

// Without a flags manager each feature counts as off.
bool FlagOn(FeatureFlagKey key) {
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(key);
}

// The instance is checked first because Current is meant for an existing manager; callers get null
// before a save exists.
const Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

bool AnyPopupOpen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsAnyPopupOpen();
}

// Inactive when there is no manager of this type, as well as when it runs no campaign.
bool ObjectivesActive() {
    auto* objectives = dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
    return objectives != nullptr && objectives->HasActiveCampaign();
}

// A feature's event button: none while its flag is off.
std::optional<HomeEventButtonState> EventState(FeatureFlagKey flag, bool open) {
    // None and Disabled differ: with the flag off there is no button state at all, while an
    // enabled feature with nothing to join gives Disabled.
    if (!FlagOn(flag)) return std::nullopt;
    return open ? HomeEventButtonState::Open : HomeEventButtonState::Disabled;
}

void FillEntries(HomeScreenServices& s) {
    // Both flags are needed; switching off either one removes the spinners.
    s.spinnersEnabled = [] { return FlagOn(FeatureFlagKey::SpinnersEnabled) && FlagOn(FeatureFlagKey::FeatureRacesEnabled); };
    s.spinState = []() -> std::optional<HomeSpinState> {
        const auto* spinner = dynamic_cast<const store::SpinnerState*>(Game::SpinnerState());
        // None means that no spinner state exists, which the screen can tell apart from a spinner
        // with zero tickets.
        if (spinner == nullptr) return std::nullopt;
        // The order is fixed by HomeSpinState's fields: the free spin's time and tickets, then the
        // gold spin's time and tickets.
        return HomeSpinState{spinner->NextFreeSpinUse(), spinner->NumFreeSpinTickets, spinner->NextGoldSpinUse(),
                             spinner->NumGoldSpinTickets};
    };
    s.pitPassUnlocked = [] {
        const IPitPassManager* pass = Game::PitPassManager();
        return pass != nullptr && pass->IsFeatureEnabledAndUnlocked();
    };
    s.seasonInProgress = [] {
        const Game* game = Game::Instance();
        // Unlike the other services here, a missing game counts as yes, so the season is treated
        // as running until a game says otherwise.
        return game == nullptr || game->CurrentSeasonStage() == SeasonStage::InProgress;
    };
    s.championshipPoints = []() -> int64_t {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->CCPoints : 0;
    };
    // The sprint races' and the tournament's interfaces say only whether the player can take
    // part and whether an event runs: Open or Disabled.
    s.sprintRacesState = [] {
        const ISprintRacesManager* sprint = Game::SprintRacesManager();
        // For example, flag on and participation refused gives Disabled; flag off gives none,
        // whatever the manager says.
        return EventState(FeatureFlagKey::SprintRacesEnabled, sprint != nullptr && sprint->CanParticipate());
    };
    s.clubTournamentState = [] {
        const IClubTournamentManager* tournament = Game::ClubTournamentManager();
        // An existing event model alone makes the button Open; the model's contents are not
        // examined here.
        return EventState(FeatureFlagKey::ClubTournamentsEnabled, tournament != nullptr && tournament->EventModel() != nullptr);
    };
}

HomeScreenServices ModelServices(const std::function<FTUEManager*()>& ftue) {
    HomeScreenServices s;
    // One buffer shared by all calls of the offers service. The returned pointer stays valid while
    // the closure lives, but the next call rewrites the contents.
    auto views = std::make_shared<std::vector<HomeOffer>>();
    s.offers = [views]() -> const std::vector<HomeOffer>* {
        store::OffersManager* offers = Offers();
        // Null stands for a missing manager; a manager without offers gives a pointer to an empty
        // list.
        if (offers == nullptr) return nullptr;
        std::size_t count = 0;
        for (const auto& receipt : offers->GetCurrentOffers(store::OffersManager::OfferFilter::AllNormal)) {
            if (!receipt) continue;
            // count is the next free place in the buffer. With receipts A, null and B, A goes to
            // place 0 and B to place 1, and the buffer grows only when it is too short.
            if (views->size() <= count) views->emplace_back();
            Refresh((*views)[count++], *receipt);
        }
        // Drops the views left from a longer earlier list: after three offers, a pass with two
        // must not still show the third.
        views->resize(count);
        return views.get();
    };
    s.checkExpiredOffers = [] {
        if (store::OffersManager* offers = Offers()) offers->CheckForExpiredOffers();
    };
    s.showOffersButton = Gate(ftue, &FTUEManager::ShowOffersButtonOnHomeScreen);
    s.showSpecialCrates = Gate(ftue, &FTUEManager::ShowSpecialCratesOnHomeScreen);
    s.showFreeCrateTimer = Gate(ftue, &FTUEManager::ShowFreeCrateTimer);
    s.showWteButton = Gate(ftue, &FTUEManager::ShowWTEButtonOnHomeScreen);
    s.canOpenFreeCrate = Gate(ftue, &FTUEManager::CanOpenFreeCrate);
    s.raceCrateProgress = [] {
        const CrateManager* crates = Crates();
        return crates != nullptr ? crates->RaceCrateProgress() : 0;
    };
    s.freeCratesAvailable = [] {
        const CrateManager* crates = Crates();
        // Gives 0, 1 or 2. The check for two is reached only when at least one crate is available.
        if (crates == nullptr || !crates->IsFreeCrateAvailable()) return 0;
        return crates->AreTwoFreeCratesAvailable() ? 2 : 1;
    };
    s.nextFreeCrateDate = [] {
        const CrateManager* crates = Crates();
        // MinValue stands in for a missing manager, so the date then lies before any server time.
        return crates != nullptr ? crates->NextFreeCrateDate() : base::DateTime::MinValue;
    };
    s.hasActiveCrateTimeReduction = [] { return Game::HasActiveCrateTimeReduction(); };
    s.clubsEnabled = [] { return FlagOn(FeatureFlagKey::ClubsEnabled); };
    // The clubs inbox's sync on arrival (at most every five minutes, never beside one on its way).
    s.clubInboxRequestActive = [] {
        const GameSetup& setup = Game::Setup();
        // The setup's backend is itself a function that may be unset, so both it and its result
        // are tested. Without a backend no request counts as active.
        const QuarnBackend* backend = setup.backend ? setup.backend() : nullptr;
        return backend != nullptr && backend->IsRequestActiveOrQueued(std::string(kGameHomeClubInboxPath));
    };
    s.syncClubInbox = [] {
        IQZClubManager* clubs = Game::QZClubManager();
        // The inbox belongs to the club manager, so either one may be missing; the sync is then
        // skipped.
        if (IClubsInboxManager* inbox = clubs != nullptr ? clubs->ClubsInboxManager() : nullptr) inbox->SyncInbox();
    };
    s.serverTime = [] { return Game::ServerTime(); };
    s.goToScreen = [](ScreenNames screen) { QuarnScreenManager::GoToScreen(screen); };
    s.openPopup = [](PopupNames popup) { QuarnScreenManager::OpenPopup(popup); };
    s.openPopupWith = [](PopupNames popup, std::any payload) {
        // The event carries an array with the popup first and its payload second, and the receiver
        // relies on that order.
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(popup), std::move(payload)}));
    };
    FillEntries(s);
    s.logError = [](std::string_view text) {
        QZLogUtil::LogError(std::string(HomeScreenModel::k_logSectionName), std::string(text));
    };
    return s;
}

// The objectives tab's tap: the current campaign, the store's objectives entries and the
// objectives manager's points and campaign-end getters (each read at its call, 0 without the
// manager), no section and no analytics payload.
void GoToObjectivesFromBar(MainScreensStateManager& screens) {
    auto* objectives = dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
    // Stays empty when there is no campaign. An any holding a null pointer would count as having a
    // value, so the pointer is stored only after the check.
    std::any campaign;
    if (objectives != nullptr && objectives->CurrentCampaign() != nullptr) campaign = objectives->CurrentCampaign();
    const auto& storeItems = GameMainScreenBarHooks::Hooks().objectivesStoreItems;
    screens.GoToObjectivesScreen(
        std::move(campaign), storeItems ? storeItems() : std::any{},
        [] {
            // The manager is looked up again instead of capturing the pointer from above, since
            // the screen may call this long after the tap, when that pointer could be stale.
            const auto* manager = dynamic_cast<const Objectives::ObjectivesManager*>(Game::ObjectivesManager());
            return manager != nullptr ? manager->GetCurrentObjectivePoints() : int64_t{0};
        },
        [] {
            auto* manager = dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
            // The end date is handed over as ticks, because the screen takes a plain 64-bit
            // number; 0 means no manager.
            return manager != nullptr ? manager->GetCurrentCampaignEndDateTime().Ticks() : int64_t{0};
        },
        "navigation_bar", 0, {});
}

// The bottom bar's tabs through the main screens' navigation. The store tab's scroll to the free
// crate is the bar's own (it arms it again when a free crate comes up).
void FillBarNavigation(MainScreenBarServices& s, const GameHomeScreenParts& parts) {
    // The getter is copied, not its result, so the navigation in force at the moment of the tap is
    // used. Without one, taps do nothing.
    auto navigation = parts.navigation;
    s.goToTab = [navigation](BottomBarTab tab) {
        MainScreensStateManager* screens = navigation ? navigation() : nullptr;
        if (screens == nullptr) return;
        switch (tab) {
            case BottomBarTab::Home: screens->GoToHomeScreen(); break;
            case BottomBarTab::Cards: screens->GoToCardsScreen(); break;
            case BottomBarTab::Store:
                // A plain tap on the store tab names no section and jumps, unlike goToStore below,
                // which can scroll to the crates.
                screens->GoToStoreScreen(GameWebStoreData(), StoreSection::None, -1, StoreScrollMode::JumpToPosition);
                break;
            case BottomBarTab::Objectives: GoToObjectivesFromBar(*screens); break;
            case BottomBarTab::Clubs: screens->GoToClubsScreen(); break;
        }
    };
    s.goToStore = [navigation](bool scrollToFreeCrate) {
        MainScreensStateManager* screens = navigation ? navigation() : nullptr;
        if (screens == nullptr) return;
        // The flag changes both section and mode together: true gives Crates with Scroll, false
        // gives None with JumpToPosition.
        screens->GoToStoreScreen(GameWebStoreData(), scrollToFreeCrate ? StoreSection::Crates : StoreSection::None, -1,
                                 scrollToFreeCrate ? StoreScrollMode::Scroll : StoreScrollMode::JumpToPosition);
    };
    s.freeCrateAvailableNow = [] { return Game::IsFreeCrateAvailable(); };
    // The clubs tab's move once the bar allows it (the clubs were opened before, or unlocked in
    // this session); the club screens' composition may bind its own.
    s.openClubs = [navigation] {
        if (MainScreensStateManager* screens = navigation ? navigation() : nullptr) screens->GoToClubsScreen();
    };
    auto ftue = parts.ftue;
    // The context is gathered anew at each call, so a popup, flag or tutorial that changed since
    // the last swipe is taken into account.
    s.swipeContext = [ftue] {
        BottomBarSwipeContext context;
        const FTUEManager* manager = ftue ? ftue() : nullptr;
        context.FtueInProgress = manager != nullptr && manager->IsFTUEInProgress();
        context.PopupOpen = AnyPopupOpen();
        const auto& blocker = GameMainScreenBarHooks::Hooks().inputBlockerOutsideFtue;
        // An unfilled hook must be tested before the call, since calling an empty std::function
        // throws. Unfilled means no blocker.
        context.InputBlockerOutsideFtue = blocker && blocker();
        context.ObjectivesActive = ObjectivesActive();
        context.ClubsEnabled = FlagOn(FeatureFlagKey::ClubsEnabled);
        const Save* save = CurrentSave();
        context.ClubsOpenedFirstTime = save != nullptr && save->m_hasOpenedClubsFirstTime;
        const kiln::Engine* engine = kiln::Engine::TryCurrent();
        // The width is 0 without an engine, so code that divides by it or takes a share of it must
        // allow for that.
        context.ScreenWidth = engine != nullptr ? static_cast<float>(engine->GetScreen().GetWidth()) : 0.0f;
        return context;
    };
}

// The bottom bar's badges and notifications over the game's rows; what lives above features
// comes through the program's hooks.
void FillBarBadges(MainScreenBarServices& s, const GameHomeScreenParts& parts) {
    // The save's total of new cards: the badge store's marks of the component and driver groups.
    s.newCardsCount = [] {
        const Save* save = CurrentSave();
        // Without a save the badge count is 0.
        return save != nullptr ? save->GetTotalNewCards() : 0;
    };
    s.objectivesBadgeCount = [] {
        // The hook is read at each call, so one filled after the services were made still takes
        // effect. The same holds for the chat and club badge hooks below.
        const auto& hook = GameMainScreenBarHooks::Hooks().objectivesBadgeCount;
        return hook ? hook() : 0;
    };
    s.unseenClubChatMessages = [] {
        const auto& hook = GameMainScreenBarHooks::Hooks().unseenClubChatMessages;
        return hook ? hook() : 0;
    };
    s.clubBadge = []() -> const QZ::Clubs::QZClubBadge* {
        const auto& hook = GameMainScreenBarHooks::Hooks().clubBadge;
        return hook ? hook() : nullptr;
    };
    s.objectivesActive = ObjectivesActive;
    s.storeReady = [] {
        // A store manager that exists but is not yet ready counts as not ready, the same as none.
        const IStoreManager* store = Game::StoreManager();
        return store != nullptr && store->IsReady();
    };
    auto ftue = parts.ftue;
    s.storeTab = [ftue] {
        StoreTabInputs inputs;
        const FTUEManager* manager = ftue ? ftue() : nullptr;
        inputs.FtueRunning = manager != nullptr && manager->IsFtueRunning();
        inputs.FtueInProgress = manager != nullptr && manager->IsFTUEInProgress();
        // Without a first-run manager the free crate is allowed, the opposite of the Gate
        // services, which answer false. Here a missing manager means that no tutorial restricts
        // the store tab.
        inputs.FtueAllowsFreeCrate = manager == nullptr || manager->CanOpenFreeCrate();
        const CrateManager* crates = Crates();
        inputs.FreeCrateAvailable = crates != nullptr && crates->IsFreeCrateAvailable();
        const SessionState* session = Game::BackendSessionState();
        // The moment itself counts: a timestamp equal to the server time has been reached. Without
        // a session no trade is due.
        inputs.TradeTimeReached = session != nullptr && session->NextAssetsTradeTimestamp <= Game::ServerTime();
        const auto& hooks = GameMainScreenBarHooks::Hooks();
        // Both store hooks are optional, and an unfilled one counts as false.
        inputs.HasMaxedCardToTrade = hooks.hasMaxedCardToTrade && hooks.hasMaxedCardToTrade();
        inputs.NewCardsInStore = hooks.newCardsInStore && hooks.newCardsInStore();
        return inputs;
    };
    // The inputs are collected without being combined, so the tab's rule decides, for instance,
    // between a player who has not reached the league and one who has but never opened the clubs.
    s.clubsTab = [] {
        ClubsTabInputs inputs;
        inputs.ClubsEnabled = FlagOn(FeatureFlagKey::ClubsEnabled);
        const SessionState* session = Game::BackendSessionState();
        inputs.ReachedLeagueRequirement = session != nullptr && session->HasReachedClubsLeagueRequirement();
        const Save* save = CurrentSave();
        inputs.ClubsOpenedFirstTime = save != nullptr && save->m_hasOpenedClubsFirstTime;
        // Membership is read through another interface of the same manager object; if it does not
        // implement that one, the player counts as being in no club.
        const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        inputs.InClub = clubs != nullptr && clubs->IsUserInClub();
        return inputs;
    };
}

}  // namespace

GameMainScreenBarHooks& GameMainScreenBarHooks::Hooks() {
    // Created at the first call and shared by the whole program, so filling a hook through this
    // reference changes it for all readers.
    static GameMainScreenBarHooks hooks;
    return hooks;
}

void DoGameRaceWeekendFlow() {
    IRaceWeekendManager* weekends = Game::RaceWeekendManager();
    auto results = weekends != nullptr ? weekends->GetFirstResultsToShow() : nullptr;
    // Nothing is closed until results are known to exist, so a call without any leaves the home
    // screen and its bars as they were. Past this line weekends cannot be null, because the
    // results came from it.
    if (!results) return;
    if (QuarnScreenManager* screens = Game::ScreenManager()) {
        // The home screen and then the three bars are closed before the results open, so the
        // results do not appear over them.
        if (QuarnScreenBase* home = screens->GetScreen(ScreenNames::HomeScreen)) home->CloseImmediate(false);
    }
    for (OverlayNames bar : {OverlayNames::TopBar, OverlayNames::BottomBar, OverlayNames::PlayerBar}) {
        QuarnScreenManager::CloseOverlay(bar);
    }
    weekends->ShowRaceWeekendResults(std::move(results));
}

// The order matters: the whole model is assigned first, and the replacements and crate services
// then write into it.
HomeScreenShellServices MakeGameHomeScreenServices(const GameHomeScreenParts& parts) {
    HomeScreenShellServices s;
    s.model = ModelServices(parts.ftue);
    if (parts.pressSprintRacesButton) {
        // The capture copies the plain move before the assignment replaces it, so the new function
        // can still call it. Only WeeklyRacesScreen goes to the press handler; other screens open
        // as before.
        s.model.goToScreen = [press = parts.pressSprintRacesButton, plain = s.model.goToScreen](ScreenNames screen) {
            if (screen == ScreenNames::WeeklyRacesScreen) return press();
            if (plain) plain(screen);
        };
    }
    // Replaces the flag-and-manager rule only when the caller supplies its own.
    if (parts.sprintRacesState) s.model.sprintRacesState = parts.sprintRacesState;
    FillGameCrateServices(s);
    s.raceWeekendResultsWaiting = [] {
        const IRaceWeekendManager* weekends = Game::RaceWeekendManager();
        const Save* save = CurrentSave();
        // Season rewards count as cached only when the entry is neither null nor empty text.
        const bool cachedRewards = save != nullptr && !save->CachedSeasonRewards.IsNull() && !save->CachedSeasonRewards.Text().empty();
        // Cached season rewards or an open popup hold the results back. They stay with the
        // manager, so a later query can still answer yes.
        return weekends != nullptr && weekends->GetFirstResultsToShow() != nullptr && !cachedRewards && !AnyPopupOpen();
    };
    s.doRaceWeekendFlow = DoGameRaceWeekendFlow;
    s.makePitPassButton = MakeGameHomePitPassButton;
    s.markOpened = [] {
        if (Game* game = Game::Instance()) game->OpenedHomeScreen = true;
    };
    // The tutorials listen for this trigger, so a home screen that does not route it leaves them
    // unaware that it is showing.
    s.routeHomeScreenShow = [] { EventRouter::Global().RouteEvent(Tutorials::TutorialTrigger::OnHomeScreenShow); };
    return s;
}

MainScreenBarServices MakeGameMainScreenBarServices(const GameHomeScreenParts& parts) {
    MainScreenBarServices s;
    s.currencies = []() -> std::pair<int64_t, int64_t> {
        const SessionState* session = Game::BackendSessionState();
        if (session == nullptr) return {0, 0};
        // Soft currency comes first and premium second; both are 0 without a session.
        return {session->SoftCurrency, session->PremiumCurrency};
    };
    s.topBarState = []() -> TopBarState* {
        const auto& ui = Game::UiSessionState();
        // The pointer leads into the session's UI state, so it must be asked for again after a
        // restart instead of being kept.
        return ui ? &ui->UiTopBarState : nullptr;
    };
    // False without a first-run manager, so the real amounts are shown then.
    s.fakeNoCurrencies = Gate(parts.ftue, &FTUEManager::ShouldFakeNoCurrencies);
    s.discounts = [] {
        const store::OffersManager* offers = Offers();
        // No manager means no sale on either currency.
        if (offers == nullptr) return TopBarSaleTask::Discounts{};
        return TopBarSaleTask::Discounts{offers->SoftCurrencyDiscountAvailable(), offers->HardCurrencyDiscountAvailable()};
    };
    auto navigation = parts.navigation;
    s.getMoreCurrency = [navigation](StoreSection section) {
        if (MainScreensStateManager* screens = navigation ? navigation() : nullptr) {
            screens->GoToStoreScreen(GameWebStoreData(), section, -1, StoreScrollMode::JumpToPosition);
        }
    };
    s.openInbox = [] { QuarnScreenManager::OpenPopup(PopupNames::InboxHub); };
    s.inboxHasNews = [] {
        const auto& hook = GameMainScreenBarHooks::Hooks().inboxHasNews;
        return hook && hook();
    };
    // Copied once when the services are made, unlike the hooks read inside closures, so it has to
    // be filled before this point to reach the bar.
    s.inboxEvents = GameMainScreenBarHooks::Hooks().inboxEvents;
    s.miniStoreOpen = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr &&
               (screens->IsPopupOpen(PopupNames::MiniStorePopupBucks) || screens->IsPopupOpen(PopupNames::MiniStorePopupCoins));
    };
    s.backToMainCamera = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        // False only while a real popup is open and OpenCratePopup is not. With OpenCratePopup on
        // top of another popup the answer is still true, as it is without a screen manager.
        return screens == nullptr || !screens->IsAnyRealPopupOpen() || screens->IsPopupOpen(PopupNames::OpenCratePopup);
    };
    // The program fills the hook from the game's rows (the backend's links, the easy races, the
    // leaderboard and the loadouts).
    s.playerBar = [] {
        const auto& hook = HomePopupButtonHooks::Hooks().playerBar;
        return hook ? hook() : PlayerBarState{};
    };
    s.showFAQ = [] {
        if (const auto& hook = GameMainScreenBarHooks::Hooks().showFAQ) hook();
    };
    s.currentScreen = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
        // None stands for both a missing screen manager and no current screen.
        return current != nullptr ? current->ScreenName() : ScreenNames::None;
    };
    FillBarNavigation(s, parts);
    FillBarBadges(s, parts);
    s.anyPopupOpen = AnyPopupOpen;
    // These two are passed on as given and may be empty if the caller left them unset.
    s.showClubsUnlockBlocker = parts.showClubsUnlockBlocker;
    s.reportClubsUnlocked = parts.reportClubsUnlocked;
    return s;
}

void UseGameHomeScreen(GameHomeScreenParts parts) {
    // The bars are loaded with the front end, so they open with the first main screen.
    const auto bars = [parts] { return MakeGameMainScreenBarServices(parts); };
    // The builder receives the function that makes the services, not finished services, so
    // registering a bar does not yet read the game or the hooks.
    ScreenTemplates::UseOverlay(
        OverlayNames::TopBar, [bars](kiln::GameObject& root) { BuildTopBarTemplate(root, bars); }, true);
    ScreenTemplates::UseOverlay(
        OverlayNames::PlayerBar, [bars](kiln::GameObject& root) { BuildPlayerBarTemplate(root, bars); }, true);
    ScreenTemplates::UseOverlay(
        OverlayNames::BottomBar, [bars](kiln::GameObject& root) { BuildBottomBarTemplate(root, bars); }, true);
    FollowMainScreensWithBars();
    // parts is moved only here, in its last use; the bars' function above already holds its own
    // copy.
    ScreenTemplates::UseScreen(ScreenNames::HomeScreen, [parts = std::move(parts)](kiln::GameObject& root) {
        BuildHomeScreenTemplate(root, [parts] { return MakeGameHomeScreenServices(parts); });
        // The component is added by the template, so it can be looked up only after the build
        // above.
        if (auto* screen = root.GetComponent<UIHomeScreen>()) GiveRaceButtonItsClickSound(*screen);
        // The decoration needs the component, the caller's function and the button's root; if one
        // is missing, the button stays as the template made it.
        if (auto* screen = root.GetComponent<UIHomeScreen>(); screen != nullptr && parts.decorateSprintRacesButton &&
                                                               screen->m_sprintRacesButtonRoot != nullptr) {
            parts.decorateSprintRacesButton(*screen->m_sprintRacesButtonRoot);
        }
    });
}

}  // namespace pitlune
