/*
 * Carries a paid order from hand-over to confirmation, with the journal entry's state deciding
 * each next step. HandPurchase journals and sends; the transport's answer leads to Applied or
 * Failed, which report to the store; OrderConfirmed finally removes the entry. ResendJournalled
 * walks the same path for entries left over. The set of transaction ids in flight is shared by all
 * of these and keeps a purchase from being sent twice at once.
 */
#include "features/store/platform/PurchaseGrant.h"

#include "engine/Log.h"
#include "features/store/platform/QuarnStore.h"

namespace pitlune::store {

// The journal and transport are held by reference, so both must outlive the grant.
PurchaseGrant::PurchaseGrant(PurchaseJournal& journal, IGrantTransport& transport,
                             std::function<std::optional<GrantRoute>(const std::string&)> resolve,
                             std::function<std::string()> newKey)
    : m_journal(journal), m_transport(transport), m_resolve(std::move(resolve)), m_newKey(std::move(newKey)) {}

bool PurchaseGrant::HandPurchase(const std::string& productId, const std::string& transactionId,
                                 const std::string& receipt, const std::string& signature, bool isActualSale) {
    // The id is the journal's key, and PurchaseJournal::Parse refuses a whole file that holds an
    // entry with an empty one.
    if (transactionId.empty()) return false;
    if (const JournalledPurchase* known = m_journal.Find(transactionId)) {
        // A re-delivery: granted already needs only its confirmation; otherwise send it again
        // unless it is on its way.
        if (known->state == JournalledPurchase::State::Granted) {
            if (m_confirm) m_confirm(transactionId);
        } else if (m_inFlight.count(transactionId) == 0) {
            Send(*known);
        }
        // True means the journal holds the purchase, not that it was granted; a failed send still
        // gives true.
        return true;
    }
    JournalledPurchase purchase;
    purchase.productId = productId;
    purchase.transactionId = transactionId;
    purchase.receipt = receipt;
    purchase.signature = signature;
    purchase.actualSale = isActualSale;
    // Journalled before sending: if the write fails nothing is sent, and the caller must leave the
    // order unconfirmed.
    if (!m_journal.Add(purchase)) return false;
    Send(purchase);
    return true;
}

void PurchaseGrant::Send(const JournalledPurchase& purchase) {
    // Copied because purchase may refer to an entry inside the journal, which journal changes made
    // during the reports can replace.
    const std::string transactionId = purchase.transactionId;
    std::optional<GrantRoute> route = m_resolve ? m_resolve(purchase.productId) : std::nullopt;
    if (!route) {
        // Nothing sells it now (an offer no longer valid, content not yet in): not granted. It
        // stays journalled and unconfirmed and goes again after the next sync.
        kiln::Debug::LogError("QuarnStore: no valid offer or store item sells product " + purchase.productId +
                              "; its purchase is kept for a later grant");
        if (showPurchaseError) showPurchaseError(purchase.productId);
        // Status -1 marks a failure without a server answer, here and when the transport refuses
        // the request.
        Failed(transactionId, -1);
        return;
    }
    Payload payload = route->payload;
    payload["transactionId"] = purchase.transactionId;
    payload["productId"] = purchase.productId;
    payload["receipt"] = purchase.receipt;
    payload["signature"] = purchase.signature;
    // Marked before the transport is called, so that an answer arriving during Send finds the id
    // to erase; inserted afterwards, it would stay in the set and block later sends.
    m_inFlight.insert(transactionId);
    std::weak_ptr<bool> alive = m_alive;
    auto onGranted = route->onGranted;
    const bool queued = m_transport.Send(
        route->path, payload, m_newKey ? m_newKey() : std::string(),
        [this, alive, transactionId, onGranted](const ProfileResponse* reply) {
            // The callbacks capture this, so they first check that the grant still exists; m_alive
            // expires with it.
            if (alive.expired()) return;
            // The route's own effects come first, so the store's listeners hear of the grant after
            // the tickets, crates or counts are in place.
            if (onGranted) onGranted(reply);
            Applied(transactionId);
        },
        [this, alive, transactionId](int32_t status, const std::string&) {
            if (!alive.expired()) Failed(transactionId, status);
        });
    if (!queued) Failed(transactionId, -1);
}

void PurchaseGrant::Applied(const std::string& transactionId) {
    m_inFlight.erase(transactionId);
    const JournalledPurchase* known = m_journal.Find(transactionId);
    if (!known) return;
    // A copy, since SetState swaps in a new entry list and leaves known dangling.
    const JournalledPurchase purchase = *known;
    // Confirmed only once the grant is on the disk; when that write fails the purchase goes
    // again at the next start, which the server answers without crediting it twice.
    const bool kept = m_journal.SetState(transactionId, JournalledPurchase::State::Granted);
    if (m_store) {
        m_store->TransactionGranted(purchase.productId, purchase.actualSale);
        m_store->TransactionComplete(purchase.productId, purchase.transactionId, purchase.receipt, purchase.signature,
                                     purchase.actualSale, true);
    }
    // Confirmation comes after the store reports, and is skipped when the granted state was not
    // written; the entry then still reads as journalled and the next resend sends it again.
    if (kept && m_confirm) m_confirm(transactionId);
}

void PurchaseGrant::Failed(const std::string& transactionId, int32_t status) {
    m_inFlight.erase(transactionId);
    const JournalledPurchase* known = m_journal.Find(transactionId);
    if (!known) return;
    // The entry itself is left untouched, still journalled, which is what lets a re-delivery or
    // ResendJournalled try again. The copy keeps the reports valid if a listener changes the
    // journal.
    const JournalledPurchase purchase = *known;
    if (m_store) {
        m_store->TransactionGrantFailed(purchase.productId, purchase.actualSale, status);
        m_store->TransactionComplete(purchase.productId, purchase.transactionId, purchase.receipt, purchase.signature,
                                     purchase.actualSale, false);
    }
}

void PurchaseGrant::OrderConfirmed(const std::string& transactionId) {
    const JournalledPurchase* known = m_journal.Find(transactionId);
    // An entry not yet granted survives a confirmation, because the journal is then the remaining
    // record that a grant is owed. If the removal cannot be written, the granted entry stays and
    // is merely confirmed again later.
    if (known && known->state == JournalledPurchase::State::Granted) m_journal.Remove(transactionId);
}

void PurchaseGrant::ResendJournalled() {
    // Iterates over a copy: confirming an order can lead to OrderConfirmed, which replaces the
    // journal's list during the loop.
    const std::vector<JournalledPurchase> entries = m_journal.Entries();
    for (const auto& entry : entries) {
        if (entry.state == JournalledPurchase::State::Granted) {
            if (m_confirm) m_confirm(entry.transactionId);
        } else if (m_inFlight.count(entry.transactionId) == 0) {
            Send(entry);
        }
    }
}

bool PurchaseGrant::IsProductGrantPending(const std::string& productId) const {
    for (const auto& transactionId : m_inFlight) {
        const JournalledPurchase* known = m_journal.Find(transactionId);
        if (known && known->productId == productId) return true;
    }
    return false;
}

}  // namespace pitlune::store
