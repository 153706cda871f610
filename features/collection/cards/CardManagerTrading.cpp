// Card upgrades and the trading of maxed cards: the server decides, charges and grants; the
// card manager gates the attempt, applies the returned record and reports to analytics.

#include "features/collection/cards/CardManager.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace pitlune {

namespace {
constexpr std::string_view kCardManagerTradingSection = CardManager::k_logSectionName;

// A type with no case of its own is reported as "None", so a new Card::Type value needs a case
// here before the upgrade report can tell it apart.
std::string CardTypeName(Card::Type type) {
    switch (type) {
        case Card::Type::CarPart: return "CarPart";
        case Card::Type::Driver: return "Driver";
        case Card::Type::Boost: return "Boost";
        default: return "None";
    }
}
}  // namespace

// The outcome reaches onComplete at two different times. An empty guid or missing request object
// calls it before this method returns, while a sent request calls it later from the reply or error
// handler. A caller must therefore be ready for the callback to run inside its own call.
void CardManager::UpgradeItem(const std::string& guid, std::function<void(bool, int64_t)> onComplete) {
    auto report = [&onComplete](bool success, int64_t points) {
        if (onComplete) {
            onComplete(success, points);
        }
    };
    if (guid.empty()) {
        QZLogUtil::LogError(kCardManagerTradingSection, "Can't upgrade a card with a null or empty guid");
        report(false, 0);
        return;
    }
    if (!m_trading.requests) {
        QZLogUtil::LogError(kCardManagerTradingSection, "No card requests to upgrade '" + guid + "' with.");
        report(false, 0);
        return;
    }
    QZLogUtil::Log(kCardManagerTradingSection, "Upgrade card with guid '" + guid + "'.");
    // This handler is kept by the request after the method has returned, so it copies onComplete.
    // The report lambda above captures by reference and fits just the checks made before the
    // return.
    auto fail = [onComplete](int32_t status, const std::string& message) {
        QZLogUtil::LogError(kCardManagerTradingSection, "Error upgrading a card " + std::to_string(status) + ": " + message);
        if (onComplete) {
            onComplete(false, 0);
        }
    };
    m_trading.requests->UpgradeCard(
        guid,
        [this, guid, onComplete, fail](std::shared_ptr<UpgradeCardResponse> reply) {
            // Without the upgraded record nothing changed on our side: the card screens must not
            // play a level-up, and analytics must not count a spend the client cannot place.
            if (!reply || !reply->card) {
                fail(0, "the reply holds no card record for '" + guid + "'");
                return;
            }
            // Both numbers stay 0 when no processCollectionPoints hook is set, and the upgrade
            // still completes as a success. The first is handed on as the points gained; the
            // second goes to the collectionPointsGained hook alone.
            std::pair<int64_t, int64_t> points{0, 0};
            if (m_trading.processCollectionPoints) {
                points = m_trading.processCollectionPoints(reply->collectionPlayerData);
            }
            // The record has to be updated before the spend is reported, because
            // ReportUpgradeSpend steps one level back from the held level. After an upgrade from 4
            // to 5 it reads 5 and takes the prices of level 4; run first, it would read 4 and take
            // those of level 3.
            UpdateCardRecordFromServerAndTriggerEvents(reply->card);
            ReportUpgradeSpend(guid, points.first);
            if (onComplete) {
                onComplete(true, points.first);
            }
            if (m_trading.collectionPointsGained) {
                m_trading.collectionPointsGained(points.first, guid, points.second);
            }
        },
        fail);
}

void CardManager::ReportUpgradeSpend(const std::string& guid, int64_t pointsGained) {
    // The prices are those of the level the card was upgraded from, one below the held level.
    const auto from = GetCard(guid, GetCardRecordLevel(guid) - 1);
    // With no card found for the earlier level there are no prices to give, so neither the
    // currency hooks nor the purchase hook is called.
    if (!from) {
        return;
    }
    // The legacy price exists on driver cards alone. For other cards the cast gives null and
    // legacy stays 0, which skips the LegacyPoints spend but still goes into the purchase report
    // as 0.
    const auto driver = std::dynamic_pointer_cast<DriverCard>(from);
    const int32_t legacy = driver ? driver->LegacyPointsToUpgrade() : 0;
    if (m_trading.currencySpent) {
        m_trading.currencySpent("SoftCurrency", from->CoinsToUpgrade, "CardUpgrade");
        if (driver && legacy > 0) {
            m_trading.currencySpent("LegacyPoints", legacy, "CardUpgrade");
        }
    }
    if (m_trading.upgradePurchased) {
        m_trading.upgradePurchased({from->Name, RarityName(from->CardRarity), CardTypeName(from->CardType), guid,
                                    pointsGained, from->CoinsToUpgrade, legacy});
    }
}

