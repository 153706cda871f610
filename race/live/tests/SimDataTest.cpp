// The phone's simulation data: rules by name and kind, the AI fields resolved from the content,
// the baked data or the default field (with their bookkeeping), the choice of a match's AI
// field, the track cache, the baked data read from the design folder, and the teams of a
// server race.

#include <gtest/gtest.h>

#include "base/JsonWriter.h"
#include "race/live/ClientRaceTeamsData.h"
#include "race/live/SimDataManager.h"

#include <map>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

using pitlune::CarStats;
using pitlune::GameRules;

// The tests load the project's real data files, so editing that content can change counts expected
// below, such as the 36 baked tracks or the ten teams of a GP field.
const std::string k_design = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";
const std::string k_trackList = std::string(PITLUNE_SOURCE_DIR) + "/data/client/FullTrackList.json";
// The track list must contain this layout, because a track whose layout is not found there can't
// be built. The lower case matters too: the layout lookup compares exactly.
const std::string k_crescentLayout = "9904b912-613f-4009-8d19-a506d02c8594";

// Sorts log messages into errors and everything else, so a test can compare the errors alone. The
// level and the text are kept; the middle argument is dropped.
struct LogLines {
    std::vector<std::string> errors;
    std::vector<std::string> lines;
    // The returned hook captures this object's address, so the LogLines must outlive whatever
    // holds the hook and must not be moved meanwhile. The text is copied into a string because the
    // view may not live beyond the call.
    SimDataLog Hook() {
        return [this](ClientRaceLogLevel level, std::string_view, std::string_view text) {
            (level == ClientRaceLogLevel::Error ? errors : lines).emplace_back(text);
        };
    }
};

pitlune::GameRulesDTO RulesDto(std::string name, std::string type, int32_t laneMarker) {
    GameRules rules;
    // The JSON says Custom in each set built here, whatever the type argument. A set found by
    // another kind therefore proves that the kind was read from the DTO's type string.
    rules.Type = GameRules::RulesType::Custom;
    rules.MinMaxStats.MaximumSingleComponentStat = laneMarker;  // tells the sets apart
    pitlune::GameRulesDTO dto;
    dto.name = std::move(name);
    dto.type = std::move(type);
    dto.jsonRules = base::WriteJson(rules);
    return dto;
}

// Builds a configuration recognisable by its number of teams. The tests mostly check just the size
// of a resolved field, so giving configurations different team counts is what tells them apart.
pitlune::AiStatsConfigDTO ConfigDto(std::string name, int32_t teams, int32_t speed) {
    pitlune::AiStatsConfigDTO dto;
    dto.name = std::move(name);
    // The list is optional, so it is created before the loop: zero teams would give a present but
    // empty list, not a missing one.
    dto.botLoadouts.emplace();
    for (int32_t i = 0; i < teams; ++i) {
        auto loadout = std::make_shared<pitlune::AiLoadoutDTO>();
        loadout->teamName = "Team " + std::to_string(i);
        loadout->m_driver1 = std::make_shared<pitlune::DriverStatsDTO>();
        loadout->m_driver2 = std::make_shared<pitlune::DriverStatsDTO>();
        // The loop runs over the addresses of the six part pointers, so the assignment through
        // part fills the loadout's own members. Six equal parts make the sums easy to check: speed
        // 4 gives 24, and 0.5 seconds gives 3.0.
        for (auto* part : {&loadout->m_frontWing, &loadout->m_rearWing, &loadout->m_suspension, &loadout->m_engine,
                           &loadout->m_gearbox, &loadout->m_brakes}) {
            *part = std::make_shared<pitlune::CarComponentStatsDTO>();
            (*part)->speed = speed;
            (*part)->drs = 7;
            (*part)->pitStopTime = 0.5f;
        }
        dto.botLoadouts->push_back(loadout);
    }
    return dto;
}

