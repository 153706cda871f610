// The card stats popup in the booted game against the fixture backend: an upgrade runs through
// the card manager and "api/game/upgradecard" behind the loading popup and opens the level-up
// popup; when that closes, the collection points the upgrade earned fill the popup's points bar
// from what the player last saw, saving it, and the bar leaves. After the final collection
// milestone an upgrade's points fill no bar. The popup's view follows the loadout in use: a card
// in none of its slots shows the comparison, an equipped driver its details, and the upgrade is
// carried into the loadout. The level-up popup shows the card's stats before and after and
// reveals the changed ones; a press skips the reveal, the next closes the popup.
#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "app/game/GameSessionHooks.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/testing/FixtureCardTable.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/progression/IProgressionServices.h"
#include "features/progression/collection_milestones/CollectionMilestonesManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "platform/data/FeatureFlagsManager.h"
#include "sim/race/GameRules.h"
#include "sim/race/MinMaxStats.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureEventRoutes.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace pitlune::client {
namespace {

// Frames on the shared loop until the condition holds: at most `seconds` of game time; while an
// exchange of the game's is on its way, game time stands, so a slowed fixture costs none.
boot_rig::FramesRun CuctFramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition, double seconds = 30.0) {
    return boot_rig::RunUntil(host, condition, {.gameSeconds = seconds});
}

// The card's level in a position of the loadout in use; -1 when no position holds it.
int32_t CuctLevelInLoadout(const std::string& guid) {
    auto* row = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    TeamLoadout* inUse = row != nullptr ? row->SelectedLoadout() : nullptr;
    if (inUse == nullptr) return -1;
    const TeamLoadoutData& d = inUse->Data;
    for (const CardIdentifier* id : {&d.m_driver1Component, &d.m_driver2Component, &d.m_frontWingComponent, &d.m_rearWingComponent,
                                     &d.m_suspensionComponent, &d.m_brakesComponent, &d.m_engineComponent, &d.m_gearboxComponent}) {
        if (id->Guid == guid) return id->Level;
    }
    return -1;
}

bool CuctPopupOpen(PopupNames popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(popup);
}

std::shared_ptr<CollectionMilestonesData> CuctMilestones() {
    std::shared_ptr<CollectionMilestonesData> data;
    CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
    return manager != nullptr && manager->TryGetCollectionMilestonesData(data) ? data : nullptr;
}

bool CuctPointsAre(int32_t points) {
    const auto data = CuctMilestones();
    return data != nullptr && data->PlayerData && data->PlayerData->CurrentPoints == points;
}

