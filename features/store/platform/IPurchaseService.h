#pragma once
// The platform's in-app purchase service as the store strategy relies on it: connecting, the
// product catalogue, purchases, order confirmation and the player's purchases, with its
// notifications. Every result arrives on the main thread (an implementation whose platform
// answers elsewhere posts to the main-thread executor first). An order stays pending at the
// platform, and is delivered again at the next fetch of purchases, until it is confirmed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::store {

struct PurchaseProductDefinition {
    std::string id;
    bool consumable = true;
};

struct FetchedPurchaseProduct {
    std::string definitionId;
    bool availableToPurchase = false;
    bool hasReceipt = false;
    bool hasMetadata = true;
    std::string localizedPriceString;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string isoCurrencyCode;
    double localizedPrice = 0.0;
};

// One order: its products and the platform's proof of payment.
struct PurchaseOrder {
    std::vector<std::string> cart;
    std::string transactionId;
    std::string receipt;    // the store's purchase data; empty when the platform gave none
    std::string signature;  // the store's signature of the receipt
};

enum class PurchaseFailureReason : int32_t {
    Unknown = 0,
    UserCancelled = 1,
    PaymentDeclined = 2,
    ProductUnavailable = 3,
    StoreDisconnected = 4,
};

const char* PurchaseFailureReasonName(PurchaseFailureReason reason);

struct PurchaseServiceListener {
    std::function<void(const std::vector<FetchedPurchaseProduct>&)> productsFetched;
    std::function<void(const std::vector<std::string>& failedIds, const std::string& reason)> productsFetchFailed;
    std::function<void(const PurchaseOrder&)> purchasePending;
    std::function<void(const std::string& transactionId)> purchaseConfirmed;
    std::function<void(const PurchaseOrder&)> purchaseDeferred;
    std::function<void(const PurchaseOrder&, PurchaseFailureReason)> purchaseFailed;
    std::function<void(int deferred, int pending, int confirmed)> purchasesFetched;
    std::function<void(PurchaseFailureReason)> purchasesFetchFailed;
    std::function<void(const std::string& message)> storeDisconnected;
};

class IPurchaseService {
public:
    virtual ~IPurchaseService() = default;
    virtual void SetListener(PurchaseServiceListener listener) = 0;
    // Starts the hosting services for an environment; `done` gets none or the failure's message.
    virtual void StartServices(const std::string& environment, std::function<void(std::optional<std::string>)> done) = 0;
    // Connects to the store; `done` gets none or the failure's message.
    virtual void Connect(std::function<void(std::optional<std::string>)> done) = 0;
    virtual void FetchProducts(const std::vector<PurchaseProductDefinition>& definitions) = 0;
    virtual void Purchase(const std::string& productId) = 0;
    virtual void ConfirmOrder(const std::string& transactionId) = 0;
    // Delivers every unconfirmed order as purchase pending, then the counts.
    virtual void FetchPurchases() = 0;
};

}  // namespace pitlune::store
