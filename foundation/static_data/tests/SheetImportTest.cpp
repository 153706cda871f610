/*
 * Runs the worksheet import from CSV text to written files and compares the results with the
 * design data kept in the source tree. The first tests cover the lower layers, ReadCsv and
 * ReadRows, on text given in place. The others import the sample sheets into a temporary folder
 * made by the fixture, then read the output back through DataService or as JSON assets.
 * DataService reads from one folder at a time, so a test sets the folder before each group of
 * reads. The last test repeats the import and then makes it fail, to show that earlier output
 * stays as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "engine/HeadlessHost.h"
#include "foundation/localisation/SheetLocalisationStore.h"
#include "foundation/static_data/CsvReader.h"
#include "foundation/static_data/SheetExport.h"
#include "foundation/static_data/SheetImporter.h"
#include "foundation/static_data/SheetRecords.h"
#include "foundation/static_data/SheetRows.h"
#include "sim/race/DataService.h"

#include <nlohmann/json.hpp>

namespace pitlune {
namespace {

namespace fs = std::filesystem;

TEST(CsvReader, QuotedFieldsLineBreaksAndErrors) {
    // The literal is split after the byte order mark because the a that follows is a hex digit and
    // would be taken into the \xBF escape.
    const CsvTable table = ReadCsv("\xEF\xBB\xBF" "a,b,c\r\n\"x, y\",\"say \"\"hi\"\"\",\"two\nlines\"\n,,\nlast", "s.csv");
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(table.rows[1], (std::vector<std::string>{"x, y", "say \"hi\"", "two\nlines"}));
    // Two commas make three empty cells, which is not the same as a blank line.
    EXPECT_EQ(table.rows[2], (std::vector<std::string>{"", "", ""}));
    // The last row counts although no line break ends it.
    EXPECT_EQ(table.rows[3], (std::vector<std::string>{"last"}));
    EXPECT_EQ(table.lines, (std::vector<int>{1, 2, 4, 5}));
    struct Bad {
        const char* text;
        const char* message;
    };
    // The second number in a message counts fields, not characters: in a,"b"x the fault is in
    // field 2, though the quote is the third character. An unclosed quote is reported where its
    // field starts.
    const Bad bad[] = {
        {"a,b\n\"open,c", "s.csv:2:1: a quoted field is never closed"},
        {"a,\"b\"x\n", "s.csv:1:2: text after the closing quote of a field"},
        {"a,b\nc,d\"e\n", "s.csv:2:2: a quote inside an unquoted field"},
    };
    for (const Bad& b : bad) {
        try {
            ReadCsv(b.text, "s.csv");
            ADD_FAILURE() << b.text;
        } catch (const base::FormatException& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
}

TEST(SheetRows, ColumnsFillMembersByName) {
    // The header's Name fills the member name, since letter case may differ, and the column
    // unknown is skipped. The blank line makes no row.
    const CsvTable table = ReadCsv("Name,guid,level,unknown,pitStopTime\nDisc,g-1,3,zz,1.25\n\nPad,g-2,,x,\n", "c.csv");
    const auto rows = ReadRows<CarComponent>(table, "c.csv");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Disc");
    EXPECT_EQ(rows[0].level, 3);
    EXPECT_EQ(rows[0].pitStopTime, 1.25f);
    EXPECT_EQ(rows[1].level, 0);  // an empty cell keeps the default
    // No column sets the season, so it keeps its default 0.
    EXPECT_EQ(rows[0].UniqueReadableName(), "Disc [S0]");
    try {
        ReadRows<CarComponent>(ReadCsv("name,level\nA,1\nB,two\n", "c.csv"), "c.csv");
        ADD_FAILURE();
    } catch (const base::FormatException& e) {
        EXPECT_STREQ(e.what(), "c.csv:3:2: column 'level' needs a whole number, not 'two'");
    }
}

// Gives each import test an empty output folder and removes it afterwards.
class ImportTest : public ::testing::Test {
protected:
    ImportTest() {
        // The process id and the test's name make the folder unique, so tests run side by side do
        // not overwrite each other's output.
        m_root = fs::temp_directory_path() / ("pitlune-import-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name, which would otherwise show
        // up in the snapshots.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    ~ImportTest() override {
        // The folder is static state of DataService and outlives the test, so it is reset before
        // the folder it may point to is deleted.
        DataService::SetJSONFolder("");
        fs::remove_all(m_root);
    }
    static std::string Sheets() { return std::string(PITLUNE_SOURCE_DIR) + "/data/sheets"; }
    // Maps each file's path relative to the folder to its bytes, so comparing two snapshots finds
    // added, removed and changed files. Folders are not recorded, so an empty one goes unnoticed.
    static std::map<std::string, std::string> Snapshot(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            // Binary mode keeps line endings as written, so a change in them counts as a
            // difference.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), folder).string()] = bytes.str();
        }
        return files;
    }

    // Members are built before the constructor body and destroyed after the destructor body, so
    // the host exists for the whole test, including the clean-up.
    kiln::HeadlessHost m_host;
    fs::path m_root;
};

// The export keeps the records the simulation's data service reads from data/design. What the
// worksheets do not hold is set aside: the design documents carry dataVersion "1" (the export
// leaves the record's default), their rear-wing cards carry their top level's DRS where the
// export takes the first row's, and their drivers carry profile texts no worksheet column has.
template <typename Card>
std::string Normalised(std::vector<Card> cards) {
    // The cards were passed by value, so these changes do not reach the caller's records.
    for (Card& card : cards) {
        card.dataVersion = "0";
        // Chooses at compile time: a card type with stats per level is a component card, and the
        // other type used here is the driver card. The member named in one branch need not exist
        // in the other type.
        if constexpr (requires { card.carPartStatsPerLevel; }) {
            // Needs at least one level in each card, since front on an empty list is undefined.
            card.drs = card.carPartStatsPerLevel.front().drs;
        } else {
            // Copying the fields from a default record blanks them without repeating the defaults
            // here.
            const Card blank;
            card.country = blank.country;
            card.birthday = blank.birthday;
            card.team = blank.team;
            card.numPodiums = blank.numPodiums;
            card.numChampionships = blank.numChampionships;
            card.highestRaceFinish = blank.highestRaceFinish;
            card.highestGridPosition = blank.highestGridPosition;
            card.bio = blank.bio;
        }
    }
    // Sorting by id makes the comparison independent of the order of the documents. The sort is
    // not stable, so ids must be distinct for the text to be repeatable.
    std::sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) { return a.id < b.id; });
    // One JSON text for the whole table compares all written members at once.
    return base::WriteJson(cards);
}

TEST_F(ImportTest, SampleSheetsExportTheDesignCardsAndTables) {
    const auto result = SheetImporter::Import(Sheets(), m_root.string());
    EXPECT_TRUE(result.skipped.empty());
    using Getter = std::vector<CarComponentExportData> (*)();
    const Getter parts[] = {&DataService::GetBrakeComponents, &DataService::GetEngineComponents,
                            &DataService::GetFrontWingComponents, &DataService::GetGearBoxComponents,
                            &DataService::GetRearWingComponents};
    // Takes the first Drivers document; at throws if there is none, where an index would be
    // undefined.
    const auto drivers = [] { return DataService::GetAll<std::vector<DriverExportData>>("Drivers").at(0); };
    std::vector<std::string> design, imported;
    // Both folders go through the same steps in the same order, so an index means the same table
    // in both lists: 0 to 4 are the parts as listed above and 5 is the drivers.
    for (const std::string& folder : {std::string(PITLUNE_SOURCE_DIR) + "/data/design/", (m_root / "JSON").string() + "/"}) {
        DataService::SetJSONFolder(folder);
        // The match is on lower case. The temporary folder carries this test's name, which has
        // Design with a capital D, and so goes to imported. A temporary path containing "design"
        // would send both sets to one list.
        auto& into = folder.find("design") != std::string::npos ? design : imported;
        for (const Getter get : parts) into.push_back(Normalised(get()));
        into.push_back(Normalised(drivers()));
    }
    // Stops here if the lists differ in length, because the loop indexes both by the length of the
    // first.
    ASSERT_EQ(design.size(), imported.size());
    // Comparing inside EXPECT_TRUE reports the table number on failure instead of printing two
    // long JSON texts.
    for (std::size_t i = 0; i < design.size(); ++i) EXPECT_TRUE(imported[i] == design[i]) << "table " << i;

    LocalizationSettings settings;
    settings.sheetTitles = {"Localisation"};
    settings.m_availableLanguages = {"EN", "ES-MX"};
    SheetLocalisationStore store(settings);
    // The tables are the ones this import has just written, so the two lookups test the path from
    // worksheet to shown text.
    store.LoadTables((m_root / "Localisation").string());
    // The language comes from a callback. Mexican Spanish is also listed in the available
    // languages above, as ES-MX.
    store.Start({[] { return LanguageCode::ES_MX; }, {}});
    EXPECT_EQ(store.Localise("WEATHER_SUNNY"), "Soleado");
    // The placeholder {0} comes back untouched, since no argument is given.
    EXPECT_EQ(store.Localise("RACE_LAPS_LEFT"), "Quedan {0} vueltas");
}

// The boost document the export writes carries the worksheet's own property names; the data
// service's boost record reads those it shares. Its race start, power unit, pit stop and DRS
// tiers have no worksheet column, so they are set aside, and the boosts that use them named.
TEST_F(ImportTest, SampleBoostsExportTheDesignBoosts) {
    SheetImporter::Import(Sheets(), m_root.string());
    DataService::SetJSONFolder(std::string(PITLUNE_SOURCE_DIR) + "/data/design/");
    // Read before the folder is switched, and not const because the loop below clears some of its
    // tiers.
    ServerBoostDataCollection design = DataService::GetBoostData();
    DataService::SetJSONFolder((m_root / "JSON").string() + "/");
    const ServerBoostDataCollection imported = DataService::GetBoostData();
    std::vector<std::string> usingOtherTiers;
    for (ServerBoostData& boost : design.Data) {
        // Must look at the tiers before they are cleared below, or no boost would be named.
        if (boost.RaceStartTier || boost.PowerUnitTier || boost.PitStoptier || boost.DrsTier) {
            usingOtherTiers.push_back(boost.Internalname);
        }
        boost.RaceStartTier = boost.PowerUnitTier = boost.PitStoptier = boost.DrsTier = 0;
    }
    // The boosts are not sorted first, so their order must match as well as their values.
    EXPECT_EQ(base::WriteJson(imported), base::WriteJson(design));
    EXPECT_EQ(usingOtherTiers, (std::vector<std::string>{"boost_rocket", "boost_launch", "boost_quick_crew",
                                                         "boost_battery", "boost_flap", "boost_allround"}));
}

TEST_F(ImportTest, SeriesRotationsAndAiStatsConfigs) {
    SheetImporter::Import(Sheets(), m_root.string());
    // Reads an asset by name from the Assets folder the import filled. A file that cannot be
    // opened gives an empty text.
    const auto read = [this](const std::string& name) {
        std::ifstream in(m_root / "Assets" / (name + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const auto series = base::ReadJson<Series>(read("Series"), "Series");
    ASSERT_EQ(series.dataArray.size(), 12u);
    EXPECT_EQ(series.dataArray[0].TrackRotationGroups(), std::vector<std::string>{"S01_Rotation"});
    const auto rotations = base::ReadJson<TrackRotations>(read("TrackRotations"), "TrackRotations");
    ASSERT_EQ(rotations.dataArray.size(), 12u);
    // The fourth track is empty in the sheet and stays in the list as an empty id, so the list has
    // four entries whatever the row holds.
    EXPECT_EQ(rotations.dataArray[0].TrackIds(),
              (std::vector<std::string>{"S01_CrescentPark", "S01_LuneOval", "S01_CopseHollow", ""}));
    const auto configs = base::ReadJson<AiStatsConfigs>(read("AiStatsConfigs"), "AiStatsConfigs");
    ASSERT_EQ(configs.dataArray.size(), 16u);
    EXPECT_EQ(configs.dataArray[0].name, "GP Challenger");
    std::ifstream design(std::string(PITLUNE_SOURCE_DIR) + "/data/design/AiStatsConfig/GP Challenger.json");
    std::stringstream designText;
    designText << design.rdbuf();
    // Compares parsed values, so spacing and the order of keys do not count.
    EXPECT_EQ(nlohmann::json::parse(configs.dataArray[0].jsonContent), nlohmann::json::parse(designText.str()));

    struct Case {
        const char* cell;
        std::vector<std::string> ids;
    };
    // Each cell is split at its commas and then trimmed, as in the import of a list column. For
    // ["A1", "B2"] the split gives ["A1" and "B2"], and the trim gives A1 and B2. In the last case
    // the slash inside A/1 stays, because only the ends are trimmed.
    for (const Case& c : std::vector<Case>{{R"(["A1"])", {"A1"}},
                                           {R"(["A1", "B2"])", {"A1", "B2"}},
                                           {R"(/\A1\/)", {"A1"}},
                                           {"A1,B2", {"A1", "B2"}},
                                           {R"(["A/1"])", {"A/1"}}}) {
        std::vector<std::string> cell;
        ASSERT_TRUE(sheet_detail::ReadCell(c.cell, cell));
        SheetsSeriesData row;
        row.SetTrackRotationGroups(cell);
        EXPECT_EQ(row.TrackRotationGroups(), c.ids) << c.cell;
    }
}

TEST_F(ImportTest, TrackRowsBecomeTheSimulationsTrackRecords) {
    SheetImporter::Import(Sheets(), m_root.string());
    std::ifstream in(m_root / "Assets" / "Tracks.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto tracks = base::ReadJson<Tracks>(text.str(), "Tracks");
    // Stops on a wrong count, so the first row read at the end of this test is known to exist.
    ASSERT_EQ(tracks.dataArray.size(), 36u);
    DataService::SetJSONFolder(std::string(PITLUNE_SOURCE_DIR) + "/data/design/");
    std::vector<std::string> differing;
    for (const SheetsTrackData& row : tracks.dataArray) {
        const ServerTrackData converted = SheetExport::ToServerTrackData(row);
        const auto design = DataService::GetTrackDataById(row.guid);
        // Ends the test on an unknown id, because the next line dereferences the result.
        ASSERT_TRUE(design) << row.guid;
        // Collects the ids instead of failing at once. The exact list is checked below, so a new
        // difference fails the test, and so does one that goes away.
        if (base::WriteJson(converted) != base::WriteJson(*design)) differing.push_back(row.guid);
    }
    // The sheet's weather settings are whole numbers; these design tracks run their weather at
    // 1.2 times race time, which no sheet row can hold.
    EXPECT_EQ(differing, (std::vector<std::string>{"S03_Ridgeway", "S04_Ridgeway", "S05_Ridgeway", "S07_Ridgeway",
                                                   "S09_Ridgeway", "S10_Ridgeway", "S12_Ridgeway"}));
    EXPECT_EQ(SheetExport::GetGPAiLoadoutNames(tracks.dataArray[0]),
              (std::vector<std::string>{"GP Junior", "GP Challenger", "GP Contender", "GP Champion"}));
}

TEST_F(ImportTest, RerunsGiveEqualBytesAndABadCellChangesNothing) {
    SheetImporter::Import(Sheets(), m_root.string());
    const auto first = Snapshot(m_root);
    // Imports over the files of the first run. Equal snapshots show that the output holds nothing
    // that changes between runs and that no files are added.
    SheetImporter::Import(Sheets(), m_root.string());
    EXPECT_EQ(Snapshot(m_root), first);

    // Lies inside the fixture's folder so that the clean-up removes it too; the last comparison
    // therefore has to leave it out.
    const fs::path broken = m_root / "broken-sheets";
    fs::create_directories(broken);
    for (const auto& entry : fs::directory_iterator(Sheets())) fs::copy(entry.path(), broken / entry.path().filename());
    // Appends one row whose fifth cell, overtaking, is not a number. The stream is a temporary and
    // closes at the end of the statement, so the row is on disk before the import reads it.
    std::ofstream(broken / "Drivers.csv", std::ios::app) << "Ada,AD,g-new,1,ten,1,1,1,1,1,1,1,1,1,icon,0,0,0,0\r\n";
    std::ofstream(broken / "Notes.csv") << "a\n";
    fs::remove_all(broken / ".." / "out");
    try {
        // Writes to the folder that already holds the good output, so that a change made before
        // the failure could be seen.
        SheetImporter::Import(broken.string(), m_root.string());
        ADD_FAILURE() << "a bad cell must stop the import";
    } catch (const base::FormatException& e) {
        EXPECT_STREQ(e.what(), "Drivers.csv:122:5: column 'overtaking' needs a whole number, not 'ten'");
    }
    auto after = Snapshot(m_root);
    // Drops the copied sheets by their relative path, leaving only files the import could have
    // written.
    std::erase_if(after, [](const auto& file) { return file.first.starts_with("broken-sheets"); });
    EXPECT_EQ(after, first);
}

}  // namespace
}  // namespace pitlune
