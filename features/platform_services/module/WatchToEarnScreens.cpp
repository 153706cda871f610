/*
 * Builds the five rewarded-advert popups from code and runs them: the two consent questions, the
 * settings question, the ladder and the free boost. The Build functions make each popup's object
 * tree and store references to the widgets in its component, whose callbacks later read and redraw
 * them. A consent popup holds its opening's data until the first answer, applies the answer
 * through the opt-in controller, closes, and then runs the continuation. The ladder and boost
 * popups look up the rewarded-ads row whenever they need it, start a video through its manager,
 * and redraw from the handler's state when the claim calls back. Those callbacks can outlive a
 * popup, so each one tests a weak alive flag before it touches the popup.
 */
#include "features/platform_services/module/WatchToEarnScreens.h"

#include "app/QZEventCode.h"
#include "app/compose/BootSetup.h"
#include "app/compose/ScreenTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "analytics/GameAnalyticsCollector.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "features/platform_services/module/RewardedAdsRequests.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"
#include "app/compose/RowSupport.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/social/consent/ConsentManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"

#include <any>

namespace pitlune::rows {
namespace {

constexpr std::string_view kWatchToEarnLog = "WatchToEarn";
constexpr ads::RewardedAdType kLadderType = ads::RewardedAdType::WatchToEarnAd;
constexpr std::string_view kFreeBoostLog = "WatchToEarnBoost";
constexpr ads::RewardedAdType kBoostType = ads::RewardedAdType::BoostAd;

// Null both when no rewarded-ads service is set and when the service is of another type, since
// dynamic_cast gives null for either. Callers take null to mean that no advert can be watched.
ads::RewardedAdsManager* WatchManager() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    return row != nullptr ? row->Manager() : nullptr;
}

ads::RewardedAdsHandler* LadderHandler() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    return row != nullptr ? row->Handler(kLadderType) : nullptr;
}

ads::RewardedAdsHandler* BoostAdHandler() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    return row != nullptr ? row->Handler(kBoostType) : nullptr;
}

// Clamped so that callers can use it as a count: a handler reporting -1 gives 0, and so does a
// missing handler. ShowBoost takes a result below 1 to mean that the period's last boost was just
// earned.
int32_t BoostAdsRemaining() {
    const ads::RewardedAdsHandler* handler = BoostAdHandler();
    return handler != nullptr ? std::max(handler->GetNumRemainingAds(), 0) : 0;
}

CardManager* BoostPopupCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

// The text arrives already composed or localised, so the label is told to skip localisation before
// the text is set. A null label is ignored, which lets callers pass an unset reference straight
// from Get().
void SetWatchLabel(QuarnText* label, const std::string& text) {
    if (label == nullptr) return;
    label->SetNoLocalisationNeeded(true);
    label->SetText(text);
}

kiln::GameObject& WteStretched(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

// The popup's root as every popup template has it; returns its canvas.
kiln::GameObject& WtePopupRoot(kiln::GameObject& root) {
    // The popup component itself goes on this root, added by each builder, while the visible
    // widgets go under the returned canvas.
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = WteStretched(root, "Canvas");
    canvas.AddComponent<kiln::Canvas>();
    return canvas;
}

// Used for the template's fixed last row and again by UIWTEPopup::Refresh for the rows it makes at
// run time, so both kinds have the same structure. The label stays blank until Show is called.
WTELadderRowItem& MakeLadderRow(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& object = WteStretched(parent, name);
    auto& row = object.AddComponent<WTELadderRowItem>();
    row.m_label = &WteStretched(object, "Reward").AddComponent<QuarnText>();
    return row;
}

// The question before a fresh install's first advert: a backdrop, the question and its two
// answers as buttons the player taps.
void BuildOptInPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = WtePopupRoot(root);
    // The screen behind is dimmed and takes no taps while the popup is up.
    template_boxes::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    template_boxes::Panel(canvas, "Backdrop", {0.1f, 0.25f, 0.8f, 0.5f}, kiln::Color{0.14f, 0.16f, 0.24f, 1.0f});
    auto& popup = root.AddComponent<UIRewardedAdsOptInPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RewardedAdsPopup);
    template_boxes::WhiteLabel(canvas, "Question", {0.15f, 0.5f, 0.7f, 0.15f}).SetCustomKey("REWARDED_ADS_CONSENT_QUESTION");
    // Rectangles are x, y, width and height as fractions of the parent. The agree button spans
    // 0.15 to 0.47 and the decline button 0.53 to 0.85, which leaves a gap of 0.06 between them,
    // both inside the backdrop's 0.1 to 0.9.
    popup.m_optInButton = &template_boxes::ButtonPanel(canvas, "OptIn", {0.15f, 0.3f, 0.32f, 0.1f}, kiln::Color{0.15f, 0.60f, 0.25f, 1.0f});
    template_boxes::Caption(*popup.m_optInButton, "REWARDED_ADS_CONSENT_AGREE");
    popup.m_optOutButton = &template_boxes::ButtonPanel(canvas, "OptOut", {0.53f, 0.3f, 0.32f, 0.1f}, kiln::Color{0.45f, 0.45f, 0.50f, 1.0f});
    template_boxes::Caption(*popup.m_optOutButton, "REWARDED_ADS_CONSENT_DECLINE");
}

void BuildCcpaPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = WtePopupRoot(root);
    auto& popup = root.AddComponent<UICcpaRewardedAdsOptInPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::CCPARewardedAdsPopup);
    // The tick is a child of the row, but the popup keeps a reference to each: the row's active
    // state says whether the choice is offered, the tick's says what the choice is. Answer needs
    // both.
    kiln::GameObject& row = WteStretched(canvas, "DoNotSell");
    popup.m_checkboxRoot = &row;
    popup.m_checkboxTick = &WteStretched(row, "Tick");
    WteStretched(canvas, "OptIn");
    WteStretched(canvas, "OptOut");
}

void BuildSettingsPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = WtePopupRoot(root);
    auto& popup = root.AddComponent<UIRewardedAdsSettingsPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RewardedAdsSettingsPopup);
    // Both button sets are made here; OnDataReceived picks the one to show at each opening.
    kiln::GameObject& one = WteStretched(canvas, "OneButton");
    popup.m_oneButtonContainer = &one;
    WteStretched(one, "Ok");
    kiln::GameObject& two = WteStretched(canvas, "TwoButtons");
    popup.m_twoButtonContainer = &two;
    WteStretched(two, "Agree");
    WteStretched(two, "Disagree");
}

void BuildLadderPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = WtePopupRoot(root);
    auto& popup = root.AddComponent<UIWTEPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::WTEPopup);
    popup.m_adsParent = &WteStretched(canvas, "Ads");
    // The last stage's row must stay outside the Ads object, because Refresh destroys every child
    // of Ads when it remakes the rows and m_lastAd would then refer to a destroyed row.
    popup.m_lastAd = &MakeLadderRow(canvas, "LastAd");
    kiln::GameObject& earned = WteStretched(canvas, "Earned");
    popup.m_earnedSection = &earned;
    popup.m_earnReward = &WteStretched(earned, "EarnReward").AddComponent<QuarnText>();
    popup.m_watchNext = &WteStretched(canvas, "WatchNext");
}

