#include "race/instance/RaceChallengeRunners.h"

#include "base/Exceptions.h"
#include "net/realtime/race/DummyServerNetworking.h"
#include "sim/race/RaceChallenges.h"
#include "race/instance/RaceChallengeRunnerFactory.h"
#include "race/instance/RaceChallengesManager.h"
#include "race/instance/tests/FeatureRaceTestSupport.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QZSimulation::FeatureRaces::RaceChallenges;
using QZSimulation::DummyServerNetworking;
using QZSimulation::SharedRaceState;
using QZSimulation::testing::FakeCarManager;
using QZSimulation::testing::MakeRaceState;
using QZSimulation::testing::RecordingLogger;
using Restriction = pitlune::RaceChallengeDriverRestriction;
using pitlune::Team;

// The player's cars are 1 and 2, the rival's 3 and 4, then two AI teams (5-6, 7-8); every car
// starts and qualified at the rank of its index.
constexpr int32_t kFirst = 1;
constexpr int32_t kSecond = 2;

// GetInstance takes only the kind, the amount and the target. The restriction is set here, before
// the challenge reaches Init, because it decides which cars get a runner.
std::shared_ptr<RaceChallengeBase> Make(RaceChallengeType type, int32_t amount, int32_t target,
                                        Restriction restriction = Restriction::AnyDriver, int32_t index = 0) {
    auto challenge = RaceChallengeTypeExtensions::GetInstance(type, amount, target);
    challenge->SetDriverRestriction(restriction);
    challenge->SetIndex(index);
    return challenge;
}

struct Stand {
    FakeCarManager cars{4, 2};
    std::shared_ptr<SharedRaceState> state = MakeRaceState();
    std::shared_ptr<DummyServerNetworking> networking = std::make_shared<DummyServerNetworking>(1);
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    // Has to stay the last member, since it is built from the four above it.
    RaceChallengesManager manager{0, cars, state, networking, logger};

    // Grid and race ranks of the listed cars (the others keep theirs).
    void Place(std::initializer_list<std::pair<int32_t, int32_t>> carRanks) {
        // Sets Rank alone, so two cars can share a rank and GridRank keeps its value. MoveTo
        // shifts the other cars as well, so tests that look a car up by its rank use that instead.
        for (const auto& [car, rank] : carRanks) cars.Car(car).Rank = rank;
    }
};

// The situation runs between Init and the single Update. The expected progress can be negative: a
// car that lost too many places scores -1.
struct VerdictCase {
    std::string name;
    RaceChallengeType type;
    int32_t amount;
    int32_t target;
    Restriction restriction;
    std::function<void(Stand&)> situation;
    int32_t progress;
};

