/*
 * Translates between the store's purchase-service interface and a scripted service: calls go down
 * nearly unchanged, while the service's callbacks are rebuilt as store records and handed to the
 * stored listener. SetListener has to come before the calls whose results matter, since it is what
 * connects the two sides.
 */
#pragma once
// The scripted purchase service of testing/purchases seen through the store's purchase-service
// interface: what the store's tests and the program's embedded platform put under the store
// facade in place of a device's purchase service.

#include "features/store/platform/IPurchaseService.h"
#include "testing/purchases/ScriptedPurchaseService.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {

// The scripted service seen through the purchase-service interface.
class ScriptedServiceAdapter : public store::IPurchaseService {
public:
    // Keeps a reference only, so the service must outlive the adapter.
    explicit ScriptedServiceAdapter(ScriptedPurchaseService& service) : m_service(service) {}

    // Stores the listener first, then gives the service wrappers that read m_listener at the
    // moment of each callback. A callback the store left unset is therefore skipped. The wrappers
    // capture this, so the adapter must stay alive and in place while the service can still call
    // them.
    void SetListener(store::PurchaseServiceListener listener) override {
        m_listener = std::move(listener);
        ScriptedPurchaseService::Listener scripted;
        scripted.productsFetched = [this](const std::vector<ScriptedPurchaseService::Listing>& listings) {
            std::vector<store::FetchedPurchaseProduct> products;
            for (const auto& listing : listings) {
                store::FetchedPurchaseProduct product;
                product.definitionId = listing.id;
                product.availableToPurchase = listing.available;
                product.localizedTitle = listing.title;
                product.localizedPriceString = listing.priceString;
                product.isoCurrencyCode = listing.currencyCode;
                product.localizedPrice = listing.price;
                products.push_back(product);
            }
            // The whole batch is passed in one call, including an empty one and listings that are
            // not available.
            if (m_listener.productsFetched) m_listener.productsFetched(products);
        };
        scripted.purchasePending = [this](const ScriptedPurchaseService::Order& order) {
            if (m_listener.purchasePending)
                m_listener.purchasePending({{order.productId}, order.transactionId, order.receipt, order.signature});
        };
        scripted.purchaseConfirmed = [this](const std::string& transactionId) {
            if (m_listener.purchaseConfirmed) m_listener.purchaseConfirmed(transactionId);
        };
        scripted.purchaseDeferred = [this](const std::string& productId) {
            // A deferred purchase is known by its product alone, so transaction id, receipt and
            // signature stay empty. A failed one is passed on in the same shape.
            if (m_listener.purchaseDeferred) m_listener.purchaseDeferred({{productId}, "", "", ""});
        };
        scripted.purchaseFailed = [this](const std::string& productId, int reason) {
            // Only a cancellation is told apart; every other scripted reason reaches the store as
            // PaymentDeclined.
            const auto why = reason == ScriptedPurchaseService::kReasonCancelled ? store::PurchaseFailureReason::UserCancelled
                                                                                 : store::PurchaseFailureReason::PaymentDeclined;
            if (m_listener.purchaseFailed) m_listener.purchaseFailed({{productId}, "", "", ""}, why);
        };
        scripted.purchasesFetched = [this](int deferred, int pending, int confirmed) {
            if (m_listener.purchasesFetched) m_listener.purchasesFetched(deferred, pending, confirmed);
        };
        scripted.storeDisconnected = [this](const std::string& message) {
            if (m_listener.storeDisconnected) m_listener.storeDisconnected(message);
        };
        m_service.SetListener(std::move(scripted));
    }
    void StartServices(const std::string&, std::function<void(std::optional<std::string>)> done) override {
        // There is nothing to start, so success (no error text) is reported before this call
        // returns. Callers must be ready for done to run inside StartServices.
        if (done) done(std::nullopt);
    }
    void Connect(std::function<void(std::optional<std::string>)> done) override { m_service.Connect(std::move(done)); }
    void FetchProducts(const std::vector<store::PurchaseProductDefinition>& definitions) override {
        std::vector<std::string> ids;
        // Only the ids are passed on; the rest of a definition has no effect on the scripted
        // service.
        for (const auto& definition : definitions) ids.push_back(definition.id);
        m_service.FetchProducts(ids);
    }
    void Purchase(const std::string& productId) override { m_service.Purchase(productId); }
    void ConfirmOrder(const std::string& transactionId) override {
        // Runs before the service hears of the confirmation, so a test can check what the store
        // had done up to that point.
        if (beforeConfirm) beforeConfirm(transactionId);
        m_service.ConfirmOrder(transactionId);
    }
    void FetchPurchases() override { m_service.FetchPurchases(); }

    std::function<void(const std::string&)> beforeConfirm;

private:
    ScriptedPurchaseService& m_service;
    store::PurchaseServiceListener m_listener;
};

}  // namespace pitlune::testing
