/*
 * Drives the feature race mode update by update over a local race and judges it by the messages it
 * sends, the shared race state, the cars and the log. The stand steps the local race only as far
 * as its countdown; after that the race stands still and the mode works on its cars and state,
 * while its messages go to a separate networking that keeps them. A test has to call Enter before
 * the first Step, or use RunToFinish, which does both. Every stand takes a fixed seed, so a
 * failure can be repeated.
 */
#include "race/instance/FeatureRaceInProgressMode.h"

#include "base/Exceptions.h"
#include "net/realtime/race/DummyServerNetworking.h"
#include "net/realtime/race/MsgRaceChallengesUpdate.h"
#include "net/realtime/codec/ByteWriter.h"
#include "sim/race/RaceChallenges.h"
#include "race/instance/LocalRace.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace QZSimulation::testing {
namespace {

using FeatureRaces::FeatureRaceInProgressMode;
using FeatureRaces::Messages::MsgRaceChallengesUpdate;
using namespace FeatureRaces::RaceChallenges;
using pitlune::RaceMode;
using Restriction = pitlune::RaceChallengeDriverRestriction;

// Seconds per update. The step counts in the tests rest on it: 61 updates make 2.013 s and 152
// make 5.016 s.
constexpr float kTick = 0.033f;

// Which of amount and target counts depends on the type: in the list below, the top-three
// challenge has its 3 in target, while the two overtakes are given as amount.
std::shared_ptr<RaceChallengeBase> Make(RaceChallengeType type, int32_t amount, int32_t target, Restriction restriction,
                                        int32_t index) {
    auto challenge = RaceChallengeTypeExtensions::GetInstance(type, amount, target);
    challenge->SetDriverRestriction(restriction);
    challenge->SetIndex(index);
    return challenge;
}

// One of each kind that a race's outcome decides, for either car or one of them.
std::vector<std::shared_ptr<RaceChallengeBase>> EveryKind() {
    // Team and driver are packed into one number, because a challenge has a single target value.
    const int32_t firstAiCar = RaceChallengeFinishAheadOfDriver::GetTeamAndDriverIndexValue(pitlune::Team::AITeam1, 0);
    // The order matters: the first test looks verdicts up by position, 0 to 6 exactly and 7 and 8
    // by bounds. The last argument repeats the position and has to be kept in step with it.
    return {Make(RaceChallengeType::WinRace, 0, 0, Restriction::AnyDriver, 0),
            Make(RaceChallengeType::FinishInTopXPlace, 0, 3, Restriction::Driver1, 1),
            Make(RaceChallengeType::FinishOnThePodium, 0, 0, Restriction::Driver2, 2),
            Make(RaceChallengeType::DontLosePositions, 1, 0, Restriction::AnyDriver, 3),
            Make(RaceChallengeType::FinishAheadOfDriverX, 0, firstAiCar, Restriction::AnyDriver, 4),
            Make(RaceChallengeType::AchieveFastestLap, 0, 0, Restriction::AnyDriver, 5),
            Make(RaceChallengeType::AchieveLapTime, 0, 1000, Restriction::AnyDriver, 6),
            Make(RaceChallengeType::PerformXOvertakes, 2, 0, Restriction::AnyDriver, 7),
            Make(RaceChallengeType::PerformXDefenses, 1, 0, Restriction::Driver1, 8)};
}

SampleRaceOptions FeatureRaceOptions() {
    SampleRaceOptions options;
    options.laps = 1;
    options.botRival = false;  // a feature race has no rival
    options.aiTeams = 3;
    // The recorder would listen on the race's own link, which the mode under test does not send
    // to.
    options.recordTicks = false;
    return options;
}

// A local race on the road circuit brought to its start countdown, with the feature race mode
// built over it on a networking that keeps every message.
struct FeatureRaceStand {
    FeatureRaceStand(int32_t seed, std::vector<std::shared_ptr<RaceChallengeBase>> challenges, bool oneDriver = false)
        : race(FeatureRaceOptions(), seed, false, false), challenges(std::move(challenges)) {
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(race.StepUntil(RaceMode::RaceCountdown));
        const auto& r = *race.Race;
        FeatureRaceInProgressMode::StartConditions conditions;
        conditions.StartingTyresHaveBeenSet = r.Cars->HaveInitialTyresBeenSet();
        conditions.IsLocalRace = true;
        // The member has to be named through this, since the parameter of the same name has been
        // moved from. The challenge objects themselves are shared with the mode, so the tests can
        // read their progress from the stand.
        conditions.RaceChallenges = this->challenges;
        conditions.IsOneDriverRace = oneDriver;
        // Takes the race's own cars and state, not copies, so what the mode does to them shows
        // through PlayerCar and State.
        mode = std::make_shared<FeatureRaceInProgressMode>(r.Rules, conditions, r.Cars, r.RaceState(),
                                                           r.RaceManipulator(), r.GetTrackLayout(), networking,
                                                           race.Logger);
    }

