// The season score button and badge, the season score overlays, the season score popups and the
// two information popups, over the game's season score calculator, season schedule and save,
// and their templates.

#include "features/season/module/SeasonScorePopups.h"

#include "features/season/module/SeasonCCStoreScreens.h"

#include "app/compose/ScreenTemplates.h"
#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/home/chains/HomeChainNeighbours.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/season/SeasonScoreCalculator.h"
#include "features/season/ui/SeasonScoreWidgets.h"
#include "features/store/ui/StoreItemWidgets.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumClasses.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/TemplateCountdown.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace pitlune {

namespace {

// The cast gives null both when the game has no calculator and when the one it has is of another
// class, so callers test the result before use. It is looked up again on each call and not stored,
// so a calculator that is set up later is picked up.
SeasonScoreCalculator* SeasonScorePopupsCalculator() { return dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator()); }

// The stage as the plain number the widget rules take. Without a running game it counts as
// InProgress, so the button still has a defined look.
int32_t SeasonScorePopupsStage() {
    const Game* game = Game::Instance();
    return static_cast<int32_t>(game != nullptr ? game->CurrentSeasonStage() : SeasonStage::InProgress);
}

// Without a backend session the season is 0. The year labels are then worked out from season 0 for
// this year and season 1 for the next, so they get a value in that case too.
int32_t SeasonScorePopupsUserSeason() {
    const SessionState* session = Game::BackendSessionState();
    return session != nullptr ? session->UserSeason : 0;
}

// This season's year and the upcoming one's.
std::string SeasonScorePopupsThisYear() { return SeasonScoreCalculator::FullYearFromSeason(SeasonScorePopupsUserSeason()); }
// One is added to the season number before the conversion, not to the year text, so how seasons
// map to years stays the calculator's business.
std::string SeasonScorePopupsNextYear() { return SeasonScoreCalculator::FullYearFromSeason(SeasonScorePopupsUserSeason() + 1); }

// Accepts null so that a template may leave a part out. The methods below pass their references
// straight in, without a test of their own.
void SeasonScorePopupsShow(kiln::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

void SeasonScorePopupsSetBool(kiln::Animator* animator, const char* name, bool value) {
    if (animator != nullptr) animator->SetBool(name, value);
}

// Adds a listener and takes none away, so a second call for the same button would run the action
// twice per tap. That is why the callers bind in Awake and not in the transition methods, which
// run on each opening. A null button is skipped.
void SeasonScorePopupsBind(kiln::Button* button, std::function<void()> action) {
    if (button != nullptr) button->onClick.AddListener(std::move(action));
}

// True means the overlay may stay with the screen named in the payload. Both overlays close
// themselves on false.
bool SeasonScorePopupsKeepsOverlay(const EventParameter& parameter, OverlayNames overlay) {
    return OpenedScreenKeepsOverlay(parameter, overlay);
}

}  // namespace

// --- the button and the badge --------------------------------------------------------------------

UISeasonScoreButton::UISeasonScoreButton(const UISeasonScoreButton& other)
    : kiln::Component(other),
      m_teaser(other.m_teaser),
      m_live(other.m_live),
      m_ccStore(other.m_ccStore),
      m_subStateAnimator(other.m_subStateAnimator),
      m_countdownTimer(other.m_countdownTimer),
      m_progressLabel(other.m_progressLabel),
      m_currentMilestone(other.m_currentMilestone),
      m_currentMilestoneLabel(other.m_currentMilestoneLabel) {}

// The copy constructor takes over the source's pointers as they are, and this method then passes
// them to the remap so that the copy can refer to its own parts. A new reference field has to be
// added in both places. The two event subscriptions are left out of the copy, because their
// handlers hold the source's this.
void UISeasonScoreButton::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_teaser);
    remap(m_live);
    remap(m_ccStore);
    remap(m_subStateAnimator);
    remap(m_countdownTimer);
    remap(m_progressLabel);
    remap(m_currentMilestone);
    remap(m_currentMilestoneLabel);
}

// Score events run the full refresh, while a stage event only switches the parts. The closing call
// picks the part for the present stage, so the button doesn't have to wait for an event to show
// something.
void UISeasonScoreButton::Awake() {
    m_refreshSubscription = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { RefreshButton(); }),
                                               std::vector<EventValue>{QZEventCode::SeasonScoreUpdateReceived,
                                                                       QZEventCode::SeasonScoreMilestoneAchieved});
    m_stageSubscription = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { UpdateButtonState(); }),
                                             std::vector<EventValue>{QZEventCode::SeasonStageReceived});
    UpdateButtonState();
}

// Both handlers capture this, so the subscriptions have to end before the component is gone.
// Otherwise the next score or stage event would call into a destroyed button.
void UISeasonScoreButton::OnDestroy() {
    m_refreshSubscription.Dispose();
    m_stageSubscription.Dispose();
}

// Picks the visible part from the stage and puts the live part back to its base state: empty
// progress text and the timer off. RefreshButton builds on this, so whatever is reset here has to
// be filled in there afterwards.
void UISeasonScoreButton::UpdateButtonState() {
    const int32_t stage = SeasonScorePopupsStage();
    const SeasonScoreButtonParts parts = SeasonScoreButtonFor(stage);
    SeasonScorePopupsShow(m_teaser, parts.teaser);
    SeasonScorePopupsShow(m_live, parts.live);
    SeasonScorePopupsShow(m_ccStore, parts.ccStore);
    // Outside the live stage the label and animator are left alone, since their part is hidden.
    // They are reset on the next call that finds the part live again.
    if (!parts.live) return;
    // Emptied so that a figure from before a stage change doesn't linger. The real text comes from
    // RefreshButton, once it knows the local score.
    if (m_progressLabel != nullptr) m_progressLabel->SetText("");
    SeasonScorePopupsSetBool(m_subStateAnimator, k_progressBool, parts.progressBool);
    SeasonScorePopupsSetBool(m_subStateAnimator, k_timerBool, false);
}

