/*
 * Implements the three overlay bars of the main screens, top, player and bottom, and builds their
 * object trees in code. Each bar makes its services and binds its buttons in Awake, subscribes to
 * events in OnWillTransitionIn, and redraws from the services when those events arrive. The
 * currency balances sit in a state object outside the top bar, so a newly made bar goes on from
 * them. The bottom bar also polls the current screen and swipes once a frame.
 * FollowMainScreensWithBars opens and closes the bars as screens open. A service left empty is
 * skipped or replaced by a default.
 */
#include "features/home/bars/MainScreenBars.h"

#include "app/QZEventCode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/club_chat/chat/ChatEventCode.h"
#include "features/clubs/IClubServices.h"
#include "features/crates/CrateManager.h"
#include "app/game/UiSessionState.h"
#include "features/home/bars/CurrencyCounters.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "features/store/StoreEventCodes.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UICameraController.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/NotificationBadge.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UIFeedback.h"
#include "ui/widgets/WidgetServices.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace pitlune {

namespace {

// The taps reach the handlers the designers bind in a layout; the bars' own layouts bind them
// when the bar wakes, once per instance.
void BindMainScreenBarButton(kiln::Button* button, std::function<void()> handler) {
    // A missing button is accepted, so a layout may leave one out and callers need no check of
    // their own.
    if (button == nullptr) return;
    auto* designed = dynamic_cast<QuarnButton*>(button);
    // Only a QuarnButton of the Custom type takes this path; a plain button, or one with another
    // action type, gets the handler on its onClick below.
    if (designed != nullptr && designed->ActionType() == ButtonActionType::Custom) {
        // The custom action starts from the button's onClick event, so handlers already bound
        // there go along with the new one instead of being replaced by it.
        kiln::UIEvent<> events = designed->onClick;
        events.AddListener(std::move(handler));
        designed->SetCustomAction(events);
        return;
    }
    button->onClick.AddListener(std::move(handler));
}

// An animator built in code with only the named parameters, so the bars' triggers and bools
// are read back by name.
QuarnAnimatedUI& MainScreenBarAnimator(kiln::GameObject& object, const char* name,
                                       std::initializer_list<std::pair<const char*, kiln::AnimatorControllerParameterType>> parameters) {
    // The controller gets one "Idle" state and no transitions here, so triggers and bools set on
    // it are held as values and lead to no other state. A name the bars set must be in the given
    // parameter list.
    auto controller = std::make_shared<kiln::AnimatorController>(name);
    for (const auto& [parameter, type] : parameters) controller->AddParameter(parameter, type);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    object.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    return object.AddComponent<QuarnAnimatedUI>();
}

// The overlay's root: stretched, with its canvas group, animator and animated UI, and one canvas
// drawn over the screens.
kiln::GameObject& MainScreenBarRoot(kiln::GameObject& root, int sorting = k_mainScreenBarsSorting) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvasObject = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvasObject).Stretch();
    auto& canvas = canvasObject.AddComponent<kiln::Canvas>();
    canvas.SetSortingOrder(sorting);
    // The builders put their visible parts under this canvas child, while the bar component itself
    // goes on the root.
    return canvasObject;
}

// Adds the bar as an overlay without a screen animation. The factory is only stored here: Awake
// reads m_makeServices, so a bar that woke before the assignment would run with empty services.
template <class Bar>
Bar& MainScreenBarComponent(kiln::GameObject& root, MakeMainScreenBarServices makeServices) {
    auto& bar = root.AddComponent<Bar>();
    bar.SetAnimationType(ScreenAnimationNames::None);
    bar.SetIsOverlay(true);
    bar.m_makeServices = std::move(makeServices);
    return bar;
}

// An empty query counts as false, so a service that was not supplied reads as a plain no.
bool AskMainScreenBar(const std::function<bool()>& query) { return query && query(); }

}  // namespace

// ---- Top bar ----

UITopBar::UITopBar(const UITopBar& other)
    : QuarnScreenBase(other),
      m_makeServices(other.m_makeServices),
      m_softAnimator(other.m_softAnimator),
      m_premiumAnimator(other.m_premiumAnimator),
      m_softAnimatedNumber(other.m_softAnimatedNumber),
      m_premiumAnimatedNumber(other.m_premiumAnimatedNumber),
      m_supportNotificationIcon(other.m_supportNotificationIcon),
      m_inboxNotificationIcon(other.m_inboxNotificationIcon),
      m_softCurrencyButton(other.m_softCurrencyButton),
      m_premiumCurrencyButton(other.m_premiumCurrencyButton),
      m_inboxButton(other.m_inboxButton) {}

// After a copy the fields hold the source bar's pointers, and each goes through remap to be
// redirected. A new widget pointer needs a line both in the copy constructor and here. The
// services and the animator adapters are not copied, as Awake makes them for each instance.
void UITopBar::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_softAnimator);
    remap(m_premiumAnimator);
    remap(m_softAnimatedNumber);
    remap(m_premiumAnimatedNumber);
    remap(m_supportNotificationIcon);
    remap(m_inboxNotificationIcon);
    remap(m_softCurrencyButton);
    remap(m_premiumCurrencyButton);
    remap(m_inboxButton);
}

// The state is asked for on each use and not kept in the bar. It can be null, so callers test it
// first.
TopBarState* UITopBar::State() const { return m_services.topBarState ? m_services.topBarState() : nullptr; }

void UITopBar::Awake() {
    // This comes first because the boot balances and the button handlers below work through
    // m_services.
    m_services = m_makeServices ? m_makeServices() : MainScreenBarServices{};
    // Both currency animations keep their state while disabled (a closed bar, a sleeping
    // animation), so a count's "Collect" or "Sale" is still set when they run again.
    for (QuarnAnimatedUI* animation : {m_softAnimator, m_premiumAnimator}) {
        if (animation != nullptr) animation->SetKeepAnimatorControllerStateOnDisable(true);
    }
    // The sale task talks to IBarAnimator, so each currency animation gets an adapter. Update
    // needs both of them: with one animation missing, "Sale" plays on neither.
    if (m_softAnimator != nullptr) m_softBarAnimator = std::make_unique<AnimatedUIBarAnimator>(*m_softAnimator);
    if (m_premiumAnimator != nullptr) m_premiumBarAnimator = std::make_unique<AnimatedUIBarAnimator>(*m_premiumAnimator);
    // Until the first refresh after the boot, the balances are the session's as they stand.
    if (TopBarState* state = State(); state != nullptr && state->m_fromBoot && m_services.currencies) {
        const auto [soft, premium] = m_services.currencies();
        // Setting previous and current together leaves nothing to count. m_fromBoot stays set,
        // because clearing it belongs to RefreshTopBarCurrency.
        state->PreviousSoftCurrency = state->CurrentSoftCurrency = soft;
        state->PreviousPremiumCurrency = state->CurrentPremiumCurrency = premium;
    }
    BindMainScreenBarButton(m_softCurrencyButton, [this] { ClickGetMoreSoftCurrency(); });
    BindMainScreenBarButton(m_premiumCurrencyButton, [this] { ClickGetMorePremiumCurrency(); });
    BindMainScreenBarButton(m_inboxButton, [this] { ClickOpenInbox(); });
    QuarnScreenBase::Awake();
}

