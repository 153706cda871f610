/*
 * Turns a car's normalised stats and the game rules into the ten performance figures kept in one
 * cache object. The rules constructor evaluates the formulas and ranges once, while the other
 * constructor and MakeNormalised take finished figures. Equals and GetHashCode cover the same ten
 * members, so a new figure has to be added to both as well as to the constructors.
 */
#include "sim/race/CarPerformanceCache.h"

#include "sim/math/HMathf.h"
#include "sim/math/HMathfInternal.h"
#include "sim/race/GameRules.h"
#include "sim/race/MinMaxFloat.h"

#include <array>
#include <cmath>

namespace pitlune {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HMathfInternal;

namespace {

// Kilometres per hour divided by this give metres per second: 360 becomes 100.
constexpr float kKphToMetresPerSecond = 3.6f;
// Lower bound that keeps a duel score above zero, used by both the rules constructor and
// MakeNormalised.
constexpr float kMinimumDuelScore = 0.001f;

float Clamp(float value, float min, float max) { return HMathf::Max(min, HMathf::Min(max, value)); }

// NaN never equals itself under ==, so two NaNs are matched explicitly; otherwise caches holding
// the same NaN would compare unequal.
bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// Stores the figures exactly as given, without clamping or unit conversion, so maximum speeds must
// already be in metres per second.
CarPerformanceCache::CarPerformanceCache(float duelAttackStatScore, float duelDefenseStatScore,
                                         float accelerationFactor, float decelerationFactor,
                                         float maxSpeedOnStraights, float maxSpeedOnNarrowCorners,
                                         float speedMultiplierOnNarrowCorner, float maxSpeedOnWideCorners,
                                         float speedMultiplierOnWideCorner, float tyreUseWearScale)
    : m_duelAttackStatScore(duelAttackStatScore),
      m_duelDefenseStatScore(duelDefenseStatScore),
      m_accelerationFactor(accelerationFactor),
      m_decelerationFactor(decelerationFactor),
      m_maxSpeedOnStraights(maxSpeedOnStraights),
      m_maxSpeedOnNarrowCorners(maxSpeedOnNarrowCorners),
      m_speedMultiplierOnNarrowCorner(speedMultiplierOnNarrowCorner),
      m_maxSpeedOnWideCorners(maxSpeedOnWideCorners),
      m_speedMultiplierOnWideCorner(speedMultiplierOnWideCorner),
      m_tyreUseWearScale(tyreUseWearScale) {}

CarPerformanceCache::CarPerformanceCache(const GameRules& gameRules, const NormalisedCarStats& s,
                                         float trackCorneringMultiplier, float trackSpeedMultiplier) {
    const auto& speed = gameRules.SpeedSettings;
    m_duelAttackStatScore = gameRules.DuelSettings.AttackerScore.GetTotal(s, true, kMinimumDuelScore);
    m_duelDefenseStatScore = gameRules.DuelSettings.DefenderScore.GetTotal(s, true, kMinimumDuelScore);
    m_accelerationFactor = gameRules.AccelerationSettings.AccelerationFactorFormula.GetTotal(s, true);
    m_decelerationFactor = gameRules.BrakeSettings.DecelerationFactorFormula.GetTotal(s, true);
    // The rules give speeds in km/h, and each maximum is converted before it is stored. Straights
    // depend on Speed alone and narrow corners on Cornering alone, without the track multipliers.
    m_maxSpeedOnStraights = RequireRange(speed.MaxOnStraightKph).GetUnclamped(s.Speed) / kKphToMetresPerSecond;
    m_maxSpeedOnNarrowCorners =
        RequireRange(speed.MaxOnNarrowCornerKph).GetUnclamped(s.Cornering) / kKphToMetresPerSecond;
    m_speedMultiplierOnNarrowCorner = RequireRange(speed.MultiplierNarrowCorner).GetUnclamped(s.Cornering);
    const float cornering = s.Cornering * trackCorneringMultiplier;
    const float straight = s.Speed * trackSpeedMultiplier;
    // Wide corners mix both stats by track. Cornering 0.6 and Speed 0.8 with both multipliers at
    // 0.5 give 0.3 + 0.4 = 0.7. The sum is not divided by the multipliers' total, so multipliers
    // adding up to more than 1 can take it above 1.
    const float wide = cornering + straight;
    m_maxSpeedOnWideCorners = RequireRange(speed.MaxOnWideCornerKph).GetUnclamped(wide) / kKphToMetresPerSecond;
    m_speedMultiplierOnWideCorner = RequireRange(speed.MultiplierWideCorner).GetUnclamped(wide);
    // The range holds an offset from neutral wear: 0 gives a scale of 1, and -0.2 gives 0.8.
    m_tyreUseWearScale = RequireRange(gameRules.DriverTyreWearScale).GetUnclamped(s.TyreUse) + 1.0f;
}

std::shared_ptr<CarPerformanceCache> CarPerformanceCache::MakeNormalised(
    float duelAttackStatScore, float duelDefenseStatScore, float accelerationFactor, float decelerationFactor,
    float maxSpeedOnStraights, float maxSpeedOnNarrowCorners, float speedMultiplierOnNarrowCorner,
    float maxSpeedOnWideCorners, float speedMultiplierOnWideCorner, float tyreUseWearScale) {
    // Only the two duel scores and the acceleration and deceleration factors are clamped; a duel
    // score of 0 becomes 0.001 and one of 1.4 becomes 1. Speeds, multipliers and the tyre wear
    // scale pass through unchanged.
    return std::make_shared<CarPerformanceCache>(
        Clamp(duelAttackStatScore, kMinimumDuelScore, 1.0f), Clamp(duelDefenseStatScore, kMinimumDuelScore, 1.0f),
        Clamp(accelerationFactor, 0.0f, 1.0f), Clamp(decelerationFactor, 0.0f, 1.0f), maxSpeedOnStraights,
        maxSpeedOnNarrowCorners, speedMultiplierOnNarrowCorner, maxSpeedOnWideCorners, speedMultiplierOnWideCorner,
        tyreUseWearScale);
}

bool CarPerformanceCache::Equals(const CarPerformanceCache* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    // Values must match exactly, with no tolerance for rounding, so figures reached by different
    // arithmetic may count as different.
    return SameFloat(m_duelAttackStatScore, other->m_duelAttackStatScore) &&
           SameFloat(m_duelDefenseStatScore, other->m_duelDefenseStatScore) &&
           SameFloat(m_accelerationFactor, other->m_accelerationFactor) &&
           SameFloat(m_decelerationFactor, other->m_decelerationFactor) &&
           SameFloat(m_maxSpeedOnStraights, other->m_maxSpeedOnStraights) &&
           SameFloat(m_maxSpeedOnNarrowCorners, other->m_maxSpeedOnNarrowCorners) &&
           SameFloat(m_speedMultiplierOnNarrowCorner, other->m_speedMultiplierOnNarrowCorner) &&
           SameFloat(m_maxSpeedOnWideCorners, other->m_maxSpeedOnWideCorners) &&
           SameFloat(m_speedMultiplierOnWideCorner, other->m_speedMultiplierOnWideCorner) &&
           SameFloat(m_tyreUseWearScale, other->m_tyreUseWearScale);
}

int32_t CarPerformanceCache::GetHashCode() const {
    const std::array<float, 10> members = {m_duelAttackStatScore,         m_duelDefenseStatScore,
                                           m_accelerationFactor,          m_decelerationFactor,
                                           m_maxSpeedOnStraights,         m_maxSpeedOnNarrowCorners,
                                           m_speedMultiplierOnNarrowCorner, m_maxSpeedOnWideCorners,
                                           m_speedMultiplierOnWideCorner, m_tyreUseWearScale};
    // Unsigned arithmetic wraps on overflow, where signed overflow would be undefined. The first
    // step gives 17 * 23 = 391 plus the first member's hash. Each step multiplies what came
    // before, so reordering the array changes the result.
    uint32_t hash = 17;
    for (float member : members) {
        hash = hash * 23u + static_cast<uint32_t>(HMathfInternal::FloatHash(member));
    }
    return static_cast<int32_t>(hash);
}

}  // namespace pitlune
