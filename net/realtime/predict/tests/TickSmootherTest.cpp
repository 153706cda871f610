// The phone's tick smoother: start detection, the freeze when server ticks stop, the jitter
// buffer's order and playback time, the easing of small errors, the slow and init ticks, and a
// whole race fed through a lossy, bunching link against the server's own ticks.

#include "net/realtime/predict/TickSmoother.h"

#include "base/Exceptions.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "race/instance/LocalRace.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace QZSimulation::testing {
namespace {

using Messages::RaceTickFast;
using TickPtr = std::shared_ptr<RaceTickFast>;

constexpr float k_dt = 0.033f;

std::unique_ptr<TickSmoother> MakeSmoother() {
    return std::make_unique<TickSmoother>(SampleInit({}, std::make_shared<RecordingLogger>()), 1234);
}

TickPtr WithSequence(TickPtr tick, uint32_t sequence) {
    auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
    header->sequence = sequence;
    tick->SetHeader(std::move(header));
    return tick;
}

// A tick holding a copy of the local race's current state, at the given time.
TickPtr LocalStateTick(TickSmoother& smoother, float raceTime, uint32_t sequence) {
    auto records = std::make_shared<RaceTickFast::Records>(*smoother.LocalSimulation().GetFastTick()->TickUpdates);
    return WithSequence(std::make_shared<RaceTickFast>(records, raceTime), sequence);
}

Messages::CarTickFast LocalCar(TickSmoother& smoother, int32_t carIndex) {
    return smoother.LocalSimulation().GetFastTick()->TickUpdates->at(static_cast<std::size_t>(carIndex));
}

// Starts the race with one tick just past the start threshold and steps until that tick has
// been consumed and has left the buffer.
void Start(TickSmoother& smoother) {
    smoother.PutTick(LocalStateTick(smoother, 0.6f, 1));
    smoother.GetTick(k_dt);
    ASSERT_TRUE(smoother.RaceStarted());
    while (smoother.JitterBufferLength() > 0 || smoother.TotalReal() == 0) smoother.GetTick(k_dt);
}

TEST(TickSmootherTest, BeforeTheStartTheLocalRaceStandsStillAndEveryTickIsFake) {
    auto smoother = MakeSmoother();
    smoother->PutTick(LocalStateTick(*smoother, 0.0f, 1));
    smoother->PutTick(LocalStateTick(*smoother, 0.5f, 2));
    for (int32_t i = 0; i < 10; ++i) {
        const TickPtr tick = smoother->GetTick(k_dt);
        EXPECT_TRUE(tick->FakeTick);
        EXPECT_FALSE(smoother->RaceStarted());
        EXPECT_FLOAT_EQ(smoother->RaceState()->ElapsedRealTime, 0.0f);
        EXPECT_FLOAT_EQ(smoother->RaceTime(), 0.0f);
    }
    // The tick at 0 was due and consumed; the one at 0.5 waits for the playback time.
    EXPECT_EQ(smoother->TotalReal(), 1);
    EXPECT_EQ(smoother->HighestSeq(), 1u);
    EXPECT_EQ(smoother->JitterBufferLength(), 1);

    smoother->PutTick(LocalStateTick(*smoother, 0.6f, 3));
    smoother->GetTick(k_dt);
    EXPECT_TRUE(smoother->RaceStarted());
    EXPECT_GT(smoother->RaceState()->ElapsedRealTime, 0.0f);
}

TEST(TickSmootherTest, WithoutServerTicksTheLocalRaceFreezesAfterSixtyFourStepsUntilATickArrives) {
    auto smoother = MakeSmoother();
    Start(*smoother);
    const int32_t predictedBefore = smoother->TotalPredicted();

    std::vector<float> times;
    for (int32_t i = 0; i < 70; ++i) {
        smoother->GetTick(k_dt);
        EXPECT_TRUE(smoother->PoorNetworkQuality());
        times.push_back(smoother->RaceState()->ElapsedRealTime);
    }
    for (std::size_t i = 1; i < times.size(); ++i) {
        // The call that finds the 64th empty buffer in a row no longer advances.
        if (i + predictedBefore < 64) {
            EXPECT_GT(times[i], times[i - 1]) << i;
        } else if (i > 64) {
            EXPECT_EQ(times[i], times[i - 1]) << i;
        }
    }
    EXPECT_EQ(smoother->Predictions(), 70 + predictedBefore);
    EXPECT_NE(smoother->DebugString().find("\nPrediction: " + std::to_string(70 + predictedBefore) + "/64"),
              std::string::npos);

    smoother->PutTick(LocalStateTick(*smoother, smoother->RaceState()->ElapsedRealTime + 1.0f, 9));
    smoother->GetTick(k_dt);
    EXPECT_FALSE(smoother->PoorNetworkQuality());
    EXPECT_EQ(smoother->Predictions(), 0);
    const float resumed = smoother->RaceState()->ElapsedRealTime;
    smoother->GetTick(k_dt);
    EXPECT_GT(smoother->RaceState()->ElapsedRealTime, resumed);
}

TEST(TickSmootherTest, PlaybackTimeJumpsHalfASecondBehindTheNewestTickAndOtherwiseRunsAtNinetyPercent) {
    auto smoother = MakeSmoother();
    EXPECT_FLOAT_EQ(smoother->reconcileRaceTime(k_dt, 9.0f, 10.5f), 9.0f);  // not started
    Start(*smoother);
    struct Case {
        float local;
        float latest;
        float expected;
    };
    for (const Case& c : {Case{9.0f, 10.5f, 10.0f}, Case{10.2f, 10.5f, 10.2f + 0.9f * k_dt},
                          Case{10.0f, 10.5f, 10.0f + 0.9f * k_dt}}) {
        EXPECT_FLOAT_EQ(smoother->reconcileRaceTime(k_dt, c.local, c.latest), c.expected) << c.local;
    }

    // From a playback time well before them, ticks at 10.0 and 10.5: the playback jumps to 10.0
    // and the tick at 10.0 is consumed; the one at 10.5 waits, counted as not due.
    smoother->PutTick(LocalStateTick(*smoother, 10.0f, 2));
    smoother->PutTick(LocalStateTick(*smoother, 10.5f, 3));
    smoother->GetTick(k_dt);
    EXPECT_FLOAT_EQ(smoother->RaceTime(), 10.0f);
    EXPECT_EQ(smoother->HighestSeq(), 2u);
    const int32_t filled = smoother->TotalFilled();
    smoother->GetTick(k_dt);
    EXPECT_FLOAT_EQ(smoother->RaceTime(), 10.0f + 0.9f * k_dt);
    EXPECT_EQ(smoother->TotalFilled(), filled + 1);
    EXPECT_EQ(smoother->HighestSeq(), 2u);

    // A tick older than the playback time is dropped without being consumed.
    smoother->PutTick(LocalStateTick(*smoother, 9.9f, 4));
    const int32_t real = smoother->TotalReal();
    smoother->GetTick(k_dt);
    EXPECT_EQ(smoother->JitterBufferLength(), 1);
    EXPECT_EQ(smoother->TotalReal(), real);
}

TEST(TickSmootherTest, TicksAreConsumedInSequenceOrderAndEachOnlyOnce) {
    auto smoother = MakeSmoother();
    smoother->PutTick(LocalStateTick(*smoother, 0.0f, 7));
    smoother->PutTick(LocalStateTick(*smoother, 0.0f, 5));
    smoother->GetTick(k_dt);
    EXPECT_EQ(smoother->HighestSeq(), 5u);
    smoother->GetTick(k_dt);
    EXPECT_EQ(smoother->HighestSeq(), 7u);
    EXPECT_EQ(smoother->OldTicksFast()[1]->Sequence(), 5u);
    // A tick due exactly at the playback time is not applied again.
    smoother->GetTick(k_dt);
    EXPECT_EQ(smoother->TotalReal(), 2);
    EXPECT_EQ(smoother->JitterBufferLength(), 0);
}

TEST(TickSmootherTest, SmallErrorsAreEasedOutAndLargeOnesSnapToTheServer) {
    auto smoother = MakeSmoother();
    smoother->PutTick(LocalStateTick(*smoother, 0.0f, 1));
    smoother->GetTick(k_dt);

    // The local race stands still before the start, so its prediction is its current state.
    struct Case {
        int32_t car;
        float dx;
        float dyaw;
        float keptDx;
        float keptDyaw;
    };
    const std::vector<Case> cases{{0, 3.0f, 0.0f, 2.7f, 0.0f},
                                  {1, 6.0f, 0.0f, 0.0f, 0.0f},
                                  {2, 0.0f, 0.5f, 0.0f, 0.375f},
                                  {3, 0.0f, 1.0f, 0.0f, 0.0f}};
    const TickPtr server = LocalStateTick(*smoother, 0.0f, 2);
    std::vector<Messages::CarTickFast> before;
    for (const Case& c : cases) {
        auto& record = server->TickUpdates->at(static_cast<std::size_t>(c.car));
        before.push_back(record);
        record.WorldPosX += c.dx;
        record.Yaw += c.dyaw;
    }
    std::vector<Messages::CarTickFast> serverRecords;
    for (const Case& c : cases) serverRecords.push_back(server->TickUpdates->at(static_cast<std::size_t>(c.car)));
    smoother->PutTick(server);
    smoother->GetTick(k_dt);
    ASSERT_EQ(smoother->HighestSeq(), 2u);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Messages::CarTickFast car = LocalCar(*smoother, c.car);
        // The car is left the kept part of its error away from the server, on its own side.
        EXPECT_NEAR(serverRecords[i].WorldPosX - car.WorldPosX, c.keptDx, 1e-3f) << c.car;
        EXPECT_NEAR(car.WorldPosY, before[i].WorldPosY, 1e-3f) << c.car;
        EXPECT_NEAR(serverRecords[i].Yaw - car.Yaw, c.keptDyaw, 1e-4f) << c.car;
    }
}

