// Obstacles: once per sub-step, before it drives, a car marks which lateral sections of the
// spans ahead other cars block and how fast those cars go, counts the cars around it, and
// decides whether to follow a car, move to an open line, ask a slower car to pull over or
// return to the ideal line. Behind the safety car the cars queue by race order; in the pit
// lane they drive down the middle and stop at their bay.

#include "base/Format.h"
#include "base/FloatToInt.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"
#include "base/Exceptions.h"

#include <bit>
#include <limits>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;
using pitlune::ESafetyCarState;

namespace {

// The distance limits below are fractions or multiples of this length: a quarter is 1.375, a half
// is 2.75 and three lengths are 16.5. They are written out as numbers, so changing the length
// alone leaves them behind.
constexpr float k_carLength = 5.5f;
// Scale from a lateral position to a section index: an interval reaching 1.0 ends on
// index 12, which the blocker word keeps in its top four bits.
constexpr float k_sectionScale = 11.99f;
// Last index of the per-section speed table. The blocker word has one field more than that table,
// so a loop over sections must check this bound before touching a speed.
constexpr int32_t k_lastSection = SpanBlockers::SectionsPerSpan - 1;
constexpr float k_behindInPitLane = -1.375f;
constexpr float k_behindOnTrack = -2.75f;
constexpr float k_pitLaneReach = 16.5f;
constexpr float k_movingInPitLane = 5.0f;
constexpr int32_t k_pitGarageSpanRange = 3;
constexpr float k_safetyCarQueueGap = 1.375f;
// Behind the safety car, a car this close to the one it follows holds its line in congestion.
constexpr float k_closeBehindSafetyCarQueue = 2.75f;
constexpr float k_safetyCarOvertakeOffset = 0.25f;
constexpr float k_safetyCarOvertakeRate = 100.0f;
constexpr uint8_t k_unfollowedSectionSpeed = 255;

// Sections 0 to 12 of a blocker word, as plain five-bit fields of its 64 bits: section 12
// keeps only its low four bits.
int32_t ReadSection(const SpanBlockers& word, int32_t section) {
    // Fields hold the value plus one, so an untouched field reads back as -1, and car 0 stays
    // distinct from an empty section.
    return static_cast<int32_t>((word.bits >> (section * SpanBlockers::k_bitsPerCar)) & 31u) - 1;
}

// Replaces one field and leaves the others alone. Car 4 in section 2 is stored as 5 shifted left
// by 10 bits. The old field is masked out first because OR-ing onto it would mix two car indices.
void WriteSection(SpanBlockers& word, int32_t section, int32_t value) {
    const int32_t shift = section * SpanBlockers::k_bitsPerCar;
    const uint64_t field = static_cast<uint64_t>(value + 1) & 31u;
    word.bits = (word.bits & ~(uint64_t{31} << shift)) | (field << shift);
}

}  // namespace