// One update of the race situation after the runners were created on the starting grid.
TEST(RaceChallengeRunners, EachKindJudgesTheRaceSituation) {
    // The rival is team 1, and with two cars per team its driver 1 is car 1 + 1 * 2 + 1 = 4.
    const int32_t aheadTarget = RaceChallengeFinishAheadOfDriver::GetTeamAndDriverIndexValue(Team::Rival, 1);  // car 4
    // Places lost must stay below the amount: from grid 4 with amount 2, rank 5 scores 1 and rank
    // 6 scores -1. With AnyDriver both cars' scores are added, giving 2, 0 or -2. The podium
    // ignores amount and target: 9 is passed for both, yet fourth place scores 0. For the top
    // places the second car's result stands, so ranks 1 and 5 give 0, while the fastest lap counts
    // for either car. A lap equal to the target passes: 85.0 scores 1, 85.01 scores 0.
    const std::vector<VerdictCase> cases = {
        {"top three, third", RaceChallengeType::FinishInTopXPlace, 0, 3, Restriction::Driver1,
         [](Stand& s) { s.cars.MoveTo(kFirst, 3); }, 1},
        {"top three, fourth", RaceChallengeType::FinishInTopXPlace, 0, 3, Restriction::Driver1,
         [](Stand& s) { s.cars.MoveTo(kFirst, 4); }, 0},
        {"top three, either car: the second decides", RaceChallengeType::FinishInTopXPlace, 0, 3,
         Restriction::AnyDriver, [](Stand& s) { s.Place({{kFirst, 1}, {kSecond, 5}}); }, 0},
        {"podium, third", RaceChallengeType::FinishOnThePodium, 9, 9, Restriction::Driver2,
         [](Stand& s) { s.cars.MoveTo(kSecond, 3); }, 1},
        {"podium, fourth", RaceChallengeType::FinishOnThePodium, 9, 9, Restriction::Driver2,
         [](Stand& s) { s.cars.MoveTo(kSecond, 4); }, 0},
        {"win, second car leads", RaceChallengeType::WinRace, 0, 0, Restriction::AnyDriver,
         [](Stand& s) { s.Place({{kFirst, 2}, {kSecond, 1}}); }, 1},
        {"win, second place", RaceChallengeType::WinRace, 0, 0, Restriction::Driver1,
         [](Stand& s) { s.cars.MoveTo(kFirst, 2); }, 0},
        {"keep places within two, one lost", RaceChallengeType::DontLosePositions, 2, 0, Restriction::Driver1,
         [](Stand& s) { s.Place({{kFirst, 5}}); s.cars.Car(kFirst).GridRank = 4; }, 1},
        {"keep places within two, two lost", RaceChallengeType::DontLosePositions, 2, 0, Restriction::Driver1,
         [](Stand& s) { s.Place({{kFirst, 6}}); s.cars.Car(kFirst).GridRank = 4; }, -1},
        {"lose none, one lost", RaceChallengeType::DontLosePositions, 1, 0, Restriction::Driver1,
         [](Stand& s) { s.Place({{kFirst, 5}}); s.cars.Car(kFirst).GridRank = 4; }, -1},
        {"lose none, places gained", RaceChallengeType::DontLosePositions, 1, 0, Restriction::Driver1,
         [](Stand& s) { s.Place({{kFirst, 2}}); s.cars.Car(kFirst).GridRank = 4; }, 1},
        {"lose none, both cars hold", RaceChallengeType::DontLosePositions, 1, 0, Restriction::AnyDriver,
         [](Stand&) {}, 2},
        {"lose none, one car holds", RaceChallengeType::DontLosePositions, 1, 0, Restriction::AnyDriver,
         [](Stand& s) { s.cars.MoveTo(kSecond, 6); }, 0},
        {"lose none, neither holds", RaceChallengeType::DontLosePositions, 1, 0, Restriction::AnyDriver,
         [](Stand& s) { s.Place({{kFirst, 7}, {kSecond, 8}}); }, -2},
        {"ahead of the rival's second car", RaceChallengeType::FinishAheadOfDriverX, 0, aheadTarget,
         Restriction::Driver1, [](Stand&) {}, 1},
        {"behind the rival's second car", RaceChallengeType::FinishAheadOfDriverX, 0, aheadTarget,
         Restriction::Driver1, [](Stand& s) { s.Place({{kFirst, 6}}); }, 0},
        {"either car ahead of it", RaceChallengeType::FinishAheadOfDriverX, 0, aheadTarget, Restriction::AnyDriver,
         [](Stand& s) { s.Place({{kFirst, 6}}); }, 1},
        {"fastest lap held", RaceChallengeType::AchieveFastestLap, 0, 0, Restriction::Driver2,
         [](Stand& s) { s.state->RegisterLapTime(80.0f, kSecond); }, 1},
        {"fastest lap held by another car", RaceChallengeType::AchieveFastestLap, 0, 0, Restriction::AnyDriver,
         [](Stand& s) { s.state->RegisterLapTime(80.0f, 5); }, 0},
        {"fastest lap, either car", RaceChallengeType::AchieveFastestLap, 0, 0, Restriction::AnyDriver,
         [](Stand& s) { s.state->RegisterLapTime(80.0f, kFirst); }, 1},
        {"lap time, no lap yet", RaceChallengeType::AchieveLapTime, 0, 85, Restriction::Driver1, [](Stand&) {}, 0},
        {"lap time, exactly", RaceChallengeType::AchieveLapTime, 0, 85, Restriction::Driver1,
         [](Stand& s) { s.cars.Car(kFirst).BestLap = 85.0f; }, 1},
        {"lap time, just over", RaceChallengeType::AchieveLapTime, 0, 85, Restriction::Driver1,
         [](Stand& s) { s.cars.Car(kFirst).BestLap = 85.01f; }, 0},
        {"lap time, the second car's lap", RaceChallengeType::AchieveLapTime, 0, 85, Restriction::AnyDriver,
         [](Stand& s) { s.cars.Car(kSecond).BestLap = 79.5f; }, 1},
        {"overtakes, none made", RaceChallengeType::PerformXOvertakes, 3, 0, Restriction::AnyDriver,
         [](Stand&) {}, 0},
        {"defences, one won", RaceChallengeType::PerformXDefenses, 3, 0, Restriction::Driver1,
         [](Stand& s) { s.cars.Car(kFirst).CarMetrics.Duel.DefendDuelsWon = 1; }, 1},
        {"defences, one by each car", RaceChallengeType::PerformXDefenses, 3, 0, Restriction::AnyDriver,
         [](Stand& s) {
             // Each car has its own runner, which adds one per update however far its count rose,
             // so 1 and 4 duels give 1 + 1 = 2.
             s.cars.Car(kFirst).CarMetrics.Duel.DefendDuelsWon = 1;
             s.cars.Car(kSecond).CarMetrics.Duel.DefendDuelsWon = 4;
         },
         2},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Ranks, lap records and duel counts would carry over to the next case, so each case gets
        // its own stand.
        Stand stand;
        const auto challenge = Make(c.type, c.amount, c.target, c.restriction);
        stand.manager.Init({challenge});
        // Applied after Init, so the runners have already taken the starting grid as their
        // reference.
        c.situation(stand);
        stand.manager.Update(0.033f);
        EXPECT_EQ(challenge->Progress(), c.progress);
    }
}

