#pragma once
// Asks the server to trigger the offers of an event ("api/user/triggersystemicoffer") and
// hands the receipts of the reply to the offers manager, announcing the ids it processed.

#include "features/store/IStoreServices.h"
#include "features/store/offers/OffersManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune { class TriggerOfferResponse; }

namespace pitlune::store {

struct OffersNetworkServices {
    // Posts the trigger with the payload "event" = the event id. False when the request was
    // refused (no callback will run); otherwise exactly one callback runs, within the REST
    // time-out. The shared reply handling has applied the reply before `onReply` runs.
    std::function<bool(const std::string& eventId,
                       std::function<void(const std::shared_ptr<TriggerOfferResponse>&)> onReply,
                       std::function<void(int32_t status, const std::string& message)> onFailure)>
        requestTrigger;
    // Routes an event with its payload; empty: the global event router.
    std::function<void(int32_t code, const std::vector<std::string>* offerIds)> announce;
};

class OffersNetworkManager : public IOffersNetworkManager {
public:
    static constexpr int32_t kProcessedTriggeredOffers = 52;
    static constexpr int32_t kTriggerOfferRequestFailed = 53;

    OffersNetworkManager(OffersManager& offers, OffersNetworkServices services);
    ~OffersNetworkManager() override { *m_alive = false; }

    // False when the request could not be sent (announced as a failed trigger).
    bool TriggerSystemicOffer(const std::string& eventId);

private:
    void Announce(int32_t code, const std::vector<std::string>* ids) const;
    void Failed(int32_t status, const std::string& message) const;

    OffersManager& m_offers;
    OffersNetworkServices m_services;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune::store
