/*
 * Keeps the list of registered products in step with the platform strategy and passes the
 * strategy's purchase outcomes on as events. A product has to be added before it can be bought.
 * Purchase returns only whether the purchase started; its result arrives later or during the call
 * through the outcome callbacks bound in the constructor.
 */
#include "backend/api/QuarnStore.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <cctype>

namespace pitlune {

namespace {
constexpr const char* kLogSection = "QuarnStore";

bool IsUpperAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}
}  // namespace

QuarnStore::QuarnStore(std::shared_ptr<IStoreStrategy> strategy) : m_strategy(std::move(strategy)) {
    if (!m_strategy) throw std::invalid_argument("QuarnStore needs a store strategy");
    // The strategy may outlive the facade: its outcomes reach the events only while the facade lives.
    std::weak_ptr<bool> alive = m_alive;
    IStoreStrategy::Outcomes outcomes;
    outcomes.complete = [this, alive](const std::string& productId, bool isSale) {
        if (!alive.expired()) PurchaseComplete.Invoke(productId, isSale);
    };
    outcomes.failed = [this, alive] {
        if (!alive.expired()) PurchaseHasFailed.Invoke();
    };
    outcomes.cancelled = [this, alive] {
        if (!alive.expired()) PurchaseIsCancelled.Invoke();
    };
    outcomes.deferred = [this, alive](const std::string& productId) {
        if (!alive.expired()) PurchaseDeferred.Invoke(productId);
    };
    m_strategy->Initialise(std::move(outcomes));
    // Set last, so an exception from the null check or from Initialise leaves the earlier instance
    // in place.
    s_instance = this;
}

QuarnStore::~QuarnStore() {
    // The callbacks hold only weak references to this token, so dropping the one strong reference
    // here silences them before the events are destroyed.
    m_alive.reset();
    // Destroying an older store leaves a newer one registered; destroying the newer one gives null
    // and does not bring the older one back.
    if (s_instance == this) s_instance = nullptr;
}

bool QuarnStore::HasProduct(const std::string& productId) const {
    return std::any_of(m_products.begin(), m_products.end(),
                       [&](const StoreProduct& product) { return product.productId == productId; });
}

bool QuarnStore::AddProduct(const StoreProduct& product) {
    if (product.productId.empty() || HasProduct(product.productId)) return false;
    // The strategy is asked first, so a refused product never enters the list and can be offered
    // again later.
    if (!m_strategy->AddProduct(product)) return false;
    m_products.push_back(product);
    return true;
}

void QuarnStore::RemoveAllProducts() {
    m_strategy->RemoveAllProducts();
    m_products.clear();
}

bool QuarnStore::Purchase(const std::string& productId) {
    if (!HasProduct(productId)) {
        QZLogUtil::LogWarning(kLogSection, "Purchase of " + productId + " refused: the product is not registered.");
        return false;
    }
    return m_strategy->Purchase(productId);
}

std::string QuarnStore::CountryCode() const {
    const std::string currency = m_strategy->CurrencyCode();
    // The first two letters of a currency code usually name its country: "USD" gives "US". "EUR"
    // and codes such as "XOF" would give "EU" and "XO", which are no single country, so they fall
    // through to the phone's. The size test also keeps an empty code away from the index.
    if (currency.size() == 3 && IsUpperAscii(currency) && currency != "EUR" && currency[0] != 'X') {
        return currency.substr(0, 2);
    }
    return m_strategy->SystemCountryCode();
}

bool IAPManager::StartIAPPurchase(const std::string& productId) {
    if (m_store == nullptr) return false;
    return m_store->Purchase(productId);
}

}  // namespace pitlune