// UpdateButtonState has to come first, because it clears the progress text and the timer bool that
// are set further down. The milestone is hidden up front as well, so the early return below leaves
// no old milestone name on the button.
void UISeasonScoreButton::RefreshButton() {
    UpdateButtonState();
    SeasonScorePopupsShow(m_currentMilestone, false);
    SeasonScoreCalculator* calculator = SeasonScorePopupsCalculator();
    // No calculator and no local score both end as an empty optional, which is passed on as "no
    // progress" and not as a progress of 0.
    const std::optional<SeasonScoreProgressData> local = calculator != nullptr ? calculator->GetLocalSeasonScore() : std::nullopt;
    const SeasonMilestoneData* current = calculator != nullptr ? calculator->GetCurrentMilestone() : nullptr;
    const SeasonScoreButtonLive live =
        SeasonScoreButtonLiveFor(SeasonScorePopupsStage(), local ? std::optional<float>(local->OverallProgress) : std::nullopt,
                                 Game::SeasonSchedule().NextSeasonStart, Game::ServerTime(), current != nullptr ? &current->m_milestoneName : nullptr);
    // Nothing to show as live: the button keeps the state UpdateButtonState has just set, with the
    // milestone hidden.
    if (!live.shown) return;
    if (m_progressLabel != nullptr) m_progressLabel->SetText(live.progressText);
    // The bool follows whether there is a date to count to, so the timer state is switched off
    // again when a later refresh brings no date.
    SeasonScorePopupsSetBool(m_subStateAnimator, k_timerBool, live.countdownTo.has_value());
    if (live.countdownTo && m_countdownTimer != nullptr) m_countdownTimer->SetTargetDate(*live.countdownTo, nullptr);
    if (live.currentMilestone) {
        SeasonScorePopupsShow(m_currentMilestone, true);
        if (m_currentMilestoneLabel != nullptr) m_currentMilestoneLabel->SetText(*live.currentMilestone);
    }
}

// Only the icon reference is copied. The copy makes its own milestone subscription in Start.
UISeasonScoreNotificationBadge::UISeasonScoreNotificationBadge(const UISeasonScoreNotificationBadge& other)
    : kiln::Component(other), m_badgeIcon(other.m_badgeIcon) {}

void UISeasonScoreNotificationBadge::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_badgeIcon);
}

// The first refresh shows a milestone that was reached before this badge existed, for which no
// further event would come. After that the milestone event keeps the icon up to date.
void UISeasonScoreNotificationBadge::Start() {
    RefreshNotificationBadge();
    m_milestoneSubscription = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { RefreshNotificationBadge(); }),
                                                 std::vector<EventValue>{QZEventCode::SeasonScoreMilestoneAchieved});
}

void UISeasonScoreNotificationBadge::OnDestroy() { m_milestoneSubscription.Dispose(); }

// Reads the calculator's flag and doesn't clear it, so drawing the badge never marks a milestone
// as seen. Without a calculator the icon is hidden.
void UISeasonScoreNotificationBadge::RefreshNotificationBadge() {
    const SeasonScoreCalculator* calculator = SeasonScorePopupsCalculator();
    SeasonScorePopupsShow(m_badgeIcon, calculator != nullptr && calculator->HasHitNewMilestone());
}

// --- the overlays --------------------------------------------------------------------------------

void UISeasonScoreMainOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_timerWithoutDate);
    remap(m_timerWithDate);
    remap(m_countdownTimer);
    remap(m_helpButton);
}

// The base class's Awake runs before the button is bound, as in the other screens and popups here.
// The help button may be absent.
void UISeasonScoreMainOverlay::Awake() {
    QuarnScreenBase::Awake();
    SeasonScorePopupsBind(m_helpButton, [this] { OpenHelpPopup(); });
}

// Runs on each opening, so the choice between the countdown and the undated label is made afresh
// from the schedule and the server's time.
void UISeasonScoreMainOverlay::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    SubscribeToEvent(EventRouter::Handler2([this](EventValue, const EventParameter& parameter) {
        // Another screen's opening closes the overlay unless that screen keeps it. The IsOpen test
        // stops a late event from closing it a second time.
        if (IsOpen() && !SeasonScorePopupsKeepsOverlay(parameter, OverlayNames::SeasonScoreMainOverlay)) Close();
    }), QuarnUIEventCode::ScreenOpened);
    const std::optional<base::DateTime> countdown = NextSeasonCountdown(Game::SeasonSchedule().NextSeasonStart, Game::ServerTime());
    // The two boxes fill the same bar, so exactly one of them may be visible. Both calls test the
    // same optional with opposite sense, which keeps them exclusive.
    SeasonScorePopupsShow(m_timerWithDate, countdown.has_value());
    SeasonScorePopupsShow(m_timerWithoutDate, !countdown.has_value());
    if (countdown && m_countdownTimer != nullptr) m_countdownTimer->SetTargetDate(*countdown, nullptr);
}

// The help popup is shared between topics, so the data names the page it has to open on.
void UISeasonScoreMainOverlay::OpenHelpPopup() {
    QuarnScreenManager::OpenPopup(PopupNames::SeasonScoreHelpPopup,
                                  std::make_shared<SeasonScoreHelpPopupData>(SeasonScoreHelpPopupData::Page::SeasonScore));
}

void UISeasonScoreResultsOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_rewards);
    remap(m_transitionAnimator);
    remap(m_milestoneAchievedAnimator);
}

