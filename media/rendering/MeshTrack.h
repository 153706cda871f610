#pragma once
// The track import from colour-coded meshes: a strip whose vertex colours mark the left and
// right edges, the start line on each edge and the pit garages, and an optional run-off mesh
// whose vertices are coloured by surface (kerb, grass, gravel, tarmac) beside the track. Process
// turns them into track points (both edges, run-off widths per surface and side, a mark per
// side); ConvertToAITrackPoints gives the race simulation's authored points, from which its
// track layout is built. Works on meshes in memory only; progress and errors go to the engine log.
//
//     MeshTrack track;
//     track.TrackMeshFilter = {"main loop", mesh, localToWorld};
//     if (track.Process()) layoutPoints = track.ConvertToAITrackPoints();

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/SceneEffects.h"
#include "sim/cars/AITrackPoint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class MeshTrack {
public:
    enum class ECustomType : int32_t { None = 0, StartLineLeft = 1, StartLineRight = 2, Garage = 3 };
    enum class ETrackPointType : int32_t { Left = 0, Mid = 1, Right = 2 };
    enum class ETrackRunoffType : int32_t { Kerb = 0, Grass = 1, Gravel = 2, Tarmac = 3 };

    static constexpr kiln::Color32 kColorLeft{0, 0, 255, 255};
    static constexpr kiln::Color32 kColorLeftStart{0, 0, 128, 255};
    static constexpr kiln::Color32 kColorLeftGarage{0, 0, 64, 255};
    static constexpr kiln::Color32 kColorRight{255, 0, 0, 255};
    static constexpr kiln::Color32 kColorRightStart{128, 0, 0, 255};
    static constexpr kiln::Color32 kColorRightGarage{64, 0, 0, 255};
    static constexpr kiln::Color32 kColorKerb{255, 128, 0, 255};
    static constexpr kiln::Color32 kColorGrass{0, 255, 0, 255};
    static constexpr kiln::Color32 kColorGravel{255, 255, 0, 255};
    static constexpr kiln::Color32 kColorTarmac{128, 128, 128, 255};

    // Distance at which two positions count as the same point.
    static constexpr float kVerticesComparisonThreshold = 0.05f;
    // Lift of the run-off markers the designers' tools draw.
    static constexpr kiln::Vector3 kRunoffGizmosOffset{0.0f, 0.3f, 0.0f};
    // The path-sorting comparator's values, shared by the process; Process overwrites them.
    static float kAngleThreshold;
    static float kDistanceThreshold;

    // One cross-section: both edges in the track mesh's own space, run-off widths (world units,
    // 0 = none) and a mark per side.
    struct TrackPoint {
        kiln::Vector3 Left;
        kiln::Vector3 Right;
        float KerbLeft = 0.0f, TarmacLeft = 0.0f, GravelLeft = 0.0f, GrassLeft = 0.0f;
        float KerbRight = 0.0f, TarmacRight = 0.0f, GravelRight = 0.0f, GrassRight = 0.0f;
        ECustomType TypeLeft = ECustomType::None;
        ECustomType TypeRight = ECustomType::None;

        TrackPoint() = default;
        // The designers' duplicate: positions and widths, not the marks.
        TrackPoint(const TrackPoint& other);
        TrackPoint(TrackPoint&&) noexcept = default;
        TrackPoint& operator=(const TrackPoint&) = default;
        TrackPoint& operator=(TrackPoint&&) noexcept = default;

        // Unit vector from Left to Right; zero when they are at most 0.00001 apart.
        kiln::Vector3 Direction() const;
        bool IsStartLine() const { return TypeLeft == ECustomType::StartLineLeft && TypeRight == ECustomType::StartLineRight; }
        bool IsGarage() const { return TypeLeft == ECustomType::Garage || TypeRight == ECustomType::Garage; }

        // Left pushed outwards (left) by offset, Right pushed outwards (right), or the midpoint.
        kiln::Vector3 GetPoint(ETrackPointType type, float offset) const;
        float GetRunoff(ETrackRunoffType type, bool isLeft) const;
        void SetRunoff(ETrackRunoffType type, bool isLeft, float value);
        kiln::Vector3 GetRunoffPosition(ETrackRunoffType type, bool isLeft) const;
        bool HasAnyRunoff(bool isLeft) const;

    private:
        float& Width(ETrackRunoffType type, bool isLeft);
    };

    // Designers' data: the meshes and the objects that place them in the world (a run-off
    // filter without a mesh means none).
    kiln::MeshFilter TrackMeshFilter;
    kiln::MeshFilter RunOffMeshFilter;
    int32_t NumClosestPointsToCheck = 1;
    float AngleThreshold = 0.2f;
    float DistanceThreshold = 10.0f;
    float MinDistanceToUseAngle = 0.0f;
    float LeftOffset = 0.0f;
    float RightOffset = 0.0f;
    // The right edge runs against the left one and is reversed (its first point stays first).
    bool FixSidesDirections = false;
    float TightCornerThreshold = 2.0f;
    float RunoffTightCornerMaxDistance = 100.0f;
    std::vector<TrackPoint> MeshTrackPoints;
    // The whole track runs the other way and is reversed (its first point stays first).
    bool IsTrackFlipped = false;

    // Builds MeshTrackPoints from the meshes. False, with the reason logged as an error and
    // MeshTrackPoints as it was, when the track mesh lacks a start point or points of a side,
    // the sides' counts differ, or the two edge paths end up of different lengths.
    bool Process();
    // One simulation point per track point, in world space, with the edges pushed out by the
    // offsets; the garages take PitTeam1..PitTeam10, then PitPlayer1 and PitPlayer2, in order,
    // and any garage after the twelfth stays Normal.
    std::vector<QZSimulation::AITrackPoint> ConvertToAITrackPoints() const;
    bool IsGarageOnTheLeft() const;
    void Clear();

    // The designers' tools' utilities.
    // Each position, or none where a later position lies within 0.05 of it.
    static std::vector<std::optional<kiln::Vector3>> NullifyDuplicates(const std::vector<kiln::Vector3>& positions);
    // Red, green and blue rounded to the nearest tenth of full (halves to even); alpha 255.
    static kiln::Color32 RoundColor(kiln::Color32 color);
    // The points ordered as a path from points[startIndex], each step to the best of the nearest
    // NumClosestPointsToCheck remaining points. An index outside the list gives them unordered.
    std::vector<kiln::Vector3> SortAsPath(std::vector<kiln::Vector3> points, int32_t startIndex) const;

    // Colour matching: kColorLeft exactly, every other code within 16 on red, green and blue.
    static bool Matches(kiln::Color32 color, kiln::Color32 code);

private:
    void CalculateRunoffs(std::vector<TrackPoint>& points) const;
};

}  // namespace pitlune
