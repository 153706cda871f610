// Track progress: passing spans (which appends the racing line and triggers sector finishes),
// lap and track distance, track speed, sectors, laps and lap times, ranks and scores, and the
// per-car metrics the balancing tools read.

#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

#include <cmath>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;
using EType = AITrackPoint::EType;

namespace {

constexpr float k_msToKph = 3.6f;
// The lateral line a car takes on the spans where it leaves the pit lane.
constexpr float k_pitLaneExitLine = 0.75f;

bool IsPitLaneStartType(EType type) {
    return type == EType::PitSafety || type == EType::PitEnd || type == EType::PitLane || type == EType::PitLaneFast;
}

// The pit lane has its own start line type, so a car that crosses the line in the pits still
// finishes its sector.
bool IsSectorBoundary(EType type) {
    return type == EType::StartLine || type == EType::PitLaneStartLine || type == EType::StartSector;
}

}  // namespace

// Takes a snapshot of the spans around the car. Layout is a raw pointer, so the snapshot does not
// keep the layout alive.
SpanCarMap::CarSpans TouchedSpansOf(const ServerCar& car) {
    SpanCarMap::CarSpans spans;
    spans.CarIndex = car.CarIndex();
    spans.Layout = car.Layout().get();
    spans.PrevPrevSpan = car.PrevPrevSpan;
    spans.PrevSpan = car.PrevSpan();
    spans.NextSpan = car.NextSpan();
    spans.NextNextSpan = car.NextNextSpan();
    return spans;
}

// A car taken off the track is placed at the first span of its pit stop point, whatever its racing
// line still holds.
int32_t ServerCar::NextSpan() const {
    if (RemovedFromTrack()) return layout().GetPointFirstSpan(m_pit.StopPointIndex);
    return RacingLine.GetSpanIndex(0);
}

int32_t ServerCar::PrevSpan() const { return RacingLine.GetPrevSpanIndex(); }

int32_t ServerCar::NextNextSpan() const { return RacingLine.GetSpanIndex(1); }

// Handles the passed spans one at a time, so that a tick covering several spans still triggers
// each pit entry and sector finish in order. For each one the window moves down a slot and a new
// span is appended at its far end.
void ServerCar::PassSpans(int32_t numPassed) {
    const TrackLayout& track = layout();
    const pitlune::GeneralSteeringSettings& steering = rules().GeneralSteeringSettings;
    for (int32_t n = 0; n < numPassed; ++n) {
        // Must be read before PassedSpan(), which changes what PrevSpan() returns.
        PrevPrevSpan = PrevSpan();
        RacingLine.PassedSpan();
        const int32_t span = PrevSpan();

        bool isPassingPitLaneSpan = false;
        if (track.IsSpanTheFirstBetweenTwoTrackPoints(span)) {
            if (IsSafetyCar()) {
                HandlePassingSpanSafety(span);
            } else {
                HandlePassingSpan(span, isPassingPitLaneSpan);
            }
        }

        RacingLine.ShuffleDown();
        // Evaluated after the handlers, so a lap that has just begun counts. In a 10-lap race the
        // spans appended on lap 10 ignore the pit flag.
        const bool pitting = m_pit.DoPitStop && m_progress.CurrentLap < raceState().LapCount;
        // After the shuffle the last slot still holds the former last span, so its successor is
        // the one to append.
        const int32_t next = track.GetNextSpan(RacingLine.GetSpanIndex(k_racingLineLength - 1), pitting);

        float line;
        if (m_onStartingStraight && !IsSafetyCar()) {
            // On the starting straight a car stays in its grid lane.
            line = RacingLine.GetLine(k_racingLineLength - 2);
        } else if (isPassingPitLaneSpan) {
            line = k_pitLaneExitLine;
        } else {
            // This is the phase of the sine below. At 0.01 a span a full swing takes about 628
            // spans, and FinishSector sets a new phase when a lap ends.
            movingError += 0.01f;
            line = track.GetSpanRacingLine(next);
        }
        float slack = steering.LineNoiseAmount > 0.0f ? steering.LineNoiseAmount * HMathf::Sin(movingError) : 0.0f;
        // A car on worn tyres or broken down keeps to the left edge.
        if (TyreCondition <= 0.0f || IsBrokenDown()) {
            line = 0.0f;
            slack = 0.0f;
        }
        RacingSpan last = CreateRacingSpanWithCustomLine(next, line, slack);
        last.IsLongStraight = false;
        RacingLine.Set(k_racingLineLength - 1, last);
    }
}