// Walks the racing line span by span and fills each Blocked word, the per-section speed limits and
// the congestion count. AvoidObstacles and DoPitLanePathFinding read these words, so this has to
// run before them in a sub-step. A car is marked where it is now, then, if prediction is on, for a
// few spans further along its own planned line.
void ServerCar::UpdateObstacles() {
    const pitlune::GameRules& r = rules();
    const int32_t futureSpans = r.GeneralSteeringSettings.FutureCarSpansToTrackDuringObstacleDetection;
    const int32_t spanCount = HMathf::Min(r.OvertakeAndDefendSettings.MaxOvertakeLineSpanCount, k_racingLineLength);
    // With prediction off the table is not reset, and the loop below takes every depth as 0
    // instead of reading old entries.
    if (futureSpans >= 1) m_openCarRacingLineIndex.fill(uninitialisedOpenRacingLine);
    // The limits are shared by all spans of this call and only ever lowered by MarkInterval, so
    // they must start from the maximum each time.
    m_spanSectionMaxSpeed.fill(k_maxSpanSectionSpeed);
    if (spanCount < 1) {
        m_congestion = 0;
        return;
    }
    if (!raceState().m_spanCarMap) throw base::NullReferenceException();
    const SpanCarMap& map = *raceState().m_spanCarMap;
    const TrackLayout& track = layout();
    // Cars nearer than this, ahead or slightly behind, count as alongside. A multiplier of 1 gives
    // 2 * 5.5 = 11.
    const float closeDistance = 2.0f * (r.BrakeSettings.CarMinSpaceAheadLengthMultiplier * k_carLength);

    // Bit c stands for car c in these masks. Counting set bits at the end means that a car
    // touching several spans is counted once.
    uint32_t followed = 0;
    uint32_t behindOrClose = 0;
    uint32_t ahead = 0;
    auto& spans = RacingLine.GetSpans();
    for (int32_t i = 0; i < spanCount; ++i) {
        RacingSpan& slot = spans[static_cast<std::size_t>(i)];
        const uint32_t touching = map.GetSpanCars(slot.TrackSpanIndex);
        // The word still holds the previous sub-step's cars, so it is emptied before the pit bay
        // test, which leaves the loop early.
        slot.Blocked.Clear();
        // Spans around the car's own stop point carry only the pit garage flag. No cars are marked
        // there, so the drive into the bay is steered by the flag alone.
        if (m_pit.StopTrackPoint != nullptr && m_pit.StopTrackPoint->IsJustAfterSpan(slot.TrackSpanIndex, k_pitGarageSpanRange)) {
            slot.Blocked.SetIsPitGarage(true);
            continue;
        }
        // Ranks are compared between cars on the same span only, so they start empty for each
        // span.
        m_tempSpanRanks.Clear();
        const Span& span = track.GetSpan(slot.TrackSpanIndex);
        // The shift ends the scan once no touching or followed car is left at this index or above.
        // Followed cars are included because their predicted positions block spans they do not
        // touch yet.
        for (int32_t c = 0; c < 32 && ((touching | followed) >> c) != 0; ++c) {
            const uint32_t bit = uint32_t{1} << c;
            if (((touching | followed) & bit) == 0 || c == m_carIndex) continue;
            // A depth above zero means that the car was met on an earlier span and gives the index
            // to read next from its own racing line.
            const int32_t depth = futureSpans >= 1 ? m_openCarRacingLineIndex[static_cast<std::size_t>(c)] : 0;
            const bool touches = (touching & bit) != 0;
            if (!touches && depth <= 0) continue;
            ServerCar& other = *CarAt(c);
            // The interval starts inside out. If nothing widens it, clamping gives 1 and 0, so
            // MarkInterval gets first section 11 and last section 0 and marks nothing.
            float tmin = std::numeric_limits<float>::max();
            float tmax = std::numeric_limits<float>::lowest();

            // In the pit lane only other cars in the lane matter, and the safety car is left out.
            // Cars more than a quarter length behind count towards congestion but block nothing.
            if (InPitLane) {
                if (!other.InPitLane || other.IsSafetyCar()) continue;
                const float d = GetTrackDistanceToOtherCar(other);
                if (d < k_behindInPitLane) {
                    behindOrClose |= bit;
                    continue;
                }
                // Cars over three lengths away or moving faster cannot hold this one up. Negative
                // speeds are raised to zero first, so a car rolling backwards compares as standing
                // still.
                if (d > k_pitLaneReach || HMathf::Max(other.TrackSpeed, 0.0f) > HMathf::Max(TrackSpeed, 0.0f)) continue;
                // A car really driving through the lane blocks the full width, since everyone
                // there uses the middle and there is no line past it. One that is stopping,
                // waiting or slow is handed to PreventCarPullingOutOfPit and marks no section.
                if (other.PitState() == pitlune::EPitState::None && other.m_pit.WaitToLeave <= 0.0f &&
                    other.Speed() > k_movingInPitLane) {
                    tmin = 0.0f;
                    tmax = 1.0f;
                } else {
                    PreventCarPullingOutOfPit(other);
                    continue;
                }
            } else if (depth > 0) {
                // While a followed car still touches the span its real bounds are used and the
                // depth stays put. Prediction starts on the first span it no longer touches.
                if (touches) {
                    ProjectCarBoundsIntoSpan(other, span.Left2d, span.SpanDir, span.SpanInvLength, tmin, tmax);
                } else if (depth < futureSpans) {
                    // Past its real position the car is assumed to hold its own planned line, one
                    // section size to each side. With futureSpans at 3, depths 1 and 2 are used
                    // for the next two untouched spans, and at depth 3 the car is dropped.
                    const float line = other.RacingLine.GetLine(depth);
                    tmin = line - SpanBlockers::NormalizedSectionSize;
                    tmax = line + SpanBlockers::NormalizedSectionSize;
                    m_openCarRacingLineIndex[static_cast<std::size_t>(c)] = static_cast<uint8_t>(depth + 1);
                } else {
                    m_openCarRacingLineIndex[static_cast<std::size_t>(c)] = uninitialisedOpenRacingLine;
                    // Clearing the bit along with the index keeps the mask and the table in step,
                    // and lets the scan stop early when no other car is left.
                    followed &= ~bit;
                    continue;
                }
            } else {
                // First contact on the open track: the car touches this span and is not followed
                // yet. Cars in the pit lane and retired cars are passed over here.
                const CachedServerCarData& cached = cars().GetCachedCar(c);
                if (cached.InPitLane || cached.Retired) continue;
                const float d = GetTrackDistanceToOtherCar(other);
                // A car more than half a length behind adds to congestion but does not close any
                // section, as this car is already past it.
                if (d < k_behindOnTrack) {
                    behindOrClose |= bit;
                    continue;
                }
                // Leaving before the car is followed means that it is not predicted on later spans
                // either.
                if (r.GeneralSteeringSettings.CarsIgnoreOtherCarsMovingFaster && cached.TrackSpeed > m_maxSpeed) continue;
                if (futureSpans >= 1) {
                    // The local depth was read before this and stays 0, so this first span is
                    // marked without a speed limit. Limits from the car's speed start with the
                    // next span it blocks.
                    m_openCarRacingLineIndex[static_cast<std::size_t>(c)] = 1;
                    followed |= bit;
                }
                const bool alongside = HMathf::Abs(d) < closeDistance;
                // Only contacts within the configured number of spans add to congestion here,
                // while marking goes on for the whole search range.
                if (i < r.GeneralSteeringSettings.CongestionSpansAhead) {
                    if (alongside) {
                        behindOrClose |= bit;
                    } else {
                        ahead |= bit;
                    }
                }
                ProjectCarBoundsIntoSpan(other, span.Left2d, span.SpanDir, span.SpanInvLength, tmin, tmax);
                if (alongside && r.GeneralSteeringSettings.BlockSideOfAlongisdeCars) {
                    // The sign of the offset along this car's right vector tells the side. A car
                    // on the left has its interval stretched to 0, the left edge, and one on the
                    // right to 1, so no line is offered between it and the track edge.
                    const float side = HVector2::Dot(other.Transform.Position() - Transform.Position(), Transform.Right());
                    if (side < 0.0f) {
                        tmin = 0.0f;
                    } else {
                        tmax = 1.0f;
                    }
                }
            }
            MarkInterval(slot, c, cars().GetCachedCar(c).RaceRank, tmin, tmax, depth > 0, other.Speed());
        }
    }
    m_congestion = std::popcount(ahead) + std::popcount(behindOrClose);
}

