/*
 * Checks the decisions taken for a car during a race (driving style, pit stops and next tyres) and
 * the conditions under which the style setter refuses to attack. The tests write car and race
 * state directly, partly through ServerCarTestAccess, then ask for a decision and read the result,
 * so no race has to be driven up to that moment. SetBotRules supplies the thresholds for the bot
 * tests, and AICarRace the race for the pit stop tests and nearly all tyre tests. Many table rows
 * come in pairs that sit on either side of a limit.
 */
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace QZSimulation {
namespace {

using pitlune::ECarType;
using pitlune::EDrivingStyle;
using pitlune::ESafetyCarState;
using pitlune::ETyreType;
using Access = ServerCarTestAccess;

// Start and continue thresholds that differ, and a default style that is not the car's
// starting one, so that each decision shows which threshold it used.
void SetBotRules(pitlune::GameRules& rules) {
    pitlune::BotBehaviourSettings& bot = rules.BotBehaviourSettings;
    bot.DefaultDrivingStyle = EDrivingStyle::Conserve;
    bot.MinSecondsBetweenDrivingStyleChanges = 5.0f;
    // A brake of 0.3 lies between 0.2 and 0.6: too much to start an attack, not enough to end one.
    // A battery of 0.3 lies between 0.1 and 0.5 in the same way. The gap keeps a car near a single
    // limit from switching style at every decision.
    bot.MaxBrakePedalAllowedToStartAttack = 0.2f;
    bot.MaxBrakePedalAllowedToContinueAttack = 0.6f;
    bot.MinTyreConditionForAttack = 0.3f;
    bot.MinBatteryLevelToStartAttack = 0.5f;
    bot.MinBatteryLevelToContinueAttack = 0.1f;
}

TEST(StrategyBotStyleTest, ABotAttacksOnlyWhileEveryThresholdOfItsSituationHolds) {
    // The defaults describe a car with nothing against attacking, and a row changes only what it
    // tries out. The expected style defaults to Conserve, so a row that ends in Attack has to say
    // so.
    struct Case {
        const char* name;
        EDrivingStyle from;
        float brake = 0.0f;
        float tyres = 1.0f;
        float battery = 1.0f;
        bool wets = false;
        bool safetyCar = false;
        bool brokenDown = false;
        bool needsCarToStart = false;
        bool needsCarToContinue = false;
        EDrivingStyle expected = EDrivingStyle::Conserve;
    };
    const EDrivingStyle N = EDrivingStyle::Neutral;
    const EDrivingStyle A = EDrivingStyle::Attack;
    // A battery of 0.08 is under the bot's continue level of 0.1 but above the point where
    // SetDrivingStyle itself refuses to attack (0.05 still passes there), so that row shows the
    // bot's own rule at work.
    const Case cases[] = {
        {.name = "all clear", .from = N, .expected = A},
        {.name = "braking over the start limit", .from = N, .brake = 0.3f},
        {.name = "braking within the continue limit", .from = A, .brake = 0.3f, .expected = A},
        {.name = "braking over the continue limit", .from = A, .brake = 0.7f},
        {.name = "battery under the start level", .from = N, .battery = 0.3f},
        {.name = "battery over the continue level", .from = A, .battery = 0.3f, .expected = A},
        {.name = "battery under the continue level", .from = A, .battery = 0.08f},
        {.name = "worn tyres", .from = A, .tyres = 0.25f},
        {.name = "wets on a dry track", .from = N, .wets = true},
        {.name = "safety car out", .from = N, .safetyCar = true},
        {.name = "broken down", .from = A, .brokenDown = true},
        {.name = "no car to overtake, needed to start", .from = N, .needsCarToStart = true},
        {.name = "no car to overtake, needed only to continue", .from = N, .needsCarToContinue = true, .expected = A},
        {.name = "no car to overtake, needed to continue", .from = A, .needsCarToContinue = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LoneCar lone(ECarType::AIBot);
        ServerCar& car = *lone.Car;
        SetBotRules(*lone.Rules);
        lone.Rules->BotBehaviourSettings.NeedsCarToOvertakeToStartAttack = c.needsCarToStart;
        lone.Rules->BotBehaviourSettings.NeedsCarToOvertakeToContinueAttack = c.needsCarToContinue;
        Access::Style(car) = c.from;
        Access::Brake(car) = c.brake;
        car.TyreCondition = c.tyres;
        car.PowerUnitBattery = c.battery;
        car.CurrentTyres = c.wets ? ETyreType::Wet : ETyreType::Medium;
        lone.State->IsSafetyCarActive = c.safetyCar;
        if (c.brokenDown) Access::BreakdownState(car) = ServerCar::EBreakdownState::BrokenDown;
        car.MakeAIDrivingStyleChanges(0.05f);
        EXPECT_EQ(car.DrivingStyle(), c.expected);
        // The timer restarts at the full 5 s after a decision, even when the style stays as it
        // was, and the part of the sub-step that ran past 0 is not taken off.
        EXPECT_EQ(car.DrivingStyleTimer(), 5.0f);
    }
}

TEST(StrategyBotStyleTest, ABotReconsidersOnlyWhenItsTimerRunsOut) {
    testing::LoneCar lone(ECarType::PlayerBot);
    ServerCar& car = *lone.Car;
    SetBotRules(*lone.Rules);
    car.PowerUnitBattery = 1.0f;
    // The timer starts at 0: the first sub-step decides.
    car.MakeAIDrivingStyleChanges(1.0f);
    EXPECT_EQ(car.DrivingStyle(), EDrivingStyle::Attack);
    // Low enough to end the attack, but the change has to wait: the four sub-steps below take the
    // timer from 5 to 1, and the fifth brings it to 0 and decides.
    car.PowerUnitBattery = 0.08f;
    for (int second = 1; second < 5; ++second) {
        car.MakeAIDrivingStyleChanges(1.0f);
        EXPECT_EQ(car.DrivingStyle(), EDrivingStyle::Attack) << "after " << second << " s";
    }
    // Down to exactly 0 counts as run out.
    car.MakeAIDrivingStyleChanges(1.0f);
    EXPECT_EQ(car.DrivingStyle(), EDrivingStyle::Conserve);
    EXPECT_EQ(car.DrivingStyleTimer(), 5.0f);
}

TEST(StrategyBotStyleTest, ACarToOvertakeCountsOnlyWhenItIsOfAnotherTeam) {
    for (const bool sameTeam : {false, true}) {
        SCOPED_TRACE(sameTeam ? "teammate ahead" : "rival ahead");
        testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules());
        SetBotRules(*race.Rules);
        race.Rules->BotBehaviourSettings.NeedsCarToOvertakeToStartAttack = true;
        ServerCar& ahead = race.AddAICar(0.5f, 1, 0);
        ServerCar& bot = race.AddCar(ECarType::AIBot, pitlune::Team::Rival, sameTeam ? 1 : 0, sameTeam ? 1 : 0,
                                     race.Rules->CreateLoadout(0.5f, false));
        race.Start();
        // A stopped car ahead becomes the car to overtake in the scan behind the safety car.
        ahead.CrashBehaviour.Crash(pitlune::ECrashType::WallHit);
        race.State->IsSafetyCarActive = true;
        race.State->SafetyCarState = ESafetyCarState::Racing;
        // No race step runs here, so the test itself refreshes the map of cars on spans and the
        // cached cars, after the crash and before the scan.
        race.State->m_spanCarMap->UpdateTouchedSpans(race.Cars->FastServerCars());
        race.Cars->UpdateCachedCars();
        bot.UpdateObstaclesWhileSafetyCarOnTrack();
        // Holds in both passes: the scan accepts a teammate as the car to overtake, so it is the
        // style decision that disregards it.
        ASSERT_EQ(bot.CarToOvertake(), &ahead);
        // An active safety car would forbid attacking by itself and hide the difference between
        // rival and teammate.
        race.State->IsSafetyCarActive = false;
        bot.PowerUnitBattery = 1.0f;
        bot.MakeAIDrivingStyleChanges(0.05f);
        EXPECT_EQ(bot.DrivingStyle(), sameTeam ? EDrivingStyle::Conserve : EDrivingStyle::Attack);
    }
}

TEST(StrategyStyleSetterTest, AttackIsRefusedForTheFirstReasonThatHolds) {
    struct Case {
        const char* name;
        float battery;
        bool safetyCar;
        bool brokenDown;
        const char* reason;
    };
    // The checks run in the order battery, safety car, breakdown, and the first that fails gives
    // the reason. A battery of 0.04 counts as drained and 0.05 does not, which is why the second
    // row gets as far as the safety car.
    const Case cases[] = {
        {"everything against it", 0.04f, true, true, "when Power Unit Battery is drained out!"},
        {"safety car and breakdown", 0.05f, true, true, "when safety car is out!"},
        {"breakdown", 1.0f, false, true, "when broken down!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LoneCar lone(ECarType::Player);
        ServerCar& car = *lone.Car;
        car.PowerUnitBattery = c.battery;
        lone.State->IsSafetyCarActive = c.safetyCar;
        if (c.brokenDown) Access::BreakdownState(car) = ServerCar::EBreakdownState::BrokenDown;
        // Opened after the setup so that it holds only what the setter logs. Exactly one line is
        // expected, even where all three reasons hold.
        testing::CarLogCapture log;
        car.SetDrivingStyle(EDrivingStyle::Attack);
        EXPECT_EQ(car.DrivingStyle(), EDrivingStyle::Neutral);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0], car.ToString() + " trying to set driving style to Attack " + c.reason);
        // Any other style is taken whatever the car's state.
        car.SetDrivingStyle(EDrivingStyle::Conserve);
        EXPECT_EQ(car.DrivingStyle(), EDrivingStyle::Conserve);
    }
}

TEST(StrategyStyleSetterTest, AnAcceptedStyleRescalesAcceleration) {
    testing::LoneCar lone(ECarType::Player);
    ServerCar& car = *lone.Car;
    car.PowerUnitBattery = 1.0f;
    car.UpdateAccelerationScale();
    const float neutral = car.AccelSpeedTime()[1];
    car.SetDrivingStyle(EDrivingStyle::Attack);
    EXPECT_EQ(car.DrivingStyle(), EDrivingStyle::Attack);
    // UpdateAccelerationScale is not called again here, so the setter has to refresh the table
    // itself. Attack gives a smaller value than Neutral.
    EXPECT_LT(car.AccelSpeedTime()[1], neutral);
    // The same style again changes nothing and logs nothing.
    testing::CarLogCapture log;
    car.SetDrivingStyle(EDrivingStyle::Attack);
    EXPECT_TRUE(log.Lines().empty());
}

// An AI-driven car on the oval in a ten-lap race, with its remaining tyre and race distances
// set through its track distance and tyre condition.
struct AICarRace {
    static constexpr int32_t k_laps = 10;

    explicit AICarRace(ECarType type = ECarType::AI)
        : race(testing::OvalLayout(), testing::MakeCarTestRules(), 7, k_laps),
          car(race.AddCar(type, type == ECarType::AI ? pitlune::Team::AITeam1 : pitlune::Team::Player, 0, 0,
                          race.Rules->CreateLoadout(0.5f, false))) {
        race.Start();
        race.State->BestPossibleLapTime = 90.0f;
        race.Rules->MinSecondsOfRainForWetTyreSelection = 10.0f;
        Access::Lap(car) = 1;
    }

    float Length() const { return race.Layout->TrackDistance; }
    void SetRemainingRace(float metres) { car.DebugSetTrackDistance(Length() * k_laps - metres); }
    // Inverts the range: a condition of 1 stands for the whole range, so tyres good for a quarter
    // of it get 0.25.
    void SetRemainingTyres(float metres) { car.TyreCondition = metres / car.TyreRangeMeters(); }

    // Has to stay declared before car: members are initialised in declaration order, and car is
    // bound to a car that race creates.
    testing::TestRace race;
    ServerCar& car;
};

TEST(StrategyAIPitTest, TheAIPitsForTyresOrABreakdownUnlessTheRaceSituationForbidsIt) {
    constexpr int32_t k_laps = AICarRace::k_laps;
    struct Case {
        const char* name;
        int32_t lap = 1;
        ESafetyCarState safetyCar = ESafetyCarState::NotInPlay;
        bool tryingToCrash = false;
        bool brokenDown = false;
        bool inPitLane = false;
        float lapProgress = 0.2f;
        float tyreLaps = 0.5f;  // with the rules' threshold of 1.4 laps
        float threshold = 1.4f;
        float remainingRace = -1.0f;  // metres; -1 keeps the lap's own distance
        float remainingTyres = -1.0f;
        bool pits = false;
    };
    // With the default tyres, 0.5 laps against a threshold of 1.4, a car pits unless something
    // forbids it. The breakdown rows carry tyres for 5 laps, which leaves the breakdown as the
    // only reason to pit. In the last two rows a threshold of 100 laps leaves the remaining race
    // to decide: tyres 500 m short are accepted, tyres 1100 m short are not.
    const Case cases[] = {
        {.name = "tyres under the threshold", .pits = true},
        {.name = "tyres over the threshold", .tyreLaps = 2.0f},
        {.name = "in the pit lane", .inPitLane = true},
        {.name = "trying to crash", .tryingToCrash = true},
        {.name = "final lap", .lap = k_laps},
        {.name = "finished", .lap = k_laps + 1},
        {.name = "second-to-last lap", .lap = k_laps - 1, .pits = true},
        {.name = "second-to-last lap, safety car waiting", .lap = k_laps - 1,
         .safetyCar = ESafetyCarState::WaitingInPit},
        {.name = "safety car waiting earlier", .lap = 3, .safetyCar = ESafetyCarState::WaitingInPit, .pits = true},
        {.name = "safety car leaving the pit", .safetyCar = ESafetyCarState::LeavingPit},
        {.name = "safety car racing", .safetyCar = ESafetyCarState::Racing, .pits = true},
        {.name = "broken down, fresh tyres", .brokenDown = true, .tyreLaps = 5.0f, .pits = true},
        {.name = "broken down, first half of the second-to-last lap", .lap = k_laps - 1, .brokenDown = true,
         .lapProgress = 0.4f, .tyreLaps = 5.0f, .pits = true},
        {.name = "broken down, second half of the second-to-last lap", .lap = k_laps - 1, .brokenDown = true,
         .lapProgress = 0.6f, .tyreLaps = 5.0f},
        {.name = "3000 m left, tyres for 2500 m", .threshold = 100.0f, .remainingRace = 3000.0f,
         .remainingTyres = 2500.0f},
        {.name = "3000 m left, tyres for 1900 m", .threshold = 100.0f, .remainingRace = 3000.0f,
         .remainingTyres = 1900.0f, .pits = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AICarRace t;
        ServerCar& car = t.car;
        t.race.Rules->RemainingTyreLapsThresholdForPitting = c.threshold;
        Access::Lap(car) = c.lap;
        t.race.State->SafetyCarState = c.safetyCar;
        car.CrashBehaviour.IsReadyToCrash = c.tryingToCrash;
        if (c.brokenDown) Access::BreakdownState(car) = ServerCar::EBreakdownState::BrokenDown;
        car.InPitLane = c.inPitLane;
        if (c.remainingRace >= 0.0f) {
            t.SetRemainingRace(c.remainingRace);
        } else {
            // Lap 9 at progress 0.6 gives 8.6 lap lengths, so the distance agrees with the lap
            // number set above.
            car.DebugSetTrackDistance(t.Length() * (static_cast<float>(c.lap - 1) + c.lapProgress));
        }
        t.SetRemainingTyres(c.remainingTyres >= 0.0f ? c.remainingTyres : c.tyreLaps * t.Length());
        car.MakeAIPitCommands(0.05f);
        EXPECT_EQ(car.PittingThisLap(), c.pits);
        // Deciding to pit also has to choose the tyres for the stop, and staying out has to leave
        // that choice at None.
        EXPECT_EQ(car.NextPitTyres() != ETyreType::None, c.pits);
    }
}

TEST(StrategyTyreChoiceTest, RainDueWithinABestLapAndLastingLongEnoughCallsForWets) {
    struct Case {
        float timeToRain;
        float duration;
        bool wets;
    };
    const float never = std::numeric_limits<float>::max();
    // Rain has to be due in less than the best lap time of 90 s (80 passes, 90 does not) and to
    // last at least the 10 s set in the rules (10 passes, 9.9 does not).
    const Case cases[] = {{80.0f, 10.0f, true}, {0.0f, 300.0f, true}, {80.0f, 9.9f, false},
                          {90.0f, 60.0f, false}, {never, 0.0f, false}};
    for (const ECarType type : {ECarType::AI, ECarType::Player}) {
        AICarRace t(type);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.timeToRain << " s to rain lasting " << c.duration << " s");
            EXPECT_EQ(t.car.ShouldCarUseWetTyres(c.timeToRain, c.duration), c.wets);
            // Rain overrides the dry choice for players and the AI alike. Only wet or not is
            // compared, because the dry compound depends on the distance left.
            EXPECT_EQ(t.car.PickNextTyres(c.timeToRain, c.duration) == ETyreType::Wet, c.wets);
        }
    }
}

