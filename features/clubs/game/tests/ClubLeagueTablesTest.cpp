/*
 * Checks the club league's tables without engine or backend: the division table, the promotion and
 * relegation zones, the leaderboard's order and ranks, and the rows with dividers built from them.
 * Record and Table produce division data and Entry produces leaderboard entries, so each test
 * states only the values it is about. The row test joins the parts: scores are sorted and ranked
 * by the board, then the helper turns ranks and zones into rows.
 */
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/ClubLeaderboardUIHelper.h"
#include "features/clubs/game/QZExhibitionLeaderboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace pitlune {
namespace {

// The defaults describe an unlocked division with no promotion or relegation zone and one loadout.
// `tiers` is indexed without a check, so a caller passing it must give all three percentages.
ClubDivisionDataDTO Record(int32_t index, int32_t unlock = 0, std::vector<int32_t> tiers = {0, 0, 0},
                           int32_t relegation = 0, int32_t loadouts = 1) {
    ClubDivisionDataDTO r;
    r.index = index;
    r.name = "D" + std::to_string(index);
    r.exhibitionUnlockIndex = unlock;
    r.promotionThreshold1Tier = tiers[0];
    r.promotionThreshold2Tier = tiers[1];
    r.promotionThreshold3Tier = tiers[2];
    r.demotionThreshold = relegation;
    r.clientLoadouts = loadouts;
    return r;
}

// Thirteen divisions, all unlocked unless `unlock` says otherwise for a division.
ClubDivisionTable Table(std::vector<std::pair<int32_t, int32_t>> unlocks = {}, std::vector<int32_t> missing = {}) {
    base::WireRecordArray<ClubDivisionDataDTO> records = std::vector<std::shared_ptr<ClubDivisionDataDTO>>{};
    for (int32_t i = 12; i >= 0; --i) {  // out of order on purpose: the table sorts
        if (std::find(missing.begin(), missing.end(), i) != missing.end()) continue;
        int32_t unlock = 0;
        // Divisions not named in `unlocks` keep 0; if one is named twice, the last pair wins.
        for (const auto& [division, at] : unlocks) unlock = division == i ? at : unlock;
        records->push_back(std::make_shared<ClubDivisionDataDTO>(Record(i, unlock)));
    }
    return BuildClubDivisionTable(records);
}

TEST(ClubDivisionTest, TableIsSortedAndLoadoutsClamped) {
    const auto table = Table();
    ASSERT_EQ(table.size(), 13u);
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i]->Index(), static_cast<int32_t>(i));
    EXPECT_TRUE(BuildClubDivisionTable(std::nullopt).empty());
    EXPECT_EQ(GetClubDivisionData(table, 7)->Index(), 7);
    EXPECT_EQ(GetClubDivisionData(table, std::nullopt), nullptr);  // in no club
    // With division 3 left out, position 3 of the sorted table holds division 4. The null result
    // shows that the lookup goes by division index, not by position.
    EXPECT_EQ(GetClubDivisionData(Table({}, {3}), 3), nullptr);     // a gap
    EXPECT_EQ(LoadoutSlotsFor(nullptr), 1);

    struct Case { int32_t sent; int32_t kept; };
    // Loadouts are held within 1 to 5: 0 and -3 become 1, 7 becomes 5, and both limits themselves
    // pass unchanged.
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{5, 5}, Case{7, 5}}) {
        EXPECT_EQ(ClubDivisionData(Record(2, 0, {0, 0, 0}, 0, c.sent)).ClientLoadouts(), c.kept) << c.sent;
    }
    // The temporary shared_ptr lives until the full expression ends, so the raw pointer stays
    // valid during the call.
    EXPECT_EQ(LoadoutSlotsFor(std::make_shared<ClubDivisionData>(Record(2, 0, {0, 0, 0}, 0, 4)).get()), 4);
    const ClubDivisionData d(Record(3, 0, {10, 20, 30}));
    // Tiers 2 and 3 give 20 + 30 = 50; tier 1 adds its 10 for the total of 60.
    EXPECT_EQ(d.PromotionSlotsTiers2And3(), 50);
    EXPECT_EQ(d.TotalPromotionSlots(), 60);
    EXPECT_EQ(ClubDivisionExtensions::LocKey(ClubDivision::Rookie), "DIVISION_0_NAME");
    EXPECT_EQ(ClubDivisionExtensions::LocKey(ClubDivision::SuperChampion), "DIVISION_11_NAME");
    EXPECT_EQ(ClubDivisionExtensions::LocKey(ClubDivision::Top100Champions), "CLUB_SCREEN_LEAGUE_TOP100CHAMPS");
    // The callback wraps the key in angle brackets, so the result proves both which key was asked
    // for and that the callback's text is returned.
    EXPECT_EQ(ClubDivisionExtensions::LocalizedName(ClubDivision::JuniorI, [](std::string_view k) {
                  return "<" + std::string(k) + ">";
              }),
              "<DIVISION_1_NAME>");
}

