// The sprint and feature race screens' logic: the mini ranking's window, target row and
// one-row-per-tick refresh on a scripted race, the home button's count-up on the frame, and the
// world screen's globe angles, pins and race list.

#include "features/race_events/ui/FeatureRaceGlobe.h"
#include "features/race_events/ui/MiniRaceRanking.h"
#include "features/race_events/ui/SprintPointsCountUp.h"
#include "features/race_events/ui/testing/ScriptedRankingSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pitlune {
namespace {

using testing::ScriptedRankingSource;

std::vector<int32_t> ShownRanks(const MiniRaceRanking& ranking) {
    std::vector<int32_t> ranks;
    for (const auto& row : ranking.Rows()) ranks.push_back(row.HasCar() ? row.Car().raceRank : 0);
    return ranks;
}

TEST(MiniRaceRanking, WindowAroundTheFocusedCar) {
    struct Case { int32_t cars, focus, target; std::vector<int32_t> ranks; int32_t separatorRow, pinRow; };
    const Case cases[] = {
        {20, 2, -1, {1, 2, 3, 4, 5}, -1, -1},
        {20, 19, -1, {16, 17, 18, 19, 20}, -1, -1},
        {20, 10, -1, {8, 9, 10, 11, 12}, -1, -1},
        {20, 10, 4, {4, 9, 10, 11, 12}, 0, 0},
        {20, 10, 9, {8, 9, 10, 11, 12}, -1, 1},
        {20, 10, 10, {8, 9, 10, 11, 12}, -1, -1},  // a target at the driver's own rank is dropped
        {3, 3, -1, {1, 2, 3, 0, 0}, -1, -1},       // fewer cars than rows: the window starts at 1
    };
    for (const auto& c : cases) {
        ScriptedRankingSource race(c.cars);
        race.Focus(c.focus);
        race.target = c.target;
        MiniRaceRanking ranking(race);
        ranking.Init();
        EXPECT_EQ(ShownRanks(ranking), c.ranks) << "focus " << c.focus << " target " << c.target;
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t visual = ranking.Rows()[static_cast<size_t>(i)].Visual();
            EXPECT_EQ((visual & 4) != 0, i == c.separatorRow) << "row " << i;
            EXPECT_EQ((visual & 3) == 3, i == c.pinRow) << "row " << i;
        }
    }
}

TEST(MiniRaceRanking, OneRowPerTickAfterFiveRefreshesAndTransitions) {
    ScriptedRankingSource race(24);
    race.Focus(10);
    MiniRaceRanking ranking(race);
    ranking.Init();  // refresh 1
    auto redraws = [&] {
        std::vector<int32_t> r;
        for (const auto& row : ranking.Rows()) r.push_back(row.Redraws());
        return r;
    };
    EXPECT_EQ(redraws(), (std::vector<int32_t>{1, 1, 1, 1, 1}));
    // The first tick comes at once (the countdown starts at 0), then every 0.1 s.
    ranking.Update(0.016f);
    EXPECT_EQ(redraws(), (std::vector<int32_t>{2, 2, 2, 2, 2}));
    ranking.Update(0.05f);
    EXPECT_EQ(redraws(), (std::vector<int32_t>{2, 2, 2, 2, 2}));
    for (int i = 0; i < 3; ++i) ranking.Update(0.1f);  // refreshes 3 to 5: all rows
    EXPECT_EQ(redraws(), (std::vector<int32_t>{5, 5, 5, 5, 5}));
    ranking.Update(0.1f);  // refresh 6: index 5 % 5 = row 0 only
    ranking.Update(0.1f);  // row 1
    EXPECT_EQ(redraws(), (std::vector<int32_t>{6, 6, 5, 5, 5}));

    // The car in 13th overtakes into 11th, behind the focused car: rows 3 and 4 hold other cars.
    race.Move(13, 11);
    ranking.Refresh(true);
    const auto& row3 = ranking.Rows()[3];
    EXPECT_EQ(row3.GetState(), MiniRankingRow::State::TransitionOut);
    EXPECT_EQ(row3.PositionChangedTriggers(), 1);
    EXPECT_EQ(row3.NameText(), "CAS");  // the old car until the fade-out ends
    ranking.Rows()[3].OnFadeOutAnimDone();
    EXPECT_EQ(ranking.Rows()[3].NameText(), "EZR");
    EXPECT_EQ(ranking.Rows()[3].PositionText(), "11");
    ranking.Rows()[3].OnFadeInAnimDone();
    EXPECT_EQ(ranking.Rows()[3].GetState(), MiniRankingRow::State::Idle);
    EXPECT_EQ(ranking.Rows()[2].GetState(), MiniRankingRow::State::Idle);  // the focused car stayed

    // Changing drivers freezes every row until the animation completes.
    ranking.OnChangeDriverAnimStart();
    EXPECT_EQ(ranking.Rows()[0].GetState(), MiniRankingRow::State::ChangingDriver);
    ranking.OnChangeDriverAnimComplete();
    EXPECT_EQ(ranking.Rows()[0].GetState(), MiniRankingRow::State::Idle);
}

