// The race screen's controls of a player driver on a client race raced against a real server
// race (in process): the tyre icon's look by compound, the pit controls' status objects, menu and
// requests, the driving-style buttons' attack lock, and the DRS button's rules.

#include <gtest/gtest.h>

#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/hud/RaceControls.h"
#include "race/ui/hud/RaceHudCapture.h"

#include "app/QZEventCode.h"
#include "foundation/RouterSubscription.h"

#include <regex>
#include <string>
#include <vector>

namespace pitlune::hud {
namespace {

using QZSimulation::ClientCar;
using QZSimulation::testing::ClientRaceStand;

// Compares all four channels exactly, with no tolerance. That suits colours handed through
// unchanged from a palette; one that went through arithmetic could differ in its last bit and fail
// here.
bool SameColour(const kiln::Color& a, const kiln::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(TyreIconTest, EachCompoundTakesItsPaletteColourAndLetterAndNoneTurnsTransparent) {
    const Palette& palette = HudPalette();
    UITyreIcon icon(palette, [](std::string_view key) { return "<" + std::string(key) + ">"; });
    const kiln::Color designer = icon.Colour();
    icon.SetTyreType(ETyreType::None);
    EXPECT_TRUE(SameColour(icon.Colour(), designer)) << "a fresh icon told None keeps its designer look";
    struct Case {
        ETyreType tyre;
        kiln::Color colour;
        std::string letter;
    };
    // None has to stay last. Told None while fresh, the icon keeps its designer colour; only after
    // a real compound, here Medium, does None turn it transparent and clear the letter.
    const std::vector<Case> cases = {
        {ETyreType::Soft, palette.SoftTyres, "<TYRE_SOFT_ONE_LETTER>"},
        {ETyreType::Hard, palette.HardTyres, "<TYRE_HARD_ONE_LETTER>"},
        {ETyreType::Wet, palette.WetTyres, "<TYRE_WET_ONE_LETTER>"},
        {ETyreType::Medium, palette.MediumTyres, "<TYRE_MEDIUM_ONE_LETTER>"},
        {ETyreType::None, kiln::Color{0.0f, 0.0f, 0.0f, 0.0f}, ""},
    };
    for (const auto& c : cases) {
        icon.SetTyreType(c.tyre);
        EXPECT_EQ(icon.TyreType(), c.tyre);
        EXPECT_TRUE(SameColour(icon.Colour(), c.colour)) << static_cast<int>(c.tyre);
        EXPECT_EQ(icon.Letter(), c.letter);
    }
    // The wear goes straight to the fill: 0.4 reads back as 0.4, not as the remaining 0.6.
    icon.SetTyreWear(0.4f);
    EXPECT_EQ(icon.Fill(), 0.4f);
}

// A race already more than three seconds in, shared by the control tests. The services capture
// this object's address, so it must not be copied or moved. Car() dereferences without a check and
// relies on the constructor's wait having succeeded.
struct RaceControlsStand {
    RaceControlsStand() : stand(Options(), 3) {
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        EXPECT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 3.0f; }));
        // Looks the client up at each call instead of keeping the pointer, so the controls get
        // whichever client the stand holds at that moment.
        services.race = [this] { return stand.Client.get(); };
    }
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 3;
        return options;
    }
    ClientCar& Car(int32_t driver) { return *stand.Client->Cars.GetLocalPlayerCar(driver); }
    // Reads a new frame at each call, so a test takes it after stepping the race or writing to a
    // car, not before.
    HudFrame Frame() { return ReadHudFrame(services); }
    ClientRaceStand stand;
    HudServices services;
};

