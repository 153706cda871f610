/*
 * Covers a loot card's template copying, its progress and restriction flags, and its tap focus.
 * Cards share one focus record through their services: a tap that focuses a card puts it there,
 * and the destructor takes it out so that no dangling pointer remains. What the player sees of
 * this state goes through animator flags.
 */
#include "features/collection/ui/LootCard.h"

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnTextPro.h"

namespace pitlune {

UILootCard::~UILootCard() {
    if (m_services.focus && m_services.focus->FocusedCard == this) m_services.focus->FocusedCard = nullptr;
}

// Fields are listed by hand: a new design field must be added here, and in RemapReferences too if
// it refers to a widget, or copies would lose it or keep pointing at the template's widget.
void UILootCard::CopyDesignFrom(const UILootCard& other) {
    // Copies the shared pointer to the focus record, so a copy and its template compete for the
    // same focus.
    m_services = other.m_services;
    m_animator = other.m_animator;
    m_content = other.m_content;
    m_name = other.m_name;
    m_sprite = other.m_sprite;
    m_rarityBackground = other.m_rarityBackground;
    m_standardRarityMotif = other.m_standardRarityMotif;
    m_seriesLabel = other.m_seriesLabel;
    m_assetSeriesRestrictionLabel = other.m_assetSeriesRestrictionLabel;
    m_assetGPTierRestrictionLabel = other.m_assetGPTierRestrictionLabel;
    m_assetSeriesRestrictionOrHigherLabel = other.m_assetSeriesRestrictionOrHigherLabel;
    m_assetGPTierRestrictionOrHigherLabel = other.m_assetGPTierRestrictionOrHigherLabel;
    m_nameFormat = other.m_nameFormat;
    m_legacyTag = other.m_legacyTag;
    m_driverMaskTextures = other.m_driverMaskTextures;
    m_vehicleObject = other.m_vehicleObject;
    m_vehicleText = other.m_vehicleText;
    m_levelLabel = other.m_levelLabel;
    m_progressLabel = other.m_progressLabel;
    m_progressSlider = other.m_progressSlider;
    m_itemAmountMaxedLabel = other.m_itemAmountMaxedLabel;
    m_prizeAmount = other.m_prizeAmount;
    m_prizeAmountFormat = other.m_prizeAmountFormat;
    m_cardBuffWidget = other.m_cardBuffWidget;
    m_sponsorTag = other.m_sponsorTag;
}

void UILootCard::RemapReferences(const kiln::ReferenceRemap& remap) {
    // ViewAnimator is remapped through the raw pointer it wraps and then wrapped anew.
    kiln::Animator* animator = m_animator.Get();
    remap(animator);
    m_animator = ViewAnimator(animator);
    for (auto* text : {&m_name, &m_seriesLabel, &m_assetSeriesRestrictionLabel, &m_assetGPTierRestrictionLabel, &m_vehicleText,
                       &m_levelLabel, &m_progressLabel, &m_itemAmountMaxedLabel, &m_prizeAmount, &m_cardBuffWidget})
        remap(*text);
    for (auto* image : {&m_sprite, &m_rarityBackground, &m_standardRarityMotif, &m_progressSlider}) remap(*image);
    for (auto* object : {&m_assetSeriesRestrictionOrHigherLabel, &m_assetGPTierRestrictionOrHigherLabel, &m_legacyTag,
                         &m_vehicleObject, &m_sponsorTag})
        remap(*object);
}

UILootCardObject::UILootCardObject(const UILootCardObject& other)
    : CardPicture(other), m_card(std::make_unique<UILootCard>(UILootCard::Services{})) {
    m_card->CopyDesignFrom(*other.m_card);
}

void UILootCard::SetProgress(int32_t level, int64_t owned, int64_t needed, bool affordable) {
    m_animator.SetBool("IsLocked", level < 1);
    m_animator.SetBool("Maxed", needed == 0);
    // A need of 0 means maxed; without that test any owned count would pass as ready. Owning 12
    // with 10 needed is ready, 9 is not.
    m_animator.SetBool("IsReadyToUpgrade", needed != 0 && owned >= needed);
    m_animator.SetBool("CanAffordUpgrade", affordable);
}

void UILootCard::SetAssetRestricted(uint32_t restriction) {
    m_animator.SmartSetBool("IsRestricted", restriction != 0);
    // A value of 5 contains the tier bit 4 and sets both flags; a value of 1 sets only
    // IsRestricted.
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
        // The recorded card may already be unfocused, since Unfocus leaves the record alone; a
        // second call just repeats the same writes.
        if (focus && focus->FocusedCard && focus->FocusedCard != this) focus->FocusedCard->Unfocus();
        m_isFocused = true;
        m_framesSinceFocus = 0;
        m_animator.SetBool("IsEquippedPressed", true);
        if (focus) focus->FocusedCard = this;
    }
    // Runs on every tap, including one that merely focuses the card.
    if (m_services.markViewed) m_services.markViewed();
}

void UILootCard::Unfocus() {
    m_isFocused = false;
    m_animator.SetBool("IsEquippedPressed", false);
}

void UILootCard::Update() {
    if (m_framesSinceFocus < 0) return;
    // A focusing tap sets 0, the first Update makes it 1 and the second resets it to -1. Only
    // IsFocusedThisFrame ends with this; m_isFocused stays set.
    if (++m_framesSinceFocus >= 2) m_framesSinceFocus = -1;
}

}  // namespace pitlune