// The free-boost popup: a backdrop over a blocker (the screen below takes no taps), the title and
// the offer, the boost earned (hidden until a claim names one), the free-boost button with the
// boosts left and, once none is left, the time to the next period; the close button.
void BuildBoostAdPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = WtePopupRoot(root);
    template_boxes::TapBlocker(canvas);
    template_boxes::Panel(canvas, "Backdrop", {0.1f, 0.2f, 0.8f, 0.6f}, kiln::Color{0.14f, 0.16f, 0.24f, 1.0f});
    auto& popup = root.AddComponent<UIWTEBoostPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::W2EBoostPopup);
    template_boxes::WhiteLabel(canvas, "Title", {0.15f, 0.7f, 0.7f, 0.07f}).SetCustomKey("W2E_BOOST_TITLE");
    template_boxes::WhiteLabel(canvas, "Offer", {0.15f, 0.62f, 0.7f, 0.07f}).SetCustomKey("W2E_BOOST_OFFER");

    kiln::Button& reward = template_boxes::ButtonPanel(canvas, "BoostReward", {0.4f, 0.44f, 0.2f, 0.14f}, kiln::Color::White());
    reward.GetGameObject().AddComponent<kiln::Animator>();
    // This animator belongs to the reward picture, not to the popup's root, which has one of its
    // own from WtePopupRoot. The reward triggers in ShowBoost and ResetTriggers go to this one.
    popup.m_animator = &reward.GetGameObject().AddComponent<QuarnAnimatedUI>();
    popup.m_boostReward = reward.GetGameObject().GetComponent<QuarnImage>();
    popup.m_rewardButton = &reward;
    // Starts hidden, because no boost has been earned yet. ShowBoost activates it and
    // OnHasTransitionedOut hides it again for the next opening.
    reward.GetGameObject().SetActive(false);
    QuarnText& name = template_boxes::LiteralWhiteLabel(canvas, "BoostName", {0.15f, 0.37f, 0.7f, 0.06f});
    name.SetAlignment(kiln::TextAnchor::MiddleCenter);
    popup.m_boostName = &name;

    kiln::GameObject& free = template_boxes::Panel(canvas, "FreeBoostButton", {0.3f, 0.25f, 0.4f, 0.1f}, kiln::Color{0.15f, 0.60f, 0.25f, 1.0f});
    free.AddComponent<kiln::CanvasGroup>();
    // Its press action is the popup's (set as the popup wakes).
    auto& press = free.AddComponent<QuarnButton>();
    press.SetTransition(kiln::Selectable::Transition::None);
    template_boxes::WhiteLabel(free, "Caption", {0.05f, 0.45f, 0.6f, 0.5f}).SetCustomKey("W2E_BOOST_WATCH");
    auto& left = template_boxes::Box(free, "Left", {0.7f, 0.45f, 0.25f, 0.5f}).AddComponent<QuarnTextPro>();
    left.SetNoLocalisationNeeded(true);
    kiln::GameObject& badge = template_boxes::Panel(free, "Badge", {0.9f, 0.8f, 0.08f, 0.18f}, kiln::Color{0.85f, 0.15f, 0.15f, 1.0f});
    CountdownTimer& countdown = template_boxes::CountdownLabel(free, "NextBoost", {0.05f, 0.05f, 0.9f, 0.4f});
    // The free-boost component sits on the same object as the press button and keeps it as
    // m_buttonState. The popup's Awake reaches the press through that reference, so it has to be
    // set before the popup wakes.
    auto& button = free.AddComponent<UIFreeBoostButton>();
    button.m_buttonState = &press;
    button.m_freeBoostsRemaining = &left;
    button.m_notificationBadge = &badge;
    button.m_countdownTimer = &countdown;
    // The services are functions rather than values, so each call reads the handler as it is then.
    // With no handler they report 0 boosts left and 0.0 seconds to wait.
    button.m_services.adsRemaining = BoostAdsRemaining;
    button.m_services.secondsUntilRefresh = [] {
        const ads::RewardedAdsHandler* handler = BoostAdHandler();
        return handler != nullptr ? handler->TimeRemaining() : 0.0;
    };
    button.m_services.serverTime = [] { return Game::ServerTime(); };
    popup.m_freeBoostButton = &button;

    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.72f, 0.72f, 0.14f, 0.06f}, kiln::Color{0.45f, 0.45f, 0.50f, 1.0f});
    template_boxes::Caption(*popup.m_closeButton, "W2E_BOOST_CLOSE");
}

}  // namespace

// Makes a new controller at each call. The services look up the save, the ads facade and the
// consent layer when they are called, not here, so a controller does not hold on to a save that
// has since been replaced. A target that is absent at that moment is skipped without an error, and
// ccpaEnabled then answers false.
ads::RewardedAdsOptInController GameOptInController() {
    ads::RewardedAdsOptInController::Services s;
    s.setGdprConsent = [](ads::GDPRConsent consent) {
        IPlatformSocialServices* social = BootSetup::Get().services.social;
        if (IQuarnAds* facade = social != nullptr ? social->Ads() : nullptr) facade->SetGDPRConsent(consent);
    };
    s.enableCcpa = [](bool enabled) {
        if (ConsentManager::Exists()) ConsentManager::Get()->EnableCCPA(enabled);
    };
    s.serverNowMs = [] { return Game::ServerTime().ToUnixTimeMilliseconds(); };
    s.ccpaEnabled = [] {
        const Save* save = CurrentSave();
        return save != nullptr && save->m_ccpaEnabled;
    };
    s.storeCcpaEnabled = [](bool enabled) {
        if (Save* save = CurrentSave()) save->m_ccpaEnabled = enabled;
    };
    // Stores the answer together with the time it was given; the consent is kept as its integer
    // value, so renumbering GDPRConsent would change the meaning of existing saves.
    s.storeOption = [](ads::GDPRConsent consent, int64_t answeredAtMs) {
        if (Save* save = CurrentSave()) {
            save->m_personalisedAdsOption = static_cast<int32_t>(consent);
            save->m_personalisedAdsPopupDateSeen = base::DateTime::FromUnixTimeMilliseconds(answeredAtMs);
        }
    };
    s.resetAdsWatched = [] {
        if (Save* save = CurrentSave()) save->m_adsWatchedCounter = 0;
    };
    s.writeSave = WriteSave;
    return ads::RewardedAdsOptInController(std::move(s));
}

// ---- the plain opt-in popup ----

void UIRewardedAdsOptInPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    // Every widget reference the popup holds has to be passed to the remapper, raw pointers
    // included. One left out would keep pointing at the widget of the popup this one was copied
    // from.
    QuarnPopupBase::RemapReferences(remap);
    remap(m_optInButton);
    remap(m_optOutButton);
}

