/*
 * Recolours the Graphic on the component's own object from the shared palette, and maps card
 * rarities to the item types that the palette has colours for.
 */
#include "ui/widgets/PaletteTinter.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {

void PaletteTinter::UpdateColour() {
    kiln::Graphic* graphic = GetGameObject().GetComponent<kiln::Graphic>();
    Palette* palette = WidgetServices::GamePalette();
    // Leaving before the look-up keeps the present colour when either is absent.
    if (graphic == nullptr || palette == nullptr) return;
    kiln::Color colour = palette->GetColor(itemType);
    colour.a = alphaOverride;
    graphic->SetColor(colour);
}

Palette::EItemType PaletteTinter::RarityToRarityItemType(Rarity rarity) {
    switch (rarity) {
        case Rarity::Common: return Palette::EItemType::CommonCard;
        case Rarity::Rare: return Palette::EItemType::RareCard;
        case Rarity::Epic: return Palette::EItemType::EpicCard;
        case Rarity::Legendary: return Palette::EItemType::LegendaryCard;
        // A value outside the four named rarities gets the starter look, not an error.
        default: return Palette::EItemType::StarterCard;
    }
}

}  // namespace pitlune
