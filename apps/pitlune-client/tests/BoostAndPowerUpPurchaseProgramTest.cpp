// Buying boosts, power-ups and coins in the booted program on the embedded backend's coherent
// world, by taps only, each read back after a restart of the program:
// - the cards screen's boosts tab lists the standard boosts first; a standard boost's tap opens
//   its buy popup (drawn by the engine: name, owned count, effect, three packs fewest first), a
//   pack's tap charges its coins and adds its copies, and a boost that is not standard opens its
//   information in place of packs;
// - the store's power-up card opens the packs of its power-up, shortest first, with the time left
//   of the one running; a pack's tap charges its bucks and runs the power-up on from its expiry;
//   product analytics hears the effect the reply applied ("Client.PowerUp.Get") and, once it
//   has run out, its end with the minutes it ran ("Client.PowerUp.Expire");
// - the store's coin card opens the pack's confirmation, whose buy button charges its bucks and
//   credits its coins;
// - the store's card entry opens the card's popup in store mode, whose purchase button buys the
//   entry's copies for its coins.

#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/BuyBoostPopupWiring.h"
#include "features/collection/module/BuyPowerUpPopupWiring.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

using rendered::ExpectTextDrawn;
using Region = rendered::Region;

// The world's standard speed boost (its three packs: 1 for 100 coins, 5 for 450, 15 for 1,200)
// and a boost of the world that is not standard.
constexpr const char* kSpeedBoost = "599fd54b-4438-4928-9d4c-51eb3c0c5a24";
constexpr const char* kSlipstreamBoost = "5a062320-197e-5b37-be4e-7cca1b73e48b";
// The world store's card entry: five copies of this driver for 4,000 coins.
constexpr const char* kStoreDriver = "c6d5b370-b6c3-5d63-87a2-683933c24688";

std::vector<Quarn::Analytics::EventParameters> NamedEvents(const Quarn::Analytics::InspectedProviderEvents& provider, const std::string& name) {
    std::vector<Quarn::Analytics::EventParameters> found;
    for (const auto& [event, payload] : provider.Events())
        if (event == name) found.push_back(payload);
    return found;
}

const CardManager* Cards() { return dynamic_cast<const CardManager*>(Game::CardManager()); }
const PowerUpsManager* PowerUps() { return dynamic_cast<const PowerUpsManager*>(Game::PowerUpsManager()); }
int64_t Coins() { return Game::BackendSessionState() != nullptr ? Game::BackendSessionState()->SoftCurrency : -1; }
int64_t Bucks() { return Game::BackendSessionState() != nullptr ? Game::BackendSessionState()->PremiumCurrency : -1; }

bool PopupOpen(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name);
}

// Taps the control of that path, failing the test with the reason it could not.
void Tap(kiln::HeadlessHost& host, const std::string& path) {
    const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
    ASSERT_TRUE(error.empty()) << path << ": " << error << " (" << tappaths::OpenNow(*Game::ScreenManager()).Line() << ")";
}

// Waits for a tappable control whose path ends in `name` and taps it.
void TapNamed(kiln::HeadlessHost& host, const std::string& name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    ASSERT_NE(screens, nullptr);
    std::string path;
    ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return !(path = rendered::TappablePathTo(host, *screens, name)).empty(); },
                                   {.gameSeconds = 60.0}))
        << "no tappable " << name << " (" << tappaths::OpenNow(*screens).Line() << ")";
    boot_rig::RunFor(host, 0.5);  // a moving page settled, and the taps come apart
    Tap(host, path);
}

