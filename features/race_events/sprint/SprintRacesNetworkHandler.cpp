/*
 * Turns the three sprint race operations into backend requests, each with its own endpoint and
 * typed reply. The public methods build a request with its payload and callbacks, then pass it to
 * Send, which picks the handler and executes it. A request that cannot be started is reported
 * through the same failure callback as one the backend fails.
 */
#include "features/race_events/sprint/SprintRacesNetworkHandler.h"

#include "backend/request/EndPoints.h"
#include "backend/request/RequestHandlerOrGlobal.h"

namespace pitlune {

template <class T>
void SprintRacesNetworkHandler::Send(const std::shared_ptr<Request<T>>& request, const Failure& onFailure) {
    IRequestHandler* handler = RequestHandlerOrGlobal(m_requestHandler);
    // Execute returning false means the request was not taken, so it is handled like a missing
    // handler: code 0 with the dropped message, delivered before Send returns.
    if (handler && request->Execute(handler)) return;
    if (onFailure) onFailure(0, k_droppedMessage);
}

void SprintRacesNetworkHandler::RegisterForEvent(
    base::Guid eventId, std::function<void(const std::shared_ptr<SprintRaceRegisterResponse>&)> onSuccess,
    Failure onFailure) {
    Payload payload = Payload::object();
    payload["eventId"] = eventId.ToString();
    Send(Request<SprintRaceRegisterResponse>::Builder(SprintRaceEndPoints::kRegisterEndPoint)
             .WithPayload(std::move(payload))
             .WithSuccessCallback(std::move(onSuccess))
             .WithFailureCallback(onFailure)
             .Build(),
         onFailure);
}

void SprintRacesNetworkHandler::Sync(std::function<void(const std::shared_ptr<SprintRaceSyncResponse>&)> onSuccess,
                                     Failure onFailure) {
    Send(Request<SprintRaceSyncResponse>::Builder(SprintRaceEndPoints::kSyncEndPoint)
             .WithSuccessCallback(std::move(onSuccess))
             .WithFailureCallback(onFailure)
             .Build(),
         onFailure);
}

void SprintRacesNetworkHandler::ClaimPrize(
    base::Guid eventId, base::Guid bucketId, std::shared_ptr<const ChangeContext> changeContext,
    std::function<void(const std::shared_ptr<SprintRaceClaimPrizeResponse>&)> onSuccess, Failure onFailure) {
    Payload payload = Payload::object();
    payload["eventId"] = eventId.ToString();
    payload["bucketId"] = bucketId.ToString();
    Send(Request<SprintRaceClaimPrizeResponse>::Builder(SprintRaceEndPoints::kClaimPrizeEndPoint)
             .WithPayload(std::move(payload))
             .WithChangeContext(std::move(changeContext))
             .WithSuccessCallback(std::move(onSuccess))
             .WithFailureCallback(onFailure)
             .Build(),
         onFailure);
}

}  // namespace pitlune
