/*
 * Fills a small card with one driver or component and drives its equipped indicator. SetCard picks
 * SetDriver or SetComponent by the card's runtime type, and both go through SetRarityAndLevel for
 * the parts they share. The equip state is kept in the card as well as on the animator, so that
 * OnEnable can write it again. BuildMiniLoadoutCard creates the widgets and an animator controller
 * whose parameters match the names the card writes. Widget pointers may be null, and the part
 * concerned is then skipped.
 */
#include "features/collection/ui/MiniLoadoutCard.h"

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "features/collection/cards/Card.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/WidgetServices.h"

#include <memory>
#include <string>

namespace pitlune {

namespace {

void MiniCardShow(kiln::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

// Switches the image's whole game object, so anything below it goes with it.
void MiniCardShow(QuarnImage* image, bool shown) {
    if (image != nullptr) image->GetGameObject().SetActive(shown);
}

void SetEquipState(QuarnAnimatedUI* animator, int32_t state) {
    if (animator == nullptr) return;
    animator->GetAnimator();  // finds its animator when it has not yet woken
    animator->SetInt(UIMiniLoadoutCard::k_equipStateParameter, state);
}

constexpr kiln::Color kMiniCardBackground{0.30f, 0.30f, 0.34f, 1.0f};
constexpr kiln::Color kMiniCardLegendary{0.85f, 0.65f, 0.15f, 1.0f};
constexpr kiln::Color kMiniCardDrsTag{0.15f, 0.75f, 0.35f, 1.0f};

}  // namespace

// The copy constructor copies the widget pointers as they are, so they still name the source
// card's widgets until they are remapped. A new widget pointer needs a line both here and in that
// constructor.
void UIMiniLoadoutCard::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_name);
    remap(m_sprite);
    remap(m_rarityBackground);
    remap(m_legendaryRarityBackgroundCanvasGroup);
    remap(m_standardRarityMotif);
    remap(m_levelRequirementLabel);
    remap(m_equippedAnimator);
    remap(m_drsTagRoot);
}

void UIMiniLoadoutCard::OnEnable() {
    kiln::Component::OnEnable();
    SetEquipState(m_equippedAnimator, m_equipState);
}

// The legendary background and the pair of standard background and motif exclude each other. All
// three are written on each call, so a card object can go from legendary to common and back.
void UIMiniLoadoutCard::SetRarityAndLevel(const Card& card) {
    const Palette* palette = WidgetServices::GamePalette();
    const bool legendary = card.CardRarity == Rarity::Legendary;
    MiniCardShow(m_legendaryRarityBackgroundCanvasGroup, legendary);
    MiniCardShow(m_rarityBackground, !legendary);
    MiniCardShow(m_standardRarityMotif, !legendary);
    // Without a palette the right background is still shown, but it keeps its earlier sprite and
    // colour.
    if (!legendary && palette != nullptr) {
        if (m_rarityBackground != nullptr) m_rarityBackground->SetSprite(palette->CardRarityImage(card.CardRarity, false));
        if (m_standardRarityMotif != nullptr) m_standardRarityMotif->SetColor(palette->CardRarityMotif(card.CardRarity));
    }
    if (m_levelRequirementLabel != nullptr) m_levelRequirementLabel->SetLocalisationParams(std::to_string(card.Level));
}

void UIMiniLoadoutCard::SetDriver(const DriverCard& driver) {
    if (m_name != nullptr) m_name->SetText(driver.ShortFirstLongLastName());
    const Palette* palette = WidgetServices::GamePalette();
    if (palette != nullptr && m_sprite != nullptr) m_sprite->SetSprite(palette->DriverImage(driver.Season, driver.Icon));
    SetRarityAndLevel(driver);
    // Hidden explicitly, because the same object may have shown a component with the tag before.
    MiniCardShow(m_drsTagRoot, false);
}

void UIMiniLoadoutCard::SetComponent(const ComponentCard& component) {
    if (m_name != nullptr) m_name->SetText(component.Name);
    const Palette* palette = WidgetServices::GamePalette();
    if (palette != nullptr && m_sprite != nullptr) m_sprite->SetSprite(palette->ComponentImage(component.Icon));
    SetRarityAndLevel(component);
    MiniCardShow(m_drsTagRoot, component.DrsUnbuffed() > 0);
}

