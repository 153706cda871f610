// The easy races: phases by wins, the end by series, wins or entries, the counts from the
// backend, the configuration kept in the save, the season lists' ends and the opponent cycle.

#include "features/ftue/EasyRacesManager.h"

#include "features/ftue/EasyRacesContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace pitlune::test {
namespace {

// Builds a configuration with one phase per entry of victories, named phase0, phase1 and so on.
// The names matter: a phase finds its race setup by name, and the rig below holds a setup for
// phase1 but none for phase0. Each number is the wins needed within that phase, not a running
// total.
EasyRacesConfig Config(std::string id, std::vector<int> victories, int races = 10, int endSeries = 3) {
    EasyRacesConfig c;
    c.ConfigId = std::move(id);
    c.NumberOfRaces = races;
    c.EndSeries = endSeries;
    for (size_t i = 0; i < victories.size(); ++i) {
        EasyRacesConfig::Phase p;
        p.LocalRaceConfigName = "phase" + std::to_string(i);
        p.VictoriesToProceed = victories[i];
        c.Phases.push_back(p);
    }
    return c;
}

// Runs a manager against services that read the fields here at the time of the call, so a test can
// change season or highest after construction and the manager sees it. The lambdas capture this,
// so a rig must stay where it was built; a moved one would leave them pointing at the old object.
// The manager is declared last and so is destroyed before the save it works on.
struct EasyRacesRig {
    Save save;
    int season = 2;
    int highest = 1;
    bool active = true;
    int writes = 0;
    std::vector<std::string> errors, logs, matches;
    std::unique_ptr<EasyRacesManager> m;

    EasyRacesRig() {
        EasyRacesServices s;
        s.userSeason = [this] { return season; };
        s.highestSeriesReached = [this] { return highest; };
        s.areEasyRacesActive = [this] { return active; };
        s.writeSave = [this] { ++writes; };
        s.log = [this](const std::string& l) { logs.push_back(l); };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        s.createEasyMatch = [this](const LocalRaceConfig& r, const LocalRaceConfig::Modifiers&) { matches.push_back(r.name); };
        m = std::make_unique<EasyRacesManager>(save, s);
        // The lists are indexed by season number, so three elements make season 2 the last one
        // with data.
        m->m_defaultConfigs.resize(3);
        // The thresholds add up: phase 0 lasts until 2 wins, phase 1 until 5, and the sixth win
        // ends the last phase.
        m->m_defaultConfigs[2] = {"Default_S2", Config("default-s2", {2, 3, 1})};
        m->m_configsCollections.resize(3);
        // The lookup name Hard_S2 and the ConfigId hard-s2 differ on purpose in the checks: one is
        // asked for, the other shows what was activated.
        m->m_configsCollections[2].m_easyRacesConfigWrappers = {{"Hard_S2", Config("hard-s2", {1})}};
        m->m_defaultLocalRaceConfigs.resize(3);
        m->m_defaultLocalRaceConfigs[2].name = "fallback";
        m->m_raceCollections.resize(3);
        m->m_raceCollections[2].m_localRaceConfigs.resize(1);
        m->m_raceCollections[2].m_localRaceConfigs[0].name = "phase1";
    }