TEST(RaceChallengeRunners, OvertakesCountThePlacesGainedButNotCarsHeadingForThePits) {
    Stand stand;
    const auto challenge = Make(RaceChallengeType::PerformXOvertakes, 10, 0, Restriction::Driver2);
    // Done before Init, so gains are measured from 6th. MoveTo shifts cars 3 to 6 up to ranks 2 to
    // 5.
    stand.cars.MoveTo(kSecond, 6);
    stand.manager.Init({challenge});
    // From 6th to 2nd: the cars now 3rd to 6th were passed; the one now 4th is heading for the pits.
    stand.cars.MoveTo(kSecond, 2);
    // The four cars passed now hold ranks 3 to 6; leaving out the one at rank 4 makes three
    // overtakes.
    stand.cars.GetCarAtRaceRank(4)->HeadingForPits = true;
    stand.manager.Update(0.033f);
    EXPECT_EQ(challenge->Progress(), 3);
    // Dropping back adds nothing, and the new place is the reference for the next gain.
    stand.cars.GetCarAtRaceRank(4)->HeadingForPits = false;
    stand.cars.MoveTo(kSecond, 5);
    stand.manager.Update(0.033f);
    EXPECT_EQ(challenge->Progress(), 3);
    // Measured from 5th this gains one place, 3 + 1 = 4; measured from the earlier 2nd place it
    // would gain nothing.
    stand.cars.MoveTo(kSecond, 4);
    stand.manager.Update(0.033f);
    EXPECT_EQ(challenge->Progress(), 4);
}