std::string TextAt(const kiln::GameObject* root, const std::string& path) {
    const kiln::GameObject* object = root != nullptr ? root->FindChild(path) : nullptr;
    const QuarnText* text = object != nullptr && object->IsActiveInHierarchy() ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

void WaitForStoreReady(kiln::HeadlessHost& host) {
    ASSERT_TRUE(boot_rig::RunUntil(host, [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && !screens->IsAnyPopupOpen() && Game::StoreManager() != nullptr && Game::StoreManager()->IsReady();
    }, {.gameSeconds = 60.0})) << tappaths::OpenNow(*Game::ScreenManager()).Line() << " ready "
                                 << (Game::StoreManager() != nullptr && Game::StoreManager()->IsReady());
}

TEST(BoostAndPowerUpPurchaseProgramTest, AStandardBoostsPackIsBoughtFromTheBoostsTabAndTheRestartedProgramHoldsIt) {
    const boot_rig::ProgramRows programRows;  // the program's settings of the rows (the store's among them)
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-buy-boost-shots-");
    std::filesystem::create_directories(shots);
    int32_t ownedBefore = -1;
    int64_t coinsBefore = -1;
    std::string text;

    const int first = boot_rig::BootOnFixture(fixture, "pitlune-client-buy-boost-", [&](kiln::HeadlessHost& host) {
        WaitForStoreReady(host);
        ASSERT_NE(Cards(), nullptr);
        ownedBefore = Cards()->GetNumOwnedBoosts(kSpeedBoost);
        coinsBefore = Coins();
        ASSERT_GE(coinsBefore, 450);
        TapNamed(host, "CardsTab");
        TapNamed(host, "BoostsTabButton");
        {
            // The standard boost's entry: its name, its effect at its tier and its count.
            std::string path;
            ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return !(path = rendered::TappablePathTo(host, *Game::ScreenManager(), kSpeedBoost)).empty(); },
                                           {.gameSeconds = 30.0}));
            const kiln::GameObject* tab = &Game::ScreenManager()->GetOverlay(OverlayNames::CardsScreenBoostsOverlay)->GetGameObject();
            const std::string entry = std::string("Canvas/Boosts/") + kSpeedBoost;
            EXPECT_EQ(TextAt(tab, entry + "/Name"), "Speed Boost");
            EXPECT_EQ(TextAt(tab, entry + "/Effects").rfind("Speed +", 0), 0u) << TextAt(tab, entry + "/Effects");
            EXPECT_EQ(TextAt(tab, entry + "/Count"), "x" + std::to_string(ownedBefore));
        }
        TapNamed(host, kSpeedBoost);
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameBuyBoostPopup::Shown() != nullptr; }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.3);
        UIGameBuyBoostPopup* popup = UIGameBuyBoostPopup::Shown();
        EXPECT_EQ(popup->BoostId(), kSpeedBoost);
        kiln::GameObject* canvas = popup->GetGameObject().FindChild("Canvas");
        ASSERT_NE(canvas, nullptr);
        {
            std::map<std::string, Region> regions;
            for (const char* path : {"Name", "Owned", "Effects/Effect0", "Pack0/Amount", "Pack0/Price", "Pack1/Amount", "Pack2/Price"})
                regions[path] = rendered::RegionOf(host, canvas->FindChild(path));
            std::string error;
            const auto image = rendered::Picture(host, shots / "buy-boost.png", error);
            ASSERT_TRUE(image) << error;
            const std::map<std::string, std::string> expected{{"Name", "Speed Boost"},
                                                              {"Owned", "Owned: " + std::to_string(ownedBefore)},
                                                              {"Pack0/Amount", "+1"},
                                                              {"Pack0/Price", "100"},
                                                              {"Pack1/Amount", "+5"},
                                                              {"Pack2/Price", "1,200"}};
            for (const auto& [path, shown] : expected) {
                EXPECT_EQ(regions[path].text, shown) << path;
                ExpectTextDrawn(*image, regions[path], path);
            }
            EXPECT_EQ(regions["Effects/Effect0"].text.rfind("Speed +", 0), 0u) << regions["Effects/Effect0"].text;
            EXPECT_FALSE(canvas->FindChild("Effects/Effect1")->IsActiveSelf()) << "the boost has one tier";
        }

        // Five copies for 450 coins.
        Tap(host, "BuyBoostPopup/Pack1");
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return Cards()->GetNumOwnedBoosts(kSpeedBoost) == ownedBefore + 5; }, {.gameSeconds = 30.0}));
        boot_rig::RunFor(host, 0.5);
        EXPECT_EQ(Coins(), coinsBefore - 450);
        EXPECT_EQ(TextAt(canvas, "Owned"), "Owned: " + std::to_string(ownedBefore + 5)) << "the open popup follows the count";
        EXPECT_EQ(fixture.RequestsTo("api/game/purchasestoreentry").size(), 1u);
        Tap(host, "BuyBoostPopup/CloseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !PopupOpen(PopupNames::BuyBoostPopup); }, {.gameSeconds = 10.0}));
        // The tab's entry shows the new count.
        EXPECT_EQ(TextAt(&Game::ScreenManager()->GetOverlay(OverlayNames::CardsScreenBoostsOverlay)->GetGameObject(),
                         std::string("Canvas/Boosts/") + kSpeedBoost + "/Count"),
                  "x" + std::to_string(ownedBefore + 5));
        // A boost that is not standard shows its information, with nothing to buy.
        TapNamed(host, kSlipstreamBoost);
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PopupOpen(PopupNames::BoostOfferPopup); }, {.gameSeconds = 10.0}));
        EXPECT_FALSE(PopupOpen(PopupNames::BuyBoostPopup));
    }, text);
    ASSERT_EQ(first, 0) << text;

    const int second = boot_rig::BootOnFixture(fixture, "pitlune-client-buy-boost-again-", [&](kiln::HeadlessHost& host) {
        WaitForStoreReady(host);
        ASSERT_NE(Cards(), nullptr);
        EXPECT_EQ(Cards()->GetNumOwnedBoosts(kSpeedBoost), ownedBefore + 5);
        EXPECT_EQ(Coins(), coinsBefore - 450);
    }, text);
    EXPECT_EQ(second, 0) << text;
    std::filesystem::remove_all(shots);
}

