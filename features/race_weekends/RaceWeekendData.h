#pragma once
// The client's record of one race weekend (grand prix event) as the server schedules it: its
// rounds and their tracks, its difficulty tiers with their race crates, loadout challenges and
// prize brackets, and the pure functions that derive the event's state, current round, timer
// date and registration window from the server time. No I/O: `RaceWeekendManager` owns the
// records and replaces them when a sync brings new event data. Event records are also kept in
// the save beside cached round results (ToJson / FromJson, keyed by member name).

#include "base/DateTime.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/RewardData.h"
#include "wire/core/messages/StatBonusRecords.h"
#include "wire/core/messages/TrackDataDTO.h"
#include "sim/race/RaceEnums.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

enum class ERaceWeekendRoundType : int32_t {
    QualifyingRound1 = 0,
    QualifyingRound2 = 1,
    QualifyingRound3 = 2,
    OpeningRound = 3,
    AllOutRound = 4,
};
const char* RoundTypeName(ERaceWeekendRoundType type);

enum class ERaceWeekendStage : int32_t { None = -1, Qualifying = 0, Opening = 1, AllOut = 2 };

enum class ERaceWeekendState : int32_t {
    NoneRunning = 0,
    NotStarted = 1,
    Qualifying1 = 2,
    PostQualifying1 = 3,
    Qualifying2 = 4,
    PostQualifying2 = 5,
    Qualifying3 = 6,
    PostQualifying3 = 7,
    Opening = 8,
    PostOpening = 9,
    AllOut = 10,
    PostAllOut = 11,
    Finished = 12,
};

enum class RaceWeekendLimitationType : int32_t { None = 0, Series = 1, NoLegendaryDrivers = 2, MinGPTier = 4 };

// The localisation keys the event's labels use; None is the key value 0.
enum class RaceWeekendLocKey : int32_t {
    None = 0,
    RACE_WEEKEND_START_NOTICE,
    RACE_WEEKEND_END_COUNTDOWN,
    RACE_WEEKEND_START_COUNTDOWN,
    RACE_WEEKEND_QUALIFYING_ROUND,
    RACE_WEEKEND_OPENING_ROUND,
    RACE_WEEKEND_ALL_OUT_ROUND,
    RACE_WEEKEND_FINISHED,
    RACE_WEEKEND_VIEW_SCORES,
    RACE_WEEKEND_ENTER,
    RACE_WEEKEND_PREVIEW_EVENT,
    GP_NEXT_ROUND_IN,
    RACE_WEEKEND_COMPLETED,
};
const char* LocKeyName(RaceWeekendLocKey key);

struct ERaceWeekendRoundTypeExtensions {
    static ERaceWeekendStage ToRaceWeekendStage(ERaceWeekendRoundType roundType);
};
struct ERaceWeekendStageExtensions {
    static bool IsAtOrBeforeStage(ERaceWeekendStage stage, ERaceWeekendStage comparedStage) {
        return static_cast<int32_t>(stage) <= static_cast<int32_t>(comparedStage);
    }
    static int32_t StageToIndex(ERaceWeekendStage stage) { return static_cast<int32_t>(stage); }
    static ERaceWeekendStage IndexToStage(int32_t index) { return static_cast<ERaceWeekendStage>(index); }
};

// Remote-configured visual overrides of an event; every field empty unless given.
struct RaceWeekendThemeOverrides {
    std::string ThemeName;
    std::string TitleTextLocKey;
    std::string TitleColor;
    std::string PanelSpriteAddress;
    std::string BannerSpriteAddress;
    std::string HeaderPrefabName;
    std::string HeaderIconPrefabName;
    std::string HeaderTextLocKey;
    bool operator==(const RaceWeekendThemeOverrides&) const = default;
};

