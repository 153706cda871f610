// The track import from colour-coded meshes: every sample circuit written as PLY files and
// read back gives its authored layout; seams, reversed edges, colours, run-off repairs and the
// failures that halt the import.

#include "media/rendering/MeshTrack.h"
#include "media/rendering/PlyMesh.h"
#include "media/rendering/TrackMeshExport.h"

#include "cmake/TestPaths.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "foundation/utilities/HClass.h"
#include "sim/cars/TrackLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace pitlune {
namespace {

using QZSimulation::AITrackPoint;
using EType = AITrackPoint::EType;
namespace fs = std::filesystem;

// Builds meshes from known track points, imports them through MeshTrack and compares the resulting
// points with the ones it started from. The sample circuits go the whole way through PLY files,
// while smaller made-up tracks cover one rule each by splitting, reordering or recolouring
// vertices. In these meshes left point i is vertex 2i and right point i is vertex 2i + 1, which
// the hand-made changes rely on. Process has to succeed before the points mean anything; a failed
// one is recognised by its result and its log line. This value is the tolerance, in track units,
// for positions and widths.
constexpr float kWithin = 0.05f;

float Distance(const KilnEngineNetStandard::HVector3& a, const KilnEngineNetStandard::HVector3& b) {
    return kiln::Magnitude(HClass::Convert(a) - HClass::Convert(b));
}

// The engine's log lines while it lives.
struct LoggedHost {
    kiln::HeadlessHost host;
    std::vector<std::string> lines;
    // The handler keeps a pointer to this object, so the object must not be copied or moved while
    // subscribed. The handle stands after the lines it fills, so it is also destroyed before them.
    base::EventHandle handle = host.GetEngine().GetLog().MessageReceived.Subscribe(
        [this](const std::string& line, const std::string&, kiln::LogType) { lines.push_back(line); });
    // Looks for the text anywhere in a line, so a test may give just the fixed beginning of a
    // message that goes on with numbers.
    bool Logged(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

std::shared_ptr<kiln::Mesh> Share(kiln::Mesh mesh) { return std::make_shared<kiln::Mesh>(std::move(mesh)); }

// Writes a mesh as PLY and reads it back, as the track author and the import do.
std::shared_ptr<kiln::Mesh> ThroughPly(const kiln::Mesh& mesh, const std::string& name) {
    // The process id and the name keep test processes running side by side, and the meshes of one
    // import, from overwriting each other's files.
    const fs::path path = fs::temp_directory_path() / ("pitlune-mesh-track-" + std::to_string(::getpid()) + "-" + name + ".ply");
    std::string error;
    EXPECT_TRUE(WritePlyMesh(mesh, path.string(), &error)) << error;
    auto read = ReadPlyMesh(path.string(), &error);
    fs::remove(path);
    EXPECT_TRUE(read.has_value()) << error;
    // A failed read has already been reported above; an empty mesh is returned so the caller never
    // holds a null pointer.
    return read ? Share(std::move(*read)) : Share({});
}

// The import's points against the authored ones: edges, widths (the run-off is the widest
// surface), and the garages in order taking the bays' queue, the thirteenth staying Normal.
void ExpectSameLayout(const std::vector<AITrackPoint>& authored, const std::vector<AITrackPoint>& imported, const std::string& what) {
    // Stops here on a difference, since the loop below indexes both lists with the same number.
    ASSERT_EQ(imported.size(), authored.size()) << what;
    const EType queue[] = {EType::PitTeam1, EType::PitTeam2, EType::PitTeam3, EType::PitTeam4,  EType::PitTeam5,   EType::PitTeam6,
                           EType::PitTeam7, EType::PitTeam8, EType::PitTeam9, EType::PitTeam10, EType::PitPlayer1, EType::PitPlayer2};
    std::size_t garages = 0;
    int mismatches = 0;
    // Gives up after five differing points, so a wholly wrong import does not bury the log.
    for (std::size_t i = 0; i < authored.size() && mismatches < 5; ++i) {
        const AITrackPoint& a = authored[i];
        const AITrackPoint& b = imported[i];
        const auto widest = [](float kerb, float asphalt, float gravel, float runOff) { return std::max({kerb, asphalt, gravel, runOff}); };
        // Kerb, gravel and asphalt must come back as authored, but the run-off is compared with
        // the widest of the four: a kerb of 1.5 beside a run-off of 1 is expected back as 1.5.
        const bool same = Distance(a.PositionLeft, b.PositionLeft) <= kWithin && Distance(a.PositionRight, b.PositionRight) <= kWithin &&
                          std::fabs(a.KerbWidthLeft - b.KerbWidthLeft) <= kWithin && std::fabs(a.KerbWidthRight - b.KerbWidthRight) <= kWithin &&
                          std::fabs(a.GravelWidthLeft - b.GravelWidthLeft) <= kWithin &&
                          std::fabs(a.GravelWidthRight - b.GravelWidthRight) <= kWithin &&
                          std::fabs(a.AsphaltWidthLeft - b.AsphaltWidthLeft) <= kWithin &&
                          std::fabs(a.AsphaltWidthRight - b.AsphaltWidthRight) <= kWithin &&
                          std::fabs(widest(a.KerbWidthLeft, a.AsphaltWidthLeft, a.GravelWidthLeft, a.RunOffWidthLeft) - b.RunOffWidthLeft) <= kWithin &&
                          std::fabs(widest(a.KerbWidthRight, a.AsphaltWidthRight, a.GravelWidthRight, a.RunOffWidthRight) - b.RunOffWidthRight) <= kWithin;
        EXPECT_TRUE(same) << what << " point " << i << ": widths L " << a.KerbWidthLeft << "/" << a.AsphaltWidthLeft << "/"
                          << a.GravelWidthLeft << "/" << a.RunOffWidthLeft << " -> " << b.KerbWidthLeft << "/" << b.AsphaltWidthLeft
                          << "/" << b.GravelWidthLeft << "/" << b.RunOffWidthLeft << ", R " << a.KerbWidthRight << "/"
                          << a.AsphaltWidthRight << "/" << a.GravelWidthRight << "/" << a.RunOffWidthRight << " -> "
                          << b.KerbWidthRight << "/" << b.AsphaltWidthRight << "/" << b.GravelWidthRight << "/" << b.RunOffWidthRight
                          << ", edges off by " << Distance(a.PositionLeft, b.PositionLeft) << " and "
                          << Distance(a.PositionRight, b.PositionRight);
        if (!same) ++mismatches;
        const bool garage = QZSimulation::AITrackPointExtensions::IsPlayerOrAIPitBay(a.Type) || a.Type == EType::PitSafety;
        // The authored bay type is not expected back, just its place in the queue: the first
        // garage becomes PitTeam1 and the eleventh PitPlayer1, whatever they were. Points that are
        // not garages are expected to be Normal.
        const EType expected = garage && garages < 12 ? queue[garages] : EType::Normal;
        if (garage) ++garages;
        EXPECT_EQ(b.Type, expected) << what << " point " << i;
    }
}

struct Imported {
    MeshTrack track;
    std::vector<AITrackPoint> points;
    bool processed = false;
};

// Runs both meshes through files and the import with identity transforms. The points are converted
// even when Process fails, so callers check processed before using them.
Imported Import(const TrackMeshes& meshes, const std::string& name) {
    Imported result;
    result.track.TrackMeshFilter = {name, ThroughPly(meshes.track, name), kiln::Matrix4x4::Identity()};
    result.track.RunOffMeshFilter = {name + " run-off", ThroughPly(meshes.runOff, name + "-runoff"), kiln::Matrix4x4::Identity()};
    result.processed = result.track.Process();
    result.points = result.track.ConvertToAITrackPoints();
    return result;
}

TEST(MeshTrackTest, EverySampleCircuitsPlyMeshesGiveBackItsAuthoredLayout) {
    LoggedHost log;
    int circuits = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(testpaths::SourceDir()) / "data/design/TrackLayout")) {
        const auto layout = QZSimulation::TrackLayout::LoadDesignFile(entry.path().string());
        ASSERT_NE(layout, nullptr) << entry.path();
        ++circuits;
        const CircuitMeshes meshes = BuildCircuitMeshes(*layout);
        // The layout keeps the main loop's points first and the pit lane's behind them, so this
        // count is where the list is cut. The two parts are then imported as separate tracks.
        const int32_t mainCount = layout->NumMainLoopPoints();
        const std::vector<AITrackPoint> loop(layout->TrackPoints.begin(), layout->TrackPoints.begin() + mainCount);
        const std::vector<AITrackPoint> pit(layout->TrackPoints.begin() + mainCount, layout->TrackPoints.end());
        const std::string name = entry.path().stem().string();

        Imported mainLoop = Import(meshes.mainLoop, name + "-main");
        ASSERT_TRUE(mainLoop.processed) << name;
        // The import must begin its list at the start line; otherwise comparing point by point
        // would be shifted.
        EXPECT_TRUE(mainLoop.track.MeshTrackPoints.front().IsStartLine()) << name;
        EXPECT_FALSE(mainLoop.track.IsGarageOnTheLeft()) << name;
        ExpectSameLayout(loop, mainLoop.points, name + " main loop");

        Imported pitLane = Import(meshes.pitLane, name + "-pit");
        ASSERT_TRUE(pitLane.processed) << name;
        EXPECT_EQ(pitLane.track.IsGarageOnTheLeft(), layout->PitGarageOnLeft) << name;
        ExpectSameLayout(pit, pitLane.points, name + " pit lane");
    }
    // Without this an empty folder would pass, having compared nothing.
    EXPECT_GT(circuits, 0);
    EXPECT_TRUE(log.Logged("Track import completed!"));
}

// The track mesh with its vertices listed in another order (triangles follow them).
kiln::Mesh Reordered(const kiln::Mesh& mesh, const std::vector<int32_t>& order) {
    kiln::Mesh result;
    // The reverse of the order, from old index to new: with order 0, 2, 1 old vertex 2 lands in
    // slot 1, so where[2] is 1. The order must list every vertex once, or triangles using an
    // unlisted one would end up at slot 0.
    std::vector<int32_t> where(mesh.vertices.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        where[static_cast<std::size_t>(order[k])] = static_cast<int32_t>(k);
        result.vertices.push_back(mesh.vertices[static_cast<std::size_t>(order[k])]);
        result.colors32.push_back(mesh.colors32[static_cast<std::size_t>(order[k])]);
    }
    for (int32_t v : mesh.triangles) result.triangles.push_back(where[static_cast<std::size_t>(v)]);
    return result;
}

// A closed loop of 24 points on a circle of radius 60, 10 wide, with grass on both sides.
std::vector<AITrackPoint> Loop(int count = 24) {
    std::vector<AITrackPoint> points;
    for (int i = 0; i < count; ++i) {
        // A full turn divided by the count: 24 points lie 15 degrees apart, 6 points 60 degrees.
        // The left edge is the inner circle and the right edge the outer one.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        AITrackPoint p;
        p.PositionLeft = {55.0f * std::cos(angle), 0.0f, 55.0f * std::sin(angle)};
        p.PositionRight = {65.0f * std::cos(angle), 0.0f, 65.0f * std::sin(angle)};
        p.RunOffWidthLeft = p.RunOffWidthRight = 3.0f;
        points.push_back(p);
    }
    return points;
}

// Three variations of one 24-point loop: a duplicated vertex that must be merged, a right edge
// listed in reverse, and both direction flags together. The authored points are the reference for
// each of them.
TEST(MeshTrackTest, SeamsCountOnceAndReversedEdgesComeBackThroughTheFlags) {
    LoggedHost log;
    const std::vector<AITrackPoint> authored = Loop();
    const TrackMeshes meshes = BuildTrackMeshes(authored, true, true);

    // A seam: left vertex 10 split in two, the triangles after it using the copy.
    kiln::Mesh seam = meshes.track;
    // Vertex 20 is left point 10. Its copy becomes vertex 48, which makes the 49 vertices that the
    // log line below reports as reduced to 48.
    seam.vertices.push_back(seam.vertices[20]);
    seam.colors32.push_back(seam.colors32[20]);
    // Entry 60 begins triangle 20, so whole triangles are switched: those before it keep vertex 20
    // and those from it on use the copy. The two parts then share no left vertex here, and the
    // left path joins up only if equal positions are merged.
    for (std::size_t t = 0; t < seam.triangles.size(); ++t)
        if (seam.triangles[t] == 20 && t >= 60) seam.triangles[t] = static_cast<int32_t>(seam.vertices.size() - 1);
    Imported seamed = Import({seam, meshes.runOff}, "seam");
    ASSERT_TRUE(seamed.processed);
    EXPECT_TRUE(log.Logged("Removed duplicate vertices: 49 => 48"));
    ExpectSameLayout(authored, seamed.points, "seam");

    // The right edge listed backwards: its path runs against the left one until the flag mends it.
    std::vector<int32_t> order;
    // The left edge keeps its order as vertices 0, 2 and so on to 46. The right edge starts with
    // its start vertex 1 and then runs 47, 45, down to 3, so the start stays in place and the
    // direction alone is reversed.
    for (int i = 0; i < 24; ++i) order.push_back(2 * i);
    order.push_back(1);
    for (int i = 23; i >= 1; --i) order.push_back(2 * i + 1);
    const kiln::Mesh backwards = Reordered(meshes.track, order);
    Imported unmended = Import({backwards, meshes.runOff}, "backwards");
    ASSERT_TRUE(unmended.processed);
    // The import itself succeeds, because both edges still have 24 points. The crossed pairing
    // shows only in the positions.
    EXPECT_GT(Distance(unmended.points[1].PositionRight, authored[1].PositionRight), 1.0f) << "the edges pair up crossed";

    MeshTrack fixed;
    // The mesh is handed over directly, without a file, so the flags are tested apart from reading
    // and writing.
    fixed.TrackMeshFilter = {"backwards", Share(backwards), kiln::Matrix4x4::Identity()};
    fixed.FixSidesDirections = true;
    ASSERT_TRUE(fixed.Process());
    std::vector<AITrackPoint> plain = fixed.ConvertToAITrackPoints();
    ASSERT_EQ(plain.size(), authored.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_LE(Distance(plain[i].PositionRight, authored[i].PositionRight), kWithin) << i;

    // Both flags: the pairs are mended, then the whole track runs the other way from the start.
    fixed.IsTrackFlipped = true;
    // The same object is processed a second time; the size check after it shows that the new
    // points replace the old ones and are not added to them.
    ASSERT_TRUE(fixed.Process());
    const std::vector<AITrackPoint> flipped = fixed.ConvertToAITrackPoints();
    ASSERT_EQ(flipped.size(), authored.size());
    for (std::size_t i = 0; i < flipped.size(); ++i) {
        // Point 0 stays the start and the rest run backwards: 1 is compared with authored 23, 2
        // with 22 and 23 with 1. Left is still compared with left, so flipping changes the
        // direction but does not swap the sides.
        const std::size_t from = i == 0 ? 0 : authored.size() - i;
        EXPECT_LE(Distance(flipped[i].PositionLeft, authored[from].PositionLeft), kWithin) << i;
        EXPECT_LE(Distance(flipped[i].PositionRight, authored[from].PositionRight), kWithin) << i;
    }
    fixed.Clear();
    EXPECT_TRUE(fixed.MeshTrackPoints.empty());
    // Clearing drops the points and also takes back both flags, so an import that needs them must
    // set them again.
    EXPECT_FALSE(fixed.IsTrackFlipped || fixed.FixSidesDirections);
}

// The left code also compares alpha, so full blue with alpha 0 is refused. For the others alpha
// does not count, as the start colour with alpha 7 shows. The limit is tested from both sides: red
// 239 is 16 away from 255 and matches, 238 is 17 away and does not.
TEST(MeshTrackTest, ColoursMatchExactlyForTheLeftEdgeAndWithinSixteenForTheOthers) {
    struct Row {
        kiln::Color32 color;
        kiln::Color32 code;
        bool matches;
    };
    const Row rows[] = {
        {{0, 0, 250, 255}, MeshTrack::kColorLeft, false}, {{0, 0, 255, 0}, MeshTrack::kColorLeft, false},
        {{250, 0, 0, 255}, MeshTrack::kColorRight, true}, {{239, 0, 0, 255}, MeshTrack::kColorRight, true},
        {{238, 0, 0, 255}, MeshTrack::kColorRight, false}, {{128, 0, 0, 7}, MeshTrack::kColorRightStart, true},
        {{112, 112, 144, 255}, MeshTrack::kColorTarmac, true}, {{255, 111, 0, 255}, MeshTrack::kColorKerb, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MeshTrack::Matches(row.color, row.code), row.matches)
            << int(row.color.r) << "," << int(row.color.g) << "," << int(row.color.b) << "," << int(row.color.a);
}

// Each row spoils one thing in a six-point track. Vertices 0 and 1 are the two start points, and
// recolouring one as a plain edge point removes the start. Vertex 3 is right point 1, and a colour
// that fits no code leaves five right points against six. In the last row vertex 6, left point 3,
// is used by no triangle any more: the colours still count six and six, but the left path cannot
// be followed through it.
TEST(MeshTrackTest, AnImportThatCantPairItsEdgesHaltsWithItsReasonAndKeepsThePoints) {
    const TrackMeshes meshes = BuildTrackMeshes(Loop(6), false, true);
    struct Row {
        const char* what;
        std::function<void(kiln::Mesh&)> spoil;
        const char* error;
    };
    const Row rows[] = {
        {"no left start", [](kiln::Mesh& m) { m.colors32[0] = MeshTrack::kColorLeft; }, "Could not find Left Start point, halting!"},
        {"no right start", [](kiln::Mesh& m) { m.colors32[1] = MeshTrack::kColorRight; }, "Could not find Right Start point, halting!"},
        {"a right point too few", [](kiln::Mesh& m) { m.colors32[3] = {9, 9, 9, 255}; }, "Not the same number of Left and Right points! Left: 6, Right: 5"},
        {"a broken left chain",
         [](kiln::Mesh& m) {
             // The left edge's fourth point is moved into triangles of its own.
             for (int32_t& v : m.triangles)
                 if (v == 6) v = 7;
         },
         "Not the same number of Left and Right path points!"},
    };
    for (const Row& row : rows) {
        // A new log for each row, so a message from an earlier row cannot satisfy the check.
        LoggedHost log;
        // The change is made to a copy, leaving the shared mesh whole for the next row.
        kiln::Mesh spoilt = meshes.track;
        row.spoil(spoilt);
        MeshTrack track;
        // Two placeholder points stand for an earlier import; they must still be there after the
        // failure.
        track.MeshTrackPoints.resize(2);
        track.TrackMeshFilter = {row.what, Share(spoilt), kiln::Matrix4x4::Identity()};
        EXPECT_FALSE(track.Process()) << row.what;
        EXPECT_TRUE(log.Logged(row.error)) << row.what;
        EXPECT_EQ(track.MeshTrackPoints.size(), 2u) << row.what;
    }
}

// Grass is the widest surface at a point, and inner points without any take the mean of the grass
// around them. Two tracks are run through the same object, the second with a point moved close to
// its neighbour.
TEST(MeshTrackTest, RunOffsFillOrphansAndTightCornersAndTheGrassIsTheWidestSurface) {
    // Five points 3 m apart; grass 2 and 4 around a point without, kerb wider than grass at the end.
    std::vector<AITrackPoint> points;
    for (int i = 0; i < 5; ++i) {
        AITrackPoint p;
        p.PositionLeft = {static_cast<float>(i) * 3.0f, 0, 0};
        p.PositionRight = {static_cast<float>(i) * 3.0f, 0, -10};
        points.push_back(p);
    }
    points[1].RunOffWidthLeft = 2.0f;
    points[3].RunOffWidthLeft = 4.0f;
    points[4].KerbWidthLeft = 1.5f;
    points[4].RunOffWidthLeft = 1.0f;
    const TrackMeshes meshes = BuildTrackMeshes(points, false, true);
    MeshTrack track;
    track.TrackMeshFilter = {"strip", Share(meshes.track), kiln::Matrix4x4::Identity()};
    track.RunOffMeshFilter = {"run-off", Share(meshes.runOff), kiln::Matrix4x4::Identity()};
    ASSERT_TRUE(track.Process());
    ASSERT_EQ(track.MeshTrackPoints.size(), 5u);
    // Point 2 has no grass between 2 at point 1 and 4 at point 3, so it gets (2 + 4) / 2 = 3.
    EXPECT_NEAR(track.MeshTrackPoints[2].GrassLeft, 3.0f, 1e-4f) << "an orphan takes its neighbours' mean";
    // The kerb of 1.5 is wider than the grass of 1, so the kerb's width is taken.
    EXPECT_NEAR(track.MeshTrackPoints[4].GrassLeft, 1.5f, 1e-4f) << "the widest surface";
    // Point 0 has no grass of its own, and although point 1 beside it has 2, it must stay at
    // exactly 0.
    EXPECT_EQ(track.MeshTrackPoints[0].GrassLeft, 0.0f) << "the ends are never filled";

    // A tight corner: the middle point's neighbour within 2 m, grass further along each way.
    points[2].PositionLeft = {4.5f, 0, 0};
    // Now point 1 is the one without grass, and point 2, 1.5 away after the move, has none either.
    // The search therefore has to pass over point 2 to the 4 at point 3, which with the 2 at point
    // 0 gives the mean 3.
    points[1].RunOffWidthLeft = 0.0f;
    points[0].RunOffWidthLeft = 2.0f;
    const TrackMeshes corner = BuildTrackMeshes(points, false, true);
    // Only the meshes are exchanged; names and transforms stay, and the next Process has to
    // rebuild the points from the new meshes.
    track.TrackMeshFilter.mesh = Share(corner.track);
    track.RunOffMeshFilter.mesh = Share(corner.runOff);
    ASSERT_TRUE(track.Process());
    EXPECT_NEAR(track.MeshTrackPoints[1].GrassLeft, 3.0f, 1e-4f) << "the nearest grass back (2) and forward (4)";
}

TEST(MeshTrackTest, TheDesignersUtilitiesRoundColoursDropNearDuplicatesAndSortPaths) {
    // 0.502 to 0.5, 0.251 to 0.3, 0.98 to 1; 0.051 and 0.149 both to 0.1.
    EXPECT_EQ(MeshTrack::RoundColor({128, 64, 250, 3}), (kiln::Color32{128, 77, 255, 255}));
    // A step of 0.1 is 25.5 and is stored as 26, just as 0.5 is 127.5 and stored as 128. Alpha
    // does not take part in the rounding: it comes out as 255 from both 3 and 0.
    EXPECT_EQ(MeshTrack::RoundColor({13, 38, 0, 0}), (kiln::Color32{26, 26, 0, 255}));

    // Dropped entries are emptied rather than removed, so the result keeps its length and the
    // indices still fit the input. Of two close positions the later one survives.
    const auto nulled = MeshTrack::NullifyDuplicates({{0, 0, 0}, {0.04f, 0, 0}, {1, 0, 0}});
    ASSERT_EQ(nulled.size(), 3u);
    EXPECT_FALSE(nulled[0].has_value()) << "a later position lies within 0.05";
    EXPECT_TRUE(nulled[1].has_value());
    EXPECT_TRUE(nulled[2].has_value());

    MeshTrack track;
    const std::vector<kiln::Vector3> scattered = {{3, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // Starts at index 1, the point at x = 0, and goes on to the nearest point not yet used, which
    // gives 0, 1, 2, 3.
    const std::vector<kiln::Vector3> path = track.SortAsPath(scattered, 1);
    EXPECT_EQ(path, (std::vector<kiln::Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    // Index 7 lies outside the four points, and the list then comes back unchanged.
    EXPECT_EQ(track.SortAsPath(scattered, 7), scattered);

    // Two candidates within the distance cut: the one that keeps the heading wins over a nearer
    // one when their deviations differ by more than 0.1 and at most the angle threshold.
    track.NumClosestPointsToCheck = 2;
    // The thresholds are static, so this widens them for every MeshTrack until they are written
    // again at the end of the test.
    MeshTrack::kDistanceThreshold = 10.0f;
    MeshTrack::kAngleThreshold = 0.5f;
    // From (1, 0, 0), heading along x, the point (2, 0, 0.3) is about 1.044 away but nearly 17
    // degrees off the heading. The point (2.05, 0, 0) is 1.05 away and straight ahead, so it must
    // come next although it is slightly farther.
    const std::vector<kiln::Vector3> fork = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0.3f}, {2.05f, 0, 0}};
    const std::vector<kiln::Vector3> straight = track.SortAsPath(fork, 0);
    EXPECT_EQ(straight[2], (kiln::Vector3{2.05f, 0, 0}));
    // Written again so that later tests in this process do not sort with the values used for the
    // fork.
    MeshTrack::kAngleThreshold = 0.2f;
    MeshTrack::kDistanceThreshold = 50.0f;
}

}  // namespace
}  // namespace pitlune
