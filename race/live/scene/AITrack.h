#pragma once
// The track layout of a loaded track scene and its custom racing line. The race scene bakes the
// layout, then ApplyCustomSplines places each span's racing line where the designer's line
// crosses it and gives every span the radius of the racing line through it and its two
// neighbours. The client track finds it among its children. Main thread only.

#include "base/Determinism.h"
#include "race/live/scene/WaypointSpline.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

    // The racing line of the designer's spline (when set), then the span radii (always). The
    // layout must be baked (spans made) and not yet frozen for racing.
    void ApplyCustomSplines();

    const std::string& ObjectName() const { return m_objectName; }

    // ---- designer content ----
    std::shared_ptr<TrackLayout> layout;
    std::shared_ptr<WaypointSpline> RacingLineSpline;
    EEditMode EditMode = EEditMode::Road;

private:
    std::string m_objectName;
};

}  // namespace QZSimulation
