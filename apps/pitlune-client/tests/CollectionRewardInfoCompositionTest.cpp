// The collection milestones screen's reward cells in the booted game: a cell's info opens the info
// of its milestone's first reward by type, from the popups' templates, a crate's with its own
// series (no pit pass decides it) and the crate manager's drop rates.
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "features/progression/module/CollectionMilestonesScreenWiring.h"
#include "features/collection/module/RewardInfoPopupsWiring.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "app/game/GameSessionHooks.h"
#include "engine/HeadlessHost.h"
#include "features/collection/ui/BoostDisplays.h"
#include "features/crates/CrateManager.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/progression/collection_milestones/CollectionMilestonesManager.h"
#include "platform/data/FeatureFlagsManager.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace pitlune::client {
namespace {

// Boots the whole client against a fixture backend and drives it from a callback at the first
// screen, noting what it sees in one struct that the assertions read after the client has ended.
// The callback waits for the synced milestones, rewrites one reward record in place, shows the
// screen and presses the same cell twice, with the record a crate the first time and a boost the
// second. Each wait runs frames until its condition holds or 30 game seconds pass, so a step that
// never happens leaves its flag false instead of hanging the test.
boot_rig::FramesRun CrictFramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition) {
    return boot_rig::RunUntil(host, condition, {.gameSeconds = 30.0});
}

