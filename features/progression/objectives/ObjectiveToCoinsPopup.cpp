/*
 * Formats and logs a conversion when the popup is about to show, and changes the balance only when
 * it closes.
 */
#include "features/progression/objectives/ObjectiveToCoinsPopup.h"

#include "base/Format.h"

namespace Objectives {

UIObjectiveToCoinsPopup::Texts UIObjectiveToCoinsPopup::OnAboutToShow(const UIObjectiveToCoinsPopupData& data) const {
    if (m_services.logPointsToCoins) {
        m_services.logPointsToCoins(data.CampaignId, data.TotalObjectivePoints, data.ConvertedSoftCurrency);
    }
    return {base::Format("{0:N0}", data.TotalObjectivePoints), base::Format("{0:N0}", data.ConvertedSoftCurrency)};
}

void UIObjectiveToCoinsPopup::OnClose(const UIObjectiveToCoinsPopupData& data) const {
    if (m_services.setSoftCurrency) {
        // The setter takes a whole balance, not a difference: 500 held and 120 converted sets 620.
        // An absent getter counts as 0.
        const int64_t balance = m_services.softCurrency ? m_services.softCurrency() : 0;
        m_services.setSoftCurrency(balance + data.ConvertedSoftCurrency, k_currencyReason);
    }
    if (data.PopupClosedAction) data.PopupClosedAction();
}

}  // namespace Objectives
