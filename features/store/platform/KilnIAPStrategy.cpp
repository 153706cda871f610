/*
 * Runs the store contract on top of an IPurchaseService. RequestProducts builds the catalogue,
 * connects and fetches; ProductsFetched writes the store's details into the registered products,
 * announces the setup and then fetches the player's purchases. Pending orders arrive in
 * PurchasePending, which hands them to the grant step; the grant confirms an order through the
 * function set in Init, and the platform's confirmation goes back to it as OrderConfirmed. Init
 * must run before any request, as it installs the listener the answers come through. Callbacks
 * that use the strategy test a weak pointer to m_alive, so late ones do nothing.
 */
#include "features/store/platform/KilnIAPStrategy.h"

#include "engine/Log.h"
#include "features/store/platform/PurchaseGrant.h"
#include "features/store/platform/QuarnStore.h"

#include <cstdio>

namespace pitlune::store {

const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::StoreDisconnected: return "StoreDisconnected";
        case PurchaseFailureReason::Unknown: break;
    }
    return "Unknown";
}

namespace {
// Fifteen significant digits hide the binary rounding of a price: 4.99 gives "4.99", where
// seventeen would give "4.9900000000000002". Trailing zeros go too, so 5.0 gives "5".
std::string InvariantDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}
}  // namespace

KilnIAPStrategy::KilnIAPStrategy(std::shared_ptr<IPurchaseService> service, bool android)
    : m_service(std::move(service)), m_android(android) {}

void KilnIAPStrategy::Log(const std::string& line) const {
    if (m_config.VerboseLogging) kiln::Debug::Log(line);
}

void KilnIAPStrategy::Init(const StoreConfiguration& config) {
    m_config = config;
    if (m_config.Grant) {
        std::weak_ptr<bool> alive = m_alive;
        m_config.Grant->SetConfirmOrder([this, alive](const std::string& transactionId) {
            if (!alive.expired()) m_service->ConfirmOrder(transactionId);
        });
    }
    std::weak_ptr<bool> alive = m_alive;
    // Wraps a handler of any signature: the arguments are forwarded only while m_alive still
    // exists, otherwise the call is dropped.
    auto guard = [alive](auto fn) {
        return [alive, fn](auto&&... args) {
            if (!alive.expired()) fn(std::forward<decltype(args)>(args)...);
        };
    };
    PurchaseServiceListener listener;
    listener.productsFetched = guard([this](const std::vector<FetchedPurchaseProduct>& products) { ProductsFetched(products); });
    listener.productsFetchFailed = guard([this](const std::vector<std::string>& failed, const std::string& reason) {
        std::string line = "QuarnStore[KilnIAP]: Initialize Failed error = " + reason + " | Affected Products = ";
        for (const auto& id : failed) line += id + " | ";
        kiln::Debug::LogError(line);
        WaitingForProductList = false;
        SetupFailed();
    });
    listener.purchasePending = guard([this](const PurchaseOrder& order) { PurchasePending(order); });
    listener.purchaseConfirmed = guard([this](const std::string& transactionId) {
        // The wait ends here for a granted purchase, not in PurchasePending, which leaves the flag
        // set when the grant takes the order.
        IsWaitingForPurchaseToComplete = false;
        if (m_config.Grant) m_config.Grant->OrderConfirmed(transactionId);
    });
    listener.purchaseDeferred = guard([this](const PurchaseOrder& order) {
        for (const auto& id : order.cart)
            if (m_config.Parent) m_config.Parent->PurchaseDeferred.Invoke(id);
    });
    listener.purchaseFailed = guard([this](const PurchaseOrder& order, PurchaseFailureReason reason) {
        IsWaitingForPurchaseToComplete = false;
        if (reason == PurchaseFailureReason::UserCancelled) {
            kiln::Debug::Log(std::string("QuarnStore: PurchaseCancelled: ") + PurchaseFailureReasonName(reason));
            if (m_config.Parent) m_config.Parent->PurchaseIsCancelled.Invoke();
        } else {
            kiln::Debug::Log(std::string("QuarnStore: PurchaseFailed: ") + PurchaseFailureReasonName(reason));
            if (m_config.Parent) {
                // An empty cart still gives one failure event, with an empty id, which IAPManager
                // takes as the failure of the running purchase.
                if (order.cart.empty()) m_config.Parent->PurchaseHasFailed.Invoke(std::string());
                for (const auto& id : order.cart) m_config.Parent->PurchaseHasFailed.Invoke(id);
            }
        }
    });
    listener.purchasesFetched = guard([](int deferred, int pending, int confirmed) {
        kiln::Debug::Log("QuarnStore[KilnIAP]: Purchase Fetch Success. Number of Defered " + std::to_string(deferred) +
                         ", Pending " + std::to_string(pending) + ", Confirmed " + std::to_string(confirmed));
    });
    listener.purchasesFetchFailed = guard([this](PurchaseFailureReason reason) {
        kiln::Debug::LogError(std::string("QuarnStore[KilnIAP]: Initialize Failed error = ") +
                              PurchaseFailureReasonName(reason));
        SetupFailed();
    });
    listener.storeDisconnected = guard([this](const std::string& message) {
        kiln::Debug::LogError("QuarnStore[KilnIAP]: Initialize Failed error = " + message);
        // Clearing m_connected lets the next RequestProducts connect again even though a product
        // list is held.
        m_connected = false;
        WaitingForProductList = false;
        SetupFailed();
    });
    m_service->SetListener(std::move(listener));
}

