#pragma once
// The payload that opens the card stats popup: the card and level, the context, whose card it
// is, the trade callback and the loadout functions. Setting a card of one kind keeps the other
// kind's card (screens that switch between a driver and a component rely on it). The payload
// holds the definitions it was given, never the card manager: a popup keeps its payload past a
// restart of the game, whose rows make a new manager; each setter looks up the manager it is handed.

#include "features/collection/cards/CardManager.h"
#include "ui/core/ScreenPayloads.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune {

enum class CardDisplayMode : int32_t { None = 0, StoreItem = 1, CCStoreItem = 2, Debrief = 3, TradeMaxedAssetClaimItem = 4, RewardPreview = 5 };

class CardPopupData : public QuarnPopupData {
public:
    enum class CardOwner : int32_t { None = 0, Player = 1, Rival = 2 };
    CardPopupData() = default;

    std::shared_ptr<DriverCard> Driver;
    std::shared_ptr<ComponentCard> Component;
    CardDisplayMode DisplayMode = CardDisplayMode::None;
    CardOwner Owner = CardOwner::None;
    int64_t CardsEarnedFromTrade = 0;
    std::function<void(const CardManager::CardTradeOption&)> OnTradeConfirmed;
    bool CardRestrictionsActive = false;
    const std::shared_ptr<pitlune::Card>& Card() const { return m_card; }

    // The definition at the player's record level (level 1 for a card not held).
    void SetPlayerOwnedCard(const CardManager& cards, const std::string& guid) { SetCard(cards.GetCard(guid, cards.GetCardRecordLevel(guid))); }
    void SetCard(const CardManager& cards, const std::string& guid, int32_t level) { SetCard(cards.GetCard(guid, level)); }
    void SetCard(const CardManager& cards, const std::string& guid, int32_t level, int64_t numEarnedFromTrade) {
        SetCard(cards, guid, level);
        CardsEarnedFromTrade = numEarnedFromTrade;
    }

private:
    void SetCard(std::shared_ptr<pitlune::Card> card) {
        m_card = std::move(card);
        if (auto driver = std::dynamic_pointer_cast<DriverCard>(m_card)) Driver = driver;
        if (auto component = std::dynamic_pointer_cast<ComponentCard>(m_card)) Component = component;
    }
    std::shared_ptr<pitlune::Card> m_card;
};

}  // namespace pitlune