// The client's highest local nonce serves as the request counter: each request raises it by one,
// so before + 3 means exactly three have gone out since the mark was taken, and an unchanged value
// means nothing was sent.
TEST(PitControlsTest, TheMenuWritesTheRangesAndAChoiceOrCancelGoesToTheRaceAndCloses) {
    RaceControlsStand s;
    bool canPit = true;
    PitControlsServices services;
    services.race = s.services.race;
    // Captured by reference, so flipping the local flag later changes the answer for the same
    // control without building it again.
    services.canPit = [&] { return canPit; };
    UIPitControls pit(0, services, HudPalette());
    pit.Update(s.Frame());
    EXPECT_TRUE(pit.NoPitStopShown());
    EXPECT_FALSE(pit.ScheduledShown());
    pit.Show(true);
    ASSERT_TRUE(pit.IsVisible());
    EXPECT_EQ(pit.LastTrigger(), "Show");
    EXPECT_EQ(pit.InstantTriggers(), 1);
    EXPECT_TRUE(pit.CancelShown());
    // The whole text must be two whole numbers joined by a hyphen: "4-7" gives 4 and 7. Equal ends
    // pass as well, as the check below is less-or-equal.
    const std::regex range(R"((\d+)-(\d+))");
    for (const auto& text : pit.RangeTexts()) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, range)) << text;
        EXPECT_LE(std::stoi(m[1].str()), std::stoi(m[2].str())) << "attack wears faster than conserve";
    }
    EXPECT_EQ(pit.Highlights(), (std::array<bool, 4>{false, false, false, false}));
    // A choice plans the stop through the race and closes the menu.
    const uint16_t before = s.stand.Client->HighestLocalNonce();
    pit.SelectHard();
    EXPECT_EQ(s.stand.Client->HighestLocalNonce(), before + 1);
    EXPECT_FALSE(pit.IsVisible());
    EXPECT_EQ(pit.LastTrigger(), "Hide");
    // The nonce rises as soon as the choice is made, but the planned compound is awaited by
    // stepping the race, and only then is a new frame read for the status objects.
    ASSERT_TRUE(s.stand.StepUntil([&] { return s.Car(0).NextPitTyres == ETyreType::Hard; }, 200));
    pit.Update(s.Frame());
    EXPECT_FALSE(pit.NoPitStopShown());
    EXPECT_TRUE(pit.ScheduledShown());
    EXPECT_TRUE(pit.NextTyreShown());
    EXPECT_EQ(pit.NextTyre().TyreType(), ETyreType::Hard);
    pit.Show(false);
    EXPECT_EQ(pit.Highlights(), (std::array<bool, 4>{false, true, false, false})) << "the planned compound's mark";
    // The same compound again sends the request again; the cancel control cancels the stop.
    pit.SelectHard();
    EXPECT_EQ(s.stand.Client->HighestLocalNonce(), before + 2);
    pit.SelectNone();
    EXPECT_EQ(s.stand.Client->HighestLocalNonce(), before + 3);
    ASSERT_TRUE(s.stand.StepUntil([&] { return s.Car(0).NextPitTyres == ETyreType::None; }, 200));
    // Pit stops forbidden: no choice goes out.
    canPit = false;
    pit.SelectSoft();
    EXPECT_EQ(s.stand.Client->HighestLocalNonce(), before + 3);
    // The race's driver, forced with a compound, opens and sends it.
    canPit = true;
    pit.ForceSelectTyres(ETyreType::Medium);
    EXPECT_EQ(s.stand.Client->HighestLocalNonce(), before + 4);
}

// The first run's pit step hears each choice the menu lets through, before its request goes out.
TEST(PitControlsTest, EachAllowedChoiceOrCancelIsRoutedBeforeItsRequest) {
    RaceControlsStand s;
    bool canPit = true;
    bool firstRunRace = false;
    PitControlsServices services;
    services.race = s.services.race;
    services.canPit = [&] { return canPit; };
    services.localHostFirstRunRace = [&] { return firstRunRace; };
    UIPitControls pit(0, services, HudPalette());
    std::vector<uint16_t> noncesWhenRouted;
    // The handler writes to the vector and reads the client, so both must outlive the
    // subscription; declaring it after them ensures that, as locals are destroyed in reverse
    // order.
    RouterSubscription heard(RaceRouter(*s.stand.Client),
                             EventRouter::Handler1([&](EventValue) { noncesWhenRouted.push_back(s.stand.Client->HighestLocalNonce()); }),
                             std::vector<EventValue>{MultiplayerEventCode::SelectPitStopTyre});
    const uint16_t before = s.stand.Client->HighestLocalNonce();
    pit.SelectSoft();
    pit.DeselectTyre();
    // The nonce seen inside the handler proves the order. If it starts at 10, Soft is heard at 10
    // and its request makes it 11; the deselect is heard at 11 and makes it 12. Routing after the
    // request would record 11 and 12 instead. The cast is needed because before + 1 is an int,
    // which braces will not narrow.
    EXPECT_EQ(noncesWhenRouted, (std::vector<uint16_t>{before, static_cast<uint16_t>(before + 1)}));
    EXPECT_EQ(s.stand.Client->HighestLocalNonce(), before + 2);
    canPit = false;
    pit.SelectWet();
    EXPECT_EQ(noncesWhenRouted.size(), 2u) << "pit stops forbidden: nothing routed";
    canPit = true;
    firstRunRace = true;
    // Pit stops are allowed again by now, so only the first-run flag can be what keeps this cancel
    // from being routed.
    pit.SelectNone();
    EXPECT_EQ(noncesWhenRouted.size(), 2u) << "the first-run race's cancel only closes the menu";
    // Pins the event's numeric value, so renumbering the enum fails here.
    EXPECT_EQ(static_cast<int32_t>(MultiplayerEventCode::SelectPitStopTyre), 21);
}

