// The rows the tournament's boards draw: the divider between the rows that reach the division's
// reward minimum and those that do not (ranks keep counting the models, not the positions), the
// points shortened, the rewards per position, the member rows' names (a clubmate's, a fake
// row's own, a former member's, the player's own), which rows a tap reaches, and the header's
// description and countdown.

#include "features/club_chat/module/ClubTournamentBoards.h"

#include "features/clubs/game/QZClubMemberModel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using QZ::ClubTournaments::ClubTournamentInfoModel;
using Tab = QZ::ClubTournaments::ClubTournamentLeaderboardType;
using Tap = TournamentBoardRow::Tap;

// Stands still at noon on 1 June, between the start and end that Section sets, so the event is
// running whenever a model asks for the time.
class Clock final : public ICurrentTimeProvider {
public:
    base::DateTime Now() const override { return now; }
    base::DateTime now{2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc};
};

// Pads the number to the last 12 digits of the id, so 7 ends in 000000000007. For the small
// positive numbers used here the first block stays all zeros, which the former member's name below
// relies on.
base::Guid Id(int n) {
    const std::string digits = std::to_string(n);
    return base::Guid::Parse("00000000-0000-0000-0000-" + std::string(12 - digits.size(), '0') + digits);
}

std::shared_ptr<RewardDataDTO> Reward(int32_t type, int64_t amount, const std::string& item = "") {
    auto reward = std::make_shared<RewardDataDTO>();
    reward->type = type;
    reward->amount = amount;
    // Without an item the field is left unset, not set to an empty text.
    if (!item.empty()) reward->itemGUID = item;
    return reward;
}

// The player's club is the third score passed to Section, because clubs are numbered from 1 in the
// order of the scores.
constexpr int kPlayer = 7, kPlayerClub = 3;

// A running event in division 2 whose prize asks 300 club and 50 member reputation (without a
// prize definition when `withPrize` is false); the player registered.
ClubTournamentInfoDTO Section(const std::vector<int64_t>& clubScores, bool withPrize = true) {
    ClubTournamentInfoDTO info;
    info.clubTournament = std::make_shared<ClubTournamentDTO>();
    info.clubTournament->id = Id(100);
    info.clubTournament->startDate = base::DateTime(2026, 5, 30, 12, 0, 0, base::DateTimeKind::Utc);
    info.clubTournament->endDate = base::DateTime(2026, 6, 3, 14, 30, 0, base::DateTimeKind::Utc);
    info.clubTournament->minimumClubMembersRequired = 3;
    if (withPrize) {
        auto prize = std::make_shared<ClubTournamentDivisionPrizeDTO>();
        // Equal to the bucket's division index set further down, so this prize belongs to the
        // player's division. Change both together.
        prize->index = 2;
        prize->minClubRewardReputation = 300;
        prize->minMemberRewardReputation = 50;
        // Listed by position: a crate, soft currency, hard currency, and a type the boards do not
        // support. With four entries, a fifth club lies past the list.
        prize->clubRewards = std::vector{Reward(6, 1, "crate-a"), Reward(0, 1500), Reward(1, 40), Reward(42, 1)};
        prize->memberRewards = std::vector{Reward(0, 60)};
        info.clubTournament->prizeDefinitions = std::vector{prize};
    }
    info.clubTournamentData = std::make_shared<ClubTournamentDataDTO>();
    // The same event id as the tournament above.
    info.clubTournamentData->eventId = Id(100);
    info.clubTournamentBucketDivisionIndex = 2;
    std::vector<std::shared_ptr<ClubTournamentClubLeaderboardEntryDTO>> clubs;
    int club = 1;
    // The rows keep the order of the scores, so the tests pass them from highest to lowest.
    for (int64_t score : clubScores) {
        auto row = std::make_shared<ClubTournamentClubLeaderboardEntryDTO>();
        row->clubId = Id(club);
        row->score = score;
        row->numMembers = 4;
        row->clubProperties = std::make_shared<QZClubProperties>();
        row->clubProperties->clubId = Id(club);
        row->clubProperties->clubName = "Club " + std::to_string(club);
        clubs.push_back(row);
        ++club;
    }
    info.clubLeaderboardEntries = clubs;
    return info;
}