void UITopBar::ClickGetMoreSoftCurrency() {
    if (m_services.getMoreCurrency) m_services.getMoreCurrency(StoreSection::SoftCurrency);
}

void UITopBar::ClickGetMorePremiumCurrency() {
    if (m_services.getMoreCurrency) m_services.getMoreCurrency(StoreSection::PremiumCurrency);
}

void UITopBar::ClickOpenInbox() {
    if (m_services.openInbox) m_services.openInbox();
}

// Only passes the moment on as a global event; the bar's own state does not change.
void UITopBar::OnSoftCurrencyParticleEffectFinished() { EventRouter::Global().RouteEvent(kSoftCurrencyParticleEffectFinished); }

void UITopBar::OnHardCurrencyParticleEffectFinished() { EventRouter::Global().RouteEvent(kHardCurrencyParticleEffectFinished); }

void UITopBar::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // A currency change while the bar is shown leads to RefreshCurrency, the same path the end of
    // the entrance takes, so both count from the same stored balances.
    SubscribeToEvent(EventRouter::Handler0(this, &UITopBar::RefreshCurrency), QZEventCode::CurrencyChanged);
    SubscribeToEvent(EventRouter::Handler0(this, &UITopBar::MoveInFrontOfPopups), QuarnUIEventCode::OpenPopup);
    SubscribeToEvent(EventRouter::Handler0(this, &UITopBar::ResetCanvasCamera), QuarnUIEventCode::OnPopupClosed);
    for (EventValue code : {EventValue(QuarnUIEventCode::GoToScreen), EventValue(QuarnUIEventCode::Back),
                            EventValue(QZEventCode::SupportCampaignCountChanged), EventValue(QZEventCode::RefreshCampaignInbox),
                            EventValue(QZEventCode::ViewedInboxMessages)}) {
        SubscribeToEvent(EventRouter::Handler0(this, &UITopBar::UpdateInboxNotification), code);
    }
    // Codes supplied by the services join the fixed list above and lead to the same redraw of the
    // inbox icon.
    for (const EventValue& code : m_services.inboxEvents) {
        SubscribeToEvent(EventRouter::Handler0(this, &UITopBar::UpdateInboxNotification), code);
    }
    // This is a second subscription to OpenPopup beside the one for MoveInFrontOfPopups, because
    // recognising the crate popup needs the event's payload.
    SubscribeToEvent(EventRouter::Handler2([this](EventValue, const EventParameter& payload) { CheckCratePopupOpen(payload); }),
                     QuarnUIEventCode::OpenPopup);
    // Both counters without a count: the balances last shown, so that a change since then counts
    // at the end of the entrance. Until the first refresh after the boot they are the session's
    // as they stand now (a bar made before the session's balances arrived would show zeros).
    if (TopBarState* state = State()) {
        if (state->m_fromBoot && m_services.currencies) {
            const auto [soft, premium] = m_services.currencies();
            state->PreviousSoftCurrency = state->CurrentSoftCurrency = soft;
            state->PreviousPremiumCurrency = state->CurrentPremiumCurrency = premium;
        }
        // With previous balances 100 and 5 and current ones 150 and 5, this shows 100 and 5. If
        // one currency differs, the previous value is shown for both.
        const TopBarEntranceValues shown = TopBarEntrance(*state);
        ShowCounters(shown.Soft, shown.Premium);
    }
    UpdateInboxNotification();
    // The sale task is started on the unscaled clock because Update passes the same one; its due
    // times are plain numbers compared with that clock.
    m_saleTask.Start(GetEngine().GetTime().GetUnscaledTimeAsDouble());
}

void UITopBar::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    // Runs after the base class's step because RefreshCurrency passes IsOpen() on, and a rise sets
    // "Collect" only when that is true.
    RefreshCurrency();
}

void UITopBar::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    m_saleTask.Stop();
    // The animators keep their state while disabled, so a "Collect" not yet played would otherwise
    // still be set when the bar opens again.
    ResetCollectTriggers();
}

void UITopBar::OnApplicationPause(bool paused) {
    if (paused) return;
    const TopBarState* state = State();
    // Before the first refresh after the boot, resuming must not refresh here: that would clear
    // m_fromBoot and take the balances before the bar's own first refresh does.
    if (state != nullptr && !state->m_fromBoot) RefreshCurrency();
    // This goes out on every resume, even when the currencies were not refreshed. The bar
    // subscribes to the same code, so while subscribed it also redraws its inbox icon.
    EventRouter::Global().RouteEvent(QZEventCode::SupportCampaignCountChanged);
}

void UITopBar::Update() {
    if (!IsOpen() || !m_softBarAnimator || !m_premiumBarAnimator) return;
    m_saleTask.Update(GetEngine().GetTime().GetUnscaledTimeAsDouble(), m_services.discounts, *m_softBarAnimator,
                      *m_premiumBarAnimator);
}

void UITopBar::RefreshCurrency() {
    TopBarState* state = State();
    if (state == nullptr || !m_services.currencies) return;
    const auto [soft, premium] = m_services.currencies();
    const bool fake = AskMainScreenBar(m_services.fakeNoCurrencies);
    // Called even when fake is true, so the stored balances still advance; the return after it
    // then leaves the texts and triggers as they are.
    const TopBarRefresh refresh = RefreshTopBarCurrency(*state, soft, premium, IsOpen(), fake);
    if (fake) return;
    // The code-built counter shows the balance it counts to, and the balance as it is when
    // nothing counts (the first refresh after the boot takes the balances without a count).
    const auto play = [](const std::optional<CounterMove>& move, int64_t balance, QuarnText* number, QuarnAnimatedUI* animator) {
        // The move decides only the trigger, not the text. A rise from 100 to 150 with the bar
        // open writes 150 and sets "Collect"; a fall from 150 to 100 writes 100 and sets nothing.
        if (number != nullptr) number->SetText(std::to_string(balance));
        if (move && move->Collect && animator != nullptr) animator->SetTrigger(k_collectTrigger);
    };
    play(refresh.Soft, soft, m_softAnimatedNumber, m_softAnimator);
    play(refresh.Premium, premium, m_premiumAnimatedNumber, m_premiumAnimator);
}