TEST(CardUpgradeCompositionTest, AnUpgradesCollectionPointsFillThePopupsBarOnlyShortOfTheFinalMilestone) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.UseCollectionTrack();  // segments of 10, 15 and 25 points
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-card-upgrade-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Upgrade {
        bool shown = false, loading = false, levelUp = false, barBeforeReveal = true, ended = false;
        int32_t levelAfter = 0;
        // The view animator on at the showing and after the level-up popup's second, whether the
        // card info is the assign view then, and the card's level in the loadout in use (-1: none).
        std::string viewAtShowing, viewAfterUpgrade;
        bool assignViewAfterUpgrade = false;
        int32_t levelInLoadout = -1;
        // The level-up popup: its levels, its stat rows' texts, whether the reveal was still on
        // at the press that skips it (only the first upgrade presses early), and after the reveal
        // whether exactly the changed rows are on.
        std::string currentLevel, nextLevel;
        std::vector<std::string> statRows;
        bool revealingAtPress = false, revealFinished = false, changedRowsOn = false;
        int changedRows = 0;
    };
    struct Seen {
        bool synced = false, entered = false, hiddenAfter = false, finalSynced = false;
        Upgrade first, second;
        std::string textAtEntry, textAtEnd;
        std::vector<std::string> triggers, triggersAfterFinal;
        int32_t lastSeenTotal = -1;
        float lastSeenBarValue = -1.0f;
        bool barAfterFinal = true;
        size_t upgradeRequests = 0;
        std::vector<std::string> screenEvents;  // after each upgrade: "scroll to top" or "update button"
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        const std::vector<std::string> players = fixture.PlayerIds();
        if (flags == nullptr || sync == nullptr || cards == nullptr || !SaveManager::HasInstance() || players.size() != 1) {
            return ClientPlay{1, "no flags, sync manager, cards, save or player"};
        }
        const std::string& id = players.front();
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        fixture.SetCollectionPoints(id, 12);
        fixture.SetProfileValue(id, "softCurrency", 5000);
        sync->SyncServer();
        seen.synced = CuctFramesUntil(host, [] { return CuctPointsAre(12); });
        if (!seen.synced) return ClientPlay{};
        // The player last saw 2 of the second segment's 15 points.
        rows::ActiveCollectionMilestonesManager()->UpdateInfoCachePointsSeenEarned(2.0f);
        // The program's card manager has no stat bounds of its own: the common ones let the
        // fixture's part stats (10 + level) through, so that an upgrade changes them.
        auto rules = std::make_shared<GameRules>(cards->Rules());
        rules->MinMaxStats = MinMaxStats::Defaults();
        cards->SetGameRules(rules);
        testing::LoadFixtureCardTable(*cards);
        RouterSubscription scrolls(EventRouter::Global(), EventRouter::Handler0([&] { seen.screenEvents.push_back("scroll to top"); }),
                                   std::vector<EventValue>{QZEventCode::ReadyToScrollToCardsScreenTop});
        RouterSubscription buttons(EventRouter::Global(), EventRouter::Handler0([&] { seen.screenEvents.push_back("update button"); }),
                                   std::vector<EventValue>{CollectionMilestoneEventCodes::CollectionMilestones_ReadyToUpdateEntryButtonState});

        const auto upgrade = [&](const std::string& guid, Upgrade& outcome) {
            auto card = std::make_shared<CardPopupData>();
            card->SetCard(*cards, guid, 1);
            QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, card);
            outcome.shown = CuctFramesUntil(host, [] {
                auto* popup = UIGameCardStatsPopup::Shown();
                return popup != nullptr && popup->Logic() != nullptr && popup->m_upgradeButton != nullptr;
            });
            if (!outcome.shown) return;
            outcome.viewAtShowing = UIGameCardStatsPopup::Shown()->ViewShown();
            UIGameCardStatsPopup::Shown()->m_upgradeButton->onClick.Invoke();
            outcome.loading = CuctPopupOpen(PopupNames::LoadingPopup);
            outcome.levelUp = CuctFramesUntil(host, [] { return UIGameLevelUpPopup::Shown() != nullptr; });
            if (!outcome.levelUp) return;
            if (UIGameLevelUpPopup* levelUp = UIGameLevelUpPopup::Shown()) {
                outcome.currentLevel = levelUp->m_currentLevel->GetText();
                outcome.nextLevel = levelUp->m_nextLevel->GetText();
                for (std::size_t row = 0; row < UIGameLevelUpPopup::k_statRows; ++row) {
                    if (levelUp->StatRowShown(row)) outcome.statRows.push_back(levelUp->StatRowText(row));
                }
            }
            host.RunFrames(45, 30.0);  // the level-up popup's second
            outcome.barBeforeReveal = UIGameCardStatsPopup::Shown() != nullptr && UIGameCardStatsPopup::Shown()->PointsBarVisible();
            outcome.levelAfter = cards->GetCardRecordLevel(guid);
            if (UIGameCardStatsPopup* popup = UIGameCardStatsPopup::Shown()) {
                outcome.viewAfterUpgrade = popup->ViewShown();
                outcome.assignViewAfterUpgrade = popup->CardInfoBool("IsAssignView");
            }
            outcome.levelInLoadout = CuctLevelInLoadout(guid);
        };
        // A press of the level-up popup's button: early, it skips the reveal; the reveal done, the
        // next press closes the popup.
        const auto pressLevelUp = [] {
            if (UIGameLevelUpPopup* levelUp = UIGameLevelUpPopup::Shown()) levelUp->m_button->onClick.Invoke();
        };
        const auto closeLevelUp = [&](Upgrade& outcome, bool skipEarly) {
            UIGameLevelUpPopup* levelUp = UIGameLevelUpPopup::Shown();
            if (levelUp == nullptr) return;
            outcome.revealingAtPress = !levelUp->Logic()->DidFinishAnimatingStats();
            if (skipEarly) {
                pressLevelUp();
                host.RunFrames(1, 30.0);
                outcome.revealFinished = levelUp->Logic()->DidFinishAnimatingStats();
            } else {
                outcome.revealFinished = CuctFramesUntil(host, [levelUp] { return levelUp->Logic()->DidFinishAnimatingStats(); }, 5.0);
            }
            outcome.changedRowsOn = true;
            for (std::size_t row = 0; row < outcome.statRows.size(); ++row) {
                const std::string& text = outcome.statRows[row];
                const std::size_t arrow = text.find(" > ");
                const std::size_t before = text.rfind(' ', arrow - 1);
                const bool changed = arrow != std::string::npos && text.substr(before + 1, arrow - before - 1) != text.substr(arrow + 3);
                outcome.changedRowsOn = outcome.changedRowsOn && levelUp->StatRowOn(row) == changed;
                outcome.changedRows += changed ? 1 : 0;
            }
            pressLevelUp();
            outcome.ended = CuctFramesUntil(host, [] { return !CuctPopupOpen(PopupNames::LevelUpPopup); });
        };

        upgrade("fixture-part-engine", seen.first);
        if (!seen.first.levelUp) return ClientPlay{};
        closeLevelUp(seen.first, true);
        seen.entered = CuctFramesUntil(host, [] {
            auto* popup = UIGameCardStatsPopup::Shown();
            return popup != nullptr && popup->PointsBarVisible();
        });
        if (!seen.entered) return ClientPlay{};
        seen.textAtEntry = UIGameCardStatsPopup::Shown()->PointsBarText();
        CuctFramesUntil(host, [] {
            auto* popup = UIGameCardStatsPopup::Shown();
            return popup == nullptr || (popup->PointsBarSequence() != nullptr && !popup->PointsBarSequence()->Running());
        });
        if (UIGameCardStatsPopup* popup = UIGameCardStatsPopup::Shown()) {
            seen.textAtEnd = popup->PointsBarText();
            seen.triggers = popup->PointsBarTriggers();
            seen.hiddenAfter = !popup->PointsBarVisible();
        }
        if (const CollectionMilestonesInfoCache* cache = rows::ActiveCollectionMilestonesManager()->InfoCache()) {
            seen.lastSeenTotal = cache->m_lastSeenPointsTotal;
            seen.lastSeenBarValue = cache->m_lastSeenPointsBarValue;
        }
        QuarnScreenManager::ClosePopup(PopupNames::CardStatsPopup);
        CuctFramesUntil(host, [] { return UIGameCardStatsPopup::Shown() == nullptr; });

        // Past the last milestone's 50 points: the next upgrade's points fill nothing.
        fixture.SetCollectionPoints(id, 60);
        sync->SyncServer();
        seen.finalSynced = CuctFramesUntil(host, [] { return CuctPointsAre(60); });
        if (!seen.finalSynced) return ClientPlay{};
        // The driver goes into the loadout in use's first driver slot: its upgrade carries over.
        rows::SetLoadoutInUseDriver(0, "fixture-driver-ace");
        upgrade("fixture-driver-ace", seen.second);
        if (!seen.second.levelUp) return ClientPlay{};
        closeLevelUp(seen.second, false);
        host.RunFrames(90, 30.0);
        if (UIGameCardStatsPopup* popup = UIGameCardStatsPopup::Shown()) {
            seen.barAfterFinal = popup->PointsBarVisible() || popup->PointsBarSequence() != nullptr;
            seen.triggersAfterFinal = popup->PointsBarTriggers();
        }
        seen.upgradeRequests = fixture.RequestsTo("api/game/upgradecard").size();
        QuarnScreenManager::ClosePopup(PopupNames::CardStatsPopup);
        host.RunFrames(3, 30.0);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.first.shown) << "the card stats popup never showed";
    EXPECT_TRUE(seen.first.loading);
    ASSERT_TRUE(seen.first.levelUp) << "the upgrade never opened the level-up popup";
    EXPECT_EQ(seen.first.levelAfter, 2);
    EXPECT_FALSE(seen.first.barBeforeReveal) << "the bar waits for the level-up popup to close";
    // The engine is in no slot of the loadout in use: the comparison before and after.
    EXPECT_EQ(seen.first.viewAtShowing, "Compare");
    EXPECT_EQ(seen.first.viewAfterUpgrade, "Compare");
    EXPECT_TRUE(seen.first.assignViewAfterUpgrade);
    EXPECT_EQ(seen.first.levelInLoadout, -1);
    EXPECT_TRUE(seen.first.ended);
    // The level-up popup: level 1 to 2, the engine's stat rows; pressed 1.5 s in, before its
    // changed rows had all turned on, the press skips the reveal, the next one closes it.
    EXPECT_EQ(seen.first.currentLevel, "1");
    EXPECT_EQ(seen.first.nextLevel, "2");
    EXPECT_GT(seen.first.changedRows, 0) << ::testing::PrintToString(seen.first.statRows);
    EXPECT_TRUE(seen.first.revealingAtPress);
    EXPECT_TRUE(seen.first.revealFinished);
    EXPECT_TRUE(seen.first.changedRowsOn) << "the skip turns on exactly the changed rows";
    // 12 points, 2 of 15 seen; the upgrade's 5 points fill the bar to 7 of 15, which is saved.
    ASSERT_TRUE(seen.entered) << "the upgrade's points never brought the bar in";
    EXPECT_EQ(seen.textAtEntry, CollectionPointsProgressText(2, 15.0f));
    EXPECT_EQ(seen.textAtEnd, CollectionPointsProgressText(7, 15.0f));
    EXPECT_EQ(seen.triggers, (std::vector<std::string>{"In", "Out"}));
    EXPECT_TRUE(seen.hiddenAfter);
    EXPECT_EQ(seen.lastSeenTotal, 12 + testing::kFixtureCollectionPointsPerUpgrade);
    EXPECT_FLOAT_EQ(seen.lastSeenBarValue, 7.0f);
    ASSERT_TRUE(seen.finalSynced);
    ASSERT_TRUE(seen.second.levelUp);
    EXPECT_EQ(seen.second.levelAfter, 2);
    // The equipped driver: its details, and the loadout in use holds it at its new level.
    EXPECT_EQ(seen.second.viewAtShowing, "Single");
    EXPECT_EQ(seen.second.viewAfterUpgrade, "Single");
    EXPECT_FALSE(seen.second.assignViewAfterUpgrade);
    EXPECT_EQ(seen.second.levelInLoadout, 2) << "the upgrade was not carried into the loadout in use";
    EXPECT_TRUE(seen.second.ended);
    // The driver's five stats; the reveal runs to its end unpressed, its changed rows on.
    EXPECT_EQ(seen.second.statRows.size(), 5u);
    EXPECT_TRUE(seen.second.revealFinished);
    EXPECT_TRUE(seen.second.changedRowsOn);
    EXPECT_FALSE(seen.barAfterFinal) << "after the final milestone the points fill no bar";
    EXPECT_TRUE(seen.triggersAfterFinal.empty());
    EXPECT_EQ(seen.upgradeRequests, 2u);
    // Milestone 0 was claimable before both upgrades: the entry button updates, no scroll.
    EXPECT_EQ(seen.screenEvents, (std::vector<std::string>{"update button", "update button"}));
}

}  // namespace
}  // namespace pitlune::client