TEST(BoostAndPowerUpPurchaseProgramTest, PowerUpAndCoinPacksAreBoughtFromTheStoreAndTheRestartedProgramHoldsThem) {
    const boot_rig::ProgramRows programRows;  // the program's settings of the rows (the store's among them)
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-buy-power-up-shots-");
    std::filesystem::create_directories(shots);
    int64_t bucksBefore = -1, coinsBefore = -1;
    base::DateTime expiryBefore;
    std::string text;

    const int first = boot_rig::BootOnFixture(fixture, "pitlune-client-buy-power-up-", [&](kiln::HeadlessHost& host) {
        WaitForStoreReady(host);
        ASSERT_NE(PowerUps(), nullptr);
        const std::optional<PowerUpEffect> running = PowerUps()->GetEffect(PowerUpType::PowerUpCoins);
        ASSERT_TRUE(running) << "the world's player has double coins running";
        expiryBefore = running->ExpiresAt;
        bucksBefore = Bucks();
        coinsBefore = Coins();
        TapNamed(host, "StoreTab");
        TapNamed(host, "PowerUpsButton");
        TapNamed(host, "PowerUpsItem0");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameBuyPowerUpPopup::Shown() != nullptr; }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.3);
        UIGameBuyPowerUpPopup* popup = UIGameBuyPowerUpPopup::Shown();
        EXPECT_EQ(popup->Type(), PowerUpType::PowerUpCoins);
        const kiln::GameObject* canvas = popup->GetGameObject().FindChild("Canvas");
        EXPECT_EQ(TextAt(canvas, "Name"), "Double Coins");
        // Shortest first, whatever the store's order.
        EXPECT_EQ(TextAt(canvas, "Pack0/Duration"), "30 m");
        EXPECT_EQ(TextAt(canvas, "Pack0/Price"), "10");
        EXPECT_EQ(TextAt(canvas, "Pack1/Duration"), "1 h");
        EXPECT_EQ(TextAt(canvas, "Pack2/Duration"), "24 h");
        EXPECT_EQ(TextAt(canvas, "Pack2/Price"), "120");
        EXPECT_EQ(TextAt(canvas, "Pack3/Duration"), "") << "three packs";
        const std::string statusBefore = TextAt(canvas, "Status/Timer");
        EXPECT_EQ(statusBefore.rfind("Ends in ", 0), 0u) << statusBefore;
        {
            // Drawn by the engine: the name, the status and the packs' durations over their backgrounds.
            std::map<std::string, Region> regions;
            for (const char* path : {"Name", "Status/Timer", "Pack0/Duration", "Pack2/Price"}) regions[path] = rendered::RegionOf(host, canvas->FindChild(path));
            std::string error;
            const auto image = rendered::Picture(host, shots / "buy-power-up.png", error);
            ASSERT_TRUE(image) << error;
            for (const auto& [path, region] : regions) ExpectTextDrawn(*image, region, path);
            rendered::ExpectMostly(*image, rendered::RegionOf(host, canvas->FindChild("Pack2")), BuyPowerUpPopupLook::Packs[2], "the third pack's Epic background");
        }

        // The hour's pack for 18 bucks runs on from the expiry.
        Tap(host, "BuyPowerUpPopup/Pack1");
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            const std::optional<PowerUpEffect> now = PowerUps()->GetEffect(PowerUpType::PowerUpCoins);
            return now && now->ExpiresAt > expiryBefore;
        }, {.gameSeconds = 30.0}));
        boot_rig::RunFor(host, 0.5);
        EXPECT_EQ(PowerUps()->GetEffect(PowerUpType::PowerUpCoins)->ExpiresAt, expiryBefore + base::TimeSpan::FromHours(1));
        EXPECT_EQ(Bucks(), bucksBefore - 18);
        EXPECT_NE(TextAt(canvas, "Status/Timer"), statusBefore) << "the status follows the new expiry";
        Tap(host, "BuyPowerUpPopup/CloseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !PopupOpen(PopupNames::BuyPowerUpPopup); }, {.gameSeconds = 10.0}));

        // A thousand coins for 20 bucks, through the pack's confirmation.
        TapNamed(host, "SoftCurrencyButton");
        TapNamed(host, "SoftCurrencyItem0");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PopupOpen(PopupNames::BuySoftCurrencyPopup); }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.3);
        const kiln::GameObject* confirm = &Game::ScreenManager()->GetPopup(PopupNames::BuySoftCurrencyPopup)->GetGameObject();
        EXPECT_EQ(TextAt(confirm, "Canvas/Coins"), "1,000");
        EXPECT_EQ(TextAt(confirm, "Canvas/BuyButton/Price"), "20");
        Tap(host, "BuySoftCurrencyPopup/BuyButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return Coins() == coinsBefore + 1000; }, {.gameSeconds = 30.0}));
        boot_rig::RunFor(host, 0.5);
        EXPECT_EQ(Bucks(), bucksBefore - 18 - 20);
        EXPECT_FALSE(PopupOpen(PopupNames::BuySoftCurrencyPopup));
        EXPECT_EQ(fixture.RequestsTo("api/game/purchasestoreentry").size(), 2u);
    }, text);
    ASSERT_EQ(first, 0) << text;

    const int second = boot_rig::BootOnFixture(fixture, "pitlune-client-buy-power-up-again-", [&](kiln::HeadlessHost& host) {
        WaitForStoreReady(host);
        ASSERT_NE(PowerUps(), nullptr);
        const std::optional<PowerUpEffect> running = PowerUps()->GetEffect(PowerUpType::PowerUpCoins);
        ASSERT_TRUE(running);
        EXPECT_EQ(running->ExpiresAt, expiryBefore + base::TimeSpan::FromHours(1));
        EXPECT_EQ(Bucks(), bucksBefore - 38);
        EXPECT_EQ(Coins(), coinsBefore + 1000);
    }, text);
    EXPECT_EQ(second, 0) << text;
    std::filesystem::remove_all(shots);
}

