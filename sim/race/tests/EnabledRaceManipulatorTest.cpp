/*
 * Drives the race manipulator with fake cars and checks what it does to their stats over simulated
 * time. A request changes the cars at once, and repeated Update calls then advance its timer until
 * the cars get their own stats back and the callback runs. The cars write each change to one
 * shared journal, which the tests clear between phases so that a comparison covers just the latest
 * step. Rank and distance are set by hand to steer overtakes and defences. The last test puts the
 * same requests to the disabled manipulator and expects no effect.
 */
#include "sim/race/EnabledRaceManipulator.h"

#include "sim/race/DisabledRaceManipulator.h"
#include "net/realtime/codec/testing/RecordingLogger.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using pitlune::CarStats;
using pitlune::GameRules;
using pitlune::NormalisedCarStats;

// What every car of a test did, in order, so tests can check which car changed first and that
// each stat change was followed by a forced refresh.
using Journal = std::vector<std::string>;

// Stands in for the car type the manipulator template is built on, so it must offer the accessors
// and setters that the template calls. The journal is held by reference and has to exist for as
// long as the car records anything.
class FakeCar {
public:
    struct Obstacle {
        // The default means no car is near, so a forced defence does not begin its attack by
        // distance until a test sets a smaller value.
        float DistanceToCar = std::numeric_limits<float>::max();
    };

    FakeCar(std::string name, int32_t rank, int64_t teamScore, Journal& journal)
        : m_name(std::move(name)), m_journal(journal), rank(rank) {
        // The team score marks the car's own stats: a test sees from this one number whether they
        // were put back.
        stats.m_teamScore = teamScore;
    }

    int32_t RaceRank() const { return rank; }
    // Within the class this name hides the type of the same name, which is why the type is written
    // with its namespace here.
    pitlune::CarStats CarStats() const { return stats; }
    void SetCarStats(const pitlune::CarStats& value) {
        stats = value;
        m_journal.push_back(m_name + " stats");
    }
    // The flag goes into the entry, so an unforced refresh reads "lazy refresh" and fails the
    // journal comparisons.
    void UpdatedCachedStats(bool force) { m_journal.push_back(m_name + (force ? " refresh" : " lazy refresh")); }
    void SetDebugNormalisedStats(const NormalisedCarStats& value) {
        debugStats = value;
        m_journal.push_back(m_name + " debug stats");
    }
    void ClearDebugNormalisedStats() {
        debugStats.reset();
        m_journal.push_back(m_name + " clear debug stats");
    }
    const Obstacle& ClosestCar() const { return closest; }

    pitlune::CarStats stats;
    std::optional<NormalisedCarStats> debugStats;
    Obstacle closest;

private:
    std::string m_name;
    Journal& m_journal;

public:
    // Declared after the private members, which keeps the constructor's initializer list in
    // declaration order.
    int32_t rank;
};

using Manipulator = pitlune::EnabledRaceManipulatorOf<FakeCar>;
// One update at roughly 30 per second; the step counts in the overtake tests are worked out from
// this value.
constexpr float k_step = 0.033f;

class EnabledRaceManipulatorTest : public ::testing::Test {
protected:
    std::shared_ptr<const GameRules> rules = std::make_shared<GameRules>();
    std::shared_ptr<pitlune::testing::RecordingLogger> logger = std::make_shared<pitlune::testing::RecordingLogger>();
    // Built from the rules and the logger, so both must stay declared above it.
    Manipulator manipulator{rules, logger};
    // Must stay declared above the cars, whose constructors take a reference to it.
    Journal journal;
    std::shared_ptr<FakeCar> a = std::make_shared<FakeCar>("a", 1, 101, journal);
    std::shared_ptr<FakeCar> b = std::make_shared<FakeCar>("b", 2, 202, journal);
    CarStats maxStats = rules->CreateMaximumLoadoutForSeason(true);
    CarStats minStats = rules->CreateMinimumLoadoutForSeason();
    int callbacks = 0;
    pitlune::IRaceManipulatorOf<FakeCar>::Callback countCallback = [this] { ++callbacks; };

    void Run(int updates, float dt = k_step) {
        for (int i = 0; i < updates; ++i) manipulator.Update(dt);
    }
};

