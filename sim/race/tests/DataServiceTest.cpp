/*
 * Pins how design documents are found, named, read and rejected, using real files in a folder the
 * fixture owns. DataService keeps its root folder as static state, so SetUp has to point it at
 * that folder before a read. A test then writes documents into a table's subfolder and calls a
 * reader; because calls go back to the disk, a document can be rewritten or the root changed
 * between two of them. Failures are checked by exception type, by message text or by both, and the
 * messages have to say which document, folder or name was at fault.
 */
#include "sim/race/DataService.h"

#include "base/Exceptions.h"
#include "sim/race/tests/DesignDataTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using pitlune::DataService;
using pitlune::DesignDocument;
using pitlune::testing::DesignFolder;
using pitlune::testing::MessageOf;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// GoogleTest builds a new fixture, and with it a new DesignFolder, for each test. The checks for
// missing documents rely on starting without any.
class DataServiceTest : public ::testing::Test {
protected:
    // The root is shared by the whole process, so this also undoes a root left behind by an
    // earlier test, as the last test in this suite does.
    void SetUp() override { DataService::SetJSONFolder(folder.Root()); }

    // The default of 3 laps lies within the accepted lap counts; a document with 0 laps would be
    // refused on reading.
    static std::string Track(const std::string& id, int lapcount = 3) {
        return R"({"id": ")" + id + R"(", "trackGuid": "g-)" + id + R"(", "lapcount": )" + std::to_string(lapcount) +
               "}";
    }

    DesignFolder folder;
};

// Ordinal order compares character codes, so Z (90) comes before a (97). An entry needs the
// extension with its dot and has to be a file, not a folder, at the top level.
TEST_F(DataServiceTest, ListingIsOrdinalAndKeepsOnlyJsonDocumentsDirectlyInTheFolder) {
    folder.Write("ServerTrackData/b.json", Track("b"));
    folder.Write("ServerTrackData/Z.json", Track("Z"));
    folder.Write("ServerTrackData/a.json", Track("a"));
    folder.Write("ServerTrackData/notes.txt", "not a document");
    folder.Write("ServerTrackData/json", "no extension");
    folder.Write("ServerTrackData/nested/c.json", Track("c"));
    folder.MakeFolder("ServerTrackData/d.json");  // a folder with a document's name
    folder.MakeFolder("Empty");

    EXPECT_THAT(DataService::GetFileList("ServerTrackData"), ElementsAre("Z", "a", "b"));
    std::vector<std::string> ids;
    // Records come back in listing order, so the result does not depend on the order in which the
    // file system yields its entries.
    for (const auto& track : DataService::GetAll<std::shared_ptr<pitlune::ServerTrackData>>("ServerTrackData")) {
        ids.push_back(track->id);
    }
    EXPECT_THAT(ids, ElementsAre("Z", "a", "b"));
    // An empty folder gives an empty result, unlike a missing one, for which GetFileList throws.
    EXPECT_TRUE(DataService::GetAll<pitlune::GameRules>("Empty").empty());
    EXPECT_TRUE(DataService::GetAllWithFilenames<pitlune::GameRules>("Empty").empty());
}

TEST_F(DataServiceTest, ListedDocumentsAreReadUnderTheNameTheyAreListedWith) {
    // On a file system that tells letter cases apart, "Hard.JSON" read back as "Hard.json"
    // would not be found.
    folder.Write("AiStatsConfig/Hard.JSON", R"([{"m_teamScore": 7}])");
    folder.Write("AiStatsConfig/a.json.json", R"([{"m_teamScore": 1}, {"m_teamScore": 2}])");

    // A DesignDocument pairs the name without its last extension with the file name as it is on
    // disk. The second part is what keeps the spelling Hard.JSON available for opening the file.
    EXPECT_THAT(DataService::ListDocuments("AiStatsConfig"),
                ElementsAre(DesignDocument{"Hard", "Hard.JSON"}, DesignDocument{"a.json", "a.json.json"}));
    const auto configs = DataService::GetAllWithFilenames<std::vector<pitlune::CarStats>>("AiStatsConfig");
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs.at("Hard").at(0).m_teamScore, 7);
    EXPECT_EQ(configs.at("a").size(), 2u);  // every ".json" leaves the key
}

