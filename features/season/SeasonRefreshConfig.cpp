/*
 * Builds the season configuration in force, either from the shipped asset or from downloaded
 * content, and checks it on the way. Both paths end in the same constructor, which puts the two
 * coin maps in order of points. Content takes the longer way: its tables are checked and
 * transposed, its milestones converted and its string values range-checked before the constructor
 * runs. Any fault is thrown as SeasonConfigError, so a caller gets a complete configuration or
 * none.
 */
#include "features/season/SeasonRefreshConfig.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace pitlune {

namespace {

// The value text as a 32-bit decimal integer; none for anything else.
std::optional<int32_t> ParseInt32(const std::string& text) {
    int32_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over by hand: "+5"
    // gives 5.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The test on ptr refuses trailing characters, so "12a" is none and not 12. Blanks in front,
    // an empty text, a lone "+" and numbers beyond 32 bits such as "2147483648" are refused too.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return value;
}

}  // namespace

SeasonMilestoneData SeasonMilestoneData::MakeFromDTO(const SeasonMilestoneDataDTO& record) {
    SeasonMilestoneData m;
    m.m_seasonScorePercentRequired = record.seasonScorePercentRequired;
    m.m_milestoneName = record.milestoneName.value_or("");
    m.m_ccPointsEarned = record.ccPointsEarned;
    m.m_crateTimeReductionPercent = record.crateTimeReductionPercent;
    m.m_crateTimeReductionPeriod = record.crateTimeReductionPeriod;
    m.m_crateId = record.crateId.value_or("");
    m.m_profileFramePaletteID = record.profileFramePaletteID.value_or("");
    m.m_totalCCPointsEarned = record.totalCCPointsEarned;
    return m;
}

