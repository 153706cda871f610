// An ended club tournament in the booted program on the embedded backend's coherent world, by
// taps only, the fixture's clock set past the tournament's end. While the results are counted
// the home screen's tournament button opens the awaiting-results popup. Once they are in, the
// button claims his result and the results screen walks him through the clubs board (his club
// second, marked, the podium's three, the club prize on continue) and his club's members board,
// then home, the prizes paid into his profile and not claimable again. Product analytics hears
// each prize claimed (its first reward), each of its currencies gained, and each board shown,
// with his club's tournament figures.

#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// The sample tournament's end: 2026-06-20 12:00.
constexpr int64_t kTournamentEnd = 1781956800;

// Taps the control whose path is `name` or ends in "/<name>", once there is one.
void Tap(kiln::HeadlessHost& host, const std::string& name) {
    ASSERT_EQ(boot_rig::TapWhenTappable(host, name, 20.0), "");
}

bool PopupOpen(PopupNames popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(popup) && screens->GetPopup(popup) != nullptr;
}

std::string TextAt(const kiln::GameObject* root, const std::string& path) {
    const kiln::GameObject* object = root != nullptr ? root->FindChild(path) : nullptr;
    const auto* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

std::string PopupText(PopupNames popup, const std::string& path) {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* open = screens != nullptr ? screens->GetPopup(popup) : nullptr;
    return open != nullptr ? TextAt(&open->GetGameObject(), path) : std::string();
}

ScreenNames Current() {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? current->ScreenName() : ScreenNames::None;
}

kiln::GameObject* ResultsCanvas() {
    QuarnScreenBase* current = Game::ScreenManager() != nullptr ? Game::ScreenManager()->CurrentScreen() : nullptr;
    if (current == nullptr || current->ScreenName() != ScreenNames::ClubTournamentResultsScreen) return nullptr;
    return current->GetGameObject().FindChild("Canvas");
}

// A drawn board row: "rank name points", empty for the divider.
std::vector<std::string> BoardRows() {
    kiln::GameObject* rows = ResultsCanvas() != nullptr ? ResultsCanvas()->FindChild("Rows") : nullptr;
    std::vector<std::string> out;
    for (std::size_t i = 0; rows != nullptr && i < rows->GetChildCount(); ++i) {
        const kiln::GameObject& row = rows->GetChild(i);
        out.push_back(row.FindChild("Rank") == nullptr ? std::string()
                                                        : TextAt(&row, "Rank") + " " + TextAt(&row, "Name") + " " + TextAt(&row, "Points"));
    }
    return out;
}

int64_t Coins() { return Game::BackendSessionState() != nullptr ? Game::BackendSessionState()->SoftCurrency : -1; }
int64_t Bucks() { return Game::BackendSessionState() != nullptr ? Game::BackendSessionState()->PremiumCurrency : -1; }

// The fixture's clock from `at` on, running with the wall clock.
void ClockFrom(testing::FixtureBackend& fixture, int64_t at) {
    const auto since = std::chrono::steady_clock::now();
    fixture.SetClock([at, since] {
        return at + std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - since).count();
    });
}

TEST(ClubTournamentResultsProgramTest, WhileTheResultsAreCountedTheButtonSaysSo) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    ClockFrom(fixture, kTournamentEnd + 600);
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-tournament-awaiting-", [&](kiln::HeadlessHost& host) {
        Tap(host, "ClubTournamentButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PopupOpen(PopupNames::ClubTournamentAwaitingResultsPopup); }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.5);
        EXPECT_EQ(PopupText(PopupNames::ClubTournamentAwaitingResultsPopup, "Canvas/Title"), "Results on their way");
        Tap(host, "ClubTournamentAwaitingResultsPopup/CloseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !PopupOpen(PopupNames::ClubTournamentAwaitingResultsPopup); }, {.gameSeconds = 10.0}));
        EXPECT_EQ(Current(), ScreenNames::HomeScreen);
        EXPECT_TRUE(fixture.RequestsTo("api/game/clubtournaments/claimprize").empty());
    }, text);
    EXPECT_EQ(code, 0) << text;
}

