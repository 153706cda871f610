#pragma once
// The single front through which the game deals with the platform's in-app purchase service:
// the sellable products with their store details, purchases and restores, the storefront's
// country and currency, and the events the rest of the game follows. Platform work sits behind
// the strategy (KilnIAPStrategy over the purchase service); a completed platform purchase goes
// to the purchase grant, which reports the server's outcome back here.
//
// Each completed purchase is reported once, after its outcome: `PurchaseReceiptReceived`
// (which the analytics count as revenue) fires once per purchase.

#include "base/Event.h"
#include "features/store/platform/IStoreStrategy.h"
#include "features/store/platform/StoreProduct.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune::store {

class PurchaseGrant;

// What the facade reads of the device (the platform core): the locale's country (empty when
// the platform has none) and the system language's English name ("German").
struct DeviceLocale {
    std::function<std::string()> systemCountry;
    std::function<std::string()> systemLanguage;
};

class QuarnStore {
public:
    // The facade with its strategy (normally a KilnIAPStrategy) and the grant step; both are
    // kept for the facade's life. The grant may be null for a strategy that needs none.
    QuarnStore(std::unique_ptr<IStoreStrategy> strategy, PurchaseGrant* grant, DeviceLocale locale = {},
               bool verboseLogging = false, bool purchaseWaitsForGrant = false);
    ~QuarnStore();
    QuarnStore(const QuarnStore&) = delete;
    QuarnStore& operator=(const QuarnStore&) = delete;

    // The facade of the process while one exists, else null.
    static QuarnStore* Get() { return s_instance; }

    bool VerboseLogging = false;
    bool PurchaseWaitsForGrant = false;
    std::string ReferenceCurrencyCode = "USD";

    // The storefront country, worked out once from the store's currency and the device, then
    // kept for the process. Never empty.
    std::string CountryCode();
    std::string CurrencyCode() const { return m_strategy->CurrencyCode(); }
    bool IsStoreSetup() const { return m_strategy->HasProductList; }
    std::optional<Storefront> CurrentStorefront() const { return std::nullopt; }

    bool StartPurchaseStoreProduct(const std::string& productId) { return m_strategy->StartPurchase(productId); }
    void RestorePurchases() { m_strategy->RestorePurchases(); }
    void FinishPendingTransactions() { m_strategy->FinishPendingTransactions(); }
    bool AddProduct(const std::shared_ptr<Product>& product) { return m_strategy->AddProduct(product); }
    bool AddProduct(const std::string& productId, int32_t quantity, bool isConsumable);
    std::shared_ptr<Product> GetProduct(const std::string& productId) const { return m_strategy->GetProduct(productId); }
    bool RemoveProduct(const std::string& productId) { return m_strategy->RemoveProduct(productId); }
    void RemoveAllProducts() { m_strategy->RemoveAllProducts(); }
    ProductMap& GetProductList() { return m_strategy->GetProductList(); }
    bool IsPurchaseActualSale(const std::string& productId) const { return m_strategy->IsPurchaseActualSale(productId); }
    // Asks for the products only while neither a request is under way nor a list is held.
    void RequestProductList(bool forceRequest);
    bool IsProductAvailableInStore(const std::string& productId) const;
    int32_t GetProductQuantity(const std::string& productId, int32_t defaultQuantity) const;

    // The grant step's reports.
    void TransactionComplete(const std::string& productId, const std::string& transactionId, const std::string& receipt,
                             const std::string& signature, bool isActualSale, bool succeeded);
    void TransactionGranted(const std::string& productId, bool isActualSale);
    void TransactionGrantFailed(const std::string& productId, bool isActualSale, int32_t errorCode);

    bool AddBundle(const Bundle& bundle);
    bool AddBundle(const std::string& bundleName);
    const Bundle* GetBundle(const std::string& bundleName) const;
    bool AddBundleCurrency(const std::string& bundleName, const std::string& currency, int32_t quantity);
    bool SetBundleCurrencyQuantity(const std::string& bundleName, const std::string& currency, int32_t quantity);
    // Credits a bought bundle's amounts through this hook (the local wallet), when set.
    std::function<void(const std::string& currency, int32_t quantity, const std::string& rewardType)> creditWallet;

    IStoreStrategy& Strategy() { return *m_strategy; }

    base::Event<std::string> ProductSetup;
    base::Event<> StoreSetup;
    base::Event<> StoreSetupFailed;
    base::Event<std::string> PurchaseStart;
    base::Event<std::string, bool> PurchaseComplete;
    base::Event<Receipt> PurchaseReceiptReceived;
    base::Event<std::string> PurchaseRefund;
    // The product whose purchase or grant failed; empty when the platform named none (its
    // failure is then the purchase under way's).
    base::Event<std::string> PurchaseHasFailed;
    base::Event<> PurchaseIsCancelled;
    base::Event<std::string> PurchaseDeferred;
    base::Event<> RestoreStarted;
    base::Event<> RestoreFailed;
    base::Event<> RestoreFinished;

private:
    void BundlePurchaseComplete(const std::string& productId, bool isActualSale);

    static inline QuarnStore* s_instance = nullptr;
    std::unique_ptr<IStoreStrategy> m_strategy;
    PurchaseGrant* m_grant = nullptr;
    DeviceLocale m_locale;
    std::string m_countryCode;
    std::optional<std::map<std::string, Bundle>> m_bundles;
    base::ScopedEventHandle m_bundleHandle;
};

// The storefront country of a currency on a device (the steps of CountryCode without the cache).
std::string StorefrontCountry(const std::string& currencyCode, const std::string& systemCountry,
                              const std::string& systemLanguage);

}  // namespace pitlune::store
