/*
 * Checks the series list from three sides: content records from the server written over the
 * client's series, the export of the designers' table, and the reading of the shipped series file.
 * A series holds design values such as m_wager, which come from the file and go into the export,
 * and values in force such as Wager, which stay 0 until content arrives. The rig marks its
 * untouched loadouts, so a test can tell which ones the content has written. The table of
 * recommended team scores and the choice of a series' strong stat are checked as well.
 */
#include "features/season/SeriesList.h"

#include <gtest/gtest.h>

#include <climits>

#include "base/DurableFile.h"
#include "base/Exceptions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>

namespace pitlune {
namespace {

using S = ECarStat;

// Only the first car's driver is set; the other cards stay null, so turning the record into a
// loadout has to cope with missing cards.
std::shared_ptr<TeamLoadoutDTO> Loadout(const std::string& driver) {
    auto l = std::make_shared<TeamLoadoutDTO>();
    l->car1Driver = std::make_shared<CardRecordDTO>();
    l->car1Driver->cardId = driver;
    l->car1Driver->level = 3;
    return l;
}

// Twelve series with indices 0 to 11 and numbers "1" to "12". The callbacks hold the rig's
// address, so it must not move.
struct SeriesRig {
    SeriesRig() {
        // No value means that the track is unknown, which is different from a known track without
        // strong stats. The map is read at each call.
        tracks.strongStats = [this](const std::string& id) -> std::optional<std::vector<ECarStat>> {
            auto it = known.find(id);
            if (it == known.end()) return std::nullopt;
            return it->second;
        };
        log.log = [this](const std::string& m) { logs.push_back(m); };
        log.error = [this](const std::string& m) { errors.push_back(m); };
        std::vector<Series> series(12);
        for (size_t i = 0; i < series.size(); ++i) {
            series[i].m_seriesNumber = std::to_string(i + 1);
            // "designer" marks an AI loadout that no content has touched. The rival's loadout is
            // left empty, so an untouched rival shows an empty Guid.
            for (auto& ai : series[i].AiTeamLoadouts) ai.m_driver1Component = CardIdentifier("designer", 1);
        }
        // The one series of this type, which CurrentSeries(true) falls back to when none is
        // selected.
        series[1].m_seriesType = SeriesType::FTUE;
        list = std::make_unique<SeriesList>(std::move(series), tracks, log);
    }
    // The unknown track sits between two known ones, so skipping it also tests that the order
    // holds. The entry fee of 1500 becomes the wager, and the prize is twice that, 3000.
    std::shared_ptr<SeriesDTO> Record(int32_t index, size_t aiLoadouts, bool bot = true) {
        auto r = std::make_shared<SeriesDTO>();
        r->index = index;
        r->entryFee = 1500;
        r->maxFlags = 10;
        r->trackIds = std::vector<base::WireText>{"t1", "unknown", "t2"};
        r->aiCarLoadouts = std::vector<std::shared_ptr<TeamLoadoutDTO>>{};
        for (size_t k = 0; k < aiLoadouts; ++k) r->aiCarLoadouts->push_back(Loadout("ai" + std::to_string(k)));
        // Without a bot the member stays absent, rather than becoming an empty list.
        if (bot) r->botLoadout = std::vector{Loadout("bot")};
        return r;
    }
    std::map<std::string, std::vector<ECarStat>> known = {{"t1", {S::Speed}}, {"t2", {S::Cornering}}};
    SeriesTrackLookup tracks;
    SeriesLog log;
    std::vector<std::string> logs, errors;
    std::unique_ptr<SeriesList> list;
};

TEST(SeriesList, ContentOverwritesPerIndex) {
    SeriesRig rig;
    rig.list->SetDataFromServer(std::vector{rig.Record(0, 10), rig.Record(1, 9), rig.Record(2, 11), rig.Record(12, 10),
                                            rig.Record(3, 10, false)});
    // Five records went in: too few for twelve series, and one of them has index 12, one past the
    // last. Four are applied.
    const auto& all = rig.list->AllSeries();
    // Ten loadouts are written in order; 9 or 11 change none, yet the rest applies.
    EXPECT_EQ(all[0].AiTeamLoadouts[9].m_driver1Component.Guid, "ai9");
    EXPECT_EQ(all[0].RivalLoadout.m_driver1Component.Guid, "bot");
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(all[i].AiTeamLoadouts[0].m_driver1Component.Guid, "designer");
        EXPECT_EQ(all[i].RivalLoadout.m_driver1Component.Guid, "bot");
        EXPECT_EQ(all[i].Prize(), 3000);
    }
    // No bot loadout: the rival stays, the numbers and tracks apply.
    EXPECT_EQ(all[3].RivalLoadout.m_driver1Component.Guid, "");
    EXPECT_EQ(all[3].Wager, 1500);
    // The prize of a wager from the wire near the limit is the most there is, not a wrapped loss.
    Series large = all[3];
    // INT32_MAX / 2 + 1 is 1073741824, and twice that is 2147483648, one more than an int32_t
    // holds. The most negative wager is held at the lower limit in the same way.
    for (const auto& [wager, prize] : std::vector<std::pair<int32_t, int32_t>>{{INT32_MAX / 2 + 1, INT32_MAX}, {INT32_MIN, INT32_MIN}}) {
        large.Wager = wager;
        EXPECT_EQ(large.Prize(), prize) << wager;
    }
    // An unknown track is skipped, the others keep their order.
    ASSERT_EQ(all[0].GetTotalTrackCount(), 2);
    EXPECT_EQ((*all[0].m_trackDatas)[1].Id, "t2");
    // The order matters: the length of the list first, then for each record its loadout message
    // before its track message. The record with index 12 is missing here because it goes to the
    // log, not to the errors.
    const std::vector<std::string> expectedErrors = {
        "Series list received from server is less than client ",
        "[Series] Skipping Track with GUID unknown",
        "Unable to parse ai loadouts, required: 10 AI loadouts, received n: 9",
        "[Series] Skipping Track with GUID unknown",
        "Unable to parse ai loadouts, required: 10 AI loadouts, received n: 11",
        "[Series] Skipping Track with GUID unknown",
        "Expected a bot loadout from seriesData but found none.",
        "[Series] Skipping Track with GUID unknown",
    };
    EXPECT_EQ(rig.errors, expectedErrors);
    EXPECT_NE(std::find(rig.logs.begin(), rig.logs.end(), "Ignoring series 12 as it doesn't exist on the client..."),
              rig.logs.end());
    // Four applied records of 10 flags each; the ignored one adds nothing.
    EXPECT_EQ(rig.list->GetMaxFlags(), 40);
    // All four applied series have this track, and the first of them is returned.
    EXPECT_EQ(rig.list->TryGetSeriesForTrackData("t2"), &all[0]);
}

// A stat that is strong on every track wins, and the first met if there are several. Otherwise the
// highest count wins, and the later met on a tie. In the last case no stat covers all four tracks:
// TyreUse has 2, Speed and Drs have 3, so Drs is chosen.
TEST(SeriesList, StrongStatSelectionAndTeamScores) {
    struct Case {
        std::vector<std::vector<S>> tracks;
        S expected;
    };
    const std::vector<Case> cases = {
        {{}, S::Speed},                                                      // a track list with no known track
        {{{S::Cornering, S::Drs}, {S::Drs, S::Cornering}}, S::Cornering},    // strong everywhere: first met
        {{{S::Blocking, S::Drs}, {S::Drs}, {S::Blocking, S::Drs}}, S::Drs},  // strong on every track
        // counts 2, 3, 3 in order of meeting: the later of the tied wins
        {{{S::TyreUse, S::Speed, S::Drs}, {S::TyreUse, S::Speed, S::Drs}, {S::Speed, S::Drs}, {S::Cornering}}, S::Drs},
    };
    for (const Case& c : cases) {
        Series s;
        // Creates an empty list, so the first case tests a list without tracks. The default Series
        // further down tests having no list at all; both give Speed.
        s.m_trackDatas.emplace();
        for (const auto& stats : c.tracks) s.m_trackDatas->push_back({"t", stats});
        EXPECT_EQ(s.GetSeriesStrongStat(), c.expected);
    }
    EXPECT_EQ(Series().GetSeriesStrongStat(), S::Speed);

    SeriesRig rig;
    rig.list->SelectSeries(-1);
    // A bad index is reported and selects nothing, so the current series below is null unless the
    // fallback is asked for.
    EXPECT_EQ(rig.errors.back(), "Invalid series index -1");
    EXPECT_EQ(rig.list->CurrentSeries(false), nullptr);
    EXPECT_EQ(rig.list->CurrentSeries(true), &rig.list->AllSeries()[1]);
    // 0 means that nothing new was unlocked; otherwise the first argument comes back.
    EXPECT_EQ(SeriesList::NewSeriesUnlocked(3, 3), 0);
    EXPECT_EQ(SeriesList::NewSeriesUnlocked(4, 3), 4);
    const auto table = RecommendedTeamScoreSettings::DefaultTable();
    ASSERT_EQ(table.size(), 12u);
    EXPECT_EQ(table.back().MaxTeamScore, 1799);
}

// The remote configuration's table replaces the one in force; text that is not such a table
// leaves the table in force and says why.
TEST(RecommendedTeamScoreSettings, TheRemoteTableReplacesTheOneInForceAndBadTextKeepsIt) {
    RecommendedTeamScoreSettings settings;
    std::string error;
    ASSERT_TRUE(settings.SetConfigFromJson(
        R"({"RecommendedTeamScorePerSeriesData":[{"MinTeamScore":10,"MaxTeamScore":20},{"MinTeamScore":30,"MaxTeamScore":45}]})", error))
        << error;
    // Two rows instead of the default twelve show that the table is replaced and not merged.
    ASSERT_EQ(settings.Data().size(), 2u);
    EXPECT_EQ(settings.Data()[1].MinTeamScore, 30);
    EXPECT_EQ(settings.Data()[1].MaxTeamScore, 45);
    // All of these run against the same settings, so a refused text that changed the table would
    // show in its own round.
    const char* refused[] = {
        "not json",
        "{}",                                                  // no list
        R"({"RecommendedTeamScorePerSeriesData":{"a":1}})",    // not a list
        R"({"RecommendedTeamScorePerSeriesData":[{"MinTeamScore":"low"}]})",  // a row of the wrong kind
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // Emptied so that the message checked below belongs to this text and not to an earlier
        // one.
        error.clear();
        EXPECT_FALSE(settings.SetConfigFromJson(text, error));
        EXPECT_NE(error.find("the table in force stays"), std::string::npos) << error;
        ASSERT_EQ(settings.Data().size(), 2u);
        EXPECT_EQ(settings.Data()[0].MaxTeamScore, 20);
    }
}

// The designers' export: "JSON/Series/Series.json" under the folder given, levels shifted down by one.
TEST(SeriesList, ExportWritesTheDesignTable) {
    SeriesRig rig;
    std::vector<Series> series(2);
    // The export takes the design wager as entryFee, not the value in force.
    series[0].m_wager = 100;
    series[0].m_storeSoftCurrencyPayouts = {500, 1200};
    // Fills all eight cards of the rival's loadout. The pointers lead into series[0], so they must
    // be used before the vector is moved into the list.
    for (auto* card : {&series[0].RivalLoadout.m_driver1Component, &series[0].RivalLoadout.m_driver2Component,
                       &series[0].RivalLoadout.m_frontWingComponent, &series[0].RivalLoadout.m_rearWingComponent,
                       &series[0].RivalLoadout.m_suspensionComponent, &series[0].RivalLoadout.m_brakesComponent,
                       &series[0].RivalLoadout.m_engineComponent, &series[0].RivalLoadout.m_gearboxComponent}) {
        *card = CardIdentifier("card", 3);
    }
    series[1].RivalLoadout = series[0].RivalLoadout;
    SeriesList list(std::move(series), rig.tracks, rig.log);
    // The random seed and the list's address go into the name to make a clash with another run
    // unlikely.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("series-export-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                  "-" + std::to_string(reinterpret_cast<uintptr_t>(&list)));
    std::string error;
    // Track ids are given for the first series only; the second has none and the export still
    // succeeds.
    ASSERT_TRUE(list.Export(folder.string(), {{"t1", "t2"}}, error)) << error;
    const auto text = base::ReadWholeFile(folder / "JSON" / "Series" / "Series.json");
    ASSERT_TRUE(text.has_value());
    const auto json = nlohmann::ordered_json::parse(*text);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["entryFee"], 100);
    EXPECT_EQ(json[0]["trackIds"], nlohmann::ordered_json::array({"t1", "t2"}));
    EXPECT_EQ(json[1]["index"], 1);
    // The level was set to 3 and is written as 2.
    EXPECT_EQ(json[0]["botLoadout"]["m_driver1Component"]["Level"], 2);
    EXPECT_NE(text->find("\n  "), std::string::npos);  // indented
    std::filesystem::remove_all(folder);
}

