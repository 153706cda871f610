#include "features/collection/ui/LootCard.h"

namespace pitlune {

UILootCard::~UILootCard() {
    if (m_services.focus && m_services.focus->FocusedCard == this) m_services.focus->FocusedCard = nullptr;
}

void UILootCard::SetProgress(int32_t level, int64_t owned, int64_t needed, bool affordable) {
    m_animator.SetBool("IsLocked", level < 1);
    m_animator.SetBool("Maxed", needed == 0);
    m_animator.SetBool("IsReadyToUpgrade", needed != 0 && owned >= needed);
    m_animator.SetBool("CanAffordUpgrade", affordable);
}

void UILootCard::SetAssetRestricted(uint32_t restriction) {
    m_animator.SmartSetBool("IsRestricted", restriction != 0);
    m_animator.SmartSetBool("IsGPTierRestricted", (restriction & k_minGpTier) != 0);
    if (restriction != 0) m_animator.SmartSetBool("IsNew", false);
}

void UILootCard::TapInventoryItem() {
    if (!m_isPressToFocus) {
        if (m_services.openPopup) m_services.openPopup();
        Unfocus();
    } else if (m_isFocused) {
        if (m_services.openPopup) m_services.openPopup();
        Unfocus();
    } else {
        auto& focus = m_services.focus;
        if (focus && focus->FocusedCard && focus->FocusedCard != this) focus->FocusedCard->Unfocus();
        m_isFocused = true;
        m_framesSinceFocus = 0;
        m_animator.SetBool("IsEquippedPressed", true);
        if (focus) focus->FocusedCard = this;
    }
    if (m_services.markViewed) m_services.markViewed();
}

void UILootCard::Unfocus() {
    m_isFocused = false;
    m_animator.SetBool("IsEquippedPressed", false);
}

void UILootCard::Update() {
    if (m_framesSinceFocus < 0) return;
    if (++m_framesSinceFocus >= 2) m_framesSinceFocus = -1;
}

}  // namespace pitlune
