#pragma once
// The sprint race requests: registration, the sprint race sync and the prize claim. The
// manager only sees the interface; the dummy answers every request with a failure at once.

#include "backend/request/Request.h"
#include "base/Guid.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/SprintRaceRecords.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

class ISprintRacesNetworkHandler {
public:
    using Failure = std::function<void(int32_t status, const std::string& message)>;
    virtual ~ISprintRacesNetworkHandler() = default;
    virtual void RegisterForEvent(base::Guid eventId,
                                  std::function<void(const std::shared_ptr<SprintRaceRegisterResponse>&)> onSuccess,
                                  Failure onFailure) = 0;
    virtual void Sync(std::function<void(const std::shared_ptr<SprintRaceSyncResponse>&)> onSuccess,
                      Failure onFailure) = 0;
    virtual void ClaimPrize(base::Guid eventId, base::Guid bucketId, std::shared_ptr<const ChangeContext> changeContext,
                            std::function<void(const std::shared_ptr<SprintRaceClaimPrizeResponse>&)> onSuccess,
                            Failure onFailure) = 0;
};

// Over the request layer. A request the layer refuses (a sync while another sync is queued is
// dropped as a duplicate) ends in the failure callback with status 0, so a caller waiting on
// one of the callbacks (the event screen's sync loop) always hears back.
class SprintRacesNetworkHandler final : public ISprintRacesNetworkHandler {
public:
    // Without a handler the process-wide one is used.
    explicit SprintRacesNetworkHandler(IRequestHandler* requestHandler = nullptr) : m_requestHandler(requestHandler) {}

    static constexpr const char* k_droppedMessage = "The request was not queued";

    void RegisterForEvent(base::Guid eventId,
                          std::function<void(const std::shared_ptr<SprintRaceRegisterResponse>&)> onSuccess,
                          Failure onFailure) override;
    void Sync(std::function<void(const std::shared_ptr<SprintRaceSyncResponse>&)> onSuccess, Failure onFailure) override;
    void ClaimPrize(base::Guid eventId, base::Guid bucketId, std::shared_ptr<const ChangeContext> changeContext,
                    std::function<void(const std::shared_ptr<SprintRaceClaimPrizeResponse>&)> onSuccess,
                    Failure onFailure) override;

private:
    template <class T>
    void Send(const std::shared_ptr<Request<T>>& request, const Failure& onFailure);

    IRequestHandler* m_requestHandler;
};

// What the wrapper forwards to while the feature is off: every request fails at once with
// status 0, without reaching the backend.
class DummySprintRacesNetworkHandler final : public ISprintRacesNetworkHandler {
public:
    static constexpr const char* k_disabledMessage = "Sprint races are disabled";
    void RegisterForEvent(base::Guid, std::function<void(const std::shared_ptr<SprintRaceRegisterResponse>&)>,
                          Failure onFailure) override {
        if (onFailure) onFailure(0, k_disabledMessage);
    }
    void Sync(std::function<void(const std::shared_ptr<SprintRaceSyncResponse>&)>, Failure onFailure) override {
        if (onFailure) onFailure(0, k_disabledMessage);
    }
    void ClaimPrize(base::Guid, base::Guid, std::shared_ptr<const ChangeContext>,
                    std::function<void(const std::shared_ptr<SprintRaceClaimPrizeResponse>&)>,
                    Failure onFailure) override {
        if (onFailure) onFailure(0, k_disabledMessage);
    }
};

}  // namespace pitlune