// Turns a lateral interval into sections, rounding outwards so that a partly covered section
// counts as blocked. From 0.4 to 0.6 scales to 4.796 and 7.194 and marks sections 4 to 8. Parts
// outside the track are clamped to its edges.
void ServerCar::MarkInterval(RacingSpan& slot, int32_t otherIndex, int32_t otherRank, float tmin, float tmax,
                             bool followed, float otherSpeed) {
    const float low = HMathf::Clamp01(tmin);
    const float high = HMathf::Clamp01(tmax);
    const int32_t first = HMathf::FloorToInt(low * k_sectionScale);
    const int32_t last = HMathf::CeilToInt(high * k_sectionScale);
    // Speeds are kept in one byte, so 300 is stored as 255 and a negative speed as 0. The 255
    // given to cars not followed can never lower an entry.
    const uint8_t speed = followed ? static_cast<uint8_t>(HMathf::Min(HMathf::Max(base::FloatToInt32(otherSpeed), 0), 255))
                                   : k_unfollowedSectionSpeed;
    for (int32_t k = first; k <= last; ++k) {
        // Of several cars on one section the one further back in the race order is kept.
        if (ReadSection(m_tempSpanRanks, k) < otherRank) {
            // An empty section reads -1, so the first car with a rank of zero or more takes it,
            // and a later car of equal rank does not replace it. Both words are written together
            // because the rank word decides who holds the section in the other one.
            WriteSection(m_tempSpanRanks, k, otherRank);
            WriteSection(slot.Blocked, k, otherIndex);
        }
        if (k <= k_lastSection) {
            uint8_t& sectionSpeed = m_spanSectionMaxSpeed[static_cast<std::size_t>(k)];
            if (speed < sectionSpeed) sectionSpeed = speed;
        }
    }
}

