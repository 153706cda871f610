#pragma once
// The picture of a collection card that another feature's screens show (the store's card entries):
// a scene component such a screen finds under an anchor or copies from a template, fills with a
// driver or a component card at a level, marks sold out and asks for the card stats popup. The
// collection's loot card (UILootCardObject, features/collection/ui/LootCard.h) is the picture the
// game's templates carry; other features see it only through this.

#include "engine/Component.h"

#include <cstdint>
#include <memory>

namespace pitlune {

class ComponentCard;
class DriverCard;

class CardPicture : public kiln::Component {
public:
    // Shows the card at the level with the copies the player owns, as a store entry or not.
    virtual void ShowDriver(std::shared_ptr<DriverCard> driver, int64_t cardsOwned, int32_t level, bool isStoreItem) = 0;
    virtual void ShowComponent(std::shared_ptr<ComponentCard> component, int64_t cardsOwned, int32_t level,
                               bool isStoreItem) = 0;
    virtual void SetSoldOut(bool isSoldOut) = 0;
    // Runs or stops the picture's own animation.
    virtual void EnableAnimation(bool enable) = 0;
    // The card stats popup for the shown card as a store entry, or as a championship-store entry.
    virtual void ShowStoreCardPopup() = 0;
    virtual void ShowCCStoreCardPopup() = 0;
};

}  // namespace pitlune
