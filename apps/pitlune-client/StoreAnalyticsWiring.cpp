// The store logs over the program's store facade, sending through the analytics front.

#include "apps/pitlune-client/StoreAnalyticsWiring.h"

#include "app/game/GameEventCodes.h"
#include "features/store/platform/QuarnStore.h"

#include <vector>

namespace pitlune::client {

base::Event<store::Receipt>& QuarnStoreAnalyticsSource::PurchaseReceiptReceived() { return m_store.PurchaseReceiptReceived; }

base::Event<>& QuarnStoreAnalyticsSource::StoreSetup() { return m_store.StoreSetup; }

std::shared_ptr<store::Product> QuarnStoreAnalyticsSource::GetProduct(const std::string& productId) const {
    return m_store.GetProduct(productId);
}

std::string QuarnStoreAnalyticsSource::ReferenceCurrencyCode() const { return m_store.ReferenceCurrencyCode; }

StoreAnalyticsWiring::StoreAnalyticsWiring(Quarn::Analytics::AnalyticsServices& analytics)
    : m_analytics(analytics),
      m_platformReady(EventRouter::Global(), EventRouter::Handler0([this] { ConnectToPlatform(); }),
                      std::vector<EventValue>{BootCodes::BOOT_PlatformInitialized}) {}

StoreAnalyticsWiring::~StoreAnalyticsWiring() {
    m_platformReady.Dispose();
    DisconnectStoreLogs();
}

void StoreAnalyticsWiring::DisconnectStoreLogs() {
    m_purchaseLog.reset();
    m_productListLog.reset();
    m_source.reset();
    m_connectedStore = nullptr;
}

void StoreAnalyticsWiring::ConnectToPlatform() {
    // The front has been initialised and the facade made by the time the milestone is raised.
    const std::shared_ptr<Quarn::Analytics::QuarnAnalytics>& front = m_analytics.Front();
    store::QuarnStore* facade = store::QuarnStore::Get();
    const bool wanted = front != nullptr && front->Configuration().has_value() && front->Configuration()->LogStoreAnalytics;
    // Made anew at each milestone, even over the same facade: a facade made again at the address
    // of one that is gone would otherwise keep logs whose subscription ended with the old one.
    DisconnectStoreLogs();
    if (!wanted || facade == nullptr) return;
    m_source = std::make_unique<QuarnStoreAnalyticsSource>(*facade);
    // The front is looked up at each purchase: a restart replaces it.
    m_purchaseLog = std::make_unique<Quarn::Analytics::StorePurchaseAttemptLog>(
        *m_source, [analytics = &m_analytics](const Quarn::Analytics::StrategyPurchase& purchase, bool isActualSale) {
            if (const std::shared_ptr<Quarn::Analytics::QuarnAnalytics>& current = analytics->Front()) {
                current->LogPurchaseAttempt(purchase, isActualSale);
            }
        });
    m_productListLog = std::make_unique<Quarn::Analytics::StoreProductListLog>(*m_source);
    m_purchaseLog->Enable();
    m_productListLog->Enable();
    m_connectedStore = facade;
}

}  // namespace pitlune::client
