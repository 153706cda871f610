/*
 * Drives the trade screen from the offer to the choices, through a trade that succeeds or fails,
 * and back out to the store. The fixture supplies the services as lambdas over its own fields: a
 * test sets coins or known cards, then reads counters, the confirmed trades and the loading flag.
 * A confirmed trade stays open until the test calls succeed or fail. Movement is checked through
 * both State() and the animator's triggers.
 */
#include "features/store/ui/TradeMaxAssetScreen.h"
#include "ui/widgets/testing/RecordingLogger.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune::store {
namespace {

using State = UITradeMaxAssetScreen::ScreenState;

struct TradeFixture : ::testing::Test {
    // The animator belongs to an object in this host's engine, so the host has to outlive the
    // screen. Each test keeps its screen in a local, which is destroyed before the fixture.
    kiln::HeadlessHost host;
    kiln::Animator* animator = nullptr;
    std::map<std::string, std::string> cards{{"drv_max", "Max"}, {"part_a", "Wing"}};
    // The defaults are exactly equal, so a trade is just affordable and one coin less is not.
    int64_t coins = 500, cost = 500;
    int miniStores = 0, leaves = 0, completes = 0;
    std::vector<std::string> trades;
    std::function<void()> succeed, fail;
    bool loading = false;
    std::shared_ptr<testing::RecordingLogger> logger = std::make_shared<testing::RecordingLogger>();

    TradeFixture() {
        animator = &host.GetEngine().CreateGameObject("trade").AddComponent<kiln::Animator>();
        animator->SetRuntimeAnimatorController(
            BuildViewController("trade", {}, {"GoToTradeChoice", "BackToTradeOffer", "ToReward"}));
    }

    std::unique_ptr<UITradeMaxAssetScreen> Make() {
        TradeMaxAssetServices s;
        // The map is searched at the time of the call, so erasing an entry makes that card unknown
        // to a screen that already exists.
        s.cardName = [this](const std::string& id) -> std::optional<std::string> {
            auto it = cards.find(id);
            return it == cards.end() ? std::nullopt : std::optional(it->second);
        };
        s.boostExists = [](const std::string& id) { return id == "boost_b"; };
        s.coinCost = [this] { return cost; };
        // The callback runs at once when the coins cover the price. Otherwise only the mini store
        // counter moves, and neither callback is called.
        s.validateCoins = [this](int64_t price, const std::string& name, auto ok, auto) {
            EXPECT_EQ(name, "Max_TradedCard");
            if (coins >= price) ok();
            else ++miniStores;
        };
        // Nothing is answered here. Both callbacks are kept so that the test picks the outcome,
        // and a later trade replaces the pair.
        s.confirmTrade = [this](const std::string& id, auto ok, auto no) {
            trades.push_back(id);
            succeed = std::move(ok);
            fail = std::move(no);
        };
        s.loadingPopup = [this](bool open) { loading = open; };
        s.completeToStore = [this](const CardTradeOption& traded, const CardTradeOption& selected) {
            EXPECT_EQ(traded.ID, "drv_max");
            EXPECT_EQ(traded.AmountGained, 12);
            EXPECT_EQ(selected.ID, "boost_b");
            ++completes;
        };
        s.leaveScreen = [this] { ++leaves; };
        s.logger = logger;
        auto screen = std::make_unique<UITradeMaxAssetScreen>(std::move(s));
        screen->m_animator = ViewAnimator(animator);
        // The choices are a card, a boost and a filler with an empty id and amount 0.
        screen->OnDataReceived({"drv_max", 12, {{{"part_a", 3}, {"boost_b", 5}, {"", 0}}}});
        screen->OnWillTransitionIn();
        return screen;
    }
};

TEST_F(TradeFixture, ChoicesShowTheirCardOrBoostAndAnEmptyFillerShowsNeither) {
    auto screen = Make();
    EXPECT_TRUE(screen->OfferCardShown());
    EXPECT_EQ(screen->TradeInAssetText(), "x12");
    EXPECT_TRUE(screen->Choice(0).lootCardShown);
    EXPECT_TRUE(screen->Choice(1).boostRowShown);
    EXPECT_FALSE(screen->Choice(2).lootCardShown);
    EXPECT_FALSE(screen->Choice(2).boostRowShown);
    EXPECT_EQ(screen->Choice(2).amountText, "x0");
    // The filler's id is empty, so the message ends right after the colon.
    EXPECT_TRUE(logger->ErrorContains("Could not find card or boost with guid: "));
}

TEST_F(TradeFixture, BackReturnsFromTheChoicesAndLeavesFromTheOffer) {
    auto screen = Make();
    screen->GoToTradeOptions();
    EXPECT_TRUE(animator->GetBool("GoToTradeChoice"));
    // The first press only steps back to the offer, which is why leaves is still 0; the second one
    // leaves.
    screen->OnBackButton();
    EXPECT_EQ(screen->State(), State::TradeOffer);
    EXPECT_TRUE(animator->GetBool("BackToTradeOffer"));
    EXPECT_EQ(leaves, 0);
    screen->OnBackButton();
    EXPECT_EQ(leaves, 1);
}

TEST_F(TradeFixture, ATradeRunsOnceAndReturnsToTheStoreWhenItSucceeds) {
    auto screen = Make();
    screen->GoToTradeOptions();
    screen->ConfirmTrade({"boost_b", 5});  // exactly the price in coins
    // The state has already moved on to TradeComplete, before any reply, so this second
    // confirmation must not reach confirmTrade.
    screen->ConfirmTrade({"boost_b", 5});
    ASSERT_EQ(trades, std::vector<std::string>{"boost_b"});
    EXPECT_EQ(screen->State(), State::TradeComplete);
    EXPECT_TRUE(loading);
    EXPECT_TRUE(animator->GetBool("ToReward"));
    succeed();
    EXPECT_FALSE(loading);
    EXPECT_EQ(completes, 1);
}

TEST_F(TradeFixture, AFailedTradeClosesTheLoadingPopupAndReturnsToTheChoices) {
    auto screen = Make();
    screen->GoToTradeOptions();
    // GoToTradeOptions has set this trigger. Clearing it here means that finding it set after the
    // failure proves the failure path set it again.
    animator->ResetTrigger("GoToTradeChoice");
    screen->ConfirmTrade({"boost_b", 5});
    fail();
    EXPECT_FALSE(loading);
    EXPECT_EQ(screen->State(), State::TradeOptions);
    EXPECT_TRUE(animator->GetBool("GoToTradeChoice"));
    // Confirming sets this trigger, so the failure has to clear it or the animator would still be
    // asked to go to the reward.
    EXPECT_FALSE(animator->GetBool("ToReward"));
    EXPECT_EQ(completes, 0);
    screen->ConfirmTrade({"part_a", 3});  // the player may try again
    EXPECT_EQ(trades.size(), 2u);
}

TEST_F(TradeFixture, ShortCoinsOpenTheMiniStoreAndAnUnknownOfferedCardConfirmsNothing) {
    coins = 499;
    auto screen = Make();
    screen->GoToTradeOptions();
    screen->ConfirmTrade({"boost_b", 5});
    EXPECT_EQ(miniStores, 1);
    EXPECT_EQ(screen->State(), State::TradeOptions);
    EXPECT_TRUE(trades.empty());

    coins = 500;
    // The coins now suffice, so the missing card is the only thing left to stop the trade.
    cards.erase("drv_max");
    screen->ConfirmTrade({"boost_b", 5});
    EXPECT_TRUE(trades.empty());
}

}  // namespace
}  // namespace pitlune::store
