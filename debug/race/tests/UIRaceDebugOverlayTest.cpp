/*
 * Checks the race debug overlay against a local race whose host runs in the same process, so that
 * what the overlay shows or changes can be compared with the host's own state. The fixture brings
 * the race to Race mode, takes the services from it and only then builds the overlay. Tests that
 * need another selection or other services change them and build a new overlay. Refresh is what
 * brings the page text, markers and hit boxes up to date, so it comes before they are read.
 */
#include "debug/race/UIRaceDebugOverlay.h"
#include "debug/race/tests/RaceDebugStand.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pitlune::testing {
namespace {

std::filesystem::path Golden(const std::string& name) {
    return std::filesystem::path(PITLUNE_SOURCE_DIR) / "debug/race/tests/golden" / name;
}

class OverlayTest : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE can only be used in such a function. The extra ticks run
    // before the overlay is built, so it first sees the race at the tick the test asked for.
    void StartRace(int32_t ticks = 0) {
        race.Start();
        ASSERT_TRUE(race.StepUntilMode(RaceMode::Race));
        race.Steps(ticks);
        services.race = race.Services();
        services.selectedCar = [this] { return race.Stand.Client->Cars.GetLocalPlayerCar(0); };
        overlay = std::make_unique<UIRaceDebugOverlay>(services, renderers);
    }
    QZSimulation::ClientRace& Client() { return *race.Stand.Client; }
    QZSimulation::AbstractRace& Host() { return *race.Stand.Server; }

    LocalRaceDebugStand race;
    RaceDebugOverlayServices services;
    RaceDebugOverlayRenderers renderers;
    // Last member, so it is destroyed before the renderers, services and race it was built from.
    std::unique_ptr<UIRaceDebugOverlay> overlay;
};

TEST_F(OverlayTest, EveryPageOfOneCarMatchesItsCommittedText) {
    // The committed text holds for this exact moment: the stand's default seed and options, then
    // 300 steps into Race mode. Changing one of these changes the pages.
    StartRace(300);
    std::ostringstream pages;
    for (int32_t page = 0; page < k_debugInfoCategoryCount; ++page) {
        overlay->SetDebugCategoryIndex(page);
        overlay->Refresh();
        pages << "== " << overlay->CategoryTitle() << "\n" << overlay->CategoryContent() << "\n";
    }
    const auto file = Golden("overlay_pages.txt");
    // With the variable set, the file is rewritten from the current pages and the comparison below
    // then reads it back. The temporary stream closes at the end of this statement, so the text is
    // on file before it is opened for reading.
    if (std::getenv("PITLUNE_UPDATE_GOLDEN")) std::ofstream(file) << pages.str();
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(pages.str(), expected.str());

    // At this tick the car slows down for the car ahead: a slow-down segment and its marker.
    const auto* target = Host().Cars->CarAtIndex(overlay->SelectedCar()->CarIndex()).SlowDownForCar().Car;
    ASSERT_NE(target, nullptr);
    const std::vector<std::pair<int32_t, CarDebugFlag>> slowing{{target->CarIndex(), CarDebugFlag::Slowing}};
    // Compares the whole list, so the car being slowed down for must be its only entry.
    EXPECT_EQ(overlay->OtherCars(), slowing);
    EXPECT_TRUE(overlay->SlowDownMarker().shown);
    EXPECT_TRUE(overlay->LookAheadMarker().shown);
    EXPECT_EQ(overlay->LookAheadMarker().position.y, 1.0f);
}

TEST_F(OverlayTest, PagingWrapsBothWays) {
    StartRace();
    // The cases fit nine pages, 0 to 8. 24 is 6 after taking off 18, and -10 is 8, the last page,
    // after adding 18. A plain % would give -1 for -10, so negative indices need their own
    // correction.
    const std::pair<int32_t, DebugInfoCategoryType> cases[] = {{9, DebugInfoCategoryType::CarInfo},
                                                               {-1, DebugInfoCategoryType::DRS},
                                                               {-10, DebugInfoCategoryType::DRS},
                                                               {24, DebugInfoCategoryType::StatsInfo}};
    for (const auto& [index, page] : cases) {
        overlay->SetDebugCategoryIndex(index);
        EXPECT_EQ(overlay->DebugCategoryIndex(), page) << index;
    }
    overlay->SetDebugCategoryIndex(0);
    overlay->PrevPage();
    EXPECT_EQ(overlay->DebugCategoryIndex(), DebugInfoCategoryType::DRS);
    overlay->NextPage();
    EXPECT_EQ(overlay->DebugCategoryIndex(), DebugInfoCategoryType::CarInfo);
}

