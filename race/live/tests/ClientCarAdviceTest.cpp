// The driver advice a player's car asks for on each fast tick of the race (rain, low tyres) and
// the automatic pit stop of the first easy races.

#include <gtest/gtest.h>

#include "race/live/testing/LocalClientRace.h"
#include "sim/cars/TrackLayout.h"

#include <cmath>
#include <vector>

namespace QZSimulation::testing {
namespace {

using pitlune::EFeedbackId;
using pitlune::ETyreType;
using pitlune::WeatherType;

// A three-lap race in its race mode; the player's driver 0 on lap 1 with worn tyres, its advice
// answered by the test.
struct AdviceStand {
    // The callbacks capture this and read the flags when called, so a test can flip a flag after
    // construction, but the stand must stay where it was built. RunToRace comes first because the
    // car's state is then written over what those steps left.
    AdviceStand() : stand(Options()) {
        stand.RunToRace();
        car = stand.Race->Cars.GetLocalPlayerCar(0);
        car->CurrentLap = 1;
        car->SetTrackDistanceNormalised(0.5f);
        car->TyreCondition = 0.0f;
        // Half a lap away keeps the automatic stop out of the default setup, though easyRace
        // starts true.
        PlaceBeforePitEntry(0.5f);
        link.raceMode = [] { return pitlune::RaceMode::Race; };
        link.isSafetyCarOnTrack = [this] { return safetyCar; };
        link.isRaining = [this] { return raining; };
        // Sunny for every argument, so the raining flag is the only weather input the tests vary.
        link.getWeather = [](int32_t) { return WeatherType::Sunny; };
        link.playFeedback = [this](EFeedbackId id, int32_t driver) {
            played.push_back(id);
            (void)driver;
            return true;
        };
        link.automaticPitStopApplies = [this] { return easyRace; };
        link.onAutomaticPitStop = [this] { ++tutorialTriggers; };
        // Only recorded: the car's tyres and pit state stay as they were, so a repeated call would
        // show as a second entry.
        link.cmdSetPitState = [this](int32_t, ETyreType tyres) { stops.push_back(tyres); };
        car->SetAdviceLink(link);
    }
    static SampleRaceOptions Options() {
        SampleRaceOptions options;
        options.laps = 3;
        return options;
    }
    // The car's next span is the main-loop span nearest `share` of a lap before the pit entry.
    void PlaceBeforePitEntry(float share) {
        const auto& layout = *stand.Race->Track()->Layout();
        const float lap = layout.TrackDistance;
        // May be negative when the entry lies early in the lap: with a lap of 1000, an entry at
        // 100 and a share of 0.5, the target is -400.
        const float target = layout.GetSpan(layout.GetPitLaneStartSpan()).Distance - share * lap;
        int32_t best = 0;
        float bestError = lap;
        for (int32_t i = 1; i < layout.NumMainLoopSpans; ++i) {
            // Distance around the loop, the shorter way. For the target -400, a span at 600 gives
            // fmod(1000, 1000) = 0, and one at 550 gives 950, which the next line turns into 50.
            float error = std::fmod(std::abs(layout.GetSpan(i).Distance - target), lap);
            error = std::min(error, lap - error);
            if (error < bestError) {
                bestError = error;
                best = i;
            }
        }
        // The search starts at span 1, so the previous span is never negative.
        car->NextSpan = best;
        car->PrevSpan = best - 1;
    }

    LocalClientRace stand;
    ClientCar* car = nullptr;
    ClientCarAdviceLink link;
    bool safetyCar = false;
    bool raining = false;
    bool easyRace = true;
    std::vector<EFeedbackId> played;
    std::vector<ETyreType> stops;
    int32_t tutorialTriggers = 0;
};

TEST(ClientCarAdviceTest, OnlyThePlayersRacingCarsOnTrackGetAdvice) {
    struct Case {
        const char* name;
        void (*set)(AdviceStand&);
        bool advised;
    };
    // Each case changes one thing in a setup that is otherwise advised. Distance counts in laps,
    // so 2.5 lies in the last of three.
    const std::vector<Case> cases = {
        {"on track", [](AdviceStand&) {}, true},
        {"safety car out", [](AdviceStand& s) { s.safetyCar = true; }, false},
        {"finished", [](AdviceStand& s) { s.car->SetFinishedRace(true); }, false},
        {"retired", [](AdviceStand& s) { s.car->RetiredState = pitlune::ERetiredState::Crashed; }, false},
        {"in the pit lane",
         [](AdviceStand& s) {
             const auto& layout = *s.stand.Race->Track()->Layout();
             s.car->PrevSpan = layout.FirstSpanInPit();
             s.car->NextSpan = layout.FirstSpanInPit() + 1;
         },
         false},
        {"on the last lap", [](AdviceStand& s) { s.car->SetTrackDistanceNormalised(2.5f); }, false},
    };
    for (const Case& c : cases) {
        // A fresh stand per case, since the car remembers advice already given.
        AdviceStand s;
        s.raining = true;
        c.set(s);
        s.car->UpdateDriverFeedback();
        EXPECT_EQ(!s.played.empty(), c.advised) << c.name;
        if (c.advised) {
            // One update can give both lines, rain before tyres.
            EXPECT_EQ(s.played, (std::vector<EFeedbackId>{EFeedbackId::RainWarning, EFeedbackId::LowTyres}));
        }
    }
    AdviceStand rival;
    ClientCar* car = rival.stand.Race->Cars.GetRivalCar(0);
    ASSERT_NE(car, nullptr);
    // With the same link and worn tyres, any line the rival asked for would land in played.
    car->SetAdviceLink(rival.link);
    car->TyreCondition = 0.0f;
    car->UpdateDriverFeedback();
    EXPECT_TRUE(rival.played.empty()) << "the rival's cars get none";
}

TEST(ClientCarAdviceTest, TheLowTyreLineIsDueOncePerLap) {
    AdviceStand s;
    // Rules out the automatic stop, leaving the low tyre line alone.
    s.easyRace = false;
    s.car->UpdateDriverFeedback();
    s.car->UpdateDriverFeedback();
    EXPECT_EQ(s.played, (std::vector<EFeedbackId>{EFeedbackId::LowTyres}));
    EXPECT_TRUE(s.car->HasSeenLowTyreFeedbackThisLap());
}

TEST(ClientCarAdviceTest, TheAutomaticStopIsCalledOnceNearThePitEntryInAnEasyRaceOnly) {
    for (const float share : {0.03f, 0.10f}) {
        AdviceStand s;
        s.PlaceBeforePitEntry(share);
        s.car->UpdateDriverFeedback();
        s.car->UpdateDriverFeedback();
        // The 0.05 only separates the two shares tried; it is not the car's own limit.
        EXPECT_EQ(s.stops.size(), share < 0.05f ? 1u : 0u) << share << " of a lap before the entry";
        EXPECT_EQ(s.tutorialTriggers, share < 0.05f ? 1 : 0);
    }
    AdviceStand s;
    s.easyRace = false;
    s.PlaceBeforePitEntry(0.03f);
    // This update must run while the race is not easy: it makes the car drop the stop for good, so
    // the later switch to true changes nothing.
    s.car->UpdateDriverFeedback();
    s.easyRace = true;
    s.car->UpdateDriverFeedback();
    EXPECT_TRUE(s.stops.empty()) << "ruled out for the rest of the race once it did not apply";
}

}  // namespace
}  // namespace QZSimulation::testing