// Builds a track whose five AI names can each be found or missed. Duels and Junior are parameters
// because the tests vary them, including the empty name; the other three are fixed.
pitlune::TrackDataDTO TrackDto(std::string id, std::string layout, std::string duels = "Duels",
                               std::string junior = "Junior") {
    pitlune::TrackDataDTO dto;
    dto.id = std::move(id);
    // Reads the id back from the DTO because the parameter was moved from on the line above.
    dto.name = "Track " + *dto.id;
    dto.trackGuid = std::move(layout);
    dto.lapcount = 3;
    dto.gameRulesName = "Default Rules";
    dto.aiStatsConfigDuels = std::move(duels);
    dto.aiStatsConfigJunior = std::move(junior);
    dto.aiStatsConfigChallenger = "Challenger";
    dto.aiStatsConfigContender = "Contender";
    dto.aiStatsConfigChampion = "Champion";
    return dto;
}

// The shared setup: a manager over the real design data, with its log captured. The
// missing-configuration records are static and outlive a manager, so they are cleared at both ends
// to keep one test's records out of the next.
struct SimDataStand {
    SimDataStand()
        : localSimData(LocalSimData::LoadFromDesign(k_design)),
          manager(FullTrackList::Load(k_trackList), localSimData, std::make_shared<GameRules>(), log.Hook()) {
        // Runs after the members are built, so anything recorded while loading the baked data is
        // dropped as well.
        AiStatsConfigData::ClearErrorMetrics();
    }
    ~SimDataStand() { AiStatsConfigData::ClearErrorMetrics(); }

    // The order of these members matters. They are built from top to bottom, and the manager's
    // initialiser uses both the log and the baked data; on destruction the manager goes first,
    // while the log its hook points to still exists.
    LogLines log;
    std::shared_ptr<LocalSimData> localSimData;
    SimDataManager manager;
};

TEST(GameRulesManagerTest, FirstOfAKindStaysCustomOnlyByNameAndADefaultAlwaysExists) {
    LogLines log;
    auto local = std::make_shared<GameRules>();
    GameRulesManager rules(local, log.Hook());
    std::shared_ptr<const GameRules> found;
    EXPECT_TRUE(rules.TryGetGameRules(GameRules::RulesType::Default, found)) << "before any content: the local default";
    EXPECT_EQ(found, local);

    // Each set probes one rule. 11 has an unreadable type and takes the Default place, so 12 comes
    // too late. 13 shows that case is ignored in a type. 14 is Custom. 16 repeats the name "Easy"
    // but brings a new kind.
    rules.SetDataFromServer({RulesDto("Oddly typed", "not a kind", 11), RulesDto("Second default", "default", 12),
                             RulesDto("Easy", "EASYRACES", 13), RulesDto("Special", "Custom", 14),
                             RulesDto("Easy", "FTUE", 16)});
    EXPECT_TRUE(rules.TryGetGameRules(GameRules::RulesType::Default, found));
    EXPECT_EQ(found->MinMaxStats.MaximumSingleComponentStat, 11) << "an unreadable type counts as Default, first wins";
    // A failed lookup by name still writes the out parameter, so callers must go by the returned
    // bool and not by whether the pointer is set.
    EXPECT_FALSE(rules.TryGetGameRules("Second default", found)) << "a second of a kind enters neither map";
    EXPECT_EQ(found->MinMaxStats.MaximumSingleComponentStat, 11) << "a failed lookup gives the Default rules";
    EXPECT_TRUE(rules.TryGetGameRules("Special", found));
    EXPECT_EQ(found->MinMaxStats.MaximumSingleComponentStat, 14);
    EXPECT_FALSE(rules.TryGetGameRules(GameRules::RulesType::Custom, found)) << "Custom rules are found by name only";
    EXPECT_TRUE(rules.TryGetGameRules("Easy", found));
    EXPECT_EQ(found->MinMaxStats.MaximumSingleComponentStat, 13) << "of two sets of one name the first stays";
    // The set marked 16 lost its name to the earlier "Easy", yet its kind was still free, so it
    // can be reached by kind. The name and kind maps are filled independently here.
    EXPECT_TRUE(rules.TryGetGameRules(GameRules::RulesType::FTUE, found));
    EXPECT_EQ(found->MinMaxStats.MaximumSingleComponentStat, 16);
    EXPECT_NE(std::find(log.errors.begin(), log.errors.end(),
                        "Can't parse GameRules type \"not a kind\", setting to default..."),
              log.errors.end());
    EXPECT_NE(std::find(log.errors.begin(), log.errors.end(),
                        "Found multiple Default GameRules while parsing GameRulesDTOs. Ignoring Second default"),
              log.errors.end());

    // A second load replaces the first: the Default set marked 11 is gone afterwards, and the
    // lookup returns the very object passed to the constructor.
    rules.SetDataFromServer({RulesDto("Only easy", "EasyRaces", 20)});
    EXPECT_TRUE(rules.TryGetGameRules(GameRules::RulesType::Default, found));
    EXPECT_EQ(found, local) << "content without Default rules leaves the local default";
    EXPECT_EQ(log.lines.back(), "Received no Default GameRules, using Client local Default GameRules");
}

