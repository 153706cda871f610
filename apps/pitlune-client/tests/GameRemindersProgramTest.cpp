// The game's reminders in the booted program on the embedded backend's coherent world whose
// player holds a maxed card to trade. The desktop allows notifications, so the first boot switches
// them on in the save. The player opens the store by its tab (its content names the cards'
// refresh time), then the program loses the focus: the reminders are cancelled and scheduled
// afresh through the notifications facade (the desktop strategy logs each one), each with the
// player's texts and its delay from the game's state at that moment: the crates, the weekly
// league, the race weekend he has not entered yet and the card trade. Regaining the focus cancels
// them again and schedules nothing.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CrateRecord.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/season/LeaderboardManager.h"
#include "features/season/LeagueRecords.h"
#include "features/store/store/StoreManager.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

constexpr const char* kScheduled = "Local Notification Scheduled: Name: ";
constexpr const char* kRemoved = "Pretending to remove All Notifications";
constexpr int64_t kDay = 86400;

struct Scheduled {
    std::string title, body;
    double seconds = -1.0;
};

// What the log says between its removal lines: the reminders scheduled after each removal (the
// first entry: those before any), by name.
std::vector<std::map<std::string, Scheduled>> ScheduledByRemoval(const std::string& text) {
    std::vector<std::map<std::string, Scheduled>> runs(1);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(kRemoved) != std::string::npos) {
            runs.emplace_back();
            continue;
        }
        const std::size_t at = line.find(kScheduled);
        if (at == std::string::npos) continue;
        const std::string rest = line.substr(at + std::string(kScheduled).size());
        const std::size_t title = rest.find(" Title: "), body = rest.find(" Description: "), seconds = rest.find(" Seconds to Show: ");
        if (title == std::string::npos || body == std::string::npos || seconds == std::string::npos) continue;
        Scheduled entry;
        entry.title = rest.substr(title + 8, body - title - 8);
        entry.body = rest.substr(body + 14, seconds - body - 14);
        entry.seconds = std::stod(rest.substr(seconds + 18));
        runs.back()[rest.substr(0, title)] = entry;
    }
    return runs;
}

QuarnScreenManager& Screens() { return *Game::ScreenManager(); }

int64_t Seconds(base::DateTime moment) { return moment.ToUnixTimeSeconds(); }

// The game's state the reminders are timed from, read just before the focus goes.
struct GameMoment {
    bool notificationsOn = false;
    int64_t now = 0;
    bool freeCrateReady = false;
    int64_t secondsUntilFreeCrate = -1;
    std::optional<int64_t> crateUnlockedAt;
    std::string unlockingCrateName;
    std::optional<int64_t> leagueEnd;
    bool leagueRegistered = false;
    std::string weekendName;
    std::optional<int64_t> qualifying3Start;
    bool weekendEntered = false;
    int64_t cardsRefresh = 0;
    std::string failure;
};

