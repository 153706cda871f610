/*
 * Runs the debug panel's race page against a race whose client and host live in one process,
 * pressing controls by caption. An effect is looked for where it should land: in the messages
 * recorded by the tap, in the client race or in the host race. The fixture starts the race, waits
 * for its mode and only then builds the section, from services that a test may replace beforehand.
 * Two plain tests cover the static rules for cycling tyres and rounding percentages.
 */
#include "debug/race/DebugRaceControls.h"
#include "debug/race/FeatureRaceDebugCommands.h"
#include "debug/race/tests/RaceDebugStand.h"
#include "net/realtime/race/DebugEndMatch.h"
#include "net/realtime/race/DebugSetTyres.h"
#include "net/realtime/race/DebugSetWeather.h"
#include "net/realtime/race/MsgDebugSetFeatureRaceProgressOverride.h"
#include "net/realtime/race/SetBoost.h"
#include "net/realtime/race/SetStartingTyres.h"
#include "race/live/scene/RaceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace pitlune::testing {
namespace {

using QZSimulation::RaceManager;
using Progress = QZSimulation::FeatureRaces::Messages::MsgDebugSetFeatureRaceProgressOverride;

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The "Race" section over a local race that has reached the race mode.
class RaceSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both values are static and would otherwise carry over from the test that ran before.
        RaceManager::SelectedDriver = 0;
        DebugRaceControlsGUI::IsDebugOverlayOn = false;
    }
    void StartRace(bool local = true) {
        // Locality is set before the start. A failed assertion in this helper returns from the
        // helper only, not from the test that called it.
        race.Local = local;
        race.Start();
        ASSERT_TRUE(race.StepUntilMode(RaceMode::Race));
        MakeSection();
    }
    void MakeSection() {
        // The services are read here once, so a test that wants its own must fill them in before
        // this call or before StartRace.
        section = std::make_unique<DebugRaceControls>(panel.Gui, services ? *services : race.Services());
        section->Start();
        ASSERT_TRUE(panel.Open("Race"));
    }
    // Presses a control of the section (the panel reopens on it after a closing button).
    void Press(const std::string& caption, size_t nth = 0) {
        ASSERT_TRUE(panel.Open("Race"));
        // The index counts from zero among buttons that share a caption; some rows repeat captions
        // such as "50%".
        ASSERT_TRUE(panel.Press(caption, nth)) << caption;
    }
    QZSimulation::ClientRace& Client() { return *race.Stand.Client; }

    LocalRaceDebugStand race;
    PanelDriver panel;
    std::optional<DebugRaceServices> services;
    // Declared last so that it is destroyed first, while the panel and the race it works on still
    // exist.
    std::unique_ptr<DebugRaceControls> section;
};

TEST_F(RaceSectionTest, EachOutcomeEndsTheRaceWithItsWinnerAndDrawFlag) {
    struct Case {
        const char* caption;
        bool playerWins;
        bool draw;
    };
    for (const Case c : {Case{"Win Race", true, false}, Case{"Lose Race", false, false},
                         Case{"Draw (Player Wins)", true, true}, Case{"Draw (Rival Wins)", false, true}}) {
        SCOPED_TRACE(c.caption);
        // Each outcome ends its race, so every case gets a stand and a panel of its own instead of
        // the fixture's.
        LocalRaceDebugStand stand;
        stand.Start();
        ASSERT_TRUE(stand.StepUntilMode(RaceMode::Race));
        PanelDriver driver;
        DebugRaceControls controls(driver.Gui, stand.Services());
        controls.Start();
        ASSERT_TRUE(driver.Open("Race"));
        ASSERT_TRUE(driver.Press(c.caption));
        EXPECT_FALSE(driver.Panel->IsVisible());  // a closing button
        // The result reaches the client only after the host has run on, so the race is stepped
        // until it arrives, with a limit that keeps a lost message from hanging the test.
        ASSERT_TRUE(stand.Stand.StepUntil([&] { return stand.Stand.Client->RaceFinished != nullptr; }, 3000));
        const auto& result = *stand.Stand.Client->RaceFinished;
        const int32_t player = stand.Stand.Client->PlayerTeamIndex();
        EXPECT_EQ(result.Winner == player, c.playerWins);
        // A draw leaves the winning team's second car behind both rival cars: ranks 1 and 4.
        std::vector<int32_t> winnerRanks;
        for (const auto& record : result.CarRaceResultRecords) {
            const auto* car = stand.Stand.Client->Cars.TryGetCar(record.CarIndex);
            if (car && car->TeamIndex() == result.Winner) winnerRanks.push_back(record.CarFinishRank);
        }
        std::sort(winnerRanks.begin(), winnerRanks.end());
        // Sorting makes the order of the records irrelevant. Without a draw the winners hold ranks
        // 1 and 2; with one they hold 1 and 4, which leaves 2 and 3 to the losing team.
        EXPECT_EQ(winnerRanks, (c.draw ? std::vector<int32_t>{1, 4} : std::vector<int32_t>{1, 2}));
        const auto sent = stand.Tap->All<QZSimulation::Messages::DebugEndMatch>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->Draw, c.draw);
    }
}

