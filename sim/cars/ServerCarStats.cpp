// Stats: the team's card stats become normalised stats (with the active boost and the
// race-start bonus), and those a performance cache of ready-to-use values. Caches are
// replaced, never edited while anyone else holds one, and only rebuilt when their inputs
// change; a rebuild writes into the car's spare (the cache it replaced last time) when that is
// free, so a running race rebuilds without allocating.

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

#include <utility>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::ECarStat;

namespace {

// Below this share of its duration the race-start bonus is over.
constexpr float k_raceStartOverThreshold = 0.001f;

}  // namespace

// Takes the stats by value so a caller can move them in. m_stats must be assigned before
// InitCarStats runs, because the forced rebuild in there reads it. Assigning DrsBuff replaces the
// whole object, so no state of the previous buff survives new stats.
void ServerCar::SetCarStats(pitlune::CarStats stats) {
    m_stats = std::move(stats);
    DrsBuff = pitlune::DrsBuff(rules().DrsConfig);
    InitCarStats();
}

// The performance cache is rebuilt first, then the speed tables are filled: fixed values for the
// safety car, computed ones for the other cars.
void ServerCar::InitCarStats() {
    UpdatedCachedStats(true);
    if (IsSafetyCar()) {
        // Full acceleration up to 100 km/h and almost none beyond.
        m_accelSpeedTime[1] = 3.0f;
        m_accelSpeedTime[2] = 1000000.0f;
        m_accelSpeedTime[3] = 2000000.0f;
        m_accelSpeedTime[4] = 3000000.0f;
        m_downForceScale = 0.2f;
        const pitlune::KphValue& braking = rules().BrakeSettings.BrakingPerKphMin;
        // Slot n holds the value for n x 100 km/h, so slot 4 takes Kph_400. Slot 0 is not touched
        // here.
        m_decelSpeedTime[1] = braking.Kph_100;
        m_decelSpeedTime[2] = braking.Kph_200;
        m_decelSpeedTime[3] = braking.Kph_300;
        m_decelSpeedTime[4] = braking.Kph_400;
    } else {
        m_downForceScale = 1.0f;
        UpdateAccelerationScale();
        UpdateDecelerationScale();
    }
    // Has to come after the branches, since both of them set the m_downForceScale it takes.
    m_halfLift = CalculateHalfLift(m_downForceScale);
}

// Works in a fixed order: refresh the race-start bonus, decide whether a rebuild is due, rebuild,
// then remember the state for the next call. By itself it notices only the boost switching on or
// off and the bonus starting or ending. After any other change, such as new m_stats, the caller
// must pass forceUpdate.
void ServerCar::UpdatedCachedStats(bool forceUpdate) {
    const pitlune::RaceStartSettings& start = rules().RaceStartSettings;
    if (!m_isRaceStartOver && m_layout) {
        const float lapProgress = m_progress.TrackDistance * m_layout->InvTrackDistance;
        // Elapsed time and track distance go in this order, as the race server passes them.
        const float progress = start.BuffDurationThreshold.Get(lapProgress, raceState().ElapsedSimTime, m_progress.TrackDistance);
        // With a duration multiplier of 1.0, a progress of 0.4 leaves 0.6 of the bonus. At 0.9995
        // only 0.0005 is left, which is under the threshold, so the flag is set and later calls
        // skip this block.
        const float remaining = TrackProfileModifiersCache.RaceStartDurationMultiplier - progress;
        if (remaining < k_raceStartOverThreshold) {
            m_isRaceStartOver = true;
            m_startOfRaceBonusAmount = 0.0f;
            m_startOfRaceDuelBonus = 1.0f;
        } else {
            m_startOfRaceBonusAmount = remaining;
            // The sign is tested before the cast, because a negative index would turn into a huge
            // unsigned one.
            if (m_raceStartIndex < 0 || static_cast<std::size_t>(m_raceStartIndex) >= start.CarDuelBuff.size()) {
                throw base::IndexOutOfRangeException();
            }
            float duelBonus = start.CarDuelBuff[static_cast<std::size_t>(m_raceStartIndex)];
            if (start.ScaleBuffWithDistance) duelBonus *= remaining;
            m_startOfRaceDuelBonus = duelBonus;
        }
    }

    const bool hasBoost = m_boost && m_boost->IsActive();
    bool rebuild = forceUpdate;
    if (hasBoost != m_hasBoost) {
        // The race director rebuilds the track-profile buffs after the step.
        raceState().NeedsToUpdateTrackProfileBuffs = true;
        rebuild = true;
    } else if (m_isRaceStartBonusActive != (m_startOfRaceBonusAmount > 0.0f)) {
        // Only the start and end of the bonus matter, not its shrinking amount:
        // GetStatCalculationData asks just whether the amount is above zero, so the stat buff
        // keeps its size while the bonus fades.
        rebuild = true;
    }
    if (rebuild) {
        // Reads m_startOfRaceBonusAmount, so the race-start block above has to run first.
        NormalisedStats = GetTotalStatsNormalised(true);
        // The pitlune:: prefix is needed because the member CarPerformanceCache hides the type of
        // the same name inside this class.
        const pitlune::CarPerformanceCache rebuilt(rules(), NormalisedStats, raceState());
        // A use count of 1 means this member is the sole owner, so overwriting the object cannot
        // change values under another holder. Starting with both pointers empty, the first rebuild
        // allocates A and the second allocates B, keeping A as spare. The third writes into A and
        // swaps, and from then on the two alternate as long as nobody else holds the spare.
        if (m_spareCarPerformanceCache && m_spareCarPerformanceCache.use_count() == 1) {
            *m_spareCarPerformanceCache = rebuilt;
            std::swap(CarPerformanceCache, m_spareCarPerformanceCache);
        } else {
            // The old spare is let go and lives on with its other holders. The current cache must
            // move out before the next line assigns a new one, or it would be lost as the next
            // spare.
            m_spareCarPerformanceCache = std::move(CarPerformanceCache);
            CarPerformanceCache = std::make_shared<pitlune::CarPerformanceCache>(rebuilt);
        }
        if (m_progress.RaceRank != DefaultRank && m_logger->KeepsInformation()) {
            const pitlune::CarPerformanceCache& cache = *CarPerformanceCache;
            LogInfo(base::Format("{0} cached stats updated. Speed {1} Cornering {2} PowerUnit {3} Overtaking {4} "
                                 "Blocking {5} TyreUse {6} RaceStart {7}",
                                 *this, NormalisedStats.Speed, NormalisedStats.Cornering, NormalisedStats.PowerUnit,
                                 NormalisedStats.Overtaking, NormalisedStats.Blocking, NormalisedStats.TyreUse,
                                 NormalisedStats.RaceStart) +
                    base::Format(" / Acceleration {0} Deceleration {1} Straights {2} Narrow corners {3} "
                                 "Wide corners {4}",
                                 cache.AccelerationFactor(), cache.DecelerationFactor(), cache.MaxSpeedOnStraights(),
                                 cache.MaxSpeedOnNarrowCorners(), cache.MaxSpeedOnWideCorners()));
        }
    }
    // Stored last because the comparisons above need the state left by the previous call.
    m_hasBoost = hasBoost;
    m_isRaceStartBonusActive = m_startOfRaceBonusAmount > 0.0f;
}

