/*
 * Runs RaceChallengesManager against fake cars, a networking double that keeps what is sent, and a
 * recording logger. The fixture gives the manager three challenges; each test then moves cars,
 * ticks the manager and reads the progress lists back through Sent. The first update sends zeros,
 * so tests that need real progress in a message tick twice first. The challenge objects are shared
 * with the manager, which lets a test compare a challenge's own progress with what the manager
 * reports for it.
 */
#include "race/instance/RaceChallengesManager.h"

#include "net/realtime/race/DummyServerNetworking.h"
#include "net/realtime/race/MsgRaceChallengesUpdate.h"
#include "sim/race/RaceChallenges.h"
#include "race/instance/tests/FeatureRaceTestSupport.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace QZSimulation::FeatureRaces::RaceChallenges;
using QZSimulation::DummyServerNetworking;
using QZSimulation::QZMessageTypes;
using QZSimulation::FeatureRaces::Messages::MsgRaceChallengesUpdate;
using QZSimulation::testing::FakeCarManager;
using QZSimulation::testing::MakeRaceState;
using QZSimulation::testing::RecordingLogger;
using Restriction = pitlune::RaceChallengeDriverRestriction;

constexpr float kTick = 0.033f;

// The index should equal the challenge's place in the fixture's vector, because the tests compare
// progress lists by position.
std::shared_ptr<RaceChallengeBase> Make(RaceChallengeType type, int32_t amount, int32_t target, int32_t index,
                                        Restriction restriction = Restriction::Driver1) {
    auto challenge = RaceChallengeTypeExtensions::GetInstance(type, amount, target);
    challenge->SetDriverRestriction(restriction);
    challenge->SetIndex(index);
    return challenge;
}

class RaceChallengesManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Win (car 1 leads: 1), overtakes (none yet: 0), top five for the second car (1).
        challenges = {Make(RaceChallengeType::WinRace, 0, 0, 0),
                      Make(RaceChallengeType::PerformXOvertakes, 3, 0, 1),
                      Make(RaceChallengeType::FinishInTopXPlace, 0, 5, 2, Restriction::Driver2)};
        // Fifth is the last place that still counts for the top-five challenge, so its progress
        // starts at 1.
        cars.MoveTo(2, 5);
        manager.Init(challenges);
    }

    std::vector<std::vector<int32_t>> Sent() const {
        std::vector<std::vector<int32_t>> sent;
        for (const auto& message :
             networking->GetMessagesOfType<MsgRaceChallengesUpdate>(QZMessageTypes::RaceChallengesUpdate)) {
            sent.push_back(message->UpdatedProgress());
        }
        return sent;
    }

    FakeCarManager cars{4, 2};
    std::shared_ptr<QZSimulation::SharedRaceState> state = MakeRaceState();
    std::shared_ptr<DummyServerNetworking> networking = std::make_shared<DummyServerNetworking>(1);
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    // Members are built in declaration order, so the manager must stay below the four it is
    // constructed from.
    RaceChallengesManager manager{0, cars, state, networking, logger};
    std::vector<std::shared_ptr<RaceChallengeBase>> challenges;
};

// The first update sends the all-zero snapshot; the next takes the snapshot and sends it
// because progress changed; unchanged progress repeats every 5 s; a change goes at once.
TEST_F(RaceChallengesManagerTest, SendsOnChangeAndAtLeastEveryFiveSeconds) {
    manager.Update(kTick);
    ASSERT_EQ(Sent(), (std::vector<std::vector<int32_t>>{{0, 0, 0}}));
    manager.Update(kTick);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent().back(), (std::vector<int32_t>{1, 0, 1}));

    std::vector<int32_t> repeatTicks;
    // 400 ticks are 13.2 s: room for the repeats near 5 s and 10 s, but not for a third near 15 s.
    for (int32_t tick = 1; tick <= 400; ++tick) {
        const std::size_t before = Sent().size();
        manager.Update(kTick);
        if (Sent().size() != before) repeatTicks.push_back(tick);
    }
    ASSERT_EQ(repeatTicks.size(), 2u);
    // 5 s of 0.033 s ticks, give or take the float sum's last tick.
    EXPECT_NEAR(repeatTicks[0], 152, 1);
    EXPECT_NEAR(repeatTicks[1] - repeatTicks[0], 152, 1);

    for (int32_t tick = 0; tick < 10; ++tick) manager.Update(kTick);
    const std::size_t before = Sent().size();
    cars.MoveTo(1, 2);  // the leader loses the lead
    manager.Update(kTick);
    ASSERT_EQ(Sent().size(), before + 1);
    EXPECT_EQ(Sent().back(), (std::vector<int32_t>{0, 0, 1}));
    // 140 ticks are 4.62 s, too short for a repeat if the change restarted the wait. Counted from
    // the last repeat, near tick 304, about 247 ticks or 8 s would have passed and a second
    // message would show up.
    for (int32_t tick = 0; tick < 140; ++tick) manager.Update(kTick);
    EXPECT_EQ(Sent().size(), before + 1) << "a change restarts the 5 s wait";
}