    ServerCar& PlayerCar(int32_t driver) const { return *race.Race->Cars->GetTeamCars(0).at(static_cast<std::size_t>(driver)); }
    SharedRaceState& State() const { return *race.Race->RaceState(); }

    // Enter, then update at eight times speed until finished.
    void RunToFinish(int32_t maxUpdates = 20000) {
        mode->Enter();
        State().RaceTimeScale = State().GameModeTimeWarp * 8.0f;
        while (!mode->IsFinished() && stepped < maxUpdates) Step();
    }

    // Notes the update number, counted from 1, for each progress message the update sent. A
    // message sent outside Step would appear in ProgressMessages but not in progressAt.
    void Step() {
        const std::size_t before = ProgressMessages().size();
        mode->Update(kTick);
        ++stepped;
        for (std::size_t i = before; i < ProgressMessages().size(); ++i) progressAt.push_back(stepped);
    }

    std::vector<std::shared_ptr<MsgRaceChallengesUpdate>> ProgressMessages() const {
        std::vector<std::shared_ptr<MsgRaceChallengesUpdate>> messages;
        for (auto m : networking->GetMessagesOfType<MsgRaceChallengesUpdate>(QZMessageTypes::RaceChallengesUpdate)) {
            messages.push_back(m);
        }
        return messages;
    }

    int32_t Count(QZMessageTypes type) const {
        return static_cast<int32_t>(std::count_if(networking->SentMessages.begin(), networking->SentMessages.end(),
                                                  [type](const auto& m) {
                                                      return m->GetMessagePayloadType() == static_cast<int32_t>(type);
                                                  }));
    }

    // Every sent message's type and bytes, in send order.
    std::vector<uint8_t> AllBytes() const {
        std::vector<uint8_t> all;
        // Reused for every message. Each writer starts again at the front and only its Count bytes
        // are taken, so the remains of a longer earlier message do not get into the result.
        std::vector<uint8_t> buffer(4096);
        for (const auto& message : networking->SentMessages) {
            pitlune::ByteWriter writer(buffer);
            message->Serialize(writer);
            all.push_back(static_cast<uint8_t>(message->GetMessagePayloadType()));
            all.insert(all.end(), buffer.begin(), buffer.begin() + writer.Count());
        }
        return all;
    }

