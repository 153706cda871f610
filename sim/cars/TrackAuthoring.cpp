/*
 * Turns a track design into a finished layout. Build samples the centre spline into evenly spaced
 * stations, plans the pit lane in whole stations, then places main-loop and pit points from those
 * same stations and hands them to TrackLayout to import and bake. On the baked spans it solves the
 * racing line, derives radii from it, lets the layout finish its run-off and spans, and checks the
 * result. Later stages lean on limits tested by earlier ones, so the order matters. A design that
 * breaks a rule ends in an argument exception carrying its name.
 */
#include "sim/cars/TrackAuthoring.h"

#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "base/Guid.h"
#include "base/JsonReader.h"
#include "sim/cars/CubicSpline.h"
#include "sim/cars/Plane2d.h"
#include "sim/math/HMathf.h"
#include "sim/race/MathHelpers.h"

#include <array>
#include <cctype>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace QZSimulation {

using Helpers::MathHelpers;
using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HQuaternion;
using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;
using EType = AITrackPoint::EType;

namespace {

// A negative number would become a huge index, so values that can fall below zero are wrapped or
// tested before they get here.
size_t Index(int32_t i) { return static_cast<size_t>(i); }

[[noreturn]] void Reject(const TrackDesign& design, const std::string& problem) {
    throw base::ArgumentException("Track design \"" + design.Name + "\": " + problem, "design");
}

// From the start line back, one bay every BaySpacing pit points, in the import's order.
constexpr auto& k_baysBeforeStartLine = TrackLayout::k_baysBeforeStartLine;
constexpr int32_t k_bayCount = static_cast<int32_t>(k_baysBeforeStartLine.size());

// Tangent step of the centre line, in metres either side of a station.
constexpr float k_tangentStep = 0.5f;

// The racing line: a minimum-curvature line solved coarse to fine, a fixed number of sweeps
// per level so the result never depends on a convergence test.
constexpr std::array<int32_t, 6> k_lineStrides = {32, 16, 8, 4, 2, 1};
// On a lap of at least 128 spans all six levels run, so each main-loop span is recomputed 6 * 400
// = 2400 times.
constexpr int32_t k_lineSweepsPerLevel = 400;

// Eases from 0 to 1 with no slope at either end, so the pit lane bends away and back without a
// kink: 0.25 gives 0.15625 and 0.5 gives 0.5. The input is not clamped; callers keep it within 0
// to 1.
float SmoothStep01(float t) { return t * t * (3.0f - 2.0f * t); }

// The unit vector to the right of a direction of travel on the track plane.
HVector3 RightOf(HVector3 forward) {
    // Height is ignored. Travel along +z gives right = +x, and travel along +x gives right = -z.
    const HVector3 right(forward.z, 0.0f, -forward.x);
    return right.Normalized();
}

// One cross-section of the lap. The right vector has unit length, so an offset multiplied by it is
// in metres.
struct Station {
    HVector3 centre;
    HVector3 right;
};

// The spacing is the fitted distance between stations, which can differ slightly from the design's
// PointSpacing.
struct Sampling {
    std::vector<Station> stations;
    float spacing = 0.0f;
};

Sampling SampleCentreLine(const TrackDesign& design) {
    if (design.ControlPoints.size() < 4) Reject(design, "at least four control points are needed");
    // Written as a negated comparison so that NaN is rejected too; the range tests on lengths and
    // coordinates below take the same form.
    if (!(design.PointSpacing > 0.0f)) Reject(design, "the point spacing must be positive");
    std::vector<HVector3> controls;
    controls.reserve(design.ControlPoints.size());
    for (const TrackControlPoint& point : design.ControlPoints) {
        if (!(HMathf::Abs(point.x) < TrackAuthoring::k_maxCoordinate &&
              HMathf::Abs(point.z) < TrackAuthoring::k_maxCoordinate)) {
            Reject(design, "a control point lies 1000 m or more from the origin");
        }
        controls.emplace_back(point.x, 0.0f, point.z);
    }
    const CubicSpline centre(controls, true);
    const float length = centre.Dist();
    const float wanted = length / design.PointSpacing;
    // Tested while still a float, so the conversion to an integer below never sees NaN or a value
    // beyond the point limit.
    if (!(wanted <= static_cast<float>(TrackAuthoring::k_maxTrackPoints))) {
        Reject(design, "the point spacing asks for more than " + std::to_string(TrackAuthoring::k_maxTrackPoints) +
                           " track points on the lap");
    }
    const int32_t count = base::FloatToInt32(wanted);
    if (count < 8) Reject(design, "the centre line is too short");
    Sampling sampling;
    // Refitting the spacing to a whole number of stations avoids an odd gap at the lap line: 1002
    // m at a wanted 5 m gives 200 stations, 5.01 m apart.
    sampling.spacing = length / static_cast<float>(count);
    sampling.stations.reserve(Index(count));
    for (int32_t k = 0; k < count; ++k) {
        // Multiplying by k, rather than adding the spacing up, keeps rounding errors from building
        // up around the lap.
        const float s = static_cast<float>(k) * sampling.spacing;
        // The direction comes from the chord between half a metre ahead and half a metre behind.
        // At station 0 the rear sample is taken at -0.5, so the spline is also asked for distances
        // before its start.
        const HVector3 ahead = centre.GetSplinePoint(s + k_tangentStep);
        const HVector3 behind = centre.GetSplinePoint(s - k_tangentStep);
        sampling.stations.push_back({centre.GetSplinePoint(s), RightOf(ahead - behind)});
    }
    return sampling;
}

// The width is edge to edge: 12 m puts each edge 6 m from the centre. The type keeps its default,
// which LayMainLoop relies on to find clashes.
AITrackPoint MakePoint(HVector3 centre, HVector3 right, float width) {
    AITrackPoint point;
    const HVector3 half = right * (width * 0.5f);
    point.PositionLeft = centre - half;
    point.PositionRight = centre + half;
    return point;
}

void SetSideWidths(AITrackPoint& point, float kerb, float asphalt, float gravel, float runOff) {
    point.KerbWidthLeft = kerb;
    point.KerbWidthRight = kerb;
    point.AsphaltWidthLeft = asphalt;
    point.AsphaltWidthRight = asphalt;
    point.GravelWidthLeft = gravel;
    point.GravelWidthRight = gravel;
    point.RunOffWidthLeft = runOff;
    point.RunOffWidthRight = runOff;
}

// Pit points are numbered from the start line (0), negative before it; each lies on a main
// station, PitPointStride stations apart.
struct PitPlan {
    int32_t first = 0;      // the first pit point
    int32_t firstBay = 0;   // the farthest bay from the start line
    int32_t last = 0;       // the last pit point
    int32_t startStation = 0;
    int32_t endStation = 0;
};

// Pit points before the start line are negative and wrap to the end of the lap: point -3 at stride
// 2 on 200 stations is station 194.
int32_t StationOf(int32_t pitPoint, int32_t stride, int32_t stations) {
    return MathHelpers::Wrap(pitPoint * stride, stations);
}

PitPlan PlanPitLane(const TrackDesign& design, int32_t stations) {
    if (design.PitPointStride < 1) Reject(design, "the pit point stride must be at least 1");
    // PitPointType divides by the bay spacing, so zero has to be stopped here.
    if (design.BaySpacing < 1) Reject(design, "the bay spacing must be at least 1");
    if (design.PitEntryPoints < 1) Reject(design, "the pit lane needs at least one entry point before the bays");
    if (design.PitSlowExitPoints < 0 || design.PitFastExitPoints < 1) {
        Reject(design, "the pit lane needs at least one fast exit point");
    }
    // Each count alone within the lap keeps the plan's sums and products below in 64 bits
    // and the pit points' station numbers in 32.
    const int64_t lapStations = stations;
    const int64_t entry = design.PitEntryPoints;
    const int64_t exits = int64_t{design.PitSlowExitPoints} + design.PitFastExitPoints;
    // Counts the steps from pit start to pit end. If there were 10 bays at spacing 2, with 3
    // entry, 2 slow and 4 fast exit points, the lane would run from point -24 to point 7: 20 + 3 +
    // 6 + 2 = 31 steps. Times the stride this must stay below the station count, so that the lane
    // never overlaps itself.
    const int64_t span = int64_t{design.BaySpacing} * k_bayCount + entry + exits + 2;
    if (design.PitPointStride >= lapStations || span >= lapStations || span * design.PitPointStride >= lapStations) {
        Reject(design, "the pit lane is longer than the lap");
    }
    PitPlan plan;
    plan.firstBay = -design.BaySpacing * k_bayCount;
    plan.first = plan.firstBay - design.PitEntryPoints;
    plan.last = design.PitSlowExitPoints + design.PitFastExitPoints;
    // The points just outside the lane, first - 1 and last + 1, get no pit point of their own;
    // they are the main-loop stations where the lane leaves and rejoins.
    plan.startStation = StationOf(plan.first - 1, design.PitPointStride, stations);
    plan.endStation = StationOf(plan.last + 1, design.PitPointStride, stations);
    return plan;
}

EType PitPointType(const TrackDesign& design, const PitPlan& plan, int32_t j) {
    if (j == 0) return EType::PitLaneStartLine;
    // Negating j keeps the remainder and the table index non-negative. With a bay spacing of 2,
    // point -2 takes entry 0, point -4 takes entry 1, and point -3 between them falls through to
    // plain PitLane, as the entry and slow exit points do.
    if (j >= plan.firstBay && j < 0 && (-j) % design.BaySpacing == 0) {
        return k_baysBeforeStartLine[Index(-j / design.BaySpacing - 1)];
    }
    if (j > design.PitSlowExitPoints) return EType::PitLaneFast;
    return EType::PitLane;
}

// Share of the full pit-lane offset at pit point j: rising over the entry points to the
// farthest bay, full through the bays and the slow exit, falling to the track at the pit end.
float PitOffsetShare(const TrackDesign& design, const PitPlan& plan, int32_t j) {
    // The ramps count from the main-loop stations at either end, where the share would be 0, so
    // the first pit point is already off the centre line. With first = -23 and firstBay = -20,
    // points -23, -22 and -21 get u = 0.25, 0.5 and 0.75. The divisors are the entry or fast exit
    // count plus one, and PlanPitLane requires at least one of each, so they cannot be zero.
    if (j < plan.firstBay) {
        const float u =
            static_cast<float>(j - (plan.first - 1)) / static_cast<float>(plan.firstBay - (plan.first - 1));
        return SmoothStep01(u);
    }
    if (j <= design.PitSlowExitPoints) return 1.0f;
    // With 2 slow exit points and last = 6, point 3 gets u = 4/5 and point 6 gets 1/5.
    const float u = static_cast<float>(plan.last + 1 - j) / static_cast<float>(plan.last + 1 - design.PitSlowExitPoints);
    return SmoothStep01(u);
}

std::vector<AITrackPoint> LayPitLane(const TrackDesign& design, const Sampling& sampling, const PitPlan& plan) {
    const int32_t stations = static_cast<int32_t>(sampling.stations.size());
    const float side = design.PitOnLeft ? -1.0f : 1.0f;
    // Centre line to pit-lane middle: a 12 m track, a 4 m gap and a 5 m lane give 6 + 4 + 2.5 =
    // 12.5 m. The side is negative on the left because station vectors point right.
    const float fullOffset = design.Width * 0.5f + design.PitLaneGap + design.PitLaneWidth * 0.5f;
    std::vector<HVector3> centres;
    for (int32_t j = plan.first; j <= plan.last; ++j) {
        const Station& station = sampling.stations[Index(StationOf(j, design.PitPointStride, stations))];
        const float offset = side * (fullOffset * PitOffsetShare(design, plan, j));
        centres.push_back(station.centre + station.right * offset);
    }
    // The end points of the lane take their missing neighbour from the main loop's centre line, so
    // their cross-sections turn towards the track they leave or join.
    const HVector3 before = sampling.stations[Index(plan.startStation)].centre;
    const HVector3 after = sampling.stations[Index(plan.endStation)].centre;
    const float garageRunOff = design.PitGarageDistance + 3.0f;
    std::vector<AITrackPoint> points;
    for (size_t i = 0; i < centres.size(); ++i) {
        const HVector3 prev = i == 0 ? before : centres[i - 1];
        const HVector3 next = i + 1 == centres.size() ? after : centres[i + 1];
        // The cross direction is worked out again from the shifted centres, since the lane runs at
        // an angle to the main loop while its offset changes; the station's own vector would skew
        // its edges there.
        AITrackPoint point = MakePoint(centres[i], RightOf(next - prev), design.PitLaneWidth);
        point.Type = PitPointType(design, plan, plan.first + static_cast<int32_t>(i));
        // The garage side reaches 3 m beyond the garage distance; the side facing the track gets 1
        // m.
        point.RunOffWidthLeft = design.PitOnLeft ? garageRunOff : 1.0f;
        point.RunOffWidthRight = design.PitOnLeft ? 1.0f : garageRunOff;
        points.push_back(point);
    }
    return points;
}

std::vector<AITrackPoint> LayMainLoop(const TrackDesign& design, const Sampling& sampling, const PitPlan& plan) {
    const int32_t stations = static_cast<int32_t>(sampling.stations.size());
    std::vector<AITrackPoint> points;
    points.reserve(sampling.stations.size());
    for (const Station& station : sampling.stations) {
        AITrackPoint point = MakePoint(station.centre, station.right, design.Width);
        SetSideWidths(point, design.KerbWidth, design.AsphaltWidth, design.GravelWidth, design.RunOffWidth);
        points.push_back(point);
    }
    const float lapLength = sampling.spacing * static_cast<float>(stations);
    if (!(HMathf::Abs(design.Grid1Distance) < lapLength)) Reject(design, "the first grid position is not on the lap");
    // The distance may be negative, meaning before the start line: -20 m at 5.01 m spacing rounds
    // to -4 and wraps to station 196 of 200. The test above keeps it within one lap either way.
    const int32_t grid = MathHelpers::Wrap(HMathf::RoundToInt(design.Grid1Distance / sampling.spacing), stations);
    const std::array<std::pair<int32_t, EType>, 4> marks = {
        std::pair{0, EType::StartLine}, std::pair{plan.startStation, EType::PitStart},
        std::pair{plan.endStation, EType::PitEnd}, std::pair{grid, EType::Grid1}};
    for (const auto& [station, type] : marks) {
        // Points start out as Normal, so any other type here means an earlier mark already holds
        // this station. Overwriting it would lose that mark, for example when the grid distance
        // rounds to station 0.
        if (points[Index(station)].Type != EType::Normal) {
            Reject(design, "the start line, pit start, pit end and first grid position need points of their own");
        }
        points[Index(station)].Type = type;
    }
    return points;
}

void CheckCoordinate(const TrackDesign& design, HVector3 v) {
    if (!(HMathf::Abs(v.x) < TrackAuthoring::k_maxCoordinate && HMathf::Abs(v.z) < TrackAuthoring::k_maxCoordinate)) {
        Reject(design, "a track point lies 1000 m or more from the origin");
    }
}

// Tries every slot purely to see whether the layout can place it; the position and rotation are
// thrown away, and a failure is reported as a fault of the design.
void CheckGrid(const TrackDesign& design, const TrackLayout& layout) {
    HVector3 position;
    HQuaternion rotation;
    for (int32_t slot = 1; slot <= design.GridSlots; ++slot) {
        try {
            layout.GetGridPositionAndRotation(slot, position, rotation);
        } catch (const base::Exception&) {
            Reject(design, "grid slot " + std::to_string(slot) + " reaches back across the lap line");
        }
    }
    // Must come before the index is used to look up the grid's distance below.
    if (layout.Grid1AITrackPointIndex < 0) Reject(design, "the circuit has no first grid position");
    const std::vector<int32_t> sectorPoints = layout.GetSectorPoints();
    const float lastSectorLine = layout.CumulativeAITrackPointDistances[Index(sectorPoints.back())];
    const float grid1 = layout.CumulativeAITrackPointDistances[Index(layout.Grid1AITrackPointIndex)];
    // Slots extend backwards from the first one: grid 1 at 980 m with 20 slots 8 m apart puts the
    // last at 980 - 8 * 19 = 828 m, which must lie strictly past the last sector line.
    const float lastSlot = grid1 - design.GridPositionSpacing * static_cast<float>(design.GridSlots - 1);
    if (!(lastSlot > lastSectorLine)) Reject(design, "the grid must stand between the last sector line and the lap line");
}

void CheckWalls(const TrackDesign& design, const TrackLayout& layout) {
    int32_t span = 0;
    const float clearance = TrackAuthoring::MainLoopWallClearance(layout, span);
    if (clearance < TrackAuthoring::k_minWallClearance) {
        Reject(design, "the walls after span " + std::to_string(span) + " come within " + std::to_string(clearance) +
                           " m of the track's edge: the corner needs a wider radius, more run-off or a place nearer "
                           "the origin");
    }
}

// Runs on the completed layout. Build has tested the track edges it laid before the bake; this
// pass repeats that on the layout's own points and adds the outer edges of the run-off.
void CheckLayout(const TrackDesign& design, const TrackLayout& layout) {
    for (const AITrackPoint& point : layout.TrackPoints) {
        CheckCoordinate(design, point.PositionLeft);
        CheckCoordinate(design, point.PositionRight);
        CheckCoordinate(design, point.RunOffPositionLeft());
        CheckCoordinate(design, point.RunOffPositionRight());
    }
    if (!layout.PlayerTeam1PitLaneSplineData || !layout.PlayerTeam2PitLaneSplineData) {
        Reject(design, "the pit lane gives no path to the player bays");
    }
    CheckGrid(design, layout);
    CheckWalls(design, layout);
}

}  // namespace

