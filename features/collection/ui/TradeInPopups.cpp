/*
 * Runs the asset trading popups: the notices that trading is locked or that assets or coins are
 * short, the result of a trade, and the confirmation of a trade for a boost. They reach the game
 * through callbacks in m_services, testing each before use, so a missing one leaves out its step
 * or yields a default. UIBoostTradeIn opens the claim popup with a boost's GUID, an amount and a
 * confirm callback, and ConfirmTrade later calls that callback. The claim and trade complete
 * popups also refill themselves on change events while open.
 */
#include "features/collection/ui/TradeInPopups.h"

#include "app/QZEventCode.h"
#include "app/core/QZLogger.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "features/collection/boosts/BoostFavourites.h"
#include "features/collection/ui/BoostWidgets.h"
#include "features/collection/ui/LootCard.h"
#include "ui/core/QuarnUIUtils.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {
namespace {

void SetText(const kiln::Ref<QuarnTextPro>& label, const std::string& text) {
    if (QuarnTextPro* l = label.Get()) l->SetText(text);
}

void Show(const kiln::Ref<kiln::GameObject>& object, bool shown) {
    if (kiln::GameObject* o = object.Get()) o->SetActive(shown);
}

// Without the callback the count reads as 0.
int32_t OwnedBoosts(const TradeInServices& services, const std::string& guid) {
    return services.numOwnedBoosts ? services.numOwnedBoosts(guid) : 0;
}

}  // namespace

// Shared by the boost row and the claim popup so that both show a boost alike. Each widget may be
// null and is then left out.
void ShowTradeBoost(const BoostCard& boost, const TradeInServices& services, QuarnImage* icon, QuarnTextPro* name,
                    QuarnTextPro* ownCount) {
    if (const Palette* palette = WidgetServices::GamePalette(); palette && icon) icon->SetSprite(palette->BoostImage(boost.Icon));
    if (name) name->SetText(QuarnText::Localise(boost.LocalisationKey));
    if (ownCount)
        ownCount->SetText(QuarnText::Localise("GENERAL_OWNED_COUNT", WidgetText::Amount(OwnedBoosts(services, boost.GUID))));
}

// UIBoostTradeIn -------------------------------------------------------------------------------

void UIBoostTradeIn::Awake() {
    // Read once, on waking: a later change of m_isInteractable doesn't show or hide the buttons by
    // itself.
    Show(m_selectButton, m_isInteractable);
    Show(m_toggleSelectedButton, m_isInteractable);
}

void UIBoostTradeIn::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_icon);
    remap(m_name);
    remap(m_ownCount);
    remap(m_selectButton);
    remap(m_toggleSelectedButton);
    for (auto& effect : m_boostEffects) remap(effect);
}

// The amount is only stored here and goes into the popup's data in ShowPopup. With a null boost
// the widgets keep what they showed, and ShowPopup does nothing.
void UIBoostTradeIn::SetBoost(std::shared_ptr<BoostCard> boost, int64_t numBoostsEarned) {
    m_boost = std::move(boost);
    m_tradeBoostCardsEarned = numBoostsEarned;
    if (!m_boost) return;
    ShowTradeBoost(*m_boost, m_services, m_icon.Get(), m_name.Get(), m_ownCount.Get());
    ShowBoostEffectRows(*m_boost, m_boostEffects);
}

void UIBoostTradeIn::ShowPopup() {
    if (!m_boost || !m_services.openPopup) return;
    // The data carries the GUID and not the card; the popup looks the boost up through its own
    // services.
    m_services.openPopup(PopupNames::TradeClaimBoostPopup,
                         ScreenPayload(std::make_shared<UITradeClaimBoostPopupData>(m_boost->GUID, m_tradeBoostCardsEarned,
                                                                                    OnTradeConfirmed)));
}

// The simple notices ---------------------------------------------------------------------------

void UITradingIntroductionPopup::OpenAssetTrading() {
    Close();
    if (m_services.goToStoreTrading) m_services.goToStoreTrading();
}

void UITradingLockedPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_timer);
}

void UITradingLockedPopup::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // When the countdown ends, the popup leaves as if the back button had been pressed.
    if (CountdownTimer* timer = m_timer.Get(); timer && m_services.nextAssetsTradeTimestamp)
        timer->SetTargetDate(m_services.nextAssetsTradeTimestamp(), [this] { OnBackButton(); });
}

void UITradingLockedPopup::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    // The callback captures this popup by raw pointer, so it is removed on the way out; otherwise
    // the timer could still call into a popup that has been left.
    if (CountdownTimer* timer = m_timer.Get()) timer->UnregisterTimerHitZeroCallback();
}

void UITradingNotEnoughAssetsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_commonRequirement);
    remap(m_rareRequirement);
    remap(m_epicRequirement);
    remap(m_legendaryRequirement);
}

void UITradingNotEnoughAssetsPopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // Pairs each label with its count by pointer, so the labels themselves are not copied. The
    // data is dereferenced without a check and must not be null.
    const std::pair<const kiln::Ref<QuarnTextPro>*, int64_t> labels[] = {{&m_commonRequirement, data->CommonRequirement},
                                                                         {&m_rareRequirement, data->RareRequirement},
                                                                         {&m_epicRequirement, data->EpicRequirement},
                                                                         {&m_legendaryRequirement, data->LegendaryRequirement}};
    for (const auto& [label, requirement] : labels) {
        // Only the parameter changes; the wording comes from the key the label already has.
        if (QuarnTextPro* l = label->Get()) l->SetLocalisationParams(std::to_string(requirement));
    }
}

void UITradingNotEnoughCoinsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_contentTitleText);
}

void UITradingNotEnoughCoinsPopup::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    const int32_t cost = m_services.tradeMaxedAssetCoinCost ? m_services.tradeMaxedAssetCoinCost() : 0;
    SetText(m_contentTitleText, QuarnText::Localise("ASSET_TRADING_NOCOINS_TITLE",
                                                    QuarnUIUtils::TruncateNumber(static_cast<double>(cost), false, "#.#")));
}

void UITradingNotEnoughCoinsPopup::OpenTradingScreen() {
    Close();
    // Without the details service the popup just closes. The test comes before the loading popup
    // is raised, because only the two callbacks below take it down again.
    if (!m_services.getMaxAssetTradeDetails) return;
    if (m_services.loadingPopup) m_services.loadingPopup(true);
    // The services outlive the popup's object only as a copy: the callbacks keep their own.
    m_services.getMaxAssetTradeDetails(
        [services = m_services](const std::string& cardId, int64_t cost, const std::array<CardTradeOption, 3>& options) {
            // The loading popup is lowered before the trade screen is opened. The second callback
            // lowers it too, without going anywhere, so either outcome ends the wait.
            if (services.loadingPopup) services.loadingPopup(false);
            if (services.goToTradeScreen) services.goToTradeScreen(cardId, cost, options);
        },
        [services = m_services] {
            if (services.loadingPopup) services.loadingPopup(false);
        });
}

// UITradingTradeCompletePopup ------------------------------------------------------------------

void UITradingTradeCompletePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    remap(m_tradedAmount);
    remap(m_receivedAmount);
    remap(m_tradedCardObject);
    remap(m_receivedCardObject);
    remap(m_receivedBoostUi);
}

ILogger& UITradingTradeCompletePopup::Logger() {
    // Created on first use and shared by all popups of this class that have no logger in their
    // services.
    static QZLogger fallback{std::string(k_logSection)};
    return m_services.logger ? *m_services.logger : fallback;
}

void UITradingTradeCompletePopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    // An amount of 3 is shown as x3. These texts are written only here, while the cards below are
    // filled again on later events.
    SetText(m_tradedAmount, "x" + std::to_string(data->TradedCardInfo.AmountGained));
    SetText(m_receivedAmount, "x" + std::to_string(data->ReceivedCardInfo.AmountGained));
    FillCards();
}

void UITradingTradeCompletePopup::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    // A change to the cards alters the owned counts and levels shown, so both sides are filled
    // again. Events that arrive while the popup is not open are ignored.
    SubscribeToEvent(EventRouter::Handler0([this] {
                         if (IsOpen()) FillCards();
                     }),
                     QZEventCode::CardsChanged);
}

void UITradingTradeCompletePopup::FillCards() {
    if (!m_data) return;
    // The traded side has no boost widget, so only the received side can show a boost.
    Fill(m_data->TradedCardInfo, m_tradedCardUi, m_tradedCardObject.Get(), nullptr);
    Fill(m_data->ReceivedCardInfo, m_receivedCardUi, m_receivedCardObject.Get(), m_receivedBoostUi.Get());
}

