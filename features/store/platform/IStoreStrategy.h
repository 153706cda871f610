/*
 * Declares what a platform store implementation offers the facade, the settings it starts with and
 * the product map type. Init comes first, as it hands over the facade and the grant step that
 * later calls report to. Products are shared pointers keyed by id, so details an implementation
 * fills in are seen by each holder.
 */
#pragma once
// The contract of a platform store strategy: the product list with its store details, purchases,
// restores and the pending purchase's end. The facade owns one for its whole life.

#include "features/store/platform/StoreProduct.h"

#include <map>
#include <memory>
#include <string>

namespace pitlune::store {

class QuarnStore;
class PurchaseGrant;

// Both pointers are borrowed and may be null; KilnIAPStrategy copies them in Init and tests each
// before use.
struct StoreConfiguration {
    QuarnStore* Parent = nullptr;
    PurchaseGrant* Grant = nullptr;
    bool VerboseLogging = false;
};

using ProductMap = std::map<std::string, std::shared_ptr<Product>>;

class IStoreStrategy {
public:
    virtual ~IStoreStrategy() = default;
    bool WaitingForProductList = false;
    bool HasProductList = false;
    bool IsWaitingForPurchaseToComplete = false;
    bool IsRestoringPurchases = false;
    bool IsFinishingPendingTransactions = false;

    virtual std::string CurrencyCode() const = 0;
    virtual void Init(const StoreConfiguration& config) = 0;
    virtual void Destroy() = 0;
    virtual bool StartPurchase(const std::string& productId) = 0;
    virtual void RestorePurchases() = 0;
    virtual void FinishPendingTransactions() = 0;
    virtual void FinalisePendingPurchase(const std::string& productId) = 0;
    virtual void RequestProducts(bool force) = 0;
    virtual bool AddProduct(const std::shared_ptr<Product>& product) = 0;
    virtual std::shared_ptr<Product> GetProduct(const std::string& productId) const = 0;
    virtual ProductMap& GetProductList() = 0;
    virtual bool RemoveProduct(const std::string& productId) = 0;
    virtual void RemoveAllProducts() = 0;
    virtual void ProductPurchased(const std::string& productId) = 0;
    // KilnIAPStrategy answers false for an unknown id, and for a non-consumable that is being
    // restored or is owned already.
    virtual bool IsPurchaseActualSale(const std::string& productId) const = 0;
};

}  // namespace pitlune::store