// Turns the blocked sections into a line to drive or a car to slow down for. The target set in
// m_slowDownForCar is cleared first, so a target lasts only for the sub-step that chose it. The
// early returns leave the racing line without the smoothing at the end.
void ServerCar::AvoidObstacles(float dt) {
    const pitlune::GameRules& r = rules();
    m_slowDownForCar.Reset();
    m_summedSpanBlockers.Clear();
    Debug.BestLine = -1.0f;

    // A defender that has not won, and whose attacker has raised the flag in OvertakeAsAttacker,
    // yields by slowing and skips all line changes while the attacker is within the slowdown
    // distance.
    if (IsDueling() && !WonDuel() && ShouldSlowDownForOpponent) {
        if (m_duel.Opponent == nullptr) {
            LogError(base::Format("Duel Error: {0} still in duel with no opponent", *this));
        } else if (GetMinDistanceToOtherCar(*m_duel.Opponent) < DefenderSlowdownDistance() * k_carLength) {
            m_slowDownForCar.Set(m_duel.Opponent, m_closestCar.DistanceToCar, 0.0f);
            return;
        }
    }

    const int32_t spanCount = HMathf::Min(r.OvertakeAndDefendSettings.MaxOvertakeLineSpanCount, k_racingLineLength);
    auto& spans = RacingLine.GetSpans();
    // The array length stands for no blocked span. The merge loop then does not run, and the
    // smoothing step receives the full length.
    int32_t firstBlocked = k_racingLineLength;
    for (int32_t i = 0; i < spanCount; ++i) {
        if (!spans[static_cast<std::size_t>(i)].Blocked.IsClear()) {
            firstBlocked = i;
            break;
        }
    }
    for (int32_t i = firstBlocked; i < spanCount; ++i) m_summedSpanBlockers.Merge(spans[static_cast<std::size_t>(i)].Blocked);

    const bool onStartingStraight = r.RaceStartSettings.StartingStraightAmountForward > StartingStraightAmount();
    if (m_summedSpanBlockers.IsPitGarage()) {
        if (m_pit.StopTrackPoint == nullptr) throw base::NullReferenceException();
        const float stopLine = layout().GetPitStopLinePosition(*m_pit.StopTrackPoint);
        // From the first blocked span on, bay spans are put on the stop line and all others in the
        // middle of the lane. This loop covers the whole line, not just the searched spans.
        for (int32_t i = firstBlocked; i < k_racingLineLength; ++i) {
            RacingSpan& span = spans[static_cast<std::size_t>(i)];
            span.Line = span.Blocked.IsPitGarage() ? stopLine : 0.5f;
        }
    } else if (!m_summedSpanBlockers.IsClear()) {
        // The nearest blocked span alone decides which car is ahead and how many sections this car
        // needs.
        const RacingSpan& blockedSlot = spans[static_cast<std::size_t>(firstBlocked)];
        const SpanBlockers blocked = blockedSlot.Blocked;
        // A span narrow enough to saturate its section count must not wrap the sum negative.
        const int64_t wide =
            int64_t{blockedSlot.SectionsToFitCar} + r.OvertakeAndDefendSettings.SpansSectionsToFitCarSlack;
        const int32_t width = wide > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                          : static_cast<int32_t>(wide);
        // An attacker has its own line settings and stopping rule. A false result means that the
        // duel had no opponent and was closed, and nothing more is done this sub-step.
        if (m_duel.Role == EDuelRole::Attacker) {
            if (!OvertakeAsAttacker(blocked, width, firstBlocked, dt)) return;
        } else if (TryPickClosestCarAhead(blocked, false, m_closestCar)) {
            ServerCar& closest = *m_closestCar.Car;
            // Set when the car ahead is much slower. With a factor of 0.5 and an own speed of 60,
            // a car below 30 qualifies.
            const bool force = closest.Speed() < r.OvertakeAndDefendSettings.SpeedFactorForWideOvertake * Speed();
            // On the starting straight any car may be passed. Elsewhere only one judged easy to
            // overtake is, and it may be asked to pull over; behind any other car this one just
            // slows down.
            if (onStartingStraight) {
                const pitlune::OvertakeLineSettings& line = r.OvertakeAndDefendSettings.OvertakeLineRaceStart;
                FollowClosestCarOrSearch(line.Deviation, line.NearThreshold, width, blocked, force, firstBlocked, dt);
            } else if (IsCarEasyToOvertake(closest)) {
                if (ShouldOtherCarPullOver(closest, m_closestCar.DistanceToCar)) closest.SetCarToPullOverFor(this);
                const pitlune::OvertakeLineSettings& line = r.OvertakeAndDefendSettings.OvertakeLineEasyOvertake;
                FollowClosestCarOrSearch(line.Deviation, line.NearThreshold, width, blocked, force, firstBlocked, dt);
            } else {
                m_slowDownForCar.Set(&closest, m_closestCar.DistanceToCar, 0.0f);
            }
        }
    }

    // The starting straight takes precedence over worn tyres in choosing the weight for the
    // smoothing.
    float returnWeight = 1.0f;
    if (onStartingStraight) {
        returnWeight = r.RaceStartSettings.RaceStartLineChangeSpeed;
    } else if (TyreCondition <= 0.0f) {
        returnWeight = 0.1f;
    }
    // Pulling over replaces the smoothing instead of adding to it, so the two do not work on the
    // line in the same sub-step.
    if (m_shouldPullOver) {
        UpdatePullOver(dt);
    } else {
        SmoothRacingLine(dt, firstBlocked, returnWeight);
    }
    if (IsSafetyCar()) DriftBackToRacingLine(dt);
}

