#pragma once
// The watch-to-earn ladder popup and the personalised-ads opt-in popups as screens of the game,
// with the program's templates.
//
// The ladder ("WTEPopup", opened with the watch-at-once flag) shows every stage of the period's
// ladder against the ads watched, the time to the next period and, after a video, what it earned;
// its watch button runs the one watch routine of the rewarded-ads row for the ladder, and each
// AdvertStateChanged while it is open redraws it. The rows are remade when the ladder's length
// changes. Claiming the last stage closes it.
//
// The free-boost popup ("W2EBoostPopup", home's offer after a race the rival won) earns a boost
// per video: its free-boost button ("FreeBoostButton", with the boosts left this period, or the
// time to the next period once none is left) runs the rewarded-ads row's watch routine for the
// boost advert, and the backend's claim reply names the boost earned, which the popup then shows
// ("BoostReward": its picture, tapped for the boost's information; "BoostName": "amount x name").
// A reply that comes after the popup closed shows nothing.
//
// The opt-in popups ("RewardedAdsPopup", "CCPARewardedAdsPopup") are what the personalised-ads
// consent asks before a rewarded video: agree or decline, each answered once per opening, then
// the continuation (the video). The CCPA popup's do-not-sell tick starts at the stored choice and
// is stored with the answer only while its row is shown.
//
// The settings popup ("RewardedAdsSettingsPopup") asks the settings screen's question when the
// player switches personalised adverts off: agree or decline, answered once per opening, the
// popup closed before the answer is handed on.

#include "platform/social/ads/WatchToEarn.h"
#include "features/collection/ui/BoostDisplays.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/QuarnText.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Button;
}  // namespace kiln

namespace pitlune {
class QuarnAnimatedUI;
class QuarnImage;
}  // namespace pitlune

namespace pitlune::rows {

class RewardedAdsOptInPopupData : public QuarnPopupData {
public:
    explicit RewardedAdsOptInPopupData(std::function<void()> answered) : onAcceptOrReject(std::move(answered)) {}
    std::function<void()> onAcceptOrReject;
};

class CcpaRewardedAdsOptInPopupData : public QuarnPopupData {
public:
    CcpaRewardedAdsOptInPopupData(std::function<void()> accept, std::function<void()> reject)
        : onAccept(std::move(accept)), onReject(std::move(reject)) {}
    std::function<void()> onAccept, onReject;
};

class RewardedAdsSettingsPopupData : public QuarnPopupData {
public:
    explicit RewardedAdsSettingsPopupData(std::function<void(bool agreed)> answered) : callback(std::move(answered)) {}
    std::function<void(bool agreed)> callback;
};

// The controller over the game's save, the ads facade and the consent layer.
ads::RewardedAdsOptInController GameOptInController();

class UIRewardedAdsOptInPopup : public QuarnPopupBase<RewardedAdsOptInPopupData> {
public:
    UIRewardedAdsOptInPopup() = default;
    UIRewardedAdsOptInPopup(const UIRewardedAdsOptInPopup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<RewardedAdsOptInPopupData>& data) override;
    void OptIn();
    void OptOut();
    void OnBackButton() override { OptOut(); }
    // This opening's question is still open.
    bool Unanswered() const { return m_open != nullptr; }

    // The two answers' buttons (none: answered by the phone's back only).
    kiln::Button* m_optInButton = nullptr;
    kiln::Button* m_optOutButton = nullptr;

private:
    void Answer(bool agreed);
    std::shared_ptr<RewardedAdsOptInPopupData> m_open;
};

class UICcpaRewardedAdsOptInPopup : public QuarnPopupBase<CcpaRewardedAdsOptInPopupData> {
public:
    UICcpaRewardedAdsOptInPopup() = default;
    UICcpaRewardedAdsOptInPopup(const UICcpaRewardedAdsOptInPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<CcpaRewardedAdsOptInPopupData>& data) override;
    void ToggleCheckbox();
    void OptIn();
    void OptOut();
    void OnBackButton() override { OptOut(); }
    bool IsChecked() const;
    bool IsRowVisible() const;
    bool Unanswered() const { return m_open != nullptr; }

