// The authoring operations of TrackLayout: import of the authored point lists, span
// baking, lap distances, pit-lane paths and run-off repair. Races never call these; they
// load baked layouts from their design files.

#include "sim/cars/TrackLayout.h"

#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "sim/math/HMathf.h"
#include "sim/race/HDebug.h"

#include <array>
#include <limits>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector3;

namespace {

using EType = AITrackPoint::EType;

// A negative value converts to a huge size_t, so -1 must be ruled out before an index gets here.
size_t Index(int32_t i) { return static_cast<size_t>(i); }

// Import uses the count both to ask whether a kind is present and, for StartSector, to work out
// how many markers are still needed.
int32_t NumPointsOfType(const std::vector<AITrackPoint>& points, EType type) {
    int32_t count = 0;
    for (const AITrackPoint& point : points) {
        if (point.Type == type) ++count;
    }
    return count;
}

int32_t FirstIndexOfType(const std::vector<AITrackPoint>& points, EType type) {
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].Type == type) return static_cast<int32_t>(i);
    }
    return -1;
}

// The index of the point (of the filter's kind, when given) whose midpoint is nearest to the
// given point's and strictly nearer than the threshold; the first on equal distances; -1 for none.
int32_t GetClosestPoint(const std::vector<AITrackPoint>& points, const AITrackPoint& point,
                        const EType* typeFilter, float distanceThreshold) {
    int32_t closest = -1;
    // Seeding the best distance with the threshold lets the one strict comparison below both
    // enforce the limit and keep the first of equals.
    float closestDistance = distanceThreshold;
    const HVector3 position = point.Position();
    for (size_t i = 0; i < points.size(); ++i) {
        if (typeFilter != nullptr && points[i].Type != *typeFilter) continue;
        const float distance = HVector3::Distance(points[i].Position(), position);
        if (distance < closestDistance) {
            closest = static_cast<int32_t>(i);
            closestDistance = distance;
        }
    }
    return closest;
}

// Import writes through this at indices it derives by arithmetic, such as closest - 2, which can
// leave the list at either end; those throw here.
AITrackPoint& PointAt(std::vector<AITrackPoint>& points, int32_t index) {
    if (index < 0 || Index(index) >= points.size()) throw base::ArgumentOutOfRangeException("index");
    return points[Index(index)];
}

// Lap distances are summed between these centres, not along the racing line.
HVector3 SpanCentre(const Span& span) { return span.GetPosition(0.5f); }

constexpr float k_matchPointDistanceThreshold = 10.0f;
constexpr float k_anyDistance = std::numeric_limits<float>::max();

}  // namespace