TEST(BoostAndPowerUpPurchaseProgramTest, ThePacksStatusWidgetOpensTheRunningPowerUpsEndCountingDown) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-power-up-ends-in-shots-");
    std::filesystem::create_directories(shots);
    std::string text;

    const int run = boot_rig::BootOnFixture(fixture, "pitlune-client-power-up-ends-in-", [&](kiln::HeadlessHost& host) {
        WaitForStoreReady(host);
        ASSERT_NE(PowerUps(), nullptr);
        ASSERT_TRUE(PowerUps()->GetEffect(PowerUpType::PowerUpCoins)) << "the world's player has double coins running for a day";
        TapNamed(host, "StoreTab");
        TapNamed(host, "PowerUpsButton");
        TapNamed(host, "PowerUpsItem0");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameBuyPowerUpPopup::Shown() != nullptr; }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.3);
        Tap(host, "BuyPowerUpPopup/Status");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PopupOpen(PopupNames::PowerUpEndsInPopup); }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.3);
        const kiln::GameObject* canvas = Game::ScreenManager()->GetPopup(PopupNames::PowerUpEndsInPopup)->GetGameObject().FindChild("Canvas");
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(TextAt(canvas, "Name"), "Double Coins");
        EXPECT_EQ(TextAt(canvas, "Description"), "Doubles the coins you win in races.");
        // A day from the world's moment, the boot's seconds gone: "Ends in 23 h M m".
        const auto minutesOf = [](const std::string& duration) {
            int hours = -1, minutes = -1;
            return std::sscanf(duration.c_str(), "Ends in %d h %d m", &hours, &minutes) == 2 && hours == 23 ? minutes : -1;
        };
        const std::string first = TextAt(canvas, "Duration");
        const int minutesFirst = minutesOf(first);
        EXPECT_GE(minutesFirst, 50) << first;
        {
            std::map<std::string, Region> regions;
            for (const char* path : {"Name", "Description", "Duration", "CloseButton/Caption"}) regions[path] = rendered::RegionOf(host, canvas->FindChild(path));
            std::string error;
            const auto image = rendered::Picture(host, shots / "power-up-ends-in.png", error);
            ASSERT_TRUE(image) << error;
            for (const auto& [path, region] : regions) ExpectTextDrawn(*image, region, path);
        }
        // It counts down while open: two minutes on, the minutes read two fewer.
        boot_rig::RunFor(host, 120.0);
        EXPECT_EQ(minutesOf(TextAt(canvas, "Duration")), minutesFirst - 2) << first << " then " << TextAt(canvas, "Duration");

        // Closed, it leaves the packs open below it.
        Tap(host, "PowerUpEndsInPopup/CloseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !PopupOpen(PopupNames::PowerUpEndsInPopup); }, {.gameSeconds = 10.0}));
        EXPECT_TRUE(PopupOpen(PopupNames::BuyPowerUpPopup));
        EXPECT_FALSE(PopupOpen(PopupNames::PowerUpExpiredPopUp));
    }, text);
    EXPECT_EQ(run, 0) << text;
    std::filesystem::remove_all(shots);
}