TEST_F(RaceSectionTest, WinRaceTwiceSendsOneMessage) {
    StartRace();
    Press("Win Race");
    // The first press closed the panel, and the helper opens it again. The button is still there
    // and can be pressed, but no second message goes out.
    Press("Win Race");
    EXPECT_EQ(race.Tap->Count(QZSimulation::QZMessageTypes::DebugEndMatch), 1);
}

TEST_F(RaceSectionTest, SpeedRowSetsTheHostRaceTimeScale) {
    StartRace();
    const float warp = race.Stand.Server->Rules->TimeWarp;
    // The factors are applied to the rules' own time warp and not to the previous setting: X0.25
    // after X2 must give a quarter of the warp, not half. Normal Speed comes after Pause to show
    // that a zero scale can be left again.
    for (const auto& [caption, factor] : std::vector<std::pair<std::string, float>>{
             {"X2", 2.0f}, {"X0.25", 0.25f}, {"X10", 10.0f}, {"Pause", 0.0f}, {"Normal Speed", 1.0f}}) {
        Press(caption);
        EXPECT_FLOAT_EQ(race.Stand.Server->RaceTimeScale(), warp * factor) << caption;
    }
}

TEST_F(RaceSectionTest, LapJumpsSetTheLapCountAndReachTheHost) {
    StartRace();
    const int32_t highest = Client().HighestLap;
    // The caption carries live lap numbers, so it is built from the client's state: with a highest
    // lap of 1 it reads "Jump to Lap 1/2", and the press makes the race two laps long.
    const std::string jump = "Jump to Lap " + std::to_string(highest) + "/" + std::to_string(highest + 1);
    Press(jump);
    EXPECT_EQ(Client().LapCount, highest + 1);
    EXPECT_EQ(race.Tap->Count(QZSimulation::QZMessageTypes::DebugMakePenultimateLap), 1);
    Press("Jump to Final lLap");
    // The final jump shortens the race to the lap already reached, which makes the current lap the
    // last one.
    EXPECT_EQ(Client().LapCount, Client().HighestLap);
    // The client's count changes at once, but the host needs a few steps before its own count can
    // be compared.
    race.Steps(3);
    EXPECT_EQ(race.Stand.Server->LapCount(), Client().HighestLap);
}

TEST_F(RaceSectionTest, WeatherButtonsSendTheirValueAndSkipSendsNone) {
    StartRace();
    Press("HeavyRain");
    Press("Skip");
    const auto sent = race.Tap->All<QZSimulation::Messages::DebugSetWeather>();
    // Skip also sends a message, one that carries the value None, so two presses make two
    // messages.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->WeatherType, WeatherType::HeavyRain);
    EXPECT_EQ(sent[1]->WeatherType, WeatherType::None);
    ASSERT_TRUE(panel.Open("Race"));
    for (const char* caption : {"Sunny", "PartlyCloudy", "Cloudy", "LightRain"}) EXPECT_TRUE(panel.Shows(caption));
}

TEST_F(RaceSectionTest, HudButtonsFlipTheirPartsAndRouteTheirEvents) {
    StartRace();
    Press("Hide All UI");
    Press("Show Drivers UI");
    EXPECT_TRUE(section->Controls().IsDriverUIVisible());
    EXPECT_FALSE(section->Controls().IsTopHUDVisible());
    EXPECT_TRUE(panel.Shows("Show All UI"));
    // Hiding everything routes one event for the driver controls and one for the top HUD; showing
    // the drivers again adds the third. With the top HUD still hidden, the common button offers to
    // show all.
    ASSERT_EQ(race.Routed.size(), 3u);
    const std::pair<EventValue, bool> expected[] = {{QZEventCode::DebugToggleDriverControls, false},
                                                    {QZEventCode::DebugToggleRaceTopHud, false},
                                                    {QZEventCode::DebugToggleDriverControls, true}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(race.Routed[i].first, expected[i].first);
        // The cast throws unless the payload holds exactly a bool, so this line checks the
        // payload's type as well as its value.
        EXPECT_EQ(std::any_cast<bool>(race.Routed[i].second), expected[i].second);
    }
}