    // Declared before the mode and therefore destroyed after it, as the mode is built from the
    // race's objects.
    RaceStand<LocalRace> race;
    std::vector<std::shared_ptr<RaceChallengeBase>> challenges;
    std::shared_ptr<DummyServerNetworking> networking = std::make_shared<DummyServerNetworking>(1);
    std::shared_ptr<FeatureRaceInProgressMode> mode;
    std::vector<int32_t> progressAt;
    int32_t stepped = 0;
};

TEST(FeatureRaceMode, ARaceRunsToThePlayersFinishWithItsChallengesJudged) {
    FeatureRaceStand stand(3, EveryKind());
    stand.RunToFinish();
    // Stops the test here if the update limit ran out, since the verdicts below mean nothing
    // without a finished race.
    ASSERT_TRUE(stand.mode->IsFinished());
    const ServerCar& first = stand.PlayerCar(0);
    const ServerCar& second = stand.PlayerCar(1);
    EXPECT_TRUE(first.FinishedRace());
    EXPECT_TRUE(second.FinishedRace());
    EXPECT_EQ(stand.race.Logger->Count("All player cars have finished or retired"), 1);

    // Each verdict from the finishing order (both cars' runners write the shared challenges).
    const auto& cars = *stand.race.Race->Cars;
    // Equal or better than the starting place counts as held: from 5th to 5th gives 0 and so 1,
    // from 5th to 6th gives -1 and so -1. The sum for two cars is thus -2, 0 or 2.
    const auto held = [](const ServerCar& car) { return car.QualifyingRank() - car.RaceRank() > -1 ? 1 : -1; };
    // The same car that EveryKind names as its target: the first car of AITeam1.
    const ServerCar& aiCar = *cars.GetCar(cars.GetTeam(pitlune::Team::AITeam1)->Cars()[0]->CarIndex());
    const int32_t best = stand.State().BestLapCarIndex;
    // The two cars combine differently by kind. Entry 0 follows the second car alone, entries 1
    // and 2 the car their restriction names, entries 3 and 4 add both up, and entry 5 is met by
    // either. With the first car 4th, the second 7th and the AI car 6th, entry 4 is 1.
    const std::vector<int32_t> expected = {
        second.RaceRank() <= 1 ? 1 : 0,
        first.RaceRank() <= 3 ? 1 : 0,
        second.RaceRank() <= 3 ? 1 : 0,
        held(first) + held(second),
        (first.RaceRank() < aiCar.RaceRank() ? 1 : 0) + (second.RaceRank() < aiCar.RaceRank() ? 1 : 0),
        best == first.CarIndex() || best == second.CarIndex() ? 1 : 0,
        1,
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stand.challenges[i]->Progress(), expected[i]);
    }
    // The finishing order does not tell how many overtakes or defences took place, so these two
    // are only held to bounds.
    EXPECT_GE(stand.challenges[7]->Progress(), 0);
    EXPECT_LE(stand.challenges[8]->Progress(), 1);

    // The race's fastest lap is the best lap of any car, the first to set it keeping it; the
    // car manager names the first registered of the cars sharing it (laps are timed in whole
    // sub-steps, so two cars may share the best lap to the bit).
    EXPECT_EQ(stand.State().BestLapTime, cars.GetCar(best)->BestLapTime());
    EXPECT_EQ(stand.State().BestLapTime, cars.GetCar(cars.GetCarIndexWithBestRaceLap())->BestLapTime());
    // Not an equality, because of ties: if car 5 sets the best lap first and car 2 matches it
    // later, best is 5 while the manager answers 2.
    EXPECT_LE(cars.GetCarIndexWithBestRaceLap(), best);

    // Progress went out at once, then on change and at least every 5 s, and last with the
    // challenges' final values, which the match report reads too.
    const auto messages = stand.ProgressMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front()->UpdatedProgress(), std::vector<int32_t>(stand.challenges.size(), 0));
    EXPECT_EQ(stand.progressAt.front(), 1);
    // Five seconds are 151.5 updates, so the next message is due by the 152nd. The race runs at
    // eight times speed here, yet the interval is measured in update time and not in race time.
    for (std::size_t i = 1; i < stand.progressAt.size(); ++i) EXPECT_LE(stand.progressAt[i] - stand.progressAt[i - 1], 152);
    std::vector<int32_t> finalProgress;
    for (const auto& challenge : stand.mode->GetRaceChallenges()) finalProgress.push_back(challenge->Progress());
    EXPECT_EQ(messages.back()->UpdatedProgress(), finalProgress);
    for (std::size_t i = 0; i < stand.challenges.size(); ++i) EXPECT_EQ(finalProgress[i], stand.challenges[i]->Progress());

    // The mode keeps running after the finish without finishing again.
    for (int32_t i = 0; i < 60; ++i) stand.Step();
    EXPECT_EQ(stand.race.Logger->Count("All player cars have finished or retired"), 1);
    EXPECT_EQ(stand.Count(QZMessageTypes::RaceStarted), 1);
    EXPECT_EQ(stand.Count(QZMessageTypes::RaceInitTick), 1);
    // The count includes the 60 updates after the finish: one fast tick for each update, and a
    // single further one for the whole race.
    EXPECT_EQ(stand.Count(QZMessageTypes::RaceTickFast), stand.stepped + 1);
    EXPECT_GT(stand.Count(QZMessageTypes::CarHasFinishedSector), 0);
}

