#pragma once
// The season configuration: the designers' asset shipped with the build (SeasonRefreshConfig)
// and the configuration in force (RuntimeSeasonRefreshConfig), built from the asset at start
// and rebuilt from the downloaded content on every content update. The season score
// calculator keeps the asset as its fallback and reads every value from the runtime form.

#include "features/season/ISeasonServices.h"
#include "wire/core/messages/SeasonRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

// One milestone of the season score.
struct SeasonMilestoneData {
    int32_t m_seasonScorePercentRequired = 0;
    std::string m_milestoneName;
    int32_t m_ccPointsEarned = 0;
    int32_t m_crateTimeReductionPercent = 0;
    int32_t m_crateTimeReductionPeriod = 0;
    std::string m_crateId;
    std::string m_profileFramePaletteID;
    int32_t m_totalCCPointsEarned = 0;

    static SeasonMilestoneData MakeFromDTO(const SeasonMilestoneDataDTO& record);
};

using FloatTable = std::vector<std::vector<float>>;
// Dictionaries whose enumeration order matters (fewest points first): kept as ordered pairs.
using CoinsToPointsMap = std::vector<std::pair<int64_t, int64_t>>;
using CoinsToPointsStringsMap = std::vector<std::pair<std::string, std::string>>;

// The designers' asset.
struct SeasonRefreshConfig {
    static constexpr int32_t k_firstYear = 2019;

    int32_t m_highestSupportedSeason = 0;
    int32_t m_highestAnnouncedSeasonYear = 2019;
    std::string m_seasonScoreGuideUrl;
    SeasonStage m_seasonStage = SeasonStage::InProgress;
    CoinsToPointsMap m_coinsToCCPointsMap;
    CoinsToPointsStringsMap m_coinsToCCPointsStringsMap;
    FloatTable m_medalValues;
    FloatTable m_highestGrandPrixEventPositionValues;
    std::vector<int32_t> m_winsLadderSteps;
    std::vector<int32_t> m_racesLadderSteps;
    std::vector<SeasonMilestoneData> m_seasonMilestone;
};

// A content configuration refused whole; what names the member at fault.
class SeasonConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RuntimeSeasonRefreshConfig {
public:
    RuntimeSeasonRefreshConfig() = default;
    // Orders the points map by points and the strings map by its values read as 32-bit
    // integers (both stable); a strings value that is no 32-bit decimal throws SeasonConfigError.
    RuntimeSeasonRefreshConfig(int32_t highestSupportedSeason, int32_t highestAnnouncedSeasonYear,
                               CoinsToPointsMap coinsToCCPointsMap, CoinsToPointsStringsMap coinsToCCPointsStringsMap,
                               FloatTable medalValues, FloatTable highestGrandPrixEventPositionValues,
                               std::vector<int32_t> winsLadderSteps, std::vector<int32_t> racesLadderSteps,
                               std::vector<SeasonMilestoneData> milestoneDataList);

    static RuntimeSeasonRefreshConfig MakeFromConfig(const SeasonRefreshConfig& config);
    // From content, keeping the two season values given (content never changes them). The
    // tables are transposed; content without milestones keeps the asset's. A missing, empty or
    // ragged table, or a strings value that is no 32-bit decimal, throws SeasonConfigError
    // naming the member, before anything is built.
    static RuntimeSeasonRefreshConfig MakeFromConfigDTO(int32_t highestSupportedSeason, int32_t highestAnnouncedSeasonYear,
                                                        const SeasonRefreshConfigDTO& record,
                                                        const SeasonRefreshConfig& fallbackConfig);

    int32_t HighestSupportedSeason = 0;
    int32_t HighestAnnouncedSeasonYear = SeasonRefreshConfig::k_firstYear;
    CoinsToPointsMap CoinsToCCPointsMap;
    CoinsToPointsStringsMap CoinsToCCPointsStringsMap;
    FloatTable MedalValues;
    FloatTable HighestGrandPrixEventPositionValues;
    std::vector<int32_t> WinsLadderSteps;
    std::vector<int32_t> RacesLadderSteps;
    std::vector<SeasonMilestoneData> MilestoneDataList;
};

// Content row r, column c becomes [c][r]. A missing table throws "Array is null", one without
// a first row or with an empty first row "Array is empty", rows of unequal length "Array is ragged".
FloatTable TransposeArray(const base::WireArray<base::WireArray<float>>& table);

}  // namespace pitlune
