// The cards screen in the booted program on the embedded backend's coherent world, by taps only:
// the bottom bar's cards tab opens the screen on its drivers tab (its caption lit, each driver
// with its name and level); a driver's tap opens the card stats popup with the driver's name,
// level, copies and stat rows, drawn by the engine; its upgrade button (tappable with the copies
// the next level needs) upgrades the driver through the
// backend, the level-up popup shows the levels and closes on its button, and the popup and the
// list show the new level. After a restart of the program the sync brings the upgraded level
// back to the cards screen. The drivers' pages turn and the tabs switch by their buttons. The
// drivers tab's sections, sorts and car markers are read through its pages after taps.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "features/collection/module/CardsScreenTabs.h"
#include "features/collection/module/LoadoutsRow.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

using rendered::ExpectMostly;
using rendered::ExpectTextDrawn;
using Region = rendered::Region;

// A driver of the world the player can afford to upgrade once: level 2 with 4 copies, the
// content's price of its level 2 copies and 500 coins.
constexpr const char* kDriver = "9cc8da92-2ef5-5ea1-9e43-35186300d8fa";
constexpr const char* kDriverName = "Mila Strand";

const CardManager* Cards() { return dynamic_cast<const CardManager*>(Game::CardManager()); }

kiln::GameObject* Overlay(OverlayNames name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    kiln::GameObject* overlay = screens != nullptr && screens->IsOverlayOpen(name) ? &screens->GetOverlay(name)->GetGameObject() : nullptr;
    return overlay;
}

kiln::GameObject* CardsScreenRoot() {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr && current->ScreenName() == ScreenNames::CardsScreen ? &current->GetGameObject() : nullptr;
}

// Taps the control of that path, failing the test with the reason it could not.
void Tap(kiln::HeadlessHost& host, const std::string& path) {
    const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
    ASSERT_TRUE(error.empty()) << path << ": " << error << " (" << tappaths::OpenNow(*Game::ScreenManager()).Line() << ")";
}

// To the cards screen from home by the bottom bar's tab; its drivers tab shows.
void OpenCardsScreen(kiln::HeadlessHost& host) {
    QuarnScreenManager* screens = Game::ScreenManager();
    ASSERT_NE(screens, nullptr);
    std::string tab;
    ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
        if (screens->IsAnyPopupOpen()) return false;
        tab = rendered::TappablePathTo(host, *screens, "CardsTab");
        return !tab.empty();
    }, {.gameSeconds = 60.0})) << tappaths::OpenNow(*screens).Line();
    Tap(host, tab);
    ASSERT_TRUE(boot_rig::RunUntil(host, [] { return Overlay(OverlayNames::CardsScreenDriversOverlay) != nullptr && CardsScreenRoot() != nullptr; },
                                   {.gameSeconds = 10.0}))
        << tappaths::OpenNow(*screens).Line();
    boot_rig::RunFor(host, 0.3);
}

// The driver's entry on the drivers tab: its name and level texts.
std::pair<std::string, std::string> DriverEntry(const std::string& guid) {
    kiln::GameObject* overlay = Overlay(OverlayNames::CardsScreenDriversOverlay);
    kiln::GameObject* entry = overlay != nullptr ? overlay->FindChild("Canvas/Cards/" + guid) : nullptr;
    if (entry == nullptr) return {};
    const auto text = [entry](const char* child) {
        kiln::GameObject* label = entry->FindChild(child);
        const QuarnText* shown = label != nullptr ? label->GetComponent<QuarnText>() : nullptr;
        return shown != nullptr ? shown->GetText() : std::string();
    };
    return {text("Name"), text("Level")};
}

