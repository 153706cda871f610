// Card upgrades and maxed-card trades against the fixture backend over the real REST client,
// through the request class the game installs (BackendCardRequests). The game's reply handling
// applies a reply's card records before the caller hears of it (app/game/GameRequests.cpp);
// the rig stands in for it with the same call, so the records the fixture sends are the ones held.

#include "app/QZEventCode.h"
#include "backend/api/testing/ApiRig.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "features/collection/cards/BackendCardRequests.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/TeamLoadout.h"
#include "features/collection/testing/FixtureCardTable.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "testing/backend/FixtureEconomyRoutes.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {
namespace {

// The game's requests, with the trade reply's records applied as the reply handling does.
class AppliedCardRequests final : public ICardRequests {
public:
    explicit AppliedCardRequests(CardManager*& cards) : m_cards(cards) {}
    void UpgradeCard(const std::string& cardId, std::function<void(std::shared_ptr<UpgradeCardResponse>)> ok,
                     Failure fail) override {
        m_backend.UpgradeCard(cardId, std::move(ok), std::move(fail));
    }
    void RefreshTradeInOptions(std::function<void(std::shared_ptr<TradeInOptionsResponse>)> ok, Failure fail) override {
        m_backend.RefreshTradeInOptions(std::move(ok), std::move(fail));
    }
    void TradeInAsset(const std::string& id, std::function<void(std::shared_ptr<TradeAssetResponse>)> ok,
                      Failure fail) override {
        m_backend.TradeInAsset(
            id,
            [this, ok = std::move(ok)](std::shared_ptr<TradeAssetResponse> reply) {
                if (reply && reply->cardRecords) m_cards->UpdateCardRecordsFromServerAndTriggerEvents(*reply->cardRecords);
                ok(reply);
            },
            std::move(fail));
    }

private:
    CardManager*& m_cards;
    BackendCardRequests m_backend;
};

// The fixture's card table as content (its prices per level), the boost its trade can give.
void LoadFixtureCards(CardManager& cards) {
    base::WireRecordArray<BoostCardDTO> boosts{std::in_place};
    for (const auto& option : kFixtureTradeOptions) {
        if (!option.boost) continue;
        auto dto = std::make_shared<BoostCardDTO>();
        dto->id = option.id;
        dto->name = std::string("BOOST_") + option.id;
        boosts->push_back(dto);
    }
    LoadFixtureCardTable(cards, "Fixture ", boosts);
}

class CardTradesFixtureTest : public ::testing::Test {
protected:
    CardTradesFixtureTest() {
        rest.backend.EnableGameSide();
        rest.Start();
        handler = std::make_unique<TestRequestHandler>(*rest.facade);
        RequestHandlerWrapper::GlobalRequestHandler = handler.get();
        rest.facade->LogInWithDeviceId();
        EXPECT_TRUE(rest.RunUntil([&] { return rest.facade->IsLoggedIn(); }));
        player = rest.backend.PlayerIds().front();

        CardManagerServices services;
        services.userSeason = [] { return 1; };
        auto rules = std::make_shared<GameRules>();
        rules->MinMaxStats.MinimumSingleComponentStat = 1;
        rules->MinMaxStats.MaximumSingleComponentStat = 100;
        rules->MinMaxStats.MinimumDriverStat = 1;
        manager = std::make_unique<CardManager>(services, rules);
        cards = manager.get();
        CardTradingServices trading;
        trading.requests = std::make_shared<AppliedCardRequests>(cards);
        trading.saveTradeInCoinCost = [this](int32_t cost) { savedPrices.push_back(cost); };
        trading.currencySpent = [this](const std::string& currency, int64_t amount, const std::string& type) {
            spent.push_back(currency + " " + std::to_string(amount) + " " + type);
        };
        trading.upgradePurchased = [this](const CardUpgradeReport& report) { upgrades.push_back(report); };
        manager->SetTradingServices(trading);
        LoadFixtureCards(*manager);
    }
    ~CardTradesFixtureTest() override { RequestHandlerWrapper::GlobalRequestHandler = nullptr; }

