/*
 * Connects the objectives manager, its screen, its coins popup and its rewarded advert to the
 * game. RegisterObjectiveScreenRows stores the platform services, makes the advert layer and
 * registers the factory that builds the manager with callbacks into badges, pit pass, events and
 * popups. The screen builds its logic at each transition in, and its Update redraws the rows only
 * when their text changes. Actions that must wait for a popup to close are kept in one shared
 * list, which the coins popup uses to settle a conversion. Most callbacks look their manager up
 * when called, so a row that is absent gives a default answer or no action.
 */
#include "features/progression/module/ObjectiveScreensRow.h"
#include "features/progression/module/ObjectivesStoreRow.h"

#include "app/game/Game.h"
#include "app/game/GameBuildContext.h"
#include "app/game/GameRows.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/home/screen/GameStoreMoves.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "analytics/GameAnalyticsCollector.h"
#include "features/progression/module/ObjectivesMiniNotifications.h"
#include "features/progression/module/ObjectivesNarrativePopup.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "foundation/EventRouter.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/RouterSubscription.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/social/PlatformSocialServices.h"
#include "platform/social/ads/QuarnAds.h"
#include "platform/social/ads/RewardedAdsManager.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/TemplateBoxes.h"
#include "wire/core/messages/ChangeContext.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pitlune {

namespace {

constexpr std::string_view kObjectiveScreensRowSection = "ObjectiveScreens";

// Wraps an object owned elsewhere in a shared_ptr that never deletes it: the pointer shares
// ownership with an empty one, so there is no count and no deleter. The object must outlive every
// copy.
template <class T>
std::shared_ptr<T> Unowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// Gives null when the row is empty or holds another implementation of the interface.
Objectives::ObjectivesManager* ObjectivesRow() {
    return dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
}

// Answers false while there is no screen manager or no current screen.
bool HomeScreenOpen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr && current->ScreenName() == ScreenNames::HomeScreen;
}

// Row 19's marks, the objectives' group: the bottom bar's objectives badge counts them.
UINotificationManager* ObjectiveBadges() {
    auto* row = dynamic_cast<UINotificationsRow*>(Game::UINotificationManager());
    return row != nullptr ? &row->Get() : nullptr;
}

void AddObjectiveBadge(const base::Guid& id) {
    if (UINotificationManager* badges = ObjectiveBadges()) badges->AddNewNotification(UINotificationGroup::OBJECTIVES, id);
}

void ClearObjectiveBadge(const base::Guid& id) {
    if (UINotificationManager* badges = ObjectiveBadges()) badges->ClearNotification(id);
}

// Null when the row does not hold a working pit pass manager; the callbacks below check for that
// before they use it.
QZ::PitPass::PitPassManager* ObjectivesPitPass() {
    return dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
}

void OpenLoading() { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); }
void CloseLoading() { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); }

// The actions waiting for a popup's closing, and the one subscription that runs them.
std::vector<std::pair<PopupNames, std::function<void()>>>& Waiting() {
    // Each entry runs once: WhenPopupCloses adds it and OnPopupClosed takes it out at the next
    // closing of its popup. Several entries may wait for the same popup.
    static std::vector<std::pair<PopupNames, std::function<void()>>> waiting;
    return waiting;
}

void OnPopupClosed(EventValue, const EventParameter& payload) {
    // The pointer form of any_cast gives null for a payload of another type, where the reference
    // form would throw.
    const auto* closed = std::any_cast<PopupNames>(&payload);
    if (closed == nullptr) return;
    // Works in two passes. With entries for popups A, B and A waiting, the closing of A moves the
    // first and third into due, leaves B in the list and then runs the two in the order they were
    // added.
    std::vector<std::function<void()>> due;
    auto& waiting = Waiting();
    for (auto at = waiting.begin(); at != waiting.end();) {
        if (at->first == *closed) {
            due.push_back(std::move(at->second));
            // erase gives the entry after the removed one, so this branch must not step forward
            // itself or it would skip one.
            at = waiting.erase(at);
        } else {
            ++at;
        }
    }
    for (auto& action : due) action();  // after the removal: an action may wait for the next closing
}

// Null both when the row is absent and when the row has no manager yet, so callers need only one
// check.
ads::RewardedAdsManager* RewardedAds() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    return row != nullptr ? row->Manager() : nullptr;
}

