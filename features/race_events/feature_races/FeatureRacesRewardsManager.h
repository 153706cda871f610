#pragma once
// The feature race rewards claims: one race and tier after the race, and all pending rewards
// of past races. A claim the server answers without rewards is sent again 5 s later, at most
// six times (one counter shared by both claims, reset when either starts); then the caller
// gets empty rewards. A request failure is not retried.

#include "backend/request/Request.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/RewardData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class FeatureRaceRewardsData {
public:
    FeatureRaceRewardsData() = default;
    static FeatureRaceRewardsData CreateFromDto(const FeatureRaceClaimRewardsResponseDTO& dto);

    std::vector<std::shared_ptr<RewardData>> Rewards;
    const std::vector<std::shared_ptr<CrateRewardsDataDTO>>& CrateRewards() const { return m_crateRewards; }
    const std::vector<std::string>& CrateIds() const { return m_crateIds; }

    bool HasCrateRewards() const { return !m_crateRewards.empty(); }
    bool HasNonCrateRewards() const { return !Rewards.empty(); }
    bool HasAnyRewards() const { return HasCrateRewards() || HasNonCrateRewards(); }
    int32_t CrateCount() const { return HasCrateRewards() ? static_cast<int32_t>(m_crateIds.size()) : 0; }
    int32_t RewardCount() const { return static_cast<int32_t>(Rewards.size() + m_crateRewards.size()); }

private:
    std::vector<std::shared_ptr<CrateRewardsDataDTO>> m_crateRewards;
    std::vector<std::string> m_crateIds;
};

class FeatureRacesRewardsManager {
public:
    static constexpr const char* k_logSectionName = "FeatureRaceRewardsData";
    static constexpr int32_t k_maxGetWinningsRetries = 6;
    static constexpr double k_retryDelaySeconds = 5.0;

    struct Services {
        // FeatureRacesEnabled; off: no claim starts and no callback runs.
        std::function<bool()> featureRacesEnabled;
        // Runs the callback after the given real-time seconds (0: on the next step of the task runner or at once).
        std::function<void(double seconds, std::function<void()> callback)> runAfter;
        // The request handler; the process-wide one when none.
        IRequestHandler* requestHandler = nullptr;
        // The data manager's UpdateFeatureRaceProgressFromServer (single claim only).
        std::function<void(const base::WireRecordArray<FeatureRaceUserProgressDTO>&)> updateProgress;
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> logError;
    };

    explicit FeatureRacesRewardsManager(Services services) : m_services(std::move(services)) {}

    void GetFeatureRaceRewards(const std::string& featureRaceId, int32_t difficultyIndex,
                               std::function<void(const FeatureRaceRewardsData&)> onSuccess, std::function<void()> onFailure);
    void GetAllUnclaimedRewards(std::function<void(const FeatureRaceRewardsData&)> callback);
    int32_t RetriesRemaining() const { return m_retriesRemaining; }

private:
    struct Claim {
        bool all = false;
        std::string featureRaceId;
        int32_t difficultyIndex = 0;
        std::function<void(const FeatureRaceRewardsData&)> onSuccess;
        std::function<void()> onFailure;
    };
    bool FeatureRacesEnabled() const;
    void Start(std::shared_ptr<const Claim> claim, double delay);
    void Send(const std::shared_ptr<const Claim>& claim);
    void OnReply(const std::shared_ptr<const Claim>& claim, const FeatureRaceClaimRewardsResponseDTO& reply);
    void Log(const std::string& line) const;
    void LogError(const std::string& line) const;

    Services m_services;
    int32_t m_retriesRemaining = k_maxGetWinningsRetries;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
