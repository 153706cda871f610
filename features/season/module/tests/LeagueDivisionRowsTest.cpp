// The division ladder's rows on the headless engine: row r of n shows division n − 1 − r with
// its name, perks and the overview's "On" on the current division; a row outside the list, a
// division without data, no divisions or no manager fills nothing and says so.
#include "features/season/module/LeagueScreens.h"

#include "backend/persistence/Save.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "features/season/LeaderboardManager.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

struct DivisionRowsWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    Save save;
    int32_t currentDivision = 3;
    UILeagueResultsDivisionScrollerItem* item = nullptr;

    // Divisions 0..top, but for the one left out; division d's card drop multiplier is 100 + 5d
    // (bonus 5d percent, none for division 0).
    std::unique_ptr<LeaderboardManager> Manager(int32_t top, std::optional<int32_t> leftOut = std::nullopt) {
        LeaderboardManager::Services s;
        s.sessionCurrentDivision = [this] { return currentDivision; };
        s.currentSave = [this] { return &save; };
        auto manager = std::make_unique<LeaderboardManager>(std::move(s));
        base::WireRecordArray<DivisionDataDTO> divisions{std::vector<std::shared_ptr<DivisionDataDTO>>{}};
        for (int32_t i = top; i >= 0; --i) {
            if (leftOut && *leftOut == i) continue;
            auto d = std::make_shared<DivisionDataDTO>();
            d->index = i;
            d->name = "division " + std::to_string(i);
            d->bonusCardMultiplier = 100.0f + 5.0f * static_cast<float>(i);
            divisions->push_back(d);
        }
        manager->SetDivisionDataFromServer(divisions);
        return manager;
    }

    DivisionRowsWorld() {
        item = &BuildLeagueResultsDivisionScrollerItem(world.GetEngine().CreateGameObject("List"), {0.0f, 0.0f, 1.0f, 1.0f}, false);
        world.RunFrames(1);
    }
    bool Flag(const char* name) const { return item->m_animator->GetAnimator()->GetBool(name); }
};

TEST_F(DivisionRowsWorld, RowRShowsDivisionNMinusOneMinusRHighestFirstWithItsPerksAndTheCurrentOneOn) {
    const std::unique_ptr<LeaderboardManager> leagues = Manager(5);  // six divisions
    struct Case {
        int32_t row;
        int32_t division;
        const char* perksKey;
        std::string bonus;
        bool on;
    };
    const std::vector<Case> cases = {
        {0, 5, "DIVISION_PERKS", "25", false}, {2, 3, "DIVISION_PERKS", "15", true},
        {4, 1, "DIVISION_PERKS", "5", false},  {5, 0, "DIVISION_NO_PERKS", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        item->m_animator->GetAnimator()->ResetTrigger("Refresh");
        ASSERT_TRUE(item->SetIndex(c.row, leagues.get()));
        ASSERT_TRUE(item->Shown().has_value());
        EXPECT_EQ(item->Shown()->division, c.division);
        EXPECT_EQ(item->m_name->GetText(), DivisionExtensions::LocalizedName(static_cast<Division>(c.division)));
        EXPECT_EQ(item->m_perks->GetCustomKey(), std::optional<std::string>(c.perksKey));
        ASSERT_TRUE(item->m_perks->GetLocalisationParams().has_value());
        EXPECT_EQ(*item->m_perks->GetLocalisationParams(), QuarnText::Params{c.bonus});
        EXPECT_TRUE(Flag("Refresh"));
        EXPECT_EQ(Flag("On"), c.on);
        for (const char* off : {"StartOn", "EndOn", "Promoted", "Demoted"}) EXPECT_FALSE(Flag(off)) << off << ": the overview";
    }
    // The results list without a claimed prize falls back to the overview's flags.
    item->m_isEndOfLeagueDivisionScroll = true;
    ASSERT_TRUE(item->SetIndex(2, leagues.get()));
    EXPECT_TRUE(Flag("On"));
    EXPECT_FALSE(Flag("StartOn"));
}

TEST_F(DivisionRowsWorld, ARowWithNothingToShowFillsNothing) {
    const std::unique_ptr<LeaderboardManager> six = Manager(5);
    const std::unique_ptr<LeaderboardManager> gap = Manager(6, 3);  // six divisions: 0..2 and 4..6
    const std::unique_ptr<LeaderboardManager> none = Manager(-1);
    struct Case {
        const char* what;
        const LeaderboardManager* leagues;
        int32_t row;
    };
    const std::vector<Case> cases = {
        {"past the last row", six.get(), 6},
        {"before the first row", six.get(), -1},
        {"a division without data (row 2 of 6 is division 3)", gap.get(), 2},
        {"no divisions yet", none.get(), 0},
        {"no manager", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(item->SetIndex(0, six.get()));
        const std::string before = item->m_name->GetText();
        EXPECT_FALSE(item->SetIndex(c.row, c.leagues));
        EXPECT_FALSE(item->Shown().has_value());
        EXPECT_EQ(item->m_name->GetText(), before) << "the list hides the row; it is not redrawn";
        EXPECT_FALSE(DivisionLadderRowAt(c.leagues, c.row, false).has_value());
    }
    // The gap's neighbours still show: row 1 is division 4, row 3 division 2.
    ASSERT_TRUE(item->SetIndex(1, gap.get()));
    EXPECT_EQ(item->Shown()->division, 4);
    ASSERT_TRUE(item->SetIndex(3, gap.get()));
    EXPECT_EQ(item->Shown()->division, 2);
}

}  // namespace
}  // namespace pitlune
