/*
 * Tests JsonDataProvider against two sets of design documents. The first part writes a small
 * folder of made-up JSON for each test, builds a provider from it and checks look-ups, derived
 * stats and failure messages against numbers planted in the documents. The second part, in
 * namespace sample, reads the data folder of the source tree, compares its keys with the record
 * types and checks that its series, loadouts and rules can be raced. Building a provider also sets
 * the folder that the static DataService reads, so the two parts share that state and the sample
 * fixture sets it again before each test.
 */
#include "sim/race/JsonDataProvider.h"

#include "base/Format.h"
#include "base/JsonDocument.h"
#include "base/JsonTypes.h"
#include "sim/race/DataService.h"
#include "sim/race/HDebug.h"
#include "sim/race/testing/DebugLogCapture.h"
#include "base/Exceptions.h"
#include "sim/race/tests/DesignDataTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pitlune::CarComponentType;
using pitlune::CardIdentifier;
using pitlune::JsonDataProvider;
using pitlune::TeamLoadoutData;
using pitlune::testing::DesignFolder;
using pitlune::testing::MessageOf;
using QZSimulation::HDebug;
using QZSimulation::HDebugLevel;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

constexpr const char* k_oval = "f3660b52-d13f-7488-6be0-34bfe739521f";   // LuneOval
constexpr const char* k_park = "9904b912-613f-4009-8d19-a506d02c8594";   // CrescentPark
constexpr const char* k_spare = "0bed1df1-73a0-4234-8118-aafbc343bfe6";  // Monza, named by no series

// One card with five levels; stats grow with the level so each level reads apart.
std::string ComponentCard(const std::string& id, const std::string& name, int base) {
    // With base 20 the speeds run from 20 to 24, the cornering values from 120 to 124 and drs from
    // 0 to 4, so a test can work out an expected stat as base plus level.
    std::string levels;
    for (int level = 0; level < 5; ++level) {
        const int v = base + level;
        // The explicit std::string makes the plus signs join strings; two plain literals cannot be
        // added.
        levels += (level ? "," : "") + std::string(R"({"speed": )") + std::to_string(v) +
                  R"(, "cornering": )" + std::to_string(v + 100) + R"(, "powerUnit": 2, "qualifying": 3, "drs": )" +
                  std::to_string(level) + R"(, "pitStopTime": 1.25})";
    }
    return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "carPartStatsPerLevel": [)" + levels + "]}";
}

// The driver counterpart of ComponentCard: only overtaking varies with the level, as base plus
// level, so it is the stat to test when the level matters.
std::string DriverCard(const std::string& id, const std::string& name, int base) {
    std::string levels;
    for (int level = 0; level < 5; ++level) {
        levels += (level ? "," : "") + std::string(R"({"overtaking": )") + std::to_string(base + level) +
                  R"(, "blocking": 4, "qualifying": 5, "tyreUse": 6, "raceStart": 7})";
    }
    return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "driverStatsPerLevel": [)" + levels + "]}";
}

// Puts all eight cards at the same level. The Guid values must match the ids of the cards written
// by WriteSmallFolder, or the loadout cannot be resolved to stats.
std::string Loadout(int level) {
    const std::string l = std::to_string(level);
    return R"({"m_driver1Component": {"Guid": "drv-a", "Level": )" + l +
           R"(}, "m_driver2Component": {"Guid": "drv-b", "Level": )" + l +
           R"(}, "m_frontWingComponent": {"Guid": "fw", "Level": )" + l +
           R"(}, "m_rearWingComponent": {"Guid": "rw", "Level": )" + l +
           R"(}, "m_suspensionComponent": {"Guid": "su", "Level": )" + l +
           R"(}, "m_brakesComponent": {"Guid": "br", "Level": )" + l +
           R"(}, "m_engineComponent": {"Guid": "en", "Level": )" + l +
           R"(}, "m_gearboxComponent": {"Guid": "gb", "Level": )" + l + "}}";
}

// The id is what a series lists in trackIds, while trackGuid picks the layout file; the two are
// kept apart so that tests can point one id at another circuit.
std::string TrackData(const std::string& id, const std::string& guid, const std::string& rules, int lapcount) {
    return R"({"id": ")" + id + R"(", "trackGuid": ")" + guid + R"(", "lapcount": )" + std::to_string(lapcount) +
           R"(, "gameRules": ")" + rules + R"(", "aiStatsConfigDuels": "Series 1", "bestHardTime": 40.0})";
}