TEST(GameRemindersProgramTest, LosingTheFocusSchedulesEachReminderWithItsTextsAndItsDelayFromTheGamesState) {
    const boot_rig::ProgramRows rows;  // the program's feature rows: its store among them
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldTrading();
    std::string text;
    GameMoment seen;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-reminders-", [&](kiln::HeadlessHost& host) {
        // Home, its popups closed, then the store by the bottom bar's tab.
        std::string tab;
        const bool atStoreTab = boot_rig::RunUntil(host, [&] {
            if (Game::ScreenManager() == nullptr) return false;
            // The popups home opens for this world: the trading introduction, an offer.
            for (const auto& [popup, close] : {std::pair{PopupNames::TradingIntroductionPopup, "TradingIntroductionPopup/CloseButton"},
                                               std::pair{PopupNames::HomeScreenOffersPopup, "HomeScreenOffersPopup/CloseButton"}}) {
                if (!Screens().IsPopupOpen(popup)) continue;
                tappaths::TapPath(host, Screens(), close, 30.0);
                return false;
            }
            if (Screens().IsAnyPopupOpen()) return false;
            tab = rendered::TappablePathTo(host, Screens(), "StoreTab");
            return !tab.empty();
        }, {.gameSeconds = 60.0});
        if (!atStoreTab) return void(seen.failure = "no store tab (" + tappaths::OpenNow(Screens()).Line() + ")");
        const std::string tapped = tappaths::TapPath(host, Screens(), tab, 30.0);
        if (!tapped.empty()) return void(seen.failure = tab + ": " + tapped);
        auto* store = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        if (!boot_rig::RunUntil(host, [&] { return store != nullptr && store->CardsRefreshTime() != base::DateTime::MinValue; },
                                {.gameSeconds = 30.0}))
            return void(seen.failure = "the store's content never came");
        boot_rig::RunFor(host, 0.5);

        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        seen.notificationsOn = save != nullptr && save->m_showLocalNotifications;
        seen.now = Seconds(Game::ServerTime());
        if (auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager())) {
            seen.freeCrateReady = crates->IsFreeCrateAvailable();
            seen.secondsUntilFreeCrate = static_cast<int64_t>(crates->SecondsUntilNextFreeCrate());
            if (const auto unlocking = crates->GetCurrentlyUnlockingCrateRecord(); unlocking && unlocking->ExpiryDate()) {
                seen.crateUnlockedAt = Seconds(*unlocking->ExpiryDate());
                seen.unlockingCrateName = unlocking->LocalisedName();
            }
        }
        if (auto* leagues = dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager()); leagues && leagues->GetWeeklyLeague()) {
            seen.leagueEnd = Seconds(leagues->GetWeeklyLeague()->EndDate);
            seen.leagueRegistered = leagues->IsPlayerRegistered();
        }
        if (auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); weekends && weekends->CurrentRaceWeekend()) {
            const auto& weekend = weekends->CurrentRaceWeekend();
            seen.weekendName = weekend->Name;
            if (const RaceWeekendRound* round = weekend->GetRound(ERaceWeekendRoundType::QualifyingRound3)) seen.qualifying3Start = Seconds(round->StartDate);
            seen.weekendEntered = weekends->CurrentRaceWeekendPlayerData() != nullptr;
        }
        seen.cardsRefresh = Seconds(store->CardsRefreshTime());

        host.GetEngine().SetFocused(false);
        boot_rig::RunFor(host, 0.5);
        host.GetEngine().SetFocused(true);
        boot_rig::RunFor(host, 0.5);
    }, text);
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(seen.failure.empty()) << seen.failure << "\n" << text;
    EXPECT_TRUE(seen.notificationsOn) << "the desktop allows notifications: the first boot switches them on";

    // The world as the reminders need it: a crate unlocking, a league the player is in ending in
    // more than two days, a race weekend whose last qualifying round is still to start and that
    // he has not entered, a card trade whose lock ran out while the store's cards refresh later.
    ASSERT_TRUE(seen.crateUnlockedAt && *seen.crateUnlockedAt > seen.now + 1);
    ASSERT_TRUE(seen.leagueEnd && *seen.leagueEnd - 2 * kDay > seen.now && seen.leagueRegistered);
    ASSERT_TRUE(seen.qualifying3Start && *seen.qualifying3Start > seen.now && !seen.weekendEntered);
    ASSERT_GT(seen.cardsRefresh, seen.now);

    const auto runs = ScheduledByRemoval(text);
    ASSERT_GE(runs.size(), 3u) << "a removal when the focus goes, another when it comes back\n" << text;
    EXPECT_TRUE(runs.front().empty()) << "nothing is scheduled before the focus goes";
    EXPECT_TRUE(runs.back().empty()) << "the focus coming back only cancels";
    const std::map<std::string, Scheduled>& set = runs[runs.size() - 2];

    struct Expected {
        const char* name;
        std::string title, body;
        double seconds;
    };
    const double freeCrate = seen.freeCrateReady ? static_cast<double>(kDay) : static_cast<double>(seen.secondsUntilFreeCrate);
    const std::vector<Expected> expected = {
        {"NotLoggedInForAWhile", "Your team misses you", "Your drivers are waiting in the pit lane. Come back and race!", 259200.0},
        {"FreeCrateReady", "Free crate ready", "Your free crate is waiting in the garage. Come and open it!", freeCrate},
        {"SupplyCrateUnlocked", seen.unlockingCrateName + " unlocked", "Your " + seen.unlockingCrateName + " is ready to open.",
         static_cast<double>(*seen.crateUnlockedAt - seen.now)},
        {"LeagueEnding", "League ends in two days", "Two days left in the weekly league. Race now to climb the table!",
         static_cast<double>(*seen.leagueEnd - 2 * kDay - seen.now)},
        {"LeagueEnded", "League over", "The weekly league has ended. See where you finished and claim your prize!",
         static_cast<double>(*seen.leagueEnd - seen.now)},
        {"GPNotEnteredQualifying", "Last chance to qualify for " + seen.weekendName, "Last chance to qualify for " + seen.weekendName,
         static_cast<double>(*seen.qualifying3Start - seen.now)},
        {"MaxAssetTrade", "Trade your maxed cards", "You can trade a maxed card again. Turn its spare copies into something new!",
         static_cast<double>(seen.cardsRefresh - seen.now)},
    };
    for (const Expected& reminder : expected) {
        SCOPED_TRACE(reminder.name);
        const auto it = set.find(reminder.name);
        ASSERT_NE(it, set.end()) << "not scheduled\n" << text;
        EXPECT_EQ(it->second.title, reminder.title);
        EXPECT_EQ(it->second.body, reminder.body);
        // A frame or two of the game's clock passes between the read and the focus.
        EXPECT_NEAR(it->second.seconds, reminder.seconds, 2.0);
    }
    EXPECT_FALSE(seen.unlockingCrateName.empty());
    EXPECT_FALSE(seen.weekendName.empty());
    // The Sunday reminder: the next Sunday 08:00 on the device's clock, within a week.
    const auto sunday = set.find("SundayMadness");
    ASSERT_NE(sunday, set.end());
    EXPECT_EQ(sunday->second.title, "Sunday race day");
    EXPECT_EQ(sunday->second.body, "It is Sunday: the grid is full. Come and race!");
    EXPECT_GT(sunday->second.seconds, 0.0);
    EXPECT_LE(sunday->second.seconds, 7.0 * kDay);
    // Those the world gives no reason for: a crate unlocks, the weekend has started, he entered
    // no round.
    for (const char* absent : {"NoSupplyCrateUnlocking", "GPEventStarting", "GPQualifyingRoundEnded", "GPOpeningRoundEnded", "GPFinalRoundEnded"})
        EXPECT_EQ(set.count(absent), 0u) << absent;
}

}  // namespace
}  // namespace pitlune::client
