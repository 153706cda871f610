// The car's points for the race cameras: the chase camera's aim along the car's path.

#include "base/Exceptions.h"
#include "race/live/scene/ClientCar.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"

#include <cmath>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector3;

namespace {

constexpr int32_t k_maxSpanSteps = 30;

}  // namespace

HVector3 ClientCar::GetPosWithOffset(float offset, float customLine) const {
    if (!m_layout || m_layout->NumSpans() == 0 || PrevSpan < 0 || NextSpan < 0)
        throw base::InvalidOperationException("The car has no place on a track yet: " + m_objectName);
    const TrackLayout& layout = *m_layout;
    const bool ahead = offset >= 0.0f;
    const bool pitting = PittingThisLap();
    int32_t span = ahead ? NextSpan : PrevSpan;
    HVector2 point = m_serverPosition;
    const float line = customLine > 0.0f ? customLine : layout.GetLRCoordinateOnSpan(span, point);
    int32_t from = span;
    HVector2 result(0.0f, 0.0f);
    for (int32_t step = 0; step < k_maxSpanSteps; ++step) {
        const int32_t next = ahead ? layout.GetNextSpan(span, pitting) : layout.GetPrevSpan(span, pitting);
        const float distance = layout.GetDistanceToSpan(next, point);
        const HVector2 onLine = layout.GetSpan(next).GetPosition2d(line);
        from = span;
        span = next;
        if (ahead ? offset < distance : offset > distance) {
            result = point + (onLine - point) * (offset / distance);
            break;
        }
        offset -= distance;
        point = onLine;
    }
    if (std::isnan(result.x) || std::isnan(result.y)) throw base::ArithmeticException("Steering target pos = NaN");
    // The height as the car is laid onto the track: the two spans around the point, the
    // lateral position between them, the surface heights there blended by the progress.
    int32_t span0 = from;
    int32_t span1 = span;
    float progress = 0.0f;
    layout.PickClosestSpansFromWorldPos(result, from, span, layout.GetNextSpan(span, pitting), span0, span1, progress);
    const float across = layout.GetNormalisedPositionAlongLine(span0, span1, progress, result);
    const float height = HMathf::Lerp(layout.GetAltitudeAtCurrentLineOfSpan(span0, across),
                                      layout.GetAltitudeAtCurrentLineOfSpan(span1, across), HMathf::Clamp01(progress));
    return HVector3(result.x, height, result.y);
}

}  // namespace QZSimulation
