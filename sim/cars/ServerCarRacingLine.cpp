// The racing-line window: building it, bending it (open lines, smoothing back to the ideal
// line, pulling over, weaving behind the safety car), corner speeds of its spans, the gap
// search, the predicates that decide who lets whom through, and the steering target.

#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/math/HMathf.h"
#include "sim/race/ETyreTypeExtensions.h"
#include "sim/race/GameRules.h"
#include "sim/race/MathHelpers.h"
#include "base/Exceptions.h"

#include <cmath>

namespace QZSimulation {

using Helpers::ETyreTypeExtensions;
using Helpers::MathHelpers;
using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;
using pitlune::TrackWetness;

namespace {

// The two pull-over distances below are written-out multiples of this length, 3 x 5.5 and 2 x 5.5,
// and have to change with it.
constexpr float k_carLength = 5.5f;
// The gap searches divide section indices by this, so it has to agree with
// SpanBlockers::SectionsPerSpan. The 24 in FindBestLine is twice this number, which turns a width
// into half a width.
constexpr float k_sections = 12.0f;
constexpr float k_msToKph = 3.6f;
constexpr float k_radiansToDegrees = 57.29578f;
// A car within three car lengths of one it is lapping asks it to pull over.
constexpr float k_pullOverRequestDistance = 16.5f;
// The pull-over ends once the cars are more than two car lengths apart.
constexpr float k_pullOverEndDistance = 11.0f;
// Behind the safety car the cars weave with this period, in metres of track.
constexpr float k_tyreWarmingPeriod = 85.0f;
// Within this distance a car steering into its pit bay aims at the stop point.
constexpr float k_pitBayStopAimDistance = 15.0f;

HVector2 Xz(HVector3 v) { return HVector2(v.x, v.z); }

}  // namespace

// Fills the window from scratch with the car's present sideways position in every slot, so the car
// first drives parallel to the track instead of cutting across to the ideal line.
void ServerCar::BuildRacingLine(int32_t spanIndex) {
    const TrackLayout& track = layout();
    const float line = track.GetLRCoordinateOnSpan(spanIndex, Transform.Position());
    int32_t span = spanIndex;
    for (int32_t i = 0; i < k_racingLineLength; ++i) {
        RacingLine.Set(i, CreateRacingSpanWithCustomLine(span, line));
        span = track.GetNextSpan(span, m_pit.DoPitStop);
    }
}

// Works backwards from slot 0, so the window must have been built before this is called.
void ServerCar::InferPrevSpansFromNext() {
    const TrackLayout& track = layout();
    const int32_t prev = track.GetPrevSpan(RacingLine.GetSpanIndex(0), m_pit.DoPitStop);
    const float line = track.GetLRCoordinateOnSpan(prev, Transform.Position());
    RacingLine.SetPrev(CreateRacingSpanWithCustomLine(prev, line));
    PrevPrevSpan = track.GetPrevSpan(prev, m_pit.DoPitStop);
}

// Used when the route changes, for example with the pit flag. Slots that keep their span also keep
// their line, so the car does not jerk; from the point where the route forks, the new spans start
// on the ideal line.
void ServerCar::RebuildRacingLine(int32_t spanIndex) {
    const TrackLayout& track = layout();
    // This has to be a copy, because the loop overwrites the slots it compares with.
    const QZSimulation::RacingLine::Spans old = RacingLine.GetSpans();
    int32_t span = spanIndex;
    for (int32_t i = 0; i < k_racingLineLength; ++i) {
        const RacingSpan& previous = old[static_cast<std::size_t>(i)];
        float line;
        if (i == 0) {
            // Slot 0 takes the line from where the car really is.
            line = track.GetLRCoordinateOnSpan(span, Transform.Position());
        } else if (previous.TrackSpanIndex == span) {
            line = previous.Line;
        } else {
            line = track.GetSpanRacingLine(span);
        }
        RacingSpan rebuilt = CreateRacingSpanWithCustomLine(span, line);
        // The slack stays with the slot, even where the span in it has changed.
        rebuilt.LineSlack = previous.LineSlack;
        RacingLine.Set(i, rebuilt);
        span = track.GetNextSpan(span, m_pit.DoPitStop);
    }
}

RacingSpan ServerCar::CreateRacingSpanWithCustomLine(int32_t spanIndex, float line) {
    RacingSpan span =
        layout().CreateRacingSpanWithCustomLine(spanIndex, line, rules().GeneralSteeringSettings.NormalLineClamp);
    SetRacingSpanReferenceSpeed(span);
    return span;
}

RacingSpan ServerCar::CreateRacingSpanWithCustomLine(int32_t spanIndex, float line, float lineSlack) {
    const pitlune::GeneralSteeringSettings& steering = rules().GeneralSteeringSettings;
    // With noise switched off the line is used as given, but the slack is still stored and
    // SmoothRacingLine adds it to its target.
    const float target = steering.AddLineNoiseToSpans ? line + lineSlack : line;
    RacingSpan span = layout().CreateRacingSpanWithCustomLine(spanIndex, target, steering.NormalLineClamp);
    span.LineSlack = lineSlack;
    SetRacingSpanReferenceSpeed(span);
    return span;
}

RacingSpan ServerCar::CreateRacingSpanFromRacingLine(int32_t spanIndex) {
    RacingSpan span = layout().CreateRacingSpan(spanIndex);
    SetRacingSpanReferenceSpeed(span);
    return span;
}

// Reference speeds are stored in the spans, so they have to be refreshed when something
// GetMaxSpeedForCorner reads changes, such as grip, tyre wear or the safety car.
void ServerCar::UpdateRacingLineSpeeds() {
    for (RacingSpan& span : RacingLine.GetSpans()) SetRacingSpanReferenceSpeed(span);
}

void ServerCar::SetRacingSpanReferenceSpeed(RacingSpan& span) {
    span.ReferenceSpeed = GetMaxSpeedForCorner(span.Radius);
    // A bend that the car can take above this speed needs no slowing down and is treated as a
    // straight.
    if (span.ReferenceSpeed > k_cornerMaxSpeed) span.Direction = SpanDirection::Straight;
}

// A bad index is logged and answered with the nearest end of the window, so the caller still gets
// a usable span.
RacingSpan ServerCar::GetRacingLineSpan(int32_t index) const {
    if (index < 0 || index >= k_racingLineLength) {
        LogError(base::Format("{0} Invalid racing line index {1}/{2}", *this, index, k_racingLineLength));
        return RacingLine.Get(index < 0 ? 0 : k_racingLineLength - 1);
    }
    return RacingLine.Get(index);
}

std::array<HVector3, ServerCar::k_racingLineLength> ServerCar::GetRacingLineCoordinates() const {
    std::array<HVector3, k_racingLineLength> points{};
    const TrackLayout& track = layout();
    for (int32_t i = 0; i < k_racingLineLength; ++i) {
        points[static_cast<std::size_t>(i)] = track.GetSpanPosition(RacingLine.GetSpanIndex(i), RacingLine.GetLine(i));
    }
    return points;
}

void ServerCar::DebugOverrideRacingLine(float leftRight) {
    for (RacingSpan& span : RacingLine.GetSpans()) {
        // Half the car's width as a share of the track: two sections give 2 / 12 x 0.5 = 0.083, so
        // leftRight moves the line between 0.083 and 0.917.
        const float margin = static_cast<float>(span.SectionsToFitCar) / k_sections * 0.5f;
        span.Line = HMathf::Lerp(margin, 1.0f - margin, leftRight);
    }
}

// An index past the window means that nothing is blocked. Slots before the blocked one are left
// alone, and the rest close a share dt of the gap: from 0.2 towards 0.8 with dt 0.1, a line moves
// to 0.26.
void ServerCar::MoveToOpenLine(float dt, int32_t firstBlockedSpan, float line) {
    if (firstBlockedSpan > k_racingLineLength - 1) return;
    if (firstBlockedSpan < 0) throw base::IndexOutOfRangeException();
    auto& spans = RacingLine.GetSpans();
    for (int32_t i = firstBlockedSpan; i < k_racingLineLength; ++i) {
        RacingSpan& span = spans[static_cast<std::size_t>(i)];
        span.Line += (line - span.Line) * dt;
        span.Clamp(0.5f);
    }
}

void ServerCar::SmoothRacingLine(float dt, int32_t firstBlockedSpan, float returnWeight) {
    if (dt < 0.0f || RacingLine.GetPrevSpanIndex() < 0) return;
    const TrackLayout& track = layout();
    const pitlune::GameRules& r = rules();
    // With the first blocked slot at 2 and a window of 3, slots 2 to 4 are straightened, while
    // slots 0, 1 and those from 5 on return to the ideal line.
    const int32_t window = r.DuelSettings.SpansToReturnToRacingLineAfterBlocker;
    // A worn or broken-down car gets no pull back, so it stays on the left edge where PassSpans
    // puts its new spans.
    const bool canReturn = TyreCondition > 0.0f && !IsBrokenDown();
    const bool blocking = m_duel.Role == EDuelRole::Defender && m_duel.LastOutcome == EDuelOutcome::DefenseWin;
    auto& spans = RacingLine.GetSpans();
    // Taken before the loop moves slot 0, so that the aim lines of one call share the same origin.
    const HVector3 start = track.GetSpanPosition(spans[0].TrackSpanIndex, spans[0].Line);
    // The last slot is left out because the aim needs a slot after it. Lines change in place, but
    // slot i + 1 is read before its own turn, so it still has its old value.
    for (int32_t i = 0; i < k_racingLineLength - 1; ++i) {
        RacingSpan& span = spans[static_cast<std::size_t>(i)];
        float change;
        if (i < firstBlockedSpan || i >= firstBlockedSpan + window) {
            change = canReturn ? (track.GetSpanRacingLine(span.TrackSpanIndex) + span.LineSlack - span.Line) * returnWeight
                               : 0.0f;
        } else {
            // Aim straight from slot 0 at the slot after this one, across this span's edge line.
            const RacingSpan& after = spans[static_cast<std::size_t>(i + 1)];
            const Span& trackSpan = track.GetSpan(span.TrackSpanIndex);
            const HVector3 end = track.GetSpanPosition(after.TrackSpanIndex, after.Line);
            float alongSpan = 0.0f;
            float alongAim = 0.0f;
            if (MathHelpers::IntersectLines(trackSpan.Left, trackSpan.Right, start, end, alongSpan, alongAim)) {
                // alongSpan is the crossing point as a share of the way from Left to Right, the
                // same scale as Line, so the difference is the move needed.
                change = alongSpan - span.Line;
            } else {
                change = span.Line;
            }
        }
        if (blocking) {
            if (m_duel.Opponent == nullptr) throw base::NullReferenceException();
            change -= r.DuelSettings.DefenderBlockingSpeed * m_duel.Opponent->RacingLine.GetLine(0);
        }
        span.Line += change * dt;
        span.Clamp(r.GeneralSteeringSettings.NormalLineClamp);
    }
}

// Here dt is the share of the gap to close. Unlike SmoothRacingLine, this applies to the whole
// window and takes no account of slack, wear or blocked spans.
void ServerCar::DriftBackToRacingLine(float dt) {
    const TrackLayout& track = layout();
    for (RacingSpan& span : RacingLine.GetSpans()) {
        span.Line += (track.GetSpanRacingLine(span.TrackSpanIndex) - span.Line) * dt;
    }
}

void ServerCar::KeepTyresWarm() {
    const TrackLayout& track = layout();
    // Speed over the safety car's limit, with km/h and m/s mixed as the race server computes it.
    const float w = Speed() / k_msToKph / rules().SpeedSettings.SafetyCarMaxSpeedKph() / k_msToKph;
    const float driver = static_cast<float>(m_driverIndex);
    for (RacingSpan& span : RacingLine.GetSpans()) {
        // The weave is tied to the place on the track, not to time, so a span keeps its target as
        // the car nears it. The driver index shifts the wave by a metre per driver.
        const float distance = std::fmod(track.GetSpan(span.TrackSpanIndex).Distance + driver, k_tyreWarmingPeriod);
        // The sine is mapped to 0 to 1 across the track: a quarter period, 21.25 m, gives 1 and
        // three quarters, 63.75 m, gives 0.
        const float weave = 0.5f + 0.5f * HMathf::Sin(HMathf::PI * 2.0f * distance / k_tyreWarmingPeriod);
        span.Line = span.Line * (1.0f - w) + w * weave;
    }
}

// Null ends the pull-over. Calling it again with a car starts the time limit afresh. The pointer
// is borrowed, so that car must outlive the request.
void ServerCar::SetCarToPullOverFor(ServerCar* car) {
    m_shouldPullOver = car != nullptr;
    m_pullOverForCar = car;
    if (car != nullptr) m_maxPullOverTime = raceState().ElapsedRealTime + k_pullOverMaxDuration;
}

void ServerCar::UpdatePullOver(float dt) {
    if (m_pullOverForCar == nullptr) {
        SetCarToPullOverFor(nullptr);
        return;
    }
    auto& spans = RacingLine.GetSpans();
    // Slot 0 picks the nearer side for the whole window, so the car does not cross the track while
    // it gives way.
    const float side = spans[0].Line < 0.5f ? k_pullOverLine : 0.85f;
    for (int32_t i = 0; i < k_racingLineLength - 1; ++i) {
        RacingSpan& span = spans[static_cast<std::size_t>(i)];
        span.Line += (side - span.Line) * dt;
    }
    const float apart = HVector2::Distance(Transform.Position(), m_pullOverForCar->Transform.Position());
    // Either limit is enough: the time limit frees a car whose follower does not get past.
    if (raceState().ElapsedRealTime > m_maxPullOverTime || apart > k_pullOverEndDistance) SetCarToPullOverFor(nullptr);
}

// A line of zero or less means no gap was found, and bestLine is written in that case too, so
// callers must test the result before using it.
bool ServerCar::TryToFindOpenLine(float lineDeviation, float nearThreshold, int32_t sectionsToFitCar,
                                  SpanBlockers blocked, bool forceDistance, bool keepDistance, float& bestLine) {
    bestLine = forceDistance ? FindFarthestGap(sectionsToFitCar, blocked)
                             : FindBestLine(keepDistance, lineDeviation, blocked, sectionsToFitCar, nearThreshold);
    return bestLine > 0.0f;
}

// Picks the free section centre farthest from the car's line in slot 0. Centres run from 0.5 / 12
// = 0.042 upwards, so -1 cannot be mistaken for one. On a tie the lower section wins.
float ServerCar::FindFarthestGap(int32_t width, SpanBlockers blocked) const {
    const float current = RacingLine.GetLine(0);
    float best = -1.0f;
    float bestDistance = -1.0f;
    for (int32_t k = 0; k < SpanBlockers::SectionsPerSpan; ++k) {
        if (!blocked.IsGapClear(width, k)) continue;
        const float candidate = (static_cast<float>(k) + 0.5f) / k_sections;
        const float distance = HMathf::Abs(candidate - current);
        if (distance > bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

// Compares straight-ahead lines at a constant position with the current window and takes the one
// with the smallest length ratio. The ratio must be below lineDeviation to be considered and must
// not exceed nearThreshold in the end; otherwise the result is -1.
float ServerCar::FindBestLine(bool keepDistance, float lineDeviation, SpanBlockers blocked, int32_t width,
                              float nearThreshold) {
    const float lengthSqr = GetRacingLineLengthSquared();
    if (width > SpanBlockers::SectionsPerSpan - 1) return -1.0f;
    const bool bySpeed = rules().GeneralSteeringSettings.UseNewSpeedStrategyForObstacleAvoidance;
    float bestRelative = lineDeviation;
    int32_t bestSpeed = 0;
    float best = -1.0f;
    for (int32_t k = width; k < SpanBlockers::SectionsPerSpan; ++k) {
        // Half the width plus the sections already stepped over: width 3 and k = 5 give 3 / 24 + 2
        // / 12 = 0.292.
        const float candidate = static_cast<float>(width) / 24.0f + static_cast<float>(k - width) / k_sections;
        if (!blocked.IsGapClear(width, k)) continue;
        const float relative = GetLineLengthSquared(candidate) / lengthSqr;
        if (!bySpeed) {
            if (relative < bestRelative) {
                bestRelative = relative;
                best = candidate;
            }
        } else {
            const int32_t speed = GetMaxSpeedInSpanSectionGap(k, width);
            // A later candidate has to be shorter and also no slower than the best so far, so a
            // short line behind slow cars does not replace a faster one.
            if (relative < bestRelative && speed >= bestSpeed) {
                bestRelative = relative;
                bestSpeed = speed;
                best = candidate;
            }
        }
    }
    if (bestRelative > nearThreshold) return -1.0f;
    return best;
}

// The slowest section decides: start 5 with width 3 looks at sections 3, 4 and 5. A width below 1
// sets no limit and returns 255, while a start too small for the width returns 0.
int32_t ServerCar::GetMaxSpeedInSpanSectionGap(int32_t start, int32_t width) const {
    if (width < 1) return 255;
    if (start < width) return 0;
    if (start >= SpanBlockers::SectionsPerSpan) throw base::IndexOutOfRangeException();
    int32_t lowest = 255;
    for (int32_t k = start - width + 1; k <= start; ++k) {
        lowest = HMathf::Min(lowest, static_cast<int32_t>(m_spanSectionMaxSpeed[static_cast<std::size_t>(k)]));
    }
    return lowest;
}

// Adds up squared segment lengths, which is not the square of the whole length: segments of 3 and
// 4 give 25, not 49. The value is good for comparison with GetLineLengthSquared over the same
// spans, without square roots.
float ServerCar::GetRacingLineLengthSquared() const {
    const TrackLayout& track = layout();
    const auto& spans = RacingLine.GetSpans();
    HVector2 previous = track.GetSpan(spans[0].TrackSpanIndex).LinePosition2d;
    float sum = 0.0f;
    for (int32_t i = 1; i < k_racingLineLength; ++i) {
        const RacingSpan& span = spans[static_cast<std::size_t>(i)];
        const HVector2 point = track.GetSpanPosition2d(span.TrackSpanIndex, span.Line);
        sum += HVector2::DistanceSquared(previous, point);
        previous = point;
    }
    return sum;
}

float ServerCar::GetLineLengthSquared(float t) const {
    const TrackLayout& track = layout();
    const auto& spans = RacingLine.GetSpans();
    HVector2 previous = track.GetSpanPosition2d(spans[0].TrackSpanIndex, t);
    float sum = 0.0f;
    for (int32_t i = 1; i < k_racingLineLength; ++i) {
        const HVector2 point = track.GetSpanPosition2d(spans[static_cast<std::size_t>(i)].TrackSpanIndex, t);
        sum += HVector2::DistanceSquared(previous, point);
        previous = point;
    }
    return sum;
}

// Walks the sections, which hold car indices with a negative number for empty, and keeps the
// nearest car that is ahead and worth slowing down for. Returns false when none is left.
bool ServerCar::TryPickClosestCarAhead(SpanBlockers blocked, bool inPitStop, CarObstacleInfo& closest) {
    closest.Reset();
    uint32_t seen = 0;
    for (int32_t section = 0; section < SpanBlockers::SectionsPerSpan; ++section) {
        const int32_t index = blocked.Get(section);
        if (index < 0) continue;
        // A wide car fills several sections; the bit mask makes it count once. One bit per car
        // means indices must stay below 32.
        const uint32_t bit = uint32_t{1} << index;
        if ((seen & bit) != 0) continue;
        seen |= bit;
        ServerCar& other = *CarAt(index);
        if (GetTrackDistanceToOtherCar(other) < 0.0f) continue;
        if (!inPitStop && (other.IsInOrHeadingForPitLane() || other.PitState() != pitlune::EPitState::None)) continue;
        if (other.WorkingInPit() || other.RemovedFromTrack()) continue;
        // Without this, two cars could each slow down for the other and both come to a halt.
        if (CheckIsCarSlowingDownForThisCarInSlowingDownQueue(other)) continue;
        const float distance = GetMinDistanceToOtherCar(other);
        if (distance < closest.DistanceToCar) closest.Set(&other, distance, 0.0f);
    }
    return closest.HasTarget;
}

// Follows the chain of cars that slow down for one another. If A waits for B and B waits for this
// car, the answer for A is true. The step limit ends the walk when the chain loops without passing
// through this car.
bool ServerCar::CheckIsCarSlowingDownForThisCarInSlowingDownQueue(const ServerCar& other) const {
    const ServerCar* car = &other;
    for (int32_t i = 0; i < k_maximumSlowDownQueueChecks; ++i) {
        if (!car->m_slowDownForCar.HasTarget) return false;
        car = car->m_slowDownForCar.Car;
        if (car == this) return true;
    }
    return false;
}

float ServerCar::GetTrackDistanceToOtherCar(const ServerCar& other) const {
    // The safety car's laps are not counted, so its distance is compared within the lap.
    if (IsSafetyCar() || other.IsSafetyCar()) return other.m_progress.LapDistance - m_progress.LapDistance;
    // Positive means the other car is ahead. A car on the same or a later lap is compared by full
    // race distance.
    if (other.m_progress.CurrentLap >= m_progress.CurrentLap) return other.m_progress.TrackDistance - m_progress.TrackDistance;
    const float trackLength = layout().TrackDistance;
    float distance = other.m_progress.LapDistance - m_progress.LapDistance;
    // For a car that is laps down, the position on the track matters. On a 5000 m track, this car
    // at 4900 and the other at 100 give -4800, which wraps to 200 m ahead.
    if (distance < -(trackLength * 0.5f)) distance += trackLength;
    return distance;
}

// Close by, the straight distance can be shorter than the one along the track, and the smaller one
// is used. The result has no sign, so it does not tell which car is in front.
float ServerCar::GetMinDistanceToOtherCar(const ServerCar& other) const {
    const float alongTrack = HMathf::Abs(GetTrackDistanceToOtherCar(other));
    if (alongTrack < MinCarSpacingAhead()) {
        const float straight = HVector2::Distance(Transform.Position(), other.Transform.Position());
        if (straight < alongTrack) return straight;
    }
    return alongTrack;
}

float ServerCar::MinCarSpacingAhead() const {
    return rules().BrakeSettings.CarMinSpaceAheadLengthMultiplier * k_carLength;
}

ServerCar* ServerCar::GetCarAhead() const {
    const int32_t rank = m_progress.RaceRank - 1;
    // Accepted ranks run from 1 to NumCars() - 1, so the leader gets null here and the car in the
    // last of those ranks gets null from GetCarBehind.
    if (rank < 1 || rank > cars().NumCars() - 1) return nullptr;
    return cars().CarAtRaceRank(rank);
}

ServerCar* ServerCar::GetCarBehind() const {
    const int32_t rank = m_progress.RaceRank + 1;
    if (rank < 1 || rank > cars().NumCars() - 1) return nullptr;
    return cars().CarAtRaceRank(rank);
}

// Widens tmin and tmax by the car's four corners and then scales them from track units to a share
// of the span. The caller must start them at opposite extremes, and must not pass scaled values in
// again for another car.
void ServerCar::ProjectCarBoundsIntoSpan(ServerCar& car, HVector2 spanLeft2d, HVector2 spanDir, float invSpanLength,
                                         float& tmin, float& tmax) const {
    for (int32_t c = 0; c < 4; ++c) {
        const float t = HVector2::Dot(car.Transform.GetWorldCorner(c) - spanLeft2d, spanDir);
        tmin = HMathf::Min(tmin, t);
        tmax = HMathf::Max(tmax, t);
    }
    tmin *= invSpanLength;
    tmax *= invSpanLength;
}

// Called for a car on the move and one still in its bay. The hold lasts 0.1 s, so it has to be
// renewed while the lane is occupied; UpdatePitStopTimer keeps the stop from ending before it.
void ServerCar::PreventCarPullingOutOfPit(ServerCar& other) {
    if (PitState() != pitlune::EPitState::None) return;
    if (other.PitState() == pitlune::EPitState::None) return;
    if (m_pit.StopPointIndex < other.m_pit.StopPointIndex) return;
    // A car that is being held itself does not hold others.
    if (m_pit.WaitToLeave > 0.0f) return;
    other.m_pit.WaitToLeave = k_timeFromEndOfPitToSwapTyres;
}

// Once this car has finished it shows no blue flags; if just the other has finished, the answer is
// true.
bool ServerCar::IsBlueFlag(const ServerCar& other) const {
    if (m_progress.FinishedRace || other.m_progress.FinishedRace) return !m_progress.FinishedRace;
    return other.m_progress.CurrentLap < m_progress.CurrentLap;
}

// Gives two answers: the result says whether this car's tyres are better for the present wetness,
// and the flag whether the gap is large enough for the other car to give way.
bool ServerCar::IsTyreSuperiorThanOtherCar(const ServerCar& other, bool& otherShouldPullOver) const {
    otherShouldPullOver = false;
    const TrackWetness wetness = Wetness();
    if (ETyreTypeExtensions::CompareTo(CurrentTyres, other.CurrentTyres, wetness) < 1) return false;
    // Better but still unsuited to the track: the advantage is reported without asking the other
    // car to move.
    if (!ETyreTypeExtensions::MatchesTrackWetness(CurrentTyres, wetness)) return true;
    if (other.CurrentTyres == pitlune::ETyreType::Wet) {
        otherShouldPullOver = !ETyreTypeExtensions::MatchesTrackWetness(pitlune::ETyreType::Wet, wetness);
    } else {
        otherShouldPullOver = raceState().m_weather->m_trackWetness >=
                              pitlune::GeneralSteeringSettings::WetnessValueForCarOnDryToPullOver;
    }
    return true;
}

// The car needs better acceleration, a higher top speed and enough speed right now: with a factor
// of 1.05, an opponent at 60 m/s requires at least 63.
bool ServerCar::IsPotentiallyFasterThan(const ServerCar& other, float speedFactor) const {
    const pitlune::CarPerformanceCache& mine = GetCarPerformanceCache();
    const pitlune::CarPerformanceCache& theirs = other.GetCarPerformanceCache();
    return mine.AccelerationFactor() > theirs.AccelerationFactor() &&
           mine.MaxSpeedOnStraights() > theirs.MaxSpeedOnStraights() && Speed() >= other.Speed() * speedFactor;
}

bool ServerCar::ShouldTeamOrderPass(const ServerCar& other) const {
    if (m_teamIndex != other.m_teamIndex) return false;
    // Styles are compared by their enum order, so renumbering them would change who yields. With
    // equal styles the tyres decide.
    if (other.m_currentDrivingStyle < m_currentDrivingStyle) return true;
    if (other.m_currentDrivingStyle != m_currentDrivingStyle) return false;
    bool otherShouldPullOver = false;
    return IsTyreSuperiorThanOtherCar(other, otherShouldPullOver);
}

// The distance limit comes first, so a car farther away is not asked to move even when it is being
// lapped.
bool ServerCar::ShouldOtherCarPullOver(const ServerCar& other, float distance) const {
    if (distance > k_pullOverRequestDistance) return false;
    if (!m_progress.FinishedRace && (other.m_progress.FinishedRace || other.m_progress.CurrentLap < m_progress.CurrentLap)) return true;
    bool otherShouldPullOver = false;
    IsTyreSuperiorThanOtherCar(other, otherShouldPullOver);
    if (otherShouldPullOver) return true;
    return IsDrsOpen() && IsPotentiallyFasterThan(other, DrsBuff.Config.DuelConfig.SpeedFactorForPullOverOvertake);
}

HVector2 ServerCar::GetSteeringTarget(float dt) {
    const pitlune::SteeringLookaheadSettings& lookahead = rules().LookaheadSettings;
    const TrackLayout& track = layout();
    float distance =
        HMathf::Clamp(TrackSpeed * lookahead.Speed * dt / rules().TimeWarp, lookahead.MinDist, lookahead.MaxDist);
    Debug.Angle = 0.0f;
    Debug.Radius = 0.0f;
    Debug.LookaheadDistance = 0.0f;

    if (WorkingInPit() || QueueingForPit()) {
        if (m_pit.StopTrackPoint == nullptr) throw base::NullReferenceException();
        return Xz(track.GetPitStopEntryPosition(*m_pit.StopTrackPoint));
    }

    const HVector2 position = Transform.Position();
    const auto& spans = RacingLine.GetSpans();
    if (lookahead.SnapToCorners) {
        const HVector2 forward = Transform.Forward();
        // Each direction's angle serves as the next step's previous angle.
        float previousHeading = HMathf::Atan2(forward.y, forward.x);
        float angle = 0.0f;
        // The scale is a share of the window, so 0.5 looks through half of its slots for a bend.
        const float slotsToCheck = lookahead.CornerCheckScale * static_cast<float>(k_racingLineLength);
        for (int32_t i = 0; static_cast<float>(i) < slotsToCheck && i < k_racingLineLength; ++i) {
            const RacingSpan& span = spans[static_cast<std::size_t>(i)];
            const float heading = track.GetSpan(span.TrackSpanIndex).TravelHeading;
            const float step = (previousHeading - heading) * k_radiansToDegrees;
            if (HMathf::Sign(step) != HMathf::Sign(angle)) {
                // A change of turning direction ends a bend. If the bend was sharp enough, the
                // lookahead is raised to at least the radius, within MaxDist, and the search
                // stops; otherwise the angle starts again with the new direction.
                if (HMathf::Abs(angle) > lookahead.MinCornerAngle) {
                    const HVector2 point = span.SpanPosition2d;
                    const float radius = MathHelpers::RadiusOf3Points(position, HVector2(position.x, point.y), point);
                    Debug.Radius = radius;
                    distance = HMathf::Clamp(distance, radius, lookahead.MaxDist);
                    break;
                }
                angle = step * 2.0f;
            } else {
                angle += step;
            }
            previousHeading = heading;
        }
        Debug.Angle = angle;
    }
    Debug.LookaheadDistance = distance;

    // No span has the index -1, so without an assigned stop the bay test below does not match and
    // StopTrackPoint is not dereferenced.
    const int32_t baySpan = m_pit.StopTrackPoint != nullptr ? track.GetPointFirstSpan(m_pit.StopPointIndex) : -1;
    HVector2 current = position;
    for (const RacingSpan& span : spans) {
        if (span.TrackSpanIndex == baySpan) {
            const HVector2 entry = Xz(track.GetPitStopEntryPosition(*m_pit.StopTrackPoint));
            // The car first lines up with the entry and turns to the stop point once it is within
            // 15 m, instead of cutting into the bay from afar.
            if (HVector2::Distance(position, entry) > k_pitBayStopAimDistance) return entry;
            return Xz(track.GetPitStopPosition(*m_pit.StopTrackPoint));
        }
        const float d = track.GetDistanceToSpan(span.TrackSpanIndex, current);
        if (std::isnan(span.Line)) throw base::Exception("Racing span line is NaN");
        // The distance is used up span by span. With 12 m to look ahead and edges 5 m and then 10
        // m apart, 7 m are left at the second, so the target lies 0.7 of the way to it.
        if (distance < d) {
            const HVector2 target = HVector2::Lerp(current, span.SpanPosition2d, distance / d);
            if (std::isnan(target.x) || std::isnan(target.y)) throw base::Exception("Steering target pos = NaN");
            return target;
        }
        distance -= d;
        current = span.SpanPosition2d;
    }
    // Reached when the lookahead is longer than the window; the far end is the best target
    // available.
    return spans[k_racingLineLength - 1].SpanPosition2d;
}

float ServerCar::GetMaxSpeedForCorner(float radius) const {
    const pitlune::GameRules& r = rules();
    const float minCorneringSpeed = r.SpeedSettings.MinCorneringSpeedKph / k_msToKph;
    const int32_t rounded = HMathf::RoundToInt(radius);
    // A rounded radius below 1 or above the maximum is treated as a straight. The early return
    // also keeps a zero radius out of the division below.
    if (rounded < 1 || rounded > k_maxCornerRadius) return k_corneringMaxVelocityMS;

    const float frictionMultiplier = r.GeneralSteeringSettings.TotalFrictionMultiplier;
    bool holds = false;
    float v = k_corneringMaxVelocityMS;
    // Searches downwards from the top speed, so the first speed that holds is the highest one, to
    // within a step. Both sides depend on the speed, because lift changes the load on the tyres.
    for (; v >= k_corneringVelocityStepMS; v -= k_corneringVelocityStepMS) {
        const float vSqr = v * v;
        const float grip = frictionMultiplier * ((vSqr * m_halfLift + k_weightNewtons) * m_totalTyreFriction);
        // The car holds the bend when its grip exceeds the centripetal force, mass times speed
        // squared over the radius.
        if (grip > CarPhysicsBody2D::k_mass * vSqr / radius) {
            holds = true;
            break;
        }
    }
    if (!holds) return minCorneringSpeed;

    // The wear factor is applied to the speed found, not to the grip, and depends on the compound.
    if (TyreCondition <= 0.0f) v *= r.TyreFrictionSettings.WornTyre.GetValueForTyreType(CurrentTyres);
    float multiplier = 0.0f;
    float maxSpeed = 0.0f;
    if (radius > r.SpeedSettings.WideCornerRadiusThreshold) {
        GetMaxSpeedOnWideCorner(multiplier, maxSpeed);
    } else {
        GetMaxSpeedOnNarrowCorner(multiplier, maxSpeed);
    }
    const float speed = HMathf::Min(v * multiplier, maxSpeed);
    // Behind the safety car the lower limit is skipped, so the result may fall below the minimum
    // cornering speed.
    if (IsSafetyCarActive()) return speed;
    return HMathf::Max(speed, minCorneringSpeed);
}

}  // namespace QZSimulation