// The "GPThemeOverrides" object of the remote configuration.
struct RaceWeekendThemeOverridesData {
    std::vector<RaceWeekendThemeOverrides> ThemeOverrides;
    static const std::shared_ptr<const RaceWeekendThemeOverridesData>& Empty();
    // Members by name; members left out stay empty; a value that is not an object gives Empty.
    static std::shared_ptr<const RaceWeekendThemeOverridesData> FromJson(const nlohmann::ordered_json& value);
};

class RaceWeekendTrackConfig {
public:
    RaceWeekendTrackConfig() = default;
    explicit RaceWeekendTrackConfig(const RaceWeekendTrackConfigDTO& dto);

    std::string TrackDataGUID;
    std::string TrackLayoutGUID;
    int32_t LapCount = 0;
    float MinWeatherFactor = 0.0f;
    float MaxWeatherFactor = 0.0f;
    float WeatherFrequency = 0.0f;
    float WeatherFrequencyVariation = 0.0f;
    float WeatherChangeRate = 0.0f;
    float MinTemp = 0.0f;
    float MaxTemp = 0.0f;
};

class RaceWeekendRound {
public:
    static constexpr int32_t k_passThresholdPct = 50;

    RaceWeekendRound() = default;
    RaceWeekendRound(const RaceWeekendRoundDTO& dto, ERaceWeekendRoundType roundType);

    // The moment the client treats a round as over: 10 minutes early above 99 whole minutes,
    // else (minutes / 10) minutes early.
    static base::DateTime ComputeClientEndDate(base::DateTime start, base::DateTime end);

    ERaceWeekendRoundType RoundType = ERaceWeekendRoundType::QualifyingRound1;
    base::DateTime StartDate;
    base::DateTime EndDate;
    base::DateTime ClientEndDate;
    int32_t BucketSize = 0;
    int32_t NumberOfRaces = 0;
    std::vector<RaceWeekendTrackConfig> Races;
};

enum class StatsBonusType : int32_t { None = 0, SingleStat = 1, MultiStat = 2 };

// CardStatFlag and ECarStat are the simulation's (sim/race/RaceEnums.h).

class LoadoutChallengeRequirement : public IModel<LoadoutChallengeRequirementDTO> {
public:
    LoadoutChallengeRequirement() = default;
    explicit LoadoutChallengeRequirement(const LoadoutChallengeRequirementDTO& dto) { SetData(dto); }
    void SetData(const LoadoutChallengeRequirementDTO& dto) override;
    // "{CardId}_{Rarity}_{card name, letters and digits only}_{MinLevel}".
    std::string GetAnalyticsString(const std::string& cardName) const;

    std::string CardId;
    int32_t MinLevel = 0;  // 1-based; the wire counts from 0
    int32_t Rarity = 0;    // Starter 0 .. Legendary 4
    int32_t CardType = 0;
};

class LoadoutChallengeStatsBonusReward {
public:
    LoadoutChallengeStatsBonusReward() = default;
    explicit LoadoutChallengeStatsBonusReward(const RaceWeekendLoadoutChallengeDTO& dto);

    bool HasBonus() const { return HasDriverBonus || HasComponentBonus; }
    float GetStatBonusPercentage(ECarStat stat) const;
    std::map<ECarStat, float> GetStatBonusPercentages() const;

    DriverStatPercentageBonusesDTO driverStatPercentageBonuses;
    ComponentStatPercentageBonusesDTO componentStatPercentageBonuses;
    bool HasDriverBonus = false;
    bool HasComponentBonus = false;
    int32_t BuffedStats = 0;  // CardStatFlag bits
    StatsBonusType BonusType = StatsBonusType::None;
};

// One card of a loadout: id and level.
struct LoadoutCard {
    std::string CardId;
    int32_t Level = 0;
};

