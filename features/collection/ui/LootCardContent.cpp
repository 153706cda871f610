// The loot card's content: what SetItem and SetDriver show, the copies progress, the rarity tint
// of the picture's private material, and the labels.
#include "features/collection/ui/LootCard.h"

#include "base/Format.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Texture2D.h"
#include "ui/core/QuarnUIUtils.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

#include <algorithm>

namespace pitlune {
namespace {

// Animator bools keep their value until written again, so these are cleared before each new
// content. "IsDriver" and "IsComponent" are left out because UpdateAnimatorCardType writes both
// each time. SetDriverVehicle and DisplayAsPrize raise "IsEquipped" and "IsPrize", which are in
// this list, so they have to come after SetItem or SetDriver or their flag is lost.
constexpr const char* kResetBools[] = {"IsLocked",    "IsEquipped",     "IsPrize",       "IsEquippedPressed",
                                       "IsSoldOut",   "IsStock",        "IsNew",         "IsStoreItem",
                                       "IsLegendary", "IsUnlockedView", "Maxed",         "IsReadyToUpgrade",
                                       "CanAffordUpgrade", "ShowDRS",   "ForceHideNameAndProgress"};

void SetText(const kiln::Ref<QuarnTextPro>& label, const std::string& text) {
    if (QuarnTextPro* l = label.Get()) l->SetText(text);
}

void Show(const kiln::Ref<kiln::GameObject>& object, bool shown) {
    if (kiln::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

// SetItem and SetDriver each drop the other pointer, so at most one is set once either has run.
// The result is null when the last call was given no card.
std::shared_ptr<Card> UILootCard::ShownCard() const {
    if (m_driver) return m_driver;
    return m_component;
}

void UILootCard::ResetVisuals() {
    // Clearing the picture keeps the previous card's image from staying when no palette is there
    // to supply the new one.
    if (QuarnImage* picture = m_sprite.Get()) picture->SetSprite(nullptr);
    m_isPressToFocus = false;
    Show(m_vehicleObject, false);
    for (const char* flag : kResetBools) m_animator.SetBool(flag, false);
}

// Reads m_driver and m_component, so both must already be assigned. It has to run after
// ResetVisuals, which would otherwise clear the "IsLegendary" and "IsStock" written here.
// "IsLegendary" follows the driver only; a component leaves it false.
void UILootCard::UpdateAnimatorCardType() {
    m_animator.SetBool("IsDriver", m_driver != nullptr);
    m_animator.SetBool("IsLegendary", m_driver && m_driver->IsLegendary());
    m_animator.SetBool("IsComponent", m_component != nullptr);
    const auto card = ShownCard();
    m_animator.SetBool("IsStock", card && card->IsStock());
}

// An owned card is new while it has a pending notification, but not when shown as a store item. A
// card not owned is new only as a store item. Without the doesOwnCard callback the card counts as
// not owned, and without a card the flag stays as ResetVisuals left it.
void UILootCard::UpdateNewState() {
    const auto card = ShownCard();
    if (!card) return;
    const bool owned = m_content.doesOwnCard && m_content.doesOwnCard(card->GUID);
    if (owned) {
        const bool notified = m_content.hasUINotification && m_content.hasUINotification(card->GUID);
        m_animator.SetBool("IsNew", notified && !m_isStoreItem);
    } else {
        m_animator.SetBool("IsNew", m_isStoreItem);
    }
}

void UILootCard::ShowBuffAndSponsor(const Card* card) {
    if (QuarnTextPro* buff = m_cardBuffWidget.Get()) {
        const bool buffed = card && card->IsBuffed();
        // The flag is true only when there is a card, so the percentage below is read without
        // another null check.
        buff->GetGameObject().SetActive(buffed);
        if (buffed) buff->SetText("+" + QuarnUIUtils::ToStringMaximumOneDecimalPlace(card->BuffPercentage()) + "%");
    }
    Show(m_sponsorTag, card && m_content.isCardPartOfLoadoutChallenge && m_content.isCardPartOfLoadoutChallenge(*card));
}

// Common start of SetItem and SetDriver, which must have assigned their pointers first. The store
// flag is stored before UpdateNewState reads it, and the reset precedes the updates so that it
// doesn't wipe what they write.
void UILootCard::BeginContent(bool isStoreItem) {
    m_isStoreItem = isStoreItem;
    ResetVisuals();
    UpdateAnimatorCardType();
    UpdateNewState();
    m_animator.SetBool("IsStoreItem", isStoreItem);
    m_animator.SetBool("ForceHideNameAndProgress", false);
}

void UILootCard::SetItem(std::shared_ptr<ComponentCard> component, int64_t cardsOwned, int32_t level, bool isStoreItem) {
    m_component = std::move(component);
    m_driver.reset();
    BeginContent(isStoreItem);
    // A null component ends here with flags and picture cleared; the labels, progress bar and tint
    // keep their last values.
    if (!m_component) return;
    const ComponentCard& card = *m_component;
    if (const Palette* palette = WidgetServices::GamePalette(); palette && m_sprite)
        m_sprite->SetSprite(palette->ComponentImage(card.Icon));
    ShowProgress(card, cardsOwned, level);
    ShowBuffAndSponsor(&card);
    SetRarityTint(card.CardRarity);
    const auto [first, last] = CardExtensions::FirstLastNames(card);
    SetText(m_name, base::Format(m_nameFormat, first, last));
    // The tag marks a card from a season other than the user's; without the userSeason callback it
    // stays hidden.
    Show(m_legacyTag, m_content.userSeason && card.Season != m_content.userSeason());
    SetCardSeries(card.Series);
    SetGPAvailabilityTierLabel(card);
}

void UILootCard::SetDriver(std::shared_ptr<DriverCard> driver, int64_t cardsOwned, int32_t level, bool isStoreItem) {
    m_driver = std::move(driver);
    m_component.reset();
    BeginContent(isStoreItem);
    if (!m_driver) {
        // Shows an empty driver place: starter colours, no buff or sponsor tag, and name and
        // progress hidden. The hide flag is raised last because BeginContent has just cleared it.
        SetRarityTint(Rarity::Starter);
        ShowBuffAndSponsor(nullptr);
        m_animator.SetBool("ForceHideNameAndProgress", true);
        return;
    }
    const DriverCard& card = *m_driver;
    if (const Palette* palette = WidgetServices::GamePalette(); palette && m_sprite)
        m_sprite->SetSprite(palette->DriverImage(card.IsLegendary(), card.Season, card.Icon));
    ShowProgress(card, cardsOwned, level);
    ShowBuffAndSponsor(&card);
    SetRarityTint(card.CardRarity);
    SetText(m_name, card.ShortFirstLongLastName());
    // Starter drivers are exempt from the legacy tag whatever their season, unlike components in
    // SetItem.
    Show(m_legacyTag, m_content.userSeason && card.Season != m_content.userSeason() && !card.IsStarterCard());
    SetGPAvailabilityTierLabel(card);
    if (!card.IsLegendary()) SetCardSeries(card.Series);
}

// Costs are read from the card record looked up at the given level, not from the card passed in. A
// needed count of 0, from the record or because none was found, means there is nothing to upgrade
// to.
void UILootCard::ShowProgress(const Card& card, int64_t cardsOwned, int32_t level) {
    const auto atLevel = m_content.getCard ? m_content.getCard(card.GUID, level) : nullptr;
    const int64_t needed = atLevel ? atLevel->CardsToUpgrade : 0;
    const int64_t coins = atLevel ? atLevel->CoinsToUpgrade : 0;
    const auto driverAtLevel = std::dynamic_pointer_cast<DriverCard>(atLevel);
    // Only drivers cost legacy points. The cast gives null for a component or a missing record, so
    // the cost is then 0 and doesn't block the upgrade.
    const int64_t legacy = driverAtLevel ? driverAtLevel->LegacyPointsToUpgrade() : 0;
    const int64_t soft = m_content.softCurrency ? m_content.softCurrency() : 0;
    const int64_t points = m_content.legacyPoints ? m_content.legacyPoints() : 0;
    // The test for 0 is needed because any owned count of 0 or more would otherwise satisfy a card
    // with no upgrade left.
    const bool affordable = needed != 0 && cardsOwned >= needed && soft >= coins && points >= legacy;

    SetText(m_levelLabel, std::to_string(level));
    QuarnImage* bar = m_progressSlider.Get();
    if (needed != 0) {
        SetText(m_progressLabel, "<b>" + std::to_string(cardsOwned) + "</b>/" + std::to_string(needed));
        // With 4 of 10 cards the label reads 4/10 and the bar fills to 0.4; with 12 of 10 the
        // ratio 1.2 is capped at 1, while the label still shows 12/10.
        if (bar) bar->SetFillAmount(std::min(1.0f, static_cast<float>(cardsOwned) / static_cast<float>(needed)));
    } else {
        if (bar) bar->SetFillAmount(1.0f);
        // With nothing to upgrade to, a level above 1 reads as maxed, and level 1 reads as a
        // starter card.
        SetText(m_progressLabel, QuarnText::Localise(level > 1 ? "POPUP_CARD_MAX" : "CARD_RARITY_STARTER"));
        if (level > 1) SetText(m_itemAmountMaxedLabel, base::Format(m_prizeAmountFormat, cardsOwned));
    }
    SetProgress(level, cardsOwned, needed, affordable);
    const auto* component = dynamic_cast<const ComponentCard*>(&card);
    m_animator.SetBool("ShowDRS", component && component->DrsUnbuffed() > 0);
}

// The first call gives the picture its own copy of the material, and later calls change that same
// copy. Keywords, colours and textures therefore carry over from card to card, which is why the
// highlight keyword is written on each path.
void UILootCard::SetRarityTint(Rarity rarity) {
    QuarnImage* picture = m_sprite.Get();
    if (!picture) return;
    if (!m_driverMaterialInstance) {
        // Every card starts from the template's material: tinting it would tint them all.
        const auto& shared = picture->GetMaterial();
        m_driverMaterialInstance = std::make_shared<kiln::Material>(shared ? *shared : kiln::Material());
        picture->SetMaterial(m_driverMaterialInstance);
    }
    kiln::Material& material = *m_driverMaterialInstance;
    if (m_driver) {
        std::shared_ptr<kiln::Texture2D> mask;
        for (const auto& texture : m_driverMaskTextures) {
            // A driver whose Icon is "abc" takes the texture named "abc_Mask"; if several match,
            // the last one wins. With no match the mask is set to null, so the previous driver's
            // mask doesn't remain.
            if (texture && texture->GetName() == m_driver->Icon + "_Mask") mask = texture;
        }
        m_hasTrimMask = mask != nullptr;
        material.SetTexture("_MaskTex", mask);
    }
    const Palette* palette = WidgetServices::GamePalette();
    if (rarity == Rarity::Legendary) {
        material.SetColor("_LightingColourA", kiln::Color::Black());
        material.SetColor("_LightingColourB", kiln::Color::Black());
        // The highlight needs both a trim mask and the unlock screen, so m_isInUnlockScreen must
        // be set before the tint is applied.
        if (m_hasTrimMask && m_isInUnlockScreen) {
            material.EnableKeyword("HIGHLIGHT_ENABLED");
        } else {
            material.DisableKeyword("HIGHLIGHT_ENABLED");
        }
    } else {
        // Without a palette the background and colours stay as they were, but the highlight is
        // still switched off below.
        if (palette) {
            if (QuarnImage* background = m_rarityBackground.Get()) background->SetSprite(palette->CardRarityImage(rarity, false));
            const kiln::Color motif = palette->CardRarityMotif(rarity);
            if (QuarnImage* motifImage = m_standardRarityMotif.Get()) motifImage->SetColor(motif);
            material.SetColor("_LightingColourA", palette->CardRarity(rarity));
            material.SetColor("_LightingColourB", motif);
        }
        material.DisableKeyword("HIGHLIGHT_ENABLED");
    }
    // The picture takes the changed material only when it is drawn again.
    picture->SetEnabled(false);
    picture->SetEnabled(true);
}

void UILootCard::SetCardSeries(int32_t series) { SetText(m_seriesLabel, WidgetText::Amount(series)); }

void UILootCard::SetGPAvailabilityTierLabel(const Card& card) {
    const std::string key = card.GPTierAvailablity();
    const std::string tier = QuarnText::Localise(key);
    SetText(m_assetSeriesRestrictionLabel, tier);
    SetText(m_assetGPTierRestrictionLabel, tier);
    // Compares the key and not the localised text, so the result is the same in every language.
    // The "or higher" labels are hidden for this one key and shown for the others.
    const bool orHigher = key != "RACE_WEEKEND_DIFFICULTY_4";
    if (m_assetSeriesRestrictionLabel) Show(m_assetSeriesRestrictionOrHigherLabel, orHigher);
    if (m_assetGPTierRestrictionLabel) Show(m_assetGPTierRestrictionOrHigherLabel, orHigher);
}

void UILootCard::SetDriverVehicle(int32_t carIndex) {
    Show(m_vehicleObject, true);
    // The index counts from 0, so car 0 is shown as 1.
    SetText(m_vehicleText, std::to_string(carIndex + 1));
    m_animator.SetBool("IsEquipped", true);
}

void UILootCard::DisplayAsPrize(int64_t count) {
    m_animator.SetBool("IsPrize", true);
    SetText(m_prizeAmount, base::Format(m_prizeAmountFormat, WidgetText::Amount(count)));
}

void UILootCard::SetUnlockedView(bool isInUnlockView) {
    // SetRarityTint reads this value when it runs; the material is not touched here.
    m_isInUnlockScreen = isInUnlockView;
    m_animator.SetBool("IsUnlockedView", isInUnlockView);
}

}  // namespace pitlune
