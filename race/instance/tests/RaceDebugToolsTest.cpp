// The race's debug and tool operations: re-rolling the crash and breakdown draws, breaking
// down the leading car, swapping the track layout, restarting the race, the players' display
// records, and the start mode's load time-out and pre-start forfeits.

#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/RaceInitTick.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/race/FakeSignalManager.h"
#include "race/instance/LocalRace.h"
#include "race/instance/ServerRace.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace QZSimulation::testing {
namespace {

using pitlune::ECarType;
using pitlune::RaceMode;
using Stand = RaceStand<ServerRace>;

SampleRaceOptions TwoPlayers(int32_t laps = 5) {
    SampleRaceOptions options;
    options.secondPlayer = true;
    options.botRival = false;
    options.recordTicks = false;
    options.laps = laps;
    options.aiTeams = 5;
    return options;
}

// Every car's scheduled sector, by car index.
std::vector<int32_t> Schedule(const AbstractRace& race, bool crashes) {
    std::vector<int32_t> sectors;
    for (const auto& car : *race.Cars) {
        sectors.push_back(crashes ? car->CrashBehaviour.CrashOnSector() : car->CrashBehaviour.BreakdownOnSector());
    }
    return sectors;
}

TEST(RaceDebugToolsTest, ReRollsDrawNewAICrashesAndBreakdownsTheSameWayOnEveryHost) {
    struct Case {
        const char* name;
        bool crashes;
        std::function<void(AbstractRace&)> reRoll;
    };
    const std::vector<Case> cases{
        {"crashes", true, [](AbstractRace& r) { r.DebugReRollCrashSystem(); }},
        {"breakdowns", false, [](AbstractRace& r) { r.DebugReRollBreakdownSystem(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Over a few seeds at least one second re-roll must move a scheduled event.
        bool anyChanged = false;
        for (int32_t seed : {3, 4, 5, 6}) {
            Stand first(TwoPlayers(), seed);
            Stand second(TwoPlayers(), seed);
            // The first series crashes rarely: this copy of its track data makes crashes likely.
            for (Stand* stand : {&first, &second}) {
                stand->Race->TrackData->aiCarCrashChance = 0.9f;
                stand->Race->TrackData->maxAICarCrashes = 4;
            }
            // Each re-roll draws anew from the race's own table: two races re-rolled alike agree.
            c.reRoll(*first.Race);
            c.reRoll(*second.Race);
            const std::vector<int32_t> before = Schedule(*first.Race, c.crashes);
            EXPECT_EQ(before, Schedule(*second.Race, c.crashes)) << "seed " << seed;
            c.reRoll(*first.Race);
            c.reRoll(*second.Race);
            const std::vector<int32_t> after = Schedule(*first.Race, c.crashes);
            EXPECT_EQ(after, Schedule(*second.Race, c.crashes)) << "seed " << seed;
            anyChanged = anyChanged || after != before;
            // Only AI cars are drawn; the player teams' and the safety car's stay unscheduled.
            for (const auto& car : *first.Race->Cars) {
                if (car->Type() == ECarType::AI) continue;
                EXPECT_EQ(after[static_cast<std::size_t>(car->CarIndex())], -1) << car->CarIndex();
            }
        }
        EXPECT_TRUE(anyChanged);
    }
}

TEST(RaceDebugToolsTest, BreakdownOfTheLeadingCarTakesTheBestRankedPendingCarUntilNoneIsLeft) {
    Stand stand(TwoPlayers(), 12);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Race));
    for (int32_t i = 0; i < 30; ++i) stand.Race->UpdateTick();
    int32_t brokenDown = 0;
    while (true) {
        std::vector<ServerCar*> pending;
        for (const auto& car : *stand.Race->Cars) {
            if (car->IsWaitingToBreakDown()) pending.push_back(car.get());
        }
        stand.Logger->Clear();
        stand.Race->DebugBreakdownLeadingAICar();
        if (pending.empty()) break;
        const auto best = std::min_element(pending.begin(), pending.end(), [](const ServerCar* a, const ServerCar* b) {
            return a->RaceRank() < b->RaceRank();
        });
        EXPECT_TRUE((*best)->IsBrokenDown()) << (*best)->CarIndex();
        EXPECT_TRUE(stand.Logger->Contains("Breakdown triggered for car: "));
        for (const ServerCar* car : pending) {
            if (car != *best) { EXPECT_TRUE(car->IsWaitingToBreakDown()); }
        }
        ++brokenDown;
    }
    // The race director took the player teams and the safety car out of the breakdowns.
    EXPECT_EQ(brokenDown, stand.Race->Cars->NumCars() - 5);
    EXPECT_TRUE(stand.Logger->Contains("E No more cars available to breakdown!"));
}

TEST(RaceDebugToolsTest, OverwriteTrackLayoutMovesTheRaceAndEveryCarToTheNewLayout) {
    Stand stand(TwoPlayers(), 2);
    const auto oval = SampleData().GetTrack(SampleData().GetTrackData("S01_LuneOval")->trackGuid);
    ASSERT_NE(oval, stand.Race->GetTrackLayout());
    stand.Race->OverwriteTrackLayout(oval);
    EXPECT_EQ(stand.Race->GetTrackLayout(), oval);
    ASSERT_NE(stand.Race->RaceState()->m_spanCarMap, nullptr);
    EXPECT_EQ(stand.Race->RaceState()->m_spanCarMap->AllSpanCars().size(), static_cast<std::size_t>(oval->NumSpans()));
    for (const auto& car : *stand.Race->Cars) EXPECT_EQ(car->Layout(), oval) << car->CarIndex();

    // No layout: the cars are left without one, the span map stays as it was.
    const auto map = stand.Race->RaceState()->m_spanCarMap;
    stand.Race->OverwriteTrackLayout(nullptr);
    EXPECT_EQ(stand.Race->GetTrackLayout(), nullptr);
    EXPECT_EQ(stand.Race->RaceState()->m_spanCarMap, map);
    for (const auto& car : *stand.Race->Cars) EXPECT_EQ(car->Layout(), nullptr) << car->CarIndex();
}

TEST(RaceDebugToolsTest, RestartPutsTheFieldBackOnTheGridAndSendsTheStartAgain) {
    Stand stand(TwoPlayers(), 8);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Race));
    std::vector<float> grid;
    for (const auto& car : *stand.Race->Cars) grid.push_back(car->TrackDistance());
    for (int32_t i = 0; i < 300; ++i) stand.Race->UpdateTick();
    const int32_t ticks = stand.Race->RaceState()->TotalTicks;
    ASSERT_GT(stand.Race->Cars->CarAtIndex(1).TrackDistance(), grid[1] + 100.0f);

