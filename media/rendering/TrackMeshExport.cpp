#include "media/rendering/TrackMeshExport.h"

#include "foundation/utilities/HClass.h"
#include "media/rendering/MeshTrack.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

using QZSimulation::AITrackPoint;

namespace {

bool IsGarage(AITrackPoint::EType type) {
    return QZSimulation::AITrackPointExtensions::IsPlayerOrAIPitBay(type) || type == AITrackPoint::EType::PitSafety;
}

// Every edge of the points, left and right, for the run-off placement's nearest-edge test.
std::vector<kiln::Vector3> Edges(const std::vector<AITrackPoint>& points) {
    std::vector<kiln::Vector3> edges;
    edges.reserve(points.size() * 2);
    for (const AITrackPoint& p : points) {
        edges.push_back(HClass::Convert(p.PositionLeft));
        edges.push_back(HClass::Convert(p.PositionRight));
    }
    return edges;
}

// The import gives a run-off vertex to its nearest edge, at that distance. Straight out from the
// edge is tried first; on the inside of a tight corner that spot can lie nearer another point's
// edge, so the direction is turned along the track, step by step either way, until the vertex is
// nearest its own edge. Deep inside a corner no spot on the ground is (the layout's run-off
// areas overlap there): the vertex is then lifted off the ground, up to straight above its edge,
// where no other edge can be as near. The import reads the width as the distance either way.
kiln::Vector3 RunOffSpot(const std::vector<kiln::Vector3>& edges, std::size_t own, kiln::Vector3 outwards, float width) {
    const kiln::Vector3 edge = edges[own];
    const auto nearestIsOwn = [&](kiln::Vector3 spot) {
        const kiln::Vector3 d = spot - edge;
        const float ownSquared = kiln::Dot(d, d);
        for (std::size_t e = 0; e < edges.size(); ++e) {
            if (e == own) continue;
            const kiln::Vector3 o = spot - edges[e];
            if (kiln::Dot(o, o) <= ownSquared * 1.0001f) return false;
        }
        return true;
    };
    const kiln::Vector3 straight = edge + outwards * width;
    if (nearestIsOwn(straight)) return straight;
    const kiln::Vector3 along = kiln::Cross(outwards, kiln::Vector3{0, 1, 0});
    for (int step = 1; step <= 17; ++step) {
        const float angle = 0.0872665f * static_cast<float>(step);  // 5 degrees a step, up to 85
        for (const float sign : {1.0f, -1.0f}) {
            const kiln::Vector3 turned = outwards * std::cos(angle) + along * (sign * std::sin(angle));
            const kiln::Vector3 spot = edge + turned * width;
            if (nearestIsOwn(spot)) return spot;
        }
    }
    for (int step = 1; step <= 18; ++step) {
        const float angle = 0.0872665f * static_cast<float>(step);
        const kiln::Vector3 lifted = edge + (outwards * std::cos(angle) + kiln::Vector3{0, 1, 0} * std::sin(angle)) * width;
        if (nearestIsOwn(lifted)) return lifted;
    }
    return straight;
}

void AddRunOff(kiln::Mesh& mesh, const std::vector<kiln::Vector3>& edges, std::size_t own, kiln::Vector3 outwards, float width,
               kiln::Color32 color) {
    if (width <= 0.0f) return;
    mesh.vertices.push_back(RunOffSpot(edges, own, outwards, width));
    mesh.colors32.push_back(color);
}

}  // namespace

TrackMeshes BuildTrackMeshes(const std::vector<AITrackPoint>& points, bool closedLoop, bool garagesOnLeft) {
    TrackMeshes meshes;
    const std::vector<kiln::Vector3> edges = Edges(points);
    kiln::Mesh& track = meshes.track;
    kiln::Mesh& runOff = meshes.runOff;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const AITrackPoint& point = points[i];
        kiln::Color32 left = MeshTrack::kColorLeft, right = MeshTrack::kColorRight;
        if (i == 0) {
            left = MeshTrack::kColorLeftStart;
            right = MeshTrack::kColorRightStart;
        } else if (IsGarage(point.Type)) {
            (garagesOnLeft ? left : right) = garagesOnLeft ? MeshTrack::kColorLeftGarage : MeshTrack::kColorRightGarage;
        }
        const kiln::Vector3 l = HClass::Convert(point.PositionLeft), r = HClass::Convert(point.PositionRight);
        track.vertices.push_back(l);
        track.colors32.push_back(left);
        track.vertices.push_back(r);
        track.colors32.push_back(right);

        MeshTrack::TrackPoint section;
        section.Left = l;
        section.Right = r;
        const kiln::Vector3 across = section.Direction();
        const std::pair<bool, kiln::Vector3> sides[] = {{true, l}, {false, r}};
        for (const auto& [isLeft, edge] : sides) {
            const kiln::Vector3 outwards = isLeft ? -across : across;
            const std::size_t own = 2 * i + (isLeft ? 0 : 1);
            AddRunOff(runOff, edges, own, outwards, isLeft ? point.KerbWidthLeft : point.KerbWidthRight, MeshTrack::kColorKerb);
            AddRunOff(runOff, edges, own, outwards, isLeft ? point.RunOffWidthLeft : point.RunOffWidthRight, MeshTrack::kColorGrass);
            AddRunOff(runOff, edges, own, outwards, isLeft ? point.GravelWidthLeft : point.GravelWidthRight, MeshTrack::kColorGravel);
            AddRunOff(runOff, edges, own, outwards, isLeft ? point.AsphaltWidthLeft : point.AsphaltWidthRight, MeshTrack::kColorTarmac);
        }
    }
    const auto count = static_cast<int32_t>(points.size());
    const int32_t spans = closedLoop ? count : count - 1;
    for (int32_t i = 0; i < spans && count > 1; ++i) {
        const int32_t next = (i + 1) % count;
        const int32_t l0 = 2 * i, r0 = 2 * i + 1, l1 = 2 * next, r1 = 2 * next + 1;
        track.triangles.insert(track.triangles.end(), {l0, r0, l1, r0, r1, l1});
    }
    // Run-off vertices are read by position and colour only; their triangles just keep every
    // vertex in the file for readers that drop unreferenced ones.
    const auto vertices = static_cast<int32_t>(runOff.vertices.size());
    for (int32_t v = 0; v < vertices; v += 3)
        runOff.triangles.insert(runOff.triangles.end(), {std::min(v, vertices - 1), std::min(v + 1, vertices - 1),
                                                         std::min(v + 2, vertices - 1)});
    track.RecalculateBounds();
    runOff.RecalculateBounds();
    return meshes;
}

CircuitMeshes BuildCircuitMeshes(const QZSimulation::TrackLayout& layout) {
    const int32_t mainLoop = layout.NumMainLoopPoints();
    const std::vector<AITrackPoint> loop(layout.TrackPoints.begin(), layout.TrackPoints.begin() + mainLoop);
    const std::vector<AITrackPoint> pit(layout.TrackPoints.begin() + mainLoop, layout.TrackPoints.end());
    return {BuildTrackMeshes(loop, true, layout.PitGarageOnLeft), BuildTrackMeshes(pit, false, layout.PitGarageOnLeft)};
}

}  // namespace pitlune