TEST_F(RaceChallengesManagerTest, ASentSnapshotKeepsItsValues) {
    manager.Update(kTick);
    manager.Update(kTick);
    auto sent = networking->GetMessagesOfType<MsgRaceChallengesUpdate>(QZMessageTypes::RaceChallengesUpdate);
    // The second message is the first one with real progress. It is held across the next change,
    // so a list shared with the manager would turn its leading 1 into 0.
    const auto message = *std::next(sent.begin());
    cars.MoveTo(1, 3);
    manager.Update(kTick);
    EXPECT_EQ(message->UpdatedProgress(), (std::vector<int32_t>{1, 0, 1}));
}

TEST_F(RaceChallengesManagerTest, TheFinalUpdateSendsOnceMoreWithTheLatestProgress) {
    manager.Update(kTick);
    manager.Update(kTick);
    const std::size_t before = Sent().size();
    // Eighth place is outside the top five, so the last value drops from 1 to 0.
    cars.MoveTo(2, 8);
    manager.FinalObjectivesUpdate();
    // Update(0) sends the change, the final update sends it again.
    ASSERT_EQ(Sent().size(), before + 2);
    EXPECT_EQ(Sent().back(), (std::vector<int32_t>{1, 0, 0}));
}

TEST_F(RaceChallengesManagerTest, DebugOverridesAreWhatTheIndexerAndTheSnapshotSee) {
    // Progress 3 equals the amount this overtakes challenge asks for, so the override alone
    // completes it.
    manager.DebugSetRaceChallengeProgressOverride(1, 3);
    manager.Update(kTick);
    manager.Update(kTick);
    EXPECT_EQ(manager[1]->Progress(), 3);
    EXPECT_TRUE(manager[1]->IsCompleted());
    EXPECT_EQ(Sent().back(), (std::vector<int32_t>{1, 3, 1}));
    // The runner keeps writing the challenge itself.
    EXPECT_EQ(challenges[1]->Progress(), 0);
    // Falling to fifth and returning to first gains four places. The challenge counts all 4, past
    // its amount of 3, while the override still reads 3.
    cars.MoveTo(1, 5);
    manager.Update(kTick);
    cars.MoveTo(1, 1);
    manager.Update(kTick);
    EXPECT_EQ(challenges[1]->Progress(), 4);
    EXPECT_EQ(manager[1]->Progress(), 3);
    // A negative override stays stored but is ignored.
    manager.DebugSetRaceChallengeProgressOverride(1, -1);
    EXPECT_EQ(manager[1], challenges[1]);
    EXPECT_THROW((void)manager[3], base::ArgumentOutOfRangeException);
}

TEST_F(RaceChallengesManagerTest, CompletingAllMakesEveryChallengeReadComplete) {
    // With the lead and the top five both lost, no challenge is complete by itself, so completion
    // can only come from the debug call.
    cars.MoveTo(1, 6);
    cars.MoveTo(2, 7);
    manager.Update(kTick);
    manager.DebugCompleteAllChallenges();
    for (int32_t i = 0; i < manager.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(manager[i]->IsCompleted());
        EXPECT_FALSE(challenges[static_cast<std::size_t>(i)]->IsCompleted());
    }
}

TEST_F(RaceChallengesManagerTest, CompletionIsAskedByChallengeIndex) {
    manager.Update(kTick);
    EXPECT_TRUE(manager.IsObjectiveComplete(0));
    // A known but unfinished challenge answers false without a log line; only an index that
    // matches no challenge logs the error.
    EXPECT_FALSE(manager.IsObjectiveComplete(1));
    EXPECT_FALSE(logger->Contains("No objective found"));
    EXPECT_FALSE(manager.IsObjectiveComplete(7));
    EXPECT_EQ(logger->Count("E No objective found for index: 7"), 1);
}

}  // namespace
