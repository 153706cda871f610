// The client race's pass and handlers on a race with no server: message order, messages that do
// not fit the race, the finish in every mode, weather, the win streak and boost confirmations.

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "foundation/RouterSubscription.h"
#include "net/realtime/race/BoostPurchased.h"
#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/PurchaseBoosts.h"
#include "net/realtime/race/WeatherUpdate.h"
#include "race/live/testing/LocalClientRace.h"

#include <array>
#include <limits>

namespace QZSimulation::testing {
namespace {

using namespace Messages;
using pitlune::RaceMode;
using pitlune::RaceResult;
using pitlune::WeatherType;

// Builds a sector message. Sectors run from 0 to 2, and the time often serves the tests as a label
// that tells one message from another.
std::shared_ptr<CarFinishedSector> Sector(int32_t car, int32_t lap, int32_t sector, float time) {
    return std::make_shared<CarFinishedSector>(car, lap, sector, time);
}

// The times 1 to 5 are the places in which the messages should run, so the recorded list shows the
// order directly. They are delivered in a different order on purpose.
TEST(ClientRacePassTest, MessagesRunInTheNextStepBySequenceUnsignedWithHeaderlessLastAndPacketsInArrivalOrder) {
    LocalClientRace stand;
    auto& race = *stand.Race;
    stand.RunToRace();
    std::vector<float> order;
    auto handle = race.OnCarHasFinishedSector.Subscribe([&](int32_t, float time) { order.push_back(time); });
    stand.Deliver(Sector(1, 0, 0, 5.0f));                  // no header: after every headed one
    // This is the largest unsigned 32-bit number. Read as signed it would be -1 and run before
    // sequence 0; unsigned it runs fourth, just ahead of the message without a header.
    stand.Deliver(Sector(1, 0, 1, 4.0f), 4294967295LL);    // highest sequence, no wrap-around
    stand.Deliver(Sector(2, 0, 0, 1.0f), 0);
    // Equal sequences need a stable order: 2.0 arrived before 3.0 and must run before it.
    stand.Deliver(Sector(2, 0, 1, 2.0f), 7);               // one packet: 7 twice, in arrival order
    stand.Deliver(Sector(3, 0, 0, 3.0f), 7);
    EXPECT_TRUE(order.empty()) << "nothing runs before the race's next fixed step";
    stand.Step();
    EXPECT_EQ(order, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    // A second step with nothing new delivered shows that the pass emptied the inbox.
    stand.Step();
    EXPECT_EQ(order.size(), 5u) << "each message runs once";
}

// Each misfit is paired with a good message in the same pass, so a handler that stopped the pass,
// or recorded part of the bad message, would show in the count.
TEST(ClientRacePassTest, AMessageThatDoesNotFitTheRaceIsLoggedAndDroppedAndTheRestOfThePassRuns) {
    LocalClientRace stand;
    auto& race = *stand.Race;
    stand.RunToRace();
    // Car indices start at 0, so the number of cars is itself the first index past the field.
    const int32_t cars = race.Cars.NumCars();
    struct Case {
        const char* name;
        std::shared_ptr<UDPMessageBase> message;
    };
    // The lap limit is tight: LapCount + 2 is dropped here, while LapCount + 1 is accepted at the
    // end of the test. Sector 3 is the first past the valid 0 to 2.
    const std::vector<Case> cases = {
        {"car index past the field", Sector(cars, 0, 0, 1.0f)},
        {"sector 3", Sector(1, 1, 3, 1.0f)},
        {"lap past the finish", Sector(1, race.LapCount + 2, 0, 1.0f)},
        {"lap 63, the wire's largest", Sector(1, 63, 2, 1.0f)},
        {"fast tick of too many cars", [&] {
             auto tick = stand.Tick(1.0f);
             // Repeats the last record, so the tick is one car too long while its records are
             // otherwise ordinary.
             tick->TickUpdates->push_back(tick->TickUpdates->back());
             return tick;
         }()},
        {"slow tick for a car the race lacks", [&] {
             auto slow = std::make_shared<RaceTickSlow>();
             CarTickSlow record;
             record.Index = static_cast<uint8_t>(cars + 3);
             slow->CarUpdates->push_back(record);
             return slow;
         }()},
    };
    int32_t recorded = 0;
    auto handle = race.OnCarHasFinishedSector.Subscribe([&](int32_t, float) { ++recorded; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stand.Errors.clear();
        recorded = 0;
        // Sequence 1 puts the misfit ahead of the good message. The same two numbers return in
        // every case, which works because they order messages within a pass and do not mark them
        // as already seen.
        stand.Deliver(c.message, 1);
        stand.Deliver(Sector(2, 0, 0, 9.0f), 2);  // the next message of the same pass
        stand.Step();
        EXPECT_EQ(recorded, 1) << "only the message that fits ran";
        // Exactly one error: the misfit is logged once and the good message not at all.
        ASSERT_EQ(stand.Errors.size(), 1u);
        EXPECT_NE(stand.Errors.front().find("Dropping"), std::string::npos) << stand.Errors.front();
    }
    // A lap past the finish by one is still timed (the lap the finish line ends).
    stand.Errors.clear();
    stand.Deliver(Sector(1, race.LapCount + 1, 0, 1.0f), 3);
    stand.Step();
    EXPECT_TRUE(stand.Errors.empty());
}

// A slow tick carries the track's wetness as a percent byte and the air's temperature: a tick
// that does not fit the race leaves both as they were, and a wetness past 100 percent reads as
// a fully wet track (the race's range is 0 to 1).
TEST(ClientRaceSlowTickTest, ATickThatFitsSetsWetnessInItsRangeAndOneThatDoesNotChangesNothing) {
    struct Case {
        const char* name;
        uint8_t wetness;
        bool carPastTheField;
        float expectedWetness;
        int32_t expectedTemperature;
    };
    // The byte is divided by 100 and capped at 1: 37 gives 0.37, while 180 and 255 both give 1. In
    // the last case 60 percent would be a valid wetness, so only the car index can cause the tick
    // to be refused.
    const Case cases[] = {
        {"dry", 0, false, 0.0f, 31},
        {"part wet", 37, false, 0.37f, 31},
        {"fully wet", 100, false, 1.0f, 31},
        {"past fully wet", 180, false, 1.0f, 31},
        {"the byte's largest", 255, false, 1.0f, 31},
        {"a car the race lacks", 60, true, 0.25f, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalClientRace stand;
        auto& race = *stand.Race;
        stand.RunToRace();
        // A known start of 25 percent and 20 degrees, different from what the second tick carries,
        // so a value left alone can be told from one that was written.
        auto before = std::make_shared<RaceTickSlow>();
        before->TrackWetness = 25;
        before->Temperature = 20;
        stand.Deliver(before, 1);
        stand.Step();
        ASSERT_FLOAT_EQ(race.TrackWetness, 0.25f);
        stand.Errors.clear();
        auto slow = std::make_shared<RaceTickSlow>();
        slow->TrackWetness = c.wetness;
        slow->Temperature = 31;
        CarTickSlow record;
        // Index 1 is a racing car of the field; three past the count is no car. The index has to
        // be judged before wetness or temperature is written, or a refused tick would leave half
        // its values behind.
        record.Index = static_cast<uint8_t>(c.carPastTheField ? race.Cars.NumCars() + 3 : 1);
        slow->CarUpdates->push_back(record);
        stand.Deliver(slow, 2);
        stand.Step();
        EXPECT_FLOAT_EQ(race.TrackWetness, c.expectedWetness);
        EXPECT_EQ(race.Temperature, c.expectedTemperature);
        EXPECT_EQ(stand.Errors.size(), c.carPastTheField ? 1u : 0u);
    }
}

// The same finish message ends the race in all three modes, but only in the race itself is it
// reported as a normal finish. Earlier it counts as a disconnection, though the local result still
// names the winner.
TEST(ClientRaceFinishTest, AFinishIsReportedByTheModeItArrivesIn) {
    struct Case {
        const char* name;
        // Selects the setup below, and is not used as a loop count.
        int32_t stepsToRace;  // 0: none, 1: qualifying, 3: in race
        RaceMode before;
        const char* analytics;
        pitlune::MultiplayerEventCode routed;
    };
    const std::array<Case, 3> cases = {{
        {"before qualifying", 0, RaceMode::None, "disconnected", pitlune::MultiplayerEventCode::DisconnectedFromMatch},
        {"in qualifying", 1, RaceMode::Qualifying, "disconnected", pitlune::MultiplayerEventCode::DisconnectedFromMatch},
        {"in the race", 3, RaceMode::Race, "finishedNormally", pitlune::MultiplayerEventCode::RaceFinished},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        ClientRaceServices services;
        services.raceComplete = [&](std::string_view why, RaceResult) { reason = why; };
        LocalClientRace stand({}, services);
        std::vector<int64_t> routed;
        // Listens for both codes, so a wrong event or a second one would appear in the list as
        // well.
        auto subscription = pitlune::RouterSubscriptionEventRouterExtensions::Subscribe(
            stand.Router,
            pitlune::EventRouter::Handler1([&](pitlune::EventValue value) { routed.push_back(value.Number()); }),
            {pitlune::EventValue(pitlune::MultiplayerEventCode::RaceFinished),
             pitlune::EventValue(pitlune::MultiplayerEventCode::DisconnectedFromMatch)});
        if (c.stepsToRace == 1) {
            // Qualifying results are what take a fresh race from None to Qualifying.
            auto results = std::make_shared<QualifyingResults>();
            stand.Deliver(results, 1);
            stand.Step();
        } else if (c.stepsToRace == 3) {
            stand.RunToRace();
        }
        ASSERT_EQ(stand.Race->GetRaceMode(), c.before);
        // Winner 0 is the player's team, hence PlayerWon below.
        stand.Deliver(std::make_shared<Messages::RaceFinished>(uint8_t{0}), 10);
        // Shares the pass with the finish but has the higher sequence, so it is still waiting when
        // the race ends and has to be discarded.
        stand.Deliver(Sector(1, 0, 0, 1.0f), 11);  // after the finish: never runs
        int32_t sectors = 0;
        auto handle = stand.Race->OnCarHasFinishedSector.Subscribe([&](int32_t, float) { ++sectors; });
        stand.Step();
        EXPECT_EQ(stand.Race->GetRaceMode(), RaceMode::Finished);
        EXPECT_EQ(reason, c.analytics);
        EXPECT_EQ(routed, std::vector<int64_t>{static_cast<int64_t>(c.routed)});
        EXPECT_EQ(sectors, 0);
        EXPECT_EQ(stand.Race->LocalRaceResult, RaceResult::PlayerWon);
        EXPECT_EQ(stand.Networking->Stops, 1) << "the client stops in the step that finished";
        const int32_t updates = stand.Networking->Updates;
        stand.Step();
        stand.Step();
        EXPECT_EQ(stand.Networking->Stops, 1) << "and only once";
        // Stopping the client does not end its updates: two more steps bring two more updates and
        // no further stop.
        EXPECT_EQ(stand.Networking->Updates, updates + 2) << "the update still runs every step";
    }
}

// An inbox that fills past its limit between two steps (a flood from the session) cannot be
// trusted to hold the race: the overflow is logged, nothing of the pass runs, and the race ends
// as a disconnection, once, with the networking's logs written.
TEST(ClientRaceFinishTest, AnInboxPastItsLimitEndsTheRaceAsADisconnection) {
    std::vector<std::string> reasons;
    ClientRaceServices services;
    // Small enough to overfill by hand: of the 20 messages sent below, 8 fit and 12 are dropped,
    // the number expected in the log.
    services.settings.inboxLimit = 8;
    services.raceComplete = [&](std::string_view why, RaceResult) { reasons.emplace_back(why); };
    LocalClientRace stand({}, services);
    stand.RunToRace();
    std::vector<int64_t> routed;
    auto subscription = pitlune::RouterSubscriptionEventRouterExtensions::Subscribe(
        stand.Router, pitlune::EventRouter::Handler1([&](pitlune::EventValue value) { routed.push_back(value.Number()); }),
        {pitlune::EventValue(pitlune::MultiplayerEventCode::RaceFinished),
         pitlune::EventValue(pitlune::MultiplayerEventCode::DisconnectedFromMatch)});
    int32_t sectors = 0;
    auto handle = stand.Race->OnCarHasFinishedSector.Subscribe([&](int32_t, float) { ++sectors; });
    stand.Errors.clear();
    // The remainder keeps the sectors within 0 to 2, so no message could be refused for its
    // content and the overflow alone explains why none runs.
    for (int32_t i = 0; i < 20; ++i) stand.Deliver(Sector(1, 0, i % 3, 1.0f + static_cast<float>(i)), 100 + i);
    stand.Step();
    EXPECT_EQ(stand.Race->GetRaceMode(), RaceMode::Finished);
    EXPECT_EQ(sectors, 0) << "no message of the flooded pass runs";
    EXPECT_EQ(routed, std::vector<int64_t>{static_cast<int64_t>(pitlune::MultiplayerEventCode::DisconnectedFromMatch)});
    EXPECT_EQ(reasons, std::vector<std::string>{"disconnected"});
    ASSERT_FALSE(stand.Errors.empty());
    EXPECT_NE(stand.Errors.front().find("12 messages dropped"), std::string::npos) << stand.Errors.front();
    EXPECT_EQ(stand.Networking->Stops, 1);
    // A second flood after the end must not report the disconnection again.
    for (int32_t i = 0; i < 20; ++i) stand.Deliver(Sector(1, 0, 0, 1.0f), 200 + i);
    stand.Step();
    EXPECT_EQ(routed.size(), 1u) << "the race ends once";
    EXPECT_EQ(reasons.size(), 1u);
}

// The streak is signed: wins count up from 0 and losses count down. A result against the current
// sign starts again at 1 or -1, whatever the length, and a draw resets it to 0.
TEST(ClientRaceResultTest, TheWinStreakFollowsEachResult) {
    struct Case {
        int32_t before;
        RaceResult result;
        int32_t after;
    };
    // So 3 followed by a loss gives -1 and not 2, while -3 followed by a loss goes on to -4.
    const std::array<Case, 7> cases = {{{3, RaceResult::RivalWon, -1},
                                        {-2, RaceResult::PlayerWon, 1},
                                        {0, RaceResult::PlayerWon, 1},
                                        {2, RaceResult::PlayerWon, 3},
                                        {0, RaceResult::RivalWon, -1},
                                        {-3, RaceResult::RivalWon, -4},
                                        {5, RaceResult::Draw, 0}}};
    int32_t writes = 0;
    ClientRaceServices services;
    services.writeSave = [&] { ++writes; };
    LocalClientRace stand({}, services);
    for (const auto& c : cases) {
        // Set by hand before each result, so the cases do not build on one another.
        stand.Save->m_winStreak = c.before;
        stand.Race->SetLocalRaceResult(c.result, "test");
        EXPECT_EQ(stand.Save->m_winStreak, c.after) << c.before << " then " << pitlune::ToString(c.result);
    }
    // One save per result, the draw included: seven in all.
    EXPECT_EQ(writes, static_cast<int32_t>(cases.size()));
}

// The nonce decides whether a forecast is new, not the order of arrival: the two refused below
// have later sequences than the one already applied.
TEST(ClientRaceWeatherTest, OnlyANewerForecastIsTakenAndOnlyRaceChangesAreCounted) {
    LocalClientRace stand;
    auto& race = *stand.Race;
    // The second and third entries of the forecast are both the next weather, so a single argument
    // decides whether rain is to come.
    auto update = [](uint16_t nonce, WeatherType now, WeatherType next, float nextAt) {
        const std::array<WeatherType, 3> forecast{now, next, next};
        const std::array<uint8_t, 3> temperatures{20, 18, 16};
        const std::array<int16_t, 3> intervals{60, 45, 30};
        auto message = std::make_shared<WeatherUpdate>(nextAt, forecast, temperatures, intervals);
        message->Nonce = nonce;
        return message;
    };
    stand.Deliver(update(2, WeatherType::Sunny, WeatherType::LightRain, 80.0f), 1);
    stand.Step();
    EXPECT_EQ(race.NumWeatherChanges, 0) << "before the race a change is applied but not counted";
    EXPECT_EQ(race.CurrentWeather(), WeatherType::Sunny);
    stand.RunToRace();
    stand.Deliver(update(2, WeatherType::HeavyRain, WeatherType::HeavyRain, 90.0f), 5);  // equal nonce
    stand.Deliver(update(1, WeatherType::Cloudy, WeatherType::Cloudy, 90.0f), 6);        // older nonce
    stand.Step();
    EXPECT_EQ(race.CurrentWeather(), WeatherType::Sunny);
    EXPECT_EQ(race.NumWeatherChanges, 0);
    // Handed straight to the handler, with no inbox or step between, to set the race's clock to
    // 60. The change to rain is due at 80, which leaves 20 seconds.
    race.RpcRaceTickFast(*stand.Tick(60.0f), nullptr);
    EXPECT_FLOAT_EQ(race.TimeUntilRain(), 20.0f);
    EXPECT_TRUE(race.IsRainForecast());
    // Nonce 3 is newer than the 2 in force, so this one is applied, and being in the race it is
    // counted. As it is now raining, the time until rain is 0.
    stand.Deliver(update(3, WeatherType::LightRain, WeatherType::Sunny, 100.0f), 7);
    stand.Step();
    EXPECT_EQ(race.NumWeatherChanges, 1);
    EXPECT_TRUE(race.IsRaining());
    EXPECT_FLOAT_EQ(race.TimeUntilRain(), 0.0f);
    stand.Deliver(update(4, WeatherType::Sunny, WeatherType::Sunny, 100.0f), 8);
    stand.Step();
    // With no rain now or in the forecast, the time until rain is the largest float, so a test for
    // rain within some number of seconds stays false.
    EXPECT_EQ(race.TimeUntilRain(), std::numeric_limits<float>::max());
}

// Follows a purchase from the request to the confirmation, then lets two requests go unanswered.
// Money and boosts may move only when a confirmation meets a pending purchase.
TEST(ClientRaceBoostTest, OnlyTheConfirmationOfAPendingPurchaseTakesCurrencyAndAddsBoosts) {
    const std::string entry = "0b3c1c2e-5c8e-4d0e-9a7a-1f2b3c4d5e6f";
    const std::string boost = "1b3c1c2e-5c8e-4d0e-9a7a-1f2b3c4d5e6f";
    int64_t spent = 0;
    int32_t added = 0;
    int32_t opened = 0;
    int32_t closed = 0;
    ClientRaceServices services;
    // A step lasts 0.033 s, so three steps come to 0.099 s and the fourth passes the limit. That
    // is why the loops below take four.
    services.settings.purchaseConfirmationLimit = 0.1f;
    services.storeEntryPrice = [](const std::string&) { return std::optional<int64_t>(50); };
    services.spendPremiumCurrency = [&](int64_t price) { spent += price; };
    services.addBoosts = [&](const std::string&, int32_t amount) { added += amount; };
    services.openLoadingPopup = [&] { ++opened; };
    services.closeLoadingPopup = [&] { ++closed; };
    LocalClientRace stand({}, services);
    auto& race = *stand.Race;
    auto confirmation = [&] {
        return std::make_shared<BoostPurchased>(entry, boost, 3, 50);
    };

    // No purchase is pending, so this changes neither the currency nor the boosts.
    stand.Deliver(confirmation(), 1);  // never asked for
    stand.Step();
    EXPECT_EQ(spent, 0);
    EXPECT_EQ(added, 0);

    auto results = std::make_shared<QualifyingResults>();
    stand.Deliver(results, 2);
    stand.Step();
    // Moves the race on from qualifying to its end countdown, where the purchases of this test are
    // made.
    race.CmdFinishedQualifyingAnim();
    race.CmdPurchaseBoosts(entry);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(race.PurchasePending(entry));
    stand.Deliver(confirmation(), 3);
    // Runs in the same pass as the first. By then the purchase is no longer pending, so the totals
    // stay at 50 and 3 and do not become 100 and 6.
    stand.Deliver(confirmation(), 4);  // a resend
    stand.Step();
    EXPECT_EQ(spent, 50);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(race.PurchasePending(entry));

    // A purchase that is never confirmed: the popup closes after the limit (0.1 s here).
    race.CmdPurchaseBoosts(entry);
    // The first purchase was confirmed, so asking again is a new purchase with its own index, even
    // though the store entry is the same.
    EXPECT_EQ(stand.Networking->SentOfType<PurchaseBoosts>().back()->PurchaseIndex, 1);
    for (int i = 0; i < 4; ++i) stand.Step();
    EXPECT_EQ(closed, 2);
    // And on leaving the qualifying end countdown, within one step (before the limit).
    race.CmdPurchaseBoosts(entry);
    // The countdown message closes the popup after a single step, 0.033 s, so the limit cannot be
    // the cause.
    stand.Deliver(std::make_shared<RaceCountDown>(uint8_t{3}), 5);
    stand.Step();
    EXPECT_EQ(closed, 3);
    // The requests that were never confirmed have cost nothing.
    EXPECT_EQ(spent, 50);
}

// The popup waits a limited time, but the purchase outlives it: the server that sold the boost
// after the popup closed (at its limit, or when the countdown ended) is answered as if it had
// been in time, once, and a second confirmation of the same purchase changes nothing.
TEST(ClientRaceBoostTest, AConfirmationAfterThePopupClosedAddsAndChargesOnce) {
    const std::string entry = "0b3c1c2e-5c8e-4d0e-9a7a-1f2b3c4d5e6f";
    const std::string boost = "1b3c1c2e-5c8e-4d0e-9a7a-1f2b3c4d5e6f";
    struct Case {
        const char* name;
        bool leaveCountdown;  // else the popup's limit closes it
        bool buyAgainFirst;   // the player asks again after the popup closed
    };
    const Case cases[] = {
        {"closed at its limit", false, false},
        {"closed by the race countdown", true, false},
        {"asked again after its limit: the server answers the one purchase once", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t spent = 0;
        int32_t added = 0;
        int32_t closed = 0;
        std::vector<int32_t> purchasedEvents;
        ClientRaceServices services;
        services.settings.purchaseConfirmationLimit = 0.1f;
        services.storeEntryPrice = [](const std::string&) { return std::optional<int64_t>(50); };
        services.spendPremiumCurrency = [&](int64_t price) { spent += price; };
        services.addBoosts = [&](const std::string&, int32_t amount) { added += amount; };
        services.closeLoadingPopup = [&] { ++closed; };
        LocalClientRace stand({}, services);
        auto& race = *stand.Race;
        auto handle = race.OnBoostPurchased.Subscribe([&](const std::string&, int32_t amount) { purchasedEvents.push_back(amount); });
        stand.Deliver(std::make_shared<QualifyingResults>(), 1);
        stand.Step();
        race.CmdFinishedQualifyingAnim();
        race.CmdPurchaseBoosts(entry);
        // Two ways to close the popup with no answer: the race countdown does it in one step, the
        // limit in four.
        if (c.leaveCountdown) {
            stand.Deliver(std::make_shared<RaceCountDown>(uint8_t{3}), 2);
            stand.Step();
        } else {
            for (int i = 0; i < 4; ++i) stand.Step();
        }
        ASSERT_EQ(closed, 1) << "the popup closed unanswered";
        if (c.buyAgainFirst) {
            // Asking again while the first request is unanswered sends a second message with the
            // same index, so one confirmation settles both. A new index here could lead to the
            // player being charged twice.
            race.CmdPurchaseBoosts(entry);
            for (int i = 0; i < 4; ++i) stand.Step();
            const auto asked = stand.Networking->SentOfType<PurchaseBoosts>();
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[1]->PurchaseIndex, asked[0]->PurchaseIndex) << "the same purchase, asked again";
        }
        // Still pending although the popup has closed, or the late confirmation below would be
        // ignored like one never asked for.
        EXPECT_TRUE(race.PurchasePending(entry));
        stand.Deliver(std::make_shared<BoostPurchased>(entry, boost, 3, 50), 10);
        stand.Step();
        EXPECT_EQ(spent, 50);
        EXPECT_EQ(added, 3);
        // Listeners are told once as well, with the amount of 3.
        EXPECT_EQ(purchasedEvents, std::vector<int32_t>{3});
        EXPECT_FALSE(race.PurchasePending(entry));
        // A new sequence, so this is a message of its own in a later pass. It finds no pending
        // purchase and is ignored.
        stand.Deliver(std::make_shared<BoostPurchased>(entry, boost, 3, 50), 11);  // a duplicate
        stand.Step();
        EXPECT_EQ(spent, 50) << "a duplicate confirmation charges nothing";
        EXPECT_EQ(added, 3);
        // Asking again opened a second popup that also ran into its limit, hence 2 in that case.
        // The confirmations themselves add nothing to the count.
        EXPECT_EQ(closed, c.buyAgainFirst ? 2 : 1) << "a late answer opens or closes no popup of its own";
    }
}

}  // namespace
}  // namespace QZSimulation::testing