RuntimeSeasonRefreshConfig::RuntimeSeasonRefreshConfig(int32_t highestSupportedSeason, int32_t highestAnnouncedSeasonYear,
                                                       CoinsToPointsMap coinsToCCPointsMap,
                                                       CoinsToPointsStringsMap coinsToCCPointsStringsMap,
                                                       FloatTable medalValues, FloatTable highestGrandPrixEventPositionValues,
                                                       std::vector<int32_t> winsLadderSteps,
                                                       std::vector<int32_t> racesLadderSteps,
                                                       std::vector<SeasonMilestoneData> milestoneDataList)
    : HighestSupportedSeason(highestSupportedSeason),
      HighestAnnouncedSeasonYear(highestAnnouncedSeasonYear),
      CoinsToCCPointsMap(std::move(coinsToCCPointsMap)),
      MedalValues(std::move(medalValues)),
      HighestGrandPrixEventPositionValues(std::move(highestGrandPrixEventPositionValues)),
      WinsLadderSteps(std::move(winsLadderSteps)),
      RacesLadderSteps(std::move(racesLadderSteps)),
      MilestoneDataList(std::move(milestoneDataList)) {
    // Readers rely on the order of the pairs, fewest points first. The sort is stable so that
    // pairs with equal points stay in the order they were given.
    std::stable_sort(CoinsToCCPointsMap.begin(), CoinsToCCPointsMap.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    // The parsed number travels beside its pair, so each text is parsed once and the sort compares
    // numbers. As texts "10" would come before "9"; as numbers 9 comes first.
    std::vector<std::pair<int32_t, std::pair<std::string, std::string>>> keyed;
    keyed.reserve(coinsToCCPointsStringsMap.size());
    for (auto& pair : coinsToCCPointsStringsMap) {
        const std::optional<int32_t> value = ParseInt32(pair.second);
        if (!value) {
            throw SeasonConfigError("CoinsToCCPointsStringsMap: the value \"" + pair.second + "\" of \"" + pair.first +
                                    "\" is no 32-bit decimal integer");
        }
        // The pair is moved away here, which is why the error text above has to be built from it
        // earlier.
        keyed.emplace_back(*value, std::move(pair));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : keyed) CoinsToCCPointsStringsMap.push_back(std::move(entry.second));
}

// Copies out of the asset and leaves it untouched, because it is needed again as the fallback. The
// tables are taken as they stand, so the asset must already hold them in the transposed form. A
// bad strings value in the asset throws from here as well.
RuntimeSeasonRefreshConfig RuntimeSeasonRefreshConfig::MakeFromConfig(const SeasonRefreshConfig& config) {
    return RuntimeSeasonRefreshConfig(config.m_highestSupportedSeason, config.m_highestAnnouncedSeasonYear,
                                      config.m_coinsToCCPointsMap, config.m_coinsToCCPointsStringsMap,
                                      config.m_medalValues, config.m_highestGrandPrixEventPositionValues,
                                      config.m_winsLadderSteps, config.m_racesLadderSteps, config.m_seasonMilestone);
}

// A table of 2 rows and 3 columns becomes 3 rows of 2, and the value at row 1, column 2 ends up at
// [2][1].
FloatTable TransposeArray(const base::WireArray<base::WireArray<float>>& table) {
    if (!table) throw SeasonConfigError("Array is null");
    if (table->empty() || !table->front() || table->front()->empty()) throw SeasonConfigError("Array is empty");
    const size_t columns = table->front()->size();
    // Checks every row against the first before anything is copied; the loops below index without
    // bounds checks and would read past the end of a shorter row.
    for (const auto& row : *table) {
        if (!row || row->size() != columns) throw SeasonConfigError("Array is ragged");
    }
    FloatTable result(columns, std::vector<float>(table->size()));
    for (size_t r = 0; r < table->size(); ++r) {
        for (size_t c = 0; c < columns; ++c) result[c][r] = (*(*table)[r])[c];
    }
    return result;
}

RuntimeSeasonRefreshConfig RuntimeSeasonRefreshConfig::MakeFromConfigDTO(int32_t highestSupportedSeason,
                                                                         int32_t highestAnnouncedSeasonYear,
                                                                         const SeasonRefreshConfigDTO& record,
                                                                         const SeasonRefreshConfig& fallbackConfig) {
    // TransposeArray doesn't know which table it was given, so its error is caught and thrown
    // again with the member's name in front, as in "MedalValues: Array is ragged".
    auto table = [](const char* member, const base::WireArray<base::WireArray<float>>& t) {
        try {
            return TransposeArray(t);
        } catch (const SeasonConfigError& e) {
            throw SeasonConfigError(std::string(member) + ": " + e.what());
        }
    };
    FloatTable medals = table("MedalValues", record.MedalValues);
    FloatTable placings = table("HighestGrandPrixEventPositionValues", record.HighestGrandPrixEventPositionValues);

    std::vector<SeasonMilestoneData> milestones;
    // Only a missing or empty list falls back to the asset. A list holding nothing but null rows
    // counts as present and gives no milestones at all.
    if (!record.SeasonMilestoneList || record.SeasonMilestoneList->empty()) {
        milestones = fallbackConfig.m_seasonMilestone;
    } else {
        for (const auto& row : *record.SeasonMilestoneList) {
            if (row) milestones.push_back(SeasonMilestoneData::MakeFromDTO(*row));
        }
    }
    CoinsToPointsMap points;
    // A missing points map stays empty; unlike the milestones it isn't taken from the asset. The
    // same goes for the strings map and both ladders.
    if (record.CoinsToCCPointsMap) points.assign(record.CoinsToCCPointsMap->begin(), record.CoinsToCCPointsMap->end());
    CoinsToPointsStringsMap strings;
    if (record.CoinsToCCPointsStringsMap) {
        for (const auto& [key, value] : *record.CoinsToCCPointsStringsMap) {
            // The range is checked while the value is still a number. The constructor parses the
            // text again and would refuse 2147483648 too, but here the fault is found before
            // construction starts.
            if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
                throw SeasonConfigError("CoinsToCCPointsStringsMap: the value " + std::to_string(value) + " of \"" + key +
                                        "\" is no 32-bit decimal integer");
            }
            strings.emplace_back(key, std::to_string(value));
        }
    }
    return RuntimeSeasonRefreshConfig(highestSupportedSeason, highestAnnouncedSeasonYear, std::move(points),
                                      std::move(strings), std::move(medals), std::move(placings),
                                      record.WinsLadderSteps.value_or(std::vector<int32_t>{}),
                                      record.RacesLadderSteps.value_or(std::vector<int32_t>{}), std::move(milestones));
}

}  // namespace pitlune