// Works on a merged copy and replaces TrackPoints only at the end, so an exception on the way
// leaves the old points in place. The spans keep describing the old points until a bake follows.
// Returns how many new points took their settings from an old one.
int32_t TrackLayout::Import(const std::vector<AITrackPoint>& trackAIPoints,
                            const std::vector<AITrackPoint>& pitLaneAIPoints) {
    std::vector<AITrackPoint> points = trackAIPoints;
    points.insert(points.end(), pitLaneAIPoints.begin(), pitLaneAIPoints.end());

    int32_t matched = 0;
    for (AITrackPoint& point : points) {
        // The search runs over the old points, so several new points may inherit from the same
        // one. On a first import there are none and nothing matches.
        const int32_t previous = GetClosestPoint(TrackPoints, point, nullptr, k_matchPointDistanceThreshold);
        if (previous >= 0) {
            point.CopyInfoFrom(TrackPoints[Index(previous)]);
            ++matched;
        }
    }

    if (NumPointsOfType(points, EType::PitLaneStartLine) == 0 && !points.empty()) {
        const EType filter = EType::PitLane;
        // The filter admits plain PitLane points only, so a bay is not overwritten by the start
        // line.
        const int32_t closest = GetClosestPoint(points, points.front(), &filter, k_anyDistance);
        // A layout without pit-lane points has nowhere to put the line.
        if (closest >= 0) {
            points[Index(closest)].Type = EType::PitLaneStartLine;
            HDebug::Log("No Pit Lane Start Line found, setting one automatically...");
        }
    }
    const int32_t firstPit = static_cast<int32_t>(trackAIPoints.size());
    const int32_t lastPit = static_cast<int32_t>(points.size()) - 1;
    if (NumPointsOfType(points, EType::PitStart) == 0) {
        const EType filter = EType::Normal;
        const int32_t closest = GetClosestPoint(points, PointAt(points, firstPit), &filter, k_anyDistance);
        // Steps two points back from the nearest normal point: 40 gives 38. With a nearest index
        // of 0 or 1, or with none (-1 - 2 = -3), PointAt throws.
        PointAt(points, closest - 2).Type = EType::PitStart;
        HDebug::Log("No Pit Start found, setting one automatically...");
    }
    if (NumPointsOfType(points, EType::PitEnd) == 0) {
        const EType filter = EType::Normal;
        const int32_t closest = GetClosestPoint(points, PointAt(points, lastPit), &filter, k_anyDistance);
        // No match must stay -1 here, because -1 + 2 would be 1, a valid index, and would mark an
        // unrelated point.
        PointAt(points, closest < 0 ? -1 : closest + 2).Type = EType::PitEnd;
        HDebug::Log("No Pit End found, setting one automatically...");
    }

    const int32_t startLine = FirstIndexOfType(points, EType::PitLaneStartLine);
    // TrackPoints is still the old list here, so this holds on a first import only; later imports
    // do not place bays.
    if (startLine >= 0 && TrackPoints.empty()) {
        for (size_t slot = 0; slot < k_baysBeforeStartLine.size(); ++slot) {
            const EType bay = k_baysBeforeStartLine[slot];
            if (NumPointsOfType(points, bay) > 0) continue;
            // Each kind has a fixed slot, and one already present leaves its slot as it is instead
            // of moving the others up. With the start line at 120, PitSafety goes to 119,
            // PitPlayer1 to 118 and PitTeam10 to 107.
            PointAt(points, startLine - 1 - static_cast<int32_t>(slot)).Type = bay;
        }
    }

    const int32_t sectorMarkers = NumPointsOfType(points, EType::StartSector);
    const int32_t mainPoints = static_cast<int32_t>(trackAIPoints.size());
    // Three sectors need two markers besides the start of the lap. With 90 main points and no
    // markers the searches start at 29 and 59; one existing marker leaves only the first search,
    // two leave none.
    for (int32_t j = 1; j <= 2 - sectorMarkers; ++j) {
        for (int32_t index = j * (mainPoints / 3) - 1; index < mainPoints; ++index) {
            AITrackPoint& point = PointAt(points, index);
            // Points with a special kind keep it and the marker moves on to the next normal point.
            // If the main loop ends first, that marker is not placed.
            if (point.Type == EType::Normal) {
                point.Type = EType::StartSector;
                break;
            }
        }
    }

    TrackPoints = std::move(points);
    return matched;
}

void TrackLayout::Bake() { BakeWithCustomSpans(kSpanSpacing); }

// The order matters: RebuildSpans sets TrackDistance, which closes the cumulative table, and the
// first and last pit-lane points, which bound the pit paths.
void TrackLayout::BakeWithCustomSpans(float spanSpacing) {
    RebuildSpans(spanSpacing);
    SetupCumulativeAITrackPointDistances();
    SetupPitLaneSplines();
}

// Once frozen, GetSpan reads the frozen array, so a change to the authoring list would go unseen.
// The functions here that alter spans call this before they touch anything.
void TrackLayout::CheckNotFrozen(const char* message) const {
    if (useFastSpans) throw base::InvalidOperationException(message);
}

