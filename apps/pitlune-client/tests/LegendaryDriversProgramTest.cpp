// The legendary drivers in the booted program on the embedded backend's coherent world with them
// open, by taps only. No wins are still needed, so the drivers tab's legendary section shows no
// race-count panel and lists the season's three legendary drivers, two of them owned. The missing
// one's entry opens the acquisition popup naming him; its milestone button opens the collection
// milestones screen, whose first milestone awards him; the claim opens his unlock popup, and its
// continue button goes to the cards screen on his section with his entry owned. The owned one at
// level 2 has the copies level 3 takes, but its upgrade costs more legacy points than the player
// holds: the card stats popup's upgrade opens the upgrade-cost popup and sends no upgrade, and its
// milestones button opens the milestones screen. After a restart (a new data folder) the sync
// brings the acquired driver back, his entry opens his card stats, and the other's upgrade still
// lacks the legacy points the content asks.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "features/collection/module/CardsScreenTabs.h"
#include "features/progression/module/PitPassScreensWiring.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <string>

namespace pitlune::client {
namespace {

// The world's legendary drivers: the one the player lacks (the first milestone's reward) and the
// one he holds at level 2 with four copies.
constexpr const char* kMissing = "4a4d1e90-dccc-5967-8417-f1772110985a";
constexpr const char* kMissingName = "Kenji Arlo";
constexpr const char* kUpgradable = "6fb56998-a355-5167-a047-b101e09689de";
// The world's legacy points and what a legendary driver's level 2 upgrade costs of them.
constexpr int64_t kLegacyHeld = 120;
constexpr int32_t kLevel2LegacyCost = 150;

const CardManager* Cards() { return dynamic_cast<const CardManager*>(Game::CardManager()); }

QuarnScreenManager& Screens() { return *Game::ScreenManager(); }

// Open and built (a popup asked for is open before its object is made).
bool PopupOpen(PopupNames name) {
    return Game::ScreenManager() != nullptr && Screens().IsPopupOpen(name) && Screens().GetPopup(name) != nullptr;
}

bool On(ScreenNames name) {
    const QuarnScreenBase* current = Game::ScreenManager() != nullptr ? Screens().CurrentScreen() : nullptr;
    return current != nullptr && current->ScreenName() == name && current->IsOpen();
}

// Taps the control of that path once it is tappable, failing the test with what is open when it
// never is.
void Tap(kiln::HeadlessHost& host, const std::string& path) {
    ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return tappaths::ResolveControl(Screens(), path) != nullptr; }, {.gameSeconds = 10.0}))
        << path << " is not tappable (" << tappaths::OpenNow(Screens()).Line() << ")";
    const std::string error = tappaths::TapPath(host, Screens(), path, 30.0);
    ASSERT_TRUE(error.empty()) << path << ": " << error << " (" << tappaths::OpenNow(Screens()).Line() << ")";
}

void Until(kiln::HeadlessHost& host, const std::function<bool()>& done, const char* what, double seconds = 10.0) {
    ASSERT_TRUE(boot_rig::RunUntil(host, done, {.gameSeconds = seconds})) << what << " (" << tappaths::OpenNow(Screens()).Line() << ")";
}

kiln::GameObject* DriversOverlay() {
    return Screens().IsOverlayOpen(OverlayNames::CardsScreenDriversOverlay) ? &Screens().GetOverlay(OverlayNames::CardsScreenDriversOverlay)->GetGameObject()
                                                                           : nullptr;
}