// Writes the texts alone, with no trigger and no change to the stored balances, so a difference
// shown here is still there for RefreshCurrency to count.
void UITopBar::ShowCounters(int64_t soft, int64_t premium) {
    if (m_softAnimatedNumber != nullptr) m_softAnimatedNumber->SetText(std::to_string(soft));
    if (m_premiumAnimatedNumber != nullptr) m_premiumAnimatedNumber->SetText(std::to_string(premium));
}

void UITopBar::ResetCollectTriggers() {
    if (m_softAnimator != nullptr) m_softAnimator->ResetTrigger(k_collectTrigger);
    if (m_premiumAnimator != nullptr) m_premiumAnimator->ResetTrigger(k_collectTrigger);
}

void UITopBar::MoveInFrontOfPopups() {
    // An opening popup moves the bar only while the mini store is open; for other popups the
    // canvas keeps the camera it has.
    if (AskMainScreenBar(m_services.miniStoreOpen)) DrawWithCamera(true);
}

void UITopBar::ResetCanvasCamera() {
    // A closed popup is not enough by itself: the service must also agree before the canvas goes
    // back to the main camera.
    if (AskMainScreenBar(m_services.backToMainCamera)) DrawWithCamera(false);
}

// The bar's first canvas through the popup camera (in front of the popups drawn by it) or the
// main UI camera. Without that camera (a program with no UI cameras) the canvas stays as it is.
void UITopBar::DrawWithCamera(bool popupCamera) {
    // Recorded before the checks below, so it holds the place asked for, even when a missing
    // canvas or camera leaves the drawing unchanged.
    m_inFrontOfPopups = popupCamera;
    if (RootCanvases().empty()) return;
    kiln::Canvas* canvas = RootCanvases().front().Get();
    kiln::Camera* camera = popupCamera ? UICameraControllerPopups::Camera() : UICameraController::Camera();
    if (canvas == nullptr || camera == nullptr) return;
    canvas->SetRenderMode(kiln::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
}

void UITopBar::UpdateInboxNotification() {
    if (m_inboxNotificationIcon != nullptr) m_inboxNotificationIcon->SetActive(AskMainScreenBar(m_services.inboxHasNews));
    // The support icon is switched off at each update, so news shows on the inbox icon alone.
    if (m_supportNotificationIcon != nullptr) m_supportNotificationIcon->SetActive(false);
}

// Only an array whose first element is PopupNames::OpenCratePopup clears the pending "Collect"
// triggers; any other payload is ignored.
void UITopBar::CheckCratePopupOpen(const EventParameter& payload) {
    const auto* list = std::any_cast<EventParameterArray>(&payload);
    if (list == nullptr || list->empty()) return;
    const auto* popup = std::any_cast<PopupNames>(&list->front());
    if (popup != nullptr && *popup == PopupNames::OpenCratePopup) ResetCollectTriggers();
}

// ---- Player bar ----

UIPlayerBar::UIPlayerBar(const UIPlayerBar& other)
    : QuarnScreenBase(other),
      m_makeServices(other.m_makeServices),
      m_widgets(other.m_widgets),
      m_barAnimator(other.m_barAnimator),
      m_playerProfileButton(other.m_playerProfileButton),
      m_faqButton(other.m_faqButton) {}

void UIPlayerBar::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_widgets.buttonAnimator);
    remap(m_widgets.leaderboardButton);
    remap(m_widgets.teamScore);
    remap(m_barAnimator);
    remap(m_playerProfileButton);
    remap(m_faqButton);
}

void UIPlayerBar::Awake() {
    m_services = m_makeServices ? m_makeServices() : MainScreenBarServices{};
    if (m_barAnimator != nullptr) {
        // PlayerBarMinify keeps a reference to this adapter, and the adapter one to the bar's
        // animation, so they are made in this order and the adapter must live as long as m_minify.
        // Without an animation m_minify stays null and its users skip it.
        m_minifyAnimator = std::make_unique<AnimatedUIBarAnimator>(*m_barAnimator);
        m_minify = std::make_unique<PlayerBarMinify>(*m_minifyAnimator);
    }
    BindMainScreenBarButton(m_playerProfileButton, [this] { ClickPlayerProfileButton(); });
    BindMainScreenBarButton(m_faqButton, [this] { ShowFAQ(); });
    if (m_widgets.leaderboardButton != nullptr) {
        // The widget is not bound directly: its Button component is looked up, and the binder
        // accepts a null result.
        BindMainScreenBarButton(m_widgets.leaderboardButton->GetComponent<kiln::Button>(), [this] { ClickLeaderboardButton(); });
    }
    QuarnScreenBase::Awake();
}

void UIPlayerBar::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // A GoToScreen request sent before the subscription below is not heard, so the minified state
    // is first taken from the screen now shown. Without that service the home screen is assumed.
    if (m_minify) m_minify->OnEntrance(m_services.currentScreen ? m_services.currentScreen() : ScreenNames::HomeScreen);
    SubscribeToEvent(EventRouter::Handler0(this, &UIPlayerBar::RefreshPlayerData), QZEventCode::ProfileDataChanged);
    SubscribeToEvent(EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
                         if (m_minify) m_minify->ToggleMinified(payload);
                     }),
                     QuarnUIEventCode::GoToScreen);
    RefreshPlayerData();
}

void UIPlayerBar::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    RefreshPlayerData();
}

void UIPlayerBar::RefreshPlayerData() {
    // Draws the whole bar from a newly fetched state instead of patching single widgets, so every
    // caller can use it whatever has changed. Without the service a default state is drawn.
    DrawHomePlayerBar(m_widgets, m_services.playerBar ? m_services.playerBar() : PlayerBarState{});
}

void UIPlayerBar::ClickPlayerProfileButton() {
    // A second tap while the profile is open closes it, as the popup's close does.
    if (const QuarnScreenManager* screens = WidgetServices::ScreenManager();
        screens != nullptr && screens->IsPopupOpen(PopupNames::PlayerProfilePopup)) {
        QuarnScreenManager::ClosePopup(PopupNames::PlayerProfilePopup);
        return;
    }
    // The profile is opened through a process-wide hook and not through this bar's services; while
    // the hook is unset, the tap does nothing.
    if (const auto& open = HomePopupButtonHooks::Hooks().openOwnProfile) open();
}

void UIPlayerBar::ClickLeaderboardButton() { QuarnScreenManager::GoToScreen(ScreenNames::LeaderboardScreen); }

void UIPlayerBar::ShowFAQ() {
    if (m_services.showFAQ) m_services.showFAQ();
}

// ---- Bottom bar ----

