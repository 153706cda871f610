/*
 * Runs the pre-season purchase confirmation: OnDataReceived stores the opening's actions, and
 * Confirm or Cancel takes them out and runs one. The kind is kept separately, so help still works
 * after the answer.
 */
#include "features/store/ui/PreSeasonConfirmPopup.h"

#include "engine/ui/Selectable.h"

#include <string>

namespace pitlune::store {

// Also serves Confirm as the test for a known kind, so a kind without a page here is not recorded
// as shown.
std::optional<int32_t> PreSeasonHelpPage(PreSeasonPurchaseType type) {
    switch (type) {
        case PreSeasonPurchaseType::Cards: return 0;
        case PreSeasonPurchaseType::Coins: return 3;
        default: return std::nullopt;
    }
}

// Leaves out m_open and m_shownType, so a copy starts with no pending actions.
UIPreSeasonConfirmPopup::UIPreSeasonConfirmPopup(const UIPreSeasonConfirmPopup& other)
    : QuarnPopupBase(other),
      m_coinsText(other.m_coinsText),
      m_driversText(other.m_driversText),
      m_doNotShowAgain(other.m_doNotShowAgain),
      m_helpButton(other.m_helpButton),
      m_services(other.m_services) {}

void UIPreSeasonConfirmPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_coinsText);
    remap(m_driversText);
    remap(m_doNotShowAgain);
    remap(m_helpButton);
}

void UIPreSeasonConfirmPopup::Awake() {
    QuarnPopupBase::Awake();
    if (kiln::Button* help = m_helpButton.Get()) help->onClick.AddListener([this] { OnHelpButton(); });
}

void UIPreSeasonConfirmPopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_open = data;
    // Missing data becomes None, which hides both texts.
    m_shownType = data ? data->purchaseType : PurchaseType::None;
    if (kiln::GameObject* text = m_coinsText.Get()) text->SetActive(m_shownType == PurchaseType::Coins);
    if (kiln::GameObject* text = m_driversText.Get()) text->SetActive(m_shownType == PurchaseType::Cards);
    // Resets the toggle without firing its change listeners.
    if (QuarnToggle* toggle = m_doNotShowAgain.Get()) toggle->SetIsOnWithoutNotify(false);
}

std::shared_ptr<UIPreSeasonConfirmPopup::Data> UIPreSeasonConfirmPopup::TakeData() { return std::exchange(m_open, nullptr); }

void UIPreSeasonConfirmPopup::Confirm(kiln::GameObject* source) {
    // The actions are taken and the toggle read before the base call, so a Confirm or Cancel
    // triggered from inside it finds nothing left to run.
    const std::shared_ptr<Data> data = TakeData();
    const bool record = m_doNotShowAgain.Get() != nullptr && m_doNotShowAgain.Get()->GetIsOn();
    QuarnPopupBase::Confirm(source);
    if (!data) return;
    if (record) {
        // An unknown kind is logged instead of recorded, but the purchase below still goes ahead.
        if (PreSeasonHelpPage(data->purchaseType).has_value()) {
            if (m_services.recordShown) m_services.recordShown(data->purchaseType);
        } else if (m_services.logError) {
            m_services.logError("Unknown purchase type: " + std::to_string(static_cast<int32_t>(data->purchaseType)) + ".");
        }
    }
    if (data->onConfirm) data->onConfirm();
}

void UIPreSeasonConfirmPopup::Cancel(kiln::GameObject* source) {
    const std::shared_ptr<Data> data = TakeData();
    QuarnPopupBase::Cancel(source);
    if (data && data->onReject) data->onReject();
}

// Reads m_shownType because m_open is already empty after an answer. Cards open page 0 silently;
// an unknown kind opens it too, but logs an error.
void UIPreSeasonConfirmPopup::OnHelpButton() {
    const std::optional<int32_t> page = PreSeasonHelpPage(m_shownType);
    if (!page && m_services.logError)
        m_services.logError("Unknown purchase type: " + std::to_string(static_cast<int32_t>(m_shownType)) +
                            ". Using the default help page.");
    if (m_services.openHelp) m_services.openHelp(page.value_or(0));
}

}  // namespace pitlune::store
