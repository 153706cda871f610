// The progression events the booted game sends from its own screens, read at the product
// analytics provider: the pit pass milestone screen, opened by taps on the home screen's pit pass
// button four times, reports "PitPass.Viewed" for its first three openings only (the save counts
// them) and "PitPass.Shown" from the milestone screen for each opening of a pass without premium.
// With the premium bought, the tap on the first milestone's premium cell reports the claim
// ("PitPass.MilestoneReward.Claimed") with the milestone, its track and its first reward.
#include "app/game/Game.h"
#include "analytics/QuarnAnalytics.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/StoreOffersFixture.h"
#include "backend/persistence/SaveManager.h"
#include "engine/HeadlessHost.h"
#include "features/home/screen/GameHomePitPass.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/progression/module/PitPassScreensWiring.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// Taps only the first control whose path satisfies `which` and hands back TapPath's text. The
// tests read an empty string as a tap that went through, so any other text, such as "no such
// control" when nothing matches, is the reason it did not.
std::string TapFirst(kiln::HeadlessHost& host, const std::function<bool(const std::string&)>& which) {
    for (const std::string& path : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager())) {
        if (which(path)) return tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
    }
    return "no such control";
}

// Gives one entry per event called `name`, in the provider's order. An event whose "Source" is
// missing or not a string still adds an empty entry, so the size of the result is the number of
// such events and can be used as a plain count.
std::vector<std::string> SourcesOf(const Quarn::Analytics::InspectedProviderEvents& provider, const std::string& name) {
    std::vector<std::string> sources;
    for (const auto& [event, payload] : provider.Events()) {
        if (event != name) continue;
        sources.push_back(payload.contains("Source") && payload["Source"].is_string() ? payload["Source"].get<std::string>() : "");
    }
    return sources;
}