TEST(PitControlsTest, TheStatusObjectsFollowTheCarAndOutsideTheRaceEverythingIsOff) {
    RaceControlsStand s;
    // Only the race look-up is supplied; updating, opening and closing the menu must work with the
    // other callbacks empty.
    UIPitControls pit(1, PitControlsServices{s.services.race, {}, {}, {}, {}, {}}, HudPalette());
    ClientCar& car = s.Car(1);
    struct Case {
        const char* what;
        ETyreType next;
        EPitState state;
        std::array<bool, 4> status;  // no stop, planned, pit lane, bay
    };
    // The last two rows plan the same compound and differ only in pit state: once the car is in
    // the bay, the bay object replaces the planned one, while the next tyre stays shown.
    const std::vector<Case> cases = {
        {"no stop", ETyreType::None, EPitState::None, {true, false, false, false}},
        {"planned", ETyreType::Soft, EPitState::None, {false, true, false, false}},
        {"in the bay", ETyreType::Soft, EPitState::TyreChange, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        car.NextPitTyres = c.next;
        car.PitState = c.state;
        pit.Update(s.Frame());
        const std::array<bool, 4> shown{pit.NoPitStopShown(), pit.ScheduledShown(), pit.InPitLaneShown(), pit.InPitBayShown()};
        EXPECT_EQ(shown, c.status) << c.what;
        EXPECT_EQ(pit.NextTyreShown(), c.next != ETyreType::None) << c.what;
    }
    car.PitState = EPitState::None;
    car.NextPitTyres = ETyreType::None;
    pit.Show(false);
    ASSERT_TRUE(pit.IsVisible());
    // Only this copy of the frame says Finished; the race itself is still running. The control
    // must therefore go by the frame's mode.
    HudFrame finished = s.Frame();
    finished.mode = RaceMode::Finished;
    pit.Update(finished);
    EXPECT_FALSE(pit.IsVisible()) << "closed at once outside the race";
    EXPECT_EQ(pit.LastTrigger(), "Hide");
    EXPECT_FALSE(pit.NoPitStopShown() || pit.ScheduledShown() || pit.InPitLaneShown() || pit.InPitBayShown() || pit.NextTyreShown());
}

TEST(DrivingStyleControlsTest, TheCarsStyleIsLitAndAttackLocksBelowTheBatteryFloor) {
    RaceControlsStand s;
    UIDrivingStyleControls style(0, s.services.race);
    ClientCar& car = s.Car(0);
    // The floor itself still allows attack: 0.05 is accepted and 0.049, tried further down, is
    // locked. The lock is worked out in Update, so each battery write is followed by one.
    car.PowerUnitBattery = 0.05f;
    style.Update();
    EXPECT_TRUE(style.AttackInteractable());
    const uint16_t before = s.stand.Client->HighestLocalNonce();
    style.SetDrivingStyle_Attack();
    EXPECT_EQ(s.stand.Client->HighestLocalNonce(), before + 1);
    ASSERT_TRUE(s.stand.StepUntil([&] { return car.DrivingStyle == EDrivingStyle::Attack; }, 200));
    style.Update();
    EXPECT_TRUE(style.High());
    EXPECT_FALSE(style.Normal() || style.Low());
    car.PowerUnitBattery = 0.049f;
    style.Update();
    EXPECT_FALSE(style.AttackInteractable());
    EXPECT_TRUE(style.HighModeUnavailable());
    style.SetDrivingStyle_Attack();
    EXPECT_EQ(s.stand.Client->HighestLocalNonce(), before + 1) << "attack not allowed: nothing sent";
    // The lock covers attack alone: with the battery still under the floor, conserve goes out and
    // raises the nonce.
    style.SetDrivingStyle_Conserve();
    EXPECT_EQ(s.stand.Client->HighestLocalNonce(), before + 2);
    // Outside the race modes the buttons send nothing.
    ASSERT_TRUE(s.stand.StepUntil([&] { return s.stand.Client->GetRaceMode() == RaceMode::Finished; }));
    style.SetDrivingStyle_Neutral();
    EXPECT_EQ(s.stand.Client->HighestLocalNonce(), before + 2);
}

TEST(DrsButtonTest, TheReasonsFollowTheRulesAndARequestGoesOutOnlyWhenReady) {
    pitlune::GameRules rules;
    rules.DrsConfig.ActivationConfig.MinTyreConditionForDrs = 0.3f;
    rules.DrsConfig.ActivationConfig.RaceStartConfig.InitialCooldownStrategy = pitlune::DrsStartCooldownStrategy::CompletedLaps;
    rules.DrsConfig.ActivationConfig.RaceStartConfig.NumberOfCompletedLaps = 2;
    EXPECT_TRUE(UIDRSButton::IsTyreConditionLow(0.29f, &rules));
    EXPECT_FALSE(UIDRSButton::IsTyreConditionLow(0.3f, &rules)) << "exactly at the floor is not low";
    // Without rules there is no floor to compare with, so even a condition of zero is not low.
    EXPECT_FALSE(UIDRSButton::IsTyreConditionLow(0.0f, nullptr));
    // With two completed laps required, laps 1 and 2 still count as activation laps and lap 3 is
    // the first that does not.
    for (const auto& [lap, first] : std::vector<std::pair<int32_t, bool>>{{1, true}, {2, true}, {3, false}})
        EXPECT_EQ(UIDRSButton::IsDrsActivationLap(lap, &rules), first) << lap;
    // The lap count of 2 is left in place, so the false for lap 1 comes from the strategy alone.
    rules.DrsConfig.ActivationConfig.RaceStartConfig.InitialCooldownStrategy = pitlune::DrsStartCooldownStrategy::Cooldown;
    EXPECT_FALSE(UIDRSButton::IsDrsActivationLap(1, &rules)) << "another strategy";

    RaceControlsStand s;
    bool flag = false;
    std::vector<std::string> log;
    UIDRSButton drs(0, s.services.race, [&] { return flag; }, [&](std::string_view line) { log.emplace_back(line); });
    drs.OnEnable();
    EXPECT_FALSE(drs.Active()) << "the feature flag off";
    flag = true;
    // The flag is read when the button is enabled, so turning it on takes effect through a second
    // OnEnable.
    drs.OnEnable();
    ClientCar& car = s.Car(0);
    EXPECT_EQ(drs.Active(), s.stand.Client->IsDrsInstalledOn(car.CarIndex()));
    car.Drs = ClientCar::DrsState::OnCooldown;
    // The shown state is checked only where the car has DRS installed; the request checks after
    // this block run either way.
    if (drs.Active()) {
        drs.Update();
        EXPECT_TRUE(drs.State().s_cooldown);
        EXPECT_FALSE(drs.State().s_inactive || drs.State().s_ready || drs.State().s_active);
        EXPECT_EQ(drs.State().s_p1, car.RaceRank() == 1);
    }
    drs.TryOpenDrs();
    EXPECT_EQ(car.Drs, ClientCar::DrsState::OnCooldown) << "not ready: nothing asked";
    // A refused attempt logs two lines, the try and the reason. The accepted one below adds just
    // the try, which makes three. The size is asserted because the next lines index the log.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Trying to open DRS for driver 0");
    EXPECT_EQ(log[1], "Car with index " + std::to_string(car.CarIndex()) + " is not ready to use DRS");
    car.Drs = ClientCar::DrsState::Ready;
    // No Update runs between writing Ready and this call, so the request must go by the car's
    // present state, not by what the button last showed.
    drs.TryOpenDrs();
    EXPECT_EQ(car.Drs, ClientCar::DrsState::Active) << "ready: the request goes out and the car shows it at once";
    EXPECT_EQ(log.size(), 3u);
}

}  // namespace
}  // namespace pitlune::hud