// A power-up bought that runs out while its packs are open: the world's store sells double flags
// for a minute (the player has none running). Bought by taps, the status widget counts it down;
// a minute on the game's clock later it reads that it has ended, and its tap opens the expired
// popup of double flags (the store has more of it: its buy button shows), drawn by the engine.
// Closed, it leaves the packs open below it, the widget still ended.
TEST(BoostAndPowerUpPurchaseProgramTest, AShortPowerUpBoughtRunsOutAndTheStatusWidgetsTapOpensItsExpiredPopup) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    constexpr int32_t kFlags = static_cast<int32_t>(PowerUpType::PowerUpFlags);
    fixture.SellWorldPowerUp(kFlags, 60, 5);
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-power-up-expired-shots-");
    std::filesystem::create_directories(shots);
    std::string text;
    const Quarn::Analytics::InspectedProviderEvents product("OfflineProductAnalytics");

    const int run = boot_rig::BootOnFixture(fixture, "pitlune-client-power-up-expired-", [&](kiln::HeadlessHost& host) {
        WaitForStoreReady(host);
        ASSERT_NE(PowerUps(), nullptr);
        ASSERT_FALSE(PowerUps()->GetEffect(PowerUpType::PowerUpFlags)) << "the world's player has no double flags running";
        const int64_t bucksBefore = Bucks();
        TapNamed(host, "StoreTab");
        TapNamed(host, "PowerUpsButton");
        // The power-up cards go by type: double flags' comes after double coins'.
        int last = -1;
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            for (int k = 0; k < 8; ++k)
                if (tappaths::ResolveControl(*Game::ScreenManager(), "StoreScreen/PowerUpsItem" + std::to_string(k)) != nullptr) last = k;
            return last > 0;
        }, {.gameSeconds = 10.0})) << "the store shows one power-up card";
        TapNamed(host, "PowerUpsItem" + std::to_string(last));
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameBuyPowerUpPopup::Shown() != nullptr; }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.3);
        UIGameBuyPowerUpPopup* popup = UIGameBuyPowerUpPopup::Shown();
        ASSERT_EQ(popup->Type(), PowerUpType::PowerUpFlags);
        const kiln::GameObject* canvas = popup->GetGameObject().FindChild("Canvas");
        EXPECT_EQ(TextAt(canvas, "Name"), "Double Flags");
        EXPECT_EQ(TextAt(canvas, "Pack0/Duration"), "1 m");
        EXPECT_EQ(TextAt(canvas, "Status/Timer"), "") << "nothing runs yet: the widget is hidden";

        Tap(host, "BuyPowerUpPopup/Pack0");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PowerUps()->GetEffect(PowerUpType::PowerUpFlags).has_value(); }, {.gameSeconds = 30.0}));
        boot_rig::RunFor(host, 0.5);
        EXPECT_EQ(Bucks(), bucksBefore - 5);
        const std::string running = TextAt(canvas, "Status/Timer");
        EXPECT_EQ(running.rfind("Ends in ", 0), 0u) << running;
        // The purchase's reply applied a new minute of double flags: reported once, as new.
        const std::vector<Quarn::Analytics::EventParameters> got = NamedEvents(product, "Client.PowerUp.Get");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].value("PowerUpType", std::string()), "PowerUpFlags") << got[0].dump();
        EXPECT_FALSE(got[0].value("ExtendFlag", true)) << got[0].dump();
        EXPECT_NEAR(got[0].value("PowerUpDuration", 0.0), 1.0, 0.05) << got[0].dump();
        EXPECT_NEAR(got[0].value("PowerUpNewDuration", 0.0), got[0].value("PowerUpDuration", -1.0), 1e-9) << got[0].dump();
        EXPECT_EQ(got[0].value("PowerUpPreviousRemainingDuration", -1.0), 0.0) << got[0].dump();
        EXPECT_TRUE(NamedEvents(product, "Client.PowerUp.Expire").empty()) << "nothing has ended yet";

        // A minute on: ended, and still held (until the next race).
        boot_rig::RunFor(host, 65.0);
        EXPECT_EQ(TextAt(canvas, "Status/Timer"), "Ended");
        // The expiry check reports the ended effect with its recorded minute, once.
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return !NamedEvents(product, "Client.PowerUp.Expire").empty(); }, {.gameSeconds = 30.0}))
            << "the ended power-up was never reported";
        boot_rig::RunFor(host, 2.0);
        const std::vector<Quarn::Analytics::EventParameters> ended = NamedEvents(product, "Client.PowerUp.Expire");
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].value("PowerUpType", std::string()), "PowerUpFlags") << ended[0].dump();
        EXPECT_NEAR(ended[0].value("PowerUpTotalDuration", 0.0), 1.0, 0.05) << ended[0].dump();
        ASSERT_TRUE(PowerUps()->GetEffect(PowerUpType::PowerUpFlags).has_value());
        EXPECT_FALSE(PopupOpen(PopupNames::PowerUpExpiredPopUp)) << "nothing opens it by itself over the store";
        Tap(host, "BuyPowerUpPopup/Status");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return PopupOpen(PopupNames::PowerUpExpiredPopUp); }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.3);
        EXPECT_FALSE(PopupOpen(PopupNames::PowerUpEndsInPopup));
        EXPECT_FALSE(Game::ScreenManager()->GetPopup(PopupNames::PowerUpExpiredPopUp)->PayloadUnread()) << "it reads the ended types it was given";
        const kiln::GameObject* expired = Game::ScreenManager()->GetPopup(PopupNames::PowerUpExpiredPopUp)->GetGameObject().FindChild("Canvas");
        ASSERT_NE(expired, nullptr);
        EXPECT_EQ(TextAt(expired, "PowerUpDescription"), "Your Double Flags power-up has ended.\n\nGet another one in the store.");
        EXPECT_NE(tappaths::ResolveControl(*Game::ScreenManager(), "PowerUpExpiredPopUp/BuyButton"), nullptr) << "the store sells it";
        {
            std::map<std::string, Region> regions;
            regions["PowerUpDescription"] = rendered::RegionOf(host, expired->FindChild("PowerUpDescription"));
            std::string error;
            const auto image = rendered::Picture(host, shots / "power-up-expired.png", error);
            ASSERT_TRUE(image) << error;
            for (const auto& [path, region] : regions) ExpectTextDrawn(*image, region, path);
        }
        Tap(host, "PowerUpExpiredPopUp/CloseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return !PopupOpen(PopupNames::PowerUpExpiredPopUp); }, {.gameSeconds = 10.0}));
        EXPECT_TRUE(PopupOpen(PopupNames::BuyPowerUpPopup));
        EXPECT_EQ(TextAt(canvas, "Status/Timer"), "Ended");
    }, text);
    EXPECT_EQ(run, 0) << text;
    std::filesystem::remove_all(shots);
}