TEST(CollectionRewardInfoCompositionTest, ACellsInfoOpensItsFirstRewardsCrateOrBoostPopup) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.SetSyncSection("currentSeason", R"({"index":157,"startDate":"2024-06-05T17:14:26Z","seasonStage":null})");
    fixture.SetSyncSection("collectionMilestonePlayerData", R"({"quarnId":null,"currentPoints":15,"prizeLevelsClaimed":[false,false]})");
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-collection-reward-info-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // A crate and a boost of the fixture's content.
    const std::string crateId = "kerb-46142", boostId = "slick-94207";
    // The defaults are chosen to fail: the two series start at -2 and -3, so the equality check at
    // the end cannot pass when neither was read.
    struct Seen {
        bool synced = false, shown = false, crateOpened = false, crateShowing = false, boostOpened = false;
        size_t cells = 0;
        int32_t crateSeries = -2, crateOwnSeries = -3, crateType = -1;
        bool crateProvider = false;
        std::string boostShown;
    } seen;
    // A missing prerequisite returns code 1 with a message, while a wait that runs out returns a
    // plain ClientPlay and leaves its flag in seen to name the step that failed.
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        QuarnScreenManager* screens = Game::ScreenManager();
        if (flags == nullptr || sync == nullptr || screens == nullptr) return ClientPlay{1, "no flags, sync manager or screens"};
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        sync->SyncServer();
        std::shared_ptr<CollectionMilestonesData> held;
        // The condition also fills held, and the manager is looked up again on every pass because
        // it may still be null; an empty milestone list counts as not synced yet.
        seen.synced = CrictFramesUntil(host, [&] {
            CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
            return manager != nullptr && manager->TryGetCollectionMilestonesData(held) && held && !held->Milestones.empty();
        });
        if (!seen.synced) return ClientPlay{};
        // A milestone of the content's season with a first reward: the screen's data shares its
        // reward records, so that reward becomes the crate, then the boost.
        std::shared_ptr<RewardData> reward;
        int32_t milestone = -1;
        // Stops at the first milestone whose first reward exists, passing over empty lists and
        // null entries.
        for (size_t i = 0; i < held->Milestones.size() && !reward; ++i) {
            const auto& rewards = held->Milestones[i].Rewards;
            if (!rewards.empty() && rewards.front()) {
                reward = rewards.front();
                milestone = held->Milestones[i].Index;  // the cells name milestones by it
            }
        }
        if (!reward) return ClientPlay{1, "no collection milestone with a reward"};
        *reward = RewardData(RewardData::Type::Crate, crateId, 1);
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen);
        seen.shown = CrictFramesUntil(host, [] {
            auto* screen = UIGameCollectionMilestonesScreen::Shown();
            return screen != nullptr && screen->Screen() != nullptr && !screen->Cells().empty();
        });
        if (!seen.shown) return ClientPlay{};
        UIGameCollectionMilestonesScreen* screen = UIGameCollectionMilestonesScreen::Shown();
        seen.cells = screen->Cells().size();
        // Both the manager and the popup itself must report it open.
        const auto isOpen = [screens](PopupNames name) {
            const QuarnScreenBase* popup = screens->GetPopup(name);
            return screens->IsPopupOpen(name) && popup != nullptr && popup->IsOpen();
        };
        // Gives null when no cell carries the index; the press is then skipped and the wait for
        // the popup runs out, which fails the test.
        const auto cellOf = [screen](int32_t milestone) -> const CollectionMilestoneRewardCell* {
            for (const CollectionMilestoneRewardCell& cell : screen->Cells())
                if (cell.MilestoneIndex() == milestone) return &cell;
            return nullptr;
        };
        // The narrator of a first visit may be up; the info opens over the screen either way.
        if (const CollectionMilestoneRewardCell* cell = cellOf(milestone)) cell->ShowInfoPopup();
        // The result is only recorded here, so the reads below run even after a timeout and guard
        // themselves against a missing popup or missing data.
        seen.crateOpened = CrictFramesUntil(host, [&] { return isOpen(PopupNames::CrateInfoPopup); });
        if (auto* crate = dynamic_cast<UIGameCrateInfoPopup*>(screens->GetPopup(PopupNames::CrateInfoPopup))) {
            seen.crateShowing = crate->IsShowingCrate();
            seen.crateSeries = crate->ShownSeries();
            seen.crateType = crate->Data() ? static_cast<int32_t>(crate->Data()->PopupType) : -1;
            seen.crateProvider = crate->Data() && crate->Data()->HasCrateDropRatesProvider();
            auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
            // The expected series comes from the crate manager's own record of the crate, not from
            // the popup, so the comparison has two separate sources.
            if (const Crate* shown = crates != nullptr ? crates->FindCrate(crateId) : nullptr) seen.crateOwnSeries = shown->Series();
            QuarnScreenManager::ClosePopup(PopupNames::CrateInfoPopup);
            // Lets the crate popup finish closing before the second press, so that the boost's
            // popup is not opened over it.
            CrictFramesUntil(host, [&] { return !isOpen(PopupNames::CrateInfoPopup); });
        }
        *reward = RewardData(RewardData::Type::Boost, boostId, 1);
        if (const CollectionMilestoneRewardCell* cell = cellOf(milestone)) cell->ShowInfoPopup();
        seen.boostOpened = CrictFramesUntil(host, [&] { return isOpen(PopupNames::BoostOfferPopup); });
        if (auto* boost = dynamic_cast<UIBoostOfferPopup*>(screens->GetPopup(PopupNames::BoostOfferPopup))) {
            // A popup without a boost gives an empty string, which cannot equal boostId.
            seen.boostShown = boost->ShownBoost() ? boost->ShownBoost()->GUID : std::string();
            QuarnScreenManager::ClosePopup(PopupNames::BoostOfferPopup);
        }
        screens->CloseAllPopups();
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        // Three frames at 30 a second give the change of screen 0.1 seconds of game time before
        // the play ends.
        host.RunFrames(3, 30.0);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    // Cleared ahead of the assertions, since a failing ASSERT returns from the test at once and
    // would leave the folder behind.
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    // The ASSERTs follow the order of the play, so the first to fail names the step where it
    // stopped; the EXPECTs between them report every mismatch of the crate popup together.
    ASSERT_TRUE(seen.synced) << "no collection milestones after the sync";
    ASSERT_TRUE(seen.shown) << "the collection milestones screen showed no cells";
    ASSERT_TRUE(seen.crateOpened) << "the crate reward's info opened no crate popup";
    EXPECT_TRUE(seen.crateShowing);
    EXPECT_EQ(seen.crateType, static_cast<int32_t>(UICrateInfoPopup::PopupType::Info));
    EXPECT_TRUE(seen.crateProvider);
    EXPECT_EQ(seen.crateSeries, seen.crateOwnSeries) << "a collection milestone's crate shows its own series";
    ASSERT_TRUE(seen.boostOpened) << "the boost reward's info opened no boost popup";
    EXPECT_EQ(seen.boostShown, boostId);
}

}  // namespace
}  // namespace pitlune::client
