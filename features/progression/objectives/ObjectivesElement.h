#pragma once
// One objective on the objectives screen, without its view: the state it shows (in progress,
// complete, claimed, waiting for an advert unlock), the change it plays since the player last
// looked, the claim with its flight of coins, and the rewarded-video unlock. The view is the
// state record ElementView, which the screen's template draws; the advert goes through the
// small IRewardedVideo layer, which the game fills from its ads facade. Main thread only.

#include "features/progression/objectives/ObjectivesManager.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Objectives {

// The rewarded-video side of the ads facade: one show at a time, its outcome through the events.
class IRewardedVideo {
public:
    virtual ~IRewardedVideo() = default;
    virtual void ShowRewardedVideo(const std::string& placement) = 0;
    base::Event<const std::string& /*placement*/, int32_t /*amount*/> IncentivePerformed;
    base::Event<> AdClosed;
    base::Event<int32_t /*code*/, const std::string& /*error*/> ErrorOccured;
};

// What the element asks of the rewarded-ads manager for its crate-timer advert type.
struct ObjectiveAdServices {
    IRewardedVideo* video = nullptr;
    std::function<std::string()> placementName;
    std::function<bool()> hasAdsRemaining, isAdReadyToWatch;
    std::function<void()> startedWatchingAd, stoppedWatchingAd;
    std::function<void(const std::string& placement)> showAdvertUnavailablePopup;
    std::function<void(int32_t code, const std::string& description)> showAdvertErrorPopup;
    std::function<void(bool mute)> routeAudio;        // QuarnAudioEventCode Mute / Unmute
    std::function<void()> countWatchedAd;             // the save's watched-ads counter, saved
    std::function<void()> logStartedAdRequest, logUnlockAdWatched;
};

// The narrative popup's payload (it opens for an objective that cannot be claimed yet).
struct UIObjectiveNarrativePopupData {
    ObjectivePtr Objective;
    pitlune::SponsorThemePalette::Theme Theme;
    std::function<int64_t()> CurrentObjectivePointsGetter;
    std::function<base::DateTime()> CampaignEndTimeGetter;
    std::function<void()> UnlockCallback;
};

struct ObjectivesElementServices {
    ObjectivesManager* manager = nullptr;
    std::shared_ptr<pitlune::ICoroutineScheduler> scheduler;
    std::function<void()> openLoadingPopup, closeLoadingPopup;
    std::function<void(const base::Guid&)> clearBadge;
    std::function<void(pitlune::QZEventCode)> route;
    std::function<void(UIObjectiveNarrativePopupData)> openNarrativePopup;
    // The coin handler: emits `count` coins toward the header's coin target in the theme's colours.
    std::function<void(int32_t count, const pitlune::ThemeColour& primary, const pitlune::ThemeColour& secondary)> emitCoins;
    ObjectiveAdServices ads;
};

// What the element's view shows. Triggers are kept in the order fired.
struct ElementView {
    std::vector<std::string> triggers;
    std::map<std::string, bool> bools;
    int32_t rewardCount = 0;
    enum class Container { None, Single, Double } container = Container::None;
    float fill = 0.0f;
    std::string title, description, progressText, targetText;
    bool visible = false;
    bool Fired(const std::string& trigger) const;
};

// Between 15 and 60 coins, by where the objective's points lie between the campaign's bounds.
int32_t ObjectiveCoinCount(int64_t objectivePoints, int64_t minReward, int64_t maxReward);

class UIObjectivesElement {
public:
    static constexpr const char* k_logSection = "UIObjectivesElement";
    static constexpr float ProgressFillUpDuration = 0.3f;

    UIObjectivesElement(ObjectivesElementServices services, std::function<void()> updateHeaderPoints);
    ~UIObjectivesElement();
    UIObjectivesElement(const UIObjectivesElement&) = delete;
    UIObjectivesElement& operator=(const UIObjectivesElement&) = delete;

    void SetObjective(ObjectivePtr objective, CampaignPtr campaign);
    // Plays the pending change after the shared delay, which a newly completed objective advances.
    void SetUpdateToShow(const ProgressUpdate& update, float& sharedDelay);
    void OnClickElement();
    void ClaimObjective();
    void UnlockObjective();
    // The advert's outcomes (the video layer's events).
    void OnIncentivePerformed(const std::string& placement, int32_t amount);
    void OnAdClosed();
    void OnErrorOccured(int32_t code, const std::string& error);

    const ElementView& View() const { return m_view; }
    ElementView& MutableView() { return m_view; }
    const ObjectivePtr& CurrentObjective() const { return m_objective; }

private:
    void Fire(const std::string& trigger) { m_view.triggers.push_back(trigger); }
    void Later(float seconds, std::function<void()> action);
    void TweenFill(float delay, float to);
    void PlayReply(const std::shared_ptr<ProgressDTO>& update);
    void Unsubscribe();
    const pitlune::SponsorThemeConfig* Theme() const;

    ObjectivesElementServices m_services;
    std::function<void()> m_updateHeaderPoints;
    std::shared_ptr<UIObjectivesElement*> m_alive;
    ObjectivePtr m_objective;
    CampaignPtr m_campaign;
    bool m_claimed = false, m_unlocked = false;
    int64_t m_shownProgress = 0;
    bool m_hasCoinHandler = false;
    ElementView m_view;
    std::vector<kiln::Coroutine> m_routines;
    std::optional<base::EventHandle> m_incentive, m_closed, m_error;
};

}  // namespace Objectives