UIBottomBar::UIBottomBar(const UIBottomBar& other)
    : QuarnScreenBase(other),
      m_makeServices(other.m_makeServices),
      m_barItems(other.m_barItems),
      m_tabButtons(other.m_tabButtons),
      m_initialScreenName(other.m_initialScreenName),
      m_highlightAnimator(other.m_highlightAnimator),
      m_freeCrateAnimator(other.m_freeCrateAnimator),
      m_cardsNotificationBadge(other.m_cardsNotificationBadge),
      m_objectivesNotificationBadge(other.m_objectivesNotificationBadge),
      m_clubsNotificationBadge(other.m_clubsNotificationBadge),
      m_storeNewCardsMessage(other.m_storeNewCardsMessage),
      m_storeMaxTradeNotification(other.m_storeMaxTradeNotification),
      m_freeCrateNotification(other.m_freeCrateNotification),
      m_clubBadgeWidget(other.m_clubBadgeWidget),
      m_clubsPadlock(other.m_clubsPadlock),
      m_clubsIcon(other.m_clubsIcon),
      m_clubsTooltipAnimator(other.m_clubsTooltipAnimator),
      m_clubsPadlockAnimator(other.m_clubsPadlockAnimator) {}

void UIBottomBar::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    // The buttons are remapped in place, by reference, which keeps their order. That order
    // matters, because a button belongs to the item at the same position in m_barItems.
    for (kiln::Button*& button : m_tabButtons) remap(button);
    remap(m_highlightAnimator);
    remap(m_freeCrateAnimator);
    remap(m_cardsNotificationBadge);
    remap(m_objectivesNotificationBadge);
    remap(m_clubsNotificationBadge);
    remap(m_storeNewCardsMessage);
    remap(m_storeMaxTradeNotification);
    remap(m_freeCrateNotification);
    remap(m_clubBadgeWidget);
    remap(m_clubsPadlock);
    remap(m_clubsIcon);
    remap(m_clubsTooltipAnimator);
    remap(m_clubsPadlockAnimator);
}

void UIBottomBar::Awake() {
    m_services = m_makeServices ? m_makeServices() : MainScreenBarServices{};
    // The navigator is built from the bar's items, so the template must have filled m_barItems
    // before the bar wakes. A copied bar gets a navigator of its own here.
    m_navigator = std::make_unique<BottomBarNavigator>(m_barItems, m_initialScreenName);
    m_shouldScrollToFreeCrate = true;
    for (int32_t tab = 0; tab < static_cast<int32_t>(m_tabButtons.size()); ++tab) {
        // The index is captured by value, so each handler keeps its own position. ClickTab looks
        // that position up in m_barItems, so the two lists must have the same order.
        BindMainScreenBarButton(m_tabButtons[static_cast<std::size_t>(tab)], [this, tab] { ClickTab(tab); });
    }
    QuarnScreenBase::Awake();
}

void UIBottomBar::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    RefreshClubsButton();
    // Clears the flag and the animator's bool together, so they agree when UpdateStoreCardsBadge
    // next passes the flag to DecideStoreTab.
    ChangeFreeCrateStoreButtonState(false);
    for (EventValue code : {EventValue(QZEventCode::CardsChanged), EventValue(QZEventCode::CardsNotificationsChange),
                            EventValue(kAssetsTradingTimeReached)}) {
        SubscribeToEvent(EventRouter::Handler0(this, &UIBottomBar::UpdateNotificationCount), code);
    }
    // Each of these leads to a full redraw of the Clubs tab from newly fetched inputs, so the
    // handler does not need to know which event came.
    for (EventValue code : {EventValue(ClubEventCode::Club_UserClubJoined), EventValue(ClubEventCode::Club_UserClubCreated),
                            EventValue(ClubEventCode::Club_UserClubEdited), EventValue(ClubEventCode::Club_UserClubLeft),
                            EventValue(QZEventCode::PlayerHighestDivisionChanged)}) {
        SubscribeToEvent(EventRouter::Handler0(this, &UIBottomBar::RefreshClubsButton), code);
    }
    SubscribeToEvent(EventRouter::Handler0(this, &UIBottomBar::UnlockClubsAnimation), QZEventCode::TriggerClubsUnlockAnimation);
    for (EventValue code : {EventValue(Quarn::Clubs::Chat::ChatEventCode::Chat_ChatMessageReceived),
                            EventValue(Quarn::Clubs::Chat::ChatEventCode::Chat_ModeratedChatMessageReceived),
                            EventValue(QZEventCode::ViewedClubChatMessages)}) {
        SubscribeToEvent(EventRouter::Handler0(this, &UIBottomBar::UpdateClubNotificationBadge), code);
    }
    SubscribeToEvent(EventRouter::Handler0(this, &UIBottomBar::UpdateStoreCardsBadge), kFreeCratesStateChanged);
    // This second subscription to the event needs the payload, to compare the two crate states;
    // the badge redraw above works without it.
    SubscribeToEvent(EventRouter::Handler2([this](EventValue, const EventParameter& payload) { RefreshScrollToFreeCrateFlag(payload); }),
                     kFreeCratesStateChanged);
    SubscribeToEvent(EventRouter::Handler0(this, &UIBottomBar::UpdateObjectivesNotification), QZEventCode::ObjectivesNotificationChanged);
    // Leaves the decision to Update, which waits until the store is ready. Until then the store
    // tab's three notifications are hidden by the loop below.
    m_isStoreCardsBadgeDirty = true;
    for (kiln::GameObject* notification : {m_storeNewCardsMessage, m_storeMaxTradeNotification, m_freeCrateNotification}) {
        if (notification != nullptr) notification->SetActive(false);
    }
    if (kiln::Button* objectives = TabButton(BottomBarTab::Objectives)) {
        // The tab's visibility is asked for at the entrance, so a change while the bar is open
        // shows at the next one.
        objectives->GetGameObject().SetActive(AskMainScreenBar(m_services.objectivesActive));
    }
}

void UIBottomBar::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    UpdateNotificationCount();
    UpdateObjectivesNotification();
}

ScreenNames UIBottomBar::CurrentScreen() const {
    // Without the service, the screen falls back to the same initial name the navigator was built
    // with.
    return m_services.currentScreen ? m_services.currentScreen() : m_initialScreenName;
}

// Buttons and items are paired by position, so the shorter list bounds the search. A tab without a
// button gives null, which callers must test.
kiln::Button* UIBottomBar::TabButton(BottomBarTab tab) const {
    for (std::size_t i = 0; i < m_barItems.size() && i < m_tabButtons.size(); ++i) {
        if (m_barItems[i].Tab == tab) return m_tabButtons[i];
    }
    return nullptr;
}

