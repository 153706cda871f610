// The store screen's picture as the engine renders it in the booted program, read back from a
// PNG file: the player taps the store tab at home; the quick-menu bar's buttons show their
// sections' titles from the localisation, and a tap on its crates button brings the crates
// section into view: its title, then one card per crate in the section's rows (four crates: two
// rows of two), each card the crate's name over its price.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedParts.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/store/module/StoreScreenWiring.h"
#include "features/store/store/StoreManager.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

struct StorePicture {
    std::optional<kiln::CaptureImage> image;
    std::string error;
    std::map<std::string, rendered::Part> parts;  // by path under the screen
};

UIGameStoreScreen* ShownStoreScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameStoreScreen*>(screens->CurrentScreen()) : nullptr;
}

StorePicture TakeStorePicture(kiln::HeadlessHost& host, const std::filesystem::path& file, const std::vector<std::string>& paths) {
    StorePicture picture;
    UIGameStoreScreen* screen = ShownStoreScreen();
    if (screen == nullptr) {
        picture.error = "the store screen is not shown";
        return picture;
    }
    for (const std::string& path : paths) picture.parts[path] = rendered::PartOf(host, screen->GetGameObject().FindChild(path));
    picture.image = rendered::Picture(host, file, picture.error);
    return picture;
}

const std::string kCratesBlock = "Canvas/Page/Content/CratesSection";

std::string CratePath(int i) { return kCratesBlock + "/Items/Item" + std::to_string(i); }

TEST(StoreScreenPictureTest, TheStoreShowsItsQuickMenuTitlesAndTheCratesSectionsCardsWithNamesAndPrices) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    auto crate = [](const std::string& id, const std::string& name, int64_t coins) {
        return nlohmann::ordered_json{{"id", id},     {"displayName", name}, {"type", 6},        {"softCurrencyPrice", coins},
                                      {"hardCurrencyPrice", 0}, {"amount", 1}, {"itemId", "crate-id"}, {"maxAmount", 5}};
    };
    fixture.SetStoreEntries(nlohmann::ordered_json::array({crate("crate-a", "Pit Crate", 900), crate("crate-b", "Garage Crate", 1800),
                                                           crate("crate-c", "Paddock Crate", 2700), crate("crate-d", "Podium Crate", 3600)}));
    const std::vector<std::string> quickMenu{"Crates", "Boosts", "SoftCurrency", "PremiumCurrency"};
    const std::map<std::string, std::string> quickMenuTitles{
        {"Crates", "Crates"}, {"Boosts", "Boosts"}, {"SoftCurrency", "Coins"}, {"PremiumCurrency", "Bucks"}};
    std::vector<std::string> paths{kCratesBlock + "/Title"};
    for (const std::string& section : quickMenu) paths.push_back("Canvas/QuickMenuBar/QuickMenu" + section + "/" + section + "Button");
    for (int i = 0; i < 4; ++i) {
        paths.push_back(CratePath(i));
        paths.push_back(CratePath(i) + "/Name");
        paths.push_back(CratePath(i) + "/Price");
    }
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-store-picture-shots-");
    std::filesystem::create_directories(shots);
    std::string storeTab, tapped, cratesTapped;
    std::vector<std::string> crateNames, cratePrices;
    StorePicture top, crates;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-store-picture-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        ASSERT_NE(screens, nullptr);
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            return manager->IsReady() && manager->GetItemById("crate-d") != nullptr && !screens->IsAnyPopupOpen();
        }, {.gameSeconds = 60.0})) << "the store holds the fixture's crates, at home with no popup";
        storeTab = rendered::TappablePathTo(host, *screens, "StoreTab");
        ASSERT_FALSE(storeTab.empty()) << "the home's store tab is tappable";
        tapped = tappaths::TapPath(host, *screens, storeTab, 30.0);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            const UIGameStoreScreen* store = ShownStoreScreen();
            return store != nullptr && store->GetGameObject().FindChild(CratePath(3)) != nullptr;
        }, {.gameSeconds = 30.0})) << tappaths::OpenNow(*screens).Line();
        boot_rig::RunFor(host, 0.5);
        const store::UIStoreScreen* page = StorePageOfGame().Page();
        ASSERT_NE(page, nullptr);
        for (std::size_t i = 0; i < page->crates.Count(); ++i) {
            crateNames.push_back(page->crates.Item(i)->DisplayName);
            cratePrices.push_back(page->crates.Item(i)->FormattedPrice);
        }
        top = TakeStorePicture(host, shots / "top.png", paths);
        cratesTapped = tappaths::TapPath(host, *screens, rendered::TappablePathTo(host, *screens, "CratesButton"), 30.0);
        boot_rig::RunFor(host, 2.0);
        crates = TakeStorePicture(host, shots / "crates.png", paths);
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    std::filesystem::remove_all(shots);
    ASSERT_EQ(code, 0) << text;
    ASSERT_EQ(tapped, "") << storeTab;
    ASSERT_TRUE(top.image) << top.error;
    ASSERT_TRUE(crates.image) << crates.error;
    ASSERT_EQ(crateNames.size(), 4u);

    // The quick-menu bar's buttons each show their section's title.
    for (const std::string& section : quickMenu) {
        const rendered::Part& button = top.parts["Canvas/QuickMenuBar/QuickMenu" + section + "/" + section + "Button"];
        EXPECT_EQ(button.text, quickMenuTitles.at(section)) << section;
        rendered::ExpectTextDrawn(*top.image, button, section + "'s quick-menu button");
    }

    // The crates button brought the crates section into view: its title, and each crate's card
    // with its name over its price, in two rows of two.
    ASSERT_EQ(cratesTapped, "");
    const kiln::CaptureImage& image = *crates.image;
    EXPECT_EQ(crates.parts[kCratesBlock + "/Title"].text, "Crates");
    rendered::ExpectTextDrawn(image, crates.parts[kCratesBlock + "/Title"], "the crates section's title");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(crateNames[static_cast<std::size_t>(i)]);
        const rendered::Part& card = crates.parts[CratePath(i)];
        const rendered::Part& name = crates.parts[CratePath(i) + "/Name"];
        const rendered::Part& price = crates.parts[CratePath(i) + "/Price"];
        rendered::ExpectMostly(image, card, StorePageLook::ItemCard, "the card");
        EXPECT_EQ(name.text, crateNames[static_cast<std::size_t>(i)]);
        EXPECT_EQ(price.text, cratePrices[static_cast<std::size_t>(i)]);
        rendered::ExpectTextDrawn(image, name, "the name");
        rendered::ExpectTextDrawn(image, price, "the price");
        EXPECT_LT(name.bottom, price.bottom) << "the name over the price";
    }
    const auto& card = [&](int i) -> const rendered::Part& { return crates.parts[CratePath(i)]; };
    EXPECT_EQ(card(0).top, card(1).top) << "the first row: two cards";
    EXPECT_LT(card(0).right, card(1).left);
    EXPECT_EQ(card(2).top, card(3).top) << "the second row: two cards";
    EXPECT_LE(card(0).bottom, card(2).top) << "the second row below the first";
    EXPECT_EQ(card(0).left, card(2).left);
}

}  // namespace
}  // namespace pitlune::client
