// A feature race played to its finish against the race server's host over loopback UDP, with the
// challenges the matchmaking row gives a feature race's client race: the server's challenges
// (message 110) win over the tier's, each difference logged; its progress (message 111), a short
// one included, reaches them through the client race and is announced with what changed; the
// rank target follows the player's place; the finish writes only completed challenges into the
// tier's own records.

#include "features/race_events/module/FeatureRaceInRace.h"

#include "app/QZEventCode.h"
#include "features/race_events/feature_races/FeatureRaceSetups.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "race/live/testing/LoopbackClientRace.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::rows {
namespace {

using CT = QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType;
using QZSimulation::ClientRace;
using QZSimulation::FeatureRaces::Messages::MsgFeatureRaceInit;
using QZSimulation::FeatureRaces::Messages::MsgRaceChallengesUpdate;
using QZSimulation::testing::LoopbackClientRace;

struct Challenge {
    CT type;
    int32_t amount;
    int32_t target;
    int32_t progress;  // the server's starting progress
};

ClientRaceChallengeSetup Goal(const Challenge& c) {
    ClientRaceChallengeSetup goal;
    goal.RaceChallengeSetup.Type = c.type;
    goal.RaceChallengeSetup.Amount = c.amount;
    goal.RaceChallengeSetup.Target = c.target;
    goal.RewardSetup = {0, "", 100};
    return goal;
}

// The race server's payload, as the matchmaker hands it over.
std::string Payload(const std::vector<Challenge>& challenges) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < challenges.size(); ++i) {
        const Challenge& c = challenges[i];
        list.push_back({{"Index", i}, {"Type", static_cast<int32_t>(c.type)}, {"Amount", c.amount}, {"Progress", c.progress},
                        {"Target", c.target}, {"TargetTeam", 0}, {"TargetDriverIndex", 0}, {"RequiredDrivers", nullptr},
                        {"SecondDriverId", ""}});
    }
    return nlohmann::json{{"Challenges", list}, {"IsOneDriverRace", false}}.dump();
}

// One feature race: the client's tier holds `tierGoals`, the race server plays `serverChallenges`.
struct FeatureRaceRun {
    FeatureRaceRun(const std::vector<Challenge>& tierGoals, const std::vector<Challenge>& serverChallenges) {
        ClientFeatureRaceSetup setup;
        setup.Track = "track";
        ClientFeatureRaceSetup::Difficulty tierSetup;
        tierSetup.DifficultyType = FeatureRaceDifficultyType::Contender;
        for (const Challenge& c : tierGoals) tierSetup.ClientRaceChallengeSetups.push_back(Goal(c));
        setup.DificultyTiersSetup = {tierSetup};
        featureRace = std::make_shared<FeatureRaceDebug>("race", setup);
        tier = featureRace->TryGetDifficulty(FeatureRaceDifficultyType::Contender);
        FeatureRacesServices services;
        services.featureFlagEnabled = [] { return true; };
        services.logError = [this](const std::string& line) { errors.push_back(line); };
        races = EventSubscriberDisposable::Create<FeatureRacesDataManager>(std::move(services));
        races->AddRaceEntry(featureRace);

        pitlune::testing::LiveRaceOptions options;
        options.timeWarp = 4.0f;
        options.aiTeams = 3;
        options.featureRacePayload = Payload(serverChallenges);
        link = std::make_unique<LoopbackClientRace>(options);
        link->Tap = [this](const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& message) {
            if (std::dynamic_pointer_cast<MsgFeatureRaceInit>(message)) ++initsReceived;
            if (auto update = std::dynamic_pointer_cast<MsgRaceChallengesUpdate>(message)) progressReceived.push_back(update->UpdatedProgress());
        };
        link->BeforeClientStep = [this](ClientRace& client) {
            if (!client.FeatureRace()) {
                // As the matchmaking row makes it: the race and tier looked up in the feature races.
                inRace = MakeFeatureRaceInRace(client, races.get(), "race", FeatureRaceDifficultyType::Contender,
                                               link->init.PlayerMatchmakingData[0].Loadout,
                                               [this](const std::string& line) { errors.push_back(line); });
                const auto log = [this](const std::string& line) { errors.push_back(line); };
                const auto loadout = link->init.PlayerMatchmakingData[0].Loadout;
                unknownRaceActive = MakeFeatureRaceInRace(client, races.get(), "other", FeatureRaceDifficultyType::Contender, loadout, log)
                                        ->Controller()
                                        .IsActive();
                unknownTierActive = MakeFeatureRaceInRace(client, races.get(), "race", FeatureRaceDifficultyType::Champion, loadout, log)
                                        ->Controller()
                                        .IsActive();
                client.SetFeatureRace(inRace);
            }
            if (client.GetRaceMode() != RaceMode::Race && client.GetRaceMode() != RaceMode::FeatureRace) return;
            const auto* car = client.Cars.GetLocalPlayerCar(0);
            if (car != nullptr && car->RaceRank() > 0) targets[car->RaceRank()].insert(client.GetNextDriverRankTarget(0));
            if (BeforeStep) BeforeStep(client);
        };
        announced = RouterSubscription(
            EventRouter::Global(),
            EventRouter::Handler2([this](EventValue code, const EventParameter& payload) {
                if (code == EventValue(MultiplayerEventCode::FeatureRacesInit)) ++initsAnnounced;
                if (code != EventValue(MultiplayerEventCode::FeatureRacesChallengesUpdate)) return;
                const auto* values = std::any_cast<std::vector<std::any>>(&payload);
                if (values != nullptr && values->size() == 2) flags.push_back(std::any_cast<std::vector<bool>>((*values)[1]));
            }),
            std::vector<EventValue>{MultiplayerEventCode::FeatureRacesInit, MultiplayerEventCode::FeatureRacesChallengesUpdate});
    }