// The game's side of the boards, with a member list the test fills. The clubMember callback
// captures this rig, so a copied rig would still look up members in the first one.
struct Rig {
    std::shared_ptr<Clock> clock = std::make_shared<Clock>();
    std::map<base::Guid, std::shared_ptr<QZClubMemberModel>> members;
    TournamentBoardFacts facts;
    Rig() {
        facts.playerClubId = Id(kPlayerClub);
        facts.playerId = Id(kPlayer);
        facts.maxClubMembers = 30;
        // Looks the member up at call time, so members added after construction are found.
        facts.clubMember = [this](const base::Guid& id) -> const QZClubMemberModel* {
            const auto found = members.find(id);
            return found != members.end() ? found->second.get() : nullptr;
        };
        // The texts come back as their keys, with a parameter after a colon, so the tests check
        // which key and value were chosen and not a translation.
        facts.localise = [](std::string_view key) { return std::string(key); };
        facts.localiseWith = [](std::string_view key, std::string_view parameter) { return std::string(key) + ":" + std::string(parameter); };
        // One crate id counts as an asset pack, and the default section's "crate-a" is not it.
        facts.isAssetPack = [](const std::string& crate) { return crate == "pack-b"; };
    }
    std::shared_ptr<ClubTournamentInfoModel> Model(const ClubTournamentInfoDTO& dto) {
        auto model = std::make_shared<ClubTournamentInfoModel>(clock, [](const std::string&) {});
        model->SetData(dto);
        return model;
    }
    void AddMember(int id, const std::string& name, int role) {
        auto member = std::make_shared<QZClubMemberModel>();
        member->QuarnId = Id(id);
        member->DisplayName = name;
        member->Role = role;
        members[Id(id)] = member;
    }
};

// Writes the list as one line, with a bar for a divider: two rows above it and one below give "1 2
// | 3". Position and rank are thus checked together.
std::string Ranks(const std::vector<TournamentBoardRow>& rows) {
    std::string out;
    for (const TournamentBoardRow& row : rows) out += (out.empty() ? "" : " ") + (row.divider ? std::string("|") : row.rank);
    return out;
}

TEST(ClubTournamentBoardsTest, TheDividerSitsBelowTheClubsThatReachTheRewardMinimum) {
    struct Case {
        const char* name;
        std::vector<int64_t> scores;
        bool withPrize;
        std::string ranks;
    };
    // The minimum is 300: a score of exactly 300 stands above the divider and 299 below it. The
    // divider comes first when no club reaches the minimum, and is left out when all do or when
    // there is no prize to set one.
    const Case cases[] = {
        {"five of eight reach it", {900, 800, 700, 600, 300, 299, 100, 0}, true, "1 2 3 4 5 | 6 7 8"},
        {"all reach it", {900, 300}, true, "1 2"},
        {"none reaches it", {299, 10}, true, "| 1 2"},
        {"no prize definition", {900, 10}, false, "1 2"},
    };
    for (const Case& c : cases) {
        Rig rig;
        const auto rows = TournamentBoardRows(*rig.Model(Section(c.scores, c.withPrize)), Tab::Clubs, rig.facts);
        EXPECT_EQ(Ranks(rows), c.ranks) << c.name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Names follow the list position and count the divider: in the first case the divider
            // is "Row5", and the club ranked 6 is "Row6".
            EXPECT_EQ(rows[i].name, "Row" + std::to_string(i)) << c.name;
            // A divider is nobody's row and no button.
            if (rows[i].divider) {
                EXPECT_TRUE(rows[i].tap == Tap::None && !rows[i].highlighted) << c.name;
            }
        }
    }
}