// Listeners are added to the buttons that are set by now; a button assigned later gets none. A
// missing button is allowed, since the back button also answers, as a decline.
void UIRewardedAdsOptInPopup::Awake() {
    QuarnPopupBase::Awake();
    if (m_optInButton != nullptr) m_optInButton->onClick.AddListener([this] { OptIn(); });
    if (m_optOutButton != nullptr) m_optOutButton->onClick.AddListener([this] { OptOut(); });
}

void UIRewardedAdsOptInPopup::OnDataReceived(const std::shared_ptr<RewardedAdsOptInPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_open = data;
}

void UIRewardedAdsOptInPopup::OptIn() { Answer(true); }
void UIRewardedAdsOptInPopup::OptOut() { Answer(false); }

void UIRewardedAdsOptInPopup::Answer(bool agreed) {
    // Taking the data out of m_open is what limits an opening to one answer: a second tap, or a
    // back press after a tap, finds null and returns. The local pointer also keeps the data alive
    // while the continuation below runs.
    const std::shared_ptr<RewardedAdsOptInPopupData> data = std::exchange(m_open, nullptr);
    if (!data) return;  // one answer per opening
    ads::RewardedAdsOptInController controller = GameOptInController();
    if (agreed) {
        controller.PersonalisedAdsOptIn();
    } else {
        controller.PersonalisedAdsOptOut();
    }
    // The choice is applied first, then the popup closes, then the continuation runs. A video
    // started by the continuation therefore meets the new consent, and its screens do not open
    // over a popup still waiting for an answer.
    Close();
    if (data->onAcceptOrReject) data->onAcceptOrReject();
}

// ---- the settings screen's popup ----

UIRewardedAdsSettingsPopup::UIRewardedAdsSettingsPopup(const UIRewardedAdsSettingsPopup& other)
    : QuarnPopupBase(other), m_oneButtonContainer(other.m_oneButtonContainer), m_twoButtonContainer(other.m_twoButtonContainer) {}

void UIRewardedAdsSettingsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_oneButtonContainer);
    remap(m_twoButtonContainer);
}

void UIRewardedAdsSettingsPopup::OnDataReceived(const std::shared_ptr<RewardedAdsSettingsPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_open = data;
    if (kiln::GameObject* one = m_oneButtonContainer.Get()) one->SetActive(false);
    if (kiln::GameObject* two = m_twoButtonContainer.Get()) two->SetActive(true);
}

// Unlike the consent popups, this one applies nothing itself: the answer goes to the caller's
// callback, which decides what to store.
void UIRewardedAdsSettingsPopup::Answer(bool agreed) {
    const std::shared_ptr<RewardedAdsSettingsPopupData> data = std::exchange(m_open, nullptr);
    if (!data) return;  // one answer per opening
    Close();
    if (data->callback) data->callback(agreed);
}

// ---- the CCPA opt-in popup ----

UICcpaRewardedAdsOptInPopup::UICcpaRewardedAdsOptInPopup(const UICcpaRewardedAdsOptInPopup& other)
    : QuarnPopupBase(other), m_checkboxRoot(other.m_checkboxRoot), m_checkboxTick(other.m_checkboxTick) {}

void UICcpaRewardedAdsOptInPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_checkboxRoot);
    remap(m_checkboxTick);
}

void UICcpaRewardedAdsOptInPopup::OnDataReceived(const std::shared_ptr<CcpaRewardedAdsOptInPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_open = data;
    // Set again at each opening, so a tick toggled in an earlier opening and then not stored does
    // not carry over.
    if (kiln::GameObject* tick = m_checkboxTick.Get()) tick->SetActive(GameOptInController().IsCcpaEnabled());
}

// Looks at the tick alone, whether or not the row around it is shown. Answer therefore checks
// IsRowVisible before it stores this value. An unset tick reads as unchecked.
bool UICcpaRewardedAdsOptInPopup::IsChecked() const {
    const kiln::GameObject* tick = m_checkboxTick.Get();
    return tick != nullptr && tick->IsActiveSelf();
}

bool UICcpaRewardedAdsOptInPopup::IsRowVisible() const {
    const kiln::GameObject* row = m_checkboxRoot.Get();
    return row != nullptr && row->IsActiveSelf();
}

// Changes the display only. The choice reaches the save in Answer, so toggling twice before
// answering leaves it as it was.
void UICcpaRewardedAdsOptInPopup::ToggleCheckbox() {
    if (kiln::GameObject* tick = m_checkboxTick.Get()) tick->SetActive(!tick->IsActiveSelf());
}

