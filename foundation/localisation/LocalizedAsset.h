#pragma once
// Swaps a material's main texture for the current language's texture of the same name, once
// when the component is created. The store's asset comes through LocalisationServices
// (`localisedAsset`), which the composition root installs.

#include <memory>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Resources.h"

namespace pitlune {

// The engine object to localise: a material, or an asset of another kind (which is refused
// unless it is exactly a texture). Empty when neither is set.
struct LocalizeTarget {
    std::shared_ptr<kiln::Material> material;
    std::shared_ptr<kiln::Asset> asset;

    bool Empty() const { return material == nullptr && asset == nullptr; }
};

class LocalizedAsset : public kiln::Component {
public:
    LocalizeTarget localizeTarget;

    void Awake() override { LocalizeAsset(); }
    void LocalizeAsset() const { LocalizeAsset(localizeTarget); }

    // A missing target and an unsupported kind are engine errors; a texture name without a
    // localised asset leaves the texture as it is. A texture target is looked up but applied
    // nowhere (a texture has no slot to put another texture in).
    static void LocalizeAsset(const LocalizeTarget& target);
};

}  // namespace pitlune