TEST_F(RaceSectionTest, ToggleDebugModeReadsTheOpenOverlaysWhenTheOverlayClosedAnotherWay) {
    std::vector<std::string> calls;
    bool open = false;
    DebugRaceServices s = race.Services();
    // The variable stands in for the real state of the overlay, which the test can change without
    // going through the section.
    s.isOverlayOpen = [&open](OverlayNames name) { return name == OverlayNames::RaceDebugOverlay && open; };
    s.openOverlay = [&](OverlayNames) { calls.push_back("open"), open = true; };
    s.closeOverlay = [&](OverlayNames) { calls.push_back("close"), open = false; };
    services = s;
    StartRace();
    Press("Toggle Debug Mode");
    open = false;  // closed by its own button
    Press("Toggle Debug Mode");
    Press("Toggle Debug Mode");
    // After the overlay was closed from outside, the second press must open it again. A toggle
    // that trusted only its own flag would have given open, close, open.
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "open", "close"}));
    EXPECT_FALSE(DebugRaceControlsGUI::IsDebugOverlayOn);
}

TEST_F(RaceSectionTest, QualifyingShowsTheWaitingLabelThenTheBoostsAndTheDebriefButton) {
    // Keeps the race in qualifying. StartRace cannot be used here because it waits for the race
    // mode.
    race.Stand.AutoFinishQualifying = false;
    race.Start();
    ASSERT_TRUE(race.StepUntilMode(RaceMode::Qualifying));
    std::vector<ScreenNames> screens;
    DebugRaceServices s = race.Services();
    s.goToScreen = [&screens](ScreenNames name) { screens.push_back(name); };
    services = s;
    MakeSection();
    EXPECT_TRUE(Contains(panel.Labels(), "Race not yet in progress, RaceMode = Qualifying"));
    EXPECT_TRUE(panel.Shows("Remove Boost from Driver 0"));
    // The outcome buttons belong to the race mode, while the boost controls are already offered in
    // qualifying.
    EXPECT_FALSE(panel.Shows("Win Race"));
    Press("Test Debrief Screen");
    EXPECT_EQ(screens, std::vector<ScreenNames>{ScreenNames::DebriefScreen});
}

TEST_F(RaceSectionTest, WithoutARaceOnlyTheHotkeysAndTheDebriefButtonShow) {
    DebugRaceServices s;
    // Default services have to be stored explicitly: if the optional were left empty, MakeSection
    // would fall back to the services of the stand. The race is never started, so the page must
    // cope without one.
    services = s;
    MakeSection();
    const auto buttons = panel.Buttons();
    EXPECT_TRUE(Contains(buttons, "Hotkeys List"));
    EXPECT_TRUE(Contains(buttons, "Test Debrief Screen"));
    EXPECT_TRUE(Contains(panel.Labels(), "Race not available, RaceMode = None"));
    // An expanded block would add its lines as labels, so an unchanged count means that it had
    // nothing to list.
    const size_t before = panel.Labels().size();
    ASSERT_TRUE(panel.Press("Hotkeys List"));
    EXPECT_EQ(panel.Labels().size(), before);  // expanded, and empty
}

TEST_F(RaceSectionTest, TheHotkeysBlockOfARaceListsItsEmptyRegistry) {
    StartRace();
    const size_t before = panel.Labels().size();
    Press("Hotkeys List");
    EXPECT_EQ(panel.Labels().size(), before);
    // Unlike the page without a race, this one has a registry to ask, and the registry itself is
    // empty.
    EXPECT_TRUE(Client().GetHotkeysDescriptions().empty());
}

// A live race: no host race in process, so the local-only controls are not drawn.
TEST_F(RaceSectionTest, ALiveRaceDrawsNoLocalOnlyControls) {
    // The flag makes the race count as live for the section. The captions below must then vanish,
    // while outcome buttons such as "Win Race" stay, since they work by sending messages.
    StartRace(false);
    for (const char* caption : {"Pause", "X2", "Restart Race", "Toggle Debug Mode", "Shred Tyres of Car Ahead",
                                "Re-Roll Cars to Breakdown", "Equip for Driver 0"})
        EXPECT_FALSE(panel.Shows(caption)) << caption;
    const auto labels = panel.Labels();
    EXPECT_TRUE(Contains(labels, "Debug Local Race: False"));
    EXPECT_TRUE(Contains(labels, "Only available during Local Debug Races"));
    EXPECT_TRUE(panel.Shows("Win Race"));
}