void UICcpaRewardedAdsOptInPopup::OptIn() { Answer(true); }
void UICcpaRewardedAdsOptInPopup::OptOut() { Answer(false); }

void UICcpaRewardedAdsOptInPopup::Answer(bool agreed) {
    const std::shared_ptr<CcpaRewardedAdsOptInPopupData> data = std::exchange(m_open, nullptr);
    if (!data) return;
    ads::RewardedAdsOptInController controller = GameOptInController();
    if (agreed) {
        controller.PersonalisedAdsOptIn();
    } else {
        controller.PersonalisedAdsOptOut();
    }
    // A hidden row leaves the stored do-not-sell choice as it was.
    if (IsRowVisible()) controller.EnableCcpa(IsChecked());
    // The row and the tick are read before this, while the popup is still up, because their active
    // states are the only record of the player's choice.
    Close();
    // A reference into the popup's data, which the local shared pointer keeps alive until the call
    // has returned, even if the continuation opens this popup again with new data.
    const std::function<void()>& next = agreed ? data->onAccept : data->onReject;
    if (next) next();
}

// ---- the ladder ----

void WTELadderRowItem::Show(const ads::LadderStage& stage) {
    m_stage = stage;
    SetWatchLabel(m_label.Get(), Text());
}

// Stages are counted from 0 but shown from 1: index 2 in state Next gives "3: ", the formatted
// reward amount, then " (next)". A state that is neither Watched nor Next is written as locked.
std::string WTELadderRowItem::Text() const {
    const char* state = m_stage.state == ads::LadderStageState::Watched ? "watched"
                        : m_stage.state == ads::LadderStageState::Next  ? "next"
                                                                        : "locked";
    return std::to_string(m_stage.index + 1) + ": " + ads::FormatThousands(m_stage.reward.amount) + " (" + state + ")";
}

// Copies the designer references only. The copy starts with no rows, no earned text and an alive
// flag of its own; sharing the flag would keep the original's callbacks believing that their popup
// still exists after it was destroyed. A new designer reference has to be added here and in
// RemapReferences.
UIWTEPopup::UIWTEPopup(const UIWTEPopup& other)
    : QuarnScreenBase(other),
      m_watchNext(other.m_watchNext),
      m_adsParent(other.m_adsParent),
      m_lastAd(other.m_lastAd),
      m_earnReward(other.m_earnReward),
      m_earnedSection(other.m_earnedSection) {}

void UIWTEPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_watchNext);
    remap(m_adsParent);
    remap(m_lastAd);
    remap(m_earnReward);
    remap(m_earnedSection);
}

void UIWTEPopup::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // The pointer form of any_cast gives null for an empty payload or another type instead of
    // throwing. Only a real bool true asks for a video at once; an int 1 counts as false.
    const bool* flag = std::any_cast<bool>(&payload);
    Refresh(flag != nullptr && *flag);
}

// The redraw passes false, so a change of the adverts' state cannot start another video by itself.
void UIWTEPopup::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    // Until the popup starts to close: each change of the adverts' state redraws it.
    SubscribeToEvent(EventRouter::Handler0([this] { Refresh(false); }), QZEventCode::AdvertStateChanged);
}

bool UIWTEPopup::WatchButtonShown() const {
    const kiln::GameObject* button = m_watchNext.Get();
    return button != nullptr && button->IsActiveSelf();
}