TEST(ClubDivisionChangeTest, ZonesByRank) {
    struct Case {
        const char* name;
        int32_t division;
        std::vector<int32_t> tiers;  // tier 1, 2, 3 percentages
        int32_t relegation;
        int32_t numRanks;
        ClubDivisionTable table;
        std::vector<int32_t> expected;  // for ranks 1..numRanks
    };
    // With 20 ranks, tier 2's 10 % covers ranks 1-2 (+2), tier 1's 20 % the next four (+1) and
    // relegation's 15 % the last three (-1). The higher jump takes the better ranks, and ranks
    // 7-17 stay.
    const std::vector<int32_t> example = {2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1};
    // The exhibition passed below is 4. A target division unlocking at 5 already counts as
    // reachable, one unlocking at 6 does not.
    const std::vector<Case> cases = {
        {"the worked example", 2, {20, 10, 0}, 15, 20, Table(), example},
        // Three up is locked until exhibition 6: the top zone falls through to +2.
        {"tier 3 locked", 2, {0, 0, 10}, 0, 20, Table({{5, 6}}), {2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"tier 3 unlocks next exhibition", 2, {0, 0, 10}, 0, 10, Table({{5, 5}}), {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"top division never promotes", 12, {50, 0, 0}, 20, 5, Table(), {0, 0, 0, 0, -1}},
        {"relegation boundary at or below zero", 4, {0, 0, 0}, 100, 4, Table(), {0, 0, 0, 0}},
        {"two tied ranks", 2, {50, 0, 0}, 0, 2, Table(), {1, 0}},
        // A gap in the table (division 3 missing) reads unreachable, not the next position.
        {"gap reads unreachable", 2, {50, 0, 0}, 0, 2, Table({}, {3}), {0, 0}},
    };
    for (const auto& c : cases) {
        const ClubDivisionData d(Record(c.division, 0, c.tiers, c.relegation));
        // The length of `expected` sets how many ranks are checked, so a list shorter than
        // numRanks would leave the lower ranks untested.
        for (size_t r = 0; r < c.expected.size(); ++r) {
            EXPECT_EQ(ClubLeaderboardUIHelper::GetDivisionChange(4, &d, static_cast<int32_t>(r) + 1, c.numRanks, c.table),
                      c.expected[r])
                << c.name << " rank " << r + 1;
        }
    }
    EXPECT_EQ(ClubLeaderboardUIHelper::GetDivisionChange(4, nullptr, 1, 10, Table()), 0);
    EXPECT_EQ(ClubLeaderboardUIHelper::ZoneSize(0, 50), 0);
    // 25 % of 10 is 2.5, and the zone takes 3 ranks.
    EXPECT_EQ(ClubLeaderboardUIHelper::ZoneSize(10, 25), 3);
}

// The club is written twice, as text in clubId and as a GUID in clubProperties, because the
// position lookup reads the first and the tie rule of the sort reads the second.
std::shared_ptr<QZExhibitionLeaderboardEntry> Entry(const base::Guid& club, int64_t score) {
    auto e = std::make_shared<QZExhibitionLeaderboardEntry>();
    e->clubId = club.ToString();
    e->score = score;
    e->clubProperties = std::make_shared<QZClubProperties>(club, "c", QZ::Clubs::QZClubBadge());
    return e;
}

TEST(QZExhibitionLeaderboardTest, OrderRanksAndPosition) {
    std::vector<base::Guid> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(base::Guid::NewGuid());
    QZExhibitionLeaderboard board;
    for (const auto& [id, score] : std::vector<std::pair<base::Guid, int64_t>>{
             {ids[0], 30}, {ids[1], 50}, {ids[2], 40}, {ids[3], 50}, {ids[4], 30}}) {
        board.AddEntry(Entry(id, score));
    }
    const base::Guid user = ids[3];
    // Before sorting, the position is simply the place in the received list: ids[3] was added
    // fourth.
    EXPECT_EQ(board.GetUserClubPosition(user), 4);  // as received
    board.SortAndSetUpRanks(user);
    std::vector<base::Guid> order;
    std::vector<int32_t> ranks;
    for (const auto& e : board.GetEntries()) {
        order.push_back(e->clubProperties->ClubId());
        ranks.push_back(e->rank);
    }
    // The player's club first among the 50s; the others keep the received order.
    EXPECT_EQ(order, (std::vector<base::Guid>{ids[3], ids[1], ids[2], ids[0], ids[4]}));
    // Scores now run 50, 50, 40, 30, 30, so the two ties share ranks 1 and 3 and no rank number is
    // skipped.
    EXPECT_EQ(ranks, (std::vector<int32_t>{1, 1, 2, 3, 3}));
    EXPECT_EQ(board.GetNumRanks(), 3);
    // Ranks as the server sent them, out of order and repeated, count each rank once.
    QZExhibitionLeaderboard received;
    // The ranks are set by hand and never recomputed. Removing only adjacent repeats from 3, 1, 3,
    // 2, 1 would leave five, so the count of 3 depends on sorting them first.
    for (const int32_t rank : {3, 1, 3, 2, 1}) {
        auto entry = Entry(base::Guid::NewGuid(), 10);
        entry->rank = rank;
        received.AddEntry(entry);
    }
    EXPECT_EQ(received.GetNumRanks(), 3);
    EXPECT_EQ(board.GetUserClubPosition(user), 1);
    EXPECT_EQ(board.GetUserClubPosition(ids[1]), 2);  // a shared rank, not a shared position
    EXPECT_EQ(board.GetUserClubPosition(base::Guid::NewGuid()), -1);
    EXPECT_EQ(board.GetEntry(-1), nullptr);
    // Five entries make 4 the last valid index.
    EXPECT_EQ(board.GetEntry(5), nullptr);
    EXPECT_NE(board.GetEntry(4), nullptr);
    board.Reset();
    EXPECT_EQ(board.GetNumEntries(), 0);
}

TEST(ClubLeaderboardUIHelperTest, RowsWithDividers) {
    using Rows = std::vector<LeaderboardUIEntryInfo>;
    // A row carries the entry's zero-based list index and a divider carries a division; the field
    // not in use stays 0, since the comparison covers both.
    const auto row = [](int32_t i) { return LeaderboardUIEntryInfo{false, 0, i}; };
    const auto divider = [](int32_t d) { return LeaderboardUIEntryInfo{true, d, 0}; };
    const auto table = Table();
    const auto build = [&](const ClubDivisionData& d, const std::vector<int64_t>& scores) {
        QZExhibitionLeaderboard board;
        for (const auto s : scores) board.AddEntry(Entry(base::Guid::NewGuid(), s));
        // The scores in these cases are distinct, so the tie rule never applies and the club
        // passed here has no effect. Ranks must be set before GetNumRanks is read below.
        board.SortAndSetUpRanks(base::Guid());
        ClubLeaderboardUIHelper helper;
        helper.SetLeaderboardUIEntryInfos(4, board.GetEntries(), board.GetNumRanks(), &d, table);
        // The lambda returns by value, so the rows outlive the local helper and board.
        return helper.GetLeaderboardUIEntryInfos();
    };
    // Five ranks in division 2: rank 1 +2 (20 %), rank 2 +1 (20 %), ranks 3-4 stay, rank 5 down.
    const ClubDivisionData d(Record(2, 0, {20, 20, 0}, 20));
    // Each divider follows the zone whose destination it names: 4 is 2 + 2, 3 is 2 + 1, and 2 is
    // the division itself, closing the ranks that stay. No divider follows the relegated row.
    EXPECT_EQ(build(d, {90, 80, 70, 60, 50}),
              (Rows{row(0), divider(4), row(1), divider(3), row(2), row(3), divider(2), row(4)}));
    // Every rank promotes: a closing divider names the last zone's division.
    const ClubDivisionData all(Record(2, 0, {100, 0, 0}));
    EXPECT_EQ(build(all, {9, 8}), (Rows{row(0), row(1), divider(3)}));
    // Without entries there are no zones to close, so not even a divider appears.
    EXPECT_TRUE(build(d, {}).empty());
}

}  // namespace
}  // namespace pitlune
