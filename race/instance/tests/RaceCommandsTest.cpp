// The player and debug commands: nonces, the modes and times each command is taken in, boost
// selection and purchases, emotes and their filter, the take-back of a bot-driven team, the
// debug gate, and errors inside a command.

#include "net/realtime/race/BoostPurchased.h"
#include "net/realtime/race/DebugCrashCar.h"
#include "net/realtime/race/DebugSetPowerUnitBattery.h"
#include "net/realtime/race/DebugSetTyres.h"
#include "net/realtime/race/DebugWinBestLap.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/PurchaseBoosts.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/SetBoost.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/race/SetStartingTyres.h"
#include "net/realtime/race/TryOpenDrs.h"
#include "sim/race/SignalManager.h"
#include "race/instance/LocalRace.h"
#include "race/instance/ServerRace.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace QZSimulation::testing {
namespace {

using pitlune::EDrivingStyle;
using pitlune::ETyreType;
using pitlune::RaceMode;
using Stand = RaceStand<ServerRace>;

// Both teams belong to players, so a test can send as player 0 or player 1. Cars are numbered from
// 1, two to a team: player 1's driver 1 is car 1 * 2 + 1 + 1 = 4.
SampleRaceOptions TwoPlayers(bool allowDebug = false) {
    SampleRaceOptions options;
    options.secondPlayer = true;
    options.botRival = false;
    options.recordTicks = false;
    options.allowDebugCommands = allowDebug;
    return options;
}

// A two-player server race that has reached the given mode.
std::unique_ptr<Stand> ServerRaceIn(RaceMode mode, bool allowDebug = false) {
    auto stand = std::make_unique<Stand>(TwoPlayers(allowDebug), 4242);
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value. If the mode isn't reached the test is marked failed but still runs on with this
    // stand.
    EXPECT_TRUE(stand->StepUntil(mode));
    return stand;
}

// ---- Drag reduction ----

// A two-player race stepped until one of the given team's cars may open its system (its DRS
// state is Ready between two ticks); that car, or none when the budget runs out.
ServerCar* StepUntilDrsReady(Stand& stand, int32_t team, int32_t maxSteps) {
    // Advances the race one step at a time, so the state can be read between steps. The pointer
    // returned belongs to the stand's race and must not outlive it.
    auto steps = stand.Race->RunNextUpdate();
    for (int32_t i = 0; i < maxSteps && steps.MoveNext(); ++i) {
        // Steps spent in other modes still count against maxSteps.
        if (stand.Race->Mode() != RaceMode::Race) continue;
        for (const auto& car : stand.Race->Cars->GetTeamCars(team)) {
            if (car->DrsBuff.DrsState == pitlune::ServerCarDrsState::Ready) return car.get();
        }
    }
    return nullptr;
}

// The first argument of From is the sending player. The test sends the same request too early,
// from the wrong player, for a driver that doesn't exist, and at last correctly; only the last may
// change the state.
TEST(RaceCommandsTest, TryOpenDrsOpensOnlyTheSendersReadyCar) {
    using State = pitlune::ServerCarDrsState;
    SampleRaceOptions options = TwoPlayers();
    options.laps = 4;
    Stand stand(options, 31);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Race));
    // Before the activation lap is complete no car may open: the request changes nothing.
    for (const auto& car : stand.Race->Cars->GetTeamCars(0)) {
        stand.Race->HandleNetworkMessage(Stand::From<Messages::TryOpenDrs>(0, 0, car->DriverIndex()));
        EXPECT_NE(car->DrsBuff.DrsState, State::Active);
    }

    ServerCar* ready = StepUntilDrsReady(stand, 0, 20000);
    ASSERT_NE(ready, nullptr);
    // The other player cannot open it, nor can a message naming a driver the team lacks.
    stand.Race->HandleNetworkMessage(Stand::From<Messages::TryOpenDrs>(1, 0, ready->DriverIndex()));
    stand.Race->HandleNetworkMessage(Stand::From<Messages::TryOpenDrs>(0, 0, 5));
    // Ready, and not merely "not Active", shows that the refused requests didn't use up the car's
    // chance to open.
    EXPECT_EQ(ready->DrsBuff.DrsState, State::Ready);
    // This line dates from the early loop, the only place so far where player 0 named this driver.
    // A request is therefore logged on receipt, even when it opens nothing.
    EXPECT_TRUE(stand.Logger->Contains("TryOpenDrs received from player 0 driver " +
                                       std::to_string(ready->DriverIndex())));

    stand.Race->HandleNetworkMessage(Stand::From<Messages::TryOpenDrs>(0, 0, ready->DriverIndex()));
    EXPECT_EQ(ready->DrsBuff.DrsState, State::Active);
    // Opening also has to start the boost timer; the state change alone isn't enough.
    EXPECT_GT(ready->DrsTimers.BoostTimeCurrent, 0.0f);
}