TEST(StrategyTyreChoiceTest, TheAITakesTheFastestCompoundThatLastsAndPlayersTakeSofts) {
    const float never = std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        ECarType type;
        EDrivingStyle style;
        // The remaining race as a share between two compounds' ranges in that style.
        ETyreType below;
        float extra;
        ETyreType expected;
    };
    // With -1 the softs outlast the race by a metre and are taken. With 0 their range equals the
    // distance left, which does not count as lasting, so the choice moves on to mediums. Attack
    // shortens the range, and 100 m to spare in neutral is then not enough. Players get softs even
    // when the race is longer than the range of hards.
    const Case cases[] = {
        {"softs last", ECarType::AI, EDrivingStyle::Neutral, ETyreType::Soft, -1.0f, ETyreType::Soft},
        {"softs just fall short", ECarType::AI, EDrivingStyle::Neutral, ETyreType::Soft, 0.0f, ETyreType::Medium},
        {"only hards last", ECarType::AI, EDrivingStyle::Neutral, ETyreType::Medium, 1.0f, ETyreType::Hard},
        {"softs last in neutral but not in attack", ECarType::AI, EDrivingStyle::Attack, ETyreType::Soft, -100.0f,
         ETyreType::Medium},
        {"a bot for a rival chooses as the AI", ECarType::AIBot, EDrivingStyle::Neutral, ETyreType::Soft, 0.0f,
         ETyreType::Medium},
        {"a player", ECarType::Player, EDrivingStyle::Neutral, ETyreType::Hard, 1.0f, ETyreType::Soft},
        {"a bot for a player", ECarType::PlayerBot, EDrivingStyle::Neutral, ETyreType::Hard, 1.0f, ETyreType::Soft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AICarRace t(c.type);
        // Ranges in neutral style set the distance; the car then drives in the case's style.
        t.SetRemainingRace(t.car.GetTyreRangeMeters(c.below, EDrivingStyle::Neutral) + c.extra);
        Access::Style(t.car) = c.style;
        EXPECT_EQ(t.car.PickNextTyres(never, 0.0f), c.expected);
    }
}