void KilnIAPStrategy::Destroy() {
    // Cuts both ways in: the service gets an empty listener and the grant an empty confirm
    // function, so neither calls the strategy through them again.
    m_service->SetListener({});
    if (m_config.Grant) m_config.Grant->SetConfirmOrder({});
}

void KilnIAPStrategy::SetupFailed() {
    kiln::Debug::Log("QuarnStore: ProductListRequestFailed");
    if (m_config.Parent) m_config.Parent->StoreSetupFailed.Invoke();
}

void KilnIAPStrategy::RequestProducts(bool force) {
    if (m_connected && HasProductList) return;
    if (force) {
        WaitingForProductList = false;
        HasProductList = false;
        m_catalogue.clear();
    }
    // The catalogue keeps its entries between unforced requests, so an id is added only when it
    // isn't there yet: with "a" listed and "a" and "b" registered, only "b" is added.
    for (const auto& [id, product] : m_products) {
        bool present = false;
        for (const auto& definition : m_catalogue) present = present || definition.id == id;
        if (!present) m_catalogue.push_back({id, product->m_bIsConsumable});
    }
    std::weak_ptr<bool> alive = m_alive;
    // Connect doesn't wait for this: a failure of the services is only logged.
    m_service->StartServices("production", [](std::optional<std::string> failure) {
        if (failure) {
            kiln::Debug::Log("Services are not initialized. Reason = " + *failure);
        } else {
            kiln::Debug::Log("Services are Initialized.");
        }
    });
    m_service->Connect([this, alive](std::optional<std::string> failure) {
        if (alive.expired()) return;
        if (failure) {
            kiln::Debug::LogError("QuarnStore[KilnIAP]: Initialize Failed error = " + *failure);
            m_connected = false;
            SetupFailed();
            return;
        }
        kiln::Debug::Log("Store Connected.");
        m_service->FetchProducts(m_catalogue);
    });
    m_connected = true;
}

void KilnIAPStrategy::ProductsFetched(const std::vector<FetchedPurchaseProduct>& products) {
    kiln::Debug::Log("QuarnStore[KilnIAP]: Product List Fetched.");
    WaitingForProductList = false;
    HasProductList = true;
    for (const auto& fetched : products) {
        auto found = m_products.find(fetched.definitionId);
        // Ids that aren't registered are skipped, and registered products missing from the reply
        // keep what they had.
        if (found == m_products.end()) continue;
        Product& product = *found->second;
        // A product without metadata, title or price text is marked unavailable and skipped: its
        // older details stay and no ProductSetup is raised.
        if (!fetched.hasMetadata || fetched.localizedTitle.empty() || fetched.localizedPriceString.empty()) {
            product.m_available = Product::Availability::k_eUnavailable;
            continue;
        }
        product.m_available =
            fetched.availableToPurchase ? Product::Availability::k_eAvailable : Product::Availability::k_eUnavailable;
        product.m_sTitle = fetched.localizedTitle;
        product.m_sDescription = fetched.localizedDescription;
        product.m_sPrice = InvariantDecimal(fetched.localizedPrice);
        product.m_sCurrencyCode = fetched.isoCurrencyCode;
        product.m_sFormattedPrice = fetched.localizedPriceString;
        // IsPurchaseActualSale reads this, so it must be set before FetchPurchases delivers the
        // orders.
        product.m_bHasBeenPurchased = fetched.hasReceipt;
        product.m_sCurrencySymbol = CurrencySymbolFromFormattedPrice(fetched.localizedPriceString, fetched.isoCurrencyCode);
        // The last product with a code decides; an empty code keeps the one known.
        if (!fetched.isoCurrencyCode.empty()) m_currencyCode = fetched.isoCurrencyCode;
        if (m_config.Parent) m_config.Parent->ProductSetup.Invoke(product.m_sProductIdentifier);
    }
    if (m_config.Parent) m_config.Parent->StoreSetup.Invoke();
    // Asked for last, so that the products are filled in and the listeners told before unconfirmed
    // orders arrive.
    m_service->FetchPurchases();
}

