#include "sim/race/DesignDataCheck.h"

#include "base/Exceptions.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/Weather.h"
#include "sim/race/AccelerationSettings.h"
#include "sim/race/DrsConfig.h"
#include "sim/race/DuelSettings.h"
#include "sim/race/GameRules.h"
#include "sim/race/OvertakeAndDefendSettings.h"
#include "sim/race/RaceStartSettings.h"
#include "sim/race/ServerBoostData.h"
#include "sim/race/ServerTrackData.h"

#include <cmath>
#include <limits>

namespace pitlune {

namespace {

// Counts the race adds to slot numbers, car counts and lap-sector numbers. Far above any
// meaningful value, far below where that arithmetic leaves 32 bits.
constexpr int64_t k_maxCount = 1 << 24;
// The racing line's slots: indices 0 to 29.
constexpr int64_t k_lastRacingSlot = 29;
// Lateral sections of a span; a car's width plus this slack is searched across them.
constexpr int64_t k_sectionsPerSpan = 12;
// Lap numbers times the three sectors of a lap stay within 32 bits.
constexpr int64_t k_maxLaps = std::numeric_limits<int32_t>::max() / 3;
// Points per finishing rank; a team's sum over every car stays within 32 bits.
constexpr int64_t k_maxRankScore = 1 << 24;

}  // namespace

std::string DesignDataCheck::PathTo(std::string_view key) const {
    std::string path;
    for (const std::string& step : m_path) {
        if (!path.empty() && step.front() != '[') path += '.';
        path += step;
    }
    if (!key.empty()) {
        if (!path.empty()) path += '.';
        path.append(key);
    }
    return path;
}

void DesignDataCheck::Fail(std::string_view key, std::string_view problem) const {
    const std::string path = PathTo(key);
    std::string message = "Cannot read the JSON document \"" + std::string(m_documentName) + "\" at ";
    message += path.empty() ? std::string("its root") : path;
    message += ": ";
    message.append(problem);
    message += '.';
    throw base::FormatException(message);
}

void DesignDataCheck::Range(std::string_view key, int64_t value, int64_t min, int64_t max) const {
    if (value >= min && value <= max) return;
    Fail(key, "the value " + std::to_string(value) + " is outside " + std::to_string(min) + " to " +
                  std::to_string(max));
}

void DesignDataCheck::PositiveFinite(std::string_view key, float value) const {
    if (std::isfinite(value) && value > 0.0f) return;
    Fail(key, "the value must be a positive finite number");
}

void CheckDesignValues(const GameRules& rules, const DesignDataCheck& check) {
    check.Range("MinLapForCarCrash", rules.MinLapForCarCrash, -k_maxLaps, k_maxLaps);
    check.PositiveFinite("TimeWarp", rules.TimeWarp);
    // The emote filter lets this many messages through in its time span: at least one.
    check.Range("EmoteMsgLimit", rules.EmoteMsgLimit, 1, std::numeric_limits<int32_t>::max());
    // Every finishing rank is scored from this table (the last entry for ranks past its end).
    if (rules.RankScores.empty()) check.Fail("RankScores", "the table is empty, and every finishing rank is scored from it");
    for (std::size_t i = 0; i < rules.RankScores.size(); ++i) {
        check.Range("RankScores[" + std::to_string(i) + "]", rules.RankScores[i], -k_maxRankScore, k_maxRankScore);
    }
}

void CheckDesignValues(const BrakingSettings& brakes, const DesignDataCheck& check) {
    check.Range("FirstSpanForEarlyBrakingOnStraights", brakes.FirstSpanForEarlyBrakingOnStraights, 0,
                k_lastRacingSlot);
    check.Range("SpansAheadForEarlyBrakingOnStraights", brakes.SpansAheadForEarlyBrakingOnStraights, 0, k_maxCount);
    check.Range("FirstSpanForEarlyBrakingOnCorners", brakes.FirstSpanForEarlyBrakingOnCorners, 0, k_lastRacingSlot);
    check.Range("SpansAheadForEarlyBrakingOnCorners", brakes.SpansAheadForEarlyBrakingOnCorners, 0, k_maxCount);
}

void CheckDesignValues(const DuelSettings& duels, const DesignDataCheck& check) {
    check.Range("SpansToReturnToRacingLineAfterBlocker", duels.SpansToReturnToRacingLineAfterBlocker, 0,
                k_maxCount);
}

void CheckDesignValues(const OvertakeAndDefendSettings& overtaking, const DesignDataCheck& check) {
    // A slack past a whole span's sections on either side leaves no width to search.
    check.Range("SpansSectionsToFitCarSlack", overtaking.SpansSectionsToFitCarSlack, -k_sectionsPerSpan,
                k_sectionsPerSpan);
}

void CheckDesignValues(const RaceStartSettings& start, const DesignDataCheck& check) {
    check.Range("NumberOfCarsToSkidWithBadStart", start.NumberOfCarsToSkidWithBadStart, 0, k_maxCount);
}

void CheckDesignValues(const DrsAIStrategy& strategy, const DesignDataCheck& check) {
    check.Range("NumOfSpanForLongStraight", strategy.NumOfSpanForLongStraight, 0, k_maxCount);
}

void CheckDesignValues(const ServerTrackData& track, const DesignDataCheck& check) {
    // More laps than a race can end with would run until the step limit of its runner.
    check.Range("lapcount", track.lapcount, 1, QZSimulation::ServerCar::k_mostRaceLaps);
}

void CheckDesignValues(const QZSimulation::Weather& weather, const DesignDataCheck& check) {
    check.PositiveFinite("Frequency", weather.Frequency);
}

void CheckDesignValues(const ServerBoostData& boost, const DesignDataCheck& check) {
    // Each tier picks an entry of its stat's tier table.
    const auto tier = [&check](std::string_view key, int32_t value, const ServerBoostData::TierTable& table) {
        check.Range(key, value, 0, static_cast<int64_t>(table.size()) - 1);
    };
    tier("Overtaketier", boost.Overtaketier, ServerBoostData::OvertakeTiers);
    tier("Blocktier", boost.Blocktier, ServerBoostData::BlockTiers);
    tier("Tyreusetier", boost.Tyreusetier, ServerBoostData::TyreUseTiers);
    tier("RaceStartTier", boost.RaceStartTier, ServerBoostData::RaceStartTiers);
    tier("Speedtier", boost.Speedtier, ServerBoostData::SpeedTiers);
    tier("Cornerstier", boost.Cornerstier, ServerBoostData::CornersTiers);
    tier("PowerUnitTier", boost.PowerUnitTier, ServerBoostData::PowerUnitTiers);
    tier("PitStoptier", boost.PitStoptier, ServerBoostData::PitStopTiers);
    tier("DrsTier", boost.DrsTier, ServerBoostData::DrsTiers);
}

}  // namespace pitlune