// Both file names reduce to the key a. Keeping one would silently drop the other's contents, so
// the call fails instead.
TEST_F(DataServiceTest, TwoDocumentsGivingOneTableNameFailNamingBoth) {
    folder.Write("QZGameRulesData/a.json", "{}");
    folder.Write("QZGameRulesData/a.json.json", "{}");
    const std::string message =
        MessageOf([] { DataService::GetAllWithFilenames<pitlune::GameRules>("QZGameRulesData"); });
    EXPECT_THAT(message, AllOf(HasSubstr(folder.Root() + "QZGameRulesData/a.json'"),
                               HasSubstr(folder.Root() + "QZGameRulesData/a.json.json'"), HasSubstr("'a'")));
}

TEST_F(DataServiceTest, NamesThatWouldLeaveTheFolderAreRefused) {
    // A document just outside the design data that a crafted name would reach.
    folder.WriteOutside("secret.json", Track("secret"));
    folder.WriteOutside("TrackLayout_x.json", "{}");
    // Each entry holds a name for the trace and a call that uses it. The name with an embedded NUL
    // needs its length of 13 spelled out, because a string built from the plain literal would end
    // after ok.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"../secret", [] { DataService::GetTrackData("../secret"); }},
        {"sub/track", [] { DataService::GetTrackData("sub/track"); }},
        {"..\\secret", [] { DataService::GetAiStatsByStatsConfigName("..\\secret"); }},
        {"..", [] { DataService::GetAiStatsByStatsConfigName(".."); }},
        {"../../x", [] { DataService::GetTrackLayoutByGUID("../../x"); }},
        {std::string("ok\0/../secret", 13), [] { DataService::GetTrackData(std::string("ok\0/../secret", 13)); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // The expected type is ArgumentException rather than FileNotFoundException: the name
        // itself is refused, whether or not a document lies at the path it would lead to.
        EXPECT_THROW(call(), base::ArgumentException);
    }
    EXPECT_THAT(MessageOf([] { DataService::GetTrackData("../secret"); }),
                AllOf(HasSubstr("'../secret'"), HasSubstr("(Parameter 'trackname')")));
    EXPECT_THROW(DataService::GetTrackData(""), base::ArgumentException);

    // The yes-or-no queries answer false for such names instead of throwing, even though
    // secret.json does exist outside the folder.
    EXPECT_FALSE(DataService::HasTrackLayout("../../x"));
    EXPECT_FALSE(DataService::Exists("../secret"));
    EXPECT_FALSE(DataService::Exists(folder.Outside() + "secret"));
    // A listing treats a folder name that leads outside as a folder that is not there.
    EXPECT_THROW(DataService::GetFileList(".."), base::DirectoryNotFoundException);
}

TEST_F(DataServiceTest, MissingFoldersAndDocumentsFailNamingThePath) {
    EXPECT_EQ(MessageOf([] { DataService::GetFileList("ServerTrackData"); }),
              "Could not find a part of the path '" + folder.Root() + "ServerTrackData/'.");
    EXPECT_THROW(DataService::GetSeriesList(), base::FileNotFoundException);
    // Reading a single document reports the missing file even though its folder is missing too,
    // while a listing reports the folder.
    EXPECT_EQ(MessageOf([] { DataService::GetTrackData("monza"); }),
              "Could not find file '" + folder.Root() + "ServerTrackData/monza.json'.");

    folder.Write("TrackLayout/TrackLayout_abc.json", "{}");
    // HasTrackLayout adds the folder, the TrackLayout_ prefix and the extension to the GUID.
    // Exists takes a path relative to the root and adds just the extension.
    EXPECT_TRUE(DataService::HasTrackLayout("abc"));
    EXPECT_FALSE(DataService::HasTrackLayout("abd"));
    EXPECT_TRUE(DataService::Exists("TrackLayout/TrackLayout_abc"));
}

TEST_F(DataServiceTest, MalformedDocumentsFailNamingTheFileAndTheKey) {
    // An empty key marks a failure that belongs to the document as a whole. An empty substring
    // matches any text, so those cases check the file path alone; nested keys are joined with a
    // dot.
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {R"({"id": "t", "lapcount": "five"})", "lapcount"},
        {R"({"id": "t", "weather": {"Frequency": true}})", "weather.Frequency"},
        {R"({"id": "t", "lapcount": 3.5})", "lapcount"},
        {R"({"id": "t", "lapcount": 3)", ""},
        {"", ""},
        {"null", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Overwrites the same document for each case, so a reader that kept earlier contents would
        // repeat the first case's error.
        folder.Write("ServerTrackData/bad.json", c.text);
        try {
            DataService::GetTrackData("bad");
            ADD_FAILURE() << "no failure";
        } catch (const base::FormatException& error) {
            EXPECT_THAT(error.what(), AllOf(HasSubstr(folder.Root() + "ServerTrackData/bad.json"), HasSubstr(c.key)));
        }
    }
}

TEST_F(DataServiceTest, DocumentsFollowTheReadingRules) {
    // Keys match members exactly or else in another letter case; unknown keys are skipped;
    // members without a key keep their defaults; a UTF-8 byte-order mark is allowed.
    folder.Write("ServerTrackData/monza.json",
                 "\xEF\xBB\xBF" R"({"ID": "monza", "LapCount": 7, "bestHardTime": 81.5, "comment": "fast",
                     "weather": {"frequency": 90}})");
    const auto track = DataService::GetTrackData("monza");
    EXPECT_EQ(track->id, "monza");
    EXPECT_EQ(track->lapcount, 7);
    EXPECT_EQ(track->bestHardTime, 81.5f);
    EXPECT_EQ(track->aiCarCrashChance, -1.0f);
    // Defaults apply inside nested objects too: the document gives weather a frequency and nothing
    // else, so MaxTemperature stays at 35.
    ASSERT_NE(track->weather, nullptr);
    EXPECT_EQ(track->weather->Frequency, 90.0f);
    EXPECT_EQ(track->weather->MaxTemperature, 35.0f);
}