TEST_F(RaceSectionTest, RestartRaceResetsTheClientRace) {
    StartRace();
    // Lets race time build up first, so that the small value after the restart can only come from
    // a reset.
    race.Steps(200);
    ASSERT_GT(Client().RaceTime, 0.0f);
    Press("Restart Race");
    EXPECT_EQ(Client().HighestLap, 1);
    // An upper bound instead of an exact zero leaves room for a little time to pass in the
    // restarted race.
    EXPECT_LT(Client().RaceTime, 1.0f);
}

// ---- the single-car blocks ----

TEST_F(RaceSectionTest, DriverButtonsSwitchTheSelectionEitherWay) {
    std::vector<int32_t> focused;
    DebugRaceServices s = race.Services();
    s.focusOnPlayerDriver = [&focused](int32_t driver) {
        focused.push_back(driver);
        // The replacement has to store the selection itself, because the section decides from this
        // static which driver to ask for next.
        RaceManager::SelectedDriver = driver;
    };
    services = s;
    StartRace();
    Press("Driver One");  // selected already: selects driver two
    EXPECT_EQ(RaceManager::SelectedDriver, 1);
    Press("Driver One");
    EXPECT_EQ(RaceManager::SelectedDriver, 0);
    Press("Driver Two");
    // Drivers count from zero. Pressing the button of the selected driver moves to the other one,
    // so Driver One asks for 1, then for 0 once 1 is selected; Driver Two then asks for 1.
    EXPECT_EQ(focused, (std::vector<int32_t>{1, 0, 1}));
}

TEST(RaceControlsRules, StartingTyresCycleSkipsWetAndNone) {
    // The cycle runs Medium, Soft, Hard and back to Medium. None and Wet are not part of it but
    // still lead into it, at Soft and at Medium.
    const std::pair<ETyreType, ETyreType> cases[] = {{ETyreType::None, ETyreType::Soft},
                                                     {ETyreType::Soft, ETyreType::Hard},
                                                     {ETyreType::Hard, ETyreType::Medium},
                                                     {ETyreType::Wet, ETyreType::Medium},
                                                     {ETyreType::Medium, ETyreType::Soft}};
    for (const auto& [from, to] : cases) EXPECT_EQ(DebugRaceControlsGUI::CycleStartingTyres(from), to) << int(from);
}

TEST(RaceControlsRules, ChallengePercentRoundsHalvesToEven) {
    // 1 of 8 is 12.5 and goes down to the even 12, while 3 of 8 is 37.5 and goes up to the even
    // 38. An amount of zero gives 0 percent instead of a division by zero.
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {{1, 3, 33}, {1, 8, 12}, {3, 8, 38}, {0, 0, 0}, {5, 5, 100}};
    for (const auto& [progress, amount, percent] : cases)
        EXPECT_EQ(DebugRaceControlsGUI::ChallengePercent(progress, amount), percent) << progress << "/" << amount;
}

TEST_F(RaceSectionTest, TyreButtonsSendTheSelectedCarAndChangeStartingTyresCycles) {
    StartRace();
    const auto car = Client().Cars.GetCar(Client().PlayerTeamIndex(), 0);
    Press("50%", 1);  // the tyre row's (the power unit's comes first)
    Press("Wet");
    // The next starting tyre is worked out from the car's current one, so Hard is set by hand to
    // make Medium the expected answer.
    car->CurrentTyres = ETyreType::Hard;
    Press("Change Starting Tyres");
    const auto tyres = race.Tap->All<QZSimulation::Messages::DebugSetTyres>();
    ASSERT_EQ(tyres.size(), 2u);
    EXPECT_EQ(tyres[0]->CarIndex, car->CarIndex());
    EXPECT_FLOAT_EQ(tyres[0]->TyreCondition, 0.5f);
    EXPECT_EQ(tyres[1]->TyreType, ETyreType::Wet);
    // Choosing a type also fits it fresh: the Wet message carries full condition, whereas the
    // percentage button sent one half.
    EXPECT_FLOAT_EQ(tyres[1]->TyreCondition, 1.0f);
    const auto starting = race.Tap->All<QZSimulation::Messages::SetStartingTyres>();
    ASSERT_FALSE(starting.empty());
    // Only the newest message is compared, so the check doesn't depend on how many were sent
    // before it.
    EXPECT_EQ(starting.back()->TyreType, ETyreType::Medium);
}

