// The club rules popup's accept and the league's divisions popup: the ladder from the top
// division down, the snap to the player's club division, the lock states, the drop-rate info,
// and entries left as they were while no division data is loaded.

#include "features/clubs/ui/ClubInfoPopups.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using R = QZ::Clubs::QZClubRole;

TEST(ClubsRulesPopupTest, AcceptingStoresTheCurrentVersionLogsAndCloses) {
    ClubUiRig rig;
    std::vector<int32_t> stored;
    ClubsRulesPopup popup(rig.Services(), [&stored](int32_t version) { stored.push_back(version); }, "ClubsRulesPopup");
    popup.OnAcceptRules();
    EXPECT_EQ(stored, (std::vector<int32_t>{0}));
    EXPECT_EQ(rig.analytics, (std::vector<std::string>{"ChatRulesAccept"}));
    EXPECT_EQ(rig.ui, (std::vector<std::string>{"close ClubsRulesPopup"}));
}

void LoadDivisions(pitlune::ClubLeaderboardManager& league) {
    std::vector<std::shared_ptr<pitlune::ClubDivisionDataDTO>> records;
    for (int32_t d = 0; d <= 12; ++d) {
        auto dto = std::make_shared<pitlune::ClubDivisionDataDTO>();
        dto->index = d;
        dto->increasedBucksChancePercentage = 10 * d;
        dto->exhibitionUnlockIndex = d;  // division d opens with exhibition d
        records.push_back(dto);
    }
    league.SetDivisionDataFromContentLatest(records);
}

TEST(ClubLeagueDivisionsPopupTest, TheLadderRunsFromTheTopAndSnapsToThePlayersDivision) {
    ClubUiRig rig;
    rig.JoinByMembers(R::Member, {});  // a club of division 4
    pitlune::ClubLeaderboardManager* league = rig.manager->LeaguesManager();
    ASSERT_NE(league, nullptr);
    ClubLeagueDivisionsPopup popup(rig.Services(), rig.manager.get(), league, [] { return 3; });
    popup.TransitionIn();
    ASSERT_EQ(popup.Entries().size(), 12u);
    EXPECT_FALSE(popup.Entries()[0].has_value()) << "no division data yet: the entries stay";
    EXPECT_FALSE(popup.SnappedEntry().has_value());

    LoadDivisions(*league);
    popup.TransitionIn();
    ASSERT_TRUE(popup.Entries().front() && popup.Entries().back());
    EXPECT_EQ(popup.Entries().front()->division, 11);
    EXPECT_EQ(popup.Entries().back()->division, 0);
    EXPECT_EQ(popup.SnappedEntry(), 11 - 4);
    // The cached exhibition index (3) stands in for the unknown exhibition.
    using State = DivisionRowView::State;
    EXPECT_EQ(popup.Entries()[11 - 3]->state, State::Unlocked);
    EXPECT_EQ(popup.Entries()[11 - 4]->state, State::Unlocked) << "the next one, with no exhibition known";
    EXPECT_EQ(popup.Entries()[11 - 5]->state, State::Locked);

    popup.OnInfoButtonPressed(11 - 4);
    EXPECT_EQ(rig.ui.back(), "open ClubsDropRateInfoPopup");
    const auto* data = std::any_cast<DropRateInfoData>(&rig.popupData.back());
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->Percentage, 40.0f);
}

}  // namespace
