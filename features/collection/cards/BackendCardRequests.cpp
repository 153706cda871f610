/*
 * Turns the three card operations into backend posts. Each method builds a JSON payload, picks its
 * endpoint and reply type, and passes both callbacks to Send, which builds the request and starts
 * it. The class keeps no state between calls, so the callbacks carry whatever the caller needs
 * later.
 */
#include "features/collection/cards/BackendCardRequests.h"

#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"

#include <utility>

namespace pitlune {
namespace {

// Reply selects the type the request hands to the success callback. The callbacks are moved into
// the request's own lambdas, so they do not depend on the caller's variables staying alive.
template <class Reply>
void Send(const PostEndpoint& endpoint, Payload payload, std::function<void(std::shared_ptr<Reply>)> onSuccess,
          ICardRequests::Failure onFailure) {
    typename Request<Reply>::Builder builder(endpoint);
    builder.WithPayload(std::move(payload))
        .WithSuccessCallback([onSuccess = std::move(onSuccess)](const std::shared_ptr<Reply>& reply) {
            // Either callback may be left empty; calling an empty std::function would throw.
            if (onSuccess) onSuccess(reply);
        })
        .WithFailureCallback([onFailure = std::move(onFailure)](int32_t status, const std::string& message) {
            if (onFailure) onFailure(status, message);
        });
    builder.Build()->Execute();
}

}  // namespace

void BackendCardRequests::UpgradeCard(const std::string& cardId, std::function<void(std::shared_ptr<UpgradeCardResponse>)> onSuccess,
                                      Failure onFailure) {
    Payload payload = Payload::object();
    payload["cardId"] = cardId;
    Send<UpgradeCardResponse>(EndPoints::k_upgradeCard, std::move(payload), std::move(onSuccess), std::move(onFailure));
}

void BackendCardRequests::RefreshTradeInOptions(std::function<void(std::shared_ptr<TradeInOptionsResponse>)> onSuccess,
                                                Failure onFailure) {
    // There is nothing to send here, yet the payload is still an empty JSON object and not a null
    // value.
    Send<TradeInOptionsResponse>(EndPoints::k_refreshTradeInOptions, Payload::object(), std::move(onSuccess), std::move(onFailure));
}

void BackendCardRequests::TradeInAsset(const std::string& tradeInId, std::function<void(std::shared_ptr<TradeAssetResponse>)> onSuccess,
                                       Failure onFailure) {
    Payload payload = Payload::object();
    payload["tradeInId"] = tradeInId;
    Send<TradeAssetResponse>(EndPoints::k_tradeInAsset, std::move(payload), std::move(onSuccess), std::move(onFailure));
}

}  // namespace pitlune