// A small design folder that every operation of the provider can read: three series over
// two circuits, a spare layout, two rules tables, one card per component family, two
// drivers, boosts and a test loadout.
void WriteSmallFolder(const DesignFolder& folder) {
    // Type 1 and Type 3 let a test tell which table it was handed. QualificationEndCountdown is
    // left out of both, so a value read for it does not come from the document.
    folder.Write("QZGameRulesData/GameRules.json", R"({"Type": 1, "TimeWarp": 2.0})");
    folder.Write("QZGameRulesData/Easy.json", R"({"Type": 3, "RaceStartCountdown": 2.0})");
    folder.Write("ServerTrackData/oval.json", TrackData("oval", k_oval, "Easy", 8));
    folder.Write("ServerTrackData/park.json", TrackData("park", k_park, "GameRules", 4));
    // The loop runs over the very pointers stored in the constants, so comparing addresses is
    // enough to pick the distance. The distances 10, 20 and 30 identify the layouts later.
    for (const char* guid : {k_oval, k_park}) {
        folder.Write(std::string("TrackLayout/TrackLayout_") + guid + ".json",
                     pitlune::testing::SmallLayoutJson(guid == k_oval ? 10.0f : 20.0f));
    }
    folder.Write(std::string("TrackLayout/TrackLayout_") + k_spare + ".json", pitlune::testing::SmallLayoutJson(30.0f));
    // Three entries with engine speeds 11, 12 and 13, so both the number of AI cars and their
    // order can be checked.
    folder.Write("AiStatsConfig/Series 1.json",
                 R"([{"m_engine": {"Speed": 11}}, {"m_engine": {"Speed": 12}}, {"m_engine": {"Speed": 13}}])");
    folder.Write("AiStatsConfig/Hard.json", R"([{"m_teamScore": 99}])");
    // The bot loadouts use levels 1, 2 and 0 for series 0, 1 and 2. As level and series index
    // differ, a look-up that confuses them gives a wrong stat.
    folder.Write("Series/Series.json", "[" + std::string(R"({"index": 0, "trackIds": ["oval", "park"], "botLoadout": )") +
                                           Loadout(1) + R"(}, {"index": 1, "trackIds": ["park"], "botLoadout": )" +
                                           Loadout(2) + R"(}, {"index": 2, "trackIds": ["park", "oval", "park"], "botLoadout": )" +
                                           Loadout(0) + "}]");
    // The bases are ten apart and a card spans only five levels, so no two families share a speed
    // and a card in the wrong slot shows up.
    folder.Write("CarComponentList/Brakes.json", "[" + ComponentCard("br", "Disc", 10) + "]");
    folder.Write("CarComponentList/Engine.json", "[" + ComponentCard("en", "V6", 20) + "]");
    folder.Write("CarComponentList/Suspension.json", "[" + ComponentCard("su", "Coil", 30) + "]");
    folder.Write("CarComponentList/Gearbox.json", "[" + ComponentCard("gb", "Seq", 40) + "]");
    folder.Write("CarComponentList/Front Wing.json", "[" + ComponentCard("fw", "Blade", 50) + "]");
    folder.Write("CarComponentList/Rear Wing.json", "[" + ComponentCard("rw", "Flap", 60) + "]");
    folder.Write("Drivers/Drivers.json", "[" + DriverCard("drv-a", "Ada", 10) + "," + DriverCard("drv-b", "Bo", 20) + "]");
    // Two boosts carry the name nitro, which makes the choice between equal names testable.
    folder.Write("Boosts/Boosts.json", R"({"Name": "Boosts", "Data": [
        {"Internalname": "nitro", "Guid": "b-1", "Speedtier": 5},
        {"Internalname": "grip", "Guid": "b-2", "Cornerstier": 2, "Blocktier": 1},
        {"Internalname": "nitro", "Guid": "b-3", "Speedtier": 1}]})");
    // Starter sits on the lowest level and Pro on the highest of the five, so shifting Starter by
    // -1 or Pro by 1 leaves the table.
    folder.Write("TestLoadouts/AllTestLoadouts.json", R"({"Starter": )" + Loadout(0) + R"(, "Pro": )" + Loadout(4) + "}");
}

// Gives each test a freshly written folder. Build is called by the test itself and not in SetUp,
// so a test can change documents first, or build a second provider after changing them.
class JsonDataProviderTest : public ::testing::Test {
protected:
    void SetUp() override { WriteSmallFolder(folder); }
    JsonDataProvider Build() const { return JsonDataProvider(folder.Root()); }

    DesignFolder folder;
};

TEST_F(JsonDataProviderTest, SeriesPositionsResolveToTheirTrackDataAndSharedPreparedLayouts) {
    const JsonDataProvider provider = Build();
    // Construction has a side effect beyond the object: it points the static DataService at the
    // same folder.
    EXPECT_EQ(pitlune::DataService::JSONFolder(), folder.Root());

    EXPECT_EQ(provider.GetTrackData(0, 0)->id, "oval");
    // Series 2 lists park, oval, park, so position 2 is park again and a repeated track still
    // counts as a position of its own.
    EXPECT_EQ(provider.GetTrackData(2, 2)->id, "park");
    EXPECT_EQ(provider.GetTrackCountInSeries(2), 3);
    // One layout object per GUID, whichever series names it, prepared for racing.
    EXPECT_EQ(provider.GetTrack(0, 1), provider.GetTrack(2, 0));
    EXPECT_EQ(provider.GetTrack(0, 1), provider.GetTrack(k_park));
    EXPECT_TRUE(provider.GetTrack(0, 1)->IsFrozen());
    EXPECT_EQ(provider.GetTrack(0, 0)->TrackDistance, 10.0f);
    // Each GUID appears once, although park is used by all three series, and the spare layout is
    // absent because no series leads to it.
    EXPECT_THAT(provider.GetAllTrackGuids(), ElementsAre(k_oval, k_park));

    // A layout no series names is still there, but left as read.
    EXPECT_EQ(provider.GetTrack(k_spare)->TrackDistance, 30.0f);
    EXPECT_FALSE(provider.GetTrack(k_spare)->IsFrozen());
    EXPECT_EQ(provider.AllTrackLayouts().size(), 3u);
    EXPECT_EQ(MessageOf([&] { provider.GetTrack("0000"); }),
              "[JsonDataProvider] Track Layout with GUID (0000) not found!");
    EXPECT_THROW(provider.GetTrack("0000"), base::KeyNotFoundException);

    // A track used by several series reports the first one: park is in series 0, 1 and 2 and gives
    // 0. Ids are matched with case, so Park is unknown and gives -1 instead of failing.
    EXPECT_EQ(provider.GetTrackSeriesIndex("park"), 0);
    EXPECT_EQ(provider.GetTrackSeriesIndex("oval"), 0);
    EXPECT_EQ(provider.GetTrackSeriesIndex("Park"), -1);
    // The order and the repeats of the request are kept: series 2, 1 and 2 give three, one and
    // three tracks, seven in all.
    const std::vector<int32_t> picked = {2, 1, 2};
    std::vector<std::string> ids;
    for (const auto& track : provider.GetAllTracksInSeries(picked)) ids.push_back(track->id);
    EXPECT_THAT(ids, ElementsAre("park", "oval", "park", "park", "park", "oval", "park"));
}

