// A feature race played by the booted program against the fixture backend and the race
// server's host, with its in-race panels: the open challenges' panel and the mini ranking that
// the matchmaking row's frame makes for the race. Twenty cars race (nine AI teams of a race
// weekend's field and the player's two); the ranking's window and target row are checked
// against the live standings at many moments of the race, for both of the player's drivers.

#include "analytics/QuarnAnalytics.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "app/game/Game.h"
#include "app/game/ScreenManagerPopups.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/CardPopupData.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/race_events/module/FeatureRaceInRace.h"
#include "features/race_events/module/FeatureRaceRacePanels.h"
#include "app/compose/FeatureRowSettings.h"
#include "features/race/module/MatchMakingRow.h"
#include "engine/ui/Png.h"
#include "app/compose/ButtonScreenTemplate.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "features/race_events/module/FeatureRaceWinningsScreen.h"
#include "features/race_events/feature_races/FeatureRaceSetups.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "backend/sync/SessionState.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "net/realtime/race/ClientToServerNetworking.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "race/live/ClientRace.h"
#include "features/clubs/game/QZClubManager.h"
#include "race/live/SimDataManager.h"
#include "engine/ui/Selectable.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/testing/DesignContent.h"
#include "sim/race/JsonDataProvider.h"
#include "features/platform_services/module/MarketingRow.h"
#include "testing/MatchedRaceHost.h"
#include "testing/RaceLinkRig.h"
#include "testing/backend/FixtureBackend.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pitlune::client {
namespace {

using CT = QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType;
using QZSimulation::ClientRace;
using QZSimulation::MatchMakingManager;

// The race's challenges, the same on the phone's tier and in the race server's payload. The
// first was completed before the race (the panel leaves it out and ignores its progress).
struct PanelsRunChallenge {
    CT type;
    int32_t amount;
    int32_t target;
    int32_t progress;
};
const std::vector<PanelsRunChallenge>& PanelsRunChallenges() {
    static const std::vector<PanelsRunChallenge> challenges = {
        {CT::WinRace, 1, 0, 1},              // done before the race
        {CT::PerformXOvertakes, 30, 0, 0},   // a bar, never done in one lap
        {CT::FinishInTopXPlace, 1, 20, 0},   // done by any finish of twenty cars
        {CT::FinishInTopXPlace, 1, 3, 0},    // the rank target: third
    };
    return challenges;
}

std::string PanelsRunPayload() {
    nlohmann::json list = nlohmann::json::array();
    const auto& challenges = PanelsRunChallenges();
    for (size_t i = 0; i < challenges.size(); ++i) {
        const PanelsRunChallenge& c = challenges[i];
        list.push_back({{"Index", i}, {"Type", static_cast<int32_t>(c.type)}, {"Amount", c.amount}, {"Progress", c.progress},
                        {"Target", c.target}, {"TargetTeam", 0}, {"TargetDriverIndex", 0}, {"RequiredDrivers", nullptr},
                        {"SecondDriverId", ""}});
    }
    return nlohmann::json{{"Challenges", list}, {"IsOneDriverRace", false}}.dump();
}

// The race on the race server's host: nine AI teams of `aiField` (twenty cars with the player's
// two), the player's cards at `playerCardLevel`, the race's challenges in the matchmaker's
// payload and a fixed seed. At level 9 the player's cards are fast enough in a race weekend's
// junior field for the player's cars to be seen at the front and in the middle of the twenty; at
// level 0 in the champions' field they run at the back.
boot_rig::MatchedRaceSettings PanelsRunRace(std::string aiField, int32_t playerCardLevel) {
    boot_rig::MatchedRaceSettings race;
    race.aiTeams = 9;
    race.aiField = std::move(aiField);
    race.featureRacePayload = PanelsRunPayload();
    race.cardLevel = [playerCardLevel](const std::string&, const std::string&) { return playerCardLevel; };
    race.seed = 1234;
    return race;
}

struct PanelsRunRig : boot_rig::MatchedRaceRig {
    explicit PanelsRunRig(std::string aiField = "GP Junior", int32_t playerCardLevel = 9)
        : MatchedRaceRig(PanelsRunRace(std::move(aiField), playerCardLevel)) {}
};

// Where the window of five rows starts for a focused car's place among twenty cars: the top
// three places show 1 to 5, the last two 16 to 20, the others two above and two below (2nd: 1 to
// 5, 10th: 8 to 12, 19th: 16 to 20).
int32_t ExpectedFirstRowOfTwenty(int32_t focus) {
    static const std::map<int32_t, int32_t> table = {{1, 1},   {2, 1},   {3, 1},   {4, 2},   {5, 3},   {6, 4},   {7, 5},
                                                      {8, 6},   {9, 7},   {10, 8},  {11, 9},  {12, 10}, {13, 11}, {14, 12},
                                                      {15, 13}, {16, 14}, {17, 15}, {18, 16}, {19, 16}, {20, 16}};
    const auto found = table.find(focus);
    return found != table.end() ? found->second : -1;
}

// One look at the ranking right after a forced refresh: the window's case and what was wrong.
struct WindowLook {
    int32_t driver = 0;
    int32_t focus = 0;
    int32_t target = -1;
    std::string kind;  // "top", "middle", "bottom" and "no target", "target in window", "target above"
    std::vector<std::string> faults;
};

// Reads the shown panels against the live race: the first row, each row's car the one the race
// holds at that place, the target's highlight, pin and separator, the player's highlight.
WindowLook LookAtTheWindow(rows::FeatureRaceRacePanels& panels, const ClientRace& race, int32_t driver) {
    panels.SelectDriver(driver);
    WindowLook look;
    look.driver = driver;
    const auto* focused = race.Cars.GetLocalPlayerCar(driver);
    look.focus = focused != nullptr ? focused->RaceRankFast() : -1;
    look.target = race.GetNextDriverRankTarget(driver);
    const int32_t first = ExpectedFirstRowOfTwenty(look.focus);
    auto fault = [&](const std::string& what) { look.faults.push_back(what); };
    if (panels.Ranking().FirstPosition() != first)
        fault("first row " + std::to_string(panels.Ranking().FirstPosition()) + ", expected " + std::to_string(first));
    const bool above = look.target > 0 && look.target < first;
    look.kind = std::string(first == 1 ? "top" : first == 16 ? "bottom" : "middle") + ", " +
                (look.target <= 0 ? "no target" : above ? "target above" : "target in window");
    const auto& rows = panels.Ranking().Rows();
    if (rows.size() != 5u) fault("rows " + std::to_string(rows.size()));
    const int32_t pinned = MiniRankingVisual::TargetHighlight | MiniRankingVisual::TargetPin;
    for (size_t i = 0; i < rows.size(); ++i) {
        const MiniRankingRow& row = rows[i];
        if (row.GetState() == MiniRankingRow::State::TransitionIn || row.GetState() == MiniRankingRow::State::ChangingDriver) continue;
        const int32_t place = i == 0 && above ? look.target : first + static_cast<int32_t>(i);
        const auto* car = race.Cars.GetCarAtRaceRankNonAlloc(place);
        const std::string where = "row " + std::to_string(i) + " (place " + std::to_string(place) + "): ";
        if (car == nullptr || !row.HasCar() || row.Car().carIndex != car->CarIndex()) {
            fault(where + "not the race's car");
            continue;
        }
        const int32_t visual = i == 0 && above ? pinned | static_cast<int32_t>(MiniRankingVisual::Separator)
                               : place == look.target ? pinned
                                                      : 0;
        if (row.Visual() != visual) fault(where + "visual " + std::to_string(row.Visual()) + ", expected " + std::to_string(visual));
        const bool selected = car->IsLocalPlayer() && car->DriverIndex() == driver;
        if (row.PlayerHighlight() != selected) fault(where + "player highlight");
        if (row.ShowsTyres() != car->IsLocalPlayer()) fault(where + "tyres");
    }
    return look;
}

struct PanelsRunSeen {
    bool played = false;
    // The race moments' calls of the marketing SDK (the boot's attribute, the race-start events).
    std::vector<std::string> raceMoments;
    bool panelsAtHome = true;
    std::vector<std::string> challengeRowsAtStart;  // "index amount bar-alpha"
    std::vector<WindowLook> looks;
    int32_t challengeUpdates = 0;
    std::vector<int32_t> simProgressAtFinish;      // the race's simulation challenges by index
    std::vector<std::string> challengeRowsAtFinish;  // "index description tick complete"
    // The screens' text of each open challenge at the race's progress at the finish, by row.
    std::vector<std::string> challengeTextsAtFinish;
    // The challenges panel on screen at the finish: each item's description and tick.
    std::vector<std::string> challengeItemsAtFinish;
    bool panelsGoneAfterEnd = false;
    int32_t carsInRace = 0;
};

std::string RowText(const RaceChallengesGameplayPanel::Row& row, bool withProgress) {
    std::ostringstream text;
    text << row.challenge->Index() << " " << row.challenge->Amount();
    if (withProgress) {
        text << " " << row.description << " " << row.tick << row.complete;
    } else {
        text << " " << row.progressBarAlpha << " " << row.available;
    }
    return text.str();
}

// Plays the panels' debug race, or with `online` the race the phone knows from the server's
// list, and at the finish hands over to `afterFinish` (which ends the match) when given.
void PlayTheFeatureRace(PanelsRunRig& rig, kiln::HeadlessHost& engine, PanelsRunSeen& seen,
                        std::shared_ptr<FeatureRace> online = nullptr, const std::function<void()>& afterFinish = {}) {
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    ASSERT_NE(manager, nullptr);
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    ASSERT_NE(simData, nullptr);
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    simData->IsTrackAILoadoutsEnabled = true;
    // Two of the content's drivers and a component of each part, each card held once.
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    ASSERT_NE(cards, nullptr);
    auto deck = std::make_shared<CardDeckDTO>();
    deck->drivers.emplace();
    deck->carparts.emplace();
    auto hold = [](base::WireRecordArray<CardRecordDTO>& records, const std::string& guid) {
        for (const auto& record : *records)
            if (record->cardId == guid) return;
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = guid;
        record->level = 0;
        record->amount = 1;
        records->push_back(record);
    };
    for (const auto& driver : cards->Drivers())
        if (deck->drivers->size() < 2 && driver->CardRarity != Rarity::Legendary && cards->IsDriver(driver->GUID))
            hold(deck->drivers, driver->GUID);
    std::set<ComponentCard::CarpartType> parts;
    for (const auto& component : cards->Components())
        if (cards->IsComponent(component->GUID) && parts.insert(component->ComponentType()).second)
            hold(deck->carparts, component->GUID);
    cards->SetDeckFromServer(deck);
    ASSERT_EQ(deck->drivers->size(), 2u);

    // The feature race the phone knows, its tier holding the race's challenges.
    auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
    ASSERT_NE(races, nullptr);
    ClientFeatureRaceSetup setup;
    setup.Track = "track";
    ClientFeatureRaceSetup::Difficulty tier;
    tier.DifficultyType = FeatureRaceDifficultyType::Contender;
    for (const PanelsRunChallenge& c : PanelsRunChallenges()) {
        ClientRaceChallengeSetup goal;
        goal.RaceChallengeSetup.Type = c.type;
        goal.RaceChallengeSetup.Amount = c.amount;
        goal.RaceChallengeSetup.Target = c.target;
        goal.RewardSetup = {0, "", 100};
        tier.ClientRaceChallengeSetups.push_back(goal);
    }
    setup.DificultyTiersSetup = {tier};
    std::shared_ptr<FeatureRace> featureRace = online;
    if (featureRace == nullptr) {
        featureRace = std::make_shared<FeatureRaceDebug>("panels-race", setup);
        auto& listed = *featureRace->TryGetDifficulty(FeatureRaceDifficultyType::Contender)->RaceChallenges;
        for (size_t i = 0; i < listed.size(); ++i) listed[i].SetProgress(PanelsRunChallenges()[i].progress);
    }
    races->AddRaceEntry(featureRace);

    rig.Frame(engine);
    seen.panelsAtHome = rows::ShownFeatureRaceRacePanels() != nullptr;
    QZSimulation::FeatureRaceSelection selection;
    selection.id = featureRace->Id;
    selection.internalName = "panels-race-moment";
    selection.difficultyTierTypes = {QZSimulation::FeatureRaceDifficultyType::Contender};
    selection.secondDriverIds = {""};
    std::optional<bool> found;
    manager->FindFeatureRaceMatch(selection, QZSimulation::FeatureRaceDifficultyType::Contender, [&](bool ok) { found = ok; });
    ASSERT_TRUE(rig.FramesUntil(engine, [&] { return found.has_value(); }, 3000)) << "no answer to the search";
    ASSERT_TRUE(*found) << "the search failed; races allocated: " << rig.host.RaceCount();
    ASSERT_NE(rig.Race(), nullptr);
    ASSERT_TRUE(rig.FramesUntil(engine, [] { return rows::ShownFeatureRaceRacePanels() != nullptr; }, 10))
        << "no panels for the feature race";
    ASSERT_TRUE(rig.FramesUntil(engine, [&] { return rows::ShownFeatureRaceRacePanels()->ChallengeUpdates() > 0; }, 20000))
        << "no challenge progress reached the panel";
    for (const auto& row : rows::ShownFeatureRaceRacePanels()->Challenges().Rows()) seen.challengeRowsAtStart.push_back(RowText(row, false));

    // Through the race: every 90 frames a look at the window, the first driver's car in the
    // first half of the looks, the second's after.
    int64_t framesInRace = 0;
    auto look = [&] {
        rows::FeatureRaceRacePanels* panels = rows::ShownFeatureRaceRacePanels();
        ClientRace* race = rig.Race();
        if (panels == nullptr || race == nullptr || race->GetRaceMode() != RaceMode::Race) return;
        seen.carsInRace = race->Cars.NumCarsExceptSafety();
        if (++framesInRace % 90 != 0) return;
        const int32_t driver = seen.looks.size() % 6 < 3 ? 0 : 1;
        seen.looks.push_back(LookAtTheWindow(*panels, *race, driver));
    };
    ASSERT_TRUE(rig.FramesUntil(engine, [&] { return rig.Race()->GetRaceMode() == RaceMode::Finished; }, 200000, look));
    ASSERT_TRUE(rig.FramesUntil(engine, [&] { return rig.Race()->NetworkingStopped(); }, 20000));
    rig.FramesUntil(engine, [] { return false; }, 30);
    rows::FeatureRaceRacePanels* panels = rows::ShownFeatureRaceRacePanels();
    ASSERT_NE(panels, nullptr) << "the panels stay until the match ends";
    seen.challengeUpdates = panels->ChallengeUpdates();
    const auto* inRace = dynamic_cast<const rows::FeatureRaceInRace*>(rig.Race()->FeatureRace());
    ASSERT_NE(inRace, nullptr);
    for (const auto& challenge : dynamic_cast<const ClientFeatureRaceEnabled&>(inRace->Controller()).SimRaceChallenges())
        seen.simProgressAtFinish.push_back(challenge ? challenge->Progress() : -1);
    if (const rows::UIRaceChallengesGameplayPanel* onScreen = panels->ChallengesPanelShown()) {
        for (const rows::UIRaceChallengesGameplayPanelItem* item : onScreen->Items())
            seen.challengeItemsAtFinish.push_back(item->m_descriptionText->GetText() + (item->m_completionTick->IsActiveSelf() ? " ticked" : ""));
    }
    for (const auto& row : panels->Challenges().Rows()) {
        seen.challengeRowsAtFinish.push_back(RowText(row, true));
        const auto index = static_cast<size_t>(row.challenge->Index());
        const auto& listed = inRace->Controller().RaceChallenges();
        seen.challengeTextsAtFinish.push_back(index < listed.size() && index < seen.simProgressAtFinish.size()
                                                  ? FeatureRaceChallengeText(listed[index], seen.simProgressAtFinish[index])
                                                  : std::string("no challenge"));
    }
    if (afterFinish) {
        afterFinish();
        seen.played = true;
        return;
    }
    manager->EndMatch({});
    rig.Frame(engine);
    seen.panelsGoneAfterEnd = rows::ShownFeatureRaceRacePanels() == nullptr;
    if (const marketing::RecordingMarketingSdk* sdk = ComposedMarketingSdk()) {
        for (const std::string& call : sdk->Calls())
            if (call.rfind("event QZMoments_RaceStart", 0) == 0 || call.rfind("attribute QZMoments_", 0) == 0) seen.raceMoments.push_back(call);
    }
    seen.played = true;
}

TEST(FeatureRacePanelsRun, AFeatureRaceOnTheRaceServersHostShowsItsOpenChallengesAndTheRankingWindowAroundTheSelectedCar) {
    const Quarn::Analytics::InspectedProviderEvents analytics("OfflineProductAnalytics");
    PanelsRunRig rig;
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-race-panels-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(rig.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(rig.fixture.BaseUrl(), rig.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&](kiln::HeadlessHost& host) { engine = &host; };
    PanelsRunSeen seen;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayTheFeatureRace(rig, *engine, seen);
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.played);

    EXPECT_EQ(seen.carsInRace, 20);
    EXPECT_EQ(seen.raceMoments, (std::vector<std::string>{"attribute QZMoments_FeatureEnabled=True",
                                                          R"(event QZMoments_RaceStart {"event_name":"panels-race-moment"})"}))
        << "the boot tells the marketing SDK the feature is on; the feature race's live race reaches it once, by its internal name";
    // The analytics collector hears of the live race's start once, with the race, its tier and
    // its four challenges (a designers' race has no internal name of the server's).
    std::vector<Quarn::Analytics::EventParameters> starts;
    for (const auto& [name, payload] : analytics.Events())
        if (name == "QZMRace.Start") starts.push_back(payload);
    ASSERT_EQ(starts.size(), 1u);
    const Quarn::Analytics::EventParameters& start = starts.front();
    EXPECT_EQ(start.value("QZMID", std::string()), "panels-race") << start.dump();
    EXPECT_EQ(start.value("Difficulty", std::string()), "Contender") << start.dump();
    EXPECT_TRUE(start.contains("Goal4Name") && !start.contains("Goal5Name")) << start.dump();
    EXPECT_FALSE(seen.panelsAtHome) << "no race, no panels";
    EXPECT_TRUE(seen.panelsGoneAfterEnd) << "the panels go with the race";
    // The three open challenges by their own index (the one done before the race left out): a
    // bar only for the amount of 30, all available to the first driver.
    EXPECT_EQ(seen.challengeRowsAtStart, (std::vector<std::string>{"1 30 1 1", "2 1 0 1", "3 1 0 1"}));
    // Each row shows the race's own progress at the finish; a top-twenty finish is done.
    ASSERT_EQ(seen.simProgressAtFinish.size(), 4u);
    ASSERT_EQ(seen.challengeRowsAtFinish.size(), 3u);
    EXPECT_GT(seen.challengeUpdates, 0);
    // The rows write their challenges as the screens outside the race do, at the race's progress.
    ASSERT_EQ(seen.challengeTextsAtFinish.size(), 3u);
    for (const std::string& text : seen.challengeTextsAtFinish) EXPECT_FALSE(text.empty());
    // The panel on screen draws the same rows.
    ASSERT_EQ(seen.challengeItemsAtFinish.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const bool done = seen.challengeRowsAtFinish[i].substr(seen.challengeRowsAtFinish[i].size() - 2) == "11";
        EXPECT_EQ(seen.challengeItemsAtFinish[i], seen.challengeTextsAtFinish[i] + (done ? " ticked" : "")) << i;
    }
    EXPECT_EQ(seen.challengeRowsAtFinish[0],
              "1 30 " + seen.challengeTextsAtFinish[0] + " " + (seen.simProgressAtFinish[1] >= 30 ? "11" : "00"));
    EXPECT_EQ(seen.challengeRowsAtFinish[1], "2 1 " + seen.challengeTextsAtFinish[1] + " 11");
    EXPECT_EQ(seen.challengeRowsAtFinish[2],
              "3 1 " + seen.challengeTextsAtFinish[2] + " " + (seen.simProgressAtFinish[3] >= 1 ? "11" : "00"));

    // The window through the race, for both drivers: every look agrees with the standings.
    ASSERT_GE(seen.looks.size(), 6u) << "too short a race to look at";
    std::set<std::string> kinds;
    std::set<int32_t> drivers;
    for (const WindowLook& look : seen.looks) {
        kinds.insert(look.kind);
        drivers.insert(look.driver);
        EXPECT_TRUE(look.faults.empty()) << "driver " << look.driver << " in place " << look.focus << ", target " << look.target
                                         << ": " << ::testing::PrintToString(look.faults);
    }
    EXPECT_EQ(drivers, (std::set<int32_t>{0, 1}));
    // The race of this seed puts the player's cars where the window is held at the top and
    // where it is centred with the target above it (row 0 pinned over its separator) or in it.
    for (const char* kind : {"top, target in window", "middle, target in window", "middle, target above"})
        EXPECT_EQ(kinds.count(kind), 1u) << kind << " not seen; seen " << ::testing::PrintToString(kinds);
}


// The panels' challenges as the server lists a feature race of one Contender tier (minimum
// series 7), open from a day ago to a day ahead, on a content track.
// The same race with the player's cards at level 0 among the champions' field: the player's cars
// run in the last places, where the window is held at the bottom (16 to 20) and the target, when
// there is one, is above it.
TEST(FeatureRacePanelsRun, ThePlayersCarsAtTheBackHoldTheRankingWindowAtTheBottom) {
    PanelsRunRig rig("GP Champion", 0);
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-race-panels-back-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(rig.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(rig.fixture.BaseUrl(), rig.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&](kiln::HeadlessHost& host) { engine = &host; };
    PanelsRunSeen seen;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayTheFeatureRace(rig, *engine, seen);
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.played);
    EXPECT_EQ(seen.carsInRace, 20);
    ASSERT_GE(seen.looks.size(), 6u) << "too short a race to look at";
    std::set<std::string> kinds;
    std::set<int32_t> places;
    for (const WindowLook& look : seen.looks) {
        kinds.insert(look.kind);
        places.insert(look.focus);
        EXPECT_TRUE(look.faults.empty()) << "driver " << look.driver << " in place " << look.focus << ", target " << look.target
                                         << ": " << ::testing::PrintToString(look.faults);
    }
    EXPECT_TRUE(kinds.count("bottom, target above") == 1u || kinds.count("bottom, no target") == 1u)
        << "the window never held at the bottom; places seen " << ::testing::PrintToString(places) << ", kinds "
        << ::testing::PrintToString(kinds);
}

std::shared_ptr<FeatureRace> ServerListedWinningsRace() {
    nlohmann::json challenges = nlohmann::json::array();
    const auto& list = PanelsRunChallenges();
    for (size_t i = 0; i < list.size(); ++i) {
        challenges.push_back({{"type", static_cast<int32_t>(list[i].type)}, {"amount", list[i].amount}, {"target", list[i].target},
                              {"index", i}, {"multipleRaces", false}, {"requiredDrivers", nullptr}, {"targetTeam", 0},
                              {"targetDriverIndex", 0},
                              {"rewards", nlohmann::json::array({{{"itemGUID", nullptr}, {"type", 0}, {"amount", 100}, {"displayIcon", nullptr}}})}});
    }
    const nlohmann::json tier = {{"title", "Contender"}, {"description", ""}, {"characterName", ""}, {"characterType", 0},
                                 {"raceChallenges", challenges}, {"loadoutChallenge", nullptr}, {"minSeries", 7}, {"entryFee", 0},
                                 {"rewards", nlohmann::json::array()}, {"theme", nullptr}, {"secondDriverId", ""}};
    const base::DateTime now = base::DateTime::UtcNow();
    const nlohmann::json race = {{"version", 1}, {"id", "winnings-race"}, {"difficulties", nlohmann::json::array({tier})},
                                 {"startDate", now.AddDays(-1).ToIsoString()},
                                 {"endDate", now.AddDays(1).ToIsoString()},
                                 {"trackId", "dde50d08-0afe-9422-99ee-2e200ecf2191"}, {"isSingleDriver", false},
                                 {"internalName", "winnings-race"}};
    std::shared_ptr<FeatureRaceDTO> dto;
    try {
        dto = base::ReadWire<FeatureRaceDTO>(race.dump(), "featureRace");
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    FeatureRace::BuildServices services;
    services.trackExists = [](const std::string&) { return true; };
    services.logError = [](const std::string& line) { ADD_FAILURE() << line; };
    if (dto == nullptr) {
        ADD_FAILURE() << "the race's record does not read";
        return nullptr;
    }
    auto made = FeatureRace::TryCreateFromDto(*dto, nullptr, services);
    if (made == nullptr) ADD_FAILURE() << "the race's record makes no race";
    return made;
}

UIGameFeatureRaceWinningsScreen* ShownWinningsScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr && current->ScreenName() == ScreenNames::FeatureRaceWinningsScreen
               ? dynamic_cast<UIGameFeatureRaceWinningsScreen*>(current)
               : nullptr;
}

struct WinningsSeen {
    std::string payloadRace;  // the winnings screen's data as the transition built it
    int32_t payloadTier = -1;
    // The data's challenges (index, progress), its drivers' card names and ranks, its count of
    // completed challenges.
    std::vector<std::pair<int32_t, int32_t>> payloadChallenges;
    std::vector<std::string> payloadDrivers;
    std::vector<int32_t> payloadRanks;
    int32_t payloadCompleted = -1;
    std::optional<FeatureRaceWinningsShowing> afterRewards, afterAnimation, afterFirstPress, afterLastPress;
    std::vector<std::string> endSessionLogs;  // the match's session log lines that close its session
    // The challenge rows' alphas when the rewards arrived, and once the animation had ended.
    std::vector<float> rowAlphasAtRewards, rowAlphasAfterAnimation;
    std::string textWithRewards, textAfterCrates;
    std::string labelWithRewards, labelAfterCrates;  // the continue button's label's key then
    bool loadingWhileClaiming = false, loadingAfterRewards = true;
    bool crateOpenAfterFirstPress = false;
    int32_t retriesLeft = -1;
    int64_t coinsBefore = -1, coinsAfter = -1;
    std::string screenAtTheEnd;
    bool raceAtTheEnd = true, panelsAtTheEnd = true;
    // Each driver slot's card view (what it shows, its name and level, and the labels drawing
    // them), and the card stats popup the first slot's tap opened (its card, mode and owner).
    struct SlotCard {
        bool showsDriver = false;
        std::string name, level, nameLabel, levelLabel;
    };
    std::vector<SlotCard> slotCards;
    std::string tappedCard = "no popup";
    CardDisplayMode tappedMode = CardDisplayMode::None;
    CardPopupData::CardOwner tappedOwner = CardPopupData::CardOwner::None;
    bool tappedPopupClosed = false;
    // The race's own: its player drivers' card names (and as a card view writes them, with their
    // GUIDs and levels), the feature team's power, its result's finished state (the skip's target).
    std::vector<std::string> raceDrivers, raceDriverCardNames, raceDriverGuids, raceDriverLevels;
    int32_t featureTeamPower = -1;
    std::string resultFinishedState;
    std::string clubName;  // the player's club's name
};

// The program after a feature race the server lists, raced on the race server's host: the
// race's finish opens the race-finished transition, which builds the winnings screen's data from the race's feature race (its id
// and tier); the winnings screen claims the race's rewards behind the loading popup; the server answers the first two
// claims without rewards (it has not worked the race out), and the rewards manager asks again
// 5 s later each time; the third brings the race's crate with 500 coins. Continue reads the
// crates' label; its first press opens the crate (the coins arrive with the claim's balances),
// the second ends the match, a third does nothing more, and the track's unload goes home.
TEST(FeatureRacePanelsRun, AFeatureRacesWinningsClaimUntilTheServerHasThemOpenTheCrateThenEndTheMatch) {
    PanelsRunRig rig;
    const boot_rig::ProgramRows programRows;
    rig.fixture.SetFeatureRaceRewards("panels-race-crate", 500, 2);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-feature-race-winnings-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;  // the race is played where the wiring is described
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(rig.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(rig.fixture.BaseUrl(), rig.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&](kiln::HeadlessHost& host) { engine = &host; };
    PanelsRunSeen seen;
    WinningsSeen winnings;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        std::shared_ptr<FeatureRace> race = ServerListedWinningsRace();
        if (race == nullptr) return lines;
        PlayTheFeatureRace(rig, *engine, seen, race, [&] {
            const SessionState* session = Game::BackendSessionState();
            winnings.coinsBefore = session != nullptr ? session->SoftCurrency : -1;
            // The race's finish went to the race-finished transition, which built the winnings'
            // data from the last race's feature race and went on.
            rig.FramesUntil(*engine, [] { return ShownWinningsScreen() != nullptr; }, 300);
            if (const UIGameFeatureRaceWinningsScreen* shown = ShownWinningsScreen(); shown != nullptr && shown->HasData()) {
                winnings.payloadRace = shown->Data()->featureRaceId;
                winnings.payloadTier = shown->Data()->difficultyIndex;
                for (const ClientRaceChallenge& challenge : shown->Data()->raceChallenges)
                    winnings.payloadChallenges.emplace_back(challenge.Index, challenge.Progress);
                for (const auto& driver : shown->Data()->drivers) {
                    winnings.payloadDrivers.push_back(driver.Driver != nullptr ? driver.Driver->Name : std::string("no card"));
                    winnings.payloadRanks.push_back(driver.RaceRank);
                }
                winnings.payloadCompleted = shown->Data()->CompletedChallenges();
            }
            winnings.loadingWhileClaiming = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
            // Two retries 5 s apart on the game's real-time clock (a frame is 1 ms of it).
            rig.FramesUntil(*engine, [] { return ShownWinningsScreen() != nullptr && ShownWinningsScreen()->Showing().crates.has_value(); },
                            15000);
            UIGameFeatureRaceWinningsScreen* screen = ShownWinningsScreen();
            if (screen == nullptr) return;
            winnings.afterRewards = screen->Showing();
            if (const auto* matchmaking = dynamic_cast<const QZSimulation::MatchMakingManager*>(Game::MatchMaking())) {
                for (const std::string& line : matchmaking->GetSessionLogs())
                    if (line.rfind("End session ", 0) == 0) winnings.endSessionLogs.push_back(line);
            }
            const auto alphas = [screen] {
                std::vector<float> shown;
                if (screen->m_challengesPanel != nullptr)
                    for (const UIRaceChallengePanelv2Item* row : screen->m_challengesPanel->ActiveRows())
                        shown.push_back(row->m_canvasGroup != nullptr ? row->m_canvasGroup->GetAlpha() : -1.0f);
                return shown;
            };
            winnings.rowAlphasAtRewards = alphas();
            winnings.textWithRewards = screen->ContinueText();
            const auto label = [screen] {
                return screen->m_continueButtonText != nullptr ? screen->m_continueButtonText->GetCustomKey().value_or("no key") : "no label";
            };
            winnings.labelWithRewards = label();
            winnings.loadingAfterRewards = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
            auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
            winnings.retriesLeft = races != nullptr ? races->RewardsManager().RetriesRemaining() : -1;
            // The rows fade in (0.6 s for an open challenge), then the buttons (0.2 s).
            rig.FramesUntil(*engine, [screen] { return screen->Showing().buttonsShown; }, 5000);
            winnings.afterAnimation = screen->Showing();
            winnings.rowAlphasAfterAnimation = alphas();
            if (const auto* clientRace = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race())) {
                const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
                for (int32_t i = 0; i < 2; ++i) {
                    const QZSimulation::ClientCar* car = clientRace->Cars.GetLocalPlayerCar(i);
                    const auto driver = car != nullptr && cards != nullptr ? cards->GetPlayerCard<DriverCard>(car->DriverGUID()) : nullptr;
                    winnings.raceDrivers.push_back(driver != nullptr ? driver->Name : std::string());
                    winnings.raceDriverCardNames.push_back(driver != nullptr ? driver->ShortFirstLongLastName() : std::string());
                    winnings.raceDriverGuids.push_back(driver != nullptr ? driver->GUID : std::string());
                    winnings.raceDriverLevels.push_back(driver != nullptr ? std::to_string(driver->Level) : std::string());
                }
                winnings.resultFinishedState = clientRace->LocalRaceResult == RaceResult::PlayerWon  ? "Player Won Finished"
                                               : clientRace->LocalRaceResult == RaceResult::RivalWon ? "Rival Won Finished"
                                                                                                       : "Draw Finished";
            }
            if (auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager()))
                winnings.featureTeamPower = loadouts->Manager().FeatureRaceLoadout().PowerLevelUnbuffed();
            const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
            if (clubs != nullptr && clubs->IsUserInClub() && clubs->UserClub() && clubs->UserClub()->Club)
                winnings.clubName = clubs->UserClub()->Club->Name.value_or("");
            // The driver slots' card views, and a tap on the first one's card.
            for (const UIGameFeatureRaceWinningsScreen::DriverInfo& slot : screen->m_drivers) {
                WinningsSeen::SlotCard seenCard;
                seenCard.showsDriver = slot.m_driver.Showing() == DebriefCard::Shows::Driver;
                seenCard.name = slot.m_driver.NameText();
                seenCard.level = slot.m_driver.LevelText();
                seenCard.nameLabel = slot.m_cardName != nullptr ? slot.m_cardName->GetText() : "no label";
                seenCard.levelLabel = slot.m_cardLevel != nullptr ? slot.m_cardLevel->GetText() : "no label";
                winnings.slotCards.push_back(seenCard);
            }
            const auto cardPopup = [] {
                const QuarnScreenManager* screens = Game::ScreenManager();
                auto* popup = screens != nullptr && screens->IsPopupOpen(PopupNames::CardStatsPopup)
                                  ? dynamic_cast<QuarnPopupBase<CardPopupData>*>(screens->GetPopup(PopupNames::CardStatsPopup))
                                  : nullptr;
                return popup != nullptr && popup->HasData() ? popup : nullptr;
            };
            if (screen->m_drivers[0].m_cardButton != nullptr) screen->m_drivers[0].m_cardButton->onClick.Invoke();
            rig.FramesUntil(*engine, [&] { return cardPopup() != nullptr; }, 100);
            if (auto* popup = cardPopup()) {
                const std::shared_ptr<CardPopupData> shownCard = popup->Data();
                winnings.tappedCard = shownCard->Card() != nullptr ? shownCard->Card()->GUID : std::string("no card");
                winnings.tappedMode = shownCard->DisplayMode;
                winnings.tappedOwner = shownCard->Owner;
                Game::ScreenManager()->ClosePopup(PopupNames::CardStatsPopup);
                rig.FramesUntil(*engine, [&] { return cardPopup() == nullptr; }, 100);
                winnings.tappedPopupClosed = cardPopup() == nullptr;
            }
            // The skip zone puts the result animation at its end.
            screen->m_skipHitZone->onClick.Invoke();
            winnings.afterAnimation->skippedTo = screen->Showing().skippedTo;
            screen->NextScreen();
            rig.FramesUntil(*engine, [] { return false; }, 10);
            winnings.afterFirstPress = screen->Showing();
            winnings.textAfterCrates = screen->ContinueText();
            winnings.labelAfterCrates = label();
            winnings.crateOpenAfterFirstPress = Game::ScreenManager()->IsPopupOpen(PopupNames::OpenCratePopup);
            Game::ScreenManager()->ClosePopup(PopupNames::OpenCratePopup);
            rig.FramesUntil(*engine, [] { return false; }, 10);
            screen->NextScreen();
            screen->NextScreen();
            winnings.afterLastPress = screen->Showing();
            rig.FramesUntil(*engine, [] {
                const QuarnScreenBase* current = Game::ScreenManager()->CurrentScreen();
                return current != nullptr && current->ScreenName() == ScreenNames::HomeScreen;
            }, 3000);
            const QuarnScreenBase* current = Game::ScreenManager()->CurrentScreen();
            winnings.screenAtTheEnd = current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string();
            winnings.raceAtTheEnd = Game::Race() != nullptr;
            winnings.panelsAtTheEnd = rows::ShownFeatureRaceRacePanels() != nullptr;
            session = Game::BackendSessionState();
            winnings.coinsAfter = session != nullptr ? session->SoftCurrency : -1;
        });
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.played);

    EXPECT_EQ(winnings.payloadRace, "winnings-race");
    EXPECT_EQ(winnings.payloadTier, 0);
    const std::vector<nlohmann::json> claims = rig.fixture.FeatureRaceClaims();
    ASSERT_EQ(claims.size(), 3u) << "two answers without rewards, then the rewards";
    for (const nlohmann::json& claim : claims) {
        EXPECT_EQ(claim.value("featureRaceId", std::string()), "winnings-race");
        EXPECT_EQ(claim.value("difficultyIndex", -1), 0);
    }
    EXPECT_EQ(winnings.retriesLeft, FeatureRacesRewardsManager::k_maxGetWinningsRetries - 2);
    // The match's round-up answered before the first claim went out.
    std::vector<std::string> asked;
    for (const pitlune::testing::RecordedRequest& request : rig.fixture.Requests())
        if (request.path == "api/game/raceroundup_v2" || request.path == "api/game/featureraces/claimrewards") asked.push_back(request.path);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "api/game/raceroundup_v2") << ::testing::PrintToString(asked);
    EXPECT_TRUE(winnings.afterRewards.has_value() && winnings.afterRewards->roundupAnswered);
    EXPECT_TRUE(winnings.loadingWhileClaiming);
    EXPECT_FALSE(winnings.loadingAfterRewards);
    ASSERT_TRUE(winnings.afterRewards.has_value());
    EXPECT_TRUE(winnings.afterRewards->claimed);
    EXPECT_FALSE(winnings.afterRewards->expired);
    EXPECT_EQ(winnings.afterRewards->crates, std::optional<int32_t>(1));
    // The rewards' arrival closes the match's session log once.
    EXPECT_EQ(winnings.endSessionLogs.size(), 1u) << ::testing::PrintToString(winnings.endSessionLogs);
    // The tier's challenge row is hidden when the rewards arrive, fades in, and the buttons follow.
    EXPECT_GE(winnings.afterRewards->challengeRows, 1);
    // Each row stands where the race left it: the open ones at the race's own progress, not the
    // tier's from before the race (the server listed none).
    ASSERT_EQ(winnings.afterRewards->challengeProgress.size(), static_cast<size_t>(winnings.afterRewards->challengeRows));
    ASSERT_EQ(seen.simProgressAtFinish.size(), PanelsRunChallenges().size());
    for (const auto& [index, progress] : winnings.afterRewards->challengeProgress) {
        ASSERT_TRUE(index >= 0 && static_cast<size_t>(index) < PanelsRunChallenges().size()) << index;
        const int32_t amount = PanelsRunChallenges()[static_cast<size_t>(index)].amount;
        EXPECT_EQ(progress, std::min(seen.simProgressAtFinish[static_cast<size_t>(index)], amount)) << "challenge " << index;
    }
    // The data holds every challenge of the tier as the race left them: each listed row as the data has it.
    ASSERT_EQ(winnings.payloadChallenges.size(), PanelsRunChallenges().size());
    for (const auto& row : winnings.afterRewards->challengeProgress) {
        const auto found = std::find_if(winnings.payloadChallenges.begin(), winnings.payloadChallenges.end(),
                                        [&row](const auto& held) { return held.first == row.first; });
        ASSERT_NE(found, winnings.payloadChallenges.end()) << "challenge " << row.first;
        EXPECT_EQ(found->second, row.second) << "challenge " << row.first;
    }
    int32_t done = 0;
    for (const auto& [index, progress] : winnings.payloadChallenges)
        done += progress >= PanelsRunChallenges()[static_cast<size_t>(index)].amount ? 1 : 0;
    EXPECT_GE(winnings.payloadCompleted, done);
    EXPECT_FALSE(winnings.afterRewards->buttonsShown);
    ASSERT_EQ(winnings.rowAlphasAtRewards.size(), static_cast<size_t>(winnings.afterRewards->challengeRows));
    for (float alpha : winnings.rowAlphasAtRewards) EXPECT_LT(alpha, 1.0f);
    ASSERT_TRUE(winnings.afterAnimation.has_value());
    EXPECT_TRUE(winnings.afterAnimation->challengeAnimationEnded);
    EXPECT_TRUE(winnings.afterAnimation->buttonsShown);
    ASSERT_EQ(winnings.rowAlphasAfterAnimation.size(), winnings.rowAlphasAtRewards.size());
    for (float alpha : winnings.rowAlphasAfterAnimation) EXPECT_EQ(alpha, 1.0f);
    // The race's drivers with their places, the feature team's score, the club (the track's name
    // is checked where the program knows the shipped tracks: the design content here has others).
    ASSERT_EQ(winnings.afterRewards->drivers.size(), 2u);
    ASSERT_EQ(winnings.raceDrivers.size(), 2u);
    int32_t placed = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& [name, place] = winnings.afterRewards->drivers[i];
        EXPECT_EQ(name, winnings.raceDriverCardNames[i]) << "the card's name as the debrief's card view writes it";
        EXPECT_FALSE(name.empty());
        const bool ordinal = place.size() >= 3 && std::isdigit(static_cast<unsigned char>(place.front())) &&
                             (place.ends_with("st") || place.ends_with("nd") || place.ends_with("rd") || place.ends_with("th"));
        EXPECT_TRUE(ordinal || place == "DNF") << place;
        placed += ordinal ? 1 : 0;
    }
    EXPECT_GE(placed, 1) << "the race server's results give places";
    // The data's drivers are the race's, with the ranks the places were written from.
    EXPECT_EQ(winnings.payloadDrivers, winnings.raceDrivers);
    ASSERT_EQ(winnings.payloadRanks.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(DriverPositionText(winnings.payloadRanks[i]), winnings.afterRewards->drivers[i].second);
    // Each slot shows its driver's card as the debrief's card view does: the card's name and
    // level on the slot's labels; the tap opens that card's stats
    // popup in the debrief's display, as the player's card.
    ASSERT_EQ(winnings.slotCards.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        const WinningsSeen::SlotCard& card = winnings.slotCards[i];
        EXPECT_TRUE(card.showsDriver);
        EXPECT_EQ(card.name, winnings.raceDriverCardNames[i]);
        EXPECT_EQ(card.nameLabel, card.name);
        EXPECT_EQ(card.level, winnings.raceDriverLevels[i]);
        EXPECT_EQ(card.levelLabel, card.level);
    }
    EXPECT_EQ(winnings.tappedCard, winnings.raceDriverGuids[0]);
    EXPECT_EQ(winnings.tappedMode, CardDisplayMode::Debrief);
    EXPECT_EQ(winnings.tappedOwner, CardPopupData::CardOwner::Player);
    EXPECT_TRUE(winnings.tappedPopupClosed);
    EXPECT_EQ(winnings.afterRewards->teamScore, std::to_string(winnings.featureTeamPower));
    EXPECT_FALSE(winnings.clubName.empty()) << "the fixture's player is in a club";
    EXPECT_EQ(winnings.afterRewards->clubName, winnings.clubName);
    EXPECT_EQ(winnings.afterAnimation->skippedTo, winnings.resultFinishedState);
    EXPECT_EQ(winnings.textWithRewards, "PITPASS_WELCOMETOEXHIBITION_POPUP_BUTTON");
    ASSERT_TRUE(winnings.afterFirstPress.has_value());
    EXPECT_TRUE(winnings.afterFirstPress->cratesOpened);
    EXPECT_TRUE(winnings.crateOpenAfterFirstPress);
    EXPECT_EQ(winnings.afterFirstPress->endMatchCalls, 0) << "the first press opens the crates";
    EXPECT_EQ(winnings.textAfterCrates, "GENERAL_BUTTON_CONTINUE");
    // The button's label reads the same texts.
    EXPECT_EQ(winnings.labelWithRewards, winnings.textWithRewards);
    EXPECT_EQ(winnings.labelAfterCrates, winnings.textAfterCrates);
    ASSERT_TRUE(winnings.afterLastPress.has_value());
    EXPECT_EQ(winnings.afterLastPress->endMatchCalls, 1) << "one end of match for two more presses";
    EXPECT_EQ(winnings.screenAtTheEnd, "HomeScreen");
    EXPECT_FALSE(winnings.raceAtTheEnd) << "the match ended";
    EXPECT_FALSE(winnings.panelsAtTheEnd);
    EXPECT_EQ(winnings.coinsAfter - winnings.coinsBefore, 500) << "the crate's coins with the claim's balances";
}

