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
#include "analytics/QuarnAnalytics.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Animator.h"
#include "features/collection/module/CarCustomisationScreen.h"
#include "features/collection/ui/LiveryItems.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The paint of a channel as the screen shows it (0xRRGGBBAA), 0 when it is missing.
uint32_t LvptPaint(const std::string& path) {
    kiln::GameObject* screen = LvptScreen();
    kiln::GameObject* object = screen != nullptr ? screen->FindChild(path) : nullptr;
    const QuarnImage* image = object != nullptr ? object->GetComponent<QuarnImage>() : nullptr;
    if (image == nullptr) return 0;
    const kiln::Color c = image->GetColor();
    const auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

bool LvptShown(const std::string& path) {
    kiln::GameObject* screen = LvptScreen();
    kiln::GameObject* object = screen != nullptr ? screen->FindChild(path) : nullptr;
    return object != nullptr && object->IsActiveInHierarchy();
}

// The palette's colours (data/client/livery_colours.json) the player picks by taps.
constexpr const char* kLvptHarbourBlue = "b7e1c2d0-5a3f-4e21-9c6d-000000000001";
constexpr const char* kLvptFlameOrange = "b7e1c2d0-5a3f-4e21-9c6d-000000000007";
constexpr const char* kLvptGraphite = "b7e1c2d0-5a3f-4e21-9c6d-000000000008";
constexpr uint32_t kLvptPalette[] = {0x1F4E9CFFu, 0xF2F2F2FFu, 0xD62828FFu, 0xFDE68AFFu, 0x0F172AFFu, 0x166534FFu, 0xF97316FFu, 0x374151FFu};

// The colours tab by taps: the equipped design, all three colours his to choose, starts in the
// palette's defaults; the colour selector paints a channel at once, its cancel puts the colours
// back, its confirm keeps them; randomise draws palette colours; Equip sends the colours, and
// leaving after it asks nothing. A partly recolourable design offers only its own colours,
// labelled by their place among them, and randomises nothing; a fixed design says its colours
// are its own; an unowned design tells the player to buy it first. After a restart the sync
// brings the colours back onto the car.
TEST(LiveriesProgramTest, TheCarsColoursAreChosenCancelledRandomisedAndEquippedByTapsAndTheRestartedProgramWearsThem) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-livery-colours-shots-");
    std::filesystem::create_directories(shots);
    std::string text;
    const std::string selector = "CarCustomisationScreen/";
    uint32_t secondary = 0;  // the randomised secondary colour he equips
    const Quarn::Analytics::InspectedProviderEvents provider("OfflineProductAnalytics");
    const int first = boot_rig::BootOnFixture(fixture, "pitlune-client-livery-colours-", [&](kiln::HeadlessHost& host) {
        LvptOpenScreen(host);
        LvptTap(host, "CarCustomisationScreen/ColoursTabButton");
        EXPECT_FALSE(LvptShown("Canvas/Liveries")) << "the colours take the list's place";
        const struct {
            const char* button;
            const char* caption;
            uint32_t swatch;
        } buttons[] = {{"ColourButton1", "Primary colour", 0x1F4E9CFFu},
                       {"ColourButton2", "Secondary colour", 0xF2F2F2FFu},
                       {"ColourButton3", "Tertiary colour", 0xD62828FFu}};
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.button);
            EXPECT_TRUE(LvptTappable(host, selector + b.button));
            EXPECT_EQ(LvptText(std::string("Canvas/Colours/") + b.button + "/Caption"), b.caption);
            EXPECT_EQ(LvptPaint(std::string("Canvas/Colours/") + b.button + "/Swatch"), b.swatch);
        }
        EXPECT_EQ(LvptPaint("Canvas/CarPaint/Channel1"), 0x1F4E9CFFu);
        EXPECT_FALSE(LvptTappable(host, "CarCustomisationScreen/EquipButton"));

        // Tried and cancelled: the car wears its colour again.
        LvptTap(host, "CarCustomisationScreen/ColourButton1");
        EXPECT_EQ(LvptText("Canvas/ColourSelector/SelectorTitle"), "Primary colour");
        EXPECT_FALSE(LvptTappable(host, selector + kLvptHarbourBlue)) << "the colour on the car is not chosen again";
        EXPECT_EQ(LvptText(std::string("Canvas/ColourSelector/Swatches/") + kLvptHarbourBlue + "/State"), "On the car");
        LvptTap(host, selector + kLvptFlameOrange);
        EXPECT_EQ(LvptPaint("Canvas/CarPaint/Channel1"), 0xF97316FFu) << "the car follows at once";
        {
            kiln::GameObject* screen = LvptScreen();
            ASSERT_NE(screen, nullptr);
            const rendered::Region swatch = rendered::RegionOf(host, screen->FindChild(std::string("Canvas/ColourSelector/Swatches/") + kLvptFlameOrange));
            const rendered::Region paint = rendered::RegionOf(host, screen->FindChild("Canvas/CarPaint/Channel1"));
            const rendered::Region onCar = rendered::RegionOf(host, screen->FindChild(std::string("Canvas/ColourSelector/Swatches/") + kLvptFlameOrange + "/State"));
            std::string error;
            const auto image = rendered::Picture(host, shots / "colour-selector.png", error);
            ASSERT_TRUE(image) << error;
            rendered::ExpectMostly(*image, swatch, LiveryUIColour(0xF97316FFu), "the swatch");
            rendered::ExpectMostly(*image, paint, LiveryUIColour(0xF97316FFu), "the car's primary paint");
            rendered::ExpectTextDrawn(*image, onCar, "the chosen swatch's words");
        }
        LvptTap(host, "CarCustomisationScreen/CancelColourButton");
        EXPECT_EQ(LvptPaint("Canvas/CarPaint/Channel1"), 0x1F4E9CFFu);
        EXPECT_FALSE(LvptShown("Canvas/ColourSelector"));
        EXPECT_FALSE(LvptTappable(host, "CarCustomisationScreen/EquipButton")) << "nothing differs from what is on the car";

        // Randomised as the three swatches' animation ends: while they play the car keeps its
        // colours, then it wears three of the palette. A draw may repeat the car's colours: up to
        // five draws until one differs.
        const auto carPaint = [] {
            return std::vector<uint32_t>{LvptPaint("Canvas/CarPaint/Channel1"), LvptPaint("Canvas/CarPaint/Channel2"),
                                         LvptPaint("Canvas/CarPaint/Channel3")};
        };
        const auto swatchesIn = [](const char* state) {
            kiln::GameObject* screen = LvptScreen();
            for (const char* button : {"ColourButton1", "ColourButton2", "ColourButton3"}) {
                kiln::GameObject* swatch = screen != nullptr ? screen->FindChild(std::string("Canvas/Colours/") + button + "/Swatch") : nullptr;
                auto* animator = swatch != nullptr ? swatch->GetComponent<kiln::Animator>() : nullptr;
                if (animator == nullptr || !animator->GetCurrentAnimatorStateInfo(0).IsName(state)) return false;
            }
            return true;
        };
        bool recoloured = false;
        for (int draw = 0; draw < 5 && !recoloured; ++draw) {
            SCOPED_TRACE("draw " + std::to_string(draw));
            const std::vector<uint32_t> before = carPaint();
            const std::string tapped = tappaths::TapPath(host, *Game::ScreenManager(), "CarCustomisationScreen/RandomiseButton", 30.0);
            ASSERT_EQ(tapped, "");
            EXPECT_TRUE(swatchesIn("SeriesUnlock")) << "the swatches play their randomise animation";
            EXPECT_EQ(carPaint(), before) << "the colours wait for the animation's end";
            ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return swatchesIn("Idle"); }, {.gameSeconds = 5.0}));
            boot_rig::RunFor(host, 0.1);
            for (const uint32_t paint : carPaint())
                EXPECT_NE(std::find(std::begin(kLvptPalette), std::end(kLvptPalette), paint), std::end(kLvptPalette)) << std::hex << paint;
            recoloured = carPaint() != before;
        }
        EXPECT_TRUE(recoloured) << "the animation's end drew no colours onto the car";

        // Chosen and kept, then equipped: leaving asks nothing.
        LvptTap(host, "CarCustomisationScreen/ColourButton1");
        if (LvptTappable(host, selector + kLvptFlameOrange)) LvptTap(host, selector + kLvptFlameOrange);
        LvptTap(host, "CarCustomisationScreen/ConfirmColourButton");
        LvptTap(host, "CarCustomisationScreen/ColourButton3");
        if (LvptTappable(host, selector + kLvptGraphite)) LvptTap(host, selector + kLvptGraphite);
        LvptTap(host, "CarCustomisationScreen/ConfirmColourButton");
        EXPECT_EQ(LvptPaint("Canvas/CarPaint/Channel1"), 0xF97316FFu);
        EXPECT_EQ(LvptPaint("Canvas/CarPaint/Channel3"), 0x374151FFu);
        EXPECT_EQ(LvptPaint("Canvas/Colours/ColourButton1/Swatch"), 0xF97316FFu);
        secondary = LvptPaint("Canvas/CarPaint/Channel2");
        LvptTap(host, "CarCustomisationScreen/EquipButton");
        EXPECT_FALSE(LvptTappable(host, "CarCustomisationScreen/EquipButton"));

        // A partly recolourable design: its second and third colours, as its primary and secondary.
        LvptTap(host, "CarCustomisationScreen/LiveriesTabButton");
        LvptTap(host, "CarCustomisationScreen/livery-4");
        LvptTap(host, "CarCustomisationScreen/ColoursTabButton");
        EXPECT_FALSE(LvptShown("Canvas/Colours/ColourButton1"));
        EXPECT_EQ(LvptText("Canvas/Colours/ColourButton2/Caption"), "Primary colour");
        EXPECT_EQ(LvptText("Canvas/Colours/ColourButton3/Caption"), "Secondary colour");
        EXPECT_EQ(LvptPaint("Canvas/Colours/ColourButton2/Swatch"), 0xFDE68AFFu) << "its own paint's colour to start";
        EXPECT_TRUE(LvptShown("Canvas/Colours/RandomiseButton"));
        EXPECT_FALSE(LvptTappable(host, "CarCustomisationScreen/RandomiseButton")) << "its inactive variant";
        // A fixed design: its colours are its own.
        LvptTap(host, "CarCustomisationScreen/LiveriesTabButton");
        LvptTap(host, "CarCustomisationScreen/livery-6");
        LvptTap(host, "CarCustomisationScreen/ColoursTabButton");
        EXPECT_TRUE(LvptShown("Canvas/Colours/PresetLiveryMessage"));
        EXPECT_EQ(LvptText("Canvas/Colours/PresetLiveryMessage"), "This livery's colours are its own");
        for (const char* button : {"ColourButton1", "ColourButton2", "ColourButton3"}) EXPECT_FALSE(LvptTappable(host, selector + button));
        // An unowned design: bought first.
        LvptTap(host, "CarCustomisationScreen/LiveriesTabButton");
        LvptTap(host, "CarCustomisationScreen/livery-5");
        LvptTap(host, "CarCustomisationScreen/ColoursTabButton");
        LvptTap(host, "CarCustomisationScreen/ColourButton1");
        EXPECT_EQ(LvptNotice(), "Buy this livery to choose its colours");
        EXPECT_FALSE(LvptShown("Canvas/ColourSelector"));
        LvptTap(host, "CarCustomisationScreen/NoticeConfirmButton");
        // Back on the equipped design, leaving asks nothing.
        LvptTap(host, "CarCustomisationScreen/LiveriesTabButton");
        LvptTap(host, "CarCustomisationScreen/livery-1");
        EXPECT_EQ(LvptPaint("Canvas/CarPaint/Channel1"), 0xF97316FFu) << "the design keeps the colours equipped with it";
        LvptTap(host, "CarCustomisationScreen/BackButton");
        EXPECT_EQ(LvptNotice(), "");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return LvptScreen() == nullptr; }, {.gameSeconds = 5.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
    }, text);
    ASSERT_EQ(first, 0) << text;
    // Leaving on other colours than he came in with reports them once, as RGBA texts.
    std::vector<Quarn::Analytics::EventParameters> customised;
    for (const auto& [name, payload] : provider.Events())
        if (name == "Livery.Customised") customised.push_back(payload);
    ASSERT_EQ(customised.size(), 1u);
    EXPECT_EQ(customised.front().value("Livery", std::string()), "livery-1") << customised.front().dump();
    EXPECT_EQ(customised.front().value("Colour1", std::string()), "F97316FF");
    EXPECT_EQ(customised.front().value("Colour2", std::string()), fmt::format("{:08X}", secondary));
    EXPECT_EQ(customised.front().value("Colour3", std::string()), "374151FF");
    EXPECT_EQ(customised.front().value("IsFTUE", std::string()), "False");

    // The program again (a fresh data folder): the sync brings the colours back onto the car.
    const int second = boot_rig::BootOnFixture(fixture, "pitlune-client-livery-colours-again-", [&](kiln::HeadlessHost& host) {
        LvptOpenScreen(host);
        EXPECT_EQ(LvptText("Canvas/CarPaint/LiveryName"), "Harbour Blue");
        EXPECT_EQ(LvptPaint("Canvas/CarPaint/Channel1"), 0xF97316FFu);
        EXPECT_EQ(LvptPaint("Canvas/CarPaint/Channel2"), secondary);
        EXPECT_EQ(LvptPaint("Canvas/CarPaint/Channel3"), 0x374151FFu);
    }, text);
    EXPECT_EQ(second, 0) << text;
    std::filesystem::remove_all(shots);
}

}  // namespace
}  // namespace pitlune::client
