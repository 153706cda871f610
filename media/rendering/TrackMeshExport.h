#pragma once
// A circuit's colour-coded meshes, as the track import reads them (MeshTrack): the track strip
// with its edge, start-line and garage colours, and the run-off vertices coloured by surface at
// their widths beyond each edge. The track author writes them as PLY files, so an authored
// layout can go round the mesh import and be checked against itself.

#include "engine/Mesh.h"
#include "sim/cars/AITrackPoint.h"

#include <vector>

namespace QZSimulation {
class TrackLayout;
}

namespace pitlune {

struct TrackMeshes {
    kiln::Mesh track;
    kiln::Mesh runOff;
};

// The meshes of consecutive points: vertices left, right for each point in order (the first
// point carries the start colours), two triangles between neighbouring points and, for a
// closed loop, between the last and the first. Bays and the safety car's bay are garages,
// coloured on the garage side.
TrackMeshes BuildTrackMeshes(const std::vector<QZSimulation::AITrackPoint>& points, bool closedLoop, bool garagesOnLeft);

// The main loop (a closed loop from the start line) and the pit lane (open, from its entry).
struct CircuitMeshes {
    TrackMeshes mainLoop;
    TrackMeshes pitLane;
};
CircuitMeshes BuildCircuitMeshes(const QZSimulation::TrackLayout& layout);

}  // namespace pitlune
