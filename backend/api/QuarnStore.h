#pragma once
// The platform store facade: the products the game registers, the purchase of one, and the
// outcome events the purchase relay listens to. The platform's own store sits behind an
// IStoreStrategy chosen at start-up; the facade keeps the product list and re-raises the
// strategy's outcomes as its events. Everything runs on the main thread: a strategy whose
// platform reports on another thread posts its outcomes to the main thread first.
//
// It is the content manager's IStoreProducts: the content step removes every product and
// adds the app's built-in ones and those the server names.

#include "backend/api/BackendAPIServices.h"
#include "backend/persistence/ContentManager.h"
#include "base/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class IStoreStrategy {
public:
    // How the strategy reports a purchase's outcome (on the main thread).
    struct Outcomes {
        std::function<void(const std::string& productId, bool isSale)> complete;
        std::function<void()> failed;
        std::function<void()> cancelled;
        std::function<void(const std::string& productId)> deferred;
    };

    virtual ~IStoreStrategy() = default;
    virtual void Initialise(Outcomes outcomes) = 0;
    // False when the platform refuses the product.
    virtual bool AddProduct(const StoreProduct& product) = 0;
    virtual void RemoveAllProducts() = 0;
    // Starts the platform purchase; false when it cannot start.
    virtual bool Purchase(const std::string& productId) = 0;
    // The store's currency code (ISO 4217, "GBP"); empty while the store has not told it.
    virtual std::string CurrencyCode() const = 0;
    // The phone's country (ISO 3166 alpha-2, "GB"); empty when unknown.
    virtual std::string SystemCountryCode() const = 0;
};

class QuarnStore : public IStoreProducts {
public:
    explicit QuarnStore(std::shared_ptr<IStoreStrategy> strategy);
    ~QuarnStore() override;
    QuarnStore(const QuarnStore&) = delete;
    QuarnStore& operator=(const QuarnStore&) = delete;

    // The store of the process while one exists (the last one made), else null.
    static QuarnStore* Instance() { return s_instance; }

    // False for an empty product id, one already registered, or one the strategy refuses.
    bool AddProduct(const StoreProduct& product) override;
    void RemoveAllProducts() override;
    const std::vector<StoreProduct>& Products() const { return m_products; }
    bool HasProduct(const std::string& productId) const;

    // Starts the purchase of a registered product; false when it is not registered or the
    // strategy cannot start it.
    bool Purchase(const std::string& productId);

    std::string CurrencyCode() const { return m_strategy->CurrencyCode(); }
    // The country of the store's currency ("GBP" gives "GB"); for a currency of no one country
    // ("EUR", the "X" codes) or none at all, the phone's country.
    std::string CountryCode() const;

    base::Event<std::string, bool> PurchaseComplete;
    base::Event<> PurchaseHasFailed;
    base::Event<> PurchaseIsCancelled;
    base::Event<std::string> PurchaseDeferred;

private:
    static inline QuarnStore* s_instance = nullptr;

    std::shared_ptr<IStoreStrategy> m_strategy;
    std::vector<StoreProduct> m_products;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The in-app purchase manager: the app's built-in products and the start of a purchase.
class IAPManager : public IIAPPurchases {
public:
    explicit IAPManager(QuarnStore* store) : m_store(store) {}

    // The app's built-in product list (set with the scene); the content step registers them.
    std::vector<StoreProduct> m_IAPProducts;

    // Starts the platform purchase of the product; false when there is no store or it cannot start.
    bool StartIAPPurchase(const std::string& productId) override;

private:
    QuarnStore* m_store;
};

}  // namespace pitlune