void UIBottomBar::ClickTab(int32_t index) {
    if (!m_navigator || index < 0 || index >= static_cast<int32_t>(m_barItems.size())) return;
    // A swipe comes here without passing the button's own interactable flag, so the navigator is
    // asked again. It also stops a tap on a tab that already covers the current screen.
    if (!m_navigator->IsInteractable(static_cast<std::size_t>(index), CurrentScreen())) return;
    const BottomBarTab tab = m_barItems[static_cast<std::size_t>(index)].Tab;
    // Clubs and Store return because they do their own navigation, with goToTab as their fallback.
    // Cards brings its badges up to date and then goes on to goToTab, as Home and Objectives do.
    switch (tab) {
        case BottomBarTab::Clubs: ClickClubsButton(); return;
        case BottomBarTab::Store: ClickStoreButton(); return;
        case BottomBarTab::Cards: UpdateNotificationCount(); break;
        case BottomBarTab::Home:
        case BottomBarTab::Objectives: break;
    }
    if (m_services.goToTab) m_services.goToTab(tab);
}

void UIBottomBar::ClickStoreButton() {
    // The flag is spent only when a scroll is really asked for. With no free crate now, it stays
    // set for a later tap; after a scroll, further taps open the store without one until
    // RefreshScrollToFreeCrateFlag sets it again.
    const bool scroll = m_shouldScrollToFreeCrate && AskMainScreenBar(m_services.freeCrateAvailableNow);
    if (scroll) m_shouldScrollToFreeCrate = false;
    if (m_services.goToStore) {
        m_services.goToStore(scroll);
    } else if (m_services.goToTab) {
        m_services.goToTab(BottomBarTab::Store);
    }
}

void UIBottomBar::ClickClubsButton() {
    const ClubsTabInputs clubs = m_services.clubsTab ? m_services.clubsTab() : ClubsTabInputs{};
    // Either source opens the clubs. The second flag is set by UnlockClubsAnimation, so the tab
    // works right after the unlock even while the services do not report the first opening yet.
    if (clubs.ClubsOpenedFirstTime || m_clubsUnlockedThisSession) {
        if (m_services.openClubs) {
            m_services.openClubs();
        } else if (m_services.goToTab) {
            m_services.goToTab(BottomBarTab::Clubs);
        }
        return;
    }
    // The clubs are still locked, so the tap plays the tooltip and does not navigate.
    if (m_clubsTooltipAnimator != nullptr) m_clubsTooltipAnimator->SetTrigger(k_showClubsLockedTooltipTriggerName);
}

void UIBottomBar::UnlockClubsAnimation() {
    // With a popup open the unlock is dropped, not postponed: nothing is recorded, and another
    // TriggerClubsUnlockAnimation event is needed to play it.
    if (AskMainScreenBar(m_services.anyPopupOpen)) return;
    if (m_services.showClubsUnlockBlocker) m_services.showClubsUnlockBlocker();
    if (m_services.reportClubsUnlocked) m_services.reportClubsUnlocked();
    m_clubsUnlockedThisSession = true;
    // Only the animation starts here. The tab itself is redrawn when PadlockAnimationFinished is
    // called.
    if (m_clubsPadlockAnimator != nullptr) m_clubsPadlockAnimator->SetTrigger(k_unlockPadlockTriggerName);
}

void UIBottomBar::PadlockAnimationFinished() {
    // Set before the redraw, because RefreshClubsButton copies the flag into the inputs that
    // decide the look of the padlock and the icon.
    m_padlockAnimationFinished = true;
    RefreshClubsButton();
}

void UIBottomBar::UpdateNotificationCount() {
    if (m_cardsNotificationBadge != nullptr) m_cardsNotificationBadge->SetCount(m_services.newCardsCount ? m_services.newCardsCount() : 0);
    // The events that change the card count can also change the store's notifications, so one call
    // brings both tabs up to date.
    UpdateStoreCardsBadge();
}

void UIBottomBar::UpdateObjectivesNotification() {
    if (m_objectivesNotificationBadge != nullptr) {
        m_objectivesNotificationBadge->SetCount(m_services.objectivesBadgeCount ? m_services.objectivesBadgeCount() : 0);
    }
}

void UIBottomBar::UpdateClubNotificationBadge() {
    if (m_clubsNotificationBadge == nullptr) return;
    const bool inClub = m_services.clubsTab && m_services.clubsTab().InClub;
    // The condition covers both the membership and the service, so outside a club the count is 0
    // whatever number of unseen messages would be reported.
    m_clubsNotificationBadge->SetCount(inClub && m_services.unseenClubChatMessages ? m_services.unseenClubChatMessages() : 0);
}

void UIBottomBar::UpdateStoreCardsBadge() {
    StoreTabInputs inputs = m_services.storeTab ? m_services.storeTab() : StoreTabInputs{};
    const ScreenNames current = CurrentScreen();
    // The bar overwrites this input with its own view of the screen, so the decision agrees with
    // the screen recorded below.
    inputs.CurrentScreenIsStore = current == ScreenNames::StoreScreen;
    // Decided before the store is ready, it is decided again once it is (the next frame's look).
    const bool ready = AskMainScreenBar(m_services.storeReady);
    // None matches no real screen, so OnScreenSeen's comparison marks the badge dirty again. When
    // the store was ready, the recorded screen and frame let it skip a second decision straight
    // after this one.
    m_storeBadgeScreen = ready ? current : ScreenNames::None;
    m_storeBadgeFrame = GetEngine().GetTime().GetFrameCount();
    const StoreTabNotifications shown = DecideStoreTab(inputs, m_isFreeCrateBadgeVisible);
    if (m_storeNewCardsMessage != nullptr) m_storeNewCardsMessage->SetActive(shown.NewCards);
    if (m_storeMaxTradeNotification != nullptr) m_storeMaxTradeNotification->SetActive(shown.MaxTrade);
    if (m_freeCrateNotification != nullptr) m_freeCrateNotification->SetActive(shown.FreeCrate);
    // An empty value means the animator keeps its bool as it was; a filled one is written, even
    // when it holds false.
    if (shown.FreeCrateAnimatorVisible && m_freeCrateAnimator != nullptr) {
        m_freeCrateAnimator->SetBool(k_isFreeCrateAvailableParamName, *shown.FreeCrateAnimatorVisible);
    }
}

void UIBottomBar::ChangeFreeCrateStoreButtonState(bool visible) {
    m_isFreeCrateBadgeVisible = visible;
    if (m_freeCrateAnimator != nullptr) m_freeCrateAnimator->SetBool(k_isFreeCrateAvailableParamName, visible);
}

// Redraws the whole Clubs tab in one pass: the unread count first, then the button, padlock, icon
// and badge from a single DecideClubsTab result, so these parts cannot disagree with each other.
void UIBottomBar::RefreshClubsButton() {
    UpdateClubNotificationBadge();
    ClubsTabInputs inputs = m_services.clubsTab ? m_services.clubsTab() : ClubsTabInputs{};
    inputs.PadlockAnimationFinished = m_padlockAnimationFinished;
    const ClubsTabLook look = DecideClubsTab(inputs);
    if (kiln::Button* clubs = TabButton(BottomBarTab::Clubs)) clubs->GetGameObject().SetActive(look.TabVisible);
    if (m_clubsPadlock != nullptr) m_clubsPadlock->SetActive(look.PadlockVisible);
    if (m_clubsIcon != nullptr) m_clubsIcon->SetActive(look.IconVisible);
    if (m_clubBadgeWidget == nullptr) return;
    m_clubBadgeWidget->GetGameObject().SetActive(look.ClubBadgeVisible);
    // The club's badge is fetched only when it will be seen. If the service returns null, the
    // widget is shown with the layers it already has.
    if (!look.ClubBadgeVisible || !m_services.clubBadge) return;
    if (const QZ::Clubs::QZClubBadge* badge = m_services.clubBadge()) m_clubBadgeWidget->Set(*badge);
}

