/*
 * Turns waypoint children or mesh vertices into one list of distinct points, builds a cubic spline
 * through them, and answers distance queries on it. Set-up runs from Start, from the first
 * GetSplinePoint, or by a direct call, and replaces the earlier points and spline. The const
 * queries never trigger set-up, so before it they report no spline: false from IsInRegion, nullopt
 * from Interpolate.
 */
#include "race/live/scene/WaypointSpline.h"

#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"

#include <limits>

namespace QZSimulation {

using KilnEngineNetStandard::HVector3;

void WaypointSpline::Warn(std::string_view text) const {
    if (logWarning) {
        logWarning(text);
    } else {
        pitlune::QZLogUtil::LogWarning(kLogSectionName, text);
    }
}

void WaypointSpline::Start() {
    if (!m_isSetup) Setup();
}

void WaypointSpline::Setup() {
    if (m_meshFilter) {
        SetupFromMesh(*m_meshFilter);
        return;
    }
    // Set before the early returns, so a line that yields no spline counts as set up and
    // GetSplinePoint doesn't rebuild it on each call. Later changes to Children need another Setup
    // call.
    m_isSetup = true;
    m_waypoints.clear();
    m_spline.reset();
    if (Children.size() < 2) return;
    // A child standing where the previous one stands is a repeat.
    const float epsilon = std::numeric_limits<float>::denorm_min();
    m_waypoints.push_back(Children.front());
    for (std::size_t i = 1; i < Children.size(); ++i) {
        if (HVector3::SqrMagnitude(Children[i] - Children[i - 1]) <= epsilon) continue;
        m_waypoints.push_back(Children[i]);
    }
    // Children that all stand on one spot leave a single waypoint and no spline.
    if (m_waypoints.size() > 1) m_spline.emplace(m_waypoints, m_isLooping);
}

void WaypointSpline::SetupFromMesh(const kiln::MeshFilter& meshFilter) {
    m_isSetup = true;
    m_waypoints.clear();
    m_spline.reset();
    if (!meshFilter.mesh) {
        Warn("[" + m_objectName + " - " + meshFilter.name + "] Mesh doesn't exist on race line?");
        return;
    }
    const auto& vertices = meshFilter.mesh->vertices;
    std::vector<kiln::Vector3> kept;
    // Squared so the loop compares without a root: 0.1 becomes about 0.01. Distances are taken
    // before localToWorld, so the threshold is in the mesh's own units, and of close vertices the
    // first in mesh order stays.
    const float limit = k_uniqueVertexDistance * k_uniqueVertexDistance;
    for (const kiln::Vector3& vertex : vertices) {
        bool repeat = false;
        for (const kiln::Vector3& other : kept) {
            const float dx = vertex.x - other.x;
            const float dy = vertex.y - other.y;
            const float dz = vertex.z - other.z;
            if (dx * dx + dy * dy + dz * dz < limit) {
                repeat = true;
                break;
            }
        }
        if (!repeat) kept.push_back(vertex);
    }
    if (kept.size() < 2) {
        Warn(base::Format("No points found in racing line! ({0} => {1})", vertices.size(), kept.size()));
        return;
    }
    for (const kiln::Vector3& vertex : kept) {
        const kiln::Vector3 world = meshFilter.localToWorld.MultiplyPoint(vertex);
        m_waypoints.emplace_back(world.x, world.y, world.z);
    }
    m_spline.emplace(m_waypoints, m_isLooping);
}

float WaypointSpline::ApplyMapping(float d) const {
    // With offset 10 and scale 2, a caller's 15 becomes (15 - 10) * 2 = 10 on the spline.
    return m_useMapping ? (d - m_splineMapping.m_offset) * m_splineMapping.m_scale : d;
}

float WaypointSpline::ApplyInverseMapping(float d) const {
    if (!m_useMapping) return d;
    return m_splineMapping.m_scale >= 0.0f ? m_splineMapping.m_offset + d / m_splineMapping.m_scale
                                           : m_splineMapping.m_offset + d;
}

HVector3 WaypointSpline::GetSplinePoint(float d, bool ignoreMapping) {
    if (!ignoreMapping) d = ApplyMapping(d);
    if (!m_isSetup) Setup();
    return m_spline ? m_spline->GetSplinePoint(d) : HVector3{0.0f, 0.0f, 0.0f};
}

bool WaypointSpline::IsInRegion(int32_t index, float d, float subRegionStart, float subRegionEnd) const {
    const float length = Dist();
    // A zero length must stop here, as the wrapping loops below step by length and would never
    // finish.
    if (!m_spline || !(length > 0.0f)) return false;
    d = ApplyMapping(d);
    while (d < 0.0f) d += length;
    while (d > length) d -= length;
    if (index < 0 || index >= RegionCount()) return false;
    const SplineRegion& region = m_splineRegions[static_cast<std::size_t>(index)];
    const float start = region.m_start;
    float end = region.m_end;
    if (end < start) {
        // On a line of length 100, a region from 0.9 to 0.1 becomes 0.9 to 1.1, spanning 90 to
        // 110. A d of 5 is below 10, so it moves to 105 and falls inside; a d of 95 stays as it
        // is.
        if (d < length * end) d += length;
        end += 1.0f;
    }
    return length * (start + (end - start) * subRegionStart) <= d && d <= length * (start + (end - start) * subRegionEnd);
}

const WaypointSpline::SplineRegion* WaypointSpline::GetRegion(int32_t i) const {
    if (i < 0 || i >= RegionCount()) return nullptr;
    return &m_splineRegions[static_cast<std::size_t>(i)];
}

// Start and end go to the spline as given, without the distance mapping.
std::optional<std::vector<HVector3>> WaypointSpline::Interpolate(int32_t n, float start, float end) const {
    if (!m_spline) return std::nullopt;
    return m_spline->Interpolate(n, start, end);
}

}  // namespace QZSimulation