// ---- Nonces ----

// One nonce-carrying command kind: how to send it with a payload choice, and what it changed.
struct NonceCommand {
    const char* name;
    RaceMode mode;
    // Sends as player 0. The alternative payload differs from the normal one, so a message that
    // was wrongly applied shows on the car.
    std::function<void(Stand&, int32_t driver, uint16_t nonce, bool alternative)> send;
    // True when the car carries the alternative payload.
    std::function<bool(const ServerCar&)> showsAlternative;
    // The latest nonce the race holds for this command and this driver of player 0.
    std::function<uint16_t(const AbstractRace&, int32_t driver)> stored;
};

// Each entry pairs a sender with the car field and the nonce getter of the same command. A new
// nonce-carrying command gets the whole sequence of checks by adding an entry here.
std::vector<NonceCommand> NonceCommands() {
    return {
        {"pit state", RaceMode::Race,
         [](Stand& s, int32_t driver, uint16_t nonce, bool alternative) {
             auto message = Stand::From<Messages::SetPitState>(
                 0, static_cast<uint8_t>(driver), alternative ? ETyreType::Hard : ETyreType::Medium);
             message->Nonce = nonce;
             s.Race->HandleNetworkMessage(message);
         },
         [](const ServerCar& car) { return car.NextPitTyres() == ETyreType::Hard; },
         [](const AbstractRace& race, int32_t driver) { return race.LatestPitStateNonce(0, driver); }},
        {"driving style", RaceMode::Race,
         [](Stand& s, int32_t driver, uint16_t nonce, bool alternative) {
             auto message = Stand::From<Messages::SetDrivingStyle>(
                 0, static_cast<uint8_t>(driver), alternative ? EDrivingStyle::Conserve : EDrivingStyle::Neutral);
             message->Nonce = nonce;
             s.Race->HandleNetworkMessage(message);
         },
         [](const ServerCar& car) { return car.DrivingStyle() == EDrivingStyle::Conserve; },
         [](const AbstractRace& race, int32_t driver) { return race.LatestDrivingStyleNonce(0, driver); }},
        {"starting tyres", RaceMode::Race,
         [](Stand& s, int32_t driver, uint16_t nonce, bool alternative) {
             // Race mode is within reach of this command because the race has only just started;
             // it is refused after ten seconds of race time.
             auto message = Stand::From<Messages::SetStartingTyres>(
                 0, static_cast<uint8_t>(driver), alternative ? ETyreType::Wet : ETyreType::Medium);
             message->Nonce = nonce;
             s.Race->HandleNetworkMessage(message);
         },
         [](const ServerCar& car) { return car.CurrentTyres == ETyreType::Wet; },
         [](const AbstractRace& race, int32_t driver) { return race.LatestStartingTyreNonce(0, driver); }},
    };
}

// All commands run on one race. Each starts again at nonce 5 although the one before it ended at
// 6, so the test also fails if two commands share a nonce table.
TEST(RaceCommandsTest, OnlyANewerNonceIsAppliedAndARepeatChangesNothing) {
    auto stand = ServerRaceIn(RaceMode::Race);
    for (const NonceCommand& command : NonceCommands()) {
        SCOPED_TRACE(command.name);
        ServerCar& car = stand->Race->Cars->CarAtIndex(1);  // player 0, driver 0
        // The normal payload goes first and takes nonce 5. The alternative sent with 5 and then 4
        // must leave no trace, and 6 must apply it.
        command.send(*stand, 0, 5, false);
        EXPECT_FALSE(command.showsAlternative(car));
        EXPECT_EQ(command.stored(*stand->Race, 0), 5);
        command.send(*stand, 0, 5, true);  // the same nonce again
        EXPECT_FALSE(command.showsAlternative(car));
        command.send(*stand, 0, 4, true);  // an older one
        EXPECT_FALSE(command.showsAlternative(car));
        EXPECT_EQ(command.stored(*stand->Race, 0), 5);
        command.send(*stand, 0, 6, true);
        EXPECT_TRUE(command.showsAlternative(car));
        EXPECT_EQ(command.stored(*stand->Race, 0), 6);

        // Nonce 0 is never newer than the table's start.
        ServerCar& second = stand->Race->Cars->CarAtIndex(2);
        // Driver 1 has a slot of its own, still at 0 although driver 0 has reached 6. Since 0
        // isn't greater than 0, the message is dropped. The stored value would be 0 either way, so
        // the car's state is the real check.
        command.send(*stand, 1, 0, true);
        EXPECT_FALSE(command.showsAlternative(second));
        EXPECT_EQ(command.stored(*stand->Race, 1), 0);
    }
}