TEST(CardsScreenProgramTest, ADriverIsUpgradedByTapsAndTheRestartedProgramShowsItsNewLevel) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-cards-screen-shots-");
    std::filesystem::create_directories(shots);
    std::string text;

    const int first = boot_rig::BootOnFixture(fixture, "pitlune-client-cards-screen-", [&](kiln::HeadlessHost& host) {
        ASSERT_NE(Cards(), nullptr);
        ASSERT_EQ(Cards()->GetCardRecordLevel(kDriver), 2);
        OpenCardsScreen(host);
        kiln::GameObject* screen = CardsScreenRoot();
        ASSERT_NE(screen, nullptr);

        // The cards screen's picture: the three tabs with their captions, the drivers' lit; the driver's entry.
        {
            std::map<std::string, Region> regions;
            for (const char* button : CardsScreenLook::k_tabButtons) regions[button] = rendered::RegionOf(host, screen->FindChild(std::string("Canvas/") + button));
            kiln::GameObject* entry = Overlay(OverlayNames::CardsScreenDriversOverlay)->FindChild(std::string("Canvas/Cards/") + kDriver);
            regions["entry name"] = rendered::RegionOf(host, entry != nullptr ? entry->FindChild("Name") : nullptr);
            regions["entry level"] = rendered::RegionOf(host, entry != nullptr ? entry->FindChild("Level") : nullptr);
            std::string error;
            const auto image = rendered::Picture(host, shots / "cards.png", error);
            ASSERT_TRUE(image) << error;
            const std::vector<std::pair<const char*, const char*>> tabs{{"ComponentsTabButton", "Parts"}, {"DriversTabButton", "Drivers"}, {"BoostsTabButton", "Boosts"}};
            for (const auto& [button, caption] : tabs) {
                EXPECT_EQ(regions[button].text, caption);
                ExpectTextDrawn(*image, regions[button], caption);
                ExpectMostly(*image, regions[button], std::string(button) == "DriversTabButton" ? CardsScreenLook::TabOn : CardsScreenLook::TabOff, caption);
            }
            EXPECT_EQ(regions["entry name"].text, kDriverName);
            ExpectTextDrawn(*image, regions["entry name"], "the driver's name");
            EXPECT_EQ(regions["entry level"].text, "Lvl 2");
            ExpectTextDrawn(*image, regions["entry level"], "the driver's level");
        }
        // The drivers tab's button is lit and not tappable; the others are.
        const std::vector<std::string> tappable = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
        const auto has = [&tappable](const std::string& path) { return std::find(tappable.begin(), tappable.end(), path) != tappable.end(); };
        EXPECT_FALSE(has("CardsScreen/DriversTabButton"));
        EXPECT_TRUE(has("CardsScreen/ComponentsTabButton"));
        EXPECT_TRUE(has(std::string("CardsScreen/") + kDriver));

        // The driver's card stats popup, drawn with its name, level and stats.
        Tap(host, std::string("CardsScreen/") + kDriver);
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameCardStatsPopup::Shown() != nullptr; }, {.gameSeconds = 10.0}));
        boot_rig::RunFor(host, 0.3);
        UIGameCardStatsPopup* popup = UIGameCardStatsPopup::Shown();
        {
            kiln::GameObject& canvas = *popup->GetGameObject().FindChild("Canvas");
            std::string error;
            std::map<std::string, Region> regions;
            for (const char* path : {"Name", "Level", "Copies", "UpgradeButton", "CloseButton", "Stats/Stat0", "Stats/Stat4"}) regions[path] = rendered::RegionOf(host, canvas.FindChild(path));
            regions["Stats/Stat5"] = rendered::RegionOf(host, canvas.FindChild("Stats/Stat5"));
            const auto image = rendered::Picture(host, shots / "card-stats.png", error);
            ASSERT_TRUE(image) << error;
            EXPECT_EQ(regions["Name"].text, kDriverName);
            EXPECT_EQ(regions["Level"].text, "Level 2");
            EXPECT_EQ(regions["Copies"].text, "4/2") << "copies held against those level 3 needs";
            EXPECT_EQ(regions["UpgradeButton"].text, "Upgrade");
            EXPECT_EQ(regions["CloseButton"].text, "Close");
            EXPECT_EQ(regions["Stats/Stat0"].text, "Overtaking");
            EXPECT_EQ(regions["Stats/Stat4"].text, "Race start");
            EXPECT_FALSE(regions["Stats/Stat5"].shown) << "a driver has five stats";
            for (const char* path : {"Name", "Level", "UpgradeButton", "CloseButton", "Stats/Stat0", "Stats/Stat4"}) ExpectTextDrawn(*image, regions[path], path);
            // Each shown row's value is the driver's stat at level 2.
            const std::shared_ptr<DriverCard> driver = Cards()->GetDriverCard(kDriver, 2);
            ASSERT_NE(driver, nullptr);
            EXPECT_EQ(popup->StatRowText(0), "Overtaking " + std::to_string(driver->OvertakingUnbuffed()));
            EXPECT_EQ(popup->StatRowText(4), "Race start " + std::to_string(driver->RaceStartUnbuffed()));
        }

        // The upgrade, by taps: the popup's button, then the level-up popup's (skip, close).
        Tap(host, "CardStatsPopup/UpgradeButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameLevelUpPopup::Shown() != nullptr; }, {.gameSeconds = 30.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        EXPECT_EQ(UIGameLevelUpPopup::Shown()->m_currentLevel->GetText(), "2");
        EXPECT_EQ(UIGameLevelUpPopup::Shown()->m_nextLevel->GetText(), "3");
        for (int press = 0; press < 4 && UIGameLevelUpPopup::Shown() != nullptr; ++press) {
            Tap(host, "LevelUpPopup/Button");
            boot_rig::RunFor(host, 1.0);
        }
        EXPECT_EQ(UIGameLevelUpPopup::Shown(), nullptr) << "the level-up popup closes on its button";
        EXPECT_EQ(Cards()->GetCardRecordLevel(kDriver), 3);
        ASSERT_NE(UIGameCardStatsPopup::Shown(), nullptr);
        EXPECT_EQ(UIGameCardStatsPopup::Shown()->m_level->GetText(), "Level 3");
        EXPECT_EQ(UIGameCardStatsPopup::Shown()->m_copies->GetText(), "2/4");
        const std::vector<std::string> after = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
        EXPECT_EQ(std::find(after.begin(), after.end(), "CardStatsPopup/UpgradeButton"), after.end()) << "two copies are short of level 4's four";
        Tap(host, "CardStatsPopup/CloseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameCardStatsPopup::Shown() == nullptr; }, {.gameSeconds = 5.0}));
        EXPECT_EQ(DriverEntry(kDriver).second, "Lvl 3");

        // The drivers a page at a time: the next page holds other drivers, the previous one this driver again.
        EXPECT_FALSE(has("CardsScreen/PreviousPageButton")) << "the first page has none before it";
        Tap(host, "CardsScreen/NextPageButton");
        boot_rig::RunFor(host, 0.3);
        EXPECT_TRUE(DriverEntry(kDriver).first.empty());
        Tap(host, "CardsScreen/PreviousPageButton");
        boot_rig::RunFor(host, 0.3);
        EXPECT_EQ(DriverEntry(kDriver).second, "Lvl 3");

        // The tabs by their buttons.
        Tap(host, "CardsScreen/BoostsTabButton");
        EXPECT_TRUE(boot_rig::RunUntil(host, [] { return Overlay(OverlayNames::CardsScreenBoostsOverlay) != nullptr; }, {.gameSeconds = 5.0}));
        EXPECT_EQ(Overlay(OverlayNames::CardsScreenDriversOverlay), nullptr);
        Tap(host, "CardsScreen/ComponentsTabButton");
        EXPECT_TRUE(boot_rig::RunUntil(host, [] { return Overlay(OverlayNames::CardsScreenComponentsOverlay) != nullptr; }, {.gameSeconds = 5.0}));
        EXPECT_EQ(Overlay(OverlayNames::CardsScreenBoostsOverlay), nullptr);
    }, text);
    ASSERT_EQ(first, 0) << text;

    // The program again (a fresh data folder): the sync brings the upgraded driver.
    const int second = boot_rig::BootOnFixture(fixture, "pitlune-client-cards-screen-again-", [&](kiln::HeadlessHost& host) {
        ASSERT_NE(Cards(), nullptr);
        EXPECT_EQ(Cards()->GetCardRecordLevel(kDriver), 3);
        OpenCardsScreen(host);
        EXPECT_EQ(DriverEntry(kDriver), std::make_pair(std::string(kDriverName), std::string("Lvl 3")));
    }, text);
    EXPECT_EQ(second, 0) << text;
    std::filesystem::remove_all(shots);
}