TEST(RaceChallengeRunners, OvertakesOvershootTheAmountOnceThenStopCounting) {
    Stand stand;
    const auto challenge = Make(RaceChallengeType::PerformXOvertakes, 3, 0, Restriction::Driver1);
    // Progress that a challenge already has when Init is called is kept, and the runner counts on
    // from it.
    challenge->SetProgress(2);
    stand.cars.MoveTo(kFirst, 5);
    stand.manager.Init({challenge});
    stand.cars.MoveTo(kFirst, 2);
    stand.manager.Update(0.033f);
    // From 5th to 2nd passes three cars: 2 + 3 = 5, which is not cut back to the amount of 3.
    EXPECT_EQ(challenge->Progress(), 5);
    stand.cars.MoveTo(kFirst, 6);
    stand.manager.Update(0.033f);
    // Five places gained, but the challenge is already past its amount, so nothing is added.
    stand.cars.MoveTo(kFirst, 1);
    stand.manager.Update(0.033f);
    EXPECT_EQ(challenge->Progress(), 5);
}

TEST(RaceChallengeRunners, DefencesCountOncePerUpdateWithANewCountUntilComplete) {
    Stand stand;
    const auto challenge = Make(RaceChallengeType::PerformXDefenses, 2, 0, Restriction::Driver1);
    auto& duels = stand.cars.Car(kFirst).CarMetrics.Duel;
    duels.DefendDuelsWon = 3;  // won before the race's challenges began
    // Init takes the three earlier duels as the reference, so the first update finds nothing new.
    stand.manager.Init({challenge});
    stand.manager.Update(0.033f);
    EXPECT_EQ(challenge->Progress(), 0);
    duels.DefendDuelsWon = 5;  // two at once still count one
    stand.manager.Update(0.033f);
    EXPECT_EQ(challenge->Progress(), 1);
    // The reference moved to 5 although only one duel was credited, so the other one is not made
    // up in a later update.
    stand.manager.Update(0.033f);
    EXPECT_EQ(challenge->Progress(), 1);
    // The first pass takes progress from 1 to the amount of 2; the wins from 7 to 9 come after
    // completion and are ignored.
    for (int32_t won = 6; won < 10; ++won) {
        duels.DefendDuelsWon = won;
        stand.manager.Update(0.033f);
    }
    EXPECT_EQ(challenge->Progress(), 2);
}

TEST(RaceChallengeRunners, ALapTimeOnceAchievedStaysAchieved) {
    Stand stand;
    const auto challenge = Make(RaceChallengeType::AchieveLapTime, 0, 90, Restriction::Driver1);
    stand.manager.Init({challenge});
    stand.cars.Car(kFirst).BestLap = 88.0f;
    stand.manager.Update(0.033f);
    // Sees the same best lap again, which must not add to the 1 already scored.
    stand.manager.Update(0.033f);
    EXPECT_EQ(challenge->Progress(), 1);
}

// A challenge whose class claims a kind no runner knows.
class UnknownKind final : public RaceChallengeBase {
public:
    UnknownKind() : RaceChallengeBase(1) {}
    // The error text is built with this number, and the factory test searches for it.
    RaceChallengeType Type() const override { return static_cast<RaceChallengeType>(42); }

protected:
    void InternalSerialize(pitlune::ByteWriter&) const override {}
    void InternalDeserialize(Quarn::Core::UDP::ByteArrayReader&) override {}
    // Matches InternalSerialize, which writes nothing.
    int32_t InternalGetSizeBytes() const override { return 0; }
};

TEST(RaceChallengeRunnerFactory, RunnersFollowTheDriverRestrictions) {
    Stand stand;
    const auto win = Make(RaceChallengeType::WinRace, 0, 0, Restriction::AnyDriver, 0);
    const auto overtakes = Make(RaceChallengeType::PerformXOvertakes, 3, 0, Restriction::Driver2, 1);
    const auto blocked = Make(RaceChallengeType::WinRace, 0, 0, Restriction::NoDriver, 2);
    const auto none = Make(RaceChallengeType::None, 0, 0, Restriction::AnyDriver, 3);
    // AnyDriver gives a runner for each of the player's two cars and Driver2 gives one, while
    // NoDriver and the kind None give none: 2 + 1 + 0 + 0 = 3.
    stand.manager.Init({win, overtakes, blocked, none});
    const auto& runners = stand.manager.Runners();
    ASSERT_EQ(runners.size(), 3u);
    // This runner and the next hold the same challenge object, so both cars' results go into one
    // progress value.
    EXPECT_EQ(runners[0]->RaceChallenge(), win);
    EXPECT_EQ(runners[1]->RaceChallenge(), win);
    EXPECT_EQ(runners[2]->RaceChallenge(), overtakes);
    // The second win runner and the overtakes runner watch the second car.
    stand.Place({{kFirst, 2}, {kSecond, 1}});
    stand.manager.Update(0.033f);
    EXPECT_EQ(win->Progress(), 1);
    stand.Place({{kFirst, 1}, {kSecond, 2}});
    stand.manager.Update(0.033f);
    // The first car leads now, but the shared value ends as the second car's result, which is 0.
    EXPECT_EQ(win->Progress(), 0);
    EXPECT_EQ(overtakes->Progress(), 1);  // the second car's pass of the first
    // Has an entry for each challenge passed to Init, including the two without a runner.
    EXPECT_EQ(stand.manager.ObjectiveProgress().size(), 4u);
}