TEST(TickSmootherTest, SlowAndInitTicksSetTheLocalCars) {
    auto smoother = MakeSmoother();
    Messages::RaceTickSlow slow;
    Messages::CarTickSlow record;
    record.Index = 2;
    record.PowerUnitBattery = 32768;
    record.DrsBoostTimeProgress = 65535;
    record.DrsCooldownProgress = 0;
    record.GapTime = 1.25f;
    slow.CarUpdates->push_back(record);
    smoother->SetSlowTick(slow);
    ServerCar& car = smoother->CarManager().CarAtIndex(2);
    EXPECT_NEAR(car.PowerUnitBattery, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(car.DrsTimers.BoostTimeCurrent, car.DrsTimers.BoostTimeMax);
    EXPECT_FLOAT_EQ(car.DrsTimers.CooldownCurrent, 0.0f);
    EXPECT_FLOAT_EQ(car.GapTime, 1.25f);

    Messages::CarInitTick init;
    init.Index = 1;
    init.TrackProfileScore = 0.75f;
    init.RaceStartIndex = 4;
    smoother->SetInitTick(Messages::RaceInitTick({init}));
    ServerCar& started = smoother->CarManager().CarAtIndex(1);
    EXPECT_EQ(started.RaceStartIndex(), 4);
    EXPECT_FLOAT_EQ(started.GetTrackProfileModifiersCache().StrongStatBuff, 0.5f);
}

TEST(TickSmootherTest, TeamMatesShareOneBoostRecordAndPitChangesFitTheTyresAtOnce) {
    auto smoother = MakeSmoother();
    const auto first = std::make_shared<pitlune::BoostRaceData>(k_testBoostGuid, false, 3, 0);
    smoother->SetBoost(0, 0, first);
    // The team-mate gets the same record when it is sent the same boost again...
    smoother->SetBoost(0, 1, std::make_shared<pitlune::BoostRaceData>(k_testBoostGuid, false, 3, 0));
    const auto& teamCars = smoother->CarManager().GetTeamCars(0);
    ASSERT_EQ(teamCars.size(), 2u);
    EXPECT_EQ(teamCars[0]->Boost(), first);
    EXPECT_EQ(teamCars[1]->Boost(), first);
    // ...but its own for another boost, and none once it is taken away.
    const auto other = std::make_shared<pitlune::BoostRaceData>("another-boost", false, 1, 0);
    smoother->SetBoost(0, 1, other);
    EXPECT_EQ(teamCars[1]->Boost(), other);
    smoother->SetBoost(0, 1, nullptr);
    EXPECT_EQ(teamCars[1]->Boost(), nullptr);
    EXPECT_EQ(teamCars[0]->Boost(), first);

    smoother->ApplyPitChanges(0, 1, pitlune::ETyreType::Hard);
    EXPECT_EQ(teamCars[1]->CurrentTyres, pitlune::ETyreType::Hard);
    EXPECT_EQ(teamCars[1]->NextPitTyres(), pitlune::ETyreType::None);
    EXPECT_THROW(smoother->ApplyPitChanges(7, 0, pitlune::ETyreType::Hard), base::NullReferenceException);
}

TEST(TickSmootherTest, DebugStringReportsTheBufferThePredictionRunAndTheRatios) {
    auto smoother = MakeSmoother();
    EXPECT_EQ(smoother->DebugString(),
              "Smoothing: With Jitter Fix\nJitter buffer: 0\nPrediction: 0/64\nJitter: 0.00 %\nGaps: 0.00 %");
    // Sequence 4 consumed after one call that found the tick not yet due and two without ticks.
    smoother->PutTick(LocalStateTick(*smoother, 0.0f, 4));
    smoother->PutTick(LocalStateTick(*smoother, 0.6f, 5));
    smoother->GetTick(k_dt);
    EXPECT_EQ(smoother->HighestSeq(), 4u);
    EXPECT_FLOAT_EQ(smoother->Jitter(), 0.0f);
    while (smoother->JitterBufferLength() > 0 || smoother->TotalReal() < 2) smoother->GetTick(k_dt);
    smoother->GetTick(k_dt);
    smoother->GetTick(k_dt);
    EXPECT_EQ(smoother->HighestSeq(), 5u);
    EXPECT_FLOAT_EQ(smoother->Jitter(), static_cast<float>(smoother->TotalFilled()) / 5.0f);
    EXPECT_FLOAT_EQ(smoother->Gaps(), static_cast<float>(smoother->TotalPredicted()) / 5.0f);
    EXPECT_GE(smoother->TotalPredicted(), 2);
    char ratios[96];
    std::snprintf(ratios, sizeof ratios, "\nJitter: %.2f %%\nGaps: %.2f %%", static_cast<double>(smoother->Jitter() * 100.0f),
                  static_cast<double>(smoother->Gaps() * 100.0f));
    const std::string expected = "\nPrediction: " + std::to_string(smoother->Predictions()) + "/64" + ratios;
    EXPECT_NE(smoother->DebugString().find(expected), std::string::npos) << smoother->DebugString();
}

TEST(TickSmootherTest, ATickWithoutEveryCarIsRefusedBeforeItIsBuffered) {
    auto smoother = MakeSmoother();
    const TickPtr good = LocalStateTick(*smoother, 0.0f, 1);
    auto shortRecords = std::make_shared<RaceTickFast::Records>(*good->TickUpdates);
    shortRecords->pop_back();
    EXPECT_THROW(smoother->PutTick(std::make_shared<RaceTickFast>(shortRecords, 0.0f)),
                 base::ArgumentOutOfRangeException);
    auto swapped = std::make_shared<RaceTickFast::Records>(*good->TickUpdates);
    std::swap(swapped->at(0), swapped->at(1));
    EXPECT_THROW(smoother->PutTick(std::make_shared<RaceTickFast>(swapped, 0.0f)), base::ArgumentOutOfRangeException);
    // A record with no driving style, a style or tyres out of their enumerations, or no current
    // compound would throw when consumed.
    using Record = QZSimulation::Messages::CarTickFast;
    const std::vector<std::pair<const char*, std::function<void(Record&)>>> refused = {
        {"style 0", [](Record& r) { r.DrivingStyle = static_cast<pitlune::EDrivingStyle>(0); }},
        {"style 4", [](Record& r) { r.DrivingStyle = static_cast<pitlune::EDrivingStyle>(4); }},
        {"style 255", [](Record& r) { r.DrivingStyle = static_cast<pitlune::EDrivingStyle>(255); }},
        {"no current tyres", [](Record& r) { r.CurrentTyres = pitlune::ETyreType::None; }},
        {"current tyres 7", [](Record& r) { r.CurrentTyres = static_cast<pitlune::ETyreType>(7); }},
        {"next tyres 5", [](Record& r) { r.NextTyres = static_cast<pitlune::ETyreType>(5); }},
    };
    for (const auto& [name, spoil] : refused) {
        SCOPED_TRACE(name);
        auto spoilt = std::make_shared<RaceTickFast::Records>(*good->TickUpdates);
        spoil(spoilt->back());
        EXPECT_THROW(smoother->PutTick(std::make_shared<RaceTickFast>(spoilt, 0.0f)), base::ArgumentOutOfRangeException);
    }
    smoother->GetTick(k_dt);
    EXPECT_EQ(smoother->JitterBufferLength(), 0);
    EXPECT_EQ(smoother->TotalReal(), 0);
}

// A slow tick's car indices come from a 32-bit mask and an init tick's from a byte: a record for
// a car the race lacks refuses the whole tick, and the records before it change nothing.
TEST(TickSmootherTest, SlowAndInitTicksNamingACarTheRaceLacksAreRefusedWhole) {
    auto smoother = MakeSmoother();
    const auto cars = static_cast<uint8_t>(smoother->CarManager().NumCars());
    for (const uint8_t missing : {cars, static_cast<uint8_t>(31), static_cast<uint8_t>(255)}) {
        SCOPED_TRACE(static_cast<int>(missing));
        Messages::RaceTickSlow slow;
        Messages::CarTickSlow first;
        first.Index = 0;
        first.GapTime = 9.0f;
        Messages::CarTickSlow stray = first;
        stray.Index = missing;
        slow.CarUpdates->push_back(first);
        slow.CarUpdates->push_back(stray);
        EXPECT_THROW(smoother->SetSlowTick(slow), base::ArgumentOutOfRangeException);
        EXPECT_NE(smoother->CarManager().CarAtIndex(0).GapTime, 9.0f);

        Messages::CarInitTick init;
        init.Index = 0;
        init.RaceStartIndex = 7;
        Messages::CarInitTick strayInit = init;
        strayInit.Index = missing;
        EXPECT_THROW(smoother->SetInitTick(Messages::RaceInitTick({init, strayInit})), base::ArgumentOutOfRangeException);
        EXPECT_NE(smoother->CarManager().CarAtIndex(0).RaceStartIndex(), 7);
    }
}

// The server's fast ticks of the race proper, in the order sent, numbered from 1.
std::vector<TickPtr> ServerRaceTicks(int32_t seed, int32_t maxRaceTicks) {
    RaceStand<LocalRace> stand({}, seed, true, false);
    EXPECT_TRUE(stand.StepUntil(pitlune::RaceMode::Race));
    const std::size_t first = stand.Recorder->Messages.size();
    auto steps = stand.Race->RunNextUpdate();
    std::vector<TickPtr> ticks;
    std::size_t read = first;
    while (static_cast<int32_t>(ticks.size()) < maxRaceTicks && steps.MoveNext()) {
        for (; read < stand.Recorder->Messages.size(); ++read) {
            const auto& bytes = stand.Recorder->Messages[read];
            if (static_cast<QZMessageTypes>(bytes[0]) != QZMessageTypes::RaceTickFast) continue;
            Quarn::Core::UDP::ByteArrayReader reader(std::span<const uint8_t>(bytes).subspan(1));
            ticks.push_back(WithSequence(std::make_shared<RaceTickFast>(reader),
                                         static_cast<uint32_t>(ticks.size() + 1)));
        }
    }
    return ticks;
}

// The largest distance between a predicted car and the same car in the server tick nearest the
// prediction's race time, over every displayed tick of the race.
struct LinkResult {
    float maxError = 0.0f;
    int32_t consumed = 0;
};

LinkResult RunOverLink(const std::vector<TickPtr>& server, uint32_t linkSeed, float dropRate, float bunchRate) {
    auto smoother = MakeSmoother();
    std::mt19937 random(linkSeed);
    std::uniform_real_distribution<float> chance(0.0f, 1.0f);
    std::vector<TickPtr> held;
    LinkResult result;
    for (const TickPtr& sent : server) {
        // A copy per delivery: the smoother writes its corrections into the ticks it consumes.
        auto records = std::make_shared<RaceTickFast::Records>(*sent->TickUpdates);
        auto copy = WithSequence(std::make_shared<RaceTickFast>(records, sent->RaceTime), sent->Sequence());
        const float roll = chance(random);
        if (roll < dropRate) {
        } else if (roll < dropRate + bunchRate) {
            held.push_back(copy);
        } else {
            for (TickPtr& late : held) smoother->PutTick(std::move(late));
            held.clear();
            smoother->PutTick(copy);
        }
        const TickPtr shown = smoother->GetTick(k_dt);
        if (!smoother->RaceStarted() || !smoother->OldTicksFast()[0]) continue;
        const auto nearest = std::min_element(server.begin(), server.end(), [&](const TickPtr& a, const TickPtr& b) {
            return std::fabs(a->RaceTime - shown->RaceTime) < std::fabs(b->RaceTime - shown->RaceTime);
        });
        const auto& truth = *(*nearest)->TickUpdates;
        const auto& predicted = *shown->TickUpdates;
        for (std::size_t i = 0; i < truth.size(); ++i) {
            const float dx = predicted[i].WorldPosX - truth[i].WorldPosX;
            const float dy = predicted[i].WorldPosY - truth[i].WorldPosY;
            result.maxError = std::max(result.maxError, std::sqrt(dx * dx + dy * dy));
        }
    }
    result.consumed = smoother->TotalReal();
    return result;
}

TEST(TickSmootherTest, OverALossyBunchingLinkThePredictionStaysNearTheServerRace) {
    const std::vector<TickPtr> server = ServerRaceTicks(4321, 900);
    ASSERT_GT(server.size(), 600u);
    struct Case {
        const char* name;
        float drop;
        float bunch;
        float bound;  // metres, measured with margin
    };
    // Measured: 1.90 m clean and bunched, 5.04 m with a fifth dropped, 3.00 m with both (the
    // sample cars brake for their tyres' grip in the slow corners, which a lost tick hides).
    for (const Case& c : {Case{"clean", 0.0f, 0.0f, 2.5f}, Case{"20% dropped", 0.2f, 0.0f, 6.0f},
                          Case{"20% bunched", 0.0f, 0.2f, 2.5f}, Case{"10% dropped, 10% bunched", 0.1f, 0.1f, 3.5f}}) {
        const LinkResult result = RunOverLink(server, 77u, c.drop, c.bunch);
        std::printf("%s: max error %.3f m, consumed %d\n", c.name, static_cast<double>(result.maxError), result.consumed);
        EXPECT_LT(result.maxError, c.bound) << c.name;
        EXPECT_GT(result.consumed, static_cast<int32_t>(server.size()) / 2) << c.name;
    }
}

// What a shown tick says at the moment it is shown: its own fields and its records' values.
struct ShownTick {
    float raceTime = 0.0f;
    uint32_t sequence = 0;
    bool fake = false;
    std::vector<float> values;
    bool operator==(const ShownTick&) const = default;
};

ShownTick Read(const RaceTickFast& tick) {
    ShownTick shown{tick.RaceTime, tick.Sequence(), tick.FakeTick, {}};
    for (const Messages::CarTickFast& record : *tick.TickUpdates) {
        shown.values.insert(shown.values.end(), {record.WorldPosX, record.WorldPosY, record.Yaw,
                                                 static_cast<float>(record.NextSpan), static_cast<float>(record.PitProgress),
                                                 record.Skidding ? 1.0f : 0.0f, static_cast<float>(record.index)});
    }
    return shown;
}

TEST(TickSmootherTest, ShownTicksAreReusedOnlyOnceLetGoAndShowTheSameWhetherReusedOrNot) {
    const std::vector<TickPtr> server = ServerRaceTicks(2468, 400);
    ASSERT_GT(server.size(), 300u);
    auto logger = std::make_shared<RecordingLogger>();
    TickSmoother keeping(SampleInit({}, logger), 1234);
    TickSmoother lettingGo(SampleInit({}, std::make_shared<RecordingLogger>()), 1234);
    std::vector<TickPtr> kept;
    std::vector<ShownTick> keptAsShown;
    std::vector<const RaceTickFast*> reusedObjects;
    int32_t merged = 0;
    for (const TickPtr& sent : server) {
        for (TickSmoother* smoother : {&keeping, &lettingGo}) {
            // A copy per delivery: the smoother writes its corrections into the ticks it consumes.
            auto records = std::make_shared<RaceTickFast::Records>(*sent->TickUpdates);
            smoother->PutTick(WithSequence(std::make_shared<RaceTickFast>(records, sent->RaceTime), sent->Sequence()));
        }
        // Until a first server tick has been consumed the local race's own tick is shown.
        const bool mergedTick = static_cast<bool>(keeping.OldTicksFast()[0]);
        const TickPtr held = keeping.GetTick(k_dt);
        const ShownTick expected = Read(*held);
        const RaceTickFast* object = nullptr;
        {
            const TickPtr shown = lettingGo.GetTick(k_dt);
            ASSERT_EQ(Read(*shown), expected) << "step " << merged;
            object = shown.get();
        }
        if (!mergedTick) continue;
        ++merged;
        // A tick still held is never handed out again, so what it said stays as it was shown.
        for (const TickPtr& earlier : kept) ASSERT_NE(earlier.get(), held.get());
        kept.push_back(held);
        keptAsShown.push_back(expected);
        if (std::find(reusedObjects.begin(), reusedObjects.end(), object) == reusedObjects.end())
            reusedObjects.push_back(object);
    }
    ASSERT_GT(merged, 300);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i]->RaceTime, keptAsShown[i].raceTime) << i;
        EXPECT_EQ(kept[i]->Sequence(), keptAsShown[i].sequence) << i;
    }
    // A caller that lets each tick go is shown the same one or two objects all race long.
    EXPECT_LE(reusedObjects.size(), 2u);
    // The prediction race's lines describe guesses, and none reaches the race's logger.
    EXPECT_TRUE(logger->Lines().empty()) << logger->Formatted().front();
}

}  // namespace
}  // namespace QZSimulation::testing