TEST(ClubTournamentBoardsTest, AClubRowShowsItsNameMembersPointsAndThePositionsReward) {
    Rig rig;
    // The scores 2000000, 1240 and 999 reach 300 and the two zeros do not. The divider lands at
    // position 3 and the fourth club at position 4.
    const auto rows = TournamentBoardRows(*rig.Model(Section({2000000, 1240, 999, 0, 0})), Tab::Clubs, rig.facts);
    // Stops the test on a wrong size, since the checks below index up to position 5.
    ASSERT_EQ(rows.size(), 6u);  // three reach 300, then the divider
    struct Expect {
        std::size_t position;
        const char* title;
        const char* points;
        const char* rewardRoot;
        const char* rewardAmount;
        bool own;
    };
    // Positions are those of the drawn list, so 3 is missing here and checked as the divider at
    // the end. Points and reward amounts are shortened alike: 1240 becomes 1.2K and 1500 becomes
    // 1.5K.
    const Expect expected[] = {
        {0, "Club 1", "2M", "Crate", "", false},            // a crate, no quantity
        {1, "Club 2", "1.2K", "SoftCurrency", "1.5K", false},
        {2, "Club 3", "999", "HardCurrency", "40", true},  // the player's club
        {4, "Club 4", "0", "", "", false},                 // an unsupported reward type shows none
        {5, "Club 5", "0", "", "", false},                 // past the reward list
    };
    for (const Expect& e : expected) {
        const TournamentBoardRow& row = rows[e.position];
        EXPECT_EQ(row.title, e.title) << e.position;
        // The 4 members Section gives each club, over the rig's limit of 30.
        EXPECT_EQ(row.members, "4/30") << e.position;
        EXPECT_EQ(row.points, e.points) << e.position;
        EXPECT_EQ(row.rewardRoot, e.rewardRoot) << e.position;
        EXPECT_EQ(row.rewardAmount, e.rewardAmount) << e.position;
        EXPECT_EQ(row.highlighted, e.own) << e.position;
        EXPECT_EQ(row.tap, Tap::Club) << e.position;
    }
    EXPECT_TRUE(rows[3].divider);
}

// The reward type is the same 6 as for a plain crate; the crate's id alone makes the difference.
// The second club differs from a tappable one by its fake flag.
TEST(ClubTournamentBoardsTest, AnAssetPackCrateShowsTheAssetBundleRootAndAFakeClubTakesNoTap) {
    Rig rig;
    ClubTournamentInfoDTO section = Section({900, 800});
    (*section.clubTournament->prizeDefinitions)[0]->clubRewards = std::vector{Reward(6, 1, "pack-b")};
    (*section.clubLeaderboardEntries)[1]->isFake = true;
    const auto rows = TournamentBoardRows(*rig.Model(section), Tab::Clubs, rig.facts);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rewardRoot, "AssetBundle");
    EXPECT_EQ(rows[1].tap, Tap::None);
}