TEST_F(DataServiceTest, TrackDataByIdIgnoresDocumentNamesAndNeedsExactlyOneRecord) {
    folder.Write("ServerTrackData/first.json", Track("spa"));
    folder.Write("ServerTrackData/second.json", Track("monza", 9));
    folder.Write("ServerTrackData/third.json", Track("Monza"));
    // The id inside the document decides, and letter case counts: 9 laps can come from second.json
    // alone, not from the record with the id Monza.
    EXPECT_EQ(DataService::GetTrackDataById("monza")->lapcount, 9);
    EXPECT_THAT(MessageOf([] { DataService::GetTrackDataById("imola"); }), HasSubstr("'imola'"));

    // A second record with the same id makes the look-up ambiguous, so it fails and names both
    // documents rather than pick one by listing order.
    folder.Write("ServerTrackData/fourth.json", Track("monza"));
    EXPECT_THAT(MessageOf([] { DataService::GetTrackDataById("monza"); }),
                AllOf(HasSubstr("ServerTrackData/second.json"), HasSubstr("ServerTrackData/fourth.json")));
}

TEST_F(DataServiceTest, FixedTablesAreReadFromTheirDocuments) {
    const std::vector<std::pair<std::string, std::function<std::vector<pitlune::CarComponentExportData>()>>>
        families = {
            {"Brakes", DataService::GetBrakeComponents},
            {"Engine", DataService::GetEngineComponents},
            {"Front Wing", DataService::GetFrontWingComponents},
            {"Gearbox", DataService::GetGearBoxComponents},
            {"Rear Wing", DataService::GetRearWingComponents},
            {"Suspension", DataService::GetSuspensionComponents},
        };
    // The table names double as file names, spaces included, so a changed spelling on either side
    // would leave the document unfound.
    for (const auto& [name, read] : families) {
        SCOPED_TRACE(name);
        folder.Write("CarComponentList/" + name + ".json",
                     R"([{"id": ")" + name + R"(", "carPartStatsPerLevel": [{"speed": 4}, {"speed": 6}]}])");
        const auto cards = read();
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].id, name);
        // The maximum level is the number of per-level entries, two in this document.
        EXPECT_EQ(cards[0].MaxLevel(), 2);
        // No document here holds a cardType key, yet component cards come back with 0 and driver
        // cards, further down, with 1.
        EXPECT_EQ(cards[0].cardType, 0);
    }

    folder.Write("Drivers/Drivers.json", R"([{"id": "d1", "driverStatsPerLevel": [{"overtaking": 3}]}])");
    folder.Write("Boosts/Boosts.json", R"({"Name": "Boosts", "Data": [{"Internalname": "nitro", "Speedtier": 5}]})");
    folder.Write("Series/Series.json", R"([{"index": 0, "trackIds": ["monza"],
        "botLoadout": {"m_engineComponent": {"Guid": "e1", "Level": 2}}}])");
    // This document is an object rather than a list, and its keys become the names of the
    // loadouts.
    folder.Write("TestLoadouts/AllTestLoadouts.json",
                 R"({"Starter": {"m_driver1Component": {"Guid": "d1", "Level": 0}}})");
    folder.Write("QZGameRulesData/GameRules.json", R"({"Type": 1, "TimeWarp": 2.5})");
    folder.Write("AiStatsConfig/Series 1.json", R"([{"m_engine": {"Speed": 11}}])");

    EXPECT_EQ(DataService::GetDrivers().at(0).driverStatsPerLevel.at(0).overtaking, 3);
    EXPECT_EQ(DataService::GetDrivers().at(0).cardType, 1);
    const auto boosts = DataService::GetBoostData();
    EXPECT_EQ(boosts.Name, "Boosts");
    EXPECT_EQ(boosts.Data.at(0).Speedtier, 5);
    const auto series = DataService::GetSeriesList();
    EXPECT_THAT(series.at(0).trackIds, ElementsAre("monza"));
    EXPECT_EQ(series.at(0).botLoadout.m_engineComponent, pitlune::CardIdentifier("e1", 2));
    EXPECT_THAT(DataService::GetAllTestLoadouts(),
                ElementsAre(Pair("Starter", ::testing::Field(&pitlune::TeamLoadoutData::m_driver1Component,
                                                             pitlune::CardIdentifier("d1", 0)))));
    const auto rules = DataService::GetRules();
    // The number 1 in the document is read as the enumerator Default.
    EXPECT_EQ(rules->Type, pitlune::GameRules::RulesType::Default);
    EXPECT_EQ(rules->TimeWarp, 2.5f);
    EXPECT_EQ(rules->RaceStartCountdown, 5.0f);  // left out: the default
    EXPECT_EQ(DataService::GetAiStatsByStatsConfigName("Series 1").at(0).m_engine.Speed, 11);
}

// Both folders hold a document at the same relative path, so the id shows which one was read. A
// cache keyed by that path alone would return here twice.
TEST_F(DataServiceTest, EachCallUsesTheFolderSetAtTheTime) {
    DesignFolder other;
    folder.Write("ServerTrackData/t.json", Track("here"));
    other.Write("ServerTrackData/t.json", Track("there"));
    EXPECT_EQ(DataService::GetTrackData("t")->id, "here");
    DataService::SetJSONFolder(other.Root());
    EXPECT_EQ(DataService::JSONFolder(), other.Root());
    EXPECT_EQ(DataService::GetTrackData("t")->id, "there");
}

}  // namespace