TEST(MiniRaceRanking, TimeTexts) {
    ScriptedRankingSource race(5);
    race.order[2].retired = true;
    race.order[3].inPitLane = true;
    race.order[3].isLocalPlayer = true;
    race.order[3].isSelectedDriver = true;
    race.selectedCarIndex = 3;
    MiniRaceRanking ranking(race);
    ranking.Init();
    std::vector<std::string> times;
    for (const auto& row : ranking.Rows()) times.push_back(row.TimeText());
    EXPECT_EQ(times, (std::vector<std::string>{"HUD_DRIVER_LEADER", "+1.250", "HUD_DRIVER_RET", "HUD_DRIVER_PIT", "+5.000"}));
    EXPECT_TRUE(ranking.Rows()[3].PlayerHighlight());
    EXPECT_TRUE(ranking.Rows()[3].ShowsTyres());
    EXPECT_FALSE(ranking.Rows()[4].ShowsTyres());
    // Outside the race the ranking stands still.
    race.racing = false;
    race.Move(5, 1);
    ranking.Refresh(true);
    EXPECT_EQ(ranking.Rows()[0].NameText(), "ALB");
}

struct CountUpFixture {
    int64_t stored = 80;
    int collects = 0, triggers = 0, stores = 0;
    SprintPointsCountUp countUp{{}, {[this] { return stored; }, [this](int64_t p) { stored = p; ++stores; },
                                     [this] { ++collects; }, [this] { ++triggers; }}};
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) countUp.Update(dt);
    }
};

TEST(SprintPointsCountUp, CountsEightyToOneTwentyAfterTheDelayAndStoresLater) {
    CountUpFixture f;
    f.countUp.Redraw(120, 300, true);
    f.Run(1.9f);
    EXPECT_EQ(f.collects, 0);
    EXPECT_EQ(f.countUp.Label(), "");
    f.Run(0.2f);
    EXPECT_EQ(f.collects, 1);
    f.Run(0.2f);
    // Midway: a whole number between the two, truncated.
    const int64_t mid = std::stoll(f.countUp.Label().substr(0, f.countUp.Label().find('/')));
    EXPECT_GT(mid, 80);
    EXPECT_LT(mid, 120);
    f.Run(0.35f);
    EXPECT_EQ(f.countUp.Label(), "120/300");
    EXPECT_EQ(f.triggers, 1);
    EXPECT_EQ(f.stores, 0);
    f.Run(0.3f);
    EXPECT_EQ(f.stores, 1);
    EXPECT_EQ(f.stored, 120);
    EXPECT_FALSE(f.countUp.Running());
}

