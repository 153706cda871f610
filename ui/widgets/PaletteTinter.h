#pragma once
// Tints the image or label on its object with a palette colour (Game.Palette) of its item
// type, with the alpha replaced by alphaOverride. It colours on creation and when its item type
// is written; later palette changes are not followed. A crate type has no colour: GetColor
// raises, so a tinter must not use one.

#include "engine/Component.h"
#include "sim/race/RaceEnums.h"
#include "ui/widgets/Palette.h"

namespace pitlune {

class PaletteTinter : public kiln::Component {
public:
    void Awake() override { UpdateColour(); }

    Palette::EItemType ItemType() const { return itemType; }
    void SetItemType(Palette::EItemType value) {
        itemType = value;
        UpdateColour();
    }
    void UpdateColour();

    static Palette::EItemType RarityToRarityItemType(Rarity rarity);

    // Designer data.
    Palette::EItemType itemType = Palette::EItemType::SoftTyres;
    float alphaOverride = 1.0f;
};

}  // namespace pitlune