// Debug stats replace the result completely: no boost, race-start bonus or cap is applied to them.
// PitStopTime is skipped, so it keeps whatever a default-constructed NormalisedCarStats holds.
pitlune::NormalisedCarStats ServerCar::GetTotalStatsNormalised(bool addRaceStartBuff) const {
    if (m_useDebugNormalisedStats) return m_debugNormalisedStats;
    pitlune::NormalisedCarStats stats;
    for (int32_t type = 0; type < m_numberOfStats; ++type) {
        const auto stat = static_cast<ECarStat>(type);
        if (stat == ECarStat::PitStopTime) continue;
        stats.SetStat(stat, GetStatCalculationData(stat, addRaceStartBuff).FinalValue());
    }
    return stats;
}

pitlune::StatCalculationData ServerCar::GetStatCalculationData(ECarStat statType, bool addRaceStartBuff) const {
    const float total = rules().MinMaxStats.MaxedStatValues.GetTotal(statType);
    const float stat = m_stats.GetStat(statType, m_driverIndex);
    const float boostBonus =
        m_boost && m_boost->IsActive() ? static_cast<float>(m_boost->GetStatModifier(statType)) / total : 0.0f;
    float raceStartBonus = 0.0f;
    if (addRaceStartBuff && m_startOfRaceBonusAmount > 0.0f) {
        raceStartBonus = rules().RaceStartSettings.GetRaceStartStatBuff(m_raceStartIndex, statType) *
                         TrackProfileModifiersCache.RaceStartBonusMultiplier;
    }
    const float baseValue = stat / total;
    // With a total of 500, a stat of 300 gives 0.6 and a boost of 50 adds 0.1. A race-start bonus
    // of 0.4 would make 1.1, which is capped at 1.0. The parts are returned uncapped, so their sum
    // can exceed the final value.
    const float finalValue = HMathf::Min((boostBonus + baseValue) + raceStartBonus, 1.0f);
    return pitlune::StatCalculationData(baseValue, boostBonus, raceStartBonus, finalValue);
}

void ServerCar::CalculateRaceStartStats() {
    RaceStartInfo.RaceStartOriginalDriverStat = Driver().RaceStart;
    if (!raceState().LookupTable) throw base::NullReferenceException();
    const float r =
        raceState().LookupTable->GetRaceStartRandomValue(m_carIndex) * rules().RaceStartSettings.RandomScale;
    RaceStartInfo.RaceStartCalculationData = GetStatCalculationData(ECarStat::RaceStart, true);
    RaceStartInfo.RaceStartRandomFactor = r;
    // Uses the stats of the last rebuild, so UpdatedCachedStats must have run before. The random
    // part is added after the cap, so 0.95 plus 0.1 gives 1.05.
    RaceStartInfo.RaceStartFinalValue = NormalisedStats.RaceStart + r;
}

const pitlune::DriverStats& ServerCar::Driver() const {
    return m_driverIndex == 0 ? m_stats.m_driver1 : m_stats.m_driver2;
}

// While DRS is active, and unless the car is conserving, the DRS caches take precedence; a
// straight without its own cache uses the corner one. Don't keep the returned reference across
// rebuilds: the object becomes the spare at the next one and may be overwritten at the one after.
const pitlune::CarPerformanceCache& ServerCar::GetCarPerformanceCache() const {
    if (DrsBuff.IsActive() && m_currentDrivingStyle != pitlune::EDrivingStyle::Conserve) {
        if (m_onStraight && m_drsPerformanceCacheOnStraights) return *m_drsPerformanceCacheOnStraights;
        if (m_drsPerformanceCacheInCorners) return *m_drsPerformanceCacheInCorners;
    }
    if (!CarPerformanceCache) throw base::NullReferenceException();
    return *CarPerformanceCache;
}

// Only stores the values. They reach NormalisedStats and the performance cache at the next
// rebuild, so follow this with a forced update to see them at once.
void ServerCar::SetDebugNormalisedStats(const pitlune::NormalisedCarStats& stats) {
    m_useDebugNormalisedStats = true;
    m_debugNormalisedStats = stats;
}

}  // namespace QZSimulation
