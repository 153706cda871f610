// The spin game in the booted program on the fixture backend's coherent world with its spin game
// switched on, driven by taps only, then read back after a restart on the same data folder and
// backend. No spin of the world player's is due at the boot, so it goes home, whose spin entry
// opens the spinner screen: its ring holds the twelve prizes of his wheel and the counter his two
// free spin tickets. The drop rates list the wheel. A tap on the pedal plays a spin: the
// car stops on the segment of the prize the server paid (the wheel's crate), the reward popup
// names it and its claim opens the crate card by card, whose coins and driver reach the balance
// and the collection. The second spin pays cash; with no free spin left the screen offers the
// due gold spin for sale without a pedal, and back leads home, whose spin entry opens that offer
// again. After the restart the balances, the card and the spent spins are the server's and the
// boot goes home, not to the spinner.
// The spinner screen is also pictured as the engine renders it, read back with its texts.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/module/OpenCratePopupView.h"
#include "features/crates/module/SpinnerPopupsView.h"
#include "analytics/QuarnAnalytics.h"
#include "features/crates/module/SpinnerScreenView.h"
#include "features/crates/ui/SpinnerPrizeItems.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/store/spin/SpinnerState.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureWorldSpinner.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnTextPro.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

using SpinState = UISpinnerScreen::UISpinnerState;
constexpr double kFramesPerSecond = 30.0;
// The world's first driver card: the wheel's crate gives one more of it.
constexpr const char* kWorldDriver = "7e73e2bd-4706-51b1-8e30-6330be86bbf1";

ClientOutcome SpBoot(testing::FixtureBackend& fixture, const std::filesystem::path& data,
                     const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out) {
    return boot_rig::BootOnFolder(fixture, data, play, out);
}

bool SpOpen(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name);
}

template <class T>
T* SpPopup(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return SpOpen(name) ? dynamic_cast<T*>(screens->GetPopup(name)) : nullptr;
}

std::optional<ScreenNames> SpCurrent() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    if (current == nullptr) return std::nullopt;
    return current->ScreenName();
}

UIGameSpinnerScreen* SpScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr && current->ScreenName() == ScreenNames::SpinnerScreen ? dynamic_cast<UIGameSpinnerScreen*>(current) : nullptr;
}

int64_t SpBalance(store::QZCurrencyType currency) {
    const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
    return purchases.balance ? purchases.balance(currency).value_or(-1) : -1;
}

int32_t SpDriverCount() {
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    return cards != nullptr ? cards->GetCardRecordAmount(kWorldDriver) : -1;
}

// The world player's timed free spin, later on the world's day (its sync's).
constexpr const char* kWorldTimedFreeSpin = "2026-06-15T18:00:00Z";

std::string SpTap(kiln::HeadlessHost& host, const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return "no screen manager";
    return tappaths::TapPath(host, *screens, path, kFramesPerSecond);
}

bool SpUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition, double seconds = 30.0) {
    return static_cast<bool>(boot_rig::RunUntil(host, condition, {.gameSeconds = seconds}));
}

std::string SpText(const QuarnText* text) { return text != nullptr ? text->GetText() : std::string(); }

std::string SpText(const kiln::Ref<QuarnTextPro>& text) { return text.Get() != nullptr ? text.Get()->GetText() : std::string(); }

struct SpinSeen {
    bool tapped = false;
    std::string tap;
    int32_t prizeSegment = -1, segmentUnderCar = -2;
    std::string prizeTile;
    bool rewardShown = false, goldBackground = true;
    std::string rewardTitle, bucksValue;
    bool crateObject = false, bucksObject = false;
    std::string claimTap;
};