// The play callback only records what it sees, and the checks follow once the client has ended:
// gtest's ASSERT macros need a function returning void, and this callback returns a ClientPlay.
TEST(ProgressionAnalyticsProgramTest, TheMilestoneScreenReportsItsFirstThreeOpeningsAndThePassShown) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = SocContentWithThePitPassOn();
    // Checked before it is scripted, so that a missing content file fails here and not as a pass
    // that never arrives.
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    // Declared outside the callback because the events are read while the client runs, after each
    // opening.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-progression-analytics-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // What one round trip from home to the milestone screen and back left behind. The defaults are
    // failing values (a tap text that is not empty, a count of -1), so a step that was never
    // reached cannot pass its check.
    struct Opening {
        std::string homeTap = "not tapped", backTap = "not tapped";
        bool shown = false, home = false;
        size_t viewed = 0, shownFromScreen = 0;
        int32_t savedCount = -1;
    };
    // `premium` starts true because the check wants it false: a run that never reads the pass
    // cannot satisfy it by accident.
    struct Seen {
        bool synced = false, premium = true;
        std::vector<Opening> openings;
    } seen;
    // The screen counts as shown only once its list has rows, not as soon as the screen object
    // exists.
    const auto screenShown = [] {
        UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
        return shown != nullptr && shown->Screen() != nullptr && shown->RowCount() > 0;
    };
    // Being the current screen is not enough: the live pit pass button must exist too, since the
    // next step in the loop is a tap on it.
    const auto homeShown = [] {
        auto* home = dynamic_cast<UIHomeScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::HomeScreen));
        const QuarnScreenBase* current = Game::ScreenManager()->CurrentScreen();
        return home != nullptr && home->IsShown() && current != nullptr && current->ScreenName() == ScreenNames::HomeScreen &&
               LiveGameHomePitPassButton() != nullptr;
    };
    // There are two ways to stop early. A missing prerequisite returns 1 with a reason, while a
    // step that fails during play returns a plain ClientPlay and leaves the recorded values to
    // fail the checks after the run.
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        pass->PitPassSync();
        // The pass is not expected to be there when PitPassSync returns, so frames are run until
        // the manager has an active one. The lines below dereference it and rely on this wait
        // having succeeded.
        seen.synced = boot_rig::RunUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        seen.premium = pass->GetActivePitPass()->PlayerData()->IsPremiumUnlocked;
        // Home again with the pass known, so its button leads to the milestone screen.
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        if (!boot_rig::RunUntil(host, homeShown)) return ClientPlay{1, "the home screen with its pit pass button never showed"};
        // Four rounds are one more than the limit of three, so the last one shows the capped count
        // standing still while the uncapped one still rises.
        for (int i = 0; i < 4; ++i) {
            Opening opening;
            opening.homeTap = TapFirst(host, [](const std::string& path) {
                return path.find("HomeScreen") != std::string::npos && path.find("PitPassButton") != std::string::npos;
            });
            opening.shown = boot_rig::RunUntil(host, screenShown);
            if (!opening.shown) {
                // The failed round is stored before leaving. A failure in the second round
                // therefore leaves two entries, and the size check after the run stops at 2
                // instead of 4.
                seen.openings.push_back(opening);
                return ClientPlay{};
            }
            // The popup check below looks just once, so a few frames go by first to let a popup
            // come up.
            host.RunFrames(3, 30.0);
            // The new pass's welcome covers the list at the first opening.
            if (Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup)) {
                TapFirst(host, [](const std::string& path) { return path.find("ExhibitionWelcome") != std::string::npos; });
                // The tap alone does not mean the popup has gone; the back button below is tapped
                // only after this wait.
                boot_rig::RunUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup); });
                host.RunFrames(3, 30.0);
            }
            // Both counts are totals since the start of the run, not per opening, which is why the
            // checks compare them with the opening's number.
            opening.viewed = SourcesOf(productAnalytics, "PitPass.Viewed").size();
            const std::vector<std::string> shownSources = SourcesOf(productAnalytics, "PitPass.Shown");
            // Events of this name may carry other sources, so only those naming the milestone
            // screen are counted.
            opening.shownFromScreen = static_cast<size_t>(std::count(shownSources.begin(), shownSources.end(), "MilestoneScreen"));
            opening.savedCount = SaveManager::Current()->m_pitPassMilestoneScreenViewCount;
            opening.backTap = TapFirst(host, [](const std::string& path) {
                return path.find("PitPassMilestoneScreen") != std::string::npos && path.find("BackButton") != std::string::npos;
            });
            // Each round has to end on the home screen, because the next one begins with a tap
            // there.
            opening.home = boot_rig::RunUntil(host, homeShown);
            seen.openings.push_back(opening);
            if (!opening.home) return ClientPlay{};
            host.RunFrames(3, 30.0);
        }
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    // Removed before the first assertion, as a failing ASSERT leaves the test at once and would
    // leave the folder behind.
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.synced) << "the pit pass never arrived";
    ASSERT_FALSE(seen.premium) << "the fixture's pass must be without premium for the screen to offer it";
    ASSERT_EQ(seen.openings.size(), 4u);
    for (size_t i = 0; i < seen.openings.size(); ++i) {
        SCOPED_TRACE("opening " + std::to_string(i + 1));
        const Opening& opening = seen.openings[i];
        EXPECT_EQ(opening.homeTap, "");
        ASSERT_TRUE(opening.shown);
        // For i = 0, 1, 2, 3 this expects 1, 2, 3, 3. The template argument is spelled out because
        // i + 1 and the literal 3 have different types.
        EXPECT_EQ(opening.viewed, std::min<size_t>(i + 1, 3)) << "only the first three openings are reported";
        EXPECT_EQ(opening.savedCount, static_cast<int32_t>(std::min<size_t>(i + 1, 3)));
        // Not capped: the fourth opening expects 4 here, against 3 for the two counts above.
        EXPECT_EQ(opening.shownFromScreen, i + 1);
        EXPECT_EQ(opening.backTap, "");
        EXPECT_TRUE(opening.home);
    }
}