    bool RunToTheEnd() {
        return link->StepUntil([this] { return link->server.Ended() && link->client && link->client->NetworkingStopped(); }, 40000);
    }
    const ClientFeatureRaceEnabled& Controller() const {
        return dynamic_cast<const ClientFeatureRaceEnabled&>(inRace->Controller());
    }
    std::vector<int32_t> SimProgress() const {
        std::vector<int32_t> progress;
        for (const auto& c : Controller().SimRaceChallenges()) progress.push_back(c ? c->Progress() : -1);
        return progress;
    }

    std::shared_ptr<FeatureRace> featureRace;
    std::shared_ptr<FeatureRaceDifficulty> tier;
    std::unique_ptr<FeatureRacesDataManager> races;
    bool unknownRaceActive = true, unknownTierActive = true;
    std::unique_ptr<LoopbackClientRace> link;
    std::shared_ptr<FeatureRaceInRace> inRace;
    std::function<void(ClientRace&)> BeforeStep;
    std::vector<std::string> errors;
    int initsReceived = 0, initsAnnounced = 0;
    std::vector<std::vector<int32_t>> progressReceived;
    std::vector<std::vector<bool>> flags;
    // The rank targets asked for at each place the player's first car held.
    std::map<int32_t, std::set<int32_t>> targets;
    RouterSubscription announced;
};

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The same four challenges on both sides, the server starting the overtakes at 1. Finishing in
// the top eight of eight cars is done whatever the race brings; thirty overtakes in a lap never.
TEST(FeatureRaceInRace, TheServersChallengesWinTheirProgressArrivesAndTheFinishWritesCompletedOnes) {
    const std::vector<Challenge> tier = {{CT::FinishInTopXPlace, 1, 3, 0}, {CT::WinRace, 1, 0, 0}, {CT::PerformXOvertakes, 30, 0, 0},
                                         {CT::FinishInTopXPlace, 1, 8, 0}};
    std::vector<Challenge> server = tier;
    server[2].progress = 1;
    FeatureRaceRun run(tier, server);
    // Once the server's progress has come, a short 111 (the first challenge only) is handed to
    // the race, as a server of fewer challenges would send it.
    std::vector<int32_t> beforeShort, afterShort;
    bool shortSent = false;
    int32_t cars = 0;
    std::size_t flagsBeforeShort = 0;
    run.BeforeStep = [&](ClientRace& client) {
        if (!shortSent && !run.progressReceived.empty() && run.flags.size() == run.progressReceived.size()) {
            beforeShort = run.SimProgress();
            flagsBeforeShort = run.flags.size();
            client.HandleNetworkMessage(std::make_shared<MsgRaceChallengesUpdate>(std::vector<int32_t>{beforeShort[0]}));
            cars = client.Cars.NumCarsExceptSafety();
            shortSent = true;
        } else if (shortSent && afterShort.empty() && run.flags.size() > flagsBeforeShort) {
            afterShort = run.SimProgress();
        }
    };
    ASSERT_TRUE(run.RunToTheEnd());

    // 110: one init, the server's progress won and the difference was logged.
    EXPECT_EQ(run.initsReceived, 1);
    EXPECT_EQ(run.initsAnnounced, 1);
    EXPECT_TRUE(Contains(run.errors, "Different race challenges from remote at index 2")) << ::testing::PrintToString(run.errors);
    EXPECT_FALSE(Contains(run.errors, "at index 0"));
    EXPECT_FALSE(Contains(run.errors, "count"));
    ASSERT_EQ(run.Controller().SimRaceChallenges().size(), 4u);
    EXPECT_EQ(cars, 8);
    // A race or a tier the feature races do not know gives the disabled controller, logged.
    EXPECT_FALSE(run.unknownRaceActive);
    EXPECT_FALSE(run.unknownTierActive);
    EXPECT_TRUE(Contains(run.errors, "No feature race other is known"));
    EXPECT_TRUE(Contains(run.errors, "The feature race race has no tier 3"));

    // 111: each message reached the challenges with the flags of what it changed.
    ASSERT_FALSE(run.progressReceived.empty()) << "the server sent no progress";
    ASSERT_TRUE(shortSent);
    ASSERT_EQ(afterShort.size(), 4u);
    EXPECT_EQ(afterShort, beforeShort) << "a short message keeps the progress it has no value for";
    ASSERT_EQ(run.flags.size(), run.progressReceived.size() + 1);
    EXPECT_EQ(run.flags[flagsBeforeShort], (std::vector<bool>{false, false, false, false}));
    // Every other message flagged exactly the challenges whose progress it moved.
    std::vector<int32_t> shown(4, 0);
    shown[2] = 1;
    for (std::size_t i = 0, message = 0; i < run.flags.size(); ++i) {
        if (i == flagsBeforeShort) continue;
        const std::vector<int32_t>& values = run.progressReceived[message++];
        ASSERT_EQ(values.size(), 4u);
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(run.flags[i][c], values[c] != shown[c]) << "message " << i << ", challenge " << c;
            shown[c] = values[c];
        }
    }
    const std::vector<int32_t>& last = run.progressReceived.back();
    // The overtakes started at the server's 1: never below it.
    EXPECT_GE(last[2], 1);

    // Rank targets: the nearest place ahead a challenge asks for (3, then 1; none as the leader).
    ASSERT_FALSE(run.targets.empty());
    for (const auto& [rank, seen] : run.targets) {
        const int32_t expected = rank > 3 ? 3 : rank > 1 ? 1 : -1;
        EXPECT_EQ(seen, std::set<int32_t>{expected}) << "at place " << rank;
    }

    // The finish: completed challenges carry their progress into the tier, the others keep 0.
    const std::vector<int32_t> final = run.SimProgress();
    const auto& records = *run.tier->RaceChallenges;
    ASSERT_EQ(records.size(), 4u);
    int32_t completed = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const bool done = run.Controller().SimRaceChallenges()[i]->IsCompleted();
        completed += done ? 1 : 0;
        EXPECT_EQ(records[i].Progress, done ? final[i] : 0) << "challenge " << i;
    }
    EXPECT_EQ(run.tier->CompletedRaceChallenges, completed);
    EXPECT_FALSE(run.Controller().SimRaceChallenges()[2]->IsCompleted()) << "thirty overtakes in a lap";
    EXPECT_TRUE(run.Controller().SimRaceChallenges()[3]->IsCompleted()) << "a top-eight finish of eight cars";
    EXPECT_EQ(records[3].Progress, 1);
    EXPECT_EQ(records[2].Progress, 0);
}