TEST(ClubTournamentResultsProgramTest, TheResultsScreenWalksBothBoardsWithTheirPrizesThenHome) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    ClockFrom(fixture, kTournamentEnd + testing::FixtureGame::kWorldTournamentResultsAfter + 600);
    std::string text;
    int64_t coins = -1, bucks = -1;
    bool memberPrize = false;
    const Quarn::Analytics::InspectedProviderEvents product("OfflineProductAnalytics");
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-tournament-results-", [&](kiln::HeadlessHost& host) {
        coins = Coins();
        bucks = Bucks();
        Tap(host, "ClubTournamentButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return BoardRows().size() >= 5; }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        ASSERT_EQ(fixture.RequestsTo("api/game/clubtournaments/claimprize").size(), 1u);
        EXPECT_EQ(TextAt(ResultsCanvas(), "Title"), "Club results");
        const std::vector<std::string> clubs = BoardRows();
        ASSERT_GE(clubs.size(), 2u);
        EXPECT_NE(clubs[1].find(" (you) 3100"), std::string::npos) << clubs[1];
        EXPECT_EQ(clubs[1].rfind("2 ", 0), 0u) << clubs[1];
        for (int place = 0; place < 3; ++place)
            EXPECT_EQ(TextAt(ResultsCanvas(), "Podium/Place" + std::to_string(place) + "/Name").rfind(std::to_string(place + 1) + ". ", 0), 0u);

        // The club prize: its first reward, then the members board.
        Tap(host, "ContinueButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PopupOpen(PopupNames::ClubTournamentRewardClaimedPopup); }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.3);
        EXPECT_EQ(PopupText(PopupNames::ClubTournamentRewardClaimedPopup, "Canvas/Reward"), "40 bucks");
        Tap(host, "ClaimButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return TextAt(ResultsCanvas(), "Title") == "Your club's members"; }, {.gameSeconds = 10.0}))
            << TextAt(ResultsCanvas(), "Title");
        const std::vector<std::string> members = BoardRows();
        EXPECT_EQ(std::count_if(members.begin(), members.end(), [](const std::string& row) { return row.find(" (you) ") != std::string::npos; }), 1);

        // His own prize, or the notice that his reputation fell short: either way, then home.
        Tap(host, "ContinueButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] {
            return PopupOpen(PopupNames::ClubTournamentRewardClaimedPopup) || PopupOpen(PopupNames::ClubTournamentNotEnoughRepPopup);
        }, {.gameSeconds = 10.0}));
        boot_rig::RunFor(host, 0.3);
        memberPrize = PopupOpen(PopupNames::ClubTournamentRewardClaimedPopup);
        Tap(host, memberPrize ? "ClaimButton" : "ClubTournamentNotEnoughRepPopup/CloseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return Current() == ScreenNames::HomeScreen; }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        // The claim's profile: both prizes' coins and bucks when he won both, the club's alone else.
        EXPECT_EQ(Coins(), coins + 3500 + (memberPrize ? 3500 : 0));
        EXPECT_EQ(Bucks(), bucks + 40 + (memberPrize ? 25 : 0));
    }, text);
    ASSERT_EQ(code, 0) << text;
    std::vector<Quarn::Analytics::EventParameters> claimed, viewed;
    std::multiset<std::pair<std::string, int64_t>> paid;
    for (const auto& [event, payload] : product.Events()) {
        if (event == "ClubTournamentReward.Claimed") claimed.push_back(payload);
        if (event == "ClubTournament.ScreenViewed") viewed.push_back(payload);
        // The prizes' own reports, told from the balance change's (whose source is "ClubTournament").
        if (event != "Currency.Gained" || !payload.is_object()) continue;
        const auto text = [&payload](const char* key) {
            return payload.contains(key) && payload[key].is_string() ? payload[key].get<std::string>() : std::string();
        };
        const std::string source = text("RewardSource");
        if (text("RewardType") == "ClubTournament" && (source == "ClubTournamentClubReward" || source == "ClubTournamentPlayerReward"))
            paid.emplace(source, payload.value("Amount", int64_t{-1}));
    }
    // Every currency of each claimed prize is reported as gained, under the prize's source.
    std::multiset<std::pair<std::string, int64_t>> expectedPaid = {{"ClubTournamentClubReward", 40}, {"ClubTournamentClubReward", 3500}};
    if (memberPrize) {
        expectedPaid.emplace("ClubTournamentPlayerReward", 25);
        expectedPaid.emplace("ClubTournamentPlayerReward", 3500);
    }
    EXPECT_EQ(paid, expectedPaid);
    // One report per prize, with its first reward (the club's: the 40 bucks its popup showed);
    // the reward's text is its type too.
    ASSERT_EQ(claimed.size(), memberPrize ? 2u : 1u);
    const std::set<std::pair<std::string, int64_t>> firstRewards[] = {{{"Cash", 40}}, {{"Cash", 25}, {"Coins", 3500}}};
    const char* const sources[] = {"ClubTournamentClubReward", "ClubTournamentPlayerReward"};
    for (size_t i = 0; i < claimed.size(); ++i) {
        SCOPED_TRACE(sources[i]);
        const std::string reward = claimed[i].value("Reward", std::string());
        EXPECT_EQ(claimed[i].value("RewardSource", std::string()), sources[i]) << claimed[i].dump();
        EXPECT_TRUE(firstRewards[i].contains({reward, claimed[i].value("Amount", int64_t{-1})})) << claimed[i].dump();
        EXPECT_EQ(claimed[i].value("RewardType", std::string()), reward) << claimed[i].dump();
        EXPECT_EQ(claimed[i].value("ClubTournamentClubReputationPoints", int64_t{-1}), 3100) << claimed[i].dump();
        EXPECT_EQ(claimed[i].begin().key(), "ClubTournamentName") << "the tournament's keys come first";
    }
    // The clubs board, then the members board, named by whether he won both prizes.
    ASSERT_EQ(viewed.size(), 2u);
    EXPECT_EQ(viewed[0].value("ScreenName", std::string()), memberPrize ? "ClaimClubReward" : "ClaimNoClubReward");
    EXPECT_EQ(viewed[1].value("ScreenName", std::string()), memberPrize ? "ClaimPlayerReward" : "ClaimNoPlayerReward");
    EXPECT_EQ(viewed[0].value("ClubTournamentClubReputationPoints", int64_t{-1}), 3100) << viewed[0].dump();

    // Claimed once: a new start shows the button with nothing to claim.
    const int again = boot_rig::BootOnFixture(fixture, "pitlune-client-club-tournament-results-again-", [&](kiln::HeadlessHost& host) {
        boot_rig::RunFor(host, 1.0);
        EXPECT_EQ(Current(), ScreenNames::HomeScreen);
        EXPECT_EQ(fixture.RequestsTo("api/game/clubtournaments/claimprize").size(), 1u);
    }, text);
    EXPECT_EQ(again, 0) << text;
}

}  // namespace
}  // namespace pitlune::client