TEST(ClubTournamentBoardsTest, MemberRowsNameClubmatesFakesFormerMembersAndThePlayer) {
    Rig rig;
    // The board entry for this member carries another name, which shows whose name the row takes.
    rig.AddMember(8, "Juno Varga", 2);
    ClubTournamentInfoDTO section = Section({900});
    const auto member = [](int id, int64_t score, const std::string& name, bool fake) {
        auto row = std::make_shared<ClubTournamentMemberLeaderboardEntryDTO>();
        row->quarnId = Id(id);
        row->score = score;
        row->socialName = name;
        row->isFake = fake;
        return row;
    };
    // Member 9 left the club; member 8 is a clubmate; 8 again as a fake row; the player last.
    section.memberLeaderboardEntries = std::vector{member(8, 90, "board name", false), member(9, 70, "gone", false),
                                                   member(8, 60, "Fake Racer", true), member(kPlayer, 40, "Mara Quell", false)};
    // The scores 90, 70 and 60 reach the members' minimum of 50, so the divider takes position 3
    // and the player's row moves to position 4 with rank 4.
    const auto rows = TournamentBoardRows(*rig.Model(section), Tab::Members, rig.facts);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(Ranks(rows), "1 2 3 | 4");  // 40 is below the members' 50
    // A clubmate's row takes the display name of the club's member, not the name on the board
    // entry.
    EXPECT_EQ(rows[0].title, "Juno Varga");
    EXPECT_EQ(rows[0].role, "CAPTAIN");
    EXPECT_EQ(rows[0].tap, Tap::Member);
    EXPECT_EQ(rows[0].rewardRoot, "SoftCurrency");
    // The former member is not in the rig's list, so the row shows the text for ex-members with
    // the first five characters of his id, here all zeros. With no member to open, it takes no
    // tap.
    EXPECT_EQ(rows[1].title, "CLUB_CHAT_MESSAGE_EXMEMBER:00000");
    EXPECT_EQ(rows[1].tap, Tap::None);
    // This entry has the id of a clubmate, yet the fake flag comes first: it keeps its own name
    // and shows no role.
    EXPECT_EQ(rows[2].title, "Fake Racer");
    EXPECT_TRUE(rows[2].role.empty());
    EXPECT_EQ(rows[2].tap, Tap::None);
    // The rig has no member with the player's id, so the name comes from the board entry. The row
    // is highlighted but opens nothing.
    EXPECT_EQ(rows[4].title, "Mara Quell");
    EXPECT_TRUE(rows[4].highlighted);
    EXPECT_EQ(rows[4].tap, Tap::None);
}

TEST(ClubTournamentBoardsTest, TheHeaderDescribesTheTabAndCountsDownToTheStartThenTheEnd) {
    Rig rig;
    const auto model = rig.Model(Section({900}));
    EXPECT_EQ(TournamentTabDescription(*model, Tab::Clubs, rig.facts), "CLUB_TOURNAMENT_MIN_REP_CLUB:300");
    EXPECT_EQ(TournamentTabDescription(*model, Tab::Members, rig.facts), "CLUB_TOURNAMENT_MIN_REP:50");
    EXPECT_EQ(TournamentTabDescription(*model, Tab::Global, rig.facts), "CLUB_TOURNAMENT_TOP100_DESC");
    // Without a prize definition there is no minimum to name, so the key comes back without a
    // parameter.
    EXPECT_EQ(TournamentTabDescription(*rig.Model(Section({900}, false)), Tab::Clubs, rig.facts), "CLUB_TOURNAMENT_MIN_REP_CLUB");

    struct Case {
        base::DateTime now;
        const char* text;
    };
    // The event runs from 30 May 12:00 to 3 June 14:30. From 1 June 12:00 that leaves 2 days, 2
    // hours and 30 minutes, and the text keeps the two largest units, "2d 2h". The end itself
    // already counts as over and gives an empty text.
    const Case cases[] = {
        {{2026, 5, 30, 11, 59, 30, base::DateTimeKind::Utc}, "CLUB_TOURNAMENT_STARTS_IN:0m 30s"},
        {{2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc}, "CLUB_TOURNAMENT_ENDS_IN:2d 2h"},
        {{2026, 6, 3, 12, 0, 0, base::DateTimeKind::Utc}, "CLUB_TOURNAMENT_ENDS_IN:2h 30m"},
        {{2026, 6, 3, 14, 30, 0, base::DateTimeKind::Utc}, ""},
    };
    // The time is passed in, so one model serves all cases although the rig's clock stands still.
    for (const Case& c : cases) EXPECT_EQ(TournamentCountdownText(*model, c.now, rig.facts), c.text) << c.text;
}

}  // namespace
}  // namespace pitlune
