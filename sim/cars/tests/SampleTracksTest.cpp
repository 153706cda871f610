// The shipped circuits: each design file is exactly what its control file builds, and each
// circuit is one races can run on.

#include "sim/cars/TrackAuthoring.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/tests/TrackTestSupport.h"

#include "base/Exceptions.h"
#include "sim/math/HQuaternion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

using EType = AITrackPoint::EType;
using KilnEngineNetStandard::HQuaternion;
using KilnEngineNetStandard::HVector3;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Circuit {
    const char* control;
    const char* guid;
    float minLength;
    float maxLength;
};

class SampleCircuitTest : public ::testing::TestWithParam<Circuit> {};

TEST_P(SampleCircuitTest, ShippedFileIsWhatTheControlFileBuilds) {
    const TrackDesign design = TrackAuthoring::LoadDesign(testing::ControlFile(GetParam().control));
    EXPECT_EQ(design.LayoutGuid, GetParam().guid);
    const auto layout = TrackAuthoring::Build(design);
    const std::string shipped = ReadText(TrackAuthoring::DesignFilePath(testing::DesignRoot(), design));
    ASSERT_FALSE(shipped.empty());
    // Compared as text of a million characters: report where they part, not the whole text.
    const std::string built = layout->ToDesignJson();
    size_t first = 0;
    while (first < built.size() && first < shipped.size() && built[first] == shipped[first]) ++first;
    EXPECT_EQ(first, shipped.size()) << "the build differs from the shipped file at character " << first
                                     << ": rerun track-author on " << GetParam().control;
    EXPECT_EQ(built.size(), shipped.size());
}

TEST_P(SampleCircuitTest, CircuitIsRaceable) {
    const auto layout = testing::LoadRaceLayout(GetParam().guid);
    EXPECT_GE(layout->TrackDistance, GetParam().minLength);
    EXPECT_LE(layout->TrackDistance, GetParam().maxLength);
    for (const AITrackPoint& point : layout->TrackPoints) {
        for (const HVector3 v : {point.RunOffPositionLeft(), point.RunOffPositionRight()}) {
            EXPECT_LT(std::fabs(v.x), TrackAuthoring::k_maxCoordinate);
            EXPECT_LT(std::fabs(v.z), TrackAuthoring::k_maxCoordinate);
        }
    }
    // A pit lane with a path to both player bays and a bay for every team.
    EXPECT_GT(layout->NumSpans(), layout->NumMainLoopSpans);
    ASSERT_TRUE(layout->PlayerTeam1PitLaneSplineData);
    ASSERT_TRUE(layout->PlayerTeam2PitLaneSplineData);
    for (int team = 0; team <= 12; ++team) {
        int index = -1;
        EXPECT_NO_THROW(layout->GetPitBayPoint(AITrackPoint::GetTeamPitType(team == 12, team), index)) << team;
    }
    // A grid for 24 cars.
    HVector3 position;
    HQuaternion rotation;
    for (int slot = 1; slot <= 24; ++slot) EXPECT_NO_THROW(layout->GetGridPositionAndRotation(slot, position, rotation));

    // Every span has its walls outside every kerb, asphalt and gravel area.
    for (const AITrackPoint& point : layout->TrackPoints) {
        EXPECT_GE(point.RunOffWidthLeft, point.KerbWidthLeft);
        EXPECT_GE(point.RunOffWidthLeft, point.GravelWidthLeft);
        EXPECT_GE(point.RunOffWidthRight, point.AsphaltWidthRight);
    }
    // The grid stands after the last sector line and before the lap line: a car starts in the
    // last sector of lap 0, so the first line the field crosses must be the lap line.
    const std::vector<int32_t> sectorPoints = layout->GetSectorPoints();
    ASSERT_EQ(sectorPoints.size(), 3u);
    const float lastSectorLine = layout->CumulativeAITrackPointDistances[static_cast<size_t>(sectorPoints.back())];
    for (int slot = 1; slot <= 24; ++slot) {
        layout->GetGridPositionAndRotation(slot, position, rotation);
        const int32_t span = layout->GetRacingSpanFromPosition({position.x, position.z});
        EXPECT_GT(layout->GetSpan(span).Distance, lastSectorLine) << slot;
    }
    // The walls a car meets between two spans stand clear of the edges all round the lap.
    int32_t wallSpan = 0;
    EXPECT_GE(TrackAuthoring::MainLoopWallClearance(*layout, wallSpan), TrackAuthoring::k_minWallClearance) << wallSpan;

    // Edges on the right of the direction of travel: each span's forward vector points back
    // along the lap, towards the span before it.
    for (int i = 1; i < layout->NumMainLoopSpans; ++i) {
        const auto back = layout->GetSpan(i - 1).GetPosition2d(0.5f) - layout->GetSpan(i).GetPosition2d(0.5f);
        EXPECT_GT(KilnEngineNetStandard::HVector2::Dot(back, layout->GetSpan(i).Fwd2d), 0.0f) << i;
    }
}

