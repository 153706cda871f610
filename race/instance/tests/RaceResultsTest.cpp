// Disconnections, forfeits and results: the forfeit report and the rival's win, players that
// never got ready, everyone gone, the instance's lifespan, the end-of-match report's lap times
// and ids, the debug end of the match, the set-up checks, the bot rival's flags and the bots'
// boosts.

#include "net/realtime/race/DebugEndMatch.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/RaceFinished.h"
#include "net/realtime/race/RaceReady.h"
#include "sim/math/HMathf.h"
#include "net/realtime/race/SetBoost.h"
#include "sim/race/FakeSignalManager.h"
#include "race/instance/LocalRace.h"
#include "race/instance/ServerRace.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>

namespace QZSimulation::testing {
namespace {

using pitlune::ECarType;
using pitlune::RaceMode;
using Stand = RaceStand<ServerRace>;

// Two human players and no bot rival, so either side can disconnect, forfeit or fail to get ready.
// Each call returns a fresh value, and tests that need more switch it on in their own copy.
SampleRaceOptions TwoPlayers() {
    SampleRaceOptions options;
    options.secondPlayer = true;
    options.botRival = false;
    options.recordTicks = false;
    return options;
}

// Works only for a race whose signal manager is the fake one. With any other, the cast gives null
// and the throw ends the test with a reason, where a null dereference would crash the whole run.
// The reference is to the race's own manager, so it must not be used after the race is gone.
pitlune::FakeSignalManager& Signals(AbstractRace& race) {
    auto* fake = dynamic_cast<pitlune::FakeSignalManager*>(race.GetSignalManager().get());
    if (!fake) throw std::logic_error("the race has no offline signal manager");
    return *fake;
}

// The JSON body of the one call to the endpoint.
nlohmann::json BodyOf(AbstractRace& race, std::string_view endpoint) {
    // Stays a JSON null when no request matches. With several matches the last body wins, and the
    // count below then fails the test.
    nlohmann::json found;
    int32_t calls = 0;
    for (const auto& [url, body] : Signals(race).requestsSent()) {
        // Compares only the end of the URL, so whatever precedes the endpoint in it does not
        // matter. The length test has to come first: for a URL shorter than the endpoint the
        // unsigned subtraction would wrap round, and compare would throw for a position out of
        // range.
        if (url.size() >= endpoint.size() && url.compare(url.size() - endpoint.size(), endpoint.size(), endpoint) == 0) {
            found = nlohmann::json::parse(body);
            ++calls;
        }
    }
    EXPECT_EQ(calls, 1) << endpoint;
    return found;
}

// Covers one forfeit from end to end: the forfeit request, the swap of the team to a bot, the
// message to the remaining client, and the end-of-match report that names the rival as winner.
TEST(RaceResultsTest, ForfeitMidRaceReportsTheForfeitAndTheRivalWins) {
    SampleRaceOptions options = TwoPlayers();
    options.strongSecondTeam = true;
    Stand stand(options, 99);
    // Both of player 0's cars carry the one boost record the team brought.
    const base::Guid boost = base::Guid::Parse(k_testBoostGuid);
    // The boosts have to be set before the race begins, because both cars use theirs at the start.
    // The forfeit at 2 s of race time then comes after both uses, so the forfeit report can
    // already count them.
    ASSERT_TRUE(stand.StepUntil(RaceMode::QualifyingEndCountdown));
    stand.Race->HandleNetworkMessage(Stand::From<Messages::SetBoost>(0, 0, 0, boost));
    stand.Race->HandleNetworkMessage(Stand::From<Messages::SetBoost>(0, 0, 1, boost));
    stand.Clients[0]->ForfeitAtRaceTime = 2.0f;

    stand.RunToEnd();

    auto& signals = Signals(*stand.Race);
    ASSERT_TRUE(signals.DidForfeit());
    const auto forfeit = BodyOf(*stand.Race, pitlune::SignalManager::k_forfeitMatch);
    EXPECT_EQ(forfeit["forfeitIndex"], 0);
    EXPECT_EQ(forfeit["quitViaPauseMenu"], true);
    // The shared boost was used by both cars at the start: it is reported once, with both uses.
    EXPECT_EQ(forfeit["boostsEquipped"], nlohmann::json::array({k_testBoostGuid}));
    // Uses are reported as negative amounts: one by each of the two cars gives a single entry of
    // -2, not two entries of -1. The entry lines up with the one id in boostsEquipped.
    EXPECT_EQ(forfeit["boostsUsed"], nlohmann::json::array({-2}));

    EXPECT_EQ(stand.Race->ForfeitedPlayer(), 0);
    EXPECT_TRUE(stand.Race->ForfeitedAfterReady());
    EXPECT_EQ(stand.Race->Cars->GetTeam(0)->Type(), ECarType::AIBot);
    // The client that stayed must be told that its rival is now driven by a bot.
    EXPECT_FALSE(stand.Clients[1]->GetReceivedMessagesOfType<Quarn::Core::UDP::UDPMessageBase>(
                                      QZMessageTypes::PlayerSwappedForBot)
                     .empty());
    EXPECT_EQ(stand.Race->WinningTeam(), 1);
    const auto end = BodyOf(*stand.Race, pitlune::SignalManager::k_endMatch);
    EXPECT_EQ(end["winnerIndex"], 1);
    // The forfeit stays on player 0's record to the end of the match, even though the team has
    // been a bot since the swap.
    EXPECT_EQ(end["forfeits"], nlohmann::json::array({0}));
    EXPECT_EQ(end["scores"][0], 0);  // a bot-driven team scores nothing for its player
    EXPECT_EQ(stand.Race->GetState(), AbstractRace::InstanceState::ReadyToQuit);
}

TEST(RaceResultsTest, EveryoneGoneSwitchesBothTeamsToBotsAndReportsOnceWithoutForfeit) {
    Stand stand(TwoPlayers(), 5);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Race));
    // Both players leave before the next tick, so that one tick finds nobody connected. A tick
    // between the two calls would instead see one player leave while the other remained, which is
    // another case.
    stand.Link->DisconnectPlayer(0);
    stand.Link->DisconnectPlayer(1);
    stand.Race->UpdateTick();
    EXPECT_EQ(stand.Race->Cars->GetTeam(0)->Type(), ECarType::AIBot);
    EXPECT_EQ(stand.Race->Cars->GetTeam(1)->Type(), ECarType::AIBot);
    EXPECT_TRUE(stand.Logger->Contains("No players are connected, changing both to bots and shutting down in Race mode."));
    EXPECT_FALSE(Signals(*stand.Race).DidForfeit());
    // The match is still reported as ended, but not as forfeited, since no rival was left to win
    // by it.
    EXPECT_TRUE(Signals(*stand.Race).DidEndMatch());
    EXPECT_EQ(stand.Race->Mode(), RaceMode::Finished);
    // A further tick must not report again: the log line is still counted once and the total stays
    // at two messages.
    stand.Race->UpdateTick();
    EXPECT_EQ(stand.Logger->Count("Reporting results after all players disconnected"), 1);
    EXPECT_EQ(Signals(*stand.Race).NumMessagesSent(), 2);  // the match start and one end
}