// The server plays a challenge more than the tier holds: its list wins, logged; the finish
// writes what the tier can hold and logs the rest.
TEST(FeatureRaceInRace, AnotherChallengeCountFromTheServerReplacesTheTiersList) {
    const std::vector<Challenge> tier = {{CT::FinishInTopXPlace, 1, 3, 0}, {CT::WinRace, 1, 0, 0}};
    std::vector<Challenge> server = tier;
    server.push_back({CT::PerformXOvertakes, 30, 0, 0});
    FeatureRaceRun run(tier, server);
    ASSERT_TRUE(run.RunToTheEnd());
    EXPECT_EQ(run.initsReceived, 1);
    EXPECT_TRUE(Contains(run.errors, "Different race challenge count from remote")) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.Controller().SimRaceChallenges().size(), 3u);
    ASSERT_FALSE(run.progressReceived.empty());
    EXPECT_EQ(run.progressReceived.back().size(), 3u);
    EXPECT_EQ(run.SimProgress(), run.progressReceived.back());
    EXPECT_TRUE(Contains(run.errors, "Mismatch between ClientRace sim race challenges (3) and race challenge setups (2)"));
    EXPECT_EQ(run.tier->RaceChallenges->size(), 2u);
}

}  // namespace
}  // namespace pitlune::rows
