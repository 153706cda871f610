// The qualifying presentation: the compass markers over a track's points, the countdown that
// ends qualifying, and the HUD lap counter's clamp.

#include <gtest/gtest.h>

#include "race/live/scene/QualifyingPresentation.h"

#include <string>
#include <vector>

namespace QZSimulation {
namespace {

// North is the largest z, south the smallest, east the largest x and west the smallest, each held
// as an index into the points. Points 1 and 3 share z = 5, so north is 1; points 1 and 2 share x =
// 10, so east is 1 as well.
TEST(CompassMarkersTest, ExtremesTakeTheEarliestPointOnTies) {
    const std::vector<HVector3> points{
        {0.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 5.0f}, {10.0f, 2.0f, -5.0f}, {-3.0f, 0.0f, 5.0f}, {-3.0f, 0.0f, -5.0f},
    };
    const CompassMarkers m = CompassMarkers::Place(points);
    EXPECT_EQ(m.north, 1);
    EXPECT_EQ(m.east, 1);
    EXPECT_EQ(m.south, 2);
    EXPECT_EQ(m.west, 3);
    // With no points there is no index to give, so the marker is -1.
    EXPECT_EQ(CompassMarkers::Place({}).north, -1);
}

struct CountdownStand {
    CountdownStand() : countdown(Services(), 10.5f) {}
    QualifyingCountdown::Services Services() {
        QualifyingCountdown::Services s;
        s.raceExists = [this] { return race; };
        s.beforeRaceCountdown = [this] { return before; };
        s.playCountdownSound = [this] { ++beeps; };
        s.setText = [this](const std::string& text) { texts.push_back(text); };
        return s;
    }
    bool race = true;
    bool before = true;
    int beeps = 0;
    std::vector<std::string> texts;
    // Declared last so that the flags, counter and texts its callbacks reach through `this` are
    // constructed before it and destroyed after it.
    QualifyingCountdown countdown;
};

TEST(QualifyingCountdownTest, ShowsTheCountRoundedUpAndBeepsFromThree) {
    CountdownStand stand;
    stand.countdown.Update(0.0f);
    ASSERT_TRUE(stand.countdown.Attached());
    // The starting 10.5 s rounds up to 11.
    EXPECT_EQ(stand.texts, std::vector<std::string>{"11"});
    // Only a lower count writes a new text: the repeated 9 and the 9 arriving after 8 add nothing.
    for (int32_t c : {10, 9, 9, 8, 9}) stand.countdown.OnQualifyFinishCountdown(c);
    EXPECT_EQ(stand.texts, (std::vector<std::string>{"11", "10", "9", "8"}));
    EXPECT_EQ(stand.beeps, 0);
    for (int32_t c : {4, 3, 2, 1}) stand.countdown.OnQualifyFinishCountdown(c);
    // Of 4, 3, 2 and 1, the 4 is silent.
    EXPECT_EQ(stand.beeps, 3);
    stand.before = false;  // the race countdown began
    // The change is noticed in Update, which writes the final "0" and detaches.
    stand.countdown.Update(0.1f);
    EXPECT_FALSE(stand.countdown.Attached());
    EXPECT_EQ(stand.texts.back(), "0");
}

TEST(QualifyingCountdownTest, TheBarRunsAtMostOneSecondBelowTheServersCount) {
    CountdownStand stand;
    stand.countdown.Update(0.0f);
    stand.countdown.OnQualifyFinishCountdown(10);
    // Three seconds of frames would take the bar from 10.5 to 7.5, but with the server's count at
    // 10 it stops near 9. The tolerance of 0.011 covers one frame's step, 0.1 / 10.5 = 0.0095.
    for (int i = 0; i < 30; ++i) stand.countdown.Update(0.1f);
    const float held = stand.countdown.BarFill();
    EXPECT_NEAR(held, 9.0f / 10.5f, 0.011f);
    stand.countdown.Update(0.1f);
    EXPECT_FLOAT_EQ(stand.countdown.BarFill(), held);
    // A count of 9 lowers the stop to 8, so the bar can move again.
    stand.countdown.OnQualifyFinishCountdown(9);
    stand.countdown.Update(0.1f);
    stand.countdown.Update(0.1f);
    EXPECT_LT(stand.countdown.BarFill(), 9.0f / 10.5f);
}

TEST(LapCounterTest, TheCurrentLapClampsToOneThroughTheLapCount) {
    EXPECT_EQ(LapCounterCurrent(0, 12), 1);
    EXPECT_EQ(LapCounterCurrent(5, 12), 5);
    EXPECT_EQ(LapCounterCurrent(13, 12), 12);
}

}  // namespace
}  // namespace QZSimulation