TEST_F(OverlayTest, AdvanceOneTickStepsOnceAndLeavesTheRacePaused) {
    StartRace();
    // Starts from fast, paused and normal speed. The step must be exactly one tick each time: not
    // two at double speed, and not none when paused.
    for (const float before : {2.0f, 0.0f, 1.0f}) {
        Host().SetSpeed(before);
        const int32_t ticks = Host().RaceState()->TotalTicks;
        overlay->AdvanceOneTick();
        EXPECT_EQ(Host().RaceState()->TotalTicks, ticks + 1) << before;
        EXPECT_EQ(Host().RaceTimeScale(), 0.0f);
    }
}

TEST_F(OverlayTest, SpeedButtonsSetTheHostSpeed) {
    StartRace();
    const float warp = Host().Rules->TimeWarp;
    // The order matters. Each factor applies to the rules' TimeWarp and not to the current speed,
    // so SlowMo after FastFwd gives 0.25 and not 0.5, and Play after Pause still gets back to 1.
    const std::pair<void (UIRaceDebugOverlay::*)(), float> cases[] = {{&UIRaceDebugOverlay::FastFwd, 2.0f},
                                                                      {&UIRaceDebugOverlay::SlowMo, 0.25f},
                                                                      {&UIRaceDebugOverlay::Pause, 0.0f},
                                                                      {&UIRaceDebugOverlay::Play, 1.0f}};
    for (const auto& [operation, factor] : cases) {
        (overlay.get()->*operation)();
        EXPECT_FLOAT_EQ(Host().RaceTimeScale(), warp * factor);
    }
}

TEST_F(OverlayTest, NextAndPrevWalkTheRanksAndWrap) {
    StartRace(100);
    std::vector<int32_t> focused;
    // Set after StartRace, which replaces services.race as a whole.
    services.race.focusCar = [&focused](int32_t index) { focused.push_back(index); };
    overlay = std::make_unique<UIRaceDebugOverlay>(services, renderers);
    auto& cars = Client().Cars;
    const int32_t count = cars.NumCars();
    auto* leader = cars.GetCarAtRaceRankNonAlloc(1);
    ASSERT_NE(leader, nullptr);
    struct Step {
        int32_t from;
        bool next;
        int32_t to;
    };
    // Next goes towards the leader, from 3 to 2, and wraps from 1 to the last rank. The walk ends
    // at count - 1, one less than NumCars: with 5 cars, next from rank 1 gives 4.
    for (const Step step : {Step{1, true, count - 1}, Step{count - 1, false, 1}, Step{3, true, 2}, Step{2, false, 3}}) {
        // The rank is copied into the callback, and the car holding it is looked up at the time of
        // the call.
        services.selectedCar = [&cars, rank = step.from] { return cars.GetCarAtRaceRankNonAlloc(rank); };
        overlay = std::make_unique<UIRaceDebugOverlay>(services, renderers);
        step.next ? overlay->NextCar() : overlay->PrevCar();
        ASSERT_NE(overlay->SelectedCar(), nullptr);
        EXPECT_EQ(overlay->SelectedCar()->RaceRank(), step.to) << step.from << (step.next ? " next" : " prev");
        // The camera callback gets the car's index, not its rank.
        EXPECT_EQ(focused.back(), overlay->SelectedCar()->CarIndex());
    }
}

TEST_F(OverlayTest, ACarOfAnEarlierRaceIsDroppedAndTheSelectionTakenAgain) {
    StartRace();
    // Held by pointer so that this second race can be destroyed in the middle of the test.
    auto stale = std::make_unique<LocalRaceDebugStand>();
    stale->Start();
    ASSERT_TRUE(stale->StepUntilMode(RaceMode::Race));
    QZSimulation::ClientCar* old = stale->Stand.Client->Cars.GetLocalPlayerCar(0);
    services.selectedCar = [&] { return old; };
    overlay = std::make_unique<UIRaceDebugOverlay>(services, renderers);
    overlay->Refresh();
    ASSERT_EQ(overlay->SelectedCar(), old);  // the race does not hold it: dropped at the next refresh
    // From here old points to a destroyed car, so both the callback and the overlay are replaced
    // before the next Refresh.
    stale.reset();
    services.selectedCar = [this] { return Client().Cars.GetLocalPlayerCar(1); };
    overlay = std::make_unique<UIRaceDebugOverlay>(services, renderers);
    overlay->Refresh();
    EXPECT_EQ(overlay->SelectedCar(), Client().Cars.GetLocalPlayerCar(1));
    EXPECT_EQ(overlay->CategoryTitle(), "Car General Info");
}