// A tap on the pedal, the spin to its reward popup, what the popup shows, then its claim.
void PlaySpin(kiln::HeadlessHost& host, SpinSeen& seen) {
    seen.tap = SpTap(host, "SpinnerScreen/Pedal");
    seen.tapped = seen.tap.empty();
    if (!seen.tapped) return;
    seen.rewardShown = SpUntil(host, [] { return SpPopup<UIGameSpinnerRewardPopup>(PopupNames::SpinnerRewardPopup) != nullptr; });
    if (const UIGameSpinnerScreen* screen = SpScreen(); screen != nullptr && screen->Logic() != nullptr) {
        seen.prizeSegment = screen->Logic()->PrizeSegment();
        seen.segmentUnderCar = screen->SegmentUnderCar();
        if (seen.prizeSegment >= 0 && seen.prizeSegment < UISpinnerScreen::k_segments) {
            if (const UISpinnerPrizeItem* tile = screen->m_tiles[static_cast<std::size_t>(seen.prizeSegment)]) seen.prizeTile = SpText(tile->m_text);
        }
    }
    const auto* popup = SpPopup<UIGameSpinnerRewardPopup>(PopupNames::SpinnerRewardPopup);
    if (popup == nullptr) return;
    seen.goldBackground = popup->m_goldBG.Get() != nullptr && popup->m_goldBG.Get()->IsActiveInHierarchy();
    if (popup->m_rewardTitle.Get() != nullptr && popup->m_rewardTitle.Get()->GetGameObject().IsActiveInHierarchy()) {
        seen.rewardTitle = SpText(popup->m_rewardTitle);
    }
    seen.crateObject = popup->m_crateRewardObject.Get() != nullptr && popup->m_crateRewardObject.Get()->IsActiveInHierarchy();
    seen.bucksObject = popup->m_bucksRewardObject.Get() != nullptr && popup->m_bucksRewardObject.Get()->IsActiveInHierarchy();
    seen.bucksValue = SpText(popup->m_bucksValueText);
    seen.claimTap = SpTap(host, "SpinnerRewardPopup/ClaimButton");
}

struct FirstRun {
    bool homeFirst = false;
    std::string entryTap;
    bool spinnerFirst = false;
    bool ready = false, gold = true;
    std::string freeCount, goldCount;
    std::vector<std::string> tiles;
    // The picture.
    std::optional<kiln::CaptureImage> picture;
    std::string pictureError;
    rendered::Region title, freeSpins, pedal, dropRates;
    std::vector<rendered::Region> tileRegions, tileTextRegions;  // a prize tile, and its text's box
    // The drop rates.
    std::string dropRatesTap;
    std::vector<std::string> rowNames, rowChances;
    bool dropRatesClosed = false;
    // The two spins.
    int64_t coins = -1, cash = -1;
    int32_t driver = -1;
    SpinSeen crate, bucks;
    bool openingShown = false, openingClosed = false;
    int32_t cardsShown = 0;
    std::vector<std::string> cardTitles, cardCounts;  // each prize card's title and count
    std::string freeCountAfterFirst;
    bool goldOffered = false, purchaseShown = false, pedalShown = true;
    std::string backTap;
    bool home = false;
    std::string homeEntryTap;
    bool goldFromHome = false, homeAgain = false;
    int64_t coinsAfter = -1, cashAfter = -1;
    int32_t driverAfter = -1;
};