// What a picture of the winnings screen shows, written as a PNG and read back: its backdrop (top
// left) and its white continue button (lower middle); the faults, empty when both are there.
std::string PanelsRunWinningsPictureFaults(kiln::HeadlessHost& host) {
    // The buttons fade in over 0.2 s once the rewards are known.
    boot_rig::RunFor(host, 0.3);
    host.RunFrames(2, 30.0);
    const std::filesystem::path png = std::filesystem::temp_directory_path() / ("pitlune-winnings-" + std::to_string(::getpid()) + ".png");
    std::string error;
    std::optional<kiln::CaptureImage> image;
    if (kiln::WritePng(host.Capture(), png, &error)) image = kiln::ReadPng(png, &error);
    std::filesystem::remove(png);
    if (!image) return "no picture (" + error + ")";
    const auto is = [&](float x, float y, kiln::Color colour) {
        const kiln::Color32 at = image->At(static_cast<int>(x * static_cast<float>(image->width)),
                                           static_cast<int>((1.0f - y) * static_cast<float>(image->height)));
        const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
        return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
    };
    std::string faults;
    if (!is(0.05f, 0.95f, EventScreenBackdrops::FeatureRaceWinnings)) faults += "no backdrop; ";
    if (!is(0.5f, 0.15f, kiln::Color::White())) faults += "no button; ";
    return faults;
}