void UIMiniLoadoutCard::SetCard(const Card& card) {
    if (const auto* driver = dynamic_cast<const DriverCard*>(&card)) {
        SetDriver(*driver);
    } else if (const auto* component = dynamic_cast<const ComponentCard*>(&card)) {
        SetComponent(*component);
    }
}

void UIMiniLoadoutCard::SetEquipped(bool isEquipped) {
    // Only the step from not equipped to equipped plays the animation. Calls with true, true,
    // false give the states 2, 1, 0, and only the first fires the trigger.
    if (isEquipped && !m_previousEquippedState) {
        if (m_equippedAnimator != nullptr) {
            // Finds the animator before the trigger is set, for a card that has not yet woken, as
            // SetEquipState does.
            m_equippedAnimator->GetAnimator();
            m_equippedAnimator->SetTrigger(k_playEquipTrigger);
        }
        m_equipState = k_equippingStateValue;
    } else {
        m_equipState = isEquipped ? k_equippedStateValue : k_unequippedStateValue;
    }
    SetEquipState(m_equippedAnimator, m_equipState);
    // Written last, since the test above compares against the previous call.
    m_previousEquippedState = isEquipped;
}

UIMiniLoadoutCard& BuildMiniLoadoutCard(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "MiniLoadoutCard", anchors);
    auto& card = root.AddComponent<UIMiniLoadoutCard>();
    card.m_rarityBackground = template_boxes::Panel(root, "RarityBackground", {0.0f, 0.0f, 1.0f, 1.0f}, kMiniCardBackground).GetComponent<QuarnImage>();
    card.m_legendaryRarityBackgroundCanvasGroup = &template_boxes::Panel(root, "LegendaryBackground", {0.0f, 0.0f, 1.0f, 1.0f}, kMiniCardLegendary);
    // The legendary background and the DRS tag start hidden and appear only when a card that needs
    // them is set.
    card.m_legendaryRarityBackgroundCanvasGroup->SetActive(false);
    card.m_standardRarityMotif = template_boxes::Panel(root, "RarityMotif", {0.0f, 0.9f, 1.0f, 0.1f}, kiln::Color::White()).GetComponent<QuarnImage>();
    card.m_sprite = template_boxes::Panel(root, "Picture", {0.15f, 0.35f, 0.7f, 0.5f}, kiln::Color::White()).GetComponent<QuarnImage>();
    card.m_name = &template_boxes::LiteralWhiteLabel(root, "Name", {0.0f, 0.15f, 1.0f, 0.2f});
    card.m_levelRequirementLabel = &template_boxes::WhiteLabel(root, "Level", {0.0f, 0.0f, 0.6f, 0.15f});
    // SetRarityAndLevel later passes only the level as a parameter, so the label needs its key
    // from here.
    card.m_levelRequirementLabel->SetCustomKey(std::string(UIMiniLoadoutCard::k_levelKey));
    card.m_drsTagRoot = &template_boxes::Panel(root, "DrsTag", {0.7f, 0.0f, 0.3f, 0.15f}, kMiniCardDrsTag);
    card.m_drsTagRoot->SetActive(false);
    kiln::GameObject& equipped = template_boxes::Box(root, "Equipped", {0.0f, 0.0f, 1.0f, 1.0f});
    auto controller = std::make_shared<kiln::AnimatorController>("MiniLoadoutCardEquip");
    // Name and type must agree with the card's calls: SetInt for the state and SetTrigger for the
    // equipping.
    controller->AddParameter(std::string(UIMiniLoadoutCard::k_equipStateParameter), kiln::AnimatorControllerParameterType::Int);
    controller->AddParameter(std::string(UIMiniLoadoutCard::k_playEquipTrigger), kiln::AnimatorControllerParameterType::Trigger);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    // The animator goes on the object with its controller before the QuarnAnimatedUI is added, so
    // it is there to be found when the first state is written below.
    equipped.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    card.m_equippedAnimator = &equipped.AddComponent<QuarnAnimatedUI>();
    // The same value as the initial m_equipState, so animator and card agree before SetEquipped is
    // first called.
    SetEquipState(card.m_equippedAnimator, UIMiniLoadoutCard::k_indicatorsOffStateValue);
    return card;
}

}  // namespace pitlune