TEST_F(RaceSectionTest, ShredTyresHitsTheCarAheadAndNothingForTheLeader) {
    StartRace();
    race.Steps(30);
    const auto car = Client().Cars.GetCar(Client().PlayerTeamIndex(), 0);
    auto& hostCars = *race.Stand.Server->Cars;
    // The leader: nothing changes.
    const int32_t rank = car->RaceRank();
    std::vector<float> before;
    for (const auto& host : hostCars.AllCars()) before.push_back(host->TyreCondition);
    // The grid may put the player in front. In that case the leader rule is checked first, and the
    // car is then moved to rank 2 so that there is a car ahead to hit.
    if (rank == 1) {
        Press("Shred Tyres of Car Ahead");
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(hostCars.AllCars()[i]->TyreCondition, before[i]);
        car->SetRaceRank(2);
    }
    const int32_t now = car->RaceRank();
    Press("Shred Tyres of Car Ahead");
    // The target is the host's car one rank better: with the player at rank 2 it is the car at
    // rank 1. No race steps run between press and check, so the change must be there at once.
    const auto ahead = hostCars.GetCarAtRaceRank(now - 1);
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead->TyreCondition, 0.0f);
    car->SetRaceRank(1);
    // Resets the condition that the last press took away. Any car hit while the player leads would
    // now stand out from 1.0.
    for (auto& host : hostCars.AllCars()) host->TyreCondition = 1.0f;
    Press("Shred Tyres of Car Ahead");
    for (const auto& host : hostCars.AllCars()) EXPECT_EQ(host->TyreCondition, 1.0f);
}

TEST_F(RaceSectionTest, RemovingABoostSendsOneClearingSetBoostOrTwoWhenOneIsCarried) {
    StartRace();
    auto* car = Client().Cars.GetLocalPlayerCar(1);
    ASSERT_NE(car, nullptr);
    // The car starts without a boost, so the first press sends a single message. The second press
    // finds one and sends two more, which makes three in total, each with an empty id.
    car->Boost = nullptr;
    Press("Remove Boost from Driver 1");
    EXPECT_EQ(race.Tap->Count(QZSimulation::QZMessageTypes::SetBoost), 1);
    car->Boost = std::make_shared<BoostRaceData>();
    car->Boost->Guid = QZSimulation::testing::k_testBoostGuid;
    Press("Remove Boost from Driver 1");
    const auto sent = race.Tap->All<QZSimulation::Messages::SetBoost>();
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& message : sent) EXPECT_TRUE(message->BoostId().IsEmpty());
    EXPECT_EQ(car->Boost, nullptr);
}

// The boost block equips through the race's commands: a player's boost reaches the host's car,
// a rival's stays on the phone.
TEST_F(RaceSectionTest, EquippingADriverReachesTheHostAndARivalsBoostStaysOnThePhone) {
    race.Stand.AutoFinishQualifying = false;
    // Resolves only the test card, and is set before the race starts. The returned boost is a new
    // object on each call.
    race.Stand.Services.boostInstance = [](const std::string& guid) -> std::shared_ptr<BoostRaceData> {
        if (guid != QZSimulation::testing::k_testBoostGuid) return nullptr;
        return std::make_shared<BoostRaceData>(guid, false, 3, 0);
    };
    race.Start();
    ASSERT_TRUE(race.StepUntilMode(RaceMode::Qualifying));
    DebugRaceServices s = race.Services();
    // With a single card on offer, the equip buttons can only mean this one.
    s.boostCards = [] { return std::vector<DebugBoostCard>{{QZSimulation::testing::k_testBoostGuid, "Turbo"}}; };
    services = s;
    MakeSection();
    ASSERT_TRUE(Client().HasRival());
    // Looks up the host's own car by team and driver, because a check on the client's car would
    // not show that the message arrived.
    const auto hostCar = [this](int32_t team, int32_t driver) -> const QZSimulation::ServerCar* {
        for (const auto& car : *race.Stand.Server->Cars)
            if (car->TeamIndex() == team && car->DriverIndex() == driver) return car.get();
        return nullptr;
    };
    Press("Equip for Driver 0");
    EXPECT_EQ(Client().Cars.GetLocalPlayerCar(0)->BoostGuid(), QZSimulation::testing::k_testBoostGuid);
    const auto sent = race.Tap->All<QZSimulation::Messages::SetBoost>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->BoostId().ToString(), QZSimulation::testing::k_testBoostGuid);
    // The client's car changes with the press, but the host's needs steps for the message to
    // arrive, here up to 200.
    ASSERT_TRUE(race.Stand.StepUntil([&] { return hostCar(0, 0)->Boost() != nullptr; }, 200));
    EXPECT_EQ(hostCar(0, 0)->Boost()->Guid, QZSimulation::testing::k_testBoostGuid);

    Press("Assign Boost to Rival 1");
    EXPECT_EQ(Client().Cars.GetRivalCar(1)->BoostGuid(), QZSimulation::testing::k_testBoostGuid);
    EXPECT_EQ(race.Tap->Count(QZSimulation::QZMessageTypes::SetBoost), 1) << "nothing is sent for the rival";
    // Gives a message time to arrive, so that the missing boost on the host's car means none was
    // sent and not that the check came too early.
    race.Steps(30);
    EXPECT_EQ(hostCar(Client().RivalTeamIndex, 1)->Boost(), nullptr);
}