TEST_F(JsonDataProviderTest, IndexesOutsideTheTablesFailNamingTheIndex) {
    const JsonDataProvider provider = Build();
    // Each row pairs a call with the text its message must contain. Series 0 to 2 exist, so 3 is
    // the first index past the end, and series 1 has a single track, so track 1 is already outside
    // it.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"Series index 3", [&] { provider.GetTrack(3, 0); }},
        {"Series index -1", [&] { provider.GetTrackData(-1, 0); }},
        {"Track index 1 is outside series 1", [&] { provider.GetTrack(1, 1); }},
        {"Track index -1", [&] { provider.GetRules(0, -1); }},
        {"Series index 5", [&] { provider.GetBotStats(5); }},
        {"Series index 3", [&] { provider.GetAllTrackNames(3); }},
        {"Series index 3", [&] { provider.AllDistinctTrackDatas(); }},  // twelve series walked
        {"Series index 3", [&] { provider.AllTrackSeries1to7(); }},
    };
    for (const auto& [text, call] : calls) {
        SCOPED_TRACE(text);
        // The call is made twice, once to read the message and once to check the exception type.
        EXPECT_THAT(MessageOf(call), HasSubstr(text));
        EXPECT_THROW(call(), base::IndexOutOfRangeException);
    }
}

TEST_F(JsonDataProviderTest, DuplicateTrackIdsKeepTheFirstDocumentInNameOrderAndAreLogged) {
    // Written in the opposite order of their names: the listing, not the disk, decides.
    folder.Write("ServerTrackData/zz-copy.json", TrackData("oval", k_park, "GameRules", 19));
    // By name the listing reads aa-first, no-id, oval, park, zz-copy. Three documents claim the id
    // oval with lap counts 12, 8 and 19, so a result of 12 proves that aa-first won.
    folder.Write("ServerTrackData/aa-first.json", TrackData("oval", k_oval, "GameRules", 12));
    folder.Write("ServerTrackData/no-id.json", R"({"trackGuid": "x", "lapcount": 3})");
    // The capture has to exist before Build, because the warnings are logged while the provider is
    // constructed.
    QZSimulation::testing::DebugLogCapture log;
    const JsonDataProvider provider = Build();
    const std::vector<std::string> warnings = log.Lines(QZSimulation::HDebugLevel::Warning);

    EXPECT_EQ(provider.GetTrackData("oval")->lapcount, 12);
    EXPECT_EQ(provider.GetTrackData(0, 0)->lapcount, 12);
    // One warning for the document without an id and one for each of the two rejected copies.
    // ASSERT is needed because the following lines index into the list.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_THAT(warnings[0], HasSubstr("no-id.json"));
    // A duplicate warning names both the rejected document and the one that was kept, so the data
    // can be corrected from the log alone.
    EXPECT_THAT(warnings[1], AllOf(HasSubstr("'oval'"), HasSubstr(folder.Root() + "ServerTrackData/oval.json"),
                                       HasSubstr("aa-first.json")));
    EXPECT_THAT(warnings[2], AllOf(HasSubstr("zz-copy.json"), HasSubstr("aa-first.json")));
    std::vector<std::string> order;
    // The document without an id is left out of the table, and the three claims on oval leave one
    // entry.
    for (const auto& track : provider.AllTrackDatas()) order.push_back(track->id);
    EXPECT_THAT(order, ElementsAre("oval", "park"));
}