// Returns a reference so that registration can replace the pointer. The advert layer reads it
// again for each show and so follows the replacement.
PlatformSocialServices*& Social() {
    static PlatformSocialServices* social = nullptr;
    return social;
}

// The advert layer of the program run now: remade at each registration, as a run's platform
// layers (and so its facade) end with the run.
std::unique_ptr<FacadeRewardedVideo>& Video() {
    static std::unique_ptr<FacadeRewardedVideo> video;
    return video;
}

Objectives::ObjectiveAdServices AdServices() {
    // Placement, remaining count and readiness all ask about this one advert type, so the three
    // answers belong together.
    constexpr auto kType = ads::RewardedAdType::CrateTimerAd;
    Objectives::ObjectiveAdServices s;
    // A plain pointer to an object that Video() owns and that the next registration replaces, so
    // these services must not be kept beyond that.
    s.video = Video().get();
    s.placementName = [] {
        const ads::RewardedAdsManager* manager = RewardedAds();
        const ads::RewardedAdsHandler* handler = manager != nullptr ? manager->Handler(kType) : nullptr;
        // Without a manager or a handler for this type, the placement name is empty.
        return handler != nullptr ? handler->AdPlacementName() : std::string();
    };
    s.hasAdsRemaining = [] {
        const ads::RewardedAdsManager* manager = RewardedAds();
        // No manager counts as no adverts left, and likewise as not ready below.
        return manager != nullptr && manager->HasAdsRemaining(kType);
    };
    s.isAdReadyToWatch = [] {
        const ads::RewardedAdsManager* manager = RewardedAds();
        return manager != nullptr && manager->IsAdReadyToWatch(kType);
    };
    s.showAdvertUnavailablePopup = [](const std::string& placement) {
        QZLogUtil::Log(kObjectiveScreensRowSection, "No rewarded ad ready for " + placement);
        QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsErrorPopup);
    };
    // The player sees the same popup as for an unavailable advert; code and text go only to the
    // log.
    s.showAdvertErrorPopup = [](int32_t code, const std::string& error) {
        QZLogUtil::LogError(kObjectiveScreensRowSection, "Rewarded ad failed: " + std::to_string(code) + " " + error);
        QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsErrorPopup);
    };
    return s;
}

// Gathers what the objective elements need from the game. Each call makes a new scheduler, so each
// showing of the screen has one of its own.
Objectives::ObjectivesElementServices ElementServices() {
    Objectives::ObjectivesElementServices s;
    s.manager = ObjectivesRow();
    s.scheduler = std::make_shared<QZCoroutineScheduler>();
    s.openLoadingPopup = OpenLoading;
    s.closeLoadingPopup = CloseLoading;
    s.clearBadge = ClearObjectiveBadge;
    s.route = [](QZEventCode code) { EventRouter::Global().RouteEvent(code); };
    // The popup reports its opening to the analytics when it shows the objective.
    s.openNarrativePopup = [](Objectives::UIObjectiveNarrativePopupData data) {
        // The id is logged before the data is moved into the popup, and a missing objective is
        // logged as "none".
        QZLogUtil::Log(kObjectiveScreensRowSection, "Narrative popup for objective " +
                                     (data.Objective ? data.Objective->ObjectiveId.ToString() : std::string("none")));
        OpenObjectivesNarrativePopup(std::move(data));
    };
    // The coin flight has no view yet: only its size is logged.
    s.emitCoins = [](int32_t count, const ThemeColour&, const ThemeColour&) {
        QZLogUtil::Log(kObjectiveScreensRowSection, std::to_string(count) + " coins fly to the header");
    };
    s.ads = AdServices();
    return s;
}