// The result has three entries whatever the server sends, and each option keeps its position.
// Entries with nothing to fill them keep an empty ID and an amount of 0, so readers must check the
// ID.
std::array<CardManager::CardTradeOption, 3> CardManager::PrepareTradeOptions(const TradeInOptionsResponse& reply) {
    std::array<CardTradeOption, 3> options{};
    if (!reply.tradeReturnOptions) {
        return options;
    }
    // Options beyond the third are dropped. With two options the loop stops after index 1, so the
    // third entry stays empty without an error being logged.
    const std::size_t count = std::min<std::size_t>(3, reply.tradeReturnOptions->size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto& option = (*reply.tradeReturnOptions)[i];
        if (option) {
            options[i] = {option->id.value_or(""), option->amount};
        }
        // One check covers both a null option and an option without an id; in the second case the
        // amount is still delivered.
        if (options[i].ID.empty()) {
            QZLogUtil::LogError(kCardManagerTradingSection, "received a null or empty card id for a maxed asset trade option");
        }
    }
    return options;
}

void CardManager::SetTradeMaxedAssetCoinCost(int32_t cost) {
    // An unchanged cost returns early, so the save hook runs for real changes and not at every
    // refresh.
    if (cost == m_tradeMaxedAssetCoinCost) {
        return;
    }
    m_tradeMaxedAssetCoinCost = cost;
    if (m_trading.saveTradeInCoinCost) {
        m_trading.saveTradeInCoinCost(cost);
    }
}

void CardManager::GetMaxAssetTradeDetails(
    std::function<void(const std::string&, int64_t, const std::array<CardTradeOption, 3>&)> onSuccess,
    std::function<void()> onFailure) {
    if (!m_trading.requests) {
        QZLogUtil::LogError(kCardManagerTradingSection, "GetMaxAssetTradeDetails Request Failed with error: (0) - no card requests");
        if (onFailure) {
            onFailure();
        }
        return;
    }
    m_trading.requests->RefreshTradeInOptions(
        [this, onSuccess](std::shared_ptr<TradeInOptionsResponse> reply) {
            // A null reply is handled as a default response, so the caller gets onSuccess with
            // empty options rather than onFailure.
            if (!reply) {
                reply = std::make_shared<TradeInOptionsResponse>();
            }
            const std::string cardId = reply->tradeInCardID.value_or("");
            if (cardId.empty()) {
                QZLogUtil::LogError(kCardManagerTradingSection, "received a null or empty card id for a maxed asset trade in card");
            }
            // The cost is stored before onSuccess runs, so a screen opened by that callback
            // already finds the new value in the manager.
            SetTradeMaxedAssetCoinCost(reply->tradeInSoftCurrencyCost);
            const auto options = PrepareTradeOptions(*reply);
            if (onSuccess) {
                onSuccess(cardId, reply->tradeInCardCost, options);
            }
        },
        [onFailure](int32_t status, const std::string& message) {
            QZLogUtil::LogError(kCardManagerTradingSection, "GetMaxAssetTradeDetails Request Failed with error: (" +
                                              std::to_string(status) + ") - " + message);
            if (onFailure) {
                onFailure();
            }
        });
}

void CardManager::ConfirmTrade(const std::string& guidSelection, std::function<void()> onSuccess,
                               std::function<void()> onFailure) {
    if (!m_trading.requests) {
        QZLogUtil::LogError(kCardManagerTradingSection, "ConfirmTrade Request Failed with error: (0) - no card requests");
        if (onFailure) {
            onFailure();
        }
        return;
    }
    QZLogUtil::Log(kCardManagerTradingSection, "Trading card with guid '" + guidSelection + "'.");
    m_trading.requests->TradeInAsset(
        guidSelection,
        [this, onSuccess](std::shared_ptr<TradeAssetResponse> reply) {
            // A null reply skips the timestamp but still counts as a success, since the request
            // itself did not report an error.
            if (reply && m_trading.setNextAssetsTradeTimestamp) {
                m_trading.setNextAssetsTradeTimestamp(reply->nextTradeMaxedAssetTime);
            }
            if (onSuccess) {
                onSuccess();
            }
        },
        [onFailure](int32_t status, const std::string& message) {
            QZLogUtil::LogError(kCardManagerTradingSection,
                                "ConfirmTrade Request Failed with error: (" + std::to_string(status) + ") - " + message);
            if (onFailure) {
                onFailure();
            }
        });
}

