#pragma once
// The objectives requests: definitions and progress of a campaign, unlock, claim, completion
// and the objectives store. A request the request layer refuses ends in its failure callback,
// so a caller waiting on one always hears back.

#include "backend/request/EndpointPath.h"
#include "backend/request/Request.h"
#include "features/progression/objectives/Objective.h"
#include "wire/core/messages/PitPassRecords.h"

#include <functional>
#include <memory>
#include <string>

namespace Objectives {

struct ObjectivesEndPoints {
    static inline const pitlune::GetEndpoint CheckCampaignObjectives{
        "api/game/objectives/campaigns/{0}/objectivesdefinitions"};
    static inline const pitlune::GetEndpoint GetObjectivesStoreEndPoint{"api/game/objectives/storecontent"};
    static inline const pitlune::PostEndpoint CheckCampaignProgress{
        "api/game/objectives/campaigns/{0}/checkobjectiveprogress"};
    static inline const pitlune::PostEndpoint UnlockObjectiveEndPoint{"api/game/objective/unlockobjective"};
    static inline const pitlune::PostEndpoint ClaimObjectiveEndPoint{"api/game/objective/claimobjective"};
    static inline const pitlune::PostEndpoint CompleteCampaignEndPoint{"api/game/objective/completecampaign"};
    static inline const pitlune::PostEndpoint PurchaseStoreEntryEndPoint{"api/game/objectives/purchasestoreentry"};
};

class ObjectivesNetworkHandler {
public:
    static constexpr const char* k_logSectionName = "ObjectivesNetworkHandler";
    template <class T>
    using Success = std::function<void(const std::shared_ptr<T>&)>;
    using Failure = std::function<void()>;
    // Analytics of an unlocked or claimed objective (the collector's hooks); may stay empty.
    struct Analytics {
        std::function<void(const Objective&, ClaimMethod)> logObjectiveCompleted;
        std::function<void(const Objective&, ClaimMethod)> logObjectivesCurrencyClaimed;
    };

    // Without a handler the process-wide one is used.
    explicit ObjectivesNetworkHandler(pitlune::IRequestHandler* handler = nullptr, Analytics analytics = {})
        : m_handler(handler), m_analytics(std::move(analytics)) {}

    // The reports of requests sent from now on.
    void SetAnalytics(Analytics analytics) { m_analytics = std::move(analytics); }

    void CheckCampaignObjectives(const base::Guid& campaignId, Success<pitlune::CheckCampaignObjectivesResponse> ok,
                                 Failure fail) const;
    void GetObjectivesStoreContent(Success<pitlune::ObjectivesStoreContentResponse> ok, Failure fail) const;
    void CheckCampaignProgress(const base::Guid& campaignId, Success<pitlune::CheckCampaignProgressResponse> ok,
                               Failure fail) const;
    void UnlockObjective(const Objective& objective, Success<pitlune::UnlockObjectiveResponse> ok, Failure fail) const;
    void ClaimObjective(const Objective& objective, Success<pitlune::ClaimObjectiveResponse> ok, Failure fail) const;
    void CompleteCampaign(const base::Guid& campaignId, Success<pitlune::CompleteCampaignResponse> ok,
                          Failure fail) const;

private:
    template <class T, class Path>
    void Send(const Path& path, std::optional<pitlune::Payload> body, Success<T> ok, const std::string& errorFormat,
              Failure fail, bool quiet = false) const;

    pitlune::IRequestHandler* m_handler;
    Analytics m_analytics;
};

}  // namespace Objectives
