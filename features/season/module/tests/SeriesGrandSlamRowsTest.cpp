// The grand slam's rows on the announced series' panel: a requirement row's tick and colours by
// whether it is met, and a leaderboard row's rank, score, highlight and golden name for the
// player's own entry, another pass holder and anyone else, past the end of the list nothing.

#include "features/season/module/SeriesSelectScreen.h"

#include "app/game/PlayerProfile.h"
#include "base/Guid.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "features/race_events/grand_slam/ChampionsGrandSlamManager.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Exact float equality on all four channels, with no tolerance, so it suits colours assigned whole
// and not blended ones.
bool SameColour(kiln::Color a, kiln::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// One row goes through all the cases, met and unmet by turns, so each Setup also has to undo what
// the previous one left: the tick goes on, off, on, off.
TEST(ChampionsGrandSlamRows, ARequirementRowTicksAndColoursItselfByWhetherItIsMet) {
    kiln::testing::TestWorld world;
    UIChampionsGrandSlamRequirementItem& row =
        BuildChampionsGrandSlamRequirementItem(world.GetEngine().CreateGameObject("Panel"), 0, {0.0f, 0.0f, 1.0f, 0.1f});
    world.RunFrames(1);
    ASSERT_NE(row._progressTick, nullptr);
    ASSERT_NE(row._progressCheckbox, nullptr);
    // The tick starts hidden, so the first met case shows that Setup turns it on.
    EXPECT_FALSE(row._progressTick->IsActiveSelf());
    struct Case {
        std::string text, progress;
        bool met;
    };
    // "Top division" is met with an empty progress text, so the tick and the colours follow the
    // met flag and do not depend on a count being there.
    for (const Case& c : {Case{"Two epic drivers", "2/2", true}, Case{"Three epic parts", "1/3", false}, Case{"Top division", "", true},
                          Case{"Forty flags", "39/40", false}}) {
        row.Setup(c.text, c.progress, c.met);
        const kiln::Color colour = c.met ? row._completedColor : row._incompleteColor;
        EXPECT_EQ(row._requirementText->GetText(), c.text);
        EXPECT_EQ(row._progressText->GetText(), c.progress);
        EXPECT_EQ(row._progressTick->IsActiveSelf(), c.met) << c.progress;
        EXPECT_EQ(row.IsMet(), c.met);
        EXPECT_TRUE(SameColour(row._requirementText->GetColor(), colour)) << c.progress;
        EXPECT_TRUE(SameColour(row._progressText->GetColor(), colour)) << c.progress;
        EXPECT_TRUE(SameColour(row._progressCheckbox->GetColor(), colour)) << c.progress;
    }
    // Were the two colours equal, the colour checks in the loop would pass whichever one the row
    // had picked.
    EXPECT_FALSE(SameColour(row._completedColor, row._incompleteColor));
}

// Two separate rules make a name golden. Another player's entry needs the current pass id, while
// the player's own entry follows the profile's premium flag: entry 1 has an empty pass id and is
// golden all the same.
TEST(ChampionsGrandSlamRows, ALeaderboardRowShowsItsRankScoreAndWhoseNameIsGolden) {
    kiln::testing::TestWorld world;
    world.RunFrames(1);
    const base::Guid own = base::Guid::NewGuid();
    const std::string pass = base::Guid::NewGuid().ToString();
    auto profile = std::make_shared<PlayerProfile>(true);
    profile->SetUserName("Me Myself");
    profile->HasCurrentPremiumPitPass = true;
    PlayerWidgetProfiles& hooks = PlayerWidgetProfiles::Hooks();
    // A full copy, taken before the hooks are replaced through the reference.
    const PlayerWidgetProfiles saved = hooks;
    // The lambda shares ownership of the profile, so a later change made through the test's
    // pointer is seen by the row as well.
    hooks.profile = [profile](PlayerProfileType type) { return type == PlayerProfileType::Player ? profile : nullptr; };
    hooks.ownQuarnId = [own] { return own; };
    hooks.currentPitPassId = [pass] { return pass; };

    kiln::GameObject& panelObject = world.GetEngine().CreateGameObject("Announced");
    panelObject.SetActive(false);
    UIUpcomingSeriesItem& panel = panelObject.AddComponent<UIUpcomingSeriesItem>();
    const auto player = [](std::string id, std::string name, int32_t score, std::string passId) {
        CGSTopPlayerData entry;
        entry.QuarnId = std::move(id);
        entry.SocialName = std::move(name);
        entry.Score = score;
        entry.PitPassProId = std::move(passId);
        return entry;
    };
    // The scores are not in descending order, and ranks go by position: Cy has 2500000 yet is
    // third, at index 2. Cy's pass id is a fresh one, so holding a pass other than the current one
    // is not enough for gold.
    panel.SetSortedTopPlayerData({player("a", "Ada", 1500, pass), player(own.ToString(), "listed name", 980, ""),
                                  player("c", "Cy", 2500000, base::Guid::NewGuid().ToString()), player("d", "Dee", 12, "")});

    UIChampionsGrandSlamLeaderboardItem& row =
        BuildChampionsGrandSlamLeaderboardItem(world.GetEngine().CreateGameObject("Board"), 0, {0.0f, 0.0f, 1.0f, 0.1f});
    EXPECT_FALSE(row.SetIndex(0)) << "no panel to read";
    row.m_upcomingSeriesItem = &panel;
    struct Case {
        int32_t index;
        std::string rank, name, points;
        bool isPlayer, golden;
    };
    // The player's own name comes from the profile, "Me Myself", not from the entry's "listed
    // name". Points are grouped or shortened by size: 1500 gives "1,500" and 2500000 gives "2.5M".
    for (const Case& c : {Case{0, "1", "Ada", "1,500", false, true}, Case{1, "2", "Me Myself", "980", true, true},
                          Case{2, "3", "Cy", "2.5M", false, false}, Case{3, "4", "Dee", "12", false, false}}) {
        ASSERT_TRUE(row.SetIndex(c.index)) << c.index;
        EXPECT_EQ(row.m_rank->GetText(), c.rank);
        EXPECT_EQ(row.m_playerName->GetText(), c.name);
        EXPECT_EQ(row.IsPlayer(), c.isPlayer) << c.index;
        EXPECT_EQ(row.m_backgroundImage->IsActiveSelf(), c.isPlayer) << c.index;
        EXPECT_EQ(row.IsGolden(), c.golden) << c.index;
        // Index 2 follows a golden row, so this also checks that the name goes back to white on
        // reuse.
        EXPECT_TRUE(SameColour(row.m_playerName->GetColor(), c.golden ? UIChampionsGrandSlamLeaderboardItem::k_goldenColour : kiln::Color::White()))
            << c.index;
        EXPECT_EQ(row.m_points->GetText(), c.points);
    }
    // The player without the premium pass: their own row is highlighted, the name not golden.
    profile->HasCurrentPremiumPitPass = false;
    // The loop left the row on index 3; setting index 1 again makes it read the changed profile.
    ASSERT_TRUE(row.SetIndex(1));
    EXPECT_TRUE(row.m_backgroundImage->IsActiveSelf());
    EXPECT_FALSE(row.IsGolden());
    // Past the end (or before the start) the row has nothing to show.
    EXPECT_FALSE(row.SetIndex(4));
    // Four entries make 0 to 3 the valid indexes.
    EXPECT_FALSE(row.SetIndex(-1));
    // The hooks outlive this test, so its profile and ids must not stay in them for later tests.
    hooks = saved;
}

}  // namespace
}  // namespace pitlune
