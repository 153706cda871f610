#pragma once
// A designer-drawn line through a track scene (the custom racing line): given by its waypoint
// children, in child order, or by a racing-line mesh, and built into the simulation's cubic
// spline through those points. The AI track sets it up, reads its length and samples it to
// place the racing line across each span. Regions name stretches of the line; the mapping
// turns a caller's distance into the spline's. Main thread only.

#include "base/Determinism.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/SceneEffects.h"
#include "sim/cars/CubicSpline.h"
#include "sim/math/HVector3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

// One point of a spline as a designer describes it; a record with no behaviour.
class SplinePoint {
public:
    using HVector3 = KilnEngineNetStandard::HVector3;
    static constexpr float k_maxRadius = 9999.9f;

    HVector3 Position() const { return m_pos; }
    void Position(HVector3 value) { m_pos = value; }
    int32_t SurfaceIndex() const { return m_surfaceIndex; }
    void SurfaceIndex(int32_t value) { m_surfaceIndex = value; }
    float Radius() const { return m_turnCircleRadius; }
    void Radius(float value) { m_turnCircleRadius = value; }
    float TurnAngle() const { return m_turnAngle; }
    void TurnAngle(float value) { m_turnAngle = value; }
    float SlopeTheta() const { return m_slopeTheta; }
    void SlopeTheta(float value) { m_slopeTheta = value; }
    float SlopeSinTheta() const { return m_slopeSinTheta; }
    void SlopeSinTheta(float value) { m_slopeSinTheta = value; }
    float SlopeCosTheta() const { return m_slopeCosTheta; }
    void SlopeCosTheta(float value) { m_slopeCosTheta = value; }
    float RampAngle() const { return m_rampAngle; }
    void RampAngle(float value) { m_rampAngle = value; }
    bool CanBrake() const { return m_canBrake; }
    void CanBrake(bool value) { m_canBrake = value; }
    // Metres per second.
    float SpeedLimit() const { return m_speedLimitMPS; }
    void SpeedLimit(float value) { m_speedLimitMPS = value; }
    HVector3 Normal() const { return m_normal; }
    void Normal(HVector3 value) { m_normal = value; }

private:
    HVector3 m_pos{0.0f, 0.0f, 0.0f};
    int32_t m_surfaceIndex = 0;
    float m_turnCircleRadius = 0.0f;
    float m_turnAngle = 0.0f;
    float m_slopeTheta = 0.0f;
    float m_slopeSinTheta = 0.0f;
    float m_slopeCosTheta = 0.0f;
    float m_rampAngle = 0.0f;
    bool m_canBrake = true;
    float m_speedLimitMPS = 0.0f;
    HVector3 m_normal{0.0f, 1.0f, 0.0f};
};

class WaypointSpline {
public:
    using HVector3 = KilnEngineNetStandard::HVector3;

    static constexpr std::string_view kLogSectionName = "WaypointSpline";
    static constexpr float k_maxRadius = 9999.9f;
    // Mesh vertices closer than this to one already kept are repeats.
    static constexpr float k_uniqueVertexDistance = 0.1f;

    // A named stretch, as fractions of the line's length; an end below the start wraps over the
    // end of the line.
    struct SplineRegion {
        float m_start = 0.0f;
        float m_end = 1.0f;
        kiln::Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
        std::string m_description;
    };
    // A caller's distance d is (d - offset) * scale on the spline.
    struct SplineMapping {
        float m_offset = 0.0f;
        float m_scale = 1.0f;
    };

    explicit WaypointSpline(std::string objectName = "WaypointSpline") : m_objectName(std::move(objectName)) {}

    // Builds the line from the mesh when one is set, else from the waypoint children.
    void Setup();
    // The component's first run: sets up unless that has happened.
    void Start();
    // The point at distance d (mapped unless `ignoreMapping`); sets up first when needed. The
    // origin when set-up built no spline.
    HVector3 GetSplinePoint(float d, bool ignoreMapping);
    // Whether d lies in the part [subRegionStart, subRegionEnd] of region `index`; false
    // without a spline.
    bool IsInRegion(int32_t index, float d, float subRegionStart, float subRegionEnd) const;
    const SplineRegion* GetRegion(int32_t i) const;
    // N evenly spaced points between the normalised positions start and end; none without a
    // spline.
    std::optional<std::vector<HVector3>> Interpolate(int32_t n, float start, float end) const;
    float ApplyMapping(float d) const;
    float ApplyInverseMapping(float d) const;

    float Dist() const { return m_spline ? m_spline->Dist() : 0.0f; }
    int32_t RegionCount() const { return static_cast<int32_t>(m_splineRegions.size()); }
    bool IsSetup() const { return m_isSetup; }
    const std::shared_ptr<kiln::MeshFilter>& MeshFilter() const { return m_meshFilter; }
    void MeshFilter(std::shared_ptr<kiln::MeshFilter> meshFilter) { m_meshFilter = std::move(meshFilter); }
    // The points the line was built through (the kept waypoints' or mesh vertices' world
    // positions).
    const std::vector<HVector3>& Waypoints() const { return m_waypoints; }
    const std::string& ObjectName() const { return m_objectName; }

    // ---- designer-set ----
    // The world positions of the waypoint children, in child order.
    std::vector<HVector3> Children;
    bool m_isLooping = false;
    kiln::Color m_color{0.0f, 1.0f, 0.0f, 1.0f};
    std::vector<SplineRegion> m_splineRegions;
    bool m_useMapping = true;
    SplineMapping m_splineMapping;
    bool m_debug = false;
    // The warnings of set-up; empty: the game log under "WaypointSpline".
    std::function<void(std::string_view)> logWarning;

private:
    void SetupFromMesh(const kiln::MeshFilter& meshFilter);
    void Warn(std::string_view text) const;

    std::string m_objectName;
    std::shared_ptr<kiln::MeshFilter> m_meshFilter;
    std::vector<HVector3> m_waypoints;
    std::optional<CubicSpline> m_spline;
    bool m_isSetup = false;
};

// Keeps its object's world orientation at fixed Euler angles whatever its parents do: each
// rendered frame the object's world rotation is set again.
class LockWorldRotation final : public kiln::Component {
public:
    // Degrees.
    kiln::Vector3 m_worldEulerAngles;
    void Update() override { GetTransform().SetRotation(kiln::Quaternion::Euler(m_worldEulerAngles)); }
};

}  // namespace QZSimulation
