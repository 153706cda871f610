#pragma once
// The circuit authoring tool's library: builds a baked layout from a designer's few dozen
// centre-line control points, the way the designers' own tool turns a circuit's meshes into
// one. The centre line is a looping cubic spline sampled about every 5 m into track points;
// a pit lane is laid beside the main straight with its bays; then the layout is imported,
// baked and given what baking leaves to the designers: a racing line that uses the track's
// width through the corners, and each span's curve radius along that line.
//
// The build is plain single-precision arithmetic in a fixed order, so the same control file
// gives the same design file on every host and compiler.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/cars/TrackLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

// A centre-line point on the track plane (world x and z), in the direction of travel.
struct TrackControlPoint {
    float x = 0.0f;
    float z = 0.0f;

    BASE_RECORD(TrackControlPoint, x, z)
};

// The control file of one circuit (data/tracks/<name>.json). Control point 0 lies on the
// lap line; distances are metres along the centre line from it, negative ones before it.
struct TrackDesign {
    std::string Name;
    std::string LayoutGuid;
    std::vector<TrackControlPoint> ControlPoints;

    float Width = 12.0f;
    float PointSpacing = 5.0f;  // target distance between main-loop track points
    float KerbWidth = 1.0f;
    float AsphaltWidth = 2.0f;
    float GravelWidth = 6.0f;
    float RunOffWidth = 8.0f;
    float RacingLineMargin = 1.6f;  // how close the racing line comes to an edge, in metres

    // The pit lane runs beside the track around the lap line, on the left or right side in
    // the direction of travel. Pit points are PitPointStride main points apart; from the start
    // line back come the safety car's place and the twelve bays, BaySpacing pit points apart,
    // and before them PitEntryPoints points; after the start line PitSlowExitPoints slow and
    // PitFastExitPoints fast points.
    bool PitOnLeft = false;
    float PitLaneWidth = 10.0f;
    float PitLaneGap = 4.0f;  // between the track's edge and the pit lane's
    int32_t PitPointStride = 1;
    int32_t BaySpacing = 2;
    int32_t PitEntryPoints = 12;
    int32_t PitSlowExitPoints = 2;
    int32_t PitFastExitPoints = 4;
    float PitGarageDistance = 3.0f;

    // The first grid position; the grid runs back from it, GridPositionSpacing a slot. A car
    // starts its race in the last sector of lap 0, so the whole grid stands between the last
    // sector line and the lap line: the first line the field crosses is the lap line.
    float Grid1Distance = -12.0f;
    float GridPositionSpacing = 6.0f;
    bool GridStartOnRight = false;
    int32_t GridSlots = 24;

    BASE_RECORD(TrackDesign, Name, LayoutGuid, ControlPoints, Width, PointSpacing, KerbWidth, AsphaltWidth,
                GravelWidth, RunOffWidth, RacingLineMargin, PitOnLeft, PitLaneWidth, PitLaneGap, PitPointStride, BaySpacing,
                PitEntryPoints, PitSlowExitPoints, PitFastExitPoints, PitGarageDistance, Grid1Distance,
                GridPositionSpacing, GridStartOnRight, GridSlots)
};

class TrackAuthoring {
public:
    TrackAuthoring() = delete;

    // Every position of a layout stays within this distance of the origin on each axis: the
    // race's fast ticks carry positions in a range that wraps beyond it.
    static constexpr float k_maxCoordinate = 1000.0f;

    // The most track points a lap may be sampled into: a long circuit at a fine spacing
    // stays well within it; a tiny spacing or a far-flung point would ask for billions.
    static constexpr int32_t k_maxTrackPoints = 20000;

    // A control file whose LayoutGuid is no GUID in its hyphenated form fails with an
    // argument error: the GUID names the file written.
    static void CheckLayoutGuid(const TrackDesign& design);

    static TrackDesign ReadDesign(std::string_view text, std::string_view documentName);
    static TrackDesign LoadDesign(const std::string& path);

    // A design that cannot give a layout (too few control points, a pit lane or grid that
    // does not fit, a point beyond the coordinate range, more than k_maxTrackPoints track
    // points, a LayoutGuid that is no GUID) fails with an argument error.
    static std::shared_ptr<TrackLayout> Build(const TrackDesign& design);

    // The design file's path under a design-data root ("TrackLayout/TrackLayout_<GUID>.json").
    static std::string DesignFilePath(const std::string& designRoot, const TrackDesign& design);

    // The walls a car meets between two main-loop spans, as the race interpolates them, keep
    // at least this far beyond the track's edges. The interpolated wall leans in where the
    // track turns sharply far from the world origin (the blend renormalises the two walls'
    // normals but not their distances from the origin), so a tight corner there needs more
    // run-off, a wider radius or a place nearer the origin. A car running wide out of a
    // corner reaches about a metre past the edge.
    static constexpr float k_minWallClearance = 2.0f;

    // The smallest distance from a main-loop track edge to the wall interpolated between two
    // consecutive spans, and the first of those spans. The layout's spans need their walls
    // (TrackLayout::SetupSpans).
    static float MainLoopWallClearance(const TrackLayout& layout, int32_t& span);

    // The two steps after baking, for layouts built by other means.
    static void SetRacingLine(TrackLayout& layout, float edgeMargin);
    static void SetSpanRadii(TrackLayout& layout);
};

}  // namespace QZSimulation
