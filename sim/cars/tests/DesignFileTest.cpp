// The design file of a track layout: what Export writes reads back to the same file, and a
// file that lost or garbled a member is refused with the file and the member named.

#include "sim/cars/TrackAuthoring.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/tests/TrackTestSupport.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace QZSimulation {
namespace {

using Json = nlohmann::ordered_json;

// Binary mode leaves line ends as they are on disk, so the comparisons below are byte for byte. A
// path that cannot be opened gives an empty string and no error, which is why the round-trip tests
// assert that there is text first.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string OvalText() { return ReadText(TrackLayout::DesignFilePath(testing::DesignRoot(), testing::k_ovalGuid)); }

// Writes the layout twice, once straight after loading and once after span set-up. Both texts must
// equal the file, so a change of key order, number format or line ends in ToDesignJson shows up
// here.
TEST(DesignFileTest, ShippedFilesReadBackToTheSameBytes) {
    for (const char* guid : {testing::k_ovalGuid, testing::k_roadGuid}) {
        SCOPED_TRACE(guid);
        const std::string path = TrackLayout::DesignFilePath(testing::DesignRoot(), guid);
        const std::string text = ReadText(path);
        ASSERT_FALSE(text.empty());
        const auto layout = TrackLayout::LoadDesignFile(path);
        // EXPECT_TRUE on == reports a plain false, where EXPECT_EQ would print both whole files on
        // a mismatch.
        EXPECT_TRUE(layout->ToDesignJson() == text);
        // A frozen layout writes its frozen spans, not the emptied list.
        layout->SetupSpans();
        layout->SetupFastSpans();
        EXPECT_TRUE(layout->ToDesignJson() == text);
    }
}

// Follows a layout from its control file through Build, Export and FromDesignJson to ToDesignJson,
// then compares values that loading or set-up works out with those of the baked layout.
TEST(DesignFileTest, BakeExportLoadExportGivesTheSameFile) {
    const TrackDesign design = TrackAuthoring::LoadDesign(testing::ControlFile("lune-oval"));
    const auto baked = TrackAuthoring::Build(design);

    // Export is given the guid but no folder, and its result is read below from JSON/TrackLayout
    // under the scratch folder, so it writes relative to the working directory. The old directory
    // is kept because later tests may use relative paths.
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("pitlune-export-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The seed stays the same between runs unless tests are shuffled, so the folder name can
    // repeat. Files left by an earlier run must go first, or an old export could pass for a new
    // one.
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
    baked->Export(design.LayoutGuid);
    // Leaving the folder comes before remove_all, as some platforms refuse to delete a working
    // directory.
    std::filesystem::current_path(before);

    const std::string exported = ReadText((scratch / "JSON" / "TrackLayout" / ("TrackLayout_" + design.LayoutGuid + ".json")).string());
    std::filesystem::remove_all(scratch);
    ASSERT_FALSE(exported.empty());
    const auto loaded = TrackLayout::FromDesignJson(exported, "exported");
    EXPECT_TRUE(loaded->ToDesignJson() == exported);

    // The derived span values are rebuilt by construction and the walls by set-up.
    ASSERT_EQ(loaded->NumSpans(), baked->NumSpans());
    loaded->SetupSpans();
    baked->SetupSpans();
    // Samples spans 0, 7, 14 and so on. Indexing both layouts with i relies on the equal counts
    // asserted above, and the values must match exactly, with no tolerance.
    for (int i = 0; i < baked->NumSpans(); i += 7) {
        const Span& a = baked->GetSpan(i);
        const Span& b = loaded->GetSpan(i);
        EXPECT_EQ(a.Fwd2d, b.Fwd2d) << i;
        EXPECT_EQ(a.SectionsToFitCar, b.SectionsToFitCar) << i;
        EXPECT_EQ(a.WallLeft, b.WallLeft) << i;
        EXPECT_EQ(a.Radius, b.Radius) << i;
        EXPECT_EQ(a.Distance, b.Distance) << i;
    }
    EXPECT_EQ(loaded->GetPitLaneSafetyCarSpan(), 0);  // known only to the process that baked
}

// One way to spoil a good file, with the two message parts it must lead to. The edit works on the
// parsed tree, so the result is still well-formed JSON and the refusal comes from the layout's own
// checks.
struct Damage {
    const char* name;
    std::function<void(Json&)> apply;
    const char* where;    // the key path the message names
    const char* problem;  // what the message says about it
};

TEST(DesignFileTest, MissingOrWrongMembersNameTheFileAndTheMember) {
    const Json pristine = Json::parse(OvalText());
    // A missing member is reported at the object that lacks it, a member of the wrong type at its
    // own path. So losing spans[3].Left names spans[3], while text for a coordinate names
    // TrackPoints[0].PositionLeft.x. The lowest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int before the minus is applied.
    const Damage damages[] = {
        {"missing top-level value", [](Json& j) { j.erase("TrackDistance"); }, "its root",
         "the member \"TrackDistance\" is missing"},
        {"missing span edge", [](Json& j) { j["spans"][3].erase("Left"); }, "spans[3]",
         "the member \"Left\" is missing"},
        {"missing vector component", [](Json& j) { j["spans"][0]["Right"].erase("z"); }, "spans[0].Right",
         "the member \"z\" is missing"},
        {"missing point kind", [](Json& j) { j["TrackPoints"][2].erase("Type"); }, "TrackPoints[2]",
         "the member \"Type\" is missing"},
        {"missing spline values", [](Json& j) { j["PlayerTeam1PitLaneSplineData"]["m_spline"]["m_xSpline"].erase("m_q"); },
         "PlayerTeam1PitLaneSplineData.m_spline.m_xSpline", "the member \"m_q\" is missing"},
        {"missing pit path total", [](Json& j) { j["PlayerTeam2PitLaneSplineData"].erase("m_totalLength"); },
         "PlayerTeam2PitLaneSplineData", "the member \"m_totalLength\" is missing"},
        {"number for a flag", [](Json& j) { j["GridStartOnRight"] = 1; }, "GridStartOnRight", "expected a boolean"},
        {"text for a coordinate", [](Json& j) { j["TrackPoints"][0]["PositionLeft"]["x"] = "a"; },
         "TrackPoints[0].PositionLeft.x", "expected a number"},
        {"object for the span list", [](Json& j) { j["spans"] = Json::object(); }, "spans", "expected an array"},
        {"fraction for an index", [](Json& j) { j["pitLaneEndSpan"] = 2.5; }, "pitLaneEndSpan", "expected an integer"},
        {"unknown turn direction", [](Json& j) { j["spans"][4]["Direction"] = 7; }, "spans[4].Direction",
         "out of the member's range"},
        {"unknown point kind", [](Json& j) { j["TrackPoints"][1]["Type"] = -1; }, "TrackPoints[1].Type",
         "out of the member's range"},
        {"span off the points", [](Json& j) { j["spans"][5]["TrackPoint1"] = 100000; }, "spans[5]",
         "names track point 100000"},
        {"too many main-loop spans", [](Json& j) { j["NumMainLoopSpans"] = 100000; }, "its root",
         "\"NumMainLoopSpans\" is 100000"},
        {"spline arrays that do not fit",
         [](Json& j) { j["PlayerTeam1PitLaneSplineData"]["m_spline"]["m_zSpline"]["m_a"].erase(0); },
         "PlayerTeam1PitLaneSplineData.m_spline.m_zSpline", "do not fit together"},
        {"pit lane's first point at the bottom of the range",
         [](Json& j) { j["FirstPitLaneAITrackPointIndex"] = -2147483647 - 1; }, "FirstPitLaneAITrackPointIndex",
         "outside -1 to"},
        {"pit lane's last point past the points", [](Json& j) { j["LastPitLaneAITrackPointIndex"] = 2147483647; },
         "LastPitLaneAITrackPointIndex", "outside -1 to"},
        {"first grid point past the points", [](Json& j) { j["Grid1AITrackPointIndex"] = 100000; },
         "Grid1AITrackPointIndex", "outside -1 to"},
        {"pit lane's start span past the spans", [](Json& j) { j["pitLaneStartSpan"] = 100000; }, "pitLaneStartSpan",
         "the layout's spans"},
        {"bay section off the points", [](Json& j) { j["PlayerTeam1PitLaneSplineData"]["m_pitBaySplineEndPoint"] = -4; },
         "PlayerTeam1PitLaneSplineData", "names track point -4"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // A fresh copy for each row keeps one damage from reaching the next.
        Json broken = pristine;
        damage.apply(broken);
        // The message has to be looked at, so the throw is caught by hand instead of with
        // EXPECT_THROW. A call that returns is recorded as a failure and the loop goes on; another
        // exception type ends the test as failed.
        try {
            TrackLayout::FromDesignJson(broken.dump(), "TrackLayout/TrackLayout_broken.json");
            ADD_FAILURE() << "a damaged file was read";
        } catch (const base::FormatException& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("\"TrackLayout/TrackLayout_broken.json\""), std::string::npos) << message;
            // The colon marks the end of the path: "at spans[3]:" is not found in a message about
            // spans[3].Left, so a report at the wrong depth fails.
            EXPECT_NE(message.find(std::string("at ") + damage.where + ":"), std::string::npos) << message;
            EXPECT_NE(message.find(damage.problem), std::string::npos) << message;
        }
    }
}

TEST(DesignFileTest, ReadOnlyDerivedAndUnknownValuesAreNotNeeded) {
    const std::string text = OvalText();
    Json lean = Json::parse(text);
    // The read-only values and the derived span and point values are recomputed.
    for (const char* key : {"FirstSpanOnMainLoop", "LastSpanOnMainLoop", "NumSpans", "NumSectors", "PitStartPoint"}) {
        lean.erase(key);
    }
    for (Json& span : lean["spans"]) {
        for (const char* key : {"Left2d", "Fwd2d", "LinePosition", "Width", "SectionsToFitCar"}) span.erase(key);
    }
    for (Json& point : lean["TrackPoints"]) {
        for (const char* key : {"Position", "RunOffPositionLeft", "IsPitLane"}) point.erase(key);
    }
    lean["PitEndPoint"] = 3;  // read-only: a wrong value changes nothing
    // An unknown member must be neither refused nor carried over, or the final comparison with the
    // original text fails.
    lean["SomethingNew"] = {{"x", 1}};
    // Keys match regardless of letter case when no member has the exact name.
    lean["trackdistance"] = lean["TrackDistance"];
    // The exact name has to go, otherwise it would match first and the lower-case key would not be
    // tried. The export must still use the original spelling.
    lean.erase("TrackDistance");
    const auto layout = TrackLayout::FromDesignJson(lean.dump(), "lean");
    EXPECT_TRUE(layout->ToDesignJson() == text);
}

TEST(DesignFileTest, PointPositionsMoveTheEdgesInFileOrder) {
    // This Json type keeps keys in file order, and assigning to an existing key keeps its place,
    // so Position still follows the two edges. With sorted keys Position would come before
    // PositionLeft and PositionRight.
    Json moved = Json::parse(OvalText());
    Json& point = moved["TrackPoints"][7];
    Json shifted = point["Position"];
    shifted["y"] = 2.0;
    point["Position"] = shifted;  // after the edges: moves both
    const auto layout = TrackLayout::FromDesignJson(moved.dump(), "moved");
    const AITrackPoint& p = layout->GetPoint(7);
    EXPECT_FLOAT_EQ(p.PositionLeft.y, 2.0f);
    EXPECT_FLOAT_EQ(p.PositionRight.y, 2.0f);
}

TEST(DesignFileTest, MissingFileAndMalformedText) {
    EXPECT_THROW(TrackLayout::LoadDesignFile(testing::DesignRoot() + "TrackLayout/TrackLayout_nothing.json"), base::Exception);
    // Text that breaks off inside a word is a syntax error, while [] is valid JSON whose root is
    // not an object. Both must come out as FormatException, so a caller need not know the JSON
    // library's own exception types.
    EXPECT_THROW(TrackLayout::FromDesignJson("{\"GridStartOnRight\": tru", "cut"), base::FormatException);
    EXPECT_THROW(TrackLayout::FromDesignJson("[]", "array"), base::FormatException);
}

}  // namespace
}  // namespace QZSimulation
