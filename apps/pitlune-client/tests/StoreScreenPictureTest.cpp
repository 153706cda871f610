// The store screen's picture as the engine renders it in the booted program, read back from a
// PNG file: the player taps the coins in the top bar at home, and the store opens at its coins
// section: the section's title from the localisation, then one card per coins pack in the
// section's rows (four packs: two rows of two), each card the pack's name over its price.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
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

// Everything the test needs from the running program, so the checks can run once the boot is over.
// An empty image means no picture was taken, and error is then the message to print.
struct StorePicture {
    std::optional<kiln::CaptureImage> image;
    std::string error;
    std::map<std::string, rendered::Region> regions;  // by path under the screen
};

// Null covers a missing screen manager, no current screen and a current screen of another type
// alike, since dynamic_cast passes null through. That lets a wait loop call it on each try until
// the store appears.
UIGameStoreScreen* ShownStoreScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameStoreScreen*>(screens->CurrentScreen()) : nullptr;
}

// Must run while the host is alive with the store showing. Without the store it returns early,
// with a reason in error and no regions.
StorePicture TakeStorePicture(kiln::HeadlessHost& host, const std::filesystem::path& file, const std::vector<std::string>& paths) {
    StorePicture picture;
    UIGameStoreScreen* screen = ShownStoreScreen();
    if (screen == nullptr) {
        picture.error = "the store screen is not shown";
        return picture;
    }
    // Each region is stored by value under its path, because the lookup goes through live screen
    // objects while the checks read the map after the callback has ended.
    for (const std::string& path : paths) picture.regions[path] = rendered::RegionOf(host, screen->GetGameObject().FindChild(path));
    picture.image = rendered::Picture(host, file, picture.error);
    return picture;
}

const std::string kCoinsBlock = "Canvas/Page/Content/SoftCurrencySection";

// Cards count from zero in reading order, so PackPath(3) ends in /Items/SoftCurrencyItem3 and is
// the right card of the second row.
std::string PackPath(int i) { return kCoinsBlock + "/Items/SoftCurrencyItem" + std::to_string(i); }

