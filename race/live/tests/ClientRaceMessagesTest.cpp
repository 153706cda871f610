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

std::shared_ptr<CarFinishedSector> Sector(int32_t car, int32_t lap, int32_t sector, float time) {
    return std::make_shared<CarFinishedSector>(car, lap, sector, time);
}

TEST(ClientRacePassTest, MessagesRunInTheNextStepBySequenceUnsignedWithHeaderlessLastAndPacketsInArrivalOrder) {
    LocalClientRace stand;
    auto& race = *stand.Race;
    stand.RunToRace();
    std::vector<float> order;
    auto handle = race.OnCarHasFinishedSector.Subscribe([&](int32_t, float time) { order.push_back(time); });
    stand.Deliver(Sector(1, 0, 0, 5.0f));                  // no header: after every headed one
    stand.Deliver(Sector(1, 0, 1, 4.0f), 4294967295LL);    // highest sequence, no wrap-around
    stand.Deliver(Sector(2, 0, 0, 1.0f), 0);
    stand.Deliver(Sector(2, 0, 1, 2.0f), 7);               // one packet: 7 twice, in arrival order
    stand.Deliver(Sector(3, 0, 0, 3.0f), 7);
    EXPECT_TRUE(order.empty()) << "nothing runs before the race's next fixed step";
    stand.Step();
    EXPECT_EQ(order, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    stand.Step();
    EXPECT_EQ(order.size(), 5u) << "each message runs once";
}

TEST(ClientRacePassTest, AMessageThatDoesNotFitTheRaceIsLoggedAndDroppedAndTheRestOfThePassRuns) {
    LocalClientRace stand;
    auto& race = *stand.Race;
    stand.RunToRace();
    const int32_t cars = race.Cars.NumCars();
    struct Case {
        const char* name;
        std::shared_ptr<UDPMessageBase> message;
    };
    const std::vector<Case> cases = {
        {"car index past the field", Sector(cars, 0, 0, 1.0f)},
        {"sector 3", Sector(1, 1, 3, 1.0f)},
        {"lap past the finish", Sector(1, race.LapCount + 2, 0, 1.0f)},
        {"lap 63, the wire's largest", Sector(1, 63, 2, 1.0f)},
        {"fast tick of too many cars", [&] {
             auto tick = stand.Tick(1.0f);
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
        stand.Deliver(c.message, 1);
        stand.Deliver(Sector(2, 0, 0, 9.0f), 2);  // the next message of the same pass
        stand.Step();
        EXPECT_EQ(recorded, 1) << "only the message that fits ran";
        ASSERT_EQ(stand.Errors.size(), 1u);
        EXPECT_NE(stand.Errors.front().find("Dropping"), std::string::npos) << stand.Errors.front();
    }
    // A lap past the finish by one is still timed (the lap the finish line ends).
    stand.Errors.clear();
    stand.Deliver(Sector(1, race.LapCount + 1, 0, 1.0f), 3);
    stand.Step();
    EXPECT_TRUE(stand.Errors.empty());
}

TEST(ClientRaceFinishTest, AFinishIsReportedByTheModeItArrivesIn) {
    struct Case {
        const char* name;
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
        auto subscription = pitlune::RouterSubscriptionEventRouterExtensions::Subscribe(
            stand.Router,
            pitlune::EventRouter::Handler1([&](pitlune::EventValue value) { routed.push_back(value.Number()); }),
            {pitlune::EventValue(pitlune::MultiplayerEventCode::RaceFinished),
             pitlune::EventValue(pitlune::MultiplayerEventCode::DisconnectedFromMatch)});
        if (c.stepsToRace == 1) {
            auto results = std::make_shared<QualifyingResults>();
            stand.Deliver(results, 1);
            stand.Step();
        } else if (c.stepsToRace == 3) {
            stand.RunToRace();
        }
        ASSERT_EQ(stand.Race->GetRaceMode(), c.before);
        stand.Deliver(std::make_shared<Messages::RaceFinished>(uint8_t{0}), 10);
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
        EXPECT_EQ(stand.Networking->Updates, updates + 2) << "the update still runs every step";
    }
}

TEST(ClientRaceResultTest, TheWinStreakFollowsEachResult) {
    struct Case {
        int32_t before;
        RaceResult result;
        int32_t after;
    };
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
        stand.Save->m_winStreak = c.before;
        stand.Race->SetLocalRaceResult(c.result, "test");
        EXPECT_EQ(stand.Save->m_winStreak, c.after) << c.before << " then " << pitlune::ToString(c.result);
    }
    EXPECT_EQ(writes, static_cast<int32_t>(cases.size()));
}

TEST(ClientRaceWeatherTest, OnlyANewerForecastIsTakenAndOnlyRaceChangesAreCounted) {
    LocalClientRace stand;
    auto& race = *stand.Race;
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
    race.RpcRaceTickFast(*stand.Tick(60.0f), nullptr);
    EXPECT_FLOAT_EQ(race.TimeUntilRain(), 20.0f);
    EXPECT_TRUE(race.IsRainForecast());
    stand.Deliver(update(3, WeatherType::LightRain, WeatherType::Sunny, 100.0f), 7);
    stand.Step();
    EXPECT_EQ(race.NumWeatherChanges, 1);
    EXPECT_TRUE(race.IsRaining());
    EXPECT_FLOAT_EQ(race.TimeUntilRain(), 0.0f);
    stand.Deliver(update(4, WeatherType::Sunny, WeatherType::Sunny, 100.0f), 8);
    stand.Step();
    EXPECT_EQ(race.TimeUntilRain(), std::numeric_limits<float>::max());
}

TEST(ClientRaceBoostTest, OnlyTheConfirmationOfAPendingPurchaseTakesCurrencyAndAddsBoosts) {
    const std::string entry = "0b3c1c2e-5c8e-4d0e-9a7a-1f2b3c4d5e6f";
    const std::string boost = "1b3c1c2e-5c8e-4d0e-9a7a-1f2b3c4d5e6f";
    int64_t spent = 0;
    int32_t added = 0;
    int32_t opened = 0;
    int32_t closed = 0;
    ClientRaceServices services;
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

    stand.Deliver(confirmation(), 1);  // never asked for
    stand.Step();
    EXPECT_EQ(spent, 0);
    EXPECT_EQ(added, 0);

    auto results = std::make_shared<QualifyingResults>();
    stand.Deliver(results, 2);
    stand.Step();
    race.CmdFinishedQualifyingAnim();
    race.CmdPurchaseBoosts(entry);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(race.PurchasePending(entry));
    stand.Deliver(confirmation(), 3);
    stand.Deliver(confirmation(), 4);  // a resend
    stand.Step();
    EXPECT_EQ(spent, 50);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(race.PurchasePending(entry));

    // A purchase that is never confirmed: the popup closes after the limit (0.1 s here).
    race.CmdPurchaseBoosts(entry);
    EXPECT_EQ(stand.Networking->SentOfType<PurchaseBoosts>().back()->PurchaseIndex, 1);
    for (int i = 0; i < 4; ++i) stand.Step();
    EXPECT_EQ(closed, 2);
    // And on leaving the qualifying end countdown, within one step (before the limit).
    race.CmdPurchaseBoosts(entry);
    stand.Deliver(std::make_shared<RaceCountDown>(uint8_t{3}), 5);
    stand.Step();
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(spent, 50);
}

}  // namespace
}  // namespace QZSimulation::testing
