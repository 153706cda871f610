#pragma once
// The web store's purchases as the client shows them (the backend calls them prizes), the
// daily free gift's state, the popup rule of the authentication contexts and the web store's
// analytics.

#include "base/DateTime.h"
#include "features/store/IStoreServices.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/RewardData.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::store {

// Routed without a payload whenever the provider's HasUnclaimedPurchases changes value.
enum class WebStoreEventCode : int32_t { HasUnclaimedPurchasesChanged = 0 };

// A popup is allowed for a context when neither is None and every bit of the context is allowed.
bool IsPopupAllowed(WebStoreAuthenticateContext current, WebStoreAuthenticateContext allowed);
const char* ContextName(WebStoreAuthenticateContext context);
const char* TargetPageName(WebStoreTargetPage page);

class WebStoreUnclaimedPurchase {
public:
    std::string Id;
    std::string ReceiptId;
    int32_t ReceiptPurchaseIndex = 0;
    base::DateTime ReceivedAt = base::DateTime::MinValue;
    std::vector<std::shared_ptr<RewardData>> Rewards;
    std::vector<std::shared_ptr<RewardData>> BonusRewards;

    // An unreadable time keeps the value it had.
    void SetData(const WebStoreUnclaimedPurchaseDTO& dto);
    static std::shared_ptr<WebStoreUnclaimedPurchase> CreateFake(std::vector<std::shared_ptr<RewardData>> rewards,
                                                                 std::vector<std::shared_ptr<RewardData>> bonusRewards,
                                                                 base::DateTime now);
};

class WebStoreClaimedPurchase {
public:
    std::string Id;
    std::string ReceiptId;
    int32_t ReceiptPrizeIndex = 0;
    base::DateTime ReceivedAt = base::DateTime::MinValue;
    base::DateTime ClaimedAt = base::DateTime::MinValue;
    std::vector<std::shared_ptr<RewardData>> Rewards;
    std::vector<std::shared_ptr<RewardData>> BonusRewards;

    void SetData(const WebStoreClaimedPurchaseDTO& dto);
    static std::shared_ptr<WebStoreClaimedPurchase> CreateFake(std::vector<std::shared_ptr<RewardData>> rewards,
                                                               std::vector<std::shared_ptr<RewardData>> bonusRewards,
                                                               base::DateTime now);
};

using UnclaimedPurchases = std::vector<std::shared_ptr<WebStoreUnclaimedPurchase>>;
using ClaimedPurchases = std::vector<std::shared_ptr<WebStoreClaimedPurchase>>;

struct FreeGiftMetadata {
    bool IsFreeGiftClaimed = false;
    base::DateTime LastClaimedTime = base::DateTime::MinValue;
    base::DateTime TodayRefreshTime = base::DateTime::MinValue;
    base::DateTime NewUnlockTime = base::DateTime::MinValue;
    static FreeGiftMetadata NeverClaimed() { return {}; }
    // From the last recorded gift, the UTC time now and the device's local date (as the
    // midnight that starts it, taken as a UTC time).
    static FreeGiftMetadata Compute(base::DateTime lastClaimed, base::DateTime utcNow, base::DateTime localMidnightAsUtc,
                                    int32_t unlockSecondsPastMidnight);
};

class IWebStoreAnalytics {
public:
    virtual ~IWebStoreAnalytics() = default;
    virtual void InboxViewed() = 0;
    virtual void PreAuthLinkUsed(const std::string& source) = 0;
    virtual void PurchaseClaimed(const WebStoreClaimPurchaseResponse& reply) = 0;
};

class DisabledWebStoreAnalytics final : public IWebStoreAnalytics {
public:
    void InboxViewed() override {}
    void PreAuthLinkUsed(const std::string&) override {}
    void PurchaseClaimed(const WebStoreClaimPurchaseResponse&) override {}
};

// What the game's analytics give the web store's events; every member may stay empty.
struct WebStoreAnalyticsServices {
    std::function<void(const std::string& event, const std::map<std::string, std::string>& parameters)> logEvent;
    // The customer-engagement service's custom event.
    std::function<void(const std::string& event, const std::map<std::string, std::string>& parameters)> logEngagementEvent;
    std::function<std::optional<std::string>(const std::string& boostGuid)> boostLocKey;
    std::function<void(const std::string& key, int64_t amount, const std::string& source, const std::string& info)> boostGained;
    std::function<void(const std::string& cardId, int64_t amount, const std::string& source)> awardCard;
    // False when the crate manager does not know the crate (no event then).
    std::function<bool(const CrateRewardsDataDTO& crate)> crateClaimed;
};

class WebStoreUsingQuarnAnalytics final : public IWebStoreAnalytics {
public:
    static constexpr const char* Event_InboxViewed = "Paddock.Viewed";
    static constexpr const char* Event_Link = "WS.Link";
    static constexpr const char* Parameter_Source = "Webstore";
    static constexpr const char* Parameter_CrateSource = "WebstoreCrate";

    explicit WebStoreUsingQuarnAnalytics(WebStoreAnalyticsServices services) : m_services(std::move(services)) {}
    void InboxViewed() override;
    void PreAuthLinkUsed(const std::string& source) override;
    void PurchaseClaimed(const WebStoreClaimPurchaseResponse& reply) override;

private:
    WebStoreAnalyticsServices m_services;
};

}  // namespace pitlune::store
