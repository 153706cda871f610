// The league lists' rows on the headless engine: a row of the league list is filled from the
// board entry its index maps to past the promotion and relegation dividers (each divider carrying
// the entry after its boundary, with its look), the player's row is highlighted, a place inside a
// crate bracket shows the crate, the score is shortened above a million; a friends row shows the
// flag and no crate; a row without an entry hides itself and says so. A row's name takes its
// style from the pit pass (the player's own premium pass, another's current pass), its picture
// is the player's own, the default one or the social network's, and its club block shows the
// club; the global list places its rank divider after the top 25.
#include "features/season/module/LeagueScreens.h"

#include "backend/persistence/Save.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "app/game/PlayerProfile.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "features/home/profile/PlayerProfileRecord.h"
#include "features/season/LeaderboardManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnumTable.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "wire/core/messages/ClubRecords.h"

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

// The name widget's style triggers as they are set.
struct NameStyles final : IBarAnimator {
    std::vector<std::string> set;
    void SetEnabled(bool) override {}
    void SetTrigger(std::string_view name) override { set.emplace_back(name); }
    void ResetTrigger(std::string_view) override {}
    void SetBool(std::string_view, bool) override {}
};

// The profiles and pictures the rows' widgets read, cleared when the test ends.
struct LeagueRowsPlayers : LeagueRowsWorld {
    std::shared_ptr<PlayerProfile> own = std::make_shared<PlayerProfile>(true);
    std::string currentPitPass;
    PlayerProfile::SpritePtr defaultPicture = kiln::Sprite::Create(nullptr, kiln::Rect{0, 0, 64, 64}, {0.5f, 0.5f});
    PlayerProfile::SpritePtr ownPicture = kiln::Sprite::Create(nullptr, kiln::Rect{0, 0, 64, 64}, {0.5f, 0.5f});
    std::vector<std::string> pictureRequests;
    NameStyles styles;

    LeagueRowsPlayers() {
        PlayerWidgetProfiles::Hooks().profile = [this](PlayerProfileType type) { return type == PlayerProfileType::Player ? own : nullptr; };
        PlayerWidgetProfiles::Hooks().currentPitPassId = [this] { return currentPitPass; };
        PlayerProfile::Hooks().defaultImage = [this] { return defaultPicture; };
        PlayerProfile::Hooks().fetchPicture = [this](const std::string& id, std::function<void(PlayerProfile::Picture)>) {
            pictureRequests.push_back(id);
        };
        own->SetUserName("Own name");
        own->SetProfilePicFromSprite(ownPicture);
        item->m_playerNameWidget->m_styleAnimator = &styles;
    }
    ~LeagueRowsPlayers() override {
        PlayerWidgetProfiles::Hooks() = PlayerWidgetProfiles{};
        PlayerProfile::Hooks() = PlayerProfile::Neighbours{};
    }
};

