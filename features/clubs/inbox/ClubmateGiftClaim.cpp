/*
 * Posts a gift's id to the claim endpoint and turns the outcome into a router event. Nothing is
 * returned to the caller: the success event carries the shared reply as its parameter, while the
 * failure event carries none and so does not tell a transport error from an empty reply. A null
 * handler falls back to the global one.
 */
#include "features/clubs/inbox/ClubmateGiftClaim.h"

#include "features/clubs/IClubServices.h"
#include "wire/clubs/ClubInboxRecords.h"
#include "wire/core/messages/ChangeContext.h"

namespace QZ::Clubs {

void ClubmateGiftClaim::NetworkClaimClubmateGift(const base::Guid& giftId, const std::string& clubName,
                                                 pitlune::IRequestHandler* handler, pitlune::EventRouter& router) {
    if (giftId == base::Guid()) return;
    pitlune::Payload payload = pitlune::Payload::object();
    payload["giftId"] = giftId.ToString();
    // Both currency directions carry the same fixed reason, while the reward source is the club's
    // name.
    const auto context = pitlune::ChangeContext::Builder()
                             .WithCurrencyIncreaseReason(k_clubGiftRewardSource)
                             .WithCurrencyDecreaseReason(k_clubGiftRewardSource)
                             .WithRewardSource(clubName)
                             .Build();
    // The callbacks can run after this method has returned, so they copy a pointer to the router,
    // which must outlive the request.
    auto* target = &router;
    pitlune::Request<QZClaimClubmateGiftResponse>::Builder(pitlune::PostEndpoint(k_claimPath))
        .WithPayload(std::move(payload))
        .WithChangeContext(context)
        .WithSuccessCallback([target](const std::shared_ptr<QZClaimClubmateGiftResponse>& reply) {
            if (reply) {
                target->RouteEvent(pitlune::QZClubEventCode::NetworkClaimClubmateGiftSuccess,
                                   pitlune::EventParameter(reply));
            } else {
                target->RouteEvent(pitlune::QZClubEventCode::NetworkClaimClubmateGiftFailed);
            }
        })
        // Without this a transport failure left the gift row's loading popup open.
        .WithFailureCallback([target](int32_t, const std::string&) {
            target->RouteEvent(pitlune::QZClubEventCode::NetworkClaimClubmateGiftFailed);
        })
        .WithQuietRequest(false)
        .Build()
        ->Execute(handler != nullptr ? handler : pitlune::RequestHandlerWrapper::GlobalRequestHandler);
}

}  // namespace QZ::Clubs
