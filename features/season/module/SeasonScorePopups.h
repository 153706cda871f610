#pragma once
// The season score outside the hub, as the program shows it: the home screen's season score
// button (teaser, live progress with the next season's countdown and the current milestone, or
// the CC store part, by the season stage) with its new-milestone badge; the two overlays the hub
// and the milestone screen open (the next season's countdown with the help button, and the
// current milestone's rewards with the new-milestone animation); the popups that tell the player
// about the season score (the announcement, the arrived popup and the season-change reminder);
// and the two information popups the program lacked (the refresh complete popup the CC store
// hub asks for, and the legacy points information a reward's info button opens).
//
//     UseSeasonScorePopups();   // once, before the game's scene is built

#include "features/season/module/SeasonScoreScreens.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Animator;
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class CountdownTimer;
class QuarnText;

// The home screen's season score button. It wakes subscribed (the progress and milestone events
// refresh it, the stage event redraws its parts) and drops its subscriptions when destroyed.
class UISeasonScoreButton : public kiln::Component {
public:
    static constexpr const char* k_progressBool = "Progress";
    static constexpr const char* k_timerBool = "Timer";

    UISeasonScoreButton() = default;
    UISeasonScoreButton(const UISeasonScoreButton& other);

    kiln::GameObject* m_teaser = nullptr;
    kiln::GameObject* m_live = nullptr;
    kiln::GameObject* m_ccStore = nullptr;
    kiln::Animator* m_subStateAnimator = nullptr;
    CountdownTimer* m_countdownTimer = nullptr;
    QuarnText* m_progressLabel = nullptr;
    kiln::GameObject* m_currentMilestone = nullptr;
    QuarnText* m_currentMilestoneLabel = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void RefreshButton();
    void UpdateButtonState();

private:
    RouterSubscription m_refreshSubscription;
    RouterSubscription m_stageSubscription;
};

// The badge over the button: shown exactly while the calculator has hit a milestone not yet seen
// (the hub marks it seen), looked at when it starts and on every new milestone.
class UISeasonScoreNotificationBadge : public kiln::Component {
public:
    UISeasonScoreNotificationBadge() = default;
    UISeasonScoreNotificationBadge(const UISeasonScoreNotificationBadge& other);

    kiln::GameObject* m_badgeIcon = nullptr;

    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void RefreshNotificationBadge();

private:
    RouterSubscription m_milestoneSubscription;
};

// The next season's countdown (or the timer without a date) and the help button.
class UISeasonScoreMainOverlay : public QuarnScreenBase {
public:
    kiln::GameObject* m_timerWithoutDate = nullptr;
    kiln::GameObject* m_timerWithDate = nullptr;
    CountdownTimer* m_countdownTimer = nullptr;
    kiln::Button* m_helpButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OpenHelpPopup();
};

// The reward strip of the current milestone (the next one while none is reached), the
// milestone-achieved animator's "ShowUpdate" while a new milestone waits, and the transition
// animator's "IsHub" / "IsMilestone" by the season score screen opened while it is open.
class UISeasonScoreResultsOverlay : public QuarnScreenBase {
public:
    static constexpr const char* k_showUpdateBool = "ShowUpdate";
    static constexpr const char* k_isHubBool = "IsHub";
    static constexpr const char* k_isMilestoneBool = "IsMilestone";

    UISeasonScoreMilestoneRewards* m_rewards = nullptr;
    kiln::Animator* m_transitionAnimator = nullptr;
    kiln::Animator* m_milestoneAchievedAnimator = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnScreenChanged(EventValue event, const EventParameter& parameter);
};

// The announcement popup's data: which of its two buttons it shows.
enum class SeasonScoreAnnouncementPopupState : int32_t { ShowJoinTheDiscussionButton = 0, ShowCCStoreButton = 1 };
class UISeasonScoreAnnouncementPopupData : public QuarnPopupData {
public:
    explicit UISeasonScoreAnnouncementPopupData(SeasonScoreAnnouncementPopupState state) : State(state) {}
    SeasonScoreAnnouncementPopupState State = SeasonScoreAnnouncementPopupState::ShowJoinTheDiscussionButton;
    bool ShowCCStoreButton() const { return State == SeasonScoreAnnouncementPopupState::ShowCCStoreButton; }
    bool ShowJoinTheDiscussionButton() const { return State == SeasonScoreAnnouncementPopupState::ShowJoinTheDiscussionButton; }
};

