#include "features/store/ui/PreSeasonConfirmPopup.h"

namespace pitlune::store {

UIPreSeasonConfirmPopup::UIPreSeasonConfirmPopup(const UIPreSeasonConfirmPopup& other)
    : QuarnPopupBase(other),
      m_coinsText(other.m_coinsText),
      m_driversText(other.m_driversText),
      m_doNotShowAgain(other.m_doNotShowAgain),
      m_services(other.m_services) {}

void UIPreSeasonConfirmPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_coinsText);
    remap(m_driversText);
    remap(m_doNotShowAgain);
}

void UIPreSeasonConfirmPopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_open = data;
    const bool coins = data && data->purchaseType == PurchaseType::Coins;
    if (kiln::GameObject* text = m_coinsText.Get()) text->SetActive(coins);
    if (kiln::GameObject* text = m_driversText.Get()) text->SetActive(!coins);
    if (QuarnToggle* toggle = m_doNotShowAgain.Get()) toggle->SetIsOnWithoutNotify(false);
}

std::shared_ptr<UIPreSeasonConfirmPopup::Data> UIPreSeasonConfirmPopup::TakeData() { return std::exchange(m_open, nullptr); }

void UIPreSeasonConfirmPopup::Confirm(kiln::GameObject* source) {
    const std::shared_ptr<Data> data = TakeData();
    const bool record = m_doNotShowAgain.Get() != nullptr && m_doNotShowAgain.Get()->GetIsOn();
    QuarnPopupBase::Confirm(source);
    if (!data) return;
    if (record && data->purchaseType != PurchaseType::None && m_services.recordShown) m_services.recordShown(data->purchaseType);
    if (data->onConfirm) data->onConfirm();
}

void UIPreSeasonConfirmPopup::Cancel(kiln::GameObject* source) {
    const std::shared_ptr<Data> data = TakeData();
    QuarnPopupBase::Cancel(source);
    if (data && data->onReject) data->onReject();
}

}  // namespace pitlune::store