// Chooses the milestone whose rewards the strip shows: the current one if there is one, else the
// next one the player can reach. A player without a local score counts as 0.0, so the strip then
// shows the next achievable milestone from zero progress.
void UISeasonScoreResultsOverlay::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    SubscribeToEvent(EventRouter::Handler2([this](EventValue event, const EventParameter& parameter) { OnScreenChanged(event, parameter); }),
                     QuarnUIEventCode::ScreenOpened);
    SeasonScoreCalculator* calculator = SeasonScorePopupsCalculator();
    // The return comes after the subscription on purpose: without a calculator the strip isn't
    // filled, but the overlay still follows screen changes and closes with them.
    if (calculator == nullptr) return;
    const SeasonMilestoneData* milestone = calculator->GetCurrentMilestone();
    if (milestone == nullptr) {
        const std::optional<SeasonScoreProgressData> local = calculator->GetLocalSeasonScore();
        milestone = calculator->GetNextMilestoneDataAchievable(local ? local->OverallProgress : 0.0f);
    }
    // Without any milestone in the configuration the strip keeps what it showed.
    if (milestone != nullptr && m_rewards != nullptr) m_rewards->Init(*milestone);
    // Set from the same flag the notification badge uses, so the strip and the badge agree on
    // whether a new milestone has been reached.
    SeasonScorePopupsSetBool(m_milestoneAchievedAnimator, k_showUpdateBool, calculator->HasHitNewMilestone());
}

// Turned off on the way out, so the next opening starts from false and a still unseen milestone
// makes the bool change to true again.
void UISeasonScoreResultsOverlay::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    SeasonScorePopupsSetBool(m_milestoneAchievedAnimator, k_showUpdateBool, false);
}

// Closes the overlay or moves its strip between the hub and milestone looks, depending on the
// screen that opened. Any other screen that keeps the overlay leaves both bools as they were.
void UISeasonScoreResultsOverlay::OnScreenChanged(EventValue, const EventParameter& parameter) {
    // The pointer form of any_cast returns null on a type mismatch instead of throwing. It matches
    // the exact type, so the sender has to store a QuarnScreenBase pointer; a pointer to a derived
    // screen class would be ignored here.
    const auto* screen = std::any_cast<QuarnScreenBase*>(&parameter);
    if (screen == nullptr || *screen == nullptr) return;
    // Tested before the name, and followed by a return, so that an overlay on its way out doesn't
    // also start a strip transition.
    if (IsOpen() && !SeasonScorePopupsKeepsOverlay(parameter, OverlayNames::SeasonScoreResultsOverlay)) {
        Close();
        return;
    }
    const ScreenNames name = (*screen)->ScreenName();
    if (name == ScreenNames::SeasonScoreHubScreen) {
        // The two bools are written as a pair in both branches, so after either one exactly one of
        // them is true. Setting only the new one would leave the animator with both on after a
        // move from one screen to the other.
        SeasonScorePopupsSetBool(m_transitionAnimator, k_isHubBool, true);
        SeasonScorePopupsSetBool(m_transitionAnimator, k_isMilestoneBool, false);
    } else if (name == ScreenNames::SeasonScoreMilestoneScreen) {
        SeasonScorePopupsSetBool(m_transitionAnimator, k_isHubBool, false);
        SeasonScorePopupsSetBool(m_transitionAnimator, k_isMilestoneBool, true);
    }
}

// --- the popups ----------------------------------------------------------------------------------

void UISeasonScoreAnnouncementPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<UISeasonScoreAnnouncementPopupData>::RemapReferences(remap);
    remap(m_ccStoreButton);
    remap(m_joinTheDiscussionButton);
    remap(m_descriptionLabel);
    remap(m_closeButton);
}

void UISeasonScoreAnnouncementPopup::Awake() {
    QuarnPopupBase<UISeasonScoreAnnouncementPopupData>::Awake();
    // This reference and the next are whole objects and not buttons, because OnDataReceived shows
    // and hides them. The button component is therefore fetched here, and an object without one is
    // simply not bound.
    if (m_ccStoreButton != nullptr) SeasonScorePopupsBind(m_ccStoreButton->GetComponent<kiln::Button>(), [this] { OpenCCStoreHubScreen(); });
    if (m_joinTheDiscussionButton != nullptr) SeasonScorePopupsBind(m_joinTheDiscussionButton->GetComponent<kiln::Button>(), [this] { OpenUrl(); });
    SeasonScorePopupsBind(m_closeButton, [this] { Close(); });
}

// Takes two kinds of payload and brings them to one. A home chain's struct is turned into the
// popup's own data, and anything else goes to the base class unchanged, so OnDataReceived sees a
// single type.
void UISeasonScoreAnnouncementPopup::RefreshContent(const EventParameter& payload) {
    // The home chains hand their own payload; it carries the same state.
    if (const auto* chain = std::any_cast<SeasonScoreAnnouncementData>(&payload)) {
        // The state crosses from the chain's enum to the popup's through its number. The two enums
        // therefore have to keep the same values for the same states; a reordering in one of them
        // would compile and show the wrong button.
        const auto state = static_cast<SeasonScoreAnnouncementPopupState>(static_cast<int32_t>(chain->State));
        // Wrapped as a shared pointer to the popup's data class, the same form
        // GameCCStoreButtonServices passes to OpenPopup. The payload is matched by exact type, so
        // a bare data object would not do.
        QuarnPopupBase<UISeasonScoreAnnouncementPopupData>::RefreshContent(
            EventParameter(std::shared_ptr<UISeasonScoreAnnouncementPopupData>(std::make_shared<UISeasonScoreAnnouncementPopupData>(state))));
        return;
    }
    QuarnPopupBase<UISeasonScoreAnnouncementPopupData>::RefreshContent(payload);
}

// Both buttons are set on each new payload, so a popup object that is shown again doesn't keep the
// button of its last state.
void UISeasonScoreAnnouncementPopup::OnDataReceived(const std::shared_ptr<UISeasonScoreAnnouncementPopupData>& data) {
    QuarnPopupBase<UISeasonScoreAnnouncementPopupData>::OnDataReceived(data);
    SeasonScorePopupsShow(m_ccStoreButton, data->ShowCCStoreButton());
    SeasonScorePopupsShow(m_joinTheDiscussionButton, data->ShowJoinTheDiscussionButton());
}