TEST(GameRulesManagerTest, UnreadableRulesCostOnlyThatSet) {
    LogLines log;
    GameRulesManager rules(std::make_shared<GameRules>(), log.Hook());
    pitlune::GameRulesDTO broken;
    broken.name = "Broken";
    broken.type = "FTUE";
    broken.jsonRules = "{not json";
    // Both sets claim FTUE. As a second set of a kind would enter neither map, finding "Later" by
    // name shows that the broken set did not occupy the kind before it failed.
    rules.SetDataFromServer({broken, RulesDto("Later", "FTUE", 3)});
    std::shared_ptr<const GameRules> found;
    EXPECT_FALSE(rules.TryGetGameRules("Broken", found));
    EXPECT_TRUE(rules.TryGetGameRules("Later", found));
    // Stops the test here on an empty list, because front() on an empty vector is undefined.
    ASSERT_FALSE(log.errors.empty());
    // With start position 0, rfind matches only at the beginning of the text, so this checks the
    // prefix and leaves the parser's own wording after it open.
    EXPECT_EQ(log.errors.front().rfind("Error while Parsing GameRules [Broken] - Type FTUE]: ", 0), 0u) << log.errors.front();
}

TEST(AiStatsConfigTest, ComponentSumLeavesDrsOutAndDuplicateNamesKeepTheFirst) {
    // All six parts carry DRS 7, so a sum that included it would be 42 and not the expected 0.
    SimData::AiLoadout loadout(*ConfigDto("x", 1, 4).botLoadouts->front());
    EXPECT_EQ(loadout.SumOfAllComponentStats.Speed, 24);
    EXPECT_EQ(loadout.SumOfAllComponentStats.DRS, 0) << "DRS is not summed";
    EXPECT_FLOAT_EQ(loadout.SumOfAllComponentStats.PitStopTime, 3.0f);

    LogLines log;
    AiStatsConfigManager manager(log.Hook());
    // The two sets named "A" differ in size, so a result of two teams can only come from the
    // first.
    manager.SetDataFromServer({ConfigDto("A", 2, 1), ConfigDto("A", 3, 9)});
    std::vector<CarStats> stats;
    ASSERT_TRUE(manager.TryGetAiStatsConfigData("A", stats));
    EXPECT_EQ(stats.size(), 2u);
    EXPECT_FALSE(manager.DefaultConfig().has_value());
    // Compares the whole list, so the order counts as well: the duplicate is reported while
    // loading, before the missing default.
    EXPECT_EQ(log.errors, (std::vector<std::string>{
                              "Ignoring duplicate AiStatsConfig [A]",
                              "Couldn't find default fallback AiStats config, this could lead to Exceptions in build!"}));
    manager.SetDataFromServer({ConfigDto("Default Fallback", 1, 2)});
    manager.SetDataFromServer({});
    ASSERT_TRUE(manager.DefaultConfig().has_value()) << "a load without the default keeps the earlier one";
    EXPECT_EQ(manager.DefaultConfig()->Name, "Default Fallback");
    // The vector still holds the two entries of "A" at this point, so finding it empty afterwards
    // shows that a failed lookup clears it.
    EXPECT_FALSE(manager.TryGetAiStatsConfigData("", stats));
    EXPECT_TRUE(stats.empty());
}