TEST(FeatureRaceMode, TheSameSeedGivesTheSameBytesAndAnotherSeedDiffers) {
    const auto run = [](int32_t seed) {
        // Built anew for each run, challenges included, because they hold progress that would
        // carry over from one run to the next.
        FeatureRaceStand stand(seed, EveryKind());
        stand.RunToFinish();
        std::vector<int32_t> progress;
        for (const auto& challenge : stand.challenges) progress.push_back(challenge->Progress());
        return std::make_pair(stand.AllBytes(), progress);
    };
    const auto a = run(11);
    const auto b = run(11);
    const auto c = run(12);
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    // Only the bytes have to differ. Two seeds may well lead to the same challenge progress, so
    // that is not compared.
    EXPECT_NE(a.first, c.first);
}

TEST(FeatureRaceMode, EntryClearsEveryCarsCrashAndBreakdownSchedule) {
    FeatureRaceStand stand(3, EveryKind());
    // The schedules are made after the stand has brought the race to its countdown, so nothing but
    // Enter can have cleared them.
    for (const auto& car : *stand.race.Race->Cars) {
        if (car->IsSafetyCar()) continue;
        car->CrashBehaviour.ScheduleCrash(2, 10, 0);
        car->CrashBehaviour.ScheduleBreakdown(3);
    }
    stand.mode->Enter();
    // Takes in the safety car too, which was given no schedule above.
    for (const auto& car : *stand.race.Race->Cars) {
        SCOPED_TRACE(car->CarIndex());
        EXPECT_FALSE(car->CrashBehaviour.IsSetToCrash());
        EXPECT_FALSE(car->CrashBehaviour.IsSetToBreakdown());
    }
    EXPECT_EQ(stand.mode->AsEnum(), RaceMode::FeatureRace);
    // The counterpart of the one-driver test below: without that option the second car stays with
    // the player.
    EXPECT_EQ(stand.PlayerCar(1).Type(), pitlune::ECarType::Player);
}

TEST(FeatureRaceMode, AOneDriverRaceHandsTheSecondCarToTheBotAndEndsWithTheFirst) {
    FeatureRaceStand stand(5, EveryKind(), true);
    stand.mode->Enter();
    EXPECT_EQ(stand.PlayerCar(0).Type(), pitlune::ECarType::Player);
    EXPECT_EQ(stand.PlayerCar(1).Type(), pitlune::ECarType::AIBot);
    // Repeats what RunToFinish does, because the loop below has to look at the mode after every
    // single update.
    stand.State().RaceTimeScale = stand.State().GameModeTimeWarp * 8.0f;
    const ServerCar& first = stand.PlayerCar(0);
    for (int32_t i = 0; i < 20000 && !stand.mode->IsFinished(); ++i) {
        stand.Step();
        // Checked on each update, so the mode may neither finish before the first car nor wait for
        // the second.
        EXPECT_EQ(stand.mode->IsFinished(), first.FinishedRace());
    }
    EXPECT_TRUE(stand.mode->IsFinished());
}

