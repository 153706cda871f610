/*
 * Start subscribes to the facade, registers the configured products and enters the waiting state,
 * and entering that state is what sends the product list request. From then on the event handlers
 * drive SetState, while the const queries read product data through Registered and leave the state
 * alone. Timed offers go through ActiveOffer, which matches the registered product back to its
 * configured entry. Without a facade, Registered finds nothing and the product queries answer
 * false.
 */
#include "features/store/platform/IAPManager.h"

#include "features/store/platform/PurchaseGrant.h"
#include "features/store/platform/QuarnStore.h"

#include <cstdio>

namespace pitlune::store {

IAPManager::IAPManager(IAPManagerServices services, std::vector<std::shared_ptr<IAP>> configured, IAPFormatMode formatMode)
    : m_services(std::move(services)), m_configured(std::move(configured)), m_formatMode(formatMode) {}

// The handlers capture this, so the subscriptions end before the rest of the object goes.
IAPManager::~IAPManager() { m_handles.clear(); }

kiln::Task IAPManager::StartStore() {
    Start();
    co_return;
}

void IAPManager::Start() {
    QuarnStore* store = m_services.ensureStore ? m_services.ensureStore() : QuarnStore::Get();
    if (store != nullptr && store != m_store) {
        // A facade made again (after StopStore) is followed anew; the same one only once.
        m_handles.clear();
        m_store = store;
        m_handles.push_back(store->StoreSetup.Subscribe([this] { SetState(EState::k_eProductListReceived); }));
        m_handles.push_back(store->PurchaseStart.Subscribe([this](const std::string& productId) {
            m_purchaseProductId = productId;
            SetState(EState::k_ePurchaseStarted);
        }));
        m_handles.push_back(store->PurchaseComplete.Subscribe([this](const std::string&, bool isActualSale) {
            // A completion moves the state only for an actual sale while a purchase runs; the
            // remembered id is cleared in either case.
            if (isActualSale && m_state == EState::k_ePurchaseStarted) SetState(EState::k_ePurchaseComplete);
            m_purchaseProductId.clear();
        }));
        // With "a" in progress, a failure of "b" changes nothing, while a failure with an empty id
        // is taken as that of "a".
        m_handles.push_back(store->PurchaseHasFailed.Subscribe([this](const std::string& productId) {
            // Another product's failure (a journalled grant sent again) leaves this purchase be.
            if (!productId.empty() && !m_purchaseProductId.empty() && productId != m_purchaseProductId) return;
            if (m_state == EState::k_ePurchaseStarted) SetState(EState::k_ePurchaseFailed);
            m_purchaseProductId.clear();
        }));
        m_handles.push_back(store->PurchaseIsCancelled.Subscribe([this] {
            SetState(EState::k_ePurchaseCancelled);
            m_purchaseProductId.clear();
        }));
        m_handles.push_back(store->RestoreStarted.Subscribe([this] {
            if (m_services.showDialog) m_services.showDialog("RESTORE_PURCHASES_TITLE", "RESTORE_PURCHASES_BODY", "BUTTON_OK");
        }));
        m_handles.push_back(store->RestoreFailed.Subscribe([this] {
            if (m_services.showDialog) m_services.showDialog("LOGIN_FAIL", "NOT_ONLINE", "BUTTON_OK");
        }));
        m_handles.push_back(store->PurchaseDeferred.Subscribe([this](const std::string&) {
            if (!m_services.android) return;
            SetState(EState::k_ePurchaseDeferred);
            m_purchaseProductId.clear();
        }));
    }
    if (m_store != nullptr) {
        // An id the content registered already keeps its product.
        for (const auto& product : m_configured) {
            if (product) m_store->AddProduct(product);
        }
        // Comes after the loop because entering this state requests the list, and the products
        // should be registered by then.
        SetState(EState::k_eWaitForProductList);
    }
}

void IAPManager::StopStore() {
    if (m_store == nullptr) return;
    // The handles go first, as they belong to events of the facade destroyed below.
    m_handles.clear();
    m_store = nullptr;
    if (m_services.destroyStore) m_services.destroyStore();
}

void IAPManager::SetState(EState state) {
    if (state == m_state) return;
    // Set before the request, so that a StoreSetup raised during RequestProductList would move the
    // state on and not be overwritten. The early return above also means that a second Start while
    // still waiting sends no second request.
    m_state = state;
    if (state == EState::k_eProductListReceived) m_purchaseProductId.clear();
    if (state == EState::k_eWaitForProductList && m_store != nullptr) m_store->RequestProductList(true);
}

std::shared_ptr<Product> IAPManager::Registered(const std::string& productId) const {
    return m_store != nullptr ? m_store->GetProduct(productId) : nullptr;
}

bool IAPManager::IsIAPAvailable(const std::string& productId) const {
    const auto product = Registered(productId);
    // A registered product isn't enough: the facade must be set up and the product marked
    // available.
    return m_store != nullptr && m_store->IsStoreSetup() && product && product->m_available == Product::Availability::k_eAvailable;
}

bool IAPManager::GetIAPReward(const std::string& productId, std::optional<std::string>& currency, int32_t& quantity) const {
    currency.reset();
    quantity = -1;
    const auto product = Registered(productId);
    if (!product) return false;
    currency = product->m_sGameItem;
    quantity = product->m_nQuantity;
    return true;
}

bool IAPManager::GetIAPFormattedPrice(const std::string& productId, std::optional<std::string>& price) const {
    price.reset();
    const auto product = Registered(productId);
    if (!product) return false;
    // Store prices are used only when the chosen mode's fields are filled. In the second mode
    // "4.99" and "EUR" give "4.99 EUR"; with either empty, the reference price stands in, as it
    // does before the product list arrives.
    if (m_formatMode == IAPFormatMode::UseProductFormattedPrice && !product->m_sFormattedPrice.empty()) {
        price = product->m_sFormattedPrice;
    } else if (m_formatMode == IAPFormatMode::UseProductPriceAndCurrencyCode && !product->m_sPrice.empty() &&
               !product->m_sCurrencyCode.empty()) {
        price = product->m_sPrice + " " + product->m_sCurrencyCode;
    } else {
        // m_store can't be null here: Registered returned a product, which it does only with a
        // facade.
        price = m_store->ReferenceCurrencyCode + product->m_sReferencePrice;
    }
    return true;
}

bool IAPManager::GetIAPReferencePrice(const std::string& productId, std::optional<std::string>& price) const {
    price.reset();
    const auto product = Registered(productId);
    if (!product) return false;
    price = product->m_sReferencePrice;
    return true;
}

std::shared_ptr<const IAP> IAPManager::ActiveOffer(const std::string& productId) const {
    // Only a configured product the facade still holds carries an offer: one the content
    // registered in its place has none.
    const std::shared_ptr<Product> registered = Registered(productId);
    // Without a server clock no offer is active, so a caller that got an offer may call
    // serverTime.
    if (!registered || !m_services.serverTime) return nullptr;
    for (const auto& configured : m_configured) {
        if (configured.get() == registered.get()) {
            return configured->IsOfferActiveAt(m_services.serverTime()) ? configured : nullptr;
        }
    }
    return nullptr;
}

bool IAPManager::GetIAPIsOfferActiveNow(const std::string& productId) const { return ActiveOffer(productId) != nullptr; }

bool IAPManager::GetIAPOfferIfActive(const std::string& productId, int32_t& quantity, int32_t& percentage,
                                     std::optional<std::string>& expiry) const {
    quantity = -1;
    percentage = -1;
    expiry.reset();
    const auto offer = ActiveOffer(productId);
    if (!offer) return false;
    quantity = offer->m_nQuantity;
    percentage = offer->m_nOfferPercentage;
    // The maximum date means no end, so expiry stays empty though the call succeeds.
    if (offer->m_offerPeriodEndDate != base::DateTime::MaxValue) {
        const base::TimeSpan left = offer->m_offerPeriodEndDate - m_services.serverTime();
        char text[48];
        // One day, 2 hours, 3 minutes and 4 seconds left give "01D 02:03:04".
        std::snprintf(text, sizeof text, "%02dD %02d:%02d:%02d", left.Days(), left.Hours(), left.Minutes(), left.Seconds());
        expiry = text;
    }
    return true;
}

// The state doesn't change here but in the PurchaseStart handler, once the facade announces the
// purchase.
bool IAPManager::StartIAPPurchase(const std::string& productId) {
    return m_store != nullptr && m_store->StartPurchaseStoreProduct(productId);
}

bool IAPManager::IsProductGrantPending(const std::string& productId) const {
    return m_services.grant != nullptr && m_services.grant->IsProductGrantPending(productId);
}

}  // namespace pitlune::store