TEST(AiStatsConfigDataTest, NamesResolveFromContentThenBakedThenTheDefaultFieldAndAreReported) {
    SimDataStand stand;
    auto& sim = stand.manager;
    // "Duels" downloaded; "Series 1" only baked; "Junior" empty; the others nowhere.
    sim.SetDataFromServer({TrackDto("11111111-0000-0000-0000-000000000001", k_crescentLayout, "Duels", ""),
                           TrackDto("11111111-0000-0000-0000-000000000002", k_crescentLayout, "Series 1", "Junior")},
                          {}, std::vector<pitlune::AiStatsConfigDTO>{ConfigDto("Duels", 3, 5)});
    std::shared_ptr<ClientTrackData> first;
    std::shared_ptr<ClientTrackData> second;
    // Fetching the tracks is enough to get their AI names resolved. The records checked below
    // contain Challenger, Contender and Champion, although this test never asks for those fields.
    ASSERT_TRUE(sim.TryGetTrackData("11111111-0000-0000-0000-000000000001", first));
    ASSERT_TRUE(sim.TryGetTrackData("11111111-0000-0000-0000-000000000002", second));
    EXPECT_EQ(first->AiStats->GetDuelsAiStats().size(), 3u);
    const auto defaults = SimData::AiStatsConfig::GetDefaultAiLoadoutStat(*sim.DefaultGameRules());
    ASSERT_EQ(defaults.size(), 10u);
    // Index 0 is the junior field, whose name is empty for this track. The ten teams come from the
    // built-in default field and not from a configuration.
    EXPECT_EQ(first->AiStats->GetRaceWeekendAiStats(0).size(), 10u) << "an empty name takes the default field";
    SimData::AiStatsConfig baked;
    ASSERT_TRUE(stand.localSimData->TryGetBakedAiStats("Series 1", baked));
    EXPECT_EQ(second->AiStats->GetDuelsAiStats().size(), baked.AiLoadouts.size()) << "the baked configuration";

    // Just the first track is listed, because it has an empty name. The second names all its
    // configurations; those that can't be found are recorded by name in the two sets below.
    EXPECT_EQ(AiStatsConfigData::TracksWithMissingConfigs(),
              (std::set<std::string>{"Track 11111111-0000-0000-0000-000000000001[11111111-0000-0000-0000-000000000001]"}));
    EXPECT_EQ(AiStatsConfigData::AiConfigsMissingInContentLatest(),
              (std::set<std::string>{"Challenger", "Champion", "Contender", "Junior", "Series 1"}));
    // "Series 1" is absent here because the baked data supplied it, while the other four were
    // found in neither place.
    EXPECT_EQ(AiStatsConfigData::AiConfigsMissingInLocalData(),
              (std::set<std::string>{"Challenger", "Champion", "Contender", "Junior"}));
    const auto summary = AiStatsConfigData::LogErrorMetrics(stand.log.Hook());
    ASSERT_TRUE(summary);
    // The summary lists the first three names in set order and counts the rest: five names give
    // three and "+ 2", and the four names of the next check give three and "+ 1".
    EXPECT_NE(summary->find("\nMissing AiConfig(s) in ContentLatest: (Challenger, Champion, Contender) + 2"), std::string::npos)
        << *summary;
    EXPECT_NE(summary->find("\nMissing AiConfig(s) in ContentLatest and LocalSimData: (Challenger, Champion, Contender) + 1"),
              std::string::npos)
        << *summary;

    // Earlier messages are removed so that the exact comparison below sees the index error alone.
    stand.log.errors.clear();
    // Valid race weekend indices are 0 to 3, from junior to champion. An index of 4 is reported
    // and answered with the default field of ten teams instead of reading past the end.
    EXPECT_EQ(first->AiStats->GetRaceWeekendAiStats(4).size(), 10u);
    EXPECT_EQ(stand.log.errors, std::vector<std::string>{"Invalid Ai Stats index (4) actual size: 4! Returning default stats"});
    AiStatsConfigData::ClearErrorMetrics();
    EXPECT_FALSE(AiStatsConfigData::LogErrorMetrics(stand.log.Hook()));
}

