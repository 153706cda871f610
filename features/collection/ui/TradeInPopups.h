#pragma once
// The popups around maxed-card trading: the introduction, the locked notice with its countdown,
// the notices of missing copies and missing coins, the trade-complete summary, the claim popup
// of a boost option, and the boost option itself (UIBoostTradeIn). The trade (request, coins,
// copies) happens after OnTradeConfirmed in the trade screen and the card manager; these only
// show and route. Main thread only.

#include "base/DateTime.h"
#include "features/collection/cards/CardManager.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class CountdownTimer;
class ILogger;
class QuarnImage;
class QuarnTextPro;
class UIBoostEffect;
class UILootCard;

using CardTradeOption = CardManager::CardTradeOption;

// What the trade-in popups ask of the game; each may stay empty.
struct TradeInServices {
    std::function<std::shared_ptr<Card>(const std::string& guid, int32_t level)> getCard;  // CardManager.GetCard
    std::function<std::shared_ptr<BoostCard>(const std::string& guid)> getBoostCard;
    std::function<int32_t(const std::string& guid)> numOwnedBoosts;
    std::function<int32_t(const std::string& guid)> cardRecordAmount;
    std::function<int32_t(const std::string& guid)> cardRecordLevel;
    std::function<int32_t()> tradeMaxedAssetCoinCost;
    // CardManager.GetMaxAssetTradeDetails.
    std::function<void(std::function<void(const std::string& cardId, int64_t cost, const std::array<CardTradeOption, 3>&)>,
                       std::function<void()>)>
        getMaxAssetTradeDetails;
    // SessionState.NextAssetsTradeTimestamp.
    std::function<base::DateTime()> nextAssetsTradeTimestamp;
    // StoreScreen at its maxed-asset trading section; TradeMaxAssetScreen with the offer.
    std::function<void()> goToStoreTrading;
    std::function<void(const std::string& cardId, int64_t cost, const std::array<CardTradeOption, 3>& options)>
        goToTradeScreen;
    std::function<void(bool open)> loadingPopup;  // open or close LoadingPopup
    std::function<void(PopupNames, const EventParameter& payload)> openPopup;
    std::shared_ptr<ILogger> logger;  // null: the popup's section of the game's log
};

// The boost option of the trade-in screens.
class UIBoostTradeIn : public kiln::Component {
public:
    UIBoostTradeIn() = default;
    UIBoostTradeIn(const UIBoostTradeIn& other) = default;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetBoost(std::shared_ptr<BoostCard> boost, int64_t numBoostsEarned);
    // Opens TradeClaimBoostPopup for this boost (bound to the select button).
    void ShowPopup();

    const std::shared_ptr<BoostCard>& Boost() const { return m_boost; }

    std::function<void(const CardTradeOption&)> OnTradeConfirmed;  // set by the owning screen
    // Designer data.
    kiln::Ref<QuarnImage> m_icon;
    kiln::Ref<QuarnTextPro> m_name, m_ownCount;
    kiln::Ref<kiln::GameObject> m_selectButton, m_toggleSelectedButton;
    std::vector<kiln::Ref<UIBoostEffect>> m_boostEffects;
    bool m_isInteractable = false;
    TradeInServices m_services;

private:
    std::shared_ptr<BoostCard> m_boost;
    int64_t m_tradeBoostCardsEarned = 0;
};

// Shows the boost info and its effect rows (the claim popup and the boost option share it).
void ShowTradeBoost(const BoostCard& boost, const TradeInServices& services, QuarnImage* icon, QuarnTextPro* name,
                    QuarnTextPro* ownCount);

class UITradingIntroductionPopup : public QuarnScreenBase {
public:
    void OpenAssetTrading();
    TradeInServices m_services;
};

class UITradingLockedPopup : public QuarnScreenBase {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The countdown runs to the next trade time and closes the popup when it gets there.
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;

    kiln::Ref<CountdownTimer> m_timer;
    TradeInServices m_services;
};