void PlayFirstRun(kiln::HeadlessHost& host, FirstRun& seen, const std::filesystem::path& picture) {
    seen.homeFirst = SpUntil(host, [] { return SpCurrent() == ScreenNames::HomeScreen && !Game::ScreenManager()->IsAnyPopupOpen(); });
    if (!seen.homeFirst) return;
    boot_rig::RunFor(host, 0.5);
    seen.entryTap = SpTap(host, "HomeScreen/SpinnersPanel");
    seen.spinnerFirst = SpUntil(host, [] {
        const UIGameSpinnerScreen* screen = SpScreen();
        return screen != nullptr && screen->Logic() != nullptr && screen->Logic()->State() == SpinState::Ready &&
               !Game::ScreenManager()->IsAnyPopupOpen();
    });
    if (!seen.spinnerFirst) return;
    UIGameSpinnerScreen* screen = SpScreen();
    seen.ready = screen->Logic()->PedalShown();
    seen.gold = screen->Logic()->IsGoldSpin();
    seen.freeCount = SpText(screen->m_freeSpinsText);
    seen.goldCount = SpText(screen->m_goldSpinsText);
    for (const UISpinnerPrizeItem* tile : screen->m_tiles) seen.tiles.push_back(tile != nullptr ? SpText(tile->m_text) : "");
    seen.coins = SpBalance(store::QZCurrencyType::SoftCurrency);
    seen.cash = SpBalance(store::QZCurrencyType::HardCurrency);
    seen.driver = SpDriverCount();

    // The screen as the engine draws it.
    const QuarnScreenManager& screens = *Game::ScreenManager();
    seen.title = rendered::RegionOf(host, tappaths::ResolveControl(screens, "SpinnerScreen/Title"));
    seen.freeSpins = rendered::RegionOf(host, tappaths::ResolveControl(screens, "SpinnerScreen/FreeSpins"));
    seen.pedal = rendered::RegionOf(host, tappaths::ResolveControl(screens, "SpinnerScreen/Pedal"));
    seen.dropRates = rendered::RegionOf(host, tappaths::ResolveControl(screens, "SpinnerScreen/DropRatesButton"));
    for (const UISpinnerPrizeItem* tile : screen->m_tiles) {
        seen.tileRegions.push_back(rendered::RegionOf(host, tile != nullptr ? &tile->GetGameObject() : nullptr));
        seen.tileTextRegions.push_back(rendered::RegionOf(host, tile != nullptr && tile->m_text.Get() != nullptr ? &tile->m_text.Get()->GetGameObject() : nullptr));
    }
    seen.picture = rendered::Picture(host, picture, seen.pictureError);

    // The drop rates of the wheel, then closed.
    seen.dropRatesTap = SpTap(host, "SpinnerScreen/DropRatesButton");
    if (SpUntil(host, [] { return SpPopup<UIGameSpinnerDropRatePopup>(PopupNames::SpinDropRatePopup) != nullptr; })) {
        for (const auto& row : SpPopup<UIGameSpinnerDropRatePopup>(PopupNames::SpinDropRatePopup)->Rows()) {
            const UISpinnerDropRateItem* item = row.Get();
            seen.rowNames.push_back(item != nullptr ? SpText(item->m_itemName) : "");
            seen.rowChances.push_back(item != nullptr ? SpText(item->m_itemPercentageDrop) : "");
        }
        SpTap(host, "SpinDropRatePopup/CloseButton");
        seen.dropRatesClosed = SpUntil(host, [] { return !SpOpen(PopupNames::SpinDropRatePopup); });
    }

    // The first spin pays the wheel's crate: its claim opens the crate, card by card.
    PlaySpin(host, seen.crate);
    seen.openingShown = SpUntil(host, [] {
        const auto* opening = SpPopup<UIGameOpenCratePopup>(PopupNames::OpenCratePopup);
        return opening != nullptr && opening->Sequence() != nullptr;
    });
    for (int taps = 0; seen.openingShown && taps < 10 && SpOpen(PopupNames::OpenCratePopup); ++taps) {
        const auto* opening = SpPopup<UIGameOpenCratePopup>(PopupNames::OpenCratePopup);
        if (opening == nullptr || opening->Sequence() == nullptr) break;
        if (opening->Sequence()->SummaryShown()) {
            boot_rig::RunFor(host, UIOpenCrateAnimation::k_summaryInputBlockSeconds + 0.2);
            SpTap(host, "OpenCratePopup/Summary");
            continue;
        }
        ++seen.cardsShown;
        seen.cardTitles.push_back(SpText(opening->m_prizeTitle));
        seen.cardCounts.push_back(SpText(opening->m_prizeCount));
        SpTap(host, "OpenCratePopup/TapArea");
        boot_rig::RunFor(host, 0.2);
    }
    seen.openingClosed = SpUntil(host, [] { return !SpOpen(PopupNames::OpenCratePopup); });
    if (!SpUntil(host, [] { return SpScreen() != nullptr && SpScreen()->Logic()->State() == SpinState::Ready; })) return;
    seen.freeCountAfterFirst = SpText(SpScreen()->m_freeSpinsText);

    // The second pays cash; then only the due gold spin is left, for sale.
    PlaySpin(host, seen.bucks);
    SpUntil(host, [] { return !SpOpen(PopupNames::SpinnerRewardPopup) && SpScreen() != nullptr; });
    boot_rig::RunFor(host, 0.2);
    if (const UIGameSpinnerScreen* shown = SpScreen()) {
        seen.goldOffered = shown->Logic()->IsGoldSpin();
        seen.purchaseShown = shown->m_purchaseGoldSpin != nullptr && shown->m_purchaseGoldSpin->GetGameObject().IsActiveInHierarchy();
        seen.pedalShown = shown->m_pedal != nullptr && shown->m_pedal->GetGameObject().IsActiveInHierarchy();
    }
    seen.backTap = SpTap(host, "SpinnerScreen/BackButton");
    seen.home = SpUntil(host, [] { return SpCurrent() == ScreenNames::HomeScreen; });
    // The home's spin entry leads to the spinner again: the gold spin for sale; back is home.
    if (seen.home) {
        boot_rig::RunFor(host, 0.5);
        seen.homeEntryTap = SpTap(host, "HomeScreen/SpinnersPanel");
        seen.goldFromHome = SpUntil(host, [] {
            const UIGameSpinnerScreen* shown = SpScreen();
            return shown != nullptr && shown->Logic() != nullptr && shown->Logic()->IsGoldSpin() && shown->Logic()->PurchaseControlShown();
        });
        if (seen.goldFromHome) SpTap(host, "SpinnerScreen/BackButton");
        seen.homeAgain = SpUntil(host, [] { return SpCurrent() == ScreenNames::HomeScreen; });
    }
    seen.coinsAfter = SpBalance(store::QZCurrencyType::SoftCurrency);
    seen.cashAfter = SpBalance(store::QZCurrencyType::HardCurrency);
    seen.driverAfter = SpDriverCount();
}