TrackDesign TrackAuthoring::ReadDesign(std::string_view text, std::string_view documentName) {
    TrackDesign design = base::ReadJson<TrackDesign>(text, documentName);
    // Checked on reading so that a bad identifier fails early. Build and DesignFilePath check
    // again, because a design can also be filled in or changed in code.
    CheckLayoutGuid(design);
    return design;
}

void TrackAuthoring::CheckLayoutGuid(const TrackDesign& design) {
    // The GUID names the design file: only its hyphenated form, so that no text of the control
    // file can reach a folder other than the layouts' own.
    const auto guid = base::Guid::TryParse(design.LayoutGuid);
    std::string lower = design.LayoutGuid;
    // Folding the case lets upper-case digits pass the comparison with the canonical text. The
    // cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!guid || guid->ToString('D') != lower) {
        Reject(design, "the LayoutGuid \"" + design.LayoutGuid +
                           "\" is not a GUID of 32 hex digits in hyphenated groups 8-4-4-4-12");
    }
}

TrackDesign TrackAuthoring::LoadDesign(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw base::Exception("Could not find file '" + path + "'.");
    std::ostringstream text;
    text << in.rdbuf();
    return ReadDesign(text.str(), path);
}

std::string TrackAuthoring::DesignFilePath(const std::string& designRoot, const TrackDesign& design) {
    CheckLayoutGuid(design);
    return TrackLayout::DesignFilePath(designRoot, design.LayoutGuid);
}