    stand.Race->DebugRestartRace();
    EXPECT_EQ(stand.Race->ElapsedRealTime(), 0.0f);
    EXPECT_EQ(stand.Race->RaceState()->ElapsedSimTime, 0.0f);
    EXPECT_EQ(stand.Race->RaceState()->TotalTicks, ticks) << "the restart keeps the tick count";
    for (const auto& car : *stand.Race->Cars) {
        EXPECT_EQ(car->TrackDistance(), grid[static_cast<std::size_t>(car->CarIndex())]) << car->CarIndex();
    }
    const DummyClient& client = *stand.Clients[0];
    EXPECT_EQ(client.GetReceivedMessagesOfType<Quarn::Core::UDP::UDPMessageBase>(QZMessageTypes::RaceStarted).size(), 2u);
    EXPECT_EQ(client.GetReceivedMessagesOfType<Quarn::Core::UDP::UDPMessageBase>(QZMessageTypes::RaceInitTick).size(), 1u);

    // It races on from there to the end.
    stand.RunToEnd();
    EXPECT_EQ(stand.Race->GetState(), AbstractRace::InstanceState::ReadyToQuit);

    // Outside the race proper a restart changes nothing.
    Stand waiting(TwoPlayers(), 8);
    ASSERT_TRUE(waiting.StepUntil(RaceMode::Qualifying));
    waiting.Race->DebugRestartRace();
    EXPECT_EQ(waiting.Race->Mode(), RaceMode::Qualifying);
}

TEST(RaceDebugToolsTest, PlayerMatchmakingDataHoldsBothTeamsDisplayRecords) {
    Stand stand(TwoPlayers(), 1);
    const auto records = stand.Race->CreatePlayerMatchmakingData();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Name, "Tester");
    EXPECT_EQ(records[0].SocialID, 1001);
    EXPECT_EQ(records[1].Name, "Rival");
    EXPECT_EQ(records[1].SocialID, 0);
    const auto loadout = SampleData().GetTestLoadout("Starter");
    for (const auto& record : records) EXPECT_EQ(record.Loadout, loadout);
}

// The start mode's second time-out: a player that acknowledged its race-ready but never
// reports its track loaded is turned into a bot on the first tick past both waits (40 s).
TEST(RaceDebugToolsTest, APlayerThatNeverLoadsIsDisconnectedOnTheFirstTickPastFortySeconds) {
    Stand stand(TwoPlayers(), 6);
    stand.Clients[1]->ShouldConfirmTrackLoaded = false;
    ASSERT_TRUE(stand.StepUntil(RaceMode::WaitingForConnection));
    int32_t expectedTicks = 0;
    for (float timer = 0.0f; !(timer > 40.0f); timer += 0.033f) ++expectedTicks;

    int32_t ticks = 0;
    while (!stand.Logger->Contains("Waiting for players to load track") && ticks < 2000) {
        stand.Race->UpdateTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, expectedTicks);
    EXPECT_TRUE(stand.Logger->Contains(
        "Player 1 didn't send QZSimulation.Messages.QualifyingPlayerLoaded in time, turning player into bot"));
    EXPECT_FALSE(stand.Logger->Contains("Player 0 didn't send"));
    EXPECT_FALSE(stand.Logger->Contains("didn't connect or acknowledge in time"));
    stand.Race->UpdateTick();
    EXPECT_EQ(stand.Race->Cars->GetTeam(1)->Type(), ECarType::AIBot);
    EXPECT_EQ(stand.Race->Mode(), RaceMode::Qualifying);
}

// A player missing at the match start, whose disconnection then makes it the forfeiting
// player, is listed once, in the result sent to the backend too.
TEST(RaceDebugToolsTest, APlayerMissingAtTheStartIsListedOnceAsForfeited) {
    Stand stand(TwoPlayers(2), 9);
    stand.Clients[1]->ShouldConfirmTrackLoaded = false;
    stand.Clients[1]->ShouldConfirmRaceReadyReceived = false;
    stand.RunToEnd();
    EXPECT_EQ(stand.Race->ForfeitedPlayer(), 1);
    EXPECT_FALSE(stand.Race->ForfeitedAfterReady());
    EXPECT_EQ(stand.Race->GetForfeits(), (std::vector<int32_t>{1}));
    auto* signals = dynamic_cast<pitlune::FakeSignalManager*>(stand.Race->GetSignalManager().get());
    ASSERT_NE(signals, nullptr);
    EXPECT_FALSE(signals->DidForfeit());
    int32_t reports = 0;
    for (const auto& [url, body] : signals->requestsSent()) {
        if (url.find(pitlune::SignalManager::k_endMatch) == std::string::npos) continue;
        EXPECT_EQ(nlohmann::json::parse(body)["forfeits"], nlohmann::json::array({1}));
        ++reports;
    }
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace QZSimulation::testing
