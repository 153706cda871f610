#pragma once
// The pit pass requests that change the player's pass on the backend: a milestone's prize, a
// milestone skip bought with bucks, the bonus bank's deposit and the premium pass's purchase
// redemption. Each reply reaches its success callback decoded; a request the request layer
// refuses, or the backend refuses, is logged under "PitPassNetworkHandler" and ends in the
// failure callback, so a caller waiting on one always hears back.

#include "backend/request/EndpointPath.h"
#include "backend/request/Request.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/PitPassRecords.h"

#include <functional>
#include <memory>
#include <string>

namespace QZ::PitPass {

struct PitPassEndPoints {
    static inline const pitlune::PostEndpoint k_RedeemPitPassEndPoint{"api/game/pitpass/redeempurchase"};
    static inline const pitlune::PostEndpoint k_ClaimPrizeEndPoint{"api/game/pitpass/claimprize"};
    static inline const pitlune::PostEndpoint k_SkipMilestoneEndPoint{"api/game/pitpass/skip"};
    static inline const pitlune::PostEndpoint k_ClaimBonusBankEndPoint{"api/user/pitpass/bonusbank/claim"};
    static inline const pitlune::PostEndpoint k_FinishPitPassEndPoint{"api/game/pitpass/finish"};
    static inline const pitlune::PostEndpoint k_QueueUpCrateEndPoint{"api/game/unlockcrate"};
    static inline const pitlune::PostEndpoint k_DequeueCrateEndPoint{"api/game/dequeuecrate"};
    static inline const pitlune::GetEndpoint k_PitPassSyncEndpoint{"api/user/pitpass/sync"};
};

class PitPassNetworkHandler {
public:
    static constexpr const char* k_logSectionName = "PitPassNetworkHandler";
    template <class T>
    using Success = std::function<void(const std::shared_ptr<T>&)>;
    using Failure = std::function<void(int32_t status, const std::string& message)>;

    // Without a handler the process-wide one is used.
    explicit PitPassNetworkHandler(pitlune::IRequestHandler* handler = nullptr) : m_handler(handler) {}

    // "claimType" is 2 for the premium track, 1 for the free one.
    void ClaimPrize(const std::string& passId, int32_t levelToClaim, bool isPremium,
                    Success<ClaimPitPassPrizeResponse> ok, Failure fail) const;
    // The cost is the client's estimate; the backend charges its own and refuses when short.
    void SkipMilestone(const std::string& passId, int32_t levelToSkip, int32_t estimatedCost,
                       Success<UpdatedPitPassPlayerDataResponse> ok, Failure fail) const;
    void ClaimBonusBank(const std::string& passId, int32_t passIndex, Success<UpdatedPitPassPlayerDataResponse> ok,
                        Failure fail) const;
    // The store's purchase payload, sent unchanged.
    void RedeemPurchase(pitlune::Payload payload, Success<UpdatedPitPassPlayerDataResponse> ok, Failure fail) const;
    void FinishActivePitPass(const std::string& passId, Success<FinishPitPassResponse> ok, Failure fail) const;
    void QueueUpCrate(const std::string& crateRecordId, Success<QueueUpCrateResponse> ok, Failure fail) const;
    void DequeueCrate(const std::string& crateRecordId, Success<DequeueCrateResponse> ok, Failure fail) const;
    // Asks for the pit pass sync; false (nothing sent) when the request layer refuses it, as it
    // does while a sync is already on its way. A failed sync takes the shared failure path, and
    // `fail` (when given) is told of it.
    bool TryRequestPitPassSync(Success<PitPassSyncResponse> ok, Failure fail = {}) const;

private:
    template <class T>
    bool Send(const pitlune::PostEndpoint& path, pitlune::Payload body,
              std::shared_ptr<const pitlune::ChangeContext> context, Success<T> ok, std::string errorText,
              Failure fail) const;

    pitlune::IRequestHandler* m_handler;
};

}  // namespace QZ::PitPass
