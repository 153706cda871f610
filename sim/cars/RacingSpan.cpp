/*
 * Derives the speed allowed at one span and keeps its line and cached point consistent.
 */
#include "sim/cars/RacingSpan.h"

#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"
#include "sim/race/GeneralSteeringSettings.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;

namespace {
constexpr float k_span2dPositionDiffTolerance = 0.001f;
}

float RacingSpan::GetMaxSpeed(const pitlune::GameRules& rules) const {
    return ReferenceSpeed + GetSpeedAdjustment(rules);
}

float RacingSpan::GetSpeedAdjustment(const pitlune::GameRules& rules) const {
    using pitlune::GeneralSteeringSettings;
    const GeneralSteeringSettings& settings = rules.GeneralSteeringSettings;
    if (Direction == SpanDirection::Straight || !settings.EnableCornerSpeedVariance) return 0.0f;
    if (Radius > GeneralSteeringSettings::MaxRadiusForSpeedVariance) return 0.0f;
    // Runs from 0 at the largest radius to 1 at the smallest, so tighter corners vary more.
    const float t = HMathf::InverseLerp(GeneralSteeringSettings::MaxRadiusForSpeedVariance,
                                        GeneralSteeringSettings::MinRadiusForSpeedVariance, Radius);
    if (Direction != SpanDirection::Right) return 0.0f;
    // A line below the original gives a positive difference: 0.6 moved to 0.4, at reference speed
    // 50, t 0.5 and variance 0.1, adds 0.2 * 50 * 0.05 = 0.5.
    const float diff = OriginalLine - Line;
    const float variance =
        diff >= 0.0f ? settings.MaxCornerPositiveSpeedVariance : settings.MaxCornerNegativeSpeedVariance;
    return diff * (ReferenceSpeed * (t * variance));
}

void RacingSpan::Clamp(float multiplier) {
    const float m = static_cast<float>(SectionsToFitCar) * SpanBlockers::NormalizedSectionSize * multiplier;
    // Past 0.5 the limits m and 1 - m would cross; m = 0.2 keeps the line within 0.2 to 0.8.
    if (m > 0.5f) {
        Line = 0.5f;
    } else {
        Line = HMathf::Clamp(Line, m, 1.0f - m);
    }
}

void RacingSpan::UpdateSpan2dPosition(const TrackLayout& layout) {
    // m_lastLine changes only with the point, so small moves add up until they pass the tolerance.
    if (HMathf::Abs(m_lastLine - Line) > k_span2dPositionDiffTolerance) {
        SpanPosition2d = layout.GetSpanPosition2d(TrackSpanIndex, Line);
        m_lastLine = Line;
    }
}

}  // namespace QZSimulation