    int64_t Coins() { return rest.backend.Profile(player).value("softCurrency", int64_t{0}); }

    struct Offer {
        std::string card;
        int64_t copies = 0;
        std::array<CardManager::CardTradeOption, 3> options{};
    };
    // The trade-in offer as the card manager hands it on; none when the request failed.
    std::optional<Offer> Refresh() {
        std::optional<Offer> offer;
        bool failed = false;
        manager->GetMaxAssetTradeDetails(
            [&](const std::string& card, int64_t copies, const std::array<CardManager::CardTradeOption, 3>& options) {
                offer = Offer{card, copies, options};
            },
            [&] { failed = true; });
        EXPECT_TRUE(rest.RunUntil([&] { return offer.has_value() || failed; }));
        return offer;
    }
    bool Trade(const std::string& option) {
        std::optional<bool> done;
        manager->ConfirmTrade(option, [&] { done = true; }, [&] { done = false; });
        EXPECT_TRUE(rest.RunUntil([&] { return done.has_value(); }));
        return done.value_or(false);
    }
    bool Upgrade(const std::string& guid) {
        std::optional<bool> done;
        manager->UpgradeItem(guid, [&](bool success, int64_t) { done = success; });
        EXPECT_TRUE(rest.RunUntil([&] { return done.has_value(); }));
        return done.value_or(false);
    }
    void SetOfferedOptions(int count) {
        std::optional<bool> done;
        Request<ProfileResponse>::Builder(PostEndpoint("debug/api/cards/tradeoptions"))
            .WithPayload(Payload{{"count", count}})
            .WithSuccessCallback([&](const std::shared_ptr<ProfileResponse>&) { done = true; })
            .WithFailureCallback([&](int32_t, const std::string&) { done = false; })
            .Build()
            ->Execute();
        ASSERT_TRUE(rest.RunUntil([&] { return done.has_value(); }));
        ASSERT_TRUE(*done);
    }

