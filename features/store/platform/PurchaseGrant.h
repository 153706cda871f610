#pragma once
// The purchase grant: takes a completed platform purchase, journals it, asks the game server to
// grant its product and reports the outcome to the store facade. The order is confirmed to the
// platform only once the server's applied reply has been journalled, so a failed grant or a
// crash at any step leaves the purchase pending at the platform and in the journal; after login
// at start (and after each full sync) every journalled purchase is sent again, and a
// re-delivered order is matched to its entry by transaction id. The server grants a
// transaction once, so a grant sent again credits nothing more.
//
// The grant request carries the product's entry or offer id with the transaction id, receipt
// and signature; each attempt has an idempotency key of its own, which the attempt's retries
// repeat.

#include "backend/request/Payload.h"
#include "features/store/platform/PurchaseJournal.h"
#include "wire/core/messages/LoginMessages.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace pitlune::store {

class QuarnStore;

// Where the grant of a product goes: "api/game/spingame/goldticket_v2", "api/game/claimofferv3"
// naming the offer ("offerId") or "api/game/purchasestoreentry" naming the entry ("storeEntryId").
struct GrantRoute {
    std::string path;
    Payload payload = Payload::object();
    // Applies what the reply means beyond the shared reply handling, which has applied the
    // profile, cards, crates, power-ups and offer receipts it carries: bought crates opened, the
    // spin game's tickets, a purchase count raised. The reply is the path's own record (a store
    // entry's purchase reply, an offer claim's, a gold ticket's); null when the server sent none.
    std::function<void(const ProfileResponse* reply)> onGranted;
};

// Sends one grant request. False when the request was refused before it was sent (none of the
// callbacks will then run); otherwise exactly one of them runs, within the request's time-out.
class IGrantTransport {
public:
    virtual ~IGrantTransport() = default;
    using Applied = std::function<void(const ProfileResponse* reply)>;
    virtual bool Send(const std::string& path, const Payload& payload, const std::string& idempotencyKey,
                      Applied onApplied, std::function<void(int32_t status, const std::string& message)> onFailed) = 0;
};

class PurchaseGrant {
public:
    // `resolve` names the grant of a product, none when no valid offer or store item sells it;
    // `newKey` makes an idempotency key (a fresh GUID).
    PurchaseGrant(PurchaseJournal& journal, IGrantTransport& transport,
                  std::function<std::optional<GrantRoute>(const std::string& productId)> resolve,
                  std::function<std::string()> newKey);

    // The facade that gets the reports (set and cleared by the facade itself).
    void AttachStore(QuarnStore* store) { m_store = store; }
    // How the grant asks the platform to confirm an order (set by the strategy).
    void SetConfirmOrder(std::function<void(const std::string& transactionId)> confirm) { m_confirm = std::move(confirm); }
    // Shows the purchase error of a product nothing sells (optional).
    std::function<void(const std::string& productId)> showPurchaseError;

    // A completed platform purchase. False when it could not be journalled: the order must stay
    // unconfirmed at the platform, which delivers it again.
    bool HandPurchase(const std::string& productId, const std::string& transactionId, const std::string& receipt,
                      const std::string& signature, bool isActualSale);
    // The platform confirmed the order: the purchase is done with.
    void OrderConfirmed(const std::string& transactionId);
    // Sends every journalled purchase not yet granted, and confirms the granted ones.
    void ResendJournalled();
    // True from hand-over until the server has answered.
    bool IsProductGrantPending(const std::string& productId) const;

private:
    void Send(const JournalledPurchase& purchase);
    void Applied(const std::string& transactionId);
    void Failed(const std::string& transactionId, int32_t status);

    PurchaseJournal& m_journal;
    IGrantTransport& m_transport;
    std::function<std::optional<GrantRoute>(const std::string&)> m_resolve;
    std::function<std::string()> m_newKey;
    std::function<void(const std::string&)> m_confirm;
    QuarnStore* m_store = nullptr;
    std::set<std::string> m_inFlight;  // transaction ids
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune::store