// Reports through isPassingPitLaneSpan whether the span starts in the pit lane, which PassSpans
// uses to choose the line. The point types are read before a stop can teleport the car, so the
// sector test still judges the span that was passed.
void ServerCar::HandlePassingSpan(int32_t span, bool& isPassingPitLaneSpan) {
    const TrackLayout& track = layout();
    const EType start = track.GetPointType(track.GetSpanStartTrackPoint(span));
    const EType end = track.GetPointType(track.GetSpanEndTrackPoint(span));
    isPassingPitLaneSpan = IsPitLaneStartType(start);
    if (m_pit.DoPitStop && end == m_pit.StopType) {
        // A team's cars share one bay: the second waits while the first is in its stop.
        const ServerCar* teammate = TeammateCar();
        if (teammate != nullptr && teammate->m_pit.RemainingTime > 0.0f) {
            StartQueuing();
        } else {
            // Clears DoPitStop, so later spans do not start a second stop. StartQueuing leaves the
            // flag set until the wait ends in StartPitting.
            StartPitting();
        }
    }
    if (IsSectorBoundary(start)) FinishSector();
}

// Unlike the racing cars, the safety car stops on the span that starts at its bay, and no sectors
// or laps are counted for it here.
void ServerCar::HandlePassingSpanSafety(int32_t span) {
    const TrackLayout& track = layout();
    if (m_pit.DoPitStop && track.GetPointType(track.GetSpanStartTrackPoint(span)) == m_pit.StopType) StartPitting();
}

// Finds the two span edges around the point and returns how far it lies between them. Distances
// are signed, negative once an edge is behind: -2 to the previous edge and 3 to the next give -2 /
// (-2 - 3) = 0.4.
float ServerCar::GetSpanDataForPointOnCar(HVector2 worldPos2d, int32_t& span0, int32_t& span1) const {
    const TrackLayout& track = layout();
    const int32_t prev = PrevSpan();
    const int32_t next = NextSpan();
    const int32_t nextNext = NextNextSpan();
    const float dPrev = track.GetDistanceToSpan(prev, worldPos2d);
    const float dNext = track.GetDistanceToSpan(next, worldPos2d);
    const float dNextNext = track.GetDistanceToSpan(nextNext, worldPos2d);
    // The point is already past the next edge, as the nose of a car can be, so the pair moves one
    // span on.
    if (dNext < 0.0f) {
        span0 = next;
        span1 = nextNext;
        return dNext / (dNext - dNextNext);
    }
    span0 = prev;
    span1 = next;
    return dPrev / (dPrev - dNext);
}

void ServerCar::UpdateTrackDistance() {
    const TrackLayout& track = layout();
    // Must come before TrackDistance is written, because SetLapDistance reads the old value to
    // recognise the first update.
    SetLapDistance(track.GetTrackDistanceFromPosition(PrevSpan(), NextSpan(), Transform.Position()));
    // Lap 1 adds nothing and lap 0, before the first line crossing, subtracts a whole lap: on a
    // 5000 m track a car at lap distance 4900 stands at -100.
    m_progress.TrackDistance = m_progress.LapDistance + track.TrackDistance * static_cast<float>(m_progress.CurrentLap - 1);
}

// Also works out how far the car moved since the last update, so the old LapDistance has to
// survive until the last statement.
void ServerCar::SetLapDistance(float value) {
    if (m_progress.TrackDistance == 0.0f) {
        m_progress.LapDistanceTravelledLast = 0.0f;
    } else if (value >= m_progress.LapDistance) {
        m_progress.LapDistanceTravelledLast = value - m_progress.LapDistance;
    } else if (HMathf::Approximately(m_progress.CurrentLapTime, 0.0f)) {
        // A lap has just begun: a jump back of more than a tenth of a lap is the line crossing;
        // a smaller one keeps the previous gain.
        const float trackLength = layout().TrackDistance;
        if (HMathf::Abs(m_progress.LapDistance - value) > trackLength * 0.1f) {
            // On a 5000 m track a move from 4990 to 15 is a gain of 5000 - 4990 + 15 = 25. This
            // branch depends on FinishSector having zeroed CurrentLapTime.
            m_progress.LapDistanceTravelledLast = trackLength - m_progress.LapDistance + value;
        }
    } else {
        // In the middle of a lap a smaller value means the car went backwards, and the gain is
        // negative.
        m_progress.LapDistanceTravelledLast = value - m_progress.LapDistance;
    }
    m_progress.LapDistance = value;
}