void UISeasonScoreAnnouncementPopup::OnWillTransitionIn() {
    QuarnPopupBase<UISeasonScoreAnnouncementPopupData>::OnWillTransitionIn();
    // The order counts: this season's year is the first parameter and the upcoming one's the
    // second, and the localised text has to use them that way. They are set on each opening, so a
    // season change in between is picked up.
    if (m_descriptionLabel != nullptr) m_descriptionLabel->SetLocalisationParams(QuarnText::Params{SeasonScorePopupsThisYear(), SeasonScorePopupsNextYear()});
}

// The address is a setting of the popup; when it is empty the tap does nothing. The popup stays
// open in both cases.
void UISeasonScoreAnnouncementPopup::OpenUrl() {
    if (!m_urlToOpen.empty()) GetEngine().GetApplication().OpenURL(m_urlToOpen);
}

void UISeasonScoreAnnouncementPopup::OpenCCStoreHubScreen() {
    // Closed before the move, so the popup doesn't stay on top of the store screen.
    Close();
    QuarnScreenManager::GoToScreen(ScreenNames::CCStoreHubScreen);
}

void UISeasonScoreArrivedPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<QuarnPopupData>::RemapReferences(remap);
    remap(m_hubDescriptionLabel);
    remap(m_pointsDescriptionLabel);
    remap(m_closeButton);
}

void UISeasonScoreArrivedPopup::Awake() {
    QuarnPopupBase<QuarnPopupData>::Awake();
    SeasonScorePopupsBind(m_closeButton, [this] { Close(); });
}

// The hub text takes one year, the points text two. For a player in season N the first gets N's
// year, and the second gets N's year followed by that of N + 1.
void UISeasonScoreArrivedPopup::OnWillTransitionIn() {
    QuarnPopupBase<QuarnPopupData>::OnWillTransitionIn();
    if (m_hubDescriptionLabel != nullptr) m_hubDescriptionLabel->SetLocalisationParams(QuarnText::Params{SeasonScorePopupsThisYear()});
    if (m_pointsDescriptionLabel != nullptr) {
        m_pointsDescriptionLabel->SetLocalisationParams(QuarnText::Params{SeasonScorePopupsThisYear(), SeasonScorePopupsNextYear()});
    }
}

void UISeasonScoreUpdatePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<QuarnPopupData>::RemapReferences(remap);
    remap(m_doNotShowTick);
    remap(m_rulesLabel);
    remap(m_hallOfFameLockLabel);
    remap(m_toggleButton);
    remap(m_confirmButton);
}

void UISeasonScoreUpdatePopup::Awake() {
    QuarnPopupBase<QuarnPopupData>::Awake();
    SeasonScorePopupsBind(m_toggleButton, [this] { OnToggleDoNotShow(); });
    SeasonScorePopupsBind(m_confirmButton, [this] { OnConfirm(); });
}

// Each opening starts unticked, whatever was chosen before. Only the flag and the tick are reset;
// the reminder date in the save stays as it is until the player taps the toggle.
void UISeasonScoreUpdatePopup::OnWillTransitionIn() {
    QuarnPopupBase<QuarnPopupData>::OnWillTransitionIn();
    m_doNotShowAgain = false;
    SeasonScorePopupsShow(m_doNotShowTick, false);
    if (m_hallOfFameLockLabel != nullptr) m_hallOfFameLockLabel->SetLocalisationParams(QuarnText::Params{SeasonScorePopupsThisYear()});
    if (m_rulesLabel != nullptr) m_rulesLabel->SetLocalisationParams(QuarnText::Params{SeasonScorePopupsNextYear()});
}

// The choice is stored at the tap, not at the confirm button, so it holds however the popup is
// left. A second tap runs the same path with false and writes the date for that, which replaces
// the first one.
void UISeasonScoreUpdatePopup::OnToggleDoNotShow() {
    m_doNotShowAgain = !m_doNotShowAgain;
    SeasonScorePopupsShow(m_doNotShowTick, m_doNotShowAgain);
    // The tick has already changed by now, so without a save the toggle still answers the tap, and
    // only the storing is skipped. The instance is tested before the current save is asked for.
    if (!SaveManager::HasInstance()) return;
    Save* save = SaveManager::Current();
    if (save == nullptr) return;
    // Worked out from the server's time, so a changed device clock doesn't move the reminder.
    save->m_seasonChangeReminderDate = SeasonChangeReminderDate(m_doNotShowAgain, Game::ServerTime());
    SaveManager::SaveLocalAsync(SaveManager::k_saveName);
}

// Opens the guide only when the calculator has an address for it, and closes the popup either way,
// so the button works as a plain close button without one.
void UISeasonScoreUpdatePopup::OnConfirm() {
    const SeasonScoreCalculator* calculator = SeasonScorePopupsCalculator();
    if (calculator != nullptr && !calculator->SeasonScoreGuideURL().empty()) {
        GetEngine().GetApplication().OpenURL(calculator->SeasonScoreGuideURL());
    }
    Close();
}

void UISeasonScoreInfoPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<QuarnPopupData>::RemapReferences(remap);
    remap(m_closeButton);
}

// The title and body texts are fixed by the template, so the close button is all there is to bind.
// One class can therefore serve several popup names.
void UISeasonScoreInfoPopup::Awake() {
    QuarnPopupBase<QuarnPopupData>::Awake();
    SeasonScorePopupsBind(m_closeButton, [this] { Close(); });
}

// --- the templates -------------------------------------------------------------------------------