// Row 44: the manager with the game's screens, row 19's marks of the objectives' group (a
// progress rise and a completion each mark the objective, the sync clears the group) and row 36's
// current pit pass, whose player data a claim's trophies replace as its reply is handled, so the
// pass and its home button move in the frame the reply lands. (The analytics come later, from
// ConnectObjectivesAnalytics.)
std::shared_ptr<IObjectivesManager> MakeObjectivesRow(GameBuildContext& context) {
    Objectives::ObjectivesManagerServices services;
    services.addBadge = AddObjectiveBadge;
    services.clearBadge = ClearObjectiveBadge;
    services.clearBadgeGroup = [] {
        // Clears the objectives' group as a whole, where clearBadge removes the mark of one id.
        if (UINotificationManager* badges = ObjectiveBadges()) badges->ClearNotificationsFromGroup(UINotificationGroup::OBJECTIVES);
    };
    services.currentPitPassId = []() -> std::optional<std::string> {
        const QZ::PitPass::PitPassManager* pitPass = ObjectivesPitPass();
        const auto& current = pitPass != nullptr ? pitPass->Current() : nullptr;
        // There is no id to give without a manager, without a current pass, or with a pass that
        // has no event yet.
        if (!current || !current->Event()) return std::nullopt;
        return current->Event()->PassId();
    };
    services.updatePitPassPlayerData = [](const QZ::PitPass::PitPassPlayerDataDTO& data) {
        QZ::PitPass::PitPassManager* pitPass = ObjectivesPitPass();
        // The current pass is checked and passed on within one call, so the data goes to the pass
        // that is current when the reply is handled.
        if (pitPass != nullptr && pitPass->Current()) pitPass->UpdatePitPassPlayerData(*pitPass->Current(), data, false);
    };
    services.route = [](QZEventCode code) { EventRouter::Global().RouteEvent(code); };
    services.isHomeScreenOpen = HomeScreenOpen;
    // No loading popup over the home screen while a campaign completes: a sync listing many
    // completed campaigns kept it open over home (and over the player's taps) for as long as
    // their requests ran. The completion's coins popup still shows when its answer arrives.
    services.openObjectivesToCoinsPopup = [](Objectives::UIObjectiveToCoinsPopupData data) {
        ObjectivesToCoinsPopup().Open(std::move(data));
    };
    // The popup object is a static that outlives any one manager, so data left in it by an earlier
    // run is dropped before the new manager can open it.
    ObjectivesToCoinsPopup().Forget();
    // The time provider belongs to the context and is shared without ownership, so it has to live
    // as long as the manager.
    return std::make_shared<Objectives::ObjectivesManager>(std::make_shared<QZCoroutineScheduler>(),
                                                           Unowned<const ICurrentTimeProvider>(context.TimeProvider()),
                                                           std::move(services));
}

}  // namespace

// --- the advert -------------------------------------------------------------------------------

FacadeRewardedVideo::FacadeRewardedVideo(std::function<ads::QuarnAds*()> facade) : m_facade(std::move(facade)) {}

// The handlers on the facade capture this, so they must be removed before the object goes.
FacadeRewardedVideo::~FacadeRewardedVideo() { Detach(); }

void FacadeRewardedVideo::ShowRewardedVideo(const std::string& placement) {
    // The facade is asked for at each show, since it may be absent or have been replaced since the
    // last one. Its absence is reported through the error event, so callers have one path for
    // failures.
    ads::QuarnAds* facade = m_facade ? m_facade() : nullptr;
    if (facade == nullptr) {
        ErrorOccured.Invoke(k_noFacadeCode, "No ads facade: the advert cannot be shown.");
        return;
    }
    // With the same facade as before the handlers stay as they are; attaching again would deliver
    // each event twice. A different facade gets new ones after the old are removed.
    if (facade != m_attached) {
        Detach();
        Attach(*facade);
    }
    // The state is reset before the facade is called, because it may raise its events from within
    // that call, and the handlers ignore whatever arrives while m_active is false.
    m_active = true;
    m_closed = m_rewarded = false;
    // A refusal the facade reports through its error event has ended the show already.
    if (!facade->ShowRewardedVideo(placement) && m_active) {
        // Ended before the event is sent, so that a listener may start another show from it
        // without this line undoing the new state.
        m_active = false;
        ErrorOccured.Invoke(k_noFacadeCode, "The ads facade refused to show " + placement + ".");
    }
}