TEST(SpinnerProgramTest, TwoFreeSpinsPayTheirPrizesOnTheSegmentsTheCarStopsOnAndStaySoAfterARestart) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.UseWorldSpinner();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-spinner-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::ostringstream out;
    FirstRun seen;
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    SpBoot(fixture, data / "run", [&](kiln::HeadlessHost& host) { PlayFirstRun(host, seen, data / "spinner.png"); }, out);
    ASSERT_TRUE(seen.homeFirst) << "no spin is due: the boot goes home\n" << out.str();
    EXPECT_EQ(seen.entryTap, "") << "the home shows the spin entry";
    ASSERT_TRUE(seen.spinnerFirst) << "the spin entry opens the spinner\n" << out.str();
    // The screen's opening shows the gold spin's offer: its event, without the standard payload.
    std::vector<Quarn::Analytics::EventParameters> offers;
    for (const auto& [name, payload] : productAnalytics.Events())
        if (name == "GoldSpin.Offer") offers.push_back(payload);
    ASSERT_FALSE(offers.empty());
    EXPECT_FALSE(offers.front().contains("UserId")) << offers.front().dump();
    // Each popup closing over the screen offers it again; a free spin's prize goes with the offer
    // once, as its reward popup closes: the crate, then the cash. The drop rates' popup and the
    // crate's opening close with a plain offer.
    std::vector<std::pair<std::string, int64_t>> prizes;
    std::size_t plain = 0;
    for (const auto& offer : offers) {
        if (!offer.contains("Spin1PrizeType")) {
            ++plain;
            continue;
        }
        prizes.emplace_back(offer["Spin1PrizeType"].get<std::string>(), offer.value("Spin1PrizeAmount", int64_t{-1}));
        EXPECT_FALSE(offer.contains("UserId")) << "no standard payload: " << offer.dump();
    }
    EXPECT_FALSE(offers.front().contains("Spin1PrizeType")) << "the screen's opening";
    EXPECT_EQ(prizes, (std::vector<std::pair<std::string, int64_t>>{{"Crate", 1}, {"HardCurrency", testing::kWorldSpinCash}}));
    EXPECT_GE(plain, 3u) << "the opening, the drop rates' popup and the crate's opening";

    EXPECT_TRUE(seen.ready) << "the pedal is shown";
    EXPECT_FALSE(seen.gold) << "no gold ticket: the free spin comes first";
    EXPECT_EQ(seen.freeCount, "Free spins: 2") << "his two tickets";
    EXPECT_EQ(seen.goldCount, "Gold spins: 0");
    ASSERT_EQ(seen.tiles.size(), std::size_t{12});
    for (const std::string& tile : seen.tiles) EXPECT_FALSE(tile.empty()) << "every segment shows its prize";

    // The picture: the title, the counter and the controls in the localisation's words, each
    // prize tile with its text drawn over its colour.
    ASSERT_TRUE(seen.picture) << seen.pictureError;
    const struct {
        const rendered::Region* region;
        const char* words;
    } texts[] = {{&seen.title, "Spinner"}, {&seen.freeSpins, "Free spins: 2"}, {&seen.pedal, "Floor it"}, {&seen.dropRates, "Drop rates"}};
    for (const auto& expected : texts) {
        SCOPED_TRACE(expected.words);
        EXPECT_EQ(expected.region->text, expected.words);
        rendered::ExpectTextDrawn(*seen.picture, *expected.region, "the screen's words");
    }
    rendered::ExpectMostly(*seen.picture, seen.pedal, UIGameSpinnerScreen::k_pedalColour, "the pedal");
    for (std::size_t i = 0; i < seen.tileRegions.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        const rendered::Region& tile = seen.tileRegions[i];
        ASSERT_TRUE(tile.shown);
        const auto [white, textArea] = rendered::InColour(*seen.picture, seen.tileTextRegions[i], kiln::Color::White());
        EXPECT_GE(white, 12) << "the prize '" << seen.tiles[i] << "' is drawn";
        EXPECT_LT(white, textArea / 2) << "the prize '" << seen.tiles[i] << "' can be read";
        // The tile's colour, or the colour of the one the car is on.
        const auto [tileColour, area] = rendered::InColour(*seen.picture, tile, UIGameSpinnerScreen::k_tileColour);
        const int underCar = rendered::InColour(*seen.picture, tile, UIGameSpinnerScreen::k_tileUnderCar).first;
        EXPECT_GT(tileColour + underCar, area / 2) << "the tile's colour";
    }

    // The drop rates: the twelve slots, each with its name and chance.
    EXPECT_EQ(seen.dropRatesTap, "");
    ASSERT_EQ(seen.rowNames.size(), std::size_t{12});
    for (std::size_t i = 0; i < seen.rowNames.size(); ++i) {
        EXPECT_FALSE(seen.rowNames[i].empty()) << "row " << i;
        ASSERT_FALSE(seen.rowChances[i].empty()) << "row " << i;
        EXPECT_EQ(seen.rowChances[i].back(), '%') << seen.rowChances[i];
    }
    EXPECT_TRUE(seen.dropRatesClosed);

    // The crate spin: the car on the crate's segment, the popup naming it, its opening.
    EXPECT_EQ(seen.crate.tap, "");
    ASSERT_TRUE(seen.crate.rewardShown) << out.str();
    ASSERT_GE(seen.crate.prizeSegment, 0) << "the paid prize is on the wheel";
    EXPECT_EQ(seen.crate.segmentUnderCar, seen.crate.prizeSegment) << "the car stops on the prize's segment";
    EXPECT_EQ(seen.crate.prizeTile.rfind("S", 0), 0u) << "the segment shows the crate: " << seen.crate.prizeTile;
    EXPECT_FALSE(seen.crate.goldBackground);
    EXPECT_TRUE(seen.crate.crateObject);
    EXPECT_NE(seen.crate.rewardTitle.find("Standard"), std::string::npos) << seen.crate.rewardTitle;
    EXPECT_EQ(seen.crate.claimTap, "");
    ASSERT_TRUE(seen.openingShown) << "the claim opens the crate\n" << out.str();
    EXPECT_EQ(seen.cardsShown, 2) << "the crate's coins, then its driver";
    if (seen.cardCounts.size() == 2) {
        // Each card counts to what the player holds after the crate: the wallet, the copies.
        EXPECT_EQ(seen.cardTitles[0], "COINS");
        EXPECT_EQ(seen.cardCounts[0], std::to_string(seen.coins + testing::kWorldSpinCrateCoins));
        EXPECT_FALSE(seen.cardTitles[1].empty()) << "the driver's rarity";
        EXPECT_EQ(seen.cardCounts[1].rfind(std::to_string(seen.driver + 1) + "/", 0), 0u) << seen.cardCounts[1];
    }
    EXPECT_TRUE(seen.openingClosed);
    EXPECT_EQ(seen.freeCountAfterFirst, "Free spins: 1");

    // The cash spin.
    ASSERT_TRUE(seen.bucks.rewardShown) << out.str();
    EXPECT_EQ(seen.bucks.segmentUnderCar, seen.bucks.prizeSegment);
    EXPECT_TRUE(seen.bucks.bucksObject);
    EXPECT_EQ(seen.bucks.bucksValue, std::to_string(testing::kWorldSpinCash));
    EXPECT_EQ(seen.bucks.claimTap, "");
    EXPECT_TRUE(seen.goldOffered) << "the due timed gold spin is offered next";
    EXPECT_TRUE(seen.purchaseShown) << "without a gold ticket it is for sale";
    EXPECT_FALSE(seen.pedalShown);
    EXPECT_EQ(seen.backTap, "");
    ASSERT_TRUE(seen.home) << out.str();
    EXPECT_EQ(seen.homeEntryTap, "") << "the home shows the spin entry";
    EXPECT_TRUE(seen.goldFromHome) << "the entry opens the spinner on the gold spin for sale";
    EXPECT_TRUE(seen.homeAgain);
    EXPECT_EQ(seen.coinsAfter, seen.coins + testing::kWorldSpinCrateCoins) << "the crate's coins";
    EXPECT_EQ(seen.cashAfter, seen.cash + testing::kWorldSpinCash);
    EXPECT_EQ(seen.driverAfter, seen.driver + 1) << "the crate's driver reached the collection";

    // The restart reads back the server's word: no spin is due, so the boot goes home.
    struct Again {
        bool home = false;
        int64_t coins = -1, cash = -1;
        int32_t driver = -1, freeTickets = -1;
        std::optional<base::DateTime> nextFree;
    } again;
    SpBoot(fixture, data / "run", [&](kiln::HeadlessHost& host) {
        again.home = SpUntil(host, [] { return SpCurrent() == ScreenNames::HomeScreen && !Game::ScreenManager()->IsAnyPopupOpen(); });
        if (!again.home) return;
        again.coins = SpBalance(store::QZCurrencyType::SoftCurrency);
        again.cash = SpBalance(store::QZCurrencyType::HardCurrency);
        again.driver = SpDriverCount();
        if (const auto* spinner = dynamic_cast<const store::SpinnerState*>(Game::SpinnerState())) {
            again.freeTickets = spinner->NumFreeSpinTickets;
            again.nextFree = spinner->NextFreeSpinUse();
        }
    }, out);
    std::filesystem::remove_all(data);
    ASSERT_TRUE(again.home) << out.str();
    EXPECT_EQ(again.coins, seen.coinsAfter);
    EXPECT_EQ(again.cash, seen.cashAfter);
    EXPECT_EQ(again.driver, seen.driverAfter);
    EXPECT_EQ(again.freeTickets, 0);
    EXPECT_EQ(again.nextFree, base::DateTime::ParseIso(kWorldTimedFreeSpin)) << "the tickets were spent, the timed spin stays his";
}