namespace {

// Red, green, blue and alpha, each from 0 to 1. Popup and Bar have an alpha below 1, so a little
// of what lies behind shows through. RewardOn has the same values as Live but its own name, so
// either can change alone.
struct SeasonScorePopupsColours {
    static constexpr kiln::Color Popup{0.10f, 0.08f, 0.16f, 0.96f};
    static constexpr kiln::Color Bar{0.04f, 0.04f, 0.08f, 0.9f};
    static constexpr kiln::Color Button{0.80f, 0.80f, 0.85f, 1.0f};
    static constexpr kiln::Color CCStore{0.30f, 0.55f, 0.40f, 1.0f};
    static constexpr kiln::Color Discussion{0.25f, 0.40f, 0.75f, 1.0f};
    static constexpr kiln::Color Teaser{0.55f, 0.35f, 0.75f, 1.0f};
    static constexpr kiln::Color Live{0.95f, 0.70f, 0.10f, 1.0f};
    static constexpr kiln::Color Badge{0.90f, 0.15f, 0.15f, 1.0f};
    static constexpr kiln::Color Tick{0.20f, 0.75f, 0.30f, 1.0f};
    static constexpr kiln::Color RewardOn{0.95f, 0.70f, 0.10f, 1.0f};
    static constexpr kiln::Color RewardOff{0.20f, 0.22f, 0.28f, 1.0f};
};

// Declares the bools the overlays and the button set by name, which is why callers pass the
// widgets' own constants and not literals. There is a single Idle state and no transition is
// added, so a bool is held without moving the animator to another state.
std::shared_ptr<kiln::AnimatorController> SeasonScorePopupsController(const char* name, std::initializer_list<const char*> bools) {
    auto controller = std::make_shared<kiln::AnimatorController>(name);
    for (const char* b : bools) controller->AddParameter(b, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

kiln::Animator& SeasonScorePopupsAnimator(kiln::GameObject& object, const char* name, std::initializer_list<const char*> bools) {
    auto& animator = object.AddComponent<kiln::Animator>();
    animator.SetRuntimeAnimatorController(SeasonScorePopupsController(name, bools));
    return animator;
}

// The shared base of the overlays and popups: the group and animation components go on the root,
// the drawing on a child canvas that is returned for the content. The sorting orders used here are
// 38 and 39 for the overlays and 50 for the popups, so a popup draws above both.
kiln::GameObject& SeasonScorePopupsRoot(kiln::GameObject& root, int sorting, std::optional<kiln::Color> backdrop) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>().SetSortingOrder(sorting);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    // The overlays pass no backdrop, so the screen under them stays visible; the popups pass black
    // at 0.6.
    if (backdrop) template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, *backdrop);
    return canvas;
}

// A label that names its key and takes its parameters (the designers' localised label).
QuarnText& SeasonScorePopupsKeyLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, const char* key) {
    QuarnText& label = template_boxes::WhiteLabel(parent, name, anchors);
    label.SetCustomKey(key);
    return label;
}

// A panel that draws but lets taps through to the button below it.
kiln::GameObject& SeasonScorePopupsPart(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    kiln::GameObject& part = template_boxes::Panel(parent, name, anchors, colour);
    part.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    return part;
}

