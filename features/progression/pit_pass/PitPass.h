#pragma once
// The client's model of the pit pass: the events with their milestone tracks, the player's
// progress on one pass, and the questions the pit pass manager and its screens ask of them.
// Built once from the server's records and read-only afterwards; new player data is swapped in
// whole. The model holds no timers and sends nothing.

#include "features/progression/pit_pass/PitPassInfoCache.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QZ::PitPass {

using pitlune::RewardData;

// The values double as the bits of PrizeLevelsClaimed and go out as "claimType".
enum class ClaimType : int32_t { None = 0, Free = 1, Premium = 2 };

// What the model reads of the rest of the game. Every member may be left empty: the server
// time then is the device's UTC time, the trophies power-up is off and there is no info cache.
struct PitPassEnvironment {
    std::function<base::DateTime()> serverTime;
    std::function<bool()> trophiesPowerUpActive;
    // The save's pit pass info cache; null when the save holds none.
    std::function<PitPassInfoCache*()> infoCache;
    // Stores the cache in the save and writes the save file.
    std::function<void()> saveInfoCache;

    base::DateTime Now() const;
    PitPassInfoCache* Cache() const { return infoCache ? infoCache() : nullptr; }
};

class Milestone {
public:
    Milestone() = default;
    // The rewards live in the given block (reserved for them), which they keep alive.
    Milestone(const MilestoneDTO& dto, const std::shared_ptr<std::vector<RewardData>>& rewardBlock);

    std::vector<std::shared_ptr<RewardData>> BasicRewards;
    std::vector<std::shared_ptr<RewardData>> PremiumRewards;
    int32_t Points = 0;
    bool Featured = false;
    int32_t CalendarDayIndex = 0;
};

class PitPassEvent {
public:
    PitPassEvent(const PitPassEventDTO& dto, std::shared_ptr<const PitPassEnvironment> env);

    int32_t Version = 0;
    base::Guid PitPassId;
    int32_t Index = 0;
    std::vector<Milestone> Milestones;
    base::DateTime StartDate;
    base::DateTime EndDate;
    std::string Theme;
    std::string IAPCode;
    float DebugCalendarDaySpanInMinutes = 0.0f;
    float ClubReputationPercentageIncrease = 0.0f;
    int32_t BonusBankMaxBucks = 0;
    int32_t BonusBankTrophiesPerBuck = 0;
    int32_t SkipMilestoneBucksCostPerTrophy = 0;
    int32_t ActivationGiftMaxClaims = 0;

    std::string PassId() const;
    // The raw rewards through the trophies power-up (doubled while it is active), read each time.
    int32_t TrophiesWinReward() const { return Buffed(m_trophiesWinReward); }
    int32_t TrophiesLossReward() const { return Buffed(m_trophiesLossReward); }
    int32_t TrophiesBestLapReward() const { return Buffed(m_trophiesBestLapReward); }
    int32_t TrophiesWinSecondHighestSeriesReward() const { return Buffed(m_trophiesWinSecondHighestSeriesReward); }

    // StartDate <= server time <= EndDate.
    bool IsActive() const;
    int32_t GetClubReputationBonus(int32_t baseReputation) const;
    static int32_t GetClubReputationBonus(int32_t baseReputation, float reputationPercentageIncrease);

    bool IsMilestoneFeatured(int32_t milestoneLevel) const;
    bool IsMilestoneCalendarRestricted(int32_t milestoneLevel) const;
    base::DateTime GetMilestoneUnlockTimestamp(int32_t milestoneIndex) const;
    int32_t GetLatestCalendarUnlockedMilestoneIndex() const;
    int32_t GetNumOfMilestonesToBeUnlocked(int32_t milestoneIndex) const;
    std::vector<int32_t> GetFeaturedMilestoneIndicesReversed() const;

    const PitPassEnvironment& Environment() const { return *m_env; }

private:
    int32_t Buffed(int32_t raw) const;
    bool ValidIndex(int32_t i) const { return i >= 0 && i < static_cast<int32_t>(Milestones.size()); }

    std::shared_ptr<const PitPassEnvironment> m_env;
    int32_t m_trophiesWinReward = 0;
    int32_t m_trophiesLossReward = 0;
    int32_t m_trophiesBestLapReward = 0;
    int32_t m_trophiesWinSecondHighestSeriesReward = 0;
};

class PitPassPlayerData {
public:
    PitPassPlayerData() = default;
    explicit PitPassPlayerData(const PitPassPlayerDataDTO& dto);