// Redraws everything from the handler's present state, so it can be called at any time. With
// watchAtOnce the earned section is hidden and a video starts at the end if one is left. Without a
// handler the ladder is empty.
void UIWTEPopup::Refresh(bool watchAtOnce) {
    if (kiln::GameObject* section = m_earnedSection.Get()) section->SetActive(!watchAtOnce);
    if (QuarnText* earned = m_earnReward.Get()) earned->GetGameObject().SetActive(!watchAtOnce && !m_earnedText.empty());
    const ads::RewardedAdsHandler* handler = LadderHandler();
    const std::vector<ads::AdConfig> none;
    const std::vector<ads::AdConfig>& ladder = handler != nullptr ? handler->Ads : none;
    const double remaining = handler != nullptr ? handler->TimeRemaining() : 0.0;
    // The remaining seconds become an absolute server time: 90.5 seconds left puts the end 90500
    // ms after now. The fraction is dropped only below a millisecond.
    m_periodEndsAtMs = Game::ServerTime().ToUnixTimeMilliseconds() + static_cast<int64_t>(remaining * 1000.0);

    // The rows are made once, and again when the ladder's length changed.
    const std::size_t wanted = ladder.empty() ? 0 : ladder.size() - 1;
    // The last stage has its own row, so a ladder of 5 stages wants 4 rows here, and an empty one
    // wants 0 without the unsigned size wrapping round. The test on m_rowsMade forces the first
    // build even when 0 rows are wanted, which clears whatever the template put under the parent.
    if (m_rowsMade == 0 || m_rows.size() != wanted) {
        if (kiln::GameObject* parent = m_adsParent.Get()) {
            // Works on a copy of the child list, because destroying a child changes the parent's
            // own list during the loop. m_rows holds plain pointers to these rows, so it is
            // cleared before anything can use them again.
            for (kiln::GameObject* child : std::vector<kiln::GameObject*>(parent->GetChildren())) kiln::DestroyImmediate(child);
            m_rows.clear();
            for (std::size_t i = 0; i < wanted; ++i) m_rows.push_back(&MakeLadderRow(*parent, "Ad"));
        }
        ++m_rowsMade;
    }
    const ads::LadderView view = ads::MakeLadderView(ladder, handler != nullptr ? handler->CurrentAdIndex : 0);
    for (std::size_t i = 0; i < m_rows.size() && i < view.rows.size(); ++i) m_rows[i]->Show(view.rows[i]);
    if (WTELadderRowItem* last = m_lastAd.Get()) {
        last->GetGameObject().SetActive(view.last.has_value());
        if (view.last) last->Show(*view.last);
    }

    const ads::RewardedAdsManager* manager = WatchManager();
    const bool remainingAds = manager != nullptr && manager->HasAdsRemaining(kLadderType);
    if (kiln::GameObject* button = m_watchNext.Get()) button->SetActive(remainingAds);
    // Comes last, so the popup is fully drawn before the video starts. The claim callback calls
    // Refresh with false, which keeps this from looping from one video into the next.
    if (remainingAds && watchAtOnce) WatchNextVideo();
}

// Composes the line for the handler's current stage. A stage without a reward leaves the earlier
// line alone, while a reward that yields no text clears it. Whether the label is shown is decided
// in Refresh, from m_earnedText.
void UIWTEPopup::WriteEarnedText() {
    const ads::RewardedAdsHandler* handler = LadderHandler();
    const ads::AdConfig* stage = handler != nullptr ? handler->GetCurrentAd() : nullptr;
    if (stage == nullptr || !stage->stageReward) return;
    ads::EarnedTextNames names;
    // Cards are named by the collection's screens, not reached from here yet: a card stage writes no line.
    names.crate = [](const std::string& crateId) -> std::optional<std::string> {
        const auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        const Crate* crate = crates != nullptr ? crates->FindCrate(crateId) : nullptr;
        // No value tells EarnedRewardText that the crate has no known name, which covers both a
        // missing crate manager and an unknown id.
        if (crate == nullptr) return std::nullopt;
        return crate->GetDisplayName();
    };
    const std::string text = ads::EarnedRewardText(*stage->stageReward, names,
                                                   [](const std::string& line) { QZLogUtil::LogError(kWatchToEarnLog, line); });
    m_earnedText = text.empty() ? std::string() : Game::Localise(std::string_view("WTE_EARNINGS"), {text});
    SetWatchLabel(m_earnReward.Get(), m_earnedText);
}

void UIWTEPopup::WatchNextVideo() {
    ads::RewardedAdsManager* manager = WatchManager();
    if (manager == nullptr) {
        QZLogUtil::LogWarning(kWatchToEarnLog, "No ads available to watch!");
        QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsErrorPopup);
        return;
    }
    QZLogUtil::Log(kWatchToEarnLog, "Starting ad");
    // Both callbacks capture this, and the video or the claim may finish after the popup is
    // destroyed. The flag dies with the popup, so an expired weak pointer means that this must not
    // be touched.
    const std::weak_ptr<bool> alive = m_alive;
    manager->WatchAd(
        kLadderType, "{}",
        [this, alive] {
            if (alive.expired()) return;
            QZLogUtil::Log(kWatchToEarnLog, "[WTE] OnAdClaimedOnServer");
            Refresh(false);
            // The manager is looked up again rather than captured, since it may have changed or
            // gone while the video ran. Having none counts as no adverts left and closes the
            // popup.
            const ads::RewardedAdsManager* now = WatchManager();
            if (now == nullptr || !now->HasAdsRemaining(kLadderType)) Close();  // the last stage was claimed
        },
        [this, alive] {
            if (!alive.expired()) WriteEarnedText();
        });
}

// ---- the free boost ----

UIWTEBoostPopup::UIWTEBoostPopup(const UIWTEBoostPopup& other)
    : QuarnScreenBase(other),
      m_animator(other.m_animator),
      m_boostReward(other.m_boostReward),
      m_boostName(other.m_boostName),
      m_freeBoostButton(other.m_freeBoostButton),
      m_rewardButton(other.m_rewardButton),
      m_closeButton(other.m_closeButton) {}

void UIWTEBoostPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_animator);
    remap(m_boostReward);
    remap(m_boostName);
    remap(m_freeBoostButton);
    remap(m_rewardButton);
    remap(m_closeButton);
}

void UIWTEBoostPopup::Awake() {
    QuarnScreenBase::Awake();
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
    // The tap does nothing until ShowBoost has stored an icon, and again after the popup has
    // closed, when the icon is cleared.
    if (m_rewardButton != nullptr) m_rewardButton->onClick.AddListener([this] {
        if (!m_shownBoostIcon.empty()) ShowBoostInfo(m_shownBoostIcon);
    });
    UIFreeBoostButton* button = m_freeBoostButton.Get();
    if (QuarnButton* press = button != nullptr ? button->m_buttonState.Get() : nullptr) {
        // SetCustomAction takes the whole press action, so a press on the free-boost button starts
        // a video through this popup.
        kiln::UIEvent<> watch;
        watch.AddListener([this] { WatchNextVideo(); });
        press->SetCustomAction(watch);
    }
}

// With rewardToo both triggers are dropped and the record is emptied. Without it only the final
// trigger is dropped, and m_rewardTrigger is cleared only if it was the final one: a recorded
// "BoostReward" stays. m_rewardTrigger has to follow what the animator was told, as
// RewardTrigger() reports it.
void UIWTEBoostPopup::ResetTriggers(bool rewardToo) {
    QuarnAnimatedUI* animator = m_animator.Get();
    if (animator != nullptr) animator->ResetTrigger(std::string_view(k_rewardFinalTrigger));
    if (rewardToo && animator != nullptr) animator->ResetTrigger(std::string_view(k_rewardTrigger));
    if (rewardToo || m_rewardTrigger == k_rewardFinalTrigger) m_rewardTrigger.clear();
}

// Clears triggers left from the previous opening, so an old reward animation does not play on the
// way in, and brings the button's count up to date.
void UIWTEBoostPopup::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    ResetTriggers(true);
    if (UIFreeBoostButton* button = m_freeBoostButton.Get()) button->Refresh();
}

void UIWTEBoostPopup::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    ResetTriggers(true);
}

void UIWTEBoostPopup::OnWillTransitionOut() {
    ResetTriggers(false);
    QuarnScreenBase::OnWillTransitionOut();
}

void UIWTEBoostPopup::OnHasTransitionedOut() {
    QuarnScreenBase::OnHasTransitionedOut();
    // A claim that replies after the popup closed shows nothing here: the next opening is a new
    // alive flag. The next opening starts without a boost shown.
    m_alive = std::make_shared<bool>(true);
    m_shownBoostId.clear();
    m_shownBoostIcon.clear();
    if (QuarnImage* reward = m_boostReward.Get()) reward->GetGameObject().SetActive(false);
    if (QuarnText* name = m_boostName.Get()) name->SetText(std::string());
}

void UIWTEBoostPopup::WatchNextVideo() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    ads::RewardedAdsManager* manager = row != nullptr ? row->Manager() : nullptr;
    if (manager == nullptr) {
        QZLogUtil::LogWarning(kFreeBoostLog, "No ads available to watch!");
        QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsErrorPopup);
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    // The reply number before the video tells this claim's boost from an older one. With 3 before,
    // a successful claim makes it 4 and the boost is shown; a failed claim leaves it at 3 and
    // nothing is. With no earlier claim it counts as 0.
    const int64_t repliesBefore = LastClaimedBoost() ? LastClaimedBoost()->reply : 0;
    manager->WatchAd(kBoostType, "{}", [this, alive, repliesBefore] {
        // The alive test must come first: IsOpen reads the popup, which may no longer exist once
        // the flag has expired.
        if (alive.expired() || !IsOpen()) return;
        QZLogUtil::Log(kFreeBoostLog, "[WTEBoost] OnAdClaimedOnServer");
        // Only this claim's reply names a boost to show; a failed claim only refreshes.
        const std::optional<ClaimedBoost>& boost = LastClaimedBoost();
        if (boost && boost->reply > repliesBefore) ShowBoost(boost->itemId, boost->amount);
        if (UIFreeBoostButton* button = m_freeBoostButton.Get()) button->Refresh();
    });
}

