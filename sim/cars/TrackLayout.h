#pragma once
// The simulation's model of one circuit: its authored cross-sections (main loop first, then
// the pit lane), the spans baked between them, lap distances, sectors, the grid, and the
// pit-lane paths of the two player teams.
//
// A layout is authored (Import, Bake, Export), stored as a design file, then read and set
// up for racing: SetupSpans computes each span's walls and SetupFastSpans freezes the spans.
// A frozen layout is never changed again and is shared read-only by every race on the
// circuit, so all queries are const and may run from several races at once.
//
// Sections of this file: data; set-up; span navigation; track points and bays; sectors;
// distances and positions; world placement; pit stops; racing spans; authoring; design file.

#include "base/Determinism.h"
#include "sim/cars/AITrackPoint.h"
#include "sim/cars/CubicSpline.h"
#include "sim/cars/RacingSpan.h"
#include "sim/cars/Span.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

class TrackLayout {
public:
    using HVector2 = KilnEngineNetStandard::HVector2;
    using HVector3 = KilnEngineNetStandard::HVector3;
    using HQuaternion = KilnEngineNetStandard::HQuaternion;
    using EType = AITrackPoint::EType;

    // The pit-lane path that leads a player team's car to its bay.
    class PitLineSplineData {
    public:
        CubicSpline m_spline;
        std::vector<float> m_cumulativeWaypointDistances;
        std::vector<HVector3> m_pitBaySplinePoints;
        int32_t m_pitBaySplineStartPoint = 0;
        int32_t m_pitBaySplineEndPoint = 0;
        float m_totalLength = 0.0f;
    };

    static constexpr int32_t kNumberOfSectors = 3;
    static constexpr int32_t SECTOR_ONE = 0;
    static constexpr int32_t SECTOR_TWO = 1;
    static constexpr int32_t SECTOR_THREE = 2;
    static constexpr float kSpanSpacing = 5.0f;
    // The kinds a first import places on the points before the pit lane's start line,
    // nearest first: the safety car's place, then the bays in team order.
    static constexpr std::array<EType, 13> k_baysBeforeStartLine = {
        EType::PitSafety, EType::PitPlayer1, EType::PitPlayer2, EType::PitTeam1, EType::PitTeam2,
        EType::PitTeam3,  EType::PitTeam4,   EType::PitTeam5,   EType::PitTeam6, EType::PitTeam7,
        EType::PitTeam8,  EType::PitTeam9,   EType::PitTeam10,
    };

    // ---- Data (stored in the design file unless noted) ----
    bool GridStartOnRight = false;
    float GridPositionSpacing = 6.0f;
    float GridPositionDistanceFromMiddle = 0.0f;
    bool PitGarageOnLeft = false;
    float PitGarageDistance = 3.0f;
    int32_t NumMainLoopSpans = 0;
    int32_t pitLaneStartSpan = 0;
    int32_t pitLaneEndSpan = 0;
    int32_t pitLaneStartLineSpan = 0;
    std::vector<Span> spans;
    std::vector<float> CumulativeAITrackPointDistances;
    int32_t Grid1AITrackPointIndex = -1;
    int32_t FirstPitLaneAITrackPointIndex = -1;
    int32_t LastPitLaneAITrackPointIndex = -1;
    std::shared_ptr<PitLineSplineData> PlayerTeam1PitLaneSplineData;
    std::shared_ptr<PitLineSplineData> PlayerTeam2PitLaneSplineData;
    float TrackDistance = 0.0f;
    float InvTrackDistance = 0.0f;
    float DriveStraightAtStartDistance = 50.0f;
    std::vector<AITrackPoint> TrackPoints;

    TrackLayout() = default;

    // ---- Derived values ----
    int32_t FirstSpanOnMainLoop() const { return 0; }
    int32_t LastSpanOnMainLoop() const { return NumMainLoopSpans - 1; }
    int32_t FirstSpanInPit() const { return NumMainLoopSpans; }
    int32_t LastSpanInPit() const { return NumSpans() - 1; }
    int32_t NumPoints() const { return static_cast<int32_t>(TrackPoints.size()); }
    int32_t NumMainLoopPoints() const;
    int32_t PitStartPoint() const { return FirstPointOfType(EType::PitStart); }
    int32_t PitEndPoint() const { return FirstPointOfType(EType::PitEnd); }
    int32_t NumSpans() const;
    int32_t NumSectors() const { return kNumberOfSectors; }
    bool IsFrozen() const { return useFastSpans; }

    // ---- Set-up ----
    void SetupSpans();
    void SetupFastSpans();

