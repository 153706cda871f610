// The league lists' rows on the headless engine: a row of the league list is filled from the
// board entry its index maps to past the promotion and relegation dividers (each divider carrying
// the entry after its boundary, with its look), the player's row is highlighted, a place inside a
// crate bracket shows the crate, the score is shortened above a million; a friends row shows the
// flag and no crate; a row without an entry hides itself and says so.
#include "features/platform_rows/LeagueScreens.h"

#include "backend/persistence/Save.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "features/season/LeaderboardManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

const base::DateTime kLeagueStart(2027, 1, 4, 0, 0, 0, base::DateTimeKind::Utc);

struct LeagueRowsWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    Save save;
    int32_t currentDivision = 3;
    std::unique_ptr<LeaderboardManager> leagues;
    LeagueScrollerItem* item = nullptr;
    base::WireRecordArray<LeaderboardEntryDTO> board{std::vector<std::shared_ptr<LeaderboardEntryDTO>>{}};

    // Divisions 0..5, each promoting and relegating two of a bucket of ten, with crates for the
    // first three places; a running league; ten players on the league board, the player second.
    LeagueRowsWorld() {
        LeaderboardManager::Services s;
        s.serverTime = [] { return kLeagueStart.AddDays(1); };
        s.sessionCurrentDivision = [this] { return currentDivision; };
        s.sessionHighestDivision = [this] { return currentDivision; };
        s.userId = [] { return std::string("me"); };
        s.currentSave = [this] { return &save; };
        leagues = std::make_unique<LeaderboardManager>(std::move(s));
        base::WireRecordArray<DivisionDataDTO> divisions{std::vector<std::shared_ptr<DivisionDataDTO>>{}};
        for (int32_t i = 5; i >= 0; --i) {
            auto d = std::make_shared<DivisionDataDTO>();
            d->index = i;
            d->name = "division " + std::to_string(i);
            d->promotionThreshold = 2;
            d->demotionThreshold = 2;
            d->firstPlaceCrate = "crate-" + std::to_string(i) + "-first";
            d->secondPlaceCrate = "crate-" + std::to_string(i) + "-second";
            d->thirdPlaceCrate = "crate-" + std::to_string(i) + "-third";
            divisions->push_back(d);
        }
        leagues->SetDivisionDataFromServer(divisions);
        auto league = std::make_shared<WeeklyLeagueDTO>();
        league->id = "L1";
        league->startDate = kLeagueStart;
        league->endDate = kLeagueStart.AddDays(7);
        league->state = 1;
        league->bucketSize = 10;
        leagues->SetWeeklyLeagueDataFromServer(league);
        const std::vector<int64_t> scores = {2500000, 1234567, 1500, 900, 800, 700, 600, 500, 400, 300};
        for (size_t i = 0; i < scores.size(); ++i) {
            auto e = std::make_shared<LeaderboardEntryDTO>();
            e->quarnId = i == 1 ? "me" : "p" + std::to_string(i);
            e->socialName = "Player " + std::to_string(i);
            e->eventScore = scores[i];
            board->push_back(e);
        }
        leagues->SetWeeklyLeagueLeaderboardFromServer(board);
        item = &BuildLeagueScrollerItem(world.GetEngine().CreateGameObject("List"), {0.0f, 0.0f, 1.0f, 1.0f}, ELeaderboardType::League, false);
        world.RunFrames(1);
    }
    bool Flag(const char* name) const { return item->m_quarnAnimator->GetAnimator()->GetBool(name); }
    bool Active(const kiln::GameObject* object) const { return object != nullptr && object->IsActiveSelf(); }
};