TEST_F(RaceSectionTest, CrashButtonsFollowTheRival) {
    StartRace();
    // The rival's button must appear exactly when the race has a rival, so this holds for either
    // kind of race.
    EXPECT_EQ(panel.Shows("Crash Rival 0"), Client().HasRival());
    Press("Crash Player 1");
    EXPECT_EQ(race.Tap->Count(QZSimulation::QZMessageTypes::DebugCrashCar), 1);
}

// ---- the feature race block ----

TEST_F(RaceSectionTest, ChallengeOverridesShowTheirPercentAndCompleteReachesTheAmount) {
    StartRace();
    // Progress by challenge index, read again through the callback, so the test can move it while
    // the section is in use.
    std::map<int32_t, int32_t> progress{{0, 1}, {1, 1}, {2, 0}, {3, 2}};
    // An entry holds a claimed flag, the index, the amount to reach and its text. The last one is
    // claimed already and must not be listed.
    FeatureRaceDebugCommands controller(
        Client(),
        {{false, 0, 3, "Overtake 3 cars"}, {false, 1, 8, "Pit 8 times"}, {false, 2, 0, "Nothing"},
         {true, 3, 5, "Claimed already"}},
        [&progress](int32_t index) { return progress[index]; });
    DebugRaceServices s = race.Services();
    s.featureRace = [&controller] { return &controller; };
    services = s;
    // StartRace has already built a section with this title. It has to go first, because assigning
    // a new one would construct it before the old one was destroyed and both would exist for a
    // moment.
    section.reset();
    MakeSection();
    // Changed on the running race; the page reads the type when it draws, so the next pass swaps
    // the normal outcome buttons for the feature race block.
    Client().RaceType = RaceType::FeatureRace;
    const auto labels = panel.Labels();
    for (const char* line : {"progress: 1/3 (33%)", "progress: 1/8 (12%)", "progress: 0/0 (0%)"})
        EXPECT_TRUE(Contains(labels, line)) << line;
    EXPECT_FALSE(Contains(labels, "Claimed already"));
    EXPECT_FALSE(panel.Shows("Win Race"));

    EXPECT_FALSE(panel.Shows("Complete"));  // not drawn while the override is off
    Press("Enable Override", 0);
    ASSERT_TRUE(controller.IsRaceChallengeDebugEnabled(0));
    Press("Complete");
    Press("+1");
    progress[0] = 3;
    Press("+1");
    Press("Reset");
    Press("Disable Override");
    const auto sent = race.Tap->All<Progress>();
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const auto& m : sent) got.emplace_back(m->ChallengeIndex, m->ProgressOverride);
    // Enabling sends 0 and Complete sends the amount, 3. The first +1 builds on the reported
    // progress of 1, not on the 3 just sent, and gives 2; the second starts from 3 and stays
    // capped there. Reset sends 0, and -1 turns the override off.
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 3}, {0, 2}, {0, 3}, {0, 0}, {0, -1}}));
    Press("Finish Race And Complete All");
    EXPECT_EQ(race.Tap->Count(QZSimulation::QZMessageTypes::DebugEndFeatureRace), 1);
}

}  // namespace
}  // namespace pitlune::testing
