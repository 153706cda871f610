/*
 * Answers where things are on a circuit: which span follows which, how far round the lap a
 * position lies, and where grid slots, pit bays and sectors sit in the world. Points and spans are
 * both held with the main loop first and the pit lane after it, and the navigation methods join
 * the two parts at the pit entry and exit. Lookups by distance search the cumulative point
 * distances, whose last entry is the lap's end and stands for point 0 again. Lookups by position
 * compare signed distances to span lines, where a negative value means the line has been passed.
 * SetupSpans has to run before SetupFastSpans, which moves the spans into the other container that
 * NumSpans then counts.
 */
#include "sim/cars/TrackLayout.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/math/HMathf.h"
#include "sim/race/HDebug.h"
#include "sim/race/MathHelpers.h"

#include <cmath>
#include <limits>

namespace QZSimulation {

using Helpers::MathHelpers;
using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HQuaternion;
using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;

namespace {

size_t Index(int32_t i) { return static_cast<size_t>(i); }

// The lap distance wrapped into one lap, as the race server computes it.
float WrapIntoLap(float value, float trackDistance) {
    // fmod keeps the sign of its first argument, so one call is not enough for a negative value.
    // On a 1000 m lap, -10 stays -10, becomes 990 after the addition and stays 990; 1005 becomes
    // 5, then 1005, then 5. Exactly one lap gives 0. A zero trackDistance gives NaN.
    return std::fmod(std::fmod(value, trackDistance) + trackDistance, trackDistance);
}

}  // namespace

// ---- Derived values ----

int32_t TrackLayout::NumMainLoopPoints() const {
    // The count stops at the first pit lane point, so it relies on the main loop's points being
    // stored ahead of the pit lane's.
    int32_t count = 0;
    while (count < NumPoints() && !TrackPoints[Index(count)].IsPitLane()) ++count;
    return count;
}

int32_t TrackLayout::NumSpans() const {
    return static_cast<int32_t>(useFastSpans ? fastSpans.size() : spans.size());
}

// Gives the first match in list order, or -1 when no point has the type.
int32_t TrackLayout::FirstPointOfType(EType type) const {
    for (int32_t i = 0; i < NumPoints(); ++i) {
        if (TrackPoints[Index(i)].Type == type) return i;
    }
    return -1;
}

// ---- Set-up ----

void TrackLayout::SetupSpans() {
    // This walks spans, which is empty once SetupFastSpans has run, so a later call initialises
    // nothing.
    for (Span& span : spans) span.Initialise(*this);
}

void TrackLayout::SetupFastSpans() {
    // A second call must stop here: spans is empty by then, and moving it again would wipe
    // fastSpans.
    if (useFastSpans) return;
    fastSpans = std::move(spans);
    spans.clear();
    useFastSpans = true;
}

// ---- Span navigation ----

void TrackLayout::ThrowSpanIndexOutOfRange() { throw base::IndexOutOfRangeException(); }

// Main-loop spans are 0 to NumMainLoopSpans - 1 and pit spans follow them. With 100 main-loop
// spans of 120 in all, 99 leads to 0, 100 to 101, and 119 to pitLaneEndSpan, where the pit lane
// rejoins. A pitting car turns off to span 100 from the span that ends at the PitStart point.
int32_t TrackLayout::GetNextSpan(int32_t span, bool pittingThisLap) const {
    const Span& current = GetSpan(span);
    if (pittingThisLap && GetPoint(current.TrackPoint1).Type == EType::PitStart) return NumMainLoopSpans;
    // The second condition keeps a layout without pit spans out of this branch; there the last
    // span belongs to the main loop and has to wrap to 0.
    if (span == NumSpans() - 1 && NumSpans() > NumMainLoopSpans) return pitLaneEndSpan;
    if (span < NumMainLoopSpans) return (span + 1) % NumMainLoopSpans;
    return span + 1;
}

int32_t TrackLayout::GetPrevSpan(int32_t span, bool pittingThisLap) const {
    return pittingThisLap ? GetPrevSpanThroughPit(span) : GetPrevSpanThroughMainLoop(span);
}

int32_t TrackLayout::GetPrevSpanThroughMainLoop(int32_t span) const {
    // Any positive index just steps back by one, so the wrap below is reached from span 0 or a
    // negative index.
    if (span > 0) return span - 1;
    if (NumMainLoopSpans <= 0) throw base::IndexOutOfRangeException();
    return MathHelpers::Wrap(span - 1, NumMainLoopSpans);
}

// Undoes the two joins of GetNextSpan: the rejoining span leads back to the last pit span, and the
// first pit span leads back to the main-loop span where the car turned off.
int32_t TrackLayout::GetPrevSpanThroughPit(int32_t span) const {
    if (span == pitLaneEndSpan) return NumSpans() - 1;
    if (span == NumMainLoopSpans) return pitLaneStartSpan;
    if (NumSpans() <= 0) throw base::IndexOutOfRangeException();
    return MathHelpers::Wrap(span - 1, NumSpans());
}

int32_t TrackLayout::CountNumSpansBetween(int32_t span0, int32_t span1) const {
    const int32_t L = NumMainLoopSpans;
    const int32_t N = NumSpans();
    const int32_t S = pitLaneStartSpan;
    const int32_t E = pitLaneEndSpan;
    const int32_t diff = span1 - span0;
    const bool pit0 = IsSpanInPitLane(span0);
    const bool pit1 = IsSpanInPitLane(span1);
    if (!pit0 && pit1) return span0 < S ? diff + S - L : diff + S;
    if (pit0 && !pit1) return span1 < E ? diff + N + L - E - 1 : N + span1 - span0 - E - 1;
    // The mixed cases have returned above, so here both spans are on the main loop. A smaller
    // span1 means the lap line lies between them: with 100 main-loop spans, going from 95 to 5
    // gives -90 + 100 = 10.
    if (!pit0 || !pit1) return span1 < span0 ? diff + L : diff;
    return span1 >= span0 ? diff : diff + S + N - E - L - 1;
}

int32_t TrackLayout::CountSpansCrossed(int32_t startingSpan, HVector3 newPosition, bool usePitLane) const {
    const HVector2 position(newPosition.x, newPosition.y);
    int32_t span = startingSpan;
    int32_t count = 0;
    // A car is never more than a lap of spans ahead; past that the spans cannot place the
    // position (a degenerate layout), and the walk stops instead of running forever.
    const int32_t limit = NumSpans();
    // The next span is counted before it is tested, so the result is at least 1 even when the
    // position has not reached it. The walk goes on while the span just counted is level with or
    // behind the position.
    do {
        span = GetNextSpan(span, usePitLane);
        ++count;
    } while (GetDistanceToSpan(span, position) <= 0.0f && count < limit);
    return count;
}

// Looks ahead along the car's route and never behind, so startingSpan must not already be past the
// position. Distances are signed, hence Abs; on a tie the earlier span stays.
int32_t TrackLayout::FindCloserSpan(int32_t startingSpan, HVector2 pos, bool pitting) const {
    int32_t best = startingSpan;
    float bestDistance = HMathf::Abs(GetDistanceToSpan(startingSpan, pos));
    int32_t span = startingSpan;
    // Ten steps bound the search, so a position further ahead than that gets the best span among
    // those looked at, not the nearest on the track.
    for (int32_t step = 0; step < 10; ++step) {
        span = GetNextSpan(span, pitting);
        const float distance = HMathf::Abs(GetDistanceToSpan(span, pos));
        if (distance < bestDistance) {
            best = span;
            bestDistance = distance;
        }
    }
    return best;
}

bool TrackLayout::IsSpanInPitLaneSlow(int32_t spanIndex) const {
    // The span's starting point decides, and both ends of the slow range are included.
    const int32_t point = GetSpan(spanIndex).TrackPoint0;
    return point >= FirstPitLaneAITrackPointIndex && point <= LastPitLaneAITrackPointIndex;
}

// Several spans can lie between the same two track points; the point's FirstSpan tells which of
// them comes first.
bool TrackLayout::IsSpanTheFirstBetweenTwoTrackPoints(int32_t span) const {
    return GetPoint(GetSpan(span).TrackPoint0).FirstSpan == span;
}

// ---- Track points and bays ----

const AITrackPoint& TrackLayout::GetPoint(int32_t pointIndex) const {
    if (pointIndex < 0 || pointIndex >= NumPoints()) throw base::IndexOutOfRangeException();
    return TrackPoints[Index(pointIndex)];
}

// Unlike GetPoint, a bad index does not throw here: it is logged and treated as a Normal point, so
// the caller carries on.
AITrackPoint::EType TrackLayout::GetPointType(int32_t pointIndex) const {
    if (pointIndex < 0 || pointIndex >= NumPoints()) {
        HDebug::LogError(base::Format(
            "Invalid spanIndex: {0}\n{1}", pointIndex,
            "Index was out of range. Must be non-negative and less than the size of the collection. (Parameter 'index')"));
        return EType::Normal;
    }
    return TrackPoints[Index(pointIndex)].Type;
}

// The direction runs from the point to the next one. The last point has no next, so it aims at
// point 0 when looping and otherwise repeats the direction of the segment before it. With fewer
// than two points there is no segment, and +z is returned.
HVector3 TrackLayout::GetPointDir(int32_t i, bool /*pit*/, bool looping) const {
    if (NumPoints() < 2) return HVector3(0.0f, 0.0f, 1.0f);
    const int32_t last = NumPoints() - 1;
    if (i == last) {
        if (!looping) return (GetPointPosition(i) - GetPointPosition(i - 1)).Normalized();
        return (GetPointPosition(0) - GetPointPosition(i)).Normalized();
    }
    return (GetPointPosition(i + 1) - GetPointPosition(i)).Normalized();
}

const AITrackPoint& TrackLayout::GetPitBayPoint(EType pitBayType, int32_t& trackPointIndex) const {
    // The safety car's place is accepted beside the player and AI bays; other types are refused
    // before the search, so a wrong argument is told apart from a bay the layout lacks.
    if (pitBayType != EType::PitSafety && !AITrackPointExtensions::IsPlayerOrAIPitBay(pitBayType)) {
        throw base::ArgumentException(base::Format("{0} is not a valid pit bay type", pitlune::ToString(pitBayType)));
    }
    // Max turns a negative PitStartPoint into 0, so the whole list is searched when there is no
    // pit start.
    for (int32_t i = HMathf::Max(PitStartPoint(), 0); i < NumPoints(); ++i) {
        if (TrackPoints[Index(i)].Type == pitBayType) {
            trackPointIndex = i;
            return TrackPoints[Index(i)];
        }
    }
    throw base::Exception(base::Format("Pit bay with type {0} could not be found", pitlune::ToString(pitBayType)));
}

bool TrackLayout::IsPitBayAfterLapBoundary(EType pitBayType) const {
    // Pit points are stored in driving order, so whichever of the start line and the bay comes up
    // first settles the answer. Once the start line is met the bay is not looked for, so a type
    // missing from the layout also gives true there. The exception needs both to be absent.
    for (int32_t i = HMathf::Max(PitStartPoint(), 0); i < NumPoints(); ++i) {
        const EType type = TrackPoints[Index(i)].Type;
        if (type == EType::PitLaneStartLine) return true;
        if (type == pitBayType) return false;
    }
    throw base::Exception(
        base::Format("Track point {0} could not be found in the pit lane", pitlune::ToString(pitBayType)));
}

// ---- Sectors ----

std::vector<int32_t> TrackLayout::GetSectorPoints() const {
    // Point 0 opens sector one without a marker of its own; the StartSector points then open the
    // later sectors, in list order, until there is one entry per sector.
    std::vector<int32_t> points{0};
    for (int32_t i = 0; i < NumPoints() && points.size() < kNumberOfSectors; ++i) {
        if (TrackPoints[Index(i)].Type == EType::StartSector) points.push_back(i);
    }
    return points;
}

void TrackLayout::GetSectorPoints(int32_t sectorIndex, int32_t& startPoint, int32_t& endPoint) const {
    // Both outputs are set first, so an unknown sector returns with -1 in each instead of stale
    // values.
    startPoint = -1;
    endPoint = -1;
    if (sectorIndex < SECTOR_ONE || sectorIndex > SECTOR_THREE) return;
    const std::vector<int32_t> points = GetSectorPoints();
    const auto at = [&](size_t i) {
        // A layout with fewer than two sector markers has no such sector.
        if (i >= points.size()) throw base::IndexOutOfRangeException();
        return points[i];
    };
    const size_t start = Index(sectorIndex);
    // The modulo makes the last sector end at entry 0, which is point 0 on the lap line.
    const size_t end = (start + 1) % kNumberOfSectors;
    startPoint = at(start);
    endPoint = at(end);
}

float TrackLayout::GetSectorEndPointDistance(int32_t sectorIndex) const {
    // The last sector ends at point 0, whose index would look up the start of the lap, so the full
    // lap length is returned directly.
    if (sectorIndex == SECTOR_THREE) return TrackDistance;
    int32_t startPoint = -1;
    int32_t endPoint = -1;
    GetSectorPoints(sectorIndex, startPoint, endPoint);
    // An unknown sector leaves endPoint at -1 and yields 0, as does a point without a cumulative
    // distance. A missing sector marker throws in GetSectorPoints instead.
    if (endPoint <= 0 || Index(endPoint) >= CumulativeAITrackPointDistances.size()) return 0.0f;
    return CumulativeAITrackPointDistances[Index(endPoint)];
}

float TrackLayout::GetSectorStartPointProgress(int32_t sectorIndex) const {
    // Sector one has no sector before it to take an end from; the others start where the previous
    // one ends.
    if (sectorIndex == SECTOR_ONE) return 0.0f;
    return GetSectorEndPointDistance(sectorIndex - 1) * InvTrackDistance;
}

float TrackLayout::GetSectorEndPointProgress(int32_t sectorIndex) const {
    return GetSectorEndPointDistance(sectorIndex) * InvTrackDistance;
}

// ---- Distances and lateral positions ----

float TrackLayout::GetDistanceToSpan(int32_t spanIndex, HVector2 pos) const {
    return GetSpan(spanIndex).PointDistance(pos);
}

// Projects the position onto the line from the left edge to the right: 0 is the left edge, 1 the
// right, and values outside that range lie off the span, since nothing is clamped. With the edges
// at (0, 0) and (12, 0), position (3, 5) gives 36 / 144 = 0.25; the 5 along the track has no
// effect.
float TrackLayout::GetLRCoordinateOnSpan(int32_t spanIndex, HVector2 pos) const {
    const Span& span = GetSpan(spanIndex);
    const HVector2 v = span.Right2d - span.Left2d;
    const float magnitudeSqr = v.LengthSquared();
    if (magnitudeSqr == 0.0f) throw base::DivideByZeroException("Magnitude of left to right span vector is 0");
    return HVector2::Dot(pos - span.Left2d, v) / magnitudeSqr;
}

// First interpolates both edges between the spans, then divides the car's distance from the left
// edge by the width. Being a ratio of lengths it is never negative, unlike GetLRCoordinateOnSpan,
// and an offset along the track adds to it.
float TrackLayout::GetNormalisedPositionAlongLine(int32_t spanIndex0, int32_t spanIndex1, float progressAlongSpan,
                                                  HVector2 carPos) const {
    const Span& span0 = GetSpan(spanIndex0);
    const Span& span1 = GetSpan(spanIndex1);
    const HVector2 left = HVector2::Lerp(span0.Left2d, span1.Left2d, progressAlongSpan);
    const HVector2 right = HVector2::Lerp(span0.Right2d, span1.Right2d, progressAlongSpan);
    return (carPos - left).Length() / (right - left).Length();
}

// Measured between the two spans' line positions, not their centres. The value is squared, so
// compare it with a squared limit.
float TrackLayout::GetSquaredDistanceBetweenSpans(int32_t spanIndex0, int32_t spanIndex1) const {
    return (GetSpan(spanIndex0).LinePosition2d - GetSpan(spanIndex1).LinePosition2d).LengthSquared();
}

HVector2 TrackLayout::SpanCentre2d(int32_t spanIndex) const { return GetSpan(spanIndex).GetPosition2d(0.5f); }

HVector2 TrackLayout::GetTrackForward(int32_t prevSpan, int32_t nextSpan) const {
    const HVector2 forward = (SpanCentre2d(nextSpan) - SpanCentre2d(prevSpan)).Normalized();
    // Two spans with the same centre, such as the same span passed twice, give no direction, so
    // the next span's own forward vector stands in.
    if (forward == HVector2::zeroVector) return GetSpan(nextSpan).Fwd2d;
    return forward;
}

// Searches the main loop by span centre, so a position in the pit lane gets the nearest main-loop
// span. Returns -1 when there are no main-loop spans.
int32_t TrackLayout::GetRacingSpanFromPosition(HVector2 pos) const {
    int32_t best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < NumMainLoopSpans; ++i) {
        const float distance = HVector2::Distance(SpanCentre2d(i), pos);
        // Testing best for -1 accepts the first span whatever its distance, so a NaN position
        // still yields a valid index.
        if (best == -1 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void TrackLayout::PickClosestSpansFromWorldPos(HVector2 worldPos2d, int32_t prevSpan, int32_t nextSpan,
                                               int32_t nextNextSpan, int32_t& span0, int32_t& span1,
                                               float& progressBetweenSpans) const {
    const float d0 = GetDistanceToSpan(prevSpan, worldPos2d);
    const float d1 = GetDistanceToSpan(nextSpan, worldPos2d);
    const float d2 = GetDistanceToSpan(nextNextSpan, worldPos2d);
    float numerator = 0.0f;
    float denominator = 0.0f;
    // A non-negative d1 means nextSpan is not yet passed, so the position belongs to the first
    // pair. With d0 = -2 and d1 = 3 the progress is -2 / -5 = 0.4. Otherwise the pair moves on by
    // one span.
    if (d1 >= 0.0f) {
        span0 = prevSpan;
        span1 = nextSpan;
        numerator = d0;
        denominator = d0 - d1;
    } else {
        span0 = nextSpan;
        span1 = nextNextSpan;
        numerator = d1;
        denominator = d1 - d2;
    }
    // Progress is not clamped: if nextNextSpan has been passed too, with d1 = -3 and d2 = -1, it
    // is 1.5. The test avoids a division by zero when both distances are equal.
    progressBetweenSpans = HMathf::Abs(denominator) < HMathf::Epsilon ? 0.0f : numerator / denominator;
}

float TrackLayout::GetTrackDistanceFromPosition(int32_t prevSpan, int32_t nextSpan, HVector2 position) const {
    if (prevSpan == nextSpan) return GetSpan(prevSpan).Distance;
    const float d0 = GetDistanceToSpan(prevSpan, position);
    const float d1 = GetDistanceToSpan(nextSpan, position);
    const float ds = GetSpan(prevSpan).Distance;
    // Span 0 and the pit lane's start line span lie on the lap line, where a new lap starts. As
    // the end of an interval they have to count as a full lap, so that the distance climbs to
    // TrackDistance: on a 1000 m lap, halfway from 995 to span 0 is 997.5.
    const float de =
        (nextSpan == 0 || nextSpan == pitLaneStartLineSpan) ? TrackDistance : GetSpan(nextSpan).Distance;
    float result = 0.0f;
    if (HMathf::Approximately(de - ds, 0.0f)) {
        result = de + d1;
    } else {
        const float b = d0 / (d0 - d1);
        // A drop in distance together with a drop in index means that the pair straddles the lap
        // line, so the step goes round it: on a 1000 m lap, from 990 to 10 is 10 + (1000 - 990) =
        // 20.
        const float step = (de - ds < 0.0f && prevSpan > nextSpan) ? de + (TrackDistance - ds) : de - ds;
        // b is 0 / 0 when both span distances are zero, and the previous span's distance is used.
        // Equal distances other than zero make b infinite; the wrap turns that into NaN, which the
        // check below reports.
        const float value = std::isnan(b) ? ds : ds + b * step;
        result = WrapIntoLap(value, TrackDistance);
    }
    if (std::isnan(result)) {
        throw base::Exception(base::Format("LapDistance is Nan - d0={0} d1={1} de={2} ds={3} PrevSpan={4} NextSpan={5}",
                                           d0, d1, de, ds, prevSpan, nextSpan));
    }
    return result;
}

// Entries ascend, so the result k brackets the distance between entries k - 1 and k. Starting at 1
// keeps k - 1 valid for callers, even for distance 0. A distance past the last entry gives -1.
int32_t TrackLayout::FirstCumulativeEntryAtOrAbove(float distance) const {
    const std::vector<float>& entries = CumulativeAITrackPointDistances;
    for (size_t k = 1; k < entries.size(); ++k) {
        if (distance <= entries[k]) return static_cast<int32_t>(k);
    }
    return -1;
}

int32_t TrackLayout::GetPointIndexFromDistance(float distance) const {
    // The upper limit is tested once TrackDistance is known; while it is still 0, just negative
    // distances are refused.
    if (distance < 0.0f || (TrackDistance > 0.0f && distance > TrackDistance)) {
        throw base::ArgumentException("GetPointFromDistance does not loop round outside the range of 0->TrackDistance");
    }
    const int32_t k = FirstCumulativeEntryAtOrAbove(distance);
    if (k < 0) return -1;
    const std::vector<float>& entries = CumulativeAITrackPointDistances;
    const float before = entries[Index(k - 1)];
    const float after = entries[Index(k)];
    // Takes the nearer point, and the earlier one on a tie. With entries 0, 5, 10 and 15 for three
    // points, distance 7 gives point 1, while 14 is nearest to the last entry, the lap's end, and
    // so gives point 0.
    if (HMathf::Abs(distance - before) <= HMathf::Abs(distance - after)) return k - 1;
    return Index(k) == entries.size() - 1 ? 0 : k;
}

// Null means that the distance lies past the last cumulative entry; one outside the lap throws
// instead. The pointer refers into TrackPoints, so it must not be kept across changes to that
// list.
const AITrackPoint* TrackLayout::GetPointFromDistance(float distance) const {
    const int32_t index = GetPointIndexFromDistance(distance);
    return index < 0 ? nullptr : &GetPoint(index);
}

HVector3 TrackLayout::GetPositionFromDistance(float distance) const { return PositionFromDistance(distance, nullptr); }

HVector3 TrackLayout::GetPositionFromDistance(float distance, float line) const {
    return PositionFromDistance(distance, &line);
}

// Between the two points around the distance: on their midpoints, or at a lateral line.
HVector3 TrackLayout::PositionFromDistance(float distance, const float* line) const {
    const int32_t k = FirstCumulativeEntryAtOrAbove(distance);
    // A distance past the last entry gives the world origin, with no error raised.
    if (k < 0) return HVector3::zeroVector;
    const std::vector<float>& entries = CumulativeAITrackPointDistances;
    const AITrackPoint& a = GetPoint(k - 1);
    const AITrackPoint& b = GetPoint(Index(k) == entries.size() - 1 ? 0 : k);
    // The fraction is taken along the points' midpoints even when a lateral line is given, so the
    // same distance lies equally far between the two points on every line.
    const float t = (distance - entries[Index(k - 1)]) / HVector3::Distance(b.Position(), a.Position());
    if (line == nullptr) return HVector3::Lerp(a.Position(), b.Position(), t);
    return HVector3::Lerp(a.GetPosition(*line), b.GetPosition(*line), t);
}

HVector3 TrackLayout::GetPositionFromProgress(float progress) const {
    const float T = TrackDistance;
    // Adding a lap before the outer fmod brings negative progress into range: with T = 1000, -0.25
    // gives 750, and 1.25 gives 250.
    return GetPositionFromDistance(std::fmod(T + std::fmod(progress, 1.0f) * T, T));
}

// ---- World placement ----

float TrackLayout::GetAltitudeAtCenterOfSpan(int32_t spanIndex) const { return GetSpan(spanIndex).GetPosition(0.5f).y; }

float TrackLayout::GetAltitudeAtCurrentLineOfSpan(int32_t spanIndex, float lineNormalisedPos) const {
    return GetSpan(spanIndex).GetPosition(lineNormalisedPos).y;
}

// LookRotation aims across the track, along the point's right vector; the yaw of -90 degrees then
// turns that heading to lie along the track.
HQuaternion TrackLayout::GetPointRotation(const AITrackPoint& point) {
    return HQuaternion::LookRotation(point.GetRightVector(), HVector3::upVector) *
           HQuaternion::Euler(HVector3(0.0f, -90.0f, 0.0f));
}

void TrackLayout::GetPositionAndRotation(int32_t spanIndex, float line, HVector3& position,
                                         HQuaternion& rotation) const {
    if (spanIndex < 0 || spanIndex >= NumSpans()) {
        throw base::ArgumentOutOfRangeException(
            "spanIndex", base::Format("Invalid span {0} is not in range 0-{1}", spanIndex, NumSpans()));
    }
    const Span& span = GetSpan(spanIndex);
    position = span.GetPosition(line);
    // The rotation comes from the span's starting track point, so all spans between the same two
    // points share one heading while their positions differ.
    rotation = GetPointRotation(GetPoint(span.TrackPoint0));
}

void TrackLayout::GetGridPositionAndRotation(int32_t ranking, HVector3& position, HQuaternion& rotation) const {
    // An index of -1 means that the layout has no grid; callers get the origin and no rotation,
    // not an exception.
    if (Grid1AITrackPointIndex == -1) {
        position = HVector3::zeroVector;
        rotation = HQuaternion::Identity;
        return;
    }
    if (Grid1AITrackPointIndex < 0 || Index(Grid1AITrackPointIndex) >= CumulativeAITrackPointDistances.size()) {
        throw base::IndexOutOfRangeException();
    }
    const float g = Grid1AITrackPointIndex == 0 ? 0.0f : CumulativeAITrackPointDistances[Index(Grid1AITrackPointIndex)];
    // Rankings count from 1 and run back from the first slot: with g = 988 and 6 m spacing,
    // ranking 3 stands at 976. The distance is not wrapped, so a grid that runs back past the lap
    // line fails below.
    const float d = g - GridPositionSpacing * static_cast<float>(ranking - 1);
    int32_t pointIndex = -1;
    // A distance outside the lap throws and one past the entries returns -1; turning the first
    // into the second sends both through the same log lines and exception.
    try {
        pointIndex = GetPointIndexFromDistance(d);
    } catch (const base::ArgumentException&) {
        pointIndex = -1;
    }
    if (pointIndex < 0) {
        HDebug::LogError("Cannot place grid position on track. [Grid Position: " + std::to_string(ranking) +
                         ", Grid Distance: " + base::FormatValue(d) +
                         ". Track Length: " + base::FormatValue(TrackDistance));
        HDebug::LogError("Cannot place grid position on track. [First Grid Span: " +
                         std::to_string(Grid1AITrackPointIndex) + ", First Grid Position: " + base::FormatValue(g) +
                         ".");
        throw base::Exception("Failed trying to place car in grid position " + std::to_string(ranking));
    }
    const AITrackPoint& point = GetPoint(pointIndex);
    const int32_t startSide = GridStartOnRight ? 1 : 0;
    // sideEdge is the edge opposite the car's side, because half points from it towards the middle
    // and on to the other side. With GridStartOnRight, ranking 1 picks the left edge and stands on
    // the right, and the following rankings alternate.
    const HVector3 sideEdge = ranking % 2 == startSide ? point.PositionLeft : point.PositionRight;
    const HVector3 half = point.Position() - sideEdge;
    // half is half the track's width, so a GridPositionDistanceFromMiddle of 0 puts the car midway
    // between the middle and the edge, and 0.5 puts it on the edge.
    position = GetPositionFromDistance(d) + half * (GridPositionDistanceFromMiddle + 0.5f);
    rotation = GetPointRotation(point);
}

void TrackLayout::GetWorldCoordinatesFromLapProgressAndLine(float progress, float line, HVector3& position,
                                                            HQuaternion& rotation) const {
    const float T = TrackDistance;
    // The same wrapping as in GetPositionFromProgress, so position and rotation are both taken
    // from one distance within the lap.
    const float d = std::fmod(T + std::fmod(progress, 1.0f) * T, T);
    position = GetPositionFromDistance(d, line);
    const AITrackPoint* point = GetPointFromDistance(d);
    if (point == nullptr) throw base::NullReferenceException();
    rotation = GetPointRotation(*point);
}

void TrackLayout::GetWorldCoordinatesFromTrackCoordinates(float trackDistance, float line, HVector3& position,
                                                          HQuaternion& rotation) const {
    // Going through progress also wraps the distance, so a negative one or one longer than a lap
    // is accepted.
    GetWorldCoordinatesFromLapProgressAndLine(trackDistance * InvTrackDistance, line, position, rotation);
}

// ---- Pit stops ----

HVector3 TrackLayout::GetPitStopBlendedPosition(const AITrackPoint& pitStopPoint, float blend) const {
    // Starts on the garage-side edge and moves away from the lane: blend 0 is the edge itself and
    // 1 is PitGarageDistance beyond it, so with 3 m a blend of 0.5 gives 1.5 m.
    const HVector3 garageEdge = PitGarageOnLeft ? pitStopPoint.PositionLeft : pitStopPoint.PositionRight;
    const HVector3 otherEdge = PitGarageOnLeft ? pitStopPoint.PositionRight : pitStopPoint.PositionLeft;
    const HVector3 outwards = garageEdge - otherEdge;
    // A point whose edges coincide has no outward direction; the zero vector is kept and the
    // result stays on the edge.
    const HVector3 direction = outwards == HVector3::zeroVector ? outwards : outwards.Normalized();
    return garageEdge + direction * (PitGarageDistance * blend);
}

HVector3 TrackLayout::GetPitStopPosition(const AITrackPoint& pitStopPoint) const {
    return GetPitStopBlendedPosition(pitStopPoint, 1.0f);
}

namespace {
bool IsPlayerBay(AITrackPoint::EType type) {
    return type == AITrackPoint::EType::PitPlayer1 || type == AITrackPoint::EType::PitPlayer2;
}
}  // namespace

// Player bays are entered from 5 units behind the stop, and GetPitStopExitPosition mirrors this 5
// units ahead. Other bays use the stop itself for both.
HVector3 TrackLayout::GetPitStopEntryPosition(const AITrackPoint& pitStopPoint) const {
    const HVector3 stop = GetPitStopPosition(pitStopPoint);
    if (!IsPlayerBay(pitStopPoint.Type)) return stop;
    return stop - pitStopPoint.GetFwdVector() * 5.0f;
}

HVector3 TrackLayout::GetPitStopExitPosition(const AITrackPoint& pitStopPoint) const {
    const HVector3 stop = GetPitStopPosition(pitStopPoint);
    if (!IsPlayerBay(pitStopPoint.Type)) return stop;
    return stop + pitStopPoint.GetFwdVector() * 5.0f;
}

float TrackLayout::GetPitStopLinePosition(const AITrackPoint& pitStopPoint) const {
    const float w = (pitStopPoint.PositionRight - pitStopPoint.PositionLeft).Length();
    if (PitGarageOnLeft) return -PitGarageDistance / w;
    return PitGarageDistance / w + 1.0f;
}

float TrackLayout::DistanceToClosestPointOnLine(HVector3 start, HVector3 end, HVector3 point) {
    const HVector3 segment = end - start;
    const float s = segment.LengthSquared();
    HVector3 closest = start;
    // Clamping keeps the closest point within the segment, so a position beyond either end is
    // measured to that end. A segment of zero length would divide by zero and keeps start.
    if (s != 0.0f) closest = start + segment * HMathf::Clamp01(HVector3::Dot(point - start, segment) / s);
    return HVector3::Distance(point, closest);
}

float TrackLayout::PitPathDistanceFrom(HVector3 position, const PitLineSplineData& splineData, HVector3 basePoint,
                                       int32_t k) const {
    const std::vector<float>& c = splineData.m_cumulativeWaypointDistances;
    if (c.empty() || k < 0) throw base::IndexOutOfRangeException();
    // The last waypoint has no segment after it, so it and anything past it give the full path
    // length.
    if (Index(k) >= c.size() - 1) return c.back();
    const float c0 = c[Index(k)];
    const float c1 = c[Index(k) + 1];
    const float x = HVector3::Distance(position, basePoint);
    // Goes from c0 towards c1 by the straight distance from basePoint, and the clamp stops it at
    // c1. With c0 = 20, c1 = 25 and x = 2 this is 25 - 5 * 0.6 = 22.
    return c1 - (c1 - c0) * (1.0f - HMathf::Clamp01(x / (c1 - c0)));
}

float TrackLayout::GetPitLaneSplineDistanceFromPosition(HVector3 position, const PitLineSplineData& splineData,
                                                        int32_t trackPrevIndex, int32_t trackCurrentIndex,
                                                        int32_t trackNextIndex) const {
    // Between these two points, both included, the path follows the bay's spline instead of the
    // track points, so the spline's own points have to be searched.
    if (trackPrevIndex >= splineData.m_pitBaySplineStartPoint && trackPrevIndex <= splineData.m_pitBaySplineEndPoint) {
        return GetPitLaneSplineDistanceFromPositionInPitBaySpline(position, splineData);
    }
    const HVector3 prev = GetPointPosition(trackPrevIndex);
    const HVector3 current = GetPointPosition(trackCurrentIndex);
    const HVector3 next = GetPointPosition(trackNextIndex);
    const float dA = DistanceToClosestPointOnLine(prev, current, position);
    const float dB = DistanceToClosestPointOnLine(current, next, position);
    const int32_t base = dA <= dB ? trackPrevIndex : trackCurrentIndex;
    // Cumulative waypoint distances count from the first pit lane point, hence the subtraction. A
    // base point before it gives a negative index, which PitPathDistanceFrom refuses.
    return PitPathDistanceFrom(position, splineData, dA <= dB ? prev : current, base - FirstPitLaneAITrackPointIndex);
}

float TrackLayout::GetPitLaneSplineDistanceFromPositionInPitBaySpline(HVector3 position,
                                                                      const PitLineSplineData& splineData) const {
    const std::vector<HVector3>& bay = splineData.m_pitBaySplinePoints;
    if (bay.empty()) throw base::IndexOutOfRangeException();
    size_t j = 0;
    float best = HVector3::DistanceSquared(bay[0], position);
    for (size_t i = 1; i < bay.size(); ++i) {
        const float distance = HVector3::DistanceSquared(bay[i], position);
        if (distance < best) {
            best = distance;
            j = i;
        }
    }
    // The nearest point may be either end of the segment the position is on. If the segment before
    // it is closer, or equally close, j steps back so that bay[j] is the segment's start, as
    // PitPathDistanceFrom needs. The first point has no segment before it.
    if (j > 0) {
        const HVector3 end =
            j + 1 < bay.size() ? bay[j + 1] : GetPointPosition(splineData.m_pitBaySplineEndPoint);
        const float dA = DistanceToClosestPointOnLine(bay[j - 1], bay[j], position);
        const float dB = DistanceToClosestPointOnLine(bay[j], end, position);
        if (dA <= dB) --j;
    }
    // Spline points take consecutive waypoint entries from the spline's start point on: with start
    // 210, first pit lane point 200 and j = 3, the index is 13.
    const int32_t k = static_cast<int32_t>(j) + splineData.m_pitBaySplineStartPoint - FirstPitLaneAITrackPointIndex;
    return PitPathDistanceFrom(position, splineData, bay[j], k);
}

// ---- Racing spans ----

RacingSpan TrackLayout::CreateRacingSpan(int32_t spanIndex) const {
    const Span& span = GetSpan(spanIndex);
    // The index is stored in 16 bits below, so anything above 32767 is refused instead of being
    // cut short.
    if (spanIndex > std::numeric_limits<int16_t>::max()) throw base::ArgumentOutOfRangeException("spanIndex");
    RacingSpan racingSpan;
    racingSpan.Line = span.Line;
    racingSpan.OriginalLine = span.Line;
    // The racing span points at the layout's span and does not copy it, so the layout has to
    // outlive it and its spans must stay in place.
    racingSpan.TrackSpan = &span;
    racingSpan.TrackSpanIndex = static_cast<int16_t>(spanIndex);
    racingSpan.Radius = span.Radius;
    racingSpan.Direction = span.Direction;
    racingSpan.SectionsToFitCar = span.SectionsToFitCar;
    racingSpan.IsPitLane = GetPoint(span.TrackPoint1).IsPitLane();
    return racingSpan;
}

RacingSpan TrackLayout::CreateRacingSpanWithCustomLine(int32_t spanIndex, float line, float carSizeMultiplier) const {
    RacingSpan racingSpan = CreateRacingSpan(spanIndex);
    // OriginalLine keeps the layout's line and Radius still belongs to it;
    // GetSpanRadiusWithCustomLines works out a radius for changed lines. Clamp comes after the
    // assignment so that it acts on the new line.
    racingSpan.Line = line;
    racingSpan.Clamp(carSizeMultiplier);
    return racingSpan;
}

float TrackLayout::GetSpanRadiusWithCustomLines(const RacingSpan& prevSpan, const RacingSpan& currSpan,
                                                const RacingSpan& nextSpan) const {
    // Takes the circle through the three spans' positions at their current lines, so moving any
    // one of the lines changes the radius.
    return MathHelpers::RadiusOf3Points(GetSpanPosition2d(prevSpan.TrackSpanIndex, prevSpan.Line),
                                        GetSpanPosition2d(currSpan.TrackSpanIndex, currSpan.Line),
                                        GetSpanPosition2d(nextSpan.TrackSpanIndex, nextSpan.Line));
}

}  // namespace QZSimulation