    // ---- Span navigation ----
    // A span index outside the spans is an index error.
    const Span& GetSpan(int32_t spanIndex) const {
        const std::vector<Span>& list = useFastSpans ? fastSpans : spans;
        if (spanIndex < 0 || static_cast<std::size_t>(spanIndex) >= list.size()) ThrowSpanIndexOutOfRange();
        return list[static_cast<std::size_t>(spanIndex)];
    }
    int32_t GetStartLineSpan() const { return 0; }
    int32_t GetPitLaneStartSpan() const { return pitLaneStartSpan; }
    int32_t GetPitLaneEndSpan() const { return pitLaneEndSpan; }
    int32_t GetPitLaneStartLineSpan() const { return pitLaneStartLineSpan; }
    int32_t GetPitLaneSafetyCarSpan() const { return pitLaneSafetyCarSpan; }
    int32_t GetNextSpan(int32_t span, bool pittingThisLap) const;
    int32_t GetPrevSpan(int32_t span, bool pittingThisLap) const;
    int32_t GetPrevSpanThroughMainLoop(int32_t span) const;
    int32_t GetPrevSpanThroughPit(int32_t span) const;
    int32_t CountNumSpansBetween(int32_t span0, int32_t span1) const;
    int32_t CountSpansCrossed(int32_t startingSpan, HVector3 newPosition, bool usePitLane) const;
    int32_t FindCloserSpan(int32_t startingSpan, HVector2 pos, bool pitting) const;
    bool IsSpanInPitLane(int32_t spanIndex) const { return spanIndex >= NumMainLoopSpans; }
    bool IsSpanInPitLaneSlow(int32_t spanIndex) const;
    bool IsSpanTheFirstBetweenTwoTrackPoints(int32_t span) const;
    int32_t GetSpanStartTrackPoint(int32_t spanIndex) const { return GetSpan(spanIndex).TrackPoint0; }
    int32_t GetSpanEndTrackPoint(int32_t spanIndex) const { return GetSpan(spanIndex).TrackPoint1; }
    float GetSpanRacingLine(int32_t spanIndex) const { return GetSpan(spanIndex).Line; }

    // ---- Track points and bays ----
    // A point index outside the points is an index error.
    const AITrackPoint& GetPoint(int32_t pointIndex) const;
    // An index outside the points is logged and answered with Normal.
    EType GetPointType(int32_t pointIndex) const;
    HVector3 GetPointPosition(int32_t pointIndex) const { return GetPoint(pointIndex).Position(); }
    HVector3 GetPointPerp(int32_t i) const { return GetPoint(i).GetRightVector(); }
    HVector3 GetPointDir(int32_t i, bool pit, bool looping) const;
    int32_t GetPointFirstSpan(int32_t pointIndex) const { return GetPoint(pointIndex).FirstSpan; }
    const AITrackPoint& GetPitBayPoint(EType pitBayType, int32_t& trackPointIndex) const;
    bool IsPitBayAfterLapBoundary(EType pitBayType) const;

    // ---- Sectors ----
    std::vector<int32_t> GetSectorPoints() const;
    void GetSectorPoints(int32_t sectorIndex, int32_t& startPoint, int32_t& endPoint) const;
    float GetSectorEndPointDistance(int32_t sectorIndex) const;
    float GetSectorStartPointProgress(int32_t sectorIndex) const;
    float GetSectorEndPointProgress(int32_t sectorIndex) const;

    // ---- Distances and lateral positions ----
    float GetDistanceToSpan(int32_t spanIndex, HVector2 pos) const;
    float GetLRCoordinateOnSpan(int32_t spanIndex, HVector2 pos) const;
    float GetNormalisedPositionAlongLine(int32_t spanIndex0, int32_t spanIndex1, float progressAlongSpan,
                                         HVector2 carPos) const;
    float GetSquaredDistanceBetweenSpans(int32_t spanIndex0, int32_t spanIndex1) const;
    HVector2 GetTrackForward(int32_t prevSpan, int32_t nextSpan) const;
    int32_t GetRacingSpanFromPosition(HVector2 pos) const;
    void PickClosestSpansFromWorldPos(HVector2 worldPos2d, int32_t prevSpan, int32_t nextSpan, int32_t nextNextSpan,
                                      int32_t& span0, int32_t& span1, float& progressBetweenSpans) const;
    float GetTrackDistanceFromPosition(int32_t prevSpan, int32_t nextSpan, HVector2 position) const;
    // The nearest point to a lap distance, or nullptr when none follows it.
    const AITrackPoint* GetPointFromDistance(float distance) const;
    HVector3 GetPositionFromDistance(float distance) const;
    HVector3 GetPositionFromDistance(float distance, float line) const;
    HVector3 GetPositionFromProgress(float progress) const;

