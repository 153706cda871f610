#pragma once
// One element of a car's racing line: a layout span with the lateral line the car aims
// for, the speed it may carry there and which sections other cars block. A value record,
// copied freely; it points at the layout's frozen span, which outlives every race on it.

#include "base/Determinism.h"
#include "sim/cars/Span.h"
#include "sim/cars/SpanBlockers.h"
#include "sim/math/HVector2.h"

#include <cstdint>

namespace pitlune {
class GameRules;
}

namespace QZSimulation {

class TrackLayout;

struct RacingSpan {
    using HVector2 = KilnEngineNetStandard::HVector2;

    SpanBlockers Blocked;
    float TimeSqr = 0.0f;
    float Line = 0.0f;
    float LineSlack = 0.0f;
    float OriginalLine = 0.0f;
    const Span* TrackSpan = nullptr;
    int16_t TrackSpanIndex = 0;
    float ReferenceSpeed = 0.0f;
    float Radius = 0.0f;
    bool IsPitLane = false;
    bool IsLongStraight = false;
    SpanDirection Direction = SpanDirection::Straight;
    int32_t SectionsToFitCar = 0;
    HVector2 SpanPosition2d;

    float GetMaxSpeed(const pitlune::GameRules& rules) const;
    // The corner speed variance of right-hand corners for a line moved off the original one.
    float GetSpeedAdjustment(const pitlune::GameRules& rules) const;
    // Keeps the line far enough from the edges for the car, or centres it when it cannot fit.
    void Clamp(float multiplier);
    // Recomputes the cached point when the line has moved by more than 0.001 since then.
    void UpdateSpan2dPosition(const TrackLayout& layout);

    float LastLine() const { return m_lastLine; }

private:
    float m_lastLine = 0.0f;
};

}  // namespace QZSimulation