    std::string QuarnId;
    std::string PassId;
    int32_t CurrentPoints = 0;
    bool IsPremiumUnlocked = false;
    std::vector<int32_t> PrizeLevelsClaimed;
    std::optional<std::vector<int32_t>> PrizeLevelsUnlockedSeries;
    int32_t BonusBankHardCurrencyAmount = 0;
    int32_t BonusBankTrophiesCount = 0;
    bool BonusBankClaimed = false;

    int32_t ClaimedBits(int32_t milestoneNumber) const;
    bool HasMilestoneRewardBeenClaimed(int32_t milestoneNumber, ClaimType claimType) const;
    // Stores the bar fill and this record's trophies as last seen in the save's info cache and
    // saves it; nothing without a cache.
    void UpdatePitPassInfoCacheTrophiesSeen(const PitPassEnvironment& env, float trophyBarValue) const;
};

class PitPass {
public:
    struct MilestoneProgress {
        int32_t NextMilestoneIndex = 0;
        int32_t NextMilestonePointsRequired = 0;
        int32_t PointsTowardsMilestone = 0;
        bool operator==(const MilestoneProgress&) const = default;
    };

    // A record without an event fails with an ArgumentNullException.
    PitPass(const PitPassDTO& dto, std::shared_ptr<const PitPassEnvironment> env);

    const std::shared_ptr<PitPassEvent>& Event() const { return m_event; }
    const std::shared_ptr<PitPassPlayerData>& PlayerData() const { return m_playerData; }
    void SetPitPassPlayerData(std::shared_ptr<PitPassPlayerData> data) { m_playerData = std::move(data); }
    // A pass without milestones is never offered (the manager logs and skips it).
    bool HasMilestones() const { return !m_event->Milestones.empty(); }

    int32_t TotalPointsRequiredForMilestone(int32_t milestoneIndex) const;
    int32_t GetCurrentPointsTowardsMilestone(int32_t milestoneIndex) const;
    int32_t GetTotalUnspentTrophies() const;
    bool CanAffordMilestone(int32_t milestoneNumber, bool mustHaveSeenFullTrophyBar) const;
    bool IsAnyMilestoneReadyToClaim(bool mustHaveSeenFullTrophyBar) const;
    int32_t GetCostToSkipMilestone(int32_t milestoneIndex, int32_t& trophiesToAward) const;
    int32_t GetFirstClaimableMilestoneIndex() const;
    int32_t GetLastClaimableMilestoneIndex() const;
    bool HasUnlockedBonusBank(bool getPlayerTrophiesFromCache) const;
    bool CanClaimBonusBankDeposit() const;
    bool IsBonusBankFull() const;
    int32_t GetLastUnlockedMilestoneIndex() const;
    MilestoneProgress GetMilestoneProgress(bool getPlayerTrophiesFromCache) const;
    bool TryGetSeriesOverrideForMilestoneReward(int32_t milestoneNumber, int32_t& seriesOverride) const;
    // The series whose crate a milestone grants: the recorded series, else the larger of the
    // highest series reached and the crate's own, never below the crate's minimum.
    int32_t GetSeriesOverrideForCrateMilestoneReward(int32_t crateSeries, int32_t crateMinimumSeries,
                                                     int32_t highestSeriesReached, int32_t milestoneIndex) const;
    int32_t GetTrophiesForWinning() const;

private:
    int32_t Count() const { return static_cast<int32_t>(m_event->Milestones.size()); }
    int32_t Trophies(bool fromCache) const;
    const PitPassPlayerData& Player() const;
    bool IsClaimableNow(int32_t i) const;

    std::shared_ptr<const PitPassEnvironment> m_env;
    std::shared_ptr<PitPassEvent> m_event;
    std::shared_ptr<PitPassPlayerData> m_playerData;
};

class PitPassThemeMetadata {
public:
    explicit PitPassThemeMetadata(const pitlune::PitPassThemeMetadataDTO& dto);
    std::string ThemeName;
    std::string TeamPrincipalName;
    std::string TeamName;
    std::string TeamPrincipalIcon;
    std::string LiveryId;
};

class PitPassThemeCache {
public:
    void GetThemesFromServer(const base::WireRecordArray<pitlune::PitPassThemeMetadataDTO>& dtos);
    // The first theme of that name; logs and answers false when there is none.
    bool TryGetPitPassTheme(const std::string& themeName, std::shared_ptr<const PitPassThemeMetadata>& theme) const;

private:
    std::vector<std::shared_ptr<const PitPassThemeMetadata>> m_pitPassThemes;
};

// Seconds a trophy bar takes to fill for a gain of `gained` trophies: 0.5 s for one, growing
// linearly to 2 s at ten and more.
float TrophyBarFillDuration(float gained);

}  // namespace QZ::PitPass
