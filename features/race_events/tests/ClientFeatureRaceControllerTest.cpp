// The feature race controller of a client race: the race server's messages 110 and 111 against
// the tier's challenges (the server wins, each difference logged), the next place to aim for,
// the write-back at the finish into the tier's own records, and the progress-override commands.

#include "features/race_events/feature_races/ClientFeatureRaceController.h"

#include "features/race_events/feature_races/FeatureRaceSetups.h"
#include "net/realtime/race/MsgDebugEndFeatureRace.h"
#include "net/realtime/race/MsgDebugSetFeatureRaceProgressOverride.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {
namespace {

using CT = QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType;
using QZSimulation::FeatureRaces::Messages::MsgDebugEndFeatureRace;
using QZSimulation::FeatureRaces::Messages::MsgDebugSetFeatureRaceProgressOverride;
using QZSimulation::FeatureRaces::Messages::MsgFeatureRaceInit;
using QZSimulation::FeatureRaces::Messages::MsgRaceChallengesUpdate;
using SimSetup = QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeSetup;

const char* const kDriver1 = "7e73e2bd-4706-51b1-8e30-6330be86bbf1";
const char* const kDriver2 = "b3d78e1d-00b0-5076-9c42-ea41b2590032";

ClientRaceChallengeSetup Goal(CT type, int32_t amount, int32_t target = 0, Team team = Team::Player,
                              std::vector<std::optional<std::string>> drivers = {}) {
    ClientRaceChallengeSetup c;
    c.RaceChallengeSetup.Type = type;
    c.RaceChallengeSetup.Amount = amount;
    c.RaceChallengeSetup.Target = target;
    c.RaceChallengeSetup.TargetTeam = team;
    c.RaceChallengeSetup.RequiredDrivers = std::move(drivers);
    c.RewardSetup = {0, "", 100};
    return c;
}

// The simulation challenge the race server would send for a goal.
std::shared_ptr<SimRaceChallenge> Remote(const ClientRaceChallengeSetup& goal, int32_t progress) {
    SimSetup setup = goal.RaceChallengeSetup;
    setup.Progress = progress;
    return setup.GetSimChallengeInstance(std::string(kDriver1), std::string(kDriver2));
}

struct ClientFeatureRaceControllerRig {
    explicit ClientFeatureRaceControllerRig(std::vector<ClientRaceChallengeSetup> goals) {
        ClientFeatureRaceSetup setup;
        setup.Track = "track";
        ClientFeatureRaceSetup::Difficulty tier;
        tier.DifficultyType = FeatureRaceDifficultyType::Contender;
        tier.ClientRaceChallengeSetups = std::move(goals);
        setup.DificultyTiersSetup = {tier};
        race = std::make_shared<FeatureRaceDebug>("race", setup);
        TeamLoadoutData loadout;
        loadout.m_driver1Component = CardIdentifier(kDriver1, 3);
        loadout.m_driver2Component = CardIdentifier(kDriver2, 3);
        ClientFeatureRaceEnabled::Services s;
        s.send = [this](const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& m) { sent.push_back(m); };
        s.raceRankOf = [this](Team team, int32_t driver) {
            const auto it = ranks.find({team, driver});
            return it == ranks.end() ? -1 : it->second;
        };
        s.featureRaceInit = [this](const MsgFeatureRaceInit&) { ++inits; };
        s.challengesUpdated = [this](const std::vector<std::shared_ptr<SimRaceChallenge>>& c, const std::vector<bool>& updated) {
            updates.emplace_back(c.size(), updated);
        };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        controller = std::make_unique<ClientFeatureRaceEnabled>(*race, Tier(), loadout, std::move(s));
    }
    std::shared_ptr<FeatureRaceDifficulty> Tier() const { return race->TryGetDifficulty(FeatureRaceDifficultyType::Contender); }