void UIBottomBar::RefreshScrollToFreeCrateFlag(const EventParameter& payload) {
    // The payload must be exactly this array type, read as the old state and then the new one;
    // anything else is ignored.
    const auto* change = std::any_cast<std::array<FreeCrateState, 2>>(&payload);
    if (change == nullptr) return;
    // Only a step from None to a state above 0 arms the scroll again. A change between two other
    // states does not, so a crate already scrolled to is not scrolled to twice.
    if ((*change)[0] == FreeCrateState::None && static_cast<int32_t>((*change)[1]) > 0 && !m_shouldScrollToFreeCrate) {
        m_shouldScrollToFreeCrate = true;
    }
}

// A new current screen: each tab's button takes taps only when it does not list that screen,
// the current tab's highlight plays and the store tab is looked at again.
void UIBottomBar::OnScreenSeen(ScreenNames current) {
    // The navigator tells whether there is anything to do for this screen, which lets Update call
    // this every frame.
    if (!m_navigator->OnScreen(current)) return;
    // If the badge was decided for this screen on frame 100, then frames 100 and 101 leave it
    // alone and frame 102 marks it dirty. A different screen marks it dirty on any frame.
    if (current != m_storeBadgeScreen || GetEngine().GetTime().GetFrameCount() > m_storeBadgeFrame + 1) {
        m_isStoreCardsBadgeDirty = true;
    }
    for (std::size_t i = 0; i < m_tabButtons.size() && i < m_barItems.size(); ++i) {
        if (kiln::Button* button = m_tabButtons[i]) button->SetInteractable(m_navigator->IsInteractable(i, current));
        // An item with an empty trigger name has no highlight to play.
        if (m_barItems[i].Lists(current) && m_highlightAnimator != nullptr && m_barItems[i].TriggerName[0] != '\0') {
            m_highlightAnimator->SetTrigger(m_barItems[i].TriggerName);
        }
    }
}

void UIBottomBar::Update() {
    if (!IsOpen() || !m_navigator) return;
    // Comes before the badge check because it can mark the badge dirty, which is then settled in
    // the same frame. While the store is not ready the flag stays set, and a later frame tries
    // again.
    OnScreenSeen(CurrentScreen());
    if (m_isStoreCardsBadgeDirty && AskMainScreenBar(m_services.storeReady)) {
        UpdateStoreCardsBadge();
        m_isStoreCardsBadgeDirty = false;
    }
    // Without a swipe context swiping is off; taps still work, since they come through the
    // buttons.
    if (!m_services.swipeContext) return;
    const BottomBarTouch touch = m_services.touch ? m_services.touch() : EngineTouch();
    // The navigator is given the touch of each open frame, including frames without a finger, and
    // returns a tab index only when a swipe has picked one.
    const std::optional<int32_t> tab = m_navigator->UpdateSwipe(touch, m_services.swipeContext());
    if (!tab) return;
    ClickTab(*tab);
    // Played by hand here, as a swipe presses no button.
    UIFeedback::PlaySound(SoundClipNames::HomescreenTabPress);
}

// Reads the first finger only, and returns a default touch when there is none. A cancelled touch
// counts as Up, so an interrupted gesture still ends. Between the beginning and the end both flags
// are false and only the position changes.
BottomBarTouch UIBottomBar::EngineTouch() {
    const kiln::Input& input = GetEngine().GetInput();
    BottomBarTouch touch;
    if (input.GetTouchCount() == 0) return touch;
    const kiln::Touch& first = input.GetTouch(0);
    touch.Down = first.phase == kiln::TouchPhase::Began;
    touch.Up = first.phase == kiln::TouchPhase::Ended || first.phase == kiln::TouchPhase::Canceled;
    touch.X = first.position.x;
    touch.Y = first.position.y;
    return touch;
}

// ---- Templates ----

std::vector<BottomBarItem> MainBottomBarItems() {
    // The order here is each tab's index: BuildBottomBarTemplate makes its buttons in the same
    // order, and taps and TabButton pair the two by position. The strings must match the highlight
    // animator's triggers. Clubs lists two screens, so either of them makes it the current tab.
    return {
        {BottomBarTab::Home, {ScreenNames::HomeScreen}, false, "Home"},
        {BottomBarTab::Cards, {ScreenNames::CardsScreen}, false, "Cards"},
        {BottomBarTab::Store, {ScreenNames::StoreScreen}, false, "Store"},
        {BottomBarTab::Clubs, {ScreenNames::ClubScreen, ScreenNames::ClubJoinCreateScreen}, false, "Clubs"},
        {BottomBarTab::Objectives, {ScreenNames::ObjectivesScreen}, false, "Objectives"},
    };
}

std::vector<OverlayNames> MainScreenBarOverlays() { return {OverlayNames::TopBar, OverlayNames::BottomBar, OverlayNames::PlayerBar}; }

bool IsMainScreen(ScreenNames screen) {
    // Built once and kept, as this is asked for each bar at every opened screen. A main screen is
    // one that some tab lists, so adding a screen to an item also brings the bars over it.
    static const std::vector<BottomBarItem> items = MainBottomBarItems();
    return std::any_of(items.begin(), items.end(), [screen](const BottomBarItem& item) { return item.Lists(screen); });
}

bool IsBarShownOver(OverlayNames bar, ScreenNames screen) {
    if (IsMainScreen(screen)) return true;
    // On the game-mode screen only the player bar stays; over any other screen outside the tabs no
    // bar is shown.
    return bar == OverlayNames::PlayerBar && screen == ScreenNames::GameModeScreen;
}

