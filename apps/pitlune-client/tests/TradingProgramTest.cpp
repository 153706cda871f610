// The maxed-card trade in the booted program on the fixture backend's coherent world with its
// trading open, driven by taps only, then read back after a restart on the same data folder and
// backend. The world player holds a common car part at its last level with spare copies, so home
// opens the trading introduction, whose button goes to the store, whose trading button opens
// the trade screen with the server's offer: the card and its copies, then three choices (a
// driver, a boost, a car part). The boost's select button opens its claim popup with the boost's
// name, the copies owned and earned and the trade's coin cost; its confirmation trades: the store
// shows the trade's summary (whose shade keeps the bars under it out of reach), the boost's
// copies and the coins are the server's, and the next trade is a day away. After the restart the introduction does not open again, the copies and
// the coins stand, and trading is still locked.

#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pitlune::client {
namespace {

constexpr double kFramesPerSecond = 30.0;
// The world content's first boost, the trade's second choice, and what the trade gives of it
// (the configuration's copies for a common card) and costs (its coins).
constexpr const char* kWorldBoost = "5a062320-197e-5b37-be4e-7cca1b73e48b";
constexpr int32_t kBoostCopies = 10;
constexpr int64_t kTradeCoins = 299;
// The world's maxed card: its copies beyond the trade's hundred stay with the player.
constexpr const char* kMaxedCard = "e12378e7-0183-54c6-afe2-ad3ff38b7889";

ClientOutcome TrBoot(testing::FixtureBackend& fixture, const std::filesystem::path& data,
                     const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out) {
    return boot_rig::BootOnFolder(fixture, data, play, out);
}

bool TrOpen(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name);
}

bool TrOn(ScreenNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr && current->ScreenName() == name && current->IsOpen();
}

std::string TrTap(kiln::HeadlessHost& host, const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return "no screen manager";
    return tappaths::TapPath(host, *screens, path, kFramesPerSecond);
}

bool TrUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition, double seconds = 30.0) {
    return static_cast<bool>(boot_rig::RunUntil(host, condition, {.gameSeconds = seconds}));
}

// The text under an open popup's or the current screen's object, by its path below the root.
std::string PopupText(PopupNames name, const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return "(closed)";
    const kiln::GameObject* object = screens->GetPopup(name)->GetGameObject().FindChild(path);
    if (object == nullptr || !object->IsActiveInHierarchy()) return "(hidden)";
    if (const auto* text = object->GetComponentInChildren<QuarnText>(true)) return text->GetText();
    if (const auto* text = object->GetComponentInChildren<QuarnTextPro>(true)) return text->GetText();
    return "(no text)";
}

std::string ScreenText(const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    const kiln::GameObject* object = current != nullptr ? current->GetGameObject().FindChild(path) : nullptr;
    if (object == nullptr || !object->IsActiveInHierarchy()) return "(hidden)";
    const auto* text = object->GetComponentInChildren<QuarnText>(true);
    return text != nullptr ? text->GetText() : "(no text)";
}

// The session's next trade time, from the trade's reply or the sync, is still to come.
bool TradingLocked() {
    const SessionState* session = Game::BackendSessionState();
    return session != nullptr && session->NextAssetsTradeTimestamp > Game::ServerTime();
}

int64_t Coins() {
    const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
    return purchases.balance ? purchases.balance(store::QZCurrencyType::SoftCurrency).value_or(-1) : -1;
}

int32_t Boosts() {
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    return cards != nullptr ? cards->GetNumOwnedBoosts(kWorldBoost) : -1;
}

int32_t MaxedCopies() {
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    return cards != nullptr ? cards->GetCardRecordAmount(kMaxedCard) : -1;
}

