/*
 * Attaches a change context to a club request and passes it on for execution. Given reasons supply
 * one currency reason for both increase and decrease, plus a reward source; without them both use
 * k_clubsReason and no reward source is set.
 */
#include "features/clubs/game/QZClubNetworkRequestHandler.h"

#include "wire/core/messages/ChangeContext.h"

namespace QZ::Clubs {

bool QZClubNetworkRequestHandler::Send(pitlune::RequestCall call,
                                       const std::optional<Quarn::Clubs::ClubRequestReasons>& reasons) {
    pitlune::ChangeContext::Builder context;
    if (reasons) {
        context.WithCurrencyIncreaseReason(reasons->currencyChangeReason)
            .WithCurrencyDecreaseReason(reasons->currencyChangeReason)
            .WithRewardSource(reasons->rewardSource);
    } else {
        context.WithCurrencyIncreaseReason(std::string(k_clubsReason)).WithCurrencyDecreaseReason(std::string(k_clubsReason));
    }
    call.Context = context.Build();
    // The handler's own target takes precedence over the global one. With neither, Send returns
    // false.
    pitlune::IRequestHandler* handler = m_handler ? m_handler : pitlune::RequestHandlerWrapper::GlobalRequestHandler;
    return handler != nullptr && handler->TryExecuteRequest(call);
}

}  // namespace QZ::Clubs
