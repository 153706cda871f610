/*
 * Walks the results screen through hand-built claims and compares the order of what it does.
 * ClaimBuilder makes the claim, OnBeforeTransitionIn shows it, and each continue tap opens a popup
 * or moves to the next board. The services write row reveals, popups and the way home into one
 * shared `flow` list, so a single comparison checks the sequence across callbacks. Popups do not
 * close by themselves: a test answers them with Claim() or pendingClose before the walk goes on.
 */
#include "features/club_chat/tournaments/ClubTournamentResultsScreen.h"

#include <gtest/gtest.h>

#include "features/club_chat/tournaments/tests/TournamentTestSupport.h"

namespace QZ::ClubTournaments {
namespace {

using testing::Id;
using Type = ClubTournamentLeaderboardType;

// Row selects the club or the member prize; both are the same template, so one builder serves the
// two fields of the result.
template <class Row>
std::shared_ptr<pitlune::ClubTournamentClubPendingPrizeDTO<Row>> Prize(std::vector<std::shared_ptr<pitlune::RewardDataDTO>> r) {
    auto prize = std::make_shared<pitlune::ClubTournamentClubPendingPrizeDTO<Row>>();
    prize->prizes = std::move(r);
    return prize;
}

std::shared_ptr<CrateRewardsDataDTO> Crate(const std::string& id) {
    auto crate = std::make_shared<CrateRewardsDataDTO>();
    crate->crateId = id;
    return crate;
}

// Club 3 (the player's) second on a board of three; member 7 (the player) second of two. The
// definition asks 300 club and 50 member reputation.
struct ClaimBuilder {
    pitlune::ClubTournamentMemberResultDTO result;
    // Switched off, the matching pointer in the claim stays null.
    bool withDefinition = true, withResult = true;
    std::vector<std::shared_ptr<CrateRewardsDataDTO>> crates;
    ClaimBuilder() {
        result.clubId = Id(3);
        // Exactly the 300 the definition asks, so the minimum itself counts as enough; 299 is
        // tried in a test of its own.
        result.clubReputation = 300;
        result.memberReputation = 60;
    }
    // Makes new models on each call, but the crates are shared with the builder. Fields must be
    // set before the call, as later changes do not reach a built claim.
    std::shared_ptr<ClubTournamentClaimPrizeInfoModel> Build() const {
        auto claim = std::make_shared<ClubTournamentClaimPrizeInfoModel>();
        if (withResult) claim->PendingUserResult = std::make_shared<ClubTournamentMemberResultModel>(result);
        if (withDefinition) {
            pitlune::ClubTournamentDivisionPrizeDTO def;
            def.minClubRewardReputation = 300;
            def.minMemberRewardReputation = 50;
            def.clubRewards = std::vector{testing::Reward(6, 1, "crate-a")};
            // Two rewards, so index 1 answers 15 and index 2 is the first one past the end.
            def.memberRewards = std::vector{testing::Reward(0, 60), testing::Reward(0, 15)};
            claim->PrizeDefinition = std::make_shared<ClubTournamentDivisionPrizeModel>(def, nullptr);
        }
        claim->CrateRewards = crates;
        // Rows keep the order they are pushed in, highest score first; club 3 lands at index 1,
        // which the flow shows as "row 1".
        for (auto [club, score] : {std::pair{1, 500}, {3, 300}, {4, 100}})
            claim->ClubLeaderboard.push_back(std::make_shared<ClubTournamentClubLeaderboardEntryModel>(*testing::ClubRow(club, score)));
        for (auto [member, score] : {std::pair{8, 90}, {7, 60}})
            claim->MemberLeaderboard.push_back(
                std::make_shared<ClubTournamentMemberLeaderboardEntryModel>(*testing::MemberRow(member, score)));
        return claim;
    }
};

class ResultsScreenTest : public ::testing::Test {
protected:
    ResultsScreenTest() { Make({Type::Clubs, Type::Global, Type::Members}); }
    // Replaces the screen, so a test can choose another tab order than the constructor's.
    void Make(std::vector<Type> tabs) {
        ResultsScreenServices s;
        s.playerId = [] { return Id(7); };
        s.hasCrate = [](const std::string& id) { return id == "crate-a"; };
        // Keeps the callback instead of running it, so the screen stays on its board until the
        // test closes the popup.
        s.openNotEnoughRepPopup = [this](std::function<void()> onClose) {
            flow.push_back("not enough rep");
            pendingClose = std::move(onClose);
        };
        s.openRewardClaimedPopup = [this](RewardClaimedPopupData d) {
            // The text is read from the data before the data is moved into `popup`.
            flow.push_back("reward " + std::to_string(static_cast<int>(d.Reward->RewardType)) + " x" +
                           std::to_string(d.Reward->Amount) + (d.IsCrateReward() ? " crate " + *d.CrateVisuals : ""));
            popup = std::move(d);
        };
        s.goHome = [this] { flow.push_back("home"); };
        s.screenViewed = [this](const IClubTournamentInfoAnalyticsProvider*, ClubTournamentScreenName n) {
            views.push_back(static_cast<int>(n));
        };
        // Any tab but Clubs is written as "members", so a Global tab shown by mistake would add a
        // line and break the comparison.
        s.showTab = [this](Type tab, int32_t row) {
            flow.push_back(std::string(tab == Type::Clubs ? "clubs" : "members") + " row " + std::to_string(row));
        };
        screen = std::make_unique<UIClubTournamentResultsScreen>(std::move(s), std::move(tabs), 3);
    }
    // Claims the open reward popup; a crate first plays its animation, then confirms.
    void Claim() {
        // Needs a popup opened before: `popup` is dereferenced unchecked. It is not cleared
        // afterwards, so it holds the latest one opened.
        UIClubTournamentRewardClaimedPopup::Services ps;
        ps.openCratePopup = [this](const RewardClaimedPopupData&, std::function<void()> out) {
            flow.push_back("open crate");
            // Ends the crate animation at once, so the claim is confirmed within the same call.
            out();
        };
        UIClubTournamentRewardClaimedPopup(ps, *popup).OnClaimPressed();
    }