// Tries to pass first and follows only when no open line is found. The caller must have filled
// m_closestCar, because the fallback takes its target and distance from there.
bool ServerCar::FollowClosestCarOrSearch(float lineDeviation, float nearThreshold, int32_t width, SpanBlockers blocked,
                                         bool forceDistance, int32_t firstBlockedSpan, float dt) {
    float bestLine = -1.0f;
    if (TryToFindOpenLine(lineDeviation, nearThreshold, width, blocked, forceDistance, true, bestLine)) {
        Debug.BestLine = bestLine;
        MoveToOpenLine(dt, firstBlockedSpan, bestLine);
        return true;
    }
    m_slowDownForCar.Set(m_closestCar.Car, m_closestCar.DistanceToCar, 0.0f);
    return false;
}

// The result is in car lengths, which the caller scales by k_carLength. An opponent with open DRS
// brings its own distance, unless this car's DRS is open too.
float ServerCar::DefenderSlowdownDistance() const {
    if (m_duel.Opponent != nullptr && m_duel.Opponent->IsDrsOpen() && !IsDrsOpen()) {
        return m_duel.Opponent->DrsBuff.Config.DuelConfig.DuelDefenderSlowdownDistance;
    }
    return rules().DuelSettings.DuelDefenderSlowdownDistance;
}

