// The club tournament in the booted program on the embedded backend's coherent world, by taps
// only. The world's player is in an eligible club but not entered in the running tournament: the
// home screen's tournament button opens the enrolment popup (its text names the five members a
// club needs) while the tournament's sync enters him; its Close then shows the leaderboards: the
// clubs tab with his club highlighted in second place, the divider below the clubs that reach
// the division's reward minimum, each row's rank, member count, points and reward; the members
// tab with his clubmates by score; a clubmate's tap opens the player profiles; the help button
// opens the help popup. The enrolment popup's create-or-join button goes on to the clubs.

#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// Taps the tappable control whose path is `name` or ends in "/<name>", once there is one.
void Tap(kiln::HeadlessHost& host, const std::string& name) {
    ASSERT_EQ(boot_rig::TapWhenTappable(host, name, 10.0), "");
}

bool PopupOpen(PopupNames popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(popup) && screens->GetPopup(popup) != nullptr;
}

// The text of the label at that path below a root, empty without one.
std::string TextAt(const kiln::GameObject* root, const std::string& path) {
    const kiln::GameObject* object = root != nullptr ? root->FindChild(path) : nullptr;
    const auto* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

kiln::GameObject* Boards() {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    if (current == nullptr || current->ScreenName() != ScreenNames::ClubTournamentLeaderboardScreen) return nullptr;
    return current->GetGameObject().FindChild("Canvas/Boards");
}

std::string PopupText(PopupNames popup, const std::string& path) {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* open = screens != nullptr ? screens->GetPopup(popup) : nullptr;
    return open != nullptr ? TextAt(&open->GetGameObject(), path) : std::string();
}

struct BoardRow {
    std::string rank, name, members, points, reward;
    bool exists = false, divider = false;
};

BoardRow RowAt(int position) {
    kiln::GameObject* rows = Boards() != nullptr ? Boards()->FindChild("Rows") : nullptr;
    kiln::GameObject* row = rows != nullptr ? rows->FindChild("Row" + std::to_string(position)) : nullptr;
    if (row == nullptr) return {};
    BoardRow out;
    out.exists = true;
    out.divider = row->FindChild("Rank") == nullptr;
    out.rank = TextAt(row, "Rank");
    out.name = TextAt(row, "Name");
    out.members = TextAt(row, "Members");
    out.points = TextAt(row, "Points");
    if (kiln::GameObject* reward = row->FindChild("Reward"); reward != nullptr && reward->GetChildCount() > 0) {
        const auto* text = reward->GetChild(0).GetComponent<QuarnText>();
        out.reward = reward->GetChild(0).GetName() + ":" + (text != nullptr ? text->GetText() : "");
    }
    return out;
}

TEST(ClubTournamentProgramTest, TheEnrolmentPopupEntersThePlayerAndTheBoardsShowHisClubAndClubmates) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    std::string text;
    const Quarn::Analytics::InspectedProviderEvents product("OfflineProductAnalytics");
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-tournament-", [&](kiln::HeadlessHost& host) {
        Tap(host, "ClubTournamentButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PopupOpen(PopupNames::ClubTournamentInfoPopup); }, {.gameSeconds = 10.0}));
        boot_rig::RunFor(host, 0.5);
        EXPECT_NE(PopupText(PopupNames::ClubTournamentInfoPopup, "Canvas/Description").find("at least 5 members"), std::string::npos)
            << PopupText(PopupNames::ClubTournamentInfoPopup, "Canvas/Description");
        // The button's logic asked for the tournament's sync, which entered him.
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return !fixture.RequestsTo("api/game/clubtournaments/player/sync").empty(); },
                                       {.gameSeconds = 10.0}));
        boot_rig::RunFor(host, 1.0);
        EXPECT_EQ(Boards(), nullptr) << "the boards wait for the popup";

        Tap(host, "ClubTournamentInfoPopup/CloseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return Boards() != nullptr && !PopupOpen(PopupNames::ClubTournamentInfoPopup); },
                                       {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.5);
        // Product analytics heard the popup's opening, then the boards', with the tournament's
        // figures for his club: its place on the clubs board leads the payload.
        std::vector<Quarn::Analytics::EventParameters> viewed;
        for (const auto& [event, payload] : product.Events())
            if (event == "ClubTournament.ScreenViewed") viewed.push_back(payload);
        ASSERT_EQ(viewed.size(), 2u);
        EXPECT_EQ(viewed[0].value("ScreenName", std::string()), "CreateJoinClub") << viewed[0].dump();
        EXPECT_EQ(viewed[1].value("ScreenName", std::string()), "Leaderboard") << viewed[1].dump();
        EXPECT_FALSE(viewed[1].value("ClubTournamentName", std::string()).empty()) << viewed[1].dump();
        EXPECT_EQ(viewed[1].value("ClubTournamentClubRanking", -1), 2) << viewed[1].dump();
        EXPECT_EQ(viewed[1].begin().key(), "ClubTournamentName") << "the tournament's keys come first";
        EXPECT_TRUE(viewed[1].contains("NumSessions")) << "then the standard payload";

        // The clubs tab: five clubs and the divider after the three at or above 284 reputation.
        EXPECT_EQ(TextAt(Boards(), "Division"), "Beginner");
        EXPECT_EQ(TextAt(Boards(), "Description"), "Clubs with 284 reputation or more win a prize.");
        EXPECT_NE(TextAt(Boards(), "Countdown").rfind("Ends in ", 0), std::string::npos) << TextAt(Boards(), "Countdown");
        const BoardRow own = RowAt(1);
        EXPECT_EQ(own.rank, "2");
        EXPECT_EQ(own.members, "12/30");
        EXPECT_EQ(own.points, "3.1K");
        EXPECT_EQ(own.reward, "SoftCurrency:3.5K SoftCurrency") << "the second place's reward of the division";
        EXPECT_TRUE(RowAt(3).exists && RowAt(3).divider);
        EXPECT_EQ(RowAt(4).rank, "4") << "the row after the divider keeps its rank";
        EXPECT_EQ(RowAt(5).rank, "5");
        EXPECT_FALSE(RowAt(6).exists);
        EXPECT_TRUE(rendered::TappablePathTo(host, *Game::ScreenManager(), "ClubsTab").empty()) << "the active tab is no button";

        // The members tab: his clubmates by score, the president first.
        Tap(host, "MembersTab");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return TextAt(Boards(), "Description").find("Members with 460") == 0; },
                                       {.gameSeconds = 5.0}))
            << TextAt(Boards(), "Description");
        // The club's members arrive (the boards ask for them): the rows name them.
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return RowAt(0).name == "Dana Rusk"; }, {.gameSeconds = 10.0})) << RowAt(0).name;
        EXPECT_EQ(RowAt(0).points, "1.2K");
        EXPECT_EQ(RowAt(1).name, "Juno Varga");
        EXPECT_EQ(TextAt(Boards()->FindChild("Rows/Row0"), "Role"), "President");

        // A clubmate's row opens the player profiles.
        Tap(host, "Row1");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PopupOpen(PopupNames::PlayerProfilePopup); }, {.gameSeconds = 10.0}));
        Tap(host, "PlayerProfilePopup/CloseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !PopupOpen(PopupNames::PlayerProfilePopup); }, {.gameSeconds = 10.0}));

        // The help popup names the members a club needs.
        Tap(host, "HelpButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PopupOpen(PopupNames::ClubTournamentHelpPopup); }, {.gameSeconds = 10.0}));
        boot_rig::RunFor(host, 0.5);
        EXPECT_NE(PopupText(PopupNames::ClubTournamentHelpPopup, "Canvas/Description").find("at least 5 members"), std::string::npos);
        Tap(host, "ClubTournamentHelpPopup/CloseButton");
        EXPECT_TRUE(boot_rig::RunUntil(host, [] { return !PopupOpen(PopupNames::ClubTournamentHelpPopup); }, {.gameSeconds = 10.0}));
    }, text);
    EXPECT_EQ(code, 0) << text;
}