// Each loaded configuration has its own team count, from 2 for Duels to 7 for "Series 10", so the
// size of a returned field identifies its source.
TEST(SimDataManagerTest, MatchAiFieldsFollowTheTrackFlagTheSeriesSlotsAndTheFeatureTier) {
    SimDataStand stand;
    auto& sim = stand.manager;
    const std::string id = "22222222-0000-0000-0000-000000000001";
    sim.SetDataFromServer({TrackDto(id, k_crescentLayout)}, {},
                          std::vector<pitlune::AiStatsConfigDTO>{ConfigDto("Duels", 2, 1), ConfigDto("Junior", 3, 1),
                                                                 ConfigDto("Challenger", 4, 1), ConfigDto("Contender", 5, 1),
                                                                 ConfigDto("Champion", 6, 1), ConfigDto("Series 10", 7, 1)});
    std::shared_ptr<ClientTrackData> track;
    ASSERT_TRUE(sim.TryGetTrackData(id, track));
    using Tier = RaceWeekendEventDifficultyTierIndex;
    struct Row {
        bool flag;
        Tier tier;
        std::size_t teams;
        const char* why;
    };
    // With the flag on, the tier selects an entry of the track: Difficulty1 is junior with 3
    // teams, Difficulty3 contender with 5. With the flag off, Difficulty3 goes to "Series 10" with
    // 7, whatever the track names.
    for (const Row& row : {Row{true, Tier::Difficulty3, 5, "flag on: the track's contender entry"},
                           Row{false, Tier::Difficulty3, 7, "flag off: the loaded \"Series 10\""},
                           Row{true, Tier::Difficulty1, 3, "flag on: junior"}}) {
        sim.IsTrackAILoadoutsEnabled = row.flag;
        EXPECT_EQ(sim.GetAIStatsForRaceWeekendMatch(row.tier, *track).size(), row.teams) << row.why;
    }
    sim.IsTrackAILoadoutsEnabled = false;
    SimData::AiStatsConfig baked;
    // Difficulty1 maps to "Series 4", which was not among the loaded configurations, so the baked
    // one must answer. Slots count from 0 and names from 1, hence slot 3.
    ASSERT_TRUE(stand.localSimData->TryGetBakedAiStats("Series 4", baked));
    EXPECT_EQ(sim.GetAIStatsForRaceWeekendMatch(Tier::Difficulty1, *track).size(), baked.AiLoadouts.size())
        << "flag off, not downloaded: baked series slot 3";
    EXPECT_EQ(sim.GetAIStatsForDuelMatch(-1, *track).size(), stand.localSimData->SeriesAiStatsConfig[0]->AiLoadouts.size())
        << "a negative series index counts as 0";
    sim.IsTrackAILoadoutsEnabled = true;
    // Slot 9 bears the name "Series 10", which is loaded with seven teams. A result of two shows
    // that the flag puts the track's own Duels entry before the series index.
    EXPECT_EQ(sim.GetAIStatsForDuelMatch(9, *track).size(), 2u);
    // An Open feature race uses the track's duel field of two teams, while the Champion type uses
    // its champion entry of six.
    EXPECT_EQ(sim.GetAIStatsForFeatureRaceMatch(FeatureRaceDifficultyType::Open, *track).size(), 2u);
    EXPECT_EQ(sim.GetAIStatsForFeatureRaceMatch(FeatureRaceDifficultyType::Champion, *track).size(), 6u);

    // No series slot and nothing loaded: the track's duel stats.
    auto bare = std::make_shared<LocalSimData>();
    SimDataManager empty(FullTrackList::Load(k_trackList), bare, std::make_shared<GameRules>(), stand.log.Hook());
    empty.SetDataFromServer({TrackDto(id, k_crescentLayout)}, {}, std::vector<pitlune::AiStatsConfigDTO>{ConfigDto("Duels", 2, 1)});
    // The variable is refilled from the second manager, so the track passed below has its AI
    // fields resolved against that manager's content and not the first one's.
    ASSERT_TRUE(empty.TryGetTrackData(id, track));
    EXPECT_EQ(empty.GetAIStatsForRaceWeekendMatch(Tier::Difficulty3, *track).size(), 2u);
}