void FacadeRewardedVideo::Attach(ads::QuarnAds& facade) {
    // Remembered so that the next show can tell whether the handlers are already on this facade.
    m_attached = &facade;
    ads::AdsEvents& events = facade.Events();
    m_handles.push_back(events.IncentivePerformed.Subscribe([this](const std::string& placement, int32_t amount) {
        // The facade's events are not tied to one show. This check drops those that come when no
        // show started here is running, and the other two handlers do the same.
        if (!m_active) return;
        m_rewarded = true;
        // The show is settled before listeners hear of it. If one starts a new show from the
        // event, the new flags are set last and stay.
        Settle();
        IncentivePerformed.Invoke(placement, amount);
    }));
    m_handles.push_back(events.AdClosed.Subscribe([this] {
        if (!m_active) return;
        m_closed = true;
        Settle();
        AdClosed.Invoke();
    }));
    m_handles.push_back(events.ErrorOccured.Subscribe([this](ads::ShowAdResult, const ads::ErrorDescription& error) {
        if (!m_active) return;
        // An error ends the show whatever has happened so far; a reward or close that still comes
        // is ignored.
        m_active = false;
        ErrorOccured.Invoke(error.ErrorCode, error.Description);
    }));
}

// Removes the handlers and forgets the facade, so the next show attaches afresh. A show still
// running ends without an event.
void FacadeRewardedVideo::Detach() {
    for (base::EventHandle& handle : m_handles) handle.Unsubscribe();
    m_handles.clear();
    m_attached = nullptr;
    m_active = false;
}

// A show ends when it was both rewarded and closed; a close alone leaves room for a late reward.
void FacadeRewardedVideo::Settle() {
    // Either order works. Reward then close: the reward leaves the show active and the close ends
    // it. Close then reward: the close leaves it active, so the reward still gets through and ends
    // it.
    if (m_closed && m_rewarded) m_active = false;
}

// --- popups -----------------------------------------------------------------------------------

void WhenPopupCloses(PopupNames popup, std::function<void()> action) {
    // Made at the first call and kept until the program ends, so one subscription serves all
    // waiting actions.
    static RouterSubscription subscription(EventRouter::Global(),
                                           EventRouter::Handler2([](EventValue code, const EventParameter& payload) {
                                               OnPopupClosed(code, payload);
                                           }),
                                           std::vector<EventValue>{QuarnUIEventCode::OnPopupClosed});
    // The action waits for the next closing, whether or not the popup is open now. It is held
    // until then, so whatever it captures must live that long.
    Waiting().emplace_back(popup, std::move(action));
}

GameObjectivesToCoins& ObjectivesToCoinsPopup() {
    // There is one object for the whole program, so the callbacks that capture its this pointer in
    // OnShowing remain valid however late the popup closes.
    static GameObjectivesToCoins popup;
    return popup;
}

namespace {

// Makes a new logic object at each call. Showing and closing therefore run on two different
// objects, and what the closing needs must travel in the popup's data.
Objectives::UIObjectiveToCoinsPopup ToCoinsLogic() {
    Objectives::ObjectiveToCoinsPopupServices services;
    services.softCurrency = [] {
        const SessionState* session = Game::BackendSessionState();
        // Without a session the balance reads as 0, and setting it below does nothing.
        return session != nullptr ? session->SoftCurrency : int64_t{0};
    };
    services.setSoftCurrency = [](int64_t balance, const std::string& reason) {
        SessionState* session = Game::BackendSessionState();
        if (session == nullptr) return;
        // The reason goes along in the change context, so those who handle the change can tell
        // where the coins came from.
        session->UpdateSoftCurrency(balance, ChangeContext::Builder().WithCurrencyIncreaseReason(reason).Build());
    };
    services.logPointsToCoins = [](const base::Guid& campaign, int64_t points, int64_t coins) {
        QZLogUtil::Log(kObjectiveScreensRowSection, "Campaign " + campaign.ToString() + ": " + std::to_string(points) + " points became " +
                                     std::to_string(coins) + " coins");
        const Objectives::ObjectivesManager* manager = ObjectivesRow();
        // The analytics hook is connected separately and may still be empty, so it is tested as
        // well as the manager.
        if (manager != nullptr && manager->AnalyticsHooks().pointsToCoins) manager->AnalyticsHooks().pointsToCoins(campaign, points, coins);
    };
    return Objectives::UIObjectiveToCoinsPopup(std::move(services));
}

}  // namespace