// The series list the client ships and the simulation's design table are one list: the file's
// export is the design table, record for record (the table's own version number aside).
TEST(SeriesList, TheShippedFileExportsTheDesignTable) {
    // Reads the real data file from the source tree, so a change to that file or to the design
    // table can fail this test.
    const auto text = base::ReadWholeFile(std::string(PITLUNE_SOURCE_DIR) + "/data/client/series_list.json");
    ASSERT_TRUE(text.has_value());
    const SeriesListFile file = ReadSeriesListFile(*text, "series_list.json");
    ASSERT_EQ(file.m_series.size(), 12u);
    SeriesRig rig;
    SeriesList list(file.ToSeries(), rig.tracks, rig.log);
    EXPECT_EQ(list.AllSeries()[3].m_wager, file.m_series[3].m_wager);
    EXPECT_EQ(list.AllSeries()[3].Wager, 0);  // the values in force come with the content
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("series-list-export-" + std::to_string(reinterpret_cast<uintptr_t>(&list)));
    std::string error;
    ASSERT_TRUE(list.Export(folder.string(), file.TrackIds(), error)) << error;
    auto exported = nlohmann::ordered_json::parse(*base::ReadWholeFile(folder / "JSON" / "Series" / "Series.json"));
    auto design = nlohmann::ordered_json::parse(*base::ReadWholeFile(std::string(PITLUNE_SOURCE_DIR) + "/data/design/Series/Series.json"));
    // Removed before the comparison, so that a mismatch leaves no files behind.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(exported.size(), design.size());
    for (size_t i = 0; i < design.size(); ++i) {
        // The version is taken out of both sides; everything else in a record has to match.
        exported[i].erase("version");
        design[i].erase("version");
        EXPECT_EQ(exported[i], design[i]) << "series " << i;
    }
}