// Follows the build counter to tell cache hits from rebuilds: it rises by one for each track built
// and stays put on a hit.
TEST(ClientTrackDataManagerTest, LookupsBeforeContentFailAndTheCacheKeepsTheLastEightUntilTheNextUpdate) {
    SimDataStand stand;
    auto& sim = stand.manager;
    std::shared_ptr<ClientTrackData> track;
    EXPECT_FALSE(sim.TryGetTrackData("33333333-0000-0000-0000-000000000000", track)) << "no content yet: not found";
    EXPECT_FALSE(track);

    std::vector<pitlune::TrackDataDTO> dtos;
    // Nine tracks, one more than the cache holds, so that fetching them all must push one out.
    for (int32_t i = 0; i < 9; ++i) dtos.push_back(TrackDto("33333333-0000-0000-0000-00000000000" + std::to_string(i), k_crescentLayout));
    auto duplicate = TrackDto("33333333-0000-0000-0000-000000000000", k_crescentLayout);
    // The different lap count reveals which record won: 3 for the first, 77 for this one.
    duplicate.lapcount = 77;
    dtos.push_back(duplicate);
    dtos.push_back(TrackDto("33333333-0000-0000-0000-00000000000a", "no-such-layout"));
    // No AI configurations are passed at all, and the tracks can still be built.
    sim.SetDataFromServer(dtos, {}, std::nullopt);
    auto& cache = sim.TrackDataManager();
    for (int32_t i = 0; i < 8; ++i) ASSERT_TRUE(sim.TryGetTrackData(*dtos[static_cast<std::size_t>(i)].id, track));
    EXPECT_EQ(cache.BuildCount(), 8);
    // This hit also makes track 0 the most recently used, which leaves track 1 as the oldest.
    // Without it the ninth track would push out track 0, and the counts below would not hold.
    ASSERT_TRUE(sim.TryGetTrackData(*dtos[0].id, track));
    EXPECT_EQ(track->NumberOfLaps(), 3) << "of two records with one id the first stays";
    EXPECT_EQ(cache.BuildCount(), 8) << "a hit builds nothing";
    ASSERT_TRUE(sim.TryGetTrackData(*dtos[8].id, track));  // the ninth: track 1 (least recently used) leaves
    ASSERT_TRUE(sim.TryGetTrackData(*dtos[0].id, track));
    EXPECT_EQ(cache.BuildCount(), 9);
    // Track 1 was pushed out by track 8, so it has to be built again and the count goes from 9 to
    // 10.
    ASSERT_TRUE(sim.TryGetTrackData(*dtos[1].id, track));
    EXPECT_EQ(cache.BuildCount(), 10) << "the least recently used was rebuilt";

    // A second owner keeps the old track alive across the update. It also makes the pointer
    // comparison below reliable, since a new object can't be given an address that is still in
    // use.
    const auto held = track;
    sim.SetDataFromServer(dtos, {}, std::nullopt);
    ASSERT_TRUE(sim.TryGetTrackData(*dtos[1].id, track));
    // The counter runs on across updates: the cache is emptied, but the count goes from 10 to 11
    // and does not restart.
    EXPECT_EQ(cache.BuildCount(), 11) << "a content update empties the cache";
    EXPECT_NE(track, held);
    EXPECT_EQ(held->NumberOfLaps(), 3) << "a track handed out before stays valid";

    stand.log.errors.clear();
    EXPECT_FALSE(sim.TryGetTrackData("33333333-0000-0000-0000-00000000000a", track));
    // Guards the index below: with fewer than two errors, the unsigned size minus two would wrap
    // round to a huge number.
    ASSERT_GE(stand.log.errors.size(), 2u);
    // The cause is logged before its result: first the layout that can't be resolved, then the
    // track reported as not found.
    EXPECT_EQ(stand.log.errors[stand.log.errors.size() - 2],
              "[TrackDataManager] Could not get TrackPalette for Track [Track 33333333-0000-0000-0000-00000000000a] - Track "
              "Layout GUID [no-such-layout]");
    EXPECT_EQ(stand.log.errors.back(),
              "[TrackDataManager] Could not find trackData with GUID 33333333-0000-0000-0000-00000000000a!");
    std::string upper = "33333333-0000-0000-0000-00000000000A";
    EXPECT_FALSE(sim.TryGetTrackData(upper, track));
    EXPECT_FALSE(sim.GetFullTrackList()->GetTrackByLayoutGUIDString("9904B912-613F-4009-8D19-A506D02C8594"))
        << "layout lookups are exact";
    // The variable held a valid track before the failed lookups, so this shows that failure resets
    // it to null.
    EXPECT_EQ(track, nullptr);
    // A tyre type without a time gives 0 and an error in the log; it does not throw.
    EXPECT_FLOAT_EQ(held->GetBestTrackTime(pitlune::ETyreType::None, stand.log.Hook()), 0.0f);
    EXPECT_EQ(stand.log.errors.back(), "Invalid tyre type None");
}