TEST_F(LeagueRowsWorld, ALeagueRowShowsTheEntryPastTheZoneDividersWithItsLookCrateAndScore) {
    ASSERT_NE(leagues->GetWeeklyLeague(), nullptr);
    ASSERT_EQ(leagues->GetLeaderboardNumEntries(ELeaderboardType::League), 10);
    struct Case {
        int32_t row;
        LeagueRowKind kind;
        int32_t entry;
        const char* score;
        std::optional<std::string> crate;
        bool highlight;
    };
    // Twelve rows: the promotion divider at row 2 (the two promotion places above it), the
    // relegation divider at row 9 (10 − 2 + 1), each carrying the entry after its boundary.
    const std::vector<Case> cases = {
        {0, LeagueRowKind::Entry, 0, "2.5M", "crate-3-first", false},
        {1, LeagueRowKind::Entry, 1, "1.23M", "crate-3-second", true},
        {2, LeagueRowKind::PromotionDivider, 2, "1,500", "crate-3-third", false},
        {3, LeagueRowKind::Entry, 2, "1,500", "crate-3-third", false},
        {4, LeagueRowKind::Entry, 3, "900", std::nullopt, false},
        {9, LeagueRowKind::RelegationDivider, 8, "400", std::nullopt, false},
        {10, LeagueRowKind::Entry, 8, "400", std::nullopt, false},
        {11, LeagueRowKind::Entry, 9, "300", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        ASSERT_TRUE(item->SetIndex(c.row, leagues.get()));
        EXPECT_TRUE(item->GetGameObject().IsActiveSelf());
        EXPECT_EQ(item->Shown().kind, c.kind);
        EXPECT_EQ(item->Shown().entryIndex, c.entry);
        ASSERT_TRUE(item->Entry().has_value());
        EXPECT_EQ(item->Entry()->SocialName, "Player " + std::to_string(c.entry));
        EXPECT_EQ(item->m_rank->GetText(), std::to_string(c.entry + 1));
        EXPECT_EQ(item->m_playerName->GetText(), "Player " + std::to_string(c.entry));
        EXPECT_EQ(item->m_reward->GetText(), c.score);
        EXPECT_EQ(item->CrateId(), c.crate);
        EXPECT_EQ(Active(&item->m_crateIcon->GetGameObject()), c.crate.has_value());
        EXPECT_EQ(item->IsPromotionItem(), c.kind == LeagueRowKind::PromotionDivider);
        EXPECT_EQ(item->IsRelegationItem(), c.kind == LeagueRowKind::RelegationDivider);
        EXPECT_FALSE(item->IsRankDividerItem());
        EXPECT_EQ(Flag("Promotion"), c.kind == LeagueRowKind::PromotionDivider);
        EXPECT_EQ(Flag("Demotion"), c.kind == LeagueRowKind::RelegationDivider);
        EXPECT_EQ(Flag("Highlight"), c.highlight);
        EXPECT_FALSE(Flag("Divider"));
        EXPECT_FALSE(Active(&item->m_dividerText->GetGameObject())) << "the zone dividers show their look, no text";
        // A league row: the coin, not the flag, and the crate button.
        EXPECT_TRUE(Active(item->m_coinIcon));
        EXPECT_FALSE(Active(item->m_flagIcon));
        EXPECT_TRUE(Active(&item->m_crateButton->GetGameObject()));
    }
    // The position updated screen's rows show the entry itself, without dividers.
    ASSERT_TRUE(item->SetLeaderBoardEntry(2, leagues.get()));
    EXPECT_EQ(item->Shown().kind, LeagueRowKind::Entry);
    EXPECT_EQ(item->m_rank->GetText(), "3");
    EXPECT_FALSE(Flag("Promotion"));
    ASSERT_TRUE(item->SetLeaderBoardEntry(1, leagues.get()));
    EXPECT_TRUE(Flag("Highlight"));
}

TEST_F(LeagueRowsWorld, ARowWithoutAnEntryHidesItselfAndAFriendsRowShowsTheFlagAndNoCrate) {
    struct Case {
        const char* what;
        const LeaderboardManager* manager;
        int32_t row;
        bool byEntry;  // SetLeaderBoardEntry, not SetIndex
    };
    const std::vector<Case> cases = {
        {"past the last row", leagues.get(), 12, false},
        {"before the first row", leagues.get(), -1, false},
        {"no manager", nullptr, 0, false},
        {"past the last entry", leagues.get(), 10, true},
        {"no entry index", leagues.get(), -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(item->SetIndex(1, leagues.get()));
        EXPECT_FALSE(c.byEntry ? item->SetLeaderBoardEntry(c.row, c.manager) : item->SetIndex(c.row, c.manager));
        EXPECT_FALSE(item->GetGameObject().IsActiveSelf());
        EXPECT_FALSE(item->Shown().shown);
        EXPECT_FALSE(item->Entry().has_value());
        EXPECT_FALSE(item->CrateId().has_value()) << "a hidden row's crate button opens nothing";
    }

    // The friends board: the same players ranked among friends, with no zones and no crates.
    base::WireRecordArray<LeaderboardEntryDTO> friends{std::vector<std::shared_ptr<LeaderboardEntryDTO>>{}};
    for (const char* id : {"p0", "me"}) {
        auto e = std::make_shared<LeaderboardEntryDTO>();
        e->quarnId = id;
        e->socialName = std::string("Friend ") + id;
        e->flags = std::string(id) == "me" ? 5 : 9;
        friends->push_back(e);
    }
    leagues->SetSocialLeaderboardFromServer(friends);
    item->LeaderboardType = ELeaderboardType::Friends;
    for (int32_t row : {0, 1}) {
        SCOPED_TRACE("friends row " + std::to_string(row));
        ASSERT_TRUE(item->SetIndex(row, leagues.get()));
        EXPECT_EQ(item->Shown().kind, LeagueRowKind::Entry) << "the friends list has no dividers";
        EXPECT_FALSE(item->CrateId().has_value());
        EXPECT_FALSE(Active(&item->m_crateIcon->GetGameObject()));
        EXPECT_FALSE(Active(&item->m_crateButton->GetGameObject()));
        EXPECT_FALSE(Active(item->m_coinIcon));
        EXPECT_TRUE(Active(item->m_flagIcon));
        EXPECT_FALSE(Flag("Promotion") || Flag("Demotion") || Flag("Divider"));
    }
    // Without the division list a league row shows nothing, though the board is loaded.
    item->LeaderboardType = ELeaderboardType::League;
    LeaderboardManager::Services s;
    s.currentSave = [this] { return &save; };
    LeaderboardManager noDivisions(std::move(s));
    noDivisions.SetWeeklyLeagueLeaderboardFromServer(board);
    ASSERT_EQ(noDivisions.GetLeaderboardNumEntries(ELeaderboardType::League), 10);
    EXPECT_FALSE(item->SetIndex(0, &noDivisions));
}

}  // namespace
}  // namespace pitlune