TEST(SprintPointsCountUp, SamePointsInactiveButtonAndStop) {
    CountUpFixture f;
    f.countUp.Redraw(80, 300, true);
    EXPECT_EQ(f.countUp.Label(), "80/300");
    EXPECT_FALSE(f.countUp.Running());
    f.countUp.Redraw(200, 300, false);
    EXPECT_FALSE(f.countUp.Running());
    EXPECT_EQ(f.countUp.Label(), "80/300");
    // A stopped count-up keeps the stored points: the next redraw counts from them again.
    f.countUp.Redraw(200, 300, true);
    f.Run(2.2f);
    f.countUp.Stop();
    f.Run(2.0f);
    EXPECT_EQ(f.stored, 80);
    EXPECT_FLOAT_EQ(SprintBarShare(0, 0, 10), 0.0f);
    EXPECT_FLOAT_EQ(SprintBarShare(0, 300, 400), 1.0f);
    EXPECT_FLOAT_EQ(SprintBarShare(0, 300, 150), 0.5f);
    EXPECT_FLOAT_EQ(SprintBarRightOffset(200.0f, 0.25f), -150.0f);
}

TEST(SprintHomeButton, StatesDetailsAndTimer) {
    using B = SprintHomeButtonState;
    EXPECT_STREQ(SprintHomeTrigger(B::Enrolled), "Enrolled");
    EXPECT_TRUE(DetailsShowPoints(SprintHomeDetailsOf(B::Enrolled)) && DetailsShowTimer(SprintHomeDetailsOf(B::Enrolled)));
    EXPECT_FALSE(DetailsShowPoints(SprintHomeDetailsOf(B::NotEnrolled)));
    EXPECT_TRUE(DetailsShowTimer(SprintHomeDetailsOf(B::NotEnrolled)));
    EXPECT_FALSE(DetailsShowTimer(SprintHomeDetailsOf(B::RewardsClaimable)));
    EXPECT_EQ(SprintHomeEventState(true, true, true, B::RewardsClaimable), EventButtonState::PendingReward);
    EXPECT_EQ(SprintHomeEventState(true, false, true, B::Enrolled), EventButtonState::Disabled);
    EXPECT_EQ(SprintHomeEventState(false, true, true, B::Enrolled), EventButtonState::Disabled);
    const base::DateTime start(2027, 3, 1, 12, 0, 0, base::DateTimeKind::Utc);
    const base::DateTime end(2027, 3, 8, 12, 0, 0, base::DateTimeKind::Utc);
    EXPECT_EQ(SprintHomeTimerFor(start - base::TimeSpan::FromSeconds(1), start, end), SprintHomeTimer::ToStart);
    EXPECT_EQ(SprintHomeTimerFor(start, start, end), SprintHomeTimer::ToEnd);
    EXPECT_EQ(SprintHomeTimerFor(end, start, end), SprintHomeTimer::Off);
}