// Returns a layout only when every check has passed; any rejection leaves by exception, and the
// partly built layout is released with it.
std::shared_ptr<TrackLayout> TrackAuthoring::Build(const TrackDesign& design) {
    CheckLayoutGuid(design);
    const Sampling sampling = SampleCentreLine(design);
    const PitPlan plan = PlanPitLane(design, static_cast<int32_t>(sampling.stations.size()));
    const std::vector<AITrackPoint> mainLoop = LayMainLoop(design, sampling, plan);
    const std::vector<AITrackPoint> pitLane = LayPitLane(design, sampling, plan);
    // Before the bake: it lays spans over the distance between points, so a point far out of
    // range (a pit lane thousands of kilometres wide) would have it lay billions of them.
    for (const std::vector<AITrackPoint>* points : {&mainLoop, &pitLane}) {
        for (const AITrackPoint& point : *points) {
            CheckCoordinate(design, point.PositionLeft);
            CheckCoordinate(design, point.PositionRight);
        }
    }

    auto layout = std::make_shared<TrackLayout>();
    // These settings are in place before the import and bake, so both work on a layout that
    // already carries the design's grid and garage values.
    layout->GridStartOnRight = design.GridStartOnRight;
    layout->GridPositionSpacing = design.GridPositionSpacing;
    layout->PitGarageOnLeft = design.PitOnLeft;
    layout->PitGarageDistance = design.PitGarageDistance;
    layout->Import(mainLoop, pitLane);
    layout->Bake();
    // The line has to be set before the radii, which are measured along the spans' line positions.
    // Both steps need the spans that the bake has laid.
    SetRacingLine(*layout, design.RacingLineMargin);
    SetSpanRadii(*layout);
    layout->FixRunoffData();
    layout->SetupSpans();
    CheckLayout(design, *layout);
    return layout;
}

