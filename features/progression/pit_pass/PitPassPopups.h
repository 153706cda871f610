#pragma once
// The small pit pass popups and screens around the milestone track, without their widgets:
// - PitPassPurchasePopup: buying premium (price, exhibition number, team principal, countdown,
//   featured rewards; the purchase through the manager, its analytics and the club gift report,
//   then the milestone screen and the premium unlocked popup);
// - TeamPrincipalSupportWidget: the pass theme's team principal and the reputation bonus;
// - PitPassSkipMilestonePopup: the price check through the mini store, the skip with the loading
//   popup (closed on success and on refusal), the trophy bar's fill and the completion event;
// - PitPassRewardClaimedPopup: one item per reward, the legacy points counter;
// - the end of the premium unlock (the club gift screen for club members) and its dismissal.
// Widgets and neighbours are callbacks; an empty callback is a widget or neighbour left out.
// Main thread only.

#include "features/progression/IProgressionServices.h"
#include "features/progression/pit_pass/PitPass.h"
#include "features/progression/pit_pass/TrophyBar.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZ::PitPass {

// ---- the team principal widget ----

struct TeamPrincipalWidgets {
    std::function<void(const std::string& spriteName)> setIcon;  // from the palette's team principal atlas
    // The percentage: a localised label takes it as its parameter, a plain one shows "+{0}%".
    bool percentageLocalised = false;
    std::function<void(const std::string& parameter)> setPercentageParameter;
    std::function<void(const std::string& text)> setPercentageText;
    std::function<void(const std::string& text)> setName;  // optional
};

class TeamPrincipalSupportWidget {
public:
    static constexpr const char* k_percentageShortTemplate = "+{0}%";
    TeamPrincipalSupportWidget(const PitPassThemeCache& themes, TeamPrincipalWidgets widgets)
        : m_themes(themes), m_widgets(std::move(widgets)) {}
    void Configure(const PitPassEvent& event) { Configure(event.Theme, event.ClubReputationPercentageIncrease); }
    // A theme missing from the cache (logged by the cache) leaves the widget as it is.
    void Configure(const std::string& theme, float percentageIncrease);

private:
    const PitPassThemeCache& m_themes;
    TeamPrincipalWidgets m_widgets;
};

// A number as "N0" writes it: rounded to a whole number, thousands grouped by ",".
std::string PitPassFormatN0(double value);

// ---- the purchase popup ----

struct PitPassPurchasePopupData {
    // The price is the store's formatted price of the pass's product (none: empty).
    PitPassPurchasePopupData(std::shared_ptr<PitPass> pass, std::string openingSource,
                             const std::function<std::string(const std::string& iapCode)>& formattedPrice);
    std::string FormattedPrice;
    std::shared_ptr<PitPass> Pass;
    std::string OpeningSource;
};

struct PitPassPurchasePopupServices {
    // PurchasePremiumPitPass of the manager: no success action, the failure action given.
    std::function<void(std::function<void()> onFailure)> purchasePremium;
    std::function<void()> closeLoadingPopup;
    std::function<void()> closePopup;
    // Analytics: the event name ("PitPass.Seen", "PitPass.Purchased") with its parameters.
    std::function<void(const std::string& name, const std::map<std::string, std::string>& parameters)> sendEvent;
    // The club gift sent report: sender id, sender name, source, exhibition.
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)> clubGiftSent;
    std::function<std::string()> accountId;  // the save's
    std::function<std::string()> userName;
    std::function<bool()> milestoneScreenShown;
    std::function<void(const std::shared_ptr<PitPass>&)> goToMilestoneScreen;
    std::function<void()> openPremiumUnlockedPopup;
};

struct PitPassPurchasePopupWidgets {
    std::function<void(const std::string& price)> setPrice;
    std::function<void(int32_t exhibitionNumber)> setExhibitionNumber;  // PITPASS_NUMBER_LABEL's parameter
    std::function<void(const PitPassEvent& event)> configureTeamPrincipal;
    std::function<void(base::DateTime endsAt)> countDownTo;
    std::function<void(const std::shared_ptr<PitPass>& pass)> initFeaturedRewards;
};

class PitPassPurchasePopup {
public:
    static constexpr const char* k_logSection = "UIPitPassPurchasePopup";
    PitPassPurchasePopup(PitPassPurchasePopupServices services, PitPassPurchasePopupWidgets widgets, pitlune::EventRouter& router)
        : m_services(std::move(services)), m_widgets(std::move(widgets)), m_router(router) {}
    void SetData(std::shared_ptr<PitPassPurchasePopupData> data) { m_data = std::move(data); }
    // Listens for the purchase while shown, fills the widgets and reports "PitPass.Seen".
    void OnTransitionIn();
    void OnTransitionOut() { m_listening.Dispose(); }
    void OnBuyPressed();

private:
    void OnPremiumPurchased();
    std::string PassIndex() const;

