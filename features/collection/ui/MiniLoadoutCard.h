#pragma once
// The small card of one driver or component, as the race weekend's loadout challenge panels and
// limitations popup show the cards they talk about: the card's name and picture on its rarity's
// background (the legendary background for a legendary card), its level, the DRS tag of a
// component that carries drag reduction, and the equipped indicators on the animator's integer
// "EquipState" (-1 off, 0 not equipped, 1 equipped, 2 equipping; "PlayEquip" plays the equipping
// when a card becomes equipped). Pictures and colours come from the game's palette.
//
//     UIMiniLoadoutCard& card = BuildMiniLoadoutCard(parent, {0.0f, 0.0f, 0.25f, 1.0f});
//     card.SetDriver(driver);
//     card.SetEquipped(true);

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <string_view>

namespace kiln {
class GameObject;
}  // namespace kiln

namespace pitlune {

class Card;
class ComponentCard;
class DriverCard;
class QuarnAnimatedUI;
class QuarnImage;
class QuarnText;

class UIMiniLoadoutCard : public kiln::Component {
public:
    static constexpr std::string_view k_equipStateParameter = "EquipState";
    static constexpr std::string_view k_playEquipTrigger = "PlayEquip";
    static constexpr int32_t k_indicatorsOffStateValue = -1;
    static constexpr int32_t k_unequippedStateValue = 0;
    static constexpr int32_t k_equippedStateValue = 1;
    static constexpr int32_t k_equippingStateValue = 2;
    // The level label's key: its one parameter is the card's level.
    static constexpr std::string_view k_levelKey = "LOADOUT_CARD_LEVEL";

    UIMiniLoadoutCard() = default;
    UIMiniLoadoutCard(const UIMiniLoadoutCard& other)
        : kiln::Component(other),
          m_name(other.m_name),
          m_sprite(other.m_sprite),
          m_rarityBackground(other.m_rarityBackground),
          m_legendaryRarityBackgroundCanvasGroup(other.m_legendaryRarityBackgroundCanvasGroup),
          m_standardRarityMotif(other.m_standardRarityMotif),
          m_levelRequirementLabel(other.m_levelRequirementLabel),
          m_equippedAnimator(other.m_equippedAnimator),
          m_drsTagRoot(other.m_drsTagRoot) {}

    QuarnText* m_name = nullptr;
    QuarnImage* m_sprite = nullptr;
    QuarnImage* m_rarityBackground = nullptr;
    kiln::GameObject* m_legendaryRarityBackgroundCanvasGroup = nullptr;
    QuarnImage* m_standardRarityMotif = nullptr;
    QuarnText* m_levelRequirementLabel = nullptr;  // optional
    QuarnAnimatedUI* m_equippedAnimator = nullptr;
    kiln::GameObject* m_drsTagRoot = nullptr;  // optional

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The equip state last given (indicators off for a new card) is written again each time the
    // card is enabled: a card set while hidden (a tab not shown yet) shows it once shown.
    void OnEnable() override;

    // Name (the short first name and the last name), picture, rarity and level; no DRS tag.
    void SetDriver(const DriverCard& driver);
    // Name, picture, rarity and level; the DRS tag while the card's unbuffed DRS is above 0.
    void SetComponent(const ComponentCard& component);
    // A card that becomes equipped plays its equipping ("PlayEquip", state 2); otherwise the state
    // is 1 for equipped and 0 for not equipped. The state given is remembered for the next call.
    void SetEquipped(bool isEquipped);
    // A driver through SetDriver, a component through SetComponent; any other card is left as it was.
    void SetCard(const Card& card);

private:
    void SetRarityAndLevel(const Card& card);
    bool m_previousEquippedState = false;
    int32_t m_equipState = k_indicatorsOffStateValue;
};

// The card's template under the parent at the anchors (left, bottom, width, height): the rarity
// background, the legendary background, the motif, the picture, the name, the level, the DRS tag
// and the equipped animator (its controller holds "EquipState" and "PlayEquip").
UIMiniLoadoutCard& BuildMiniLoadoutCard(kiln::GameObject& parent, kiln::Rect anchors);

}  // namespace pitlune