// The popup's data takes effect when its instance transitions in, not when it is requested: the
// first opening loads the popup over a few frames, and a close request in between finds nothing
// to close, so a completion that counted the popup as shown at its request waited for a closing
// that never came (and logged a conversion the player had not seen).
void GameObjectivesToCoins::Open(Objectives::UIObjectiveToCoinsPopupData data) {
    static RouterSubscription subscription(EventRouter::Global(),
                                           EventRouter::Handler2([](EventValue, const EventParameter& payload) {
                                               // The payload holds a pointer to a screen, so there
                                               // are two tests: one for the payload's type and one
                                               // for the pointer itself. Other screens' transitions
                                               // also arrive here and are passed over by name.
                                               const auto* screen = std::any_cast<QuarnScreenBase*>(&payload);
                                               if (screen == nullptr || *screen == nullptr ||
                                                   (*screen)->PopupName() != PopupNames::ObjectivesToCoinsPopup) {
                                                   return;
                                               }
                                               ObjectivesToCoinsPopup().OnShowing();
                                           }),
                                           std::vector<EventValue>{QuarnUIEventCode::OnWillTransitionIn});
    // Stored before the popup is opened, since the transition in may come during the call and
    // OnShowing takes the data from here.
    m_pending = std::move(data);
    QuarnScreenManager::OpenPopup(PopupNames::ObjectivesToCoinsPopup);
    // An instance already open does not transition in again: it shows this data now.
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* popup = screens != nullptr ? screens->GetPopup(PopupNames::ObjectivesToCoinsPopup) : nullptr;
    // If the transition has already taken the data, m_pending is empty and it is not shown a
    // second time.
    if (m_pending && popup != nullptr && popup->IsOpen()) OnShowing();
}

void GameObjectivesToCoins::Forget() {
    // Nothing is settled here. An action still waiting for the popup's closing finds m_shown empty
    // and does nothing.
    m_pending.reset();
    m_shown.reset();
    m_texts = {};
}

// Moves the data from waiting to shown. The popup may also come up with nothing pending, and then
// what it last showed stays as it is.
void GameObjectivesToCoins::OnShowing() {
    if (!m_pending) return;
    Objectives::UIObjectiveToCoinsPopupData data = std::move(*m_pending);
    // Moving out of an optional leaves it holding an emptied value, so it must be reset for the
    // test above to fail next time.
    m_pending.reset();
    // The texts are made while data is still whole; the next line moves it away to be kept for the
    // closing.
    m_texts = ToCoinsLogic().OnAboutToShow(data);
    m_shown = std::move(data);
    WhenPopupCloses(PopupNames::ObjectivesToCoinsPopup, [this] {
        if (!m_shown) return;
        const Objectives::UIObjectiveToCoinsPopupData shown = std::move(*m_shown);
        // Emptied before OnClose runs, so a conversion that OnClose leads to is not wiped out
        // afterwards. A second action waiting for the same closing then finds nothing, and the
        // data is settled once.
        m_shown.reset();
        ToCoinsLogic().OnClose(shown);
    });
}

// --- the objectives screen ---------------------------------------------------------------------

void UIGameObjectivesScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    const auto data = PayloadRecord<pitlune::UIObjectivesScreenData>(payload);
    // The cast goes by number, so the payload's section values must match those of
    // Objectives::Section. A refresh without this payload sets the section back to None.
    m_section = data ? static_cast<Objectives::Section>(data->m_section) : Objectives::Section::None;
}

void UIGameObjectivesScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Dropped first, so that the early return below leaves no logic from an earlier showing. The
    // other methods take a null m_screen as nothing to show.
    m_screen.reset();
    Objectives::ObjectivesManager* manager = ObjectivesRow();
    if (manager == nullptr) {
        QZLogUtil::LogError(kObjectiveScreensRowSection, "The objectives screen opened without the objectives manager.");
        return;
    }
    Objectives::ObjectivesScreenServices services;
    services.element = ElementServices();
    // The header's carousel and store button: the store's objectives entries as last fetched.
    services.storeEntries = [] { return Objectives::StoreEntries(ObjectivesStore().Items()); };
    // Gives back a function that ends the subscription. std::function needs a target it can copy,
    // hence the shared pointer: all copies share one subscription, which ends when the function is
    // called or when its last copy goes.
    services.subscribe = [](QZEventCode code, std::function<void()> handler) -> std::function<void()> {
        auto subscription = std::make_shared<RouterSubscription>(
            EventRouter::Global(), EventRouter::Handler0([handler = std::move(handler)] { handler(); }),
            std::vector<EventValue>{code});
        return [subscription]() mutable { subscription.reset(); };
    };
    m_screen = std::make_unique<Objectives::UIObjectivesScreen>(std::move(services));
    Objectives::UIObjectivesScreenData data;
    // The campaign is read once for this showing, while points and end date are passed as getters
    // and read anew whenever they are needed.
    data.Campaign = manager->CurrentCampaign();
    // Neither getter captures anything; each looks the manager up when called, so neither holds a
    // pointer to this screen.
    data.CurrentObjectivePointsGetter = [] {
        const Objectives::ObjectivesManager* objectives = ObjectivesRow();
        return objectives != nullptr ? objectives->GetCurrentObjectivePoints() : int64_t{0};
    };
    data.CampaignEndDateGetter = [] {
        Objectives::ObjectivesManager* objectives = ObjectivesRow();
        // Without a manager the campaign reads as ending now.
        return objectives != nullptr ? objectives->GetCurrentCampaignEndDateTime() : base::DateTime::Now();
    };
    data.SectionToGo = m_section;
    // RefreshContent must have run before this point for the section to be the one asked for.
    m_screen->OnAboutToShow(std::move(data));
    ShowStoreButton();
}

// Runs at the end of the transition in and again in each Update. The button is made the first time
// the header wants it and afterwards only shown or hidden.
void UIGameObjectivesScreen::ShowStoreButton() {
    const bool visible = m_screen && m_screen->Header().StoreButtonVisible();
    if (m_storeButton.Get() == nullptr) {
        if (!visible) return;
        kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
        kiln::Button& button = template_boxes::ButtonPanel(canvas != nullptr ? *canvas : GetGameObject(), "StoreButton",
                                                           {0.70f, 0.85f, 0.26f, 0.06f}, kiln::Color{0.55f, 0.35f, 0.10f, 1.0f});
        template_boxes::Caption(button, "OBJECTIVES_STORE_BUTTON");
        button.onClick.AddListener([this] { OpenObjectiveStore(); });
        // Remembered so that later frames reuse this button and do not make another.
        m_storeButton = &button.GetGameObject();
    }
    // Set only on a change, as this runs every frame.
    if (m_storeButton->IsActiveSelf() != visible) m_storeButton->SetActive(visible);
}

void UIGameObjectivesScreen::OpenObjectiveStore() {
    // The tap is counted first, so it is logged even when there is no main screens row to take the
    // player to the store.
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->LogObjectivesStoreButton();
    auto* row = dynamic_cast<MainScreensRow*>(Game::MainScreensStateManager());
    if (row == nullptr) return;
    // The store's objectives section themed and counted as this header is.
    Objectives::ObjectivesEventStoreData data;
    // Without the screen's logic the store still opens, with no theme and no getters of its own.
    if (m_screen) {
        const Objectives::UIObjectivesHeader& header = m_screen->Header();
        if (header.Theme() != nullptr) data.SponsorTheme = header.Theme()->Name;
        data.CurrentObjectivePointsGetter = header.PointsGetter();
        data.CampaignEndDateGetter = header.EndDateGetter();
    }
    row->Get().GoToStoreScreen(GameWebStoreData(), StoreSection::Objectives, -1, StoreScrollMode::JumpToPosition, std::any(std::move(data)));
}