// The clubs as the home navigation opens them: the club's screen, or the join-or-create screen
// while the navigation holds no club (which of the two is the navigation's).
bool ClubsScreen(ScreenNames name) { return name == ScreenNames::ClubScreen || name == ScreenNames::ClubJoinCreateScreen; }

TEST(ClubTournamentProgramTest, TheEnrolmentPopupsCreateOrJoinButtonGoesToTheClubs) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-tournament-join-", [&](kiln::HeadlessHost& host) {
        Tap(host, "ClubTournamentButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PopupOpen(PopupNames::ClubTournamentInfoPopup); }, {.gameSeconds = 10.0}));
        Tap(host, "CreateOrJoinClubButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] {
            QuarnScreenManager* screens = Game::ScreenManager();
            QuarnScreenBase* current = screens->CurrentScreen();
            return current != nullptr && ClubsScreen(current->ScreenName()) && !PopupOpen(PopupNames::ClubTournamentInfoPopup);
        }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        // Nothing takes him back from the clubs afterwards.
        boot_rig::RunFor(host, 2.0);
        EXPECT_TRUE(ClubsScreen(Game::ScreenManager()->CurrentScreen()->ScreenName())) << tappaths::OpenNow(*Game::ScreenManager()).Line();
    }, text);
    EXPECT_EQ(code, 0) << text;
}

}  // namespace
}  // namespace pitlune::client