TEST_F(OverlayTest, WithoutAHostRaceOnlyTheSessionTextRefreshes) {
    StartRace();
    // The services read this flag at each call, so localRace now returns null although the host
    // race still exists in the stand.
    race.Local = false;
    struct Case {
        bool ftue, easy;
        const char* text;
    };
    // The first case sets both flags and expects the FTUE text, so that check takes precedence
    // over the easy race.
    for (const Case c : {Case{true, true, "FTUE Practice Race"}, Case{false, true, "Easy Race"},
                         Case{false, false, "Local Debug Race"}}) {
        services.inFtuePracticeRace = [c] { return c.ftue; };
        services.onEasyRace = [c] { return c.easy; };
        UIRaceDebugOverlay live(services, renderers);
        live.Refresh();
        // The stand's client race predicts with a tick smoother: its read-out follows.
        const auto* smoother = Client().GetTickSmoother();
        // The race is not stepped between Refresh and this line, so the smoother still gives the
        // same string the overlay read.
        EXPECT_EQ(live.SessionText(), std::string(c.text) + (smoother ? "\n" + smoother->DebugString() : ""));
        EXPECT_FALSE(live.SpeedControlsShown());
        EXPECT_FALSE(live.LineRenderersEnabled());
        EXPECT_TRUE(live.CategoryContent().empty());
    }
}

TEST(OverlayTextTest, ColoursAreEightLowercaseHexDigitsClamped) {
    // Each channel is scaled by 255: 0.92156863 gives 235, which is eb, and 0.015686275 gives 4,
    // which needs its leading zero to become 04.
    EXPECT_EQ(ColouredText("x", 1, 0.92156863f, 0.015686275f, 1), "<color=#ffeb04ff>x</color>");
    // 2 is clamped to ff and -1 to 00, while 0.5 gives 127.5 and rounds up to 128, which is 80.
    EXPECT_EQ(ColouredText("x", 2, -1, 0.5f, 1), "<color=#ff0080ff>x</color>");
}

TEST_F(OverlayTest, HitBoxesAreFourSegmentsPerCarSplitByCollision) {
    kiln::HeadlessHost host;
    auto& canvas = host.GetEngine().CreateGameObject("canvas").AddComponent<kiln::Canvas>();
    auto& colliding = host.GetEngine().CreateGameObject("hit", &canvas.GetGameObject()).AddComponent<kiln::UILineRenderer>();
    auto& other = host.GetEngine().CreateGameObject("free", &canvas.GetGameObject()).AddComponent<kiln::UILineRenderer>();
    // The renderers have to be set before StartRace, which builds the overlay from them.
    renderers.carsColliding = &colliding;
    renderers.carsNotColliding = &other;
    StartRace(50);
    overlay->Refresh();
    EXPECT_FALSE(colliding.IsEnabled());
    overlay->ToggleCarBoxes();
    // The toggle is checked after a further Refresh, which applies it to the renderers.
    overlay->Refresh();
    EXPECT_TRUE(colliding.IsEnabled());
    const size_t cars = static_cast<size_t>(Host().Cars->NumCars());
    // Four segments of two points make 8 per car, so 10 cars give 80. How they divide between the
    // two renderers depends on who is colliding, so only the sum is fixed.
    EXPECT_EQ(colliding.GetPoints().size() + other.GetPoints().size(), cars * 8);
}

}  // namespace
}  // namespace pitlune::testing

namespace pitlune::testing {
namespace {

// A car in a duel: the overlay draws a label over its opponent, by its role.
TEST_F(OverlayTest, ADuelingCarGetsItsOpponentLabelled) {
    StartRace();
    QZSimulation::ClientCar* dueling = nullptr;
    ASSERT_TRUE(race.Stand.StepUntil(
        [&] {
            // Takes the first car whose counterpart on the host is in a duel. The opponent is
            // tested as well because it is dereferenced below.
            for (const auto& car : Client().Cars.AllCars()) {
                if (car->IsSafetyCar()) continue;
                const auto& host = Host().Cars->CarAtIndex(car->CarIndex());
                if (host.IsDueling() && host.DuelOpponent()) {
                    dueling = car.get();
                    return true;
                }
            }
            return false;
        },
        20000));
    services.selectedCar = [&dueling] { return dueling; };
    overlay = std::make_unique<UIRaceDebugOverlay>(services, renderers);
    overlay->Refresh();
    // The race has not been stepped since the duel was found, so the host still holds the role the
    // overlay read.
    const auto& host = Host().Cars->CarAtIndex(dueling->CarIndex());
    const bool attacking = host.DuelRole() == QZSimulation::EDuelRole::Attacker;
    const auto& others = overlay->OtherCars();
    ASSERT_FALSE(others.empty());
    // Other entries, such as a car being slowed down for, may come first; the duel opponent is the
    // last one.
    EXPECT_EQ(others.back(), (std::pair{host.DuelOpponent()->CarIndex(), attacking ? CarDebugFlag::Attacking : CarDebugFlag::Defending}));
    DebugGui gui;
    gui.BeginPass(1024, 768, {}, 0.02f);
    overlay->DrawLabels(gui);
    gui.EndPass();
    // The word is the selected car's own role, although it is drawn over the opponent: an
    // attacking car has "ATTACKING" over the car it attacks.
    const auto* label = gui.Find(attacking ? "ATTACKING" : "DEFENDING");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->kind, "label");
    EXPECT_EQ(label->textColor, attacking ? 0xFF0000FFu : 0x00FF00FFu);
}

}  // namespace
}  // namespace pitlune::testing