    // ---- World placement ----
    HVector3 GetSpanPosition(int32_t spanIndex, float t) const { return GetSpan(spanIndex).GetPosition(t); }
    HVector2 GetSpanPosition2d(int32_t spanIndex, float t) const { return GetSpan(spanIndex).GetPosition2d(t); }
    float GetAltitudeAtCenterOfSpan(int32_t spanIndex) const;
    float GetAltitudeAtCurrentLineOfSpan(int32_t spanIndex, float lineNormalisedPos) const;
    void GetPositionAndRotation(int32_t spanIndex, float line, HVector3& position, HQuaternion& rotation) const;
    void GetGridPositionAndRotation(int32_t ranking, HVector3& position, HQuaternion& rotation) const;
    void GetWorldCoordinatesFromLapProgressAndLine(float progress, float line, HVector3& position,
                                                   HQuaternion& rotation) const;
    void GetWorldCoordinatesFromTrackCoordinates(float trackDistance, float line, HVector3& position,
                                                 HQuaternion& rotation) const;
    static HQuaternion GetPointRotation(const AITrackPoint& point);

    // ---- Pit stops ----
    HVector3 GetPitStopBlendedPosition(const AITrackPoint& pitStopPoint, float blend) const;
    HVector3 GetPitStopPosition(const AITrackPoint& pitStopPoint) const;
    HVector3 GetPitStopEntryPosition(const AITrackPoint& pitStopPoint) const;
    HVector3 GetPitStopExitPosition(const AITrackPoint& pitStopPoint) const;
    float GetPitStopLinePosition(const AITrackPoint& pitStopPoint) const;
    float GetPitLaneSplineDistanceFromPosition(HVector3 position, const PitLineSplineData& splineData,
                                               int32_t trackPrevIndex, int32_t trackCurrentIndex,
                                               int32_t trackNextIndex) const;
    float GetPitLaneSplineDistanceFromPositionInPitBaySpline(HVector3 position,
                                                             const PitLineSplineData& splineData) const;

    // ---- Racing spans ----
    RacingSpan CreateRacingSpan(int32_t spanIndex) const;
    RacingSpan CreateRacingSpanWithCustomLine(int32_t spanIndex, float line, float carSizeMultiplier) const;
    float GetSpanRadiusWithCustomLines(const RacingSpan& prevSpan, const RacingSpan& currSpan,
                                       const RacingSpan& nextSpan) const;

    // ---- Authoring ----
    int32_t Import(const std::vector<AITrackPoint>& trackAIPoints, const std::vector<AITrackPoint>& pitLaneAIPoints);
    void Bake();
    void BakeWithCustomSpans(float spanSpacing);
    void FixRunoffData();
    // Replaces the racing line and curve radius of an unfrozen span, recomputing the values
    // that construction derives from the line.
    void SetSpanLineAndRadius(int32_t spanIndex, float line, float radius);

    // ---- Design file ----
    // The design file's JSON text.
    std::string ToDesignJson() const;
    // Reads a design file's text; a missing member or a value of the wrong kind fails with a
    // base::FormatException naming the document and the member.
    static std::shared_ptr<TrackLayout> FromDesignJson(std::string_view text, std::string_view documentName);
    static std::shared_ptr<TrackLayout> LoadDesignFile(const std::string& path);
    // Writes "JSON/TrackLayout/TrackLayout_" + filename + ".json" under the working directory.
    void Export(const std::string& filename) const;
    // The design file of a layout GUID under a design-data root.
    static std::string DesignFilePath(const std::string& designRoot, const std::string& layoutGuid);

private:
    int32_t FirstPointOfType(EType type) const;
    int32_t GetPointIndexFromDistance(float distance) const;
    int32_t FirstCumulativeEntryAtOrAbove(float distance) const;
    HVector3 PositionFromDistance(float distance, const float* line) const;
    HVector2 SpanCentre2d(int32_t spanIndex) const;
    static float DistanceToClosestPointOnLine(HVector3 start, HVector3 end, HVector3 point);
    float PitPathDistanceFrom(HVector3 position, const PitLineSplineData& splineData, HVector3 basePoint,
                              int32_t k) const;

    void RebuildSpans(float spanSpacing);
    void AddSpans(int32_t i0, int32_t i1, float spanSpacing);
    void SetupCumulativeAITrackPointDistances();
    void SetupPitLaneSplines();
    std::shared_ptr<PitLineSplineData> SetupPitLaneSplineData(EType pitBoxType) const;
    void CheckNotFrozen(const char* message) const;
    // Kept out of line so that the span lookup, the hottest query of a race step, stays small
    // enough to inline.
    [[noreturn]] static void ThrowSpanIndexOutOfRange();

    bool useFastSpans = false;
    std::vector<Span> fastSpans;
    int32_t pitLaneSafetyCarSpan = 0;
};

}  // namespace QZSimulation