TEST(RaceResultsTest, PlayerThatNeverGotReadyIsDisconnectedAndBecomesABotWithoutForfeit) {
    Stand stand(TwoPlayers(), 6);
    // With both confirmations withheld, player 1 never counts as ready, while player 0 goes
    // through the set-up as usual.
    stand.Clients[1]->ShouldConfirmTrackLoaded = false;
    stand.Clients[1]->ShouldConfirmRaceReadyReceived = false;
    // Qualifying is reached only after the wait for player 1 has run out, so the limit of 2000 has
    // to outlast those 20 s.
    ASSERT_TRUE(stand.StepUntil(RaceMode::Qualifying, 2000));
    // Disconnected on the tick the wait first reached 20 s; counted, though it has no session.
    EXPECT_TRUE(stand.Logger->Contains("Player 1 didn't connect or acknowledge in time, turning player into bot"));
    EXPECT_TRUE(stand.Logger->Contains("Couldn't flag player not connected, session 1 does not exist"));
    EXPECT_EQ(stand.Race->Cars->GetTeam(1)->Type(), ECarType::AIBot);
    EXPECT_TRUE(stand.Logger->Contains("Player 1 disconnected before being ready, don't forfeit their wager"));
    EXPECT_FALSE(Signals(*stand.Race).DidForfeit());
    // The match start names the player that had not joined.
    EXPECT_EQ(Signals(*stand.Race).ParseForfeitsFromStartMatchResponse(), std::vector<int32_t>{1});
    // The list of forfeits and the forfeit request are separate things: player 1 is in the list
    // although no request was sent for it.
    EXPECT_EQ(stand.Race->GetForfeits(), (std::vector<int32_t>{1}));
}