// Emits the main loop's spans, measures the lap over them, then appends the pit lane's spans and
// maps those onto lap distances. Everything found by an earlier bake is reset first, so baking can
// be repeated.
void TrackLayout::RebuildSpans(float spanSpacing) {
    CheckNotFrozen("Altering (rebuilding) spans in sim race? useFastSpans was true.");
    FirstPitLaneAITrackPointIndex = -1;
    LastPitLaneAITrackPointIndex = -1;
    Grid1AITrackPointIndex = -1;
    for (int32_t k = 0; k < NumPoints(); ++k) {
        const EType type = TrackPoints[Index(k)].Type;
        if (type == EType::PitLane && FirstPitLaneAITrackPointIndex == -1) {
            FirstPitLaneAITrackPointIndex = k;
        } else if (type == EType::PitLaneFast && FirstPitLaneAITrackPointIndex != -1 &&
                   LastPitLaneAITrackPointIndex == -1) {
            int32_t found = -1;
            // Walks back from the first fast point after the slow lane to the last lane or bay
            // point. With the lane starting at 100 and the fast point at 101 the loop does not
            // run, and k - 1 gives 100.
            for (int32_t j = k - 1; j > FirstPitLaneAITrackPointIndex; --j) {
                const AITrackPoint& candidate = TrackPoints[Index(j)];
                if (candidate.Type == EType::PitLane || candidate.IsPitStop()) {
                    found = j;
                    break;
                }
            }
            LastPitLaneAITrackPointIndex = found != -1 ? found : k - 1;
        }
        // Has no "first one only" test, so the last Grid1 point counts, unlike the pit indices
        // above.
        if (type == EType::Grid1) Grid1AITrackPointIndex = k;
    }

    const int32_t mainPoints = NumMainLoopPoints();
    pitLaneStartSpan = -1;
    pitLaneEndSpan = -1;
    pitLaneStartLineSpan = -1;
    pitLaneSafetyCarSpan = -1;
    spans.clear();

    for (int32_t k = 0; k < mainPoints; ++k) {
        const EType type = TrackPoints[Index(k)].Type;
        // Taken before AddSpans, so the index is that of the first span leaving this point. The
        // two ends are looked for independently, and PitEnd may come earlier in the list than
        // PitStart.
        if (pitLaneStartSpan == -1 && type == EType::PitStart) {
            pitLaneStartSpan = NumSpans();
        } else if (pitLaneEndSpan == -1 && type == EType::PitEnd) {
            pitLaneEndSpan = NumSpans();
        }
        // The last main point joins back to point 0, which closes the loop.
        AddSpans(k, k + 1 < mainPoints ? k + 1 : 0, spanSpacing);
    }
    // From this index on, all spans belong to the pit lane; IsSpanInPitLane relies on that split.
    NumMainLoopSpans = NumSpans();

    float sum = 0.0f;
    for (int32_t s = 1; s < NumMainLoopSpans; ++s) {
        // Four spans with centres 5 apart give 5, 10 and 15 for spans 1 to 3, and the closing leg
        // below makes TrackDistance 20.
        sum += HVector3::Distance(SpanCentre(spans[Index(s - 1)]), SpanCentre(spans[Index(s)]));
        spans[Index(s)].Distance = sum;
    }
    if (spans.empty()) throw base::Exception("Baking failed because no spans have been defined for this track");
    TrackDistance = sum + HVector3::Distance(SpanCentre(spans[Index(NumMainLoopSpans - 1)]), SpanCentre(spans[0]));
    // A lap of zero length gets an inverse of 1 instead of a division by zero.
    InvTrackDistance = TrackDistance > 0.0f ? 1.0f / TrackDistance : 1.0f;

    // Without both ends there is no pit lane to append, and the start-line and safety-car spans
    // stay -1.
    if (pitLaneStartSpan == -1 || pitLaneEndSpan == -1) return;

    int32_t d = PitStartPoint();
    for (int32_t a = mainPoints; a < NumPoints(); ++a) {
        const EType type = TrackPoints[Index(d)].Type;
        if (pitLaneStartLineSpan == -1 && type == EType::PitLaneStartLine) pitLaneStartLineSpan = NumSpans();
        if (pitLaneSafetyCarSpan == -1 && type == EType::PitSafety) pitLaneSafetyCarSpan = NumSpans();
        // d trails a by one step. With PitStart at 80, pit points 90 to 92 and PitEnd at 10, the
        // legs are 80-90, 90-91, 91-92 and, after the loop, 92-10. The first leg also resets
        // PitStart's FirstSpan to its first pit span.
        AddSpans(d, a, spanSpacing);
        d = a;
    }
    // Falls back to the first span of the final leg, the one that runs out to PitEnd.
    if (pitLaneSafetyCarSpan == -1) pitLaneSafetyCarSpan = NumSpans();
    AddSpans(d, PitEndPoint(), spanSpacing);
    // Falls back to the middle pit span: 400 main spans out of 480 in total give 440.
    if (pitLaneStartLineSpan == -1) pitLaneStartLineSpan = (NumMainLoopSpans + NumSpans()) / 2;

    const HVector3 ps = SpanCentre(spans[Index(pitLaneStartSpan)]);
    const HVector3 pl = SpanCentre(GetSpan(pitLaneStartLineSpan));
    const HVector3 pe = SpanCentre(spans[Index(pitLaneEndSpan)]);
    const float ds = spans[Index(pitLaneStartSpan)].Distance;
    const float de = spans[Index(pitLaneEndSpan)].Distance;
    // Pit spans get lap distances by projection onto the straight line from pit entry to pit exit,
    // which puts them on the main loop's scale.
    const HVector3 dir = (pe - ps).Normalized();
    const float toLine = (pl - ps).Length();
    const float fromLine = (pe - pl).Length();
    for (int32_t h = NumMainLoopSpans; h < pitLaneStartLineSpan; ++h) {
        const float t = HMathf::Clamp(HVector3::Dot(SpanCentre(spans[Index(h)]) - ps, dir) / toLine, 0.0f, 1.0f);
        // Runs from the entry's distance up to a full lap at the line: entry at 4800 on a 5000 lap
        // puts a halfway span at 4900.
        spans[Index(h)].Distance = ds + (TrackDistance - ds) * t;
    }
    for (int32_t m = pitLaneStartLineSpan; m < NumSpans(); ++m) {
        const float t = HMathf::Clamp(HVector3::Dot(SpanCentre(spans[Index(m)]) - pl, dir) / fromLine, 0.0f, 1.0f);
        // The lap starts again at the pit start line, whose span gets 0, and grows to the exit's
        // distance: with the exit at 150, a halfway span gets 75.
        spans[Index(m)].Distance = de * t;
    }
}

