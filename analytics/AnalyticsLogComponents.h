#pragma once
// The pieces that turn the store's, the ads' and the attribution SDK's events into analytics:
//   - StorePurchaseAttemptLog: each purchase receipt from the store, with the store's product, to
//     the front's LogPurchaseAttempt (which sends each transaction once);
//   - StoreProductListLog: holds a subscription to the store's set-up and sends nothing;
//   - AdRevenueLog: each ad revenue report to the attribution SDK's ad-revenue call;
//   - AdImpressionLog: each ad revenue report as the app-analytics suite's "ad_impression";
//   - DeepLinkLog: each app-open attribution as one event to every provider.
// Each listens only while enabled (Enable, Disable; the destructor disables). A subscription
// ends quietly when its event's owner is gone first. Main thread: the store, the ads facade and
// the attribution SDK raise these events there.

#include "analytics/IQuarnAnalytics.h"
#include "analytics/ProviderStrategies.h"
#include "base/Event.h"
#include "platform/social/ads/AdTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quarn::Analytics {

// A completed purchase's receipt and a sellable product, as the store logs read them: the source
// copies them from the platform store's records.
struct StoreReceiptFacts {
    std::string productId;
    std::string transactionId;
    // The receipt text the providers validate (base 64), its raw bytes and its signature.
    std::string data;
    std::vector<uint8_t> rawData;
    std::string signature;
    bool successful = false;
    bool actualPurchase = false;
};

struct StoreProductFacts {
    std::string gameItem;
    // The local and the reference price as the store writes them (see ParseStorePriceInvariant).
    std::string price;
    std::string referencePrice;
    std::string currencyCode;
};

// A store price text as a number, the same on every device whatever its language: an optional
// sign, digits with "," between groups, an optional "." and fraction, blanks around; anything
// else gives none.
std::optional<double> ParseStorePriceInvariant(std::string_view text);

// What the store components read of the platform store (the store facade in the program, a
// scripted one in tests).
class IStoreAnalyticsSource {
public:
    virtual ~IStoreAnalyticsSource() = default;
    virtual base::Event<StoreReceiptFacts>& PurchaseReceiptReceived() = 0;
    virtual base::Event<>& StoreSetup() = 0;
    // None when the store does not sell the product.
    virtual std::optional<StoreProductFacts> GetProduct(const std::string& productId) const = 0;
    virtual std::string ReferenceCurrencyCode() const = 0;
};

// Where a purchase goes: the front's LogPurchaseAttempt(purchase, isActualSale).
using PurchaseAttemptSink = std::function<void(const StrategyPurchase& purchase, bool isActualSale)>;

class StorePurchaseAttemptLog {
public:
    // `store` must outlive the enabled log.
    StorePurchaseAttemptLog(IStoreAnalyticsSource& store, PurchaseAttemptSink sink);
    ~StorePurchaseAttemptLog() { Disable(); }
    StorePurchaseAttemptLog(const StorePurchaseAttemptLog&) = delete;
    StorePurchaseAttemptLog& operator=(const StorePurchaseAttemptLog&) = delete;

    void Enable();
    void Disable() { m_subscription.Unsubscribe(); }
    // One receipt: nothing for a product the store does not sell, nor for a receipt without a
    // product id or receipt text. Prices that do not read are 0.
    void OnPurchaseReceipt(const StoreReceiptFacts& receipt) const;

private:
    IStoreAnalyticsSource& m_store;
    PurchaseAttemptSink m_sink;
    base::ScopedEventHandle m_subscription;
};

class StoreProductListLog {
public:
    explicit StoreProductListLog(IStoreAnalyticsSource& store) : m_store(store) {}
    ~StoreProductListLog() { Disable(); }
    StoreProductListLog(const StoreProductListLog&) = delete;
    StoreProductListLog& operator=(const StoreProductListLog&) = delete;
    void Enable();
    void Disable() { m_subscription.Unsubscribe(); }

private:
    IStoreAnalyticsSource& m_store;
    base::ScopedEventHandle m_subscription;
};

class AdRevenueLog {
public:
    // `sdk` must outlive the enabled log.
    explicit AdRevenueLog(IAttributionAdRevenueSdk& sdk) : m_sdk(sdk) {}
    ~AdRevenueLog() { Disable(); }
    AdRevenueLog(const AdRevenueLog&) = delete;
    AdRevenueLog& operator=(const AdRevenueLog&) = delete;
    // Listens to the ads facade's revenue event (replacing an earlier one).
    void Enable(AdRevenueEvent& revenuePaid);
    void Disable() { m_subscription.Unsubscribe(); }
    // "country", "ad_unit", "ad_type" and "placement", then the revenue in USD.
    void OnRevenuePaid(const pitlune::ads::RevenueInfo& info) const;

private:
    IAttributionAdRevenueSdk& m_sdk;
    base::ScopedEventHandle m_subscription;
};

class AdImpressionLog {
public:
    // `suite` must outlive the enabled log.
    explicit AdImpressionLog(IAppAnalyticsSuite& suite) : m_suite(suite) {}
    ~AdImpressionLog() { Disable(); }
    AdImpressionLog(const AdImpressionLog&) = delete;
    AdImpressionLog& operator=(const AdImpressionLog&) = delete;
    void Enable(AdRevenueEvent& revenuePaid);
    void Disable() { m_subscription.Unsubscribe(); }
    void OnRevenuePaid(const pitlune::ads::RevenueInfo& info) const;

private:
    IAppAnalyticsSuite& m_suite;
    base::ScopedEventHandle m_subscription;
};

class DeepLinkLog {
public:
    static constexpr const char* kDefaultEventName = "DeepLink.Received";

    // `analytics` must outlive the enabled log.
    explicit DeepLinkLog(IQuarnAnalytics& analytics) : m_analytics(analytics) {}
    ~DeepLinkLog() { Disable(); }
    DeepLinkLog(const DeepLinkLog&) = delete;
    DeepLinkLog& operator=(const DeepLinkLog&) = delete;
    // Listens to the front's app-open attribution.
    void Enable();
    void Disable() { m_subscription.Unsubscribe(); }
    // The attribution data's campaign, media source, sub-parameters 0 to 4 and deep-link values
    // under the game's names, then the additional properties (which win a shared key), to every
    // provider. The success flag is not read.
    void OnAppOpenAttribution(bool success, const AttributionData& data) const;

    std::string m_eventName = kDefaultEventName;
    std::function<EventParameters()> GetAdditionalEventProperties;

private:
    IQuarnAnalytics& m_analytics;
    base::ScopedEventHandle m_subscription;
};

}  // namespace Quarn::Analytics