// The world player with no spin his (no ticket, both timed spins a day away): home's spin entry
// opens the no-spins popup with its texts, whose shade keeps home's other controls out of reach;
// OK closes it over home, whose entry opens it again.
TEST(SpinnerProgramTest, NoSpinLeftOpensItsPopupOverHomeWhichKeepsHomeOutOfReachUntilClosed) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.UseWorldSpinnerSpent();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-no-spins-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    struct {
        bool home = false, opened = false, stillOpen = false, closed = false, openedAgain = false;
        std::string entryTap = "not tapped", besideTap = "not tapped", okTap = "not tapped";
        std::string title, body, button;
        std::string expectedTitle, expectedBody, expectedButton;
    } seen;
    const auto text = [](const std::string& path) {
        const QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* popup = SpOpen(PopupNames::NoMoreSpinsPopup) ? screens->GetPopup(PopupNames::NoMoreSpinsPopup) : nullptr;
        const kiln::GameObject* object = popup != nullptr ? popup->GetGameObject().FindChild(path) : nullptr;
        const QuarnText* label = object != nullptr && object->IsActiveInHierarchy() ? object->GetComponentInChildren<QuarnText>(true) : nullptr;
        return label != nullptr ? label->GetText() : std::string("(missing)");
    };
    SpBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        seen.home = SpUntil(host, [] { return SpCurrent() == ScreenNames::HomeScreen && !Game::ScreenManager()->IsAnyPopupOpen(); });
        if (!seen.home) return;
        seen.entryTap = SpTap(host, "HomeScreen/SpinnersPanel");
        seen.opened = SpUntil(host, [] { return SpPopup<UIGameNoMoreSpinsPopup>(PopupNames::NoMoreSpinsPopup) != nullptr; }, 10.0);
        if (!seen.opened) return;
        seen.title = text("Canvas/Title");
        seen.body = text("Canvas/Body");
        seen.button = text("Canvas/CloseButton");
        seen.expectedTitle = Game::Localise("SPINNER_NO_MORE_SPINS_TITLE");
        seen.expectedBody = Game::Localise("SPINNER_NO_MORE_SPINS_BODY");
        seen.expectedButton = Game::Localise("GENERAL_OK");
        // Home's race button lies under the shade, beside the message: the tap meets the shade.
        seen.besideTap = SpTap(host, "HomeScreen/RaceButton");
        boot_rig::RunFor(host, 0.5);
        seen.stillOpen = SpOpen(PopupNames::NoMoreSpinsPopup) && SpCurrent() == ScreenNames::HomeScreen;
        seen.okTap = SpTap(host, "NoMoreSpinsPopup/CloseButton");
        seen.closed = SpUntil(host, [] { return !SpOpen(PopupNames::NoMoreSpinsPopup) && SpCurrent() == ScreenNames::HomeScreen; }, 10.0);
        if (!seen.closed) return;
        SpTap(host, "HomeScreen/SpinnersPanel");
        seen.openedAgain = SpUntil(host, [] { return SpOpen(PopupNames::NoMoreSpinsPopup); }, 10.0);
    }, out);
    std::filesystem::remove_all(data);
    ASSERT_TRUE(seen.home) << out.str();
    EXPECT_EQ(seen.entryTap, "");
    ASSERT_TRUE(seen.opened) << "no spin is his: the entry opens the no-spins popup\n" << out.str();
    EXPECT_EQ(seen.title, seen.expectedTitle);
    EXPECT_EQ(seen.body, seen.expectedBody);
    EXPECT_EQ(seen.button, seen.expectedButton);
    EXPECT_NE(seen.title, "SPINNER_NO_MORE_SPINS_TITLE") << "the title is the shipped text, not its key";
    EXPECT_NE(seen.besideTap.find("cannot be tapped"), std::string::npos) << seen.besideTap;
    EXPECT_TRUE(seen.stillOpen) << "a tap beside the popup leaves it open over home";
    EXPECT_EQ(seen.okTap, "");
    EXPECT_TRUE(seen.closed) << "OK closes the popup over home";
    EXPECT_TRUE(seen.openedAgain) << "home's entry opens it again";
}

}  // namespace
}  // namespace pitlune::client
