// The first-run configuration's race setups and easy-race rivals, and the rival an easy race
// shows: the authored opponent's name and picture over the race-ready message's record.

#include "features/ftue/module/FirstRunRow.h"

#include "backend/persistence/Save.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "sim/race/JsonDataProvider.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Shared by the rival, cases-file and A/B row tests below. The three rivals make the turns repeat
// every three races, Ben's entry leaves its picture out on purpose, and the name "FirstRun" is
// what the A/B row test expects while no case replaces the configuration.
constexpr const char* kConfiguration = R"({
  "name": "FirstRun",
  "practiceRaceLaps": 2,
  "trainingRaces": [{"name": "practice-1", "gameRules": "FTUE", "playerLoadout": "Starter", "aiLoadout": "Series 1",
                     "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
  "easyRaceOpponents": [{"name": "Ana", "picture": "rival-ana"}, {"name": "Ben"}, {"name": "Cy", "picture": "rival-cy"}],
  "steps": [{"id": "FTUE_END"}]
})";

TEST(FirstRunRowTest, TheConfigurationNamesThePracticeRaceAndTheRivalsShownInTurn) {
    std::string error;
    const std::optional<FTUEConfiguration> read = ReadFirstRunConfiguration(kConfiguration, error);
    ASSERT_TRUE(read) << error;
    // An assertion that ends the test on failure, because the next two lines dereference the
    // result. The argument is a season counted from 1, so 1 is the first entry of "trainingRaces".
    ASSERT_NE(read->GetTrainingRaceConfig(1), nullptr);
    EXPECT_EQ(read->GetTrainingRaceConfig(1)->name, "practice-1");
    EXPECT_EQ(read->GetTrainingRaceConfig(1)->tracks, std::vector<std::string>{"dde50d08-0afe-9422-99ee-2e200ecf2191"});

    Save save;
    int races = 0;
    FTUEManagerServices services;
    // The service captures the counter by reference, so the loop below changes the number of races
    // started without building a new manager for every turn.
    services.totalRaces = [&races] { return races; };
    FTUEManager manager(save, services);
    manager.InitFlags(&*read);
    // The rival cycles with the races the player has started: 7 races with three rivals is the second.
    const std::vector<std::pair<int, std::string>> turns = {{0, "Ana"}, {1, "Ben"}, {2, "Cy"}, {3, "Ana"}, {7, "Ben"}};
    // The rival is the count modulo the three configured names: 2 gives "Cy", 3 wraps to 0 and
    // gives "Ana" again, and 7 leaves 1, which is "Ben".
    for (const auto& [started, name] : turns) {
        races = started;
        EXPECT_EQ(manager.GetEasyRaceOpponent().ProfileName, name) << started << " races started";
    }
    // The counter still stands at 7 from the last turn, so this asks about Ben, whose missing
    // "picture" has to read as an empty string and not refuse the configuration.
    EXPECT_EQ(manager.GetEasyRaceOpponent().ProfilePic, "");
}

// The practice race on the race flow's screens: its grid step shows on the race screen (with the
// race the track loading screen made), its summary on the winnings (left before the race screen
// goes, which closes its popups).
void ExpectThePracticeRaceOnTheRaceScreens(const FTUEConfiguration& configuration) {
    // The two counters keep the check from passing on nothing: a configuration with no grid step
    // or no summary step would never reach the expectations inside the loop. They also refuse a
    // second one of either kind.
    int grids = 0, summaries = 0;
    for (const FTUEStepConfig& step : configuration.Steps()) {
        if (step.LocalFlag() == EFTUELocalFlag::RaceSetup) {
            ++grids;
            EXPECT_EQ(step.m_shownOnScreen, ScreenNames::RaceScreen) << step.m_id;
        }
        // Tested apart from the local flag above, since a step is known as the summary by the
        // popup it opens and not by a flag.
        if (step.m_openPopup == PopupNames::FTUESummaryPopup) {
            ++summaries;
            EXPECT_EQ(step.m_shownOnScreen, ScreenNames::RaceWinningsScreen) << step.m_id;
        }
    }
    EXPECT_EQ(grids, 1);
    EXPECT_EQ(summaries, 1);
}