void FollowMainScreensWithBars() {
    static std::optional<RouterSubscription> subscription;
    // Calling this again changes nothing: the static subscription is made once and kept until the
    // program ends.
    if (subscription) return;
    // A bar's opening request over a screen is made the first time that screen opens and kept,
    // so the bars follow every later screen change without allocating.
    static const std::vector<OverlayNames> bars = MainScreenBarOverlays();
    static std::map<std::pair<OverlayNames, ScreenNames>, EventParameter> requests;
    subscription.emplace(
        EventRouter::Global(),
        EventRouter::Handler2([](EventValue, const EventParameter& payload) {
            // The payload must hold exactly a QuarnScreenBase pointer, since any_cast does not
            // match a pointer to a derived class.
            const auto* opened = std::any_cast<QuarnScreenBase*>(&payload);
            if (opened == nullptr || *opened == nullptr) return;
            const ScreenNames screen = (*opened)->ScreenName();
            const QuarnScreenManager* manager = QuarnScreenManager::Installed();
            for (OverlayNames bar : bars) {
                // An open request goes out even for a bar that is already open, while a close goes
                // only to a bar the manager reports as open. Without an installed manager nothing
                // is closed.
                if (IsBarShownOver(bar, screen)) {
                    auto request = requests.find({bar, screen});
                    if (request == requests.end()) {
                        request = requests
                                      .emplace(std::make_pair(bar, screen),
                                               EventParameter(EventParameterArray{EventParameter(bar), EventParameter(screen), EventParameter(false)}))
                                      .first;
                    }
                    EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenOverlay, request->second);
                } else if (manager != nullptr && manager->IsOverlayOpen(bar)) {
                    QuarnScreenManager::CloseOverlay(bar);
                }
            }
        }),
        std::vector<EventValue>{QuarnUIEventCode::ScreenOpened});
}

void BuildTopBarTemplate(kiln::GameObject& root, MakeMainScreenBarServices makeServices) {
    kiln::GameObject& canvas = MainScreenBarRoot(root);
    auto& bar = MainScreenBarComponent<UITopBar>(root, std::move(makeServices));
    // The anchors are left, bottom, width and height as parts of the parent: 0.92 with a height of
    // 0.08 takes the top 8 percent of the canvas.
    kiln::GameObject& panel = template_boxes::Panel(canvas, "TopBar", {0.0f, 0.92f, 1.0f, 0.08f}, MainScreenBarColours::TopBar);
    using P = kiln::AnimatorControllerParameterType;
    // The lambda writes through references straight into the bar's fields, so one call wires a
    // currency's number, animator and button together.
    const auto counter = [&panel](const char* name, kiln::Rect anchors, QuarnText*& number, QuarnAnimatedUI*& animator,
                                  kiln::Button*& button) {
        kiln::Button& made = template_boxes::ButtonPanel(panel, name, anchors, MainScreenBarColours::TopBar);
        button = &made;
        // "Sale" is the trigger TopBarSaleTask sets. The animator knows only the parameters listed
        // here, so a new trigger must be added to this list too.
        animator = &MainScreenBarAnimator(made.GetGameObject(), name, {{"Collect", P::Trigger}, {"Sale", P::Trigger}});
        number = &template_boxes::LiteralWhiteLabel(made.GetGameObject(), "Amount", {0.0f, 0.0f, 1.0f, 1.0f});
    };
    // The counters do not overlap: the first runs from 0.45 to 0.70 and the second from 0.72 to
    // 0.97. The inbox button below, from 0.31 to 0.36, stays left of both.
    counter("SoftCurrency", {0.45f, 0.1f, 0.25f, 0.8f}, bar.m_softAnimatedNumber, bar.m_softAnimator, bar.m_softCurrencyButton);
    counter("PremiumCurrency", {0.72f, 0.1f, 0.25f, 0.8f}, bar.m_premiumAnimatedNumber, bar.m_premiumAnimator,
            bar.m_premiumCurrencyButton);
    AddHomeSettingsButton(panel);
    kiln::Button& inbox = template_boxes::ButtonPanel(panel, "InboxButton", {0.31f, 0.1f, 0.05f, 0.8f}, MainScreenBarColours::TopBar);
    bar.m_inboxButton = &inbox;
    template_boxes::Caption(inbox, "HOME_INBOX");
    bar.m_inboxNotificationIcon = &template_boxes::Panel(inbox.GetGameObject(), "InboxNotification", {0.6f, 0.6f, 0.4f, 0.4f},
                                                         kiln::Color{0.90f, 0.15f, 0.15f, 1.0f});
    bar.m_inboxNotificationIcon->SetActive(false);
    bar.m_supportNotificationIcon = &template_boxes::Box(panel, "SupportNotification", {0.0f, 0.0f, 0.01f, 0.01f});
    bar.m_supportNotificationIcon->SetActive(false);
}

void BuildPlayerBarTemplate(kiln::GameObject& root, MakeMainScreenBarServices makeServices) {
    // Over the top bar, whose left end it takes.
    kiln::GameObject& canvas = MainScreenBarRoot(root, k_mainScreenBarsSorting + 1);
    auto& bar = MainScreenBarComponent<UIPlayerBar>(root, std::move(makeServices));
    // The bar's buttons over the top bar's left end; the bar itself draws nothing.
    kiln::GameObject& area = template_boxes::Box(canvas, "PlayerBar", {0.0f, 0.92f, 1.0f, 0.08f});
    using P = kiln::AnimatorControllerParameterType;
    // These are the names PlayerBarMinify sets: the bool holds the state, and the two triggers
    // play the change from one to the other.
    bar.m_barAnimator = &MainScreenBarAnimator(area, "PlayerBar", {{"IsMinified", P::Bool}, {"Minify", P::Trigger}, {"Expand", P::Trigger}});
    bar.m_widgets = AddHomePlayerBarWidgets(area);
    // Awake binds the profile tap through this field, so the button made by the widget helper is
    // handed over here.
    bar.m_playerProfileButton = bar.m_widgets.playerButton;
    bar.m_faqButton = &template_boxes::ButtonPanel(area, "FAQButton", {0.37f, 0.05f, 0.07f, 0.4f}, kiln::Color{0.40f, 0.70f, 0.45f, 1.0f});
    template_boxes::Caption(*bar.m_faqButton, "HOME_HELP");
}