// One entry of the drivers tab as it reads: name, level, car.
struct ListedDriver {
    std::string guid, name, level, car;
};

std::string OverlayText(const std::string& path) {
    kiln::GameObject* overlay = Overlay(OverlayNames::CardsScreenDriversOverlay);
    kiln::GameObject* object = overlay != nullptr ? overlay->FindChild(path) : nullptr;
    const QuarnText* text = object != nullptr && object->IsActiveInHierarchy() ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

// Every driver of the section, page by page from the first (turned back to it after).
std::vector<ListedDriver> ListedDrivers(kiln::HeadlessHost& host) {
    std::vector<ListedDriver> listed;
    const auto tappable = [&host](const std::string& path) {
        const std::vector<std::string> paths = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    };
    while (tappable("CardsScreen/PreviousPageButton")) Tap(host, "CardsScreen/PreviousPageButton");
    int pages = 0;
    for (;; ++pages) {
        kiln::GameObject* overlay = Overlay(OverlayNames::CardsScreenDriversOverlay);
        kiln::GameObject* cards = overlay != nullptr ? overlay->FindChild("Canvas/Cards") : nullptr;
        if (cards == nullptr) break;
        for (kiln::GameObject* entry : cards->GetChildren()) {
            const std::string base = "Canvas/Cards/" + entry->GetName() + "/";
            listed.push_back({entry->GetName(), OverlayText(base + "Name"), OverlayText(base + "Level"), OverlayText(base + "Car")});
        }
        if (!tappable("CardsScreen/NextPageButton") || pages > 10) break;
        Tap(host, "CardsScreen/NextPageButton");
    }
    for (; pages > 0; --pages) Tap(host, "CardsScreen/PreviousPageButton");
    return listed;
}

// The drivers tab by taps: the standard section lists the season's drivers who are not
// legendary with the count he owns; the sort button cycles default, unlock series, rarity and
// level and back (the list reordered each time, the legendary drivers never in it), the direction
// button reverses the default order exactly; the loadout in use's first driver is marked as car 1;
// the legendary section lists the legendary drivers in their fixed order with no sort.
TEST(CardsScreenProgramTest, TheDriversTabsSectionsAndSortsReorderItsDriversByTaps) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    std::string text;
    const int run = boot_rig::BootOnFixture(fixture, "pitlune-client-driver-lists-", [&](kiln::HeadlessHost& host) {
        OpenCardsScreen(host);
        ASSERT_NE(Cards(), nullptr);
        const std::set<std::string> legendary{"Dario Vance", "Yara Costa", "Kenji Arlo"};
        EXPECT_EQ(OverlayText("Canvas/SortButton/Caption"), "Default");
        EXPECT_EQ(OverlayText("Canvas/SortDirectionButton/Caption"), "Ascending");
        EXPECT_EQ(OverlayText("Canvas/DriversCount"), "9 / 9 owned");
        const std::vector<ListedDriver> byDefault = ListedDrivers(host);
        ASSERT_EQ(byDefault.size(), 9u);
        for (const ListedDriver& d : byDefault) EXPECT_FALSE(legendary.contains(d.name)) << d.name;
        // The default order starts with the first series' drivers and ends with the latest series'.
        const auto seriesOf = [](const ListedDriver& d) { return Cards()->GetDriverCard(d.guid, 1)->Series; };
        EXPECT_TRUE(std::is_sorted(byDefault.begin(), byDefault.end(), [&](const auto& a, const auto& b) { return seriesOf(a) < seriesOf(b); }));
        // The loadout in use's first driver drives car 1.
        const std::string first = rows::LoadoutInUseDriver(0);
        const auto marked = std::find_if(byDefault.begin(), byDefault.end(), [&](const ListedDriver& d) { return d.guid == first; });
        ASSERT_NE(marked, byDefault.end()) << first;
        EXPECT_EQ(marked->car, "Car 1");
        EXPECT_EQ(std::count_if(byDefault.begin(), byDefault.end(), [](const ListedDriver& d) { return d.car == "Car 1"; }), 1);

        // Descending is the default order reversed.
        Tap(host, "CardsScreen/SortDirectionButton");
        EXPECT_EQ(OverlayText("Canvas/SortDirectionButton/Caption"), "Descending");
        std::vector<ListedDriver> reversed = ListedDrivers(host);
        std::reverse(reversed.begin(), reversed.end());
        ASSERT_EQ(reversed.size(), byDefault.size());
        for (std::size_t i = 0; i < reversed.size(); ++i) EXPECT_EQ(reversed[i].guid, byDefault[i].guid) << i;
        Tap(host, "CardsScreen/SortDirectionButton");

        // The sort methods in turn; by level the levels climb.
        const std::vector<std::string> methods{"Unlock series", "Rarity", "Level", "Default"};
        for (const std::string& method : methods) {
            SCOPED_TRACE(method);
            Tap(host, "CardsScreen/SortButton");
            EXPECT_EQ(OverlayText("Canvas/SortButton/Caption"), method);
            const std::vector<ListedDriver> sorted = ListedDrivers(host);
            EXPECT_EQ(sorted.size(), byDefault.size());
            if (method == "Level") {
                const auto level = [](const ListedDriver& d) { return Cards()->GetCardRecordLevel(d.guid); };
                EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return level(a) < level(b); }));
            }
            if (method == "Rarity") {
                const auto rarity = [](const ListedDriver& d) { return static_cast<int>(Cards()->GetDriverCard(d.guid, 1)->CardRarity); };
                EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return rarity(a) < rarity(b); }));
            }
            if (method == "Default") {
                for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i].guid, byDefault[i].guid) << i;
            }
        }

        // The legendary section: its drivers in their fixed order, no sort.
        Tap(host, "CardsScreen/LegendaryDriversButton");
        EXPECT_EQ(OverlayText("Canvas/DriversCount"), "3 / 3 owned");
        EXPECT_EQ(OverlayText("Canvas/SortButton/Caption"), "") << "hidden";
        const std::vector<ListedDriver> legends = ListedDrivers(host);
        ASSERT_EQ(legends.size(), 3u);
        for (const ListedDriver& d : legends) EXPECT_TRUE(legendary.contains(d.name)) << d.name;
        const auto priority = [](const ListedDriver& d) { return Cards()->GetDriverCard(d.guid, 1)->SortPriority(); };
        EXPECT_TRUE(std::is_sorted(legends.begin(), legends.end(), [&](const auto& a, const auto& b) { return priority(a) < priority(b); }));
        // A legendary driver's tap opens his card stats.
        Tap(host, "CardsScreen/" + legends.front().guid);
        EXPECT_TRUE(boot_rig::RunUntil(host, [] { return tappaths::ResolveControl(*Game::ScreenManager(), "CardStatsPopup/CloseButton") != nullptr; },
                                       {.gameSeconds = 5.0}));
        Tap(host, "CardStatsPopup/CloseButton");
        EXPECT_TRUE(boot_rig::RunUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::CardStatsPopup); }, {.gameSeconds = 5.0}));
        Tap(host, "CardsScreen/StandardDriversButton");
        EXPECT_EQ(OverlayText("Canvas/DriversCount"), "9 / 9 owned");
        EXPECT_EQ(OverlayText("Canvas/SortButton/Caption"), "Default") << "the sort is kept";
    }, text);
    EXPECT_EQ(run, 0) << text;
}

