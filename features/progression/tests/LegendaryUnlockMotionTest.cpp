// The legendary driver unlock screen's motion: the card's tilt (steady under jitter, eased from
// the card's own rotation, still without a gyroscope) and the music's dip and its way back.

#include "features/progression/collection_milestones/LegendaryUnlockMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace QZ::CollectionMilestones {
namespace {

// The turn about the vertical axis, in degrees, of a rotation that has no other part.
float VerticalDegrees(const CardRotation& r) { return 2.0f * std::atan2(r.y, r.w) * 180.0f / 3.14159265358979f; }

CardRotation Attitude(float x, float y) { return CardRotation{x, y, 0.0f, std::sqrt(1.0f - x * x - y * y)}; }

TEST(LegendaryCardTilt, TheCardTurnsWithTheTiltPastTheJitterAndEasesFromItsOwnRotation) {
    LegendaryCardTilt tilt;
    tilt.Start(true);
    const CardRotation card = CardRotation::AboutVertical(30.0f);
    // A tilt past the threshold: the target is a turn of tilt-y x -90 degrees; a quarter second
    // at smoothing 2 is half the way from the card's own 30 degrees.
    const CardRotation half = tilt.Step(Attitude(0.1f, 0.5f), card, 0.25f);
    EXPECT_NEAR(VerticalDegrees(tilt.Target()), -45.0f, 1e-3f);
    EXPECT_NEAR(VerticalDegrees(half), -7.5f, 1e-3f);
    // x moves by less than the threshold: the target stays though y moved a lot.
    tilt.Step(Attitude(0.1015f, 0.9f), half, 0.0f);
    EXPECT_NEAR(VerticalDegrees(tilt.Target()), -45.0f, 1e-3f);
    // Past it again: the new y counts; a whole step lands on the target.
    const CardRotation there = tilt.Step(Attitude(0.2f, -0.4f), half, 0.5f);
    EXPECT_NEAR(VerticalDegrees(there), 36.0f, 1e-3f);
    // An attitude of no length is no tilt; a jump back to 0 aims at the card's rest.
    tilt.Step(CardRotation{0.0f, 0.0f, 0.0f, 0.0f}, there, 0.0f);
    EXPECT_NEAR(VerticalDegrees(tilt.Target()), 0.0f, 1e-3f);

    LegendaryCardTilt still;
    still.Start(false);
    const CardRotation kept = still.Step(Attitude(0.3f, 0.6f), card, 1.0f);
    EXPECT_FLOAT_EQ(kept.y, card.y);
    EXPECT_FLOAT_EQ(kept.w, card.w);
}

TEST(MusicVolumeFade, EachFrameMovesAStepOfTheWayThenLandsOnTheTarget) {
    struct Case {
        const char* name;
        float from, to, step;
        float first;
        size_t sets;
    };
    const Case cases[] = {
        {"down 1 to 0.2, step 0.1", 1.0f, 0.2f, 0.1f, 0.92f, 21},
        {"back up 0.2 to 1", 0.2f, 1.0f, 0.1f, 0.28f, 21},
        {"already within a step", 0.25f, 0.2f, 0.1f, 0.2f, 1},
        {"a step wider than the distance", 1.0f, 0.2f, 1.5f, 0.2f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicVolumeFade fade(c.to, c.step);
        std::vector<float> sets;
        float volume = c.from;
        while (const std::optional<float> next = fade.Step(volume)) {
            sets.push_back(*next);
            volume = *next;
            ASSERT_LT(sets.size(), 100u);
        }
        ASSERT_EQ(sets.size(), c.sets);
        EXPECT_NEAR(sets.front(), c.first, 1e-6f);
        EXPECT_FLOAT_EQ(sets.back(), c.to);
        for (size_t i = 1; i < sets.size(); ++i) {
            EXPECT_EQ(sets[i] < sets[i - 1], c.to < c.from) << "frame " << i;
        }
        EXPECT_TRUE(fade.Done());
    }
}

TEST(LegendaryUnlockMusicDip, TheMusicDipsWhileShownAndComesBackWhenLeftEarly) {
    float volume = 1.0f;
    std::vector<float> sets;
    const auto rig = [&](float target) {
        return LegendaryUnlockMusicDip([&] { return volume; }, [&](float v) { sets.push_back(volume = v); }, target, 0.1f);
    };
    // Shown to the end: down to 0.2, then back to 1.
    LegendaryUnlockMusicDip dip = rig(0.2f);
    dip.OnShowing();
    for (int frame = 0; frame < 200 && dip.Fading(); ++frame) dip.Update();
    EXPECT_FALSE(dip.Fading());
    ASSERT_EQ(sets.size(), 42u);
    EXPECT_FLOAT_EQ(sets[20], 0.2f);
    EXPECT_FLOAT_EQ(sets.back(), 1.0f);

    // Left on the way down: the dip stops and the music comes back up from where it was.
    sets.clear();
    dip.OnShowing();
    for (int frame = 0; frame < 5; ++frame) dip.Update();
    const float left = volume;
    EXPECT_LT(left, 1.0f);
    dip.OnLeaving();
    for (int frame = 0; frame < 200 && dip.Fading(); ++frame) dip.Update();
    EXPECT_GT(sets[5], left);
    EXPECT_FLOAT_EQ(sets.back(), 1.0f);
    EXPECT_LE(*std::min_element(sets.begin(), sets.end()), left);

    // A screen volume above the music's: nothing moves, showing or leaving.
    sets.clear();
    volume = 0.5f;
    LegendaryUnlockMusicDip louder = rig(0.9f);
    louder.OnShowing();
    louder.Update();
    louder.OnLeaving();
    louder.Update();
    EXPECT_TRUE(sets.empty());
}

}  // namespace
}  // namespace QZ::CollectionMilestones