// The shipped configuration reads, passes the designers' check, and its step chain puts the
// practice race between the intro and the steps that write the server flags: the grid before the
// start, a pause of the race while the guide talks, the driver switch, and the way back from the
// race after them.
TEST(FirstRunRowTest, TheShippedConfigurationPlaysThePracticeRaceBeforeItsFlagSteps) {
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/data/client/first_run.json");
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    // The folder in the last argument is what lists named by file are read from; a configuration
    // that names such a file is refused when the folder is empty, as the list test further down
    // shows.
    const std::optional<FTUEConfiguration> read =
        ReadFirstRunConfiguration(text.str(), error, std::filesystem::path(PITLUNE_SOURCE_DIR) / "data" / "client");
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->ValidateSetup());
    std::vector<EFTUELocalFlag> flags;
    bool paused = false;
    // Follows the next-step ids from the first step, not the order of the list, so a step that the
    // chain doesn't reach adds no flag and can't count as the pause.
    for (const FTUEStepConfig* step = &read->Steps().front(); step != nullptr; step = read->GetStep(step->NextStepId())) {
        if (step->LocalFlag() != EFTUELocalFlag::NONE) flags.push_back(step->LocalFlag());
        // Counts a pausing step only while the latest flag passed is RaceStarted. With flags
        // RaceSetup, RaceStarted a pausing step sets it; once AllowChangingDrivers has been
        // pushed, a pausing step no longer does. The flag is pushed on the line before, so the
        // start step itself may be the one that pauses.
        paused = paused || (step->m_pauseRace && !flags.empty() && flags.back() == EFTUELocalFlag::RaceStarted);
        // The chain ends at a step that names no next one. The bound of 20 flags ends the walk
        // when a chain leads back through a flagged step, and the comparison below then fails on
        // the surplus flags.
        if (step->NextStepId().empty() || flags.size() > 20) break;
    }
    // Compares the whole list, so a flag that is missing, repeated or out of order fails. Steps
    // without a local flag were not recorded and may stand anywhere between these.
    EXPECT_EQ(flags, (std::vector<EFTUELocalFlag>{EFTUELocalFlag::RaceSetup, EFTUELocalFlag::RaceStarted,
                                                  EFTUELocalFlag::AllowChangingDrivers, EFTUELocalFlag::BackFromTrainingRace,
                                                  EFTUELocalFlag::CrateOpened}));
    EXPECT_TRUE(paused) << "a step after the start pauses the race";
    EXPECT_EQ(read->GetLastStep()->m_id, "FTUE_END");
    ExpectThePracticeRaceOnTheRaceScreens(*read);
}

