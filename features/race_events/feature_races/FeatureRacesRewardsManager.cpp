/*
 * Sends a rewards claim, follows it through its retries and hands the result to the caller's
 * callback. Both public claims fill a Claim record and pass it to Start, which applies the delay
 * and checks the flag; Send builds the request, and OnReply either finishes the claim or gives it
 * back to Start. The record is shared and const, so a retry repeats the same race, tier and
 * callbacks. The retry counter is kept in the manager, not in the claim. A timer or a reply can
 * outlast the manager, so the lambdas hold a weak pointer to m_alive.
 */
#include "features/race_events/feature_races/FeatureRacesRewardsManager.h"

#include "backend/request/EndPoints.h"
#include "backend/request/RequestHandlerOrGlobal.h"

namespace pitlune {

// A null crate is left out of both lists, while a crate without an id still adds an empty one, so
// crates and ids keep the same length and matching indices. Three entries, one null and one
// without an id, give two crates and two ids.
FeatureRaceRewardsData FeatureRaceRewardsData::CreateFromDto(const FeatureRaceClaimRewardsResponseDTO& dto) {
    FeatureRaceRewardsData data;
    if (dto.crateRewards) {
        for (const auto& crate : *dto.crateRewards) {
            if (!crate) continue;
            data.m_crateRewards.push_back(crate);
            data.m_crateIds.push_back(crate->crateId.value_or(std::string()));
        }
    }
    if (dto.rewards) {
        for (const auto& reward : *dto.rewards) {
            if (reward) data.Rewards.push_back(std::make_shared<RewardData>(*reward));
        }
    }
    return data;
}

void FeatureRacesRewardsManager::Log(const std::string& line) const {
    if (m_services.log) m_services.log(line);
}

void FeatureRacesRewardsManager::LogError(const std::string& line) const {
    if (m_services.logError) m_services.logError(line);
}

void FeatureRacesRewardsManager::GetFeatureRaceRewards(const std::string& featureRaceId, int32_t difficultyIndex,
                                                       std::function<void(const FeatureRaceRewardsData&)> onSuccess,
                                                       std::function<void()> onFailure) {
    // The winnings screen waits on its loading popup for one of the two: with the flag off the
    // claim has failed.
    if (!FeatureRacesEnabled()) {
        Log("Feature races are off: the claim of [" + featureRaceId + "] fails.");
        if (onFailure) onFailure();
        return;
    }
    m_retriesRemaining = k_maxGetWinningsRetries;
    auto claim = std::make_shared<Claim>();
    claim->featureRaceId = featureRaceId;
    claim->difficultyIndex = difficultyIndex;
    claim->onSuccess = std::move(onSuccess);
    claim->onFailure = std::move(onFailure);
    Start(claim, 0.0);
}

// This claim has no failure callback: with the flag off, or after a failed request, the given
// callback does not run.
void FeatureRacesRewardsManager::GetAllUnclaimedRewards(std::function<void(const FeatureRaceRewardsData&)> callback) {
    if (!FeatureRacesEnabled()) return;
    m_retriesRemaining = k_maxGetWinningsRetries;
    auto claim = std::make_shared<Claim>();
    claim->all = true;
    claim->onSuccess = std::move(callback);
    Start(claim, 0.0);
}

bool FeatureRacesRewardsManager::FeatureRacesEnabled() const {
    return m_services.featureRacesEnabled && m_services.featureRacesEnabled();
}

void FeatureRacesRewardsManager::Start(std::shared_ptr<const Claim> claim, double delay) {
    std::weak_ptr<bool> alive = m_alive;
    auto send = [this, alive, claim] {
        // Must come before any member is used: m_alive dies with the manager, and from then on the
        // captured this points at nothing valid.
        if (alive.expired()) return;
        // The flag switched off between two tries: a race's claim fails rather than waits.
        if (!FeatureRacesEnabled()) {
            if (!claim->all && claim->onFailure) claim->onFailure();
            return;
        }
        Send(claim);
    };
    // Without a timer the delay is dropped, and a retry is sent from within the handling of the
    // reply that caused it.
    if (m_services.runAfter) {
        m_services.runAfter(delay, std::move(send));
    } else {
        send();
    }
}

void FeatureRacesRewardsManager::Send(const std::shared_ptr<const Claim>& claim) {
    std::weak_ptr<bool> alive = m_alive;
    auto onReply = [this, alive, claim](const std::shared_ptr<FeatureRaceClaimRewardsResponseDTO>& reply) {
        if (alive.expired()) return;
        // A null reply becomes an empty record, so it takes the retry path as a reply without
        // rewards.
        OnReply(claim, reply ? *reply : FeatureRaceClaimRewardsResponseDTO());
    };
    auto onFailure = [this, alive, claim](int32_t status, const std::string& message) {
        if (alive.expired()) return;
        LogError("Error (" + std::to_string(status) + ") getting Feature Race Rewards: " + message);
        if (!claim->all && claim->onFailure) claim->onFailure();
    };
    IRequestHandler* handler = RequestHandlerOrGlobal(m_services.requestHandler);
    std::shared_ptr<Request<FeatureRaceClaimRewardsResponseDTO>> request;
    if (claim->all) {
        request = Request<FeatureRaceClaimRewardsResponseDTO>::Builder(EndPoints::k_featureRaceClaimAllPendingRewards)
                      .WithSuccessCallback(onReply)
                      .WithFailureCallback(onFailure)
                      .Build();
    } else {
        Payload payload = Payload::object();
        payload["featureRaceId"] = claim->featureRaceId;
        payload["difficultyIndex"] = claim->difficultyIndex;
        request = Request<FeatureRaceClaimRewardsResponseDTO>::Builder(EndPoints::k_featureRaceClaimRewards)
                      .WithPayload(std::move(payload))
                      .WithSuccessCallback(onReply)
                      .WithFailureCallback(onFailure)
                      .Build();
    }
    // A request the layer does not queue ends like a failed one, so the caller always hears back.
    if (!handler || !request->Execute(handler)) onFailure(0, "The request was not queued");
}

void FeatureRacesRewardsManager::OnReply(const std::shared_ptr<const Claim>& claim,
                                         const FeatureRaceClaimRewardsResponseDTO& reply) {
    // Done before the rewards are looked at, so the progress is passed on by the time onSuccess
    // runs, and also when the reply leads to a retry.
    if (!claim->all && reply.updatedProgressEntries && m_services.updateProgress) {
        m_services.updateProgress(reply.updatedProgressEntries);
    }
    // The presence of the list decides, not its length: an empty list is a finished claim with no
    // rewards.
    if (reply.rewards) {
        const auto data = FeatureRaceRewardsData::CreateFromDto(reply);
        // The reward count includes the crates: two crates and three other rewards are logged as 2
        // and 5.
        const std::string counts =
            "Crate Count: " + std::to_string(data.CrateCount()) + " | Reward Count: " + std::to_string(data.RewardCount());
        if (claim->all) {
            Log("Received unclaimed rewards from past QZ Moment races. " + counts);
        } else {
            Log("Received rewards from QZ Moment race [" + claim->featureRaceId + "] in difficulty: [" +
                std::to_string(claim->difficultyIndex) + "] " + counts);
        }
        if (claim->onSuccess) claim->onSuccess(data);
        return;
    }
    // The counter is tested before it is lowered. For a claim running alone it goes from 6 to 0
    // over six retries, so the seventh reply without rewards ends the claim, through onSuccess and
    // not onFailure.
    if (m_retriesRemaining < 1) {
        LogError("Error getting Feature Race Rewards: Max Retries reached (" + std::to_string(k_maxGetWinningsRetries) +
                 ")! Returning empty rewards...");
        if (claim->onSuccess) claim->onSuccess(FeatureRaceRewardsData());
        return;
    }
    LogError("Failed to get Feature Races Rewards, " + std::to_string(m_retriesRemaining) + " retries remaining");
    --m_retriesRemaining;
    Start(claim, k_retryDelaySeconds);
}

}  // namespace pitlune