// The first entry for the rarity wins. A rarity missing from m_tradeInCosts logs an error and asks
// for 9000 copies, which keeps its cards out of trading unless that many are held.
int64_t CardManager::GetSurplusCardsToTrade(Rarity rarity) const {
    for (const auto& cost : m_tradeInCosts) {
        if (cost.rarity == rarity) {
            return cost.amount;
        }
    }
    QZLogUtil::LogError(kCardManagerTradingSection, "Unknown rarity for trade in cost: " + RarityName(rarity));
    return 9000;
}

std::vector<std::shared_ptr<Card>> CardManager::GetCardsEligibleForTrade() const {
    const int32_t season = m_trading.currentSeason ? m_trading.currentSeason() : UserSeason();
    // The fewest copies any rarity asks for (an unknown rarity asks 9000): a record holding fewer
    // is passed over before its card's levels are looked up (most records, at every showing).
    int64_t fewestAsked = 9000;
    for (const auto& cost : m_tradeInCosts) {
        fewestAsked = std::min(fewestAsked, cost.amount);
    }
    std::vector<std::shared_ptr<Card>> eligible;
    for (const auto& guid : m_recordOrder) {
        auto it = m_cardRecords.find(guid);
        // This is a lower bound and not the final test. With costs of 300, 100 and 40, a record of
        // 39 is dropped here, while one of 50 goes on and is measured against its own rarity's
        // cost below.
        if (it == m_cardRecords.end() || it->second.Amount() < fewestAsked) {
            continue;
        }
        // The card's levels looked up once, its record's level read there (the store's trading
        // button and the bottom bar's badge ask at every showing).
        const std::vector<std::shared_ptr<Card>>* levels = LevelsOf(guid);
        if (levels == nullptr) {
            continue;
        }
        const int32_t level = it->second.Level();
        // Levels count from 1 and the list from 0, so level 3 reads index 2. Level 0 is clamped to
        // index 0 instead of wrapping to a huge unsigned value.
        const auto index = static_cast<std::size_t>(std::max(0, level - 1));
        if (index >= levels->size()) {
            GetCard(guid, level);  // logs the missing level, as every lookup of it does
            continue;
        }
        const std::shared_ptr<Card>& card = (*levels)[index];
        // CardsToUpgrade of 0 marks the top level. The rarity cost is looked up last, so an
        // unknown rarity logs its error just for cards that pass the other tests.
        if (card && card->CardRarity != Rarity::Starter && card->CardsToUpgrade == 0 && card->Season == season &&
            it->second.Amount() >= GetSurplusCardsToTrade(card->CardRarity)) {
            eligible.push_back(card);
        }
    }
    return eligible;
}

bool CardManager::HasMaxedCardToTrade() const {
    const int32_t season = m_trading.currentSeason ? m_trading.currentSeason() : UserSeason();
    // The answer is kept until the season changes or m_maxedCardToTrade is emptied. Code that
    // changes amounts, levels or trade costs has to empty it, because this check does not notice
    // such changes.
    if (!m_maxedCardToTrade || m_maxedCardToTradeSeason != season) {
        m_maxedCardToTrade = !GetCardsEligibleForTrade().empty();
        m_maxedCardToTradeSeason = season;
    }
    return *m_maxedCardToTrade;
}

std::shared_ptr<Card> CardManager::GetCardWithHighestSurplusForTrade() const {
    std::shared_ptr<Card> best;
    int64_t bestSurplus = 0;
    for (const auto& card : GetCardsEligibleForTrade()) {
        // Surplus is what remains after paying the trade: 130 held at a cost of 100 leaves 30,
        // which beats 55 held at a cost of 40, leaving 15.
        const int64_t surplus = GetCardRecordAmount(card->GUID) - GetSurplusCardsToTrade(card->CardRarity);
        // The test on best lets the first card in even with a surplus of 0. The strict comparison
        // then keeps the earlier card on a tie, and with no eligible card the result is null.
        if (!best || surplus > bestSurplus) {
            best = card;
            bestSurplus = surplus;
        }
    }
    return best;
}

}  // namespace pitlune
