#pragma once
// The track layout of a loaded track scene and its custom racing line. The race scene bakes the
// layout, then ApplyCustomSplines puts the racing line back on the baked spans: the line the
// circuit's design data carries, span by span, when the scene holds it and the bake made as many
// spans; else the line where the designer's spline crosses each span, with every span given the
// radius of the racing line through it and its two neighbours. The client track finds it among
// its children. Main thread only.

#include "base/Determinism.h"
#include "race/live/scene/WaypointSpline.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

class TrackLayout;

class AITrack {
public:
    static constexpr std::string_view kLogSectionName = "AITrack";
    // Half a car's width, metres: how near the edges a racing line may run.
    static constexpr float k_carHalfWidth = 1.1f;

    // The editor tool's mode; not read at run time.
    enum class EEditMode : int32_t { Road = 0, Kerb = 1, Asphalt = 2, Gravel = 3, RunOff = 4, Altitude = 5 };

    explicit AITrack(std::string objectName = "AITrack") : m_objectName(std::move(objectName)) {}

    // One span of the authored racing line: where the line crosses the span (0 left edge, 1
    // right) and the radius of the line there, metres, as the design data stores them, with the
    // place of the span (its two track points and how far between them it starts).
    struct AuthoredSpan {
        float line = 0.5f;
        float radius = 0.0f;
        int32_t trackPoint0 = 0;
        int32_t trackPoint1 = 0;
        float trackPointLerp = 0.0f;
    };

    // The authored line when it fits the baked spans; otherwise the racing line of the
    // designer's spline (when set), then the span radii. The layout must be baked (spans made)
    // and not yet frozen for racing.
    void ApplyCustomSplines();

    const std::string& ObjectName() const { return m_objectName; }

    // ---- designer content ----
    std::shared_ptr<TrackLayout> layout;
    std::shared_ptr<WaypointSpline> RacingLineSpline;
    // The circuit's authored racing line, one entry a span at the design spacing. The race
    // server races on these lines and radii, so the scene keeps them through its bake. It is
    // applied only when the bake made the same spans, each in the same place; a bake at another
    // spacing that makes other spans takes the spline's line instead. Empty: none.
    std::vector<AuthoredSpan> AuthoredLine;
    EEditMode EditMode = EEditMode::Road;

private:
    bool AuthoredLineFits() const;

    std::string m_objectName;
};

}  // namespace QZSimulation