TEST(RaceCommandsTest, RefusedPitRequestStillSpendsItsNonce) {
    auto stand = ServerRaceIn(RaceMode::Race);
    ServerCar& car = stand->Race->Cars->CarAtIndex(1);
    // The crash comes before the message, so the request is refused for the car's state and not
    // for its nonce or the race mode.
    car.CrashBehaviour.Crash(pitlune::ECrashType::WallHit);  // a retired car may not pit
    auto message = Stand::From<Messages::SetPitState>(0, uint8_t{0}, ETyreType::Hard);
    message->Nonce = 3;
    stand->Race->HandleNetworkMessage(message);
    EXPECT_EQ(car.NextPitTyres(), ETyreType::None);
    // The nonce is stored before the car is checked, so a resend of number 3 can't be applied
    // later.
    EXPECT_EQ(stand->Race->LatestPitStateNonce(0, 0), 3);
    EXPECT_TRUE(stand->Logger->Contains("Player 0 trying to send pit command when they're not allowed"));
}

TEST(RaceCommandsTest, StartingTyresAreTakenUntilTenSecondsOfRaceTime) {
    struct Case {
        float raceTime;
        bool applied;
    };
    // The limit itself is included: 10.0 is taken and 10.01 is refused. Each case builds a new
    // race, which also gives nonce 1 an unused slot.
    for (const Case& c : {Case{0.5f, true}, Case{10.0f, true}, Case{10.01f, false}}) {
        SCOPED_TRACE(c.raceTime);
        auto stand = ServerRaceIn(RaceMode::Race);
        // Written straight into the shared race state, with no tick before the message is handled,
        // so the command sees exactly this time.
        stand->Race->RaceState()->ElapsedRealTime = c.raceTime;
        auto message = Stand::From<Messages::SetStartingTyres>(1, uint8_t{1}, ETyreType::Wet);
        message->Nonce = 1;
        stand->Race->HandleNetworkMessage(message);
        const ServerCar& car = stand->Race->Cars->CarAtIndex(4);  // player 1, driver 1
        EXPECT_EQ(car.CurrentTyres == ETyreType::Wet, c.applied);
        // The expected text holds 10.01 itself, which works because there is a single late case.
        // Another late time would need its own text.
        EXPECT_EQ(stand->Logger->Contains("because it arrived too late. 10.01/10 seconds into the race"), !c.applied);
    }
}

// A tyre byte of no known type (the wire carries any value) would fail the race at its next
// step: the starting-tyres command spends its nonce and changes nothing, the debug one too.
TEST(RaceCommandsTest, TyresOfNoKnownTypeAreRefusedAndTheRaceGoesOn) {
    for (const auto tyre : {ETyreType::None, static_cast<ETyreType>(5), static_cast<ETyreType>(50)}) {
        SCOPED_TRACE(static_cast<int>(tyre));
        // Debug commands are allowed here, so the debug message gets past the gate and it is the
        // tyre type that stops it.
        auto stand = ServerRaceIn(RaceMode::Race, true);
        const ServerCar& car = stand->Race->Cars->CarAtIndex(4);  // player 1, driver 1
        const ETyreType before = car.CurrentTyres;
        auto starting = Stand::From<Messages::SetStartingTyres>(1, uint8_t{1}, tyre);
        starting->Nonce = 1;
        stand->Race->HandleNetworkMessage(starting);
        EXPECT_EQ(stand->Race->LatestStartingTyreNonce(1, 1), 1);
        // Car 4 is the same car the starting-tyres command named, so one check of its tyres covers
        // both commands.
        stand->Race->HandleNetworkMessage(Stand::From<Messages::DebugSetTyres>(0, 4, tyre, 0.5f));
        EXPECT_EQ(car.CurrentTyres, before);
        EXPECT_TRUE(stand->Logger->Contains("is trying to set starting tyres to [" + std::to_string(static_cast<int>(tyre)) + "]"));
        EXPECT_TRUE(stand->Logger->Contains("Debug set tyres to [" + std::to_string(static_cast<int>(tyre)) + "]"));
        // An unknown type would only fail when the race next steps, so an unchanged field isn't
        // proof enough: sixty further steps must run.
        auto steps = stand->Race->RunNextUpdate();
        for (int32_t i = 0; i < 60; ++i) ASSERT_TRUE(steps.MoveNext());
    }
}