    PitPassPurchasePopupServices m_services;
    PitPassPurchasePopupWidgets m_widgets;
    pitlune::EventRouter& m_router;
    std::shared_ptr<PitPassPurchasePopupData> m_data;
    pitlune::RouterSubscription m_listening;
};

// ---- the skip milestone popup ----

struct PitPassSkipMilestonePopupData {
    int32_t MilestoneIndex = 0;
    int32_t SkipCost = 0;
    int32_t TrophiesToReceive = 0;
};

struct PitPassSkipMilestonePopupServices {
    std::function<std::shared_ptr<PitPass>()> currentPass;
    // The mini store's hard-currency check: item type, item name, amount, item id, price. True
    // when the player can pay; otherwise the mini store takes over.
    std::function<bool(const std::string&, const std::string&, int32_t, const std::string&, int32_t)> validateHardCurrency;
    // The manager's SkipMilestone(index, cost, onSuccess, onFailure).
    std::function<void(int32_t, int32_t, std::function<void()>, std::function<void()>)> skipMilestone;
    std::function<void()> openLoadingPopup;
    std::function<void()> closeLoadingPopup;
    std::function<void(int32_t milestoneIndex)> raiseSkipCompleted;  // PitPass_MilestoneSkipCompleted
    std::function<void()> closePopup;
};

struct PitPassSkipMilestonePopupWidgets {
    std::function<void(const std::string& parameter)> setButtonParameter;
    std::function<void(float alpha)> setExtraTrophiesAlpha;
    std::function<void(const std::string& text)> setExtraTrophiesText;
    std::function<void(bool visible)> setBarVisible;
};

class PitPassSkipMilestonePopup {
public:
    static constexpr float k_closeDelaySeconds = 0.5f;
    PitPassSkipMilestonePopup(PitPassSkipMilestonePopupServices services, PitPassSkipMilestonePopupWidgets widgets)
        : m_services(std::move(services)), m_widgets(std::move(widgets)) {}
    void SetData(const PitPassSkipMilestonePopupData& data);
    void OnSkipPressed();
    // One frame: the bar's fill after a skip, then the delay before the popup closes.
    void Update(float deltaSeconds);
    // Closing stops the bar's fill where it is.
    void OnClose() { m_phase = Phase::None; }

    TrophyBar& Bar() { return m_bar; }
    bool Skipping() const { return m_phase != Phase::None; }

private:
    enum class Phase { None, Requested, Filling, Closing };
    void OnSkipped();

    PitPassSkipMilestonePopupServices m_services;
    PitPassSkipMilestonePopupWidgets m_widgets;
    std::optional<PitPassSkipMilestonePopupData> m_data;
    TrophyBar m_bar;
    Phase m_phase = Phase::None;
    float m_waited = 0.0f;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// ---- the reward claimed popup ----

struct PitPassRewardClaimedPopupWidgets {
    std::function<void(const char* parameter, int32_t value)> setAnimatorInt;  // "RewardAmount"
    std::function<void(bool shown)> setLegacyPointsCounterShown;
    std::function<void(size_t slot, const pitlune::RewardData* reward)> showItem;  // none: hidden
    size_t itemSlots = 0;
};

// Fills the popup from its rewards; AfterTransitionOut hides the legacy points counter.
void ShowPitPassRewardClaimedPopup(const std::vector<pitlune::RewardData>& rewards, const PitPassRewardClaimedPopupWidgets& widgets);
void PitPassRewardClaimedPopupAfterTransitionOut(const PitPassRewardClaimedPopupWidgets& widgets);

// ---- the end of the premium unlock ----

struct PitPassUnlockEndServices {
    std::function<void()> closeScreen;  // back
    std::function<bool()> inClub;
    std::function<void()> openClubGiftPopup;  // PitPassClubGiftPopup
    std::function<void()> raisePremiumUnlockFinished;
};
// PitPassPremiumUnlockedPopup's animation ended: the club gift screen for a club member, else
// the unlock is finished.
void PitPassUnlockFinished(const PitPassUnlockEndServices& services);
// PitPassClubGiftPopup's dismissal: closes it, the unlock is finished.
void PitPassClubGiftDismissed(const PitPassUnlockEndServices& services);

}  // namespace QZ::PitPass