TEST_F(JsonDataProviderTest, ConstructionFailsOnDataThatDoesNotJoinUp) {
    const std::string layoutFile = std::string("TrackLayout/TrackLayout_") + k_park + ".json";
    // Each case damages one thing in an otherwise valid folder and lists fragments that the
    // failure message must contain. For duplicate ids these name the later entry and also the
    // earlier one it collides with, for instance Gearbox.json[0] against Engine.json[0].
    const struct {
        const char* name;
        std::function<void(const DesignFolder&)> damage;
        std::vector<std::string> message;
    } cases[] = {
        {"series names an unknown track id",
         [](const DesignFolder& f) { f.Write("Series/Series.json", R"([{"trackIds": ["oval", "imola"]}])"); },
         {"Series/Series.json: series 0, trackIds[1]", "'imola'"}},
        {"layout document missing", [&](const DesignFolder& f) { f.Remove(layoutFile); },
         {std::string("[JsonDataProvider] Track Layout with GUID (") + k_park + ") not found!"}},
        {"component id used by two families",
         [](const DesignFolder& f) { f.Write("CarComponentList/Gearbox.json", "[" + ComponentCard("en", "X", 1) + "]"); },
         {"CarComponentList/Gearbox.json[0]", "'en'", "CarComponentList/Engine.json[0]"}},
        {"driver id used twice",
         [](const DesignFolder& f) {
             // The position in brackets is the zero-based index within the array, so the second
             // driver is [1] and the first holder of the id is [0].
             f.Write("Drivers/Drivers.json", "[" + DriverCard("d", "A", 1) + "," + DriverCard("d", "B", 1) + "]");
         },
         {"Drivers/Drivers.json[1]", "'d'", "Drivers/Drivers.json[0]"}},
        {"card without id",
         [](const DesignFolder& f) { f.Write("CarComponentList/Brakes.json", R"([{"name": "Nameless"}])"); },
         {"CarComponentList/Brakes.json[0]", "Nameless"}},
        {"malformed rules table",
         [](const DesignFolder& f) { f.Write("QZGameRulesData/Easy.json", R"({"TimeWarp": "fast"})"); },
         {"QZGameRulesData/Easy.json", "TimeWarp"}},
        {"boost table missing", [](const DesignFolder& f) { f.Remove("Boosts"); },
         {"Could not find file", "Boosts/Boosts.json"}},
        {"AI stats folder missing", [](const DesignFolder& f) { f.Remove("AiStatsConfig"); },
         {"Could not find a part of the path", "AiStatsConfig/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's damage from causing the failure of the next.
        DesignFolder damaged;
        WriteSmallFolder(damaged);
        c.damage(damaged);
        // Nothing is looked up on the provider: the constructor itself has to fail, so bad data
        // stops at start-up and not in the middle of a race.
        const std::string message = MessageOf([&] { JsonDataProvider provider(damaged.Root()); });
        for (const std::string& part : c.message) EXPECT_THAT(message, HasSubstr(part));
    }
}

TEST_F(JsonDataProviderTest, CardStatsComeFromTheirLevelAndFailBeyondIt) {
    const JsonDataProvider provider = Build();
    // The engine card has base 20, so level 4 gives speed 24, cornering 124 and drs 4. Driver
    // drv-b also has base 20, and its level 2 gives overtaking 22.
    const pitlune::ComponentStats top = provider.GetComponentStats("en", 4);
    EXPECT_EQ(top.Speed, 24);
    EXPECT_EQ(top.Cornering, 124);
    EXPECT_EQ(top.DRS, 4);
    EXPECT_EQ(top.PitStopTime, 1.25f);
    EXPECT_EQ(provider.GetDriverStats(CardIdentifier("drv-b", 2)).Overtaking, 22);

    // Levels count from zero, so five entries accept 0 to 4. Both 5 and -1 fail with the same
    // exception type, and the message gives the card's name as well as its id.
    EXPECT_EQ(MessageOf([&] { provider.GetComponentStats("en", 5); }),
              "Level 5 card is not available for V6 (en). Max level is 5 (Parameter 'level')");
    EXPECT_THROW(provider.GetComponentStats("en", 5), base::ArgumentOutOfRangeException);
    EXPECT_THROW(provider.GetComponentStats("en", -1), base::ArgumentOutOfRangeException);
    // Drivers and components are separate tables: a component id is unknown to the driver look-up
    // and the other way round, though both failures use the same wording.
    EXPECT_EQ(MessageOf([&] { provider.GetDriverStats("en", 0); }), "Unknown component guid en");
    EXPECT_EQ(MessageOf([&] { provider.GetComponentStats("drv-a", 0); }), "Unknown component guid drv-a");

    // Every card lands in its own slot, whatever order the loadout lists them in.
    const pitlune::CarStats stats = provider.GetCarStatsFromLoadout(provider.GetTestLoadout("Pro"));
    // Pro uses level 4 throughout, so each speed is the base of its family plus 4: brakes 10 + 4 =
    // 14, up to rear wing 60 + 4 = 64.
    EXPECT_EQ(stats.m_brakes.Speed, 14);
    EXPECT_EQ(stats.m_engine.Speed, 24);
    EXPECT_EQ(stats.m_suspension.Speed, 34);
    EXPECT_EQ(stats.m_gearbox.Speed, 44);
    EXPECT_EQ(stats.m_frontWing.Speed, 54);
    EXPECT_EQ(stats.m_rearWing.Speed, 64);
    EXPECT_EQ(stats.m_driver1.Overtaking, 14);
    EXPECT_EQ(stats.m_driver2.Overtaking, 24);
    // The loadout has no card for the team score, so resolving one leaves it at 0.
    EXPECT_EQ(stats.m_teamScore, 0);
    // The first failing card in the order brakes, engine, suspension, gearbox, rear wing,
    // front wing, drivers decides the failure.
    TeamLoadoutData broken = provider.GetTestLoadout("Pro");
    // Three cards are broken at once: first driver, front wing and rear wing. The rear wing is
    // read first of these, so its failure is the one reported.
    broken.m_driver1Component = CardIdentifier("drv-a", 9);
    broken.m_frontWingComponent.Guid = "nope";
    broken.m_rearWingComponent.Level = 9;
    EXPECT_THAT(MessageOf([&] { provider.GetCarStatsFromLoadout(broken); }), HasSubstr("for Flap (rw)"));
    // With the rear wing valid again the front wing is the next to fail; the driver's level 9 is
    // still not reached.
    broken.m_rearWingComponent.Level = 0;
    EXPECT_EQ(MessageOf([&] { provider.GetCarStatsFromLoadout(broken); }), "Unknown component guid nope");

    const std::vector<std::pair<CarComponentType, std::string>> families = {
        {CarComponentType::GEARBOX, "gb"},    {CarComponentType::BRAKES, "br"},
        {CarComponentType::ENGINE, "en"},     {CarComponentType::SUSPENSION, "su"},
        {CarComponentType::FRONTWING, "fw"},  {CarComponentType::REARWING, "rw"},
    };
    for (const auto& [type, id] : families) EXPECT_EQ(provider.GetComponentsOfType(type).at(0).id, id);
    // The cast makes a value that belongs to none of the six families listed above, and the
    // failure reports that number and the parameter.
    EXPECT_THAT(MessageOf([&] { provider.GetComponentsOfType(static_cast<CarComponentType>(6)); }),
                AllOf(HasSubstr("Actual value was 6"), HasSubstr("'type'")));
}

TEST_F(JsonDataProviderTest, LoadoutSummariesAndBotStats) {
    const JsonDataProvider provider = Build();
    // Series 1 uses level 2, so the engine speed is 20 + 2 = 22.
    const pitlune::CarStats bot = provider.GetBotStats(1);
    EXPECT_EQ(bot.m_engine.Speed, 22);

    // The series bot fills the first two places and the configuration follows: 2 + 3 entries make
    // 5, and the last one is the configuration's third car with engine speed 13.
    const auto stats = provider.GetCarStats(1, "Series 1");
    ASSERT_EQ(stats.size(), 5u);
    EXPECT_EQ(stats[0], bot);
    EXPECT_EQ(stats[1], bot);
    EXPECT_EQ(stats[4].m_engine.Speed, 13);

    const auto infos = provider.GetAILoadoutInfos(0);  // reads the configuration "Series 1"
    ASSERT_EQ(infos.size(), 3u);
    // Names count from one and are padded to two digits, so index 0 is AI_01 and index 2 is AI_03.
    EXPECT_EQ(infos[0].LoadoutName, "AI_01");
    EXPECT_EQ(infos[2].LoadoutName, "AI_03");
    EXPECT_EQ(infos[2].CarStats.m_engine.Speed, 13);
    EXPECT_EQ(provider.GetAILoadoutInfos("Hard").at(0).CarStats.m_teamScore, 99);
    // A series index is turned into a configuration name by adding one: index 1 asks for Series 2,
    // which the small folder does not have, and the message names the file as well.
    EXPECT_THAT(MessageOf([&] { provider.GetAILoadoutInfos(1); }),
                AllOf(HasSubstr("'Series 2'"), HasSubstr("AiStatsConfig/Series 2.json")));

    const pitlune::LoadoutInfo rival = provider.GetRivalBotLoadoutInfo(0);
    EXPECT_EQ(rival.LoadoutName, "Rival BOT");
    EXPECT_EQ(rival.CarStats, provider.GetBotStats(0));
    // The last argument shifts the level of the cards: Starter at 0 raised by 2 equals the level 2
    // bot of series 1. Lowered by 1 it would need level -1, which is refused and not clamped to 0.
    const pitlune::LoadoutInfo raised = provider.GetLoadoutInfo("Up", provider.GetTestLoadout("Starter"), 2);
    EXPECT_EQ(raised.CarStats, provider.GetBotStats(1));
    EXPECT_THROW(provider.GetLoadoutInfo("Down", provider.GetTestLoadout("Starter"), -1), base::Exception);

    EXPECT_EQ(MessageOf([&] { provider.GetTestLoadout("Legend"); }), "Couldn't find test loadout data 'Legend'!!!");
}

TEST_F(JsonDataProviderTest, RulesAreLookedUpByNameAndHandedOutAsTheCallersOwn) {
    const JsonDataProvider provider = Build();
    // Without a name the table called GameRules is used, recognisable by its TimeWarp of 2.
    EXPECT_EQ(provider.GetRules()->TimeWarp, 2.0f);
    // The position leads to a track and the track names its rules: oval uses Easy with Type 3,
    // park uses GameRules with Type 1.
    EXPECT_EQ(provider.GetRules(0, 0)->Type, pitlune::GameRules::RulesType::EasyRaces);
    EXPECT_EQ(provider.GetRules(0, 1)->Type, pitlune::GameRules::RulesType::Default);
    EXPECT_EQ(provider.GetRules("Easy")->RaceStartCountdown, 2.0f);
    EXPECT_THAT(MessageOf([&] { provider.GetRules("Hard"); }), HasSubstr("QZGameRulesData/Hard.json"));
    EXPECT_THROW(provider.GetRules("Hard"), base::KeyNotFoundException);

    // A race set-up zeroes the countdowns of the rules it is given; later races still read
    // the table as designed.
    const auto rules = provider.GetRules("Easy");
    // Both calls change an object that was handed out. If the provider gave away its own table,
    // the next look-ups would read 0 and not the 2 and 10 expected below.
    rules->RaceStartCountdown = 0.0f;
    provider.GetRules()->QualificationEndCountdown = 0.0f;
    EXPECT_EQ(provider.GetRules("Easy")->RaceStartCountdown, 2.0f);
    EXPECT_EQ(provider.GetRules()->QualificationEndCountdown, 10.0f);

    // The first provider is already built and is not affected by this rewrite; only the second one
    // reads the new document.
    folder.Write("ServerTrackData/oval.json", TrackData("oval", k_oval, "Missing", 8));
    const JsonDataProvider unknownRules = Build();
    // Unlike an unknown track id, an unknown rules name does not stop construction. It fails when
    // the rules of that position are asked for, naming the track, the member and the missing
    // table.
    EXPECT_THAT(MessageOf([&] { unknownRules.GetRules(0, 0); }),
                AllOf(HasSubstr("'oval'"), HasSubstr("gameRules"), HasSubstr("'Missing'")));
    EXPECT_THROW(unknownRules.GetRules(0, 0), base::KeyNotFoundException);
}

TEST_F(JsonDataProviderTest, BoostsConvertInTableOrder) {
    const JsonDataProvider provider = Build();
    const auto boosts = provider.GetBoosts();
    ASSERT_EQ(boosts.size(), 3u);
    EXPECT_EQ(boosts[0]->Guid, "b-1");
    // Each tier is worth 5: Speedtier 5 gives 25, Cornerstier 2 gives 10 and Blocktier 1 gives 5.
    EXPECT_EQ(boosts[0]->SpeedModifier, 25.0f);
    EXPECT_EQ(boosts[1]->CornersModifier, 10.0f);
    EXPECT_EQ(boosts[1]->BlockModifier, 5.0f);
    EXPECT_FALSE(boosts[1]->IsActive());
    EXPECT_NE(provider.GetBoosts()[0], boosts[0]);  // new records on every call

    // Two boosts are called nitro and the first in table order, b-1, is returned. Names are
    // matched with case, and an unknown name gives a null pointer and not an exception, so callers
    // have to check.
    EXPECT_EQ(provider.GetBoost("nitro")->Guid, "b-1");
    EXPECT_EQ(provider.GetBoost("Nitro"), nullptr);
}

TEST_F(JsonDataProviderTest, TrackNamesAndWalks) {
    const JsonDataProvider provider = Build();
    // The prefix is the series index plus one in two digits, so series 0 reads S01 and series 2
    // reads S03.
    EXPECT_EQ(provider.GetTrackName(0, 0), "[S01]LuneOval");
    EXPECT_THAT(provider.GetAllTrackNames(2), ElementsAre("[S03]CrescentPark", "[S03]LuneOval", "[S03]CrescentPark"));
    EXPECT_EQ(JsonDataProvider::TrackNameFromGUID("0bed1df1-73a0-4234-8118-aafbc343bfe6"), "Monza");
    // The small folder has no layout with this GUID, so the name cannot come from its documents.
    // The match is on exact case, as the upper-case form of a known GUID below is refused.
    EXPECT_EQ(JsonDataProvider::TrackNameFromGUID("3de4de68-210d-4893-ba72-0d4606caa787"), "Ridgeway");
    EXPECT_EQ(MessageOf([] { JsonDataProvider::TrackNameFromGUID("0BED1DF1-73A0-4234-8118-AAFBC343BFE6"); }),
              "Unknown track guid 0BED1DF1-73A0-4234-8118-AAFBC343BFE6");

    using P = JsonDataProvider::TrackPosition;
    EXPECT_THAT(provider.AllTrackAndSeriesIndices(), ElementsAre(P{0, 0}, P{0, 1}, P{1, 0}, P{2, 0}, P{2, 1}, P{2, 2}));
    // The list acts as a set here: results follow table order, the repeated 2 counts once and the
    // unknown 9 is skipped without failing. GetAllTracksInSeries differs, as it keeps the order
    // and repeats of the request.
    const std::vector<int32_t> series = {2, 2, 0, 9};
    EXPECT_THAT(provider.AllTrackForSeries(series), ElementsAre(P{0, 0}, P{0, 1}, P{2, 0}, P{2, 1}, P{2, 2}));
    EXPECT_TRUE(provider.AllTrackForSeries({}).empty());
}


// ---- The sample design data folder (data/design) ----

namespace sample {

using base::JsonValue;
using base::IsMap;
using base::IsOptional;
using base::IsSharedPtr;
using base::IsVector;

// The closing slash is required, because relative paths are appended directly.
std::string Root() { return std::string(PITLUNE_SOURCE_DIR) + "/data/design/"; }

// Binary mode keeps line endings as they are. A file that cannot be opened gives an empty string
// and no error here.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects every member of the record type that the document leaves out, and every key that
// names no member: a left-out settings member would read as 0 and a misspelt key is skipped
// without a word, so either would change a race without failing anything.
template <typename T>
void CheckKeys(JsonValue value, const std::string& path, std::vector<std::string>& problems) {
    // The branch is chosen at compile time from the member type, and the function calls itself
    // until it reaches a type that is no record, pointer, optional, vector or map. Such plain
    // values are not examined, because only key names matter here.
    if constexpr (base::Record<T>) {
        if (value.Kind() != base::JsonKind::Object) {
            problems.push_back(path + ": not an object");
            return;
        }
        std::vector<std::string_view> names;
        // The lambda runs once per member of the record. Its return ends the work for that one
        // member, so the line reporting it as missing is reached only when no key matched.
        base::ForEachField<T>([&](const auto& field) {
            using Member = typename std::decay_t<decltype(field)>::ValueType;
            names.push_back(field.name);
            for (JsonValue member : value) {
                if (member.Key() != field.name) continue;
                CheckKeys<Member>(member, path + "." + std::string(field.name), problems);
                return;
            }
            problems.push_back(path + "." + std::string(field.name) + ": missing");
        });
        // The second pass goes the other way, from the document to the record, and relies on the
        // names collected by the first.
        for (JsonValue member : value) {
            if (std::find(names.begin(), names.end(), member.Key()) == names.end()) {
                problems.push_back(path + "." + std::string(member.Key()) + ": no such member");
            }
        }
    } else if constexpr (IsSharedPtr<T>::value || IsOptional<T>::value) {
        // Null is accepted as an absent value, but the key itself must still be written, since a
        // missing key was already reported by the enclosing record. The dereference only names the
        // inner type and is never executed.
        if (!value.IsNull()) CheckKeys<std::decay_t<decltype(*std::declval<T>())>>(value, path, problems);
    } else if constexpr (IsVector<T>::value) {
        // The index becomes part of the path, so a problem in the first series is reported under
        // Series/Series.json[0].
        std::size_t i = 0;
        for (JsonValue element : value) CheckKeys<typename T::value_type>(element, path + "[" + std::to_string(i++) + "]", problems);
    } else if constexpr (IsMap<T>::value) {
        // The keys of a map are free names, such as those of the test loadouts, so only the values
        // behind them are checked.
        for (JsonValue member : value) {
            CheckKeys<typename T::mapped_type>(member, path + "." + std::string(member.Key()), problems);
        }
    }
}

// Returns the problems of one document read as T. The relative path serves both to find the file
// and as the start of each reported path.
template <typename T>
std::vector<std::string> KeyProblems(const std::string& relativePath) {
    const std::string text = ReadText(Root() + relativePath);
    const base::JsonDocument document = base::JsonDocument::Parse(text, relativePath);
    std::vector<std::string> problems;
    CheckKeys<T>(document.Root(), relativePath, problems);
    return problems;
}

// All tests of this suite share one provider, built once from the sample folder, so they must
// treat it as read-only. SetUp runs before each test because a provider built by another suite
// leaves DataService pointing at its own folder.
class JsonDataProviderSampleTest : public ::testing::Test {
protected:
    void SetUp() override { pitlune::DataService::SetJSONFolder(Root()); }
    static void SetUpTestSuite() { provider = std::make_unique<JsonDataProvider>(Root()); }
    static void TearDownTestSuite() { provider.reset(); }
    static std::unique_ptr<JsonDataProvider> provider;
};

std::unique_ptr<JsonDataProvider> JsonDataProviderSampleTest::provider;

TEST_F(JsonDataProviderSampleTest, DocumentsNameEveryMemberOfTheirRecordsAndNothingElse) {
    // Problems are gathered from all documents before the single check at the end, so one run
    // lists everything that needs correcting.
    std::vector<std::string> problems;
    const auto add = [&](std::vector<std::string> more) { problems.insert(problems.end(), more.begin(), more.end()); };
    // The file names come from the folder DataService points at, while KeyProblems reads below
    // Root, so the two must agree. Names are listed without their extension, which is added here.
    for (const std::string& name : pitlune::DataService::GetFileList("QZGameRulesData")) {
        add(KeyProblems<pitlune::GameRules>("QZGameRulesData/" + name + ".json"));
    }
    for (const std::string& name : pitlune::DataService::GetFileList("ServerTrackData")) {
        add(KeyProblems<pitlune::ServerTrackData>("ServerTrackData/" + name + ".json"));
    }
    for (const std::string& name : pitlune::DataService::GetFileList("AiStatsConfig")) {
        add(KeyProblems<std::vector<pitlune::CarStats>>("AiStatsConfig/" + name + ".json"));
    }
    for (const std::string& name : pitlune::DataService::GetFileList("CarComponentList")) {
        add(KeyProblems<std::vector<pitlune::CarComponentExportData>>("CarComponentList/" + name + ".json"));
    }
    add(KeyProblems<std::vector<pitlune::DriverExportData>>("Drivers/Drivers.json"));
    add(KeyProblems<std::vector<pitlune::SeriesExportData>>("Series/Series.json"));
    add(KeyProblems<pitlune::ServerBoostDataCollection>("Boosts/Boosts.json"));
    add(KeyProblems<std::map<std::string, TeamLoadoutData>>("TestLoadouts/AllTestLoadouts.json"));
    EXPECT_THAT(problems, ::testing::IsEmpty());
}

TEST_F(JsonDataProviderSampleTest, EverySeriesPositionIsRaceable) {
    // Thirty-six positions are twelve series of three tracks, and the first seven series give 7 x
    // 3 = 21. ASSERT matters because the loop below would pass without checking a thing if the
    // table were empty.
    ASSERT_EQ(provider->AllTrackAndSeriesIndices().size(), 36u);
    EXPECT_EQ(provider->GetAllTrackGuids().size(), 6u);
    EXPECT_EQ(provider->AllDistinctTrackDatas().size(), 6u);
    EXPECT_EQ(provider->AllTrackSeries1to7().size(), 21u);
    for (const auto& [s, t] : provider->AllTrackAndSeriesIndices()) {
        const auto track = provider->GetTrackData(s, t);
        SCOPED_TRACE(track->id);
        EXPECT_TRUE(provider->GetTrack(s, t)->IsFrozen());
        EXPECT_GT(provider->GetTrack(s, t)->TrackDistance, 500.0f);
        // The first five characters are the series prefix: s = 0 must give [S01], which Format
        // produces from s + 1 with two digits.
        EXPECT_EQ(provider->GetTrackName(s, t).substr(0, 5), base::Format("[S{0:00}]", s + 1));
        EXPECT_GT(track->lapcount, 0);
        EXPECT_NE(track->weather, nullptr);
        // The race refuses track data without a hard-tyre time; each compound's best lap is
        // quicker than its worst.
        for (const auto& [best, worst] : {std::pair{track->bestSoftTime, track->worstSoftTime},
                                          std::pair{track->bestHardTime, track->worstHardTime},
                                          std::pair{track->bestMediumTime, track->worstMediumTime},
                                          std::pair{track->bestWetTime, track->worstWetTime}}) {
            // The lower bound catches a time that was left at 0, which the comparison with the
            // worst lap alone would let through.
            EXPECT_GT(best, 1.0f);
            EXPECT_LT(best, worst);
        }
        EXPECT_NO_THROW(provider->GetRules(s, t));
        // The AI fields of duels and of every grand-prix tier, within the race's ten AI teams.
        for (const std::string& config : {track->aiStatsConfigDuels, track->aiStatsConfigJunior,
                                          track->aiStatsConfigChallenger, track->aiStatsConfigContender,
                                          track->aiStatsConfigChampion}) {
            const auto& field = provider->GetAILoadoutStats(config);
            EXPECT_FALSE(field.empty()) << config;
            EXPECT_LE(field.size(), 10u) << config;
        }
    }
    EXPECT_EQ(provider->GetTrackName(0, 0), "[S01]CrescentPark");
    EXPECT_EQ(provider->GetTrackName(11, 2), "[S12]LuneOval");
}

TEST_F(JsonDataProviderSampleTest, LoadoutsResolveToCardsAndClimbWithTheSeries) {
    // Each series must beat the one before it strictly, and starting from 0 also requires the
    // first bot to have a positive strength.
    int64_t previous = 0;
    for (int32_t s = 0; s < 12; ++s) {
        SCOPED_TRACE(s);
        const pitlune::CarStats bot = provider->GetBotStats(s);
        // Speed, cornering and driver power are added up, so a single stat may drop between series
        // as long as the sum grows.
        const int64_t strength = bot.GetCarSpeedLevel() + bot.GetCarCorneringLevel() + bot.GetDriversPowerLevel();
        EXPECT_GT(strength, previous);
        previous = strength;
        const auto infos = provider->GetAILoadoutInfos(s);
        ASSERT_EQ(infos.size(), 5u);
        EXPECT_EQ(infos.front().LoadoutName, "AI_01");
        EXPECT_EQ(infos.back().LoadoutName, "AI_05");
    }
    // Test loadouts hold levels as the game shows them, which also exist zero-based.
    for (const std::string name : {"Starter", "Rookie", "Midfield", "Contender", "Champion", "CorneringSpecialist"}) {
        SCOPED_TRACE(name);
        // The shift of -1 needs each level to be at least 1, and the unshifted call below needs
        // each level to be a valid zero-based index too, so the loadouts must satisfy both
        // readings.
        EXPECT_NO_THROW(provider->GetLoadoutInfo(name, provider->GetTestLoadout(name), -1));
        EXPECT_NO_THROW(provider->GetCarStatsFromLoadout(provider->GetTestLoadout(name)));
    }
    EXPECT_FALSE(provider->GetBoosts().empty());
}

TEST_F(JsonDataProviderSampleTest, RulesNormaliseEveryStatAndScoreEveryPlace) {
    for (const std::string name : {"GameRules", "FTUE", "EasyRaces", "Oval"}) {
        SCOPED_TRACE(name);
        const auto rules = provider->GetRules(name);
        // A cap of 0 would normalise every car to the same maxed stats.
        for (int32_t stat = 0; stat <= static_cast<int32_t>(pitlune::ECarStat::Drs); ++stat) {
            EXPECT_GT(rules->MinMaxStats.MaxedStatValues.GetTotal(static_cast<pitlune::ECarStat>(stat)), 0.0f) << stat;
        }
        // Every place of a 14-car race scores, better places more.
        for (int32_t rank = 1; rank < 14; ++rank) EXPECT_GT(rules->GetScoreForRank(rank), rules->GetScoreForRank(rank + 1));
        EXPECT_GT(rules->GetScoreForRank(14), 0);
        // The strongest sample loadout stays within the caps of the cards.
        const pitlune::CarStats champion = provider->GetCarStatsFromLoadout(provider->GetTestLoadout("Champion"));
        // Car speed is held against the cap for components and overtaking against the cap for
        // drivers, as the two kinds of card have separate maxima.
        EXPECT_LE(champion.GetCarSpeedLevel(), rules->GetMaximumComponentStatValue(pitlune::ECarStat::Speed));
        EXPECT_LE(champion.m_driver1.Overtaking, rules->GetMaximumDriverStatValue(pitlune::ECarStat::Overtaking));
    }
    // The race factory's default race reads the rules and the first series' first track directly.
    EXPECT_EQ(pitlune::DataService::GetRules()->Type, pitlune::GameRules::RulesType::Default);
    // The same layout is reached in two ways, by GUID through DataService and by position through
    // the provider. Comparing the distance shows that both read the same circuit without needing
    // the same object.
    const auto first = provider->GetTrackData(0, 0);
    EXPECT_EQ(pitlune::DataService::GetTrackLayoutByGUID(first->trackGuid)->TrackDistance,
              provider->GetTrack(0, 0)->TrackDistance);
}

}  // namespace sample

}  // namespace