float ServerCar::CompletedLapDistance() const {
    return layout().TrackDistance * static_cast<float>(m_progress.CurrentLap - 1);
}

float ServerCar::TotalLapProgress() const {
    if (!m_layout) return 0.0f;
    return m_progress.TrackDistance * m_layout->InvTrackDistance;
}

float ServerCar::LapProgress() const {
    if (!m_layout) return 0.0f;
    const float trackLength = m_layout->TrackDistance;
    // fmod keeps the sign of the distance, so a car 100 m before the line of a 5000 m track has a
    // progress of -0.02, not 0.98.
    return std::fmod(m_progress.TrackDistance, trackLength) / trackLength;
}

float ServerCar::RemainingRaceLaps() const {
    const TrackLayout& track = layout();
    return (track.TrackDistance * static_cast<float>(raceState().LapCount) - m_progress.TrackDistance) * track.InvTrackDistance;
}

float ServerCar::StartingStraightAmount() const { return m_progress.TrackDistance / layout().DriveStraightAtStartDistance; }

// TrackSpeed is the part of the velocity that points along the track, so it turns negative when
// the car moves backwards. The NaN test stops a bad value before it spreads to the steering and
// the metrics.
void ServerCar::UpdateTrackSpeed() {
    const HVector2 forward = GetTrackForward();
    const HVector2 velocity = PhysicsBody.Velocity();
    TrackSpeed = HVector2::Dot(forward, velocity);
    if (std::isnan(TrackSpeed)) throw base::Exception(base::Format("TrackSpeed is NaN {0}.{1}", forward, velocity));
}

HVector2 ServerCar::GetTrackForward() const { return layout().GetTrackForward(PrevSpan(), NextSpan()); }

// Closes a sector and, after the last one, the lap. The events fire before the counters move, so a
// listener is given the sector and lap that were just completed.
void ServerCar::FinishSector() {
    const float raceTime = raceState().ElapsedRealTime;
    m_progress.SectorTimes.push_back(raceTime);
    OnFinishSector.Invoke(m_carIndex, m_progress.CurrentLap, m_progress.CurrentSectorInLap, raceTime);
    m_progress.CurrentSectorInLap += 1;
    if (m_progress.CurrentSectorInLap >= layout().NumSectors()) {
        // Lap 0 is the run from the grid to the line; it sets no lap time and raises no lap event.
        if (m_progress.CurrentLap > 0) {
            m_progress.LastLapTime = m_progress.CurrentLapTime;
            // Zero means that no lap has been timed yet; without the test Min would keep it at
            // zero for good.
            m_progress.BestLapTime = m_progress.BestLapTime == 0.0f ? m_progress.CurrentLapTime : HMathf::Min(m_progress.BestLapTime, m_progress.CurrentLapTime);
            if (m_progress.CurrentLap == raceState().LapCount) {
                SetDrivingStyle(pitlune::EDrivingStyle::Conserve);
                // Raised before FinishedRace is set, so listeners that ask the car still see it as
                // racing.
                OnFinishRace.Invoke();
                m_progress.FinishedRace = true;
            }
            m_generalConsistency = 1.0f;
            m_corneringConsistency = 1.0f;
            movingError = GetCurrentPerformanceFactor() * 12.0f;
            OnFinishLap.Invoke(m_carIndex, m_progress.CurrentLap, raceTime);
        }
        m_progress.CurrentSectorInLap = 0;
        // Runs on the finishing lap too, which leaves CurrentLap at LapCount + 1, the value that
        // ForfeitRace also sets.
        int32_t nextLap = m_progress.CurrentLap + 1;
        if (nextLap > ServerCar::k_maxLaps) {
            if (!m_progress.FiredMaxLapsLog) {
                LogError(base::Format("[{0}]: wants to set 30 laps, race is probably stuck!", *this));
                m_progress.FiredMaxLapsLog = true;
            }
            nextLap = ServerCar::k_maxLaps;
        }
        SetCurrentLap(nextLap);
        // The zero also tells SetLapDistance that a lap has just begun.
        m_progress.CurrentLapTime = 0.0f;
    }

    if (Retired() || m_progress.FinishedRace) return;
    // Counts three sectors to a lap: in lap 2 with one sector done it is 1 + 6 - 3 = 4. On lap 0
    // the result is negative or zero at most.
    m_progress.NumberOfSectorsCompleted = m_progress.CurrentSectorInLap + m_progress.CurrentLap * 3 - 3;
    if (CrashBehaviour.IsSetToCrash()) {
        const ServerCar* leader = Cars != nullptr ? Cars->CarAtRaceRank(1) : nullptr;
        const int32_t leaderSectors = leader != nullptr ? leader->NumberOfSectorsCompleted() : 0;
        CrashBehaviour.UpdateCrashIntention(m_progress.NumberOfSectorsCompleted, leaderSectors);
    }
    CrashBehaviour.UpdateBreakdownIntention(m_progress.NumberOfSectorsCompleted);
    // Stays true until the first sector of lap 1 is complete; until then IsInOrHeadingForPitLane
    // answers false.
    m_isInFirstRaceSector = m_progress.NumberOfSectorsCompleted < 1;
}