// Cuts the stretch from i0 to i1 into equal spans and appends them, so the order of calls fixes
// the span indices. The cross-section at i1 is not emitted; the leg that starts there does that.
void TrackLayout::AddSpans(int32_t i0, int32_t i1, float spanSpacing) {
    CheckNotFrozen("Altering (add) spans in sim race? useFastSpans was true.");
    const AITrackPoint& p1 = GetPoint(i1);
    // Called only for its range check, since the mutable access below has none.
    GetPoint(i0);
    AITrackPoint& p0 = TrackPoints[Index(i0)];
    p0.FirstSpan = NumSpans();
    const float length = HVector3::Distance(p0.Position(), p1.Position());
    // A gap of 20 at spacing 5 gives 4 spans; a very short gap still gives one, so no leg is
    // empty.
    const int32_t n = HMathf::Max(1, base::FloatToInt32(length / spanSpacing));
    // Positive when the next point lies towards this point's right side. Values within 0.01 of
    // zero count as straight.
    const float turn = HVector3::Dot((p1.Position() - p0.Position()).Normalized(), p0.GetRightVector());
    SpanDirection direction = SpanDirection::Straight;
    if (turn > 0.01f) {
        direction = SpanDirection::Right;
    } else if (turn < -0.01f) {
        direction = SpanDirection::Left;
    }
    const float step = 1.0f / static_cast<float>(n);
    float blend = 0.0f;
    for (int32_t k = 0; k < n; ++k) {
        const HVector3 left = HVector3::Lerp(p0.PositionLeft, p1.PositionLeft, blend);
        const HVector3 right = HVector3::Lerp(p0.PositionRight, p1.PositionRight, blend);
        // Four spans get blends 0, 0.25, 0.5 and 0.75. The racing line starts at 0.5 until
        // SetSpanLineAndRadius replaces it.
        spans.emplace_back(direction, left, right, 0.5f, i0, i1, blend);
        blend += step;
    }
}

// Builds one entry per main-loop point, starting at 0, plus a closing entry for the full lap, so
// the last point also has an upper bound.
void TrackLayout::SetupCumulativeAITrackPointDistances() {
    std::vector<float> distances;
    distances.reserve(TrackPoints.size() + 1);
    distances.push_back(0.0f);
    float sum = 0.0f;
    for (int32_t k = 1; k < NumPoints(); ++k) {
        // Pit points add no entry; as they follow the main loop, entry i still belongs to point i.
        if (TrackPoints[Index(k)].IsPitLane()) continue;
        sum += HVector3::Distance(TrackPoints[Index(k - 1)].Position(), TrackPoints[Index(k)].Position());
        distances.push_back(sum);
    }
    distances.push_back(TrackDistance);
    CumulativeAITrackPointDistances = std::move(distances);
}

void TrackLayout::SetupPitLaneSplines() {
    PlayerTeam1PitLaneSplineData = SetupPitLaneSplineData(EType::PitPlayer1);
    PlayerTeam2PitLaneSplineData = SetupPitLaneSplineData(EType::PitPlayer2);
}