class RaceWeekendLoadoutChallenge : public IModel<RaceWeekendLoadoutChallengeDTO> {
public:
    RaceWeekendLoadoutChallenge() = default;
    explicit RaceWeekendLoadoutChallenge(const RaceWeekendLoadoutChallengeDTO& dto) { SetData(dto); }
    void SetData(const RaceWeekendLoadoutChallengeDTO& dto) override;
    void SetRoundType(ERaceWeekendRoundType roundType) { RaceWeekendRoundType = roundType; }
    // The requirements met by the loadout's cards, in requirement order; valid with RequiresAll
    // when all are met, else when one is; a challenge without requirements is always met.
    bool IsLoadoutValidForChallenge(const std::vector<LoadoutCard>& loadout,
                                    std::vector<std::string>& cardsThatMeetRequirement) const;

    std::string Name;
    std::string Description;
    std::string Theme;
    bool WinnerOnly = false;
    bool RequiresAll = false;
    std::vector<LoadoutChallengeRequirement> Requirements;
    LoadoutChallengeStatsBonusReward StatsBonusReward;
    std::vector<std::shared_ptr<RewardData>> Rewards;  // listed rewards, then the pit-pass trophies
    ERaceWeekendRoundType RaceWeekendRoundType = ERaceWeekendRoundType::QualifyingRound1;
};

// One required card of the running challenge.
class LoadoutChallengeCardInfo {
public:
    LoadoutChallengeCardInfo(LoadoutChallengeRequirement requirement, std::shared_ptr<RewardData> additionalBonus,
                             int32_t difficultyTierIndex, LoadoutChallengeStatsBonusReward statsBonusReward);
    bool IsCardStatsBuffed() const { return !StatBonusPercentages.empty(); }

    LoadoutChallengeRequirement Requirement;
    int32_t DifficultyIndex = 0;
    LoadoutChallengeStatsBonusReward StatsBonusReward;
    std::map<ECarStat, float> StatBonusPercentages;
    std::shared_ptr<RewardData> AdditionalBonus;
};

// One bracket of consecutive final positions.
class RaceWeekendPrizeDef {
public:
    RaceWeekendPrizeDef() = default;
    // difficultyIndex is the tier's DifficultyIndex; it names the generated crate.
    RaceWeekendPrizeDef(const std::string& raceweekendName, int32_t difficultyIndex, int32_t cardPrizeSeries,
                        const RaceWeekendPrizeDefDTO& dto, const std::function<void(const std::string&)>& logError = {});

    std::string CrateIcon;
    int32_t PrizeBracketWidth = 0;
    int32_t NumberOfRewards = 0;
    int32_t NumberOfCommonCards = 0;
    int32_t NumberOfRareCards = 0;
    int32_t NumberOfEpicCards = 0;
    int64_t Coins = 0;
    int64_t Reputation = 0;
    std::map<std::string, int32_t> Boosts;
    // What the crate shown for this bracket is made of (the crate feature builds the crate).
    struct CrateSpec {
        std::string Name;
        int32_t Type = 22;  // CrateType; Ruby when the icon names none
        int32_t Series = 0;
        int32_t NumberOfPrizes = 0;
        std::string SoftCurrencyAmount;
        int32_t BoostChance = 0;
        std::string BoostAmount;
        double SoftCurrencyChance = 0.0;
        int32_t TotalCards = 0;
        int32_t GuaranteedRares = 0;
        int32_t GuaranteedEpics = 0;
    } GeneratedCrate;
};

// CrateType names ignoring case; none for a text that names no crate type.
std::optional<int32_t> ParseCrateType(const std::string& text);

class RaceWeekendDifficultyTier {
public:
    RaceWeekendDifficultyTier() = default;
    explicit RaceWeekendDifficultyTier(const RaceWeekendDifficultyTierDTO& dto);

    // Setting an array rebuilds its map: one entry per non-empty element, keyed by the index as stage.
    void SetRaceWeekendRaceCrates(std::vector<std::shared_ptr<RewardData>> crates);
    void SetLoadoutChallenges(std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> challenges);
    const std::vector<std::shared_ptr<RewardData>>& RaceWeekendRaceCrates() const { return m_crates; }
    const std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>>& LoadoutChallenges() const { return m_challenges; }
    const std::map<ERaceWeekendStage, std::shared_ptr<RewardData>>& RaceWeekendRaceCratesMap() const { return m_cratesMap; }
    const std::map<ERaceWeekendStage, std::shared_ptr<RaceWeekendLoadoutChallenge>>& LoadoutChallengesMap() const {
        return m_challengesMap;
    }