// The popups' window: the title and body labels of the popup base, over the popup's panel.
template <class P>
P& SeasonScorePopupsWindow(kiln::GameObject& root, PopupNames name, kiln::GameObject*& window) {
    kiln::GameObject& canvas = SeasonScorePopupsRoot(root, 50, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    // Handed back through the reference parameter, since the return value is the popup component.
    // Rectangles are x, y, width and height as shares of the parent: 0.08 + 0.84 = 0.92 leaves the
    // same 0.08 margin on the right as on the left.
    window = &template_boxes::Panel(canvas, "Window", {0.08f, 0.2f, 0.84f, 0.6f}, SeasonScorePopupsColours::Popup);
    auto& popup = root.AddComponent<P>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(name);
    return popup;
}

void BuildSeasonScoreMainOverlay(kiln::GameObject& root) {
    kiln::GameObject& canvas = SeasonScorePopupsRoot(root, 38, std::nullopt);
    auto& overlay = root.AddComponent<UISeasonScoreMainOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.SetIsOverlay(true);
    // The overlays share one line at the bottom of the screen. This bar ends at 0.02 + 0.30 =
    // 0.32, the help button covers 0.34 to 0.48, and the results overlay's strip runs from 0.52 to
    // 0.98. Widening one means moving the others, also across the two templates.
    kiln::GameObject& bar = template_boxes::Panel(canvas, "TimerBar", {0.02f, 0.01f, 0.30f, 0.06f}, SeasonScorePopupsColours::Bar);
    overlay.m_timerWithoutDate = &template_boxes::Box(bar, "TimerWithoutDate", {0.0f, 0.0f, 1.0f, 1.0f});
    SeasonScorePopupsKeyLabel(*overlay.m_timerWithoutDate, "Label", {0.05f, 0.0f, 0.9f, 1.0f}, "SEASON_SCORE_NEXT_SEASON_SOON");
    overlay.m_timerWithDate = &template_boxes::Box(bar, "TimerWithDate", {0.0f, 0.0f, 1.0f, 1.0f});
    overlay.m_countdownTimer = &template_boxes::CountdownLabel(*overlay.m_timerWithDate, "Countdown", {0.05f, 0.0f, 0.9f, 1.0f});
    overlay.m_helpButton = &template_boxes::ButtonPanel(canvas, "HelpButton", {0.34f, 0.01f, 0.14f, 0.06f}, SeasonScorePopupsColours::Button);
}

void BuildSeasonScoreResultsOverlay(kiln::GameObject& root) {
    kiln::GameObject& canvas = SeasonScorePopupsRoot(root, 39, std::nullopt);
    auto& overlay = root.AddComponent<UISeasonScoreResultsOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.SetIsOverlay(true);
    kiln::GameObject& strip = template_boxes::Panel(canvas, "RewardStrip", {0.52f, 0.01f, 0.46f, 0.06f}, SeasonScorePopupsColours::Bar);
    overlay.m_transitionAnimator = &SeasonScorePopupsAnimator(strip, "SeasonScoreResultsTransition",
                                                              {UISeasonScoreResultsOverlay::k_isHubBool, UISeasonScoreResultsOverlay::k_isMilestoneBool});
    // The achieved bool has its own box and animator, apart from the strip's, so it can be on in
    // either the hub or the milestone look.
    kiln::GameObject& achieved = template_boxes::Box(strip, "MilestoneAchieved", {0.0f, 0.0f, 1.0f, 1.0f});
    overlay.m_milestoneAchievedAnimator = &SeasonScorePopupsAnimator(achieved, "SeasonScoreMilestoneAchieved", {UISeasonScoreResultsOverlay::k_showUpdateBool});
    // The reward strip's own object over the whole bar.
    kiln::GameObject& rewards = template_boxes::Box(strip, "Rewards", {0.0f, 0.0f, 1.0f, 1.0f});
    UISeasonScoreMilestoneRewards& r = rewards.AddComponent<UISeasonScoreMilestoneRewards>();
    overlay.m_rewards = &r;
    // Makes the lit and the dull panel of one reward at the same place and stores them in the
    // fields passed by reference. The four slots start 0.25 apart and are 0.23 wide, which leaves
    // gaps of 0.02; the last ends at 0.76 + 0.23 = 0.99.
    const auto pair = [&rewards](const char* name, float x, kiln::GameObject*& active, kiln::GameObject*& inactive) {
        active = &template_boxes::Panel(rewards, std::string(name) + "Active", {x, 0.1f, 0.23f, 0.8f}, SeasonScorePopupsColours::RewardOn);
        inactive = &template_boxes::Panel(rewards, std::string(name) + "Inactive", {x, 0.1f, 0.23f, 0.8f}, SeasonScorePopupsColours::RewardOff);
    };
    pair("CCPoints", 0.01f, r.m_ccActive, r.m_ccInactive);
    pair("Crate", 0.26f, r.m_crateActive, r.m_crateInactive);
    pair("CrateTimeReduction", 0.51f, r.m_reductionActive, r.m_reductionInactive);
    pair("ProfileFrame", 0.76f, r.m_frameActive, r.m_frameInactive);
    // The labels and icons hang under the active panels, so they vanish with them when a reward
    // isn't part of the milestone. The pair calls above have to run first, because these lines
    // dereference the panels they create.
    r.m_ccLabel = &template_boxes::RichWhiteLabel(*r.m_ccActive, "Label", {0.0f, 0.5f, 1.0f, 0.5f});
    r.m_reductionPercentLabel = &template_boxes::LiteralWhiteLabel(*r.m_reductionActive, "Percent", {0.0f, 0.5f, 1.0f, 0.5f});
    r.m_reductionSubLabel = &template_boxes::LiteralWhiteLabel(*r.m_reductionActive, "Label", {0.0f, 0.0f, 1.0f, 0.5f});
    r.m_crateIcon = template_boxes::Panel(*r.m_crateActive, "Icon", {0.3f, 0.5f, 0.4f, 0.5f}, kiln::Color::White()).GetComponent<QuarnImage>();
    r.m_frameImage = template_boxes::Panel(*r.m_frameActive, "Frame", {0.0f, 0.5f, 0.3f, 0.5f}, kiln::Color::White()).GetComponent<QuarnImage>();
    r.m_frameLabel = &template_boxes::LiteralWhiteLabel(*r.m_frameActive, "Label", {0.0f, 0.0f, 1.0f, 0.5f});
}

void BuildSeasonScoreAnnouncementPopup(kiln::GameObject& root) {
    kiln::GameObject* window = nullptr;
    auto& popup = SeasonScorePopupsWindow<UISeasonScoreAnnouncementPopup>(root, PopupNames::SeasonScoreAnnouncementPopup, window);
    popup.m_descriptionLabel = &SeasonScorePopupsKeyLabel(*window, "Description", {0.05f, 0.45f, 0.9f, 0.4f}, k_seasonScoreAnnouncementKey);
    // This button and the discussion button below have the same rectangle. That works because the
    // popup's state decides which one is shown; a state that showed both would stack them.
    popup.m_ccStoreButton = &template_boxes::ButtonPanel(*window, "CCStoreButton", {0.1f, 0.08f, 0.8f, 0.15f}, SeasonScorePopupsColours::CCStore).GetGameObject();
    popup.m_joinTheDiscussionButton =
        &template_boxes::ButtonPanel(*window, "JoinTheDiscussionButton", {0.1f, 0.08f, 0.8f, 0.15f}, SeasonScorePopupsColours::Discussion).GetGameObject();
    popup.m_closeButton = &template_boxes::ButtonPanel(*window, "CloseButton", {0.86f, 0.88f, 0.12f, 0.1f}, SeasonScorePopupsColours::Button);
}

void BuildSeasonScoreArrivedPopup(kiln::GameObject& root) {
    kiln::GameObject* window = nullptr;
    auto& popup = SeasonScorePopupsWindow<UISeasonScoreArrivedPopup>(root, PopupNames::SeasonScoreArrivedPopup, window);
    SeasonScorePopupsPart(*window, "Headline", {0.05f, 0.75f, 0.9f, 0.12f}, SeasonScorePopupsColours::Live);
    popup.m_hubDescriptionLabel = &SeasonScorePopupsKeyLabel(*window, "HubDescription", {0.05f, 0.45f, 0.9f, 0.25f}, k_seasonScoreArrivedHubKey);
    popup.m_pointsDescriptionLabel =
        &SeasonScorePopupsKeyLabel(*window, "PointsDescription", {0.05f, 0.2f, 0.9f, 0.25f}, k_seasonScoreArrivedPointsKey);
    popup.m_closeButton = &template_boxes::ButtonPanel(*window, "CloseButton", {0.3f, 0.03f, 0.4f, 0.12f}, SeasonScorePopupsColours::Button);
}

void BuildSeasonScoreUpdatePopup(kiln::GameObject& root) {
    kiln::GameObject* window = nullptr;
    auto& popup = SeasonScorePopupsWindow<UISeasonScoreUpdatePopup>(root, PopupNames::SeasonScoreUpdatePopup, window);
    popup.m_rulesLabel = &SeasonScorePopupsKeyLabel(*window, "Rules", {0.05f, 0.6f, 0.9f, 0.3f}, k_seasonScoreUpdateRulesKey);
    popup.m_hallOfFameLockLabel =
        &SeasonScorePopupsKeyLabel(*window, "HallOfFameLock", {0.05f, 0.38f, 0.9f, 0.2f}, k_seasonScoreUpdateHallOfFameKey);
    popup.m_toggleButton = &template_boxes::ButtonPanel(*window, "DoNotShowToggle", {0.05f, 0.2f, 0.12f, 0.12f}, SeasonScorePopupsColours::Button);
    // The tick is a child of the toggle and lies over its middle. It is made as a part that lets
    // taps through, so a tap on the tick still reaches the toggle.
    popup.m_doNotShowTick = &SeasonScorePopupsPart(popup.m_toggleButton->GetGameObject(), "Tick", {0.15f, 0.15f, 0.7f, 0.7f}, SeasonScorePopupsColours::Tick);
    // Hidden from the start, to match a "do not show" choice that is off.
    popup.m_doNotShowTick->SetActive(false);
    popup.m_confirmButton = &template_boxes::ButtonPanel(*window, "ConfirmButton", {0.3f, 0.03f, 0.4f, 0.12f}, SeasonScorePopupsColours::CCStore);
}

// A popup of a title and a body under their keys, and a close button.
void BuildSeasonScoreInfoPopup(kiln::GameObject& root, PopupNames name, const char* titleKey, const char* bodyKey) {
    kiln::GameObject* window = nullptr;
    auto& popup = SeasonScorePopupsWindow<UISeasonScoreInfoPopup>(root, name, window);
    // The title and body go into the popup's general text references as objects. Their keys are
    // fixed here and no parameters are set later, so these texts can't contain placeholders.
    popup.m_titleText = &SeasonScorePopupsKeyLabel(*window, "Title", {0.05f, 0.75f, 0.9f, 0.15f}, titleKey).GetGameObject();
    popup.m_bodyText = &SeasonScorePopupsKeyLabel(*window, "Body", {0.05f, 0.25f, 0.9f, 0.45f}, bodyKey).GetGameObject();
    popup.m_closeButton = &template_boxes::ButtonPanel(*window, "CloseButton", {0.3f, 0.03f, 0.4f, 0.12f}, SeasonScorePopupsColours::Button);
}

}  // namespace

