/*
 * Picks the change context for a reply's balance update, adding bonus currencies only for a race
 * round-up whose challenge rewards are present.
 */
#include "backend/api/ReplyContexts.h"

#include "wire/core/messages/MatchMessages.h"
#include "wire/core/messages/RewardDataDTO.h"

namespace pitlune {

std::shared_ptr<const ChangeContext> ChangeContextForReply(const Quarn::ServerResponses::QuarnResponse* reply,
                                                           std::shared_ptr<const ChangeContext> requestContext) {
    // The cast gives null for a null reply as well as for other reply types, so both return the
    // request's context untouched.
    const auto* roundup = dynamic_cast<const RaceRoundupResponse*>(reply);
    if (roundup == nullptr || !roundup->gpLoadoutChallengeRewards || !roundup->gpLoadoutChallengeRewards->rewards) {
        return requestContext;
    }
    ChangeContext::Builder builder;
    // The builder works on the caller's own object despite its const type, so other holders of
    // that context see the bonuses too.
    if (requestContext) builder.UseContext(std::const_pointer_cast<ChangeContext>(requestContext));
    builder.WithLoadoutChallengeBonusCurrency(std::make_shared<std::vector<ChangeContext::CurrencyBonus>>(
        RewardDataDTOExtensions::GetCurrencyBonuses(roundup->gpLoadoutChallengeRewards->rewards)));
    return builder.Build();
}

}  // namespace pitlune
