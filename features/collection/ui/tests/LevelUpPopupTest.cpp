/*
 * Steps the level-up popup by hand at a fixed frame time and reads what it did from the flags and
 * triggers left on its animators. SetUp gives it one main animator and three row animators; each
 * test then calls Begin and AnimateStatBars before it steps frames or presses back. Delays are
 * checked from both sides, with one assertion shortly before the delay ends and one shortly after.
 */
#include "features/collection/ui/LevelUpPopup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

constexpr float k_frame = 1.0f / 60.0f;

struct LevelUpFixture : ::testing::Test {
    kiln::HeadlessHost host;
    int closes = 0;
    UILevelUpPopup popup{[this] { ++closes; }};
    std::vector<kiln::Animator*> rows;
    kiln::Animator* main = nullptr;

    kiln::Animator* Make(const char* name, std::initializer_list<std::string_view> bools,
                         std::initializer_list<std::string_view> triggers) {
        auto* a = &host.GetEngine().CreateGameObject(name).AddComponent<kiln::Animator>();
        a->SetRuntimeAnimatorController(BuildViewController(name, bools, triggers));
        return a;
    }
    // Three rows, of which the first and the third changed.
    void SetUp() override {
        main = Make("levelup", {"StatsAnimating"}, {"Start", "Skip", "Finish", "TransitionOut"});
        popup.m_animator = ViewAnimator(main);
        for (bool changed : {true, false, true}) {
            rows.push_back(Make("row", {"On"}, {"Skip"}));
            popup.m_allStats.push_back({ViewAnimator(rows.back()), changed});
        }
    }
    // The press is reported on each of the n frames, and popup.Update is the only thing that moves
    // time here.
    void Frames(int n, bool pressed = false) {
        for (int i = 0; i < n; ++i) popup.Update(k_frame, pressed);
    }
};

TEST_F(LevelUpFixture, ChangedRowsTurnOnInOrderAndTheRevealSettles) {
    popup.Begin();
    popup.OnHasTransitionedIn();
    popup.AnimateStatBars();
    Frames(1);
    EXPECT_TRUE(rows[0]->GetBool("On"));
    EXPECT_FALSE(rows[2]->GetBool("On"));
    Frames(18);  // 0.3 s later
    EXPECT_TRUE(rows[2]->GetBool("On"));
    EXPECT_FALSE(rows[1]->GetBool("On")) << "an unchanged row is not revealed";
    Frames(100);
    // 119 frames have run, about 1.98 s; the next 12 bring it to 131, about 2.18 s, and the reveal
    // must settle between the two.
    EXPECT_FALSE(popup.DidFinishAnimatingStats());
    Frames(12);
    EXPECT_TRUE(popup.DidFinishAnimatingStats());
    EXPECT_FALSE(main->GetBool("StatsAnimating"));
}

TEST_F(LevelUpFixture, PressesInTheFirstTenthsAreIgnoredThenSkipThenFinish) {
    popup.Begin();
    popup.AnimateStatBars();
    Frames(10, true);  // within 0.3 s
    EXPECT_FALSE(main->GetBool("Skip"));
    // Ten pressed and nine idle frames make 19, about 0.317 s, so the next press falls just after
    // the 0.3 s guard.
    Frames(9);
    Frames(1, true);
    EXPECT_TRUE(main->GetBool("Skip"));
    EXPECT_TRUE(rows[2]->GetBool("On")) << "skipping turns every changed row on";
    EXPECT_FALSE(main->GetBool("Finish"));
    Frames(1, true);
    EXPECT_TRUE(main->GetBool("Finish"));
    popup.AnimationFinish();
    EXPECT_EQ(closes, 1);
}

TEST_F(LevelUpFixture, BackSkipsFirstAndFinishesTheSecondTime) {
    popup.Begin();
    popup.AnimateStatBars();
    // No frame has run yet: the guard that ignores early presses does not hold the back button.
    popup.OnBackButton();
    EXPECT_TRUE(main->GetBool("Skip"));
    EXPECT_FALSE(main->GetBool("Finish"));
    popup.OnBackButton();
    EXPECT_TRUE(main->GetBool("Finish"));
}

TEST_F(LevelUpFixture, NothingChangedFinishesAfterTheSettlingWait) {
    for (auto& row : popup.m_allStats) row.didChange = false;
    popup.Begin();
    popup.AnimateStatBars();
    // 89 frames are about 1.48 s and 91 about 1.52 s, so the wait ends near 1.5 s even with no row
    // to reveal.
    Frames(89);
    EXPECT_FALSE(popup.DidFinishAnimatingStats());
    Frames(2);
    EXPECT_TRUE(popup.DidFinishAnimatingStats());
}

}  // namespace
}  // namespace pitlune
