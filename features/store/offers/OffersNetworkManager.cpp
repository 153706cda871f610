/*
 * Asks the server to trigger offers for an event, puts the returned receipts into the offers
 * manager and announces the outcome. TriggerSystemicOffer hands two callbacks to the request
 * service; a reply goes through UpdateOffer to a "processed" event, a failure through Failed to a
 * "failed" one.
 */
#include "features/store/offers/OffersNetworkManager.h"

#include "app/QZEventCode.h"
#include "engine/Log.h"
#include "foundation/EventRouter.h"
#include "wire/core/messages/CatalogueReplies.h"

namespace pitlune::store {

OffersNetworkManager::OffersNetworkManager(OffersManager& offers, OffersNetworkServices services)
    : m_offers(offers), m_services(std::move(services)) {}

// A null `ids` sends the event without a parameter, while an empty list is still sent as one.
void OffersNetworkManager::Announce(int32_t code, const std::vector<std::string>* ids) const {
    if (m_services.announce) return m_services.announce(code, ids);
    // The router's codes are the event table's numbers (53 has no name there yet).
    const auto event = static_cast<QZEventCode>(code);
    if (ids) EventRouter::Global().RouteEvent(event, EventParameter(*ids));
    else EventRouter::Global().RouteEvent(event);
}

void OffersNetworkManager::Failed(int32_t status, const std::string& message) const {
    kiln::Debug::LogError("OffersNetworkManager: Trigger Systemic Offer Error " + std::to_string(status) + ": " + message);
    Announce(kTriggerOfferRequestFailed, nullptr);
}

bool OffersNetworkManager::TriggerSystemicOffer(const std::string& eventId) {
    std::weak_ptr<bool> alive = m_alive;
    auto onReply = [this, alive](const std::shared_ptr<TriggerOfferResponse>& reply) {
        auto live = alive.lock();
        if (!live || !*live) return;
        std::vector<std::string> ids;
        if (reply && reply->offerReceipts) {
            for (const auto& record : *reply->offerReceipts) {
                // UpdateOffer rebuilds the lists for each record it accepts, so listeners find
                // them current when the ids are announced. Records without an offer return an
                // empty id and are left out.
                std::string id = m_offers.UpdateOffer(record);
                if (!id.empty()) ids.push_back(std::move(id));
            }
        }
        // Sent even for a null or empty reply, with an empty list, so a waiting screen still gets
        // its answer.
        Announce(kProcessedTriggeredOffers, &ids);
    };
    auto onFailure = [this, alive](int32_t status, const std::string& message) {
        auto live = alive.lock();
        if (live && *live) Failed(status, message);
    };
    // A refused request sends no callback: fail it here, so no one waits for one.
    if (!m_services.requestTrigger || !m_services.requestTrigger(eventId, onReply, onFailure)) {
        Failed(0, "the request was not sent");
        return false;
    }
    return true;
}

}  // namespace pitlune::store