// The mode is checked before anything else in the message is used. This differs from a refused pit
// request, where the mode is right and the nonce is spent.
TEST(RaceCommandsTest, CommandsOutsideTheirModesAreDiscarded) {
    auto stand = ServerRaceIn(RaceMode::QualifyingEndCountdown);
    auto style = Stand::From<Messages::SetDrivingStyle>(0, uint8_t{0}, EDrivingStyle::Attack);
    style->Nonce = 1;
    stand->Race->HandleNetworkMessage(style);
    EXPECT_EQ(stand->Race->LatestDrivingStyleNonce(0, 0), 0);  // not even its nonce was taken
    EXPECT_TRUE(stand->Logger->Contains("Received SetDrivingStyle from"));

    stand->Race->HandleNetworkMessage(Stand::From<Messages::QualifyingPlayerLoaded>(0));
    EXPECT_TRUE(stand->Logger->Contains("Warning! Discarded player 0 load message because the server was in QualifyingEndCountdown"));

    auto team0 = stand->Race->Cars->GetTeam(0);
    // Cleared by hand because the flag may already be set from the qualifying start. Only from
    // false can the test see that the late message didn't set it.
    team0->m_readyToStartQualifyingCountdown = false;
    stand->Race->HandleNetworkMessage(Stand::From<Messages::QualifyingPlayerFinishedAnim>(0));
    EXPECT_FALSE(team0->m_readyToStartQualifyingCountdown);
    EXPECT_TRUE(stand->Logger->Contains("Discarded player 0 finishedAnim message because the server was in QualifyingEndCountdown"));
}

// The order inside the command matters: the nonce is stored and the team handed back to its player
// first, and only then is the style rejected. The player therefore regains control even through a
// message whose content is ignored.
TEST(RaceCommandsTest, InvalidDrivingStyleSpendsItsNonceAndTakesTheTeamBack) {
    for (auto style : {EDrivingStyle::None, static_cast<EDrivingStyle>(4)}) {
        auto stand = ServerRaceIn(RaceMode::Race);
        auto team = stand->Race->Cars->GetTeam(1);
        // The team starts as a bot, so that its type being Player afterwards can only come from
        // the message.
        team->ChangeToBot();
        ServerCar& car = stand->Race->Cars->CarAtIndex(3);
        const EDrivingStyle before = car.DrivingStyle();
        auto message = Stand::From<Messages::SetDrivingStyle>(1, uint8_t{0}, style);
        message->Nonce = 9;
        stand->Race->HandleNetworkMessage(message);
        EXPECT_EQ(stand->Race->LatestDrivingStyleNonce(1, 0), 9);
        EXPECT_EQ(team->Type(), pitlune::ECarType::Player);
        EXPECT_EQ(car.DrivingStyle(), before);
        EXPECT_TRUE(stand->Logger->Contains("Something's wrong, ignoring this message..."));
    }
}

TEST(RaceCommandsTest, CommandForABotDrivenTeamSwitchesItBackAndApplies) {
    auto stand = ServerRaceIn(RaceMode::Race);
    auto team = stand->Race->Cars->GetTeam(1);
    team->ChangeToBot();
    // One valid message must do both things: return the team to its player and set the tyres for
    // driver 1, which is car 4. The player need not send it twice.
    auto message = Stand::From<Messages::SetPitState>(1, uint8_t{1}, ETyreType::Medium);
    message->Nonce = 1;
    stand->Race->HandleNetworkMessage(message);
    EXPECT_EQ(team->Type(), pitlune::ECarType::Player);
    EXPECT_EQ(stand->Race->Cars->CarAtIndex(4).NextPitTyres(), ETyreType::Medium);
    EXPECT_TRUE(stand->Logger->Contains("Player 1 is trying to send pit command for"));
}