TEST_F(LeagueRowsPlayers, ARowsNameStylePictureAndClubFollowItsPlayer) {
    // Four players: one holding the pass "pass-1" on the network with a club, the player, one
    // holding an old pass and one with no pass; neither of the last two on the network.
    base::WireRecordArray<LeaderboardEntryDTO> players{std::vector<std::shared_ptr<LeaderboardEntryDTO>>{}};
    const struct {
        const char* id;
        const char* social;
        const char* pass;
        bool club;
    } rows[] = {{"p0", "net-0", "pass-1", true}, {"me", "", "pass-1", false}, {"p2", "", "pass-old", false}, {"p3", "", "", false}};
    int64_t score = 1000;
    for (const auto& r : rows) {
        auto e = std::make_shared<LeaderboardEntryDTO>();
        e->quarnId = r.id;
        e->socialId = r.social;
        e->socialName = std::string("Player ") + r.id;
        e->pitPassProId = r.pass;
        e->profileFrame = "gold";
        e->eventScore = score -= 100;
        if (r.club) e->clubProperties = std::make_shared<QZClubProperties>(base::Guid(), "Night Owls", QZ::Clubs::QZClubBadge());
        players->push_back(e);
    }
    leagues->SetWeeklyLeagueLeaderboardFromServer(players);
    using Colour = PlayerNameWidget::TextColour;
    struct Case {
        const char* what;
        bool premium;         // the player owns the current premium pass
        const char* current;  // the current pit pass ("": none runs)
        int32_t entry;
        Colour colour;
        const char* trigger;
        const char* name;
        const char* picture;  // "own", "default" or the social id asked for
        const char* club;     // nullptr: no club block
    };
    const std::vector<Case> cases = {
        {"the current pass's holder", false, "pass-1", 0, Colour::Golden, PlayerNameWidget::k_goldenName, "Player p0", "net-0", "Night Owls"},
        {"no pass runs", false, "", 0, Colour::White, PlayerNameWidget::k_defaultNameWhite, "Player p0", "net-0", "Night Owls"},
        {"the player with the premium pass", true, "pass-1", 1, Colour::Golden, PlayerNameWidget::k_goldenName, "Own name", "own", nullptr},
        {"the player without it", false, "pass-1", 1, Colour::Black, PlayerNameWidget::k_defaultNameBlack, "Own name", "own", nullptr},
        {"an old pass's holder", false, "pass-1", 2, Colour::White, PlayerNameWidget::k_defaultNameWhite, "Player p2", "default", nullptr},
        {"no pass while none runs", false, "", 3, Colour::White, PlayerNameWidget::k_defaultNameWhite, "Player p3", "default", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own->HasCurrentPremiumPitPass = c.premium;
        currentPitPass = c.current;
        styles.set.clear();
        pictureRequests.clear();
        item->m_playerPic->m_image->SetSprite(nullptr);
        ASSERT_TRUE(item->SetLeaderBoardEntry(c.entry, leagues.get()));
        EXPECT_EQ(item->Shown().nameColour, c.colour);
        ASSERT_FALSE(styles.set.empty());
        EXPECT_EQ(styles.set.back(), c.trigger);
        EXPECT_EQ(item->m_playerName->GetText(), c.name);
        EXPECT_EQ(item->Shown().picture, c.picture);
        if (std::string(c.picture) == "own") {
            EXPECT_EQ(item->m_playerPic->m_image->GetSprite(), ownPicture);
        } else if (std::string(c.picture) == "default") {
            EXPECT_EQ(item->m_playerPic->m_image->GetSprite(), defaultPicture);
            EXPECT_TRUE(pictureRequests.empty());
        } else {
            EXPECT_EQ(pictureRequests, std::vector<std::string>{c.picture});
        }
        EXPECT_EQ(Active(item->m_clubDisplay), c.club != nullptr);
        EXPECT_EQ(item->Shown().club, c.club != nullptr);
        if (c.club != nullptr) {
            EXPECT_EQ(item->m_clubName->GetText(), c.club);
        }
    }
}

// Thirty players on a global board: the top 25 at positions 1 to 25, the rest from 120 on.
struct GlobalRowsWorld : LeagueRowsWorld {
    Leaderboard global;
    GlobalRowsWorld() {
        for (int32_t i = 0; i < 30; ++i) {
            LeaderboardEntry e;
            e.QuarnID = i == 27 ? "me" : "g" + std::to_string(i);
            e.SocialName = "Global " + std::to_string(i);
            e.IsPlayer = i == 27;
            e.Score = 10000 - i;
            e.LeaderboardPosition = i < 25 ? i + 1 : 120 + (i - 25);
            global.AddEntry(e);
        }
        item->LeaderboardType = ELeaderboardType::Global;
    }
    ~GlobalRowsWorld() override { SetLeaderboardGlobalBoard({}); }
};

TEST_F(GlobalRowsWorld, TheGlobalListPlacesItsRankDividerAfterTheTop25) {
    EXPECT_EQ(GlobalLeaderboardRowCount(leagues.get()), 0) << "the manager loads no global board";
    EXPECT_FALSE(item->SetIndex(0, leagues.get()));
    SetLeaderboardGlobalBoard([this] { return &global; });
    EXPECT_EQ(GlobalLeaderboardRowCount(leagues.get()), 31) << "thirty entries and the divider";
    struct Case {
        int32_t row;
        LeagueRowKind kind;
        int32_t entry;
        int32_t rank;
        const char* dividerText;  // nullptr: no divider text shown
        bool highlight;
    };
    const std::vector<Case> cases = {
        {0, LeagueRowKind::Entry, 0, 1, nullptr, false},
        {24, LeagueRowKind::Entry, 24, 25, nullptr, false},
        {25, LeagueRowKind::RankDivider, 25, 120, "95 Ranks", false},
        {26, LeagueRowKind::Entry, 25, 120, nullptr, false},
        {28, LeagueRowKind::Entry, 27, 122, nullptr, true},
        {30, LeagueRowKind::Entry, 29, 124, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("global row " + std::to_string(c.row));
        ASSERT_TRUE(item->SetIndex(c.row, leagues.get()));
        EXPECT_EQ(item->Shown().kind, c.kind);
        EXPECT_EQ(item->Shown().entryIndex, c.entry);
        EXPECT_EQ(item->m_rank->GetText(), std::to_string(c.rank));
        EXPECT_EQ(item->IsRankDividerItem(), c.dividerText != nullptr);
        EXPECT_EQ(Flag("Divider"), c.dividerText != nullptr);
        EXPECT_EQ(Flag("Highlight"), c.highlight);
        EXPECT_EQ(Active(&item->m_dividerText->GetGameObject()), c.dividerText != nullptr);
        if (c.dividerText != nullptr) {
            EXPECT_EQ(item->m_dividerText->GetText(), c.dividerText);
        }
        // A global row: the flag, no crate.
        EXPECT_TRUE(Active(item->m_flagIcon));
        EXPECT_FALSE(Active(item->m_coinIcon));
        EXPECT_FALSE(Active(&item->m_crateButton->GetGameObject()));
        EXPECT_FALSE(item->CrateId().has_value());
    }
    EXPECT_FALSE(item->SetIndex(31, leagues.get())) << "past the last row";
    EXPECT_FALSE(item->GetGameObject().IsActiveSelf());
    // The position updated screen's way in reads the same board, without the divider.
    ASSERT_TRUE(item->SetLeaderBoardEntry(25, leagues.get()));
    EXPECT_EQ(item->Shown().kind, LeagueRowKind::Entry);
    EXPECT_EQ(item->m_rank->GetText(), "120");
}

TEST_F(LeagueRowsWorld, TheRowButtonsOpenTheEntrysProfileWithItsClubAndThePlacesCrateInfo) {
    // Three players whose ids are GUIDs, the first in a club, then one whose id is no GUID.
    const std::string clubbed = "0f3a2b1c-4d5e-4f60-8a7b-9c0d1e2f3a4b", plain = "1e2d3c4b-5a69-4788-9a6b-5c4d3e2f1a0b";
    base::WireRecordArray<LeaderboardEntryDTO> players{std::vector<std::shared_ptr<LeaderboardEntryDTO>>{}};
    int64_t score = 1000;
    for (const std::string& id : {clubbed, plain, std::string("not-a-guid")}) {
        auto e = std::make_shared<LeaderboardEntryDTO>();
        e->quarnId = id;
        e->socialName = "Player " + id.substr(0, 4);
        e->eventScore = score -= 100;
        if (id == clubbed) e->clubProperties = std::make_shared<QZClubProperties>(base::Guid(), "Night Owls", QZ::Clubs::QZClubBadge());
        players->push_back(e);
    }
    leagues->SetWeeklyLeagueLeaderboardFromServer(players);
    // What the buttons ask the screen manager to open: "popup: profile state id club" or
    // "popup: crate type".
    std::vector<std::string> opened;
    const RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&opened](EventValue, const EventParameter& payload) {
        const auto* values = std::any_cast<EventParameterArray>(&payload);
        if (values == nullptr || values->size() != 2) return;
        const auto* popup = std::any_cast<PopupNames>(&(*values)[0]);
        std::string seen = std::string(popup != nullptr ? UIEnumName(*popup) : "?") + ": ";
        if (const auto profile = PayloadRecord<UIPlayerProfilePopupData>((*values)[1])) {
            seen += profile->ProfilePopupState == PlayerProfilePopupState::OtherProfile ? "other " : "own ";
            if (profile->PlayerProfiles.size() == 1) {
                const PlayerProfileData& p = profile->PlayerProfiles[0];
                seen += p.m_quarnId.ToString() + (p.m_clubData ? " club " + p.m_clubData->m_clubName : " no club");
            }
        } else if (const auto crate = PayloadRecord<CrateInfoPopupData>((*values)[1])) {
            seen += crate->CrateID + (crate->PopupType == UICrateInfoPopup::PopupType::Info ? " info" : " other");
        }
        opened.push_back(seen);
    }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
    struct Case {
        const char* what;
        int32_t entry;
        bool crateButton;  // the crate button, else the profile
        ELeaderboardType board;
        bool leagueEnded;
        std::vector<std::string> opens;
    };
    const std::vector<Case> cases = {
        {"a club member's profile", 0, false, ELeaderboardType::League, false, {"PlayerProfilePopup: other " + clubbed + " club Night Owls"}},
        {"a profile without a club", 1, false, ELeaderboardType::League, false, {"PlayerProfilePopup: other " + plain + " no club"}},
        {"an id that is no GUID", 2, false, ELeaderboardType::League, false, {}},
        {"the first place's crate", 0, true, ELeaderboardType::League, false, {"CrateInfoPopup: crate-3-first info"}},
        {"the third place's crate", 2, true, ELeaderboardType::League, false, {"CrateInfoPopup: crate-3-third info"}},
        {"a crate on the league ended screen", 0, true, ELeaderboardType::League, true, {}},
        {"a friends row", 0, true, ELeaderboardType::Friends, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        item->LeaderboardType = c.board;
        // The league ended screen's rows read a claimed prize (none here): the row is filled as a
        // league list's row, then told it is on that screen.
        item->m_isLeagueEndedScreen = false;
        if (c.board == ELeaderboardType::Friends) leagues->SetSocialLeaderboardFromServer(players);
        ASSERT_TRUE(item->SetLeaderBoardEntry(c.entry, leagues.get()));
        item->m_isLeagueEndedScreen = c.leagueEnded;
        if (c.crateButton) {
            item->OnClickedCrate();
        } else {
            item->OnClickedProfile();
        }
        EXPECT_EQ(opened, c.opens);
    }
}

}  // namespace
}  // namespace pitlune