// Returns false only when the opponent is missing. A search that finds no line still returns true,
// so the caller goes on to smooth the line.
bool ServerCar::OvertakeAsAttacker(SpanBlockers blocked, int32_t width, int32_t firstBlockedSpan, float dt) {
    const pitlune::GameRules& r = rules();
    if (m_duel.Opponent == nullptr) {
        LogError(base::Format("Duel Error: {0} still in duel with no opponent", *this));
        FinishDuel();
        // Set after FinishDuel so that no win or loss is left standing for a duel without an
        // opponent.
        m_duel.LastOutcome = EDuelOutcome::None;
        return false;
    }
    ServerCar& opponent = *m_duel.Opponent;
    const bool drsOpen = IsDrsOpen();
    const float factor = drsOpen ? DrsBuff.Config.DuelConfig.SpeedFactorForWideOvertake
                                 : r.OvertakeAndDefendSettings.SpeedFactorForWideOvertake;
    const bool force = opponent.Speed() < factor * Speed();
    float deviation;
    float nearThreshold;
    // After a won duel the line limits depend on the driving style. Every other outcome uses the
    // fixed values for a lost one.
    if (m_duel.LastOutcome == EDuelOutcome::AttackWin) {
        const pitlune::OvertakeLineSettingsWithDrivingStyle& won =
            drsOpen ? DrsBuff.Config.SteeringConfig.OvertakeLineDuelWon : r.OvertakeAndDefendSettings.OvertakeLineDuelWon;
        deviation = won.Deviation.GetValueForDrivingStyle(m_currentDrivingStyle);
        nearThreshold = won.NearThreshold.GetValueForDrivingStyle(m_currentDrivingStyle);
    } else {
        deviation = r.OvertakeAndDefendSettings.OvertakeLineDuelLost.Deviation;
        nearThreshold = r.OvertakeAndDefendSettings.OvertakeLineDuelLost.NearThreshold;
    }
    float bestLine = -1.0f;
    const bool found = TryToFindOpenLine(deviation, nearThreshold, width, blocked, force, true, bestLine);
    if (found) {
        Debug.BestLine = bestLine;
        MoveToOpenLine(dt, firstBlockedSpan, bestLine);
    } else if (r.GeneralSteeringSettings.UseNewDuelWinnerStoppingStrategy) {
        const float spacing = MinCarSpacingAhead();
        if (TryPickClosestCarAhead(blocked, false, m_closestCar) && m_closestCar.DistanceToCar < spacing) {
            m_slowDownForCar.Set(m_closestCar.Car, m_closestCar.DistanceToCar, spacing);
        }
    }
    // This is the flag the defender tests at the top of AvoidObstacles. With the setting on, it
    // gives way only while the attacker has a line to use.
    if (r.DuelSettings.DontSlowDownUntilOvertakeCanHappen) opponent.ShouldSlowDownForOpponent = found;
    return true;
}