TEST(RaceCommandsTest, ErrorsInsideACommandAreLoggedAndTheTickGoesOn) {
    auto stand = ServerRaceIn(RaceMode::Race);
    // The team has drivers 0 and 1, so looking up driver 3 throws inside the handler. The
    // exception must end there: it is logged, and neither real driver's nonce moves.
    auto message = Stand::From<Messages::SetPitState>(1, uint8_t{3}, ETyreType::Medium);  // no driver 3
    message->Nonce = 1;
    stand->Race->HandleNetworkMessage(message);
    EXPECT_TRUE(stand->Logger->Contains("ERROR: Caught exception when handling message from player SetPitState 1"));
    EXPECT_EQ(stand->Race->LatestPitStateNonce(1, 1), 0);  // no other driver's slot was touched
    EXPECT_EQ(stand->Race->LatestPitStateNonce(1, 0), 0);
    // A tick after the error shows that the exception left the race able to run.
    stand->Race->UpdateTick();
    EXPECT_EQ(stand->Race->Mode(), RaceMode::Race);
}

// ---- Boosts ----

TEST(RaceCommandsTest, BoostSelectionFollowsOwnershipAndTheDebugGate) {
    auto stand = ServerRaceIn(RaceMode::QualifyingEndCountdown);
    const base::Guid owned = base::Guid::Parse(k_testBoostGuid);
    ServerCar& own = stand->Race->Cars->CarAtIndex(1);
    ServerCar& rival = stand->Race->Cars->CarAtIndex(3);

    // The arguments are sender, team, driver and boost. Here player 0 names its own team, so the
    // boost is put on car 1.
    stand->Race->HandleNetworkMessage(Stand::From<Messages::SetBoost>(0, 0, 0, owned));
    ASSERT_NE(own.Boost(), nullptr);
    EXPECT_EQ(own.Boost()->Guid, k_testBoostGuid);

    // Same sender and boost, but team 1. Debug commands are off by default in ServerRaceIn, so the
    // rival's car stays without a boost.
    stand->Race->HandleNetworkMessage(Stand::From<Messages::SetBoost>(0, 1, 0, owned));
    EXPECT_EQ(rival.Boost(), nullptr);
    EXPECT_TRUE(stand->Logger->Contains("Attempting to set a boost on another team.  This is debug only"));

    // A well-formed id that the race doesn't know is reported with its full text, so the log tells
    // which boost was asked for.
    stand->Race->HandleNetworkMessage(
        Stand::From<Messages::SetBoost>(0, 0, 1, base::Guid::Parse("11111111-2222-3333-4444-555555555555")));
    EXPECT_TRUE(stand->Logger->Contains("ERROR Client tried to equip an unrecognised boost: 11111111-2222-3333-4444-555555555555"));

    // A default-constructed id takes the boost off again. This has to follow the first selection,
    // or the null check would hold with nothing removed.
    stand->Race->HandleNetworkMessage(Stand::From<Messages::SetBoost>(0, 0, 0, base::Guid()));
    EXPECT_EQ(own.Boost(), nullptr);
}

TEST(RaceCommandsTest, BoostSelectionIsIgnoredOnceTheRaceRuns) {
    auto stand = ServerRaceIn(RaceMode::Race);
    // Sender, team and boost are the ones accepted during the countdown, so only the race mode can
    // be the reason for the refusal.
    stand->Race->HandleNetworkMessage(Stand::From<Messages::SetBoost>(0, 0, 0, base::Guid::Parse(k_testBoostGuid)));
    EXPECT_EQ(stand->Race->Cars->CarAtIndex(1).Boost(), nullptr);
}

// Answers the oldest request the race has queued with the given reply.
void Answer(AbstractRace& race, int32_t statusCode, const std::string& body, std::string* requestBody = nullptr) {
    std::shared_ptr<AbstractRace::Signal> signal;
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on without an
    // answer having been sent.
    ASSERT_TRUE(race.TryReceiveSignal(signal));
    const auto* request = dynamic_cast<const pitlune::SignalManager::HttpRequestSignal*>(signal.get());
    ASSERT_NE(request, nullptr);
    // The caller can read here which player the request was for, since the answers are matched by
    // order alone in the tests.
    if (requestBody) *requestBody = request->httpRequestBody;
    auto response = std::make_shared<pitlune::SignalManager::HttpResponseSignal>();
    response->type = Quarn::Core::UDP::SimulationInstanceSignalTypes::HttpResponse;
    // The id is copied from the request so that the race can match the answer to the purchase that
    // is waiting for it.
    response->requestId = request->requestId;
    response->statusCode = statusCode;
    response->responseBody = body;
    EXPECT_TRUE(race.SendSignal(response));
}