TEST(StoreScreenPictureTest, TheCoinsInTheTopBarOpenTheStoresCoinsSectionWithEachPacksCardNameAndPrice) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    // The packs differ only in id, name and hard currency price; the amount is 1000 for each, so a
    // card is recognised by its name and price.
    auto pack = [](const std::string& id, const std::string& name, int64_t cash) {
        return nlohmann::ordered_json{{"id", id},          {"displayName", name}, {"type", 1},     {"softCurrencyPrice", 0},
                                      {"hardCurrencyPrice", cash}, {"amount", 1000}, {"itemId", ""}, {"maxAmount", 10}};
    };
    fixture.SetStoreEntries(nlohmann::ordered_json::array({pack("coins-a", "Coin Pouch", 150), pack("coins-b", "Coin Bag", 300),
                                                           pack("coins-c", "Coin Chest", 600), pack("coins-d", "Coin Vault", 1200)}));
    // One title plus three paths for each of four cards makes 13 regions. A path checked below has
    // to be listed here first.
    std::vector<std::string> paths{kCoinsBlock + "/Title"};
    for (int i = 0; i < 4; ++i) {
        paths.push_back(PackPath(i));
        paths.push_back(PackPath(i) + "/Name");
        paths.push_back(PackPath(i) + "/Price");
    }
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-store-picture-shots-");
    std::filesystem::create_directories(shots);
    std::string coinsButton, tapped;
    std::vector<std::string> packNames, packPrices;
    StorePicture picture;
    std::string text;
    // A failed ASSERT in this callback leaves only the callback, not the test. The picture then
    // stays empty, and the check on picture.image after the boot stops the test.
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-store-picture-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        ASSERT_NE(screens, nullptr);
        ASSERT_NE(manager, nullptr);
        // The tap needs home uncovered and the packs loaded, so all three conditions must hold in
        // the same try, within 60 game seconds.
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            return manager->IsReady() && manager->GetItemById("coins-d") != nullptr && !screens->IsAnyPopupOpen();
        }, {.gameSeconds = 60.0})) << "the store holds the fixture's packs, at home with no popup";
        coinsButton = rendered::TappablePathTo(host, *screens, "SoftCurrency");
        ASSERT_FALSE(coinsButton.empty()) << "the top bar's coins are tappable";
        tapped = tappaths::TapPath(host, *screens, coinsButton, 30.0);
        // The store being the current screen is not enough: the wait also asks for the fourth
        // card's object, so that the whole section is there to be read.
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            const UIGameStoreScreen* store = ShownStoreScreen();
            return store != nullptr && store->GetGameObject().FindChild(PackPath(3)) != nullptr;
        }, {.gameSeconds = 30.0})) << tappaths::OpenNow(*screens).Line();
        boot_rig::RunFor(host, 2.0);  // the page's move to the section
        const store::UIStoreScreen* page = StorePageOfGame().Page();
        ASSERT_NE(page, nullptr);
        // Names and prices come from the page's own items, so the drawn price is compared with the
        // page's formatted text and no currency format is fixed here.
        for (std::size_t i = 0; i < page->softCurrency.Count(); ++i) {
            packNames.push_back(page->softCurrency.Item(i)->DisplayName);
            packPrices.push_back(page->softCurrency.Item(i)->FormattedPrice);
        }
        picture = TakeStorePicture(host, shots / "coins.png", paths);
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    // The folder goes before the first check, as a failed ASSERT would return from the test and
    // leave it on disk. The picture is already held in memory.
    std::filesystem::remove_all(shots);
    ASSERT_EQ(code, 0) << text;
    ASSERT_EQ(tapped, "") << coinsButton;
    ASSERT_TRUE(picture.image) << picture.error;
    EXPECT_EQ(packNames, (std::vector<std::string>{"Coin Pouch", "Coin Bag", "Coin Chest", "Coin Vault"})) << "by price";

    const kiln::CaptureImage& image = *picture.image;
    EXPECT_EQ(picture.regions[kCoinsBlock + "/Title"].text, "Coins");
    rendered::ExpectTextDrawn(image, picture.regions[kCoinsBlock + "/Title"], "the coins section's title");
    // The name check above does not stop the test on a mismatch, so the second bound keeps the
    // index inside packNames when fewer than four items were read.
    for (int i = 0; i < 4 && i < static_cast<int>(packNames.size()); ++i) {
        SCOPED_TRACE(packNames[static_cast<std::size_t>(i)]);
        // The map's operator[] adds an empty region for an unknown key instead of failing, so
        // these paths must match the ones collected before the boot.
        const rendered::Region& card = picture.regions[PackPath(i)];
        const rendered::Region& name = picture.regions[PackPath(i) + "/Name"];
        const rendered::Region& price = picture.regions[PackPath(i) + "/Price"];
        rendered::ExpectMostly(image, card, StorePageLook::ItemCard, "the card");
        EXPECT_EQ(name.text, packNames[static_cast<std::size_t>(i)]);
        EXPECT_EQ(price.text, packPrices[static_cast<std::size_t>(i)]);
        rendered::ExpectTextDrawn(image, name, "the name");
        rendered::ExpectTextDrawn(image, price, "the price");
        // Vertical positions grow downwards, so the smaller bottom edge belongs to the text that
        // sits higher.
        EXPECT_LT(name.bottom, price.bottom) << "the name over the price";
    }
    const auto& card = [&](int i) -> const rendered::Region& { return picture.regions[PackPath(i)]; };
    EXPECT_EQ(card(0).top, card(1).top) << "the first row: two cards";
    EXPECT_LT(card(0).right, card(1).left);
    EXPECT_EQ(card(2).top, card(3).top) << "the second row: two cards";
    // Equality is allowed, so rows may touch but not overlap, whereas neighbours in a row need a
    // gap.
    EXPECT_LE(card(0).bottom, card(2).top) << "the second row below the first";
    EXPECT_EQ(card(0).left, card(2).left);
}

}  // namespace
}  // namespace pitlune::client