TEST(FeatureRaceMode, APauseStopsTheSimulationButNotTheClockOrTheTicks) {
    FeatureRaceStand stand(3, EveryKind());
    stand.mode->Enter();
    for (int32_t i = 0; i < 30; ++i) stand.Step();
    stand.mode->PauseRace();
    // About two seconds, which gives the speed controller time to bring the race to a stop; the
    // values kept below are only worth comparing once it has.
    for (int32_t i = 0; i < 61; ++i) stand.Step();
    ASSERT_TRUE(stand.mode->SpeedController().IsRaceStopped());
    const int32_t ticks = stand.State().TotalTicks;
    const float realTime = stand.State().ElapsedRealTime;
    const int32_t fastTicks = stand.Count(QZMessageTypes::RaceTickFast);
    for (int32_t i = 0; i < 30; ++i) stand.Step();
    EXPECT_EQ(stand.State().TotalTicks, ticks);
    // Thirty updates add 0.99 s of real time although the race stands still. The tolerance allows
    // for the rounding of a float sum.
    EXPECT_NEAR(stand.State().ElapsedRealTime - realTime, 30 * kTick, 1e-3f);
    EXPECT_EQ(stand.Count(QZMessageTypes::RaceTickFast), fastTicks + 30);
    stand.mode->ResumeRace();
    for (int32_t i = 0; i < 61; ++i) stand.Step();
    EXPECT_GT(stand.State().TotalTicks, ticks);
    // After the same two seconds the scale is back at the mode's normal warp, and not merely above
    // zero.
    EXPECT_FLOAT_EQ(stand.State().RaceTimeScale, stand.State().GameModeTimeWarp);
}

// A predicting copy takes the race time and every car from a tick of the race it follows.
TEST(FeatureRaceMode, ACopyReconciledFromATickFollowsTheRace) {
    FeatureRaceStand race(3, EveryKind());
    // Same seed and same start as the race it follows, which then runs 40 updates, or 1.32 s,
    // ahead, so the match below has to come from the tick.
    FeatureRaceStand copy(3, EveryKind());
    race.mode->Enter();
    copy.mode->Enter();
    for (int32_t i = 0; i < 40; ++i) race.Step();
    const auto tick = race.mode->GetFastTick();
    copy.mode->ReconcileWithTick(*tick);
    EXPECT_EQ(copy.State().ElapsedRealTime, race.State().ElapsedRealTime);
    // The positions are compared through a tick of the copy, so both sides have the form in which
    // a tick carries them.
    const auto copied = copy.mode->GetFastTick();
    ASSERT_EQ(copied->TickUpdates->size(), tick->TickUpdates->size());
    for (std::size_t i = 0; i < tick->TickUpdates->size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*copied->TickUpdates)[i].WorldPosX, (*tick->TickUpdates)[i].WorldPosX);
        EXPECT_EQ((*copied->TickUpdates)[i].WorldPosY, (*tick->TickUpdates)[i].WorldPosY);
    }
    // Has fewer records than the race has cars, and a time that would be noticed if it were taken
    // over.
    QZSimulation::Messages::RaceTickFast shortTick(std::make_shared<QZSimulation::Messages::RaceTickFast::Records>(2),
                                                   99.0f);
    EXPECT_THROW(copy.mode->ReconcileWithTick(shortTick), base::ArgumentOutOfRangeException);
    // A refused tick must leave the clock alone: the time is still the race's and not 99.
    EXPECT_EQ(copy.State().ElapsedRealTime, race.State().ElapsedRealTime);
}

TEST(FeatureRaceMode, DebugEndAndRestart) {
    FeatureRaceStand stand(3, EveryKind());
    stand.mode->Enter();
    for (int32_t i = 0; i < 10; ++i) stand.Step();
    const int32_t ticks = stand.State().TotalTicks;
    // The log line and the unchanged tick count together show that the race was not restarted.
    stand.mode->Reset();
    EXPECT_EQ(stand.race.Logger->Count("E RESET RACE: TODO - Not yet implemented"), 1);
    EXPECT_EQ(stand.State().TotalTicks, ticks);
    // Counted before the end is forced, since the earlier updates have already sent progress.
    const std::size_t sent = stand.ProgressMessages().size();
    stand.mode->EndNow();
    EXPECT_TRUE(stand.mode->IsFinished());
    EXPECT_EQ(stand.ProgressMessages().size(), sent) << "no final challenge update";
    // One more update shows that a forced end is not followed by the message of a regular finish.
    stand.Step();
    EXPECT_FALSE(stand.race.Logger->Contains("All player cars have finished or retired"));
}

}  // namespace
}  // namespace QZSimulation::testing