// Looks halfway between each pair of successive spans, where both the wall planes and the track
// edges are interpolated, and keeps the smaller of the two sides. The span parameter receives the
// start of the worst pair, the earliest one on a tie. With no main-loop spans the result is the
// largest float and span 0.
float TrackAuthoring::MainLoopWallClearance(const TrackLayout& layout, int32_t& span) {
    float worst = std::numeric_limits<float>::max();
    span = 0;
    for (int32_t i = 0; i < layout.NumMainLoopSpans; ++i) {
        const Span& here = layout.GetSpan(i);
        const Span& next = layout.GetSpan(layout.GetNextSpan(i, false));
        const float left =
            Plane2d::Lerp(here.WallLeft, next.WallLeft, 0.5f).PointDistance((here.Left2d + next.Left2d) * 0.5f);
        const float right =
            Plane2d::Lerp(here.WallRight, next.WallRight, 0.5f).PointDistance((here.Right2d + next.Right2d) * 0.5f);
        const float clearance = HMathf::Min(left, right);
        if (clearance < worst) {
            worst = clearance;
            span = i;
        }
    }
    return worst;
}

// Moves one point per main-loop span along its cross-section until the line bends as little as the
// margins allow. A position is a share t of RightToLeft2d added to Left2d, and each line starts at
// 0.5, the middle. Fewer than three spans leave the layout untouched.
void TrackAuthoring::SetRacingLine(TrackLayout& layout, float edgeMargin) {
    const int32_t count = layout.NumMainLoopSpans;
    if (count < 3) return;
    std::vector<HVector2> left(Index(count));
    std::vector<HVector2> across(Index(count));
    std::vector<float> low(Index(count));
    std::vector<float> high(Index(count));
    std::vector<float> line(Index(count));
    std::vector<HVector2> points(Index(count));
    for (int32_t i = 0; i < count; ++i) {
        const Span& span = layout.GetSpan(i);
        const size_t u = Index(i);
        left[u] = span.Left2d;
        across[u] = span.RightToLeft2d;
        // Turns the margin from metres into a share of the width: 1.5 m on a 12 m span allows
        // 0.125 to 0.875. A margin over half the width is cut to 0.5, which pins the point to the
        // middle instead of crossing the limits.
        const float margin = span.Width2D > 0.0f ? edgeMargin / span.Width2D : 0.5f;
        low[u] = HMathf::Min(margin, 0.5f);
        high[u] = 1.0f - low[u];
        line[u] = 0.5f;
        points[u] = left[u] + across[u] * line[u];
    }
    for (int32_t stride : k_lineStrides) {
        // Keeps the two far neighbours, four strides apart, within one lap. With 100 spans stride
        // 32 is skipped (128 > 100) and the solve begins at 16; with three spans no level runs and
        // the line stays in the middle.
        if (stride * 4 > count) continue;
        for (int32_t sweep = 0; sweep < k_lineSweepsPerLevel; ++sweep) {
            // Points are updated in place, so each step already sees the new position of the one
            // before. The visiting order is therefore part of the result.
            for (int32_t i = 0; i < count; ++i) {
                const size_t u = Index(i);
                // Far neighbours count against the near ones, so the curve is continued rather
                // than flattened: offsets 0, 3, 3, 0 from farBack to farAhead give (6 * 4 - 0) / 6
                // = 4, where a plain average of the near two would give 3.
                const HVector2 farBack = points[Index(MathHelpers::Wrap(i - 2 * stride, count))];
                const HVector2 back = points[Index(MathHelpers::Wrap(i - stride, count))];
                const HVector2 ahead = points[Index(MathHelpers::Wrap(i + stride, count))];
                const HVector2 farAhead = points[Index(MathHelpers::Wrap(i + 2 * stride, count))];
                // Where the point bends the line through its neighbours least; the span lets it
                // move across only, within the margins.
                const HVector2 target = ((back + ahead) * 4.0f - (farBack + farAhead)) / 6.0f;
                // Projects the target onto the cross-section; dividing by the squared length gives
                // a share, so a dot product of 30 on a 10 m span is 30 / 100 = 0.3. A span of zero
                // length keeps 0.5 and avoids the division.
                const float acrossSqr = across[u].LengthSquared();
                const float t = acrossSqr > 0.0f ? HVector2::Dot(target - left[u], across[u]) / acrossSqr : 0.5f;
                line[u] = HMathf::Clamp(t, low[u], high[u]);
                points[u] = left[u] + across[u] * line[u];
            }
        }
    }
    // The setter writes line and radius together, so the current radius is passed back unchanged;
    // SetSpanRadii replaces it afterwards.
    for (int32_t i = 0; i < count; ++i) layout.SetSpanLineAndRadius(i, line[Index(i)], layout.GetSpan(i).Radius);
}