    std::shared_ptr<FeatureRaceDebug> race;
    std::map<std::pair<Team, int32_t>, int32_t> ranks;
    std::vector<std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>> sent;
    int inits = 0;
    std::vector<std::pair<size_t, std::vector<bool>>> updates;
    std::vector<std::string> errors;
    std::unique_ptr<ClientFeatureRaceEnabled> controller;
};

TEST(ClientFeatureRaceController, TheServersInitWinsEveryDifferenceAndEachIsLogged) {
    const auto top3 = Goal(CT::FinishInTopXPlace, 1, 3), overtakes = Goal(CT::PerformXOvertakes, 5);
    {
        // Another count: one error, then the server's three are tracked; the finish writes back
        // indexes 0 and 1 and stops at 2 with the mismatch.
        ClientFeatureRaceControllerRig rig({top3, overtakes});
        EXPECT_TRUE(&rig.controller->RaceChallenges() == rig.Tier()->RaceChallenges.get());  // the tier's own list
        rig.controller->RpcInitFeatureRace(MsgFeatureRaceInit(false, {Remote(top3, 1), Remote(overtakes, 5), Remote(overtakes, 5)}));
        EXPECT_EQ(rig.errors, std::vector<std::string>{"Different race challenge count from remote! Overriding the client one with remote"});
        EXPECT_EQ(rig.controller->SimRaceChallenges().size(), 3u);
        EXPECT_EQ(rig.inits, 1);
        rig.errors.clear();
        rig.controller->OnRaceFinished();
        EXPECT_EQ(rig.errors, std::vector<std::string>{"Mismatch between ClientRace sim race challenges (3) and race challenge setups (2)!"});
        EXPECT_EQ(rig.controller->RaceChallenges()[1].Progress, 5);
        EXPECT_EQ(rig.Tier()->CompletedRaceChallenges, 2);
    }
    {
        // Another progress at index 1, and another one-driver flag.
        ClientFeatureRaceControllerRig rig({top3, overtakes});
        rig.controller->RpcInitFeatureRace(MsgFeatureRaceInit(true, {Remote(top3, 0), Remote(overtakes, 2)}));
        EXPECT_EQ(rig.errors, (std::vector<std::string>{"Different race challenges from remote at index 1! Overriding the client one with remote",
                                                        "Different single race setting from remote! Overriding it. Local was False"}));
        EXPECT_EQ(rig.controller->GetRaceChallengeProgressDuringRace(1), 2);
        EXPECT_TRUE(rig.controller->IsSingleDriverRace());
        // The same again: nothing differs any more.
        rig.errors.clear();
        rig.controller->RpcInitFeatureRace(MsgFeatureRaceInit(true, {Remote(top3, 0), Remote(overtakes, 2)}));
        EXPECT_TRUE(rig.errors.empty());
        EXPECT_EQ(rig.inits, 2);
    }
}

TEST(ClientFeatureRaceController, ProgressMessagesFlagWhatChangedAndTheFinishWritesOnlyCompletedChallenges) {
    const auto overtakes = Goal(CT::PerformXOvertakes, 5), defences = Goal(CT::PerformXDefenses, 3);
    ClientFeatureRaceControllerRig rig({overtakes, defences});
    rig.controller->RpcUpdateRaceChallenges(MsgRaceChallengesUpdate({4}));  // one value for two challenges
    rig.controller->RpcUpdateRaceChallenges(MsgRaceChallengesUpdate({4}));  // the same again
    rig.controller->RpcUpdateRaceChallenges(MsgRaceChallengesUpdate({4, 3}));
    ASSERT_EQ(rig.updates.size(), 3u);
    EXPECT_EQ(rig.updates[0].second, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.updates[1].second, (std::vector<bool>{false, false}));  // still raised
    EXPECT_EQ(rig.updates[2].second, (std::vector<bool>{false, true}));
    EXPECT_EQ(rig.controller->GetCompletedChallengeCount(), 1);

    // 4 of 5 overtakes stays unwritten; 3 of 3 defences completes its record.
    rig.controller->OnRaceFinished();
    EXPECT_EQ(rig.controller->RaceChallenges()[0].Progress, 0);
    EXPECT_EQ(rig.controller->RaceChallenges()[1].Progress, 3);
    EXPECT_TRUE(rig.controller->RaceChallenges()[1].IsCompleted());
    EXPECT_EQ(rig.Tier()->CompletedRaceChallenges, 1);
    EXPECT_TRUE(rig.errors.empty());
}

TEST(ClientFeatureRaceController, TheRankTargetIsTheNearestPlaceAheadThatAChallengeAsksFor) {
    // A top-3 place, finishing ahead of the first AI team's lead driver, and a win open to the
    // first driver only.
    ClientFeatureRaceControllerRig rig({Goal(CT::FinishInTopXPlace, 1, 3), Goal(CT::FinishAheadOfDriverX, 1, 0, Team::AITeam1),
             Goal(CT::WinRace, 1, 0, Team::Player, {std::string(kDriver1)})});
    rig.ranks[{Team::AITeam1, 0}] = 4;
    struct Case {
        int32_t driver;
        int32_t rank;  // -1: no such car
        int32_t target;
    };
    const Case cases[] = {
        {1, 6, 4},    // 3rd and 4th are asked for: the nearer is 4th
        {1, 3, -1},   // neither is ahead of 3rd, and the win is the first driver's
        {0, 3, 1},    // the first driver may aim for the win
        {0, 6, 4},
        {1, -1, -1},  // no car
    };
    for (const Case& c : cases) {
        if (c.rank < 0) rig.ranks.erase({Team::Player, c.driver}); else rig.ranks[{Team::Player, c.driver}] = c.rank;
        EXPECT_EQ(rig.controller->GetNextDriverRankTarget(c.driver), c.target) << "driver " << c.driver << " at " << c.rank;
    }
    ClientFeatureRaceDisabled disabled;
    EXPECT_EQ(disabled.GetNextDriverRankTarget(0), -1);
    EXPECT_EQ(disabled.GetCompletedChallengeCount(), 0);
    EXPECT_FALSE(disabled.IsActive());
    EXPECT_TRUE(disabled.RaceChallenges().empty());
}

TEST(ClientFeatureRaceController, ProgressOverridesAreSentOnlyWhileSwitchedOn) {
    ClientFeatureRaceControllerRig rig({Goal(CT::PerformXOvertakes, 5)});
    rig.controller->CmdSetRaceChallengeProgress(0, 3);
    rig.controller->CmdAddRaceChallengeProgress(0, 1);
    EXPECT_TRUE(rig.sent.empty());

    rig.controller->CmdToggleRaceChallengeProgressOverride(0, true);
    rig.controller->CmdSetRaceChallengeProgress(0, 9);  // clamped to the amount
    rig.controller->RpcUpdateRaceChallenges(MsgRaceChallengesUpdate({2}));
    rig.controller->CmdAddRaceChallengeProgress(0, 1);
    rig.controller->CmdToggleRaceChallengeProgressOverride(0, false);
    rig.controller->CmdDebugEndFeatureRace(true);
    ASSERT_EQ(rig.sent.size(), 5u);
    std::vector<std::pair<int32_t, int32_t>> overrides;
    for (size_t i = 0; i < 4; ++i) {
        const auto* m = dynamic_cast<const MsgDebugSetFeatureRaceProgressOverride*>(rig.sent[i].get());
        ASSERT_NE(m, nullptr);
        overrides.emplace_back(m->ChallengeIndex, m->ProgressOverride);
    }
    EXPECT_EQ(overrides, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 5}, {0, 3}, {0, -1}}));
    const auto* end = dynamic_cast<const MsgDebugEndFeatureRace*>(rig.sent[4].get());
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->CompleteAllChallenges);
    // The controller changes no progress of its own: the race server answers with message 111.
    EXPECT_EQ(rig.controller->GetRaceChallengeProgressDuringRace(0), 2);
    EXPECT_FALSE(rig.controller->IsRaceChallengeDebugEnabled(0));
}

}  // namespace
}  // namespace pitlune