// Shows the picture and name only if the card is known; the trigger is set either way. The name
// comes from the localisation key when there is one, else from the card. An amount of 2 is passed
// to the title text as "2".
void UIWTEBoostPopup::ShowBoost(const std::string& itemId, int64_t amount) {
    QuarnImage* picture = m_boostReward.Get();
    if (picture == nullptr) return;
    const CardManager* cards = BoostPopupCards();
    const std::shared_ptr<BoostCard> boost = cards != nullptr ? cards->GetBoostCard(itemId) : nullptr;
    std::string key;
    const bool named = cards != nullptr && cards->TryGetBoostLocKey(itemId, key);
    if (boost != nullptr) {
        if (const Palette* palette = WidgetServices::GamePalette()) picture->SetSprite(palette->BoostImage(boost->Icon));
        picture->GetGameObject().SetActive(true);
        m_shownBoostId = itemId;
        m_shownBoostIcon = boost->Icon;
        if (QuarnText* name = m_boostName.Get())
            name->SetText(QuarnText::Localise("BOOSTS_OFFER_ITEM_TITLE", {std::to_string(amount), named ? QuarnText::Localise(key) : boost->Name}));
    }
    // One trigger is set and the other reset, so that one left over from an earlier claim is not
    // pending as well. With 2 adverts left the trigger is "BoostReward", with 0 it is
    // "BoostRewardFinal".
    const bool last = BoostAdsRemaining() < 1;
    m_rewardTrigger = last ? k_rewardFinalTrigger : k_rewardTrigger;
    if (QuarnAnimatedUI* animator = m_animator.Get()) {
        animator->SetTrigger(std::string_view(last ? k_rewardFinalTrigger : k_rewardTrigger));
        animator->ResetTrigger(std::string_view(last ? k_rewardTrigger : k_rewardFinalTrigger));
    }
    // The analytics event identifies the boost by its localisation key, so a boost without one is
    // not reported.
    if (!named) return;
    if (auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get()))
        collector->BoostGained(key, amount, std::string("RewardedAds"), std::string("AdBoost"));
}

void UIWTEBoostPopup::ShowBoostInfo(const std::string& boostIcon) {
    const CardManager* cards = BoostPopupCards();
    if (cards == nullptr) return;
    // The search ends at the first card with this icon, even if that card has no GUID; in that
    // case nothing opens. Null entries are passed over.
    for (const std::shared_ptr<BoostCard>& boost : cards->Boosts()) {
        if (boost == nullptr || boost->Icon != boostIcon) continue;
        if (!boost->GUID.empty()) QuarnScreenManager::OpenPopup(PopupNames::BoostOfferPopup, std::make_shared<UIBoostOfferPopupData>(boost->GUID));
        return;
    }
}

// Each name here must match the one its builder gives to SetPopupName, since the popups are opened
// by these same names.
void UseWatchToEarnScreens() {
    ScreenTemplates::UsePopup(PopupNames::W2EBoostPopup, BuildBoostAdPopup);
    ScreenTemplates::UsePopup(PopupNames::RewardedAdsPopup, BuildOptInPopup);
    ScreenTemplates::UsePopup(PopupNames::CCPARewardedAdsPopup, BuildCcpaPopup);
    ScreenTemplates::UsePopup(PopupNames::WTEPopup, BuildLadderPopup);
    ScreenTemplates::UsePopup(PopupNames::RewardedAdsSettingsPopup, BuildSettingsPopup);
}

void OpenRewardedAdsConsentPopup(const std::string& popupName, std::function<void()> onAnswer) {
    if (popupName == "RewardedAdsPopup") {
        QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsPopup, std::make_shared<RewardedAdsOptInPopupData>(std::move(onAnswer)));
    } else if (popupName == "CCPARewardedAdsPopup") {
        // Accept and reject share one continuation. It is emptied before it runs, so a second call
        // from either side, or from inside the continuation itself, does nothing. The test is
        // needed because calling an empty std::function throws.
        auto answer = std::make_shared<std::function<void()>>(std::move(onAnswer));
        const auto once = [answer] {
            if (*answer) std::exchange(*answer, nullptr)();
        };
        QuarnScreenManager::OpenPopup(PopupNames::CCPARewardedAdsPopup, std::make_shared<CcpaRewardedAdsOptInPopupData>(once, once));
    } else {
        // An unknown name must not leave the caller waiting for an answer that cannot come, so the
        // continuation runs at once and no consent is changed.
        QZLogUtil::LogError(kWatchToEarnLog, "No consent popup " + popupName + "; the video goes on without asking.");
        if (onAnswer) onAnswer();
    }
}

void OpenRewardedAdsSettingsPopup(std::function<void(bool agreed)> onAnswer) {
    QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsSettingsPopup, std::make_shared<RewardedAdsSettingsPopupData>(std::move(onAnswer)));
}

}  // namespace pitlune::rows
