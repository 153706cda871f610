#pragma once
// One authored cross-section of a circuit: the left and right edges of the driving surface
// (in the direction of travel), what kind of place it is (start line, pit lane, a team's
// bay, a grid or sector marker), the first span baked from it, and the widths of the kerb,
// asphalt, gravel and run-off areas beyond each edge.

#include "base/Determinism.h"
#include "sim/math/HVector3.h"
#include "sim/race/RaceEnums.h"

#include <array>
#include <cstdint>

namespace QZSimulation {

class AITrackPoint {
public:
    using HVector3 = KilnEngineNetStandard::HVector3;

    enum class EType : int32_t {
        Normal = 0,
        StartLine = 1,
        PitStart = 2,
        PitEnd = 3,
        PitLane = 4,
        PitLaneFast = 5,
        PitPlayer1 = 6,
        PitPlayer2 = 7,
        PitTeam1 = 8,
        PitTeam2 = 9,
        PitTeam3 = 10,
        PitTeam4 = 11,
        PitTeam5 = 12,
        PitTeam6 = 13,
        PitTeam7 = 14,
        PitTeam8 = 15,
        PitTeam9 = 16,
        PitTeam10 = 17,
        PitSafety = 18,
        PitLaneStartLine = 19,
        Grid1 = 20,
        Grid2 = 21,
        StartSector = 22,
    };

    // The bays in team-index order: team 0 has PitPlayer1, team 1 PitPlayer2, team 2 PitTeam1 ...
    static constexpr std::array<EType, 12> k_pitBayTypes = {
        EType::PitPlayer1, EType::PitPlayer2, EType::PitTeam1, EType::PitTeam2,
        EType::PitTeam3,   EType::PitTeam4,   EType::PitTeam5, EType::PitTeam6,
        EType::PitTeam7,   EType::PitTeam8,   EType::PitTeam9, EType::PitTeam10,
    };

    HVector3 PositionLeft{-5.0f, 0.0f, 0.0f};
    HVector3 PositionRight{5.0f, 0.0f, 0.0f};
    EType Type = EType::Normal;
    int32_t FirstSpan = -1;
    float RunOffWidthLeft = 0.0f;
    float RunOffWidthRight = 0.0f;
    float KerbWidthLeft = 0.0f;
    float KerbWidthRight = 0.0f;
    float AsphaltWidthLeft = 0.0f;
    float AsphaltWidthRight = 0.0f;
    float GravelWidthLeft = 0.0f;
    float GravelWidthRight = 0.0f;

    // The midpoint of the edges; setting it moves both edges by the same amount.
    HVector3 Position() const;
    void SetPosition(HVector3 value);
    HVector3 GetPosition(float t) const;

    HVector3 RunOffPositionLeft() const;
    HVector3 RunOffPositionRight() const;

    // From the left edge to the right edge, unit length (a zero vector stays zero).
    HVector3 GetRightVector() const;
    // Up x right: it points against the direction of travel, as span forwards do.
    HVector3 GetFwdVector() const;

    bool IsPitLane() const;
    bool IsPitLaneSlow() const;
    bool IsPitStop() const;

    bool IsSpanWithinRangeOf(int32_t spanIndex, int32_t inclusiveRange) const;
    bool IsJustAfterSpan(int32_t spanIndex, int32_t inclusiveRange) const;

    // Takes the kind and the eight widths; the edges and FirstSpan stay.
    void CopyInfoFrom(const AITrackPoint& closestPoint);
    // The same edges and widths, no span, and PitLane or Normal as the kind.
    AITrackPoint Duplicate() const;

    static EType GetTeamPitType(bool isSafetyCar, int32_t teamIndex);
    // The team index of a bay (PitSafety gives 12); any other kind is an argument error.
    static int32_t GetTeamFromPitType(EType type);

    bool operator==(const AITrackPoint&) const = default;
};

class AITrackPointExtensions {
public:
    AITrackPointExtensions() = delete;
    static bool IsPlayerOrAIPitBay(AITrackPoint::EType type);
};

}  // namespace QZSimulation

PITLUNE_ENUM_NAMES(QZSimulation::AITrackPoint::EType, "Normal", "StartLine", "PitStart", "PitEnd", "PitLane",
                   "PitLaneFast", "PitPlayer1", "PitPlayer2", "PitTeam1", "PitTeam2", "PitTeam3", "PitTeam4",
                   "PitTeam5", "PitTeam6", "PitTeam7", "PitTeam8", "PitTeam9", "PitTeam10", "PitSafety",
                   "PitLaneStartLine", "Grid1", "Grid2", "StartSector")
