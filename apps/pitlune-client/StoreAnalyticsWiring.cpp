// The store logs over the program's store facade, sending through the analytics front.

#include "apps/pitlune-client/StoreAnalyticsWiring.h"

#include "app/game/GameEventCodes.h"
#include "features/store/platform/QuarnStore.h"

#include <vector>

namespace pitlune::client {

QuarnStoreAnalyticsSource::QuarnStoreAnalyticsSource(store::QuarnStore& store) : m_store(store) {
    m_facadeReceipts = m_store.PurchaseReceiptReceived.Subscribe([this](const store::Receipt& receipt) {
        Quarn::Analytics::StoreReceiptFacts facts;
        facts.productId = receipt.m_sProductID;
        facts.transactionId = receipt.m_sTransactionID;
        facts.data = receipt.m_sData;
        facts.rawData = receipt.m_rawData;
        facts.signature = receipt.m_sSignature;
        facts.successful = receipt.m_bSuccessful;
        facts.actualPurchase = receipt.m_bActualPurchase;
        m_receipts.Invoke(facts);
    });
}

base::Event<>& QuarnStoreAnalyticsSource::StoreSetup() { return m_store.StoreSetup; }

std::optional<Quarn::Analytics::StoreProductFacts> QuarnStoreAnalyticsSource::GetProduct(const std::string& productId) const {
    const std::shared_ptr<store::Product> product = m_store.GetProduct(productId);
    if (!product) return std::nullopt;
    Quarn::Analytics::StoreProductFacts facts;
    facts.gameItem = product->m_sGameItem;
    facts.price = product->m_sPrice;
    facts.referencePrice = product->m_sReferencePrice;
    facts.currencyCode = product->m_sCurrencyCode;
    return facts;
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
