/*
 * Works out positions and directions across a circuit from the two stored edges, sorts points by
 * kind, and maps team indices to pit bays and back. The midpoint, run-off edges and direction
 * vectors are computed from the edges at each call, so they follow any change to them. The kind
 * checks compare enum numbers as ranges, so reordering EType changes their answers.
 */
#include "sim/cars/AITrackPoint.h"

#include "base/Exceptions.h"
#include "sim/math/HMathf.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector3;

namespace {

// Unit length, or the zero vector unchanged (it has no direction).
HVector3 NormalizeOrZero(HVector3 v) {
    if (v == HVector3::zeroVector) return v;
    return v.Normalized();
}

bool IsBetween(AITrackPoint::EType type, AITrackPoint::EType first, AITrackPoint::EType last) {
    return static_cast<int32_t>(type) >= static_cast<int32_t>(first) &&
           static_cast<int32_t>(type) <= static_cast<int32_t>(last);
}

}  // namespace

HVector3 AITrackPoint::Position() const { return (PositionLeft + PositionRight) * 0.5f; }

// The offset is taken before either edge moves, because Position() reads both. Edges at x = -5 and
// 5 set to x = 2 become -3 and 7, still 10 apart.
void AITrackPoint::SetPosition(HVector3 value) {
    const HVector3 delta = value - Position();
    PositionLeft = PositionLeft + delta;
    PositionRight = PositionRight + delta;
}

HVector3 AITrackPoint::GetPosition(float t) const { return PositionLeft + (PositionRight - PositionLeft) * t; }

HVector3 AITrackPoint::RunOffPositionLeft() const {
    return PositionLeft + NormalizeOrZero(PositionLeft - PositionRight) * RunOffWidthLeft;
}

HVector3 AITrackPoint::RunOffPositionRight() const {
    return PositionRight + NormalizeOrZero(PositionRight - PositionLeft) * RunOffWidthRight;
}

HVector3 AITrackPoint::GetRightVector() const { return NormalizeOrZero(PositionRight - PositionLeft); }

HVector3 AITrackPoint::GetFwdVector() const {
    return NormalizeOrZero(HVector3::Cross(HVector3::upVector, GetRightVector()));
}

// The range 4 to 19 takes in the bays and PitSafety as well as the lane itself; PitStart and
// PitEnd lie outside it.
bool AITrackPoint::IsPitLane() const { return IsBetween(Type, EType::PitLane, EType::PitLaneStartLine); }

bool AITrackPoint::IsPitLaneSlow() const { return IsPitLane() && Type != EType::PitLaneFast; }

bool AITrackPoint::IsPitStop() const { return IsBetween(Type, EType::PitPlayer1, EType::PitTeam10); }

bool AITrackPoint::IsSpanWithinRangeOf(int32_t spanIndex, int32_t inclusiveRange) const {
    return HMathf::Abs(FirstSpan - spanIndex) <= inclusiveRange;
}

// One-sided, and the span itself counts: FirstSpan 10 with a range of 2 accepts spans 8, 9 and 10.
bool AITrackPoint::IsJustAfterSpan(int32_t spanIndex, int32_t inclusiveRange) const {
    const int32_t after = FirstSpan - spanIndex;
    return after >= 0 && after <= inclusiveRange;
}

void AITrackPoint::CopyInfoFrom(const AITrackPoint& closestPoint) {
    Type = closestPoint.Type;
    RunOffWidthLeft = closestPoint.RunOffWidthLeft;
    RunOffWidthRight = closestPoint.RunOffWidthRight;
    KerbWidthLeft = closestPoint.KerbWidthLeft;
    KerbWidthRight = closestPoint.KerbWidthRight;
    AsphaltWidthLeft = closestPoint.AsphaltWidthLeft;
    AsphaltWidthRight = closestPoint.AsphaltWidthRight;
    GravelWidthLeft = closestPoint.GravelWidthLeft;
    GravelWidthRight = closestPoint.GravelWidthRight;
}

// The copy has no baked span, and a bay or start line must not exist twice, so special kinds are
// dropped. PitStart becomes PitLane, but PitEnd becomes Normal.
AITrackPoint AITrackPoint::Duplicate() const {
    AITrackPoint copy = *this;
    copy.FirstSpan = -1;
    copy.Type = (IsPitLane() || Type == EType::PitStart) ? EType::PitLane : EType::Normal;
    return copy;
}

// An index outside the table takes the nearest bay: -1 gives PitPlayer1 and 15 gives PitTeam10.
AITrackPoint::EType AITrackPoint::GetTeamPitType(bool isSafetyCar, int32_t teamIndex) {
    if (isSafetyCar) return EType::PitSafety;
    const int32_t last = static_cast<int32_t>(k_pitBayTypes.size()) - 1;
    return k_pitBayTypes[static_cast<size_t>(HMathf::Clamp(teamIndex, 0, last))];
}

int32_t AITrackPoint::GetTeamFromPitType(EType type) {
    if (!IsBetween(type, EType::PitPlayer1, EType::PitSafety)) throw base::ArgumentOutOfRangeException("type");
    return static_cast<int32_t>(type) - static_cast<int32_t>(EType::PitPlayer1);
}

bool AITrackPointExtensions::IsPlayerOrAIPitBay(AITrackPoint::EType type) {
    for (AITrackPoint::EType bay : AITrackPoint::k_pitBayTypes) {
        if (bay == type) return true;
    }
    return false;
}

}  // namespace QZSimulation