TEST(RaceResultsTest, EachPlayerGetsOneRaceReadyNamingTheOtherAsRival) {
    Stand stand(TwoPlayers(), 8);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Qualifying));
    for (int32_t player = 0; player < 2; ++player) {
        const auto ready = stand.Clients[static_cast<std::size_t>(player)]->GetReceivedMessagesOfType<Messages::RaceReady>(
            QZMessageTypes::RaceReady);
        // Fatal on purpose, because the checks below read ready[0]. Exactly one message is
        // expected, so a repeated one fails as well.
        ASSERT_EQ(ready.size(), 1u);
        EXPECT_EQ(ready[0]->PlayerTeamIndex, player);
        // With two teams the rival's index is 1 - player: player 0 is given rival 1, and player 1
        // is given rival 0.
        EXPECT_EQ(ready[0]->RivalTeamIndex, 1 - player);
        EXPECT_EQ(ready[0]->Rival.Name, player == 0 ? "Rival" : "Tester");
        // The seed is the 8 passed to the stand. Both clients must receive the same one.
        EXPECT_EQ(ready[0]->RandomSeed, 8);
        EXPECT_EQ(ready[0]->MatchID, stand.Race->MatchId());
    }
    EXPECT_EQ(Signals(*stand.Race).ParseForfeitsFromStartMatchResponse(), std::vector<int32_t>{});
}

TEST(RaceResultsTest, LiveInstanceOlderThanItsLifespanReportsItsResult) {
    Stand stand(TwoPlayers(), 7);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Race));
    // Read after the race was built, so the instance is slightly older than the offsets below say.
    // At 1100 s it is still well under the limit of 1200, and at 1201 s it is past it. Replacing
    // the clock spares the test a real wait.
    const base::DateTime created = base::DateTime::UtcNow();
    stand.Race->SetClock([created] { return created.AddSeconds(1100.0); });
    stand.Race->UpdateTick();
    EXPECT_FALSE(Signals(*stand.Race).DidEndMatch());
    stand.Race->SetClock([created] { return created.AddSeconds(1201.0); });
    stand.Race->UpdateTick();
    EXPECT_TRUE(Signals(*stand.Race).DidEndMatch());
    EXPECT_TRUE(stand.Logger->Contains("exceeded 1200, shutting down"));
}