TEST(TradingProgramTest, TheIntroductionLeadsToTheTradeScreenWhoseBoostChoiceTradesAndTheTradeHoldsAfterARestart) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldTrading();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-trading-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);

    bool introOpened = false, onTradeScreen = false, choicesShown = false, claimOpened = false, summaryOpened = false;
    bool lockedOpened = false, summaryStays = false;
    std::string underSummaryTap = "not tapped";
    std::string introTap = "not tapped", tradingTap = "not tapped", tradeTap = "not tapped", selectTap = "not tapped",
                confirmTap = "not tapped";
    std::string introTitle, offerName, offerCost, choiceNames[3], choiceAmounts[3], boostName, boostOwned, tooltip, price,
        gave, got;
    int64_t coinsBefore = -1, coinsAfter = -1;
    int32_t boostsBefore = -1, boostsAfter = -1, copiesAfter = -1;
    std::ostringstream firstOut;
    const ClientOutcome first = TrBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        introOpened = TrUntil(host, [] { return TrOpen(PopupNames::TradingIntroductionPopup); });
        if (!introOpened) return;
        introTitle = PopupText(PopupNames::TradingIntroductionPopup, "Canvas/Title");
        coinsBefore = Coins();
        boostsBefore = Boosts();
        introTap = TrTap(host, "TradingIntroductionPopup/OpenAssetTradingButton");
        if (!TrUntil(host, [] { return TrOn(ScreenNames::StoreScreen) && !TrOpen(PopupNames::TradingIntroductionPopup); })) return;
        boot_rig::RunFor(host, 1.0);
        tradingTap = TrTap(host, "StoreScreen/TradingPanelButton");
        onTradeScreen = TrUntil(host, [] { return TrOn(ScreenNames::TradeMaxAssetScreen) && !TrOpen(PopupNames::LoadingPopup); });
        if (!onTradeScreen) return;
        boot_rig::RunFor(host, 0.5);
        offerName = ScreenText("Canvas/OfferPanel/CardName");
        offerCost = ScreenText("Canvas/OfferPanel/Cost");
        tradeTap = TrTap(host, "TradeMaxAssetScreen/TradeButton");
        choicesShown = TrUntil(host, [] { return ScreenText("Canvas/OptionsPanel/Heading") != "(hidden)"; }, 5.0);
        for (int k = 0; k < 3; ++k) {
            const std::string choice = "Canvas/OptionsPanel/Choice" + std::to_string(k);
            choiceNames[k] = ScreenText(choice + "/Name");
            choiceAmounts[k] = ScreenText(choice + "/Amount");
        }
        selectTap = TrTap(host, "TradeMaxAssetScreen/Choice1/SelectButton");
        claimOpened = TrUntil(host, [] { return TrOpen(PopupNames::TradeClaimBoostPopup); }, 10.0);
        if (!claimOpened) return;
        boot_rig::RunFor(host, 0.5);
        boostName = PopupText(PopupNames::TradeClaimBoostPopup, "Canvas/BoostName");
        boostOwned = PopupText(PopupNames::TradeClaimBoostPopup, "Canvas/Owned");
        tooltip = PopupText(PopupNames::TradeClaimBoostPopup, "Canvas/Tooltip");
        price = PopupText(PopupNames::TradeClaimBoostPopup, "Canvas/ConfirmButton/Price");
        confirmTap = TrTap(host, "TradeClaimBoostPopup/ConfirmButton");
        summaryOpened = TrUntil(host, [] { return TrOn(ScreenNames::StoreScreen) && TrOpen(PopupNames::TradingTradeCompletePopup); });
        if (!summaryOpened) return;
        boot_rig::RunFor(host, 0.5);
        gave = PopupText(PopupNames::TradingTradeCompletePopup, "Canvas/Traded/Amount");
        got = PopupText(PopupNames::TradingTradeCompletePopup, "Canvas/Received/Amount");
        coinsAfter = Coins();
        boostsAfter = Boosts();
        copiesAfter = MaxedCopies();
        // The bottom bar's cards tab lies under the summary's shade: the tap meets the shade.
        underSummaryTap = TrTap(host, "StoreScreen/CardsTab");
        boot_rig::RunFor(host, 0.5);
        summaryStays = TrOn(ScreenNames::StoreScreen) && TrOpen(PopupNames::TradingTradeCompletePopup);
        TrTap(host, "TradingTradeCompletePopup/CloseButton");
        TrUntil(host, [] { return !TrOpen(PopupNames::TradingTradeCompletePopup); }, 10.0);
        lockedOpened = TradingLocked();
    }, firstOut);
    ASSERT_EQ(first.exitCode, 0) << firstOut.str();

    ASSERT_TRUE(introOpened) << "home opens the trading introduction for a player with a maxed card";
    EXPECT_EQ(introTitle, "Trading is open");
    EXPECT_EQ(introTap, "");
    EXPECT_EQ(tradingTap, "");
    ASSERT_TRUE(onTradeScreen) << "the store's trading button opens the trade screen with the server's offer";
    EXPECT_EQ(offerName, "Dog Box");
    EXPECT_EQ(offerCost, "x100");
    EXPECT_EQ(tradeTap, "");
    EXPECT_TRUE(choicesShown);
    EXPECT_EQ(choiceNames[1], "") << "the boost's choice shows its row, not a card's name";
    EXPECT_EQ(choiceAmounts[0], "x6");
    EXPECT_EQ(choiceAmounts[1], "x10");
    EXPECT_EQ(choiceAmounts[2], "x3");
    EXPECT_NE(choiceNames[0], "") << "the driver's choice names him";
    EXPECT_NE(choiceNames[2], "") << "the car part's choice names it";
    EXPECT_EQ(selectTap, "");
    ASSERT_TRUE(claimOpened) << "the boost's select button opens its claim popup";
    EXPECT_NE(boostName, "");
    EXPECT_EQ(boostOwned, "Owned: " + std::to_string(boostsBefore));
    EXPECT_EQ(tooltip, "You get " + std::to_string(kBoostCopies));
    EXPECT_NE(price.find("299"), std::string::npos) << price;
    EXPECT_EQ(confirmTap, "");
    ASSERT_TRUE(summaryOpened) << "the confirmed trade shows its summary over the store";
    EXPECT_EQ(gave, "x100");
    EXPECT_EQ(got, "x10");
    EXPECT_NE(underSummaryTap.find("cannot be tapped"), std::string::npos) << underSummaryTap;
    EXPECT_TRUE(summaryStays) << "a tap on the bar under the summary leaves the store and the summary as they were";
    EXPECT_EQ(coinsAfter, coinsBefore - kTradeCoins);
    EXPECT_EQ(boostsAfter, boostsBefore + kBoostCopies);
    EXPECT_EQ(copiesAfter, 20);
    EXPECT_TRUE(lockedOpened) << "the next trade is a day away";

    // The restart: the server's copies and coins, no introduction again, trading locked.
    bool introAgain = true, lockedAgain = false;
    int64_t coinsRestart = -1;
    int32_t boostsRestart = -1;
    std::ostringstream secondOut;
    const ClientOutcome second = TrBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        boot_rig::RunFor(host, 3.0);
        introAgain = TrOpen(PopupNames::TradingIntroductionPopup);
        coinsRestart = Coins();
        boostsRestart = Boosts();
        lockedAgain = TradingLocked();
    }, secondOut);
    std::filesystem::remove_all(data);
    ASSERT_EQ(second.exitCode, 0) << secondOut.str();
    EXPECT_FALSE(introAgain) << "the introduction shows once";
    EXPECT_EQ(coinsRestart, coinsAfter);
    EXPECT_EQ(boostsRestart, boostsAfter);
    EXPECT_TRUE(lockedAgain);
}

}  // namespace
}  // namespace pitlune::client
