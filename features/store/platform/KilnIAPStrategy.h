#pragma once
// The store strategy over the platform's in-app purchase service: connects, fetches the
// registered products' store details, starts purchases and hands completed orders to the
// purchase grant. An order is confirmed to the platform only when the grant asks for it (after
// the server's grant is journalled); an order without a receipt cannot be granted and is
// reported as failed, unconfirmed.

#include "features/store/platform/IPurchaseService.h"
#include "features/store/platform/IStoreStrategy.h"

#include <memory>

namespace pitlune::store {

class KilnIAPStrategy : public IStoreStrategy {
public:
    // The service is kept for the strategy's life. `applePlatform`: the receipt is the order's
    // signed transaction; `android`: restores do nothing.
    explicit KilnIAPStrategy(std::shared_ptr<IPurchaseService> service, bool android = true);

    std::string CurrencyCode() const override { return m_currencyCode; }
    void Init(const StoreConfiguration& config) override;
    void Destroy() override;
    bool StartPurchase(const std::string& productId) override;
    void RestorePurchases() override;
    void FinishPendingTransactions() override;
    void FinalisePendingPurchase(const std::string&) override { IsWaitingForPurchaseToComplete = false; }
    void RequestProducts(bool force) override;
    bool AddProduct(const std::shared_ptr<Product>& product) override;
    std::shared_ptr<Product> GetProduct(const std::string& productId) const override;
    ProductMap& GetProductList() override { return m_products; }
    bool RemoveProduct(const std::string& productId) override { return m_products.erase(productId) > 0; }
    void RemoveAllProducts() override;
    void ProductPurchased(const std::string& productId) override;
    bool IsPurchaseActualSale(const std::string& productId) const override;

private:
    void ProductsFetched(const std::vector<FetchedPurchaseProduct>& products);
    void PurchasePending(const PurchaseOrder& order);
    void SetupFailed();
    void Log(const std::string& line) const;

    std::shared_ptr<IPurchaseService> m_service;
    bool m_android;
    StoreConfiguration m_config;
    ProductMap m_products;
    std::vector<PurchaseProductDefinition> m_catalogue;
    std::string m_currencyCode;
    bool m_connected = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune::store