// Ends a race early through the debug message, then checks that what follows agrees with it: the
// placing on the track, the final ranks, the end-of-match report and the finish message.
TEST(RaceResultsTest, DebugEndMatchPlacesTheTeamsAndEndsTheRace) {
    SampleRaceOptions options = TwoPlayers();
    options.allowDebugCommands = true;
    Stand stand(options, 3);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Race));
    stand.Race->HandleNetworkMessage(Stand::From<Messages::DebugEndMatch>(0, 1, true));
    const auto& cars = *stand.Race->Cars;
    const float length = stand.Race->GetTrackLayout()->TrackDistance;
    // Car index is 1 + 2 * team + driver, so team 1's driver 0 is car 3 and its driver 1 is car 4.
    // The cars are set 100 apart short of the full track length, which gives the running order 3,
    // 1, 2, 4.
    EXPECT_EQ(cars.CarAtIndex(3).TrackDistance(), length - 100.0f);  // team 1, driver 0
    EXPECT_EQ(cars.CarAtIndex(4).TrackDistance(), length - 400.0f);
    EXPECT_EQ(cars.CarAtIndex(1).TrackDistance(), length - 200.0f);
    EXPECT_EQ(cars.CarAtIndex(2).TrackDistance(), length - 300.0f);
    // Cars from index 5 on belong to neither player's team. They are taken off the track and put
    // back to distance 0, so they cannot come between the four placed cars.
    for (int32_t i = 5; i < cars.NumCars(); ++i) {
        EXPECT_TRUE(cars.CarAtIndex(i).RemovedFromTrack());
        EXPECT_EQ(cars.CarAtIndex(i).TrackDistance(), 0.0f);
    }
    // The timer is already at the rule's end value, which is why a single further tick is enough
    // to reach Finished.
    EXPECT_EQ(stand.Race->RaceFinishingTimer(), stand.Race->Rules->TimeAtEndOfRace);
    stand.Race->UpdateTick();
    EXPECT_EQ(stand.Race->Mode(), RaceMode::Finished);

    // Nobody completed a lap: no team offers a lap time of 0 ms.
    const auto end = BodyOf(*stand.Race, pitlune::SignalManager::k_endMatch);
    // The largest int32 stands for "no lap time". A 0 would look like the fastest lap of all,
    // whereas this value loses to any real time. When neither team has a time, the best index is
    // -1.
    const int32_t none = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(end["bestLapTime"], nlohmann::json::array({none, none}));
    EXPECT_EQ(end["bestLapIndex"], -1);
    EXPECT_EQ(end["socialIDs"], nlohmann::json::array({1001, -1}));
    EXPECT_EQ(end["startPositions"].size(), 2u);
    EXPECT_EQ(end["positions"][1].size(), 2u);

    // Every car is finished with a final rank: the four placed cars in their order, the cars
    // taken off the track after them. The finish message carries the same ranks.
    std::vector<int32_t> ranks;
    for (const auto& car : cars) {
        if (car->IsSafetyCar()) continue;
        EXPECT_TRUE(car->FinishedRace()) << car->CarIndex();
        ranks.push_back(car->FinalRaceRank);
    }
    // The ranks were gathered in car order without the safety car, so ranks[0] belongs to car 1.
    // The running order 3, 1, 2, 4 therefore reads as {2, 3, 1, 4}: car 1 second, car 2 third, car
    // 3 first, car 4 fourth.
    EXPECT_EQ(std::vector<int32_t>(ranks.begin(), ranks.begin() + 4), (std::vector<int32_t>{2, 3, 1, 4}));
    std::vector<int32_t> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    // Once sorted, the ranks must be exactly 1 to n. A gap or a repeat among the removed cars
    // would show here.
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], static_cast<int32_t>(i) + 1);

    stand.RunToEnd();
    const auto finished =
        stand.Clients[0]->GetReceivedMessagesOfType<Messages::RaceFinished>(QZMessageTypes::RaceFinished);
    ASSERT_FALSE(finished.empty());
    const auto& records = finished.back()->CarRaceResultRecords;
    // The loop pairs records[i] with ranks[i], so both need the same length and the same car
    // order, with the safety car left out of each.
    ASSERT_EQ(records.size(), ranks.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].CarFinishRank, ranks[i]) << "car " << static_cast<int32_t>(records[i].CarIndex);
    }
}

TEST(RaceResultsTest, FinishedRaceReportsEachTeamsBestLapInMilliseconds) {
    Stand stand(TwoPlayers(), 21);
    stand.RunToEnd();
    const auto end = BodyOf(*stand.Race, pitlune::SignalManager::k_endMatch);
    for (int32_t team = 0; team < 2; ++team) {
        int32_t best = std::numeric_limits<int32_t>::max();
        for (const auto& car : stand.Race->Cars->GetTeamCars(team)) {
            // A best lap of 0 means that no lap was completed. It would win the minimum below and
            // hide the team's real best, so it stops the test.
            ASSERT_GT(car->BestLapTime(), 0.0f);
            const float milliseconds = car->BestLapTime() * 1000.0f;
            // The time is scaled to milliseconds before it is rounded: 83.4567 s becomes 83456.7
            // and then 83457. Rounding the seconds first would lose the fraction.
            best = std::min(best, KilnEngineNetStandard::HMathf::RoundToInt(milliseconds));
        }
        EXPECT_EQ(end["bestLapTime"][static_cast<std::size_t>(team)], best);
    }
    EXPECT_EQ(end["finishedRace"], nlohmann::json::array({0, 1}));
    EXPECT_EQ(end["winnerIndex"], stand.Race->WinningTeam());
}

// ---- Set-up ----