void UIGameObjectivesScreen::OnWillTransitionOut() {
    if (m_screen) m_screen->OnHidden();
    m_screen.reset();
    // Must follow the reset: with no logic there are no rows, so DrawObjectives removes the ones
    // still drawn and makes none.
    DrawObjectives();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameObjectivesScreen::OnDestroy() {
    m_screen.reset();
    QuarnScreenBase::OnDestroy();
}

void UIGameObjectivesScreen::Update() {
    // The logic moves on first, so the rows and the store button below show this frame's state and
    // not the last one's.
    if (m_screen) m_screen->Update(GetGameObject().GetEngine().GetTime().GetDeltaTime());
    DrawObjectives();
    ShowStoreButton();
}

namespace {

constexpr kiln::Color kObjectiveRowOpen{0.14f, 0.30f, 0.46f, 1.0f};
constexpr kiln::Color kObjectiveRowComplete{0.15f, 0.55f, 0.25f, 1.0f};
constexpr kiln::Color kObjectiveRowClaimed{0.22f, 0.22f, 0.26f, 1.0f};
// The rows' area between the top bar and the bottom bar, and the most rows it is divided for.
constexpr float kObjectiveRowsBottom = 0.12f, kObjectiveRowsTop = 0.84f;
constexpr std::size_t kObjectiveRowsAtLeast = 6;

struct ObjectiveRow {
    std::string name;
    // Borrowed from the screen's logic and good only while its elements stay, which is why rows
    // are worked out anew for each draw and each tap and not kept.
    Objectives::UIObjectivesElement* element = nullptr;
    std::string title, progress;
    enum class State { InProgress, Complete, Claimed } state = State::InProgress;
};

// Collects what is to be drawn, in the order daily, weekly, special. Inactive groups are left out,
// and so are elements that are hidden or have no objective or no progress.
std::vector<ObjectiveRow> ObjectiveRowsOf(Objectives::UIObjectivesScreen& screen) {
    using Objectives::RefreshType;
    std::vector<ObjectiveRow> rows;
    for (const auto& [type, label] : {std::pair{RefreshType::Daily, "Daily"}, std::pair{RefreshType::Weekly, "Weekly"},
                                      std::pair{RefreshType::Special, "Special"}}) {
        const auto& root = screen.Root(type);
        if (!root.active) continue;
        int32_t index = 0;
        for (const auto& element : root.elements) {
            const Objectives::ObjectivePtr& objective = element ? element->CurrentObjective() : nullptr;
            if (!objective || !element->View().visible || !objective->Progress) continue;
            ObjectiveRow row;
            // The number counts only the rows taken, so names have no gaps: if the second of three
            // daily elements is hidden, the third becomes "DailyObjective1".
            row.name = std::string(label) + "Objective" + std::to_string(index++);
            row.element = element.get();
            row.title = ObjectiveText(objective->TitleLocKey);
            const Objectives::Progress& progress = *objective->Progress;
            // Progress beyond the goal is cut for display: 12 of 10 shows as "10/10".
            row.progress = std::to_string(std::min(progress.Current, objective->RequiredProgress)) + "/" +
                           std::to_string(objective->RequiredProgress);
            // An objective that needs an advert stays in progress until it is unlocked, even at
            // 10/10, so it does not look ready to claim. Claimed is tested first and overrides
            // both.
            const bool unlockDue = objective->AdRequiredToClaim && !progress.Unlocked;
            row.state = progress.Claimed                                                     ? ObjectiveRow::State::Claimed
                        : !unlockDue && progress.Current >= objective->RequiredProgress ? ObjectiveRow::State::Complete
                                                                                         : ObjectiveRow::State::InProgress;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Joins all that a row shows into one text, so that a single comparison tells whether to redraw. A
// first daily row at 3 of 10 gives "DailyObjective0|<title>|3/10|0;".
std::string ObjectiveRowsSignature(const std::vector<ObjectiveRow>& rows) {
    std::string signature;
    for (const ObjectiveRow& row : rows)
        signature += row.name + "|" + row.title + "|" + row.progress + "|" + std::to_string(static_cast<int>(row.state)) + ";";
    return signature;
}

const char* ObjectiveStateKey(ObjectiveRow::State state) {
    switch (state) {
        case ObjectiveRow::State::Complete: return "OBJECTIVES_ROW_CLAIM";
        case ObjectiveRow::State::Claimed: return "OBJECTIVES_ROW_CLAIMED";
        // Leaves the switch for the return below it, so the function gives a key on every path.
        case ObjectiveRow::State::InProgress: break;
    }
    return "OBJECTIVES_ROW_IN_PROGRESS";
}

}  // namespace

// The rows are made again only when what they show changed (a claim's reply, a refresh of the
// campaign's objectives, a new showing).
void UIGameObjectivesScreen::DrawObjectives() {
    std::vector<ObjectiveRow> rows = m_screen ? ObjectiveRowsOf(*m_screen) : std::vector<ObjectiveRow>{};
    const std::string signature = ObjectiveRowsSignature(rows);
    // The same text is not enough by itself: if the box has gone while there are rows to show, it
    // must be made again. With no rows and no change there is nothing to do.
    if (signature == m_drawn && (m_rows.Get() != nullptr || rows.empty())) return;
    m_drawn = signature;
    if (kiln::GameObject* old = m_rows.Get()) old->GetEngine().Destroy(old);
    // Forgotten at once, so that the early return below does not leave a handle to a box on its
    // way out.
    m_rows = nullptr;
    if (rows.empty()) return;
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    kiln::GameObject& area = template_boxes::Box(canvas != nullptr ? *canvas : GetGameObject(), "Objectives",
                                                 {0.04f, kObjectiveRowsBottom, 0.92f, kObjectiveRowsTop - kObjectiveRowsBottom});
    m_rows = &area;
    // The area is divided into six slots at the least, so a few rows do not grow to fill it: 3
    // rows each take 1/6 of the height, while 8 rows take 1/8 each.
    const float height = 1.0f / static_cast<float>(std::max(rows.size(), kObjectiveRowsAtLeast));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ObjectiveRow& row = rows[i];
        // Rows go from the top down with 0.005 free at either edge. With six slots the first row
        // runs from about 0.838 to 0.995, leaving 0.01 between neighbours.
        const kiln::Rect anchors{0.0f, 1.0f - height * static_cast<float>(i + 1) + 0.005f, 1.0f, height - 0.01f};
        kiln::GameObject* object = nullptr;
        // A claimed row is a plain panel and takes no tap. An in-progress row is still a button,
        // so a row that waits for its advert passes the tap on to its element.
        if (row.state == ObjectiveRow::State::Claimed) {
            object = &template_boxes::Panel(area, row.name, anchors, kObjectiveRowClaimed);
        } else {
            kiln::Button& button = template_boxes::ButtonPanel(
                area, row.name, anchors, row.state == ObjectiveRow::State::Complete ? kObjectiveRowComplete : kObjectiveRowOpen);
            // The element may go before the rows are drawn again: the tap finds it by its objective.
            const base::Guid id = row.element->CurrentObjective()->ObjectiveId;
            // The rows are worked out again at the tap, and an objective that is no longer among
            // them matches nothing. The first check covers a tap after the logic has ended.
            button.onClick.AddListener([this, id] {
                if (!m_screen) return;
                for (const ObjectiveRow& now : ObjectiveRowsOf(*m_screen))
                    if (now.element->CurrentObjective()->ObjectiveId == id) now.element->OnClickElement();
            });
            object = &button.GetGameObject();
        }
        // Title and progress are finished text and go into literal labels; the state is a key, so
        // it goes into the other kind of label.
        template_boxes::LiteralWhiteLabel(*object, "Title", {0.03f, 0.1f, 0.55f, 0.8f}).SetText(row.title);
        template_boxes::LiteralWhiteLabel(*object, "Progress", {0.58f, 0.1f, 0.17f, 0.8f}).SetText(row.progress);
        template_boxes::WhiteLabel(*object, "State", {0.76f, 0.1f, 0.22f, 0.8f}).SetText(ObjectiveStateKey(row.state));
    }
}

// --- registration ---------------------------------------------------------------------------

void RegisterObjectiveScreenRows(GameRowFactories& factories, PlatformSocialServices* social) {
    // Set first, because the advert layer below reads it whenever it needs the facade. Null is
    // allowed: there is then no facade, and a show ends in the error event.
    Social() = social;
    // Replacing the advert layer destroys the one before it, whose destructor removes its handlers
    // from the facade it was attached to.
    Video() = std::make_unique<FacadeRewardedVideo>([] {
        PlatformSocialServices* current = Social();
        return current != nullptr ? current->AdsFacade() : nullptr;
    });
    // The manager is made when this factory runs, with the context it is given then, and not
    // during registration.
    factories.Register<44>([](GameBuildContext& context) { return MakeObjectivesRow(context); });
    UseObjectiveScreenTemplates();
    UseObjectivesNarrativePopup();
    UseObjectivesMiniNotifications();
    ConnectObjectivesStore();
}

}  // namespace pitlune