    // Designer data: the checkbox row and its tick (each shown by its active state).
    kiln::Ref<kiln::GameObject> m_checkboxRoot;
    kiln::Ref<kiln::GameObject> m_checkboxTick;

private:
    void Answer(bool agreed);
    std::shared_ptr<CcpaRewardedAdsOptInPopupData> m_open;
};

class UIRewardedAdsSettingsPopup : public QuarnPopupBase<RewardedAdsSettingsPopupData> {
public:
    UIRewardedAdsSettingsPopup() = default;
    UIRewardedAdsSettingsPopup(const UIRewardedAdsSettingsPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Shows the two answers in place of the single button.
    void OnDataReceived(const std::shared_ptr<RewardedAdsSettingsPopupData>& data) override;
    void OnAgree() { Answer(true); }
    void OnDisagree() { Answer(false); }
    void OnBackButton() override { OnDisagree(); }
    bool Unanswered() const { return m_open != nullptr; }

    // Designer data: the container of the single button and that of the two answers.
    kiln::Ref<kiln::GameObject> m_oneButtonContainer;
    kiln::Ref<kiln::GameObject> m_twoButtonContainer;

private:
    void Answer(bool agreed);
    std::shared_ptr<RewardedAdsSettingsPopupData> m_open;
};

// One row of the ladder: the stage's reward and whether it was watched, is next or locked.
class WTELadderRowItem : public kiln::Component {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_label); }
    void Show(const ads::LadderStage& stage);
    const ads::LadderStage& Stage() const { return m_stage; }
    std::string Text() const;

    kiln::Ref<QuarnText> m_label;

private:
    ads::LadderStage m_stage;
};

class UIWTEPopup : public QuarnScreenBase {
public:
    UIWTEPopup() = default;
    UIWTEPopup(const UIWTEPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // The payload is the watch-at-once flag (a bool; none counts as false).
    void RefreshContent(const EventParameter& payload) override;
    void OnHasTransitionedIn() override;
    void WatchNextVideo();

    void Refresh(bool watchAtOnce);
    const std::vector<WTELadderRowItem*>& Rows() const { return m_rows; }
    const std::string& EarnedText() const { return m_earnedText; }
    bool WatchButtonShown() const;
    // The server time the countdown runs to (ms since the Unix epoch).
    int64_t PeriodEndsAtMs() const { return m_periodEndsAtMs; }
    int32_t RowsMade() const { return m_rowsMade; }

    // Designer data.
    kiln::Ref<kiln::GameObject> m_watchNext;
    kiln::Ref<kiln::GameObject> m_adsParent;
    kiln::Ref<WTELadderRowItem> m_lastAd;
    kiln::Ref<QuarnText> m_earnReward;
    kiln::Ref<kiln::GameObject> m_earnedSection;

private:
    void WriteEarnedText();
    std::vector<WTELadderRowItem*> m_rows;
    std::string m_earnedText;
    int64_t m_periodEndsAtMs = 0;
    int32_t m_rowsMade = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class UIWTEBoostPopup : public QuarnScreenBase {
public:
    static constexpr const char* k_rewardTrigger = "BoostReward";
    static constexpr const char* k_rewardFinalTrigger = "BoostRewardFinal";

    UIWTEBoostPopup() = default;
    UIWTEBoostPopup(const UIWTEBoostPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void OnHasTransitionedOut() override;

    // The free-boost button's press: one video of the boost advert, claimed at the backend.
    void WatchNextVideo();
    // The boost information of the first boost card whose icon is `boostIcon` (nothing for an
    // icon no boost has).
    void ShowBoostInfo(const std::string& boostIcon);
    // The boost earned (item id, amount): its picture and "amount x name", and the reward's
    // animation (the final one once no boost advert is left this period).
    void ShowBoost(const std::string& itemId, int64_t amount);

    // What the popup shows now: the boost earned last (empty before one), its line, and the
    // animation trigger last set ("BoostReward", "BoostRewardFinal"; empty when reset).
    const std::string& ShownBoostId() const { return m_shownBoostId; }
    const std::string& ShownBoostIcon() const { return m_shownBoostIcon; }
    const std::string& RewardTrigger() const { return m_rewardTrigger; }

    // Designer data: the reward's animation, picture (a button: its tap shows the boost's
    // information) and name; the free-boost button; the close button.
    kiln::Ref<QuarnAnimatedUI> m_animator;
    kiln::Ref<QuarnImage> m_boostReward;
    kiln::Ref<QuarnText> m_boostName;
    kiln::Ref<UIFreeBoostButton> m_freeBoostButton;
    kiln::Button* m_rewardButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    void ResetTriggers(bool rewardToo);
    std::string m_shownBoostId, m_shownBoostIcon, m_rewardTrigger;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The popups' templates in the program's scene.
void UseWatchToEarnScreens();
// Opens the consent popup of that name ("RewardedAdsPopup", "CCPARewardedAdsPopup") with the
// continuation its answer calls; another name runs the continuation at once (logged).
void OpenRewardedAdsConsentPopup(const std::string& popupName, std::function<void()> onAnswer);
// Opens the settings screen's question; the answer (agreed or not) reaches `onAnswer` once.
void OpenRewardedAdsSettingsPopup(std::function<void(bool agreed)> onAnswer);

}  // namespace pitlune::rows