void KilnIAPStrategy::PurchasePending(const PurchaseOrder& order) {
    // Each product of the order is handed over by itself, under the same transaction id.
    for (const auto& id : order.cart) {
        const bool actualSale = IsPurchaseActualSale(id);
        if (order.receipt.empty()) {
            // Nothing for the server to check: the purchase cannot be granted. It stays
            // unconfirmed at the platform and is reported failed, never as a success.
            kiln::Debug::LogError("QuarnStore[KilnIAP]: the order of product " + id + " came without a receipt");
            IsWaitingForPurchaseToComplete = false;
            if (m_config.Parent) m_config.Parent->PurchaseHasFailed.Invoke(id);
            continue;
        }
        // A refusal or a missing grant leaves the order unconfirmed, so the next fetch of
        // purchases brings it again and the handover is tried anew.
        if (!m_config.Grant ||
            !m_config.Grant->HandPurchase(id, order.transactionId, order.receipt, order.signature, actualSale)) {
            kiln::Debug::LogError("QuarnStore[KilnIAP]: the purchase of product " + id +
                                  " could not be kept for its grant; it stays pending at the store");
            IsWaitingForPurchaseToComplete = false;
            if (m_config.Parent) m_config.Parent->PurchaseHasFailed.Invoke(id);
        }
    }
}

bool KilnIAPStrategy::StartPurchase(const std::string& productId) {
    if (m_products.count(productId) == 0) {
        kiln::Debug::LogError("Product " + productId + " could not be found in Product Service.");
        return false;
    }
    kiln::Debug::Log("QuarnStore: Start purchase of product: " + productId);
    m_service->Purchase(productId);
    IsWaitingForPurchaseToComplete = true;
    if (m_config.Parent) m_config.Parent->PurchaseStart.Invoke(productId);
    // True means only that the purchase was asked for; its outcome arrives through the listener.
    return true;
}

void KilnIAPStrategy::RestorePurchases() {
    // On Android the call ends here, without RestoreFinished.
    if (m_android) return;
    // The service here restores by delivering the player's orders again.
    IsRestoringPurchases = true;
    m_service->FetchPurchases();
    kiln::Debug::Log("QuarnStore: RestoreTransactionsFinished");
    IsRestoringPurchases = false;
    if (m_config.Parent) m_config.Parent->RestoreFinished.Invoke();
}

void KilnIAPStrategy::FinishPendingTransactions() {
    IsFinishingPendingTransactions = true;
    if (m_products.empty()) return;
    WaitingForProductList = true;
    // With the list flag cleared, RequestProducts doesn't stop at its first test; a successful
    // product fetch then ends in FetchPurchases, which brings the unconfirmed orders back.
    HasProductList = false;
    RequestProducts(false);
}

bool KilnIAPStrategy::AddProduct(const std::shared_ptr<Product>& product) {
    // The first product under an id stays; null and duplicates are refused. The map shares the
    // caller's object, so fetched prices appear in it.
    if (!product || m_products.count(product->m_sProductIdentifier) != 0) return false;
    m_products.emplace(product->m_sProductIdentifier, product);
    return true;
}

std::shared_ptr<Product> KilnIAPStrategy::GetProduct(const std::string& productId) const {
    auto found = m_products.find(productId);
    return found == m_products.end() ? nullptr : found->second;
}

void KilnIAPStrategy::RemoveAllProducts() {
    m_products.clear();
    WaitingForProductList = false;
    HasProductList = false;
}

void KilnIAPStrategy::ProductPurchased(const std::string& productId) {
    auto found = m_products.find(productId);
    // From here on a non-consumable no longer counts as a sale; an unknown id is ignored.
    if (found != m_products.end()) found->second->m_bHasBeenPurchased = true;
}

bool KilnIAPStrategy::IsPurchaseActualSale(const std::string& productId) const {
    auto found = m_products.find(productId);
    if (found == m_products.end()) return false;
    // A consumable is a sale each time. Another product counts only when it wasn't bought before
    // and no restore runs: one fetched with hasReceipt true gives false.
    return found->second->m_bIsConsumable || (!IsRestoringPurchases && !found->second->m_bHasBeenPurchased);
}

}  // namespace pitlune::store