// The next season is announced: this season's and the upcoming one's years, and the CC store or
// the discussion page. It takes its data as a record or as the home chains' announcement payload.
class UISeasonScoreAnnouncementPopup : public QuarnPopupBase<UISeasonScoreAnnouncementPopupData> {
public:
    std::string m_urlToOpen;
    kiln::GameObject* m_ccStoreButton = nullptr;
    kiln::GameObject* m_joinTheDiscussionButton = nullptr;
    QuarnText* m_descriptionLabel = nullptr;
    kiln::Button* m_closeButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void RefreshContent(const EventParameter& payload) override;
    void OnDataReceived(const std::shared_ptr<UISeasonScoreAnnouncementPopupData>& data) override;
    void OnWillTransitionIn() override;

    void OpenUrl();
    void OpenCCStoreHubScreen();
};

// The season score hub has opened: this season's year, and both years on the points text.
class UISeasonScoreArrivedPopup : public QuarnPopupBase<QuarnPopupData> {
public:
    QuarnText* m_hubDescriptionLabel = nullptr;
    QuarnText* m_pointsDescriptionLabel = nullptr;
    kiln::Button* m_closeButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
};

// The season-change reminder: a do-not-show-again tick that moves the save's reminder date
// (never, or seven days on), and the season score guide.
class UISeasonScoreUpdatePopup : public QuarnPopupBase<QuarnPopupData> {
public:
    static constexpr int32_t kDaysBetweenReminders = 7;

    kiln::GameObject* m_doNotShowTick = nullptr;
    QuarnText* m_rulesLabel = nullptr;
    QuarnText* m_hallOfFameLockLabel = nullptr;
    kiln::Button* m_toggleButton = nullptr;
    kiln::Button* m_confirmButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OnToggleDoNotShow();
    void OnConfirm();
    bool DoNotShowAgain() const { return m_doNotShowAgain; }

private:
    bool m_doNotShowAgain = false;
};

// A popup of a title, a body and a close button (the refresh complete and legacy points ones).
class UISeasonScoreInfoPopup : public QuarnPopupBase<QuarnPopupData> {
public:
    kiln::Button* m_closeButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// The texts' keys, each with the parameters named.
inline constexpr const char* k_seasonScoreAnnouncementKey = "SEASON_SCORE_ANNOUNCEMENT_DESCRIPTION";  // {0} this year, {1} next
inline constexpr const char* k_seasonScoreArrivedHubKey = "SEASON_SCORE_ARRIVED_HUB_DESCRIPTION";      // {0} this year
inline constexpr const char* k_seasonScoreArrivedPointsKey = "SEASON_SCORE_ARRIVED_POINTS_DESCRIPTION";  // {0} this year, {1} next
inline constexpr const char* k_seasonScoreUpdateRulesKey = "SEASON_SCORE_UPDATE_RULES";                // {0} next year
inline constexpr const char* k_seasonScoreUpdateHallOfFameKey = "SEASON_SCORE_UPDATE_HALL_OF_FAME_LOCK";  // {0} this year

// Adds the season score button's parts and the badge under the home screen's championship-store
// entry.
void BuildSeasonScoreButton(kiln::GameObject& buttonRoot);

// The championship-store button's neighbours in the live game: the season stage and the CC
// points of the session, the loading popup, the calculator's server score, and the hub (with the
// calculator's local score), the announcement popup and the CC store hub it leads to. Every
// member reads the game at its call.
inline constexpr const char* k_ccStoreButtonLogSection = "UICCStoreButton";
struct CCStoreButtonServices;
CCStoreButtonServices GameCCStoreButtonServices();

// Installs the two overlays' and the five popups' templates and puts the button on every home
// screen the program builds, its championship-store entry's tap taken by the stage.
void UseSeasonScorePopups();

}  // namespace pitlune