TEST(RaceCommandsTest, PurchasesAreCountedPerPlayerAndAFailedOneMayBeRetried) {
    auto stand = ServerRaceIn(RaceMode::QualifyingEndCountdown);
    auto logger = stand->Logger;
    // Must come before the first purchase: the requests are then queued in this manager, where
    // NumQueuedRequests can count them and Answer can take them out.
    stand->Race->OverrideSignalManager(
        std::make_shared<pitlune::SignalManager>("http://backend", "token", "match", logger));
    const base::Guid entry = base::Guid::Parse("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    const std::string entryText = entry.ToString();
    auto& signals = *stand->Race->GetSignalManager();

    // The last argument is the player's index for this purchase. A message with an index already
    // taken counts as a resend and queues nothing.
    stand->Race->HandleNetworkMessage(Stand::From<Messages::PurchaseBoosts>(0, entry, 0));
    EXPECT_EQ(signals.NumQueuedRequests(), 1u);
    stand->Race->HandleNetworkMessage(Stand::From<Messages::PurchaseBoosts>(0, entry, 0));  // a repeat
    EXPECT_EQ(signals.NumQueuedRequests(), 1u);
    // The rival's first purchase of the same entry is its own.
    stand->Race->HandleNetworkMessage(Stand::From<Messages::PurchaseBoosts>(1, entry, 0));
    EXPECT_EQ(signals.NumQueuedRequests(), 2u);
    EXPECT_EQ(stand->Race->PurchaseBoostCount(0, entryText), 1);
    EXPECT_EQ(stand->Race->PurchaseBoostCount(1, entryText), 1);

    std::string body;
    // The HTTP status is 200, so the failure is read from the errorCode in the body. Player 0's
    // count goes back from 1 to 0, which frees index 0.
    Answer(*stand->Race, 200, R"({"errorCode": 17})", &body);
    EXPECT_NE(body.find("\"playerIndex\":0"), std::string::npos);
    EXPECT_EQ(stand->Race->PurchaseBoostCount(0, entryText), 0);
    EXPECT_TRUE(logger->Contains("but it failed with errorCode '17'."));

    // The boost id arrives with a space on either side and must still be recognised. A success
    // keeps the count at 1, so the same index can't be bought twice.
    Answer(*stand->Race, 200, R"({"boostId": " )" + std::string(k_testBoostGuid) + R"( ", "amount": 2, "hardCurrency": 40})",
           &body);
    EXPECT_NE(body.find("\"playerIndex\":1"), std::string::npos);
    EXPECT_EQ(stand->Race->PurchaseBoostCount(1, entryText), 1);
    const auto purchased =
        stand->Clients[1]->GetReceivedMessagesOfType<Messages::BoostPurchased>(QZMessageTypes::BoostPurchased);
    ASSERT_EQ(purchased.size(), 1u);
    EXPECT_EQ(purchased[0]->BoostAmount, 2);
    EXPECT_EQ(purchased[0]->Currency, 40);
    // Only the buyer is told about the purchase; the rival's client must receive nothing.
    EXPECT_TRUE(stand->Clients[0]->GetReceivedMessagesOfType<Messages::BoostPurchased>(QZMessageTypes::BoostPurchased).empty());

    // After the failure player 0's index 0 is a new purchase again.
    stand->Race->HandleNetworkMessage(Stand::From<Messages::PurchaseBoosts>(0, entry, 0));
    // Both earlier requests were taken out by Answer, so this one stands alone in the queue.
    EXPECT_EQ(signals.NumQueuedRequests(), 1u);
}

TEST(RaceCommandsTest, PurchasesArrivingOutOfOrderAreEachTakenOnce) {
    // A resend of purchase 0 can arrive after purchase 1, and purchase 1 can then arrive again.
    auto stand = ServerRaceIn(RaceMode::QualifyingEndCountdown);
    stand->Race->OverrideSignalManager(
        std::make_shared<pitlune::SignalManager>("http://backend", "token", "match", stand->Logger));
    const base::Guid entry = base::Guid::Parse("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    auto& signals = *stand->Race->GetSignalManager();
    const struct {
        int32_t index;
        std::size_t queued;
    } arrivals[] = {{1, 1u}, {0, 2u}, {1, 2u}, {0, 2u}, {2, 3u}};
    for (const auto& arrival : arrivals) {
        stand->Race->HandleNetworkMessage(Stand::From<Messages::PurchaseBoosts>(0, entry, arrival.index));
        EXPECT_EQ(signals.NumQueuedRequests(), arrival.queued) << "after purchase " << arrival.index;
    }
    EXPECT_EQ(stand->Race->PurchaseBoostCount(0, entry.ToString()), 3);

    // Purchase 1 fails (answers come back in request order: 1, 0, 2): only index 1 may be tried again.
    Answer(*stand->Race, 200, R"({"errorCode": 5})", nullptr);
    // The count falls from 3 to 2 and the queue from 3 to 2. Index 0 is still taken and adds
    // nothing, while index 1 is free again and brings the queue back to 3.
    EXPECT_EQ(stand->Race->PurchaseBoostCount(0, entry.ToString()), 2);
    stand->Race->HandleNetworkMessage(Stand::From<Messages::PurchaseBoosts>(0, entry, 0));
    EXPECT_EQ(signals.NumQueuedRequests(), 2u);
    stand->Race->HandleNetworkMessage(Stand::From<Messages::PurchaseBoosts>(0, entry, 1));
    EXPECT_EQ(signals.NumQueuedRequests(), 3u);
}

TEST(RaceCommandsTest, PurchaseOutsideTheCountdownOrInALocalRaceSendsNothing) {
    auto stand = ServerRaceIn(RaceMode::Race);
    stand->Race->OverrideSignalManager(
        std::make_shared<pitlune::SignalManager>("http://backend", "token", "match", stand->Logger));
    const base::Guid entry = base::Guid::Parse("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    stand->Race->HandleNetworkMessage(Stand::From<Messages::PurchaseBoosts>(0, entry, 0));
    // The mode check comes before the request is built, so nothing is left in the queue to be sent
    // later.
    EXPECT_EQ(stand->Race->GetSignalManager()->NumQueuedRequests(), 0u);
    EXPECT_TRUE(stand->Logger->Contains("ERROR Player tried to purchase boosts during invalid race mode: Race"));

    RaceStand<LocalRace> local({}, 3, true, false);
    ASSERT_TRUE(local.StepUntil(RaceMode::QualifyingEndCountdown));
    local.Race->HandleNetworkMessage(RaceStand<LocalRace>::From<Messages::PurchaseBoosts>(0, entry, 0));
    EXPECT_TRUE(local.Logger->Contains("during a local match which is not yet supported"));
    // In a local race the purchase is counted before it is turned down, so the count reads 1
    // although nothing was bought.
    EXPECT_EQ(local.Race->PurchaseBoostCount(0, entry.ToString()), 1);
}

// ---- Emotes ----

TEST(RaceCommandsTest, EmotesReachOnlyTheOtherPlayerFromTheCountdownOnAndAllCount) {
    struct Case {
        RaceMode mode;
        bool forwarded;
    };
    for (const Case& c : {Case{RaceMode::Qualifying, false}, Case{RaceMode::Race, true}}) {
        SCOPED_TRACE(pitlune::ToString(c.mode));
        auto stand = ServerRaceIn(c.mode);
        // Counts the emotes this client has received so far, so the expected numbers below are
        // running totals.
        auto emotesAt = [&](int32_t client) {
            return stand->Clients[static_cast<std::size_t>(client)]
                ->GetReceivedMessagesOfType<Messages::SendEmote>(QZMessageTypes::SendEmote)
                .size();
        };
        // No tick runs between the three emotes, so they all fall within the same three seconds.
        stand->Race->HandleNetworkMessage(Stand::From<Messages::SendEmote>(0, uint8_t{4}));
        EXPECT_EQ(emotesAt(1), c.forwarded ? 1u : 0u);
        EXPECT_EQ(emotesAt(0), 0u);
        stand->Race->HandleNetworkMessage(Stand::From<Messages::SendEmote>(0, uint8_t{5}));
        // The rules allow two emotes in three seconds: the third is filtered in any mode.
        stand->Race->HandleNetworkMessage(Stand::From<Messages::SendEmote>(0, uint8_t{6}));
        EXPECT_EQ(emotesAt(1), c.forwarded ? 2u : 0u);
        // In Qualifying the first two emotes were never forwarded, yet the third still meets the
        // limit. Emotes therefore count when they are received and not when they are passed on.
        EXPECT_TRUE(stand->Logger->Contains("filtering msg from player 0 as limit reached"));
        // The other player's filter is its own.
        stand->Race->HandleNetworkMessage(Stand::From<Messages::SendEmote>(1, uint8_t{7}));
        EXPECT_EQ(emotesAt(0), c.forwarded ? 1u : 0u);
    }
}

// ---- Debug commands ----

struct DebugCase {
    const char* name;
    // A builder and not a finished message, so that every run sends a new one.
    std::function<std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>()> message;
    // Has to be false on a race that has just started, because the refused run expects exactly
    // that after the message.
    std::function<bool(const AbstractRace&)> applied;
    const char* logLine;
};

std::vector<DebugCase> DebugCases() {
    return {
        {"battery", [] { return Stand::From<Messages::DebugSetPowerUnitBattery>(0, 2, 0.25f); },
         [](const AbstractRace& r) { return r.Cars->CarAtIndex(2).PowerUnitBattery == 0.25f; },
         "power unit battery to 0.25"},
        {"tyres", [] { return Stand::From<Messages::DebugSetTyres>(0, 2, ETyreType::Wet, 0.5f); },
         [](const AbstractRace& r) {
             // 0.5 has an exact binary form, so comparing the float with == is reliable here; the
             // same goes for the battery's 0.25.
             return r.Cars->CarAtIndex(2).CurrentTyres == ETyreType::Wet && r.Cars->CarAtIndex(2).TyreCondition == 0.5f;
         },
         "tyres to Wet 0.5"},
        {"crash", [] { return Stand::From<Messages::DebugCrashCar>(0, 5); },
         [](const AbstractRace& r) { return r.Cars->CarAtIndex(5).Retired(); }, "Debug crash car: "},
        {"best lap", [] { return Stand::From<Messages::DebugWinBestLap>(0, 6); },
         [](const AbstractRace& r) { return r.Cars->GetCarIndexWithBestRaceLap() == 6; },
         "Debug > forcing car 6 to win best lap time"},
        {"final lap", [] { return Stand::From<Messages::DebugMakeThisFinalLap>(0); },
         [](const AbstractRace& r) { return r.LapCount() == 1; }, "Received DebugMakeThisFinalLap"},
        {"penultimate lap", [] { return Stand::From<Messages::DebugMakeThisPenultimateLap>(0); },
         [](const AbstractRace& r) { return r.LapCount() == 2; }, "Received DebugMakePenultimateLap"},
    };
}

// Each command runs once refused and once allowed, each time on a new race, so that no command's
// effect can carry over into the next check.
TEST(RaceCommandsTest, DebugCommandsApplyOnlyWhenTheRaceAllowsThem) {
    for (bool allowed : {false, true}) {
        for (const DebugCase& c : DebugCases()) {
            SCOPED_TRACE(std::string(c.name) + (allowed ? " allowed" : " refused"));
            SampleRaceOptions options = TwoPlayers(allowed);
            // Three laps keep the lap commands apart from the starting state: on the first lap,
            // making it the last gives 1 and making it the last but one gives 2.
            options.laps = 3;
            Stand stand(options, 11);
            ASSERT_TRUE(stand.StepUntil(RaceMode::Race));
            // Drops the lines written while stepping to the race; without this the refused run
            // couldn't demand exactly one line.
            stand.Logger->Clear();
            stand.Race->HandleNetworkMessage(c.message());
            EXPECT_EQ(c.applied(*stand.Race), allowed);
            // Refused: the receipt line and nothing more.
            const auto lines = stand.Logger->Formatted();
            if (!allowed) {
                // ASSERT guards the access to the first line below, which would be out of range on
                // an empty log.
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_NE(lines[0].find("Received Debug"), std::string::npos);
            } else {
                EXPECT_TRUE(stand.Logger->Contains(c.logLine));
            }
        }
    }
}

}  // namespace
}  // namespace QZSimulation::testing