    std::unique_ptr<UIClubTournamentResultsScreen> screen;
    std::vector<std::string> flow;
    std::vector<int> views;
    std::optional<RewardClaimedPopupData> popup;
    std::function<void()> pendingClose;
};

TEST_F(ResultsScreenTest, ACrateClubPrizeThenACoinMemberPrizeWalkBothBoardsAndEndHomeWithTheCloseCallback) {
    ClaimBuilder b;
    b.result.clubPrize = Prize<pitlune::ClubTournamentClubLeaderboardEntryDTO>({testing::Reward(6, 1, "crate-a")});
    b.result.memberPrize = Prize<pitlune::ClubTournamentMemberLeaderboardEntryDTO>({testing::Reward(0, 60)});
    b.crates = {Crate("crate-a"), Crate("crate-b")};
    int closed = 0;
    screen->OnBeforeTransitionIn({b.Build(), Type::Clubs, [&] { ++closed; }});
    EXPECT_EQ(screen->GetCrateIndex(Type::Clubs), 0);
    // The club prize takes the first crate, so the member side points at the second, even though
    // its prize here is coins.
    EXPECT_EQ(screen->GetCrateIndex(Type::Members), 1);
    screen->OnContinueButtonTapped();
    Claim();
    screen->OnContinueButtonTapped();
    Claim();
    EXPECT_EQ(flow, (std::vector<std::string>{"clubs row 1", "reward 6 x1 crate crate-a", "open crate", "members row 1",
                                              "reward 0 x60", "home"}));
    EXPECT_EQ(views, (std::vector<int>{3, 5}));
    // Reaching home does not run the close callback; only the transition out does.
    EXPECT_EQ(closed, 0);
    screen->OnBeforeTransitionOut();
    EXPECT_EQ(closed, 1);
}

TEST_F(ResultsScreenTest, CrateIndexOfAMemberCrateFollowsWhetherAClubPrizeCameFirst) {
    ClaimBuilder b;
    b.result.memberPrize = Prize<pitlune::ClubTournamentMemberLeaderboardEntryDTO>({testing::Reward(6, 1, "crate-a")});
    screen->OnBeforeTransitionIn({b.Build(), Type::Clubs});
    // -1 means no crate for that board. Without a club prize the member crate moves up to index 0.
    EXPECT_EQ(screen->GetCrateIndex(Type::Clubs), -1);
    EXPECT_EQ(screen->GetCrateIndex(Type::Members), 0);
    EXPECT_EQ(screen->GetCrateIndex(Type::Global), -1);
    // A club prize alone is not "rewarded": both prizes must carry rewards.
    EXPECT_EQ(views, std::vector<int>{2});
}

TEST_F(ResultsScreenTest, TooLittleReputationOpensItsPopupEvenWithAPrizeAndClosingItMovesOn) {
    ClaimBuilder b;
    // One below the minimum of 300; the club prize of 500 must not open a reward popup.
    b.result.clubReputation = 299;
    b.result.clubPrize = Prize<pitlune::ClubTournamentClubLeaderboardEntryDTO>({testing::Reward(0, 500)});
    screen->OnBeforeTransitionIn({b.Build(), Type::Clubs});
    screen->OnContinueButtonTapped();
    ASSERT_TRUE(pendingClose);
    // Closing the popup is what brings up the members board; no continue tap is needed for that.
    pendingClose();
    // No member prize: continue moves on without a popup, and the last board leads home.
    screen->OnContinueButtonTapped();
    EXPECT_EQ(flow, (std::vector<std::string>{"clubs row 1", "not enough rep", "members row 1", "home"}));
}

TEST_F(ResultsScreenTest, ASecondShowingOfTheSameScreenWalksTheBoardsAgain) {
    // No prizes and enough reputation, so no popup opens and each tap moves on one board.
    ClaimBuilder b;
    const auto claim = b.Build();
    for (int showing = 0; showing < 2; ++showing) {
        flow.clear();
        // The same screen and claim are shown again without a transition out, so showing must
        // itself reset the walk to the first board.
        screen->OnBeforeTransitionIn({claim, Type::Clubs});
        screen->OnContinueButtonTapped();
        screen->OnContinueButtonTapped();
        EXPECT_EQ(flow, (std::vector<std::string>{"clubs row 1", "members row 1", "home"})) << "showing " << showing;
    }
}

TEST_F(ResultsScreenTest, AClaimWithoutResultOrDefinitionSkipsTheRewardStepsAndStillReachesHome) {
    for (bool withResult : {false, true}) {
        ClaimBuilder b;
        b.withResult = withResult;
        // One of the two is missing in each pass: first the result, then the definition.
        b.withDefinition = !withResult;
        b.result.clubPrize = Prize<pitlune::ClubTournamentClubLeaderboardEntryDTO>({testing::Reward(0, 500)});
        flow.clear();
        screen->OnBeforeTransitionIn({b.Build(), Type::Clubs});
        screen->OnContinueButtonTapped();
        screen->OnContinueButtonTapped();
        EXPECT_EQ(flow.back(), "home");
        // Two board lines and "home"; a popup would make it four.
        EXPECT_EQ(flow.size(), 3u) << "no popup when result present: " << withResult;
        if (!b.withDefinition) {
            EXPECT_EQ(screen->ClubReward(0), RewardData::kDummyRewardData());
        }
    }
}

TEST_F(ResultsScreenTest, PodiumShowsOnlyThePlacesThatExistAndBoardsReadTheClaimsDivider) {
    ClaimBuilder b;
    auto claim = b.Build();
    // Removes the player's own row, leaving member 8 alone on the board.
    claim->MemberLeaderboard.pop_back();
    screen->OnBeforeTransitionIn({claim, Type::Clubs});
    ASSERT_EQ(screen->Podium().size(), 3u);
    for (const auto& place : screen->Podium()) EXPECT_TRUE(place.Visible);
    EXPECT_EQ(screen->Podium()[0].Trigger, "Club");
    // 300 club reputation: two clubs reach it, the divider sits after them.
    EXPECT_EQ(screen->ClubRows().DividerIndex, 2);
    // The one row left has 90, above the 50 asked, and the board shows no divider.
    EXPECT_EQ(screen->MemberRows().DividerIndex, -1);
    EXPECT_EQ(screen->MemberReward(1)->Amount, 15);
    EXPECT_EQ(screen->MemberReward(2), RewardData::kDummyRewardData());
    screen->OnContinueButtonTapped();
    EXPECT_EQ(screen->Podium()[0].Trigger, "Member");
    // The podium keeps its three places, but with one member row only the first has someone to
    // show.
    EXPECT_FALSE(screen->Podium()[1].Visible);

    // The screen was given this same claim object; showing it again must read the boards afresh
    // and cope with an empty one.
    claim->ClubLeaderboard.clear();
    screen->OnBeforeTransitionIn({claim, Type::Clubs});
    for (const auto& place : screen->Podium()) EXPECT_FALSE(place.Visible);
    EXPECT_EQ(screen->ClubRows().Items.size(), 0u);
}

TEST_F(ResultsScreenTest, TheDesignersTabOrderHoldsAndTheGlobalTabIsNeverShown) {
    Make({Type::Members, Type::Global, Type::Clubs});
    ClaimBuilder b;
    // The walk starts at Members although Clubs is passed here: the tab list decides.
    screen->OnBeforeTransitionIn({b.Build(), Type::Clubs});
    screen->OnContinueButtonTapped();
    screen->OnContinueButtonTapped();
    EXPECT_EQ(flow, (std::vector<std::string>{"members row 1", "clubs row 1", "home"}));
}

}  // namespace
}  // namespace QZ::ClubTournaments