// Gives the CC store button its ways into the game as a set of functions. The functions stored
// here capture nothing and look up the session, calculator or screen manager when they are called,
// so the set can be filled before those exist.
CCStoreButtonServices GameCCStoreButtonServices() {
    CCStoreButtonServices s;
    s.seasonStage = SeasonScorePopupsStage;
    s.ccPoints = [] {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->CCPoints : int64_t{0};
    };
    s.loadingPopup = [](bool open) {
        if (open) {
            QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        } else {
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        }
    };
    // Asks the server for the score and reports only success or failure; the reply's data is
    // dropped. Without a calculator onFailure runs at once, before this returns, so the caller has
    // to be ready for its callback before it makes the call.
    s.getSeasonScoreFromServer = [](std::function<void()> onSuccess, std::function<void()> onFailure) {
        SeasonScoreCalculator* calculator = SeasonScorePopupsCalculator();
        if (calculator == nullptr) {
            if (onFailure) onFailure();
            return;
        }
        calculator->GetSeasonScoreFromServer(
            [onSuccess = std::move(onSuccess)](const SeasonScoreProgressData&) {
                if (onSuccess) onSuccess();
            },
            std::move(onFailure));
    };
    // The hub shows the calculator's own local score; the reply only refreshed what it is made of.
    s.goToSeasonScoreHub = [] {
        SeasonScoreCalculator* calculator = SeasonScorePopupsCalculator();
        const std::optional<SeasonScoreProgressData> local = calculator != nullptr ? calculator->GetLocalSeasonScore() : std::nullopt;
        // The hub can't be opened without a score to show, so the tap ends in a log entry and the
        // player stays on the present screen.
        if (!local) {
            QZLogUtil::LogError(k_ccStoreButtonLogSection, "No local season score to show in the hub.");
            return;
        }
        QuarnScreenManager::GoToScreen(ScreenNames::SeasonScoreHubScreen, std::make_shared<SeasonScoreHubScreenData>(*local));
    };
    s.openSeasonScoreAnnouncement = [](bool showCCStoreButton) {
        // One flag chooses between two states: true offers the store button, false the discussion
        // button.
        const auto state = showCCStoreButton ? SeasonScoreAnnouncementPopupState::ShowCCStoreButton
                                             : SeasonScoreAnnouncementPopupState::ShowJoinTheDiscussionButton;
        QuarnScreenManager::OpenPopup(PopupNames::SeasonScoreAnnouncementPopup, std::make_shared<UISeasonScoreAnnouncementPopupData>(state));
    };
    s.goToCCStoreHub = [] { QuarnScreenManager::GoToScreen(ScreenNames::CCStoreHubScreen); };
    s.logError = [](const std::string& message) { QZLogUtil::LogError(k_ccStoreButtonLogSection, message); };
    return s;
}

