// The car customisation screen in the booted program on the embedded backend's coherent world,
// by taps only. The cards screen's button opens it with the content's designs, cheapest first:
// the one on the car equipped, the owned ones owned, the others at their price. A tapped design
// goes on the car (its name, its paint's three channels drawn from the built material, its
// floating decals); an unowned one is bought for its price in bucks (the backend charges them)
// and then equipped; one the player cannot afford is refused with its price named and nothing
// charged; leaving with a tried design asks first, and leaving anyway puts the equipped one back.
// After a
// restart of the program the sync brings the bought design, on the car, and the bucks left.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/collection/module/CarCustomisationScreen.h"
#include "features/collection/ui/LiveryItems.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// The world's bucks, and the design he buys (Sunset Orange, paint F97316 / 1E293B / FACC15, its
// flags beside the car) and the one he cannot afford after it.
constexpr int64_t kLvptBucks = 1996;
constexpr const char* kLvptBought = "livery-3";
constexpr int64_t kLvptBoughtPrice = 1500;
constexpr const char* kLvptTooDear = "livery-5";

void LvptTap(kiln::HeadlessHost& host, const std::string& path) {
    const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
    ASSERT_TRUE(error.empty()) << path << ": " << error << " (" << tappaths::OpenNow(*Game::ScreenManager()).Line() << ")";
    boot_rig::RunFor(host, 0.3);
}

bool LvptTappable(kiln::HeadlessHost& host, const std::string& path) {
    const std::vector<std::string> tappable = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
    return std::find(tappable.begin(), tappable.end(), path) != tappable.end();
}

int64_t LvptBucks() {
    const SessionState* session = Game::BackendSessionState();
    return session != nullptr ? session->PremiumCurrency : -1;
}

kiln::GameObject* LvptScreen() {
    UIGameCarCustomisationScreen* screen = UIGameCarCustomisationScreen::Shown();
    return screen != nullptr ? &screen->GetGameObject() : nullptr;
}

std::string LvptText(const std::string& path) {
    kiln::GameObject* screen = LvptScreen();
    kiln::GameObject* object = screen != nullptr ? screen->FindChild(path) : nullptr;
    const QuarnText* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : "<none>";
}

// Each design's title and state, in the list's order.
std::vector<std::pair<std::string, std::string>> LvptItems() {
    std::vector<std::pair<std::string, std::string>> items;
    kiln::GameObject* screen = LvptScreen();
    kiln::GameObject* list = screen != nullptr ? screen->FindChild("Canvas/Liveries") : nullptr;
    if (list == nullptr) return items;
    for (kiln::GameObject* item : list->GetChildren()) {
        const auto text = [item](const char* child) {
            kiln::GameObject* label = item->FindChild(child);
            const QuarnText* shown = label != nullptr ? label->GetComponent<QuarnText>() : nullptr;
            return shown != nullptr ? shown->GetText() : std::string();
        };
        items.emplace_back(item->GetName() + " " + text("Title"), text("State"));
    }
    return items;
}

// To the car customisation screen by the cards screen's button, from home or the cards screen.
void LvptOpenScreen(kiln::HeadlessHost& host) {
    QuarnScreenManager* screens = Game::ScreenManager();
    ASSERT_NE(screens, nullptr);
    std::string tap;
    ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
        if (screens->IsAnyPopupOpen()) return false;
        tap = rendered::TappablePathTo(host, *screens, "CustomiseCarButton");
        if (tap.empty()) tap = rendered::TappablePathTo(host, *screens, "CardsTab");
        return !tap.empty();
    }, {.gameSeconds = 60.0})) << tappaths::OpenNow(*screens).Line();
    if (tap.find("CustomiseCarButton") == std::string::npos) {
        LvptTap(host, tap);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return !rendered::TappablePathTo(host, *screens, "CustomiseCarButton").empty(); },
                                       {.gameSeconds = 10.0}));
        tap = rendered::TappablePathTo(host, *screens, "CustomiseCarButton");
    }
    LvptTap(host, tap);
    ASSERT_TRUE(boot_rig::RunUntil(host, [] { return LvptScreen() != nullptr; }, {.gameSeconds = 10.0})) << tappaths::OpenNow(*screens).Line();
}

