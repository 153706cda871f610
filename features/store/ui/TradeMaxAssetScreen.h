#pragma once
// The trade-max asset screen: the maxed card offered for trade with its cost in copies, the
// three choices, the coin check (the coin mini store when short) and the trade itself. A trade
// that succeeds returns to the store with the trade-complete popup; one that fails closes the
// loading popup and returns to the choices, so the player can try again or leave.

#include "app/core/QZLogger.h"
#include "features/collection/cards/CardTradeOption.h"
#include "ui/widgets/ViewAnimator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune::store {

using CardTradeOption = pitlune::CardTradeOption;  // the card manager's trade choice

struct TradeMaxAssetScreenData {
    std::string TradeOfferCardID;
    int64_t CardCost = 0;
    std::array<CardTradeOption, 3> TradeOfferCardOptions;
    int32_t optionCount = 3;  // what the card manager delivered (it fills to three)
};

// The showroom's briefcase behind the screen; absent without a showroom.
class ITradeShowroom {
public:
    virtual ~ITradeShowroom() = default;
    virtual void EnableMaxTradeInShowroom(bool enable) = 0;
    virtual void OpenBriefcaseAnim() = 0;
    virtual void ResetIdle() = 0;        // the showroom animator's "Idle" reset
    virtual void BackToIdle() = 0;       // "Advance" reset, "Idle" fired
};

struct TradeMaxAssetServices {
    using Done = std::function<void()>;
    // The card's display name; none when the card manager has no such card.
    std::function<std::optional<std::string>(const std::string& id)> cardName;
    std::function<bool(const std::string& id)> boostExists;
    std::function<int64_t()> coinCost;
    // The coin check: runs onAffordable, or opens the coin mini store (onGoToStore on leaving).
    std::function<void(int64_t price, const std::string& itemName, Done onAffordable, Done onGoToStore)> validateCoins;
    // "api/game/tradeinasset" through the card manager.
    std::function<void(const std::string& selectedId, Done onSuccess, Done onFailure)> confirmTrade;
    std::function<void(bool open)> loadingPopup;
    std::function<void(const CardTradeOption& traded, const CardTradeOption& selected)> completeToStore;
    std::function<void()> leaveScreen;  // the framework's default back
    std::function<void(const std::string& event)> analytics;
    ITradeShowroom* showroom = nullptr;
    std::shared_ptr<ILogger> logger;
};

class UITradeMaxAssetScreen {
public:
    enum class ScreenState { TradeOffer = 0, TradeOptions = 1, TradeComplete = 2 };
    // What one choice shows: the loot card or the boost row (or neither), and its amount text.
    struct ChoiceView {
        bool lootCardShown = false, boostRowShown = false;
        std::string amountText;
    };

    explicit UITradeMaxAssetScreen(TradeMaxAssetServices services);

    ViewAnimator m_animator;  // "GoToTradeChoice", "BackToTradeOffer", "ToReward"

    void OnDataReceived(TradeMaxAssetScreenData data) { m_popupData = std::move(data); }
    void OnWillTransitionIn();
    void OnHasTransitionedOut();
    void GoToTradeOptions();
    void ConfirmTrade(const CardTradeOption& selected);
    void OnBackButton();

    ScreenState State() const { return m_state; }
    const ChoiceView& Choice(std::size_t k) const { return m_choices.at(k); }
    bool OfferCardShown() const { return m_offerCardShown; }
    const std::string& TradeInAssetText() const { return m_tradeInAssetText; }

private:
    void FillContent();
    ChoiceView SetupChoice(const std::string& id, bool hasBoostRow);
    void OnTradeSucceeded(const CardTradeOption& selected, int64_t price);
    void OnTradeFailed();

    TradeMaxAssetServices m_services;
    std::shared_ptr<ILogger> m_logger;
    std::optional<TradeMaxAssetScreenData> m_popupData;
    ScreenState m_state = ScreenState::TradeOffer;
    std::array<ChoiceView, 3> m_choices;
    bool m_offerCardShown = false;
    std::string m_tradeInAssetText;
    std::shared_ptr<int32_t> m_generation = std::make_shared<int32_t>(0);
};

}  // namespace pitlune::store