void UITradingTradeCompletePopup::Fill(const CardTradeOption& option, UILootCard* cardUi, kiln::GameObject* cardObject,
                                       UIBoostTradeIn* boostUi) {
    // Level 1 is asked for only to learn whether the ID is a card and of which type; the level
    // displayed comes from the card record below. An ID that is no card is tried as a boost.
    const auto card = m_services.getCard ? m_services.getCard(option.ID, 1) : nullptr;
    if (card) {
        if (cardObject) cardObject->SetActive(true);
        if (boostUi) boostUi->GetGameObject().SetActive(false);
        // The objects are switched before this test, because the card's object and its LootCard
        // are separate references and either may be missing.
        if (!cardUi) return;
        const int32_t owned = m_services.cardRecordAmount ? m_services.cardRecordAmount(option.ID) : 0;
        const int32_t level = m_services.cardRecordLevel ? m_services.cardRecordLevel(option.ID) : 0;
        if (card->CardType == Card::Type::CarPart) {
            // If the object is not of the type its CardType claims, the cast gives null, which
            // SetItem and SetDriver accept.
            cardUi->SetItem(std::dynamic_pointer_cast<ComponentCard>(card), owned, level, false);
        } else if (card->CardType == Card::Type::Driver) {
            cardUi->SetDriver(std::dynamic_pointer_cast<DriverCard>(card), owned, level, false);
        } else {
            Logger().LogError("Unknown card type: " + std::to_string(static_cast<int32_t>(card->CardType)));
        }
        return;
    }
    if (cardObject) cardObject->SetActive(false);
    // On the traded side this ends the fill with the card hidden and nothing logged.
    if (!boostUi) return;
    const auto boost = m_services.getBoostCard ? m_services.getBoostCard(option.ID) : nullptr;
    // The row is shown only for a boost that was found; an ID that is neither card nor boost hides
    // both and is logged.
    boostUi->GetGameObject().SetActive(boost != nullptr);
    if (boost) {
        boostUi->SetBoost(boost, OwnedBoosts(m_services, option.ID));
    } else {
        Logger().LogError("Unknown card received. GUID: " + option.ID);
    }
}

// UITradeClaimBoostPopup -----------------------------------------------------------------------

void UITradeClaimBoostPopup::Awake() {
    QuarnScreenBaseOf::Awake();
    // The same template is later handed to RebuildBoostEffectRows each time data arrives.
    ParkBoostEffectTemplate(*this, m_boostEffect.Get());
}

void UITradeClaimBoostPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    for (auto* text : {&m_boostName, &m_ownedLabel, &m_tradeToolTip, &m_tradeConfirmButtonText}) remap(*text);
    remap(m_boostIcon);
    remap(m_boostEffectsParent);
    remap(m_boostEffect);
}

void UITradeClaimBoostPopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    // Looked up once for each data received and kept, so Refresh can run again on events without
    // another lookup. An unknown boost leaves it null, and Refresh then changes nothing.
    m_boost = m_services.getBoostCard ? m_services.getBoostCard(data->BoostId) : nullptr;
    Refresh();
    // The effect rows depend only on which boost is shown, so they are rebuilt here and not in
    // Refresh.
    RebuildBoostEffectRows(m_boostEffectsParent.Get(), m_boostEffect.Get(), m_boost.get());
}

void UITradeClaimBoostPopup::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    // Boost changes can alter the owned count, which Refresh reads anew each time it runs.
    SubscribeToEvent(EventRouter::Handler0([this] {
                         if (IsOpen()) Refresh();
                     }),
                     QZEventCode::BoostsChanged);
}

void UITradeClaimBoostPopup::Refresh() {
    // Both are needed: the boost for its picture, name and count, the data for the amount earned.
    if (!m_boost || !m_data) return;
    ShowTradeBoost(*m_boost, m_services, m_boostIcon.Get(), m_boostName.Get(), m_ownedLabel.Get());
    SetText(m_tradeToolTip, QuarnText::Localise("TRADE_CONFIRM_TOOLTIP", std::to_string(m_data->NumberEarnedInTrade)));
    const int32_t cost = m_services.tradeMaxedAssetCoinCost ? m_services.tradeMaxedAssetCoinCost() : 0;
    SetText(m_tradeConfirmButtonText, QuarnText::Localise("COIN_PURCHASE_AMOUNT", WidgetText::Amount(cost)));
}

void UITradeClaimBoostPopup::ConfirmTrade() {
    Close();
    // The popup carries out no trade itself: it hands the boost's GUID and the amount to the
    // callback that came with its data. Without data or a callback, confirming only closes it.
    // Both are read after Close, so closing has to leave this object and its data in place until
    // the call returns.
    if (m_data && m_data->OnTradeConfirmed) m_data->OnTradeConfirmed({m_data->BoostId, m_data->NumberEarnedInTrade});
}

}  // namespace pitlune