TEST(LocalSimDataTest, TheDesignFolderGivesTheBakedTracksRulesAndTwelveSeriesSlots) {
    SimDataStand stand;
    const auto& baked = *stand.localSimData;
    EXPECT_EQ(baked.AllBakedTrackDatas.size(), 36u);
    EXPECT_EQ(baked.AllBakedGameRules.size(), 4u);
    // The slot index starts at 0 and the configuration name at 1, so slot 0 must hold "Series 1".
    // The ASSERT on each pointer comes first because the next line dereferences it.
    for (int32_t slot = 0; slot < LocalSimData::k_localSeriesCount; ++slot) {
        ASSERT_TRUE(baked.SeriesAiStatsConfig[static_cast<std::size_t>(slot)]) << slot;
        EXPECT_EQ(baked.SeriesAiStatsConfig[static_cast<std::size_t>(slot)]->Name, "Series " + std::to_string(slot + 1));
    }
    // Baked tracks are looked up by a key with a season prefix, which is not part of the track's
    // name.
    auto track = stand.manager.GetClientBakedTrackData("S01_CopseHollow");
    EXPECT_EQ(track->TrackName, "CopseHollow");
    EXPECT_EQ(track->CountryCode(), "HO");
    EXPECT_EQ(track->AiStats->GetRaceWeekendAiStats(3).size(), 10u) << "GP Champion: ten AI teams";
    // An unknown baked track throws, unlike the content lookup, which returns false.
    EXPECT_THROW(stand.manager.GetClientBakedTrackData("S99_Nowhere"), base::InvalidOperationException);
}

