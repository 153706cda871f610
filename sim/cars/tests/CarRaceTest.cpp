// Whole races of a few cars: a lone car's laps on the shipped circuits, two cars meeting,
// the queue behind the safety car, and the same race run twice.

#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace QZSimulation {
namespace {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;
using Access = ServerCarTestAccess;

// How much the racing-line noise may spread two laps' times apart. The noise shifts the
// car's line sideways by up to its amount times the track's width, with a new phase every
// lap; a line shifted by o through a bend of angle a is shorter or longer by o x a, so two
// laps' paths differ by at most twice the noise's width times the lap's total turning. The
// car drives both at the same speeds, so the lap times part by the same share.
float NoiseLapSpread(const TrackLayout& layout, float noise) {
    float sum = 0.0f;
    for (int32_t i = 0; i < layout.NumMainLoopSpans; ++i) {
        const Span& here = layout.GetSpan(i);
        const Span& next = layout.GetSpan(layout.GetNextSpan(i, false));
        const float turn = HMathf::Acos(HMathf::Clamp(HVector2::Dot(here.Fwd2d, next.Fwd2d), -1.0f, 1.0f));
        sum += here.Width * turn;
    }
    return 2.0f * noise * sum / layout.TrackDistance;
}

TEST(CarLoneLapsTest, ALoneCarLapsEachSampleTrackCleanly) {
    struct Case {
        const char* name;
        const char* guid;
        float lineNoise;  // negative: the shipped rules' amount
        bool hasLongStraight;
        // The slowest corner's speed is below this share of the top speed.
        float cornerSpeedShare;
    };
    const Case cases[] = {
        {"oval, no line noise", testing::k_ovalGuid, 0.0f, false, 0.5f},
        {"road, no line noise", testing::k_roadGuid, 0.0f, true, 0.5f},
        // On the short oval, two half-circle bends and two straights, the shipped noise alone
        // spreads lap times by about 3 % (the bound above allows 4.9 %).
        {"oval, shipped rules", testing::k_ovalGuid, -1.0f, false, 0.5f},
        {"road, shipped rules", testing::k_roadGuid, -1.0f, true, 0.5f},
        {"speedway", "0bed1df1-73a0-4234-8118-aafbc343bfe6", -1.0f, true, 0.5f},
        // The flowing circuit's tightest bend is taken at well over half the top speed.
        {"flowing", "3de4de68-210d-4893-ba72-0d4606caa787", -1.0f, true, 0.7f},
        {"twisty", "dde50d08-0afe-9422-99ee-2e200ecf2191", -1.0f, false, 0.5f},
        // Narrow, with walls 4 m off the edges.
        {"street", "ae3cad6b-751a-4fbd-b0a8-f4db9c9acf2d", -1.0f, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rules = testing::ShippedRules();
        if (c.lineNoise >= 0.0f) rules->GeneralSteeringSettings.LineNoiseAmount = c.lineNoise;
        const float noise = rules->GeneralSteeringSettings.LineNoiseAmount;
        testing::TestRace race(testing::LoadRaceLayout(c.guid), rules, 7, 3);
        ServerCar& car = race.AddAICar(0.5f, 0, 0);
        race.Start();
        // Hard tyres last the three laps, so the car neither pits nor drives on a worn set:
        // its laps show its driving alone.
        car.SetInitialTyres(pitlune::ETyreType::Hard);
        const float dt = testing::TestRace::k_realStep * rules->TimeWarp;
        std::vector<float> laps;
        std::vector<float> paths;
        float path = 0.0f;
        auto handle = car.OnFinishLap.Subscribe([&](int32_t, int32_t, float) {
            laps.push_back(car.LastLapTime());
            paths.push_back(path);
            path = 0.0f;
        });
        float fastest = 0.0f;
        float slowest = 1000.0f;
        for (int step = 0; step < 40000 && !car.FinishedRace(); ++step) {
            race.Step();
            if (car.CurrentLap() >= 1) path += car.Speed() * dt;
            if (car.CurrentLap() >= 2) {
                fastest = HMathf::Max(fastest, car.Speed());
                slowest = HMathf::Min(slowest, car.Speed());
            }
        }
        ASSERT_TRUE(car.FinishedRace());
        ASSERT_EQ(laps.size(), 3u);
        EXPECT_EQ(car.NumPitStops(), 0);
        EXPECT_GT(car.TyreCondition, 0.0f);
        EXPECT_EQ(car.NumWallCollisions(), 0);
        EXPECT_EQ(car.GetPercentageOfTimeOutsideOfTrack(), 0.0f);
        // After the standing start the laps take the same time, up to what the line noise
        // makes of their paths ...
        const auto [lo, hi] = std::minmax(laps[1], laps[2]);
        EXPECT_LE((hi - lo) / lo, 0.01f + NoiseLapSpread(*race.Layout, noise)) << laps[1] << " " << laps[2];
        // ... and whatever the noise, the car drives them at the same average speed.
        const float speed1 = paths[1] / laps[1];
        const float speed2 = paths[2] / laps[2];
        EXPECT_LE(HMathf::Abs(speed1 - speed2) / HMathf::Min(speed1, speed2), 0.01f) << speed1 << " " << speed2;
        // It slows for the corners ...
        EXPECT_LT(slowest, fastest * c.cornerSpeedShare);
        // ... and on a long straight reaches its top speed.
        if (c.hasLongStraight) {
            EXPECT_GE(fastest, car.GetMaxSpeedOnStraights() * 0.995f);
        }
    }
}

// Two cars: `ahead` on pole, `behind` five grid slots (30 m) back, so that they meet on the track rather than off the grid.
struct Duo {
    Duo(const std::shared_ptr<TrackLayout>& layout, float aheadLevel, float behindLevel, bool sameTeam, int32_t laps)
        : race(layout, testing::ShippedRules(), 7, laps),
          ahead(race.AddAICar(aheadLevel, 0, 0)),
          behind(race.AddAICar(behindLevel, sameTeam ? 0 : 1, sameTeam ? 1 : 0)) {
        ahead.SetQualifyingRank(1);
        behind.SetQualifyingRank(6);
        race.Start();
    }
    float Gap() const { return ahead.TrackDistance() - behind.TrackDistance(); }
    testing::TestRace race;
    ServerCar& ahead;
    ServerCar& behind;
};

TEST(CarTwoCarsTest, AFasterCarPassesEasyPreyOffTheLine) {
    struct Case {
        const char* name;
        bool wornTyres;
        bool sameTeamConserving;
        // A team-mate holds its line, so the pass may end with one touch (however many
        // sub-steps the two cars stay in contact).
        int32_t maxTouches;
    };
    const Case cases[] = {{"worn-out tyres", true, false, 0}, {"team-mate in Conserve", false, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duo duo(testing::RoadLayout(), 0.0f, 1.0f, c.sameTeamConserving, 3);
        if (c.sameTeamConserving) duo.ahead.SetDrivingStyle(pitlune::EDrivingStyle::Conserve);
        float widestApart = 0.0f;
        int passedAt = -1;
        int32_t touches = 0;
        bool touching = false;
        for (int step = 0; step < 6000 && passedAt < 0; ++step) {
            if (c.wornTyres) duo.ahead.TyreCondition = 0.0f;
            const int32_t contacts = duo.behind.NumCarCollisions();
            duo.race.Step();
            const bool touchingNow = duo.behind.NumCarCollisions() != contacts;
            if (touchingNow && !touching) ++touches;
            touching = touchingNow;
            const float gap = duo.Gap();
            if (gap > -2.0f && gap < 6.0f) {
                widestApart = HMathf::Max(widestApart, HMathf::Abs(duo.ahead.RealLine() - duo.behind.RealLine()));
            }
            if (gap < -20.0f) passedAt = step;
        }
        EXPECT_GE(passedAt, 0);
        // Alongside, the two cars are a car's width apart or more.
        EXPECT_GT(widestApart * 12.0f, 2.0f);
        EXPECT_LE(touches, c.maxTouches);
        EXPECT_EQ(duo.behind.RaceRank(), 1);
    }
}

TEST(CarTwoCarsTest, ALappedCarIsAskedToPullOverAndIsPassed) {
    Duo duo(testing::OvalLayout(), 0.0f, 1.0f, false, 20);
    const float length = duo.race.Layout->TrackDistance;
    bool pulledOver = false;
    int lappedAt = -1;
    for (int step = 0; step < 20000 && lappedAt < 0; ++step) {
        duo.race.Step();
        pulledOver = pulledOver || (duo.ahead.ShouldPullOver() && duo.ahead.PullOverForCar() == &duo.behind);
        if (duo.behind.TrackDistance() - duo.ahead.TrackDistance() > length + 20.0f) lappedAt = step;
    }
    ASSERT_GE(lappedAt, 0);
    EXPECT_TRUE(pulledOver);
}

TEST(CarTwoCarsTest, AFasterCarCatchesAnEqualRivalAndFollowsIt) {
    Duo duo(testing::RoadLayout(), 0.0f, 1.0f, false, 3);
    int catchStep = -1;
    bool braked = false;
    bool targeted = false;
    for (int step = 0; step < 6000; ++step) {
        duo.race.Step();
        // Past the start, where the cars still leave the grid side by side.
        if (duo.behind.CurrentLap() < 1 || duo.Gap() < 0.0f) continue;
        if (catchStep < 0 && duo.Gap() < 30.0f) catchStep = step;
        if (catchStep >= 0 && duo.Gap() < 30.0f) {
            targeted = targeted || duo.behind.SlowDownForCar().Car == &duo.ahead;
            braked = braked || (duo.behind.SlowDownForCar().Car == &duo.ahead && duo.behind.BrakePedal() > 0.0f);
        }
        if (catchStep >= 0 && step > catchStep + 200) break;
    }
    ASSERT_GE(catchStep, 0);
    EXPECT_TRUE(targeted);
    EXPECT_TRUE(braked);
    // Not easy prey: no pull-over, no open-line overtake.
    EXPECT_FALSE(duo.ahead.ShouldPullOver());
    EXPECT_FALSE(duo.behind.IsCarEasyToOvertake(duo.ahead));
}

TEST(CarSafetyCarRaceTest, TheFieldQueuesBehindTheSafetyCarInRaceOrder) {
    testing::TestRace race(testing::RoadLayout(), testing::ShippedRules(), 7, 5);
    ServerCar& safety = race.AddSafetyCar();
    std::vector<ServerCar*> field;
    for (int i = 0; i < 4; ++i) field.push_back(&race.AddAICar(0.3f + 0.2f * static_cast<float>(i), i, 0));
    race.Start();
    // Race for a while, then release the safety car a few spans ahead of the leader, as the
    // race director would: out of its bay with its timers cleared, then racing.
    for (int step = 0; step < 900; ++step) race.Step();
    ServerCar* leader = race.Cars->CarAtRaceRank(1);
    ASSERT_NE(leader, nullptr);
    safety.UpdateSafetyCarAI(pitlune::ESafetyCarState::WaitingInPit, false);
    int32_t span = leader->NextSpan();
    for (int i = 0; i < 4; ++i) span = race.Layout->GetNextSpan(span, false);
    safety.TeleportToPosition(span, 0.5f);
    race.State->SafetyCarState = pitlune::ESafetyCarState::Racing;
    race.State->IsSafetyCarActive = true;

    std::vector<int32_t> orderBefore;
    for (int32_t rank = 1; rank <= 4; ++rank) orderBefore.push_back(race.Cars->CarAtRaceRank(rank)->CarIndex());
    const float fieldLimit = race.Rules->SpeedSettings.SafetyCarActiveRaceSpeedRangeKph->Max / 3.6f;
    const float safetyLimit = race.Rules->SpeedSettings.SafetyCarMaxSpeedKph() / 3.6f;
    // With no broken-down car it heads for the pits at the end of its lap; the queue forms
    // long before it gets there.
    for (int step = 0; step < 700; ++step) {
        race.Step();
        ASSERT_FALSE(safety.InPitLane);
        if (step > 300) {
            for (ServerCar* car : field) EXPECT_LE(car->Speed(), fieldLimit + 1.0f);
            EXPECT_LE(safety.Speed(), safetyLimit + 0.5f);
        }
    }
    EXPECT_TRUE(safety.PittingThisLap());
    std::vector<int32_t> orderAfter;
    for (int32_t rank = 1; rank <= 4; ++rank) orderAfter.push_back(race.Cars->CarAtRaceRank(rank)->CarIndex());
    EXPECT_EQ(orderAfter, orderBefore);
    // The leader right behind the safety car, each car behind the one ahead of it.
    ServerCar* first = race.Cars->CarAtRaceRank(1);
    EXPECT_EQ(first->SlowDownForCar().Car, &safety);
    const float leaderGap = safety.LapDistance() - first->LapDistance();
    EXPECT_GT(leaderGap, 5.5f);
    EXPECT_LT(leaderGap, 60.0f);
    for (int32_t rank = 2; rank <= 4; ++rank) {
        ServerCar* car = race.Cars->CarAtRaceRank(rank);
        EXPECT_EQ(car->SlowDownForCar().Car, race.Cars->CarAtRaceRank(rank - 1));
        const float gap = race.Cars->CarAtRaceRank(rank - 1)->TrackDistance() - car->TrackDistance();
        EXPECT_GT(gap, 5.5f);
        EXPECT_LT(gap, 60.0f);
    }
}

std::vector<uint64_t> RunAndHash(int32_t seed, int steps) {
    testing::TestRace race(testing::RoadLayout(), testing::ShippedRules(), seed, 3);
    race.AddSafetyCar();
    for (int i = 0; i < 6; ++i) race.AddAICar(0.2f + 0.15f * static_cast<float>(i), i / 2, i % 2);
    race.Start();
    std::vector<uint64_t> hashes;
    hashes.reserve(static_cast<size_t>(steps));
    for (int step = 0; step < steps; ++step) {
        race.Step();
        hashes.push_back(race.Hash());
    }
    return hashes;
}

TEST(CarDeterminismTest, TheSameRaceGivesTheSameStateEveryStep) {
    const std::vector<uint64_t> first = RunAndHash(11, 1500);
    const std::vector<uint64_t> second = RunAndHash(11, 1500);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
    // Another seed draws other lap qualities, so the cars' lines part from the first run's.
    EXPECT_NE(RunAndHash(12, 1500).back(), first.back());
}

}  // namespace
}  // namespace QZSimulation