    void SetPrizes(std::vector<std::shared_ptr<RaceWeekendPrizeDef>> prizes) { Prizes = std::move(prizes); }
    // The bracket of a 0-based final position; none beyond the last bracket or without prizes.
    std::shared_ptr<RaceWeekendPrizeDef> GetPrizeDefForPosition(int32_t position) const;
    bool HasAnyLoadoutChallenges() const { return !m_challenges.empty(); }
    bool HasMaxSeriesLimitation() const { return MaxSeries > 0; }
    static ERaceWeekendStage IdxToRaceWeekendStage(int32_t index);
    std::shared_ptr<RaceWeekendLoadoutChallenge> TryGetLoadoutChallengeForStage(ERaceWeekendStage stage) const;
    std::shared_ptr<RaceWeekendLoadoutChallenge> TryGetLoadoutChallengeForRound(ERaceWeekendRoundType roundType) const;
    bool HasLoadoutChallengeForStage(ERaceWeekendStage stage) const { return TryGetLoadoutChallengeForStage(stage) != nullptr; }
    bool HasLoadoutChallengeForRound(ERaceWeekendRoundType t) const { return TryGetLoadoutChallengeForRound(t) != nullptr; }
    bool HasRelevantLoadoutChallenges(ERaceWeekendStage relativeToStage) const;
    // The stage's crate; the shared placeholder reward and false when there is none.
    bool TryGetRaceWeekendCrateForRound(ERaceWeekendStage stage, std::shared_ptr<const RewardData>& reward) const;
    bool HasRaceWeekendCrateForRound(ERaceWeekendStage stage) const;

    pitlune::Division Division = pitlune::Division::Beginner;
    int32_t EntryFee = 0;
    int32_t PricePerRace = 0;
    int32_t WinningPerRace = 0;
    int32_t DifficultyIndex = 0;
    int32_t CardPrizeSeries = 0;
    int32_t MaxSeries = 0;
    std::vector<std::shared_ptr<RaceWeekendPrizeDef>> Prizes;

private:
    std::vector<std::shared_ptr<RewardData>> m_crates;
    std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> m_challenges;
    std::map<ERaceWeekendStage, std::shared_ptr<RewardData>> m_cratesMap;
    std::map<ERaceWeekendStage, std::shared_ptr<RaceWeekendLoadoutChallenge>> m_challengesMap;
};

class RaceWeekendData {
public:
    using Clock = std::function<base::DateTime()>;

    RaceWeekendData() = default;
    // Builds the record; an event with two rounds of one type, or without a first qualifying
    // round, fails with a FormatException naming the event (the caller refuses it).
    RaceWeekendData(const RaceWeekendDTO& dto, Clock serverTime);