TEST(RaceChallengeRunnerFactory, NoRunnerForAMissingCarAndAnErrorForAnUnknownKind) {
    Stand stand;
    // Called directly and not through the manager, so the tests can see the null results and the
    // exceptions.
    const RaceChallengeRunnerFactory<FakeCarManager> factory(0, stand.cars, stand.state);
    const auto ahead = [](Team team, int32_t driver) {
        return Make(RaceChallengeType::FinishAheadOfDriverX, 0,
                    RaceChallengeFinishAheadOfDriver::GetTeamAndDriverIndexValue(team, driver));
    };
    // Four teams fill the slots Player, Rival, AITeam1 and AITeam2, so AITeam9 has no cars here.
    EXPECT_EQ(factory.CreateRunner(ahead(Team::AITeam9, 0), 0), nullptr);  // no such team
    EXPECT_EQ(factory.CreateRunner(ahead(Team::AITeam1, 2), 0), nullptr);  // no third car
    // AITeam1 has cars 5 and 6, so driver index 1 is its last valid one.
    EXPECT_NE(factory.CreateRunner(ahead(Team::AITeam1, 1), 0), nullptr);
    try {
        // An unknown kind throws where a missing target car gives null, so a kind without a runner
        // cannot pass for an absent car.
        factory.CreateRunner(std::make_shared<UnknownKind>(), 0);
        FAIL() << "no error";
    } catch (const base::ArgumentException& e) {
        // Searches inside the message, so text around this part does not matter.
        EXPECT_NE(std::string(e.what()).find("Can't create runner - missing implementation for objective type 42"),
                  std::string::npos)
            << e.what();
    }
    // Two cars have driver indexes 0 and 1. Index 2 throws, although a missing car on the target's
    // side only gives null.
    EXPECT_THROW(factory.CreateRunner(Make(RaceChallengeType::WinRace, 0, 0), 2), base::ArgumentOutOfRangeException);
}

TEST(RaceChallengeRunnerFactory, ATeamOfOneCarHasNoSecondDriverRunner) {
    // Car 1 is the player's only car, car 2 the rival's and car 3 an AI team's.
    FakeCarManager cars(3, 1);
    auto state = MakeRaceState();
    RaceChallengesManager manager(0, cars, state, std::make_shared<DummyServerNetworking>(1),
                                  std::make_shared<RecordingLogger>());
    const auto win = Make(RaceChallengeType::WinRace, 0, 0, Restriction::AnyDriver);
    // Asks for a driver the team does not have; Init must pass over it without an exception.
    const auto second = Make(RaceChallengeType::PerformXOvertakes, 2, 0, Restriction::Driver2);
    manager.Init({win, second});
    // What remains is the win runner for the first car. The assertion is fatal because the
    // progress check below relies on that runner.
    ASSERT_EQ(manager.Runners().size(), 1u);
    cars.Car(1).Rank = 1;
    cars.Car(2).Rank = 2;
    manager.Update(0.033f);
    // With a single runner the first car's lead decides the result; there is no second car whose
    // place could replace it.
    EXPECT_EQ(win->Progress(), 1);
}

}  // namespace