TEST(CreateTeamsDataTest, TheRaceTeamIndexPlacesThePlayerAndTheRivalRacesOneLevelUp) {
    SimDataStand stand;
    const std::string id = "44444444-0000-0000-0000-000000000001";
    stand.manager.SetDataFromServer({TrackDto(id, k_crescentLayout)}, {},
                                    std::vector<pitlune::AiStatsConfigDTO>{ConfigDto("Duels", 2, 1), ConfigDto("Junior", 2, 1)});
    stand.manager.IsTrackAILoadoutsEnabled = true;
    std::shared_ptr<ClientTrackData> track;
    ASSERT_TRUE(stand.manager.TryGetTrackData(id, track));
    pitlune::TeamLoadoutData mine;
    mine.m_driver1Component = {"d-mine-1", 3};
    mine.m_driver2Component = {"d-mine-2", 3};
    pitlune::TeamLoadoutData theirs;
    theirs.m_driver1Component = {"d-theirs-1", 2};
    theirs.m_driver2Component = {"d-theirs-2", 5};
    std::vector<std::string> networkLog;
    ServerRaceTeamsServices services;
    services.simData = &stand.manager;
    services.currentSeriesIndex = [] { return 0; };
    // This hook and networkLog capture locals by reference, so those locals must live until the
    // last CreateTeamsData call. The loadout is handed back as a copy.
    services.activeLoadout = [&] { return mine; };
    services.seriesAiLoadouts = [](int32_t) { return std::vector<pitlune::TeamLoadoutData>(2); };
    services.userId = [] { return "player-1"; };
    services.networkLog = [&](std::string_view line) { networkLog.emplace_back(line); };
    services.log = [](ClientRaceLogLevel, std::string_view) {};

    Messages::RaceReady ready;
    // Index 1 puts the player in the second slot, and the opponent takes slot 0.
    ready.PlayerTeamIndex = 1;
    ready.Rival.Loadout = theirs;
    // The request holds raw pointers, so the message and the track must outlive the call. A duel
    // has no feature race selection and passes null.
    ServerRaceTeamsRequest request{MatchmakeType::Duel, &ready, track.get(), nullptr, FeatureRaceDifficultyType::Open};
    auto teams = CreateTeamsData(request, services);
    const auto loadouts = teams->GetLoadoutDatas();
    // Four teams are the player, the opponent and two AI teams.
    ASSERT_EQ(loadouts.size(), 4u);
    // The opponent's second driver came in at level 5 and races at 6, while the player's loadout,
    // checked next, is unchanged.
    EXPECT_EQ(loadouts[0].m_driver2Component.Level, 6) << "the opponent sits in slot Player, one level up";
    EXPECT_EQ(loadouts[1], mine);
    // The player's drivers are logged first although the player sits in the second slot, so this
    // order does not follow the slots.
    EXPECT_EQ(networkLog, (std::vector<std::string>{"(player-1) [d-mine-1] [Driver 1]", "(player-1) [d-mine-2] [Driver 2]",
                                                    "(Rival) [d-theirs-1] [Driver 1]", "(Rival) [d-theirs-2] [Driver 2]"}));

    FeatureRaceSelection feature;
    feature.id = "fr-1";
    feature.IsOneDriverRace = true;
    feature.difficultyTierTypes = {FeatureRaceDifficultyType::Junior};
    feature.secondDriverIds = {"d-guest"};
    // Set only now, since the duel above ran without it; the feature race takes the player's
    // loadout from here.
    services.featureRaceLoadout = [&] { return mine; };
    ready.PlayerTeamIndex = 0;
    ServerRaceTeamsRequest featureRequest{MatchmakeType::FeatureRace, &ready, track.get(), &feature,
                                          FeatureRaceDifficultyType::Junior};
    teams = CreateTeamsData(featureRequest, services);
    EXPECT_FALSE(teams->TryGetTeam(pitlune::Team::Rival)) << "a feature race has no rival";
    EXPECT_TRUE(teams->TryGetTeam(pitlune::Team::AITeam1));
    // In a one-driver race the guest takes the second seat at level 1, replacing "d-mine-2" at
    // level 3.
    EXPECT_EQ(teams->TryGetTeam(pitlune::Team::Player)->LoadoutData.m_driver2Component, pitlune::CardIdentifier("d-guest", 1));
}

}  // namespace
}  // namespace QZSimulation