void BuildBottomBarTemplate(kiln::GameObject& root, MakeMainScreenBarServices makeServices) {
    kiln::GameObject& canvas = MainScreenBarRoot(root);
    auto& bar = MainScreenBarComponent<UIBottomBar>(root, std::move(makeServices));
    bar.m_barItems = MainBottomBarItems();
    kiln::GameObject& panel = template_boxes::Panel(canvas, "BottomBar", {0.0f, 0.0f, 1.0f, 0.08f}, MainScreenBarColours::BottomBar);
    using P = kiln::AnimatorControllerParameterType;
    // The box has no size and serves only to carry the animator. Its triggers must match the names
    // in MainBottomBarItems, because OnScreenSeen sets them by those strings.
    bar.m_highlightAnimator = &MainScreenBarAnimator(template_boxes::Box(panel, "Highlight", {0.0f, 0.0f, 0.0f, 0.0f}), "BottomBarHighlight",
                                                     {{"Home", P::Trigger}, {"Cards", P::Trigger}, {"Store", P::Trigger},
                                                      {"Clubs", P::Trigger}, {"Objectives", P::Trigger}});
    // Both lists follow the order of MainBottomBarItems, and the fixed indexes 1 to 4 used below
    // depend on it as well. Moving a tab means changing all of them together.
    const char* tabs[] = {"HomeTab", "CardsTab", "StoreTab", "ClubsTab", "ObjectivesTab"};
    const char* captions[] = {"BOTTOM_BAR_HOME", "BOTTOM_BAR_CARDS", "BOTTOM_BAR_STORE", "BOTTOM_BAR_CLUBS", "BOTTOM_BAR_OBJECTIVES"};
    for (int i = 0; i < 5; ++i) {
        // Each tab has a fifth of the width, 0.18 plus a margin of 0.01 on either side: tab 2 runs
        // from 0.41 to 0.59, and tab 4 ends at 0.99.
        bar.m_tabButtons.push_back(&template_boxes::TintedButtonPanel(panel, tabs[i], {0.01f + 0.2f * static_cast<float>(i), 0.15f, 0.18f, 0.7f},
                                                                      MainScreenBarColours::Tab));
        template_boxes::Caption(*bar.m_tabButtons.back(), captions[i]);
    }
    kiln::GameObject& cardsTab = bar.m_tabButtons[1]->GetGameObject();
    kiln::GameObject& storeTab = bar.m_tabButtons[2]->GetGameObject();
    kiln::GameObject& clubsTab = bar.m_tabButtons[3]->GetGameObject();
    kiln::GameObject& objectivesTab = bar.m_tabButtons[4]->GetGameObject();
    // The count badges at each tab's top right, hidden until they count something.
    const auto badge = [](kiln::GameObject& tab, const char* name) {
        // 0.75 + 0.25 and 0.6 + 0.4 both come to 1, so the badge ends exactly at the tab's top
        // right corner.
        kiln::GameObject& object = template_boxes::Panel(tab, name, {0.75f, 0.6f, 0.25f, 0.4f}, MainScreenBarColours::Badge);
        auto& made = object.AddComponent<NotificationBadge>();
        made.m_label = kiln::Ref<QuarnText>(&template_boxes::LiteralWhiteLabel(object, "Count", {0.0f, 0.0f, 1.0f, 1.0f}));
        object.SetActive(false);
        return &made;
    };
    bar.m_cardsNotificationBadge = badge(cardsTab, "CardsBadge");
    bar.m_clubsNotificationBadge = badge(clubsTab, "ClubsBadge");
    bar.m_objectivesNotificationBadge = badge(objectivesTab, "ObjectivesBadge");
    // The store tab's three notifications in one place at its top right (at most one shows) and
    // the free-crate animation.
    const auto notification = [&storeTab](const char* name, kiln::Color colour) {
        kiln::GameObject& object = template_boxes::Panel(storeTab, name, {0.75f, 0.6f, 0.25f, 0.4f}, colour);
        object.SetActive(false);
        return &object;
    };
    bar.m_storeNewCardsMessage = notification("NewCardsMessage", MainScreenBarColours::NewCards);
    bar.m_storeMaxTradeNotification = notification("MaxTradeNotification", MainScreenBarColours::MaxTrade);
    bar.m_freeCrateNotification = notification("FreeCrateNotification", MainScreenBarColours::FreeCrate);
    // The parameter is named by the same constant UIBottomBar uses when it sets the bool, so the
    // two cannot drift apart.
    bar.m_freeCrateAnimator = &MainScreenBarAnimator(template_boxes::Box(storeTab, "FreeCrateGlow", {0.0f, 0.0f, 1.0f, 1.0f}), "FreeCrateGlow",
                                                     {{UIBottomBar::k_isFreeCrateAvailableParamName, P::Bool}});
    // The clubs tab: its icon or the player's club badge, the padlock and the locked tooltip. The
    // icon, the badge and the padlock sit at the tab's left, beside its caption, which they would
    // hide at its middle (the badge shows once the club is received, from the sync or its socket).
    const kiln::Rect kClubsMark{0.03f, 0.15f, 0.14f, 0.7f};
    bar.m_clubsIcon = &template_boxes::Panel(clubsTab, "ClubsIcon", kClubsMark, MainScreenBarColours::ClubsIcon);
    kiln::GameObject& badgeObject = template_boxes::Box(clubsTab, "ClubBadge", kClubsMark);
    auto& clubBadge = badgeObject.AddComponent<ClubBadgeWidget>();
    // The array holds the addresses of the widget's own references, so the loop below fills them
    // in place. It runs in step with layerNames: a layer added to one needs its name in the other
    // and a higher loop bound.
    kiln::Ref<kiln::Image>* layers[] = {&clubBadge.m_backgroundShadow, &clubBadge.m_backgroundOutlineBorder, &clubBadge.m_backgroundOutline,
                                        &clubBadge.m_background,       &clubBadge.m_foregroundBack,          &clubBadge.m_foregroundFront};
    const char* layerNames[] = {"BackgroundShadow", "BackgroundOutlineBorder", "BackgroundOutline", "Background", "ForegroundBack", "ForegroundFront"};
    for (std::size_t i = 0; i < 6; ++i) {
        // The first three layers fill the badge. The other three are inset by 0.1 on each side,
        // which leaves 1 - 2 * 0.1 = 0.8 of its width and height.
        const float inset = i < 3 ? 0.0f : 0.1f;
        kiln::GameObject& layer =
            template_boxes::Panel(badgeObject, layerNames[i], {inset, inset, 1.0f - 2 * inset, 1.0f - 2 * inset}, MainScreenBarColours::ClubBadge);
        *layers[i] = kiln::Ref<kiln::Image>(layer.GetComponent<kiln::Image>());
    }
    // Starts hidden; RefreshClubsButton shows it once DecideClubsTab asks for the badge.
    badgeObject.SetActive(false);
    bar.m_clubBadgeWidget = &clubBadge;
    // The padlock's animator's "UnlockPadlock" plays the unlock; the tooltip's "ShowToolTip".
    kiln::GameObject& padlock = template_boxes::Panel(clubsTab, "Padlock", kClubsMark, MainScreenBarColours::Padlock);
    bar.m_clubsPadlock = &padlock;
    bar.m_clubsPadlockAnimator = &MainScreenBarAnimator(padlock, "ClubsTabPadlock", {{UIBottomBar::k_unlockPadlockTriggerName, P::Trigger}});
    // A bottom anchor of 1.0 puts the tooltip directly above the tab, half as high as the tab
    // itself.
    bar.m_clubsTooltipAnimator = &MainScreenBarAnimator(template_boxes::Box(clubsTab, "ClubsTooltip", {0.0f, 1.0f, 1.0f, 0.5f}),
                                                        "ClubsTooltip", {{UIBottomBar::k_showClubsLockedTooltipTriggerName, P::Trigger}});
}

}  // namespace pitlune