TEST(RaceResultsTest, SetUpChecksFailTheConstruction) {
    struct Case {
        const char* message;
        std::function<void(QZServerRaceInitializationObject&)> spoil;
    };
    // Each entry pairs one defect with the exact message it must cause. The sample has one player
    // name, so clearing the ids gives the "1 != 0" of the first case.
    const std::vector<Case> cases{
        {"Mismatch: 1 player names passed in != 0 social IDs", [](auto& init) { init.PlayerIDs.clear(); }},
        {"There are only 10 AI teams defined, trying to add 11",
         [](auto& init) { init.aiTeams.resize(11, init.aiTeams.front()); }},
        {"Track layout (9904b912-613f-4009-8d19-a506d02c8594) is null", [](auto& init) { init.layout = nullptr; }},
        {"Track guid is null or empty", [](auto& init) { init.TrackData->trackGuid.clear(); }},
        {"Track qualifying times are 0", [](auto& init) { init.TrackData->bestHardTime = 0.0f; }},
        {"Rules have not been assigned in constructor", [](auto& init) { init.gameRules = nullptr; }},
        {"Server Track Data is null", [](auto& init) { init.TrackData = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Built anew for each case, so that only one thing is wrong at a time and an earlier
        // defect cannot set off a different check.
        auto init = SampleInit({}, std::make_shared<RecordingLogger>());
        c.spoil(init);
        try {
            ServerRace race(init);
            ADD_FAILURE() << "constructed";
        } catch (const base::ArgumentException& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // A local race checks neither the names nor, not being live, the layout.
    auto init = SampleInit({}, std::make_shared<RecordingLogger>());
    init.PlayerIDs.clear();
    EXPECT_NO_THROW(LocalRace(init, true, false));
}

// The flags are random, so the test draws 50 times and checks ranges. For a player's highest of
// 10, the bot's highest is 9 or 10 and its current flags are at most one lower, so they lie
// between 8 and 10. For 0 both stay 0 and never go negative.
TEST(RaceResultsTest, BotRivalFlagsStayNearThePlayersHighest) {
    EXPECT_EQ(AbstractRace::GenerateRandomFlags(0), std::make_pair(0, 0));
    for (int32_t i = 0; i < 50; ++i) {
        const auto [flags, highest] = AbstractRace::GenerateRandomFlags(10);
        EXPECT_TRUE(highest == 9 || highest == 10) << highest;
        EXPECT_LE(flags, highest);
        EXPECT_GE(flags, highest - 1);
    }
    EXPECT_THROW(AbstractRace::GenerateRandomFlags(-20), base::ArgumentOutOfRangeException);
}

TEST(RaceResultsTest, BotCarsTakeTheirTeamsBoostsOrElseTheStatBoost) {
    enum class Kind { None, Team, Stat };
    struct Case {
        const char* name;
        int32_t ownedByRival;
        // Governs the fallback boost: with 0, a car without a team boost gets none at all.
        int32_t botStatWeight;
        std::array<Kind, 2> expected;  // by driver
    };
    // The team's list holds one boost: it goes to driver 0 only.
    for (const Case& c : {Case{"owned boost", 3, 25, {Kind::Team, Kind::Stat}},
                          Case{"nothing owned", 0, 25, {Kind::Stat, Kind::Stat}},
                          Case{"no weight", 0, 0, {Kind::None, Kind::None}}}) {
        SCOPED_TRACE(c.name);
        auto init = SampleInit({}, std::make_shared<RecordingLogger>());
        // Sets how many of its single boost the bot team owns. At 0 the boost is still in the list
        // but must not be handed out, so both drivers fall back to the stat boost.
        init.boosts[1].front()->Owned = c.ownedByRival;
        init.BotStatImprovementWeight = c.botStatWeight;
        LocalRace race(init, true, false);
        race.Init();
        for (const auto& car : race.Cars->GetTeamCars(1)) {
            const auto& boost = car->Boost();
            Kind kind = Kind::None;
            // Both kinds arrive as an ordinary boost on the car and only the GUID tells them
            // apart. A null boost leaves the kind at None.
            if (boost) kind = pitlune::BoostRaceData::IsGUIDBotStatBuff(boost->Guid) ? Kind::Stat : Kind::Team;
            EXPECT_EQ(kind, c.expected[static_cast<std::size_t>(car->DriverIndex())]) << car->DriverIndex();
        }
        // A human team's cars get nothing from the race.
        for (const auto& car : race.Cars->GetTeamCars(0)) EXPECT_EQ(car->Boost(), nullptr);
    }
}

TEST(RaceResultsTest, ServiceTokenNeverReachesTheLog) {
    Stand stand(TwoPlayers(), 1);
    const std::string token = "secret-service-token-1234";
    // Set before the first step, so everything logged up to the match start is written with the
    // token in place.
    stand.Race->SetServiceToken(token);
    EXPECT_EQ(stand.Race->ServiceToken(), token);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Qualifying));
    std::shared_ptr<AbstractRace::Signal> signal;
    ASSERT_TRUE(stand.Race->TryReceiveSignal(signal));  // the match start goes to the host
    for (const std::string& line : stand.Logger->Formatted()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace QZSimulation::testing