// A text below a root, empty when it is missing or hidden.
std::string TextBelow(const kiln::GameObject* root, const std::string& path) {
    const kiln::GameObject* object = root != nullptr ? root->FindChild(path) : nullptr;
    const QuarnText* text = object != nullptr && object->IsActiveInHierarchy() ? object->GetComponentInChildren<QuarnText>(true) : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

std::string PopupText(PopupNames name, const std::string& path) {
    return PopupOpen(name) ? TextBelow(&Screens().GetPopup(name)->GetGameObject(), path) : std::string();
}

// To the cards screen by the bottom bar's tab, then the drivers tab's legendary section (the
// legendary offer's popup over home closed first).
void OpenLegendarySection(kiln::HeadlessHost& host) {
    Until(host, [] { return PopupOpen(PopupNames::HomeScreenOffersPopup); }, "the legendary offer over home", 30.0);
    boot_rig::RunFor(host, 0.3);
    Tap(host, "HomeScreenOffersPopup/CloseButton");
    std::string tab;
    Until(host, [&] {
        if (Screens().IsAnyPopupOpen()) return false;
        tab = rendered::TappablePathTo(host, Screens(), "CardsTab");
        return !tab.empty();
    }, "the bottom bar's cards tab", 60.0);
    Tap(host, tab);
    Until(host, [] { return DriversOverlay() != nullptr; }, "the drivers tab");
    Tap(host, "CardsScreen/LegendaryDriversButton");
    Until(host, [] { return TextBelow(DriversOverlay(), "Canvas/Cards/" + std::string(kMissing) + "/Name") == kMissingName; },
          "the legendary section's missing driver");
}

// The owned driver's upgrade by taps: his card stats popup, its upgrade button, the upgrade-cost
// popup; what the card stats popup showed of his copies.
std::string UpgradeWithoutTheLegacyPoints(kiln::HeadlessHost& host) {
    Tap(host, std::string("CardsScreen/") + kUpgradable);
    if (::testing::Test::HasFatalFailure()) return {};
    Until(host, [] { return UIGameCardStatsPopup::Shown() != nullptr; }, "the owned driver's card stats");
    boot_rig::RunFor(host, 0.3);
    const std::string copies = PopupText(PopupNames::CardStatsPopup, "Canvas/Copies");
    Tap(host, "CardStatsPopup/UpgradeButton");
    Until(host, [] { return PopupOpen(PopupNames::LegendaryUpgradeCostMissingPopup); }, "the upgrade-cost popup");
    boot_rig::RunFor(host, 0.3);
    return copies;
}

TEST(LegendaryDriversProgramTest, AMissingDriverIsWonFromHisMilestoneAndAnUpgradeShortOfLegacyPointsOpensTheCostPopupAfterARestartToo) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldLegends();
    std::string text;

    const int first = boot_rig::BootOnFixture(fixture, "pitlune-client-legends-", [&](kiln::HeadlessHost& host) {
        ASSERT_NE(Cards(), nullptr);
        ASSERT_NE(Game::BackendSessionState(), nullptr);
        EXPECT_TRUE(Game::BackendSessionState()->HasUnlockedLegendaryDrivers());
        EXPECT_EQ(Game::BackendSessionState()->LegacyPoints, kLegacyHeld);
        EXPECT_FALSE(Cards()->DoesOwnCard(kMissing));
        EXPECT_EQ(Cards()->GetCardRecordLevel(kUpgradable), 2);
        OpenLegendarySection(host);
        if (HasFatalFailure()) return;
        EXPECT_EQ(TextBelow(DriversOverlay(), "Canvas/DriversCount"), "2 / 3 owned");
        EXPECT_EQ(TextBelow(DriversOverlay(), "Canvas/LegendaryUnlockPanel/RaceCount"), "") << "no wins are still needed";
        EXPECT_EQ(TextBelow(DriversOverlay(), "Canvas/Cards/" + std::string(kMissing) + "/Level"), "Not owned");

        // The missing driver: his acquisition popup, its milestone, the claim, his unlock popup.
        Tap(host, std::string("CardsScreen/") + kMissing);
        Until(host, [] { return PopupOpen(PopupNames::LegendaryDriversAcquisitionPopup); }, "the acquisition popup");
        boot_rig::RunFor(host, 0.3);
        EXPECT_EQ(PopupText(PopupNames::LegendaryDriversAcquisitionPopup, "Canvas/Body"),
                  "Find Kenji Arlo in the store's special offers, or win him from a collection milestone.");
        EXPECT_FALSE(PopupOpen(PopupNames::CardStatsPopup)) << "a driver he lacks has no card stats to show";
        Tap(host, "LegendaryDriversAcquisitionPopup/MilestoneButton");
        Until(host, [] { return On(ScreenNames::CollectionMilestonesScreen) && !PopupOpen(PopupNames::LegendaryDriversAcquisitionPopup); },
              "the collection milestones screen");
        Tap(host, "CollectionMilestonesScreen/Milestone0");
        Until(host, [] { return PopupOpen(PopupNames::LegendaryDriverUnlockPopup); }, "the unlock popup", 20.0);
        boot_rig::RunFor(host, 0.3);
        EXPECT_TRUE(Cards()->DoesOwnCard(kMissing)) << "the claim's card records reached the collection";
        EXPECT_EQ(Cards()->GetCardRecordLevel(kMissing), 1);
        EXPECT_EQ(PopupText(PopupNames::LegendaryDriverUnlockPopup, "Canvas/DriverName"), kMissingName);
        EXPECT_EQ(PopupText(PopupNames::LegendaryDriverUnlockPopup, "Canvas/Title"), "New legendary driver");
        const auto claims = fixture.RequestsTo("api/game/collectionmilestones/claimprize");
        ASSERT_EQ(claims.size(), 1u);
        EXPECT_NE(claims.front().body.find("\"index\":0"), std::string::npos) << claims.front().body;

        // Continue: the cards screen, the legendary section, his entry owned.
        Tap(host, "LegendaryDriverUnlockPopup/ContinueButton");
        Until(host, [] { return !PopupOpen(PopupNames::LegendaryDriverUnlockPopup) && On(ScreenNames::CardsScreen) && DriversOverlay() != nullptr; },
              "the cards screen after the unlock");
        boot_rig::RunFor(host, 0.3);
        const UICardsScreenListOverlay* list = DriversOverlay()->GetComponent<UICardsScreenListOverlay>();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->LegendarySection()) << "the cards screen opens on the new driver's section";
        EXPECT_EQ(TextBelow(DriversOverlay(), "Canvas/Cards/" + std::string(kMissing) + "/Level"), "Lvl 1");
        EXPECT_EQ(TextBelow(DriversOverlay(), "Canvas/DriversCount"), "3 / 3 owned");

        // The owned driver's upgrade, short of legacy points: the cost popup, no request.
        EXPECT_EQ(UpgradeWithoutTheLegacyPoints(host), "4/2");
        if (HasFatalFailure()) return;
        EXPECT_TRUE(fixture.RequestsTo("api/game/upgradecard").empty()) << "an upgrade he cannot pay is never sent";
        EXPECT_EQ(Cards()->GetCardRecordLevel(kUpgradable), 2);
        EXPECT_EQ(PopupText(PopupNames::LegendaryUpgradeCostMissingPopup, "Canvas/Title"), "Not enough to upgrade");
        Tap(host, "LegendaryUpgradeCostMissingPopup/MilestonesButton");
        Until(host, [] {
            return On(ScreenNames::CollectionMilestonesScreen) && !PopupOpen(PopupNames::LegendaryUpgradeCostMissingPopup) &&
                   !PopupOpen(PopupNames::CardStatsPopup);
        }, "the milestones from the upgrade-cost popup");
    }, text);
    ASSERT_EQ(first, 0) << text;

    const int second = boot_rig::BootOnFixture(fixture, "pitlune-client-legends-again-", [&](kiln::HeadlessHost& host) {
        ASSERT_NE(Cards(), nullptr);
        EXPECT_TRUE(Cards()->DoesOwnCard(kMissing)) << "the sync serves the deck the claim changed";
        EXPECT_EQ(Game::BackendSessionState()->LegacyPoints, kLegacyHeld);
        const std::shared_ptr<DriverCard> level2 = Cards()->GetDriverCard(kUpgradable, 2);
        ASSERT_NE(level2, nullptr);
        EXPECT_EQ(level2->LegacyPointsToUpgrade(), kLevel2LegacyCost);
        OpenLegendarySection(host);
        if (HasFatalFailure()) return;
        EXPECT_EQ(TextBelow(DriversOverlay(), "Canvas/DriversCount"), "3 / 3 owned");
        // The acquired driver's entry opens his card stats, not the acquisition popup.
        Tap(host, std::string("CardsScreen/") + kMissing);
        Until(host, [] { return UIGameCardStatsPopup::Shown() != nullptr; }, "the acquired driver's card stats");
        EXPECT_FALSE(PopupOpen(PopupNames::LegendaryDriversAcquisitionPopup));
        EXPECT_EQ(PopupText(PopupNames::CardStatsPopup, "Canvas/Name"), kMissingName);
        Tap(host, "CardStatsPopup/CloseButton");
        Until(host, [] { return !PopupOpen(PopupNames::CardStatsPopup); }, "the card stats closed");
        EXPECT_EQ(UpgradeWithoutTheLegacyPoints(host), "4/2");
        EXPECT_TRUE(fixture.RequestsTo("api/game/upgradecard").empty());
        Tap(host, "LegendaryUpgradeCostMissingPopup/CloseButton");
        Until(host, [] { return !PopupOpen(PopupNames::LegendaryUpgradeCostMissingPopup); }, "the upgrade-cost popup closed");
    }, text);
    EXPECT_EQ(second, 0) << text;
}

}  // namespace
}  // namespace pitlune::client