// Chooses the one car to queue behind and possibly one to drive around;
// AvoidObstaclesWhileSafetyCarOnTrack then acts on both, so it must run afterwards.
void ServerCar::UpdateObstaclesWhileSafetyCarOnTrack() {
    const pitlune::GameRules& r = rules();
    m_slowDownForCar.Reset();
    m_carToOvertake = nullptr;
    const bool racing = raceState().SafetyCarState == ESafetyCarState::Racing;
    const float trackLength = layout().TrackDistance;

    if (racing && m_progress.RaceRank == 1) {
        ServerCar* safety = cars().GetSafetyCar().get();
        // A leader that has got past the safety car slows for it. On a 5000 lap, being 200 in
        // front is under the 2500 limit and counts, while a larger lead is not treated as having
        // passed it.
        if (safety != nullptr && safety->m_progress.LapDistance < m_progress.LapDistance &&
            m_progress.LapDistance - safety->m_progress.LapDistance < trackLength * 0.5f) {
            m_slowDownForCar.Set(safety, m_progress.LapDistance - safety->m_progress.LapDistance, 0.0f);
            return;
        }
    }

    if (!raceState().m_spanCarMap) throw base::NullReferenceException();
    const SpanCarMap& map = *raceState().m_spanCarMap;
    uint32_t congestion = 0;
    float nearestToOvertake = std::numeric_limits<float>::max();
    const auto& spans = RacingLine.GetSpans();
    for (int32_t i = 0; i < k_racingLineLength; ++i) {
        const uint32_t touching = map.GetSpanCars(spans[static_cast<std::size_t>(i)].TrackSpanIndex);
        ServerCar* follow = nullptr;
        for (int32_t c = 0; c < 32 && (touching >> c) != 0; ++c) {
            const uint32_t bit = uint32_t{1} << c;
            if ((touching & bit) == 0 || c == m_carIndex) continue;
            const CachedServerCarData& cached = cars().GetCachedCar(c);
            if (cached.InPitLane) continue;
            ServerCar& other = *CarAt(c);
            // Counted before the sorting below, so retired cars add to congestion as well.
            if (i < r.GeneralSteeringSettings.CongestionSpansAhead) congestion |= bit;
            if (cached.Retired) {
                // A retired car becomes the one to drive around without a distance test, and it
                // does not change the nearest gap, so a moving car found later can still take its
                // place.
                m_carToOvertake = &other;
                continue;
            }
            const bool leaderBehindSafetyCar = m_progress.RaceRank == 1 && other.IsSafetyCar();
            // The leader queues behind the safety car. Others follow a better ranked car on the
            // same lap or any car on a lower lap: fifth on lap 10 follows third on lap 10 and a
            // car on lap 9, but not one on lap 11.
            const bool aheadInQueue =
                leaderBehindSafetyCar ||
                (!(other.IsSafetyCar() && racing) &&
                 ((other.m_progress.CurrentLap == m_progress.CurrentLap && cached.RaceRank < m_progress.RaceRank) || other.m_progress.CurrentLap < m_progress.CurrentLap));
            if (aheadInQueue) {
                // Several queue cars can share a span; the one with the smallest lap distance is
                // taken.
                if (follow == nullptr || other.m_progress.LapDistance < follow->m_progress.LapDistance) follow = &other;
                continue;
            }
            const float gapAhead = other.m_progress.LapDistance - m_progress.LapDistance;
            if (gapAhead > k_safetyCarQueueGap) {
                // The safety car does not pick a car to overtake that is neither the leader nor on
                // the last lap.
                const bool keepForLeader =
                    IsSafetyCar() && other.m_progress.RaceRank != 1 && other.m_progress.CurrentLap < raceState().LapCount;
                if (!keepForLeader && gapAhead < nearestToOvertake) {
                    nearestToOvertake = gapAhead;
                    m_carToOvertake = &other;
                }
            }
        }
        // Spans are visited in line order, so the first one with a queue car ends the search, and
        // cars further on are not counted.
        if (follow != nullptr) {
            m_slowDownForCar.Set(follow, HMathf::Abs(follow->m_progress.LapDistance - m_progress.LapDistance), 0.0f);
            break;
        }
    }
    m_congestion = std::popcount(congestion);
}