TEST(FeatureRaceGlobe, TurnsTheShorterWay) {
    GlobeTurn forward{350.0f, 0.0f, 10.0f, 0.0f, 1.0f, 2.0f};
    EXPECT_NEAR(forward.At(0.5f).sphereY, 360.0f, 1e-3f);
    EXPECT_NEAR(forward.At(1.0f).sphereY, 370.0f, 1e-3f);  // 20° forward, the same heading as 10°
    EXPECT_FLOAT_EQ(forward.At(1.0f).scale, 2.0f);
    GlobeTurn back{10.0f, 0.0f, 350.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_NEAR(back.At(0.5f).sphereY, 0.0f, 1e-3f);
    EXPECT_NEAR(back.At(1.0f).sphereY, -10.0f, 1e-3f);
    // Curves are clamped; an immediate turn stands at the target.
    EXPECT_NEAR(forward.At(1.0f, [](float) { return 3.0f; }).sphereY, 370.0f, 1e-3f);
    EXPECT_FLOAT_EQ(LerpAngle(0.0f, 180.0f, 1.0f), 180.0f);

    // A marker a quarter turn round from the target's direction.
    const auto angles = CountryAngles({0, 0, 0}, {-1, 0, 0}, {0, 0, 1});
    EXPECT_NEAR(angles.rotationY, 90.0f, 1e-3f);
    EXPECT_NEAR(angles.rotationX, 0.0f, 1e-3f);
    EXPECT_NEAR(CountryAngles({0, 0, 0}, {-1, 0, 0}, {1, 1, 0}).rotationX, -45.0f, 1e-3f);
}

TEST(FeatureRaceGlobe, PinsAndTheRaceList) {
    const auto curve = [](float f) { return f * 0.5f; };
    EXPECT_FLOAT_EQ(PinOpacity(0.9f, true, 0.8f, curve), 1.0f);
    EXPECT_FLOAT_EQ(PinOpacity(0.9f, false, 0.8f, curve), 0.45f);
    EXPECT_FLOAT_EQ(PinOpacity(-1.0f, false, 0.8f, curve), 0.0f);
    EXPECT_FLOAT_EQ(PinFacing({0, 0, 0}, {0, 0, -3}), 1.0f);
    EXPECT_FLOAT_EQ(PinFacing({0, 0, 0}, {0, 0, 0}), 0.0f);
    EXPECT_NEAR(CountryUnwrappedX({-1, 0, 0}, {0, 0, 0}), 1.0f, 1e-6f);
    EXPECT_NEAR(CountryUnwrappedX({1, 0, 0}, {0, 0, 0}), 0.5f, 1e-6f);

    FeatureRaceWorldList list;
    list.SetRaces({{"c", "JP", 0.9f}, {"a", "GB", 0.1f}, {"b", "GB", 0.4f}});
    ASSERT_EQ(list.Races()[0].id, "a");
    EXPECT_EQ(list.Races()[2].id, "c");
    list.Select(2);
    EXPECT_EQ(list.Next(), 0);
    EXPECT_EQ(list.Previous(), 2);
    EXPECT_EQ(list.RacesIn("GB"), 2);

    // An unselected race expires: the selection follows the selected race.
    EXPECT_EQ(list.OnRaceExpired("a"), FeatureRaceWorldList::Expiry::Refocused);
    EXPECT_EQ(list.Selected(), 1);
    EXPECT_EQ(list.Races()[1].id, "c");
    // The selected race expires: the next at the same index, wrapping.
    EXPECT_EQ(list.OnRaceExpired("c"), FeatureRaceWorldList::Expiry::Refocused);
    EXPECT_EQ(list.Selected(), 0);
    // The only race left expires: the screen leaves.
    EXPECT_EQ(list.OnRaceExpired("b"), FeatureRaceWorldList::Expiry::LeaveScreen);
    EXPECT_EQ(list.OnRaceExpired("zz"), FeatureRaceWorldList::Expiry::NotListed);
}

TEST(FeatureRaceGlobe, PinsSharedPerCountryAndDrawnByOpacity) {
    FeatureRaceWorldList list;
    list.SetRaces({{"a", "GB", 0.1f}, {"b", "GB", 0.2f}, {"c", "XX", 0.5f}, {"d", "JP", 0.9f}});
    GlobePins pins;
    pins.Setup(list.Races(), [](const std::string& code) { return code != "XX"; });
    EXPECT_EQ(pins.Count(), 2u);
    EXPECT_EQ(pins.RaceOn("GB"), "b");
    EXPECT_FALSE(pins.HasPin("XX"));  // listed and selectable, but no pin
    pins.RemoveRace(list, list.Races()[0]);
    EXPECT_TRUE(pins.HasPin("GB"));
    list.OnRaceExpired("a");
    pins.RemoveRace(list, list.Races()[0]);
    EXPECT_FALSE(pins.HasPin("GB"));

    EXPECT_EQ(PinDrawOrder({0.2f, 1.0f, 0.5f}), (std::vector<size_t>{0, 2, 1}));
}

}  // namespace
}  // namespace pitlune