    RestRig rest;
    std::unique_ptr<TestRequestHandler> handler;
    std::string player;
    std::unique_ptr<CardManager> manager;
    CardManager* cards = nullptr;
    std::vector<int32_t> savedPrices;
    std::vector<std::string> spent;
    std::vector<CardUpgradeReport> upgrades;
};

// The server offers five options, then two: the screen always gets three (the missing one
// empty), the coin price is saved once as it stays the same, and the boost chosen is held.
TEST_F(CardTradesFixtureTest, TradesOfferThreeChoicesOfFiveOrTwoAndAGrantedBoostIsHeld) {
    rest.backend.SetProfileValue(player, "softCurrency", 1000);
    const auto five = Refresh();
    ASSERT_TRUE(five);
    EXPECT_EQ(five->card, kFixtureTradedCard);
    EXPECT_EQ(five->copies, 3);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(five->options[i].ID, kFixtureTradeOptions[i].id) << i;
    EXPECT_EQ(manager->TradeMaxedAssetCoinCost(), kFixtureTradeCoinCost);

    SetOfferedOptions(2);
    const auto two = Refresh();
    ASSERT_TRUE(two);
    EXPECT_EQ(two->options[0].ID, kFixtureTradeOptions[0].id);
    EXPECT_EQ(two->options[1].ID, kFixtureTradeOptions[1].id);
    EXPECT_EQ(two->options[2].ID, "");
    EXPECT_EQ(savedPrices, std::vector<int32_t>{static_cast<int32_t>(kFixtureTradeCoinCost)});

    int boostsChanged = 0;
    RouterSubscription subscription(EventRouter::Global(), EventRouter::Handler0([&] { ++boostsChanged; }),
                                    std::vector<EventValue>{QZEventCode::BoostsChanged});
    ASSERT_TRUE(kFixtureTradeOptions[1].boost);
    ASSERT_TRUE(Trade(kFixtureTradeOptions[1].id));
    EXPECT_EQ(manager->GetNumOwnedBoosts(kFixtureTradeOptions[1].id), kFixtureTradeOptions[1].amount);
    EXPECT_EQ(boostsChanged, 1);
    EXPECT_EQ(manager->GetCardRecordAmount(kFixtureTradedCard), 0);
    EXPECT_EQ(Coins(), 1000 - kFixtureTradeCoinCost);

    // Nothing is on offer after the trade, and with no copies left there is nothing to offer.
    EXPECT_FALSE(Trade(kFixtureTradeOptions[0].id));
    EXPECT_FALSE(Refresh().has_value());
    EXPECT_EQ(Coins(), 1000 - kFixtureTradeCoinCost);
    EXPECT_EQ(manager->GetCardRecordAmount(kFixtureTradeOptions[0].id), 12);
}

TEST_F(CardTradesFixtureTest, ATradeShortOfCoinsIsRefusedAndChangesNothing) {
    rest.backend.SetProfileValue(player, "softCurrency", kFixtureTradeCoinCost - 1);
    ASSERT_TRUE(Refresh());
    EXPECT_FALSE(Trade(kFixtureTradeOptions[0].id));
    EXPECT_EQ(Coins(), kFixtureTradeCoinCost - 1);
    EXPECT_EQ(manager->GetCardRecordAmount(kFixtureTradedCard), 3);
    EXPECT_EQ(manager->GetCardRecordAmount(kFixtureTradeOptions[0].id), 12);
    // The same offer still stands: with the coins it goes through.
    rest.backend.SetProfileValue(player, "softCurrency", kFixtureTradeCoinCost);
    EXPECT_TRUE(Trade(kFixtureTradeOptions[0].id));
    EXPECT_EQ(manager->GetCardRecordAmount(kFixtureTradeOptions[0].id), 12 + kFixtureTradeOptions[0].amount);
    EXPECT_EQ(Coins(), 0);
}

// An upgrade reports the prices of the level it left; a loadout holding the card takes the new
// level from the record without its save being written; a driver short of legacy points is
// refused and nothing changes.
TEST_F(CardTradesFixtureTest, AnUpgradeReportsTheOldLevelsPricesAndTheLoadoutFollows) {
    rest.backend.SetProfileValue(player, "softCurrency", 1000);
    LoadoutSaveStore save;
    int writes = 0;
    save.writeSave = [&] { ++writes; };
    // Every place holds a card the player owns, so loading the slot repairs nothing.
    const TeamLoadoutSaveData slot{"fixture-driver-ace", "fixture-driver-veteran", "fixture-part-maxed",
                                   "fixture-part-scarce", "fixture-part-maxed",    "fixture-part-scarce",
                                   "fixture-part-engine", "fixture-part-maxed",    false};
    save.m_currentSeasonTeamLoadouts = {slot};
    TeamLoadout loadout("slot0", *manager, save);
    loadout.LoadLoadoutSaveData(0);
    EXPECT_EQ(loadout.Data.m_engineComponent, CardIdentifier("fixture-part-engine", 1));

    ASSERT_TRUE(Upgrade("fixture-part-engine"));
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0].coinPrice, FixtureUpgradePrice(kFixtureUpgradeCards[0], 1).coins);
    EXPECT_EQ(upgrades[0].legacyPointsPrice, 0);
    loadout.LoadLoadoutSaveData(0);
    EXPECT_EQ(loadout.Data.m_engineComponent, CardIdentifier("fixture-part-engine", 2));
    EXPECT_EQ(save.m_currentSeasonTeamLoadouts[0], slot);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(Coins(), 900);

    // The ace: level 1 to 2 costs 7 legacy points, 2 to 3 costs 14, of the 100 he starts with.
    ASSERT_TRUE(Upgrade("fixture-driver-ace"));
    EXPECT_EQ(upgrades.back().legacyPointsPrice, 7);
    EXPECT_EQ(spent.back(), "LegacyPoints 7 CardUpgrade");
    // Four copies are gone with that upgrade: the second is refused at the fixture.
    EXPECT_FALSE(Upgrade("fixture-driver-ace"));
    EXPECT_EQ(manager->GetCardRecordLevel("fixture-driver-ace"), 2);
    EXPECT_EQ(Coins(), 850);
    EXPECT_EQ(upgrades.size(), 2u);
}

}  // namespace
}  // namespace pitlune::testing
