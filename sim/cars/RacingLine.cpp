/*
 * Shifts, queries and re-times a car's fixed window of upcoming spans. When a span is passed,
 * PassedSpan must save element 0 before ShuffleDown overwrites it, and the caller then writes the
 * new last element. Access by a caller's index goes through At, which checks the range; the loops
 * here bound themselves.
 */
#include "sim/cars/RacingLine.h"

#include "base/Exceptions.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;

RacingSpan& RacingLine::At(int32_t index) {
    if (index < 0 || index >= k_length) throw base::IndexOutOfRangeException();
    return m_racingSpans[static_cast<size_t>(index)];
}

const RacingSpan& RacingLine::At(int32_t index) const {
    if (index < 0 || index >= k_length) throw base::IndexOutOfRangeException();
    return m_racingSpans[static_cast<size_t>(index)];
}

void RacingLine::ShuffleDown() {
    for (size_t i = 1; i < m_racingSpans.size(); ++i) m_racingSpans[i - 1] = m_racingSpans[i];
}

bool RacingLine::DoesRacingLineIntersectPitLaneSpans() const {
    for (size_t i = 1; i < m_racingSpans.size(); ++i) {
        if (m_racingSpans[i].IsPitLane) return true;
    }
    return false;
}

bool RacingLine::IsRacingLineSlowerThanSpeed(const pitlune::GameRules& rules, float speed, int32_t numSpans) const {
    if (numSpans < 1) return false;
    const int32_t count = HMathf::Min(numSpans, k_length);
    for (int32_t i = 0; i < count; ++i) {
        if (m_racingSpans[static_cast<size_t>(i)].GetMaxSpeed(rules) < speed) return true;
    }
    return false;
}

void RacingLine::UpdateRacingSpans(const TrackLayout& layout, float currentSpeed, HVector2 startPosition) {
    const bool moving = currentSpeed > 0.0f;
    const float speedSqr = currentSpeed * currentSpeed;
    HVector2 previous = startPosition;
    float timeSqr = 0.0f;
    for (RacingSpan& span : m_racingSpans) {
        span.UpdateSpan2dPosition(layout);
        // A standing car keeps its old times, since its speed cannot be divided by.
        if (moving) {
            // Sums the squared segment times, not the square of their total: at 10 m/s, segments
            // of 20 m and 30 m give 4, then 4 + 9 = 13.
            timeSqr += (span.SpanPosition2d - previous).LengthSquared() / speedSqr;
            span.TimeSqr = timeSqr;
        }
        previous = span.SpanPosition2d;
    }
}

}  // namespace QZSimulation
