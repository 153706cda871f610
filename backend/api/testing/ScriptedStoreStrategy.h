#pragma once
// A platform store for tests: accepts or refuses products and purchase starts as told, records
// what the game asked of it, and reports the outcomes the test names, when it names them.

#include "backend/api/QuarnStore.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace pitlune::testing {

class ScriptedStoreStrategy : public IStoreStrategy {
public:
    void Initialise(Outcomes outcomes) override { m_outcomes = std::move(outcomes); }
    bool AddProduct(const StoreProduct& product) override {
        if (refusedProducts.count(product.productId) != 0) return false;
        added.push_back(product.productId);
        return true;
    }
    void RemoveAllProducts() override { added.clear(); }
    bool Purchase(const std::string& productId) override {
        started.push_back(productId);
        if (duringPurchase) duringPurchase();
        return startSucceeds;
    }
    std::string CurrencyCode() const override { return currencyCode; }
    std::string SystemCountryCode() const override { return systemCountry; }

    // The platform's reports.
    void Complete(const std::string& productId, bool isSale = false) { m_outcomes.complete(productId, isSale); }
    void Fail() { m_outcomes.failed(); }
    void Cancel() { m_outcomes.cancelled(); }
    void Defer(const std::string& productId) { m_outcomes.deferred(productId); }

    // Runs inside Purchase, before it answers (a platform that reports at once).
    std::function<void()> duringPurchase;
    std::set<std::string> refusedProducts;
    bool startSucceeds = true;
    std::string currencyCode = "GBP";
    std::string systemCountry = "IE";
    std::vector<std::string> added;
    std::vector<std::string> started;

private:
    Outcomes m_outcomes;
};

}  // namespace pitlune::testing