TEST_P(SampleCircuitTest, RacingLineUsesTheWidthAndCornersHaveRadii) {
    const auto layout = testing::LoadRaceLayout(GetParam().guid);
    float lowest = 1.0f;
    float highest = 0.0f;
    int corners = 0;
    for (int i = 0; i < layout->NumMainLoopSpans; ++i) {
        const Span& span = layout->GetSpan(i);
        lowest = std::min(lowest, span.Line);
        highest = std::max(highest, span.Line);
        // The line keeps the car on the track.
        EXPECT_GE(span.Line * span.Width, 1.5f) << i;
        EXPECT_GE((1.0f - span.Line) * span.Width, 1.5f) << i;
        if (span.Radius > 0.0f && span.Radius <= 200.0f) ++corners;
        // A span's radius is the circle through its racing-line point and its neighbours'.
        if (i > 0 && i + 1 < layout->NumMainLoopSpans) {
            const RacingSpan prev = layout->CreateRacingSpan(i - 1);
            const RacingSpan here = layout->CreateRacingSpan(i);
            const RacingSpan next = layout->CreateRacingSpan(i + 1);
            EXPECT_EQ(layout->GetSpanRadiusWithCustomLines(prev, here, next), span.Radius) << i;
        }
    }
    EXPECT_LT(lowest, 0.2f);
    EXPECT_GT(highest, 0.8f);
    EXPECT_GT(corners, layout->NumMainLoopSpans / 20);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SampleCircuitTest,
                         ::testing::Values(Circuit{"lune-oval", testing::k_ovalGuid, 796.0f, 804.0f},
                                           Circuit{"crescent-park", testing::k_roadGuid, 3000.0f, 5000.0f},
                                           Circuit{"vale-speedway", "0bed1df1-73a0-4234-8118-aafbc343bfe6", 4500.0f, 5200.0f},
                                           Circuit{"copse-hollow", "dde50d08-0afe-9422-99ee-2e200ecf2191", 3000.0f, 3400.0f},
                                           Circuit{"port-lune-streets", "ae3cad6b-751a-4fbd-b0a8-f4db9c9acf2d", 2400.0f, 2800.0f},
                                           Circuit{"ridgeway", "3de4de68-210d-4893-ba72-0d4606caa787", 4400.0f, 5000.0f}),
                         [](const auto& info) {
                             std::string name = info.param.control;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

TEST(SampleCircuitTest, OvalLapIsItsDesignedLength) {
    // Two 240 m straights and two half circles: 800 m along the centre line.
    const auto layout = testing::LoadRaceLayout(testing::k_ovalGuid);
    EXPECT_NEAR(layout->TrackDistance, 800.0f, 800.0f * 0.005f);
}

TEST(SampleCircuitTest, RoadCircuitHasSlowAndFastCorners) {
    const auto layout = testing::LoadRaceLayout(testing::k_roadGuid);
    float tightest = 1000.0f;
    int fastCornerSpans = 0;
    for (int i = 0; i < layout->NumMainLoopSpans; ++i) {
        const float radius = layout->GetSpan(i).Radius;
        if (radius <= 0.0f) continue;
        tightest = std::min(tightest, radius);
        if (radius >= 100.0f && radius <= 200.0f) ++fastCornerSpans;
    }
    EXPECT_LT(tightest, 30.0f);
    EXPECT_GT(fastCornerSpans, 20);
}

TEST(TrackAuthoringTest, DesignsThatCannotMakeACircuitAreRefused) {
    const TrackDesign oval = TrackAuthoring::LoadDesign(testing::ControlFile("lune-oval"));
    struct Case {
        const char* name;
        void (*change)(TrackDesign&);
        const char* problem;
    };
    const Case cases[] = {
        {"three control points", [](TrackDesign& d) { d.ControlPoints.resize(3); }, "at least four control points"},
        {"beyond the coordinate range",
         [](TrackDesign& d) {
             for (TrackControlPoint& p : d.ControlPoints) p.x += 950.0f;
         },
         "1000 m"},
        {"grid across the lap line", [](TrackDesign& d) { d.Grid1Distance = 100.0f; }, "grid slot"},
        {"grid after the lap line", [](TrackDesign& d) { d.Grid1Distance = 300.0f; },
         "between the last sector line and the lap line"},
        {"grid off the lap", [](TrackDesign& d) { d.Grid1Distance = -900.0f; }, "not on the lap"},
        {"no fast pit exit", [](TrackDesign& d) { d.PitFastExitPoints = 0; }, "fast exit point"},
        {"pit lane longer than the lap", [](TrackDesign& d) { d.PitEntryPoints = 200; }, "longer than the lap"},
        // Counts at their limit would overflow the pit-lane plan and lay billions of points.
        {"entry points at the limit", [](TrackDesign& d) { d.PitEntryPoints = 2147483647; }, "longer than the lap"},
        {"bay spacing at the limit", [](TrackDesign& d) { d.BaySpacing = 2147483647; }, "longer than the lap"},
        {"fast exits at the limit", [](TrackDesign& d) { d.PitFastExitPoints = 2147483647; }, "longer than the lap"},
        {"slow exits at the limit", [](TrackDesign& d) { d.PitSlowExitPoints = 2147483647; }, "longer than the lap"},
        {"stride at the limit", [](TrackDesign& d) { d.PitPointStride = 2147483647; }, "longer than the lap"},
        {"stride and entry points large",
         [](TrackDesign& d) {
             d.PitPointStride = 100000;
             d.PitEntryPoints = 100000;
         },
         "longer than the lap"},
        // Far-flung points and tiny spacings would ask for billions of track points.
        {"a point far away", [](TrackDesign& d) { d.ControlPoints[1].x = 1e30f; }, "control point lies 1000 m"},
        {"a point at infinity",
         [](TrackDesign& d) { d.ControlPoints[2].z = std::numeric_limits<float>::infinity(); },
         "control point lies 1000 m"},
        {"a point at NaN", [](TrackDesign& d) { d.ControlPoints[2].z = std::numeric_limits<float>::quiet_NaN(); },
         "control point lies 1000 m"},
        // A pit lane reaching far out would have the bake lay spans without bound.
        {"a pit lane wider than the world", [](TrackDesign& d) { d.PitLaneWidth = 8e28f; }, "track point lies 1000 m"},
        {"a pit-lane gap wider than the world", [](TrackDesign& d) { d.PitLaneGap = 1e12f; }, "track point lies 1000 m"},
        {"a micrometre spacing", [](TrackDesign& d) { d.PointSpacing = 1e-6f; }, "more than 20000 track points"},
        {"a centimetre spacing", [](TrackDesign& d) { d.PointSpacing = 0.01f; }, "more than 20000 track points"},
        {"an infinite spacing", [](TrackDesign& d) { d.PointSpacing = std::numeric_limits<float>::infinity(); },
         "too short"},
        // The GUID names the file written: nothing else may reach the file system.
        {"a path for a GUID", [](TrackDesign& d) { d.LayoutGuid = "../../x"; }, "is not a GUID"},
        {"folders for a GUID", [](TrackDesign& d) { d.LayoutGuid = "a/b"; }, "is not a GUID"},
        {"no GUID", [](TrackDesign& d) { d.LayoutGuid.clear(); }, "is not a GUID"},
        {"a braced GUID", [](TrackDesign& d) { d.LayoutGuid = "{" + d.LayoutGuid + "}"; }, "is not a GUID"},
        {"marks on one point", [](TrackDesign& d) { d.Grid1Distance = 0.0f; }, "first grid position"},
        {"walls on the edges",
         [](TrackDesign& d) {
             d.RunOffWidth = 1.0f;
             d.AsphaltWidth = 1.0f;
             d.GravelWidth = 1.0f;
         },
         "walls after span"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackDesign design = oval;
        c.change(design);
        try {
            TrackAuthoring::Build(design);
            ADD_FAILURE() << "built a broken design";
        } catch (const base::ArgumentException& error) {
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("Lune Oval"), std::string::npos) << error.what();
        }
    }
}

TEST(TrackAuthoringTest, WallsLeanInAtBendsFarFromTheOrigin) {
    // Between two spans the race blends their walls: the blend renormalises the normals but
    // keeps the mean distance from the world origin, so at a bend the wall moves by that
    // distance times the normals' shortening. The same oval with 3 m of run-off passes at the
    // origin and is refused 780 m away, where its bends' walls lean in by more than a metre.
    TrackDesign design = TrackAuthoring::LoadDesign(testing::ControlFile("lune-oval"));
    design.RunOffWidth = 3.0f;
    design.GravelWidth = 3.0f;
    const auto atOrigin = TrackAuthoring::Build(design);
    int32_t span = 0;
    const float nearClearance = TrackAuthoring::MainLoopWallClearance(*atOrigin, span);
    EXPECT_GT(nearClearance, 2.8f);
    EXPECT_LE(nearClearance, 3.0f);
    for (TrackControlPoint& point : design.ControlPoints) point.x += 780.0f;
    try {
        TrackAuthoring::Build(design);
        ADD_FAILURE() << "built an oval whose walls cut into its bends";
    } catch (const base::ArgumentException& error) {
        EXPECT_NE(std::string(error.what()).find("walls after span"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace QZSimulation