TEST(SeriesList, TheLookIsOptionalAndAMalformedSeriesListFileIsRefusedNamingTheField) {
    const std::string card = R"({"Guid": "c", "Level": 1})";
    // Builds a complete loadout of eight cards in which only the engine can be replaced, so a bad
    // engine is the sole fault in it.
    const auto loadout = [&](const std::string& engine) {
        return R"({"m_driver1Component": )" + card + R"(, "m_driver2Component": )" + card + R"(, "m_frontWingComponent": )" +
               card + R"(, "m_rearWingComponent": )" + card + R"(, "m_suspensionComponent": )" + card +
               R"(, "m_brakesComponent": )" + card + R"(, "m_engineComponent": )" + engine + R"(, "m_gearboxComponent": )" + card + "}";
    };
    // Puts the given members into a second record after a good one. An error must therefore name
    // m_series[1], which shows that the index is really counted.
    const auto series = [&](const std::string& members) {
        return R"({"m_series": [{"m_trackIds": ["t"], "RivalLoadout": )" + loadout(card) + R"(}, {)" + members + "}]}";
    };
    struct Case {
        std::string text;
        std::string names;
    };
    // Level 0 is refused although level 1 in the other cards is accepted. A missing RivalLoadout
    // is reported by the first card looked for in it, m_driver1Component.
    const Case cases[] = {
        {series(R"("m_seriesType": 2, "m_trackIds": ["t"], "RivalLoadout": )" + loadout(card)), "m_series[1].m_seriesType"},
        {series(R"("RivalLoadout": )" + loadout(card)), "m_series[1].m_trackIds"},
        {series(R"("m_trackIds": ["t"], "RivalLoadout": )" + loadout(R"({"Guid": "c", "Level": 0})")),
         "m_series[1].RivalLoadout.m_engineComponent"},
        {series(R"("m_trackIds": ["t"])"), "m_series[1].RivalLoadout.m_driver1Component"},
        {series(R"("m_wager": "cheap")"), "m_wager"},
        {series(R"("m_trackIds": ["t"], "RivalLoadout": )" + loadout(card) + R"(, "m_colour": {"r": "red"})"), "m_series[1].m_colour.r"},
    };
    // The look is optional: a series may carry its images and colours, or none of them.
    const std::string look = R"("m_trackIds": ["t"], "RivalLoadout": )" + loadout(card) +
                             R"(, "m_seriesImage": "SeriesFour", "m_seriesPreviewImage": "SeriesFourIcon",)"
                             R"( "m_colour": {"r": 0.5, "g": 0.25, "b": 0}, "m_secondaryColour": {"r": 1, "g": 1, "b": 1, "a": 0.5})";
    const std::vector<Series> read = ReadSeriesListFile(series(look), "series_list.json").ToSeries();
    ASSERT_EQ(read.size(), 2u);
    // The first record carries no look, so its image is empty and its colours have no value,
    // rather than some default colour.
    EXPECT_EQ(read[0].m_seriesImage, "");
    EXPECT_EQ(read[0].m_colour, std::nullopt);
    EXPECT_EQ(read[0].m_secondaryColour, std::nullopt);
    EXPECT_EQ(read[1].m_seriesImage, "SeriesFour");
    EXPECT_EQ(read[1].m_seriesPreviewImage, "SeriesFourIcon");
    // The file gives no "a" for this colour, so it becomes 1; the second colour keeps its own 0.5.
    EXPECT_EQ(read[1].m_colour, (SeriesColour{0.5f, 0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(read[1].m_secondaryColour, (SeriesColour{1.0f, 1.0f, 1.0f, 0.5f}));
    for (const Case& c : cases) {
        try {
            ReadSeriesListFile(c.text, "series_list.json");
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const base::FormatException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("series_list.json"), std::string::npos) << message;
            // The message has to name the field as well as the file, so that whoever edits the
            // file can find the mistake.
            EXPECT_NE(message.find(c.names), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace pitlune