void ServerCar::AvoidObstaclesWhileSafetyCarOnTrack(float dt) {
    const pitlune::GameRules& r = rules();
    bool useOffset = true;
    // Close behind its target the car never swings out. In high congestion it keeps its line
    // untouched, otherwise it eases back to the ideal one.
    if (m_slowDownForCar.HasTarget && GetTrackDistanceToOtherCar(*m_slowDownForCar.Car) <= k_closeBehindSafetyCarQueue) {
        if (m_congestion > r.GeneralSteeringSettings.HighCongestionThreshold) return;
        useOffset = false;
    }
    const TrackLayout& track = layout();
    for (RacingSpan& span : RacingLine.GetSpans()) {
        const float ideal = track.GetSpanRacingLine(span.TrackSpanIndex);
        float target = ideal;
        float rate = 1.0f;
        if (useOffset && m_carToOvertake != nullptr) {
            // Moves a quarter of the width up if that stays within 0.75, else down. An ideal of
            // 0.5 gives 0.75 and one of 0.6 gives 0.35. Any ideal that fails the first test is
            // above 0.5, so the second then holds.
            if (ideal + k_safetyCarOvertakeOffset <= 0.75f) {
                target = ideal + k_safetyCarOvertakeOffset;
            } else if (ideal - k_safetyCarOvertakeOffset >= 0.125f) {
                target = ideal - k_safetyCarOvertakeOffset;
            }
            rate = k_safetyCarOvertakeRate;
        }
        // Capping the factor at 1 prevents overshoot. With a step of 0.02 the normal rate closes 2
        // percent of the gap, while the overtake rate reaches the target at once.
        span.Line = HMathf::Lerp(span.Line, target, HMathf::Min(1.0f, rate * dt));
    }
    const bool roomAhead = !m_slowDownForCar.HasTarget ||
                           m_slowDownForCar.DistanceToCar > pitlune::GeneralSteeringSettings::MinDistanceToSafetyCarSneaking;
    if (!IsSafetyCar() && m_onStraight && roomAhead) KeepTyresWarm();
}

// Needs a stop point and the Blocked words from UpdateObstacles. Every span gets its line, but
// only the first car found becomes the target, since later spans lie further ahead.
void ServerCar::DoPitLanePathFinding() {
    m_slowDownForCar.Reset();
    if (m_pit.StopTrackPoint == nullptr) throw base::NullReferenceException();
    const float stopLine = layout().GetPitStopLinePosition(*m_pit.StopTrackPoint);
    for (RacingSpan& span : RacingLine.GetSpans()) {
        if (span.Blocked.IsPitGarage()) {
            span.Line = stopLine;
            continue;
        }
        span.Line = 0.5f;
        if (!m_slowDownForCar.HasTarget && !span.Blocked.IsClear() &&
            TryPickClosestCarAhead(span.Blocked, true, m_closestCar)) {
            m_slowDownForCar.Set(m_closestCar.Car, m_closestCar.DistanceToCar, 0.0f);
        }
    }
}

// Steers the safety car through its pit flag and timers alone. It heads for the pit once no
// broken-down car is left on track.
void ServerCar::UpdateSafetyCarAI(ESafetyCarState safetyCarState, bool brokenDownCarsOnTrack) {
    switch (safetyCarState) {
        case ESafetyCarState::Racing:
            if (!brokenDownCarsOnTrack) SetPittingThisLap(true);
            break;
        case ESafetyCarState::WaitingInPit:
            SetPittingThisLap(false);
            // Zeroed timers leave no pit time to serve, so the car can go when it is called.
            m_pit.RemainingQueueTime = 0.0f;
            m_pit.RemainingTime = 0.0f;
            break;
        case ESafetyCarState::NotInPlay:
            SetPittingThisLap(true);
            m_pit.RemainingQueueTime = 0.0f;
            // The largest float serves as an endless stop and keeps the car parked until the
            // waiting state zeroes it.
            m_pit.RemainingTime = std::numeric_limits<float>::max();
            break;
        case ESafetyCarState::LeavingPit:
        case ESafetyCarState::ReturningToPit:
            break;
    }
}

// Lowers Attack only; every other style is left as it is, along with its timer.
void ServerCar::SetMaxDrivingStyleToNeutral() {
    if (m_currentDrivingStyle != pitlune::EDrivingStyle::Attack) return;
    m_currentDrivingStyleTimer = 0.0f;
    SetDrivingStyle(pitlune::EDrivingStyle::Neutral);
}

}  // namespace QZSimulation
