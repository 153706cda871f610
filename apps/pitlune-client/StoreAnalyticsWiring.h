#pragma once
// The platform store's purchases in the program's analytics. Once the boot's platform step has
// made the store facade and the analytics front (and again after each restart's), the store
// logs listen to the facade while the front's configuration asks for store analytics: each
// purchase receipt goes to the front of the moment's LogPurchaseAttempt, and so to every
// outside-service provider. Each milestone makes the logs anew over the facade of the moment
// (a restart keeps the facade). Main thread only, as the store's events.

#include "analytics/AnalyticsLogComponents.h"
#include "analytics/AnalyticsServices.h"
#include "foundation/RouterSubscription.h"

#include <memory>
#include <optional>
#include <string>

namespace pitlune::store {
class QuarnStore;
}

namespace pitlune::client {

// The store facade as the store logs read it: its receipts (each copied into the logs' record as
// the facade raises it) and its set-up event, its products and its reference currency.
class QuarnStoreAnalyticsSource final : public Quarn::Analytics::IStoreAnalyticsSource {
public:
    // `store` must outlive the logs enabled over this source.
    explicit QuarnStoreAnalyticsSource(store::QuarnStore& store);
    base::Event<Quarn::Analytics::StoreReceiptFacts>& PurchaseReceiptReceived() override { return m_receipts; }
    base::Event<>& StoreSetup() override;
    std::optional<Quarn::Analytics::StoreProductFacts> GetProduct(const std::string& productId) const override;
    std::string ReferenceCurrencyCode() const override;

private:
    store::QuarnStore& m_store;
    base::Event<Quarn::Analytics::StoreReceiptFacts> m_receipts;
    base::ScopedEventHandle m_facadeReceipts;
};

class StoreAnalyticsWiring {
public:
    // Listens for the boot's platform milestone from now on; `analytics` must outlive this.
    explicit StoreAnalyticsWiring(Quarn::Analytics::AnalyticsServices& analytics);
    ~StoreAnalyticsWiring();
    StoreAnalyticsWiring(const StoreAnalyticsWiring&) = delete;
    StoreAnalyticsWiring& operator=(const StoreAnalyticsWiring&) = delete;

    // The facade the logs listen to, none while they are off.
    const store::QuarnStore* ConnectedStore() const { return m_connectedStore; }

private:
    void ConnectToPlatform();
    void DisconnectStoreLogs();

    Quarn::Analytics::AnalyticsServices& m_analytics;
    const store::QuarnStore* m_connectedStore = nullptr;
    std::unique_ptr<QuarnStoreAnalyticsSource> m_source;
    std::unique_ptr<Quarn::Analytics::StorePurchaseAttemptLog> m_purchaseLog;
    std::unique_ptr<Quarn::Analytics::StoreProductListLog> m_productListLog;
    RouterSubscription m_platformReady;
};

}  // namespace pitlune::client