TEST(StrategyTyreChoiceTest, WhenNoCompoundLastsTheRacesDrawnChoiceDecides) {
    const float never = std::numeric_limits<float>::max();
    AICarRace t;
    // A distance equal to the hards' range already counts as too far, so the search ends without a
    // compound that lasts.
    t.SetRemainingRace(t.car.GetTyreRangeMeters(ETyreType::Hard, EDrivingStyle::Neutral));
    for (int32_t lap = 1; lap <= 3; ++lap) {
        Access::Lap(t.car) = lap;
        // Compared with the table's entry for this car and lap instead of a named compound,
        // because the choice is drawn for the race.
        EXPECT_EQ(t.car.PickNextTyres(never, 0.0f), t.race.State->LookupTable->GetAITyreChoice(t.car.CarIndex(), lap));
    }
}

TEST(StrategyTyreChoiceTest, TheNextDryCompoundCyclesFromSoftToHard) {
    // The cycle wraps from hard to soft, and wets, which stand outside it, also lead to soft.
    const std::pair<ETyreType, ETyreType> cases[] = {{ETyreType::Soft, ETyreType::Medium},
                                                     {ETyreType::Medium, ETyreType::Hard},
                                                     {ETyreType::Hard, ETyreType::Soft},
                                                     {ETyreType::Wet, ETyreType::Soft}};
    testing::LoneCar lone;
    for (const auto& [fitted, next] : cases) {
        lone.Car->CurrentTyres = fitted;
        EXPECT_EQ(lone.Car->PickNextDryTyre(), next);
    }
}

}  // namespace
}  // namespace QZSimulation