TEST(BoostAndPowerUpPurchaseProgramTest, TheStoresCardEntryIsBoughtFromItsCardPopupAndTheRestartedProgramHoldsItsCopies) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.EnableRaceSide();
    int32_t copiesBefore = -1;
    int64_t coinsBefore = -1;
    std::string text;

    const int first = boot_rig::BootOnFixture(fixture, "pitlune-client-buy-store-card-", [&](kiln::HeadlessHost& host) {
        WaitForStoreReady(host);
        ASSERT_NE(Cards(), nullptr);
        copiesBefore = Cards()->GetCardRecordAmount(kStoreDriver);
        coinsBefore = Coins();
        ASSERT_GE(coinsBefore, 4000);
        TapNamed(host, "StoreTab");
        TapNamed(host, "CardsItem0");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameCardStatsPopup::Shown() != nullptr; }, {.gameSeconds = 10.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.3);
        Tap(host, "CardStatsPopup/PurchaseButton");
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return Cards()->GetCardRecordAmount(kStoreDriver) == copiesBefore + 5; }, {.gameSeconds = 30.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        boot_rig::RunFor(host, 0.5);
        EXPECT_EQ(Coins(), coinsBefore - 4000);
        EXPECT_EQ(fixture.RequestsTo("api/game/purchasestoreentry").size(), 1u);
    }, text);
    ASSERT_EQ(first, 0) << text;

    const int second = boot_rig::BootOnFixture(fixture, "pitlune-client-buy-store-card-again-", [&](kiln::HeadlessHost& host) {
        WaitForStoreReady(host);
        ASSERT_NE(Cards(), nullptr);
        EXPECT_EQ(Cards()->GetCardRecordAmount(kStoreDriver), copiesBefore + 5);
        EXPECT_EQ(Coins(), coinsBefore - 4000);
    }, text);
    EXPECT_EQ(second, 0) << text;
}

}  // namespace
}  // namespace pitlune::client