// The screen's notice: its message while it shows, else "".
std::string LvptNotice() {
    kiln::GameObject* screen = LvptScreen();
    kiln::GameObject* notice = screen != nullptr ? screen->FindChild("Canvas/Notice") : nullptr;
    return notice != nullptr && notice->IsActiveInHierarchy() ? LvptText("Canvas/Notice/Message") : std::string();
}

TEST(LiveriesProgramTest, ALiveryIsBoughtAndEquippedByTapsAndTheRestartedProgramWearsIt) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-liveries-shots-");
    std::filesystem::create_directories(shots);
    std::string text;
    const std::vector<std::pair<std::string, std::string>> before{
        {"livery-1 Harbour Blue", "Equipped"}, {"livery-2 Paddock Grey", "Owned"},  {"livery-3 Sunset Orange", "1500 bucks"},
        {"livery-4 Forest Green", "Owned"},    {"livery-5 Royal Purple", "2500 bucks"}, {"livery-6 Night Black", "Owned"}};
    std::vector<std::pair<std::string, std::string>> after = before;
    after[0].second = "Owned";
    after[2].second = "Equipped";

    const int first = boot_rig::BootOnFixture(fixture, "pitlune-client-liveries-", [&](kiln::HeadlessHost& host) {
        EXPECT_EQ(LvptBucks(), kLvptBucks);
        LvptOpenScreen(host);
        EXPECT_EQ(LvptItems(), before);
        EXPECT_EQ(LvptText("Canvas/CarPaint/LiveryName"), "Harbour Blue");
        EXPECT_FALSE(LvptTappable(host, "CarCustomisationScreen/BuyButton")) << "the equipped design is owned";
        EXPECT_FALSE(LvptTappable(host, "CarCustomisationScreen/EquipButton")) << "and already on the car";
        EXPECT_FALSE(LvptTappable(host, "CarCustomisationScreen/livery-1")) << "the design on the car is not chosen again";

        // The design goes on the car: its name, its paint and its flags, drawn.
        LvptTap(host, std::string("CarCustomisationScreen/") + kLvptBought);
        EXPECT_EQ(LvptText("Canvas/CarPaint/LiveryName"), "Sunset Orange");
        EXPECT_EQ(LvptText("Canvas/BuyButton/Caption"), "Buy 1500");
        {
            kiln::GameObject* screen = LvptScreen();
            ASSERT_NE(screen, nullptr);
            std::map<std::string, rendered::Region> regions;
            for (const char* path : {"Canvas/CarPaint/Channel1", "Canvas/CarPaint/Channel2", "Canvas/CarPaint/Channel3", "Canvas/CarPaint/LiveryName",
                                     "Canvas/FloatingDecals/SunsetFlags", "Canvas/FloatingDecals/RoyalBanners", "Canvas/BuyButton"})
                regions[path] = rendered::RegionOf(host, screen->FindChild(path));
            regions["item"] = rendered::RegionOf(host, screen->FindChild(std::string("Canvas/Liveries/") + kLvptBought));
            std::string error;
            const auto image = rendered::Picture(host, shots / "car-customisation.png", error);
            ASSERT_TRUE(image) << error;
            rendered::ExpectMostly(*image, regions["Canvas/CarPaint/Channel1"], LiveryUIColour(0xF97316FFu), "the primary paint");
            rendered::ExpectMostly(*image, regions["Canvas/CarPaint/Channel2"], LiveryUIColour(0x1E293BFFu), "the secondary paint");
            rendered::ExpectMostly(*image, regions["Canvas/CarPaint/Channel3"], LiveryUIColour(0xFACC15FFu), "the tertiary paint");
            rendered::ExpectMostly(*image, regions["item"], CarCustomisationLook::OnCar, "the design on the car");
            rendered::ExpectTextDrawn(*image, regions["Canvas/CarPaint/LiveryName"], "the design's name");
            rendered::ExpectTextDrawn(*image, regions["Canvas/BuyButton"], "the price on the buy button");
            EXPECT_TRUE(regions["Canvas/FloatingDecals/SunsetFlags"].shown);
            EXPECT_FALSE(regions["Canvas/FloatingDecals/RoyalBanners"].shown) << "another design's set";
        }

        // Bought for its price, then equipped.
        LvptTap(host, "CarCustomisationScreen/BuyButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return LvptItems().size() > 2 && LvptItems()[2].second == "Owned"; }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        EXPECT_EQ(LvptBucks(), kLvptBucks - kLvptBoughtPrice);
        EXPECT_FALSE(LvptTappable(host, "CarCustomisationScreen/BuyButton"));
        LvptTap(host, "CarCustomisationScreen/EquipButton");
        EXPECT_EQ(LvptItems(), after);
        EXPECT_FALSE(LvptTappable(host, "CarCustomisationScreen/EquipButton"));

        // A design dearer than the bucks left: refused with its price, nothing charged.
        LvptTap(host, std::string("CarCustomisationScreen/") + kLvptTooDear);
        LvptTap(host, "CarCustomisationScreen/BuyButton");
        EXPECT_EQ(LvptNotice(), "This livery costs 2500 bucks.");
        EXPECT_FALSE(LvptTappable(host, "CarCustomisationScreen/NoticeCancelButton")) << "a notice, not a question";
        EXPECT_FALSE(LvptTappable(host, std::string("CarCustomisationScreen/") + kLvptBought)) << "the notice covers the list";
        LvptTap(host, "CarCustomisationScreen/NoticeConfirmButton");
        EXPECT_EQ(LvptNotice(), "");
        EXPECT_EQ(LvptBucks(), kLvptBucks - kLvptBoughtPrice);
        EXPECT_EQ(LvptItems()[4].second, "2500 bucks");

        // Leaving with it on the car asks first: staying keeps it there, leaving puts the
        // equipped design back on the car.
        LvptTap(host, "CarCustomisationScreen/BackButton");
        EXPECT_EQ(LvptNotice(), "The livery you tried is not on your car yet.");
        LvptTap(host, "CarCustomisationScreen/NoticeCancelButton");
        EXPECT_EQ(LvptNotice(), "");
        EXPECT_EQ(LvptText("Canvas/CarPaint/LiveryName"), "Royal Purple");
        LvptTap(host, tappaths::k_backControl);
        EXPECT_EQ(LvptNotice(), "The livery you tried is not on your car yet.") << "the phone's back asks the same";
        LvptTap(host, "CarCustomisationScreen/NoticeConfirmButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return LvptScreen() == nullptr; }, {.gameSeconds = 5.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        LvptOpenScreen(host);
        EXPECT_EQ(LvptText("Canvas/CarPaint/LiveryName"), "Sunset Orange");
        EXPECT_EQ(LvptItems(), after);
    }, text);
    ASSERT_EQ(first, 0) << text;

    // The program again (a fresh data folder): the sync brings the design, on the car, and the bucks.
    const int second = boot_rig::BootOnFixture(fixture, "pitlune-client-liveries-again-", [&](kiln::HeadlessHost& host) {
        EXPECT_EQ(LvptBucks(), kLvptBucks - kLvptBoughtPrice);
        LvptOpenScreen(host);
        EXPECT_EQ(LvptItems(), after);
        EXPECT_EQ(LvptText("Canvas/CarPaint/LiveryName"), "Sunset Orange");
    }, text);
    EXPECT_EQ(second, 0) << text;
    std::filesystem::remove_all(shots);
}

}  // namespace
}  // namespace pitlune::client