class UITradingNotEnoughAssetsPopupData : public QuarnPopupData {
public:
    UITradingNotEnoughAssetsPopupData(int64_t common, int64_t rare, int64_t epic, int64_t legendary)
        : CommonRequirement(common), RareRequirement(rare), EpicRequirement(epic), LegendaryRequirement(legendary) {}
    const int64_t CommonRequirement, RareRequirement, EpicRequirement, LegendaryRequirement;
};

class UITradingNotEnoughAssetsPopup : public QuarnPopupBase<UITradingNotEnoughAssetsPopupData> {
public:
    using Data = UITradingNotEnoughAssetsPopupData;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Each requirement label takes its number as its localisation parameter.
    void OnDataReceived(const std::shared_ptr<Data>& data) override;

    kiln::Ref<QuarnTextPro> m_commonRequirement, m_rareRequirement, m_epicRequirement, m_legendaryRequirement;
};

class UITradingNotEnoughCoinsPopup : public QuarnScreenBase {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    // Closes, then asks for the current offer behind the loading popup and goes to the trade
    // screen with it; a failed request only closes the loading popup.
    void OpenTradingScreen();

    kiln::Ref<QuarnTextPro> m_contentTitleText;
    TradeInServices m_services;
};

class UITradingTradeCompletePopupData : public QuarnScreenData {
public:
    UITradingTradeCompletePopupData(CardTradeOption traded, CardTradeOption received)
        : TradedCardInfo(std::move(traded)), ReceivedCardInfo(std::move(received)) {}
    CardTradeOption TradedCardInfo, ReceivedCardInfo;
};

class UITradingTradeCompletePopup : public QuarnScreenBaseOf<UITradingTradeCompletePopupData> {
public:
    using Data = UITradingTradeCompletePopupData;
    static constexpr std::string_view k_logSection = "UITradingTradeCompletePopup";

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<Data>& data) override;
    // Fills both sides again on every CardsChanged while open.
    void OnWillTransitionIn() override;

    kiln::Ref<QuarnTextPro> m_tradedAmount, m_receivedAmount;
    UILootCard* m_tradedCardUi = nullptr;
    UILootCard* m_receivedCardUi = nullptr;
    kiln::Ref<kiln::GameObject> m_tradedCardObject, m_receivedCardObject;  // the card views' objects
    kiln::Ref<UIBoostTradeIn> m_receivedBoostUi;
    TradeInServices m_services;

private:
    void FillCards();
    void Fill(const CardTradeOption& option, UILootCard* cardUi, kiln::GameObject* cardObject, UIBoostTradeIn* boostUi);
    ILogger& Logger();
};

class UITradeClaimBoostPopupData : public QuarnScreenData {
public:
    UITradeClaimBoostPopupData(std::string boostId, int64_t numberEarned, std::function<void(const CardTradeOption&)> onConfirmed)
        : BoostId(std::move(boostId)), NumberEarnedInTrade(numberEarned), OnTradeConfirmed(std::move(onConfirmed)) {}
    std::string BoostId;
    int64_t NumberEarnedInTrade = 0;
    std::function<void(const CardTradeOption&)> OnTradeConfirmed;
};

class UITradeClaimBoostPopup : public QuarnScreenBaseOf<UITradeClaimBoostPopupData> {
public:
    using Data = UITradeClaimBoostPopupData;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<Data>& data) override;
    // Shows the info again on every BoostsChanged while open.
    void OnWillTransitionIn() override;
    void Refresh();
    // Closes, then hands (boost id, number earned) to OnTradeConfirmed.
    void ConfirmTrade();

    const std::shared_ptr<BoostCard>& ShownBoost() const { return m_boost; }

    kiln::Ref<QuarnTextPro> m_boostName, m_ownedLabel, m_tradeToolTip, m_tradeConfirmButtonText;
    kiln::Ref<QuarnImage> m_boostIcon;
    kiln::Ref<kiln::GameObject> m_boostEffectsParent;
    kiln::Ref<UIBoostEffect> m_boostEffect;  // the effect row template
    TradeInServices m_services;

private:
    std::shared_ptr<BoostCard> m_boost;
};

}  // namespace pitlune
