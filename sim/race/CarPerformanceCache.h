#pragma once
// The handful of numbers a car's driving code reads every step, derived from its normalised
// stats and the rules: duel scores, acceleration and deceleration factors, maximum speeds and
// corner multipliers, and the tyre wear scale. Built only when the car's normalised stats
// change, never changed afterwards, and compared by value and hash to tell when a car's
// drag-reduction caches need rebuilding.

#include "base/Determinism.h"
#include "sim/race/NormalisedCarStats.h"

#include <concepts>
#include <cstdint>
#include <memory>

namespace pitlune {

class GameRules;

// The race state the cache reads: the track's balance between cornering and speed.
template <typename RaceState>
concept TrackMultiplierSource = requires(const RaceState& state) {
    { state.TrackSpeedMultiplier() } -> std::convertible_to<float>;
    { state.TrackCorneringMultiplier() } -> std::convertible_to<float>;
};

class CarPerformanceCache {
public:
    // The ten values stored unchanged.
    CarPerformanceCache(float duelAttackStatScore, float duelDefenseStatScore, float accelerationFactor,
                        float decelerationFactor, float maxSpeedOnStraights, float maxSpeedOnNarrowCorners,
                        float speedMultiplierOnNarrowCorner, float maxSpeedOnWideCorners,
                        float speedMultiplierOnWideCorner, float tyreUseWearScale);

    // From the rules' formulas and ranges (evaluated unclamped, so stats above their caps
    // extrapolate). An absent speed or tyre wear range fails with NullReferenceException.
    CarPerformanceCache(const GameRules& gameRules, const NormalisedCarStats& stats, float trackCorneringMultiplier,
                        float trackSpeedMultiplier);
    template <TrackMultiplierSource RaceState>
    CarPerformanceCache(const GameRules& gameRules, const NormalisedCarStats& stats, const RaceState& raceState)
        : CarPerformanceCache(gameRules, stats, raceState.TrackCorneringMultiplier(),
                              raceState.TrackSpeedMultiplier()) {}

    // As construction, with the duel scores clamped to [0.001, 1] and the acceleration and
    // deceleration factors to [0, 1].
    static std::shared_ptr<CarPerformanceCache> MakeNormalised(float duelAttackStatScore,
                                                               float duelDefenseStatScore, float accelerationFactor,
                                                               float decelerationFactor, float maxSpeedOnStraights,
                                                               float maxSpeedOnNarrowCorners,
                                                               float speedMultiplierOnNarrowCorner,
                                                               float maxSpeedOnWideCorners,
                                                               float speedMultiplierOnWideCorner,
                                                               float tyreUseWearScale);

    float DuelAttackStatScore() const { return m_duelAttackStatScore; }
    float DuelDefenseStatScore() const { return m_duelDefenseStatScore; }
    float AccelerationFactor() const { return m_accelerationFactor; }
    float DecelerationFactor() const { return m_decelerationFactor; }
    float MaxSpeedOnStraights() const { return m_maxSpeedOnStraights; }  // metres per second
    float MaxSpeedOnNarrowCorners() const { return m_maxSpeedOnNarrowCorners; }
    float SpeedMultiplierOnNarrowCorner() const { return m_speedMultiplierOnNarrowCorner; }
    float MaxSpeedOnWideCorners() const { return m_maxSpeedOnWideCorners; }
    float SpeedMultiplierOnWideCorner() const { return m_speedMultiplierOnWideCorner; }
    float TyreUseWearScale() const { return m_tyreUseWearScale; }

    // All ten members equal in order, two NaNs counting as equal; an absent cache is unequal.
    bool Equals(const CarPerformanceCache* other) const;
    bool operator==(const CarPerformanceCache& other) const { return Equals(&other); }
    // h = 17, then h * 23 + each member's float hash, wrapping.
    int32_t GetHashCode() const;

private:
    float m_duelAttackStatScore;
    float m_duelDefenseStatScore;
    float m_accelerationFactor;
    float m_decelerationFactor;
    float m_maxSpeedOnStraights;
    float m_maxSpeedOnNarrowCorners;
    float m_speedMultiplierOnNarrowCorner;
    float m_maxSpeedOnWideCorners;
    float m_speedMultiplierOnWideCorner;
    float m_tyreUseWearScale;
};

}  // namespace pitlune