// One error of the winnings screen: the popup it opened and what the screen did.
struct WinningsErrorSeen {
    std::string errorPopup;
    std::string title, body, yesText;
    bool closeButton = true, noAction = true, closeAction = true, yesAction = false;
    bool loadingOpen = true;
    size_t claimsSent = 0;
    std::string pictureFaults = "not taken";  // the screen once the popup was closed
    std::string expectedTitle, expectedBody;  // the game's texts of the popup's keys
};

// The winnings screen's two errors, each opening a popup whose only button restarts the game:
// the server refuses the rewards claim (the loading popup has closed), and the race is gone by
// the time its winnings show (nothing is claimed). No race is played: the screen is opened as
// the race-finished transition would.
TEST(FeatureRacePanelsRun, ARefusedClaimAndARaceGoneAfterTheRaceShowTheirRestartPopups) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    testing::ScriptedReply refused;
    refused.status = 400;
    refused.body = R"({"message":"not now"})";
    fixture.ScriptTimes("api/game/featureraces/claimrewards", 1, refused);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-feature-race-winnings-errors-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    std::map<std::string, WinningsErrorSeen> seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
        std::shared_ptr<FeatureRace> race = ServerListedWinningsRace();
        if (races == nullptr || race == nullptr) return ClientPlay{1, "no feature races"};
        // The first challenge is done and its reward not claimed yet.
        auto& challenges = *race->TiersInAddedOrder().front()->RaceChallenges;
        challenges[0].SetProgress(challenges[0].Amount);
        races->AddRaceEntry(race);
        // The feature race's popup, among the yes/no popups (a refused request also brings the
        // game's own server-error notice).
        std::shared_ptr<YesNoPopupData> shown;
        std::string stem;
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            const auto* parts = std::any_cast<EventParameterArray>(&p);
            if (parts == nullptr || parts->size() < 2) return;
            const auto* popup = std::any_cast<PopupNames>(&(*parts)[0]);
            if (popup == nullptr || *popup != PopupNames::YesNoPopup) return;
            auto data = PayloadRecord<YesNoPopupData>((*parts)[1]);
            if (data != nullptr && data->m_settings.Title.Value() == Game::Localise(stem + "_TITLE")) shown = std::move(data);
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        const auto open = [&](const std::string& label, const std::string& raceId, const std::string& expectedStem) {
            shown.reset();
            stem = expectedStem;
            // From home each time: the winnings screen shows its data on arrival.
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            boot_rig::RunUntil(host, [] { return ShownWinningsScreen() == nullptr; });
            boot_rig::RunFor(host, 0.1);
            const size_t claimsBefore = fixture.RequestsTo("api/game/featureraces/claimrewards").size();
            QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWinningsScreen, std::make_shared<FeatureRaceWinningsScreenData>(raceId, 0));
            // The claim's error comes from the fixture: game time stands while its reply is on its way.
            boot_rig::RunUntil(host, [&shown] { return shown != nullptr; }, {.gameSeconds = 100.0});
            boot_rig::RunFor(host, 0.1);
            WinningsErrorSeen& s = seen[label];
            s.expectedTitle = Game::Localise(expectedStem + "_TITLE");
            s.expectedBody = Game::Localise(expectedStem + "_BODY");
            if (const UIGameFeatureRaceWinningsScreen* screen = ShownWinningsScreen()) s.errorPopup = screen->Showing().errorPopup;
            if (shown != nullptr) {
                s.title = shown->m_settings.Title.Value();
                s.body = shown->m_settings.Content.Value();
                s.yesText = shown->m_settings.YesButtonText.Value();
                s.closeButton = shown->m_settings.ShowCloseButton;
                s.yesAction = shown->m_onYes != nullptr;
                s.noAction = shown->m_onNo != nullptr;
                s.closeAction = shown->m_onClose != nullptr;
            }
            s.loadingOpen = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
            s.claimsSent = fixture.RequestsTo("api/game/featureraces/claimrewards").size() - claimsBefore;
            Game::ScreenManager()->CloseAllPopups();
            s.pictureFaults = PanelsRunWinningsPictureFaults(host);
        };
        open("refused", race->Id, "FEATURE_RACE_GET_REWARD_ERROR");
        open("gone", "a-race-no-longer-listed", "FEATURE_RACE_EXPIRED_AFTER_RACE_ERROR");
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str() << err.str();
    const std::map<std::string, std::string> stems = {{"refused", "FEATURE_RACE_GET_REWARD_ERROR"},
                                                      {"gone", "FEATURE_RACE_EXPIRED_AFTER_RACE_ERROR"}};
    for (const auto& [label, stem] : stems) {
        SCOPED_TRACE(label);
        const WinningsErrorSeen& s = seen[label];
        EXPECT_EQ(s.errorPopup, stem);
        EXPECT_FALSE(s.expectedTitle.empty());
        EXPECT_EQ(s.title, s.expectedTitle);
        EXPECT_EQ(s.body, s.expectedBody);
        EXPECT_FALSE(s.closeButton);
        EXPECT_TRUE(s.yesAction) << "its button restarts the game";
        EXPECT_FALSE(s.noAction);
        EXPECT_FALSE(s.closeAction);
        EXPECT_FALSE(s.loadingOpen);
        EXPECT_EQ(s.pictureFaults, "");
    }
    EXPECT_EQ(seen["refused"].claimsSent, 1u) << "a refused claim is not tried again";
    EXPECT_EQ(seen["gone"].claimsSent, 0u);
    EXPECT_NE(out.str().find("QZ Moment race with id [a-race-no-longer-listed] expired after user completed race! User won't get rewards, game will restart"),
              std::string::npos);
}

}  // namespace
}  // namespace pitlune::client