void ServerCar::SetCurrentLap(int32_t value) {
    if (value == m_progress.CurrentLap) return;
    m_progress.CurrentLap = value;
    if (IsPlayer() && m_logger->KeepsInformation()) {
        LogInfo(base::Format("{0} began new lap. Power Unit Level {1:P1} Tyre Level {2:P1} ({3}/{4})", *this,
                             PowerUnitBattery, TyreCondition, value, raceState().LapCount));
    }
}

// Moves the lap counter past the end without raising the finish events or setting FinishedRace.
void ServerCar::ForfeitRace() { SetCurrentLap(raceState().LapCount + 1); }

bool ServerCar::IsInFinalSectorOfLastLap() const {
    return m_progress.CurrentLap == raceState().LapCount && m_progress.CurrentSectorInLap + 1 == layout().NumSectors();
}

bool ServerCar::IsInOrHeadingForPitLane() const { return !m_isInFirstRaceSector && m_pit.InOrHeadingForPitLane; }

bool ServerCar::ApproachingPitStop() const { return InPitLane && m_pit.DistanceToEntrance < 30.0f; }

// A FinalRaceRank of -1 means that no final rank has been given yet.
bool ServerCar::IsWaitingForFinalRaceRank() const { return !IsSafetyCar() && m_progress.FinishedRace && FinalRaceRank == -1; }

// A car that retires after finishing keeps its points. Before the finish the score follows the
// current rank and is provisional.
int32_t ServerCar::Score() const {
    if (Retired() && !m_progress.FinishedRace) return 0;
    return rules().GetScoreForRank(m_progress.RaceRank);
}

std::string ServerCar::RaceRankString() const {
    // Every other rank ends in "th", 21 and 22 included, as the race server writes them.
    switch (m_progress.RaceRank) {
        case 1:
            return "1st";
        case 2:
            return "2nd";
        case 3:
            return "3rd";
        default:
            return base::Format("{0}th", m_progress.RaceRank);
    }
}

bool ServerCar::Congested() const { return m_congestion > rules().GeneralSteeringSettings.HighCongestionThreshold; }

// The speed bands overlap: a tick at 8 km/h adds to all three totals. Speed is taken along the
// track, so a car rolling backwards counts as slow too.
void ServerCar::UpdateCarMetrics(float dt) {
    const float kph = TrackSpeed * k_msToKph;
    if (InPitLane || m_pit.InOrHeadingForPitLane) {
        CarMetrics.PitStops.TotalTimeInPitLane += dt;
        CarMetrics.PitStops.TotalTicksInPitLane += 1.0f;
        CarMetrics.PitStops.AccumulativeSpeedInPitLaneKph += kph;
    }
    if (kph < 10.0f) CarMetrics.Speed.TotalTimeBelow10kph += dt;
    if (kph < 50.0f) CarMetrics.Speed.TotalTimeBelow50kph += dt;
    if (kph < 100.0f) CarMetrics.Speed.TotalTimeBelow100kph += dt;
}

// The result is a fraction, not a percentage: 5 s on grass, 5 s on gravel and 90 s on track give
// 0.1.
float ServerCar::GetPercentageOfTimeOutsideOfTrack() const {
    const float outside = CumulativeWheelTimeOnGrass + CumulativeWheelTimeOnGravel;
    return outside / (CumulativeWheelTimeOnTrack + CumulativeWheelTimeOnGrass + CumulativeWheelTimeOnGravel);
}

// This is a mean over ticks, not weighted by their length: 80, 60 and 70 km/h give 70. A car that
// has not been in the pit lane gets 0 instead of a division by zero.
float ServerCar::PitStopMetrics::AveragePitLaneSpeedKph() const {
    if (TotalTicksInPitLane == 0.0f) return 0.0f;
    return AccumulativeSpeedInPitLaneKph / TotalTicksInPitLane;
}

}  // namespace QZSimulation