// The card stats popup is modal: while it is open no control of the cards screen below it takes
// a tap (its tabs, the other drivers, the page buttons, the bars), the popup's own do; a tap on
// the tab button lands on the popup's cover and changes nothing. Closed, the screen takes taps again.
TEST(CardsScreenProgramTest, TheCardStatsPopupTakesTheTapsMeantForTheScreenBelowIt) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    std::string text;
    const int run = boot_rig::BootOnFixture(fixture, "pitlune-client-card-stats-modal-", [&](kiln::HeadlessHost& host) {
        OpenCardsScreen(host);
        Tap(host, std::string("CardsScreen/") + kDriver);
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameCardStatsPopup::Shown() != nullptr; }, {.gameSeconds = 10.0}));
        boot_rig::RunFor(host, 0.3);
        const std::vector<std::string> tappable = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
        std::vector<std::string> below, popup;
        for (const std::string& path : tappable) (path.rfind("CardStatsPopup/", 0) == 0 ? popup : below).push_back(path);
        EXPECT_TRUE(below.empty()) << "tappable under the popup: " << ::testing::PrintToString(below);
        EXPECT_FALSE(popup.empty());
        const std::string refused = tappaths::TapPath(host, *Game::ScreenManager(), "CardsScreen/BoostsTabButton", 30.0);
        EXPECT_FALSE(refused.empty()) << "the boosts tab's button took a tap through the popup";
        boot_rig::RunFor(host, 0.3);
        EXPECT_NE(Overlay(OverlayNames::CardsScreenDriversOverlay), nullptr);
        EXPECT_EQ(Overlay(OverlayNames::CardsScreenBoostsOverlay), nullptr);
        EXPECT_TRUE(Game::ScreenManager()->IsPopupOpen(PopupNames::CardStatsPopup));

        Tap(host, "CardStatsPopup/CloseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::CardStatsPopup); }, {.gameSeconds = 5.0}));
        Tap(host, "CardsScreen/BoostsTabButton");
        EXPECT_TRUE(boot_rig::RunUntil(host, [] { return Overlay(OverlayNames::CardsScreenBoostsOverlay) != nullptr; }, {.gameSeconds = 5.0}));
    }, text);
    EXPECT_EQ(run, 0) << text;
}

}  // namespace
}  // namespace pitlune::client
