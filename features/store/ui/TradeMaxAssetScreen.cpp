/*
 * Runs the trade as three states: the offer, the choices and the finished trade. The popup data
 * must arrive before the transition in, because that is when the texts and choices are filled.
 * Confirming chains the coin check into the trade request, and the affordable, success and failure
 * callbacks compare a captured generation with the current one before they touch the screen.
 * Service callbacks are optional and tested before each call.
 */
#include "features/store/ui/TradeMaxAssetScreen.h"

#include <stdexcept>

namespace pitlune::store {

// m_services is declared before m_logger, so it is already filled when the logger is picked from
// it; the parameter has been moved from by then.
UITradeMaxAssetScreen::UITradeMaxAssetScreen(TradeMaxAssetServices services)
    : m_services(std::move(services)),
      m_logger(m_services.logger ? m_services.logger : std::make_shared<QZLogger>("UITradeMaxAssetScreen")) {}

void UITradeMaxAssetScreen::OnWillTransitionIn() {
    // A callback captured at generation 1 no longer matches once this makes it 2, so an answer to
    // an earlier showing is dropped.
    ++*m_generation;
    m_state = ScreenState::TradeOffer;
    if (m_services.showroom) m_services.showroom->EnableMaxTradeInShowroom(true);
    if (m_popupData) FillContent();
}

void UITradeMaxAssetScreen::OnHasTransitionedOut() {
    if (m_services.showroom) m_services.showroom->EnableMaxTradeInShowroom(false);
}

void UITradeMaxAssetScreen::FillContent() {
    const auto& data = *m_popupData;
    if (data.TradeOfferCardID.empty())
        m_logger->LogException(std::invalid_argument("TradeOfferCardID is null or empty"));
    // The count is only checked for the log. The array has a fixed three elements, so the loop
    // below stays in bounds even when fewer were delivered.
    if (data.optionCount < 3) m_logger->LogException(std::invalid_argument("TradeOfferCardOptions is not 3 cards."));
    m_offerCardShown = SetupChoice(data.TradeOfferCardID, false).lootCardShown;
    m_tradeInAssetText = "x" + std::to_string(data.CardCost);
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& option = data.TradeOfferCardOptions[k];
        m_choices[k] = SetupChoice(option.ID, true);
        m_choices[k].amountText = "x" + std::to_string(option.AmountGained);
    }
}

// The card lookup comes first, so an id known as both card and boost shows as a card. The offered
// card passes false for the boost row, so a boost id there is logged as not found.
UITradeMaxAssetScreen::ChoiceView UITradeMaxAssetScreen::SetupChoice(const std::string& id, bool hasBoostRow) {
    ChoiceView view;
    if (m_services.cardName && m_services.cardName(id)) {
        view.lootCardShown = true;
    } else if (hasBoostRow && m_services.boostExists && m_services.boostExists(id)) {
        view.boostRowShown = true;
    } else {
        m_logger->LogError("Could not find card or boost with guid: " + id);
    }
    return view;
}

void UITradeMaxAssetScreen::GoToTradeOptions() {
    if (m_services.showroom) {
        m_services.showroom->OpenBriefcaseAnim();
        // The old state must be read before it is overwritten below: the idle reset belongs only
        // to the step from the offer.
        if (m_state == ScreenState::TradeOffer) m_services.showroom->ResetIdle();
    }
    m_state = ScreenState::TradeOptions;
    m_animator.SetTrigger("GoToTradeChoice");
}

void UITradeMaxAssetScreen::OnBackButton() {
    if (m_state == ScreenState::TradeOptions) {
        m_state = ScreenState::TradeOffer;
        m_animator.SetTrigger("BackToTradeOffer");
        if (m_services.showroom) m_services.showroom->BackToIdle();
        return;
    }
    if (m_services.leaveScreen) m_services.leaveScreen();
}

void UITradeMaxAssetScreen::ConfirmTrade(const CardTradeOption& selected) {
    // A second confirm stops here once the trade has been sent. A failure sets the state back to
    // TradeOptions, which allows another try.
    if (!m_popupData || m_state == ScreenState::TradeComplete) return;
    const auto name = m_services.cardName ? m_services.cardName(m_popupData->TradeOfferCardID) : std::nullopt;
    if (!name) {
        // The mini store's context needs the offered card; without it nothing is confirmed.
        m_logger->LogError("Could not find card or boost with guid: " + m_popupData->TradeOfferCardID);
        return;
    }
    const int64_t price = m_services.coinCost ? m_services.coinCost() : 0;
    // The weak pointer expires with the screen, so current() turns false without touching a
    // destroyed object.
    std::weak_ptr<int32_t> alive = m_generation;
    const int32_t generation = *m_generation;
    auto current = [alive, generation] {
        auto g = alive.lock();
        return g && *g == generation;
    };
    auto affordable = [this, selected, price, current] {
        // The state is tested again because the coin check may answer late, when another confirm
        // has already sent its trade.
        if (!current() || m_state == ScreenState::TradeComplete) return;
        if (m_services.loadingPopup) m_services.loadingPopup(true);
        // Set before the request goes out, so a failure reported from inside confirmTrade is not
        // overwritten afterwards.
        m_state = ScreenState::TradeComplete;
        m_animator.SetTrigger("ToReward");
        if (!m_services.confirmTrade) {
            OnTradeFailed();
            return;
        }
        m_services.confirmTrade(
            selected.ID,
            [this, selected, price, current] {
                if (current()) OnTradeSucceeded(selected, price);
            },
            [this, current] {
                if (current()) OnTradeFailed();
            });
    };
    if (m_services.validateCoins)
        m_services.validateCoins(price, *name + "_TradedCard", affordable, [this] { OnBackButton(); });
}

void UITradeMaxAssetScreen::OnTradeSucceeded(const CardTradeOption& selected, int64_t price) {
    const bool isBoost = m_services.boostExists && m_services.boostExists(selected.ID);
    if (m_services.analytics) {
        m_services.analytics(std::string("TradeCard:") + (isBoost ? "boost" : "card"));
        m_services.analytics("TradeCard:SoftCurrency:" + std::to_string(price));
    }
    if (m_services.loadingPopup) m_services.loadingPopup(false);
    // The traded side carries the cost in copies as its amount, the same figure the screen shows
    // after the "x".
    const CardTradeOption traded{m_popupData->TradeOfferCardID, m_popupData->CardCost};
    if (m_services.completeToStore) m_services.completeToStore(traded, selected);
}

void UITradeMaxAssetScreen::OnTradeFailed() {
    if (m_services.loadingPopup) m_services.loadingPopup(false);
    m_state = ScreenState::TradeOptions;
    // A "ToReward" still waiting in the animator would otherwise compete with the way back to the
    // choices.
    m_animator.ResetTrigger("ToReward");
    m_animator.SetTrigger("GoToTradeChoice");
}

}  // namespace pitlune::store