// Gives each span the radius of the circle through its own line point and those of its two
// neighbours. All radii are collected first and written at the end, so no span changes while
// others are still being measured.
void TrackAuthoring::SetSpanRadii(TrackLayout& layout) {
    const int32_t spans = layout.NumSpans();
    const int32_t mainSpans = layout.NumMainLoopSpans;
    std::vector<float> radii(Index(spans), 0.0f);
    for (int32_t i = 0; i < spans; ++i) {
        if (!layout.IsSpanInPitLane(i)) {
            // Wrapping by the main-loop count alone joins the last main span to span 0 and keeps
            // pit spans, which are numbered after them, out of the lap's curve.
            radii[Index(i)] = MathHelpers::RadiusOf3Points(
                layout.GetSpan(MathHelpers::Wrap(i - 1, mainSpans)).LinePosition2d, layout.GetSpan(i).LinePosition2d,
                layout.GetSpan(MathHelpers::Wrap(i + 1, mainSpans)).LinePosition2d);
            continue;
        }
        // The pit lane is driven down its middle, also where it leaves and rejoins the main
        // loop; the first pit span starts on the cross-section of the main-loop span it
        // branches from, so the span before that one gives the curve into the pit lane.
        int32_t prev = layout.GetPrevSpanThroughPit(i);
        if (prev == layout.pitLaneStartSpan) prev = layout.GetPrevSpanThroughMainLoop(prev);
        const int32_t next = layout.GetNextSpan(i, true);
        // Main-loop neighbours are taken at mid-width, not on the racing line, which may run near
        // an edge and would add a sideways jump to the pit lane's curve.
        const auto pitLinePoint = [&](int32_t span) {
            return layout.IsSpanInPitLane(span) ? layout.GetSpan(span).LinePosition2d
                                                : layout.GetSpan(span).GetPosition2d(0.5f);
        };
        radii[Index(i)] =
            MathHelpers::RadiusOf3Points(pitLinePoint(prev), layout.GetSpan(i).LinePosition2d, pitLinePoint(next));
    }
    // The line is passed back as it stands; only the radius changes.
    for (int32_t i = 0; i < spans; ++i) layout.SetSpanLineAndRadius(i, layout.GetSpan(i).Line, radii[Index(i)]);
}

}  // namespace QZSimulation