// A grid step waits for the race screen the track loading screen goes on to, unless its
// configuration names a screen of its own; other steps show wherever they are.
TEST(FirstRunRowTest, TheGridStepShowsOnTheRaceScreenUnlessItNamesAScreen) {
    // The first two rows share a local flag and differ only in naming a screen, which shows that
    // the named one wins over the default. The last two show that another flag, or none at all,
    // gets no default screen.
    struct Case {
        const char* step;
        ScreenNames shownOn;
    };
    const Case cases[] = {
        {R"({"id": "Grid", "localFlag": 16})", ScreenNames::RaceScreen},
        {R"({"id": "Grid", "localFlag": 16, "shownOnScreen": "HomeScreen"})", ScreenNames::HomeScreen},
        {R"({"id": "Start", "localFlag": 8})", ScreenNames::None},
        {R"({"id": "Talk"})", ScreenNames::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        std::string error;
        // The step under test goes first with "FTUE_END" behind it, so that front() below is the
        // step from the table.
        const std::optional<FTUEConfiguration> read =
            ReadFirstRunConfiguration(std::string(R"({"steps": [)") + c.step + R"(, {"id": "FTUE_END"}]})", error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->Steps().front().m_shownOnScreen, c.shownOn);
    }
}

// A file that can't be opened yields an empty string without a failure here. Callers that hand the
// text to the JSON parser then fail by its exception, and callers of the configuration reader
// assert on the reader's result.
std::string FirstRunRowTestFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shipped A/B cases: the test is in the game's catalogue, each case is one of its possible
// cases other than the default, and each case's configuration reads, passes the designers' check,
// keeps the practice race and ends at "FTUE_END".
TEST(FirstRunRowTest, EachShippedCaseOfTheFirstRunABTestHasAConfigurationThatPassesTheDesignersCheck) {
    const std::filesystem::path data = std::filesystem::path(PITLUNE_SOURCE_DIR) / "data" / "client";
    std::string error;
    // Takes the path and not the text, because the configurations the cases name are read from the
    // folder the cases file lies in.
    const std::optional<FirstRunABCases> cases = ReadFirstRunABCases(data / "ftue" / "first_run_ab.json", error);
    ASSERT_TRUE(cases) << error;
    const nlohmann::json catalogue = nlohmann::json::parse(FirstRunRowTestFile(data / "ab_tests.json"));
    // Points into the catalogue parsed above, which therefore has to stay alive and unchanged
    // until the last use of this pointer. It stays null when no entry carries the identifier.
    const nlohmann::json* test = nullptr;
    for (const nlohmann::json& entry : catalogue.at("abTests"))
        if (entry.at("identifier") == cases->abTest) test = &entry;
    ASSERT_NE(test, nullptr) << cases->abTest << " is not in the catalogue";
    const std::vector<int32_t> possible = test->at("possibleCases").get<std::vector<int32_t>>();
    // An empty list would skip the loop below and let the test pass without having checked a
    // single configuration.
    ASSERT_FALSE(cases->cases.empty());
    for (const FirstRunABCases::Case& c : cases->cases) {
        SCOPED_TRACE("case " + std::to_string(c.group));
        EXPECT_NE(c.group, test->at("defaultCase").get<int32_t>()) << "the default case plays the default configuration";
        // A group that the test can't hand out would leave its configuration unreachable, so each
        // one has to appear among the catalogue's possible cases.
        EXPECT_NE(std::find(possible.begin(), possible.end(), c.group), possible.end());
        EXPECT_TRUE(c.configuration.ValidateSetup());
        ASSERT_NE(c.configuration.GetLastStep(), nullptr);
        EXPECT_EQ(c.configuration.GetLastStep()->m_id, "FTUE_END");
        EXPECT_NE(c.configuration.GetTrainingRaceConfig(1), nullptr);
        ExpectThePracticeRaceOnTheRaceScreens(c.configuration);
    }
}

// The first run's shipped content in data/client/ftue, as the default configuration and each A/B
// case read it: one practice setup per season in season order, each naming the design data's
// rules and loadouts (none missing) and circuits of its own season; the easy races' rivals, each
// with a name. The setups leave the AI to the series' field (no AI loadout named).
TEST(FirstRunRowTest, TheShippedPracticeSetupsAndRivalsResolveAgainstTheDesignData) {
    const std::filesystem::path source(PITLUNE_SOURCE_DIR);
    const std::filesystem::path design = source / "data" / "design";
    const JsonDataProvider designData(design.string() + "/");
    std::map<std::string, int> trackSeason;  // track data GUID -> the lowest season with it
    for (const auto& entry : std::filesystem::directory_iterator(design / "ServerTrackData")) {
        const std::string stem = entry.path().stem().string();  // "S01_CopseHollow"
        // Takes the two digits after the leading letter: "S01_CopseHollow" gives "01" and so
        // season 1. A file whose name has no digits there makes stoi throw and fails the test.
        const int season = std::stoi(stem.substr(1, 2));
        const std::string guid = nlohmann::json::parse(FirstRunRowTestFile(entry.path())).at("trackGuid").get<std::string>();
        // The directory is listed in no fixed order, so a circuit raced in several seasons may
        // turn up with the later one first. If season 3 is stored and season 1 comes next, emplace
        // leaves the 3 in place and the min on the next line lowers it to 1.
        auto [at, added] = trackSeason.emplace(guid, season);
        if (!added) at->second = std::min(at->second, season);
    }
    // The default and the cases go into one list so that the same checks run over all of them; the
    // string beside each configuration names it in the trace of a failure.
    std::vector<std::pair<std::string, FTUEConfiguration>> read;
    std::string error;
    const std::optional<FTUEConfiguration> shipped = ReadFirstRunConfiguration(
        FirstRunRowTestFile(source / "data" / "client" / "first_run.json"), error, source / "data" / "client");
    ASSERT_TRUE(shipped) << error;
    read.emplace_back("the default", *shipped);
    const std::optional<FirstRunABCases> cases = ReadFirstRunABCases(source / "data" / "client" / "ftue" / "first_run_ab.json", error);
    ASSERT_TRUE(cases) << error;
    for (const FirstRunABCases::Case& c : cases->cases) read.emplace_back("case " + std::to_string(c.group), c.configuration);

    for (const auto& [which, configuration] : read) {
        SCOPED_TRACE(which);
        ASSERT_GE(configuration.m_trainingRace.size(), 2u) << "a practice setup per season";
        for (std::size_t i = 0; i < configuration.m_trainingRace.size(); ++i) {
            // A copy, so that anything Resolve fills in stays out of the configuration being
            // walked.
            LocalRaceConfig setup = configuration.m_trainingRace[i];
            SCOPED_TRACE(setup.name);
            // Ties the position in the list to the season: index 0 must say season 1 and index 1
            // season 2. The next line checks that looking a setup up by its season arrives at the
            // same entry.
            EXPECT_EQ(setup.Season, static_cast<int>(i) + 1) << "entry N-1 is season N's";
            EXPECT_EQ(configuration.GetTrainingRaceConfig(setup.Season)->name, setup.name);
            EXPECT_TRUE(setup.aiLoadout.empty() && setup.aiLoadouts.empty()) << "the practice race's AI is the series' field";
            std::string problem;
            const bool resolved = setup.Resolve(
                [&](const std::string& name) -> std::optional<TeamLoadoutData> {
                    // The design data throws for a loadout it doesn't have. Turning that into an
                    // empty result lets Resolve report the missing name through its reason,
                    // instead of the exception ending the test before the other setups are looked
                    // at.
                    try {
                        return designData.GetTestLoadout(name);
                    } catch (const std::exception&) {
                        return std::nullopt;
                    }
                },
                [&](const std::string& name) -> std::shared_ptr<const GameRules> {
                    // Only the existence of the rules file is checked. The object handed back is a
                    // default one, so this test says nothing about whether the rules in that file
                    // read.
                    return std::filesystem::exists(design / "QZGameRulesData" / (name + ".json")) ? std::make_shared<GameRules>()
                                                                                                 : nullptr;
                },
                &problem);
            EXPECT_TRUE(resolved) << problem;
            ASSERT_FALSE(setup.tracks.empty());
            for (const std::string& track : setup.tracks) {
                // Has to stop the test on an unknown circuit, because at() on the next line would
                // throw for it.
                ASSERT_TRUE(trackSeason.count(track)) << track << " is no circuit of the design data";
                // Compares with the first season that has the circuit, so an older circuit may
                // come back later: one first raced in season 1 passes in the setup of season 2,
                // while one first raced in season 3 fails there.
                EXPECT_LE(trackSeason.at(track), setup.Season) << track << " is not raced by season " << setup.Season;
            }
        }
        ASSERT_FALSE(configuration.m_easyRaceOpponents.empty());
        for (const auto& opponent : configuration.m_easyRaceOpponents) EXPECT_FALSE(opponent.ProfileName.empty());
    }
}

// A list named by file: a path within the configuration's folder that reads; a path leaving it,
// an absolute one, one without a folder to read it from, or a missing file refuses the whole
// configuration, naming the key.
TEST(FirstRunRowTest, AListNamedByFileIsReadFromWithinTheConfigurationsFolderOnly) {
    // The process id in the name keeps test processes running at the same time from writing into,
    // or removing, each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("first-run-lists-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "ftue");
    // Removes the folder when the test ends, also when an assertion returns early. It covers the
    // folder only; the file written beside it has a removal of its own at the end of the test.
    struct RemoveFolder {
        std::filesystem::path path;
        ~RemoveFolder() { std::filesystem::remove_all(path); }
    } remove{folder};
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before any row reads it. The second name, "Ben", is what the readable row looks for.
    std::ofstream(folder / "ftue" / "rivals.json") << R"({"easyRaceOpponents": [{"name": "Ana"}, {"name": "Ben"}]})";
    // This file exists and holds a proper list, so the row that names it can only be refused for
    // leaving the folder and not for failing to read.
    std::ofstream(folder.parent_path() / ("first-run-lists-outside-" + std::to_string(::getpid()) + ".json"))
        << R"({"easyRaceOpponents": [{"name": "Eve"}]})";
    struct Row {
        const char* name;
        std::string value;
        bool withFolder;
        const char* error;  // a part of the reason; empty: it reads
    };
    const std::string outside = "../first-run-lists-outside-" + std::to_string(::getpid()) + ".json";
    // The absolute path leads to the very file that the first row reads, and the row without a
    // folder names it too. Their refusals therefore depend on how the file is named and where it's
    // looked for, not on what it holds.
    const Row rows[] = {
        {"a file within the folder", "ftue/rivals.json", true, ""},
        {"a path that leaves the folder", outside, true, "is not a path within the configuration's folder"},
        {"an absolute path", (folder / "ftue" / "rivals.json").string(), true, "is not a path within the configuration's folder"},
        {"no folder to read from", "ftue/rivals.json", false, "the configuration has no folder"},
        {"a missing file", "ftue/none.json", true, "cannot read ftue/none.json"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built as a JSON value and not pasted together as text, so that separators in the
        // temporary path are escaped. The nested braces give "steps" as an array with one object.
        const std::string text = nlohmann::json{{"easyRaceOpponents", row.value}, {"steps", {{{"id", "FTUE_END"}}}}}.dump();
        std::string error;
        const std::optional<FTUEConfiguration> read =
            ReadFirstRunConfiguration(text, error, row.withFolder ? folder : std::filesystem::path());
        if (std::string(row.error).empty()) {
            ASSERT_TRUE(read) << error;
            ASSERT_EQ(read->m_easyRaceOpponents.size(), 2u);
            EXPECT_EQ(read->m_easyRaceOpponents[1].ProfileName, "Ben");
        } else {
            EXPECT_FALSE(read);
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
            // Each refusal also has to name the key, since a reason with only the path wouldn't
            // tell which list of the configuration is at fault.
            EXPECT_NE(error.find("easyRaceOpponents"), std::string::npos) << error;
        }
    }
    std::filesystem::remove(folder.parent_path() / ("first-run-lists-outside-" + std::to_string(::getpid()) + ".json"));
}

// Every row writes its own cases file into a temporary folder and reads it back. Reasons are
// compared in full here, so a change to the reader's wording has to be made in this table too.
TEST(FirstRunRowTest, ACasesFileThatNamesAPathAGroupTwiceOrABadConfigurationIsRefused) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("first-run-ab-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "inner");
    struct RemoveFolder {
        std::filesystem::path path;
        ~RemoveFolder() { std::filesystem::remove_all(path); }
    } remove{folder};
    std::ofstream(folder / "good.json") << kConfiguration;
    // A good configuration in a subfolder, so that the row naming "inner/good.json" is refused for
    // the form of the name and not because nothing is there.
    std::ofstream(folder / "inner" / "good.json") << kConfiguration;
    // The step A leads to B, which the list doesn't have. The expected reason is layered: first
    // the group, then the file, then what the configuration reader said about the step.
    std::ofstream(folder / "unknown-step.json") << R"({"steps": [{"id": "A", "nextStep": "B"}, {"id": "FTUE_END"}]})";
    struct Row {
        const char* name;
        const char* groups;
        const char* error;  // empty: reads
    };
    // The first row gives two groups the same configuration file, which is allowed; only the group
    // number has to be unique.
    const std::vector<Row> rows = {
        {"two cases", R"([{"group": 1, "configuration": "good.json"}, {"group": 2, "configuration": "good.json"}])", ""},
        {"a folder", R"([{"group": 1, "configuration": "inner/good.json"}])",
         "group 1: the configuration 'inner/good.json' is not a plain file name"},
        {"out of the folder", R"([{"group": 1, "configuration": ".."}])", "group 1: the configuration '..' is not a plain file name"},
        {"a group twice", R"([{"group": 1, "configuration": "good.json"}, {"group": 1, "configuration": "good.json"}])",
         "group 1: given twice"},
        {"a missing file", R"([{"group": 2, "configuration": "missing.json"}])", "group 2: cannot read missing.json"},
        {"a bad configuration", R"([{"group": 1, "configuration": "unknown-step.json"}])",
         "group 1: unknown-step.json: step A names B, which is not a step"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Opening the stream empties the file that the row before left behind, and the temporary
        // closes at the end of the statement, before the reader opens it.
        std::ofstream(folder / "cases.json") << R"({"abTest": "FTUEConfigABTest", "groups": )" << row.groups << "}";
        std::string error;
        const std::optional<FirstRunABCases> cases = ReadFirstRunABCases(folder / "cases.json", error);
        // On success the reason has to be empty as well. The string is new for each row, so
        // nothing left over from an earlier one can satisfy or spoil this.
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(cases.has_value(), std::string(row.error).empty());
        if (cases) {
            EXPECT_EQ(cases->cases.size(), 2u);
        }
    }
}

// An A/B test registry that keeps the case-changed callbacks of one test.
class FirstRunRowTestABTests final : public IABTestManager {
public:
    void Init() override {}
    // Answers with the current case for the one test it knows by name, and with 0 for a null or
    // any other identifier.
    int32_t GetABTestCase(const IABTestIdentifier* id) const override { return id && id->Name() == name ? current : 0; }
    void AddOnCaseChangedCallback(const IABTestIdentifier* id, const void* owner, ABTestCaseChangedCallback callback) override {
        // Keyed by owner, so an owner that registers again replaces its callback and the count
        // stays at one.
        if (id && id->Name() == name) callbacks[owner] = std::move(callback);
    }
    void RemoveOnCaseChangedCallback(const IABTestIdentifier* id, const void* owner) override {
        if (id && id->Name() == name) callbacks.erase(owner);
    }
    // Sets the new case before telling anyone, so a callback that asks the registry sees the same
    // value it was given. The callbacks run straight from the map; one that removed its own
    // registration meanwhile would break the loop.
    void Change(int32_t newCase) {
        const int32_t old = current;
        current = newCase;
        for (auto& [owner, callback] : callbacks) callback(old, newCase);
    }
    std::string name = "FTUEConfigABTest";
    int32_t current = 0;
    std::map<const void*, ABTestCaseChangedCallback> callbacks;
};

// Both cases come from the same text and differ only in the name written over it, so the name
// alone tells the row test which configuration is active.
FirstRunABCases FirstRunRowTestCases() {
    FirstRunABCases cases;
    cases.abTest = "FTUEConfigABTest";
    for (const auto& [group, name] : std::vector<std::pair<int32_t, std::string>>{{1, "CaseOne"}, {2, "CaseTwo"}}) {
        std::string error;
        std::optional<FTUEConfiguration> read = ReadFirstRunConfiguration(kConfiguration, error);
        read->m_name = name;
        cases.cases.push_back({group, std::move(*read)});
    }
    return cases;
}

TEST(FirstRunRowTest, TheRowsManagerTakesTheConfigurationOfTheABTestsCaseToldBeforeOrAfterItIsMade) {
    struct Row {
        const char* name;
        int32_t caseAtInit;
        std::vector<int32_t> changes;  // after the manager is made
        const char* active;
    };
    // In the last row the registry starts at case 1 and moves to 5, which has no configuration
    // among the cases; "CaseOne" therefore has to stay. The third row starts at 0 and reaches its
    // case only through the callback.
    const std::vector<Row> rows = {
        {"the default case", 0, {}, "FirstRun"},
        {"a case set before Init", 2, {}, "CaseTwo"},
        {"a case changed after the manager is made", 0, {1}, "CaseOne"},
        {"a case without a configuration keeps the last", 1, {5}, "CaseOne"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kiln::testing::TestWorld world;
        Save save;
        FirstRunRowTestABTests tests;
        tests.current = row.caseAtInit;
        auto& firstRun = world.GetEngine().CreateGameObject("Game").AddComponent<FirstRunRow>();
        std::string error;
        firstRun.Configure(ReadFirstRunConfiguration(kConfiguration, error), FTUEManagerServices{}, [&save] { return &save; });
        // Comes before Init, which registers with the test that these cases name.
        firstRun.ConfigureABTest(FirstRunRowTestCases());
        firstRun.Init(&tests);
        ASSERT_EQ(tests.callbacks.size(), 1u) << "Init registers with the named test";
        firstRun.SetFlagsFromServer(nullptr);
        ASSERT_NE(firstRun.Manager(), nullptr);
        // Reaches the manager through the callback that Init registered; nothing else is called on
        // the row between the change and the check.
        for (int32_t change : row.changes) tests.Change(change);
        ASSERT_NE(firstRun.Manager()->Configuration(), nullptr);
        EXPECT_EQ(firstRun.Manager()->Configuration()->m_name, row.active);

        firstRun.Init(&tests);
        EXPECT_EQ(tests.callbacks.size(), 1u) << "a second Init replaces the registration";
        // Runs while the registry is still alive, and leaves it holding no callback that belongs
        // to the row.
        firstRun.Init(nullptr);
        EXPECT_TRUE(tests.callbacks.empty()) << "an Init without a registry drops the old registration";
    }
}

TEST(FirstRunRowTest, TheEasyRaceRivalTakesTheOpponentsNameAndPictureOverTheMessagesRecord) {
    // Two separate sprites, so that comparing pointers below tells the default picture from the
    // found one.
    const auto defaultPicture = kiln::Sprite::Create(nullptr, kiln::Rect{0.0f, 0.0f, 1.0f, 1.0f});
    const auto anaPicture = kiln::Sprite::Create(nullptr, kiln::Rect{0.0f, 0.0f, 2.0f, 2.0f});
    PlayerProfile::Hooks().defaultImage = [defaultPicture] { return defaultPicture; };
    PlayerProfile::Hooks().hasCurrentPitPass = [](const std::string& id) { return id == "pass-7"; };
    // The hooks are shared by the whole process. Resetting them from a destructor also covers an
    // early return from the assertion on the club, so the lambdas don't leak into later tests.
    struct ClearHooks {
        ~ClearHooks() { PlayerProfile::Hooks() = {}; }
    } clear;

    // The values to follow are 340 flags, 410 as the highest, the frame, the club "Apex" and
    // "pass-7", the one pass id that the hook above accepts. The name is there to be replaced by
    // the authored one.
    PlayerMatchmakingData record("Guest123456", 0, 340, PlayerMatchmakingClub("Apex", base::Guid::NewGuid(), 1, 2, 3, 4, 5, 6),
                                 TeamLoadoutData{}, std::nullopt, "frame-gold", 410, "pass-7");
    EasyRaceRivalPictures pictures;
    pictures.find = [anaPicture](const std::string& name) { return name == "rival-ana" ? anaPicture : nullptr; };

    PlayerProfile rival(false);
    // The opponent's picture comes first in the braces and the name second, as the checks on "Ana"
    // and her sprite confirm.
    ShowEasyRaceRival(rival, {"rival-ana", "Ana"}, record, pictures);
    EXPECT_EQ(rival.UserName(), "Ana") << "the authored name, not the message's fake one";
    EXPECT_EQ(rival.ProfilePic(), anaPicture);
    EXPECT_EQ(rival.FlagCount, 340);
    EXPECT_EQ(rival.HighestFlagCount, 410);
    EXPECT_EQ(rival.FrameId(), "frame-gold");
    EXPECT_TRUE(rival.HasCurrentPremiumPitPass);
    ASSERT_TRUE(rival.HasClub());
    EXPECT_EQ(rival.Club->Name, "Apex");

    // A picture that is not found, or none, shows the default one; a record without a club clears it.
    PlayerMatchmakingData plain("Guest654321", 0, 12, std::nullopt, TeamLoadoutData{}, std::nullopt, "", 12, "");
    // The same rival is shown again on purpose: it still carries Ana's picture, club and pass, so
    // these checks fail if anything from the earlier rival is left standing.
    for (const EasyRacePlayerProfile& opponent : {EasyRacePlayerProfile{"missing", "Ben"}, EasyRacePlayerProfile{"", "Cy"}}) {
        ShowEasyRaceRival(rival, opponent, plain, pictures);
        EXPECT_EQ(rival.UserName(), opponent.ProfileName);
        EXPECT_EQ(rival.ProfilePic(), defaultPicture);
        EXPECT_FALSE(rival.HasClub());
        // The record's pass id is empty, which the hook doesn't accept, so the value set by
        // "pass-7" has to go back to false.
        EXPECT_FALSE(rival.HasCurrentPremiumPitPass);
    }
}

}  // namespace
}  // namespace pitlune
