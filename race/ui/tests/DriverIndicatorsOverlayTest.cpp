// The driver-indicators overlay on a client race raced against a real server race: the labels it
// follows on transition in, and the adjacent labels against the adjacent choice walked over every
// car in every frame (the reference below), both in a live race at two frames a race step and on a
// held race where each input of the choice is changed in turn. The overlay chooses again only
// when one of them changed, from the race's lap order where it serves, and must end with the same
// follows.

#include <gtest/gtest.h>

#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/hud/DriverIndicatorsOverlay.h"
#include "sim/cars/TrackLayout.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace pitlune::hud {
namespace {

using Label = UIRaceHUDDriverIndicatorsOverlay::Label;
using QZSimulation::ClientRace;
using QZSimulation::testing::ClientRaceStand;

// The adjacent choice as the HUD describes it, walked in full every frame: the selected driver's
// car, every other car but the safety car in list order, the first car holding each rank.
struct FullChoice {
    AdjacentIndicatorChoice choice;
    std::array<UIRaceHUDDriverIndicatorsOverlay::Followed, 3> labels{};  // [1] and [2]
    void Frame(const ClientRace& race, int32_t selectedDriver) {
        const auto* sel = race.Cars.GetLocalPlayerCar(selectedDriver);
        if (!sel || sel->TrackDistance() < 0.0f) return;
        std::vector<AdjacentIndicatorChoice::Candidate> others;
        std::vector<int32_t> carAtRank(static_cast<std::size_t>(race.Cars.NumCars()), -1);
        for (const auto& car : race.Cars.AllCars()) {
            const int32_t rank = car->RaceRank();
            if (rank >= 1 && rank <= race.Cars.NumCars() && carAtRank[static_cast<std::size_t>(rank - 1)] < 0)
                carAtRank[static_cast<std::size_t>(rank - 1)] = car->CarIndex();
            if (!car->IsSafetyCar() && car.get() != sel) others.push_back({car->CarIndex(), car->TrackDistance(), rank});
        }
        for (const auto& follow : choice.Choose(selectedDriver, sel->TrackDistance(),
                                                race.Track()->Layout()->TrackDistance, others, carAtRank)) {
            auto& label = labels[static_cast<std::size_t>(follow.indicator)];
            label.car = follow.car;
            label.fade = follow.fade;
            label.selectedCar = sel->CarIndex();
            ++label.follows;
        }
    }
};

void ExpectSame(const UIRaceHUDDriverIndicatorsOverlay& overlay, const FullChoice& full, const std::string& where) {
    for (int32_t i : {1, 2}) {
        const auto& ours = overlay.Get(i == 1 ? Label::Adjacent1 : Label::Adjacent2);
        const auto& theirs = full.labels[static_cast<std::size_t>(i)];
        EXPECT_EQ(ours.car, theirs.car) << where << ", adjacent " << i;
        EXPECT_EQ(ours.fade, theirs.fade) << where << ", adjacent " << i;
        EXPECT_EQ(ours.follows, theirs.follows) << where << ", adjacent " << i;
        EXPECT_EQ(ours.selectedCar, theirs.selectedCar) << where << ", adjacent " << i;
    }
    EXPECT_EQ(overlay.Choice().BehindIndicator(), full.choice.BehindIndicator()) << where;
    EXPECT_EQ(overlay.Choice().AheadIndicator(), full.choice.AheadIndicator()) << where;
}

QZSimulation::testing::SampleRaceOptions FullField() {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 10;
    return options;
}

struct OverlayStand {
    explicit OverlayStand(QZSimulation::testing::SampleRaceOptions options) : stand(options, 3) {
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        services.realTime = [this] { return now; };
        services.race = [this] { return stand.Client.get(); };
        services.selectedDriver = [this] { return selected; };
        services.entireTrackCameraActive = [this] { return entireTrack; };
    }
    HudFrame Frame() const { return ReadHudFrame(services); }
    int32_t Car(Label label) const { return overlay.Get(label).car; }
    ClientRaceStand stand;
    double now = 0.0;
    int32_t selected = 0;
    bool entireTrack = false;
    HudServices services;
    UIRaceHUDDriverIndicatorsOverlay overlay;
    FullChoice full;
};

TEST(DriverIndicatorsOverlayTest, InALiveRaceTheAdjacentLabelsMatchTheFullChoiceEveryFrameAndTheCarsAreWalkedOnlyWhenTheyMoved) {
    OverlayStand s(FullField());
    ASSERT_TRUE(s.stand.StepUntil([&] { return s.stand.Client && s.stand.Client->GetRaceMode() == RaceMode::Race; }));
    auto& race = *s.stand.Client;
    s.overlay.TransitionIn(s.Frame());
    s.full.Frame(race, 0);
    EXPECT_EQ(s.Car(Label::Driver1), race.Cars.GetLocalPlayerCar(0)->CarIndex());
    EXPECT_EQ(s.Car(Label::Driver2), race.Cars.GetLocalPlayerCar(1)->CarIndex());
    EXPECT_EQ(s.Car(Label::Rival1), race.Cars.GetRivalCar(0)->CarIndex());
    EXPECT_EQ(s.Car(Label::Rival2), race.Cars.GetRivalCar(1)->CarIndex());
    EXPECT_EQ(s.Car(Label::SafetyCar), race.Cars.GetSafetyCar()->CarIndex());
    EXPECT_FALSE(s.overlay.Get(Label::Driver1).fade);
    ExpectSame(s.overlay, s.full, "on transition in");

    // Two frames of a 60 Hz device for each race step; the selected driver switches now and then.
    int64_t frames = 0;
    const int64_t walksBefore = s.overlay.ChoicesWalked();
    const int64_t fromOrderBefore = s.overlay.ChoicesFromOrder();
    int64_t chosen = 0;  // choices made with the selected car past the start line
    ASSERT_TRUE(s.stand.StepUntil([&] {
        for (int f = 0; f < 2; ++f) {
            if (frames % 700 == 350) s.selected = 1 - s.selected;
            const int64_t walked = s.overlay.ChoicesWalked();
            s.overlay.AfterFrame(s.Frame());
            if (s.overlay.ChoicesWalked() != walked && race.Cars.GetLocalPlayerCar(s.selected)->TrackDistance() >= 0.0f) ++chosen;
            s.full.Frame(race, s.selected);
            ++frames;
            if (frames % 97 == 0) ExpectSame(s.overlay, s.full, "frame " + std::to_string(frames));
        }
        return race.RaceTime > 45.0f;
    }));
    ExpectSame(s.overlay, s.full, "after the race ran");
    const int64_t walks = s.overlay.ChoicesWalked() - walksBefore;
    EXPECT_LE(walks, frames / 2 + 8) << "a frame between two race steps changes nothing";
    EXPECT_GE(walks, frames / 3) << "every race step moves some car";
    EXPECT_GT(chosen, walks / 2);
    EXPECT_EQ(s.overlay.ChoicesFromOrder() - fromOrderBefore, chosen) << "the race's lap order served every choice";
    EXPECT_GT(s.overlay.Get(Label::Adjacent1).follows + s.overlay.Get(Label::Adjacent2).follows, 6)
        << "the adjacent cars changed during the race";
}

TEST(DriverIndicatorsOverlayTest, OnAHeldRaceAChangeOfEachInputIsWalkedAndMovesTheLabelsAsTheFullChoiceDoes) {
    OverlayStand s(FullField());
    ASSERT_TRUE(s.stand.StepUntil([&] { return s.stand.Client && s.stand.Client->RaceTime > 20.0f; }));
    auto& race = *s.stand.Client;
    auto& layout = *race.Track()->Layout();
    s.overlay.TransitionIn(s.Frame());
    s.full.Frame(race, 0);
    auto car = [&](int32_t index) { return race.Cars.GetCar(index); };
    auto behind = [&] { return s.overlay.Choice().CarBehind(); };
    auto ahead = [&] { return s.overlay.Choice().CarAhead(); };
    // A car that is neither the selected one, the safety car, nor either adjacent car.
    auto bystander = [&] {
        for (const auto& c : race.Cars.AllCars())
            if (!c->IsSafetyCar() && c.get() != race.Cars.GetLocalPlayerCar(s.selected) && c->CarIndex() != behind() &&
                c->CarIndex() != ahead())
                return c;
        return race.Cars.AllCars().front();
    };
    struct Case {
        std::string input;
        std::function<void()> change;
        std::function<bool()> moved;  // what the labels must show after it
    };
    int32_t placed = -1;
    int32_t before = -1;
    const float lap = layout.TrackDistance;
    const std::vector<Case> cases = {
        {"a car's track distance",
         [&] {
             const auto x = bystander();
             placed = x->CarIndex();
             const float selDistance = race.Cars.GetLocalPlayerCar(s.selected)->TrackDistance();
             x->SetTrackDistanceNormalised((selDistance - 0.5f) / lap);
         },
         [&] { return behind() == placed; }},
        {"a car's race rank (to a rank no car holds)",
         [&] {
             before = behind();
             car(before)->SetRaceRank(0);
         },
         [&] { return behind() == -1; }},
        {"the selected driver",
         [&] {
             before = s.overlay.Get(Label::Adjacent1).follows;
             s.selected = 1;
         },
         [&] { return s.overlay.Get(Label::Adjacent1).follows == before + 1 && !s.overlay.Get(Label::Adjacent1).fade; }},
        {"the lap length (the race's lap order is now for another)",
         [&] {
             layout.TrackDistance = lap * 0.5f;
             before = static_cast<int32_t>(s.overlay.ChoicesFromOrder());
         },
         [&] { return s.overlay.ChoicesFromOrder() == before; }},
        {"the whole-track camera", [&] { s.entireTrack = true; }, [] { return true; }},
        {"the cars' list (a car initialised again, now not racing)",
         [&] {
             before = ahead();
             if (before < 0) {
                 ADD_FAILURE() << "no car ahead to take off";
                 return;
             }
             const auto a = car(before);
             a->Init(nullptr, a->Layout(), a->CarIndex(), 0, -1, pitlune::Team::Safety, pitlune::ECarType::SafetyCar);
         },
         [&] { return ahead() != before; }},
    };
    for (const Case& c : cases) {
        s.overlay.AfterFrame(s.Frame());  // nothing changed: no walk, the same follows
        s.full.Frame(race, s.selected);
        const int64_t walks = s.overlay.ChoicesWalked();
        s.overlay.AfterFrame(s.Frame());
        s.full.Frame(race, s.selected);
        EXPECT_EQ(s.overlay.ChoicesWalked(), walks) << "unchanged, before " << c.input;
        ExpectSame(s.overlay, s.full, "unchanged, before " + c.input);
        c.change();
        s.overlay.AfterFrame(s.Frame());
        s.full.Frame(race, s.selected);
        EXPECT_EQ(s.overlay.ChoicesWalked(), walks + 1) << c.input;
        ExpectSame(s.overlay, s.full, c.input);
        EXPECT_TRUE(c.moved()) << c.input;
    }
    layout.TrackDistance = lap;
}

// The game keeps one overlay for every race and opens it again on the next race's screen. Closed,
// no label may keep a car of the race it followed (that race is destroyed next); opened on the
// next race before its start (no selected car on track, so no adjacent choice yet), the labels hold
// that race's cars only, and the labels' frames read nothing else.
TEST(DriverIndicatorsOverlayTest, ClosedAfterARaceNoLabelKeepsItsCarsAndTheNextRaceOpensOnItsOwnCars) {
    UIRaceHUDDriverIndicatorsOverlay overlay;
    const auto heldCars = [&] {
        std::vector<const QZSimulation::ClientCar*> held;
        for (int32_t l = 0; l < static_cast<int32_t>(Label::Count); ++l) {
            const UIDriverIndicator& indicator = overlay.Indicator(static_cast<Label>(l));
            for (const QZSimulation::ClientCar* car : {indicator.Car(), indicator.CarPrevious(), indicator.SelectedCar()})
                if (car != nullptr) held.push_back(car);
        }
        return held;
    };
    {
        OverlayStand first(FullField());
        ASSERT_TRUE(first.stand.StepUntil([&] { return first.stand.Client && first.stand.Client->RaceTime > 20.0f; }));
        overlay.TransitionIn(first.Frame());
        overlay.AfterFrame(first.Frame());
        ASSERT_GE(overlay.Get(Label::Adjacent1).car + overlay.Get(Label::Adjacent2).car, 0) << "the adjacent labels follow cars";
        EXPECT_FALSE(heldCars().empty());
        overlay.TransitionOut();
        EXPECT_TRUE(heldCars().empty()) << "a closed overlay keeps no car of its race";
    }  // the first race is destroyed here
    OverlayStand next(FullField());
    ASSERT_TRUE(next.stand.StepUntil([&] { return next.stand.Client && next.stand.Client->Cars.NumCars() > 0; }));
    const ClientRace& race = *next.stand.Client;
    overlay.TransitionIn(next.Frame());
    IndicatorFrame frame;
    const HudFrame hud = next.Frame();
    frame.hud = &hud;
    frame.scene = &overlay.Scene();
    frame.frameTime = 1.0f / 60.0f;
    overlay.AfterFrame(frame);
    for (const QZSimulation::ClientCar* car : heldCars()) {
        bool ofThisRace = false;
        for (const auto& c : race.Cars.AllCars()) ofThisRace = ofThisRace || c.get() == car;
        EXPECT_TRUE(ofThisRace) << "a label holds a car of another race";
    }
}

}  // namespace
}  // namespace pitlune::hud