// Puts three full-size parts on top of each other in the entry and adds the badge. The parts let
// taps through, so the entry's own button keeps receiving them whichever part is visible.
void BuildSeasonScoreButton(kiln::GameObject& buttonRoot) {
    auto& button = buttonRoot.AddComponent<UISeasonScoreButton>();
    button.m_ccStore = &SeasonScorePopupsPart(buttonRoot, "CCStorePart", {0.0f, 0.0f, 1.0f, 1.0f}, SeasonScorePopupsColours::CCStore);
    SeasonScorePopupsKeyLabel(*button.m_ccStore, "Caption", {0.05f, 0.1f, 0.9f, 0.8f}, "HOME_CC_STORE").SetAlignment(kiln::TextAnchor::MiddleCenter);
    button.m_teaser = &SeasonScorePopupsPart(buttonRoot, "TeaserPart", {0.0f, 0.0f, 1.0f, 1.0f}, SeasonScorePopupsColours::Teaser);
    button.m_live = &SeasonScorePopupsPart(buttonRoot, "LivePart", {0.0f, 0.0f, 1.0f, 1.0f}, SeasonScorePopupsColours::Live);
    button.m_subStateAnimator = &SeasonScorePopupsAnimator(*button.m_live, "SeasonScoreButtonSubState",
                                                           {UISeasonScoreButton::k_progressBool, UISeasonScoreButton::k_timerBool});
    // The live part's layout: progress at the upper left from 0.02 to 0.47, the milestone at the
    // upper right from 0.5 to 0.98, and the timer across the lower half.
    button.m_progressLabel = &template_boxes::LiteralWhiteLabel(*button.m_live, "Progress", {0.02f, 0.5f, 0.45f, 0.5f});
    button.m_countdownTimer = &template_boxes::CountdownLabel(*button.m_live, "Timer", {0.02f, 0.0f, 0.96f, 0.5f});
    button.m_currentMilestone = &template_boxes::Box(*button.m_live, "CurrentMilestone", {0.5f, 0.5f, 0.48f, 0.5f});
    button.m_currentMilestoneLabel = &template_boxes::LiteralWhiteLabel(*button.m_currentMilestone, "Label", {0.0f, 0.0f, 1.0f, 1.0f});
    button.m_currentMilestone->SetActive(false);
    // All three start hidden, and UpdateButtonState then shows those the stage calls for. Without
    // this they would cover one another until it has run.
    for (kiln::GameObject* part : {button.m_ccStore, button.m_teaser, button.m_live}) part->SetActive(false);
    // The badge in the entry's top right corner.
    kiln::GameObject& badge = template_boxes::Box(buttonRoot, "SeasonScoreNotificationBadge", {0.88f, 0.7f, 0.12f, 0.3f});
    // The component sits on the badge box and switches only the icon below it. Its own object
    // stays active, so hiding the icon doesn't switch off the component that has to show it again.
    auto& notification = badge.AddComponent<UISeasonScoreNotificationBadge>();
    notification.m_badgeIcon = &SeasonScorePopupsPart(badge, "Icon", {0.0f, 0.0f, 1.0f, 1.0f}, SeasonScorePopupsColours::Badge);
    notification.m_badgeIcon->SetActive(false);
}

// Registers a builder under each overlay and popup name. The two information popups share one
// builder, so small lambdas supply their name and text keys.
void UseSeasonScorePopups() {
    ScreenTemplates::UseOverlay(OverlayNames::SeasonScoreMainOverlay, BuildSeasonScoreMainOverlay);
    ScreenTemplates::UseOverlay(OverlayNames::SeasonScoreResultsOverlay, BuildSeasonScoreResultsOverlay);
    ScreenTemplates::UsePopup(PopupNames::SeasonScoreAnnouncementPopup, BuildSeasonScoreAnnouncementPopup);
    ScreenTemplates::UsePopup(PopupNames::SeasonScoreArrivedPopup, BuildSeasonScoreArrivedPopup);
    ScreenTemplates::UsePopup(PopupNames::SeasonScoreUpdatePopup, BuildSeasonScoreUpdatePopup);
    ScreenTemplates::UsePopup(PopupNames::SeasonRefreshCompletePopup, [](kiln::GameObject& root) {
        BuildSeasonScoreInfoPopup(root, PopupNames::SeasonRefreshCompletePopup, "SEASON_REFRESH_COMPLETE_POPUP_TITLE",
                                  "SEASON_REFRESH_COMPLETE_POPUP_BODY");
    });
    ScreenTemplates::UsePopup(PopupNames::LegacyPointsInfoPopup, [](kiln::GameObject& root) {
        BuildSeasonScoreInfoPopup(root, PopupNames::LegacyPointsInfoPopup, "LEGACY_POINTS_SENTENCE_CASE", "LEGACY_POINTS_INFO_POPUP_BODY");
    });
    // The home screen's CC store entry carries the season score button's parts and its badge,
    // and its tap goes by the season stage: the entry's own button is handed to the CC store
    // button, so the home screen binds no tap of its own to it.
    ScreenTemplates::DecorateScreen(ScreenNames::HomeScreen, "SeasonScoreButton", [](kiln::GameObject& root) {
        auto* home = root.GetComponent<UIHomeScreen>();
        // Without the home screen component or an entry to build on, the screen is left as it is,
        // and its own store button keeps its normal tap.
        if (home == nullptr || home->m_ccStoreButtonRoot == nullptr) return;
        BuildSeasonScoreButton(*home->m_ccStoreButtonRoot);
        home->m_ccStoreButtonRoot->AddComponent<UICCStoreButton>().m_services = GameCCStoreButtonServices();
        // Only the home screen's reference is cleared; the button itself stays on the entry for
        // the CC store button to use. This has to happen before the home screen binds its taps, or
        // one tap would run both actions.
        home->m_ccStoreButton = nullptr;
    });
}

}  // namespace pitlune