// The booted game's card catalogue is clamped with the game's rules of the moment, the simulation
// data's default rules (the baked ones while the content brings none it can read), not rules
// without limits, which clamp every stat of every card to 0.
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "race/live/ILiveRaceServices.h"

namespace pitlune::client {
namespace {

TEST(CardUpgradeCompositionTest, TheBootedCatalogueIsClampedWithTheSimulationDatasRules) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const boot_rig::ProgramRows programRows;  // the simulation data row among them
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-card-rules-");
    ProgramOptions options = boot_rig::BootOptions(data);
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool composed = false, theGamesRules = false;
        size_t drivers = 0, withOvertaking = 0, outOfBounds = 0;
    } seen;
    parties.playAtFirstScreen = [&seen](kiln::HeadlessHost&) {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        const ISimDataManager* simData = Game::SimDataManager();
        if (cards == nullptr || simData == nullptr || simData->DefaultGameRules() == nullptr) return ClientPlay{};
        seen.composed = true;
        const std::shared_ptr<const GameRules> rules = simData->DefaultGameRules();
        seen.theGamesRules = &cards->Rules() == rules.get();
        for (const auto& driver : cards->Drivers()) {
            if (!driver) continue;
            ++seen.drivers;
            const int32_t overtaking = driver->OvertakingUnbuffed();
            seen.withOvertaking += overtaking > 0 ? 1 : 0;
            seen.outOfBounds += overtaking < rules->MinMaxStats.MinimumDriverStat ||
                                        overtaking > rules->MinMaxStats.MaxedStatValues.GetForDriverCard(ECarStat::Overtaking)
                                    ? 1
                                    : 0;
        }
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.composed);
    EXPECT_TRUE(seen.theGamesRules);
    ASSERT_GT(seen.drivers, 0u);
    EXPECT_EQ(seen.withOvertaking, seen.drivers);
    EXPECT_EQ(seen.outOfBounds, 0u);
}

}  // namespace
}  // namespace pitlune::client