    // Delivers both counts as one backend record; nullopt leaves that count out of the record.
    void Counts(std::optional<int> entered, std::optional<int> won) {
        auto p = std::make_shared<FTUEProgressDTO>();
        p->easyRacesCount = entered;
        p->easyRacesWinCount = won;
        m->UpdateEasyRacesStateFromServer(p);
    }
};

TEST(EasyRacesPhases, ByWins) {
    EasyRacesRig rig;
    rig.m->ActivateDefaultConfig();
    // With thresholds 2, 3 and 1, wins 2 to 4 fall in phase 1 and win 5 opens phase 2. Wins 6 and
    // 7 go past the total, and the index stays on the last phase instead of running off the list.
    const int expected[] = {0, 0, 1, 1, 1, 2, 2, 2};
    for (int wins = 0; wins < 8; ++wins) {
        rig.Counts(std::nullopt, wins);
        EXPECT_EQ(rig.m->GetCurrentPhaseIndex(), expected[wins]) << wins;
    }
}

TEST(EasyRacesEnd, BySeriesWinsOrEntries) {
    struct Case {
        int highest, entered, won;
        bool finished;
    };
    // Each limit ends the races by itself: series 3 reached, 6 wins in total, or 10 entries. The
    // neighbours 5 wins and 9 entries pin the exact boundary.
    const Case cases[] = {{3, 0, 0, true}, {2, 0, 5, false}, {2, 0, 6, true}, {2, 10, 0, true}, {2, 9, 0, false}};
    for (const Case& k : cases) {
        // A new rig per case keeps the counts of one case out of the next.
        EasyRacesRig rig;
        rig.m->ActivateDefaultConfig();
        rig.highest = k.highest;
        rig.Counts(k.entered, k.won);
        EXPECT_EQ(rig.m->HasFinishedEasyRaces(), k.finished) << k.highest << " " << k.entered << " " << k.won;
    }
}

TEST(EasyRacesCounts, OnlyFromTheBackendAndAMissingCountKeepsTheLast) {
    EasyRacesRig rig;
    rig.m->ActivateDefaultConfig();
    rig.Counts(4, 6);
    // Entries move to 5 while the win count is absent, so the 6 wins from the record before must
    // survive. The race index checked below is 6, which shows that it follows wins rather than
    // entries.
    rig.Counts(5, std::nullopt);
    EXPECT_EQ(rig.m->EasyRacesEntered(), 5);
    EXPECT_EQ(rig.m->CurrentEasyRaceIndex(), 6);
    EXPECT_EQ(rig.logs.back(), "The last easy race completed, they are no longer available.");
    EXPECT_TRUE(rig.m->IsFirstEasyRaceCompleted());
}

TEST(EasyRacesConfigChoice, KeptInTheSaveAcrossLaunches) {
    EasyRacesRig rig;
    EXPECT_TRUE(rig.m->TryActivateNamedConfig("Hard_S2"));
    // Names are matched case-sensitively. The failed lookup must not touch the save either, which
    // is why a single write is expected after both calls.
    EXPECT_FALSE(rig.m->TryActivateNamedConfig("hard_s2"));
    EXPECT_EQ(rig.writes, 1);
    // A second rig that receives just the stored configuration stands in for the next launch;
    // nothing else carries over.
    EasyRacesRig next;
    next.save.m_easyRacesConfig = rig.save.m_easyRacesConfig;
    EXPECT_TRUE(next.m->IsConfigStored());
    next.m->ActivateStoredConfigOrDefault();
    EXPECT_EQ(next.m->RacesConfig().ConfigId, "hard-s2");
    // An invalid stored configuration gives way to the season's default.
    next.save.m_easyRacesConfig = base::JsonText::FromTrustedText(R"({"ConfigId":"","NumberOfRaces":1})");
    // There is stored text, yet it does not count as stored: the check needs a valid
    // configuration, and this one has no phases.
    EXPECT_FALSE(next.m->IsConfigStored());
    next.m->ActivateStoredConfigOrDefault();
    EXPECT_EQ(next.m->RacesConfig().ConfigId, "default-s2");
}

TEST(EasyRacesConfigChoice, SeasonOneActivatesNothing) {
    EasyRacesRig rig;
    rig.season = 1;
    rig.m->ActivateStoredConfigOrDefault();
    // Index 1 exists in the rig's lists, so this is not the out-of-range case: season 1 itself
    // activates nothing and writes nothing to the save.
    EXPECT_EQ(rig.m->RacesConfig().ConfigId, "");
    EXPECT_EQ(rig.writes, 0);
}

TEST(EasyRacesMatch, PhaseSetupFallbackAndASeasonBeyondTheLists) {
    EasyRacesRig rig;
    rig.m->ActivateDefaultConfig();
    rig.Counts(0, 0);
    rig.m->CreateEasyMatch();  // phase0 is not in the collection
    // Two wins complete phase 0, so the next match asks for phase1, which the collection has, and
    // the fallback is not used.
    rig.Counts(2, 2);
    rig.m->CreateEasyMatch();
    EXPECT_EQ(rig.matches, (std::vector<std::string>{"fallback", "phase1"}));
    rig.season = 7;  // no entry in any list
    // The configuration activated in season 2 is still in place, but its race setups are looked up
    // by the current season, and index 7 lies outside lists of three. The request must end in a
    // logged error and no new match, not in an out-of-range read.
    EXPECT_FALSE(rig.m->CanCreateEasyMatch());
    rig.m->CreateEasyMatch();
    EXPECT_EQ(rig.matches.size(), 2u);
    EXPECT_FALSE(rig.errors.empty());
    EXPECT_FALSE(rig.m->TryActivateNamedConfig("Hard_S2"));
}

TEST(EasyRaceOpponents, CycleAndAnEmptyList) {
    const std::vector<EasyRacePlayerProfile> three = {{"p0", "Ana"}, {"p1", "Ben"}, {"p2", "Cy"}};
    std::vector<std::string> errors;
    const FTUELog log = [&](const std::string& e) { errors.push_back(e); };
    // The index wraps around the list: 7 mod 3 is 1, giving Ben, and 3 mod 3 is 0, giving Ana
    // again.
    EXPECT_EQ(GetEasyRaceOpponent(three, 7, log).ProfileName, "Ben");
    EXPECT_EQ(GetEasyRaceOpponent(three, 3, log).ProfileName, "Ana");
    // An empty list has nothing to wrap around, so a blank profile comes back with one error. The
    // count of one also shows that the two lookups above logged nothing.
    const EasyRacePlayerProfile none = GetEasyRaceOpponent({}, 7, log);
    EXPECT_TRUE(none.ProfileName.empty());
    EXPECT_TRUE(none.ProfilePic.empty());
    EXPECT_EQ(errors.size(), 1u);
}

// A file that cannot be opened yields empty text here, so the failure surfaces in the caller when
// it parses the result.
std::string EasyRacesTestFile(const std::string& path) {
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shipped content reads; each season's manager plays its phases on setups whose rules,
// loadouts and circuits the design data has, and the named configuration can be picked.
TEST(EasyRacesContentTest, TheShippedContentReadsAndNamesTheDesignDatasRulesLoadoutsAndCircuits) {
    std::string error;
    const std::optional<EasyRacesContent> content = ReadEasyRacesContent(EasyRacesTestFile("data/client/ftue/easy_races.json"), error);
    ASSERT_TRUE(content) << error;
    // Without this the loop over seasons could run zero times and the test would pass having
    // checked nothing.
    ASSERT_FALSE(content->seasons.empty());
    const std::string design = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";
    const nlohmann::json loadouts = nlohmann::json::parse(EasyRacesTestFile("data/design/TestLoadouts/AllTestLoadouts.json"));
    std::set<std::string> circuits;
    // Circuits are known by the trackGuid inside each file, not by file name, because that is what
    // the setups list.
    for (const auto& entry : std::filesystem::directory_iterator(design + "ServerTrackData")) {
        std::ifstream file(entry.path());
        circuits.insert(nlohmann::json::parse(file).value("trackGuid", std::string()));
    }
    for (int season : content->seasons) {
        SCOPED_TRACE("season " + std::to_string(season));
        const size_t at = static_cast<size_t>(season);
        // A copy, so that the season's fallback setup can be appended and go through the same
        // checks as the named ones.
        std::vector<LocalRaceConfig> setups = content->raceSetups[at].m_localRaceConfigs;
        setups.push_back(content->defaultRaceSetups[at]);
        for (const LocalRaceConfig& setup : setups) {
            SCOPED_TRACE(setup.name);
            EXPECT_TRUE(std::filesystem::exists(design + "QZGameRulesData/" + setup.gameRules + ".json")) << setup.gameRules;
            EXPECT_TRUE(loadouts.contains(setup.playerLoadout)) << setup.playerLoadout;
            EXPECT_TRUE(loadouts.contains(setup.aiLoadout)) << setup.aiLoadout;
            for (const std::string& track : setup.tracks) EXPECT_TRUE(circuits.count(track)) << track;
        }

        EasyRacesRig rig;
        rig.season = season;
        // The content must be applied before activation, since the default configuration is picked
        // from the manager's lists, which the rig has filled with its own data.
        content->ApplyTo(*rig.m);
        rig.m->ActivateDefaultConfig();
        EXPECT_EQ(rig.m->RacesConfig().ConfigId, content->defaultConfigs[at].Config.ConfigId);
        // Stops one win short of the total, because reaching it finishes the easy races. Each win
        // is also counted as an entry, as in a run without losses.
        for (int won = 0; won < rig.m->RacesConfig().TotalVictoriesInAllPhases(); ++won) {
            rig.Counts(won, won);
            EXPECT_TRUE(rig.m->CanCreateEasyMatch()) << won << " won";
        }
        for (const EasyRacesConfigWrapper& named : content->configs[at].m_easyRacesConfigWrappers)
            EXPECT_TRUE(rig.m->TryActivateNamedConfig(named.name)) << named.name;
        // The message is evaluated on failure alone, when there is at least one error, so front()
        // is never called on an empty list.
        EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
    }
}

// A file that would leave a season without a playable race is refused, naming the season and
// the entry.
TEST(EasyRacesContentTest, ContentThatCannotBePlayedIsRefusedNamingTheSeasonAndTheEntry) {
    // Writes one season that reads correctly with the arguments of the first case; the others
    // change an argument to break one rule. The tracks argument is pasted in as raw JSON, so "[]"
    // gives a setup without tracks.
    const auto season = [](int number, const std::string& phaseSetup, const std::string& tracks, int races = 3) {
        return R"({"season": )" + std::to_string(number) +
               R"(, "defaultConfig": {"name": "Default", "config": {"ConfigId": "easy", "NumberOfRaces": )" + std::to_string(races) +
               R"(, "EndSeries": 3, "Phases": [{"LocalRaceConfigName": ")" + phaseSetup +
               R"(", "VictoriesToProceed": 2}]}}, "defaultRaceSetup": {"name": "Fallback", "tracks": ["t1"]},
                 "raceSetups": [{"name": "Gentle", "tracks": )" + tracks + "}]}";
    };
    struct Case {
        std::string text;
        std::string error;  // empty: reads
    };
    // The second case shows that a phase may also name the season's fallback setup, not just one
    // from raceSetups. The last has the wrong type for the season number, so no season can be
    // named and the error is matched on easy_races.
    const Case cases[] = {
        {R"({"seasons": [)" + season(2, "Gentle", R"(["t1"])") + "]}", ""},
        {R"({"seasons": [)" + season(2, "Fallback", R"(["t1"])") + "]}", ""},
        {R"({"seasons": [)" + season(1, "Gentle", R"(["t1"])") + "]}", "season 1: easy races start in season 2"},
        {R"({"seasons": [)" + season(2, "Gentle", R"(["t1"])") + "," + season(2, "Gentle", R"(["t1"])") + "]}",
         "season 2: given twice"},
        {R"({"seasons": [)" + season(3, "Hard", R"(["t1"])") + "]}", "season 3: the configuration Default names no race setup Hard"},
        {R"({"seasons": [)" + season(2, "Gentle", "[]") + "]}", "season 2: the race setup 'Gentle' needs a name and a track"},
        {R"({"seasons": [)" + season(2, "Gentle", R"(["t1"])", 0) + "]}", "season 2: the configuration Default is not valid"},
        {R"({"seasons": [{"season": "two"}]})", "easy_races"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<EasyRacesContent> read = ReadEasyRacesContent(c.text, error);
        EXPECT_EQ(read.has_value(), c.error.empty());
        if (!c.error.empty()) {
            // A substring match, so the reader may add context around the expected words.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace pitlune::test