TEST(ProgressionAnalyticsProgramTest, APremiumCellsClaimTapReportsTheMilestoneRewardClaimed) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldPitPass();
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    // The row of milestone 0's rewards, as a control path below the screen; empty if none.
    const auto firstRewardRow = []() -> std::string {
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
        // The position serves both as the index into the rows and as the number in the control
        // path, so a match at position 2 gives "PitPassMilestoneScreen/Rows/Row2". Without a shown
        // screen the loop does not run and the result is empty.
        for (size_t position = 0; screen != nullptr && position < screen->RowCount(); ++position) {
            const auto model = screen->RowView(position)->Model();
            if (model && model->Type == QZ::PitPass::PitPassScrollerModelType::Reward && model->MilestoneIndex == 0)
                return "PitPassMilestoneScreen/Rows/Row" + std::to_string(position);
        }
        return {};
    };
    struct Seen {
        std::string bought = "not bought", claimTap = "not tapped", row;
        bool claimed = false;
        int32_t passIndex = -1, milestonePoints = -1;
    } seen;
    std::string text;
    const int exit = boot_rig::BootOnFixture(fixture, "pitlune-client-pitpass-claim-event-", [&](kiln::HeadlessHost& host) {
        // The order matters: the welcome is dismissed first, then the purchase is made and the
        // popups that follow it are closed. The first step that fails is recorded by name with its
        // reason, and nothing after it is tried.
        for (const char* step : {"ExhibitionWelcomePopup/Button", "PitPassMilestoneScreen/PurchaseButton", "PitPassPurchasePopup/Button",
                                 "PitPassPremiumUnlockedPopup/Button", "PitPassClubGiftPopup/Button"}) {
            if (const std::string failed = boot_rig::TapWhenTappable(host, step, 60.0); !failed.empty()) {
                seen.bought = std::string(step) + ": " + failed;
                return;
            }
        }
        // Empty now means that all five taps went through.
        seen.bought.clear();
        if (!boot_rig::RunUntil(host, [&] {
                return !Game::ScreenManager()->IsPopupOpen(PopupNames::PitPassClubGiftPopup) && !firstRewardRow().empty();
            }, {.gameSeconds = 10.0}))
            return;
        seen.row = firstRewardRow();
        // The premium cell's control path as the screen offers it (a row's cells share names).
        std::string control;
        // Finds the path by comparing the objects that paths resolve to, not their names. The cell
        // is looked up again on every call, so one that appears later is still found, and
        // `control` stays empty until a tappable path leads to that very cell.
        const auto offered = [&] {
            QuarnScreenManager* screens = Game::ScreenManager();
            kiln::GameObject* cell = tappaths::ResolveControl(*screens, seen.row + "/PremiumCell");
            for (const std::string& path : tappaths::TappableControls(host.GetEngine(), *screens))
                if (cell != nullptr && tappaths::ResolveControl(*screens, path) == cell) control = path;
            return !control.empty();
        };
        if (!boot_rig::RunUntil(host, offered, {.gameSeconds = 10.0})) {
            seen.claimTap = "the premium cell is not offered";
            return;
        }
        seen.claimTap = boot_rig::TapWhenTappable(host, control, 1.0);
        // The report need not come with the tap itself, so frames run until the event turns up or
        // ten game seconds have passed.
        seen.claimed = static_cast<bool>(boot_rig::RunUntil(host, [&] {
            for (const auto& [name, payload] : productAnalytics.Events())
                if (name == "PitPass.MilestoneReward.Claimed") return true;
            return false;
        }, {.gameSeconds = 10.0}));
        // The expected index and points are read from the running game, not written into the test.
        // If any link of this chain is missing, both stay at -1.
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass != nullptr && pass->Current() && pass->Current()->Event() && !pass->Current()->Event()->Milestones.empty()) {
            seen.passIndex = pass->Current()->Event()->Index;
            seen.milestonePoints = pass->Current()->Event()->Milestones.front().Points;
        }
    }, text);
    // The checks follow the order of play, so the first to fail points at the earliest step that
    // went wrong.
    ASSERT_EQ(exit, 0) << text;
    ASSERT_EQ(seen.bought, "") << text;
    ASSERT_FALSE(seen.row.empty()) << "the screen shows no row of milestone 0";
    ASSERT_EQ(seen.claimTap, "") << text;
    ASSERT_TRUE(seen.claimed) << "the claim reported nothing\n" << text;
    std::vector<Quarn::Analytics::EventParameters> claims;
    for (const auto& [name, payload] : productAnalytics.Events())
        if (name == "PitPass.MilestoneReward.Claimed") claims.push_back(payload);
    // Counted over the whole run, so a second report of the same claim fails too; it also
    // guarantees that front() has an element.
    ASSERT_EQ(claims.size(), 1u) << "one tap, one claim";
    const auto& claim = claims.front();
    EXPECT_EQ(claim["MilestoneNumber"], 0);
    EXPECT_EQ(claim["Track"], "Premium");
    EXPECT_EQ(claim["Exhibition"], seen.passIndex);
    EXPECT_EQ(claim["PremiumBought"], true) << "bought before the tap";
    EXPECT_EQ(claim["Skipped"], false) << "milestone 0 was reached by trophies";
    EXPECT_EQ(claim["TrophyCost"], seen.milestonePoints);
    // The world's first premium reward: the trophies power-up for an hour.
    EXPECT_EQ(claim["Reward"], "PowerUpTrophies") << claim.dump();
    // The amount is in seconds: 60 x 60 = 3600.
    EXPECT_EQ(claim["Amount"], 3600) << claim.dump();
}

}  // namespace
}  // namespace pitlune::client
