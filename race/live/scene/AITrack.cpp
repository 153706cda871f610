#include "race/live/scene/AITrack.h"

#include "base/Exceptions.h"
#include "sim/cars/TrackLayout.h"
#include "sim/race/MathHelpers.h"

namespace QZSimulation {

using KilnEngineNetStandard::HVector3;

void AITrack::ApplyCustomSplines() {
    if (!layout || layout->spans.empty())
        throw base::InvalidOperationException("Track layout must be baked first to generate spans");
    // A frozen layout is shared read-only by the races on it, and its racing spans no longer
    // read the spans changed here.
    if (layout->IsFrozen())
        throw base::InvalidOperationException("Track layout is already set up for racing: apply its racing line before");
    auto& spans = layout->spans;
    const auto count = static_cast<int32_t>(spans.size());
    if (AuthoredLineFits()) {
        // The lines and radii exactly as the race server's copy of the design data holds them.
        // The authored radii follow the track tool's rule (the main loop wrapping on itself, the
        // pit lane joined to the loop), which the radius step below does not repeat.
        for (int32_t i = 0; i < count; ++i) {
            const AuthoredSpan& authored = AuthoredLine[static_cast<std::size_t>(i)];
            layout->SetSpanLineAndRadius(i, authored.line, authored.radius);
        }
        return;
    }
    if (RacingLineSpline) {
        WaypointSpline& spline = *RacingLineSpline;
        spline.Setup();
        const float length = spline.Dist();
        const float step = length / static_cast<float>(count);
        if (step > 0.0f) {
            for (Span& span : spans) {
                HVector3 previous = spline.GetSplinePoint(0.0f, true);
                for (int32_t k = 1;; ++k) {
                    const float d = step * static_cast<float>(k);
                    if (!(d < step + length)) break;
                    const HVector3 next = spline.GetSplinePoint(d, true);
                    float alongSegment = 0.0f;
                    float alongEdge = 0.0f;
                    const bool meet =
                        Helpers::MathHelpers::IntersectLines(previous, next, span.Left, span.Right, alongSegment, alongEdge);
                    if (meet && alongSegment >= 0.0f && alongSegment <= 1.0f && alongEdge >= 0.0f && alongEdge <= 1.0f) {
                        span.Line = span.ClampLine(alongEdge, k_carHalfWidth);
                        break;
                    }
                    previous = next;
                }
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t before = i == 0 ? count - 1 : i - 1;
        const int32_t after = (i + 1) % count;
        const Span& a = spans[static_cast<std::size_t>(before)];
        const Span& b = spans[static_cast<std::size_t>(i)];
        const Span& c = spans[static_cast<std::size_t>(after)];
        spans[static_cast<std::size_t>(i)].Radius =
            Helpers::MathHelpers::RadiusOf3Points(a.GetPosition2d(a.Line), b.GetPosition2d(b.Line), c.GetPosition2d(c.Line));
    }
}

bool AITrack::AuthoredLineFits() const {
    const auto& spans = layout->spans;
    if (AuthoredLine.empty() || AuthoredLine.size() != spans.size()) return false;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const AuthoredSpan& authored = AuthoredLine[i];
        const Span& span = spans[i];
        if (authored.trackPoint0 != span.TrackPoint0 || authored.trackPoint1 != span.TrackPoint1 ||
            authored.trackPointLerp != span.TrackPointLerp)
            return false;
    }
    return true;
}

}  // namespace QZSimulation