    class Builder {
    public:
        Builder() : m_data(std::make_shared<RaceWeekendData>()) {}
        explicit Builder(std::shared_ptr<RaceWeekendData> data) : m_data(std::move(data)) {}
        Builder& WithRaceWeekendID(std::string v) { m_data->RaceWeekendID = std::move(v); return *this; }
        Builder& WithStartDate(base::DateTime v) { m_data->StartDate = v; return *this; }
        Builder& WithEndDate(base::DateTime v) { m_data->EndDate = v; return *this; }
        Builder& WithAdvertiseFrom(base::DateTime v) { m_data->AdvertiseFrom = v; return *this; }
        Builder& WithName(std::string v) { m_data->Name = std::move(v); return *this; }
        Builder& WithThemeName(std::string v) { m_data->ThemeName = std::move(v); return *this; }
        Builder& WithThemeOverrides(RaceWeekendThemeOverrides v) { m_data->ThemeOverrides = std::move(v); return *this; }
        Builder& WithBuffPercentage(int32_t v) { m_data->BuffPercentage = v; return *this; }
        Builder& WithBuffedCardsGuids(std::vector<std::string> v) { m_data->BuffedCardsGuids = std::move(v); return *this; }
        Builder& AndAllowLegendaryDrivers(bool v) { m_data->AllowLegendaryDrivers = v; return *this; }
        Builder& AndHasAnyLoadoutChallenge(bool v) { m_data->HasAnyLoadoutChallenges = v; return *this; }
        Builder& WithRound(RaceWeekendRound round);
        Builder& WithDifficultyTier(std::shared_ptr<RaceWeekendDifficultyTier> tier) {
            m_data->DifficultyTiers.push_back(std::move(tier));
            return *this;
        }
        Builder& WithServerTime(Clock clock) { m_data->m_serverTime = std::move(clock); return *this; }
        std::shared_ptr<RaceWeekendData> Build() const { return m_data; }

    private:
        std::shared_ptr<RaceWeekendData> m_data;
    };

    // Rounds in the order received.
    const std::vector<RaceWeekendRound>& Rounds() const { return m_rounds; }
    const RaceWeekendRound* GetRound(ERaceWeekendRoundType type) const;
    bool HasRound(ERaceWeekendRoundType type) const { return GetRound(type) != nullptr; }

    ERaceWeekendState GetState() const;
    ERaceWeekendState GetState(base::DateTime now) const;
    const RaceWeekendRound* GetCurrentRound() const;
    const RaceWeekendRound* GetCurrentRound(base::DateTime now) const;
    const RaceWeekendRound* TryGetRoundToDisplay() const;
    base::DateTime GetNextTimerDate() const;
    base::DateTime GetStartOfFollowingRound(ERaceWeekendRoundType roundType) const;
    bool IsRegistrationOpen(base::DateTime currentTime) const;
    RaceWeekendLimitationType GetLimitationType(const RaceWeekendDifficultyTier& tier) const;
    std::shared_ptr<RaceWeekendDifficultyTier> GetDifficultyTierByDivision(pitlune::Division division) const;
    // The tier at an index; none (and logError called) for an index outside the list.
    std::shared_ptr<RaceWeekendDifficultyTier> GetTierAt(int32_t index,
                                                         const std::function<void(const std::string&)>& logError = {}) const;
    RaceWeekendLocKey GetTimerTextString() const;
    RaceWeekendLocKey GetCurrentRoundName() const;
    static RaceWeekendLocKey GetRoundNameFromRoundType(ERaceWeekendRoundType roundType);
    // "GP_CRATE_TIER_1".."_4" for 0..3; "" for any other value.
    static std::string GetCrateNameByDivision(int32_t division);

    // The save's form of the record (member names as keys) and back; FromJson fails with a
    // FormatException on a record it cannot read.
    nlohmann::ordered_json ToJson() const;
    static std::shared_ptr<RaceWeekendData> FromJson(const nlohmann::ordered_json& json, Clock serverTime);

    std::string RaceWeekendID;
    base::DateTime StartDate;
    base::DateTime EndDate;
    base::DateTime AdvertiseFrom;
    std::string Name;
    std::string ThemeName;
    RaceWeekendThemeOverrides ThemeOverrides;
    std::vector<std::shared_ptr<RaceWeekendDifficultyTier>> DifficultyTiers;
    int32_t BuffPercentage = 0;
    std::vector<std::string> BuffedCardsGuids;
    bool AllowLegendaryDrivers = false;
    bool HasAnyLoadoutChallenges = false;

private:
    base::DateTime Now() const;
    void AddRound(RaceWeekendRound round);

    std::vector<RaceWeekendRound> m_rounds;
    Clock m_serverTime;
};

}  // namespace pitlune