// Joins the lane points before the bay, the blended points around it and the lane points after it
// into one path, then measures it and fits the spline. Returns null when the slow lane or this
// team's bay was not found.
std::shared_ptr<TrackLayout::PitLineSplineData> TrackLayout::SetupPitLaneSplineData(EType pitBoxType) const {
    const int32_t first = FirstPitLaneAITrackPointIndex;
    const int32_t last = LastPitLaneAITrackPointIndex;
    if (first == -1 || last == -1) return nullptr;
    int32_t bay = -1;
    for (int32_t i = first; i < NumPoints(); ++i) {
        if (TrackPoints[Index(i)].Type == pitBoxType) {
            bay = i;
            break;
        }
    }
    if (bay == -1) return nullptr;
    // The window is two points either side of the bay, cut at the lane's ends: a bay at 110 in a
    // lane from 100 to 130 gives 108 to 112.
    const int32_t s = HMathf::Max(bay - 2, first);
    const int32_t e = HMathf::Min(bay + 2, last);
    constexpr std::array<float, 2> weights = {0.2f, 0.8f};

    auto data = std::make_shared<PitLineSplineData>();
    std::vector<HVector3> path;
    for (int32_t i = first; i < s; ++i) path.push_back(GetPointPosition(i));
    for (int32_t i = 0; i < 2 && s + i < bay; ++i) {
        // Over a full window the blends run 0.2, 0.8, 1, 0.8, 0.2, so the path swings into the bay
        // and out again symmetrically.
        data->m_pitBaySplinePoints.push_back(GetPitStopBlendedPosition(GetPoint(s + i), weights[Index(i)]));
    }
    data->m_pitBaySplinePoints.push_back(GetPitStopBlendedPosition(GetPoint(bay), 1.0f));
    for (int32_t i = 0; i < 2 && bay + 1 + i <= e; ++i) {
        data->m_pitBaySplinePoints.push_back(
            GetPitStopBlendedPosition(GetPoint(bay + 1 + i), 1.0f - weights[Index(i)]));
    }
    path.insert(path.end(), data->m_pitBaySplinePoints.begin(), data->m_pitBaySplinePoints.end());
    for (int32_t i = e + 1; i <= last; ++i) path.push_back(GetPointPosition(i));

    data->m_cumulativeWaypointDistances.push_back(0.0f);
    float sum = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        sum += HVector3::Distance(path[i - 1], path[i]);
        data->m_cumulativeWaypointDistances.push_back(sum);
    }
    data->m_totalLength = sum;
    data->m_spline = CubicSpline(path, false);
    // These are track point indices, not positions in the path. The path begins at the first lane
    // point, so with the lane starting at 100, point 108 is path entry 8.
    data->m_pitBaySplineStartPoint = s;
    data->m_pitBaySplineEndPoint = e;
    return data;
}

void TrackLayout::FixRunoffData() {
    for (AITrackPoint& point : TrackPoints) {
        // Raises the run-off to the widest of the strips: 2 with kerb 1, asphalt 6 and gravel 4
        // becomes 6. It never shrinks, so running this twice changes nothing more.
        point.RunOffWidthLeft = HMathf::Max(
            HMathf::Max(HMathf::Max(point.RunOffWidthLeft, point.KerbWidthLeft), point.AsphaltWidthLeft),
            point.GravelWidthLeft);
        point.RunOffWidthRight = HMathf::Max(
            HMathf::Max(HMathf::Max(point.RunOffWidthRight, point.KerbWidthRight), point.AsphaltWidthRight),
            point.GravelWidthRight);
    }
}

void TrackLayout::SetSpanLineAndRadius(int32_t spanIndex, float line, float radius) {
    CheckNotFrozen("Altering (line) spans in sim race? useFastSpans was true.");
    // GetSpan also checks the index for the unchecked write at the end. This refers to the slot
    // being replaced, so everything needed from it is copied before that write.
    const Span& old = GetSpan(spanIndex);
    Span rebuilt(old.Direction, old.Left, old.Right, line, old.TrackPoint0, old.TrackPoint1, old.TrackPointLerp);
    // Radius and Distance are not constructor arguments and would be lost if they were not set
    // again.
    rebuilt.Radius = radius;
    rebuilt.Distance = old.Distance;
    spans[Index(spanIndex)] = rebuilt;
}

}  // namespace QZSimulation