TEST_F(EnabledRaceManipulatorTest, ForcedOvertakeSwapsStatsUntilTheCarHasBeenAheadForASecond) {
    // If the two loadouts were equal, the checks below could not tell which car received which.
    ASSERT_NE(maxStats, minStats);
    manipulator.ForceOvertake(a, b, countCallback);
    // The request itself applies the stats, before any update, and the overtaking car is changed
    // first.
    EXPECT_EQ(journal, (Journal{"a stats", "a refresh", "b stats", "b refresh"}));
    EXPECT_EQ(a->stats, maxStats);
    EXPECT_EQ(b->stats, minStats);

    // 30 steps of 0.033 s make 0.99 s; the 31st reaches the second.
    journal.clear();
    Run(30);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(callbacks, 0);
    ASSERT_EQ(manipulator.ForcedOvertakes().size(), 1u);

    Run(1);
    EXPECT_EQ(journal, (Journal{"a stats", "a refresh", "b stats", "b refresh"}));
    EXPECT_EQ(a->stats.m_teamScore, 101);
    EXPECT_EQ(b->stats.m_teamScore, 202);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(manipulator.ForcedOvertakes().empty());
    // Further updates must not run the callback again once the overtake is finished.
    Run(5);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(EnabledRaceManipulatorTest, ForcedOvertakeRestartsItsSecondWhenTheCarDropsBehind) {
    manipulator.ForceOvertake(a, b);
    // 20 steps make 0.66 s. If dropping behind merely paused the timer, 11 more steps would finish
    // the overtake; because it goes back to 0, the full 31 are needed again.
    Run(20);
    a->rank = 3;  // dropped behind before the second was up
    Run(1);
    EXPECT_EQ(manipulator.ForcedOvertakes().front().TimeSpentOvertaken, 0.0f);
    a->rank = 1;
    Run(30);
    EXPECT_EQ(manipulator.ForcedOvertakes().size(), 1u);
    Run(1);
    EXPECT_TRUE(manipulator.ForcedOvertakes().empty());
    EXPECT_EQ(a->stats.m_teamScore, 101);
}

TEST_F(EnabledRaceManipulatorTest, RepeatedSwappedAndSelfRequestsAreLoggedAndIgnored) {
    auto c = std::make_shared<FakeCar>("c", 3, 303, journal);
    manipulator.ForceOvertake(a, b);
    // Accepted although an overtake of the same pair is running: duplicates are looked for among
    // requests of the same kind.
    manipulator.ForceDefense(a, b);
    // Drops the entries of the two accepted requests, so an empty journal at the end shows that
    // the ignored ones touched no car.
    journal.clear();
    struct Case {
        // A pointer to member lets overtake and defence requests run through the same loop.
        void (Manipulator::*request)(Manipulator::CarPtr, Manipulator::CarPtr, Manipulator::Callback);
        std::shared_ptr<FakeCar> first;
        std::shared_ptr<FakeCar> second;
        std::string error;
    };
    const std::vector<Case> cases = {
        {&Manipulator::ForceOvertake, a, b,
         "Ignoring duplicate overtake request - we already have the same forced overtake in progress!"},
        {&Manipulator::ForceOvertake, b, a,
         "Ignoring symmetric overtake request - we already have the same forced overtake in progress, but with "
         "roles reversed!"},
        {&Manipulator::ForceOvertake, c, c,
         "Ignoring reflexive overtake request - we cannot ever successfully overtake ourselves!"},
        {&Manipulator::ForceDefense, a, b,
         "Ignoring duplicate defend request - we already have the same forced defend in progress!"},
        {&Manipulator::ForceDefense, b, a,
         "Ignoring symmetric defend request - we already have the same forced defend in progress, but with roles "
         "reversed!"},
        {&Manipulator::ForceDefense, c, c,
         "Ignoring reflexive defend request - we cannot ever successfully defend against ourselves!"},
    };
    for (const Case& test : cases) {
        logger->Clear();
        (manipulator.*test.request)(test.first, test.second, countCallback);
        // Exactly one error per ignored request; the logger is cleared before each call so that
        // earlier messages do not count.
        EXPECT_EQ(logger->Errors(), std::vector<std::string>{test.error});
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manipulator.ForcedOvertakes().size(), 1u);
    EXPECT_EQ(manipulator.ForcedDefenses().size(), 1u);
    EXPECT_EQ(c->stats.m_teamScore, 303);
}

TEST_F(EnabledRaceManipulatorTest, AMissingCarIsANullReference) {
    EXPECT_THROW(manipulator.ForceOvertake(a, nullptr), base::NullReferenceException);
    EXPECT_THROW(manipulator.ForceDefense(nullptr, b), base::NullReferenceException);
    EXPECT_THROW(manipulator.TemporarilySetMaxStats(nullptr, 3), base::NullReferenceException);
    // The exception comes before anything is recorded, and a keeps its own stats even though it
    // was a valid first argument.
    EXPECT_TRUE(manipulator.ForcedOvertakes().empty());
    EXPECT_TRUE(manipulator.ForcedDefenses().empty());
    EXPECT_EQ(a->stats.m_teamScore, 101);
}

TEST_F(EnabledRaceManipulatorTest, ForcedDefenseAttacksThenHoldsForFourSeconds) {
    // b attacks a from behind, far away at first.
    b->closest.DistanceToCar = 30.0f;
    // The first argument is the attacker. It starts with the maximum stats so that it can close
    // in, while the defender gets the minimum.
    manipulator.ForceDefense(b, a, countCallback);
    EXPECT_EQ(journal, (Journal{"b stats", "b refresh", "a stats", "a refresh"}));
    EXPECT_EQ(b->stats, maxStats);
    EXPECT_EQ(a->stats, minStats);

    // Never within 14 m and never ahead: nothing changes, however long.
    journal.clear();
    // 200 steps make 6.6 s, more than the four seconds of a defence, so a timer running before the
    // attack would show up here.
    Run(200);
    EXPECT_TRUE(journal.empty());
    ASSERT_EQ(manipulator.ForcedDefenses().size(), 1u);
    EXPECT_FALSE(manipulator.ForcedDefenses().front().HasMadeAttack);
    EXPECT_EQ(manipulator.ForcedDefenses().front().TimeSpentDefending, 0.0f);

    // Within 14 m the attack begins and the stats swap: the defender now has the maximum.
    b->closest.DistanceToCar = 14.0f;
    // The update that begins the attack already counts towards the timer, which stands at 0.5 s
    // after it.
    Run(1, 0.5f);
    EXPECT_EQ(journal, (Journal{"b stats", "b refresh", "a stats", "a refresh"}));
    EXPECT_EQ(b->stats, minStats);
    EXPECT_EQ(a->stats, maxStats);
    EXPECT_TRUE(manipulator.ForcedDefenses().front().HasMadeAttack);

    // 4.0 s is not yet above the limit; 4.5 s is.
    Run(7, 0.5f);
    // 0.5 + 7 * 0.5 = 4.0. Steps of 0.5 add up exactly in floating point, so equality can be
    // tested and the limit is hit precisely.
    EXPECT_EQ(manipulator.ForcedDefenses().front().TimeSpentDefending, 4.0f);
    EXPECT_EQ(callbacks, 0);
    Run(1, 0.5f);
    EXPECT_TRUE(manipulator.ForcedDefenses().empty());
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(b->stats.m_teamScore, 202);
    EXPECT_EQ(a->stats.m_teamScore, 101);
}

TEST_F(EnabledRaceManipulatorTest, ForcedDefenseReactsToTheAttackerBeingAheadOrFallingBack) {
    // Ahead before the attack: the bonuses reverse and the timer stays at 0.
    a->closest.DistanceToCar = 100.0f;
    // Here a is the attacker and already leads with rank 1 against 2.
    manipulator.ForceDefense(a, b);
    journal.clear();
    Run(3, 0.5f);
    EXPECT_EQ(a->stats, minStats);
    EXPECT_EQ(b->stats, maxStats);
    EXPECT_FALSE(manipulator.ForcedDefenses().front().HasMadeAttack);
    EXPECT_EQ(manipulator.ForcedDefenses().front().TimeSpentDefending, 0.0f);
    // The reversed stats are set again on every update while the attacker leads: 3 updates * 2
    // cars * 2 entries = 12.
    EXPECT_EQ(journal.size(), 12u);

    // Behind and within reach: the attack begins; behind by more than 50 m afterwards ends
    // the defence at once, before its four seconds.
    a->rank = 3;
    a->closest.DistanceToCar = 10.0f;
    Run(1, 0.5f);
    ASSERT_TRUE(manipulator.ForcedDefenses().front().HasMadeAttack);
    // Exactly 50 m is still within the limit; the defence ends only above it.
    a->closest.DistanceToCar = 50.0f;
    Run(1, 0.5f);
    EXPECT_EQ(manipulator.ForcedDefenses().size(), 1u);
    a->closest.DistanceToCar = 50.5f;
    // Only 1.5 s have been counted by now, so it is the distance and not the timer that ends the
    // defence.
    Run(1, 0.5f);
    EXPECT_TRUE(manipulator.ForcedDefenses().empty());
    EXPECT_EQ(a->stats.m_teamScore, 101);
    EXPECT_EQ(b->stats.m_teamScore, 202);
}

TEST_F(EnabledRaceManipulatorTest, TemporaryStatsLastTheirSecondsAndReplaceEachOther) {
    // A modifier of 3 s ends on the update at which its time reaches 3.0.
    manipulator.TemporarilySetMaxStats(a, 3);
    EXPECT_EQ(journal, (Journal{"a debug stats", "a refresh"}));
    EXPECT_EQ(a->debugStats, NormalisedCarStats::Max);
    // 5 * 0.5 = 2.5 s, one step short of the end.
    Run(5, 0.5f);
    EXPECT_EQ(a->debugStats, NormalisedCarStats::Max);
    journal.clear();
    Run(1, 0.5f);
    EXPECT_EQ(journal, (Journal{"a clear debug stats", "a refresh"}));
    EXPECT_FALSE(a->debugStats.has_value());
    EXPECT_TRUE(manipulator.TemporaryStatModifiers().empty());

    // A minimum request on a car with a running maximum replaces it in place, from 0 s.
    manipulator.TemporarilySetMaxStats(b, 5);
    manipulator.TemporarilySetMaxStats(a, 5);
    // Puts 1 s on both modifiers, so that the replacement's timer starting again from 0 is visible
    // below.
    Run(2, 0.5f);
    journal.clear();
    manipulator.TemporarilySetMinStats(b, 2);
    // The old modifier is cleared with its own refresh before the new one is set, hence two
    // refreshes.
    EXPECT_EQ(journal, (Journal{"b clear debug stats", "b refresh", "b debug stats", "b refresh"}));
    EXPECT_EQ(b->debugStats, NormalisedCarStats::Min);
    ASSERT_EQ(manipulator.TemporaryStatModifiers().size(), 2u);
    // b was added first and keeps its place at index 0, with a behind it.
    EXPECT_EQ(manipulator.TemporaryStatModifiers()[0].Car(), b);
    EXPECT_EQ(manipulator.TemporaryStatModifiers()[0].TimeSpentModified, 0.0f);
    EXPECT_EQ(manipulator.TemporaryStatModifiers()[0].TotalModifierTime(), 2);

    // 0 s: ignored without a modifier, a replacement that ends on the next update with one.
    auto c = std::make_shared<FakeCar>("c", 3, 303, journal);
    journal.clear();
    manipulator.TemporarilySetMaxStats(c, 0);
    EXPECT_TRUE(journal.empty());
    // a still has its 5 s maximum running, so the 0 s request takes its place rather than being
    // dropped.
    manipulator.TemporarilySetMaxStats(a, 0);
    EXPECT_EQ(a->debugStats, NormalisedCarStats::Max);
    Run(1, k_step);
    EXPECT_FALSE(a->debugStats.has_value());
    ASSERT_EQ(manipulator.TemporaryStatModifiers().size(), 1u);
    EXPECT_EQ(manipulator.TemporaryStatModifiers()[0].Car(), b);
}

TEST_F(EnabledRaceManipulatorTest, UpdateAdvancesOvertakesDefencesAndModifiersTogether) {
    auto c = std::make_shared<FakeCar>("c", 3, 303, journal);
    auto d = std::make_shared<FakeCar>("d", 4, 404, journal);
    c->closest.DistanceToCar = 5.0f;
    manipulator.ForceOvertake(a, b);
    manipulator.ForceDefense(d, c);
    manipulator.TemporarilySetMinStats(c, 1);
    // Two steps make 1.0 s: enough for the overtake, since a already leads, and for the 1 s
    // modifier, but not for the four seconds of a defence.
    Run(2, 0.5f);
    EXPECT_TRUE(manipulator.ForcedOvertakes().empty());
    EXPECT_TRUE(manipulator.TemporaryStatModifiers().empty());
    EXPECT_EQ(manipulator.ForcedDefenses().size(), 1u);
    EXPECT_EQ(a->stats.m_teamScore, 101);
}

TEST(DisabledRaceManipulatorTest, IgnoresEveryRequest) {
    Journal journal;
    auto a = std::make_shared<FakeCar>("a", 1, 101, journal);
    auto b = std::make_shared<FakeCar>("b", 2, 202, journal);
    pitlune::DisabledRaceManipulatorOf<FakeCar> disabled;
    // Requests go through the interface, which shows that the disabled version can be used
    // wherever the enabled one is expected.
    pitlune::IRaceManipulatorOf<FakeCar>& manipulator = disabled;
    int callbacks = 0;
    manipulator.ForceOvertake(a, b, [&] { ++callbacks; });
    manipulator.ForceDefense(a, b, [&] { ++callbacks; });
    manipulator.TemporarilySetMaxStats(a, 3);
    manipulator.TemporarilySetMinStats(b, 3);
    // 6.6 s in all, longer than an overtake, a defence or the 3 s modifiers would last, so a late
    // effect would be seen too.
    for (int i = 0; i < 200; ++i) manipulator.Update(k_step);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(a->stats.m_teamScore, 101);
    EXPECT_FALSE(a->debugStats.has_value());
}

}  // namespace
